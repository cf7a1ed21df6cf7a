// The border, bevel, frame, shadow and bit-map routines of VxCommon, checked
// pixel by pixel against the drawing rules: an independent pixel model of
// the rules for the tables of styles and sides, hand-drawn pictures for the
// shapes a person knows (a groove, a raised bevel), and sentinel colours
// around everything to catch stray pixels.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "lib/common/VxCommon.h"
#include "lib/common/VxCommonPaint.h"

namespace {

// A colour none of the routines is asked to paint: every bitmap starts filled with it, so any
// pixel that still holds it was never touched.
constexpr TColor kSentinel = RGB(1, 2, 3);

// A palette whose border colours all differ, so every table entry shows.
TSysColorPalette TestPalette() {
  // Start from the defaults and give each border role its own colour, because the model and the
  // pictures compare resolved RGB values: two roles sharing one colour would hide a routine that
  // used the wrong one.
  TSysColorPalette p = DefaultSysColors();
  p[COLOR_BTNFACE] = RGB(200, 200, 190);
  p[COLOR_BTNSHADOW] = RGB(120, 120, 110);
  p[COLOR_BTNHIGHLIGHT] = RGB(250, 250, 245);
  p[COLOR_3DDKSHADOW] = RGB(40, 40, 35);
  p[COLOR_3DLIGHT] = RGB(225, 225, 215);
  p[COLOR_BTNTEXT] = RGB(10, 10, 60);
  p[COLOR_WINDOW] = RGB(255, 255, 255);
  return p;
}

// Each test runs with TestPalette installed and the previous palette put back afterwards, because
// the palette is global state that later tests and other suites read.
class PaintTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Saved before it is replaced so that TearDown can restore exactly what was installed before
    // this test.
    FSavedPalette = SysColorPalette();
    SetSysColorPalette(TestPalette());
    // The default surface is 40x30; tests that need another size call Reset themselves.
    Reset(40, 30);
  }
  void TearDown() override { SetSysColorPalette(FSavedPalette); }

  void Reset(int w, int h) {
    // A new bitmap for each Reset: tests that set a clip or pen call Reset between cases so the
    // next case draws through this bitmap's canvas and not the previous one.
    bmp = std::make_unique<TBitmap>(w, h);
    bmp->Surface().Fill(ColorToPixel(kSentinel));
  }
  TCanvas& C() { return bmp->Canvas(); }
  TColor Px(int x, int y) const { return bmp->Pixel(x, y); }

  // Every pixel outside r is still the sentinel.
  void ExpectUntouchedOutside(const TRect& r) {
    // All stray pixels are counted but only the first five are reported; the `++stray <= 5` runs
    // only for stray pixels, thanks to the short-circuit, so the total stays exact.
    int stray = 0;
    for (int y = 0; y < bmp->Height(); ++y)
      for (int x = 0; x < bmp->Width(); ++x)
        if (!r.Contains(TPoint{x, y}) && Px(x, y) != kSentinel && ++stray <= 5)
          ADD_FAILURE() << "stray pixel at (" << x << ", " << y << ")";
    EXPECT_EQ(stray, 0);
  }

  // rows of characters from (x0, y0): each character names a colour of key;
  // '?' is not checked, '.' is the sentinel.
  void ExpectPicture(int x0, int y0, const std::vector<std::string>& rows, std::map<char, TColor> key) {
    // '.' always means the sentinel, even if the caller's key gave it another colour.
    key['.'] = kSentinel;
    for (size_t y = 0; y < rows.size(); ++y)
      for (size_t x = 0; x < rows[y].size(); ++x) {
        const char k = rows[y][x];
        if (k == '?') continue;
        // ASSERT in a void helper returns from the helper on the first character with no colour,
        // rather than reporting a wrong pixel for every use of it.
        ASSERT_TRUE(key.count(k)) << "no colour for '" << k << "'";
        // The key may hold system colour constants such as clBtnShadow, while pixels are plain
        // RGB, so the expected colour is resolved first.
        EXPECT_EQ(Px(x0 + int(x), y0 + int(y)), ColorToRGB(key[k]))
            << "at (" << x0 + int(x) << ", " << y0 + int(y) << ") '" << k << "'";
      }
  }

  std::unique_ptr<TBitmap> bmp;

private:
  TSysColorPalette FSavedPalette{};
};

// Resolves a system colour constant to the RGB value of the palette in force, for comparing with
// pixels.
TColor Rgb(TColor c) { return ColorToRGB(c); }

const char* StyleName(TFrameStyleEx s) {
  static const char* names[] = {"fsNone",   "fsFlat",   "fsGroove", "fsBump",     "fsLowered",  "fsButtonDown",
                                "fsRaised", "fsButtonUp", "fsStatus", "fsPopup", "fsFlatBold", "fsFlatRounded"};
  // Indexed by the style's numeric value, so the array has to follow the enumeration's order and s
  // must be one of the twelve listed styles.
  return names[s];
}

// [SECTION] An independent pixel model of the border rules

// Pixels as explicit colours. Lines are horizontal or vertical only: from a
// start point up to (not including) the end point, as the canvas draws them.
struct TPixelModel {
  // P holds W*H resolved colours row by row: pixel (x, y) is P[y * W + x].
  int W, H;
  std::vector<TColor> P;
  TPixelModel(int w, int h) : W(w), H(h), P(size_t(w * h), kSentinel) {}
  void Set(int x, int y, TColor c) {
    // Skipping clNone and anything outside the surface matches a canvas that draws nothing for
    // clNone and clips to the bitmap; colours are stored resolved so that they compare equal to
    // bitmap pixels.
    if (c == clNone || x < 0 || y < 0 || x >= W || y >= H) return;
    P[size_t(y * W + x)] = ColorToRGB(c);
  }
  void Line(int x1, int y1, int x2, int y2, TColor c) {
    // dx and dy are the signs -1, 0 or 1 of each direction; the loop stops on reaching the end
    // point, so it is left out, and a line whose start equals its end sets nothing.
    const int dx = (x2 > x1) - (x2 < x1), dy = (y2 > y1) - (y2 < y1);
    for (int x = x1, y = y1; x != x2 || y != y2; x += dx, y += dy) Set(x, y, c);
  }
};

// Only the chosen sides move inwards by n; e.g. Rect(5, 4, 15, 12) inset by 1 on left and bottom
// gives Rect(6, 4, 15, 11).
TRect Inset(TRect r, int n, TSides s) {
  if (s.Contains(sdLeft)) r.Left += n;
  if (s.Contains(sdTop)) r.Top += n;
  if (s.Contains(sdRight)) r.Right -= n;
  if (s.Contains(sdBottom)) r.Bottom -= n;
  return r;
}

// Upper-left lines run the full length from the corner, then the lower-right lines go on the last
// column and row, so at the top-right and bottom-left corners lr overwrites ul. For b = (2, 2, 14,
// 11) on all sides: left x=2, y 2..10; top y=2, x 2..13; right x=13; bottom y=10; pixel (13, 2)
// ends lr. The result is inset on the chosen sides even when both colours are clNone.
TRect MSideLines(TPixelModel& m, TRect b, TColor ul, TColor lr, TSides s) {
  if (ul != clNone) {
    if (s.Contains(sdLeft)) m.Line(b.Left, b.Top, b.Left, b.Bottom, ul);
    if (s.Contains(sdTop)) m.Line(b.Left, b.Top, b.Right, b.Top, ul);
  }
  if (lr != clNone) {
    if (s.Contains(sdRight)) m.Line(b.Right - 1, b.Top, b.Right - 1, b.Bottom, lr);
    if (s.Contains(sdBottom)) m.Line(b.Left, b.Bottom - 1, b.Right, b.Bottom - 1, lr);
  }
  return Inset(b, 1, s);
}

// Two rings per side: the lr ring offset one pixel down-right, then the ul ring over it, so ul
// wins where they cross, e.g. (R-2, T+1) in a groove. The single pixels set first lie where
// neither ring reaches: they close the corners in the right colour, or, on an open side, carry
// each line to the open end in its own colour.
TRect MEtched(TPixelModel& m, TRect b, TColor ul, TColor lr, TSides s) {
  const int L = b.Left, T = b.Top, R = b.Right, B = b.Bottom;
  const bool l = s.Contains(sdLeft), t = s.Contains(sdTop), r = s.Contains(sdRight), bo = s.Contains(sdBottom);
  // (R-1, T) and (L, B-1) are the two corners no ring covers: lr when the side running through
  // them is drawn, otherwise ul so that the top or left dark line reaches the open end.
  if (r) m.Set(R - 1, T, lr);
  if (t && !r) m.Set(R - 1, T, ul);
  if (bo) m.Set(L, B - 1, lr);
  if (l && !bo) m.Set(L, B - 1, ul);
  // On an open left or top end the lr ring starts one pixel late; these pixels extend it to the
  // edge, as GrooveOnLeftAndTopRunsToTheOpenEnds shows with its second row running from x=1 to the
  // right.
  if (t && !l) m.Set(L, T + 1, lr);
  if (l && !t) m.Set(L + 1, T, lr);
  // On an open right or bottom end the ul ring stops one short; these extend it to the last column
  // or row.
  if (bo && !r) m.Set(R - 1, B - 2, ul);
  if (r && !bo) m.Set(R - 2, B - 1, ul);
  // The lr ring goes first so that the ul ring drawn next covers it where the two cross.
  MSideLines(m, Rect(L + 1, T + 1, R, B), lr, lr, s);
  MSideLines(m, Rect(L, T, R - 1, B - 1), ul, ul, s);
  return Inset(b, 2, s);
}

// The colour table of every style: two-ring styles draw the outer ring on b and the inner one on
// the rectangle the outer returns; fsNone and any other value draw nothing and return b.
TRect MStyle(TPixelModel& m, TRect b, TFrameStyle style, TSides s) {
  switch (style) {
    case fsFlat: return MSideLines(m, b, cl3DDkShadow, cl3DDkShadow, s);
    case fsStatus: return MSideLines(m, b, clBtnShadow, clBtnHighlight, s);
    case fsPopup: return MSideLines(m, b, clBtnHighlight, clBtnShadow, s);
    case fsFlatBold: return MSideLines(m, MSideLines(m, b, clBtnShadow, clBtnShadow, s), clBtnShadow, clBtnShadow, s);
    case fsGroove: return MEtched(m, b, clBtnShadow, clBtnHighlight, s);
    case fsBump: return MEtched(m, b, clBtnHighlight, clBtnShadow, s);
    case fsRaised: return MSideLines(m, MSideLines(m, b, cl3DLight, cl3DDkShadow, s), clBtnHighlight, clBtnShadow, s);
    case fsLowered: return MSideLines(m, MSideLines(m, b, clBtnShadow, clBtnHighlight, s), cl3DDkShadow, cl3DLight, s);
    case fsButtonUp: return MSideLines(m, MSideLines(m, b, clBtnHighlight, cl3DDkShadow, s), cl3DLight, clBtnShadow, s);
    case fsButtonDown: return MSideLines(m, MSideLines(m, b, clBtnText, clBtnText, s), clBtnShadow, clBtnShadow, s);
    default: return b;
  }
}

// The same geometry as MStyle with colours made from the face: D(n) darkens and Li(n) lightens it
// by n luminance steps, so the test checks which amount goes on which line.
TRect MTinted(TPixelModel& m, TRect b, TColor face, TFrameStyle style, TSides s) {
  auto D = [face](int n) { return DarkenByLuminance(face, uint8_t(n)); };
  auto Li = [face](int n) { return LightenByLuminance(face, uint8_t(n)); };
  switch (style) {
    case fsFlat: return MSideLines(m, b, D(50), D(50), s);
    case fsGroove: return MEtched(m, b, D(50), Li(100), s);
    case fsBump: return MEtched(m, b, Li(100), D(50), s);
    case fsLowered: return MSideLines(m, MSideLines(m, b, D(50), Li(100), s), D(100), Li(50), s);
    case fsRaised: return MSideLines(m, MSideLines(m, b, Li(50), D(100), s), Li(100), D(50), s);
    case fsButtonDown: return MSideLines(m, MSideLines(m, b, D(100), D(100), s), D(50), D(50), s);
    case fsButtonUp: return MSideLines(m, MSideLines(m, b, Li(100), D(100), s), Li(40), D(50), s);
    case fsStatus: return MSideLines(m, b, D(50), Li(100), s);
    case fsPopup: return MSideLines(m, b, Li(100), D(50), s);
    case fsFlatBold: return MSideLines(m, MSideLines(m, b, D(50), D(50), s), D(50), D(50), s);
    default: return b;
  }
}

// The whole surface is compared, sentinel margins included, so a stray pixel outside the border
// fails as well as a wrong colour; only the first three differences are reported.
void ExpectMatchesModel(const TBitmap& b, const TPixelModel& m, const std::string& what) {
  int bad = 0;
  for (int y = 0; y < m.H; ++y)
    for (int x = 0; x < m.W; ++x)
      if (b.Pixel(x, y) != m.P[size_t(y * m.W + x)] && ++bad <= 3)
        ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << std::hex << b.Pixel(x, y)
                      << ", the rules give " << m.P[size_t(y * m.W + x)];
  EXPECT_EQ(bad, 0) << what;
}

// A short label such as "LB" for the failure messages, "none" for the empty set.
std::string SidesName(TSides s) {
  std::string n;
  if (s.Contains(sdLeft)) n += "L";
  if (s.Contains(sdTop)) n += "T";
  if (s.Contains(sdRight)) n += "R";
  if (s.Contains(sdBottom)) n += "B";
  return n.empty() ? "none" : n;
}

// [SECTION] Side lines and bevel rings

TEST_F(PaintTest, SideLinesPaintEachSideAndMoveInOnlyThoseSides) {
  const TRect b = Rect(5, 4, 15, 12);
  // Left and bottom only, in different colours, so each line can be told apart.
  const TRect r = PaintSideLines(C(), b, clRed, clBlue, TSides{sdLeft, sdBottom});
  // Only the drawn sides move in: left 5 to 6 and bottom 12 to 11.
  EXPECT_EQ(r, Rect(6, 4, 15, 11));
  // The bottom line starts at the left edge and is drawn after the left one, so the corner (5, 11)
  // ends blue.
  for (int y = 4; y < 12; ++y) EXPECT_EQ(Px(5, y), y == 11 ? clBlue : clRed) << y;
  for (int x = 6; x < 15; ++x) EXPECT_EQ(Px(x, 11), clBlue) << x;
  EXPECT_EQ(Px(6, 4), kSentinel);    // no top
  EXPECT_EQ(Px(14, 5), kSentinel);   // no right
  ExpectUntouchedOutside(b);
}

TEST_F(PaintTest, SideLinesWithNoSidesDrawNothingAndKeepBounds) {
  const TRect b = Rect(2, 2, 20, 20);
  // An empty set of sides paints nothing and returns the bounds unchanged.
  EXPECT_EQ(PaintSideLines(C(), b, clRed, clBlue, TSides{}), b);
  // Rect(0, 0, 0, 0) contains no point, so every pixel of the bitmap must still be the sentinel.
  ExpectUntouchedOutside(Rect(0, 0, 0, 0));
}

TEST_F(PaintTest, SideLinesWithClNoneSkipThoseSidesButStillMoveIn) {
  const TRect b = Rect(2, 2, 12, 10);
  // With both colours clNone nothing is painted, yet all four sides still move in by one.
  EXPECT_EQ(PaintSideLines(C(), b, clNone, clNone, AllSides), Rect(3, 3, 11, 9));
  ExpectUntouchedOutside(Rect(0, 0, 0, 0));
  // Only the lower-right colour is given, so the left and top stay sentinel while right and bottom
  // turn green.
  PaintSideLines(C(), b, clNone, clGreen, AllSides);
  EXPECT_EQ(Px(2, 5), kSentinel);
  EXPECT_EQ(Px(5, 2), kSentinel);
  EXPECT_EQ(Px(11, 5), clGreen);
  EXPECT_EQ(Px(5, 9), clGreen);
}

TEST_F(PaintTest, BevelRingsNestAndZeroCountReturnsBounds) {
  const TRect b = Rect(1, 1, 21, 16);
  // A count of zero paints nothing and returns the bounds.
  EXPECT_EQ(PaintBevelRings(C(), b, clRed, clBlue, 0), b);
  ExpectUntouchedOutside(Rect(0, 0, 0, 0));
  // A three-pixel pen would make neighbouring rings overlap and spill outside; the checks below
  // need each ring to be exactly one pixel.
  C().Pen().SetWidth(3);  // the rings set the pen width to 1
  // Three nested rings move each side in by three: (1, 1, 21, 16) becomes (4, 4, 18, 13).
  EXPECT_EQ(PaintBevelRings(C(), b, clRed, clBlue, 3), Rect(4, 4, 18, 13));
  // Ring i lies on column 1+i and row 1+i in the first colour, and on column 20-i and row 15-i in
  // the second.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Px(1 + i, 8), clRed) << i;
    EXPECT_EQ(Px(10, 1 + i), clRed) << i;
    EXPECT_EQ(Px(20 - i, 8), clBlue) << i;
    EXPECT_EQ(Px(10, 15 - i), clBlue) << i;
  }
  EXPECT_EQ(Px(10, 8), kSentinel);
  ExpectUntouchedOutside(b);
}

// [SECTION] Every frame style on every set of sides

TEST_F(PaintTest, StyleBordersFollowTheRulesOnEverySetOfSides) {
  // The int loop walks fsNone to fsFlatBold by value, so those styles must have consecutive
  // values; fsFlatRounded is left out, and the 16 masks give every combination of the four sides.
  for (int style = fsNone; style <= fsFlatBold; ++style) {
    for (uint64_t mask = 0; mask < 16; ++mask) {
      const TSides sides = TSides::FromMask(mask);
      // Each case starts from a fresh sentinel surface, so pixels of the previous case cannot
      // match or spoil the model.
      Reset(16, 13);
      // A two-pixel sentinel margin on every side, where a stray pixel would show against the
      // model.
      const TRect b = Rect(2, 2, 14, 11);
      const TRect got = PaintStyleBorderSides(C(), b, TFrameStyle(style), sides);
      TPixelModel m(16, 13);
      const TRect want = MStyle(m, b, TFrameStyle(style), sides);
      const std::string what = std::string(StyleName(TFrameStyleEx(style))) + " on " + SidesName(sides);
      // Both the returned inner rectangle and every pixel of the surface must agree with the
      // model.
      EXPECT_EQ(got, want) << what;
      ExpectMatchesModel(*bmp, m, what);
    }
  }
}

TEST_F(PaintTest, TintedStyleBordersFollowTheRulesOnEverySetOfSides) {
  // A coloured, non-grey face, so the darkened and lightened shades differ from every system
  // colour.
  const TColor face = RGB(90, 140, 200);
  for (int style = fsNone; style <= fsFlatBold; ++style) {
    for (uint64_t mask = 0; mask < 16; ++mask) {
      const TSides sides = TSides::FromMask(mask);
      Reset(16, 13);
      const TRect b = Rect(2, 2, 14, 11);
      const TRect got = PaintTintedStyleBorderSides(C(), b, face, TFrameStyle(style), sides);
      TPixelModel m(16, 13);
      const TRect want = MTinted(m, b, face, TFrameStyle(style), sides);
      const std::string what = std::string("tinted ") + StyleName(TFrameStyleEx(style)) + " on " + SidesName(sides);
      EXPECT_EQ(got, want) << what;
      ExpectMatchesModel(*bmp, m, what);
    }
  }
}

// One-ring styles move in by one, two-ring and etched styles by two, fsNone not at all; the plain
// and tinted routines must agree.
TEST_F(PaintTest, StyleBorderInsets) {
  const struct {
    TFrameStyle Style;
    int Inset;
  } cases[] = {{fsNone, 0},   {fsFlat, 1},   {fsStatus, 1},     {fsPopup, 1},      {fsLowered, 2},
               {fsRaised, 2}, {fsGroove, 2}, {fsBump, 2},       {fsButtonUp, 2},   {fsButtonDown, 2},
               {fsFlatBold, 2}};
  // Cases paint over one another without Reset, since only the returned rectangles are checked.
  for (const auto& c : cases) {
    const TRect b = Rect(3, 3, 30, 20);
    EXPECT_EQ(PaintStyleBorder(C(), b, c.Style), InflateRect(b, -c.Inset, -c.Inset)) << StyleName(c.Style);
    EXPECT_EQ(PaintTintedStyleBorder(C(), b, clBtnFace, c.Style), InflateRect(b, -c.Inset, -c.Inset))
        << StyleName(c.Style);
  }
}

TEST_F(PaintTest, GrooveOnAllSidesIsADarkRectangleWithALightOneBelowRight) {
  // Traced through MEtched: the shadow ring on (0, 0, 5, 4) is drawn over the highlight ring on
  // (1, 1, 6, 5), leaving the highlight only along the bottom-right and at (1, 1).
  PaintStyleBorder(C(), Rect(0, 0, 6, 5), fsGroove);
  ExpectPicture(0, 0,
                {"DDDDDH",
                 "DHHHDH",
                 "DH..DH",
                 "DDDDDH",
                 "HHHHHH"},
                {{'D', clBtnShadow}, {'H', clBtnHighlight}});
}

TEST_F(PaintTest, GrooveOnTopOnlyIsTwoFullLines) {
  // Top only: both lines span the full width because each open end is extended by a corner pixel;
  // rows below them stay sentinel.
  PaintStyleBorderSides(C(), Rect(1, 1, 9, 6), fsGroove, TSides{sdTop});
  ExpectPicture(0, 0,
                {"..........",
                 ".DDDDDDDD.",
                 ".HHHHHHHH.",
                 ".........."},
                {{'D', clBtnShadow}, {'H', clBtnHighlight}});
}

TEST_F(PaintTest, GrooveOnLeftAndTopRunsToTheOpenEnds) {
  // Only the left and top move in, by two.
  const TRect r = PaintStyleBorderSides(C(), Rect(0, 0, 6, 5), fsGroove, TSides{sdLeft, sdTop});
  EXPECT_EQ(r, Rect(2, 2, 6, 5));
  ExpectPicture(0, 0,
                {"DDDDDD",
                 "DHHHHH",
                 "DH....",
                 "DH....",
                 "DH...."},
                {{'D', clBtnShadow}, {'H', clBtnHighlight}});
}

TEST_F(PaintTest, BumpOnBottomAndRightEndsCleanly) {
  PaintStyleBorderSides(C(), Rect(0, 0, 6, 5), fsBump, TSides{sdRight, sdBottom});
  // Light line first then dark one right-below: the corner fixes give the
  // open ends their upper-left colour.
  ExpectPicture(0, 0,
                {"....HS",
                 "....HS",
                 "....HS",
                 "HHHHHS",
                 "SSSSSS"},
                {{'H', clBtnHighlight}, {'S', clBtnShadow}});
}

TEST_F(PaintTest, RaisedClassicBorderPicture) {
  // Raised: 3DLight and 3DDkShadow outside, then BtnHighlight and BtnShadow inside, the same as
  // fsRaised in the table; 5x5 leaves the single pixel Rect(2, 2, 3, 3).
  EXPECT_EQ(PaintClassicBorder(C(), Rect(0, 0, 5, 5), false), Rect(2, 2, 3, 3));
  ExpectPicture(0, 0,
                {"LLLLK",
                 "LHHSK",
                 "LH.SK",
                 "LSSSK",
                 "KKKKK"},
                {{'L', cl3DLight}, {'K', cl3DDkShadow}, {'H', clBtnHighlight}, {'S', clBtnShadow}});
}

TEST_F(PaintTest, ButtonRingsUpAndDown) {
  // Up: BtnHighlight and 3DDkShadow outside, then 3DLight and BtnShadow inside, as fsButtonUp in
  // the table.
  PaintButtonFrame(C(), Rect(0, 0, 5, 5), false);
  ExpectPicture(0, 0, {"HHHHK", "HLLSK", "HL.SK", "HSSSK", "KKKKK"},
                {{'L', cl3DLight}, {'K', cl3DDkShadow}, {'H', clBtnHighlight}, {'S', clBtnShadow}});
  Reset(10, 10);
  // Down: a BtnText ring, then a BtnShadow ring, as fsButtonDown in the table.
  EXPECT_EQ(PaintButtonFrameSides(C(), Rect(0, 0, 5, 5), true, AllSides), Rect(2, 2, 3, 3));
  ExpectPicture(0, 0, {"TTTTT", "TSSST", "TS.ST", "TSSST", "TTTTT"}, {{'T', clBtnText}, {'S', clBtnShadow}});
}

TEST_F(PaintTest, TintedButtonRingsComeFromTheFaceColour) {
  const TColor face = RGB(60, 160, 90);
  // The expected shades come from the same luminance functions, so this checks which amount goes
  // where, not the colour arithmetic.
  const TColor l100 = LightenByLuminance(face, 100), d100 = DarkenByLuminance(face, 100);
  const TColor l40 = LightenByLuminance(face, 40), d50 = DarkenByLuminance(face, 50);
  // Up: l100 and d100 outside, l40 and d50 inside, matching fsButtonUp in MTinted.
  EXPECT_EQ(PaintTintedButtonFrame(C(), Rect(0, 0, 5, 5), face, false), Rect(2, 2, 3, 3));
  ExpectPicture(0, 0, {"AAAAB", "ACCDB", "AC.DB", "ADDDB", "BBBBB"},
                {{'A', l100}, {'B', d100}, {'C', l40}, {'D', d50}});
  Reset(10, 10);
  // Down on left and top only: the d100 and d50 lines run to the open right and bottom ends.
  PaintTintedButtonFrameSides(C(), Rect(0, 0, 5, 5), face, true, TSides{sdLeft, sdTop});
  ExpectPicture(0, 0, {"BBBBB", "BDDDD", "BD...", "BD...", "BD..."}, {{'B', d100}, {'D', d50}});
}

TEST_F(PaintTest, StyleBordersStayInsideBoundsAndClip) {
  // fsFlat to fsFlatBold by value; each Reset gives an unclipped canvas, which is then cut to the
  // top twelve rows.
  for (int style = fsFlat; style <= fsFlatBold; ++style) {
    Reset(30, 30);
    C().IntersectClipRect(Rect(0, 0, 30, 12));
    PaintStyleBorder(C(), Rect(5, 5, 25, 25), TFrameStyle(style));
    // The border spans rows 5 to 24, but rows 12 and below are clipped, so only Rect(5, 5, 25, 12)
    // may change.
    ExpectUntouchedOutside(Rect(5, 5, 25, 12));
  }
}

// [SECTION] Outlines, corner marks, dotted boxes, rounded sides

TEST_F(PaintTest, OutlineAndFilledOutline) {
  // A one-pixel ring in the colour, returning the bounds inset by one.
  EXPECT_EQ(PaintOutline(C(), Rect(1, 1, 5, 4), clRed), Rect(2, 2, 4, 3));
  ExpectPicture(1, 1, {"RRRR", "R..R", "RRRR"}, {{'R', clRed}});
  Reset(10, 10);
  // The interior inside the ring is filled with the second colour.
  EXPECT_EQ(PaintFilledOutline(C(), Rect(1, 1, 5, 5), clRed, clLime), Rect(2, 2, 4, 4));
  ExpectPicture(0, 0, {"......", ".RRRR.", ".RGGR.", ".RGGR.", ".RRRR.", "......"}, {{'R', clRed}, {'G', clLime}});
}

TEST_F(PaintTest, CornerMarksDrawOnlyTheCornerLegs) {
  // Each leg is four pixels long from its corner: top and bottom at x 0..3 and 8..11, sides at y
  // 0..3 and 6..9 of the 12x10 box; the middle of each side stays sentinel.
  EXPECT_EQ(DrawCornerMarks(C(), Rect(0, 0, 12, 10), clRed, 4), Rect(1, 1, 11, 9));
  ExpectPicture(0, 0,
                {"RRRR....RRRR",
                 "R..........R",
                 "R..........R",
                 "R..........R",
                 "............",
                 "............",
                 "R..........R",
                 "R..........R",
                 "R..........R",
                 "RRRR....RRRR"},
                {{'R', clRed}});
}

TEST_F(PaintTest, DottedBoxSetsEveryOtherPixel) {
  // Counted from the box's corner, dots fall on odd x along the top and bottom rows and on odd y
  // down the left and right columns, so (0, 0) is never a dot.
  EXPECT_EQ(DrawDottedBox(C(), Rect(0, 0, 7, 6), clRed), Rect(1, 1, 6, 5));
  ExpectPicture(0, 0,
                {".R.R.R.",
                 "R.....R",
                 ".......",
                 "R.....R",
                 ".......",
                 "RR.R.RR"},
                {{'R', clRed}});
}

// With clNone each dot is inverted instead of painted: every channel becomes 255 minus itself, so
// (10, 200, 60) turns into (245, 55, 195) and white into black.
TEST_F(PaintTest, DottedBoxWithoutColourInvertsAndASecondCallRestores) {
  bmp->Surface().Fill(ColorToPixel(RGB(10, 200, 60)));
  bmp->SetPixel(1, 0, RGB(255, 255, 255));
  DrawDottedBox(C(), Rect(0, 0, 8, 6), clNone);
  const TColor inv = RGB(245, 55, 195);
  EXPECT_EQ(Px(1, 0), clBlack);   // white turns black
  EXPECT_EQ(Px(3, 0), inv);
  EXPECT_EQ(Px(0, 1), inv);
  EXPECT_EQ(Px(7, 5), inv);       // the far corner both a column and a row dot: once
  EXPECT_EQ(Px(0, 0), RGB(10, 200, 60));
  EXPECT_EQ(Px(2, 0), RGB(10, 200, 60));
  EXPECT_EQ(Px(3, 3), RGB(10, 200, 60));
  // Inverting the same dots again puts every pixel back, the white one included.
  DrawDottedBox(C(), Rect(0, 0, 8, 6), clNone);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Px(x, y), (x == 1 && y == 0) ? clWhite : RGB(10, 200, 60)) << x << "," << y;
}

TEST_F(PaintTest, DottedBoxOnePixelWideInvertsEachDotOnce) {
  // On a one-pixel-wide box the left and right columns are the same pixels; each odd-y dot turns
  // white, so it is inverted once and not twice.
  bmp->Surface().Fill(0);
  DrawDottedBox(C(), Rect(3, 0, 4, 6), clNone);
  for (int y = 0; y < 6; ++y) EXPECT_EQ(Px(3, y), (y % 2 == 1) ? clWhite : clBlack) << y;
}

TEST_F(PaintTest, RoundedSidesCutTheCorners) {
  // Each corner is cut by a two-pixel diagonal step, and the result is inset by two on every side.
  EXPECT_EQ(DrawRoundedSides(C(), Rect(0, 0, 10, 8), clRed, AllSides), Rect(2, 2, 8, 6));
  ExpectPicture(0, 0,
                {"..RRRRRR..",
                 ".R......R.",
                 "R........R",
                 "R........R",
                 "R........R",
                 "R........R",
                 ".R......R.",
                 "..RRRRRR.."},
                {{'R', clRed}});
}

TEST_F(PaintTest, RoundedSidesOnTopAndRightOnly) {
  // Only the top-right corner is cut: the top line runs to the open left edge and the right line
  // down to the open bottom; only top and right move in by two.
  EXPECT_EQ(DrawRoundedSides(C(), Rect(0, 0, 8, 6), clRed, TSides{sdTop, sdRight}), Rect(0, 2, 6, 6));
  ExpectPicture(0, 0,
                {"RRRRRR..",
                 "......R.",
                 ".......R",
                 ".......R",
                 ".......R",
                 ".......R"},
                {{'R', clRed}});
}

// [SECTION] Composite borders

struct TComposite {
  // The defaults draw no outer or inner border, no band, on all sides, with colours distinct from
  // each other and from the palette.
  TFrameStyleEx Outer = fsNone, Inner = fsNone;
  int BorderWidth = 0;
  TSides Sides = AllSides;
  int BevelWidth = 1;
  TColor BorderColor = RGB(0, 0, 200), Highlight = RGB(240, 240, 0), Shadow = RGB(90, 0, 90);
  TColor Flat = RGB(0, 120, 0);
  int FlatAdjust = 0;
  TColor Color = RGB(230, 200, 160), ParentColor = RGB(100, 100, 255);
  bool Transparent = false, RoundInnerFlat = false;
  // Forwards every field, in this order, so each test only sets the fields it is about.
  TRect Paint(TCanvas& c, const TRect& b) const {
    return PaintCompositeBorder(c, b, Outer, Inner, BorderWidth, Sides, BevelWidth, BorderColor, Highlight, Shadow,
                                Flat, FlatAdjust, Color, ParentColor, Transparent, RoundInnerFlat);
  }
};

TEST_F(PaintTest, CompositeOuterBandAndInner) {
  TComposite k;
  k.Outer = fsRaised;
  k.Inner = fsLowered;
  k.BorderWidth = 3;
  // 2 px raised, a 3 px band and 2 px lowered give 7 per side: (0, 0, 40, 30) becomes (7, 7, 33,
  // 23); columns 0-1 are the outer bevel, 2-4 the band, 5-6 the inner bevel.
  const TRect r = k.Paint(C(), Rect(0, 0, 40, 30));
  EXPECT_EQ(r, Rect(7, 7, 33, 23));
  EXPECT_EQ(Px(0, 10), Rgb(cl3DLight));
  EXPECT_EQ(Px(1, 10), Rgb(clBtnHighlight));
  EXPECT_EQ(Px(39, 10), Rgb(cl3DDkShadow));
  EXPECT_EQ(Px(38, 10), Rgb(clBtnShadow));
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(Px(i, 10), k.BorderColor) << i;
    EXPECT_EQ(Px(20, 29 - i), k.BorderColor) << i;
  }
  EXPECT_EQ(Px(5, 10), Rgb(clBtnShadow));    // lowered: outer upper-left
  EXPECT_EQ(Px(6, 10), Rgb(cl3DDkShadow));   // inner upper-left
  EXPECT_EQ(Px(34, 10), Rgb(clBtnHighlight));
  EXPECT_EQ(Px(33, 10), Rgb(cl3DLight));
  EXPECT_EQ(Px(20, 15), kSentinel);          // the inside is left alone
}

TEST_F(PaintTest, CompositeStatusAndPopupBevelsUseBevelWidthAndOwnColours) {
  TComposite k;
  k.Outer = fsStatus;
  k.Inner = fsPopup;
  k.BevelWidth = 2;
  // Status and popup use BevelWidth rings each and the Shadow and Highlight fields instead of
  // system colours: 2 + 2 moves every side in by four.
  EXPECT_EQ(k.Paint(C(), Rect(0, 0, 30, 20)), Rect(4, 4, 26, 16));
  // Status: Shadow on the two left columns and Highlight on the two right ones; popup inside it is
  // the reverse, columns 2-3 and 26-27.
  EXPECT_EQ(Px(0, 8), k.Shadow);
  EXPECT_EQ(Px(1, 8), k.Shadow);
  EXPECT_EQ(Px(29, 8), k.Highlight);
  EXPECT_EQ(Px(28, 8), k.Highlight);
  EXPECT_EQ(Px(2, 8), k.Highlight);
  EXPECT_EQ(Px(3, 8), k.Highlight);
  EXPECT_EQ(Px(27, 8), k.Shadow);
  EXPECT_EQ(Px(26, 8), k.Shadow);
  // At the bottom the status highlight is outermost (row 19) and the popup shadow inner (row 17).
  EXPECT_EQ(Px(10, 19), k.Highlight);
  EXPECT_EQ(Px(10, 17), k.Shadow);
}

TEST_F(PaintTest, CompositeFlatColourIsAdjusted) {
  TComposite k;
  k.Outer = fsFlat;
  k.Inner = fsFlatBold;
  // A negative adjustment darkens Flat by that many luminance steps; a positive one lightens it.
  k.FlatAdjust = -40;
  // 1 px flat plus 2 px flat bold moves each side in by three, all three lines in the adjusted
  // colour.
  EXPECT_EQ(k.Paint(C(), Rect(0, 0, 20, 20)), Rect(3, 3, 17, 17));
  const TColor f = DarkenByLuminance(k.Flat, 40);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Px(i, 10), f) << i;
    EXPECT_EQ(Px(19 - i, 10), f) << i;
  }
  k.FlatAdjust = 30;
  Reset(20, 20);
  k.Paint(C(), Rect(0, 0, 20, 20));
  EXPECT_EQ(Px(0, 10), LightenByLuminance(k.Flat, 30));
}

TEST_F(PaintTest, CompositeRoundInnerFlatLeavesTheCornersAndIgnoresSides) {
  TComposite k;
  k.Inner = fsFlat;
  k.RoundInnerFlat = true;
  k.Sides = TSides{sdLeft};
  // The rounded inner flat line is drawn and inset on all four sides although Sides holds only the
  // left; its four corner pixels stay sentinel.
  EXPECT_EQ(k.Paint(C(), Rect(0, 0, 6, 5)), Rect(1, 1, 5, 4));
  ExpectPicture(0, 0, {".FFFF.", "F....F", "F....F", "F....F", ".FFFF."}, {{'F', k.Flat}});
}

TEST_F(PaintTest, CompositeFlatRoundedOuterWithBand) {
  TComposite k;
  k.Outer = fsFlatRounded;
  k.BorderWidth = 1;
  // The rounded outer takes two pixels and the band one: (0, 0, 8, 8) becomes (3, 3, 5, 5).
  const TRect r = k.Paint(C(), Rect(0, 0, 8, 8));
  EXPECT_EQ(r, Rect(3, 3, 5, 5));
  // P parent colour in the cut corners, F the rounded line, B the band ring
  // (drawn for the outer border and again as the band).
  ExpectPicture(0, 0,
                {"PPFFFFPP",
                 "PFBBBBFP",
                 "FBBBBBBF",
                 "FBB..BBF",
                 "FBB..BBF",
                 "FBBBBBBF",
                 "PFBBBBFP",
                 "PPFFFFPP"},
                {{'P', k.ParentColor}, {'F', k.Flat}, {'B', k.BorderColor}});
}

TEST_F(PaintTest, CompositeFlatRoundedOuterWithoutBandUsesTheFaceColour) {
  TComposite k;
  k.Outer = fsFlatRounded;
  // Without a band the ring inside the rounded line takes the Color field; the cut corners take
  // ParentColor.
  EXPECT_EQ(k.Paint(C(), Rect(0, 0, 6, 6)), Rect(2, 2, 4, 4));
  ExpectPicture(0, 0, {"PPFFPP", "PFCCFP", "FC..CF", "FC..CF", "PFCCFP", "PPFFPP"},
                {{'P', k.ParentColor}, {'F', k.Flat}, {'C', k.Color}});
}

TEST_F(PaintTest, CompositeTransparentFlatRoundedDrawsOnlyTheLines) {
  TComposite k;
  k.Outer = fsFlatRounded;
  k.Transparent = true;
  // Transparent leaves the cut corners and the ring inside the line untouched.
  EXPECT_EQ(k.Paint(C(), Rect(0, 0, 6, 6)), Rect(2, 2, 4, 4));
  ExpectPicture(0, 0, {"..FF..", ".F..F.", "F....F", "F....F", ".F..F.", "..FF.."}, {{'F', k.Flat}});
  // With a band the ring inside the outline is the border colour.
  Reset(10, 10);
  k.BorderWidth = 1;
  k.Paint(C(), Rect(0, 0, 6, 6));
  ExpectPicture(0, 0, {"..FF..", ".FBBF.", "FBBBBF", "FBBBBF", ".FBBF.", "..FF.."},
                {{'F', k.Flat}, {'B', k.BorderColor}});
}

TEST_F(PaintTest, CompositeFlatRoundedInner) {
  TComposite k;
  k.Outer = fsFlat;
  k.Inner = fsFlatRounded;
  // 1 px flat then the 2 px rounded inner: three per side; the inner's cut corners show
  // BorderColor and the ring inside it Color.
  EXPECT_EQ(k.Paint(C(), Rect(0, 0, 8, 8)), Rect(3, 3, 5, 5));
  ExpectPicture(0, 0,
                {"FFFFFFFF",
                 "FBBFFBBF",
                 "FBFCCFBF",
                 "FFC..CFF",
                 "FFC..CFF",
                 "FBFCCFBF",
                 "FBBFFBBF",
                 "FFFFFFFF"},
                {{'F', k.Flat}, {'B', k.BorderColor}, {'C', k.Color}});
}

TEST_F(PaintTest, CompositeOnSomeSidesOnly) {
  TComposite k;
  k.Outer = fsFlat;
  k.BorderWidth = 2;
  k.Inner = fsFlat;
  k.Sides = TSides{sdTop, sdRight};
  // Flat, band and flat on top and right only: 1 + 2 + 1 moves top and right by four, giving (0,
  // 4, 6, 8); the lines run to the open left and bottom ends.
  EXPECT_EQ(k.Paint(C(), Rect(0, 0, 10, 8)), Rect(0, 4, 6, 8));
  ExpectPicture(0, 0,
                {"FFFFFFFFFF",
                 "BBBBBBBBBF",
                 "BBBBBBBBBF",
                 "FFFFFFFBBF",
                 "......FBBF",
                 "......FBBF"},
                {{'F', k.Flat}, {'B', k.BorderColor}});
}

// [SECTION] Edit frame and gradient frame

TEST_F(PaintTest, EditFrameErasesWithTheColourThenDrawsTheStyle) {
  // Takes a width and height, not a rectangle, and draws from (0, 0); with clWindow the lowered
  // frame uses the system colours.
  const TRect r = DrawEditFrame(C(), 12, 10, fsLowered, clWindow, clRed, AllSides, false);
  EXPECT_EQ(r, Rect(2, 2, 10, 8));
  EXPECT_EQ(Px(0, 5), Rgb(clBtnShadow));
  EXPECT_EQ(Px(1, 5), Rgb(cl3DDkShadow));
  EXPECT_EQ(Px(11, 5), Rgb(clBtnHighlight));
  EXPECT_EQ(Px(5, 5), kSentinel);
  // Flat on the left only: the erased ring shows elsewhere.
  Reset(12, 10);
  // The two-pixel ring is first erased with the colour; then only the left gets the flat line, in
  // the given line colour.
  DrawEditFrame(C(), 12, 10, fsFlat, clWindow, clRed, TSides{sdLeft}, false);
  EXPECT_EQ(Px(0, 5), clRed);
  EXPECT_EQ(Px(1, 5), Rgb(clWindow));
  EXPECT_EQ(Px(11, 5), Rgb(clWindow));
  // The erased ring is two pixels deep on every side, even though fsFlat itself moves in by only
  // one.
  EXPECT_EQ(Px(5, 0), Rgb(clWindow));
  EXPECT_EQ(Px(5, 1), Rgb(clWindow));
  EXPECT_EQ(Px(5, 2), kSentinel);
}

TEST_F(PaintTest, EditFrameOnAColouredControlIsTinted) {
  const TColor color = RGB(250, 230, 180);
  // A colour other than clWindow tints the frame: outer upper-left D(50), inner upper-left D(100),
  // as in MTinted.
  DrawEditFrame(C(), 12, 10, fsLowered, color, clRed, AllSides, false);
  EXPECT_EQ(Px(0, 5), DarkenByLuminance(color, 50));
  EXPECT_EQ(Px(1, 5), DarkenByLuminance(color, 100));
  Reset(12, 10);
  // The last argument true skips the erase, so only the two red fsFlatBold rings are painted.
  DrawEditFrame(C(), 12, 10, fsFlatBold, color, clRed, AllSides, true);  // no erase
  EXPECT_EQ(Px(0, 5), clRed);
  EXPECT_EQ(Px(1, 5), clRed);
  EXPECT_EQ(Px(2, 5), kSentinel);
}

TEST_F(PaintTest, GradientFrameIsATwoPixelRingAndKeepsTheCallersClip) {
  // The caller's clip keeps only the top 20 rows of the 30-pixel frame.
  C().IntersectClipRect(Rect(0, 0, 40, 20));
  DrawGradientFrame(C(), Rect(0, 0, 30, 30), gdHorizontalEnd, clBlack, clWhite);
  EXPECT_EQ(Px(0, 0), clBlack);
  EXPECT_EQ(Px(15, 0), clBlack);
  EXPECT_EQ(Px(15, 1), RGB(9, 9, 9));  // one 16.16 step of 255 / 29, rounded
  EXPECT_EQ(Px(15, 2), kSentinel);
  // The bands run horizontally, so the left and right sides agree row by row.
  EXPECT_EQ(Px(1, 10), Px(28, 10));
  EXPECT_EQ(Px(2, 10), kSentinel);
  EXPECT_EQ(Px(0, 25), kSentinel);  // clipped away by the caller's clip
  // The routine draws within the caller's clip and leaves that clip in place afterwards.
  EXPECT_TRUE(C().HasClipRgn());
  EXPECT_EQ(C().ClipRect(), Rect(0, 0, 40, 20));
}

TEST_F(PaintTest, GradientFrameNeedsAFullColourDisplay) {
  // The flag is global; it is set back before checking because this fixture's TearDown does not
  // reset it.
  FullColorDisplay = false;
  DrawGradientFrame(C(), Rect(0, 0, 30, 30), gdHorizontalEnd, clBlack, clWhite);
  FullColorDisplay = true;
  ExpectUntouchedOutside(Rect(0, 0, 0, 0));
}

// [SECTION] Drop shadow

TEST_F(PaintTest, DropShadowRingsFadeOutwardsAndBlendEachPixelOnce) {
  // A white surface, so each shadow pixel is black mixed into white by its ring's weight.
  Reset(50, 40);
  bmp->Surface().Fill(0x00FFFFFF);
  const int L = 10, T = 5, R = 30, B = 25, D = 3;
  DrawDropShadow(C(), Rect(L, T, R, B), D, clBlack);
  // Ring 1, next to the box, mixes with weight 128, ring 2 with 86, ring 3 with 44, so the shadow
  // fades outwards.
  const int weights[] = {128, 128 - 42, 128 - 84};
  std::map<TColor, int> ringOf;
  // Each shade maps to its ring number; the three weights give three distinct shades.
  for (int i = 0; i < D; ++i) ringOf[MixColors(clBlack, clWhite, uint8_t(weights[i]))] = i + 1;
  // Count the pixels of each shade: a pixel blended twice would show a shade
  // of its own.
  std::map<int, int> count;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x) {
      const TColor p = Px(x, y);
      if (p == clWhite) continue;
      // Any non-white pixel must be one of the three ring shades; a pixel blended twice would come
      // out darker and fail here.
      ASSERT_TRUE(ringOf.count(p)) << "unexpected shade at (" << x << ", " << y << ")";
      ++count[ringOf[p]];
    }
  for (int i = 1; i <= D; ++i)
    EXPECT_EQ(count[i], 2 * i + 3 + (R - L - 2 * D + 2 * i - 2) + (B - T - 2 * D + 2 * i - 2)) << "ring " << i;
  auto shade = [&](int i) { return MixColors(clBlack, clWhite, uint8_t(weights[i - 1])); };
  EXPECT_EQ(Px(20, B), shade(1));       // just below the bottom edge
  EXPECT_EQ(Px(20, B + 1), shade(2));
  EXPECT_EQ(Px(20, B + 2), shade(3));
  EXPECT_EQ(Px(R, 15), shade(1));       // just right of the right edge
  EXPECT_EQ(Px(R + 2, 15), shade(3));
  EXPECT_EQ(Px(R - 1, B - 1), shade(1));  // corners rounded one pixel inwards
  EXPECT_EQ(Px(R, B), shade(2));
  EXPECT_EQ(Px(R + 1, B + 1), shade(3));
  EXPECT_EQ(Px(R + 2, B + 2), clWhite);   // the outer corner stays
  // The 45-degree cut: the shadow starts 2D from the left and top edges.
  EXPECT_EQ(Px(L + 2 * D - 1, B - 1), shade(1));
  EXPECT_EQ(Px(L + 2 * D, B), shade(1));
  EXPECT_EQ(Px(L + 2 * D - 1, B), shade(2));
  EXPECT_EQ(Px(L + 2 * D - 2, B), shade(2));
  EXPECT_EQ(Px(L + 2 * D - 3, B + 1), shade(3));
  EXPECT_EQ(Px(L + 2 * D - 2, B + 2), shade(3));
  EXPECT_EQ(Px(L + 2 * D - 3, B + 2), clWhite);
  // The same cut on the right side: the shadow begins 2D = 6 rows below the top, at row 11.
  EXPECT_EQ(Px(R, T + 2 * D), shade(1));
  EXPECT_EQ(Px(R, T + 2 * D - 1), shade(2));
  EXPECT_EQ(Px(R - 1, T + 2 * D - 3), shade(3));
  EXPECT_EQ(Px(R - 1, T + 2 * D - 4), clWhite);
  EXPECT_EQ(Px(R + 2, T + 2 * D - 2), shade(3));
  EXPECT_EQ(Px(20, 15), clWhite);  // inside
}

TEST_F(PaintTest, DropShadowOfNoDepthDrawsNothingAndRespectsTheClip) {
  // A depth of zero or less paints nothing.
  DrawDropShadow(C(), Rect(2, 2, 20, 20), 0, clBlack);
  DrawDropShadow(C(), Rect(2, 2, 20, 20), -3, clBlack);
  ExpectUntouchedOutside(Rect(0, 0, 0, 0));
  // The shadow of a box ending at row 20 with depth 4 would reach row 23; the clip stops it at row
  // 21.
  C().IntersectClipRect(Rect(0, 0, 40, 21));
  DrawDropShadow(C(), Rect(2, 2, 20, 20), 4, clBlack);
  for (int x = 0; x < 40; ++x)
    for (int y = 21; y < 30; ++y) ASSERT_EQ(Px(x, y), kSentinel) << x << "," << y;
  // Just right of the right edge and inside the clip, so the shadow was drawn there.
  EXPECT_NE(Px(20, 12), kSentinel);
}

// [SECTION] Bit-map routines

TEST_F(PaintTest, TileBitmapRepeatsFromTheTopLeftAndCutsAtTheEdges) {
  TBitmap tile(3, 2);
  const TColor colours[2][3] = {{clRed, clLime, clBlue}, {clYellow, clAqua, clFuchsia}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) tile.SetPixel(x, y, colours[y][x]);
  // Tiling starts at the target's top-left, so pixel (x, y) takes tile[(y-3) % 2][(x-4) % 3]; 8
  // columns are two tiles and two more, 5 rows two tiles and one more, cut at the edges.
  TileBitmap(C(), tile, Rect(4, 3, 12, 8));
  for (int y = 3; y < 8; ++y)
    for (int x = 4; x < 12; ++x) EXPECT_EQ(Px(x, y), colours[(y - 3) % 2][(x - 4) % 3]) << x << "," << y;
  ExpectUntouchedOutside(Rect(4, 3, 12, 8));
}

TEST_F(PaintTest, FlipBitmapVertically) {
  TBitmap b(2, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) b.SetPixel(x, y, RGB(x * 100, y * 100, 7));
  // In place: row y ends up at row 2 - y of the three rows.
  FlipBitmapVertically(b);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(b.Pixel(x, y), RGB(x * 100, (2 - y) * 100, 7));
}

void MakeQuadrants(TBitmap& b) {
  // SetSize makes the bitmap 2x2 before the pixels are set.
  b.SetSize(2, 2);
  b.SetPixel(0, 0, clRed);
  b.SetPixel(1, 0, clFuchsia);  // transparent
  b.SetPixel(0, 1, clLime);
  b.SetPixel(1, 1, clBlue);
}

TEST_F(PaintTest, StretchDrawTransparentLeavesTheTransparentPartAlone) {
  TBitmap src;
  MakeQuadrants(src);
  // The 2x2 source stretched to 4x4: each source pixel becomes a 2x2 block, and the fuchsia block
  // leaves the sentinel showing.
  StretchDrawTransparent(C(), src, Rect(10, 10, 14, 14), clFuchsia, Rect(0, 0, 2, 2));
  ExpectPicture(10, 10, {"RR..", "RR..", "GGBB", "GGBB"}, {{'R', clRed}, {'G', clLime}, {'B', clBlue}});
  ExpectUntouchedOutside(Rect(10, 10, 14, 14));
}

TEST_F(PaintTest, StretchDrawMaskedKeepsOrRecoloursTheOpaquePart) {
  TBitmap src;
  MakeQuadrants(src);
  // Stretched to 4x2: only the width doubles; the opaque pixels keep their colours.
  StretchDrawMasked(C(), src, Rect(0, 0, 4, 2), clFuchsia, Rect(0, 0, 2, 2));
  ExpectPicture(0, 0, {"RR..", "GGBB"}, {{'R', clRed}, {'G', clLime}, {'B', clBlue}});
  Reset(10, 10);
  // With a colour given, every opaque pixel is painted that colour and the transparent one is left
  // alone.
  StretchDrawMasked(C(), src, Rect(0, 0, 2, 2), clFuchsia, Rect(0, 0, 2, 2), RGB(9, 99, 199));
  ExpectPicture(0, 0, {"X.", "XX"}, {{'X', RGB(9, 99, 199)}});
  ExpectUntouchedOutside(Rect(0, 0, 2, 2));
}

}  // namespace
