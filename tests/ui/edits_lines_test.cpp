// The edit window's line store (text in blocks of lines under a segment
// tree) against a naive model: random edits with the lines' layout values,
// a table of edges (empty text, first and last line, no final break,
// edits across blocks, the whole text), and the engine on top of it: line
// breaks normalised as before, and rows after edits as a fresh layout
// gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "host/core/strutils.h"
#include "host/gfx/graphics.h"
#include "host/ui/edits_engine.h"
#include "host/ui/edits_lines.h"

using vxedit::TEditEngine;
using vxedit::TLineStore;

namespace {

int Estimate(int Length) { return 1 + Length / 7; }

// The text as a plain string and its lines with their layout values.
struct TModel {
  struct TLine {
    int Rows = 0;
    int Est = 1;
    int Width = -1;
    uint64_t Id = 0;
  };
  std::string Text;
  std::vector<TLine> Lines{TLine{}};

  int Length() const { return vxedit::CharCount(Text); }
  size_t Byte(int Pos) const { return vxedit::Utf8Prefix(Text, Pos); }
  std::vector<std::string> Split() const {
    std::vector<std::string> out(1);
    for (char c : Text) {
      if (c == '\n') out.emplace_back();
      else out.back() += c;
    }
    return out;
  }
  int LineOf(int Pos) const {
    Pos = std::clamp(Pos, 0, Length());
    return int(std::count(Text.begin(), Text.begin() + long(Byte(Pos)), '\n'));
  }
};

// Applies an edit to the model as the store must: the lines cut into are
// new (not laid out, estimated), the others keep their values.
TLineStore::TEdit ApplyToModel(TModel& M, int From, int To, const std::string& Value) {
  const int len = M.Length();
  From = std::clamp(From, 0, len);
  To = std::clamp(To, From, len);
  const int first = M.LineOf(From), last = M.LineOf(To);
  const int added = int(std::count(Value.begin(), Value.end(), '\n'));
  const size_t a = M.Byte(From), b = M.Byte(To);
  M.Text = M.Text.substr(0, a) + Value + M.Text.substr(b);
  M.Lines.erase(M.Lines.begin() + first, M.Lines.begin() + last + 1);
  M.Lines.insert(M.Lines.begin() + first, size_t(added) + 1, TModel::TLine{});
  const std::vector<std::string> lines = M.Split();
  for (int i = first; i <= first + added; ++i) M.Lines[size_t(i)].Est = Estimate(vxedit::CharCount(lines[size_t(i)]));
  return {first, last - first, added};
}

// Everything the store says about the text, its lines, their layout values
// and its blocks, checked against the model; the new lines' identities are
// taken from the store and must differ from every identity seen before.
void Check(TLineStore& S, TModel& M, std::vector<uint64_t>& Seen, std::mt19937& Rng, int FillLines,
           size_t FillBytes) {
  ASSERT_EQ(S.Text(), M.Text);
  ASSERT_EQ(S.Length(), M.Length());
  ASSERT_EQ(S.ByteLength(), M.Text.size());
  const std::vector<std::string> lines = M.Split();
  ASSERT_EQ(S.LineCount(), int(lines.size()));
  int start = 0, rows = 0, longest = 0, widest = -1;
  for (int i = 0; i < S.LineCount(); ++i) {
    const std::string& line = lines[size_t(i)];
    TModel::TLine& m = M.Lines[size_t(i)];
    ASSERT_EQ(S.LineStart(i), start) << i;
    ASSERT_EQ(S.LineLength(i), vxedit::CharCount(line)) << i;
    ASSERT_EQ(S.LineView(i), line) << i;
    ASSERT_EQ(S.LineOf(start), i) << i;
    ASSERT_EQ(S.LineOf(start + vxedit::CharCount(line)), i) << i;
    ASSERT_EQ(S.RowPrefix(i), rows) << i;
    ASSERT_EQ(S.Rows(i), m.Rows) << i;
    ASSERT_EQ(S.Width(i), m.Width) << i;
    if (m.Id == 0) {
      m.Id = S.LineId(i);
      ASSERT_EQ(std::find(Seen.begin(), Seen.end(), m.Id), Seen.end()) << i;
      Seen.push_back(m.Id);
    }
    ASSERT_EQ(S.LineId(i), m.Id) << i;
    const int value = m.Rows > 0 ? m.Rows : m.Est;
    ASSERT_EQ(S.LineOfRow(rows), i) << rows;
    ASSERT_EQ(S.LineOfRow(rows + value - 1), i) << rows + value - 1;
    rows += value;
    start += vxedit::CharCount(line) + 1;
    if (vxedit::CharCount(line) > vxedit::CharCount(lines[size_t(longest)])) longest = i;
    widest = std::max(widest, m.Width);
  }
  ASSERT_EQ(S.RowTotal(), rows);
  ASSERT_EQ(S.RowPrefix(S.LineCount()), rows);
  ASSERT_EQ(S.LineOfRow(rows), S.LineCount() - 1);
  ASSERT_EQ(S.LineOfRow(-3), 0);
  ASSERT_EQ(S.LongestLine(), longest);
  ASSERT_EQ(S.MaxWidth(), widest);
  ASSERT_EQ(S.LineOf(-4), 0);
  // The lines not laid out, found from anywhere.
  for (int from = -1; from <= S.LineCount(); from += 1 + int(Rng() % 5)) {
    int next = std::max(from, 0);
    while (next < S.LineCount() && M.Lines[size_t(next)].Rows != 0) ++next;
    ASSERT_EQ(S.NextUnlaid(from), next) << from;
  }
  ASSERT_EQ(S.LineOf(S.Length() + 9), S.LineCount() - 1);

  // Positions, bytes and pieces of text anywhere.
  const int len = M.Length();
  std::uniform_int_distribution<int> pos(0, len);
  for (int k = 0; k < 20; ++k) {
    const int p = pos(Rng), q = pos(Rng);
    ASSERT_EQ(S.LineOf(p), M.LineOf(p)) << p;
    ASSERT_EQ(S.ByteOf(p), M.Byte(p)) << p;
    size_t b = M.Byte(p);
    ASSERT_EQ(S.CharAt(p), p < len ? DecodeUtf8(M.Text, b) : U'\0') << p;
    const int a = std::min(p, q), e = std::max(p, q);
    ASSERT_EQ(S.Substr(a, e), M.Text.substr(M.Byte(a), M.Byte(e) - M.Byte(a))) << a << ".." << e;
  }

  // Blocks: none empty or oversized, no two neighbours that would fit in one.
  const auto blocks = S.BlockSizes();
  int lineSum = 0;
  size_t byteSum = 0;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const auto [n, bytes] = blocks[i];
    ASSERT_GE(n, 1) << i;
    ASSERT_LE(n, 2 * FillLines) << i;
    if (n > 1) {
      ASSERT_LE(bytes, 2 * FillBytes) << i;
    }
    if (i > 0) {
      ASSERT_FALSE(blocks[i - 1].first + n <= FillLines && blocks[i - 1].second + bytes <= FillBytes) << i;
    }
    lineSum += n;
    byteSum += bytes;
  }
  ASSERT_EQ(lineSum, S.LineCount());
  ASSERT_EQ(byteSum, M.Text.size() + 1);  // the last line's stand-in break
}

std::string RandomValue(std::mt19937& Rng) {
  static const char* const pieces[] = {"x", "\n", "ab", "é", "€\n", "word ", "\t", "𝄞", "line\nline\n", ""};
  std::uniform_int_distribution<int> piece(0, 9), count(0, 4);
  std::string v;
  // Now and then a paste of many lines.
  const int n = Rng() % 16 == 0 ? 60 : count(Rng);
  for (int i = 0; i < n; ++i) v += pieces[piece(Rng)];
  return v;
}

struct TSizes {
  int FillLines;
  size_t FillBytes;
};

TEST(LineStore, RandomEditsMatchANaiveModel) {
  // Tiny blocks cut and merge all the time; the usual ones hardly ever.
  for (const TSizes sizes : {TSizes{2, 16}, TSizes{4, 64}, TSizes{16, 1024}, TSizes{256, 16 * 1024}}) {
    SCOPED_TRACE(sizes.FillLines);
    std::mt19937 rng(unsigned(sizes.FillLines));
    TLineStore s(sizes.FillLines, sizes.FillBytes);
    s.Estimator = Estimate;
    TModel m;
    std::vector<uint64_t> seen;
    std::string start;
    for (int i = 0; i < 120; ++i) start += "line " + std::to_string(i) + (i % 5 ? "\n" : " é\n");
    s.Assign(start);
    ApplyToModel(m, 0, 0, start);
    Check(s, m, seen, rng, sizes.FillLines, sizes.FillBytes);
    for (int step = 0; step < 400; ++step) {
      SCOPED_TRACE(step);
      const int len = m.Length();
      const int kind = int(rng() % 10);
      if (kind < 7) {
        // Typing, deleting, pasting; long texts shrink.
        const int from = int(rng() % unsigned(len + 1));
        int to = from + int(rng() % 4);
        if (rng() % 12 == 0) to = from + int(rng() % 400);
        std::string value = len > 3000 ? std::string() : RandomValue(rng);
        if (rng() % 150 == 0) {
          to = len;
          value = "all\nnew";
        }
        const TLineStore::TEdit expected = ApplyToModel(m, from, to, value);
        const TLineStore::TEdit edit = s.Replace(from, to, value);
        ASSERT_EQ(edit.First, expected.First);
        ASSERT_EQ(edit.Removed, expected.Removed);
        ASSERT_EQ(edit.Added, expected.Added);
      } else if (kind < 9) {
        // A line laid out: its rows become exact (or, now and then, unknown).
        const int line = int(rng() % unsigned(s.LineCount()));
        const int rows = int(rng() % 6);
        s.SetRows(line, rows);
        m.Lines[size_t(line)].Rows = rows;
      } else {
        const int line = int(rng() % unsigned(s.LineCount()));
        const int width = int(rng() % 500);
        s.SetWidth(line, width);
        m.Lines[size_t(line)].Width = width;
      }
      Check(s, m, seen, rng, sizes.FillLines, sizes.FillBytes);
      if (HasFatalFailure()) return;
    }
    // Forgetting the layout keeps the lines and their identities.
    s.ResetLayout();
    const std::vector<std::string> lines = m.Split();
    for (size_t i = 0; i < m.Lines.size(); ++i) {
      m.Lines[i].Rows = 0;
      m.Lines[i].Width = -1;
      m.Lines[i].Est = Estimate(vxedit::CharCount(lines[i]));
    }
    Check(s, m, seen, rng, sizes.FillLines, sizes.FillBytes);
  }
}

TEST(LineStore, EdgesOfTheTextAndOfBlocks) {
  struct TCase {
    const char* Name;
    const char* Before;
    int From, To;
    const char* Value;
    const char* After;
    int First, Removed, Added;
  } cases[] = {
      {"typing into nothing", "", 0, 0, "a", "a", 0, 0, 0},
      {"Enter into nothing", "", 0, 0, "\n", "\n", 0, 0, 1},
      {"nothing into nothing", "", 0, 0, "", "", 0, 0, 0},
      {"before the first line", "ab\ncd", 0, 0, "x\n", "x\nab\ncd", 0, 0, 1},
      {"the first line's break", "ab\ncd\nef", 2, 3, "", "abcd\nef", 0, 1, 0},
      {"after the last line", "ab\ncd", 5, 5, "\nef", "ab\ncd\nef", 1, 0, 1},
      {"the last line with the break before it", "ab\ncd", 2, 5, "", "ab", 0, 1, 0},
      {"a break at the end of a text without one", "ab", 2, 2, "\n", "ab\n", 0, 0, 1},
      {"the final break", "ab\n", 2, 3, "", "ab", 0, 1, 0},
      {"the empty last line", "ab\n\n", 3, 4, "", "ab\n", 1, 1, 0},
      {"across every block", "a\nb\nc\nd\ne\nf\ng\nh\n", 1, 14, "-", "a-h\n", 0, 7, 0},
      {"a block's last break", "a\nb\nc\nd\ne\nf\ng\nh", 3, 4, "", "a\nbc\nd\ne\nf\ng\nh", 1, 1, 0},
      {"many lines into one block", "a\nb", 1, 1, "\n1\n2\n3\n4\n5\n6", "a\n1\n2\n3\n4\n5\n6\nb", 0, 0, 6},
      {"multi-byte characters", "é€\nü𝄞", 1, 4, "ß", "éß𝄞", 0, 1, 0},
      {"the whole text", "ab\ncd\n", 0, 6, "x\ny", "x\ny", 0, 2, 1},
      {"the whole text, clamped", "ab\ncd\n", -5, 99, "", "", 0, 2, 0},
      {"an empty range past the end", "ab", 7, 3, "z", "abz", 0, 0, 0},
  };
  for (const TSizes sizes : {TSizes{2, 8}, TSizes{256, 16 * 1024}}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Name);
      std::mt19937 rng(1);
      TLineStore s(sizes.FillLines, sizes.FillBytes);
      s.Estimator = Estimate;
      s.Assign(c.Before);
      ASSERT_EQ(s.Text(), c.Before);
      TModel m;
      ApplyToModel(m, 0, 0, c.Before);
      const TLineStore::TEdit edit = s.Replace(c.From, c.To, c.Value);
      ApplyToModel(m, c.From, c.To, c.Value);
      EXPECT_EQ(s.Text(), c.After);
      EXPECT_EQ(edit.First, c.First);
      EXPECT_EQ(edit.Removed, c.Removed);
      EXPECT_EQ(edit.Added, c.Added);
      std::vector<uint64_t> seen;
      Check(s, m, seen, rng, sizes.FillLines, sizes.FillBytes);
    }
  }
}

// CR LF and lone CR become line breaks in a memo; a single line stops at
// the first break; invalid bytes become U+FFFD.
TEST(EditEngine, SetTextNormalisesLineBreaks) {
  struct TCase {
    const char* In;
    bool MultiLine;
    const char* Text;
    int Lines;
  } cases[] = {
      {"a\r\nb\rc\n", true, "a\nb\nc\n", 4},
      {"\r\n\r\n", true, "\n\n", 3},
      {"\r", true, "\n", 2},
      {"\n\r", true, "\n\n", 3},
      {"no break", true, "no break", 1},
      {"", true, "", 1},
      {"a\r\nb", false, "a", 1},
      {"a\nb", false, "a", 1},
      {"x\xff" "y", true, "x\xEF\xBF\xBDy", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.In);
    TEditEngine e;
    e.MultiLine = c.MultiLine;
    e.SetText(c.In);
    EXPECT_EQ(e.Text(), c.Text);
    EXPECT_EQ(e.ByteLength(), std::string(c.Text).size());
    EXPECT_EQ(e.LineCount(), c.Lines);
    EXPECT_EQ(e.Length(), vxedit::CharCount(c.Text));
  }
}

// Rows, row starts, row spans and widths kept across edits agree with a
// fresh layout of the same text: what was laid out or measured follows its
// line when lines before it come and go, and is dropped when it changes.
TEST(EditEngine, LayoutAfterEditsMatchesAFreshLayout) {
  for (const bool wrap : {true, false}) {
    SCOPED_TRACE(wrap);
    std::mt19937 rng(7);
    const TFont font;
    TEditEngine e;
    e.Widths.SetFont(font);
    e.MultiLine = true;
    e.WordWrap = wrap;
    e.Format = {0, 0, 90, 200};
    std::string text;
    for (int i = 0; i < 60; ++i) text += std::string(size_t(i % 13) * 3, 'w') + " word word\n";
    e.SetText(text);
    for (int step = 0; step < 200; ++step) {
      SCOPED_TRACE(step);
      // Lay out and measure some lines, then edit.
      for (int k = 0; k < 3; ++k) {
        const int line = int(rng() % unsigned(e.LineCount()));
        e.LineRows(line);
        e.RowWidth(line, 0);
      }
      const int from = int(rng() % unsigned(e.Length() + 1));
      const int to = std::min(e.Length(), from + int(rng() % 3));
      static const char* const values[] = {"x", "\n", "", "a much longer piece of text", "\nww ww\n"};
      e.Replace(from, to, values[rng() % 5]);

      TEditEngine f;
      f.Widths.SetFont(font);
      f.MultiLine = true;
      f.WordWrap = wrap;
      f.Format = e.Format;
      f.SetText(e.Text());
      ASSERT_EQ(e.LineCount(), f.LineCount());
      // A few questions while part of the text is laid out; every line now
      // and then.
      const bool all = step % 20 == 19;
      for (int k = 0; k < (all ? f.LineCount() : 4); ++k) {
        const int i = all ? k : int(rng() % unsigned(f.LineCount()));
        ASSERT_EQ(e.RowOfLine(i), f.RowOfLine(i)) << i;
        ASSERT_EQ(e.RowsOfLine(i), f.RowsOfLine(i)) << i;
        const auto& a = e.LineRows(i);
        const auto& b = f.LineRows(i);
        ASSERT_EQ(a.size(), b.size()) << i;
        for (size_t r = 0; r < a.size(); ++r) {
          ASSERT_EQ(a[r].Start, b[r].Start) << i;
          ASSERT_EQ(a[r].End, b[r].End) << i;
        }
        ASSERT_EQ(e.RowWidth(i, 0), f.RowWidth(i, 0)) << i;
      }
      for (int k = 0; k < 3; ++k) {
        const int r = int(rng() % unsigned(e.RowCountEstimate() + 2));
        int lineE = 0, rowE = 0, lineF = 0, rowF = 0;
        e.LineOfRow(r, lineE, rowE);
        f.LineOfRow(r, lineF, rowF);
        ASSERT_EQ(lineE, lineF) << r;
        ASSERT_EQ(rowE, rowF) << r;
      }
      if (all) {
        ASSERT_EQ(e.RowCount(), f.RowCount());
        ASSERT_EQ(e.MaxLineWidth(), f.MaxLineWidth());
      }
    }
  }
}

}  // namespace
