// Gradient fills, percent and segment bars, and the arrow, close, check-box
// and radio glyphs of VxCommon, checked pixel by pixel against the rules:
// end colours where the shape puts them, monotonic bands, symmetry after
// mirroring, polygons against the host's own scan conversion of the vertex
// lists, and sentinels around everything.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "host/wm/themes.h"
#include "lib/common/VxCommon.h"
#include "lib/common/VxCommonPaint.h"

namespace {

// A colour the fills are not given, so a pixel still holding it was never painted.
constexpr TColor kSentinel = RGB(1, 2, 3);

// TearDown sets the two globals some tests change back to full colour and no theme, so later tests
// start from the same state.
class FillTest : public ::testing::Test {
protected:
  void SetUp() override { Reset(40, 30); }
  void TearDown() override {
    FullColorDisplay = true;
    ThemeServices().SetAvailable(false);
  }
  void Reset(int w, int h) {
    bmp = std::make_unique<TBitmap>(w, h);
    bmp->Surface().Fill(ColorToPixel(kSentinel));
  }
  TCanvas& C() { return bmp->Canvas(); }
  TColor Px(int x, int y) const { return bmp->Pixel(x, y); }
  // Counts painted pixels outside inside; with Rect(0, 0, 0, 0) it counts every painted pixel of
  // the surface.
  int Stray(const TRect& inside) const {
    int n = 0;
    for (int y = 0; y < bmp->Height(); ++y)
      for (int x = 0; x < bmp->Width(); ++x)
        if (!inside.Contains(TPoint{x, y}) && Px(x, y) != kSentinel) ++n;
    return n;
  }
  // Counts pixels inside that still hold the sentinel; zero means the shape covered its whole
  // rectangle.
  int Unpainted(const TRect& inside) const {
    int n = 0;
    for (int y = inside.Top; y < inside.Bottom; ++y)
      for (int x = inside.Left; x < inside.Right; ++x)
        if (Px(x, y) == kSentinel) ++n;
    return n;
  }
  std::unique_ptr<TBitmap> bmp;
};

// Every shape, for the loops that must hold for all of them.
const TGradientDirection kAllDirections[] = {gdDiagonalUp,     gdDiagonalDown, gdHorizontalEnd, gdHorizontalCenter,
                                             gdHorizontalBox,  gdVerticalEnd,  gdVerticalCenter, gdVerticalBox,
                                             gdSquareBox,      gdBigSquareBox};

const char* DirectionName(TGradientDirection d) {
  static const char* names[] = {"gdDiagonalUp",   "gdDiagonalDown",   "gdHorizontalEnd", "gdHorizontalCenter",
                                "gdHorizontalBox", "gdVerticalEnd",   "gdVerticalCenter", "gdVerticalBox",
                                "gdSquareBox",    "gdBigSquareBox"};
  // Indexed by the direction's numeric value, so the array follows the enumeration's order.
  return names[d];
}

// Start and stop colours whose channels run both ways.
const TColor kStart = RGB(10, 200, 30);
// From kStart to kStop two channels rise and one falls, so Monotonic is tested in both directions.
const TColor kStop = RGB(250, 20, 130);

// Whether each channel of the sequence moves one way only (or stays).
bool Monotonic(const std::vector<TColor>& seq) {
  // The shifts pick the three 8-bit channels of the packed colour; each must keep the direction of
  // its first change, equal neighbours allowed, so 10, 12, 12, 11 fails.
  for (int shift : {0, 8, 16}) {
    int dir = 0;
    for (size_t i = 1; i < seq.size(); ++i) {
      const int a = (seq[i - 1] >> shift) & 0xFF, b = (seq[i] >> shift) & 0xFF;
      const int d = (b > a) - (b < a);
      if (d == 0) continue;
      if (dir == 0) dir = d;
      if (d != dir) return false;
    }
  }
  return true;
}

// [SECTION] Gradient shapes

TEST_F(FillTest, HorizontalEndRunsTopToBottomInUniformRows) {
  const TRect b = Rect(3, 2, 23, 17);
  PaintGradientFill(C(), b, gdHorizontalEnd, kStart, kStop);
  std::vector<TColor> column;
  for (int y = b.Top; y < b.Bottom; ++y) {
    column.push_back(Px(b.Left, y));
    // Every pixel of a row must equal the row's first, so the bands are whole rows.
    for (int x = b.Left; x < b.Right; ++x) ASSERT_EQ(Px(x, y), Px(b.Left, y)) << x << "," << y;
  }
  // Compared with kStart directly because both sides are plain RGB.
  EXPECT_EQ(column.front(), kStart);
  EXPECT_EQ(column.back(), kStop);
  EXPECT_TRUE(Monotonic(column));
  EXPECT_EQ(Stray(b), 0);
}

TEST_F(FillTest, VerticalEndRunsLeftToRightInUniformColumns) {
  const TRect b = Rect(3, 2, 23, 17);
  // The same checks with the roles of rows and columns swapped.
  PaintGradientFill(C(), b, gdVerticalEnd, kStart, kStop);
  std::vector<TColor> row;
  for (int x = b.Left; x < b.Right; ++x) {
    row.push_back(Px(x, b.Top));
    for (int y = b.Top; y < b.Bottom; ++y) ASSERT_EQ(Px(x, y), Px(x, b.Top)) << x << "," << y;
  }
  EXPECT_EQ(row.front(), kStart);
  EXPECT_EQ(row.back(), kStop);
  EXPECT_TRUE(Monotonic(row));
  EXPECT_EQ(Stray(b), 0);
}

TEST_F(FillTest, ColourStepsAreSixteenDotSixteenRoundedToTheNearestLevel) {
  // Three rows from black to red: one step of 255 / 2 = 127.5 rounds to 128.
  PaintGradientFill(C(), Rect(0, 0, 4, 3), gdHorizontalEnd, clBlack, RGB(255, 0, 0));
  EXPECT_EQ(Px(0, 0), clBlack);
  EXPECT_EQ(Px(0, 1), RGB(128, 0, 0));
  EXPECT_EQ(Px(0, 2), RGB(255, 0, 0));
  // Eleven columns from 0 to 100: steps of 10.
  Reset(20, 5);
  PaintGradientFill(C(), Rect(0, 0, 11, 1), gdVerticalEnd, RGB(0, 0, 0), RGB(0, 100, 0));
  for (int x = 0; x < 11; ++x) EXPECT_EQ(Px(x, 0), RGB(0, 10 * x, 0)) << x;
}

struct TCenterCase {
  int W, H;
};

TEST_F(FillTest, HorizontalCenterHasStopInTheMiddleRowAndStartAtBothEnds) {
  // Odd and even heights, and a two-row bar where the middle is the last row.
  for (TCenterCase k : {TCenterCase{30, 15}, TCenterCase{30, 14}, TCenterCase{5, 9}, TCenterCase{17, 2}}) {
    Reset(k.W + 4, k.H + 4);
    // A two-pixel sentinel margin on every side catches stray pixels.
    const TRect b = Rect(2, 2, 2 + k.W, 2 + k.H);
    PaintGradientFill(C(), b, gdHorizontalCenter, kStart, kStop);
    const std::string what = std::to_string(k.W) + "x" + std::to_string(k.H);
    std::vector<TColor> col;
    for (int y = b.Top; y < b.Bottom; ++y) {
      col.push_back(Px(b.Left, y));
      for (int x = b.Left; x < b.Right; ++x) ASSERT_EQ(Px(x, y), Px(b.Left, y)) << what << " at " << x << "," << y;
    }
    // m is the centre row for odd heights and the lower of the two middle rows for even ones: 15
    // gives 7, 14 gives 7.
    const int m = k.H / 2;
    EXPECT_EQ(col[size_t(m)], kStop) << what;
    EXPECT_EQ(col.front(), kStart) << what;
    // With two rows, row 0 is the start and row 1 is m, the stop, so the last row cannot also be
    // the start.
    if (k.H > 2) {
      EXPECT_EQ(col.back(), kStart) << what;
    }
    // Each half, from its end to the middle row inclusive, moves one way only.
    EXPECT_TRUE(Monotonic(std::vector<TColor>(col.begin(), col.begin() + m + 1))) << what;
    EXPECT_TRUE(Monotonic(std::vector<TColor>(col.begin() + m, col.end()))) << what;
    // Only odd heights mirror exactly about m; for even heights one half is a row longer.
    if (k.H % 2 == 1) {
      for (int d = 0; d <= m; ++d) EXPECT_EQ(col[size_t(m - d)], col[size_t(m + d)]) << what << " d=" << d;
    }
    EXPECT_EQ(Stray(b), 0) << what;
  }
}

TEST_F(FillTest, VerticalCenterHasStopInTheMiddleColumnAndStartAtBothEnds) {
  for (TCenterCase k : {TCenterCase{31, 12}, TCenterCase{30, 20}, TCenterCase{9, 5}}) {
    Reset(k.W + 4, k.H + 4);
    const TRect b = Rect(2, 2, 2 + k.W, 2 + k.H);
    PaintGradientFill(C(), b, gdVerticalCenter, kStart, kStop);
    const std::string what = std::to_string(k.W) + "x" + std::to_string(k.H);
    std::vector<TColor> row;
    for (int x = b.Left; x < b.Right; ++x) {
      row.push_back(Px(x, b.Top));
      for (int y = b.Top; y < b.Bottom; ++y) ASSERT_EQ(Px(x, y), Px(x, b.Top)) << what << " at " << x << "," << y;
    }
    // The same rule across: 31 wide gives column 15 as the centre, 30 gives 15 as the right of the
    // two middle columns.
    const int m = k.W / 2;
    EXPECT_EQ(row[size_t(m)], kStop) << what;
    EXPECT_EQ(row.front(), kStart) << what;
    EXPECT_EQ(row.back(), kStart) << what;
    EXPECT_TRUE(Monotonic(std::vector<TColor>(row.begin(), row.begin() + m + 1))) << what;
    EXPECT_TRUE(Monotonic(std::vector<TColor>(row.begin() + m, row.end()))) << what;
    if (k.W % 2 == 1) {
      for (int d = 0; d <= m; ++d) EXPECT_EQ(row[size_t(m - d)], row[size_t(m + d)]) << what;
    }
    EXPECT_EQ(Stray(b), 0) << what;
  }
}

TEST_F(FillTest, BoxShapesAreMirrorSymmetricWithStopInTheCentreAndStartAround) {
  const TGradientDirection shapes[] = {gdHorizontalBox, gdVerticalBox, gdSquareBox, gdBigSquareBox};
  for (TGradientDirection shape : shapes) {
    // Odd and even sizes, wide and tall, so the mirroring holds in every case.
    for (TCenterCase k : {TCenterCase{21, 15}, TCenterCase{20, 14}, TCenterCase{37, 9}, TCenterCase{6, 30}}) {
      Reset(k.W + 4, k.H + 4);
      const TRect b = Rect(2, 2, 2 + k.W, 2 + k.H);
      PaintGradientFill(C(), b, shape, kStart, kStop);
      const std::string what = std::string(DirectionName(shape)) + " " + std::to_string(k.W) + "x" + std::to_string(k.H);
      auto at = [&](int x, int y) { return Px(b.Left + x, b.Top + y); };
      for (int y = 0; y < k.H; ++y)
        for (int x = 0; x < k.W; ++x) {
          // Each pixel must equal its mirror across the width and down the height, for even sizes
          // too.
          ASSERT_EQ(at(x, y), at(k.W - 1 - x, y)) << what << " across at " << x << "," << y;
          ASSERT_EQ(at(x, y), at(x, k.H - 1 - y)) << what << " down at " << x << "," << y;
        }
      // The centre pixel, or the upper-left of the middle four for even sizes: 21x15 gives (10,
      // 7), 20x14 gives (9, 6).
      const int hw = (k.W - 1) / 2, hh = (k.H - 1) / 2;
      EXPECT_EQ(at(hw, hh), kStop) << what;
      // Together with the two mirrorings this makes every corner the start colour.
      EXPECT_EQ(at(0, 0), kStart) << what;  // and so every corner
      // From the centre outwards the colour moves one way only.
      std::vector<TColor> across, down;
      for (int x = hw; x >= 0; --x) across.push_back(at(x, hh));
      for (int y = hh; y >= 0; --y) down.push_back(at(hw, y));
      EXPECT_TRUE(Monotonic(across)) << what;
      EXPECT_TRUE(Monotonic(down)) << what;
      // The insets stay StartColor.
      const int insetX = (shape == gdHorizontalBox || shape == gdBigSquareBox) ? k.W / 4 : 0;
      const int insetY = (shape == gdVerticalBox || shape == gdBigSquareBox) ? k.H / 4 : 0;
      for (int x = 0; x < insetX; ++x) EXPECT_EQ(at(x, hh), kStart) << what << " x inset " << x;
      for (int y = 0; y < insetY; ++y) EXPECT_EQ(at(hw, y), kStart) << what << " y inset " << y;
      // Past the inset the gradient has begun.
      if (insetX > 0) {
        EXPECT_NE(at(insetX + 1, hh), kStart) << what;
      }
      // The bands grow one pixel per step along the longer reach, whose last
      // band (StartColor) lies exactly at the inset.
      const int reachX = hw - insetX, reachY = hh - insetY;
      if (reachX >= reachY) {
        EXPECT_EQ(at(insetX, hh), kStart) << what;
        EXPECT_NE(at(insetX + 1, hh), kStart) << what;
      } else {
        EXPECT_EQ(at(hw, insetY), kStart) << what;
        EXPECT_NE(at(hw, insetY + 1), kStart) << what;
      }
      EXPECT_EQ(Stray(b), 0) << what;
    }
  }
}

TEST_F(FillTest, SmallBoxesAreSolidStartColour) {
  for (TGradientDirection shape : {gdHorizontalBox, gdVerticalBox, gdSquareBox, gdBigSquareBox}) {
    // Four wide, four tall and a single pixel: every box shape fills these in the start colour
    // only.
    for (TCenterCase k : {TCenterCase{4, 20}, TCenterCase{20, 4}, TCenterCase{1, 1}}) {
      Reset(30, 30);
      PaintGradientFill(C(), Rect(1, 1, 1 + k.W, 1 + k.H), shape, kStart, kStop);
      for (int y = 1; y < 1 + k.H; ++y)
        for (int x = 1; x < 1 + k.W; ++x) ASSERT_EQ(Px(x, y), kStart) << DirectionName(shape);
      EXPECT_EQ(Stray(Rect(1, 1, 1 + k.W, 1 + k.H)), 0);
    }
  }
}

TEST_F(FillTest, DiagonalDownRunsFromStartTopLeftToStopBottomRight) {
  // Wide, tall and square cases.
  for (TCenterCase k : {TCenterCase{30, 20}, TCenterCase{7, 25}, TCenterCase{16, 16}}) {
    Reset(k.W + 2, k.H + 2);
    const TRect b = Rect(1, 1, 1 + k.W, 1 + k.H);
    PaintGradientFill(C(), b, gdDiagonalDown, kStart, kStop);
    auto at = [&](int x, int y) { return Px(b.Left + x, b.Top + y); };
    EXPECT_EQ(at(0, 0), kStart);
    EXPECT_EQ(at(k.W - 1, k.H - 1), kStop);
    // Along each row and each column the colour moves one way only.
    for (int y = 0; y < k.H; ++y) {
      std::vector<TColor> row;
      for (int x = 0; x < k.W; ++x) row.push_back(at(x, y));
      ASSERT_TRUE(Monotonic(row)) << y;
    }
    for (int x = 0; x < k.W; ++x) {
      std::vector<TColor> col;
      for (int y = 0; y < k.H; ++y) col.push_back(at(x, y));
      ASSERT_TRUE(Monotonic(col)) << x;
    }
    // On a square the bands run along the other diagonal, so each pixel equals its up-right
    // neighbour.
    if (k.W == k.H) {  // bands parallel to the other diagonal
      for (int y = 1; y < k.H; ++y)
        for (int x = 0; x + 1 < k.W; ++x) ASSERT_EQ(at(x, y), at(x + 1, y - 1)) << x << "," << y;
    }
    EXPECT_EQ(Stray(b), 0);
  }
}

TEST_F(FillTest, DiagonalUpRunsFromStartBottomLeftToStopTopRight) {
  Reset(22, 22);
  const TRect b = Rect(1, 1, 21, 21);
  PaintGradientFill(C(), b, gdDiagonalUp, kStart, kStop);
  // Start at the bottom-left and stop at the top-right, inside the 20x20 area at (1, 1).
  EXPECT_EQ(Px(1, 20), kStart);
  EXPECT_EQ(Px(20, 1), kStop);
  EXPECT_EQ(Px(1, 1), Px(20, 20));  // the two other corners meet in the middle
  // The bands run along the main diagonal, so each pixel equals its down-right neighbour.
  for (int y = 1; y + 1 < 21; ++y)
    for (int x = 1; x + 1 < 21; ++x) ASSERT_EQ(Px(x, y), Px(x + 1, y + 1)) << x << "," << y;
  std::vector<TColor> diagonal;
  // The anti-diagonal from start to stop crosses every band in order.
  for (int i = 0; i < 20; ++i) diagonal.push_back(Px(1 + i, 20 - i));
  EXPECT_TRUE(Monotonic(diagonal));
  EXPECT_EQ(Stray(b), 0);
}

// Every pixel of a diagonal takes the position nearest to it: with the
// colours one blue level apart per position, the blue channel is the position
// q = floor((2 P (u hm + v wm) + den) / (2 den)), u and v counted from the
// start corner, wm = width - 1, hm = height - 1, den = 2 wm hm, and P = 2 x
// (N div 2) positions, N = trunc(sqrt(width² + height²)) + 1.
TEST_F(FillTest, DiagonalPixelsTakeTheNearestPosition) {
  // Wide, tall, square, very thin and 2x2 areas.
  const TCenterCase sizes[] = {{100, 60}, {60, 100}, {37, 37}, {200, 3}, {3, 150}, {41, 2}, {2, 2}};
  for (TCenterCase k : sizes) {
    // For 100x60: trunc(sqrt(13600)) = 116, n = 117, positions = 2 x 58 = 116; at most 255, so
    // each position fits one blue level.
    const int n = int(std::sqrt(double(k.W) * k.W + double(k.H) * k.H)) + 1, positions = 2 * (n / 2);
    ASSERT_LE(positions, 255);
    // 64-bit integers keep the products exact. For 2x2: n = 3, positions = 2, wm = hm = 1, den =
    // 2, and the down fill gives q = 2 at (0, 0), 1 at (1, 0) and (0, 1), 0 at (1, 1).
    const int64_t wm = k.W - 1, hm = k.H - 1, den = 2 * wm * hm;
    for (bool down : {true, false}) {
      for (int clip : {0, 1, 2}) {
        // No clip; a clip that starts part-way down and across; a hole in
        // the middle, so that rows show in two pieces.
        const bool clipped = clip == 1;
        Reset(k.W, k.H);
        // The partial clip starts a quarter across and a third down.
        const TRect visible = clipped ? Rect(k.W / 4, k.H / 3, k.W, k.H) : Rect(0, 0, k.W, k.H);
        const TRect hole = clip == 2 ? Rect(k.W / 3, k.H / 4, k.W / 2, k.H / 2) : Rect(0, 0, 0, 0);
        if (clipped) C().IntersectClipRect(visible);
        if (!hole.IsEmpty()) C().ExcludeClipRect(hole);
        // Down runs from blue positions at the top-left to black, up from black at the bottom-left
        // to blue at the top-right; in both, q comes out 0 at the black corner and positions at
        // the blue one.
        if (down)
          PaintGradientFill(C(), Rect(0, 0, k.W, k.H), gdDiagonalDown, RGB(0, 0, positions), clBlack);
        else
          PaintGradientFill(C(), Rect(0, 0, k.W, k.H), gdDiagonalUp, clBlack, RGB(0, 0, positions));
        const std::string what = std::to_string(k.W) + "x" + std::to_string(k.H) + (down ? " down" : " up") +
                                 " clip " + std::to_string(clip);
        for (int y = 0; y < k.H; ++y)
          for (int x = 0; x < k.W; ++x) {
            // Pixels outside the clip or in the hole must stay sentinel.
            if (!visible.Contains(TPoint{x, y}) || hole.Contains(TPoint{x, y})) {
              ASSERT_EQ(Px(x, y), kSentinel) << what;
              continue;
            }
            const int64_t u = down ? wm - x : x, v = hm - y;
            int64_t q = 0;
            // With one row only u counts, with one column only v, each rounded to the nearest
            // position in the same way.
            if (wm > 0 && hm > 0)
              q = (2 * positions * (u * hm + v * wm) + den) / (2 * den);
            else if (wm > 0)
              q = (2 * positions * u + wm) / (2 * wm);
            else if (hm > 0)
              q = (2 * positions * v + hm) / (2 * hm);
            ASSERT_EQ(Px(x, y), RGB(0, 0, int(q))) << what << " at " << x << "," << y;
          }
      }
    }
  }
}

TEST_F(FillTest, DiagonalBandsAreRunsOfOneColour) {
  // Black to (0, 0, 10) over a wide area: only eleven colours, in eleven bands.
  Reset(200, 60);
  // Blue levels 0 to 10 give at most eleven colours across the area.
  PaintGradientFill(C(), Rect(0, 0, 200, 60), gdDiagonalDown, clBlack, RGB(0, 0, 10));
  std::vector<TColor> row;
  // Neighbours of equal colour collapse into one entry, so each run counts once; more than eleven
  // entries would mean a colour came back after another had begun.
  for (int x = 0; x < 200; ++x)
    if (row.empty() || row.back() != Px(x, 0)) row.push_back(Px(x, 0));
  EXPECT_LE(row.size(), 11u);
  EXPECT_TRUE(Monotonic(row));
}

TEST_F(FillTest, EqualColoursFillSolidlyInEveryShape) {
  for (TGradientDirection d : kAllDirections) {
    Reset(30, 20);
    // With both ends the same colour every shape must fill solidly, box insets included.
    PaintGradientFill(C(), Rect(2, 3, 27, 18), d, clTeal, clTeal);
    EXPECT_EQ(Unpainted(Rect(2, 3, 27, 18)), 0) << DirectionName(d);
    for (int y = 3; y < 18; ++y)
      for (int x = 2; x < 27; ++x) ASSERT_EQ(Px(x, y), clTeal) << DirectionName(d);
    EXPECT_EQ(Stray(Rect(2, 3, 27, 18)), 0) << DirectionName(d);
  }
}

TEST_F(FillTest, ZeroSizeBoundsDrawNothing) {
  for (TGradientDirection d : kAllDirections) {
    // Zero width, zero height and both: no shape paints a pixel.
    for (TRect r : {Rect(5, 5, 5, 15), Rect(5, 5, 15, 5), Rect(5, 5, 5, 5)}) {
      PaintGradientFill(C(), r, d, kStart, kStop);
      EXPECT_EQ(Stray(Rect(0, 0, 0, 0)), 0) << DirectionName(d);
    }
  }
}

TEST_F(FillTest, OnePixelWideOrTallBoundsPaintExactlyThemselves) {
  for (TGradientDirection d : kAllDirections) {
    // One pixel wide, one tall, a single pixel and two wide: whatever the shape, exactly the
    // bounds are painted.
    for (TRect r : {Rect(4, 2, 5, 22), Rect(2, 4, 32, 5), Rect(7, 7, 8, 8), Rect(3, 3, 5, 25)}) {
      Reset(40, 30);
      PaintGradientFill(C(), r, d, kStart, kStop);
      EXPECT_EQ(Unpainted(r), 0) << DirectionName(d);
      EXPECT_EQ(Stray(r), 0) << DirectionName(d);
    }
  }
  // The end shapes still run from start to stop along a single column or row.
  Reset(40, 30);
  // The end shapes still run from start to stop along a single column.
  PaintGradientFill(C(), Rect(4, 2, 5, 22), gdHorizontalEnd, kStart, kStop);
  EXPECT_EQ(Px(4, 2), kStart);
  EXPECT_EQ(Px(4, 21), kStop);
  // A one-row diagonal fill runs from start at the left to stop at the right.
  PaintGradientFill(C(), Rect(2, 25, 32, 26), gdDiagonalDown, kStart, kStop);
  EXPECT_EQ(Px(2, 25), kStart);
  EXPECT_EQ(Px(31, 25), kStop);
}

TEST_F(FillTest, InvertedBoundsFillTheNormalisedRectangle) {
  // Left above Right and Top above Bottom: the fill covers the normalised rectangle (5, 4, 25,
  // 20).
  PaintGradientFill(C(), Rect(25, 20, 5, 4), gdSquareBox, kStart, kStop);
  EXPECT_EQ(Unpainted(Rect(5, 4, 25, 20)), 0);
  EXPECT_EQ(Stray(Rect(5, 4, 25, 20)), 0);
}

TEST_F(FillTest, NothingIsPaintedOutsideTheClip) {
  for (TGradientDirection d : kAllDirections) {
    Reset(40, 30);
    C().IntersectClipRect(Rect(10, 8, 30, 20));
    // The fill spans the whole surface; exactly the clip rectangle must change.
    PaintGradientFill(C(), Rect(0, 0, 40, 30), d, kStart, kStop);
    EXPECT_EQ(Stray(Rect(10, 8, 30, 20)), 0) << DirectionName(d);
    EXPECT_EQ(Unpainted(Rect(10, 8, 30, 20)), 0) << DirectionName(d);
  }
}

TEST_F(FillTest, ViewportOriginShiftsEveryShape) {
  for (TGradientDirection d : kAllDirections) {
    Reset(40, 30);
    // Logical (0, 0, 20, 10) lands at device (7, 5, 27, 15).
    C().SetViewportOrg({7, 5});
    PaintGradientFill(C(), Rect(0, 0, 20, 10), d, kStart, kStop);
    EXPECT_EQ(Stray(Rect(7, 5, 27, 15)), 0) << DirectionName(d);
    EXPECT_EQ(Unpainted(Rect(7, 5, 27, 15)), 0) << DirectionName(d);
  }
}

TEST_F(FillTest, OffScreenShapesUseTheCopyModeAndTheEndShapesDoNot) {
  for (TGradientDirection d : kAllDirections) {
    Reset(30, 20);
    bmp->Surface().Fill(0);
    // cmSrcInvert XORs each source pixel with the surface, so drawing the same gradient twice
    // cancels out for any shape drawn through the copy mode.
    C().SetCopyMode(cmSrcInvert);
    PaintGradientFill(C(), Rect(0, 0, 30, 20), d, kStart, kStop);
    const TColor first = Px(0, 0);  // inverted into black: the gradient itself
    EXPECT_NE(first, clBlack) << DirectionName(d);
    PaintGradientFill(C(), Rect(0, 0, 30, 20), d, kStart, kStop);
    // The two end shapes paint over the surface regardless, so their second pass gives the same
    // colours as the first.
    const bool hostFill = d == gdHorizontalEnd || d == gdVerticalEnd;
    EXPECT_EQ(Px(0, 0), hostFill ? first : clBlack) << DirectionName(d);
    EXPECT_EQ(Px(15, 10) == clBlack, !hostFill) << DirectionName(d);
  }
}

TEST_F(FillTest, RowsInPiecesKeepTheirColours) {
  Reset(40, 30);
  // The hole splits rows 5 to 24 into two pieces each side of it.
  C().ExcludeClipRect(Rect(10, 5, 20, 25));
  PaintGradientFill(C(), Rect(0, 0, 40, 30), gdVerticalEnd, kStart, kStop);
  EXPECT_EQ(Px(0, 10), kStart);
  EXPECT_EQ(Px(39, 10), kStop);
  EXPECT_EQ(Px(15, 10), kSentinel);
  // In a vertical end fill columns are uniform, so the pieces keep the colour of their column in
  // an unbroken row.
  EXPECT_EQ(Px(9, 10), Px(9, 0));
  EXPECT_EQ(Px(20, 10), Px(20, 0));
  Reset(41, 31);
  C().ExcludeClipRect(Rect(10, 5, 20, 25));
  // 41x31 puts the stop at the exact centre (20, 15), and the mirror symmetry must survive the
  // hole.
  PaintGradientFill(C(), Rect(0, 0, 41, 31), gdSquareBox, kStart, kStop);
  EXPECT_EQ(Px(20, 15), kStop);
  EXPECT_EQ(Px(15, 10), kSentinel);
  EXPECT_EQ(Px(5, 10), Px(35, 10));
  EXPECT_EQ(Px(25, 10), Px(25, 20));
}

TEST_F(FillTest, NoneColourPaintsNothing) {
  // clNone at either end paints nothing, in an end shape and in a box shape alike.
  PaintGradientFill(C(), Rect(0, 0, 10, 10), gdVerticalEnd, clNone, clRed);
  PaintGradientFill(C(), Rect(0, 0, 10, 10), gdSquareBox, clRed, clNone);
  EXPECT_EQ(Stray(Rect(0, 0, 0, 0)), 0);
}

TEST_F(FillTest, SystemColoursAreResolved) {
  // System colour constants are resolved before filling: the top row is the face colour and the
  // bottom row the window colour.
  PaintGradientFill(C(), Rect(0, 0, 10, 10), gdHorizontalEnd, clBtnFace, clWindow);
  EXPECT_EQ(Px(3, 0), ColorToRGB(clBtnFace));
  EXPECT_EQ(Px(3, 9), ColorToRGB(clWindow));
}

// [SECTION] Size bars

TEST_F(FillTest, SizeBarGradientFollowsStyleAndPath) {
  const TRect b = Rect(2, 2, 30, 22);
  // The classic style paints no gradient.
  DrawSizeBarGradient(C(), b, vsClassic, kStart, kStop, gpTopToBottom, gcsCustom);
  EXPECT_EQ(Stray(Rect(0, 0, 0, 0)), 0);
  DrawSizeBarGradient(C(), b, vsGradient, kStart, kStop, gpTopToBottom, gcsCustom);
  EXPECT_EQ(Px(5, 2), kStart);
  EXPECT_EQ(Px(5, 21), kStop);
  // Bottom-to-top swaps the ends.
  DrawSizeBarGradient(C(), b, vsGradient, kStart, kStop, gpBottomToTop, gcsCustom);
  EXPECT_EQ(Px(5, 2), kStop);
  EXPECT_EQ(Px(5, 21), kStart);
  TColor s = clNone, e = clNone;
  // The system scheme's colours, filled in here, are the ones used by the vsWinXP call below
  // instead of the passed kStart and kStop.
  GetSizeBarColors(gcsSystem, s, e);
  DrawSizeBarGradient(C(), b, vsWinXP, kStart, kStop, gpTopToBottom, gcsSystem);
  EXPECT_EQ(Px(5, 2), ColorToRGB(s));
  EXPECT_EQ(Px(5, 21), ColorToRGB(e));
  EXPECT_EQ(Stray(b), 0);
}

TEST_F(FillTest, SizeBarWithoutFullColourOrWithAThemeThatCannotDrawFallsBack) {
  const TRect b = Rect(2, 2, 30, 22);
  // Without full colour the gradient style paints nothing.
  FullColorDisplay = false;
  DrawSizeBarGradient(C(), b, vsGradient, kStart, kStop, gpTopToBottom, gcsCustom);
  EXPECT_EQ(Stray(Rect(0, 0, 0, 0)), 0);
  FullColorDisplay = true;
  ThemeServices().SetAvailable(true);
  ThemeServices().SetEnabled(true);
  // The theme's bar background, or the gradient where the theme cannot draw it.
  DrawSizeBarGradient(C(), b, vsWinXP, kStart, kStop, gpTopToBottom, gcsCustom);
  EXPECT_EQ(Stray(b), 0);
  EXPECT_EQ(Unpainted(b), 0);
}

// [SECTION] Percent bars

TEST(PercentBarRectTest, CompletePartOfTheBounds) {
  // Horizontal bars grow from the left, vertical ones from the bottom: 37 % of 100 ends at x 47;
  // 33 % of 40 is 13.2, so the top is 60 - 13 = 47; 25 % is 10, top 50.
  const TRect b = Rect(10, 20, 110, 60);  // 100 x 40
  struct {
    TOrientation O;
    int Percent;
    TRect Want;
  } cases[] = {
      {orHorizontal, 0, Rect(10, 20, 10, 60)},   {orHorizontal, 37, Rect(10, 20, 47, 60)},
      {orHorizontal, 99, Rect(10, 20, 109, 60)}, {orHorizontal, 100, b},
      {orHorizontal, 150, b},                    {orHorizontal, -5, Rect(10, 20, 10, 60)},
      {orVertical, 0, Rect(10, 60, 110, 60)},    {orVertical, 25, Rect(10, 50, 110, 60)},
      {orVertical, 33, Rect(10, 47, 110, 60)},   {orVertical, 100, b},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentBarRect(b, c.O, c.Percent), c.Want) << c.Percent;
  // Nearest: 50 % of 5 pixels is 2.5, which rounds to the even 2.
  EXPECT_EQ(PercentBarRect(Rect(0, 0, 5, 5), orHorizontal, 50), Rect(0, 0, 2, 5));
  // 50 % of 7 pixels is 3.5, which rounds to the even 4.
  EXPECT_EQ(PercentBarRect(Rect(0, 0, 7, 5), orHorizontal, 50), Rect(0, 0, 4, 5));
}

TEST_F(FillTest, PercentBarWithoutTextFillsBarAndRest) {
  const TColor back = RGB(255, 255, 255), bar = RGB(0, 0, 160);
  Reset(120, 30);
  const TRect b = Rect(0, 0, 100, 20);
  // The two zero counts and three falses give a plain opaque bar with no text.
  DrawPercentBar(C(), b, orHorizontal, 0, 0, false, false, false, 30, back, bar);
  // 30 % of 100 columns: 0 to 29 take the bar colour.
  for (int x = 0; x < 100; ++x) EXPECT_EQ(Px(x, 10), x < 30 ? bar : back) << x;
  EXPECT_EQ(Stray(b), 0);
  DrawPercentBar(C(), b, orHorizontal, 0, 0, false, false, false, 0, back, bar);
  EXPECT_EQ(Px(0, 0), back);
  // 120 % is clamped to the full bar.
  DrawPercentBar(C(), b, orHorizontal, 0, 0, false, false, false, 120, back, bar);
  EXPECT_EQ(Px(99, 19), bar);
  // Vertical 25 % of 20 rows: rows 15 to 19 from the bottom.
  DrawPercentBar(C(), b, orVertical, 0, 0, false, false, false, 25, back, bar);
  for (int y = 0; y < 20; ++y) EXPECT_EQ(Px(50, y), y >= 15 ? bar : back) << y;
}

TEST_F(FillTest, TransparentPercentBarLeavesTheRestAlone) {
  Reset(120, 30);
  // The transparent flag leaves the incomplete part untouched.
  DrawPercentBar(C(), Rect(0, 0, 100, 20), orHorizontal, 0, 0, false, true, false, 40, clWhite, clNavy);
  EXPECT_EQ(Px(39, 5), clNavy);
  EXPECT_EQ(Px(40, 5), kSentinel);
  EXPECT_EQ(Px(99, 19), kSentinel);
}

// The pixels that differ from the background: where the text's ink is.
std::vector<bool> Ink(const TBitmap& b, const TRect& r, TColor background) {
  std::vector<bool> ink;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) ink.push_back(b.Pixel(x, y) != background);
  return ink;
}

TEST_F(FillTest, PercentTextIsInvertedOverTheCompletePartOnly) {
  Reset(120, 24);
  const TRect b = Rect(0, 0, 120, 24);
  // The same text ("1 / 2") at 0 %: dark on the back colour; at 100 %: light
  // on the bar colour, at the same place.
  DrawPercentBar(C(), b, orHorizontal, 2, 1, true, false, true, 0, clWhite, clBlack);
  const std::vector<bool> dark = Ink(*bmp, b, clWhite);
  EXPECT_GT(std::count(dark.begin(), dark.end(), true), 10);
  DrawPercentBar(C(), b, orHorizontal, 2, 1, true, false, true, 100, clWhite, clBlack);
  // At 100 % the whole bar takes the bar colour and the text is inverted, yet the ink covers the
  // same pixels.
  EXPECT_EQ(Ink(*bmp, b, clBlack), dark);
  // 50 % with the same text: the left half shows it light on the bar, the
  // right half dark on the back colour.
  DrawPercentBar(C(), b, orHorizontal, 2, 1, true, false, true, 0, clWhite, clBlack);
  const std::vector<bool> text50 = Ink(*bmp, b, clWhite);
  DrawPercentBar(C(), b, orHorizontal, 2, 1, true, false, true, 50, clWhite, clBlack);
  int inkLeft = 0, inkRight = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 120; ++x) {
      const bool in = text50[size_t(y * 120 + x)];
      // The complete part is columns 0 to 59: there ink is what differs from the bar colour, to
      // the right what differs from the back colour.
      if (x < 60) {
        ASSERT_EQ(Px(x, y) != clBlack, in) << x << "," << y;
        inkLeft += in;
      } else {
        ASSERT_EQ(Px(x, y) != clWhite, in) << x << "," << y;
        inkRight += in;
      }
    }
  // Ink on both sides shows the text really straddles the split.
  EXPECT_GT(inkLeft, 0);
  EXPECT_GT(inkRight, 0);
}

TEST_F(FillTest, PercentTextShowsPartsWhenAsked) {
  Reset(120, 24);
  const TRect b = Rect(0, 0, 120, 24);
  // Total 8 and part 3 with parts shown, against the same call showing the percentage.
  DrawPercentBar(C(), b, orHorizontal, 8, 3, true, false, true, 0, clWhite, clBlack);
  const std::vector<bool> parts = Ink(*bmp, b, clWhite);
  DrawPercentBar(C(), b, orHorizontal, 8, 3, false, false, true, 0, clWhite, clBlack);
  EXPECT_NE(Ink(*bmp, b, clWhite), parts);  // "3 / 8" is not "0%"
  // The text is centred on half the right edge.
  Reset(120, 24);
  DrawPercentBar(C(), b, orHorizontal, 0, 0, false, false, true, 0, clWhite, clBlack);
  int minX = 999, maxX = -1;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 120; ++x)
      if (Px(x, y) != clWhite) minX = std::min(minX, x), maxX = std::max(maxX, x);
  // The middle of the ink lies within two pixels of column 60, the centre of 120.
  EXPECT_NEAR((minX + maxX) / 2.0, 60, 2.0);
}

TEST_F(FillTest, GradientPercentBarFillsBothPartsWithTheirGradients) {
  Reset(120, 30);
  const TRect b = Rect(0, 0, 100, 20);
  // The complete part runs from the bar colour at its left to the last colour; the rest runs from
  // the back colour to the other gradient colour.
  DrawGradientPercentBar(C(), b, orHorizontal, 0, 0, false, false, false, 40, clWhite, clBlack, gdVerticalEnd,
                         RGB(200, 200, 200), RGB(0, 0, 200));
  EXPECT_EQ(Px(0, 10), clBlack);
  EXPECT_EQ(Px(39, 10), RGB(0, 0, 200));
  EXPECT_EQ(Px(40, 10), clWhite);
  EXPECT_EQ(Px(99, 10), RGB(200, 200, 200));
  EXPECT_EQ(Stray(b), 0);
  Reset(120, 30);
  DrawGradientPercentBar(C(), b, orHorizontal, 0, 0, false, true, false, 40, clWhite, clBlack, gdVerticalEnd,
                         RGB(200, 200, 200), RGB(0, 0, 200));
  // Transparent leaves the incomplete part untouched.
  EXPECT_EQ(Px(40, 10), kSentinel);
  Reset(120, 30);
  DrawGradientPercentBar(C(), b, orVertical, 0, 0, false, false, false, 100, clWhite, clBlack, gdHorizontalEnd,
                         RGB(200, 200, 200), RGB(0, 0, 200));
  // Vertical at 100 %: the horizontal-end gradient runs from the bar colour at the top to the last
  // colour at the bottom.
  EXPECT_EQ(Px(50, 0), clBlack);
  EXPECT_EQ(Px(50, 19), RGB(0, 0, 200));
}

// [SECTION] Segment bars

TEST(SegmentBarLayoutTest, SizesCountsAndMargins) {
  struct {
    int Length, Segments;
    TSegmentLayout Want;
  } cases[] = {
      {60, 20, {6, 10, 0}},  // short bars get at most ten segments
      {80, 11, {8, 10, 0}},  {81, 11, {7, 11, 2}},  {100, 7, {14, 7, 1}},
      {65, 10, {6, 10, 2}},  {100, 3, {33, 3, 0}},  {50, 4, {12, 4, 1}},
      {200, 9, {22, 9, 1}},  {61, 5, {12, 5, 0}},   {5, 20, {0, 10, 2}},
      {0, 10, {0, 0, 0}},    {40, 0, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    const TSegmentLayout l = SegmentBarLayout(c.Length, c.Segments);
    EXPECT_EQ(l.Size, c.Want.Size) << c.Length << "/" << c.Segments;
    EXPECT_EQ(l.Count, c.Want.Count) << c.Length << "/" << c.Segments;
    EXPECT_EQ(l.Margin, c.Want.Margin) << c.Length << "/" << c.Segments;
  }
}

TEST_F(FillTest, SegmentBarLightsSegmentsWithBackColouredGaps) {
  const TColor back = RGB(240, 240, 240), bar = RGB(0, 160, 0);
  Reset(70, 14);
  // Ten segments of 6 after a margin of 2; half of them lit.
  DrawSegmentBar(C(), Rect(0, 0, 65, 10), orHorizontal, false, false, 50, 10, back, bar);
  // 65 pixels: ten segments of 6 after a margin of 2; five are lit.
  for (int x : {0, 1, 62, 63, 64}) EXPECT_EQ(Px(x, 5), back) << x;
  for (int r = 1; r <= 10; ++r) {
    const int x = 2 + 6 * (r - 1);
    // Each segment has a one-pixel outline in the back colour on its first and last columns and on
    // rows 0 and 9.
    EXPECT_EQ(Px(x, 5), back) << r;           // outline
    EXPECT_EQ(Px(x + 5, 5), back) << r;
    EXPECT_EQ(Px(x + 2, 0), back) << r;
    EXPECT_EQ(Px(x + 2, 9), back) << r;
    EXPECT_EQ(Px(x + 1, 1), r <= 5 ? bar : back) << r;
    EXPECT_EQ(Px(x + 4, 8), r <= 5 ? bar : back) << r;
  }
  EXPECT_EQ(Stray(Rect(0, 0, 65, 10)), 0);
}

TEST_F(FillTest, VerticalSegmentBarLightsFromTheBottom) {
  const TColor back = RGB(240, 240, 240), bar = RGB(0, 160, 0);
  Reset(14, 70);
  // 60 pixels, ten segments of 6 with no margin; 30 % lights three, rows 42 to 59, from the
  // bottom.
  DrawSegmentBar(C(), Rect(0, 0, 10, 60), orVertical, false, false, 30, 10, back, bar);
  for (int y = 0; y < 60; ++y) {
    const int inSegment = y % 6;
    const bool outline = inSegment == 0 || inSegment == 5;
    EXPECT_EQ(Px(5, y), outline ? back : (y >= 42 ? bar : back)) << y;
  }
  EXPECT_EQ(Stray(Rect(0, 0, 10, 60)), 0);
}

TEST_F(FillTest, TransparentSegmentBarPaintsOnlyLitSegmentsInsetByOne) {
  Reset(70, 14);
  // Twenty segments on 60 pixels are capped to ten of 6; outlines and unlit segments stay sentinel
  // and lit ones are filled inset by one.
  DrawSegmentBar(C(), Rect(0, 0, 60, 10), orHorizontal, true, false, 50, 20, clWhite, clGreen);
  for (int r = 1; r <= 10; ++r) {
    const int x = 6 * (r - 1);
    EXPECT_EQ(Px(x, 5), kSentinel) << r;
    EXPECT_EQ(Px(x + 5, 5), kSentinel) << r;
    EXPECT_EQ(Px(x + 2, 0), kSentinel) << r;
    EXPECT_EQ(Px(x + 2, 9), kSentinel) << r;
    EXPECT_EQ(Px(x + 1, 1), r <= 5 ? clGreen : kSentinel) << r;
    EXPECT_EQ(Px(x + 4, 8), r <= 5 ? clGreen : kSentinel) << r;
  }
}

TEST_F(FillTest, SegmentBarPercentBeyondTheEndsIsClamped) {
  Reset(70, 14);
  // 250 % lights every segment, so column 57 in the last one is lit; -20 % lights none.
  DrawSegmentBar(C(), Rect(0, 0, 60, 10), orHorizontal, false, false, 250, 10, clWhite, clGreen);
  EXPECT_EQ(Px(57, 5), clGreen);
  DrawSegmentBar(C(), Rect(0, 0, 60, 10), orHorizontal, false, false, -20, 10, clWhite, clGreen);
  EXPECT_EQ(Px(3, 5), clWhite);
  EXPECT_EQ(Stray(Rect(0, 0, 60, 10)), 0);
}

TEST_F(FillTest, ThemedSegmentBarDrawsInsideBounds) {
  // The theme's progress chunk, or the segments where the theme cannot draw
  // it: either way inside the bounds.
  ThemeServices().SetAvailable(true);
  ThemeServices().SetEnabled(true);
  for (TOrientation o : {orHorizontal, orVertical}) {
    Reset(70, 70);
    DrawSegmentBar(C(), Rect(0, 0, 60, 60), o, false, true, 50, 10, clWhite, clGreen);
    EXPECT_EQ(Stray(Rect(0, 0, 60, 60)), 0);
    // At least one pixel inside was painted.
    EXPECT_LT(Unpainted(Rect(0, 0, 60, 60)), 60 * 60);
  }
}

// [SECTION] Glyph geometry

TEST(GlyphGeometryTest, CentreIsOneRowHigherForEvenHeights) {
  // x is Left + W div 2 and y is Top + (H - 1) div 2: 16x16 gives (8, 7), 15x15 (7, 7), Rect(2, 3,
  // 12, 10) (7, 6).
  EXPECT_EQ(GlyphCenter(Rect(0, 0, 16, 16)), Point(8, 7));
  EXPECT_EQ(GlyphCenter(Rect(0, 0, 15, 15)), Point(7, 7));
  EXPECT_EQ(GlyphCenter(Rect(2, 3, 12, 10)), Point(7, 6));
  EXPECT_EQ(GlyphCenter(Rect(4, 4, 5, 6)), Point(4, 4));
}

using TPts = std::vector<TPoint>;

TEST(GlyphGeometryTest, ArrowAndCloseVertexLists) {
  const TRect b = Rect(0, 0, 17, 17);  // centre (8, 8)
  // Style 0 is a triangle, style 1 a six-point chevron; styles 2 and 3 are the same triangle one
  // pixel right and down.
  EXPECT_EQ(DropArrowPolygon(b, 0), (TPts{{8, 10}, {5, 6}, {12, 6}}));
  EXPECT_EQ(DropArrowPolygon(b, 1), (TPts{{8, 12}, {4, 7}, {5, 5}, {8, 9}, {11, 5}, {13, 7}}));
  EXPECT_EQ(DropArrowPolygon(b, 2), (TPts{{9, 11}, {6, 7}, {13, 7}}));
  EXPECT_EQ(DropArrowPolygon(b, 3), DropArrowPolygon(b, 2));
  EXPECT_EQ(ScrollArrowPolygon(b, 0, sdUpArrow), (TPts{{8, 4}, {12, 9}, {4, 9}}));
  // The style 0 down arrow has the same vertices as the style 0 drop arrow.
  EXPECT_EQ(ScrollArrowPolygon(b, 0, sdDownArrow), (TPts{{8, 10}, {5, 6}, {12, 6}}));
  EXPECT_EQ(ScrollArrowPolygon(b, 0, sdLeftArrow), (TPts{{6, 8}, {10, 4}, {10, 12}}));
  EXPECT_EQ(ScrollArrowPolygon(b, 0, sdRightArrow), (TPts{{10, 8}, {6, 12}, {6, 4}}));
  EXPECT_EQ(ScrollArrowPolygon(b, 1, sdUpArrow), (TPts{{8, 7}, {12, 12}, {9, 12}, {8, 10}, {7, 12}, {4, 12}}));
  EXPECT_EQ(ScrollArrowPolygon(b, 1, sdDownArrow), (TPts{{8, 10}, {5, 6}, {8, 6}, {8, 7}, {9, 6}, {12, 6}}));
  EXPECT_EQ(ScrollArrowPolygon(b, 1, sdLeftArrow), (TPts{{7, 8}, {11, 4}, {11, 7}, {10, 8}, {11, 9}, {11, 12}}));
  EXPECT_EQ(ScrollArrowPolygon(b, 1, sdRightArrow), (TPts{{9, 8}, {5, 12}, {5, 9}, {6, 8}, {5, 7}, {5, 4}}));
  for (int style : {2, 3}) {
    EXPECT_EQ(ScrollArrowPolygon(b, style, sdUpArrow), (TPts{{8, 6}, {11, 10}, {5, 10}}));
    EXPECT_EQ(ScrollArrowPolygon(b, style, sdDownArrow), (TPts{{8, 9}, {6, 6}, {11, 6}}));
    EXPECT_EQ(ScrollArrowPolygon(b, style, sdLeftArrow), (TPts{{7, 8}, {10, 5}, {10, 11}}));
    EXPECT_EQ(ScrollArrowPolygon(b, style, sdRightArrow), (TPts{{9, 8}, {6, 11}, {6, 5}}));
  }
  // The large cross has twelve vertices, the small one thirteen.
  EXPECT_EQ(CloseGlyphPolygon(b), (TPts{{8, 7}, {10, 5}, {13, 5}, {10, 8}, {13, 12}, {10, 11}, {8, 9}, {6, 12},
                                         {4, 11}, {7, 8}, {4, 5}, {7, 5}}));
  // Ten pixels tall or less (or narrower than 9): the small cross.
  EXPECT_EQ(CloseGlyphPolygon(Rect(0, 0, 17, 10)),
            (TPts{{8, 3}, {9, 2}, {11, 2}, {9, 4}, {11, 7}, {9, 6}, {8, 5}, {5, 7}, {5, 6}, {7, 4}, {5, 2}, {7, 2}, {7, 3}}));
  // Narrower than 9 also gives the small cross, shown by its 13 vertices.
  EXPECT_EQ(CloseGlyphPolygon(Rect(0, 0, 8, 17)).size(), 13u);
}

// [SECTION] Glyph painting

// The pixels a polygon with a clear pen fills, by the host's scan conversion.
TRegion Filled(const TPts& pts) { return TRegion::FromPolygon(pts, ALTERNATE); }

class GlyphTest : public FillTest {
protected:
  // Exactly the pixels of region are color; everything else is the sentinel.
  void ExpectOnly(const TRegion& region, TColor color, const std::string& what) {
    int bad = 0;
    for (int y = 0; y < bmp->Height(); ++y)
      for (int x = 0; x < bmp->Width(); ++x) {
        const TColor want = region.ContainsPoint(x, y) ? color : kSentinel;
        if (Px(x, y) != want && ++bad <= 3) ADD_FAILURE() << what << " at (" << x << ", " << y << ")";
      }
    EXPECT_EQ(bad, 0) << what;
    EXPECT_FALSE(region.IsEmpty()) << what;
  }
};

TEST_F(GlyphTest, DropArrowTakesTheNewerShapeInTheClassicColour) {
  // Requires the host to report version 7 or later, which this test needs to see the newer shape.
  ASSERT_TRUE(WindowsVersionAtLeast(7));
  const TRect b = Rect(2, 2, 18, 18);  // centre (10, 9)
  for (int style : {0, 1, 2, 3}) {
    Reset(24, 24);
    // Known pen and brush colours, checked after the call to show the routine leaves them as they
    // were.
    C().Pen().SetColor(clRed);
    C().Brush().SetColor(clYellow);
    PaintDropArrow(C(), b, style, true);
    // Rows 8..11, 7, 5, 3 and 1 pixels wide from x = 8.
    const TRect rows[] = {Rect(8, 8, 15, 9), Rect(9, 9, 14, 10), Rect(10, 10, 13, 11), Rect(11, 11, 12, 12)};
    ExpectOnly(TRegion::FromRects(rows), clBlack, "style " + std::to_string(style));
    EXPECT_EQ(C().Pen().Color(), clRed);
    EXPECT_EQ(C().Pen().Style(), psSolid);
    EXPECT_EQ(C().Brush().Color(), clYellow);
  }
}

TEST_F(GlyphTest, ArrowColourRules) {
  const TRect b = Rect(2, 2, 18, 18);
  // No Reset between the calls: each one paints over the same arrow pixels, and only the sampled
  // pixel is checked.
  C().Brush().SetColor(RGB(10, 10, 10));  // near black: the arrow turns dark grey
  PaintDropArrow(C(), b, 0, true);
  EXPECT_EQ(Px(11, 11), ColorToRGB(cl3DDkShadow));
  PaintDropArrow(C(), b, 0, false);
  EXPECT_EQ(Px(11, 11), ColorToRGB(clBtnShadow));
  DrawScrollArrow(C(), b, 0, true, sdDownArrow);
  EXPECT_EQ(Px(10, 10), ColorToRGB(cl3DDkShadow));
  Reset(24, 24);
  DrawCloseGlyph(C(), b, 0, true);  // the close glyph stays black
  EXPECT_EQ(Px(10, 9), clBlack);
  DrawCloseGlyph(C(), b, 0, false);
  EXPECT_EQ(Px(10, 9), ColorToRGB(clBtnShadow));
}

TEST_F(GlyphTest, ScrollArrowsFillTheirPolygonsInEveryStyleAndDirection) {
  const TRect b = Rect(3, 3, 20, 20);
  // Every style in every direction must fill exactly its polygon.
  for (int style : {0, 1, 2, 3})
    for (int dir : {sdUpArrow, sdDownArrow, sdLeftArrow, sdRightArrow}) {
      Reset(24, 24);
      DrawScrollArrow(C(), b, style, true, dir);
      ExpectOnly(Filled(ScrollArrowPolygon(b, style, dir)), clBlack,
                 "style " + std::to_string(style) + " direction " + std::to_string(dir));
    }
}

TEST_F(GlyphTest, ThemedStylesFillTheirShapeInOneColour) {
  // The colour comes from the theme (the classic one where the theme cannot
  // draw the part it is sampled from); the shape is the style's.
  ThemeServices().SetAvailable(true);
  ThemeServices().SetEnabled(true);
  const TRect b = Rect(3, 3, 20, 20);
  for (int style : {1, 2}) {
    Reset(24, 24);
    DrawScrollArrow(C(), b, style, true, sdUpArrow);
    // A pixel inside the up arrow gives the theme's colour; the whole polygon must then be that
    // one colour.
    const TColor colour = Px(b.Left + 8, b.Top + 8);
    EXPECT_NE(colour, kSentinel);
    ExpectOnly(Filled(ScrollArrowPolygon(b, style, sdUpArrow)), colour, "themed style " + std::to_string(style));
  }
  Reset(24, 24);
  DrawCloseGlyph(C(), b, 1, true);
  const TPoint centre = GlyphCenter(b);
  EXPECT_NE(Px(centre.X, centre.Y), kSentinel);
  ExpectOnly(Filled(CloseGlyphPolygon(b)), Px(centre.X, centre.Y), "themed close");
}

TEST_F(GlyphTest, SmallArrowUsesTheGivenColours) {
  const TRect b = Rect(3, 3, 20, 20);
  // Enabled takes the first colour, disabled the last, in the style 0 shape.
  DrawSmallArrow(C(), b, clRed, true, sdRightArrow, clGray);
  ExpectOnly(Filled(ScrollArrowPolygon(b, 0, sdRightArrow)), clRed, "enabled");
  Reset(24, 24);
  DrawSmallArrow(C(), b, clRed, false, sdLeftArrow, clGray);
  ExpectOnly(Filled(ScrollArrowPolygon(b, 0, sdLeftArrow)), clGray, "disabled");
}

TEST_F(GlyphTest, CloseGlyphsBigAndSmall) {
  // A large square, one only 10 tall and one only 8 wide; the last two take the small cross.
  for (TRect b : {Rect(2, 2, 20, 20), Rect(2, 2, 20, 12), Rect(2, 2, 10, 20)}) {
    Reset(24, 24);
    DrawCloseGlyph(C(), b, 0, true);
    ExpectOnly(Filled(CloseGlyphPolygon(b)), clBlack, "close");
  }
}

// [SECTION] Check box

struct TBoxColours {
  // A different colour for each role, so every state shows which role coloured a pixel.
  TColor Frame = RGB(30, 60, 120), Check = RGB(0, 90, 0), Fill = RGB(255, 255, 255);
  TColor Focus = RGB(255, 250, 200), Disabled = RGB(220, 220, 220), HotLight = RGB(255, 220, 120);
  TColor HotDark = RGB(230, 140, 0), ReadOnly = RGB(240, 240, 240);
};

// The check mark as offsets from the outline's corner.
const TPoint kMark[] = {{3, 5}, {3, 6}, {3, 7}, {4, 6}, {4, 7}, {4, 8}, {5, 7}, {5, 8}, {5, 9}, {6, 6}, {6, 7},
                        {6, 8}, {7, 5}, {7, 6}, {7, 7}, {8, 4}, {8, 5}, {8, 6}, {9, 3}, {9, 4}, {9, 5}};

TEST_F(GlyphTest, CheckBoxOutlineFaceAndMark) {
  const TBoxColours k;
  Reset(20, 20);
  DrawCheckBoxGlyph(C(), Rect(2, 2, 15, 15), cbsChecked, gdsNormal, false, htsInterior, k.Frame, k.Check, k.Fill,
                    k.Focus, k.Disabled, k.HotLight, k.HotDark, false, false, k.ReadOnly);
  for (int y = 2; y < 15; ++y)
    for (int x = 2; x < 15; ++x) {
      TColor want = k.Fill;
      // The outline is a one-pixel Frame ring on the box's edge; inside is Fill, with the mark on
      // top.
      if (x == 2 || y == 2 || x == 14 || y == 14) want = k.Frame;
      for (const TPoint& p : kMark)
        if (x == 2 + p.X && y == 2 + p.Y) want = k.Check;
      ASSERT_EQ(Px(x, y), want) << x << "," << y;
    }
  EXPECT_EQ(Stray(Rect(2, 2, 15, 15)), 0);
}

TEST_F(GlyphTest, CheckBoxFaceColourByState) {
  const TBoxColours k;
  struct {
    int DrawState;
    bool Focused, ReadOnly, ReadOnlyOnFocus;
    TColor Want;
  } cases[] = {
      {gdsNormal, false, false, false, k.Fill},
      {gdsNormal, true, false, false, k.Focus},
      {gdsNormal, false, true, false, k.ReadOnly},
      {gdsNormal, true, true, false, k.Focus},
      {gdsNormal, true, true, true, k.ReadOnly},
      {gdsPressed, false, false, false, DarkenByLuminance(k.Focus, 20)},
      {gdsDisabled, true, false, false, k.Disabled},
  };
  for (const auto& c : cases) {
    Reset(20, 20);
    DrawCheckBoxGlyph(C(), Rect(2, 2, 15, 15), cbsUnchecked, c.DrawState, c.Focused, htsInterior, k.Frame, k.Check,
                      k.Fill, k.Focus, k.Disabled, k.HotLight, k.HotDark, c.ReadOnly, c.ReadOnlyOnFocus, k.ReadOnly);
    EXPECT_EQ(Px(8, 8), c.Want) << c.DrawState << " " << c.Focused << c.ReadOnly << c.ReadOnlyOnFocus;
  }
}

TEST_F(GlyphTest, DisabledCheckAndGrayedState) {
  const TBoxColours k;
  DrawCheckBoxGlyph(C(), Rect(2, 2, 15, 15), cbsChecked, gdsDisabled, false, htsInterior, k.Frame, k.Check, k.Fill,
                    k.Focus, k.Disabled, k.HotLight, k.HotDark, false, false, k.ReadOnly);
  // A disabled check mark takes BtnShadow, here at offset (9, 3).
  EXPECT_EQ(Px(2 + 9, 2 + 3), ColorToRGB(clBtnShadow));
  Reset(20, 20);
  DrawCheckBoxGlyph(C(), Rect(2, 2, 15, 15), cbsGrayed, gdsNormal, false, htsInterior, k.Frame, k.Check, k.Fill,
                    k.Focus, k.Disabled, k.HotLight, k.HotDark, false, false, k.ReadOnly);
  for (int y = 3; y < 14; ++y)
    for (int x = 3; x < 14; ++x) {
      // The grayed state is a 7x7 square of the check colour, inset two from the outline's inner
      // edge.
      const bool inner = x >= 5 && x < 12 && y >= 5 && y < 12;
      ASSERT_EQ(Px(x, y), inner ? k.Check : k.Fill) << x << "," << y;
    }
}

TEST_F(GlyphTest, HotCheckBoxFrameOrGradientRing) {
  const TBoxColours k;
  DrawCheckBoxGlyph(C(), Rect(2, 2, 15, 15), cbsUnchecked, gdsHot, false, htsFrame, k.Frame, k.Check, k.Fill, k.Focus,
                    k.Disabled, k.HotLight, k.HotDark, false, false, k.ReadOnly);
  // Hot with htsFrame: a two-pixel frame in HotDark and the plain face from column 4.
  EXPECT_EQ(Px(2, 8), k.HotDark);
  EXPECT_EQ(Px(3, 8), k.HotDark);
  EXPECT_EQ(Px(4, 8), k.Fill);
  Reset(20, 20);
  DrawCheckBoxGlyph(C(), Rect(2, 2, 15, 15), cbsUnchecked, gdsHot, false, htsInterior, k.Frame, k.Check, k.Fill,
                    k.Focus, k.Disabled, k.HotLight, k.HotDark, false, false, k.ReadOnly);
  EXPECT_EQ(Px(2, 8), k.Frame);
  // Hot interior: the outline stays Frame, and the two-pixel ring inside it is a diagonal gradient
  // from HotLight to HotDark.
  EXPECT_EQ(Px(3, 3), k.HotLight);    // the ring's gradient from the top-left
  EXPECT_EQ(Px(13, 13), k.HotDark);   // to the bottom-right
  EXPECT_NE(Px(4, 8), k.Fill);
  EXPECT_EQ(Px(5, 8), k.Fill);        // two pixels wide only
}

// [SECTION] Radio button

const char* const kGrid[13] = {"ooobaLFLabooo", "ooaF12321Faoo", "oaL2.....2Lao", "bF2.......2Fb", "a1.........1a",
                               "L2.........2L", "F3.........3F", "L2.........2L", "a1.........1a", "bF2.......2Fb",
                               "oaL2.....2Lao", "ooaF12321Faoo", "ooobaLFLabooo"};

// The defaults are an unchecked, unfocused, opaque glyph on a full-colour display, tracking hot in
// the interior.
struct TRadioCase {
  std::string Name;
  bool Checked = false;
  int DrawState = gdsNormal;
  bool Focused = false;
  TVxButtonHotTrackStyle Hot = htsInterior;
  bool Transparent = false;
  bool FullColour = true;
};

class RadioTest : public GlyphTest, public ::testing::WithParamInterface<TRadioCase> {};

// The radio glyph the rules give, pixel by pixel (clNone: transparent).
std::vector<TColor> ExpectedRadio(const TRadioCase& c, const TBoxColours& k, TColor color, TColor transparentColor) {
  // Builds the expected 13x13 glyph: the face, then the hot state, then the grid's frame and blend
  // letters, then the hot frame's softening, then the check dot.
  const bool full = c.FullColour, hot = c.DrawState == gdsHot, hotFrame = hot && c.Hot == htsFrame;
  const TColor O = hotFrame ? k.HotDark : k.Frame;
  TColor face = k.Fill;
  // Pressed beats disabled, which beats focused, which beats the plain fill.
  if (c.DrawState == gdsPressed) face = DarkenByLuminance(k.Focus, 20);
  else if (c.DrawState == gdsDisabled) face = k.Disabled;
  else if (c.Focused) face = k.Focus;
  std::vector<TColor> p(169, face);
  auto at = [&](int x, int y) -> TColor& { return p[size_t(y * 13 + x)]; };
  // L is the frame lightened by 10 on full colour, the frame itself otherwise.
  const TColor L = full ? LightenByLuminance(O, 10) : O;
  if (hot && full) {
    if (c.Hot == htsInterior) {
      // Under the hot interior every pixel outside the central cross takes the reference diagonal
      // gradient; the grid then overwrites the outer ones.
      TBitmap ref(13, 13);
      PaintGradientFill(ref.Canvas(), Rect(0, 0, 13, 13), gdDiagonalDown, k.HotLight, k.HotDark);
      for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) {
          const bool keep = (x >= 4 && x <= 8 && y >= 4 && y <= 8) || (x >= 5 && x <= 7 && y >= 3 && y <= 9) ||
                            (y >= 5 && y <= 7 && x >= 3 && x <= 9);
          if (!keep) at(x, y) = ref.Pixel(x, y);
        }
    } else {
      // The hot frame thickens the frame on row and column 1 and 11: L on the middle three pixels
      // of each side, O beside them.
      for (TPoint q : {TPoint{5, 1}, {6, 1}, {7, 1}, {1, 5}, {1, 6}, {1, 7}, {11, 5}, {11, 6}, {11, 7}, {5, 11}, {6, 11}, {7, 11}})
        at(q.X, q.Y) = L;
      for (TPoint q : {TPoint{4, 1}, {8, 1}, {1, 4}, {11, 4}, {1, 8}, {11, 8}, {4, 11}, {8, 11}}) at(q.X, q.Y) = O;
    }
  }
  // 'a' and 'b' blend the frame into the control colour at weights 128 and 40; with few colours
  // 'a' is the frame and 'b' the control colour.
  TColor a = full ? MixColors(O, color, 128) : O, b = full ? MixColors(O, color, 40) : color;
  // Transparent leaves 'o', 'a' and 'b' unpainted, so they must stay sentinel.
  if (c.Transparent) a = b = clNone;
  const TColor out = c.Transparent ? clNone : color;
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x) {
      const char g = kGrid[y][x];
      TColor& v = at(x, y);
      if (g == 'o') v = out;
      if (g == 'F') v = O;
      if (g == 'L') v = L;
      if (g == 'a') v = a;
      if (g == 'b') v = b;
      // Digits mix the frame with what lies underneath at 128, 80 and 40, except under a hot
      // frame; with few colours '1' is the frame, '2' grey 192 and '3' keeps the face.
      if (g >= '1' && g <= '3') {
        if (full && !hotFrame) v = MixColors(O, v, g == '1' ? 128 : g == '2' ? 80 : 40);
        if (!full && g == '1') v = O;
        if (!full && g == '2') v = RGB(192, 192, 192);
      }
    }
  if (hotFrame && full) {
    // Under a full-colour hot frame eight pixels are mixed with the frame at 150, and eight more
    // at 80.
    for (TPoint q : {TPoint{3, 2}, {9, 2}, {2, 3}, {10, 3}, {2, 9}, {10, 9}, {3, 10}, {9, 10}})
      at(q.X, q.Y) = MixColors(O, at(q.X, q.Y), 150);
    for (TPoint q : {TPoint{4, 2}, {8, 2}, {2, 4}, {10, 4}, {2, 8}, {10, 8}, {4, 10}, {8, 10}})
      at(q.X, q.Y) = MixColors(O, at(q.X, q.Y), 80);
  }
  if (c.Checked) {
    // A 3x3 dot with four arms, in BtnShadow when disabled; the rim pixels blend it at 153 with
    // what lies at (4, 4), which the dot does not cover.
    const TColor check = c.DrawState == gdsDisabled ? ColorToRGB(clBtnShadow) : k.Check;
    for (int y = 5; y <= 7; ++y)
      for (int x = 5; x <= 7; ++x) at(x, y) = check;
    for (TPoint q : {TPoint{6, 4}, {4, 6}, {8, 6}, {6, 8}}) at(q.X, q.Y) = check;
    const TColor rim = full ? MixColors(check, at(4, 4), 153) : check;
    for (TPoint q : {TPoint{5, 4}, {7, 4}, {4, 5}, {8, 5}, {4, 7}, {8, 7}, {5, 8}, {7, 8}}) at(q.X, q.Y) = rim;
  }
  (void)transparentColor;
  return p;
}

TEST_P(RadioTest, MatchesTheGridInEveryState) {
  const TRadioCase& c = GetParam();
  const TBoxColours k;
  const TColor color = RGB(236, 233, 216), transparentColor = RGB(128, 128, 0);
  // Set only for the draw and restored straight after, so the reference gradient in ExpectedRadio
  // is painted with full colour.
  FullColorDisplay = c.FullColour;
  Reset(20, 20);
  // The glyph's 13x13 box starts at (3, 4).
  DrawRadioGlyph(C(), Rect(3, 4, 16, 17), c.Checked, c.DrawState, c.Focused, c.Hot, k.Frame, k.Check, k.Fill, k.Focus,
                 k.Disabled, k.HotLight, k.HotDark, color, c.Transparent, transparentColor, false, false, k.ReadOnly);
  FullColorDisplay = true;
  const std::vector<TColor> want = ExpectedRadio(c, k, color, transparentColor);
  int bad = 0;
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x) {
      // A clNone entry means the pixel must stay sentinel.
      const TColor w = want[size_t(y * 13 + x)] == clNone ? kSentinel : ColorToRGB(want[size_t(y * 13 + x)]);
      if (Px(3 + x, 4 + y) != w && ++bad <= 4)
        ADD_FAILURE() << c.Name << ": (" << x << ", " << y << ") '" << kGrid[y][x] << "' is " << std::hex
                      << Px(3 + x, 4 + y) << ", the rules give " << w;
    }
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(Stray(Rect(3, 4, 16, 17)), 0);
}

// Builds a named case by applying set to the defaults.
TRadioCase Case(std::string name, std::function<void(TRadioCase&)> set) {
  TRadioCase c;
  c.Name = std::move(name);
  set(c);
  return c;
}

// The names become test-name suffixes through the last lambda, so each must be unique and a valid
// identifier.
INSTANTIATE_TEST_SUITE_P(
    States, RadioTest,
    ::testing::Values(Case("Normal", [](TRadioCase&) {}),
                      Case("Checked", [](TRadioCase& c) { c.Checked = true; }),
                      Case("FocusedChecked", [](TRadioCase& c) { c.Checked = c.Focused = true; }),
                      Case("Pressed", [](TRadioCase& c) { c.DrawState = gdsPressed; }),
                      Case("DisabledChecked", [](TRadioCase& c) { c.DrawState = gdsDisabled, c.Checked = true; }),
                      Case("HotInterior", [](TRadioCase& c) { c.DrawState = gdsHot; }),
                      Case("HotInteriorChecked", [](TRadioCase& c) { c.DrawState = gdsHot, c.Checked = true; }),
                      Case("HotFrame", [](TRadioCase& c) { c.DrawState = gdsHot, c.Hot = htsFrame; }),
                      Case("HotFrameChecked",
                           [](TRadioCase& c) { c.DrawState = gdsHot, c.Hot = htsFrame, c.Checked = true; }),
                      Case("Transparent", [](TRadioCase& c) { c.Transparent = true; }),
                      Case("TransparentCheckedHotFrame",
                           [](TRadioCase& c) { c.Transparent = c.Checked = true, c.DrawState = gdsHot, c.Hot = htsFrame; }),
                      Case("FewColours", [](TRadioCase& c) { c.FullColour = false; }),
                      Case("FewColoursCheckedHot",
                           [](TRadioCase& c) { c.FullColour = false, c.Checked = true, c.DrawState = gdsHot; })),
    [](const ::testing::TestParamInfo<TRadioCase>& info) { return info.param.Name; });

}  // namespace
