// Painting the themed parts. Everything is built from solid rectangles drawn
// with FillRect (rows of gradients, 1-pixel border lines, glyph rows), so the
// pixels are exact and independent of the pen's mode. A rounded corner is a
// corner pixel left unpainted with its inner neighbour blended between the
// border and the fill.
#include <algorithm>

#include "host/gfx/graphics.h"
#include "host/wm/themes_internal.h"

using namespace ThemeParts;

namespace themes_detail {

namespace {

enum TCorner : unsigned { crTopLeft = 1, crTopRight = 2, crBottomLeft = 4, crBottomRight = 8, crAll = 15 };
enum class TDir { Up, Down, Left, Right };

class TPainter {
public:
  explicit TPainter(TCanvas& canvas) : C(canvas) {
    C.Brush().SetBitmap(nullptr);
    C.Brush().SetStyle(bsSolid);
  }

  void Fill(const TRect& r, TColor color) {
    if (color == clNone || r.IsEmpty()) return;
    C.Brush().SetColor(color);
    C.FillRect(r);
  }
  void Pixel(int x, int y, TColor color) { Fill(Rect(x, y, x + 1, y + 1), color); }

  // The colour of row (or column) i of n of a gradient.
  static TColor Shade(TColor top, TColor bottom, int i, int n) { return MixColor(top, bottom, i, n - 1); }

  void Gradient(const TRect& r, TColor top, TColor bottom, bool sideways) {
    if (top == clNone || r.IsEmpty()) return;
    if (top == bottom) return Fill(r, top);
    if (sideways) {
      const int n = r.Width();
      for (int i = 0; i < n; ++i) Fill(Rect(r.Left + i, r.Top, r.Left + i + 1, r.Bottom), Shade(top, bottom, i, n));
    } else {
      const int n = r.Height();
      for (int i = 0; i < n; ++i) Fill(Rect(r.Left, r.Top + i, r.Right, r.Top + i + 1), Shade(top, bottom, i, n));
    }
  }

  // A 1-pixel outline just inside r; the corners in rounded stay unpainted.
  void Outline(const TRect& r, TColor color, unsigned rounded) {
    if (color == clNone || r.IsEmpty()) return;
    if (r.Width() < 3 || r.Height() < 3) return Fill(r, color);
    Fill(Rect(r.Left + (rounded & crTopLeft ? 1 : 0), r.Top, r.Right - (rounded & crTopRight ? 1 : 0), r.Top + 1),
         color);
    Fill(Rect(r.Left + (rounded & crBottomLeft ? 1 : 0), r.Bottom - 1, r.Right - (rounded & crBottomRight ? 1 : 0),
              r.Bottom),
         color);
    Fill(Rect(r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1), color);
    Fill(Rect(r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1), color);
  }

  // A bordered panel: the gradient inside the border, the border with its
  // rounded corners, the inner ring, and the corner blends.
  void Panel(const TRect& r, const TLook& l, unsigned rounded = crAll) {
    if (r.IsEmpty()) return;
    const bool border = l.Border != clNone;
    const TRect inner = border ? InflateRect(r, -1, -1) : r;
    // A ring takes the outermost pixels of the inner rectangle; the gradient
    // fills what is left, so its first colour shows.
    const bool ring = border && l.Ring != clNone && inner.Width() >= 2 && inner.Height() >= 2;
    Gradient(ring ? InflateRect(inner, -1, -1) : inner, l.Top, l.Bottom, l.Sideways);
    if (!border) return;
    Outline(r, l.Border, rounded);
    if (ring) Outline(inner, l.Ring, crAll);
    if (l.Top == clNone || inner.Width() < 1 || inner.Height() < 1) return;
    // The blends soften the rounded corners against what lies next to them.
    auto blend = [&](unsigned corner, int x, int y, bool last) {
      if (!(rounded & corner)) return;
      Pixel(x, y, MixColor(l.Border, ring ? l.Ring : last ? l.Bottom : l.Top, 1, 2));
    };
    blend(crTopLeft, inner.Left, inner.Top, false);
    blend(crTopRight, inner.Right - 1, inner.Top, l.Sideways);
    blend(crBottomLeft, inner.Left, inner.Bottom - 1, !l.Sideways);
    blend(crBottomRight, inner.Right - 1, inner.Bottom - 1, true);
  }

  // A solid triangle pointing in dir, half + 1 rows deep and 2 * half + 1
  // wide, centred in r.
  void Arrow(const TRect& r, TDir dir, TColor color, int half) {
    if (color == clNone) return;
    const int depth = half + 1;
    if (dir == TDir::Up || dir == TDir::Down) {
      const int cx = r.Left + r.Width() / 2;
      const int top = r.Top + (r.Height() - depth) / 2;
      for (int i = 0; i < depth; ++i) {
        const int w = dir == TDir::Down ? half - i : i;
        Fill(Rect(cx - w, top + i, cx + w + 1, top + i + 1), color);
      }
    } else {
      const int cy = r.Top + r.Height() / 2;
      const int left = r.Left + (r.Width() - depth) / 2;
      for (int i = 0; i < depth; ++i) {
        const int w = dir == TDir::Right ? half - i : i;
        Fill(Rect(left + i, cy - w, left + i + 1, cy + w + 1), color);
      }
    }
  }
  // The arrow size that suits r: 7 wide from 13 pixels up, 5 from 7, else 3.
  void Arrow(const TRect& r, TDir dir, TColor color) {
    const int m = std::min(r.Width(), r.Height());
    Arrow(r, dir, color, m >= 13 ? 3 : m >= 7 ? 2 : 1);
  }

  // One gripper dot: a dark 2 x 2 square over a light one a pixel further
  // right and down.
  void Dot(int x, int y, TColor dark, TColor light) {
    Fill(Rect(x + 1, y + 1, x + 3, y + 3), light);
    Fill(Rect(x, y, x + 2, y + 2), dark);
  }

  // Six dots in a triangle in the bottom corner of r (right or left).
  void CornerDots(const TRect& r, TColor dark, TColor light, bool right) {
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i + j < 3; ++i) {
        const int x = right ? r.Right - 4 - 4 * i : r.Left + 1 + 4 * i;
        Dot(x, r.Bottom - 4 - 4 * j, dark, light);
      }
  }

  TCanvas& C;
};

// The square of side n centred in r.
TRect CentredSquare(const TRect& r, int n) {
  const int x = r.Left + (r.Width() - n) / 2;
  const int y = r.Top + (r.Height() - n) / 2;
  return Bounds(x, y, n, n);
}

// The check mark in a 13 x 13 box at (x, y): seven columns three pixels tall.
void CheckMark(TPainter& p, int x, int y, TColor color) {
  static constexpr int kTop[7] = {5, 6, 7, 6, 5, 4, 3};
  for (int i = 0; i < 7; ++i) p.Fill(Bounds(x + 3 + i, y + kTop[i], 1, 3), color);
}

// The radio button: a 13 x 13 circle with a 1-pixel border, the gradient
// inside it, and when checked a dot of radius 2 in the middle. Pixels are
// classed by their squared distance from the centre.
void RadioButton(TPainter& p, const TRect& r, const TLook& l) {
  const TRect box = CentredSquare(r, 13);
  for (int y = 0; y < 13; ++y) {
    const int dy = y - 6;
    int runStart = 0;
    TColor runColor = clNone;
    auto classify = [&](int x) -> TColor {
      const int d2 = (x - 6) * (x - 6) + dy * dy;
      if (d2 > 40) return clNone;
      if (d2 > 26) return l.Border;
      if (l.Glyph != clNone && d2 <= 6) return l.Glyph;
      return TPainter::Shade(l.Top, l.Bottom, y - 1, 11);
    };
    for (int x = 0; x <= 13; ++x) {
      const TColor c = x < 13 ? classify(x) : clNone;
      if (x < 13 && c == runColor) continue;
      if (runColor != clNone) p.Fill(Rect(box.Left + runStart, box.Top + y, box.Left + x, box.Top + y + 1), runColor);
      runStart = x;
      runColor = c;
    }
  }
}

// Two chevrons (">>", or pointing down when down), 9 x 7, centred in r.
void Chevrons(TPainter& p, const TRect& r, TColor color, bool down) {
  const int len = 9, thick = 7;
  const int x0 = r.Left + (r.Width() - (down ? thick : len)) / 2;
  const int y0 = r.Top + (r.Height() - (down ? len : thick)) / 2;
  for (int c = 0; c < 2; ++c)
    for (int k = 0; k < 7; ++k) {
      const int along = 4 * c + (k <= 3 ? k : 6 - k);
      if (down)
        p.Fill(Bounds(x0 + k, y0 + along, 1, 2), color);
      else
        p.Fill(Bounds(x0 + along, y0 + k, 2, 1), color);
    }
}

void PaintButton(TPainter& p, int part, int state, const TRect& r, const TLook& l) {
  switch (part) {
    case BP_PUSHBUTTON: p.Panel(r, l); break;
    case BP_RADIOBUTTON: RadioButton(p, r, l); break;
    case BP_CHECKBOX: {
      const TRect box = CentredSquare(r, 13);
      p.Panel(box, l);
      // The look has a glyph colour only for the checked and mixed states.
      if (l.Glyph == clNone) break;
      if (state >= CBS_MIXEDNORMAL)
        p.Fill(Rect(box.Left + 4, box.Top + 4, box.Left + 9, box.Top + 9), l.Glyph);
      else
        CheckMark(p, box.Left, box.Top, l.Glyph);
      break;
    }
    case BP_GROUPBOX: p.Outline(r, l.Border, crAll); break;
  }
}

void PaintToolbar(TPainter& p, int part, const TRect& r, const TLook& l) {
  switch (part) {
    case TP_BUTTON: p.Panel(r, l); break;
    case TP_DROPDOWNBUTTON: {
      p.Panel(r, l);
      const int zone = std::min(r.Width(), 12);
      p.Arrow(Rect(r.Right - zone, r.Top, r.Right, r.Bottom), TDir::Down, l.Glyph, 2);
      break;
    }
    case TP_SPLITBUTTON: p.Panel(r, l, crTopLeft | crBottomLeft); break;
    case TP_SPLITBUTTONDROPDOWN:
      p.Panel(r, l, crTopRight | crBottomRight);
      p.Arrow(r, TDir::Down, l.Glyph, 2);
      break;
    case TP_SEPARATOR: {
      const int inset = r.Height() > 6 ? 2 : 0;
      const int x = r.Left + (r.Width() - 2) / 2;
      p.Fill(Rect(x, r.Top + inset, x + 1, r.Bottom - inset), l.Border);
      p.Fill(Rect(x + 1, r.Top + inset, x + 2, r.Bottom - inset), l.Light);
      break;
    }
    case TP_SEPARATORVERT: {
      const int inset = r.Width() > 6 ? 2 : 0;
      const int y = r.Top + (r.Height() - 2) / 2;
      p.Fill(Rect(r.Left + inset, y, r.Right - inset, y + 1), l.Border);
      p.Fill(Rect(r.Left + inset, y + 1, r.Right - inset, y + 2), l.Light);
      break;
    }
  }
}

void PaintScrollBar(TPainter& p, int part, int state, const TRect& r, const TLook& l) {
  switch (part) {
    case SBP_ARROWBTN: {
      p.Panel(r, l);
      static constexpr TDir kDirs[4] = {TDir::Up, TDir::Down, TDir::Left, TDir::Right};
      p.Arrow(r, kDirs[(state - 1) / 4], l.Glyph);
      break;
    }
    case SBP_THUMBBTNHORZ:
    case SBP_THUMBBTNVERT: p.Panel(r, l); break;
    case SBP_GRIPPERHORZ:
    case SBP_GRIPPERVERT: {
      // Four dark lines two pixels apart, each with a light line after it,
      // in an 8 x 8 square centred in r.
      const int cx = r.Left + r.Width() / 2, cy = r.Top + r.Height() / 2;
      for (int k = 0; k < 4; ++k) {
        if (part == SBP_GRIPPERHORZ) {
          const int x = cx - 4 + 2 * k;
          p.Fill(Rect(x, cy - 4, x + 1, cy + 4), l.Border);
          p.Fill(Rect(x + 1, cy - 4, x + 2, cy + 4), l.Light);
        } else {
          const int y = cy - 4 + 2 * k;
          p.Fill(Rect(cx - 4, y, cx + 4, y + 1), l.Border);
          p.Fill(Rect(cx - 4, y + 1, cx + 4, y + 2), l.Light);
        }
      }
      break;
    }
    case SBP_SIZEBOX:
      p.Fill(r, l.Top);
      p.CornerDots(r, l.Glyph, l.Light, state != SZB_LEFTALIGN);
      break;
    default: p.Gradient(r, l.Top, l.Bottom, l.Sideways); break;  // tracks
  }
}

void PaintStatus(TPainter& p, int part, const TRect& r, const TLook& l) {
  switch (part) {
    case SP_BACKGROUND:
      p.Fill(Rect(r.Left, r.Top, r.Right, r.Top + 1), l.Border);
      p.Gradient(Rect(r.Left, r.Top + 1, r.Right, r.Bottom), l.Top, l.Bottom, false);
      break;
    case SP_PANE: {
      // The separator at the pane's right edge.
      const int inset = r.Height() > 6 ? 2 : 0;
      p.Fill(Rect(r.Right - 2, r.Top + inset, r.Right - 1, r.Bottom - inset), l.Border);
      p.Fill(Rect(r.Right - 1, r.Top + inset, r.Right, r.Bottom - inset), l.Light);
      break;
    }
    case SP_GRIPPER: p.CornerDots(r, l.Border, l.Light, true); break;
  }
}

void PaintRebar(TPainter& p, int part, const TRect& r, const TLook& l) {
  switch (part) {
    case RP_GRIPPER: {
      const int x = r.Left + (r.Width() - 3) / 2;
      for (int y = r.Top + 2; y == r.Top + 2 || y + 3 <= r.Bottom - 1; y += 4) p.Dot(x, y, l.Border, l.Light);
      break;
    }
    case RP_GRIPPERVERT: {
      const int y = r.Top + (r.Height() - 3) / 2;
      for (int x = r.Left + 2; x == r.Left + 2 || x + 3 <= r.Right - 1; x += 4) p.Dot(x, y, l.Border, l.Light);
      break;
    }
    case RP_BAND:
      p.Fill(Rect(r.Left, r.Top, r.Right, r.Top + 1), l.Light);
      p.Gradient(Rect(r.Left, r.Top + 1, r.Right, r.Bottom - 1), l.Top, l.Bottom, false);
      if (r.Height() > 1) p.Fill(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom), l.Border);
      break;
    case RP_CHEVRON:
    case RP_CHEVRONVERT:
      p.Panel(r, l);
      Chevrons(p, r, l.Glyph, part == RP_CHEVRONVERT);
      break;
  }
}

}  // namespace

void PaintPart(TCanvas& canvas, TFamily family, int part, int state, const TRect& r, const TLook& look) {
  TPainter p(canvas);
  if (state == 0) state = 1;
  switch (family) {
    case TFamily::Button: PaintButton(p, part, state, r, look); break;
    case TFamily::ComboBox:
      p.Panel(r, look);
      p.Arrow(r, TDir::Down, look.Glyph);
      break;
    case TFamily::Spin: {
      static constexpr TDir kDirs[4] = {TDir::Up, TDir::Down, TDir::Right, TDir::Left};
      p.Panel(r, look);
      p.Arrow(r, kDirs[part - 1], look.Glyph);
      break;
    }
    case TFamily::Progress:
      if (part == PP_BAR || part == PP_BARVERT)
        p.Panel(r, look);
      else
        p.Gradient(r, look.Top, look.Bottom, look.Sideways);
      break;
    case TFamily::Status: PaintStatus(p, part, r, look); break;
    case TFamily::Rebar: PaintRebar(p, part, r, look); break;
    case TFamily::Toolbar: PaintToolbar(p, part, r, look); break;
    case TFamily::Edit: p.Panel(r, look, 0); break;
    case TFamily::ScrollBar: PaintScrollBar(p, part, state, r, look); break;
    case TFamily::None: break;
  }
}

}  // namespace themes_detail
