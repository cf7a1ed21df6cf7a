// The component model: TComponent owns the components created with it as
// their owner and deletes them with itself, names them uniquely among their
// siblings, and tells interested components when another one goes away
// (Notification). TLoadingScope brackets the creation of a tree of
// components the way the host brackets reading a form: the components are
// marked as loading, and Loaded runs on each of them once all exist.
//
// Components live on the UI thread; none of this is thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/object.h"
#include "host/core/set.h"

enum TOperation { opInsert, opRemove };

// csDesigning is part of the set for the code that tests it; this program
// never sets it.
enum TComponentStateItem {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance
};
using TComponentState = TSet<TComponentStateItem>;

// A letter or "_" followed by letters, digits and "_" (ASCII).
bool IsValidIdent(std::string_view Ident);

class TLoadingScope;

class TComponent : public TPersistent {
public:
  // Inserts the new component into AOwner's list (when AOwner is not null);
  // the owner deletes it with itself.
  explicit TComponent(TComponent* AOwner);
  // Destroying, then every free-notification partner gets
  // Notification(this, opRemove), then the owned components are deleted
  // (last to first), then this leaves its owner, which tells its remaining
  // components with Notification(this, opRemove).
  //
  // C++ runs this after the destructors of the derived classes. A class
  // whose owned components or partners call back into it while they go
  // away calls Destroying() and DestroyComponents() first thing in its own
  // destructor.
  ~TComponent() override;
  std::string ClassName() const override { return "TComponent"; }

  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  // Raises EListError "List index out of bounds (%d)".
  TComponent* Components(int Index) const;
  // The position in the owner's list; -1 without an owner.
  int ComponentIndex() const;
  // Moves this component within its owner's list (the value is clamped).
  void SetComponentIndex(int Value);

  const std::string& Name() const { return FName; }
  // Raises EComponentError when NewName is neither empty nor an identifier
  // ("Component name "%s" is not valid"), or when another component of the
  // same owner has that name without regard to case ("A component named %s
  // already exists").
  virtual void SetName(const std::string& NewName);

  intptr_t Tag() const { return FTag; }
  void SetTag(intptr_t Value) { FTag = Value; }

  TComponentState ComponentState() const { return FComponentState; }

  // The owned component named AName, without regard to case; null when
  // there is none or AName is empty.
  TComponent* FindComponent(std::string_view AName) const;

  // Makes this the owner of AComponent (leaving its previous owner first)
  // and sends Notification(AComponent, opInsert). Raises EComponentError on
  // a duplicate name or when AComponent is this or one of its owners.
  void InsertComponent(TComponent* AComponent);
  // Sends Notification(AComponent, opRemove) and takes AComponent out of
  // the list; AComponent is left without an owner.
  void RemoveComponent(TComponent* AComponent);
  // Deletes the owned components, last to first.
  void DestroyComponents();

  // Sets csDestroying on this component and everything it owns.
  virtual void Destroying();

  // Links this component and AComponent so that each is told when the other
  // is destroyed (Notification(other, opRemove)); both are marked
  // csFreeNotification. Components of the same owner are not linked: they
  // hear of each other through the owner, which announces the removal of a
  // csFreeNotification component even while it destroys all of its
  // components.
  void FreeNotification(TComponent* AComponent);
  // Undoes FreeNotification in both directions.
  void RemoveFreeNotification(TComponent* AComponent);

  // csUpdating brackets of the host; they recurse into owned components.
  virtual void Updating();
  virtual void Updated();

  // For classes that have a parent besides the owner (controls).
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual bool HasParent() const { return false; }

  // Published: Name (string), Tag (integer).
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& PublishedProperties() const override;

protected:
  // Runs once the loading bracket this component was created in ends;
  // clears csLoading.
  virtual void Loaded();
  // Called on the owner for each insert and remove of one of its components
  // and on free-notification partners when AComponent is destroyed. The
  // base version drops a free-notification link to a removed component and
  // passes the notification on to every owned component.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  // Called on the owner before a component of it is renamed.
  virtual void ValidateRename(TComponent* AComponent, const std::string& CurName,
                              const std::string& NewName);
  void SetComponentStateItem(TComponentStateItem Item, bool On);
  // Notifies and unlinks every free-notification partner.
  void RemoveFreeNotifications();

private:
  friend class TLoadingScope;
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void RemoveNotification(TComponent* AComponent);

  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  std::string FName;
  intptr_t FTag = 0;
  TComponentState FComponentState;
  TLoadingScope* FLoadingScope = nullptr;
};

// While a TLoadingScope is alive, every component inserted under Root -- owned
// by Root, or by a component this scope has already taken in -- is marked
// csLoading and csReading. When the scope ends, csReading is cleared on all
// of them and then Loaded runs on each in creation order. A component deleted
// before its turn is skipped. With IncludeRoot, Root is marked as well and
// its Loaded runs first, as for a form read with its components.
//
// Scopes nest; a component belongs to the innermost scope that claims it.
// Exceptions from Loaded: the remaining components still get Loaded, then
// the first exception propagates from the destructor (or from Finish). When
// the scope is left by an exception, no Loaded runs and the loading flags
// are just cleared.
class TLoadingScope {
public:
  explicit TLoadingScope(TComponent* Root, bool IncludeRoot = false);
  ~TLoadingScope() noexcept(false);
  TLoadingScope(const TLoadingScope&) = delete;
  TLoadingScope& operator=(const TLoadingScope&) = delete;

  // Ends the bracket now (the destructor then does nothing).
  void Finish();
  TComponent* Root() const { return FRoot; }

private:
  friend class TComponent;
  bool Claims(const TComponent* AOwner) const;
  void Add(TComponent* AComponent);
  void Forget(TComponent* AComponent);
  void Unlink();

  TComponent* FRoot;
  std::vector<TComponent*> FLoaded;
  TLoadingScope* FOuter;
  int FUncaught;
  bool FFinishing = false;
  bool FFinished = false;
};
