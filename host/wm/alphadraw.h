// Pictures with coverage: colour pixels plus one alpha byte per pixel, and
// the drawing of such a picture onto a canvas through the canvas's clip.
// Image lists, PNG pictures and icons keep their transparency this way; a
// mask-based picture simply has alpha 0 or 255.
#pragma once

#include <cstdint>
#include <vector>

#include "host/gfx/graphics.h"

struct TAlphaImage {
  TSurface Color;              // 0x00RRGGBB
  std::vector<uint8_t> Alpha;  // Width * Height bytes; 0 = transparent, 255 = opaque

  TAlphaImage() = default;
  // A fully transparent picture of the given size.
  TAlphaImage(int width, int height) { SetSize(width, height); }

  int Width() const { return Color.Width(); }
  int Height() const { return Color.Height(); }
  bool Empty() const { return Color.IsEmpty(); }
  // Resizes and clears: black, fully transparent.
  void SetSize(int width, int height);
  uint8_t AlphaAt(int x, int y) const { return Alpha[size_t(y) * size_t(Width()) + size_t(x)]; }
  uint8_t& AlphaAt(int x, int y) { return Alpha[size_t(y) * size_t(Width()) + size_t(x)]; }
  // Whether some pixel is neither fully opaque nor fully transparent.
  bool HasPartialAlpha() const;
  // Whether some pixel is not fully opaque.
  bool HasTransparency() const;

  // The rectangle src of bitmap (parts outside the bit map stay transparent);
  // with a mask (monochrome: white = transparent, black = opaque, same
  // coordinates as the bit map) the mask decides, else everything is opaque.
  void CopyFrom(const TBitmap& bitmap, const TRect& src, const TBitmap* mask);
  // As CopyFrom, transparent where the bit map's pixel equals key (clNone:
  // nothing is transparent).
  void CopyFromKeyed(const TBitmap& bitmap, const TRect& src, TColor key);
  // The picture flattened onto a background colour.
  TSurface Flatten(uint32_t backgroundPixel) const;
};

// Draws src (its rectangle srcRect) into dest (logical coordinates of the
// canvas), stretched with the nearest pixel when the sizes differ, blended
// by each pixel's alpha times opacity/255. Alpha may be null (opaque).
// Writes only pixels inside the canvas's clip.
void AlphaDraw(TCanvas& canvas, const TRect& dest, const TSurface& src, const uint8_t* alpha, const TRect& srcRect,
               unsigned opacity = 255);
inline void AlphaDraw(TCanvas& canvas, int x, int y, const TAlphaImage& image, unsigned opacity = 255) {
  AlphaDraw(canvas, {x, y, x + image.Width(), y + image.Height()}, image.Color, image.Alpha.data(),
            image.Color.BoundsRect(), opacity);
}

// One channel blend: a over b with coverage alpha (0..255).
inline uint32_t BlendPixel(uint32_t over, uint32_t under, unsigned alpha) {
  if (alpha >= 255) return over & 0x00FFFFFF;
  if (alpha == 0) return under & 0x00FFFFFF;
  const unsigned inv = 255 - alpha;
  auto ch = [&](int shift) {
    const unsigned a = (over >> shift) & 0xFF, b = (under >> shift) & 0xFF;
    return ((a * alpha + b * inv + 127) / 255) << shift;
  };
  return ch(16) | ch(8) | ch(0);
}
