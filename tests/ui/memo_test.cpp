// The memo: the line messages on a wrapped text, caret moves by rows and
// pages, scrolling (messages, wheel, scroll bars, the last line shown at
// the end), Lines as a string list, files with invalid UTF-8, WantReturns
// and WantTabs.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "host/gfx/text.h"
#include "host/ui/edits.h"
#include "host/ui/testkit.h"

namespace {

// Sends the message straight to the control's window and returns the window procedure's raw
// answer, so the tests read the edit messages' own results.
LRESULT Send(TWinControl* c, UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessage(c->Handle(), msg, w, l); }

// The fixture is a borderless, monospaced memo on a form, plus a second memo that Tab can move the
// focus to. cw is the width of one character and lh the height of one line, both measured once in
// the memo's font.
class MemoTest : public ::testing::Test {
protected:
  void SetUp() override {
    form = kit.CreateForm(400, 300);
    memo = kit.Add<TMemo>(form, {10, 10, 110, 110});
    // With no border the text area starts at the control's edge, so pixel positions in the tests
    // are plain multiples of cw and lh.
    memo->SetBorderStyle(bsNone);
    // The font is fixed pitch, so every character is cw wide and ten characters always fill 10 *
    // cw pixels.
    memo->Font().SetName("Courier New");
    memo->Font().SetHeight(-13);
    // A separate canvas that carries the memo's font measures the same glyph width and line height
    // the memo uses.
    TCanvas c;
    c.Font().Assign(&memo->Font());
    cw = GetTextExtent(c, "x").cx;
    lh = GetTextMetrics(c).tmHeight;
    // other exists only as the next focus target for Tab in WantReturnsAndWantTabs.
    other = kit.Add<TMemo>(form, {200, 200, 300, 280});
    // Pumping here creates the windows and handles their first messages before any test queries
    // them.
    kit.Pump();
  }

  // Ten characters to a row (the margins are 1 pixel each), Rows rows high.
  void Shape(int Rows) {
    // For example, with cw = 8 the width is 82: 80 pixels of text plus the two one-pixel margins.
    // A height of Rows * lh shows exactly Rows rows.
    memo->SetBounds(10, 10, 2 + 10 * cw, Rows * lh);
    kit.Pump();
    // The memo must have the focus so that kit.KeyPress reaches it.
    memo->SetFocus();
    kit.Pump();
  }

  // Counts the non-white pixels of a fresh capture of the memo inside r. The alpha byte is masked
  // off, so only RGB decides. The rectangle is clipped to the capture, so a rectangle outside it
  // counts 0.
  int InkPixels(const TRect& r) {
    int n = 0;
    const TSurface s = kit.Capture(memo);
    for (int y = std::max(0, r.Top); y < std::min(r.Bottom, s.Height()); ++y)
      for (int x = std::max(0, r.Left); x < std::min(r.Right, s.Width()); ++x)
        if ((s.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++n;
    return n;
  }

  TUiTestKit kit;
  TForm* form = nullptr;
  TMemo* memo = nullptr;
  TMemo* other = nullptr;
  int cw = 0, lh = 0;
};

// Rows of the wrapped text (ten characters wide):
//   0 "aaaa bbbb "  (0..9, the blank hangs)    3 ""          (26)
//   1 "cccc dddd"   (10..18, break at 19)      4 "xxxxxxxxxx" (27..36)
//   2 "short"       (20..24, break at 25)      5 "xxxxx"      (37..41)
const char* const kWrapped = "aaaa bbbb cccc dddd\nshort\n\nxxxxxxxxxxxxxxx";

// Lines counts logical lines and the edit messages count wrapped rows; a line break counts as one
// character in every position.
TEST_F(MemoTest, LineMessagesCountWrappedRows) {
  Shape(3);
  memo->SetText(kWrapped);
  // Three breaks separate four logical lines, while the wrapped text fills six rows.
  EXPECT_EQ(memo->Lines().Count(), 4);
  EXPECT_EQ(Send(memo, EM_GETLINECOUNT), 6);
  const int starts[] = {0, 10, 20, 26, 27, 37};
  // Row 1 ends with "dddd" at 18 and the break at 19, so row 2 starts at 20. The empty row 3 is
  // only its break at 26, so row 4 starts at 27.
  for (int row = 0; row < 6; ++row) EXPECT_EQ(Send(memo, EM_LINEINDEX, WPARAM(row)), starts[row]) << row;
  // One past the last row gives -1.
  EXPECT_EQ(Send(memo, EM_LINEINDEX, 6), -1);
  struct {
    int Pos, Row, Length;
  } cases[] = {{0, 0, 10}, {9, 0, 10}, {10, 1, 9}, {19, 1, 9}, {20, 2, 5}, {26, 3, 0},
               {27, 4, 10}, {36, 4, 10}, {37, 5, 5}, {42, 5, 5}};
  // A position on a break (19) or past the end (42) belongs to the row before it. EM_LINELENGTH
  // gives the whole row's length, 10 for row 0 because the hanging blank counts.
  for (const auto& c : cases) {
    EXPECT_EQ(Send(memo, EM_LINEFROMCHAR, WPARAM(c.Pos)), c.Row) << c.Pos;
    EXPECT_EQ(Send(memo, EM_LINELENGTH, WPARAM(c.Pos)), c.Length) << c.Pos;
  }
  std::string row;
  // Here the LPARAM carries a std::string that receives the row, and the result is its character
  // count: 9 for "cccc dddd".
  EXPECT_EQ(Send(memo, EM_GETLINE, 1, reinterpret_cast<LPARAM>(&row)), 9);
  EXPECT_EQ(row, "cccc dddd");
  // The caret's row with -1.
  memo->SetSel(22, 22);
  EXPECT_EQ(Send(memo, EM_LINEFROMCHAR, WPARAM(-1)), 2);
  EXPECT_EQ(Send(memo, EM_LINEINDEX, WPARAM(-1)), 20);
  // Characters and pixels agree row by row.
  for (int pos : {0, 5, 12, 22, 26, 30, 40}) {
    const LRESULT p = Send(memo, EM_POSFROMCHAR, WPARAM(pos));
    // The result packs x in the low word and y in the high word. The int16_t casts keep
    // coordinates above or left of the client area negative.
    const int x = int(int16_t(p & 0xFFFF)), y = int(int16_t(p >> 16));
    EXPECT_EQ(y, lh * int(Send(memo, EM_LINEFROMCHAR, WPARAM(pos))) - 0 * lh) << pos;
    // A point just inside the character's cell, (x + 1, y + 2), has to map back to the same
    // position in the low word.
    const LRESULT c = Send(memo, EM_CHARFROMPOS, 0, LPARAM((x + 1) | ((y + 2) << 16)));
    EXPECT_EQ(int(c & 0xFFFF), pos) << pos;
  }
}

TEST_F(MemoTest, ScrollMessagesMoveTheFirstVisibleRow) {
  Shape(3);
  memo->SetText(kWrapped);
  memo->SetSel(0, 0);
  EXPECT_EQ(Send(memo, EM_GETFIRSTVISIBLELINE), 0);
  // EM_LINESCROLL answers 1 when it succeeds and moves the top row from 0 to 2.
  EXPECT_EQ(Send(memo, EM_LINESCROLL, 0, 2), 1);
  EXPECT_EQ(Send(memo, EM_GETFIRSTVISIBLELINE), 2);
  // The high word is 1 when the memo scrolled and the low word is the number of rows moved, one
  // here.
  EXPECT_EQ(Send(memo, EM_SCROLL, SB_LINEDOWN), LRESULT(1 | (1 << 16)));
  EXPECT_EQ(Send(memo, EM_GETFIRSTVISIBLELINE), 3);
  // Three rows are shown: row 3 at the top is as far as it goes.
  EXPECT_EQ(Send(memo, EM_SCROLL, SB_PAGEDOWN), LRESULT(1 << 16));
  EXPECT_EQ(Send(memo, EM_GETFIRSTVISIBLELINE), 3);
  // Rows above the top are drawn above the client area.
  EXPECT_EQ(int(int16_t(Send(memo, EM_POSFROMCHAR, 27) >> 16)), lh);
  // A page of three rows up from row 3 reaches row 0.
  Send(memo, EM_SCROLL, SB_PAGEUP);
  EXPECT_EQ(Send(memo, EM_GETFIRSTVISIBLELINE), 0);
  // EM_SCROLLCARET brings the caret's row in.
  memo->SetSel(40, 40);
  EXPECT_EQ(Send(memo, EM_GETFIRSTVISIBLELINE), 0);  // selecting does not scroll a memo
  // Position 40 is on row 5, and bringing it in with three rows shown leaves row 3 on top.
  Send(memo, EM_SCROLLCARET);
  EXPECT_EQ(Send(memo, EM_GETFIRSTVISIBLELINE), 3);
}

// Each case puts the caret at From with no selection, presses Key with Shift and checks the
// caret's character position.
TEST_F(MemoTest, CaretKeysMoveByRowsAndPages) {
  Shape(3);
  memo->SetText(kWrapped);
  struct {
    const char* Name;
    int From;
    int Key;
    TShiftState Shift;
    int Expected;
  } cases[] = {
      {"down keeps the column", 2, VK_DOWN, {}, 12},
      {"down onto a short row", 17, VK_DOWN, {}, 25},
      {"down onto an empty row", 22, VK_DOWN, {}, 26},
      {"up", 12, VK_UP, {}, 2},
      {"up on the first row stays", 3, VK_UP, {}, 0},
      {"down on the last row goes to the end", 38, VK_DOWN, {}, 42},
      {"end stops before the hanging blank", 2, VK_END, {}, 9},
      {"end of a logical line", 12, VK_END, {}, 19},
      {"home of a wrapped row", 14, VK_HOME, {}, 10},
      {"ctrl end", 3, VK_END, {ssCtrl}, 42},
      {"ctrl home", 30, VK_HOME, {ssCtrl}, 0},
      {"page down", 1, VK_NEXT, {}, 21},
      {"page up", 28, VK_PRIOR, {}, 21},
      {"right over a line break", 19, VK_RIGHT, {}, 20},
      {"left over a line break", 20, VK_LEFT, {}, 19},
      {"ctrl right to the end of the word", 15, VK_RIGHT, {ssCtrl}, 19},
      {"ctrl right to the next line", 19, VK_RIGHT, {ssCtrl}, 20},
      {"ctrl left to the previous line", 20, VK_LEFT, {ssCtrl}, 19},
  };
  // A short row clamps the column: from 17 (row 1, column 7), Down stops at 25, the end of
  // "short". The page keys move one row less than the three shown, as from 1 (row 0, column 1) to
  // 21 (row 2, column 1) and from 28 back to 21.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    memo->SetSel(c.From, c.From);
    kit.KeyPress(c.Key, c.Shift);
    EXPECT_EQ(memo->CaretPosition(), c.Expected);
  }
  // The column survives a short row in between.
  memo->SetSel(8, 8);
  kit.KeyPress(VK_DOWN);
  kit.KeyPress(VK_DOWN);
  kit.KeyPress(VK_DOWN);
  kit.KeyPress(VK_DOWN);
  // The remembered column is 8: row 1 gives 18, "short" clamps to 25, the empty row gives 26, and
  // row 4 gives 27 + 8 = 35.
  EXPECT_EQ(memo->CaretPosition(), 35);
  // Shift+Down selects.
  memo->SetSel(1, 1);
  kit.KeyPress(VK_DOWN, {ssShift});
  EXPECT_EQ(memo->SelStart(), 1);
  EXPECT_EQ(memo->SelLength(), 10);
  EXPECT_EQ(memo->CaretPos(), (TPoint{11, 0}));
}

TEST_F(MemoTest, TypingSplitsAndJoinsLines) {
  Shape(4);
  memo->SetText("one\ntwo");
  // Position 2 is between "on" and "e", so Enter splits "one" there and puts the caret at column 0
  // of the new line.
  memo->SetSel(2, 2);
  kit.KeyPress(VK_RETURN);
  EXPECT_EQ(memo->Text(), "on\ne\ntwo");
  EXPECT_EQ(memo->CaretPos(), (TPoint{0, 1}));
  // Backspace at the start of a line removes the break before it and joins the lines again.
  kit.KeyPress(VK_BACK);
  EXPECT_EQ(memo->Text(), "one\ntwo");
  // End goes to 3, after "one", and Delete removes the break that follows.
  kit.KeyPress(VK_END);
  kit.KeyPress(VK_DELETE);
  EXPECT_EQ(memo->Text(), "onetwo");
  // Ctrl+Enter breaks the line at the caret just as Enter does.
  kit.KeyPress(VK_RETURN, {ssCtrl});
  EXPECT_EQ(memo->Text(), "one\ntwo");
  memo->SetCaretPos({2, 1});
  EXPECT_EQ(memo->CaretPosition(), 6);
}

TEST_F(MemoTest, WantReturnsAndWantTabs) {
  Shape(4);
  memo->SetText("ab");
  memo->SetSel(1, 1);
  // With WantTabs off, which is the default here, Tab moves the focus on and inserts nothing.
  kit.KeyPress(VK_TAB);
  EXPECT_TRUE(other->Focused());  // Tab moves on
  EXPECT_EQ(memo->Text(), "ab");
  memo->SetFocus();
  memo->SetWantTabs(true);
  memo->SetSel(1, 1);
  // With WantTabs on, Tab is inserted at the caret and the focus stays.
  kit.KeyPress(VK_TAB);
  EXPECT_TRUE(memo->Focused());
  EXPECT_EQ(memo->Text(), "a\tb");
  memo->SetWantReturns(false);
  // With WantReturns off, a plain Enter inserts nothing.
  kit.KeyPress(VK_RETURN);
  EXPECT_EQ(memo->Text(), "a\tb");
  // The memo no longer claims every key through WM_GETDLGCODE, which leaves Enter to the dialog
  // keys.
  EXPECT_EQ(Send(memo, WM_GETDLGCODE) & DLGC_WANTALLKEYS, 0);
  kit.KeyPress(VK_RETURN, {ssCtrl});  // Ctrl+Enter still breaks the line
  EXPECT_EQ(memo->Text(), "a\t\nb");
}

TEST_F(MemoTest, ScrolledToTheEndShowsTheLastLine) {
  memo->SetScrollBars(ssVertical);
  // The memo is five rows high and has a vertical scroll bar.
  memo->SetBounds(10, 10, 200, 5 * lh);
  kit.Pump();
  memo->SetFocus();
  std::string text;
  for (int i = 0; i < 99; ++i) text += "\n";
  text += "MMMMMMMM";
  memo->SetText(text);
  memo->SetSel(0, 0);
  kit.Pump();
  const int rows = 5;
  // With the caret at the start, the five rows shown are all empty lines.
  EXPECT_EQ(InkPixels({3, 0, 150, rows * lh}), 0);
  kit.KeyPress(VK_END, {ssCtrl});
  EXPECT_EQ(Send(memo, EM_GETFIRSTVISIBLELINE), 100 - rows);
  TScrollInfo si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(memo->Handle(), SB_VERT, si));
  // The range runs to the last row, 99, a page is the five rows shown, and the thumb sits at the
  // top row, 95.
  EXPECT_EQ(si.nMax, 99);
  EXPECT_EQ(si.nPage, UINT(rows));
  EXPECT_EQ(si.nPos, 100 - rows);
  // The last row of the client area holds the M's, the rows above are empty.
  EXPECT_GT(InkPixels({1, (rows - 1) * lh, 1 + 8 * cw - 1, rows * lh}), 8 * 4);
  EXPECT_EQ(InkPixels({1, 0, 150, (rows - 1) * lh}), 0);
  // Dragging the thumb to the top (the scroll bar's SB_THUMBTRACK).
  si.fMask = SIF_POS;
  si.nPos = 0;
  // Only the bar's position is set, without redrawing, and the memo's top row stays where it was
  // until the message.
  SetScrollInfo(memo->Handle(), SB_VERT, si, false);
  // The thumb message carries position 0, the same as the bar's position, and the memo's top row
  // follows it.
  Send(memo, WM_VSCROLL, SB_THUMBPOSITION, 0);
  EXPECT_EQ(Send(memo, EM_GETFIRSTVISIBLELINE), 0);
}

TEST_F(MemoTest, WheelScrollsBySystemLines) {
  Shape(3);
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\n";
  memo->SetText(text);
  memo->SetSel(0, 0);
  UINT lines = 0;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  // The counts below assume three lines per wheel notch.
  ASSERT_EQ(lines, 3U);
  // Two notches down (negative) scroll 2 * 3 = 6 rows.
  kit.Wheel(memo, {10, 10}, -2);
  EXPECT_EQ(Send(memo, EM_GETFIRSTVISIBLELINE), 6);
  // One notch up from row 6 gives 6 - 3 = 3.
  kit.Wheel(memo, {10, 10}, 1);
  EXPECT_EQ(Send(memo, EM_GETFIRSTVISIBLELINE), 3);
  // Five notches up would reach 3 - 15 = -12, which is clamped to row 0.
  kit.Wheel(memo, {10, 10}, 5);
  EXPECT_EQ(Send(memo, EM_GETFIRSTVISIBLELINE), 0);
  // A handler that takes the wheel keeps the memo still.
  memo->OnMouseWheel = [](TObject*, TShiftState, int, TPoint, bool& handled) { handled = true; };
  kit.Wheel(memo, {10, 10}, -1);
  EXPECT_EQ(Send(memo, EM_GETFIRSTVISIBLELINE), 0);
}

TEST_F(MemoTest, UnwrappedLinesScrollSideways) {
  memo->SetWordWrap(false);
  memo->SetScrollBars(ssBoth);
  EXPECT_TRUE(GetWindowLong(memo->Handle(), GWL_STYLE) & WS_HSCROLL);
  EXPECT_TRUE(GetWindowLong(memo->Handle(), GWL_STYLE) & WS_VSCROLL);
  memo->SetFocus();
  memo->SetText("short\n" + std::string(60, 'w'));
  // Ctrl+End takes the caret to the end of the 60-character line, which does not fit, so the memo
  // scrolls sideways.
  kit.KeyPress(VK_END, {ssCtrl});
  EXPECT_EQ(Send(memo, EM_GETLINECOUNT), 2);
  TScrollInfo si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(memo->Handle(), SB_HORZ, si));
  EXPECT_GT(si.nPos, 0);
  // The end of the text is now inside the client width, while position 0 lies left of it at a
  // negative x.
  const LRESULT p = Send(memo, EM_POSFROMCHAR, WPARAM(memo->GetTextLen()));
  EXPECT_LT(int(int16_t(p & 0xFFFF)), memo->ClientWidth());
  EXPECT_LT(int(int16_t(Send(memo, EM_POSFROMCHAR, 0) & 0xFFFF)), 0);
  kit.KeyPress(VK_HOME, {ssCtrl});
  // Ctrl+Home scrolls back, and position 0 sits at x = 1, just inside the one-pixel margin.
  EXPECT_EQ(int(int16_t(Send(memo, EM_POSFROMCHAR, 0) & 0xFFFF)), 1);
}

// Every Lines operation reads and writes the memo's text, so each is checked through Text() as
// well.
TEST_F(MemoTest, LinesAreAStringListOverTheText) {
  TStrings& lines = memo->Lines();
  EXPECT_EQ(lines.Count(), 0);
  lines.Add("first");
  // Add on an empty memo writes the line followed by a break.
  EXPECT_EQ(memo->Text(), "first\n");
  lines.Add("second");
  EXPECT_EQ(memo->Text(), "first\nsecond\n");
  EXPECT_EQ(lines.Count(), 2);
  lines.Insert(1, "middle");
  EXPECT_EQ(lines[1], "middle");
  lines.Put(0, "FIRST");
  lines.Delete(2);
  EXPECT_EQ(memo->Text(), "FIRST\nmiddle\n");
  // "\r\n", a lone "\r" and "\n" each count as a single break, which makes three lines.
  memo->SetText("a\r\nb\rc");
  EXPECT_EQ(lines.Count(), 3);
  EXPECT_EQ(lines[2], "c");
  // The text has no final break, so Add puts one before the new line and adds none after it.
  lines.Add("d");
  EXPECT_EQ(memo->Text(), "a\nb\nc\nd");
  // Deleting the last line restores the text exactly, still with no final break.
  lines.Delete(3);
  EXPECT_EQ(memo->Text(), "a\nb\nc");
  EXPECT_EQ(lines.Text(), "a\nb\nc");
  lines.Clear();
  EXPECT_EQ(memo->GetTextLen(), 0);
  // Read-only memos still take lines from the program.
  memo->SetReadOnly(true);
  // ReadOnly stops the user's edits but not Lines.
  lines.Add("x");
  EXPECT_EQ(lines.Count(), 1);
  // Changes are announced.
  int changes = 0;
  memo->OnChange = [&](TObject*) { ++changes; };
  // SetText replaces every line in one change, so OnChange fires once and not once per line.
  lines.SetText("p\nq");
  EXPECT_EQ(changes, 1);
  // An index past Count throws Exception.
  EXPECT_THROW(lines.Get(7), Exception);
}

TEST_F(MemoTest, InvalidUtf8FromAFileBecomesReplacementCharacters) {
  const std::string path = testing::TempDir() + "memo_invalid.txt";
  {
    // Binary mode writes the bytes as they stand, with no newline translation.
    std::ofstream f(path, std::ios::binary);
    // The file has four lines; the first three end with a break and the last has none.
    f << "ab\xFF" "cd\n" "e\xC3(f\n" "\xE2\x82\xAC ok\n" "\xF0\x9F\x98";
  }
  memo->Lines().LoadFromFile(path);
  // The file is removed at once, because its content is already in the memo.
  std::remove(path.c_str());
  ASSERT_EQ(memo->Lines().Count(), 4);
  EXPECT_EQ(memo->Lines()[0], "ab\xEF\xBF\xBD" "cd");
  EXPECT_EQ(memo->Lines()[1], "e\xEF\xBF\xBD(f");
  EXPECT_EQ(memo->Lines()[2], "\xE2\x82\xAC ok");
  EXPECT_EQ(memo->Lines()[3], "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  // Positions count the replacement characters as characters.
  EXPECT_EQ(Send(memo, EM_LINEINDEX, 1), 6);
  memo->SetFocus();
  // Positions 2 to 3 select exactly the one replacement character, and SelText gives all of its
  // bytes.
  memo->SetSel(2, 3);
  EXPECT_EQ(memo->SelText(), "\xEF\xBF\xBD");
  // Delete removes the whole replacement character, leaving "abcd".
  kit.KeyPress(VK_DELETE);
  EXPECT_EQ(memo->Lines()[0], "abcd");
}

TEST_F(MemoTest, WordWrapOffKeepsLinesWhole) {
  Shape(3);
  memo->SetText(kWrapped);
  // The handle is kept to show that turning WordWrap off recreates the window, which then has
  // ES_AUTOHSCROLL.
  const HWND before = memo->Handle();
  memo->SetWordWrap(false);
  EXPECT_NE(memo->Handle(), before);
  EXPECT_TRUE(GetWindowLong(memo->Handle(), GWL_STYLE) & ES_AUTOHSCROLL);
  EXPECT_EQ(Send(memo, EM_GETLINECOUNT), 4);
  EXPECT_EQ(Send(memo, EM_LINEINDEX, 3), 27);
  EXPECT_EQ(Send(memo, EM_LINELENGTH, 30), 15);
  // Turning wrapping on again gives the six rows of kWrapped.
  memo->SetWordWrap(true);
  EXPECT_EQ(Send(memo, EM_GETLINECOUNT), 6);
  // A wider memo wraps again: everything fits in twenty characters.
  memo->SetWidth(2 + 20 * cw);
  kit.Pump();
  EXPECT_EQ(Send(memo, EM_GETLINECOUNT), 4);
  EXPECT_EQ(Send(memo, EM_LINEINDEX, 3), 27);
}

}  // namespace
