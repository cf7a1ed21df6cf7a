// Scan conversion of the canvas figures: polygons, ellipses, round
// rectangles, arcs, pies and chords turned into horizontal pixel runs.
//
// Every function here is pure (no canvas, no surface) and returns spans in
// canonical order: sorted by Y then X1, and the spans of one row neither
// overlap nor touch. A span covers columns X1 .. X2-1 of row Y.
//
// Figures take the rectangle of the pixels they occupy: a figure with bounds
// (L, T, R, B) touches columns L and R-1 and rows T and B-1 and nothing
// outside. The canvas maps its own bounds rule (pen or clear pen) onto this.
//
// The optional limit restricts the work to the rows and columns inside it;
// the canvas passes its clip box so huge figures cost only what is visible.
#pragma once

#include <span>
#include <vector>

#include "host/gfx/region.h"
#include "host/gfx/types.h"

namespace vxscan {

using TSpans = std::vector<TSpan>;

// ---- Span-set arithmetic (inputs and outputs canonical)

// Sorts arbitrary spans and merges the overlapping and touching ones.
TSpans Normalize(TSpans spans);
TSpans Union(const TSpans& a, const TSpans& b);
TSpans Intersect(const TSpans& a, const TSpans& b);
TSpans Subtract(const TSpans& a, const TSpans& b);
// Cuts every span to rect.
TSpans ClipToRect(const TSpans& spans, const TRect& rect);
// Moves every span down by dy rows.
TSpans ShiftRows(const TSpans& spans, int dy);
// The pixels of shape whose four neighbours (left, right, above, below) are
// all in the shape.
TSpans ErodeCross(const TSpans& shape);
// The pixels of shape whose eight neighbours are all in the shape.
TSpans ErodeSquare(const TSpans& shape);
// What is left after peeling steps layers off the shape: the first layer is
// the 4-neighbour boundary (a thin, 8-connected outline), further layers
// alternate 8- and 4-neighbour peels so thick outlines stay round.
TSpans Erode(const TSpans& shape, int steps);
// The outline band of thickness width: shape minus Erode(shape, width).
TSpans Outline(const TSpans& shape, int width);
// The rectangle grown by n on every side, saturating at the int range.
TRect GrowRect(const TRect& r, int n);
// The number of pixels the spans cover.
long long PixelCount(const TSpans& spans);

// ---- Lines

// The pixels a 1-pixel line from a to b paints (a painted, b not), with the
// canvas's Bresenham tie-breaking. With a limit only the steps whose major
// coordinate falls inside it are walked, so long lines cost what is visible.
TSpans LinePixels(TPoint a, TPoint b, const TRect* limit = nullptr);

// ---- Polygons

// The integer points inside a set of closed polygons (counts[i] points each,
// taken in turn from points). A point on a left or top edge is inside, on a
// right or bottom edge outside; crossings are computed exactly in integers.
// Polygons with fewer than two points add no edges; counts that run past the
// end of points stop the list.
TSpans PolygonSpans(std::span<const TPoint> points, std::span<const int> counts, TPolyFillMode mode,
                    const TRect* limit = nullptr);
TSpans PolygonSpans(std::span<const TPoint> points, TPolyFillMode mode, const TRect* limit = nullptr);

// ---- Curved figures (bounds as described above; normalised first)

// The filled ellipse touching the four sides of bounds: the pixels whose
// centres lie inside the inscribed ellipse, widened where needed so that
// every row and every column of bounds holds at least its middle pixel(s).
// Symmetric left/right and top/bottom.
TSpans EllipseSpans(const TRect& bounds, const TRect* limit = nullptr);
// The 1-pixel outline of EllipseSpans(bounds): its 4-neighbour boundary,
// 8-connected, each pixel once.
TSpans EllipseOutline(const TRect& bounds, const TRect* limit = nullptr);
// A rectangle with corners cut by quarters of an ellipseWidth x
// ellipseHeight ellipse (clamped to the bounds); a non-positive corner size
// gives the plain rectangle.
TSpans RoundRectSpans(const TRect& bounds, int ellipseWidth, int ellipseHeight,
                      const TRect* limit = nullptr);

// Angular ranges of arcs, pies and chords run counter-clockwise as seen on
// the screen (y down) from the ray centre->start to the ray centre->end,
// both rays included. Rays with the same direction select the whole ellipse.

// Whether offset (px, py) from the centre (screen orientation, any common
// scale) lies in the range from direction (sx, sy) to direction (ex, ey). A
// zero offset is in every range; a zero direction counts as pointing right.
bool InSweep(long long sx, long long sy, long long ex, long long ey, long long px, long long py);
// The part of the outline band (thickness width) of the ellipse that lies in
// the range.
TSpans ArcSpans(const TRect& bounds, TPoint start, TPoint end, int width = 1,
                const TRect* limit = nullptr);
// The filled ellipse cut to the range: the wedge between the two radii.
TSpans PieSpans(const TRect& bounds, TPoint start, TPoint end, const TRect* limit = nullptr);
// The filled ellipse cut by the straight line between the two arc ends,
// keeping the side the arc lies on.
TSpans ChordSpans(const TRect& bounds, TPoint start, TPoint end, const TRect* limit = nullptr);

}  // namespace vxscan
