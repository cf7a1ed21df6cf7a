// The X11 backend: every top-level window of the window manager (forms,
// dialogs, popups, drop-downs, menus, hints) is one X window; child windows
// stay in our own tree and reach the screen as pixels of their top-level's
// back buffer.
//
// Windows. Normal, Dialog and Tool windows are managed by the window manager:
// their type (_NET_WM_WINDOW_TYPE), owner (WM_TRANSIENT_FOR), border
// (_MOTIF_WM_HINTS, fixed size through WM_NORMAL_HINTS min = max), states
// (_NET_WM_STATE) and the close button (WM_DELETE_WINDOW) go through the usual
// hints. A Popup window that is owned, topmost or refuses focus (menus,
// drop-downs, hints) is override-redirect: shown without taking the focus and
// above the others. An unowned Popup that accepts focus (a borderless form)
// is managed but undecorated.
//
// Pixels. Each top-level window has one pixel buffer. With MIT-SHM (a local
// server and a visual that takes 0x00RRGGBB words as they are) the backend
// hands the window manager a shared-memory image as the back buffer
// (SizeBackBuffer), so painting writes straight into memory the server
// reads, and Present sends the damaged rectangles with XShmPutImage, copying
// nothing, and waits until the server has read them. Otherwise the back
// buffer lives on the heap and each damaged rectangle goes out once with
// XPutImage. Expose events are answered from the buffer last presented,
// without running any paint code.
//
// Selections. The clipboard (CLIPBOARD) and the primary selection (PRIMARY,
// the text the user last selected) are served and read the same way
// (host/wm/x11clipboard.cpp).
//
// Input. Pointer and key events become TInputEvents (key symbols mapped to
// VK_* codes, text from the input method as UTF-8); focus changes become
// activation; configure and state changes are reported. WaitForEvents polls
// the connection and a self-pipe that Wake writes to from any thread.
//
// Nothing here exposes an X type: the implementation lives in host/wm/x11*.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/wm/backend.h"
#include "host/wm/winapi.h"

struct TX11Options {
  std::string Display;             // empty: $DISPLAY
  bool UseSharedMemory = true;     // MIT-SHM when the server offers it
  bool UseInputMethod = true;      // XIM; off: key symbols looked up directly
};

class TX11Backend : public IBackend {
public:
  // Connects to the display; null when it cannot be opened. Does not install
  // the backend (SetBackend does); the destructor resets the window manager
  // and uninstalls it when it is the one in force.
  static std::unique_ptr<TX11Backend> Open(const TX11Options& options = {});
  ~TX11Backend() override;
  TX11Backend(const TX11Backend&) = delete;
  TX11Backend& operator=(const TX11Backend&) = delete;

  // ---- Beyond the backend interface
  // Whether presentation goes through shared memory.
  bool UsesSharedMemory() const;
  // Whether a window manager runs (one that announces itself through _NET_SUPPORTING_WM_CHECK).
  bool HasWindowManager() const;
  // A copy of the buffer last presented for a window (what Expose repaints from).
  TSurface PresentedImage(TNativeWindow window) const;
  TSurface PresentedImage(HWND topLevel) const;
  // Keeps the window above the others or not (_NET_WM_STATE_ABOVE).
  void SetNativeWindowTopMost(TNativeWindow window, bool topMost);
  // The window's icon (_NET_WM_ICON), opaque; an empty image removes it.
  void SetNativeWindowIcon(TNativeWindow window, const TSurface& image);
  // The restored ("normal") bounds: where the window goes when it is neither
  // maximized nor minimized. Setting them while the window is normal moves it.
  TRect NormalBounds(TNativeWindow window) const;
  void SetNormalBounds(TNativeWindow window, const TRect& screenBounds);
  TNativeWindowState NativeState(TNativeWindow window) const;
  // Lets the window manager move (HTCAPTION) or resize (HTLEFT .. HTBOTTOMRIGHT)
  // the window interactively from the current pointer position, as if its
  // frame had been dragged with the left button. False without support.
  bool BeginInteractiveMoveResize(TNativeWindow window, int hitTest);
  // Every key event goes to this window until released (menus, drop-downs).
  bool GrabKeyboard(TNativeWindow window);
  void UngrabKeyboard();
  // Where the input method shows its candidates: the caret in the window's
  // coordinates (XNSpotLocation).
  void SetImeCaretPos(TNativeWindow window, TPoint pos);
  // A cursor from a picture: pixels equal to `transparent` are see-through,
  // dark pixels black, light pixels white. Returns its id for SetCursor.
  intptr_t CreateCustomCursor(const TSurface& image, uint32_t transparent, TPoint hotSpot);
  void DestroyCustomCursor(intptr_t cursorId);
  // Caps Lock, Num Lock and Scroll Lock as the keyboard's indicators show them.
  bool LockKeyState(int vk);
  // Waits until the server has handled every request (tests).
  void Sync();
  // The longest wait for another program's answer when reading the clipboard
  // or the primary selection (ms).
  void SetClipboardTimeout(int ms);
  // Texts longer than this go out in pieces (INCR) when another program reads them.
  void SetIncrementalThreshold(size_t bytes);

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
  // _NET_WM_ICON: width, height, then the pixels as ARGB, row by row.
  void SetNativeWindowIcon(TNativeWindow window, const TSurface& image, std::span<const uint8_t> alpha) override;
  void SizeBackBuffer(TSurface& buffer, int width, int height, bool keepPixels) override;
  void Present(TNativeWindow window, const TSurface& backBuffer, std::span<const TRect> damaged) override;
  bool PollEvent(TInputEvent& event) override;
  void WaitForEvents(int timeoutMs) override;
  void Wake() override;
  void SetCursor(TNativeWindow window, intptr_t cursorId) override;
  TPoint CursorPos() override;
  void SetCursorPos(TPoint screenPos) override;
  void GrabPointer(TNativeWindow window) override;
  void UngrabPointer() override;
  std::string ClipboardText() override;
  void SetClipboardText(const std::string& text) override;
  bool HasClipboardText() override;
  std::string PrimarySelectionText() override;
  void SetPrimarySelectionText(const std::string& text) override;
  std::vector<TDisplayMonitor> Monitors() override;
  void Beep(unsigned type) override;

  struct TImpl;  // host/wm/x11internal.h

private:
  explicit TX11Backend(std::unique_ptr<TImpl> impl);
  std::unique_ptr<TImpl> FImpl;
};
