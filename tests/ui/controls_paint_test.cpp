// Painting, read back from the pixels the headless screen shows: z-order
// of graphic and windowed children, clipping, invalidation, erasing around
// opaque children, double buffering, canvases outside painting, panels.
#include <gtest/gtest.h>

#include "controls_test_util.h"

using namespace ctltest;

namespace {

// Expectations built from system colours such as clBtnFace go through ColorToRGB here, so that the
// panel tests can compare them with the plain colours that kit.Pixel returns.
TColor RGB(TColor c) { return ColorToRGB(c); }

// A graphic control that paints well beyond its bounds.
class TOverdraw : public TGraphicControl {
public:
  using TGraphicControl::TGraphicControl;
  // When set, Paint returns before drawing anything, so whatever the parent's erase left at the
  // control's place stays visible; the opaque-erase test relies on this.
  bool PaintNothing = false;

protected:
  // Fills 50 pixels past every edge, so only the clip keeps the yellow inside the bounds; for a
  // 30x20 control the fill spans (-50,-50)-(80,70) in its own coordinates.
  void Paint() override {
    if (PaintNothing) return;
    Canvas()->Brush().SetColor(clYellow);
    Canvas()->FillRect({-50, -50, Width() + 50, Height() + 50});
  }
};

// Every test starts on a 300x200 red form, so any pixel that no control covers must read clRed.
class PaintTest : public ::testing::Test {
protected:
  void SetUp() override {
    form = kit.CreateForm(300, 200);
    form->SetColor(clRed);
    // Pumping once here finishes the form's first paint before a test adds its controls.
    kit.Pump();
  }
  TUiTestKit kit;
  TForm* form = nullptr;
};

TEST_F(PaintTest, OverlappingGraphicAndWindowedChildrenPaintInZOrder) {
  auto* g1 = kit.Add<TSolidGraphic>(form, {10, 10, 60, 60});
  auto* g2 = kit.Add<TSolidGraphic>(form, {40, 40, 90, 90});
  g2->SetColor(clBlue);
  auto* w = kit.Add<TSolidBox>(form, {70, 20, 120, 70});
  w->SetColor(clAqua);
  kit.Pump();
  struct TProbe {
    int x, y;
    TColor color;
  };
  // Runs each probe as its own EXPECT, tagged with the phase and the point, so a single failure
  // names the exact pixel.
  auto check = [&](std::initializer_list<TProbe> probes, const char* when) {
    for (const TProbe& p : probes) EXPECT_EQ(kit.Pixel(form, p.x, p.y), p.color) << when << " " << p.x << "," << p.y;
  };
  // Later graphic controls on top; windowed controls above all graphic ones.
  check({{20, 20, clLime}, {50, 50, clBlue}, {59, 59, clBlue}, {39, 39, clLime}, {80, 50, clAqua},
         {69, 50, clBlue}, {85, 85, clBlue}, {150, 150, clRed}, {60, 20, clRed}},
        "initial");
  // After this, (60,60) reads blue rather than lime because right and bottom edges are exclusive:
  // g1 covers x and y 10..59 only.
  g1->BringToFront();
  kit.Pump();
  check({{50, 50, clLime}, {59, 59, clLime}, {60, 60, clBlue}, {80, 50, clAqua}}, "g1 in front");
  g1->SendToBack();
  kit.Pump();
  check({{50, 50, clBlue}}, "g1 behind");
  // Even brought to the front, a graphic control stays under windows.
  g2->BringToFront();
  kit.Pump();
  check({{75, 50, clAqua}}, "graphic under window");
  // The control list ends as g1, g2, w: w stays after g2 even though g2 was brought to the front
  // last, which matches what the pixels showed.
  EXPECT_EQ(form->Controls(0), g1);
  EXPECT_EQ(form->Controls(1), g2);
  EXPECT_EQ(form->Controls(2), w);
}

// The boxes overlap on 40..59 in both axes, so (50,50) shows whichever window is on top.
TEST_F(PaintTest, WindowedSiblingsStackByZOrder) {
  auto* a = kit.Add<TSolidBox>(form, {10, 10, 60, 60});
  auto* b = kit.Add<TSolidBox>(form, {40, 40, 90, 90});
  a->SetColor(clLime);
  b->SetColor(clBlue);
  kit.Pump();
  EXPECT_EQ(kit.Pixel(form, 50, 50), clBlue);
  a->BringToFront();
  kit.Pump();
  EXPECT_EQ(kit.Pixel(form, 50, 50), clLime);
  // GW_CHILD gives the topmost child window, so BringToFront must reorder the native windows and
  // not only the control list.
  EXPECT_EQ(GetWindow(form->Handle(), GW_CHILD), a->Handle());
  a->SendToBack();
  kit.Pump();
  EXPECT_EQ(kit.Pixel(form, 50, 50), clBlue);
}

// o covers form x 50..79 and y 50..69, so each of the four red probes lies one pixel outside one
// of its edges.
TEST_F(PaintTest, GraphicControlIsClippedToItsBounds) {
  // Kept only for its painting; the void cast below silences the unused-variable warning.
  auto* o = kit.Add<TOverdraw>(form, {50, 50, 80, 70});
  auto* g = kit.Add<TSolidGraphic>(form, {10, 10, 40, 40});
  kit.Pump();
  EXPECT_EQ(kit.Pixel(form, 50, 50), clYellow);
  EXPECT_EQ(kit.Pixel(form, 79, 69), clYellow);
  EXPECT_EQ(kit.Pixel(form, 49, 50), clRed);
  EXPECT_EQ(kit.Pixel(form, 80, 60), clRed);
  EXPECT_EQ(kit.Pixel(form, 60, 70), clRed);
  EXPECT_EQ(kit.Pixel(form, 60, 49), clRed);
  // The canvas's clip during painting is the control's own area at most.
  EXPECT_TRUE(TRect({0, 0, 30, 30}).Contains(g->LastClip)) << g->LastClip.Right;
  (void)o;
}

// The box starts at panel (50,50), which is form (60,60), and would reach form 160, but the panel
// ends at form 110.
TEST_F(PaintTest, WindowedChildIsClippedByItsParent) {
  auto* panel = kit.Add<TPanel>(form, {10, 10, 110, 110});
  panel->SetBevelOuter(bvNone);
  panel->SetColor(clWhite);
  auto* box = kit.Add<TSolidBox>(panel, {50, 50, 150, 150});
  box->SetColor(clBlue);
  kit.Pump();
  EXPECT_EQ(kit.Pixel(form, 100, 100), clBlue);
  EXPECT_EQ(kit.Pixel(form, 109, 109), clBlue);
  EXPECT_EQ(kit.Pixel(form, 110, 100), clRed);
  EXPECT_EQ(kit.Pixel(form, 100, 110), clRed);
  // Form (20,20) is panel (10,10), outside the box, so it shows the panel's own white.
  EXPECT_EQ(kit.Pixel(form, 20, 20), clWhite);
}

// g1 and g2 overlap on 40..49, while g3 shares no pixel with either; the counts are captured after
// the first pump so earlier paints do not count.
TEST_F(PaintTest, InvalidatingAGraphicControlRepaintsOnlyWhatIntersects) {
  auto* g1 = kit.Add<TSolidGraphic>(form, {10, 10, 50, 50});
  auto* g2 = kit.Add<TSolidGraphic>(form, {40, 40, 80, 80});
  auto* g3 = kit.Add<TSolidGraphic>(form, {150, 10, 190, 50});
  kit.Pump();
  const int p1 = g1->Paints, p2 = g2->Paints, p3 = g3->Paints;
  g1->Invalidate();
  kit.Pump();
  EXPECT_EQ(g1->Paints, p1 + 1);
  EXPECT_EQ(g2->Paints, p2 + 1);  // overlaps the invalid area
  EXPECT_EQ(g3->Paints, p3);
  // Update paints at once; Repaint of an opaque control paints right away
  // through the parent's DC.
  g3->Invalidate();
  // No pump happens between these calls, so each increase in the count comes from the synchronous
  // call alone.
  g3->Update();
  EXPECT_EQ(g3->Paints, p3 + 1);
  g3->Repaint();
  EXPECT_EQ(g3->Paints, p3 + 2);
}

// Both colours change before a single pump, so each setter must invalidate its own area for both
// checks to pass.
TEST_F(PaintTest, ColorChangeRepaintsWithTheNewColor) {
  auto* g = kit.Add<TSolidGraphic>(form, {10, 10, 50, 50});
  kit.Pump();
  g->SetColor(clFuchsia);
  form->SetColor(clNavy);
  kit.Pump();
  EXPECT_EQ(kit.Pixel(form, 20, 20), clFuchsia);
  EXPECT_EQ(kit.Pixel(form, 100, 100), clNavy);
}

TEST_F(PaintTest, OpaqueChildrenAreLeftOutOfTheParentsErase) {
  // Each pass uses a fresh control that is deleted at the end of the pass, so the opaque and
  // non-opaque runs never share a control or its style.
  for (bool opaque : {true, false}) {
    auto* o = kit.Add<TOverdraw>(form, {10, 10, 50, 50});
    // csOpaque is added or removed explicitly, so the test does not depend on TOverdraw's default
    // style.
    TControlStyle style = o->ControlStyle();
    if (opaque) style += csOpaque;
    else style -= csOpaque;
    o->SetControlStyle(style);
    // Puts red back after the previous pass left the form green, so the first yellow check starts
    // from the same state in both passes.
    form->SetColor(clRed);
    kit.Pump();
    // Fatal, because the final check is only meaningful once the yellow is actually on the screen.
    ASSERT_EQ(kit.Pixel(form, 20, 20), clYellow);
    // The control now paints nothing; the form erases in another colour.
    o->PaintNothing = true;
    form->SetColor(clGreen);
    kit.Pump();
    EXPECT_EQ(kit.Pixel(form, 100, 100), clGreen);
    // An opaque control is cut out of the form's erase, so the yellow it painted earlier survives;
    // otherwise the green erase covers it.
    EXPECT_EQ(kit.Pixel(form, 20, 20), opaque ? clYellow : clGreen) << opaque;
    delete o;
  }
}

TEST_F(PaintTest, HidingAControlShowsWhatIsBehind) {
  auto* g = kit.Add<TSolidGraphic>(form, {10, 10, 50, 50});
  auto* w = kit.Add<TSolidBox>(form, {60, 10, 100, 50});
  kit.Pump();
  g->SetVisible(false);
  w->SetVisible(false);
  kit.Pump();
  EXPECT_EQ(kit.Pixel(form, 20, 20), clRed);
  EXPECT_EQ(kit.Pixel(form, 70, 20), clRed);
  g->SetVisible(true);
  w->SetVisible(true);
  kit.Pump();
  EXPECT_EQ(kit.Pixel(form, 20, 20), clLime);
  EXPECT_EQ(kit.Pixel(form, 70, 20), clAqua);
  // Moving repaints both places.
  g->SetBounds(120, 10, 40, 40);
  kit.Pump();
  EXPECT_EQ(kit.Pixel(form, 20, 20), clRed);
  EXPECT_EQ(kit.Pixel(form, 130, 20), clLime);
}

// Records the width of the surface its canvas targets during Paint, or -1 when there is none; it
// then paints like TSolidBox and adds a black 5x5 corner, which makes the captures easy to
// compare.
class TSurfaceProbe : public TSolidBox {
public:
  using TSolidBox::TSolidBox;
  int SurfaceWidth = 0;

protected:
  void Paint() override {
    SurfaceWidth = Canvas()->Surface() ? Canvas()->Surface()->Width() : -1;
    TSolidBox::Paint();
    Canvas()->Brush().SetColor(clBlack);
    Canvas()->FillRect({0, 0, 5, 5});
  }
};

TEST_F(PaintTest, DoubleBufferedControlPaintsOffScreenWithTheSameResult) {
  // The box is 60x50; its blue child sits at box (30,30)-(50,40), so the child must also end up in
  // the buffer.
  auto* box = kit.Add<TSurfaceProbe>(form, {20, 20, 80, 70});
  auto* g = kit.Add<TSolidGraphic>(box, {30, 30, 50, 40});
  g->SetColor(clBlue);
  kit.Pump();
  EXPECT_EQ(box->SurfaceWidth, 300);  // the form's back buffer
  const TSurface direct = kit.Capture(box);
  box->SetDoubleBuffered(true);
  kit.Pump();
  EXPECT_EQ(box->SurfaceWidth, 60);  // a buffer of the client area
  const TSurface buffered = kit.Capture(box);
  // Fatal, so the loop below never indexes past the narrower capture.
  ASSERT_EQ(direct.Width(), buffered.Width());
  for (int y = 0; y < direct.Height(); ++y)
    for (int x = 0; x < direct.Width(); ++x)
      ASSERT_EQ(direct.Pixel(x, y), buffered.Pixel(x, y)) << x << "," << y;
  EXPECT_EQ(kit.Pixel(box, 2, 2), clBlack);
  EXPECT_EQ(kit.Pixel(box, 35, 35), clBlue);
  // (20,20) lies in the box but outside both the corner and the child, so it keeps the box's aqua.
  EXPECT_EQ(kit.Pixel(box, 20, 20), clAqua);
}

TEST_F(PaintTest, CanvasOutsidePaintDrawsOnTheScreen) {
  auto* box = kit.Add<TSolidBox>(form, {20, 20, 80, 70});
  auto* g = kit.Add<TSolidGraphic>(form, {100, 20, 140, 60});
  kit.Pump();
  TCanvas* c = box->Canvas();
  c->Brush().SetColor(clPurple);
  // Drawn outside any paint cycle, straight through the control's canvas.
  c->FillRect({0, 0, 10, 10});
  TCanvas* gc = g->Canvas();
  gc->Brush().SetColor(clOlive);
  // g is 40x40, so the olive band covers x 0..39 and y 0..4 of g; the probes below check both ends
  // of the band and the first row beneath it.
  gc->FillRect({-10, -10, 200, 5});  // clipped to the control
  // The checks run only after pending messages have been processed, so the drawing must still be
  // there after that point.
  kit.Pump();
  EXPECT_EQ(kit.Pixel(box, 5, 5), clPurple);
  EXPECT_EQ(kit.Pixel(box, 15, 15), clAqua);
  EXPECT_EQ(kit.Pixel(g, 0, 0), clOlive);
  EXPECT_EQ(kit.Pixel(g, 39, 4), clOlive);
  EXPECT_EQ(kit.Pixel(g, 0, 5), clLime);
  // Points one pixel to the right and one to the left of g show that the wide fill did not spill
  // onto the form.
  EXPECT_EQ(kit.Pixel(form, 141, 22), clRed);
  EXPECT_EQ(kit.Pixel(form, 99, 22), clRed);
}

TEST_F(PaintTest, FormOnPaintDrawsUnderChildren) {
  // The handler fills only columns 0..149, so x 200 still shows the red erase, while the lime
  // child at (20,20) is painted over the teal.
  form->OnPaint = [&](TObject*) {
    form->Canvas()->Brush().SetColor(clTeal);
    form->Canvas()->FillRect({0, 0, 150, 200});
  };
  auto* g = kit.Add<TSolidGraphic>(form, {10, 10, 50, 50});
  // Forces a repaint, so the new handler runs on the next pump.
  form->Invalidate();
  kit.Pump();
  EXPECT_EQ(kit.Pixel(form, 100, 100), clTeal);
  EXPECT_EQ(kit.Pixel(form, 200, 100), clRed);
  EXPECT_EQ(kit.Pixel(form, 20, 20), clLime);
  (void)g;
}

TEST_F(PaintTest, BorderWidthIsANonClientRingInTheControlColor) {
  // The box is 60x50; a border of 4 on each side leaves a 52x42 client area.
  auto* box = kit.Add<TSolidBox>(form, {20, 20, 80, 70});
  box->SetBorderWidth(4);
  kit.Pump();
  EXPECT_EQ(box->ClientWidth(), 52);
  EXPECT_EQ(box->ClientHeight(), 42);
  EXPECT_EQ(kit.Pixel(form, 20, 20), clAqua);
  // Form x 20..23 is the ring on the left side, so (23,40) lies in the border, not in the client
  // area.
  EXPECT_EQ(kit.Pixel(form, 23, 40), clAqua);
  EXPECT_EQ(kit.Pixel(box, 0, 0), clAqua);
  box->SetColor(clBlue);
  kit.Pump();
  // The ring takes the new colour as well, so it is drawn from Color and not fixed at creation.
  EXPECT_EQ(kit.Pixel(form, 21, 21), clBlue);
  EXPECT_EQ(kit.Pixel(box, 10, 10), clBlue);
}

// r is 8x6 and is shrunk by 1 per ring, twice, ending at {3,3,7,5}. Red is drawn on the top and
// left, blue on the bottom and right, and the top-right and bottom-left corner pixels go to blue.
TEST(Frame3DTest, RingsAndCorners) {
  TBitmap bmp(10, 8);
  bmp.Canvas().Brush().SetColor(clWhite);
  bmp.Canvas().FillRect({0, 0, 10, 8});
  TRect r{1, 1, 9, 7};
  Frame3D(bmp.Canvas(), r, clRed, clBlue, 2);
  EXPECT_EQ(r, (TRect{3, 3, 7, 5}));
  EXPECT_EQ(bmp.Pixel(1, 1), clRed);
  EXPECT_EQ(bmp.Pixel(7, 1), clRed);   // top row stops one short of the right edge
  EXPECT_EQ(bmp.Pixel(8, 1), clBlue);  // top-right corner belongs to the bottom colour
  EXPECT_EQ(bmp.Pixel(1, 5), clRed);
  EXPECT_EQ(bmp.Pixel(1, 6), clBlue);  // bottom-left corner too
  EXPECT_EQ(bmp.Pixel(8, 6), clBlue);
  EXPECT_EQ(bmp.Pixel(2, 2), clRed);   // second ring
  EXPECT_EQ(bmp.Pixel(7, 5), clBlue);
  EXPECT_EQ(bmp.Pixel(3, 3), clWhite);  // inside untouched
  EXPECT_EQ(bmp.Pixel(0, 0), clWhite);  // outside untouched
  EXPECT_EQ(bmp.Pixel(9, 7), clWhite);
}

TEST_F(PaintTest, PanelBevelsBorderAndCaption) {
  // The panel is 120x50, so x 119 and y 49 are its last column and last row.
  auto* panel = kit.Add<TPanel>(form, {10, 10, 130, 60});
  kit.Pump();
  const TColor face = RGB(clBtnFace), hi = RGB(clBtnHighlight), sh = RGB(clBtnShadow);
  EXPECT_EQ(kit.Pixel(panel, 0, 0), hi);
  // (0,48) is still on the left edge, which uses the highlight colour all the way down except for
  // the bottom-left corner.
  EXPECT_EQ(kit.Pixel(panel, 0, 48), hi);
  EXPECT_EQ(kit.Pixel(panel, 119, 0), sh);
  EXPECT_EQ(kit.Pixel(panel, 119, 49), sh);
  EXPECT_EQ(kit.Pixel(panel, 1, 1), face);
  panel->SetBevelOuter(bvLowered);
  panel->SetBevelInner(bvRaised);
  // Going outward from the inside: the inner bevel, then a 2-pixel ring in Color, then the outer
  // bevel. So the outer bevel is at 0, the ring at 1..2 and the inner bevel at 3; (116,46) is 3 in
  // from the bottom-right.
  panel->SetBorderWidth(2);
  kit.Pump();
  EXPECT_EQ(kit.Pixel(panel, 0, 0), sh);
  EXPECT_EQ(kit.Pixel(panel, 119, 49), hi);
  EXPECT_EQ(kit.Pixel(panel, 1, 1), face);  // the border ring in Color
  EXPECT_EQ(kit.Pixel(panel, 3, 3), hi);    // the inner bevel
  EXPECT_EQ(kit.Pixel(panel, 116, 46), sh);
  // A caption draws text in the middle only.
  panel->SetCaption("Hello");
  panel->Font().SetColor(clBlack);
  kit.Pump();
  // Counts the pixels in rows 5..44 of columns x0..x1-1 that differ from the face colour; the
  // thresholds allow for any font, since only where the ink falls is asserted.
  auto inkIn = [&](int x0, int x1) {
    int ink = 0;
    for (int y = 5; y < 45; ++y)
      for (int x = x0; x < x1; ++x) ink += kit.Pixel(panel, x, y) != face;
    return ink;
  };
  EXPECT_GT(inkIn(40, 80), 10);
  EXPECT_EQ(inkIn(5, 25), 0);
  EXPECT_EQ(inkIn(95, 115), 0);
  panel->SetAlignment(taLeftJustify);
  kit.Pump();
  EXPECT_GT(inkIn(5, 40), 10);
  EXPECT_EQ(inkIn(80, 115), 0);
}

TEST_F(PaintTest, ParentBackgroundShowsTheParentsColorAndPainting) {
  // The panel is windowed; the blue graphic control is added later but still sits under it, so
  // only ParentBackground can make it visible.
  auto* panel = kit.Add<TPanel>(form, {10, 10, 130, 60});
  panel->SetBevelOuter(bvNone);
  auto* behind = kit.Add<TSolidGraphic>(form, {0, 0, 30, 30});
  behind->SetColor(clBlue);
  kit.Pump();
  EXPECT_EQ(kit.Pixel(panel, 5, 5), RGB(clBtnFace));
  panel->SetParentBackground(true);
  kit.Pump();
  // Panel (50,30) is form (60,40), where the form shows red; panel (5,5) is form (15,15), which
  // lies inside the blue graphic.
  EXPECT_EQ(kit.Pixel(panel, 50, 30), clRed);
  EXPECT_EQ(kit.Pixel(panel, 5, 5), clBlue);  // the graphic control under the panel shows through
}

TEST_F(PaintTest, PaintToDrawsAControlAndItsChildrenIntoAnyCanvas) {
  auto* panel = kit.Add<TPanel>(form, {10, 10, 110, 90});
  panel->SetBevelOuter(bvNone);
  panel->SetColor(clWhite);
  auto* g = kit.Add<TSolidGraphic>(panel, {10, 10, 30, 30});
  auto* box = kit.Add<TSolidBox>(panel, {50, 20, 90, 60});
  kit.Pump();
  // The bitmap is first filled black, so any pixel that PaintTo does not write stays black.
  TBitmap bmp(150, 120);
  bmp.Canvas().Brush().SetColor(clBlack);
  bmp.Canvas().FillRect({0, 0, 150, 120});
  // The panel's 100x80 lands at bitmap (20,15)-(119,94). The children are offset by the same
  // amount, so the box's last pixel is (109,74) and (110,75) falls back on the panel's white.
  panel->PaintTo(&bmp.Canvas(), 20, 15);
  EXPECT_EQ(bmp.Pixel(19, 15), clBlack);
  EXPECT_EQ(bmp.Pixel(20, 15), clWhite);
  EXPECT_EQ(bmp.Pixel(119, 94), clWhite);
  EXPECT_EQ(bmp.Pixel(120, 94), clBlack);
  EXPECT_EQ(bmp.Pixel(20 + 10, 15 + 10), clLime);
  EXPECT_EQ(bmp.Pixel(20 + 29, 15 + 29), clLime);
  EXPECT_EQ(bmp.Pixel(20 + 50, 15 + 20), clAqua);
  EXPECT_EQ(bmp.Pixel(20 + 89, 15 + 59), clAqua);
  EXPECT_EQ(bmp.Pixel(20 + 90, 15 + 60), clWhite);
  (void)g;
  (void)box;
}

}  // namespace
