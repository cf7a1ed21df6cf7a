// The form state: its section name, chaining the form's handlers, saving
// and restoring the placement (fixed and sizeable borders, maximised forms,
// positions on no monitor), errors shown instead of raised; and settings
// that survive a restart of the program: the placement and a frame
// controller, saved, everything destroyed, recreated and loaded, in an INI
// file and in the registry.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "host/core/fileutils.h"
#include "host/core/typinfo.h"
#include "host/wm/backend.h"
#include "host/wm/headless.h"
#include "host/ui/testkit.h"
#include "lib/common/VxForms.h"
#include "lib/common/VxFrameController.h"
#include "vxsettings_fixture.h"

namespace {

// One "run" of a program: a form with a settings store and a form state
// created while the form is being loaded (as if streamed in), the form's
// own handlers already set, then the form's creation finished.
struct TProgram {
  TForm* Form = nullptr;
  TVxRegIniFile* Store = nullptr;
  TVxFormState* State = nullptr;
  std::vector<std::string> Events;

  TProgram(TVxPathType Kind, const std::string& Path, TFormBorderStyle Border = bsSizeable,
           TPosition Position = poDesigned, bool WithStore = true) {
    Form = new TForm(Application);
    Form->SetName("frmMain");
    Form->SetBorderStyle(Border);
    Form->SetPosition(Position);
    Form->SetBounds(100, 100, 400, 300);
    Form->OnCreate = [this](TObject*) { Events.push_back("create"); };
    Form->OnShow = [this](TObject*) { Events.push_back("show"); };
    Form->OnClose = [this](TObject*, TCloseAction& Action) {
      Events.push_back("close:" + std::to_string(int(Action)));
    };
    {
      TLoadingScope scope(Form);
      if (WithStore) {
        Store = new TVxRegIniFile(Form);
        Store->SetPathType(Kind);
        Store->SetPath(Path);
      }
      State = new TVxFormState(Form);
      State->SetRegIniFile(Store);
    }
    Form->AfterConstruction();
  }

  // Shows the form (its OnShow restores the placement).
  void Show(TUiTestKit& Kit) {
    Form->Show();
    Kit.Pump();
  }
  // Closes it (its OnClose saves the placement) and destroys everything.
  void CloseAndDestroy(TUiTestKit& Kit) {
    Form->Close();
    Kit.Pump();
    delete Form;
    Form = nullptr;
  }
  TRect WindowRect() const {
    TRect r;
    GetWindowRect(Form->HandleOrNull(), r);
    return r;
  }
};

class FormStateTest : public SettingsSandbox {
protected:
  void SetUp() override {
    SettingsSandbox::SetUp();
    ShowExceptionHook = [this](TObject*, const Exception& e) { Shown.push_back(e.Message()); };
  }
  void TearDown() override {
    Application->ResetState();
    SettingsSandbox::TearDown();
  }

  THeadlessBackend& Screen() { return dynamic_cast<THeadlessBackend&>(Backend()); }
  std::string Ini() const { return FileText(Dir + "/opt/app/demo.ini"); }

  TUiTestKit Kit;
  std::vector<std::string> Shown;
};

// [SECTION] Section name and chaining

TEST_F(FormStateTest, SectionNameRule) {
  TForm* form = new TForm(Application);
  TVxFormState state(form);
  EXPECT_EQ(state.StateSection(), "TFormFormState");
  form->SetName("frmMain");
  EXPECT_EQ(state.StateSection(), "frmMainFormState");
  state.SetSection("Placement");
  EXPECT_EQ(state.StateSection(), "Placement");
  TComponent plain(nullptr);
  TVxFormState loose(&plain);
  EXPECT_EQ(loose.StateSection(), "FormState");
}

TEST_F(FormStateTest, ChainsTheFormsHandlersAndGivesThemBack) {
  TProgram p(ptIniFile, "");
  EXPECT_EQ(p.Events, std::vector<std::string>{"create"});
  p.Show(Kit);
  p.Form->Close();
  EXPECT_EQ(p.Events, (std::vector<std::string>{"create", "show", "close:1"}));
  EXPECT_NE(Ini().find("Saved=1"), std::string::npos);

  // Chaining twice changes nothing; unchaining puts the form's own back.
  p.State->ChainEvents();
  p.State->UnchainEvents();
  p.Events.clear();
  WriteFileAtomically(Dir + "/opt/app/demo.ini", "");
  p.Form->OnShow(p.Form);
  TCloseAction action = caFree;
  p.Form->OnClose(p.Form, action);
  EXPECT_EQ(p.Events, (std::vector<std::string>{"show", "close:2"}));
  EXPECT_EQ(Ini(), "");  // the form state took no part

  // Destroying the form state also gives them back.
  p.State->ChainEvents();
  delete p.State;
  p.Events.clear();
  p.Form->OnShow(p.Form);
  EXPECT_EQ(p.Events, std::vector<std::string>{"show"});
}

TEST_F(FormStateTest, OnlyTheEndOfLoadingChains) {
  TForm* form = new TForm(Application);
  bool own = false;
  form->OnShow = [&](TObject*) { own = true; };
  auto* state = new TVxFormState(form);  // created outside loading: not chained
  form->OnShow(form);
  EXPECT_TRUE(own);
  EXPECT_EQ(state->RegIniFile(), nullptr);
  EXPECT_TRUE(Shown.empty());
}

// [SECTION] Saving

TEST_F(FormStateTest, SaveWritesTheNormalBoundsWithSizeableBorders) {
  for (TFormBorderStyle border : {bsSizeable, bsSizeToolWin}) {
    SCOPED_TRACE(int(border));
    WriteFileAtomically(Dir + "/opt/app/demo.ini", "");
    TProgram p(ptIniFile, "", border);
    p.Show(Kit);
    p.Form->SetBounds(120, 80, 500, 350);
    p.State->SaveState();
    EXPECT_EQ(Ini(),
              "[frmMainFormState]\nMaximized=0\nLeft=120\nTop=80\nRight=620\nBottom=430\nSaved=1\n\n");
    delete p.Form;
  }
}

TEST_F(FormStateTest, SaveWithAFixedBorderLeavesTheSizeOut) {
  for (TFormBorderStyle border : {bsSingle, bsDialog, bsToolWindow, bsNone}) {
    SCOPED_TRACE(int(border));
    WriteFileAtomically(Dir + "/opt/app/demo.ini", "");
    TProgram p(ptIniFile, "", border);
    p.Show(Kit);
    p.Form->SetBounds(30, 40, 200, 100);
    p.State->SaveState();
    EXPECT_EQ(Ini(), "[frmMainFormState]\nMaximized=0\nLeft=30\nTop=40\nSaved=1\n\n");
    delete p.Form;
  }
}

TEST_F(FormStateTest, SaveWhileMaximizedKeepsTheNormalBounds) {
  TProgram p(ptIniFile, "");
  p.Show(Kit);
  p.Form->SetBounds(50, 60, 300, 200);
  p.Form->SetWindowState(wsMaximized);
  Kit.Pump();
  EXPECT_EQ(p.WindowRect(), (TRect{0, 0, 1280, 760}));
  p.State->SaveState();
  EXPECT_EQ(Ini(),
            "[frmMainFormState]\nMaximized=1\nLeft=50\nTop=60\nRight=350\nBottom=260\nSaved=1\n\n");
}

TEST_F(FormStateTest, UnwritableStoreIsShownAndTheFormStillCloses) {
  TProgram p(ptIniFile, "");
  int saved = 0;
  p.State->OnSaveState = [&](TObject* Sender) {
    EXPECT_EQ(Sender, p.State);
    ++saved;
  };
  p.Show(Kit);
  const TAtomicWriteHook old = SetAtomicWriteHook([](const std::string&) {
    throw EInOutError("disk full", ENOSPC);
  });
  p.Form->Close();
  SetAtomicWriteHook(old);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0], "Cannot write INI file '" + Dir + "/opt/app/demo.ini': No space left on device");
  EXPECT_EQ(saved, 1);
  EXPECT_FALSE(p.Form->Visible());
  EXPECT_EQ(p.Events.back(), "close:1");
}

TEST_F(FormStateTest, RegistryRefusingWritesIsShownToo) {
  TProgram p(ptRegistry, "\\Software\\Vexa\\Locked");
  p.Store->SetRegAccess({keyRead});
  p.Show(Kit);
  p.Form->Close();
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_NE(Shown[0].find("frmMainFormState"), std::string::npos) << Shown[0];
  EXPECT_NE(Shown[0].find("access denied"), std::string::npos) << Shown[0];
  EXPECT_FALSE(p.Form->Visible());
}

TEST_F(FormStateTest, ARegistryFolderThatCannotBeMadeRestoresNothingAndShowsTheSaveError) {
  // A file stands where the registry's folder would be made: nothing can
  // be read (so the form keeps its own placement) and saving fails.
  WriteFileAtomically(Dir + "/vexa", "a file, not a folder");
  TProgram p(ptRegistry, "\\Software\\Vexa\\Demo");
  p.Show(Kit);
  EXPECT_EQ(Shown, std::vector<std::string>{});
  EXPECT_EQ(p.Events, (std::vector<std::string>{"create", "show"}));
  EXPECT_EQ(p.WindowRect().Left, 100);
  EXPECT_EQ(p.WindowRect().Top, 100);
  p.Form->Close();
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_NE(Shown[0].find("Cannot create the registry folder"), std::string::npos) << Shown[0];
  EXPECT_FALSE(p.Form->Visible());
}

TEST_F(FormStateTest, WithoutAStoreEachStepShowsItsError) {
  TProgram p(ptIniFile, "", bsSizeable, poDesigned, false);
  p.Show(Kit);
  p.Form->Close();
  EXPECT_EQ(Shown, (std::vector<std::string>{
                       "Cannot restore Form State--No TVxRegIniFile component specified",  // create
                       "Cannot restore Form State--No TVxRegIniFile component specified",  // show
                       "Cannot save Form State--No TVxRegIniFile component specified"}));
  EXPECT_EQ(p.Events, (std::vector<std::string>{"create", "show", "close:1"}));
  EXPECT_FALSE(p.Form->Visible());
}

TEST_F(FormStateTest, DisabledDoesNothing) {
  TProgram p(ptIniFile, "", bsSizeable, poDesigned, false);
  p.State->SetEnabled(false);
  int events = 0;
  p.State->OnSaveState = [&](TObject*) { ++events; };
  p.State->OnRestoreState = [&](TObject*) { ++events; };
  p.Show(Kit);
  p.Form->Close();
  EXPECT_EQ(Shown.size(), 1u);  // only the create handler ran before Enabled was cleared
  EXPECT_EQ(events, 0);
  EXPECT_EQ(p.Events, (std::vector<std::string>{"create", "show", "close:1"}));
}

// [SECTION] Restoring

TEST_F(FormStateTest, RestoreSizeableBoundsAndTheCentringIsDropped) {
  WriteFileAtomically(Dir + "/opt/app/demo.ini",
                      "[frmMainFormState]\nMaximized=0\nLeft=210\nTop=120\nRight=610\nBottom=420\nSaved=1\n");
  int restored = 0;
  TProgram p(ptIniFile, "", bsSizeable, poScreenCenter);
  EXPECT_EQ(p.Form->Position(), poDesigned);  // the create handler saw "Saved"
  p.State->OnRestoreState = [&](TObject*) { ++restored; };
  p.Show(Kit);
  EXPECT_EQ(restored, 1);
  EXPECT_EQ(p.WindowRect(), (TRect{210, 120, 610, 420}));
  EXPECT_EQ(p.Form->BoundsRect(), (TRect{210, 120, 610, 420}));
  EXPECT_FALSE(IsZoomed(p.Form->HandleOrNull()));
  EXPECT_TRUE(p.Form->Visible());
}

TEST_F(FormStateTest, NothingSavedKeepsTheFormsOwnPlacement) {
  TProgram p(ptIniFile, "", bsSizeable, poScreenCenter);
  EXPECT_EQ(p.Form->Position(), poScreenCenter);
  p.Show(Kit);
  // Centred by the form, at its own size.
  EXPECT_EQ(p.WindowRect(), (TRect{440, 250, 840, 550}));
}

TEST_F(FormStateTest, RestoreWithAFixedBorderMovesOnly) {
  // A fixed border never saves a size; one found in the section is ignored.
  WriteFileAtomically(Dir + "/opt/app/demo.ini",
                      "[frmMainFormState]\nLeft=15\nTop=25\nRight=900\nBottom=900\nSaved=1\n");
  TProgram p(ptIniFile, "", bsDialog);
  p.Show(Kit);
  EXPECT_EQ(p.WindowRect(), (TRect{15, 25, 415, 325}));
}

TEST_F(FormStateTest, RestoreFillsMissingValuesFromTheForm) {
  WriteFileAtomically(Dir + "/opt/app/demo.ini", "[frmMainFormState]\nTop=30\nSaved=1\n");
  TProgram p(ptIniFile, "");
  p.Show(Kit);
  EXPECT_EQ(p.WindowRect(), (TRect{100, 30, 500, 330}));
}

TEST_F(FormStateTest, PositionOnNoMonitorGoesToThePrimaryCorner) {
  struct Case {
    int Left, Top;
    TRect Expected;
  };
  const Case cases[] = {
      {-5000, -5000, {0, 0, 300, 200}},
      {1280, 0, {0, 0, 300, 200}},   // just right of the screen
      {1279, 799, {1279, 799, 1579, 999}},  // the last pixel is still on it
      {0, 800, {0, 0, 300, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Left) + "," + std::to_string(c.Top));
    WriteFileAtomically(Dir + "/opt/app/demo.ini",
                        "[frmMainFormState]\nLeft=" + std::to_string(c.Left) + "\nTop=" +
                            std::to_string(c.Top) + "\nRight=" + std::to_string(c.Left + 300) +
                            "\nBottom=" + std::to_string(c.Top + 200) + "\nSaved=1\n");
    TProgram p(ptIniFile, "");
    p.Show(Kit);
    EXPECT_EQ(p.WindowRect(), c.Expected);
    delete p.Form;
  }
}

TEST_F(FormStateTest, ImpossibleSavedBoundsCountAsNoneSaved) {
  // Hand-edited or damaged sections: the form keeps its designed place and
  // size (centred here), and a later close saves that, not the damage.
  const char* cases[] = {
      "Left=2147483647\nTop=0\nRight=-2147483648\nBottom=500\n",
      "Left=-2147483648\nTop=-2147483648\nRight=2147483647\nBottom=2147483647\n",
      "Left=2147483647\nTop=2147483647\n",  // the size added to these overflows
      "Left=500\nTop=100\nRight=200\nBottom=400\n",  // right edge left of the left one
      "Left=100\nTop=100\nRight=100\nBottom=100\n",  // empty
      "Left=0\nTop=0\nRight=40000\nBottom=300\n",    // wider than any window can be
  };
  for (const char* bounds : cases) {
    SCOPED_TRACE(bounds);
    WriteFileAtomically(Dir + "/opt/app/demo.ini",
                        std::string("[frmMainFormState]\nMaximized=0\n") + bounds + "Saved=1\n");
    {
      TProgram p(ptIniFile, "", bsSizeable, poScreenCenter);
      EXPECT_EQ(p.Form->Position(), poScreenCenter);
      p.Show(Kit);
      EXPECT_EQ(p.WindowRect(), (TRect{440, 250, 840, 550}));
      p.CloseAndDestroy(Kit);
    }
    TVxRegIniFile store(nullptr);
    store.SetPathType(ptIniFile);
    EXPECT_EQ(store.ReadInteger("frmMainFormState", "Left", 0), 440);
    EXPECT_EQ(store.ReadInteger("frmMainFormState", "Right", 0), 840);
  }
  EXPECT_TRUE(Shown.empty());
}

TEST_F(FormStateTest, AMonitorThatWentAwayRestoresOnThePrimaryOne) {
  Screen().SetMonitors({{{1000, 0, 2280, 1024}, {1000, 0, 2280, 984}, true},
                        {{0, 200, 1000, 968}, {0, 200, 1000, 968}, false}});
  {
    TProgram p(ptIniFile, "");
    p.Show(Kit);
    p.Form->SetBounds(100, 300, 400, 250);  // on the second monitor
    p.CloseAndDestroy(Kit);
  }
  Screen().SetMonitors({{{1000, 0, 2280, 1024}, {1000, 0, 2280, 984}, true}});
  TProgram p(ptIniFile, "");
  p.Show(Kit);
  EXPECT_EQ(p.WindowRect(), (TRect{1000, 0, 1400, 250}));
}

TEST_F(FormStateTest, RestoreMaximizes) {
  WriteFileAtomically(Dir + "/opt/app/demo.ini",
                      "[frmMainFormState]\nMaximized=1\nLeft=40\nTop=50\nRight=340\nBottom=250\nSaved=1\n");
  TProgram p(ptIniFile, "");
  p.Show(Kit);
  EXPECT_TRUE(IsZoomed(p.Form->HandleOrNull()));
  EXPECT_EQ(p.Form->WindowState(), wsMaximized);
  EXPECT_EQ(p.WindowRect(), (TRect{0, 0, 1280, 760}));
  p.Form->SetWindowState(wsNormal);
  Kit.Pump();
  EXPECT_EQ(p.WindowRect(), (TRect{40, 50, 340, 250}));
}

TEST_F(FormStateTest, DamagedSectionStillShowsTheForm) {
  WriteFileAtomically(Dir + "/opt/app/demo.ini",
                      "[frmMainFormState]\nMaximized=perhaps\nLeft=abc\nTop=\xFF\xFE\nRight=-99999\n"
                      "Bottom=12x\nSaved=1\n");
  TProgram p(ptIniFile, "");
  p.Show(Kit);
  EXPECT_TRUE(p.Form->Visible());
  EXPECT_FALSE(IsZoomed(p.Form->HandleOrNull()));
  const TRect r = p.WindowRect();
  EXPECT_EQ(r.Left, 100);
  EXPECT_EQ(r.Top, 100);
  EXPECT_GE(r.Width(), 0);
}

// [SECTION] Settings surviving a restart

class RestartTest : public FormStateTest, public ::testing::WithParamInterface<TVxPathType> {
protected:
  std::string Path() const { return GetParam() == ptIniFile ? "" : "\\Software\\Vexa\\Demo"; }
};

TEST_P(RestartTest, PlacementAndFramingSurviveARestart) {
  // First run: the user moves and sizes the window, changes the framing,
  // maximises the window and quits.
  {
    TProgram run(GetParam(), Path(), bsSizeable, poScreenCenter);
    auto* framing = new TVxFrameController(run.Form);
    framing->SetRegIniFile(run.Store);
    run.Show(Kit);
    Kit.UserSetBounds(run.Form, {150, 90, 750, 490});
    framing->SetFrameStyle(fsGroove);
    framing->SetFrameSides({sdLeft, sdBottom});
    framing->SetColor(clYellow);
    framing->SetFrameHotTrack(true);
    framing->Save("CustomFraming");
    run.Form->SetWindowState(wsMaximized);
    Kit.Pump();
    run.CloseAndDestroy(Kit);
  }
  // Second run: everything is new.
  TProgram run(GetParam(), Path(), bsSizeable, poScreenCenter);
  auto* framing = new TVxFrameController(run.Form);
  framing->SetRegIniFile(run.Store);
  framing->Load("CustomFraming");
  run.Show(Kit);
  EXPECT_EQ(run.Store->Path(), GetParam() == ptIniFile ? Dir + "/opt/app/demo.ini" : Path());
  EXPECT_TRUE(IsZoomed(run.Form->HandleOrNull()));
  run.Form->SetWindowState(wsNormal);
  Kit.Pump();
  EXPECT_EQ(run.WindowRect(), (TRect{150, 90, 750, 490}));
  EXPECT_EQ(framing->FrameStyle(), fsGroove);
  EXPECT_EQ(framing->FrameSides(), AllSides);  // hot tracking turned them all on
  EXPECT_EQ(framing->Color(), clYellow);
  EXPECT_EQ(framing->FocusColor(), clYellow);
  EXPECT_TRUE(framing->FrameHotTrack());
  EXPECT_TRUE(framing->FrameVisible());

  // Third run after a normal close: not maximised any more.
  run.CloseAndDestroy(Kit);
  TProgram third(GetParam(), Path(), bsSizeable, poScreenCenter);
  third.Show(Kit);
  EXPECT_FALSE(IsZoomed(third.Form->HandleOrNull()));
  EXPECT_EQ(third.WindowRect(), (TRect{150, 90, 750, 490}));
  EXPECT_TRUE(Shown.empty());
}

INSTANTIATE_TEST_SUITE_P(BothKinds, RestartTest, ::testing::Values(ptIniFile, ptRegistry),
                         [](const auto& info) {
                           return std::string(info.param == ptIniFile ? "Ini" : "Registry");
                         });

}  // namespace
