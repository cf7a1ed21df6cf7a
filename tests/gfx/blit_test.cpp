// Block copies: raster operations against their boolean formulas, transparent
// and masked draws, stretching, mirroring, clipping, self-overlapping copies
// and coordinate origins. Pixels outside each target area hold a sentinel
// colour that must survive.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <vector>

#include "host/gfx/graphics.h"

namespace {

// Each test fills small surfaces with the Sentinel colour, draws into part of them through a
// canvas and then checks every destination pixel. Target ties a surface to a canvas that draws on
// it. FillDistinct gives each source pixel a value unique to its position, so a pixel read from
// the wrong place shows up as a wrong value. ExpectOnlyInside then walks the whole surface,
// requiring the computed value inside one rectangle and Sentinel everywhere else. Every test
// builds its own targets, so no state carries from one test to the next.
constexpr uint32_t Sentinel = 0x123456;
// W and K are the raw white and black values used to paint monochrome bit maps and masks.
constexpr uint32_t W = 0xFFFFFF, K = 0x000000;

// A canvas on its own surface, filled with the sentinel.
struct Target {
  // Surface must stay declared before Canvas: members are initialised in declaration order, and
  // the canvas is built from Surface's address.
  TSurface Surface;
  TCanvas Canvas;
  explicit Target(int w = 20, int h = 20, uint32_t fill = Sentinel) : Surface(w, h, fill), Canvas(&Surface) {}
  uint32_t At(int x, int y) const { return Surface.Pixel(x, y); }
};

// A bit map whose pixel (x, y) is Distinct(x, y).
uint32_t Distinct(int x, int y) { return uint32_t(0x010000 * (x + 1) + 0x000100 * (y + 1) + 0x40); }
// Distinct puts x+1 in the top byte and y+1 in the middle byte, so (0, 0) gives 0x010140 and (2,
// 1) gives 0x030240. Values stay unique while both coordinates are below 255. Because the low byte
// is always 0x40, no source value can equal Sentinel.
void FillDistinct(TSurface& s) {
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) s.SetPixel(x, y, Distinct(x, y));
}

// Every pixel of the surface is the sentinel except those inside r, for
// which expect(x, y) gives the value.
void ExpectOnlyInside(const TSurface& s, const TRect& r, const std::function<uint32_t(int, int)>& expect) {
  // An ASSERT failure here returns from this helper only, at the first wrong pixel. The callers
  // rely on Contains excluding the right and bottom edges: BitBlt(2, 1, 4, 2) writes columns 2 to
  // 5, checked against Rect(2, 1, 6, 3).
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) {
      const uint32_t want = r.Contains(Point(x, y)) ? expect(x, y) : Sentinel;
      ASSERT_EQ(s.Pixel(x, y), want) << "at " << x << "," << y;
    }
}

// Converts a named colour to the raw value a surface stores, so expectations compare pixel values
// with pixel values.
uint32_t Px(TColor c) { return ColorToPixel(c); }

// ---- Raster operations

TEST(BlitRop, EveryCopyModeMatchesItsBooleanFormula) {
  // Pairs each raster operation with a reference formula over the brush pattern P, source S and
  // destination D.
  struct Mode {
    const char* Name;
    TCopyMode Rop;
    std::function<uint32_t(uint32_t, uint32_t, uint32_t)> Formula;  // (P, S, D)
  };
  const std::vector<Mode> modes = {
      {"cmBlackness", cmBlackness, [](uint32_t, uint32_t, uint32_t) { return 0u; }},
      {"cmDstInvert", cmDstInvert, [](uint32_t, uint32_t, uint32_t d) { return ~d; }},
      {"cmMergeCopy", cmMergeCopy, [](uint32_t p, uint32_t s, uint32_t) { return p & s; }},
      {"cmMergePaint", cmMergePaint, [](uint32_t, uint32_t s, uint32_t d) { return ~s | d; }},
      {"cmNotSrcCopy", cmNotSrcCopy, [](uint32_t, uint32_t s, uint32_t) { return ~s; }},
      {"cmNotSrcErase", cmNotSrcErase, [](uint32_t, uint32_t s, uint32_t d) { return ~(s | d); }},
      {"cmPatCopy", cmPatCopy, [](uint32_t p, uint32_t, uint32_t) { return p; }},
      {"cmPatInvert", cmPatInvert, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
      {"cmPatPaint", cmPatPaint, [](uint32_t p, uint32_t s, uint32_t d) { return p | ~s | d; }},
      {"cmSrcAnd", cmSrcAnd, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
      {"cmSrcCopy", cmSrcCopy, [](uint32_t, uint32_t s, uint32_t) { return s; }},
      {"cmSrcErase", cmSrcErase, [](uint32_t, uint32_t s, uint32_t d) { return s & ~d; }},
      {"cmSrcInvert", cmSrcInvert, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
      {"cmSrcPaint", cmSrcPaint, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
      {"cmWhiteness", cmWhiteness, [](uint32_t, uint32_t, uint32_t) { return 0xFFFFFFu; }},
  };
  // The classic operand bytes (every P, S, D bit combination in each byte)
  // and a few random triples.
  std::vector<std::array<uint32_t, 3>> triples = {{0xF0F0F0, 0xCCCCCC, 0xAAAAAA}};
  // A fixed seed gives the same random triples on every run, so a failure reproduces.
  std::mt19937 rng(99);
  for (int i = 0; i < 4; ++i) triples.push_back({uint32_t(rng() & 0xFFFFFF), uint32_t(rng() & 0xFFFFFF), uint32_t(rng() & 0xFFFFFF)});

  for (const Mode& m : modes) {
    for (const auto& [p, s, d] : triples) {
      SCOPED_TRACE(m.Name);
      // Only the 4 x 2 block at (2, 1) holds d. The Sentinel border around it catches any write
      // outside the copy.
      Target dst(8, 4);
      dst.Surface.Fill(Sentinel);
      for (int y = 1; y < 3; ++y)
        for (int x = 2; x < 6; ++x) dst.Surface.SetPixel(x, y, d);
      // The source is exactly the copy size, so no stretching is involved.
      Target src(4, 2, s);
      // The brush colour supplies P for the operations that use a pattern.
      dst.Canvas.Brush().SetColor(PixelToColor(p));
      dst.Canvas.BitBlt(2, 1, 4, 2, src.Canvas, 0, 0, m.Rop);
      // The mask is needed because ~ on a uint32_t also sets the top byte: ~0xAAAAAA is
      // 0xFF555555, while a surface holds only 24 bits.
      const uint32_t want = m.Formula(p, s, d) & 0xFFFFFF;
      ExpectOnlyInside(dst.Surface, Rect(2, 1, 6, 3), [&](int, int) { return want; });
      // CopyRect does the same through CopyMode.
      Target dst2(8, 4);
      for (int y = 1; y < 3; ++y)
        for (int x = 2; x < 6; ++x) dst2.Surface.SetPixel(x, y, d);
      dst2.Canvas.Brush().SetColor(PixelToColor(p));
      // CopyRect takes its raster operation from the canvas's copy mode instead of a parameter, so
      // this must come before the call.
      dst2.Canvas.SetCopyMode(m.Rop);
      dst2.Canvas.CopyRect(Rect(2, 1, 6, 3), src.Canvas, Rect(0, 0, 4, 2));
      EXPECT_EQ(dst2.At(3, 2), want);
    }
  }
}

// A hatch brush as the pattern: its lines in the brush colour, the gaps left
// alone in the transparent background mode or in the background colour when
// opaque, fixed to the brush origin.
TEST(BlitRop, PatternFollowsHatchBackgroundModeAndBrushOrigin) {
  // With the default background mode the hatch gaps are left alone. On this 8-row surface the
  // horizontal hatch reaches only row 0, and every other row must keep Sentinel.
  Target dst(16, 8);
  // cmPatCopy never reads the source, so a 1 x 1 one is enough.
  Target src(1, 1);
  dst.Canvas.Brush().SetColor(clRed);
  dst.Canvas.Brush().SetStyle(bsHorizontal);
  dst.Canvas.BitBlt(0, 0, 16, 8, src.Canvas, 0, 0, cmPatCopy);
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(dst.At(x, 0), Px(clRed));
    for (int y = 1; y < 8; ++y) ASSERT_EQ(dst.At(x, y), Sentinel) << x << "," << y;
  }

  Target opaque(16, 8);
  opaque.Canvas.Brush().SetColor(clRed);
  opaque.Canvas.Brush().SetStyle(bsVertical);
  opaque.Canvas.SetBkMode(OPAQUE);
  opaque.Canvas.SetBkColor(clBlue);
  // A brush origin of 3 moves the vertical hatch lines to columns where x % 8 == 3, here 3 and 11.
  // In opaque mode the gaps between them take the blue background.
  opaque.Canvas.SetBrushOrg({3, 0});
  opaque.Canvas.BitBlt(0, 0, 16, 8, src.Canvas, 0, 0, cmPatCopy);
  for (int x = 0; x < 16; ++x)
    EXPECT_EQ(opaque.At(x, 5), (x % 8 == 3) ? Px(clRed) : Px(clBlue)) << x;

  // A clear brush paints nothing where the operation needs the pattern.
  Target clear(4, 4);
  clear.Canvas.Brush().SetStyle(bsClear);
  clear.Canvas.BitBlt(0, 0, 4, 4, src.Canvas, 0, 0, cmPatInvert);
  EXPECT_EQ(clear.At(1, 1), Sentinel);
}

TEST(BlitRop, PatternBitmapTilesFromTheBrushOrigin) {
  TBitmap pattern(2, 2);
  pattern.SetPixel(0, 0, clRed);
  pattern.SetPixel(1, 0, clLime);
  pattern.SetPixel(0, 1, clBlue);
  pattern.SetPixel(1, 1, clYellow);
  Target dst(6, 6);
  Target src(1, 1);
  dst.Canvas.Brush().SetBitmap(&pattern);
  // With the origin at (1, 1) the tile's corner lines up with the destination's corner. Pixel (1,
  // 1) gets red, (2, 1) lime, (1, 2) blue, and the pattern repeats every two pixels.
  dst.Canvas.SetBrushOrg({1, 1});
  dst.Canvas.BitBlt(1, 1, 4, 4, src.Canvas, 0, 0, cmPatCopy);
  const uint32_t tile[2][2] = {{Px(clRed), Px(clLime)}, {Px(clBlue), Px(clYellow)}};
  ExpectOnlyInside(dst.Surface, Rect(1, 1, 5, 5), [&](int x, int y) { return tile[(y - 1) % 2][(x - 1) % 2]; });
}

TEST(BlitRop, SourcelessOperationsNeedNoSource) {
  Target dst(4, 4, 0x0F0F0F);
  TCanvas none;  // no surface at all
  // Only the destination is read: ~0x0F0F0F, kept to 24 bits, is 0xF0F0F0 inside the 2 x 2 block.
  dst.Canvas.BitBlt(1, 1, 2, 2, none, 0, 0, cmDstInvert);
  EXPECT_EQ(dst.At(1, 1), 0xF0F0F0u);
  EXPECT_EQ(dst.At(0, 0), 0x0F0F0Fu);
  dst.Canvas.BitBlt(1, 1, 2, 2, none, 0, 0, cmSrcCopy);  // needs the source: nothing happens
  EXPECT_EQ(dst.At(1, 1), 0xF0F0F0u);
}

// ---- Draw and StretchDraw

TEST(BlitDraw, DrawCopiesWithCopyModeAndKeepsTheOutside) {
  TBitmap bmp(3, 2);
  FillDistinct(bmp.Surface());
  Target dst(8, 6);
  // Draw with the canvas's default copy mode must behave as a plain source copy of the 3 x 2 bit
  // map at (4, 3).
  dst.Canvas.Draw(4, 3, bmp);
  ExpectOnlyInside(dst.Surface, Rect(4, 3, 7, 5), [](int x, int y) { return Distinct(x - 4, y - 3); });

  Target masked(8, 6, 0x0000FF);
  // cmSrcPaint ORs the source into the destination. At (1, 1) that gives 0x020240 | 0x0000FF =
  // 0x0202FF.
  masked.Canvas.SetCopyMode(cmSrcPaint);
  masked.Canvas.Draw(0, 0, bmp);
  EXPECT_EQ(masked.At(1, 1), Distinct(1, 1) | 0x0000FF);
}

TEST(BlitDraw, TransparentBitmapSkipsItsTransparentColour) {
  TBitmap bmp(3, 2);
  bmp.Surface().Fill(Px(clFuchsia));
  bmp.SetPixel(1, 0, clRed);
  bmp.SetPixel(2, 1, clBlue);
  bmp.SetTransparent(true);  // auto: the bottom-left pixel, fuchsia
  Target dst(6, 4);
  dst.Canvas.SetCopyMode(cmSrcInvert);  // not used for transparent draws
  dst.Canvas.Draw(1, 1, bmp);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      // With the draw offset (1, 1), red from (1, 0) lands at (2, 1) and blue from (2, 1) lands at
      // (3, 2). Every fuchsia pixel leaves Sentinel.
      const uint32_t want = (x == 2 && y == 1) ? Px(clRed) : (x == 3 && y == 2) ? Px(clBlue) : Sentinel;
      ASSERT_EQ(dst.At(x, y), want) << x << "," << y;
    }
  bmp.SetTransparentColor(clBlue);  // fixed: now fuchsia is drawn and blue skipped
  Target dst2(6, 4);
  dst2.Canvas.Draw(1, 1, bmp);
  // Fuchsia from source (0, 0) is drawn now, at (1, 1). The blue pixel at (3, 2) is skipped, and
  // (0, 1) lies outside the draw.
  EXPECT_EQ(dst2.At(1, 1), Px(clFuchsia));
  EXPECT_EQ(dst2.At(2, 1), Px(clRed));
  EXPECT_EQ(dst2.At(3, 2), Sentinel);
  EXPECT_EQ(dst2.At(0, 1), Sentinel);
}

TEST(BlitDraw, TransparentStretchDrawLeavesKeyPixels) {
  TBitmap bmp(2, 1);
  bmp.SetPixel(0, 0, clLime);
  bmp.SetPixel(1, 0, clRed);
  Target dst(10, 4);
  // Stretching 2 x 1 to 8 x 2 makes each source pixel a 4 x 2 block. The lime half matches the key
  // and stays Sentinel, leaving only columns 4 to 7 red.
  dst.Canvas.TransparentStretchDraw(Rect(0, 0, 8, 2), bmp, Rect(0, 0, 2, 1), clLime);
  ExpectOnlyInside(dst.Surface, Rect(4, 0, 8, 2), [](int, int) { return Px(clRed); });
}

TEST(BlitDraw, MaskedStretchDrawTakesSourceWhereTheMaskIsBlack) {
  TBitmap bmp(2, 2);
  FillDistinct(bmp.Surface());
  TBitmap mask(2, 2);
  mask.Surface().Fill(W);
  mask.Surface().SetPixel(1, 0, K);
  mask.Surface().SetPixel(0, 1, K);
  mask.SetMonochrome(true);
  Target dst(6, 6);
  // Each mask pixel covers a 2 x 2 destination block. Only the black mask pixels, (1, 0) and (0,
  // 1), let the source through; the white ones leave Sentinel.
  dst.Canvas.MaskedStretchDraw(Rect(1, 1, 5, 5), bmp, Rect(0, 0, 2, 2), mask);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool inside = x >= 1 && x < 5 && y >= 1 && y < 5;
      // Maps a destination pixel back to its source pixel. For example x = 3 gives (3 - 1) / 2 =
      // 1, and x = 4 gives 1 as well.
      const int sx = (x - 1) / 2, sy = (y - 1) / 2;
      const bool black = inside && ((sx == 1 && sy == 0) || (sx == 0 && sy == 1));
      ASSERT_EQ(dst.At(x, y), black ? Distinct(sx, sy) : Sentinel) << x << "," << y;
    }
}

TEST(BlitDraw, BrushCopyReplacesTheColourWithTheBrush) {
  TBitmap bmp(3, 1);
  bmp.SetPixel(0, 0, clGray);
  bmp.SetPixel(1, 0, clSilver);
  bmp.SetPixel(2, 0, clGray);
  Target dst(5, 3);
  dst.Canvas.Brush().SetColor(clYellow);
  // Source pixels equal to clGray become the yellow brush colour, while the silver pixel is copied
  // as it is. The row lands at x 1 to 3, y 1.
  dst.Canvas.BrushCopy(Rect(1, 1, 4, 2), bmp, Rect(0, 0, 3, 1), clGray);
  EXPECT_EQ(dst.At(1, 1), Px(clYellow));
  EXPECT_EQ(dst.At(2, 1), Px(clSilver));
  EXPECT_EQ(dst.At(3, 1), Px(clYellow));
  EXPECT_EQ(dst.At(0, 1), Sentinel);
  EXPECT_EQ(dst.At(4, 1), Sentinel);
  EXPECT_EQ(dst.At(2, 0), Sentinel);
}

TEST(BlitDraw, MonochromeSourceTakesTextAndBackgroundColours) {
  TBitmap bmp(2, 1);
  bmp.Surface().SetPixel(0, 0, K);
  bmp.Surface().SetPixel(1, 0, W);
  bmp.SetMonochrome(true);
  Target dst(4, 2);
  dst.Canvas.SetTextColor(clRed);
  dst.Canvas.SetBkColor(clBlue);
  // The black source pixel takes the text colour and the white one takes the background colour.
  dst.Canvas.Draw(1, 0, bmp);
  EXPECT_EQ(dst.At(1, 0), Px(clRed));
  EXPECT_EQ(dst.At(2, 0), Px(clBlue));
  EXPECT_EQ(dst.At(0, 0), Sentinel);
  EXPECT_EQ(dst.At(3, 0), Sentinel);
}

// ---- Stretching and mirroring

TEST(BlitStretch, OnePixelFillsExactlyTheDestination) {
  TBitmap bmp(1, 1);
  bmp.SetPixel(0, 0, clTeal);
  Target dst(16, 9);
  // The single pixel must cover the 10 x 5 rectangle exactly, with no row or column short or
  // spilled over.
  dst.Canvas.StretchDraw(Rect(3, 2, 13, 7), bmp);
  ExpectOnlyInside(dst.Surface, Rect(3, 2, 13, 7), [](int, int) { return Px(clTeal); });
}

TEST(BlitStretch, NearestPixelByCentres) {
  TBitmap bmp(3, 3);
  FillDistinct(bmp.Surface());
  Target up(8, 8);
  up.Canvas.StretchDraw(Rect(0, 0, 6, 6), bmp);  // each source pixel becomes 2 x 2
  ExpectOnlyInside(up.Surface, Rect(0, 0, 6, 6), [](int x, int y) { return Distinct(x / 2, y / 2); });
  // 3 -> 2: destination centres 0.5 and 1.5 land on source 0.75 and 2.25.
  Target down(4, 4);
  down.Canvas.StretchDraw(Rect(0, 0, 2, 2), bmp);
  // Destination pixel 1 has its centre at 1.5, which scales to source 2.25 and selects pixel 2.
  // Hence the x * 2 in the expectation.
  ExpectOnlyInside(down.Surface, Rect(0, 0, 2, 2), [](int x, int y) { return Distinct(x * 2, y * 2); });
}

TEST(BlitStretch, NegativeDestinationSizeMirrors) {
  TBitmap bmp(3, 2);
  FillDistinct(bmp.Surface());
  Target h(6, 4);
  // Left greater than right mirrors the copy: destination column 3 gets source column 0 and column
  // 1 gets source column 2.
  h.Canvas.StretchDraw(Rect(4, 1, 1, 3), bmp);  // right-to-left
  ExpectOnlyInside(h.Surface, Rect(1, 1, 4, 3), [](int x, int y) { return Distinct(3 - x, y - 1); });
  Target v(6, 4);
  // Destination row 2 gets source row 0, and row 1 gets source row 1.
  v.Canvas.StretchDraw(Rect(1, 3, 4, 1), bmp);  // bottom-to-top
  ExpectOnlyInside(v.Surface, Rect(1, 1, 4, 3), [](int x, int y) { return Distinct(x - 1, 2 - y); });
  // Opposite signs on both rectangles cancel out.
  TBitmap src(3, 2);
  FillDistinct(src.Surface());
  Target both(6, 4);
  // Both rectangles run right to left, so the two flips cancel and destination column 1 gets
  // source column 0.
  both.Canvas.StretchBlt(Rect(4, 1, 1, 3), src.Canvas(), Rect(3, 0, 0, 2), cmSrcCopy);
  ExpectOnlyInside(both.Surface, Rect(1, 1, 4, 3), [](int x, int y) { return Distinct(x - 1, y - 1); });
}

// ---- Clipping and sources out of range

TEST(BlitClip, ClipRegionAndSurfaceEdgesBoundEveryWrite) {
  TBitmap bmp(10, 10);
  FillDistinct(bmp.Surface());
  // The XOR operation reads the destination as well, so the clip has to hold for reads as well as
  // plain writes.
  for (TCopyMode rop : {cmSrcCopy, cmSrcInvert}) {
    Target dst(12, 12);
    dst.Canvas.IntersectClipRect(Rect(2, 2, 9, 9));
    dst.Canvas.ExcludeClipRect(Rect(4, 4, 6, 6));  // a hole: several runs per row
    dst.Canvas.SetCopyMode(rop);
    dst.Canvas.Draw(1, 1, bmp);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) {
        const bool in = x >= 2 && x < 9 && y >= 2 && y < 9 && !(x >= 4 && x < 6 && y >= 4 && y < 6);
        // Drawing at (1, 1) means destination (x, y) reads source (x - 1, y - 1).
        const uint32_t s = Distinct(x - 1, y - 1);
        const uint32_t want = !in ? Sentinel : rop == cmSrcCopy ? s : (s ^ Sentinel);
        ASSERT_EQ(dst.At(x, y), want) << x << "," << y;
      }
  }
  // Partly off the surface on every side.
  Target edge(4, 4);
  // Drawing at (-3, -4) means destination (0, 0) reads source (3, 4). The 10 x 10 bit map still
  // covers the whole 4 x 4 surface.
  edge.Canvas.Draw(-3, -4, bmp);
  ExpectOnlyInside(edge.Surface, Rect(0, 0, 4, 4), [](int x, int y) { return Distinct(x + 3, y + 4); });
}

TEST(BlitClip, SourcePixelsOutsideTheSourceLeaveTheDestination) {
  TBitmap src(4, 4);
  FillDistinct(src.Surface());
  Target dst(8, 8);
  // Destination (x, y) reads source (x + 2, y - 1). That falls inside the 4 x 4 source only for x
  // < 2 and y from 1 to 4, hence Rect(0, 1, 2, 5).
  dst.Canvas.BitBlt(0, 0, 6, 6, src.Canvas(), 2, -1, cmSrcCopy);
  ExpectOnlyInside(dst.Surface, Rect(0, 1, 2, 5), [](int x, int y) { return Distinct(x + 2, y - 1); });
  Target stretched(8, 8);
  // The 4 x 4 source area at (2, 2) doubles onto 8 x 8, but only source pixels 2 and 3 exist in
  // each direction. Only destination pixels 0 to 3 change.
  stretched.Canvas.StretchBlt(Rect(0, 0, 8, 8), src.Canvas(), Rect(2, 2, 6, 6), cmSrcInvert);
  ExpectOnlyInside(stretched.Surface, Rect(0, 0, 4, 4),
                   [](int x, int y) { return Distinct(x / 2 + 2, y / 2 + 2) ^ Sentinel; });
}

// ---- Copies within one surface

TEST(BlitOverlap, SelfCopyInEveryDirection) {
  struct Shift {
    int Dx, Dy;
  };
  for (const bool holed : {false, true}) {
    // The shifts cover both signs on each axis and two diagonals, so the copy order must suit the
    // overlap whichever way it runs.
    for (Shift s : {Shift{3, 0}, Shift{-3, 0}, Shift{0, 2}, Shift{0, -2}, Shift{2, 2}, Shift{-2, -1}}) {
      SCOPED_TRACE(testing::Message() << s.Dx << "," << s.Dy << (holed ? " holed" : ""));
      TBitmap bmp(12, 10);
      FillDistinct(bmp.Surface());
      TCanvas& c = bmp.Canvas();
      // Columns 7 and 8 are excluded from the destination clip, so pixels there keep their first
      // value even where the moved rectangle covers them.
      if (holed) c.ExcludeClipRect(Rect(7, 0, 9, 10));  // two runs per row
      const TRect src = Rect(3, 3, 9, 7);
      c.CopyRect(OffsetRect(src, s.Dx, s.Dy), c, src);
      for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
          // Inside the moved rectangle each pixel must hold the original value from (x - Dx, y -
          // Dy). A value already overwritten by the copy would fail here.
          const bool moved = OffsetRect(src, s.Dx, s.Dy).Contains(Point(x, y)) && !(holed && x >= 7 && x < 9);
          ASSERT_EQ(bmp.Surface().Pixel(x, y), moved ? Distinct(x - s.Dx, y - s.Dy) : Distinct(x, y))
              << x << "," << y;
        }
    }
  }
}

TEST(BlitOverlap, SelfStretchAndRopReadTheOriginalPixels) {
  TBitmap bmp(8, 8);
  FillDistinct(bmp.Surface());
  // Double the top-left 4 x 4 onto the whole bit map: every read precedes
  // its overwrite only if the source is taken before writing.
  bmp.Canvas().StretchBlt(Rect(0, 0, 8, 8), bmp.Canvas(), Rect(0, 0, 4, 4), cmSrcCopy);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(bmp.Surface().Pixel(x, y), Distinct(x / 2, y / 2)) << x << "," << y;

  TBitmap rop(8, 1);
  FillDistinct(rop.Surface());
  // Each pixel x from 1 to 7 must become original x - 1 XOR original x. Reading a pixel that was
  // already rewritten would chain the XORs along the row.
  rop.Canvas().BitBlt(1, 0, 7, 1, rop.Canvas(), 0, 0, cmSrcInvert);
  for (int x = 1; x < 8; ++x) EXPECT_EQ(rop.Surface().Pixel(x, 0), Distinct(x - 1, 0) ^ Distinct(x, 0));
}

// ---- Origins

TEST(BlitOrigin, ViewportAndDeviceOriginsMoveBothEnds) {
  TBitmap bmp(2, 2);
  FillDistinct(bmp.Surface());
  Target dst(10, 10);
  // The viewport origin is added to logical coordinates, so a draw at (1, 1) lands at pixel (4,
  // 3).
  dst.Canvas.SetViewportOrg({3, 2});
  dst.Canvas.Draw(1, 1, bmp);
  ExpectOnlyInside(dst.Surface, Rect(4, 3, 6, 5), [](int x, int y) { return Distinct(x - 4, y - 3); });

  Target dev(10, 10);
  // With the device origin at (5, 5), logical (0, 0) lands at pixel (5, 5).
  dev.Canvas.SetTarget(&dev.Surface, {5, 5});
  dev.Canvas.Draw(0, 0, bmp);
  ExpectOnlyInside(dev.Surface, Rect(5, 5, 7, 7), [](int x, int y) { return Distinct(x - 5, y - 5); });

  // The source's logical coordinates go through its own viewport.
  TBitmap src(6, 6);
  FillDistinct(src.Surface());
  src.Canvas().SetViewportOrg({-2, -3});  // logical (2, 3) is pixel (0, 0)
  Target dst2(4, 4);
  // Source logical (3, 4) is pixel (1, 1), so destination (0, 0) gets Distinct(1, 1).
  dst2.Canvas.CopyRect(Rect(0, 0, 2, 2), src.Canvas(), Rect(3, 4, 5, 6));
  ExpectOnlyInside(dst2.Surface, Rect(0, 0, 2, 2), [](int x, int y) { return Distinct(x + 1, y + 1); });
}

}  // namespace
