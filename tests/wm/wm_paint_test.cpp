// Painting through the window manager, checked on the pixels the headless
// screen shows: order, clipping of children and siblings, frames, partial
// repaints, exposures, scrolling and printing.
#include "wm_fixture.h"

namespace {

// Turns a colour, system colours included, into the pixel value the headless screen reports.
uint32_t Px(TColor c) { return ColorToPixel(ColorToRGB(c)); }

class PaintTest : public WmTest {
protected:
  void SetUp() override {
    // WS_CLIPCHILDREN keeps the form's own painting off its children, so the pixels under them
    // show only the child's colour.
    form = Make("form", nullptr, {100, 100, 300, 250}, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, clWhite);
    Pump();
  }
  // x and y are in the form's coordinates.
  uint32_t At(int x, int y) const { return Screen.ReadPixel(form, x, y); }
  HWND form = nullptr;
};

TEST_F(PaintTest, ParentsPaintBeforeChildrenAndEraseBeforePaint) {
  HWND a = Make("a", form, {10, 10, 90, 90}, WS_BORDER, 0, 0, clRed);
  Make("a1", a, {5, 5, 25, 25}, 0, 0, 0, clGreen);
  Make("b", form, {100, 10, 150, 60}, 0, 0, 0, clBlue);
  // a's background is already erased when BeginPaint hands over the DC.
  TColor seenByPaint = clNone;
  // The pixel is read after BeginPaint: it is red only if the background was erased by then. The
  // yellow fill made before the redraw means red cannot be left over from earlier.
  Rec("a").Handler = [&](HWND h, TMessage& m) {
    if (m.Msg != WM_PAINT) return false;
    TPaintStruct ps;
    HDC dc = BeginPaint(h, ps);
    seenByPaint = dc->Pixel(3, 3);
    EndPaint(h, ps);
    return true;
  };
  Pump();
  Log.clear();
  seenByPaint = clNone;
  HDC dc = GetDC(a);
  dc->Brush().SetColor(clYellow);
  dc->FillRect({0, 0, 100, 100});
  ReleaseDC(a, dc);
  RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  Pump();
  // WM_ERASEBKGND comes from BeginPaint inside WM_PAINT, before the window paints.
  EXPECT_EQ(Seq({WM_NCPAINT, WM_ERASEBKGND, WM_PAINT}),
            (Strings{"form:PAINT", "form:ERASEBKGND", "a:NCPAINT", "a:PAINT", "a:ERASEBKGND", "a1:PAINT",
                     "a1:ERASEBKGND", "b:PAINT", "b:ERASEBKGND"}));
  EXPECT_EQ(seenByPaint, clRed);
}

TEST_F(PaintTest, ChildrenAndSiblingsAboveAreClippedOut) {
  HWND a = Make("a", form, {10, 10, 60, 60}, 0, 0, 0, clRed);
  Make("a1", a, {5, 5, 15, 15}, 0, 0, 0, clGreen);  // form (15,15)-(25,25)
  Make("b", form, {40, 40, 90, 90}, 0, 0, 0, clBlue);  // above a
  Pump();
  EXPECT_EQ(At(12, 12), Px(clRed));
  EXPECT_EQ(At(20, 20), Px(clGreen));
  EXPECT_EQ(At(45, 45), Px(clBlue));
  EXPECT_EQ(At(95, 95), Px(clWhite));
  // Painting all of a's client area through its DC leaves its child and the
  // sibling above alone.
  HDC dc = GetDC(a);
  dc->Brush().SetColor(clYellow);
  // The oversized rectangle shows the clipping: only a's client area minus a1 and b (b was created
  // later, so it lies above a) turns yellow.
  dc->FillRect({-100, -100, 500, 500});
  ReleaseDC(a, dc);
  Pump();
  EXPECT_EQ(At(12, 12), Px(clYellow));
  // (59,39) is in a but just above b, which starts at 40, and outside a1.
  EXPECT_EQ(At(59, 39), Px(clYellow));
  EXPECT_EQ(At(20, 20), Px(clGreen));
  EXPECT_EQ(At(40, 40), Px(clBlue));
  EXPECT_EQ(At(59, 59), Px(clBlue));
  EXPECT_EQ(At(60, 20), Px(clWhite));  // outside a
  EXPECT_EQ(At(9, 9), Px(clWhite));
}

TEST_F(PaintTest, ChildIsClippedByItsParentsClientArea) {
  HWND a = Make("a", form, {10, 10, 50, 50}, WS_BORDER, 0, 0, clRed);
  Make("inner", a, {20, 20, 80, 80}, 0, 0, 0, clGreen);  // reaches past a's client area
  Pump();
  // a's client area starts at form (11,11) because of the 1 px border, so inner's corner (20,20)
  // is at (31,31), and a's last client pixel is at 48.
  EXPECT_EQ(At(11 + 20, 11 + 20), Px(clGreen));
  EXPECT_EQ(At(48, 48), Px(clGreen));   // last client pixel of a
  EXPECT_EQ(At(49, 49), Px(clWindowFrame));  // a's border, not the child
  EXPECT_EQ(At(55, 55), Px(clWhite));   // outside a altogether
}

TEST_F(PaintTest, InvalidatedPartIsAllThatRepaintsAndIsPresented) {
  HWND a = Make("a", form, {10, 10, 110, 110});
  Rec("a").PaintColor = clRed;
  Pump();
  ASSERT_EQ(At(50, 50), Px(clRed));
  Rec("a").PaintColor = clBlue;
  const int paints = Rec("a").Paints;
  const int presents = Screen.PresentCount(form);
  const TRect r{20, 30, 40, 45};
  // The erase flag is false and PaintColor fills the whole client area, so only the clip limits
  // the change to the update rectangle. In form coordinates that is 30..49 by 40..54.
  InvalidateRect(a, &r, false);
  TRect update;
  EXPECT_TRUE(GetUpdateRect(a, &update, false));
  EXPECT_EQ(update, r);
  UpdateWindow(a);
  EXPECT_FALSE(GetUpdateRect(a, &update, false));
  EXPECT_EQ(Rec("a").Paints, paints + 1);
  EXPECT_EQ(Rec("a").LastPaintRect, r);
  EXPECT_EQ(At(10 + 20, 10 + 30), Px(clBlue));
  EXPECT_EQ(At(10 + 39, 10 + 44), Px(clBlue));
  EXPECT_EQ(At(10 + 40, 10 + 44), Px(clRed));
  EXPECT_EQ(At(10 + 39, 10 + 45), Px(clRed));
  EXPECT_EQ(At(10 + 19, 10 + 30), Px(clRed));
  EXPECT_EQ(Screen.PresentCount(form), presents + 1);
  // Only the dirty rectangle is presented, moved by a's offset (10,10) into form coordinates.
  EXPECT_EQ(Screen.LastPresented(form), (std::vector<TRect>{OffsetRect(r, 10, 10)}));
  Pump();
  EXPECT_EQ(Rec("a").Paints, paints + 1);  // nothing left to paint
}

TEST_F(PaintTest, UpdateRegionAccumulatesAndValidates) {
  HWND a = Make("a", form, {10, 10, 110, 110});
  Pump();
  const TRect r1{0, 0, 10, 10}, r2{50, 50, 60, 70};
  InvalidateRect(a, &r1, true);
  InvalidateRect(a, &r2, false);
  TRegion rgn;
  // Two separate rectangles make a complex region. Validating one leaves a simple region, and a
  // rectangle wholly outside the client area adds nothing.
  EXPECT_EQ(GetUpdateRgn(a, rgn, false), COMPLEXREGION);
  EXPECT_TRUE(rgn.ContainsRect(r1));
  EXPECT_TRUE(rgn.ContainsRect(r2));
  EXPECT_FALSE(rgn.ContainsPoint(30, 30));
  ValidateRect(a, &r1);
  EXPECT_EQ(GetUpdateRgn(a, rgn, false), SIMPLEREGION);
  EXPECT_EQ(rgn.BoundingBox(), r2);
  const TRect outside{200, 200, 300, 300};
  ValidateRect(a, nullptr);
  InvalidateRect(a, &outside, false);  // nothing of it is in the client area
  EXPECT_FALSE(GetUpdateRect(a, nullptr, false));
}

TEST_F(PaintTest, ClipChildrenStyleDecidesWhetherChildrenRepaintWithTheParent) {
  HWND clip = Make("clip", form, {0, 0, 80, 80}, WS_CLIPCHILDREN);
  HWND noclip = Make("noclip", form, {90, 0, 170, 80});
  Make("c1", clip, {10, 10, 30, 30});
  Make("c2", noclip, {10, 10, 30, 30});
  Pump();
  Log.clear();
  InvalidateRect(clip, nullptr, true);
  InvalidateRect(noclip, nullptr, true);
  Pump();
  // Invalidating the WS_CLIPCHILDREN parent leaves c1 alone, but without the style c2 repaints
  // with its parent.
  EXPECT_EQ(Seq({WM_PAINT}), (Strings{"clip:PAINT", "noclip:PAINT", "c2:PAINT"}));
}

TEST_F(PaintTest, MovingAChildRepaintsWhatItUncovered) {
  HWND a = Make("a", form, {10, 10, 40, 40}, 0, 0, 0, clRed);
  Pump();
  ASSERT_EQ(At(15, 15), Px(clRed));
  // Moving, hiding and destroying a each make the form repaint the area a leaves.
  SetWindowPos(a, nullptr, 60, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Pump();
  EXPECT_EQ(At(15, 15), Px(clWhite));
  EXPECT_EQ(At(65, 15), Px(clRed));
  ShowWindow(a, SW_HIDE);
  Pump();
  EXPECT_EQ(At(65, 15), Px(clWhite));
  ShowWindow(a, SW_SHOW);
  Pump();
  EXPECT_EQ(At(65, 15), Px(clRed));
  DestroyWindow(a);
  Pump();
  EXPECT_EQ(At(65, 15), Px(clWhite));
}

TEST_F(PaintTest, RaisingASiblingRepaintsItOnTop) {
  HWND a = Make("a", form, {10, 10, 60, 60}, 0, 0, 0, clRed);
  Make("b", form, {30, 30, 80, 80}, 0, 0, 0, clBlue);
  Pump();
  ASSERT_EQ(At(40, 40), Px(clBlue));
  // HWND_TOP puts a over b where they overlap, (30..59,30..59), and HWND_BOTTOM puts it back
  // under.
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Pump();
  EXPECT_EQ(At(40, 40), Px(clRed));
  EXPECT_EQ(At(70, 70), Px(clBlue));
  SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Pump();
  EXPECT_EQ(At(40, 40), Px(clBlue));
}

TEST_F(PaintTest, GrowingRepaintsOnlyTheNewStripUnlessRedrawStyles) {
  HWND plain = Make("plain", form, {0, 0, 50, 50});
  HWND hredraw = Make("hredraw", form, {60, 0, 110, 50}, 0, 0, CS_HREDRAW);
  Pump();
  Log.clear();
  SetWindowPos(plain, nullptr, 0, 0, 70, 50, SWP_NOMOVE | SWP_NOZORDER);
  SetWindowPos(hredraw, nullptr, 0, 0, 70, 50, SWP_NOMOVE | SWP_NOZORDER);
  TRect r;
  // The update rectangle is read before any Pump. Widening from 50 to 70 invalidates only the
  // strip x 50..69, except with CS_HREDRAW, which invalidates everything.
  GetUpdateRect(plain, &r, false);
  EXPECT_EQ(r, (TRect{50, 0, 70, 50}));
  GetUpdateRect(hredraw, &r, false);
  EXPECT_EQ(r, (TRect{0, 0, 70, 50}));
  // Shrinking uncovers nothing of the window itself.
  Pump();
  SetWindowPos(plain, nullptr, 0, 0, 40, 50, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_FALSE(GetUpdateRect(plain, &r, false));
}

struct TFrameCase {
  const char* Name;
  bool Child;
  DWORD Style;
  DWORD ExStyle;
  // Client is the client area in window coordinates for the 100 × 60 window Make creates, so its
  // offsets are the frame sizes. A vertical bar takes 17 px, leaving 83.
  TRect Client;  // window coordinates, for a 100 x 60 window
};

class FrameTest : public PaintTest, public ::testing::WithParamInterface<TFrameCase> {};

TEST_P(FrameTest, ClientRectangle) {
  const TFrameCase& c = GetParam();
  HWND h = Make("w", c.Child ? form : nullptr, {20, 30, 120, 90}, c.Style, c.ExStyle);
  TRect client, window;
  GetClientRect(h, client);
  GetWindowRect(h, window);
  TPoint origin{0, 0};
  ClientToScreen(h, origin);
  EXPECT_EQ(client.Width(), c.Client.Width());
  EXPECT_EQ(client.Height(), c.Client.Height());
  // The client origin in screen coordinates minus the window's corner gives the frame's left and
  // top widths.
  EXPECT_EQ(origin.X - window.Left, c.Client.Left);
  EXPECT_EQ(origin.Y - window.Top, c.Client.Top);
  // WM_SIZE reported the client size at creation.
  const auto sizes = Entries(WM_SIZE, "w");
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.front().LParam, MAKELPARAM(c.Client.Width(), c.Client.Height()));
  // AdjustWindowRectEx agrees for the frames (not the scroll bars).
  if (!(c.Style & (WS_VSCROLL | WS_HSCROLL))) {
    TRect r = c.Client;
    // AdjustWindowRectEx applied to the client rectangle must give back the whole 0..100 by 0..60
    // window.
    AdjustWindowRectEx(r, c.Style | (c.Child ? WS_CHILD : 0), false, c.ExStyle);
    EXPECT_EQ(r, (TRect{0, 0, 100, 60}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Styles, FrameTest,
    ::testing::Values(
        TFrameCase{"None", true, 0, 0, {0, 0, 100, 60}},
        TFrameCase{"Border", true, WS_BORDER, 0, {1, 1, 99, 59}},
        TFrameCase{"ClientEdge", true, 0, WS_EX_CLIENTEDGE, {2, 2, 98, 58}},
        TFrameCase{"StaticEdge", true, 0, WS_EX_STATICEDGE, {1, 1, 99, 59}},
        TFrameCase{"BorderAndClientEdge", true, WS_BORDER, WS_EX_CLIENTEDGE, {3, 3, 97, 57}},
        TFrameCase{"ThickFrame", true, WS_THICKFRAME, 0, {4, 4, 96, 56}},
        TFrameCase{"DialogFrame", true, WS_DLGFRAME, 0, {3, 3, 97, 57}},
        TFrameCase{"VerticalScrollBar", true, WS_VSCROLL, 0, {0, 0, 83, 60}},
        TFrameCase{"HorizontalScrollBar", true, WS_HSCROLL, 0, {0, 0, 100, 43}},
        TFrameCase{"BothBarsAndBorder", true, WS_BORDER | WS_VSCROLL | WS_HSCROLL, 0, {1, 1, 82, 42}},
        TFrameCase{"TopLevelFramedByTheSystem", false, WS_OVERLAPPEDWINDOW, 0, {0, 0, 100, 60}},
        TFrameCase{"PopupWithBorder", false, WS_POPUP | WS_BORDER, 0, {1, 1, 99, 59}},
        TFrameCase{"TopLevelClientEdge", false, WS_OVERLAPPEDWINDOW, WS_EX_CLIENTEDGE, {2, 2, 98, 58}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PaintTest, BorderPixels) {
  Make("border", form, {10, 10, 40, 30}, WS_BORDER, 0, 0, clRed);
  Make("edge", form, {50, 10, 80, 30}, 0, WS_EX_CLIENTEDGE, 0, clRed);
  Make("static", form, {90, 10, 120, 30}, 0, WS_EX_STATICEDGE, 0, clRed);
  Make("thick", form, {10, 50, 40, 80}, WS_THICKFRAME, 0, 0, clRed);
  Pump();
  // WS_BORDER: one pixel of clWindowFrame all round.
  EXPECT_EQ(At(10, 10), Px(clWindowFrame));
  EXPECT_EQ(At(39, 29), Px(clWindowFrame));
  EXPECT_EQ(At(11, 11), Px(clRed));
  EXPECT_EQ(At(9, 10), Px(clWhite));
  // Client edge: sunken, two rings.
  EXPECT_EQ(At(50, 10), Px(clBtnShadow));
  EXPECT_EQ(At(51, 11), Px(cl3DDkShadow));
  EXPECT_EQ(At(79, 29), Px(clBtnHighlight));
  EXPECT_EQ(At(78, 28), Px(cl3DLight));
  EXPECT_EQ(At(79, 10), Px(clBtnHighlight));  // top-right corner goes with the right side
  EXPECT_EQ(At(50, 29), Px(clBtnHighlight));  // bottom-left with the bottom
  EXPECT_EQ(At(52, 12), Px(clRed));
  // Static edge: one sunken ring.
  EXPECT_EQ(At(90, 10), Px(clBtnShadow));
  EXPECT_EQ(At(119, 29), Px(clBtnHighlight));
  EXPECT_EQ(At(91, 11), Px(clRed));
  // Thick frame: raised ring pair, then face up to four pixels.
  EXPECT_EQ(At(10, 50), Px(cl3DLight));
  EXPECT_EQ(At(11, 51), Px(clBtnHighlight));
  EXPECT_EQ(At(39, 79), Px(cl3DDkShadow));
  EXPECT_EQ(At(38, 78), Px(clBtnShadow));
  // Inside the two rings, face colour fills up to 4 px, so client red starts at (14,54).
  EXPECT_EQ(At(13, 53), Px(clBtnFace));
  EXPECT_EQ(At(14, 54), Px(clRed));
}

TEST_F(PaintTest, ScrollBarSpaceIsPaintedByThePainterOrFace) {
  std::vector<std::pair<int, TRect>> calls;
  // The painter is called for each bar and for the corner (SB_BOTH); returning false leaves that
  // part to be filled with clBtnFace. It is cleared again so later tests don't use the lambda.
  SetScrollBarPainter([&](HWND, HDC dc, int bar, const TRect& r) {
    calls.push_back({bar, r});
    if (bar != SB_VERT) return false;
    dc->Brush().SetColor(clLime);
    dc->FillRect(r);
    return true;
  });
  Make("s", form, {10, 10, 110, 80}, WS_VSCROLL | WS_HSCROLL, 0, 0, clRed);
  Pump();
  SetScrollBarPainter(nullptr);
  ASSERT_EQ(calls.size(), 3u);
  // The rectangles are in window coordinates: the window is 100 × 70, so the horizontal bar is y
  // 53..69 and the vertical bar x 83..99.
  EXPECT_EQ(calls[0], (std::pair<int, TRect>{SB_HORZ, {0, 53, 83, 70}}));
  EXPECT_EQ(calls[1], (std::pair<int, TRect>{SB_VERT, {83, 0, 100, 53}}));
  EXPECT_EQ(calls[2], (std::pair<int, TRect>{SB_BOTH, {83, 53, 100, 70}}));
  EXPECT_EQ(At(10 + 90, 10 + 20), Px(clLime));
  EXPECT_EQ(At(10 + 20, 10 + 60), Px(clBtnFace));
  EXPECT_EQ(At(10 + 90, 10 + 60), Px(clBtnFace));
  EXPECT_EQ(At(10 + 20, 10 + 20), Px(clRed));
}

TEST_F(PaintTest, ScrollWindowMovesPixelsAndInvalidatesTheUncoveredStrip) {
  HWND a = Make("a", form, {10, 10, 110, 110});
  int paints = 0;
  Rec("a").Handler = [&](HWND h, TMessage& m) {
    if (m.Msg != WM_PAINT) return false;
    ++paints;
    TPaintStruct ps;
    HDC dc = BeginPaint(h, ps);
    // Bands are 10 rows tall with blue = 2 × band top, so row 35 (band 30) is 60.
    for (int y = 0; y < 100; y += 10) {
      dc->Brush().SetColor(RGB(0, 0, y * 2));
      dc->FillRect({0, y, 100, y + 10});
    }
    EndPaint(h, ps);
    return true;
  };
  Pump();
  ASSERT_EQ(At(20, 10 + 35), Px(RGB(0, 0, 60)));
  TRegion uncovered;
  const int kind = ScrollWindowEx(a, 0, -20, nullptr, nullptr, &uncovered, nullptr, 0);
  EXPECT_EQ(kind, SIMPLEREGION);
  EXPECT_EQ(uncovered.BoundingBox(), (TRect{0, 80, 100, 100}));
  // Without SW_INVALIDATE the uncovered strip y 80..99 is only reported, not invalidated. After
  // the scroll up, row 35 shows old row 55, which is band 50 and blue 100.
  EXPECT_FALSE(GetUpdateRect(a, nullptr, false));  // no SW_INVALIDATE
  Pump();
  EXPECT_EQ(At(20, 10 + 35), Px(RGB(0, 0, 100)));  // the row from 55 moved up to 35
  // Scrolling back down with SW_INVALIDATE queues rows 0..19 for repaint. Row 35 gets back the
  // pixels of band 30 (60), and row 5 is repainted in band 0 (blue 0).
  ScrollWindowEx(a, 0, 20, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
  TRect r;
  GetUpdateRect(a, &r, false);
  EXPECT_EQ(r, (TRect{0, 0, 100, 20}));
  Pump();
  EXPECT_EQ(At(20, 10 + 35), Px(RGB(0, 0, 60)));
  EXPECT_EQ(At(20, 10 + 5), Px(RGB(0, 0, 0)));
}

TEST_F(PaintTest, PrintRendersTheTreeIntoAnyCanvas) {
  HWND a = Make("a", form, {10, 10, 60, 60}, WS_BORDER);
  Rec("a").PaintColor = clRed;
  Make("a1", a, {5, 5, 15, 15});
  Rec("a1").PaintColor = clBlue;
  Pump();
  TBitmap bmp(70, 70);
  bmp.Canvas().Brush().SetColor(clLime);
  bmp.Canvas().FillRect({0, 0, 70, 70});
  // WM_PRINT takes the target canvas in WParam. With these flags a draws its frame, client area
  // and children into the bitmap at a's own window coordinates.
  SendMessage(a, WM_PRINT, reinterpret_cast<WPARAM>(&bmp.Canvas()),
              PRF_NONCLIENT | PRF_CLIENT | PRF_CHILDREN);
  EXPECT_EQ(bmp.Pixel(0, 0), ColorToRGB(clWindowFrame));  // border
  EXPECT_EQ(bmp.Pixel(1, 1), clRed);
  EXPECT_EQ(bmp.Pixel(1 + 5, 1 + 5), clBlue);
  // a1 covers client 5..14, which is bitmap 6..15 after the 1 px border, so 1 + 14 is its last
  // pixel.
  EXPECT_EQ(bmp.Pixel(1 + 14, 1 + 14), clBlue);
  EXPECT_EQ(bmp.Pixel(1 + 15, 1 + 15), clRed);
  EXPECT_EQ(bmp.Pixel(49, 49), ColorToRGB(clWindowFrame));
  EXPECT_EQ(bmp.Pixel(50, 50), clLime);  // outside the window: untouched
}

TEST_F(PaintTest, WindowRegionShapesPaintingAndHitTesting) {
  HWND a = Make("a", form, {10, 10, 60, 60}, 0, 0, 0, clRed);
  // A 20 × 20 region leaves a's corner (40,40) outside the shape: nothing is painted there, and a
  // click there goes to the form.
  const TRegion shape(TRect{0, 0, 20, 20});
  SetWindowRgn(a, &shape, true);
  Pump();
  EXPECT_EQ(At(15, 15), Px(clRed));
  EXPECT_EQ(At(45, 45), Px(clWhite));
  Log.clear();
  Screen.Click(a, {40, 40});
  Pump();
  EXPECT_EQ(Seq({WM_LBUTTONDOWN}), (Strings{"form:LBUTTONDOWN"}));
}

TEST_F(PaintTest, HiddenWindowsAreNotPaintedAndTheDcIsEmpty) {
  // The window is made by hand to leave out WS_VISIBLE, which Make always adds.
  TCreateInfo ci;
  ci.Style = WS_CHILD;
  ci.Parent = form;
  ci.Width = 30;
  ci.Height = 30;
  ci.Target = &Target("hidden");
  ci.Background = clRed;
  HWND h = CreateWindowEx(ci);
  InvalidateRect(h, nullptr, true);
  Pump();
  EXPECT_TRUE(Entries(WM_PAINT, "hidden").empty());
  HDC dc = GetDC(h);
  EXPECT_TRUE(dc->EffectiveClip().IsEmpty());
  ReleaseDC(h, dc);
  // SW_SHOWNA shows the window without activating it; the pending paint then runs once.
  ShowWindow(h, SW_SHOWNA);
  Pump();
  EXPECT_EQ(Entries(WM_PAINT, "hidden").size(), 1u);
  EXPECT_EQ(At(5, 5), Px(clRed));
}

TEST_F(PaintTest, ResizingTheFormResizesTheBackBufferAndRepaints) {
  // Acts like a user resizing the native window: the window rectangle, back buffer width and
  // WM_SIZE must all follow, and the new area is painted white.
  Screen.UserSetBounds(form, {100, 100, 350, 300});
  Pump();
  TRect r;
  GetWindowRect(form, r);
  EXPECT_EQ(r, (TRect{100, 100, 350, 300}));
  EXPECT_EQ(Screen.ReadPixels(form).Width(), 250);
  EXPECT_EQ(At(240, 190), Px(clWhite));
  const auto sizes = Entries(WM_SIZE, "form");
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().LParam, MAKELPARAM(250, 200));
}

}  // namespace
