#include "host/core/component.h"

#include <algorithm>
#include <exception>

#include "host/core/sysutils.h"
#include "host/core/typinfo.h"

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The innermost loading bracket; scopes link outward through FOuter.
TLoadingScope* GLoadingScopes = nullptr;

}  // namespace

bool IsValidIdent(std::string_view Ident) {
  if (Ident.empty() || !IsAlpha(Ident[0])) return false;
  for (char c : Ident)
    if (!IsAlpha(c) && !IsDigit(c)) return false;
  return true;
}

// ------------------------------------------------------------------ TComponent

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner != nullptr) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  if (FLoadingScope != nullptr) FLoadingScope->Forget(this);
  Destroying();
  RemoveFreeNotifications();
  DestroyComponents();
  if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FComponents[static_cast<size_t>(Index)];
}

int TComponent::ComponentIndex() const {
  if (FOwner == nullptr) return -1;
  const auto& list = FOwner->FComponents;
  const auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TComponent::SetComponentIndex(int Value) {
  if (FOwner == nullptr) return;
  auto& list = FOwner->FComponents;
  const int current = ComponentIndex();
  if (current < 0) return;
  const int last = static_cast<int>(list.size()) - 1;
  Value = std::clamp(Value, 0, last);
  if (Value == current) return;
  list.erase(list.begin() + current);
  list.insert(list.begin() + Value, this);
}

void TComponent::SetName(const std::string& NewName) {
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError("Component name \"" + NewName + "\" is not valid");
  if (FOwner != nullptr)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  FName = NewName;
}

void TComponent::ValidateRename(TComponent* AComponent, const std::string& CurName,
                                const std::string& NewName) {
  if (AComponent != nullptr && !SameName(CurName, NewName) && AComponent->FOwner == this &&
      FindComponent(NewName) != nullptr)
    throw EComponentError("A component named " + NewName + " already exists");
}

TComponent* TComponent::FindComponent(std::string_view AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameName(c->FName, AName)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent == nullptr) return;
  for (const TComponent* o = this; o != nullptr; o = o->FOwner)
    if (o == AComponent)
      throw EComponentError("A component cannot own itself or one of its owners");
  // Checked before anything changes, so a clash leaves AComponent where it was.
  if (AComponent->FOwner == this) return;
  if (FindComponent(AComponent->FName) != nullptr)
    throw EComponentError("A component named " + AComponent->FName + " already exists");
  if (AComponent->FOwner != nullptr) AComponent->FOwner->RemoveComponent(AComponent);
  ValidateRename(AComponent, std::string(), AComponent->FName);
  Insert(AComponent);

  if (AComponent->FLoadingScope == nullptr)
    for (TLoadingScope* s = GLoadingScopes; s != nullptr; s = s->FOuter)
      if (s->Claims(this)) {
        s->Add(AComponent);
        break;
      }

  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent->FOwner != this) return;
  Notification(AComponent, opRemove);
  Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  const auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it != FComponents.end()) FComponents.erase(it);
  AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* instance = FComponents.back();
    // Components others hold references to announce their removal; the rest
    // go silently since their siblings are going as well.
    if (instance->FComponentState.Contains(csFreeNotification))
      RemoveComponent(instance);
    else
      Remove(instance);
    delete instance;
  }
}

void TComponent::Destroying() {
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (size_t i = 0; i < FComponents.size(); ++i) FComponents[i]->Destroying();
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent != nullptr) RemoveFreeNotification(AComponent);
  // A handler may delete components of this one; the index is pulled back
  // into the shrinking list after each call.
  int i = ComponentCount() - 1;
  while (i >= 0) {
    FComponents[static_cast<size_t>(i)]->Notification(AComponent, Operation);
    --i;
    if (i >= ComponentCount()) i = ComponentCount() - 1;
  }
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent == this) return;
  // A component on its way out has already told its partners; a new link
  // would outlive it.
  if ((FComponentState + AComponent->FComponentState).Contains(csDestroying)) return;
  if (FOwner == nullptr || AComponent->FOwner != FOwner) {
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
      FFreeNotifies.push_back(AComponent);
      AComponent->FreeNotification(this);
    }
  } else {
    // Siblings: the owner announces the removal of either one, also while
    // it destroys all of its components, because both carry the mark.
    AComponent->FComponentState.Include(csFreeNotification);
  }
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr) return;
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  const auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
  if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
}

void TComponent::RemoveFreeNotifications() {
  // Each link is undone before the partner hears of it, so a partner whose
  // Notification does not call the inherited one cannot stall this loop.
  while (!FFreeNotifies.empty()) {
    TComponent* partner = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    partner->RemoveNotification(this);
    partner->Notification(this, opRemove);
  }
}

void TComponent::Updating() {
  FComponentState.Include(csUpdating);
  for (size_t i = 0; i < FComponents.size(); ++i) FComponents[i]->Updating();
}

void TComponent::Updated() {
  FComponentState.Exclude(csUpdating);
  for (size_t i = 0; i < FComponents.size(); ++i) FComponents[i]->Updated();
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::SetComponentStateItem(TComponentStateItem Item, bool On) {
  if (On)
    FComponentState.Include(Item);
  else
    FComponentState.Exclude(Item);
}

const TPropertyTable& TComponent::ClassProperties() {
  static const TPropertyTable table =
      TPropertyTable()
          .Str("Name", &TComponent::Name, &TComponent::SetName, "TComponentName")
          .Int64("Tag", &TComponent::FTag, &TComponent::FTag, "NativeInt");
  return table;
}

const TPropertyTable& TComponent::PublishedProperties() const { return ClassProperties(); }

// --------------------------------------------------------------- TLoadingScope

TLoadingScope::TLoadingScope(TComponent* Root, bool IncludeRoot)
    : FRoot(Root), FOuter(GLoadingScopes), FUncaught(std::uncaught_exceptions()) {
  GLoadingScopes = this;
  if (IncludeRoot && Root != nullptr && Root->FLoadingScope == nullptr) Add(Root);
}

TLoadingScope::~TLoadingScope() noexcept(false) {
  if (FFinished) return;
  if (std::uncaught_exceptions() > FUncaught) {
    // Left by an exception: nothing is half-loaded any more, but nothing
    // is announced as loaded either.
    for (TComponent* c : FLoaded)
      if (c != nullptr) {
        c->FComponentState -= TComponentState{csLoading, csReading};
        c->FLoadingScope = nullptr;
      }
    FLoaded.clear();
    Unlink();
    FFinished = true;
    return;
  }
  Finish();
}

void TLoadingScope::Finish() {
  if (FFinished || FFinishing) return;
  FFinishing = true;  // components created from here on are not loading
  for (TComponent* c : FLoaded)
    if (c != nullptr) c->FComponentState.Exclude(csReading);
  std::exception_ptr first;
  // The list may gain null entries while this runs (components deleted by
  // another's Loaded) but never grows.
  for (size_t i = 0; i < FLoaded.size(); ++i) {
    TComponent* c = FLoaded[i];
    if (c == nullptr) continue;
    FLoaded[i] = nullptr;
    c->FLoadingScope = nullptr;
    try {
      c->Loaded();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  FLoaded.clear();
  Unlink();
  FFinished = true;
  if (first) std::rethrow_exception(first);
}

bool TLoadingScope::Claims(const TComponent* AOwner) const {
  return !FFinishing && AOwner != nullptr && (AOwner == FRoot || AOwner->FLoadingScope == this);
}

void TLoadingScope::Add(TComponent* AComponent) {
  AComponent->FLoadingScope = this;
  AComponent->FComponentState += TComponentState{csLoading, csReading};
  FLoaded.push_back(AComponent);
}

void TLoadingScope::Forget(TComponent* AComponent) {
  for (TComponent*& c : FLoaded)
    if (c == AComponent) c = nullptr;
  AComponent->FLoadingScope = nullptr;
}

void TLoadingScope::Unlink() {
  // Scopes end in reverse order of their start in correct code; unlinking
  // from the middle keeps the chain intact otherwise.
  for (TLoadingScope** p = &GLoadingScopes; *p != nullptr; p = &(*p)->FOuter)
    if (*p == this) {
      *p = FOuter;
      break;
    }
}
