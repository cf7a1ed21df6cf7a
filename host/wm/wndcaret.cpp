// The caret: one per program, owned by a window, blinking by the window
// manager's timer.
//
// The caret is never painted into a back buffer. When a top-level window's
// damage is presented, the caret's cells are XORed into the back buffer,
// presented and XORed back out (an XOR is its own inverse), so the window's
// own painting never meets caret pixels and nothing the caret covered is
// left behind when it moves, blinks or goes away. Every change of what the
// caret shows damages the cells it covered and covers, so they are
// presented again.
#include <algorithm>

#include "host/gfx/graphics.h"
#include "host/wm/wndstate.h"

namespace {

struct TCaret {
  HWND Owner = nullptr;
  int Width = 0;
  int Height = 0;
  bool HasBitmap = false;
  TSurface Bitmap;       // the pixels XORed in when the caret came from a bit map
  TPoint Pos{};          // owner's client coordinates
  int HideCount = 1;     // a new caret is hidden until ShowCaret
  bool BlinkOn = true;   // the phase of the blink
  HWND TimerWnd = nullptr;
  UINT BlinkTime = 530;
};

TCaret& Caret() {
  static TCaret caret;
  return caret;
}

constexpr UINT_PTR BlinkTimerId = 1;

void ToggleBlink();

// Receives the blink timer of the caret's utility window.
struct TBlinkTarget : IWindowTarget {
  void WindowMessage(HWND hwnd, TMessage& message) override {
    if (message.Msg == WM_TIMER && message.WParam == BlinkTimerId) {
      ToggleBlink();
      return;
    }
    DefWindowProc(hwnd, message);
  }
};

TBlinkTarget& BlinkTarget() {
  static TBlinkTarget target;
  return target;
}

bool Shown(const TCaret& c) {
  return c.Owner && wm::Live(c.Owner) && !c.Owner->Destroying && c.HideCount <= 0 && c.Width > 0 &&
         c.Height > 0 && wm::Visible(c.Owner);
}

// The caret's cells in the top-level window's coordinates, clipped to what of
// the owner's client area can be seen; empty when nothing shows.
TRegion CaretCells(const TCaret& c, HWND& top) {
  top = nullptr;
  if (!c.Owner || !wm::Live(c.Owner) || c.Owner->Destroying) return {};
  top = wm::Root(c.Owner);
  const TPoint o = wm::TopOffset(c.Owner);
  const TPoint origin{o.X + c.Owner->Client.Left, o.Y + c.Owner->Client.Top};
  const TRect r{origin.X + c.Pos.X, origin.Y + c.Pos.Y, origin.X + c.Pos.X + c.Width,
                origin.Y + c.Pos.Y + c.Height};
  TRegion visible = wm::VisibleRegion(c.Owner, false);
  return visible.Intersected(r);
}

// Damages the caret's present cells so the next presentation shows them
// as they now are.
void DamageCaret() {
  TCaret& c = Caret();
  HWND top = nullptr;
  const TRegion cells = CaretCells(c, top);
  if (top && top->HasBackBuffer && !cells.IsEmpty()) {
    wm::AddDamage(top, cells);
  }
}

void StopBlinking() {
  TCaret& c = Caret();
  if (c.TimerWnd && wm::Live(c.TimerWnd)) KillTimer(c.TimerWnd, BlinkTimerId);
}

// Restarts the blink with the caret on (after a move or a show).
void RestartBlinking() {
  TCaret& c = Caret();
  c.BlinkOn = true;
  if (!Shown(c)) {
    StopBlinking();
    return;
  }
  if (!c.TimerWnd || !wm::Live(c.TimerWnd)) {
    TCreateInfo info;
    info.ClassName = "CaretBlink";
    info.Parent = HWND_MESSAGE;
    info.Target = &BlinkTarget();
    c.TimerWnd = CreateWindowEx(info);
  }
  if (c.TimerWnd) SetTimer(c.TimerWnd, BlinkTimerId, c.BlinkTime);
}

void ToggleBlink() {
  TCaret& c = Caret();
  if (!Shown(c)) {
    StopBlinking();
    return;
  }
  c.BlinkOn = !c.BlinkOn;
  DamageCaret();
}

// Tells the backend where text input happens (input-method windows follow it).
void ReportInputPosition() {
  TCaret& c = Caret();
  if (!Shown(c)) return;
  const HWND top = wm::Root(c.Owner);
  if (!top || !top->Native) return;
  const TPoint o = wm::TopOffset(c.Owner);
  const int x = o.X + c.Owner->Client.Left + c.Pos.X, y = o.Y + c.Owner->Client.Top + c.Pos.Y;
  Backend().SetTextInputPosition(top->Native, TRect{x, y, x + c.Width, y + c.Height});
}

void Forget() {
  TCaret& c = Caret();
  DamageCaret();
  StopBlinking();
  c.Owner = nullptr;
  c.HasBitmap = false;
  c.Bitmap = TSurface();
  c.HideCount = 1;
}

}  // namespace

// [SECTION] The caret API

bool CreateCaret(HWND hwnd, const TBitmap* bitmap, int width, int height) {
  if (!wm::Live(hwnd) || hwnd->Destroying) return false;
  Forget();
  TCaret& c = Caret();
  c.Owner = hwnd;
  if (bitmap && !const_cast<TBitmap*>(bitmap)->Empty()) {
    c.HasBitmap = true;
    c.Bitmap = const_cast<TBitmap*>(bitmap)->Surface();
    c.Width = c.Bitmap.Width();
    c.Height = c.Bitmap.Height();
  } else {
    c.Width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
    c.Height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  }
  c.Pos = {};
  c.HideCount = 1;
  c.BlinkOn = true;
  return true;
}

bool DestroyCaret() {
  if (!Caret().Owner) return false;
  Forget();
  return true;
}

bool SetCaretPos(int x, int y) {
  TCaret& c = Caret();
  if (!c.Owner) return false;
  if (c.Pos.X == x && c.Pos.Y == y) return true;
  DamageCaret();
  c.Pos = {x, y};
  DamageCaret();
  RestartBlinking();
  ReportInputPosition();
  return true;
}

bool GetCaretPos(TPoint& point) {
  TCaret& c = Caret();
  if (!c.Owner) return false;
  point = c.Pos;
  return true;
}

bool ShowCaret(HWND hwnd) {
  TCaret& c = Caret();
  if (!c.Owner || (hwnd && hwnd != c.Owner)) return false;
  if (c.HideCount <= 0) return true;
  if (--c.HideCount == 0) {
    RestartBlinking();
    DamageCaret();
    ReportInputPosition();
  }
  return true;
}

bool HideCaret(HWND hwnd) {
  TCaret& c = Caret();
  if (!c.Owner || (hwnd && hwnd != c.Owner)) return false;
  if (c.HideCount++ == 0) {
    DamageCaret();
    StopBlinking();
  }
  return true;
}

UINT GetCaretBlinkTime() { return Caret().BlinkTime; }

bool SetCaretBlinkTime(UINT ms) {
  if (ms == 0) return false;
  Caret().BlinkTime = ms;
  if (Shown(Caret())) RestartBlinking();
  return true;
}

HWND GetCaretWindow() { return Caret().Owner; }

// [SECTION] The window manager's side

void wm::CaretForgetWindow(HWND hwnd) {
  TCaret& c = Caret();
  if (c.TimerWnd == hwnd) c.TimerWnd = nullptr;
  if (c.Owner && IsAncestorOrSelf(hwnd, c.Owner)) Forget();
}

void wm::CaretOverlay(HWND top) {
  TCaret& c = Caret();
  if (!Shown(c) || !c.BlinkOn || !top->HasBackBuffer) return;
  HWND owner = nullptr;
  const TRegion cells = CaretCells(c, owner);
  if (owner != top || cells.IsEmpty()) return;
  const TPoint o = wm::TopOffset(c.Owner);
  const int cx = o.X + c.Owner->Client.Left + c.Pos.X, cy = o.Y + c.Owner->Client.Top + c.Pos.Y;
  TSurface& s = top->BackBuffer;
  const TRect bounds = s.BoundsRect();
  for (const TRect& r0 : cells.Rects()) {
    const TRect r = IntersectRect(r0, bounds);
    for (int y = r.Top; y < r.Bottom; ++y) {
      uint32_t* row = s.Row(y);
      for (int x = r.Left; x < r.Right; ++x) {
        const uint32_t mask = c.HasBitmap ? (c.Bitmap.Pixel(x - cx, y - cy) & 0x00FFFFFF) : 0x00FFFFFF;
        row[x] ^= mask;
      }
    }
  }
}
