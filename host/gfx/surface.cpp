#include "host/gfx/surface.h"

#include <algorithm>

void TSurface::SetSize(int width, int height, uint32_t fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == FWidth && height == FHeight) return;
  std::vector<uint32_t> pixels(size_t(width) * size_t(height), fill & 0x00FFFFFF);
  const int w = std::min(width, FWidth);
  const int h = std::min(height, FHeight);
  for (int y = 0; w > 0 && y < h; ++y)
    std::memcpy(pixels.data() + size_t(y) * size_t(width), Row(y), size_t(w) * sizeof(uint32_t));
  FPixels.swap(pixels);
  FWidth = width;
  FHeight = height;
}

void TSurface::Fill(uint32_t value) { std::fill(FPixels.begin(), FPixels.end(), value & 0x00FFFFFF); }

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
  return {0, p};
}

uint32_t Rop3Apply(uint32_t rop, uint32_t pattern, uint32_t source, uint32_t dest) {
  // The operation index is a truth table over (P, S, D): bit (P<<2 | S<<1 | D)
  // of the index is the result for those input bits. Evaluate it per bit
  // plane, eight minterms at a time.
  const uint32_t index = (rop >> 16) & 0xFF;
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
  for (unsigned m = 0; m < 8; ++m) {
    if (!(index & (1u << m))) continue;
    const uint32_t p = (m & 4) ? pattern : ~pattern;
    const uint32_t s = (m & 2) ? source : ~source;
    const uint32_t d = (m & 1) ? dest : ~dest;
    result |= p & s & d;
  }
  return result & 0x00FFFFFF;
}
