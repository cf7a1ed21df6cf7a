/*
 * Implements the backend in memory. Native windows are map entries ordered by a stacking list
 * whose front is the top, Present copies damaged rectangles of the back buffer into each window's
 * image, and input is a mutex-guarded queue of events. Test code injects input through MouseMove,
 * ButtonDown, KeyDown and the like, which turn the pointer position or the active window into
 * events stamped with the clock's time; PollEvent and WaitForEvents hand those events to the
 * window manager. With a fake clock the backend installs itself and its clock at construction and
 * restores them on destruction. The observation methods find a window through its top-level HWND
 * and report what it last showed.
 */
#include "host/wm/headless.h"

#include <algorithm>
#include <chrono>

#include "host/wm/wndstate.h"

THeadlessBackend::THeadlessBackend(bool useFakeClock) : FUsesFakeClock(useFakeClock) {
  // One 1280 x 800 primary monitor whose work area leaves the bottom 40 pixels free.
  FMonitors.push_back({{0, 0, 1280, 800}, {0, 0, 1280, 760}, true});
  // Only a test backend installs itself; the real-time fallback is left for its owner to install.
  if (FUsesFakeClock) {
    // SetClock returns null when the real clock was in force, so the destructor's
    // SetClock(FPreviousClock) restores the right clock either way.
    FPreviousClock = SetClock(&FClock);
    SetBackend(this);
  }
}

THeadlessBackend::~THeadlessBackend() {
  if (!FUsesFakeClock) return;  // the fallback backend dies with the program
  // The window manager is reset only while this backend is still installed, so a backend that has
  // since been replaced leaves the new one's windows alone.
  if (&Backend() == this) {
    ResetWindowManager();
    SetBackend(nullptr);
  }
  SetClock(FPreviousClock);
}

void THeadlessBackend::SetMonitors(std::vector<TDisplayMonitor> monitors) {
  // An empty list is ignored, so this call never leaves the backend without a monitor.
  if (monitors.empty()) return;
  FMonitors = std::move(monitors);
}

// [SECTION] Lookup

const THeadlessBackend::TNative* THeadlessBackend::Find(TNativeWindow window) const {
  auto it = FWindows.find(window);
  return it == FWindows.end() ? nullptr : &it->second;
}

THeadlessBackend::TNative* THeadlessBackend::Find(TNativeWindow window) {
  auto it = FWindows.find(window);
  return it == FWindows.end() ? nullptr : &it->second;
}

const THeadlessBackend::TNative* THeadlessBackend::FindHwnd(HWND topLevel) const {
  // The native window is found through the root of the top-level HWND; a dead handle gives null.
  if (!IsWindow(topLevel)) return nullptr;
  return Find(wm::Root(topLevel)->Native);
}

TNativeWindow THeadlessBackend::WindowAt(TPoint screenPos) const {
  // FStack runs from top to bottom, so the first match is the topmost shown window under the
  // point.
  for (TNativeWindow id : FStack) {
    const TNative* n = Find(id);
    if (!n || !n->Shown || n->State == TNativeWindowState::Minimized) continue;
    if (!n->Bounds.Contains(screenPos)) continue;
    // The shape is tested in window coordinates: with bounds at (100,100), the screen point
    // (110,105) checks (10,5).
    if (n->HasShape && !n->Shape.ContainsPoint(screenPos.X - n->Bounds.Left, screenPos.Y - n->Bounds.Top))
      continue;
    return id;
  }
  return 0;
}

// While the pointer is grabbed, every pointer event goes to the grab window even when the pointer
// is outside it, so Pos may be negative.
TNativeWindow THeadlessBackend::PointerTarget() const { return FGrab ? FGrab : WindowAt(FPointer); }

void THeadlessBackend::Queue(TInputEvent event) {
  // Stamps the event with the fake clock's time, or with the installed clock's time when this
  // backend runs in real time.
  event.Time = FClock.NowMs();
  if (!FUsesFakeClock) event.Time = ClockNowMs();
  {
    std::lock_guard<std::mutex> lock(FLock);
    FEvents.push_back(std::move(event));
  }
  // The notification comes after the lock is released, so a waiting thread can take the event at
  // once.
  FWakeSignal.notify_all();
}

void THeadlessBackend::QueuePointer(TInputKind kind, TPointerButton button, int delta, bool horizontal) {
  const TNativeWindow target = PointerTarget();
  const TNative* n = Find(target);
  // A pointer over no window queues nothing.
  if (!n) return;
  TInputEvent ev;
  ev.Kind = kind;
  ev.Window = target;
  ev.Pos = {FPointer.X - n->Bounds.Left, FPointer.Y - n->Bounds.Top};
  ev.ScreenPos = FPointer;
  ev.Button = button;
  ev.Delta = delta;
  ev.Horizontal = horizontal;
  Queue(std::move(ev));
}

// [SECTION] Injection

void THeadlessBackend::MouseMove(TPoint screenPos) {
  FPointer = screenPos;
  const TNativeWindow under = WindowAt(screenPos);
  // PointerLeave goes to the previous window before the move event, and is held back while the
  // pointer is grabbed.
  if (!FGrab && FUnderPointer && under != FUnderPointer) {
    TInputEvent leave;
    leave.Kind = TInputKind::PointerLeave;
    leave.Window = FUnderPointer;
    Queue(std::move(leave));
  }
  FUnderPointer = under;
  QueuePointer(TInputKind::MouseMove);
}

void THeadlessBackend::MouseMove(HWND hwnd, TPoint clientPos) {
  // Client coordinates are turned into screen coordinates through the window manager, so the event
  // targets whatever window is on top at that point.
  ClientToScreen(hwnd, clientPos);
  MouseMove(clientPos);
}

void THeadlessBackend::ButtonDown(TPointerButton button) { QueuePointer(TInputKind::ButtonDown, button); }

void THeadlessBackend::ButtonUp(TPointerButton button) { QueuePointer(TInputKind::ButtonUp, button); }

void THeadlessBackend::Click(TPointerButton button) {
  ButtonDown(button);
  ButtonUp(button);
}

void THeadlessBackend::Click(HWND hwnd, TPoint clientPos, TPointerButton button) {
  MouseMove(hwnd, clientPos);
  Click(button);
}

void THeadlessBackend::DoubleClick(HWND hwnd, TPoint clientPos, TPointerButton button) {
  // Both clicks carry the same clock time because nothing advances it between them, which makes
  // the second click a double click.
  Click(hwnd, clientPos, button);
  Click(button);
}

void THeadlessBackend::Wheel(int notches, bool horizontal) {
  // Each notch is 120 units; the button field is not used for wheel events.
  QueuePointer(TInputKind::Wheel, TPointerButton::Left, notches * 120, horizontal);
}

void THeadlessBackend::KeyDown(int vk, const std::string& text, bool repeat) {
  TInputEvent ev;
  ev.Kind = TInputKind::KeyDown;
  // Keys go to the active native window; when none is active, Window is 0.
  ev.Window = FActive;
  ev.Key = vk;
  ev.Text = text;
  ev.Repeat = repeat;
  Queue(std::move(ev));
}

void THeadlessBackend::KeyUp(int vk) {
  TInputEvent ev;
  ev.Kind = TInputKind::KeyUp;
  ev.Window = FActive;
  ev.Key = vk;
  Queue(std::move(ev));
}

void THeadlessBackend::KeyPress(int vk, const std::string& text) {
  KeyDown(vk, text);
  KeyUp(vk);
}

void THeadlessBackend::TypeText(const std::string& text) {
  TInputEvent ev;
  ev.Kind = TInputKind::Text;
  ev.Window = FActive;
  ev.Text = text;
  Queue(std::move(ev));
}

void THeadlessBackend::RequestClose(HWND topLevel) {
  const TNative* n = FindHwnd(topLevel);
  if (!n) return;
  TInputEvent ev;
  ev.Kind = TInputKind::Close;
  // The event names the native window id, not the HWND.
  ev.Window = wm::Root(topLevel)->Native;
  Queue(std::move(ev));
}

void THeadlessBackend::UserSetBounds(HWND topLevel, const TRect& screenBounds) {
  if (!FindHwnd(topLevel)) return;
  const TNativeWindow id = wm::Root(topLevel)->Native;
  // The bounds change at once, before the Configure event is handled, just as a window system
  // would already have moved the window.
  SetNativeWindowBounds(id, screenBounds);
  TInputEvent ev;
  ev.Kind = TInputKind::Configure;
  ev.Window = id;
  ev.Bounds = screenBounds;
  Queue(std::move(ev));
}

void THeadlessBackend::UserActivate(HWND topLevel) {
  TInputEvent ev;
  // A null or unknown top-level window means the program lost activation: Deactivate is queued
  // with Window 0.
  if (topLevel && FindHwnd(topLevel)) {
    const TNativeWindow id = wm::Root(topLevel)->Native;
    FActive = id;
    ev.Kind = TInputKind::Activate;
    ev.Window = id;
  } else {
    ev.Kind = TInputKind::Deactivate;
    ev.Window = 0;
    FActive = 0;
  }
  Queue(std::move(ev));
}

// [SECTION] Observation

uint32_t THeadlessBackend::ReadPixel(HWND topLevel, int x, int y) const {
  const TNative* n = FindHwnd(topLevel);
  // An unknown window reads as pixel 0.
  return n ? n->Image.Pixel(x, y) : 0;
}

TSurface THeadlessBackend::ReadPixels(HWND topLevel) const {
  const TNative* n = FindHwnd(topLevel);
  return n ? n->Image : TSurface();
}

bool THeadlessBackend::IsShown(HWND topLevel) const {
  const TNative* n = FindHwnd(topLevel);
  return n && n->Shown;
}

TRect THeadlessBackend::NativeBounds(HWND topLevel) const {
  const TNative* n = FindHwnd(topLevel);
  return n ? n->Bounds : TRect{};
}

std::string THeadlessBackend::NativeTitle(HWND topLevel) const {
  const TNative* n = FindHwnd(topLevel);
  return n ? n->Params.Title : std::string();
}

TNativeWindowState THeadlessBackend::NativeState(HWND topLevel) const {
  const TNative* n = FindHwnd(topLevel);
  return n ? n->State : TNativeWindowState::Normal;
}

TNativeWindowKind THeadlessBackend::NativeKind(HWND topLevel) const {
  const TNative* n = FindHwnd(topLevel);
  return n ? n->Params.Kind : TNativeWindowKind::Normal;
}

std::vector<TNativeWindow> THeadlessBackend::Stacking() const {
  std::vector<TNativeWindow> shown;
  for (TNativeWindow id : FStack) {
    const TNative* n = Find(id);
    if (n && n->Shown) shown.push_back(id);
  }
  return shown;
}

std::vector<TRect> THeadlessBackend::LastPresented(HWND topLevel) const {
  const TNative* n = FindHwnd(topLevel);
  return n ? n->LastDamage : std::vector<TRect>();
}

int THeadlessBackend::PresentCount(HWND topLevel) const {
  const TNative* n = FindHwnd(topLevel);
  return n ? n->Presents : 0;
}

TSurface THeadlessBackend::NativeIcon(HWND topLevel) const {
  const TNative* n = FindHwnd(topLevel);
  return n ? n->Icon : TSurface();
}

std::vector<uint8_t> THeadlessBackend::NativeIconAlpha(HWND topLevel) const {
  const TNative* n = FindHwnd(topLevel);
  return n ? n->IconAlpha : std::vector<uint8_t>();
}

int THeadlessBackend::NativeIconCount(HWND topLevel) const {
  const TNative* n = FindHwnd(topLevel);
  return n ? n->IconSets : 0;
}

// [SECTION] IBackend: windows

TNativeWindow THeadlessBackend::CreateNativeWindow(const TNativeWindowParams& params) {
  // Ids only count upward, so a destroyed window's id is not handed out again.
  const TNativeWindow id = FNextId++;
  TNative& n = FWindows[id];
  n.Params = params;
  n.Bounds = params.Bounds;
  // The image starts black at the content size; Present fills it in.
  n.Image.SetSize(params.Bounds.Width(), params.Bounds.Height(), 0);
  // A new window goes to the front of the stack, even above topmost windows.
  FStack.insert(FStack.begin(), id);
  return id;
}

void THeadlessBackend::DestroyNativeWindow(TNativeWindow window) {
  FWindows.erase(window);
  FStack.erase(std::remove(FStack.begin(), FStack.end(), window), FStack.end());
  // Every reference to the window is cleared, so pointer targeting and key routing skip it.
  if (FActive == window) FActive = 0;
  if (FGrab == window) FGrab = 0;
  if (FUnderPointer == window) FUnderPointer = 0;
  // Pending events for the window are dropped under the lock, so PollEvent never returns an id
  // that no longer exists.
  std::lock_guard<std::mutex> lock(FLock);
  FEvents.erase(std::remove_if(FEvents.begin(), FEvents.end(),
                               [window](const TInputEvent& e) { return e.Window == window; }),
                FEvents.end());
}

void THeadlessBackend::ShowNativeWindow(TNativeWindow window, bool show, bool activate) {
  TNative* n = Find(window);
  if (!n) return;
  n->Shown = show;
  // Hiding the active window leaves no window active; showing a window without activating it keeps
  // the current active one.
  if (!show && FActive == window) FActive = 0;
  if (show && activate) FActive = window;
}

void THeadlessBackend::SetNativeWindowBounds(TNativeWindow window, const TRect& screenBounds) {
  TNative* n = Find(window);
  if (!n) return;
  n->Bounds = screenBounds;
  // The image is reset to black only when the size changes, so a plain move keeps the pixels.
  if (n->Image.Width() != screenBounds.Width() || n->Image.Height() != screenBounds.Height())
    n->Image.SetSize(screenBounds.Width(), screenBounds.Height(), 0);
}

void THeadlessBackend::SetNativeWindowTitle(TNativeWindow window, const std::string& title) {
  if (TNative* n = Find(window)) n->Params.Title = title;
}

void THeadlessBackend::SetNativeWindowState(TNativeWindow window, TNativeWindowState state) {
  if (TNative* n = Find(window)) n->State = state;
}

void THeadlessBackend::RaiseNativeWindow(TNativeWindow window, TNativeWindow below) {
  if (!Find(window)) return;
  FStack.erase(std::remove(FStack.begin(), FStack.end(), window), FStack.end());
  // below 0 means the top; otherwise the window is inserted just before below, which puts it
  // directly above. A below missing from the stack yields end, which is the bottom.
  auto it = below ? std::find(FStack.begin(), FStack.end(), below) : FStack.begin();
  // Topmost windows stay above the others.
  const TNative* n = Find(window);
  // A non-topmost window raised to the top goes after the run of topmost windows at the front:
  // with the stack [T1, T2, A], B lands at index 2.
  if (!below && !n->Params.TopMost) {
    while (it != FStack.end() && Find(*it) && Find(*it)->Params.TopMost) ++it;
  }
  FStack.insert(it, window);
}

void THeadlessBackend::LowerNativeWindow(TNativeWindow window) {
  if (!Find(window)) return;
  FStack.erase(std::remove(FStack.begin(), FStack.end(), window), FStack.end());
  // The back of FStack is the bottom of the stacking order.
  FStack.push_back(window);
}

void THeadlessBackend::ActivateNativeWindow(TNativeWindow window) {
  if (Find(window)) FActive = window;
}

void THeadlessBackend::SetNativeWindowShape(TNativeWindow window, const TRegion* shape) {
  TNative* n = Find(window);
  if (!n) return;
  n->HasShape = shape != nullptr;
  // A null shape clears HasShape, so WindowAt tests the bounds only.
  n->Shape = shape ? *shape : TRegion();
}

void THeadlessBackend::SetNativeWindowIcon(TNativeWindow window, const TSurface& image,
                                           std::span<const uint8_t> alpha) {
  TNative* n = Find(window);
  if (!n) return;
  n->Icon = image;
  n->IconAlpha.assign(alpha.begin(), alpha.end());
  // IconSets counts every call, including one that removes the icon with an empty image.
  ++n->IconSets;
}

void THeadlessBackend::Present(TNativeWindow window, const TSurface& backBuffer, std::span<const TRect> damaged) {
  TNative* n = Find(window);
  if (!n) return;
  if (n->Image.Width() != backBuffer.Width() || n->Image.Height() != backBuffer.Height())
    n->Image.SetSize(backBuffer.Width(), backBuffer.Height(), 0);
  // LastDamage keeps the rectangles exactly as given; the copy below clips each one to the buffer.
  n->LastDamage.assign(damaged.begin(), damaged.end());
  ++n->Presents;
  const TRect bounds = backBuffer.BoundsRect();
  for (const TRect& r : damaged) {
    // Damage outside the buffer is clipped away, and an empty intersection copies nothing.
    const TRect c = IntersectRect(r, bounds);
    for (int y = c.Top; y < c.Bottom; ++y)
      std::copy(backBuffer.Row(y) + c.Left, backBuffer.Row(y) + c.Right, n->Image.Row(y) + c.Left);
  }
}

// [SECTION] IBackend: events

bool THeadlessBackend::PollEvent(TInputEvent& event) {
  std::lock_guard<std::mutex> lock(FLock);
  if (FEvents.empty()) return false;
  event = std::move(FEvents.front());
  FEvents.pop_front();
  return true;
}

void THeadlessBackend::WaitForEvents(int timeoutMs) {
  std::unique_lock<std::mutex> lock(FLock);
  // A pending Wake is used up here, so one Wake ends one wait.
  if (!FEvents.empty() || FWoken) {
    FWoken = false;
    return;
  }
  // With a finite timeout, a 50 ms wait moves the fake clock forward by exactly 50 and returns,
  // instead of blocking on a clock that would never move.
  if (timeoutMs >= 0 && FUsesFakeClock && FAutoAdvance) {
    // Nothing can happen before the deadline but time itself: jump there.
    FClock.Advance(uint64_t(timeoutMs));
    return;
  }
  // The predicate guards against spurious wakeups; the timed wait can still end on its timeout
  // with nothing ready.
  auto ready = [this] { return !FEvents.empty() || FWoken; };
  if (timeoutMs < 0) {
    FWakeSignal.wait(lock, ready);
  } else {
    FWakeSignal.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
  }
  FWoken = false;
}

void THeadlessBackend::Wake() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    // FWoken is set under the lock, so a wait that is about to sleep still sees it.
    FWoken = true;
  }
  FWakeSignal.notify_all();
}

// Only the last id is kept, whatever window it was set for.
void THeadlessBackend::SetCursor(TNativeWindow /*window*/, intptr_t cursorId) { FCursor = cursorId; }

// Moving the cursor from code is handled like a user move and queues the same leave and move
// events.
void THeadlessBackend::SetCursorPos(TPoint screenPos) { MouseMove(screenPos); }
