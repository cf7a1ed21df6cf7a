// Image lists: strips split into images, masked and alpha drawing, the
// drawing styles, the greyed rendering, overlays, the order after Delete,
// Insert and Move, and change links.
#include "host/ui/imglist.h"

#include <gtest/gtest.h>

#include "host/core/sysutils.h"
#include "host/ui/extctrls.h"
#include "host/ui/pictures.h"
#include "host/ui/testkit.h"

namespace {

// Key is the colour AddMasked is given as transparent; MakeStrip fills every cell with it, so
// everything outside each square is masked out.
constexpr TColor Key = clFuchsia;
const TColor Red = RGB(255, 0, 0), Blue = RGB(0, 0, 255), Green = RGB(0, 128, 0), Yellow = RGB(255, 255, 0);

// A strip of n 16 x 16 cells on the key colour; cell i has a square of
// colours[i] at (4, 4)-(12, 12).
std::unique_ptr<TBitmap> MakeStrip(std::initializer_list<TColor> colours, int cellHeight = 16) {
  // Each colour adds one 16-pixel-wide cell, so three colours give a 48 x cellHeight strip that
  // AddMasked splits into three images.
  auto strip = std::make_unique<TBitmap>(16 * int(colours.size()), cellHeight);
  strip->Canvas().Brush().SetColor(Key);
  strip->Canvas().FillRect({0, 0, strip->Width(), strip->Height()});
  int i = 0;
  for (TColor c : colours) {
    strip->Canvas().Brush().SetColor(c);
    // The rectangle's right and bottom edges are exclusive: cell 1's square covers x 20 to 27 and
    // y 4 to 11, which is why the tests expect local pixel 12 to be outside the square.
    strip->Canvas().FillRect({i * 16 + 4, 4, i * 16 + 12, 12});
    ++i;
  }
  return strip;
}

// A target to draw on, filled with one colour.
struct TTarget {
  // At 40 x 40, an image drawn at (10, 10) still lies wholly inside, with target pixels left
  // around it to check.
  TBitmap Bitmap{40, 40};
  explicit TTarget(TColor fill = Green) {
    Bitmap.Canvas().Brush().SetColor(fill);
    Bitmap.Canvas().FillRect({0, 0, 40, 40});
  }
  TCanvas* Canvas() { return &Bitmap.Canvas(); }
  TColor Pixel(int x, int y) const { return Bitmap.Pixel(x, y); }
};

// The colour of image Index at the centre of its square.
TColor CentreOf(TCustomImageList& list, int index) {
  TBitmap b;
  // EXPECT rather than ASSERT because the helper returns a value; a failed GetBitmap is recorded,
  // and the pixel is still read from b.
  EXPECT_TRUE(list.GetBitmap(index, &b));
  // (8, 8) lies inside the square (4 to 11), so it gives the cell's colour rather than the key.
  return b.Pixel(8, 8);
}

TEST(ImageList, AStripIsSplitIntoImagesOfTheListWidth) {
  struct TCase {
    int StripWidth;
    int Expected;
  };
  // A remainder narrower than a cell is dropped: 40 / 16 = 2.5 gives 2 images and 70 / 16 = 4.375
  // gives 4; 0 is the index of the first image added.
  for (TCase c : {TCase{48, 3}, TCase{16, 1}, TCase{40, 2}, TCase{70, 4}}) {
    TImageList list(nullptr);
    TBitmap strip(c.StripWidth, 16);
    EXPECT_EQ(list.AddMasked(&strip, Key), 0) << c.StripWidth;
    EXPECT_EQ(list.Count(), c.Expected) << c.StripWidth;
  }
}

TEST(ImageList, EachImageTakesItsCellOfTheStrip) {
  TImageList list(nullptr);
  auto strip = MakeStrip({Red, Green, Blue});
  ASSERT_EQ(list.AddMasked(strip.get(), Key), 0);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(CentreOf(list, 0), Red);
  EXPECT_EQ(CentreOf(list, 1), Green);
  EXPECT_EQ(CentreOf(list, 2), Blue);
  // A second strip goes after the first.
  auto more = MakeStrip({Yellow});
  EXPECT_EQ(list.AddMasked(more.get(), Key), 3);
  EXPECT_EQ(CentreOf(list, 3), Yellow);
}

TEST(ImageList, PicturesSmallerThanTheImageSizeAreRefused) {
  TImageList list(nullptr);
  // Each size is too small in at least one dimension, and each must throw before any image is
  // added.
  for (TSize size : {TSize{15, 16}, TSize{16, 15}, TSize{0, 0}}) {
    TBitmap small(size.cx, size.cy);
    try {
      list.AddMasked(&small, Key);
      ADD_FAILURE() << size.cx << "x" << size.cy << " was accepted";
    } catch (const EInvalidOperation& e) {
      EXPECT_EQ(e.Message(), "Invalid image size");
    }
  }
  EXPECT_EQ(list.Count(), 0);
  // A null image is refused by returning -1 rather than by throwing.
  EXPECT_EQ(list.Add(nullptr, nullptr), -1);
  // Taller pictures give their top rows.
  auto tall = MakeStrip({Red}, 20);
  EXPECT_EQ(list.AddMasked(tall.get(), Key), 0);
  EXPECT_EQ(CentreOf(list, 0), Red);
}

TEST(ImageList, MaskedDrawingLeavesTheBackground) {
  TImageList list(nullptr);
  auto strip = MakeStrip({Red});
  list.AddMasked(strip.get(), Key);
  TTarget t;
  // Drawn at (10, 10), local pixel (x, y) lands on (x + 10, y + 10): local 3 gives 13 (key,
  // green), local 4 gives 14 (red), local 11 gives 21 and local 12 gives 22.
  list.Draw(t.Canvas(), 10, 10, 0);
  EXPECT_EQ(t.Pixel(10, 10), Green);  // the cell's key-coloured corner
  EXPECT_EQ(t.Pixel(13, 13), Green);
  EXPECT_EQ(t.Pixel(14, 14), Red);    // the square starts at (4, 4)
  EXPECT_EQ(t.Pixel(21, 21), Red);
  EXPECT_EQ(t.Pixel(22, 22), Green);
}

TEST(ImageList, AnExplicitMaskDecidesWhatIsTransparent) {
  TImageList list(nullptr);
  TBitmap image(16, 16);
  image.Canvas().Brush().SetColor(Blue);
  image.Canvas().FillRect({0, 0, 16, 16});
  // White = transparent: only the left half of the image covers.
  TBitmap mask(16, 16);
  // Only columns 0 to 7 are filled black, so only they cover; the test expects the right half to
  // let the target show through.
  mask.Canvas().Brush().SetColor(clBlack);
  mask.Canvas().FillRect({0, 0, 8, 16});
  mask.SetMonochrome(true);
  list.Add(&image, &mask);
  TTarget t;
  list.Draw(t.Canvas(), 0, 0, 0);
  EXPECT_EQ(t.Pixel(7, 5), Blue);
  EXPECT_EQ(t.Pixel(8, 5), Green);
  // Without a mask the whole image covers.
  list.Add(&image, nullptr);
  TTarget u;
  list.Draw(u.Canvas(), 0, 0, 1);
  EXPECT_EQ(u.Pixel(15, 15), Blue);
}

TEST(ImageList, DrawingStylesAndBackgroundColour) {
  TImageList list(nullptr);
  auto strip = MakeStrip({Red});
  list.AddMasked(strip.get(), Key);
  struct TCase {
    TDrawingStyle Style;
    TColor BkColor;
    TColor Corner;  // the transparent corner after drawing
  };
  // dsNormal with clNone leaves the target in the transparent part, dsNormal with a background
  // colour paints that colour there, and dsTransparent ignores the background colour.
  for (TCase c : {TCase{dsNormal, clNone, Green}, TCase{dsNormal, clYellow, Yellow},
                  TCase{dsTransparent, clYellow, Green}}) {
    list.SetBkColor(c.BkColor);
    TTarget t;
    list.Draw(t.Canvas(), 0, 0, 0, c.Style, itImage);
    EXPECT_EQ(t.Pixel(1, 1), c.Corner) << int(c.Style);
    EXPECT_EQ(t.Pixel(8, 8), Red) << int(c.Style);
  }
}

TEST(ImageList, SelectedAndFocusStylesBlendWithTheBlendColour) {
  TImageList list(nullptr);
  auto strip = MakeStrip({Red});
  list.AddMasked(strip.get(), Key);
  list.SetBlendColor(clBlue);
  TTarget t;
  list.Draw(t.Canvas(), 0, 0, 0, dsSelected, itImage);
  // Red 255 blended with blue gives about 127 red and 128 blue, an even mix; dsFocus below gives
  // 191 and 64, that is 3/4 image and 1/4 blend colour (255 * 0.75 = 191.25).
  const TColor half = t.Pixel(8, 8);
  EXPECT_NEAR(GetRValue(half), 127, 2);
  EXPECT_NEAR(GetBValue(half), 128, 2);
  // Blending touches only the image's opaque pixels; the transparent corner stays as the target
  // was.
  EXPECT_EQ(t.Pixel(1, 1), Green);
  TTarget u;
  list.Draw(u.Canvas(), 0, 0, 0, dsFocus, itImage);
  EXPECT_NEAR(GetRValue(u.Pixel(8, 8)), 191, 2);
  EXPECT_NEAR(GetBValue(u.Pixel(8, 8)), 64, 2);
}

TEST(ImageList, MaskImageTypeDrawsBlackAndWhite) {
  TImageList list(nullptr);
  auto strip = MakeStrip({Red});
  list.AddMasked(strip.get(), Key);
  TTarget t;
  // itMask draws the mask itself: the opaque square black, the transparent rest of the cell white,
  // and nothing beyond the 16 x 16 cell, so (20, 20) stays green.
  list.Draw(t.Canvas(), 0, 0, 0, dsNormal, itMask);
  EXPECT_EQ(t.Pixel(8, 8), clBlack);
  EXPECT_EQ(t.Pixel(1, 1), clWhite);
  EXPECT_EQ(t.Pixel(20, 20), Green);
}

TEST(ImageList, DisabledDrawingIsAGreyEmboss) {
  TImageList list(nullptr);
  auto strip = MakeStrip({Red});
  list.AddMasked(strip.get(), Key);
  TTarget t;
  // The bool overload with false draws the image disabled.
  list.Draw(t.Canvas(), 0, 0, 0, false);
  const TColor shadow = ColorToRGB(clBtnShadow), light = ColorToRGB(clBtnHighlight);
  // The square in the shadow colour, its highlight one pixel down and right.
  EXPECT_EQ(t.Pixel(4, 4), shadow);
  EXPECT_EQ(t.Pixel(11, 11), shadow);
  EXPECT_EQ(t.Pixel(12, 12), light);
  EXPECT_EQ(t.Pixel(12, 5), light);
  EXPECT_EQ(t.Pixel(5, 12), light);
  // Transparent parts stay; no trace of the image's colour.
  EXPECT_EQ(t.Pixel(1, 1), Green);
  // (13, 13) is beyond the moved highlight, so the emboss leaves it alone.
  EXPECT_EQ(t.Pixel(13, 13), Green);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_NE(t.Pixel(x, y), Red) << x << "," << y;
}

TEST(ImageList, DisabledDrawingLeavesWhitePixelsOut) {
  // The classic rule: white parts of an image do not show in the emboss.
  TImageList list(nullptr);
  // A white square leaves nothing to emboss, so the whole target stays green.
  auto strip = MakeStrip({clWhite});
  list.AddMasked(strip.get(), Key);
  TTarget t;
  list.Draw(t.Canvas(), 0, 0, 0, false);
  EXPECT_EQ(t.Pixel(8, 8), Green);
}

TEST(ImageList, DeleteInsertAndMoveKeepTheOrder) {
  TImageList list(nullptr);
  auto strip = MakeStrip({Red, Green, Blue});
  list.AddMasked(strip.get(), Key);
  // Deleting image 1 moves every later image down by one index.
  list.Delete(1);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(CentreOf(list, 0), Red);
  EXPECT_EQ(CentreOf(list, 1), Blue);

  auto yellow = MakeStrip({Yellow});
  // Inserting at 1 puts the new image before the image that was at 1.
  list.InsertMasked(1, yellow.get(), Key);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(CentreOf(list, 0), Red);
  EXPECT_EQ(CentreOf(list, 1), Yellow);
  EXPECT_EQ(CentreOf(list, 2), Blue);

  // Move(0, 2) takes red out of index 0 and puts it at index 2: red, yellow, blue becomes yellow,
  // blue, red.
  list.Move(0, 2);  // yellow, blue, red
  EXPECT_EQ(CentreOf(list, 0), Yellow);
  EXPECT_EQ(CentreOf(list, 1), Blue);
  EXPECT_EQ(CentreOf(list, 2), Red);

  auto green = MakeStrip({Green});
  list.ReplaceMasked(1, green.get(), Key);
  EXPECT_EQ(CentreOf(list, 1), Green);
  EXPECT_EQ(list.Count(), 3);

  // 3 equals Count and -2 is negative; Delete rejects both with the same message.
  for (int bad : {3, -2}) {
    try {
      list.Delete(bad);
      ADD_FAILURE() << bad;
    } catch (const EInvalidOperation& e) {
      EXPECT_EQ(e.Message(), "Invalid ImageList Index");
    }
  }
  EXPECT_THROW(list.InsertMasked(4, green.get(), Key), EInvalidOperation);
  // Index -1 deletes every image rather than being refused like -2.
  list.Delete(-1);
  EXPECT_EQ(list.Count(), 0);
}

TEST(ImageList, ABadIndexDrawsNothing) {
  TImageList list(nullptr);
  auto strip = MakeStrip({Red});
  list.AddMasked(strip.get(), Key);
  TTarget t;
  // Index 1 (equal to Count) and -1 both draw nothing and throw nothing.
  list.Draw(t.Canvas(), 0, 0, 1);
  list.Draw(t.Canvas(), 0, 0, -1);
  EXPECT_EQ(t.Pixel(8, 8), Green);
  TBitmap b;
  EXPECT_FALSE(list.GetBitmap(1, &b));
}

TEST(ImageList, OverlaysAreDrawnOverTheImage) {
  TImageList list(nullptr);
  auto strip = MakeStrip({Red, Blue});
  list.AddMasked(strip.get(), Key);
  // A full yellow image as the base.
  TBitmap full(16, 16);
  full.Canvas().Brush().SetColor(Yellow);
  full.Canvas().FillRect({0, 0, 16, 16});
  // The images are now 0 red, 1 blue and 2 full yellow.
  list.Add(&full, nullptr);
  // Overlay(image, slot): slot 0 takes image 1; image 5 does not exist and slot MaxOverlay + 1 is
  // out of range, so both return false.
  EXPECT_TRUE(list.Overlay(1, 0));
  EXPECT_FALSE(list.Overlay(5, 1));
  EXPECT_FALSE(list.Overlay(0, MaxOverlay + 1));
  TTarget t;
  list.DrawOverlay(t.Canvas(), 0, 0, 2, 0);
  EXPECT_EQ(t.Pixel(8, 8), Blue);     // the overlay's square
  EXPECT_EQ(t.Pixel(1, 1), Yellow);   // the base shows through the overlay's transparent part
  // The slot follows its image when images before it go.
  list.Delete(0);
  EXPECT_EQ(list.OverlayImage(0), 0);
  list.Delete(0);
  EXPECT_EQ(list.OverlayImage(0), -1);
}

TEST(ImageList, AlphaPixelsBlendWithTheBackground) {
  TImageList list(nullptr);
  TAlphaImage img(16, 16);
  // Row 0 is fully opaque and row 1 half opaque; the other rows keep the alpha a new TAlphaImage
  // starts with, and the test expects the white target to show there.
  img.Color.Fill(0x00FF0000);  // red
  for (int x = 0; x < 16; ++x) {
    img.AlphaAt(x, 0) = 255;
    img.AlphaAt(x, 1) = 128;
  }
  list.AddAlpha(img);
  TTarget t(clWhite);
  list.Draw(t.Canvas(), 0, 0, 0);
  EXPECT_EQ(t.Pixel(3, 0), Red);
  // Half alpha over white keeps red at 255 and leaves green at about 255 * (1 - 128 / 255),
  // roughly 127.
  const TColor half = t.Pixel(3, 1);
  EXPECT_EQ(GetRValue(half), 255);
  EXPECT_NEAR(GetGValue(half), 127, 1);
  EXPECT_EQ(t.Pixel(3, 2), clWhite);
}

TEST(ImageList, ChangingTheSizeClearsTheList) {
  TImageList list(nullptr);
  auto strip = MakeStrip({Red, Blue});
  list.AddMasked(strip.get(), Key);
  // Setting the width it already has keeps the images; SetSize to a new size clears them.
  list.SetWidth(16);
  EXPECT_EQ(list.Count(), 2);
  list.SetSize(8, 8);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Width(), 8);
  // With 8 x 8 images, the 32 x 16 strip gives 32 / 8 = 4 images, taken from its top 8 rows.
  list.AddMasked(strip.get(), Key);
  EXPECT_EQ(list.Count(), 4);
}

TEST(ImageList, ChangeLinksHearOfEveryChange) {
  TImageList list(nullptr);
  int a = 0, b = 0, own = 0;
  TChangeLink linkA, linkB;
  linkA.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &list);
    ++a;
  };
  linkB.OnChange = [&](TObject*) { ++b; };
  list.OnChange = [&](TObject*) { ++own; };
  list.RegisterChanges(&linkA);
  list.RegisterChanges(&linkB);
  EXPECT_EQ(linkA.Sender(), &list);

  auto strip = MakeStrip({Red, Blue});
  // One AddMasked that adds two images notifies once.
  list.AddMasked(strip.get(), Key);
  EXPECT_EQ(a, 1);
  list.Delete(0);
  list.SetBkColor(clYellow);
  list.SetBkColor(clYellow);  // no change, no call
  // The three notices are for the add, the delete and the first SetBkColor.
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(own, 3);

  list.UnRegisterChanges(&linkB);
  EXPECT_EQ(linkB.Sender(), nullptr);
  // Changes between BeginUpdate and EndUpdate are held back, and EndUpdate sends a single notice
  // for all of them.
  list.BeginUpdate();
  list.Clear();
  list.AddMasked(strip.get(), Key);
  list.SetBlendColor(clRed);
  EXPECT_EQ(a, 3);  // held back
  list.EndUpdate();
  EXPECT_EQ(a, 4);  // once
  EXPECT_EQ(b, 3);
}

TEST(ImageList, LinksAndListsMayGoInEitherOrder) {
  auto* list = new TImageList(nullptr);
  {
    TChangeLink gone;
    list->RegisterChanges(&gone);
  }  // the link leaves the list as it goes
  auto strip = MakeStrip({Red});
  list->AddMasked(strip.get(), Key);  // would reach the freed link otherwise
  TChangeLink stays;
  list->RegisterChanges(&stays);
  // Deleting the list clears Sender on every link still registered.
  delete list;
  EXPECT_EQ(stays.Sender(), nullptr);
}

TEST(ImageList, AssignCopiesImagesAndSettings) {
  TImageList a(nullptr, 16, 16);
  auto strip = MakeStrip({Red, Blue});
  a.AddMasked(strip.get(), Key);
  a.SetBkColor(clYellow);
  TImageList b(nullptr, 8, 8);
  // Assign takes the source's size as well, replacing b's 8 x 8 with 16 x 16, along with its
  // images, masks and background colour.
  b.Assign(&a);
  EXPECT_EQ(b.Width(), 16);
  EXPECT_EQ(b.Count(), 2);
  EXPECT_EQ(b.BkColor(), clYellow);
  EXPECT_EQ(CentreOf(b, 1), Blue);
  TBitmap mask;
  // The mask AddMasked built is monochrome: white where the key colour was, black over the square.
  ASSERT_TRUE(b.GetMask(0, &mask));
  EXPECT_TRUE(mask.Monochrome());
  EXPECT_EQ(mask.Pixel(1, 1), clWhite);
  EXPECT_EQ(mask.Pixel(8, 8), clBlack);
}

// A windowless control that draws image 0 of a list at (2, 2).
class TImageHost : public TGraphicControl {
public:
  explicit TImageHost(TComponent* owner) : TGraphicControl(owner) {}
  TCustomImageList* Images = nullptr;
  bool DrawEnabled = true;

protected:
  // Paints only once Images is set, drawing image 0 at (2, 2) with DrawEnabled as the enabled
  // flag.
  void Paint() override {
    if (Images) Images->Draw(Canvas(), 2, 2, 0, DrawEnabled);
  }
};

TEST(ImageList, DrawsThroughAControlsCanvasOnScreen) {
  TUiTestKit kit;
  TForm* form = kit.CreateForm(100, 60);
  form->SetColor(clWhite);
  // The form owns the list here, unlike the ownerless lists in the other tests.
  TImageList list(form);
  auto strip = MakeStrip({Red});
  list.AddMasked(strip.get(), Key);
  auto* host = kit.Add<TImageHost>(form, {10, 10, 40, 40});
  host->Images = &list;
  // Invalidate and then Pump are both needed before any pixel is read, since the paint happens
  // while messages are pumped.
  host->Invalidate();
  kit.Pump();
  // Host (6, 6) is the square's first pixel; (3, 3) is key-coloured, so the form's white shows
  // through, and host (6, 6) is form (16, 16) because the host sits at (10, 10).
  EXPECT_EQ(kit.Pixel(host, 2 + 4, 2 + 4), Red);
  EXPECT_EQ(kit.Pixel(host, 2 + 1, 2 + 1), clWhite);
  EXPECT_EQ(kit.Pixel(form, 10 + 6, 10 + 6), Red);
  host->DrawEnabled = false;
  host->Invalidate();
  kit.Pump();
  // Disabled, the square's top-left pixel takes the emboss shadow colour.
  EXPECT_EQ(kit.Pixel(host, 2 + 4, 2 + 4), ColorToRGB(clBtnShadow));
}

}  // namespace
