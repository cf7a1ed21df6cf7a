// A private X server for the X11 tests: when no DISPLAY is set, an Xvfb is
// started for the test program's run (1280 x 800, 24 bits) and stopped at
// its end. gServerReady says whether a server is there; gOwnServer whether
// the tests started it (and so may change its root window's properties).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tools/xvfb_launch.h"

namespace xvfb {

inline bool gOwnServer = false;
inline bool gServerReady = false;

class TXvfbEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
      gServerReady = true;
      return;
    }
    FServer = Launch(1280, 800);
    if (FServer.Display.empty()) return;
    setenv("DISPLAY", FServer.Display.c_str(), 1);
    gOwnServer = true;
    gServerReady = true;
  }

  void TearDown() override { Stop(FServer); }

private:
  TLaunched FServer;
};

// Registered once per test program that includes this header.
inline ::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new TXvfbEnvironment);

}  // namespace xvfb

using xvfb::gOwnServer;
using xvfb::gServerReady;
