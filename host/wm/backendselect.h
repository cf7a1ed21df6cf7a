// Choosing the backend a program runs on: the X11 one when a display can be
// opened, the headless one (real time, nothing shown) otherwise or when the
// program asks for it.
//
//   int main() {
//     TProgramBackend backend;        // installed until the end of main
//     ...
//   }
#pragma once

#include <memory>

#include "host/wm/backend.h"

// A new backend, not installed (SetBackend installs it).
std::unique_ptr<IBackend> CreateDefaultBackend(bool preferHeadless = false);

// Creates the default backend and installs it for its lifetime; the
// destructor resets the window manager and uninstalls it.
class TProgramBackend {
public:
  explicit TProgramBackend(bool preferHeadless = false);
  ~TProgramBackend();
  TProgramBackend(const TProgramBackend&) = delete;
  TProgramBackend& operator=(const TProgramBackend&) = delete;

  IBackend& Get() { return *FBackend; }
  // Whether it shows windows on an X display.
  bool IsX11() const { return FIsX11; }

private:
  std::unique_ptr<IBackend> FBackend;
  bool FIsX11 = false;
};
