// Starts a private Xvfb for programs that need an X server when no display
// is set (the X11 tests, the benchmarks): the server picks a free display
// number and reports it once it accepts connections; it must not reset
// whenever the program's last connection closes (new connections fail while
// it does).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace xvfb {

struct TLaunched {
  pid_t Pid = -1;
  std::string Display;  // ":N"; empty when the server did not come up
};

inline TLaunched Launch(int width, int height) {
  TLaunched result;
  int fds[2];
  if (pipe(fds) != 0) return result;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
      dup2(devNull, 0);
      dup2(devNull, 1);
      dup2(devNull, 2);
    }
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return result;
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
  if (number.empty()) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return result;
  }
  result.Pid = pid;
  result.Display = ":" + number;
  return result;
}

inline void Stop(TLaunched& server) {
  if (server.Pid <= 0) return;
  kill(server.Pid, SIGTERM);
  int status = 0;
  waitpid(server.Pid, &status, 0);
  server.Pid = -1;
}

}  // namespace xvfb
