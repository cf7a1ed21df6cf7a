// The theme element renderer: every state of every part looks different from
// the others, nothing lands outside the rectangle or the clip, the colour
// variants, the colours GetElementColor reports against the painted pixels,
// natural sizes, themed text, and WM_THEMECHANGED on every switch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/core/registry.h"
#include "host/gfx/graphics.h"
#include "host/gfx/text.h"
#include "host/wm/themes.h"
#include "wm_fixture.h"

using namespace ThemeParts;

namespace {

// Background colour for every test bitmap: any pixel that no longer has this colour counts as
// painted, so a part that happened to paint exactly this colour would read as untouched.
constexpr TColor kSentinel = RGB(1, 2, 3);
// Blank border around the target rectangle so paint that spills outside it can be seen; a 40 x 23
// part gets a 48 x 31 bitmap with the rectangle starting at (4, 4).
constexpr int kMargin = 4;

using TPixels = std::vector<uint32_t>;

// Reads row by row, y outer and x inner, so two results compare equal only when the bitmaps have
// the same size and every pixel matches in order; the tests use this to compare whole renderings,
// margin included.
TPixels PixelsOf(const TBitmap& bmp) {
  TPixels out;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) out.push_back(bmp.Surface().Pixel(x, y));
  return out;
}

// Label used in failure messages, e.g. "BUTTON part 3 state 5", so a failing case inside a loop
// can be identified.
std::string Name(const TThemedElementDetails& d) {
  return d.Element + " part " + std::to_string(d.Part) + " state " + std::to_string(d.State);
}

// A part drawn into (kMargin, kMargin, w, h) of a sentinel-filled bit map
// kMargin pixels larger on every side.
struct TRendering {
  // Holds what DrawElement returned; unknown or disabled elements give false.
  bool Drawn = false;
  // Owned through unique_ptr, so a TRendering can be moved but not copied; Render returns it by
  // value.
  std::unique_ptr<TBitmap> Bmp;
  // Target rectangle in bitmap coordinates, always (kMargin, kMargin) plus the drawn size; At and
  // the row and column counts are relative to its top-left corner.
  TRect R;
  // At(0, 0) is bitmap pixel (kMargin, kMargin); there is no range check, so callers keep x and y
  // inside the rectangle.
  TColor At(int x, int y) const { return Bmp->Pixel(R.Left + x, R.Top + y); }
  bool Untouched(int x, int y) const { return At(x, y) == kSentinel; }
  // Counts over the whole bitmap, margin included, so stray paint also raises the count.
  int Painted() const {
    int n = 0;
    for (int y = 0; y < Bmp->Height(); ++y)
      for (int x = 0; x < Bmp->Width(); ++x) n += Bmp->Pixel(x, y) != kSentinel;
    return n;
  }
  // Painted pixels outside inside (bit-map coordinates).
  int Stray(const TRect& inside) const {
    int n = 0;
    for (int y = 0; y < Bmp->Height(); ++y)
      for (int x = 0; x < Bmp->Width(); ++x)
        if (!inside.Contains(TPoint{x, y}) && Bmp->Pixel(x, y) != kSentinel) ++n;
    return n;
  }
  // How many pixels of r's row y (relative) have colour c.
  int CountInRow(int y, TColor c) const {
    int n = 0;
    for (int x = 0; x < R.Width(); ++x) n += At(x, y) == c;
    return n;
  }
  // Column counterpart of CountInRow: x is relative to R, and only R's height is scanned.
  int CountInColumn(int x, TColor c) const {
    int n = 0;
    for (int y = 0; y < R.Height(); ++y) n += At(x, y) == c;
    return n;
  }
};

// Fills with the sentinel before drawing so untouched pixels are recognisable afterwards; clip is
// handed to DrawElement as given, in bitmap coordinates, matching how the clip test builds it with
// kMargin added.
TRendering Render(const TThemeServices& t, const TThemedElementDetails& d, int w, int h,
                  const TRect* clip = nullptr) {
  TRendering out;
  out.Bmp = std::make_unique<TBitmap>(w + 2 * kMargin, h + 2 * kMargin);
  out.Bmp->Surface().Fill(ColorToPixel(kSentinel));
  out.R = Bounds(kMargin, kMargin, w, h);
  out.Drawn = t.DrawElement(out.Bmp->Canvas(), d, out.R, clip);
  return out;
}

// A part with its states and a size to draw it at.
struct TPartCase {
  // Theme class name as passed to the renderer; matching ignores case, as a later test shows.
  const char* Element;
  int Part;
  // Every valid state of the part, in the order the pairwise comparison walks them; the last one
  // is reused by the small-size and clip tests.
  std::vector<int> States;
  // Size the part is drawn at, chosen near its usual on-screen size.
  int W, H;
};

// Built once on first call as a function-local static and shared by every test that loops over the
// parts.
const std::vector<TPartCase>& AllParts() {
  static const std::vector<TPartCase> parts = {
      {"BUTTON", BP_PUSHBUTTON, {1, 2, 3, 4, 5}, 40, 23},
      {"BUTTON", BP_RADIOBUTTON, {1, 2, 3, 4, 5, 6, 7, 8}, 13, 13},
      {"BUTTON", BP_CHECKBOX, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 13, 13},
      {"BUTTON", BP_GROUPBOX, {1, 2}, 60, 40},
      {"COMBOBOX", CP_DROPDOWNBUTTON, {1, 2, 3, 4}, 17, 21},
      {"SPIN", SPNP_UP, {1, 2, 3, 4}, 16, 9},
      {"SPIN", SPNP_DOWN, {1, 2, 3, 4}, 16, 9},
      {"SPIN", SPNP_UPHORZ, {1, 2, 3, 4}, 9, 16},
      {"SPIN", SPNP_DOWNHORZ, {1, 2, 3, 4}, 9, 16},
      {"PROGRESS", PP_BAR, {1}, 60, 14},
      {"PROGRESS", PP_BARVERT, {1}, 14, 60},
      {"PROGRESS", PP_CHUNK, {1}, 40, 12},
      {"PROGRESS", PP_CHUNKVERT, {1}, 12, 40},
      {"STATUS", SP_BACKGROUND, {0}, 80, 20},
      {"STATUS", SP_PANE, {1}, 40, 20},
      {"STATUS", SP_GRIPPER, {1}, 14, 14},
      {"REBAR", RP_GRIPPER, {1}, 5, 24},
      {"REBAR", RP_GRIPPERVERT, {1}, 24, 5},
      {"REBAR", RP_BAND, {1}, 80, 24},
      {"REBAR", RP_CHEVRON, {1, 2, 3}, 14, 22},
      {"REBAR", RP_CHEVRONVERT, {1, 2, 3}, 22, 14},
      {"TOOLBAR", TP_BUTTON, {1, 2, 3, 4, 5, 6}, 23, 22},
      {"TOOLBAR", TP_DROPDOWNBUTTON, {1, 2, 3, 4, 5, 6}, 35, 22},
      {"TOOLBAR", TP_SPLITBUTTON, {1, 2, 3, 4, 5, 6}, 23, 22},
      {"TOOLBAR", TP_SPLITBUTTONDROPDOWN, {1, 2, 3, 4, 5, 6}, 13, 22},
      {"TOOLBAR", TP_SEPARATOR, {1}, 6, 22},
      {"TOOLBAR", TP_SEPARATORVERT, {1}, 22, 6},
      {"EDIT", EP_EDITTEXT, {1, 2, 3, 4, 5, 6, 7}, 60, 21},
      {"EDIT", EP_EDITBORDER_NOSCROLL, {1, 2, 3, 4}, 60, 21},
      {"EDIT", EP_EDITBORDER_HSCROLL, {1, 2, 3, 4}, 60, 40},
      {"EDIT", EP_EDITBORDER_VSCROLL, {1, 2, 3, 4}, 60, 40},
      {"EDIT", EP_EDITBORDER_HVSCROLL, {1, 2, 3, 4}, 60, 40},
      {"SCROLLBAR", SBP_ARROWBTN, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 17, 17},
      {"SCROLLBAR", SBP_THUMBBTNHORZ, {1, 2, 3, 4}, 40, 17},
      {"SCROLLBAR", SBP_THUMBBTNVERT, {1, 2, 3, 4}, 17, 40},
      {"SCROLLBAR", SBP_LOWERTRACKHORZ, {1, 2, 3, 4}, 40, 17},
      {"SCROLLBAR", SBP_UPPERTRACKHORZ, {1, 2, 3, 4}, 40, 17},
      {"SCROLLBAR", SBP_LOWERTRACKVERT, {1, 2, 3, 4}, 17, 40},
      {"SCROLLBAR", SBP_UPPERTRACKVERT, {1, 2, 3, 4}, 17, 40},
      {"SCROLLBAR", SBP_GRIPPERHORZ, {1, 2, 3, 4}, 17, 17},
      {"SCROLLBAR", SBP_GRIPPERVERT, {1, 2, 3, 4}, 17, 17},
      {"SCROLLBAR", SBP_SIZEBOX, {1, 2}, 17, 17},
  };
  return parts;
}

// Flat toolbar buttons show nothing until they are hot, pressed or checked:
// their normal and disabled states are both empty (the toolbar greys the
// button's image instead).
bool FlatToolbarPair(const TPartCase& p, int a, int b) {
  // Only the normal/disabled pair of TP_BUTTON and TP_SPLITBUTTON is exempt, in either order;
  // every other pair of those parts must still differ.
  const bool flat = std::string(p.Element) == "TOOLBAR" && (p.Part == TP_BUTTON || p.Part == TP_SPLITBUTTON);
  return flat && ((a == TS_NORMAL && b == TS_DISABLED) || (a == TS_DISABLED && b == TS_NORMAL));
}

// Same parts and states as FlatToolbarPair, checked one state at a time to skip the "something was
// painted" check for those blank states.
bool DrawsNothing(const TPartCase& p, int state) {
  return std::string(p.Element) == "TOOLBAR" && (p.Part == TP_BUTTON || p.Part == TP_SPLITBUTTON) &&
         (state == TS_NORMAL || state == TS_DISABLED);
}

// Each test gets its own TThemeServices with themes made available first, so changes such as a
// colour variant do not leak into the next test.
class ThemesTest : public ::testing::Test {
protected:
  void SetUp() override { T.SetAvailable(true); }
  TThemeServices T;
};

// [SECTION] Drawing every part and state

TEST_F(ThemesTest, EveryStateDrawsInsideItsRectangleAndDiffersFromTheOtherStates) {
  // For each part, every state is rendered once, checked for stray paint, and kept so that all
  // pairs of states can be compared afterwards.
  for (const TPartCase& p : AllParts()) {
    std::vector<TPixels> images;
    for (int s : p.States) {
      const TThemedElementDetails d{p.Element, p.Part, s};
      TRendering r = Render(T, d, p.W, p.H);
      EXPECT_TRUE(r.Drawn) << Name(d);
      // Zero stray pixels means nothing landed in the kMargin border around the rectangle.
      EXPECT_EQ(r.Stray(r.R), 0) << Name(d);
      if (!DrawsNothing(p, s)) {
        EXPECT_GT(r.Painted(), 0) << Name(d);
      }
      // The whole bitmap is stored, so two states that differ only in stray paint would also count
      // as different.
      images.push_back(PixelsOf(*r.Bmp));
    }
    // Compares each unordered pair once; e.g. the 12 check-box states give 66 comparisons.
    for (size_t i = 0; i < images.size(); ++i)
      for (size_t j = i + 1; j < images.size(); ++j) {
        // Both blank toolbar states render identical all-sentinel bitmaps, so comparing them would
        // always fail.
        if (FlatToolbarPair(p, p.States[i], p.States[j])) continue;
        EXPECT_NE(images[i], images[j]) << p.Element << " part " << p.Part << ": states " << p.States[i]
                                        << " and " << p.States[j] << " look the same";
      }
  }
}

TEST_F(ThemesTest, TheGripperPaneIsThePlainPane) {
  // SP_GRIPPERPANE is accepted (Drawn is true) yet paints no pixel, unlike the unknown parts,
  // which return false.
  TRendering r = Render(T, {"STATUS", SP_GRIPPERPANE, 0}, 40, 20);
  EXPECT_TRUE(r.Drawn);
  EXPECT_EQ(r.Painted(), 0);
}

// Sizes far below each part's listed size; the check is only that drawing succeeds and stays
// inside the rectangle, not what it looks like.
TEST_F(ThemesTest, PartsStayInsideRectanglesSmallerThanTheirNaturalSize) {
  for (const TPartCase& p : AllParts())
    for (TSize size : {TSize{1, 1}, TSize{2, 3}, TSize{5, 4}}) {
      // The last listed state is used as a representative state for each part.
      const TThemedElementDetails d{p.Element, p.Part, p.States.back()};
      TRendering r = Render(T, d, size.cx, size.cy);
      EXPECT_TRUE(r.Drawn) << Name(d);
      EXPECT_EQ(r.Stray(r.R), 0) << Name(d) << " at " << size.cx << " x " << size.cy;
    }
}

TEST_F(ThemesTest, ClipLimitsThePaintAndKeepsThePixelsInside) {
  for (const TPartCase& p : AllParts()) {
    const TThemedElementDetails d{p.Element, p.Part, p.States.back()};
    const TRendering full = Render(T, d, p.W, p.H);
    // The clip: the lower right part of the rectangle and beyond it.
    const TRect clip = Rect(kMargin + p.W / 2, kMargin + p.H / 3, kMargin + p.W + 3, kMargin + p.H + 3);
    const TRendering clipped = Render(T, d, p.W, p.H, &clip);
    EXPECT_TRUE(clipped.Drawn) << Name(d);
    // Only pixels inside both the clip and the rectangle may change; there they must match the
    // unclipped drawing exactly, and everywhere else they must keep the sentinel.
    const TRect visible = IntersectRect(clip, full.R);
    for (int y = 0; y < full.Bmp->Height(); ++y)
      for (int x = 0; x < full.Bmp->Width(); ++x) {
        const TColor want = visible.Contains(TPoint{x, y}) ? full.Bmp->Pixel(x, y) : kSentinel;
        // ASSERT stops at the first mismatching pixel rather than logging every pixel of a bad
        // part.
        ASSERT_EQ(clipped.Bmp->Pixel(x, y), want) << Name(d) << " at " << x << ", " << y;
      }
  }
}

// The viewport origin (10, 20) combined with the rectangle (kMargin - 10, kMargin - 20) puts the
// button at device pixel (4, 4), so the result must equal a plain Render of the same part.
TEST_F(ThemesTest, DrawingFollowsTheViewportAndLeavesTheCanvasAsItWas) {
  const TThemedElementDetails d{"BUTTON", BP_PUSHBUTTON, PBS_HOT};
  const TRendering direct = Render(T, d, 40, 23);
  // 48 x 31 is 40 + 2 * kMargin by 23 + 2 * kMargin, the same bitmap size Render would make.
  TBitmap bmp(48, 31);
  bmp.Surface().Fill(ColorToPixel(kSentinel));
  TCanvas& c = bmp.Canvas();
  c.SetViewportOrg({10, 20});
  // Non-default brush and pen settings are set so the checks below can tell whether DrawElement
  // put them back afterwards.
  c.Brush().SetColor(clRed);
  c.Brush().SetStyle(bsCross);
  c.Pen().SetColor(clLime);
  c.Pen().SetMode(pmXor);
  ASSERT_TRUE(T.DrawElement(c, d, Bounds(kMargin - 10, kMargin - 20, 40, 23)));
  EXPECT_EQ(PixelsOf(bmp), PixelsOf(*direct.Bmp));
  EXPECT_EQ(c.Brush().Color(), clRed);
  EXPECT_EQ(c.Brush().Style(), bsCross);
  EXPECT_EQ(c.Pen().Color(), clLime);
  EXPECT_EQ(c.Pen().Mode(), pmXor);
  // DrawElement must not leave its own clip region on the canvas.
  EXPECT_FALSE(c.HasClipRgn());
  EXPECT_EQ(c.ViewportOrg(), Point(10, 20));
}

TEST_F(ThemesTest, UnknownFamiliesPartsAndStatesAreNotDrawn) {
  // Unknown classes, parts past the last known one, and states past each part's listed range
  // (including a negative state) must all be rejected.
  const TThemedElementDetails unknown[] = {
      {"HEADER", 1, 1},        {"TAB", 9, 0},           {"NOSUCHCLASS", 1, 1},    {"BUTTON", BP_USERBUTTON, 1},
      {"BUTTON", 1, 6},        {"BUTTON", BP_RADIOBUTTON, 9}, {"BUTTON", BP_CHECKBOX, 13}, {"BUTTON", BP_GROUPBOX, 3},
      {"COMBOBOX", 2, 1},      {"COMBOBOX", 1, 5},      {"SPIN", 5, 1},           {"PROGRESS", 5, 1},
      {"STATUS", 4, 0},        {"REBAR", RP_BACKGROUND, 0}, {"REBAR", RP_CHEVRON, 4}, {"TOOLBAR", 7, 1},
      {"TOOLBAR", TP_BUTTON, 7}, {"EDIT", 2, 1},        {"EDIT", EP_EDITTEXT, 8}, {"EDIT", EP_EDITBORDER_NOSCROLL, 5},
      {"SCROLLBAR", 11, 1},    {"SCROLLBAR", SBP_ARROWBTN, 17}, {"SCROLLBAR", SBP_SIZEBOX, 3}, {"BUTTON", 1, -1},
  };
  for (const TThemedElementDetails& d : unknown) {
    TRendering r = Render(T, d, 20, 20);
    EXPECT_FALSE(r.Drawn) << Name(d);
    EXPECT_EQ(r.Painted(), 0) << Name(d);
    // Colours and sizes of unknown elements come back as clNone and an empty size, not as some
    // default.
    for (int property : {TMT_BORDERCOLOR, TMT_FILLCOLOR, TMT_TEXTCOLOR, TMT_GRADIENTCOLOR1})
      EXPECT_EQ(T.GetElementColor(d, property), clNone) << Name(d);
    EXPECT_EQ(T.GetElementSize(d), TSize{}) << Name(d);
  }
}

// "Button" with state 0 must render pixel-for-pixel the same as "BUTTON" with PBS_NORMAL.
TEST_F(ThemesTest, FamilyNamesIgnoreCaseAndStateZeroIsTheFirstState) {
  const TRendering upper = Render(T, {"BUTTON", BP_PUSHBUTTON, PBS_NORMAL}, 30, 20);
  const TRendering lower = Render(T, {"Button", BP_PUSHBUTTON, 0}, 30, 20);
  ASSERT_TRUE(lower.Drawn);
  EXPECT_EQ(PixelsOf(*upper.Bmp), PixelsOf(*lower.Bmp));
}

// [SECTION] Switching themed drawing off

TEST_F(ThemesTest, WithThemesOffNothingIsDrawnAndThereAreNoColours) {
  // Uses an EDIT part so that a class other than BUTTON is also covered.
  const TThemedElementDetails d{"EDIT", EP_EDITTEXT, ETS_NORMAL};
  // Pass 0 switches themes off through SetEnabled and pass 1 through SetAvailable; each pass uses
  // a fresh instance, and both must leave Enabled() false.
  for (int off = 0; off < 2; ++off) {
    TThemeServices t;
    t.SetAvailable(true);
    if (off == 0)
      t.SetEnabled(false);
    else
      t.SetAvailable(false);
    EXPECT_FALSE(t.Enabled());
    TRendering r = Render(t, d, 30, 20);
    EXPECT_FALSE(r.Drawn);
    EXPECT_EQ(r.Painted(), 0);
    EXPECT_EQ(t.GetElementColor(d, TMT_BORDERCOLOR), clNone);
    EXPECT_EQ(t.GetElementSize({"BUTTON", BP_CHECKBOX, 1}), TSize{});
    TBitmap bmp(40, 20);
    // Themed text is also refused while themes are off.
    EXPECT_FALSE(t.DrawThemedText(bmp.Canvas(), {"BUTTON", 1, 1}, "Text", Rect(0, 0, 40, 20), DT_SINGLELINE));
  }
}

// [SECTION] Shapes

TEST_F(ThemesTest, PanelsHaveRoundedCornersAndTextFramesSquareOnes) {
  // A push button's four corner pixels are left unpainted, which gives the panel its rounded
  // corners.
  const TRendering button = Render(T, {"BUTTON", BP_PUSHBUTTON, PBS_NORMAL}, 40, 23);
  // Part 1 state 1 is queried and compared with the BP_PUSHBUTTON PBS_NORMAL rendering above, so
  // the test expects them to give the same colour.
  const TColor border = T.GetElementColor({"BUTTON", 1, 1}, TMT_BORDERCOLOR);
  for (TPoint corner : {Point(0, 0), Point(39, 0), Point(0, 22), Point(39, 22)})
    EXPECT_TRUE(button.Untouched(corner.X, corner.Y)) << corner.X << ", " << corner.Y;
  // The pixels next to each corner along the edges carry the border, so the rounding removes
  // exactly one pixel per corner.
  EXPECT_EQ(button.At(1, 0), border);
  EXPECT_EQ(button.At(0, 1), border);
  EXPECT_EQ(button.At(38, 22), border);
  // the inner corner pixel is between the border and the fill
  const TColor blend = button.At(1, 1);
  EXPECT_NE(blend, border);
  // The inner corner pixel must differ from both the border and its fill-side neighbour at (2, 1).
  EXPECT_NE(blend, button.At(2, 1));

  // Unlike the button, the edit frame paints all four corner pixels in the border colour, so its
  // corners are square.
  const TRendering edit = Render(T, {"EDIT", EP_EDITTEXT, ETS_NORMAL}, 40, 21);
  const TColor frame = T.GetElementColor({"EDIT", 1, 1}, TMT_BORDERCOLOR);
  for (TPoint corner : {Point(0, 0), Point(39, 0), Point(0, 20), Point(39, 20)})
    EXPECT_EQ(edit.At(corner.X, corner.Y), frame) << corner.X << ", " << corner.Y;
  // the border parts draw the frame only
  const TRendering border6 = Render(T, {"EDIT", EP_EDITBORDER_NOSCROLL, EPSN_NORMAL}, 40, 21);
  EXPECT_EQ(border6.At(0, 10), frame);
  EXPECT_TRUE(border6.Untouched(20, 10));
  // 2 * 40 + 2 * 19 = 118: the top and bottom rows of 40 pixels plus the left and right columns
  // minus the two corner rows already counted (21 - 2 = 19); anything more would mean the border
  // part also filled its inside.
  EXPECT_EQ(border6.Painted(), 2 * 40 + 2 * 19);
}

TEST_F(ThemesTest, CheckBoxMarks) {
  const TRendering checked = Render(T, {"BUTTON", BP_CHECKBOX, CBS_CHECKEDNORMAL}, 13, 13);
  // (6, 7) is sampled as the glyph colour, and the top-middle pixel (6, 2) must differ from it, so
  // the sample is not just the box fill.
  const TColor glyph = checked.At(6, 7);  // the middle of the tick
  EXPECT_NE(glyph, checked.At(6, 2));
  // The tick: seven columns of three pixels.
  const int top[7] = {5, 6, 7, 6, 5, 4, 3};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(checked.CountInColumn(3 + i, glyph), 3) << "column " << 3 + i;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(checked.At(3 + i, top[i] + k), glyph) << 3 + i << ", " << top[i] + k;
  }
  // The mixed mark must use the tick's colour, lie entirely within Rect(4, 4, 9, 9) and total 25
  // pixels, so a larger, smaller or hollow mark fails.
  const TRendering mixed = Render(T, {"BUTTON", BP_CHECKBOX, CBS_MIXEDNORMAL}, 13, 13);
  int n = 0;
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x)
      if (mixed.At(x, y) == glyph) {
        ++n;
        EXPECT_TRUE(Rect(4, 4, 9, 9).Contains(Point(x, y))) << x << ", " << y;
      }
  EXPECT_EQ(n, 25);
  const TRendering unchecked = Render(T, {"BUTTON", BP_CHECKBOX, CBS_UNCHECKEDNORMAL}, 13, 13);
  // An unchecked box has no pixel of the tick colour anywhere.
  for (int y = 0; y < 13; ++y) EXPECT_EQ(unchecked.CountInRow(y, glyph), 0) << y;
}

TEST_F(ThemesTest, BoxesAreCentredInLargerRectangles) {
  for (int part : {BP_CHECKBOX, BP_RADIOBUTTON}) {
    // State 5 is drawn in both parts at the 13 x 13 size and in a larger rectangle.
    const TRendering small = Render(T, {"BUTTON", part, 5}, 13, 13);
    const TRendering large = Render(T, {"BUTTON", part, 5}, 21, 17);
    // (21 - 13) / 2 = 4 and (17 - 13) / 2 = 2
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 13; ++x) ASSERT_EQ(large.At(x + 4, y + 2), small.At(x, y)) << part << ": " << x << ", " << y;
    // Equal painted counts mean the larger rectangle gains no extra paint around the centred box.
    EXPECT_EQ(large.Painted(), small.Painted()) << part;
  }
}

TEST_F(ThemesTest, RadioButtonIsARoundOutlineWithADotWhenChecked) {
  // Outline colour taken from the colour query, state 1.
  const TColor border = T.GetElementColor({"BUTTON", BP_RADIOBUTTON, 1}, TMT_BORDERCOLOR);
  const TRendering off = Render(T, {"BUTTON", BP_RADIOBUTTON, RBS_UNCHECKEDNORMAL}, 13, 13);
  // the outline's top row: five pixels in the middle; the corners stay empty
  EXPECT_EQ(off.CountInRow(0, border), 5);
  // The outline reaches the middle of all four edges: top, left, right and bottom.
  EXPECT_EQ(off.At(6, 0), border);
  EXPECT_EQ(off.At(0, 6), border);
  EXPECT_EQ(off.At(12, 6), border);
  EXPECT_EQ(off.At(6, 12), border);
  // (1, 1) is also left empty, showing the curve cuts more than a single corner pixel.
  for (TPoint corner : {Point(0, 0), Point(12, 0), Point(0, 12), Point(12, 12), Point(1, 1)})
    EXPECT_TRUE(off.Untouched(corner.X, corner.Y)) << corner.X << ", " << corner.Y;
  const TRendering on = Render(T, {"BUTTON", BP_RADIOBUTTON, RBS_CHECKEDNORMAL}, 13, 13);
  // The dot colour is sampled at the centre and must differ from the unchecked centre.
  const TColor dot = on.At(6, 6);
  EXPECT_NE(dot, off.At(6, 6));
  // The dot is five pixels wide on its middle row, three wide two rows up, and absent three rows
  // up.
  EXPECT_EQ(on.CountInRow(6, dot), 5);
  EXPECT_EQ(on.CountInRow(4, dot), 3);
  EXPECT_EQ(on.CountInRow(3, dot), 0);
}

TEST_F(ThemesTest, ArrowsPointTheirWay) {
  struct TCase {
    TThemedElementDetails D;
    int W, H;
    char Dir;  // where the apex is
  } cases[] = {
      {{"SCROLLBAR", SBP_ARROWBTN, ABS_UPNORMAL}, 17, 17, 'U'},
      {{"SCROLLBAR", SBP_ARROWBTN, ABS_DOWNHOT}, 17, 17, 'D'},
      {{"SCROLLBAR", SBP_ARROWBTN, ABS_LEFTPRESSED}, 17, 17, 'L'},
      {{"SCROLLBAR", SBP_ARROWBTN, ABS_RIGHTNORMAL}, 17, 17, 'R'},
      {{"SPIN", SPNP_UP, UPS_NORMAL}, 15, 15, 'U'},
      {{"SPIN", SPNP_DOWN, DNS_NORMAL}, 15, 15, 'D'},
      {{"SPIN", SPNP_UPHORZ, UPHZS_NORMAL}, 15, 15, 'R'},
      {{"SPIN", SPNP_DOWNHORZ, DNHZS_NORMAL}, 15, 15, 'L'},
      {{"COMBOBOX", CP_DROPDOWNBUTTON, CBXS_NORMAL}, 17, 17, 'D'},
  };
  for (const TCase& c : cases) {
    const TRendering r = Render(T, c.D, c.W, c.H);
    // Glyph colour sampled at the centre, (8, 8) for 17 x 17 and (7, 7) for 15 x 15.
    const TColor glyph = r.At(c.W / 2, c.H / 2);
    // A 7-wide arrow of four rows (or columns) around the centre (8, 8) or (7, 7).
    const int cx = c.W / 2, cy = c.H / 2;
    std::vector<int> widths;
    if (c.Dir == 'U' || c.Dir == 'D') {
      // (17 - 4) / 2 = 6, so a 17-high button uses rows 6 to 9; (15 - 4) / 2 = 5 gives rows 5 to
      // 8.
      const int top = (c.H - 4) / 2;
      for (int i = 0; i < 4; ++i) widths.push_back(r.CountInRow(top + i, glyph));
      // The single-pixel apex sits on the centre column: in the top row for up arrows and the
      // bottom row for down arrows.
      EXPECT_EQ(r.At(cx, c.Dir == 'U' ? top : top + 3), glyph) << Name(c.D);
      // The rows just outside the four glyph rows must be empty, so the arrow is exactly four rows
      // tall.
      EXPECT_EQ(r.CountInRow(top - 1, glyph), 0) << Name(c.D);
      EXPECT_EQ(r.CountInRow(top + 4, glyph), 0) << Name(c.D);
    } else {
      // Horizontal arrows use the same formula on the width; a 15-wide spin button gives columns 5
      // to 8.
      const int left = (c.W - 4) / 2;
      for (int i = 0; i < 4; ++i) widths.push_back(r.CountInColumn(left + i, glyph));
      EXPECT_EQ(r.At(c.Dir == 'L' ? left : left + 3, cy), glyph) << Name(c.D);
    }
    // Widths are listed from the top or left, so up and left arrows grow from 1 to 7, and down and
    // right arrows shrink from 7 to 1.
    const std::vector<int> want = (c.Dir == 'U' || c.Dir == 'L') ? std::vector<int>{1, 3, 5, 7}
                                                                  : std::vector<int>{7, 5, 3, 1};
    EXPECT_EQ(widths, want) << Name(c.D);
  }
}

TEST_F(ThemesTest, SmallSpinButtonsHaveTheSmallArrow) {
  // 13 x 10: a 5-wide arrow of three rows, centred on column 6 from row 3
  const TRendering r = Render(T, {"SPIN", SPNP_UP, UPS_NORMAL}, 13, 10);
  // Sampled at row 4, the middle of the three glyph rows.
  const TColor glyph = r.At(6, 4);
  // Row counts of 1, 3 and 5 from row 3 down make an up arrow whose apex is (6, 3).
  EXPECT_EQ(r.CountInRow(3, glyph), 1);
  EXPECT_EQ(r.CountInRow(4, glyph), 3);
  EXPECT_EQ(r.CountInRow(5, glyph), 5);
  EXPECT_EQ(r.At(6, 3), glyph);
}

TEST_F(ThemesTest, GrippersAndSizeBoxesSitInTheirCorner) {
  // The gripper dots are painted in the part's border colour.
  const TColor dark = T.GetElementColor({"STATUS", SP_GRIPPER, 0}, TMT_BORDERCOLOR);
  // Drawn at 20 x 20, larger than its 12 x 12 natural size, to show the dots keep to the lower
  // right corner.
  const TRendering g = Render(T, {"STATUS", SP_GRIPPER, 0}, 20, 20);
  // six dots: the lowest row holds three 2 x 2 dots, the top one dot
  EXPECT_EQ(g.At(16, 16), dark);
  EXPECT_EQ(g.At(17, 17), dark);
  // The last row and column stay unpainted, so the dots stop one pixel short of the corner.
  EXPECT_TRUE(g.Untouched(19, 19));
  // Six dark pixels in row 16 make three 2-pixel-wide dots; row 8 holds one dot, and rows 0 to 7
  // hold none.
  EXPECT_EQ(g.CountInRow(16, dark), 6);
  EXPECT_EQ(g.CountInRow(8, dark), 2);
  EXPECT_EQ(g.CountInRow(4, dark), 0);
  for (int y = 0; y < 8; ++y) EXPECT_EQ(g.CountInRow(y, dark), 0) << y;

  const TRendering right = Render(T, {"SCROLLBAR", SBP_SIZEBOX, SZB_RIGHTALIGN}, 17, 17);
  const TRendering left = Render(T, {"SCROLLBAR", SBP_SIZEBOX, SZB_LEFTALIGN}, 17, 17);
  // The dot colour is sampled in the right-aligned box at (13, 13).
  const TColor dots = right.At(13, 13);
  EXPECT_EQ(right.CountInColumn(13, dots), 6);  // three dots in the last column
  // The left-aligned box mirrors the dots: its full column is 1 instead of 13, and column 13 is
  // empty.
  EXPECT_EQ(left.CountInColumn(1, dots), 6);
  EXPECT_EQ(left.CountInColumn(9, dots), 2);  // the third dot of the lowest row
  EXPECT_EQ(left.CountInColumn(13, dots), 0);
  // The right-aligned size box paints all 289 pixels of its 17 x 17 rectangle, background
  // included.
  EXPECT_EQ(right.Painted(), 17 * 17);
}

// [SECTION] Colour properties against the painted pixels

TEST_F(ThemesTest, EditFrameBorderColourIsTheColourPainted) {
  // Loops over the state values from ETS_NORMAL to ETS_ASSIST, so the test expects them to be
  // numbered consecutively.
  for (int state = ETS_NORMAL; state <= ETS_ASSIST; ++state) {
    const TThemedElementDetails d{"EDIT", EP_EDITTEXT, state};
    const TRendering r = Render(T, d, 50, 21);
    const TColor border = T.GetElementColor(d, TMT_BORDERCOLOR);
    ASSERT_NE(border, clNone);
    // Every pixel of the one-pixel frame, on all four sides, must be the reported border colour.
    for (int x = 0; x < 50; ++x) {
      EXPECT_EQ(r.At(x, 0), border) << state;
      EXPECT_EQ(r.At(x, 20), border) << state;
    }
    for (int y = 0; y < 21; ++y) {
      EXPECT_EQ(r.At(0, y), border) << state;
      EXPECT_EQ(r.At(49, y), border) << state;
    }
    // The inside equals both the fill colour and the first gradient colour, so the edit's inside
    // is painted as a single flat colour.
    EXPECT_EQ(r.At(25, 10), T.GetElementColor(d, TMT_FILLCOLOR)) << state;
    EXPECT_EQ(r.At(25, 10), T.GetElementColor(d, TMT_GRADIENTCOLOR1)) << state;
  }
  // the normal frame: a light grey
  EXPECT_EQ(T.GetElementColor({"EDIT", EP_EDITTEXT, ETS_NORMAL}, TMT_BORDERCOLOR), RGB(171, 173, 179));
}

TEST_F(ThemesTest, BorderAndGradientColoursAreThosePainted) {
  // Where each part paints its border and the first colour of its gradient,
  // relative to its rectangle; (-1, -1) for a layer the part does not have.
  struct TCase {
    TThemedElementDetails D;
    int W, H;
    TPoint BorderAt, GradientAt;
  } cases[] = {
      {{"BUTTON", BP_PUSHBUTTON, PBS_NORMAL}, 40, 23, {20, 0}, {20, 1}},
      {{"BUTTON", BP_PUSHBUTTON, PBS_PRESSED}, 40, 23, {0, 11}, {5, 1}},
      {{"BUTTON", BP_PUSHBUTTON, PBS_DEFAULTED}, 40, 23, {20, 22}, {5, 2}},
      {{"BUTTON", BP_CHECKBOX, CBS_CHECKEDHOT}, 13, 13, {6, 0}, {6, 1}},
      {{"BUTTON", BP_RADIOBUTTON, RBS_UNCHECKEDPRESSED}, 13, 13, {6, 0}, {6, 1}},
      {{"BUTTON", BP_GROUPBOX, GBS_NORMAL}, 60, 40, {30, 0}, {-1, -1}},
      {{"COMBOBOX", CP_DROPDOWNBUTTON, CBXS_HOT}, 17, 21, {8, 0}, {8, 1}},
      {{"SPIN", SPNP_DOWN, DNS_PRESSED}, 16, 9, {0, 4}, {8, 1}},
      {{"PROGRESS", PP_BAR, 1}, 60, 14, {30, 0}, {30, 1}},
      {{"PROGRESS", PP_BARVERT, 1}, 14, 60, {0, 30}, {1, 30}},
      {{"PROGRESS", PP_CHUNK, 1}, 40, 12, {-1, -1}, {20, 0}},
      {{"PROGRESS", PP_CHUNKVERT, 1}, 12, 40, {-1, -1}, {0, 20}},
      {{"STATUS", SP_BACKGROUND, 0}, 80, 20, {40, 0}, {40, 1}},
      {{"STATUS", SP_PANE, 1}, 40, 20, {38, 10}, {-1, -1}},
      {{"REBAR", RP_BAND, 1}, 80, 24, {40, 23}, {40, 1}},
      {{"REBAR", RP_CHEVRON, CHEVS_HOT}, 14, 22, {7, 0}, {7, 1}},
      {{"TOOLBAR", TP_BUTTON, TS_CHECKED}, 23, 22, {11, 0}, {11, 1}},
      {{"TOOLBAR", TP_SEPARATOR, 1}, 6, 22, {2, 11}, {-1, -1}},
      {{"TOOLBAR", TP_SEPARATORVERT, 1}, 22, 6, {11, 2}, {-1, -1}},
      {{"EDIT", EP_EDITBORDER_VSCROLL, EPSN_FOCUSED}, 60, 40, {30, 0}, {-1, -1}},
      {{"SCROLLBAR", SBP_ARROWBTN, ABS_LEFTHOT}, 17, 17, {8, 16}, {8, 1}},
      {{"SCROLLBAR", SBP_THUMBBTNVERT, SCRBS_NORMAL}, 17, 40, {8, 0}, {1, 20}},
      {{"SCROLLBAR", SBP_LOWERTRACKHORZ, SCRBS_PRESSED}, 40, 17, {-1, -1}, {20, 0}},
      {{"SCROLLBAR", SBP_UPPERTRACKVERT, SCRBS_NORMAL}, 17, 40, {-1, -1}, {0, 20}},
      {{"SCROLLBAR", SBP_GRIPPERHORZ, SCRBS_HOT}, 17, 17, {4, 8}, {-1, -1}},
      {{"SCROLLBAR", SBP_SIZEBOX, SZB_RIGHTALIGN}, 17, 17, {-1, -1}, {0, 0}},
  };
  for (const TCase& c : cases) {
    const TRendering r = Render(T, c.D, c.W, c.H);
    const TColor border = T.GetElementColor(c.D, TMT_BORDERCOLOR);
    const TColor gradient = T.GetElementColor(c.D, TMT_GRADIENTCOLOR1);
    // A negative X marks a part without a border, whose border colour must then be clNone.
    if (c.BorderAt.X < 0)
      EXPECT_EQ(border, clNone) << Name(c.D);
    else
      EXPECT_EQ(r.At(c.BorderAt.X, c.BorderAt.Y), border) << Name(c.D);
    // A part without a gradient must report neither a gradient colour nor a fill colour.
    if (c.GradientAt.X < 0) {
      EXPECT_EQ(gradient, clNone) << Name(c.D);
      EXPECT_EQ(T.GetElementColor(c.D, TMT_FILLCOLOR), clNone) << Name(c.D);
    } else {
      // Where a gradient exists, its first colour is found at the listed pixel, e.g. row 1 of a
      // push button, just inside the top border row.
      EXPECT_EQ(r.At(c.GradientAt.X, c.GradientAt.Y), gradient) << Name(c.D);
    }
  }
}

TEST_F(ThemesTest, FillColourIsTheMiddleOfTheGradient) {
  // An odd number of gradient rows puts the fill colour on the middle row.
  struct TCase {
    TThemedElementDetails D;
    int W, H;
    TPoint Middle;
  } cases[] = {
      {{"BUTTON", BP_PUSHBUTTON, PBS_NORMAL}, 40, 23, {20, 11}},
      {{"BUTTON", BP_PUSHBUTTON, PBS_HOT}, 40, 23, {20, 11}},
      {{"PROGRESS", PP_CHUNK, 1}, 40, 11, {20, 5}},
      {{"PROGRESS", PP_BARVERT, 1}, 15, 60, {7, 30}},
      {{"SCROLLBAR", SBP_THUMBBTNHORZ, SCRBS_PRESSED}, 40, 17, {10, 8}},
  };
  for (const TCase& c : cases) {
    const TRendering r = Render(T, c.D, c.W, c.H);
    // E.g. the 23-row push button has its middle at row 11, and the 11-row progress chunk at row
    // 5.
    EXPECT_EQ(r.At(c.Middle.X, c.Middle.Y), T.GetElementColor(c.D, TMT_FILLCOLOR)) << Name(c.D);
  }
  // Fixes the actual value of the push button's normal fill, not just that it matches the painted
  // pixel.
  EXPECT_EQ(T.GetElementColor({"BUTTON", 1, 1}, TMT_FILLCOLOR), RGB(236, 236, 236));
}

TEST_F(ThemesTest, TextColoursAreBlackAndGreyWhenDisabled) {
  const TColor black = RGB(0, 0, 0);
  EXPECT_EQ(T.GetElementColor({"BUTTON", 1, PBS_NORMAL}, TMT_TEXTCOLOR), black);
  EXPECT_EQ(T.GetElementColor({"STATUS", 0, 0}, TMT_TEXTCOLOR), black);
  EXPECT_EQ(T.GetElementColor({"EDIT", 1, ETS_READONLY}, TMT_TEXTCOLOR), black);
  // The disabled push button's text colour, which must not be black.
  const TColor grey = T.GetElementColor({"BUTTON", 1, PBS_DISABLED}, TMT_TEXTCOLOR);
  EXPECT_NE(grey, black);
  // Disabled edit text and disabled toolbar buttons share that same grey.
  EXPECT_EQ(T.GetElementColor({"EDIT", 1, ETS_DISABLED}, TMT_TEXTCOLOR), grey);
  EXPECT_EQ(T.GetElementColor({"TOOLBAR", TP_BUTTON, TS_DISABLED}, TMT_TEXTCOLOR), grey);
  // An unknown property number returns clNone even for a known element.
  EXPECT_EQ(T.GetElementColor({"BUTTON", 1, 1}, 9999), clNone);
}

// [SECTION] Sizes

TEST_F(ThemesTest, NaturalSizes) {
  struct TCase {
    TThemedElementDetails D;
    TSize Want;
  } cases[] = {
      {{"BUTTON", BP_CHECKBOX, 1}, {13, 13}},         {{"BUTTON", BP_RADIOBUTTON, 5}, {13, 13}},
      {{"BUTTON", BP_PUSHBUTTON, 1}, {0, 0}},         {{"COMBOBOX", CP_DROPDOWNBUTTON, 1}, {17, 17}},
      {{"SPIN", SPNP_UP, 1}, {16, 9}},                {{"SPIN", SPNP_DOWNHORZ, 1}, {9, 16}},
      {{"SCROLLBAR", SBP_ARROWBTN, ABS_RIGHTHOT}, {17, 17}}, {{"SCROLLBAR", SBP_SIZEBOX, 1}, {17, 17}},
      {{"SCROLLBAR", SBP_GRIPPERVERT, 1}, {8, 8}},    {{"STATUS", SP_GRIPPER, 0}, {12, 12}},
      {{"REBAR", RP_CHEVRON, 1}, {14, 14}},           {{"TOOLBAR", TP_SEPARATOR, 1}, {6, 6}},
      {{"PROGRESS", PP_CHUNK, 1}, {0, 0}},            {{"EDIT", EP_EDITTEXT, 1}, {0, 0}},
  };
  // Parts that stretch to any rectangle, such as push buttons, progress chunks and edit text,
  // report {0, 0}.
  for (const TCase& c : cases) EXPECT_EQ(T.GetElementSize(c.D), c.Want) << Name(c.D);
}

TEST_F(ThemesTest, TheGripperFitsItsNaturalSize) {
  // The reported natural size, 12 x 12, is used directly as the drawing size.
  const TSize s = T.GetElementSize({"STATUS", SP_GRIPPER, 0});
  const TRendering natural = Render(T, {"STATUS", SP_GRIPPER, 0}, s.cx, s.cy);
  const TRendering roomy = Render(T, {"STATUS", SP_GRIPPER, 0}, s.cx + 10, s.cy + 10);
  // Equal counts mean nothing of the gripper is cut off when it is drawn at exactly its natural
  // size.
  EXPECT_EQ(natural.Painted(), roomy.Painted());
}

// [SECTION] Colour variants

TEST_F(ThemesTest, ColourVariantsHaveTheirOwnAccents) {
  const TThemedElementDetails accented[] = {
      {"BUTTON", BP_PUSHBUTTON, PBS_HOT},     {"BUTTON", BP_PUSHBUTTON, PBS_PRESSED},
      {"BUTTON", BP_CHECKBOX, CBS_CHECKEDNORMAL}, {"PROGRESS", PP_CHUNK, 1},
      {"STATUS", SP_BACKGROUND, 0},           {"SCROLLBAR", SBP_ARROWBTN, ABS_UPHOT},
      {"TOOLBAR", TP_BUTTON, TS_CHECKED},     {"EDIT", EP_EDITTEXT, ETS_FOCUSED},
  };
  for (const TThemedElementDetails& d : accented) {
    std::vector<TPixels> images;
    // The variant is switched on the shared T before each render, so index 0 is blue, 1 olive and
    // 2 silver.
    for (TThemeColorVariant v : {tcvBlue, tcvOlive, tcvSilver}) {
      T.SetColorVariant(v);
      // PixelsOf copies the pixels while the temporary TRendering is still alive; its bitmap is
      // freed at the end of the statement.
      images.push_back(PixelsOf(*Render(T, d, 30, 20).Bmp));
    }
    EXPECT_NE(images[0], images[1]) << Name(d);
    EXPECT_NE(images[0], images[2]) << Name(d);
    EXPECT_NE(images[1], images[2]) << Name(d);
  }
  // The neutral base is shared: a normal push button looks the same in all.
  T.SetColorVariant(tcvOlive);
  // The normal push button is rendered in olive and then in blue, and the two must match exactly.
  const TPixels olive = PixelsOf(*Render(T, {"BUTTON", 1, 1}, 30, 20).Bmp);
  T.SetColorVariant(tcvBlue);
  EXPECT_EQ(PixelsOf(*Render(T, {"BUTTON", 1, 1}, 30, 20).Bmp), olive);
}

// Each test points the registry at a database in a new temporary directory, then resets the path
// and deletes the directory in TearDown, so no test sees another test's values.
class ThemesRegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array; FDir takes
    // the resulting name.
    char pattern[] = "/tmp/themes-reg-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    FDir = pattern;
    SetRegistryDatabasePath(FDir + "/registry.db");
  }
  void TearDown() override {
    SetRegistryDatabasePath("");
    std::filesystem::remove_all(FDir);
  }
  // Opens the key with creation allowed, so it works on the empty database each test starts with.
  static void WriteColorName(const std::string& value) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", true));
    reg.WriteString("ColorName", value);
  }
  std::string FDir;
};

TEST_F(ThemesRegistryTest, TheVariantComesFromTheRegistryOnEveryThemeChange) {
  TThemeServices t;
  // A new instance starts as blue before anything is read from the registry.
  EXPECT_EQ(t.ColorVariant(), tcvBlue);
  t.NotifyThemeChanged();  // no key at all
  EXPECT_EQ(t.ColorVariant(), tcvBlue);
  struct TCase {
    const char* Name;
    TThemeColorVariant Want;
  } cases[] = {{"HomeStead", tcvOlive}, {"NormalColor", tcvBlue}, {"metallic", tcvSilver},
               {"HOMESTEAD", tcvOlive}, {"Metal", tcvBlue},       {"", tcvBlue}};
  for (const TCase& c : cases) {
    WriteColorName(c.Name);
    // Each NotifyThemeChanged call must raise ChangeCount by exactly one, whatever value it reads.
    const unsigned before = t.ChangeCount();
    t.NotifyThemeChanged();
    EXPECT_EQ(t.ColorVariant(), c.Want) << c.Name;
    // The free function ReadThemeColorVariant must agree with what the instance picked up.
    EXPECT_EQ(ReadThemeColorVariant(), c.Want) << c.Name;
    EXPECT_EQ(t.ChangeCount(), before + 1) << c.Name;
  }
  // a value of another type reads as blue
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", true));
    reg.WriteInteger("ColorName", 1);
  }
  // Silver is set first so that a blue result shows the integer value was read and mapped to blue,
  // not that the variant was left unchanged.
  t.SetColorVariant(tcvSilver);
  t.NotifyThemeChanged();
  EXPECT_EQ(t.ColorVariant(), tcvBlue);
}

// [SECTION] Themed text

TEST_F(ThemesTest, ThemedTextUsesThePartsTextColour) {
  // Draws onto white with a red font and a yellow brush, then checks that DrawThemedText restored
  // both, so the text colour must come from the part and not from the canvas font.
  auto draw = [&](const TThemedElementDetails& d, bool& drawn) {
    auto bmp = std::make_unique<TBitmap>(80, 24);
    bmp->Surface().Fill(ColorToPixel(RGB(255, 255, 255)));
    TCanvas& c = bmp->Canvas();
    c.Font().SetName("Verdana");
    c.Font().SetHeight(-13);
    c.Font().SetColor(clRed);
    c.Brush().SetColor(clYellow);
    drawn = T.DrawThemedText(c, d, "MWMW", Rect(0, 0, 80, 24), DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    EXPECT_EQ(c.Font().Color(), clRed);
    EXPECT_EQ(c.Brush().Color(), clYellow);
    return bmp;
  };
  // Counts pixels of exactly colour c, so anti-aliased edge pixels in other shades are not
  // counted.
  auto colours = [](const TBitmap& bmp, TColor c) {
    int n = 0;
    for (int y = 0; y < bmp.Height(); ++y)
      for (int x = 0; x < bmp.Width(); ++x) n += bmp.Pixel(x, y) == c;
    return n;
  };
  bool drawn = false;
  const TColor grey = T.GetElementColor({"BUTTON", 1, PBS_DISABLED}, TMT_TEXTCOLOR);
  auto normal = draw({"BUTTON", 1, PBS_NORMAL}, drawn);
  EXPECT_TRUE(drawn);
  // Black pixels show that the normal text colour was used instead of the canvas's red font.
  EXPECT_GT(colours(*normal, RGB(0, 0, 0)), 0);
  EXPECT_EQ(colours(*normal, clYellow), 0);  // a transparent background
  auto disabled = draw({"BUTTON", 1, PBS_DISABLED}, drawn);
  EXPECT_TRUE(drawn);
  EXPECT_GT(colours(*disabled, grey), 0);
  // Disabled text uses the grey only, with no black pixels.
  EXPECT_EQ(colours(*disabled, RGB(0, 0, 0)), 0);
  const TColor caption = T.GetElementColor({"BUTTON", BP_GROUPBOX, GBS_NORMAL}, TMT_TEXTCOLOR);
  auto group = draw({"BUTTON", BP_GROUPBOX, GBS_NORMAL}, drawn);
  // The group box caption is drawn in its own text colour.
  EXPECT_GT(colours(*group, caption), 0);
  // centred: the text stays away from the left and right edges
  for (int y = 0; y < 24; ++y) {
    // The first and last columns stay white on every row, so the centred text keeps away from both
    // edges.
    EXPECT_EQ(normal->Pixel(0, y), RGB(255, 255, 255));
    EXPECT_EQ(normal->Pixel(79, y), RGB(255, 255, 255));
  }
  auto unknown = draw({"HEADER", 1, 1}, drawn);
  EXPECT_FALSE(drawn);
  // An unknown element returns false and leaves all 80 * 24 pixels white.
  EXPECT_EQ(colours(*unknown, RGB(255, 255, 255)), 80 * 24);
}

// [SECTION] WM_THEMECHANGED

class ThemeChangeTest : public WmTest {};

TEST_F(ThemeChangeTest, EverySwitchReachesEveryWindowOnce) {
  // Three nested windows plus a separate top-level popup, so the broadcast must reach children and
  // more than one top-level window.
  HWND form = Make("form", nullptr, {10, 10, 210, 110}, WS_OVERLAPPEDWINDOW);
  HWND panel = Make("panel", form, {0, 0, 100, 50});
  Make("edit", panel, {5, 5, 60, 25});
  Make("tool", nullptr, {300, 10, 400, 60}, WS_POPUP);
  Pump();
  // Clearing after Pump keeps messages from window creation out of the counts.
  Log.clear();
  TThemeServices t;
  auto count = [&](const std::string& w) { return int(Entries(WM_THEMECHANGED, w).size()); };
  auto expectAll = [&](int n, const char* step) {
    for (const char* w : {"form", "panel", "edit", "tool"}) EXPECT_EQ(count(w), n) << w << " after " << step;
  };
  // The first SetAvailable(true) on a new instance sends one message to each window; repeating a
  // setter with its current value sends none.
  t.SetAvailable(true);
  expectAll(1, "SetAvailable(true)");
  t.SetAvailable(true);
  expectAll(1, "SetAvailable(true) again");
  t.SetEnabled(false);
  expectAll(2, "SetEnabled(false)");
  t.SetEnabled(false);
  expectAll(2, "SetEnabled(false) again");
  t.SetColorVariant(tcvSilver);
  expectAll(3, "SetColorVariant");
  t.SetColorVariant(tcvSilver);
  expectAll(3, "SetColorVariant again");
  // NotifyThemeChanged broadcasts on every call, even when nothing has changed.
  t.NotifyThemeChanged();
  expectAll(4, "NotifyThemeChanged");
  // ChangeCount matches the four broadcasts, not the seven setter calls.
  EXPECT_EQ(t.ChangeCount(), 4u);
  // parents hear of it before their children
  const Strings seq = Seq({WM_THEMECHANGED});
  // Position of a log entry in the WM_THEMECHANGED sequence; entries are the window name followed
  // by the message number as the log writes it.
  const auto at = [&](const std::string& s) { return std::find(seq.begin(), seq.end(), s) - seq.begin(); };
  EXPECT_LT(at("form:0x031A"), at("panel:0x031A"));
  EXPECT_LT(at("panel:0x031A"), at("edit:0x031A"));
  (void)form;
}

TEST_F(ThemeChangeTest, AWindowDestroyedByTheMessageIsSkipped) {
  HWND form = Make("form", nullptr, {10, 10, 210, 110}, WS_OVERLAPPEDWINDOW);
  HWND child = Make("child", form, {0, 0, 100, 50});
  Make("grandchild", child, {0, 0, 10, 10});
  // The form destroys its child on its first WM_THEMECHANGED; IsWindow keeps a later message from
  // destroying it a second time.
  Rec("form").Handler = [&](HWND, TMessage& m) {
    if (m.Msg == WM_THEMECHANGED && IsWindow(child)) DestroyWindow(child);
    return false;
  };
  Log.clear();
  TThemeServices t;
  t.SetAvailable(true);
  // The form still receives its message, while the destroyed child and its grandchild receive
  // none.
  EXPECT_EQ(Entries(WM_THEMECHANGED, "form").size(), 1u);
  EXPECT_EQ(Entries(WM_THEMECHANGED, "child").size(), 0u);
  EXPECT_EQ(Entries(WM_THEMECHANGED, "grandchild").size(), 0u);
}

}  // namespace
