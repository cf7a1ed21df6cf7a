// The edit window's painting, caret, scrolling and frame: text rows with
// the selection, the cue banner, the themed text-entry border, the scroll
// bars' numbers.
#include <algorithm>

#include "host/core/strutils.h"
#include "host/gfx/text.h"
#include "host/ui/edits.h"
#include "host/ui/edits_engine.h"
#include "host/wm/themes.h"

using namespace ThemeParts;

namespace {

// A position in the rows: a logical line and a row of it.
struct TRowRef {
  int Line = 0;
  int Row = 0;
  // Positions order by line first and then by row, which is the order they appear on screen; the
  // top and caret comparisons rely on this.
  bool operator<(const TRowRef& o) const { return Line != o.Line ? Line < o.Line : Row < o.Row; }
  bool operator==(const TRowRef&) const = default;
};

// Moves R by Delta rows, stopping at the first and the last row; returns
// the rows moved.
int StepRows(vxedit::TEditEngine& e, TRowRef& R, int Delta) {
  int moved = 0;
  // Going forward moves to the next row of the line, or to row 0 of the next line.
  while (Delta > 0) {
    if (R.Row + 1 < e.RowsOfLine(R.Line)) {
      ++R.Row;
    } else if (R.Line + 1 < e.LineCount()) {
      ++R.Line;
      R.Row = 0;
    } else {
      break;
    }
    --Delta;
    ++moved;
  }
  while (Delta < 0) {
    if (R.Row > 0) {
      --R.Row;
    } else if (R.Line > 0) {
      --R.Line;
      R.Row = e.RowsOfLine(R.Line) - 1;
    } else {
      break;
    }
    ++Delta;
    --moved;
  }
  return moved;
}

TRowRef LastTop(vxedit::TEditEngine& e) {
  TRowRef r{e.LineCount() - 1, 0};
  r.Row = e.RowsOfLine(r.Line) - 1;
  StepRows(e, r, -(e.VisibleRows() - 1));
  return r;
}

// Draws a run of text at (X, Y) whose width by our advances is Width. The
// text engine's kerning could place glyphs differently from the advances
// the caret and the hit tests use, so a run that measures otherwise is
// drawn character by character.
void DrawRun(TCanvas& C, vxedit::TEditEngine& E, int X, int Y, const std::string& Run, int Width) {
  if (Run.empty()) return;
  // When the whole run measures the same by both, it is drawn in one call.
  if (GetTextExtent(C, Run).cx == Width) {
    ExtTextOut(C, X, Y, 0, nullptr, Run);
    return;
  }
  size_t i = 0;
  int x = X;
  while (i < Run.size()) {
    const size_t start = i;
    const char32_t cp = DecodeUtf8(Run, i);
    ExtTextOut(C, x, Y, 0, nullptr, std::string_view(Run).substr(start, i - start));
    // Each character is placed by the engine's advance, the same value the caret and the hit tests
    // add up.
    x += E.Widths.Width(cp);
  }
}

}  // namespace

// [SECTION] Layout upkeep

void TCustomEdit::SyncEngine() {
  vxedit::TEditEngine& e = *FEngine;
  e.MultiLine = FMultiLine;
  // The password mask applies only to single-line edits. Alignment is coded as 0 for left, 1 for
  // right and 2 for centre.
  const char32_t mask = FMultiLine ? 0 : FPasswordChar;
  const int align = FAlignment == taRightJustify ? 1 : FAlignment == taCenter ? 2 : 0;
  // Mask and alignment both change widths and indents, so the layout is dropped only when one of
  // them actually changes.
  if (mask != e.Mask || align != e.Align) {
    e.Mask = mask;
    e.Align = align;
    e.InvalidateLayout();
  }
}

void TCustomEdit::UpdateFormat() {
  vxedit::TEditEngine& e = *FEngine;
  TRect client;
  if (FHandle) {
    ::GetClientRect(FHandle, client);
  } else {
    client = ClientRect();
  }
  TRect r;
  if (FUserRect) {
    r = FRect;
  } else if (FMultiLine) {
    r = {client.Left + FLeftMargin, client.Top, client.Right - FRightMargin, client.Bottom};
  } else {
    // A single-line edit gets a 1-pixel gap at the top only when the client is more than one pixel
    // taller than a line: with a line height of 16, a client of 18 gives 1 and a client of 17
    // gives 0.
    const int top = client.Height() > e.LineHeight() + 1 ? 1 : 0;
    r = {client.Left + FLeftMargin, client.Top + top, client.Right - FRightMargin, client.Bottom};
  }
  // A margin wider than the client collapses the rectangle to zero width instead of letting it
  // turn inverted.
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  if (r == e.Format) return;
  // Only a change of width can move wrapped rows or aligned indents, so height or offset changes
  // keep the layout.
  const bool widthChanged = r.Width() != e.Format.Width();
  e.Format = r;
  if (widthChanged && (e.WordWrap || e.Align != 0)) e.InvalidateLayout();
}

int TCustomEdit::CaretWidth() const {
  UINT w = 1;
  SystemParametersInfo(SPI_GETCARETWIDTH, 0, &w, 0);
  int width = std::max(1, int(w));
  // In overwrite mode the caret covers the character under it, never narrower than the system
  // caret. At a break or at the end it takes the average character width.
  if (FOverwrite) {
    vxedit::TEditEngine& e = *FEngine;
    const char32_t c = e.CharAt(e.Caret);
    const int adv = c && c != '\n' ? e.Advance(c, 0) : 0;
    width = std::max(width, adv > 0 ? adv : e.Widths.AveCharWidth());
  }
  return width;
}

TPoint TCustomEdit::CharPixel(int Pos, bool AtEnd) const {
  vxedit::TEditEngine& e = *FEngine;
  // The format rectangle is brought up to date first, because every coordinate below is measured
  // from it.
  const_cast<TCustomEdit*>(this)->UpdateFormat();
  Pos = std::clamp(Pos, 0, e.Length());
  int line = 0, row = 0;
  e.RowOfPos(Pos, line, row, AtEnd);
  // Without word wrap each line is a single row starting at character 0.
  const int start = e.WordWrap ? e.LineRows(line)[size_t(row)].Start : 0;
  const int x = e.Format.Left + e.RowIndent(line, row) + e.TextWidth(line, start, Pos - e.LineStart(line)) - e.ScrollX;
  int rel = 0;
  if (FMultiLine) {
    rel = e.WordWrap ? (e.RowOfLine(line) + row) - (e.RowOfLine(e.TopLine) + e.TopSub) : line - e.TopLine;
  }
  return {x, e.Format.Top + rel * e.LineHeight()};
}

int TCustomEdit::CharAtPixel(TPoint P) const {
  vxedit::TEditEngine& e = *FEngine;
  const_cast<TCustomEdit*>(this)->UpdateFormat();
  TRowRef r{0, 0};
  if (FMultiLine) {
    r = {e.TopLine, e.TopSub};
    const int dy = P.Y - e.Format.Top;
    // The division rounds toward minus infinity: with dy = -1 and a line height of 16 this gives
    // -((1 + 15) / 16) = -1, the row just above the top.
    const int rel = dy >= 0 ? dy / e.LineHeight() : -((-dy + e.LineHeight() - 1) / e.LineHeight());
    // StepRows stops at the first and the last row, so points above or below the text map to the
    // nearest row.
    StepRows(e, r, rel);
  }
  return e.PosInRow(r.Line, r.Row, P.X - e.Format.Left + e.ScrollX - e.RowIndent(r.Line, r.Row));
}

// The caret's place on the screen, or out of sight when its row is not shown.
void TCustomEdit::UpdateCaret() {
  if (!FHandle || GetCaretWindow() != FHandle) return;
  vxedit::TEditEngine& e = *FEngine;
  int line = 0, row = 0;
  e.RowOfPos(e.Caret, line, row);
  // The test is on lines, with one line of slack on each side of the view. A caret beyond that is
  // parked far outside the client.
  if (FMultiLine && (line < e.TopLine - 1 || line > e.TopLine + e.VisibleRows() + 1)) {
    SetCaretPos(-1000, -1000);
    return;
  }
  const TPoint p = CharPixel(e.Caret);
  SetCaretPos(p.X, p.Y);
}

// Scrolls so the caret can be seen: rows up and down, pixels sideways.
void TCustomEdit::ScrollCaret() {
  vxedit::TEditEngine& e = *FEngine;
  UpdateFormat();
  int line = 0, row = 0;
  e.RowOfPos(e.Caret, line, row);
  if (FMultiLine) {
    const TRowRef caret{line, row};
    const TRowRef top{e.TopLine, e.TopSub};
    // A caret above the top row becomes the top row.
    if (caret < top) {
      e.TopLine = line;
      e.TopSub = row;
    } else {
      TRowRef first = caret;
      // first is the top that would put the caret on the last visible row. The view scrolls down
      // to it only if the current top lies before it.
      StepRows(e, first, -(e.VisibleRows() - 1));
      if (top < first) {
        e.TopLine = first.Line;
        e.TopSub = first.Row;
      }
    }
  }
  if (!e.WordWrap) {
    const int w = e.Format.Width();
    const int start = 0;
    const int x = e.RowIndent(line, row) + e.TextWidth(line, start, e.Caret - e.LineStart(line));
    const int cw = FHandle && GetCaretWindow() == FHandle ? CaretWidth() : 1;
    if (x < e.ScrollX) e.ScrollX = x;
    // Example: with w 100, x 150, cw 1 and ScrollX 0, ScrollX becomes 51, so the caret's right
    // edge lands on the right border.
    if (x + cw > e.ScrollX + w) e.ScrollX = x + cw - w;
    if (!FMultiLine) {
      // No empty space right of the text while some is scrolled away.
      const int total = e.RowIndent(0, 0) + e.RowWidth(0, 0) + cw;
      // Example: with total 120, w 100 and ScrollX 40, the view shows empty space past the text,
      // so ScrollX drops to 20.
      if (e.ScrollX > 0 && total - e.ScrollX < w) e.ScrollX = std::max(0, total - w);
    }
    e.ScrollX = std::max(0, e.ScrollX);
  } else {
    // Wrapped text never scrolls sideways.
    e.ScrollX = 0;
  }
  UpdateCaret();
}

// The last row may come to the top at most so far that the view is full.
void TCustomEdit::ClampTop() {
  vxedit::TEditEngine& e = *FEngine;
  if (!FMultiLine) {
    e.TopLine = e.TopSub = 0;
    return;
  }
  UpdateFormat();
  // Both values are clamped into the text first, because it may have shrunk since they were set.
  e.TopLine = std::clamp(e.TopLine, 0, e.LineCount() - 1);
  e.TopSub = std::clamp(e.TopSub, 0, e.RowsOfLine(e.TopLine) - 1);
  const TRowRef last = LastTop(e);
  // A top later than LastTop would leave blank rows at the bottom, so it is pulled back.
  if (last < TRowRef{e.TopLine, e.TopSub}) {
    e.TopLine = last.Line;
    e.TopSub = last.Row;
  }
}

// The bars an edit window was made with stay, disabled while they have
// nothing to scroll.
void TCustomEdit::UpdateScrollBars() {
  if (!FHandle || !FMultiLine) return;
  vxedit::TEditEngine& e = *FEngine;
  const DWORD style = DWORD(GetWindowLong(FHandle, GWL_STYLE));
  if (style & WS_VSCROLL) {
    // The vertical range counts estimated rows, so it can change as lines get laid out.
    const int max = std::max(0, e.RowCountEstimate() - 1);
    const int page = e.VisibleRows();
    const int pos = e.TopRowEstimate();
    // The bars are set only when a value differs from the cached FLast fields, which avoids
    // redundant SetScrollInfo calls.
    if (max != FLastVMax || page != FLastVPage || pos != FLastVPos) {
      FLastVMax = max;
      FLastVPage = page;
      FLastVPos = pos;
      TScrollInfo si;
      // SIF_DISABLENOSCROLL keeps a bar that has nothing to scroll, shown disabled.
      si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
      si.nMin = 0;
      si.nMax = max;
      si.nPage = UINT(page);
      si.nPos = pos;
      SetScrollInfo(FHandle, SB_VERT, si, true);
    }
  }
  if (style & WS_HSCROLL) {
    const int page = std::max(1, e.Format.Width());
    // The horizontal range is the widest measured line plus one pixel for the caret, and zero
    // under wrap.
    const int max = e.WordWrap ? 0 : std::max(0, e.MaxLineWidth() + 1);
    const int pos = e.ScrollX;
    if (max != FLastHMax || page != FLastHPage || pos != FLastHPos) {
      FLastHMax = max;
      FLastHPage = page;
      FLastHPos = pos;
      TScrollInfo si;
      si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
      si.nMin = 0;
      si.nMax = max;
      si.nPage = UINT(page);
      si.nPos = pos;
      SetScrollInfo(FHandle, SB_HORZ, si, true);
    }
  }
}

void TCustomEdit::InvalidateText() {
  if (FHandle) InvalidateRect(FHandle, nullptr, false);
}

bool TCustomEdit::ShowsSelection() const {
  return !FHideSelection || (FHandle && GetFocus() == FHandle);
}

// [SECTION] Scrolling requests

void TCustomEdit::EditScroll(int Bar, int Code) {
  vxedit::TEditEngine& e = *FEngine;
  if (!FMultiLine) return;
  UpdateFormat();
  if (Bar == SB_VERT) {
    const int page = e.VisibleRows();
    switch (Code) {
      case SB_LINEUP: e.ScrollRows(-1); break;
      case SB_LINEDOWN: e.ScrollRows(1); break;
      case SB_PAGEUP: e.ScrollRows(-page); break;
      case SB_PAGEDOWN: e.ScrollRows(page); break;
      case SB_TOP: e.TopLine = e.TopSub = 0; break;
      case SB_BOTTOM: {
        const TRowRef last = LastTop(e);
        e.TopLine = last.Line;
        e.TopSub = last.Row;
        break;
      }
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: {
        TScrollInfo si;
        si.fMask = SIF_TRACKPOS | SIF_POS;
        // While the thumb is being dragged the track position is used; when it is released the
        // final position is used. SetTopRow maps that row number to a line and a row.
        if (FHandle && GetScrollInfo(FHandle, SB_VERT, si)) e.SetTopRow(Code == SB_THUMBTRACK ? si.nTrackPos : si.nPos);
        break;
      }
      default: return;
    }
    // Every vertical move ends clamped, so paging past the end stops at the last full view.
    ClampTop();
  } else {
    if (e.WordWrap) return;
    const int maxX = std::max(0, e.MaxLineWidth() + 1 - e.Format.Width());
    switch (Code) {
      case SB_LINELEFT: e.ScrollX -= e.Widths.AveCharWidth(); break;
      case SB_LINERIGHT: e.ScrollX += e.Widths.AveCharWidth(); break;
      case SB_PAGELEFT: e.ScrollX -= e.Format.Width(); break;
      case SB_PAGERIGHT: e.ScrollX += e.Format.Width(); break;
      case SB_LEFT: e.ScrollX = 0; break;
      case SB_RIGHT: e.ScrollX = maxX; break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: {
        TScrollInfo si;
        si.fMask = SIF_TRACKPOS | SIF_POS;
        if (FHandle && GetScrollInfo(FHandle, SB_HORZ, si)) e.ScrollX = Code == SB_THUMBTRACK ? si.nTrackPos : si.nPos;
        break;
      }
      default: return;
    }
    // Line and page steps can overshoot, so ScrollX is kept within [0, maxX].
    e.ScrollX = std::clamp(e.ScrollX, 0, maxX);
  }
  UpdateCaret();
  UpdateScrollBars();
  InvalidateText();
  if (FHandle) {
    if (const HWND parent = GetParent(FHandle)) {
      const WORD code = Bar == SB_VERT ? EN_VSCROLL : EN_HSCROLL;
      // The parent is told in the usual WM_COMMAND form: the control's ID in the low word and
      // EN_VSCROLL or EN_HSCROLL in the high word.
      const WPARAM w = WPARAM(uint32_t(GetWindowLong(FHandle, GWL_ID)) & 0xFFFF) | (WPARAM(code) << 16);
      SendMessage(parent, WM_COMMAND, w, HwndToParam(FHandle));
    }
  }
}

// [SECTION] Painting

void TCustomEdit::EditPaint(TMessage& Message) {
  if (!FHandle) return;
  vxedit::TEditEngine& e = *FEngine;
  TPaintStruct ps;
  // A DC passed in WParam is painted into as given. Otherwise the window's own paint cycle opens
  // one, and it is closed at the end.
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  const bool own = dc == nullptr;
  if (own) dc = BeginPaint(FHandle, ps);
  if (!dc) return;
  TCanvas& c = *dc;
  const int saved = c.SaveState();
  UpdateFormat();

  // Colours from the parent (reflected to CN_CTLCOLOREDIT), else the defaults.
  c.Font().Assign(FFont.get());
  c.Font().SetColor(clWindowText);
  c.Brush().SetColor(clWindow);
  c.Brush().SetStyle(bsSolid);
  if (const HWND parent = GetParent(FHandle)) {
    // A zero answer from the parent puts the control's own font colour and Color in place of the
    // system defaults.
    if (SendMessage(parent, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), HwndToParam(FHandle)) == 0) {
      c.Font().SetColor(FFont->Color());
      c.Brush().SetColor(FColor);
    }
  }
  const TColor back = c.Brush().Color();
  const bool enabled = IsWindowEnabled(FHandle);
  // A disabled edit draws its text in the grey text colour.
  const TColor fore = enabled ? c.Font().Color() : clGrayText;
  TRect client;
  ::GetClientRect(FHandle, client);
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(back);
  c.FillRect(client);

  // Drawing is clipped to the format rectangle, so margins and a scrolled-away part stay the
  // background.
  c.IntersectClipRect(IntersectRect(e.Format, client));
  c.SetBkMode(TRANSPARENT);
  c.Brush().SetStyle(bsClear);
  const int lh = e.LineHeight();
  const bool focused = GetFocus() == FHandle;

  if (e.Length() == 0) {
    // The cue banner: grey, where the text would start.
    if (!FTextHint.empty() && (!focused || FTextHintOnFocus)) {
      c.Font().SetColor(clGrayText);
      int x = e.Format.Left;
      const int w = GetTextExtent(c, FTextHint).cx;
      // A right-aligned hint ends at the right edge and a centred one is centred, but neither
      // starts left of Format.Left.
      if (e.Align == 1) x = std::max(e.Format.Left, e.Format.Right - w);
      if (e.Align == 2) x = std::max(e.Format.Left, e.Format.Left + (e.Format.Width() - w) / 2);
      ExtTextOut(c, x, e.Format.Top, 0, nullptr, FTextHint);
    }
  } else {
    const bool showSel = ShowsSelection() && e.SelStart() != e.SelEnd();
    const int selA = e.SelStart(), selB = e.SelEnd();
    TRowRef r{e.TopLine, e.TopSub};
    const TRect clip = c.ClipRect();
    // Rows are laid from the top row down, one line height each, until the format rectangle or the
    // clip runs out.
    for (int y = e.Format.Top; y < e.Format.Bottom && y < clip.Bottom; y += lh) {
      // Rows above the clip are not drawn, but r still advances past them.
      if (y + lh > clip.Top) {
        const int lineStart = e.LineStart(r.Line);
        vxedit::TRowSpan span{0, e.LineLength(r.Line)};
        if (e.WordWrap) span = e.LineRows(r.Line)[size_t(r.Row)];
        const int x0 = e.Format.Left + e.RowIndent(r.Line, r.Row) - e.ScrollX;
        // Walk the row: runs split at tabs and at the selection's edges.
        const std::string_view v = e.LineView(r.Line);
        // The span's character start is turned into a byte offset in the line's UTF-8.
        size_t bi = vxedit::Utf8Prefix(v, span.Start);
        int x = 0;
        std::string run;
        int runX = 0, runW = 0;
        bool runSel = false;
        // flush fills the highlight behind a selected run and draws the run in the matching
        // colour, then starts an empty run.
        auto flush = [&]() {
          if (!run.empty()) {
            if (runSel) {
              c.Brush().SetStyle(bsSolid);
              c.Brush().SetColor(clHighlight);
              c.FillRect({x0 + runX, y, x0 + runX + runW, y + lh});
              c.Brush().SetStyle(bsClear);
              c.SetBkMode(TRANSPARENT);
            }
            c.SetTextColor(runSel ? clHighlightText : fore);
            DrawRun(c, e, x0 + runX, y, run, runW);
          }
          run.clear();
          runW = 0;
        };
        for (int i = span.Start; i < span.End && bi < v.size(); ++i) {
          const char32_t cp = DecodeUtf8(v, bi);
          const int adv = e.Advance(cp, x);
          const int abs = lineStart + i;
          const bool sel = showSel && abs >= selA && abs < selB;
          if (x0 + x > clip.Right) break;
          // A run is cut where the selection starts or ends, and at tabs and control characters.
          if (sel != runSel || cp == '\t' || cp < 0x20) {
            flush();
            runSel = sel;
            runX = x;
          }
          // Tabs and control characters are not drawn: only their highlight and their advance
          // count.
          if (cp == '\t' || cp < 0x20) {
            if (sel) {
              c.Brush().SetStyle(bsSolid);
              c.Brush().SetColor(clHighlight);
              c.FillRect({x0 + x, y, x0 + x + adv, y + lh});
              c.Brush().SetStyle(bsClear);
              c.SetBkMode(TRANSPARENT);
            }
            x += adv;
            runX = x;
            continue;
          }
          // Characters wholly left of the clip are skipped, so a long line scrolled far right does
          // not build a long string.
          if (x0 + x + adv < clip.Left) {
            // Left of what is painted: skip without drawing.
            x += adv;
            runX = x;
            continue;
          }
          // With a mask, each character shows as the mask character but keeps the advance already
          // computed for it.
          if (e.Mask) {
            AppendUtf8(run, e.Mask);
          } else {
            AppendUtf8(run, cp);
          }
          runW += adv;
          x += adv;
        }
        flush();
      }
      // Painting stops after the text's last row, even if the view has room left.
      if (StepRows(e, r, 1) == 0) break;
    }
  }
  c.RestoreState(saved);
  if (own) EndPaint(FHandle, ps);
  Message.Result = 0;
}

// [SECTION] Frame

// The classic client edge is the window manager's; with themes the
// text-entry border of the theme goes over it, a 1-pixel line in the
// theme's colour around a ring of the background.
void TCustomEdit::WMNCPaint(TMessage& Message) {
  TWinControl::WMNCPaint(Message);
  if (!FHandle || !ThemeServices().Enabled()) return;
  const DWORD ex = DWORD(GetWindowLong(FHandle, GWL_EXSTYLE));
  if (!(ex & WS_EX_CLIENTEDGE)) return;
  const DWORD style = DWORD(GetWindowLong(FHandle, GWL_STYLE));
  int part = EP_EDITBORDER_NOSCROLL;
  // The border part is picked to match which scroll bars the window has.
  if ((style & WS_HSCROLL) && (style & WS_VSCROLL)) {
    part = EP_EDITBORDER_HVSCROLL;
  } else if (style & WS_HSCROLL) {
    part = EP_EDITBORDER_HSCROLL;
  } else if (style & WS_VSCROLL) {
    part = EP_EDITBORDER_VSCROLL;
  }
  // Disabled comes before focused, and focused before hot.
  int state = EPSN_NORMAL;
  if (!IsWindowEnabled(FHandle)) {
    state = EPSN_DISABLED;
  } else if (GetFocus() == FHandle) {
    state = EPSN_FOCUSED;
  } else if (FMouseOver) {
    state = EPSN_HOT;
  }
  TRect wr;
  GetWindowRect(FHandle, wr);
  // The rectangle is in window coordinates, as the window DC expects.
  const TRect r{0, 0, wr.Width(), wr.Height()};
  HDC dc = GetWindowDC(FHandle);
  if (!dc) return;
  {
    const int saved = dc->SaveState();
    // Only the 2-pixel edge: the client area and the scroll bars keep theirs.
    dc->ExcludeClipRect(InflateRect(r, -2, -2));
    dc->Brush().SetStyle(bsSolid);
    dc->Brush().SetColor(FColor);
    // The edge is filled with the control's colour first, and the theme's border is drawn over it.
    dc->FillRect(r);
    ThemeServices().DrawElement(*dc, {"EDIT", part, state}, r);
    dc->RestoreState(saved);
  }
  ReleaseDC(FHandle, dc);
}
