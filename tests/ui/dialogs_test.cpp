// Message dialogs: the buttons a button set makes, default and cancel
// buttons, results from clicks and keys, captions, the message box's flags,
// and the application's exception box.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "host/ui/dialogs.h"
#include "host/ui/stdctrls.h"
#include "host/ui/testkit.h"

namespace {

// Acts on the dialog shown by the modal loop once the loop goes idle.
class TModalDriver {
public:
  // Installs an idle handler that keeps Done false so idle calls keep coming while the modal loop
  // waits. After 10000 calls it terminates the application, so a dialog that never shows or never
  // closes cannot hang the test. It acts once, on the first active form that is modal, and records
  // Seen and Caption before calling FAct, so the caption is read before the action can close the
  // dialog.
  explicit TModalDriver(std::function<void(TCustomForm* Dialog)> Act) : FAct(std::move(Act)) {
    Application->OnIdle = [this](TObject*, bool& Done) {
      Done = false;
      if (++FIdles > 10000) Application->Terminate();
      if (FDone) return;
      TCustomForm* active = Screen->ActiveForm();
      if (active && active->Modal()) {
        FDone = true;
        Seen = active;
        Caption = active->Caption();
        FAct(active);
      }
    };
  }
  // The idle handler captures this, so it must be cleared before the driver dies; tests that use
  // several drivers scope each one so it is removed before the next is installed.
  ~TModalDriver() { Application->OnIdle = nullptr; }
  TCustomForm* Seen = nullptr;
  std::string Caption;

private:
  std::function<void(TCustomForm*)> FAct;
  // Set on the first modal form seen, so the action runs once even though idle calls continue.
  bool FDone = false;
  // Counts idle calls toward the 10000 cap checked above.
  int FIdles = 0;
};

// Gives null when no component has that name or it is not a TButton, which is why some tests
// assert non-null before using the result.
TButton* ButtonOf(TCustomForm* Form, const std::string& Name) {
  return dynamic_cast<TButton*>(Form->FindComponent(Name));
}

class DialogsTest : public ::testing::Test {
protected:
  TUiTestKit kit;
  // The title is the caption that mtCustom dialogs, ShowMessage and the exception dialog are
  // expected to carry ("Dialog Test").
  void SetUp() override {
    Application->SetTitle("Dialog Test");
    kit.CreateForm(300, 200);
  }
};

// Buttons are read in control order, and each Left must exceed the previous one, so control order
// is also left-to-right order. For {mbOK} the single OK is both default and cancel;
// Abort/Retry/Ignore's empty Cancel name matches no button, so none may be the cancel button.
TEST_F(DialogsTest, ButtonSetsMakeTheirButtonsInOrderWithDefaultAndCancel) {
  struct TCase {
    TMsgDlgButtons Buttons;
    std::vector<std::string> Names;
    std::string Default;
    std::string Cancel;
  };
  const TCase cases[] = {
      {{mbOK}, {"OK"}, "OK", "OK"},
      {mbOKCancel, {"OK", "Cancel"}, "OK", "Cancel"},
      {mbYesNo, {"Yes", "No"}, "Yes", "No"},
      {mbYesNoCancel, {"Yes", "No", "Cancel"}, "Yes", "Cancel"},
      {mbAbortRetryIgnore, {"Abort", "Retry", "Ignore"}, "Abort", ""},
  };
  for (const TCase& c : cases) {
    std::unique_ptr<TForm> dlg(CreateMessageDialog("Text", mtConfirmation, c.Buttons));
    std::vector<std::string> names;
    // Starts below zero so a first button at Left 0 still passes.
    int lastLeft = -1;
    for (int i = 0; i < dlg->ControlCount(); ++i) {
      if (auto* b = dynamic_cast<TButton*>(dlg->Controls(i))) {
        names.push_back(b->Name());
        EXPECT_GT(b->Left(), lastLeft);
        lastLeft = b->Left();
        EXPECT_EQ(b->Default(), b->Name() == c.Default) << b->Name();
        EXPECT_EQ(b->Cancel(), b->Name() == c.Cancel) << b->Name();
      }
    }
    EXPECT_EQ(names, c.Names);
  }
}

// mtCustom has no caption of its own, so it falls back to the application title set in SetUp.
TEST_F(DialogsTest, CaptionsFollowTheTypeAndTheApplicationTitle) {
  const std::pair<TMsgDlgType, std::string> cases[] = {{mtWarning, "Warning"},
                                                       {mtError, "Error"},
                                                       {mtInformation, "Information"},
                                                       {mtConfirmation, "Confirm"},
                                                       {mtCustom, "Dialog Test"}};
  for (const auto& [type, caption] : cases) {
    std::unique_ptr<TForm> dlg(CreateMessageDialog("x", type, {mbOK}));
    EXPECT_EQ(dlg->Caption(), caption);
  }
}

TEST_F(DialogsTest, ClickedButtonGivesItsResult) {
  // The driver's recorded caption checks the caption on the dialog actually run modally, not only
  // on one made by CreateMessageDialog.
  TModalDriver driver([&](TCustomForm* dlg) { kit.Click(ButtonOf(dlg, "No"), {10, 10}); });
  EXPECT_EQ(MessageDlg("Save changes?", mtConfirmation, mbYesNoCancel, 0), mrNo);
  EXPECT_EQ(driver.Caption, "Confirm");
}

// With mbYesNo and no Cancel button, Escape gives mrNo. Passing mbNo as the default button moves
// Enter's result from mrYes to mrNo.
TEST_F(DialogsTest, EnterPressesTheDefaultAndEscapeTheCancelButton) {
  {
    TModalDriver driver([&](TCustomForm*) { kit.KeyPress(VK_RETURN); });
    EXPECT_EQ(MessageDlg("Go on?", mtConfirmation, mbYesNo, 0), mrYes);
  }
  {
    TModalDriver driver([&](TCustomForm*) { kit.KeyPress(VK_ESCAPE); });
    EXPECT_EQ(MessageDlg("Go on?", mtConfirmation, mbYesNoCancel, 0), mrCancel);
    // Shows the loop ended because of the key, not because of the driver's idle cap.
    EXPECT_FALSE(Application->Terminated());
  }
  {
    TModalDriver driver([&](TCustomForm*) { kit.KeyPress(VK_ESCAPE); });
    EXPECT_EQ(MessageDlg("Go on?", mtConfirmation, mbYesNo, 0), mrNo);
  }
  {
    TModalDriver driver([&](TCustomForm*) { kit.KeyPress(VK_RETURN); });
    EXPECT_EQ(MessageDlg("Go on?", mtConfirmation, mbYesNo, 0, mbNo), mrNo);
  }
}

// Forty copies of "word " make 200 characters. The label is held to at most 430 wide, so the text
// wraps to at least three one-line heights, and the client height must grow with it.
TEST_F(DialogsTest, LongMessagesWrapAndTheDialogGrowsToHoldThem) {
  std::string longText;
  for (int i = 0; i < 40; ++i) longText += "word ";
  std::unique_ptr<TForm> shortDlg(CreateMessageDialog("Short", mtInformation, {mbOK}));
  std::unique_ptr<TForm> longDlg(CreateMessageDialog(longText, mtInformation, {mbOK}));
  auto* label = dynamic_cast<TLabel*>(longDlg->FindComponent("Message"));
  ASSERT_NE(label, nullptr);
  EXPECT_LE(label->Width(), 430);
  auto* shortLabel = dynamic_cast<TLabel*>(shortDlg->FindComponent("Message"));
  EXPECT_GE(label->Height(), 3 * shortLabel->Height());
  EXPECT_GT(longDlg->ClientHeight(), shortDlg->ClientHeight());
  // The buttons sit below the text.
  TButton* ok = ButtonOf(longDlg.get(), "OK");
  EXPECT_GE(ok->Top(), label->Top() + label->Height());
}

// MB_DEFBUTTON2 makes the second button, Cancel, the default, so Enter returns IDCANCEL.
// MB_ICONWARNING must produce the Image component, and the caption is the title argument rather
// than the application title.
TEST_F(DialogsTest, MessageBoxFlagsChooseButtonsIconAndDefault) {
  TModalDriver driver([&](TCustomForm* dlg) {
    ASSERT_NE(ButtonOf(dlg, "Retry"), nullptr);
    EXPECT_LT(ButtonOf(dlg, "Retry")->Left(), ButtonOf(dlg, "Cancel")->Left()) << "the window system's order";
    EXPECT_TRUE(ButtonOf(dlg, "Cancel")->Default());
    EXPECT_NE(dlg->FindComponent("Image"), nullptr);
    kit.KeyPress(VK_RETURN);
  });
  EXPECT_EQ(MessageBox(nullptr, "Try again?", "Title", MB_RETRYCANCEL | MB_ICONWARNING | MB_DEFBUTTON2), IDCANCEL);
  EXPECT_EQ(driver.Caption, "Title");
}

// The close box gives a button's result, never one the caller did not offer.
TEST_F(DialogsTest, TheCloseBoxGivesTheCancelLikeButtonsResult) {
  {
    // Yes/No has no Cancel button, yet a close request returns IDNO.
    TModalDriver driver([&](TCustomForm* dlg) { kit.RequestClose(dlg); });
    EXPECT_EQ(MessageBox(nullptr, "Sure?", "Title", MB_YESNO), IDNO);
  }
  {
    // Abort/Retry/Ignore has no such button: no close box, and a close
    // request changes nothing until a button is pressed.
    TModalDriver driver([&](TCustomForm* dlg) {
      // No WS_SYSMENU style means the window has no close box.
      EXPECT_FALSE(GetWindowLong(dlg->Handle(), GWL_STYLE) & WS_SYSMENU);
      kit.RequestClose(dlg);
      EXPECT_TRUE(dlg->Visible());
      kit.Click(ButtonOf(dlg, "Ignore"), {10, 10});
    });
    EXPECT_EQ(MessageDlg("Disk error", mtError, mbAbortRetryIgnore, 0), mrIgnore);
  }
  EXPECT_FALSE(Application->Terminated());
}

// Unlike mtCustom through MessageDlg, ShowMessage must create no Image component.
TEST_F(DialogsTest, ShowMessageIsCaptionedByTheTitleWithoutAnIcon) {
  TModalDriver driver([&](TCustomForm* dlg) {
    EXPECT_EQ(dlg->FindComponent("Image"), nullptr);
    kit.KeyPress(VK_RETURN);
  });
  ShowMessage("Hello");
  EXPECT_EQ(driver.Caption, "Dialog Test");
}

TEST_F(DialogsTest, ExceptionDialogAddsTheFullStopAndShowsTheMessage) {
  std::string text;
  TModalDriver driver([&](TCustomForm* dlg) {
    text = dynamic_cast<TLabel*>(dlg->FindComponent("Message"))->Caption();
    kit.KeyPress(VK_RETURN);
  });
  // "File not found" is expected back with a full stop appended, as "File not found.".
  ShowExceptionDialog(nullptr, Exception("File not found"));
  EXPECT_EQ(text, "File not found.");
  EXPECT_EQ(driver.Caption, "Dialog Test");
}

// Information and confirmation share one colour. Each dialog is placed at 100,100 with poDesigned,
// then shown and pumped so it is painted before pixels are read.
TEST_F(DialogsTest, IconsAreDrawnInTheirTypesColours) {
  struct TCase {
    TMsgDlgType Type;
    TColor Centre;  // a pixel of the symbol's body, left of its glyph
  };
  const TCase cases[] = {{mtError, TColor(0x2020D0)}, {mtInformation, TColor(0xC06020)},
                         {mtConfirmation, TColor(0xC06020)}, {mtWarning, TColor(0x00C8FF)}};
  for (const TCase& c : cases) {
    std::unique_ptr<TForm> dlg(CreateMessageDialog("x", c.Type, {mbOK}));
    dlg->SetPosition(poDesigned);
    dlg->SetLeft(100);
    dlg->SetTop(100);
    dlg->Show();
    kit.Pump();
    auto* icon = dynamic_cast<TControl*>(dlg->FindComponent("Image"));
    ASSERT_NE(icon, nullptr);
    // The pixel at (8, 24) of the icon must be the type's colour; the case's type is printed on
    // failure.
    EXPECT_EQ(kit.Pixel(icon, 8, 24), c.Centre) << int(c.Type);
    // The corner outside the symbol shows the dialog's face.
    EXPECT_EQ(kit.Pixel(icon, 0, 0), kit.Pixel(dlg.get(), 2, 2));
  }
}

}  // namespace
