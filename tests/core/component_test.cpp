#include "host/core/component.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/sysutils.h"

namespace {

using TLog = std::vector<std::string>;

// A component that writes what happens to it into a shared log. Names are
// used as labels because a component's own fields are gone by the time its
// base part is destroyed, while Name() lives in TComponent.
class TProbe : public TComponent {
public:
  TProbe(TComponent* AOwner, const std::string& AName, TLog* ALog) : TComponent(AOwner), Log(ALog) {
    SetName(AName);
  }
  ~TProbe() override {
    if (OnDestroy) OnDestroy();
    Log->push_back("~" + Name());
  }

  TComponent* Ref = nullptr;  // cleared when the referenced component goes
  std::function<void()> OnLoaded;
  std::function<void()> OnDestroy;

  using TComponent::Notification;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    Log->push_back(Name() + (Operation == opInsert ? " +" : " -") + AComponent->Name());
    if (Operation == opRemove && AComponent == Ref) Ref = nullptr;
    TComponent::Notification(AComponent, Operation);
  }
  void Loaded() override {
    Log->push_back(Name() + " loaded" + (ComponentState().Contains(csLoading) ? " L" : "") +
                   (ComponentState().Contains(csReading) ? " R" : ""));
    if (OnLoaded) OnLoaded();
    TComponent::Loaded();
  }

private:
  TLog* Log;
};

// ------------------------------------------------------------------ ownership

TEST(Component, OwnerListsItsComponentsInCreationOrder) {
  TLog log;
  auto* form = new TProbe(nullptr, "Form", &log);
  auto* a = new TProbe(form, "A", &log);
  auto* b = new TProbe(form, "B", &log);
  auto* c = new TProbe(form, "C", &log);
  ASSERT_EQ(form->ComponentCount(), 3);
  EXPECT_EQ(form->Components(0), a);
  EXPECT_EQ(form->Components(2), c);
  EXPECT_EQ(b->Owner(), form);
  EXPECT_EQ(b->ComponentIndex(), 1);
  EXPECT_EQ(form->ComponentIndex(), -1);
  c->SetComponentIndex(0);
  EXPECT_EQ(form->Components(0), c);
  EXPECT_EQ(a->ComponentIndex(), 1);
  c->SetComponentIndex(99);  // clamped to the end
  EXPECT_EQ(form->Components(2), c);
  try {
    form->Components(3);
    FAIL() << "no exception";
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (3)");
  }
  EXPECT_THROW(form->Components(-1), EListError);
  delete form;
}

TEST(Component, OwnerHearsOfInsertsThroughItsComponents) {
  TLog log;
  auto* form = new TProbe(nullptr, "Form", &log);
  new TProbe(form, "A", &log);
  log.clear();
  // The new component's own override does not run yet: it is still being
  // constructed. Every existing component hears of it, last first.
  auto* b = new TProbe(form, "B", &log);
  EXPECT_EQ(log, (TLog{"Form +", "A +"}));  // B has no name while it is inserted
  log.clear();
  auto* other = new TProbe(nullptr, "Other", &log);
  other->InsertComponent(b);  // moves B from Form to Other
  EXPECT_EQ(b->Owner(), other);
  EXPECT_EQ(form->ComponentCount(), 1);
  EXPECT_EQ(log, (TLog{"Form -B", "B -B", "A -B", "Other +B", "B +B"}));
  delete other;
  delete form;
}

TEST(Component, InsertingAnOwnerIntoItsComponentRaises) {
  TLog log;
  auto* form = new TProbe(nullptr, "Form", &log);
  auto* a = new TProbe(form, "A", &log);
  auto* a1 = new TProbe(a, "A1", &log);
  EXPECT_THROW(a1->InsertComponent(form), EComponentError);
  EXPECT_THROW(a->InsertComponent(a), EComponentError);
  EXPECT_EQ(a1->Owner(), a);
  delete form;
}

// ------------------------------------------------- destruction and references

// Form owns A, B, C; Ext has no owner and is linked to A by FreeNotification;
// A and B reference each other through the owner (same owner: no link).
struct TWorld {
  TLog log;
  TProbe* form;
  TProbe* a;
  TProbe* b;
  TProbe* c;
  TProbe* ext;

  TWorld() {
    form = new TProbe(nullptr, "Form", &log);
    a = new TProbe(form, "A", &log);
    b = new TProbe(form, "B", &log);
    c = new TProbe(form, "C", &log);
    ext = new TProbe(nullptr, "Ext", &log);
    a->Ref = ext;
    ext->Ref = a;
    a->FreeNotification(ext);
    a->Ref = ext;
    log.clear();
  }
};

struct TDestroyCase {
  const char* Name;
  std::function<void(TWorld&)> Act;
  TLog Expected;
  bool ExtAlive;
  bool FormAlive;
};

TEST(Component, DestructionOrderAndNotifications) {
  const std::vector<TDestroyCase> cases = {
      // The owner goes: its own destructor first, then its components last
      // to first. A has a partner, so its removal is announced through the
      // owner (whose own override is gone by then, and whose other
      // components are gone); Ext hears of A when A goes.
      {"owner frees owned",
       [](TWorld& w) {
         delete w.form;
         EXPECT_EQ(w.ext->Ref, nullptr);
       },
       {"~Form", "~C", "~B", "A -A", "~A", "Ext -A"},
       true,
       false},
      // The partner goes first: A hears of it and drops its reference.
      {"partner freed first",
       [](TWorld& w) {
         delete w.ext;
         EXPECT_EQ(w.a->Ref, nullptr);
         delete w.form;
       },
       {"~Ext", "A -Ext", "~Form", "~C", "~B", "A -A", "~A"},
       false,
       false},
      // The owned one goes first: Ext hears directly, the owner and the
      // siblings through the owner.
      {"owned freed directly",
       [](TWorld& w) {
         delete w.a;
         EXPECT_EQ(w.ext->Ref, nullptr);
         EXPECT_EQ(w.form->ComponentCount(), 2);
         EXPECT_EQ(w.b->ComponentIndex(), 0);
       },
       {"~A", "Ext -A", "Form -A", "C -A", "B -A"},
       true,
       true},
      // Unlinked: nobody outside the owner hears anything.
      {"RemoveFreeNotification",
       [](TWorld& w) {
         w.ext->RemoveFreeNotification(w.a);
         delete w.ext;
         EXPECT_NE(w.a->Ref, nullptr);
         w.a->Ref = nullptr;
         delete w.a;
       },
       {"~Ext", "~A", "Form -A", "C -A", "B -A"},
       false,
       true},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TWorld w;
    tc.Act(w);
    EXPECT_EQ(w.log, tc.Expected);
    if (tc.ExtAlive) delete w.ext;
    if (tc.FormAlive) delete w.form;
  }
}

TEST(Component, SameOwnerReferencesGoThroughTheOwner) {
  TLog log;
  auto* form = new TProbe(nullptr, "Form", &log);
  auto* a = new TProbe(form, "A", &log);
  auto* b = new TProbe(form, "B", &log);
  auto* c = new TProbe(form, "C", &log);  // no references
  a->Ref = b;
  a->FreeNotification(b);
  EXPECT_TRUE(a->ComponentState().Contains(csFreeNotification));
  EXPECT_TRUE(b->ComponentState().Contains(csFreeNotification));
  EXPECT_FALSE(c->ComponentState().Contains(csFreeNotification));
  bool refCleared = false;
  a->OnDestroy = [&] { refCleared = a->Ref == nullptr; };
  log.clear();
  delete form;
  // C goes silently; B's removal is announced, and A, still alive, hears
  // of it; then A's own.
  EXPECT_EQ(log, (TLog{"~Form", "~C", "B -B", "A -B", "~B", "A -A", "~A"}));
  EXPECT_TRUE(refCleared);
}

TEST(Component, PartnersInBothDirectionsWithoutOwners) {
  TLog log;
  auto* x = new TProbe(nullptr, "X", &log);
  auto* y = new TProbe(nullptr, "Y", &log);
  auto* z = new TProbe(nullptr, "Z", &log);
  x->FreeNotification(y);
  z->FreeNotification(x);
  x->FreeNotification(y);  // a second call adds no second link
  log.clear();
  delete x;
  EXPECT_EQ(log, (TLog{"~X", "Z -X", "Y -X"}));
  log.clear();
  delete y;
  delete z;
  EXPECT_EQ(log, (TLog{"~Y", "~Z"}));
}

TEST(Component, NestedOwnersAreMarkedDestroyingBeforeAnyGoes) {
  TLog log;
  auto* form = new TProbe(nullptr, "Form", &log);
  auto* panel = new TProbe(form, "Panel", &log);
  auto* inner = new TProbe(panel, "Inner", &log);
  auto* last = new TProbe(form, "Last", &log);
  bool checked = false;
  last->OnDestroy = [&] {
    checked = true;
    EXPECT_TRUE(form->ComponentState().Contains(csDestroying));
    EXPECT_TRUE(panel->ComponentState().Contains(csDestroying));
    EXPECT_TRUE(inner->ComponentState().Contains(csDestroying));
  };
  log.clear();
  delete form;
  EXPECT_TRUE(checked);
  EXPECT_EQ(log, (TLog{"~Form", "~Last", "~Panel", "~Inner"}));
}

TEST(Component, DestroyingCanBeCalledEarlyByADerivedDestructor) {
  TLog log;
  auto* form = new TProbe(nullptr, "Form", &log);
  auto* a = new TProbe(form, "A", &log);
  form->OnDestroy = [&] {
    form->Destroying();
    form->DestroyComponents();  // the components go while Form is whole
    EXPECT_EQ(form->ComponentCount(), 0);
  };
  a->OnDestroy = [&] { EXPECT_TRUE(form->ComponentState().Contains(csDestroying)); };
  log.clear();
  delete form;
  EXPECT_EQ(log, (TLog{"~A", "~Form"}));
}

// ---------------------------------------------------------------------- names

TEST(Component, NameValidation) {
  TLog log;
  auto* form = new TProbe(nullptr, "Form", &log);
  auto* a = new TProbe(form, "", &log);
  struct {
    const char* Name;
    bool Valid;
  } cases[] = {{"Button1", true}, {"_x", true},   {"a_1_B", true}, {"", true},
               {"1abc", false},   {"a b", false}, {"a-b", false},  {"ä", false},
               {"a.b", false}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    EXPECT_EQ(IsValidIdent(tc.Name), tc.Valid && *tc.Name != 0);
    if (tc.Valid) {
      a->SetName(tc.Name);
      EXPECT_EQ(a->Name(), tc.Name);
    } else {
      try {
        a->SetName(tc.Name);
        ADD_FAILURE() << "no exception";
      } catch (const EComponentError& e) {
        EXPECT_EQ(std::string(e.what()), std::string("Component name \"") + tc.Name + "\" is not valid");
      }
    }
  }
  delete form;
}

TEST(Component, NamesAreUniqueAmongSiblingsWithoutRegardToCase) {
  TLog log;
  auto* form = new TProbe(nullptr, "Form", &log);
  auto* a = new TProbe(form, "Button1", &log);
  auto* b = new TProbe(form, "Edit1", &log);
  try {
    b->SetName("BUTTON1");
    FAIL() << "no exception";
  } catch (const EComponentError& e) {
    EXPECT_STREQ(e.what(), "A component named BUTTON1 already exists");
  }
  EXPECT_EQ(b->Name(), "Edit1");
  a->SetName("BUTTON1");  // a case change of its own name is fine
  EXPECT_EQ(a->Name(), "BUTTON1");
  b->SetName("");  // empty names never clash
  new TProbe(form, "", &log);
  // Other owners and no owner: no clash.
  auto* other = new TProbe(nullptr, "Other", &log);
  auto* c = new TProbe(other, "Button1", &log);
  auto* loose = new TProbe(nullptr, "Button1", &log);
  // Moving a component to an owner that has the name raises and leaves it
  // where it was.
  EXPECT_THROW(form->InsertComponent(c), EComponentError);
  EXPECT_EQ(c->Owner(), other);
  EXPECT_EQ(form->FindComponent("button1"), a);
  EXPECT_EQ(form->FindComponent("Edit1"), nullptr);
  EXPECT_EQ(form->FindComponent(""), nullptr);
  EXPECT_EQ(other->FindComponent("BUTTON1"), c);
  delete loose;
  delete other;
  delete form;
}

// ------------------------------------------------------------ loading bracket

TEST(Component, LoadingScopeMarksAndLoadsInCreationOrder) {
  TLog log;
  auto* form = new TProbe(nullptr, "Form", &log);
  auto* outsider = new TProbe(nullptr, "Outsider", &log);
  TProbe* a;
  TProbe* b;
  TProbe* a1;
  TProbe* loose;
  TProbe* foreign;
  {
    TLoadingScope scope(form);
    a = new TProbe(form, "A", &log);
    a1 = new TProbe(a, "A1", &log);  // owned by a component of the scope
    auto* doomed = new TProbe(form, "Doomed", &log);
    b = new TProbe(form, "B", &log);
    loose = new TProbe(nullptr, "Loose", &log);
    foreign = new TProbe(outsider, "Foreign", &log);
    delete doomed;
    EXPECT_EQ(a->ComponentState(), (TComponentState{csLoading, csReading}));
    EXPECT_TRUE(a1->ComponentState().Contains(csLoading));
    EXPECT_TRUE(loose->ComponentState().Empty());
    EXPECT_TRUE(foreign->ComponentState().Empty());
    EXPECT_FALSE(form->ComponentState().Contains(csLoading));
    // csReading is gone from all of them before the first Loaded runs.
    a->OnLoaded = [&] {
      EXPECT_FALSE(b->ComponentState().Contains(csReading));
      EXPECT_TRUE(b->ComponentState().Contains(csLoading));
    };
    log.clear();
  }
  EXPECT_EQ(log, (TLog{"A loaded L", "A1 loaded L", "B loaded L"}));
  EXPECT_TRUE(a->ComponentState().Empty());
  EXPECT_TRUE(b->ComponentState().Empty());
  delete loose;
  delete outsider;
  delete form;
}

TEST(Component, LoadingScopeSkipsComponentsDeletedByAnotherLoaded) {
  TLog log;
  auto* form = new TProbe(nullptr, "Form", &log);
  TProbe* c;
  TProbe* late = nullptr;
  {
    TLoadingScope scope(form, /*IncludeRoot=*/true);
    EXPECT_TRUE(form->ComponentState().Contains(csLoading));
    auto* a = new TProbe(form, "A", &log);
    auto* b = new TProbe(form, "B", &log);
    c = new TProbe(form, "C", &log);
    a->OnLoaded = [&, b] {
      delete b;
      late = new TProbe(form, "Late", &log);  // made while finishing: not loading
    };
    log.clear();
  }
  EXPECT_EQ(log, (TLog{"Form loaded L", "A loaded L", "~B", "Form -B", "C -B", "A -B",
                       "Form +", "C +", "A +", "C loaded L"}));
  ASSERT_NE(late, nullptr);
  EXPECT_TRUE(late->ComponentState().Empty());
  EXPECT_TRUE(c->ComponentState().Empty());
  delete form;
}

TEST(Component, LoadingScopeLeftByAnExceptionLoadsNothing) {
  TLog log;
  auto* form = new TProbe(nullptr, "Form", &log);
  TProbe* a = nullptr;
  try {
    TLoadingScope scope(form);
    a = new TProbe(form, "A", &log);
    log.clear();
    throw EAbort("stop");
  } catch (const EAbort&) {
  }
  EXPECT_TRUE(a->ComponentState().Empty());
  EXPECT_EQ(log, TLog{});
  // The bracket is gone: a new component is not loading.
  auto* b = new TProbe(form, "B", &log);
  EXPECT_TRUE(b->ComponentState().Empty());
  delete form;
}

TEST(Component, LoadedExceptionStillLoadsTheRest) {
  TLog log;
  auto* form = new TProbe(nullptr, "Form", &log);
  TLoadingScope scope(form);
  auto* a = new TProbe(form, "A", &log);
  auto* b = new TProbe(form, "B", &log);
  a->OnLoaded = [] { throw EComponentError("bad"); };
  log.clear();
  EXPECT_THROW(scope.Finish(), EComponentError);
  EXPECT_EQ(log, (TLog{"A loaded L", "B loaded L"}));
  EXPECT_TRUE(b->ComponentState().Empty());
  delete form;
}

TEST(Component, NestedLoadingScopesEachLoadTheirOwn) {
  TLog log;
  auto* form = new TProbe(nullptr, "Form", &log);
  auto* frame = new TProbe(nullptr, "Frame", &log);
  {
    TLoadingScope outer(form);
    new TProbe(form, "A", &log);
    {
      TLoadingScope inner(frame);
      new TProbe(frame, "F1", &log);
      new TProbe(form, "B", &log);  // still the outer scope's
    }
    EXPECT_EQ(log.back(), "F1 loaded L");
    log.clear();
  }
  EXPECT_EQ(log, (TLog{"A loaded L", "B loaded L"}));
  delete frame;
  delete form;
}

}  // namespace
