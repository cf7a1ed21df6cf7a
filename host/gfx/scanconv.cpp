// Scan conversion of polygons and curved figures into pixel runs.
//
// [SECTION] Span-set arithmetic
// [SECTION] Lines
// [SECTION] Polygons
// [SECTION] Ellipses and round rectangles
// [SECTION] Arcs, pies and chords
//
// Everything is integer arithmetic except the chord line, whose end points
// lie on the ellipse at irrational positions. Curved figures work in doubled
// coordinates relative to the figure's centre so that half-pixel centres
// stay integral: a pixel x of bounds (L, R) sits at X = 2x + 1 - (L + R).
#include "host/gfx/scanconv.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace vxscan {

namespace {

using i64 = long long;
using i128 = __int128;

constexpr i64 kNegInf = LLONG_MIN / 4;
constexpr i64 kPosInf = LLONG_MAX / 4;

i64 FloorDiv(i128 a, i128 b) {  // b != 0
  i128 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return i64(q);
}
i64 CeilDiv(i128 a, i128 b) { return -FloorDiv(-a, b); }

int ClampInt(i64 v) { return int(std::clamp<i64>(v, INT_MIN, INT_MAX)); }

constexpr TRect kEverything{INT_MIN, INT_MIN, INT_MAX, INT_MAX};

const TRect& LimitOf(const TRect* limit) { return limit ? *limit : kEverything; }

// Appends [x1, x2) on row y cut to [lo, hi) when anything is left.
void PushClipped(TSpans& out, i64 y, i64 x1, i64 x2, i64 lo, i64 hi) {
  x1 = std::max(x1, lo);
  x2 = std::min(x2, hi);
  if (x1 < x2) out.push_back({int(y), int(x1), int(x2)});
}

TSpans ErodeH(const TSpans& s) {
  TSpans out;
  out.reserve(s.size());
  for (const TSpan& sp : s)
    if (sp.X2 - sp.X1 > 2) out.push_back({sp.Y, sp.X1 + 1, sp.X2 - 1});
  return out;
}

}  // namespace

// [SECTION] Span-set arithmetic

TSpans Normalize(TSpans spans) {
  std::erase_if(spans, [](const TSpan& s) { return s.X1 >= s.X2; });
  std::sort(spans.begin(), spans.end(), [](const TSpan& a, const TSpan& b) {
    return a.Y != b.Y ? a.Y < b.Y : a.X1 < b.X1;
  });
  TSpans out;
  out.reserve(spans.size());
  for (const TSpan& s : spans) {
    if (!out.empty() && out.back().Y == s.Y && s.X1 <= out.back().X2)
      out.back().X2 = std::max(out.back().X2, s.X2);
    else
      out.push_back(s);
  }
  return out;
}

TSpans Union(const TSpans& a, const TSpans& b) {
  TSpans all;
  all.reserve(a.size() + b.size());
  all.insert(all.end(), a.begin(), a.end());
  all.insert(all.end(), b.begin(), b.end());
  return Normalize(std::move(all));
}

TSpans Intersect(const TSpans& a, const TSpans& b) {
  TSpans out;
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].Y != b[j].Y) {
      if (a[i].Y < b[j].Y) ++i; else ++j;
      continue;
    }
    const int lo = std::max(a[i].X1, b[j].X1);
    const int hi = std::min(a[i].X2, b[j].X2);
    if (lo < hi) out.push_back({a[i].Y, lo, hi});
    if (a[i].X2 < b[j].X2) ++i; else ++j;
  }
  return out;
}

TSpans Subtract(const TSpans& a, const TSpans& b) {
  TSpans out;
  out.reserve(a.size());
  size_t j = 0;
  for (const TSpan& s : a) {
    while (j < b.size() && (b[j].Y < s.Y || (b[j].Y == s.Y && b[j].X2 <= s.X1))) ++j;
    int cur = s.X1;
    for (size_t k = j; k < b.size() && b[k].Y == s.Y && b[k].X1 < s.X2; ++k) {
      if (b[k].X1 > cur) out.push_back({s.Y, cur, b[k].X1});
      cur = std::max(cur, b[k].X2);
    }
    if (cur < s.X2) out.push_back({s.Y, cur, s.X2});
  }
  return out;
}

TSpans ClipToRect(const TSpans& spans, const TRect& rect) {
  TSpans out;
  out.reserve(spans.size());
  for (const TSpan& s : spans) {
    if (s.Y < rect.Top || s.Y >= rect.Bottom) continue;
    PushClipped(out, s.Y, s.X1, s.X2, rect.Left, rect.Right);
  }
  return out;
}

TSpans ShiftRows(const TSpans& spans, int dy) {
  TSpans out = spans;
  for (TSpan& s : out) s.Y += dy;
  return out;
}

TSpans ErodeCross(const TSpans& shape) {
  return Intersect(Intersect(ErodeH(shape), ShiftRows(shape, 1)), ShiftRows(shape, -1));
}

TSpans ErodeSquare(const TSpans& shape) {
  return ErodeH(Intersect(Intersect(shape, ShiftRows(shape, 1)), ShiftRows(shape, -1)));
}

TSpans Erode(const TSpans& shape, int steps) {
  TSpans s = shape;
  for (int k = 0; k < steps && !s.empty(); ++k) s = (k % 2 == 0) ? ErodeCross(s) : ErodeSquare(s);
  return s;
}

TSpans Outline(const TSpans& shape, int width) {
  return Subtract(shape, Erode(shape, std::max(width, 1)));
}

TRect GrowRect(const TRect& r, int n) {
  return {ClampInt(i64(r.Left) - n), ClampInt(i64(r.Top) - n), ClampInt(i64(r.Right) + n),
          ClampInt(i64(r.Bottom) + n)};
}

long long PixelCount(const TSpans& spans) {
  long long n = 0;
  for (const TSpan& s : spans) n += s.X2 - s.X1;
  return n;
}

// [SECTION] Lines

TSpans LinePixels(TPoint a, TPoint b, const TRect* limit) {
  const TRect& lim = LimitOf(limit);
  const i64 dx = i64(b.X) - a.X, dy = i64(b.Y) - a.Y;
  const i64 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  // Ties go the host's way: these direction classes step the minor axis
  // when the error term is exactly zero.
  const int bias = ((dx < 0 && dy >= 0 && !xMajor) || (dx < 0 && dy < 0) || (dx >= 0 && dy < 0 && xMajor)) ? 1 : 0;
  const i64 major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  const i64 majorStart = xMajor ? a.X : a.Y, minorStart = xMajor ? a.Y : a.X;
  const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1, minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
  // Steps k whose major coordinate lies inside the limit.
  const i64 lo = xMajor ? lim.Left : lim.Top, hi = xMajor ? lim.Right : lim.Bottom;
  i64 k0 = majorStep > 0 ? lo - majorStart : majorStart - (hi - 1);
  i64 k1 = majorStep > 0 ? hi - majorStart : majorStart - lo + 1;
  k0 = std::max<i64>(k0, 0);
  k1 = std::min<i64>(k1, major);
  TSpans out;
  if (k0 >= k1) return out;
  // Before step k the minor axis has moved round(k * minor / major) times
  // (ties by the bias), the error term being err0 + 2*minor*k - 2*major*moved.
  const i64 err0 = 2 * minor - major;
  const i64 moved = FloorDiv(i128(2) * minor * k0 + major - 1 + bias, i128(2) * major);
  i64 err = i64(err0 + i128(2) * minor * k0 - i128(2) * major * moved);
  i64 mj = majorStart + majorStep * k0, mn = minorStart + minorStep * moved;
  for (i64 k = k0; k < k1; ++k) {
    const i64 x = xMajor ? mj : mn, y = xMajor ? mn : mj;
    if (y >= lim.Top && y < lim.Bottom && x >= lim.Left && x < lim.Right)
      out.push_back({int(y), int(x), int(x + 1)});
    if (err + bias > 0) {
      mn += minorStep;
      err += 2 * minor - 2 * major;
    } else {
      err += 2 * minor;
    }
    mj += majorStep;
  }
  return Normalize(std::move(out));
}

// [SECTION] Polygons

namespace {

// A non-horizontal edge, walked one row at a time. Its exact crossing with
// row y is X + Rem / Den (0 <= Rem < Den); the row range is [YTop, YBot):
// the upper end point belongs to the edge, the lower one to the next.
struct TEdge {
  i64 YTop = 0, YBot = 0;
  i64 X = 0, Rem = 0, Den = 1;
  i64 StepQ = 0, StepR = 0;  // per row: X += StepQ, Rem += StepR (with carry)
  int Dir = 0;               // +1 going down the screen, -1 going up
  TPoint Top{};
  i64 Dx = 0;

  void Seek(i64 y) {  // crossing at row y, from the top vertex
    const i128 total = i128(y - YTop) * Dx;
    const i64 q = FloorDiv(total, Den);
    X = Top.X + q;
    Rem = i64(total - i128(q) * Den);
  }
  void Step() {
    X += StepQ;
    Rem += StepR;
    if (Rem >= Den) {
      Rem -= Den;
      ++X;
    }
  }
  // The first integer column at or right of the crossing.
  i64 CeilX() const { return X + (Rem > 0 ? 1 : 0); }
};

}  // namespace

TSpans PolygonSpans(std::span<const TPoint> points, std::span<const int> counts, TPolyFillMode mode,
                    const TRect* limit) {
  const TRect& lim = LimitOf(limit);
  std::vector<TEdge> edges;
  size_t base = 0;
  for (int n : counts) {
    if (n < 0 || base + size_t(n) > points.size()) break;
    if (n >= 2) {
      for (int i = 0; i < n; ++i) {
        const TPoint p = points[base + size_t(i)];
        const TPoint q = points[base + size_t((i + 1) % n)];
        if (p.Y == q.Y) continue;  // horizontal edges only close the outline
        TEdge e;
        e.Dir = q.Y > p.Y ? 1 : -1;
        const TPoint top = q.Y > p.Y ? p : q, bot = q.Y > p.Y ? q : p;
        e.Top = top;
        e.YTop = std::max<i64>(top.Y, lim.Top);
        e.YBot = std::min<i64>(bot.Y, lim.Bottom);
        if (e.YTop >= e.YBot) continue;
        e.Den = i64(bot.Y) - top.Y;
        e.Dx = i64(bot.X) - top.X;
        e.StepQ = FloorDiv(e.Dx, e.Den);
        e.StepR = e.Dx - e.StepQ * e.Den;
        const i64 firstRow = e.YTop;
        e.YTop = top.Y;
        e.Seek(firstRow);
        e.YTop = firstRow;
        edges.push_back(e);
      }
    }
    base += size_t(n);
  }
  TSpans out;
  if (edges.empty()) return out;
  std::sort(edges.begin(), edges.end(), [](const TEdge& a, const TEdge& b) { return a.YTop < b.YTop; });

  std::vector<TEdge*> active;
  std::vector<std::pair<i64, int>> cross;
  size_t next = 0;
  i64 y = edges.front().YTop;
  while (next < edges.size() || !active.empty()) {
    if (active.empty() && edges[next].YTop > y) y = edges[next].YTop;
    while (next < edges.size() && edges[next].YTop == y) active.push_back(&edges[next++]);
    std::erase_if(active, [y](const TEdge* e) { return e->YBot <= y; });
    if (active.empty()) continue;

    // A point is inside when the crossings at or left of it (rounded up to
    // whole columns) give an odd count, or a non-zero winding number.
    cross.clear();
    for (const TEdge* e : active) cross.push_back({e->CeilX(), e->Dir});
    std::sort(cross.begin(), cross.end());
    int wind = 0;
    i64 start = 0;
    for (size_t i = 0; i < cross.size();) {
      const i64 x = cross[i].first;
      const bool wasIn = mode == WINDING ? wind != 0 : (wind & 1) != 0;
      for (; i < cross.size() && cross[i].first == x; ++i) wind += mode == WINDING ? cross[i].second : 1;
      const bool isIn = mode == WINDING ? wind != 0 : (wind & 1) != 0;
      if (!wasIn && isIn) start = x;
      if (wasIn && !isIn) PushClipped(out, y, start, x, lim.Left, lim.Right);
    }
    for (TEdge* e : active) e->Step();
    ++y;
  }
  return out;  // rows ascend and every row's runs ascend without touching
}

TSpans PolygonSpans(std::span<const TPoint> points, TPolyFillMode mode, const TRect* limit) {
  const int count[1] = {int(points.size())};
  return PolygonSpans(points, count, mode, limit);
}

// [SECTION] Ellipses and round rectangles

namespace {

uint64_t ISqrt(uint64_t m) {
  uint64_t r = uint64_t(std::sqrt(static_cast<long double>(m)));
  while (r > 0 && i128(r) * r > i128(m)) --r;
  while (i128(r + 1) * (r + 1) <= i128(m)) ++r;
  return r;
}

// Pixels from the left (and from the right) that row j of a w x h ellipse
// leaves out. The row holds the pixels whose centres lie inside the
// inscribed ellipse, at least the middle one or two, and the middle row or
// rows are always full so the figure reaches all four sides.
i64 EllipseInset(i64 w, i64 h, i64 j) {
  const i64 yy = 2 * j + 1 - h;  // doubled offset of the row's centre
  if (yy >= -1 && yy <= 1) return 0;
  const i128 num = i128(w) * w * (i128(h) * h - i128(yy) * yy);
  const uint64_t m = uint64_t(num / (i128(h) * h));
  i64 s = i64(ISqrt(m));  // the largest doubled half-width that fits
  const i64 parity = (w - 1) & 1;
  if ((s & 1) != parity) --s;
  if (s < parity) s = parity;
  return (w - 1 - s) / 2;
}

struct TFigureRows {
  i64 L, T, W, H;
  i64 Y0, Y1;  // rows to produce, cut to the limit
};

bool PrepareRows(const TRect& bounds, const TRect& lim, TFigureRows& f) {
  const TRect r = NormalizeRect(bounds);
  f.L = r.Left;
  f.T = r.Top;
  f.W = i64(r.Right) - r.Left;
  f.H = i64(r.Bottom) - r.Top;
  if (f.W <= 0 || f.H <= 0) return false;
  f.Y0 = std::max<i64>(r.Top, lim.Top);
  f.Y1 = std::min<i64>(r.Bottom, lim.Bottom);
  return f.Y0 < f.Y1;
}

}  // namespace

TSpans EllipseSpans(const TRect& bounds, const TRect* limit) {
  const TRect& lim = LimitOf(limit);
  TSpans out;
  TFigureRows f;
  if (!PrepareRows(bounds, lim, f)) return out;
  for (i64 y = f.Y0; y < f.Y1; ++y) {
    const i64 inset = EllipseInset(f.W, f.H, y - f.T);
    PushClipped(out, y, f.L + inset, f.L + f.W - inset, lim.Left, lim.Right);
  }
  return out;
}

TSpans EllipseOutline(const TRect& bounds, const TRect* limit) {
  if (!limit) return Outline(EllipseSpans(bounds), 1);
  const TRect grown = GrowRect(*limit, 1);
  return ClipToRect(Outline(EllipseSpans(bounds, &grown), 1), *limit);
}

TSpans RoundRectSpans(const TRect& bounds, int ellipseWidth, int ellipseHeight, const TRect* limit) {
  const TRect& lim = LimitOf(limit);
  TSpans out;
  TFigureRows f;
  if (!PrepareRows(bounds, lim, f)) return out;
  i64 ew = std::min<i64>(ellipseWidth, f.W), eh = std::min<i64>(ellipseHeight, f.H);
  if (ew <= 0 || eh <= 0) ew = eh = 0;
  // The top eh/2 rows take the corner ellipse's upper rows, the bottom eh/2
  // its lower rows; the rows between are full.
  const i64 half = eh / 2;
  for (i64 y = f.Y0; y < f.Y1; ++y) {
    const i64 i = y - f.T;
    i64 inset = 0;
    if (i < half) inset = EllipseInset(ew, eh, i);
    else if (i >= f.H - half) inset = EllipseInset(ew, eh, i - (f.H - eh));
    PushClipped(out, y, f.L + inset, f.L + f.W - inset, lim.Left, lim.Right);
  }
  return out;
}

// [SECTION] Arcs, pies and chords

namespace {

struct TVec {
  i64 X = 0, Y = 0;
};

// Positive when b lies counter-clockwise from a (as seen on the screen,
// y down) by less than half a turn.
i128 CrossCcw(i64 ax, i64 ay, i64 bx, i64 by) { return i128(ay) * bx - i128(ax) * by; }
i128 Dot(i64 ax, i64 ay, i64 bx, i64 by) { return i128(ax) * bx + i128(ay) * by; }

// How the range is assembled from the two half-planes H1 (counter-clockwise
// of the start ray by at most half a turn) and H2 (clockwise of the end ray
// by at most half a turn).
enum class TSweepKind { Full, Both, Either };

TSweepKind KindOf(TVec s, TVec e) {
  const i128 c = CrossCcw(s.X, s.Y, e.X, e.Y);
  if (c == 0 && Dot(s.X, s.Y, e.X, e.Y) > 0) return TSweepKind::Full;
  return c >= 0 ? TSweepKind::Both : TSweepKind::Either;
}

TVec NonZero(TVec v) { return (v.X == 0 && v.Y == 0) ? TVec{1, 0} : v; }

// The geometry shared by arcs, pies and chords of one bounds rectangle.
struct TSweep {
  TFigureRows F;
  i64 SumX = 0, SumY = 0;  // L + R and T + B: centre offsets in doubled units
  TVec S, E;               // ray directions, doubled units
  TSweepKind Kind = TSweepKind::Full;

  i64 DoubledX(i64 x) const { return 2 * x + 1 - SumX; }
  i64 DoubledY(i64 y) const { return 2 * y + 1 - SumY; }
};

bool PrepareSweep(const TRect& bounds, TPoint start, TPoint end, const TRect& lim, TSweep& w) {
  if (!PrepareRows(bounds, lim, w.F)) return false;
  w.SumX = 2 * w.F.L + w.F.W;
  w.SumY = 2 * w.F.T + w.F.H;
  w.S = NonZero({2 * i64(start.X) - w.SumX, 2 * i64(start.Y) - w.SumY});
  w.E = NonZero({2 * i64(end.X) - w.SumX, 2 * i64(end.Y) - w.SumY});
  w.Kind = KindOf(w.S, w.E);
  return true;
}

// The columns x (as a closed range) of row Y (doubled) for which
// a * X <= b * Y holds, X being the doubled offset of x.
void HalfPlaneRow(const TSweep& w, i64 a, i64 b, i64 yy, i64& lo, i64& hi) {
  const i128 rhs = i128(b) * yy;
  const i64 c = 1 - w.SumX;  // X = 2x + c
  lo = kNegInf;
  hi = kPosInf;
  if (a == 0) {
    if (rhs < 0) lo = kPosInf, hi = kNegInf;  // nothing
  } else if (a > 0) {
    hi = FloorDiv(i128(FloorDiv(rhs, a)) - c, 2);
  } else {
    lo = CeilDiv(i128(CeilDiv(rhs, a)) - c, 2);
  }
}

// Cuts the spans of one row to the range of the sweep.
void CutRowToSweep(const TSweep& w, const TSpan& sp, TSpans& out) {
  if (w.Kind == TSweepKind::Full) {
    out.push_back(sp);
    return;
  }
  const i64 yy = w.DoubledY(sp.Y);
  // H1: CrossCcw(S, P) >= 0  <=>  -S.Y * X <= -S.X * Y
  // H2: CrossCcw(P, E) >= 0  <=>   E.Y * X <=  E.X * Y
  i64 lo1, hi1, lo2, hi2;
  HalfPlaneRow(w, -w.S.Y, -w.S.X, yy, lo1, hi1);
  HalfPlaneRow(w, w.E.Y, w.E.X, yy, lo2, hi2);
  if (w.Kind == TSweepKind::Both) {
    PushClipped(out, sp.Y, std::max(lo1, lo2), std::min(hi1, hi2) + 1, sp.X1, sp.X2);
    return;
  }
  // Either half-plane: up to two runs, merged when they meet.
  if (lo1 > lo2 || (lo1 == lo2 && hi1 > hi2)) {
    std::swap(lo1, lo2);
    std::swap(hi1, hi2);
  }
  if (lo1 > hi1) {
    PushClipped(out, sp.Y, lo2, hi2 + 1, sp.X1, sp.X2);
  } else if (lo2 > hi2) {
    PushClipped(out, sp.Y, lo1, hi1 + 1, sp.X1, sp.X2);
  } else if (lo2 <= hi1 + 1) {
    PushClipped(out, sp.Y, lo1, std::max(hi1, hi2) + 1, sp.X1, sp.X2);
  } else {
    PushClipped(out, sp.Y, lo1, hi1 + 1, sp.X1, sp.X2);
    PushClipped(out, sp.Y, lo2, hi2 + 1, sp.X1, sp.X2);
  }
}

TSpans CutToSweep(const TSweep& w, const TSpans& spans) {
  TSpans out;
  out.reserve(spans.size());
  for (const TSpan& sp : spans) CutRowToSweep(w, sp, out);
  return out;
}

}  // namespace

bool InSweep(long long sx, long long sy, long long ex, long long ey, long long px, long long py) {
  const TVec s = NonZero({sx, sy}), e = NonZero({ex, ey});
  const bool h1 = CrossCcw(s.X, s.Y, px, py) >= 0;
  const bool h2 = CrossCcw(px, py, e.X, e.Y) >= 0;
  switch (KindOf(s, e)) {
    case TSweepKind::Full: return true;
    case TSweepKind::Both: return h1 && h2;
    case TSweepKind::Either: return h1 || h2;
  }
  return true;
}

TSpans ArcSpans(const TRect& bounds, TPoint start, TPoint end, int width, const TRect* limit) {
  const TRect& lim = LimitOf(limit);
  TSweep w;
  if (!PrepareSweep(bounds, start, end, lim, w)) return {};
  const int pad = std::max(width, 1) + 1;
  const TRect grown = GrowRect(lim, pad);
  TSpans band = ClipToRect(Outline(EllipseSpans(bounds, &grown), width), lim);
  return CutToSweep(w, band);
}

TSpans PieSpans(const TRect& bounds, TPoint start, TPoint end, const TRect* limit) {
  const TRect& lim = LimitOf(limit);
  TSweep w;
  if (!PrepareSweep(bounds, start, end, lim, w)) return {};
  return CutToSweep(w, EllipseSpans(bounds, &lim));
}

TSpans ChordSpans(const TRect& bounds, TPoint start, TPoint end, const TRect* limit) {
  const TRect& lim = LimitOf(limit);
  TSweep w;
  if (!PrepareSweep(bounds, start, end, lim, w)) return {};
  TSpans full = EllipseSpans(bounds, &lim);
  if (w.Kind == TSweepKind::Full) return full;

  // The arc's end points: the rays meet the ellipse X^2/W^2 + Y^2/H^2 = 1
  // (doubled units). The kept side is the one left of the line from the
  // end point back to the start point, counter-clockwise on the screen.
  using ld = long double;
  const ld W = ld(w.F.W), H = ld(w.F.H);
  auto onEllipse = [&](TVec v, ld& x, ld& y) {
    const ld vx = ld(v.X), vy = ld(v.Y);
    const ld t = 1.0L / std::sqrt((vx * vx) / (W * W) + (vy * vy) / (H * H));
    x = vx * t;
    y = vy * t;
  };
  ld ax, ay, bx, by;
  onEllipse(w.S, ax, ay);
  onEllipse(w.E, bx, by);
  const ld dx = ax - bx, dy = ay - by;
  // Points on the line count as inside; the tolerance absorbs rounding of
  // the irrational end points so symmetric chords stay symmetric.
  const ld tol = 1e-7L * std::sqrt(dx * dx + dy * dy);
  const i64 c = 1 - w.SumX;
  TSpans out;
  out.reserve(full.size());
  for (const TSpan& sp : full) {
    const ld yy = ld(w.DoubledY(sp.Y));
    // CrossCcw(D, P - B) = dy * (X - bx) - dx * (Y - by) >= -tol
    const ld rhs = dx * (yy - by) + dy * bx - tol;  // dy * X >= rhs
    i64 lo = kNegInf, hi = kPosInf;
    if (std::fabs(dy) <= tol * 1e-3L) {
      if (rhs > 0) continue;
    } else if (dy > 0) {
      const ld xMin = rhs / dy;  // X >= xMin
      lo = xMin > ld(kPosInf) ? kPosInf : xMin < ld(kNegInf) ? kNegInf : i64(std::ceil((xMin - ld(c)) / 2));
    } else {
      const ld xMax = rhs / dy;  // X <= xMax
      hi = xMax > ld(kPosInf) ? kPosInf : xMax < ld(kNegInf) ? kNegInf : i64(std::floor((xMax - ld(c)) / 2));
    }
    PushClipped(out, sp.Y, lo, hi == kPosInf ? kPosInf : hi + 1, sp.X1, sp.X2);
  }
  return out;
}

}  // namespace vxscan
