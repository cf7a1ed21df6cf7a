// Screen geometry on the headless screen's monitors. Kept apart from the
// control tests: the headless backend's header and the control headers
// cannot share a file.
#include <gtest/gtest.h>

#include "host/wm/headless.h"
#include "lib/common/VxCommon.h"

// [SECTION] Screen geometry

TEST(VxCommonGeometry, DesktopWorkAreaIsThePrimaryMonitorsWorkArea) {
  THeadlessBackend screen;
  TRect r;
  EXPECT_EQ(DesktopWorkArea(r), 40);  // the default bar along the bottom
  EXPECT_EQ(r, Rect(0, 0, 1280, 760));

  screen.SetMonitors({{{-1024, 0, 0, 768}, {-1024, 0, 0, 768}, false},
                      {{0, 0, 1920, 1080}, {0, 30, 1920, 1080}, true}});
  EXPECT_EQ(DesktopWorkArea(r), 30);  // a top bar on the primary monitor
  EXPECT_EQ(r, Rect(0, 30, 1920, 1080));

  screen.SetMonitors({{{0, 0, 800, 600}, {0, 0, 800, 600}, true}});
  EXPECT_EQ(DesktopWorkArea(r), 0);
  EXPECT_EQ(r, Rect(0, 0, 800, 600));

  screen.SetMonitors({{{0, 0, 800, 600}, {0, 0, 748, 600}, true}});
  EXPECT_EQ(DesktopWorkArea(r), 52);  // a right bar
}

TEST(VxCommonGeometry, MonitorsAndControlWorkArea) {
  THeadlessBackend screen;
  screen.SetMonitors({{{0, 0, 1000, 800}, {0, 0, 1000, 760}, true},
                      {{1000, 0, 2000, 600}, {1040, 0, 2000, 600}, false}});
  EXPECT_EQ(MonitorAtPoint({10, 10}), 1);
  EXPECT_EQ(MonitorAtPoint({1000, 0}), 2);
  EXPECT_EQ(MonitorAtPoint({1500, 700}), 0);  // below the second monitor
  EXPECT_EQ(MonitorAtPoint({-1, 0}), 0);
  EXPECT_EQ(MonitorBounds(2), Rect(1000, 0, 2000, 600));
  EXPECT_EQ(MonitorWorkArea(2), Rect(1040, 0, 2000, 600));
  EXPECT_EQ(MonitorWorkArea(3), TRect{});

  TCreateInfo info;
  info.Style = WS_POPUP;
  info.X = 1200;
  info.Y = 100;
  info.Width = 300;
  info.Height = 200;
  HWND w = CreateWindowEx(info);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(ControlWorkArea(w), Rect(1040, 0, 2000, 600));
  EXPECT_EQ(ControlWorkAreaWidth(w), 960);
  DestroyWindow(w);
}

