// The backend: what the window manager needs of a display system. Top-level
// windows become native windows; the window manager paints them into its own
// back buffers and hands over the damaged rectangles (Present). Input comes
// back as events relative to a native window. Nothing here depends on a
// particular display system: the headless backend (host/wm/headless.h)
// implements it in memory for tests, an X11 one follows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/gfx/region.h"
#include "host/gfx/surface.h"
#include "host/gfx/types.h"

// A native window's id as the backend hands it out; 0 is none.
using TNativeWindow = uint64_t;

enum class TNativeWindowKind {
  Normal,   // a framed application window
  Dialog,   // a framed window over its owner
  Popup,    // no frame: menus, drop-downs, hints
  Tool,     // a small-framed window kept over its owner
};

enum class TNativeWindowState { Normal, Minimized, Maximized };

struct TNativeWindowParams {
  TNativeWindowKind Kind = TNativeWindowKind::Normal;
  TRect Bounds{};               // content area, screen coordinates
  std::string Title;
  TNativeWindow Owner = 0;      // stays above its owner
  bool TopMost = false;
  bool Resizable = true;
  bool AcceptFocus = true;      // false: never takes the keyboard (popups)
};

// Mouse buttons as events number them.
enum class TPointerButton { Left, Right, Middle, X1, X2 };

enum class TInputKind {
  MouseMove,     // Pos
  ButtonDown,    // Pos, Button
  ButtonUp,      // Pos, Button
  Wheel,         // Pos, Delta (120 per notch; positive away from the user), Horizontal
  PointerLeave,  // the pointer left the native window (not sent while grabbed)
  KeyDown,       // Key (VK_*), Repeat, Text (what the key types, may be empty)
  KeyUp,         // Key
  Text,          // Text typed without a key event (input methods, paste of characters)
  Close,         // the user asked to close the window
  Activate,      // the window system made this window the active one
  Deactivate,    // this window lost activation (Window 0: the program lost it)
  Configure,     // the window system moved or resized the window: Bounds (screen)
  StateChanged,  // State
  Expose,        // the window system lost the shown pixels: Rect (window coordinates)
};

struct TInputEvent {
  TInputKind Kind = TInputKind::MouseMove;
  TNativeWindow Window = 0;
  uint64_t Time = 0;   // clock milliseconds (host/wm/clock.h)
  TPoint Pos{};        // relative to the window's content area (may lie outside while grabbed)
  TPoint ScreenPos{};
  TPointerButton Button = TPointerButton::Left;
  int Delta = 0;
  bool Horizontal = false;
  int Key = 0;
  bool Repeat = false;
  std::string Text;    // UTF-8
  TRect Bounds{};
  TRect Rect{};
  TNativeWindowState State = TNativeWindowState::Normal;
};

struct TDisplayMonitor {
  TRect Bounds{};
  TRect WorkArea{};
  bool Primary = false;
};

class IBackend {
public:
  virtual ~IBackend() = default;

  // ---- Native windows
  virtual TNativeWindow CreateNativeWindow(const TNativeWindowParams& params) = 0;
  virtual void DestroyNativeWindow(TNativeWindow window) = 0;
  virtual void ShowNativeWindow(TNativeWindow window, bool show, bool activate) = 0;
  virtual void SetNativeWindowBounds(TNativeWindow window, const TRect& screenBounds) = 0;
  virtual void SetNativeWindowTitle(TNativeWindow window, const std::string& title) = 0;
  virtual void SetNativeWindowState(TNativeWindow window, TNativeWindowState state) = 0;
  // Restacks the window directly above `below` (0: above every other window).
  virtual void RaiseNativeWindow(TNativeWindow window, TNativeWindow below) = 0;
  virtual void LowerNativeWindow(TNativeWindow window) = 0;
  virtual void ActivateNativeWindow(TNativeWindow window) = 0;
  // Shape in window coordinates; null: rectangular.
  virtual void SetNativeWindowShape(TNativeWindow window, const TRegion* shape) = 0;
  // The picture the window system shows for the window (title bar, task
  // bar, window switcher): colour pixels 0x00RRGGBB with one alpha byte per
  // pixel (0 transparent .. 255 opaque; an empty span: opaque). An empty
  // image removes the icon. Backends without window icons ignore it.
  virtual void SetNativeWindowIcon(TNativeWindow /*window*/, const TSurface& /*image*/,
                                   std::span<const uint8_t> /*alpha*/) {}
  // Makes `buffer` width x height for the window manager to paint a
  // top-level window into and to Present from. With keepPixels the part
  // both sizes share keeps its pixels and new pixels are white; without,
  // the pixels are undefined (the caller is about to paint them all). The
  // memory is reused while it is large enough. By default it lives on the
  // heap; a backend may hand out memory its display system reads directly,
  // so presenting copies nothing.
  virtual void SizeBackBuffer(TSurface& buffer, int width, int height, bool keepPixels) {
    if (keepPixels)
      buffer.SetSize(width, height, 0x00FFFFFF);
    else
      buffer.Reshape(width, height);
  }
  // Shows the damaged rectangles (window coordinates) of the back buffer,
  // which has the window's size. When this returns the backend is done
  // reading the buffer: the window manager may paint into it again.
  virtual void Present(TNativeWindow window, const TSurface& backBuffer,
                       std::span<const TRect> damaged) = 0;

  // ---- Input
  // Takes the next pending event without waiting.
  virtual bool PollEvent(TInputEvent& event) = 0;
  // Blocks until an event is pending, Wake is called, or timeoutMs passes
  // (-1: no limit).
  virtual void WaitForEvents(int timeoutMs) = 0;
  // Ends a WaitForEvents from any thread.
  virtual void Wake() = 0;

  // ---- Pointer
  virtual void SetCursor(TNativeWindow window, intptr_t cursorId) = 0;
  virtual TPoint CursorPos() = 0;
  virtual void SetCursorPos(TPoint screenPos) = 0;
  // All pointer events go to this window until released.
  virtual void GrabPointer(TNativeWindow window) = 0;
  virtual void UngrabPointer() = 0;

  // ---- Clipboard (UTF-8 text)
  virtual std::string ClipboardText() = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  virtual bool HasClipboardText() = 0;

  // ---- Primary selection (UTF-8 text): the text the user last selected in
  // an edit, which a middle click inserts. A display system that has one
  // (X11's PRIMARY) shares it with other programs; by default it is a string
  // kept in the process.
  virtual void SetPrimarySelectionText(const std::string& text) { FPrimarySelection = text; }
  virtual std::string PrimarySelectionText() { return FPrimarySelection; }

  // ---- Text input
  // Where typed text goes in a window (the caret's rectangle, window
  // coordinates), so an input method can place its windows there.
  virtual void SetTextInputPosition(TNativeWindow /*window*/, const TRect& /*caret*/) {}

  // ---- Display
  virtual std::vector<TDisplayMonitor> Monitors() = 0;
  virtual void Beep(unsigned type) = 0;

private:
  std::string FPrimarySelection;
};

// The backend in force (not owned). Without one the window manager creates a
// headless backend on first use.
IBackend& Backend();
void SetBackend(IBackend* backend);
