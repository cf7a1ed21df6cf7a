// Pictures and the image control: where TImage draws its picture (Center,
// Stretch, Proportional) read back from the screen, AutoSize,
// transparency, drawing on the image's canvas, and the picture kinds
// (files by extension, PNG alpha, icons from ICO and CUR data).
#include "host/ui/pictures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "host/core/sysutils.h"
#include "host/ui/forms.h"
#include "host/ui/testkit.h"

namespace {

// Pixels read back from the screen are compared against these values, so a match shows the exact
// colour that was drawn.
const TColor Red = RGB(255, 0, 0), Blue = RGB(0, 0, 255);

// Fills the whole w x h area through the canvas brush, so every pixel starts as c and tests only
// overwrite the pixels they care about.
std::unique_ptr<TBitmap> SolidBitmap(int w, int h, TColor c) {
  auto b = std::make_unique<TBitmap>(w, h);
  b->Canvas().Brush().SetColor(c);
  b->Canvas().FillRect({0, 0, w, h});
  return b;
}

// Each test gets a fresh 200 x 150 white form with a 100 x 80 image at its origin, so image
// coordinates and form coordinates coincide.
class ImageTest : public ::testing::Test {
protected:
  TUiTestKit Kit;
  // Initialised in the member initialiser, so Kit must stay declared above Form; otherwise
  // CreateForm would run on an unconstructed kit.
  TForm* Form = Kit.CreateForm(200, 150);
  TImage* Image = nullptr;

  void SetUp() override {
    // The white background is what any pixel outside the drawn picture reads as.
    Form->SetColor(clWhite);
    Image = Kit.Add<TImage>(Form, {0, 0, 100, 80});
  }
};

// For a 20 x 10 picture in a 100 x 80 control: centring gives left (100-20)/2 = 40 and top
// (80-10)/2 = 35. Proportional stretch scales by min(100/20, 80/10) = 5 to 100 x 50, and centring
// that puts it at top 15. A 50 x 160 picture shrinks by 80/160 to 25 x 80, and centring gives left
// 37.5, truncated to 37.
TEST_F(ImageTest, TheDestinationRectangleFollowsCenterStretchAndProportional) {
  struct TCase {
    int PicW, PicH;
    bool Center, Stretch, Proportional;
    TRect Expected;
  };
  const TCase cases[] = {
      {20, 10, false, false, false, {0, 0, 20, 10}},
      {20, 10, true, false, false, {40, 35, 60, 45}},
      {20, 10, false, true, false, {0, 0, 100, 80}},
      {20, 10, false, true, true, {0, 0, 100, 50}},    // grown, proportions kept
      {20, 10, true, true, true, {0, 15, 100, 65}},
      {20, 10, false, false, true, {0, 0, 20, 10}},    // small pictures are not grown
      {200, 40, false, false, true, {0, 0, 100, 20}},  // large ones shrink to fit
      {50, 160, false, false, true, {0, 0, 25, 80}},
      {50, 160, true, false, true, {37, 0, 62, 80}},
      {300, 300, false, false, false, {0, 0, 300, 300}},  // clipped by the control
  };
  // The same image is reused for every case, so each case sets all three flags rather than relying
  // on the previous ones.
  for (const TCase& c : cases) {
    auto pic = SolidBitmap(c.PicW, c.PicH, Red);
    Image->Picture().SetBitmap(pic.get());
    Image->SetCenter(c.Center);
    Image->SetStretch(c.Stretch);
    Image->SetProportional(c.Proportional);
    // Processes pending paints so the pixels read below reflect the new settings.
    Kit.Pump();
    const TRect& e = c.Expected;
    SCOPED_TRACE(std::to_string(c.PicW) + "x" + std::to_string(c.PicH) + " center " + std::to_string(c.Center) +
                 " stretch " + std::to_string(c.Stretch) + " proportional " + std::to_string(c.Proportional));
    EXPECT_EQ(Image->DestRect(), e);
    // The 300 x 300 case reaches past the control, so corners are sampled only where the expected
    // rectangle lies inside the image.
    const TRect visible = IntersectRect(e, {0, 0, 100, 80});
    EXPECT_EQ(Kit.Pixel(Image, visible.Left, visible.Top), Red);
    EXPECT_EQ(Kit.Pixel(Image, visible.Right - 1, visible.Bottom - 1), Red);
    // A pixel just outside an edge is checked only when that edge lies inside the control; it must
    // still show the white form.
    if (e.Left > 0) { EXPECT_EQ(Kit.Pixel(Image, e.Left - 1, e.Top), clWhite); }
    if (e.Top > 0) { EXPECT_EQ(Kit.Pixel(Image, e.Left, e.Top - 1), clWhite); }
    if (e.Right < 100) { EXPECT_EQ(Kit.Pixel(Image, e.Right, visible.Bottom - 1), clWhite); }
    if (e.Bottom < 80) { EXPECT_EQ(Kit.Pixel(Image, visible.Right - 1, e.Bottom), clWhite); }
  }
  // Nothing is drawn beyond the control.
  EXPECT_EQ(Kit.Pixel(Form, 100, 10), clWhite);
  // Points just right of and below the 100 x 80 image, on the form.
  EXPECT_EQ(Kit.Pixel(Form, 10, 80), clWhite);
}

// Each source pixel becomes a 50 x 40 block, so the colour changes exactly between x 49 and 50 and
// between y 39 and 40.
TEST_F(ImageTest, AStretchedPictureIsScaledPixelByPixel) {
  // A 2 x 2 checker stretched to 100 x 80: each cell a quarter.
  auto pic = SolidBitmap(2, 2, Red);
  pic->SetPixel(1, 0, Blue);
  pic->SetPixel(0, 1, Blue);
  Image->Picture().SetBitmap(pic.get());
  Image->SetStretch(true);
  Kit.Pump();
  EXPECT_EQ(Kit.Pixel(Image, 49, 39), Red);
  EXPECT_EQ(Kit.Pixel(Image, 50, 39), Blue);
  EXPECT_EQ(Kit.Pixel(Image, 49, 40), Blue);
  EXPECT_EQ(Kit.Pixel(Image, 50, 40), Red);
}

TEST_F(ImageTest, AutoSizeTakesThePicturesSize) {
  // Turned on before a picture is set: setting the bitmap resizes the control at once, with no
  // Pump needed.
  Image->SetAutoSize(true);
  auto pic = SolidBitmap(30, 20, Red);
  Image->Picture().SetBitmap(pic.get());
  EXPECT_EQ(Image->Width(), 30);
  EXPECT_EQ(Image->Height(), 20);
  // Switched on after the picture came.
  auto* other = Kit.Add<TImage>(Form, {0, 90, 100, 150});
  other->Picture().SetBitmap(pic.get());
  // Without AutoSize the control keeps its 100 pixel width after the picture is set.
  EXPECT_EQ(other->Width(), 100);
  other->SetAutoSize(true);
  EXPECT_EQ(other->Width(), 30);
  EXPECT_EQ(other->Height(), 20);
  // An image aligned to the top keeps the parent's width.
  auto* top = Kit.Add<TImage>(Form, {0, 0, 50, 50});
  top->SetAlign(alTop);
  top->SetAutoSize(true);
  top->Picture().SetBitmap(pic.get());
  EXPECT_EQ(top->Height(), 20);
  // alTop fixes the width to the form's 200 pixels, so AutoSize changes only the height.
  EXPECT_EQ(top->Width(), 200);
}

TEST_F(ImageTest, TransparentBitmapsShowWhatLiesBelow) {
  // A fuchsia border around a red 10 x 10 centre.
  auto pic = SolidBitmap(20, 20, clFuchsia);
  pic->Canvas().Brush().SetColor(Red);
  pic->Canvas().FillRect({5, 5, 15, 15});
  Image->Picture().SetBitmap(pic.get());
  Kit.Pump();
  // While opaque, the fuchsia border is drawn as it is.
  EXPECT_EQ(Kit.Pixel(Image, 1, 1), ColorToRGB(clFuchsia));
  EXPECT_FALSE(Image->ControlStyle().Contains(csOpaque));  // does not cover the control
  Image->SetTransparent(true);
  Kit.Pump();
  // Once transparent, the fuchsia area shows the white form, while the red centre is still drawn.
  EXPECT_EQ(Kit.Pixel(Image, 1, 1), clWhite);
  EXPECT_EQ(Kit.Pixel(Image, 6, 6), Red);
  // A stretched opaque picture makes the control opaque.
  Image->SetTransparent(false);
  Image->SetStretch(true);
  // Opacity is recomputed when the style flags change, without a repaint.
  EXPECT_TRUE(Image->ControlStyle().Contains(csOpaque));
}

TEST_F(ImageTest, PngAlphaBlendsOverTheBackground) {
  TAlphaImage img(10, 10);
  // Row 0 is fully opaque and row 1 is half opaque; the remaining rows keep their initial alpha
  // and show the background.
  img.Color.Fill(0x000000FF);  // blue
  for (int x = 0; x < 10; ++x) {
    img.AlphaAt(x, 0) = 255;
    img.AlphaAt(x, 1) = 128;
  }
  TPngImage png;
  png.SetImage(img);
  Image->Picture().SetGraphic(&png);
  Kit.Pump();
  EXPECT_EQ(Kit.Pixel(Image, 4, 0), Blue);
  const TColor half = Kit.Pixel(Image, 4, 1);
  // Blending blue at alpha 128 over white: red is about 255 × (1 - 128/255) ≈ 127, and blue stays
  // 255 because both colours have full blue.
  EXPECT_NEAR(GetRValue(half), 127, 1);
  EXPECT_EQ(GetBValue(half), 255);
  EXPECT_EQ(Kit.Pixel(Image, 4, 2), clWhite);
}

TEST_F(ImageTest, DrawingOnTheCanvasCreatesABitmapAndShows) {
  // Asking an empty image for its canvas creates a bitmap graphic sized to the control, 100 x 80.
  TCanvas* canvas = Image->Canvas();
  ASSERT_NE(dynamic_cast<TBitmapGraphic*>(Image->Picture().Graphic()), nullptr);
  EXPECT_EQ(Image->Picture().Width(), 100);
  EXPECT_EQ(Image->Picture().Height(), 80);
  canvas->Brush().SetColor(Blue);
  canvas->FillRect({10, 10, 20, 20});
  Kit.Pump();
  EXPECT_EQ(Kit.Pixel(Image, 10, 10), Blue);
  EXPECT_EQ(Kit.Pixel(Image, 19, 19), Blue);
  EXPECT_EQ(Kit.Pixel(Image, 20, 20), clWhite);  // the new bit map is white

  TPngImage png;
  png.SetImage(TAlphaImage(4, 4));
  Image->Picture().SetGraphic(&png);
  // try and catch are used instead of EXPECT_THROW so that the exception's message can be checked
  // as well.
  try {
    Image->Canvas();
    ADD_FAILURE() << "a PNG picture gave a canvas";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "Can only modify an image if it contains a bitmap");
  }
}

TEST_F(ImageTest, ClicksReachOnClick) {
  int clicks = 0;
  Image->OnClick = [&](TObject*) { ++clicks; };
  // The form is pumped first so the image is shown before the click is delivered.
  Kit.Pump();
  Kit.Click(Image, {10, 10});
  EXPECT_EQ(clicks, 1);
}

// [SECTION] Pictures and graphics

std::string TempPath(const std::string& name) {
  // The process id keeps concurrent runs from sharing files in the temp directory.
  return ::testing::TempDir() + "vx_pictures_" + std::to_string(::getpid()) + "_" + name;
}

TEST(Picture, FilesLoadByTheirExtension) {
  auto b = SolidBitmap(6, 4, Red);
  // The uppercase .PNG shows that extensions are matched without regard to case.
  const std::string bmp = TempPath("a.bmp"), png = TempPath("a.PNG");
  b->SaveToFile(bmp);
  b->SaveToFile(png);
  TPicture picture;
  int changes = 0;
  picture.OnChange = [&](TObject*) { ++changes; };
  picture.LoadFromFile(bmp);
  EXPECT_NE(dynamic_cast<TBitmapGraphic*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 6);
  picture.LoadFromFile(png);
  EXPECT_NE(dynamic_cast<TPngImage*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Height(), 4);
  // Each of the two successful loads fires OnChange once.
  EXPECT_EQ(changes, 2);
  try {
    picture.LoadFromFile(TempPath("a.gif"));
    ADD_FAILURE();
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Unknown picture file extension (.gif)");
  }
  // A missing file raises EFOpenError, and the picture loaded before is kept.
  EXPECT_THROW(picture.LoadFromFile(TempPath("missing.png")), EFOpenError);
  EXPECT_NE(dynamic_cast<TPngImage*>(picture.Graphic()), nullptr);  // a failed load keeps the picture
  std::remove(bmp.c_str());
  std::remove(png.c_str());
}

TEST(Picture, StreamsLoadByContent) {
  auto b = SolidBitmap(3, 3, Blue);
  for (bool asPng : {false, true}) {
    const std::vector<uint8_t> bytes = b->SaveToMemory(asPng);
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    // Writing leaves the position at the end, so it is rewound before loading.
    stream.SetPosition(0);
    TPicture picture;
    picture.LoadFromStream(&stream);
    ASSERT_NE(picture.Graphic(), nullptr);
    // The graphic kind follows the bytes in the stream, because a stream carries no file name.
    EXPECT_EQ(dynamic_cast<TPngImage*>(picture.Graphic()) != nullptr, asPng);
    EXPECT_EQ(picture.Width(), 3);
  }
  const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
  TPicture picture;
  EXPECT_THROW(picture.LoadFromMemory(junk), EInvalidGraphic);
}

TEST(Picture, BitmapReplacesAnotherKindAndChangesArePassedOn) {
  TPicture picture;
  TPngImage png;
  png.SetImage(TAlphaImage(5, 5));
  picture.SetGraphic(&png);
  int changes = 0;
  picture.OnChange = [&](TObject*) { ++changes; };
  // Asking for Bitmap() on a PNG picture replaces the PNG with an empty bitmap and fires one
  // change.
  TBitmap& b = picture.Bitmap();
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(changes, 1);
  b.SetSize(7, 2);
  // Resizing the returned bitmap reaches the picture's OnChange.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(picture.Width(), 7);
  TPicture copy;
  copy.Assign(&picture);
  EXPECT_EQ(copy.Width(), 7);
  // Assign gives the copy its own graphic rather than sharing the source's.
  EXPECT_NE(copy.Graphic(), picture.Graphic());
  copy.Assign(nullptr);
  EXPECT_EQ(copy.Graphic(), nullptr);
}

TEST(Picture, PngKeepsItsAlphaThroughSaveAndLoad) {
  TAlphaImage img(3, 1);
  img.Color.Fill(0x00102030);
  img.AlphaAt(0, 0) = 0;
  img.AlphaAt(1, 0) = 100;
  img.AlphaAt(2, 0) = 255;
  TPngImage png;
  png.SetImage(img);
  // Any alpha below 255 makes the PNG report itself as transparent.
  EXPECT_TRUE(png.Transparent());
  TPngImage back;
  back.LoadFromMemory(png.SaveToMemory());
  ASSERT_EQ(back.Width(), 3);
  EXPECT_EQ(back.Image().AlphaAt(0, 0), 0);
  EXPECT_EQ(back.Image().AlphaAt(1, 0), 100);
  EXPECT_EQ(back.Image().AlphaAt(2, 0), 255);
  EXPECT_EQ(back.Image().Color.Pixel(2, 0), 0x00102030u);
  // A valid PNG signature followed by only three bytes must still be rejected.
  const uint8_t truncated[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0};
  EXPECT_THROW(back.LoadFromMemory(truncated), EInvalidGraphic);
}

// An ICO or CUR file with one 4 x 2 24-bit image: top row red, green,
// blue, white (the white one masked out), bottom row black.
std::vector<uint8_t> MakeIconFile(bool cursor, TPoint hot = {}) {
  std::vector<uint8_t> d;
  auto u16 = [&](int v) {
    d.push_back(uint8_t(v));
    d.push_back(uint8_t(v >> 8));
  };
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) d.push_back(uint8_t(v >> (8 * i)));
  };
  // 40 header bytes, plus two colour rows of 4 × 3 = 12 bytes, plus two mask rows of 1 bit per
  // pixel padded to 4 bytes: 72 in all.
  const uint32_t dibSize = 40 + 2 * 12 + 2 * 4;
  u16(0);
  // ICONDIR type: 1 for an icon, 2 for a cursor; one image follows.
  u16(cursor ? 2 : 1);
  u16(1);
  d.push_back(4);  // width
  d.push_back(2);  // height
  d.push_back(0);
  d.push_back(0);
  // In a directory entry, icons store planes and bit count here, while cursors store the hot
  // spot's x and y.
  u16(cursor ? hot.X : 1);
  u16(cursor ? hot.Y : 24);
  u32(dibSize);
  // Image data begins right after the 6-byte header and the single 16-byte directory entry.
  u32(22);
  // BITMAPINFOHEADER: the height counts colour and mask rows.
  u32(40);
  u32(4);
  // 4 rows: the 2 colour rows plus the 2 mask rows.
  u32(4);
  u16(1);
  u16(24);
  // Compression, image size, resolutions and colour counts are all zero.
  for (int i = 0; i < 6; ++i) u32(0);
  // Colour rows bottom-up (blue, green, red byte order).
  for (int i = 0; i < 4; ++i) d.insert(d.end(), {0, 0, 0});
  // The top row, written last because rows are bottom-up: red, green, blue, white.
  d.insert(d.end(), {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255});
  // AND mask bottom-up: the top row's fourth pixel is transparent.
  u32(0);
  // The mask's bits run from the most significant down, so 0x10 marks the fourth pixel.
  d.insert(d.end(), {0x10, 0, 0, 0});
  return d;
}

TEST(Icon, LoadsIconAndCursorFiles) {
  TIcon icon;
  icon.LoadFromMemory(MakeIconFile(false));
  ASSERT_EQ(icon.Width(), 4);
  ASSERT_EQ(icon.Height(), 2);
  // Surface pixels read as 0x00RRGGBB, so red is 0x00FF0000 and blue is 0x000000FF.
  EXPECT_EQ(icon.Image().Color.Pixel(0, 0), 0x00FF0000u);
  EXPECT_EQ(icon.Image().Color.Pixel(2, 0), 0x000000FFu);
  EXPECT_EQ(icon.Image().AlphaAt(0, 0), 255);
  EXPECT_EQ(icon.Image().AlphaAt(3, 0), 0);
  EXPECT_EQ(icon.Image().AlphaAt(3, 1), 255);
  // An icon's entry carries planes and bit count, not a hot spot, so it reports 0, 0.
  EXPECT_EQ(icon.HotSpot(), (TPoint{0, 0}));

  TIcon cur;
  cur.LoadFromMemory(MakeIconFile(true, {2, 1}));
  EXPECT_EQ(cur.HotSpot(), (TPoint{2, 1}));

  std::vector<uint8_t> cut = MakeIconFile(false);
  // Cut inside the bitmap header, the data must be rejected.
  cut.resize(40);
  EXPECT_THROW(icon.LoadFromMemory(cut), EInvalidGraphic);
}

TEST(Icon, DrawsThroughItsMaskAndFlattens) {
  TIcon icon;
  auto b = SolidBitmap(4, 4, clOlive);
  b->SetPixel(1, 1, Red);
  // Olive pixels become the transparent part of the mask.
  icon.LoadFromBitmap(*b, clOlive);
  auto target = SolidBitmap(10, 10, clWhite);
  // Each source pixel covers 2 x 2 target pixels, so source pixel 1, 1 fills 2..3 in each
  // direction.
  icon.Draw(target->Canvas(), {0, 0, 8, 8});  // stretched twice
  EXPECT_EQ(target->Pixel(2, 2), Red);
  EXPECT_EQ(target->Pixel(3, 3), Red);
  EXPECT_EQ(target->Pixel(0, 0), clWhite);
  // Flattening fills the masked pixels with the given colour.
  const TSurface flat = icon.Flatten(clBlue);
  EXPECT_EQ(flat.Pixel(0, 0), 0x000000FFu);
  EXPECT_EQ(flat.Pixel(1, 1), 0x00FF0000u);
}

}  // namespace
