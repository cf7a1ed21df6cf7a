// TCanvas core: fills, hatches, pattern brushes, focus and inverted
// rectangles, regions, pixels, flood fill, coverage blends, clipping through
// viewport and device origins and visible regions, the state stack and the
// background mode that follows the brush.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "host/gfx/graphics.h"

namespace {

// Fill value of the fixture surface. Any pixel that differs from it counts as painted in Changed,
// so a primitive that wrote this exact value would look as if it had done nothing.
constexpr uint32_t kSentinel = 0x123456;
// Surface values that clRed, clBlue, clLime and clWhite resolve to, as the tests below expect
// after painting with those colours.
constexpr uint32_t kRedPx = 0xFF0000;
constexpr uint32_t kBluePx = 0x0000FF;
constexpr uint32_t kLimePx = 0x00FF00;
constexpr uint32_t kWhitePx = 0xFFFFFF;

using TPixelSet = std::set<std::pair<int, int>>;

// Scans every pixel and collects the coordinates that differ from the sentinel. Because the result
// is an ordered set, EXPECT_EQ against RectPixels compares exact coverage no matter what order the
// pixels were drawn in.
TPixelSet Changed(const TSurface& surf, uint32_t sentinel = kSentinel) {
  TPixelSet out;
  for (int y = 0; y < surf.Height(); ++y)
    for (int x = 0; x < surf.Width(); ++x)
      if (surf.Pixel(x, y) != sentinel) out.insert({x, y});
  return out;
}

// Right and Bottom are exclusive. An empty or inverted rectangle gives an empty set because
// neither loop runs.
TPixelSet RectPixels(const TRect& r) {
  TPixelSet out;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) out.insert({x, y});
  return out;
}

// Surf is declared before Canvas, so it is built first and its address is valid when the canvas
// takes it. The constructor sets a red brush, so every default fill shows up as kRedPx.
struct CanvasTest : ::testing::Test {
  TSurface Surf{24, 20, kSentinel};
  TCanvas Canvas{&Surf};
  CanvasTest() { Canvas.Brush().SetColor(clRed); }
};

// ---- Rectangles

TEST_F(CanvasTest, FillRectFillsExactlyTheRectangleIgnoringThePenMode) {
  // An xor pen is set to show that FillRect ignores it. An xor fill would leave sentinel^red, not
  // kRedPx.
  Canvas.Pen().SetMode(pmXor);
  Canvas.FillRect({2, 3, 7, 5});
  EXPECT_EQ(Changed(Surf), RectPixels({2, 3, 7, 5}));
  EXPECT_EQ(Surf.Pixel(2, 3), kRedPx);
  EXPECT_EQ(Surf.Pixel(6, 4), kRedPx);
  Canvas.FillRect({7, 5, 2, 3});  // inverted: nothing
  Canvas.FillRect({5, 5, 5, 9});  // empty: nothing
  EXPECT_EQ(Changed(Surf), RectPixels({2, 3, 7, 5}));
}

TEST_F(CanvasTest, FillRectCoversTheWholeSurfaceAndClipsToIt) {
  Canvas.FillRect({-100, -100, 100, 100});
  EXPECT_EQ(Changed(Surf), RectPixels({0, 0, 24, 20}));
  // A clear brush makes FillRect a no-op even over the whole surface.
  Canvas.Brush().SetStyle(bsClear);
  Surf.Fill(kSentinel);
  Canvas.FillRect({0, 0, 24, 20});
  EXPECT_TRUE(Changed(Surf).empty());
}

TEST_F(CanvasTest, FrameRectPaintsTheBorderInTheBrush) {
  // The pen mode is xor again, yet the frame pixels must come out plain red, so FrameRect also
  // paints with the brush in copy mode.
  Canvas.Pen().SetMode(pmXor);
  Canvas.FrameRect({2, 2, 7, 6});
  TPixelSet expected = RectPixels({2, 2, 7, 6});
  // The expected frame is the 5x4 rectangle minus its 3x2 interior, leaving a one-pixel border.
  for (auto p : RectPixels({3, 3, 6, 5})) expected.erase(p);
  EXPECT_EQ(Changed(Surf), expected);
  for (auto [x, y] : expected) EXPECT_EQ(Surf.Pixel(x, y), kRedPx);
  Surf.Fill(kSentinel);
  // With a one-pixel-wide rectangle, every pixel lies on the border, so the whole column is
  // painted.
  Canvas.FrameRect({10, 10, 11, 15});  // one pixel wide
  EXPECT_EQ(Changed(Surf), RectPixels({10, 10, 11, 15}));
}

TEST_F(CanvasTest, InvertRectInvertsAndRestores) {
  Canvas.InvertRect({1, 1, 4, 3});
  EXPECT_EQ(Changed(Surf), RectPixels({1, 1, 4, 3}));
  // The inverted value is the bitwise complement kept to the low 24 bits. Inverting twice
  // therefore restores the sentinel.
  EXPECT_EQ(Surf.Pixel(1, 1), ~kSentinel & 0xFFFFFF);
  Canvas.InvertRect({1, 1, 4, 3});
  EXPECT_TRUE(Changed(Surf).empty());
}

TEST_F(CanvasTest, DrawFocusRectDotsTheBorderOnADeviceCheckerboard) {
  // A black surface makes each inverted dot show as white, and Changed is told to compare against
  // 0.
  Surf.Fill(0);
  Canvas.DrawFocusRect({2, 2, 9, 6});
  TPixelSet expected;
  for (auto [x, y] : RectPixels({2, 2, 9, 6})) {
    // Border columns are 2 and 8 and border rows are 2 and 5, since Right and Bottom are
    // exclusive. Only pixels with even x + y get a dot: (2,2) does and (3,2) does not.
    const bool border = x == 2 || x == 8 || y == 2 || y == 5;
    if (border && (x + y) % 2 == 0) expected.insert({x, y});
  }
  EXPECT_EQ(Changed(Surf, 0), expected);
  for (auto [x, y] : expected) EXPECT_EQ(Surf.Pixel(x, y), kWhitePx);
  // The focus rectangle inverts, so drawing it a second time erases it.
  Canvas.DrawFocusRect({2, 2, 9, 6});
  EXPECT_TRUE(Changed(Surf, 0).empty());

  // Fixed to the device: with device origin (1, 0) the dots sit where
  // (surface x - 1 + y) is even, whatever the viewport.
  Canvas.SetTarget(&Surf, {1, 0});
  Canvas.SetViewportOrg({1, 0});
  Canvas.DrawFocusRect({0, 0, 5, 1});  // device (1..5, 0), surface (2..6, 0)
  // Surface x 3 and 5 are device x 2 and 4, which are even with y 0. Surface 2, 4 and 6 are device
  // 1, 3 and 5, which are odd, so they stay black.
  EXPECT_EQ(Changed(Surf, 0), (TPixelSet{{3, 0}, {5, 0}}));
  Canvas.DrawFocusRect({0, 0, 5, 1});
  EXPECT_TRUE(Changed(Surf, 0).empty());
}

TEST_F(CanvasTest, DrawFocusRectOnThinRectanglesInvertsEachPixelOnce) {
  Surf.Fill(0);
  // Column 4 is both the left and right edge, and rows 4 and 9 are both top/bottom and side. A
  // pixel inverted twice would read 0, so this checks each is touched once.
  Canvas.DrawFocusRect({4, 4, 5, 10});  // one column
  for (int y = 4; y < 10; ++y) EXPECT_EQ(Surf.Pixel(4, y), (4 + y) % 2 == 0 ? kWhitePx : 0u) << y;
}

// ---- Brushes

struct THatchCase {
  // One hatch style paired with the predicate that says which pixels of the 8x8 tile it sets.
  TBrushStyle Style;
  std::function<bool(int, int)> On;  // (x, y) relative to the brush origin, both >= 0
};

TEST_F(CanvasTest, HatchBrushesDrawEightByEightPatternsFromTheBrushOrigin) {
  const THatchCase cases[] = {
      {bsHorizontal, [](int, int y) { return y % 8 == 0; }},
      {bsVertical, [](int x, int) { return x % 8 == 0; }},
      {bsFDiagonal, [](int x, int y) { return (x - y + 64) % 8 == 0; }},
      {bsBDiagonal, [](int x, int y) { return (x + y) % 8 == 7; }},
      {bsCross, [](int x, int y) { return x % 8 == 0 || y % 8 == 0; }},
      {bsDiagCross, [](int x, int y) { return (x - y + 64) % 8 == 0 || (x + y) % 8 == 7; }},
  };
  // Each style is run at a zero origin and at an offset origin, to show the pattern moves with
  // SetBrushOrg.
  for (TPoint org : {TPoint{0, 0}, TPoint{3, 2}}) {
    for (const THatchCase& c : cases) {
      Surf.Fill(kSentinel);
      Canvas.Brush().SetStyle(c.Style);
      Canvas.SetBrushOrg(org);
      // Hatched styles switch the background mode to transparent, so the gaps keep the sentinel.
      EXPECT_EQ(Canvas.BkMode(), TRANSPARENT);
      Canvas.FillRect({0, 0, 24, 20});
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x) {
          // Adding 16 keeps the predicate arguments non-negative when x is left of the origin; 16
          // is a multiple of 8, so the phase is unchanged. For example, x 0 with origin 3 gives
          // 13, which is column 5 of the tile.
          const bool on = c.On(x - org.X + 16, y - org.Y + 16);
          ASSERT_EQ(Surf.Pixel(x, y), on ? kRedPx : kSentinel)
              << "style " << int(c.Style) << " at " << x << "," << y << " org " << org.X;
        }
    }
  }
}

TEST_F(CanvasTest, HatchFollowsTheDeviceNotTheViewport) {
  Canvas.Brush().SetStyle(bsVertical);
  Canvas.SetViewportOrg({3, 0});
  Canvas.FillRect({0, 0, 10, 1});  // surface 3..12: the hatch column stays at x % 8 == 0
  // The fill covers surface x 3..12, and only x 8 has device x % 8 == 0. The viewport shift does
  // not move the hatch.
  EXPECT_EQ(Changed(Surf), (TPixelSet{{8, 0}}));
  Surf.Fill(kSentinel);
  Canvas.SetTarget(&Surf, {2, 0});  // the device moves: so does the hatch
  Canvas.SetViewportOrg({0, 0});
  Canvas.FillRect({0, 0, 20, 1});
  // Device origin 2 puts device columns 0, 8 and 16 at surface 2, 10 and 18.
  EXPECT_EQ(Changed(Surf), (TPixelSet{{2, 0}, {10, 0}, {18, 0}}));
}

TEST_F(CanvasTest, OpaqueBackgroundFillsTheHatchGaps) {
  Canvas.Brush().SetStyle(bsHorizontal);
  Canvas.SetBkMode(OPAQUE);
  // In opaque mode, the hatch gaps take the background colour. Row 0 is the hatch line in red,
  // rows 1 and 2 are lime, and x 4 lies outside the rectangle.
  Canvas.SetBkColor(clLime);
  Canvas.FillRect({0, 0, 4, 3});
  EXPECT_EQ(Surf.Pixel(1, 0), kRedPx);
  EXPECT_EQ(Surf.Pixel(1, 1), kLimePx);
  EXPECT_EQ(Surf.Pixel(3, 2), kLimePx);
  EXPECT_EQ(Surf.Pixel(4, 1), kSentinel);
}

TEST_F(CanvasTest, PatternBrushTilesFromTheBrushOrigin) {
  TBitmap pattern(2, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) pattern.Surface().SetPixel(x, y, uint32_t(0x10 * (y * 2 + x + 1)));
  Canvas.Brush().SetBitmap(&pattern);
  Canvas.SetBrushOrg({1, 1});
  Canvas.FillRect({0, 0, 6, 7});
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 6; ++x) {
      // The double modulo gives a non-negative remainder: x 0 gives ((-1 % 2) + 2) % 2 = 1, so the
      // leftmost column shows pattern column 1 because the origin is at 1.
      const int px = ((x - 1) % 2 + 2) % 2, py = ((y - 1) % 3 + 3) % 3;
      EXPECT_EQ(Surf.Pixel(x, y), uint32_t(0x10 * (py * 2 + px + 1))) << x << "," << y;
    }
  EXPECT_EQ(Surf.Pixel(6, 0), kSentinel);
}

TEST_F(CanvasTest, BrushPaintAndPenPaintDescribeTheObjects) {
  TFillPaint paint;
  Canvas.Pen().SetMode(pmXor);
  // With false, BrushPaint reports pmCopy whatever the pen mode is; with true it carries the pen's
  // xor. It returns false for a clear brush.
  ASSERT_TRUE(Canvas.BrushPaint(paint, false));
  EXPECT_EQ(paint.Kind, TFillPaint::Solid);
  EXPECT_EQ(paint.Pixel, kRedPx);
  EXPECT_EQ(paint.Mode, pmCopy);
  ASSERT_TRUE(Canvas.BrushPaint(paint, true));
  EXPECT_EQ(paint.Mode, pmXor);
  Canvas.Brush().SetStyle(bsClear);
  EXPECT_FALSE(Canvas.BrushPaint(paint, false));
  Canvas.Pen().SetColor(clBtnFace);  // system colours resolve
  // PenPaint always carries the pen mode, and it returns false once the pen style is psClear.
  ASSERT_TRUE(Canvas.PenPaint(paint));
  EXPECT_EQ(paint.Pixel, ColorToPixel(ColorToRGB(clBtnFace)));
  EXPECT_EQ(paint.Mode, pmXor);
  Canvas.Pen().SetStyle(psClear);
  EXPECT_FALSE(Canvas.PenPaint(paint));
}

// ---- Shared raster paths

TEST_F(CanvasTest, FillSpansTakesLogicalCoordinatesAndTheModeOfThePaint) {
  Canvas.SetViewportOrg({2, 1});
  TFillPaint paint;
  paint.Pixel = 0xFFFFFF;
  paint.Mode = pmXor;
  // As the expected pixels show, each span is row, first column, and column past the end, all
  // logical. With viewport (2,1), row 0 columns 0..2 land at surface (2..4, 1). The third span,
  // row 5 from -10 to 1, is clipped to surface x 0..2 on row 6.
  const TSpan spans[] = {{0, 0, 3}, {2, 1, 2}, {5, -10, 1}};
  Canvas.FillSpans(spans, paint);
  EXPECT_EQ(Changed(Surf), (TPixelSet{{2, 1}, {3, 1}, {4, 1}, {3, 3}, {0, 6}, {1, 6}, {2, 6}}));
  EXPECT_EQ(Surf.Pixel(2, 1), ~kSentinel & 0xFFFFFF);
  // The paint is xor, so repeating the same spans restores every pixel.
  Canvas.FillSpans(spans, paint);
  EXPECT_TRUE(Changed(Surf).empty());
}

TEST_F(CanvasTest, FillSpansCombinesOverlapsOnceInXorMode) {
  TFillPaint paint;
  paint.Pixel = 0xFFFFFF;
  paint.Mode = pmXor;
  // Three spans overlap on row 1, covering columns 0..7 in total. Each covered pixel must end up
  // inverted exactly once, not cancelled where spans overlap.
  const TSpan spans[] = {{1, 0, 5}, {1, 3, 8}, {0, 2, 3}, {1, 6, 7}};
  Canvas.FillSpans(spans, paint);
  TPixelSet expected = RectPixels({0, 1, 8, 2});
  expected.insert({2, 0});
  EXPECT_EQ(Changed(Surf), expected);
  for (auto [x, y] : expected) EXPECT_EQ(Surf.Pixel(x, y), ~kSentinel & 0xFFFFFF) << x << "," << y;
  // Copy paints need no merging and give the same pixels.
  paint.Mode = pmCopy;
  paint.Pixel = kBluePx;
  Canvas.FillSpans(spans, paint);
  for (auto [x, y] : expected) EXPECT_EQ(Surf.Pixel(x, y), kBluePx);
}

TEST_F(CanvasTest, FillLogicalRectPaintsHatchesWithTheirOrigin) {
  TFillPaint paint;
  paint.Kind = TFillPaint::Hatched;
  paint.Pixel = kBluePx;
  // Per the comment here, this sets one pixel per tile at (1,1). Origin (2,0) shifts it to x 3, 11
  // and 19 on rows 1, 9 and 17.
  paint.HatchRows[1] = 0x40;  // one pixel per tile at (1, 1)
  paint.Origin = {2, 0};
  Canvas.FillLogicalRect({0, 0, 24, 20}, paint);
  TPixelSet expected;
  for (int y = 1; y < 20; y += 8)
    for (int x = 3; x < 24; x += 8) expected.insert({x, y});
  EXPECT_EQ(Changed(Surf), expected);
}

TEST_F(CanvasTest, BlendCoverageMixesByCoverageThroughTheClip) {
  Surf.Fill(kWhitePx);
  const uint8_t cov[] = {0, 255, 128, 64, /*row 2*/ 255, 255, 255, 255};
  // One pixel of the 4x2 block at (1,1) is excluded, to show that the blend respects the clip.
  Canvas.ExcludeClipRect({4, 2, 5, 3});
  // The block is 4 wide and 2 high with row stride 4, blending toward black. Coverage 0 leaves
  // white, 255 gives black, 128 gives about 127 and 64 gives about 191.
  Canvas.BlendCoverage(1, 1, 4, 2, cov, 4, 0x000000);
  EXPECT_EQ(Surf.Pixel(1, 1), kWhitePx);
  EXPECT_EQ(Surf.Pixel(2, 1), 0u);
  const uint32_t half = Surf.Pixel(3, 1);
  EXPECT_NEAR(int(half & 0xFF), 127, 1);
  // All three channels must be equal, so the mix is done per channel.
  EXPECT_EQ(half, (half & 0xFF) * 0x010101u);
  EXPECT_NEAR(int(Surf.Pixel(4, 1) & 0xFF), 191, 1);
  EXPECT_EQ(Surf.Pixel(1, 2), 0u);
  EXPECT_EQ(Surf.Pixel(3, 2), 0u);
  EXPECT_EQ(Surf.Pixel(4, 2), kWhitePx);  // excluded
  EXPECT_EQ(Surf.Pixel(5, 1), kWhitePx);
}

// ---- Regions

TEST_F(CanvasTest, FillRgnUsesLogicalCoordinates) {
  const TRect rects[] = {{0, 0, 2, 2}, {4, 1, 6, 3}};
  Canvas.SetViewportOrg({1, 1});
  // Viewport (1,1) moves both region rectangles by one pixel on each axis before painting.
  Canvas.FillRgn(TRegion::FromRects(rects));
  TPixelSet expected = RectPixels({1, 1, 3, 3});
  for (auto p : RectPixels({5, 2, 7, 4})) expected.insert(p);
  EXPECT_EQ(Changed(Surf), expected);
}

TEST_F(CanvasTest, FrameRgnPaintsTheInnerBorderOfTheGivenThickness) {
  // The width 2 and height 1 arguments give side bands 2 wide and top and bottom bands 1 high, all
  // inside the region, which leaves the interior 4..9 by 3..7.
  Canvas.FrameRgn(TRegion({2, 2, 12, 9}), 2, 1);
  TPixelSet expected = RectPixels({2, 2, 12, 9});
  for (auto p : RectPixels({4, 3, 10, 8})) expected.erase(p);
  EXPECT_EQ(Changed(Surf), expected);
}

// ---- Pixels and flood fill

TEST_F(CanvasTest, PixelsAreLogicalAndClipped) {
  Canvas.SetViewportOrg({1, 2});
  // Viewport (1,2) maps logical (3,3) to surface (4,5).
  Canvas.SetPixel(3, 3, clBlue);
  EXPECT_EQ(Surf.Pixel(4, 5), kBluePx);
  EXPECT_EQ(Canvas.Pixel(3, 3), clBlue);
  EXPECT_EQ(Canvas.Pixel(0, 0), PixelToColor(kSentinel));
  // Logical -2 and 23 map to surface x -1 and 24, both off the 24-wide surface, so Pixel answers
  // clNone.
  EXPECT_EQ(Canvas.Pixel(-2, 0), clNone);  // off the surface
  EXPECT_EQ(Canvas.Pixel(23, 0), clNone);
  Canvas.IntersectClipRect({0, 0, 5, 5});
  // The clip is logical 0..4, so (6,1) is outside it. Pixel answers clNone there and SetPixel
  // writes nothing.
  EXPECT_EQ(Canvas.Pixel(6, 1), clNone);  // outside the clip
  Canvas.SetPixel(6, 1, clBlue);
  EXPECT_EQ(Surf.Pixel(7, 3), kSentinel);
  Canvas.SetPixel(-5, -5, clBlue);
  EXPECT_EQ(Changed(Surf), (TPixelSet{{4, 5}}));
}

TEST_F(CanvasTest, FloodFillBorderAndSurfaceStopWhereTheyShould) {
  Surf.Fill(kWhitePx);
  Canvas.Pen().SetColor(clBlack);
  Canvas.Brush().SetStyle(bsClear);
  // With a clear brush, Rectangle draws only the pen outline, over x 2..9 and y 2..7.
  Canvas.Rectangle(2, 2, 10, 8);  // black outline
  Canvas.Brush().SetColor(clRed);
  // fsBorder fills outward from (5,5) until it meets black, so only the interior inside the
  // outline turns red.
  Canvas.FloodFill(5, 5, clBlack, fsBorder);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 24; ++x) {
      const bool inner = x > 2 && x < 9 && y > 2 && y < 7;
      const bool outline = !inner && x >= 2 && x < 10 && y >= 2 && y < 8;
      ASSERT_EQ(Surf.Pixel(x, y), inner ? kRedPx : outline ? 0u : kWhitePx) << x << "," << y;
    }
  Canvas.Brush().SetColor(clBlue);
  // fsSurface fills only pixels matching white that are connected to the start. The black outline
  // separates the red interior from the outside.
  Canvas.FloodFill(0, 0, clWhite, fsSurface);  // the outside only
  EXPECT_EQ(Surf.Pixel(23, 19), kBluePx);
  EXPECT_EQ(Surf.Pixel(5, 5), kRedPx);
  EXPECT_EQ(Surf.Pixel(2, 2), 0u);
  Canvas.FloodFill(5, 5, clWhite, fsSurface);  // start pixel does not match: nothing
  EXPECT_EQ(Surf.Pixel(5, 5), kRedPx);
}

TEST_F(CanvasTest, FloodFillIsFourConnectedAndClipped) {
  Surf.Fill(kWhitePx);
  // Two white cells touching only at a corner.
  Surf.SetPixel(1, 0, 0);
  Surf.SetPixel(0, 1, 0);
  Canvas.Brush().SetColor(clBlue);
  Canvas.FloodFill(0, 0, clWhite, fsSurface);
  // Only (0,0) is filled, so the diagonal link is not followed and (1,1) stays white.
  EXPECT_EQ(Surf.Pixel(0, 0), kBluePx);
  EXPECT_EQ(Surf.Pixel(1, 1), kWhitePx);
  Canvas.IntersectClipRect({5, 5, 10, 10});
  // The clip confines the fill to 5..9 on both axes, even though the white area extends beyond it.
  Canvas.FloodFill(6, 6, clWhite, fsSurface);
  EXPECT_EQ(Surf.Pixel(9, 9), kBluePx);
  EXPECT_EQ(Surf.Pixel(10, 9), kWhitePx);
  EXPECT_EQ(Surf.Pixel(4, 6), kWhitePx);
}

TEST(CanvasFloodFill, LongSerpentineFillsEveryCorridor) {
  // Walls on every odd row with the gap alternating sides: one corridor of
  // about 150 * 300 pixels winding down the whole surface.
  TSurface surf(300, 300, 0xFFFFFF);
  for (int y = 1; y < 300; y += 2)
    for (int x = 0; x < 300; ++x)
      if (x != ((y / 2) % 2 == 0 ? 299 : 0)) surf.SetPixel(x, y, 0);
  TCanvas canvas(&surf);
  canvas.Brush().SetColor(clRed);
  canvas.FloodFill(0, 0, clWhite, fsSurface);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 300; ++x) {
      const uint32_t p = surf.Pixel(x, y);
      // Every pixel must end up either wall or red. Any white left would mean a corridor was
      // missed.
      ASSERT_TRUE(p == 0 || p == kRedPx) << x << "," << y;
    }
}

// ---- Clipping

TEST_F(CanvasTest, ViewportDeviceOriginAndVisibleRegionCombine) {
  const TRegion visible({0, 0, 10, 10});  // device coordinates
  Canvas.SetTarget(&Surf, {5, 4}, &visible);  // surface (5, 4)-(15, 14)
  Canvas.SetViewportOrg({2, 2});
  // The clip rectangle is in logical coordinates. Viewport (2,2) and device origin (5,4) take it
  // to surface (7,6)-(13,26), and the visible region cuts that off at surface y 14.
  Canvas.IntersectClipRect({0, 0, 6, 20});  // device (2, 2)-(8, 22): surface (7, 6)-(13, 26)
  EXPECT_EQ(Canvas.ToSurface({0, 0}), (TPoint{7, 6}));
  EXPECT_EQ(Canvas.EffectiveClip(), TRegion({7, 6, 13, 14}));
  Canvas.FillRect({-100, -100, 100, 100});
  EXPECT_EQ(Changed(Surf), RectPixels({7, 6, 13, 14}));
  // ClipRect is the bounding box of the effective clip back in logical coordinates: surface
  // (7,6)-(13,14) minus (7,6).
  EXPECT_EQ(Canvas.ClipRect(), (TRect{0, 0, 6, 8}));
  EXPECT_TRUE(Canvas.PtVisible(0, 0));
  EXPECT_TRUE(Canvas.PtVisible(5, 7));
  EXPECT_FALSE(Canvas.PtVisible(-1, 0));
  // Right and bottom edges are exclusive, so (6,7) and (5,8) fall just outside.
  EXPECT_FALSE(Canvas.PtVisible(6, 7));
  EXPECT_FALSE(Canvas.PtVisible(5, 8));
  EXPECT_TRUE(Canvas.RectVisible({5, 7, 50, 50}));
  EXPECT_FALSE(Canvas.RectVisible({6, 0, 50, 50}));
  // ClipRgn returns the selected clip alone in device coordinates, without the visible region's
  // cut.
  EXPECT_EQ(Canvas.ClipRgn(), TRegion({2, 2, 8, 22}));
}

TEST_F(CanvasTest, SelectClipRgnIsInDeviceCoordinatesAndOffsets) {
  Canvas.SetTarget(&Surf, {1, 1});
  Canvas.SetViewportOrg({5, 5});  // does not move a selected region
  const TRect rects[] = {{0, 0, 2, 2}, {6, 0, 8, 1}};
  const TRegion rgn = TRegion::FromRects(rects);
  // With device origin (1,1), region rectangles (0,0)-(2,2) and (6,0)-(8,1) land at surface
  // (1,1)-(3,3) and (7,1)-(9,2). The viewport does not move them.
  Canvas.SelectClipRgn(&rgn);
  EXPECT_TRUE(Canvas.HasClipRgn());
  Canvas.FillRect({-50, -50, 50, 50});
  TPixelSet expected = RectPixels({1, 1, 3, 3});
  for (auto p : RectPixels({7, 1, 9, 2})) expected.insert(p);
  EXPECT_EQ(Changed(Surf), expected);

  Surf.Fill(kSentinel);
  // Offsetting by (3,2) is in device units, so it moves the painted areas to surface (4,3)-(6,5)
  // and (10,3)-(12,4).
  Canvas.OffsetClipRgn(3, 2);
  Canvas.FillRect({-50, -50, 50, 50});
  expected = RectPixels({4, 3, 6, 5});
  for (auto p : RectPixels({10, 3, 12, 4})) expected.insert(p);
  EXPECT_EQ(Changed(Surf), expected);

  Surf.Fill(kSentinel);
  Canvas.SelectClipRgn(nullptr);
  EXPECT_FALSE(Canvas.HasClipRgn());
  Canvas.FillRect({-50, -50, 50, 50});
  // With no clip region, the whole surface is paintable, including the row and column left of the
  // device origin.
  EXPECT_EQ(Changed(Surf).size(), size_t(24 * 20));
}

TEST_F(CanvasTest, ExcludeClipRectWithoutAClipRegionExcludesFromEverything) {
  Canvas.SetViewportOrg({1, 0});
  // With no clip region selected, the excluded rectangle is subtracted from the entire surface.
  Canvas.ExcludeClipRect({2, 2, 4, 5});  // device/surface (3, 2)-(5, 5)
  Canvas.FillRect({-10, -10, 100, 100});
  TPixelSet expected = RectPixels({0, 0, 24, 20});
  for (auto p : RectPixels({3, 2, 5, 5})) expected.erase(p);
  EXPECT_EQ(Changed(Surf), expected);
  Canvas.IntersectClipRect({4, 4, 0, 0});  // normalised to (0, 0)-(4, 4): device (1, 0)-(5, 4)
  EXPECT_EQ(Canvas.ClipRect(), (TRect{0, 0, 4, 4}));
  // The clip is now logical (0,0)-(4,4) minus the exclusion at (2,2)-(4,5), so (2,2) is hidden and
  // (1,2) is not.
  EXPECT_FALSE(Canvas.PtVisible(2, 2));
  EXPECT_TRUE(Canvas.PtVisible(1, 2));
}

TEST_F(CanvasTest, EveryPrimitiveStaysInsideTheClip) {
  // The visible region is device (0,0)-(18,18) with a 2x2 hole at (8,8). Device origin (2,1) puts
  // it at surface (2,1)-(20,19) with the hole at (10..11, 9..10).
  const TRegion visible = TRegion({0, 0, 18, 18}).Subtracted(TRect{8, 8, 10, 10});
  Canvas.SetTarget(&Surf, {2, 1}, &visible);
  Canvas.SetViewportOrg({1, 1});
  Canvas.IntersectClipRect({-1, -1, 12, 12});  // device (0, 0)-(13, 13)
  Canvas.ExcludeClipRect({3, -1, 4, 20});      // device column 4
  // Paintable surface pixels: (2..14, 1..13) minus the column x = 6 and the
  // square (10..11, 9..10).
  auto allowed = [](int x, int y) {
    if (x < 2 || x >= 15 || y < 1 || y >= 14) return false;
    if (x == 6) return false;
    if (x >= 10 && x < 12 && y >= 9 && y < 11) return false;
    return true;
  };
  Canvas.Brush().SetColor(clBlue);
  Canvas.Pen().SetColor(clLime);
  // Full coverage over the whole surface, row stride 24, so the blend paints wherever the clip
  // allows.
  std::vector<uint8_t> full(24 * 20, 255);
  TFillPaint solid;
  solid.Pixel = kRedPx;
  const TSpan spans[] = {{5, -20, 40}, {8, 0, 30}};
  const std::vector<std::pair<const char*, std::function<void()>>> draws = {
      {"FillRect", [&] { Canvas.FillRect({-20, -20, 40, 40}); }},
      {"FrameRect", [&] { Canvas.FrameRect({-1, -1, 14, 13}); }},
      {"InvertRect", [&] { Canvas.InvertRect({-20, -20, 40, 40}); }},
      {"DrawFocusRect", [&] { Canvas.DrawFocusRect({-1, -1, 14, 13}); }},
      {"FillRgn", [&] { Canvas.FillRgn(TRegion({-20, -20, 40, 40})); }},
      {"FrameRgn", [&] { Canvas.FrameRgn(TRegion({-1, -1, 14, 13}), 3, 3); }},
      {"FillSpans", [&] { Canvas.FillSpans(spans, solid); }},
      {"SetPixel", [&] { for (int y = -5; y < 25; ++y) for (int x = -5; x < 30; ++x) Canvas.SetPixel(x, y, clRed); }},
      {"FloodFill", [&] { Canvas.FloodFill(0, 0, PixelToColor(kSentinel), fsSurface); }},
      {"BlendCoverage", [&] { Canvas.BlendCoverage(0, 0, 24, 20, full.data(), 24, kRedPx); }},
      {"Line", [&] { Canvas.MoveTo(-5, 7); Canvas.LineTo(30, 7); Canvas.MoveTo(7, -5); Canvas.LineTo(7, 30); }},
      {"Rectangle", [&] { Canvas.Rectangle(-20, -20, 40, 40); }},
  };
  // Each primitive must paint something, and nothing outside allowed. An empty result would pass
  // the clip check without testing it.
  for (const auto& [name, draw] : draws) {
    Surf.Fill(kSentinel);
    draw();
    const TPixelSet got = Changed(Surf);
    EXPECT_FALSE(got.empty()) << name;
    for (auto [x, y] : got) ASSERT_TRUE(allowed(x, y)) << name << " painted " << x << "," << y;
  }
}

TEST(CanvasClip, SurfaceResizedBehindTheCanvasIsNoticed) {
  TSurface surf(4, 4, kSentinel);
  TCanvas canvas(&surf);
  canvas.Brush().SetColor(clRed);
  canvas.FillRect({0, 0, 100, 100});
  // The surface grows after the canvas was built, and the next fill must reach the new pixels.
  surf.SetSize(8, 6, kSentinel);
  canvas.FillRect({0, 0, 100, 100});
  EXPECT_EQ(surf.Pixel(7, 5), kRedPx);
  // ClipRect follows the new surface size.
  EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 8, 6}));
}

TEST(CanvasClip, NoSurfaceMeansNothingIsVisible) {
  // A canvas without a target has an empty effective clip, so queries answer clNone or false and
  // drawing paints nothing.
  TCanvas canvas;
  EXPECT_FALSE(canvas.HandleAllocated());
  EXPECT_TRUE(canvas.EffectiveClip().IsEmpty());
  EXPECT_EQ(canvas.Pixel(0, 0), clNone);
  EXPECT_FALSE(canvas.PtVisible(0, 0));
  canvas.FillRect({0, 0, 10, 10});  // no crash
  canvas.MoveTo(0, 0);
  canvas.LineTo(5, 5);
  // The pen position still updates without a surface.
  EXPECT_EQ(canvas.PenPos(), (TPoint{5, 5}));
}

// ---- State

TEST_F(CanvasTest, SaveStateAndRestoreStateRoundTripClipViewportAndObjects) {
  Canvas.Pen().SetColor(clBlue);
  Canvas.Pen().SetWidth(3);
  Canvas.SetViewportOrg({1, 2});
  Canvas.IntersectClipRect({0, 0, 5, 5});
  Canvas.SetBkMode(TRANSPARENT);
  Canvas.MoveTo(4, 4);
  const int id = Canvas.SaveState();
  // SaveState returns the new stack depth, starting at 1.
  EXPECT_EQ(id, 1);

  Canvas.Pen().SetColor(clLime);
  Canvas.Pen().SetWidth(1);
  // A brush change resets the background to opaque, as the next assertion confirms.
  Canvas.Brush().SetColor(clBlue);  // also drops the background override
  Canvas.SetViewportOrg({0, 0});
  Canvas.SelectClipRgn(nullptr);
  Canvas.MoveTo(0, 0);
  EXPECT_EQ(Canvas.BkMode(), OPAQUE);
  EXPECT_EQ(Canvas.SaveState(), 2);

  // Restoring id 1 brings back the pen, brush, viewport, clip, background mode and pen position
  // saved there. It also discards the later state 2.
  EXPECT_TRUE(Canvas.RestoreState(id));
  EXPECT_EQ(Canvas.Pen().Color(), clBlue);
  EXPECT_EQ(Canvas.Pen().Width(), 3);
  EXPECT_EQ(Canvas.Brush().Color(), clRed);
  EXPECT_EQ(Canvas.ViewportOrg(), (TPoint{1, 2}));
  EXPECT_EQ(Canvas.PenPos(), (TPoint{4, 4}));
  EXPECT_EQ(Canvas.BkMode(), TRANSPARENT);
  EXPECT_TRUE(Canvas.HasClipRgn());
  Canvas.FillRect({-10, -10, 50, 50});
  // The restored clip is logical 0..4 at viewport (1,2), which is surface (1,2)-(6,7).
  EXPECT_EQ(Changed(Surf), RectPixels({1, 2, 6, 7}));
  // Both saves were popped by the restore, so there is nothing left to restore.
  EXPECT_FALSE(Canvas.RestoreState(-1));  // both states are gone
}

TEST_F(CanvasTest, RestoreStateCountsBackFromTheTopAndRejectsBadIds) {
  Canvas.SetViewportOrg({1, 0});
  Canvas.SaveState();
  Canvas.SetViewportOrg({2, 0});
  Canvas.SaveState();
  Canvas.SetViewportOrg({3, 0});
  Canvas.SaveState();
  Canvas.SetViewportOrg({4, 0});
  // With three saves, ids 1..3 and -1..-3 are valid; 0, 4 and -4 are rejected.
  EXPECT_FALSE(Canvas.RestoreState(0));
  EXPECT_FALSE(Canvas.RestoreState(4));
  EXPECT_FALSE(Canvas.RestoreState(-4));
  // -2 counts back from the top: -1 is the third save and -2 the second, whose viewport was (2,0).
  // Restoring it leaves only the first save.
  EXPECT_TRUE(Canvas.RestoreState(-2));  // the second of three
  EXPECT_EQ(Canvas.ViewportOrg(), (TPoint{2, 0}));
  EXPECT_TRUE(Canvas.RestoreState());
  EXPECT_EQ(Canvas.ViewportOrg(), (TPoint{1, 0}));
  // The stack is empty now, so a restore with no argument fails.
  EXPECT_FALSE(Canvas.RestoreState());
}

TEST_F(CanvasTest, BackgroundFollowsTheBrushUntilOverridden) {
  // Before any override, the background mode is opaque and the background colour is the brush
  // colour.
  EXPECT_EQ(Canvas.BkMode(), OPAQUE);
  EXPECT_EQ(Canvas.BkColor(), clRed);
  Canvas.SetBkColor(clLime);
  Canvas.SetBkMode(TRANSPARENT);
  EXPECT_EQ(Canvas.BkColor(), clLime);
  EXPECT_EQ(Canvas.BkMode(), TRANSPARENT);
  Canvas.Pen().SetColor(clBlue);  // the pen does not matter
  EXPECT_EQ(Canvas.BkMode(), TRANSPARENT);
  Canvas.Brush().SetColor(clBlue);  // a brush change resets both
  EXPECT_EQ(Canvas.BkMode(), OPAQUE);
  EXPECT_EQ(Canvas.BkColor(), clBlue);
  Canvas.Brush().SetStyle(bsDiagCross);
  // Choosing a hatch style switches the background to transparent.
  EXPECT_EQ(Canvas.BkMode(), TRANSPARENT);
  // An explicit opaque setting sticks until the next brush change, which the clear style then
  // makes.
  Canvas.SetBkMode(OPAQUE);
  EXPECT_EQ(Canvas.BkMode(), OPAQUE);
  Canvas.Brush().SetStyle(bsClear);
  EXPECT_EQ(Canvas.BkMode(), TRANSPARENT);
  TBrush solid;
  solid.SetColor(clYellow);
  // SetBrush counts as a brush change, so the solid brush restores opaque mode and its own colour.
  Canvas.SetBrush(solid);
  EXPECT_EQ(Canvas.BkMode(), OPAQUE);
  EXPECT_EQ(Canvas.BkColor(), clYellow);
}

TEST_F(CanvasTest, TextColourFollowsTheFontUntilOverridden) {
  Canvas.Font().SetColor(clBlue);
  EXPECT_EQ(Canvas.TextColor(), clBlue);
  // The override holds until the font colour changes again.
  Canvas.SetTextColor(clRed);
  EXPECT_EQ(Canvas.TextColor(), clRed);
  Canvas.Brush().SetColor(clLime);  // the brush does not matter
  EXPECT_EQ(Canvas.TextColor(), clRed);
  Canvas.Font().SetColor(clLime);
  EXPECT_EQ(Canvas.TextColor(), clLime);
}

}  // namespace
