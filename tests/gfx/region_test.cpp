// TRegion against a per-pixel model: every operation's pixel set is compared
// with a bool grid, and every result is checked for the canonical band form.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "host/gfx/region.h"

namespace {

// The model covers [-16, 80) in both directions so that offset regions still fit.
constexpr int kOrg = -16;
constexpr int kSize = 96;

// Per-pixel model of a region: a 96 x 96 bool array indexed by (y - kOrg) * kSize + (x - kOrg), so
// (-16, -16) maps to 0 and (0, 0) to 16 * 96 + 16 = 1552. Get answers false outside the area; Set
// does no range check, so callers keep coordinates within [-16, 80).
struct TGrid {
  std::array<bool, kSize * kSize> Px{};
  bool Get(int x, int y) const {
    if (x < kOrg || y < kOrg || x >= kOrg + kSize || y >= kOrg + kSize) return false;
    return Px[size_t((y - kOrg) * kSize + (x - kOrg))];
  }
  void Set(int x, int y, bool v) { Px[size_t((y - kOrg) * kSize + (x - kOrg))] = v; }
  void Fill(const TRect& r) {
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) Set(x, y, true);
  }
  // The defaulted comparison compares all 9216 pixels, so two grids are equal exactly when they
  // hold the same pixel set.
  bool operator==(const TGrid&) const = default;
};

// Rasterises a region's own rectangle list; the EXPECTs report any rectangle outside the model
// area before Fill writes into the array.
TGrid GridOf(const TRegion& rgn) {
  TGrid g;
  for (const TRect& r : rgn.Rects()) {
    EXPECT_GE(r.Left, kOrg);
    EXPECT_GE(r.Top, kOrg);
    EXPECT_LE(r.Right, kOrg + kSize);
    EXPECT_LE(r.Bottom, kOrg + kSize);
    g.Fill(r);
  }
  return g;
}

// The reference pixel set for a list of input rectangles: their raw union, built independently of
// TRegion.
TGrid GridOfRects(const std::vector<TRect>& rects) {
  TGrid g;
  for (const TRect& r : rects) g.Fill(r);  // inverted and empty ones fill nothing
  return g;
}

// Describes the first broken invariant of the canonical form, or "" if none.
std::string CanonicalError(const TRegion& rgn) {
  const std::vector<TRect>& rs = rgn.Rects();
  // An empty list must come with an all-zero bounding box.
  if (rs.empty()) return rgn.BoundingBox() == TRect{} ? "" : "empty region with non-zero bounds";
  // The box starts at the first rectangle and grows with UnionRect, so at the end it is the tight
  // hull the region must report.
  TRect box{rs[0].Left, rs[0].Top, rs[0].Right, rs[0].Bottom};
  for (size_t i = 0; i < rs.size(); ++i) {
    const TRect& r = rs[i];
    const std::string at = " at rect " + std::to_string(i);
    if (r.IsEmpty()) return "empty rect" + at;
    box = UnionRect(box, r);
    if (i == 0) continue;
    const TRect& p = rs[i - 1];
    // Rectangles are ordered by Top, then Left; those sharing a Top form a band and must share a
    // Bottom.
    if (p.Top == r.Top) {
      if (p.Bottom != r.Bottom) return "band rects differ in height" + at;
      // Touching is rejected as well as overlap: [0,5) and [5,8) in one band should have been
      // merged into [0,8).
      if (p.Right >= r.Left) return "rects of a band touch, overlap or are unsorted" + at;
    } else {
      // A new band starts at or below the previous band's bottom; gaps between bands are allowed.
      if (p.Bottom > r.Top) return "bands overlap or are unsorted" + at;
    }
  }
  // Vertically adjacent bands must differ.
  size_t prev = 0, cur = 0;
  // Walks band by band; end stops one past the last rectangle with the current Top, and prev holds
  // the start of the band before.
  while (cur < rs.size()) {
    size_t end = cur;
    while (end < rs.size() && rs[end].Top == rs[cur].Top) ++end;
    // Two bands that touch vertically with the same number of rectangles and the same x ranges
    // should have been one taller band, e.g. rows 0-5 and 5-8 both covering [0,10) must be the
    // single rectangle (0,0,10,8).
    if (cur > 0 && rs[prev].Bottom == rs[cur].Top && cur - prev == end - cur) {
      bool same = true;
      for (size_t k = 0; k < end - cur; ++k)
        same = same && rs[prev + k].Left == rs[cur + k].Left && rs[prev + k].Right == rs[cur + k].Right;
      if (same) return "adjacent equal bands not merged at rect " + std::to_string(cur);
    }
    prev = cur;
    cur = end;
  }
  if (!(rgn.BoundingBox() == box)) return "bounding box is not tight";
  return "";
}

// Expected kind from the model: NULLREGION when no pixel is set, otherwise the rectangle count
// decides between SIMPLEREGION and COMPLEXREGION.
TRegionKind KindOf(const TGrid& g, const TRegion& rgn) {
  bool any = false;
  for (bool b : g.Px) any = any || b;
  if (!any) return NULLREGION;
  return rgn.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Random rectangles in [0, 64), some of them empty or inverted.
std::vector<TRect> RandomRects(std::mt19937& rng, int maxCount) {
  // Coordinates are 0..64 inclusive and the count may be zero, giving an empty list; kind values 0
  // and 1 (about one in five) keep the rectangle unnormalised, so it may be inverted.
  std::uniform_int_distribution<int> count(0, maxCount), coord(0, 64), kind(0, 9);
  std::vector<TRect> rects(size_t(count(rng)));
  for (TRect& r : rects) {
    r = Rect(coord(rng), coord(rng), coord(rng), coord(rng));
    const int k = kind(rng);
    if (k >= 2) r = NormalizeRect(r);  // mostly proper rectangles
    if (k == 9) r.Right = r.Left;      // and some zero-width ones
  }
  return rects;
}

// Per-pixel truth table for each combine mode; RGN_COPY ignores the second operand and any value
// outside the five modes yields false.
bool ModelOp(TRegionCombine mode, bool a, bool b) {
  switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    case RGN_COPY: return a;
  }
  return false;
}

// Applies the truth table cell by cell; both grids use the same indexing, so cell i is the same
// pixel in all three.
TGrid ModelCombine(const TGrid& a, const TGrid& b, TRegionCombine mode) {
  TGrid g;
  for (size_t i = 0; i < g.Px.size(); ++i) g.Px[i] = ModelOp(mode, a.Px[i], b.Px[i]);
  return g;
}

// The five valid modes; the loops below run every test once per mode.
constexpr TRegionCombine kModes[] = {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY};

TEST(Region, FromRectsMatchesModelAndIsCanonical) {
  std::mt19937 rng(1);
  // The fixed seed makes a failing iteration number reproducible.
  for (int iter = 0; iter < 300; ++iter) {
    const std::vector<TRect> rects = RandomRects(rng, 14);
    const TRegion rgn = TRegion::FromRects(rects);
    ASSERT_EQ(CanonicalError(rgn), "") << "iteration " << iter;
    ASSERT_TRUE(GridOf(rgn) == GridOfRects(rects)) << "iteration " << iter;
  }
}

TEST(Region, CombineMatchesModelForEveryMode) {
  for (TRegionCombine mode : kModes) {
    // Each mode gets its own seed, 100 plus the mode value, and so its own random sequence.
    std::mt19937 rng(100 + unsigned(mode));
    for (int iter = 0; iter < 300; ++iter) {
      const std::vector<TRect> ra = RandomRects(rng, 10), rb = RandomRects(rng, 10);
      const TRegion a = TRegion::FromRects(ra), b = TRegion::FromRects(rb);
      TRegion out(Rect(1, 2, 3, 4));  // prior content must not leak into the result
      const TRegionKind kind = out.Combine(a, b, mode);
      const TGrid want = ModelCombine(GridOfRects(ra), GridOfRects(rb), mode);
      ASSERT_EQ(CanonicalError(out), "") << "mode " << mode << " iteration " << iter;
      ASSERT_TRUE(GridOf(out) == want) << "mode " << mode << " iteration " << iter;
      // The returned kind must agree both with the model and with what Kind() reports afterwards.
      EXPECT_EQ(kind, KindOf(want, out));
      EXPECT_EQ(kind, out.Kind());
    }
  }
}

// The same region r is reused for four Combine calls, so each call must replace its previous
// content entirely.
TEST(Region, HelpersMatchCombine) {
  std::mt19937 rng(7);
  for (int iter = 0; iter < 100; ++iter) {
    const TRegion a = TRegion::FromRects(RandomRects(rng, 8));
    const TRegion b = TRegion::FromRects(RandomRects(rng, 8));
    TRegion r;
    r.Combine(a, b, RGN_AND);
    EXPECT_TRUE(a.Intersected(b) == r);
    r.Combine(a, b, RGN_OR);
    EXPECT_TRUE(a.United(b) == r);
    r.Combine(a, b, RGN_XOR);
    EXPECT_TRUE(a.Xored(b) == r);
    r.Combine(a, b, RGN_DIFF);
    EXPECT_TRUE(a.Subtracted(b) == r);
  }
}

TEST(Region, RectHelpersMatchModel) {
  std::mt19937 rng(8);
  for (int iter = 0; iter < 300; ++iter) {
    const std::vector<TRect> ra = RandomRects(rng, 10), rr = RandomRects(rng, 1);
    // RandomRects with a maximum of 1 can return no rectangle; an empty TRect then stands in, and
    // its model grid is empty.
    const TRect rect = rr.empty() ? TRect{} : rr[0];
    const TRegion a = TRegion::FromRects(ra);
    const TGrid ga = GridOfRects(ra), gr = GridOfRects({rect});
    const TRegion i = a.Intersected(rect), s = a.Subtracted(rect);
    ASSERT_EQ(CanonicalError(i), "") << iter;
    ASSERT_EQ(CanonicalError(s), "") << iter;
    EXPECT_TRUE(GridOf(i) == ModelCombine(ga, gr, RGN_AND)) << iter;
    EXPECT_TRUE(GridOf(s) == ModelCombine(ga, gr, RGN_DIFF)) << iter;
  }
}

// Combine must give the model result when the destination is also the first operand, the second
// operand, or both.
TEST(Region, CombineIsSafeWhenAnOperandIsTheResult) {
  for (TRegionCombine mode : kModes) {
    std::mt19937 rng(200 + unsigned(mode));
    for (int iter = 0; iter < 100; ++iter) {
      const std::vector<TRect> ra = RandomRects(rng, 10), rb = RandomRects(rng, 10);
      const TGrid ga = GridOfRects(ra), gb = GridOfRects(rb);
      const TRegion a0 = TRegion::FromRects(ra), b0 = TRegion::FromRects(rb);

      TRegion a = a0;
      a.Combine(a, b0, mode);  // a := a op b
      ASSERT_TRUE(GridOf(a) == ModelCombine(ga, gb, mode)) << "mode " << mode << " iteration " << iter;
      ASSERT_EQ(CanonicalError(a), "");

      TRegion b = b0;
      b.Combine(a0, b, mode);  // b := a op b
      ASSERT_TRUE(GridOf(b) == ModelCombine(ga, gb, mode)) << "mode " << mode << " iteration " << iter;

      TRegion c = a0;
      // With both operands equal, the model gives a for AND, OR and COPY and the empty set for XOR
      // and DIFF.
      c.Combine(c, c, mode);  // both operands are the result
      ASSERT_TRUE(GridOf(c) == ModelCombine(ga, ga, mode)) << "mode " << mode << " iteration " << iter;
      ASSERT_EQ(CanonicalError(c), "");
    }
  }
}

TEST(Region, OffsetMovesEveryPixel) {
  std::mt19937 rng(9);
  // Shifts up to 16 in either direction keep rectangles from 0..64 within the model area: 0 - 16 =
  // -16 and 64 + 16 = 80, exactly its edges.
  const int deltas[][2] = {{0, 0}, {5, 0}, {0, -7}, {-16, 16}, {13, -3}};
  for (const auto& d : deltas) {
    const std::vector<TRect> ra = RandomRects(rng, 10);
    TRegion a = TRegion::FromRects(ra);
    const TGrid ga = GridOfRects(ra);
    a.Offset(d[0], d[1]);
    ASSERT_EQ(CanonicalError(a), "");
    const TGrid g = GridOf(a);
    for (int y = kOrg; y < kOrg + kSize; ++y)
      for (int x = kOrg; x < kOrg + kSize; ++x)
        ASSERT_EQ(g.Get(x, y), ga.Get(x - d[0], y - d[1])) << x << "," << y;
  }
  TRegion empty;
  // An empty region stays empty with an all-zero bounding box rather than moving its bounds to (3,
  // 4).
  empty.Offset(3, 4);
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.BoundingBox(), TRect{});
}

TEST(Region, QueriesMatchModel) {
  std::mt19937 rng(10);
  // Query coordinates reach a little past the 0..64 range of the rectangles, so queries also fall
  // entirely outside the region.
  std::uniform_int_distribution<int> coord(-4, 68);
  for (int iter = 0; iter < 150; ++iter) {
    const std::vector<TRect> ra = RandomRects(rng, 10);
    const TRegion a = TRegion::FromRects(ra);
    const TGrid g = GridOfRects(ra);
    for (int y = -2; y < 67; ++y)
      for (int x = -2; x < 67; ++x) ASSERT_EQ(a.ContainsPoint(x, y), g.Get(x, y)) << x << "," << y;
    for (int k = 0; k < 40; ++k) {
      TRect r = NormalizeRect(Rect(coord(rng), coord(rng), coord(rng), coord(rng)));
      // For an empty rectangle the loops do not run, leaving any false and all true, so
      // IntersectsRect must be false and ContainsRect true.
      if (k % 8 == 0) r.Bottom = r.Top;  // empty rectangles too
      bool any = false, all = true;
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
          any = any || g.Get(x, y);
          all = all && g.Get(x, y);
        }
      EXPECT_EQ(a.IntersectsRect(r), any) << iter << " " << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
      EXPECT_EQ(a.ContainsRect(r), all) << iter << " " << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
    }
  }
}

TEST(Region, ForEachRunInRowMatchesModel) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> coord(-4, 68);
  for (int iter = 0; iter < 150; ++iter) {
    const std::vector<TRect> ra = RandomRects(rng, 12);
    const TRegion a = TRegion::FromRects(ra);
    const TGrid g = GridOfRects(ra);
    for (int y = -3; y < 68; ++y) {
      int x1 = coord(rng), x2 = coord(rng);
      // Otherwise x1 may exceed x2; then want is false everywhere and no run may be reported.
      if (iter % 3 == 0) x1 = -100, x2 = 100;  // the whole row
      // got covers x from -100 to 99, offset by 100 into the vector.
      std::vector<bool> got(200, false);
      int lastEnd = -1000;
      a.ForEachRunInRow(y, x1, x2, [&](int l, int r) {
        EXPECT_LT(l, r);
        EXPECT_GE(l, x1);
        EXPECT_LE(r, x2);
        // Requiring l strictly greater than the previous r means runs come left to right with at
        // least one pixel between them.
        EXPECT_GT(l, lastEnd) << "runs out of order or touching";
        lastEnd = r;
        for (int x = l; x < r; ++x) got[size_t(x + 100)] = true;
      });
      for (int x = -100; x < 100; ++x) {
        const bool want = x >= x1 && x < x2 && g.Get(x, y);
        ASSERT_EQ(got[size_t(x + 100)], want) << "iteration " << iter << " row " << y << " x " << x;
      }
    }
  }
}

TEST(Region, FromSpansMatchesModel) {
  std::mt19937 rng(12);
  std::uniform_int_distribution<int> coord(0, 64), count(0, 60);
  for (int iter = 0; iter < 200; ++iter) {
    std::vector<TSpan> spans(size_t(count(rng)));
    TGrid g;
    for (TSpan& s : spans) {
      // Y is 0..63 because 64 wraps to 0; X1 and X2 come unordered in odd iterations, and the
      // model loop fills nothing for an inverted span.
      s = TSpan{coord(rng) % 64, coord(rng), coord(rng)};
      if (iter % 2 == 0 && s.X1 > s.X2) std::swap(s.X1, s.X2);
      for (int x = s.X1; x < s.X2; ++x) g.Set(x, s.Y, true);
    }
    const TRegion rgn = TRegion::FromSpans(spans);
    ASSERT_EQ(CanonicalError(rgn), "") << iter;
    ASSERT_TRUE(GridOf(rgn) == g) << iter;
  }
}

TEST(Region, SamePixelsGiveEqualRegions) {
  const TRegion whole(Rect(10, 20, 50, 40));
  const TRect halvesH[] = {Rect(30, 20, 50, 40), Rect(10, 20, 30, 40)};
  const TRect halvesV[] = {Rect(10, 30, 50, 40), Rect(10, 20, 50, 30)};
  const TRect overlapping[] = {Rect(10, 20, 40, 40), Rect(20, 20, 50, 35), Rect(25, 30, 50, 40)};
  std::vector<TSpan> rows;
  // Each row's pieces [25,50) and [10,30) overlap into [10,50), so FromSpans must sort rows and
  // merge both across and down to reach the single rectangle.
  for (int y = 39; y >= 20; --y) {  // bottom-up, each row in two overlapping pieces
    rows.push_back(TSpan{y, 25, 50});
    rows.push_back(TSpan{y, 10, 30});
  }
  EXPECT_TRUE(TRegion::FromRects(halvesH) == whole);
  EXPECT_TRUE(TRegion::FromRects(halvesV) == whole);
  EXPECT_TRUE(TRegion::FromRects(overlapping) == whole);
  EXPECT_TRUE(TRegion::FromSpans(rows) == whole);
  EXPECT_TRUE(TRegion(Rect(10, 20, 30, 40)).United(TRegion(Rect(30, 20, 50, 40))) == whole);
  EXPECT_EQ(TRegion::FromSpans(rows).Kind(), SIMPLEREGION);

  // An L shape built from different pieces has one list.
  const TRect l1[] = {Rect(0, 0, 10, 5), Rect(0, 5, 4, 10)};
  // l1 splits the L horizontally and l2 vertically; the canonical form is the same either way:
  // band rows 0-5 over [0,10) and band rows 5-10 over [0,4).
  const TRect l2[] = {Rect(0, 0, 4, 10), Rect(4, 0, 10, 5)};
  const TRegion a = TRegion::FromRects(l1), b = TRegion::FromRects(l2);
  EXPECT_TRUE(a == b);
  const std::vector<TRect> want = {Rect(0, 0, 10, 5), Rect(0, 5, 4, 10)};
  EXPECT_EQ(a.Rects(), want);
  EXPECT_FALSE(a == whole);
}

TEST(Region, EmptyAndDegenerateRectsAreIgnored) {
  // Zero width, zero height, then inverted in both directions, in x only and in y only.
  const TRect degenerate[] = {Rect(5, 5, 5, 10), Rect(5, 5, 10, 5), Rect(10, 10, 0, 0),
                              Rect(10, 0, 0, 10), Rect(0, 10, 10, 0)};
  for (const TRect& r : degenerate) {
    const TRegion rgn(r);
    EXPECT_TRUE(rgn.IsEmpty());
    EXPECT_EQ(rgn.Kind(), NULLREGION);
    EXPECT_EQ(rgn.BoundingBox(), TRect{});
    TRegion s(Rect(0, 0, 3, 3));
    s.SetRect(r);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.BoundingBox(), TRect{});
    EXPECT_FALSE(TRegion(Rect(0, 0, 20, 20)).IntersectsRect(r));
  }
  EXPECT_TRUE(TRegion::FromRects(degenerate).IsEmpty());
  // One span of zero width and one with X1 past X2.
  const TSpan spans[] = {{3, 5, 5}, {4, 9, 2}};
  EXPECT_TRUE(TRegion::FromSpans(spans).IsEmpty());
  EXPECT_TRUE(TRegion::FromRects({}).IsEmpty());
  // An empty rectangle gives a region equal to the default-constructed one.
  EXPECT_TRUE(TRegion() == TRegion(Rect(1, 1, 1, 1)));

  TRegion r(Rect(0, 0, 4, 4));
  r.Clear();
  EXPECT_TRUE(r.IsEmpty());
  EXPECT_EQ(r.BoundingBox(), TRect{});
  EXPECT_FALSE(r.ContainsPoint(0, 0));
  int calls = 0;
  r.ForEachRunInRow(0, -10, 10, [&](int, int) { ++calls; });
  EXPECT_EQ(calls, 0);
}

TEST(Region, KindAndCombineResults) {
  const TRegion a(Rect(0, 0, 10, 10)), b(Rect(5, 5, 15, 15)), far(Rect(50, 50, 60, 60));
  // a is (0,0)-(10,10) and b is (5,5)-(15,15). OR gives 3 bands: rows 0-5 [0,10), 5-10 [0,15),
  // 10-15 [5,15). XOR splits the middle band into [0,5) and [10,15), giving 4. DIFF keeps rows 0-5
  // [0,10) and rows 5-10 [0,5), giving 2.
  struct TCase {
    const TRegion* A;
    const TRegion* B;
    TRegionCombine Mode;
    TRegionKind Kind;
    size_t Rects;
  } cases[] = {
      {&a, &b, RGN_AND, SIMPLEREGION, 1},   {&a, &far, RGN_AND, NULLREGION, 0},
      {&a, &b, RGN_OR, COMPLEXREGION, 3},   {&a, &a, RGN_OR, SIMPLEREGION, 1},
      {&a, &b, RGN_XOR, COMPLEXREGION, 4},  {&a, &a, RGN_XOR, NULLREGION, 0},
      {&a, &b, RGN_DIFF, COMPLEXREGION, 2}, {&a, &a, RGN_DIFF, NULLREGION, 0},
      {&a, &far, RGN_DIFF, SIMPLEREGION, 1}, {&b, &far, RGN_COPY, SIMPLEREGION, 1},
  };
  for (const TCase& c : cases) {
    TRegion r;
    EXPECT_EQ(r.Combine(*c.A, *c.B, c.Mode), c.Kind) << c.Mode;
    EXPECT_EQ(r.Kind(), c.Kind);
    EXPECT_EQ(r.Rects().size(), c.Rects) << c.Mode;
  }
  TRegion r;
  r.Combine(b, far, RGN_COPY);
  EXPECT_TRUE(r == b);
  EXPECT_EQ(r.BoundingBox(), Rect(5, 5, 15, 15));
  r.Combine(a, b, RGN_OR);
  EXPECT_EQ(r.BoundingBox(), Rect(0, 0, 15, 15));
  EXPECT_EQ(TRegion().Kind(), NULLREGION);
  // An unknown mode reports an error and leaves the region alone.
  TRegion kept(a);
  // The values 0 and 6 lie outside the five modes.
  EXPECT_EQ(kept.Combine(b, far, TRegionCombine(0)), ERROR_REGION);
  EXPECT_EQ(kept.Combine(b, far, TRegionCombine(6)), ERROR_REGION);
  EXPECT_TRUE(kept == a);
}

TEST(Region, ContainsRectOverBands) {
  // Two bands with a shared column range: a rect spanning both is inside;
  // one reaching into a gap between bands is not.
  const TRect parts[] = {Rect(0, 0, 20, 5), Rect(5, 5, 15, 10), Rect(0, 12, 20, 20)};
  const TRegion r = TRegion::FromRects(parts);
  EXPECT_TRUE(r.ContainsRect(Rect(5, 0, 15, 10)));
  EXPECT_FALSE(r.ContainsRect(Rect(5, 0, 15, 11)));
  EXPECT_FALSE(r.ContainsRect(Rect(4, 0, 15, 10)));
  EXPECT_TRUE(r.ContainsRect(Rect(0, 12, 20, 20)));
  EXPECT_FALSE(r.ContainsRect(Rect(0, 9, 20, 13)));
  // Touches the middle band at pixel (14, 9).
  EXPECT_TRUE(r.IntersectsRect(Rect(14, 9, 30, 11)));
  // x from 15 misses the middle band, which ends at 15, and rows 10 and 11 are empty.
  EXPECT_FALSE(r.IntersectsRect(Rect(15, 5, 30, 12)));
  EXPECT_FALSE(r.IntersectsRect(Rect(0, 10, 30, 12)));
}

TEST(Region, ManyBandsLookup) {
  // A comb of 500 one-row bands: lookups in the middle rely on the band search.
  std::vector<TRect> rects;
  // Even rows only, x from y % 7 to y % 7 + 10 + y % 3, e.g. row 4 covers [4,15); the empty odd
  // rows keep the 500 bands separate, so none merge.
  for (int y = 0; y < 1000; y += 2) rects.push_back(Rect(y % 7, y, y % 7 + 10 + y % 3, y + 1));
  const TRegion r = TRegion::FromRects(rects);
  ASSERT_EQ(CanonicalError(r), "");
  for (int y = 0; y < 1000; ++y) {
    const bool on = y % 2 == 0;
    EXPECT_EQ(r.ContainsPoint(y % 7, y), on) << y;
    // The right edge is exclusive, so the pixel at X2 is outside.
    EXPECT_FALSE(r.ContainsPoint(y % 7 + 10 + y % 3, y));
    int n = 0;
    r.ForEachRunInRow(y, -5, 5000, [&](int l, int rr) {
      ++n;
      EXPECT_EQ(l, y % 7);
      EXPECT_EQ(rr, y % 7 + 10 + y % 3);
    });
    // One run on each even row and none on odd rows.
    EXPECT_EQ(n, on ? 1 : 0) << y;
  }
}

}  // namespace
