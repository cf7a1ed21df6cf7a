// The VxCommon painting routines that talk to controls and windows: the
// parent's background under a control, repainting see-through children, and
// redrawing a non-client frame; on the headless screen.
#include <gtest/gtest.h>

#include <stdexcept>

#include "host/core/typinfo.h"
#include "host/ui/controls.h"
#include "host/ui/extctrls.h"
#include "host/ui/forms.h"
#include "host/ui/testkit.h"
#include "lib/common/VxCommonPaint.h"

namespace {

// An odd colour the fixture fills the bit-map with, so any pixel still holding it afterwards is
// one the routine under test never drew.
constexpr TColor kSentinel = RGB(1, 2, 3);

// A parent that its erase fills with Color and its painting makes blue on the
// right half; it can be told to fail while painting.
class TTwoTone : public TCustomControl {
public:
  // Yellow is the colour the erase fills with, so the left half of this parent reads yellow in the
  // bit-map.
  explicit TTwoTone(TComponent* owner) : TCustomControl(owner) { SetColor(clYellow); }
  // When set, Paint throws before it touches the canvas; the design-time test uses it to check
  // that the canvas is put back after an exception.
  bool Fail = false;

protected:
  // With the fixture's 100-pixel width, this fills x = 50 to 100 blue over the full height and
  // leaves x = 0 to 49 in the erase colour.
  void Paint() override {
    if (Fail) throw std::runtime_error("paint failed");
    TCanvas* c = Canvas();
    c->Brush().SetStyle(bsSolid);
    c->Brush().SetColor(clBlue);
    c->FillRect(Rect(Width() / 2, 0, Width(), Height()));
  }
};

// A plain windowed parent: neither a custom control nor a form.
class TPlainParent : public TWinControl {
public:
  using TWinControl::TWinControl;
};

// A graphic control that fills itself and counts its paints.
class TSolid : public TGraphicControl {
public:
  explicit TSolid(TComponent* owner) : TGraphicControl(owner) {
    // Marked opaque because Paint covers its whole rectangle with one colour.
    FControlStyle += csOpaque;
    SetColor(clLime);
  }
  // Counts Paint calls, so a test can compare the count before and after a message pump to see
  // whether the control was repainted.
  int Paints = 0;

protected:
  void Paint() override {
    ++Paints;
    Canvas()->Brush().SetStyle(bsSolid);
    // The fill follows Color(), lime unless changed, which is the colour the first test expects
    // where this control lies over the area under test.
    Canvas()->Brush().SetColor(Color());
    Canvas()->FillRect(Rect(0, 0, Width(), Height()));
  }
};

// A windowed control that can be put into design mode.
class TBox : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
  // Toggles csDesigning in the component state, which is what switches the routines under test to
  // their design-time behaviour.
  void SetDesigning(bool on) { SetComponentStateItem(csDesigning, on); }

protected:
  // Deliberately draws nothing, so any pixels a test sees come from the parent.
  void Paint() override {}
};

// Controls that publish a Transparent property.
class TSeeThrough : public TSolid {
public:
  using TSolid::TSolid;
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value) { FTransparent = value; }
  // The table starts from TControl's table, so inherited properties stay listed, and adds a Bool
  // named Transparent bound to the getter and setter; returning it from PublishedProperties lets a
  // lookup by name find Transparent on an instance.
  static const TPropertyTable& ClassProperties() {
    static const TPropertyTable table = TPropertyTable(TControl::ClassProperties())
                                            .Bool("Transparent", &TSeeThrough::Transparent, &TSeeThrough::SetTransparent);
    return table;
  }
  const TPropertyTable& PublishedProperties() const override { return ClassProperties(); }

private:
  bool FTransparent = false;
};

// Windowed counterpart of TSeeThrough, built on TWinControl's table; because it paints nothing,
// tests check its pending update region rather than a paint count.
class TSeeThroughBox : public TBox {
public:
  using TBox::TBox;
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value) { FTransparent = value; }
  static const TPropertyTable& ClassProperties() {
    static const TPropertyTable table = TPropertyTable(TWinControl::ClassProperties())
                                            .Bool("Transparent", &TSeeThroughBox::Transparent,
                                                  &TSeeThroughBox::SetTransparent);
    return table;
  }
  const TPropertyTable& PublishedProperties() const override { return ClassProperties(); }

private:
  bool FTransparent = false;
};

// A bordered panel that counts its non-client paints.
class TFramed : public TPanel {
public:
  // A single border gives the panel a non-client frame, so it receives WM_NCPAINT at all.
  explicit TFramed(TComponent* owner) : TPanel(owner) { SetBorderStyle(bsSingle); }
  int NcPaints = 0;
  // Counts WM_NCPAINT and then hands every message on unchanged, so the counting does not alter
  // how the frame is painted.
  void Dispatch(TMessage& m) override {
    if (m.Msg == WM_NCPAINT) ++NcPaints;
    TPanel::Dispatch(m);
  }
};

class WindowPaintTest : public ::testing::Test {
protected:
  void SetUp() override {
    form = kit.CreateForm(300, 200);
    form->SetColor(clRed);
    // Parent sits at form (10, 10) and is 100 x 50.
    parent = kit.Add<TTwoTone>(form, Rect(10, 10, 110, 60));  // 100 x 50, blue from x = 50
    graphic = kit.Add<TSolid>(parent, Rect(80, 35, 90, 45));
    // Child covers parent x 30 to 90, y 5 to 45, which is 60 x 40 like the bit-map. Bit-map pixels
    // therefore map one-to-one onto the child, and graphic, at parent (80, 35) to (90, 45), falls
    // at bit-map (50, 30) to (60, 40).
    child = kit.Add<TBox>(parent, Rect(30, 5, 90, 45));
    // Creates the handles and runs the first paints, so later checks of update regions start from
    // a clean state.
    kit.Pump();
    bmp.SetSize(60, 40);
    // Pre-fills the whole bit-map with the sentinel so untouched pixels can be told apart.
    bmp.Surface().Fill(ColorToPixel(kSentinel));
  }
  bool HasUpdate(TWinControl* c) {
    TRect r;
    // Passing false asks for the rectangle without erasing; the result is true only while the
    // window has an invalid region still waiting to be painted.
    return GetUpdateRect(c->Handle(), &r, false);
  }
  TUiTestKit kit;
  TForm* form = nullptr;
  TTwoTone* parent = nullptr;
  TSolid* graphic = nullptr;
  TBox* child = nullptr;
  TBitmap bmp;
};

TEST_F(WindowPaintTest, ParentBackgroundShowsWhatTheParentPaintsUnderTheControl) {
  DrawParentBackground(child, bmp.Canvas(), false);
  // Bit-map (x, y) is the parent's (30 + x, 5 + y): erased yellow, painted
  // blue from the parent's x = 50, its graphic child green.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      // Bit-map x below 20 is parent x below 50, which lies outside Paint's blue half and so shows
      // the yellow erase.
      TColor want = x < 20 ? clYellow : clBlue;
      // Graphic covers bit-map x 50 to 59 and y 30 to 39, the bottom-right corner of the bit-map.
      if (x >= 50 && y >= 30) want = clLime;
      ASSERT_EQ(bmp.Pixel(x, y), want) << x << "," << y;
    }
  // The canvas is as it was.
  EXPECT_EQ(bmp.Canvas().ViewportOrg(), Point(0, 0));
  // Both origin and clip must be undone; otherwise the canvas's next user would draw offset or
  // clipped.
  EXPECT_FALSE(bmp.Canvas().HasClipRgn());
}

TEST_F(WindowPaintTest, ParentBackgroundStaysInsideTheParentsClientArea) {
  // At parent (70, 30) the 60 x 40 box extends past the parent's 100 x 50 client area. Only parent
  // x 70 to 100 and y 30 to 50 are inside, so in bit-map terms x below 30 and y below 20.
  TBox* overhanging = kit.Add<TBox>(parent, Rect(70, 30, 130, 70));
  kit.Pump();
  DrawParentBackground(overhanging, &bmp.Canvas(), false);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      const bool inside = x < 30 && y < 20;
      if (!inside) {
        ASSERT_EQ(bmp.Pixel(x, y), kSentinel) << x << "," << y;
      } else {
        ASSERT_NE(bmp.Pixel(x, y), kSentinel) << x << "," << y;
      }
    }
}

TEST_F(WindowPaintTest, ParentBackgroundWithoutParentDoesNothing) {
  // Owned by the form but given no parent, so there is no background to draw; a null control is
  // handled the same way, and the bit-map stays sentinel.
  TBox orphan(form);
  DrawParentBackground(&orphan, bmp.Canvas(), true);
  DrawParentBackground(nullptr, bmp.Canvas(), true);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(bmp.Pixel(x, y), kSentinel);
}

TEST_F(WindowPaintTest, OnlyAParentThatIsNeitherCustomControlNorFormIsInvalidated) {
  DrawParentBackground(child, bmp.Canvas(), true);
  // A custom-control parent is not invalidated even with the flag set.
  EXPECT_FALSE(HasUpdate(parent));  // a custom control
  TBox* onForm = kit.Add<TBox>(form, Rect(150, 10, 200, 60));
  kit.Pump();
  DrawParentBackground(onForm, bmp.Canvas(), true);
  EXPECT_FALSE(HasUpdate(form));
  auto* plain = kit.Add<TPlainParent>(form, Rect(150, 100, 250, 180));
  TBox* inPlain = kit.Add<TBox>(plain, Rect(10, 10, 40, 40));
  kit.Pump();
  ASSERT_FALSE(HasUpdate(plain));
  // With the flag false a plain parent is only painted from, never invalidated.
  DrawParentBackground(inPlain, bmp.Canvas(), false);
  EXPECT_FALSE(HasUpdate(plain));
  DrawParentBackground(inPlain, bmp.Canvas(), true);
  EXPECT_TRUE(HasUpdate(plain));
  // Clears the pending region, so the design-time check below starts without an update.
  kit.Pump();
  inPlain->SetDesigning(true);
  DrawParentBackground(inPlain, bmp.Canvas(), true);
  EXPECT_FALSE(HasUpdate(plain));  // not while designing
}

TEST_F(WindowPaintTest, AFailingParentIsIgnoredOnlyAtDesignTime) {
  parent->Fail = true;
  // At run time the parent's paint exception reaches the caller.
  EXPECT_ANY_THROW(DrawParentBackground(child, bmp.Canvas(), false));
  EXPECT_EQ(bmp.Canvas().ViewportOrg(), Point(0, 0));  // restored all the same
  EXPECT_FALSE(bmp.Canvas().HasClipRgn());
  child->SetDesigning(true);
  // While the control is designing, the same failure is swallowed; the canvas is restored in both
  // cases.
  EXPECT_NO_THROW(DrawParentBackground(child, bmp.Canvas(), false));
  EXPECT_EQ(bmp.Canvas().ViewportOrg(), Point(0, 0));
  EXPECT_FALSE(bmp.Canvas().HasClipRgn());
  // Reset so later paints of the parent, up to the fixture's teardown, do not throw.
  parent->Fail = false;
}

TEST_F(WindowPaintTest, TransparentChildrenAreInvalidated) {
  auto* panel = kit.Add<TPanel>(form, Rect(10, 80, 290, 190));
  // Five children: two publish Transparent and have it set, two publish it but leave it false, and
  // one plain TSolid has no such property at all.
  auto* clear = kit.Add<TSeeThrough>(panel, Rect(10, 10, 30, 30));
  auto* opaque = kit.Add<TSeeThrough>(panel, Rect(50, 10, 70, 30));
  auto* plain = kit.Add<TSolid>(panel, Rect(90, 10, 110, 30));
  auto* clearBox = kit.Add<TSeeThroughBox>(panel, Rect(130, 10, 150, 30));
  auto* opaqueBox = kit.Add<TSeeThroughBox>(panel, Rect(170, 10, 190, 30));
  clear->SetTransparent(true);
  clearBox->SetTransparent(true);
  kit.Pump();
  // Counts are taken after the first pump, so only repaints caused by the call below can raise
  // them.
  const int clearPaints = clear->Paints, opaquePaints = opaque->Paints, plainPaints = plain->Paints;
  ASSERT_FALSE(HasUpdate(clearBox));
  InvalidateTransparentChildren(panel);
  EXPECT_TRUE(HasUpdate(clearBox));
  EXPECT_FALSE(HasUpdate(opaqueBox));
  kit.Pump();
  // Only the graphic child whose Transparent is true repaints; false and absent properties both
  // leave their controls alone.
  EXPECT_GT(clear->Paints, clearPaints);
  EXPECT_EQ(opaque->Paints, opaquePaints);
  EXPECT_EQ(plain->Paints, plainPaints);
  // A null control is accepted without effect.
  InvalidateTransparentChildren(nullptr);
}

TEST_F(WindowPaintTest, NonClientFrameIsRedrawnOnlyWhileVisible) {
  auto* framed = kit.Add<TFramed>(form, Rect(150, 100, 250, 180));
  kit.Pump();
  const int before = framed->NcPaints;
  // For a visible window the call leads to at least one more WM_NCPAINT once messages are pumped.
  RedrawNonClientFrame(framed->Handle());
  kit.Pump();
  EXPECT_GT(framed->NcPaints, before);
  framed->Hide();
  kit.Pump();
  const int hidden = framed->NcPaints;
  RedrawNonClientFrame(framed->Handle());
  kit.Pump();
  // A hidden window gets no frame repaint from the call.
  EXPECT_EQ(framed->NcPaints, hidden);
  RedrawNonClientFrame(nullptr);
}

}  // namespace
