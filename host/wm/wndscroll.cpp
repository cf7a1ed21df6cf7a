// Scroll bars: the look of a window's standard bars and of scroll-bar
// controls (classic 3D parts, or the theme's parts when themed drawing is
// on), and their handling: presses on the arrows and the track turned into
// WM_VSCROLL / WM_HSCROLL with auto-repeat, thumb dragging, hot tracking,
// the keyboard of a scroll-bar control and the wheel.
//
// A press is not a modal loop: the bar takes the capture, and while it
// tracks, the pointer's moves and the release come here from the input
// translation instead of reaching the window (wndinput.cpp). Auto-repeat
// runs on a timer of a hidden message-only window, so it follows the
// window manager's clock.
#include <algorithm>
#include <cstdlib>
#include <strings.h>
#include <utility>
#include <vector>

#include "host/gfx/graphics.h"
#include "host/wm/themes.h"
#include "host/wm/wndstate.h"

using namespace ThemeParts;

namespace {

constexpr UINT FirstRepeatDelay = 400;  // ms from the press to the first repeat
constexpr UINT RepeatInterval = 50;     // ms between later repeats
constexpr UINT_PTR RepeatTimerId = 1;
// How far the pointer may stray sideways from a bar, in bar thicknesses,
// before a dragged thumb goes back to where it started.
constexpr int SnapBackThicknesses = 8;

// The parts of a bar along its axis, from the low end (top / left).
enum TPart { ptNone, ptArrowLow, ptTrackLow, ptThumb, ptTrackHigh, ptArrowHigh };

// Where the parts of a bar lie (in whatever coordinates the bar's rectangle
// is given).
struct TLayout {
  bool Vertical = true;
  TRect Bar{};
  TRect ArrowLow{};
  TRect ArrowHigh{};
  TRect Track{};   // between the arrows
  TRect Thumb{};   // empty when the bar shows no thumb
  int Thickness = 0;
  int TrackLength = 0;
  int ThumbLength = 0;
  int ThumbOffset = 0;  // from the track's start
};

// What a bar of a window is now.
struct TBar {
  HWND Hwnd = nullptr;
  int Which = SB_VERT;  // SB_HORZ, SB_VERT or SB_CTL
  bool Vertical = true;
  TRect Rect{};  // window coordinates
  TScrollInfo Info{};
  UINT Disabled = 0;  // ESB_* arrows that take no presses (both: the whole bar)
};

// A press being tracked.
struct TTracking {
  HWND Hwnd = nullptr;
  int Which = SB_VERT;
  TPart Part = ptNone;
  bool Over = true;        // the pointer is over the pressed part (it shows pushed)
  bool Repeating = false;  // the first repeat has happened
  TPoint Press{};          // window coordinates
  int StartOffset = 0;     // the thumb's offset at the press
  int ThumbOffset = -1;    // where the dragged thumb is drawn
  int StartPos = 0;
  int TrackPos = 0;
};

struct THot {
  HWND Hwnd = nullptr;
  int Which = SB_VERT;
  TPart Part = ptNone;
};

struct TWheelRemainder {
  HWND Hwnd = nullptr;
  int Bar = SB_VERT;
  int Delta = 0;
};

TTracking Tracking;
THot Hot;
bool ReleasingCapture = false;  // the tracker lets the capture go itself
std::vector<TWheelRemainder> WheelRemainders;

// [SECTION] Bars and their parts

bool IsScrollBarControl(HWND hwnd) { return strcasecmp(hwnd->ClassName.c_str(), "ScrollBar") == 0; }

bool IsSizeBoxControl(HWND hwnd) { return (hwnd->Style & (SBS_SIZEBOX | SBS_SIZEGRIP)) != 0; }

int MaxScrollPos(const TScrollInfo& si) {
  const int page = si.nPage > 0 ? int(si.nPage) - 1 : 0;
  return std::max(si.nMin, si.nMax - page);
}

bool HasSomethingToScroll(const TScrollInfo& si) {
  if (si.nMax <= si.nMin) return false;
  return si.nPage == 0 || int(si.nPage) <= si.nMax - si.nMin;
}

bool GetBar(HWND hwnd, int which, TBar& bar) {
  if (!wm::Live(hwnd) || which < SB_HORZ || which > SB_CTL) return false;
  bar.Hwnd = hwnd;
  bar.Which = which;
  if (which == SB_CTL) {
    if (!IsScrollBarControl(hwnd) || IsSizeBoxControl(hwnd)) return false;
    bar.Vertical = (hwnd->Style & SBS_VERT) != 0;
    bar.Rect = hwnd->Client;
  } else {
    bar.Vertical = which == SB_VERT;
    bar.Rect = wm::ScrollBarRect(hwnd, which);
  }
  if (bar.Rect.IsEmpty()) return false;
  bar.Info = hwnd->Scroll[which];
  bar.Disabled = hwnd->ScrollDisabled[which] & ESB_DISABLE_BOTH;
  const bool windowDisabled = which == SB_CTL && (hwnd->Style & WS_DISABLED);
  if (windowDisabled || !HasSomethingToScroll(bar.Info)) bar.Disabled = ESB_DISABLE_BOTH;
  return true;
}

int Along(TPoint p, bool vertical) { return vertical ? p.Y : p.X; }

// The parts of a bar in rect. thumbOffset >= 0 places the thumb there
// instead of at the position (a thumb being dragged).
TLayout LayoutOf(const TRect& rect, bool vertical, const TScrollInfo& si, bool showThumb, int thumbOffset = -1) {
  TLayout l;
  l.Vertical = vertical;
  l.Bar = rect;
  const int length = vertical ? rect.Height() : rect.Width();
  l.Thickness = vertical ? rect.Width() : rect.Height();
  const int arrow = std::min(l.Thickness, length / 2);
  if (vertical) {
    l.ArrowLow = {rect.Left, rect.Top, rect.Right, rect.Top + arrow};
    l.ArrowHigh = {rect.Left, rect.Bottom - arrow, rect.Right, rect.Bottom};
    l.Track = {rect.Left, rect.Top + arrow, rect.Right, rect.Bottom - arrow};
  } else {
    l.ArrowLow = {rect.Left, rect.Top, rect.Left + arrow, rect.Bottom};
    l.ArrowHigh = {rect.Right - arrow, rect.Top, rect.Right, rect.Bottom};
    l.Track = {rect.Left + arrow, rect.Top, rect.Right - arrow, rect.Bottom};
  }
  l.TrackLength = std::max(0, length - 2 * arrow);
  if (!showThumb) return l;
  // A page-less bar has a square thumb; a page gives a proportional one,
  // never shorter than half the default thumb.
  const int minThumb = GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB) / 2;
  int thumb = l.Thickness;
  if (si.nPage > 0) {
    const int64_t range = int64_t(si.nMax) - si.nMin + 1;
    thumb = int(int64_t(l.TrackLength) * si.nPage / std::max<int64_t>(1, range));
    thumb = std::max(thumb, minThumb);
  }
  if (thumb > l.TrackLength || l.TrackLength < minThumb) return l;  // no room for a thumb
  const int free = l.TrackLength - thumb;
  const int maxPos = MaxScrollPos(si);
  int offset = 0;
  if (maxPos > si.nMin && free > 0) {
    const int64_t span = int64_t(maxPos) - si.nMin;
    const int64_t at = std::clamp<int64_t>(int64_t(si.nPos) - si.nMin, 0, span);
    offset = int((at * free + span / 2) / span);
  }
  if (thumbOffset >= 0) offset = std::min(thumbOffset, free);
  l.ThumbLength = thumb;
  l.ThumbOffset = offset;
  if (vertical) {
    l.Thumb = {rect.Left, l.Track.Top + offset, rect.Right, l.Track.Top + offset + thumb};
  } else {
    l.Thumb = {l.Track.Left + offset, rect.Top, l.Track.Left + offset + thumb, rect.Bottom};
  }
  return l;
}

// The position a thumb offset stands for.
int PosFromOffset(const TLayout& l, const TScrollInfo& si, int offset) {
  const int free = l.TrackLength - l.ThumbLength;
  const int maxPos = MaxScrollPos(si);
  if (free <= 0 || maxPos <= si.nMin) return si.nMin;
  const int64_t span = int64_t(maxPos) - si.nMin;
  return int(si.nMin + (int64_t(std::clamp(offset, 0, free)) * span + free / 2) / free);
}

int TrackingThumbOffset(const TBar& bar) {
  if (Tracking.Hwnd == bar.Hwnd && Tracking.Which == bar.Which && Tracking.Part == ptThumb)
    return Tracking.ThumbOffset;
  return -1;
}

TLayout LayoutOf(const TBar& bar) {
  return LayoutOf(bar.Rect, bar.Vertical, bar.Info, bar.Disabled != ESB_DISABLE_BOTH, TrackingThumbOffset(bar));
}

TPart PartAt(const TLayout& l, TPoint p) {
  if (!l.Bar.Contains(p)) return ptNone;
  if (l.ArrowLow.Contains(p)) return ptArrowLow;
  if (l.ArrowHigh.Contains(p)) return ptArrowHigh;
  if (l.Thumb.IsEmpty()) return ptNone;
  const int a = Along(p, l.Vertical);
  const int start = l.Vertical ? l.Thumb.Top : l.Thumb.Left;
  const int end = l.Vertical ? l.Thumb.Bottom : l.Thumb.Right;
  if (a < start) return ptTrackLow;
  if (a >= end) return ptTrackHigh;
  return ptThumb;
}

bool PartEnabled(const TBar& bar, TPart part) {
  switch (part) {
    case ptArrowLow: return !(bar.Disabled & ESB_DISABLE_LTUP);
    case ptArrowHigh: return !(bar.Disabled & ESB_DISABLE_RTDN);
    case ptNone: return false;
    default: return bar.Disabled != ESB_DISABLE_BOTH;
  }
}

int CodeOf(TPart part) {
  switch (part) {
    case ptArrowLow: return SB_LINEUP;
    case ptTrackLow: return SB_PAGEUP;
    case ptTrackHigh: return SB_PAGEDOWN;
    case ptArrowHigh: return SB_LINEDOWN;
    default: return SB_ENDSCROLL;
  }
}

TPoint WindowPointOf(HWND hwnd, TPoint screen) {
  const TPoint o = wm::ScreenOrigin(hwnd);
  return {screen.X - o.X, screen.Y - o.Y};
}

void RedrawBar(HWND hwnd, int which) {
  if (!wm::Live(hwnd) || hwnd->Destroying) return;
  if (which == SB_CTL) {
    InvalidateRect(hwnd, nullptr, false);
  } else {
    hwnd->NcPaint = true;
    wm::MarkDirty(hwnd);
  }
}

// WM_VSCROLL / WM_HSCROLL to the window (its parent for a scroll-bar
// control, with LParam = the control).
void Notify(HWND hwnd, int which, bool vertical, int code, int pos = 0) {
  if (!wm::Live(hwnd) || hwnd->Destroying) return;
  const UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
  const WPARAM wParam = MAKEWPARAM(code, int(uint16_t(pos)));
  if (which == SB_CTL) {
    const HWND parent = GetParent(hwnd);
    if (parent) SendMessage(parent, msg, wParam, HwndToParam(hwnd));
  } else {
    SendMessage(hwnd, msg, wParam, 0);
  }
}

// [SECTION] The repeat timer

struct TRepeatTarget : IWindowTarget {
  void WindowMessage(HWND hwnd, TMessage& m) override;
};
TRepeatTarget RepeatTarget;
HWND RepeatWindow = nullptr;

HWND RepeatTimerWindow() {
  if (RepeatWindow && wm::Live(RepeatWindow) && GetWindowTarget(RepeatWindow) == &RepeatTarget) return RepeatWindow;
  TCreateInfo info;
  info.ClassName = "ScrollBarRepeat";
  info.Parent = HWND_MESSAGE;
  info.Target = &RepeatTarget;
  RepeatWindow = CreateWindowEx(info);
  return RepeatWindow;
}

void StopRepeat() {
  if (RepeatWindow && wm::Live(RepeatWindow) && GetWindowTarget(RepeatWindow) == &RepeatTarget)
    KillTimer(RepeatWindow, RepeatTimerId);
}

void RepeatTick() {
  if (!Tracking.Hwnd || Tracking.Part == ptThumb) {
    StopRepeat();
    return;
  }
  if (!Tracking.Repeating) {
    Tracking.Repeating = true;
    SetTimer(RepeatTimerWindow(), RepeatTimerId, RepeatInterval);
  }
  TBar bar;
  if (!GetBar(Tracking.Hwnd, Tracking.Which, bar)) return;
  // The part under the pointer now: a page repeat stops once the thumb
  // has reached the pointer.
  const TPart under = PartAt(LayoutOf(bar), WindowPointOf(bar.Hwnd, Wm().CursorPos));
  const bool over = under == Tracking.Part;
  if (over != Tracking.Over) {
    Tracking.Over = over;
    RedrawBar(bar.Hwnd, bar.Which);
  }
  if (over && PartEnabled(bar, Tracking.Part)) Notify(bar.Hwnd, bar.Which, bar.Vertical, CodeOf(Tracking.Part));
}

void TRepeatTarget::WindowMessage(HWND hwnd, TMessage& m) {
  if (m.Msg == WM_TIMER && m.WParam == RepeatTimerId) {
    RepeatTick();
    return;
  }
  DefWindowProc(hwnd, m);
}

// [SECTION] Tracking a press

void StartTracking(HWND hwnd, int which, TPoint p) {
  TBar bar;
  if (!GetBar(hwnd, which, bar)) return;
  const TLayout l = LayoutOf(bar);
  const TPart part = PartAt(l, p);
  if (!PartEnabled(bar, part)) return;
  Tracking = TTracking();
  Tracking.Hwnd = hwnd;
  Tracking.Which = which;
  Tracking.Part = part;
  Tracking.Press = p;
  Tracking.StartOffset = l.ThumbOffset;
  Tracking.StartPos = bar.Info.nPos;
  Tracking.TrackPos = bar.Info.nPos;
  if (part == ptThumb) Tracking.ThumbOffset = l.ThumbOffset;
  SetCapture(hwnd);
  if (Tracking.Hwnd != hwnd || !wm::Live(hwnd)) return;
  RedrawBar(hwnd, which);
  if (part == ptThumb) {
    hwnd->Scroll[which].nTrackPos = Tracking.TrackPos;
    Notify(hwnd, which, bar.Vertical, SB_THUMBTRACK, Tracking.TrackPos);
    return;
  }
  Notify(hwnd, which, bar.Vertical, CodeOf(part));
  if (Tracking.Hwnd == hwnd) SetTimer(RepeatTimerWindow(), RepeatTimerId, FirstRepeatDelay);
}

void TrackMove(TPoint screen) {
  TBar bar;
  if (!GetBar(Tracking.Hwnd, Tracking.Which, bar)) return;
  const TPoint p = WindowPointOf(bar.Hwnd, screen);
  if (Tracking.Part != ptThumb) {
    const bool over = PartAt(LayoutOf(bar), p) == Tracking.Part;
    if (over != Tracking.Over) {
      Tracking.Over = over;
      RedrawBar(bar.Hwnd, bar.Which);
    }
    return;
  }
  const TLayout l = LayoutOf(bar.Rect, bar.Vertical, bar.Info, true, Tracking.StartOffset);
  if (l.Thumb.IsEmpty()) return;
  // Too far to the side: the thumb goes back to where it started.
  const int margin = l.Thickness * SnapBackThicknesses;
  const int across = bar.Vertical ? p.X : p.Y;
  const int low = bar.Vertical ? bar.Rect.Left : bar.Rect.Top;
  const int high = bar.Vertical ? bar.Rect.Right : bar.Rect.Bottom;
  int offset = Tracking.StartOffset;
  int pos = Tracking.StartPos;
  if (across >= low - margin && across < high + margin) {
    const int free = l.TrackLength - l.ThumbLength;
    offset = std::clamp(Tracking.StartOffset + Along(p, bar.Vertical) - Along(Tracking.Press, bar.Vertical), 0, free);
    pos = PosFromOffset(l, bar.Info, offset);
  }
  if (offset != Tracking.ThumbOffset) {
    Tracking.ThumbOffset = offset;
    RedrawBar(bar.Hwnd, bar.Which);
  }
  if (pos != Tracking.TrackPos) {
    Tracking.TrackPos = pos;
    bar.Hwnd->Scroll[bar.Which].nTrackPos = pos;
    Notify(bar.Hwnd, bar.Which, bar.Vertical, SB_THUMBTRACK, pos);
  }
}

// Ends the tracking: the capture goes, then a dragged thumb reports where
// it was let go, then SB_ENDSCROLL.
void EndTracking(bool notify) {
  const TTracking t = Tracking;
  Tracking = TTracking();
  StopRepeat();
  if (GetCapture() == t.Hwnd) {
    ReleasingCapture = true;
    ReleaseCapture();
    ReleasingCapture = false;
  }
  if (!t.Hwnd || !wm::Live(t.Hwnd) || t.Hwnd->Destroying) return;
  RedrawBar(t.Hwnd, t.Which);
  if (!notify) return;
  TBar bar;
  const bool vertical = GetBar(t.Hwnd, t.Which, bar) ? bar.Vertical
                                                      : (t.Which == SB_VERT || (t.Hwnd->Style & SBS_VERT));
  if (t.Part == ptThumb) {
    t.Hwnd->Scroll[t.Which].nTrackPos = t.TrackPos;
    Notify(t.Hwnd, t.Which, vertical, SB_THUMBPOSITION, t.TrackPos);
  }
  Notify(t.Hwnd, t.Which, vertical, SB_ENDSCROLL);
}

// [SECTION] Hot tracking (shown by the themed look)

void SetHot(HWND hwnd, int which, TPart part) {
  if (Hot.Hwnd == hwnd && Hot.Which == which && Hot.Part == part) return;
  const THot old = Hot;
  Hot = {hwnd, which, part};
  if (!ThemeServices().Enabled()) return;
  if (old.Hwnd && wm::Live(old.Hwnd)) RedrawBar(old.Hwnd, old.Which);
  if (hwnd && (hwnd != old.Hwnd || which != old.Which)) RedrawBar(hwnd, which);
}

void UpdateHot(HWND hwnd, int which, TPoint p, bool nonClient) {
  TBar bar;
  TPart part = ptNone;
  if (GetBar(hwnd, which, bar)) {
    part = PartAt(LayoutOf(bar), p);
    if (!PartEnabled(bar, part)) part = ptNone;
  }
  if (part == ptNone) {
    if (Hot.Hwnd == hwnd) SetHot(nullptr, SB_VERT, ptNone);
    return;
  }
  SetHot(hwnd, which, part);
  TTrackMouseEvent track;
  track.dwFlags = TME_LEAVE | (nonClient ? TME_NONCLIENT : 0);
  track.hwndTrack = hwnd;
  TrackMouseEvent(track);
}

// [SECTION] The wheel

bool Wheel(HWND hwnd, TMessage& m) {
  const bool vertical = m.Msg == WM_MOUSEWHEEL;
  const int which = vertical ? SB_VERT : SB_HORZ;
  if (!(hwnd->Style & (vertical ? WS_VSCROLL : WS_HSCROLL))) return false;
  TBar bar;
  if (!GetBar(hwnd, which, bar) || bar.Disabled == ESB_DISABLE_BOTH) return false;
  // Up (away from the user) scrolls up; a tilt to the right scrolls right.
  const int delta = int(int16_t(m.WParamHi()));
  auto it = std::find_if(WheelRemainders.begin(), WheelRemainders.end(),
                         [&](const TWheelRemainder& r) { return r.Hwnd == hwnd && r.Bar == which; });
  if (it == WheelRemainders.end()) {
    WheelRemainders.push_back({hwnd, which, 0});
    it = WheelRemainders.end() - 1;
  }
  if ((it->Delta < 0) != (delta < 0)) it->Delta = 0;  // a turn the other way starts afresh
  it->Delta += delta;
  const int notches = it->Delta / WHEEL_DELTA;
  it->Delta -= notches * WHEEL_DELTA;
  UINT lines = 3;
  SystemParametersInfo(vertical ? SPI_GETWHEELSCROLLLINES : SPI_GETWHEELSCROLLCHARS, 0, &lines, 0);
  const bool forward = vertical ? notches < 0 : notches > 0;  // towards the high end
  for (int n = std::abs(notches); n > 0; --n) {
    if (lines == WHEEL_PAGESCROLL) {
      Notify(hwnd, which, vertical, forward ? SB_PAGEDOWN : SB_PAGEUP);
    } else {
      for (UINT k = 0; k < lines; ++k) Notify(hwnd, which, vertical, forward ? SB_LINEDOWN : SB_LINEUP);
    }
    if (!wm::Live(hwnd)) break;
  }
  m.Result = 0;
  return true;
}

// [SECTION] Drawing

void Fill(TCanvas& c, const TRect& r, TColor color) {
  if (r.IsEmpty()) return;
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(color);
  c.FillRect(r);
}

// One ring: top and left in one colour, bottom and right (with the
// top-right and bottom-left corners) in the other.
void Ring(TCanvas& c, const TRect& r, TColor topLeft, TColor bottomRight) {
  if (r.IsEmpty()) return;
  Fill(c, {r.Left, r.Top, r.Right - 1, r.Top + 1}, topLeft);
  Fill(c, {r.Left, r.Top, r.Left + 1, r.Bottom - 1}, topLeft);
  Fill(c, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, bottomRight);
  Fill(c, {r.Right - 1, r.Top, r.Right, r.Bottom}, bottomRight);
}

// A raised button face: light and dark-shadow outer ring, highlight and
// shadow inner ring, button face inside.
void RaisedFace(TCanvas& c, const TRect& r) {
  Ring(c, r, cl3DLight, cl3DDkShadow);
  Ring(c, InflateRect(r, -1, -1), clBtnHighlight, clBtnShadow);
  Fill(c, InflateRect(r, -2, -2), clBtnFace);
}

enum TDir { dirUp, dirDown, dirLeft, dirRight };

// A solid triangle centred in r: 4 rows (base 7) in a 17-pixel button.
void ArrowGlyph(TCanvas& c, const TRect& r, TDir dir, TColor color, int shift) {
  const int size = std::min(r.Width(), r.Height());
  const int h = std::max(1, (size - 4) / 3);
  if (dir == dirUp || dir == dirDown) {
    const int cx = r.Left + (r.Width() - 1) / 2 + shift;
    const int top = r.Top + (r.Height() - h) / 2 + shift;
    for (int i = 0; i < h; ++i) {
      const int half = dir == dirUp ? i : h - 1 - i;
      Fill(c, {cx - half, top + i, cx + half + 1, top + i + 1}, color);
    }
  } else {
    const int cy = r.Top + (r.Height() - 1) / 2 + shift;
    const int left = r.Left + (r.Width() - h) / 2 + shift;
    for (int i = 0; i < h; ++i) {
      const int half = dir == dirLeft ? i : h - 1 - i;
      Fill(c, {left + i, cy - half, left + i + 1, cy + half + 1}, color);
    }
  }
}

void ClassicArrow(TCanvas& c, const TRect& r, TDir dir, bool pressed, bool enabled) {
  if (r.IsEmpty()) return;
  if (pressed) {
    // Pushed: a flat shadow frame, the glyph one pixel down and right.
    Ring(c, r, clBtnShadow, clBtnShadow);
    Fill(c, InflateRect(r, -1, -1), clBtnFace);
    ArrowGlyph(c, r, dir, clBtnText, 1);
    return;
  }
  RaisedFace(c, r);
  if (enabled) {
    ArrowGlyph(c, r, dir, clBtnText, 0);
  } else {
    // Greyed: a highlight copy under the shadow-coloured glyph.
    ArrowGlyph(c, r, dir, clBtnHighlight, 1);
    ArrowGlyph(c, r, dir, clBtnShadow, 0);
  }
}

// The track: a checkerboard of highlight and face fixed to the canvas's
// origin; a held page part shows it inverted.
void ClassicTrack(TCanvas& c, const TRect& r, bool pressed) {
  if (r.IsEmpty()) return;
  uint32_t light = ColorToPixel(ColorToRGB(clBtnHighlight));
  uint32_t face = ColorToPixel(ColorToRGB(clBtnFace));
  if (pressed) {
    light ^= 0xFFFFFF;
    face ^= 0xFFFFFF;
  }
  TFillPaint paint;
  paint.Kind = TFillPaint::Hatched;
  paint.Pixel = light;
  paint.Back = face;
  paint.BackOpaque = true;
  for (int row = 0; row < 8; ++row) paint.HatchRows[row] = (row % 2) ? 0x55 : 0xAA;
  paint.Origin = c.ToSurface({0, 0});
  c.FillLogicalRect(r, paint);
}

// Three groups of diagonal lines (shadow, shadow, highlight) towards the
// bottom-right corner (bottom-left when mirrored).
void ClassicSizeGrip(TCanvas& c, const TRect& r, bool leftAligned) {
  const int n = std::min(r.Width(), r.Height());
  if (n <= 0) return;
  const int bottom = r.Bottom - 1;
  for (int t = 1; t <= 11 && t < n; ++t) {
    const int k = t % 4;
    if (k == 0) continue;
    const TColor color = k == 3 ? clBtnHighlight : clBtnShadow;
    // The line of pixels whose distance from the corner (dx + dy) is t.
    for (int dy = 0; dy <= t; ++dy) {
      const int dx = t - dy;
      const int x = leftAligned ? r.Left + dx : r.Right - 1 - dx;
      Fill(c, {x, bottom - dy, x + 1, bottom - dy + 1}, color);
    }
  }
}

bool Draw(TCanvas& c, const TThemedElementDetails& d, const TRect& r) {
  if (r.IsEmpty()) return true;
  return ThemeServices().DrawElement(c, d, r);
}

// The state (0 normal, 1 hot, 2 pressed, 3 disabled) of a part.
int StateOf(const TBar& bar, TPart part) {
  if (!PartEnabled(bar, part)) return 3;
  if (Tracking.Hwnd == bar.Hwnd && Tracking.Which == bar.Which && Tracking.Part == part &&
      (Tracking.Over || part == ptThumb))
    return 2;
  if (Hot.Hwnd == bar.Hwnd && Hot.Which == bar.Which && Hot.Part == part) return 1;
  return 0;
}

bool ThemedBar(TCanvas& c, const TBar& bar, const TLayout& l) {
  if (!ThemeServices().Enabled()) return false;
  const int lowDir = bar.Vertical ? ABS_UPNORMAL : ABS_LEFTNORMAL;
  const int highDir = bar.Vertical ? ABS_DOWNNORMAL : ABS_RIGHTNORMAL;
  if (!Draw(c, {"SCROLLBAR", SBP_ARROWBTN, lowDir + StateOf(bar, ptArrowLow)}, l.ArrowLow)) return false;
  Draw(c, {"SCROLLBAR", SBP_ARROWBTN, highDir + StateOf(bar, ptArrowHigh)}, l.ArrowHigh);
  const int lowTrack = bar.Vertical ? SBP_UPPERTRACKVERT : SBP_UPPERTRACKHORZ;
  const int highTrack = bar.Vertical ? SBP_LOWERTRACKVERT : SBP_LOWERTRACKHORZ;
  const bool disabled = bar.Disabled == ESB_DISABLE_BOTH;
  if (l.Thumb.IsEmpty()) {
    Draw(c, {"SCROLLBAR", lowTrack, disabled ? SCRBS_DISABLED : SCRBS_NORMAL}, l.Track);
    return true;
  }
  TRect before = l.Track, after = l.Track;
  if (bar.Vertical) {
    before.Bottom = l.Thumb.Top;
    after.Top = l.Thumb.Bottom;
  } else {
    before.Right = l.Thumb.Left;
    after.Left = l.Thumb.Right;
  }
  Draw(c, {"SCROLLBAR", lowTrack, SCRBS_NORMAL + StateOf(bar, ptTrackLow)}, before);
  Draw(c, {"SCROLLBAR", highTrack, SCRBS_NORMAL + StateOf(bar, ptTrackHigh)}, after);
  const int thumbState = SCRBS_NORMAL + StateOf(bar, ptThumb);
  Draw(c, {"SCROLLBAR", bar.Vertical ? SBP_THUMBBTNVERT : SBP_THUMBBTNHORZ, thumbState}, l.Thumb);
  // The gripper in the middle of a thumb long enough to hold it.
  const TThemedElementDetails gripper{"SCROLLBAR", bar.Vertical ? SBP_GRIPPERVERT : SBP_GRIPPERHORZ, thumbState};
  const TSize g = ThemeServices().GetElementSize(gripper);
  if (l.ThumbLength >= (bar.Vertical ? g.cy : g.cx) + 6) Draw(c, gripper, l.Thumb);
  return true;
}

void ClassicBar(TCanvas& c, const TBar& bar, const TLayout& l) {
  const bool lowPressed = StateOf(bar, ptArrowLow) == 2;
  const bool highPressed = StateOf(bar, ptArrowHigh) == 2;
  ClassicArrow(c, l.ArrowLow, bar.Vertical ? dirUp : dirLeft, lowPressed, PartEnabled(bar, ptArrowLow));
  ClassicArrow(c, l.ArrowHigh, bar.Vertical ? dirDown : dirRight, highPressed, PartEnabled(bar, ptArrowHigh));
  if (l.Thumb.IsEmpty()) {
    ClassicTrack(c, l.Track, false);
    return;
  }
  TRect before = l.Track, after = l.Track;
  if (bar.Vertical) {
    before.Bottom = l.Thumb.Top;
    after.Top = l.Thumb.Bottom;
  } else {
    before.Right = l.Thumb.Left;
    after.Left = l.Thumb.Right;
  }
  ClassicTrack(c, before, StateOf(bar, ptTrackLow) == 2);
  ClassicTrack(c, after, StateOf(bar, ptTrackHigh) == 2);
  RaisedFace(c, l.Thumb);
}

void PaintSizeBox(TCanvas& c, const TRect& r, bool grip, bool leftAligned) {
  Fill(c, r, clBtnFace);
  if (!grip) return;
  if (ThemeServices().Enabled() &&
      Draw(c, {"SCROLLBAR", SBP_SIZEBOX, leftAligned ? SZB_LEFTALIGN : SZB_RIGHTALIGN}, r))
    return;
  ClassicSizeGrip(c, r, leftAligned);
}

// [SECTION] The scroll-bar control

void PaintControl(HWND hwnd, TCanvas& c) {
  const TRect r{0, 0, hwnd->Client.Width(), hwnd->Client.Height()};
  const TScrollBarPainter& painter = Wm().ScrollBarPainter;
  c.SaveState();
  const bool painted = painter && painter(hwnd, &c, SB_CTL, r);
  c.RestoreState();
  if (painted) return;
  c.SaveState();
  wm::PaintScrollBar(hwnd, c, SB_CTL, r);
  c.RestoreState();
}

int KeyCode(WPARAM vk) {
  switch (vk) {
    case VK_UP: case VK_LEFT: return SB_LINEUP;
    case VK_DOWN: case VK_RIGHT: return SB_LINEDOWN;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
    default: return -1;
  }
}

bool ControlProc(HWND hwnd, TMessage& m) {
  switch (m.Msg) {
    case WM_PAINT:
      if (m.WParam) {
        PaintControl(hwnd, *reinterpret_cast<HDC>(m.WParam));
      } else {
        TPaintStruct ps;
        HDC dc = BeginPaint(hwnd, ps);
        if (dc) PaintControl(hwnd, *dc);
        EndPaint(hwnd, ps);
      }
      return true;
    case WM_ERASEBKGND:
      m.Result = 1;  // the bar covers its whole client area
      return true;
    case WM_GETDLGCODE:
      m.Result = DLGC_WANTARROWS;
      return true;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, false);
      return true;
    default:
      break;
  }
  if (IsSizeBoxControl(hwnd)) return false;
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if ((hwnd->Style & WS_TABSTOP) && GetFocus() != hwnd) {
        SetFocus(hwnd);
        if (!wm::Live(hwnd)) return true;
      }
      const TPoint p{GET_X_LPARAM(m.LParam) + hwnd->Client.Left, GET_Y_LPARAM(m.LParam) + hwnd->Client.Top};
      StartTracking(hwnd, SB_CTL, p);
      return true;
    }
    case WM_MOUSEMOVE:
      if (!Tracking.Hwnd) {
        const TPoint p{GET_X_LPARAM(m.LParam) + hwnd->Client.Left, GET_Y_LPARAM(m.LParam) + hwnd->Client.Top};
        UpdateHot(hwnd, SB_CTL, p, false);
      }
      return true;
    case WM_MOUSELEAVE:
      if (Hot.Hwnd == hwnd) SetHot(nullptr, SB_VERT, ptNone);
      return true;
    case WM_KEYDOWN: {
      const int code = KeyCode(m.WParam);
      TBar bar;
      if (code < 0 || !GetBar(hwnd, SB_CTL, bar)) return false;
      if (bar.Disabled == ESB_DISABLE_BOTH) return true;
      if (code == SB_LINEUP && !PartEnabled(bar, ptArrowLow)) return true;
      if (code == SB_LINEDOWN && !PartEnabled(bar, ptArrowHigh)) return true;
      Notify(hwnd, SB_CTL, bar.Vertical, code);
      return true;
    }
    case WM_KEYUP: {
      TBar bar;
      if (KeyCode(m.WParam) < 0 || !GetBar(hwnd, SB_CTL, bar)) return false;
      if (bar.Disabled != ESB_DISABLE_BOTH) Notify(hwnd, SB_CTL, bar.Vertical, SB_ENDSCROLL);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// [SECTION] Entry points

void wm::PaintScrollBar(HWND hwnd, TCanvas& canvas, int bar, const TRect& rect) {
  if (rect.IsEmpty() || !Live(hwnd)) return;
  const bool leftAligned = (hwnd->ExStyle & WS_EX_LEFTSCROLLBAR) != 0;
  if (bar == SB_BOTH) {
    PaintSizeBox(canvas, rect, (hwnd->Style & WS_THICKFRAME) != 0, leftAligned);
    return;
  }
  if (bar == SB_CTL && IsScrollBarControl(hwnd) && IsSizeBoxControl(hwnd)) {
    PaintSizeBox(canvas, rect, (hwnd->Style & SBS_SIZEGRIP) != 0, (hwnd->Style & SBS_SIZEBOXTOPLEFTALIGN) != 0);
    return;
  }
  TBar b;
  if (!GetBar(hwnd, bar, b)) {
    Fill(canvas, rect, clBtnFace);
    return;
  }
  const TLayout l = LayoutOf(rect, b.Vertical, b.Info, b.Disabled != ESB_DISABLE_BOTH, TrackingThumbOffset(b));
  if (!ThemedBar(canvas, b, l)) ClassicBar(canvas, b, l);
}

bool wm::ScrollBarDefProc(HWND hwnd, TMessage& m) {
  switch (m.Msg) {
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      if (m.WParam != WPARAM(HTVSCROLL) && m.WParam != WPARAM(HTHSCROLL)) return false;
      // As on the host, the press becomes a system command the window may intercept.
      SendMessage(hwnd, WM_SYSCOMMAND, (m.WParam == WPARAM(HTVSCROLL) ? SC_VSCROLL : SC_HSCROLL) | m.WParam,
                  m.LParam);
      return true;
    case WM_SYSCOMMAND: {
      const WPARAM cmd = m.WParam & 0xFFF0;
      if (cmd != SC_VSCROLL && cmd != SC_HSCROLL) return false;
      if (Tracking.Hwnd) return true;
      const TPoint screen{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
      StartTracking(hwnd, cmd == SC_VSCROLL ? SB_VERT : SB_HORZ, WindowPointOf(hwnd, screen));
      return true;
    }
    case WM_NCMOUSEMOVE:
      if (Tracking.Hwnd) return false;
      if (m.WParam == WPARAM(HTVSCROLL) || m.WParam == WPARAM(HTHSCROLL)) {
        const TPoint screen{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
        UpdateHot(hwnd, m.WParam == WPARAM(HTVSCROLL) ? SB_VERT : SB_HORZ, WindowPointOf(hwnd, screen), true);
      } else if (Hot.Hwnd == hwnd && Hot.Which != SB_CTL) {
        SetHot(nullptr, SB_VERT, ptNone);
      }
      return false;
    case WM_NCMOUSELEAVE:
      if (Hot.Hwnd == hwnd && Hot.Which != SB_CTL) SetHot(nullptr, SB_VERT, ptNone);
      return false;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      return Wheel(hwnd, m);
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_GETDLGCODE:
    case WM_ENABLE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_KEYDOWN:
    case WM_KEYUP:
      return IsScrollBarControl(hwnd) && ControlProc(hwnd, m);
    default:
      return false;
  }
}

bool wm::ScrollBarTracking(HWND hwnd) { return hwnd && Tracking.Hwnd == hwnd; }

void wm::ScrollBarTrackInput(TInputKind kind, TPointerButton button, TPoint screen) {
  if (!Tracking.Hwnd) return;
  if (kind == TInputKind::MouseMove) {
    TrackMove(screen);
  } else if (kind == TInputKind::ButtonUp && button == TPointerButton::Left) {
    TrackMove(screen);
    if (Tracking.Hwnd) EndTracking(true);
  }
}

void wm::ScrollBarCaptureChanged(HWND oldCapture) {
  if (ReleasingCapture || !Tracking.Hwnd || oldCapture != Tracking.Hwnd || GetCapture() == Tracking.Hwnd) return;
  // Someone else took the mouse: the press ends where it is.
  EndTracking(Live(oldCapture) && !oldCapture->Destroying);
}

void wm::ScrollBarForgetWindow(HWND hwnd) {
  if (Tracking.Hwnd && IsAncestorOrSelf(hwnd, Tracking.Hwnd)) {
    Tracking = TTracking();
    StopRepeat();
  }
  if (Hot.Hwnd && IsAncestorOrSelf(hwnd, Hot.Hwnd)) Hot = THot();
  std::erase_if(WheelRemainders, [&](const TWheelRemainder& r) { return IsAncestorOrSelf(hwnd, r.Hwnd); });
  if (hwnd == RepeatWindow) RepeatWindow = nullptr;
}

// [SECTION] EnableScrollBar

bool EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  if (!wm::Live(hwnd) || bar > UINT(SB_BOTH)) return false;
  arrows &= ESB_DISABLE_BOTH;
  bool changed = false;
  for (int which : {SB_HORZ, SB_VERT, SB_CTL}) {
    const bool chosen = bar == UINT(SB_BOTH) ? (which == SB_HORZ || which == SB_VERT) : UINT(which) == bar;
    if (!chosen || hwnd->ScrollDisabled[which] == arrows) continue;
    hwnd->ScrollDisabled[which] = arrows;
    changed = true;
    RedrawBar(hwnd, which);
  }
  // A disabled part can no longer be pressed.
  if (changed && Tracking.Hwnd == hwnd) {
    TBar b;
    if (GetBar(hwnd, Tracking.Which, b) && !PartEnabled(b, Tracking.Part)) EndTracking(true);
  }
  return changed;
}
