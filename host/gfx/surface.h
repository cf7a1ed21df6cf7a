// A 32-bit pixel surface and the raster-operation arithmetic every drawing
// primitive ends in. Pixels are 0x00RRGGBB; the top byte is always zero.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/gfx/types.h"

class TSurface {
public:
  TSurface() = default;
  TSurface(int width, int height, uint32_t fill = 0x00FFFFFF) { SetSize(width, height, fill); }

  // Resizes, keeping the pixels of the overlapping part; new pixels take fill.
  void SetSize(int width, int height, uint32_t fill = 0x00FFFFFF);
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool IsEmpty() const { return FWidth <= 0 || FHeight <= 0; }
  TRect BoundsRect() const { return {0, 0, FWidth, FHeight}; }
  // Pixels per row (rows are contiguous: stride equals width).
  int Stride() const { return FWidth; }

  uint32_t* Row(int y) { return FPixels.data() + size_t(y) * size_t(FWidth); }
  const uint32_t* Row(int y) const { return FPixels.data() + size_t(y) * size_t(FWidth); }
  uint32_t* Data() { return FPixels.data(); }
  const uint32_t* Data() const { return FPixels.data(); }

  // Checked access: reads outside give 0, writes outside are ignored.
  uint32_t Pixel(int x, int y) const {
    return (x >= 0 && y >= 0 && x < FWidth && y < FHeight) ? Row(y)[x] : 0;
  }
  void SetPixel(int x, int y, uint32_t value) {
    if (x >= 0 && y >= 0 && x < FWidth && y < FHeight) Row(y)[x] = value & 0x00FFFFFF;
  }
  void Fill(uint32_t value);

private:
  int FWidth = 0;
  int FHeight = 0;
  std::vector<uint32_t> FPixels;
};

// Every binary raster operation reduces to dest = (dest & And) ^ Xor.
struct TRopMasks {
  uint32_t And = 0;
  uint32_t Xor = 0;
  bool IsCopy() const { return And == 0; }
  bool IsNop() const { return And == 0x00FFFFFF && Xor == 0; }
};

// The sixteen binary raster operations, in the host's R2_* order minus one
// (so TPenMode values index them directly).
enum TPenMode : int {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, pmMergeNotPen,
  pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};

// Masks for combining a pen (or brush) pixel with the destination.
TRopMasks RopMasks(TPenMode mode, uint32_t pixel);

// Applies the masks to n pixels; copies and no-ops take fast paths.
inline void ApplyRopRow(uint32_t* dst, int n, TRopMasks m) {
  if (n <= 0 || m.IsNop()) return;
  if (m.IsCopy()) {
    const uint32_t v = m.Xor & 0x00FFFFFF;
    for (int i = 0; i < n; ++i) dst[i] = v;  // vectorised to a fill by the compiler
    return;
  }
  for (int i = 0; i < n; ++i) dst[i] = ((dst[i] & m.And) ^ m.Xor) & 0x00FFFFFF;
}

// Ternary raster operations of the block copies: the host's 32-bit ROP codes
// (SRCCOPY, SRCAND, ...). The operation index is bits 16..23.
uint32_t Rop3Apply(uint32_t rop, uint32_t pattern, uint32_t source, uint32_t dest);
