// TCanvas lines: MoveTo/LineTo, Polyline, Rectangle, and the stroke paths the
// figures reuse for their outlines.
//
// A pen of width 1 walks the line with Bresenham's algorithm, painting the
// start point and not the end point, with the host's tie-breaking (see
// LineBias). Styled pens step a dash pattern per pixel; gaps take the
// background colour when the background mode is OPAQUE. A wider pen paints
// the union of discs of its width along the path (round caps and joins) as
// one span set, so every pixel is combined with the destination once.
#include <algorithm>
#include <cmath>

#include "host/gfx/canvas_paint.h"
#include "host/gfx/graphics.h"

using namespace vxgfx;

namespace {

// On/off run lengths of the styled cosmetic pens, starting with "on".
struct TDashPattern {
  int Period = 0;
  bool On[32] = {};
};

bool DashPatternOf(TPenStyle style, TDashPattern& out) {
  static constexpr int dash[] = {18, 6};
  static constexpr int dot[] = {3, 3};
  static constexpr int dashDot[] = {9, 6, 3, 6};
  static constexpr int dashDotDot[] = {9, 3, 3, 3, 3, 3};
  static constexpr int alternate[] = {1, 1};
  std::span<const int> runs;
  switch (style) {
    case psDash: runs = dash; break;
    case psDot: runs = dot; break;
    case psDashDot: runs = dashDot; break;
    case psDashDotDot: runs = dashDotDot; break;
    case psAlternate: runs = alternate; break;
    default: return false;
  }
  out.Period = 0;
  bool on = true;
  for (int n : runs) {
    for (int i = 0; i < n; ++i) out.On[out.Period++] = on;
    on = !on;
  }
  return true;
}

// 1 where the host steps the minor axis on an exact tie, by direction class.
int LineBias(int dx, int dy) {
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  if (dx < 0 && dy >= 0 && !xMajor) return 1;
  if (dx < 0 && dy < 0) return 1;
  if (dx >= 0 && dy < 0 && xMajor) return 1;
  return 0;
}

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Walks the pixels of the line a -> b (b excluded) that can fall inside
// limit, calling plot(x, y, index) with the pixel's index along the line.
// Returns the number of pixels of the whole line. The walk starts at the
// first major-axis step inside limit, so a huge line costs only its visible
// part.
template <typename Plot>
int WalkLine(TPoint a, TPoint b, const TRect& limit, Plot&& plot) {
  const int dx = b.X - a.X, dy = b.Y - a.Y;
  const int adx = std::abs(dx), ady = std::abs(dy);
  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const int bias = LineBias(dx, dy);
  const bool xMajor = adx >= ady;
  const int major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  if (major == 0 || limit.IsEmpty()) return major;
  const int majorStart = xMajor ? a.X : a.Y, majorStep = xMajor ? sx : sy;
  const int minorStart = xMajor ? a.Y : a.X, minorStep = xMajor ? sy : sx;
  const int lo = xMajor ? limit.Left : limit.Top, hi = xMajor ? limit.Right : limit.Bottom;
  // Steps k with lo <= majorStart + majorStep * k < hi.
  int64_t k0, k1;
  if (majorStep > 0) {
    k0 = int64_t(lo) - majorStart;
    k1 = int64_t(hi) - majorStart;
  } else {
    k0 = int64_t(majorStart) - (hi - 1);
    k1 = int64_t(majorStart) - lo + 1;
  }
  k0 = std::max<int64_t>(k0, 0);
  k1 = std::min<int64_t>(k1, major);
  if (k0 >= k1) return major;
  // Error term before step k: err0 + 2*minor*k - 2*major*m, where m, the
  // minor steps already taken, is floor((err0 + 2*minor*(k-1) - 1 + bias) /
  // (2*major)) + 1 for k >= 1.
  const int64_t err0 = 2 * int64_t(minor) - major;
  int64_t m = 0;
  if (k0 > 0) m = FloorDiv(err0 + 2 * int64_t(minor) * (k0 - 1) - 1 + bias, 2 * int64_t(major)) + 1;
  int64_t err = err0 + 2 * int64_t(minor) * k0 - 2 * int64_t(major) * m;
  int64_t mj = majorStart + int64_t(majorStep) * k0;
  int64_t mn = minorStart + int64_t(minorStep) * m;
  const int64_t up = 2 * int64_t(minor) - 2 * int64_t(major), flat = 2 * int64_t(minor);
  for (int64_t k = k0; k < k1; ++k) {
    if (xMajor)
      plot(int(mj), int(mn), int(k));
    else
      plot(int(mn), int(mj), int(k));
    if (err + bias > 0) {
      mn += minorStep;
      err += up;
    } else {
      err += flat;
    }
    mj += majorStep;
  }
  return major;
}

// The x range [*x1, *x2) where a*x + b lies in [lo, hi]; false when empty.
bool LinearRange(double a, double b, double lo, double hi, double& x1, double& x2) {
  if (a == 0) {
    if (b < lo || b > hi) return false;
    x1 = -1e300;
    x2 = 1e300;
    return true;
  }
  double p = (lo - b) / a, q = (hi - b) / a;
  if (p > q) std::swap(p, q);
  x1 = p;
  x2 = q;
  return true;
}

// Spans (logical) of the pixels within width/2 of the segment a-b, sampled
// at integer points for odd widths and at pixel centres for even ones, so a
// width-w horizontal line covers exactly w rows.
void AppendCapsuleSpans(TPoint a, TPoint b, int width, std::vector<TSpan>& spans) {
  const double r = width / 2.0, r2 = r * r;
  const double off = (width % 2 == 0) ? 0.5 : 0.0;
  const double eps = 1e-9;
  const double ax = a.X, ay = a.Y, dx = b.X - a.X, dy = b.Y - a.Y;
  const double len2 = dx * dx + dy * dy, len = std::sqrt(len2);
  const int yTop = int(std::floor(std::min(a.Y, b.Y) - r - off)) - 1;
  const int yBottom = int(std::ceil(std::max(a.Y, b.Y) + r - off)) + 1;
  for (int y = yTop; y <= yBottom; ++y) {
    const double yc = y + off;
    double lo = 1e300, hi = -1e300;
    auto disc = [&](double cx, double cy) {
      const double h = r2 - (yc - cy) * (yc - cy);
      if (h < -eps) return;
      const double w = std::sqrt(std::max(h, 0.0));
      lo = std::min(lo, cx - w);
      hi = std::max(hi, cx + w);
    };
    disc(a.X, a.Y);
    disc(b.X, b.Y);
    if (len2 > 0) {
      // |cross| <= r*len and 0 <= dot <= len2, both linear in x.
      double c1, c2, d1, d2;
      if (LinearRange(dy, -(yc - ay) * dx - ax * dy, -r * len - eps, r * len + eps, c1, c2) &&
          LinearRange(dx, (yc - ay) * dy - ax * dx, -eps, len2 + eps, d1, d2)) {
        const double s1 = std::max(c1, d1), s2 = std::min(c2, d2);
        if (s1 <= s2) {
          lo = std::min(lo, s1);
          hi = std::max(hi, s2);
        }
      }
    }
    if (lo > hi) continue;
    // Sample points x + off inside [lo, hi].
    const int x1 = int(std::ceil(lo - off - eps));
    const int x2 = int(std::floor(hi - off + eps)) + 1;
    if (x1 < x2) spans.push_back({y, x1, x2});
  }
}

}  // namespace

void TCanvas::DrawLineInternal(TPoint a, TPoint b, int& dashPos) {
  const TPenStyle style = FPen->Style();
  if (style == psClear) return;
  if (FPen->Width() > 1) {
    const TPoint pts[2] = {a, b};
    StrokePath(pts, false);
    return;
  }
  TFillPaint pen;
  if (!FSurface || !PenPaint(pen)) {
    dashPos += std::max(std::abs(b.X - a.X), std::abs(b.Y - a.Y));
    return;
  }
  const TRegion& clip = EffectiveClip();
  TDashPattern dash;
  const bool dashed = DashPatternOf(style, dash);
  const bool opaqueGaps = dashed && BkMode() == OPAQUE;
  const TRopMasks fore = RopMasks(pen.Mode, pen.Pixel);
  const TRopMasks back = RopMasks(pen.Mode, ColorToPixel(ColorToRGB(BkColor())));
  const TPoint sa = ToSurface(a), sb = ToSurface(b);
  const TRect box = clip.BoundingBox();
  const bool simple = clip.Rects().size() == 1;
  const int phase = dashed ? dashPos % dash.Period : 0;
  TSurface& surface = *FSurface;
  int n;
  const TRect lineBox{std::min(sa.X, sb.X), std::min(sa.Y, sb.Y), std::max(sa.X, sb.X) + 1,
                      std::max(sa.Y, sb.Y) + 1};
  if (!dashed && simple && box.Contains(lineBox)) {
    // The common case: a solid line wholly inside a rectangular clip.
    uint32_t* const data = surface.Data();
    const size_t stride = size_t(surface.Stride());
    n = WalkLine(sa, sb, box, [&](int x, int y, int) {
      uint32_t& p = data[size_t(y) * stride + size_t(x)];
      p = ((p & fore.And) ^ fore.Xor) & 0x00FFFFFF;
    });
  } else {
    n = WalkLine(sa, sb, box, [&](int x, int y, int k) {
      // The walk keeps the major axis inside the box; the minor may leave it.
      if (x < box.Left || x >= box.Right || y < box.Top || y >= box.Bottom) return;
      if (!simple && !clip.ContainsPoint(x, y)) return;
      const TRopMasks* m = &fore;
      if (dashed && !dash.On[(phase + k) % dash.Period]) {
        if (!opaqueGaps) return;
        m = &back;
      }
      uint32_t& p = surface.Row(y)[x];
      p = ((p & m->And) ^ m->Xor) & 0x00FFFFFF;
    });
  }
  // Only a dashed pen carries its phase on; keeping it reduced also keeps a
  // long path of long segments from overflowing the counter.
  if (dashed) dashPos = int((int64_t(dashPos) + n) % dash.Period);
}

void TCanvas::StrokePath(std::span<const TPoint> points, bool closed) {
  if (points.size() < 2 || FPen->Style() == psClear) return;
  const size_t segments = closed ? points.size() : points.size() - 1;
  if (FPen->Width() <= 1) {
    int dashPos = 0;
    for (size_t i = 0; i < segments; ++i) DrawLineInternal(points[i], points[(i + 1) % points.size()], dashPos);
    return;
  }
  TFillPaint pen;
  if (!PenPaint(pen)) return;
  std::vector<TSpan> spans;
  for (size_t i = 0; i < segments; ++i) {
    const TPoint a = points[i], b = points[(i + 1) % points.size()];
    if (a == b) continue;  // as with a thin pen, a zero-length segment paints nothing
    AppendCapsuleSpans(a, b, FPen->Width(), spans);
  }
  NormalizeSpans(spans);
  FillSpans(spans, pen);
}

void TCanvas::MoveTo(int x, int y) { FPenPos = {x, y}; }

void TCanvas::LineTo(int x, int y) {
  int dashPos = 0;
  DrawLineInternal(FPenPos, {x, y}, dashPos);
  FPenPos = {x, y};
}

void TCanvas::Polyline(std::span<const TPoint> points) { StrokePath(points, false); }

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  const TRect r = NormalizeRect({x1, y1, x2, y2});
  TFillPaint brush;
  const bool fill = BrushPaint(brush, true);
  const TPenStyle style = FPen->Style();
  if (style == psClear) {
    if (fill) FillLogicalRect({r.Left, r.Top, r.Right - 1, r.Bottom - 1}, brush);
    return;
  }
  const int w = FPen->Width();
  TDashPattern unusedDash;
  if (w <= 1 && DashPatternOf(style, unusedDash)) {
    // A styled outline: one dash pattern around the corners, clockwise.
    if (fill) FillLogicalRect({r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, brush);
    if (r.IsEmpty()) return;
    const TPoint path[4] = {{r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left, r.Bottom - 1}};
    StrokePath(path, true);
    return;
  }
  // Solid outlines are a ring of rectangles. A centred pen of width w covers
  // lo pixels outside the 1-pixel outline and hi inside; an inside-frame pen
  // keeps the whole stroke within r.
  TRect outer, inner;
  if (w <= 1) {
    outer = r;
    inner = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  } else if (style == psInsideFrame) {
    outer = r;
    inner = {r.Left + w, r.Top + w, r.Right - w, r.Bottom - w};
  } else {
    const int lo = w / 2, hi = w - 1 - lo;
    outer = {r.Left - lo, r.Top - lo, r.Right + hi, r.Bottom + hi};
    inner = {r.Left + hi + 1, r.Top + hi + 1, r.Right - 1 - lo, r.Bottom - 1 - lo};
  }
  if (r.IsEmpty()) return;
  if (fill && !inner.IsEmpty()) FillLogicalRect(inner, brush);
  TFillPaint pen;
  if (!PenPaint(pen)) return;
  if (inner.IsEmpty()) {
    FillLogicalRect(outer, pen);
    return;
  }
  FillLogicalRect({outer.Left, outer.Top, outer.Right, inner.Top}, pen);
  FillLogicalRect({outer.Left, inner.Top, inner.Left, inner.Bottom}, pen);
  FillLogicalRect({inner.Right, inner.Top, outer.Right, inner.Bottom}, pen);
  FillLogicalRect({outer.Left, inner.Bottom, outer.Right, outer.Bottom}, pen);
}
