// Colour values, the swappable system palette and the raster arithmetic.
#include <gtest/gtest.h>

#include <random>

#include "host/gfx/colors.h"
#include "host/gfx/graphics.h"
#include "host/gfx/surface.h"

namespace {

// Restores the default palette whatever a test did.
class PaletteGuard {
public:
  // Runs on scope exit, including when an ASSERT returns early, so a test that swaps the palette
  // cannot leave the swapped one in force for later tests.
  ~PaletteGuard() { SetSysColorPalette(DefaultSysColors()); }
};

TEST(Colors, ExplicitColourLayoutIsBlueGreenRed) {
  // TColor keeps red in the low byte: RGB(0x12, 0x34, 0x56) packs to 0x563412. Surface pixels are
  // 0x00RRGGBB, so ColorToPixel and PixelToColor swap the outer bytes, which is why red becomes
  // 0x00FF0000.
  EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x563412);
  EXPECT_EQ(GetRValue(clRed), 255);
  EXPECT_EQ(GetBValue(clBlue), 255);
  EXPECT_EQ(ColorToPixel(clRed), 0x00FF0000u);
  EXPECT_EQ(PixelToColor(0x000000FFu), clBlue);
}

TEST(Colors, SystemColoursAreNegativeIndexesAndMarkersPassThrough) {
  // System colours are negative values whose low byte is the palette index, e.g. 15 for clBtnFace
  // and 30 for clMenuBar. The marker values and plain RGB colours come back from ColorToRGB
  // unchanged.
  EXPECT_LT(clScrollBar, 0);
  EXPECT_LT(clMenuBar, 0);
  EXPECT_EQ(uint32_t(clBtnFace) & 0xFF, 15u);
  EXPECT_EQ(uint32_t(clMenuBar) & 0xFF, 30u);
  EXPECT_EQ(ColorToRGB(clNone), clNone);
  EXPECT_EQ(ColorToRGB(clDefault), clDefault);
  EXPECT_EQ(ColorToRGB(clTeal), clTeal);
}

TEST(Colors, DefaultPaletteResolvesTheStandardLightScheme) {
  PaletteGuard guard;
  // Sets the default palette explicitly so the expected values do not depend on which palette an
  // earlier test left behind.
  SetSysColorPalette(DefaultSysColors());
  struct Case {
    TColor color;
    TColor rgb;
  } cases[] = {
      {clScrollBar, RGB(200, 200, 200)}, {clActiveCaption, RGB(153, 180, 209)},
      {clBtnFace, RGB(240, 240, 240)},   {clBtnShadow, RGB(160, 160, 160)},
      {clHighlight, RGB(51, 153, 255)},  {cl3DDkShadow, RGB(105, 105, 105)},
      {cl3DLight, RGB(227, 227, 227)},   {clInfoBk, RGB(255, 255, 225)},
      {clHotLight, RGB(0, 102, 204)},    {clMenuBar, RGB(240, 240, 240)},
  };
  // The colour is streamed in hex so a failing entry can be told apart from the others.
  for (const Case& c : cases) EXPECT_EQ(ColorToRGB(c.color), c.rgb) << std::hex << c.color;
}

TEST(Colors, SwappingThePaletteChangesWhatPaintingUses) {
  PaletteGuard guard;
  // The version is only compared before and after the swap; its own value carries no meaning here.
  const unsigned before = SysColorPaletteVersion();
  SetSysColorPalette(ClassicSysColors());
  EXPECT_NE(SysColorPaletteVersion(), before);
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(212, 208, 200));
  EXPECT_EQ(ColorToRGB(clBtnShadow), RGB(128, 128, 128));
  EXPECT_EQ(ColorToRGB(cl3DDkShadow), RGB(64, 64, 64));
  EXPECT_EQ(ColorToRGB(clHighlight), RGB(10, 36, 106));

  // A canvas filling with clBtnFace follows the palette in force.
  TSurface surface(4, 4, 0);
  // The brush keeps clBtnFace in its symbolic form and it is resolved at each fill. That is why
  // the second FillRect picks up the default palette without the brush colour being set again.
  TCanvas canvas(&surface);
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect({0, 0, 4, 4});
  EXPECT_EQ(surface.Pixel(1, 1), ColorToPixel(RGB(212, 208, 200)));
  SetSysColorPalette(DefaultSysColors());
  canvas.FillRect({0, 0, 4, 4});
  EXPECT_EQ(surface.Pixel(1, 1), ColorToPixel(RGB(240, 240, 240)));
}

TEST(Colors, OutOfRangeSystemIndexResolvesToBlack) {
  // Checks both ends of the valid range: -1 is just below it and SysColorCount is one past the
  // last index.
  EXPECT_EQ(GetSysColor(-1), 0);
  EXPECT_EQ(GetSysColor(SysColorCount), 0);
}

TEST(Surface, ResizeKeepsTheOverlapAndFillsTheRest) {
  TSurface s(3, 2, 0x123456);
  s.SetPixel(2, 1, 0xABCDEF);
  // The old 3x2 block stays at the top left, and every pixel the resize adds gets the fill value
  // passed to SetSize.
  s.SetSize(5, 4, 0x00FFFFFF);
  EXPECT_EQ(s.Pixel(2, 1), 0xABCDEFu);
  EXPECT_EQ(s.Pixel(0, 0), 0x123456u);
  EXPECT_EQ(s.Pixel(4, 0), 0xFFFFFFu);
  EXPECT_EQ(s.Pixel(0, 3), 0xFFFFFFu);
  EXPECT_EQ(s.Pixel(5, 0), 0u);  // outside reads 0
  s.SetPixel(-1, 0, 1);          // outside writes are ignored
  // A zero width is enough to make the surface empty, even with a height of 7.
  s.SetSize(0, 7);
  EXPECT_TRUE(s.IsEmpty());
}

// Each binary raster operation against its boolean formula.
TEST(Surface, RopMasksMatchTheSixteenFormulas) {
  // The fixed seed makes the 200 random (p, d) pairs the same on every run.
  std::mt19937 rng(7);
  // Only the 24 colour bits count, so each complement is masked back to m to keep the top byte
  // zero.
  const uint32_t m = 0x00FFFFFF;
  for (int i = 0; i < 200; ++i) {
    const uint32_t p = rng() & m, d = rng() & m;
    // The table is indexed by the TPenMode value, e.g. mode 6 is p | ~d and mode 14 is p ^ d.
    const uint32_t expected[16] = {0,           m,           d,           ~d & m,
                                   p,           ~p & m,      (p | ~d) & m, p & ~d,
                                   (~p | d) & m, ~p & d,      p | d,       ~(p | d) & m,
                                   p & d,       ~(p & d) & m, p ^ d,       ~(p ^ d) & m};
    for (int mode = 0; mode < 16; ++mode) {
      const TRopMasks masks = RopMasks(TPenMode(mode), p);
      // Every mode must be expressible as one AND mask and one XOR mask applied to the
      // destination. The test checks only the combined result, not the masks themselves.
      EXPECT_EQ(((d & masks.And) ^ masks.Xor) & m, expected[mode]) << "mode " << mode;
    }
  }
}

TEST(Surface, Rop3NamedCodesMatchTheirFormulas) {
  std::mt19937 rng(11);
  const uint32_t m = 0x00FFFFFF;
  for (int i = 0; i < 100; ++i) {
    // Rop3Apply takes the pattern, the source and the destination, in that order.
    const uint32_t p = rng() & m, s = rng() & m, d = rng() & m;
    struct Case {
      TCopyMode mode;
      uint32_t result;
    } cases[] = {
        {cmSrcCopy, s},          {cmSrcAnd, s & d},          {cmSrcPaint, s | d},
        {cmSrcInvert, s ^ d},    {cmSrcErase, s & ~d & m},   {cmNotSrcCopy, ~s & m},
        {cmNotSrcErase, ~(s | d) & m}, {cmMergeCopy, p & s}, {cmMergePaint, (~s | d) & m},
        {cmPatCopy, p},          {cmPatPaint, (p | ~s | d) & m}, {cmPatInvert, p ^ d},
        {cmDstInvert, ~d & m},   {cmBlackness, 0},           {cmWhiteness, m},
    };
    for (const Case& c : cases) EXPECT_EQ(Rop3Apply(c.mode, p, s, d), c.result) << std::hex << c.mode;
  }
}

}  // namespace
