// The edit window's model behind TCustomEdit and TCustomMemo (internal to
// the edits): the text with its line index, the selection, the one-step
// undo, and the layout of the text into rows (wrapped or not) with the
// scroll position.
//
// The text is UTF-8 with "\n" line breaks; positions count characters. The
// text and its line index live in a line store (edits_lines.h): blocks of a
// few hundred lines under a segment tree, so an edit costs the same in a
// text of ten thousand lines as in one of a million, a position maps to its
// line in logarithmic time and to its byte within the line by a short walk
// (none for ASCII lines). The whole text as one string is put together
// only when someone asks for it.
//
// Word wrap is lazy: a line's rows are computed when something needs them
// (painting, a caret move, a line message) and kept as a row count on the
// line; lines never laid out count with an estimate from their length. The
// store's row totals give the row where a line starts, and the line
// holding a given row, in logarithmic time, so scrolling a large text costs
// only the lines it shows. The rows of the lines laid out last, and the
// widths of the lines measured, follow their lines when lines before them
// come or go.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/gfx/graphics.h"
#include "host/ui/edits_lines.h"

namespace vxedit {

// Advance widths of a font's characters, measured once each.
class TCharWidths {
public:
  void SetFont(const TFont& Font);
  int Width(char32_t C);
  int Height() const { return FHeight; }
  int AveCharWidth() const { return FAve; }
  const TFont& Font() const { return FFont; }

private:
  TFont FFont;
  std::unique_ptr<TCanvas> FCanvas;
  std::array<int16_t, 0x250> FLatin{};
  std::unordered_map<char32_t, int> FOther;
  int FHeight = 13;
  int FAve = 6;
  bool FReady = false;
};

// A row of a wrapped line: characters [Start, End) of the line, End
// excluding the line break.
struct TRowSpan {
  int Start = 0;
  int End = 0;
};

// The single-level undo of the edit window: the last change and what it
// replaced. Undoing applies the reverse change, which becomes the new undo
// step, so a second undo redoes.
struct TUndoStep {
  bool Valid = false;
  int Pos = 0;             // where the change starts (characters)
  std::string Removed;     // the text the change took out
  std::string Inserted;    // the text it put in
  int Kind = 0;            // what made it: 0 other, 1 typing, 2 backspace, 3 delete
};

class TEditEngine {
public:
  TEditEngine();
  // The line store's estimates call back into the engine.
  TEditEngine(const TEditEngine&) = delete;
  TEditEngine& operator=(const TEditEngine&) = delete;

  // ---- Text
  // The whole text (put together when first asked for after a change).
  const std::string& Text() const { return FStore.Text(); }
  size_t ByteLength() const { return FStore.ByteLength(); }
  int Length() const { return FStore.Length(); }
  // Replaces the whole text (line breaks normalised; invalid UTF-8 becomes
  // U+FFFD); clears the undo step and the selection.
  void SetText(std::string_view Value);
  // Replaces characters [From, To) by Value (already normalised).
  void Replace(int From, int To, std::string_view Value);
  std::string Substr(int From, int To) const;
  char32_t CharAt(int Pos) const;
  size_t ByteOf(int Pos) const;

  // ---- Logical lines
  int LineCount() const { return FStore.LineCount(); }
  int LineOf(int Pos) const { return FStore.LineOf(Pos); }
  int LineStart(int Line) const { return FStore.LineStart(Line); }
  int LineLength(int Line) const { return FStore.LineLength(Line); }  // characters, without the break
  std::string LineText(int Line) const;
  std::string_view LineView(int Line) const { return FStore.LineView(Line); }
  bool MultiLine = false;

  // ---- Selection: Anchor stays, Caret moves.
  int Anchor = 0;
  int Caret = 0;
  int SelStart() const { return Anchor < Caret ? Anchor : Caret; }
  int SelEnd() const { return Anchor < Caret ? Caret : Anchor; }
  void SetSel(int NewAnchor, int NewCaret);

  // ---- Undo
  TUndoStep Undo;
  bool Modified = false;

  // ---- Layout
  TCharWidths Widths;
  // The character standing in for every shown one (password); 0 = none.
  char32_t Mask = 0;
  bool WordWrap = false;
  // The formatting rectangle (client coordinates) the text is laid out in.
  TRect Format{};
  int Align = 0;  // 0 left, 1 right, 2 centre
  int TabWidth() { return Widths.AveCharWidth() * 8; }
  int LineHeight() const { return Widths.Height() > 0 ? Widths.Height() : 1; }
  // The width one character takes at pen position X (tabs reach the next stop).
  int Advance(char32_t C, int X);
  // Forgets every computed row (font, width, wrap or mask changed).
  void InvalidateLayout();

  // Rows: every row of every line, numbered from 0. With wrapping off a
  // row is a logical line.
  int RowCount();                    // exact (lays out every line)
  int RowCountEstimate();            // exact for laid-out lines, estimates for the rest
  int RowOfLine(int Line);           // the first row of a line (exact up to it)
  int RowsOfLine(int Line);          // rows the line takes (lays it out)
  // The rows of a line (cached for a few lines at a time).
  const std::vector<TRowSpan>& LineRows(int Line);
  // The line and its row that show position Pos; AtEnd: a position at a
  // wrap point belongs to the row it ends (the caret after End).
  void RowOfPos(int Pos, int& Line, int& Row, bool AtEnd = false);
  int RowOfPosAbs(int Pos, bool AtEnd = false);
  // The line holding absolute row R (lays out lines up to it) and R's index in it.
  void LineOfRow(int R, int& Line, int& Row);
  // Width of characters [From, To) of a line, starting at pen position 0.
  int TextWidth(int Line, int From, int To);
  // x offset of a row inside the formatting rectangle (alignment).
  int RowIndent(int Line, int Row);
  int RowWidth(int Line, int Row);
  // The character of a row nearest to x (relative to the row's left edge
  // after indent).
  int PosInRow(int Line, int Row, int X);
  // The widest line measured so far (horizontal scrolling range).
  int MaxLineWidth();

  // ---- Scrolling: the first row shown (line, row in line) and the
  // horizontal pixel offset.
  int TopLine = 0;
  int TopSub = 0;
  int ScrollX = 0;
  int TopRow() { return RowOfLine(TopLine) + TopSub; }
  // The top row as the scroll bar counts it (estimates before the top line).
  int TopRowEstimate();
  void SetTopRow(int R);
  // Moves the top by Delta rows (clamped); returns the rows moved.
  int ScrollRows(int Delta);
  int VisibleRows() const;

private:
  int EstimateRows(int Length) const;
  void ComputeRows(int Line, std::vector<TRowSpan>& Rows);
  void ForgetRows();

  TLineStore FStore;
  int FMeasuredUpTo = 0;  // every line before it has exact rows

  // The rows of the lines laid out last, most recent first, by line identity.
  using TRowCache = std::list<std::pair<uint64_t, std::vector<TRowSpan>>>;
  TRowCache FRowCache;
  std::unordered_map<uint64_t, TRowCache::iterator> FRowIndex;
};

// Normalises text for an edit: CR LF and CR become LF (multi-line) or the
// text stops at the first break (single line); invalid UTF-8 becomes U+FFFD.
std::string NormaliseText(std::string_view Value, bool MultiLine);
int CharCount(std::string_view S);
// The bytes of the first Chars characters of S.
size_t Utf8Prefix(std::string_view S, int Chars);
// What kind of character for word moves: 0 blank, 1 line break, 2 word, 3 other.
int CharClass(char32_t C);

}  // namespace vxedit
