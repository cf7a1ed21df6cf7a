// Lines and rectangles of TCanvas: the exact pixels of width-1 lines against
// a rounding model of the host's rule, pen styles, wide pens, pen modes and
// clipping. Every test draws on a surface filled with a sentinel colour and
// checks which pixels changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "host/gfx/graphics.h"

namespace {

// Fill value for every surface. Any pixel that differs from it counts as painted, so no drawing in
// these tests may produce exactly this colour.
constexpr uint32_t kSentinel = 0x123456;
constexpr uint32_t kRedPx = 0xFF0000;   // clRed as a surface pixel
constexpr uint32_t kBluePx = 0x0000FF;  // clBlue as a surface pixel
// clLime as a surface pixel. The opaque-background test expects dash gaps in this colour.
constexpr uint32_t kLimePx = 0x00FF00;

using TPixelSet = std::set<std::pair<int, int>>;

// The pixels of surf that differ from the sentinel, in surface coordinates.
TPixelSet Changed(const TSurface& surf, uint32_t sentinel = kSentinel) {
  // A std::set makes the comparison independent of paint order, and a pixel painted twice appears
  // only once.
  TPixelSet out;
  for (int y = 0; y < surf.Height(); ++y)
    for (int x = 0; x < surf.Width(); ++x)
      if (surf.Pixel(x, y) != sentinel) out.insert({x, y});
  return out;
}

// Independent model of the line rule: at major step i the minor offset is
// i * minor / major rounded to nearest; an exact half rounds away from the
// start for the direction classes the host biases, towards it otherwise.
TPixelSet ModelLine(TPoint a, TPoint b) {
  // The line is first reduced to one octant. The major axis is the longer one, and xMajor also
  // takes an exact diagonal. The signs of dx and dy are put back when each pixel is placed.
  const int dx = b.X - a.X, dy = b.Y - a.Y;
  const int adx = std::abs(dx), ady = std::abs(dy);
  const bool xMajor = adx >= ady;
  // The tie direction depends only on the signs and the major axis. For example, (0,0)-(4,2)
  // rounds its ties towards the start, while the reverse, (4,2)-(0,0), rounds them away from it.
  const bool awayOnTie = (dx < 0 && dy >= 0 && !xMajor) || (dx < 0 && dy < 0) || (dx >= 0 && dy < 0 && xMajor);
  const int major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  TPixelSet out;
  // Stopping at major leaves the end point out. A zero-length line has major 0 and so yields no
  // pixels.
  for (int i = 0; i < major; ++i) {
    // Doubling both terms keeps the offset exact in integers. For (0,0)-(4,2): den is 8, and at i
    // = 1 num is 4, so (4+4)/8 = 1 with remainder 0, an exact half.
    const int num = 2 * i * minor, den = 2 * major;  // offset = num / den
    int off = (num + major) / den;                   // round half up
    // Continuing that example with no tie bias: i = 1 gives off 0, i = 2 gives 12/8 = 1, and i = 3
    // gives 16/8 = 2, lowered to 1. The pixels are (0,0), (1,0), (2,1), (3,1), which matches the
    // first tabulated case.
    if (!awayOnTie && (num + major) % den == 0) off -= 1;  // an exact half rounds down instead
    const int mx = xMajor ? i : off, my = xMajor ? off : i;
    out.insert({a.X + (dx < 0 ? -mx : mx), a.Y + (dy < 0 ? -my : my)});
  }
  return out;
}

// Each test gets a fresh 40x40 surface filled with the sentinel and a red pen, so settings changed
// in one test never reach another.
struct LinesTest : ::testing::Test {
  TSurface Surf{40, 40, kSentinel};
  TCanvas Canvas{&Surf};
  LinesTest() { Canvas.Pen().SetColor(clRed); }
  // MoveTo followed by LineTo leaves the pen position at (x2, y2).
  void Line(int x1, int y1, int x2, int y2) {
    Canvas.MoveTo(x1, y1);
    Canvas.LineTo(x2, y2);
  }
};

struct TLineCase {
  TPoint A, B;
  std::vector<std::pair<int, int>> Pixels;  // relative to the origin (10, 10)
};

// Each direction class appears with its reverse. This pins down which ties round towards the start
// and which round away from it.
TEST_F(LinesTest, ShortLinesPaintExactlyTheTabulatedPixels) {
  const std::vector<TLineCase> cases = {
      {{0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {{4, 2}, {0, 0}, {{4, 2}, {3, 1}, {2, 1}, {1, 0}}},
      {{0, 0}, {2, 4}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      {{2, 4}, {0, 0}, {{2, 4}, {1, 3}, {1, 2}, {0, 1}}},
      {{0, 0}, {4, -2}, {{0, 0}, {1, -1}, {2, -1}, {3, -2}}},
      {{4, -2}, {0, 0}, {{4, -2}, {3, -2}, {2, -1}, {1, -1}}},
      {{0, 0}, {-2, 4}, {{0, 0}, {-1, 1}, {-1, 2}, {-2, 3}}},
      {{-2, 4}, {0, 0}, {{-2, 4}, {-2, 3}, {-1, 2}, {-1, 1}}},
      {{0, 0}, {3, 1}, {{0, 0}, {1, 0}, {2, 1}}},
      {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
      {{0, 0}, {-3, 0}, {{0, 0}, {-1, 0}, {-2, 0}}},
      {{0, 0}, {0, -3}, {{0, 0}, {0, -1}, {0, -2}}},
      {{0, 0}, {1, 0}, {{0, 0}}},
      {{0, 0}, {0, 0}, {}},
  };
  for (const TLineCase& c : cases) {
    // Each case starts from a clean surface. The viewport origin lets negative logical coordinates
    // land on the surface.
    Surf.Fill(kSentinel);
    Canvas.SetViewportOrg({10, 10});
    Line(c.A.X, c.A.Y, c.B.X, c.B.Y);
    TPixelSet expected;
    for (auto [x, y] : c.Pixels) expected.insert({x + 10, y + 10});
    EXPECT_EQ(Changed(Surf), expected) << "(" << c.A.X << "," << c.A.Y << ")-(" << c.B.X << "," << c.B.Y << ")";
    // The changed pixels must also be exactly the pen colour, not merely different from the
    // sentinel.
    for (auto [x, y] : expected) EXPECT_EQ(Surf.Pixel(x, y), kRedPx);
  }
}

TEST_F(LinesTest, RandomLinesMatchTheRoundingModelInEveryOctant) {
  // The fixed seed makes failures reproducible. Coordinates in [-15, 15] around origin (20, 20)
  // stay within 5..35, so no line is clipped.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> d(-15, 15);
  for (int n = 0; n < 600; ++n) {
    const TPoint a{d(rng), d(rng)}, b{d(rng), d(rng)};
    Surf.Fill(kSentinel);
    Canvas.SetViewportOrg({20, 20});
    Line(a.X, a.Y, b.X, b.Y);
    TPixelSet expected;
    for (auto [x, y] : ModelLine(a, b)) expected.insert({x + 20, y + 20});
    ASSERT_EQ(Changed(Surf), expected) << "(" << a.X << "," << a.Y << ")-(" << b.X << "," << b.Y << ")";
  }
}

// Thin lines leave out the end point. Drawing the same segment backwards must therefore differ
// only in which end is missing.
TEST_F(LinesTest, EndPointIsNotPaintedAndReversedLinesCoverTheSamePixels) {
  // One line per octant, plus the axis and diagonal directions.
  const TPoint ends[] = {{9, 3}, {3, 9}, {-3, 9}, {-9, 3}, {-9, -3}, {-3, -9}, {3, -9}, {9, -3},
                         {6, 0}, {0, 6}, {-6, 0}, {0, -6}, {5, 5}, {-5, 5}, {-5, -5}, {5, -5}};
  for (TPoint e : ends) {
    Surf.Fill(kSentinel);
    // Fill does not reset the viewport, so the backward line below still uses origin (20, 20).
    Canvas.SetViewportOrg({20, 20});
    Line(0, 0, e.X, e.Y);
    TPixelSet forward = Changed(Surf);
    EXPECT_EQ(Surf.Pixel(20 + e.X, 20 + e.Y), kSentinel) << e.X << "," << e.Y;
    EXPECT_EQ(Surf.Pixel(20, 20), kRedPx);
    Surf.Fill(kSentinel);
    Line(e.X, e.Y, 0, 0);
    TPixelSet backward = Changed(Surf);
    EXPECT_EQ(Surf.Pixel(20, 20), kSentinel);
    // Adding back each direction's omitted end point makes the two sets comparable.
    forward.insert({20 + e.X, 20 + e.Y});
    backward.insert({20, 20});
    EXPECT_EQ(forward, backward) << e.X << "," << e.Y;
  }
}

TEST_F(LinesTest, LineToMovesThePenAndPolylineDoesNot) {
  Canvas.MoveTo(1, 1);
  Canvas.LineTo(5, 1);
  EXPECT_EQ(Canvas.PenPos(), (TPoint{5, 1}));
  Canvas.LineTo(5, 4);
  EXPECT_EQ(Surf.Pixel(5, 1), kRedPx);  // the corner is the second line's start
  EXPECT_EQ(Surf.Pixel(5, 4), kSentinel);
  // The polyline paints from (10,10) and leaves its last vertex, (14,13), unpainted, just as
  // LineTo does.
  const TPoint pts[] = {{10, 10}, {14, 10}, {14, 13}};
  Canvas.Polyline(pts);
  EXPECT_EQ(Canvas.PenPos(), (TPoint{5, 4}));
  const TPixelSet expected = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {5, 2}, {5, 3},
                              {10, 10}, {11, 10}, {12, 10}, {13, 10}, {14, 10}, {14, 11}, {14, 12}};
  EXPECT_EQ(Changed(Surf), expected);
}

// Bits of a 40-pixel horizontal line: '#' pen, '-' background, '.' untouched.
std::string RowPattern(const TSurface& s, int y, int x1, int x2, uint32_t bk) {
  std::string out;
  for (int x = x1; x < x2; ++x) {
    const uint32_t p = s.Pixel(x, y);
    out += p == kRedPx ? '#' : p == bk ? '-' : p == kSentinel ? '.' : '?';
  }
  return out;
}

TEST_F(LinesTest, DashStylesFollowTheirPatterns) {
  struct TCase {
    TPenStyle Style;
    std::string Pattern;  // first 36 pixels of a line from x = 0
  };
  // Run lengths per style: dash 18 on, 6 off; dot 3 on, 3 off; dash-dot 9, 6, 3, 6; dash-dot-dot
  // 9, 3, 3, 3, 3, 3; alternate 1 on, 1 off.
  const TCase cases[] = {
      {psDash, "##################......############"},
      {psDot, "###...###...###...###...###...###..."},
      {psDashDot, "#########......###......#########..."},
      {psDashDotDot, "#########...###...###...#########..."},
      {psAlternate, "#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#."},
      {psSolid, "####################################"},
      {psInsideFrame, "####################################"},
      {psClear, "...................................."},
  };
  Canvas.Brush().SetStyle(bsClear);  // transparent background: gaps untouched
  for (const TCase& c : cases) {
    Surf.Fill(kSentinel);
    Canvas.Pen().SetStyle(c.Style);
    // The line covers x 0..38, but only the first 36 pixels are compared.
    Line(0, 5, 39, 5);
    EXPECT_EQ(RowPattern(Surf, 5, 0, 36, 0), c.Pattern) << int(c.Style);
  }
}

TEST_F(LinesTest, DashGapsTakeTheBackgroundColourWhenOpaque) {
  Canvas.Pen().SetStyle(psDot);
  Canvas.Brush().SetColor(clLime);  // solid brush: OPAQUE background in its colour
  ASSERT_EQ(Canvas.BkMode(), OPAQUE);
  // The line paints x 0..11. The last character checks that x = 12, the end point, stays
  // untouched.
  Line(0, 5, 12, 5);
  EXPECT_EQ(RowPattern(Surf, 5, 0, 13, kLimePx), "###---###---.");
  // Once the mode is switched to TRANSPARENT, the gaps keep the sentinel even though the brush is
  // still solid.
  Canvas.SetBkMode(TRANSPARENT);
  Surf.Fill(kSentinel);
  Line(0, 5, 12, 5);
  EXPECT_EQ(RowPattern(Surf, 5, 0, 13, kLimePx), "###...###....");
}

TEST_F(LinesTest, DashPatternContinuesAcrossPolylineAndRestartsPerLineTo) {
  Canvas.Pen().SetStyle(psDot);
  Canvas.Brush().SetStyle(bsClear);
  const TPoint pts[] = {{0, 5}, {4, 5}, {10, 5}};
  Canvas.Polyline(pts);
  // The second segment picks up the dot pattern at path position 4, inside a gap. So x 4 and 5
  // stay off, and x 6..8 are on.
  EXPECT_EQ(RowPattern(Surf, 5, 0, 10, 0), "###...###.");
  Surf.Fill(kSentinel);
  Line(0, 5, 4, 5);
  // A new LineTo restarts the pattern at x = 4, so x 4..6 are on right after the single gap pixel
  // at x = 3.
  Canvas.LineTo(10, 5);
  EXPECT_EQ(RowPattern(Surf, 5, 0, 10, 0), "###.###...");
}

TEST_F(LinesTest, WidePenPaintsRoundCappedStrokes) {
  Canvas.Pen().SetWidth(3);
  // Unlike a thin line, the wide stroke covers its end point (20, 10) and reaches one pixel past
  // it.
  Line(10, 10, 20, 10);
  const TPixelSet got = Changed(Surf);
  // Rows 9..11 from x = 9 (one pixel of cap) to 21 (the end cap).
  for (int y = 9; y <= 11; ++y)
    for (int x = 9; x <= 21; ++x) EXPECT_TRUE(got.count({x, y})) << x << "," << y;
  EXPECT_FALSE(got.count({10, 8}));
  EXPECT_FALSE(got.count({10, 12}));
  EXPECT_FALSE(got.count({8, 10}));
  EXPECT_FALSE(got.count({22, 10}));
  for (auto [x, y] : got) EXPECT_EQ(Surf.Pixel(x, y), kRedPx);

  Surf.Fill(kSentinel);
  // With an even width the extra row goes above the line: rows 9 and 10 are painted and row 11 is
  // not.
  Canvas.Pen().SetWidth(2);
  Line(10, 10, 20, 10);
  EXPECT_EQ(Surf.Pixel(15, 9), kRedPx);
  EXPECT_EQ(Surf.Pixel(15, 10), kRedPx);
  EXPECT_EQ(Surf.Pixel(15, 8), kSentinel);
  EXPECT_EQ(Surf.Pixel(15, 11), kSentinel);
}

TEST_F(LinesTest, WidePensIgnoreTheDashStyle) {
  Canvas.Pen().SetWidth(3);
  Canvas.Pen().SetStyle(psDot);
  Line(5, 10, 30, 10);
  // x 4..31 includes one cap pixel beyond each end, and every pixel is solid despite psDot.
  for (int x = 4; x <= 31; ++x) EXPECT_EQ(Surf.Pixel(x, 10), kRedPx) << x;
  Surf.Fill(kSentinel);
  Line(5, 10, 5, 10);  // zero length: nothing
  EXPECT_TRUE(Changed(Surf).empty());
}

TEST_F(LinesTest, WidePenWidthIsTheStrokeThicknessOnDiagonals) {
  Canvas.Pen().SetWidth(5);
  Line(5, 5, 30, 30);
  // Across the diagonal at (17, 17): perpendicular distance sqrt(2)*k/2 <= 2.5
  // for k = x - y in [-3, 3].
  for (int k = -3; k <= 3; ++k) EXPECT_EQ(Surf.Pixel(17 + k, 17), kRedPx) << k;
  // k = 4 lies at distance about 2.83, beyond the half-width of 2.5.
  EXPECT_EQ(Surf.Pixel(21, 17), kSentinel);
  EXPECT_EQ(Surf.Pixel(13, 17), kSentinel);
}

TEST_F(LinesTest, XorLinesDrawnTwiceRestoreTheSurface) {
  std::mt19937 rng(3);
  // Random 24-bit pixels catch any mode that drops or alters bits.
  std::uniform_int_distribution<uint32_t> px(0, 0xFFFFFF);
  for (int y = 0; y < Surf.Height(); ++y)
    for (int x = 0; x < Surf.Width(); ++x) Surf.SetPixel(x, y, px(rng));
  // The copy is the reference for both widths, since the first pass must already restore the
  // surface.
  const TSurface before = Surf;
  for (int width : {1, 4}) {
    Canvas.Pen().SetMode(pmXor);
    Canvas.Pen().SetWidth(width);
    const TPoint pts[] = {{3, 3}, {30, 8}, {6, 30}, {35, 35}};
    Canvas.Polyline(pts);
    bool differs = false;
    for (int y = 0; y < Surf.Height() && !differs; ++y)
      for (int x = 0; x < Surf.Width(); ++x) differs |= Surf.Pixel(x, y) != before.Pixel(x, y);
    // Guards against a polyline that paints nothing, which would pass the restore check trivially.
    EXPECT_TRUE(differs);
    // XOR with the same pen twice gives d back. This holds only if each pixel is combined exactly
    // once per polyline, including at the joins.
    Canvas.Polyline(pts);
    for (int y = 0; y < Surf.Height(); ++y)
      for (int x = 0; x < Surf.Width(); ++x) ASSERT_EQ(Surf.Pixel(x, y), before.Pixel(x, y)) << width;
  }
}

TEST_F(LinesTest, WidePolylinePaintsEachPixelOnceAtJoins) {
  // Black surface with a white XOR pen: a pixel combined once turns white, and one combined twice
  // turns black again.
  Surf.Fill(0);
  Canvas.Pen().SetColor(clWhite);
  Canvas.Pen().SetMode(pmXor);
  Canvas.Pen().SetWidth(5);
  const TPoint pts[] = {{5, 20}, {20, 5}, {35, 20}};  // a sharp join at (20, 5)
  Canvas.Polyline(pts);
  // Both strokes cover the disc around the vertex and the wedge below it;
  // a pixel combined twice would be black again.
  for (int y = 2; y <= 8; ++y)
    for (int x = 17; x <= 23; ++x) {
      const bool inDisc = (x - 20) * (x - 20) + (y - 5) * (y - 5) <= 6;
      if (inDisc || (x == 20 && y >= 5 && y <= 8)) {
        EXPECT_EQ(Surf.Pixel(x, y), 0xFFFFFFu) << x << "," << y;
      }
    }
  // (20, 9) lies 4/sqrt(2) ≈ 2.83 from each stroke's centre line. That is beyond half of width 5,
  // so it is untouched.
  EXPECT_EQ(Surf.Pixel(20, 9), 0u);
}

TEST_F(LinesTest, EveryPenModeCombinesByItsFormula) {
  // M keeps results to the 24 bits a surface pixel uses. D and P mix set and clear bits, so each
  // formula gives a distinct value.
  constexpr uint32_t D = 0x0F33C5, P = 0x55AA0F, M = 0xFFFFFF;
  // Indexed by the integer value of TPenMode. The table order must therefore match the enum order
  // from pmBlack to pmNotXor.
  const std::function<uint32_t(uint32_t, uint32_t)> formula[16] = {
      [](uint32_t, uint32_t) { return 0u; },                 // pmBlack
      [](uint32_t, uint32_t) { return M; },                  // pmWhite
      [](uint32_t, uint32_t d) { return d; },                // pmNop
      [](uint32_t, uint32_t d) { return ~d & M; },           // pmNot
      [](uint32_t p, uint32_t) { return p; },                // pmCopy
      [](uint32_t p, uint32_t) { return ~p & M; },           // pmNotCopy
      [](uint32_t p, uint32_t d) { return (p | ~d) & M; },   // pmMergePenNot
      [](uint32_t p, uint32_t d) { return p & ~d & M; },     // pmMaskPenNot
      [](uint32_t p, uint32_t d) { return (~p | d) & M; },   // pmMergeNotPen
      [](uint32_t p, uint32_t d) { return ~p & d & M; },     // pmMaskNotPen
      [](uint32_t p, uint32_t d) { return p | d; },          // pmMerge
      [](uint32_t p, uint32_t d) { return ~(p | d) & M; },   // pmNotMerge
      [](uint32_t p, uint32_t d) { return p & d; },          // pmMask
      [](uint32_t p, uint32_t d) { return ~(p & d) & M; },   // pmNotMask
      [](uint32_t p, uint32_t d) { return p ^ d; },          // pmXor
      [](uint32_t p, uint32_t d) { return ~(p ^ d) & M; },   // pmNotXor
  };
  for (int mode = 0; mode < 16; ++mode) {
    Surf.Fill(D);
    Canvas.Pen().SetColor(PixelToColor(P));
    Canvas.Pen().SetMode(TPenMode(mode));
    // Reset on every mode, because the wide-line check at the end of the loop leaves the width at
    // 3.
    Canvas.Pen().SetWidth(1);
    Line(2, 2, 8, 2);
    EXPECT_EQ(Surf.Pixel(4, 2), formula[mode](P, D)) << "line, mode " << mode;
    // The end point of a thin line stays D in every mode, including pmNop and pmBlack.
    EXPECT_EQ(Surf.Pixel(8, 2), D);
    // Rectangle: outline and fill both go through the mode.
    Surf.Fill(D);
    // With the brush in the pen colour, fill and outline must produce the same value under the
    // mode.
    Canvas.Brush().SetColor(PixelToColor(P));
    Canvas.Rectangle(10, 10, 15, 15);
    EXPECT_EQ(Surf.Pixel(10, 10), formula[mode](P, D)) << "outline, mode " << mode;
    EXPECT_EQ(Surf.Pixel(12, 12), formula[mode](P, D)) << "fill, mode " << mode;
    // The right and bottom edges are exclusive, so (15, 15) is outside the rectangle.
    EXPECT_EQ(Surf.Pixel(15, 15), D);
    // A wide line too.
    Surf.Fill(D);
    Canvas.Pen().SetWidth(3);
    Line(2, 20, 12, 20);
    EXPECT_EQ(Surf.Pixel(6, 21), formula[mode](P, D)) << "wide, mode " << mode;
  }
}

TEST_F(LinesTest, RectangleWithThinPenOutlinesAndFills) {
  Canvas.Brush().SetColor(clBlue);
  Canvas.Rectangle(2, 3, 8, 7);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      // Rectangle(2,3,8,7) covers x 2..7 and y 3..6. The thin pen takes the outermost ring of that
      // area.
      const bool inside = x >= 2 && x < 8 && y >= 3 && y < 7;
      const bool border = inside && (x == 2 || x == 7 || y == 3 || y == 6);
      const uint32_t want = border ? kRedPx : inside ? kBluePx : kSentinel;
      EXPECT_EQ(Surf.Pixel(x, y), want) << x << "," << y;
    }
}

TEST_F(LinesTest, RectangleWithClearPenFillsOnePixelLess) {
  Canvas.Brush().SetColor(clBlue);
  Canvas.Pen().SetStyle(psClear);
  Canvas.Rectangle(8, 7, 2, 3);  // swapped corners are normalised
  TPixelSet expected;
  // With no pen the fill stops one pixel short on the right and bottom: x 2..6 and y 3..5.
  for (int y = 3; y < 6; ++y)
    for (int x = 2; x < 7; ++x) expected.insert({x, y});
  EXPECT_EQ(Changed(Surf), expected);
  EXPECT_EQ(Surf.Pixel(2, 3), kBluePx);
}

TEST_F(LinesTest, RectangleWithClearBrushDrawsOnlyTheOutline) {
  Canvas.Brush().SetStyle(bsClear);
  Canvas.Rectangle(2, 2, 6, 5);
  const TPixelSet expected = {{2, 2}, {3, 2}, {4, 2}, {5, 2}, {2, 3}, {5, 3}, {2, 4}, {3, 4}, {4, 4}, {5, 4}};
  EXPECT_EQ(Changed(Surf), expected);
}

TEST_F(LinesTest, RectangleWithWidePens) {
  Canvas.Brush().SetColor(clBlue);
  Canvas.Pen().SetWidth(3);
  // The thin outline would lie on columns 10 and 19 and rows 10 and 17. The fill shows only inside
  // the 3-pixel band, at x 12..17 and y 12..15.
  Canvas.Rectangle(10, 10, 20, 18);
  // Centred on the one-pixel outline: columns 9..11 and 18..20, rows 9..11 and 16..18.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      const bool outer = x >= 9 && x < 21 && y >= 9 && y < 19;
      const bool inner = x >= 12 && x < 18 && y >= 12 && y < 16;
      const uint32_t want = inner ? kBluePx : outer ? kRedPx : kSentinel;
      ASSERT_EQ(Surf.Pixel(x, y), want) << x << "," << y;
    }

  Surf.Fill(kSentinel);
  Canvas.Pen().SetStyle(psInsideFrame);
  // psInsideFrame keeps the whole stroke within 10..19 by 10..17. The band is columns 10..12 and
  // 17..19 and rows 10..12 and 15..17, leaving a fill of x 13..16, y 13..14.
  Canvas.Rectangle(10, 10, 20, 18);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      const bool outer = x >= 10 && x < 20 && y >= 10 && y < 18;
      const bool inner = x >= 13 && x < 17 && y >= 13 && y < 15;
      const uint32_t want = inner ? kBluePx : outer ? kRedPx : kSentinel;
      ASSERT_EQ(Surf.Pixel(x, y), want) << x << "," << y;
    }
}

TEST_F(LinesTest, DashedRectangleOutlineHasGaps) {
  Canvas.Brush().SetStyle(bsClear);
  Canvas.Pen().SetStyle(psDot);
  Canvas.Rectangle(0, 0, 12, 6);
  // The top edge paints path positions 0..10. x = 11 is the corner where the right side's path
  // begins.
  EXPECT_EQ(RowPattern(Surf, 0, 0, 12, 0), "###...###...");
  // The pattern goes on down the right side: path pixels 11..15.
  EXPECT_EQ(Surf.Pixel(11, 0), kSentinel);
  EXPECT_EQ(Surf.Pixel(11, 1), kRedPx);
  EXPECT_EQ(Surf.Pixel(11, 2), kRedPx);
  EXPECT_EQ(Surf.Pixel(11, 3), kRedPx);
  EXPECT_EQ(Surf.Pixel(11, 4), kSentinel);
}

TEST_F(LinesTest, LinesAndRectanglesStayInsideTheClip) {
  Canvas.SetViewportOrg({2, 1});
  Canvas.IntersectClipRect({5, 5, 20, 20});  // surface (7, 6)-(22, 21)
  Canvas.ExcludeClipRect({10, 10, 12, 12});  // surface (12, 11)-(14, 13)
  Canvas.Brush().SetColor(clBlue);
  // Between them, these draws cross the excluded square, run far outside the clip, and use wide
  // pens whose caps and strokes could spill past the clip edges. Each wide draw puts the width
  // back to 1 for the next one.
  const std::function<void()> draws[] = {
      [&] { Line(-10, 11, 50, 11); },
      [&] { Line(-100000, -100000, 100000, 100000); },
      [&] { Canvas.Pen().SetWidth(4); Line(0, 15, 40, 15); Canvas.Pen().SetWidth(1); },
      [&] { Canvas.Rectangle(0, 0, 40, 40); },
      [&] { Canvas.Pen().SetWidth(3); Canvas.Rectangle(3, 3, 25, 25); Canvas.Pen().SetWidth(1); },
  };
  for (const auto& draw : draws) {
    Surf.Fill(kSentinel);
    draw();
    const TPixelSet got = Changed(Surf);
    // Each draw must reach the visible area, otherwise the bounds checks below would pass
    // vacuously.
    EXPECT_FALSE(got.empty());
    for (auto [x, y] : got) {
      EXPECT_TRUE(x >= 7 && x < 22 && y >= 6 && y < 21) << x << "," << y;
      EXPECT_FALSE(x >= 12 && x < 14 && y >= 11 && y < 13) << x << "," << y;
    }
  }
}

TEST_F(LinesTest, HugeLineIsWalkedFromItsVisiblePart) {
  Canvas.SetViewportOrg({20, 20});
  // dx is 2,000,000,000, which still fits in int. The line can only be checked on the 40 visible
  // columns, and the other pixels must simply not appear.
  Line(-1000000000, 0, 1000000000, 1);
  // The minor step falls exactly halfway, at logical x = 0 (surface 20); the
  // tie keeps the first row there.
  for (int x = 0; x < 40; ++x) EXPECT_EQ(Surf.Pixel(x, x <= 20 ? 20 : 21), kRedPx) << x;
  // One pixel per visible column, so the walk adds nothing outside these two rows.
  EXPECT_EQ(Changed(Surf).size(), 40u);
}

TEST_F(LinesTest, LongClippedLinesMatchTheModel) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> d(-3000, 3000);
  std::uniform_int_distribution<int> near(-30, 30);
  for (int n = 0; n < 300; ++n) {
    // One end near the surface so that most lines cross it.
    const TPoint a{near(rng), near(rng)}, b{d(rng), d(rng)};
    // Alternating directions matters because tie rounding depends on the direction, and clipping
    // must keep the direction's pixels.
    const bool flip = n % 2 == 1;
    Surf.Fill(kSentinel);
    Canvas.SetViewportOrg({20, 20});
    if (flip)
      Line(b.X, b.Y, a.X, a.Y);
    else
      Line(a.X, a.Y, b.X, b.Y);
    TPixelSet expected;
    // The model walks the whole unclipped line, up to about 3000 steps. Only the pixels that fall
    // on the 40x40 surface are kept.
    for (auto [x, y] : flip ? ModelLine(b, a) : ModelLine(a, b))
      if (x + 20 >= 0 && x + 20 < 40 && y + 20 >= 0 && y + 20 < 40) expected.insert({x + 20, y + 20});
    ASSERT_EQ(Changed(Surf), expected) << "(" << a.X << "," << a.Y << ")-(" << b.X << "," << b.Y << ") " << flip;
  }
}

}  // namespace
