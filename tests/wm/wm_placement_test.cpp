// Window placement: the show state and the normal bounds of a window in
// each state, and setting them on visible, hidden, maximised and minimised
// windows.
#include "wm_fixture.h"

namespace {

// Each test starts from a top-level overlapped window "form" at {100, 100, 500, 400}. The fixture
// pumps once so creation's queued work is handled, then clears the log so the checks see only what
// the test itself causes.
class PlacementTest : public WmTest {
protected:
  void SetUp() override {
    form = Make("form", nullptr, {100, 100, 500, 400}, WS_OVERLAPPEDWINDOW, 0, 0, clWhite);
    Pump();
    Log.clear();
  }

  // Get marks the test as failed (non-fatally) when GetWindowPlacement returns false, but still
  // returns wp so the test goes on.
  TWindowPlacement Get(HWND hwnd) {
    TWindowPlacement wp;
    EXPECT_TRUE(GetWindowPlacement(hwnd, wp));
    return wp;
  }

  // WindowRect ignores GetWindowRect's result, so use it only on windows that are alive.
  TRect WindowRect(HWND hwnd) {
    TRect r;
    GetWindowRect(hwnd, r);
    return r;
  }

  HWND form = nullptr;
};

TEST_F(PlacementTest, NormalBoundsAndShowStateInEveryState) {
  struct Case {
    int Cmd;
    UINT ShowCmd;
    UINT Flags;
  };
  // The rows run one after another on the same window, so each expected value depends on the rows
  // before it. Minimising from maximised sets WPF_RESTORETOMAXIMIZED, and the restore clears it.
  // The final SW_HIDE leaves showCmd at SW_SHOWMINIMIZED because the window was minimised when it
  // was hidden. The normal bounds stay at the creation rectangle through every state.
  const Case cases[] = {
      {SW_SHOWNORMAL, UINT(SW_SHOWNORMAL), 0},
      {SW_MAXIMIZE, UINT(SW_SHOWMAXIMIZED), 0},
      {SW_MINIMIZE, UINT(SW_SHOWMINIMIZED), UINT(WPF_RESTORETOMAXIMIZED)},  // from maximised
      {SW_RESTORE, UINT(SW_SHOWNORMAL), 0},
      {SW_MINIMIZE, UINT(SW_SHOWMINIMIZED), 0},  // from normal
      {SW_HIDE, UINT(SW_SHOWMINIMIZED), 0},      // hiding keeps the state
  };
  for (const Case& c : cases) {
    // The loop body is shared by all rows, so SCOPED_TRACE tags a failure with the show command
    // that caused it.
    SCOPED_TRACE(c.Cmd);
    ShowWindow(form, c.Cmd);
    const TWindowPlacement wp = Get(form);
    EXPECT_EQ(wp.showCmd, c.ShowCmd);
    EXPECT_EQ(wp.flags, c.Flags);
    EXPECT_EQ(wp.rcNormalPosition, (TRect{100, 100, 500, 400}));
    // length is expected to read back as the struct size on every call.
    EXPECT_EQ(wp.length, UINT(sizeof(TWindowPlacement)));
  }
  // While maximised the window itself fills the work area.
  ShowWindow(form, SW_RESTORE);
  // The restore above brings the window back from the hidden, minimised state left by the last
  // row, so this maximise starts from normal. The maximised rectangle equals the work area that
  // SPI_GETWORKAREA reports in the window tests.
  ShowWindow(form, SW_MAXIMIZE);
  EXPECT_EQ(WindowRect(form), (TRect{0, 0, 1280, 760}));
  EXPECT_EQ(Get(form).rcNormalPosition, (TRect{100, 100, 500, 400}));
}

// Unlike the last table row, a window hidden while normal reports SW_SHOWNORMAL.
TEST_F(PlacementTest, HiddenWindowReadsAsNormal) {
  ShowWindow(form, SW_HIDE);
  const TWindowPlacement wp = Get(form);
  EXPECT_EQ(wp.showCmd, UINT(SW_SHOWNORMAL));
  EXPECT_EQ(wp.rcNormalPosition, (TRect{100, 100, 500, 400}));
}

TEST_F(PlacementTest, MovingANormalWindowChangesItsNormalBounds) {
  SetWindowPos(form, nullptr, 50, 60, 200, 100, SWP_NOZORDER);
  // SetWindowPos takes a width and height, while the placement stores right and bottom: 50 + 200 =
  // 250 and 60 + 100 = 160.
  EXPECT_EQ(Get(form).rcNormalPosition, (TRect{50, 60, 250, 160}));
  // After a maximise and restore the normal bounds are those of the last
  // normal state, not of an earlier one.
  ShowWindow(form, SW_MAXIMIZE);
  ShowWindow(form, SW_RESTORE);
  // After the restore the window is normal again, so this move (origin 10,20, size 30x40) becomes
  // the normal bounds {10, 20, 40, 60}. It replaces {50, 60, 250, 160}, which was recorded before
  // the first maximise.
  SetWindowPos(form, nullptr, 10, 20, 30, 40, SWP_NOZORDER);
  ShowWindow(form, SW_MAXIMIZE);
  EXPECT_EQ(Get(form).rcNormalPosition, (TRect{10, 20, 40, 60}));
}

TEST_F(PlacementTest, SettingOnANormalWindowMovesIt) {
  TWindowPlacement wp = Get(form);
  wp.rcNormalPosition = {20, 30, 220, 130};
  // wp keeps the SW_SHOWNORMAL that Get read, so the window moves straight to the new rectangle
  // and stays visible and unmaximised.
  EXPECT_TRUE(SetWindowPlacement(form, wp));
  EXPECT_EQ(WindowRect(form), (TRect{20, 30, 220, 130}));
  EXPECT_TRUE(IsWindowVisible(form));
  EXPECT_FALSE(IsZoomed(form));
  // The window heard of its new size.
  ASSERT_FALSE(Entries(WM_SIZE, "form").empty());
  // The ASSERT on the line above ensures back() is never called on an empty list. The last WM_SIZE
  // must report SIZE_RESTORED.
  EXPECT_EQ(Entries(WM_SIZE, "form").back().WParam, WPARAM(SIZE_RESTORED));
}

TEST_F(PlacementTest, SettingOnAMaximizedWindowKeepsItMaximizedUntilRestored) {
  ShowWindow(form, SW_MAXIMIZE);
  TWindowPlacement wp = Get(form);
  wp.rcNormalPosition = {300, 200, 700, 500};
  // wp still holds SW_SHOWMAXIMIZED from Get, so only the stored normal bounds change and the
  // window keeps filling the work area. The restore below is what applies the new bounds.
  EXPECT_TRUE(SetWindowPlacement(form, wp));
  EXPECT_TRUE(IsZoomed(form));
  EXPECT_EQ(WindowRect(form), (TRect{0, 0, 1280, 760}));
  EXPECT_EQ(Get(form).rcNormalPosition, (TRect{300, 200, 700, 500}));
  ShowWindow(form, SW_RESTORE);
  EXPECT_EQ(WindowRect(form), (TRect{300, 200, 700, 500}));
}

TEST_F(PlacementTest, ShowCommandsOfASetPlacement) {
  // Normal to maximised: the new normal bounds are what restoring gives.
  TWindowPlacement wp = Get(form);
  wp.showCmd = SW_SHOWMAXIMIZED;
  wp.rcNormalPosition = {10, 10, 110, 110};
  // SetWindowPlacement's return value is not checked in this test; each step is judged by the
  // window's state afterwards. All steps share wp, so a showCmd carries into the next step unless
  // it is reassigned.
  SetWindowPlacement(form, wp);
  EXPECT_TRUE(IsZoomed(form));
  EXPECT_EQ(Get(form).rcNormalPosition, (TRect{10, 10, 110, 110}));

  // Maximised to normal: back at the new bounds.
  wp.showCmd = SW_SHOWNORMAL;
  wp.rcNormalPosition = {40, 50, 240, 150};
  SetWindowPlacement(form, wp);
  EXPECT_FALSE(IsZoomed(form));
  EXPECT_EQ(WindowRect(form), (TRect{40, 50, 240, 150}));

  // Minimised to normal: the window also takes the new bounds.
  ShowWindow(form, SW_MINIMIZE);
  // wp.showCmd is still SW_SHOWNORMAL from the step above, so setting the placement on the
  // minimised window restores it at the new bounds.
  wp.rcNormalPosition = {60, 70, 160, 170};
  SetWindowPlacement(form, wp);
  EXPECT_FALSE(IsIconic(form));
  EXPECT_EQ(WindowRect(form), (TRect{60, 70, 160, 170}));

  // Normal to minimised.
  wp.showCmd = SW_SHOWMINIMIZED;
  wp.rcNormalPosition = {5, 5, 55, 55};
  SetWindowPlacement(form, wp);
  EXPECT_TRUE(IsIconic(form));
  // The window is now minimised, so the new rectangle only becomes the stored normal bounds.
  EXPECT_EQ(Get(form).rcNormalPosition, (TRect{5, 5, 55, 55}));
}

TEST_F(PlacementTest, HideCommandPlacesAHiddenWindowWithoutShowingIt) {
  ShowWindow(form, SW_HIDE);
  Log.clear();
  TWindowPlacement wp = Get(form);
  // With SW_HIDE as the show command, the window takes the new bounds but stays hidden. The log
  // cleared above lets the test check that no WM_SHOWWINDOW was sent. Showing it afterwards keeps
  // those bounds.
  wp.showCmd = SW_HIDE;
  wp.rcNormalPosition = {200, 150, 400, 250};
  EXPECT_TRUE(SetWindowPlacement(form, wp));
  EXPECT_FALSE(IsWindowVisible(form));
  EXPECT_TRUE(Entries(WM_SHOWWINDOW, "form").empty());
  EXPECT_EQ(WindowRect(form), (TRect{200, 150, 400, 250}));
  ShowWindow(form, SW_SHOWNORMAL);
  EXPECT_EQ(WindowRect(form), (TRect{200, 150, 400, 250}));
}

TEST_F(PlacementTest, ChildWindowsUseParentCoordinates) {
  // A child's placement rectangle is in the parent's client coordinates. To check its screen
  // position, the test offsets by the parent's client origin, found with ClientToScreen of {0, 0}.
  HWND child = Make("child", form, {10, 10, 60, 40}, 0);
  TWindowPlacement wp = Get(child);
  EXPECT_EQ(wp.rcNormalPosition, (TRect{10, 10, 60, 40}));
  wp.rcNormalPosition = {5, 6, 25, 16};
  SetWindowPlacement(child, wp);
  TPoint origin{0, 0};
  ClientToScreen(form, origin);
  EXPECT_EQ(WindowRect(child), (TRect{origin.X + 5, origin.Y + 6, origin.X + 25, origin.Y + 16}));
  EXPECT_EQ(Get(child).rcNormalPosition, (TRect{5, 6, 25, 16}));
}

TEST_F(PlacementTest, DestroyedWindowsFail) {
  // Once destroyed, the popup's handle is stale, so both the read and the write report failure.
  HWND popup = Make("popup", nullptr, {0, 0, 10, 10}, WS_POPUP);
  DestroyWindow(popup);
  TWindowPlacement wp;
  EXPECT_FALSE(GetWindowPlacement(popup, wp));
  EXPECT_FALSE(SetWindowPlacement(popup, wp));
}

}  // namespace
