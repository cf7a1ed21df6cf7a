// Back buffers of top-level windows: one per window, reused from a pool when
// windows come and go, kept across resizes back and forth, and given back
// when a window stays far smaller than its buffer.
#include "host/wm/wndstate.h"
#include "wm_fixture.h"

namespace {

class BufferTest : public WmTest {
protected:
  const TSurface& Buffer(HWND top) { return top->BackBuffer; }
  uint32_t Presented(HWND top, int x, int y) { return Screen.ReadPixels(top).Pixel(x, y); }
};

TEST_F(BufferTest, APopupLikeOneBeforeReusesItsBuffer) {
  HWND first = Make("first", nullptr, {10, 10, 210, 110}, WS_POPUP);
  Rec("first").PaintColor = clRed;
  Pump();
  const TPixelBlock* memory = Buffer(first).Block().get();
  ASSERT_NE(memory, nullptr);
  DestroyWindow(first);

  // Smaller, but not so small that the memory would be wasted on it.
  HWND second = Make("second", nullptr, {30, 30, 180, 110}, WS_POPUP);
  Rec("second").PaintColor = clBlue;
  Pump();
  EXPECT_EQ(Buffer(second).Block().get(), memory);
  // The reused memory shows nothing of the window before: it is painted whole.
  EXPECT_EQ(Presented(second, 0, 0), 0x0000FFu);
  EXPECT_EQ(Presented(second, 149, 79), 0x0000FFu);

  // A tiny window does not take a large buffer.
  DestroyWindow(second);
  HWND tiny = Make("tiny", nullptr, {0, 0, 8, 8}, WS_POPUP);
  Pump();
  EXPECT_NE(Buffer(tiny).Block().get(), memory);
}

TEST_F(BufferTest, ResizingBackAndForthKeepsTheMemoryAndThePixels) {
  HWND top = Make("top", nullptr, {0, 0, 300, 200}, WS_POPUP);
  Rec("top").PaintColor = clLime;
  Pump();
  const TPixelBlock* memory = Buffer(top).Block().get();
  // Only what is newly exposed gets painted: the rest keeps its pixels
  // through each new row stride.
  Rec("top").PaintColor = clNone;
  struct Step {
    int Width, Height;
  };
  for (Step s : {Step{150, 100}, Step{300, 200}, Step{120, 190}, Step{290, 60}, Step{300, 200}}) {
    SCOPED_TRACE(std::to_string(s.Width) + "x" + std::to_string(s.Height));
    SetWindowPos(top, nullptr, 0, 0, s.Width, s.Height, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    EXPECT_EQ(Buffer(top).Block().get(), memory);
    EXPECT_EQ(Buffer(top).Width(), s.Width);
    EXPECT_EQ(Buffer(top).Pixel(0, 0), 0x00FF00u);
    EXPECT_EQ(Buffer(top).Pixel(std::min(s.Width, 120) - 1, std::min(s.Height, 60) - 1), 0x00FF00u);
  }
  // The parts that were cut off and came back are white, not old pixels.
  EXPECT_EQ(Buffer(top).Pixel(299, 199), 0xFFFFFFu);
}

TEST_F(BufferTest, AWindowThatStaysSmallGivesItsMemoryBack) {
  HWND top = Make("top", nullptr, {0, 0, 800, 600}, WS_POPUP);
  Rec("top").PaintColor = clYellow;
  Pump();
  SetWindowPos(top, nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  EXPECT_GE(Buffer(top).Capacity(), 800u * 600u) << "a window made smaller keeps its memory a while";
  for (int i = 0; i < 3; ++i) {
    Screen.AdvanceClock(2500);
    InvalidateRect(top, nullptr, false);
    Pump();
  }
  EXPECT_EQ(Buffer(top).Capacity(), 200u * 100u);
  EXPECT_EQ(Presented(top, 199, 99), 0xFFFF00u);
  EXPECT_EQ(Buffer(top).Pixel(10, 10), 0xFFFF00u) << "the pixels move along";
}

TEST_F(BufferTest, TheBufferIsPaintedWhenAWindowFirstShows) {
  // A window whose background is painted by the default processing: every
  // pixel of a reused buffer is covered.
  HWND first = Make("first", nullptr, {0, 0, 100, 100}, WS_POPUP, 0, 0, clBlack);
  Pump();
  DestroyWindow(first);
  HWND second = Make("second", nullptr, {0, 0, 100, 100}, WS_POPUP, 0, 0, clWhite);
  Pump();
  const TSurface shown = Screen.ReadPixels(second);
  for (int y = 0; y < 100; y += 9)
    for (int x = 0; x < 100; x += 9) ASSERT_EQ(shown.Pixel(x, y), 0xFFFFFFu) << x << "," << y;
}

}  // namespace
