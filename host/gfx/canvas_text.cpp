// Text on the canvas: laying out a line of glyphs, painting it (background
// cell, glyphs, underline and strike-out, rotation by the font's
// escapement), and the canvas's text members with the host's ExtTextOut.
//
// [SECTION] Layout
// [SECTION] Painting a run
// [SECTION] ExtTextOut and the canvas's text members
#include <algorithm>
#include <cmath>

#include "host/gfx/fontengine.h"
#include "host/gfx/text.h"

namespace vxfont {

// [SECTION] Layout

const TGlyph* TPenWalker::Step(char32_t cp, int& x) {
  if (cp == '\t' && FTab > 0) {
    FX = (FX / FTab + 1) * FTab;
    FPrev = nullptr;
    x = FX;
    return nullptr;
  }
  const TGlyph& g = FFace.Glyph(cp);
  if (g.Advance == 0 && !g.Ink()) {  // control characters take no room
    x = FX;
    return &g;
  }
  if (FPrev) FX += FFace.Sized->Kerning(*FPrev, g);
  x = FX;
  FX += g.Advance + FExtra;
  FPrev = &g;
  return &g;
}

void LayoutUtf8(const TFontFace& face, std::string_view text, int charExtra, int tabWidth, TGlyphRun& run) {
  run.Glyphs.clear();
  run.Glyphs.reserve(text.size());
  TPenWalker walker(face, charExtra, tabWidth);
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = DecodeUtf8(text, i);
    int x = 0;
    const TGlyph* g = walker.Step(cp, x);
    if (g && g->Ink()) run.Glyphs.push_back({g, x});
  }
  run.Width = walker.X();
}

// [SECTION] Painting a run

namespace {

uint32_t PixelOf(TColor c) { return ColorToPixel(ColorToRGB(c)); }

TFillPaint SolidPaint(uint32_t pixel) {
  TFillPaint p;
  p.Kind = TFillPaint::Solid;
  p.Pixel = pixel;
  p.Mode = pmCopy;
  return p;
}

// The baseline frame of a run: origin, the unit vector along the baseline
// and the unit vector "down" across it (surface y grows downwards).
struct TFrame {
  double Ox, Oy;
  double Ux, Uy;
  double Vx, Vy;
  bool Upright;
  // Logical point at distance a along the baseline and b across it.
  double X(double a, double b) const { return Ox + a * Ux + b * Vx; }
  double Y(double a, double b) const { return Oy + a * Uy + b * Vy; }
};

// Fills the band [a0, a1) along the baseline x [b0, b1) across it.
void FillBand(TCanvas& canvas, const TFrame& f, int a0, int a1, int b0, int b1, const TRect* clip,
              const TFillPaint& paint) {
  if (a1 <= a0 || b1 <= b0) return;
  if (f.Upright) {
    TRect r{int(f.Ox) + a0, int(f.Oy) + b0, int(f.Ox) + a1, int(f.Oy) + b1};
    if (clip) r = IntersectRect(r, *clip);
    canvas.FillLogicalRect(r, paint);
    return;
  }
  // A rotated rectangle: scan it at pixel centres.
  const double px[4] = {f.X(a0, b0), f.X(a1, b0), f.X(a1, b1), f.X(a0, b1)};
  const double py[4] = {f.Y(a0, b0), f.Y(a1, b0), f.Y(a1, b1), f.Y(a0, b1)};
  const double minY = *std::min_element(py, py + 4), maxY = *std::max_element(py, py + 4);
  int y0 = int(std::ceil(minY - 0.5)), y1 = int(std::ceil(maxY - 0.5));
  if (clip) y0 = std::max(y0, clip->Top), y1 = std::min(y1, clip->Bottom);
  std::vector<TSpan> spans;
  for (int y = y0; y < y1; ++y) {
    const double sy = y + 0.5;
    double lo = 1e300, hi = -1e300;
    for (int i = 0; i < 4; ++i) {
      const int j = (i + 1) % 4;
      const double ya = py[i], yb = py[j];
      if ((sy < ya) == (sy < yb)) continue;  // edge does not cross this row
      const double x = px[i] + (sy - ya) * (px[j] - px[i]) / (yb - ya);
      lo = std::min(lo, x), hi = std::max(hi, x);
    }
    if (lo > hi) continue;
    int x0 = int(std::ceil(lo - 0.5)), x1 = int(std::ceil(hi - 0.5));
    if (clip) x0 = std::max(x0, clip->Left), x1 = std::min(x1, clip->Right);
    if (x0 < x1) spans.push_back({y, x0, x1});
  }
  canvas.FillSpans(spans, paint);
}

}  // namespace

TPoint DrawRun(TCanvas& canvas, const TFontFace& face, int x, int y, const TGlyphRun& run, const TRunStyle& style) {
  const TTextMetric& tm = face.Metric;
  int along = 0;  // reference point's distance along the baseline from the origin
  if ((style.Align & TA_CENTER) == TA_CENTER)
    along = run.Width / 2;
  else if (style.Align & TA_RIGHT)
    along = run.Width;
  int across = 0;  // baseline's distance below the reference point
  if ((style.Align & TA_BASELINE) == TA_BASELINE)
    across = 0;
  else if (style.Align & TA_BOTTOM)
    across = -tm.tmDescent;
  else
    across = tm.tmAscent;

  TFrame f{};
  f.Upright = face.Orientation == 0;
  if (f.Upright) {
    f.Ux = 1, f.Uy = 0, f.Vx = 0, f.Vy = 1;
    f.Ox = x - along;
    f.Oy = y + across;
  } else {
    const double a = face.Orientation * M_PI / 1800.0;
    f.Ux = std::cos(a), f.Uy = -std::sin(a);
    f.Vx = std::sin(a), f.Vy = std::cos(a);
    f.Ox = x - along * f.Ux + across * f.Vx;
    f.Oy = y - along * f.Uy + across * f.Vy;
  }
  const TPoint origin{int(std::lround(f.Ox)), int(std::lround(f.Oy))};
  if (!f.Upright) f.Ox = origin.X, f.Oy = origin.Y;

  if (style.FillCell) {
    const TFillPaint bk = SolidPaint(PixelOf(canvas.BkColor()));
    FillBand(canvas, f, 0, run.Width, -tm.tmAscent, tm.tmDescent, style.Clip, bk);
  }

  const TColor textColor = canvas.TextColor();
  if (textColor == clNone) return origin;
  const uint32_t pixel = PixelOf(textColor);

  if (style.DrawGlyphs && canvas.Surface()) {
    // Glyphs go straight to the surface through BlendCoverage (which
    // applies the canvas's clip); the run's own clip rectangle is applied
    // here by cutting the coverage box.
    TRect clip{-(1 << 29), -(1 << 29), 1 << 29, 1 << 29};
    const TPoint so = canvas.ToSurface({0, 0});
    if (style.Clip) clip = OffsetRect(*style.Clip, so.X, so.Y);
    for (const TPlacedGlyph& pg : run.Glyphs) {
      const TGlyph& g = *pg.Glyph;
      int px, py;
      if (f.Upright) {
        px = origin.X + pg.X;
        py = origin.Y;
      } else {
        px = int(std::lround(f.Ox + pg.X * f.Ux));
        py = int(std::lround(f.Oy + pg.X * f.Uy));
      }
      const int gx = px + g.Left + so.X, gy = py - g.Top + so.Y;
      const TRect box = IntersectRect(Bounds(gx, gy, g.Width, g.Height), clip);
      if (box.IsEmpty()) continue;
      const uint8_t* cov = g.Coverage.data() + size_t(box.Top - gy) * size_t(g.Width) + size_t(box.Left - gx);
      canvas.BlendCoverage(box.Left, box.Top, box.Width(), box.Height(), cov, g.Width, pixel);
    }
  }

  const TFillPaint ink = SolidPaint(pixel);
  if (face.Underline && style.DrawGlyphs)
    FillBand(canvas, f, 0, run.Width, face.UnderlineOffset, face.UnderlineOffset + face.UnderlineThickness,
             style.Clip, ink);
  if (face.StrikeOut && style.DrawGlyphs)
    FillBand(canvas, f, 0, run.Width, face.StrikeOffset, face.StrikeOffset + face.StrikeThickness, style.Clip, ink);
  for (const auto& [from, to] : style.Underlines)
    FillBand(canvas, f, from, to, face.UnderlineOffset, face.UnderlineOffset + face.UnderlineThickness, style.Clip,
             ink);
  return origin;
}

}  // namespace vxfont

// [SECTION] ExtTextOut and the canvas's text members

namespace {

thread_local vxfont::TGlyphRun tRun;

TSize Extent(const TCanvas& canvas, std::string_view text) {
  std::lock_guard lock(vxfont::EngineMutex());
  const auto face = canvas.Font().Face();
  vxfont::TPenWalker walker(*face, canvas.TextCharacterExtra());
  for (size_t i = 0; i < text.size();) {
    int x;
    walker.Step(DecodeUtf8(text, i), x);
  }
  return {walker.X(), face->Metric.tmHeight};
}

}  // namespace

void ExtTextOut(TCanvas& canvas, int x, int y, unsigned options, const TRect* rect, std::string_view text) {
  std::lock_guard lock(vxfont::EngineMutex());
  if (rect && (options & ETO_OPAQUE)) {
    TFillPaint bk;
    bk.Pixel = ColorToPixel(ColorToRGB(canvas.BkColor()));
    canvas.FillLogicalRect(*rect, bk);
  }
  const auto face = canvas.Font().Face();
  vxfont::TGlyphRun& run = tRun;
  vxfont::LayoutUtf8(*face, text, canvas.TextCharacterExtra(), 0, run);
  const unsigned align = canvas.TextAlign();
  const bool updateCP = (align & TA_UPDATECP) != 0;
  if (updateCP) {
    x = canvas.PenPos().X;
    y = canvas.PenPos().Y;
  }
  if (rect && (options & ETO_CLIPPED) && rect->IsEmpty()) {
    // Nothing can show; the pen still moves.
  } else {
    vxfont::TRunStyle style;
    style.Align = align;
    style.Clip = rect && (options & ETO_CLIPPED) ? rect : nullptr;
    style.FillCell = canvas.BkMode() == OPAQUE;
    vxfont::DrawRun(canvas, *face, x, y, run, style);
  }
  if (updateCP) {
    // The pen moves to the far end of the text: right for left-aligned
    // text, left for right-aligned, not at all for centred.
    int d = 0;
    if ((align & TA_CENTER) == TA_CENTER)
      d = 0;
    else if (align & TA_RIGHT)
      d = -run.Width;
    else
      d = run.Width;
    if (face->Orientation == 0) {
      canvas.SetPenPos({x + d, y});
    } else {
      const double a = face->Orientation * M_PI / 1800.0;
      canvas.SetPenPos({x + int(std::lround(d * std::cos(a))), y - int(std::lround(d * std::sin(a)))});
    }
  }
}

TSize GetTextExtent(const TCanvas& canvas, std::string_view text) { return Extent(canvas, text); }

TTextMetric GetTextMetrics(const TCanvas& canvas) {
  std::lock_guard lock(vxfont::EngineMutex());
  return canvas.Font().Face()->Metric;
}

void TCanvas::TextOut(int x, int y, std::string_view text) { ExtTextOut(*this, x, y, FTextFlags, nullptr, text); }

void TCanvas::TextRect(const TRect& r, int x, int y, std::string_view text) {
  unsigned options = FTextFlags | ETO_CLIPPED;
  if (FBrush->Style() == bsSolid && FBrush->Bitmap() == nullptr) options |= ETO_OPAQUE;
  ExtTextOut(*this, x, y, options, &r, text);
}

TSize TCanvas::TextExtent(std::string_view text) const { return Extent(*this, text); }

TTextMetric TCanvas::TextMetrics() const { return GetTextMetrics(*this); }
