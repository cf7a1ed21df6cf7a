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
#include "host/wm/x11backend.h"
#include "tests/wm/x11/xvfb_env.h"

namespace {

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
