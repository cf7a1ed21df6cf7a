// Pictures with per-pixel alpha and their blended drawing through a
// canvas's clip.
#include "host/wm/alphadraw.h"

#include <algorithm>

void TAlphaImage::SetSize(int width, int height) {
  // Negative sizes clamp to 0, which gives an empty picture with no alpha bytes.
  width = std::max(width, 0);
  height = std::max(height, 0);
  Color = TSurface(width, height, 0);
  Alpha.assign(size_t(width) * size_t(height), 0);
}

bool TAlphaImage::HasPartialAlpha() const {
  return std::any_of(Alpha.begin(), Alpha.end(), [](uint8_t a) { return a != 0 && a != 255; });
}

bool TAlphaImage::HasTransparency() const {
  return std::any_of(Alpha.begin(), Alpha.end(), [](uint8_t a) { return a != 255; });
}

void TAlphaImage::CopyFrom(const TBitmap& bitmap, const TRect& src, const TBitmap* mask) {
  SetSize(src.Width(), src.Height());
  const TSurface& s = bitmap.Surface();
  for (int y = 0; y < Height(); ++y) {
    const int sy = src.Top + y;
    // Rows and columns outside the bit map are skipped, so those pixels keep SetSize's black
    // colour and alpha 0.
    if (sy < 0 || sy >= s.Height()) continue;
    for (int x = 0; x < Width(); ++x) {
      const int sx = src.Left + x;
      if (sx < 0 || sx >= s.Width()) continue;
      Color.Row(y)[x] = s.Row(sy)[sx];
      bool opaque = true;
      // White mask pixels are transparent; outside the mask counts as opaque.
      if (mask && sx < mask->Width() && sy < mask->Height())
        opaque = (mask->Surface().Row(sy)[sx] & 0x00FFFFFF) != 0x00FFFFFF;
      AlphaAt(x, y) = opaque ? 255 : 0;
    }
  }
}

void TAlphaImage::CopyFromKeyed(const TBitmap& bitmap, const TRect& src, TColor key) {
  CopyFrom(bitmap, src, nullptr);
  // clDefault, like clNone, leaves every copied pixel opaque.
  if (key == clNone || key == clDefault) return;
  // The key is converted to the surface's pixel form so the test below is an exact pixel match;
  // pixels already transparent are left as they are.
  const uint32_t k = ColorToPixel(ColorToRGB(key));
  for (int y = 0; y < Height(); ++y)
    for (int x = 0; x < Width(); ++x)
      if (AlphaAt(x, y) != 0 && Color.Row(y)[x] == k) AlphaAt(x, y) = 0;
}

TSurface TAlphaImage::Flatten(uint32_t backgroundPixel) const {
  // Each pixel is blended over the background: alpha 0 gives the background, 255 gives the
  // picture's colour.
  TSurface out(Width(), Height(), backgroundPixel);
  for (int y = 0; y < Height(); ++y)
    for (int x = 0; x < Width(); ++x) out.Row(y)[x] = BlendPixel(Color.Row(y)[x], backgroundPixel, AlphaAt(x, y));
  return out;
}

void AlphaDraw(TCanvas& canvas, const TRect& dest, const TSurface& src, const uint8_t* alpha, const TRect& srcRect,
               unsigned opacity) {
  TSurface* surface = canvas.Surface();
  // A canvas with no surface, an empty source or zero opacity draws nothing.
  if (!surface || src.IsEmpty() || opacity == 0) return;
  const int dw = dest.Width(), dh = dest.Height();
  const int sw = srcRect.Width(), sh = srcRect.Height();
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  // Opacity above 255 is clamped, so 300 acts as 255.
  opacity = std::min(opacity, 255u);
  // dest is in logical coordinates; o is its top-left corner on the surface, used for both the
  // clip runs and the writes.
  const TPoint o = canvas.ToSurface({dest.Left, dest.Top});
  const TRegion& clip = canvas.EffectiveClip();
  const int stride = src.Width();
  for (int dy = 0; dy < dh; ++dy) {
    // Nearest-pixel row mapping: with sh 10 and dh 20, dy 5 maps to srcRect.Top + 5*10/20 = Top +
    // 2; the 64-bit product keeps large sizes from overflowing.
    const int sy = srcRect.Top + int(int64_t(dy) * sh / dh);
    if (sy < 0 || sy >= src.Height()) continue;
    const int y = o.Y + dy;
    const uint32_t* srow = src.Row(sy);
    // Alpha rows use the source surface's full width as their stride, not srcRect's width.
    const uint8_t* arow = alpha ? alpha + size_t(sy) * size_t(stride) : nullptr;
    // Only the runs of row y that lie inside the clip and between o.X and o.X + dw are visited.
    clip.ForEachRunInRow(y, o.X, o.X + dw, [&](int x1, int x2) {
      uint32_t* drow = surface->Row(y);
      for (int x = x1; x < x2; ++x) {
        const int sx = srcRect.Left + int(int64_t(x - o.X) * sw / dw);
        if (sx < 0 || sx >= stride) continue;
        unsigned a = arow ? arow[sx] : 255u;
        // Alpha is scaled by opacity with rounding: alpha 255 at opacity 128 gives
        // (255*128+127)/255 = 128.
        if (opacity != 255) a = (a * opacity + 127) / 255;
        if (a == 0) continue;
        drow[x] = BlendPixel(srow[sx], drow[x], a);
      }
    });
  }
}
