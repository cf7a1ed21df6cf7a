// TCanvas figures: Polygon, PolyPolygon, Ellipse, RoundRect, Arc, Pie and
// Chord. Every test draws on a surface filled with a sentinel colour and
// checks which pixels changed and to what: bounds with and without a pen,
// fill against outline, wide pens, quadrants, clipping, raster modes that
// must touch every pixel once, and the regions built from the same figures.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/gfx/graphics.h"

namespace {

constexpr uint32_t kSentinel = 0x123456;
constexpr uint32_t kRedPx = 0xFF0000;   // clRed as a surface pixel
constexpr uint32_t kBluePx = 0x0000FF;  // clBlue as a surface pixel

using TPixelSet = std::set<std::pair<int, int>>;  // (x, y)

TPixelSet Changed(const TSurface& surf, uint32_t sentinel = kSentinel) {
  TPixelSet out;
  for (int y = 0; y < surf.Height(); ++y)
    for (int x = 0; x < surf.Width(); ++x)
      if (surf.Pixel(x, y) != sentinel) out.insert({x, y});
  return out;
}

TPixelSet WithColor(const TSurface& surf, uint32_t pixel) {
  TPixelSet out;
  for (int y = 0; y < surf.Height(); ++y)
    for (int x = 0; x < surf.Width(); ++x)
      if (surf.Pixel(x, y) == pixel) out.insert({x, y});
  return out;
}

TPixelSet RegionPixels(const TRegion& rgn) {
  TPixelSet out;
  for (const TRect& r : rgn.Rects())
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) out.insert({x, y});
  return out;
}

// The smallest rectangle holding the pixels.
TRect BoxOf(const TPixelSet& px) {
  if (px.empty()) return {};
  TRect r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (auto [x, y] : px) r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
  return r;
}

struct ShapesTest : ::testing::Test {
  TSurface Surf{64, 64, kSentinel};
  TCanvas Canvas{&Surf};
  ShapesTest() {
    Canvas.Pen().SetColor(clRed);
    Canvas.Brush().SetColor(clBlue);
  }
  void ClearPen() { Canvas.Pen().SetStyle(psClear); }
};

// A figure drawn by name, for the tables.
struct TFigureCase {
  std::string Name;
  std::function<void(TCanvas&)> Draw;
};

std::vector<TFigureCase> AllFigures() {
  return {
      {"polygon", [](TCanvas& c) { c.Polygon(std::vector<TPoint>{{8, 6}, {50, 12}, {30, 55}, {12, 40}}); }},
      {"polypolygon",
       [](TCanvas& c) {
         const std::vector<TPoint> pts = {{5, 5}, {55, 5}, {55, 55}, {5, 55}, {20, 20}, {40, 20}, {40, 40}, {20, 40}};
         c.PolyPolygon(pts, std::vector<int>{4, 4});
       }},
      {"ellipse", [](TCanvas& c) { c.Ellipse(6, 9, 57, 50); }},
      {"roundrect", [](TCanvas& c) { c.RoundRect(4, 7, 58, 53, 20, 14); }},
      {"pie", [](TCanvas& c) { c.Pie(5, 5, 55, 55, 60, 20, 10, 60); }},
      {"chord", [](TCanvas& c) { c.Chord(5, 5, 55, 55, 60, 20, 10, 60); }},
      {"arc", [](TCanvas& c) { c.Arc(5, 5, 55, 55, 60, 20, 10, 60); }},
  };
}

}  // namespace

// ---- Polygons

TEST_F(ShapesTest, PolygonWithClearPenIsTheFillOnly) {
  ClearPen();
  const int cx = 20, cy = 30;
  Canvas.Polygon(std::vector<TPoint>{{cx, cy + 2}, {cx - 3, cy - 2}, {cx + 4, cy - 2}});
  TPixelSet expected;
  const int widths[4] = {7, 5, 3, 1};
  for (int i = 0; i < 4; ++i)
    for (int x = cx - 3 + i; x < cx - 3 + i + widths[i]; ++x) expected.insert({x, cy - 2 + i});
  EXPECT_EQ(Changed(Surf), expected);
  EXPECT_EQ(WithColor(Surf, kBluePx), expected);
}

TEST_F(ShapesTest, PolygonWithPenCoversFillAndClosedOutline) {
  const std::vector<TPoint> pts = {{10, 4}, {40, 15}, {25, 44}, {6, 30}};
  // The outline on its own, drawn with LineTo on a second surface.
  TSurface lines(64, 64, kSentinel);
  TCanvas lc(&lines);
  lc.Pen().SetColor(clBlue);
  lc.MoveTo(pts[0].X, pts[0].Y);
  for (size_t i = 1; i <= pts.size(); ++i) lc.LineTo(pts[i % pts.size()].X, pts[i % pts.size()].Y);
  const TPixelSet outline = Changed(lines);
  // The fill on its own (clear pen).
  ClearPen();
  Canvas.Polygon(pts);
  const TPixelSet fill = Changed(Surf);
  // With a pen of the brush's colour the figure is the union.
  Surf.Fill(kSentinel);
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetColor(clBlue);
  Canvas.Polygon(pts);
  TPixelSet both = fill;
  both.insert(outline.begin(), outline.end());
  EXPECT_EQ(Changed(Surf), both);
  EXPECT_EQ(WithColor(Surf, kBluePx), both);
  // The end points close the outline: the last vertex and the first are painted.
  EXPECT_TRUE(both.count({6, 30}) && both.count({10, 4}));
  // In a red pen, exactly the outline is red.
  Surf.Fill(kSentinel);
  Canvas.Pen().SetColor(clRed);
  Canvas.Polygon(pts);
  EXPECT_EQ(WithColor(Surf, kRedPx), outline);
  EXPECT_EQ(Canvas.PenPos(), TPoint{});  // figures leave the pen where it was
}

TEST_F(ShapesTest, PolygonSquareOutlineReachesTheRightAndBottomVertices) {
  Canvas.Polygon(std::vector<TPoint>{{10, 10}, {20, 10}, {20, 20}, {10, 20}});
  EXPECT_EQ(BoxOf(Changed(Surf)), (TRect{10, 10, 21, 21}));
  for (int i = 10; i <= 20; ++i) {
    EXPECT_EQ(Surf.Pixel(i, 10), kRedPx);
    EXPECT_EQ(Surf.Pixel(i, 20), kRedPx);
    EXPECT_EQ(Surf.Pixel(10, i), kRedPx);
    EXPECT_EQ(Surf.Pixel(20, i), kRedPx);
  }
  EXPECT_EQ(WithColor(Surf, kBluePx).size(), 81u);  // 11..19 squared
  EXPECT_EQ(Surf.Pixel(15, 15), kBluePx);
}

TEST_F(ShapesTest, PolyPolygonFollowsThePolyFillMode) {
  ClearPen();
  const std::vector<TPoint> pts = {{5, 5}, {25, 5}, {25, 25}, {5, 25}, {10, 10}, {20, 10}, {20, 20}, {10, 20}};
  const std::vector<int> counts = {4, 4};
  Canvas.PolyPolygon(pts, counts);  // alternate: a frame
  EXPECT_EQ(Surf.Pixel(15, 15), kSentinel);
  EXPECT_EQ(Surf.Pixel(7, 15), kBluePx);
  EXPECT_EQ(Changed(Surf).size(), 400u - 100u);
  Canvas.SetPolyFillMode(fmWinding);  // same orientation: no hole
  Canvas.PolyPolygon(pts, counts);
  EXPECT_EQ(Surf.Pixel(15, 15), kBluePx);
  EXPECT_EQ(Changed(Surf).size(), 400u);
}

TEST_F(ShapesTest, DegeneratePolygons) {
  Canvas.Polygon(std::vector<TPoint>{});
  Canvas.Polygon(std::vector<TPoint>{{5, 5}});
  EXPECT_TRUE(Changed(Surf).empty());
  // Two points: the outline goes there and back, the fill is empty.
  Canvas.Polygon(std::vector<TPoint>{{5, 5}, {10, 5}});
  TPixelSet line;
  for (int x = 5; x <= 10; ++x) line.insert({x, 5});
  EXPECT_EQ(Changed(Surf), line);
  EXPECT_EQ(WithColor(Surf, kRedPx), line);
}

TEST_F(ShapesTest, PolygonInLogicalCoordinates) {
  ClearPen();
  Canvas.SetViewportOrg({7, -3});
  Canvas.Polygon(std::vector<TPoint>{{0, 10}, {10, 10}, {10, 20}, {0, 20}});
  TPixelSet expected;
  for (int y = 7; y < 17; ++y)
    for (int x = 7; x < 17; ++x) expected.insert({x, y});
  EXPECT_EQ(Changed(Surf), expected);
}

TEST_F(ShapesTest, WidePenPolygonOutlineIsCentredOnTheEdges) {
  Canvas.Pen().SetWidth(3);
  Canvas.Polygon(std::vector<TPoint>{{10, 10}, {40, 10}, {40, 40}, {10, 40}});
  EXPECT_EQ(Surf.Pixel(25, 9), kRedPx);
  EXPECT_EQ(Surf.Pixel(25, 11), kRedPx);
  EXPECT_EQ(Surf.Pixel(25, 12), kBluePx);
  EXPECT_EQ(Surf.Pixel(25, 8), kSentinel);
  EXPECT_EQ(Surf.Pixel(41, 25), kRedPx);
  EXPECT_EQ(Surf.Pixel(38, 25), kBluePx);
}

TEST_F(ShapesTest, XorPolygonsNeverPaintAPixelWithBothPenAndBrush) {
  // The fill leaves out exactly the pixels the outline paints: any pixel
  // missed would stay white, any shared one would turn magenta.
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> coord(-5, 68), count(3, 8);
  Canvas.Pen().SetMode(pmXor);
  for (int iter = 0; iter < 60; ++iter) {
    std::vector<TPoint> pts(size_t(count(rng)));
    for (TPoint& p : pts) p = {coord(rng), coord(rng)};
    Canvas.SetPolyFillMode(iter % 2 ? fmWinding : fmAlternate);
    Surf.Fill(0);
    Canvas.Polygon(pts);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const uint32_t p = Surf.Pixel(x, y);
        ASSERT_TRUE(p == 0 || p == kRedPx || p == kBluePx) << "polygon " << iter << " at " << x << "," << y;
      }
  }
}

TEST_F(ShapesTest, HugeFiguresPaintTheirVisiblePart) {
  ClearPen();
  Canvas.Polygon(std::vector<TPoint>{{-1000000000, -1000000000}, {1000000000, -1000000000}, {1000000000, 1000000000},
                                     {-1000000000, 1000000000}});
  EXPECT_EQ(WithColor(Surf, kBluePx).size(), 64u * 64u);
  Surf.Fill(kSentinel);
  Canvas.Pen().SetStyle(psSolid);
  // The middle of a huge circle: its outline crosses far away.
  Canvas.Ellipse(-1000000000, -1000000000, 1000000000, 1000000000);
  EXPECT_EQ(WithColor(Surf, kBluePx).size(), 64u * 64u);
  // A huge triangle's long edge crosses the surface.
  Surf.Fill(kSentinel);
  Canvas.Polygon(std::vector<TPoint>{{-100000000, -100000000}, {100000000, 100000000}, {-100000000, 100000000}});
  for (int i = 0; i < 64; ++i) EXPECT_EQ(Surf.Pixel(i, i), kRedPx) << i;
  EXPECT_EQ(Surf.Pixel(10, 40), kBluePx);
  EXPECT_EQ(Surf.Pixel(40, 10), kSentinel);
}

// ---- Ellipses and round rectangles

TEST_F(ShapesTest, EllipseWithPenFillsItsBoundsAndLeavesTheCorners) {
  Canvas.Ellipse(10, 12, 40, 32);  // 30 x 20
  EXPECT_EQ(BoxOf(Changed(Surf)), (TRect{10, 12, 40, 32}));
  for (TPoint p : {TPoint{10, 12}, TPoint{39, 12}, TPoint{10, 31}, TPoint{39, 31}})
    EXPECT_EQ(Surf.Pixel(p.X, p.Y), kSentinel) << p.X << "," << p.Y;
  // The outermost pixels of each side belong to the outline.
  EXPECT_EQ(Surf.Pixel(24, 12), kRedPx);
  EXPECT_EQ(Surf.Pixel(25, 31), kRedPx);
  EXPECT_EQ(Surf.Pixel(10, 21), kRedPx);
  EXPECT_EQ(Surf.Pixel(39, 22), kRedPx);
  EXPECT_EQ(Surf.Pixel(11, 21), kBluePx);
  EXPECT_EQ(Surf.Pixel(24, 13), kBluePx);
  EXPECT_EQ(Surf.Pixel(25, 22), kBluePx);
  // Left/right and top/bottom mirror images.
  for (int y = 12; y < 32; ++y)
    for (int x = 10; x < 40; ++x) {
      EXPECT_EQ(Surf.Pixel(x, y), Surf.Pixel(49 - x, y)) << x << "," << y;
      EXPECT_EQ(Surf.Pixel(x, y), Surf.Pixel(x, 43 - y)) << x << "," << y;
    }
  // The outline is closed: the blue inside does not reach the sentinel.
  for (auto [x, y] : WithColor(Surf, kBluePx))
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
      EXPECT_NE(Surf.Pixel(x + dx, y + dy), kSentinel) << x << "," << y;
}

TEST_F(ShapesTest, EllipseWithClearPenIsOnePixelSmaller) {
  ClearPen();
  Canvas.Ellipse(40, 32, 10, 12);  // inverted corners are normalised
  EXPECT_EQ(BoxOf(Changed(Surf)), (TRect{10, 12, 39, 31}));
  EXPECT_EQ(Changed(Surf), WithColor(Surf, kBluePx));
  Surf.Fill(kSentinel);
  Canvas.Ellipse(10, 10, 10, 30);  // empty
  Canvas.Ellipse(10, 10, 11, 11);  // nothing left once shrunk
  EXPECT_TRUE(Changed(Surf).empty());
}

TEST_F(ShapesTest, TinyEllipsesWithPen) {
  Canvas.Ellipse(5, 5, 6, 6);
  EXPECT_EQ(Changed(Surf), (TPixelSet{{5, 5}}));
  EXPECT_EQ(Surf.Pixel(5, 5), kRedPx);
  Canvas.Ellipse(10, 10, 13, 13);  // a ring around one brush pixel
  EXPECT_EQ(Surf.Pixel(11, 11), kBluePx);
  EXPECT_EQ(WithColor(Surf, kRedPx).size(), 9u);
}

TEST_F(ShapesTest, WideEllipsePenCentredOrInsideTheFrame) {
  Canvas.Pen().SetWidth(3);
  Canvas.Ellipse(10, 10, 40, 40);
  EXPECT_EQ(BoxOf(Changed(Surf)), (TRect{9, 9, 41, 41}));
  EXPECT_EQ(Surf.Pixel(9, 25), kRedPx);
  EXPECT_EQ(Surf.Pixel(11, 25), kRedPx);
  EXPECT_EQ(Surf.Pixel(12, 25), kBluePx);
  Surf.Fill(kSentinel);
  Canvas.Pen().SetStyle(psInsideFrame);
  Canvas.Ellipse(10, 10, 40, 40);
  EXPECT_EQ(BoxOf(Changed(Surf)), (TRect{10, 10, 40, 40}));
  for (int x = 10; x < 13; ++x) EXPECT_EQ(Surf.Pixel(x, 25), kRedPx) << x;
  EXPECT_EQ(Surf.Pixel(13, 25), kBluePx);
  for (int x = 37; x < 40; ++x) EXPECT_EQ(Surf.Pixel(x, 24), kRedPx) << x;
  EXPECT_EQ(Surf.Pixel(36, 24), kBluePx);
}

TEST_F(ShapesTest, RoundRectBoundsCornersAndStraightSides) {
  Canvas.RoundRect(10, 10, 50, 40, 12, 10);
  EXPECT_EQ(BoxOf(Changed(Surf)), (TRect{10, 10, 50, 40}));
  for (TPoint p : {TPoint{10, 10}, TPoint{49, 10}, TPoint{10, 39}, TPoint{49, 39}, TPoint{11, 10}, TPoint{10, 11}})
    EXPECT_EQ(Surf.Pixel(p.X, p.Y), kSentinel) << p.X << "," << p.Y;
  for (int x = 16; x < 44; ++x) {  // straight top and bottom between the corners
    EXPECT_EQ(Surf.Pixel(x, 10), kRedPx) << x;
    EXPECT_EQ(Surf.Pixel(x, 39), kRedPx) << x;
    EXPECT_EQ(Surf.Pixel(x, 11), kBluePx) << x;
  }
  for (int y = 15; y < 35; ++y) {
    EXPECT_EQ(Surf.Pixel(10, y), kRedPx) << y;
    EXPECT_EQ(Surf.Pixel(49, y), kRedPx) << y;
  }
  Surf.Fill(kSentinel);
  ClearPen();
  Canvas.RoundRect(10, 10, 50, 40, 12, 10);
  EXPECT_EQ(BoxOf(Changed(Surf)), (TRect{10, 10, 49, 39}));
  Surf.Fill(kSentinel);
  Canvas.RoundRect(10, 10, 50, 40, 0, 0);  // no corners: the clear-pen rectangle
  EXPECT_EQ(Changed(Surf).size(), 39u * 29u);
}

// ---- Arcs, pies and chords

TEST_F(ShapesTest, PieQuadrantHasRadiiAndStaysInItsQuarter) {
  // Centre (30, 30); from the ray to the right, counter-clockwise to the
  // ray going up: the upper right quarter.
  Canvas.Pie(10, 10, 50, 50, 60, 30, 30, 0);
  const TPixelSet px = Changed(Surf);
  ASSERT_FALSE(px.empty());
  EXPECT_EQ(BoxOf(px), (TRect{30, 10, 50, 30}));
  EXPECT_EQ(Surf.Pixel(30, 20), kRedPx);  // the vertical radius
  EXPECT_EQ(Surf.Pixel(40, 29), kRedPx);  // the horizontal radius
  EXPECT_EQ(Surf.Pixel(30, 29), kRedPx);  // the centre corner
  EXPECT_EQ(Surf.Pixel(38, 22), kBluePx);
  EXPECT_EQ(Surf.Pixel(49, 29), kRedPx);  // the arc's ends
  EXPECT_EQ(Surf.Pixel(30, 10), kRedPx);
  // The other way round: three quarters, the upper right one left out.
  Surf.Fill(kSentinel);
  Canvas.Pie(10, 10, 50, 50, 30, 0, 60, 30);
  EXPECT_EQ(BoxOf(Changed(Surf)), (TRect{10, 10, 50, 50}));
  EXPECT_EQ(Surf.Pixel(38, 22), kSentinel);
  EXPECT_EQ(Surf.Pixel(22, 38), kBluePx);
  EXPECT_EQ(Surf.Pixel(22, 22), kBluePx);
  EXPECT_EQ(Surf.Pixel(38, 38), kBluePx);
}

TEST_F(ShapesTest, PieWithTheSameRayTwiceIsTheWholeEllipse) {
  Canvas.Pie(10, 10, 50, 50, 45, 20, 60, 10);
  TPixelSet pie = Changed(Surf);
  Surf.Fill(kSentinel);
  Canvas.Ellipse(10, 10, 50, 50);
  EXPECT_EQ(pie, Changed(Surf));
}

TEST_F(ShapesTest, ChordHalvesAndClearPen) {
  // Right to left counter-clockwise: the upper half, closed by the diameter.
  Canvas.Chord(10, 10, 50, 50, 60, 30, 0, 30);
  EXPECT_EQ(BoxOf(Changed(Surf)), (TRect{10, 10, 50, 30}));
  for (int x = 11; x < 49; ++x) EXPECT_EQ(Surf.Pixel(x, 29), kRedPx) << x;
  EXPECT_EQ(Surf.Pixel(30, 28), kBluePx);
  Surf.Fill(kSentinel);
  Canvas.Chord(10, 10, 50, 50, 0, 30, 60, 30);  // the lower half
  EXPECT_EQ(BoxOf(Changed(Surf)), (TRect{10, 30, 50, 50}));
  // A quarter chord lies beyond its line, inside the quarter.
  Surf.Fill(kSentinel);
  Canvas.Chord(10, 10, 50, 50, 60, 30, 30, 0);
  for (auto [x, y] : Changed(Surf)) {
    EXPECT_TRUE(x >= 30 && y < 30) << x << "," << y;
    EXPECT_GE(x - y, 20) << x << "," << y;  // on or beyond the line x - y = 20
  }
  EXPECT_EQ(Surf.Pixel(30, 29), kSentinel);
  // A clear pen: the fill of the one pixel smaller figure, whose centre
  // (29.5, 29.5) lies above the two rays, so its middle row is kept.
  Surf.Fill(kSentinel);
  ClearPen();
  Canvas.Chord(10, 10, 50, 50, 60, 30, 0, 30);
  EXPECT_EQ(BoxOf(Changed(Surf)), (TRect{10, 10, 49, 30}));
  EXPECT_EQ(Changed(Surf), WithColor(Surf, kBluePx));
}

TEST_F(ShapesTest, ArcIsPenOnlyAndPartOfTheEllipseOutline) {
  Canvas.Ellipse(10, 10, 50, 50);
  const TPixelSet outline = WithColor(Surf, kRedPx);
  Surf.Fill(kSentinel);
  Canvas.Arc(10, 10, 50, 50, 7, 3, 7, 3);  // the same ray: the whole outline
  EXPECT_EQ(Changed(Surf), outline);
  Surf.Fill(kSentinel);
  Canvas.Arc(10, 10, 50, 50, 60, 30, 30, 0);
  const TPixelSet quarter = Changed(Surf);
  EXPECT_EQ(WithColor(Surf, kRedPx), quarter);
  TPixelSet expected;
  for (auto [x, y] : outline)
    if (x >= 30 && y < 30) expected.insert({x, y});
  EXPECT_EQ(quarter, expected);
  Surf.Fill(kSentinel);
  ClearPen();
  Canvas.Arc(10, 10, 50, 50, 60, 30, 30, 0);
  EXPECT_TRUE(Changed(Surf).empty());
}

// ---- Every figure: clear brush, clipping, raster modes

TEST_F(ShapesTest, ClearBrushLeavesTheInsideAlone) {
  Canvas.Brush().SetStyle(bsClear);
  for (const TFigureCase& f : AllFigures()) {
    SCOPED_TRACE(f.Name);
    Surf.Fill(kSentinel);
    f.Draw(Canvas);
    EXPECT_FALSE(Changed(Surf).empty());
    EXPECT_EQ(Changed(Surf), WithColor(Surf, kRedPx));
  }
}

TEST_F(ShapesTest, FiguresStayInsideTheClip) {
  for (const TFigureCase& f : AllFigures()) {
    SCOPED_TRACE(f.Name);
    // Unclipped, for reference.
    TCanvas ref(&Surf);
    ref.Pen().SetColor(clRed);
    ref.Brush().SetColor(clBlue);
    Surf.Fill(kSentinel);
    f.Draw(ref);
    std::vector<uint32_t> full(Surf.Data(), Surf.Data() + 64 * 64);

    // Clipped to a rectangle and a hole cut out of it.
    TCanvas c(&Surf);
    c.Pen().SetColor(clRed);
    c.Brush().SetColor(clBlue);
    c.IntersectClipRect({12, 3, 37, 45});
    c.ExcludeClipRect({20, 20, 26, 30});
    Surf.Fill(kSentinel);
    f.Draw(c);
    int inside = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const bool visible = x >= 12 && x < 37 && y >= 3 && y < 45 && !(x >= 20 && x < 26 && y >= 20 && y < 30);
        if (visible) {
          ASSERT_EQ(Surf.Pixel(x, y), full[size_t(y * 64 + x)]) << x << "," << y;
          inside += Surf.Pixel(x, y) != kSentinel;
        } else {
          ASSERT_EQ(Surf.Pixel(x, y), kSentinel) << x << "," << y;
        }
      }
    EXPECT_GT(inside, 0);
  }
}

TEST_F(ShapesTest, XorFiguresTouchEveryPixelOnceAndUndoThemselves) {
  // A background that is not uniform, so a wrong restore shows.
  auto paintBackground = [&] {
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) Surf.SetPixel(x, y, uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 0x40);
  };
  for (int width : {1, 3}) {
    for (const TFigureCase& f : AllFigures()) {
      SCOPED_TRACE(f.Name + " width " + std::to_string(width));
      Canvas.Pen().SetWidth(width);
      Canvas.Pen().SetMode(pmXor);
      paintBackground();
      TSurface before = Surf;
      f.Draw(Canvas);
      int changed = 0;
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
          const uint32_t d = Surf.Pixel(x, y) ^ before.Pixel(x, y);
          // Red for the pen, blue for the brush, never both.
          ASSERT_TRUE(d == 0 || d == kRedPx || d == kBluePx)
              << "pixel " << x << "," << y << " changed by " << std::hex << d;
          changed += d != 0;
        }
      EXPECT_GT(changed, 0);
      f.Draw(Canvas);
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(Surf.Pixel(x, y), before.Pixel(x, y)) << x << "," << y;
    }
  }
}

// ---- Regions from figures

TEST_F(ShapesTest, FigureRegionsHoldThePixelsOfTheClearPenFigure) {
  ClearPen();
  Canvas.Ellipse(7, 9, 45, 38);
  EXPECT_EQ(RegionPixels(TRegion::FromEllipse({7, 9, 45, 38})), Changed(Surf));

  Surf.Fill(kSentinel);
  Canvas.RoundRect(3, 4, 50, 33, 18, 11);
  EXPECT_EQ(RegionPixels(TRegion::FromRoundRect({3, 4, 50, 33}, 18, 11)), Changed(Surf));

  const std::vector<TPoint> pts = {{30, 2}, {40, 50}, {5, 20}, {55, 20}, {20, 50}};  // a star
  Surf.Fill(kSentinel);
  Canvas.Polygon(pts);
  EXPECT_EQ(RegionPixels(TRegion::FromPolygon(pts, ALTERNATE)), Changed(Surf));
  Surf.Fill(kSentinel);
  Canvas.SetPolyFillMode(fmWinding);
  Canvas.Polygon(pts);
  const TPixelSet winding = Changed(Surf);
  EXPECT_EQ(RegionPixels(TRegion::FromPolygon(pts, WINDING)), winding);
  EXPECT_TRUE(winding.count({30, 28}));  // the middle of the star

  const std::vector<TPoint> two = {{2, 2}, {20, 2}, {20, 20}, {2, 20}, {30, 30}, {60, 35}, {40, 60}};
  const std::vector<int> counts = {4, 3};
  Surf.Fill(kSentinel);
  Canvas.PolyPolygon(two, counts);
  EXPECT_EQ(RegionPixels(TRegion::FromPolyPolygon(two, counts, WINDING)), Changed(Surf));
  // The elliptic region reaches the left edge of its bounds but stops one
  // pixel short of the right one.
  EXPECT_TRUE(TRegion::FromEllipse({7, 9, 45, 38}).ContainsPoint(7, 23));
  EXPECT_TRUE(TRegion::FromEllipse({7, 9, 45, 38}).ContainsPoint(43, 23));
  EXPECT_FALSE(TRegion::FromEllipse({7, 9, 45, 38}).ContainsPoint(44, 23));
  EXPECT_TRUE(TRegion::FromEllipse({7, 9, 7, 38}).IsEmpty());
}
