// A 32-bit pixel surface and the raster-operation arithmetic every drawing
// primitive ends in. Pixels are 0x00RRGGBB; the top byte is always zero.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "host/gfx/types.h"

// The memory behind a surface's pixels. Plain surfaces own a block on the
// heap; a display backend may hand out blocks that its display system reads
// directly (a shared-memory image), so a window's pixels are never copied
// on their way to the screen.
class TPixelBlock {
public:
  TPixelBlock(uint32_t* pixels, size_t capacity) : FPixels(pixels), FCapacity(capacity) {}
  virtual ~TPixelBlock() = default;
  TPixelBlock(const TPixelBlock&) = delete;
  TPixelBlock& operator=(const TPixelBlock&) = delete;
  uint32_t* Pixels() const { return FPixels; }
  // Pixels the block holds.
  size_t Capacity() const { return FCapacity; }

protected:
  uint32_t* FPixels;
  size_t FCapacity;
};

// A block on the heap; its pixels are not cleared when it is made.
class THeapPixelBlock : public TPixelBlock {
public:
  explicit THeapPixelBlock(size_t capacity);
  ~THeapPixelBlock() override;
};

class TSurface {
public:
  TSurface() = default;
  TSurface(int width, int height, uint32_t fill = 0x00FFFFFF) { SetSize(width, height, fill); }
  // Copies have pixels of their own; moves take the memory along.
  TSurface(const TSurface& other);
  TSurface& operator=(const TSurface& other);
  TSurface(TSurface&& other) noexcept;
  TSurface& operator=(TSurface&& other) noexcept;

  // Resizes, keeping the pixels of the overlapping part; new pixels take fill.
  void SetSize(int width, int height, uint32_t fill = 0x00FFFFFF);
  // Resizes without keeping or clearing anything, reusing the memory when it
  // is large enough: for a buffer that is about to be painted whole.
  void Reshape(int width, int height);
  // Makes the surface width x height over the given memory (which must hold
  // at least width * height pixels); the pixels are what the block holds.
  void Attach(std::shared_ptr<TPixelBlock> block, int width, int height);
  // The memory (null for an empty surface) and how many pixels it could hold.
  const std::shared_ptr<TPixelBlock>& Block() const { return FBlock; }
  size_t Capacity() const { return FBlock ? FBlock->Capacity() : 0; }

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool IsEmpty() const { return FWidth <= 0 || FHeight <= 0; }
  TRect BoundsRect() const { return {0, 0, FWidth, FHeight}; }
  // Pixels per row (rows are contiguous: stride equals width).
  int Stride() const { return FWidth; }
  uint32_t* Row(int y) { return FData + size_t(y) * size_t(FWidth); }
  const uint32_t* Row(int y) const { return FData + size_t(y) * size_t(FWidth); }
  uint32_t* Data() { return FData; }
  const uint32_t* Data() const { return FData; }
  // Checked access: reads outside give 0, writes outside are ignored.
  uint32_t Pixel(int x, int y) const {
    return (x >= 0 && y >= 0 && x < FWidth && y < FHeight) ? Row(y)[x] : 0;
  }
  void SetPixel(int x, int y, uint32_t value) {
    if (x >= 0 && y >= 0 && x < FWidth && y < FHeight) Row(y)[x] = value & 0x00FFFFFF;
  }
  void Fill(uint32_t value);

private:
  size_t PixelCount() const { return size_t(FWidth) * size_t(FHeight); }

  int FWidth = 0;
  int FHeight = 0;
  std::shared_ptr<TPixelBlock> FBlock;
  uint32_t* FData = nullptr;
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
