// TCanvas block copies: Draw, StretchDraw, CopyRect, BitBlt, StretchBlt,
// BrushCopy and the transparent and masked stretches.
//
// Every copy becomes one job in surface coordinates: a destination rectangle,
// a source rectangle (mirrored along an axis when the two widths or heights
// have opposite signs), and what to do with each pixel. Destination pixels map
// to the source by their centres (nearest pixel); pixels whose source falls
// outside the source surface are left alone, and every write goes through the
// canvas's effective clip. The opaque, unstretched SRCCOPY case copies whole
// clip runs with memmove.
#include <algorithm>
#include <cstring>
#include <vector>

#include "host/gfx/graphics.h"

namespace {

constexpr uint32_t kRgbMask = 0x00FFFFFF;

inline int FloorMod(int64_t a, int m) {
  const int r = int(a % m);
  return r < 0 ? r + m : r;
}

// Which of pattern, source and destination a ternary raster operation reads.
bool RopUsesSource(uint32_t rop) { return (((rop >> 2) ^ rop) & 0x00330000) != 0; }
bool RopUsesPattern(uint32_t rop) { return (((rop >> 4) ^ rop) & 0x000F0000) != 0; }

// The brush as the P operand of a raster operation, sampled at a surface
// pixel. A hatch's background is absent (the pixel left alone) unless the
// background mode is opaque; a clear brush is absent everywhere.
struct TPatternSampler {
  bool Present = false;
  TFillPaint Paint;

  explicit TPatternSampler(const TCanvas& canvas) { Present = canvas.BrushPaint(Paint, false); }

  bool At(int x, int y, uint32_t& out) const {
    if (!Present) return false;
    switch (Paint.Kind) {
      case TFillPaint::Solid: out = Paint.Pixel & kRgbMask; return true;
      case TFillPaint::Hatched: {
        const unsigned bits = Paint.HatchRows[FloorMod(int64_t(y) - Paint.Origin.Y, 8)];
        if (bits & (0x80u >> FloorMod(int64_t(x) - Paint.Origin.X, 8))) {
          out = Paint.Pixel & kRgbMask;
          return true;
        }
        if (!Paint.BackOpaque) return false;
        out = Paint.Back & kRgbMask;
        return true;
      }
      case TFillPaint::Pattern: {
        const TSurface& pat = *Paint.PatternSurface;
        out = pat.Row(FloorMod(int64_t(y) - Paint.Origin.Y, pat.Height()))
                  [FloorMod(int64_t(x) - Paint.Origin.X, pat.Width())] & kRgbMask;
        return true;
      }
    }
    return false;
  }
};

enum class TBlitKind {
  Rop,          // dest = rop(P, S, D)
  Transparent,  // source pixels equal to Key leave D, others copy S
  Masked,       // white mask pixels leave D, black ones copy S
  BrushCopy,    // source pixels equal to Key take P, others copy S
};

struct TBlitJob {
  TBlitKind Kind = TBlitKind::Rop;
  uint32_t Rop = cmSrcCopy;
  const TSurface* Source = nullptr;
  const TSurface* Mask = nullptr;  // same coordinates as Source
  TRect Dest{};                    // surface coordinates, normalised
  TRect Src{};                     // source surface coordinates, normalised
  bool MirrorX = false;
  bool MirrorY = false;
  uint32_t Key = 0;
  // A monochrome source bit map drawn in colour: black becomes Fore, white
  // Back (the canvas's text and background colours).
  bool MapMono = false;
  uint32_t MonoFore = 0;
  uint32_t MonoBack = 0;
};

// Source coordinate of destination coordinate d along one axis: the pixel
// under the destination pixel's centre; -1 when it lies outside the source.
inline int MapAxis(int d, int destStart, int64_t destLen, int srcStart, int64_t srcLen, bool mirror, int srcLimit) {
  const int64_t i = int64_t(d) - destStart;
  int64_t s = destLen == srcLen ? i : ((2 * i + 1) * srcLen) / (2 * destLen);
  if (mirror) s = srcLen - 1 - s;
  const int64_t sx = srcStart + s;
  return (sx >= 0 && sx < srcLimit) ? int(sx) : -1;
}

// Opaque, unstretched SRCCOPY: rows of clip runs with memmove, in an order
// that reads every source pixel before it is overwritten when source and
// destination share the surface.
void CopyUnstretched(TSurface& dest, const TRegion& clip, const TBlitJob& job) {
  const TSurface& src = *job.Source;
  const int dx = job.Src.Left - job.Dest.Left, dy = job.Src.Top - job.Dest.Top;
  // Destination pixels whose source exists, inside the clip's bounds.
  TRect box = IntersectRect(job.Dest, clip.BoundingBox());
  box = IntersectRect(box, OffsetRect(src.BoundsRect(), -dx, -dy));
  if (box.IsEmpty()) return;
  const bool same = &src == &dest;
  const bool bottomUp = same && dy < 0;
  const bool rightToLeft = same && dy == 0 && dx < 0;
  const bool simple = clip.Rects().size() == 1;
  std::vector<std::pair<int, int>> runs;
  for (int i = 0; i < box.Height(); ++i) {
    const int y = bottomUp ? box.Bottom - 1 - i : box.Top + i;
    uint32_t* drow = dest.Row(y);
    const uint32_t* srow = src.Row(y + dy);
    if (simple) {
      std::memmove(drow + box.Left, srow + (box.Left + dx), size_t(box.Width()) * sizeof(uint32_t));
      continue;
    }
    if (!rightToLeft) {
      clip.ForEachRunInRow(y, box.Left, box.Right, [&](int a, int b) {
        std::memmove(drow + a, srow + (a + dx), size_t(b - a) * sizeof(uint32_t));
      });
      continue;
    }
    runs.clear();
    clip.ForEachRunInRow(y, box.Left, box.Right, [&](int a, int b) { runs.emplace_back(a, b); });
    for (auto it = runs.rbegin(); it != runs.rend(); ++it)
      std::memmove(drow + it->first, srow + (it->first + dx), size_t(it->second - it->first) * sizeof(uint32_t));
  }
}

void RunBlit(TSurface& dest, const TRegion& clip, TBlitJob job, const TPatternSampler& pattern) {
  if (job.Dest.IsEmpty() || clip.IsEmpty()) return;
  const bool usesSource = job.Kind != TBlitKind::Rop || RopUsesSource(job.Rop);
  const bool usesPattern =
      job.Kind == TBlitKind::BrushCopy || (job.Kind == TBlitKind::Rop && RopUsesPattern(job.Rop));
  if (job.Kind == TBlitKind::Rop && usesPattern && !pattern.Present) return;  // a clear brush paints nothing
  if (usesSource && (!job.Source || job.Source->IsEmpty() || job.Src.IsEmpty())) return;

  const int64_t destW = int64_t(job.Dest.Right) - job.Dest.Left, destH = int64_t(job.Dest.Bottom) - job.Dest.Top;
  const int64_t srcW = int64_t(job.Src.Right) - job.Src.Left, srcH = int64_t(job.Src.Bottom) - job.Src.Top;
  if (usesSource && job.Kind == TBlitKind::Rop && (job.Rop & 0x00FF0000) == (cmSrcCopy & 0x00FF0000) &&
      !job.MapMono && !job.MirrorX && !job.MirrorY && destW == srcW && destH == srcH) {
    CopyUnstretched(dest, clip, job);
    return;
  }

  const TRect box = IntersectRect(job.Dest, clip.BoundingBox());
  if (box.IsEmpty()) return;

  // A source on the destination surface is read from a snapshot, so the
  // order of the writes cannot matter (stretches, mirrors, other rops).
  // The snapshot holds only the part of the source the job reads; maskX/Y
  // turn its coordinates back into the source's for the mask.
  TSurface snapshot;
  const TSurface* src = job.Source;
  int maskDx = 0, maskDy = 0;
  if (usesSource && src == &dest) {
    const TRect part = IntersectRect(job.Src, src->BoundsRect());
    if (part.IsEmpty()) return;
    snapshot.SetSize(part.Width(), part.Height(), 0);
    for (int y = part.Top; y < part.Bottom; ++y)
      std::memcpy(snapshot.Row(y - part.Top), src->Row(y) + part.Left, size_t(part.Width()) * sizeof(uint32_t));
    src = &snapshot;
    job.Src = OffsetRect(job.Src, -part.Left, -part.Top);
    maskDx = part.Left;
    maskDy = part.Top;
  }

  // Source column of every destination column of box. The mapping is
  // monotonic, so the columns with a source pixel form one range: narrow
  // box to it and the loops below need no per-pixel range check.
  TRect area = box;
  std::vector<int> columns;
  if (usesSource) {
    int first = area.Right, last = area.Left - 1;
    columns.resize(size_t(area.Width()));
    for (int x = area.Left; x < area.Right; ++x) {
      const int sx = MapAxis(x, job.Dest.Left, destW, job.Src.Left, srcW, job.MirrorX, src->Width());
      columns[size_t(x - area.Left)] = sx;
      if (sx >= 0) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
    if (first > last) return;
    columns.erase(columns.begin() + (last + 1 - area.Left), columns.end());
    columns.erase(columns.begin(), columns.begin() + (first - area.Left));
    area.Left = first;
    area.Right = last + 1;
  }
  const int* cols = columns.data();  // cols[x - left]: source column of x
  const int left = area.Left;
  const TSurface* mask = job.Mask;
  const uint32_t rop = job.Rop;
  const bool plainCopy = job.Kind == TBlitKind::Rop && ((rop >> 16) & 0xFF) == 0xCC;
  const bool mapMono = job.MapMono;
  const uint32_t monoFore = job.MonoFore, monoBack = job.MonoBack, key = job.Key;
  auto mapped = [&](uint32_t v) { return mapMono ? (v == kRgbMask ? monoBack : monoFore) : v; };

  for (int y = area.Top; y < area.Bottom; ++y) {
    const uint32_t* srow = nullptr;
    const uint32_t* mrow = nullptr;
    if (usesSource) {
      const int sy = MapAxis(y, job.Dest.Top, destH, job.Src.Top, srcH, job.MirrorY, src->Height());
      if (sy < 0) continue;
      srow = src->Row(sy);
      if (mask) mrow = sy + maskDy < mask->Height() ? mask->Row(sy + maskDy) : nullptr;
    }
    uint32_t* drow = dest.Row(y);
    clip.ForEachRunInRow(y, area.Left, area.Right, [&](int a, int b) {
      if (plainCopy) {  // stretched or mirrored SRCCOPY
        if (mapMono)
          for (int x = a; x < b; ++x) drow[x] = mapped(srow[cols[x - left]] & kRgbMask);
        else
          for (int x = a; x < b; ++x) drow[x] = srow[cols[x - left]] & kRgbMask;
        return;
      }
      switch (job.Kind) {
        case TBlitKind::Transparent:
          for (int x = a; x < b; ++x) {
            const uint32_t v = srow[cols[x - left]] & kRgbMask;
            if (v != key) drow[x] = mapped(v);
          }
          return;
        case TBlitKind::Masked:
          // Outside the mask counts as white: the destination stays.
          if (!mrow) return;
          for (int x = a; x < b; ++x) {
            const int sx = cols[x - left];
            if (sx + maskDx < mask->Width() && (mrow[sx + maskDx] & kRgbMask) != kRgbMask)
              drow[x] = mapped(srow[sx] & kRgbMask);
          }
          return;
        case TBlitKind::BrushCopy:
          for (int x = a; x < b; ++x) {
            const uint32_t v = srow[cols[x - left]] & kRgbMask;
            uint32_t p;
            if (v != key)
              drow[x] = mapped(v);
            else if (pattern.At(x, y, p))
              drow[x] = p;
          }
          return;
        case TBlitKind::Rop:
          for (int x = a; x < b; ++x) {
            const uint32_t v = usesSource ? mapped(srow[cols[x - left]] & kRgbMask) : 0;
            uint32_t p = 0;
            if (usesPattern && !pattern.At(x, y, p)) continue;
            drow[x] = Rop3Apply(rop, p, v, drow[x]);
          }
          return;
      }
    });
  }
}

// Fills the rectangles of a job from a destination and a source rectangle;
// false when either covers no pixel.
bool SetRects(TBlitJob& job, const TRect& dest, const TRect& src) {
  const int64_t dw = int64_t(dest.Right) - dest.Left, dh = int64_t(dest.Bottom) - dest.Top;
  const int64_t sw = int64_t(src.Right) - src.Left, sh = int64_t(src.Bottom) - src.Top;
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return false;
  job.MirrorX = (dw < 0) != (sw < 0);
  job.MirrorY = (dh < 0) != (sh < 0);
  job.Dest = NormalizeRect(dest);
  job.Src = NormalizeRect(src);
  return true;
}

}  // namespace

namespace {

// The monochrome mapping a canvas applies to a monochrome bit map.
void SetMonoColours(TBlitJob& job, const TCanvas& canvas, const TBitmap& bitmap) {
  if (!bitmap.Monochrome()) return;
  job.MapMono = true;
  job.MonoFore = ColorToPixel(ColorToRGB(canvas.TextColor()));
  job.MonoBack = ColorToPixel(ColorToRGB(canvas.BkColor()));
}

}  // namespace

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  if (bitmap.Empty()) return;
  StretchDraw(Bounds(x, y, bitmap.Width(), bitmap.Height()), bitmap);
}

void TCanvas::StretchDraw(const TRect& dest, const TBitmap& bitmap) {
  if (!FSurface || bitmap.Empty()) return;
  const TRect all = bitmap.Surface().BoundsRect();
  if (bitmap.Transparent()) {
    const TColor key = bitmap.TransparentColor();
    if (key != clDefault && key != clNone) {
      TransparentStretchDraw(dest, bitmap, all, key);
      return;
    }
  }
  TBlitJob job;
  job.Rop = FCopyMode;
  job.Source = &bitmap.Surface();
  const TPoint o = ToSurface({0, 0});
  if (!SetRects(job, OffsetRect(dest, o.X, o.Y), all)) return;
  SetMonoColours(job, *this, bitmap);
  RunBlit(*FSurface, EffectiveClip(), job, TPatternSampler(*this));
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& srcRect) {
  StretchBlt(dest, source, srcRect, FCopyMode);
}

void TCanvas::BitBlt(int x, int y, int width, int height, const TCanvas& source, int sx, int sy, TCopyMode rop) {
  StretchBlt(Bounds(x, y, width, height), source, Bounds(sx, sy, width, height), rop);
}

void TCanvas::StretchBlt(const TRect& dest, const TCanvas& source, const TRect& srcRect, TCopyMode rop) {
  if (!FSurface) return;
  TBlitJob job;
  job.Rop = rop;
  job.Source = source.Surface();
  const TPoint o = ToSurface({0, 0});
  const TPoint so = source.ToSurface({0, 0});
  if (!SetRects(job, OffsetRect(dest, o.X, o.Y), OffsetRect(srcRect, so.X, so.Y))) return;
  RunBlit(*FSurface, EffectiveClip(), job, TPatternSampler(*this));
}

void TCanvas::BrushCopy(const TRect& dest, const TBitmap& bitmap, const TRect& source, TColor color) {
  if (!FSurface || bitmap.Empty()) return;
  TBlitJob job;
  job.Kind = TBlitKind::BrushCopy;
  job.Source = &bitmap.Surface();
  job.Key = ColorToPixel(ColorToRGB(color));
  const TPoint o = ToSurface({0, 0});
  if (!SetRects(job, OffsetRect(dest, o.X, o.Y), source)) return;
  SetMonoColours(job, *this, bitmap);
  RunBlit(*FSurface, EffectiveClip(), job, TPatternSampler(*this));
}

void TCanvas::TransparentStretchDraw(const TRect& dest, const TBitmap& bitmap, const TRect& srcRect,
                                     TColor transparentColor) {
  if (!FSurface || bitmap.Empty()) return;
  TBlitJob job;
  job.Kind = TBlitKind::Transparent;
  job.Source = &bitmap.Surface();
  if (transparentColor == clNone || transparentColor == clDefault) {
    job.Kind = TBlitKind::Rop;  // nothing is transparent: a plain copy
    job.Rop = cmSrcCopy;
  } else {
    job.Key = ColorToPixel(ColorToRGB(transparentColor));
  }
  const TPoint o = ToSurface({0, 0});
  if (!SetRects(job, OffsetRect(dest, o.X, o.Y), srcRect)) return;
  SetMonoColours(job, *this, bitmap);
  RunBlit(*FSurface, EffectiveClip(), job, TPatternSampler(*this));
}

void TCanvas::MaskedStretchDraw(const TRect& dest, const TBitmap& bitmap, const TRect& srcRect, const TBitmap& mask) {
  if (!FSurface || bitmap.Empty()) return;
  TBlitJob job;
  job.Kind = TBlitKind::Masked;
  job.Source = &bitmap.Surface();
  job.Mask = &mask.Surface();
  const TPoint o = ToSurface({0, 0});
  if (!SetRects(job, OffsetRect(dest, o.X, o.Y), srcRect)) return;
  SetMonoColours(job, *this, bitmap);
  RunBlit(*FSurface, EffectiveClip(), job, TPatternSampler(*this));
}
