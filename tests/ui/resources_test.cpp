// Named resources embedded from res/: look-up, the error for a missing
// name, pictures, image lists and cursors made from them.
#include "host/ui/resources.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "host/ui/forms.h"
#include "host/ui/imglist.h"
#include "host/ui/pictures.h"
#include "host/ui/testkit.h"

namespace {

// Each spelling, even one carrying the file extension, must resolve to the same entry, whose Name
// is upper-case with no extension, while Folder and Extension hold the rest.
TEST(Resources, AreFoundByNameWithoutRegardToCase) {
  for (const char* name : {"VXTEST_STRIP", "vxtest_strip", "VxTest_Strip.bmp"}) {
    const TResourceEntry* e = FindResource(name);
    ASSERT_NE(e, nullptr) << name;
    EXPECT_STREQ(e->Name, "VXTEST_STRIP");
    EXPECT_STREQ(e->Folder, "images");
    EXPECT_STREQ(e->Extension, ".bmp");
  }
  auto data = FindResourceData("VXTEST_STRIP");
  ASSERT_TRUE(data.has_value());
  // A 48 x 16 24-bit bit map: header, info header and 16 rows of 144 bytes.
  EXPECT_EQ(data->size(), 14u + 40u + 16u * 144u);
  // Each row is 48 pixels of 3 bytes, so 144, already a multiple of four and unpadded; 14 + 40 +
  // 2304 gives 2358 bytes, opening with the 'B' of the bitmap signature.
  EXPECT_EQ((*data)[0], 'B');
  EXPECT_TRUE(ResourceExists("VXTEST_ICON"));
  const std::vector<std::string> names = ResourceNames();
  // The list must be sorted, and each test resource must appear in it.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  for (const char* name : {"VXTEST_CURSOR", "VXTEST_ICON", "VXTEST_STRIP"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST(Resources, AMissingResourceIsAClearError) {
  EXPECT_EQ(FindResource("VXNOTHERE"), nullptr);
  EXPECT_FALSE(FindResourceData("VXNOTHERE").has_value());
  EXPECT_FALSE(ResourceExists(""));
  // ADD_FAILURE is reached only if ResourceData returns instead of throwing.
  try {
    ResourceData("VXNOTHERE");
    ADD_FAILURE();
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), "Resource VXNOTHERE not found");
    EXPECT_EQ(e.ResourceName(), "VXNOTHERE");
  }
  TBitmap b;
  EXPECT_THROW(LoadBitmapFromResource(b, "VXNOTHERE"), EResNotFound);
  TPicture p;
  try {
    p.LoadFromResourceName("VXCOMMON_NOSUCHGLYPH");
    ADD_FAILURE();
  } catch (const Exception& e) {  // an Exception like any other
    EXPECT_EQ(e.Message(), "Resource VXCOMMON_NOSUCHGLYPH not found");
  }
  TImageList list(nullptr);
  // The image list signals a missing name by returning false, unlike the loaders around it, which
  // throw EResNotFound.
  EXPECT_FALSE(list.ResourceLoad("VXNOTHERE", clFuchsia));
  EXPECT_THROW(LoadCursorFromResource("VXNOTHERE"), EResNotFound);
}

TEST(Resources, ABitmapResourceLoads) {
  TBitmap b;
  LoadBitmapFromResource(b, "VXTEST_STRIP");
  ASSERT_EQ(b.Width(), 48);
  ASSERT_EQ(b.Height(), 16);
  // The strip is three 16-pixel cells on a fuchsia ground, with red, green and blue marks sampled
  // at x offsets 0, 16 and 32.
  EXPECT_EQ(b.Pixel(0, 0), clFuchsia);
  EXPECT_EQ(b.Pixel(4, 4), RGB(255, 0, 0));
  EXPECT_EQ(b.Pixel(16 + 11, 11), RGB(0, 128, 0));
  EXPECT_EQ(b.Pixel(32 + 8, 8), RGB(0, 0, 255));
}

TEST(Resources, AStripResourceFillsAnImageList) {
  TImageList list(nullptr);
  list.Add(nullptr, nullptr);
  ASSERT_TRUE(list.ResourceLoad("VXTEST_STRIP", clFuchsia));
  ASSERT_EQ(list.Count(), 3);
  TBitmap target(20, 20);
  target.Canvas().Brush().SetColor(clWhite);
  target.Canvas().FillRect({0, 0, 20, 20});
  // Image index 2 is the third, blue cell, drawn at the target's top-left corner over the white
  // fill.
  list.Draw(&target.Canvas(), 0, 0, 2);
  EXPECT_EQ(target.Pixel(8, 8), RGB(0, 0, 255));
  EXPECT_EQ(target.Pixel(1, 1), clWhite);  // fuchsia is transparent
}

TEST(Resources, APngResourceKeepsItsAlpha) {
  TPicture picture;
  picture.LoadFromResourceName("VXTEST_ICON");
  auto* png = dynamic_cast<TPngImage*>(picture.Graphic());
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->Width(), 16);
  // Alpha is sampled at three points: 0, 128 and 255, so transparent, half and opaque values all
  // survive loading.
  EXPECT_EQ(png->Image().AlphaAt(0, 0), 0);
  EXPECT_EQ(png->Image().AlphaAt(5, 2), 128);
  EXPECT_EQ(png->Image().AlphaAt(8, 8), 255);
  EXPECT_EQ(png->Image().Color.Pixel(8, 8), 0x00FFFF00u);
  TIcon icon;
  // A TIcon loading the same name must see the same half-transparent alpha.
  icon.LoadFromResourceName("VXTEST_ICON");
  EXPECT_EQ(icon.Image().AlphaAt(5, 2), 128);
}

TEST(Resources, CursorsRecordTheirHotSpotAndRegisterInTheScreen) {
  TUiTestKit kit;
  const TResourceEntry* e = FindResource("VXTEST_CURSOR");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->HotSpotX, 7);
  EXPECT_EQ(e->HotSpotY, 7);
  EXPECT_STREQ(e->Extension, ".png");  // the hot-spot file beside it is no resource of its own
  // The headless screen has no cursor pictures: the nearest standard cursor.
  const HCURSOR h = LoadResourceCursor(26001, "VXTEST_CURSOR", IDC_CROSS);
  EXPECT_EQ(h, IDC_CROSS);
  EXPECT_EQ(Screen->Cursors(26001), IDC_CROSS);
  // A control with that cursor shows it.
  TForm* form = kit.CreateForm(100, 100);
  form->SetCursor(26001);
  kit.MoveTo(form, {10, 10});
  EXPECT_EQ(kit.CurrentCursor(), IDC_CROSS);
  // Clears slot 26001 so later tests start without this registered cursor.
  Screen->SetCursors(26001, 0);
}

}  // namespace
