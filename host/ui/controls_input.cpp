// Mouse and keyboard: button, move and wheel messages of every control, the
// routing of a window's mouse messages to its graphic children, hover,
// cursors, context menus; keys with the form's preview, dialog keys,
// accelerators and keyboard cues.
#include "host/ui/controls.h"
#include "host/ui/controls_internal.h"
#include "host/ui/forms.h"
#include "host/ui/menus.h"

using namespace vxctl;

// [SECTION] TControl: mouse buttons and moves

void TControl::DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  const TPoint p = PointFromLParam(Message.LParam);
  MouseDown(Button, KeysToShiftState(Message.WParam) + Shift, p.X, p.Y);
}

void TControl::DoMouseUp(TMessage& Message, TMouseButton Button) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  const TPoint p = PointFromLParam(Message.LParam);
  MouseUp(Button, KeysToShiftState(Message.WParam), p.X, p.Y);
}

void TControl::WMLButtonDown(TMessage& Message) {
  SendCancelMode(this);
  DefaultHandler(Message);
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  if (FControlStyle.Contains(csClickEvents)) FControlState += csClicked;
  DoMouseDown(Message, mbLeft, {});
}

// The click comes before OnMouseUp, and only when the button goes up inside
// the control that saw it go down.
void TControl::WMLButtonUp(TMessage& Message) {
  DefaultHandler(Message);
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
  if (FControlState.Contains(csClicked)) {
    FControlState -= csClicked;
    if (GetClientRect().Contains(PointFromLParam(Message.LParam))) Click();
  }
  DoMouseUp(Message, mbLeft);
}

void TControl::WMLButtonDblClk(TMessage& Message) {
  SendCancelMode(this);
  DefaultHandler(Message);
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  if (FControlStyle.Contains(csClickEvents)) DblClick();
  DoMouseDown(Message, mbLeft, {ssDouble});
}

void TControl::WMRButtonDown(TMessage& Message) {
  DefaultHandler(Message);
  DoMouseDown(Message, mbRight, {});
}

void TControl::WMRButtonUp(TMessage& Message) {
  DefaultHandler(Message);
  DoMouseUp(Message, mbRight);
}

void TControl::WMRButtonDblClk(TMessage& Message) {
  DefaultHandler(Message);
  DoMouseDown(Message, mbRight, {ssDouble});
}

void TControl::WMMButtonDown(TMessage& Message) {
  DefaultHandler(Message);
  DoMouseDown(Message, mbMiddle, {});
}

void TControl::WMMButtonUp(TMessage& Message) {
  DefaultHandler(Message);
  DoMouseUp(Message, mbMiddle);
}

void TControl::WMMButtonDblClk(TMessage& Message) {
  DefaultHandler(Message);
  DoMouseDown(Message, mbMiddle, {ssDouble});
}

void TControl::WMMouseMove(TMessage& Message) {
  DefaultHandler(Message);
  if (FControlStyle.Contains(csNoStdEvents)) return;
  const TPoint p = PointFromLParam(Message.LParam);
  MouseMove(KeysToShiftState(Message.WParam), p.X, p.Y);
}

void TControl::WMCancelMode(TMessage& Message) {
  DefaultHandler(Message);
  if (MouseCapture()) {
    SetMouseCapture(false);
    if (FControlState.Contains(csLButtonDown)) Perform(WM_LBUTTONUP, 0, PointToLParam({-1, -1}));
  } else {
    FControlState -= csLButtonDown;
  }
}

// [SECTION] TControl: wheel and context menu

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool result = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, result);
  if (result) return true;
  FWheelAccumulator += WheelDelta;
  while (FWheelAccumulator >= WHEEL_DELTA || FWheelAccumulator <= -WHEEL_DELTA) {
    if (FWheelAccumulator < 0) {
      FWheelAccumulator += WHEEL_DELTA;
      result = DoMouseWheelDown(Shift, MousePos);
    } else {
      FWheelAccumulator -= WHEEL_DELTA;
      result = DoMouseWheelUp(Shift, MousePos);
    }
  }
  return result;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool result = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, result);
  return result;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool result = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, result);
  return result;
}

void TControl::MouseWheelHandler(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  if (form && static_cast<TControl*>(form) != this) static_cast<TControl*>(form)->MouseWheelHandler(Message);
  else Message.Result = Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
}

// The window manager sends the wheel to the focus window; the form hands it
// to its focused control, which handles it or passes it to its parent.
void TControl::WMMouseWheel(TMessage& Message) { MouseWheelHandler(Message); }

void TControl::CMMouseWheel(TMessage& Message) {
  const TShiftState shift = KeysToShiftState(Message.WParamLo());
  const int delta = int(int16_t(Message.WParamHi()));
  if (DoMouseWheel(shift, delta, PointFromLParam(Message.LParam))) {
    Message.Result = 1;
  } else if (FParent) {
    Message.Result = FParent->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
  }
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

void TControl::WMContextMenu(TMessage& Message) {
  if (Message.Result != 0) return;
  const TPoint pt = PointFromLParam(Message.LParam);
  const TPoint local = (pt.X == -1 && pt.Y == -1) ? pt : ScreenToClient(pt);
  bool handled = false;
  DoContextPopup(local, handled);
  Message.Result = handled ? 1 : 0;
  if (handled) return;
  if (FPopupMenu && FPopupMenu->AutoPopup()) {
    // From the keyboard (no position) the menu opens under the control.
    TPoint at = pt;
    if (pt.X == -1 && pt.Y == -1) at = ClientToScreen({0, ClientHeight()});
    SendCancelMode(nullptr);
    FPopupMenu->SetPopupComponent(this);
    FPopupMenu->Popup(at.X, at.Y);
    Message.Result = 1;
    return;
  }
  DefaultHandler(Message);
}

void TWinControl::WMContextMenu(TMessage& Message) {
  if (Message.Result != 0) return;
  const TPoint pt = PointFromLParam(Message.LParam);
  if (!(pt.X == -1 && pt.Y == -1)) {
    if (TControl* c = ControlAtPos(ScreenToClient(pt), false)) {
      Message.Result = c->Perform(WM_CONTEXTMENU, 0, Message.LParam);
      if (Message.Result != 0) return;
    }
  }
  TControl::WMContextMenu(Message);
}

// [SECTION] TWinControl: routing to graphic children, hover, cursor

// A graphic child gets the mouse messages of its parent's window while it
// holds the capture, or while it is the enabled visible child under the
// pointer (unless the window captured the mouse for itself).
bool TWinControl::IsControlMouseMsg(TMessage& Message) {
  TControl* control = nullptr;
  const TPoint pos = PointFromLParam(Message.LParam);
  if (FHandle && GetCapture() == FHandle) {
    if (CaptureControl && CaptureControl->FParent == this) control = CaptureControl;
  } else {
    control = ControlAtPos(pos, false);
  }
  if (!control) return false;
  const TPoint p{pos.X - control->FLeft, pos.Y - control->FTop};
  Message.Result = control->Perform(Message.Msg, Message.WParam, PointToLParam(p));
  return true;
}

void TWinControl::WMMouseLeave(TMessage& Message) {
  FTrackingMouse = false;
  if (Application) {
    TControl* current = Application->MouseControl();
    if (current && (current == this || (current->FParent == this && !dynamic_cast<TWinControl*>(current)))) {
      TPoint p;
      TControl* under = GetCursorPos(p) ? FindDragTarget(p, false) : nullptr;
      Application->UpdateMouseControl(under);
    }
  }
  DefaultHandler(Message);
}

void TWinControl::WMSetCursor(TMessage& Message) {
  const HWND cursorWnd = HwndFromParam(intptr_t(Message.WParam));
  const int hit = int(int16_t(Message.LParamLo()));
  if (FHandle && cursorWnd == FHandle && hit == HTCLIENT) {
    TCursor cursor = Screen ? Screen->Cursor() : crDefault;
    if (cursor == crDefault) {
      TPoint p;
      if (GetCursorPos(p)) {
        if (TControl* c = ControlAtPos(ScreenToClient(p), false)) cursor = c->FCursor;
      }
      if (cursor == crDefault) cursor = FCursor;
    }
    if (cursor != crDefault) {
      ::SetCursor(Screen ? Screen->Cursors(cursor) : IDC_ARROW);
      Message.Result = 1;
      return;
    }
  }
  DefaultHandler(Message);
}

// [SECTION] TWinControl: keys

void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char32_t& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

// The form sees the key first when KeyPreview is set; a handler that sets
// the key to 0 swallows it.
bool TWinControl::DoKeyDown(TMessage& Message) {
  TCustomForm* form = GetParentForm(this, false);
  if (form && static_cast<TWinControl*>(form) != this && form->KeyPreview() &&
      static_cast<TWinControl*>(form)->DoKeyDown(Message))
    return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    uint16_t key = uint16_t(Message.WParam);
    KeyDown(key, KeyDataToShiftState(Message.LParam));
    Message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyUp(TMessage& Message) {
  TCustomForm* form = GetParentForm(this, false);
  if (form && static_cast<TWinControl*>(form) != this && form->KeyPreview() &&
      static_cast<TWinControl*>(form)->DoKeyUp(Message))
    return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    uint16_t key = uint16_t(Message.WParam);
    KeyUp(key, KeyDataToShiftState(Message.LParam));
    Message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyPress(TMessage& Message) {
  TCustomForm* form = GetParentForm(this, false);
  if (form && static_cast<TWinControl*>(form) != this && form->KeyPreview() &&
      static_cast<TWinControl*>(form)->DoKeyPress(Message))
    return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    char32_t key = char32_t(Message.WParam);
    KeyPress(key);
    Message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

void TWinControl::WMKeyDown(TMessage& Message) {
  if (!DoKeyDown(Message)) DefaultHandler(Message);
  UpdateUIState(uint16_t(Message.WParam));
}

void TWinControl::WMSysKeyDown(TMessage& Message) {
  if (!DoKeyDown(Message)) DefaultHandler(Message);
  UpdateUIState(uint16_t(Message.WParam));
}

void TWinControl::WMKeyUp(TMessage& Message) {
  if (!DoKeyUp(Message)) DefaultHandler(Message);
}

void TWinControl::WMSysKeyUp(TMessage& Message) {
  if (!DoKeyUp(Message)) DefaultHandler(Message);
}

void TWinControl::WMChar(TMessage& Message) {
  if (!DoKeyPress(Message)) DefaultHandler(Message);
}

// A key message reaches the focused control as CN_KEYDOWN before it is
// dispatched. Result 1 keeps it from being dispatched: a container took it
// (CM_CHILDKEY), or it is a navigation key (Tab, arrows, Enter, Escape) the
// control does not want (WM_GETDLGCODE, CM_WANTSPECIALKEY) and the form
// used it (CM_DIALOGKEY).
void TWinControl::CNKeyDown(TMessage& Message) {
  Message.Result = 1;
  const uint16_t code = uint16_t(Message.WParam);
  UpdateUIState(code);
  if (Perform(CM_CHILDKEY, code, reinterpret_cast<LPARAM>(this)) != 0) return;
  LRESULT mask = 0;
  switch (code) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: break;
  }
  if (mask != 0 && Perform(CM_WANTSPECIALKEY, code, 0) == 0 && (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0) {
    if (TCustomForm* form = GetParentForm(this)) {
      if (form->Perform(CM_DIALOGKEY, code, Message.LParam) != 0) return;
    }
  }
  Message.Result = 0;
}

void TWinControl::CNKeyUp(TMessage& Message) { Message.Result = 0; }

void TWinControl::CNSysKeyDown(TMessage& Message) { Message.Result = 0; }

// A character the control does not take (no DLGC_WANTCHARS) may be the
// accelerator of another control on the form.
void TWinControl::CNChar(TMessage& Message) {
  Message.Result = 1;
  if ((Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0) {
    if (TCustomForm* form = GetParentForm(this)) {
      if (form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0) return;
    }
  }
  Message.Result = 0;
}

// Alt + letter: the accelerator of a control on the form.
void TWinControl::CNSysChar(TMessage& Message) {
  Message.Result = 1;
  if (TCustomForm* form = GetParentForm(this)) {
    if (form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0) return;
  }
  Message.Result = 0;
}

void TWinControl::CMDialogKey(TMessage& Message) { Broadcast(Message); }
void TWinControl::CMDialogChar(TMessage& Message) { Broadcast(Message); }

void TWinControl::CMChildKey(TMessage& Message) {
  if (FParent) Message.Result = FParent->Perform(CM_CHILDKEY, Message.WParam, Message.LParam);
}

void TWinControl::CMWantSpecialKey(TMessage& Message) { Message.Result = 0; }

// [SECTION] Keyboard cues

void TWinControl::UpdateUIState(uint16_t CharCode) {
  int flag = 0;
  switch (CharCode) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_TAB: flag = UISF_HIDEFOCUS; break;
    case VK_MENU: flag = UISF_HIDEACCEL; break;
    default: return;
  }
  TCustomForm* form = GetParentForm(this);
  if (!form || !form->HandleAllocated()) return;
  if (SendMessage(form->FHandle, WM_QUERYUISTATE, 0, 0) & flag)
    form->Perform(WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, flag), 0);
}

void TWinControl::WMUpdateUIState(TMessage& Message) {
  const LRESULT before = FHandle ? SendMessage(FHandle, WM_QUERYUISTATE, 0, 0) : 0;
  DefaultHandler(Message);
  const LRESULT after = FHandle ? SendMessage(FHandle, WM_QUERYUISTATE, 0, 0) : 0;
  if (before != after) Invalidate();
}
