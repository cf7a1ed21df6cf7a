// Properties and their notifications: colour, font and hint propagation to
// children, text, enabled and visible states, control-list changes,
// RecreateWnd, reflection of child-window notifications, published
// properties, coordinates and hit testing.
#include <gtest/gtest.h>

#include "controls_test_util.h"
#include "host/core/typinfo.h"

using namespace ctltest;

namespace {

// Builds the hierarchy form, panel P, inner I, graphic G, with each child placed inside its
// parent. The names label the spy lines and the control-list strings.
class PropsTest : public ::testing::Test {
protected:
  void SetUp() override {
    form = kit.CreateForm(300, 200);
    panel = kit.Add<TPanel>(form, {10, 10, 210, 160});
    panel->SetName("P");
    inner = kit.Add<TPanel>(panel, {10, 10, 110, 110});
    inner->SetName("I");
    graphic = kit.Add<TSolidGraphic>(inner, {5, 5, 25, 25});
    graphic->SetName("G");
    kit.Pump();
  }
  // Declared before kit, so log is destroyed after the controls, whose spies hold a reference to
  // it.
  TLog log;
  TUiTestKit kit;
  TForm* form = nullptr;
  TPanel* panel = nullptr;
  TPanel* inner = nullptr;
  TSolidGraphic* graphic = nullptr;
};

TEST_F(PropsTest, ColorGoesToChildrenThatFollowTheirParent) {
  // Turning ParentColor on copies the parent's colour at once, which the next line checks before
  // any spy is installed.
  inner->SetParentColor(true);
  graphic->SetParentColor(true);
  EXPECT_EQ(inner->Color(), panel->Color());
  const std::set<UINT> msgs{CM_COLORCHANGED, CM_PARENTCOLORCHANGED};
  Spy(panel, "P", log, msgs);
  Spy(inner, "I", log, msgs);
  Spy(graphic, "G", log, msgs);
  panel->SetColor(clYellow);
  // Each control logs its own message before passing it on, so the lines come out depth-first: P,
  // then I, then G.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"P:CM_COLORCHANGED", "I:CM_PARENTCOLORCHANGED", "I:CM_COLORCHANGED",
                                                   "G:CM_PARENTCOLORCHANGED", "G:CM_COLORCHANGED"}));
  EXPECT_EQ(inner->Color(), clYellow);
  EXPECT_EQ(graphic->Color(), clYellow);
  EXPECT_TRUE(inner->ParentColor());
  EXPECT_TRUE(graphic->ParentColor());
  kit.Pump();
  EXPECT_EQ(kit.Pixel(graphic, 3, 3), clYellow);
  // An explicit colour ends following; the chain below follows the new one.
  inner->SetColor(clGreen);
  EXPECT_FALSE(inner->ParentColor());
  EXPECT_EQ(graphic->Color(), clGreen);
  log.Clear();
  panel->SetColor(clWhite);
  EXPECT_EQ(inner->Color(), clGreen);
  // Inner still hears about the parent's change but keeps its own colour. So it sends no
  // CM_COLORCHANGED, and G hears nothing.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"P:CM_COLORCHANGED", "I:CM_PARENTCOLORCHANGED"}));
  // Following again takes the parent's colour at once.
  inner->SetParentColor(true);
  EXPECT_EQ(inner->Color(), clWhite);
  EXPECT_EQ(graphic->Color(), clWhite);
  // Setting the same colour sends nothing.
  log.Clear();
  panel->SetColor(clWhite);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PropsTest, FontGoesToChildrenThatFollowTheirParent) {
  const std::set<UINT> msgs{CM_FONTCHANGED, CM_PARENTFONTCHANGED};
  Spy(panel, "P", log, msgs);
  Spy(inner, "I", log, msgs);
  Spy(graphic, "G", log, msgs);
  EXPECT_TRUE(inner->ParentFont());
  // Inner follows the parent font by default (checked above), so one change to the panel's height
  // reaches the whole chain.
  panel->Font().SetHeight(-20);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"P:CM_FONTCHANGED", "I:CM_PARENTFONTCHANGED", "I:CM_FONTCHANGED",
                                                   "G:CM_PARENTFONTCHANGED", "G:CM_FONTCHANGED"}));
  EXPECT_EQ(inner->Font().Height(), -20);
  EXPECT_EQ(graphic->Font().Height(), -20);
  EXPECT_TRUE(graphic->ParentFont());
  // Changing any font attribute of a child ends its following; after that, the panel's name change
  // stops at inner.
  graphic->Font().SetColor(clRed);
  EXPECT_FALSE(graphic->ParentFont());
  panel->Font().SetName("Courier New");
  EXPECT_EQ(inner->Font().Name(), "Courier New");
  EXPECT_NE(graphic->Font().Name(), "Courier New");
  // Following again copies the whole parent font, including the colour that graphic had set
  // itself.
  graphic->SetParentFont(true);
  EXPECT_EQ(graphic->Font().Name(), "Courier New");
  EXPECT_EQ(graphic->Font().Color(), inner->Font().Color());
  // A control inserted later takes its new parent's font.
  auto* late = new TSolidGraphic(form);
  late->SetParent(inner);
  EXPECT_EQ(late->Font().Height(), -20);
}

TEST_F(PropsTest, ShowHintFollowsTheParent) {
  EXPECT_FALSE(graphic->ShowHint());
  panel->SetShowHint(true);
  EXPECT_TRUE(inner->ShowHint());
  EXPECT_TRUE(graphic->ShowHint());
  // An explicit value ends following at inner; graphic still follows inner, so it goes false too.
  inner->SetShowHint(false);
  EXPECT_FALSE(inner->ParentShowHint());
  EXPECT_FALSE(graphic->ShowHint());
  inner->SetParentShowHint(true);
  EXPECT_TRUE(graphic->ShowHint());
}

TEST_F(PropsTest, Ctl3DFollowsTheParent) {
  // Inner still follows, so it takes false from the panel.
  panel->SetCtl3D(false);
  EXPECT_FALSE(inner->Ctl3D());
  EXPECT_TRUE(inner->ParentCtl3D());
  inner->SetCtl3D(true);
  EXPECT_FALSE(inner->ParentCtl3D());
  // Once inner has its own value, toggling the panel no longer reaches it.
  panel->SetCtl3D(true);
  panel->SetCtl3D(false);
  EXPECT_TRUE(inner->Ctl3D());
}

TEST_F(PropsTest, TextCaptionAndWindowText) {
  Spy(panel, "P", log, {CM_TEXTCHANGED});
  panel->SetCaption("One");
  EXPECT_EQ(panel->Text(), "One");
  EXPECT_EQ(GetWindowText(panel->Handle()), "One");
  // Setting the same text again sends nothing, so only "One" and "Two" produce a line each.
  panel->SetText("One");
  panel->SetText("Two");
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"P:CM_TEXTCHANGED", "P:CM_TEXTCHANGED"}));
  // A graphic control keeps its text itself.
  graphic->SetCaption("G text");
  EXPECT_EQ(graphic->Caption(), "G text");
  // Reports the length of "G text", which is 6, without there being a window.
  EXPECT_EQ(graphic->Perform(WM_GETTEXTLENGTH), 6);
  // The form's caption is its window's title.
  form->SetCaption("Main");
  EXPECT_EQ(GetWindowText(form->Handle()), "Main");
  // Text set through the window reaches the control.
  SetWindowText(panel->Handle(), "Three");
  EXPECT_EQ(panel->Caption(), "Three");
}

TEST_F(PropsTest, EnabledAndVisibleStatesReachTheWindows) {
  const std::set<UINT> msgs{CM_ENABLEDCHANGED, CM_VISIBLECHANGED, CM_SHOWINGCHANGED};
  Spy(inner, "I", log, msgs);
  Spy(graphic, "G", log, msgs);
  inner->SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(inner->Handle()));
  inner->SetEnabled(true);
  EXPECT_TRUE(IsWindowEnabled(inner->Handle()));
  inner->SetVisible(false);
  EXPECT_FALSE(IsWindowVisible(inner->Handle()));
  EXPECT_FALSE(inner->Showing());
  inner->SetVisible(true);
  EXPECT_TRUE(IsWindowVisible(inner->Handle()));
  graphic->SetVisible(false);
  graphic->SetEnabled(false);
  // For inner, each visibility change sends VISIBLECHANGED and then SHOWINGCHANGED; the graphic's
  // hide logs only VISIBLECHANGED, followed by its enable change in call order.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"I:CM_ENABLEDCHANGED", "I:CM_ENABLEDCHANGED", "I:CM_VISIBLECHANGED",
                                                   "I:CM_SHOWINGCHANGED", "I:CM_VISIBLECHANGED", "I:CM_SHOWINGCHANGED",
                                                   "G:CM_VISIBLECHANGED", "G:CM_ENABLEDCHANGED"}));
}

TEST_F(PropsTest, HiddenChildrenGetWindowsWhenShown) {
  auto* hidden = new TSolidBox(form);
  // Hidden before it gets a parent, so attaching it creates no window.
  hidden->SetVisible(false);
  hidden->SetParent(panel);
  EXPECT_FALSE(hidden->HandleAllocated());
  hidden->SetVisible(true);
  EXPECT_TRUE(hidden->HandleAllocated());
  EXPECT_TRUE(hidden->Showing());
  // Children of a form that is not shown wait for it.
  TForm* later = kit.CreateForm(100, 100, false);
  auto* box = kit.Add<TSolidBox>(later, {0, 0, 10, 10});
  EXPECT_FALSE(box->HandleAllocated());
  later->Show();
  EXPECT_TRUE(box->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(box->HandleOrNull()));
}

TEST_F(PropsTest, CursorChangeNotifies) {
  Spy(graphic, "G", log, {CM_CURSORCHANGED});
  graphic->SetCursor(crCross);
  // The same cursor a second time sends nothing, so there is one line.
  graphic->SetCursor(crCross);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"G:CM_CURSORCHANGED"}));
  // The pointer over the control shows the new cursor at once.
  kit.MoveTo(inner, {80, 80});
  inner->SetCursor(crSizeWE);
  EXPECT_EQ(kit.CurrentCursor(), IDC_SIZEWE);
}

TEST_F(PropsTest, ControlListChangesAreAnnounced) {
  std::vector<std::string> seen;
  // Unlike Spy, this wrapper also records the arguments: WParam is the control that was added or
  // removed, and LParam is 1 on insertion and 0 on removal.
  auto spy = [&](TWinControl* w, const std::string& name) {
    TWndMethod prev = w->WindowProc;
    w->WindowProc = [&seen, prev, name](TMessage& m) {
      if (m.Msg == CM_CONTROLLISTCHANGE || m.Msg == CM_CONTROLCHANGE) {
        seen.push_back(name + ":" + MsgName(m.Msg) + "(" +
                       reinterpret_cast<TControl*>(m.WParam)->Name() + "," + std::to_string(m.LParam) + ")");
      }
      prev(m);
    };
  };
  spy(panel, "P");
  spy(inner, "I");
  auto* x = new TSolidGraphic(form);
  x->SetName("X");
  x->SetParent(inner);
  // On insertion the list change goes to inner and then up to panel, and only then does inner get
  // CM_CONTROLCHANGE.
  EXPECT_EQ(seen, (std::vector<std::string>{"I:CM_CONTROLLISTCHANGE(X,1)", "P:CM_CONTROLLISTCHANGE(X,1)",
                                            "I:CM_CONTROLCHANGE(X,1)"}));
  seen.clear();
  x->SetParent(nullptr);
  // Removal runs in the opposite order: CM_CONTROLCHANGE first, then the list change, from inner
  // upward.
  EXPECT_EQ(seen, (std::vector<std::string>{"I:CM_CONTROLCHANGE(X,0)", "I:CM_CONTROLLISTCHANGE(X,0)",
                                            "P:CM_CONTROLLISTCHANGE(X,0)"}));
  // Only the fixture's graphic is left.
  EXPECT_EQ(inner->ControlCount(), 1);
  delete x;
}

TEST_F(PropsTest, SetParentRefusesCycles) {
  // Both making a control its own parent and making it a child of its own descendant throw, and
  // the hierarchy stays as it was.
  EXPECT_THROW(panel->SetParent(panel), EInvalidOperation);
  EXPECT_THROW(panel->SetParent(inner), EInvalidOperation);
  EXPECT_EQ(inner->Parent(), panel);
  EXPECT_TRUE(panel->ContainsControl(graphic));
  EXPECT_FALSE(inner->ContainsControl(panel));
}

TEST_F(PropsTest, DeletingControlsLeavesParentsConsistent) {
  auto* box = kit.Add<TSolidBox>(inner, {30, 30, 60, 60});
  box->SetFocus();
  kit.Pump();
  // Fatal, because the rest of the test checks what happens when the active control goes away.
  ASSERT_EQ(form->ActiveControl(), box);
  EXPECT_EQ(inner->ControlCount(), 2);
  delete box;
  kit.Pump();
  EXPECT_EQ(inner->ControlCount(), 1);
  // Deleting the focused control clears ActiveControl, and focus falls back to the form's window.
  EXPECT_EQ(form->ActiveControl(), nullptr);
  EXPECT_EQ(GetFocus(), form->Handle());
  // Deleting a container deletes what it contains.
  const int before = form->ComponentCount();
  delete inner;
  // Nulled so that nothing later in the fixture uses the freed inner or its graphic.
  inner = nullptr;
  graphic = nullptr;
  // Both inner and the graphic it contains were owned by the form, so the form's component count
  // drops by 2.
  EXPECT_EQ(form->ComponentCount(), before - 2);
  EXPECT_EQ(panel->ControlCount(), 0);
}

TEST_F(PropsTest, RecreateWndKeepsTextBoundsChildrenAndFocus) {
  auto* box = kit.Add<TSolidBox>(inner, {30, 30, 60, 60});
  auto* hidden = kit.Add<TSolidBox>(inner, {60, 60, 70, 70});
  hidden->SetVisible(false);
  inner->SetCaption("Inner");
  box->SetFocus();
  kit.Pump();
  const HWND oldInner = inner->Handle(), oldBox = box->Handle();
  Spy(inner, "I", log, {CM_RECREATEWND});
  // RecreateWnd destroys inner's window and the windows of its windowed children, then builds new
  // ones, which the checks below confirm.
  inner->RecreateWnd();
  kit.Pump();
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"I:CM_RECREATEWND"}));
  EXPECT_TRUE(inner->HandleAllocated());
  EXPECT_FALSE(IsWindow(oldInner));
  EXPECT_FALSE(IsWindow(oldBox));
  EXPECT_NE(inner->Handle(), oldInner);
  EXPECT_EQ(GetWindowText(inner->Handle()), "Inner");
  EXPECT_EQ(inner->BoundsRect(), (TRect{10, 10, 110, 110}));
  TRect wr;
  GetWindowRect(inner->Handle(), wr);
  // The window's top-left on the screen equals the control's client origin, so the new window sits
  // exactly where the control's bounds place it.
  EXPECT_EQ(wr.TopLeft(), inner->ClientToScreen({0, 0}));
  EXPECT_TRUE(box->HandleAllocated());
  EXPECT_EQ(GetParent(box->Handle()), inner->Handle());
  // A hidden child does not get a window back; only visible ones are rebuilt.
  EXPECT_FALSE(hidden->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(box->Handle()));
  // The graphic, box and hidden controls are all still listed.
  EXPECT_EQ(inner->ControlCount(), 3);
  kit.Pump();
  EXPECT_EQ(kit.Pixel(graphic, 3, 3), clLime);
  EXPECT_EQ(kit.Pixel(box, 3, 3), clAqua);
}

TEST_F(PropsTest, ChildWindowNotificationsAreReflectedToTheirControl) {
  auto* box = kit.Add<TSolidBox>(inner, {30, 30, 60, 60});
  std::vector<std::string> got;
  TWndMethod prev = box->WindowProc;
  // Reflected messages arrive at CN_BASE plus the original message. The wrapper subtracts CN_BASE
  // to name them and answers 77, so each SendMessage below can show that its result came from the
  // box.
  box->WindowProc = [&, prev](TMessage& m) {
    if (m.Msg >= CN_BASE && m.Msg < CN_BASE + 0x400) {
      got.push_back(MsgName(m.Msg - CN_BASE + 0) + "+CN");
      m.Result = 77;
      return;
    }
    prev(m);
  };
  const HWND child = box->Handle();
  // Each of the four messages names the child window in a different place: in lParam for
  // WM_COMMAND and WM_CTLCOLORBTN, in hwndFrom for WM_NOTIFY, and in hwndItem for WM_DRAWITEM.
  EXPECT_EQ(SendMessage(inner->Handle(), WM_COMMAND, MAKEWPARAM(1, 0), HwndToParam(child)), 77);
  TNMHdr hdr{child, 5, 12};
  EXPECT_EQ(SendMessage(inner->Handle(), WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&hdr)), 77);
  TDrawItemStruct dis;
  dis.hwndItem = child;
  EXPECT_EQ(SendMessage(inner->Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis)), 77);
  EXPECT_EQ(SendMessage(inner->Handle(), WM_CTLCOLORBTN, 0, HwndToParam(child)), 77);
  EXPECT_EQ(got.size(), 4u);
  // From a window no control owns: default processing, nothing reflected.
  EXPECT_EQ(SendMessage(inner->Handle(), WM_COMMAND, 0, 0), 0);
  EXPECT_EQ(got.size(), 4u);
}

TEST_F(PropsTest, PublishedPropertiesByName) {
  // Inner is 100x100 with a 1-pixel raised bevel, so a client-aligned graphic gets {1,1,99,99}.
  SetEnumProp(graphic, "Align", "alClient");
  EXPECT_EQ(graphic->Align(), alClient);
  EXPECT_EQ(GetEnumProp(graphic, "Align"), "alClient");
  EXPECT_EQ(graphic->BoundsRect(), (TRect{1, 1, 99, 99}));  // inside the raised bevel
  SetSetProp(inner, "Anchors", "[akLeft,akBottom]");
  EXPECT_EQ(inner->Anchors(), (TAnchors{akLeft, akBottom}));
  // Passing true asks for the bracketed form, which matches the string that was set.
  EXPECT_EQ(GetSetProp(inner, "Anchors", true), "[akLeft,akBottom]");
  SetStrProp(panel, "Caption", "Hi");
  EXPECT_EQ(panel->Caption(), "Hi");
  SetOrdProp(panel, "Width", 150);
  EXPECT_EQ(panel->Width(), 150);
  EXPECT_EQ(GetEnumProp(panel, "BevelOuter"), "bvRaised");
  SetEnumProp(panel, "BevelOuter", "bvLowered");
  EXPECT_EQ(panel->BevelOuter(), bvLowered);
  EXPECT_EQ(GetOrdProp(panel, "TabStop"), 0);
  EXPECT_EQ(GetEnumProp(form, "BorderStyle"), "bsSizeable");
  EXPECT_EQ(GetOrdProp(form, "ClientWidth"), 300);
  EXPECT_TRUE(IsPublishedProp(graphic, "Name"));
  // TabOrder is published for windowed controls such as inner but not for the graphic one.
  EXPECT_FALSE(IsPublishedProp(graphic, "TabOrder"));
  EXPECT_TRUE(IsPublishedProp(inner, "TabOrder"));
}

TEST_F(PropsTest, CoordinatesBetweenControlsAndTheScreen) {
  // The form's client area is at (100, 100) on the screen.
  EXPECT_EQ(form->ClientOrigin(), (TPoint{100, 100}));
  // The offsets add up along the chain: panel at 10, inner at 10 and graphic at 5, giving 125 on
  // each axis.
  EXPECT_EQ(graphic->ClientOrigin(), (TPoint{100 + 10 + 10 + 5, 100 + 10 + 10 + 5}));
  EXPECT_EQ(graphic->ClientToScreen({1, 2}), (TPoint{126, 127}));
  EXPECT_EQ(graphic->ScreenToClient({126, 127}), (TPoint{1, 2}));
  EXPECT_EQ(graphic->ClientToParent({1, 2}), (TPoint{6, 7}));
  // With the form as target, (1,2) adds 5, 10 and 10 to become (26,27).
  EXPECT_EQ(graphic->ClientToParent({1, 2}, form), (TPoint{26, 27}));
  EXPECT_EQ(graphic->ParentToClient({26, 27}, form), (TPoint{1, 2}));
  // Inner is a child of panel, not an ancestor, so there is no path to convert through.
  EXPECT_THROW(panel->ClientToParent({0, 0}, inner), EInvalidOperation);
  // A control without a parent has no screen position, so ClientOrigin throws.
  TSolidGraphic loose(nullptr);
  EXPECT_THROW(loose.ClientOrigin(), EInvalidOperation);
}

// A graphic control that answers hit tests only in its left half.
class THalfHit : public TSolidGraphic {
public:
  using TSolidGraphic::TSolidGraphic;
  // LParam carries the point in the control's own coordinates; for the 40-pixel-wide control
  // below, x 0..19 hits and x 20..39 does not.
  void Dispatch(TMessage& m) override {
    if (m.Msg == CM_HITTEST) {
      m.Result = GET_X_LPARAM(m.LParam) < Width() / 2 ? HTCLIENT : HTNOWHERE;
      return;
    }
    TSolidGraphic::Dispatch(m);
  }
};

TEST_F(PropsTest, ControlAtPosFindsTheTopmostHit) {
  // Covers inner x 40..79, so inner (50,50) is local x 10, a hit, and (70,50) is local x 30, where
  // it refuses.
  auto* half = kit.Add<THalfHit>(inner, {40, 40, 80, 60});
  auto* box = kit.Add<TSolidBox>(inner, {70, 5, 95, 30});
  struct TCase {
    TPoint p;
    bool allowDisabled, allowWin, allLevels;
    TControl* expected;
  };
  const TCase cases[] = {
      {{10, 10}, false, false, false, graphic},
      {{50, 50}, false, false, false, half},
      {{70, 50}, false, false, false, nullptr},  // the half that does not answer
      {{80, 10}, false, false, false, nullptr},  // windowed children need AllowWinControls
      {{80, 10}, false, true, false, box},
      {{99, 99}, false, true, false, nullptr},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(inner->ControlAtPos(c.p, c.allowDisabled, c.allowWin, c.allLevels), c.expected) << c.p.X << "," << c.p.Y;
  graphic->SetEnabled(false);
  // Disabled controls are skipped unless the second argument allows them.
  EXPECT_EQ(inner->ControlAtPos({10, 10}, false), nullptr);
  EXPECT_EQ(inner->ControlAtPos({10, 10}, true), graphic);
  // All levels: the deepest control under the point.
  EXPECT_EQ(panel->ControlAtPos({25, 25}, true, true, true), graphic);
  EXPECT_EQ(panel->ControlAtPos({25, 25}, true, true, false), inner);
  // The graphic is still disabled at this point, so it is found only because true is passed; the
  // enabled box is found with false.
  EXPECT_EQ(FindDragTarget(graphic->ClientToScreen({2, 2}), true), graphic);
  EXPECT_EQ(FindDragTarget(box->ClientToScreen({2, 2}), false), box);
  EXPECT_EQ(FindControl(inner->Handle()), inner);
  EXPECT_EQ(GetParentForm(graphic), form);
}

TEST_F(PropsTest, WindowProcCanBeReplacedAndPerformGoesThroughIt) {
  int seen = 0;
  TWndMethod prev = graphic->WindowProc;
  graphic->WindowProc = [&, prev](TMessage& m) {
    if (m.Msg == WM_USER + 1) {
      ++seen;
      m.Result = LRESULT(m.WParam + m.LParam);
      return;
    }
    prev(m);
  };
  // Perform routes through the replaced WindowProc, which answers 2+3.
  EXPECT_EQ(graphic->Perform(WM_USER + 1, 2, 3), 5);
  EXPECT_EQ(seen, 1);
  // Messages the wrapper does not take still reach the previous handler.
  EXPECT_EQ(graphic->Perform(CM_HITTEST, 0, 0), HTCLIENT);
  graphic->WindowProc = prev;
  // With the original procedure restored, the user message goes unanswered and yields 0.
  EXPECT_EQ(graphic->Perform(WM_USER + 1, 2, 3), 0);
}

TEST_F(PropsTest, SystemColorChangeReachesEveryControl) {
  Spy(inner, "I", log, {CM_SYSCOLORCHANGE});
  Spy(graphic, "G", log, {CM_SYSCOLORCHANGE});
  SendMessage(form->Handle(), WM_SYSCOLORCHANGE, 0, 0);
  // CM_SYSCOLORCHANGE has no case in MsgName, so the expected lines are built the same way as its
  // default branch; inner is logged before the graphic it contains.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"I:0x" + std::to_string(CM_SYSCOLORCHANGE),
                                                   "G:0x" + std::to_string(CM_SYSCOLORCHANGE)}));
}

}  // namespace
