// Actions and their links: controls follow an action's caption, enabled
// state, visibility and (through their own link class) checked state and
// image; hand-set properties stay; clicks run the action; grouped actions
// check exclusively; the idle processing runs the updates.
#include "host/ui/actnlist.h"

#include <gtest/gtest.h>

#include "host/ui/forms.h"
#include "host/ui/testkit.h"

namespace {

// A plain windowless control that exposes the action steps.
class TActionTarget : public TGraphicControl {
public:
  explicit TActionTarget(TComponent* owner) : TGraphicControl(owner) {}
  using TControl::ActionChange;
  using TControl::Click;
};

// A control with a checked state and an image, and the link class that
// makes it follow those too (as tool buttons do with Down and ImageIndex).
class TToggle;

// Keeps Down and ImageIndex following the action only while each still equals the action's value,
// so a value changed by hand on the control stops following, as the image checks in the last
// toggle test show.
class TToggleActionLink : public TControlActionLink {
public:
  explicit TToggleActionLink(TObject* client) : TControlActionLink(client) {}
  bool IsCheckedLinked() const override;
  bool IsImageIndexLinked() const override;
  void SetChecked(bool Value) override;
  void SetImageIndex(int Value) override;
};

class TToggle : public TGraphicControl {
public:
  explicit TToggle(TComponent* owner) : TGraphicControl(owner) {}
  bool Down = false;
  int ImageIndex = -1;

protected:
  // Returning this link class is what makes a TToggle follow Checked and ImageIndex; the plain
  // TActionTarget keeps the base link and follows only caption, enabled, visible and hint.
  TControlActionLink* CreateActionLink() override { return new TToggleActionLink(this); }
  // With CheckDefaults the action's values go only into properties still at their defaults (Down
  // false, ImageIndex -1): a hand-set ImageIndex of 2 stays 2, while without CheckDefaults it
  // becomes the action's value.
  void ActionChange(TObject* Sender, bool CheckDefaults) override {
    TGraphicControl::ActionChange(Sender, CheckDefaults);
    if (auto* a = dynamic_cast<TCustomAction*>(Sender)) {
      if (!CheckDefaults || !Down) Down = a->Checked();
      if (!CheckDefaults || ImageIndex == -1) ImageIndex = a->ImageIndex();
    }
  }
};

// The static_cast relies on the client being a TToggle, which holds for links made by
// TToggle::CreateActionLink.
TToggle* ToggleOf(const TControlActionLink* link) { return static_cast<TToggle*>(link->Client()); }

// Yields false when there is no action or it is not a TCustomAction; otherwise linked means Down
// still matches the action's Checked.
bool TToggleActionLink::IsCheckedLinked() const {
  auto* a = dynamic_cast<TCustomAction*>(Action());
  return a && ToggleOf(this)->Down == a->Checked();
}
bool TToggleActionLink::IsImageIndexLinked() const {
  auto* a = dynamic_cast<TCustomAction*>(Action());
  return a && ToggleOf(this)->ImageIndex == a->ImageIndex();
}
// Writes Down only while linked, so a Down set by hand is left as it is.
void TToggleActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) ToggleOf(this)->Down = Value;
}
void TToggleActionLink::SetImageIndex(int Value) {
  if (IsImageIndexLinked()) ToggleOf(this)->ImageIndex = Value;
}

// Members initialize in declaration order: Kit must exist before CreateForm, and Form before the
// list it owns.
class ActionTest : public ::testing::Test {
protected:
  TUiTestKit Kit;
  TForm* Form = Kit.CreateForm(200, 100);
  TActionList* List = new TActionList(Form);

  // Each action gets an empty OnExecute because idle processing disables an action nobody can run,
  // which would disturb the enabled checks.
  TAction* NewAction(const std::string& caption) {
    auto* a = new TAction(Form);
    a->SetActionList(List);
    a->SetCaption(caption);
    a->OnExecute = [](TObject*) {};
    return a;
  }
};

TEST_F(ActionTest, AControlFollowsItsActionsProperties) {
  TAction* save = NewAction("&Save");
  save->SetHint("Saves the file");
  auto* c = Kit.Add<TActionTarget>(Form, {10, 10, 60, 30});
  c->SetAction(save);
  EXPECT_EQ(c->Action(), save);
  // csActionClient is set while an action is linked and cleared again when it is removed.
  EXPECT_TRUE(c->ControlStyle().Contains(csActionClient));
  EXPECT_EQ(c->Caption(), "&Save");
  EXPECT_EQ(c->Hint(), "Saves the file");

  save->SetCaption("Save &As");
  EXPECT_EQ(c->Caption(), "Save &As");
  save->SetEnabled(false);
  EXPECT_FALSE(c->Enabled());
  save->SetEnabled(true);
  EXPECT_TRUE(c->Enabled());
  save->SetVisible(false);
  EXPECT_FALSE(c->Visible());
  save->SetHint("Other");
  EXPECT_EQ(c->Hint(), "Other");

  c->SetAction(nullptr);
  EXPECT_EQ(c->Action(), nullptr);
  EXPECT_FALSE(c->ControlStyle().Contains(csActionClient));
  // Removing the action drops the control from the action's clients, so the later caption change
  // cannot reach it.
  EXPECT_EQ(save->ClientCount(), 0);
  save->SetCaption("Gone");
  EXPECT_EQ(c->Caption(), "Save &As");
}

TEST_F(ActionTest, APropertySetByHandNoLongerFollows) {
  TAction* a = NewAction("Open");
  auto* c = Kit.Add<TActionTarget>(Form, {10, 10, 60, 30});
  c->SetAction(a);
  // Only the caption stops following; enabled, visible and hint stay linked.
  c->SetCaption("Mine");
  a->SetCaption("Open...");
  EXPECT_EQ(c->Caption(), "Mine");
  // The other properties still follow.
  a->SetEnabled(false);
  EXPECT_FALSE(c->Enabled());
  // A control showing the action's value again follows again.
  c->SetCaption("Open...");
  a->SetCaption("Open file");
  EXPECT_EQ(c->Caption(), "Open file");
}

TEST_F(ActionTest, CheckDefaultsCopiesOnlyIntoDefaultProperties) {
  TAction* a = NewAction("From action");
  a->SetHint("hint");
  a->SetEnabled(false);
  struct TCase {
    std::string Caption;
    bool Enabled;
    bool CheckDefaults;
    std::string ExpectCaption;
    bool ExpectEnabled;
  };
  // Case 1 keeps "Mine" because CheckDefaults copies only into empty captions; case 2's empty
  // caption takes "From action"; case 3 without CheckDefaults overwrites "Mine". Enabled true
  // counts as the default, so all three take the action's false.
  for (const TCase& c : {TCase{"Mine", true, true, "Mine", false}, TCase{"", true, true, "From action", false},
                         TCase{"Mine", true, false, "From action", false}}) {
    auto* t = Kit.Add<TActionTarget>(Form, {10, 10, 60, 30});
    t->SetCaption(c.Caption);
    t->SetEnabled(c.Enabled);
    t->ActionChange(a, c.CheckDefaults);
    EXPECT_EQ(t->Caption(), c.ExpectCaption) << c.Caption << " " << c.CheckDefaults;
    EXPECT_EQ(t->Enabled(), c.ExpectEnabled) << c.Caption << " " << c.CheckDefaults;
    EXPECT_EQ(t->Hint(), "hint");
    // Each control is deleted before the next case so the same rectangle never holds two of them.
    delete t;
  }
  // A control disabled by hand stays disabled under CheckDefaults.
  a->SetEnabled(true);
  auto* t = Kit.Add<TActionTarget>(Form, {10, 10, 60, 30});
  t->SetEnabled(false);
  t->ActionChange(a, true);
  EXPECT_FALSE(t->Enabled());
}

TEST_F(ActionTest, WhileLoadingAHandSetCaptionStays) {
  TActionTarget* c = nullptr;
  TAction* a = nullptr;
  {
    // Form stays loading until the end of this block, and the action's values are applied then.
    TLoadingScope loading(Form);
    a = new TAction(Form);
    c = new TActionTarget(Form);
    c->SetParent(Form);
    c->SetCaption("Designed");
    a->SetCaption("From action");
    a->SetActionList(List);
    a->OnExecute = [](TObject*) {};
    c->SetAction(a);  // the action is still loading: defaults only
    EXPECT_EQ(c->Caption(), "Designed");
  }
  // Loaded takes the action's values into default properties only.
  EXPECT_EQ(c->Caption(), "Designed");
  EXPECT_EQ(c->Action(), a);
}

// The control's own OnClick, once set, takes the click instead of the action, and
// IsOnExecuteLinked reports the switch.
TEST_F(ActionTest, AClickRunsTheActionUnlessTheControlHasItsOwnOnClick) {
  TAction* a = NewAction("Go");
  int runs = 0;
  TComponent* invoker = nullptr;
  a->OnExecute = [&](TObject* sender) {
    EXPECT_EQ(sender, a);
    invoker = a->ActionComponent();
    ++runs;
  };
  auto* c = Kit.Add<TActionTarget>(Form, {10, 10, 60, 30});
  c->SetAction(a);
  Kit.Pump();
  Kit.Click(c, {5, 5});
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(invoker, c);
  EXPECT_EQ(a->ActionComponent(), nullptr);  // only while it runs
  // While the control has no OnClick, its click is linked to the action's OnExecute.
  EXPECT_TRUE(c->ActionLink()->IsOnExecuteLinked());

  int own = 0;
  c->OnClick = [&](TObject*) { ++own; };
  EXPECT_FALSE(c->ActionLink()->IsOnExecuteLinked());
  Kit.Advance(1000);  // not a double click
  Kit.Click(c, {5, 5});
  EXPECT_EQ(own, 1);
  EXPECT_EQ(runs, 1);
}

// Handlers on the list run first; setting handled stops the action's own OnUpdate and OnExecute.
TEST_F(ActionTest, TheListSeesExecutionAndUpdateFirst) {
  TAction* a = NewAction("Go");
  int runs = 0, updates = 0;
  a->OnExecute = [&](TObject*) { ++runs; };
  a->OnUpdate = [&](TObject*) { ++updates; };
  std::vector<TBasicAction*> seen;
  List->OnExecute = [&](TBasicAction* action, bool& handled) {
    seen.push_back(action);
    handled = true;
  };
  List->OnUpdate = [&](TBasicAction*, bool& handled) { handled = true; };
  // Execute still returns true when the list handled it, though runs stays 0.
  EXPECT_TRUE(a->Execute());
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(updates, 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], a);
  List->OnExecute = nullptr;
  List->OnUpdate = nullptr;
  EXPECT_TRUE(a->Execute());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(updates, 1);  // Execute updates first
}

// Both a disabled action and one in a suspended list make Execute return false without running.
TEST_F(ActionTest, ADisabledOrSuspendedActionDoesNotRun) {
  TAction* a = NewAction("Go");
  int runs = 0;
  a->OnExecute = [&](TObject*) { ++runs; };
  a->SetEnabled(false);
  EXPECT_FALSE(a->Execute());
  a->SetEnabled(true);
  List->SetState(asSuspended);
  EXPECT_FALSE(a->Execute());
  List->SetState(asNormal);
  EXPECT_TRUE(a->Execute());
  EXPECT_EQ(runs, 1);
}

// Exclusive checking stays within one list and one group index; the other group, the ungrouped
// action and the same index in secondList keep their checks.
TEST_F(ActionTest, CheckingAGroupedActionUnchecksTheOthersOfItsGroup) {
  TAction* a = NewAction("a");
  TAction* b = NewAction("b");
  TAction* c = NewAction("c");
  TAction* other = NewAction("other group");
  TAction* ungrouped = NewAction("no group");
  for (TAction* x : {a, b, c}) x->SetGroupIndex(1);
  other->SetGroupIndex(2);
  TActionList* secondList = new TActionList(Form);
  auto* elsewhere = new TAction(Form);
  elsewhere->SetActionList(secondList);
  elsewhere->SetGroupIndex(1);
  // Checked first to show that checking a, then b, in the first list does not reach another list's
  // group 1.
  elsewhere->SetChecked(true);
  other->SetChecked(true);
  ungrouped->SetChecked(true);

  a->SetChecked(true);
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_FALSE(c->Checked());
  EXPECT_TRUE(other->Checked());
  EXPECT_TRUE(ungrouped->Checked());
  EXPECT_TRUE(elsewhere->Checked());  // another list's group

  // Joining the group as a checked action unchecks the members.
  other->SetGroupIndex(1);
  EXPECT_TRUE(other->Checked());
  EXPECT_FALSE(b->Checked());
  // Unchecking leaves the others as they are.
  other->SetChecked(false);
  EXPECT_FALSE(b->Checked());
}

// AutoCheck flips Checked on each Execute when ungrouped; a grouped action executed twice stays
// checked, and only a sibling's Execute unchecks it.
TEST_F(ActionTest, AutoCheckTogglesButAGroupedActionOnlyChecks) {
  TAction* solo = NewAction("solo");
  solo->SetAutoCheck(true);
  solo->Execute();
  EXPECT_TRUE(solo->Checked());
  solo->Execute();
  EXPECT_FALSE(solo->Checked());

  TAction* a = NewAction("a");
  TAction* b = NewAction("b");
  for (TAction* x : {a, b}) {
    x->SetGroupIndex(3);
    x->SetAutoCheck(true);
  }
  a->Execute();
  a->Execute();
  EXPECT_TRUE(a->Checked());
  b->Execute();
  EXPECT_TRUE(b->Checked());
  EXPECT_FALSE(a->Checked());
}

// Both toggles are in group 1: checking b unchecks a, and that change reaches ta->Down through the
// link's SetChecked.
TEST_F(ActionTest, AControlWithACheckedStateFollowsCheckedAndImage) {
  TAction* a = NewAction("Bold");
  a->SetImageIndex(4);
  a->SetGroupIndex(1);
  TAction* b = NewAction("Italic");
  b->SetGroupIndex(1);
  auto* ta = Kit.Add<TToggle>(Form, {0, 0, 20, 20});
  auto* tb = Kit.Add<TToggle>(Form, {20, 0, 40, 20});
  ta->SetAction(a);
  tb->SetAction(b);
  // ImageIndex took 4 on linking because it was still at its default of -1.
  EXPECT_EQ(ta->ImageIndex, 4);
  EXPECT_EQ(ta->Caption(), "Bold");
  a->SetChecked(true);
  EXPECT_TRUE(ta->Down);
  b->SetChecked(true);
  EXPECT_TRUE(tb->Down);
  EXPECT_FALSE(ta->Down);  // the group's exclusivity reaches the controls
  a->SetImageIndex(7);
  EXPECT_EQ(ta->ImageIndex, 7);
  ta->ImageIndex = 2;  // set by hand: no longer follows
  a->SetImageIndex(9);
  EXPECT_EQ(ta->ImageIndex, 2);
}

// DoIdle calls each action's OnUpdate; whatever the handler sets flows on to the linked control.
TEST_F(ActionTest, IdleProcessingRunsEveryUpdate) {
  TAction* a = NewAction("a");
  TAction* b = NewAction("b");
  int updatesA = 0;
  bool canRun = true;
  a->OnUpdate = [&](TObject*) {
    ++updatesA;
    // The handler feeds canRun into Enabled, so one idle pass disables both the action and c.
    a->SetEnabled(canRun);
  };
  auto* c = Kit.Add<TActionTarget>(Form, {10, 10, 60, 30});
  c->SetAction(a);
  Application->DoIdle();
  EXPECT_EQ(updatesA, 1);
  EXPECT_TRUE(c->Enabled());
  canRun = false;
  Application->DoIdle();
  EXPECT_EQ(updatesA, 2);
  EXPECT_FALSE(a->Enabled());
  EXPECT_FALSE(c->Enabled());
  // An action nobody can run disables itself; one with a handler stays.
  b->OnExecute = nullptr;
  // c2 keeps the empty OnExecute from NewAction and so stays enabled, unlike b.
  TAction* c2 = NewAction("c");
  Application->DoIdle();
  EXPECT_FALSE(b->Enabled());
  EXPECT_TRUE(c2->Enabled());
  // Suspended lists are left alone.
  List->SetState(asSuspended);
  Application->DoIdle();
  // Count stays 3: the third call came from the DoIdle after c2 was made; the suspended pass added
  // none.
  EXPECT_EQ(updatesA, 3);
}

// An exception thrown in OnUpdate is passed to Application->OnException, so DoIdle itself returns
// normally.
TEST_F(ActionTest, AnExceptionInAnUpdateReachesTheApplication) {
  TAction* a = NewAction("a");
  a->OnUpdate = [](TObject*) { throw Exception("update failed"); };
  std::string reported;
  Application->OnException = [&](TObject*, const Exception& e) { reported = e.Message(); };
  Application->DoIdle();
  // Cleared before the checks so later tests do not call a lambda capturing this test's local.
  Application->OnException = nullptr;
  EXPECT_EQ(reported, "update failed");
}

TEST_F(ActionTest, ShortCutsRunEnabledActions) {
  TAction* a = NewAction("Save");
  const TShortCut ctrlS = TShortCut('S' | 0x4000);
  a->SetShortCut(ctrlS);
  int runs = 0;
  a->OnExecute = [&](TObject*) { ++runs; };
  // The form finds the enabled action bound to the shortcut and runs it exactly once.
  EXPECT_TRUE(IsActionShortCut(Form, ctrlS));
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(IsActionShortCut(Form, TShortCut('S')));
  a->OnUpdate = [&](TObject*) { a->SetEnabled(false); };
  // The update runs before the shortcut is taken; the OnUpdate disabling the action makes
  // IsShortCut return false, and runs stays 1.
  EXPECT_FALSE(List->IsShortCut(ctrlS));
  EXPECT_EQ(runs, 1);
}

TEST_F(ActionTest, ListMembershipIndexAndCategory) {
  TAction* a = NewAction("a");
  TAction* b = NewAction("b");
  a->SetName("actA");
  EXPECT_EQ(List->ActionCount(), 2);
  EXPECT_EQ(a->Index(), 0);
  // Looking up "ACTA" finds "actA", so name lookup here ignores case.
  EXPECT_EQ(List->FindAction("ACTA"), a);
  // Moving b to index 0 pushes a to index 1.
  b->SetIndex(0);
  EXPECT_EQ(List->Actions(0), b);
  EXPECT_EQ(a->GetParentComponent(), List);
  int changes = 0;
  List->OnChange = [&](TObject*) { ++changes; };
  a->SetCategory("File");
  EXPECT_EQ(changes, 1);
  delete b;
  EXPECT_EQ(List->ActionCount(), 1);
  delete List;
  // Cleared so no later code uses the freed list.
  List = nullptr;
  // Deleting the list detaches its remaining actions, which then report no parent.
  EXPECT_EQ(a->ActionList(), nullptr);
  EXPECT_FALSE(a->HasParent());
}

TEST_F(ActionTest, DestroyingAnActionOrAControlUnlinksThem) {
  TAction* a = NewAction("a");
  auto* c1 = Kit.Add<TActionTarget>(Form, {0, 0, 10, 10});
  auto* c2 = Kit.Add<TActionTarget>(Form, {10, 0, 20, 10});
  c1->SetAction(a);
  c2->SetAction(a);
  EXPECT_EQ(a->ClientCount(), 2);
  delete c1;
  EXPECT_EQ(a->ClientCount(), 1);
  // Deleting the action unlinks c2 but leaves the caption it last showed.
  delete a;
  EXPECT_EQ(c2->Action(), nullptr);
  EXPECT_EQ(c2->Caption(), "a");  // keeps what it showed
  c2->InitiateAction();           // nothing to update
}

TEST_F(ActionTest, TheActionListFollowsItsImageList) {
  auto* images = new TImageList(Form);
  int changes = 0;
  List->OnChange = [&](TObject*) { ++changes; };
  // Setting Images fires the list's OnChange once, and actions added later report the list's
  // images.
  List->SetImages(images);
  EXPECT_EQ(changes, 1);
  TAction* a = NewAction("a");
  EXPECT_EQ(a->Images(), images);
  changes = 0;
  // A change inside the image list also reaches the action list's OnChange.
  images->SetBkColor(clRed);
  EXPECT_EQ(changes, 1);
  // Deleting the image list clears the action list's reference to it.
  delete images;
  EXPECT_EQ(List->Images(), nullptr);
}

}  // namespace
