// TControl's side of actions: the action link a control follows its action
// through, taking the action's properties, and clicks that run the action.
#include "host/ui/actnlist.h"
#include "host/ui/controls.h"

void TControl::TActionLinkDeleter::operator()(TControlActionLink* Link) const { delete Link; }

TBasicAction* TControl::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

void TControl::SetAction(TBasicAction* Value) {
  if (Value == nullptr) {
    FActionLink.reset();
    FControlStyle -= csActionClient;
    return;
  }
  FControlStyle += csActionClient;
  if (!FActionLink) FActionLink.reset(CreateActionLink());
  FActionLink->SetAction(Value);
  FActionLink->OnChange = [this](TObject* Sender) { DoActionChange(Sender); };
  // An action still being loaded has its final values only in Loaded; until
  // then only the defaults are replaced.
  ActionChange(Value, Value->ComponentState().Contains(csLoading));
}

TControlActionLink* TControl::CreateActionLink() { return new TControlActionLink(this); }

void TControl::DoActionChange(TObject* Sender) {
  if (Sender != nullptr && Sender == Action()) ActionChange(Sender, false);
}

void TControl::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (!action) return;
  if (!CheckDefaults || Caption().empty() || Caption() == Name()) SetCaption(action->Caption());
  if (!CheckDefaults || Enabled()) SetEnabled(action->Enabled());
  if (!CheckDefaults || Hint().empty()) SetHint(action->Hint());
  if (!CheckDefaults || Visible()) SetVisible(action->Visible());
}

void TControl::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

bool TControl::ExecuteActionLink() {
  if (!FActionLink || !FActionLink->Action()) return false;
  if (ComponentState().Contains(csDesigning)) return false;
  FActionLink->Execute(this);
  return true;
}

void TControl::LoadedActionChange() {
  if (TBasicAction* action = Action()) ActionChange(action, true);
}
