// Focus and keyboard: tab order through nested containers, CM_ENTER /
// CM_EXIT, the form's key preview, dialog keys and WM_GETDLGCODE,
// accelerators, CM_CHILDKEY, keyboard cues.
#include <gtest/gtest.h>

#include "controls_test_util.h"

using namespace ctltest;

namespace {

// A push-button stand-in: clicks on its accelerator (CM_DIALOGCHAR) and, as
// the default button, on Enter (CM_DIALOGKEY).
class TAccelBox : public TSolidBox {
public:
  // Forwards the owner to TSolidBox; the box adds only the Default flag and its own handling of
  // CM_DIALOGCHAR and CM_DIALOGKEY.
  explicit TAccelBox(TComponent* owner) : TSolidBox(owner) {}
  // Enter clicks this box only while Default is set; the accelerator path does not look at it.
  bool Default = false;
  // CM_DIALOGCHAR clicks only when the character is the caption's hot key and CanFocus holds, so a
  // disabled box leaves the message unanswered. CM_DIALOGKEY clicks only for VK_RETURN on a
  // default box. In both cases Result 1 marks the message as used and the base Dispatch is
  // skipped.
  void Dispatch(TMessage& m) override {
    if (m.Msg == CM_DIALOGCHAR && IsAccel(m.WParam, Caption()) && CanFocus()) {
      Click();
      m.Result = 1;
      return;
    }
    if (m.Msg == CM_DIALOGKEY && m.WParam == VK_RETURN && Default) {
      Click();
      m.Result = 1;
      return;
    }
    // Every other message, and dialog messages not taken above, get the plain TSolidBox behaviour.
    TSolidBox::Dispatch(m);
  }
};

// Builds a form with A, panel P1 holding B and C, D, and panel P2 holding E, F, G and H. Of P2's
// children only H can be reached by Tab: E is disabled, F hidden and G has no tab stop.
class FocusTest : public ::testing::Test {
protected:
  // Creation order gives the first tab order: on the form A 0, P1 1, D 2, P2 3. Moving D to 1
  // gives A, D, P1, P2, and moving C to 0 puts it before B inside P1.
  void SetUp() override {
    form = kit.CreateForm(400, 300);
    a = Box(form, "A", {10, 10, 40, 40});
    p1 = Panel(form, "P1", {60, 10, 200, 100});
    b = Box(p1, "B", {10, 10, 40, 40});
    c = Box(p1, "C", {50, 10, 80, 40});
    d = Box(form, "D", {10, 60, 40, 90});
    p2 = Panel(form, "P2", {60, 120, 300, 200});
    e = Box(p2, "E", {10, 10, 40, 40});
    f = Box(p2, "F", {50, 10, 80, 40});
    g = Box(p2, "G", {90, 10, 120, 40});
    h = Box(p2, "H", {130, 10, 160, 40});
    c->SetTabOrder(0);  // before B inside P1
    d->SetTabOrder(1);  // right after A on the form
    e->SetEnabled(false);
    f->SetVisible(false);
    g->SetTabStop(false);
    kit.Pump();
  }

  // Box and Panel name the new control and hook its enter and exit events, so tests can compare
  // the log's "Name:Enter" and "Name:Exit" lines in order.
  TSolidBox* Box(TWinControl* parent, const std::string& name, TRect r) {
    auto* box = kit.Add<TSolidBox>(parent, r);
    box->SetName(name);
    Record(box, name);
    return box;
  }
  TPanel* Panel(TWinControl* parent, const std::string& name, TRect r) {
    auto* panel = kit.Add<TPanel>(parent, r);
    panel->SetName(name);
    Record(panel, name);
    return panel;
  }
  // The handlers capture this and the name by value, and each event adds exactly one line to log.
  void Record(TWinControl* w, const std::string& name) {
    w->OnEnter = [this, name](TObject*) { log.Add(name + ":Enter"); };
    w->OnExit = [this, name](TObject*) { log.Add(name + ":Exit"); };
  }

  TLog log;  // outlives the kit: handlers may log while forms go away
  TUiTestKit kit;
  TForm* form = nullptr;
  // Set in SetUp for every test; one test deletes d and sets it to null.
  TSolidBox *a, *b, *c, *d, *e, *f, *g, *h;
  TPanel *p1, *p2;
};

TEST_F(FocusTest, TabOrderListFollowsTabOrderDepthFirst) {
  std::vector<TWinControl*> list;
  form->GetTabOrderList(list);
  // E, F and G are listed even though Tab never stops on them, so the list gives order only, not
  // the focus targets. Each panel is followed by its own children before the next sibling.
  EXPECT_EQ(list, (std::vector<TWinControl*>{a, d, p1, c, b, p2, e, f, g, h}));
  EXPECT_EQ(a->TabOrder(), 0);
  EXPECT_EQ(d->TabOrder(), 1);
  EXPECT_EQ(p1->TabOrder(), 2);
  EXPECT_EQ(p2->TabOrder(), 3);
  EXPECT_EQ(c->TabOrder(), 0);
  EXPECT_EQ(b->TabOrder(), 1);
  // Out-of-range values are clamped; the others renumber.
  a->SetTabOrder(99);
  // 99 is clamped to 3, the last of the form's four children, so D, P1 and P2 move down to 0, 1
  // and 2.
  EXPECT_EQ(a->TabOrder(), 3);
  EXPECT_EQ(d->TabOrder(), 0);
  EXPECT_EQ(p2->TabOrder(), 2);
  // -5 clamps to 0, which puts A first again and pushes D back to 1.
  a->SetTabOrder(-5);
  EXPECT_EQ(a->TabOrder(), 0);
  EXPECT_EQ(d->TabOrder(), 1);
  // Leaving the parent takes the control out of its tab order.
  d->SetParent(nullptr);
  // With D gone the form's order is A, P1, P2, so P1 moves from 2 to 1.
  EXPECT_EQ(d->TabOrder(), -1);
  EXPECT_EQ(p1->TabOrder(), 1);
  // The test deletes D itself and sets d to null.
  delete d;
  d = nullptr;
}

TEST_F(FocusTest, TabAndShiftTabVisitFocusableTabStopsWithEnterExitSequence) {
  a->SetFocus();
  kit.Pump();
  ASSERT_TRUE(a->Focused());
  EXPECT_EQ(form->ActiveControl(), a);
  struct TStep {
    bool back;
    TWinControl* expected;
    std::vector<std::string> events;
  };
  // Forward: D follows A, C comes first in P1, then the walk skips E, F and G to reach H and wraps
  // to A. Backward it wraps from A to H, then goes to B, the last in P1. Entering a panel fires
  // the panel's Enter before the child's, and leaving fires the child's Exit before the panel's.
  // Moving between siblings in one panel fires no panel event, as from C to B.
  const TStep steps[] = {
      {false, nullptr /*d*/, {"A:Exit", "D:Enter"}},
      {false, nullptr /*c*/, {"D:Exit", "P1:Enter", "C:Enter"}},
      {false, nullptr /*b*/, {"C:Exit", "B:Enter"}},
      {false, nullptr /*h*/, {"B:Exit", "P1:Exit", "P2:Enter", "H:Enter"}},
      {false, nullptr /*a*/, {"H:Exit", "P2:Exit", "A:Enter"}},
      {true, nullptr /*h*/, {"A:Exit", "P2:Enter", "H:Enter"}},
      {true, nullptr /*b*/, {"H:Exit", "P2:Exit", "P1:Enter", "B:Enter"}},
  };
  // The focus target of each step is read from this array, index for index with steps.
  TWinControl* expected[] = {d, c, b, h, a, h, b};
  for (size_t i = 0; i < std::size(steps); ++i) {
    log.Clear();
    // Shift held with Tab walks the tab order backwards.
    if (steps[i].back) kit.KeyPress(VK_TAB, {ssShift});
    else kit.KeyPress(VK_TAB);
    EXPECT_TRUE(expected[i]->Focused()) << "step " << i;
    EXPECT_EQ(form->ActiveControl(), expected[i]) << "step " << i;
    // The screen's active control follows the form's on every step.
    EXPECT_EQ(Screen->ActiveControl(), expected[i]) << "step " << i;
    EXPECT_EQ(log.Lines(), steps[i].events) << "step " << i;
  }
}

TEST_F(FocusTest, FocusChangeIsBroadcastAndEnterExitComeAsMessages) {
  TLog msgs;
  Spy(b, "B", msgs, {CM_ENTER, CM_EXIT, CM_FOCUSCHANGED, WM_SETFOCUS, WM_KILLFOCUS});
  Spy(p1, "P1", msgs, {CM_ENTER, CM_EXIT, CM_FOCUSCHANGED});
  Spy(h, "H", msgs, {CM_FOCUSCHANGED});
  a->SetFocus();
  kit.Pump();
  // The log is cleared after A takes the focus, so only the move from A to B is compared.
  msgs.Clear();
  b->SetFocus();
  kit.Pump();
  // WM_SETFOCUS reaches B first. CM_ENTER then runs from the outer container P1 inward to B.
  // CM_FOCUSCHANGED goes to P1, B and also H, which is in the other panel.
  EXPECT_EQ(msgs.Lines(), (std::vector<std::string>{"B:WM_SETFOCUS", "P1:CM_ENTER", "B:CM_ENTER",
                                                    "P1:CM_FOCUSCHANGED", "B:CM_FOCUSCHANGED",
                                                    "H:CM_FOCUSCHANGED"}));
  msgs.Clear();
  h->SetFocus();
  kit.Pump();
  // On leaving, the order is reversed: WM_KILLFOCUS, then CM_EXIT from B outward to P1, then the
  // same three CM_FOCUSCHANGED notices.
  EXPECT_EQ(msgs.Lines(), (std::vector<std::string>{"B:WM_KILLFOCUS", "B:CM_EXIT", "P1:CM_EXIT",
                                                    "P1:CM_FOCUSCHANGED", "B:CM_FOCUSCHANGED",
                                                    "H:CM_FOCUSCHANGED"}));
}

TEST_F(FocusTest, HidingOrDisablingTheFocusedControlGivesTheFocusToTheForm) {
  for (int way = 0; way < 2; ++way) {
    b->SetFocus();
    kit.Pump();
    ASSERT_TRUE(b->Focused());
    log.Clear();
    // Way 0 hides B itself; way 1 disables its parent P1. Either way the focus goes to the form
    // window with no active control, and both B and P1 get Exit.
    if (way == 0) b->SetVisible(false);
    else p1->SetEnabled(false);
    kit.Pump();
    EXPECT_FALSE(b->Focused()) << way;
    EXPECT_EQ(form->ActiveControl(), nullptr) << way;
    EXPECT_EQ(GetFocus(), form->Handle()) << way;
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"B:Exit", "P1:Exit"})) << way;
    // Both are restored so the second pass starts from a focusable B.
    b->SetVisible(true);
    p1->SetEnabled(true);
  }
  // A control that cannot take the focus refuses SetFocus.
  EXPECT_THROW(e->SetFocus(), EInvalidOperation);
  // E is disabled and F hidden, so neither can take the focus. G only lacks a tab stop: Tab skips
  // it, but CanFocus still holds.
  EXPECT_FALSE(e->CanFocus());
  EXPECT_FALSE(f->CanFocus());
  EXPECT_TRUE(g->CanFocus());
}

TEST_F(FocusTest, KeysReachTheFocusedControlAfterTheReflectedCopy) {
  c->SetFocus();
  kit.Pump();
  TLog msgs;
  // No CN_KEYUP is spied, so the key-ups show as WM_KEYUP only.
  Spy(c, "C", msgs, {CN_KEYDOWN, WM_KEYDOWN, CN_CHAR, WM_CHAR, WM_KEYUP});
  c->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState s) {
    msgs.Add("C:KeyDown " + std::to_string(key) + (s.Contains(ssShift) ? "+shift" : ""));
  };
  c->OnKeyPress = [&](TObject*, char32_t& ch) { msgs.Add(std::string("C:KeyPress ") + char(ch)); };
  c->OnKeyUp = [&](TObject*, uint16_t& key, TShiftState) { msgs.Add("C:KeyUp " + std::to_string(key)); };
  // DLGC_WANTCHARS makes C claim the character, so Q arrives as CN_CHAR and WM_CHAR and fires
  // OnKeyPress.
  c->DlgCode = DLGC_WANTCHARS;
  kit.KeyPress('Q', {ssShift});
  // Shift (16) goes down first, then Q (81), and the key-ups come in reverse order. Each key-down
  // reaches C first as the reflected CN_KEYDOWN and then as WM_KEYDOWN, whose handling fires
  // OnKeyDown with the shift state.
  EXPECT_EQ(msgs.Lines(),
            (std::vector<std::string>{"C:CN_KEYDOWN", "C:WM_KEYDOWN", "C:KeyDown 16+shift", "C:CN_KEYDOWN",
                                      "C:WM_KEYDOWN", "C:KeyDown 81+shift", "C:CN_CHAR", "C:WM_CHAR",
                                      "C:KeyPress Q", "C:WM_KEYUP", "C:KeyUp 81", "C:WM_KEYUP", "C:KeyUp 16"}));
}

TEST_F(FocusTest, KeyPreviewLetsTheFormSeeAndSwallowKeys) {
  c->SetFocus();
  kit.Pump();
  log.Clear();
  c->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { log.Add("C:KeyDown " + std::to_string(key)); };
  form->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
    log.Add("F:KeyDown " + std::to_string(key));
    // Setting the key to 0 in the form's handler swallows X before the focused control sees it.
    if (key == 'X') key = 0;
  };
  kit.KeyPress('Y');
  // Without key preview the form's OnKeyDown is not called; Y is 89.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"C:KeyDown 89"}));
  log.Clear();
  form->SetKeyPreview(true);
  kit.KeyPress('Y');
  kit.KeyPress('X');
  // With preview the form sees Y (89) before C does. X (88) is zeroed by the form, so C logs
  // nothing for it.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"F:KeyDown 89", "C:KeyDown 89", "F:KeyDown 88"}));
}

TEST_F(FocusTest, DialogCodeDecidesWhoGetsNavigationKeys) {
  struct TCase {
    int key;
    LRESULT code;
    bool controlGetsKey;
    TWinControl* focusAfter;  // null: stays on C
  };
  c->SetFocus();
  kit.Pump();
  // Tab moves the focus unless C asks for DLGC_WANTTAB; DLGC_WANTARROWS does not cover Tab. Arrow
  // keys move within P1 from C to B unless C wants arrows. Code 0 is the case where C claims
  // nothing.
  const TCase cases[] = {
      {VK_TAB, 0, false, b},
      {VK_TAB, DLGC_WANTTAB, true, nullptr},
      {VK_TAB, DLGC_WANTARROWS, false, b},
      {VK_RIGHT, 0, false, b},
      {VK_LEFT, 0, false, b},  // wraps among P1's children: C, B
      {VK_DOWN, DLGC_WANTARROWS, true, nullptr},
      {VK_ESCAPE, 0, true, nullptr},  // nobody uses Escape: the control still gets it
      {VK_ESCAPE, DLGC_WANTALLKEYS, true, nullptr},
  };
  for (const TCase& k : cases) {
    // The focus is put back on C each time, because the previous case may have moved it to B.
    c->SetFocus();
    kit.Pump();
    log.Clear();
    c->DlgCode = k.code;
    c->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { log.Add("C:KeyDown " + std::to_string(key)); };
    kit.KeyPress(k.key);
    EXPECT_EQ(log.Contains("C:KeyDown " + std::to_string(k.key)), k.controlGetsKey) << k.key << " " << k.code;
    TWinControl* focus = k.focusAfter ? k.focusAfter : c;
    EXPECT_TRUE(focus->Focused()) << k.key << " " << k.code;
  }
}

TEST_F(FocusTest, EnterGoesToTheDefaultControlThroughDialogKey) {
  // The default box sits on the form, outside P1, yet Enter pressed in C still reaches it.
  auto* ok = kit.Add<TAccelBox>(form, {300, 10, 380, 40});
  ok->Default = true;
  int clicks = 0;
  ok->OnClick = [&](TObject*) { ++clicks; };
  c->SetFocus();
  kit.Pump();
  log.Clear();
  c->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { log.Add("C:KeyDown " + std::to_string(key)); };
  kit.KeyPress(VK_RETURN);
  // Enter goes out as CM_DIALOGKEY and is taken by the default box, so C's OnKeyDown never sees
  // 13.
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(log.Lines().empty());
  // A control that wants every key keeps Enter for itself.
  c->DlgCode = DLGC_WANTALLKEYS;
  kit.KeyPress(VK_RETURN);
  // clicks stays at 1: Enter now goes to C as key 13 and the default box no longer clicks.
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(log.Contains("C:KeyDown 13"));
}

TEST_F(FocusTest, AcceleratorsThroughDialogChar) {
  auto* exitBox = kit.Add<TAccelBox>(form, {300, 10, 380, 40});
  // The ampersand makes x the hot key of this caption.
  exitBox->SetCaption("E&xit");
  int clicks = 0;
  exitBox->OnClick = [&](TObject*) { ++clicks; };
  c->SetFocus();
  kit.Pump();
  TLog msgs;
  Spy(form, "F", msgs, {CM_DIALOGCHAR});
  // Alt+X: always an accelerator.
  kit.KeyPress('X', {ssAlt});
  EXPECT_EQ(clicks, 1);
  // The form gets exactly one CM_DIALOGCHAR for Alt+X.
  EXPECT_EQ(msgs.Lines(), (std::vector<std::string>{"F:CM_DIALOGCHAR"}));
  // A plain x while the focused control takes no characters.
  kit.KeyPress('X');
  // C claims no characters here, so the plain key still reaches the accelerator.
  EXPECT_EQ(clicks, 2);
  // A control that takes characters keeps them.
  c->DlgCode = DLGC_WANTCHARS;
  char32_t typed = 0;
  c->OnKeyPress = [&](TObject*, char32_t& ch) { typed = ch; };
  kit.KeyPress('X');
  EXPECT_EQ(clicks, 2);
  // Without Shift the typed character is the lower-case x, and the box does not click.
  EXPECT_EQ(typed, U'x');
  // Other letters are no accelerator; a disabled control answers none.
  kit.KeyPress('Q', {ssAlt});
  EXPECT_EQ(clicks, 2);
  // Disabled, the box fails CanFocus, so its CM_DIALOGCHAR handling no longer clicks.
  exitBox->SetEnabled(false);
  kit.KeyPress('X', {ssAlt});
  EXPECT_EQ(clicks, 2);
}

TEST_F(FocusTest, ContainerTakesChildKeysThroughChildKey) {
  b->SetFocus();
  kit.Pump();
  log.Clear();
  b->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { log.Add("B:KeyDown " + std::to_string(key)); };
  // The previous window procedure is kept and called for every message the wrapper does not take.
  TWndMethod prev = p1->WindowProc;
  p1->WindowProc = [&, prev](TMessage& m) {
    // Only Escape is taken. LParam carries the control where the key started, here B. Result 1
    // keeps the key from B, so B's OnKeyDown never logs 27, while K (75) goes through.
    if (m.Msg == CM_CHILDKEY && m.WParam == VK_ESCAPE) {
      log.Add("P1:ChildKey from " + reinterpret_cast<TControl*>(m.LParam)->Name());
      m.Result = 1;
      return;
    }
    prev(m);
  };
  kit.KeyPress(VK_ESCAPE);
  kit.KeyPress('K');
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"P1:ChildKey from B", "B:KeyDown 75"}));
}

TEST_F(FocusTest, NavigationKeysClearHiddenFocusCues) {
  c->SetFocus();
  kit.Pump();
  // Sets both hidden-focus and hidden-accelerator cues on the form; C then reports the hidden
  // focus cue too.
  form->Perform(WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
  EXPECT_EQ(SendMessage(form->Handle(), WM_QUERYUISTATE, 0, 0) & (UISF_HIDEFOCUS | UISF_HIDEACCEL),
            UISF_HIDEFOCUS | UISF_HIDEACCEL);
  EXPECT_NE(SendMessage(c->Handle(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS, 0);
  // A letter is not a navigation key, so the focus cue stays hidden.
  kit.KeyPress('A');
  EXPECT_NE(SendMessage(form->Handle(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS, 0);
  kit.KeyPress(VK_TAB);
  // Tab clears the hidden-focus flag on the form and on C. The accelerator cue stays hidden,
  // because only the focus flag was cleared.
  EXPECT_EQ(SendMessage(form->Handle(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS, 0);
  EXPECT_EQ(SendMessage(c->Handle(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS, 0);
  EXPECT_NE(SendMessage(form->Handle(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL, 0);
}

TEST_F(FocusTest, ActivatingTheFormFocusesTheFirstTabStop) {
  auto* second = kit.CreateForm(100, 100);
  kit.Pump();
  // A newly created form becomes the active one, leaving the fixture form inactive.
  EXPECT_EQ(Screen->ActiveForm(), second);
  EXPECT_FALSE(form->Active());
  form->Show();
  SetActiveWindow(form->Handle());
  kit.Pump();
  EXPECT_TRUE(form->Active());
  // On activation the form's first tab stop A, tab order 0, takes the focus.
  EXPECT_EQ(form->ActiveControl(), a);
  EXPECT_TRUE(a->Focused());
  EXPECT_EQ(Screen->ActiveForm(), form);
}

TEST_F(FocusTest, CuesStartHiddenAndTheKeyboardShowsThem) {
  auto cues = [&](HWND h) { return SendMessage(h, WM_QUERYUISTATE, 0, 0) & (UISF_HIDEFOCUS | UISF_HIDEACCEL); };
  EXPECT_EQ(cues(form->Handle()), UISF_HIDEFOCUS | UISF_HIDEACCEL);
  EXPECT_EQ(cues(b->Handle()), UISF_HIDEFOCUS | UISF_HIDEACCEL);
  c->SetFocus();
  kit.Pump();
  // Alt alone clears the hidden-accelerator flag, and B reports the same as the form.
  kit.KeyPress(VK_MENU);
  EXPECT_EQ(cues(form->Handle()), UISF_HIDEFOCUS);
  EXPECT_EQ(cues(b->Handle()), UISF_HIDEFOCUS);
  kit.KeyPress(VK_DOWN);
  // An arrow key then shows the focus cues too, leaving no flag set.
  EXPECT_EQ(cues(form->Handle()), 0);
}

TEST(HotKeys, Table) {
  struct TCase {
    const char* text;
    char32_t hot;
    const char* stripped;
  };
  // A single ampersand marks the next character as the hot key. A doubled one is a literal
  // ampersand and marks nothing. A trailing one is dropped with no hot key. In "a&&&b" the pair
  // gives "&" and the third marks b. The last case shows the hot key read as one whole character,
  // not a single byte.
  const TCase cases[] = {
      {"&File", U'F', "File"}, {"E&xit", U'x', "Exit"},  {"a&&b", 0, "a&b"},   {"a&&&b", U'b', "a&b"},
      {"none", 0, "none"},     {"end&", 0, "end"},       {"&&", 0, "&"},       {"&\xC3\xA9t\xC3\xA9", U'\u00E9', "\xC3\xA9t\xC3\xA9"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(GetHotKey(c.text), c.hot) << c.text;
    EXPECT_EQ(StripHotKey(c.text), c.stripped) << c.text;
  }
  // The match ignores case in both directions. The first letter of the caption is not the hot key,
  // and a caption with only "&&" has none.
  EXPECT_TRUE(IsAccel('X', "E&xit"));
  EXPECT_TRUE(IsAccel('x', "E&Xit"));
  EXPECT_FALSE(IsAccel('E', "E&xit"));
  EXPECT_FALSE(IsAccel('B', "a&&b"));
}

}  // namespace
