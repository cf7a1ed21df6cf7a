// Surfaces: copies own their pixels, resizing keeps the shared part in place
// (reusing memory that is large enough) and fills the rest.
#include <gtest/gtest.h>

#include "host/gfx/surface.h"

namespace {

// Each pixel gets a distinct non-zero value from its coordinates (as long as y stays below 999),
// so any pixel that is moved, lost or left as the fill shows up; for example, (2, 3) marks as
// 2004. The tests build marked surfaces, change their size or ownership, and compare pixels and
// `TPixelBlock` pointers against what is expected.
uint32_t Mark(int x, int y) { return uint32_t(x * 1000 + y + 1); }

TSurface Marked(int w, int h) {
  TSurface s(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.SetPixel(x, y, Mark(x, y));
  return s;
}

TEST(SurfaceTest, SetSizeKeepsTheSharedPartAndFillsTheRest) {
  struct Case {
    int W0, H0, W1, H1;
  };
  // The cases grow and shrink each axis alone and both axes in opposite directions, go to and from
  // 0x0, and keep 1x1 unchanged.
  const Case cases[] = {
      {10, 8, 20, 8}, {20, 8, 10, 8}, {10, 8, 10, 16}, {10, 16, 10, 4}, {17, 5, 3, 9},
      {3, 9, 17, 5},  {12, 12, 0, 0}, {0, 0, 4, 4},    {1, 1, 1, 1},    {30, 30, 7, 29},
  };
  for (const Case& c : cases) {
    for (bool shrinkFirst : {false, true}) {
      SCOPED_TRACE(std::to_string(c.W0) + "x" + std::to_string(c.H0) + " -> " + std::to_string(c.W1) + "x" +
                   std::to_string(c.H1) + (shrinkFirst ? " (memory already large)" : ""));
      TSurface s = Marked(c.W0, c.H0);
      if (shrinkFirst) {
        // Large memory with the marked pixels rebuilt at the small size: the
        // resize below happens in place.
        TSurface big(64, 64, 0);
        big.Reshape(c.W0, c.H0);
        for (int y = 0; y < c.H0; ++y)
          for (int x = 0; x < c.W0; ++x) big.SetPixel(x, y, Mark(x, y));
        // Move-assigning hands the 64x64 block to `s`, so `before` below points to memory large
        // enough for every target size.
        s = std::move(big);
      }
      const TPixelBlock* before = s.Block().get();
      s.SetSize(c.W1, c.H1, 0x123456);
      ASSERT_EQ(s.Width(), c.W1);
      ASSERT_EQ(s.Height(), c.H1);
      if (shrinkFirst) {
        EXPECT_EQ(s.Block().get(), before);
      }
      for (int y = 0; y < c.H1; ++y) {
        for (int x = 0; x < c.W1; ++x) {
          // A pixel keeps its mark only inside both the old and the new size; with 17x5 to 3x9,
          // (2, 4) stays 2005 while (2, 5) gets the fill.
          const uint32_t want = x < c.W0 && y < c.H0 ? Mark(x, y) : 0x123456u;
          ASSERT_EQ(s.Pixel(x, y), want) << x << "," << y;
        }
      }
    }
  }
}

TEST(SurfaceTest, CopiesOwnTheirPixelsAndMovesTakeThem) {
  TSurface a = Marked(5, 4);
  TSurface b = a;
  b.SetPixel(0, 0, 7);
  EXPECT_EQ(a.Pixel(0, 0), Mark(0, 0));
  EXPECT_NE(a.Block(), b.Block());
  const TPixelBlock* memory = a.Block().get();
  TSurface c = std::move(a);
  EXPECT_EQ(c.Block().get(), memory);
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.Data(), nullptr);
  TSurface& same = c;
  c = same;  // assigning a surface to itself keeps the pixels
  EXPECT_EQ(c.Pixel(4, 3), Mark(4, 3));
}

TEST(SurfaceTest, ReshapeReusesLargeEnoughMemory) {
  TSurface s(40, 30, 0);
  const TPixelBlock* memory = s.Block().get();
  s.Reshape(30, 40);
  EXPECT_EQ(s.Block().get(), memory);
  s.Reshape(10, 10);
  EXPECT_EQ(s.Block().get(), memory);
  // 41 * 30 = 1230 is more than the 1200 pixels of the first block, while 30x40 and 10x10 fit into
  // it.
  s.Reshape(41, 30);
  EXPECT_NE(s.Block().get(), memory);
  EXPECT_GE(s.Capacity(), 41u * 30u);
}

}  // namespace
