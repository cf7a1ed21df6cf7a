// Internal raster helpers shared by the canvas source files: a TFillPaint
// prepared for painting (raster masks computed once), runs and span lists
// painted in surface coordinates through a clip region.
#pragma once

#include <span>
#include <vector>

#include "host/gfx/graphics.h"

namespace vxgfx {

// A fill paint with its raster masks resolved, ready for row painting.
struct TPreparedPaint {
  TFillPaint::TKind Kind = TFillPaint::Solid;
  TRopMasks Fore{};         // solid colour / hatch lines
  TRopMasks Back{};         // hatch background (when BackOpaque)
  bool BackOpaque = false;
  bool Nop = false;         // nothing would change
  uint8_t HatchRows[8] = {};
  const TSurface* Pattern = nullptr;
  TPoint Origin{};
  TPenMode Mode = pmCopy;

  explicit TPreparedPaint(const TFillPaint& paint);
};

// Paints columns [x1, x2) of surface row y (already clipped) with the paint.
void PaintRun(TSurface& surface, int y, int x1, int x2, const TPreparedPaint& paint);

// Paints the rectangle r (surface coordinates) through clip.
void PaintSurfaceRect(TSurface& surface, const TRegion& clip, const TRect& r, const TPreparedPaint& paint);

// Paints spans (surface coordinates) through clip. Overlapping spans are
// painted more than once; use NormalizeSpans first when the mode is not
// idempotent.
void PaintSurfaceSpans(TSurface& surface, const TRegion& clip, std::span<const TSpan> spans,
                       const TPreparedPaint& paint);

// Whether painting a pixel twice in mode gives the same as once.
bool ModeIsIdempotent(TPenMode mode);
// Whether spans are sorted by row and column with no overlap.
bool SpansAreDisjoint(std::span<const TSpan> spans);

// Sorts spans by row and column and merges overlapping or touching ones, so
// every pixel is covered once.
void NormalizeSpans(std::vector<TSpan>& spans);

// The 8 x 8 hatch rows of a brush style (bit 7 = leftmost column).
void HatchRowsOf(TBrushStyle style, uint8_t rows[8]);

}  // namespace vxgfx
