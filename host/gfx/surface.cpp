/*
 * Implements the pixel memory, the surface's copy, move and resize logic, and the two
 * raster-operation evaluators declared in the header. A surface reaches the pixels of a shared
 * TPixelBlock through FData. Reshape and Attach are the only places that swap blocks; SetSize
 * either builds a fresh surface and moves it in, or reorders rows inside the block it already has.
 * Fill and SetSize mask what they store to 24 bits, and so do both ROP evaluators.
 */
#include "host/gfx/surface.h"

#include <algorithm>
#include <utility>

// A zero capacity allocates nothing and leaves Pixels() null; the new pixels are left
// uninitialised.
THeapPixelBlock::THeapPixelBlock(size_t capacity)
    : TPixelBlock(capacity ? new uint32_t[capacity] : nullptr, capacity) {}

// delete[] on null does nothing, so the zero-capacity block needs no special case.
THeapPixelBlock::~THeapPixelBlock() { delete[] FPixels; }

// Starts from the default 0 x 0 state, then shares the assignment operator's logic.
TSurface::TSurface(const TSurface& other) { *this = other; }

TSurface& TSurface::operator=(const TSurface& other) {
  if (this == &other) return *this;
  // Reshape allocates only when this surface's block is too small, so the copy may reuse memory it
  // already holds and overwrite it.
  Reshape(other.FWidth, other.FHeight);
  // Skipped for an empty source, whose FData may be null.
  if (PixelCount()) std::memcpy(FData, other.FData, PixelCount() * sizeof(uint32_t));
  return *this;
}

TSurface::TSurface(TSurface&& other) noexcept { *this = std::move(other); }

TSurface& TSurface::operator=(TSurface&& other) noexcept {
  if (this == &other) return *this;
  // The block and the raw pointer move together so that FData keeps pointing into FBlock; the
  // source is left as a 0 x 0 surface with no block.
  FWidth = std::exchange(other.FWidth, 0);
  FHeight = std::exchange(other.FHeight, 0);
  FBlock = std::move(other.FBlock);
  FData = std::exchange(other.FData, nullptr);
  other.FBlock.reset();
  return *this;
}

void TSurface::SetSize(int width, int height, uint32_t fill) {
  // Negative sizes clamp to 0. An unchanged size returns before any pixel is touched, so fill is
  // not applied.
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == FWidth && height == FHeight) return;
  fill &= 0x00FFFFFF;
  const int keepW = std::min(width, FWidth);
  const int keepH = std::min(height, FHeight);
  // Computed in size_t so that a large width times height does not overflow int.
  const size_t needed = size_t(width) * size_t(height);
  // Growing past the capacity copies into a new surface. Example: 4x3 to 6x5 copies 4 pixels in
  // rows 0-2 and fills 2, and rows 3-4 are all fill.
  if (needed > Capacity()) {
    TSurface resized;
    resized.Reshape(width, height);
    for (int y = 0; y < height; ++y) {
      uint32_t* dst = resized.Row(y);
      const int kept = y < keepH ? keepW : 0;
      if (kept > 0) std::memcpy(dst, Row(y), size_t(kept) * sizeof(uint32_t));
      std::fill(dst + kept, dst + width, fill);
    }
    *this = std::move(resized);
    return;
  }
  // In place: the rows move to their new stride. Widening moves them
  // towards the end, so the last row goes first; narrowing the other way.
  const int oldW = FWidth;
  uint32_t* data = FData;
  auto moveRow = [&](int y) {
    // With an unchanged width the rows are already in place; the tail past keepW is filled in
    // either case.
    if (keepW > 0 && oldW != width)
      std::memmove(data + size_t(y) * size_t(width), data + size_t(y) * size_t(oldW),
                   size_t(keepW) * sizeof(uint32_t));
    uint32_t* row = data + size_t(y) * size_t(width);
    std::fill(row + keepW, row + width, fill);
  };
  // Example: 3x2 to 5x2 moves row 1 from offset 3 to 5 first. Doing row 0 first would fill offsets
  // 3-4 and destroy row 1's old pixels.
  if (width > oldW) {
    for (int y = keepH - 1; y >= 0; --y) moveRow(y);
  } else {
    for (int y = 0; y < keepH; ++y) moveRow(y);
  }
  // These rows exist only when the height grew, and they are all fill.
  for (int y = keepH; y < height; ++y) std::fill(data + size_t(y) * size_t(width), data + size_t(y + 1) * size_t(width), fill);
  FWidth = width;
  FHeight = height;
}

void TSurface::Reshape(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const size_t needed = size_t(width) * size_t(height);
  // A block is replaced only when it is too small, so shrinking keeps the larger block and
  // Capacity can exceed the pixel count.
  if (needed > Capacity()) FBlock = std::make_shared<THeapPixelBlock>(needed);
  FData = FBlock ? FBlock->Pixels() : nullptr;
  FWidth = width;
  FHeight = height;
}

void TSurface::Attach(std::shared_ptr<TPixelBlock> block, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  FBlock = std::move(block);
  FData = FBlock ? FBlock->Pixels() : nullptr;
  // Without a block the surface is 0 x 0, whatever size was asked for.
  FWidth = FBlock ? width : 0;
  FHeight = FBlock ? height : 0;
}

void TSurface::Fill(uint32_t value) { std::fill(FData, FData + PixelCount(), value & 0x00FFFFFF); }

// Each mode becomes dest = (dest & And) ^ Xor. For example, pmMerge gives (D & ~P) ^ P = P | D,
// and pmMaskPenNot gives (D & P) ^ P = P & ~D.
TRopMasks RopMasks(TPenMode mode, uint32_t p) {
  constexpr uint32_t ones = 0x00FFFFFF;
  p &= ones;
  const uint32_t np = ~p & ones;
  switch (mode) {
    case pmBlack: return {0, 0};
    case pmWhite: return {0, ones};
    case pmNop: return {ones, 0};
    case pmNot: return {ones, ones};
    case pmCopy: return {0, p};
    case pmNotCopy: return {0, np};
    case pmMergePenNot: return {np, ones};  // P | ~D
    case pmMaskPenNot: return {p, p};       // P & ~D
    case pmMergeNotPen: return {p, np};     // ~P | D
    case pmMaskNotPen: return {np, 0};      // ~P & D
    case pmMerge: return {np, p};           // P | D
    case pmNotMerge: return {np, np};       // ~(P | D)
    case pmMask: return {p, 0};             // P & D
    case pmNotMask: return {p, ones};       // ~(P & D)
    case pmXor: return {ones, p};           // P ^ D
    case pmNotXor: return {ones, np};       // ~(P ^ D)
  }
  // A mode outside the enumeration acts like pmCopy.
  return {0, p};
}

uint32_t Rop3Apply(uint32_t rop, uint32_t pattern, uint32_t source, uint32_t dest) {
  // The operation index is a truth table over (P, S, D): bit (P<<2 | S<<1 | D)
  // of the index is the result for those input bits. Evaluate it per bit
  // plane, eight minterms at a time.
  const uint32_t index = (rop >> 16) & 0xFF;
  // 0xCC sets bits 2, 3, 6 and 7, exactly the minterms where S is 1, so it reduces to source.
  switch (index) {  // the common ones first
    case 0xCC: return source & 0x00FFFFFF;
    case 0x88: return source & dest & 0x00FFFFFF;
    case 0xEE: return (source | dest) & 0x00FFFFFF;
    case 0x66: return (source ^ dest) & 0x00FFFFFF;
    case 0xF0: return pattern & 0x00FFFFFF;
    case 0x00: return 0;
    case 0xFF: return 0x00FFFFFF;
    default: break;
  }
  uint32_t result = 0;
  // Each set bit m adds the bits where P, S and D match m. Example: 0x88 keeps m=3 and m=7, giving
  // (~P | P) & S & D = S & D.
  for (unsigned m = 0; m < 8; ++m) {
    if (!(index & (1u << m))) continue;
    const uint32_t p = (m & 4) ? pattern : ~pattern;
    const uint32_t s = (m & 2) ? source : ~source;
    const uint32_t d = (m & 1) ? dest : ~dest;
    result |= p & s & d;
  }
  // The complemented inputs set the top byte, so the result is masked.
  return result & 0x00FFFFFF;
}
