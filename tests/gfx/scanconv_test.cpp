// Scan conversion: polygons against exact expectations and an independent
// point-by-point model, ellipse/round-rectangle shape properties for many
// sizes, arc ranges, pies, chords, lines and the span arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "host/gfx/scanconv.h"

using namespace vxscan;

namespace {

using TPixelSet = std::set<std::pair<int, int>>;  // (y, x)

TPixelSet PixelsOf(const TSpans& spans) {
  TPixelSet out;
  for (const TSpan& s : spans)
    for (int x = s.X1; x < s.X2; ++x) out.insert({s.Y, x});
  return out;
}

bool IsCanonical(const TSpans& spans) {
  for (size_t i = 0; i < spans.size(); ++i) {
    if (spans[i].X1 >= spans[i].X2) return false;
    if (i == 0) continue;
    const TSpan& a = spans[i - 1];
    const TSpan& b = spans[i];
    if (b.Y < a.Y) return false;
    if (b.Y == a.Y && b.X1 <= a.X2) return false;  // overlapping or touching
  }
  return true;
}

// Independent model of the polygon rule: count the edges whose exact
// crossing with row y lies at or left of x (upper end of an edge included,
// lower end excluded), compared with cross-multiplication only.
bool ModelInside(std::span<const TPoint> pts, std::span<const int> counts, TPolyFillMode mode, int x, int y) {
  int parity = 0, winding = 0;
  size_t base = 0;
  for (int n : counts) {
    for (int i = 0; i < n; ++i) {
      TPoint p = pts[base + i], q = pts[base + (i + 1) % n];
      if (p.Y == q.Y) continue;
      const int dir = q.Y > p.Y ? 1 : -1;
      if (p.Y > q.Y) std::swap(p, q);
      if (y < p.Y || y >= q.Y) continue;
      const long long lhs = (long long)(x - p.X) * (q.Y - p.Y);
      const long long rhs = (long long)(y - p.Y) * (q.X - p.X);
      if (lhs >= rhs) {
        parity ^= 1;
        winding += dir;
      }
    }
    base += n;
  }
  return mode == WINDING ? winding != 0 : parity != 0;
}

bool EightConnected(const TPixelSet& px) {
  if (px.empty()) return true;
  TPixelSet seen{*px.begin()};
  std::vector<std::pair<int, int>> stack{*px.begin()};
  while (!stack.empty()) {
    auto [y, x] = stack.back();
    stack.pop_back();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const std::pair<int, int> n{y + dy, x + dx};
        if (px.count(n) && !seen.count(n)) {
          seen.insert(n);
          stack.push_back(n);
        }
      }
  }
  return seen.size() == px.size();
}

TSpans Row(int y, int x1, int x2) { return {{y, x1, x2}}; }

}  // namespace

// ---- Polygons

struct TPolygonCase {
  const char* Name;
  std::vector<TPoint> Points;
  TSpans Expected;
};

TEST(PolygonSpans, SmallGlyphPolygonsAreExact) {
  const int cx = 20, cy = 30;
  const std::vector<TPolygonCase> cases = {
      {"down triangle",
       {{cx, cy + 2}, {cx - 3, cy - 2}, {cx + 4, cy - 2}},
       {{cy - 2, cx - 3, cx + 4}, {cy - 1, cx - 2, cx + 3}, {cy, cx - 1, cx + 2}, {cy + 1, cx, cx + 1}}},
      // The apex on the top row has no width there; the base row is the
      // bottom edge and stays out.
      {"up triangle",
       {{cx, cy - 2}, {cx - 3, cy + 2}, {cx + 4, cy + 2}},
       {{cy - 1, cx, cx + 1}, {cy, cx - 1, cx + 2}, {cy + 1, cx - 2, cx + 3}}},
      {"right triangle",
       {{cx + 2, cy}, {cx - 2, cy - 3}, {cx - 2, cy + 4}},
       {{cy - 2, cx - 2, cx}, {cy - 1, cx - 2, cx + 1}, {cy, cx - 2, cx + 2}, {cy + 1, cx - 2, cx + 1},
        {cy + 2, cx - 2, cx}, {cy + 3, cx - 2, cx - 1}}},
      {"left triangle",
       {{cx - 2, cy}, {cx + 2, cy - 3}, {cx + 2, cy + 4}},
       {{cy - 2, cx + 1, cx + 2}, {cy - 1, cx, cx + 2}, {cy, cx - 2, cx + 2}, {cy + 1, cx - 1, cx + 2},
        {cy + 2, cx, cx + 2}, {cy + 3, cx + 1, cx + 2}}},
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {}},
      {"x of 13 points",
       {{cx, cy - 1}, {cx + 1, cy - 2}, {cx + 3, cy - 2}, {cx + 1, cy}, {cx + 3, cy + 3}, {cx + 1, cy + 2},
        {cx, cy + 1}, {cx - 3, cy + 3}, {cx - 3, cy + 2}, {cx - 1, cy}, {cx - 3, cy - 2}, {cx - 1, cy - 2},
        {cx - 1, cy - 1}},
       {{cy - 2, cx - 3, cx - 1}, {cy - 2, cx + 1, cx + 3}, {cy - 1, cx - 2, cx + 2}, {cy, cx - 1, cx + 1},
        {cy + 1, cx - 2, cx + 2}, {cy + 2, cx - 3, cx - 1}, {cy + 2, cx + 1, cx + 3}}},
      {"x of 12 points",
       {{cx, cy - 1}, {cx + 1, cy - 2}, {cx + 3, cy - 2}, {cx + 1, cy}, {cx + 3, cy + 3}, {cx + 1, cy + 2},
        {cx, cy + 1}, {cx - 3, cy + 3}, {cx - 3, cy + 2}, {cx - 1, cy}, {cx - 3, cy - 2}, {cx - 1, cy - 2}},
       {{cy - 2, cx - 3, cx - 1}, {cy - 2, cx + 1, cx + 3}, {cy - 1, cx - 2, cx + 2}, {cy, cx - 1, cx + 1},
        {cy + 1, cx - 2, cx + 2}, {cy + 2, cx - 3, cx - 1}, {cy + 2, cx + 1, cx + 3}}},
  };
  for (const TPolygonCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSpans expected = c.Expected;
    if (expected.empty())  // the square: x 0..9 on rows 0..9
      for (int y = 0; y < 10; ++y) expected.push_back({y, 0, 10});
    for (TPolyFillMode mode : {ALTERNATE, WINDING}) EXPECT_EQ(PolygonSpans(c.Points, mode), expected);
    // Reversing the order of the points changes nothing.
    std::vector<TPoint> reversed(c.Points.rbegin(), c.Points.rend());
    EXPECT_EQ(PolygonSpans(reversed, ALTERNATE), expected);
  }
}

TEST(PolygonSpans, XShapesAreSymmetricAndInsideTheirBox) {
  const int cx = 7, cy = 9;
  const std::vector<TPoint> x13 = {{cx, cy - 1}, {cx + 1, cy - 2}, {cx + 3, cy - 2}, {cx + 1, cy}, {cx + 3, cy + 3},
                                   {cx + 1, cy + 2}, {cx, cy + 1}, {cx - 3, cy + 3}, {cx - 3, cy + 2}, {cx - 1, cy},
                                   {cx - 3, cy - 2}, {cx - 1, cy - 2}, {cx - 1, cy - 1}};
  const std::vector<TPoint> x12(x13.begin(), x13.end() - 1);
  for (const auto* pts : {&x13, &x12}) {
    const TPixelSet px = PixelsOf(PolygonSpans(*pts, ALTERNATE));
    ASSERT_FALSE(px.empty());
    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
    for (TPoint p : *pts) {
      minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
      minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
    }
    for (auto [y, x] : px) {
      EXPECT_TRUE(x >= minX && x < maxX && y >= minY && y < maxY) << x << "," << y;
      // Mirror images about column cx - 1/2 and about row cy.
      EXPECT_TRUE(px.count({y, 2 * cx - 1 - x})) << x << "," << y;
      EXPECT_TRUE(px.count({2 * cy - y, x})) << x << "," << y;
    }
    EXPECT_TRUE(EightConnected(px));
  }
}

TEST(PolygonSpans, MatchesPointModelOnRandomPolygons) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> coord(-12, 24), npts(2, 9), npolys(1, 3);
  for (int iter = 0; iter < 400; ++iter) {
    std::vector<TPoint> pts;
    std::vector<int> counts;
    const int polys = npolys(rng);
    for (int k = 0; k < polys; ++k) {
      const int n = npts(rng);
      counts.push_back(n);
      for (int i = 0; i < n; ++i) pts.push_back({coord(rng), coord(rng)});
    }
    for (TPolyFillMode mode : {ALTERNATE, WINDING}) {
      const TSpans spans = PolygonSpans(pts, counts, mode);
      ASSERT_TRUE(IsCanonical(spans));
      const TPixelSet px = PixelsOf(spans);
      for (int y = -14; y <= 26; ++y)
        for (int x = -14; x <= 26; ++x)
          ASSERT_EQ(px.count({y, x}) != 0, ModelInside(pts, counts, mode, x, y))
              << "iteration " << iter << " mode " << mode << " at " << x << "," << y;
    }
  }
}

TEST(PolygonSpans, AlternateAndWindingDifferOnAStar) {
  const std::vector<TPoint> star = {{50, 10}, {74, 82}, {12, 36}, {88, 36}, {26, 82}};
  const TPixelSet alt = PixelsOf(PolygonSpans(star, ALTERNATE));
  const TPixelSet wind = PixelsOf(PolygonSpans(star, WINDING));
  EXPECT_FALSE(alt.count({50, 50}));  // the pentagon in the middle is a hole
  EXPECT_TRUE(wind.count({50, 50}));
  EXPECT_TRUE(alt.count({20, 50}) && wind.count({20, 50}));  // a point of the star
  EXPECT_TRUE(std::includes(wind.begin(), wind.end(), alt.begin(), alt.end()));
}

TEST(PolygonSpans, PolyPolygonHolesAndDegenerateInput) {
  const std::vector<TPoint> pts = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {3, 3}, {7, 3}, {7, 7}, {3, 7}};
  const std::vector<int> counts = {4, 4};
  const TPixelSet alt = PixelsOf(PolygonSpans(pts, counts, ALTERNATE));
  EXPECT_EQ(alt.size(), 100u - 16u);
  EXPECT_FALSE(alt.count({5, 5}));
  // Same orientation: winding 2 inside the inner square, still filled.
  EXPECT_EQ(PixelsOf(PolygonSpans(pts, counts, WINDING)).size(), 100u);

  EXPECT_TRUE(PolygonSpans(std::vector<TPoint>{}, ALTERNATE).empty());
  EXPECT_TRUE(PolygonSpans(std::vector<TPoint>{{1, 1}}, ALTERNATE).empty());
  EXPECT_TRUE(PolygonSpans(std::vector<TPoint>{{1, 1}, {5, 9}}, ALTERNATE).empty());
  EXPECT_TRUE(PolygonSpans(std::vector<TPoint>{{0, 0}, {5, 5}, {10, 10}}, ALTERNATE).empty());  // collinear
  // A count running past the points stops the list.
  const std::vector<int> tooMany = {4, 40};
  EXPECT_EQ(PixelsOf(PolygonSpans(pts, tooMany, ALTERNATE)).size(), 100u);
}

TEST(PolygonSpans, LimitCutsRowsAndColumnsOnly) {
  const std::vector<TPoint> tri = {{-1000000, -5}, {1000000, 30}, {-20, 2000000}};
  const TRect limit{-7, 2, 40, 60};
  const TSpans limited = PolygonSpans(tri, ALTERNATE, &limit);
  ASSERT_FALSE(limited.empty());
  for (const TSpan& s : limited) EXPECT_TRUE(s.Y >= 2 && s.Y < 60 && s.X1 >= -7 && s.X2 <= 40);
  const TPixelSet px = PixelsOf(limited);
  const std::vector<int> count = {3};
  for (int y = limit.Top; y < limit.Bottom; ++y)
    for (int x = limit.Left; x < limit.Right; ++x)
      ASSERT_EQ(px.count({y, x}) != 0, ModelInside(tri, count, ALTERNATE, x, y)) << x << "," << y;
  EXPECT_FALSE(px.count({2, 39}));  // (39, 2) is above the long upper edge
  EXPECT_TRUE(px.count({59, -7}));
}

TEST(PolygonSpans, HugeCoordinatesDoNotOverflow) {
  // The diagonal x = y across nearly the whole int range: the crossing
  // products need more than 64 bits.
  const int k = INT_MAX - 1;
  const std::vector<TPoint> pts = {{-k, -k}, {k, k}, {-k, k}};
  const TRect limit{0, 0, 10, 10};
  TSpans expected;
  for (int y = 1; y < 10; ++y) expected.push_back({y, 0, y});
  EXPECT_EQ(PolygonSpans(pts, ALTERNATE, &limit), expected);
  EXPECT_EQ(PolygonSpans(pts, WINDING, &limit), expected);
}

// ---- Ellipses

TEST(EllipseSpans, ShapePropertiesForSizesUpTo20) {
  for (int w = 1; w <= 20; ++w)
    for (int h = 1; h <= 20; ++h) {
      SCOPED_TRACE(testing::Message() << w << " x " << h);
      const TRect b{5, -3, 5 + w, -3 + h};
      const TSpans fill = EllipseSpans(b);
      ASSERT_EQ(int(fill.size()), h);  // one run per row, every row
      int widest = 0;
      for (int i = 0; i < h; ++i) {
        const TSpan& s = fill[size_t(i)];
        EXPECT_EQ(s.Y, b.Top + i);
        EXPECT_GE(s.X1, b.Left);
        EXPECT_LE(s.X2, b.Right);
        EXPECT_EQ(s.X1 - b.Left, b.Right - s.X2);  // left/right mirror
        const TSpan& m = fill[size_t(h - 1 - i)];
        EXPECT_EQ(s.X1, m.X1);  // top/bottom mirror
        EXPECT_EQ(s.X2, m.X2);
        if (i <= (h - 1) / 2) {
          EXPECT_GE(s.X2 - s.X1, widest);  // widens towards the middle
          widest = s.X2 - s.X1;
        }
      }
      EXPECT_EQ(widest, w);  // the middle row reaches both sides

      const TSpans outline = EllipseOutline(b);
      ASSERT_TRUE(IsCanonical(outline));
      const TPixelSet o = PixelsOf(outline), f = PixelsOf(fill);
      EXPECT_TRUE(std::includes(f.begin(), f.end(), o.begin(), o.end()));
      EXPECT_TRUE(EightConnected(o));
      // Outline plus what is strictly inside gives the figure, without overlap.
      const TSpans inside = Subtract(fill, outline);
      EXPECT_EQ(PixelCount(inside) + PixelCount(outline), PixelCount(fill));
      EXPECT_EQ(inside, ErodeCross(fill));
      EXPECT_TRUE(o.count({b.Top, b.Left + (w - 1) / 2}));
      EXPECT_TRUE(o.count({b.Bottom - 1, b.Left + w / 2}));
      EXPECT_TRUE(o.count({b.Top + (h - 1) / 2, b.Left}));
      EXPECT_TRUE(o.count({b.Top + h / 2, b.Right - 1}));
    }
}

TEST(EllipseSpans, SmallSizesAndCircleRows) {
  EXPECT_EQ(EllipseSpans({0, 0, 1, 1}), Row(0, 0, 1));
  EXPECT_EQ(EllipseSpans({0, 0, 2, 2}), (TSpans{{0, 0, 2}, {1, 0, 2}}));
  EXPECT_EQ(EllipseSpans({0, 0, 3, 3}), (TSpans{{0, 0, 3}, {1, 0, 3}, {2, 0, 3}}));
  EXPECT_EQ(EllipseSpans({0, 0, 5, 5}), (TSpans{{0, 1, 4}, {1, 0, 5}, {2, 0, 5}, {3, 0, 5}, {4, 1, 4}}));
  // A 12 x 12 circle: widths 4, 8, 10, 10, 12 x 4, 10, 10, 8, 4.
  const int widths[12] = {4, 8, 10, 10, 12, 12, 12, 12, 10, 10, 8, 4};
  const TSpans c = EllipseSpans({0, 0, 12, 12});
  ASSERT_EQ(c.size(), 12u);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(c[size_t(i)].X2 - c[size_t(i)].X1, widths[i]) << "row " << i;
  // Its outline: the top run, then two pixels a side, then single pixels.
  const TSpans o = EllipseOutline({0, 0, 12, 12});
  EXPECT_EQ(o[0], (TSpan{0, 4, 8}));
  EXPECT_EQ(o[1], (TSpan{1, 2, 4}));
  EXPECT_EQ(o[2], (TSpan{1, 8, 10}));
  EXPECT_EQ(o[3], (TSpan{2, 1, 2}));
  EXPECT_EQ(PixelsOf(o).size(), 32u);
  // 3 x 3: a ring around the middle pixel.
  EXPECT_EQ(PixelCount(EllipseOutline({0, 0, 3, 3})), 8);
}

TEST(EllipseSpans, EmptyInvertedAndLimited) {
  EXPECT_TRUE(EllipseSpans({0, 0, 0, 10}).empty());
  EXPECT_TRUE(EllipseSpans({0, 0, 10, 0}).empty());
  EXPECT_TRUE(EllipseOutline({4, 4, 4, 4}).empty());
  EXPECT_EQ(EllipseSpans({10, 20, 0, 0}), EllipseSpans({0, 0, 10, 20}));
  // Flat and thin ellipses still reach all four sides.
  EXPECT_EQ(EllipseSpans({0, 0, 30, 2}), (TSpans{{0, 0, 30}, {1, 0, 30}}));
  EXPECT_EQ(EllipseSpans({0, 0, 2, 9}).size(), 9u);
  const TRect limit{-3, 5, 12, 9};
  const TRect b{-100, -50, 100, 50};
  EXPECT_EQ(EllipseSpans(b, &limit), ClipToRect(EllipseSpans(b), limit));
  EXPECT_EQ(EllipseOutline(b, &limit), ClipToRect(EllipseOutline(b), limit));
  // A huge ellipse costs only the limited rows.
  const TRect big{-1000000000, -1000000000, 1000000000, 1000000000};
  const TSpans part = EllipseSpans(big, &limit);
  EXPECT_EQ(part.size(), 4u);
  EXPECT_EQ(part[0], (TSpan{5, -3, 12}));
}

TEST(RoundRectSpans, CornersAndLimits) {
  const TRect b{2, 3, 16, 13};  // 14 x 10
  // No corner: the rectangle.
  TSpans rect;
  for (int y = 3; y < 13; ++y) rect.push_back({y, 2, 16});
  EXPECT_EQ(RoundRectSpans(b, 0, 0), rect);
  EXPECT_EQ(RoundRectSpans(b, 5, 0), rect);
  // Corners as large as the bounds: the ellipse.
  EXPECT_EQ(RoundRectSpans(b, 14, 10), EllipseSpans(b));
  EXPECT_EQ(RoundRectSpans(b, 100, 100), EllipseSpans(b));
  // 8 x 8 corners: the corner rows are those of an 8 x 8 circle, the rows
  // between are full.
  const TSpans rr = RoundRectSpans(b, 8, 8);
  const TSpans circle = EllipseSpans({0, 0, 8, 8});
  ASSERT_EQ(rr.size(), 10u);
  for (int i = 0; i < 4; ++i) {
    const int inset = circle[size_t(i)].X1;
    EXPECT_EQ(rr[size_t(i)], (TSpan{3 + i, 2 + inset, 16 - inset}));
    EXPECT_EQ(rr[size_t(9 - i)], (TSpan{12 - i, 2 + inset, 16 - inset}));
  }
  EXPECT_EQ(rr[4], (TSpan{7, 2, 16}));
  EXPECT_GT(rr[0].X1, 2);  // the corner pixel itself is cut
  // Odd corner sizes keep the figure symmetric.
  const TSpans odd = RoundRectSpans(b, 7, 5);
  for (size_t i = 0; i < odd.size(); ++i) {
    EXPECT_EQ(odd[i].X1 - 2, 16 - odd[i].X2);
    EXPECT_EQ(odd[i].X1, odd[odd.size() - 1 - i].X1);
  }
  const TRect limit{0, 4, 9, 8};
  EXPECT_EQ(RoundRectSpans(b, 8, 8, &limit), ClipToRect(rr, limit));
}

// ---- Arcs, pies, chords

TEST(Sweep, InSweepFollowsScreenCounterClockwise) {
  // Directions on the screen: right (1,0), up (0,-1), left (-1,0), down (0,1).
  struct TCase {
    long long sx, sy, ex, ey, px, py;
    bool in;
  };
  const TCase cases[] = {
      {1, 0, 0, -1, 1, -1, true},    // right -> up holds the upper right
      {1, 0, 0, -1, 1, 1, false},    // ... not the lower right
      {1, 0, 0, -1, -1, -1, false},  // ... nor the upper left
      {0, -1, 1, 0, 1, 1, true},     // up -> right goes the long way round
      {0, -1, 1, 0, 1, -1, false},
      {1, 0, 0, -1, 5, 0, true},      // on the start ray
      {1, 0, 0, -1, 0, -7, true},     // on the end ray
      {1, 0, 0, -1, -5, 0, false},    // opposite the start ray
      {1, 0, -1, 0, 0, -1, true},     // half turn right -> left: the top half
      {1, 0, -1, 0, 0, 1, false},
      {2, 2, 4, 4, -3, 1, true},      // same direction: everything
      {1, 0, 0, -1, 0, 0, true},      // the centre
      {0, 0, 0, 1, 1, -1, true},      // zero start counts as right
  };
  for (const TCase& c : cases)
    EXPECT_EQ(InSweep(c.sx, c.sy, c.ex, c.ey, c.px, c.py), c.in)
        << c.sx << "," << c.sy << " -> " << c.ex << "," << c.ey << " at " << c.px << "," << c.py;
}

TEST(PieSpans, QuadrantsPartitionTheEllipse) {
  const TRect b{0, 0, 16, 12};  // centre (8, 6)
  const TPoint right{20, 6}, up{8, -5}, left{-4, 6}, down{8, 30};
  const TSpans q1 = PieSpans(b, right, up), q2 = PieSpans(b, up, left), q3 = PieSpans(b, left, down),
               q4 = PieSpans(b, down, right);
  const TSpans all = EllipseSpans(b);
  EXPECT_EQ(Union(Union(q1, q2), Union(q3, q4)), all);
  EXPECT_EQ(PixelCount(q1) + PixelCount(q2) + PixelCount(q3) + PixelCount(q4), PixelCount(all));
  EXPECT_EQ(q1, ClipToRect(all, {8, 0, 16, 6}));  // upper right quarter exactly
  EXPECT_EQ(q3, ClipToRect(all, {0, 6, 8, 12}));
  // Half turns, and three quarters.
  EXPECT_EQ(PieSpans(b, right, left), ClipToRect(all, {0, 0, 16, 6}));
  EXPECT_EQ(PieSpans(b, left, right), ClipToRect(all, {0, 6, 16, 12}));
  EXPECT_EQ(PieSpans(b, up, right), Subtract(all, q1));
  // Rays in the same direction select the whole ellipse.
  EXPECT_EQ(PieSpans(b, {30, 20}, {19, 13}), all);
}

TEST(PieSpans, NarrowWedgeStaysBetweenItsRays) {
  const TRect b{0, 0, 41, 41};  // centre pixel (20, 20)
  const TSpans pie = PieSpans(b, {40, 10}, {40, 0});
  ASSERT_FALSE(pie.empty());
  for (auto [y, x] : PixelsOf(pie)) {
    EXPECT_GE(x, 20);
    EXPECT_LE(y, 20);
    EXPECT_TRUE(InSweep(40, -20, 40, -40, 2 * (x - 20), 2 * (y - 20))) << x << "," << y;
  }
  EXPECT_TRUE(PixelsOf(pie).count({20, 20}));  // the centre belongs to the pie
}

TEST(ChordSpans, CutsAlongTheLineBetweenTheArcEnds) {
  const TRect b{0, 0, 20, 20};
  const TSpans all = EllipseSpans(b);
  // A half turn: the chord is the diameter.
  EXPECT_EQ(ChordSpans(b, {25, 10}, {-5, 10}), ClipToRect(all, {0, 0, 20, 10}));
  EXPECT_EQ(ChordSpans(b, {10, -5}, {10, 25}), ClipToRect(all, {0, 0, 10, 20}));
  EXPECT_EQ(ChordSpans(b, {3, 3}, {6, 6}), all);  // same direction
  // A quarter: the part beyond the line from (20,10) to (10,0), inside the
  // quarter pie; its two sides together give the whole ellipse.
  const TSpans quarter = ChordSpans(b, {20, 10}, {10, 0});
  const TSpans rest = ChordSpans(b, {10, 0}, {20, 10});
  ASSERT_FALSE(quarter.empty());
  const TPixelSet qp = PixelsOf(quarter), pie = PixelsOf(PieSpans(b, {20, 10}, {10, 0}));
  EXPECT_TRUE(std::includes(pie.begin(), pie.end(), qp.begin(), qp.end()));
  for (auto [y, x] : qp) EXPECT_GE((x + 0.5) - (y + 0.5), 10.0 - 1e-9) << x << "," << y;
  EXPECT_EQ(Union(quarter, rest), all);
  EXPECT_FALSE(qp.count({1, 18}));  // outside the ellipse
}

TEST(ArcSpans, PiecesOfTheOutline) {
  const TRect b{0, 0, 16, 12};
  const TSpans outline = EllipseOutline(b);
  EXPECT_EQ(ArcSpans(b, {3, 3}, {3, 3}), outline);  // full turn
  const TSpans q = ArcSpans(b, {20, 6}, {8, -5});
  EXPECT_EQ(q, ClipToRect(outline, {8, 0, 16, 6}));
  EXPECT_TRUE(EightConnected(PixelsOf(q)));
  // An arc is part of the outline of its pie.
  const TPixelSet arc = PixelsOf(ArcSpans(b, {20, 2}, {0, 11}));
  const TPixelSet pieOutline = PixelsOf(Outline(PieSpans(b, {20, 2}, {0, 11}), 1));
  EXPECT_TRUE(std::includes(pieOutline.begin(), pieOutline.end(), arc.begin(), arc.end()));
  // Width 3: a band three pixels thick at the sides.
  const TSpans thick = ArcSpans({0, 0, 30, 30}, {1, 1}, {1, 1}, 3);
  EXPECT_EQ(ClipToRect(thick, {0, 15, 30, 16}), (TSpans{{15, 0, 3}, {15, 27, 30}}));
  const TRect limit{0, 0, 30, 3};
  EXPECT_EQ(ArcSpans({0, 0, 30, 30}, {1, 1}, {1, 1}, 3, &limit), ClipToRect(thick, limit));
}

// ---- Lines

TEST(LinePixels, EndPointsAndReversal) {
  EXPECT_TRUE(LinePixels({3, 3}, {3, 3}).empty());
  EXPECT_EQ(LinePixels({0, 0}, {4, 0}), Row(0, 0, 4));
  EXPECT_EQ(LinePixels({4, 0}, {0, 0}), Row(0, 1, 5));
  // Ties: (0,0)-(4,2) steps after the second pixel either way round.
  EXPECT_EQ(LinePixels({0, 0}, {4, 2}), (TSpans{{0, 0, 2}, {1, 2, 4}}));
  EXPECT_EQ(LinePixels({4, 2}, {0, 0}), (TSpans{{0, 1, 2}, {1, 2, 4}, {2, 4, 5}}));
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> c(-9, 9);
  for (int i = 0; i < 500; ++i) {
    const TPoint a{c(rng), c(rng)}, b{c(rng), c(rng)};
    const TSpans ab = LinePixels(a, b), ba = LinePixels(b, a);
    const int n = std::max(std::abs(b.X - a.X), std::abs(b.Y - a.Y));
    ASSERT_EQ(PixelCount(ab), n);
    if (n == 0) continue;
    EXPECT_TRUE(PixelsOf(ab).count({a.Y, a.X}));
    EXPECT_FALSE(PixelsOf(ab).count({b.Y, b.X}));
    // The same pixels whichever way the line is drawn.
    EXPECT_EQ(Union(ab, Row(b.Y, b.X, b.X + 1)), Union(ba, Row(a.Y, a.X, a.X + 1)))
        << a.X << "," << a.Y << " - " << b.X << "," << b.Y;
    // A limit starting part-way along the line picks up the same pixels.
    const TRect limit{c(rng), c(rng), c(rng) + 10, c(rng) + 10};
    EXPECT_EQ(LinePixels(a, b, &limit), ClipToRect(ab, limit))
        << a.X << "," << a.Y << " - " << b.X << "," << b.Y << " in " << limit.Left << "," << limit.Top;
  }
}

TEST(LinePixels, HugeLinesCostOnlyTheirVisiblePart) {
  const TRect limit{0, 0, 8, 8};
  // The diagonal through the limit, from far away: exactly its 8 pixels.
  const TSpans d = LinePixels({-1000000000, -1000000000}, {1000000000, 1000000000}, &limit);
  ASSERT_EQ(d.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(d[size_t(i)], (TSpan{i, i, i + 1}));
  // A shallow line: at x = 0 it is exactly half-way between rows 3 and 4.
  // Going right and down a tie keeps the row; going left and up a tie
  // steps, so both directions pick row 3 there.
  EXPECT_EQ(LinePixels({-1000000, 0}, {1000000, 7}, &limit), (TSpans{{3, 0, 1}, {4, 1, 8}}));
  EXPECT_EQ(LinePixels({1000000, 7}, {-1000000, 0}, &limit), (TSpans{{3, 0, 1}, {4, 1, 8}}));
}

// ---- Span arithmetic

TEST(SpanSets, NormalizeCombineAndErode) {
  EXPECT_EQ(Normalize({{1, 5, 8}, {0, 2, 3}, {1, 0, 5}, {1, 9, 9}, {1, 7, 10}}), (TSpans{{0, 2, 3}, {1, 0, 10}}));
  const TSpans a = {{0, 0, 10}, {1, 0, 10}, {2, 4, 6}};
  const TSpans b = {{0, 2, 4}, {0, 6, 8}, {2, 0, 5}, {3, 0, 1}};
  EXPECT_EQ(Intersect(a, b), (TSpans{{0, 2, 4}, {0, 6, 8}, {2, 4, 5}}));
  EXPECT_EQ(Subtract(a, b), (TSpans{{0, 0, 2}, {0, 4, 6}, {0, 8, 10}, {1, 0, 10}, {2, 5, 6}}));
  EXPECT_EQ(Union(a, b), (TSpans{{0, 0, 10}, {1, 0, 10}, {2, 0, 6}, {3, 0, 1}}));
  // A 5 x 5 square loses one ring per layer.
  TSpans sq;
  for (int y = 0; y < 5; ++y) sq.push_back({y, 0, 5});
  EXPECT_EQ(ErodeCross(sq), (TSpans{{1, 1, 4}, {2, 1, 4}, {3, 1, 4}}));
  EXPECT_EQ(Erode(sq, 2), Row(2, 2, 3));
  EXPECT_TRUE(Erode(sq, 3).empty());
  EXPECT_EQ(PixelCount(Outline(sq, 1)), 16);
  // The cross erosion keeps a corner pixel whose diagonal neighbour is
  // missing; the square erosion does not.
  const TSpans notch = {{0, 1, 5}, {1, 0, 5}, {2, 0, 5}, {3, 0, 5}};
  EXPECT_TRUE(PixelsOf(ErodeCross(notch)).count({1, 1}));
  EXPECT_FALSE(PixelsOf(ErodeSquare(notch)).count({1, 1}));
  EXPECT_EQ(ShiftRows(a, 2)[0], (TSpan{2, 0, 10}));
  EXPECT_EQ(GrowRect({INT_MIN + 1, 0, INT_MAX - 1, 5}, 3), (TRect{INT_MIN, -3, INT_MAX, 8}));
}
