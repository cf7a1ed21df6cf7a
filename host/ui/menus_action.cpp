// Menu items and actions (TMenuActionLink), and the menu's image list.
#include "host/ui/menus.h"

// [SECTION] TMenuActionLink

TMenuActionLink::TMenuActionLink(TObject* AClient) : TActionLink(AClient) { AssignClient(AClient); }

// The cast gives null when the client is not a TMenuItem. Every Is*Linked check then fails, so all
// of this link's setters do nothing.
void TMenuActionLink::AssignClient(TObject* AClient) { FClient = dynamic_cast<TMenuItem*>(AClient); }

// Each Is*Linked check needs a TCustomAction, a menu-item client, and the item's current value
// equal to the action's current value. An item whose property was changed on its own stops
// following the action for that property.
bool TMenuActionLink::IsAutoCheckLinked() const {
  TCustomAction* a = CustomAction();
  return a && FClient && FClient->AutoCheck() == a->AutoCheck();
}

bool TMenuActionLink::IsCaptionLinked() const {
  TCustomAction* a = CustomAction();
  return a && FClient && FClient->Caption() == a->Caption();
}

bool TMenuActionLink::IsCheckedLinked() const {
  TCustomAction* a = CustomAction();
  return a && FClient && FClient->Checked() == a->Checked();
}

bool TMenuActionLink::IsEnabledLinked() const {
  TCustomAction* a = CustomAction();
  return a && FClient && FClient->Enabled() == a->Enabled();
}

bool TMenuActionLink::IsGroupIndexLinked() const {
  TCustomAction* a = CustomAction();
  return a && FClient && FClient->GroupIndex() == a->GroupIndex();
}

bool TMenuActionLink::IsHintLinked() const {
  TCustomAction* a = CustomAction();
  return a && FClient && FClient->Hint() == a->Hint();
}

bool TMenuActionLink::IsImageIndexLinked() const {
  TCustomAction* a = CustomAction();
  return a && FClient && FClient->ImageIndex() == a->ImageIndex();
}

bool TMenuActionLink::IsShortCutLinked() const {
  TCustomAction* a = CustomAction();
  return a && FClient && FClient->ShortCut() == a->ShortCut();
}

bool TMenuActionLink::IsVisibleLinked() const {
  TCustomAction* a = CustomAction();
  return a && FClient && FClient->Visible() == a->Visible();
}

// This check tests FAction rather than CustomAction(), so it holds for any action type. It holds
// only while the item has no OnClick handler of its own.
bool TMenuActionLink::IsOnExecuteLinked() const { return FAction && FClient && !FClient->OnClick; }

// Each setter forwards only when its matching Is*Linked check holds, so a property that differs
// from the action keeps the item's value.
void TMenuActionLink::SetAutoCheck(bool Value) {
  if (IsAutoCheckLinked()) FClient->SetAutoCheck(Value);
}

void TMenuActionLink::SetCaption(const std::string& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}

void TMenuActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) FClient->SetChecked(Value);
}

void TMenuActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}

void TMenuActionLink::SetGroupIndex(int Value) {
  if (IsGroupIndexLinked()) FClient->SetGroupIndex(Value);
}

void TMenuActionLink::SetHint(const std::string& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}

void TMenuActionLink::SetImageIndex(int Value) {
  if (IsImageIndexLinked()) FClient->SetImageIndex(Value);
}

void TMenuActionLink::SetShortCut(TShortCut Value) {
  if (IsShortCutLinked()) FClient->SetShortCut(Value);
}

void TMenuActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}

// [SECTION] TMenuItem: actions

void TMenuItem::TActionLinkDeleter::operator()(TMenuActionLink* Link) const { delete Link; }

TBasicAction* TMenuItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

// A null action drops the link entirely. Otherwise the link is created once and reused when the
// item later gets another action.
void TMenuItem::SetAction(TBasicAction* Value) {
  if (Value == nullptr) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) FActionLink.reset(new TMenuActionLink(this));
  FActionLink->SetAction(Value);
  // OnChange is reassigned on every call. It routes the action's change notifications through
  // DoActionChange.
  FActionLink->OnChange = [this](TObject* Sender) { DoActionChange(Sender); };
  // An action still being loaded has its final values only in Loaded.
  ActionChange(Value, Value->ComponentState().Contains(csLoading));
}

void TMenuItem::DoActionChange(TObject* Sender) {
  // Notifications from any sender other than the action now linked are ignored, so a switched-away
  // action cannot overwrite the item.
  if (Sender != nullptr && Sender == Action()) ActionChange(Sender, false);
}

// With CheckDefaults only the properties still at their defaults follow.
void TMenuItem::ActionChange(TObject* Sender, bool CheckDefaults) {
  // Senders that are not TCustomAction are ignored. With CheckDefaults, a caption of "Open" is
  // kept while an empty caption takes the action's. Enabled and Visible follow only while they are
  // still true, and ImageIndex only while it is still -1.
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  if (!CheckDefaults || !FAutoCheck) SetAutoCheck(a->AutoCheck());
  if (!CheckDefaults || FCaption.empty()) SetCaption(a->Caption());
  if (!CheckDefaults || !FChecked) SetChecked(a->Checked());
  if (!CheckDefaults || FEnabled) SetEnabled(a->Enabled());
  if (!CheckDefaults || FGroupIndex == 0) SetGroupIndex(a->GroupIndex());
  if (!CheckDefaults || FHint.empty()) SetHint(a->Hint());
  if (!CheckDefaults || FImageIndex == -1) SetImageIndex(a->ImageIndex());
  if (!CheckDefaults || FShortCut == scNone) SetShortCut(a->ShortCut());
  if (!CheckDefaults || FVisible) SetVisible(a->Visible());
}

void TMenuItem::InitiateAction() {
  // Items without an action do nothing here.
  if (FActionLink) FActionLink->Update();
}

// [SECTION] TMenu: images

void TMenu::SetImages(TCustomImageList* Value) {
  // Setting the same list again returns early, skipping a needless MenuChanged.
  if (FImages == Value) return;
  // Detach from the old list first so neither its change notifications nor its free notification
  // reach this menu any more.
  if (FImages) {
    if (FImageChangeLink) FImages->UnRegisterChanges(FImageChangeLink.get());
    FImages->RemoveFreeNotification(this);
  }
  FImages = Value;
  if (Value) {
    // The change link is made once and kept across later lists. Its handler passes list changes to
    // ImageListChange.
    if (!FImageChangeLink) {
      FImageChangeLink = std::make_unique<TChangeLink>();
      FImageChangeLink->OnChange = [this](TObject* Sender) { ImageListChange(Sender); };
    }
    Value->RegisterChanges(FImageChangeLink.get());
    Value->FreeNotification(this);
  }
  // This is skipped while the menu is being destroyed, so clearing the list then does not rebuild
  // it.
  if (!ComponentState().Contains(csDestroying)) MenuChanged(nullptr, true);
}

void TMenu::ImageListChange(TObject* Sender) {
  // Changes from a list other than the current FImages are ignored.
  if (Sender == FImages) MenuChanged(nullptr, true);
}
