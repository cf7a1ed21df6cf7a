// The application's hints on the fake clock: the pause before a hint
// shows, the short pause between neighbours, the hide time-out, hiding on
// presses, keys, leaving and deactivation, CM_HINTSHOW and OnShowHint
// changing or refusing a hint, CM_HINTSHOWPAUSE, the "short|long" split
// with OnHint, and the hint window itself.
#include <gtest/gtest.h>

#include "controls_test_util.h"
#include "host/ui/hints.h"

using namespace ctltest;

namespace {

// A control that answers CM_HINTSHOW and CM_HINTSHOWPAUSE through callbacks.
class THintBox : public TSolidGraphic {
public:
  using TSolidGraphic::TSolidGraphic;
  // Answers CM_HINTSHOW. Its return value becomes the message result, and a non-zero result
  // refuses the hint, as ControlOrOnShowHintMayRefuse shows.
  std::function<LRESULT(THintInfo&)> OnHintShow;
  // Answers CM_HINTSHOWPAUSE: active tells whether a hint was showing, and pause may be changed in
  // place.
  std::function<void(bool active, int& pause)> OnPause;
  // Counts every CM_HINTSHOW, with or without OnHintShow.
  int HintShows = 0;

  // Both hint messages are handled here and not passed on. LParam points to the sender's THintInfo
  // or pause value, so changes the callbacks make reach the sender. All other messages go to
  // TSolidGraphic.
  void Dispatch(TMessage& m) override {
    if (m.Msg == CM_HINTSHOW) {
      ++HintShows;
      if (OnHintShow) m.Result = OnHintShow(*reinterpret_cast<THintInfo*>(m.LParam));
      return;
    }
    if (m.Msg == CM_HINTSHOWPAUSE) {
      if (OnPause) OnPause(m.WParam != 0, *reinterpret_cast<int*>(m.LParam));
      return;
    }
    TSolidGraphic::Dispatch(m);
  }
};

class HintTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The factory counts the hint windows the application makes and keeps the last one, which the
    // helpers below read.
    Application->HintWindowClass = [this](TComponent* owner) {
      ++windowsMade;
      window = new THintWindow(owner);
      return window;
    };
    form = kit.CreateForm(400, 300);
    form->SetShowHint(true);
    // a has a short and a long part; b's plain hint serves as both parts.
    a = Add({10, 10, 110, 60}, "First|The first control");
    b = Add({120, 10, 220, 60}, "Second");
    quiet = Add({10, 100, 110, 150}, "");
    // quiet opts out of the form's ShowHint, so resting on it shows nothing.
    quiet->SetParentShowHint(false);
    quiet->SetShowHint(false);
    kit.Pump();
  }
  THintBox* Add(const TRect& r, const std::string& hint) {
    auto* c = kit.Add<THintBox>(form, r);
    c->SetHint(hint);
    return c;
  }
  bool Showing() const { return Application->HintShowing(); }
  // Reads the caption of the last hint window made.
  std::string Text() const { return window ? window->Caption() : std::string("(no window)"); }
  TRect WindowRect() const {
    TRect r{};
    // Gives an empty rectangle while no window exists.
    if (window && window->HandleAllocated()) GetWindowRect(window->HandleOrNull(), r);
    return r;
  }
  // A pixel of the hint window (window coordinates) as drawn.
  TColor WindowPixel(int x, int y) const {
    if (!window || !window->HandleAllocated()) return clNone;
    // The DC is released on every path that gets one.
    HDC dc = GetWindowDC(window->HandleOrNull());
    const TColor c = dc->Pixel(x, y);
    ReleaseDC(window->HandleOrNull(), dc);
    return c;
  }
  // Rest the pointer on a control and wait for its hint.
  void ShowOn(TControl* c, TPoint p = {20, 20}) {
    kit.MoveTo(c, p);
    // Waits 20 past the application's pause, which is enough for the hint to come up.
    kit.Advance(Application->HintPause() + 20, 5);
  }
  TUiTestKit kit;
  TForm* form = nullptr;
  THintBox *a = nullptr, *b = nullptr, *quiet = nullptr;
  THintWindow* window = nullptr;
  int windowsMade = 0;
};

TEST_F(HintTest, ShowsTheShortPartAfterThePauseBelowThePointer) {
  kit.MoveTo(a, {20, 20});
  // The hint is still hidden at 495 and shown by 505, so the default pause lies between the two.
  kit.Advance(495, 5);
  EXPECT_FALSE(Showing());
  kit.Advance(10, 5);
  ASSERT_TRUE(Showing());
  EXPECT_EQ(Text(), "First");
  EXPECT_EQ(Application->Hint(), "The first control");
  const TPoint cursor = a->ClientToScreen({20, 20});
  // The window's top-left sits at the pointer's x and 20 below its y.
  EXPECT_EQ(WindowRect().Left, cursor.X);
  EXPECT_EQ(WindowRect().Top, cursor.Y + 20);
  EXPECT_EQ(a->HintShows, 1);
}

TEST_F(HintTest, ThePointerHasToRest) {
  kit.MoveTo(a, {20, 20});
  // The move at 300 restarts the wait: 300 after the move there is still no hint, and 520 after it
  // there is.
  kit.Advance(300, 5);
  kit.MoveTo(a, {30, 25});
  kit.Advance(300, 5);
  EXPECT_FALSE(Showing());
  kit.Advance(220, 5);
  EXPECT_TRUE(Showing());
}

TEST_F(HintTest, HidesAfterTheHidePauseAndStaysHiddenOnTheSameControl) {
  ShowOn(a);
  ASSERT_TRUE(Showing());
  // The hint is still shown at 2400 and gone by 2600 after it appeared.
  kit.Advance(2400, 10);
  EXPECT_TRUE(Showing());
  kit.Advance(200, 10);
  EXPECT_FALSE(Showing());
  // Moving within the same control does not bring the hint back.
  kit.MoveTo(a, {40, 30});
  kit.Advance(1000, 10);
  EXPECT_FALSE(Showing());
  // On another control it starts again with the full pause.
  kit.MoveTo(b, {20, 20});
  kit.Advance(400, 10);
  EXPECT_FALSE(Showing());
  kit.Advance(200, 10);
  EXPECT_TRUE(Showing());
  EXPECT_EQ(Text(), "Second");
}

TEST_F(HintTest, NeighbourWaitsOnlyTheShortPause) {
  ShowOn(a);
  ASSERT_TRUE(Showing());
  kit.MoveTo(b, {20, 20});
  EXPECT_FALSE(Showing()) << "leaving the control hides its hint";
  // Hidden at 40 and shown by 60 after the move: the short pause between neighbours, not the full
  // one.
  kit.Advance(40, 5);
  EXPECT_FALSE(Showing());
  kit.Advance(20, 5);
  EXPECT_TRUE(Showing());
  EXPECT_EQ(Text(), "Second");
  EXPECT_EQ(Application->Hint(), "Second");
}

TEST_F(HintTest, ControlsWithoutShowHintCancelAndTheNextWaitsTheFullPause) {
  ShowOn(a);
  ASSERT_TRUE(Showing());
  // A control without ShowHint ends the chain, so b after it is still hidden at 100 and shown only
  // by 550.
  kit.MoveTo(quiet, {20, 20});
  EXPECT_FALSE(Showing());
  kit.Advance(1000, 10);
  EXPECT_FALSE(Showing());
  kit.MoveTo(b, {20, 20});
  kit.Advance(100, 10);
  EXPECT_FALSE(Showing());
  kit.Advance(450, 10);
  EXPECT_TRUE(Showing());
}

TEST_F(HintTest, PressKeyAndDeactivationHide) {
  ShowOn(a);
  ASSERT_TRUE(Showing());
  // A press hides the hint, and without a later move no hint returns even after a second.
  kit.Press(a, {20, 20});
  EXPECT_FALSE(Showing());
  kit.Release();
  kit.Advance(1000, 10);
  EXPECT_FALSE(Showing()) << "no hint without a move after the press";

  // ShowOn alternates between two points, so each call is a real move and starts a new wait.
  ShowOn(a, {30, 30});
  ASSERT_TRUE(Showing());
  kit.KeyPress('A');
  EXPECT_FALSE(Showing());

  ShowOn(a, {20, 20});
  ASSERT_TRUE(Showing());
  // WM_ACTIVATEAPP with wParam 0, meaning the application loses activation, hides the hint.
  SendMessage(form->Handle(), WM_ACTIVATEAPP, 0, 0);
  EXPECT_FALSE(Showing());

  ShowOn(a, {30, 30});
  ASSERT_TRUE(Showing());
  kit.MoveAway();
  EXPECT_FALSE(Showing());
}

TEST_F(HintTest, HintShowMayChangeTheHint) {
  std::vector<THintInfo> asked;
  // Records what the control was asked, then changes the text, position, colour, cursor rectangle
  // and time-out.
  a->OnHintShow = [&](THintInfo& info) -> LRESULT {
    asked.push_back(info);
    info.HintStr = "Changed";
    info.HintPos = {300, 400};
    info.HintColor = clLime;
    info.CursorRect = {0, 0, 50, 50};
    info.HideTimeout = 100;
    return 0;
  };
  ShowOn(a);
  ASSERT_TRUE(Showing());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].HintControl, a);
  EXPECT_EQ(asked[0].HintStr, "First");
  // Before the changes: the cursor in client coordinates, the whole client rectangle, a position
  // 20 below the pointer in screen coordinates, and the application's time-out and colour.
  EXPECT_EQ(asked[0].CursorPos, (TPoint{20, 20}));
  EXPECT_EQ(asked[0].CursorRect, a->ClientRect());
  EXPECT_EQ(asked[0].HintPos, (a->ClientToScreen({20, 40})));
  EXPECT_EQ(asked[0].HideTimeout, Application->HintHidePause());
  EXPECT_EQ(asked[0].HintColor, Application->HintColor());
  EXPECT_EQ(Text(), "Changed");
  EXPECT_EQ(WindowRect().TopLeft(), (TPoint{300, 400}));
  EXPECT_EQ(WindowPixel(2, 2), clLime);
  // The smaller cursor rectangle: leaving it hides the hint, and the hint
  // comes back after the short pause.
  kit.MoveTo(a, {70, 30});
  EXPECT_FALSE(Showing());
  kit.Advance(60, 5);
  EXPECT_TRUE(Showing());
  // The shorter time-out.
  kit.Advance(120, 5);
  EXPECT_FALSE(Showing());
}

TEST_F(HintTest, ControlOrOnShowHintMayRefuse) {
  // A non-zero result refuses the hint; the control is asked once and not again while the pointer
  // stays.
  a->OnHintShow = [](THintInfo&) -> LRESULT { return 1; };
  ShowOn(a);
  EXPECT_FALSE(Showing());
  EXPECT_EQ(a->HintShows, 1);
  kit.Advance(2000, 10);
  EXPECT_FALSE(Showing());
  EXPECT_EQ(a->HintShows, 1) << "asked once while the pointer stays";

  int shows = 0;
  // OnShowHint sees b's info, may rewrite the text, and refuses when the pointer's client x is 50
  // or more.
  Application->OnShowHint = [&](std::string& text, bool& canShow, THintInfo& info) {
    ++shows;
    EXPECT_EQ(info.HintControl, b);
    if (text == "Second") text = "From OnShowHint";
    canShow = info.CursorPos.X < 50;
  };
  ShowOn(b, {20, 20});
  EXPECT_EQ(shows, 1);
  ASSERT_TRUE(Showing());
  EXPECT_EQ(Text(), "From OnShowHint");
  // Going through quiet first makes the next rest on b a fresh wait with the full pause.
  kit.MoveTo(quiet, {5, 5});
  ShowOn(b, {60, 20});
  EXPECT_EQ(shows, 2);
  EXPECT_FALSE(Showing());
}

TEST_F(HintTest, HintShowPauseChangesThePause) {
  std::vector<bool> asked;
  // Returns 100 when no hint was showing and 300 when one was.
  b->OnPause = [&](bool active, int& pause) {
    asked.push_back(active);
    pause = active ? 300 : 100;
  };
  kit.MoveTo(b, {20, 20});
  // Hidden at 90 and shown by 110: the 100 returned by OnPause.
  kit.Advance(90, 5);
  EXPECT_FALSE(Showing());
  kit.Advance(20, 5);
  EXPECT_TRUE(Showing());
  // Coming from a showing hint: the control sees that a hint was active.
  kit.MoveTo(a, {20, 20});
  // The 100 spent on a is past the short pause, so a's hint is showing when the pointer returns to
  // b; b is then asked with active true and waits 300.
  kit.Advance(100, 5);
  kit.MoveTo(b, {20, 20});
  kit.Advance(200, 5);
  EXPECT_FALSE(Showing());
  kit.Advance(120, 5);
  EXPECT_TRUE(Showing());
  EXPECT_EQ(asked, (std::vector<bool>{false, true}));
}

TEST_F(HintTest, ApplicationHintFollowsTheLongPartAndFiresOnHint) {
  std::vector<std::string> seen;
  Application->OnHint = [&](TObject*) { seen.push_back(Application->Hint()); };
  Application->SetShowHint(false);  // the long part follows even without hint windows
  kit.MoveTo(a, {20, 20});
  // A move within a does not fire OnHint again, and quiet's empty hint gives an empty long part.
  kit.MoveTo(a, {25, 20});
  kit.MoveTo(b, {20, 20});
  kit.MoveTo(quiet, {20, 20});
  kit.Advance(1000, 10);
  EXPECT_FALSE(Showing());
  EXPECT_EQ(seen, (std::vector<std::string>{"The first control", "Second", ""}));
}

TEST_F(HintTest, ParentHintAndParentShowHint) {
  auto* panel = kit.Add<TPanel>(form, {200, 100, 380, 280});
  panel->SetHint("Panel hint|Long panel hint");
  auto* inner = kit.Add<THintBox>(panel, {10, 10, 60, 60});
  kit.Pump();
  // The child has no hint of its own: its parent's is shown.
  ShowOn(inner);
  ASSERT_TRUE(Showing());
  EXPECT_EQ(Text(), "Panel hint");
  EXPECT_EQ(Application->Hint(), "Long panel hint");
  // ShowHint switched off through the parent chain.
  kit.MoveTo(quiet, {5, 5});
  // ShowHint switched off on the form reaches inner through the panel.
  form->SetShowHint(false);
  ShowOn(inner);
  EXPECT_FALSE(Showing());
}

TEST_F(HintTest, ShowHintOffDropsTheWindowAndOnMakesANewOne) {
  ShowOn(a);
  ASSERT_TRUE(Showing());
  EXPECT_EQ(windowsMade, 1);
  // Switching ShowHint off hides the hint and drops the window; switching it on makes a new window
  // at once, before any hint is shown.
  Application->SetShowHint(false);
  EXPECT_FALSE(Showing());
  ShowOn(b);
  EXPECT_FALSE(Showing());
  Application->SetShowHint(true);
  EXPECT_EQ(windowsMade, 2);
  // The move to quiet makes the next ShowOn a new wait.
  kit.MoveTo(quiet, {5, 5});
  ShowOn(b);
  EXPECT_TRUE(Showing());
  EXPECT_EQ(windowsMade, 2);
}

TEST_F(HintTest, ActivateAndCancelFromCode) {
  // ActivateHint shows the hint of the control under the screen point at once, without the pause.
  Application->ActivateHint(b->ClientToScreen({10, 10}));
  EXPECT_TRUE(Showing());
  EXPECT_EQ(Text(), "Second");
  Application->CancelHint();
  EXPECT_FALSE(Showing());
  ShowOn(a);
  ASSERT_TRUE(Showing());
  // HideHint hides a hint that came up after the pause, as CancelHint did for one shown from code.
  Application->HideHint();
  EXPECT_FALSE(Showing());
}

TEST_F(HintTest, WindowLooksAndSizes) {
  ShowOn(a);
  ASSERT_TRUE(window && Showing());
  const TRect r = WindowRect();
  // The corners are drawn in the frame colour, and the inside is filled with clInfoBk.
  EXPECT_EQ(WindowPixel(0, 0), ColorToRGB(clWindowFrame));
  EXPECT_EQ(WindowPixel(r.Width() - 1, r.Height() - 1), ColorToRGB(clWindowFrame));
  EXPECT_EQ(WindowPixel(1, 1), ColorToRGB(clInfoBk));
  // Some text in the info text colour's direction: darker than the fill.
  int ink = 0;
  // Counts the inside pixels that differ from the fill; more than five means that text was drawn.
  for (int y = 1; y < r.Height() - 1; ++y)
    for (int x = 1; x < r.Width() - 1; ++x)
      if (WindowPixel(x, y) != ColorToRGB(clInfoBk)) ++ink;
  EXPECT_GT(ink, 5);
  // The window never takes the focus or the mouse.
  EXPECT_NE(GetFocus(), window->HandleOrNull());
  EXPECT_NE(GetActiveWindow(), window->HandleOrNull());

  // Sizes: explicit breaks make more lines, a narrow maximum wraps.
  const TRect one = window->CalcHintRect(1000, "One line", nullptr);
  const TRect two = window->CalcHintRect(1000, "One line\nand another", nullptr);
  EXPECT_GT(two.Height(), one.Height());
  // The result is at most 80 wide, and its height must exceed twice a single line's height less 4,
  // so the text takes several lines.
  const TRect wrapped = window->CalcHintRect(80, "several words that need more room than eighty pixels", nullptr);
  EXPECT_LE(wrapped.Width(), 80);
  EXPECT_GT(wrapped.Height(), 2 * (one.Height() - 4));
  // The application's hint colour reaches the window.
  Application->SetHintColor(clAqua);
  window->Invalidate();
  kit.Pump();
  EXPECT_EQ(WindowPixel(1, 1), clAqua);
}

class TOtherHintWindow : public THintWindow {
public:
  using THintWindow::THintWindow;
  // The different class name marks the window made by the per-hint factory.
  std::string ClassName() const override { return "TOtherHintWindow"; }
};

TEST_F(HintTest, HintInfoMayNameAnotherWindowClass) {
  THintWindow* other = nullptr;
  a->OnHintShow = [&](THintInfo& info) -> LRESULT {
    // A factory set in THintInfo is used for this hint only; the application's factory is not
    // called.
    info.HintWindowClass = [&](TComponent* owner) {
      other = new TOtherHintWindow(owner);
      return other;
    };
    return 0;
  };
  ShowOn(a);
  ASSERT_TRUE(Showing());
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->HintVisible());
  EXPECT_EQ(other->Caption(), "First");
  EXPECT_EQ(windowsMade, 0);
  // The next hint goes back to the application's class.
  kit.MoveTo(b, {20, 20});
  // 60 after the move to b, the short pause, the hint shows in a window from the application's
  // factory.
  kit.Advance(60, 5);
  ASSERT_TRUE(Showing());
  EXPECT_EQ(windowsMade, 1);
  EXPECT_EQ(Text(), "Second");
}

TEST_F(HintTest, KeptInsideTheWorkArea) {
  TMonitorInfo info;
  ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), info));
  const TRect work = info.rcWork;
  b->SetHint("A hint long enough to pass the right edge of the screen");
  // Rest the pointer near the bottom-right corner of the work area.
  form->SetBounds(work.Right - 300, work.Bottom - 80, 300, 80);
  b->SetBounds(0, 40, 200, 40);
  kit.Pump();
  const TPoint p = b->ClientToScreen({190, 35});
  ASSERT_LE(p.Y, work.Bottom);
  kit.MoveToScreen(p);
  kit.Advance(520, 5);
  ASSERT_TRUE(Showing());
  // The window is moved back inside the work area on every side that is checked.
  const TRect r = WindowRect();
  EXPECT_LE(r.Right, work.Right);
  EXPECT_LE(r.Bottom, work.Bottom);
  EXPECT_GE(r.Left, work.Left);
}

TEST(HintText, ShortAndLongParts) {
  struct TCase {
    const char* hint;
    const char* shortPart;
    const char* longPart;
  };
  // The split is at the first bar: the short part is what comes before it and the long part is
  // everything after, so "a|b|c" keeps "b|c". Without a bar both parts are the whole string.
  const TCase cases[] = {
      {"", "", ""},
      {"Plain", "Plain", "Plain"},
      {"Short|Long", "Short", "Long"},
      {"|Long only", "", "Long only"},
      {"Short only|", "Short only", ""},
      {"a|b|c", "a", "b|c"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(GetShortHint(c.hint), c.shortPart) << c.hint;
    EXPECT_EQ(GetLongHint(c.hint), c.longPart) << c.hint;
  }
}

}  // namespace
