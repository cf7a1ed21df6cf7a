// TCanvas figures: Polygon, PolyPolygon, Ellipse, RoundRect, Arc, Pie and
// Chord.
//
// Every figure is painted as two disjoint span sets, the fill with the brush
// and then the outline with the pen, both combined by the pen's Mode; no
// pixel is touched twice, so XOR figures drawn twice restore the surface.
//
// Bounds follow the host: with a pen, a figure covers the columns L .. R-1
// and rows T .. B-1 of its bounds, the outline on the outermost pixels; with
// a clear pen only the fill is painted, of bounds (L, T, R-1, B-1). A pen of
// width w > 1 is centred on the 1-pixel outline (w/2 pixels outside on the
// left and top, the rest outside on the right and bottom, as Rectangle
// does), psInsideFrame keeps it inside the bounds. Curved outlines are drawn
// solid whatever the pen style; polygon outlines use the line pen, dashes
// included.
#include "host/gfx/graphics.h"
#include "host/gfx/scanconv.h"

using vxscan::TSpans;

namespace {

enum class TFigureKind { Ellipse, RoundRect, Pie, Chord };

struct TFigure {
  TFigureKind Kind = TFigureKind::Ellipse;
  int EllipseWidth = 0, EllipseHeight = 0;  // RoundRect corners
  TPoint Start{}, End{};                    // Pie and Chord rays
};

// The filled figure occupying bounds, computed for the rows of limit.
TSpans FigureSpans(const TFigure& f, const TRect& bounds, int cornerGrow, const TRect* limit) {
  switch (f.Kind) {
    case TFigureKind::Ellipse: return vxscan::EllipseSpans(bounds, limit);
    case TFigureKind::RoundRect:
      return vxscan::RoundRectSpans(bounds, f.EllipseWidth + cornerGrow, f.EllipseHeight + cornerGrow, limit);
    case TFigureKind::Pie: return vxscan::PieSpans(bounds, f.Start, f.End, limit);
    case TFigureKind::Chord: return vxscan::ChordSpans(bounds, f.Start, f.End, limit);
  }
  return {};
}

// The pixels a pen of width w covers for a figure of bounds r: the figure's
// own bounds for thin and inside-frame pens, grown around the 1-pixel
// outline for wide centred pens.
TRect PenBounds(const TRect& r, int w, bool insideFrame) {
  if (w <= 1 || insideFrame) return r;
  const int lo = w / 2, hi = w - 1 - lo;
  return {r.Left - lo, r.Top - lo, r.Right + hi, r.Bottom + hi};
}

void DrawFigure(TCanvas& canvas, const TRect& bounds, const TFigure& f) {
  if (!canvas.HandleAllocated()) return;
  const TRect r = NormalizeRect(bounds);
  const TRect clip = canvas.ClipRect();
  if (clip.IsEmpty()) return;
  TFillPaint brush, pen;
  const bool fill = canvas.BrushPaint(brush, true);
  const bool stroke = canvas.PenPaint(pen);
  if (!stroke) {
    const TRect shrunk{r.Left, r.Top, r.Right - 1, r.Bottom - 1};
    if (fill && !shrunk.IsEmpty()) canvas.FillSpans(FigureSpans(f, shrunk, 0, &clip), brush);
    return;
  }
  const int w = std::max(canvas.Pen().Width(), 1);
  const TRect outer = PenBounds(r, w, canvas.Pen().Style() == psInsideFrame);
  // The outline is found by peeling the figure, which looks one pixel
  // further per layer: work on a slightly larger area than the clip.
  const TRect work = vxscan::GrowRect(clip, w + 1);
  const TSpans shape = FigureSpans(f, outer, outer.Width() - r.Width(), &work);
  const TSpans inner = vxscan::Erode(shape, w);
  if (fill) canvas.FillSpans(vxscan::ClipToRect(inner, clip), brush);
  canvas.FillSpans(vxscan::ClipToRect(vxscan::Subtract(shape, inner), clip), pen);
}

}  // namespace

void TCanvas::Polygon(std::span<const TPoint> points) {
  const int count[1] = {int(points.size())};
  PolyPolygon(points, count);
}

void TCanvas::PolyPolygon(std::span<const TPoint> points, std::span<const int> counts) {
  if (!FSurface) return;
  const TRect clip = ClipRect();
  if (clip.IsEmpty()) return;
  TFillPaint brush, pen;
  const bool fill = BrushPaint(brush, true);
  const bool stroke = PenPaint(pen);

  // The polygons in turn; a count running past the points ends the list.
  std::vector<std::span<const TPoint>> polys;
  size_t base = 0;
  for (int n : counts) {
    if (n < 0 || base + size_t(n) > points.size()) break;
    if (n >= 2) polys.push_back(points.subspan(base, size_t(n)));
    base += size_t(n);
  }
  if (polys.empty()) return;

  if (fill) {
    const TPolyFillMode mode = FPolyFillMode == fmWinding ? WINDING : ALTERNATE;
    TSpans spans = vxscan::PolygonSpans(points, counts, mode, &clip);
    if (stroke && !spans.empty()) {
      // The outline's pixels are the pen's: leave them out of the fill.
      TSpans outline;
      const int w = FPen->Width();
      if (w <= 1) {
        for (const auto& poly : polys)
          for (size_t i = 0; i < poly.size(); ++i) {
            const TSpans line = vxscan::LinePixels(poly[i], poly[(i + 1) % poly.size()], &clip);
            outline.insert(outline.end(), line.begin(), line.end());
          }
        outline = vxscan::Normalize(std::move(outline));
      } else {
        // A wide outline is whatever the stroke paints: trace it on a
        // scratch surface covering the fill (white, pen black, copy mode).
        TRect box{spans.front().X1, spans.front().Y, spans.front().X2, spans.back().Y + 1};
        for (const TSpan& s : spans) box = UnionRect(box, {s.X1, s.Y, s.X2, s.Y + 1});
        TSurface scratch(box.Width(), box.Height(), 0x00FFFFFF);
        TCanvas tracer;
        tracer.SetTarget(&scratch, {-box.Left, -box.Top});
        tracer.SetPen(*FPen);
        tracer.Pen().SetStyle(psSolid);
        tracer.Pen().SetMode(pmCopy);
        tracer.Pen().SetColor(clBlack);
        for (const auto& poly : polys) tracer.StrokePath(poly, true);
        for (int y = 0; y < scratch.Height(); ++y) {
          const uint32_t* row = scratch.Row(y);
          for (int x = 0; x < scratch.Width();) {
            if (row[x] != 0) {
              ++x;
              continue;
            }
            const int x1 = x;
            while (x < scratch.Width() && row[x] == 0) ++x;
            outline.push_back({y + box.Top, x1 + box.Left, x + box.Left});
          }
        }
      }
      spans = vxscan::Subtract(spans, outline);
    }
    FillSpans(spans, brush);
  }
  if (stroke)
    for (const auto& poly : polys) StrokePath(poly, true);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  DrawFigure(*this, {x1, y1, x2, y2}, TFigure{TFigureKind::Ellipse});
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
  TFigure f{TFigureKind::RoundRect};
  f.EllipseWidth = std::abs(x3);
  f.EllipseHeight = std::abs(y3);
  DrawFigure(*this, {x1, y1, x2, y2}, f);
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  TFigure f{TFigureKind::Pie};
  f.Start = {x3, y3};
  f.End = {x4, y4};
  DrawFigure(*this, {x1, y1, x2, y2}, f);
}

void TCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  TFigure f{TFigureKind::Chord};
  f.Start = {x3, y3};
  f.End = {x4, y4};
  DrawFigure(*this, {x1, y1, x2, y2}, f);
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (!FSurface) return;
  const TRect clip = ClipRect();
  TFillPaint pen;
  if (clip.IsEmpty() || !PenPaint(pen)) return;
  const int w = std::max(FPen->Width(), 1);
  const TRect outer = PenBounds(NormalizeRect({x1, y1, x2, y2}), w, FPen->Style() == psInsideFrame);
  FillSpans(vxscan::ArcSpans(outer, {x3, y3}, {x4, y4}, w, &clip), pen);
}
