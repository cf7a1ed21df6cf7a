// The dialog component base: its defaults, the font it starts with, and
// the position rule of CenterToParent.
#include <gtest/gtest.h>

#include "host/core/typinfo.h"
#include "host/ui/testkit.h"
#include "lib/common/VxCommonDialog.h"

namespace {

// A descendant that shows what the base keeps for it.
class TTestDialog : public TVxDialogComponent {
public:
  using TVxDialogComponent::TVxDialogComponent;
  using TVxDialogComponent::BorderStyle;
  using TVxDialogComponent::Caption;
  using TVxDialogComponent::CaptionCancel;
  using TVxDialogComponent::CaptionHelp;
  using TVxDialogComponent::CaptionOk;
  using TVxDialogComponent::Font;
  using TVxDialogComponent::FrameColor;
  using TVxDialogComponent::FrameStyle;
  using TVxDialogComponent::FrameVisible;
  using TVxDialogComponent::FramingPreference;
  using TVxDialogComponent::Height;
  using TVxDialogComponent::HelpContext;
  using TVxDialogComponent::PrepareForm;
  using TVxDialogComponent::SetFont;
  using TVxDialogComponent::Width;
};

// A dialog made with no owner form starts from these values; its font is then Tahoma at size 8
// with no style, since there is no form font to copy.
TEST(VxDialogComponent, Defaults) {
  TTestDialog d(nullptr);
  EXPECT_EQ(d.BorderStyle(), bsSizeable);
  EXPECT_EQ(d.Caption(), "");
  EXPECT_EQ(d.CaptionOk(), "OK");
  EXPECT_EQ(d.CaptionCancel(), "Cancel");
  EXPECT_EQ(d.CaptionHelp(), "&Help");
  EXPECT_FALSE(d.CenterToParent());
  EXPECT_EQ(d.FrameColor(), clBtnShadow);
  EXPECT_EQ(d.FrameStyle(), fsFlat);
  EXPECT_FALSE(d.FrameVisible());
  EXPECT_EQ(d.FramingPreference(), fpXPThemes);
  EXPECT_EQ(d.Height(), 300);
  EXPECT_EQ(d.Width(), 350);
  EXPECT_EQ(d.HelpContext(), 0);
  EXPECT_EQ(d.OriginLeft(), 100);
  EXPECT_EQ(d.OriginTop(), 100);
  EXPECT_EQ(d.Position(), poScreenCenter);
  EXPECT_EQ(d.Font()->Name(), "Tahoma");
  EXPECT_EQ(d.Font()->Size(), 8);
  EXPECT_TRUE(d.Font()->Style().Empty());
}

// The dialog takes the owner form's font when it is constructed. Later changes to the form's font
// do not reach it, and SetFont replaces it with the given font's values.
TEST(VxDialogComponent, FontIsACopyOfTheOwnerFormsFont) {
  TUiTestKit kit;
  TForm* form = kit.CreateForm(200, 100, false);
  form->Font().SetName("Verdana");
  form->Font().SetSize(11);
  form->Font().SetStyle({fsBold});
  TTestDialog d(form);
  EXPECT_EQ(d.Font()->Name(), "Verdana");
  EXPECT_EQ(d.Font()->Size(), 11);
  EXPECT_TRUE(d.Font()->Style().Contains(fsBold));
  form->Font().SetName("Arial");  // a copy: it does not follow
  EXPECT_EQ(d.Font()->Name(), "Verdana");
  TFont other;
  other.SetName("Courier New");
  d.SetFont(&other);
  EXPECT_EQ(d.Font()->Name(), "Courier New");
}

// Position follows CenterToParent in both directions: true gives poOwnerFormCenter and false gives
// poScreenCenter. The change works the same whether it is made through the setter or through the
// published property by name.
TEST(VxDialogComponent, CenterToParentChoosesThePosition) {
  TUiTestKit kit;
  TTestDialog d(nullptr);
  d.SetCenterToParent(true);
  EXPECT_EQ(d.Position(), poOwnerFormCenter);
  EXPECT_EQ(GetEnumProp(&d, "Position"), "poOwnerFormCenter");
  SetEnumProp(&d, "CenterToParent", "False");
  EXPECT_EQ(d.Position(), poScreenCenter);
  SetOrdProp(&d, "OriginLeft", 7);
  EXPECT_EQ(d.OriginLeft(), 7);
  // SetPosition still works directly after CenterToParent, and PrepareForm hands the dialog's
  // Position over to the form it prepares.
  d.SetPosition(poDesktopCenter);
  TForm* form = kit.CreateForm(200, 100, false);
  d.PrepareForm(form);
  EXPECT_EQ(form->Position(), poDesktopCenter);
}

}  // namespace
