// VxCommon, painting: borders, bevels, composite borders, gradients, bars,
// glyphs, the drop shadow and the bit-map routines. The window routines are
// in VxCommonWindows.cpp.
//
// [SECTION] Helpers
// [SECTION] Border primitives
// [SECTION] Style borders
// [SECTION] Outlines, corner marks, dotted boxes, rounded sides
// [SECTION] Composite borders and frames
// [SECTION] Gradient fills
// [SECTION] Size bars, percent bars and segment bars
// [SECTION] Glyphs
// [SECTION] Check box and radio button
// [SECTION] Drop shadow
// [SECTION] Bit-map routines
#include "lib/common/VxCommonPaint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "host/core/formatting.h"
#include "host/wm/themes.h"

// [SECTION] Helpers

namespace {

// Theme parts the glyph and bar routines use (the host's part and state
// numbers): glyph colours are sampled from the normal drop-down button of a
// combo box and the normal up button of a spinner, size bars use the rebar's
// background and segment bars the progress bar's chunks.
constexpr int CP_DROPDOWNBUTTON = 1, CBXS_NORMAL = 1;
constexpr int SPNP_UP = 1, UPS_NORMAL = 1;
constexpr int PP_CHUNK = 3, PP_CHUNKVERT = 4;
constexpr int RP_BACKGROUND = 6;

// Font-colour kinds of a custom host style that the glyphs ask for.
constexpr int kStyleFontButtonTextNormal = 0;
constexpr int kStyleFontButtonTextDisabled = 1;

TColor Styled(TColor color) { return StyledSystemColor(color); }

void Line(TCanvas& canvas, int x1, int y1, int x2, int y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

// bounds moved in by n pixels on each side in sides.
TRect InsetSides(const TRect& bounds, int n, TSides sides) {
  TRect r = bounds;
  if (sides.Contains(sdLeft)) r.Left += n;
  if (sides.Contains(sdTop)) r.Top += n;
  if (sides.Contains(sdRight)) r.Right -= n;
  if (sides.Contains(sdBottom)) r.Bottom -= n;
  return r;
}

void FillSolid(TCanvas& canvas, const TRect& r, TColor color) {
  if (color == clNone) return;
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(color);
  canvas.FillRect(r);
}

// A surface pixel (0x00RRGGBB) of a colour, system colours resolved.
uint32_t PixelOf(TColor color) { return ColorToPixel(ColorToRGB(color)); }

}  // namespace

// [SECTION] Border primitives

TRect PaintSideLines(TCanvas& canvas, const TRect& bounds, TColor ul, TColor lr, TSides sides) {
  const int l = bounds.Left, t = bounds.Top, r = bounds.Right, b = bounds.Bottom;
  if (ul != clNone) {
    canvas.Pen().SetColor(ul);
    if (sides.Contains(sdLeft)) Line(canvas, l, t, l, b);
    if (sides.Contains(sdTop)) Line(canvas, l, t, r, t);
  }
  if (lr != clNone) {
    canvas.Pen().SetColor(lr);
    if (sides.Contains(sdRight)) Line(canvas, r - 1, t, r - 1, b);
    if (sides.Contains(sdBottom)) Line(canvas, l, b - 1, r, b - 1);
  }
  return InsetSides(bounds, 1, sides);
}

TRect PaintBevelRings(TCanvas& canvas, const TRect& bounds, TColor ul, TColor lr, int count, TSides sides) {
  canvas.Pen().SetWidth(1);
  TRect r = bounds;
  for (int i = 0; i < count; ++i) r = PaintSideLines(canvas, r, ul, lr, sides);
  return r;
}

TRect PaintClassicBorderSides(TCanvas& canvas, const TRect& bounds, bool lowered, TSides sides) {
  TRect r;
  if (lowered) {
    r = PaintSideLines(canvas, bounds, Styled(clBtnShadow), Styled(clBtnHighlight), sides);
    r = PaintSideLines(canvas, r, Styled(cl3DDkShadow), Styled(cl3DLight), sides);
  } else {
    r = PaintSideLines(canvas, bounds, Styled(cl3DLight), Styled(cl3DDkShadow), sides);
    r = PaintSideLines(canvas, r, Styled(clBtnHighlight), Styled(clBtnShadow), sides);
  }
  return r;
}

TRect PaintClassicBorder(TCanvas& canvas, const TRect& bounds, bool lowered) {
  return PaintClassicBorderSides(canvas, bounds, lowered, AllSides);
}

TRect PaintButtonFrameSides(TCanvas& canvas, const TRect& bounds, bool down, TSides sides) {
  // Under the plain system style the button colours are used as they are; a
  // custom style maps them and draws a pressed button without the text-
  // coloured outer ring.
  const bool plain = PlainStyleInForce();
  auto map = [plain](TColor c) { return plain ? c : Styled(c); };
  TRect r;
  if (!down) {
    r = PaintSideLines(canvas, bounds, map(clBtnHighlight), map(cl3DDkShadow), sides);
    r = PaintSideLines(canvas, r, map(cl3DLight), map(clBtnShadow), sides);
  } else {
    const TColor outer = plain ? clBtnText : map(cl3DDkShadow);
    r = PaintSideLines(canvas, bounds, outer, outer, sides);
    r = PaintSideLines(canvas, r, map(clBtnShadow), map(clBtnShadow), sides);
  }
  return r;
}

TRect PaintButtonFrame(TCanvas& canvas, const TRect& bounds, bool down) {
  return PaintButtonFrameSides(canvas, bounds, down, AllSides);
}

TRect PaintTintedButtonFrameSides(TCanvas& canvas, const TRect& bounds, TColor faceColor, bool lowered,
                                  TSides sides) {
  TRect r;
  if (lowered) {
    const TColor outer = DarkenByLuminance(faceColor, 100), inner = DarkenByLuminance(faceColor, 50);
    r = PaintSideLines(canvas, bounds, outer, outer, sides);
    r = PaintSideLines(canvas, r, inner, inner, sides);
  } else {
    r = PaintSideLines(canvas, bounds, LightenByLuminance(faceColor, 100), DarkenByLuminance(faceColor, 100),
                       sides);
    r = PaintSideLines(canvas, r, LightenByLuminance(faceColor, 40), DarkenByLuminance(faceColor, 50), sides);
  }
  return r;
}

TRect PaintTintedButtonFrame(TCanvas& canvas, const TRect& bounds, TColor faceColor, bool lowered) {
  return PaintTintedButtonFrameSides(canvas, bounds, faceColor, lowered, AllSides);
}

// [SECTION] Style borders

namespace {

// The etched look of grooves and bumps: a line in ul with a line in lr one
// pixel right and below it. The corner pixels are fixed first so that a
// border on only some sides ends cleanly where a missing side would meet it.
TRect PaintEtchedSides(TCanvas& canvas, const TRect& bounds, TColor ul, TColor lr, TSides sides) {
  const int l = bounds.Left, t = bounds.Top, r = bounds.Right, b = bounds.Bottom;
  const bool hasL = sides.Contains(sdLeft), hasT = sides.Contains(sdTop);
  const bool hasR = sides.Contains(sdRight), hasB = sides.Contains(sdBottom);
  if (hasR)
    canvas.SetPixel(r - 1, t, lr);
  else if (hasT)
    canvas.SetPixel(r - 1, t, ul);
  if (hasB)
    canvas.SetPixel(l, b - 1, lr);
  else if (hasL)
    canvas.SetPixel(l, b - 1, ul);
  if (hasT && !hasL)
    canvas.SetPixel(l, t + 1, lr);
  else if (hasL && !hasT)
    canvas.SetPixel(l + 1, t, lr);
  if (hasB && !hasR)
    canvas.SetPixel(r - 1, b - 2, ul);
  else if (hasR && !hasB)
    canvas.SetPixel(r - 2, b - 1, ul);
  PaintSideLines(canvas, Rect(l + 1, t + 1, r, b), lr, lr, sides);
  PaintSideLines(canvas, Rect(l, t, r - 1, b - 1), ul, ul, sides);
  return InsetSides(bounds, 2, sides);
}

}  // namespace

TRect PaintStyleBorderSides(TCanvas& canvas, const TRect& bounds, TFrameStyle frameStyle, TSides sides) {
  switch (frameStyle) {
    case fsFlat:
      return PaintSideLines(canvas, bounds, Styled(cl3DDkShadow), Styled(cl3DDkShadow), sides);
    case fsStatus:
      return PaintSideLines(canvas, bounds, Styled(clBtnShadow), Styled(clBtnHighlight), sides);
    case fsPopup:
      return PaintSideLines(canvas, bounds, Styled(clBtnHighlight), Styled(clBtnShadow), sides);
    case fsLowered:
    case fsRaised:
      return PaintClassicBorderSides(canvas, bounds, frameStyle == fsLowered, sides);
    case fsButtonDown:
    case fsButtonUp:
      return PaintButtonFrameSides(canvas, bounds, frameStyle == fsButtonDown, sides);
    case fsFlatBold:
      return PaintBevelRings(canvas, bounds, Styled(clBtnShadow), Styled(clBtnShadow), 2, sides);
    case fsGroove:
      return PaintEtchedSides(canvas, bounds, Styled(clBtnShadow), Styled(clBtnHighlight), sides);
    case fsBump:
      return PaintEtchedSides(canvas, bounds, Styled(clBtnHighlight), Styled(clBtnShadow), sides);
    case fsNone:
    case fsFlatRounded:  // not a TFrameStyle: drawn only by the composite border
      break;
  }
  return bounds;
}

TRect PaintStyleBorder(TCanvas& canvas, const TRect& bounds, TFrameStyle frameStyle) {
  return PaintStyleBorderSides(canvas, bounds, frameStyle, AllSides);
}

TRect PaintTintedStyleBorderSides(TCanvas& canvas, const TRect& bounds, TColor faceColor, TFrameStyle frameStyle,
                                  TSides sides) {
  auto dk = [faceColor](uint8_t n) { return DarkenByLuminance(faceColor, n); };
  auto lt = [faceColor](uint8_t n) { return LightenByLuminance(faceColor, n); };
  TRect r = bounds;
  switch (frameStyle) {
    case fsFlat:
      return PaintSideLines(canvas, bounds, dk(50), dk(50), sides);
    case fsGroove:
      return PaintEtchedSides(canvas, bounds, dk(50), lt(100), sides);
    case fsBump:
      return PaintEtchedSides(canvas, bounds, lt(100), dk(50), sides);
    case fsLowered:
      r = PaintSideLines(canvas, bounds, dk(50), lt(100), sides);
      return PaintSideLines(canvas, r, dk(100), lt(50), sides);
    case fsRaised:
      r = PaintSideLines(canvas, bounds, lt(50), dk(100), sides);
      return PaintSideLines(canvas, r, lt(100), dk(50), sides);
    case fsButtonDown:
      return PaintTintedButtonFrameSides(canvas, bounds, faceColor, true, sides);
    case fsButtonUp:
      return PaintTintedButtonFrameSides(canvas, bounds, faceColor, false, sides);
    case fsStatus:
      return PaintSideLines(canvas, bounds, dk(50), lt(100), sides);
    case fsPopup:
      return PaintSideLines(canvas, bounds, lt(100), dk(50), sides);
    case fsFlatBold:
      r = PaintSideLines(canvas, bounds, dk(50), dk(50), sides);
      return PaintSideLines(canvas, r, dk(50), dk(50), sides);
    case fsNone:
    case fsFlatRounded:
      break;
  }
  return bounds;
}

TRect PaintTintedStyleBorder(TCanvas& canvas, const TRect& bounds, TColor faceColor, TFrameStyle frameStyle) {
  return PaintTintedStyleBorderSides(canvas, bounds, faceColor, frameStyle, AllSides);
}

// [SECTION] Outlines, corner marks, dotted boxes, rounded sides

TRect PaintOutline(TCanvas& canvas, const TRect& bounds, TColor color) {
  const int l = bounds.Left, t = bounds.Top, r = bounds.Right, b = bounds.Bottom;
  if (color != clNone) {
    canvas.Pen().SetColor(color);
    Line(canvas, l, t, l, b);
    Line(canvas, l, t, r, t);
    Line(canvas, r - 1, t, r - 1, b);
    Line(canvas, l, b - 1, r, b - 1);
  }
  return InflateRect(bounds, -1, -1);
}

TRect PaintFilledOutline(TCanvas& canvas, const TRect& bounds, TColor lineColor, TColor fillColor) {
  const TRect inner = PaintOutline(canvas, bounds, lineColor);
  FillSolid(canvas, inner, fillColor);
  return inner;
}

TRect DrawCornerMarks(TCanvas& canvas, const TRect& bounds, TColor color, int length) {
  const int l = bounds.Left, t = bounds.Top, r = bounds.Right - 1, b = bounds.Bottom - 1, n = length;
  if (color != clNone) {
    canvas.Pen().SetColor(color);
    const TPoint tl[] = {{l, t + n - 1}, {l, t}, {l + n, t}};
    const TPoint tr[] = {{r - n + 1, t}, {r, t}, {r, t + n}};
    const TPoint br[] = {{r, b - n + 1}, {r, b}, {r - n, b}};
    const TPoint bl[] = {{l + n - 1, b}, {l, b}, {l, b - n}};
    canvas.Polyline(tl);
    canvas.Polyline(tr);
    canvas.Polyline(br);
    canvas.Polyline(bl);
  }
  return InflateRect(bounds, -1, -1);
}

TRect DrawDottedBox(TCanvas& canvas, const TRect& bounds, TColor color) {
  const int l = bounds.Left, t = bounds.Top, r = bounds.Right, b = bounds.Bottom;
  std::vector<TPoint> dots;
  for (int y = t + 1; y < b; y += 2) {
    dots.push_back({l, y});
    dots.push_back({r - 1, y});
  }
  for (int x = l + 1; x < r; x += 2) {
    dots.push_back({x, t});
    dots.push_back({x, b - 1});
  }
  if (color != clNone) {
    for (const TPoint& p : dots) canvas.SetPixel(p.X, p.Y, color);
  } else {
    // Without a colour each dot inverts what lies under it (exclusive or with
    // white), so the box shows on any background and drawing it again
    // restores the pixels. A pixel the columns and rows share (one-pixel-wide
    // boxes, the far corner of even-sized ones) is inverted once only.
    std::sort(dots.begin(), dots.end(),
              [](const TPoint& a, const TPoint& b) { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; });
    dots.erase(std::unique(dots.begin(), dots.end()), dots.end());
    for (const TPoint& p : dots) {
      const TColor under = canvas.Pixel(p.X, p.Y);
      if (under != clNone) canvas.SetPixel(p.X, p.Y, under ^ clWhite);
    }
  }
  return InflateRect(bounds, -1, -1);
}

TRect DrawRoundedSides(TCanvas& canvas, const TRect& bounds, TColor color, TSides sides) {
  const int l = bounds.Left, t = bounds.Top, r = bounds.Right, b = bounds.Bottom;
  const bool hasL = sides.Contains(sdLeft), hasT = sides.Contains(sdTop);
  const bool hasR = sides.Contains(sdRight), hasB = sides.Contains(sdBottom);
  const int y0 = hasT ? t + 2 : t, y1 = hasB ? b - 2 : b;
  const int x0 = hasL ? l + 2 : l, x1 = hasR ? r - 2 : r;
  if (color != clNone) {
    canvas.Pen().SetColor(color);
    if (hasL) Line(canvas, l, y0, l, y1);
    if (hasT) Line(canvas, x0, t, x1, t);
    if (hasR) Line(canvas, r - 1, y0, r - 1, y1);
    if (hasB) Line(canvas, x0, b - 1, x1, b - 1);
    if (hasL && hasT) canvas.SetPixel(l + 1, t + 1, color);
    if (hasT && hasR) canvas.SetPixel(r - 2, t + 1, color);
    if (hasR && hasB) canvas.SetPixel(r - 2, b - 2, color);
    if (hasB && hasL) canvas.SetPixel(l + 1, b - 2, color);
  }
  return Rect(x0, y0, x1, y1);
}

// [SECTION] Composite borders and frames

TRect PaintCompositeBorder(TCanvas& canvas, const TRect& bounds, TFrameStyleEx borderOuter,
                           TFrameStyleEx borderInner, int borderWidth, TSides borderSides, int bevelWidth,
                           TColor borderColor, TColor borderHighlight, TColor borderShadow, TColor flatColor,
                           int flatColorAdjustment, TColor color, TColor parentColor, bool transparent,
                           bool roundInnerFlat) {
  const TColor flat = AdjustColorLuminance(flatColor, flatColorAdjustment);
  const bool hasBand = borderWidth > 0 || borderInner != fsNone;
  TRect r = bounds;

  // The outer border.
  switch (borderOuter) {
    case fsFlat:
      r = PaintBevelRings(canvas, r, flat, flat, 1, borderSides);
      break;
    case fsFlatBold:
      r = PaintBevelRings(canvas, r, flat, flat, 2, borderSides);
      break;
    case fsFlatRounded: {
      // The cut corners show the parent's colour; the ring inside the
      // outline belongs to the band when there is one, else to the face.
      if (!transparent) {
        const TRect inner = PaintBevelRings(canvas, r, parentColor, parentColor, 1, borderSides);
        const TColor ring = hasBand ? borderColor : color;
        PaintBevelRings(canvas, inner, ring, ring, 1, borderSides);
      } else if (hasBand) {
        PaintBevelRings(canvas, InsetSides(r, 1, borderSides), borderColor, borderColor, 1, borderSides);
      }
      r = DrawRoundedSides(canvas, bounds, flat, borderSides);
      break;
    }
    case fsStatus:
      r = PaintBevelRings(canvas, r, borderShadow, borderHighlight, bevelWidth, borderSides);
      break;
    case fsPopup:
      r = PaintBevelRings(canvas, r, borderHighlight, borderShadow, bevelWidth, borderSides);
      break;
    default:
      r = PaintStyleBorderSides(canvas, r, borderOuter, borderSides);
      break;
  }

  // The band.
  if (borderWidth > 0) r = PaintBevelRings(canvas, r, borderColor, borderColor, borderWidth, borderSides);

  // The inner border.
  switch (borderInner) {
    case fsFlat:
      if (roundInnerFlat) {
        // A flat ring without its four corner pixels, on every side.
        const int l = r.Left, t = r.Top, rt = r.Right, b = r.Bottom;
        if (flat != clNone) {
          canvas.Pen().SetWidth(1);
          canvas.Pen().SetColor(flat);
          Line(canvas, l, t + 1, l, b - 1);
          Line(canvas, l + 1, t, rt - 1, t);
          Line(canvas, rt - 1, t + 1, rt - 1, b - 1);
          Line(canvas, l + 1, b - 1, rt - 1, b - 1);
        }
        return InflateRect(r, -1, -1);
      }
      r = PaintBevelRings(canvas, r, flat, flat, 1, borderSides);
      break;
    case fsFlatBold:
      r = PaintBevelRings(canvas, r, flat, flat, 2, borderSides);
      break;
    case fsFlatRounded: {
      const TRect inner = PaintBevelRings(canvas, r, borderColor, borderColor, 1, borderSides);
      if (!transparent) PaintBevelRings(canvas, inner, color, color, 1, borderSides);
      r = DrawRoundedSides(canvas, r, flat, borderSides);
      break;
    }
    case fsStatus:
      r = PaintBevelRings(canvas, r, borderShadow, borderHighlight, bevelWidth, borderSides);
      break;
    case fsPopup:
      r = PaintBevelRings(canvas, r, borderHighlight, borderShadow, bevelWidth, borderSides);
      break;
    default:
      r = PaintStyleBorderSides(canvas, r, borderInner, borderSides);
      break;
  }
  return r;
}

TRect DrawEditFrame(TCanvas& canvas, int width, int height, TFrameStyle frameStyle, TColor color,
                    TColor frameColor, TSides frameSides, bool skipClear) {
  const TRect r = Rect(0, 0, width, height);
  // Erase the previous frame first: it may have been of another style.
  if (!skipClear) PaintBevelRings(canvas, r, color, color, 2, AllSides);
  switch (frameStyle) {
    case fsFlat:
      return PaintSideLines(canvas, r, frameColor, frameColor, frameSides);
    case fsFlatBold:
      return PaintBevelRings(canvas, r, frameColor, frameColor, 2, frameSides);
    default:
      if (color == clWindow) return PaintStyleBorderSides(canvas, r, frameStyle, frameSides);
      return PaintTintedStyleBorderSides(canvas, r, color, frameStyle, frameSides);
  }
}

void DrawGradientFrame(TCanvas& canvas, const TRect& bounds, TGradientDirection direction, TColor startColor,
                       TColor stopColor) {
  if (!FullColorDisplay) return;
  // The caller's clip comes back afterwards (rather than no clip at all), so
  // the frame can be painted inside a clipped paint cycle.
  const int saved = canvas.SaveState();
  const TRect inner = InflateRect(bounds, -2, -2);
  if (!inner.IsEmpty()) canvas.ExcludeClipRect(inner);
  PaintGradientFill(canvas, bounds, direction, startColor, stopColor);
  canvas.RestoreState(saved);
}

// [SECTION] Gradient fills

namespace {

struct TRgb {
  int R = 0, G = 0, B = 0;
  bool operator==(const TRgb&) const = default;
};

TRgb RgbOf(TColor color) {
  const TColor c = ColorToRGB(color);
  return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

uint32_t PixelOfRgb(TRgb c) { return (uint32_t(c.R) << 16) | (uint32_t(c.G) << 8) | uint32_t(c.B); }

// The colours of a run of positions from `from` (position 0) to `to` (the
// last position), as surface pixels. Each channel is carried in 16.16 fixed
// point and advances by ((to << 16) - (from << 16)) / steps per position,
// rounded to the nearest level, so the first and the last position hold the
// end colours exactly.
std::vector<uint32_t> RampPixels(TRgb from, TRgb to, int positions) {
  std::vector<uint32_t> out(size_t(std::max(positions, 0)));
  if (positions <= 0) return out;
  const int steps = std::max(positions - 1, 1);
  const int32_t dr = ((to.R << 16) - (from.R << 16)) / steps;
  const int32_t dg = ((to.G << 16) - (from.G << 16)) / steps;
  const int32_t db = ((to.B << 16) - (from.B << 16)) / steps;
  int32_t r = from.R << 16, g = from.G << 16, b = from.B << 16;
  for (int i = 0; i < positions; ++i) {
    out[size_t(i)] = (uint32_t(std::clamp((r + 0x8000) >> 16, 0, 255)) << 16) |
                     (uint32_t(std::clamp((g + 0x8000) >> 16, 0, 255)) << 8) |
                     uint32_t(std::clamp((b + 0x8000) >> 16, 0, 255));
    r += dr;
    g += dg;
    b += db;
  }
  if (positions > 1) out.back() = PixelOfRgb(to);
  return out;
}

// Paints a gradient row by row. makeRow(y, dst) writes the width pixels of
// row y (0 at the top of r) and is asked only for the rows that show. The
// rows go straight into the canvas's surface through its clip (a fully
// visible row is written in place), as the host's gradient fill writes. The
// shapes that the host draws off-screen and copies in with the canvas's
// copy mode (useCopyMode) do the same when that mode is not a plain copy.
template <typename MakeRow>
void PaintRows(TCanvas& canvas, const TRect& r, bool useCopyMode, MakeRow&& makeRow) {
  const int w = r.Width(), h = r.Height();
  if (useCopyMode && canvas.CopyMode() != cmSrcCopy) {
    TBitmap bitmap;
    bitmap.SetSize(w, h);
    for (int y = 0; y < h; ++y) makeRow(y, bitmap.Surface().Row(y));
    canvas.Draw(r.Left, r.Top, bitmap);
    return;
  }
  TSurface* surface = canvas.Surface();
  if (!surface) return;
  const TRegion& clip = canvas.EffectiveClip();
  const TPoint o = canvas.ToSurface({0, 0});
  const TRect sr = OffsetRect(r, o.X, o.Y);
  const TRect box = IntersectRect(sr, clip.BoundingBox());
  if (box.IsEmpty()) return;
  std::vector<uint32_t> scratch;
  for (int sy = box.Top; sy < box.Bottom; ++sy) {
    int runs = 0, first = 0, last = 0;
    clip.ForEachRunInRow(sy, box.Left, box.Right, [&](int a, int b) {
      if (runs++ == 0) first = a;
      last = b;
    });
    if (runs == 0) continue;
    uint32_t* row = surface->Row(sy);
    if (runs == 1 && first == sr.Left && last == sr.Right) {
      makeRow(sy - sr.Top, row + sr.Left);
      continue;
    }
    scratch.resize(size_t(w));
    makeRow(sy - sr.Top, scratch.data());
    clip.ForEachRunInRow(sy, box.Left, box.Right, [&](int a, int b) {
      std::memcpy(row + a, scratch.data() + (a - sr.Left), size_t(b - a) * 4);
    });
  }
}

// The centre shapes: StopColor in the middle row (column), StartColor in the
// first and last. Each half is a run from the middle outwards; with an odd
// size both halves are the same run, so the fill is symmetric.
std::vector<uint32_t> CenterLine(int n, TRgb start, TRgb stop) {
  std::vector<uint32_t> line(static_cast<size_t>(n));
  const int m = n / 2;
  const std::vector<uint32_t> upper = RampPixels(stop, start, m + 1);
  for (int d = 0; d <= m; ++d) line[size_t(m - d)] = upper[size_t(d)];
  const int lowerSteps = n - 1 - m;
  if (lowerSteps > 0) {
    const std::vector<uint32_t> lower = lowerSteps == m ? upper : RampPixels(stop, start, lowerSteps + 1);
    for (int d = 1; d <= lowerSteps; ++d) line[size_t(m + d)] = lower[size_t(d)];
  }
  return line;
}

// Concentric rectangles: StopColor at the centre, StartColor outwards.
//
// In the top-left quarter (the centre row and column included) the bands
// are L-shaped: position p covers the rectangle from (centre - extent(p)) to
// the centre, less the rectangles of the positions before it. The extents
// grow from the centre pixel by one pixel per step along the longer of the
// two reaches (the distances from the centre to the X and Y insets) and
// proportionally, in 16.16 fixed point, along the other, so the last band
// lies exactly X inset pixels from the left edge and Y inset pixels from the
// top. What lies outside the last band keeps StartColor in every box shape,
// so the insets of the vertical and big square boxes show the outermost
// colour rather than nothing. The other quarters mirror the first.
//
// A pixel's position is therefore the larger of its column's position and
// its row's: every row is the row of column positions (painted once, already
// mirrored) with one band of the row's colour across its middle.
class TBoxRows {
public:
  TBoxRows(int w, int h, TGradientDirection shape, TRgb start, TRgb stop) : FW(w), FH(h) {
    int insetX = 0, insetY = 0;
    if (shape == gdHorizontalBox || shape == gdBigSquareBox) insetX = w / 4;
    if (shape == gdVerticalBox || shape == gdBigSquareBox) insetY = h / 4;
    const int hw = (w - 1) / 2, hh = (h - 1) / 2;  // the centre column and row
    const int reachX = std::max(hw - insetX, 0), reachY = std::max(hh - insetY, 0);
    const int steps = std::max(std::max(reachX, reachY), 1);
    // Positions 0..steps run from StopColor to StartColor; steps + 1 stands
    // for "outside every band".
    FColors = RampPixels(stop, start, steps + 1);
    FColors.push_back(PixelOfRgb(start));
    const int32_t growX = (reachX << 16) / steps, growY = (reachY << 16) / steps;
    auto extent = [steps](int p, int reach, int32_t grow) { return p >= steps ? reach : (p * grow + 0x8000) >> 16; };
    // The position of each column and row of the quarter: the first whose
    // extent reaches it.
    auto positions = [&](int centre, int reach, int32_t grow) {
      std::vector<int> pos(size_t(centre + 1), steps + 1);
      int p = 0;
      for (int d = 0; d <= reach && d <= centre; ++d) {
        while (extent(p, reach, grow) < d) ++p;
        pos[size_t(centre - d)] = p;
      }
      return pos;
    };
    const std::vector<int> colPos = positions(hw, reachX, growX);
    FRowPos = positions(hh, reachY, growY);
    FTemplate.resize(size_t(w));
    for (int x = 0; x < w; ++x) FTemplate[size_t(x)] = FColors[size_t(colPos[size_t(std::min(x, w - 1 - x))])];
    // For each position, the first column (from the left) whose position is
    // not above it: the row's band starts there.
    FFirstColumn.assign(size_t(steps + 2), hw);
    for (int p = 0; p <= steps + 1; ++p) {
      int x = 0;
      while (x < hw && colPos[size_t(x)] > p) ++x;
      FFirstColumn[size_t(p)] = x;
    }
  }

  void Row(int y, uint32_t* dst) const {
    const int p = FRowPos[size_t(std::min(y, FH - 1 - y))];
    const int a = FFirstColumn[size_t(p)], b = FW - a;
    std::memcpy(dst, FTemplate.data(), size_t(a) * 4);
    std::fill(dst + a, dst + b, FColors[size_t(p)]);
    std::memcpy(dst + b, FTemplate.data() + b, size_t(FW - b) * 4);
  }

private:
  int FW, FH;
  std::vector<uint32_t> FColors;
  std::vector<uint32_t> FTemplate;
  std::vector<int> FRowPos;
  std::vector<int> FFirstColumn;
};

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Bands parallel to the other diagonal. The colour runs from `from` at the
// corner pixel the sweep starts in (bottom-right for gdDiagonalDown,
// bottom-left for gdDiagonalUp) to `to` at the opposite corner pixel, over
// 2 x (N div 2) positions with N = trunc(sqrt(width² + height²)) + 1: half of
// them while the band's ends travel along the bottom edge and the near side,
// half along the top edge and the far side. A pixel belongs to the position
// nearest to it (positions are equally spaced along both edges), which keeps
// every band edge parallel to the other diagonal and puts the exact end
// colours in the two corner pixels.
//
// In exact integers, with u and v the pixel's distances in columns and rows
// from the start corner, wm = width - 1 and hm = height - 1, the position is
// q = floor((2 P (u hm + v wm) + den) / (2 den)), den = 2 wm hm, P the number
// of positions. Rows are built in the orientation of gdDiagonalDown (u
// falling from wm to 0 along the row) and mirrored for gdDiagonalUp. Along a
// row q falls one way only, so a row is one solid run per band of equal
// colour. From one row to the next every band edge moves left by the same
// wm / hm columns: the next row is the previous one shifted by the whole
// part of that, with one pixel fixed at each edge whose fraction carries
// over, and the few columns entering on the right worked out directly.
class TDiagonalRows {
public:
  TDiagonalRows(int w, int h, bool down, TRgb from, TRgb to)
      : FW(w), FDown(down), FWm(w - 1), FHm(h - 1) {
    const int n = int(std::sqrt(double(w) * w + double(h) * h)) + 1;
    FPositions = std::max(2 * (n / 2), 1);
    FRamp = RampPixels(from, to, FPositions + 1);
    FBandOf.resize(FRamp.size());
    for (int k = 0; k <= FPositions; ++k) {
      if (k == 0 || FRamp[size_t(k)] != FPixel.back()) {
        FFirst.push_back(k);
        FPixel.push_back(FRamp[size_t(k)]);
      }
      FBandOf[size_t(k)] = int(FFirst.size()) - 1;
    }
    FQ.assign(FFirst.size(), 0);
    FR.assign(FFirst.size(), 0);
    if (FWm > 0 && FHm > 0) {
      FDen = 2 * FWm * FHm;
      FD = 2 * int64_t(FPositions) * FHm;
      const int64_t step = 2 * int64_t(FPositions) * FWm;
      FStepQ = step / FD;
      FStepR = step % FD;
    }
  }

  // Writes row y into dst. The row before, when it was the last one asked
  // for, is read back from where it was written.
  void Row(int y, uint32_t* dst) {
    if (FWm == 0 || FHm == 0) {
      for (int x = 0; x < FW; ++x) dst[Physical(x)] = FRamp[size_t(Position(x, y))];
    } else if (y == FRow + 1 && FStepQ < FW) {
      NextRow(y, dst);
    } else {
      BuildRow(y, dst);
    }
    FRow = y;
    FPrev = dst;
  }

private:
  // Columns are counted in the gdDiagonalDown orientation; gdDiagonalUp
  // mirrors them.
  int Physical(int64_t x) const { return FDown ? int(x) : FW - 1 - int(x); }
  // The position of column x in row y.
  int64_t Position(int64_t x, int64_t y) const {
    const int64_t u = FWm - x, v = FHm - y;
    if (FWm > 0 && FHm > 0) return (2 * FPositions * (u * FHm + v * FWm) + FDen) / (2 * FDen);
    if (FWm > 0) return (2 * FPositions * u + FWm) / (2 * FWm);
    if (FHm > 0) return (2 * FPositions * v + FHm) / (2 * FHm);
    return 0;
  }
  // Edge b (between bands b - 1 and b, b >= 1): the columns from the left
  // whose position is at least the band's first one number wm - Q + 1, with
  // Q = ceil((2 den k - den - 2 P wm (hm - y)) / D), D = 2 P hm.
  void SeekEdge(size_t b, int y) {
    const int64_t n =
        2 * FDen * FFirst[b] - FDen - 2 * int64_t(FPositions) * FWm * (FHm - y) + FD - 1;
    FQ[b] = FloorDiv(n, FD);
    FR[b] = n - FQ[b] * FD;
  }
  int64_t EdgeColumn(size_t b) const { return FWm - FQ[b] + 1; }

  // A row from scratch: each visible band as one run.
  void BuildRow(int y, uint32_t* dst) {
    FHi = FBandOf[size_t(Position(0, y))];
    FLo = FBandOf[size_t(Position(FW - 1, y))];
    int x = 0;
    for (int b = FHi; b >= FLo; --b) {
      int end = FW;
      if (b > FLo) {
        SeekEdge(size_t(b), y);
        end = int(std::clamp<int64_t>(EdgeColumn(size_t(b)), x, FW));
      }
      if (FDown)
        std::fill(dst + x, dst + end, FPixel[size_t(b)]);
      else
        std::fill(dst + (FW - end), dst + (FW - x), FPixel[size_t(b)]);
      x = end;
    }
  }

  // The row below the last one: the last one shifted, the carried edges
  // fixed, the entering columns worked out directly.
  void NextRow(int y, uint32_t* dst) {
    const int shift = int(FStepQ);
    if (FDown)
      std::memmove(dst, FPrev + shift, size_t(FW - shift) * 4);
    else
      std::memmove(dst + shift, FPrev, size_t(FW - shift) * 4);
    // The last columns are worked out directly below; an edge fixed there
    // would be overwritten anyway.
    const int direct = std::max(FW - shift - 1, 0);
    // Edges from the left (high bands) to the right, so that where two edges
    // land on one column the lower band wins. Branch-free: an edge that does
    // not move an extra column writes into a spare pixel.
    // (Locals throughout: the pixel stores could otherwise alias the members.)
    uint32_t spare = 0;
    int64_t* q = FQ.data();
    int64_t* r = FR.data();
    const uint32_t* pixel = FPixel.data();
    const int64_t stepQ = FStepQ, stepR = FStepR, d = FD, wm1 = FWm + 1;
    const uint64_t limit = uint64_t(direct);
    const int lowest = FLo;
    const bool down = FDown;
    const int64_t mirror = FW - 1;
    for (int b = FHi; b > lowest; --b) {
      const int64_t rem = r[b] + stepR;
      const bool carry = rem >= d;
      r[b] = carry ? rem - d : rem;
      const int64_t qb = q[b] + stepQ + carry;
      q[b] = qb;
      const int64_t x = wm1 - qb;
      const bool fix = carry & (uint64_t(x) < limit);
      uint32_t* target = fix ? dst + (down ? x : mirror - x) : &spare;
      *target = pixel[b - 1];
    }
    // Bands leave on the left and enter on the right; the edges of the new
    // ones start from this row.
    const int hi = FBandOf[size_t(Position(0, y))];
    const int lo = FBandOf[size_t(Position(FW - 1, y))];
    for (int b = std::min(FLo, hi); b > lo; --b) SeekEdge(size_t(b), y);
    FHi = hi;
    FLo = lo;
    for (int x = direct; x < FW; ++x) dst[Physical(x)] = FRamp[size_t(Position(x, y))];
  }

  int FW;
  bool FDown;
  int64_t FWm, FHm;
  int FPositions = 1;
  std::vector<uint32_t> FRamp;      // colour of each position
  std::vector<int> FBandOf;         // band of each position
  std::vector<int> FFirst;          // first position of each band
  std::vector<uint32_t> FPixel;     // colour of each band
  std::vector<int64_t> FQ, FR;      // edge of each band: quotient and remainder
  const uint32_t* FPrev = nullptr;  // where the last row was written
  int64_t FDen = 1, FD = 1, FStepQ = 0, FStepR = 0;
  int FRow = -2;
  int FHi = 0, FLo = 0;  // the bands of the row's first and last column
};

}  // namespace

void PaintGradientFill(TCanvas& canvas, const TRect& bounds, TGradientDirection direction, TColor startColor,
                       TColor stopColor) {
  if (startColor == clNone || stopColor == clNone) return;
  const TRect r = NormalizeRect(bounds);
  const int w = r.Width(), h = r.Height();
  if (w <= 0 || h <= 0) return;
  const TRgb start = RgbOf(startColor), stop = RgbOf(stopColor);
  auto solid = [&](uint32_t pixel) {
    PaintRows(canvas, r, true, [&](int, uint32_t* dst) { std::fill(dst, dst + w, pixel); });
  };

  switch (direction) {
    case gdHorizontalEnd: {
      // Colour along y: StartColor in the top row, StopColor in the bottom one.
      const std::vector<uint32_t> ramp = RampPixels(start, stop, h);
      PaintRows(canvas, r, false, [&](int y, uint32_t* dst) { std::fill(dst, dst + w, ramp[size_t(y)]); });
      break;
    }
    case gdVerticalEnd: {
      // Colour along x: StartColor in the left column, StopColor in the right one.
      const std::vector<uint32_t> ramp = RampPixels(start, stop, w);
      PaintRows(canvas, r, false, [&](int, uint32_t* dst) { std::memcpy(dst, ramp.data(), size_t(w) * 4); });
      break;
    }
    case gdHorizontalCenter: {
      const std::vector<uint32_t> line = CenterLine(h, start, stop);
      PaintRows(canvas, r, true, [&](int y, uint32_t* dst) { std::fill(dst, dst + w, line[size_t(y)]); });
      break;
    }
    case gdVerticalCenter: {
      const std::vector<uint32_t> line = CenterLine(w, start, stop);
      PaintRows(canvas, r, true, [&](int, uint32_t* dst) { std::memcpy(dst, line.data(), size_t(w) * 4); });
      break;
    }
    case gdHorizontalBox:
    case gdVerticalBox:
    case gdSquareBox:
    case gdBigSquareBox: {
      if (start == stop || w < 5 || h <= 4) return solid(PixelOfRgb(start));
      const TBoxRows rows(w, h, direction, start, stop);
      PaintRows(canvas, r, true, [&](int y, uint32_t* dst) { rows.Row(y, dst); });
      break;
    }
    case gdDiagonalUp:
    case gdDiagonalDown: {
      if (start == stop) return solid(PixelOfRgb(start));
      // Up: StartColor bottom-left to StopColor top-right. Down: the sweep
      // starts with StopColor bottom-right and ends with StartColor top-left.
      const bool down = direction == gdDiagonalDown;
      TDiagonalRows rows(w, h, down, down ? stop : start, down ? start : stop);
      PaintRows(canvas, r, true, [&](int y, uint32_t* dst) { rows.Row(y, dst); });
      break;
    }
  }
}

// [SECTION] Size bars, percent bars and segment bars

void DrawSizeBarGradient(TCanvas& canvas, const TRect& bounds, TVxVisualStyle visualStyle, TColor startColor,
                         TColor stopColor, TVxGroupBarGradientPath gradientPath,
                         TVxGradientColorStyle gradientColorStyle) {
  if (PlainStyleInForce() && visualStyle == vsWinXP && ThemedDrawingOn()) {
    // The theme's bar background; a theme that cannot draw it falls back to
    // the gradient below.
    if (ThemeServices().DrawElement(canvas, {"REBAR", RP_BACKGROUND, 0}, bounds)) return;
  }
  if (visualStyle == vsClassic || !FullColorDisplay) return;
  TColor start = startColor, stop = stopColor;
  if (gradientColorStyle != gcsCustom) GetSizeBarColors(gradientColorStyle, start, stop);
  if (gradientPath == gpTopToBottom)
    PaintGradientFill(canvas, bounds, gdHorizontalEnd, start, stop);
  else
    PaintGradientFill(canvas, bounds, gdHorizontalEnd, stop, start);
}

namespace {

int NearestInt(double value) { return int(Round(value)); }

std::string PercentBarText(bool showPercent, bool showParts, unsigned partsComplete, unsigned totalParts,
                           int percent) {
  if (!showPercent) return {};
  if (showParts) return std::to_string(partsComplete) + " / " + std::to_string(totalParts);
  return std::to_string(percent) + "%";
}

// The part of bounds that is not complete: above the bar when vertical,
// right of it when horizontal.
TRect PercentBarRest(const TRect& bounds, const TRect& bar, TOrientation orientation) {
  if (orientation == orVertical) return Rect(bounds.Left, bounds.Top, bounds.Right, bar.Top);
  return Rect(bar.Right, bounds.Top, bounds.Right, bounds.Bottom);
}

}  // namespace

TRect PercentBarRect(const TRect& bounds, TOrientation orientation, int percent) {
  if (percent >= 100) return bounds;
  const int p = std::max(percent, 0);
  if (orientation == orVertical) {
    const int n = NearestInt(double(p) * bounds.Height() / 100.0);
    return Rect(bounds.Left, bounds.Bottom - n, bounds.Right, bounds.Bottom);
  }
  const int n = NearestInt(double(p) * bounds.Width() / 100.0);
  return Rect(bounds.Left, bounds.Top, bounds.Left + n, bounds.Bottom);
}

void DrawPercentBar(TCanvas& canvas, const TRect& bounds, TOrientation orientation, unsigned totalParts,
                    unsigned partsComplete, bool showParts, bool transparent, bool showPercent, int percent,
                    TColor backColor, TColor barColor) {
  const std::string text = PercentBarText(showPercent, showParts, partsComplete, totalParts, percent);
  const TRect bar = PercentBarRect(bounds, orientation, percent);
  // The text is centred on half the right edge (callers pass bounds starting
  // near the client's left edge) and drawn twice, each copy clipped to its
  // part, so it reads inverted over the complete part.
  const int x = bounds.Right / 2;
  const int y = bounds.Top + (bounds.Height() - canvas.TextHeight("X")) / 2;
  const unsigned align = canvas.TextAlign();
  canvas.SetTextAlign(TA_CENTER | TA_TOP);
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(barColor);
  canvas.Font().SetColor(backColor);
  canvas.TextRect(bar, x, y, text);
  if (percent < 100) {
    canvas.Brush().SetColor(backColor);
    if (transparent) canvas.Brush().SetStyle(bsClear);
    canvas.Font().SetColor(barColor);
    canvas.TextRect(PercentBarRest(bounds, bar, orientation), x, y, text);
  }
  canvas.SetTextAlign(align);
}

void DrawGradientPercentBar(TCanvas& canvas, const TRect& bounds, TOrientation orientation, unsigned totalParts,
                            unsigned partsComplete, bool showParts, bool transparent, bool showPercent,
                            int percent, TColor backColor, TColor barColor, TGradientDirection direction,
                            TColor backColorStop, TColor barColorStop) {
  const std::string text = PercentBarText(showPercent, showParts, partsComplete, totalParts, percent);
  const TRect bar = PercentBarRect(bounds, orientation, percent);
  const int x = bounds.Right / 2;
  const int y = bounds.Top + (bounds.Height() - canvas.TextHeight("X")) / 2;
  const unsigned align = canvas.TextAlign();
  canvas.SetTextAlign(TA_CENTER | TA_TOP);
  PaintGradientFill(canvas, bar, direction, barColor, barColorStop);
  canvas.Brush().SetStyle(bsClear);
  canvas.Font().SetColor(backColor);
  canvas.TextRect(bar, x, y, text);
  if (percent < 100) {
    const TRect rest = PercentBarRest(bounds, bar, orientation);
    if (!transparent) PaintGradientFill(canvas, rest, direction, backColor, backColorStop);
    canvas.Brush().SetStyle(bsClear);
    canvas.Font().SetColor(barColor);
    canvas.TextRect(rest, x, y, text);
  }
  canvas.SetTextAlign(align);
}

TSegmentLayout SegmentBarLayout(int length, int numSegments) {
  TSegmentLayout l;
  if (length <= 0 || numSegments <= 0) return l;
  l.Size = length / numSegments;
  l.Count = numSegments;
  // Short bars get ten segments at most, so each stays visible.
  if (length <= 80 && numSegments > 10) {
    l.Size = length / 10;
    l.Count = 10;
  }
  if (l.Size > 0) l.Count += (length - l.Size * l.Count) / l.Size;
  l.Margin = (length - l.Size * l.Count) / 2;
  return l;
}

namespace {

// The themed bar: the progress chunk over the complete part of bounds moved
// in by one. False when the theme cannot draw the chunk.
bool DrawThemedSegmentBar(TCanvas& canvas, const TRect& bounds, TOrientation orientation, int percent) {
  const TRect inner = InflateRect(bounds, -1, -1);
  if (inner.IsEmpty()) return true;
  const int p = std::clamp(percent, 0, 100);
  if (orientation == orHorizontal) {
    TRect lit = inner;
    lit.Right = inner.Left + NearestInt(double(p) * inner.Width() / 100.0);
    if (lit.IsEmpty()) return true;
    return ThemeServices().DrawElement(canvas, {"PROGRESS", PP_CHUNK, 1}, lit);
  }
  // The vertical chunk grows from the bottom: render it, turn it upside down
  // and put it at the bottom of the inner rectangle.
  const int litHeight = std::max(NearestInt(double(p) * inner.Height() / 100.0), 1);
  TBitmap chunk(inner.Width(), litHeight);
  if (!ThemeServices().DrawElement(chunk.Canvas(), {"PROGRESS", PP_CHUNKVERT, 1},
                                   Rect(0, 0, inner.Width(), litHeight)))
    return false;
  FlipBitmapVertically(chunk);
  canvas.Draw(inner.Left, inner.Bottom - litHeight, chunk);
  return true;
}

}  // namespace

void DrawSegmentBar(TCanvas& canvas, const TRect& bounds, TOrientation orientation, bool transparent,
                    bool themeAware, int percent, int numSegments, TColor backColor, TColor barColor) {
  if (themeAware && ThemedDrawingOn() && DrawThemedSegmentBar(canvas, bounds, orientation, percent)) return;

  const bool vertical = orientation == orVertical;
  const int length = vertical ? bounds.Height() : bounds.Width();
  const TSegmentLayout l = SegmentBarLayout(length, numSegments);
  if (l.Size <= 0 || l.Count <= 0) {
    if (!transparent) FillSolid(canvas, bounds, backColor);
    return;
  }
  const int used = l.Size * l.Count;
  if (!transparent) {
    if (vertical) {
      FillSolid(canvas, Rect(bounds.Left, bounds.Top, bounds.Right, bounds.Top + l.Margin), backColor);
      FillSolid(canvas, Rect(bounds.Left, bounds.Top + l.Margin + used, bounds.Right, bounds.Bottom), backColor);
    } else {
      FillSolid(canvas, Rect(bounds.Left, bounds.Top, bounds.Left + l.Margin, bounds.Bottom), backColor);
      FillSolid(canvas, Rect(bounds.Left + l.Margin + used, bounds.Top, bounds.Right, bounds.Bottom), backColor);
    }
  }
  // Every segment is a rectangle outlined in the back colour, so the outline
  // separates the segments.
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetMode(pmCopy);
  canvas.Pen().SetColor(backColor);
  canvas.Pen().SetStyle(transparent ? psClear : psSolid);
  auto segment = [&](int r) {
    TRect s;
    if (vertical) {
      const int y = l.Size * (l.Count - r) + l.Margin + bounds.Top;
      s = Rect(bounds.Left, y, bounds.Right, y + l.Size);
    } else {
      const int x = l.Size * (r - 1) + l.Margin + bounds.Left;
      s = Rect(x, bounds.Top, x + l.Size, bounds.Bottom);
    }
    if (transparent) {
      s.Left += 1;
      s.Top += 1;
    }
    canvas.Rectangle(s);
  };
  const int lit = std::clamp(int(int64_t(std::max(percent, 0)) * l.Count / 100), 0, l.Count);
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(barColor);
  for (int r = 1; r <= lit; ++r) segment(r);
  if (!transparent) {
    canvas.Brush().SetColor(backColor);
    for (int r = lit + 1; r <= l.Count; ++r) segment(r);
  }
}

// [SECTION] Glyphs

namespace {

enum class TGlyphKind { DropArrow, ScrollArrow, Close };

// The colour of one pixel of a theme part rendered at width x height; clNone
// when the theme cannot draw the part.
TColor SampleThemePart(const TThemedElementDetails& part, int width, int height, TPoint at) {
  TBitmap bitmap(width, height);
  if (!ThemeServices().DrawElement(bitmap.Canvas(), part, Rect(0, 0, width, height))) return clNone;
  return bitmap.Pixel(at.X, at.Y);
}

TColor ClassicGlyphColor(const TCanvas& canvas, TGlyphKind kind) {
  // A black arrow would vanish on a black button face.
  if (kind != TGlyphKind::Close && ColorsAreSimilar(canvas.Brush().Color(), clBlack)) return Styled(cl3DDkShadow);
  return clBlack;
}

TColor GlyphColor(const TCanvas& canvas, int style, bool enabled, TGlyphKind kind) {
  if (!enabled) {
    if (kind == TGlyphKind::Close && style == 3) {
      const TColor c = StyledFontColor(kStyleFontButtonTextDisabled);
      if (c != clNone) return c;
    }
    return Styled(clBtnShadow);
  }
  switch (style) {
    case 1: {
      TColor c = SampleThemePart({"COMBOBOX", CP_DROPDOWNBUTTON, CBXS_NORMAL}, 17, 21, {8, 10});
      if (c == clNone) return ClassicGlyphColor(canvas, kind);
      if (ColorsAreSimilar(c, clWindow)) c = Styled(cl3DDkShadow);
      return c;
    }
    case 2: {
      if (kind != TGlyphKind::ScrollArrow) return ClassicGlyphColor(canvas, kind);
      const TColor c = SampleThemePart({"SPIN", SPNP_UP, UPS_NORMAL}, 13, 10, {6, 4});
      return c == clNone ? ClassicGlyphColor(canvas, kind) : c;
    }
    case 3: {
      const TColor c = StyledFontColor(kStyleFontButtonTextNormal);
      return c == clNone ? ClassicGlyphColor(canvas, kind) : c;
    }
    default:
      return ClassicGlyphColor(canvas, kind);
  }
}

// Fills a polygon in color with a clear pen, leaving pen and brush as they were.
void FillGlyph(TCanvas& canvas, const std::vector<TPoint>& points, TColor color) {
  if (color == clNone || points.empty()) return;
  TPen pen;
  pen.Assign(&canvas.Pen());
  TBrush brush;
  brush.Assign(&canvas.Brush());
  canvas.Pen().SetStyle(psClear);
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(color);
  canvas.Polygon(points);
  canvas.SetPen(pen);
  canvas.SetBrush(brush);
}

}  // namespace

TPoint GlyphCenter(const TRect& bounds) {
  const int h = bounds.Height();
  int cy = bounds.Top + h / 2;
  if (h % 2 == 0) --cy;
  return {bounds.Left + bounds.Width() / 2, cy};
}

std::vector<TPoint> DropArrowPolygon(const TRect& bounds, int style) {
  const TPoint c = GlyphCenter(bounds);
  const int cx = c.X, cy = c.Y;
  switch (style) {
    case 0:
      return {{cx, cy + 2}, {cx - 3, cy - 2}, {cx + 4, cy - 2}};
    case 1:  // a chevron
      return {{cx, cy + 4}, {cx - 4, cy - 1}, {cx - 3, cy - 3}, {cx, cy + 1}, {cx + 3, cy - 3}, {cx + 5, cy - 1}};
    default:
      return {{cx + 1, cy + 3}, {cx - 2, cy - 1}, {cx + 5, cy - 1}};
  }
}

std::vector<TPoint> ScrollArrowPolygon(const TRect& bounds, int style, int direction) {
  const TPoint ctr = GlyphCenter(bounds);
  const int cx = ctr.X, c = ctr.Y;
  if (style == 0) {
    switch (direction) {
      case sdUpArrow: return {{cx, c - 4}, {cx + 4, c + 1}, {cx - 4, c + 1}};
      case sdDownArrow: return {{cx, c + 2}, {cx - 3, c - 2}, {cx + 4, c - 2}};
      case sdLeftArrow: return {{cx - 2, c}, {cx + 2, c - 4}, {cx + 2, c + 4}};
      case sdRightArrow: return {{cx + 2, c}, {cx - 2, c + 4}, {cx - 2, c - 4}};
    }
  } else if (style == 1) {
    switch (direction) {
      case sdUpArrow:
        return {{cx, c - 1}, {cx + 4, c + 4}, {cx + 1, c + 4}, {cx, c + 2}, {cx - 1, c + 4}, {cx - 4, c + 4}};
      case sdDownArrow:
        return {{cx, c + 2}, {cx - 3, c - 2}, {cx, c - 2}, {cx, c - 1}, {cx + 1, c - 2}, {cx + 4, c - 2}};
      case sdLeftArrow:
        return {{cx - 1, c}, {cx + 3, c - 4}, {cx + 3, c - 1}, {cx + 2, c}, {cx + 3, c + 1}, {cx + 3, c + 4}};
      case sdRightArrow:
        return {{cx + 1, c}, {cx - 3, c + 4}, {cx - 3, c + 1}, {cx - 2, c}, {cx - 3, c - 1}, {cx - 3, c - 4}};
    }
  } else {
    switch (direction) {
      case sdUpArrow: return {{cx, c - 2}, {cx + 3, c + 2}, {cx - 3, c + 2}};
      case sdDownArrow: return {{cx, c + 1}, {cx - 2, c - 2}, {cx + 3, c - 2}};
      case sdLeftArrow: return {{cx - 1, c}, {cx + 2, c - 3}, {cx + 2, c + 3}};
      case sdRightArrow: return {{cx + 1, c}, {cx - 2, c + 3}, {cx - 2, c - 3}};
    }
  }
  return {};
}

std::vector<TPoint> CloseGlyphPolygon(const TRect& bounds) {
  const TPoint c = GlyphCenter(bounds);
  const int cx = c.X, cy = c.Y;
  if (bounds.Height() <= 10 || bounds.Width() < 9)
    return {{cx, cy - 1},     {cx + 1, cy - 2}, {cx + 3, cy - 2}, {cx + 1, cy},     {cx + 3, cy + 3},
            {cx + 1, cy + 2}, {cx, cy + 1},     {cx - 3, cy + 3}, {cx - 3, cy + 2}, {cx - 1, cy},
            {cx - 3, cy - 2}, {cx - 1, cy - 2}, {cx - 1, cy - 1}};
  return {{cx, cy - 1}, {cx + 2, cy - 3}, {cx + 5, cy - 3}, {cx + 2, cy},     {cx + 5, cy + 4}, {cx + 2, cy + 3},
          {cx, cy + 1}, {cx - 2, cy + 4}, {cx - 4, cy + 3}, {cx - 1, cy},     {cx - 4, cy - 3}, {cx - 1, cy - 3}};
}

void PaintDropArrow(TCanvas& canvas, const TRect& bounds, int style, bool enabled) {
  // From the seventh desktop generation on, drop-down arrows take the newer
  // shape in the classic colour whatever the caller asks for.
  if (WindowsVersionAtLeast(7)) style = 2;
  const TColor color = GlyphColor(canvas, style == 2 ? 0 : style, enabled, TGlyphKind::DropArrow);
  FillGlyph(canvas, DropArrowPolygon(bounds, style), color);
}

void DrawScrollArrow(TCanvas& canvas, const TRect& bounds, int style, bool enabled, int direction) {
  const TColor color = GlyphColor(canvas, style, enabled, TGlyphKind::ScrollArrow);
  FillGlyph(canvas, ScrollArrowPolygon(bounds, style, direction), color);
}

void DrawSmallArrow(TCanvas& canvas, const TRect& bounds, TColor enabledColor, bool enabled, int direction,
                    TColor disabledColor) {
  FillGlyph(canvas, ScrollArrowPolygon(bounds, 0, direction), enabled ? enabledColor : disabledColor);
}

void DrawCloseGlyph(TCanvas& canvas, const TRect& bounds, int style, bool enabled) {
  FillGlyph(canvas, CloseGlyphPolygon(bounds), GlyphColor(canvas, style, enabled, TGlyphKind::Close));
}

// [SECTION] Check box and radio button

namespace {

// The face colour of a check box or radio button in its state.
TColor GlyphFaceColor(int drawState, bool focused, TColor fillColor, TColor focusColor, TColor disabledColor,
                      bool readOnly, bool readOnlyColorOnFocus, TColor readOnlyColor) {
  if (drawState == gdsPressed) return DarkenByLuminance(focusColor, 20);
  if (drawState == gdsDisabled) return disabledColor;
  if (!focused) return readOnly ? readOnlyColor : fillColor;
  return readOnly && readOnlyColorOnFocus ? readOnlyColor : focusColor;
}

// The check mark, as offsets from the outline's top-left corner.
constexpr TPoint kCheckMark[21] = {{3, 5}, {3, 6}, {3, 7}, {4, 6}, {4, 7}, {4, 8}, {5, 7},
                                   {5, 8}, {5, 9}, {6, 6}, {6, 7}, {6, 8}, {7, 5}, {7, 6},
                                   {7, 7}, {8, 4}, {8, 5}, {8, 6}, {9, 3}, {9, 4}, {9, 5}};

}  // namespace

void DrawCheckBoxGlyph(TCanvas& canvas, const TRect& bounds, int state, int drawState, bool focused,
                       TVxButtonHotTrackStyle hotTrackStyle, TColor frameColor, TColor checkColor,
                       TColor fillColor, TColor focusColor, TColor disabledColor, TColor hotLightColor,
                       TColor hotDarkColor, bool readOnly, bool readOnlyColorOnFocus, TColor readOnlyColor) {
  const bool hot = drawState == gdsHot;
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetStyle(psSolid);
  const TRect inner =
      PaintOutline(canvas, bounds, hot && hotTrackStyle == htsFrame ? hotDarkColor : frameColor);
  const TColor check = drawState == gdsDisabled ? Styled(clBtnShadow) : checkColor;
  FillSolid(canvas, inner,
            GlyphFaceColor(drawState, focused, fillColor, focusColor, disabledColor, readOnly,
                           readOnlyColorOnFocus, readOnlyColor));
  if (state == cbsChecked) {
    for (const TPoint& p : kCheckMark) canvas.SetPixel(inner.Left - 1 + p.X, inner.Top - 1 + p.Y, check);
  } else if (state == cbsGrayed) {
    FillSolid(canvas, InflateRect(inner, -2, -2), check);
  }
  if (hot) {
    if (hotTrackStyle == htsInterior)
      DrawGradientFrame(canvas, inner, gdDiagonalDown, hotLightColor, hotDarkColor);
    else
      PaintOutline(canvas, inner, hotDarkColor);
  }
}

namespace {

// The radio button's outline: o outside, F the outline colour, L its lighter
// shade, a and b its blends with the control colour, 1 to 3 its blends with
// the pixel underneath; "." keeps what lies there.
constexpr const char* kRadioGrid[13] = {
    "ooobaLFLabooo", "ooaF12321Faoo", "oaL2.....2Lao", "bF2.......2Fb", "a1.........1a",
    "L2.........2L", "F3.........3F", "L2.........2L", "a1.........1a", "bF2.......2Fb",
    "oaL2.....2Lao", "ooaF12321Faoo", "ooobaLFLabooo"};

}  // namespace

void DrawRadioGlyph(TCanvas& canvas, const TRect& bounds, bool checked, int drawState, bool focused,
                    TVxButtonHotTrackStyle hotTrackStyle, TColor frameColor, TColor checkColor, TColor fillColor,
                    TColor focusColor, TColor disabledColor, TColor hotLightColor, TColor hotDarkColor,
                    TColor color, bool transparent, TColor transparentColor, bool readOnly,
                    bool readOnlyColorOnFocus, TColor readOnlyColor) {
  const TRect r = NormalizeRect(bounds);
  if (r.IsEmpty()) return;
  const bool hot = drawState == gdsHot;
  const bool hotFrame = hot && hotTrackStyle == htsFrame;
  const TColor o = hotFrame ? hotDarkColor : frameColor;
  const TColor out = transparent ? transparentColor : color;
  const TColor light = FullColorDisplay ? LightenByLuminance(o, 10) : o;

  TBitmap glyph(r.Width(), r.Height());
  TCanvas& g = glyph.Canvas();
  auto px = [&](int x, int y) { return glyph.Pixel(x, y); };
  auto set = [&](int x, int y, TColor c) {
    if (x < glyph.Width() && y < glyph.Height()) glyph.SetPixel(x, y, c);
  };

  // 1. The face.
  FillSolid(g, Rect(0, 0, r.Width(), r.Height()),
            GlyphFaceColor(drawState, focused, fillColor, focusColor, disabledColor, readOnly,
                           readOnlyColorOnFocus, readOnlyColor));

  // 2. Hot tracking: a gradient ring inside the outline, or a lit outline.
  if (hot && FullColorDisplay) {
    if (hotTrackStyle == htsInterior) {
      const int saved = g.SaveState();
      g.ExcludeClipRect(Rect(4, 4, 9, 9));
      g.ExcludeClipRect(Rect(5, 3, 8, 10));
      g.ExcludeClipRect(Rect(3, 5, 10, 8));
      PaintGradientFill(g, Rect(0, 0, r.Width(), r.Height()), gdDiagonalDown, hotLightColor, hotDarkColor);
      g.RestoreState(saved);
    } else {
      const TPoint lit[] = {{5, 1}, {6, 1}, {7, 1}, {1, 5}, {1, 6}, {1, 7}, {11, 5}, {11, 6}, {11, 7}, {5, 11}, {6, 11}, {7, 11}};
      const TPoint dark[] = {{4, 1}, {8, 1}, {1, 4}, {11, 4}, {1, 8}, {11, 8}, {4, 11}, {8, 11}};
      for (const TPoint& p : lit) set(p.X, p.Y, light);
      for (const TPoint& p : dark) set(p.X, p.Y, o);
    }
  }

  // 3. The outline.
  TColor a = o, b = color;
  if (FullColorDisplay) {
    a = MixColors(o, color, 128);
    b = MixColors(o, color, 40);
  }
  if (transparent) a = b = transparentColor;
  const bool blendClasses = FullColorDisplay && !hotFrame;
  for (int y = 0; y < 13; ++y) {
    for (int x = 0; x < 13; ++x) {
      const char k = kRadioGrid[y][x];
      switch (k) {
        case 'o': set(x, y, out); break;
        case 'F': set(x, y, o); break;
        case 'L': set(x, y, light); break;
        case 'a': set(x, y, a); break;
        case 'b': set(x, y, b); break;
        case '1':
        case '2':
        case '3':
          if (blendClasses) {
            const uint8_t weight = k == '1' ? 128 : k == '2' ? 80 : 40;
            set(x, y, MixColors(o, px(x, y), weight));
          } else if (!FullColorDisplay) {
            if (k == '1') set(x, y, o);
            else if (k == '2') set(x, y, RGB(192, 192, 192));
          }
          break;
        default: break;
      }
    }
  }

  // 4. The lit outline's inner edge.
  if (hotFrame && FullColorDisplay) {
    const TPoint strong[] = {{3, 2}, {9, 2}, {2, 3}, {10, 3}, {2, 9}, {10, 9}, {3, 10}, {9, 10}};
    const TPoint soft[] = {{4, 2}, {8, 2}, {2, 4}, {10, 4}, {2, 8}, {10, 8}, {4, 10}, {8, 10}};
    for (const TPoint& p : strong) set(p.X, p.Y, MixColors(o, px(p.X, p.Y), 150));
    for (const TPoint& p : soft) set(p.X, p.Y, MixColors(o, px(p.X, p.Y), 80));
  }

  // 5. The dot.
  if (checked) {
    const TColor check = drawState == gdsDisabled ? Styled(clBtnShadow) : checkColor;
    FillSolid(g, Rect(5, 5, 8, 8), check);
    for (const TPoint& p : {TPoint{6, 4}, TPoint{4, 6}, TPoint{8, 6}, TPoint{6, 8}}) set(p.X, p.Y, check);
    const TColor edge = FullColorDisplay ? MixColors(check, px(4, 4), 153) : check;
    const TPoint rim[] = {{5, 4}, {7, 4}, {4, 5}, {8, 5}, {4, 7}, {8, 7}, {5, 8}, {7, 8}};
    for (const TPoint& p : rim) set(p.X, p.Y, edge);
  }

  if (transparent) {
    glyph.SetTransparentColor(transparentColor);
    glyph.SetTransparent(true);
  }
  canvas.Draw(r.Left, r.Top, glyph);
}

// [SECTION] Drop shadow

void DrawDropShadow(TCanvas& canvas, const TRect& bounds, int depth, TColor color) {
  if (depth <= 0) return;
  const int l = bounds.Left, t = bounds.Top, r = bounds.Right, b = bounds.Bottom, d = depth;
  const int fade = 128 / d;
  int weight = 128;
  auto blend = [&](int x, int y) {
    const TColor under = canvas.Pixel(x, y);
    if (under != clNone) canvas.SetPixel(x, y, MixColors(color, under, uint8_t(std::clamp(weight, 0, 255))));
  };
  for (int i = 1; i <= d; ++i) {
    const int xs = l + 2 * d - i;  // where the bottom part starts (45-degree cut)
    const int ys = t + 2 * d - i;  // where the right part starts
    for (int y = b - 1; y <= b + i - 2; ++y) blend(xs, y);
    blend(xs + 1, b + i - 2);
    for (int x = xs + 1; x <= r + i - 2; ++x) blend(x, b + i - 1);
    blend(r + i - 2, b + i - 2);
    for (int x = r - 1; x <= r + i - 2; ++x) blend(x, ys);
    blend(r + i - 2, ys + 1);
    for (int y = ys + 1; y <= b + i - 2; ++y) blend(r + i - 1, y);
    weight -= fade;
  }
}

// [SECTION] Bit-map routines

void TileBitmap(TCanvas& canvas, TBitmap& bitmap, const TRect& rect) {
  const int bw = bitmap.Width(), bh = bitmap.Height();
  if (bw <= 0 || bh <= 0 || rect.IsEmpty()) return;
  for (int y = rect.Top; y < rect.Bottom; y += bh) {
    const int h = std::min(bh, rect.Bottom - y);
    for (int x = rect.Left; x < rect.Right; x += bw) {
      const int w = std::min(bw, rect.Right - x);
      canvas.CopyRect(Rect(x, y, x + w, y + h), bitmap.Canvas(), Rect(0, 0, w, h));
    }
  }
}

void FlipBitmapVertically(TBitmap& bitmap) {
  const int w = bitmap.Width(), h = bitmap.Height();
  if (w <= 0 || h <= 1) return;
  TSurface& s = bitmap.Surface();
  std::vector<uint32_t> tmp(static_cast<size_t>(w));
  for (int y = 0; y < h / 2; ++y) {
    uint32_t* a = s.Row(y);
    uint32_t* b = s.Row(h - 1 - y);
    std::memcpy(tmp.data(), a, size_t(w) * 4);
    std::memcpy(a, b, size_t(w) * 4);
    std::memcpy(b, tmp.data(), size_t(w) * 4);
  }
  bitmap.Changed();
}

namespace {

// sourceRect of bitmap stretched to the size of destRect; null when either
// covers no pixel.
std::unique_ptr<TBitmap> StretchedCopy(const TBitmap& bitmap, const TRect& destRect, const TRect& sourceRect) {
  const TRect d = NormalizeRect(destRect);
  if (d.IsEmpty() || NormalizeRect(sourceRect).IsEmpty() || bitmap.Empty()) return nullptr;
  auto copy = std::make_unique<TBitmap>(d.Width(), d.Height());
  // The source's canvas only reads its pixels; creating it changes nothing.
  TCanvas& source = const_cast<TBitmap&>(bitmap).Canvas();
  TCanvas& target = copy->Canvas();
  target.SetCopyMode(cmSrcCopy);
  // A mirrored destination keeps its mirroring through the stretch.
  TRect to = Rect(0, 0, d.Width(), d.Height());
  if (destRect.Left > destRect.Right) std::swap(to.Left, to.Right);
  if (destRect.Top > destRect.Bottom) std::swap(to.Top, to.Bottom);
  target.CopyRect(to, source, sourceRect);
  return copy;
}

}  // namespace

void StretchDrawTransparent(TCanvas& canvas, const TBitmap& bitmap, const TRect& destRect,
                            TColor transparentColor, const TRect& sourceRect) {
  std::unique_ptr<TBitmap> image = StretchedCopy(bitmap, destRect, sourceRect);
  if (!image) return;
  std::unique_ptr<TBitmap> mask = image->CreateMask(transparentColor);
  canvas.MaskedStretchDraw(NormalizeRect(destRect), *image, Rect(0, 0, image->Width(), image->Height()), *mask);
}

void StretchDrawMasked(TCanvas& canvas, const TBitmap& bitmap, const TRect& destRect, TColor transparentColor,
                       const TRect& sourceRect, TColor recolor) {
  std::unique_ptr<TBitmap> image = StretchedCopy(bitmap, destRect, sourceRect);
  if (!image) return;
  std::unique_ptr<TBitmap> mask = image->CreateMask(transparentColor);
  // The image keeps its opaque pixels (or takes recolor there) and turns
  // black where it is transparent, so OR-ing it leaves the AND-ed hole's
  // surroundings alone.
  const uint32_t white = 0x00FFFFFF;
  const bool recolour = recolor != clNone && ColorToRGB(recolor) != clBlack;
  const uint32_t paint = recolour ? PixelOf(recolor) : 0;
  TSurface& is = image->Surface();
  const TSurface& ms = mask->Surface();
  for (int y = 0; y < is.Height(); ++y) {
    uint32_t* ip = is.Row(y);
    const uint32_t* mp = ms.Row(y);
    for (int x = 0; x < is.Width(); ++x) {
      if (mp[x] == white)
        ip[x] = 0;
      else if (recolour)
        ip[x] = paint;
    }
  }
  // The mask as a plain colour bit map: the AND takes its black and white
  // pixels as they are, whatever the canvas's text and background colours.
  TBitmap andMask;
  andMask.SetSize(mask->Width(), mask->Height());
  std::memcpy(andMask.Surface().Data(), ms.Data(), size_t(ms.Width()) * size_t(ms.Height()) * 4);
  const TRect d = NormalizeRect(destRect);
  canvas.BitBlt(d.Left, d.Top, d.Width(), d.Height(), andMask.Canvas(), 0, 0, cmSrcAnd);
  canvas.BitBlt(d.Left, d.Top, d.Width(), d.Height(), image->Canvas(), 0, 0, cmSrcPaint);
}
