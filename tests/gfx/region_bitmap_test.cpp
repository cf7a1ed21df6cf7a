// RegionFromBitmap: the region of the pixels that differ from the transparent
// colour, compared per pixel with the bit map's contents.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "host/gfx/graphics.h"

namespace {

void FillBitmap(TBitmap& bmp, TColor color) {
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) bmp.SetPixel(x, y, color);
}

// The opaque pixels as one single-pixel span each; FromSpans merges them.
TRegion OpaquePixels(const TBitmap& bmp, TColor transparent) {
  const TColor key = ColorToRGB(transparent);
  std::vector<TSpan> spans;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x)
      if (bmp.Pixel(x, y) != key) spans.push_back(TSpan{y, x, x + 1});
  return TRegion::FromSpans(spans);
}

TEST(RegionFromBitmap, KeepsThePixelsThatAreNotTransparent) {
  TBitmap bmp(8, 6);
  FillBitmap(bmp, clWhite);
  // A plus sign of red pixels with a blue centre.
  for (int i = 1; i < 6; ++i) {
    bmp.SetPixel(i, 3, clRed);
    bmp.SetPixel(3, i - 1, clRed);
  }
  bmp.SetPixel(3, 3, clBlue);
  const TRegion rgn = RegionFromBitmap(bmp, clWhite);
  const std::vector<TRect> want = {Rect(3, 0, 4, 3), Rect(1, 3, 6, 4), Rect(3, 4, 4, 5)};
  EXPECT_EQ(rgn.Rects(), want);
  EXPECT_EQ(rgn.BoundingBox(), Rect(1, 0, 6, 5));
  EXPECT_EQ(rgn.Kind(), COMPLEXREGION);
  EXPECT_TRUE(rgn.ContainsPoint(3, 3));   // blue is opaque too
  EXPECT_FALSE(rgn.ContainsPoint(0, 0));  // the white background is not
  // Making red transparent instead keeps the white and the blue.
  const TRegion inverse = RegionFromBitmap(bmp, clRed);
  EXPECT_TRUE(inverse.ContainsPoint(0, 0));
  EXPECT_TRUE(inverse.ContainsPoint(3, 3));
  EXPECT_FALSE(inverse.ContainsPoint(1, 3));
  EXPECT_TRUE(inverse == OpaquePixels(bmp, clRed));
}

TEST(RegionFromBitmap, WholeAndEmptyResults) {
  TBitmap bmp(7, 5);
  FillBitmap(bmp, clGreen);
  const TRegion whole = RegionFromBitmap(bmp, clWhite);  // colour absent: everything stays
  EXPECT_EQ(whole.Kind(), SIMPLEREGION);
  EXPECT_EQ(whole.BoundingBox(), Rect(0, 0, 7, 5));
  EXPECT_TRUE(RegionFromBitmap(bmp, clGreen).IsEmpty());  // all transparent
  EXPECT_TRUE(RegionFromBitmap(TBitmap(), clWhite).IsEmpty());
}

TEST(RegionFromBitmap, ResolvesSystemColours) {
  TBitmap bmp(6, 4);
  FillBitmap(bmp, clBtnFace);  // stored as the resolved colour
  bmp.SetPixel(5, 3, clBlack);
  const TRegion rgn = RegionFromBitmap(bmp, clBtnFace);
  EXPECT_EQ(rgn.Rects(), std::vector<TRect>{Rect(5, 3, 6, 4)});
  // The explicit colour behind the system colour gives the same region.
  EXPECT_TRUE(RegionFromBitmap(bmp, ColorToRGB(clBtnFace)) == rgn);
}

TEST(RegionFromBitmap, MatchesPixelsOfRandomBitmaps) {
  std::mt19937 rng(5);
  const TColor palette[] = {clWhite, clRed, clNavy, clBlack};
  std::uniform_int_distribution<int> pick(0, 3), size(1, 24);
  for (int iter = 0; iter < 60; ++iter) {
    TBitmap bmp(size(rng), size(rng));
    // Rows repeat often so that bands of several rows form.
    for (int y = 0; y < bmp.Height(); ++y)
      for (int x = 0; x < bmp.Width(); ++x)
        bmp.SetPixel(x, y, (y > 0 && pick(rng) != 0) ? bmp.Pixel(x, y - 1) : palette[pick(rng)]);
    for (TColor key : palette) {
      const TRegion rgn = RegionFromBitmap(bmp, key);
      ASSERT_TRUE(rgn == OpaquePixels(bmp, key)) << "iteration " << iter << " key " << key;
      for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
          ASSERT_EQ(rgn.ContainsPoint(x, y), bmp.Pixel(x, y) != key) << x << "," << y;
    }
  }
}

}  // namespace
