// Push buttons and labels on the headless screen: clicks by mouse, Space,
// Enter, Escape and accelerators, default and cancel buttons, ModalResult,
// the classic and themed faces read back as pixels; labels' AutoSize, word
// wrapping, alignment, layout, transparency, disabled text and the
// accelerator that focuses another control.
#include <gtest/gtest.h>

#include "controls_test_util.h"
#include "host/gfx/text.h"
#include "host/ui/stdctrls.h"
#include "host/wm/themes.h"

using namespace ctltest;
using namespace ThemeParts;

namespace {

TColor RGBOf(TColor c) { return ColorToRGB(c); }

// [SECTION] Buttons

class ButtonTest : public ::testing::Test {
protected:
  void SetUp() override {
    form = kit.CreateForm(300, 200);
    form->SetColor(clRed);
    kit.Pump();
  }
  // Each click appends "<caption>:Click" to the log, reading the caption when the click happens,
  // so the expected strings keep the raw caption with its '&' marks.
  TButton* AddButton(const TRect& r, const std::string& caption = "") {
    auto* b = kit.Add<TButton>(form, r);
    b->SetCaption(caption);
    b->OnClick = [this, b](TObject*) { log.Add(b->Caption() + ":Click"); };
    kit.Pump();
    return b;
  }
  TUiTestKit kit;
  TForm* form = nullptr;
  // Holds the click records in the order they fired; tests compare it whole or read its last
  // entry.
  TLog log;
};

// The button's rect spans 10..85 by 10..35, so it is 75x25 and the point {20,10} lies inside it.
TEST_F(ButtonTest, ClickSetsTheFormsModalResultAndFocusesTheButton) {
  TButton* b = AddButton({10, 10, 85, 35}, "OK");
  b->SetModalResult(mrOk);
  kit.Click(b, {20, 10});
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"OK:Click"});
  EXPECT_EQ(form->ModalResult(), mrOk);
  EXPECT_TRUE(b->Focused());
}

// {150,100} lies outside the 75x25 button, so moving there drops Pressed, and moving back to {6,6}
// restores it; only where the release lands decides whether a click fires.
TEST_F(ButtonTest, PressedOnlyWhileHeldInsideAndReleaseOutsideDoesNotClick) {
  TButton* b = AddButton({10, 10, 85, 35}, "B");
  kit.Press(b, {5, 5});
  EXPECT_TRUE(b->Pressed());
  kit.MoveTo(b, {150, 100});
  EXPECT_FALSE(b->Pressed());
  kit.MoveTo(b, {6, 6});
  EXPECT_TRUE(b->Pressed());
  kit.MoveTo(b, {150, 100});
  kit.ReleaseAt(b, {150, 100});
  EXPECT_FALSE(b->Pressed());
  EXPECT_TRUE(log.Lines().empty());
  // Dragged out and back in: the release inside clicks.
  kit.Press(b, {5, 5});
  kit.MoveTo(b, {150, 100});
  kit.ReleaseAt(b, {7, 7});
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"B:Click"});
}

// Each press of the double click counts as its own click, so two log entries are expected and not
// one.
TEST_F(ButtonTest, QuickSecondPressClicksAgain) {
  TButton* b = AddButton({10, 10, 85, 35}, "B");
  kit.DoubleClick(b, {5, 5});
  EXPECT_EQ(log.Lines().size(), 2u);
}

// Space presses the button on KeyDown and clicks only on KeyUp, while Enter clicks in a single key
// press.
TEST_F(ButtonTest, SpaceClicksOnReleaseAndEnterClicksTheFocusedButton) {
  TButton* b = AddButton({10, 10, 85, 35}, "B");
  b->SetFocus();
  kit.Pump();
  kit.KeyDown(VK_SPACE);
  EXPECT_TRUE(b->Pressed());
  EXPECT_TRUE(log.Lines().empty());
  kit.KeyUp(VK_SPACE);
  EXPECT_FALSE(b->Pressed());
  EXPECT_EQ(log.Lines().size(), 1u);
  kit.KeyPress(VK_RETURN);
  EXPECT_EQ(log.Lines().size(), 2u);
  // Enter with Ctrl held is not the dialog's Enter.
  kit.KeyPress(VK_RETURN, {ssCtrl});
  EXPECT_EQ(log.Lines().size(), 2u);
}

// The solid box takes the focus so that no button is focused, and that is what makes the default
// button the active one.
TEST_F(ButtonTest, DefaultAndCancelButtonsAnswerEnterAndEscape) {
  auto* box = kit.Add<TSolidBox>(form, {10, 100, 60, 130});
  TButton* ok = AddButton({100, 10, 175, 35}, "OK");
  TButton* cancel = AddButton({100, 50, 175, 75}, "Cancel");
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  box->SetFocus();
  kit.Pump();
  EXPECT_TRUE(ok->Active());
  EXPECT_FALSE(cancel->Active());

  kit.KeyPress(VK_RETURN);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"OK:Click"});
  EXPECT_EQ(form->ModalResult(), mrOk);
  // Escape reaches the cancel button even though the focus is still on the box, and the form's
  // ModalResult then takes the cancel button's value.
  kit.KeyPress(VK_ESCAPE);
  EXPECT_EQ(log.Lines().back(), "Cancel:Click");
  EXPECT_EQ(form->ModalResult(), mrCancel);

  // With the focus on the cancel button, Enter presses it, not the default.
  cancel->SetFocus();
  kit.Pump();
  EXPECT_FALSE(ok->Active());
  EXPECT_TRUE(cancel->Active());
  log.Clear();
  kit.KeyPress(VK_RETURN);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"Cancel:Click"});

  // Back on a control that is no button: the default button is active again.
  box->SetFocus();
  kit.Pump();
  EXPECT_TRUE(ok->Active());
  // A disabled default button does not answer.
  ok->SetEnabled(false);
  log.Clear();
  kit.KeyPress(VK_RETURN);
  EXPECT_TRUE(log.Lines().empty());
}

// No Pump comes between SetDefault and the Active checks, so the change of the active button must
// take effect at once.
TEST_F(ButtonTest, DefaultChangedLaterUpdatesWhichButtonIsActive) {
  auto* box = kit.Add<TSolidBox>(form, {10, 100, 60, 130});
  TButton* a = AddButton({100, 10, 175, 35}, "A");
  TButton* b = AddButton({100, 50, 175, 75}, "B");
  box->SetFocus();
  kit.Pump();
  EXPECT_FALSE(a->Active());
  b->SetDefault(true);
  EXPECT_TRUE(b->Active());
  b->SetDefault(false);
  a->SetDefault(true);
  EXPECT_FALSE(b->Active());
  EXPECT_TRUE(a->Active());
}

// In "Save && &Quit" the doubled ampersand is a literal '&' and Q is the accelerator; the log
// still holds the caption as it was set.
TEST_F(ButtonTest, AcceleratorClicks) {
  auto* box = kit.Add<TSolidBox>(form, {10, 100, 60, 130});
  TButton* b = AddButton({100, 10, 175, 35}, "&Go");
  AddButton({100, 50, 175, 75}, "Save && &Quit");
  box->SetFocus();
  kit.Pump();
  kit.KeyPress('G', {ssAlt});
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"&Go:Click"});
  kit.KeyPress('Q', {ssAlt});
  EXPECT_EQ(log.Lines().back(), "Save && &Quit:Click");
  b->SetEnabled(false);
  log.Clear();
  kit.KeyPress('G', {ssAlt});
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ButtonTest, DisabledButtonIgnoresTheMouse) {
  TButton* b = AddButton({10, 10, 85, 35}, "B");
  b->SetEnabled(false);
  kit.Pump();
  kit.Click(b, {5, 5});
  EXPECT_TRUE(log.Lines().empty());
}

// The button is 75x25, so (74,24) is its bottom-right pixel; each probe names a system colour, and
// RGBOf turns it into the RGB value a captured pixel holds.
TEST_F(ButtonTest, ClassicFaceBorders) {
  TButton* plain = AddButton({10, 10, 85, 35});
  kit.Pump();
  struct TProbe {
    int x, y;
    TColor color;
  };
  auto check = [&](TButton* b, std::initializer_list<TProbe> probes, const char* what) {
    // The streamed message names the face and the point, so a failure shows which ring broke.
    for (const TProbe& p : probes)
      EXPECT_EQ(kit.Pixel(b, p.x, p.y), RGBOf(p.color)) << what << " at " << p.x << "," << p.y;
  };
  // Raised: light outside top-left, dark outside bottom-right (which owns
  // the top-right and bottom-left corners), then the inner ring.
  check(plain,
        {{0, 0, clBtnHighlight}, {74, 24, cl3DDkShadow}, {74, 0, cl3DDkShadow}, {0, 24, cl3DDkShadow},
         {1, 1, cl3DLight}, {73, 23, clBtnShadow}, {37, 12, clBtnFace}},
        "up");

  // The default button gets a frame in the window-frame colour around it.
  TButton* def = AddButton({10, 50, 85, 75});
  def->SetDefault(true);
  kit.Pump();
  check(def, {{0, 0, clWindowFrame}, {74, 24, clWindowFrame}, {1, 1, clBtnHighlight}, {73, 23, cl3DDkShadow},
              {72, 22, clBtnShadow}},
        "default");

  // Held down (it took the focus, so it is the active one): frame, then a
  // flat shadow ring.
  kit.Press(plain, {30, 12});
  // Pressing focuses the plain button, so it now carries the window-frame ring that the default
  // button had.
  check(plain, {{0, 0, clWindowFrame}, {1, 1, clBtnShadow}, {73, 23, clBtnShadow}, {2, 2, clBtnFace}}, "pressed");
  kit.Release();
  check(plain, {{0, 0, clWindowFrame}, {1, 1, clBtnHighlight}}, "focused, released");
  // The default button lost its frame to the focused button.
  check(def, {{0, 0, clBtnHighlight}}, "default while another button has the focus");
}

// The box receives the focus through SetFocus rather than the keyboard, so before the Tab the
// button shows no focus cues.
TEST_F(ButtonTest, FocusRectangleOnlyWhenFocusedAndCuesShown) {
  auto* box = kit.Add<TSolidBox>(form, {10, 100, 60, 130});
  TButton* b = AddButton({100, 10, 175, 35});
  box->SetFocus();
  kit.Pump();
  // Counts the pixels in column 4, rows 4 to 20, that are not the face colour; a drawn focus
  // rectangle makes that count non-zero.
  auto focusMarks = [&] {
    int n = 0;
    for (int y = 4; y < 21; ++y)
      if (kit.Pixel(b, 4, y) != RGBOf(clBtnFace)) ++n;
    return n;
  };
  EXPECT_EQ(focusMarks(), 0);
  kit.KeyPress(VK_TAB);  // keyboard navigation shows the focus cues
  ASSERT_TRUE(b->Focused());
  EXPECT_GT(focusMarks(), 0);
}

// The large bold caption supplies enough glyph pixels that the shadow and highlight counts clearly
// pass their thresholds.
TEST_F(ButtonTest, DisabledCaptionIsEmbossed) {
  TButton* b = AddButton({10, 10, 110, 50}, "HHH");
  b->Font().SetSize(14);
  b->Font().SetStyle({fsBold});
  b->Font().SetColor(clBlue);
  b->SetEnabled(false);
  kit.Pump();
  const TSurface s = kit.Capture(b);
  int shadow = 0, light = 0, blue = 0;
  // A 3-pixel margin is skipped so that the border rings, which use the same shadow and highlight
  // colours, are not counted.
  for (int y = 3; y < s.Height() - 3; ++y) {
    for (int x = 3; x < s.Width() - 3; ++x) {
      const TColor c = PixelToColor(s.Pixel(x, y));
      if (c == RGBOf(clBtnShadow)) ++shadow;
      if (c == RGBOf(clBtnHighlight)) ++light;
      if (c == clBlue) ++blue;
    }
  }
  EXPECT_GT(shadow, 10);
  EXPECT_GT(light, 3);
  // A disabled caption is drawn without the font's blue, so any blue pixel here is a failure.
  EXPECT_EQ(blue, 0);
}

// Turns the theme on for each test and makes it unavailable again in TearDown, so later fixtures
// draw the classic face.
class ThemedButtonTest : public ButtonTest {
protected:
  void SetUp() override {
    ButtonTest::SetUp();
    ThemeServices().SetAvailable(true);
    ThemeServices().SetEnabled(true);
  }
  void TearDown() override { ThemeServices().SetAvailable(false); }
  // Asks the theme for the push-button border colour in the given state; the tests read (37,0),
  // the middle of the top edge, and compare it with this value.
  static TColor Border(int state) {
    return ThemeServices().GetElementColor({"BUTTON", BP_PUSHBUTTON, state}, TMT_BORDERCOLOR);
  }
};

TEST_F(ThemedButtonTest, FaceFollowsTheState) {
  // Without a border colour from the theme, the state checks below would compare against clNone
  // and prove nothing.
  ASSERT_NE(Border(PBS_NORMAL), clNone);
  TButton* b = AddButton({10, 10, 85, 35});
  TButton* def = AddButton({10, 50, 85, 75});
  def->SetDefault(true);
  // Keeps the pointer off both buttons so that neither one is drawn hot.
  kit.MoveAway();
  EXPECT_EQ(kit.Pixel(b, 37, 0), Border(PBS_NORMAL));
  EXPECT_EQ(kit.Pixel(def, 37, 0), Border(PBS_DEFAULTED));
  kit.MoveTo(b, {30, 12});
  EXPECT_EQ(kit.Pixel(b, 37, 0), Border(PBS_HOT));
  kit.Press(b, {30, 12});
  EXPECT_EQ(kit.Pixel(b, 37, 0), Border(PBS_PRESSED));
  kit.Release();
  // MoveAway after disabling makes sure the disabled state is read while the pointer is not
  // hovering.
  b->SetEnabled(false);
  kit.MoveAway();
  EXPECT_EQ(kit.Pixel(b, 37, 0), Border(PBS_DISABLED));
}

TEST_F(ThemedButtonTest, SwitchingThemesRepaintsTheButton) {
  TButton* b = AddButton({10, 10, 85, 35});
  kit.MoveAway();
  EXPECT_EQ(kit.Pixel(b, 37, 0), Border(PBS_NORMAL));
  ThemeServices().SetEnabled(false);
  kit.Pump();
  // With themes off, the classic face returns, and its outer top edge is the highlight colour.
  EXPECT_EQ(kit.Pixel(b, 37, 0), RGBOf(clBtnHighlight));
  ThemeServices().SetEnabled(true);
  kit.Pump();
  EXPECT_EQ(kit.Pixel(b, 37, 0), Border(PBS_NORMAL));
}

// [SECTION] Labels

class LabelTest : public ::testing::Test {
protected:
  // The form is red so that the transparent label test can tell the parent showing through from
  // the label's own colour.
  void SetUp() override {
    form = kit.CreateForm(300, 200);
    form->SetColor(clRed);
    kit.Pump();
  }
  TLabel* AddLabel(const TRect& r, const std::string& caption) {
    auto* l = kit.Add<TLabel>(form, r);
    l->SetCaption(caption);
    // The font is set to black so that Ink finds the text as dark pixels.
    l->Font().SetColor(clBlack);
    kit.Pump();
    return l;
  }
  // What DrawText measures for text in the label's font.
  static TRect Measure(const TLabel* l, const std::string& text, int width, unsigned flags) {
    TBitmap bmp(1, 1);
    bmp.Canvas().SetFont(l->Font());
    TRect r{0, 0, width, 0};
    DrawText(bmp.Canvas(), text, r, flags | DT_CALCRECT);
    return r;
  }
  // The columns and rows that hold dark (text) pixels.
  struct TInk {
    // The sentinels mean no ink was found; tests check that Right >= 0 before using the bounds.
    int Left = INT32_MAX, Top = INT32_MAX, Right = -1, Bottom = -1;
  };
  TInk Ink(TControl* c) {
    const TSurface s = kit.Capture(c);
    TInk ink;
    for (int y = 0; y < s.Height(); ++y) {
      for (int x = 0; x < s.Width(); ++x) {
        const uint32_t p = s.Pixel(x, y);
        // A pixel counts as ink when its three channels sum to less than 288. Pure black sums to 0
        // and counts, while red (255,0,0) sums to 255 and would also count, so tests that call Ink
        // give the label a white colour first.
        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x60) {
          ink.Left = std::min(ink.Left, x);
          ink.Top = std::min(ink.Top, y);
          ink.Right = std::max(ink.Right, x);
          ink.Bottom = std::max(ink.Bottom, y);
        }
      }
    }
    return ink;
  }
  TUiTestKit kit;
  TForm* form = nullptr;
};

// AutoSize must match what DrawText measures, and it grows the label from its left edge, so Left
// stays at 10.
TEST_F(LabelTest, AutoSizeFitsTheText) {
  TLabel* l = AddLabel({10, 10, 200, 100}, "Hello world");
  EXPECT_TRUE(l->AutoSize());
  const TRect m = Measure(l, "Hello world", 0, DT_EXPANDTABS);
  EXPECT_EQ(l->Width(), m.Width());
  EXPECT_EQ(l->Height(), m.Height());
  EXPECT_EQ(l->Left(), 10);
  // Longer text, two lines, an empty caption (one line high).
  l->SetCaption("Hello world, again");
  EXPECT_EQ(l->Width(), Measure(l, "Hello world, again", 0, DT_EXPANDTABS).Width());
  l->SetCaption("one\ntwo");
  // Two lines are exactly twice the height of one, and an empty caption still keeps the height of
  // one line.
  EXPECT_EQ(l->Height(), 2 * m.Height());
  l->SetCaption("");
  EXPECT_EQ(l->Height(), m.Height());
  // A larger font grows the label.
  l->SetCaption("Hello world");
  l->Font().SetSize(20);
  EXPECT_GT(l->Height(), m.Height());
  EXPECT_EQ(l->Width(), Measure(l, "Hello world", 0, DT_EXPANDTABS).Width());
}

TEST_F(LabelTest, AutoSizeOffKeepsTheBoundsAndRightJustifiedKeepsItsRightEdge) {
  TLabel* l = AddLabel({10, 10, 200, 100}, "Hi");
  l->SetAutoSize(false);
  // SetBounds takes a width and a height, so 190x90 at (10,10) gives the rect {10,10,200,100};
  // with AutoSize off, the longer caption leaves that rect as it is.
  l->SetBounds(10, 10, 190, 90);
  l->SetCaption("Something much longer than before");
  EXPECT_EQ(l->BoundsRect(), (TRect{10, 10, 200, 100}));

  TLabel* r = AddLabel({100, 120, 200, 140}, "Right");
  r->SetAutoSize(false);
  r->SetAlignment(taRightJustify);
  // The right edge is 100+100 = 200; after AutoSize is turned back on, the label must grow
  // leftward so that this edge stays at 200.
  r->SetBounds(100, 120, 100, 20);
  r->SetAutoSize(true);
  EXPECT_EQ(r->Left() + r->Width(), 200);
  r->SetCaption("Right aligned text");
  EXPECT_EQ(r->Left() + r->Width(), 200);
  EXPECT_EQ(r->Width(), Measure(r, "Right aligned text", 0, DT_EXPANDTABS).Width());
}

// The label is first sized once to learn the height of one line; with WordWrap on, AutoSize keeps
// the width of 60 and grows only downward.
TEST_F(LabelTest, WordWrapKeepsTheWidthAndGrowsDown) {
  TLabel* l = AddLabel({10, 10, 70, 30}, "x");
  const int line = l->Height();
  l->SetAutoSize(false);
  l->SetWidth(60);
  l->SetWordWrap(true);
  l->SetAutoSize(true);
  l->SetCaption("one two three four five six");
  EXPECT_EQ(l->Width(), 60);
  const TRect m = Measure(l, "one two three four five six", 60, DT_WORDBREAK | DT_EXPANDTABS);
  EXPECT_EQ(l->Height(), m.Height());
  EXPECT_GE(l->Height(), 3 * line);
}

// Each case gives a 200x100 white label, so a centred text should have its midpoint near x=100 and
// y=50, within the tolerances checked.
TEST_F(LabelTest, AlignmentAndLayoutPlaceTheText) {
  struct TCase {
    TAlignment align;
    TTextLayout layout;
  };
  const TCase cases[] = {{taLeftJustify, tlTop}, {taCenter, tlCenter}, {taRightJustify, tlBottom}};
  for (const TCase& c : cases) {
    TLabel* l = AddLabel({10, 10, 10, 10}, "Mm");
    l->SetAutoSize(false);
    l->SetBounds(10, 10, 200, 100);
    l->SetColor(clWhite);
    l->SetAlignment(c.align);
    l->SetLayout(c.layout);
    kit.Pump();
    const TRect m = Measure(l, "Mm", 0, DT_EXPANDTABS);
    const TInk ink = Ink(l);
    ASSERT_GE(ink.Right, 0);
    const int mid = (ink.Left + ink.Right) / 2, midY = (ink.Top + ink.Bottom) / 2;
    switch (c.align) {
      case taLeftJustify: EXPECT_LT(ink.Left, 4); break;
      case taCenter: EXPECT_NEAR(mid, 100, 4); break;
      case taRightJustify: EXPECT_GT(ink.Right, 195); break;
    }
    switch (c.layout) {
      case tlTop: EXPECT_LT(ink.Bottom, m.Height()); break;
      case tlCenter: EXPECT_NEAR(midY, 50, m.Height() / 2); break;
      case tlBottom: EXPECT_GT(ink.Top, 100 - m.Height()); break;
    }
    // Every case uses the same bounds, so the previous label is deleted before the next case adds
    // its own on the same spot.
    delete l;
  }
}

TEST_F(LabelTest, TransparentLetsTheParentShow) {
  TLabel* l = AddLabel({10, 10, 10, 10}, "i");
  l->SetAutoSize(false);
  l->SetBounds(10, 10, 100, 40);
  l->SetColor(clYellow);
  kit.Pump();
  // (90,30) lies far from the single "i", so it reads the background: the label's own yellow, then
  // the red form once the label is transparent.
  EXPECT_EQ(kit.Pixel(l, 90, 30), clYellow);
  l->SetTransparent(true);
  kit.Pump();
  EXPECT_EQ(kit.Pixel(l, 90, 30), clRed);
}

TEST_F(LabelTest, DisabledTextIsEmbossed) {
  TLabel* l = AddLabel({10, 10, 10, 10}, "HHH");
  l->Font().SetSize(14);
  l->Font().SetStyle({fsBold});
  l->Font().SetColor(clBlue);
  l->SetColor(clWhite);
  l->SetEnabled(false);
  kit.Pump();
  const TSurface s = kit.Capture(l);
  int shadow = 0, blue = 0;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) {
      const TColor c = PixelToColor(s.Pixel(x, y));
      if (c == RGBOf(clBtnShadow)) ++shadow;
      if (c == clBlue) ++blue;
    }
  EXPECT_GT(shadow, 10);
  EXPECT_EQ(blue, 0);
}

// Alt+N on the label does not click anything; it moves the focus to the label's FocusControl, away
// from the box that held it.
TEST_F(LabelTest, AcceleratorFocusesTheFocusControl) {
  auto* first = kit.Add<TSolidBox>(form, {150, 10, 200, 40});
  auto* target = kit.Add<TSolidBox>(form, {150, 60, 200, 90});
  TLabel* l = AddLabel({10, 60, 100, 80}, "&Name");
  l->SetFocusControl(target);
  first->SetFocus();
  kit.Pump();
  kit.KeyPress('N', {ssAlt});
  EXPECT_TRUE(target->Focused());

  // Without ShowAccelChar the "&" is text, not an accelerator; "&&" never is.
  first->SetFocus();
  l->SetShowAccelChar(false);
  kit.KeyPress('N', {ssAlt});
  EXPECT_TRUE(first->Focused());
  l->SetShowAccelChar(true);
  // In "A&&B" the doubled ampersand is a literal '&', so B is not an accelerator and the focus
  // stays on the first box.
  l->SetCaption("A&&B");
  kit.KeyPress('B', {ssAlt});
  EXPECT_TRUE(first->Focused());

  // A deleted focus control is forgotten.
  l->SetCaption("&Name");
  // Deleting the target has to clear the label's FocusControl, and afterwards Alt+N leaves the
  // focus where it was.
  delete target;
  EXPECT_EQ(l->FocusControl(), nullptr);
  kit.KeyPress('N', {ssAlt});
  EXPECT_TRUE(first->Focused());
}

// With ShowAccelChar the '&' is not measured, so the width equals that of "AB"; without it the '&'
// is drawn as text, measured with DT_NOPREFIX, and the label is wider.
TEST_F(LabelTest, ShowAccelCharDecidesWhetherTheAmpersandIsMeasured) {
  TLabel* l = AddLabel({10, 10, 10, 10}, "A&B");
  const int withPrefix = l->Width();
  EXPECT_EQ(withPrefix, Measure(l, "AB", 0, DT_EXPANDTABS).Width());
  l->SetShowAccelChar(false);
  EXPECT_EQ(l->Width(), Measure(l, "A&B", 0, DT_EXPANDTABS | DT_NOPREFIX).Width());
  EXPECT_GT(l->Width(), withPrefix);
}

TEST_F(LabelTest, EllipsisShortensTextThatDoesNotFit) {
  TLabel* l = AddLabel({10, 10, 10, 10}, "A rather long caption for a small label");
  l->SetAutoSize(false);
  l->SetBounds(10, 10, 80, 20);
  l->SetColor(clWhite);
  kit.Pump();
  const TInk plain = Ink(l);
  l->SetEllipsisPosition(epEndEllipsis);
  kit.Pump();
  const TInk cut = Ink(l);
  ASSERT_GE(plain.Right, 0);
  ASSERT_GE(cut.Right, 0);
  // The shortened text ends in dots: its last columns hold ink only low in
  // the line, where a clipped letter reaches up.
  const TSurface s = kit.Capture(l);
  // The check covers only the top half of the cut text's ink; in the last two ink columns that
  // half must hold no ink, because dots sit low on the line.
  const int upper = cut.Top + (cut.Bottom - cut.Top) / 2;
  for (int x = cut.Right - 1; x <= cut.Right; ++x)
    for (int y = cut.Top; y < upper; ++y) {
      const uint32_t p = s.Pixel(x, y);
      EXPECT_GE(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF), 3u * 0x60) << x << "," << y;
    }
}

// A label that draws through its own DoDrawText, as the library's labels do.
class TRecordingLabel : public TLabel {
public:
  using TLabel::TLabel;
  // Records the flags of every DoDrawText call, which shows both the measuring passes and the
  // painting passes.
  std::vector<UINT> Calls;
  // Returned by GetLabelText in place of the caption; the test expects AutoSize to measure this
  // text rather than "caption".
  std::string Text = "override";

protected:
  std::string GetLabelText() const override { return Text; }
  // Records the flags first and then forwards to the base, so the label still measures and paints
  // normally.
  void DoDrawText(TRect& Rect, UINT Flags) override {
    Calls.push_back(Flags);
    TLabel::DoDrawText(Rect, Flags);
  }
};

TEST_F(LabelTest, DoDrawTextMeasuresAndPaints) {
  auto* l = kit.Add<TRecordingLabel>(form, {10, 10, 20, 20});
  l->SetCaption("caption");
  kit.Pump();
  // AutoSize measured the overridden text through DoDrawText.
  EXPECT_EQ(l->Width(), Measure(l, "override", 0, DT_EXPANDTABS).Width());
  bool measured = false, painted = false;
  for (UINT f : l->Calls) {
    // A call carrying DT_CALCRECT is a measuring pass from AutoSize, and any other call is a
    // painting pass.
    if (f & DT_CALCRECT) measured = true;
    else painted = true;
  }
  EXPECT_TRUE(measured);
  EXPECT_TRUE(painted);
  l->Calls.clear();
  l->SetWordWrap(true);
  kit.Pump();
  ASSERT_FALSE(l->Calls.empty());
  // After WordWrap is turned on, the latest draw call must carry DT_WORDBREAK.
  EXPECT_TRUE(l->Calls.back() & DT_WORDBREAK);
}

}  // namespace
