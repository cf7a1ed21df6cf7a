// The text of an edit window and its line index (internal to the edits).
//
// The text is kept as a sequence of blocks, each holding a few hundred
// whole lines: the block's bytes and, for every line, where it starts in
// the block (byte and character) and the line's layout values (exact rows
// once laid out, the estimate before, the measured width, an identity that
// survives the line moving). Every line in storage ends with its break; the
// last line of the text has a stand-in break that is never part of the
// text, so every block ends with a break and lines never cross blocks.
//
// A segment tree over the blocks keeps their line, character, byte and row
// totals, how many of their lines are not laid out, and their longest line
// and widest known width. An edit changes
// the bytes and the line entries of one block (a few blocks for an edit
// that spans them) and the tree along one path, so its cost is bounded by
// the block size and the logarithm of the block count, not by the length
// of the text. Finding a line, a position or a row walks the tree down to
// its block and searches inside it.
//
// A block is filled to about FillLines lines or FillBytes bytes. It is cut
// in even pieces when it grows past twice that (a block of a single longer
// line stays whole) and merged with a neighbour when the two fit in one
// filled block, so the sizes neither thrash nor drift towards many tiny
// blocks: no two neighbours ever fit in one filled block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vxedit {

class TLineStore {
public:
  // An edit's blocks are filled to this many lines or bytes.
  static constexpr int kFillLines = 256;
  static constexpr size_t kFillBytes = 16 * 1024;

  // What an edit did to the lines: lines [First, First + Removed] became
  // lines [First, First + Added]; those lines are not laid out any more.
  struct TEdit {
    int First = 0;
    int Removed = 0;
    int Added = 0;
  };

  explicit TLineStore(int FillLines = kFillLines, size_t FillBytes = kFillBytes);

  // The rows a line of Length characters is taken to fill until it is laid
  // out; without one every line counts one row.
  std::function<int(int Length)> Estimator;

  // ---- Text (UTF-8 with "\n" breaks, already normalised; positions count
  // characters).
  void Assign(std::string_view Text);
  // Replaces characters [From, To) (clamped) by Value, which must not lie
  // in the store's own text (a line view, say): the edit moves that text.
  TEdit Replace(int From, int To, std::string_view Value);
  // The whole text, put together when first asked for after a change.
  const std::string& Text() const;
  int Length() const { return Root().Chars - 1; }
  size_t ByteLength() const { return Root().Bytes - 1; }
  std::string Substr(int From, int To) const;
  char32_t CharAt(int Pos) const;  // 0 outside the text
  size_t ByteOf(int Pos) const;

  // ---- Lines
  int LineCount() const { return Root().Lines; }
  int LineOf(int Pos) const;  // the line holding Pos (clamped into the text)
  int LineStart(int Line) const;
  int LineLength(int Line) const;  // characters, without the break
  std::string_view LineView(int Line) const;
  // Stays with the line while lines before it come and go; a line whose
  // text changes gets a new one.
  uint64_t LineId(int Line) const;

  // ---- Layout values
  int Rows(int Line) const;  // exact rows, 0 while not laid out
  void SetRows(int Line, int Rows);
  // The first line from From on that is not laid out (LineCount() if none).
  int NextUnlaid(int From) const;
  // Rows of lines [0, Line): exact where laid out, estimated elsewhere.
  int RowPrefix(int Line) const;
  int RowTotal() const { return Root().Rows; }
  // The line whose rows hold row R (the last line for rows past the end).
  int LineOfRow(int R) const;
  int Width(int Line) const;  // -1 while not measured
  void SetWidth(int Line, int Width);
  int MaxWidth() const { return Root().MaxWidth; }  // widest measured line, -1 none
  int LongestLine() const;  // the first line with the most characters
  // Forgets every line's rows and width and estimates each again.
  void ResetLayout();

  // Lines and bytes of each block, in order.
  std::vector<std::pair<int, size_t>> BlockSizes() const;

private:
  struct TLine {
    size_t Byte = 0;  // where the line starts in its block
    int Char = 0;
    int Rows = 0;
    int Est = 1;
    int Width = -1;
    uint64_t Id = 0;
    int Value() const { return Rows > 0 ? Rows : Est; }
  };
  struct TBlock {
    std::string Text;  // its lines, each with its break
    std::vector<TLine> Lines;
    int Chars = 0;
    int RowSum = 0;
    int Unlaid = 0;  // lines without exact rows
    int MaxLen = 0;
    int MaxWidth = -1;
  };
  // Totals of a range of blocks.
  struct TSum {
    int Lines = 0;
    int Chars = 0;
    size_t Bytes = 0;
    int Rows = 0;
    int Unlaid = 0;
    int MaxLen = -1;
    int MaxWidth = -1;
  };
  // A line found in its block, with the totals of the blocks before it.
  struct TPlace {
    size_t Block = 0;
    int Local = 0;
    TSum Before;
  };

  const TSum& Root() const { return FTree[1]; }
  static void AddSums(TSum& To, const TSum& S);
  static TSum Combine(const TSum& A, const TSum& B);
  static TSum LeafOf(const TBlock& B);
  static int LocalLength(const TBlock& B, size_t Local);
  static int LocalLineOf(const TBlock& B, int Char);
  static size_t LocalByte(const TBlock& B, int Char);

  // The block whose Field total holds Target (0 <= Target < the total),
  // with the totals of the blocks before it.
  size_t Descend(int TSum::*Field, int Target, TSum& Before) const;
  TPlace FindLine(int Line) const;
  TPlace FindPos(int Pos) const;
  const TLine& LineAt(const TPlace& P) const { return FBlocks[P.Block].Lines[size_t(P.Local)]; }

  // Cuts Text's lines into blocks of at most about TargetLines lines and
  // TargetBytes bytes; Final adds the stand-in break after the last line.
  static void Build(std::string_view Text, bool Final, int TargetLines, size_t TargetBytes,
                    std::vector<TBlock>& Out);
  static void Recount(TBlock& B);
  void ResetLine(TBlock& B, size_t Local);
  void MergeInto(size_t First, size_t Last);  // blocks (First, Last] join block First
  bool Fits(size_t A, size_t B) const;
  // Cuts an oversized block and merges small neighbours; returns the last
  // block that may have changed (the first is the one before Block).
  size_t Settle(size_t Block);
  void RebuildTree();
  void UpdateLeaf(size_t Block);

  const int FFillLines;
  const size_t FFillBytes;
  std::vector<TBlock> FBlocks;
  std::vector<TSum> FTree;  // node 1 the root, the leaves at FLeaves + block
  size_t FLeaves = 1;
  uint64_t FNextId = 1;
  mutable std::string FFlat;
  mutable bool FFlatValid = false;
};

}  // namespace vxedit
