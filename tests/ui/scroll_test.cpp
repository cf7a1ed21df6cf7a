// Scroll bars: the scroll requests that presses on the arrows, the track and
// the thumb send (with auto-repeat under the fake clock, thumb tracking and
// its snap-back), disabled bars, the wheel through DefWindowProc, the
// classic and themed looks read back from the screen, the scroll-bar
// control TScrollBar, and a small view that scrolls its lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/sysutils.h"
#include "host/ui/controls.h"
#include "host/ui/forms.h"
#include "host/ui/scrollbar.h"
#include "host/ui/testkit.h"
#include "host/wm/themes.h"

namespace {

constexpr int kBar = 17;  // the standard bar thickness

std::string CodeName(int code) {
  static const char* names[] = {"LINEUP",        "LINEDOWN",      "PAGEUP", "PAGEDOWN", "THUMBPOSITION",
                                "THUMBTRACK",    "TOP",           "BOTTOM", "ENDSCROLL"};
  return code >= 0 && code <= 8 ? names[code] : "?" + std::to_string(code);
}

// A windowed control with standard scroll bars that records the scroll
// requests it gets ("V:LINEDOWN", "H:THUMBTRACK 15") and, like an
// application, moves its bars' positions by them.
class TScrollTarget : public TCustomControl {
public:
  explicit TScrollTarget(TComponent* owner) : TCustomControl(owner) {
    SetTabStop(true);
    SetColor(clWhite);
  }

  DWORD Bars = WS_VSCROLL;
  bool Follow = true;           // apply the requests to the position
  bool WheelToDefault = false;  // let WM_MOUSEWHEEL reach DefWindowProc
  std::vector<std::string> Notes;
  std::vector<int> TrackPositions;  // nTrackPos at each SB_THUMBTRACK
  std::vector<std::string> Other;   // mouse messages that reached the control

  void SetRange(int bar, int min, int max, int page, int pos, UINT extra = 0) {
    TScrollInfo si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | extra;
    si.nMin = min;
    si.nMax = max;
    si.nPage = UINT(page);
    si.nPos = pos;
    SetScrollInfo(Handle(), bar, si, true);
  }

  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(Notes);
    return out;
  }

  int Count(const std::string& note) const { return int(std::count(Notes.begin(), Notes.end(), note)); }

  void WndProc(TMessage& m) override {
    if (m.Msg == WM_MOUSEMOVE) Other.push_back("MOUSEMOVE");
    if (m.Msg == WM_LBUTTONUP) Other.push_back("LBUTTONUP");
    if (m.Msg == WM_MOUSEWHEEL && WheelToDefault) {
      DefaultHandler(m);
      return;
    }
    TCustomControl::WndProc(m);
  }

protected:
  void CreateParams(TCreateParams& params) override {
    TCustomControl::CreateParams(params);
    params.Style |= Bars;
  }
  void WMVScroll(TMessage& m) override { Record(SB_VERT, m); }
  void WMHScroll(TMessage& m) override { Record(SB_HORZ, m); }
  void Paint() override {
    Canvas()->Brush().SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }

private:
  void Record(int bar, TMessage& m) {
    const int code = m.WParamLo();
    std::string note = std::string(bar == SB_VERT ? "V:" : "H:") + CodeName(code);
    TScrollInfo si;
    si.fMask = SIF_ALL;
    GetScrollInfo(Handle(), bar, si);
    if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
      note += " " + std::to_string(m.WParamHi());
      if (code == SB_THUMBTRACK) TrackPositions.push_back(si.nTrackPos);
    }
    Notes.push_back(note);
    if (!Follow) return;
    int pos = si.nPos;
    switch (code) {
      case SB_LINEUP: pos -= 1; break;
      case SB_LINEDOWN: pos += 1; break;
      case SB_PAGEUP: pos -= int(si.nPage); break;
      case SB_PAGEDOWN: pos += int(si.nPage); break;
      case SB_THUMBPOSITION: pos = si.nTrackPos; break;
      default: return;
    }
    SetScrollPos(Handle(), bar, pos, true);
  }
};

using Notes = std::vector<std::string>;

// A 200 x 200 control at (10, 10) of a 300 x 300 form. With a vertical bar
// of range 0..99 and page 10 its bar is x 183..199 (client coordinates):
// arrows at y 0..16 and 183..199, a 166-pixel track, a 16-pixel thumb with
// 150 pixels to travel (position 90 at the end).
class ScrollTest : public ::testing::Test {
protected:
  ScrollTest() { SetThemed(false); }
  ~ScrollTest() override { SetThemed(false); }

  static void SetThemed(bool on) {
    ThemeServices().SetAvailable(on);
    ThemeServices().SetEnabled(on);
  }

  TScrollTarget* MakeTarget(DWORD bars = WS_VSCROLL, TRect bounds = {10, 10, 210, 210}) {
    if (!Form) Form = Kit.CreateForm(300, 300);
    auto* t = new TScrollTarget(Form);
    t->Bars = bars;
    t->SetBoundsRect(bounds);
    t->SetParent(Form);
    Kit.Pump();
    if (bars & WS_VSCROLL) t->SetRange(SB_VERT, 0, 99, 10, 0);
    if (bars & WS_HSCROLL) t->SetRange(SB_HORZ, 0, 99, 10, 0);
    Kit.Pump();
    t->Take();
    return t;
  }

  // The middle of the vertical bar at height y, and of the horizontal bar at x.
  static TPoint V(TScrollTarget* t, int y) { return {t->ClientWidth() + kBar / 2, y}; }
  static TPoint H(TScrollTarget* t, int x) { return {x, t->ClientHeight() + kBar / 2}; }

  TUiTestKit Kit;
  TForm* Form = nullptr;
};

// [SECTION] Presses on the arrows and the track

TEST_F(ScrollTest, APressOnEachPartSendsItsRequestThenEndScroll) {
  struct TCase {
    const char* Name;
    DWORD Bars;
    int Pos;
    bool Vertical;
    int At;  // along the bar
    Notes Expected;
  };
  const TCase cases[] = {
      {"up arrow", WS_VSCROLL, 50, true, 8, {"V:LINEUP", "V:ENDSCROLL"}},
      {"down arrow", WS_VSCROLL, 50, true, 191, {"V:LINEDOWN", "V:ENDSCROLL"}},
      {"track above the thumb", WS_VSCROLL, 50, true, 40, {"V:PAGEUP", "V:ENDSCROLL"}},
      {"track below the thumb", WS_VSCROLL, 50, true, 160, {"V:PAGEDOWN", "V:ENDSCROLL"}},
      {"left arrow", WS_HSCROLL, 50, false, 8, {"H:LINEUP", "H:ENDSCROLL"}},
      {"right arrow", WS_HSCROLL, 50, false, 191, {"H:LINEDOWN", "H:ENDSCROLL"}},
      {"track left of the thumb", WS_HSCROLL, 50, false, 40, {"H:PAGEUP", "H:ENDSCROLL"}},
      {"track right of the thumb", WS_HSCROLL, 50, false, 160, {"H:PAGEDOWN", "H:ENDSCROLL"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScrollTarget* t = MakeTarget(c.Bars);
    t->SetRange(c.Vertical ? SB_VERT : SB_HORZ, 0, 99, 10, c.Pos);
    Kit.Pump();
    Kit.Click(t, c.Vertical ? V(t, c.At) : H(t, c.At));
    EXPECT_EQ(t->Take(), c.Expected);
    delete t;
  }
}

TEST_F(ScrollTest, PressesDoNotReachTheWindowAsMouseMessages) {
  TScrollTarget* t = MakeTarget();
  Kit.Drag(t, V(t, 20), V(t, 80));
  Kit.Click(t, V(t, 191));
  EXPECT_EQ(t->Other, Notes{});
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollTest, HeldArrowRepeatsAfter400msThenEvery50ms) {
  TScrollTarget* t = MakeTarget();
  Kit.Press(t, V(t, 191));
  EXPECT_EQ(t->Count("V:LINEDOWN"), 1);
  EXPECT_EQ(GetCapture(), t->Handle());
  Kit.Advance(399);
  EXPECT_EQ(t->Count("V:LINEDOWN"), 1);
  Kit.Advance(1);
  EXPECT_EQ(t->Count("V:LINEDOWN"), 2);
  Kit.Advance(100);
  EXPECT_EQ(t->Count("V:LINEDOWN"), 4);
  Kit.Release();
  EXPECT_EQ(t->Notes.back(), "V:ENDSCROLL");
  Kit.Advance(500);
  EXPECT_EQ(t->Count("V:LINEDOWN"), 4);
  EXPECT_EQ(GetScrollPos(t->Handle(), SB_VERT), 4);
}

TEST_F(ScrollTest, RepeatPausesWhileThePointerIsOffThePressedArrow) {
  TScrollTarget* t = MakeTarget();
  Kit.Press(t, V(t, 191));
  Kit.MoveTo(t, V(t, 100));  // onto the track
  Kit.Advance(600);
  EXPECT_EQ(t->Count("V:LINEDOWN"), 1);
  Kit.MoveTo(t, V(t, 190));
  Kit.Advance(100);
  EXPECT_EQ(t->Count("V:LINEDOWN"), 3);
  Kit.Release();
  EXPECT_EQ(t->Count("V:ENDSCROLL"), 1);
}

TEST_F(ScrollTest, PageRepeatStopsWhenTheThumbReachesThePointer) {
  TScrollTarget* t = MakeTarget();
  // Each page moves the thumb about 17 pixels; at position 60 it covers y 120.
  Kit.Press(t, V(t, 120));
  Kit.Advance(2000);
  EXPECT_EQ(t->Count("V:PAGEDOWN"), 6);
  EXPECT_EQ(GetScrollPos(t->Handle(), SB_VERT), 60);
  Kit.Release();
  EXPECT_EQ(t->Notes.back(), "V:ENDSCROLL");
}

TEST_F(ScrollTest, LosingTheCaptureEndsThePress) {
  TScrollTarget* t = MakeTarget();
  Kit.Press(t, V(t, 191));
  SetCapture(Form->Handle());
  EXPECT_EQ(t->Take(), (Notes{"V:LINEDOWN", "V:ENDSCROLL"}));
  Kit.Advance(1000);
  Kit.Release();
  EXPECT_EQ(t->Take(), Notes{});
  ReleaseCapture();
}

// [SECTION] The thumb

TEST_F(ScrollTest, DraggingTheThumbTracksAndEndsWithThePosition) {
  TScrollTarget* t = MakeTarget();
  // The thumb starts at y 17..32; 25 pixels of travel are 15 positions.
  Kit.Drag(t, V(t, 20), V(t, 95), 3);
  EXPECT_EQ(t->Take(), (Notes{"V:THUMBTRACK 0", "V:THUMBTRACK 15", "V:THUMBTRACK 30", "V:THUMBTRACK 45",
                              "V:THUMBPOSITION 45", "V:ENDSCROLL"}));
  EXPECT_EQ(t->TrackPositions, (std::vector<int>{0, 15, 30, 45}));
  EXPECT_EQ(GetScrollPos(t->Handle(), SB_VERT), 45);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollTest, DraggingPastTheEndStopsAtTheLastPosition) {
  TScrollTarget* t = MakeTarget();
  Kit.Drag(t, V(t, 20), V(t, 400), 2);
  const Notes notes = t->Take();
  ASSERT_GE(notes.size(), 2u);
  EXPECT_EQ(notes[notes.size() - 2], "V:THUMBPOSITION 90");
  EXPECT_EQ(GetScrollPos(t->Handle(), SB_VERT), 90);
}

TEST_F(ScrollTest, TheThumbSnapsBackWhenDraggedTooFarSideways) {
  TScrollTarget* t = MakeTarget();
  Kit.Press(t, V(t, 20));
  Kit.MoveTo(t, V(t, 95));
  Kit.MoveTo(t, {100, 95});  // 83 pixels to the side: still tracking
  EXPECT_EQ(t->TrackPositions.back(), 45);
  Kit.MoveTo(t, {-9, 95});  // 192 pixels to the side: back to the start
  EXPECT_EQ(t->TrackPositions.back(), 0);
  Kit.MoveTo(t, {150, 95});
  EXPECT_EQ(t->TrackPositions.back(), 45);
  Kit.MoveTo(t, {-9, 95});
  Kit.ReleaseAt(t, {-9, 95});
  const Notes notes = t->Take();
  EXPECT_EQ(Notes(notes.end() - 2, notes.end()), (Notes{"V:THUMBPOSITION 0", "V:ENDSCROLL"}));
  EXPECT_EQ(GetScrollPos(t->Handle(), SB_VERT), 0);
}

TEST_F(ScrollTest, TheDraggedThumbIsDrawnUnderThePointer) {
  TScrollTarget* t = MakeTarget();
  t->Follow = false;
  const int x = t->ClientWidth();
  Kit.Press(t, V(t, 20));
  Kit.MoveTo(t, V(t, 95));
  // The thumb's top-left corner (outer light ring) moved from y 17 to 92;
  // where it was, the track's checkerboard shows.
  EXPECT_EQ(Kit.Pixel(t, x, 92), ColorToRGB(cl3DLight));
  EXPECT_EQ(Kit.Pixel(t, x + 8, 95), ColorToRGB(clBtnFace));
  EXPECT_NE(Kit.Pixel(t, x + 8, 25), Kit.Pixel(t, x + 9, 25));
  Kit.Release();
}

// [SECTION] Disabled bars

TEST_F(ScrollTest, DisabledBarsAndArrowsSendNothing) {
  struct TCase {
    const char* Name;
    UINT Arrows;
    int At;
    bool Sends;
  };
  const TCase cases[] = {
      {"both disabled: up arrow", ESB_DISABLE_BOTH, 8, false},
      {"both disabled: track", ESB_DISABLE_BOTH, 100, false},
      {"both disabled: down arrow", ESB_DISABLE_BOTH, 191, false},
      {"up disabled: up arrow", ESB_DISABLE_UP, 8, false},
      {"up disabled: down arrow", ESB_DISABLE_UP, 191, true},
      {"up disabled: track", ESB_DISABLE_UP, 100, true},
      {"down disabled: down arrow", ESB_DISABLE_DOWN, 191, false},
      {"down disabled: up arrow", ESB_DISABLE_DOWN, 8, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScrollTarget* t = MakeTarget();
    t->SetRange(SB_VERT, 0, 99, 10, 50);
    EXPECT_TRUE(EnableScrollBar(t->Handle(), SB_VERT, c.Arrows));
    EXPECT_FALSE(EnableScrollBar(t->Handle(), SB_VERT, c.Arrows));
    Kit.Pump();
    Kit.Press(t, V(t, c.At));
    Kit.Advance(500);
    Kit.Release();
    EXPECT_EQ(t->Take().empty(), !c.Sends);
    delete t;
  }
}

TEST_F(ScrollTest, DisableNoScrollKeepsTheBarShownButDisabled) {
  TScrollTarget* t = MakeTarget();
  t->SetRange(SB_VERT, 0, 5, 10, 0, SIF_DISABLENOSCROLL);
  Kit.Pump();
  EXPECT_TRUE(GetWindowLong(t->Handle(), GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(t->ClientWidth(), 200 - kBar);
  Kit.Click(t, V(t, 191));
  Kit.Click(t, V(t, 100));
  EXPECT_EQ(t->Take(), Notes{});
  // Greyed arrows (a highlight shadow under the glyph) and no thumb.
  const int x = t->ClientWidth();
  EXPECT_EQ(Kit.Pixel(t, x + 8, 10), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(Kit.Pixel(t, x + 8, 6), ColorToRGB(clBtnShadow));
  EXPECT_NE(Kit.Pixel(t, x, 17), ColorToRGB(cl3DLight));

  // Something to scroll again: enabled.
  t->SetRange(SB_VERT, 0, 99, 10, 0, SIF_DISABLENOSCROLL);
  Kit.Pump();
  Kit.Click(t, V(t, 191));
  EXPECT_EQ(t->Take(), (Notes{"V:LINEDOWN", "V:ENDSCROLL"}));

  // Without the flag a bar with nothing to scroll goes away.
  t->SetRange(SB_VERT, 0, 5, 10, 0);
  Kit.Pump();
  EXPECT_FALSE(GetWindowLong(t->Handle(), GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(t->ClientWidth(), 200);
}

// [SECTION] The wheel

TEST_F(ScrollTest, WheelScrollsAWindowWithAVerticalBarByTheSystemLines) {
  TScrollTarget* t = MakeTarget();
  t->WheelToDefault = true;
  t->SetFocus();
  Kit.Pump();
  Kit.Wheel(t, {50, 50}, -1);
  EXPECT_EQ(t->Take(), Notes(3, "V:LINEDOWN"));
  Kit.Wheel(t, {50, 50}, 2);
  EXPECT_EQ(t->Take(), Notes(6, "V:LINEUP"));

  UINT saved = 0;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &saved, 0);
  SystemParametersInfo(SPI_SETWHEELSCROLLLINES, WHEEL_PAGESCROLL, nullptr, 0);
  Kit.Wheel(t, {50, 50}, -2);
  SystemParametersInfo(SPI_SETWHEELSCROLLLINES, saved, nullptr, 0);
  EXPECT_EQ(t->Take(), Notes(2, "V:PAGEDOWN"));
}

TEST_F(ScrollTest, WheelHalfNotchesAddUpAndTiltsScrollSideways) {
  TScrollTarget* t = MakeTarget(WS_VSCROLL | WS_HSCROLL);
  t->WheelToDefault = true;
  t->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, -60), 0);
  EXPECT_EQ(t->Take(), Notes{});
  t->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, -60), 0);
  EXPECT_EQ(t->Take(), Notes(3, "V:LINEDOWN"));
  // A tilt to the right scrolls right by the system's wheel characters.
  t->Perform(WM_MOUSEHWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(t->Take(), Notes(3, "H:LINEDOWN"));
  t->Perform(WM_MOUSEHWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  EXPECT_EQ(t->Take(), Notes(3, "H:LINEUP"));
}

TEST_F(ScrollTest, WheelWithNothingToScrollGoesToTheParent) {
  TScrollTarget* outer = MakeTarget(WS_VSCROLL, {0, 0, 300, 300});
  outer->WheelToDefault = true;
  auto* inner = new TScrollTarget(Form);
  inner->Bars = 0;
  inner->WheelToDefault = true;
  inner->SetBoundsRect({10, 10, 110, 110});
  inner->SetParent(outer);
  Kit.Pump();
  inner->SetFocus();
  Kit.Pump();
  Kit.Wheel(inner, {50, 50}, -1);
  EXPECT_EQ(inner->Take(), Notes{});
  EXPECT_EQ(outer->Take(), Notes(3, "V:LINEDOWN"));

  // A bar that is disabled does not take it either.
  inner->Bars = WS_VSCROLL;
  inner->RecreateWnd();
  Kit.Pump();
  inner->SetRange(SB_VERT, 0, 99, 10, 0);
  EnableScrollBar(inner->Handle(), SB_VERT, ESB_DISABLE_BOTH);
  inner->SetFocus();
  Kit.Pump();
  Kit.Wheel(inner, {20, 20}, 1);
  EXPECT_EQ(inner->Take(), Notes{});
  EXPECT_EQ(outer->Take(), Notes(3, "V:LINEUP"));
}

TEST(ScrollSettings, TheMetricsAndSettingsTheLibraryReads) {
  for (int m : {SM_CXVSCROLL, SM_CYHSCROLL, SM_CYVSCROLL, SM_CXHSCROLL, SM_CXHTHUMB, SM_CYVTHUMB})
    EXPECT_EQ(GetSystemMetrics(m), 17) << m;
  UINT lines = 0, saved = 0;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &saved, 0));
  EXPECT_EQ(saved, 3u);
  SystemParametersInfo(SPI_SETWHEELSCROLLLINES, WHEEL_PAGESCROLL, nullptr, 0);
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  EXPECT_EQ(lines, WHEEL_PAGESCROLL);
  SystemParametersInfo(SPI_SETWHEELSCROLLLINES, saved, nullptr, 0);
  UINT hover = 0, w = 0, h = 0;
  EXPECT_TRUE(SystemParametersInfo(SPI_GETMOUSEHOVERTIME, 0, &hover, 0));
  EXPECT_TRUE(SystemParametersInfo(SPI_GETMOUSEHOVERWIDTH, 0, &w, 0));
  EXPECT_TRUE(SystemParametersInfo(SPI_GETMOUSEHOVERHEIGHT, 0, &h, 0));
  EXPECT_EQ(hover, 400u);
  EXPECT_EQ(w, 4u);
  EXPECT_EQ(h, 4u);
  EXPECT_EQ(GetDoubleClickTime(), 500u);
}

// [SECTION] The classic look

TEST_F(ScrollTest, ClassicArrowsThumbAndTrack) {
  TScrollTarget* t = MakeTarget();
  const int x = t->ClientWidth();  // the bar's left column
  // Up arrow: raised edge, button face, a black triangle of 4 rows from y 6.
  EXPECT_EQ(Kit.Pixel(t, x, 0), ColorToRGB(cl3DLight));
  EXPECT_EQ(Kit.Pixel(t, x + 1, 1), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(Kit.Pixel(t, x + 16, 16), ColorToRGB(cl3DDkShadow));
  EXPECT_EQ(Kit.Pixel(t, x + 15, 15), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Kit.Pixel(t, x + 3, 3), ColorToRGB(clBtnFace));
  EXPECT_EQ(Kit.Pixel(t, x + 8, 6), ColorToRGB(clBtnText));
  EXPECT_EQ(Kit.Pixel(t, x + 7, 6), ColorToRGB(clBtnFace));
  EXPECT_EQ(Kit.Pixel(t, x + 5, 9), ColorToRGB(clBtnText));
  EXPECT_EQ(Kit.Pixel(t, x + 11, 9), ColorToRGB(clBtnText));
  EXPECT_EQ(Kit.Pixel(t, x + 8, 10), ColorToRGB(clBtnFace));
  // Down arrow: the triangle's point at the bottom (row y 183 + 9).
  EXPECT_EQ(Kit.Pixel(t, x + 8, 192), ColorToRGB(clBtnText));
  EXPECT_EQ(Kit.Pixel(t, x + 7, 192), ColorToRGB(clBtnFace));
  EXPECT_EQ(Kit.Pixel(t, x + 5, 189), ColorToRGB(clBtnText));
  // Thumb at position 0: y 17..32, raised like the arrows.
  EXPECT_EQ(Kit.Pixel(t, x, 17), ColorToRGB(cl3DLight));
  EXPECT_EQ(Kit.Pixel(t, x + 16, 32), ColorToRGB(cl3DDkShadow));
  EXPECT_EQ(Kit.Pixel(t, x + 8, 25), ColorToRGB(clBtnFace));
  // Track: a checkerboard of highlight and face.
  const int y = 100;
  const bool even = (x + 4 + y) % 2 == 0;
  EXPECT_EQ(Kit.Pixel(t, x + 4, y), ColorToRGB(even ? clBtnHighlight : clBtnFace));
  EXPECT_EQ(Kit.Pixel(t, x + 5, y), ColorToRGB(even ? clBtnFace : clBtnHighlight));
  EXPECT_EQ(Kit.Pixel(t, x + 4, y + 1), ColorToRGB(even ? clBtnFace : clBtnHighlight));
}

TEST_F(ScrollTest, ThumbLengthFollowsThePageWithAMinimum) {
  TScrollTarget* t = MakeTarget();
  const int x = t->ClientWidth();
  auto thumbBottom = [&] {
    // The dark-shadow bottom row of the thumb, searched from its top.
    for (int y = 17; y < 183; ++y)
      if (Kit.Pixel(t, x + 8, y) == ColorToRGB(cl3DDkShadow)) return y;
    return -1;
  };
  t->SetRange(SB_VERT, 0, 99, 50, 0);  // half the range: 83 pixels
  Kit.Pump();
  EXPECT_EQ(thumbBottom(), 17 + 83 - 1);
  t->SetRange(SB_VERT, 0, 9999, 1, 0);  // tiny page: the minimum, 8 pixels
  Kit.Pump();
  EXPECT_EQ(thumbBottom(), 17 + 8 - 1);
  t->SetRange(SB_VERT, 0, 99, 0, 0);  // no page: a square thumb
  Kit.Pump();
  EXPECT_EQ(thumbBottom(), 17 + kBar - 1);
  t->SetRange(SB_VERT, 0, 99, 0, 99);  // at the end, just above the down arrow
  Kit.Pump();
  EXPECT_EQ(Kit.Pixel(t, x + 8, 182), ColorToRGB(cl3DDkShadow));
}

TEST_F(ScrollTest, PressedPartsLookPushed) {
  TScrollTarget* t = MakeTarget();
  const int x = t->ClientWidth();
  Kit.Press(t, V(t, 8));
  // A flat shadow frame and the triangle one pixel down and right.
  EXPECT_EQ(Kit.Pixel(t, x, 0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Kit.Pixel(t, x + 1, 1), ColorToRGB(clBtnFace));
  EXPECT_EQ(Kit.Pixel(t, x + 9, 7), ColorToRGB(clBtnText));
  EXPECT_EQ(Kit.Pixel(t, x + 8, 6), ColorToRGB(clBtnFace));
  Kit.Release();
  EXPECT_EQ(Kit.Pixel(t, x, 0), ColorToRGB(cl3DLight));

  // A held page part shows the track inverted (the thumb is at y 100..115).
  t->Follow = false;
  t->SetRange(SB_VERT, 0, 99, 10, 50);
  Kit.Pump();
  Kit.Press(t, V(t, 150));
  const bool even = (x + 4 + 150) % 2 == 0;
  const TColor light = TColor(ColorToRGB(clBtnHighlight) ^ 0xFFFFFF);
  const TColor face = TColor(ColorToRGB(clBtnFace) ^ 0xFFFFFF);
  EXPECT_EQ(Kit.Pixel(t, x + 4, 150), even ? light : face);
  EXPECT_EQ(Kit.Pixel(t, x + 4, 60), ColorToRGB(even ? clBtnHighlight : clBtnFace));  // above: untouched
  Kit.Release();
}

TEST_F(ScrollTest, TheCornerBetweenTwoBarsIsASizeGripOnlyWhenSizeable) {
  TScrollTarget* plain = MakeTarget(WS_VSCROLL | WS_HSCROLL, {0, 0, 120, 120});
  const int cx = plain->ClientWidth(), cy = plain->ClientHeight();
  EXPECT_EQ(cx, 120 - kBar);
  for (TPoint p : {TPoint{cx, cy}, TPoint{cx + 16, cy + 16}, TPoint{cx + 15, cy + 15}, TPoint{cx + 12, cy + 14}})
    EXPECT_EQ(Kit.Pixel(plain, p.X, p.Y), ColorToRGB(clBtnFace));

  TScrollTarget* sizeable = MakeTarget(WS_VSCROLL | WS_HSCROLL | WS_THICKFRAME, {150, 0, 270, 120});
  const int sx = sizeable->ClientWidth(), sy = sizeable->ClientHeight();
  // Lines of shadow at distances 1 and 2 from the corner, highlight at 3.
  EXPECT_EQ(Kit.Pixel(sizeable, sx + 16, sy + 16), ColorToRGB(clBtnFace));
  EXPECT_EQ(Kit.Pixel(sizeable, sx + 15, sy + 16), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Kit.Pixel(sizeable, sx + 15, sy + 15), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Kit.Pixel(sizeable, sx + 14, sy + 15), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(Kit.Pixel(sizeable, sx + 12, sy + 16), ColorToRGB(clBtnFace));
}

// [SECTION] The themed look

TEST_F(ScrollTest, ThemedBarsDifferFromClassicAndShowHotParts) {
  TScrollTarget* t = MakeTarget();
  const int x = t->ClientWidth();
  const TPoint arrowFace{x + 3, 3}, track{x + 4, 100}, thumb{x + 8, 25};
  const TColor classicArrow = Kit.Pixel(t, arrowFace.X, arrowFace.Y);
  const TColor classicTrack = Kit.Pixel(t, track.X, track.Y);
  const TColor classicTrack2 = Kit.Pixel(t, track.X + 1, track.Y);
  const TColor classicThumb = Kit.Pixel(t, thumb.X, thumb.Y);

  SetThemed(true);
  RedrawWindow(t->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  Kit.Pump();
  const TColor themedArrow = Kit.Pixel(t, arrowFace.X, arrowFace.Y);
  EXPECT_NE(themedArrow, classicArrow);
  // No checkerboard: the track is the theme's smooth fill.
  for (int dx = 0; dx < 2; ++dx) {
    EXPECT_NE(Kit.Pixel(t, track.X + dx, track.Y), classicTrack);
    EXPECT_NE(Kit.Pixel(t, track.X + dx, track.Y), classicTrack2);
  }
  EXPECT_NE(Kit.Pixel(t, thumb.X, thumb.Y), classicThumb);

  // The arrow under the pointer is hot; it cools when the pointer leaves.
  Kit.MoveTo(t, V(t, 8));
  const TColor hotArrow = Kit.Pixel(t, arrowFace.X, arrowFace.Y);
  EXPECT_NE(hotArrow, themedArrow);
  Kit.MoveTo(t, {50, 50});
  EXPECT_EQ(Kit.Pixel(t, arrowFace.X, arrowFace.Y), themedArrow);

  // Pressed differs from hot.
  Kit.Press(t, V(t, 8));
  EXPECT_NE(Kit.Pixel(t, arrowFace.X, arrowFace.Y), hotArrow);
  Kit.Release();
  EXPECT_EQ(t->Take(), (Notes{"V:LINEUP", "V:ENDSCROLL"}));
}

// [SECTION] TScrollBar

class ScrollBarTest : public ScrollTest {
protected:
  TScrollBar* MakeBar(TScrollBarKind kind = sbHorizontal) {
    if (!Form) Form = Kit.CreateForm(300, 300);
    auto* bar = new TScrollBar(Form);
    bar->SetKind(kind);
    bar->SetLeft(10);
    bar->SetTop(10);
    bar->SetParent(Form);
    bar->OnScroll = [this](TObject*, TScrollCode code, int& pos) {
      Log.push_back(CodeName(int(code)) + " " + std::to_string(pos));
    };
    bar->OnChange = [this, bar](TObject*) { Log.push_back("change " + std::to_string(bar->Position())); };
    Kit.Pump();
    return bar;
  }
  Notes TakeLog() {
    Notes out;
    out.swap(Log);
    return out;
  }
  Notes Log;
};

TEST_F(ScrollBarTest, Defaults) {
  TScrollBar* bar = MakeBar();
  EXPECT_EQ(bar->Kind(), sbHorizontal);
  EXPECT_EQ(bar->Min(), 0);
  EXPECT_EQ(bar->Max(), 100);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_EQ(bar->PageSize(), 0);
  EXPECT_EQ(bar->SmallChange(), 1);
  EXPECT_EQ(bar->LargeChange(), 1);
  EXPECT_EQ(bar->Width(), 121);
  EXPECT_EQ(bar->Height(), kBar);
  EXPECT_TRUE(bar->TabStop());
  EXPECT_EQ(GetClassName(bar->Handle()), "ScrollBar");
  EXPECT_FALSE(GetWindowLong(bar->Handle(), GWL_STYLE) & SBS_VERT);
  TScrollInfo si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(bar->Handle(), SB_CTL, si));
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, 100);
  EXPECT_EQ(si.nPage, 0u);
}

TEST_F(ScrollBarTest, SetParamsChecksTheRangeAndKeepsThePositionInside) {
  TScrollBar* bar = MakeBar();
  bar->SetParams(50, 10, 60);
  EXPECT_EQ(TakeLog(), Notes{"change 50"});
  EXPECT_EQ(GetScrollPos(bar->Handle(), SB_CTL), 50);
  bar->SetMax(40);  // the position follows into the range
  EXPECT_EQ(bar->Position(), 40);
  EXPECT_EQ(TakeLog(), Notes{"change 40"});
  bar->SetPosition(5);
  EXPECT_EQ(bar->Position(), 10);
  bar->SetPosition(10);  // unchanged: no event
  EXPECT_EQ(TakeLog(), Notes{"change 10"});
  EXPECT_THROW(bar->SetParams(0, 10, 5), EInvalidOperation);
  bar->SetPageSize(20);
  EXPECT_THROW(bar->SetMax(15), EInvalidOperation);
  EXPECT_THROW(bar->SetPageSize(41), EInvalidOperation);
  EXPECT_EQ(bar->Max(), 40);
  EXPECT_EQ(bar->PageSize(), 20);
  bar->SetSmallChange(0);
  EXPECT_EQ(bar->SmallChange(), 1);
  TScrollInfo si;
  si.fMask = SIF_ALL;
  GetScrollInfo(bar->Handle(), SB_CTL, si);
  EXPECT_EQ(si.nMin, 10);
  EXPECT_EQ(si.nMax, 40);
  EXPECT_EQ(si.nPage, 20u);
}

TEST_F(ScrollBarTest, KindSwapsTheSidesAndTheStyle) {
  TScrollBar* bar = MakeBar();
  bar->SetParams(30, 0, 100);
  bar->SetKind(sbVertical);
  Kit.Pump();
  EXPECT_EQ(bar->Width(), kBar);
  EXPECT_EQ(bar->Height(), 121);
  EXPECT_TRUE(GetWindowLong(bar->Handle(), GWL_STYLE) & SBS_VERT);
  EXPECT_EQ(GetScrollPos(bar->Handle(), SB_CTL), 30);
}

TEST_F(ScrollBarTest, ClicksReachOnScrollAndPositionThroughTheParent) {
  // 121 wide: arrows at x 0..16 and 104..120, a square thumb with 70 pixels to travel.
  TScrollBar* bar = MakeBar();
  bar->SetLargeChange(10);
  TakeLog();
  Kit.Click(bar, {112, 8});
  EXPECT_EQ(TakeLog(), (Notes{"LINEDOWN 1", "change 1", "ENDSCROLL 1"}));
  Kit.Click(bar, {80, 8});
  EXPECT_EQ(TakeLog(), (Notes{"PAGEDOWN 11", "change 11", "ENDSCROLL 11"}));
  Kit.Click(bar, {8, 8});
  EXPECT_EQ(TakeLog(), (Notes{"LINEUP 10", "change 10", "ENDSCROLL 10"}));
  EXPECT_EQ(GetScrollPos(bar->Handle(), SB_CTL), 10);
  EXPECT_EQ(bar->Handle(), GetFocus());  // a tab stop takes the focus when pressed
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksThePosition) {
  TScrollBar* bar = MakeBar();
  TakeLog();
  // The thumb is at x 17..33; 35 pixels of travel are half the range.
  Kit.Drag(bar, {25, 8}, {60, 8}, 1);
  EXPECT_EQ(TakeLog(), (Notes{"THUMBTRACK 0", "THUMBTRACK 50", "change 50", "THUMBPOSITION 50", "ENDSCROLL 50"}));
  EXPECT_EQ(bar->Position(), 50);
}

TEST_F(ScrollBarTest, OnScrollMayChangeThePosition) {
  TScrollBar* bar = MakeBar();
  bar->OnScroll = [](TObject*, TScrollCode code, int& pos) {
    if (code == scLineDown) pos = 7;
  };
  Kit.Click(bar, {112, 8});
  EXPECT_EQ(bar->Position(), 7);
}

TEST_F(ScrollBarTest, ScrollingStopsWhereTheLastPageStarts) {
  TScrollBar* bar = MakeBar();
  bar->SetPageSize(20);
  bar->SetPosition(80);
  TakeLog();
  Kit.Click(bar, {112, 8});
  Kit.Click(bar, {112, 8});
  EXPECT_EQ(bar->Position(), 81);
  EXPECT_EQ(TakeLog(), (Notes{"LINEDOWN 81", "change 81", "ENDSCROLL 81", "LINEDOWN 81", "ENDSCROLL 81"}));
}

TEST_F(ScrollBarTest, KeysWhenFocused) {
  TScrollBar* bar = MakeBar(sbVertical);
  auto* other = new TScrollTarget(Form);
  other->SetBoundsRect({100, 100, 150, 150});
  other->SetParent(Form);
  bar->SetParams(50, 0, 100);
  bar->SetPageSize(10);
  bar->SetLargeChange(10);
  bar->SetSmallChange(2);
  bar->SetFocus();
  Kit.Pump();
  TakeLog();
  struct TCase {
    int Key;
    Notes Expected;
  };
  const TCase cases[] = {
      {VK_DOWN, {"LINEDOWN 52", "change 52", "ENDSCROLL 52"}},
      {VK_RIGHT, {"LINEDOWN 54", "change 54", "ENDSCROLL 54"}},
      {VK_UP, {"LINEUP 52", "change 52", "ENDSCROLL 52"}},
      {VK_LEFT, {"LINEUP 50", "change 50", "ENDSCROLL 50"}},
      {VK_NEXT, {"PAGEDOWN 60", "change 60", "ENDSCROLL 60"}},
      {VK_PRIOR, {"PAGEUP 50", "change 50", "ENDSCROLL 50"}},
      {VK_END, {"BOTTOM 91", "change 91", "ENDSCROLL 91"}},
      {VK_HOME, {"TOP 0", "change 0", "ENDSCROLL 0"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Key);
    Kit.KeyPress(c.Key);
    EXPECT_EQ(TakeLog(), c.Expected);
    EXPECT_EQ(GetFocus(), bar->Handle());  // arrows do not move the focus
  }
}

TEST_F(ScrollBarTest, VerticalBarSendsVerticalRequests) {
  TScrollBar* bar = MakeBar(sbVertical);
  TakeLog();
  Kit.Click(bar, {8, 112});
  EXPECT_EQ(TakeLog(), (Notes{"LINEDOWN 1", "change 1", "ENDSCROLL 1"}));
  // The parent got a WM_VSCROLL naming the bar (reflected as CN_VSCROLL).
  TMessage m{WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), HwndToParam(bar->Handle()), 0};
  Form->Perform(m.Msg, m.WParam, m.LParam);
  EXPECT_EQ(TakeLog(), (Notes{"LINEDOWN 2", "change 2"}));
}

TEST_F(ScrollBarTest, DisabledBarIsGreyAndTakesNoPresses) {
  TScrollBar* bar = MakeBar();
  bar->SetEnabled(false);
  Kit.Pump();
  TakeLog();
  Kit.Click(bar, {112, 8});
  Kit.Click(bar, {80, 8});
  EXPECT_EQ(TakeLog(), Notes{});
  // The right arrow's glyph (columns 110..113, its point at 113) is greyed
  // with a highlight copy one pixel down and right, and the thumb is gone.
  EXPECT_EQ(Kit.Pixel(bar, 110, 8), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Kit.Pixel(bar, 114, 9), ColorToRGB(clBtnHighlight));
  EXPECT_NE(Kit.Pixel(bar, 17, 0), ColorToRGB(cl3DLight));
  bar->SetEnabled(true);
  Kit.Pump();
  EXPECT_EQ(Kit.Pixel(bar, 110, 8), ColorToRGB(clBtnText));
  EXPECT_EQ(Kit.Pixel(bar, 113, 8), ColorToRGB(clBtnText));
  EXPECT_EQ(Kit.Pixel(bar, 114, 9), ColorToRGB(clBtnFace));
  EXPECT_EQ(Kit.Pixel(bar, 17, 0), ColorToRGB(cl3DLight));
}

// [SECTION] The window manager's scroll-bar control on its own

TEST_F(ScrollTest, AScrollBarWindowReportsToItsParentAndDrawsASizeGrip) {
  TScrollTarget* parent = MakeTarget(0);
  TCreateInfo ci;
  ci.ClassName = "ScrollBar";
  ci.Style = WS_CHILD | WS_VISIBLE | SBS_VERT;
  ci.X = 10;
  ci.Y = 10;
  ci.Width = kBar;
  ci.Height = 100;
  ci.Parent = parent->Handle();
  HWND bar = CreateWindowEx(ci);
  ASSERT_NE(bar, nullptr);
  SetScrollRange(bar, SB_CTL, 0, 50, false);
  Kit.Pump();
  Kit.Click(parent, {18, 105});  // the down arrow
  Kit.Drag(parent, {18, 30}, {18, 60}, 1);
  EXPECT_EQ(parent->Take(), (Notes{"V:LINEDOWN", "V:ENDSCROLL", "V:THUMBTRACK 0", "V:THUMBTRACK 31",
                                   "V:THUMBPOSITION 31", "V:ENDSCROLL"}));
  EXPECT_EQ(SendMessage(bar, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);

  ci.Style = WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP;
  ci.X = 100;
  ci.Y = 100;
  ci.Height = kBar;
  HWND grip = CreateWindowEx(ci);
  ASSERT_NE(grip, nullptr);
  Kit.Pump();
  EXPECT_EQ(Kit.Pixel(parent, 116, 116), ColorToRGB(clBtnFace));
  EXPECT_EQ(Kit.Pixel(parent, 115, 116), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Kit.Pixel(parent, 114, 115), ColorToRGB(clBtnHighlight));
  Kit.Click(parent, {108, 108});
  EXPECT_EQ(parent->Take(), Notes{});
}

// [SECTION] A view that scrolls its lines

// Twenty lines of 10 pixels, each in its own colour; ten fit the client area.
class TLinesView : public TCustomControl {
public:
  static constexpr int kLines = 20, kLineHeight = 10;
  explicit TLinesView(TComponent* owner) : TCustomControl(owner) {}
  static TColor LineColor(int i) { return RGB(10 * i, 255 - 10 * i, 100); }
  int TopLine() const { return FTop; }

  void UpdateBar() {
    TScrollInfo si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = kLines - 1;
    si.nPage = UINT(ClientHeight() / kLineHeight);
    si.nPos = FTop;
    SetScrollInfo(Handle(), SB_VERT, si, true);
  }

protected:
  void CreateParams(TCreateParams& params) override {
    TCustomControl::CreateParams(params);
    params.Style |= WS_VSCROLL;
  }
  void CreateWnd() override {
    TCustomControl::CreateWnd();
    UpdateBar();
  }
  void WMVScroll(TMessage& m) override {
    const int page = ClientHeight() / kLineHeight;
    int top = FTop;
    switch (m.WParamLo()) {
      case SB_LINEUP: --top; break;
      case SB_LINEDOWN: ++top; break;
      case SB_PAGEUP: top -= page; break;
      case SB_PAGEDOWN: top += page; break;
      case SB_THUMBTRACK: {
        TScrollInfo si;
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(Handle(), SB_VERT, si);
        top = si.nTrackPos;
        break;
      }
      default: return;
    }
    top = std::clamp(top, 0, kLines - page);
    if (top == FTop) return;
    FTop = top;
    SetScrollPos(Handle(), SB_VERT, FTop, true);
    Invalidate();
  }
  void Paint() override {
    for (int i = 0; i < kLines; ++i) {
      Canvas()->Brush().SetColor(LineColor(i));
      Canvas()->FillRect({0, (i - FTop) * kLineHeight, ClientWidth(), (i - FTop + 1) * kLineHeight});
    }
  }

private:
  int FTop = 0;
};

TEST_F(ScrollTest, AViewScrolledToTheEndShowsItsLastLine) {
  Form = Kit.CreateForm(300, 300);
  auto* view = new TLinesView(Form);
  view->SetBoundsRect({10, 10, 110, 110});
  view->SetParent(Form);
  Kit.Pump();
  const int bottomRow = view->ClientHeight() - 1;
  EXPECT_EQ(Kit.Pixel(view, 20, bottomRow), TLinesView::LineColor(9));
  // A page down from the track below the thumb.
  Kit.Click(view, {view->ClientWidth() + 8, 80});
  EXPECT_EQ(view->TopLine(), 10);
  EXPECT_EQ(Kit.Pixel(view, 20, bottomRow), TLinesView::LineColor(19));
  EXPECT_EQ(Kit.Pixel(view, 20, 0), TLinesView::LineColor(10));
  // The down arrow at the end changes nothing; the thumb sits at the bottom.
  Kit.Click(view, {view->ClientWidth() + 8, 95});
  EXPECT_EQ(view->TopLine(), 10);
  EXPECT_EQ(Kit.Pixel(view, view->ClientWidth() + 8, 82), ColorToRGB(cl3DDkShadow));
  // Dragging the thumb back to the top shows the first line again.
  Kit.Drag(view, {view->ClientWidth() + 8, 50}, {view->ClientWidth() + 8, 0}, 2);
  EXPECT_EQ(view->TopLine(), 0);
  EXPECT_EQ(Kit.Pixel(view, 20, 0), TLinesView::LineColor(0));
}

}  // namespace
