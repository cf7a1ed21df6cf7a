// Shared by the picture-reader fuzz targets: the decoded size cap and the
// round trip through TBitmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/core/sysutils.h"
#include "host/gfx/graphics.h"
#include "host/gfx/imageio.h"
#include "tests/fuzz/fuzz_check.h"

namespace vxfuzz {

// Pictures of more pixels than this are skipped so that one input stays
// fast; the readers' own limits (imageio.h) are far larger.
constexpr uint64_t kMaxFuzzPixels = 512 * 512;
// Files larger than this are skipped too.
constexpr size_t kMaxFuzzBytes = 64 * 1024;

// The pixel count a file's header claims, read the way the readers read it
// (0 when there is no header to read): a BMP's width and height (16-bit in
// the 12-byte core header, 32-bit and signed in the others), a PNG's IHDR
// chunk, first after the signature.
inline uint64_t ClaimedPixels(std::span<const uint8_t> d) {
  auto le32 = [&](size_t i) {
    return uint32_t(d[i]) | (uint32_t(d[i + 1]) << 8) | (uint32_t(d[i + 2]) << 16) | (uint32_t(d[i + 3]) << 24);
  };
  auto be32 = [&](size_t i) {
    return (uint32_t(d[i]) << 24) | (uint32_t(d[i + 1]) << 16) | (uint32_t(d[i + 2]) << 8) | uint32_t(d[i + 3]);
  };
  switch (SniffImageFormat(d)) {
    case TImageFormat::Bmp: {
      if (d.size() < 26) return 0;
      if (le32(14) == 12) return uint64_t(d[18] | (d[19] << 8)) * uint64_t(d[20] | (d[21] << 8));
      const int64_t w = int32_t(le32(18)), h = int32_t(le32(22));
      return uint64_t(w < 0 ? -w : w) * uint64_t(h < 0 ? -h : h);
    }
    case TImageFormat::Png:
      if (d.size() < 24 || d[12] != 'I' || d[13] != 'H' || d[14] != 'D' || d[15] != 'R') return 0;
      return uint64_t(be32(16)) * uint64_t(be32(20));
    case TImageFormat::Unknown: break;
  }
  return 0;
}

// Whether an input is small enough to try.
inline bool WithinFuzzLimits(std::span<const uint8_t> d) {
  return d.size() <= kMaxFuzzBytes && ClaimedPixels(d) <= kMaxFuzzPixels;
}

inline bool SameSurface(const TSurface& a, const TSurface& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

// Loads data into a bit map. A file the reader refuses raises
// EInvalidGraphic with the reader's message and leaves the bit map as it
// was; any other exception escapes and is a fault. A picture that loads is
// saved (as BMP and, when not empty, as PNG) and loaded again: the same
// pixels and the same Monochrome come back.
inline void LoadAndRoundTrip(std::span<const uint8_t> data) {
  TBitmap bitmap;
  bitmap.SetSize(3, 2);
  try {
    bitmap.LoadFromMemory(data);
  } catch (const EInvalidGraphic& e) {
    VX_FUZZ_CHECK(e.Message() == SInvalidBitmap);
    VX_FUZZ_CHECK(bitmap.Width() == 3 && bitmap.Height() == 2);
    return;
  }
  for (bool png : {false, true}) {
    if (png && (bitmap.Width() == 0 || bitmap.Height() == 0)) continue;
    const std::vector<uint8_t> saved = bitmap.SaveToMemory(png);
    TBitmap again;
    again.LoadFromMemory(saved);
    VX_FUZZ_CHECK(again.Monochrome() == bitmap.Monochrome());
    VX_FUZZ_CHECK(SameSurface(again.Surface(), bitmap.Surface()));
  }
}

}  // namespace vxfuzz
