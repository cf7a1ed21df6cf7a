// The headless backend: a deterministic in-memory screen for tests. Native
// windows are records with an image of what was presented; input is injected
// by hand and queued like a display system's events; time comes from a fake
// clock that moves only when told to (AdvanceClock), or when the message loop
// waits for a timer (the wait then jumps the clock instead of sleeping).
//
// Typical use:
//   THeadlessBackend screen;           // installs itself and its clock
//   HWND form = CreateWindowEx(...);
//   screen.Click(button, {5, 5});     // queued
//   ProcessPendingMessages();          // the window manager handles it
//   EXPECT_EQ(screen.ReadPixel(form, 10, 10), 0xFF0000u);
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "host/wm/backend.h"
#include "host/wm/clock.h"
#include "host/wm/winapi.h"

class THeadlessBackend : public IBackend {
public:
  // Installs itself as the backend and its fake clock as the clock; the
  // destructor resets the window manager and restores both.
  THeadlessBackend() : THeadlessBackend(true) {}
  // useFakeClock false: time is the real clock (the fallback backend of a
  // program without a display).
  explicit THeadlessBackend(bool useFakeClock);
  ~THeadlessBackend() override;
  THeadlessBackend(const THeadlessBackend&) = delete;
  THeadlessBackend& operator=(const THeadlessBackend&) = delete;

  // ---- Screen set-up. One 1280 x 800 monitor with the work area
  // (0, 0, 1280, 760) until changed.
  void SetMonitors(std::vector<TDisplayMonitor> monitors);
  TFakeClock& FakeClock() { return FClock; }
  // Whether a wait for a timer jumps the clock (default) or returns at once.
  void SetAutoAdvance(bool value) { FAutoAdvance = value; }

  // ---- Input injection: queued, handled by the window manager's next pump.
  // Pointer moves in screen coordinates, or in a window's client coordinates.
  void MouseMove(TPoint screenPos);
  void MouseMove(HWND hwnd, TPoint clientPos);
  void ButtonDown(TPointerButton button = TPointerButton::Left);
  void ButtonUp(TPointerButton button = TPointerButton::Left);
  // Down and up at the current position, or after moving to a client point.
  void Click(TPointerButton button = TPointerButton::Left);
  void Click(HWND hwnd, TPoint clientPos, TPointerButton button = TPointerButton::Left);
  // Two clicks without time passing.
  void DoubleClick(HWND hwnd, TPoint clientPos, TPointerButton button = TPointerButton::Left);
  // notches: positive turns away from the user (120 each).
  void Wheel(int notches, bool horizontal = false);
  // A key going down; text is what it types (empty: the window manager
  // derives it from the key and the modifier state).
  void KeyDown(int vk, const std::string& text = std::string(), bool repeat = false);
  void KeyUp(int vk);
  // Down and up.
  void KeyPress(int vk, const std::string& text = std::string());
  // Characters without key events.
  void TypeText(const std::string& text);
  // The user asks to close a top-level window.
  void RequestClose(HWND topLevel);
  // The window system moves or resizes a top-level window (screen coordinates).
  void UserSetBounds(HWND topLevel, const TRect& screenBounds);
  // The window system gives activation to a top-level window, or (null) to
  // another program.
  void UserActivate(HWND topLevel);
  // Moves the fake clock; due timers fire on the next pump.
  void AdvanceClock(uint64_t ms) { FClock.Advance(ms); }

  // ---- What the screen shows.
  // The presented pixels of a top-level window (window coordinates); 0 outside.
  uint32_t ReadPixel(HWND topLevel, int x, int y) const;
  TColor ReadColor(HWND topLevel, int x, int y) const { return PixelToColor(ReadPixel(topLevel, x, y)); }
  // A copy of the presented image (empty when the window has no native window).
  TSurface ReadPixels(HWND topLevel) const;
  bool IsShown(HWND topLevel) const;
  TRect NativeBounds(HWND topLevel) const;
  std::string NativeTitle(HWND topLevel) const;
  TNativeWindowState NativeState(HWND topLevel) const;
  TNativeWindowKind NativeKind(HWND topLevel) const;
  // The shown native windows, top of the stack first.
  std::vector<TNativeWindow> Stacking() const;
  TNativeWindow ActiveNative() const { return FActive; }
  // The icon last given to the window's native window (empty: none), its
  // alpha bytes as given (empty: opaque), and how many times it was set.
  TSurface NativeIcon(HWND topLevel) const;
  std::vector<uint8_t> NativeIconAlpha(HWND topLevel) const;
  int NativeIconCount(HWND topLevel) const;
  // Rectangles of the last Present call for the window, and how many calls so far.
  std::vector<TRect> LastPresented(HWND topLevel) const;
  int PresentCount(HWND topLevel) const;
  intptr_t CurrentCursor() const { return FCursor; }
  TPoint PointerPos() const { return FPointer; }
  int BeepCount() const { return FBeeps; }
  unsigned LastBeep() const { return FLastBeep; }
  TNativeWindow GrabWindow() const { return FGrab; }

  // ---- IBackend
  TNativeWindow CreateNativeWindow(const TNativeWindowParams& params) override;
  void DestroyNativeWindow(TNativeWindow window) override;
  void ShowNativeWindow(TNativeWindow window, bool show, bool activate) override;
  void SetNativeWindowBounds(TNativeWindow window, const TRect& screenBounds) override;
  void SetNativeWindowTitle(TNativeWindow window, const std::string& title) override;
  void SetNativeWindowState(TNativeWindow window, TNativeWindowState state) override;
  void RaiseNativeWindow(TNativeWindow window, TNativeWindow below) override;
  void LowerNativeWindow(TNativeWindow window) override;
  void ActivateNativeWindow(TNativeWindow window) override;
  void SetNativeWindowShape(TNativeWindow window, const TRegion* shape) override;
  void SetNativeWindowIcon(TNativeWindow window, const TSurface& image, std::span<const uint8_t> alpha) override;
  void Present(TNativeWindow window, const TSurface& backBuffer, std::span<const TRect> damaged) override;
  bool PollEvent(TInputEvent& event) override;
  void WaitForEvents(int timeoutMs) override;
  void Wake() override;
  void SetCursor(TNativeWindow window, intptr_t cursorId) override;
  TPoint CursorPos() override { return FPointer; }
  void SetCursorPos(TPoint screenPos) override;
  void GrabPointer(TNativeWindow window) override { FGrab = window; }
  void UngrabPointer() override { FGrab = 0; }
  std::string ClipboardText() override { return FClipboard; }
  void SetClipboardText(const std::string& text) override { FClipboard = text; FHasClipboard = true; }
  bool HasClipboardText() override { return FHasClipboard; }
  std::vector<TDisplayMonitor> Monitors() override { return FMonitors; }
  void Beep(unsigned type) override { ++FBeeps; FLastBeep = type; }

private:
  struct TNative {
    TNativeWindowParams Params;
    TRect Bounds{};
    bool Shown = false;
    bool HasShape = false;
    TRegion Shape;
    TNativeWindowState State = TNativeWindowState::Normal;
    TSurface Image;
    std::vector<TRect> LastDamage;
    int Presents = 0;
    TSurface Icon;
    std::vector<uint8_t> IconAlpha;
    int IconSets = 0;
  };
  const TNative* Find(TNativeWindow window) const;
  TNative* Find(TNativeWindow window);
  const TNative* FindHwnd(HWND topLevel) const;
  // The shown window under a screen point (respecting shapes), 0 for none.
  TNativeWindow WindowAt(TPoint screenPos) const;
  // The window pointer events go to now: the grab, else the one under the pointer.
  TNativeWindow PointerTarget() const;
  void Queue(TInputEvent event);
  void QueuePointer(TInputKind kind, TPointerButton button = TPointerButton::Left, int delta = 0,
                    bool horizontal = false);

  TFakeClock FClock;
  bool FUsesFakeClock = true;
  IClock* FPreviousClock = nullptr;
  bool FAutoAdvance = true;
  std::vector<TDisplayMonitor> FMonitors;
  std::map<TNativeWindow, TNative> FWindows;
  std::vector<TNativeWindow> FStack;  // shown and hidden, top first
  TNativeWindow FNextId = 1;
  TNativeWindow FActive = 0;
  TNativeWindow FGrab = 0;
  TNativeWindow FUnderPointer = 0;
  TPoint FPointer{-1, -1};
  intptr_t FCursor = 0;
  std::string FClipboard;
  bool FHasClipboard = false;
  int FBeeps = 0;
  unsigned FLastBeep = 0;

  mutable std::mutex FLock;  // the event queue and the wake flag
  std::condition_variable FWakeSignal;
  std::deque<TInputEvent> FEvents;
  bool FWoken = false;
};
