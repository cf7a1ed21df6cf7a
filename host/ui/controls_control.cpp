// TControl: parent, properties, the notifications sent when they change,
// message dispatch; TMargins, TSizeConstraints; keyboard helpers; finding
// controls by window and position.
#include <algorithm>
#include <cctype>

#include "host/core/typinfo.h"
#include "host/ui/controls.h"
#include "host/ui/controls_internal.h"
#include "host/ui/forms.h"

namespace vxctl {

// Graphic control holding mouse capture through its parent's window; set by SetCaptureControl and
// cleared when that control is destroyed.
TControl* CaptureControl = nullptr;
int DispatchDepth = 0;

// Used in error messages; an unnamed control is reported by its class name.
std::string ControlName(const TControl* Control) {
  if (!Control) return "(null)";
  return Control->Name().empty() ? Control->ClassName() : Control->Name();
}

}  // namespace vxctl

using namespace vxctl;

// [SECTION] Enumerations and keyboard helpers

TAnchors AnchorAlign(TAlign Align) {
  // A docked control is anchored to the three sides it touches. SetAlign assigns these, and
  // AlignControls skips anchor moves while anchors still equal them.
  switch (Align) {
    case alTop: return {akLeft, akTop, akRight};
    case alBottom: return {akLeft, akRight, akBottom};
    case alLeft: return {akLeft, akTop, akBottom};
    case alRight: return {akRight, akTop, akBottom};
    case alClient: return {akLeft, akTop, akRight, akBottom};
    default: return {akLeft, akTop};
  }
}

// Shift and Ctrl are read from the current key state; Alt comes from bit 29 of the key message's
// lParam.
TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s += ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s += ssCtrl;
  if (KeyData & (LPARAM(1) << 29)) s += ssAlt;
  return s;
}

// Reads the MK_ flags of a mouse message's wParam; Alt is not among them, so it is read from the
// keyboard.
TShiftState KeysToShiftState(WPARAM Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s += ssShift;
  if (Keys & MK_CONTROL) s += ssCtrl;
  if (Keys & MK_LBUTTON) s += ssLeft;
  if (Keys & MK_RBUTTON) s += ssRight;
  if (Keys & MK_MBUTTON) s += ssMiddle;
  if (GetKeyState(VK_MENU) < 0) s += ssAlt;
  return s;
}

TShiftState KeyboardStateToShiftState() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s += ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s += ssCtrl;
  if (GetKeyState(VK_MENU) < 0) s += ssAlt;
  if (GetKeyState(VK_LBUTTON) < 0) s += ssLeft;
  if (GetKeyState(VK_RBUTTON) < 0) s += ssRight;
  if (GetKeyState(VK_MBUTTON) < 0) s += ssMiddle;
  return s;
}

namespace {

// Decodes one UTF-8 character at text[i], advancing i.
char32_t NextChar(const std::string& text, size_t& i) {
  // The lead byte sets the number of continuation bytes: below 0x80 none, below 0xE0 one, below
  // 0xF0 two, else three. Example: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
  const unsigned char c = static_cast<unsigned char>(text[i]);
  int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
  char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
  ++i;
  while (extra-- > 0 && i < text.size()) cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  return cp;
}

// Only a-z are folded; every other character compares as it is.
char32_t UpperAscii(char32_t c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

}  // namespace

// Returns the character after the first single '&'. "&&" is skipped as a literal, and a trailing
// '&' or no marker gives 0: "Save && &Exit" gives 'E'.
char32_t GetHotKey(const std::string& Text) {
  size_t i = 0;
  while (i < Text.size()) {
    if (Text[i] == '&') {
      ++i;
      if (i >= Text.size()) return 0;
      if (Text[i] == '&') {  // "&&": a literal ampersand
        ++i;
        continue;
      }
      return NextChar(Text, i);
    }
    NextChar(Text, i);
  }
  return 0;
}

// Matches ASCII letters case-insensitively: the key 'E' matches "&exit".
bool IsAccel(WPARAM VK, const std::string& Str) {
  const char32_t hot = GetHotKey(Str);
  return hot != 0 && UpperAscii(hot) == UpperAscii(char32_t(VK));
}

// Each single '&' is dropped and "&&" becomes one '&', so "&File && Edit" becomes "File & Edit".
std::string StripHotKey(const std::string& Text) {
  std::string out;
  out.reserve(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '&') {
      if (i + 1 < Text.size() && Text[i + 1] == '&') ++i;
      else continue;
    }
    out += Text[i];
  }
  return out;
}

// [SECTION] TMargins, TSizeConstraints

TMargins::TMargins(TControl* Control, int Default)
    : FControl(Control), FLeft(Default), FTop(Default), FRight(Default), FBottom(Default) {}

// Goes through SetBounds, so exactly one OnChange fires and none when nothing changed; other
// sources go to the base class.
void TMargins::Assign(const TPersistent* Source) {
  if (auto* m = dynamic_cast<const TMargins*>(Source)) {
    SetBounds(m->FLeft, m->FTop, m->FRight, m->FBottom);
    return;
  }
  TPersistent::Assign(Source);
}

void TMargins::SetBounds(int ALeft, int ATop, int ARight, int ABottom) {
  if (ALeft == FLeft && ATop == FTop && ARight == FRight && ABottom == FBottom) return;
  FLeft = ALeft;
  FTop = ATop;
  FRight = ARight;
  FBottom = ABottom;
  Change();
}

void TMargins::Change() {
  if (OnChange) OnChange(this);
}

// Outer box including margins, as used by CanAutoSize: left 10 with margin 3 gives 7. Without
// AlignWithMargins it is the bounds.
int TMargins::ControlLeft() const {
  return FControl ? FControl->Left() - (FControl->AlignWithMargins() ? FLeft : 0) : 0;
}
int TMargins::ControlTop() const {
  return FControl ? FControl->Top() - (FControl->AlignWithMargins() ? FTop : 0) : 0;
}
int TMargins::ControlWidth() const {
  return FControl ? FControl->Width() + (FControl->AlignWithMargins() ? FLeft + FRight : 0) : 0;
}
int TMargins::ControlHeight() const {
  return FControl ? FControl->Height() + (FControl->AlignWithMargins() ? FTop + FBottom : 0) : 0;
}

const TPropertyTable& TMargins::ClassProperties() {
  static const TPropertyTable table = TPropertyTable()
                                          .Int("Left", &TMargins::Left, &TMargins::SetLeft)
                                          .Int("Top", &TMargins::Top, &TMargins::SetTop)
                                          .Int("Right", &TMargins::Right, &TMargins::SetRight)
                                          .Int("Bottom", &TMargins::Bottom, &TMargins::SetBottom);
  return table;
}
const TPropertyTable& TMargins::PublishedProperties() const { return ClassProperties(); }

// Copies all four values without the setters' cross-checks and always fires Change.
void TSizeConstraints::Assign(const TPersistent* Source) {
  if (auto* c = dynamic_cast<const TSizeConstraints*>(Source)) {
    FMinHeight = c->FMinHeight;
    FMaxHeight = c->FMaxHeight;
    FMinWidth = c->FMinWidth;
    FMaxWidth = c->FMaxWidth;
    Change();
    return;
  }
  TPersistent::Assign(Source);
}

// Keeps min at or below a set max: max 40 with min 60 makes both 40. A value of 0 means no limit
// and leaves min alone.
void TSizeConstraints::SetMaxHeight(int Value) {
  if (Value == FMaxHeight) return;
  FMaxHeight = Value;
  if (Value > 0 && Value < FMinHeight) FMinHeight = Value;
  Change();
}
void TSizeConstraints::SetMaxWidth(int Value) {
  if (Value == FMaxWidth) return;
  FMaxWidth = Value;
  if (Value > 0 && Value < FMinWidth) FMinWidth = Value;
  Change();
}
// Raising min above a set max pushes max up to it.
void TSizeConstraints::SetMinHeight(int Value) {
  if (Value == FMinHeight) return;
  FMinHeight = Value;
  if (FMaxHeight > 0 && Value > FMaxHeight) FMaxHeight = Value;
  Change();
}
void TSizeConstraints::SetMinWidth(int Value) {
  if (Value == FMinWidth) return;
  FMinWidth = Value;
  if (FMaxWidth > 0 && Value > FMaxWidth) FMaxWidth = Value;
  Change();
}

void TSizeConstraints::Change() {
  if (OnChange) OnChange(this);
}

const TPropertyTable& TSizeConstraints::ClassProperties() {
  static const TPropertyTable table =
      TPropertyTable()
          .Int("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight, "TConstraintSize")
          .Int("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth, "TConstraintSize")
          .Int("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight, "TConstraintSize")
          .Int("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth, "TConstraintSize");
  return table;
}
const TPropertyTable& TSizeConstraints::PublishedProperties() const { return ClassProperties(); }

// [SECTION] TControl: life

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  // Every message goes through WindowProc, which can be replaced to intercept messages; by default
  // it calls WndProc.
  WindowProc = [this](TMessage& Message) { WndProc(Message); };
  FFont = std::make_unique<TFont>();
  FFont->OnChange = [this](TObject*) { FontChanged(); };
  FMargins = std::make_unique<TMargins>(this);
  FMargins->OnChange = [this](TObject* Sender) { DoMarginChange(Sender); };
  FConstraints = std::make_unique<TSizeConstraints>(this);
  FConstraints->OnChange = [this](TObject* Sender) { DoConstraintsChange(Sender); };
}

TControl::~TControl() {
  // Drops the global references to this control, so later mouse handling does not reach a
  // destroyed object.
  if (Application && Application->FMouseControl == this) Application->FMouseControl = nullptr;
  if (CaptureControl == this) CaptureControl = nullptr;
  if (FParent) FParent->RemoveControl(this);
  // Detaches the font's callback, which captures this, before the members are destroyed.
  FFont->OnChange = nullptr;
}

// [SECTION] TControl: parent

void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  if (AParent == static_cast<TControl*>(this))
    throw EInvalidOperation("A control cannot have itself as its parent");
  if (AParent) {
    // Meeting this control while walking up from the new parent means that parent lies inside this
    // control's subtree, which would form a cycle.
    for (const TControl* p = AParent; p; p = p->FParent)
      if (p == this) throw EInvalidOperation("A control cannot have one of its children as its parent");
  }
  if (FParent) FParent->RemoveControl(this);
  if (AParent) {
    AParent->InsertControl(this);
    // Anchor rules are recorded against the new parent's client size.
    UpdateAnchorRules();
  }
}

TComponent* TControl::GetParentComponent() const { return FParent; }

// [SECTION] TControl: geometry

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // CheckNewSize may alter the width and height; a refused size leaves the bounds unchanged.
  if (!CheckNewSize(AWidth, AHeight)) return;
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // The old area is invalidated before the change and the new one after, so both are repainted.
  InvalidateControl(FVisible, false);
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  // A move by user code records new anchor rules, while a move from the layout keeps them.
  UpdateAnchorRules();
  Invalidate();
  Perform(WM_WINDOWPOSCHANGED, 0, 0);
  RequestAlign();
  // OnResize is held back while loading; it fires on position-only changes too.
  if (!ComponentState().Contains(csLoading)) Resize();
}

// Keeps the frame size: width 100 with client width 96, then SetClientWidth(50), gives width 54.
void TControl::SetClientWidth(int Value) { SetWidth(FWidth - ClientWidth() + Value); }
void TControl::SetClientHeight(int Value) { SetHeight(FHeight - ClientHeight() + Value); }

TRect TControl::GetClientRect() const { return {0, 0, FWidth, FHeight}; }

// Screen position of the client area: the parent's origin plus this control's offset; throws
// without a parent.
TPoint TControl::GetClientOrigin() const {
  if (!FParent) throw EInvalidOperation("Control '" + ControlName(this) + "' has no parent window");
  const TPoint p = FParent->ClientOrigin();
  return {p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint Point) const {
  const TPoint o = ClientOrigin();
  return {Point.X + o.X, Point.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint Point) const {
  const TPoint o = ClientOrigin();
  return {Point.X - o.X, Point.Y - o.Y};
}

// AParent may be any ancestor that contains this control, defaulting to the direct parent; the
// conversion goes through screen coordinates.
TPoint TControl::ClientToParent(TPoint Point, TWinControl* AParent) const {
  if (!AParent) AParent = FParent;
  if (!AParent || AParent == this || !AParent->ContainsControl(this))
    throw EInvalidOperation("Control '" + ControlName(this) + "' has no parent window");
  return AParent->ScreenToClient(ClientToScreen(Point));
}

TPoint TControl::ParentToClient(TPoint Point, TWinControl* AParent) const {
  if (!AParent) AParent = FParent;
  if (!AParent || AParent == this || !AParent->ContainsControl(this))
    throw EInvalidOperation("Control '" + ControlName(this) + "' has no parent window");
  return ScreenToClient(AParent->ClientToScreen(Point));
}

// Sets the bounds directly, with no size checks, repaint, messages or realign; only the anchor
// rules follow.
void TControl::UpdateBoundsRect(const TRect& R) {
  FLeft = R.Left;
  FTop = R.Top;
  FWidth = R.Width();
  FHeight = R.Height();
  UpdateAnchorRules();
}

// [SECTION] TControl: alignment properties

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  FAlign = Value;
  // A new alignment replaces any custom anchors with its defaults.
  FAnchors = AnchorAlign(Value);
  RequestAlign();
}

void TControl::SetAlignWithMargins(bool Value) {
  if (AlignWithMargins() == Value) return;
  if (Value) FControlStyle += csAlignWithMargins;
  else FControlStyle -= csAlignWithMargins;
  RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
  if (FAnchors == Value) return;
  FAnchors = Value;
  // While loading, the rules wait for Loaded, when bounds and parent are final.
  if (!ComponentState().Contains(csLoading)) UpdateAnchorRules();
}

void TControl::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  // Turning AutoSize off keeps the current size.
  if (Value) AdjustSize();
}

void TControl::DoMarginChange(TObject*) {
  // Margins change the layout only when AlignWithMargins is set.
  if (AlignWithMargins()) RequestAlign();
}

// Re-applying the bounds clamps the current size to the new constraints.
void TControl::DoConstraintsChange(TObject*) { AdjustSize(); }

// [SECTION] TControl: state properties and their notifications

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  VisibleChanging();
  FVisible = Value;
  // CMVisibleChanged repaints the area, then the parent realigns, because hidden children take no
  // space.
  Perform(CM_VISIBLECHANGED, WPARAM(Value), 0);
  RequestAlign();
}

void TControl::Show() {
  // Makes the whole parent chain visible first, outermost last.
  if (FParent) FParent->Show();
  SetVisible(true);
}

void TControl::Hide() { SetVisible(false); }

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  // An explicit color ends inheritance; CMParentColorChanged sets the flag back after its own
  // SetColor.
  FParentColor = false;
  Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  // Skipped while reading state; Loaded sends these messages for the flags read from the stream.
  if (FParent && !FControlState.Contains(csReadingState)) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (FParent && !FControlState.Contains(csReadingState)) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::FontChanged() {
  FParentFont = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

std::string TControl::GetText() const {
  std::string text;
  // Here LParam carries a std::string pointer rather than a character buffer; the const_cast lets
  // a const getter call Perform.
  const_cast<TControl*>(this)->Perform(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(&text));
  return text;
}

void TControl::SetText(const std::string& Value) {
  // Nothing happens when the text is unchanged, so CM_TEXTCHANGED fires only on real changes.
  if (GetText() == Value) return;
  std::string copy = Value;
  Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(&copy));
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetShowHint(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  FParentShowHint = false;
  Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  if (FParent && !FControlState.Contains(csReadingState)) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED, 0, 0);
}

// LParam carries the sender, so receivers know which control changed.
void TControl::Changed() { Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this)); }

// [SECTION] TControl: z-order and painting

void TControl::SetZOrder(bool TopMost) {
  // Reorders only the parent's FControls list; TopMost moves the control to the end and otherwise
  // to the front.
  if (!FParent) return;
  auto& list = FParent->FControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  if (TopMost) {
    if (it + 1 == list.end()) return;
    list.erase(it);
    list.push_back(this);
  } else {
    if (it == list.begin()) return;
    list.erase(it);
    list.insert(list.begin(), this);
  }
  // Repainted without erase, then realigned, because order within a group can depend on list
  // order.
  InvalidateControl(FVisible, true);
  FParent->Realign();
}

// Marks the bounds in the parent's window; background erase is requested only when nothing opaque
// will cover the area.
void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
  if (!IsVisible || !FParent || !FParent->HandleAllocated()) return;
  const TRect r = BoundsRect();
  bool covered = false;
  if (!IsOpaque && !FParent->FControlStyle.Contains(csOpaque)) {
    // An opaque, visible sibling below that covers the whole area repaints it anyway.
    const auto& list = FParent->FControls;
    auto it = std::find(list.begin(), list.end(), this);
    // Walks toward the start of the list, through the siblings before this one.
    while (it != list.begin()) {
      --it;
      const TControl* c = *it;
      if (c->FVisible && c->FControlStyle.Contains(csOpaque) && c->BoundsRect().Contains(r)) {
        covered = true;
        break;
      }
    }
  }
  const bool erase = !(IsOpaque || FParent->FControlStyle.Contains(csOpaque) || covered);
  InvalidateRect(FParent->FHandle, &r, erase);
}

void TControl::Invalidate() { InvalidateControl(FVisible, FControlStyle.Contains(csOpaque)); }

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  // Opaque controls paint at once into a clipped DC, without erase; others are invalidated and
  // updated.
  if (!FVisible || !FParent || !FParent->HandleAllocated()) return;
  if (FControlStyle.Contains(csOpaque)) {
    HDC dc = GetDC(FParent->FHandle);
    dc->IntersectClipRect(BoundsRect());
    // The DC is released on both the normal and the throwing path.
    try {
      FParent->PaintControls(dc, this);
    } catch (...) {
      ReleaseDC(FParent->FHandle, dc);
      throw;
    }
    ReleaseDC(FParent->FHandle, dc);
  } else {
    Invalidate();
    Update();
  }
}

// [SECTION] TControl: messages

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  // Runs synchronously and returns whatever the handler stored in Result, which starts at 0.
  if (WindowProc) WindowProc(m);
  else WndProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& Message) {
  // The hint handling sees every message first.
  if (Application) Application->HintMouseMessage(this, Message);
  const UINT msg = Message.Msg;
  // Key messages go to the parent form first; if it claims one, the control never sees it.
  if (msg >= WM_KEYDOWN && msg <= WM_SYSDEADCHAR) {
    if (TCustomForm* form = GetParentForm(this)) {
      if (form->WantChildKey(this, Message)) return;
    }
  } else if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
    // Without csDoubleClicks a double click becomes a second button-down; the three buttons share
    // the same DBLCLK-to-DOWN spacing, so WM_RBUTTONDBLCLK becomes WM_RBUTTONDOWN.
    if (!FControlStyle.Contains(csDoubleClicks) &&
        (msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK))
      Message.Msg = msg - (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
    switch (Message.Msg) {
      case WM_MOUSEMOVE:
        if (Application) {
          // The pointer counts as over the control only inside its client rect; outside, the
          // application's mouse control is cleared.
          const bool inside = GetClientRect().Contains(PointFromLParam(Message.LParam));
          Application->UpdateMouseControl(inside ? this : nullptr);
        }
        break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        // A double click counts as a press, so csLButtonDown stays set until the button comes up.
        FControlState += csLButtonDown;
        break;
      case WM_LBUTTONUP:
        FControlState -= csLButtonDown;
        break;
      default:
        break;
    }
  }
  Dispatch(Message);
}

// Unlisted messages go to DefaultHandler, which does nothing in TControl.
void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: WMLButtonDown(Message); return;
    case WM_LBUTTONUP: WMLButtonUp(Message); return;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(Message); return;
    case WM_RBUTTONDOWN: WMRButtonDown(Message); return;
    case WM_RBUTTONUP: WMRButtonUp(Message); return;
    case WM_RBUTTONDBLCLK: WMRButtonDblClk(Message); return;
    case WM_MBUTTONDOWN: WMMButtonDown(Message); return;
    case WM_MBUTTONUP: WMMButtonUp(Message); return;
    case WM_MBUTTONDBLCLK: WMMButtonDblClk(Message); return;
    case WM_MOUSEMOVE: WMMouseMove(Message); return;
    case WM_MOUSEWHEEL: WMMouseWheel(Message); return;
    case WM_CANCELMODE: WMCancelMode(Message); return;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(Message); return;
    case WM_CONTEXTMENU: WMContextMenu(Message); return;
    case WM_GETTEXT: WMGetText(Message); return;
    case WM_GETTEXTLENGTH: WMGetTextLength(Message); return;
    case WM_SETTEXT: WMSetText(Message); return;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); return;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); return;
    case CM_COLORCHANGED: CMColorChanged(Message); return;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(Message); return;
    case CM_FONTCHANGED: CMFontChanged(Message); return;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(Message); return;
    case CM_SHOWHINTCHANGED: CMShowHintChanged(Message); return;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(Message); return;
    case CM_TEXTCHANGED: CMTextChanged(Message); return;
    case CM_CURSORCHANGED: CMCursorChanged(Message); return;
    case CM_HITTEST: CMHitTest(Message); return;
    case CM_MOUSEENTER: CMMouseEnter(Message); return;
    case CM_MOUSELEAVE: CMMouseLeave(Message); return;
    case CM_MOUSEWHEEL: CMMouseWheel(Message); return;
    case CM_SYSCOLORCHANGE: CMSysColorChange(Message); return;
    case CM_CANCELMODE: CMCancelMode(Message); return;
    default: DefaultHandler(Message); return;
  }
}

void TControl::DefaultHandler(TMessage&) {}

void TControl::WMGetText(TMessage& Message) {
  // A zero LParam asks only for the length.
  if (Message.LParam) *reinterpret_cast<std::string*>(Message.LParam) = FText;
  Message.Result = LRESULT(FText.size());
}

void TControl::WMGetTextLength(TMessage& Message) { Message.Result = LRESULT(FText.size()); }

void TControl::WMSetText(TMessage& Message) {
  // A null LParam clears the text; Result 1 reports success.
  FText = Message.LParam ? *reinterpret_cast<const std::string*>(Message.LParam) : std::string();
  DefaultHandler(Message);
  Message.Result = 1;
}

void TControl::WMWindowPosChanged(TMessage& Message) { DefaultHandler(Message); }

void TControl::CMVisibleChanged(TMessage&) {
  // Repaints whatever the new visibility is, so showing draws the control and hiding exposes what
  // is behind; erase is skipped only when becoming visible and opaque.
  InvalidateControl(true, FVisible && FControlStyle.Contains(csOpaque));
}

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }
void TControl::CMColorChanged(TMessage&) { Invalidate(); }

// Only inheriting controls respond. A nonzero WParam means LParam carries the color, otherwise the
// parent's color is used; the flag is set back because SetColor clears it.
void TControl::CMParentColorChanged(TMessage& Message) {
  if (!FParentColor) return;
  if (Message.WParam) SetColor(TColor(Message.LParam));
  else if (FParent) SetColor(FParent->FColor);
  FParentColor = true;
}

void TControl::CMFontChanged(TMessage&) {
  Invalidate();
  if (FAutoSize) AdjustSize();
}

void TControl::CMParentFontChanged(TMessage& Message) {
  if (!FParentFont) return;
  // Same pattern as the color: LParam may carry a font, and the flag is restored after SetFont.
  if (Message.WParam) SetFont(*reinterpret_cast<const TFont*>(Message.LParam));
  else if (FParent) SetFont(*FParent->FFont);
  FParentFont = true;
}

void TControl::CMShowHintChanged(TMessage&) {}

void TControl::CMParentShowHintChanged(TMessage&) {
  if (!FParentShowHint || !FParent) return;
  // SetShowHint clears FParentShowHint, so it is set again afterwards.
  SetShowHint(FParent->FShowHint);
  FParentShowHint = true;
}

void TControl::CMTextChanged(TMessage&) {}
void TControl::CMCursorChanged(TMessage&) {}
// TControl reports every point as part of its client area.
void TControl::CMHitTest(TMessage& Message) { Message.Result = HTCLIENT; }

// The control under the pointer hears CM_MOUSEENTER with LParam = itself and
// fires OnMouseEnter; the message then goes up the parent chain unchanged,
// so containers learn which child the pointer entered.
void TControl::CMMouseEnter(TMessage& Message) {
  // LParam 0 means the message came straight to this control, and a matching LParam means it is
  // aimed here; any other value is a child's notice passing through.
  if (Message.LParam == 0 || Message.LParam == reinterpret_cast<LPARAM>(this)) {
    FMouseInClient = true;
    if (OnMouseEnter) OnMouseEnter(this);
  }
  if (FParent) {
    // Forwarded with the original target, so ancestors do not mark themselves as entered.
    FParent->Perform(CM_MOUSEENTER, 0, Message.LParam ? Message.LParam : reinterpret_cast<LPARAM>(this));
  }
}

void TControl::CMMouseLeave(TMessage& Message) {
  if (Message.LParam == 0 || Message.LParam == reinterpret_cast<LPARAM>(this)) {
    FMouseInClient = false;
    if (OnMouseLeave) OnMouseLeave(this);
  }
  if (FParent) {
    FParent->Perform(CM_MOUSELEAVE, 0, Message.LParam ? Message.LParam : reinterpret_cast<LPARAM>(this));
  }
}

void TControl::CMSysColorChange(TMessage&) {}
void TControl::CMCancelMode(TMessage&) {}

// [SECTION] TControl: overridable behaviour

void TControl::Click() {
  // Without an OnClick of its own the control runs its action.
  if (!OnClick && ExecuteActionLink()) return;
  // An OnClick handler always wins and the action is not run; with neither, nothing happens.
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// Inherited properties are pulled now, because their setters skipped the messages while reading;
// the anchor rules and action values then take their final form.
void TControl::Loaded() {
  TComponent::Loaded();
  if (FParent) {
    if (FParentColor) Perform(CM_PARENTCOLORCHANGED, 0, 0);
    if (FParentFont) Perform(CM_PARENTFONTCHANGED, 0, 0);
    if (FParentShowHint) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
  }
  UpdateAnchorRules();
  // With CheckDefaults, only properties still at their defaults take the action's values.
  LoadedActionChange();
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
}

void TControl::SendCancelMode(TControl* Sender) {
  // Every form up the parent chain gets the cancel, innermost first.
  for (TControl* c = this; c; c = c->FParent) {
    if (auto* form = dynamic_cast<TCustomForm*>(c)) form->SendCancelMode(Sender);
  }
}

// [SECTION] Published properties

namespace {

const TEnumNames& AlignNames() {
  static const TEnumNames names{"TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"}};
  return names;
}

const TEnumNames& AnchorNames() {
  static const TEnumNames names{"TAnchorKind", {"akLeft", "akTop", "akRight", "akBottom"}};
  return names;
}

}  // namespace

// Extends TComponent's table and is built once, on first use; streaming goes through these setters
// and their notifications.
const TPropertyTable& TControl::ClassProperties() {
  static const TPropertyTable table =
      TPropertyTable(TComponent::ClassProperties())
          .Int("Left", &TControl::Left, &TControl::SetLeft)
          .Int("Top", &TControl::Top, &TControl::SetTop)
          .Int("Width", &TControl::Width, &TControl::SetWidth)
          .Int("Height", &TControl::Height, &TControl::SetHeight)
          .Enum("Align", AlignNames(), &TControl::Align, &TControl::SetAlign)
          .Bool("AlignWithMargins", &TControl::AlignWithMargins, &TControl::SetAlignWithMargins)
          .Set("Anchors", "TAnchors", AnchorNames(), &TControl::Anchors, &TControl::SetAnchors)
          .Bool("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize)
          .Bool("Visible", &TControl::Visible, &TControl::SetVisible)
          .Bool("Enabled", &TControl::Enabled, &TControl::SetEnabled)
          .Int("Color", &TControl::Color, &TControl::SetColor, "TColor")
          .Bool("ParentColor", &TControl::ParentColor, &TControl::SetParentColor)
          .Bool("ParentFont", &TControl::ParentFont, &TControl::SetParentFont)
          .Str("Caption", &TControl::Caption, &TControl::SetCaption, "TCaption")
          .Str("Hint", &TControl::Hint, &TControl::SetHint)
          .Bool("ShowHint", &TControl::ShowHint, &TControl::SetShowHint)
          .Bool("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint)
          .Int("Cursor", &TControl::Cursor, &TControl::SetCursor, "TCursor");
  return table;
}

const TPropertyTable& TControl::PublishedProperties() const { return ClassProperties(); }

// [SECTION] Finding controls

TWinControl* FindControl(HWND Handle) {
  // Maps a window handle to its control through the registered window target; a target that is not
  // a TWinControl gives null.
  if (!Handle) return nullptr;
  IWindowTarget* target = GetWindowTarget(Handle);
  return target ? dynamic_cast<TWinControl*>(target) : nullptr;
}

TWinControl* FindVCLWindow(TPoint Pos) {
  // Walks up from the window under the point until one belongs to a control.
  for (HWND h = WindowFromPoint(Pos); h; h = GetParent(h)) {
    if (TWinControl* c = FindControl(h)) return c;
  }
  return nullptr;
}

TControl* FindDragTarget(TPoint Pos, bool AllowDisabled) {
  TWinControl* window = FindVCLWindow(Pos);
  if (!window) return nullptr;
  // A child control at the point is preferred, with the window control itself as the fallback.
  if (TControl* c = window->ControlAtPos(window->ScreenToClient(Pos), AllowDisabled)) return c;
  return window;
}

// Finds the nearest form up the chain, the control included. With TopForm only the outermost
// ancestor counts, and it must be a form, else the result is null.
TCustomForm* GetParentForm(const TControl* Control, bool TopForm) {
  if (!Control) return nullptr;
  if (!TopForm) {
    for (const TControl* c = Control; c; c = c->Parent()) {
      if (auto* f = dynamic_cast<const TCustomForm*>(c)) return const_cast<TCustomForm*>(f);
    }
    return nullptr;
  }
  const TControl* top = Control;
  while (top->Parent()) top = top->Parent();
  return const_cast<TCustomForm*>(dynamic_cast<const TCustomForm*>(top));
}

TCustomForm* ValidParentForm(const TControl* Control, bool TopForm) {
  TCustomForm* f = GetParentForm(Control, TopForm);
  if (!f) throw EInvalidOperation("Control '" + ControlName(Control) + "' has no parent form");
  return f;
}

TControl* GetCaptureControl() {
  // The OS reports the windowed owner of the capture; a graphic child registered as capturer on
  // that window is reported instead.
  TControl* result = FindControl(GetCapture());
  if (result && CaptureControl && CaptureControl->Parent() == result) result = CaptureControl;
  return result;
}

void SetCaptureControl(TControl* Control) {
  // Any earlier capture is released first; null means release only.
  ReleaseCapture();
  CaptureControl = nullptr;
  if (!Control) return;
  if (auto* w = dynamic_cast<TWinControl*>(Control)) {
    SetCapture(w->Handle());
    return;
  }
  if (!Control->Parent()) return;
  // A graphic control has no window, so its parent's window captures and CaptureControl records
  // the real target.
  CaptureControl = Control;
  SetCapture(Control->Parent()->Handle());
}

bool TControl::MouseCapture() const { return GetCaptureControl() == this; }

// Passing false releases the capture only when this control holds it.
void TControl::SetMouseCapture(bool Value) {
  if (MouseCapture() == Value) return;
  SetCaptureControl(Value ? this : nullptr);
}
