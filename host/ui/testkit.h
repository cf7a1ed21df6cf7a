// Test support for the control library on the headless backend: forms on a
// fake screen, input at points relative to a control, a message pump that
// runs until nothing is left, a fake clock, and the pixels the screen shows.
//
//   TUiTestKit kit;                        // one per test (a fixture member)
//   TForm* form = kit.CreateForm(200, 100);
//   auto* panel = kit.Add<TPanel>(form, {10, 10, 110, 60});
//   kit.Pump();
//   kit.Click(panel, {5, 5});              // queued and handled
//   EXPECT_EQ(kit.Pixel(panel, 50, 25), clBtnFace);
#pragma once

#include <memory>
#include <string>

#include "host/ui/controls.h"
#include "host/ui/forms.h"

namespace vxtestkit {
class TBackendDriver;
}

enum class TTestButton { Left, Right, Middle };

class TUiTestKit {
public:
  // Installs a headless screen (1280 x 800) with a fake clock and clears the
  // application's and the screen's state.
  TUiTestKit();
  // Deletes every form the application owns (the kit's forms among them),
  // then resets the window manager and restores the clock.
  ~TUiTestKit();
  TUiTestKit(const TUiTestKit&) = delete;
  TUiTestKit& operator=(const TUiTestKit&) = delete;

  // A form owned by the application with the given client size, its
  // client area's top-left corner at (100, 100) on the screen; shown
  // (and active) unless Show is false.
  TForm* CreateForm(int ClientWidth = 400, int ClientHeight = 300, bool Show = true);
  // A control of type T owned by Parent's form, placed in Parent at Bounds.
  template <class T>
  T* Add(TWinControl* Parent, const TRect& Bounds) {
    TComponent* owner = GetParentForm(Parent);
    if (!owner) owner = Parent;
    T* control = new T(owner);
    control->SetBoundsRect(Bounds);
    control->SetParent(Parent);
    return control;
  }

  // Handles messages through the application (key pre-processing, dialog
  // keys) until none is waiting: input, posted messages, painting and due
  // timers; the screen then shows the result. Returns how many it handled.
  int Pump();
  // Moves the fake clock forward in steps (StepMs each), pumping after each
  // step, so that timers fire as often as they would in real time.
  void Advance(uint64_t Ms, uint64_t StepMs = 1);
  uint64_t Now() const;

  // ---- Pointer input at a control's client coordinates (each call pumps).
  void MoveTo(TControl* Control, TPoint P);
  void MoveToScreen(TPoint P);
  // The pointer leaves every window.
  void MoveAway();
  void Press(TControl* Control, TPoint P, TTestButton Button = TTestButton::Left);
  void Release(TTestButton Button = TTestButton::Left);
  void ReleaseAt(TControl* Control, TPoint P, TTestButton Button = TTestButton::Left);
  void Click(TControl* Control, TPoint P, TTestButton Button = TTestButton::Left);
  // Two clicks at once (no time passes between them).
  void DoubleClick(TControl* Control, TPoint P, TTestButton Button = TTestButton::Left);
  // Press at From, move in Steps steps to To (both in Control's client
  // coordinates), release there.
  void Drag(TControl* Control, TPoint From, TPoint To, int Steps = 4, TTestButton Button = TTestButton::Left);
  // Notches: positive turns away from the user.
  void Wheel(TControl* Control, TPoint P, int Notches);

  // ---- Keyboard (each call pumps). Shift holds the modifiers around the key.
  void KeyDown(int VK, TShiftState Shift = {});
  void KeyUp(int VK, TShiftState Shift = {});
  void KeyPress(int VK, TShiftState Shift = {});
  void TypeText(const std::string& Text);

  // ---- Input queued without pumping, for code that runs a message loop of
  // its own (an open menu handles it there). Screen coordinates.
  void QueueMoveTo(TPoint Screen);
  void QueueButton(bool Down, TTestButton Button = TTestButton::Left);
  void QueueKey(int VK, bool Down);
  // Down and up, the modifiers held around the key.
  void QueueKeyPress(int VK, TShiftState Shift = {});

  // ---- Window-system requests
  void RequestClose(TCustomForm* Form);
  void UserSetBounds(TCustomForm* Form, const TRect& ScreenBounds);

  // ---- What the screen shows (after Pump). Colours are explicit RGB.
  // The presented colour at a control's client point.
  TColor Pixel(TControl* Control, int X, int Y);
  // The presented pixels of a control's client area (a copy).
  TSurface Capture(TControl* Control);
  int PresentCount(TCustomForm* Form);
  // The presented colour at a screen point, from the top-level window shown
  // there (menus and other pop-up windows included); clNone over nothing.
  TColor ScreenPixel(TPoint P);
  // The cursor the backend shows.
  intptr_t CurrentCursor() const;

private:
  // The top-level window that shows Control, and the screen point of its
  // client point P.
  HWND TopOf(TControl* Control, TPoint P, TPoint& Screen) const;

  std::unique_ptr<vxtestkit::TBackendDriver> FDriver;
  TShowExceptionHook FSavedHook;
};
