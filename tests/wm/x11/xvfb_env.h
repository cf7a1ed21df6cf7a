// A private X server for the X11 tests: when no DISPLAY is set, an Xvfb is
// started for the test program's run (1280 x 800, 24 bits) and stopped at
// its end. gServerReady says whether a server is there; gOwnServer whether
// the tests started it (and so may change its root window's properties).
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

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
    int fds[2];
    if (pipe(fds) != 0) return;
    FPid = fork();
    if (FPid == 0) {
      close(fds[0]);
      const int devNull = open("/dev/null", O_RDWR);
      if (devNull >= 0) {
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(devNull, 2);
      }
      // The server picks a free display number and writes it to the pipe once
      // it accepts connections; it must not reset whenever the tests' last
      // connection closes (new connections fail while it does).
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (FPid < 0) {
      close(fds[0]);
      return;
    }
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char c = 0;
      if (read(fds[0], &c, 1) != 1) break;  // the server ended
      if (c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) return;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    gOwnServer = true;
    gServerReady = true;
  }

  void TearDown() override {
    if (FPid <= 0) return;
    kill(FPid, SIGTERM);
    int status = 0;
    waitpid(FPid, &status, 0);
    FPid = -1;
  }

private:
  pid_t FPid = -1;
};


// Registered once per test program that includes this header.
inline ::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new TXvfbEnvironment);

}  // namespace xvfb

using xvfb::gOwnServer;
using xvfb::gServerReady;
