// Messages: sending, the default window procedure, the posted-message queue
// and the message loop (GetMessage / PeekMessage), timers, the clock, system
// metrics and parameters, monitors, clipboard, and the backend in force.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <thread>

#include "host/core/thread.h"
#include "host/gfx/graphics.h"
#include "host/wm/clock.h"
#include "host/wm/headless.h"
#include "host/wm/wndstate.h"

namespace {

// Read with acquire ordering because WakeMessageLoop can run on any thread that posts; it stays
// null until Backend() or SetBackend first stores a value.
std::atomic<IBackend*> CurrentBackend{nullptr};
// Owns the headless backend that Backend() creates on demand; SetBackend drops it once any other
// backend is installed.
std::unique_ptr<THeadlessBackend> DefaultBackend;
// Captured during static initialisation, so it names whichever thread runs that; PostMessage
// compares against it before reading the cursor position.
std::thread::id UiThread = std::this_thread::get_id();

// WS_MINIMIZE is tested first, so a window with both state bits reports SIZE_MINIMIZED.
WPARAM SizeKind(HWND hwnd) {
  if (hwnd->Style & WS_MINIMIZE) return SIZE_MINIMIZED;
  if (hwnd->Style & WS_MAXIMIZE) return SIZE_MAXIMIZED;
  return SIZE_RESTORED;
}

// A 0/0 pair means no filter at all. Otherwise the bounds are inclusive: 0x0100..0x0109 admits
// both ends, and a minimum above the maximum admits nothing.
bool InRange(UINT message, UINT filterMin, UINT filterMax) {
  if (filterMin == 0 && filterMax == 0) return true;
  return message >= filterMin && message <= filterMax;
}

// WM_PRINT: the frame, the background, the client area and the children
// into any canvas, at its current logical origin (the window's top-left).
void PrintWindow(HWND hwnd, HDC dc, LPARAM flags) {
  // With PRF_CHECKVISIBLE an invisible window prints nothing, not even its children.
  if ((flags & PRF_CHECKVISIBLE) && !wm::Visible(hwnd)) return;
  // Paired with the RestoreState at the end, so every origin shift and clip made here is undone
  // for the caller's canvas.
  dc->SaveState();
  if (flags & PRF_NONCLIENT) {
    wm::PaintNonClient(hwnd, *dc);
    // After the frame is drawn, the origin moves to the client's top-left, so the erase and client
    // messages below draw in client coordinates.
    dc->OffsetViewportOrg(hwnd->Client.Left, hwnd->Client.Top);
  }
  // Clips to the client size so background and client painting cannot spill onto the frame.
  dc->IntersectClipRect({0, 0, hwnd->Client.Width(), hwnd->Client.Height()});
  if (flags & PRF_ERASEBKGND) SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  // Liveness is checked again because the WM_ERASEBKGND handler may have destroyed the window.
  if ((flags & PRF_CLIENT) && wm::Live(hwnd))
    SendMessage(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), flags);
  if ((flags & PRF_CHILDREN) && wm::Live(hwnd)) {
    // Walks a copy of Children from last to first, so handlers that add or remove children cannot
    // disturb the loop.
    const std::vector<HWND> children(hwnd->Children.rbegin(), hwnd->Children.rend());
    for (HWND child : children) {
      if (!wm::Live(child) || !(child->Style & WS_VISIBLE)) continue;
      dc->SaveState();
      // Each child gets its own saved state, offset by its Rect and clipped to its size, and
      // PRF_NONCLIENT is added so its frame is printed as well.
      dc->OffsetViewportOrg(child->Rect.Left, child->Rect.Top);
      dc->IntersectClipRect({0, 0, child->Width(), child->Height()});
      SendMessage(child, WM_PRINT, reinterpret_cast<WPARAM>(dc), flags | PRF_NONCLIENT);
      dc->RestoreState();
    }
  }
  dc->RestoreState();
}

void DefSetCursor(HWND hwnd, TMessage& m) {
  // The hit code is read as signed 16 bits, so a low word of 0xFFFE becomes -2 rather than 65534
  // and the negative cases below can match.
  const int hit = int(int16_t(m.LParamLo()));
  const UINT mouseMsg = m.LParamHi();
  // A child asks its parent first, except over its own sizing border.
  if (hwnd->Parent && (hit < HTSIZEFIRST || hit > HTSIZELAST)) {
    // A nonzero answer from the parent settles the cursor, and this window does nothing more.
    if (SendMessage(hwnd->Parent, WM_SETCURSOR, m.WParam, m.LParam)) {
      m.Result = 1;
      return;
    }
  }
  // The class cursor only when the message is about this window itself.
  if (HwndFromParam(intptr_t(m.WParam)) != hwnd) {
    m.Result = 0;
    return;
  }
  switch (hit) {
    // An error hit beeps only on a button press, and Result 0 leaves the cursor as it is.
    case HTERROR:
      if (mouseMsg == WM_LBUTTONDOWN || mouseMsg == WM_RBUTTONDOWN || mouseMsg == WM_MBUTTONDOWN)
        MessageBeep(0);
      m.Result = 0;
      return;
    case HTCLIENT:
      // Uses the window's own cursor, or the arrow when it has none.
      SetCursor(hwnd->Cursor ? hwnd->Cursor : IDC_ARROW);
      break;
    case HTLEFT:
    case HTRIGHT: SetCursor(IDC_SIZEWE); break;
    case HTTOP:
    case HTBOTTOM: SetCursor(IDC_SIZENS); break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: SetCursor(IDC_SIZENWSE); break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: SetCursor(IDC_SIZENESW); break;
    default: SetCursor(IDC_ARROW); break;
  }
  // Result 1 tells a forwarding child that the cursor is set.
  m.Result = 1;
}

}  // namespace

namespace {
// Worker threads' Synchronize and Queue run in the loop; their arrival wakes it.
bool RunSynchronized() { return IsMainThread() && CheckSynchronize(0); }
}  // namespace

// The state is a function-local static, so it is built on first use. The lambda runs exactly once
// on that first call and installs the sync hook and the wake callback before anything else can use
// the state.
TWmState& Wm() {
  static TWmState state;
  static const bool wired = [] {
    state.SyncHook = RunSynchronized;
    SetWakeMainThread(WakeMessageLoop);
    return true;
  }();
  (void)wired;
  return state;
}

// [SECTION] Backend

IBackend& Backend() {
  // The headless backend is created lazily on the first call that finds no backend installed.
  IBackend* b = CurrentBackend.load(std::memory_order_acquire);
  if (!b) {
    DefaultBackend = std::make_unique<THeadlessBackend>(false);
    b = DefaultBackend.get();
    CurrentBackend.store(b, std::memory_order_release);
  }
  return *b;
}

void SetBackend(IBackend* backend) {
  // Pooled buffers may hold memory of the backend that is going.
  if (backend != CurrentBackend.load(std::memory_order_acquire)) wm::ClearBufferPool();
  CurrentBackend.store(backend, std::memory_order_release);
  // Passing the default itself keeps it. Passing any other value, including null, frees it, and
  // after a null the next Backend() call builds a fresh headless one.
  if (backend != DefaultBackend.get()) DefaultBackend.reset();
}

// [SECTION] Sending and the default window procedure

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A destroyed or unknown handle returns 0 without calling any procedure.
  if (!wm::Live(hwnd)) return 0;
  TMessage m{msg, wParam, lParam, 0};
  // A window with a Target gets only the Target; DefWindowProc runs directly only for windows
  // without one.
  if (hwnd->Target) {
    hwnd->Target->WindowMessage(hwnd, m);
  } else {
    DefWindowProc(hwnd, m);
  }
  return m.Result;
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage m{msg, wParam, lParam, 0};
  DefWindowProc(hwnd, m);
  return m.Result;
}

void DefWindowProc(HWND hwnd, TMessage& m) {
  // Result is reset first, so any message not handled below returns 0 whatever the caller left in
  // it.
  m.Result = 0;
  if (!wm::Live(hwnd)) return;
  // Scroll-bar handling gets the first chance and, when it claims the message, nothing below runs.
  if (wm::ScrollBarDefProc(hwnd, m)) return;
  switch (m.Msg) {
    case WM_NCCREATE:
      // Result 1 lets creation proceed.
      m.Result = 1;
      return;
    case WM_NCCALCSIZE:
      // A nonzero WParam means LParam points to TNCCalcSizeParams, and only its first rectangle is
      // replaced; otherwise LParam points to a single TRect.
      if (m.WParam) {
        auto* p = reinterpret_cast<TNCCalcSizeParams*>(m.LParam);
        p->rgrc[0] = wm::DefaultClientRect(hwnd, p->rgrc[0]);
      } else {
        auto* r = reinterpret_cast<TRect*>(m.LParam);
        *r = wm::DefaultClientRect(hwnd, *r);
      }
      return;
    case WM_NCPAINT: {
      // When the client covers the whole window there is no frame, so no DC is taken at all.
      if (hwnd->Client == TRect{0, 0, hwnd->Width(), hwnd->Height()}) return;
      HDC dc = GetWindowDC(hwnd);
      // The client area is excluded so frame painting cannot overwrite client content.
      dc->ExcludeClipRect(hwnd->Client);
      wm::PaintNonClient(hwnd, *dc);
      ReleaseDC(hwnd, dc);
      return;
    }
    case WM_NCHITTEST:
      m.Result = wm::DefaultHitTest(hwnd, {GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)});
      return;
    case WM_ERASEBKGND: {
      // With no background colour, or no DC in WParam, Result stays 0 and the background counts as
      // not erased.
      if (hwnd->Background == clNone || !m.WParam) return;
      HDC dc = reinterpret_cast<HDC>(m.WParam);
      dc->SaveState();
      dc->Brush().SetColor(hwnd->Background);
      dc->Brush().SetStyle(bsSolid);
      // Fills from (0,0) with the client size, which assumes the DC's origin is already at the
      // client's top-left, as PrintWindow arranges.
      dc->FillRect({0, 0, hwnd->Client.Width(), hwnd->Client.Height()});
      dc->RestoreState();
      m.Result = 1;
      return;
    }
    case WM_PAINT: {
      // An empty BeginPaint/EndPaint pair, so a window with no painting of its own still has its
      // pending paint consumed.
      TPaintStruct ps;
      BeginPaint(hwnd, ps);
      EndPaint(hwnd, ps);
      return;
    }
    case WM_PRINT:
      if (m.WParam) PrintWindow(hwnd, reinterpret_cast<HDC>(m.WParam), m.LParam);
      return;
    case WM_SETCURSOR:
      DefSetCursor(hwnd, m);
      return;
    case WM_MOUSEACTIVATE:
      // A nonzero answer from the parent wins; otherwise, and for a top-level window, the result
      // is MA_ACTIVATE.
      if (hwnd->Parent) {
        m.Result = SendMessage(hwnd->Parent, WM_MOUSEACTIVATE, m.WParam, m.LParam);
        if (m.Result) return;
      }
      m.Result = MA_ACTIVATE;
      return;
    case WM_ACTIVATE:
      // On activation of a window that is not minimized, focus moves to it only when focus is
      // empty or outside its subtree; a focused child keeps focus.
      if (m.WParamLo() != WA_INACTIVE && !(hwnd->Style & WS_MINIMIZE)) {
        const HWND focus = Wm().Focus;
        if (!focus || !wm::IsAncestorOrSelf(hwnd, focus)) SetFocus(hwnd);
      }
      return;
    case WM_NCACTIVATE:
      m.Result = 1;
      return;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return;
    case WM_SYSCOMMAND:
      // The low four bits are masked off, so SC_CLOSE|3 still closes. Commands not listed do
      // nothing.
      switch (m.WParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        default: break;
      }
      return;
    case WM_SYSKEYDOWN:
      // Bit 29 of lParam is the Alt context flag, so Alt+F4 in any window closes that window's
      // root.
      if (m.WParam == WPARAM(VK_F4) && (m.LParam & (LPARAM(1) << 29)))
        SendMessage(wm::Root(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      return;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
      // These bubble up to the parent and return its answer; at a top-level window Result stays 0.
      if (hwnd->Parent) m.Result = SendMessage(hwnd->Parent, m.Msg, m.WParam, m.LParam);
      return;
    case WM_GETTEXT:
      // LParam points to a std::string, not a character buffer. A null LParam just reports the
      // length, which is returned in every case.
      if (m.LParam) *reinterpret_cast<std::string*>(m.LParam) = hwnd->Text;
      m.Result = LRESULT(hwnd->Text.size());
      return;
    case WM_GETTEXTLENGTH:
      m.Result = LRESULT(hwnd->Text.size());
      return;
    case WM_SETTEXT:
      // A null LParam clears the text. Only a top-level window that has a native handle gets its
      // native title updated.
      hwnd->Text = m.LParam ? *reinterpret_cast<const std::string*>(m.LParam) : std::string();
      if (hwnd->IsTopLevel() && hwnd->Native) Backend().SetNativeWindowTitle(hwnd->Native, hwnd->Text);
      m.Result = 1;
      return;
    case WM_WINDOWPOSCHANGED: {
      const auto* wp = reinterpret_cast<const TWindowPos*>(m.LParam);
      if (!wp) return;
      // WM_MOVE carries the client's position, which is the window Rect plus the client offset:
      // Rect.Left 100 and Client.Left 4 give x=104. MAKELPARAM keeps 16 bits of each coordinate.
      if (!(wp->flags & wm::SWP_NOCLIENTMOVE)) {
        SendMessage(hwnd, WM_MOVE, 0,
                    MAKELPARAM(hwnd->Rect.Left + hwnd->Client.Left, hwnd->Rect.Top + hwnd->Client.Top));
      }
      // Liveness is checked again because the WM_MOVE handler may have destroyed the window.
      if (!(wp->flags & wm::SWP_NOCLIENTSIZE) && wm::Live(hwnd)) {
        SendMessage(hwnd, WM_SIZE, SizeKind(hwnd),
                    MAKELPARAM(hwnd->Client.Width(), hwnd->Client.Height()));
      }
      return;
    }
    case WM_CANCELMODE:
      // Capture is released only when this window holds it.
      if (Wm().Capture == hwnd) ReleaseCapture();
      return;
    case WM_SETREDRAW:
      // Only the WS_VISIBLE bit is toggled; nothing is invalidated or repainted.
      if (m.WParam) {
        hwnd->Style |= WS_VISIBLE;
      } else {
        hwnd->Style &= ~WS_VISIBLE;
      }
      return;
    case WM_CHANGEUISTATE:
      // The request climbs to the root, and the root turns it into WM_UPDATEUISTATE, which then
      // spreads down to every descendant.
      if (hwnd->Parent) {
        SendMessage(hwnd->Parent, WM_CHANGEUISTATE, m.WParam, m.LParam);
      } else {
        SendMessage(hwnd, WM_UPDATEUISTATE, m.WParam, m.LParam);
      }
      return;
    case WM_UPDATEUISTATE: {
      const int action = m.WParamLo();
      // Only three flags can change. For example, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS) sets just
      // the hide-focus bit, while UIS_INITIALIZE ignores the bits and takes the state from
      // KeyboardCues.
      const int bits = m.WParamHi() & (UISF_HIDEFOCUS | UISF_HIDEACCEL | UISF_ACTIVE);
      if (action == UIS_SET) hwnd->UiState |= bits;
      else if (action == UIS_CLEAR) hwnd->UiState &= ~bits;
      else if (action == UIS_INITIALIZE) hwnd->UiState = Wm().KeyboardCues ? 0 : (UISF_HIDEFOCUS | UISF_HIDEACCEL);
      // Sends to a copy of Children, so handlers that change the list cannot break the loop; each
      // child's default handling recurses to its own children.
      const std::vector<HWND> children = hwnd->Children;
      for (HWND child : children) SendMessage(child, WM_UPDATEUISTATE, m.WParam, m.LParam);
      return;
    }
    case WM_QUERYUISTATE:
      m.Result = hwnd->UiState;
      return;
    default:
      return;
  }
}

// [SECTION] Queue

bool wm::PassesFilter(HWND msgHwnd, UINT message, HWND filter, UINT filterMin, UINT filterMax) {
  // WM_QUIT passes every filter, whatever window or range is asked for.
  if (message == WM_QUIT) return true;
  if (!InRange(message, filterMin, filterMax)) return false;
  if (!filter) return true;
  // A filter of HwndFromParam(-1) selects thread messages only, meaning those with a null window.
  if (filter == HwndFromParam(-1)) return msgHwnd == nullptr;
  // Otherwise the message's window must be live and be the filter window or one of its
  // descendants.
  return msgHwnd && wm::Live(msgHwnd) && wm::IsAncestorOrSelf(filter, msgHwnd);
}

void wm::RemoveWindowMessages(HWND hwnd) {
  TWmState& s = Wm();
  {
    // Posted is guarded because PostMessage can run on other threads; Input is changed here
    // without the lock.
    std::lock_guard<std::mutex> lock(s.QueueLock);
    s.Posted.erase(std::remove_if(s.Posted.begin(), s.Posted.end(),
                                  [hwnd](const TMsg& m) { return m.hwnd == hwnd; }),
                   s.Posted.end());
  }
  s.Input.erase(std::remove_if(s.Input.begin(), s.Input.end(),
                               [hwnd](const TQueuedInput& q) { return q.Msg.hwnd == hwnd; }),
                s.Input.end());
}

// Can be called from any thread. A null hwnd posts a thread message, and a dead window is refused
// under LiveLock. A window that dies after this check is dropped later by FetchPosted.
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWmState& s = Wm();
  if (hwnd) {
    std::lock_guard<std::mutex> lock(s.LiveLock);
    if (!s.Live.count(hwnd)) return false;
  }
  TMsg m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  // The message is stamped when posted, not when it is fetched.
  m.time = DWORD(ClockNowMs());
  // The cursor position is read only on the UI thread; posts from other threads leave pt at its
  // default.
  if (std::this_thread::get_id() == UiThread) m.pt = s.CursorPos;
  {
    std::lock_guard<std::mutex> lock(s.QueueLock);
    s.Posted.push_back(m);
  }
  // Wakes the loop so that a GetMessage blocked in WaitForEvents sees the new message.
  WakeMessageLoop();
  return true;
}

// Quit is a flag rather than a queue entry, so a second call before retrieval only replaces the
// exit code, and Fetch returns it only after matching posted messages are gone.
void PostQuitMessage(int exitCode) {
  TWmState& s = Wm();
  {
    std::lock_guard<std::mutex> lock(s.QueueLock);
    s.QuitPending = true;
    s.QuitCode = exitCode;
  }
  WakeMessageLoop();
}

void WakeMessageLoop() {
  // With no backend yet there is nothing waiting, so nothing is woken.
  if (IBackend* b = CurrentBackend.load(std::memory_order_acquire)) b->Wake();
}

void SetIdleSyncHook(std::function<bool()> hook) {
  // An empty function restores the default hook instead of disabling it.
  Wm().SyncHook = hook ? std::move(hook) : std::function<bool()>(RunSynchronized);
}

namespace {

// Returns the first matching message in post order. Erasing a message to a dead window invalidates
// the iterator, so the scan starts over; it returns false only after a pass that erased nothing
// and matched nothing.
bool FetchPosted(TMsg& msg, HWND filter, UINT filterMin, UINT filterMax, bool remove) {
  TWmState& s = Wm();
  for (;;) {
    bool found = false;
    {
      std::lock_guard<std::mutex> lock(s.QueueLock);
      for (auto it = s.Posted.begin(); it != s.Posted.end(); ++it) {
        if (it->hwnd && !s.Live.count(it->hwnd)) {
          // Posted to a window that died since: nobody to receive it.
          s.Posted.erase(it);
          found = true;
          break;
        }
        // A filtered-out message stays where it is for a later fetch.
        if (!wm::PassesFilter(it->hwnd, it->message, filter, filterMin, filterMax)) continue;
        msg = *it;
        // Without remove the message is copied and left at its place, so the next peek returns it
        // again.
        if (remove) s.Posted.erase(it);
        return true;
      }
    }
    if (!found) return false;
  }
}

// Chooses, among timers already due that pass the window filter, the one due earliest; on a tie
// the first in the list wins. The caller has already checked the range, hence the 0/0 here.
bool FetchTimer(TMsg& msg, HWND filter, bool remove, uint64_t now) {
  TWmState& s = Wm();
  TWmTimer* due = nullptr;
  for (TWmTimer& t : s.Timers) {
    if (t.Due > now) continue;
    if (!wm::PassesFilter(t.Hwnd, WM_TIMER, filter, 0, 0)) continue;
    if (!due || t.Due < due->Due) due = &t;
  }
  if (!due) return false;
  msg = TMsg();
  msg.hwnd = due->Hwnd;
  msg.message = WM_TIMER;
  // WParam carries the timer id, and lParam stays 0 from the reset above.
  msg.wParam = due->Id;
  msg.time = DWORD(now);
  msg.pt = s.CursorPos;
  // The next period counts from now, so a late timer never fires twice in a row.
  if (remove) due->Due = now + due->Elapse;
  return true;
}

// Sources are tried in a fixed order: posted messages, quit, the sync hook, input, paint, hover,
// then timers. The loop repeats only after the hook did work.
bool Fetch(TMsg& msg, HWND filter, UINT filterMin, UINT filterMax, bool remove) {
  TWmState& s = Wm();
  for (;;) {
    if (FetchPosted(msg, filter, filterMin, filterMax, remove)) return true;
    {
      std::lock_guard<std::mutex> lock(s.QueueLock);
      if (s.QuitPending) {
        msg = TMsg();
        msg.message = WM_QUIT;
        msg.wParam = WPARAM(s.QuitCode);
        msg.time = DWORD(ClockNowMs());
        if (remove) s.QuitPending = false;
        return true;
      }
    }
    // The hook runs only when removing, so peeks without removal never run synchronized work.
    // After work runs, the sources are checked again because that work may have posted messages.
    if (remove && s.SyncHook && s.SyncHook()) {
      ++s.HookWork;
      continue;
    }
    if (wm::FetchInput(msg, filter, filterMin, filterMax, remove)) return true;
    // Paint is considered only when WM_PAINT falls within the range.
    if (InRange(WM_PAINT, filterMin, filterMax)) {
      // A thread-only filter never yields paint, since paint always belongs to a window.
      const HWND paintFilter = filter == HwndFromParam(-1) ? nullptr : filter;
      bool found = false;
      if (filter != HwndFromParam(-1)) {
        // WM_PAINT is made up, not queued: it is returned for as long as FindPaintable finds the
        // window, so remove has no effect on it. A pending frame paint is sent synchronously
        // first, and if the window then died or no longer needs painting the search moves on.
        while (HWND p = wm::FindPaintable(paintFilter)) {
          if (p->NcPaint) {
            p->NcPaint = false;
            SendMessage(p, WM_NCPAINT, 1, 0);
            if (!wm::Live(p) || !wm::NeedsPaint(p)) continue;
          }
          msg = TMsg();
          msg.hwnd = p;
          msg.message = WM_PAINT;
          msg.time = DWORD(ClockNowMs());
          msg.pt = s.CursorPos;
          found = true;
          break;
        }
      }
      if (found) return true;
      // Presenting happens only once no paintable window is left within the filter.
      wm::PresentAll();
    }
    const uint64_t now = ClockNowMs();
    // A hover message the filter rejects is not returned; WaitTimeout treats that case as having
    // no hover pending.
    if (wm::CheckHover(now, msg, remove) &&
        wm::PassesFilter(msg.hwnd, msg.message, filter, filterMin, filterMax))
      return true;
    if (InRange(WM_TIMER, filterMin, filterMax) && FetchTimer(msg, filter, remove, now)) return true;
    return false;
  }
}

// Stores the time and position that GetMessageTime and GetMessagePos report, for removed messages
// only.
void Retrieved(const TMsg& msg) {
  TWmState& s = Wm();
  s.MessageTime = msg.time;
  s.MessagePos = msg.pt;
}

// Returns -1 when no timer or hover is pending. Otherwise it returns the milliseconds until the
// nearest one: at now 1000, a timer at 1250 and a hover at 1100 give 100. The result is capped to
// fit an int.
int WaitTimeout() {
  const uint64_t now = ClockNowMs();
  bool anyTimer = false, anyHover = false;
  const uint64_t timer = wm::NextTimerDue(now, anyTimer);
  const uint64_t hover = wm::HoverDue(anyHover);
  if (anyHover && hover <= now) anyHover = false;  // due but filtered out
  if (!anyTimer && !anyHover) return -1;
  // With both pending the earlier one wins; with only a hover it is used alone.
  uint64_t due = anyTimer ? timer : hover;
  if (anyHover) due = std::min(due, hover);
  if (due <= now) return 0;
  return int(std::min<uint64_t>(due - now, 0x7FFFFFFF));
}

}  // namespace

// Blocks until something matches. It returns false only for WM_QUIT, and msg is filled in that
// case too.
bool GetMessage(TMsg& msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  for (;;) {
    if (Fetch(msg, hwnd, filterMin, filterMax, true)) {
      Retrieved(msg);
      return msg.message != WM_QUIT;
    }
    // Returning from the wait, by wake or by timeout, just leads to another fetch.
    Backend().WaitForEvents(WaitTimeout());
  }
}

// Never blocks. Without PM_REMOVE the message stays queued, and the message time and position are
// not updated.
bool PeekMessage(TMsg& msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  const bool remove = (removeFlags & PM_REMOVE) != 0;
  if (!Fetch(msg, hwnd, filterMin, filterMax, remove)) return false;
  if (remove) Retrieved(msg);
  return true;
}

// Returns at once when anything matches, without removing it and without running the sync hook;
// otherwise it waits once. It returns true in every case.
bool WaitMessage() {
  TMsg msg;
  if (Fetch(msg, nullptr, 0, 0, false)) return true;
  Backend().WaitForEvents(WaitTimeout());
  return true;
}

LRESULT DispatchMessage(const TMsg& msg) {
  // Thread messages and messages to dead windows are not delivered and return 0.
  if (!msg.hwnd || !wm::Live(msg.hwnd)) return 0;
  if (msg.message == WM_PAINT) {
    // WM_PAINT goes through SendPaint rather than being sent as a raw message.
    wm::SendPaint(msg.hwnd);
    return 0;
  }
  return SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

bool TranslateMessage(const TMsg& msg) {
  TWmState& s = Wm();
  // Key-up messages report success but post nothing.
  if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) return true;
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  std::u32string text;
  const TMsg& last = s.LastKeyMsg;
  // The text saved for the last key message is reused only when all five fields match it;
  // otherwise the text is worked out from the virtual key.
  if (last.hwnd == msg.hwnd && last.message == msg.message && last.wParam == msg.wParam &&
      last.lParam == msg.lParam && last.time == msg.time) {
    text = s.LastKeyText;
  } else {
    text = wm::KeyText(int(msg.wParam));
  }
  const UINT charMsg = msg.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // Each character is posted on its own with the key's lParam, so one key can yield several
  // WM_CHARs or none; true is still returned.
  for (char32_t c : text) PostMessage(msg.hwnd, charMsg, WPARAM(c), msg.lParam);
  return true;
}

int ProcessPendingMessages() {
  TWmState& s = Wm();
  int count = 0;
  // Drains everything pending, capped at a million fetches. The count includes hook runs as well
  // as dispatched messages.
  for (int guard = 0; guard < 1000000; ++guard) {
    const unsigned hookBefore = s.HookWork;
    TMsg msg;
    const bool got = PeekMessage(msg, nullptr, 0, 0, PM_REMOVE);
    count += int(s.HookWork - hookBefore);
    if (!got) break;
    if (msg.message == WM_QUIT) {
      // WM_QUIT is posted again so that an outer GetMessage loop still receives it.
      PostQuitMessage(int(msg.wParam));
      break;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    ++count;
  }
  return count;
}

DWORD GetMessageTime() { return Wm().MessageTime; }

DWORD GetMessagePos() {
  const TPoint p = Wm().MessagePos;
  // X goes in the low word and Y in the high word, 16 bits each, so X=-5 becomes 0xFFFB.
  return DWORD(uint32_t(uint16_t(p.X)) | (uint32_t(uint16_t(p.Y)) << 16));
}

UINT RegisterWindowMessage(const std::string& name) {
  if (name.empty()) return 0;
  std::string key = name;
  // Names are lowercased, so "MyMsg" and "mymsg" get the same id.
  for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
  auto& map = Wm().RegisteredMessages;
  auto it = map.find(key);
  if (it != map.end()) return it->second;
  if (map.size() >= 0x4000) return 0;
  // Ids are handed out from 0xC000 in registration order; the cap of 0x4000 entries makes 0xFFFF
  // the last id, after which 0 is returned. An empty name also returns 0.
  const UINT id = UINT(0xC000 + map.size());
  map.emplace(key, id);
  return id;
}

// [SECTION] Timers and time

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse) {
  TWmState& s = Wm();
  if (hwnd && !wm::Live(hwnd)) return 0;
  // The interval is clamped to the USER_TIMER range before it is stored.
  elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  const uint64_t now = ClockNowMs();
  if (!hwnd) {
    // A thread timer is reused only for a nonzero id that already exists and, when found, is
    // restarted from now.
    auto it = std::find_if(s.Timers.begin(), s.Timers.end(),
                           [id](const TWmTimer& t) { return !t.Hwnd && t.Id == id && id != 0; });
    if (it != s.Timers.end()) {
      it->Elapse = elapse;
      it->Due = now + elapse;
      return id;
    }
    // Any other call makes a new thread timer whose id is 0x8000 plus a counter, ignoring the id
    // passed in; after ResetWindowManager the first is 0x8001.
    id = 0x8000 + s.NextThreadTimerId++;
    s.Timers.push_back({nullptr, id, elapse, now + elapse});
    return id;
  }
  for (TWmTimer& t : s.Timers) {
    // A window timer is identified by the pair of window and id, and setting it again restarts its
    // period from now.
    if (t.Hwnd == hwnd && t.Id == id) {
      t.Elapse = elapse;
      t.Due = now + elapse;
      // An id of 0 is stored as 0, but 1 is returned.
      return id ? id : 1;
    }
  }
  s.Timers.push_back({hwnd, id, elapse, now + elapse});
  return id ? id : 1;
}

// Removes the first timer matching both window and id, and returns false when there is none.
bool KillTimer(HWND hwnd, UINT_PTR id) {
  auto& timers = Wm().Timers;
  auto it = std::find_if(timers.begin(), timers.end(),
                         [&](const TWmTimer& t) { return t.Hwnd == hwnd && t.Id == id; });
  if (it == timers.end()) return false;
  timers.erase(it);
  return true;
}

void wm::KillWindowTimers(HWND hwnd) {
  auto& timers = Wm().Timers;
  // Removes every timer of the window; null removes every thread timer.
  timers.erase(std::remove_if(timers.begin(), timers.end(), [hwnd](const TWmTimer& t) { return t.Hwnd == hwnd; }),
               timers.end());
}

// Considers only timers due after now. With none, any is false and the returned value is now
// itself.
uint64_t wm::NextTimerDue(uint64_t now, bool& any) {
  any = false;
  uint64_t due = now;
  // Timers already due but not fetched (a filter left them out) cannot end a wait.
  for (const TWmTimer& t : Wm().Timers) {
    if (t.Due <= now) continue;
    if (!any || t.Due < due) due = t.Due;
    any = true;
  }
  return due;
}

// The 64-bit clock is truncated, so this value wraps around.
DWORD GetTickCount() { return DWORD(ClockNowMs()); }
uint64_t GetTickCount64() { return ClockNowMs(); }

// [SECTION] System metrics and parameters

namespace {

std::vector<TDisplayMonitor> MonitorList() {
  std::vector<TDisplayMonitor> list = Backend().Monitors();
  // With no monitors reported, a single 1280x800 primary with a 760-high work area is assumed, so
  // the list is never empty; PrimaryOf's front() relies on that.
  if (list.empty()) list.push_back({{0, 0, 1280, 800}, {0, 0, 1280, 760}, true});
  return list;
}

// The first monitor marked primary, or the first monitor when none is marked.
const TDisplayMonitor& PrimaryOf(const std::vector<TDisplayMonitor>& list) {
  for (const TDisplayMonitor& m : list) {
    if (m.Primary) return m;
  }
  return list.front();
}

TRect VirtualScreen(const std::vector<TDisplayMonitor>& list) {
  TRect r{};
  // The union starts from an empty rectangle.
  for (const TDisplayMonitor& m : list) r = UnionRect(r, m.Bounds);
  return r;
}

}  // namespace

// Monitor-dependent values ask the backend on every call; all others are fixed numbers, and
// unknown indices give 0.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return PrimaryOf(MonitorList()).Bounds.Width();
    case SM_CYSCREEN: return PrimaryOf(MonitorList()).Bounds.Height();
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL:
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 20;
    case SM_CXFULLSCREEN: return PrimaryOf(MonitorList()).WorkArea.Width();
    // Subtracts the 23-pixel caption height: a work area 760 high gives 737.
    case SM_CYFULLSCREEN: return PrimaryOf(MonitorList()).WorkArea.Height() - 23;
    case SM_MOUSEPRESENT: case SM_MOUSEWHEELPRESENT: case SM_SAMEDISPLAYFORMAT: return 1;
    case SM_CXMIN: case SM_CXMINTRACK: return 112;
    case SM_CYMIN: case SM_CYMINTRACK: return 27;
    case SM_CXSIZE: return 23;
    case SM_CYSIZE: return 22;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 75;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYSMCAPTION: return 19;
    case SM_CXSMSIZE: case SM_CYSMSIZE: return 15;
    case SM_CXMENUSIZE: case SM_CYMENUSIZE: return 19;
    // The largest track size is the virtual screen plus 12 pixels.
    case SM_CXMAXTRACK: return VirtualScreen(MonitorList()).Width() + 12;
    case SM_CYMAXTRACK: return VirtualScreen(MonitorList()).Height() + 12;
    case SM_CXMAXIMIZED: return PrimaryOf(MonitorList()).WorkArea.Width();
    case SM_CYMAXIMIZED: return PrimaryOf(MonitorList()).WorkArea.Height();
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    case SM_XVIRTUALSCREEN: return VirtualScreen(MonitorList()).Left;
    case SM_YVIRTUALSCREEN: return VirtualScreen(MonitorList()).Top;
    case SM_CXVIRTUALSCREEN: return VirtualScreen(MonitorList()).Width();
    case SM_CYVIRTUALSCREEN: return VirtualScreen(MonitorList()).Height();
    case SM_CMONITORS: return int(MonitorList().size());
    case SM_CXFOCUSBORDER: case SM_CYFOCUSBORDER: return 1;
    default: return 0;
  }
}

// The winIni argument is ignored. Getters return false when value is null.
bool SystemParametersInfo(UINT action, UINT param, void* value, UINT /*winIni*/) {
  TWmState& s = Wm();
  auto putUint = [value](UINT v) {
    if (value) *static_cast<UINT*>(value) = v;
    return value != nullptr;
  };
  auto putBool = [value](bool v) {
    if (value) *static_cast<BOOL*>(value) = v ? 1 : 0;
    return value != nullptr;
  };
  switch (action) {
    case SPI_GETWHEELSCROLLLINES: return putUint(s.WheelScrollLines);
    // The new line count comes from param, not from value.
    case SPI_SETWHEELSCROLLLINES: s.WheelScrollLines = param; return true;
    case SPI_GETWHEELSCROLLCHARS: return putUint(3);
    case SPI_GETKEYBOARDCUES: return putBool(s.KeyboardCues);
    // The new setting is whether value is non-null; the pointee is never read.
    case SPI_SETKEYBOARDCUES: s.KeyboardCues = value != nullptr; return true;
    case SPI_GETMOUSEHOVERTIME: return putUint(400);
    case SPI_GETMOUSEHOVERWIDTH: case SPI_GETMOUSEHOVERHEIGHT: return putUint(4);
    case SPI_GETMENUSHOWDELAY: return putUint(400);
    case SPI_GETKEYBOARDDELAY: return putUint(1);
    case SPI_GETKEYBOARDSPEED: return putUint(31);
    case SPI_GETBORDER: return putUint(1);
    case SPI_GETCARETWIDTH: case SPI_GETFOCUSBORDERWIDTH: case SPI_GETFOCUSBORDERHEIGHT: return putUint(1);
    case SPI_ICONHORIZONTALSPACING: case SPI_ICONVERTICALSPACING: return putUint(75);
    case SPI_GETSCREENSAVETIMEOUT: return putUint(0);
    case SPI_GETFONTSMOOTHINGTYPE: return putUint(2);
    case SPI_GETWORKAREA: {
      if (!value) return false;
      *static_cast<TRect*>(value) = PrimaryOf(MonitorList()).WorkArea;
      return true;
    }
    // Writes three ints, so value must point to at least three.
    case SPI_GETMOUSE: {
      if (!value) return false;
      int* v = static_cast<int*>(value);
      v[0] = 6;
      v[1] = 10;
      v[2] = 1;
      return true;
    }
    case SPI_SETDOUBLECLICKTIME: return SetDoubleClickTime(param);
    case SPI_GETBEEP: case SPI_GETDRAGFULLWINDOWS: case SPI_GETICONTITLEWRAP: case SPI_GETHOTTRACKING:
    case SPI_GETGRADIENTCAPTIONS: case SPI_GETFONTSMOOTHING:
      return putBool(true);
    case SPI_GETMENUDROPALIGNMENT: case SPI_GETKEYBOARDPREF: case SPI_GETMENUANIMATION:
    case SPI_GETCOMBOBOXANIMATION: case SPI_GETLISTBOXSMOOTHSCROLLING: case SPI_GETMENUFADE:
    case SPI_GETSELECTIONFADE: case SPI_GETTOOLTIPANIMATION: case SPI_GETTOOLTIPFADE:
    case SPI_GETCURSORSHADOW: case SPI_GETFLATMENU: case SPI_GETDROPSHADOW: case SPI_GETUIEFFECTS:
    case SPI_GETCLIENTAREAANIMATION:
      return putBool(false);
    default:
      return false;
  }
}

UINT GetDoubleClickTime() { return Wm().DoubleClickTime; }

bool SetDoubleClickTime(UINT ms) {
  // Zero restores the default of 500 ms, the same value ResetWindowManager uses.
  Wm().DoubleClickTime = ms ? ms : 500;
  return true;
}

// [SECTION] Monitors

HMONITOR MonitorFromPoint(TPoint point, DWORD flags) {
  // Handles are 1-based indexes into the current monitor list, and 0 means none.
  const std::vector<TDisplayMonitor> list = MonitorList();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].Bounds.Contains(point)) return HMONITOR(i + 1);
  }
  if (flags == MONITOR_DEFAULTTONULL) return 0;
  if (flags == MONITOR_DEFAULTTONEAREST) {
    size_t best = 0;
    long long bestDist = -1;
    for (size_t i = 0; i < list.size(); ++i) {
      const TRect& r = list[i].Bounds;
      // Right and Bottom are exclusive, hence +1: the point (1300,100) against Right 1280 gives dx
      // 21, its distance to column 1279. Squared distances are compared, and a tie keeps the
      // earlier monitor.
      const long long dx = point.X < r.Left ? r.Left - point.X : point.X >= r.Right ? point.X - r.Right + 1 : 0;
      const long long dy = point.Y < r.Top ? r.Top - point.Y : point.Y >= r.Bottom ? point.Y - r.Bottom + 1 : 0;
      const long long d = dx * dx + dy * dy;
      if (bestDist < 0 || d < bestDist) {
        bestDist = d;
        best = i;
      }
    }
    return HMONITOR(best + 1);
  }
  // Any flag other than the two above picks the primary, or handle 1 when none is marked.
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].Primary) return HMONITOR(i + 1);
  }
  return 1;
}

HMONITOR MonitorFromRect(const TRect& rect, DWORD flags) {
  const std::vector<TDisplayMonitor> list = MonitorList();
  long long bestArea = 0;
  HMONITOR best = 0;
  // The monitor sharing the largest area with the rectangle wins, and a tie keeps the earlier one.
  for (size_t i = 0; i < list.size(); ++i) {
    const TRect c = IntersectRect(rect, list[i].Bounds);
    const long long area = (long long)c.Width() * c.Height();
    if (area > bestArea) {
      bestArea = area;
      best = HMONITOR(i + 1);
    }
  }
  if (best) return best;
  // With no overlap, the rectangle's centre point decides, using the same flags.
  return MonitorFromPoint({(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2}, flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  TRect r;
  // When the window rectangle cannot be read, the point (0,0) is used. DEFAULTTONULL is passed
  // through, and any other flag becomes DEFAULTTOPRIMARY.
  if (!GetWindowRect(hwnd, r)) return MonitorFromPoint({0, 0}, flags == MONITOR_DEFAULTTONULL ? flags : MONITOR_DEFAULTTOPRIMARY);
  return MonitorFromRect(r, flags);
}

bool GetMonitorInfo(HMONITOR monitor, TMonitorInfo& info) {
  const std::vector<TDisplayMonitor> list = MonitorList();
  // The handle is checked against the list as it is now, so a handle names whichever monitor sits
  // at that index at the time of the call.
  if (monitor < 1 || size_t(monitor) > list.size()) return false;
  const TDisplayMonitor& m = list[size_t(monitor - 1)];
  info.rcMonitor = m.Bounds;
  info.rcWork = m.WorkArea;
  info.dwFlags = m.Primary ? MONITORINFOF_PRIMARY : 0;
  return true;
}

std::vector<HMONITOR> EnumDisplayMonitors() {
  std::vector<HMONITOR> result;
  const size_t n = MonitorList().size();
  // Handles run from 1 to the monitor count, in list order.
  for (size_t i = 0; i < n; ++i) result.push_back(HMONITOR(i + 1));
  return result;
}

// [SECTION] Clipboard, beep

std::string GetClipboardText() { return Backend().ClipboardText(); }

// Reports success regardless of what the backend does.
bool SetClipboardText(const std::string& text) {
  Backend().SetClipboardText(text);
  return true;
}

bool IsClipboardTextAvailable() { return Backend().HasClipboardText(); }

std::string GetPrimarySelectionText() { return Backend().PrimarySelectionText(); }

bool SetPrimarySelectionText(const std::string& text) {
  Backend().SetPrimarySelectionText(text);
  return true;
}

bool MessageBeep(UINT type) {
  Backend().Beep(type);
  return true;
}

// [SECTION] Lifetime

void ResetWindowManager() {
  TWmState& s = Wm();
  // Targets may already be gone: nothing more is sent to them.
  for (HWND w : std::vector<HWND>(s.Live.begin(), s.Live.end())) w->Target = nullptr;
  // Repeats until a pass finds no live top-level window that is not already being destroyed.
  for (;;) {
    std::vector<HWND> tops;
    for (HWND w : s.TopLevels) {
      if (wm::Live(w) && !w->Destroying) tops.push_back(w);
    }
    if (tops.empty()) break;
    for (HWND w : tops) DestroyWindow(w);
  }
  // Deletes every DC still recorded before the buffer pool is cleared.
  for (auto& [dc, rec] : s.DCs) delete dc;
  s.DCs.clear();
  wm::ClearBufferPool();
  {
    // Queue fields change under QueueLock, the same lock PostMessage takes from other threads.
    std::lock_guard<std::mutex> lock(s.QueueLock);
    s.Posted.clear();
    s.QuitPending = false;
    s.QuitCode = 0;
  }
  s.Input.clear();
  s.Timers.clear();
  // Restarts thread timer ids at 0x8001.
  s.NextThreadTimerId = 1;
  s.MessageTime = 0;
  s.MessagePos = {};
  s.LastKeyMsg = TMsg();
  s.LastKeyHasText = false;
  s.LastKeyText.clear();
  s.Focus = s.Active = s.Capture = nullptr;
  std::fill(std::begin(s.Keys), std::end(s.Keys), uint8_t(0));
  // (-1,-1) marks the cursor position as unknown until input arrives.
  s.CursorPos = {-1, -1};
  s.Cursor = IDC_ARROW;
  s.PointerWindow = nullptr;
  s.LeaveHwnd = s.HoverHwnd = nullptr;
  s.LastClickValid = false;
  s.LastClickHwnd = nullptr;
  s.DoubleClickTime = 500;
  s.WheelScrollLines = 3;
  s.KeyboardCues = false;
}
