// The edit window's keyboard and mouse: caret moves, selection, typing,
// deleting, the clipboard keys, word and line selection by clicks, and the
// primary selection (what the user selects; a middle click inserts it).
#include <algorithm>
#include <cstdlib>

#include "host/core/strutils.h"
#include "host/ui/controls_internal.h"
#include "host/ui/edits.h"
#include "host/ui/edits_engine.h"

using vxedit::CharClass;
using vxctl::PointFromLParam;

namespace {

// GetKeyState sets the high-order bit of its result while the key is held down, and that bit makes
// the returned SHORT negative.
bool IsKeyDown(int vk) { return GetKeyState(vk) < 0; }

// Ctrl+Right: past the word (or run of punctuation) and the blanks after it;
// a line break is a stop of its own.
int WordRight(const vxedit::TEditEngine& e, int Pos) {
  // An example: in "ab  cd" from 0 the run "ab" takes Pos to 2 and the blanks take it to 4.
  // Starting on a blank skips only the blanks.
  const int len = e.Length();
  if (Pos >= len) return len;
  const int k = CharClass(e.CharAt(Pos));
  // A line break is stepped over by exactly one character, and the blanks after it are skipped as
  // well. In "ab\n  x" the move from 2 ends at 5.
  if (k == 1) {
    ++Pos;
  } else if (k != 0) {
    while (Pos < len && CharClass(e.CharAt(Pos)) == k) ++Pos;
  }
  while (Pos < len && CharClass(e.CharAt(Pos)) == 0) ++Pos;
  return Pos;
}

// Ctrl+Left: back over blanks, then to the start of the word before.
int WordLeft(const vxedit::TEditEngine& e, int Pos) {
  // An example: in "ab cd" the move from 5 gives 3, and the move from 3 skips the blank and gives
  // 0.
  if (Pos <= 0) return 0;
  const int start = Pos;
  while (Pos > 0 && CharClass(e.CharAt(Pos - 1)) == 0) --Pos;
  if (Pos == 0) return 0;
  const int k = CharClass(e.CharAt(Pos - 1));
  // A break right before the starting position is crossed alone. A break reached only after
  // skipping blanks stops the move just after it. In "ab\n  x" the move from 5 gives 3, and the
  // move from 3 gives 2.
  if (k == 1) return Pos == start ? Pos - 1 : Pos;
  while (Pos > 0 && CharClass(e.CharAt(Pos - 1)) == k) --Pos;
  return Pos;
}

}  // namespace

// [SECTION] Words and rows

// The run of characters of one kind at Pos (the character after Pos, or
// before it at a line's end).
int TCustomEdit::WordStart(int Pos) const {
  vxedit::TEditEngine& e = *FEngine;
  Pos = std::clamp(Pos, 0, e.Length());
  int p = Pos;
  // At the end of the text, or on a line break, the run examined is the one before Pos. A double
  // click just past a line's last word therefore still picks that word. At position 0 the result
  // is 0.
  if (p >= e.Length() || e.CharAt(p) == '\n') {
    if (p == 0) return 0;
    --p;
  }
  const int k = CharClass(e.CharAt(p));
  // A break reached here is a run of its own. WordEnd returns the same position for it, so on an
  // empty line in "a\n\nb" both return 1 and the selection is empty.
  if (k == 1) return p;
  while (p > 0 && CharClass(e.CharAt(p - 1)) == k) --p;
  return p;
}

int TCustomEdit::WordEnd(int Pos) const {
  vxedit::TEditEngine& e = *FEngine;
  Pos = std::clamp(Pos, 0, e.Length());
  int p = Pos;
  // The same adjustment as in WordStart, so the two agree on which run they measure.
  if (p >= e.Length() || e.CharAt(p) == '\n') {
    if (p == 0) return 0;
    --p;
  }
  const int k = CharClass(e.CharAt(p));
  if (k == 1) return p;
  while (p < e.Length() && CharClass(e.CharAt(p)) == k) ++p;
  return p;
}

int TCustomEdit::RowHome(int Pos) const {
  vxedit::TEditEngine& e = *FEngine;
  int line = 0, row = 0;
  e.RowOfPos(Pos, line, row);
  // With wrapping off a row is the whole logical line.
  if (!e.WordWrap) return e.LineStart(line);
  // Row spans are offsets within the line, so the line's start makes them absolute positions.
  return e.LineStart(line) + e.LineRows(line)[size_t(row)].Start;
}

int TCustomEdit::RowEnd(int Pos) const {
  vxedit::TEditEngine& e = *FEngine;
  int line = 0, row = 0;
  e.RowOfPos(Pos, line, row);
  // The line length excludes its break, so the caret lands before the break.
  if (!e.WordWrap) return e.LineStart(line) + e.LineLength(line);
  const std::vector<vxedit::TRowSpan>& rows = e.LineRows(line);
  const vxedit::TRowSpan s = rows[size_t(row)];
  // For the last row, End is the line's length, just before its break. The one-step pullback below
  // applies only to non-empty rows that are not the last of the line.
  int end = e.LineStart(line) + s.End;
  // A wrapped row ends before its hanging blank, so the caret stays on it.
  if (size_t(row) + 1 < rows.size() && s.End > s.Start && CharClass(e.CharAt(end - 1)) == 0) --end;
  return end;
}

// The position Rows rows above (negative) or below, at the column Up and
// Down keep.
int TCustomEdit::VerticalMove(int Pos, int Rows) {
  vxedit::TEditEngine& e = *FEngine;
  int line = 0, row = 0;
  e.RowOfPos(Pos, line, row);
  // FGoalX is the pixel column including the row's indent. It is kept while MoveCaret gets
  // KeepGoal, so Up, Up over a short line returns to the original column. Any other move resets it
  // to -1.
  if (FGoalX < 0) {
    const int start = e.WordWrap ? e.LineRows(line)[size_t(row)].Start : 0;
    FGoalX = e.RowIndent(line, row) + e.TextWidth(line, start, Pos - e.LineStart(line));
  }
  while (Rows > 0) {
    // RowsOfLine lays a line out when it is reached, so a long move lays out every line it passes.
    if (row + 1 < e.RowsOfLine(line)) {
      ++row;
    } else if (line + 1 < e.LineCount()) {
      ++line;
      row = 0;
    } else {
      // Moving past the last row puts the caret at the very end of the text, whatever the goal
      // column.
      return e.Length();
    }
    --Rows;
  }
  while (Rows < 0) {
    if (row > 0) {
      --row;
    } else if (line > 0) {
      --line;
      row = e.RowsOfLine(line) - 1;
    } else {
      return 0;
    }
    ++Rows;
  }
  // PosInRow takes x after the indent, so the target row's own indent is subtracted from the kept
  // column.
  return e.PosInRow(line, row, FGoalX - e.RowIndent(line, row));
}

// [SECTION] Caret moves

void TCustomEdit::MoveCaret(int Pos, bool Extend, bool KeepGoal) {
  vxedit::TEditEngine& e = *FEngine;
  // A selection that existed before must be repainted away even when the new one is empty.
  const bool hadSel = e.Anchor != e.Caret;
  if (Extend) {
    e.SetSel(e.Anchor, Pos);
  } else {
    e.SetSel(Pos, Pos);
  }
  if (!KeepGoal) FGoalX = -1;
  // The scroll position is taken before ScrollCaret, so the text is repainted only when the
  // selection or the view changed.
  const int topLine = e.TopLine, topSub = e.TopSub, scrollX = e.ScrollX;
  ScrollCaret();
  UpdateCaret();
  if (hadSel || e.Anchor != e.Caret || topLine != e.TopLine || topSub != e.TopSub || scrollX != e.ScrollX)
    InvalidateText();
  UpdateScrollBars();
}

// [SECTION] Keys

void TCustomEdit::EditKeyDown(TMessage& Message) {
  vxedit::TEditEngine& e = *FEngine;
  const int vk = int(Message.WParam);
  // The modifier keys are read from the key state at this point, not from the message.
  const bool shift = IsKeyDown(VK_SHIFT), ctrl = IsKeyDown(VK_CONTROL);
  const bool sel = e.Anchor != e.Caret;
  // These are compared at the end to decide whether a Shift move selected something new.
  const int anchorBefore = e.Anchor, caretBefore = e.Caret;
  switch (vk) {
    case VK_LEFT:
    case VK_UP:
      // In a single-line edit Up behaves as Left and Down as Right.
      if (vk == VK_UP && FMultiLine) {
        MoveCaret(VerticalMove(e.Caret, -1), shift, true);
      } else if (ctrl) {
        MoveCaret(WordLeft(e, e.Caret), shift);
      } else if (sel && !shift) {
        MoveCaret(e.SelStart(), false);
      } else {
        MoveCaret(std::max(0, e.Caret - 1), shift);
      }
      break;
    case VK_RIGHT:
    case VK_DOWN:
      if (vk == VK_DOWN && FMultiLine) {
        MoveCaret(VerticalMove(e.Caret, 1), shift, true);
      } else if (ctrl) {
        MoveCaret(WordRight(e, e.Caret), shift);
      } else if (sel && !shift) {
        MoveCaret(e.SelEnd(), false);
      } else {
        MoveCaret(std::min(e.Length(), e.Caret + 1), shift);
      }
      break;
    // Ctrl+Home, and Home in a single-line edit, go to the start of the whole text.
    case VK_HOME: MoveCaret(ctrl || !FMultiLine ? 0 : RowHome(e.Caret), shift); break;
    case VK_END: MoveCaret(ctrl || !FMultiLine ? e.Length() : RowEnd(e.Caret), shift); break;
    case VK_PRIOR:
    case VK_NEXT: {
      if (!FMultiLine) break;
      // A page is one row less than the visible rows, so one row of context stays in view. For
      // example, 20 visible rows give 19, and never less than 1.
      const int page = std::max(1, e.VisibleRows() - 1);
      const int delta = vk == VK_PRIOR ? -page : page;
      // The target is taken from the caret's present row before the view scrolls. MoveCaret then
      // scrolls further only if the caret is still out of view.
      const int pos = VerticalMove(e.Caret, delta);
      e.ScrollRows(delta);
      ClampTop();
      MoveCaret(pos, shift, true);
      InvalidateText();
      break;
    }
    case VK_DELETE:
      if (shift && !ctrl) {
        Perform(WM_CUT, 0, 0);
      } else if (sel) {
        UserReplace(e.SelStart(), e.SelEnd(), "", 0);
      } else if (e.Caret < e.Length()) {
        // Ctrl+Delete removes up to where Ctrl+Right would go. It is recorded as undo kind 0,
        // while a single-character delete is kind 3.
        const int to = ctrl ? WordRight(e, e.Caret) : e.Caret + 1;
        UserReplace(e.Caret, to, "", ctrl ? 0 : 3);
      }
      break;
    case VK_INSERT:
      if (shift && !ctrl) {
        Perform(WM_PASTE, 0, 0);
      } else if (ctrl && !shift) {
        Perform(WM_COPY, 0, 0);
      } else if (!shift && !ctrl) {
        FOverwrite = !FOverwrite;
        // The caret is recreated with the width CaretWidth gives now, but only when this window
        // owns the caret.
        if (FHandle && GetCaretWindow() == FHandle) {
          CreateCaret(FHandle, nullptr, CaretWidth(), e.LineHeight());
          UpdateCaret();
          ShowCaret(FHandle);
        }
      }
      break;
    default: break;
  }
  // Shift with a move selects: what it selected is the user's selection.
  if (shift && (e.Anchor != anchorBefore || e.Caret != caretBefore)) PublishSelection();
}

// [SECTION] Characters

void TCustomEdit::EditChar(TMessage& Message) {
  vxedit::TEditEngine& e = *FEngine;
  const char32_t c = char32_t(Message.WParam);
  // Ctrl with a letter arrives here as the letter's control code.
  switch (c) {
    case 0x01:  // Ctrl+A
      SelectAll();
      PublishSelection();
      return;
    case 0x03: Perform(WM_COPY, 0, 0); return;  // Ctrl+C
    case 0x16: Perform(WM_PASTE, 0, 0); return;  // Ctrl+V
    case 0x18: Perform(WM_CUT, 0, 0); return;    // Ctrl+X
    case 0x1A: Perform(WM_UNDO, 0, 0); return;   // Ctrl+Z
    case '\b':
      if (e.Anchor != e.Caret) {
        UserReplace(e.SelStart(), e.SelEnd(), "", 0);
      } else if (e.Caret > 0) {
        // Undo kind 2 is used only for a one-character backspace, and kind 0 for removing a
        // selection.
        UserReplace(e.Caret - 1, e.Caret, "", 2);
      } else if (!EditCanModify()) {
        MessageBeep(MB_OK);
      }
      return;
    case 0x7F:  // Ctrl+Backspace: the word before the caret
      if (e.Anchor != e.Caret) {
        UserReplace(e.SelStart(), e.SelEnd(), "", 0);
      } else if (e.Caret > 0) {
        UserReplace(WordLeft(e, e.Caret), e.Caret, "", 0);
      }
      return;
    case '\r':
    case '\n':
      // A single-line edit ignores Enter.
      if (FMultiLine) UserReplace(e.SelStart(), e.SelEnd(), "\n", 1);
      return;
    case '\t':
      if (FMultiLine) UserReplace(e.SelStart(), e.SelEnd(), "\t", 1);
      return;
    default: break;
  }
  // Other control codes, UTF-16 surrogate halves and values beyond the Unicode range are dropped
  // silently.
  if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return;
  if (!IsValidChar(c)) {
    MessageBeep(MB_OK);
    return;
  }
  std::string text;
  AppendUtf8(text, c);
  int from = e.SelStart(), to = e.SelEnd();
  // Overwrite replaces the next character only when nothing is selected and that character is not
  // a line break. Typing at a line's end therefore inserts instead of joining lines.
  if (FOverwrite && from == to && to < e.Length() && e.CharAt(to) != '\n') ++to;
  UserReplace(from, to, text, 1);
}

// [SECTION] Mouse

void TCustomEdit::EditMouseDown(TMessage& Message, bool Double) {
  if (!FHandle) return;
  vxedit::TEditEngine& e = *FEngine;
  // If the window cannot take the focus, the click is ignored.
  if (GetFocus() != FHandle) ::SetFocus(FHandle);
  if (GetFocus() != FHandle) return;
  const TPoint p = PointFromLParam(Message.LParam);
  const DWORD time = GetMessageTime();
  const int pos = CharAtPixel(p);
  // A third click is a plain click, not the double-click message. It must come within the
  // double-click time of the last double click and within half the double-click rectangle of where
  // that click was.
  const bool triple = !Double && FDblClickPending && time - FLastDblClickTime <= GetDoubleClickTime() &&
                      std::abs(p.X - FLastDblClickPos.X) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                      std::abs(p.Y - FLastDblClickPos.Y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  // Cleared on every click, so a fourth click is a plain click again.
  FDblClickPending = false;
  if (triple) {
    // A third click selects everything (a memo: the line).
    int a = 0, b = e.Length();
    if (FMultiLine) {
      const int line = e.LineOf(pos);
      a = e.LineStart(line);
      b = a + e.LineLength(line);
      // The line's break is included unless the line is the last one.
      if (line + 1 < e.LineCount()) ++b;
    }
    // FSelectMode is 0 for characters, 1 for words and 2 for lines. EditMouseMove grows the
    // selection by that unit from FSelWordStart and FSelWordEnd.
    FSelectMode = 2;
    FSelWordStart = a;
    FSelWordEnd = b;
    e.SetSel(a, b);
  } else if (Double) {
    const int a = WordStart(pos), b = WordEnd(pos);
    FSelectMode = 1;
    FSelWordStart = a;
    FSelWordEnd = b;
    e.SetSel(a, b);
    // The double click is recorded so that the next click can be recognised as the third.
    FDblClickPending = true;
    FLastDblClickTime = time;
    FLastDblClickPos = p;
  } else {
    FSelectMode = 0;
    if (Message.WParam & MK_SHIFT) {
      e.SetSel(e.Anchor, pos);
    } else {
      e.SetSel(pos, pos);
    }
  }
  FGoalX = -1;
  FMouseSelecting = true;
  // The capture keeps mouse moves coming while the pointer is outside the window during a drag.
  SetCapture(FHandle);
  ScrollCaret();
  UpdateCaret();
  UpdateScrollBars();
  InvalidateText();
}

void TCustomEdit::EditMouseMove(TMessage& Message) {
  // Only a drag that began in EditMouseDown, with the left button still down, extends the
  // selection.
  if (!FMouseSelecting || !(Message.WParam & MK_LBUTTON)) return;
  vxedit::TEditEngine& e = *FEngine;
  const int pos = CharAtPixel(PointFromLParam(Message.LParam));
  const int anchor = e.Anchor, caret = e.Caret;
  if (FSelectMode == 0) {
    e.SetSel(e.Anchor, pos);
  } else {
    int a = FSelWordStart, b = FSelWordEnd;
    if (FSelectMode == 1) {
      // The selection covers both the word first clicked and the word under the pointer.
      a = std::min(a, WordStart(pos));
      b = std::max(b, WordEnd(pos));
    } else if (FMultiLine) {
      const int line = e.LineOf(pos);
      a = std::min(a, e.LineStart(line));
      int end = e.LineStart(line) + e.LineLength(line);
      if (line + 1 < e.LineCount()) ++end;
      b = std::max(b, end);
    }
    // When dragging before the first unit, the anchor goes to its far end so the caret follows the
    // pointer. For example, word [10,15) dragged to a word starting at 2 gives anchor 15 and caret
    // 2.
    if (pos < FSelWordStart) {
      e.SetSel(b, a);
    } else {
      e.SetSel(a, b);
    }
  }
  // An unchanged selection needs no scrolling or repaint.
  if (anchor == e.Anchor && caret == e.Caret) return;
  ScrollCaret();
  UpdateCaret();
  UpdateScrollBars();
  InvalidateText();
}

void TCustomEdit::EditMouseUp(TMessage&) {
  if (!FMouseSelecting) return;
  FMouseSelecting = false;
  if (FHandle && GetCapture() == FHandle) ReleaseCapture();
  // Published once the button is up rather than at every move of a drag.
  PublishSelection();
}

// [SECTION] Primary selection

void TCustomEdit::PublishSelection() {
  // Single-line password edits never publish, and an empty selection leaves the primary selection
  // as it was.
  if (FPasswordChar && !FMultiLine) return;
  if (FEngine->Anchor == FEngine->Caret) return;
  SetPrimarySelectionText(GetSelText());
}

void TCustomEdit::EditMiddleClick(TMessage& Message) {
  if (!FHandle) return;
  if (GetFocus() != FHandle) ::SetFocus(FHandle);
  if (GetFocus() != FHandle) return;
  // A read-only edit beeps and neither moves the caret nor inserts anything.
  if (!EditCanModify()) {
    MessageBeep(MB_OK);
    return;
  }
  const std::string text = GetPrimarySelectionText();
  const int pos = CharAtPixel(PointFromLParam(Message.LParam));
  // The caret moves to the clicked character first, collapsing any selection, so the inserted text
  // lands there. An empty primary selection only moves the caret.
  MoveCaret(pos, false);
  if (!text.empty()) InsertPastedText(text);
}
