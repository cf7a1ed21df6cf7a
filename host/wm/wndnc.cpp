// The non-client area: the default client rectangle (borders, edges, scroll
// bar space), drawing the default frame, hit testing, and the scroll-bar
// numbers the window manager keeps.
#include <algorithm>

#include "host/gfx/graphics.h"
#include "host/wm/wndstate.h"

namespace {

// Thickness of a scroll bar in pixels. DefaultClientRect reserves this space, ScrollBarsShown
// tests against it and ScrollBarRect places bars with it, so the three agree only while all of
// them read this one value.
constexpr int ScrollBarSize = 17;
constexpr int FrameSize = 4;       // SM_CXFRAME
constexpr int DialogFrameSize = 3;  // SM_CXDLGFRAME
constexpr int SizingCorner = 16;   // how far along a sizing border the corner zone reaches

// A top-level style is framed by the window system unless it is a child, or a popup that lacks any
// bit of WS_CAPTION. For example, WS_POPUP|WS_BORDER is not natively framed, so OuterFrame gives
// it a 1-pixel border that this code draws.
bool NativeFramedStyle(DWORD style) {
  return !(style & WS_CHILD) && (!(style & WS_POPUP) || (style & WS_CAPTION) == WS_CAPTION);
}

// Width of the outer frame for a style (0 when the window system frames it).
int OuterFrame(DWORD style, DWORD exStyle, bool nativeFramed) {
  // The tests run in order of precedence: a thick frame wins over a dialog frame, which wins over
  // a plain border. For example, WS_THICKFRAME|WS_BORDER gives 4.
  if (nativeFramed) return 0;
  if (style & WS_THICKFRAME) return FrameSize;
  if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) return DialogFrameSize;
  if (style & WS_BORDER) return 1;
  return 0;
}

int EdgeWidth(DWORD exStyle) {
  int w = 0;
  // The client edge and the static edge add up, so a window with both gets 3 pixels.
  if (exStyle & WS_EX_CLIENTEDGE) w += 2;
  if (exStyle & WS_EX_STATICEDGE) w += 1;
  return w;
}

// The rectangle inside the frame and edges, in window coordinates.
TRect InsideEdges(HWND hwnd) {
  // This is the same arithmetic as DefaultClientRect, but applied to the window's current size at
  // origin 0,0.
  const int b = OuterFrame(hwnd->Style, hwnd->ExStyle, wm::NativeFramed(hwnd)) + EdgeWidth(hwnd->ExStyle);
  TRect r = InflateRect(TRect{0, 0, hwnd->Width(), hwnd->Height()}, -b, -b);
  // The clamps keep a window narrower than twice its border from getting a negative width. A
  // 5-wide thick-framed window gives Left 4 and Right 1, so Right becomes 4 and the width is 0.
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

void Fill(TCanvas& c, const TRect& r, TColor color) {
  // Skipping empty rectangles lets callers pass the edge strips of tiny windows without checking
  // them first.
  if (r.IsEmpty()) return;
  c.Brush().SetColor(color);
  c.Brush().SetStyle(bsSolid);
  c.FillRect(r);
}

// One ring of an edge: top and left in one colour, bottom and right in the
// other; the top-right and bottom-left corner pixels belong to the second.
void EdgeRing(TCanvas& c, const TRect& r, TColor topLeft, TColor bottomRight) {
  if (r.IsEmpty()) return;
  // For r = {0,0,10,5}, the top strip covers x 0..8 and the right column x = 9 covers y 0..4, so
  // the top-right pixel takes the second colour.
  Fill(c, {r.Left, r.Top, r.Right - 1, r.Top + 1}, topLeft);
  Fill(c, {r.Left, r.Top, r.Left + 1, r.Bottom - 1}, topLeft);
  Fill(c, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, bottomRight);
  Fill(c, {r.Right - 1, r.Top, r.Right, r.Bottom}, bottomRight);
}

void FrameRing(TCanvas& c, const TRect& outer, int width, TColor color) {
  // Draws `width` nested one-pixel rings in one colour, and stops early once the window is too
  // small for another ring.
  for (int i = 0; i < width; ++i) {
    const TRect r = InflateRect(outer, -i, -i);
    if (r.IsEmpty()) return;
    EdgeRing(c, r, color, color);
  }
}

// Which scroll bars the window has room for, as DefaultClientRect reserves them.
void ScrollBarsShown(HWND hwnd, bool& vert, bool& horz) {
  // This works from the current window size, so it matches hwnd->Client only when Client was
  // computed by DefaultClientRect for that same size.
  const TRect inside = InsideEdges(hwnd);
  vert = (hwnd->Style & WS_VSCROLL) && inside.Width() >= ScrollBarSize;
  horz = (hwnd->Style & WS_HSCROLL) && inside.Height() >= ScrollBarSize;
}

TScrollInfo* ScrollSlot(HWND hwnd, int bar) {
  // Returns null for a dead window or for an index outside SB_HORZ..SB_CTL. Every caller below
  // treats a null slot as failure, and the index goes straight into the Scroll array.
  if (!wm::Live(hwnd) || bar < SB_HORZ || bar > SB_CTL) return nullptr;
  return &hwnd->Scroll[bar];
}

int MaxScrollPos(const TScrollInfo& si) {
  // The last position leaves one page visible and is never below nMin. With range 0..99 and page
  // 10 it is 90; with page 0 it is 99.
  const int page = si.nPage > 0 ? int(si.nPage) - 1 : 0;
  return std::max(si.nMin, si.nMax - page);
}

bool ScrollBarNeeded(const TScrollInfo& si) {
  // A bar is needed when the range is non-empty and the page does not cover it. With range 0..99,
  // page 100 is not needed (100 > 99), page 50 is needed, and page 0 is always needed.
  if (si.nMax <= si.nMin) return false;
  return si.nPage == 0 || int(si.nPage) <= si.nMax - si.nMin;
}

void RedrawScrollBars(HWND hwnd) {
  // Only windows with a standard bar style repaint their frame. Setting NcPaint and marking the
  // window dirty lets FindPaintable find it later, so WM_NCPAINT is sent then rather than now.
  if (!(hwnd->Style & (WS_HSCROLL | WS_VSCROLL))) return;
  hwnd->NcPaint = true;
  wm::MarkDirty(hwnd);
}

}  // namespace

bool wm::NativeFramed(HWND hwnd) {
  return hwnd->IsTopLevel() && !hwnd->MessageOnly && NativeFramedStyle(hwnd->Style);
}

TRect wm::DefaultClientRect(HWND hwnd, const TRect& windowRect) {
  // windowRect may be a proposed rectangle, for example during sizing, rather than the window's
  // current one.
  const int b = OuterFrame(hwnd->Style, hwnd->ExStyle, NativeFramed(hwnd)) + EdgeWidth(hwnd->ExStyle);
  TRect r = InflateRect(windowRect, -b, -b);
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  // Each bar is tested only against its own direction, so reserving one bar never stops the other.
  // A 100x100 borderless window with both bars gets client {0,0,83,83}.
  if ((hwnd->Style & WS_VSCROLL) && r.Width() >= ScrollBarSize) {
    if (hwnd->ExStyle & WS_EX_LEFTSCROLLBAR) {
      r.Left += ScrollBarSize;
    } else {
      r.Right -= ScrollBarSize;
    }
  }
  if ((hwnd->Style & WS_HSCROLL) && r.Height() >= ScrollBarSize) r.Bottom -= ScrollBarSize;
  return r;
}

TRect wm::ScrollBarRect(HWND hwnd, int bar) {
  bool vert = false, horz = false;
  ScrollBarsShown(hwnd, vert, horz);
  // The bars are placed next to the stored client rectangle, to its right (or left) and below it.
  const TRect c = hwnd->Client;
  const bool left = (hwnd->ExStyle & WS_EX_LEFTSCROLLBAR) != 0;
  const TRect vRect = left ? TRect{c.Left - ScrollBarSize, c.Top, c.Left, c.Bottom}
                           : TRect{c.Right, c.Top, c.Right + ScrollBarSize, c.Bottom};
  switch (bar) {
    case SB_VERT: return vert ? vRect : TRect{};
    case SB_HORZ: return horz ? TRect{c.Left, c.Bottom, c.Right, c.Bottom + ScrollBarSize} : TRect{};
    case SB_BOTH:
      if (!vert || !horz) return {};
      // This is the corner square: the vertical bar's columns and the horizontal bar's rows. It
      // exists only when both bars are shown.
      return {vRect.Left, c.Bottom, vRect.Right, c.Bottom + ScrollBarSize};
    default: return {};
  }
}

void wm::PaintNonClient(HWND hwnd, TCanvas& canvas) {
  canvas.SaveState();
  TRect r{0, 0, hwnd->Width(), hwnd->Height()};
  const int outer = OuterFrame(hwnd->Style, hwnd->ExStyle, NativeFramed(hwnd));
  // A 1-pixel frame is a flat line. Wider frames get two 3D rings, and the rest is filled with the
  // face colour: a thick frame (4) gets two face rings, a dialog frame (3) gets one.
  if (outer == 1) {
    FrameRing(canvas, r, 1, clWindowFrame);
  } else if (outer > 1) {
    EdgeRing(canvas, r, cl3DLight, cl3DDkShadow);
    EdgeRing(canvas, InflateRect(r, -1, -1), clBtnHighlight, clBtnShadow);
    FrameRing(canvas, InflateRect(r, -2, -2), outer - 2, clBtnFace);
  }
  // The edges are drawn inward from here, in the same order and widths that EdgeWidth counts them,
  // so the result ends at the client rectangle.
  r = InflateRect(r, -outer, -outer);
  if (hwnd->ExStyle & WS_EX_CLIENTEDGE) {
    EdgeRing(canvas, r, clBtnShadow, clBtnHighlight);
    EdgeRing(canvas, InflateRect(r, -1, -1), cl3DDkShadow, cl3DLight);
    r = InflateRect(r, -2, -2);
  }
  if (hwnd->ExStyle & WS_EX_STATICEDGE) {
    EdgeRing(canvas, r, clBtnShadow, clBtnHighlight);
    r = InflateRect(r, -1, -1);
  }
  // A registered painter may draw a bar. If none is set, or it returns false, PaintScrollBar draws
  // that bar instead.
  const TScrollBarPainter& painter = Wm().ScrollBarPainter;
  for (int bar : {SB_HORZ, SB_VERT, SB_BOTH}) {
    const TRect sb = ScrollBarRect(hwnd, bar);
    if (sb.IsEmpty()) continue;
    canvas.SaveState();
    // The canvas state is restored before the fallback runs, so PaintScrollBar starts from the
    // same state whether or not a painter ran, and nothing leaks between bars.
    const bool painted = painter && painter(hwnd, &canvas, bar, sb);
    canvas.RestoreState();
    if (!painted) {
      canvas.SaveState();
      PaintScrollBar(hwnd, canvas, bar, sb);
      canvas.RestoreState();
    }
  }
  canvas.RestoreState();
}

int wm::DefaultHitTest(HWND hwnd, TPoint screenPoint) {
  const TPoint o = ScreenOrigin(hwnd);
  // Converts the point into window coordinates, with the window's top-left corner at 0,0.
  const TPoint p{screenPoint.X - o.X, screenPoint.Y - o.Y};
  const int w = hwnd->Width();
  const int h = hwnd->Height();
  if (!TRect{0, 0, w, h}.Contains(p)) return HTNOWHERE;
  if (hwnd->HasShape && !hwnd->Shape.ContainsPoint(p)) return HTNOWHERE;
  if (hwnd->Client.Contains(p)) return HTCLIENT;
  if (ScrollBarRect(hwnd, SB_VERT).Contains(p)) return HTVSCROLL;
  if (ScrollBarRect(hwnd, SB_HORZ).Contains(p)) return HTHSCROLL;
  // The corner square acts as a sizing grip only when the window has a thick frame.
  if (ScrollBarRect(hwnd, SB_BOTH).Contains(p)) return (hwnd->Style & WS_THICKFRAME) ? HTBOTTOMRIGHT : HTNOWHERE;
  const int outer = OuterFrame(hwnd->Style, hwnd->ExStyle, NativeFramed(hwnd));
  if ((hwnd->Style & WS_THICKFRAME) && outer > 0) {
    // Top and bottom are tested before the sides, and a point within SizingCorner of a corner
    // counts as that corner. With w = h = 200 and a frame of 4: (10,2) gives HTTOPLEFT, (100,2)
    // gives HTTOP, and (2,190) gives HTBOTTOMLEFT.
    const bool left = p.X < outer, right = p.X >= w - outer;
    const bool top = p.Y < outer, bottom = p.Y >= h - outer;
    const bool nearLeft = p.X < SizingCorner, nearRight = p.X >= w - SizingCorner;
    const bool nearTop = p.Y < SizingCorner, nearBottom = p.Y >= h - SizingCorner;
    if (top) return nearLeft ? HTTOPLEFT : nearRight ? HTTOPRIGHT : HTTOP;
    if (bottom) return nearLeft ? HTBOTTOMLEFT : nearRight ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left) return nearTop ? HTTOPLEFT : nearBottom ? HTBOTTOMLEFT : HTLEFT;
    if (right) return nearTop ? HTTOPRIGHT : nearBottom ? HTBOTTOMRIGHT : HTRIGHT;
  }
  // Everything else outside the client area ends here, including edges, thin frames and the frames
  // of natively framed windows.
  return HTBORDER;
}

bool AdjustWindowRectEx(TRect& rect, DWORD style, bool menu, DWORD exStyle) {
  // Only the style test applies, since no window exists yet. Scroll bars are not added, and the
  // menu height is added above only for non-child styles.
  const int b = OuterFrame(style, exStyle, NativeFramedStyle(style)) + EdgeWidth(exStyle);
  rect = InflateRect(rect, b, b);
  if (menu && !(style & WS_CHILD)) rect.Top -= GetSystemMetrics(SM_CYMENU);
  return true;
}

// [SECTION] Scroll-bar numbers

int SetScrollInfo(HWND hwnd, int bar, const TScrollInfo& info, bool redraw) {
  TScrollInfo* si = ScrollSlot(hwnd, bar);
  if (!si) return 0;
  // The range is normalised so that nMax is never below nMin.
  if (info.fMask & SIF_RANGE) {
    si->nMin = info.nMin;
    si->nMax = std::max(info.nMin, info.nMax);
  }
  // The page is cut to the size of the range. For range 0..99, a page of 500 becomes 100.
  if (info.fMask & SIF_PAGE) si->nPage = std::min<UINT>(info.nPage, UINT(si->nMax - si->nMin + 1));
  if (info.fMask & SIF_POS) si->nPos = info.nPos;
  // The position is clamped on every call, even when only the range or page changed. With range
  // 0..99 and page 10, position 95 becomes 90.
  si->nPos = std::clamp(si->nPos, si->nMin, MaxScrollPos(*si));
  // Visibility and arrow state are re-evaluated only when the range or page changes. Setting the
  // position alone never shows or hides a bar.
  if (info.fMask & (SIF_RANGE | SIF_PAGE)) {
    const bool needed = ScrollBarNeeded(*si);
    if (info.fMask & SIF_DISABLENOSCROLL) {
      // The bar stays where it is, disabled while it has nothing to scroll.
      const UINT arrows = needed ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
      // A change in arrow state forces a redraw, even when the caller passed redraw = false.
      if (hwnd->ScrollDisabled[bar] != arrows) {
        hwnd->ScrollDisabled[bar] = arrows;
        redraw = true;
      }
      const DWORD bit = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
      // With SIF_DISABLENOSCROLL a bar is shown once it is needed but never hidden.
      if (bar != SB_CTL && needed && !(hwnd->Style & bit)) ShowScrollBar(hwnd, bar, true);
    } else if (bar != SB_CTL) {
      const DWORD bit = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
      // Without that flag, the style bit follows the need in both directions. ShowScrollBar goes
      // through SetWindowPos, so the Live checks below allow for the window being gone afterwards.
      if (needed != ((hwnd->Style & bit) != 0)) ShowScrollBar(hwnd, bar, needed);
    }
  }
  if (redraw && wm::Live(hwnd)) {
    // A bar control fills its own window, so that whole window is invalidated. Standard bars only
    // repaint the frame.
    if (bar == SB_CTL) {
      InvalidateRect(hwnd, nullptr, false);
    } else {
      RedrawScrollBars(hwnd);
    }
  }
  return wm::Live(hwnd) ? si->nPos : 0;
}

bool GetScrollInfo(HWND hwnd, int bar, TScrollInfo& info) {
  const TScrollInfo* si = ScrollSlot(hwnd, bar);
  if (!si) return false;
  if (info.fMask & SIF_RANGE) {
    info.nMin = si->nMin;
    info.nMax = si->nMax;
  }
  if (info.fMask & SIF_PAGE) info.nPage = si->nPage;
  if (info.fMask & SIF_POS) info.nPos = si->nPos;
  if (info.fMask & SIF_TRACKPOS) info.nTrackPos = si->nTrackPos;
  return true;
}

int SetScrollPos(HWND hwnd, int bar, int pos, bool redraw) {
  TScrollInfo* si = ScrollSlot(hwnd, bar);
  if (!si) return 0;
  // Returns the position from before the call. The stored position was already clamped by earlier
  // calls.
  const int old = si->nPos;
  TScrollInfo info;
  info.fMask = SIF_POS;
  info.nPos = pos;
  SetScrollInfo(hwnd, bar, info, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  const TScrollInfo* si = ScrollSlot(hwnd, bar);
  return si ? si->nPos : 0;
}

bool SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, bool redraw) {
  // The slot is checked first so that an invalid bar reports false. SetScrollInfo's result is
  // ignored.
  if (!ScrollSlot(hwnd, bar)) return false;
  TScrollInfo info;
  info.fMask = SIF_RANGE;
  info.nMin = minPos;
  info.nMax = maxPos;
  SetScrollInfo(hwnd, bar, info, redraw);
  return true;
}

bool GetScrollRange(HWND hwnd, int bar, int& minPos, int& maxPos) {
  const TScrollInfo* si = ScrollSlot(hwnd, bar);
  if (!si) return false;
  minPos = si->nMin;
  maxPos = si->nMax;
  return true;
}

// Unlike ScrollSlot, this accepts SB_BOTH and sets both bits. SB_CTL sets no bit, so it changes
// nothing and returns true.
bool ShowScrollBar(HWND hwnd, int bar, bool show) {
  if (!wm::Live(hwnd)) return false;
  DWORD bits = 0;
  if (bar == SB_HORZ || bar == SB_BOTH) bits |= WS_HSCROLL;
  if (bar == SB_VERT || bar == SB_BOTH) bits |= WS_VSCROLL;
  const DWORD style = show ? (hwnd->Style | bits) : (hwnd->Style & ~bits);
  // An unchanged style skips SetWindowPos, so repeated calls do not recompute the frame.
  if (style == hwnd->Style) return true;
  hwnd->Style = style;
  // Asks for the frame to be recomputed without moving, sizing, reordering or activating the
  // window.
  return SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                      SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Replaces any earlier painter. An empty one makes PaintNonClient fall back to the built-in
// drawing for every window.
void SetScrollBarPainter(TScrollBarPainter painter) { Wm().ScrollBarPainter = std::move(painter); }
