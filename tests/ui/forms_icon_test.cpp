// Window icons: a form's icon (or the application's while the form has none)
// reaches its native window with its size, colours and alpha, follows every
// change, and comes back when the window is made again; SetWindowIcon of the
// window layer underneath.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/ui/forms.h"
#include "host/wm/headless.h"
#include "host/ui/pictures.h"
#include "host/ui/testkit.h"

namespace {

// A w x h picture whose pixel (x, y) is base + 0x010000 * x + 0x000100 * y and
// whose alpha is 0 in the top-left corner, 128 in the top-right one and
// 255 elsewhere.
TAlphaImage MakeImage(int w, int h, uint32_t base) {
  TAlphaImage image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      image.Color.SetPixel(x, y, base + 0x010000u * uint32_t(x) + 0x000100u * uint32_t(y));
      image.AlphaAt(x, y) = 255;
    }
  image.AlphaAt(0, 0) = 0;
  image.AlphaAt(w - 1, 0) = 128;
  return image;
}

std::unique_ptr<TIcon> MakeIcon(int w, int h, uint32_t base) {
  auto icon = std::make_unique<TIcon>();
  icon->SetImage(MakeImage(w, h, base));
  return icon;
}

class FormsIconTest : public ::testing::Test {
protected:
  void SetUp() override {
    screen = dynamic_cast<THeadlessBackend*>(&Backend());
    ASSERT_NE(screen, nullptr);
  }
  // The application outlives the test: leave it without an icon.
  void TearDown() override { Application->SetIcon(nullptr); }

  // Size and base colour of the icon the native window of form shows
  // (base: its top-left pixel; 0 size when none).
  TSize IconSize(TCustomForm* form) {
    const TSurface icon = screen->NativeIcon(form->Handle());
    return {icon.Width(), icon.Height()};
  }
  uint32_t IconPixel(TCustomForm* form, int x, int y) { return screen->NativeIcon(form->Handle()).Pixel(x, y); }

  TUiTestKit kit;
  THeadlessBackend* screen = nullptr;
};

TEST_F(FormsIconTest, TheFormsIconReachesTheNativeWindowWithItsAlpha) {
  TForm* form = kit.CreateForm(200, 100);
  EXPECT_TRUE(screen->NativeIcon(form->Handle()).IsEmpty()) << "no icon before one is set";
  const auto icon = MakeIcon(5, 3, 0x102030);
  form->SetIcon(icon.get());

  const TSurface shown = screen->NativeIcon(form->Handle());
  ASSERT_EQ(shown.Width(), 5);
  ASSERT_EQ(shown.Height(), 3);
  EXPECT_EQ(shown.Pixel(3, 2), 0x132230u);
  EXPECT_EQ(shown.Pixel(4, 0), 0x142030u);
  const std::vector<uint8_t> alpha = screen->NativeIconAlpha(form->Handle());
  ASSERT_EQ(alpha.size(), 15u);
  EXPECT_EQ(alpha[0], 0) << "transparent corner";
  EXPECT_EQ(alpha[4], 128) << "partial alpha kept, not flattened to a mask";
  EXPECT_EQ(alpha[2 * 5 + 3], 255);

  // SetIcon copies: changing the source later does not reach the form.
  icon->SetImage(MakeImage(1, 1, 0x000000));
  EXPECT_EQ(form->Icon()->Width(), 5);
  EXPECT_EQ(IconSize(form), (TSize{5, 3}));
}

TEST_F(FormsIconTest, ChangesReachTheWindowAtOnceAndRepeatsAreDropped) {
  TForm* form = kit.CreateForm(200, 100);
  const auto first = MakeIcon(4, 4, 0x000010);
  form->SetIcon(first.get());
  const int sets = screen->NativeIconCount(form->Handle());
  EXPECT_EQ(sets, 1);

  // The same picture again: nothing to tell the window system.
  form->SetIcon(first.get());
  EXPECT_EQ(screen->NativeIconCount(form->Handle()), sets);

  // Changed in place through Icon(): shown at once, no pump needed.
  form->Icon()->SetImage(MakeImage(2, 6, 0x400000));
  EXPECT_EQ(IconSize(form), (TSize{2, 6}));
  EXPECT_EQ(IconPixel(form, 1, 5), 0x410500u);

  // From a bit map with a transparent colour: alpha 0 and 255 only.
  TBitmap bitmap;
  bitmap.SetSize(3, 2);
  bitmap.Canvas().Brush().SetColor(clRed);
  bitmap.Canvas().FillRect({0, 0, 3, 2});
  bitmap.SetPixel(0, 1, clLime);
  form->Icon()->LoadFromBitmap(bitmap, clLime);
  EXPECT_EQ(IconSize(form), (TSize{3, 2}));
  EXPECT_EQ(IconPixel(form, 2, 0), 0xFF0000u);
  const std::vector<uint8_t> alpha = screen->NativeIconAlpha(form->Handle());
  ASSERT_EQ(alpha.size(), 6u);
  EXPECT_EQ(alpha[3], 0);
  EXPECT_EQ(alpha[2], 255);

  // Cleared: the window shows no icon any more.
  form->SetIcon(nullptr);
  EXPECT_TRUE(form->Icon()->Empty());
  EXPECT_TRUE(screen->NativeIcon(form->Handle()).IsEmpty());
  EXPECT_TRUE(screen->NativeIconAlpha(form->Handle()).empty());
}

TEST_F(FormsIconTest, TheApplicationsIconShowsWhileTheFormHasNone) {
  const auto appIcon = MakeIcon(3, 3, 0x0000A0);
  Application->SetIcon(appIcon.get());
  // Made after the application's icon was set: shown with it from the start.
  TForm* plain = kit.CreateForm(200, 100);
  TForm* own = kit.CreateForm(200, 100);
  const auto ownIcon = MakeIcon(2, 2, 0x00B000);
  own->SetIcon(ownIcon.get());
  EXPECT_EQ(IconSize(plain), (TSize{3, 3}));
  EXPECT_EQ(IconPixel(plain, 2, 1), 0x0201A0u);
  EXPECT_EQ(IconPixel(own, 1, 1), 0x01B100u) << "the form's own icon comes first";
  EXPECT_TRUE(plain->Icon()->Empty()) << "the form's own icon stays empty";

  // A new application icon reaches the forms without one, not the others.
  const int ownSets = screen->NativeIconCount(own->Handle());
  Application->Icon()->SetImage(MakeImage(4, 1, 0x0000C0));
  EXPECT_EQ(IconSize(plain), (TSize{4, 1}));
  EXPECT_EQ(IconPixel(plain, 3, 0), 0x0300C0u);
  EXPECT_EQ(IconPixel(own, 0, 0), 0x00B000u);
  EXPECT_EQ(screen->NativeIconCount(own->Handle()), ownSets);

  // Clearing the form's icon brings the application's back.
  own->SetIcon(nullptr);
  EXPECT_EQ(IconSize(own), (TSize{4, 1}));

  // Without either, no icon.
  Application->SetIcon(nullptr);
  EXPECT_TRUE(screen->NativeIcon(plain->Handle()).IsEmpty());
  EXPECT_TRUE(screen->NativeIcon(own->Handle()).IsEmpty());
}

TEST_F(FormsIconTest, AnIconSetBeforeTheWindowExistsShowsWithItAndSurvivesRecreation) {
  TForm* form = kit.CreateForm(200, 100, false);
  const auto icon = MakeIcon(3, 2, 0x500000);
  form->SetIcon(icon.get());
  EXPECT_FALSE(screen->IsShown(form->Handle()));
  EXPECT_TRUE(screen->NativeIcon(form->Handle()).IsEmpty()) << "no native window yet";

  form->Show();
  kit.Pump();
  EXPECT_EQ(IconSize(form), (TSize{3, 2}));
  EXPECT_EQ(IconPixel(form, 2, 1), 0x520100u);

  // A new border style makes the window again: the icon goes with it.
  const HWND before = form->Handle();
  form->SetBorderStyle(bsDialog);
  kit.Pump();
  ASSERT_NE(form->Handle(), before);
  EXPECT_EQ(IconSize(form), (TSize{3, 2}));
  EXPECT_EQ(screen->NativeIconAlpha(form->Handle()).size(), 6u);
}

// [SECTION] The window layer

struct TPlainTarget : IWindowTarget {
  void WindowMessage(HWND hwnd, TMessage& m) override { DefWindowProc(hwnd, m); }
};

TEST_F(FormsIconTest, SetWindowIconKeepsTheIconUntilTheNativeWindowExists) {
  TPlainTarget target;
  TCreateInfo ci;
  ci.ClassName = "IconTest";
  ci.Style = WS_OVERLAPPEDWINDOW;
  ci.Width = 100;
  ci.Height = 80;
  ci.Target = &target;
  const HWND top = CreateWindowEx(ci);
  ci.Style = WS_CHILD | WS_VISIBLE;
  ci.Parent = top;
  const HWND child = CreateWindowEx(ci);
  ASSERT_TRUE(top && child);

  const TSurface image(2, 2, 0x123456);
  const std::vector<uint8_t> alpha{255, 0, 7, 255};
  const std::vector<uint8_t> tooShort{255, 0, 7};
  EXPECT_FALSE(SetWindowIcon(top, image, tooShort)) << "one alpha byte per pixel";
  EXPECT_FALSE(SetWindowIcon(nullptr, image));
  EXPECT_TRUE(SetWindowIcon(child, image)) << "a child keeps it without a native window";
  EXPECT_TRUE(SetWindowIcon(top, image, alpha));

  ShowWindow(top, SW_SHOW);
  EXPECT_EQ(screen->NativeIconCount(top), 1) << "given once, when the native window is made";
  EXPECT_EQ(screen->NativeIcon(top).Pixel(1, 1), 0x123456u);
  EXPECT_EQ(screen->NativeIconAlpha(top), alpha);

  // Opaque (no alpha) is a change of its own; removing it reaches the window.
  EXPECT_TRUE(SetWindowIcon(top, image));
  EXPECT_TRUE(screen->NativeIconAlpha(top).empty());
  EXPECT_EQ(screen->NativeIconCount(top), 2);
  EXPECT_TRUE(SetWindowIcon(top, TSurface()));
  EXPECT_TRUE(screen->NativeIcon(top).IsEmpty());
  EXPECT_EQ(screen->NativeIconCount(top), 3);
  DestroyWindow(top);
}

}  // namespace
