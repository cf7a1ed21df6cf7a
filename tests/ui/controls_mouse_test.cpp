// Mouse input through the window manager to controls: clicks on windowed
// and graphic controls, capture while dragging, double clicks, hover
// (CM_MOUSEENTER / CM_MOUSELEAVE), cursors, the wheel and context menus.
#include <gtest/gtest.h>

#include "controls_test_util.h"

using namespace ctltest;

namespace {

// Builds a form with panel P at 10,10 holding a graphic control at 20,20 to 60,60 in panel
// coordinates, and a second panel at 150,10.
class MouseTest : public ::testing::Test {
protected:
  void SetUp() override {
    form = kit.CreateForm(300, 200);
    form->SetColor(clRed);
    panel = kit.Add<TPanel>(form, {10, 10, 110, 110});
    panel->SetName("P");
    graphic = kit.Add<TSolidGraphic>(panel, {20, 20, 60, 60});
    other = kit.Add<TPanel>(form, {150, 10, 250, 110});
    kit.Pump();
  }

  TLog log;  // outlives the kit: handlers may log while forms go away
  TUiTestKit kit;
  TForm* form = nullptr;
  TPanel* panel = nullptr;
  TSolidGraphic* graphic = nullptr;
  TPanel* other = nullptr;
};

// The button messages the Spy calls record.
const std::set<UINT> kButtons{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP};

TEST_F(MouseTest, ClickOnWindowedControlSendsDownClickUpWithCapture) {
  Spy(panel, "P", log, kButtons);
  RecordMouse(panel, "P", log);
  bool capturedDuringPress = false;
  // The handler RecordMouse installed is kept and called, so its log line still appears.
  auto down = panel->OnMouseDown;
  panel->OnMouseDown = [&](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    // True only if both the control's own flag and the system capture point at the panel during
    // the press.
    capturedDuringPress = panel->MouseCapture() && GetCapture() == panel->Handle();
    down(s, b, sh, x, y);
  };
  kit.Click(panel, {80, 85});
  // Click fires between WM_LBUTTONUP and OnMouseUp.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"P:Enter", "P:WM_LBUTTONDOWN", "P:MouseDown@80,85",
                                                   "P:WM_LBUTTONUP", "P:Click", "P:MouseUp@80,85"}));
  EXPECT_TRUE(capturedDuringPress);
  EXPECT_FALSE(panel->MouseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  // The capture and the left-button-down state are cleared once the button is released.
  EXPECT_FALSE(panel->ControlState().Contains(csLButtonDown));
}

TEST_F(MouseTest, ClickOnGraphicControlIsRoutedThroughItsParentWindow) {
  Spy(panel, "P", log, kButtons);
  Spy(graphic, "G", log, kButtons);
  RecordMouse(panel, "P", log);
  RecordMouse(graphic, "G", log);
  HWND captureDuringPress = nullptr;
  TControl* captureControl = nullptr;
  auto down = graphic->OnMouseDown;
  graphic->OnMouseDown = [&](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    captureDuringPress = GetCapture();
    captureControl = GetCaptureControl();
    down(s, b, sh, x, y);
  };
  kit.Click(graphic, {5, 7});
  // The parent window gets the messages and passes them on in the graphic
  // control's coordinates; the parent fires no events of its own.
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{"G:Enter", "P:WM_LBUTTONDOWN", "G:WM_LBUTTONDOWN", "G:MouseDown@5,7",
                                      "P:WM_LBUTTONUP", "G:WM_LBUTTONUP", "G:Click", "G:MouseUp@5,7"}));
  // The system capture belongs to the panel's window, while GetCaptureControl names the graphic
  // control inside it.
  EXPECT_EQ(captureDuringPress, panel->Handle());
  EXPECT_EQ(captureControl, graphic);
  // The capture control is cleared after the release.
  EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST_F(MouseTest, DisabledOrHiddenGraphicControlLetsTheParentHaveTheClick) {
  struct TCase {
    bool enabled, visible;
  };
  for (TCase c : {TCase{false, true}, TCase{true, false}}) {
    log.Clear();
    graphic->SetEnabled(c.enabled);
    graphic->SetVisible(c.visible);
    RecordMouse(panel, "P", log);
    RecordMouse(graphic, "G", log);
    kit.Click(graphic, {5, 5});
    EXPECT_TRUE(log.With("G:").empty()) << c.enabled << c.visible;
    EXPECT_TRUE(log.Contains("P:Click")) << c.enabled << c.visible << ::testing::PrintToString(log.Lines());
    // The panel gets the click in its own coordinates: the graphic's 20,20 origin plus the point
    // 5,5 gives 25,25.
    EXPECT_TRUE(log.Contains("P:MouseDown@25,25")) << c.enabled << c.visible;
    graphic->SetEnabled(true);
    graphic->SetVisible(true);
    kit.MoveAway();
    // The pointer is moved away first, so the next pass starts with no hovered control.
    kit.Advance(1000, 100);  // the next press is a new click
  }
}

TEST_F(MouseTest, DragFromGraphicControlKeepsTheMouseUntilRelease) {
  RecordMouse(graphic, "G", log);
  RecordMouse(other, "Q", log);
  std::vector<TPoint> moves;
  graphic->OnMouseMove = [&](TObject*, TShiftState s, int x, int y) {
    if (s.Contains(ssLeft)) moves.push_back({x, y});
  };
  other->OnMouseMove = [&](TObject*, TShiftState, int, int) { log.Add("Q:MouseMove"); };
  // From (5, 5) in the graphic control to the middle of the other panel.
  const TPoint target = graphic->ScreenToClient(other->ClientToScreen({50, 50}));
  kit.Drag(graphic, {5, 5}, target, 4);
  ASSERT_FALSE(moves.empty());
  // Left-button moves keep reaching the graphic control outside its bounds while it holds the
  // capture.
  EXPECT_EQ(moves.back().X, target.X);
  EXPECT_EQ(moves.back().Y, target.Y);
  // No click (released outside), no events on the panel under the pointer,
  // and the capture control leaves once the pointer is off it.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"G:Enter", "G:MouseDown@5,5", "G:Leave",
                                                   "G:MouseUp@" + std::to_string(target.X) + "," +
                                                       std::to_string(target.Y)}));
  // No capture control remains after the release.
  EXPECT_EQ(GetCaptureControl(), nullptr);
  // Once released, the panel under the pointer hears about it with the next move.
  kit.MoveTo(other, {51, 51});
  EXPECT_TRUE(log.Contains("Q:Enter"));
  EXPECT_TRUE(log.Contains("Q:MouseMove"));
}

TEST_F(MouseTest, PressOnWindowedControlAndReleaseOutsideIsNoClick) {
  RecordMouse(panel, "P", log);
  kit.Press(panel, {80, 80});
  kit.MoveTo(other, {10, 10});
  kit.Release();
  EXPECT_FALSE(log.Contains("P:Click"));
  // The press point's control keeps the mouse: MouseUp goes to the panel at the release point
  // converted into panel coordinates.
  const TPoint rel = panel->ScreenToClient(other->ClientToScreen({10, 10}));
  EXPECT_TRUE(log.Contains("P:MouseUp@" + std::to_string(rel.X) + "," + std::to_string(rel.Y)))
      << ::testing::PrintToString(log.Lines()) << rel.X << "," << rel.Y;
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MouseTest, DoubleClickSequenceDependsOnDoubleClickStyle) {
  struct TCase {
    bool doubleClicks;
    std::vector<std::string> expected;
  };
  const TCase cases[] = {
      {true, {"G:MouseDown@4,4", "G:Click", "G:MouseUp@4,4", "G:DblClick", "G:MouseDown(double)@4,4", "G:MouseUp@4,4"}},
      {false, {"G:MouseDown@4,4", "G:Click", "G:MouseUp@4,4", "G:MouseDown@4,4", "G:Click", "G:MouseUp@4,4"}},
  };
  for (const TCase& c : cases) {
    log.Clear();
    TControlStyle style = graphic->ControlStyle();
    if (c.doubleClicks) style += csDoubleClicks;
    else style -= csDoubleClicks;
    graphic->SetControlStyle(style);
    RecordMouse(graphic, "G", log);
    // Enter and Leave handlers are cleared so only button events are compared.
    graphic->OnMouseEnter = nullptr;
    graphic->OnMouseLeave = nullptr;
    kit.DoubleClick(graphic, {4, 4});
    EXPECT_EQ(log.Lines(), c.expected) << "doubleClicks=" << c.doubleClicks;
    kit.Advance(1000, 100);  // the next press is a new click
  }
}

TEST_F(MouseTest, DoubleClickOnWindowedControl) {
  RecordMouse(panel, "P", log);
  panel->OnMouseEnter = nullptr;
  kit.DoubleClick(panel, {70, 70});
  // The panel handles double clicks by default, giving the same sequence as a graphic control with
  // csDoubleClicks.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"P:MouseDown@70,70", "P:Click", "P:MouseUp@70,70", "P:DblClick",
                                                   "P:MouseDown(double)@70,70", "P:MouseUp@70,70"}));
}

TEST_F(MouseTest, HoverEntersAndLeavesNestedAndGraphicControls) {
  auto* outer = kit.Add<TPanel>(form, {10, 120, 290, 195});
  auto* inner = kit.Add<TPanel>(outer, {10, 10, 200, 70});
  auto* g = kit.Add<TSolidGraphic>(inner, {100, 10, 150, 50});
  kit.Pump();
  RecordMouse(form, "F", log);
  RecordMouse(outer, "O", log);
  RecordMouse(inner, "I", log);
  RecordMouse(g, "G", log);
  // The parent hears every CM_MOUSEENTER / CM_MOUSELEAVE of its children
  // with LParam naming the control the pointer entered or left.
  std::vector<LPARAM> outerEnters;
  TWndMethod prev = outer->WindowProc;
  outer->WindowProc = [&, prev](TMessage& m) {
    if (m.Msg == CM_MOUSEENTER) outerEnters.push_back(m.LParam);
    prev(m);
  };
  struct TStep {
    TControl* where;
    TPoint p;
    std::vector<std::string> expected;
  };
  // The form point 5,115 lies above outer, which starts at y 120. Point 180,55 in inner is outside
  // g, which spans 100 to 150 and 10 to 50. Point 270,70 in outer is outside inner, which ends at
  // x 200. Only the innermost control under the pointer is entered, so a parent gets Leave when
  // the pointer moves into its child, and a move within g fires nothing.
  const TStep steps[] = {
      {form, {5, 115}, {"F:Enter"}},
      {outer, {5, 5}, {"F:Leave", "O:Enter"}},
      {inner, {5, 5}, {"O:Leave", "I:Enter"}},
      {g, {5, 5}, {"I:Leave", "G:Enter"}},
      {g, {6, 6}, {}},
      {inner, {180, 55}, {"G:Leave", "I:Enter"}},
      {outer, {270, 70}, {"I:Leave", "O:Enter"}},
  };
  for (const TStep& s : steps) {
    log.Clear();
    kit.MoveTo(s.where, s.p);
    EXPECT_EQ(log.Lines(), s.expected) << s.where->ClassName() << " " << s.p.X << "," << s.p.Y;
  }
  log.Clear();
  kit.MoveAway();
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"O:Leave"}));
  // outer hears CM_MOUSEENTER for itself and for every descendant the pointer enters, including
  // its grandchild g, but not the form's own enter.
  EXPECT_EQ(outerEnters, (std::vector<LPARAM>{LPARAM(outer), LPARAM(inner), LPARAM(g), LPARAM(inner),
                                              LPARAM(outer)}));
  EXPECT_FALSE(outer->MouseInClient());
  EXPECT_EQ(Application->MouseControl(), nullptr);
}

TEST_F(MouseTest, CursorOfTheControlUnderThePointerAndScreenOverride) {
  graphic->SetCursor(crHandPoint);
  panel->SetCursor(crDefault);
  other->SetCursor(crIBeam);
  kit.MoveTo(graphic, {5, 5});
  EXPECT_EQ(kit.CurrentCursor(), IDC_HAND);
  kit.MoveTo(panel, {80, 80});
  EXPECT_EQ(kit.CurrentCursor(), IDC_ARROW);
  kit.MoveTo(other, {5, 5});
  EXPECT_EQ(kit.CurrentCursor(), IDC_IBEAM);
  // A screen cursor other than crDefault wins over every control's cursor.
  Screen->SetCursor(crHourGlass);
  EXPECT_EQ(kit.CurrentCursor(), IDC_WAIT);
  kit.MoveTo(graphic, {6, 6});
  EXPECT_EQ(kit.CurrentCursor(), IDC_WAIT);
  Screen->SetCursor(crDefault);
  // Resetting the screen cursor to crDefault brings back the cursor of the control under the
  // pointer.
  EXPECT_EQ(kit.CurrentCursor(), IDC_HAND);
  // A custom cursor registered by number.
  Screen->SetCursors(5, 40001);
  graphic->SetCursor(5);
  kit.MoveTo(graphic, {7, 7});
  EXPECT_EQ(kit.CurrentCursor(), 40001);
}

TEST_F(MouseTest, WheelGoesToTheFocusedControlThenUpTheParents) {
  auto* box = kit.Add<ctltest::TSolidBox>(panel, {70, 70, 95, 95});
  kit.Pump();
  box->SetFocus();
  kit.Pump();
  ASSERT_TRUE(box->Focused());
  bool boxHandles = false;
  box->OnMouseWheel = [&](TObject*, TShiftState, int delta, TPoint, bool& handled) {
    log.Add("B:Wheel" + std::to_string(delta));
    // boxHandles false lets the wheel go on to the box's parent, the panel.
    handled = boxHandles;
  };
  panel->OnMouseWheel = [&](TObject*, TShiftState, int delta, TPoint pos, bool& handled) {
    log.Add("P:Wheel" + std::to_string(delta));
    const TPoint screen = other->ClientToScreen({10, 10});
    // The position the panel gets is the pointer in screen coordinates, over the other panel.
    EXPECT_EQ(pos.X, screen.X);
    EXPECT_EQ(pos.Y, screen.Y);
    handled = true;
  };
  // The pointer is over another control: the wheel still goes to the focus.
  kit.Wheel(other, {10, 10}, 1);
  // One notch gives a delta of 120, and the unhandled wheel climbs from the box to its parent.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"B:Wheel120", "P:Wheel120"}));
  log.Clear();
  boxHandles = true;
  kit.Wheel(other, {10, 10}, -2);
  // Two notches down give -240, and the handled wheel stops at the box.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"B:Wheel-240"}));
}

TEST_F(MouseTest, WheelUpAndDownEventsPerNotch) {
  auto* box = kit.Add<ctltest::TSolidBox>(panel, {70, 70, 95, 95});
  kit.Pump();
  box->SetFocus();
  kit.Pump();
  int up = 0, down = 0;
  box->OnMouseWheelUp = [&](TObject*, TShiftState, TPoint, bool& h) {
    ++up;
    h = true;
  };
  box->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& h) {
    ++down;
    h = true;
  };
  kit.Wheel(box, {1, 1}, 3);
  kit.Wheel(box, {1, 1}, -2);
  // One up or down event is fired per notch: 3 notches give 3 calls, -2 give 2.
  EXPECT_EQ(up, 3);
  EXPECT_EQ(down, 2);
}

TEST_F(MouseTest, RightClickAsksForAContextMenu) {
  RecordMouse(graphic, "G", log);
  RecordMouse(panel, "P", log);
  graphic->OnMouseEnter = nullptr;
  panel->OnMouseEnter = nullptr;
  bool graphicHandles = true;
  graphic->OnContextPopup = [&](TObject*, TPoint pos, bool& handled) {
    log.Add("G:Popup@" + std::to_string(pos.X) + "," + std::to_string(pos.Y));
    handled = graphicHandles;
  };
  panel->OnContextPopup = [&](TObject*, TPoint pos, bool& handled) {
    log.Add("P:Popup@" + std::to_string(pos.X) + "," + std::to_string(pos.Y));
    handled = true;
  };
  kit.Click(graphic, {3, 4}, TTestButton::Right);
  // For a graphic control the popup request comes after MouseUp, at the graphic's coordinates.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"G:MouseDownR@3,4", "G:MouseUpR@3,4", "G:Popup@3,4"}));
  // Not handled by the graphic control: its parent gets the request.
  kit.Advance(1000, 100);
  log.Clear();
  graphicHandles = false;
  kit.Click(graphic, {3, 4}, TTestButton::Right);
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{"G:MouseDownR@3,4", "G:MouseUpR@3,4", "G:Popup@3,4", "P:Popup@23,24"}));
  // A windowed control asks before its OnMouseUp, as the window procedure
  // raises the request while handling the release.
  kit.MoveTo(panel, {80, 80});
  kit.Advance(1000, 100);
  log.Clear();
  kit.Click(panel, {80, 80}, TTestButton::Right);
  // Here the popup comes between MouseDown and MouseUp.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"P:MouseDownR@80,80", "P:Popup@80,80", "P:MouseUpR@80,80"}));
}

TEST_F(MouseTest, ClickEventsStyleAndNoStdEvents) {
  RecordMouse(graphic, "G", log);
  graphic->OnMouseEnter = nullptr;
  // Without csClickEvents the release gives no Click.
  graphic->SetControlStyle(graphic->ControlStyle() - csClickEvents);
  kit.Click(graphic, {2, 2});
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"G:MouseDown@2,2", "G:MouseUp@2,2"}));
  log.Clear();
  // csNoStdEvents suppresses the MouseDown and MouseUp events while Click still fires.
  graphic->SetControlStyle(graphic->ControlStyle() + csClickEvents + csNoStdEvents);
  kit.Advance(1000, 100);
  kit.Click(graphic, {2, 2});
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"G:Click"}));
}

TEST_F(MouseTest, ClickOnFormBackground) {
  RecordMouse(form, "F", log);
  form->OnMouseEnter = nullptr;
  // Point 280,180 lies below both panels, which end at y 110, so the form itself takes the click.
  kit.Click(form, {280, 180});
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"F:MouseDown@280,180", "F:Click", "F:MouseUp@280,180"}));
}

TEST_F(MouseTest, PressTellsTheFocusedControlToCancelItsMode) {
  auto* box = kit.Add<ctltest::TSolidBox>(panel, {70, 70, 95, 95});
  kit.Pump();
  box->SetFocus();
  kit.Pump();
  std::vector<LPARAM> cancels;
  TWndMethod prev = box->WindowProc;
  box->WindowProc = [&, prev](TMessage& m) {
    // LParam names the control being pressed. The focused box gets CM_CANCELMODE both for the
    // windowless graphic control and for the other panel.
    if (m.Msg == CM_CANCELMODE) cancels.push_back(m.LParam);
    prev(m);
  };
  kit.Click(graphic, {1, 1});
  kit.Advance(1000, 100);
  kit.Click(other, {5, 5});
  EXPECT_EQ(cancels, (std::vector<LPARAM>{LPARAM(graphic), LPARAM(other)}));
}

TEST_F(MouseTest, ClickOnAnInactiveFormActivatesItAndClicks) {
  TForm* second = kit.CreateForm(100, 80);
  // Placed at screen x 600, apart from the first form.
  second->SetBounds(600, 100, 100, 80);
  auto* box = kit.Add<ctltest::TSolidBox>(second, {10, 10, 50, 50});
  kit.Pump();
  form->Show();
  SetActiveWindow(form->Handle());
  kit.Pump();
  ASSERT_FALSE(second->Active());
  RecordMouse(box, "B", log);
  box->OnMouseEnter = nullptr;
  kit.Click(box, {5, 5});
  // The click both activates the second form and is delivered in full to the box.
  EXPECT_TRUE(second->Active());
  EXPECT_EQ(Screen->ActiveForm(), second);
  EXPECT_TRUE(box->Focused());  // the first tab stop of the activated form
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"B:MouseDown@5,5", "B:Click", "B:MouseUp@5,5"}));
}

TEST_F(MouseTest, DeletingTheControlUnderThePointer) {
  RecordMouse(panel, "P", log);
  kit.MoveTo(graphic, {5, 5});
  ASSERT_EQ(Application->MouseControl(), graphic);
  delete graphic;
  graphic = nullptr;
  // Deleting the hovered control clears the application's mouse control.
  EXPECT_EQ(Application->MouseControl(), nullptr);
  // The point 26,26 was under the graphic control; with it gone the panel is hovered and gets
  // Enter.
  kit.MoveTo(panel, {26, 26});
  EXPECT_EQ(Application->MouseControl(), panel);
  EXPECT_TRUE(log.Contains("P:Enter"));
  // The same for a control holding the capture.
  auto* g2 = kit.Add<TSolidGraphic>(panel, {60, 60, 90, 90});
  kit.Press(g2, {3, 3});
  ASSERT_EQ(GetCaptureControl(), g2);
  delete g2;
  // Deleting the capture control clears both the capture control and the system capture.
  EXPECT_EQ(GetCaptureControl(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  // The release after the deletion leaves no capture behind.
  kit.Release();
  kit.MoveTo(panel, {70, 70});
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Application->MouseControl(), panel);
}

}  // namespace
