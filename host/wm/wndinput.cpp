// Input: backend events turned into mouse and keyboard messages (hit
// testing, cursors, double clicks, capture, leave and hover tracking), the
// key state, focus and activation.
#include <algorithm>
#include <cstdlib>

#include "host/wm/clock.h"
#include "host/wm/wndstate.h"

namespace {

constexpr UINT WM_XBUTTONDOWN_ = 0x020B;  // X buttons only change the key state

// Maps a pointer button to the virtual key whose byte in the key state table records it. A value
// outside the five enumerators falls back to VK_LBUTTON.
int ButtonVk(TPointerButton b) {
  switch (b) {
    case TPointerButton::Left: return VK_LBUTTON;
    case TPointerButton::Right: return VK_RBUTTON;
    case TPointerButton::Middle: return VK_MBUTTON;
    case TPointerButton::X1: return VK_XBUTTON1;
    case TPointerButton::X2: return VK_XBUTTON2;
  }
  return VK_LBUTTON;
}

// Client button-down message of a button (0 for the X buttons); up is +1, double click +2.
UINT ClientDown(TPointerButton b) {
  switch (b) {
    case TPointerButton::Left: return WM_LBUTTONDOWN;
    case TPointerButton::Right: return WM_RBUTTONDOWN;
    case TPointerButton::Middle: return WM_MBUTTONDOWN;
    // The 0 returned for X buttons is how TranslateMouse tells them apart: they reach the key
    // state and WM_SETCURSOR, then stop before any message is queued.
    default: return 0;
  }
}

// The non-client counterpart of ClientDown, using the same +1 for a release and +2 for a double
// click. X buttons never get this far, so its 0 is never used in a message.
UINT NonClientDown(TPointerButton b) {
  switch (b) {
    case TPointerButton::Left: return WM_NCLBUTTONDOWN;
    case TPointerButton::Right: return WM_NCRBUTTONDOWN;
    case TPointerButton::Middle: return WM_NCMBUTTONDOWN;
    default: return 0;
  }
}

bool IsDown(int vk) { return (Wm().Keys[vk & 0xFF] & 0x80) != 0; }

// A linear search of the top-level list for the live window owning a native handle. A null handle
// or no match gives nullptr, and callers then drop the event.
HWND TopFromNative(TNativeWindow native) {
  if (!native) return nullptr;
  for (HWND w : Wm().TopLevels) {
    if (w->Native == native && wm::Live(w)) return w;
  }
  return nullptr;
}

// Appends to the queue that FetchInput drains. The message's pt is the cursor position when it is
// queued, and the 64-bit time is cut to a DWORD.
void QueueInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, uint64_t time) {
  TQueuedInput q;
  q.Msg.hwnd = hwnd;
  q.Msg.message = message;
  q.Msg.wParam = wParam;
  q.Msg.lParam = lParam;
  q.Msg.time = DWORD(time);
  q.Msg.pt = Wm().CursorPos;
  Wm().Input.push_back(std::move(q));
}

// Subtracting this origin from a screen point gives the client coordinates that client mouse
// messages carry in lParam.
TPoint ClientScreenOrigin(HWND hwnd) {
  const TPoint o = wm::ScreenOrigin(hwnd);
  return {o.X + hwnd->Client.Left, o.Y + hwnd->Client.Top};
}

// The window that takes a pointer event at a screen point inside top:
// the deepest visible window under it whose WM_NCHITTEST does not answer
// HTTRANSPARENT (those let the windows below have it). A disabled child
// stops the search: its parent takes the event.
HWND HitSearch(HWND w, TPoint p, TPoint screen, int& hit) {
  // A point outside the client area skips the children, so only w itself is hit-tested, for
  // example on its frame.
  if (w->Client.Contains(p)) {
    const TPoint c{p.X - w->Client.Left, p.Y - w->Client.Top};
    // The list is copied because WM_NCHITTEST sent to descendants can run code that changes the
    // children. The first child in list order that contains the point wins.
    const std::vector<HWND> children = w->Children;
    for (HWND child : children) {
      if (!wm::Live(child) || !(child->Style & WS_VISIBLE) || !child->Rect.Contains(c)) continue;
      const TPoint cp{c.X - child->Rect.Left, c.Y - child->Rect.Top};
      // A shaped child whose shape misses the point is passed over, so a sibling or the parent
      // under it can take the event.
      if (child->HasShape && !child->Shape.ContainsPoint(cp)) continue;
      // A disabled child ends the sibling search, and the event falls through to the parent's own
      // hit test below.
      if (child->Style & WS_DISABLED) break;
      if (HWND found = HitSearch(child, cp, screen, hit)) return found;
    }
  }
  // Liveness is checked again because the recursive WM_NCHITTEST messages may have destroyed w.
  if (!wm::Live(w)) return nullptr;
  hit = int(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(screen.X, screen.Y)));
  // A null return lets the caller's loop try the next sibling, or, at the top, makes
  // TranslateMouse drop the event.
  if (hit == HTTRANSPARENT || !wm::Live(w)) return nullptr;
  return w;
}

// The deepest visible window under a point, by geometry alone.
HWND GeometricUnder(HWND top, TPoint screen) {
  // Converts the screen point to top's window coordinates, with the frame included, since ev.Pos
  // was given relative to top->Rect.
  TPoint p{screen.X - top->Rect.Left, screen.Y - top->Rect.Top};
  if (!TRect{0, 0, top->Width(), top->Height()}.Contains(p)) return nullptr;
  HWND w = top;
  for (;;) {
    // A point in the non-client area stops the descent at w. Unlike HitSearch, no messages are
    // sent and disabled or shaped children are not treated specially.
    if (!w->Client.Contains(p)) return w;
    const TPoint c{p.X - w->Client.Left, p.Y - w->Client.Top};
    HWND next = nullptr;
    for (HWND child : w->Children) {
      if ((child->Style & WS_VISIBLE) && child->Rect.Contains(c)) {
        next = child;
        break;
      }
    }
    if (!next) return w;
    p = {c.X - next->Rect.Left, c.Y - next->Rect.Top};
    w = next;
  }
}

// Called with the window really under the pointer. A pending leave is queued once when the pointer
// leaves that window or area, and tracking is then cleared, so one request gives at most one
// leave.
void UpdateTracking(HWND physical, bool nonClient, TPoint screen, uint64_t time) {
  TWmState& s = Wm();
  if (s.LeaveHwnd) {
    const bool stillIn = physical == s.LeaveHwnd && nonClient == s.LeaveNonClient;
    if (!stillIn) {
      QueueInput(s.LeaveHwnd, s.LeaveNonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0, time);
      s.LeaveHwnd = nullptr;
    }
  }
  if (s.HoverHwnd) {
    if (physical != s.HoverHwnd || nonClient != s.HoverNonClient) {
      s.HoverHwnd = nullptr;
    } else {
      // The hover rectangle is w by h, centred on HoverPoint, starting from 4 by 4. With w = 4, a
      // move of 3 pixels in X is more than 2, so it restarts the hover timer from this point.
      UINT w = 4, h = 4;
      SystemParametersInfo(SPI_GETMOUSEHOVERWIDTH, 0, &w, 0);
      SystemParametersInfo(SPI_GETMOUSEHOVERHEIGHT, 0, &h, 0);
      if (std::abs(screen.X - s.HoverPoint.X) > int(w / 2) || std::abs(screen.Y - s.HoverPoint.Y) > int(h / 2)) {
        s.HoverPoint = screen;
        s.HoverStart = time;
      }
    }
  }
  s.PointerWindow = physical;
  s.PointerNonClient = nonClient;
}

// Each key byte holds bit 0x80 for down and bit 0x01 for toggled. The toggle flips only on an
// up-to-down change, so auto-repeat does not flip it. For Caps Lock: press gives 0x81, release
// 0x01, the next press 0x80.
void UpdateKeyState(int vk, bool down) {
  TWmState& s = Wm();
  auto set = [&](int k, bool d) {
    if (d) {
      if (!(s.Keys[k] & 0x80)) s.Keys[k] ^= 0x01;
      s.Keys[k] |= 0x80;
    } else {
      s.Keys[k] &= uint8_t(~0x80);
    }
  };
  set(vk, down);
  // The generic modifier keys follow their left and right keys.
  auto generic = [&](int g, int l, int r) {
    // An event for the generic code itself also moves the left key, so the left and right bytes
    // stay the source of truth.
    if (vk == g) set(l, down);
    if (vk == g || vk == l || vk == r) {
      // The generic key is down while either side is down. Pressing both shifts and then releasing
      // the left one leaves VK_SHIFT down.
      const bool any = (s.Keys[l] & 0x80) || (s.Keys[r] & 0x80);
      if (any) {
        s.Keys[g] |= 0x80;
      } else {
        s.Keys[g] &= uint8_t(~0x80);
      }
    }
  };
  generic(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
  generic(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
  generic(VK_MENU, VK_LMENU, VK_RMENU);
}

// Messages carry the generic modifier code, while the key state keeps the left and right keys
// apart.
int GenericVk(int vk) {
  switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
    default: return vk;
  }
}

// Keys listed here set bit 24 of a key message's lParam in TranslateKey.
bool IsExtendedKey(int vk) {
  switch (vk) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_LEFT: case VK_UP: case VK_RIGHT:
    case VK_DOWN: case VK_INSERT: case VK_DELETE: case VK_LWIN: case VK_RWIN: case VK_APPS:
    case VK_DIVIDE: case VK_NUMLOCK: case VK_RCONTROL: case VK_RMENU: case VK_SNAPSHOT:
      return true;
    default:
      return false;
  }
}

// The lead byte sets how many continuation bytes follow. A bad lead byte becomes U+FFFD and uses
// up one byte.
std::u32string DecodeUtf8(const std::string& text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      cp = 0xFFFD;
    }
    ++i;
    for (int k = 0; k < extra; ++k, ++i) {
      // On a missing or bad continuation byte the break skips the loop's ++i, so that byte is read
      // again as the next lead. For example, C3 41 decodes to U+FFFD followed by 'A'.
      if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
        cp = 0xFFFD;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    out.push_back(cp);
  }
  return out;
}

// ev.Pos is relative to top's outer rectangle. The screen point is that rectangle's origin plus
// the position, and it also becomes the stored cursor position.
void TranslateMouse(const TInputEvent& ev) {
  TWmState& s = Wm();
  const HWND top = TopFromNative(ev.Window);
  if (!top) return;
  const TPoint screen{top->Rect.Left + ev.Pos.X, top->Rect.Top + ev.Pos.Y};
  s.CursorPos = screen;
  // The key state changes before any message is built, so MouseKeyFlags already includes the
  // button that was pressed.
  if (ev.Kind == TInputKind::ButtonDown) UpdateKeyState(ButtonVk(ev.Button), true);
  if (ev.Kind == TInputKind::ButtonUp) UpdateKeyState(ButtonVk(ev.Button), false);

  if (ev.Kind == TInputKind::Wheel) {
    // The wheel goes to the focus window, or to the active window when there is no focus, not to
    // the window under the pointer. Its lParam is in screen coordinates.
    const HWND target = s.Focus ? s.Focus : s.Active;
    if (target) {
      QueueInput(target, ev.Horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL,
                 MAKEWPARAM(int(wm::MouseKeyFlags()), ev.Delta), MAKELPARAM(screen.X, screen.Y), ev.Time);
    }
    return;
  }

  // A press on a scroll bar is being tracked: its moves and release belong
  // to the bar, the window does not see them.
  if (s.Capture && wm::ScrollBarTracking(s.Capture)) {
    // Leave and hover tracking still follow the geometry under the pointer while the scroll bar
    // takes the raw kind, button and point.
    UpdateTracking(GeometricUnder(top, screen), false, screen, ev.Time);
    wm::ScrollBarTrackInput(ev.Kind, ev.Button, screen);
    return;
  }

  HWND target = nullptr;
  int hit = HTCLIENT;
  // With a capture, hit stays HTCLIENT, so every captured event is delivered as a client message.
  if (s.Capture) {
    target = s.Capture;
  } else if (top->Style & WS_DISABLED) {
    target = top;
    hit = HTERROR;
  } else {
    target = HitSearch(top, {ev.Pos.X, ev.Pos.Y}, screen, hit);
  }
  // Under capture the target is fixed, so the window that is physically under the pointer is found
  // by geometry, and leave and hover follow the pointer rather than the captor.
  const HWND physical = s.Capture ? GeometricUnder(top, screen) : target;
  UpdateTracking(physical, !s.Capture && hit != HTCLIENT, screen, ev.Time);
  if (!target || !wm::Live(target)) return;

  const bool client = s.Capture != nullptr || hit == HTCLIENT;
  const UINT down = ClientDown(ev.Button);
  UINT mouseMsg = WM_MOUSEMOVE;
  // The mouse message id goes in the high word of WM_SETCURSOR and WM_MOUSEACTIVATE. X buttons use
  // their own id here, even though nothing is queued for them.
  if (ev.Kind == TInputKind::ButtonDown) mouseMsg = down ? down : WM_XBUTTONDOWN_;
  if (ev.Kind == TInputKind::ButtonUp) mouseMsg = down ? down + 1 : WM_XBUTTONDOWN_ + 1;

  if (hit == HTERROR) {
    SendMessage(target, WM_SETCURSOR, WPARAM(HwndToParam(target)), MAKELPARAM(HTERROR, mouseMsg));
    return;
  }
  bool eat = false;
  // A press on a window whose root is not active, and may be activated, first asks the target.
  // MA_ACTIVATE and MA_ACTIVATEANDEAT activate the root, and the two EAT answers drop this press
  // only, not the release after it.
  if (ev.Kind == TInputKind::ButtonDown && !s.Capture) {
    const HWND root = wm::Root(target);
    if (root != s.Active && !(root->ExStyle & WS_EX_NOACTIVATE)) {
      const LRESULT r = SendMessage(target, WM_MOUSEACTIVATE, WPARAM(HwndToParam(root)),
                                    MAKELPARAM(hit, mouseMsg));
      // Liveness is checked after the message and again after activation, since the handlers may
      // destroy the target.
      if (!wm::Live(target)) return;
      if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) wm::Activate(root, WA_CLICKACTIVE, false);
      eat = r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT;
      if (!wm::Live(target)) return;
    }
  }
  // WM_SETCURSOR is sent only when there is no capture.
  if (!s.Capture) {
    SendMessage(target, WM_SETCURSOR, WPARAM(HwndToParam(target)), MAKELPARAM(hit, mouseMsg));
    if (!wm::Live(target)) return;
  }
  // Eaten presses and X-button presses and releases end here, so the X buttons leave only their
  // key state.
  if (eat || (ev.Kind != TInputKind::MouseMove && !down)) return;

  if (ev.Kind == TInputKind::MouseMove) {
    if (client) {
      const TPoint o = ClientScreenOrigin(target);
      QueueInput(target, WM_MOUSEMOVE, wm::MouseKeyFlags(), MAKELPARAM(screen.X - o.X, screen.Y - o.Y), ev.Time);
    } else {
      QueueInput(target, WM_NCMOUSEMOVE, WPARAM(hit), MAKELPARAM(screen.X, screen.Y), ev.Time);
    }
    return;
  }
  const int buttonId = int(ev.Button);
  // Releases add 1 to the down message. A client release under capture always uses the client
  // message.
  UINT msg = client ? down : NonClientDown(ev.Button);
  if (ev.Kind == TInputKind::ButtonUp) {
    msg += 1;
  } else {
    // A second press of the same button on the same window, soon enough and
    // close enough, is a double click (for the client area only with CS_DBLCLKS).
    const int cx = GetSystemMetrics(SM_CXDOUBLECLK);
    const int cy = GetSystemMetrics(SM_CYDOUBLECLK);
    // Distances are half the SM_CXDOUBLECLK and SM_CYDOUBLECLK metrics, so a width of 4 allows 2
    // pixels either way. The ev.Time >= check keeps the unsigned difference from wrapping.
    const bool isDouble = s.LastClickValid && s.LastClickHwnd == target && s.LastClickButton == buttonId &&
                          s.LastClickNonClient == !client && ev.Time >= s.LastClickTime &&
                          ev.Time - s.LastClickTime <= s.DoubleClickTime &&
                          std::abs(screen.X - s.LastClickPos.X) <= cx / 2 &&
                          std::abs(screen.Y - s.LastClickPos.Y) <= cy / 2 &&
                          (!client || (target->ClassStyle & CS_DBLCLKS));
    if (isDouble) {
      msg += 2;
      // Clearing the record makes a third quick press a single click again, so a fourth can form
      // another double click.
      s.LastClickValid = false;
    } else {
      // A press that is not a double click becomes the new first click. This includes a second
      // client press on a window without CS_DBLCLKS.
      s.LastClickValid = true;
      s.LastClickHwnd = target;
      s.LastClickButton = buttonId;
      s.LastClickTime = ev.Time;
      s.LastClickPos = screen;
      s.LastClickNonClient = !client;
    }
  }
  // Client messages carry key flags and client coordinates. Non-client messages carry the hit code
  // and screen coordinates.
  if (client) {
    const TPoint o = ClientScreenOrigin(target);
    QueueInput(target, msg, wm::MouseKeyFlags(), MAKELPARAM(screen.X - o.X, screen.Y - o.Y), ev.Time);
  } else {
    QueueInput(target, msg, WPARAM(hit), MAKELPARAM(screen.X, screen.Y), ev.Time);
  }
}

void TranslateKey(const TInputEvent& ev) {
  TWmState& s = Wm();
  const int vk = ev.Key & 0xFF;
  const bool down = ev.Kind == TInputKind::KeyDown;
  // The previous down state is read before the update, because it sets bit 30 for an auto-repeated
  // press.
  const bool wasDown = IsDown(vk);
  UpdateKeyState(vk, down);
  const int msgVk = GenericVk(vk);
  const HWND target = s.Focus ? s.Focus : s.Active;
  if (!target) return;
  // Read after the update, so pressing Alt itself sets bit 29 and is sent as a system key.
  const bool alt = IsDown(VK_MENU);
  const bool ctrl = IsDown(VK_CONTROL);
  // With no focus window the active window gets every key as a system key.
  const bool sys = !s.Focus || (alt && !ctrl) || msgVk == VK_F10 || (msgVk == VK_MENU && !ctrl);
  // Bit 0 is a repeat count of 1, bit 24 marks an extended key, bit 29 Alt, bit 30 the previous
  // state and bit 31 a release.
  LPARAM lParam = 1;
  if (IsExtendedKey(vk)) lParam |= LPARAM(1) << 24;
  if (alt) lParam |= LPARAM(1) << 29;
  if (!down || wasDown || ev.Repeat) lParam |= LPARAM(1) << 30;
  if (!down) lParam |= LPARAM(1) << 31;
  const UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  TQueuedInput q;
  q.Msg.hwnd = target;
  q.Msg.message = msg;
  q.Msg.wParam = WPARAM(msgVk);
  // Only the low 32 bits of the flags are kept.
  q.Msg.lParam = LPARAM(uint32_t(lParam));
  q.Msg.time = DWORD(ev.Time);
  q.Msg.pt = s.CursorPos;
  // Only presses carry text: the backend's UTF-8 when it gives some, otherwise a guess from the
  // key state. FetchInput keeps it as the last key text when the press is removed.
  if (down) {
    q.HasText = true;
    q.Text = ev.Text.empty() ? wm::KeyText(msgVk) : DecodeUtf8(ev.Text);
  }
  s.Input.push_back(std::move(q));
}

// Sends each backend event to the translation for its kind. Window events are ignored when their
// native handle maps to no live top-level window.
void TranslateEvent(const TInputEvent& ev) {
  TWmState& s = Wm();
  switch (ev.Kind) {
    case TInputKind::MouseMove:
    case TInputKind::ButtonDown:
    case TInputKind::ButtonUp:
    case TInputKind::Wheel:
      TranslateMouse(ev);
      return;
    case TInputKind::PointerLeave:
      // Only when there is no capture, and only if the window last under the pointer is in the
      // window the pointer left. A null physical window fires any pending leave and stops hover.
      if (!s.Capture && TopFromNative(ev.Window) && s.PointerWindow &&
          wm::Root(s.PointerWindow) == TopFromNative(ev.Window))
        UpdateTracking(nullptr, false, s.CursorPos, ev.Time);
      return;
    case TInputKind::KeyDown:
    case TInputKind::KeyUp:
      TranslateKey(ev);
      return;
    case TInputKind::Text: {
      const HWND target = s.Focus ? s.Focus : s.Active;
      if (!target) return;
      // Each decoded code point becomes one WM_CHAR with a repeat count of 1.
      for (char32_t c : DecodeUtf8(ev.Text)) QueueInput(target, WM_CHAR, WPARAM(c), 1, ev.Time);
      return;
    }
    case TInputKind::Close: {
      const HWND top = TopFromNative(ev.Window);
      // A close request from the window system is turned into SC_CLOSE, except for a disabled
      // window.
      if (top && !(top->Style & WS_DISABLED)) SendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      return;
    }
    case TInputKind::Activate: {
      const HWND top = TopFromNative(ev.Window);
      if (top && top != s.Active && !(top->Style & WS_DISABLED)) wm::Activate(top, WA_ACTIVE, true);
      return;
    }
    case TInputKind::Deactivate: {
      // A deactivation with no native window always drops activation. Otherwise it does so only
      // when it concerns the active window.
      if (!ev.Window || TopFromNative(ev.Window) == s.Active) wm::Activate(nullptr, WA_INACTIVE, true);
      return;
    }
    case TInputKind::Configure: {
      const HWND top = TopFromNative(ev.Window);
      if (!top) return;
      // The bounds the window system reports are applied without changing z-order or activation.
      wm::SetWindowPosInternal(top, nullptr, ev.Bounds.Left, ev.Bounds.Top, ev.Bounds.Width(),
                               ev.Bounds.Height(), SWP_NOZORDER | SWP_NOACTIVATE, true);
      return;
    }
    case TInputKind::StateChanged: {
      const HWND top = TopFromNative(ev.Window);
      if (!top) return;
      const DWORD old = top->Style;
      // Leaving the normal state: keep the bounds to restore to (the window
      // system's move to the new size follows as a Configure event).
      if (!(old & (WS_MINIMIZE | WS_MAXIMIZE)) && ev.State != TNativeWindowState::Normal) {
        top->RestoreRect = top->Rect;
        top->HasRestoreRect = true;
      }
      top->Style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
      if (ev.State == TNativeWindowState::Minimized) top->Style |= WS_MINIMIZE;
      if (ev.State == TNativeWindowState::Maximized) top->Style |= WS_MAXIMIZE;
      // No WM_SIZE is sent when the state bits did not change.
      if (top->Style == old) return;
      if (ev.State == TNativeWindowState::Minimized) {
        SendMessage(top, WM_SIZE, SIZE_MINIMIZED, 0);
        // Minimizing the active window also takes activation away from the program.
        if (wm::Live(top) && s.Active == top) wm::Activate(nullptr, WA_INACTIVE, true);
      } else {
        SendMessage(top, WM_SIZE, ev.State == TNativeWindowState::Maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                    MAKELPARAM(top->Client.Width(), top->Client.Height()));
      }
      return;
    }
    case TInputKind::Expose: {
      const HWND top = TopFromNative(ev.Window);
      if (!top || !top->HasBackBuffer) return;
      // An empty expose rectangle damages the whole back buffer.
      const TRect r = ev.Rect.IsEmpty() ? top->BackBuffer.BoundsRect() : ev.Rect;
      wm::AddDamage(top, TRegion(r));
      return;
    }
  }
}

}  // namespace

// [SECTION] Input queue

bool wm::FetchInput(TMsg& msg, HWND filter, UINT filterMin, UINT filterMax, bool remove) {
  // Queued entries are checked first. Entries for dead windows are dropped, while entries with a
  // null hwnd are kept. If nothing passes the filter, one backend event is translated and the scan
  // starts again. It returns false only once the backend has no events left.
  TWmState& s = Wm();
  for (;;) {
    for (auto it = s.Input.begin(); it != s.Input.end();) {
      if (it->Msg.hwnd && !Live(it->Msg.hwnd)) {
        it = s.Input.erase(it);
        continue;
      }
      if (!PassesFilter(it->Msg.hwnd, it->Msg.message, filter, filterMin, filterMax)) {
        ++it;
        continue;
      }
      msg = it->Msg;
      // Peeking leaves the entry queued and does not touch the last key text.
      if (remove) {
        if (it->HasText) {
          s.LastKeyMsg = msg;
          s.LastKeyHasText = true;
          s.LastKeyText = it->Text;
        }
        s.Input.erase(it);
      }
      return true;
    }
    TInputEvent ev;
    if (!Backend().PollEvent(ev)) return false;
    TranslateEvent(ev);
  }
}

// Built from the key state table. Alt has no flag here.
WPARAM wm::MouseKeyFlags() {
  WPARAM f = 0;
  if (IsDown(VK_LBUTTON)) f |= MK_LBUTTON;
  if (IsDown(VK_RBUTTON)) f |= MK_RBUTTON;
  if (IsDown(VK_MBUTTON)) f |= MK_MBUTTON;
  if (IsDown(VK_XBUTTON1)) f |= MK_XBUTTON1;
  if (IsDown(VK_XBUTTON2)) f |= MK_XBUTTON2;
  if (IsDown(VK_SHIFT)) f |= MK_SHIFT;
  if (IsDown(VK_CONTROL)) f |= MK_CONTROL;
  return f;
}

// Text for a key from the key state, using a fixed layout table. Ctrl+Alt gives no text, and
// Ctrl+A to Ctrl+Z give the codes 1 to 26.
std::u32string wm::KeyText(int vk) {
  const TWmState& s = Wm();
  const bool shift = IsDown(VK_SHIFT);
  const bool ctrl = IsDown(VK_CONTROL);
  const bool alt = IsDown(VK_MENU);
  const bool caps = (s.Keys[VK_CAPITAL] & 1) != 0;
  const bool numLock = (s.Keys[VK_NUMLOCK] & 1) != 0;
  if (ctrl && alt) return {};
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return std::u32string(1, char32_t(vk - 'A' + 1));
    // Shift and Caps Lock cancel each other, so Shift with Caps Lock on gives 'a'.
    const bool upper = shift != caps;
    return std::u32string(1, char32_t(upper ? vk : vk - 'A' + 'a'));
  }
  if (ctrl) {
    switch (vk) {
      case VK_RETURN: return std::u32string(1, U'\n');
      case VK_BACK: return std::u32string(1, char32_t(127));
      case VK_ESCAPE: return std::u32string(1, char32_t(27));
      case VK_SPACE: return std::u32string(1, U' ');
      default: return {};
    }
  }
  if (vk >= '0' && vk <= '9') {
    static const char32_t shifted[] = U")!@#$%^&*(";
    // Shift+1 gives shifted[1], which is '!'.
    return std::u32string(1, shift ? shifted[vk - '0'] : char32_t(vk));
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
    // Number pad digits give text only with Num Lock on.
    if (!numLock) return {};
    return std::u32string(1, char32_t('0' + vk - VK_NUMPAD0));
  }
  struct TPair {
    int Vk;
    char32_t Plain;
    char32_t Shifted;
  };
  static const TPair table[] = {
      {VK_SPACE, U' ', U' '},       {VK_OEM_1, U';', U':'},     {VK_OEM_PLUS, U'=', U'+'},
      {VK_OEM_COMMA, U',', U'<'},   {VK_OEM_MINUS, U'-', U'_'}, {VK_OEM_PERIOD, U'.', U'>'},
      {VK_OEM_2, U'/', U'?'},       {VK_OEM_3, U'`', U'~'},     {VK_OEM_4, U'[', U'{'},
      {VK_OEM_5, U'\\', U'|'},      {VK_OEM_6, U']', U'}'},     {VK_OEM_7, U'\'', U'"'},
      {VK_OEM_102, U'\\', U'|'},    {VK_MULTIPLY, U'*', U'*'},  {VK_ADD, U'+', U'+'},
      {VK_SUBTRACT, U'-', U'-'},    {VK_DIVIDE, U'/', U'/'},    {VK_RETURN, U'\r', U'\r'},
      {VK_TAB, U'\t', U'\t'},       {VK_BACK, U'\b', U'\b'},    {VK_ESCAPE, char32_t(27), char32_t(27)},
  };
  for (const TPair& p : table) {
    if (p.Vk == vk) return std::u32string(1, shift ? p.Shifted : p.Plain);
  }
  if (vk == VK_DECIMAL && numLock) return std::u32string(1, U'.');
  return {};
}

// [SECTION] Hover

bool wm::CheckHover(uint64_t now, TMsg& msg, bool remove) {
  // Hover is due once now reaches HoverStart + HoverTime. Removing it clears the tracking, so each
  // TrackMouseEvent request gives at most one hover message.
  TWmState& s = Wm();
  if (!s.HoverHwnd) return false;
  if (!Live(s.HoverHwnd)) {
    s.HoverHwnd = nullptr;
    return false;
  }
  if (now < s.HoverStart + s.HoverTime) return false;
  msg = TMsg();
  msg.hwnd = s.HoverHwnd;
  msg.time = DWORD(now);
  msg.pt = s.CursorPos;
  if (s.HoverNonClient) {
    msg.message = WM_NCMOUSEHOVER;
    msg.wParam = WPARAM(HTCLIENT);
    msg.lParam = MAKELPARAM(s.CursorPos.X, s.CursorPos.Y);
  } else {
    const TPoint o = ClientScreenOrigin(s.HoverHwnd);
    msg.message = WM_MOUSEHOVER;
    msg.wParam = MouseKeyFlags();
    msg.lParam = MAKELPARAM(s.CursorPos.X - o.X, s.CursorPos.Y - o.Y);
  }
  if (remove) s.HoverHwnd = nullptr;
  return true;
}

// The time when hover is next due, which callers can wait for. It is 0, with any false, when no
// hover is tracked.
uint64_t wm::HoverDue(bool& any) {
  const TWmState& s = Wm();
  any = s.HoverHwnd != nullptr;
  return any ? s.HoverStart + s.HoverTime : 0;
}

// With TME_QUERY the current tracking is reported. When both leave and hover are tracked,
// hwndTrack names the hover window.
bool TrackMouseEvent(TTrackMouseEvent& track) {
  TWmState& s = Wm();
  if (track.dwFlags & TME_QUERY) {
    track.dwFlags = 0;
    track.hwndTrack = nullptr;
    track.dwHoverTime = 0;
    if (s.LeaveHwnd) {
      track.dwFlags |= TME_LEAVE | (s.LeaveNonClient ? TME_NONCLIENT : 0);
      track.hwndTrack = s.LeaveHwnd;
    }
    if (s.HoverHwnd) {
      track.dwFlags |= TME_HOVER | (s.HoverNonClient ? TME_NONCLIENT : 0);
      track.hwndTrack = s.HoverHwnd;
      track.dwHoverTime = s.HoverTime;
    }
    return true;
  }
  const HWND hwnd = track.hwndTrack;
  if (!wm::Live(hwnd)) return false;
  const bool nonClient = (track.dwFlags & TME_NONCLIENT) != 0;
  if (track.dwFlags & TME_CANCEL) {
    // A cancel clears tracking only for the same window and the same client or non-client area.
    if ((track.dwFlags & TME_LEAVE) && s.LeaveHwnd == hwnd && s.LeaveNonClient == nonClient) s.LeaveHwnd = nullptr;
    if ((track.dwFlags & TME_HOVER) && s.HoverHwnd == hwnd && s.HoverNonClient == nonClient) s.HoverHwnd = nullptr;
    return true;
  }
  // Over means the window and area UpdateTracking last recorded for the pointer.
  const bool over = s.PointerWindow == hwnd && s.PointerNonClient == nonClient;
  if (track.dwFlags & TME_LEAVE) {
    if (over) {
      s.LeaveHwnd = hwnd;
      s.LeaveNonClient = nonClient;
    } else {
      // Not over the window now: the leave is due at once.
      PostMessage(hwnd, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
    }
  }
  // Hover is armed only while the pointer is over the window. Otherwise the request does nothing
  // for hover.
  if ((track.dwFlags & TME_HOVER) && over) {
    UINT hoverTime = 400;
    SystemParametersInfo(SPI_GETMOUSEHOVERTIME, 0, &hoverTime, 0);
    s.HoverHwnd = hwnd;
    s.HoverNonClient = nonClient;
    // HOVER_DEFAULT or 0 picks the system hover time, starting from 400 ms.
    s.HoverTime = track.dwHoverTime == HOVER_DEFAULT || track.dwHoverTime == 0 ? hoverTime : track.dwHoverTime;
    s.HoverStart = ClockNowMs();
    s.HoverPoint = s.CursorPos;
  }
  return true;
}

// [SECTION] Focus, activation, capture

void wm::SetFocusInternal(HWND hwnd) {
  // WM_KILLFOCUS goes to the old window first. If its handler moves the focus, that choice stands
  // and this call stops.
  TWmState& s = Wm();
  const HWND old = s.Focus;
  if (old == hwnd) return;
  if (old && Live(old)) {
    SendMessage(old, WM_KILLFOCUS, WPARAM(HwndToParam(hwnd)), 0);
    if (s.Focus != old) return;  // moved elsewhere meanwhile
  }
  // A dead target becomes no focus. The old window is passed in WM_SETFOCUS only if it is still
  // alive.
  if (hwnd && !Live(hwnd)) hwnd = nullptr;
  s.Focus = hwnd;
  if (hwnd) SendMessage(hwnd, WM_SETFOCUS, WPARAM(HwndToParam(old && Live(old) ? old : nullptr)), 0);
}

// The old window hears WM_NCACTIVATE and WM_ACTIVATE before Active changes. Raising the window and
// activating the native window are skipped when the backend asked for this, since the window
// system has already done it.
void wm::Activate(HWND top, int how, bool fromBackend) {
  TWmState& s = Wm();
  if (top && !Live(top)) top = nullptr;
  const HWND old = s.Active && Live(s.Active) ? s.Active : nullptr;
  if (top == old) return;
  if (old) {
    SendMessage(old, WM_NCACTIVATE, 0, 0);
    if (Live(old)) {
      SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, (old->Style & WS_MINIMIZE) ? 1 : 0),
                  HwndToParam(top));
    }
  }
  s.Active = top;
  // The program gains or loses activation: every top-level window hears it once.
  if ((old == nullptr) != (top == nullptr)) {
    const std::vector<HWND> tops = s.TopLevels;
    for (HWND w : tops) {
      if (Live(w)) SendMessage(w, WM_ACTIVATEAPP, top ? 1 : 0, 0);
    }
  }
  if (!top) {
    if (s.Focus) SetFocusInternal(nullptr);
    return;
  }
  // After each message the code checks that top is still alive and still active, since a handler
  // may have activated another window.
  if (!Live(top) || s.Active != top) return;
  if (!fromBackend) {
    RaiseTopLevel(top);
    if (top->Native && top->NativeShown) Backend().ActivateNativeWindow(top->Native);
  }
  SendMessage(top, WM_NCACTIVATE, 1, 0);
  if (!Live(top) || s.Active != top) return;
  SendMessage(top, WM_ACTIVATE, MAKEWPARAM(how, (top->Style & WS_MINIMIZE) ? 1 : 0),
              HwndToParam(old));
  if (!Live(top) || s.Active != top) return;
  // Focus moves to top unless it is already inside top.
  if (!s.Focus || Root(s.Focus) != top) SetFocusInternal(top);
}

// Clears every reference to hwnd and its descendants. The capture is released before focus moves.
// Focus goes to the parent, or to none if the parent is being destroyed. An active hwnd is
// replaced by NextActivationCandidate.
void wm::ForgetWindow(HWND hwnd) {
  TWmState& s = Wm();
  ScrollBarForgetWindow(hwnd);
  CaretForgetWindow(hwnd);
  if (s.Capture && IsAncestorOrSelf(hwnd, s.Capture)) ReleaseCapture();
  if (s.Focus && IsAncestorOrSelf(hwnd, s.Focus)) {
    const HWND parent = hwnd->Parent && !hwnd->Parent->Destroying ? hwnd->Parent : nullptr;
    SetFocusInternal(parent);
  }
  if (s.Active == hwnd) Activate(NextActivationCandidate(hwnd), WA_ACTIVE, false);
  if (s.LeaveHwnd && IsAncestorOrSelf(hwnd, s.LeaveHwnd)) s.LeaveHwnd = nullptr;
  if (s.HoverHwnd && IsAncestorOrSelf(hwnd, s.HoverHwnd)) s.HoverHwnd = nullptr;
  if (s.PointerWindow && IsAncestorOrSelf(hwnd, s.PointerWindow)) s.PointerWindow = nullptr;
  if (s.LastClickHwnd && IsAncestorOrSelf(hwnd, s.LastClickHwnd)) {
    s.LastClickHwnd = nullptr;
    s.LastClickValid = false;
  }
}

HWND SetFocus(HWND hwnd) {
  TWmState& s = Wm();
  const HWND old = s.Focus;
  // A null window clears the focus. The return value is the old focus, or nullptr for a dead or
  // dying window.
  if (!hwnd) {
    wm::SetFocusInternal(nullptr);
    return old;
  }
  if (!wm::Live(hwnd) || hwnd->Destroying) return nullptr;
  if (hwnd == old) return old;
  const HWND root = wm::Root(hwnd);
  // A window in an inactive root activates that root first, except for message-only roots. If
  // activation already put the focus on hwnd, nothing more is done.
  if (root != s.Active && !root->MessageOnly) {
    wm::Activate(root, WA_ACTIVE, false);
    if (!wm::Live(hwnd)) return nullptr;
    if (s.Focus == hwnd) return old;
  }
  wm::SetFocusInternal(hwnd);
  return old;
}

HWND GetFocus() { return Wm().Focus; }
HWND GetActiveWindow() { return Wm().Active; }

HWND SetActiveWindow(HWND hwnd) {
  TWmState& s = Wm();
  const HWND old = s.Active;
  if (!wm::Live(hwnd)) return nullptr;
  // Activates the root of the given window, since only top-level windows are active.
  wm::Activate(wm::Root(hwnd), WA_ACTIVE, false);
  return old;
}

HWND GetForegroundWindow() { return Wm().Active; }

// Treated the same as SetActiveWindow on the window's root.
bool SetForegroundWindow(HWND hwnd) {
  if (!wm::Live(hwnd)) return false;
  SetActiveWindow(hwnd);
  return true;
}

HWND SetCapture(HWND hwnd) {
  TWmState& s = Wm();
  const HWND old = s.Capture;
  // A dead window changes nothing and returns the current captor.
  if (!wm::Live(hwnd)) return old;
  if (hwnd == old) return old;
  s.Capture = hwnd;
  const HWND root = wm::Root(hwnd);
  // The pointer is grabbed at the native window of the captor's root, and the old captor hears
  // WM_CAPTURECHANGED with the new one in lParam.
  if (root->Native) Backend().GrabPointer(root->Native);
  if (old && wm::Live(old)) SendMessage(old, WM_CAPTURECHANGED, 0, HwndToParam(hwnd));
  if (old) wm::ScrollBarCaptureChanged(old);
  return old;
}

bool ReleaseCapture() {
  TWmState& s = Wm();
  const HWND old = s.Capture;
  if (!old) return true;
  // Capture is cleared before the messages, so their handlers already see no capture.
  s.Capture = nullptr;
  Backend().UngrabPointer();
  if (wm::Live(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  wm::ScrollBarCaptureChanged(old);
  return true;
}

HWND GetCapture() { return Wm().Capture; }

// [SECTION] Key state and cursor

SHORT GetKeyState(int vk) {
  const uint8_t k = Wm().Keys[vk & 0xFF];
  // Down sets the sign bits and toggled sets bit 0. A byte of 0x81 gives 0xFF81, a negative SHORT,
  // while toggled only gives 1.
  return SHORT(uint16_t(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01)));
}

SHORT GetAsyncKeyState(int vk) {
  const uint8_t k = Wm().Keys[vk & 0xFF];
  // Read from the same table as GetKeyState, so it reflects the last translated input.
  return SHORT(uint16_t((k & 0x80) ? 0x8000 : 0));
}

bool GetKeyboardState(BYTE* keys) {
  if (!keys) return false;
  // Copies the whole key table, so the caller's buffer must be at least that large.
  std::copy(std::begin(Wm().Keys), std::end(Wm().Keys), keys);
  return true;
}

bool GetCursorPos(TPoint& point) {
  // Asks the backend, unlike the stored cursor position, which is where the last mouse event was.
  point = Backend().CursorPos();
  return true;
}

bool SetCursorPos(int x, int y) {
  Backend().SetCursorPos({x, y});
  return true;
}

HCURSOR SetCursor(HCURSOR cursor) {
  TWmState& s = Wm();
  const HCURSOR old = s.Cursor;
  s.Cursor = cursor;
  // The cursor goes to the root of the captor, or else the root under the pointer, or else the
  // active window. A native handle of 0 is passed when there is none.
  HWND over = s.PointerWindow && wm::Live(s.PointerWindow) ? wm::Root(s.PointerWindow) : s.Active;
  if (s.Capture && wm::Live(s.Capture)) over = wm::Root(s.Capture);
  Backend().SetCursor(over && over->Native ? over->Native : 0, cursor);
  return old;
}

HCURSOR GetCursor() { return Wm().Cursor; }

// The id itself serves as the cursor handle.
HCURSOR LoadCursor(HCURSOR id) { return id; }
