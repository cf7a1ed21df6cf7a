// Regions: sets of pixels held as y-x banded rectangle lists, the shape that
// clipping, invalidation and shaped windows share.
//
// The rectangle list is canonical: rectangles do not overlap, are sorted by
// Top then Left, every rectangle of a band has the same Top and Bottom, the
// rectangles of one band neither touch nor overlap, and two vertically
// adjacent bands with the same horizontal spans are merged. Two regions that
// cover the same pixels therefore have equal lists.
#pragma once

#include <span>
#include <vector>

#include "host/gfx/types.h"

// How a combination builds its result (the host's RGN_* codes).
enum TRegionCombine : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
// Region complexity, as the host reports it.
enum TRegionKind : int { ERROR_REGION = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
// Polygon fill rule.
enum TPolyFillMode : int { ALTERNATE = 1, WINDING = 2 };

// One horizontal run of pixels: row Y, columns X1 (inclusive) to X2 (exclusive).
struct TSpan {
  int Y = 0;
  int X1 = 0;
  int X2 = 0;
  bool operator==(const TSpan&) const = default;
};

class TRegion {
public:
  TRegion() = default;  // empty
  explicit TRegion(const TRect& rect);

  static TRegion FromRect(const TRect& rect) { return TRegion(rect); }
  // Union of arbitrary (possibly overlapping, unsorted) rectangles.
  static TRegion FromRects(std::span<const TRect> rects);
  // Union of arbitrary spans (any order, overlaps allowed).
  static TRegion FromSpans(std::span<const TSpan> spans);
  // The pixels the canvas fills for the same shapes with a clear pen
  // (host semantics: CreatePolygonRgn, CreateEllipticRgn, CreateRoundRectRgn).
  static TRegion FromPolygon(std::span<const TPoint> points, TPolyFillMode mode);
  static TRegion FromPolyPolygon(std::span<const TPoint> points, std::span<const int> counts,
                                 TPolyFillMode mode);
  static TRegion FromEllipse(const TRect& bounds);
  static TRegion FromRoundRect(const TRect& bounds, int ellipseWidth, int ellipseHeight);

  bool IsEmpty() const { return FRects.empty(); }
  TRegionKind Kind() const;
  // The smallest rectangle holding the region; (0,0,0,0) when empty.
  TRect BoundingBox() const { return FBounds; }
  const std::vector<TRect>& Rects() const { return FRects; }

  bool ContainsPoint(TPoint p) const;
  bool ContainsPoint(int x, int y) const { return ContainsPoint(TPoint{x, y}); }
  // Whether any pixel of rect lies in the region (the host's RectInRegion).
  bool IntersectsRect(const TRect& rect) const;
  // Whether every pixel of rect lies in the region.
  bool ContainsRect(const TRect& rect) const;

  void Clear();
  void SetRect(const TRect& rect);
  void Offset(int dx, int dy);

  // this := a <op> b, the host's CombineRgn (RGN_COPY copies a). Safe when
  // a or b is this region. Returns the kind of the result.
  TRegionKind Combine(const TRegion& a, const TRegion& b, TRegionCombine mode);

  TRegion Intersected(const TRegion& other) const;
  TRegion United(const TRegion& other) const;
  TRegion Xored(const TRegion& other) const;
  TRegion Subtracted(const TRegion& other) const;
  TRegion Intersected(const TRect& rect) const;
  TRegion Subtracted(const TRect& rect) const;

  bool operator==(const TRegion& other) const { return FRects == other.FRects; }

  // Calls fn(x1, x2) for each run of region pixels on row y that lies within
  // [x1, x2); the runs come left to right. The clipping hot path.
  template <typename Fn>
  void ForEachRunInRow(int y, int x1, int x2, Fn&& fn) const;

private:
  void Normalize();  // rebuilds the canonical form and the bounds
  size_t FirstRectAtOrBelow(int y) const;

  std::vector<TRect> FRects;
  TRect FBounds{};
};

template <typename Fn>
void TRegion::ForEachRunInRow(int y, int x1, int x2, Fn&& fn) const {
  if (y < FBounds.Top || y >= FBounds.Bottom || x1 >= x2) return;
  for (size_t i = FirstRectAtOrBelow(y); i < FRects.size(); ++i) {
    const TRect& r = FRects[i];
    if (r.Top > y) break;
    if (r.Left >= x2) break;
    const int a = r.Left > x1 ? r.Left : x1;
    const int b = r.Right < x2 ? r.Right : x2;
    if (a < b) fn(a, b);
  }
}
