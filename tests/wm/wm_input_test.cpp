// Mouse and keyboard input through the headless backend: message sequences,
// double clicks, capture, leave and hover tracking, focus and activation.
#include "wm_fixture.h"

namespace {

class InputTest : public WmTest {
protected:
  // The form's client origin is at screen (100,100). The log is cleared so each test sees only the
  // messages it causes.
  void SetUp() override {
    form = Make("form", nullptr, {100, 100, 400, 300}, WS_OVERLAPPEDWINDOW, 0, 0, clWhite);
    Pump();
    Log.clear();
  }
  HWND form = nullptr;
};

TEST_F(InputTest, ClickSendsHitTestCursorMoveDownUpWithClientCoordinates) {
  HWND child = Make("child", form, {10, 20, 110, 70}, WS_BORDER);
  Pump();
  Log.clear();
  // Each of the move, press and release is preceded by its own NCHITTEST and SETCURSOR, hence
  // three triples.
  Screen.Click(child, {5, 7});
  Pump();
  EXPECT_EQ(Seq({}, "child"), (Strings{"child:NCHITTEST", "child:SETCURSOR", "child:MOUSEMOVE",
                                       "child:NCHITTEST", "child:SETCURSOR", "child:LBUTTONDOWN",
                                       "child:NCHITTEST", "child:SETCURSOR", "child:LBUTTONUP"}));
  const auto downs = Entries(WM_LBUTTONDOWN, "child");
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(downs[0].LParam), 5);
  EXPECT_EQ(GET_Y_LPARAM(downs[0].LParam), 7);
  EXPECT_EQ(downs[0].WParam, MK_LBUTTON);
  EXPECT_EQ(Entries(WM_LBUTTONUP, "child")[0].WParam, 0u);
  // The hit test gets screen coordinates: form at (100,100), child at (10,20), border 1.
  const auto hits = Entries(WM_NCHITTEST, "child");
  // 116 = form client origin 100 + child offset 10 + border 1 + click 5.
  EXPECT_EQ(GET_X_LPARAM(hits[0].LParam), 100 + 10 + 1 + 5);
  EXPECT_EQ(GET_Y_LPARAM(hits[0].LParam), 100 + 20 + 1 + 7);
  // WM_SETCURSOR names the window, the hit code and the mouse message; the
  // default processing asks the parent first.
  const auto cursors = Entries(WM_SETCURSOR, "child");
  // Index 1 is the SETCURSOR that belongs to the press; its WParam is the window under the pointer
  // and its LParam packs the hit code (low word) and mouse message (high word).
  EXPECT_EQ(HwndFromParam(intptr_t(cursors[1].WParam)), child);
  EXPECT_EQ(cursors[1].LParam & 0xFFFF, HTCLIENT);
  EXPECT_EQ((cursors[1].LParam >> 16) & 0xFFFF, LPARAM(WM_LBUTTONDOWN));
  // Three, one per mouse message, because the child's default SETCURSOR handling asks the form
  // before deciding.
  EXPECT_EQ(Entries(WM_SETCURSOR, "form").size(), 3u);
  EXPECT_EQ(Screen.CurrentCursor(), IDC_ARROW);
}

TEST_F(InputTest, ClickOnTheBorderIsNonClient) {
  HWND child = Make("child", form, {10, 20, 110, 70}, WS_BORDER);
  Pump();
  Log.clear();
  Screen.Click(child, {-1, 3});  // the left border pixel
  Pump();
  // WM_LBUTTONDOWN is in the filter only to show that it never arrives: a press on the border
  // yields only non-client messages.
  EXPECT_EQ(Seq({WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_LBUTTONDOWN}, "child"),
            (Strings{"child:NCMOUSEMOVE", "child:NCLBUTTONDOWN", "child:NCLBUTTONUP"}));
  EXPECT_EQ(Entries(WM_NCLBUTTONDOWN, "child")[0].WParam, WPARAM(HTBORDER));
}

TEST_F(InputTest, ClassCursorIsSetOverTheClientArea) {
  // The window is built by hand because Make has no way to set Cursor. This target is not in
  // Windows or Recorders, so Rec("edit") cannot reach it.
  TCreateInfo ci;
  ci.Style = WS_CHILD | WS_VISIBLE;
  ci.Parent = form;
  ci.Width = 50;
  ci.Height = 50;
  ci.Cursor = IDC_IBEAM;
  ci.Target = &Target("edit");
  HWND edit = CreateWindowEx(ci);
  Screen.MouseMove(edit, {3, 3});
  Pump();
  EXPECT_EQ(Screen.CurrentCursor(), IDC_IBEAM);
  Screen.MouseMove(form, {250, 150});
  Pump();
  EXPECT_EQ(Screen.CurrentCursor(), IDC_ARROW);
}

// Delay is the time in ms before each following press, and Dx/Dy move the second press. Expected
// is the message the second press should produce.
struct TDoubleClickCase {
  const char* Name;
  UINT ClassStyle;
  uint64_t Delay;
  int Dx;
  int Dy;
  TPointerButton Button;
  UINT Expected;
};

class DoubleClickTest : public InputTest, public ::testing::WithParamInterface<TDoubleClickCase> {};

TEST_P(DoubleClickTest, SecondPressIs) {
  const TDoubleClickCase& c = GetParam();
  HWND child = Make("child", form, {10, 10, 110, 110}, 0, 0, c.ClassStyle);
  Pump();
  Log.clear();
  const UINT down = c.Button == TPointerButton::Left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
  Screen.Click(child, {20, 20}, c.Button);
  Pump();
  Screen.AdvanceClock(c.Delay);
  Screen.Click(child, {20 + c.Dx, 20 + c.Dy}, c.Button);
  Pump();
  Screen.AdvanceClock(c.Delay);
  Screen.Click(c.Button);  // a third press, where the second one was
  Pump();
  std::vector<UINT> got;
  for (const TLogEntry& e : Log) {
    // The filter relies on the double-click code being the press code plus 2, as in the Win32
    // numbering.
    if (e.Window == "child" && (e.Msg == down || e.Msg == down + 2)) got.push_back(e.Msg);
  }
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], down);
  EXPECT_EQ(got[1], c.Expected);
  // After a double click the next press starts over; after a plain press the
  // third one pairs with it when the rules allow.
  const bool thirdPairs = c.Expected == down && (c.ClassStyle & CS_DBLCLKS) && c.Delay <= 500;
  EXPECT_EQ(got[2], thirdPairs ? down + 2 : down);
}

// Together the cases pin down the limits: 500 ms is still a double click and 501 is not, and an
// offset of 2 px on each axis pairs while 3 px does not.
INSTANTIATE_TEST_SUITE_P(
    Rules, DoubleClickTest,
    ::testing::Values(
        TDoubleClickCase{"Fast", CS_DBLCLKS, 100, 0, 0, TPointerButton::Left, WM_LBUTTONDBLCLK},
        TDoubleClickCase{"AtTheLimit", CS_DBLCLKS, 500, 0, 0, TPointerButton::Left, WM_LBUTTONDBLCLK},
        TDoubleClickCase{"TooSlow", CS_DBLCLKS, 501, 0, 0, TPointerButton::Left, WM_LBUTTONDOWN},
        TDoubleClickCase{"WithoutClassStyle", 0, 100, 0, 0, TPointerButton::Left, WM_LBUTTONDOWN},
        TDoubleClickCase{"WithinTwoPixels", CS_DBLCLKS, 100, 2, -2, TPointerButton::Left, WM_LBUTTONDBLCLK},
        TDoubleClickCase{"TooFarRight", CS_DBLCLKS, 100, 3, 0, TPointerButton::Left, WM_LBUTTONDOWN},
        TDoubleClickCase{"TooFarDown", CS_DBLCLKS, 100, 0, 3, TPointerButton::Left, WM_LBUTTONDOWN},
        TDoubleClickCase{"RightButton", CS_DBLCLKS, 100, 0, 0, TPointerButton::Right, WM_RBUTTONDBLCLK}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(InputTest, DoubleClickNeedsTheSameButtonAndWindow) {
  HWND a = Make("a", form, {10, 10, 60, 60}, 0, 0, CS_DBLCLKS);
  Make("b", form, {60, 10, 110, 60}, 0, 0, CS_DBLCLKS);
  Pump();
  // x 49 is a's last client column, and a press there must not pair with anything because the
  // right click comes between the two left ones. The final press at x 50 falls into b, and it
  // stays a plain press too.
  Screen.Click(a, {49, 5});
  Screen.Click(TPointerButton::Right);
  Pump();
  Screen.MouseMove(a, {50, 5});  // into b, one pixel further
  Screen.Click();
  Pump();
  EXPECT_EQ(Seq({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK}),
            (Strings{"a:LBUTTONDOWN", "a:RBUTTONDOWN", "b:LBUTTONDOWN"}));
}

TEST_F(InputTest, CapturedDragGetsCoordinatesOutsideTheWindow) {
  HWND child = Make("child", form, {50, 50, 100, 100});
  // Returning false lets every message go on to the default processing after capture is set or
  // released.
  Rec("child").Handler = [](HWND h, TMessage& m) {
    if (m.Msg == WM_LBUTTONDOWN) SetCapture(h);
    if (m.Msg == WM_LBUTTONUP) ReleaseCapture();
    return false;
  };
  Pump();
  Screen.MouseMove(child, {10, 10});
  Screen.ButtonDown();
  Pump();
  ASSERT_EQ(GetCapture(), child);
  Log.clear();
  Screen.MouseMove(child, {-30, -20});   // over the form, left of and above the child
  Screen.MouseMove({20, 30});             // outside every window on the screen
  Screen.ButtonUp();
  Pump();
  const auto moves = Entries(WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].Window, "child");
  EXPECT_EQ(GET_X_LPARAM(moves[0].LParam), -30);
  EXPECT_EQ(GET_Y_LPARAM(moves[0].LParam), -20);
  EXPECT_EQ(moves[0].WParam, MK_LBUTTON);
  EXPECT_EQ(moves[1].Window, "child");
  // The child's client origin is screen (150,150), from form 100 + child 50, so screen (20,30)
  // arrives as (-130,-120).
  EXPECT_EQ(GET_X_LPARAM(moves[1].LParam), 20 - 150);
  EXPECT_EQ(GET_Y_LPARAM(moves[1].LParam), 30 - 150);
  // Captured input skips hit testing and cursor setting.
  EXPECT_TRUE(Entries(WM_NCHITTEST).empty());
  EXPECT_TRUE(Entries(WM_SETCURSOR).empty());
  EXPECT_EQ(Seq({WM_LBUTTONUP, WM_CAPTURECHANGED}),
            (Strings{"child:LBUTTONUP", "child:CAPTURECHANGED"}));
  // LParam 0 says that no window took over the capture after ReleaseCapture, and GrabWindow 0 says
  // the backend grab ended too.
  EXPECT_EQ(Entries(WM_CAPTURECHANGED)[0].LParam, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Screen.GrabWindow(), 0u);
}

TEST_F(InputTest, TakingTheCaptureTellsTheOldHolder) {
  HWND a = Make("a", form, {0, 0, 10, 10});
  HWND b = Make("b", form, {20, 0, 30, 10});
  SetCapture(a);
  Log.clear();
  // SetCapture returns the old holder, and that holder learns the new one from the CAPTURECHANGED
  // LParam. The test expects this without a Pump.
  EXPECT_EQ(SetCapture(b), a);
  EXPECT_EQ(Seq({WM_CAPTURECHANGED}), (Strings{"a:CAPTURECHANGED"}));
  EXPECT_EQ(HwndFromParam(intptr_t(Entries(WM_CAPTURECHANGED)[0].LParam)), b);
}

TEST_F(InputTest, LeaveTrackingFollowsNestedWindows) {
  HWND outer = Make("outer", form, {10, 10, 210, 160});
  HWND inner = Make("inner", outer, {50, 50, 100, 100});
  // The handler re-arms TME_LEAVE on every move. Moving from outer into its child inner counts as
  // leaving outer, and outer is tracked again once the pointer comes back.
  auto track = [](HWND h, TMessage& m) {
    if (m.Msg == WM_MOUSEMOVE) {
      TTrackMouseEvent t;
      t.dwFlags = TME_LEAVE;
      t.hwndTrack = h;
      TrackMouseEvent(t);
    }
    return false;
  };
  Rec("outer").Handler = track;
  Rec("inner").Handler = track;
  Pump();
  Log.clear();
  Screen.MouseMove(outer, {5, 5});
  Screen.MouseMove(outer, {6, 5});
  Screen.MouseMove(inner, {10, 10});
  Screen.MouseMove(inner, {11, 10});
  Screen.MouseMove(outer, {5, 5});
  Screen.MouseMove({5, 5});  // off the form
  Pump();
  EXPECT_EQ(Seq({WM_MOUSEMOVE, WM_MOUSELEAVE}),
            (Strings{"outer:MOUSEMOVE", "outer:MOUSEMOVE", "outer:MOUSELEAVE", "inner:MOUSEMOVE",
                     "inner:MOUSEMOVE", "inner:MOUSELEAVE", "outer:MOUSEMOVE", "outer:MOUSELEAVE"}));
  (void)inner;
}

TEST_F(InputTest, LeaveTrackingCanBeCancelled) {
  HWND child = Make("child", form, {10, 10, 60, 60});
  Screen.MouseMove(child, {5, 5});
  Pump();
  TTrackMouseEvent t;
  t.dwFlags = TME_LEAVE;
  t.hwndTrack = child;
  ASSERT_TRUE(TrackMouseEvent(t));
  TTrackMouseEvent q;
  // A TME_QUERY request is filled in with the current tracking window and flags.
  q.dwFlags = TME_QUERY;
  TrackMouseEvent(q);
  EXPECT_EQ(q.hwndTrack, child);
  EXPECT_TRUE(q.dwFlags & TME_LEAVE);
  // Adding TME_CANCEL to the same window and flag removes the leave request, so the later move
  // onto the form leaves nothing to report.
  t.dwFlags = TME_LEAVE | TME_CANCEL;
  TrackMouseEvent(t);
  Log.clear();
  Screen.MouseMove(form, {200, 150});
  Pump();
  EXPECT_TRUE(Entries(WM_MOUSELEAVE).empty());
}

TEST_F(InputTest, TrackingAWindowThePointerIsNotOverLeavesAtOnce) {
  HWND child = Make("child", form, {10, 10, 60, 60});
  Screen.MouseMove(form, {200, 150});
  Pump();
  Log.clear();
  TTrackMouseEvent t;
  t.dwFlags = TME_LEAVE;
  t.hwndTrack = child;
  // The pointer is already outside child when tracking starts, so the leave is queued at once and
  // arrives on the next Pump.
  TrackMouseEvent(t);
  Pump();
  EXPECT_EQ(Seq({WM_MOUSELEAVE}), (Strings{"child:MOUSELEAVE"}));
}

TEST_F(InputTest, HoverFiresAfterTheHoverTimeWithoutMovement) {
  HWND child = Make("child", form, {10, 10, 60, 60});
  Screen.MouseMove(child, {5, 5});
  Pump();
  TTrackMouseEvent t;
  t.dwFlags = TME_HOVER;
  t.hwndTrack = child;
  t.dwHoverTime = HOVER_DEFAULT;
  TrackMouseEvent(t);
  // The default hover time here works out to 400 ms: nothing at 399, and the hover fires once the
  // next ms passes after the reset.
  Screen.AdvanceClock(399);
  Pump();
  EXPECT_TRUE(Entries(WM_MOUSEHOVER).empty());
  // A 15 px jump leaves the hover rectangle and restarts the wait. The message then reports the
  // pointer's client position (20,5).
  Screen.MouseMove(child, {20, 5});  // out of the hover rectangle: starts over
  Pump();
  Screen.AdvanceClock(399);
  Pump();
  EXPECT_TRUE(Entries(WM_MOUSEHOVER).empty());
  Screen.AdvanceClock(1);
  Pump();
  const auto hovers = Entries(WM_MOUSEHOVER, "child");
  ASSERT_EQ(hovers.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(hovers[0].LParam), 20);
  Screen.AdvanceClock(1000);
  Pump();
  EXPECT_EQ(Entries(WM_MOUSEHOVER).size(), 1u);  // once per request
}

TEST_F(InputTest, TransparentHitTestPassesToTheWindowBelow) {
  Make("below", form, {10, 10, 110, 110});
  HWND above = Make("above", form, {10, 10, 110, 110});
  // With HTTRANSPARENT, hit testing carries on to the window beneath. "above" was created later,
  // so it lies on top of "below".
  Rec("above").Handler = [](HWND, TMessage& m) {
    if (m.Msg == WM_NCHITTEST) {
      m.Result = HTTRANSPARENT;
      return true;
    }
    return false;
  };
  Pump();
  Log.clear();
  Screen.Click(above, {5, 5});
  Pump();
  EXPECT_EQ(Seq({WM_LBUTTONDOWN, WM_LBUTTONUP}), (Strings{"below:LBUTTONDOWN", "below:LBUTTONUP"}));
}

TEST_F(InputTest, DisabledChildLetsItsParentHaveTheClick) {
  HWND child = Make("child", form, {10, 10, 60, 60});
  EnableWindow(child, false);
  Pump();
  Log.clear();
  Screen.Click(child, {5, 5});
  Pump();
  EXPECT_EQ(Seq({WM_LBUTTONDOWN}), (Strings{"form:LBUTTONDOWN"}));
  // The click goes to the form in form client coordinates: child offset 10 + click 5 = 15.
  EXPECT_EQ(GET_X_LPARAM(Entries(WM_LBUTTONDOWN)[0].LParam), 15);
}

TEST_F(InputTest, WheelGoesToTheFocusAndUnhandledUpToTheParent) {
  HWND child = Make("child", form, {10, 10, 60, 60});
  SetFocus(child);
  Screen.MouseMove(form, {250, 150});
  Pump();
  Log.clear();
  // Two notches down become a delta of -2 × 120 = -240 in the high word of WParam. The child
  // leaves it to the default processing, which passes it up to the form.
  Screen.Wheel(-2);
  Pump();
  EXPECT_EQ(Seq({WM_MOUSEWHEEL}), (Strings{"child:MOUSEWHEEL", "form:MOUSEWHEEL"}));
  const auto wheel = Entries(WM_MOUSEWHEEL, "child")[0];
  EXPECT_EQ(int16_t(wheel.WParam >> 16), -240);
  // Screen coordinates: form origin (100,100) + (250,150).
  EXPECT_EQ(GET_X_LPARAM(wheel.LParam), 350);  // screen coordinates
  EXPECT_EQ(GET_Y_LPARAM(wheel.LParam), 250);
}

// [SECTION] Keyboard

struct TKeyCase {
  const char* Name;
  std::vector<int> Held;  // keys held down first (and released after)
  int Key;
  // When Text is non-empty it replaces the character the key and modifiers would give, as in the
  // BackendText case.
  std::string Text;       // text the backend reports (empty: derived)
  UINT DownMsg;
  std::vector<std::pair<UINT, char32_t>> Chars;
};

class KeyTest : public InputTest, public ::testing::WithParamInterface<TKeyCase> {};

// Held keys are pressed and pumped before the log is cleared, so only the tested key's messages
// are compared. GetKeyState is negative while the key is down and non-negative after release.
TEST_P(KeyTest, Translates) {
  const TKeyCase& c = GetParam();
  HWND child = Make("child", form, {10, 10, 60, 60});
  SetFocus(child);
  for (int k : c.Held) Screen.KeyDown(k);
  Pump();
  Log.clear();
  Screen.KeyDown(c.Key, c.Text);
  Pump();
  const auto downs = Entries(c.DownMsg, "child");
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].WParam, WPARAM(c.Key));
  std::vector<std::pair<UINT, char32_t>> chars;
  for (const TLogEntry& e : Log) {
    if (e.Msg == WM_CHAR || e.Msg == WM_SYSCHAR) chars.push_back({e.Msg, char32_t(e.WParam)});
  }
  EXPECT_EQ(chars, c.Chars);
  EXPECT_LT(GetKeyState(c.Key), 0);
  Screen.KeyUp(c.Key);
  for (int k : c.Held) Screen.KeyUp(k);
  Pump();
  EXPECT_GE(GetKeyState(c.Key), 0);
}

// Alt turns both the key and its character into SYS messages, and Ctrl+C gives control code 3.
// Keys without text, such as the arrow keys and F10, produce no character message.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTest,
    ::testing::Values(
        TKeyCase{"Letter", {}, 'A', "", WM_KEYDOWN, {{WM_CHAR, U'a'}}},
        TKeyCase{"ShiftedLetter", {VK_SHIFT}, 'A', "", WM_KEYDOWN, {{WM_CHAR, U'A'}}},
        TKeyCase{"ShiftedDigit", {VK_SHIFT}, '2', "", WM_KEYDOWN, {{WM_CHAR, U'@'}}},
        TKeyCase{"Punctuation", {}, VK_OEM_COMMA, "", WM_KEYDOWN, {{WM_CHAR, U','}}},
        TKeyCase{"Enter", {}, VK_RETURN, "", WM_KEYDOWN, {{WM_CHAR, char32_t(13)}}},
        TKeyCase{"Tab", {}, VK_TAB, "", WM_KEYDOWN, {{WM_CHAR, char32_t(9)}}},
        TKeyCase{"Backspace", {}, VK_BACK, "", WM_KEYDOWN, {{WM_CHAR, char32_t(8)}}},
        TKeyCase{"Escape", {}, VK_ESCAPE, "", WM_KEYDOWN, {{WM_CHAR, char32_t(27)}}},
        TKeyCase{"ArrowTypesNothing", {}, VK_LEFT, "", WM_KEYDOWN, {}},
        TKeyCase{"ControlLetter", {VK_CONTROL}, 'C', "", WM_KEYDOWN, {{WM_CHAR, char32_t(3)}}},
        TKeyCase{"AltLetter", {VK_MENU}, 'F', "", WM_SYSKEYDOWN, {{WM_SYSCHAR, U'f'}}},
        TKeyCase{"F10IsASystemKey", {}, VK_F10, "", WM_SYSKEYDOWN, {}},
        TKeyCase{"BackendText", {}, 'E', "\xC3\xA9", WM_KEYDOWN, {{WM_CHAR, char32_t(0xE9)}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(InputTest, KeyStateTracksLocksAndModifiers) {
  HWND child = Make("child", form, {10, 10, 60, 60});
  SetFocus(child);
  // Bit 0 of GetKeyState is the toggle state. Each KeyPress of Caps Lock is a down and an up, and
  // flips it once.
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
  Screen.KeyPress(VK_CAPITAL);
  Screen.KeyDown(VK_LSHIFT);
  Pump();
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
  // The generic VK_SHIFT follows whichever side is down, while VK_RSHIFT stays up.
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  EXPECT_LT(GetKeyState(VK_LSHIFT), 0);
  EXPECT_GE(GetKeyState(VK_RSHIFT), 0);
  Log.clear();
  Screen.KeyPress('Q');  // Caps Lock and Shift cancel out
  Pump();
  EXPECT_EQ(Entries(WM_CHAR)[0].WParam, WPARAM('q'));
  Screen.KeyUp(VK_LSHIFT);
  Screen.KeyPress(VK_CAPITAL);
  Pump();
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(InputTest, MouseKeyFlagsReflectModifiers) {
  HWND child = Make("child", form, {10, 10, 60, 60});
  Screen.KeyDown(VK_CONTROL);
  Screen.MouseMove(child, {1, 1});
  Screen.ButtonDown(TPointerButton::Right);
  Screen.MouseMove(child, {2, 1});
  Pump();
  const auto moves = Entries(WM_MOUSEMOVE, "child");
  ASSERT_EQ(moves.size(), 2u);
  // The first move comes before the right button goes down, so only MK_CONTROL is set; the second
  // move adds MK_RBUTTON.
  EXPECT_EQ(moves[0].WParam, MK_CONTROL);
  EXPECT_EQ(moves[1].WParam, MK_CONTROL | MK_RBUTTON);
  EXPECT_LT(GetKeyState(VK_RBUTTON), 0);
}

TEST_F(InputTest, TypedTextArrivesAsCharacters) {
  HWND child = Make("child", form, {10, 10, 60, 60});
  SetFocus(child);
  Pump();
  Log.clear();
  Screen.TypeText("a\xE2\x82\xAC");  // "a€"
  Pump();
  // Four UTF-8 bytes must arrive as two WM_CHAR messages, one per code point.
  const auto chars = Entries(WM_CHAR, "child");
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[0].WParam, WPARAM('a'));
  EXPECT_EQ(chars[1].WParam, WPARAM(0x20AC));
}

TEST_F(InputTest, AltF4ClosesTheForm) {
  // No handler is installed, so the default processing alone must take Alt+F4 to the form's
  // destruction.
  Screen.KeyDown(VK_MENU);
  Screen.KeyDown(VK_F4);
  Pump();
  EXPECT_FALSE(IsWindow(form));
}

// [SECTION] Focus and activation

TEST_F(InputTest, FocusMovesWithKillBeforeSet) {
  HWND a = Make("a", form, {10, 10, 60, 60});
  HWND b = Make("b", form, {70, 10, 120, 60});
  SetFocus(a);
  Log.clear();
  HWND focusDuringSet = nullptr;
  // GetFocus is read inside WM_SETFOCUS to show that the focus has already moved when the gaining
  // window is told.
  Rec("b").Handler = [&](HWND, TMessage& m) {
    if (m.Msg == WM_SETFOCUS) focusDuringSet = GetFocus();
    return false;
  };
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(Seq({WM_SETFOCUS, WM_KILLFOCUS}), (Strings{"a:KILLFOCUS", "b:SETFOCUS"}));
  // WM_KILLFOCUS names the window gaining focus, and WM_SETFOCUS names the window losing it.
  EXPECT_EQ(HwndFromParam(intptr_t(Entries(WM_KILLFOCUS)[0].WParam)), b);
  EXPECT_EQ(HwndFromParam(intptr_t(Entries(WM_SETFOCUS)[0].WParam)), a);
  EXPECT_EQ(focusDuringSet, b);
  EXPECT_EQ(GetFocus(), b);
}

TEST_F(InputTest, FocusInAnotherFormActivatesIt) {
  HWND a = Make("a", form, {10, 10, 60, 60});
  SetFocus(a);
  HWND other = Make("other", nullptr, {600, 100, 800, 300}, WS_OVERLAPPEDWINDOW);
  HWND b = Make("b", other, {10, 10, 60, 60});
  SetActiveWindow(form);
  SetFocus(a);
  Pump();
  Log.clear();
  SetFocus(b);
  EXPECT_EQ(Seq({WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_SETFOCUS, WM_KILLFOCUS}),
            (Strings{"form:NCACTIVATE", "form:ACTIVATE", "other:NCACTIVATE", "other:ACTIVATE",
                     "a:KILLFOCUS", "other:SETFOCUS", "other:KILLFOCUS", "b:SETFOCUS"}));
  // other's default WM_ACTIVATE handling focused other itself first (a lost
  // the focus to it), then the focus went on to b. No program activation change.
  EXPECT_EQ(Entries(WM_ACTIVATE, "form")[0].WParam & 0xFFFF, WPARAM(WA_INACTIVE));
  EXPECT_EQ(HwndFromParam(intptr_t(Entries(WM_ACTIVATE, "form")[0].LParam)), other);
  EXPECT_EQ(Entries(WM_ACTIVATE, "other")[0].WParam & 0xFFFF, WPARAM(WA_ACTIVE));
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_EQ(GetFocus(), b);
  // Activation also raises the native window: the active one is first in the backend's stacking
  // order.
  EXPECT_EQ(Screen.ActiveNative(), Screen.Stacking().front());
}

TEST_F(InputTest, ProgramActivationIsAnnouncedOnceToEveryForm) {
  HWND a = Make("a", form, {10, 10, 60, 60});
  Make("other", nullptr, {600, 100, 800, 300}, WS_OVERLAPPEDWINDOW);
  SetActiveWindow(form);
  SetFocus(a);
  Pump();
  Log.clear();
  // Passing nullptr makes no window of this program active. Each top-level window gets a single
  // ACTIVATEAPP with WParam 0, and the focused child loses focus.
  Screen.UserActivate(nullptr);  // another program takes over
  Pump();
  EXPECT_EQ(Seq({WM_ACTIVATEAPP}), (Strings{"form:ACTIVATEAPP", "other:ACTIVATEAPP"}));
  EXPECT_EQ(Entries(WM_ACTIVATEAPP)[0].WParam, 0u);
  EXPECT_EQ(Seq({WM_KILLFOCUS}), (Strings{"a:KILLFOCUS"}));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  Log.clear();
  Screen.Click(a, {5, 5});  // clicking brings the program back
  Pump();
  // The press asks the clicked child and then its form whether to activate, announces the
  // program's return to every form, and activates the form with WA_CLICKACTIVE before delivering
  // the press.
  EXPECT_EQ(Seq({WM_MOUSEACTIVATE, WM_ACTIVATEAPP, WM_ACTIVATE, WM_LBUTTONDOWN}),
            (Strings{"a:MOUSEACTIVATE", "form:MOUSEACTIVATE", "form:ACTIVATEAPP", "other:ACTIVATEAPP",
                     "form:ACTIVATE", "a:LBUTTONDOWN"}));
  EXPECT_EQ(Entries(WM_ACTIVATE, "form")[0].WParam & 0xFFFF, WPARAM(WA_CLICKACTIVE));
  EXPECT_EQ(GetActiveWindow(), form);
}

struct TMouseActivateCase {
  const char* Name;
  LRESULT Answer;
  bool Activates;
  bool Delivers;
};

class MouseActivateTest : public InputTest, public ::testing::WithParamInterface<TMouseActivateCase> {};

// The child answers WM_MOUSEACTIVATE itself. The answer decides whether "other" becomes active and
// whether the press is still delivered or eaten.
TEST_P(MouseActivateTest, AnswerDecides) {
  const TMouseActivateCase& c = GetParam();
  HWND other = Make("other", nullptr, {600, 100, 800, 300}, WS_OVERLAPPEDWINDOW);
  HWND child = Make("child", other, {10, 10, 60, 60});
  Rec("child").Handler = [&](HWND, TMessage& m) {
    if (m.Msg == WM_MOUSEACTIVATE) {
      m.Result = c.Answer;
      return true;
    }
    return false;
  };
  SetActiveWindow(form);
  Pump();
  Log.clear();
  Screen.Click(child, {5, 5});
  Pump();
  EXPECT_EQ(GetActiveWindow(), c.Activates ? other : form);
  EXPECT_EQ(Entries(WM_LBUTTONDOWN, "child").size(), c.Delivers ? 1u : 0u);
  EXPECT_EQ(Entries(WM_MOUSEACTIVATE, "child").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MouseActivateTest,
    ::testing::Values(TMouseActivateCase{"Activate", MA_ACTIVATE, true, true},
                      TMouseActivateCase{"ActivateAndEat", MA_ACTIVATEANDEAT, true, false},
                      TMouseActivateCase{"NoActivate", MA_NOACTIVATE, false, true},
                      TMouseActivateCase{"NoActivateAndEat", MA_NOACTIVATEANDEAT, false, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// Hiding the focused child hands the focus to its parent; disabling that parent then leaves no
// window with focus.
TEST_F(InputTest, HidingTheFocusedChildGivesFocusToItsParent) {
  HWND child = Make("child", form, {10, 10, 60, 60});
  SetFocus(child);
  ShowWindow(child, SW_HIDE);
  EXPECT_EQ(GetFocus(), form);
  EnableWindow(form, false);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(InputTest, DisabledFormRefusesClicksAndBeeps) {
  HWND child = Make("child", form, {10, 10, 60, 60});
  EnableWindow(form, false);
  Pump();
  Log.clear();
  // The beep count is read first so the check does not depend on earlier beeps.
  const int beeps = Screen.BeepCount();
  Screen.Click(child, {5, 5});
  Pump();
  EXPECT_TRUE(Entries(WM_LBUTTONDOWN).empty());
  EXPECT_EQ(Screen.BeepCount(), beeps + 1);
}

}  // namespace
