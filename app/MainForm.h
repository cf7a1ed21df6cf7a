// The demo's main window: the catalogue of pages (created on first use),
// the notes pane, the section indicators, the visual-style switch and the
// View toggles.
#pragma once

#include <array>
#include <string>

#include "app/DemoCatalogue.h"
#include "app/DemoFrames.h"
#include "app/DemoStandIns.h"
#include "host/ui/actnlist.h"
#include "host/ui/edits.h"
#include "host/ui/forms.h"
#include "host/ui/menus.h"
#include "lib/common/VxCommon.h"
#include "lib/common/VxCommonSettings.h"
#include "lib/common/VxForms.h"

class TfrmMain : public TForm {
public:
  explicit TfrmMain(TComponent* AOwner);
  std::string ClassName() const override { return "TfrmMain"; }

  // ---- Components the logic touches
  TPageControlStandIn* pgcWorkArea = nullptr;
  std::array<TPanel*, DemoPageCount> Sheets{};  // tabWelcome ... tabSendMessages
  TPanel* tabWelcome = nullptr;
  TPanel* tabCustomFraming = nullptr;
  TPanel* tabWidgets = nullptr;
  TToolbarStandIn* tbrMain = nullptr;
  TStyledPanelStandIn* pnlGroupBar = nullptr;
  TGroupBarStandIn* VxGroupBar1 = nullptr;
  TGroupStandIn* grpVclStyles = nullptr;
  TGroupStandIn* grpDemos = nullptr;
  TGroupStandIn* grpVisualStyles = nullptr;
  TGroupStandIn* grpGroupBarStyles = nullptr;
  TGroupStandIn* grpToolbar = nullptr;
  TComboBoxStandIn* cbxVclStyles = nullptr;
  TStyledPanelStandIn* pnlNotes = nullptr;
  TMemo* edtNotes = nullptr;
  TStyledPanelStandIn* sbrMain = nullptr;
  TGlyphStatusStandIn* stsSection = nullptr;
  TStyledPanelStandIn* pnlHeader = nullptr;
  TStyledPanelStandIn* pnlWidgetsHeader = nullptr;
  TTrayIconStandIn* Tray = nullptr;
  TMenuControllerStandIn* VxMenuController1 = nullptr;
  TGroupControllerStandIn* VxGroupController1 = nullptr;
  TVxRegIniFile* VxRegIniFile1 = nullptr;
  TVxFormState* VxFormState1 = nullptr;
  TActionList* ActionList1 = nullptr;
  std::array<TAction*, DemoPageCount> PageActions{};  // actWelcome ... actSendMessages, by tag
  TAction* actToolbarCustomize = nullptr;
  TAction* actWindowCloseAll = nullptr;
  TMainMenu* mnuMain = nullptr;
  TMenuItem* mnuDemo = nullptr;
  TMenuItem* mnuExit = nullptr;
  TMenuItem* mnuView = nullptr;
  TMenuItem* mnuMainToolbar = nullptr;
  TMenuItem* mnuStatusBar = nullptr;
  TMenuItem* mnuNotes = nullptr;

  // ---- Page frames, created on first use
  TFmeCustomFraming* FCustomFramingFrame = nullptr;
  TFmeTabs* FTabsFrame = nullptr;
  TFmeEdits* FEditsFrame = nullptr;
  TFmeComboBoxes* FComboBoxesFrame = nullptr;
  TFmeListBoxes* FListBoxesFrame = nullptr;
  TFmeCommonControls* FCommonControlsFrame = nullptr;
  TFmeButtons* FButtonsFrame = nullptr;
  TFmeDisplay* FDisplayFrame = nullptr;
  TFmeReservations* FReservationsFrame = nullptr;
  TFmeShell* FShellFrame = nullptr;
  TFmeLauncher* FLauncherFrame = nullptr;
  TFmeSendMessages* FSendMessagesFrame = nullptr;
  TFrmWidgets* FWidgetsForm = nullptr;

  // ---- Logic
  const std::string& Path() const { return FPath; }
  // Notes come from this folder (the executable's, with a trailing "/").
  void SetPath(const std::string& Value) { FPath = Value; }
  TVxVisualStyle CurrentVisualStyle() const { return FCurrentVS; }
  TVxGradientColorStyle CurrentGradientColorStyle() const { return FCurrentGCS; }

  void FormCreate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void LoadNotes(const std::string& FileName);
  void RestoreMainNotes();
  void ClearNotes();
  void CheckCurrentAction(TCustomAction* Action);
  void ShowSection(int Index);
  void ShowWidgetsForm();
  void ClearWidgetRef();
  // The page actions' handler: Sender is the action, its tag the page.
  void PageActionExecute(TObject* Sender);
  void actWelcomeExecute(TObject* Sender);
  void actWidgetsExecute(TObject* Sender);
  // The clicked item's tag (1 Classic, 2 Win XP, 3 System, 4 MSOffice,
  // 5 Custom) picks the style; any other tag gives Gradient with System.
  void VisualStyleClick(TObject* Sender);
  void VxGroup1Items0Click(TObject* Sender);
  void VxGroup1Items1Click(TObject* Sender);
  void VxGroup1Items2Click(TObject* Sender);
  void GrpToolbarShowTextClick(TObject* Sender);
  void GrpToolbarNoTextClick(TObject* Sender);
  void GrpToolbarTextRightClick(TObject* Sender);
  void actToolbarCustomizeExecute(TObject* Sender);
  void mnuMainToolbarClick(TObject* Sender);
  void mnuStatusBarClick(TObject* Sender);
  void mnuNotesClick(TObject* Sender);
  void mnuExitClick(TObject* Sender);
  void actWindowCloseAllExecute(TObject* Sender);
  void cbxVclStylesChange(TObject* Sender);
  void lblWidgetFormToFrontClick(TObject* Sender);

  // The frame of a page (null for Welcome and Widgets, or before its first
  // showing).
  TDemoFrame* FrameOf(int Tag) const;

private:
  void BuildComponents();
  void BuildActions();
  void BuildMenu();
  void BuildGroupBar();
  // Step 1 of the page switch: the page's frame, created once.
  void EnsureFrame(int Tag);
  // Steps 2 to 5 of the page switch.
  void SwitchTo(int Tag);

  std::string FPath;
  TVxVisualStyle FCurrentVS = vsGradient;
  TVxGradientColorStyle FCurrentGCS = gcsSystem;
};

extern TfrmMain* frmMain;
