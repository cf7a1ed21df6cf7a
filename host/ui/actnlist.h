// Actions: one command (caption, checked and enabled state, image, hint,
// shortcut, handler) shared by every control and menu item that offers it.
// The clients follow the action through action links:
//
//   TAction* save = new TAction(form);
//   save->SetActionList(actions);
//   save->SetCaption("&Save");
//   save->OnExecute = [](TObject*) { ... };
//   save->OnUpdate = [&](TObject*) { save->SetEnabled(document.Modified()); };
//   button->SetAction(save);       // takes the caption, enabled state, ...
//
// An action that changes tells each client link (SetCaption, SetEnabled,
// ...); a link passes the new value on only while the client still shows
// the action's current value (IsCaptionLinked, ...), so a property the
// client was given by hand stays. The application's idle processing runs
// every action list's update (OnUpdate of each action).
//
// Clicks: a client with an OnClick of its own runs that; one without runs
// the action (the client's OnClick is never a copy of OnExecute, so
// IsOnExecuteLinked means "the client has no OnClick of its own").
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/core/component.h"
#include "host/ui/controls.h"
#include "host/ui/imglist.h"

// Key code | 0x2000 Shift | 0x4000 Ctrl | 0x8000 Alt (host/ui/menus.h has
// the helpers that make and read them).
using TShortCut = uint16_t;

class TBasicAction;
class TContainedAction;
class TCustomAction;
class TCustomActionList;

using TActionEvent = std::function<void(TBasicAction* Action, bool& Handled)>;
using THintEvent = std::function<void(std::string& HintStr, bool& CanShow)>;

// [SECTION] TBasicActionLink

// Connects one client (a control, a menu item) to an action. The client
// owns the link. A constructor cannot reach a derived AssignClient, so each
// link class that keeps its client calls AssignClient in its own
// constructor.
class TBasicActionLink : public TObject {
public:
  explicit TBasicActionLink(TObject* AClient);
  // Leaves the action.
  ~TBasicActionLink() override;
  std::string ClassName() const override { return "TBasicActionLink"; }

  TBasicAction* Action() const { return FAction; }
  virtual void SetAction(TBasicAction* Value);
  // Runs the action with AComponent as its ActionComponent; false when
  // there is no action or nothing handled it.
  virtual bool Execute(TComponent* AComponent = nullptr);
  // Runs the action's update; false when there is no action.
  virtual bool Update();
  virtual bool IsOnExecuteLinked() const { return true; }
  // Fires OnChange with the action as Sender.
  virtual void Change();

  TNotifyEvent OnChange;

protected:
  friend class TBasicAction;
  virtual void AssignClient(TObject* /*AClient*/) {}
  TBasicAction* FAction = nullptr;
};

// [SECTION] TBasicAction

class TBasicAction : public TComponent {
public:
  explicit TBasicAction(TComponent* AOwner);
  // Leaves every client link (they keep the values they show).
  ~TBasicAction() override;
  std::string ClassName() const override { return "TBasicAction"; }

  // Runs OnExecute; false when there is none.
  virtual bool Execute();
  // Runs OnUpdate; false when there is none.
  virtual bool Update();
  // Targeted actions (standard edit actions and the like).
  virtual bool HandlesTarget(TObject* /*Target*/) { return false; }
  virtual void UpdateTarget(TObject* /*Target*/) {}
  virtual void ExecuteTarget(TObject* /*Target*/) {}

  // The component that invoked the action while it executes through a link.
  TComponent* ActionComponent() const { return FActionComponent; }
  void SetActionComponent(TComponent* Value);

  void RegisterChanges(TBasicActionLink* Value);
  void UnRegisterChanges(TBasicActionLink* Value);
  int ClientCount() const { return int(FClients.size()); }
  TBasicActionLink* Clients(int Index) const { return FClients.at(size_t(Index)); }

  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;
  // Fires after every property change (Change).
  TNotifyEvent OnChange;

protected:
  virtual void Change();
  void Notification(TComponent* AComponent, TOperation Operation) override;

  std::vector<TBasicActionLink*> FClients;

private:
  TComponent* FActionComponent = nullptr;
};

// [SECTION] TContainedAction

// An action that can live in an action list: the list sees its execution
// and update first (TCustomActionList::OnExecute / OnUpdate).
class TContainedAction : public TBasicAction {
public:
  explicit TContainedAction(TComponent* AOwner);
  ~TContainedAction() override;
  std::string ClassName() const override { return "TContainedAction"; }

  TCustomActionList* ActionList() const { return FActionList; }
  void SetActionList(TCustomActionList* Value);
  const std::string& Category() const { return FCategory; }
  void SetCategory(const std::string& Value);
  // The position in the action list; -1 without one.
  int Index() const;
  void SetIndex(int Value);

  // The list's OnExecute (Handled), else OnExecute.
  bool Execute() override;
  // The list's OnUpdate (Handled), else OnUpdate.
  bool Update() override;

  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return FActionList != nullptr; }

protected:
  friend class TCustomActionList;
  TCustomActionList* FActionList = nullptr;
  std::string FCategory;
};

// [SECTION] TCustomAction, TAction

class TCustomAction : public TContainedAction {
public:
  explicit TCustomAction(TComponent* AOwner);
  ~TCustomAction() override;
  std::string ClassName() const override { return "TCustomAction"; }
  void Assign(const TPersistent* Source) override;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  bool Checked() const { return FChecked; }
  // Checking an action with a GroupIndex above 0 unchecks the other actions
  // of that group in the same list.
  void SetChecked(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Executing toggles Checked (a grouped action only checks itself).
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value);
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value);
  // When nobody handles the update and there is no OnExecute, the action
  // disables itself.
  bool DisableIfNoHandler() const { return FDisableIfNoHandler; }
  void SetDisableIfNoHandler(bool Value) { FDisableIfNoHandler = Value; }
  // The list's image list; null without list.
  TCustomImageList* Images() const;

  // Updates, then (when enabled) toggles Checked for AutoCheck and runs the
  // handlers; false when disabled, suspended or unhandled.
  bool Execute() override;
  bool Update() override;
  // Runs the action for its shortcut: as Execute.
  virtual bool HandleShortCut();
  // OnHint may change or suppress the hint a client shows; true to show.
  virtual bool DoHint(std::string& HintStr);

  THintEvent OnHint;

  // Published: Caption, Checked, Enabled, GroupIndex, Hint, ImageIndex,
  // ShortCut, Visible, AutoCheck, HelpContext, Category.
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& PublishedProperties() const override;

protected:
  void Change() override;

  std::string FCaption;
  bool FChecked = false;
  bool FChecking = false;
  bool FEnabled = true;
  int FGroupIndex = 0;
  std::string FHint;
  int FImageIndex = -1;
  TShortCut FShortCut = 0;
  bool FVisible = true;
  bool FAutoCheck = false;
  int FHelpContext = 0;
  bool FDisableIfNoHandler = true;
};

class TAction : public TCustomAction {
public:
  explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) {}
  std::string ClassName() const override { return "TAction"; }
};

// [SECTION] TCustomActionList, TActionList

enum TActionListState { asNormal, asSuspended, asSuspendedEnabled };

class TCustomActionList : public TComponent {
public:
  explicit TCustomActionList(TComponent* AOwner);
  // The actions stay (their owner deletes them) and leave the list.
  ~TCustomActionList() override;
  std::string ClassName() const override { return "TCustomActionList"; }

  int ActionCount() const { return int(FActions.size()); }
  TContainedAction* Actions(int Index) const;
  void AddAction(TContainedAction* Action);
  void RemoveAction(TContainedAction* Action);
  // The action called Name (by component name, without regard to case).
  TContainedAction* FindAction(const std::string& Name) const;

  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  // asSuspended: the actions neither execute nor update;
  // asSuspendedEnabled: as suspended, and every action is enabled.
  TActionListState State() const { return FState; }
  void SetState(TActionListState Value);

  // OnExecute / OnUpdate for Action; true when the handler set Handled.
  virtual bool ExecuteAction(TBasicAction* Action);
  virtual bool UpdateAction(TBasicAction* Action);
  // Runs the update of every action (the application's idle processing
  // calls this for every list).
  virtual void UpdateActions();
  // Runs the enabled action with this shortcut; true when one ran.
  virtual bool IsShortCut(TShortCut ShortCut);

  TActionEvent OnExecute;
  TActionEvent OnUpdate;
  TNotifyEvent OnChange;
  TNotifyEvent OnStateChange;

  // Every action list alive (in creation order).
  static const std::vector<TCustomActionList*>& All();

protected:
  friend class TContainedAction;
  friend class TCustomAction;
  virtual void Change();
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void ImageListChange(TObject* Sender);

  std::vector<TContainedAction*> FActions;
  TCustomImageList* FImages = nullptr;
  TChangeLink FImageChangeLink;
  TActionListState FState = asNormal;
};

class TActionList : public TCustomActionList {
public:
  explicit TActionList(TComponent* AOwner) : TCustomActionList(AOwner) {}
  std::string ClassName() const override { return "TActionList"; }
};

// Runs the update of every action list (the application's idle hook).
void UpdateActionLists();
// Runs the action with this shortcut from the action lists Owner owns
// (a form); true when one ran.
bool IsActionShortCut(TComponent* Owner, TShortCut ShortCut);

// [SECTION] TActionLink, TControlActionLink

// A link to a TCustomAction: one Is...Linked test and one Set... per
// property. The tests say whether the client still follows the action for
// that property; the setters pass a new value to the client when it does.
// Here every test is true while the action is a TCustomAction and every
// setter does nothing: the client's link class decides.
class TActionLink : public TBasicActionLink {
public:
  explicit TActionLink(TObject* AClient) : TBasicActionLink(AClient) {}
  std::string ClassName() const override { return "TActionLink"; }

  virtual bool IsAutoCheckLinked() const;
  virtual bool IsCaptionLinked() const;
  virtual bool IsCheckedLinked() const;
  virtual bool IsEnabledLinked() const;
  virtual bool IsGroupIndexLinked() const;
  virtual bool IsHelpContextLinked() const;
  virtual bool IsHintLinked() const;
  virtual bool IsImageIndexLinked() const;
  virtual bool IsShortCutLinked() const;
  virtual bool IsVisibleLinked() const;

  virtual void SetAutoCheck(bool) {}
  virtual void SetCaption(const std::string&) {}
  virtual void SetChecked(bool) {}
  virtual void SetEnabled(bool) {}
  virtual void SetGroupIndex(int) {}
  virtual void SetHelpContext(int) {}
  virtual void SetHint(const std::string&) {}
  virtual void SetImageIndex(int) {}
  virtual void SetShortCut(TShortCut) {}
  virtual void SetVisible(bool) {}

protected:
  // The action as a TCustomAction; null for other kinds.
  TCustomAction* CustomAction() const;
};

// The link of a control: caption, enabled state, hint and visibility go to
// the control's Caption, Enabled, Hint and Visible. A plain control has no
// checked state and no image: IsCheckedLinked and IsImageIndexLinked are
// false and their setters do nothing; the link classes of controls that
// have them (tool buttons: Down and ImageIndex) override those four.
class TControlActionLink : public TActionLink {
public:
  explicit TControlActionLink(TObject* AClient);
  std::string ClassName() const override { return "TControlActionLink"; }

  TControl* Client() const { return FClient; }

  bool IsCaptionLinked() const override;
  bool IsCheckedLinked() const override;
  bool IsEnabledLinked() const override;
  bool IsHintLinked() const override;
  bool IsImageIndexLinked() const override;
  bool IsVisibleLinked() const override;
  bool IsOnExecuteLinked() const override;

  void SetCaption(const std::string& Value) override;
  void SetChecked(bool Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const std::string& Value) override;
  void SetImageIndex(int Value) override;
  void SetVisible(bool Value) override;

protected:
  void AssignClient(TObject* AClient) override;
  TControl* FClient = nullptr;
};
