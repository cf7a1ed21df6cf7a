// Cursor resources on a real X server (a private Xvfb started for the run
// when no DISPLAY is set): the picture becomes a cursor of its own, made
// once per name and registered in the screen's cursor table.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "host/ui/forms.h"
#include "host/ui/resources.h"
#include "host/ui/x11backend.h"

namespace {

bool gServerReady = false;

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
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (FPid < 0) {
      close(fds[0]);
      return;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char c = 0;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) return;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    gServerReady = true;
  }

  void TearDown() override {
    if (FPid <= 0) return;
    kill(FPid, SIGTERM);
    int status = 0;
    waitpid(FPid, &status, 0);
  }

private:
  pid_t FPid = -1;
};

[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new TXvfbEnvironment);

TEST(X11Resources, ACursorResourceBecomesACursorOfItsOwn) {
  if (!gServerReady) GTEST_SKIP() << "no X server (Xvfb missing and DISPLAY unset)";
  std::unique_ptr<TX11Backend> backend = TX11Backend::Open();
  ASSERT_TRUE(backend) << "cannot open the display";
  SetBackend(backend.get());
  const HCURSOR h = LoadResourceCursor(26002, "VXTEST_CURSOR", IDC_CROSS);
  EXPECT_GE(h, 0x10000);  // not a standard cursor
  EXPECT_EQ(Screen->Cursors(26002), h);
  EXPECT_EQ(LoadCursorFromResource("vxtest_cursor"), h);  // made once
  EXPECT_THROW(LoadCursorFromResource("VXNOTHERE"), EResNotFound);
  Screen->SetCursors(26002, 0);
  backend.reset();
  SetBackend(nullptr);
}

}  // namespace
