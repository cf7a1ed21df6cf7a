// The edit window's model: text and line index, selection, layout into
// rows and scrolling (see edits_engine.h).
#include "host/ui/edits_engine.h"

#include <algorithm>

#include "host/core/strutils.h"
#include "host/gfx/text.h"

namespace vxedit {

// [SECTION] Helpers

int CharCount(std::string_view S) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so ASCII and lead bytes
  // count one each; for example "aé" is three bytes and two characters.
  int n = 0;
  for (unsigned char c : S)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Gives the byte length of the first Chars characters; if S has fewer characters it stops at the
// end and returns S.size(), and a Chars of zero or less gives 0.
size_t Utf8Prefix(std::string_view S, int Chars) {
  size_t i = 0;
  while (i < S.size() && Chars > 0) {
    DecodeUtf8(S, i);
    --Chars;
  }
  return i;
}

// A single-line edit keeps the text up to the first CR or LF; a multi-line one keeps every line,
// each break becoming one "\n".
std::string NormaliseText(std::string_view Value, bool MultiLine) {
  std::string out;
  out.reserve(Value.size());
  size_t i = 0;
  const size_t n = Value.size();
  // Decoded characters are copied as their original bytes, except a one-byte ReplacementChar
  // result, which is written as the encoded replacement character.
  while (i < n) {
    // Plain ASCII runs go over in one piece.
    size_t j = i;
    while (j < n) {
      const auto b = static_cast<unsigned char>(Value[j]);
      if (b >= 0x80 || b == '\r' || b == '\n') break;
      ++j;
    }
    if (j > i) {
      out.append(Value.data() + i, j - i);
      i = j;
      if (i >= n) break;
    }
    const auto b = static_cast<unsigned char>(Value[i]);
    if (b == '\r' || b == '\n') {
      // Single-line: the first line break ends the text and everything after it is dropped.
      if (!MultiLine) break;
      out.push_back('\n');
      // A CR directly followed by LF is consumed as one break, so "a\r\nb" becomes "a\nb" and a
      // lone "a\rb" does too.
      if (b == '\r' && i + 1 < n && Value[i + 1] == '\n') ++i;
      ++i;
      continue;
    }
    const size_t start = i;
    const char32_t cp = DecodeUtf8(Value, i);
    if (cp == ReplacementChar && i - start == 1) {
      AppendUtf8(out, ReplacementChar);
    } else {
      out.append(Value.data() + start, i - start);
    }
  }
  return out;
}

// Classes: 1 the line break, 0 blanks (space, tab, U+00A0, U+3000), 2 word characters (ASCII
// letters, digits, underscore and any non-ASCII code point), 3 everything else.
int CharClass(char32_t C) {
  if (C == '\n') return 1;
  if (C == ' ' || C == '\t' || C == 0xA0 || C == 0x3000) return 0;
  if ((C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_' || C >= 0x80)
    return 2;
  return 3;
}

namespace {

// Walks the characters of a string view from a byte offset.
struct TWalker {
  std::string_view S;
  size_t I = 0;
  bool Done() const { return I >= S.size(); }
  char32_t Next() { return DecodeUtf8(S, I); }
};

// The byte offset of character Chars within S (ASCII text is indexed directly).
size_t SkipChars(std::string_view S, int Chars, bool Ascii) {
  // When the byte count equals the character count, the character index is the byte offset,
  // clamped to [0, size].
  if (Ascii) return std::min(S.size(), size_t(std::max(0, Chars)));
  size_t i = 0;
  while (i < S.size() && Chars > 0) {
    DecodeUtf8(S, i);
    --Chars;
  }
  return i;
}

}  // namespace

// [SECTION] TCharWidths

void TCharWidths::SetFont(const TFont& Font) {
  // Caches the font's height and average width (each at least 1, so later divisions are safe) and
  // drops every width measured with the previous font.
  FFont.Assign(&Font);
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>();
  FCanvas->Font().Assign(&FFont);
  const TTextMetric m = GetTextMetrics(*FCanvas);
  FHeight = std::max(1, m.tmHeight);
  FAve = std::max(1, m.tmAveCharWidth);
  // -1 marks a low code point not measured yet.
  FLatin.fill(-1);
  FOther.clear();
  FReady = true;
}

// Widths are measured lazily on first use and kept in FLatin below its size or in FOther above it;
// control characters (below 0x20, and 0x7F) take no width.
int TCharWidths::Width(char32_t C) {
  if (C < 0x20 || C == 0x7F) return 0;
  if (C < FLatin.size() && FReady && FLatin[C] >= 0) return FLatin[C];
  if (C >= FLatin.size()) {
    auto it = FOther.find(C);
    if (it != FOther.end()) return it->second;
  }
  // Before any SetFont the canvas does not exist yet; this creates it from the stored font.
  if (!FReady) SetFont(FFont);
  std::string s;
  AppendUtf8(s, C);
  const int w = GetTextExtent(*FCanvas, s).cx;
  if (C < FLatin.size()) FLatin[C] = int16_t(w);
  else FOther[C] = w;
  return w;
}

// [SECTION] Text and lines

TEditEngine::TEditEngine() {
  // The store asks this for a row count for lines that have not been laid out yet.
  FStore.Estimator = [this](int Length) { return EstimateRows(Length); };
}

// Setting the text also resets the selection, the undo step and both scroll positions to the
// start.
void TEditEngine::SetText(std::string_view Value) {
  FStore.Assign(NormaliseText(Value, MultiLine));
  ForgetRows();
  Anchor = Caret = 0;
  Undo = TUndoStep();
  TopLine = TopSub = 0;
  ScrollX = 0;
}

void TEditEngine::InvalidateLayout() {
  FStore.ResetLayout();
  ForgetRows();
}

void TEditEngine::ForgetRows() {
  FMeasuredUpTo = 0;
  FRowCache.clear();
  FRowIndex.clear();
}

std::string TEditEngine::LineText(int Line) const { return std::string(LineView(Line)); }

size_t TEditEngine::ByteOf(int Pos) const { return FStore.ByteOf(Pos); }

std::string TEditEngine::Substr(int From, int To) const { return FStore.Substr(From, To); }

char32_t TEditEngine::CharAt(int Pos) const { return FStore.CharAt(Pos); }

void TEditEngine::Replace(int From, int To, std::string_view Value) {
  // The lines the edit cuts into get new identities, so their rows are
  // never found again; the two that were most likely laid out go now.
  for (const int line : {LineOf(From), LineOf(To)}) {
    auto it = FRowIndex.find(FStore.LineId(line));
    if (it != FRowIndex.end()) {
      FRowCache.erase(it->second);
      FRowIndex.erase(it);
    }
  }
  const TLineStore::TEdit edit = FStore.Replace(From, To, Value);
  // Lines from the edit's first line onward may now have other row counts, so RowOfLine must lay
  // them out again before trusting its prefix sums.
  FMeasuredUpTo = std::min(FMeasuredUpTo, edit.First);
  // An edit that removed lines can leave the top line past the end; it moves to the last line's
  // first row.
  if (TopLine >= LineCount()) {
    TopLine = LineCount() - 1;
    TopSub = 0;
  }
}

void TEditEngine::SetSel(int NewAnchor, int NewCaret) {
  // Anchor may end up after Caret; both are only clamped to [0, Length()].
  Anchor = std::clamp(NewAnchor, 0, Length());
  Caret = std::clamp(NewCaret, 0, Length());
}

// [SECTION] Layout

int TEditEngine::Advance(char32_t C, int X) {
  // With a password mask every character, tabs included, takes the mask's width.
  if (Mask) return Widths.Width(Mask);
  if (C == '\t') {
    const int tab = std::max(1, TabWidth());
    // Tabs run to the next stop: with a 32-pixel tab at X 40 the advance is (1+1)*32-40 = 24,
    // ending at 64.
    return (X / tab + 1) * tab - X;
  }
  return Widths.Width(C);
}

// Rows are ceil(Length * average width / format width); for example 100 characters of average 7
// pixels in 300 pixels give ceil(700/300) = 3.
int TEditEngine::EstimateRows(int Length) const {
  if (!WordWrap) return 1;
  const int w = Format.Width();
  if (w <= 0) return 1;
  const long long px = (long long)Length * Widths.AveCharWidth();
  return std::max(1, int((px + w - 1) / w));
}

void TEditEngine::ComputeRows(int Line, std::vector<TRowSpan>& Rows) {
  Rows.clear();
  const int len = LineLength(Line);
  const int W = Format.Width();
  if (!WordWrap || W <= 0 || len == 0) {
    Rows.push_back({0, len});
    return;
  }
  std::u32string chars;
  chars.reserve(size_t(len));
  {
    TWalker w{LineView(Line)};
    while (!w.Done()) chars.push_back(w.Next());
  }
  int rowStart = 0, x = 0, lastBreak = -1;
  for (int i = 0; i < len; ++i) {
    const char32_t c = chars[size_t(i)];
    // Blanks never cause a wrap themselves, so they may run past the right edge; a row may break
    // after them.
    if (c == ' ' || c == '\t') {
      // Blanks hang past the edge; a row may break after them.
      x += Advance(c, x);
      lastBreak = i + 1;
      continue;
    }
    const int adv = Advance(c, x);
    // The i > rowStart test keeps at least one character per row, so a character wider than the
    // format gets a row of its own.
    if (x + adv > W && i > rowStart) {
      // Breaks after the last blank in this row; with no blank the word is cut at the current
      // character.
      const int brk = lastBreak > rowStart ? lastBreak : i;
      Rows.push_back({rowStart, brk});
      rowStart = brk;
      lastBreak = -1;
      x = 0;
      // The characters moved to the new row are measured again from x 0, because tab advances
      // depend on where they start.
      for (int k = brk; k < i; ++k) x += Advance(chars[size_t(k)], x);
    }
    x += Advance(c, x);
  }
  Rows.push_back({rowStart, len});
}

// Rows are kept in a most-recently-used list of at most 256 lines, keyed by the store's line id,
// and each line's row count is written to the store so its row prefix sums stay exact.
const std::vector<TRowSpan>& TEditEngine::LineRows(int Line) {
  const uint64_t id = FStore.LineId(Line);
  auto it = FRowIndex.find(id);
  if (it != FRowIndex.end()) {
    // splice moves the entry to the front without invalidating the iterator FRowIndex holds for
    // it.
    if (it->second != FRowCache.begin()) FRowCache.splice(FRowCache.begin(), FRowCache, it->second);
    return FRowCache.front().second;
  }
  std::vector<TRowSpan> rows;
  ComputeRows(Line, rows);
  if (FStore.Rows(Line) != int(rows.size())) FStore.SetRows(Line, int(rows.size()));
  FRowCache.emplace_front(id, std::move(rows));
  FRowIndex[id] = FRowCache.begin();
  if (FRowCache.size() > 256) {
    FRowIndex.erase(FRowCache.back().first);
    FRowCache.pop_back();
  }
  return FRowCache.front().second;
}

int TEditEngine::RowsOfLine(int Line) {
  if (!WordWrap) return 1;
  const int rows = FStore.Rows(Line);
  // A stored count above zero means the line was laid out; otherwise it is laid out now.
  if (rows > 0) return rows;
  return int(LineRows(Line).size());
}

int TEditEngine::RowOfLine(int Line) {
  if (!WordWrap) return Line;
  // Line may equal LineCount(), which gives the total row count that RowCount uses.
  Line = std::clamp(Line, 0, LineCount());
  // Lays out the lines before it that are not yet, skipping those that are.
  for (int l = FStore.NextUnlaid(FMeasuredUpTo); l < Line; l = FStore.NextUnlaid(l + 1)) RowsOfLine(l);
  FMeasuredUpTo = std::max(FMeasuredUpTo, Line);
  return FStore.RowPrefix(Line);
}

int TEditEngine::RowCount() { return WordWrap ? RowOfLine(LineCount()) : LineCount(); }

int TEditEngine::RowCountEstimate() { return WordWrap ? FStore.RowTotal() : LineCount(); }

void TEditEngine::RowOfPos(int Pos, int& Line, int& Row, bool AtEnd) {
  Line = LineOf(Pos);
  Row = 0;
  if (!WordWrap) return;
  const int off = Pos - LineStart(Line);
  const std::vector<TRowSpan>& rows = LineRows(Line);
  for (size_t r = 0; r < rows.size(); ++r) {
    // An offset at a row's end is also the next row's start; it belongs to the next row unless
    // AtEnd is set, and the last row takes every offset from its start on.
    if (off >= rows[r].Start && (off < rows[r].End || r + 1 == rows.size() || (AtEnd && off == rows[r].End))) {
      Row = int(r);
      return;
    }
  }
  Row = int(rows.size()) - 1;
}

int TEditEngine::RowOfPosAbs(int Pos, bool AtEnd) {
  int line = 0, row = 0;
  RowOfPos(Pos, line, row, AtEnd);
  return RowOfLine(line) + row;
}

void TEditEngine::LineOfRow(int R, int& Line, int& Row) {
  if (!WordWrap) {
    Line = std::clamp(R, 0, LineCount() - 1);
    Row = 0;
    return;
  }
  R = std::max(0, R);
  // Lays out the lines not yet laid out that start at R or before, the rows
  // before each counted as it goes (exact: the lines before it are laid out).
  int l = FStore.NextUnlaid(FMeasuredUpTo);
  // Lines that are already laid out are skipped: when the next unlaid line is not l + 1, the count
  // jumps to that line's row prefix.
  for (int before = FStore.RowPrefix(l); l < LineCount() && before <= R;) {
    before += RowsOfLine(l);
    const int next = FStore.NextUnlaid(l + 1);
    if (next != l + 1) before = FStore.RowPrefix(next);
    l = next;
  }
  FMeasuredUpTo = std::max(FMeasuredUpTo, l);
  Line = FStore.LineOfRow(R);
  Row = std::clamp(R - FStore.RowPrefix(Line), 0, RowsOfLine(Line) - 1);
}

int TEditEngine::TextWidth(int Line, int From, int To) {
  const std::string_view v = LineView(Line);
  // Equal byte and character counts mean plain ASCII, which SkipChars indexes directly.
  const bool ascii = int(v.size()) == LineLength(Line);
  TWalker w{v, SkipChars(v, From, ascii)};
  int x = 0;
  for (int i = From; i < To && !w.Done(); ++i) x += Advance(w.Next(), x);
  return x;
}

int TEditEngine::RowWidth(int Line, int Row) {
  if (!WordWrap) {
    // Unwrapped widths are cached per line in the store, a negative value meaning not yet
    // measured.
    int w = FStore.Width(Line);
    if (w < 0) {
      w = TextWidth(Line, 0, LineLength(Line));
      FStore.SetWidth(Line, w);
    }
    return w;
  }
  const std::vector<TRowSpan>& rows = LineRows(Line);
  const TRowSpan s = rows[size_t(std::clamp(Row, 0, int(rows.size()) - 1))];
  return TextWidth(Line, s.Start, s.End);
}

int TEditEngine::RowIndent(int Line, int Row) {
  // Align 0 adds no indent, 1 puts all the free space on the left, any other value half of it: a
  // 120-pixel row in a 200-pixel format gets 80 or 40; a row as wide as the format or wider gets
  // 0.
  if (Align == 0) return 0;
  const int free = Format.Width() - RowWidth(Line, Row);
  if (free <= 0) return 0;
  return Align == 1 ? free : free / 2;
}

int TEditEngine::PosInRow(int Line, int Row, int X) {
  TRowSpan s{0, LineLength(Line)};
  bool lastRow = true;
  if (WordWrap) {
    const std::vector<TRowSpan>& rows = LineRows(Line);
    Row = std::clamp(Row, 0, int(rows.size()) - 1);
    s = rows[size_t(Row)];
    lastRow = Row + 1 == int(rows.size());
  }
  const std::string_view v = LineView(Line);
  const bool ascii = int(v.size()) == LineLength(Line);
  TWalker w{v, SkipChars(v, s.Start, ascii)};
  int x = 0;
  int pos = s.Start;
  while (pos < s.End && !w.Done()) {
    const int adv = Advance(w.Next(), x);
    // X picks the nearest boundary: for an 8-pixel character starting at x 0, X 3 stays before it
    // and X 4 lands after it.
    if (X < x + (adv + 1) / 2) break;
    x += adv;
    ++pos;
  }
  // A wrapped row's end is the next row's start: stay on this row.
  if (!lastRow && pos == s.End && s.End > s.Start) pos = s.End - 1;
  return LineStart(Line) + pos;
}

int TEditEngine::MaxLineWidth() {
  if (WordWrap) return Format.Width();
  // The line with the most characters, measured, stands for the widest
  // unless a line measured already is wider.
  const int longest = RowWidth(FStore.LongestLine(), 0);
  return std::max(longest, FStore.MaxWidth());
}

// [SECTION] Scrolling

int TEditEngine::VisibleRows() const { return std::max(1, Format.Height() / LineHeight()); }

int TEditEngine::TopRowEstimate() {
  if (!WordWrap) return TopLine;
  // Reads the store's row prefix as it stands, without laying out the lines above the top line.
  return FStore.RowPrefix(TopLine) + TopSub;
}

void TEditEngine::SetTopRow(int R) {
  if (!WordWrap) {
    TopLine = std::clamp(R, 0, LineCount() - 1);
    TopSub = 0;
    return;
  }
  R = std::max(0, R);
  // Row numbers past the end are left to the store's LineOfRow; TopSub is clamped into the found
  // line's rows.
  const int line = FStore.LineOfRow(R);
  TopLine = line;
  TopSub = std::clamp(R - FStore.RowPrefix(line), 0, RowsOfLine(line) - 1);
}

// Steps one row at a time across line boundaries and stops at the first row or at the last line's
// last row; returns the signed distance moved, so a Delta of 5 with two rows left gives 2.
int TEditEngine::ScrollRows(int Delta) {
  int moved = 0;
  if (!WordWrap) {
    const int target = std::clamp(TopLine + Delta, 0, LineCount() - 1);
    moved = target - TopLine;
    TopLine = target;
    TopSub = 0;
    return moved;
  }
  while (Delta > 0) {
    if (TopSub + 1 < RowsOfLine(TopLine)) {
      ++TopSub;
    } else if (TopLine + 1 < LineCount()) {
      ++TopLine;
      TopSub = 0;
    } else {
      break;
    }
    --Delta;
    ++moved;
  }
  while (Delta < 0) {
    if (TopSub > 0) {
      --TopSub;
    } else if (TopLine > 0) {
      --TopLine;
      TopSub = RowsOfLine(TopLine) - 1;
    } else {
      break;
    }
    ++Delta;
    --moved;
  }
  return moved;
}

}  // namespace vxedit
