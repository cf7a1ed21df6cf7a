/*
 * Drives UI tests through a backend driver that injects mouse, keyboard and window events and owns
 * a controllable clock. After each injected action the kit pumps the application's message queue,
 * so the effects have happened by the time the call returns. The constructor and destructor reset
 * Application and Screen and save and restore ShowExceptionHook, so each kit starts and ends from
 * a reset state. The Queue methods only inject, which lets a test batch events before an explicit
 * Pump. Pixel, Capture and ScreenPixel read the driver's image of a top-level window after
 * converting client or screen points into offsets within it.
 */
#include "host/ui/testkit.h"

#include <algorithm>

#include "host/wm/testkit_backend.h"

namespace {

// Left, and any other value, maps to 0.
int ButtonNumber(TTestButton b) {
  switch (b) {
    case TTestButton::Right: return 1;
    case TTestButton::Middle: return 2;
    default: return 0;
  }
}

}  // namespace

TUiTestKit::TUiTestKit() : FDriver(std::make_unique<vxtestkit::TBackendDriver>()) {
  Application->ResetState();
  Screen->ResetState();
  // The hook is saved so the destructor can restore it after a test replaces it.
  FSavedHook = ShowExceptionHook;
}

TUiTestKit::~TUiTestKit() {
  Application->ResetState();
  Screen->ResetState();
  FreeDeviceContexts();
  ShowExceptionHook = FSavedHook;
  // The driver is released last, after the state is reset and the hook restored.
  FDriver.reset();
}

TForm* TUiTestKit::CreateForm(int ClientWidth, int ClientHeight, bool Show) {
  // The form is owned by Application and is shown only on request.
  auto* form = new TForm(Application);
  form->AfterConstruction();
  // The form is placed at 100,100, and the client sizes are then set so the client area is exactly
  // the size asked for.
  form->SetBounds(100, 100, ClientWidth, ClientHeight);
  form->SetClientWidth(ClientWidth);
  form->SetClientHeight(ClientHeight);
  if (Show) {
    form->Show();
    // Pumping after Show lets the window's queued messages be handled before the form is returned.
    Pump();
  }
  return form;
}

int TUiTestKit::Pump() {
  // Drawing done outside message handling reaches the screen with this pump.
  FreeDeviceContexts();
  int count = 0;
  TMsg msg;
  // A guard against a message that keeps re-posting itself.
  for (int guard = 0; guard < 100000; ++guard) {
    // Processing stops at the first call that returns false. The count is the number of messages
    // processed.
    if (!Application->ProcessMessage(msg)) break;
    ++count;
  }
  FreeDeviceContexts();
  return count;
}

void TUiTestKit::Advance(uint64_t Ms, uint64_t StepMs) {
  // A step of 0 would never advance done, so it is treated as 1. For example, Advance(25, 10)
  // advances by 10, 10 and 5, pumping after each step.
  if (StepMs == 0) StepMs = 1;
  uint64_t done = 0;
  while (done < Ms) {
    const uint64_t step = std::min(StepMs, Ms - done);
    FDriver->AdvanceClock(step);
    done += step;
    Pump();
  }
}

uint64_t TUiTestKit::Now() const { return FDriver->Now(); }

HWND TUiTestKit::TopOf(TControl* Control, TPoint P, TPoint& Screen) const {
  // Screen is filled in even when no top-level window is returned.
  Screen = Control->ClientToScreen(P);
  TCustomForm* form = GetParentForm(Control);
  if (!form || !form->HandleAllocated()) return nullptr;
  // GA_ROOT gives the top-level window whose pixels the driver reads.
  return GetAncestor(form->HandleOrNull(), GA_ROOT);
}

void TUiTestKit::MoveTo(TControl* Control, TPoint P) { MoveToScreen(Control->ClientToScreen(P)); }

void TUiTestKit::MoveToScreen(TPoint P) {
  FDriver->MouseMove(P);
  Pump();
}

// The point is far off screen, so the pointer normally leaves every window.
void TUiTestKit::MoveAway() { MoveToScreen({-5000, -5000}); }

void TUiTestKit::Press(TControl* Control, TPoint P, TTestButton Button) {
  FDriver->MouseMove(Control->ClientToScreen(P));
  // This presses without releasing. End the press with Release or ReleaseAt.
  FDriver->ButtonDown(ButtonNumber(Button));
  Pump();
}

void TUiTestKit::Release(TTestButton Button) {
  FDriver->ButtonUp(ButtonNumber(Button));
  Pump();
}

void TUiTestKit::ReleaseAt(TControl* Control, TPoint P, TTestButton Button) {
  FDriver->MouseMove(Control->ClientToScreen(P));
  FDriver->ButtonUp(ButtonNumber(Button));
  Pump();
}

void TUiTestKit::Click(TControl* Control, TPoint P, TTestButton Button) {
  FDriver->MouseMove(Control->ClientToScreen(P));
  FDriver->ButtonDown(ButtonNumber(Button));
  // Down and up are both injected before a single Pump.
  FDriver->ButtonUp(ButtonNumber(Button));
  Pump();
}

void TUiTestKit::DoubleClick(TControl* Control, TPoint P, TTestButton Button) {
  FDriver->MouseMove(Control->ClientToScreen(P));
  for (int i = 0; i < 2; ++i) {
    // Two down and up pairs are injected with no clock advance between them.
    FDriver->ButtonDown(ButtonNumber(Button));
    FDriver->ButtonUp(ButtonNumber(Button));
  }
  Pump();
}

void TUiTestKit::Drag(TControl* Control, TPoint From, TPoint To, int Steps, TTestButton Button) {
  if (Steps < 1) Steps = 1;
  const TPoint a = Control->ClientToScreen(From);
  const TPoint b = Control->ClientToScreen(To);
  FDriver->MouseMove(a);
  FDriver->ButtonDown(ButtonNumber(Button));
  Pump();
  for (int i = 1; i <= Steps; ++i) {
    // Integer steps end exactly at To. For example, dragging from (0,0) to (10,5) in 3 steps moves
    // through (3,1), (6,3) and (10,5).
    FDriver->MouseMove({a.X + (b.X - a.X) * i / Steps, a.Y + (b.Y - a.Y) * i / Steps});
    Pump();
  }
  FDriver->ButtonUp(ButtonNumber(Button));
  Pump();
}

void TUiTestKit::Wheel(TControl* Control, TPoint P, int Notches) {
  FDriver->MouseMove(Control->ClientToScreen(P));
  FDriver->Wheel(Notches, false);
  Pump();
}

void TUiTestKit::KeyDown(int VK, TShiftState Shift) {
  // Modifiers go down in the order Ctrl, Shift, Alt before the key and stay down until KeyUp,
  // which releases them in reverse order.
  if (Shift.Contains(ssCtrl)) FDriver->KeyDown(VK_CONTROL, "");
  if (Shift.Contains(ssShift)) FDriver->KeyDown(VK_SHIFT, "");
  if (Shift.Contains(ssAlt)) FDriver->KeyDown(VK_MENU, "");
  FDriver->KeyDown(VK, "");
  Pump();
}

void TUiTestKit::KeyUp(int VK, TShiftState Shift) {
  FDriver->KeyUp(VK);
  if (Shift.Contains(ssAlt)) FDriver->KeyUp(VK_MENU);
  if (Shift.Contains(ssShift)) FDriver->KeyUp(VK_SHIFT);
  if (Shift.Contains(ssCtrl)) FDriver->KeyUp(VK_CONTROL);
  Pump();
}

void TUiTestKit::KeyPress(int VK, TShiftState Shift) {
  if (Shift.Contains(ssCtrl)) FDriver->KeyDown(VK_CONTROL, "");
  if (Shift.Contains(ssShift)) FDriver->KeyDown(VK_SHIFT, "");
  if (Shift.Contains(ssAlt)) FDriver->KeyDown(VK_MENU, "");
  FDriver->KeyDown(VK, "");
  FDriver->KeyUp(VK);
  if (Shift.Contains(ssAlt)) FDriver->KeyUp(VK_MENU);
  if (Shift.Contains(ssShift)) FDriver->KeyUp(VK_SHIFT);
  if (Shift.Contains(ssCtrl)) FDriver->KeyUp(VK_CONTROL);
  Pump();
}

void TUiTestKit::TypeText(const std::string& Text) {
  FDriver->TypeText(Text);
  Pump();
}

void TUiTestKit::QueueMoveTo(TPoint Screen) { FDriver->MouseMove(Screen); }

void TUiTestKit::QueueButton(bool Down, TTestButton Button) {
  if (Down) FDriver->ButtonDown(ButtonNumber(Button));
  else FDriver->ButtonUp(ButtonNumber(Button));
}

void TUiTestKit::QueueKey(int VK, bool Down) {
  if (Down) FDriver->KeyDown(VK, "");
  else FDriver->KeyUp(VK);
}

// Same sequence as KeyPress, but with no Pump.
void TUiTestKit::QueueKeyPress(int VK, TShiftState Shift) {
  if (Shift.Contains(ssCtrl)) FDriver->KeyDown(VK_CONTROL, "");
  if (Shift.Contains(ssShift)) FDriver->KeyDown(VK_SHIFT, "");
  if (Shift.Contains(ssAlt)) FDriver->KeyDown(VK_MENU, "");
  FDriver->KeyDown(VK, "");
  FDriver->KeyUp(VK);
  if (Shift.Contains(ssAlt)) FDriver->KeyUp(VK_MENU);
  if (Shift.Contains(ssShift)) FDriver->KeyUp(VK_SHIFT);
  if (Shift.Contains(ssCtrl)) FDriver->KeyUp(VK_CONTROL);
}

void TUiTestKit::RequestClose(TCustomForm* Form) {
  // The form's close handling runs during the Pump.
  FDriver->RequestClose(Form->Handle());
  Pump();
}

void TUiTestKit::UserSetBounds(TCustomForm* Form, const TRect& ScreenBounds) {
  FDriver->UserSetBounds(Form->Handle(), ScreenBounds);
  Pump();
}

TColor TUiTestKit::Pixel(TControl* Control, int X, int Y) {
  TPoint screen;
  HWND top = TopOf(Control, {X, Y}, screen);
  // clNone is returned when the control has no shown top-level window.
  if (!top) return clNone;
  TRect wr;
  GetWindowRect(top, wr);
  // ReadPixel takes offsets within the top-level window, so the screen point is made relative to
  // its rectangle.
  return PixelToColor(FDriver->ReadPixel(top, screen.X - wr.Left, screen.Y - wr.Top));
}

TSurface TUiTestKit::Capture(TControl* Control) {
  TPoint screen;
  HWND top = TopOf(Control, {0, 0}, screen);
  const TRect client = Control->ClientRect();
  // Pixels are 0 when there is no window or the point falls outside the window's image.
  TSurface out(client.Width(), client.Height(), 0);
  if (!top) return out;
  TRect wr;
  GetWindowRect(top, wr);
  const TSurface all = FDriver->ReadPixels(top);
  for (int y = 0; y < client.Height(); ++y) {
    for (int x = 0; x < client.Width(); ++x) {
      const int sx = screen.X - wr.Left + x, sy = screen.Y - wr.Top + y;
      if (sx >= 0 && sy >= 0 && sx < all.Width() && sy < all.Height()) out.SetPixel(x, y, all.Pixel(sx, sy));
    }
  }
  return out;
}

int TUiTestKit::PresentCount(TCustomForm* Form) {
  // A form without a handle has nothing presented, so the count is 0.
  return Form->HandleAllocated() ? FDriver->PresentCount(Form->HandleOrNull()) : 0;
}

TColor TUiTestKit::ScreenPixel(TPoint P) {
  // This uses whatever window lies under the point, or returns clNone when there is none.
  HWND w = WindowFromPoint(P);
  if (!w) return clNone;
  HWND top = GetAncestor(w, GA_ROOT);
  TRect wr;
  GetWindowRect(top, wr);
  return PixelToColor(FDriver->ReadPixel(top, P.X - wr.Left, P.Y - wr.Top));
}

intptr_t TUiTestKit::CurrentCursor() const { return FDriver->CurrentCursor(); }
