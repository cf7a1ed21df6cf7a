// Plain stand-ins for the library controls the demo's main window is made
// of (page control, toolbar, group bar, status bar, size panels, tray icon,
// menu and group controllers). Each keeps the name of its role and exactly
// the members the main window's logic uses, so that replacing one with the
// library's control changes only its declaration here and its creation in
// MainForm.cpp. They draw little: enough to navigate the demo.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/ui/actnlist.h"
#include "host/ui/buttons.h"
#include "host/ui/extctrls.h"
#include "lib/common/VxCommon.h"

enum TVxToolbarTextOptions { ttoNoTextLabels, ttoShowTextLabels, ttoSelectiveTextOnRight, ttoCustom };
enum TVxGroupBarStyle { gbsCategoryView, gbsTaskList, gbsOutlook };
enum TVxBalloonHintIcon { bhiNone, bhiInfo, bhiWarning, bhiError };

// A panel that records the visual style it was given (size panels, header
// panels, status bar).
class TStyledPanelStandIn : public TPanel {
public:
  explicit TStyledPanelStandIn(TComponent* AOwner);
  std::string ClassName() const override { return "TStyledPanelStandIn"; }
  TVxVisualStyle VisualStyle() const { return FVisualStyle; }
  void SetVisualStyle(TVxVisualStyle Value);
  TVxGradientColorStyle GradientColorStyle() const { return FGradientColorStyle; }
  void SetGradientColorStyle(TVxGradientColorStyle Value);

private:
  TVxVisualStyle FVisualStyle = vsGradient;
  TVxGradientColorStyle FGradientColorStyle = gcsSystem;
};

// The work area: a container showing one of its sheets at a time, no tabs.
class TPageControlStandIn : public TPanel {
public:
  explicit TPageControlStandIn(TComponent* AOwner);
  std::string ClassName() const override { return "TPageControlStandIn"; }
  // Adds a sheet (a client-aligned panel) named Name; the first becomes
  // the active one.
  TPanel* AddPage(const std::string& Name);
  int PageCount() const { return int(FPages.size()); }
  TPanel* Pages(int Index) const { return FPages.at(size_t(Index)); }
  TPanel* ActivePage() const { return FActivePage; }
  void SetActivePage(TPanel* Value);
  int ActivePageIndex() const;
  void SetActivePageIndex(int Value);
  TColor FlatColor() const { return FFlatColor; }
  void SetFlatColor(TColor Value);

private:
  std::vector<TPanel*> FPages;
  TPanel* FActivePage = nullptr;
  TColor FFlatColor = clBtnShadow;
};

// The main toolbar: one grouped button per action; records layout and
// customization requests.
class TToolbarStandIn : public TStyledPanelStandIn {
public:
  explicit TToolbarStandIn(TComponent* AOwner);
  std::string ClassName() const override { return "TToolbarStandIn"; }
  TSpeedButton* AddButton(TCustomAction* Action);
  void RestoreLayout() { ++FRestoreCount; }
  void SaveLayout() { ++FSaveCount; }
  void Customize(bool Arg) {
    (void)Arg;
    ++FCustomizeCount;
  }
  TVxToolbarTextOptions TextOptions() const { return FTextOptions; }
  void SetTextOptions(TVxToolbarTextOptions Value) { FTextOptions = Value; }
  int RestoreCount() const { return FRestoreCount; }
  int SaveCount() const { return FSaveCount; }
  int CustomizeCount() const { return FCustomizeCount; }
  // Puts down the button of Action (the group's other buttons pop up).
  void ShowChecked(TCustomAction* Action);

private:
  std::vector<std::pair<TCustomAction*, TSpeedButton*>> FButtons;
  TVxToolbarTextOptions FTextOptions = ttoShowTextLabels;
  int FRestoreCount = 0, FSaveCount = 0, FCustomizeCount = 0;
};

class TGroupControllerStandIn : public TComponent {
public:
  explicit TGroupControllerStandIn(TComponent* AOwner) : TComponent(AOwner) {}
  std::string ClassName() const override { return "TGroupControllerStandIn"; }
};

class TMenuControllerStandIn : public TComponent {
public:
  explicit TMenuControllerStandIn(TComponent* AOwner) : TComponent(AOwner) {}
  std::string ClassName() const override { return "TMenuControllerStandIn"; }
  TVxGradientColorStyle GradientColorStyle = gcsSystem;  // a field, as the menus read it when shown
};

struct TGroupItemStandIn {
  std::string Caption;
  intptr_t Tag = 0;
  int Indent = 0;
  TCustomAction* Action = nullptr;  // the item runs the action and takes its caption
  TNotifyEvent OnClick;

  static TGroupItemStandIn ForAction(TCustomAction* AAction) {
    TGroupItemStandIn item;
    item.Action = AAction;
    return item;
  }
  static TGroupItemStandIn Separator() {
    TGroupItemStandIn item;
    item.Caption = "-";
    return item;
  }
};

// A group of the group bar: a caption and its items.
class TGroupStandIn : public TComponent {
public:
  TGroupStandIn(TComponent* AOwner, const std::string& Caption) : TComponent(AOwner), FCaption(Caption) {}
  std::string ClassName() const override { return "TGroupStandIn"; }
  const std::string& Caption() const { return FCaption; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  bool Opened() const { return FOpened; }
  void SetOpened(bool Value) { FOpened = Value; }
  TGroupControllerStandIn* GroupController() const { return FGroupController; }
  void SetGroupController(TGroupControllerStandIn* Value) { FGroupController = Value; }
  std::vector<TGroupItemStandIn> Items;
  // Runs item Index as a click does (the sender is this group, the item's
  // tag is passed through TagOfSender).
  void ClickItem(int Index);
  // The tag of the item being clicked (the group-bar items' handlers read
  // their sender's tag).
  intptr_t ClickedTag() const { return FClickedTag; }

private:
  std::string FCaption;
  bool FVisible = true;
  bool FOpened = true;
  TGroupControllerStandIn* FGroupController = nullptr;
  intptr_t FClickedTag = 0;
};

// The navigation bar: its groups' captions and (open groups') items as
// rows; a click on an item runs it, a click on a caption opens or closes
// the group.
class TGroupBarStandIn : public TStyledPanelStandIn {
public:
  explicit TGroupBarStandIn(TComponent* AOwner);
  std::string ClassName() const override { return "TGroupBarStandIn"; }
  TGroupStandIn* AddGroup(const std::string& Name, const std::string& Caption);
  int GroupCount() const { return int(FGroups.size()); }
  TGroupStandIn* Groups(int Index) const { return FGroups.at(size_t(Index)); }
  TVxGroupBarStyle Style() const { return FStyle; }
  void SetStyle(TVxGroupBarStyle Value);
  static constexpr int RowHeight = 20;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  std::vector<TGroupStandIn*> FGroups;
  TVxGroupBarStyle FStyle = gbsCategoryView;
};

// The section pane of the status bar: an image index and a caption.
class TGlyphStatusStandIn : public TPanel {
public:
  explicit TGlyphStatusStandIn(TComponent* AOwner);
  std::string ClassName() const override { return "TGlyphStatusStandIn"; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }

private:
  int FImageIndex = 0;
};

// The notification-area icon: what it would show.
class TTrayIconStandIn : public TComponent {
public:
  explicit TTrayIconStandIn(TComponent* AOwner) : TComponent(AOwner) {}
  std::string ClassName() const override { return "TTrayIconStandIn"; }
  int IconIndex() const { return FIconIndex; }
  void SetIconIndex(int Value) { FIconIndex = Value; }
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  void ShowBalloonHint(const std::string& Title, const std::string& Text, int TimeoutSeconds, TVxBalloonHintIcon Icon);
  std::string LastBalloonTitle, LastBalloonText;
  int LastBalloonTimeout = 0;
  TVxBalloonHintIcon LastBalloonIcon = bhiNone;

private:
  int FIconIndex = 0;
  std::string FHint;
};

// The style list of the group bar: items and the chosen one's text.
class TComboBoxStandIn : public TPanel {
public:
  explicit TComboBoxStandIn(TComponent* AOwner);
  std::string ClassName() const override { return "TComboBoxStandIn"; }
  TStrings& Items() { return *FItems; }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  std::string Text() const { return FItemIndex >= 0 ? FItems->Strings(FItemIndex) : std::string(); }
  TNotifyEvent OnChange;

private:
  std::unique_ptr<TStringList> FItems;
  int FItemIndex = -1;
};
