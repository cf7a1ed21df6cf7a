// The demo's main window: the page switch and its indicators, frames made
// once, the visual-style switch, the widgets window, the View toggles and
// a notes file that cannot be read.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/MainForm.h"
#include "host/ui/buttons.h"
#include "host/ui/testkit.h"
#include "host/wm/themes.h"

namespace {

class MainFormTest : public ::testing::Test {
protected:
  // The kit pumps queued messages and delivers real mouse clicks to controls; every test uses the
  // same instance.
  TUiTestKit kit;
  TfrmMain* form = nullptr;
  // Messages of exceptions raised while the form runs, collected through ShowExceptionHook instead
  // of being shown; tests that expect a clean run check that it stays empty.
  std::vector<std::string> errors;

  std::filesystem::path settingsDir;

  void SetUp() override {
    ShowExceptionHook = [this](TObject*, const Exception& E) { errors.push_back(E.Message()); };
    // The window's placement goes to an INI file of this test process only.
    settingsDir = std::filesystem::temp_directory_path() / ("vx-mainform-" + std::to_string(getpid()));
    // The folder must exist before the settings path points into it.
    std::filesystem::create_directories(settingsDir);
    // The settings file is named after this path, so the window placement lands in settingsDir as
    // VCDemo.ini, which PlacementIsKeptBetweenRuns checks for.
    SetVxSettingsExecutablePath((settingsDir / "VCDemo").string());
    Application->CreateForm(form);
    form->Show();
    // Pumping lets messages queued by Show run before a test inspects the form.
    kit.Pump();
  }

  void TearDown() override {
    // The settings path is reset before the folder goes; the error_code overload keeps a failed
    // removal from throwing out of TearDown.
    SetVxSettingsExecutablePath("");
    std::error_code ec;
    std::filesystem::remove_all(settingsDir, ec);
  }

  // PageActions is indexed by the page tag, which is also the sheet index compared with
  // ActivePageIndex.
  TAction* Page(int Tag) { return form->PageActions[size_t(Tag)]; }
  std::string NotesText() { return form->edtNotes->Lines().Text(); }
  // The first line of a notes file (never empty for the shipped notes).
  static std::string FileText(const std::string& Path) {
    std::ifstream in(Path);
    std::string line;
    std::getline(in, line);
    EXPECT_FALSE(line.empty()) << Path;
    // An empty search string is found at position 0 of any text, so a marker the notes do not
    // contain is returned instead, and the caller's find check fails along with the EXPECT above.
    return line.empty() ? std::string("\x01missing") : line;
  }
};

TEST_F(MainFormTest, StartsOnWelcomeWithItsNotesAndIndicators) {
  EXPECT_EQ(form->Caption(), "Vexa Components 6 Demo");
  EXPECT_EQ(form->WindowState(), wsMaximized);
  EXPECT_EQ(form->pgcWorkArea->ActivePageIndex(), 0);
  EXPECT_TRUE(Page(0)->Checked());
  EXPECT_EQ(form->stsSection->Caption(), "Welcome");
  EXPECT_EQ(form->Tray->Hint(), "VC Demo: Welcome");
  // The balloon title carries the fuller version, shown for 10 with the info icon, while the
  // caption carries the short one.
  EXPECT_EQ(form->Tray->LastBalloonTitle, "Vexa Components 6.1.12 Demo");
  EXPECT_EQ(form->Tray->LastBalloonTimeout, 10);
  EXPECT_EQ(form->Tray->LastBalloonIcon, bhiInfo);
  // The toolbar layout is restored once while the form is created.
  EXPECT_EQ(form->tbrMain->RestoreCount(), 1);
  EXPECT_TRUE(form->grpVclStyles->Visible());
  EXPECT_EQ(form->cbxVclStyles->Text(), "System");
  EXPECT_NE(NotesText().find(FileText(form->Path() + "MainForm.txt")), std::string::npos);
  EXPECT_TRUE(errors.empty());
}

TEST_F(MainFormTest, EveryPageSwitchesSheetNotesAndIndicators) {
  // Every page in turn, ending on the last one, which is why the tray hint after the loop names
  // the final section.
  for (int tag = 0; tag < DemoPageCount; ++tag) {
    SCOPED_TRACE(tag);
    Page(tag)->Execute();
    kit.Pump();
    EXPECT_EQ(form->pgcWorkArea->ActivePageIndex(), tag);
    EXPECT_EQ(form->stsSection->Caption(), SectionTitles[size_t(tag)]);
    EXPECT_EQ(form->stsSection->ImageIndex(), tag);
    EXPECT_EQ(form->Tray->IconIndex(), tag);
    EXPECT_EQ(form->Tray->Hint(), std::string("VC Demo: ") + SectionTitles[size_t(tag)]);
    // The page actions behave as a radio group: only the current tag's action is checked.
    for (int other = 0; other < DemoPageCount; ++other) EXPECT_EQ(Page(other)->Checked(), other == tag);
    // The notes file name comes from the catalogue entry for the tag and is appended to Path(),
    // which ends in a separator.
    const std::string notes = form->Path() + DemoCatalogue[size_t(tag)].NotesFile + ".txt";
    EXPECT_NE(NotesText().find(FileText(notes)), std::string::npos) << notes;
  }
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(form->Tray->Hint(), "VC Demo: Send Email Messages (MAPI)");
}

// Real clicks on the navigation: a group-bar row and a toolbar button.
TEST_F(MainFormTest, ClicksOnTheGroupBarAndTheToolbarSwitchPages) {
  // Rows of 20 pixels from y = 4: "VCL Styles" (no items), a gap of 6,
  // "Demos", Welcome, the separator, Custom Framing, Tabs.
  kit.Click(form->VxGroupBar1, {40, 4 + 20 + 6 + 20 * 4 + 10});
  // Worked y: the Demos heading spans 30 to 50, then Welcome 50 to 70, the separator 70 to 90,
  // Custom Framing 90 to 110 and Tabs 110 to 130; y = 120 lands ten pixels into Tabs, which is
  // page 2.
  EXPECT_EQ(form->pgcWorkArea->ActivePageIndex(), 2);
  // Toolbar control 3 is the Edits button, which switches to page 3.
  auto* edits = dynamic_cast<TSpeedButton*>(form->tbrMain->Controls(3));
  ASSERT_NE(edits, nullptr);
  EXPECT_EQ(edits->Caption(), "Edits");
  kit.Click(edits, {10, 10});
  EXPECT_EQ(form->pgcWorkArea->ActivePageIndex(), 3);
  EXPECT_TRUE(edits->Down());
  // One button of the group is down: the page's.
  for (int i = 0; i < form->tbrMain->ControlCount(); ++i) {
    // dynamic_cast gives null for toolbar controls that are not speed buttons, and those are
    // skipped.
    auto* b = dynamic_cast<TSpeedButton*>(form->tbrMain->Controls(i));
    if (b && b != edits) {
      EXPECT_FALSE(b->Down()) << b->Caption();
    }
  }
  // Control 0 is the Welcome button.
  EXPECT_FALSE(dynamic_cast<TSpeedButton*>(form->tbrMain->Controls(0))->ShowHint()) << "Welcome has no hint";
}

TEST_F(MainFormTest, AFrameIsCreatedOnceAndGetsTheCurrentStyle) {
  EXPECT_EQ(form->FTabsFrame, nullptr);
  // Classic is chosen before the Tabs frame exists, so the frame must take the style when it is
  // created, not only when the style changes later.
  form->grpVisualStyles->ClickItem(0);  // Classic
  Page(2)->Execute();
  TFmeTabs* first = form->FTabsFrame;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Parent(), form->Sheets[2]);
  EXPECT_EQ(first->Align(), alClient);
  // The frame is parented to the sheet but owned by Application, not by the form.
  EXPECT_EQ(first->Owner(), Application);
  EXPECT_EQ(first->pnlHeader->VisualStyle(), vsClassic);
  Page(0)->Execute();
  Page(2)->Execute();
  // Leaving the page and coming back reuses the same frame, and its initialisation ran only once.
  EXPECT_EQ(form->FTabsFrame, first);
  EXPECT_EQ(first->InitCount(), 1);
}

TEST_F(MainFormTest, VisualStyleItems) {
  struct TCase {
    int Item;  // index in "Visual Styles"
    TVxVisualStyle Style;
    TVxGradientColorStyle Colors;
  };
  // Item 2 is the "Gradient" heading, which has no handler and has its own test; items 3 to 5 all
  // give vsGradient and differ only in the colour scheme.
  const TCase cases[] = {{0, vsClassic, gcsSystem}, {1, vsWinXP, gcsSystem}, {3, vsGradient, gcsSystem},
                         {4, vsGradient, gcsMSOffice}, {5, vsGradient, gcsCustom}};
  // Opening page 8 creates FDisplayFrame, so its header can join the panels that must follow every
  // switch.
  Page(8)->Execute();  // a frame exists and follows
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Item);
    form->grpVisualStyles->ClickItem(c.Item);
    EXPECT_EQ(form->CurrentVisualStyle(), c.Style);
    EXPECT_EQ(form->CurrentGradientColorStyle(), c.Colors);
    for (TStyledPanelStandIn* p : {form->sbrMain, static_cast<TStyledPanelStandIn*>(form->tbrMain), form->pnlGroupBar,
                                   form->pnlHeader, form->pnlWidgetsHeader, static_cast<TStyledPanelStandIn*>(form->VxGroupBar1),
                                   form->FDisplayFrame->pnlHeader}) {
      EXPECT_EQ(p->VisualStyle(), c.Style) << p->Name();
      EXPECT_EQ(p->GradientColorStyle(), c.Colors) << p->Name();
    }
    EXPECT_EQ(form->VxMenuController1->GradientColorStyle, c.Colors);
    // Only vsGradient takes the page control's flat colour from the colour scheme; Classic and
    // WinXP get clBtnShadow.
    EXPECT_EQ(form->pgcWorkArea->FlatColor(), c.Style == vsGradient ? GetFlatBorderColor(c.Colors) : clBtnShadow);
  }
}

// With desktop themes on, the Office scheme gives the page control the
// scheme's flat-border colour.
TEST_F(MainFormTest, OfficeSchemeFlatColourWithThemes) {
  // Theme state is global, so both colours are read into locals and themes are switched off again
  // before any check, leaving later tests with themes off.
  ThemeServices().SetAvailable(true);
  ThemeServices().SetColorVariant(tcvBlue);
  form->grpVisualStyles->ClickItem(4);  // MSOffice
  const TColor office = form->pgcWorkArea->FlatColor();
  form->grpVisualStyles->ClickItem(0);  // Classic
  const TColor classic = form->pgcWorkArea->FlatColor();
  ThemeServices().SetAvailable(false);
  // The blue variant's Office colour; Classic ignores the theme altogether.
  EXPECT_EQ(office, RGB(87, 127, 191));
  EXPECT_EQ(classic, clBtnShadow);
}

TEST_F(MainFormTest, GradientHeadingDoesNothing) {
  form->grpVisualStyles->ClickItem(0);  // Classic
  // Clicking the heading leaves the previous style on the form and its panels.
  form->grpVisualStyles->ClickItem(2);  // "Gradient": no handler
  EXPECT_EQ(form->CurrentVisualStyle(), vsClassic);
  EXPECT_EQ(form->sbrMain->VisualStyle(), vsClassic);
}

TEST_F(MainFormTest, CustomThenSystemKeepsTheGroupsBoundToTheController) {
  // At start none of these groups is bound to a group controller.
  for (TGroupStandIn* g : {form->grpVisualStyles, form->grpGroupBarStyles, form->grpDemos, form->grpToolbar})
    EXPECT_EQ(g->GroupController(), nullptr);
  // Going through Custom and back to System must bind the four groups to VxGroupController1, leave
  // grpVclStyles unbound and return the group bar to system colours.
  form->grpVisualStyles->ClickItem(5);  // Custom
  form->grpVisualStyles->ClickItem(3);  // System
  for (TGroupStandIn* g : {form->grpVisualStyles, form->grpGroupBarStyles, form->grpDemos, form->grpToolbar})
    EXPECT_EQ(g->GroupController(), form->VxGroupController1) << g->Name();
  EXPECT_EQ(form->grpVclStyles->GroupController(), nullptr);
  EXPECT_EQ(form->VxGroupBar1->GradientColorStyle(), gcsSystem);
}

TEST_F(MainFormTest, GroupBarStylesAndToolbarText) {
  form->grpGroupBarStyles->ClickItem(0);
  EXPECT_EQ(form->VxGroupBar1->Style(), gbsCategoryView);
  // Category view and task list each set their own bar colour; Outlook sets none and keeps the
  // previous one.
  EXPECT_EQ(form->VxGroupBar1->Color(), RGB(185, 145, 85));
  form->grpGroupBarStyles->ClickItem(1);
  EXPECT_EQ(form->VxGroupBar1->Style(), gbsTaskList);
  EXPECT_EQ(form->VxGroupBar1->Color(), RGB(240, 230, 180));
  form->grpGroupBarStyles->ClickItem(2);
  EXPECT_EQ(form->VxGroupBar1->Style(), gbsOutlook);
  EXPECT_EQ(form->VxGroupBar1->Color(), RGB(240, 230, 180));  // unchanged

  form->grpToolbar->ClickItem(2);
  EXPECT_EQ(form->tbrMain->TextOptions(), ttoNoTextLabels);
  form->grpToolbar->ClickItem(3);
  EXPECT_EQ(form->tbrMain->TextOptions(), ttoSelectiveTextOnRight);
  form->grpToolbar->ClickItem(1);
  EXPECT_EQ(form->tbrMain->TextOptions(), ttoShowTextLabels);
  form->grpToolbar->ClickItem(0);
  // Item 0 opens the toolbar customisation once instead of changing text options.
  EXPECT_EQ(form->tbrMain->CustomizeCount(), 1);
}

TEST_F(MainFormTest, WidgetsWindowComesAndGoes) {
  // Page 10 opens a separate Widgets window as well as switching the sheet.
  Page(10)->Execute();
  kit.Pump();
  TFrmWidgets* first = form->FWidgetsForm;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->Visible());
  EXPECT_EQ(first->Caption(), "Widgets");
  EXPECT_EQ(form->pgcWorkArea->ActivePageIndex(), 10);
  // The label only brings the open window forward.
  form->lblWidgetFormToFrontClick(nullptr);
  EXPECT_EQ(form->FWidgetsForm, first);
  bool destroyed = false;
  // The hook shows that closing frees the window; after pumping, the form's pointer is cleared and
  // page 10 must build a fresh, visible one.
  first->OnDestroy = [&](TObject*) { destroyed = true; };
  first->Close();
  kit.Pump();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(form->FWidgetsForm, nullptr);
  Page(10)->Execute();
  kit.Pump();
  ASSERT_NE(form->FWidgetsForm, nullptr);
  EXPECT_TRUE(form->FWidgetsForm->Visible());
}

TEST_F(MainFormTest, ViewTogglesAndHiddenNotesStillLoad) {
  struct TCase {
    TMenuItem* Item;
    TControl* Target;
  };
  const TCase cases[] = {{form->mnuMainToolbar, form->tbrMain},
                         {form->mnuStatusBar, form->sbrMain},
                         {form->mnuNotes, form->pnlNotes}};
  for (const TCase& c : cases) {
    // Each View item starts checked, and one click unchecks it and hides its control.
    EXPECT_TRUE(c.Item->Checked());
    c.Item->Click();
    EXPECT_FALSE(c.Item->Checked());
    EXPECT_FALSE(c.Target->Visible());
  }
  // With the notes panel hidden, a page switch still fills edtNotes from the page's file.
  Page(3)->Execute();
  EXPECT_NE(NotesText().find(FileText(form->Path() + "Edits.txt")), std::string::npos);
  EXPECT_TRUE(errors.empty());
  // A second click on each item shows its control again.
  for (const TCase& c : cases) {
    c.Item->Click();
    EXPECT_TRUE(c.Item->Checked());
    EXPECT_TRUE(c.Target->Visible());
  }
}

TEST_F(MainFormTest, DemoMenuReachesEveryPageAndExits) {
  // One Demo menu item per page in catalogue order, then a separator and Exit.
  ASSERT_EQ(form->mnuDemo->Count(), DemoPageCount + 2);
  for (int tag = 0; tag < DemoPageCount; ++tag) {
    TMenuItem* item = form->mnuDemo->Items(tag);
    EXPECT_EQ(item->Caption(), DemoCatalogue[size_t(tag)].Caption);
    item->Click();
    EXPECT_EQ(form->pgcWorkArea->ActivePageIndex(), tag);
  }
  EXPECT_EQ(form->mnuDemo->Items(DemoPageCount)->Caption(), "-");
  EXPECT_EQ(form->mnuExit->ShortCut(), TextToShortCut("Alt+F4"));
  form->mnuExit->Click();
  // Exit requests termination; ProcessMessages lets the request complete, and the toolbar layout
  // is saved once on the way out.
  Application->ProcessMessages();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(form->tbrMain->SaveCount(), 1);
}

// A notes file that cannot be read is reported, the notes stay empty, and
// the indicators still name the page on screen.
// The window's placement is saved on close and restored by the next run:
// the window starts maximized as designed, and returns to the saved bounds
// when restored.
TEST_F(MainFormTest, PlacementIsKeptBetweenRuns) {
  // Worked numbers: left 40, top 50, width 700, height 500 give the normal rectangle 40, 50, 740,
  // 550, as right = 40 + 700 and bottom = 50 + 500.
  form->SetWindowState(wsNormal);
  form->SetBounds(40, 50, 700, 500);
  kit.Pump();
  form->mnuExit->Click();
  Application->ProcessMessages();
  EXPECT_TRUE(std::filesystem::exists(settingsDir / "VCDemo.ini"));
  EXPECT_TRUE(errors.empty());
  // ResetState and a second CreateForm act as a second run in the same process, reading the INI
  // written on Exit.
  Application->ResetState();
  kit.Pump();
  Application->CreateForm(form);
  form->Show();
  kit.Pump();
  // The saved bounds become the restored rectangle, while the window still opens maximized.
  EXPECT_EQ(form->WindowState(), wsMaximized);
  TWindowPlacement placement;
  ASSERT_TRUE(GetWindowPlacement(form->Handle(), placement));
  EXPECT_EQ(placement.rcNormalPosition, (TRect{40, 50, 740, 550}));
}

TEST_F(MainFormTest, MissingNotesFileIsReportedAndTheSwitchCompletes) {
  // This folder holds no notes files, so page 4's ComboBoxes.txt cannot be opened.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vx-mainform-notes";
  std::filesystem::create_directories(dir);
  form->SetPath(dir.string() + "/");
  Page(4)->Execute();
  // The failure reaches ShowExceptionHook exactly once, naming the file and the system's reason,
  // and the rest of the switch still runs.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("ComboBoxes.txt"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("No such file"), std::string::npos) << errors[0];
  EXPECT_EQ(NotesText(), "");
  EXPECT_EQ(form->pgcWorkArea->ActivePageIndex(), 4);
  EXPECT_EQ(form->stsSection->Caption(), "Combo Box Controls");
  EXPECT_EQ(form->Tray->Hint(), "VC Demo: Combo Box Controls");
  EXPECT_TRUE(Page(4)->Checked());
  EXPECT_FALSE(Page(0)->Checked());
  std::filesystem::remove_all(dir);
}

}  // namespace
