// The test kit's handle on the headless backend, so that tests and the kit's
// header need not include the backend's headers.
#pragma once

#include <cstdint>
#include <string>

#include "host/gfx/surface.h"
#include "host/gfx/types.h"
#include "host/wm/winapi.h"

namespace vxtestkit {

// Buttons by number: 0 left, 1 right, 2 middle.
class TBackendDriver {
public:
  // Installs a headless backend with a fake clock.
  TBackendDriver();
  // Resets the window manager and restores the previous backend and clock.
  ~TBackendDriver();
  TBackendDriver(const TBackendDriver&) = delete;
  TBackendDriver& operator=(const TBackendDriver&) = delete;

  void MouseMove(TPoint screenPos);
  void ButtonDown(int button);
  void ButtonUp(int button);
  void Wheel(int notches, bool horizontal);
  void KeyDown(int vk, const std::string& text);
  void KeyUp(int vk);
  void TypeText(const std::string& text);
  void RequestClose(HWND topLevel);
  void UserSetBounds(HWND topLevel, const TRect& screenBounds);
  void UserActivate(HWND topLevel);

  void AdvanceClock(uint64_t ms);
  uint64_t Now() const;

  uint32_t ReadPixel(HWND topLevel, int x, int y) const;
  TSurface ReadPixels(HWND topLevel) const;
  bool IsShown(HWND topLevel) const;
  int PresentCount(HWND topLevel) const;
  intptr_t CurrentCursor() const;
  TPoint PointerPos() const;

private:
  struct TImpl;
  TImpl* FImpl;
};

}  // namespace vxtestkit
