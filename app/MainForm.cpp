// The demo's main window (see MainForm.h).
#include "app/MainForm.h"

#include <unistd.h>

#include "host/core/sysutils.h"
#include "host/ui/stdctrls.h"
#include "host/ui/styles.h"

// Set by the constructor, so it points to the last main window constructed.
TfrmMain* frmMain = nullptr;

namespace {

// These tags are positions in DemoCatalogue and SectionTitles, and also sheet indexes.
constexpr int TagWelcome = 0;
constexpr int TagCustomFraming = 1;
constexpr int TagWidgets = 10;

}  // namespace

// The build order matters. BuildComponents adds toolbar buttons for PageActions, so BuildActions
// must run first. BuildMenu and BuildGroupBar also use those actions, and BuildGroupBar needs
// VxGroupBar1 from BuildComponents. ChainEvents runs after OnCreate and OnClose are assigned.
TfrmMain::TfrmMain(TComponent* AOwner) : TForm(AOwner) {
  frmMain = this;
  SetName("frmMain");
  SetCaption("Vexa Components 6 Demo");
  SetColor(clBtnFace);
  Font().SetName("Verdana");
  Font().SetHeight(-11);
  SetClientWidth(978);
  SetClientHeight(644);
  SetWindowState(wsMaximized);
  BuildActions();
  BuildComponents();
  BuildMenu();
  BuildGroupBar();
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  // The window's placement is kept in the demo's settings (section
  // "frmMainFormState"): restored when first shown, saved on close before
  // FormClose runs.
  VxFormState1->ChainEvents();
}

// [SECTION] Building the window

void TfrmMain::BuildActions() {
  ActionList1 = new TActionList(this);
  ActionList1->SetName("ActionList1");
  // Each action's tag is its catalogue index. Welcome starts checked. Widgets opens its window,
  // and every other page goes through PageActionExecute, which reads the tag back from the sender.
  for (int tag = 0; tag < DemoPageCount; ++tag) {
    const TDemoPage& page = DemoCatalogue[size_t(tag)];
    auto* action = new TAction(this);
    action->SetName(page.ActionName);
    action->SetCaption(page.Caption);
    action->SetCategory("Samples");
    action->SetTag(tag);
    action->SetImageIndex(page.ImageIndex);
    action->SetHint(page.Hint);
    action->SetActionList(ActionList1);
    if (tag == TagWelcome) {
      action->OnExecute = [this](TObject* Sender) { actWelcomeExecute(Sender); };
      action->SetChecked(true);
    } else if (tag == TagWidgets) {
      action->OnExecute = [this](TObject* Sender) { actWidgetsExecute(Sender); };
    } else {
      action->OnExecute = [this](TObject* Sender) { PageActionExecute(Sender); };
    }
    PageActions[size_t(tag)] = action;
  }
  actToolbarCustomize = new TAction(this);
  actToolbarCustomize->SetName("actToolbarCustomize");
  actToolbarCustomize->SetCategory("Toolbar");
  actToolbarCustomize->SetCaption("Customize Toolbar");
  actToolbarCustomize->SetImageIndex(21);
  actToolbarCustomize->SetActionList(ActionList1);
  actToolbarCustomize->OnExecute = [this](TObject* Sender) { actToolbarCustomizeExecute(Sender); };

  actWindowCloseAll = new TAction(this);
  actWindowCloseAll->SetName("actWindowCloseAll");
  actWindowCloseAll->SetCategory("Window");
  actWindowCloseAll->SetCaption("Close All");
  actWindowCloseAll->SetActionList(ActionList1);
  actWindowCloseAll->OnExecute = [this](TObject* Sender) { actWindowCloseAllExecute(Sender); };
  // The standard window actions exist, disabled, in no menu or toolbar.
  const std::pair<const char*, const char*> windowActions[] = {
      {"actWindowClose", "C&lose"},         {"actWindowCascade", "&Cascade"},
      {"actWindowTileHorizontal", "Tile &Horizontally"}, {"actWindowTileVertical", "&Tile Vertically"},
      {"actWindowMinimizeAll", "&Minimize All"}, {"actWindowArrange", "&Arrange"}};
  // These actions are not kept in fields; the form owns them and ActionList1 lists them.
  for (const auto& [name, caption] : windowActions) {
    auto* action = new TAction(this);
    action->SetName(name);
    action->SetCategory("Window");
    action->SetCaption(caption);
    action->SetEnabled(false);
    action->SetActionList(ActionList1);
  }
}

void TfrmMain::BuildComponents() {
  // The form-state component reads and writes through this settings file, so both must exist
  // before the constructor's ChainEvents call.
  VxRegIniFile1 = new TVxRegIniFile(this);
  VxRegIniFile1->SetName("VxRegIniFile1");
  VxFormState1 = new TVxFormState(this);
  VxFormState1->SetName("VxFormState1");
  VxFormState1->SetRegIniFile(VxRegIniFile1);
  Tray = new TTrayIconStandIn(this);
  Tray->SetName("Tray");
  Tray->SetHint("VC Demo: Welcome");
  VxMenuController1 = new TMenuControllerStandIn(this);
  VxMenuController1->SetName("VxMenuController1");
  VxGroupController1 = new TGroupControllerStandIn(this);
  VxGroupController1->SetName("VxGroupController1");

  // Docking order: toolbar, group bar, notes, status bar, work area.
  tbrMain = new TToolbarStandIn(this);
  tbrMain->SetName("tbrMain");
  tbrMain->SetAlign(alTop);
  tbrMain->SetHeight(44);
  tbrMain->SetParent(this);
  // Buttons are added in tag order, one per page action, so the toolbar mirrors the catalogue.
  for (TAction* action : PageActions) {
    TSpeedButton* button = tbrMain->AddButton(action);
    if (action == PageActions[TagWelcome]) button->SetShowHint(false);
  }
  // The Welcome button starts down, matching its checked action.
  tbrMain->ShowChecked(PageActions[TagWelcome]);

  pnlGroupBar = new TStyledPanelStandIn(this);
  pnlGroupBar->SetName("pnlGroupBar");
  pnlGroupBar->SetCaption("");
  pnlGroupBar->SetAlign(alLeft);
  pnlGroupBar->SetWidth(187);
  pnlGroupBar->SetParent(this);

  // The style list is docked at the top of the group-bar panel, and the group bar fills the rest.
  cbxVclStyles = new TComboBoxStandIn(this);
  cbxVclStyles->SetName("cbxVclStyles");
  cbxVclStyles->SetAlign(alTop);
  cbxVclStyles->SetHeight(22);
  cbxVclStyles->SetParent(pnlGroupBar);
  cbxVclStyles->OnChange = [this](TObject* Sender) { cbxVclStylesChange(Sender); };

  VxGroupBar1 = new TGroupBarStandIn(this);
  VxGroupBar1->SetName("VxGroupBar1");
  VxGroupBar1->SetAlign(alClient);
  VxGroupBar1->SetParent(pnlGroupBar);

  pnlNotes = new TStyledPanelStandIn(this);
  pnlNotes->SetName("pnlNotes");
  pnlNotes->SetCaption("");
  pnlNotes->SetAlign(alRight);
  pnlNotes->SetWidth(239);
  pnlNotes->SetParent(this);

  edtNotes = new TMemo(this);
  edtNotes->SetName("edtNotes");
  edtNotes->SetAlign(alClient);
  edtNotes->SetColor(clInfoBk);
  edtNotes->SetReadOnly(true);
  edtNotes->SetWordWrap(true);
  edtNotes->SetScrollBars(ssVertical);
  edtNotes->SetParent(pnlNotes);

  sbrMain = new TStyledPanelStandIn(this);
  sbrMain->SetName("sbrMain");
  sbrMain->SetCaption("");
  sbrMain->SetAlign(alBottom);
  sbrMain->SetHeight(19);
  sbrMain->SetParent(this);

  stsSection = new TGlyphStatusStandIn(this);
  stsSection->SetName("stsSection");
  stsSection->SetAlign(alLeft);
  stsSection->SetWidth(220);
  stsSection->SetCaption("Welcome");
  stsSection->SetParent(sbrMain);

  pgcWorkArea = new TPageControlStandIn(this);
  pgcWorkArea->SetName("pgcWorkArea");
  pgcWorkArea->SetAlign(alClient);
  pgcWorkArea->SetParent(this);
  // Sheets are added in tag order, so sheet index equals tag; SetActivePageIndex(Tag) in SwitchTo
  // depends on this. Sheet 0, Welcome, is the one visible at start.
  for (int tag = 0; tag < DemoPageCount; ++tag)
    Sheets[size_t(tag)] = pgcWorkArea->AddPage(DemoCatalogue[size_t(tag)].SheetName);
  tabWelcome = Sheets[TagWelcome];
  tabCustomFraming = Sheets[TagCustomFraming];
  tabWidgets = Sheets[TagWidgets];

  // Welcome and Widgets have no frame, so their headers are built here. VisualStyleClick restyles
  // both.
  pnlHeader = MakeHeaderPanel(this, tabWelcome, "pnlHeader", "Welcome to Vexa Components 6");
  auto* welcomeImage = new TPanel(this);
  welcomeImage->SetName("pnlWelcomeImage");
  welcomeImage->SetCaption("");
  welcomeImage->SetBevelOuter(bvNone);
  welcomeImage->SetColor(clWhite);
  welcomeImage->SetAlign(alClient);
  welcomeImage->SetParent(tabWelcome);

  pnlWidgetsHeader = MakeHeaderPanel(this, tabWidgets, "pnlWidgetsHeader", "Widgets");
  auto* label = new TLabel(this);
  label->SetName("lblWidgetFormToFront");
  label->SetCaption("Bring shaped form back to front");
  label->SetLeft(8);
  label->SetTop(48);
  label->SetParentFont(false);
  label->Font().SetName("Verdana");
  label->Font().SetHeight(-11);
  label->Font().SetStyle({fsUnderline});
  label->Font().SetColor(clBlue);
  label->SetCursor(crHandPoint);
  label->OnClick = [this](TObject* Sender) { lblWidgetFormToFrontClick(Sender); };
  label->SetParent(tabWidgets);
}

void TfrmMain::BuildMenu() {
  mnuMain = new TMainMenu(this);
  mnuMain->SetName("mnuMain");
  mnuDemo = new TMenuItem(this);
  mnuDemo->SetName("mnuDemo");
  mnuDemo->SetCaption("&Demo");
  for (TAction* action : PageActions) {
    auto* item = new TMenuItem(this);
    item->SetAction(action);
    mnuDemo->Add(item);
  }
  auto* separator = new TMenuItem(this);
  separator->SetCaption("-");
  mnuDemo->Add(separator);
  mnuExit = new TMenuItem(this);
  mnuExit->SetName("mnuExit");
  mnuExit->SetCaption("E&xit");
  mnuExit->SetShortCut(TextToShortCut("Alt+F4"));
  mnuExit->OnClick = [this](TObject* Sender) { mnuExitClick(Sender); };
  mnuDemo->Add(mnuExit);

  mnuView = new TMenuItem(this);
  mnuView->SetName("mnuView");
  mnuView->SetCaption("&View");
  // Each toggle starts checked because the toolbar, status bar and notes panel all start visible.
  // Its click handler is the given member function.
  auto addToggle = [this](const char* name, const char* caption, void (TfrmMain::*handler)(TObject*)) {
    auto* item = new TMenuItem(this);
    item->SetName(name);
    item->SetCaption(caption);
    item->SetChecked(true);
    item->OnClick = [this, handler](TObject* Sender) { (this->*handler)(Sender); };
    mnuView->Add(item);
    return item;
  };
  mnuMainToolbar = addToggle("mnuMainToolbar", "&Main Toolbar", &TfrmMain::mnuMainToolbarClick);
  mnuStatusBar = addToggle("mnuStatusBar", "&Status Bar", &TfrmMain::mnuStatusBarClick);
  mnuNotes = addToggle("mnuNotes", "&Notes", &TfrmMain::mnuNotesClick);

  mnuMain->Items()->Add(mnuDemo);
  mnuMain->Items()->Add(mnuView);
  SetMenu(mnuMain);
}

void TfrmMain::BuildGroupBar() {
  // Groups show in this order: VCL Styles (hidden until FormCreate), Demos, Visual Styles,
  // GroupBar Styles and Toolbar Settings (both start closed).
  grpVclStyles = VxGroupBar1->AddGroup("grpVclStyles", "VCL Styles");
  grpVclStyles->SetVisible(false);  // made visible at start

  grpDemos = VxGroupBar1->AddGroup("grpDemos", "Demos");
  grpDemos->Items.push_back(TGroupItemStandIn::ForAction(PageActions[TagWelcome]));
  grpDemos->Items.push_back(TGroupItemStandIn::Separator());
  for (int tag = 1; tag < DemoPageCount; ++tag) grpDemos->Items.push_back(TGroupItemStandIn::ForAction(PageActions[size_t(tag)]));

  grpVisualStyles = VxGroupBar1->AddGroup("grpVisualStyles", "Visual Styles");
  auto styleClick = [this](TObject* Sender) { VisualStyleClick(Sender); };
  // Each Tag here is what VisualStyleClick maps: 1 Classic, 2 Win XP, 3 to 5 the gradient colour
  // styles. Those three are indented one level under "Gradient". Gradient has neither a handler
  // nor an action, so clicking it only records tag 0.
  grpVisualStyles->Items = {{"Classic", 1, 0, nullptr, styleClick}, {"Win XP", 2, 0, nullptr, styleClick},
                            {"Gradient", 0, 0, nullptr, nullptr},   {"System", 3, 1, nullptr, styleClick},
                            {"MSOffice", 4, 1, nullptr, styleClick}, {"Custom", 5, 1, nullptr, styleClick}};

  grpGroupBarStyles = VxGroupBar1->AddGroup("grpGroupBarStyles", "GroupBar Styles");
  grpGroupBarStyles->SetOpened(false);
  grpGroupBarStyles->Items = {
      {"gbsCategoryView", 0, 0, nullptr, [this](TObject* Sender) { VxGroup1Items0Click(Sender); }},
      {"gbsTaskList", 0, 0, nullptr, [this](TObject* Sender) { VxGroup1Items1Click(Sender); }},
      {"gbsOutlook", 0, 0, nullptr, [this](TObject* Sender) { VxGroup1Items2Click(Sender); }}};

  grpToolbar = VxGroupBar1->AddGroup("grpToolbar", "Toolbar Settings");
  grpToolbar->SetOpened(false);
  grpToolbar->Items = {
      TGroupItemStandIn::ForAction(actToolbarCustomize),
      {"Show Text Labels", 0, 0, nullptr, [this](TObject* Sender) { GrpToolbarShowTextClick(Sender); }},
      {"No Text Labels", 0, 0, nullptr, [this](TObject* Sender) { GrpToolbarNoTextClick(Sender); }},
      {"Selective Text on Right", 0, 0, nullptr, [this](TObject* Sender) { GrpToolbarTextRightClick(Sender); }}};
}

// [SECTION] Start and close

void TfrmMain::FormCreate(TObject*) {
  // FPath is the executable's folder with its trailing '/'. If the name has no '/', find_last_of
  // gives npos, npos + 1 wraps to 0, and FPath stays empty, so notes are read relative to the
  // current directory.
  if (FPath.empty()) {
    const std::string exe = Application->ExeName();
    FPath = exe.substr(0, exe.find_last_of('/') + 1);
  }
  tbrMain->RestoreLayout();
  // A missing MainForm.txt is reported, and start-up goes on with empty notes.
  try {
    RestoreMainNotes();
  } catch (...) {
    Application->HandleException(this);
  }
  ShowSection(TagWelcome);
  Tray->ShowBalloonHint("Vexa Components 6.1.12 Demo",
                        "This message brought to you via the TVxTrayIcon component. Use this icon to restore the "
                        "application after minimizing.",
                        10, bhiInfo);
  FCurrentVS = vsGradient;
  FCurrentGCS = gcsSystem;
  grpVclStyles->SetVisible(true);
  for (const std::string& name : TStyleManager::StyleNames()) cbxVclStyles->Items().Add(name);
  // If the active style is not in the list, IndexOf gives -1 and nothing is selected. SetItemIndex
  // does not raise OnChange, so filling the list never reapplies a style.
  cbxVclStyles->SetItemIndex(cbxVclStyles->Items().IndexOf(TStyleManager::ActiveStyleName()));
  VxGroupBar1->Invalidate();
}

void TfrmMain::FormClose(TObject*, TCloseAction&) { tbrMain->SaveLayout(); }

// [SECTION] Notes and indicators

void TfrmMain::LoadNotes(const std::string& FileName) {
  // Clearing first leaves the memo empty if LoadFromFile throws. For example, "Tabs" reads FPath +
  // "Tabs.txt".
  edtNotes->Clear();
  edtNotes->Lines().LoadFromFile(FPath + FileName + ".txt");
}

void TfrmMain::RestoreMainNotes() { LoadNotes("MainForm"); }

void TfrmMain::ClearNotes() { edtNotes->Clear(); }

void TfrmMain::CheckCurrentAction(TCustomAction* Action) {
  // Exactly one page action ends up checked. The repaint makes the group bar bold the new current
  // item.
  for (TAction* action : PageActions) action->SetChecked(action == Action);
  tbrMain->ShowChecked(Action);
  VxGroupBar1->Invalidate();
}

void TfrmMain::ShowSection(int Index) {
  // Index must be 0 to 13. The tray icon and status glyph both use the tag as their image index.
  Tray->SetIconIndex(Index);
  Tray->SetHint(std::string("VC Demo: ") + SectionTitles[size_t(Index)]);
  stsSection->SetImageIndex(Index);
  stsSection->SetCaption(SectionTitles[size_t(Index)]);
}

// [SECTION] Page switch

TDemoFrame* TfrmMain::FrameOf(int Tag) const {
  // Returns nullptr for tags 0 and 10, for tags out of range, and for frames not yet created.
  switch (Tag) {
    case 1: return FCustomFramingFrame;
    case 2: return FTabsFrame;
    case 3: return FEditsFrame;
    case 4: return FComboBoxesFrame;
    case 5: return FListBoxesFrame;
    case 6: return FCommonControlsFrame;
    case 7: return FButtonsFrame;
    case 8: return FDisplayFrame;
    case 9: return FReservationsFrame;
    case 11: return FShellFrame;
    case 12: return FLauncherFrame;
    case 13: return FSendMessagesFrame;
    default: return nullptr;
  }
}

namespace {
// Creates the frame into Ref once; the application owns it.
template <class T>
TDemoFrame* CreateFrameOnce(T*& Ref) {
  if (!Ref) Ref = new T(Application);
  return Ref;
}
}  // namespace

// A frame is built the first time its page is shown. Later calls return at the FrameOf check, so
// Init runs once per frame. The Application owns the frame, but it is parented on the sheet with
// the same tag, and it picks up the current style as it is created.
void TfrmMain::EnsureFrame(int Tag) {
  if (FrameOf(Tag)) return;
  TDemoFrame* frame = nullptr;
  switch (Tag) {
    case 1: frame = CreateFrameOnce(FCustomFramingFrame); break;
    case 2: frame = CreateFrameOnce(FTabsFrame); break;
    case 3: frame = CreateFrameOnce(FEditsFrame); break;
    case 4: frame = CreateFrameOnce(FComboBoxesFrame); break;
    case 5: frame = CreateFrameOnce(FListBoxesFrame); break;
    case 6: frame = CreateFrameOnce(FCommonControlsFrame); break;
    case 7: frame = CreateFrameOnce(FButtonsFrame); break;
    case 8: frame = CreateFrameOnce(FDisplayFrame); break;
    case 9: frame = CreateFrameOnce(FReservationsFrame); break;
    case 11: frame = CreateFrameOnce(FShellFrame); break;
    case 12: frame = CreateFrameOnce(FLauncherFrame); break;
    case 13: frame = CreateFrameOnce(FSendMessagesFrame); break;
    default: return;
  }
  frame->SetParent(Sheets[size_t(Tag)]);
  frame->SetAlign(alClient);
  frame->Init();
  frame->UpdateVisualStyle(FCurrentVS, FCurrentGCS);
}

// Shows the sheet, loads the notes and updates the indicators. A notes file
// that cannot be read is reported (its name and the reason) and leaves the
// notes empty; the indicators still follow the page on screen.
void TfrmMain::SwitchTo(int Tag) {
  // Both branches select sheet Tag, because sheet index equals tag.
  if (Tag == TagCustomFraming) pgcWorkArea->SetActivePage(tabCustomFraming);
  else pgcWorkArea->SetActivePageIndex(Tag);
  // By this point the sheet has already switched. A notes failure is reported, and the indicators
  // below are still updated.
  try {
    LoadNotes(DemoCatalogue[size_t(Tag)].NotesFile);
  } catch (...) {
    Application->HandleException(this);
  }
  ShowSection(Tag);
  CheckCurrentAction(PageActions[size_t(Tag)]);
}

void TfrmMain::PageActionExecute(TObject* Sender) {
  auto* action = dynamic_cast<TComponent*>(Sender);
  if (!action) return;
  // Only tags 1 to 13 pass, so tag 0 or a foreign sender does nothing. Tag 10 would pass, but
  // EnsureFrame makes no frame for it.
  const int tag = int(action->Tag());
  if (tag <= 0 || tag >= DemoPageCount) return;
  EnsureFrame(tag);
  SwitchTo(tag);
}

void TfrmMain::actWelcomeExecute(TObject*) { SwitchTo(TagWelcome); }

// The widgets window is shown before the sheet switches, so a notes failure in SwitchTo does not
// stop it from opening.
void TfrmMain::actWidgetsExecute(TObject*) {
  ShowWidgetsForm();
  SwitchTo(TagWidgets);
}

void TfrmMain::ShowWidgetsForm() {
  // Only one widgets window exists at a time. OnClosed clears the pointer, so the next call after
  // a close creates a fresh window. Every call brings the window to the front.
  if (!FWidgetsForm) {
    FWidgetsForm = new TFrmWidgets(Application);
    FWidgetsForm->OnClosed = [this](TObject*) { ClearWidgetRef(); };
    FWidgetsForm->AfterConstruction();
    FWidgetsForm->Show();
  }
  FWidgetsForm->BringFormToFront();
}

void TfrmMain::ClearWidgetRef() { FWidgetsForm = nullptr; }

void TfrmMain::lblWidgetFormToFrontClick(TObject*) { ShowWidgetsForm(); }

// [SECTION] Visual style

void TfrmMain::VisualStyleClick(TObject* Sender) {
  // A group-bar item passes its group as sender, so the tag comes from ClickedTag; any other
  // component passes its own Tag.
  intptr_t tag = 0;
  if (auto* group = dynamic_cast<TGroupStandIn*>(Sender)) tag = group->ClickedTag();
  else if (auto* component = dynamic_cast<TComponent*>(Sender)) tag = component->Tag();

  // Starts from Gradient with System colours, then the tag picks the change. Tags 1 and 2 replace
  // the visual style. Tags 3 to 5 select gradient colour style 0 to 2, so tag 4 gives
  // TVxGradientColorStyle(1) with vsGradient. Tag 0 or any other tag keeps the defaults.
  FCurrentVS = vsGradient;
  FCurrentGCS = gcsSystem;
  switch (tag) {
    case 1: FCurrentVS = vsClassic; break;
    case 2: FCurrentVS = vsWinXP; break;
    case 3:
    case 4:
    case 5: FCurrentGCS = TVxGradientColorStyle(tag - 3); break;
    default: break;
  }
  VxGroupBar1->SetVisualStyle(FCurrentVS);
  VxGroupBar1->SetGradientColorStyle(FCurrentGCS);
  // The group controller is assigned to the four named groups only for Gradient with gcsCustom;
  // this method never removes it.
  if (FCurrentVS == vsGradient && FCurrentGCS == gcsCustom) {
    for (TGroupStandIn* group : {grpVisualStyles, grpGroupBarStyles, grpDemos, grpToolbar})
      group->SetGroupController(VxGroupController1);
  }
  // These five panels always follow the chosen style.
  for (TStyledPanelStandIn* panel : {sbrMain, static_cast<TStyledPanelStandIn*>(tbrMain), pnlGroupBar, pnlHeader,
                                     pnlWidgetsHeader}) {
    panel->SetVisualStyle(FCurrentVS);
    panel->SetGradientColorStyle(FCurrentGCS);
  }
  VxMenuController1->GradientColorStyle = FCurrentGCS;
  // The page control's flat colour follows the colour style only under Gradient; otherwise it is
  // clBtnShadow.
  pgcWorkArea->SetFlatColor(FCurrentVS == vsGradient ? GetFlatBorderColor(FCurrentGCS) : clBtnShadow);
  // Frames are re-styled in this order; the widgets window keeps its look.
  for (int tag : {1, 2, 4, 5, 6, 3, 7, 8, 9, 11, 12, 13}) {
    // Only frames already created are restyled. Later ones get the current style from EnsureFrame.
    if (TDemoFrame* frame = FrameOf(tag)) frame->UpdateVisualStyle(FCurrentVS, FCurrentGCS);
  }
}

// [SECTION] Group-bar style, toolbar text, View, exit

void TfrmMain::VxGroup1Items0Click(TObject*) {
  // Category view and task list also recolour the bar. Outlook keeps whatever colour the bar last
  // had.
  VxGroupBar1->SetStyle(gbsCategoryView);
  VxGroupBar1->SetColor(RGB(185, 145, 85));
}

void TfrmMain::VxGroup1Items1Click(TObject*) {
  VxGroupBar1->SetStyle(gbsTaskList);
  VxGroupBar1->SetColor(RGB(240, 230, 180));
}

void TfrmMain::VxGroup1Items2Click(TObject*) { VxGroupBar1->SetStyle(gbsOutlook); }

// These handlers only record the text option on the toolbar.
void TfrmMain::GrpToolbarShowTextClick(TObject*) { tbrMain->SetTextOptions(ttoShowTextLabels); }
void TfrmMain::GrpToolbarNoTextClick(TObject*) { tbrMain->SetTextOptions(ttoNoTextLabels); }
void TfrmMain::GrpToolbarTextRightClick(TObject*) { tbrMain->SetTextOptions(ttoSelectiveTextOnRight); }

void TfrmMain::actToolbarCustomizeExecute(TObject*) { tbrMain->Customize(true); }

void TfrmMain::mnuMainToolbarClick(TObject*) {
  // The checked state flips first, and the controlled panel's visibility then follows it; the next
  // two handlers do the same.
  mnuMainToolbar->SetChecked(!mnuMainToolbar->Checked());
  tbrMain->SetVisible(mnuMainToolbar->Checked());
}

void TfrmMain::mnuStatusBarClick(TObject*) {
  mnuStatusBar->SetChecked(!mnuStatusBar->Checked());
  sbrMain->SetVisible(mnuStatusBar->Checked());
}

void TfrmMain::mnuNotesClick(TObject*) {
  mnuNotes->SetChecked(!mnuNotes->Checked());
  pnlNotes->SetVisible(mnuNotes->Checked());
}

void TfrmMain::mnuExitClick(TObject*) { Close(); }

// The main window has no MDI children: nothing to close.
void TfrmMain::actWindowCloseAllExecute(TObject*) {}

// Applies the chosen style by name. With no item selected the text is empty.
void TfrmMain::cbxVclStylesChange(TObject*) { TStyleManager::SetStyle(cbxVclStyles->Text()); }
