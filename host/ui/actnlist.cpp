// Actions, action lists and action links.
#include "host/ui/actnlist.h"

#include <algorithm>

#include "host/core/strutils.h"
#include "host/core/sysutils.h"
#include "host/core/typinfo.h"

namespace {

// A registry of every live action list. As a function-local static it exists whenever a list
// constructor runs; lists add themselves on construction and remove themselves on destruction.
std::vector<TCustomActionList*>& ActionLists() {
  static std::vector<TCustomActionList*> lists;
  return lists;
}

// Folds only ASCII a-z; every other byte must match exactly, so names that differ in non-ASCII
// letter case compare as different.
bool SameTextAscii(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// [SECTION] TBasicActionLink

TBasicActionLink::TBasicActionLink(TObject* AClient) { AssignClient(AClient); }

// Unhooks from the action so that its client list keeps no pointer to this link.
TBasicActionLink::~TBasicActionLink() {
  if (FAction) FAction->UnRegisterChanges(this);
}

// Leaves the old action before joining the new one; RegisterChanges also stores FAction, so both
// assignments agree.
void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (Value == FAction) return;
  if (FAction) FAction->UnRegisterChanges(this);
  FAction = Value;
  if (Value) Value->RegisterChanges(this);
}

// Records the invoking component on the action while Execute runs. Because the reset is a
// destructor, it also runs when Execute throws.
bool TBasicActionLink::Execute(TComponent* AComponent) {
  if (!FAction) return false;
  TBasicAction* action = FAction;
  action->SetActionComponent(AComponent);
  struct TReset {
    TBasicActionLink* Link;
    TBasicAction* Action;
    // The action may have gone while it ran (its handler freed it).
    ~TReset() {
      // If the link no longer refers to the same action, because the action was destroyed and
      // nulled FAction or the link moved, the action is not touched.
      if (Link->FAction == Action) Action->SetActionComponent(nullptr);
    }
  } reset{this, action};
  return action->Execute();
}

// False without an action, so callers can tell that nothing handled the update.
bool TBasicActionLink::Update() { return FAction ? FAction->Update() : false; }

void TBasicActionLink::Change() {
  if (OnChange) OnChange(FAction);
}

// [SECTION] TBasicAction

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

// Clears each link's back pointer directly rather than through UnRegisterChanges, so no link later
// calls into this action.
TBasicAction::~TBasicAction() {
  for (TBasicActionLink* link : FClients) link->FAction = nullptr;
  FClients.clear();
  SetActionComponent(nullptr);
}

// The result says whether a handler ran, not what the handler did.
bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

// The action may be its own action component; no free notification is registered for itself.
void TBasicAction::SetActionComponent(TComponent* Value) {
  if (FActionComponent == Value) return;
  if (FActionComponent && FActionComponent != this) FActionComponent->RemoveFreeNotification(this);
  FActionComponent = Value;
  if (Value && Value != this) Value->FreeNotification(this);
}

// A duplicate registration is ignored, but the link's FAction is set in either case.
void TBasicAction::RegisterChanges(TBasicActionLink* Value) {
  if (!Value) return;
  if (std::find(FClients.begin(), FClients.end(), Value) == FClients.end()) FClients.push_back(Value);
  Value->FAction = this;
}

// Clears the link's pointer only when it still refers to this action.
void TBasicAction::UnRegisterChanges(TBasicActionLink* Value) {
  auto it = std::find(FClients.begin(), FClients.end(), Value);
  if (it == FClients.end()) return;
  FClients.erase(it);
  if (Value->FAction == this) Value->FAction = nullptr;
}

void TBasicAction::Change() {
  if (OnChange) OnChange(this);
}

// Drops the action component when it is destroyed, so the stored pointer never outlives it.
void TBasicAction::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FActionComponent) FActionComponent = nullptr;
}

// [SECTION] TContainedAction

TContainedAction::TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}

// Leaving the list keeps this action out of the list's FActions.
TContainedAction::~TContainedAction() { SetActionList(nullptr); }

// The list's AddAction and RemoveAction are what set FActionList; this method only picks which of
// them to call.
void TContainedAction::SetActionList(TCustomActionList* Value) {
  if (Value == FActionList) return;
  if (FActionList) FActionList->RemoveAction(this);
  if (Value) Value->AddAction(this);
}

// A category change notifies the list, not the action's own OnChange.
void TContainedAction::SetCategory(const std::string& Value) {
  if (FCategory == Value) return;
  FCategory = Value;
  if (FActionList) FActionList->Change();
}

// Linear search; the result is -1 when the action is in no list.
int TContainedAction::Index() const {
  if (!FActionList) return -1;
  const auto& list = FActionList->FActions;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

// The target clamps into range, so SetIndex(10) in a three-action list moves to index 2. Erasing
// before inserting keeps the size unchanged. An action in no list is left alone.
void TContainedAction::SetIndex(int Value) {
  const int current = Index();
  if (current < 0) return;
  auto& list = FActionList->FActions;
  Value = std::clamp(Value, 0, int(list.size()) - 1);
  if (Value == current) return;
  list.erase(list.begin() + current);
  list.insert(list.begin() + Value, this);
  FActionList->Change();
}

// The list's OnExecute gets the first chance; the action's own handler runs only when the list
// reports the action unhandled.
bool TContainedAction::Execute() {
  if (FActionList && FActionList->ExecuteAction(this)) return true;
  return TBasicAction::Execute();
}

// Same order as Execute: the list's OnUpdate first, then the action's.
bool TContainedAction::Update() {
  if (FActionList && FActionList->UpdateAction(this)) return true;
  return TBasicAction::Update();
}

TComponent* TContainedAction::GetParentComponent() const { return FActionList; }

// [SECTION] TCustomAction

TCustomAction::TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}

TCustomAction::~TCustomAction() = default;

// Goes through the setters so that links and the list hear of each change; the handlers are copied
// as they are. Category and action list are not copied.
void TCustomAction::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TCustomAction*>(Source)) {
    SetAutoCheck(other->AutoCheck());
    SetCaption(other->Caption());
    SetChecked(other->Checked());
    SetEnabled(other->Enabled());
    SetGroupIndex(other->GroupIndex());
    SetHelpContext(other->HelpContext());
    SetHint(other->Hint());
    SetImageIndex(other->ImageIndex());
    SetShortCut(other->ShortCut());
    SetVisible(other->Visible());
    OnExecute = other->OnExecute;
    OnUpdate = other->OnUpdate;
    OnHint = other->OnHint;
    return;
  }
  TContainedAction::Assign(Source);
}

// Every setter tells the links before storing the value: a link compares
// its client with the old value to know whether the client follows.
template <class F>
static void ForEachLink(const std::vector<TBasicActionLink*>& clients, F&& f) {
  // Walks a copy because a link's setter may add or remove links during the loop; links that are
  // not TActionLink are skipped.
  const std::vector<TBasicActionLink*> copy = clients;
  for (TBasicActionLink* link : copy)
    if (auto* l = dynamic_cast<TActionLink*>(link)) f(l);
}

void TCustomAction::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  ForEachLink(FClients, [&](TActionLink* l) { l->SetCaption(Value); });
  FCaption = Value;
  Change();
}

// FChecking stops re-entry when unchecking group siblings or a link's SetChecked calls back into
// this action; the guard resets on every exit.
void TCustomAction::SetChecked(bool Value) {
  if (FChecking || FChecked == Value) return;
  FChecking = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FChecking};
  ForEachLink(FClients, [&](TActionLink* l) { l->SetChecked(Value); });
  FChecked = Value;
  // Checking a member of group N > 0 unchecks each other TCustomAction in the same list with group
  // N; group 0 means no group.
  if (FGroupIndex > 0 && Value && FActionList) {
    for (TContainedAction* a : std::vector<TContainedAction*>(FActionList->FActions)) {
      auto* other = dynamic_cast<TCustomAction*>(a);
      if (other && other != this && other->FGroupIndex == FGroupIndex) other->SetChecked(false);
    }
  }
  Change();
}

void TCustomAction::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  // A list that suspends with every action enabled keeps them enabled.
  if (FActionList && FActionList->State() == asSuspendedEnabled && !Value) return;
  ForEachLink(FClients, [&](TActionLink* l) { l->SetEnabled(Value); });
  FEnabled = Value;
  Change();
}

void TCustomAction::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  ForEachLink(FClients, [&](TActionLink* l) { l->SetGroupIndex(Value); });
  FGroupIndex = Value;
  // Joining a group as its checked member unchecks the others.
  if (FChecked && Value > 0 && FActionList) {
    for (TContainedAction* a : std::vector<TContainedAction*>(FActionList->FActions)) {
      auto* other = dynamic_cast<TCustomAction*>(a);
      if (other && other != this && other->FGroupIndex == Value) other->SetChecked(false);
    }
  }
  Change();
}

void TCustomAction::SetHint(const std::string& Value) {
  if (FHint == Value) return;
  ForEachLink(FClients, [&](TActionLink* l) { l->SetHint(Value); });
  FHint = Value;
  Change();
}

void TCustomAction::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  ForEachLink(FClients, [&](TActionLink* l) { l->SetImageIndex(Value); });
  FImageIndex = Value;
  Change();
}

void TCustomAction::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  ForEachLink(FClients, [&](TActionLink* l) { l->SetShortCut(Value); });
  FShortCut = Value;
  Change();
}

void TCustomAction::SetVisible(bool Value) {
  if (FVisible == Value) return;
  ForEachLink(FClients, [&](TActionLink* l) { l->SetVisible(Value); });
  FVisible = Value;
  Change();
}

void TCustomAction::SetAutoCheck(bool Value) {
  if (FAutoCheck == Value) return;
  ForEachLink(FClients, [&](TActionLink* l) { l->SetAutoCheck(Value); });
  FAutoCheck = Value;
  Change();
}

void TCustomAction::SetHelpContext(int Value) {
  if (FHelpContext == Value) return;
  ForEachLink(FClients, [&](TActionLink* l) { l->SetHelpContext(Value); });
  FHelpContext = Value;
  Change();
}

// An action outside a list has no images.
TCustomImageList* TCustomAction::Images() const { return FActionList ? FActionList->Images() : nullptr; }

// Refused unless the list is normal. Update runs first so that OnUpdate can disable the action
// before it fires. AutoCheck toggles an ungrouped action, but in a group it only checks, so a
// checked member stays checked.
bool TCustomAction::Execute() {
  if (FActionList && FActionList->State() != asNormal) return false;
  Update();
  if (!FEnabled) return false;
  if (FAutoCheck && (!FChecked || FGroupIndex == 0)) SetChecked(!FChecked);
  return TContainedAction::Execute();
}

// Handled means that a list's or the action's OnUpdate ran.
bool TCustomAction::Update() {
  if (FActionList && FActionList->State() != asNormal) return false;
  const bool handled = TContainedAction::Update();
  // Nothing can run this action: its clients show it disabled.
  if (!handled && FDisableIfNoHandler && !OnExecute && !(FActionList && FActionList->OnExecute))
    SetEnabled(false);
  return handled;
}

// A shortcut goes through Execute, with its state and enabled checks.
bool TCustomAction::HandleShortCut() { return Execute(); }

// canShow starts true, so without OnHint the hint is shown; the handler may rewrite HintStr in
// place.
bool TCustomAction::DoHint(std::string& HintStr) {
  bool canShow = true;
  if (OnHint) OnHint(HintStr, canShow);
  return canShow;
}

// Notifies the action's own OnChange first, then the list's.
void TCustomAction::Change() {
  TContainedAction::Change();
  if (FActionList) FActionList->Change();
}

// Built once on top of the component table. Values are read and written through the action's
// getters and setters, so a value set through the table notifies links as code would.
const TPropertyTable& TCustomAction::ClassProperties() {
  static const TPropertyTable table =
      TPropertyTable(TComponent::ClassProperties())
          .Bool("AutoCheck", &TCustomAction::AutoCheck, &TCustomAction::SetAutoCheck)
          .Str("Caption", &TCustomAction::Caption, &TCustomAction::SetCaption, "TCaption")
          .Str("Category", &TCustomAction::Category, &TCustomAction::SetCategory)
          .Bool("Checked", &TCustomAction::Checked, &TCustomAction::SetChecked)
          .Bool("Enabled", &TCustomAction::Enabled, &TCustomAction::SetEnabled)
          .Int("GroupIndex", &TCustomAction::GroupIndex, &TCustomAction::SetGroupIndex)
          .Int("HelpContext", &TCustomAction::HelpContext, &TCustomAction::SetHelpContext, "THelpContext")
          .Str("Hint", &TCustomAction::Hint, &TCustomAction::SetHint)
          .Int("ImageIndex", &TCustomAction::ImageIndex, &TCustomAction::SetImageIndex, "TImageIndex")
          .Int("ShortCut", &TCustomAction::ShortCut, &TCustomAction::SetShortCut, "TShortCut")
          .Bool("Visible", &TCustomAction::Visible, &TCustomAction::SetVisible);
  return table;
}

const TPropertyTable& TCustomAction::PublishedProperties() const { return ClassProperties(); }

// [SECTION] TCustomActionList

TCustomActionList::TCustomActionList(TComponent* AOwner) : TComponent(AOwner) {
  // SetImages registers this link with the image list, which then calls back through it.
  FImageChangeLink.OnChange = [this](TObject* Sender) { ImageListChange(Sender); };
  ActionLists().push_back(this);
}

// Leaves the registry first so that UpdateActionLists skips it. The actions are detached by
// clearing their FActionList directly, without RemoveAction.
TCustomActionList::~TCustomActionList() {
  auto& lists = ActionLists();
  lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
  for (TContainedAction* a : FActions) a->FActionList = nullptr;
  FActions.clear();
  SetImages(nullptr);
}

const std::vector<TCustomActionList*>& TCustomActionList::All() { return ActionLists(); }

// Throws EListError for an index outside 0..ActionCount()-1.
TContainedAction* TCustomActionList::Actions(int Index) const {
  if (Index < 0 || Index >= ActionCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FActions[size_t(Index)];
}

// Adding to the current list does nothing; an action in another list is moved, so each action is
// in at most one list.
void TCustomActionList::AddAction(TContainedAction* Action) {
  if (!Action || Action->FActionList == this) return;
  if (Action->FActionList) Action->FActionList->RemoveAction(Action);
  FActions.push_back(Action);
  Action->FActionList = this;
  Change();
}

// Change is skipped while the list is being destroyed.
void TCustomActionList::RemoveAction(TContainedAction* Action) {
  auto it = std::find(FActions.begin(), FActions.end(), Action);
  if (it == FActions.end()) return;
  FActions.erase(it);
  Action->FActionList = nullptr;
  if (!ComponentState().Contains(csDestroying)) Change();
}

// An empty name finds nothing, even when an action has an empty name; the first case-insensitive
// match wins.
TContainedAction* TCustomActionList::FindAction(const std::string& Name) const {
  if (Name.empty()) return nullptr;
  for (TContainedAction* a : FActions)
    if (SameTextAscii(a->Name(), Name)) return a;
  return nullptr;
}

// Moves both the change link and the free notification, so the list hears of edits to the current
// image list and of its destruction.
void TCustomActionList::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) {
    FImages->UnRegisterChanges(&FImageChangeLink);
    FImages->RemoveFreeNotification(this);
  }
  FImages = Value;
  if (Value) {
    Value->RegisterChanges(&FImageChangeLink);
    Value->FreeNotification(this);
  }
  if (!ComponentState().Contains(csDestroying)) Change();
}

// Entering asSuspendedEnabled enables every TCustomAction; SetEnabled then refuses to disable them
// while that state lasts.
void TCustomActionList::SetState(TActionListState Value) {
  if (FState == Value) return;
  FState = Value;
  if (Value == asSuspendedEnabled) {
    for (TContainedAction* a : std::vector<TContainedAction*>(FActions))
      if (auto* ca = dynamic_cast<TCustomAction*>(a)) ca->SetEnabled(true);
  }
  if (OnStateChange) OnStateChange(this);
}

// handled starts false, so without OnExecute the action falls back to its own handler.
bool TCustomActionList::ExecuteAction(TBasicAction* Action) {
  bool handled = false;
  if (OnExecute) OnExecute(Action, handled);
  return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action) {
  bool handled = false;
  if (OnUpdate) OnUpdate(Action, handled);
  return handled;
}

void TCustomActionList::UpdateActions() {
  // Skipped while the list is suspended, loading or being destroyed.
  if (FState != asNormal) return;
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  // A handler may add or remove actions: walk a copy, skipping the gone.
  const std::vector<TContainedAction*> copy = FActions;
  for (TContainedAction* a : copy) {
    if (std::find(FActions.begin(), FActions.end(), a) == FActions.end()) continue;
    a->Update();
  }
}

// Shortcut 0 never matches. The first enabled action with the shortcut runs and the key counts as
// handled whatever Execute returns. A disabled match is skipped, so a later action with the same
// shortcut can take the key.
bool TCustomActionList::IsShortCut(TShortCut ShortCut) {
  if (ShortCut == 0 || FState != asNormal) return false;
  for (TContainedAction* a : std::vector<TContainedAction*>(FActions)) {
    auto* ca = dynamic_cast<TCustomAction*>(a);
    if (!ca || ca->ShortCut() != ShortCut) continue;
    ca->Update();
    if (!ca->Enabled()) continue;
    ca->HandleShortCut();
    return true;
  }
  return false;
}

void TCustomActionList::Change() {
  if (ComponentState().Contains(csDestroying)) return;
  if (OnChange) OnChange(this);
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) {
    // A list being destroyed has already let go of the link.
    if (FImageChangeLink.Sender() == FImages) FImages->UnRegisterChanges(&FImageChangeLink);
    // The list stops referring to the destroyed image list and reports the change.
    FImages = nullptr;
    Change();
  }
}

// Change notices from any image list other than the current one are ignored.
void TCustomActionList::ImageListChange(TObject* Sender) {
  if (Sender == FImages) Change();
}

// Walks a copy of the registry and skips lists destroyed by an earlier list's handlers.
void UpdateActionLists() {
  const std::vector<TCustomActionList*> lists = ActionLists();
  for (TCustomActionList* list : lists) {
    const auto& live = ActionLists();
    if (std::find(live.begin(), live.end(), list) == live.end()) continue;
    list->UpdateActions();
  }
}

// Only action lists owned directly by Owner are checked, in component order, and the first one to
// handle the shortcut wins.
bool IsActionShortCut(TComponent* Owner, TShortCut ShortCut) {
  if (!Owner) return false;
  for (int i = 0; i < Owner->ComponentCount(); ++i) {
    if (auto* list = dynamic_cast<TCustomActionList*>(Owner->Components(i)))
      if (list->IsShortCut(ShortCut)) return true;
  }
  return false;
}

// [SECTION] TActionLink

TCustomAction* TActionLink::CustomAction() const { return dynamic_cast<TCustomAction*>(FAction); }

// The base link follows every property whenever its action is a TCustomAction; TControlActionLink
// narrows this.
bool TActionLink::IsAutoCheckLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsCaptionLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsCheckedLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsEnabledLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsGroupIndexLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsHelpContextLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsHintLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsImageIndexLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsShortCutLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsVisibleLinked() const { return CustomAction() != nullptr; }

// [SECTION] TControlActionLink

TControlActionLink::TControlActionLink(TObject* AClient) : TActionLink(AClient) { AssignClient(AClient); }

// A client that is not a TControl leaves FClient null, which makes every property unlinked.
void TControlActionLink::AssignClient(TObject* AClient) { FClient = dynamic_cast<TControl*>(AClient); }

// The control follows the caption only while its caption equals the action's. Setters tell links
// before storing, so the comparison is against the old value; a control given its own caption
// stops following.
bool TControlActionLink::IsCaptionLinked() const {
  TCustomAction* a = CustomAction();
  return a && FClient && FClient->Caption() == a->Caption();
}

// A control link carries no checked state and no image index, so both are never linked and their
// setters do nothing.
bool TControlActionLink::IsCheckedLinked() const { return false; }

// Same rule as the caption: the control follows only while its enabled state equals the action's
// old one.
bool TControlActionLink::IsEnabledLinked() const {
  TCustomAction* a = CustomAction();
  return a && FClient && FClient->Enabled() == a->Enabled();
}

bool TControlActionLink::IsHintLinked() const {
  TCustomAction* a = CustomAction();
  return a && FClient && FClient->Hint() == a->Hint();
}

bool TControlActionLink::IsImageIndexLinked() const { return false; }

bool TControlActionLink::IsVisibleLinked() const {
  TCustomAction* a = CustomAction();
  return a && FClient && FClient->Visible() == a->Visible();
}

// The action runs for the control only when the control has no OnClick handler of its own.
bool TControlActionLink::IsOnExecuteLinked() const { return FAction && FClient && !FClient->OnClick; }

void TControlActionLink::SetCaption(const std::string& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}

void TControlActionLink::SetChecked(bool) {}

void TControlActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}

void TControlActionLink::SetHint(const std::string& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}

void TControlActionLink::SetImageIndex(int) {}

void TControlActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}
