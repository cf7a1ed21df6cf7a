// Speed buttons on the headless screen: groups (one button down, AllowAllUp,
// the button-pressed message), the press-and-release behaviour, the glyph
// cell shown in each state and the generated disabled image, layout, the
// flat, classic and themed faces, read back as pixels.
#include <gtest/gtest.h>

#include "controls_test_util.h"
#include "host/ui/buttons.h"
#include "host/wm/themes.h"

using namespace ctltest;
using namespace ThemeParts;

namespace {

TColor RGBOf(TColor c) { return ColorToRGB(c); }

class SpeedButtonTest : public ::testing::Test {
protected:
  void SetUp() override {
    form = kit.CreateForm(300, 200);
    form->SetColor(clRed);
    kit.Pump();
  }
  TSpeedButton* Add(const TRect& r, const std::string& name, int group = 0) {
    auto* b = kit.Add<TSpeedButton>(form, r);
    b->SetName(name);
    b->SetGroupIndex(group);
    b->OnClick = [this, name](TObject*) { log.Add(name + ":Click"); };
    kit.Pump();
    return b;
  }
  // A glyph strip of Cells 10 x 10 cells, each filled with its colour; the
  // bottom row is fuchsia (the bottom-left pixel makes it transparent).
  static std::unique_ptr<TBitmap> Strip(std::initializer_list<TColor> cells) {
    auto bmp = std::make_unique<TBitmap>(int(cells.size()) * 10, 10);
    int i = 0;
    for (TColor c : cells) {
      for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) bmp->SetPixel(i * 10 + x, y, y == 9 ? clFuchsia : c);
      ++i;
    }
    return bmp;
  }
  TUiTestKit kit;
  TForm* form = nullptr;
  TLog log;
};

TEST_F(SpeedButtonTest, GroupKeepsOneButtonDown) {
  TSpeedButton* a = Add({10, 10, 33, 32}, "a", 1);
  TSpeedButton* b = Add({40, 10, 63, 32}, "b", 1);
  TSpeedButton* other = Add({70, 10, 93, 32}, "other", 2);
  kit.Click(other, {5, 5});
  kit.Click(a, {5, 5});
  EXPECT_TRUE(a->Down());
  EXPECT_EQ(a->State(), bsExclusive);
  kit.Click(b, {5, 5});
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  EXPECT_EQ(a->State(), bsUp);
  // Another group is left alone.
  EXPECT_TRUE(other->Down());
  // Without AllowAllUp the down button stays down when clicked again (the
  // click still fires).
  kit.Click(b, {5, 5});
  EXPECT_TRUE(b->Down());
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"other:Click", "a:Click", "b:Click", "b:Click"}));
  b->SetDown(false);
  EXPECT_TRUE(b->Down());
  // AllowAllUp set on one button reaches the whole group.
  a->SetAllowAllUp(true);
  EXPECT_TRUE(b->AllowAllUp());
  EXPECT_FALSE(other->AllowAllUp());
  kit.Click(b, {5, 5});
  EXPECT_FALSE(b->Down());
  EXPECT_FALSE(a->Down());
  // Setting Down in code pops the others too.
  a->SetDown(true);
  b->SetDown(true);
  EXPECT_FALSE(a->Down());
}

TEST_F(SpeedButtonTest, UngroupedButtonNeverStaysDown) {
  TSpeedButton* a = Add({10, 10, 33, 32}, "a");
  a->SetDown(true);
  EXPECT_FALSE(a->Down());
  kit.Click(a, {5, 5});
  EXPECT_FALSE(a->Down());
  EXPECT_EQ(a->State(), bsUp);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"a:Click"});
}

TEST_F(SpeedButtonTest, GroupsAreLimitedToOneParent) {
  auto* panel = kit.Add<TPanel>(form, {100, 50, 250, 150});
  TSpeedButton* a = Add({10, 10, 33, 32}, "a", 1);
  auto* inPanel = kit.Add<TSpeedButton>(panel, {10, 10, 33, 32});
  inPanel->SetGroupIndex(1);
  kit.Pump();
  a->SetDown(true);
  inPanel->SetDown(true);
  EXPECT_TRUE(a->Down());
  EXPECT_TRUE(inPanel->Down());
}

TEST_F(SpeedButtonTest, ButtonPressedFromAnotherKindOfButtonPopsTheGroup) {
  TSpeedButton* a = Add({10, 10, 33, 32}, "a", 3);
  auto* foreign = kit.Add<TSolidGraphic>(form, {100, 10, 120, 30});
  a->SetDown(true);
  TMessage m{CM_BUTTONPRESSED, 3, reinterpret_cast<LPARAM>(static_cast<TControl*>(foreign)), 0};
  form->Broadcast(m);
  EXPECT_FALSE(a->Down());
  // Another group number does nothing.
  a->SetDown(true);
  TMessage other{CM_BUTTONPRESSED, 4, reinterpret_cast<LPARAM>(static_cast<TControl*>(foreign)), 0};
  form->Broadcast(other);
  EXPECT_TRUE(a->Down());
}

TEST_F(SpeedButtonTest, PressedWhileHeldInsideClickOnReleaseInside) {
  TSpeedButton* a = Add({10, 10, 33, 32}, "a");
  kit.Press(a, {5, 5});
  EXPECT_EQ(a->State(), bsDown);
  kit.MoveTo(a, {60, 60});
  EXPECT_EQ(a->State(), bsUp);
  kit.MoveTo(a, {6, 6});
  EXPECT_EQ(a->State(), bsDown);
  kit.MoveTo(a, {60, 60});
  kit.ReleaseAt(a, {60, 60});
  EXPECT_EQ(a->State(), bsUp);
  EXPECT_TRUE(log.Lines().empty());
  kit.Press(a, {5, 5});
  kit.ReleaseAt(a, {6, 6});
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"a:Click"});
  // A grouped button dragged off before release does not change.
  TSpeedButton* g = Add({40, 10, 63, 32}, "g", 1);
  kit.Press(g, {5, 5});
  kit.MoveTo(g, {80, 80});
  kit.ReleaseAt(g, {80, 80});
  EXPECT_FALSE(g->Down());
  // Quick presses are separate clicks.
  log.Clear();
  kit.DoubleClick(a, {5, 5});
  EXPECT_EQ(log.Lines().size(), 2u);
  // Disabled: nothing.
  a->SetEnabled(false);
  log.Clear();
  kit.Click(a, {5, 5});
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(a->State(), bsDisabled);
}

TEST_F(SpeedButtonTest, AcceleratorClicks) {
  TSpeedButton* a = Add({10, 10, 60, 32}, "a");
  a->SetCaption("&Bold");
  kit.KeyPress('B', {ssAlt});
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"a:Click"});
}

TEST_F(SpeedButtonTest, GlyphCellFollowsTheState) {
  // Up red, disabled green, pressed blue, down in its group yellow.
  const auto strip = Strip({clRed, clGreen, clBlue, clYellow});
  TSpeedButton* a = Add({10, 10, 50, 40}, "a", 1);
  a->SetAllowAllUp(true);
  a->SetGlyph(strip.get());
  EXPECT_EQ(a->NumGlyphs(), 4);
  kit.Pump();
  // The 10 x 10 glyph is centred: (15, 10); pressed states move it by (1, 1).
  EXPECT_EQ(kit.Pixel(a, 19, 14), clRed);
  EXPECT_EQ(kit.Pixel(a, 19, 19), RGBOf(clBtnFace)) << "the transparent bottom row";
  kit.Press(a, {5, 5});
  EXPECT_EQ(kit.Pixel(a, 20, 15), clBlue);
  kit.Release();
  ASSERT_TRUE(a->Down());
  EXPECT_EQ(kit.Pixel(a, 20, 15), clYellow);
  a->SetDown(false);
  a->SetEnabled(false);
  kit.Pump();
  EXPECT_EQ(kit.Pixel(a, 19, 14), clGreen);

  struct TCase {
    int cells;
    TButtonState state;
    TColor expected;
  };
  // Missing cells fall back: pressed and down to up (below 3 cells), down
  // to pressed with 3 cells.
  const TCase cases[] = {{2, bsDown, clRed}, {2, bsExclusive, clRed}, {3, bsExclusive, clBlue}, {3, bsDown, clBlue}};
  for (const TCase& c : cases) {
    TSpeedButton* b = Add({100, 10, 140, 40}, "b", 2);
    b->SetAllowAllUp(true);
    const auto s = c.cells == 2 ? Strip({clRed, clGreen}) : Strip({clRed, clGreen, clBlue});
    b->SetGlyph(s.get());
    EXPECT_EQ(b->NumGlyphs(), c.cells);
    if (c.state == bsDown) {
      kit.Press(b, {5, 5});
    } else {
      b->SetDown(true);
      kit.Pump();
    }
    EXPECT_EQ(kit.Pixel(b, 20, 15), c.expected) << c.cells << " cells, state " << c.state;
    if (c.state == bsDown) kit.Release();
    delete b;
    kit.Pump();
  }
}

TEST_F(SpeedButtonTest, DisabledImageIsGeneratedFromTheUpImage) {
  // A red 4 x 4 block at (2, 2) on fuchsia.
  TBitmap glyph(10, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) glyph.SetPixel(x, y, x >= 2 && x < 6 && y >= 2 && y < 6 ? clRed : clFuchsia);
  TSpeedButton* a = Add({10, 10, 50, 40}, "a");
  a->SetGlyph(&glyph);
  a->SetEnabled(false);
  kit.Pump();
  // Glyph at (15, 10): the block in the shadow colour, its highlight copy
  // showing one pixel down and right of it.
  EXPECT_EQ(kit.Pixel(a, 15 + 3, 10 + 3), RGBOf(clBtnShadow));
  EXPECT_EQ(kit.Pixel(a, 15 + 6, 10 + 6), RGBOf(clBtnHighlight));
  EXPECT_EQ(kit.Pixel(a, 15 + 6, 10 + 2), RGBOf(clBtnFace));
  EXPECT_EQ(kit.Pixel(a, 15 + 1, 10 + 1), RGBOf(clBtnFace));
}

TEST_F(SpeedButtonTest, LayoutAndMarginPlaceTheGlyph) {
  const auto strip = Strip({clBlue});
  struct TCase {
    TButtonLayout layout;
    int margin;
    TPoint inside;   // a pixel of the glyph
    TPoint outside;  // just outside it
  };
  // Button 60 x 40, glyph 10 x 10 (its bottom row transparent).
  const TCase cases[] = {
      {blGlyphLeft, 3, {3, 15}, {2, 15}},
      {blGlyphRight, 3, {56, 15}, {57, 15}},
      {blGlyphTop, 4, {25, 4}, {25, 3}},
      {blGlyphBottom, 4, {25, 27}, {25, 25}},
      {blGlyphLeft, -1, {25, 15}, {24, 15}},
  };
  for (const TCase& c : cases) {
    TSpeedButton* a = Add({10, 10, 70, 50}, "a");
    a->SetGlyph(strip.get());
    a->SetLayout(c.layout);
    a->SetMargin(c.margin);
    kit.Pump();
    EXPECT_EQ(kit.Pixel(a, c.inside.X, c.inside.Y), clBlue) << c.layout << " margin " << c.margin;
    EXPECT_NE(kit.Pixel(a, c.outside.X, c.outside.Y), clBlue) << c.layout << " margin " << c.margin;
    delete a;
  }
}

TEST_F(SpeedButtonTest, CaptionFollowsTheGlyphAfterSpacing) {
  const auto strip = Strip({clBlue});
  TSpeedButton* a = Add({10, 10, 110, 40}, "a");
  a->SetGlyph(strip.get());
  a->SetCaption("Wide");
  a->SetMargin(4);
  a->Font().SetColor(clBlack);
  kit.Pump();
  auto firstInk = [&](int spacing) {
    a->SetSpacing(spacing);
    kit.Pump();
    const TSurface s = kit.Capture(a);
    for (int x = 15; x < s.Width(); ++x)
      for (int y = 2; y < s.Height() - 2; ++y) {
        const uint32_t p = s.Pixel(x, y);
        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x60) return x;
      }
    return -1;
  };
  const int near = firstInk(4), far = firstInk(14);
  ASSERT_GE(near, 14);
  EXPECT_EQ(far - near, 10);
}

TEST_F(SpeedButtonTest, ClassicFaces) {
  TSpeedButton* a = Add({10, 10, 40, 40}, "a", 1);
  EXPECT_EQ(kit.Pixel(a, 0, 0), RGBOf(clBtnHighlight));
  EXPECT_EQ(kit.Pixel(a, 29, 29), RGBOf(cl3DDkShadow));
  EXPECT_EQ(kit.Pixel(a, 1, 1), RGBOf(cl3DLight));
  EXPECT_EQ(kit.Pixel(a, 10, 10), RGBOf(clBtnFace));
  // Down in its group: sunken, with the checker pattern inside.
  a->SetDown(true);
  kit.Pump();
  EXPECT_EQ(kit.Pixel(a, 0, 0), RGBOf(clBtnShadow));
  EXPECT_EQ(kit.Pixel(a, 29, 29), RGBOf(clBtnHighlight));
  EXPECT_EQ(kit.Pixel(a, 1, 1), RGBOf(cl3DDkShadow));
  EXPECT_EQ(kit.Pixel(a, 10, 11), RGBOf(clBtnHighlight));
  EXPECT_EQ(kit.Pixel(a, 10, 10), RGBOf(clBtnFace));
  EXPECT_EQ(kit.Pixel(a, 11, 10), RGBOf(clBtnHighlight));
}

TEST_F(SpeedButtonTest, FlatButtonHasNoBorderUntilHot) {
  TSpeedButton* a = Add({10, 10, 40, 40}, "a", 1);
  a->SetFlat(true);
  kit.MoveAway();
  EXPECT_EQ(kit.Pixel(a, 0, 0), clRed);
  EXPECT_EQ(kit.Pixel(a, 29, 29), clRed);
  kit.MoveTo(a, {15, 15});
  EXPECT_TRUE(a->MouseInControl());
  EXPECT_EQ(kit.Pixel(a, 0, 0), RGBOf(clBtnHighlight));
  EXPECT_EQ(kit.Pixel(a, 29, 29), RGBOf(clBtnShadow));
  kit.MoveAway();
  EXPECT_FALSE(a->MouseInControl());
  EXPECT_EQ(kit.Pixel(a, 0, 0), clRed);
  a->SetDown(true);
  kit.Pump();
  EXPECT_EQ(kit.Pixel(a, 0, 0), RGBOf(clBtnShadow));
  // Not transparent: filled with Color where it draws nothing else.
  a->SetAllowAllUp(true);
  a->SetDown(false);
  a->SetTransparent(false);
  kit.Pump();
  EXPECT_EQ(kit.Pixel(a, 0, 0), RGBOf(clBtnFace));
}

TEST_F(SpeedButtonTest, ThemedFlatButtonUsesTheToolbarButton) {
  ThemeServices().SetAvailable(true);
  ThemeServices().SetEnabled(true);
  struct TRestore {
    ~TRestore() { ThemeServices().SetAvailable(false); }
  } restore;
  auto border = [](int state) {
    return ThemeServices().GetElementColor({"TOOLBAR", TP_BUTTON, state}, TMT_BORDERCOLOR);
  };
  ASSERT_NE(border(TS_HOT), clNone);
  TSpeedButton* a = Add({10, 10, 40, 40}, "a", 1);
  a->SetFlat(true);
  kit.MoveTo(a, {15, 15});
  EXPECT_EQ(kit.Pixel(a, 15, 0), border(TS_HOT));
  kit.Press(a, {15, 15});
  EXPECT_EQ(kit.Pixel(a, 15, 0), border(TS_PRESSED));
  kit.Release();
  kit.MoveAway();
  EXPECT_EQ(kit.Pixel(a, 15, 0), border(TS_CHECKED));
  // Not flat: the push button.
  TSpeedButton* b = Add({50, 10, 80, 40}, "b");
  kit.MoveAway();
  EXPECT_EQ(kit.Pixel(b, 15, 0), ThemeServices().GetElementColor({"BUTTON", BP_PUSHBUTTON, PBS_NORMAL}, TMT_BORDERCOLOR));
}

}  // namespace
