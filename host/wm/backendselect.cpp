// The program's backend: X11 when a display opens, headless otherwise.
#include "host/wm/backendselect.h"

#include "host/wm/headless.h"
#include "host/wm/winapi.h"
#include "host/wm/x11backend.h"

std::unique_ptr<IBackend> CreateDefaultBackend(bool preferHeadless) {
  if (!preferHeadless) {
    if (std::unique_ptr<TX11Backend> x11 = TX11Backend::Open()) return x11;
  }
  // Real time: nothing here is a test.
  return std::make_unique<THeadlessBackend>(false);
}

TProgramBackend::TProgramBackend(bool preferHeadless) : FBackend(CreateDefaultBackend(preferHeadless)) {
  FIsX11 = dynamic_cast<TX11Backend*>(FBackend.get()) != nullptr;
  SetBackend(FBackend.get());
}

TProgramBackend::~TProgramBackend() {
  if (FIsX11) {
    FBackend.reset();  // resets the window manager and uninstalls itself
    return;
  }
  if (&Backend() == FBackend.get()) {
    ResetWindowManager();
    SetBackend(nullptr);
  }
}
