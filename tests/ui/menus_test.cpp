// Menus: shortcuts and their texts, the item tree, pop-up menus driven by
// the keyboard and the mouse (their own message loop), the menu bar of a
// form (client size, Alt, F10, accelerators, shortcuts), owner drawing and
// the host's drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/ui/actnlist.h"
#include "host/ui/extctrls.h"
#include "host/ui/forms.h"
#include "host/ui/imglist.h"
#include "host/ui/menus.h"
#include "host/ui/testkit.h"

namespace {

// [SECTION] Helpers

// Runs one step each time the open menu's loop has nothing left to do
// (WM_ENTERIDLE to the owner form: everything queued is handled and the
// screen is up to date); when the steps run out the menu is ended, so a
// test never waits forever.
class TMenuScript {
public:
  // The hook replaces the form's WindowProc. It answers WM_ENTERIDLE sent with MSGF_MENU and
  // passes every other message to the form's own WndProc, so each idle of the menu loop runs the
  // next step, and only one.
  TMenuScript(TCustomForm* Form, std::vector<std::function<void()>> Steps) : FForm(Form), FSteps(std::move(Steps)) {
    Form->WindowProc = [this](TMessage& m) {
      if (m.Msg == WM_ENTERIDLE && m.WParam == MSGF_MENU) {
        ++Idles;
        // A step that asked to wait for a timer: the loop idles until the
        // fake clock has moved (it jumps to the next timer while waiting).
        if (WaitForTimer && GetTickCount64() == FWaitStart) return;
        // A step has to set WaitForTimer again for each wait it wants.
        WaitForTimer = false;
        // Once every step has run, the next idle ends the menu, so Popup or the key that opened
        // the menu returns.
        if (FNext < FSteps.size()) FSteps[FNext++]();
        else EndMenu();
        // Wakes the loop even when the step queued nothing.
        if (WaitForTimer) FWaitStart = GetTickCount64();
        else PostMessage(FForm->Handle(), WM_NULL, 0, 0);
        // The idle is not passed on to the form.
        return;
      }
      FForm->WndProc(m);
    };
  }
  // The hook captures this script, so the destructor resets WindowProc to keep the form from
  // calling a destroyed script.
  ~TMenuScript() { FForm->WindowProc = nullptr; }
  // True once every step has run; with no steps it is true from the start.
  bool Finished() const { return FNext == FSteps.size(); }
  // Counts the menu loop's idles; 0 shows that no menu loop ever ran.
  int Idles = 0;
  // A step sets this to make the following step wait until the clock has moved.
  bool WaitForTimer = false;

private:
  TCustomForm* FForm;
  std::vector<std::function<void()>> FSteps;
  size_t FNext = 0;
  // The tick count when the wait began, compared against on each idle.
  uint64_t FWaitStart = 0;
};

// The integer midpoint, rounding down for these positive rectangles: {0, 0, 5, 5} gives (2, 2).
TPoint Center(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

// The screen rectangle of a shown item; if the item is not shown, it records a test failure and
// returns an empty rectangle.
TRect ShownRect(const TMenuItem* Item) {
  TRect r;
  EXPECT_TRUE(GetMenuItemRect(Item, r));
  return r;
}

// The result of GetWindowRect is not checked here.
TRect WindowBounds(HWND Wnd) {
  TRect r;
  GetWindowRect(Wnd, r);
  return r;
}

// The fixture is a 300 x 200 form and a pop-up menu owned by the form.
class MenuTest : public ::testing::Test {
protected:
  void SetUp() override {
    form = kit.CreateForm(300, 200);
    popup = new TPopupMenu(form);
  }

  // The new item is owned by the form. With a Log, its OnClick appends the caption, and the Log
  // pointer must live as long as the item.
  TMenuItem* AddItem(TMenuItem* Parent, const std::string& Caption, std::vector<std::string>* Log = nullptr) {
    auto* item = new TMenuItem(form);
    item->SetCaption(Caption);
    if (Log) item->OnClick = [Log, Caption](TObject*) { Log->push_back(Caption); };
    Parent->Add(item);
    return item;
  }

  // log is declared before kit, so it is destroyed after kit, and the items whose OnClick holds
  // its address go first.
  std::vector<std::string> log;
  TUiTestKit kit;
  TForm* form = nullptr;
  TPopupMenu* popup = nullptr;
};

// [SECTION] Shortcuts

struct TShortCutCase {
  const char* Text;
  TShortCut Value;
};

// Each case is checked both ways: value to text and text back to the same value.
TEST(ShortCutText, TableRoundTrips) {
  const TShortCutCase cases[] = {
      {"Ctrl+S", TShortCut(scCtrl | 'S')},
      {"Alt+F4", TShortCut(scAlt | VK_F4)},
      {"Shift+Ctrl+Del", TShortCut(scShift | scCtrl | VK_DELETE)},
      {"F1", TShortCut(VK_F1)},
      {"Shift+Ins", TShortCut(scShift | VK_INSERT)},
      {"Ctrl+Enter", TShortCut(scCtrl | VK_RETURN)},
      {"Alt+BkSp", TShortCut(scAlt | VK_BACK)},
      {"Ctrl+PgDn", TShortCut(scCtrl | VK_NEXT)},
      {"Shift+Ctrl+Alt+Z", TShortCut(scShift | scCtrl | scAlt | 'Z')},
      {"Ctrl+7", TShortCut(scCtrl | '7')},
      {"Esc", TShortCut(VK_ESCAPE)},
      {"Num +", TShortCut(VK_ADD)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShortCutToText(c.Value), c.Text) << c.Text;
    EXPECT_EQ(TextToShortCut(c.Text), c.Value) << c.Text;
  }
}

// Case and modifier order do not matter when parsing; the text is always written Shift+Ctrl+Alt.
TEST(ShortCutText, ParsingIgnoresCaseAndModifierOrder) {
  EXPECT_EQ(TextToShortCut("ctrl+s"), TShortCut(scCtrl | 'S'));
  EXPECT_EQ(TextToShortCut("Ctrl+Shift+Del"), TShortCut(scShift | scCtrl | VK_DELETE));
  EXPECT_EQ(TextToShortCut("ALT+f4"), TShortCut(scAlt | VK_F4));
}

// A modifier key as the key part, an empty key, an unknown key name or an unknown modifier each
// give empty text or scNone.
TEST(ShortCutText, NamelessKeysAndBadTextGiveNothing) {
  EXPECT_EQ(ShortCutToText(scNone), "");
  EXPECT_EQ(ShortCutToText(TShortCut(scCtrl | VK_SHIFT)), "");
  EXPECT_EQ(TextToShortCut(""), scNone);
  EXPECT_EQ(TextToShortCut("Ctrl+"), scNone);
  EXPECT_EQ(TextToShortCut("Ctrl+Foo"), scNone);
  EXPECT_EQ(TextToShortCut("Hyper+S"), scNone);
}

// ShortCut packs the key and the shift state into one value, and ShortCutToKey splits them back
// out.
TEST(ShortCutText, ShortCutAndShortCutToKeyAreInverse) {
  const TShortCut sc = ShortCut('S', TShiftState{ssCtrl, ssShift});
  EXPECT_EQ(sc, TShortCut(scCtrl | scShift | 'S'));
  uint16_t key = 0;
  TShiftState shift;
  ShortCutToKey(sc, key, shift);
  EXPECT_EQ(key, 'S');
  EXPECT_EQ(shift, (TShiftState{ssCtrl, ssShift}));
}

// [SECTION] The item tree

TEST_F(MenuTest, ItemTreeAddInsertDeleteRemoveFind) {
  TMenuItem* root = popup->Items();
  TMenuItem* a = AddItem(root, "&Alpha");
  TMenuItem* c = AddItem(root, "&Gamma");
  auto* b = new TMenuItem(form);
  b->SetCaption("&Beta");
  // Insert at 1 places Beta between Alpha and Gamma.
  root->Insert(1, b);
  ASSERT_EQ(root->Count(), 3);
  EXPECT_EQ(root->Items(1), b);
  EXPECT_EQ(b->Parent(), root);
  EXPECT_EQ(b->MenuIndex(), 1);
  EXPECT_EQ(root->IndexOf(c), 2);
  // Find ignores case and the accelerator mark, so "beta" finds "&Beta"; a caption that is not
  // there gives nullptr.
  EXPECT_EQ(root->Find("beta"), b);
  EXPECT_EQ(root->Find("Delta"), nullptr);
  // Both calls lead from an item of the root up to the pop-up menu that holds it.
  EXPECT_EQ(b->GetParentMenu(), popup);
  EXPECT_EQ(a->GetParentComponent(), popup);

  // Moving Gamma to index 0 leaves the order Gamma, Alpha, Beta.
  c->SetMenuIndex(0);
  EXPECT_EQ(root->Items(0), c);
  // Remove detaches Beta without deleting it, so it can be added again below.
  root->Remove(b);
  EXPECT_EQ(b->Parent(), nullptr);
  EXPECT_EQ(root->Count(), 2);
  // Removing an item that is not a child, adding a child twice, adding an item under its own
  // child, or indexing past Count each throws EMenuError.
  EXPECT_THROW(root->Remove(b), EMenuError);
  root->Add(b);
  EXPECT_THROW(root->Add(b), EMenuError);
  EXPECT_THROW(b->Add(root), EMenuError);
  EXPECT_THROW(root->Items(5), EMenuError);
  // Delete(0) detaches Gamma, which is left alone and deleted by hand below; Alpha and Beta stay.
  root->Delete(0);
  EXPECT_EQ(c->Parent(), nullptr);
  delete c;
  EXPECT_EQ(root->Count(), 2);
}

TEST_F(MenuTest, DeletingAnItemDeletesItsSubItemsAndLeavesItsParent) {
  TMenuItem* file = AddItem(popup->Items(), "&File");
  TMenuItem* open = AddItem(file, "&Open");
  TMenuItem* save = AddItem(file, "&Save");
  open->SetName("OpenItem");
  save->SetName("SaveItem");
  // Deleting File destroys Open and Save too, so the form's components no longer find them, and
  // File leaves the pop-up's items.
  delete file;
  EXPECT_EQ(popup->Items()->Count(), 0);
  EXPECT_EQ(form->FindComponent("OpenItem"), nullptr);
  EXPECT_EQ(form->FindComponent("SaveItem"), nullptr);
}

TEST_F(MenuTest, CheckingARadioItemUnchecksItsGroupOnly) {
  TMenuItem* a = AddItem(popup->Items(), "A");
  TMenuItem* b = AddItem(popup->Items(), "B");
  TMenuItem* other = AddItem(popup->Items(), "Other");
  for (TMenuItem* i : {a, b, other}) i->SetRadioItem(true);
  // A and B keep one group index and Other gets group 2.
  other->SetGroupIndex(2);
  a->SetChecked(true);
  other->SetChecked(true);
  // Checking B unchecks A, which shares its group, but not Other, which is in group 2.
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(other->Checked());
}

// With AutoCheck, each Click flips Checked before OnClick runs.
TEST_F(MenuTest, AutoCheckTogglesOnClickAndDisabledItemsDoNotRun) {
  TMenuItem* a = AddItem(popup->Items(), "A", &log);
  a->SetAutoCheck(true);
  a->Click();
  EXPECT_TRUE(a->Checked());
  a->Click();
  EXPECT_FALSE(a->Checked());
  a->SetEnabled(false);
  // A disabled item's Click runs nothing, so the log holds only the two earlier clicks.
  a->Click();
  EXPECT_EQ(log, (std::vector<std::string>{"A", "A"}));
}

// [SECTION] Pop-up menus: keyboard

TEST_F(MenuTest, KeyboardChoosesSkippingSeparatorsAndInvisibleItems) {
  // The hidden item and the separator are never selected.
  AddItem(popup->Items(), "&One", &log);
  AddItem(popup->Items(), "-");
  AddItem(popup->Items(), "Hidden", &log)->SetVisible(false);
  AddItem(popup->Items(), "&Two", &log);
  AddItem(popup->Items(), "T&hree", &log);
  std::vector<std::string> seen;
  // The menu opens with nothing selected: Down, Down gives One and then, skipping the separator
  // and the hidden item, Two. Up, Up gives One and then wraps to Three. The last Up gives Two, and
  // Return chooses it.
  TMenuScript script(form, {[&] {
                              kit.QueueKeyPress(VK_DOWN);
                              kit.QueueKeyPress(VK_DOWN);
                            },
                            [&] {
                              seen.push_back(SelectedMenuItem() ? SelectedMenuItem()->Caption() : "");
                              kit.QueueKeyPress(VK_UP);
                              kit.QueueKeyPress(VK_UP);
                            },
                            [&] {
                              // Up from the first item wraps to the last.
                              seen.push_back(SelectedMenuItem() ? SelectedMenuItem()->Caption() : "");
                              kit.QueueKeyPress(VK_UP);
                              kit.QueueKeyPress(VK_RETURN);
                            }});
  // Popup runs the menu's own loop and returns only when the menu has closed, so the checks after
  // it see the final state.
  popup->Popup(150, 150);
  EXPECT_EQ(seen, (std::vector<std::string>{"&Two", "T&hree"}));
  EXPECT_EQ(log, (std::vector<std::string>{"&Two"}));
  EXPECT_FALSE(MenuActive());
  EXPECT_TRUE(MenuWindows().empty());
}

TEST_F(MenuTest, EscapeClosesWithoutChoosing) {
  AddItem(popup->Items(), "&One", &log);
  int closes = 0;
  popup->OnClose = [&](TObject*) { ++closes; };
  // Keys queued before Popup are handled by the menu's loop once it runs.
  kit.QueueKeyPress(VK_DOWN);
  kit.QueueKeyPress(VK_ESCAPE);
  popup->Popup(150, 150);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(MenuActive());
}

// In an open pop-up, a plain letter picks the item whose accelerator it is and closes the menu.
TEST_F(MenuTest, AcceleratorWithoutAltChoosesTheItem) {
  AddItem(popup->Items(), "&Open", &log);
  AddItem(popup->Items(), "&Save", &log);
  kit.QueueKeyPress('S');
  popup->Popup(150, 150);
  EXPECT_EQ(log, (std::vector<std::string>{"&Save"}));
}

TEST_F(MenuTest, DisabledItemIsSelectedButNotChosen) {
  TMenuItem* off = AddItem(popup->Items(), "&Off", &log);
  off->SetEnabled(false);
  bool stillOpen = false;
  // Return on a disabled item keeps the menu open with that item still selected; the second step
  // checks this and then presses Escape.
  TMenuScript script(form, {[&] {
                              kit.QueueKeyPress(VK_DOWN);
                              kit.QueueKeyPress(VK_RETURN);
                            },
                            [&] {
                              stillOpen = MenuActive() && SelectedMenuItem() == off;
                              kit.QueueKeyPress(VK_ESCAPE);
                            }});
  popup->Popup(150, 150);
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(log.empty());
}

TEST_F(MenuTest, OnPopupRunsBeforeTheMenuShowsAndOnCloseAfter) {
  AddItem(popup->Items(), "&One", &log);
  popup->OnPopup = [&](TObject* Sender) {
    log.push_back(std::string("popup:") + (Sender == popup ? "menu" : "?") + (MenuActive() ? ":open" : ":closed"));
  };
  popup->OnClose = [&](TObject*) { log.push_back("close"); };
  kit.QueueKeyPress(VK_DOWN);
  kit.QueueKeyPress(VK_RETURN);
  popup->Popup(150, 150);
  // OnPopup runs before the menu is active, with the pop-up as Sender, and OnClose runs before the
  // chosen item's OnClick.
  EXPECT_EQ(log, (std::vector<std::string>{"popup:menu:closed", "close", "&One"}));
  // PopupPoint keeps the screen point that was given to Popup.
  EXPECT_EQ(popup->PopupPoint(), TPoint(150, 150));
}

// [SECTION] Pop-up menus: mouse

TEST_F(MenuTest, ClickOnAnItemChoosesIt) {
  AddItem(popup->Items(), "&One", &log);
  TMenuItem* two = AddItem(popup->Items(), "&Two", &log);
  TMenuScript script(form, {[&] {
    const TPoint p = Center(ShownRect(two));
    kit.QueueMoveTo(p);
    kit.QueueButton(true);
    kit.QueueButton(false);
  }});
  popup->Popup(150, 150);
  EXPECT_EQ(log, (std::vector<std::string>{"&Two"}));
}

TEST_F(MenuTest, ReleaseWithoutMovingOverTheMenuChoosesNothing) {
  TMenuItem* one = AddItem(popup->Items(), "&One", &log);
  bool open = false, overItem = false;
  // The pointer is already at (150, 150) before the menu opens at (140, 140), so the menu appears
  // under it, with One beneath the pointer.
  kit.MoveToScreen({150, 150});
  // A release with no move since opening chooses nothing; the second step finds the menu still
  // open, and the script then ends it.
  TMenuScript script(form, {[&] {
                              overItem = ShownRect(one).Contains(TPoint{150, 150});
                              kit.QueueButton(false);
                            },
                            [&] { open = MenuActive(); }});
  popup->Popup(140, 140);
  EXPECT_TRUE(overItem);
  EXPECT_TRUE(open);
  EXPECT_TRUE(log.empty());
}

TEST_F(MenuTest, PressOutsideClosesTheMenuAndReachesTheWindowBelow) {
  AddItem(popup->Items(), "&One", &log);
  auto* panel = kit.Add<TPanel>(form, {200, 120, 290, 190});
  kit.Pump();
  panel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int X, int Y) {
    log.push_back("panel down " + std::to_string(X) + "," + std::to_string(Y));
  };
  TMenuScript script(form, {[&] {
    kit.QueueMoveTo(panel->ClientToScreen({10, 20}));
    kit.QueueButton(true);
    kit.QueueButton(false);
  }});
  // A press outside the panel's menu closes the menu, and the press itself goes on to the window
  // below.
  popup->Popup(110, 110);
  EXPECT_FALSE(MenuActive());
  EXPECT_TRUE(log.empty());  // not yet: the press waits for the application's loop
  // Pumping the application's loop delivers the press, at panel client point (10, 20).
  kit.Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"panel down 10,20"}));
}

TEST_F(MenuTest, HoverOpensSubMenuAfterTheDelayAndItsItemRuns) {
  TMenuItem* more = AddItem(popup->Items(), "&More");
  TMenuItem* deep = AddItem(more, "&Deep", &log);
  AddItem(popup->Items(), "&Last", &log);
  size_t windowsAfterHover = 0;
  // The first step hovers over More. The second finds one window and More selected, then waits for
  // a timer. The third runs after the clock has reached the sub-menu's delay, counts the windows
  // and clicks Deep.
  TMenuScript script(form, {[&] { kit.QueueMoveTo(Center(ShownRect(more))); },
                            [&] {
                              // Nothing opens before the delay.
                              EXPECT_EQ(MenuWindows().size(), 1u);
                              EXPECT_EQ(SelectedMenuItem(), more);
                              script.WaitForTimer = true;
                            },
                            [&] {
                              windowsAfterHover = MenuWindows().size();
                              const TPoint p = Center(ShownRect(deep));
                              kit.QueueMoveTo(p);
                              kit.QueueButton(true);
                              kit.QueueButton(false);
                            }});
  popup->Popup(100, 100);
  EXPECT_EQ(windowsAfterHover, 2u);
  EXPECT_EQ(log, (std::vector<std::string>{"&Deep"}));
}

// [SECTION] Placement

TEST_F(MenuTest, SubMenuOpensToTheRightOrToTheLeftWithoutRoom) {
  TMenuItem* more = AddItem(popup->Items(), "&More");
  AddItem(more, "&Deep");
  TRect first, second;
  // Records the bounds of the main menu window and of the sub-menu window; exactly two must be
  // open.
  auto capture = [&] {
    const std::vector<HWND> w = MenuWindows();
    ASSERT_EQ(w.size(), 2u);
    first = WindowBounds(w[0]);
    second = WindowBounds(w[1]);
  };
  {
    // Each script lives in its own block, so its destructor resets the form's WindowProc before
    // the next script hooks it. Down selects More and Right opens its sub-menu.
    TMenuScript script(form, {[&] {
                                kit.QueueKeyPress(VK_DOWN);
                                kit.QueueKeyPress(VK_RIGHT);
                              },
                              capture});
    popup->Popup(100, 100);
  }
  EXPECT_GT(second.Left, first.Left);
  // With room to the right, the sub-menu's left edge overlaps the parent's right edge by 3 pixels.
  EXPECT_EQ(second.Left, first.Right - 3);
  {
    TMenuScript script(form, {[&] {
                                kit.QueueKeyPress(VK_DOWN);
                                kit.QueueKeyPress(VK_RIGHT);
                              },
                              capture});
    // Opened near the right end of the 1280-wide screen, the sub-menu has no room to the right.
    popup->Popup(1280 - 90, 100);
  }
  EXPECT_LT(second.Left, first.Left);
  // Turned to the left, the sub-menu's right edge overlaps the parent's left edge by 3 pixels.
  EXPECT_EQ(second.Right, first.Left + 3);
}

TEST_F(MenuTest, PopupStaysInsideTheWorkArea) {
  AddItem(popup->Items(), "&One");
  AddItem(popup->Items(), "&Two");
  TRect r;
  TMenuScript script(form, {[&] { r = WindowBounds(MenuWindows().at(0)); }});
  // The menu does not fit below or to the right of a point 5 pixels from the corner.
  popup->Popup(1275, 755);  // the work area ends at (1280, 760)
  EXPECT_EQ(r.Right, 1275);  // turned to the left of the point
  EXPECT_EQ(r.Bottom, 755);  // and above it
  EXPECT_GE(r.Left, 0);
}

// Each alignment puts one edge at X, or centres the menu on X, while the top stays at Y.
TEST_F(MenuTest, AlignmentPlacesTheMenuAroundThePoint) {
  AddItem(popup->Items(), "&Something long");
  struct TCase {
    TPopupAlignment Align;
    int Expect;  // 0 left edge at X, 1 right edge at X, 2 centred
  };
  for (TCase c : {TCase{paLeft, 0}, TCase{paRight, 1}, TCase{paCenter, 2}}) {
    popup->SetAlignment(c.Align);
    TRect r;
    TMenuScript script(form, {[&] { r = WindowBounds(MenuWindows().at(0)); }});
    popup->Popup(600, 300);
    // Picks the edge that Expect names; for the centre, a 100-wide menu at Left 550 gives 550 + 50
    // = 600.
    const int expected = c.Expect == 0 ? r.Left : c.Expect == 1 ? r.Right : r.Left + r.Width() / 2;
    EXPECT_EQ(expected, 600) << int(c.Align);
    EXPECT_EQ(r.Top, 300);
  }
}

// [SECTION] Context menus

TEST_F(MenuTest, RightClickOpensTheControlsPopupMenu) {
  auto* panel = kit.Add<TPanel>(form, {10, 10, 110, 110});
  kit.Pump();
  AddItem(popup->Items(), "&One", &log);
  panel->SetPopupMenu(popup);
  TComponent* component = nullptr;
  TRect r;
  TMenuScript script(form, {[&] {
                              component = popup->PopupComponent();
                              r = WindowBounds(MenuWindows().at(0));
                              kit.QueueKeyPress(VK_DOWN);
                              kit.QueueKeyPress(VK_RETURN);
                            }});
  // A right click on a control that has this pop-up opens the menu at the click's screen point and
  // records the control as PopupComponent.
  kit.Click(panel, {30, 40}, TTestButton::Right);
  EXPECT_EQ(component, panel);
  EXPECT_EQ(r.Left, panel->ClientToScreen({30, 40}).X);
  EXPECT_EQ(r.Top, panel->ClientToScreen({30, 40}).Y);
  EXPECT_EQ(log, (std::vector<std::string>{"&One"}));
}

TEST_F(MenuTest, KeyboardContextMenuOpensUnderTheControl) {
  auto* panel = kit.Add<TPanel>(form, {10, 10, 110, 60});
  kit.Pump();
  AddItem(popup->Items(), "&One");
  panel->SetPopupMenu(popup);
  TRect r;
  TMenuScript script(form, {[&] { r = WindowBounds(MenuWindows().at(0)); }});
  // (-1, -1) marks a context menu asked for from the keyboard; the menu then opens at the panel's
  // bottom-left corner in screen coordinates, and the message answers 1.
  const LRESULT result = SendMessage(panel->Handle(), WM_CONTEXTMENU, WPARAM(HwndToParam(panel->Handle())),
                                     MAKELPARAM(-1, -1));
  EXPECT_EQ(result, 1);
  const TPoint under = panel->ClientToScreen({0, panel->ClientHeight()});
  EXPECT_EQ(r.Left, under.X);
  EXPECT_EQ(r.Top, under.Y);
}

TEST_F(MenuTest, WithoutAutoPopupTheMenuStaysClosed) {
  auto* panel = kit.Add<TPanel>(form, {10, 10, 110, 110});
  kit.Pump();
  AddItem(popup->Items(), "&One");
  panel->SetPopupMenu(popup);
  // With AutoPopup off, a right click opens nothing.
  popup->SetAutoPopup(false);
  int idles = 0;
  TMenuScript script(form, {});
  kit.Click(panel, {30, 40}, TTestButton::Right);
  idles = script.Idles;
  // No idle means that no menu loop ran at all.
  EXPECT_EQ(idles, 0);
}

TEST_F(MenuTest, ControlsForgetAPopupMenuThatGoes) {
  auto* panel = kit.Add<TPanel>(form, {10, 10, 110, 110});
  panel->SetPopupMenu(popup);
  delete popup;
  // The control's PopupMenu is cleared when the menu is deleted; the fixture's pointer is cleared
  // too, so it no longer points at the deleted menu.
  popup = nullptr;
  EXPECT_EQ(panel->PopupMenu(), nullptr);
}

// [SECTION] The menu bar

class MenuBarTest : public MenuTest {
protected:
  void SetUp() override {
    MenuTest::SetUp();
    edit = kit.Add<TPanel>(form, {10, 10, 150, 60});
    edit->SetTabStop(true);
    // The bar holds File (Open, Save with Ctrl+S, a separator, Exit with Alt+F4), Edit (Undo, and
    // a disabled Cut with Ctrl+X) and Run, a bar item with no sub-items that acts as a command.
    bar = new TMainMenu(form);
    file = AddItem(bar->Items(), "&File");
    open = AddItem(file, "&Open", &log);
    save = AddItem(file, "&Save", &log);
    save->SetShortCut(TextToShortCut("Ctrl+S"));
    AddItem(file, "-");
    exitItem = AddItem(file, "E&xit", &log);
    exitItem->SetShortCut(TextToShortCut("Alt+F4"));
    editMenu = AddItem(bar->Items(), "&Edit");
    undo = AddItem(editMenu, "&Undo", &log);
    cut = AddItem(editMenu, "Cu&t", &log);
    cut->SetShortCut(TextToShortCut("Ctrl+X"));
    cut->SetEnabled(false);
    run = AddItem(bar->Items(), "&Run", &log);
    // The bar is attached only after all its items are in place.
    form->SetMenu(bar);
    kit.Pump();
    // The tab-stop panel takes the focus, so key presses reach the form through it.
    edit->SetFocus();
    kit.Pump();
  }

  TPanel* edit = nullptr;
  TMainMenu* bar = nullptr;
  TMenuItem *file = nullptr, *open = nullptr, *save = nullptr, *exitItem = nullptr;
  TMenuItem *editMenu = nullptr, *undo = nullptr, *cut = nullptr, *run = nullptr;
};

TEST_F(MenuBarTest, AttachingTheBarKeepsTheClientSize) {
  EXPECT_EQ(form->ClientWidth(), 300);
  EXPECT_EQ(form->ClientHeight(), 200);
  // The window grows by the bar's height, so the client area keeps 300 x 200.
  const int barHeight = bar->BarHeight();
  ASSERT_GT(barHeight, 0);
  TRect wr;
  GetWindowRect(form->Handle(), wr);
  EXPECT_EQ(wr.Height(), 200 + barHeight);
  // The bar lies just above the client area, in the menu-bar colour.
  const TRect fileRect = bar->ItemRect(file);
  EXPECT_EQ(fileRect.Bottom, form->ClientOrigin().Y);
  EXPECT_EQ(fileRect.Top, form->ClientOrigin().Y - barHeight);
  // Client x 299 at half the bar's height above the client area lies in the bar, to the right of
  // its items.
  EXPECT_EQ(kit.Pixel(form, 299, -barHeight / 2), ColorToRGB(clMenuBar));
  // Removing the bar shrinks the window back while the client size stays.
  form->SetMenu(nullptr);
  kit.Pump();
  EXPECT_EQ(form->ClientHeight(), 200);
  GetWindowRect(form->Handle(), wr);
  EXPECT_EQ(wr.Height(), 200);
}

TEST(MenuBar, MenuGivenBeforeTheWindowExistsKeepsTheClientSize) {
  TUiTestKit kit;
  // The form is created hidden, so the menu is set before its window is shown.
  TForm* form = kit.CreateForm(320, 240, false);
  auto* bar = new TMainMenu(form);
  auto* item = new TMenuItem(form);
  item->SetCaption("&File");
  bar->Items()->Add(item);
  form->SetMenu(bar);
  form->Show();
  kit.Pump();
  EXPECT_EQ(form->ClientWidth(), 320);
  EXPECT_EQ(form->ClientHeight(), 240);
  // Hiding the only bar item takes the bar away, still keeping the client size.
  item->SetVisible(false);
  kit.Pump();
  EXPECT_EQ(form->ClientHeight(), 240);
  EXPECT_EQ(bar->BarHeight(), 0);
  TRect wr;
  GetWindowRect(form->Handle(), wr);
  EXPECT_EQ(wr.Height(), 240);
}

// Points on the bar answer HTMENU and points in the client area answer HTCLIENT.
TEST_F(MenuBarTest, BarHitTestAnswersHTMENU) {
  const TPoint p = Center(bar->ItemRect(editMenu));
  EXPECT_EQ(SendMessage(form->Handle(), WM_NCHITTEST, 0, MAKELPARAM(p.X, p.Y)), HTMENU);
  const TPoint inside = form->ClientToScreen({5, 5});
  EXPECT_EQ(SendMessage(form->Handle(), WM_NCHITTEST, 0, MAKELPARAM(inside.X, inside.Y)), HTCLIENT);
}

// Alt+F opens File's drop-down with its first item, Open, selected, and Return then runs it.
TEST_F(MenuBarTest, AltLetterOpensTheBarMenuAndEnterRunsItsFirstItem) {
  TMenuItem* selected = nullptr;
  TRect drop{};
  TMenuScript script(form, {[&] {
                              selected = SelectedMenuItem();
                              drop = WindowBounds(MenuWindows().at(0));
                              kit.QueueKeyPress(VK_RETURN);
                            }});
  kit.KeyPress('F', {ssAlt});
  EXPECT_EQ(selected, open);
  // The drop-down hangs below the bar item.
  EXPECT_EQ(drop.Left, bar->ItemRect(file).Left);
  EXPECT_EQ(drop.Top, bar->ItemRect(file).Bottom);
  EXPECT_EQ(log, (std::vector<std::string>{"&Open"}));
  EXPECT_FALSE(MenuActive());
}

// Alt plus the accelerator of a bar item without sub-items runs it at once, with no menu loop.
TEST_F(MenuBarTest, AltLetterOfABarCommandRunsItAtOnce) {
  TMenuScript script(form, {});
  kit.KeyPress('R', {ssAlt});
  EXPECT_EQ(log, (std::vector<std::string>{"&Run"}));
  EXPECT_EQ(script.Idles, 0);
}

// Alt alone selects File with no drop-down. Right moves to Edit, and Down opens Edit's drop-down
// at Undo. Right moves on to Run, which has nothing to drop down. Escape keeps Run selected with
// no window open, and Return runs it.
TEST_F(MenuBarTest, AltAloneEntersTheBarAndArrowsMoveAlongIt) {
  std::vector<std::string> seen;
  auto note = [&] { seen.push_back(SelectedMenuItem() ? SelectedMenuItem()->Caption() : "-"); };
  TMenuScript script(form, {[&] {
                              note();  // the first bar item, no drop-down
                              EXPECT_TRUE(MenuWindows().empty());
                              kit.QueueKeyPress(VK_RIGHT);
                            },
                            [&] {
                              note();
                              kit.QueueKeyPress(VK_DOWN);
                            },
                            [&] {
                              note();
                              EXPECT_EQ(MenuWindows().size(), 1u);
                              kit.QueueKeyPress(VK_RIGHT);  // to the next bar item's drop-down
                            },
                            [&] {
                              note();
                              kit.QueueKeyPress(VK_ESCAPE);  // back to the bar
                            },
                            [&] {
                              note();
                              EXPECT_TRUE(MenuWindows().empty());
                              kit.QueueKeyPress(VK_RETURN);  // a bar command runs
                            }});
  kit.KeyPress(VK_MENU);
  EXPECT_EQ(seen, (std::vector<std::string>{"&File", "&Edit", "&Undo", "&Run", "&Run"}));
  EXPECT_EQ(log, (std::vector<std::string>{"&Run"}));
}

// F10 enters the bar at File, and Alt then leaves it without running anything.
TEST_F(MenuBarTest, F10EntersTheBarAndAltLeavesIt) {
  bool entered = false;
  TMenuScript script(form, {[&] {
                              entered = SelectedMenuItem() == file;
                              kit.QueueKeyPress(VK_MENU);
                            }});
  kit.KeyPress(VK_F10);
  EXPECT_TRUE(entered);
  EXPECT_FALSE(MenuActive());
  EXPECT_TRUE(log.empty());
}

// No bar item has Q as its accelerator, so Alt+Q starts no menu loop.
TEST_F(MenuBarTest, AltWithAnotherKeyDoesNotEnterTheBar) {
  TMenuScript script(form, {});
  kit.KeyPress('Q', {ssAlt});
  EXPECT_EQ(script.Idles, 0);
}

// Ctrl+S runs Save and is used up before the focused panel's OnKeyDown sees it.
TEST_F(MenuBarTest, ShortcutsRunTheirItemsAndDisabledItemsDoNotRun) {
  std::vector<std::string> keys;
  edit->OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState) { keys.push_back(std::to_string(Key)); };
  kit.KeyPress('S', {ssCtrl});
  EXPECT_EQ(log, (std::vector<std::string>{"&Save"}));
  // The shortcut's key does not reach the control as well.
  EXPECT_EQ(std::count(keys.begin(), keys.end(), std::to_string('S')), 0);
  // Cut is disabled, so Ctrl+X runs nothing and goes on to the panel once.
  kit.KeyPress('X', {ssCtrl});
  EXPECT_EQ(log, (std::vector<std::string>{"&Save"}));
  EXPECT_EQ(std::count(keys.begin(), keys.end(), std::to_string('X')), 1);
  EXPECT_FALSE(MenuActive());
}

// The parent's OnClick runs before the shortcut is matched, so enabling Cut there lets Ctrl+X run
// it.
TEST_F(MenuBarTest, ParentOnClickRunsBeforeAShortcutAndMayEnableTheItem) {
  editMenu->OnClick = [&](TObject*) {
    log.push_back("edit menu");
    cut->SetEnabled(true);
  };
  kit.KeyPress('X', {ssCtrl});
  EXPECT_EQ(log, (std::vector<std::string>{"edit menu", "Cu&t"}));
}

// Alt+F4 matches Exit's shortcut, so Exit runs and the form is not closed.
TEST_F(MenuBarTest, AltF4RunsTheExitItemInsteadOfClosing) {
  kit.KeyPress(VK_F4, {ssAlt});
  EXPECT_EQ(log, (std::vector<std::string>{"E&xit"}));
  EXPECT_TRUE(form->Visible());
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
}

TEST_F(MenuBarTest, ClickOnATitleOpensItsMenuAndDragReleaseChooses) {
  const TPoint title = Center(bar->ItemRect(file));
  TMenuScript script(form, {[&] {
    EXPECT_EQ(MenuWindows().size(), 1u);
    kit.QueueMoveTo(Center(ShownRect(save)));
    kit.QueueButton(false);
  }});
  // The pointer is placed on File's title and a press is queued; Pumping delivers it and opens the
  // drop-down, where the step drags to Save and releases.
  kit.MoveToScreen(title);
  kit.QueueButton(true);
  kit.Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"&Save"}));
}

TEST_F(MenuBarTest, MovingAlongTheBarSwitchesTheOpenMenu) {
  TMenuItem* after = nullptr;
  TMenuScript script(form, {[&] { kit.QueueMoveTo(Center(bar->ItemRect(editMenu))); },
                            [&] {
                              EXPECT_EQ(MenuWindows().size(), 1u);
                              TRect r;
                              // GetMenuItemRect succeeds only while Undo is shown, which shows
                              // that the open menu switched to Edit's.
                              after = GetMenuItemRect(undo, r) ? undo : nullptr;
                              kit.QueueMoveTo(Center(bar->ItemRect(editMenu)));
                              // A press on the title whose menu is open closes the menu, so
                              // nothing runs.
                              kit.QueueButton(true);  // a press on the open title closes
                            }});
  // A full click on File's title leaves its drop-down open; the first step then moves along the
  // bar to Edit.
  kit.Click(form, form->ScreenToClient(Center(bar->ItemRect(file))));
  EXPECT_EQ(after, undo);
  EXPECT_FALSE(MenuActive());
  EXPECT_TRUE(log.empty());
}

// A press and release on Run, which has no drop-down, runs it and leaves no menu open.
TEST_F(MenuBarTest, ReleaseOverABarCommandRunsIt) {
  kit.Click(form, form->ScreenToClient(Center(bar->ItemRect(run))));
  EXPECT_EQ(log, (std::vector<std::string>{"&Run"}));
  EXPECT_FALSE(MenuActive());
}

TEST_F(MenuBarTest, SelectedTitleIsHighlightedAndAcceleratorsShowFromTheKeyboard) {
  TColor title = clNone, other = clNone;
  TMenuScript script(form, {[&] {
    const TRect r = bar->ItemRect(file);
    // The samples lie 2 pixels inside the titles' corners, past the title's edge.
    title = kit.ScreenPixel({r.Left + 2, r.Top + 2});
    const TRect e = bar->ItemRect(editMenu);
    other = kit.ScreenPixel({e.Left + 2, e.Top + 2});
  }});
  kit.KeyPress(VK_MENU);
  EXPECT_EQ(title, ColorToRGB(clHighlight));
  EXPECT_EQ(other, ColorToRGB(clMenuBar));
  // Closed again: the title is back to the bar colour.
  const TRect r = bar->ItemRect(file);
  // Once closed, File's title is back in the bar colour.
  EXPECT_EQ(kit.ScreenPixel({r.Left + 2, r.Top + 2}), ColorToRGB(clMenuBar));
}

// Deleting the main menu detaches it from the form and keeps the client height.
TEST_F(MenuBarTest, DeletingTheMenuTakesTheBarAway) {
  delete bar;
  kit.Pump();
  EXPECT_EQ(form->Menu(), nullptr);
  EXPECT_EQ(form->ClientHeight(), 200);
}

// [SECTION] Drawing

TEST_F(MenuTest, SelectedItemAndCheckMarkPixels) {
  TMenuItem* one = AddItem(popup->Items(), "&One");
  TMenuItem* checked = AddItem(popup->Items(), "&Checked");
  checked->SetChecked(true);
  TRect oneRect, checkedRect;
  std::vector<TColor> row;
  TColor selectedCorner = clNone, plainCorner = clNone, frame = clNone;
  TMenuScript script(form, {[&] { kit.QueueKeyPress(VK_DOWN); },
                            [&] {
                              oneRect = ShownRect(one);
                              checkedRect = ShownRect(checked);
                              // After Down, One is selected: its inner corner has the highlight
                              // colour, while the checked item, which is not selected, keeps the
                              // menu colour.
                              selectedCorner = kit.ScreenPixel({oneRect.Left + 1, oneRect.Top + 1});
                              plainCorner = kit.ScreenPixel({checkedRect.Right - 2, checkedRect.Top + 1});
                              const TRect w = WindowBounds(MenuWindows().at(0));
                              // The bottom-right pixel of the menu window is its frame.
                              frame = kit.ScreenPixel({w.Right - 1, w.Bottom - 1});
                              // The check mark's middle row, across the check column.
                              const int y = checkedRect.Top + checkedRect.Height() / 2;
                              for (int x = checkedRect.Left; x < checkedRect.Left + 20; ++x)
                                row.push_back(kit.ScreenPixel({x, y}));
                            }});
  popup->Popup(100, 100);
  EXPECT_EQ(selectedCorner, ColorToRGB(clHighlight));
  EXPECT_EQ(plainCorner, ColorToRGB(clMenu));
  EXPECT_EQ(frame, ColorToRGB(cl3DDkShadow));
  // The check mark's glyph row 3 ("##.###.") lies centred in the 20-pixel
  // check column: columns 6..12, text colour where set.
  ASSERT_EQ(row.size(), 20u);
  const TColor ink = ColorToRGB(clMenuText), back = ColorToRGB(clMenu);
  // '#' marks a pixel in the text colour and '.' one in the menu colour, for each of the 20 pixels
  // sampled.
  const char* expect = "......##.###........";
  for (int i = 0; i < 20; ++i) EXPECT_EQ(row[size_t(i)], expect[i] == '#' ? ink : back) << i;
}

// On a white bitmap the glyph sets only its own pixels and leaves the rest as they were.
TEST(MenuGlyph, DrawsOnlyTheGlyphPixels) {
  TBitmap bmp(16, 16);
  bmp.Canvas().Brush().SetColor(clWhite);
  bmp.Canvas().FillRect({0, 0, 16, 16});
  DrawMenuGlyph(bmp.Canvas(), {0, 0, 16, 16}, mgCheckMark);
  int black = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) black += bmp.Pixel(x, y) == clBlack;
  EXPECT_EQ(black, 21);                    // the 7 x 7 mark's set pixels
  EXPECT_EQ(bmp.Pixel(10, 4), clBlack);    // top-right tip: (16 - 7) / 2 + 6, (16 - 7) / 2
  EXPECT_EQ(bmp.Pixel(4, 4), clWhite);
  TBitmap bullet(16, 16);
  bullet.Canvas().Brush().SetColor(clWhite);
  bullet.Canvas().FillRect({0, 0, 16, 16});
  DrawMenuGlyph(bullet.Canvas(), {0, 0, 16, 16}, mgBullet, clRed);
  EXPECT_EQ(bullet.Pixel(8, 8), clRed);
  EXPECT_EQ(bullet.Pixel(5, 5), clWhite);  // rounded corner
  EXPECT_EQ(bullet.Pixel(6, 5), clRed);
}

TEST_F(MenuTest, OwnerDrawGetsStatesAPreparedCanvasAndItsMeasures) {
  popup->SetOwnerDraw(true);
  TMenuItem* a = AddItem(popup->Items(), "&A");
  TMenuItem* b = AddItem(popup->Items(), "&B");
  TMenuItem* c = AddItem(popup->Items(), "&C");
  b->SetChecked(true);
  b->SetDefault(true);
  c->SetEnabled(false);
  struct TSeen {
    TOwnerDrawState State;
    TColor Brush = clNone;
    TBrushStyle Style = bsClear;
    std::string Font;
    TRect Rect{};
  };
  std::map<TMenuItem*, TSeen> seen;
  for (TMenuItem* item : {a, b, c}) {
    // Every item measures as 120 x 30.
    item->OnMeasureItem = [](TObject*, TCanvas*, int& Width, int& Height) {
      Width = 120;
      Height = 30;
    };
    // Records, per item, the state and the canvas it was given. Each later drawing replaces the
    // entry, so only the last one is kept.
    item->OnAdvancedDrawItem = [&seen](TObject* Sender, TCanvas* Canvas, const TRect& R, TOwnerDrawState State) {
      TSeen& s = seen[static_cast<TMenuItem*>(Sender)];
      s.State = State;
      s.Brush = Canvas->Brush().Color();
      s.Style = Canvas->Brush().Style();
      s.Font = Canvas->Font().Name();
      s.Rect = R;
      Canvas->FillRect(R);
    };
  }
  TRect aRect;
  TMenuScript script(form, {[&] { kit.QueueKeyPress(VK_DOWN); }, [&] { aRect = ShownRect(a); }});
  popup->Popup(100, 100);
  // All three items were drawn, each as its own Sender.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[a].State.Contains(odSelected));
  EXPECT_EQ(seen[a].Brush, clHighlight);
  EXPECT_EQ(seen[a].Style, bsSolid);
  EXPECT_EQ(seen[a].Font, Screen->MenuFont()->Name());
  EXPECT_TRUE(seen[b].State.Contains(odChecked));
  EXPECT_TRUE(seen[b].State.Contains(odDefault));
  EXPECT_FALSE(seen[b].State.Contains(odSelected));
  EXPECT_EQ(seen[b].Brush, clMenu);
  EXPECT_TRUE(seen[c].State.Contains(odDisabled));
  EXPECT_TRUE(seen[c].State.Contains(odGrayed));
  // A key was used in the menu: accelerators show.
  EXPECT_FALSE(seen[a].State.Contains(odNoAccel));
  EXPECT_EQ(aRect.Height(), 30);
  EXPECT_GE(aRect.Width(), 120);
  // The items stack without a gap: B starts where A ends.
  EXPECT_EQ(seen[b].Rect.Top, seen[a].Rect.Bottom);
}

// A pop-up opened by Popup draws without accelerators; after a key is used in it, the item is
// drawn again with them.
TEST_F(MenuTest, MenuOpenedByTheMouseHidesAcceleratorsUntilAKeyIsUsed) {
  popup->SetOwnerDraw(true);
  TMenuItem* a = AddItem(popup->Items(), "&A");
  std::vector<bool> noAccel;
  a->OnAdvancedDrawItem = [&](TObject*, TCanvas*, const TRect&, TOwnerDrawState State) {
    noAccel.push_back(State.Contains(odNoAccel));
  };
  TMenuScript script(form, {[&] { kit.QueueKeyPress(VK_DOWN); }});
  popup->Popup(100, 100);
  // At least the first drawing and the redraw after Down must be recorded.
  ASSERT_GE(noAccel.size(), 2u);
  EXPECT_TRUE(noAccel.front());
  EXPECT_FALSE(noAccel.back());
}

// The script's single step presses Down after Alt has entered the bar.
TEST_F(MenuBarTest, OwnerDrawnBarItemsSeeHotAndSelectedStates) {
  bar->SetOwnerDraw(true);
  std::vector<std::string> states;
  file->OnAdvancedDrawItem = [&](TObject*, TCanvas* Canvas, const TRect& R, TOwnerDrawState State) {
    std::string s;
    if (State.Contains(odSelected)) s += "selected ";
    if (State.Contains(odHotLight)) s += "hot ";
    if (State.Contains(odNoAccel)) s += "noaccel ";
    states.push_back(s);
    Canvas->FillRect(R);
  };
  TMenuScript script(form, {[&] { kit.QueueKeyPress(VK_DOWN); }});
  // Drawings from showing the bar are cleared, so only those from Alt onwards are counted.
  kit.Pump();
  states.clear();
  kit.KeyPress(VK_MENU);
  // Entered with Alt: hot; Down opened the drop-down: selected; closed:
  // neither, and the form now shows its accelerators (Alt was used).
  ASSERT_GE(states.size(), 3u);
  EXPECT_EQ(states[0], "hot ");
  EXPECT_NE(std::find(states.begin(), states.end(), "selected "), states.end());
  EXPECT_EQ(states.back(), "");
}

// [SECTION] Images and actions

TEST_F(MenuTest, ItemImagesAreDrawnFromTheMenusImageList) {
  // The image list holds one 16 x 16 lime image, index 0, and the item uses it.
  auto* images = new TImageList(form);
  TBitmap strip(16, 16);
  strip.Canvas().Brush().SetColor(clLime);
  strip.Canvas().FillRect({0, 0, 16, 16});
  images->Add(&strip, nullptr);
  popup->SetImages(images);
  TMenuItem* item = AddItem(popup->Items(), "&Picture");
  item->SetImageIndex(0);
  TColor middle = clNone;
  TMenuScript script(form, {[&] {
    const TRect r = ShownRect(item);
    // The check column is 20 wide: the image sits at 2..18.
    middle = kit.ScreenPixel({r.Left + 10, r.Top + r.Height() / 2});
  }});
  popup->Popup(100, 100);
  EXPECT_EQ(middle, clLime);
  EXPECT_EQ(item->GetImageList(), images);
}

TEST_F(MenuTest, ItemsFollowTheirAction) {
  auto* action = new TAction(form);
  action->SetCaption("&Print");
  action->SetShortCut(TextToShortCut("Ctrl+P"));
  action->SetChecked(true);
  action->SetImageIndex(3);
  action->SetHint("Prints");
  int runs = 0;
  action->OnExecute = [&](TObject*) { ++runs; };
  auto* item = new TMenuItem(form);
  popup->Items()->Add(item);
  item->SetAction(action);
  // The item takes its caption, shortcut, checked state, image index and hint from the action.
  EXPECT_EQ(item->Caption(), "&Print");
  EXPECT_EQ(item->ShortCut(), TextToShortCut("Ctrl+P"));
  EXPECT_TRUE(item->Checked());
  EXPECT_EQ(item->ImageIndex(), 3);
  EXPECT_EQ(item->Hint(), "Prints");
  // Later changes to the action reach the item too, including Enabled and Visible.
  action->SetCaption("&Print...");
  action->SetEnabled(false);
  action->SetVisible(false);
  EXPECT_EQ(item->Caption(), "&Print...");
  EXPECT_FALSE(item->Enabled());
  EXPECT_FALSE(item->Visible());
  action->SetEnabled(true);
  item->Click();
  EXPECT_EQ(runs, 1);
  // An OnClick of the item's own takes the place of the action.
  item->OnClick = [&](TObject*) { log.push_back("own"); };
  item->Click();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"own"}));
  // Deleting the action clears the item's Action and leaves the last caption it took.
  delete action;
  EXPECT_EQ(item->Action(), nullptr);
  EXPECT_EQ(item->Caption(), "&Print...");
}

TEST_F(MenuTest, ControlsPopupMenuShortcutsRunFromTheForm) {
  auto* panel = kit.Add<TPanel>(form, {10, 10, 110, 110});
  panel->SetTabStop(true);
  kit.Pump();
  panel->SetPopupMenu(popup);
  TMenuItem* item = AddItem(popup->Items(), "&Copy", &log);
  item->SetShortCut(TextToShortCut("Ctrl+C"));
  panel->SetFocus();
  kit.Pump();
  // The shortcut belongs to a pop-up of the focused control, which is closed, yet the form finds
  // and runs it.
  kit.KeyPress('C', {ssCtrl});
  EXPECT_EQ(log, (std::vector<std::string>{"&Copy"}));
}

// [SECTION] The menu goes away under the loop

TEST_F(MenuTest, DeletingAShownItemClosesTheMenu) {
  TMenuItem* one = AddItem(popup->Items(), "&One", &log);
  AddItem(popup->Items(), "&Two", &log);
  TMenuScript script(form, {[&] {
    // Deleting a shown item inside the loop closes the menu, so the queued Down and Return choose
    // nothing.
    delete one;
    kit.QueueKeyPress(VK_DOWN);
    kit.QueueKeyPress(VK_RETURN);
  }});
  popup->Popup(100, 100);
  EXPECT_FALSE(MenuActive());
  EXPECT_TRUE(log.empty());
}

TEST_F(MenuTest, TerminatingTheApplicationClosesTheMenu) {
  AddItem(popup->Items(), "&One", &log);
  // Terminate inside the menu's loop ends the menu.
  TMenuScript script(form, {[&] { Application->Terminate(); }});
  popup->Popup(100, 100);
  EXPECT_FALSE(MenuActive());
  // The quit message is left for the application's loop.
  kit.Pump();
  EXPECT_TRUE(Application->Terminated());
}

TEST_F(MenuTest, SelectedItemsHintBecomesTheApplicationsHint) {
  TMenuItem* a = AddItem(popup->Items(), "&A");
  a->SetHint("Short|Does A");
  std::string during;
  // The second step reads the hint while A is selected.
  TMenuScript script(form, {[&] { kit.QueueKeyPress(VK_DOWN); }, [&] { during = Application->Hint(); }});
  popup->Popup(100, 100);
  // The part after '|' becomes the application's hint while the item is selected, and it is
  // cleared when the menu closes.
  EXPECT_EQ(during, "Does A");
  EXPECT_EQ(Application->Hint(), "");
}

TEST_F(MenuTest, BarBreakStartsANewColumnWithALine) {
  TMenuItem* a = AddItem(popup->Items(), "&A");
  AddItem(popup->Items(), "&B");
  TMenuItem* c = AddItem(popup->Items(), "&C");
  c->SetBreak(mbBarBreak);
  TRect ra, rc;
  TColor line = clNone;
  TMenuScript script(form, {[&] {
    ra = ShownRect(a);
    rc = ShownRect(c);
    line = kit.ScreenPixel({ra.Right + 2, ra.Top + 2});
  }});
  popup->Popup(100, 100);
  EXPECT_EQ(rc.Top, ra.Top);
  // C starts a new column at A's top, 6 pixels right of A, with a line in the button-shadow colour
  // between them.
  EXPECT_EQ(rc.Left, ra.Right + 6);
  EXPECT_EQ(line, ColorToRGB(clBtnShadow));
}

TEST_F(MenuTest, LeftTrackButtonIgnoresTheRightButtonsRelease) {
  TMenuItem* a = AddItem(popup->Items(), "&A", &log);
  popup->SetTrackButton(tbLeftButton);
  bool open = false;
  TMenuScript script(form, {[&] {
                              kit.QueueMoveTo(Center(ShownRect(a)));
                              // With a left track button, a right press and release over A chooses
                              // nothing and the menu stays open.
                              kit.QueueButton(true, TTestButton::Right);
                              kit.QueueButton(false, TTestButton::Right);
                            },
                            [&] {
                              // The left press and release that follow choose A.
                              open = MenuActive();
                              kit.QueueButton(true);
                              kit.QueueButton(false);
                            }});
  popup->Popup(100, 100);
  EXPECT_TRUE(open);
  EXPECT_EQ(log, (std::vector<std::string>{"&A"}));
}

TEST_F(MenuTest, TimersAndPaintingGoOnWhileTheMenuIsOpen) {
  AddItem(popup->Items(), "&A");
  auto* timer = new TTimer(form);
  // The timer fires every 100 ms, and the menu loop has to dispatch it.
  timer->SetInterval(100);
  int ticks = 0;
  timer->SetOnTimer([&](TObject*) { ++ticks; });
  auto* panel = kit.Add<TPanel>(form, {200, 10, 290, 60});
  kit.Pump();
  int ticksWhileOpen = 0;
  TColor repainted = clNone;
  TMenuScript script(form, {[&] {
                              panel->SetColor(clRed);
                              // The panel's colour changes while the menu is open, and the step
                              // waits for the clock to jump to the next timer.
                              script.WaitForTimer = true;
                            },
                            [&] {
                              ticksWhileOpen = ticks;
                              repainted = kit.Pixel(panel, 45, 25);
                            }});
  popup->Popup(100, 100);
  // Both the timer ticks and the panel's repaint happen while the menu's loop is still running.
  EXPECT_GE(ticksWhileOpen, 1);
  EXPECT_EQ(repainted, clRed);
}

}  // namespace
