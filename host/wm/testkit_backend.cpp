/*
 * Forwards each driver call to a headless backend held inside a struct defined only here, so
 * callers deal in integer button numbers and plain types. The driver owns that struct from
 * construction to destruction, so the backend's own set-up and tear-down follow the driver's
 * lifetime. Only the calls the header lists are passed on, with backend defaults filling the rest.
 */
#include "host/wm/testkit_backend.h"

#include "host/wm/headless.h"

namespace vxtestkit {

struct TBackendDriver::TImpl {
  THeadlessBackend Backend;
};

namespace {

// Maps the driver's numbers onto the backend's buttons: 1 right, 2 middle, and 0 or any other
// number (say 3 or -1) left.
TPointerButton ButtonOf(int button) {
  switch (button) {
    case 1: return TPointerButton::Right;
    case 2: return TPointerButton::Middle;
    default: return TPointerButton::Left;
  }
}

}  // namespace

TBackendDriver::TBackendDriver() : FImpl(new TImpl) {}
// Copying is deleted in the header, so this is the only place FImpl is released.
TBackendDriver::~TBackendDriver() { delete FImpl; }

void TBackendDriver::MouseMove(TPoint screenPos) { FImpl->Backend.MouseMove(screenPos); }
void TBackendDriver::ButtonDown(int button) { FImpl->Backend.ButtonDown(ButtonOf(button)); }
void TBackendDriver::ButtonUp(int button) { FImpl->Backend.ButtonUp(ButtonOf(button)); }
void TBackendDriver::Wheel(int notches, bool horizontal) { FImpl->Backend.Wheel(notches, horizontal); }
// The backend's repeat flag is left at its default of false, so every key-down from here is a
// first press.
void TBackendDriver::KeyDown(int vk, const std::string& text) { FImpl->Backend.KeyDown(vk, text); }
void TBackendDriver::KeyUp(int vk) { FImpl->Backend.KeyUp(vk); }
void TBackendDriver::TypeText(const std::string& text) { FImpl->Backend.TypeText(text); }
void TBackendDriver::RequestClose(HWND topLevel) { FImpl->Backend.RequestClose(topLevel); }
void TBackendDriver::UserSetBounds(HWND topLevel, const TRect& screenBounds) {
  FImpl->Backend.UserSetBounds(topLevel, screenBounds);
}
void TBackendDriver::UserActivate(HWND topLevel) { FImpl->Backend.UserActivate(topLevel); }
void TBackendDriver::AdvanceClock(uint64_t ms) { FImpl->Backend.AdvanceClock(ms); }
// Reads the fake clock directly; the default constructor always builds the backend with one.
uint64_t TBackendDriver::Now() const { return FImpl->Backend.FakeClock().NowMs(); }
uint32_t TBackendDriver::ReadPixel(HWND topLevel, int x, int y) const {
  return FImpl->Backend.ReadPixel(topLevel, x, y);
}
TSurface TBackendDriver::ReadPixels(HWND topLevel) const { return FImpl->Backend.ReadPixels(topLevel); }
bool TBackendDriver::IsShown(HWND topLevel) const { return FImpl->Backend.IsShown(topLevel); }
int TBackendDriver::PresentCount(HWND topLevel) const { return FImpl->Backend.PresentCount(topLevel); }
intptr_t TBackendDriver::CurrentCursor() const { return FImpl->Backend.CurrentCursor(); }
TPoint TBackendDriver::PointerPos() const { return FImpl->Backend.PointerPos(); }

}  // namespace vxtestkit
