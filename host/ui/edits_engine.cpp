// The edit window's model: text and line index, selection, layout into
// rows and scrolling (see edits_engine.h).
#include "host/ui/edits_engine.h"

#include <algorithm>

#include "host/core/strutils.h"
#include "host/gfx/text.h"

namespace vxedit {

// [SECTION] Helpers

int CharCount(std::string_view S) {
  int n = 0;
  for (unsigned char c : S)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

size_t Utf8Prefix(std::string_view S, int Chars) {
  size_t i = 0;
  while (i < S.size() && Chars > 0) {
    DecodeUtf8(S, i);
    --Chars;
  }
  return i;
}

std::string NormaliseText(std::string_view Value, bool MultiLine) {
  std::string out;
  out.reserve(Value.size());
  size_t i = 0;
  const size_t n = Value.size();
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
      if (!MultiLine) break;
      out.push_back('\n');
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
  FFont.Assign(&Font);
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>();
  FCanvas->Font().Assign(&FFont);
  const TTextMetric m = GetTextMetrics(*FCanvas);
  FHeight = std::max(1, m.tmHeight);
  FAve = std::max(1, m.tmAveCharWidth);
  FLatin.fill(-1);
  FOther.clear();
  FReady = true;
}

int TCharWidths::Width(char32_t C) {
  if (C < 0x20 || C == 0x7F) return 0;
  if (C < FLatin.size() && FReady && FLatin[C] >= 0) return FLatin[C];
  if (C >= FLatin.size()) {
    auto it = FOther.find(C);
    if (it != FOther.end()) return it->second;
  }
  if (!FReady) SetFont(FFont);
  std::string s;
  AppendUtf8(s, C);
  const int w = GetTextExtent(*FCanvas, s).cx;
  if (C < FLatin.size()) FLatin[C] = int16_t(w);
  else FOther[C] = w;
  return w;
}

// [SECTION] Text and lines

TEditEngine::TEditEngine() { Rebuild(); }

void TEditEngine::SetText(std::string_view Value) {
  FText = NormaliseText(Value, MultiLine);
  Rebuild();
  Anchor = Caret = 0;
  Undo = TUndoStep();
  TopLine = TopSub = 0;
  ScrollX = 0;
}

void TEditEngine::Rebuild() {
  FLines.clear();
  FLines.push_back({0, 0});
  int chars = 0;
  const size_t n = FText.size();
  const char* p = FText.data();
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(p[i]);
    if ((b & 0xC0) != 0x80) ++chars;
    if (b == '\n') FLines.push_back({i + 1, chars});
  }
  FTotalChars = chars;
  InvalidateLayout();
}

void TEditEngine::InvalidateLayout() {
  const size_t n = FLines.size();
  FRows.assign(n, 0);
  FEst.resize(n);
  for (size_t i = 0; i < n; ++i) FEst[i] = Estimate(int(i));
  FTreeValid = false;
  FMeasuredUpTo = 0;
  FRowCache.clear();
  FWidthCache.clear();
  FMaxWidth = 0;
}

int TEditEngine::LineOf(int Pos) const {
  auto it = std::upper_bound(FLines.begin(), FLines.end(), Pos,
                             [](int p, const TLineStart& l) { return p < l.Char; });
  return std::max(0, int(it - FLines.begin()) - 1);
}

int TEditEngine::LineLength(int Line) const {
  const size_t i = size_t(Line);
  const int end = i + 1 < FLines.size() ? FLines[i + 1].Char - 1 : FTotalChars;
  return end - FLines[i].Char;
}

std::string_view TEditEngine::LineView(int Line) const {
  const size_t i = size_t(Line);
  const size_t b = FLines[i].Byte;
  const size_t e = i + 1 < FLines.size() ? FLines[i + 1].Byte - 1 : FText.size();
  return std::string_view(FText).substr(b, e - b);
}

std::string TEditEngine::LineText(int Line) const { return std::string(LineView(Line)); }

size_t TEditEngine::ByteOf(int Pos) const {
  Pos = std::clamp(Pos, 0, FTotalChars);
  const int line = LineOf(Pos);
  const std::string_view v = LineView(line);
  const bool ascii = int(v.size()) == LineLength(line);
  return FLines[size_t(line)].Byte + SkipChars(v, Pos - FLines[size_t(line)].Char, ascii);
}

std::string TEditEngine::Substr(int From, int To) const {
  if (To <= From) return {};
  const size_t a = ByteOf(From), b = ByteOf(To);
  return FText.substr(a, b - a);
}

char32_t TEditEngine::CharAt(int Pos) const {
  if (Pos < 0 || Pos >= FTotalChars) return 0;
  size_t i = ByteOf(Pos);
  return DecodeUtf8(FText, i);
}

void TEditEngine::Replace(int From, int To, std::string_view Value) {
  From = std::clamp(From, 0, FTotalChars);
  To = std::clamp(To, From, FTotalChars);
  const int fromLine = LineOf(From), toLine = LineOf(To);
  const size_t bFrom = ByteOf(From), bTo = ByteOf(To);
  const int removedChars = To - From;
  const int insertedChars = CharCount(Value);
  FText.replace(bFrom, bTo - bFrom, Value.data(), Value.size());
  const long long byteDelta = (long long)Value.size() - (long long)(bTo - bFrom);
  const int charDelta = insertedChars - removedChars;

  // New line starts inside Value.
  std::vector<TLineStart> added;
  {
    int chars = 0;
    for (size_t i = 0; i < Value.size(); ++i) {
      const auto b = static_cast<unsigned char>(Value[i]);
      if ((b & 0xC0) != 0x80) ++chars;
      if (b == '\n') added.push_back({bFrom + i + 1, From + chars});
    }
  }
  const size_t first = size_t(fromLine) + 1, last = size_t(toLine) + 1;  // erase [first, last)
  const bool lineCountChanged = !added.empty() || last != first;
  // Lines added after the last one keep the row tree: it grows at its end.
  const bool append = lineCountChanged && last == first && first == FLines.size();
  const int lastBefore = append ? (FRows[size_t(fromLine)] > 0 ? FRows[size_t(fromLine)] : FEst[size_t(fromLine)]) : 0;
  for (size_t i = last; i < FLines.size(); ++i) {
    FLines[i].Byte = size_t((long long)FLines[i].Byte + byteDelta);
    FLines[i].Char += charDelta;
  }
  FTotalChars += charDelta;
  if (lineCountChanged) {
    FLines.erase(FLines.begin() + long(first), FLines.begin() + long(last));
    FLines.insert(FLines.begin() + long(first), added.begin(), added.end());
    FRows.erase(FRows.begin() + long(first), FRows.begin() + long(last));
    FEst.erase(FEst.begin() + long(first), FEst.begin() + long(last));
    FRows.insert(FRows.begin() + long(first), added.size(), 0);
    FEst.insert(FEst.begin() + long(first), added.size(), 1);
    for (size_t i = size_t(fromLine); i <= size_t(fromLine) + added.size(); ++i) {
      FRows[i] = 0;
      FEst[i] = Estimate(int(i));
    }
    if (append && FTreeValid) {
      TreeAdd(fromLine, FEst[size_t(fromLine)] - lastBefore);
      for (size_t i = first; i < FLines.size(); ++i) {
        const size_t k = i + 1;  // the new node's index
        const size_t low = k & (~k + 1);
        FTree.push_back(FEst[i] + TreePrefix(int(k - 1)) - TreePrefix(int(k - low)));
      }
      for (auto it = FRowCache.begin(); it != FRowCache.end(); ++it) {
        if (it->first == fromLine) {
          FRowCache.erase(it);
          break;
        }
      }
      FWidthCache.erase(fromLine);
    } else {
      FTreeValid = false;
      FRowCache.clear();
      FWidthCache.clear();
    }
    FMaxWidth = 0;
  } else {
    InvalidateLines(fromLine);
  }
  FMeasuredUpTo = std::min(FMeasuredUpTo, fromLine);
  if (TopLine >= LineCount()) {
    TopLine = LineCount() - 1;
    TopSub = 0;
  }
}

// One line's text changed (no line came or went).
void TEditEngine::InvalidateLines(int Line) {
  const size_t i = size_t(Line);
  const int before = FRows[i] > 0 ? FRows[i] : FEst[i];
  FRows[i] = 0;
  FEst[i] = Estimate(Line);
  if (FTreeValid) TreeAdd(Line, FEst[i] - before);
  for (auto it = FRowCache.begin(); it != FRowCache.end(); ++it) {
    if (it->first == Line) {
      FRowCache.erase(it);
      break;
    }
  }
  auto w = FWidthCache.find(Line);
  if (w != FWidthCache.end()) {
    if (w->second >= FMaxWidth) FMaxWidth = 0;
    FWidthCache.erase(w);
  }
}

void TEditEngine::SetSel(int NewAnchor, int NewCaret) {
  Anchor = std::clamp(NewAnchor, 0, FTotalChars);
  Caret = std::clamp(NewCaret, 0, FTotalChars);
}

// [SECTION] Layout

int TEditEngine::Advance(char32_t C, int X) {
  if (Mask) return Widths.Width(Mask);
  if (C == '\t') {
    const int tab = std::max(1, TabWidth());
    return (X / tab + 1) * tab - X;
  }
  return Widths.Width(C);
}

int TEditEngine::Estimate(int Line) {
  if (!WordWrap) return 1;
  const int w = Format.Width();
  if (w <= 0) return 1;
  const long long px = (long long)LineLength(Line) * Widths.AveCharWidth();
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
    if (c == ' ' || c == '\t') {
      // Blanks hang past the edge; a row may break after them.
      x += Advance(c, x);
      lastBreak = i + 1;
      continue;
    }
    const int adv = Advance(c, x);
    if (x + adv > W && i > rowStart) {
      const int brk = lastBreak > rowStart ? lastBreak : i;
      Rows.push_back({rowStart, brk});
      rowStart = brk;
      lastBreak = -1;
      x = 0;
      for (int k = brk; k < i; ++k) x += Advance(chars[size_t(k)], x);
    }
    x += Advance(c, x);
  }
  Rows.push_back({rowStart, len});
}

void TEditEngine::RebuildTree() {
  const size_t n = FLines.size();
  FTree.assign(n + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    const int v = FRows[i] > 0 ? FRows[i] : FEst[i];
    size_t k = i + 1;
    FTree[k] += v;
    const size_t parent = k + (k & (~k + 1));
    if (parent <= n) FTree[parent] += FTree[k];
  }
  FTreeValid = true;
}

void TEditEngine::TreeAdd(int Line, int Delta) {
  if (!FTreeValid || Delta == 0) return;
  for (size_t k = size_t(Line) + 1; k < FTree.size(); k += k & (~k + 1)) FTree[k] += Delta;
}

int TEditEngine::TreePrefix(int Line) const {
  int sum = 0;
  for (size_t k = size_t(Line); k > 0; k -= k & (~k + 1)) sum += FTree[k];
  return sum;
}

int TEditEngine::TreeFind(int R) const {
  // The largest line whose prefix is <= R.
  const size_t n = FTree.size() - 1;
  size_t pos = 0;
  size_t step = 1;
  while (step * 2 <= n) step *= 2;
  int rem = R;
  for (; step > 0; step /= 2) {
    if (pos + step <= n && FTree[pos + step] <= rem) {
      pos += step;
      rem -= FTree[pos];
    }
  }
  return std::min(int(pos), LineCount() - 1);
}

void TEditEngine::SetRows(int Line, int Rows) {
  const size_t i = size_t(Line);
  const int before = FRows[i] > 0 ? FRows[i] : FEst[i];
  FRows[i] = Rows;
  TreeAdd(Line, Rows - before);
}

const std::vector<TRowSpan>& TEditEngine::LineRows(int Line) {
  for (auto it = FRowCache.begin(); it != FRowCache.end(); ++it) {
    if (it->first == Line) {
      if (it != FRowCache.begin()) FRowCache.splice(FRowCache.begin(), FRowCache, it);
      return FRowCache.front().second;
    }
  }
  std::vector<TRowSpan> rows;
  ComputeRows(Line, rows);
  if (FRows[size_t(Line)] != int(rows.size())) SetRows(Line, int(rows.size()));
  FRowCache.emplace_front(Line, std::move(rows));
  if (FRowCache.size() > 256) FRowCache.pop_back();
  return FRowCache.front().second;
}

int TEditEngine::RowsOfLine(int Line) {
  if (!WordWrap) return 1;
  const size_t i = size_t(Line);
  if (FRows[i] > 0) return FRows[i];
  return int(LineRows(Line).size());
}

int TEditEngine::RowOfLine(int Line) {
  if (!WordWrap) return Line;
  if (!FTreeValid) RebuildTree();
  Line = std::clamp(Line, 0, LineCount());
  for (; FMeasuredUpTo < Line; ++FMeasuredUpTo) RowsOfLine(FMeasuredUpTo);
  return TreePrefix(Line);
}

int TEditEngine::RowCount() { return WordWrap ? RowOfLine(LineCount()) : LineCount(); }

int TEditEngine::RowCountEstimate() {
  if (!WordWrap) return LineCount();
  if (!FTreeValid) RebuildTree();
  return TreePrefix(LineCount());
}

void TEditEngine::RowOfPos(int Pos, int& Line, int& Row, bool AtEnd) {
  Line = LineOf(Pos);
  Row = 0;
  if (!WordWrap) return;
  const int off = Pos - LineStart(Line);
  const std::vector<TRowSpan>& rows = LineRows(Line);
  for (size_t r = 0; r < rows.size(); ++r) {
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
  if (!FTreeValid) RebuildTree();
  R = std::max(0, R);
  while (FMeasuredUpTo < LineCount() && TreePrefix(FMeasuredUpTo) <= R) RowsOfLine(FMeasuredUpTo++);
  Line = TreeFind(R);
  Row = std::clamp(R - TreePrefix(Line), 0, RowsOfLine(Line) - 1);
}

int TEditEngine::TextWidth(int Line, int From, int To) {
  const std::string_view v = LineView(Line);
  const bool ascii = int(v.size()) == LineLength(Line);
  TWalker w{v, SkipChars(v, From, ascii)};
  int x = 0;
  for (int i = From; i < To && !w.Done(); ++i) x += Advance(w.Next(), x);
  return x;
}

int TEditEngine::RowWidth(int Line, int Row) {
  if (!WordWrap) {
    auto it = FWidthCache.find(Line);
    if (it != FWidthCache.end()) return it->second;
    const int w = TextWidth(Line, 0, LineLength(Line));
    if (FWidthCache.size() > 4096) FWidthCache.clear();
    FWidthCache[Line] = w;
    FMaxWidth = std::max(FMaxWidth, w);
    return w;
  }
  const std::vector<TRowSpan>& rows = LineRows(Line);
  const TRowSpan s = rows[size_t(std::clamp(Row, 0, int(rows.size()) - 1))];
  return TextWidth(Line, s.Start, s.End);
}

int TEditEngine::RowIndent(int Line, int Row) {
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
  if (FMaxWidth == 0) {
    // The line with the most characters, measured, stands for the widest.
    int best = 0, bestLen = -1;
    for (int i = 0; i < LineCount(); ++i) {
      const int len = LineLength(i);
      if (len > bestLen) {
        bestLen = len;
        best = i;
      }
    }
    FMaxWidth = RowWidth(best, 0);
    for (const auto& [line, w] : FWidthCache) FMaxWidth = std::max(FMaxWidth, w);
  }
  return FMaxWidth;
}

// [SECTION] Scrolling

int TEditEngine::VisibleRows() const { return std::max(1, Format.Height() / LineHeight()); }

int TEditEngine::TopRowEstimate() {
  if (!WordWrap) return TopLine;
  if (!FTreeValid) RebuildTree();
  return TreePrefix(TopLine) + TopSub;
}

void TEditEngine::SetTopRow(int R) {
  if (!WordWrap) {
    TopLine = std::clamp(R, 0, LineCount() - 1);
    TopSub = 0;
    return;
  }
  if (!FTreeValid) RebuildTree();
  R = std::max(0, R);
  const int line = TreeFind(R);
  TopLine = line;
  TopSub = std::clamp(R - TreePrefix(line), 0, RowsOfLine(line) - 1);
}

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
