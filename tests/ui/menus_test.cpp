// Menus: shortcuts and their texts, the item tree, pop-up menus driven by
// the keyboard and the mouse (their own message loop), the menu bar of a
// form (client size, Alt, F10, accelerators, shortcuts), owner drawing and
// the host's drawing.
#include <gtest/gtest.h>

#include <functional>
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
  TMenuScript(TCustomForm* Form, std::vector<std::function<void()>> Steps) : FForm(Form), FSteps(std::move(Steps)) {
    Form->WindowProc = [this](TMessage& m) {
      if (m.Msg == WM_ENTERIDLE && m.WParam == MSGF_MENU) {
        ++Idles;
        // A step that asked to wait for a timer: the loop idles until the
        // fake clock has moved (it jumps to the next timer while waiting).
        if (WaitForTimer && GetTickCount64() == FWaitStart) return;
        WaitForTimer = false;
        if (FNext < FSteps.size()) FSteps[FNext++]();
        else EndMenu();
        // Wakes the loop even when the step queued nothing.
        if (WaitForTimer) FWaitStart = GetTickCount64();
        else PostMessage(FForm->Handle(), WM_NULL, 0, 0);
        return;
      }
      FForm->WndProc(m);
    };
  }
  ~TMenuScript() { FForm->WindowProc = nullptr; }
  bool Finished() const { return FNext == FSteps.size(); }
  int Idles = 0;
  bool WaitForTimer = false;

private:
  TCustomForm* FForm;
  std::vector<std::function<void()>> FSteps;
  size_t FNext = 0;
  uint64_t FWaitStart = 0;
};

TPoint Center(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

TRect ShownRect(const TMenuItem* Item) {
  TRect r;
  EXPECT_TRUE(GetMenuItemRect(Item, r));
  return r;
}

TRect WindowBounds(HWND Wnd) {
  TRect r;
  GetWindowRect(Wnd, r);
  return r;
}

class MenuTest : public ::testing::Test {
protected:
  void SetUp() override {
    form = kit.CreateForm(300, 200);
    popup = new TPopupMenu(form);
  }

  TMenuItem* AddItem(TMenuItem* Parent, const std::string& Caption, std::vector<std::string>* Log = nullptr) {
    auto* item = new TMenuItem(form);
    item->SetCaption(Caption);
    if (Log) item->OnClick = [Log, Caption](TObject*) { Log->push_back(Caption); };
    Parent->Add(item);
    return item;
  }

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

TEST(ShortCutText, ParsingIgnoresCaseAndModifierOrder) {
  EXPECT_EQ(TextToShortCut("ctrl+s"), TShortCut(scCtrl | 'S'));
  EXPECT_EQ(TextToShortCut("Ctrl+Shift+Del"), TShortCut(scShift | scCtrl | VK_DELETE));
  EXPECT_EQ(TextToShortCut("ALT+f4"), TShortCut(scAlt | VK_F4));
}

TEST(ShortCutText, NamelessKeysAndBadTextGiveNothing) {
  EXPECT_EQ(ShortCutToText(scNone), "");
  EXPECT_EQ(ShortCutToText(TShortCut(scCtrl | VK_SHIFT)), "");
  EXPECT_EQ(TextToShortCut(""), scNone);
  EXPECT_EQ(TextToShortCut("Ctrl+"), scNone);
  EXPECT_EQ(TextToShortCut("Ctrl+Foo"), scNone);
  EXPECT_EQ(TextToShortCut("Hyper+S"), scNone);
}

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
  root->Insert(1, b);
  ASSERT_EQ(root->Count(), 3);
  EXPECT_EQ(root->Items(1), b);
  EXPECT_EQ(b->Parent(), root);
  EXPECT_EQ(b->MenuIndex(), 1);
  EXPECT_EQ(root->IndexOf(c), 2);
  EXPECT_EQ(root->Find("beta"), b);
  EXPECT_EQ(root->Find("Delta"), nullptr);
  EXPECT_EQ(b->GetParentMenu(), popup);
  EXPECT_EQ(a->GetParentComponent(), popup);

  c->SetMenuIndex(0);
  EXPECT_EQ(root->Items(0), c);
  root->Remove(b);
  EXPECT_EQ(b->Parent(), nullptr);
  EXPECT_EQ(root->Count(), 2);
  EXPECT_THROW(root->Remove(b), EMenuError);
  root->Add(b);
  EXPECT_THROW(root->Add(b), EMenuError);
  EXPECT_THROW(b->Add(root), EMenuError);
  EXPECT_THROW(root->Items(5), EMenuError);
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
  other->SetGroupIndex(2);
  a->SetChecked(true);
  other->SetChecked(true);
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(other->Checked());
}

TEST_F(MenuTest, AutoCheckTogglesOnClickAndDisabledItemsDoNotRun) {
  TMenuItem* a = AddItem(popup->Items(), "A", &log);
  a->SetAutoCheck(true);
  a->Click();
  EXPECT_TRUE(a->Checked());
  a->Click();
  EXPECT_FALSE(a->Checked());
  a->SetEnabled(false);
  a->Click();
  EXPECT_EQ(log, (std::vector<std::string>{"A", "A"}));
}

// [SECTION] Pop-up menus: keyboard

TEST_F(MenuTest, KeyboardChoosesSkippingSeparatorsAndInvisibleItems) {
  AddItem(popup->Items(), "&One", &log);
  AddItem(popup->Items(), "-");
  AddItem(popup->Items(), "Hidden", &log)->SetVisible(false);
  AddItem(popup->Items(), "&Two", &log);
  AddItem(popup->Items(), "T&hree", &log);
  std::vector<std::string> seen;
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
  kit.QueueKeyPress(VK_DOWN);
  kit.QueueKeyPress(VK_ESCAPE);
  popup->Popup(150, 150);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(MenuActive());
}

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
  EXPECT_EQ(log, (std::vector<std::string>{"popup:menu:closed", "close", "&One"}));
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
  kit.MoveToScreen({150, 150});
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
  popup->Popup(110, 110);
  EXPECT_FALSE(MenuActive());
  EXPECT_TRUE(log.empty());  // not yet: the press waits for the application's loop
  kit.Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"panel down 10,20"}));
}

TEST_F(MenuTest, HoverOpensSubMenuAfterTheDelayAndItsItemRuns) {
  TMenuItem* more = AddItem(popup->Items(), "&More");
  TMenuItem* deep = AddItem(more, "&Deep", &log);
  AddItem(popup->Items(), "&Last", &log);
  size_t windowsAfterHover = 0;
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
  auto capture = [&] {
    const std::vector<HWND> w = MenuWindows();
    ASSERT_EQ(w.size(), 2u);
    first = WindowBounds(w[0]);
    second = WindowBounds(w[1]);
  };
  {
    TMenuScript script(form, {[&] {
                                kit.QueueKeyPress(VK_DOWN);
                                kit.QueueKeyPress(VK_RIGHT);
                              },
                              capture});
    popup->Popup(100, 100);
  }
  EXPECT_GT(second.Left, first.Left);
  EXPECT_EQ(second.Left, first.Right - 3);
  {
    TMenuScript script(form, {[&] {
                                kit.QueueKeyPress(VK_DOWN);
                                kit.QueueKeyPress(VK_RIGHT);
                              },
                              capture});
    popup->Popup(1280 - 90, 100);
  }
  EXPECT_LT(second.Left, first.Left);
  EXPECT_EQ(second.Right, first.Left + 3);
}

TEST_F(MenuTest, PopupStaysInsideTheWorkArea) {
  AddItem(popup->Items(), "&One");
  AddItem(popup->Items(), "&Two");
  TRect r;
  TMenuScript script(form, {[&] { r = WindowBounds(MenuWindows().at(0)); }});
  popup->Popup(1275, 755);  // the work area ends at (1280, 760)
  EXPECT_EQ(r.Right, 1275);  // turned to the left of the point
  EXPECT_EQ(r.Bottom, 755);  // and above it
  EXPECT_GE(r.Left, 0);
}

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
  const LRESULT result = SendMessage(panel->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(panel->Handle()),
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
  popup->SetAutoPopup(false);
  int idles = 0;
  TMenuScript script(form, {});
  kit.Click(panel, {30, 40}, TTestButton::Right);
  idles = script.Idles;
  EXPECT_EQ(idles, 0);
}

TEST_F(MenuTest, ControlsForgetAPopupMenuThatGoes) {
  auto* panel = kit.Add<TPanel>(form, {10, 10, 110, 110});
  panel->SetPopupMenu(popup);
  delete popup;
  popup = nullptr;
  EXPECT_EQ(panel->PopupMenu(), nullptr);
}

}  // namespace
