// The window-control symbols of the "Marlett" family, drawn as shapes: no such
// font is installed, and the controls only ever use a handful of its
// characters (caption buttons, scroll and combo arrows, check marks, radio
// dots). Every shape is built on the pixel grid of an em x em box so that it
// stays crisp at the small sizes buttons use; the bullet is antialiased.
//
//   "r" close (X)        "0" minimise bar     "h" check mark
//   "3" left triangle    "1" maximise box     "i" bullet
//   "4" right triangle   "2" restore boxes
//   "5", "t" up triangle
//   "6", "u" down triangle
#include <algorithm>
#include <cmath>

#include "host/gfx/fontengine.h"

namespace vxfont {

namespace {

class TMask {
public:
  explicit TMask(TGlyph& g, int em) : G(g), E(em) { G.Coverage.assign(size_t(em) * size_t(em), 0); }
  void Set(int x, int y, uint8_t v = 255) {
    if (x >= 0 && y >= 0 && x < E && y < E) {
      uint8_t& p = G.Coverage[size_t(y) * size_t(E) + size_t(x)];
      p = std::max(p, v);
    }
  }
  void Fill(int x, int y, int w, int h) {
    for (int yy = y; yy < y + h; ++yy)
      for (int xx = x; xx < x + w; ++xx) Set(xx, yy);
  }
  // A rectangle outline, top edge `top` pixels thick, the others `side`.
  void Frame(int x, int y, int w, int h, int top, int side) {
    Fill(x, y, w, top);
    Fill(x, y + h - side, w, side);
    Fill(x, y, side, h);
    Fill(x + w - side, y, side, h);
  }

  TGlyph& G;
  const int E;
};

int Round(double v) { return int(std::lround(v)); }
// The largest odd number not above v (at least 1).
int OddAtMost(int v) { return std::max(1, (v % 2) ? v : v - 1); }

enum TDir { Up, Down, Left, Right };

// A solid arrow head: base b (odd) pixels, height (b + 1) / 2, rows
// shrinking by one pixel on each side, centred in the box.
void Triangle(TMask& m, TDir dir) {
  const int e = m.E;
  const int b = OddAtMost(Round(e * 0.6));
  const int h = (b + 1) / 2;
  const bool vertical = dir == Up || dir == Down;
  const int x0 = vertical ? (e - b) / 2 : (e - h) / 2;
  const int y0 = vertical ? (e - h) / 2 : (e - b) / 2;
  for (int r = 0; r < h; ++r) {
    const int len = b - 2 * r;  // row r counted from the base
    switch (dir) {
      case Down: m.Fill(x0 + r, y0 + r, len, 1); break;
      case Up: m.Fill(x0 + r, y0 + h - 1 - r, len, 1); break;
      case Right: m.Fill(x0 + r, y0 + r, 1, len); break;
      case Left: m.Fill(x0 + h - 1 - r, y0 + r, 1, len); break;
    }
  }
}

// Two crossing diagonals, w pixels thick, on an n x n staircase.
void Cross(TMask& m) {
  const int e = m.E;
  const int n = std::max(3, Round(e * 0.55));
  const int w = std::max(1, Round(e / 7.0));
  const int boxW = n + w - 1;
  const int x0 = (e - boxW) / 2, y0 = (e - n) / 2;
  for (int i = 0; i < n; ++i) {
    m.Fill(x0 + i, y0 + i, w, 1);
    m.Fill(x0 + (n - 1 - i), y0 + i, w, 1);
  }
}

// A check mark: a short stroke down to the vertex, a long one up from it,
// each column th pixels tall.
void Check(TMask& m) {
  const int e = m.E;
  const int cw = std::max(3, OddAtMost(Round(e * 0.6)));
  const int v = (cw - 1) / 3;
  const int th = std::max(1, Round(e / 4.0));
  const int height = (cw - 1 - v) + th;
  const int x0 = (e - cw) / 2, y0 = (e - height) / 2;
  const int yv = y0 + (cw - 1 - v);  // top row of the stroke at the vertex
  for (int c = 0; c < cw; ++c) {
    const int top = c <= v ? yv - (v - c) : yv - (c - v);
    m.Fill(x0 + c, top, 1, th);
  }
}

// A filled dot, antialiased by 4 x 4 supersampling.
void Bullet(TMask& m) {
  const int e = m.E;
  const double d = std::max(2, Round(e * 0.4));
  const double c = e / 2.0, r = d / 2.0;
  for (int y = 0; y < e; ++y)
    for (int x = 0; x < e; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          const double px = x + (sx + 0.5) / 4.0 - c, py = y + (sy + 0.5) / 4.0 - c;
          if (px * px + py * py <= r * r) ++hits;
        }
      if (hits) m.Set(x, y, uint8_t(std::min(255, hits * 16)));
    }
}

void Minimize(TMask& m) {
  const int e = m.E;
  const int w = std::max(2, Round(e * 0.55));
  const int t = std::max(1, Round(e / 6.0));
  const int x0 = (e - w) / 2;
  const int bottom = std::min(e, Round(e * 0.8));
  m.Fill(x0, bottom - t, w, t);
}

void Maximize(TMask& m) {
  const int e = m.E;
  const int n = std::max(3, Round(e * 0.7));
  const int top = std::max(2, Round(e / 7.0));
  const int side = std::max(1, Round(e / 16.0));
  const int x0 = (e - n) / 2, y0 = (e - n) / 2;
  m.Frame(x0, y0, n, n, top, side);
}

// Two overlapping windows: the back one up and right, the front one down
// and left; the front one hides what lies under it.
void Restore(TMask& m) {
  const int e = m.E;
  const int n = std::max(3, Round(e * 0.5));
  const int k = std::max(2, Round(e * 0.2));
  const int top = std::max(2, Round(e / 7.0));
  const int side = std::max(1, Round(e / 16.0));
  const int span = n + k;
  const int x0 = (e - span) / 2, y0 = (e - span) / 2;
  // Back window.
  TGlyph back;
  TMask b(back, e);
  b.Frame(x0 + k, y0, n, n, top, side);
  // Front window, cutting out its area from the back one.
  const int fx = x0, fy = y0 + k;
  for (int y = 0; y < e; ++y)
    for (int x = 0; x < e; ++x) {
      const bool underFront = x >= fx && x < fx + n && y >= fy && y < fy + n;
      if (!underFront && back.Coverage[size_t(y) * size_t(e) + size_t(x)]) m.Set(x, y);
    }
  m.Frame(fx, fy, n, n, top, side);
}

}  // namespace

bool MarlettHasSymbol(char32_t cp) {
  switch (cp) {
    case 'r': case '3': case '4': case '5': case '6': case 'u': case 't':
    case 'h': case 'i': case '0': case '1': case '2':
      return true;
    default:
      return false;
  }
}

void RenderMarlett(char32_t cp, int em, TGlyph& glyph) {
  glyph.Advance = em;
  glyph.Left = 0;
  glyph.Top = em;
  glyph.Width = 0;
  glyph.Height = 0;
  glyph.Coverage.clear();
  if (!MarlettHasSymbol(cp) || em <= 0) return;
  TMask m(glyph, em);
  switch (cp) {
    case 'r': Cross(m); break;
    case '3': Triangle(m, Left); break;
    case '4': Triangle(m, Right); break;
    case '5': case 't': Triangle(m, Up); break;
    case '6': case 'u': Triangle(m, Down); break;
    case 'h': Check(m); break;
    case 'i': Bullet(m); break;
    case '0': Minimize(m); break;
    case '1': Maximize(m); break;
    case '2': Restore(m); break;
    default: break;
  }
  glyph.Width = em;
  glyph.Height = em;
}

}  // namespace vxfont
