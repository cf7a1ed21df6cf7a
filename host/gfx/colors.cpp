/*
 * Keeps one process-wide system colour palette, starting as a copy of the default table, with a
 * classic table offered as an alternative. Setting a palette replaces the whole copy and bumps a
 * version counter, so readers can compare versions to notice a change. ColorToRGB resolves
 * negative colours through this palette.
 */
#include "host/gfx/colors.h"

#include <cstddef>

namespace {

const TSysColorPalette kDefaultPalette = {
    RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219),
    RGB(240, 240, 240), RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(180, 180, 180), RGB(244, 247, 252),
    RGB(171, 171, 171), RGB(51, 153, 255),  RGB(255, 255, 255), RGB(240, 240, 240),
    RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(67, 78, 84),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),
    RGB(255, 255, 225), RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234),
    RGB(215, 228, 242), RGB(51, 153, 255),  RGB(240, 240, 240),
};

const TSysColorPalette kClassicPalette = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128),
    RGB(212, 208, 200), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(212, 208, 200), RGB(212, 208, 200),
    RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255), RGB(212, 208, 200),
    RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),
    RGB(255, 255, 225), RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240),
    RGB(192, 192, 192), RGB(10, 36, 106),   RGB(212, 208, 200),
};

TSysColorPalette gPalette = kDefaultPalette;
// Increases by one on each SetSysColorPalette call, starting at 0.
unsigned gPaletteVersion = 0;

}  // namespace

const TSysColorPalette& DefaultSysColors() { return kDefaultPalette; }
const TSysColorPalette& ClassicSysColors() { return kClassicPalette; }
const TSysColorPalette& SysColorPalette() { return gPalette; }

void SetSysColorPalette(const TSysColorPalette& palette) {
  gPalette = palette;
  ++gPaletteVersion;
}

unsigned SysColorPaletteVersion() { return gPaletteVersion; }

TColor GetSysColor(int index) {
  // An index outside [0, SysColorCount) yields 0 instead of reading past the palette.
  if (index < 0 || index >= SysColorCount) return 0;
  return gPalette[std::size_t(index)];
}

TColor ColorToRGB(TColor color) {
  // A negative colour selects a palette entry by its low 8 bits; for example, a low byte of 5
  // returns entry 5. A low byte at or above SysColorCount gives 0, and non-negative colours pass
  // through unchanged.
  if (color < 0) return GetSysColor(int(uint32_t(color) & 0xFF));
  return color;
}
