// Layout: docking order and sizes of aligned children, margins and padding,
// anchors when the parent resizes, constraints, AutoSize, and alignment
// deferred while loading.
#include <gtest/gtest.h>

#include "controls_test_util.h"

using namespace ctltest;

namespace {

// Formats a rect as "(Left,Top,Right,Bottom)", so each EXPECT_EQ compares strings and a failure
// prints all four edges, e.g. "(0,10,30,80)".
std::string R(const TRect& r) {
  return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom) + ")";
}

class AlignTest : public ::testing::Test {
protected:
  // The panel sits at (10,10) with a 200 x 100 client area. With no outer bevel there is no inset,
  // so docked children span exactly 0..200 and 0..100, and every expected rect in this file relies
  // on that.
  void SetUp() override {
    form = kit.CreateForm(400, 300);
    box = kit.Add<TPanel>(form, {10, 10, 210, 110});  // 200 x 100
    box->SetBevelOuter(bvNone);
    kit.Pump();
  }
  // Creates a windowed TSolidBox or a graphic TSolidGraphic inside the panel and docks it at once.
  // Every caller here keeps windowed false, so the dynamic_cast returns the control that was
  // created.
  TSolidGraphic* Child(TAlign align, TRect r, bool windowed = false) {
    TControl* c = windowed ? static_cast<TControl*>(kit.Add<TSolidBox>(box, r))
                           : static_cast<TControl*>(kit.Add<TSolidGraphic>(box, r));
    c->SetAlign(align);
    children.push_back(c);
    return dynamic_cast<TSolidGraphic*>(c);
  }

  TUiTestKit kit;
  TForm* form = nullptr;
  TPanel* box = nullptr;
  std::vector<TControl*> children;
};

// A child with visible false is left out of docking; windowed picks TSolidBox over TSolidGraphic.
struct TChildSpec {
  TAlign align;
  TRect bounds;
  bool visible = true;
  bool windowed = false;
};

// expected[i] is the rect of children[i] after one layout pass.
struct TDockCase {
  const char* name;
  std::vector<TChildSpec> children;
  std::vector<TRect> expected;
};

TEST_F(AlignTest, DockingOrderAndSizes) {
  // In "one of each", tops and bottoms dock first across the full width (top 0..10, bottom
  // 80..100). Lefts and rights then share the height left between them (10..80), and the client
  // takes the rest, 30..160. Equal positions fall back to list order, except for bottoms, where
  // the later one sits lowest. In "too little room" the top and bottom overlap, leaving a negative
  // height from 70 to 30, so the client spans the width but keeps its own 44-pixel height at 70.
  const TDockCase cases[] = {
      {"one of each",
       {{alClient, {0, 0, 5, 5}},
        {alRight, {0, 0, 40, 5}},
        {alLeft, {0, 0, 30, 5}},
        {alBottom, {0, 0, 5, 20}},
        {alTop, {0, 0, 5, 10}}},
       {{30, 10, 160, 80}, {160, 10, 200, 80}, {0, 10, 30, 80}, {0, 80, 200, 100}, {0, 0, 200, 10}}},
      {"tops by position",
       {{alTop, {0, 50, 5, 60}}, {alTop, {0, 5, 5, 25}}},
       {{0, 20, 200, 30}, {0, 0, 200, 20}}},
      {"equal tops keep list order",
       {{alTop, {0, 0, 5, 10}}, {alTop, {0, 0, 5, 20}}},
       {{0, 0, 200, 10}, {0, 10, 200, 30}}},
      {"bottoms: the lower one docks first",
       {{alBottom, {0, 40, 5, 50}}, {alBottom, {0, 80, 5, 95}}},
       {{0, 75, 200, 85}, {0, 85, 200, 100}}},
      {"equal bottoms: the later one docks first",
       {{alBottom, {0, 90, 5, 100}}, {alBottom, {0, 95, 5, 100}}},
       {{0, 85, 200, 95}, {0, 95, 200, 100}}},
      {"lefts and rights",
       {{alLeft, {50, 0, 60, 5}}, {alLeft, {10, 0, 30, 5}}, {alRight, {100, 0, 110, 5}}, {alRight, {150, 0, 190, 5}}},
       {{20, 0, 30, 100}, {0, 0, 20, 100}, {150, 0, 160, 100}, {160, 0, 200, 100}}},
      {"hidden controls take no room",
       {{alTop, {0, 0, 5, 10}, false}, {alTop, {0, 0, 5, 20}}, {alClient, {0, 0, 5, 5}}},
       {{0, 0, 5, 10}, {0, 0, 200, 20}, {0, 20, 200, 100}}},
      {"windowed and graphic children share the space",
       {{alLeft, {0, 0, 25, 5}, true, true}, {alLeft, {30, 0, 40, 5}}, {alClient, {0, 0, 5, 5}, true, true}},
       {{0, 0, 25, 100}, {25, 0, 35, 100}, {35, 0, 200, 100}}},
      {"too little room leaves the client filler its own size",
       {{alTop, {0, 0, 5, 70}}, {alBottom, {0, 0, 5, 70}}, {alClient, {0, 0, 33, 44}}},
       {{0, 0, 200, 70}, {0, 30, 200, 100}, {0, 70, 200, 114}}},
      {"unaligned controls stay",
       {{alNone, {7, 8, 27, 28}}, {alTop, {0, 0, 5, 10}}},
       {{7, 8, 27, 28}, {0, 0, 200, 10}}},
  };
  for (const TDockCase& c : cases) {
    // Children are added with alignment off, so the single pass on EnableAlign sees them all
    // together and their list order decides ties. Pump then flushes the messages that pass queued.
    box->DisableAlign();
    std::vector<TControl*> made;
    for (const TChildSpec& s : c.children) {
      TControl* ctl = s.windowed ? static_cast<TControl*>(kit.Add<TSolidBox>(box, s.bounds))
                                 : static_cast<TControl*>(kit.Add<TSolidGraphic>(box, s.bounds));
      ctl->SetVisible(s.visible);
      ctl->SetAlign(s.align);
      made.push_back(ctl);
    }
    box->EnableAlign();
    kit.Pump();
    for (size_t i = 0; i < made.size(); ++i)
      EXPECT_EQ(R(made[i]->BoundsRect()), R(c.expected[i])) << c.name << " #" << i;
    // Deleting the children empties the panel, so the next case docks against an empty 200 x 100
    // area.
    for (TControl* ctl : made) delete ctl;
  }
}

TEST_F(AlignTest, ChildrenFollowTheContainerSize) {
  auto* top = Child(alTop, {0, 0, 5, 10});
  auto* client = Child(alClient, {0, 0, 5, 5});
  auto* right = Child(alRight, {0, 0, 30, 5});
  // SetBounds takes left, top, width and height, so the client area becomes 300 x 150. The top bar
  // spans 300, the right column takes 270..300 below it, and the client fills 0..270 by 10..150.
  box->SetBounds(10, 10, 300, 150);
  kit.Pump();
  EXPECT_EQ(R(top->BoundsRect()), R({0, 0, 300, 10}));
  EXPECT_EQ(R(right->BoundsRect()), R({270, 10, 300, 150}));
  EXPECT_EQ(R(client->BoundsRect()), R({0, 10, 270, 150}));
  // Changing alignment re-docks at once.
  top->SetAlign(alBottom);
  // There is no Pump before these checks, because setting the alignment or a size re-docks
  // synchronously.
  EXPECT_EQ(R(top->BoundsRect()), R({0, 140, 300, 150}));
  EXPECT_EQ(R(client->BoundsRect()), R({0, 0, 270, 140}));
  // A docked control that grows pushes the filler.
  top->SetHeight(40);
  EXPECT_EQ(R(top->BoundsRect()), R({0, 110, 300, 150}));
  EXPECT_EQ(R(client->BoundsRect()), R({0, 0, 270, 110}));
}

TEST_F(AlignTest, MarginsAndPadding) {
  auto* top = Child(alTop, {0, 0, 5, 10});
  auto* top2 = Child(alTop, {0, 50, 5, 60});
  auto* client = Child(alClient, {0, 0, 5, 5});
  // With margins on, the defaults of 3 shrink the top bar to (3,3,197,13) and it uses 3+10+3 = 16
  // rows, so top2 starts at 16. After SetBounds(1,2,4,8) it uses 2+10+8 = 20 rows.
  top->SetAlignWithMargins(true);
  EXPECT_EQ(R(top->BoundsRect()), R({3, 3, 197, 13}));
  EXPECT_EQ(R(top2->BoundsRect()), R({0, 16, 200, 26}));
  EXPECT_EQ(R(client->BoundsRect()), R({0, 26, 200, 100}));
  top->Margins().SetBounds(1, 2, 4, 8);
  EXPECT_EQ(R(top->BoundsRect()), R({1, 2, 196, 12}));
  EXPECT_EQ(R(top2->BoundsRect()), R({0, 20, 200, 30}));
  client->SetAlignWithMargins(true);
  client->Margins().SetBounds(10, 10, 10, 10);
  EXPECT_EQ(R(client->BoundsRect()), R({10, 40, 190, 90}));
  // Padding (5,6,7,8) shrinks the shared area to 5..193 by 6..92 before margins apply, so the top
  // bar becomes (6,8,189,18) and top2 starts 20 rows lower, at 26.
  box->Padding().SetBounds(5, 6, 7, 8);
  EXPECT_EQ(R(top->BoundsRect()), R({6, 8, 189, 18}));
  EXPECT_EQ(R(top2->BoundsRect()), R({5, 26, 193, 36}));
  EXPECT_EQ(R(client->BoundsRect()), R({15, 46, 183, 82}));
  // ControlTop and ControlHeight include the margins: 8 - 2 = 6, and 10 + 2 + 8 = 20.
  EXPECT_EQ(top->Margins().ControlTop(), 6);
  EXPECT_EQ(top->Margins().ControlHeight(), 20);
}

TEST_F(AlignTest, PanelBevelsAndBorderShrinkTheSharedArea) {
  // The outer bevel 2, border 3 and inner bevel 2 inset the client area by 7 on every side, so 200
  // x 100 becomes (7,7,193,93).
  auto* client = Child(alClient, {0, 0, 5, 5});
  box->SetBevelOuter(bvRaised);
  box->SetBevelInner(bvLowered);
  box->SetBevelWidth(2);
  box->SetBorderWidth(3);
  EXPECT_EQ(R(client->BoundsRect()), R({7, 7, 193, 93}));
}

struct TAnchorCase {
  TAnchors anchors;
  TRect grown;
};

TEST_F(AlignTest, AnchorsKeepDistancesWhenTheParentResizes) {
  // The child starts 10 from the left, 150 from the right, 10 from the top and 70 from the bottom
  // of a 200 x 100 panel that grows to 300 x 150. A right anchor keeps 150: right 150, left 110. A
  // bottom anchor keeps 70: bottom 80. With neither anchor on an axis, the centre keeps its
  // fraction: x 30/200 becomes 45 of 300, giving 25..65.
  const TAnchorCase cases[] = {
      {{akLeft, akTop}, {10, 10, 50, 30}},
      {{akRight, akTop}, {110, 10, 150, 30}},
      {{akLeft, akRight}, {10, 20, 150, 40}},  // no top or bottom anchor: centred vertically
      {{akLeft, akTop, akRight, akBottom}, {10, 10, 150, 80}},
      {{akLeft, akBottom}, {10, 60, 50, 80}},
      {{}, {25, 20, 65, 40}},  // keeps its centre in proportion
  };
  for (bool windowed : {false, true}) {
    for (const TAnchorCase& c : cases) {
      // The panel is reset to 200 x 100 before the child is added, so the child's distances are
      // recorded against that size. Shrinking back at the end must restore the exact start rect.
      box->SetBounds(10, 10, 200, 100);
      TControl* child = windowed ? static_cast<TControl*>(kit.Add<TSolidBox>(box, {10, 10, 50, 30}))
                                 : static_cast<TControl*>(kit.Add<TSolidGraphic>(box, {10, 10, 50, 30}));
      child->SetAnchors(c.anchors);
      box->SetBounds(10, 10, 300, 150);
      kit.Pump();
      EXPECT_EQ(R(child->BoundsRect()), R(c.grown)) << windowed << " " << c.anchors.Mask();
      box->SetBounds(10, 10, 200, 100);
      EXPECT_EQ(R(child->BoundsRect()), R({10, 10, 50, 30})) << windowed << " " << c.anchors.Mask();
      delete child;
    }
  }
}

TEST_F(AlignTest, MovingAnAnchoredControlRecordsItsNewDistances) {
  auto* child = Child(alNone, {10, 10, 50, 30});
  child->SetAnchors({akRight, akBottom});
  // This call takes left, top, width and height, so the rect becomes (100,50,140,70). Growing the
  // panel to 250 x 120 keeps both distances: right 250 - 60 = 190, bottom 120 - 30 = 90.
  child->SetBounds(100, 50, 40, 20);  // 60 from the right, 30 from the bottom
  box->SetBounds(10, 10, 250, 120);
  EXPECT_EQ(R(child->BoundsRect()), R({150, 70, 190, 90}));
}

TEST_F(AlignTest, ConstraintsAndResizeEvents) {
  auto* c = Child(alNone, {0, 0, 40, 40});
  c->Constraints().SetMinWidth(30);
  c->Constraints().SetMaxWidth(60);
  c->Constraints().SetMaxHeight(50);
  struct TCase {
    int w, h, ew, eh;
  };
  // The limits are min width 30, max width 60 and max height 50. A 10 x 10 request widens to 30,
  // 100 x 100 clamps to 60 x 50, and 45 x 45 lies inside the limits and is kept.
  for (TCase k : {TCase{10, 10, 30, 10}, TCase{100, 100, 60, 50}, TCase{45, 45, 45, 45}}) {
    c->SetBounds(0, 0, k.w, k.h);
    EXPECT_EQ(c->Width(), k.ew) << k.w;
    EXPECT_EQ(c->Height(), k.eh) << k.h;
  }
  // Constraints applied at once to the current size.
  c->Constraints().SetMaxWidth(35);
  EXPECT_EQ(c->Width(), 35);
  // A minimum above the maximum raises the maximum.
  c->Constraints().SetMinWidth(70);
  EXPECT_EQ(c->Constraints().MaxWidth(), 70);
  EXPECT_EQ(c->Width(), 70);
  // OnConstrainedResize can change the limits; OnCanResize can refuse.
  c->OnConstrainedResize = [](TObject*, int&, int&, int& maxW, int&) { maxW = 80; };
  // The handler's maxW of 80 replaces the stored maximum of 70 for this resize, so a width of 100
  // ends at 80.
  c->SetBounds(0, 0, 100, 20);
  EXPECT_EQ(c->Width(), 80);
  int resizes = 0;
  c->OnResize = [&](TObject*) { ++resizes; };
  c->OnCanResize = [](TObject*, int& nw, int&, bool& ok) { ok = nw != 75; };
  // The refused 75 leaves the width at 80 and fires no OnResize. 72 passes, being above the
  // minimum of 70, and fires exactly one.
  c->SetBounds(0, 0, 75, 20);
  EXPECT_EQ(c->Width(), 80);
  EXPECT_EQ(resizes, 0);
  c->SetBounds(0, 0, 72, 20);
  EXPECT_EQ(c->Width(), 72);
  EXPECT_EQ(resizes, 1);
}

TEST_F(AlignTest, AlignedControlWithMaximumLeavesTheRestOfItsSlot) {
  // The top bar is added last but docks first. Capped at 150, it leaves 150..200 of its row empty,
  // yet the row's 10 pixels are still taken from the height, so the left column starts at 10. The
  // client is capped at 100 and ends at 150.
  auto* left = Child(alLeft, {0, 0, 50, 5});
  auto* client = Child(alClient, {0, 0, 5, 5});
  client->Constraints().SetMaxWidth(100);
  auto* top = Child(alTop, {0, 0, 5, 10});
  top->Constraints().SetMaxWidth(150);
  EXPECT_EQ(R(top->BoundsRect()), R({0, 0, 150, 10}));
  EXPECT_EQ(R(left->BoundsRect()), R({0, 10, 50, 100}));
  EXPECT_EQ(R(client->BoundsRect()), R({50, 10, 150, 100}));
}

class TWantsSize : public TSolidGraphic {
public:
  using TSolidGraphic::TSolidGraphic;
  int WantW = 37, WantH = 13;
  // Reports a fixed preferred size and accepts it. WantW and WantH are plain fields, so a change
  // to them is only read when AutoSize is set again, as the test below does by toggling it.
  bool CanAutoSize(int& w, int& h) override {
    w = WantW;
    h = WantH;
    return true;
  }
};

TEST_F(AlignTest, AutoSizeTakesTheSizeTheControlWants) {
  // AutoSize keeps the position (5,5) and applies 37 x 13. A later SetBounds to 100 x 100 is
  // overridden back to that size.
  auto* c = kit.Add<TWantsSize>(box, {5, 5, 50, 50});
  c->SetAutoSize(true);
  EXPECT_EQ(R(c->BoundsRect()), R({5, 5, 42, 18}));
  c->SetBounds(5, 5, 100, 100);
  EXPECT_EQ(R(c->BoundsRect()), R({5, 5, 42, 18}));
  // Docked to the top: the width follows the parent, the height the control.
  c->SetAlign(alTop);
  EXPECT_EQ(R(c->BoundsRect()), R({0, 0, 200, 13}));
  c->WantH = 20;
  c->SetAutoSize(false);
  c->SetAutoSize(true);
  EXPECT_EQ(R(c->BoundsRect()), R({0, 0, 200, 20}));
}

TEST_F(AlignTest, AutoSizeContainerWrapsItsChildren) {
  // The container wraps to the far right and bottom edges of its visible children, measured from
  // its own origin, without moving them. b's corner (70,45) gives 70 x 45, and growing b to
  // (80,60) gives 80 x 60. Right and bottom padding of 4 and 6 add to that, giving 84 x 66, and
  // hiding b leaves a's (40,30) plus padding, 44 x 36.
  auto* inner = kit.Add<TPanel>(box, {5, 5, 105, 55});
  inner->SetBevelOuter(bvNone);
  auto* a = kit.Add<TSolidGraphic>(inner, {10, 10, 40, 30});
  auto* b = kit.Add<TSolidGraphic>(inner, {30, 20, 70, 45});
  inner->SetAutoSize(true);
  EXPECT_EQ(R(inner->BoundsRect()), R({5, 5, 75, 50}));
  b->SetBoundsRect({30, 20, 80, 60});
  EXPECT_EQ(R(inner->BoundsRect()), R({5, 5, 85, 65}));
  inner->Padding().SetBounds(0, 0, 4, 6);
  EXPECT_EQ(R(inner->BoundsRect()), R({5, 5, 89, 71}));
  b->SetVisible(false);
  EXPECT_EQ(R(inner->BoundsRect()), R({5, 5, 49, 41}));
  (void)a;
}

TEST_F(AlignTest, AlignmentWorksBeforeTheWindowExists) {
  // The panel has no parent and so no window handle. Its children get bounds from alignment alone,
  // and resizing the panel to 60 x 40 re-docks the client to 15..40 without a handle.
  TPanel loose(nullptr);
  loose.SetBevelOuter(bvNone);
  loose.SetBounds(0, 0, 120, 80);
  auto* top = new TSolidGraphic(&loose);
  top->SetBounds(0, 0, 5, 15);
  top->SetParent(&loose);
  top->SetAlign(alTop);
  auto* client = new TSolidGraphic(&loose);
  client->SetParent(&loose);
  client->SetAlign(alClient);
  EXPECT_FALSE(loose.HandleAllocated());
  EXPECT_EQ(R(top->BoundsRect()), R({0, 0, 120, 15}));
  EXPECT_EQ(R(client->BoundsRect()), R({0, 15, 120, 80}));
  loose.SetBounds(0, 0, 60, 40);
  EXPECT_EQ(R(client->BoundsRect()), R({0, 15, 60, 40}));
}

TEST_F(AlignTest, DisableAlignDefersUntilEnabled) {
  auto* top = Child(alTop, {0, 0, 5, 10});
  // While alignment is disabled, layout requests are recorded in csAlignmentNeeded instead of
  // moving anything. EnableAlign runs the pending layout once and clears the flag, placing the
  // client below the 30-high top bar.
  box->DisableAlign();
  auto* client = Child(alClient, {1, 2, 3, 4});
  top->SetHeight(30);
  EXPECT_EQ(R(client->BoundsRect()), R({1, 2, 3, 4}));
  EXPECT_TRUE(box->ControlState().Contains(csAlignmentNeeded));
  box->EnableAlign();
  EXPECT_EQ(R(client->BoundsRect()), R({0, 30, 200, 100}));
  EXPECT_FALSE(box->ControlState().Contains(csAlignmentNeeded));
}

// A panel that counts how often it lays out its children.
class TCountingPanel : public TPanel {
public:
  using TPanel::TPanel;
  int Alignments = 0;

protected:
  // Counts every layout pass, then runs the panel's normal docking.
  void AlignControls(TControl* c, TRect& r) override {
    ++Alignments;
    TPanel::AlignControls(c, r);
  }
};

TEST_F(AlignTest, LoadingDefersAlignmentUntilLoaded) {
  TCountingPanel* host = nullptr;
  TSolidGraphic *top = nullptr, *client = nullptr;
  TSolidBox* anchored = nullptr;
  std::vector<std::string> loaded;
  {
    // While the scope lives, the host created under the form reports csLoading and no layout runs.
    // Leaving the scope runs the deferred passes.
    TLoadingScope scope(form);
    host = new TCountingPanel(form);
    host->SetBevelOuter(bvNone);
    host->SetBounds(0, 150, 200, 100);
    host->SetParent(form);
    top = new TSolidGraphic(form);
    top->SetBounds(0, 0, 10, 20);
    top->SetAlign(alTop);
    top->SetParent(host);
    client = new TSolidGraphic(form);
    client->SetAlign(alClient);
    client->SetParent(host);
    anchored = new TSolidBox(form);
    // Placed in the 200 x 100 host, this control is 10 from the right and 10 from the bottom.
    // After the host grows to 300 x 120 and loading ends, it keeps those distances:
    // (250,90,290,110).
    anchored->SetBounds(150, 70, 40, 20);
    anchored->SetAnchors({akRight, akBottom});
    anchored->SetParent(host);
    // The container is resized while loading: nothing moves yet.
    host->SetBounds(0, 150, 300, 120);
    EXPECT_TRUE(host->ComponentState().Contains(csLoading));
    EXPECT_EQ(host->Alignments, 0);
    EXPECT_EQ(R(top->BoundsRect()), R({0, 0, 10, 20}));
    // The client never received bounds and has not been docked yet, so its rect is still empty.
    EXPECT_EQ(R(client->BoundsRect()), R({0, 0, 0, 0}));
    EXPECT_EQ(R(anchored->BoundsRect()), R({150, 70, 190, 90}));
  }
  EXPECT_FALSE(host->ComponentState().Contains(csLoading));
  EXPECT_GE(host->Alignments, 1);
  EXPECT_EQ(R(top->BoundsRect()), R({0, 0, 300, 20}));
  EXPECT_EQ(R(client->BoundsRect()), R({0, 20, 300, 120}));
  // Anchored to the size it was placed in (200 x 100).
  EXPECT_EQ(R(anchored->BoundsRect()), R({250, 90, 290, 110}));
}

TEST_F(AlignTest, TabOrderGivenWhileLoadingIsAppliedWhenLoaded) {
  TSolidBox *x = nullptr, *y = nullptr, *z = nullptr;
  {
    TLoadingScope scope(form);
    // The tab orders are requested out of creation order, with x asking for 2 while it is the
    // panel's only child. After loading, each control holds the value it asked for.
    x = new TSolidBox(form);
    x->SetParent(box);
    x->SetTabOrder(2);
    y = new TSolidBox(form);
    y->SetParent(box);
    y->SetTabOrder(0);
    z = new TSolidBox(form);
    z->SetParent(box);
    z->SetTabOrder(1);
  }
  EXPECT_EQ(y->TabOrder(), 0);
  EXPECT_EQ(z->TabOrder(), 1);
  EXPECT_EQ(x->TabOrder(), 2);
}

}  // namespace
