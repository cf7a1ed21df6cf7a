// Forms: the modal loop and its results, the close sequence with each close
// action, first-show placement, stay-on-top and owners, frames, and the
// screen's monitors and fonts.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "host/ui/forms.h"
#include "host/wm/headless.h"
#include "host/ui/testkit.h"

namespace {

// Runs one step each time the application goes idle (the modal loop's
// idle), so a test can act while ShowModal is running.
class TIdleScript {
public:
  // Installs itself as the application's only OnIdle handler, replacing whatever was there. Each
  // idle takes the front step, so a script of N steps needs N idles of the modal loop, and each
  // step sees the state left by the message handling before its idle. The handler captures this,
  // so the script has to outlive every idle it can see.
  explicit TIdleScript(std::deque<std::function<void()>> steps) : FSteps(std::move(steps)) {
    Application->OnIdle = [this](TObject*, bool& Done) {
      if (!FSteps.empty()) {
        // The step is moved out and popped before it runs, so a step that throws or re-enters the
        // idle handler is never run twice.
        auto step = std::move(FSteps.front());
        FSteps.pop_front();
        step();
      }
      // Never let the loop sleep: there is no real input in a test.
      Done = false;
      // Every idle is counted, also after the steps are used up. Past 10000 the application is
      // terminated, which stops a modal run that no step ends; tests that expect a normal end
      // therefore check Terminated() afterwards.
      ++FIdles;
      if (FIdles > 10000) Application->Terminate();
    };
  }
  // Clearing the handler keeps later idles from calling the lambda, which holds this.
  ~TIdleScript() { Application->OnIdle = nullptr; }
  bool Finished() const { return FSteps.empty(); }

private:
  std::deque<std::function<void()>> FSteps;
  int FIdles = 0;
};

// gtest builds a new fixture for each test, so each test gets its own kit.
class FormsTest : public ::testing::Test {
protected:
  TUiTestKit kit;
};

TEST_F(FormsTest, ShowModalReturnsTheResultAndDisablesTheOtherForms) {
  TForm* main = kit.CreateForm(300, 200);
  TForm* other = kit.CreateForm(100, 100);
  // The third argument false gives a form that is not shown; ShowModal raises on a visible form,
  // as ShowModalOfAVisibleFormRaises checks.
  TForm* dialog = kit.CreateForm(200, 100, false);
  bool othersDisabledDuringRun = false;
  bool dialogActive = false;
  // Steps run one per idle, so the first step's checks see the run in progress, and only the
  // second step's modal result ends it.
  TIdleScript script({[&] {
                        othersDisabledDuringRun = !IsWindowEnabled(main->Handle()) && !IsWindowEnabled(other->Handle());
                        dialogActive = GetActiveWindow() == dialog->Handle();
                      },
                      [&] { dialog->SetModalResult(mrYes); }});
  // ShowModal returns the value given to SetModalResult, here mrYes.
  EXPECT_EQ(dialog->ShowModal(), mrYes);
  EXPECT_FALSE(Application->Terminated());
  EXPECT_TRUE(othersDisabledDuringRun);
  EXPECT_TRUE(dialogActive);
  // After the run the dialog is hidden and no longer modal, and the forms disabled for the run are
  // enabled again.
  EXPECT_FALSE(dialog->Visible());
  EXPECT_FALSE(dialog->Modal());
  EXPECT_TRUE(IsWindowEnabled(main->Handle()));
  EXPECT_TRUE(IsWindowEnabled(other->Handle()));
}

TEST_F(FormsTest, ShowModalOwnsTheDialogByTheActiveForm) {
  TForm* main = kit.CreateForm(300, 200);
  TForm* dialog = kit.CreateForm(200, 100, false);
  HWND owner = nullptr;
  // The owner is read inside the run, while main is the active form.
  TIdleScript script({[&] { owner = GetWindow(dialog->Handle(), GW_OWNER); }, [&] { dialog->SetModalResult(mrOk); }});
  dialog->ShowModal();
  EXPECT_EQ(owner, main->Handle());
}

TEST_F(FormsTest, CloseBoxDuringModalRunGivesCancelUnlessOnCloseRefuses) {
  kit.CreateForm(300, 200);
  TForm* dialog = kit.CreateForm(200, 100, false);
  int closeCalls = 0;
  dialog->OnClose = [&](TObject*, TCloseAction& Action) {
    // The first close is refused; the run goes on.
    if (++closeCalls == 1) Action = caNone;
  };
  // RequestClose makes the first close attempt, which OnClose refuses. The second step checks that
  // the dialog is still shown, and the third closes it from code, which OnClose allows. No modal
  // result was set, so the run ends with mrCancel.
  TIdleScript script({[&] { kit.RequestClose(dialog); }, [&] { EXPECT_TRUE(dialog->Visible()); },
                      [&] { dialog->Close(); }});
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_FALSE(Application->Terminated());
  EXPECT_EQ(closeCalls, 2);
  EXPECT_FALSE(dialog->Visible());
}

TEST_F(FormsTest, AFormDeletedDuringItsModalRunEndsTheRun) {
  TForm* main = kit.CreateForm(300, 200);
  TForm* dialog = kit.CreateForm(200, 100, false);
  // The dialog is deleted from inside its own run; ShowModal still returns, with mrCancel, and
  // main is enabled again.
  TIdleScript script({[&] { delete dialog; }});
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_TRUE(IsWindowEnabled(main->Handle()));
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(FormsTest, CaFreeInAModalRunReturnsTheResultAndFreesTheForm) {
  kit.CreateForm(300, 200);
  TForm* dialog = kit.CreateForm(200, 100, false);
  bool destroyed = false;
  dialog->OnDestroy = [&](TObject*) { destroyed = true; };
  dialog->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
  // caFree set in OnClose does not change the result the run returns.
  TIdleScript script({[&] { dialog->SetModalResult(mrOk); }});
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  // destroyed is checked only after a pump, so the free may be carried out by a later message
  // rather than inside ShowModal.
  kit.Pump();
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(FormsTest, ExceptionsInsideAModalRunAreReportedAndTheRunGoesOn) {
  kit.CreateForm(300, 200);
  TForm* dialog = kit.CreateForm(200, 100, false);
  std::vector<std::string> errors;
  // Exceptions reported through ShowExceptionHook are collected here instead of being shown.
  ShowExceptionHook = [&](TObject*, const Exception& E) { errors.push_back(E.Message()); };
  int queries = 0;
  // Only the first close query throws. That aborts the close for mrOk, so the run goes on; the
  // exception is reported once, and the second step's mrYes ends the run.
  dialog->OnCloseQuery = [&](TObject*, bool&) {
    if (++queries == 1) throw Exception("query failed");
  };
  TIdleScript script({[&] { dialog->SetModalResult(mrOk); },
                      [&] {
                        EXPECT_TRUE(dialog->Visible());
                        EXPECT_TRUE(dialog->Modal());
                        dialog->SetModalResult(mrYes);
                      }});
  EXPECT_EQ(dialog->ShowModal(), mrYes);
  EXPECT_EQ(errors, std::vector<std::string>{"query failed"});
  EXPECT_FALSE(dialog->Visible());
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(FormsTest, HidingAModalFormEndsItsRun) {
  TForm* main = kit.CreateForm(300, 200);
  TForm* dialog = kit.CreateForm(200, 100, false);
  TIdleScript script({[&] { dialog->Hide(); }});
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_TRUE(IsWindowEnabled(main->Handle()));
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(FormsTest, AFailingOnCreateIsReportedAndTheFormStillExists) {
  std::vector<std::string> errors;
  ShowExceptionHook = [&](TObject*, const Exception& E) { errors.push_back(E.Message()); };
  // AfterConstruction is called by hand to fire OnCreate; its exception is reported through the
  // hook and does not propagate.
  auto* form = new TForm(Application);
  form->OnCreate = [](TObject*) { throw Exception("no settings"); };
  EXPECT_NO_THROW(form->AfterConstruction());
  EXPECT_EQ(errors, std::vector<std::string>{"no settings"});
}

TEST_F(FormsTest, AFormWhoseWindowIsMadeAnewDuringAModalRunStaysDisabled) {
  TForm* main = kit.CreateForm(300, 200);
  TForm* dialog = kit.CreateForm(200, 100, false);
  bool disabledAfterRecreation = false;
  // SetBorderIcons makes main's window anew during the run; the second step checks that the new
  // window was made disabled too.
  TIdleScript script({[&] { main->SetBorderIcons({biSystemMenu}); },
                      [&] {
                        disabledAfterRecreation = !IsWindowEnabled(main->Handle());
                        dialog->SetModalResult(mrOk);
                      }});
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_TRUE(disabledAfterRecreation);
  EXPECT_TRUE(IsWindowEnabled(main->Handle()));
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(FormsTest, AutoPopupModeTakesTheFormActiveWhenShown) {
  TForm* first = kit.CreateForm(100, 100);
  TForm* second = kit.CreateForm(100, 100);
  auto* popup = new TForm(Application);
  // With pmAuto the owner is the active form, taken when the window is made and taken again when
  // the form is shown.
  popup->SetPopupMode(pmAuto);
  first->BringFormToFront();
  kit.Pump();
  popup->HandleNeeded();  // made while the first form is active
  EXPECT_EQ(GetWindow(popup->Handle(), GW_OWNER), first->Handle());
  second->BringFormToFront();
  kit.Pump();
  popup->Show();
  kit.Pump();
  EXPECT_EQ(GetWindow(popup->Handle(), GW_OWNER), second->Handle());
  EXPECT_TRUE(IsWindowVisible(popup->Handle()));
}

TEST_F(FormsTest, ShowModalOfAVisibleFormRaises) {
  TForm* form = kit.CreateForm(100, 100);
  try {
    form->ShowModal();
    // Reached only if ShowModal returns instead of throwing.
    FAIL() << "no exception";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "Cannot make a visible window modal");
  }
}

TEST_F(FormsTest, TerminatingEndsTheModalRun) {
  kit.CreateForm(300, 200);
  TForm* dialog = kit.CreateForm(200, 100, false);
  // Terminate from inside the run ends it, and the result is mrCancel.
  TIdleScript script({[&] { Application->Terminate(); }});
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
}

// Each close action of a form that is not the main form.
TEST_F(FormsTest, CloseActions) {
  // The expected outcome of one close action: whether the form is shown afterwards, whether it
  // still exists, and its window state.
  struct TCase {
    TCloseAction Action;
    bool VisibleAfter;
    bool Exists;
    TWindowState State;
  };
  // caMinimize keeps the form visible but minimized; only caFree destroys it.
  const TCase cases[] = {
      {caNone, true, true, wsNormal},
      {caHide, false, true, wsNormal},
      {caMinimize, true, true, wsMinimized},
      {caFree, false, false, wsNormal},
  };
  // This form stays alive across the loop, so a case's form is never the only form.
  kit.CreateForm(300, 200);
  for (const TCase& c : cases) {
    // Failures are tagged with the action's numeric value.
    SCOPED_TRACE(int(c.Action));
    TForm* form = kit.CreateForm(100, 100);
    bool destroyed = false;
    form->OnDestroy = [&](TObject*) { destroyed = true; };
    form->OnClose = [&](TObject*, TCloseAction& Action) { Action = c.Action; };
    kit.RequestClose(form);
    kit.Pump();
    // For caFree the close destroys the form by the time the pump returns; every other action
    // keeps it.
    EXPECT_EQ(!destroyed, c.Exists);
    if (!destroyed) {
      EXPECT_EQ(form->Visible(), c.VisibleAfter);
      EXPECT_EQ(form->WindowState(), c.State);
      // The handlers are cleared before the delete, so deleting the form by hand does not run the
      // case's handlers.
      form->OnClose = nullptr;
      form->OnDestroy = nullptr;
      delete form;
    }
  }
}

TEST_F(FormsTest, CloseQueryRefusalKeepsTheForm) {
  kit.CreateForm(300, 200);
  TForm* form = kit.CreateForm(100, 100);
  bool closeRan = false;
  // Refusing in OnCloseQuery stops the close before OnClose, so closeRan stays false.
  form->OnCloseQuery = [](TObject*, bool& CanClose) { CanClose = false; };
  form->OnClose = [&](TObject*, TCloseAction&) { closeRan = true; };
  form->Close();
  EXPECT_TRUE(form->Visible());
  EXPECT_FALSE(closeRan);
}

TEST_F(FormsTest, ClosingTheMainFormEndsTheApplication) {
  // The form is made through Application->CreateForm; closing it and processing messages
  // terminates the application.
  TForm* main = Application->CreateForm<TForm>();
  main->Show();
  main->Close();
  Application->ProcessMessages();
  EXPECT_TRUE(Application->Terminated());
}

// First-show placement; the headless screen is 1280 x 800 with the work
// area (0, 0, 1280, 760).
TEST_F(FormsTest, PositionCentresOnTheWorkAreaOrAForm) {
  TForm* main = Application->CreateForm<TForm>();
  main->SetBounds(100, 100, 400, 300);
  main->Show();
  kit.Pump();

  auto* centred = new TForm(Application);
  centred->SetBounds(0, 0, 200, 100);
  centred->SetPosition(poScreenCenter);
  centred->Show();
  kit.Pump();
  // Traced: Left (1280 - 200) / 2 = 540 and Top (800 - 100) / 2 = 350.
  EXPECT_EQ(centred->Left(), (1280 - 200) / 2);
  EXPECT_EQ(centred->Top(), (800 - 100) / 2);

  auto* overMain = new TForm(Application);
  overMain->SetBounds(0, 0, 200, 100);
  overMain->SetPosition(poMainFormCenter);
  overMain->Show();
  kit.Pump();
  TRect mr;
  GetWindowRect(main->Handle(), mr);
  // The form is centred on main's window rectangle; a rectangle at 100, 100 of 400 x 300 would
  // give 200, 200.
  EXPECT_EQ(overMain->Left(), mr.Left + (mr.Width() - 200) / 2);
  EXPECT_EQ(overMain->Top(), mr.Top + (mr.Height() - 100) / 2);

  // Only the first showing places the form.
  overMain->Hide();
  // The form is moved while hidden; the second Show keeps these bounds instead of centring again.
  overMain->SetBounds(7, 9, 200, 100);
  overMain->Show();
  kit.Pump();
  EXPECT_EQ(overMain->Left(), 7);
  EXPECT_EQ(overMain->Top(), 9);
}

TEST_F(FormsTest, OwnerFormCentreStaysOnTheOwnersMonitor) {
  TForm* main = kit.CreateForm(400, 300);
  // Main's centre is (1185, 675). A 400 x 300 form centred there would span 985..1385 across and
  // 525..825 down, past the work area's right edge at 1280 and its bottom at 760, so the form is
  // moved back until its right and bottom edges meet those edges.
  main->SetBounds(1100, 600, 170, 150);  // near the work area's bottom-right corner
  main->Show();
  kit.Pump();
  auto* child = new TForm(main);
  child->SetBounds(0, 0, 400, 300);
  child->SetPosition(poOwnerFormCenter);
  child->Show();
  kit.Pump();
  EXPECT_EQ(child->Left() + child->Width(), 1280);
  EXPECT_EQ(child->Top() + child->Height(), 760);
}

TEST_F(FormsTest, StayOnTopAndBorderIconsReachTheWindowStyle) {
  TForm* form = kit.CreateForm(100, 100);
  form->SetFormStyle(fsStayOnTop);
  // Stay-on-top shows as WS_EX_TOPMOST in the extended style, and fsNormal removes it again.
  EXPECT_TRUE(GetWindowLong(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  form->SetFormStyle(fsNormal);
  EXPECT_FALSE(GetWindowLong(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  // With only biSystemMenu, the maximize and minimize boxes are dropped while the system menu
  // stays.
  form->SetBorderIcons({biSystemMenu});
  const DWORD style = DWORD(GetWindowLong(form->Handle(), GWL_STYLE));
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_SYSMENU);
}

TEST_F(FormsTest, ExplicitPopupParentOwnsTheWindowAndIsForgottenWhenFreed) {
  TForm* parent = kit.CreateForm(100, 100);
  TForm* popup = kit.CreateForm(50, 50);
  // Setting a popup parent switches the mode to pmExplicit and makes the parent's window the
  // owner.
  popup->SetPopupParent(parent);
  EXPECT_EQ(popup->PopupMode(), pmExplicit);
  EXPECT_EQ(GetWindow(popup->Handle(), GW_OWNER), parent->Handle());
  // Freeing the parent clears PopupParent and falls back to pmNone.
  delete parent;
  EXPECT_EQ(popup->PopupParent(), nullptr);
  EXPECT_EQ(popup->PopupMode(), pmNone);
  // The window went with its owner's; the form has a new one, still shown.
  ASSERT_TRUE(popup->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(popup->Handle()));
  EXPECT_EQ(GetWindow(popup->Handle(), GW_OWNER), nullptr);
}

TEST_F(FormsTest, OwnedFormsGetNewWindowsWhenTheOwnersWindowIsMadeAgain) {
  TForm* parent = kit.CreateForm(100, 100);
  TForm* popup = kit.CreateForm(50, 50);
  popup->SetPopupParent(parent);
  parent->SetBorderIcons({biSystemMenu});  // makes the parent's window anew
  kit.Pump();
  // The popup gets a new window that is still shown and owned by the parent's new handle.
  ASSERT_TRUE(popup->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(popup->Handle()));
  EXPECT_EQ(GetWindow(popup->Handle(), GW_OWNER), parent->Handle());
  EXPECT_TRUE(popup->Visible());
}

TEST_F(FormsTest, FrameTakesItsParentsColourAndFont) {
  TForm* form = kit.CreateForm(200, 200);
  form->SetColor(clRed);
  form->Font().SetName("Verdana");
  // The frame is added after the form's colour and font are set, and takes both from its parent.
  auto* frame = kit.Add<TFrame>(form, {0, 0, 100, 100});
  EXPECT_EQ(frame->Color(), clRed);
  EXPECT_EQ(frame->Font().Name(), "Verdana");
  kit.Pump();
  // The painted pixel is read only after a pump.
  EXPECT_EQ(kit.Pixel(frame, 50, 50), TColor(0x0000FF));
}

TEST_F(FormsTest, ScreenMonitorsFollowTheDisplay) {
  // Only the headless backend lets the test set monitors; the test stops on any other backend.
  auto* backend = dynamic_cast<THeadlessBackend*>(&Backend());
  ASSERT_NE(backend, nullptr);
  // Each entry gives a monitor's bounds, its work area and whether it is primary: a primary 1280 x
  // 800 display, and a second one to its right whose work area starts 20 lower.
  backend->SetMonitors({{{0, 0, 1280, 800}, {0, 0, 1280, 760}, true}, {{1280, 0, 2304, 768}, {1280, 20, 2304, 768}, false}});
  EXPECT_EQ(Screen->MonitorCount(), 2);
  TMonitor* second = Screen->MonitorFromPoint({1500, 100});
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->Primary());
  EXPECT_EQ(second->WorkareaRect(), (TRect{1280, 20, 2304, 768}));
  EXPECT_EQ(second->Left(), 1280);
  EXPECT_EQ(Screen->MonitorFromPoint({1500, 100}), second);  // the same object each time
  EXPECT_TRUE(Screen->PrimaryMonitor()->Primary());
  EXPECT_EQ(Screen->WorkAreaRect(), (TRect{0, 0, 1280, 760}));
  // The desktop rectangle spans all the monitors: 0..2304 across, and 0..800 down from the taller
  // first display.
  EXPECT_EQ(Screen->DesktopRect(), (TRect{0, 0, 2304, 800}));
  // A point on no monitor gives null with mdNull, while mdNearest picks the second monitor, the
  // nearest one to x 5000 at y 100.
  EXPECT_EQ(Screen->MonitorFromPoint({5000, 5000}, mdNull), nullptr);
  EXPECT_EQ(Screen->MonitorFromPoint({5000, 100}, mdNearest), second);
}

// Monitors placed freely: the primary one on the right of another.
TEST_F(FormsTest, ThePrimaryMonitorNeedNotStartAtTheOrigin) {
  auto* backend = dynamic_cast<THeadlessBackend*>(&Backend());
  ASSERT_NE(backend, nullptr);
  backend->SetMonitors({{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}, false},
                        {{1280, 0, 3200, 1080}, {1280, 0, 3200, 1040}, true}});
  TMonitor* second = Screen->MonitorFromPoint({2000, 500});
  EXPECT_EQ(second->MonitorNum(), 1) << "its place in the list, though looked up first";
  EXPECT_EQ(Screen->PrimaryMonitor(), second);
  EXPECT_EQ(Screen->WorkAreaRect(), (TRect{1280, 0, 3200, 1040}));
  auto* form = new TForm(Application);
  form->SetBounds(0, 0, 200, 100);
  form->SetPosition(poScreenCenter);
  form->Show();
  kit.Pump();
  // The form is centred on the primary monitor rather than at the origin: Left 1280 + (1920 - 200)
  // / 2 = 2140 and Top (1080 - 100) / 2 = 490.
  EXPECT_EQ(form->Left(), 1280 + (1920 - 200) / 2);
  EXPECT_EQ(form->Top(), (1080 - 100) / 2);
}

TEST_F(FormsTest, ScreenFontsListInstalledFamiliesSorted) {
  TStrings* fonts = Screen->Fonts();
  ASSERT_GT(fonts->Count(), 0);
  EXPECT_GE(fonts->IndexOf("DejaVu Sans"), 0);
  EXPECT_GE(fonts->IndexOf("Verdana"), 0);
  // Each neighbouring pair must be strictly less, so the list is both sorted and free of
  // duplicates.
  for (int i = 1; i < fonts->Count(); ++i) EXPECT_LT(fonts->Strings(i - 1), fonts->Strings(i));
}

}  // namespace
