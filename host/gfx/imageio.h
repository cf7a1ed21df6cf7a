// Picture file codecs behind TBitmap: BMP (read every common variant, write
// 24-bit or 1-bit) and PNG through libpng. Internal to the graphics layer.
//
// Every decoder checks each read against the buffer it was given; a damaged,
// truncated or unsupported file raises EInvalidGraphic and never reads past
// the data. Pictures larger than MaxImageSide on a side, or whose 32-bit
// pixels would take more than MaxImageBytes, are refused the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "host/gfx/surface.h"

constexpr int MaxImageSide = 32768;
constexpr uint64_t MaxImageBytes = uint64_t(256) << 20;

// The message every decoding failure carries.
inline constexpr const char* SInvalidBitmap = "Bitmap image is not valid";

enum class TImageFormat { Unknown, Bmp, Png };

struct TDecodedImage {
  TSurface Surface;
  // A two-colour black-and-white picture (1-bit BMP with a black and a white
  // palette entry, 1-bit grey PNG): TBitmap loads it as Monochrome.
  bool Monochrome = false;
};

// Recognises a picture by its first bytes ("BM" or the PNG signature).
TImageFormat SniffImageFormat(std::span<const uint8_t> data);

// Decodes by content; unknown content raises EInvalidGraphic.
TDecodedImage DecodeImage(std::span<const uint8_t> data);

// BMP: BITMAPCOREHEADER (OS/2, 12 bytes), BITMAPINFOHEADER (40) and its
// longer forms (52, 56, 64, V4 = 108, V5 = 124); 1, 2, 4 and 8 bits with a
// palette, 16 bits (5-5-5, or any masks with BI_BITFIELDS), 24 and 32 bits;
// bottom-up and top-down rows; RLE8 and RLE4. Pixels an RLE stream skips
// are black. Alpha is ignored.
TDecodedImage DecodeBmp(std::span<const uint8_t> data);

// PNG of any colour type and depth, expanded to 8-bit RGB: palettes and
// grey expand, 16-bit samples keep their high byte, and the alpha channel
// (or a tRNS chunk) is dropped while the stored colour is kept, because a
// surface has no alpha. No gamma correction is applied.
TDecodedImage DecodePng(std::span<const uint8_t> data);

// A bottom-up BITMAPINFOHEADER file: 24-bit, or 1-bit with a black/white
// palette when monochrome (white pixels set, every other pixel clear).
std::vector<uint8_t> EncodeBmp(const TSurface& surface, bool monochrome);

// An 8-bit RGB PNG, or a 1-bit grey one when monochrome.
std::vector<uint8_t> EncodePng(const TSurface& surface, bool monochrome);
