// Push buttons and labels.
#include "host/ui/stdctrls.h"

#include "host/core/typinfo.h"
#include "host/gfx/text.h"
#include "host/ui/extctrls.h"
#include "host/wm/themes.h"

using namespace ThemeParts;

namespace {

// Whether the keyboard cues of Flag (UISF_HIDEFOCUS, UISF_HIDEACCEL) are
// hidden in Window.
bool CuesHidden(TWinControl* Window, int Flag) {
  // Without a window handle there is nothing to ask, so the cues count as shown. WM_QUERYUISTATE
  // answers with the UISF_ bits that are set, and the mask tests only the one asked for.
  if (!Window || !Window->HandleAllocated()) return false;
  return (SendMessage(Window->HandleOrNull(), WM_QUERYUISTATE, 0, 0) & Flag) != 0;
}

// Draws text grey and embossed: a highlight copy one pixel down and right,
// the shadow copy on top.
void DrawEmbossedText(TCanvas& C, const std::string& Text, TRect Rect, UINT Flags) {
  // The caller's font colour and brush style are saved here and put back at the end, so the canvas
  // leaves this call as it came in.
  const TColor saved = C.Font().Color();
  const TBrushStyle brush = C.Brush().Style();
  // A clear brush keeps the shadow copy, drawn last, from filling its background over the
  // highlight copy.
  C.Brush().SetStyle(bsClear);
  TRect shifted = OffsetRect(Rect, 1, 1);
  C.Font().SetColor(clBtnHighlight);
  DrawText(C, Text, shifted, Flags);
  C.Font().SetColor(clBtnShadow);
  DrawText(C, Text, Rect, Flags);
  C.Font().SetColor(saved);
  C.Brush().SetStyle(brush);
}

}  // namespace

// [SECTION] TButtonControl

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {
  // The canvas is bound to this control and owned by the unique_ptr for the control's whole life.
  FCanvas = std::make_unique<TControlCanvas>();
  FCanvas->SetControl(this);
}

// The canvas is released in the body, so it is gone before TWinControl's destructor runs.
TButtonControl::~TButtonControl() { FCanvas.reset(); }

TCanvas* TButtonControl::Canvas() {
  // Each call returns the same canvas object. Only the DC is acquired on demand.
  if (!FCanvas->Handle()) FCanvas->HandleNeeded();
  return FCanvas.get();
}

void TButtonControl::SetWordWrap(bool Value) {
  // Like the other setters here, an unchanged value returns early, so assigning the same value
  // causes no repaint.
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  Invalidate();
}

void TButtonControl::Dispatch(TMessage& Message) {
  // WM_THEMECHANGED is caught before the base dispatch so that the virtual WMThemeChanged runs.
  // Every other message goes on to TWinControl.
  if (Message.Msg == WM_THEMECHANGED) {
    WMThemeChanged(Message);
    return;
  }
  TWinControl::Dispatch(Message);
}

void TButtonControl::WMThemeChanged(TMessage& Message) {
  // Default handling comes first, then a repaint so the next Paint uses the new theme parts.
  DefaultHandler(Message);
  Invalidate();
}

void TButtonControl::WMPaint(TMessage& Message) { CustomPaintMessage(Message); }

void TButtonControl::PaintWindow(HDC DC) {
  // Paint runs with FCanvas drawing on DC. Subclasses draw by overriding Paint, which this base
  // leaves empty.
  PaintOnCanvas(*FCanvas, DC, [this] { Paint(); });
}

// [SECTION] TButton

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
  // A second quick press is a press again (no double clicks).
  FControlStyle = {csSetCaption, csCaptureMouse, csClickEvents, csOpaque};
  // The current position is kept and the default size of 75 by 25 is set.
  SetBounds(FLeft, FTop, 75, 25);
  FTabStop = true;
  FColor = clBtnFace;
  // The button keeps the button-face colour instead of taking the parent's, because Paint fills
  // the whole client with FColor.
  FParentColor = false;
}

void TButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  FDefault = Value;
  // Before the window exists there is no focus to consult, so the active state just follows
  // Default. CreateWnd copies FDefault into FActive again anyway.
  if (!HandleAllocated()) {
    SetActive(Value);
    return;
  }
  if (TCustomForm* form = GetParentForm(this)) {
    TWinControl* focused = form->ActiveControl();
    // With nothing focused, the form itself is sent, so LParam is never null. The form is not a
    // TButton, so CMFocusChanged then falls back to FDefault.
    form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(focused ? focused : form));
  } else {
    // A handle but no parent form: nobody can announce the focus, so the value is applied
    // directly.
    SetActive(Value);
  }
}

void TButton::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  Invalidate();
}

void TButton::Click() {
  // The modal result is stored before the base Click fires OnClick, so an OnClick handler already
  // sees the button's ModalResult on the form.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  TButtonControl::Click();
}

void TButton::CreateWnd() {
  TButtonControl::CreateWnd();
  // The field is set directly, without SetActive's Invalidate. A later CM_FOCUSCHANGED can still
  // change it.
  FActive = FDefault;
}

void TButton::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    WMGetDlgCode(Message);
    return;
  }
  TButtonControl::Dispatch(Message);
}

void TButton::WMGetDlgCode(TMessage& Message) {
  // Only the active button reports DLGC_DEFPUSHBUTTON. For example, with button A focused, A
  // answers DEF and button B answers UNDEF.
  Message.Result = DLGC_BUTTON | (FActive ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

// ---- Keyboard

void TButton::KeyDown(uint16_t& Key, TShiftState Shift) {
  TButtonControl::KeyDown(Key, Shift);
  // The press starts only when neither Space nor the mouse already holds the button. Auto-repeated
  // KeyDowns while Space is held therefore do nothing more, and a key press never starts on top of
  // a mouse press.
  if (Key == VK_SPACE && !FSpaceDown && !FMouseDown) {
    FSpaceDown = true;
    Invalidate();
  }
}

void TButton::KeyUp(uint16_t& Key, TShiftState Shift) {
  TButtonControl::KeyUp(Key, Shift);
  // A Space release clicks only when this button saw the Space go down. A release with no matching
  // press, or one after WMKillFocus cleared the flag, does nothing.
  if (Key == VK_SPACE && FSpaceDown) {
    FSpaceDown = false;
    Invalidate();
    Click();
  }
}

// Enter presses the active button, Escape a cancel button (neither with a
// modifier held).
void TButton::CMDialogKey(TMessage& Message) {
  const uint16_t key = uint16_t(Message.WParam);
  const TShiftState shift = KeyDataToShiftState(Message.LParam);
  const bool plain = !shift.Contains(ssShift) && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
  // Examples: Ctrl+Enter is not plain and goes to the base handler. Escape on a cancel button that
  // cannot take focus also goes to the base. Result 1 marks the key as handled.
  if (plain && ((key == VK_RETURN && FActive) || (key == VK_ESCAPE && FCancel)) && CanFocus()) {
    Click();
    Message.Result = 1;
    return;
  }
  TButtonControl::CMDialogKey(Message);
}

void TButton::CMDialogChar(TMessage& Message) {
  // A caption accelerator, as IsAccel decides, clicks the button without moving the focus to it.
  if (IsAccel(Message.WParam, Caption()) && CanFocus()) {
    Click();
    Message.Result = 1;
    return;
  }
  TButtonControl::CMDialogChar(Message);
}

// The focused button is the one Enter presses; with the focus on anything
// else, the default button is.
void TButton::CMFocusChanged(TMessage& Message) {
  auto* focused = reinterpret_cast<TControl*>(Message.LParam);
  // For example, when the focus moves to button B, B becomes active and button A inactive. When it
  // moves to an edit, each button falls back to its own FDefault.
  if (dynamic_cast<TButton*>(focused)) SetActive(focused == this);
  else SetActive(FDefault);
  TButtonControl::CMFocusChanged(Message);
}

void TButton::WMSetFocus(TMessage& Message) {
  TButtonControl::WMSetFocus(Message);
  // Paint draws the focus rectangle only while Focused(), so a focus change needs a repaint.
  Invalidate();
}

void TButton::WMKillFocus(TMessage& Message) {
  TButtonControl::WMKillFocus(Message);
  // Losing the focus with Space still down cancels the press without a click, because KeyUp then
  // finds FSpaceDown false.
  FSpaceDown = false;
  Invalidate();
}

void TButton::WMCancelMode(TMessage& Message) {
  TButtonControl::WMCancelMode(Message);
  // Both ways of pressing are dropped without a click. It repaints only when one of them was
  // active.
  if (FMouseDown || FSpaceDown) {
    FMouseDown = false;
    FSpaceDown = false;
    Invalidate();
  }
}

// ---- Mouse: pushed in while the left button is held inside; the click
// comes from the release inside (csClickEvents).

void TButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Only a left press on an enabled button pushes it in. FMouseInside starts from the press point.
  if (Button == mbLeft && Enabled()) {
    if (CanFocus() && !Focused()) SetFocus();
    FMouseDown = true;
    FMouseInside = GetClientRect().Contains(TPoint{X, Y});
    Invalidate();
  }
  // The base handler runs for every button and state, including right presses and disabled
  // buttons.
  TButtonControl::MouseDown(Button, Shift, X, Y);
}

void TButton::MouseMove(TShiftState Shift, int X, int Y) {
  if (FMouseDown) {
    // While the button is held, leaving the client area raises the face and coming back pushes it
    // in again (see Pressed). It repaints only when the pointer crosses the edge, not on every
    // move.
    const bool inside = GetClientRect().Contains(TPoint{X, Y});
    if (inside != FMouseInside) {
      FMouseInside = inside;
      Invalidate();
    }
  }
  TButtonControl::MouseMove(Shift, X, Y);
}

void TButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Only a left release ends a mouse press. A right release while the left button is held leaves
  // the face pushed in.
  if (Button == mbLeft && FMouseDown) {
    FMouseDown = false;
    FMouseInside = false;
    Invalidate();
  }
  TButtonControl::MouseUp(Button, Shift, X, Y);
}

void TButton::CMEnabledChanged(TMessage& Message) {
  TButtonControl::CMEnabledChanged(Message);
  Invalidate();
}

void TButton::CMTextChanged(TMessage& Message) {
  TButtonControl::CMTextChanged(Message);
  Invalidate();
}

void TButton::CMFontChanged(TMessage& Message) {
  TButtonControl::CMFontChanged(Message);
  Invalidate();
}

void TButton::CMMouseEnter(TMessage& Message) {
  TButtonControl::CMMouseEnter(Message);
  // Hovering changes only the themed image (PBS_HOT). The classic face looks the same, so without
  // themes there is no repaint.
  if (ThemeServices().Enabled()) Invalidate();
}

void TButton::CMMouseLeave(TMessage& Message) {
  TButtonControl::CMMouseLeave(Message);
  if (ThemeServices().Enabled()) Invalidate();
}

// ---- Painting

void TButton::Paint() {
  // The fill covers the whole client, including any area the themed part leaves undrawn.
  // PaintThemed and PaintClassic then shrink Face to the area inside the borders, and DrawCaption
  // uses that area.
  TCanvas& c = *Canvas();
  const TRect client = GetClientRect();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(FColor);
  c.FillRect(client);
  TRect face = client;
  // PaintThemed is called only with themes on. When it draws nothing, the classic face is painted
  // and DrawCaption is told the button is not themed.
  const bool themed = ThemeServices().Enabled() && PaintThemed(c, face);
  if (!themed) PaintClassic(c, face);
  DrawCaption(c, face, themed);
  if (Focused() && !CuesHidden(this, UISF_HIDEFOCUS)) {
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(FColor);
    c.Font().SetColor(clBtnText);
    // The rectangle sits 4 pixels inside each edge. For a 75 by 25 button it spans (4,4) to
    // (71,21).
    c.DrawFocusRect(InflateRect(client, -4, -4));
  }
}

void TButton::PaintClassic(TCanvas& C, TRect& Face) {
  // Each Frame3D call takes Face by reference. The fill at the end covers whatever Face is left
  // inside the rings.
  if (FActive) Frame3D(C, Face, clWindowFrame, clWindowFrame, 1);
  if (Pressed()) {
    if (FActive) {
      Frame3D(C, Face, clBtnShadow, clBtnShadow, 1);
    } else {
      Frame3D(C, Face, cl3DDkShadow, clBtnHighlight, 1);
      Frame3D(C, Face, clBtnShadow, cl3DLight, 1);
    }
  } else {
    // The outer ring is drawn first, then the inner one. The pressed inactive branch draws the
    // same two rings with their colours swapped, which gives the sunken look.
    Frame3D(C, Face, clBtnHighlight, cl3DDkShadow, 1);
    Frame3D(C, Face, cl3DLight, clBtnShadow, 1);
  }
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(FColor);
  C.FillRect(Face);
}

bool TButton::PaintThemed(TCanvas& C, TRect& Face) {
  // The priority is disabled, then pressed, then hot, then defaulted. For example, an active
  // button under the mouse draws PBS_HOT.
  int state = PBS_NORMAL;
  if (!Enabled()) state = PBS_DISABLED;
  else if (Pressed()) state = PBS_PRESSED;
  else if (MouseInClient()) state = PBS_HOT;
  else if (FActive) state = PBS_DEFAULTED;
  if (!ThemeServices().DrawElement(C, {"BUTTON", BP_PUSHBUTTON, state}, Face)) return false;
  // The caption area is the part 2 pixels inside the themed part.
  Face = InflateRect(Face, -2, -2);
  return true;
}

void TButton::DrawCaption(TCanvas& C, const TRect& Face, bool Themed) {
  const std::string caption = Caption();
  if (caption.empty()) return;
  C.SetFont(*FFont);
  C.Brush().SetStyle(bsClear);
  TRect r = InflateRect(Face, -1, -1);
  // The classic pressed face moves the text 1 pixel down and right to follow the sunken border.
  // The themed part shows the press by itself.
  if (!Themed && Pressed()) r = OffsetRect(r, 1, 1);
  UINT flags = DT_CENTER;
  if (CuesHidden(this, UISF_HIDEACCEL)) flags |= DT_HIDEPREFIX;
  // DT_VCENTER works only with DT_SINGLELINE, so wrapped text is measured and its top moved down
  // by half the spare height. For example, a 40-pixel rectangle holding 26 pixels of text gives dy
  // 7. Text taller than the rectangle gives a negative dy and moves up.
  if (FWordWrap) {
    flags |= DT_WORDBREAK;
    TRect calc = r;
    DrawText(C, caption, calc, flags | DT_CALCRECT);
    const int dy = (r.Height() - calc.Height()) / 2;
    r.Top += dy;
  } else {
    flags |= DT_SINGLELINE | DT_VCENTER;
  }
  if (Themed) {
    int state = Enabled() ? PBS_NORMAL : PBS_DISABLED;
    // When the theme cannot draw the text, it falls through to the plain or embossed drawing
    // below.
    if (ThemeServices().DrawThemedText(C, {"BUTTON", BP_PUSHBUTTON, state}, caption, r, flags)) return;
  }
  if (!Enabled()) {
    DrawEmbossedText(C, caption, r, flags);
    return;
  }
  DrawText(C, caption, r, flags);
}

const TPropertyTable& TButton::ClassProperties() {
  // The table is built once, on the first call, from TWinControl's table. The function-local
  // static makes that first initialisation happen only once.
  static const TPropertyTable table = TPropertyTable(TWinControl::ClassProperties())
                                          .Bool("Default", &TButton::Default, &TButton::SetDefault)
                                          .Bool("Cancel", &TButton::Cancel, &TButton::SetCancel)
                                          .Int("ModalResult", &TButton::ModalResult, &TButton::SetModalResult,
                                               "TModalResult")
                                          .Bool("WordWrap", &TButton::WordWrap, &TButton::SetWordWrap);
  return table;
}

// Every TButton returns the one shared class table.
const TPropertyTable& TButton::PublishedProperties() const { return ClassProperties(); }

// [SECTION] TCustomLabel

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle += csReplicatable;
  // csOpaque matches the initial Transparent value of false. SetTransparent switches it.
  FControlStyle += csOpaque;
  FAutoSize = true;
  // This default size applies until AdjustBounds measures the text, after loading or when the text
  // or font changes.
  SetBounds(FLeft, FTop, 65, 17);
}

TCustomLabel::~TCustomLabel() {
  // The label unregisters so the focus control does not notify a label that no longer exists.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
}

std::string TCustomLabel::GetLabelText() const { return Caption(); }

void TCustomLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomLabel::SetEllipsisPosition(TEllipsisPosition Value) {
  if (FEllipsisPosition == Value) return;
  FEllipsisPosition = Value;
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  // The old control's notification is removed before registering with the new one. When the new
  // control is freed, Notification clears FFocusControl.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomLabel::SetLayout(TTextLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  Invalidate();
  // Turning prefixes on or off changes the shown text, for example "A&&B" shows as "A&B" with
  // prefixes on, so the label is measured again.
  AdjustBounds();
}

void TCustomLabel::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  // While transparent the control is not opaque, so the parent paints behind it.
  if (Value) FControlStyle -= csOpaque;
  else FControlStyle += csOpaque;
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  TGraphicControl::SetAutoSize(Value);
  // AdjustBounds returns at once when it reads FAutoSize as false, so only switching it on fits
  // the label.
  AdjustBounds();
}

UINT TCustomLabel::TextFlags() const {
  UINT flags = DT_EXPANDTABS;
  // Left justification adds no flag, since DT_LEFT is zero.
  if (FAlignment == taRightJustify) flags |= DT_RIGHT;
  else if (FAlignment == taCenter) flags |= DT_CENTER;
  if (FWordWrap) flags |= DT_WORDBREAK;
  // The cue state is asked of the parent window, because a graphic control has no window of its
  // own.
  if (CuesHidden(FParent, UISF_HIDEACCEL)) flags |= DT_HIDEPREFIX;
  return flags;
}

void TCustomLabel::DoDrawText(TRect& Rect, UINT Flags) {
  std::string text = GetLabelText();
  const bool calc = (Flags & DT_CALCRECT) != 0;
  // An empty label still measures one line high.
  if (calc && (text.empty() || (FShowAccelChar && text == "&"))) text += ' ';
  if (!FShowAccelChar) Flags |= DT_NOPREFIX;
  switch (FEllipsisPosition) {
    case epPathEllipsis: Flags |= DT_PATH_ELLIPSIS; break;
    case epEndEllipsis: Flags |= DT_END_ELLIPSIS; break;
    case epWordEllipsis: Flags |= DT_WORD_ELLIPSIS; break;
    default: break;
  }
  TCanvas& c = *Canvas();
  // Drawing without a DC is skipped. Measuring goes on, and AdjustBounds attaches a screen DC
  // before it measures.
  if (!calc && !c.HandleAllocated()) return;
  c.SetFont(*FFont);
  // Only drawing is embossed. Measuring uses plain DrawText, so a disabled label measures the same
  // as an enabled one.
  if (!Enabled() && !calc) {
    DrawEmbossedText(c, text, Rect, Flags);
    return;
  }
  DrawText(c, text, Rect, Flags);
}

void TCustomLabel::Paint() {
  TCanvas& c = *Canvas();
  const TRect client = GetClientRect();
  if (!FTransparent) {
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(FColor);
    c.FillRect(client);
  }
  c.Brush().SetStyle(bsClear);
  TRect r = client;
  const UINT flags = TextFlags();
  // The text is measured and then both edges are shifted, so the rectangle keeps its height. For
  // example, with a client 17 pixels high and text 13 pixels high, tlBottom moves it by 4 and
  // tlCenter by 2.
  if (FLayout != tlTop) {
    TRect calc = r;
    DoDrawText(calc, flags | DT_CALCRECT);
    int dy = r.Height() - calc.Height();
    if (FLayout == tlCenter) dy /= 2;
    r.Top += dy;
    r.Bottom += dy;
  }
  DoDrawText(r, flags);
}

// Measures on a screen DC, so the size is right before any window exists.
void TCustomLabel::AdjustBounds() {
  // While loading, Loaded calls this once at the end. While destroying, there is nothing to fit.
  if (!FAutoSize || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  TRect r = GetClientRect();
  HDC screen = GetDC(nullptr);
  const HDC previous = FCanvas->Handle();
  // The previous DC is put back only when the canvas is locked. Otherwise the canvas is left
  // without a handle afterwards.
  const bool keep = previous && FCanvas->LockCount() > 0;
  FCanvas->SetHandle(screen);
  // If measuring throws, the handle is restored and the screen DC released before the exception is
  // rethrown.
  try {
    // r starts at (0,0), so after measuring, Right and Bottom are the text's width and height. The
    // alignment flags are dropped so the measured rectangle keeps its left edge at 0.
    DoDrawText(r, (TextFlags() & ~(DT_CENTER | DT_RIGHT)) | DT_CALCRECT);
  } catch (...) {
    FCanvas->SetHandle(keep ? previous : nullptr);
    ReleaseDC(nullptr, screen);
    throw;
  }
  FCanvas->SetHandle(keep ? previous : nullptr);
  ReleaseDC(nullptr, screen);
  // A word-wrapped label keeps its width: the text wraps to it.
  if (FWordWrap) r.Right = FWidth;
  int x = FLeft;
  // A right-justified label keeps its right edge. For example, with left 100, width 80 and text 50
  // wide, x becomes 130 and the right edge stays at 180. With WordWrap the width is unchanged, so
  // x stays the same.
  if (FAlignment == taRightJustify) x += FWidth - r.Right;
  SetBounds(x, FTop, r.Right, r.Bottom);
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // Clearing the pointer keeps CMDialogChar from using a freed control.
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::Dispatch(TMessage& Message) {
  // The label's CMDialogChar is declared here, not overridden, so it is reached only through this
  // dispatch.
  if (Message.Msg == CM_DIALOGCHAR) {
    CMDialogChar(Message);
    return;
  }
  TGraphicControl::Dispatch(Message);
}

void TCustomLabel::CMTextChanged(TMessage& Message) {
  TGraphicControl::CMTextChanged(Message);
  Invalidate();
  AdjustBounds();
}

void TCustomLabel::CMFontChanged(TMessage& Message) {
  TGraphicControl::CMFontChanged(Message);
  AdjustBounds();
}

void TCustomLabel::CMEnabledChanged(TMessage& Message) {
  TGraphicControl::CMEnabledChanged(Message);
  Invalidate();
}

// The caption's accelerator focuses FocusControl.
void TCustomLabel::CMDialogChar(TMessage& Message) {
  // On any failed check, Result is left untouched.
  if (!FFocusControl || !Enabled() || !FShowAccelChar || !IsAccel(Message.WParam, GetLabelText())) return;
  if (!FFocusControl->CanFocus()) return;
  FFocusControl->SetFocus();
  Message.Result = 1;
}

const TPropertyTable& TCustomLabel::ClassProperties() {
  // ellipsisNames and layoutNames list their values in the declaration order of their enums in the
  // header.
  static const TEnumNames alignmentNames{"TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}};
  static const TEnumNames ellipsisNames{"TEllipsisPosition",
                                        {"epNone", "epPathEllipsis", "epEndEllipsis", "epWordEllipsis"}};
  static const TEnumNames layoutNames{"TTextLayout", {"tlTop", "tlCenter", "tlBottom"}};
  // The table chains TControl's table, not TWinControl's, since a label is a graphic control.
  static const TPropertyTable table =
      TPropertyTable(TControl::ClassProperties())
          .Enum("Alignment", alignmentNames, &TCustomLabel::Alignment, &TCustomLabel::SetAlignment)
          .Enum("EllipsisPosition", ellipsisNames, &TCustomLabel::EllipsisPosition,
                &TCustomLabel::SetEllipsisPosition)
          .Enum("Layout", layoutNames, &TCustomLabel::Layout, &TCustomLabel::SetLayout)
          .Bool("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar)
          .Bool("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent)
          .Bool("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap);
  return table;
}

const TPropertyTable& TCustomLabel::PublishedProperties() const { return ClassProperties(); }
