// A private X server for benchmarks that measure X11: when DISPLAY is not
// set, Ensure starts an Xvfb of the asked screen size (one per size, each
// kept for the rest of the run and stopped at exit) and points DISPLAY at
// it. With DISPLAY set, that display is used as it is.
#pragma once

#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "tools/xvfb_launch.h"

namespace xserver {

inline std::map<std::pair<int, int>, xvfb::TLaunched>& Servers() {
  static std::map<std::pair<int, int>, xvfb::TLaunched> servers;
  return servers;
}

inline void StopAll() {
  for (auto& [size, server] : Servers()) xvfb::Stop(server);
  Servers().clear();
}

inline const std::string& OriginalDisplay() {
  static const std::string display = [] {
    const char* d = std::getenv("DISPLAY");
    return std::string(d ? d : "");
  }();
  return display;
}

// Whether an X server is there (DISPLAY names it afterwards).
inline bool Ensure(int width = 1920, int height = 1080) {
  if (!OriginalDisplay().empty()) return true;
  auto found = Servers().find({width, height});
  if (found == Servers().end()) {
    xvfb::TLaunched server = xvfb::Launch(width, height);
    if (server.Display.empty()) return false;
    if (Servers().empty()) std::atexit(StopAll);
    found = Servers().emplace(std::make_pair(width, height), server).first;
  }
  setenv("DISPLAY", found->second.Display.c_str(), 1);
  return true;
}

}  // namespace xserver
