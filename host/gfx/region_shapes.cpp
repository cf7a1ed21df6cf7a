// Regions built from figures. They hold the pixels the canvas fills for the
// same figure with a clear pen: a polygon's fill, and for ellipses and round
// rectangles the fill of bounds (L, T, R-1, B-1) - one pixel less on the
// right and bottom than the figure drawn with a pen, as the host's elliptic
// and round-rectangle regions are. FillRgn of such a region therefore paints
// exactly what Ellipse or RoundRect paint with a clear pen.
#include "host/gfx/graphics.h"
#include "host/gfx/scanconv.h"

namespace {

// Empty when nothing is left once shrunk.
TRect ClearPenBounds(const TRect& bounds) {
  const TRect r = NormalizeRect(bounds);
  const TRect shrunk{r.Left, r.Top, r.Right - 1, r.Bottom - 1};
  return shrunk.IsEmpty() ? TRect{} : shrunk;
}

}  // namespace

TRegion TRegion::FromPolygon(std::span<const TPoint> points, TPolyFillMode mode) {
  const vxscan::TSpans spans = vxscan::PolygonSpans(points, mode);
  return FromSpans(spans);
}

TRegion TRegion::FromPolyPolygon(std::span<const TPoint> points, std::span<const int> counts,
                                 TPolyFillMode mode) {
  const vxscan::TSpans spans = vxscan::PolygonSpans(points, counts, mode);
  return FromSpans(spans);
}

TRegion TRegion::FromEllipse(const TRect& bounds) {
  const vxscan::TSpans spans = vxscan::EllipseSpans(ClearPenBounds(bounds));
  return FromSpans(spans);
}

TRegion TRegion::FromRoundRect(const TRect& bounds, int ellipseWidth, int ellipseHeight) {
  const vxscan::TSpans spans = vxscan::RoundRectSpans(ClearPenBounds(bounds), ellipseWidth, ellipseHeight);
  return FromSpans(spans);
}
