// TWinControl: children, the window handle's life (create, destroy,
// recreate), showing, geometry from the window, focus and tab order,
// notification reflection, message entry and dispatch; utility windows.
#include <algorithm>
#include <map>

#include "host/core/typinfo.h"
#include "host/ui/controls.h"
#include "host/ui/controls_internal.h"
#include "host/ui/forms.h"

using namespace vxctl;

// [SECTION] Life

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
  FPadding = std::make_unique<TPadding>(this);
  // Any change to the padding realigns the children.
  FPadding->OnChange = [this](TObject*) { Realign(); };
  FBrush = std::make_unique<TBrush>();
  // The brush starts at Color. CMColorChanged and CMSysColorChange keep it in step, and
  // EraseBackground fills with it.
  FBrush->SetColor(FColor);
}

TWinControl* TWinControl::CreateParented(HWND ParentWindow) {
  // The control has no owner, so the caller must delete the returned object.
  auto* control = new TWinControl(nullptr);
  control->SetParentWindow(ParentWindow);
  return control;
}

TWinControl::~TWinControl() {
  // Focus and the application's mouse control are cleared before the window goes. The window is
  // destroyed before the children are deleted.
  Destroying();
  if (FParent) RemoveFocus(true);
  if (Application && Application->FMouseControl == this) Application->FMouseControl = nullptr;
  if (FHandle) DestroyWindowHandle();
  // The children go with their parent, whoever owns them.
  while (ControlCount() > 0) {
    // Children are taken from the end, so windowed ones go before graphic ones. Remove clears each
    // child's FParent first, so the child's destructor does not call back into this parent.
    TControl* child = Controls(ControlCount() - 1);
    Remove(child);
    delete child;
  }
  if (FParent) FParent->RemoveControl(this);
}

// [SECTION] Children

TControl* TWinControl::Controls(int Index) const {
  // Graphic children come first, then windowed ones. With 2 graphic and 3 windowed children, index
  // 3 gives FWinControls[1], and index 5 throws.
  const int n = int(FControls.size());
  if (Index >= 0 && Index < n) return FControls[size_t(Index)];
  if (Index >= n && Index < ControlCount()) return FWinControls[size_t(Index - n)];
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

bool TWinControl::ContainsControl(const TControl* AControl) const {
  // The walk includes the control itself, so a control counts as containing itself.
  for (const TControl* c = AControl; c; c = c->FParent)
    if (c == this) return true;
  return false;
}

void TWinControl::Insert(TControl* AControl) {
  // A windowed child is added to both the z-order list and the tab list, at the top of the first
  // and the end of the second. A graphic child goes only into FControls.
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    FWinControls.push_back(w);
    FTabList.push_back(w);
  } else {
    FControls.push_back(AControl);
  }
  AControl->FParent = this;
}

void TWinControl::Remove(TControl* AControl) {
  // Remove only unlinks the control. It sends no notification and causes no repaint, and it clears
  // FParent even when the control was not found.
  auto g = std::find(FControls.begin(), FControls.end(), AControl);
  if (g != FControls.end()) {
    FControls.erase(g);
  } else {
    auto w = std::find_if(FWinControls.begin(), FWinControls.end(),
                          [AControl](TWinControl* c) { return static_cast<TControl*>(c) == AControl; });
    if (w != FWinControls.end()) FWinControls.erase(w);
    auto t = std::find_if(FTabList.begin(), FTabList.end(),
                          [AControl](TWinControl* c) { return static_cast<TControl*>(c) == AControl; });
    if (t != FTabList.end()) FTabList.erase(t);
  }
  AControl->FParent = nullptr;
}

void TWinControl::InsertControl(TControl* AControl) {
  // The list-change notice goes out before the insert. The inherited color, font, hint and 3D
  // settings are pushed once the child is linked. A windowed child may then create and show its
  // window.
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
  Insert(AControl);
  AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
  AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
  AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    w->Perform(CM_PARENTCTL3DCHANGED, 0, 0);
    w->UpdateControlState();
  } else if (HandleAllocated()) {
    AControl->Invalidate();
  }
  AlignControl(AControl);
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
}

void TWinControl::RemoveControl(TControl* AControl) {
  // RemoveControl runs InsertControl's steps in reverse. Focus and the window are dropped while
  // the control is still a child, and the area it covered is invalidated before it leaves the
  // list.
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    w->RemoveFocus(true);
    w->DestroyHandle();
  } else if (HandleAllocated()) {
    AControl->InvalidateControl(AControl->FVisible, false);
  }
  // Releasing the capture keeps mouse input from going to a control that has left this parent.
  if (CaptureControl == AControl) SetCaptureControl(nullptr);
  Remove(AControl);
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
  Realign();
}

void TWinControl::Broadcast(TMessage& Message) {
  // Graphic children are handled before windowed ones. The first child to set a nonzero Result
  // stops the broadcast.
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->WindowProc) c->WindowProc(Message);
    else c->WndProc(Message);
    if (Message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT Msg) {
  TMessage m{Msg, 0, 0, 0};
  Broadcast(m);
}

// Pos is in this control's client coordinates, and each child tests it against its own box. For
// Pos (30, 40), a child at (10, 20) tests (20, 20). CM_HITTEST lets a child refuse a point inside
// its box.
TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls, bool AllLevels) const {
  auto hit = [&](TControl* c) {
    const TPoint p{Pos.X - c->FLeft, Pos.Y - c->FTop};
    return c->FVisible && (c->FEnabled || AllowDisabled) && TRect{0, 0, c->FWidth, c->FHeight}.Contains(p) &&
           c->Perform(CM_HITTEST, 0, PointToLParam(p)) != 0;
  };
  if (AllowWinControls) {
    // Windowed children are searched before graphic ones, from the topmost down. The last entry in
    // each list is the topmost.
    for (size_t i = FWinControls.size(); i-- > 0;) {
      TWinControl* w = FWinControls[i];
      if (!hit(w)) continue;
      if (AllLevels) {
        const TRect ins = w->NonClientInsets();
        // The point is moved into the child's client area by removing the child's position and its
        // non-client insets. If no deeper control matches, the windowed child itself is the
        // result.
        const TPoint inner{Pos.X - w->FLeft - ins.Left, Pos.Y - w->FTop - ins.Top};
        if (TControl* deeper = w->ControlAtPos(inner, AllowDisabled, true, true)) return deeper;
      }
      return w;
    }
  }
  for (size_t i = FControls.size(); i-- > 0;) {
    if (hit(FControls[i])) return FControls[i];
  }
  return nullptr;
}

// [SECTION] The window handle

HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  if (FHandle) return;
  // The parent's window is made first, because CreateParams uses it as the owner window.
  if (FParent) FParent->HandleNeeded();
  CreateHandle();
}

void TWinControl::CreateParams(TCreateParams& Params) {
  // Params is reset first, so an override that calls this version starts from the defaults.
  Params = TCreateParams();
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  if (FControlStyle.Contains(csAcceptsControls)) Params.ExStyle |= WS_EX_CONTROLPARENT;
  if (!FEnabled) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  // Without a parent, the foreign window from SetParentWindow is used. A null owner for a child
  // style is rejected in CreateWnd.
  Params.WndParent = FParent ? FParent->FHandle : FParentWindow;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW;
  if (FControlStyle.Contains(csDoubleClicks)) Params.WindowClass.style |= CS_DBLCLKS;
  Params.WindowClass.hCursor = IDC_ARROW;
  Params.WindowClass.hbrBackground = clNone;
  // The window class is named after the control's class name.
  Params.WinClassName = ClassName();
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  TCreateInfo info;
  info.ExStyle = Params.ExStyle;
  info.Style = Params.Style;
  info.ClassStyle = Params.WindowClass.style;
  info.ClassName = Params.WinClassName;
  info.Caption = Params.Caption;
  info.X = Params.X;
  info.Y = Params.Y;
  info.Width = Params.Width;
  info.Height = Params.Height;
  info.Parent = Params.WndParent;
  info.Background = Params.WindowClass.hbrBackground;
  info.Cursor = Params.WindowClass.hCursor;
  info.Target = this;
  info.Param = Params.Param;
  // The flag lets WindowMessage record the handle from messages that arrive before CreateWindowEx
  // returns. It is cleared on an exception too.
  FCreatingHandle = true;
  HWND h = nullptr;
  try {
    h = CreateWindowEx(info);
  } catch (...) {
    FCreatingHandle = false;
    throw;
  }
  FCreatingHandle = false;
  FHandle = h;
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  if (!params.WndParent && (params.Style & WS_CHILD))
    throw EInvalidOperation("Control '" + ControlName(this) + "' has no parent window");
  CreateWindowHandle(params);
  if (!FHandle) throw EOutOfResources("Error creating window for '" + ControlName(this) + "'");
  // The bounds the window actually got are read back before AutoSize adjusts them.
  UpdateBounds();
  if (FAutoSize) AdjustSize();
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  if (FParent) {
    // The new window goes just below the next sibling in FWinControls that has a window, so window
    // z-order matches the list.
    SetWindowPos(FHandle, FParent->PrecedingWindow(this), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // A new child window starts with its parent's keyboard cues.
    if (FParent->FHandle) {
      // Only the hide-focus and hide-accelerator cue bits are copied, and only when any is set.
      const LRESULT cues = SendMessage(FParent->FHandle, WM_QUERYUISTATE, 0, 0) & (UISF_HIDEFOCUS | UISF_HIDEACCEL);
      if (cues) SendMessage(FHandle, WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, int(cues)), 0);
    }
  }
  // Anchor rules are worked out again now that the sizes can come from the window.
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->UpdateAnchorRules();
}

void TWinControl::DestroyWindowHandle() {
  // csDestroyingHandle stays set while DestroyWindow sends its messages, so handlers can tell the
  // window is being torn down. WMNCDestroy clears the same fields.
  FControlState += csDestroyingHandle;
  const HWND h = FHandle;
  DestroyWindow(h);
  FControlState -= csDestroyingHandle;
  FHandle = nullptr;
  FShowing = false;
  FTrackingMouse = false;
}

void TWinControl::DestroyWnd() {
  // Pooled DCs are freed first, since one of them may belong to this window.
  FreeDeviceContexts();
  DestroyWindowHandle();
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // Children go first, through a copy of the list, so every descendant window is gone before this
  // one.
  for (TWinControl* w : std::vector<TWinControl*>(FWinControls)) w->DestroyHandle();
  DestroyWnd();
}

void TWinControl::RecreateWnd() {
  if (FHandle) Perform(CM_RECREATEWND, 0, 0);
}

void TWinControl::CMRecreateWnd(TMessage&) {
  // Focus is checked before the window goes. UpdateControlState builds a new window if the control
  // is showing, and focus returns only if a window exists again.
  const bool wasFocused = Focused();
  FRecreating = true;
  try {
    DestroyHandle();
    UpdateControlState();
  } catch (...) {
    FRecreating = false;
    throw;
  }
  FRecreating = false;
  if (wasFocused && FHandle) ::SetFocus(FHandle);
}

void TWinControl::SetParentWindow(HWND Value) {
  // The method works only for a control without a parent. An existing window is moved under the
  // new host. With no window, or a null host, the window is destroyed and rebuilt later by
  // UpdateControlState.
  if (FParent || FParentWindow == Value) return;
  if (FHandle && Value) {
    ::SetParent(FHandle, Value);
  } else {
    DestroyHandle();
  }
  FParentWindow = Value;
  UpdateControlState();
}

// For list [A, B, C] where only C has a window, the result for A is C's window. A control not in
// the list, or one with no later window, gets HWND_TOP.
HWND TWinControl::PrecedingWindow(TWinControl* Control) const {
  auto it = std::find(FWinControls.begin(), FWinControls.end(), Control);
  if (it == FWinControls.end()) return HWND_TOP;
  for (++it; it != FWinControls.end(); ++it)
    if ((*it)->FHandle) return (*it)->FHandle;
  return HWND_TOP;
}

// [SECTION] Showing

void TWinControl::UpdateShowing() {
  // A control that should not show keeps an existing window, which is hidden below. Children are
  // updated only after this control's window exists.
  const bool show = FVisible && !ComponentState().Contains(csDestroying) &&
                    !FControlState.Contains(csReadingState);
  if (show) {
    if (!FHandle) CreateHandle();
    for (TWinControl* w : std::vector<TWinControl*>(FWinControls)) w->UpdateShowing();
  }
  // Only a control with a window flips FShowing. The flag is rolled back if the notification
  // throws, so it keeps matching the window.
  if (FHandle && FShowing != show) {
    FShowing = show;
    try {
      Perform(CM_SHOWINGCHANGED, 0, 0);
    } catch (...) {
      FShowing = !show;
      throw;
    }
  }
}

// Creates or shows the window when the control and every parent are
// showing, or hides it; the root must be a form or hosted in a foreign window.
void TWinControl::UpdateControlState() {
  TWinControl* root = this;
  // If any ancestor is not showing, nothing happens here, and the ancestor's UpdateShowing will
  // reach this control later.
  while (root->FParent) {
    root = root->FParent;
    if (!root->FShowing) return;
  }
  if (dynamic_cast<TCustomForm*>(root) || root->FParentWindow) UpdateShowing();
}

void TWinControl::CMShowingChanged(TMessage&) {
  if (!FHandle) return;
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                   (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::CMVisibleChanged(TMessage&) {
  // Focus is moved away before the window is hidden.
  if (!FVisible && FParent) RemoveFocus(false);
  UpdateControlState();
}

// [SECTION] Geometry

TRect TWinControl::NonClientInsets() const {
  // For a window rect of (100, 100) to (300, 250), a client origin at (104, 123) on screen and a
  // 192 by 123 client area, the insets are left 4, top 23, right 4 and bottom 4.
  if (FHandle) {
    TRect wr, cr;
    GetWindowRect(FHandle, wr);
    ::GetClientRect(FHandle, cr);
    TPoint o{0, 0};
    ::ClientToScreen(FHandle, o);
    return {o.X - wr.Left, o.Y - wr.Top, wr.Right - (o.X + cr.Right), wr.Bottom - (o.Y + cr.Bottom)};
  }
  // Without a window, the insets are estimated from the create parameters. Caption and frame
  // styles are removed for natively framed top-level windows, and WS_CHILD is forced on.
  TCreateParams params;
  const_cast<TWinControl*>(this)->CreateParams(params);
  DWORD style = params.Style;
  DWORD exStyle = params.ExStyle;
  // The window system frames captioned and plain overlapped top-level windows.
  const bool nativeFramed =
      !(style & WS_CHILD) && (!(style & WS_POPUP) || (style & WS_CAPTION) == WS_CAPTION);
  if (nativeFramed) {
    style &= ~(WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME);
    exStyle &= ~WS_EX_DLGMODALFRAME;
  }
  TRect r{0, 0, 0, 0};
  AdjustWindowRectEx(r, style | WS_CHILD, false, exStyle);
  const int b = FBorderWidth;
  // AdjustWindowRectEx grows the empty rect outward, so its Left and Top are negative. An r of
  // {-2, -2, 2, 2} with BorderWidth 3 gives insets of 5 on each side.
  return {-r.Left + b, -r.Top + b, r.Right + b, r.Bottom + b};
}

TRect TWinControl::GetClientRect() const {
  if (FHandle) {
    TRect r;
    ::GetClientRect(FHandle, r);
    return r;
  }
  const TRect ins = NonClientInsets();
  // The size is clamped at zero, so an 8 by 8 control with insets of 5 gives a 0 by 0 client rect.
  return {0, 0, std::max(0, FWidth - ins.Left - ins.Right), std::max(0, FHeight - ins.Top - ins.Bottom)};
}

TPoint TWinControl::GetClientOrigin() const {
  if (FHandle) {
    TPoint p{0, 0};
    ::ClientToScreen(FHandle, p);
    return p;
  }
  // Without a window, the position is added to the parent's client origin, then the insets are
  // added.
  TPoint base{FLeft, FTop};
  if (FParent) {
    const TPoint o = FParent->ClientOrigin();
    base = {o.X + FLeft, o.Y + FTop};
  }
  const TRect ins = NonClientInsets();
  return {base.X + ins.Left, base.Y + ins.Top};
}

void TWinControl::UpdateBounds() {
  if (!FHandle) return;
  TRect r;
  GetWindowRect(FHandle, r);
  const HWND parent = GetParent(FHandle);
  // A child window's rect is mapped into its parent's client coordinates. A top-level window keeps
  // screen coordinates.
  if (parent && (GetWindowLong(FHandle, GWL_STYLE) & WS_CHILD)) MapWindowPoints(nullptr, parent, r);
  UpdateBoundsRect(r);
}

void TWinControl::UpdateBoundsRect(const TRect& R) { TControl::UpdateBoundsRect(R); }

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (!CheckNewSize(AWidth, AHeight)) return;
  // Unchanged bounds cause no work, and neither anchors nor alignment are touched.
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // A minimized window is not moved. The new bounds are only stored, and children realign if the
  // size changed.
  if (FHandle && !IsIconic(FHandle)) {
    // The window manager's WM_WINDOWPOSCHANGED and WM_SIZE bring the new
    // bounds back, realign the children and fire OnResize.
    SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    const bool sized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    if (sized) {
      Realign();
      if (!ComponentState().Contains(csLoading)) Resize();
    }
  }
  // Anchor rules and alignment are updated on both paths.
  UpdateAnchorRules();
  RequestAlign();
}

void TWinControl::SetZOrder(bool TopMost) {
  if (FParent) {
    auto& list = FParent->FWinControls;
    // The end of FWinControls is the top, as ControlAtPos and PrecedingWindow read it. Graphic
    // controls are not reordered here.
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) {
      list.erase(it);
      if (TopMost) list.push_back(this);
      else list.insert(list.begin(), this);
    }
  }
  if (FHandle) {
    // Only a window without a parent may be activated by the move.
    SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | (FParent ? SWP_NOACTIVATE : 0));
  }
  if (FParent) FParent->Realign();
}

// [SECTION] Focus and tab order

bool TWinControl::CanFocus() const {
  const TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  // The form itself is not checked. Every control from this one up to the form must be visible and
  // enabled.
  for (const TControl* c = this; c && c != form; c = c->FParent)
    if (!c->FVisible || !c->FEnabled) return false;
  return true;
}

bool TWinControl::Focused() const { return FHandle && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
  if (TCustomForm* form = GetParentForm(this)) {
    form->FocusControl(this);
  } else if (FParentWindow) {
    ::SetFocus(Handle());
  } else {
    ValidParentForm(this);
  }
}

void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  if (FHandle) {
    LONG_PTR style = GetWindowLong(FHandle, GWL_STYLE);
    // Only the window style bit changes, so the window is not rebuilt.
    style = Value ? (style | WS_TABSTOP) : (style & ~LONG_PTR(WS_TABSTOP));
    SetWindowLong(FHandle, GWL_STYLE, style);
  }
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

int TWinControl::TabOrder() const {
  // The result is -1 without a parent or when the control is not in the parent's tab list.
  if (!FParent) return -1;
  const auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

void TWinControl::UpdateTabOrder(int Value) {
  const int cur = TabOrder();
  if (cur < 0) return;
  auto& list = FParent->FTabList;
  const int count = int(list.size());
  // In a list of 4, a Value of 9 becomes 3 and -2 becomes 0.
  Value = std::clamp(Value, 0, count - 1);
  if (Value == cur) return;
  list.erase(list.begin() + cur);
  list.insert(list.begin() + Value, this);
}

void TWinControl::SetTabOrder(int Value) {
  // While loading, the wanted position is kept for FixupTabList, because siblings read later are
  // not in the list yet. Otherwise -1 marks that nothing is pending.
  if (ComponentState().Contains(csLoading)) {
    FTabOrder = Value;
    UpdateTabOrder(Value);
  } else {
    FTabOrder = -1;
    UpdateTabOrder(Value);
  }
}

void TWinControl::FixupTabList() {
  // Each wanted position gets the first control in FWinControls that asks for it. Duplicates and
  // out-of-range values are dropped. For A asking 2, B asking 0 and C asking 1, the slots are [B,
  // C, A] and they are placed in that order.
  const size_t n = FWinControls.size();
  std::vector<TWinControl*> slots(n, nullptr);
  for (TWinControl* w : FWinControls) {
    const int j = w->FTabOrder;
    if (j >= 0 && size_t(j) < n && !slots[size_t(j)]) slots[size_t(j)] = w;
  }
  for (size_t i = 0; i < n; ++i) {
    if (!slots[i]) continue;
    slots[i]->UpdateTabOrder(int(i));
    slots[i]->FTabOrder = -1;
  }
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
  // The list is depth-first, with each control followed by its own descendants, so it covers the
  // whole subtree.
  for (TWinControl* w : FTabList) {
    List.push_back(w);
    w->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const int count = int(list.size());
  auto it = std::find(list.begin(), list.end(), CurControl);
  // An unknown current control starts forward from the last entry, so index 0 is tried first, and
  // backward from 0, so the last entry is tried first. The loop wraps and tries start itself last.
  int start = it == list.end() ? (GoForward ? count - 1 : 0) : int(it - list.begin());
  int i = start;
  do {
    if (GoForward) {
      if (++i == count) i = 0;
    } else {
      if (i == 0) i = count;
      --i;
    }
    TWinControl* c = list[size_t(i)];
    if (c->CanFocus() && (!CheckTabStop || c->FTabStop) && (!CheckParent || c->FParent == this)) return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // With tab stops not checked, the search keeps to direct children.
  if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) next->SetFocus();
}

void TWinControl::RemoveFocus(bool Removing) {
  if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, Removing);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::CMEnter(TMessage&) { DoEnter(); }
void TWinControl::CMExit(TMessage&) { DoExit(); }
void TWinControl::CMFocusChanged(TMessage& Message) { Broadcast(Message); }

void TWinControl::WMSetFocus(TMessage& Message) { DefaultHandler(Message); }
void TWinControl::WMKillFocus(TMessage& Message) { DefaultHandler(Message); }

// [SECTION] Appearance properties

void TWinControl::SetBorderWidth(int Value) {
  // Negative widths become 0.
  if (Value < 0) Value = 0;
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  Perform(CM_BORDERCHANGED, 0, 0);
}

void TWinControl::CMBorderChanged(TMessage&) {
  // SWP_FRAMECHANGED makes the window work out its non-client area again through WM_NCCALCSIZE,
  // with the new border width.
  if (FHandle)
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  Realign();
  Invalidate();
}

void TWinControl::SetCtl3D(bool Value) {
  if (FCtl3D == Value) return;
  FCtl3D = Value;
  // An explicit value stops the control following its parent.
  FParentCtl3D = false;
  Perform(CM_CTL3DCHANGED, 0, 0);
}

void TWinControl::SetParentCtl3D(bool Value) {
  if (FParentCtl3D == Value) return;
  FParentCtl3D = Value;
  // While the control's state is being read, the parent's value is not applied.
  if (FParent && !FControlState.Contains(csReadingState)) Perform(CM_PARENTCTL3DCHANGED, 0, 0);
}

void TWinControl::CMCtl3DChanged(TMessage&) {
  Invalidate();
  NotifyControls(CM_PARENTCTL3DCHANGED);
}

void TWinControl::CMParentCtl3DChanged(TMessage& Message) {
  if (!FParentCtl3D) return;
  // A nonzero WParam carries the value in LParam; otherwise the parent's value is used. SetCtl3D
  // clears FParentCtl3D, so it is set back afterwards.
  if (Message.WParam) SetCtl3D(Message.LParam != 0);
  else if (FParent) SetCtl3D(FParent->FCtl3D);
  FParentCtl3D = true;
}

void TWinControl::SetDoubleBuffered(bool Value) {
  if (FDoubleBuffered == Value) return;
  FDoubleBuffered = Value;
  Perform(CM_DOUBLEBUFFEREDCHANGED, 0, 0);
}

void TWinControl::CMDoubleBufferedChanged(TMessage&) { Invalidate(); }

// Showing the parent's background needs the erase step: an opaque control
// stops being opaque meanwhile.
void TWinControl::SetParentBackground(bool Value) {
  if (ParentBackground() == Value) return;
  if (Value) {
    // The opaque style is remembered, so turning this off brings it back.
    FOpaqueWithoutParentBackground = FControlStyle.Contains(csOpaque);
    FControlStyle += csParentBackground;
    FControlStyle -= csOpaque;
  } else {
    FControlStyle -= csParentBackground;
    if (FOpaqueWithoutParentBackground) FControlStyle += csOpaque;
  }
  Invalidate();
}

// [SECTION] Property notifications

void TWinControl::CMEnabledChanged(TMessage&) {
  if (!FEnabled && FParent) RemoveFocus(false);
  if (FHandle) EnableWindow(FHandle, FEnabled);
  Invalidate();
}

void TWinControl::CMColorChanged(TMessage& Message) {
  TControl::CMColorChanged(Message);
  // The border ring is painted in Color, so the non-client area is redrawn too.
  if (FHandle && FBorderWidth > 0) RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
  FBrush->SetColor(FColor);
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMFontChanged(TMessage& Message) {
  TControl::CMFontChanged(Message);
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMCursorChanged(TMessage&) {
  // Nothing is refreshed while the mouse is captured. The cursor is refreshed only when this
  // control is under the pointer.
  if (!FHandle || GetCapture()) return;
  TPoint p;
  if (!GetCursorPos(p)) return;
  if (FindDragTarget(p, false) == this) Perform(WM_SETCURSOR, WPARAM(HwndToParam(FHandle)), HTCLIENT);
}

void TWinControl::CMShowHintChanged(TMessage&) { NotifyControls(CM_PARENTSHOWHINTCHANGED); }

void TWinControl::CMSysColorChange(TMessage& Message) {
  FBrush->SetColor(FColor);
  Invalidate();
  Broadcast(Message);
}

void TWinControl::WMSysColorChange(TMessage& Message) {
  Perform(CM_SYSCOLORCHANGE, 0, 0);
  DefaultHandler(Message);
}

void TWinControl::CMControlListChange(TMessage& Message) {
  // List changes are passed to the parent, so every ancestor hears of them.
  if (FParent) {
    if (FParent->WindowProc) FParent->WindowProc(Message);
    else FParent->WndProc(Message);
  }
}

void TWinControl::CMControlChange(TMessage&) {}

// [SECTION] Window messages about the window itself

void TWinControl::WMSize(TMessage& Message) {
  // Bounds are read before default processing. Realign and Resize come after, with Resize left out
  // while loading.
  UpdateBounds();
  DefaultHandler(Message);
  Realign();
  if (!ComponentState().Contains(csLoading)) Resize();
}

void TWinControl::WMMove(TMessage& Message) {
  UpdateBounds();
  DefaultHandler(Message);
}

void TWinControl::WMWindowPosChanged(TMessage& Message) {
  UpdateBounds();
  DefaultHandler(Message);
}

void TWinControl::WMNCDestroy(TMessage& Message) {
  DefaultHandler(Message);
  // WM_NCDESTROY is the last message a window gets, so the handle and its state are cleared here.
  FHandle = nullptr;
  FShowing = false;
  FTrackingMouse = false;
}

void TWinControl::WMNCCalcSize(TMessage& Message) {
  DefaultHandler(Message);
  if (FBorderWidth <= 0) return;
  // With WParam nonzero, LParam points to a struct whose first rect is the proposed client area;
  // otherwise LParam is the rect. Shrinking a rect 4 wide by 3 on each side would put Right left
  // of Left, so Right is set to Left.
  TRect* r = Message.WParam ? &reinterpret_cast<TNCCalcSizeParams*>(Message.LParam)->rgrc[0]
                            : reinterpret_cast<TRect*>(Message.LParam);
  if (!r) return;
  *r = InflateRect(*r, -FBorderWidth, -FBorderWidth);
  if (r->Right < r->Left) r->Right = r->Left;
  if (r->Bottom < r->Top) r->Bottom = r->Top;
}

// [SECTION] Notification reflection

bool TWinControl::DoControlMsg(HWND ControlHandle, TMessage& Message) {
  // The notification goes back to the child window that sent it, as a CN_ message, and the child's
  // result is copied into this message.
  TWinControl* control = FindControl(ControlHandle);
  if (!control) return false;
  Message.Result = control->Perform(Message.Msg + CN_BASE, Message.WParam, Message.LParam);
  return true;
}

void TWinControl::WMCommand(TMessage& Message) {
  // For WM_COMMAND, LParam carries the sending child's window.
  if (!DoControlMsg(HwndFromParam(intptr_t(Message.LParam)), Message)) DefaultHandler(Message);
}

void TWinControl::WMNotify(TMessage& Message) {
  const auto* hdr = reinterpret_cast<const TNMHdr*>(Message.LParam);
  if (!hdr || !DoControlMsg(hdr->hwndFrom, Message)) DefaultHandler(Message);
}

void TWinControl::WMDrawItem(TMessage& Message) {
  const auto* item = reinterpret_cast<const TDrawItemStruct*>(Message.LParam);
  if (!item || !DoControlMsg(item->hwndItem, Message)) DefaultHandler(Message);
}

void TWinControl::WMMeasureItem(TMessage& Message) {
  const auto* item = reinterpret_cast<const TMeasureItemStruct*>(Message.LParam);
  if (item) {
    for (TWinControl* w : FWinControls) {
      // WM_MEASUREITEM carries no window handle, so the child is matched by its control id.
      if (w->FHandle && GetWindowLong(w->FHandle, GWL_ID) == LONG_PTR(item->CtlID) &&
          DoControlMsg(w->FHandle, Message))
        return;
    }
  }
  DefaultHandler(Message);
}

void TWinControl::WMDeleteItem(TMessage& Message) {
  const auto* item = reinterpret_cast<const TDeleteItemStruct*>(Message.LParam);
  if (!item || !DoControlMsg(item->hwndItem, Message)) DefaultHandler(Message);
}

void TWinControl::WMCompareItem(TMessage& Message) {
  const auto* item = reinterpret_cast<const TCompareItemStruct*>(Message.LParam);
  if (!item || !DoControlMsg(item->hwndItem, Message)) DefaultHandler(Message);
}

void TWinControl::WMHScroll(TMessage& Message) {
  // LParam is zero for the window's own scroll bars, which get default processing.
  if (!Message.LParam || !DoControlMsg(HwndFromParam(intptr_t(Message.LParam)), Message)) DefaultHandler(Message);
}

void TWinControl::WMVScroll(TMessage& Message) {
  if (!Message.LParam || !DoControlMsg(HwndFromParam(intptr_t(Message.LParam)), Message)) DefaultHandler(Message);
}

void TWinControl::WMCtlColor(TMessage& Message) {
  if (!DoControlMsg(HwndFromParam(intptr_t(Message.LParam)), Message)) DefaultHandler(Message);
}

// [SECTION] Message entry and dispatch

void TWinControl::WindowMessage(HWND hwnd, TMessage& Message) {
  // Messages sent during CreateWindowEx arrive before FHandle is stored.
  if (!FHandle && FCreatingHandle) FHandle = hwnd;
  MainWndProc(Message);
}

void TWinControl::MainWndProc(TMessage& Message) {
  // DCs acquired in nested messages are kept until the outermost call returns.
  ++DispatchDepth;
  try {
    if (WindowProc) WindowProc(Message);
    else WndProc(Message);
  } catch (...) {
    // Exceptions do not go back into the window manager. They are handed to the application.
    if (Application) Application->HandleException(this);
  }
  // No member may be touched here: the message may have deleted the control.
  if (--DispatchDepth == 0) FreeDeviceContexts();
}

void TWinControl::WndProc(TMessage& Message) {
  const UINT msg = Message.Msg;
  switch (msg) {
    case WM_SETFOCUS: {
      TCustomForm* form = GetParentForm(this);
      // If the form refuses the focus change, the message gets no further processing.
      if (form && !form->ComponentState().Contains(csDestroying) && !form->SetFocusedControl(this)) return;
      break;
    }
    case WM_KILLFOCUS:
      if (FControlState.Contains(csFocusing)) return;
      break;
    case WM_NCHITTEST:
      TControl::WndProc(Message);
      // A point that falls through to this window is claimed as client when an enabled child
      // control lies under it, so mouse messages reach this window for that child.
      if (Message.Result == HTTRANSPARENT &&
          ControlAtPos(ScreenToClient(PointFromLParam(Message.LParam)), false))
        Message.Result = HTCLIENT;
      return;
    case WM_CANCELMODE:
      // The cancel is passed to the graphic child holding the capture through this window.
      if (FHandle && GetCapture() == FHandle && CaptureControl && CaptureControl->FParent == this)
        CaptureControl->Perform(WM_CANCELMODE, 0, 0);
      break;
    case CN_KEYDOWN:
    case CN_KEYUP:
    case CN_SYSKEYDOWN:
    case CN_BASE + WM_SYSKEYUP: {
      // The form's menus see the key before the control: item shortcuts,
      // Alt and F10 for the menu bar (host/ui/menus_form.cpp).
      TCustomForm* form = GetParentForm(this);
      // The form itself is left out, so its own keys are not routed to its menus twice.
      if (form && static_cast<TWinControl*>(form) != this && FormMenuMessage(form, Message)) return;
      break;
    }
    default:
      if (msg >= WM_MOUSEFIRST && msg <= WM_MBUTTONDBLCLK) {
        // Leave tracking is requested once. FTrackingMouse is cleared when the window is
        // destroyed.
        if (msg == WM_MOUSEMOVE && FHandle && !FTrackingMouse) {
          TTrackMouseEvent track;
          track.dwFlags = TME_LEAVE;
          track.hwndTrack = FHandle;
          FTrackingMouse = TrackMouseEvent(track);
        }
        // When a graphic child takes the message, default processing runs only if the child left
        // Result at 0.
        if (IsControlMouseMsg(Message)) {
          if (Message.Result == 0 && FHandle) DefMouseMessage(FHandle, Message);
          return;
        }
      }
      break;
  }
  TControl::WndProc(Message);
}

void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); return;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); return;
    case WM_PRINTCLIENT: WMPrintClient(Message); return;
    case WM_NCCALCSIZE: WMNCCalcSize(Message); return;
    case WM_NCPAINT: WMNCPaint(Message); return;
    case WM_SIZE: WMSize(Message); return;
    case WM_MOVE: WMMove(Message); return;
    case WM_SETFOCUS: WMSetFocus(Message); return;
    case WM_KILLFOCUS: WMKillFocus(Message); return;
    case WM_KEYDOWN: WMKeyDown(Message); return;
    case WM_SYSKEYDOWN: WMSysKeyDown(Message); return;
    case WM_KEYUP: WMKeyUp(Message); return;
    case WM_SYSKEYUP: WMSysKeyUp(Message); return;
    case WM_CHAR: WMChar(Message); return;
    case WM_SETCURSOR: WMSetCursor(Message); return;
    case WM_MOUSELEAVE: WMMouseLeave(Message); return;
    case WM_COMMAND: WMCommand(Message); return;
    case WM_NOTIFY: WMNotify(Message); return;
    case WM_DRAWITEM: WMDrawItem(Message); return;
    case WM_MEASUREITEM: WMMeasureItem(Message); return;
    case WM_DELETEITEM: WMDeleteItem(Message); return;
    case WM_COMPAREITEM: WMCompareItem(Message); return;
    case WM_HSCROLL: WMHScroll(Message); return;
    case WM_VSCROLL: WMVScroll(Message); return;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: WMCtlColor(Message); return;
    case WM_NCDESTROY: WMNCDestroy(Message); return;
    case WM_UPDATEUISTATE: WMUpdateUIState(Message); return;
    case WM_SYSCOLORCHANGE: WMSysColorChange(Message); return;
    case CN_KEYDOWN: CNKeyDown(Message); return;
    case CN_KEYUP: CNKeyUp(Message); return;
    case CN_CHAR: CNChar(Message); return;
    case CN_SYSKEYDOWN: CNSysKeyDown(Message); return;
    case CN_SYSCHAR: CNSysChar(Message); return;
    case CM_ENTER: CMEnter(Message); return;
    case CM_EXIT: CMExit(Message); return;
    case CM_FOCUSCHANGED: CMFocusChanged(Message); return;
    case CM_DIALOGKEY: CMDialogKey(Message); return;
    case CM_DIALOGCHAR: CMDialogChar(Message); return;
    case CM_CHILDKEY: CMChildKey(Message); return;
    case CM_WANTSPECIALKEY: CMWantSpecialKey(Message); return;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); return;
    case CM_CTL3DCHANGED: CMCtl3DChanged(Message); return;
    case CM_PARENTCTL3DCHANGED: CMParentCtl3DChanged(Message); return;
    case CM_CONTROLLISTCHANGE: CMControlListChange(Message); return;
    case CM_CONTROLCHANGE: CMControlChange(Message); return;
    case CM_RECREATEWND: CMRecreateWnd(Message); return;
    case CM_INVALIDATE: CMInvalidate(Message); return;
    case CM_BORDERCHANGED: CMBorderChanged(Message); return;
    case CM_DOUBLEBUFFEREDCHANGED: CMDoubleBufferedChanged(Message); return;
    default: TControl::Dispatch(Message); return;
  }
}

void TWinControl::DefaultHandler(TMessage& Message) {
  // Without a window, TControl's default handling is used.
  if (!FHandle) {
    TControl::DefaultHandler(Message);
    return;
  }
  if (Message.Msg == WM_RBUTTONUP) {
    // A right-button release goes through DefMouseMessage, so WM_CONTEXTMENU follows it.
    DefMouseMessage(FHandle, Message);
    return;
  }
  DefWindowProc(FHandle, Message);
}

void vxctl::DefMouseMessage(HWND Wnd, TMessage& Message) {
  DefWindowProc(Wnd, Message);
  // The window manager leaves the context-menu request to the window
  // procedure: it follows the release of the right button.
  if (Message.Msg == WM_RBUTTONUP && IsWindow(Wnd)) {
    // WM_CONTEXTMENU carries screen coordinates, so the client point is converted. IsWindow guards
    // against the window having been destroyed during default processing.
    TPoint p = PointFromLParam(Message.LParam);
    ::ClientToScreen(Wnd, p);
    SendMessage(Wnd, WM_CONTEXTMENU, WPARAM(HwndToParam(Wnd)), PointToLParam(p));
  }
}

// [SECTION] Loading

void TWinControl::Loaded() {
  TControl::Loaded();
  // A control with a pending tab position makes its parent place the siblings. Its own children
  // are placed after that.
  if (FParent && FTabOrder >= 0) FParent->FixupTabList();
  FixupTabList();
  Realign();
}

void TWinControl::Notification(TComponent* AComponent, TOperation Operation) {
  TControl::Notification(AComponent, Operation);
}

// [SECTION] Published properties

const TPropertyTable& TWinControl::ClassProperties() {
  // The table is built once, starting from TControl's properties.
  static const TPropertyTable table =
      TPropertyTable(TControl::ClassProperties())
          .Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop)
          .Int("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder, "TTabOrder")
          .Int("BorderWidth", &TWinControl::BorderWidth, &TWinControl::SetBorderWidth, "TBorderWidth")
          .Bool("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D)
          .Bool("ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D)
          .Bool("DoubleBuffered", &TWinControl::DoubleBuffered, &TWinControl::SetDoubleBuffered)
          .Bool("ParentBackground", &TWinControl::ParentBackground, &TWinControl::SetParentBackground);
  return table;
}

const TPropertyTable& TWinControl::PublishedProperties() const { return ClassProperties(); }

// [SECTION] Utility windows

namespace {

// The window's messages go to the default processing until the window
// exists; then to the method.
class TUtilityTarget : public IWindowTarget {
public:
  void SetMethod(TWndMethod method) { FMethod = std::move(method); }
  // Messages sent during CreateWindowEx go to default processing, because the method is set only
  // after creation. Exceptions are handed to the application.
  void WindowMessage(HWND hwnd, TMessage& Message) override {
    try {
      if (FMethod) FMethod(Message);
      else DefWindowProc(hwnd, Message);
    } catch (...) {
      if (Application) Application->HandleException(nullptr);
    }
  }

private:
  TWndMethod FMethod;
};

// Each target lives in this map, keyed by its window, for as long as the window exists.
std::map<HWND, std::unique_ptr<TUtilityTarget>>& UtilityWindows() {
  static std::map<HWND, std::unique_ptr<TUtilityTarget>> windows;
  return windows;
}

}  // namespace

HWND AllocateHWnd(TWndMethod Method) {
  auto target = std::make_unique<TUtilityTarget>();
  TCreateInfo info;
  info.ClassName = "TPUtilWindow";
  // HWND_MESSAGE makes a message-only window, which is never shown.
  info.Parent = HWND_MESSAGE;
  info.Target = target.get();
  HWND h = CreateWindowEx(info);
  // If creation fails, the unique_ptr frees the target.
  if (!h) throw EOutOfResources("Error creating window");
  target->SetMethod(std::move(Method));
  UtilityWindows()[h] = std::move(target);
  return h;
}

void DeallocateHWnd(HWND Wnd) {
  auto& windows = UtilityWindows();
  auto it = windows.find(Wnd);
  // The window is destroyed before its target is erased, since DestroyWindow still sends messages
  // to the target. The target is erased even if the window is already gone.
  if (IsWindow(Wnd)) DestroyWindow(Wnd);
  if (it != windows.end()) windows.erase(it);
}
