// Pieces shared by the window-manager benchmarks: a window that paints its
// client area in one colour, and a shorthand for making windows.
#pragma once

#include "host/gfx/graphics.h"
#include "host/wm/winapi.h"

namespace benchwm {

// Paints its whole client area in one colour, as a simple control would.
class TPainter : public IWindowTarget {
public:
  void WindowMessage(HWND hwnd, TMessage& m) override {
    if (m.Msg == WM_PAINT) {
      TPaintStruct ps;
      HDC dc = BeginPaint(hwnd, ps);
      TRect r;
      GetClientRect(hwnd, r);
      dc->Brush().SetColor(Color);
      dc->FillRect(r);
      EndPaint(hwnd, ps);
      ++Paints;
      return;
    }
    DefWindowProc(hwnd, m);
  }
  TColor Color = clSilver;
  long long Paints = 0;
};

// A shown window (a child when it has a parent).
inline HWND Create(IWindowTarget* target, HWND parent, TRect r, DWORD style, TColor background = clNone,
                   DWORD exStyle = 0) {
  TCreateInfo ci;
  ci.Style = style | WS_VISIBLE | (parent ? WS_CHILD : 0);
  ci.ExStyle = exStyle;
  ci.X = r.Left;
  ci.Y = r.Top;
  ci.Width = r.Width();
  ci.Height = r.Height();
  ci.Parent = parent;
  ci.Target = target;
  ci.Background = background;
  return CreateWindowEx(ci);
}

}  // namespace benchwm
