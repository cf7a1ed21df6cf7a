// The text of an edit window as blocks of lines with a segment tree over
// them (see edits_lines.h).
#include "host/ui/edits_lines.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "host/core/strutils.h"
#include "host/ui/edits_engine.h"

namespace vxedit {

TLineStore::TLineStore(int FillLines, size_t FillBytes)
    : FFillLines(std::max(1, FillLines)), FFillBytes(std::max<size_t>(1, FillBytes)) {
  Assign({});
}

// One pair for each block in order: its line count and its byte count, the bytes including its
// final break.
std::vector<std::pair<int, size_t>> TLineStore::BlockSizes() const {
  std::vector<std::pair<int, size_t>> sizes;
  for (const TBlock& b : FBlocks) sizes.emplace_back(int(b.Lines.size()), b.Text.size());
  return sizes;
}

// [SECTION] Blocks and their totals

void TLineStore::AddSums(TSum& To, const TSum& S) {
  // The maxima are left out on purpose: Descend uses this to total the blocks before a target,
  // where only the counts matter.
  To.Lines += S.Lines;
  To.Chars += S.Chars;
  To.Bytes += S.Bytes;
  To.Rows += S.Rows;
  To.Unlaid += S.Unlaid;
}

TLineStore::TSum TLineStore::Combine(const TSum& A, const TSum& B) {
  TSum s = A;
  AddSums(s, B);
  s.MaxLen = std::max(A.MaxLen, B.MaxLen);
  s.MaxWidth = std::max(A.MaxWidth, B.MaxWidth);
  return s;
}

TLineStore::TSum TLineStore::LeafOf(const TBlock& B) {
  TSum s;
  s.Lines = int(B.Lines.size());
  s.Chars = B.Chars;
  s.Bytes = B.Text.size();
  s.Rows = B.RowSum;
  s.Unlaid = B.Unlaid;
  s.MaxLen = B.MaxLen;
  s.MaxWidth = B.MaxWidth;
  return s;
}

int TLineStore::LocalLength(const TBlock& B, size_t Local) {
  const int next = Local + 1 < B.Lines.size() ? B.Lines[Local + 1].Char : B.Chars;
  return next - B.Lines[Local].Char - 1;
}

int TLineStore::LocalLineOf(const TBlock& B, int Char) {
  auto it = std::upper_bound(B.Lines.begin(), B.Lines.end(), Char,
                             [](int c, const TLine& l) { return c < l.Char; });
  return std::max(0, int(it - B.Lines.begin()) - 1);
}

// The byte where character Char of the block starts; a line whose bytes
// are as many as its characters is ASCII and needs no walk.
size_t TLineStore::LocalByte(const TBlock& B, int Char) {
  // A character at or past the block's end maps to the end of its bytes.
  if (Char >= B.Chars) return B.Text.size();
  const size_t l = size_t(LocalLineOf(B, Char));
  const TLine& line = B.Lines[l];
  const bool last = l + 1 == B.Lines.size();
  const size_t endByte = last ? B.Text.size() : B.Lines[l + 1].Byte;
  const int endChar = last ? B.Chars : B.Lines[l + 1].Char;
  int skip = Char - line.Char;
  // An example: a line "abc\n" of 4 bytes and 4 characters gives line.Byte plus skip directly.
  if (endByte - line.Byte == size_t(endChar - line.Char)) return line.Byte + size_t(skip);
  // The view ends at the line's last byte, so the walk cannot run into the next line.
  const std::string_view v = std::string_view(B.Text).substr(0, endByte);
  size_t i = line.Byte;
  while (skip-- > 0 && i < v.size()) DecodeUtf8(v, i);
  return i;
}

void TLineStore::Recount(TBlock& B) {
  B.RowSum = 0;
  B.Unlaid = 0;
  B.MaxLen = 0;
  // A width of -1 marks a line as not yet measured, so -1 here means none of the block's lines are
  // measured.
  B.MaxWidth = -1;
  for (size_t i = 0; i < B.Lines.size(); ++i) {
    const TLine& l = B.Lines[i];
    B.RowSum += l.Value();
    // Unlaid counts the lines whose Rows is 0, meaning not laid out.
    B.Unlaid += l.Rows == 0;
    B.MaxLen = std::max(B.MaxLen, LocalLength(B, i));
    B.MaxWidth = std::max(B.MaxWidth, l.Width);
  }
}

// A line whose text is new: not laid out, not measured, estimated, and
// known by a new identity.
void TLineStore::ResetLine(TBlock& B, size_t Local) {
  TLine& l = B.Lines[Local];
  l.Rows = 0;
  l.Width = -1;
  // The estimator gets the line's length in characters and is held to at least one row. Without an
  // estimator a line counts as one row.
  l.Est = Estimator ? std::max(1, Estimator(LocalLength(B, Local))) : 1;
  // The identity is new, so rows cached under the old identity are never used for the changed
  // text.
  l.Id = FNextId++;
}

void TLineStore::RebuildTree() {
  // The leaves are padded to a power of two no smaller than the block count, and the padding
  // leaves stay zero. The root is index 1 and node i has children 2i and 2i+1. For example, 5
  // blocks use 8 leaves and 16 entries.
  FLeaves = 1;
  while (FLeaves < FBlocks.size()) FLeaves *= 2;
  FTree.assign(2 * FLeaves, TSum{});
  for (size_t b = 0; b < FBlocks.size(); ++b) FTree[FLeaves + b] = LeafOf(FBlocks[b]);
  // Parents are filled from the bottom up. With a single leaf, FLeaves is 1 and the loop does not
  // run.
  for (size_t i = FLeaves - 1; i >= 1; --i) FTree[i] = Combine(FTree[2 * i], FTree[2 * i + 1]);
}

void TLineStore::UpdateLeaf(size_t Block) {
  size_t i = FLeaves + Block;
  FTree[i] = LeafOf(FBlocks[Block]);
  // Only the ancestors on the leaf's path are recombined, and the loop ends when i reaches 0.
  for (i /= 2; i >= 1; i /= 2) FTree[i] = Combine(FTree[2 * i], FTree[2 * i + 1]);
}

// The walk goes left while Target falls inside the left subtree's total. Otherwise it subtracts
// that total, adds the subtree to Before and goes right. Before ends up holding the totals of
// every block before the result. For example, with Chars 10 and 7, Target 10 gives block 1 with
// Before.Chars 10.
size_t TLineStore::Descend(int TSum::*Field, int Target, TSum& Before) const {
  size_t i = 1;
  while (i < FLeaves) {
    const TSum& left = FTree[2 * i];
    if (Target < left.*Field) {
      i = 2 * i;
    } else {
      Target -= left.*Field;
      AddSums(Before, left);
      i = 2 * i + 1;
    }
  }
  return i - FLeaves;
}

TLineStore::TPlace TLineStore::FindLine(int Line) const {
  // Out-of-range lines are clamped to the first or last line.
  Line = std::clamp(Line, 0, LineCount() - 1);
  TPlace p;
  p.Block = Descend(&TSum::Lines, Line, p.Before);
  p.Local = Line - p.Before.Lines;
  return p;
}

TLineStore::TPlace TLineStore::FindPos(int Pos) const {
  Pos = std::clamp(Pos, 0, Length());
  TPlace p;
  p.Block = Descend(&TSum::Chars, Pos, p.Before);
  p.Local = LocalLineOf(FBlocks[p.Block], Pos - p.Before.Chars);
  return p;
}

// [SECTION] Cutting and merging

void TLineStore::Build(std::string_view Text, bool Final, int TargetLines, size_t TargetBytes,
                       std::vector<TBlock>& Out) {
  const size_t n = Text.size();
  const char* const p = Text.data();
  size_t pos = 0;
  // An empty non-final text makes no block, while an empty final text makes one empty line.
  bool more = n > 0 || Final;
  while (more) {
    TBlock block;
    const size_t start = pos;
    bool addBreak = false;
    for (;;) {
      const void* nl = pos < n ? std::memchr(p + pos, '\n', n - pos) : nullptr;
      const size_t end = nl ? size_t(static_cast<const char*>(nl) - p) : n;
      // A line that would take the block past its size starts the next
      // one (a block holds at least one line, however long).
      if (!block.Lines.empty() &&
          (int(block.Lines.size()) >= TargetLines || end + 1 - start > TargetBytes))
        break;
      TLine line;
      line.Byte = pos - start;
      line.Char = block.Chars;
      block.Lines.push_back(line);
      block.Chars += CharCount(std::string_view(p + pos, end - pos)) + 1;
      if (nl) {
        pos = end + 1;
        // With Final, a text ending in "\n" still gets an empty last line. For example, "a\n"
        // gives lines at Chars 0 and 2, 3 characters, and the text "a\n\n".
        more = pos < n || Final;
      } else {
        // The last line: its break is the stand-in.
        pos = n;
        more = false;
        addBreak = true;
      }
      if (!more) break;
    }
    block.Text.assign(p + start, pos - start);
    if (addBreak) block.Text.push_back('\n');
    Out.push_back(std::move(block));
  }
}

// The lines of the later blocks are shifted by the bytes and characters already in block First.
// Row sums and maxima are left stale, so callers Recount afterwards.
void TLineStore::MergeInto(size_t First, size_t Last) {
  TBlock& a = FBlocks[First];
  size_t bytes = a.Text.size();
  for (size_t j = First + 1; j <= Last; ++j) bytes += FBlocks[j].Text.size();
  a.Text.reserve(bytes);
  for (size_t j = First + 1; j <= Last; ++j) {
    TBlock& o = FBlocks[j];
    const size_t byteOffset = a.Text.size();
    const int charOffset = a.Chars;
    for (TLine l : o.Lines) {
      l.Byte += byteOffset;
      l.Char += charOffset;
      a.Lines.push_back(l);
    }
    a.Text += o.Text;
    a.Chars += o.Chars;
  }
  FBlocks.erase(FBlocks.begin() + long(First) + 1, FBlocks.begin() + long(Last) + 1);
}

// Two neighbours are merged only if the result stays within both fill targets.
bool TLineStore::Fits(size_t A, size_t B) const {
  return FBlocks[A].Lines.size() + FBlocks[B].Lines.size() <= size_t(FFillLines) &&
         FBlocks[A].Text.size() + FBlocks[B].Text.size() <= FFillBytes;
}

size_t TLineStore::Settle(size_t Block) {
  size_t last = Block;
  TBlock& k = FBlocks[Block];
  const size_t lines = k.Lines.size(), bytes = k.Text.size();
  // Splitting happens only at more than twice a fill target. A block over the byte limit is split
  // only if it has more than one line.
  if (lines > 2 * size_t(FFillLines) || (bytes > 2 * FFillBytes && lines > 1)) {
    // Even pieces, each about a filled block, the lines keeping their values.
    const size_t pieces =
        std::max((lines + FFillLines - 1) / size_t(FFillLines), (bytes + FFillBytes - 1) / FFillBytes);
    std::vector<TBlock> out;
    // Final is false because the block's text already ends in its break, so the pieces hold
    // exactly the old lines in order, one for one.
    Build(k.Text, false, int((lines + pieces - 1) / pieces), (bytes + pieces - 1) / pieces, out);
    size_t src = 0;
    for (TBlock& piece : out) {
      for (TLine& l : piece.Lines) {
        const TLine& old = k.Lines[src++];
        l.Rows = old.Rows;
        l.Est = old.Est;
        l.Width = old.Width;
        // The identity is kept, so the engine's cached rows for these lines stay valid.
        l.Id = old.Id;
      }
      Recount(piece);
    }
    last = Block + out.size() - 1;
    FBlocks.erase(FBlocks.begin() + long(Block));
    FBlocks.insert(FBlocks.begin() + long(Block), std::make_move_iterator(out.begin()),
                   std::make_move_iterator(out.end()));
  }
  // Small neighbours join.
  size_t i = Block > 0 ? Block - 1 : 0;
  size_t end = last + 1;
  while (i < end && i + 1 < FBlocks.size()) {
    if (Fits(i, i + 1)) {
      MergeInto(i, i + 1);
      Recount(FBlocks[i]);
      --end;
    } else {
      ++i;
    }
  }
  // The index of the last block the edit or the split may have touched, used by Replace to update
  // the tree leaves.
  return std::min(end, FBlocks.size() - 1);
}

// [SECTION] Text

void TLineStore::Assign(std::string_view Text) {
  // Built aside first: Text may be a view into the present blocks.
  std::vector<TBlock> blocks;
  // Every line of a freshly assigned text is new: not laid out, not measured and given a new
  // identity.
  Build(Text, true, FFillLines, FFillBytes, blocks);
  for (TBlock& b : blocks) {
    for (size_t i = 0; i < b.Lines.size(); ++i) ResetLine(b, i);
    Recount(b);
  }
  FBlocks = std::move(blocks);
  // The joined text is rebuilt on the next call to Text.
  FFlatValid = false;
  RebuildTree();
}

TLineStore::TEdit TLineStore::Replace(int From, int To, std::string_view Value) {
  const int total = Length();
  From = std::clamp(From, 0, total);
  To = std::clamp(To, From, total);
  // Replacing everything goes through Assign. The result is the first line, the breaks removed and
  // the breaks inserted, matching what the end of this method returns.
  if (From == 0 && To == total) {
    const int removed = LineCount() - 1;
    Assign(Value);
    return {0, removed, LineCount() - 1};
  }
  const size_t count = FBlocks.size();
  TSum before, beforeTo;
  // The two ends are found separately. When they lie in different blocks, the range is merged into
  // block b, whose Before totals stay valid.
  const size_t b = Descend(&TSum::Chars, From, before);
  const size_t bTo = Descend(&TSum::Chars, To, beforeTo);
  // An edit across blocks works on them joined.
  if (bTo != b) MergeInto(b, bTo);
  TBlock& k = FBlocks[b];
  const int cFrom = From - before.Chars, cTo = To - before.Chars;
  // Both ends are located in the old layout before the bytes change.
  const int lFrom = LocalLineOf(k, cFrom), lTo = LocalLineOf(k, cTo);
  const size_t byteFrom = LocalByte(k, cFrom), byteTo = LocalByte(k, cTo);
  k.Text.replace(byteFrom, byteTo - byteFrom, Value.data(), Value.size());

  // The lines that start inside Value.
  std::vector<TLine> added;
  int chars = 0;
  for (size_t i = 0; i < Value.size(); ++i) {
    const auto c = static_cast<unsigned char>(Value[i]);
    // Characters are counted by their lead bytes, meaning bytes that are not UTF-8 continuation
    // bytes.
    if ((c & 0xC0) != 0x80) ++chars;
    if (c == '\n') {
      TLine l;
      // A new line starts after each break in Value, at an offset local to the block. For example,
      // "x\ny" at cFrom 5 adds a line at Char 7.
      l.Byte = byteFrom + i + 1;
      l.Char = cFrom + chars;
      added.push_back(l);
    }
  }
  const long long byteDelta = (long long)Value.size() - (long long)(byteTo - byteFrom);
  const int charDelta = chars - (cTo - cFrom);
  // Lines after the one holding To keep their text and only shift by the byte and character
  // deltas.
  for (size_t i = size_t(lTo) + 1; i < k.Lines.size(); ++i) {
    k.Lines[i].Byte = size_t((long long)k.Lines[i].Byte + byteDelta);
    k.Lines[i].Char += charDelta;
  }
  // The lines starting inside the removed range lose their starts and go. The lines starting
  // inside Value take their place.
  k.Lines.erase(k.Lines.begin() + lFrom + 1, k.Lines.begin() + lTo + 1);
  k.Lines.insert(k.Lines.begin() + lFrom + 1, added.begin(), added.end());
  k.Chars += charDelta;
  // The line where the edit starts and every added line count as new. The lines after them keep
  // rows, widths and identities.
  for (size_t i = size_t(lFrom); i <= size_t(lFrom) + added.size(); ++i) ResetLine(k, i);
  Recount(k);
  FFlatValid = false;
  const size_t last = Settle(b);
  // The count was taken before any merge, so an edit across blocks that ends with a different
  // block count rebuilds the whole tree.
  if (FBlocks.size() != count) {
    RebuildTree();
  } else {
    // As many blocks as before: only those from the one before the edit
    // on can have changed.
    for (size_t i = b > 0 ? b - 1 : 0; i <= last; ++i) UpdateLeaf(i);
  }
  return {before.Lines + lFrom, lTo - lFrom, int(added.size())};
}

const std::string& TLineStore::Text() const {
  if (!FFlatValid) {
    FFlat.clear();
    FFlat.reserve(Root().Bytes);
    for (const TBlock& b : FBlocks) FFlat += b.Text;
    FFlat.pop_back();  // the stand-in break
    FFlatValid = true;
  }
  return FFlat;
}

std::string TLineStore::Substr(int From, int To) const {
  From = std::clamp(From, 0, Length());
  To = std::clamp(To, 0, Length());
  if (To <= From) return {};
  TSum before;
  size_t b = Descend(&TSum::Chars, From, before);
  std::string out;
  int pos = From;
  for (;;) {
    const TBlock& k = FBlocks[b];
    // The range is cut at the block's end when To lies in a later block.
    const int end = std::min(To - before.Chars, k.Chars);
    const size_t from = LocalByte(k, pos - before.Chars), to = LocalByte(k, end);
    out.append(k.Text, from, to - from);
    // The loop stops once To falls within this block. Otherwise it goes on from the next block's
    // start.
    if (To - before.Chars <= k.Chars) break;
    before.Chars += k.Chars;
    pos = before.Chars;
    ++b;
  }
  return out;
}

char32_t TLineStore::CharAt(int Pos) const {
  // Positions outside the text give 0.
  if (Pos < 0 || Pos >= Length()) return 0;
  TSum before;
  const TBlock& k = FBlocks[Descend(&TSum::Chars, Pos, before)];
  size_t i = LocalByte(k, Pos - before.Chars);
  return DecodeUtf8(k.Text, i);
}

size_t TLineStore::ByteOf(int Pos) const {
  Pos = std::clamp(Pos, 0, Length());
  TSum before;
  const TBlock& k = FBlocks[Descend(&TSum::Chars, Pos, before)];
  // The bytes of the blocks before are added to the byte within this block.
  return before.Bytes + LocalByte(k, Pos - before.Chars);
}

// [SECTION] Lines

int TLineStore::LineOf(int Pos) const {
  const TPlace p = FindPos(Pos);
  return p.Before.Lines + p.Local;
}

int TLineStore::LineStart(int Line) const {
  const TPlace p = FindLine(Line);
  return p.Before.Chars + LineAt(p).Char;
}

int TLineStore::LineLength(int Line) const {
  const TPlace p = FindLine(Line);
  return LocalLength(FBlocks[p.Block], size_t(p.Local));
}

std::string_view TLineStore::LineView(int Line) const {
  const TPlace p = FindLine(Line);
  const TBlock& k = FBlocks[p.Block];
  const size_t l = size_t(p.Local);
  const size_t start = k.Lines[l].Byte;
  const size_t end = l + 1 < k.Lines.size() ? k.Lines[l + 1].Byte : k.Text.size();
  // The view leaves out the line's break.
  return std::string_view(k.Text).substr(start, end - start - 1);
}

uint64_t TLineStore::LineId(int Line) const { return LineAt(FindLine(Line)).Id; }

// [SECTION] Layout values

int TLineStore::Rows(int Line) const { return LineAt(FindLine(Line)).Rows; }

void TLineStore::SetRows(int Line, int Rows) {
  const TPlace p = FindLine(Line);
  TBlock& k = FBlocks[p.Block];
  TLine& l = k.Lines[size_t(p.Local)];
  const int before = l.Value();
  // The change in unlaid lines is +1 when the line loses its rows and -1 when it gets its first.
  const int unlaid = (Rows == 0) - (l.Rows == 0);
  l.Rows = Rows;
  const int delta = l.Value() - before;
  if (delta == 0 && unlaid == 0) return;
  k.RowSum += delta;
  k.Unlaid += unlaid;
  // The deltas are added up the leaf's path instead of recombining the nodes, since the sums are
  // plain totals.
  for (size_t i = FLeaves + p.Block; i >= 1; i /= 2) {
    FTree[i].Rows += delta;
    FTree[i].Unlaid += unlaid;
  }
}

// The result is the first line at or after From that is not laid out, or LineCount when there is
// none.
int TLineStore::NextUnlaid(int From) const {
  From = std::max(0, From);
  if (From >= LineCount()) return LineCount();
  const TPlace p = FindLine(From);
  const TBlock& k = FBlocks[p.Block];
  for (size_t i = size_t(p.Local); i < k.Lines.size(); ++i)
    if (k.Lines[i].Rows == 0) return p.Before.Lines + int(i);
  // Every line of the blocks up to this one that is not laid out comes
  // before From: the next is the first of the next block that has one.
  const int seen = p.Before.Unlaid + k.Unlaid;
  if (seen >= Root().Unlaid) return LineCount();
  TSum before;
  // Descending by Unlaid with target seen finds the block holding the unlaid line that comes next
  // after those already counted.
  const TBlock& next = FBlocks[Descend(&TSum::Unlaid, seen, before)];
  for (size_t i = 0; i < next.Lines.size(); ++i)
    if (next.Lines[i].Rows == 0) return before.Lines + int(i);
  return LineCount();
}

// A line's first row is the rows of all blocks before it plus the values of the earlier lines in
// its block. A line past the end gives the total.
int TLineStore::RowPrefix(int Line) const {
  if (Line <= 0) return 0;
  if (Line >= LineCount()) return RowTotal();
  const TPlace p = FindLine(Line);
  int rows = p.Before.Rows;
  const TBlock& k = FBlocks[p.Block];
  for (int i = 0; i < p.Local; ++i) rows += k.Lines[size_t(i)].Value();
  return rows;
}

int TLineStore::LineOfRow(int R) const {
  R = std::max(0, R);
  // Rows beyond the total belong to the last line.
  if (R >= RowTotal()) return LineCount() - 1;
  TSum before;
  const TBlock& k = FBlocks[Descend(&TSum::Rows, R, before)];
  int rest = R - before.Rows;
  for (size_t i = 0; i < k.Lines.size(); ++i) {
    rest -= k.Lines[i].Value();
    if (rest < 0) return before.Lines + int(i);
  }
  return before.Lines + int(k.Lines.size()) - 1;
}

int TLineStore::Width(int Line) const { return LineAt(FindLine(Line)).Width; }

void TLineStore::SetWidth(int Line, int Width) {
  const TPlace p = FindLine(Line);
  TBlock& k = FBlocks[p.Block];
  TLine& l = k.Lines[size_t(p.Local)];
  const int before = l.Width;
  l.Width = Width;
  // A growing width only raises the maxima on the path. Shrinking the line that held its block's
  // maximum needs a full recount. Any other change leaves the maxima as they are.
  if (Width >= k.MaxWidth) {
    k.MaxWidth = Width;
    for (size_t i = FLeaves + p.Block; i >= 1; i /= 2) FTree[i].MaxWidth = std::max(FTree[i].MaxWidth, Width);
  } else if (before == k.MaxWidth) {
    Recount(k);
    UpdateLeaf(p.Block);
  }
}

// The walk takes the left subtree whenever it holds the greatest length, counting the lines of
// subtrees it passes on the right. It returns the first line of that length.
int TLineStore::LongestLine() const {
  const int longest = Root().MaxLen;
  size_t i = 1;
  int lines = 0;
  while (i < FLeaves) {
    if (FTree[2 * i].MaxLen == longest) {
      i = 2 * i;
    } else {
      lines += FTree[2 * i].Lines;
      i = 2 * i + 1;
    }
  }
  const TBlock& k = FBlocks[i - FLeaves];
  for (size_t l = 0; l < k.Lines.size(); ++l)
    if (LocalLength(k, l) == longest) return lines + int(l);
  return lines;
}

// Every line becomes not laid out and not measured and is estimated again, but keeps its identity.
void TLineStore::ResetLayout() {
  for (TBlock& b : FBlocks) {
    for (size_t i = 0; i < b.Lines.size(); ++i) {
      TLine& l = b.Lines[i];
      l.Rows = 0;
      l.Width = -1;
      l.Est = Estimator ? std::max(1, Estimator(LocalLength(b, i))) : 1;
    }
    Recount(b);
  }
  RebuildTree();
}

}  // namespace vxedit
