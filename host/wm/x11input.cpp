// X events to backend events: pointer, keyboard (through the input method),
// focus as activation, configure and state changes, the close button;
// Expose is answered here from the buffer last presented.
#include "host/wm/clock.h"
#include "host/wm/wndstate.h"
#include "host/wm/x11internal.h"

#include <algorithm>

namespace {

// The window manager's toggle bit of a lock key.
void SetToggle(int vk, bool on) {
  uint8_t& k = Wm().Keys[vk & 0xFF];
  k = on ? uint8_t(k | 0x01) : uint8_t(k & ~0x01);
}

bool IsControlText(const std::string& text) {
  if (text.size() != 1) return false;
  const unsigned char c = static_cast<unsigned char>(text[0]);
  return c < 0x20 || c == 0x7F;
}

}  // namespace

void TX11Backend::TImpl::Push(TInputEvent ev) {
  if (!ev.Time) ev.Time = ClockNowMs();
  Events.push_back(std::move(ev));
}

void TX11Backend::TImpl::Handle(XEvent& e) {
  // The input method sees every event first (its own protocol, composing).
  if (XFilterEvent(&e, None)) return;
  switch (e.type) {
    case Expose: {
      if (x11::TWindow* w = Find(e.xexpose.window)) {
        const XExposeEvent& x = e.xexpose;
        if (w->Presented) Upload(*w, *w->Presented, w->PresentedWidth, w->PresentedHeight, TRect{x.x, x.y, x.x + x.width, x.y + x.height});
        if (x.count == 0) XFlush(Dpy);
      }
      return;
    }
    case ConfigureNotify:
      HandleConfigure(e.xconfigure);
      return;
    case ReparentNotify: {
      x11::TWindow* w = Find(e.xreparent.window);
      if (!w) return;
      w->Reparented = e.xreparent.parent != Root;
      int x = 0, y = 0;
      Window child = 0;
      x11::BeginTrap();
      const bool ok = XTranslateCoordinates(Dpy, w->Id, Root, 0, 0, &x, &y, &child);
      if (x11::EndTrap(Dpy) || !ok) return;
      const TRect b{x, y, x + w->Bounds.Width(), y + w->Bounds.Height()};
      if (b == w->Bounds) return;
      w->Bounds = b;
      if (w->State == TNativeWindowState::Normal) w->NormalBounds = b;
      TInputEvent ev;
      ev.Kind = TInputKind::Configure;
      ev.Window = w->Id;
      ev.Bounds = b;
      Push(std::move(ev));
      return;
    }
    case PropertyNotify:
      HandleProperty(e.xproperty);
      return;
    case ClientMessage: {
      const XClientMessageEvent& c = e.xclient;
      if (c.message_type != A.WmProtocols || c.format != 32) return;
      const Atom protocol = Atom(c.data.l[0]);
      if (protocol == A.WmDeleteWindow && Find(c.window)) {
        TInputEvent ev;
        ev.Kind = TInputKind::Close;
        ev.Window = c.window;
        Push(std::move(ev));
      } else if (protocol == A.NetWmPing && c.window != Root) {
        // Still alive: the message goes back to the root window.
        XEvent reply = e;
        reply.xclient.window = Root;
        XSendEvent(Dpy, Root, False, SubstructureRedirectMask | SubstructureNotifyMask, &reply);
      }
      return;
    }
    case FocusIn:
    case FocusOut:
      HandleFocus(e.xfocus, e.type == FocusIn);
      return;
    case KeyPress:
    case KeyRelease:
      HandleKey(e.xkey, e.type == KeyPress);
      return;
    case ButtonPress:
    case ButtonRelease: {
      const XButtonEvent& b = e.xbutton;
      if (!Find(b.window)) return;
      LastTime = b.time;
      const bool press = e.type == ButtonPress;
      TInputEvent ev;
      ev.Window = b.window;
      ev.Pos = {b.x, b.y};
      ev.ScreenPos = {b.x_root, b.y_root};
      switch (b.button) {
        case Button1: ev.Button = TPointerButton::Left; break;
        case Button2: ev.Button = TPointerButton::Middle; break;
        case Button3: ev.Button = TPointerButton::Right; break;
        case 8: ev.Button = TPointerButton::X1; break;
        case 9: ev.Button = TPointerButton::X2; break;
        case Button4:
        case Button5:
        case 6:
        case 7:
          // Wheel notches: 4 up (away from the user), 5 down, 6 left, 7 right.
          if (!press) return;
          ev.Kind = TInputKind::Wheel;
          ev.Horizontal = b.button >= 6;
          ev.Delta = (b.button == Button4 || b.button == 7) ? 120 : -120;
          Push(std::move(ev));
          return;
        default: return;
      }
      ev.Kind = press ? TInputKind::ButtonDown : TInputKind::ButtonUp;
      Push(std::move(ev));
      return;
    }
    case MotionNotify: {
      const XMotionEvent& m = e.xmotion;
      if (!Find(m.window)) return;
      // A newer move of the same window already waiting makes this one moot.
      if (XEventsQueued(Dpy, QueuedAlready) > 0) {
        XEvent next;
        XPeekEvent(Dpy, &next);
        if (next.type == MotionNotify && next.xmotion.window == m.window && next.xmotion.state == m.state) return;
      }
      TInputEvent ev;
      ev.Kind = TInputKind::MouseMove;
      ev.Window = m.window;
      ev.Pos = {m.x, m.y};
      ev.ScreenPos = {m.x_root, m.y_root};
      Push(std::move(ev));
      return;
    }
    case EnterNotify: {
      const XCrossingEvent& c = e.xcrossing;
      if (!Find(c.window) || c.mode != NotifyNormal) return;
      TInputEvent ev;
      ev.Kind = TInputKind::MouseMove;
      ev.Window = c.window;
      ev.Pos = {c.x, c.y};
      ev.ScreenPos = {c.x_root, c.y_root};
      Push(std::move(ev));
      return;
    }
    case LeaveNotify: {
      const XCrossingEvent& c = e.xcrossing;
      if (!Find(c.window) || c.mode != NotifyNormal || c.detail == NotifyInferior || PointerGrab) return;
      TInputEvent ev;
      ev.Kind = TInputKind::PointerLeave;
      ev.Window = c.window;
      Push(std::move(ev));
      return;
    }
    case SelectionRequest:
      ServeRequest(e.xselectionrequest);
      return;
    case SelectionClear:
      SelectionCleared(e.xselectionclear);
      return;
    case MappingNotify:
      if (e.xmapping.request == MappingKeyboard || e.xmapping.request == MappingModifier) {
        XRefreshKeyboardMapping(&e.xmapping);
        UpdateNumLockMask();
      }
      return;
    default:
      if (HasRandr && e.type == RandrEventBase + RRScreenChangeNotify) {
        XRRUpdateConfiguration(&e);
        MonitorsValid = false;
      }
      return;
  }
}

// [SECTION] Geometry and state

void TX11Backend::TImpl::HandleConfigure(XConfigureEvent& c) {
  x11::TWindow* w = Find(c.window);
  if (!w) return;
  // Only the newest of a burst matters.
  XEvent next;
  while (XCheckTypedWindowEvent(Dpy, c.window, ConfigureNotify, &next)) c = next.xconfigure;
  int x = c.x, y = c.y;
  // A real event of a framed window is relative to the frame; the window
  // manager's synthetic ones are in root coordinates.
  if (w->Reparented && !c.send_event) {
    Window child = 0;
    x11::BeginTrap();
    const bool ok = XTranslateCoordinates(Dpy, w->Id, Root, 0, 0, &x, &y, &child);
    if (x11::EndTrap(Dpy) || !ok) return;
  }
  const TRect b{x, y, x + c.width, y + c.height};
  // The answer to one of our requests: it and the older ones are done; while
  // newer ones are outstanding it is history.
  auto answered = std::find(w->PendingBounds.begin(), w->PendingBounds.end(), b);
  if (answered != w->PendingBounds.end()) {
    w->PendingBounds.erase(w->PendingBounds.begin(), answered + 1);
    return;
  }
  if (b == w->Bounds) return;
  w->Bounds = b;
  if (w->State == TNativeWindowState::Normal) w->NormalBounds = b;
  TInputEvent ev;
  ev.Kind = TInputKind::Configure;
  ev.Window = w->Id;
  ev.Bounds = b;
  Push(std::move(ev));
}

void TX11Backend::TImpl::HandleProperty(XPropertyEvent& p) {
  if (p.window == Root) {
    if (p.atom == A.NetWorkArea || p.atom == A.NetCurrentDesktop) MonitorsValid = false;
    if (p.atom == A.NetSupportingWmCheck) WmCheck = -1;
    return;
  }
  XEvent e;
  e.xproperty = p;
  if (IsOutgoingProgress(e)) {
    ContinueOutgoing(p);
    return;
  }
  x11::TWindow* w = Find(p.window);
  if (w && (p.atom == A.WmState || p.atom == A.NetWmState)) ReadState(*w);
}

// What the window manager says of a window's state; without a window manager
// the state is what we set.
void TX11Backend::TImpl::ReadState(x11::TWindow& w) {
  if (w.OverrideRedirect || !w.Shown || !WindowManagerRunning()) return;
  const std::vector<Atom> states = ReadAtoms(w.Id, A.NetWmState);
  auto has = [&](Atom a) { return std::find(states.begin(), states.end(), a) != states.end(); };
  const std::vector<long> wmState = ReadLongs(w.Id, A.WmState, A.WmState);
  const bool iconic = (!wmState.empty() && wmState[0] == IconicState) || has(A.NetWmStateHidden);
  if (wmState.empty() || wmState[0] == WithdrawnState) return;  // not managed (yet)
  TNativeWindowState s = TNativeWindowState::Normal;
  if (iconic) {
    s = TNativeWindowState::Minimized;
  } else if (has(A.NetWmStateMaxVert) && has(A.NetWmStateMaxHorz)) {
    s = TNativeWindowState::Maximized;
  }
  if (s == w.State) return;
  w.State = s;
  TInputEvent ev;
  ev.Kind = TInputKind::StateChanged;
  ev.Window = w.Id;
  ev.State = s;
  Push(std::move(ev));
}

// [SECTION] Focus

void TX11Backend::TImpl::HandleFocus(XFocusChangeEvent& f, bool in) {
  // Grabs move the focus for a moment only; pointer-root focus is not ours to report.
  if (f.mode == NotifyGrab || f.mode == NotifyUngrab) return;
  if (f.detail == NotifyPointer || f.detail == NotifyInferior || f.detail == NotifyPointerRoot ||
      f.detail == NotifyDetailNone)
    return;
  x11::TWindow* w = Find(f.window);
  if (!w) return;
  if (in) {
    if (w->Ic) XSetICFocus(w->Ic);
    SyncLockKeys(0, true);
    if (Focused == w->Id) return;
    Focused = w->Id;
    TInputEvent ev;
    ev.Kind = TInputKind::Activate;
    ev.Window = w->Id;
    Push(std::move(ev));
    return;
  }
  if (w->Ic) XUnsetICFocus(w->Ic);
  if (Focused != w->Id) return;
  Focused = 0;
  // Another of our windows taking the focus reports its own activation.
  Window now = 0;
  int revert = 0;
  XGetInputFocus(Dpy, &now, &revert);
  if (Find(now)) return;
  KeysDown.fill(false);  // keys released elsewhere never come back to us
  TInputEvent ev;
  ev.Kind = TInputKind::Deactivate;
  ev.Window = 0;
  Push(std::move(ev));
}

// [SECTION] Keyboard

void TX11Backend::TImpl::UpdateNumLockMask() {
  NumLockMask = 0;
  XModifierKeymap* map = XGetModifierMapping(Dpy);
  if (!map) return;
  const KeyCode numLock = XKeysymToKeycode(Dpy, XK_Num_Lock);
  for (int mod = 0; mod < 8 && numLock; ++mod) {
    for (int k = 0; k < map->max_keypermod; ++k) {
      if (map->modifiermap[mod * map->max_keypermod + k] == numLock) NumLockMask = 1u << mod;
    }
  }
  XFreeModifiermap(map);
}

// The window manager's toggle bits follow the keyboard: from a key event's
// modifier state (the state before the key, which the window manager then
// toggles itself for a lock key), or from the keyboard's indicators.
void TX11Backend::TImpl::SyncLockKeys(unsigned state, bool fromIndicators) {
  if (fromIndicators) {
    if (!HasXkb) return;
    unsigned lit = 0;
    if (XkbGetIndicatorState(Dpy, XkbUseCoreKbd, &lit) != Success) return;
    if (CapsIndicator >= 0) SetToggle(VK_CAPITAL, lit & (1u << CapsIndicator));
    if (NumIndicator >= 0) SetToggle(VK_NUMLOCK, lit & (1u << NumIndicator));
    if (ScrollIndicator >= 0) SetToggle(VK_SCROLL, lit & (1u << ScrollIndicator));
    return;
  }
  SetToggle(VK_CAPITAL, (state & LockMask) != 0);
  if (NumLockMask) SetToggle(VK_NUMLOCK, (state & NumLockMask) != 0);
}

void TX11Backend::TImpl::HandleKey(XKeyEvent& k, bool press) {
  x11::TWindow* w = Find(k.window);
  if (!w) return;
  LastTime = k.time;
  // A press carries the modifier state before it; a release of a lock key
  // still shows the lock it is about to undo, so only presses count.
  if (press) SyncLockKeys(k.state, false);
  const KeySym base = XLookupKeysym(&k, 0);

  // Keypad keys by what Num Lock makes of them (KP_7 or KP_Home).
  KeySym vkSym = base;
  if (IsKeypadKey(base) || IsPrivateKeypadKey(base)) {
    KeySym looked = NoSymbol;
    char ignored[8];
    XLookupString(&k, ignored, sizeof ignored, &looked, nullptr);
    if (looked != NoSymbol) vkSym = looked;
  }

  if (!press) {
    if (k.keycode < KeysDown.size()) KeysDown[k.keycode] = false;
    const int vk = x11::KeySymToVk(vkSym, k.keycode);
    if (!vk) return;
    TInputEvent ev;
    ev.Kind = TInputKind::KeyUp;
    ev.Window = w->Id;
    ev.Key = vk;
    Push(std::move(ev));
    return;
  }

  std::string text;
  KeySym sym = NoSymbol;
  bool haveSym = true;
  if (w->Ic) {
    char buf[64];
    Status status = 0;
    int n = Xutf8LookupString(w->Ic, &k, buf, int(sizeof buf), &sym, &status);
    if (status == XBufferOverflow) {
      std::string big(size_t(n), '\0');
      n = Xutf8LookupString(w->Ic, &k, big.data(), n, &sym, &status);
      text.assign(big.data(), size_t(std::max(0, n)));
    } else if (status == XLookupChars || status == XLookupBoth) {
      text.assign(buf, size_t(std::max(0, n)));
    }
    if (status == XLookupNone) return;
    haveSym = status == XLookupKeySym || status == XLookupBoth;
  } else {
    // ASCII as the lookup gives it (control characters included), the rest
    // from the symbol (the lookup's bytes follow the locale's encoding).
    char buf[64];
    const int n = XLookupString(&k, buf, int(sizeof buf), &sym, nullptr);
    if (n == 1 && static_cast<unsigned char>(buf[0]) < 0x80) {
      text.assign(buf, 1);
    } else {
      text = x11::KeySymToUtf8(sym);
    }
  }

  // Text the input method commits (no key of ours behind it).
  const int vk = (k.keycode == 0 || !haveSym) ? 0 : x11::KeySymToVk(vkSym, k.keycode);
  if (!vk) {
    if (!text.empty()) {
      TInputEvent ev;
      ev.Kind = TInputKind::Text;
      ev.Window = w->Id;
      ev.Text = std::move(text);
      Push(std::move(ev));
    }
    return;
  }
  // Control characters (Enter, Tab, Backspace, Escape, Ctrl+letter, Delete)
  // come from the window manager's own rules for the key.
  if (IsControlText(text)) text.clear();
  TInputEvent ev;
  ev.Kind = TInputKind::KeyDown;
  ev.Window = w->Id;
  ev.Key = vk;
  ev.Text = std::move(text);
  if (k.keycode < KeysDown.size()) {
    ev.Repeat = KeysDown[k.keycode];
    KeysDown[k.keycode] = true;
  }
  Push(std::move(ev));
}

// [SECTION] Input method

void TX11Backend::TImpl::OpenInputMethod() {
  if (!UseIm || Im) return;
  if (!XSupportsLocale()) return;
  // The user's input method ($XMODIFIERS), else the built-in one.
  XSetLocaleModifiers("");
  Im = XOpenIM(Dpy, nullptr, nullptr, nullptr);
  if (!Im) {
    XSetLocaleModifiers("@im=none");
    Im = XOpenIM(Dpy, nullptr, nullptr, nullptr);
  }
  if (!Im) {
    if (!ImWatching) {
      ImWatching = XRegisterIMInstantiateCallback(Dpy, nullptr, nullptr, nullptr, ImInstantiated,
                                                  reinterpret_cast<XPointer>(this));
    }
    return;
  }
  XIMStyles* styles = nullptr;
  ImStyle = 0;
  if (!XGetIMValues(Im, XNQueryInputStyle, &styles, nullptr) && styles) {
    // Input methods that draw their own windows (root style), else none.
    static const XIMStyle kPreferred[] = {XIMPreeditNothing | XIMStatusNothing, XIMPreeditNothing | XIMStatusNone,
                                          XIMPreeditNone | XIMStatusNothing, XIMPreeditNone | XIMStatusNone};
    for (XIMStyle want : kPreferred) {
      for (unsigned i = 0; i < styles->count_styles && !ImStyle; ++i) {
        if (styles->supported_styles[i] == want) ImStyle = want;
      }
      if (ImStyle) break;
    }
    XFree(styles);
  }
  if (!ImStyle) {
    XCloseIM(Im);
    Im = nullptr;
    return;
  }
  XIMCallback destroy{reinterpret_cast<XPointer>(this), ImDestroyed};
  XSetIMValues(Im, XNDestroyCallback, &destroy, nullptr);
  for (auto& [id, w] : Windows) CreateIc(w);
}

void TX11Backend::TImpl::CreateIc(x11::TWindow& w) {
  if (!Im || w.Ic) return;
  w.Ic = XCreateIC(Im, XNInputStyle, ImStyle, XNClientWindow, w.Id, XNFocusWindow, w.Id, nullptr);
  if (!w.Ic) return;
  long filter = 0;
  if (!XGetICValues(w.Ic, XNFilterEvents, &filter, nullptr) && (filter & ~w.EventMask)) {
    w.EventMask |= filter;
    XSelectInput(Dpy, w.Id, w.EventMask);
  }
  if (Focused == w.Id) XSetICFocus(w.Ic);
}

// The input method went away (its server ended): its contexts are gone with
// it. Keys fall back to plain lookups until one appears again.
void TX11Backend::TImpl::ImDestroyed(XIM /*im*/, XPointer clientData, XPointer /*callData*/) {
  auto* self = reinterpret_cast<TImpl*>(clientData);
  self->Im = nullptr;
  for (auto& [id, w] : self->Windows) w.Ic = nullptr;
  if (!self->ImWatching) {
    self->ImWatching = XRegisterIMInstantiateCallback(self->Dpy, nullptr, nullptr, nullptr, ImInstantiated,
                                                      reinterpret_cast<XPointer>(self));
  }
}

void TX11Backend::TImpl::ImInstantiated(Display* dpy, XPointer clientData, XPointer /*callData*/) {
  auto* self = reinterpret_cast<TImpl*>(clientData);
  XUnregisterIMInstantiateCallback(dpy, nullptr, nullptr, nullptr, ImInstantiated, clientData);
  self->ImWatching = false;
  self->OpenInputMethod();
}
