// The edit-mask grammar and the masked edit: parsing, formatting tables,
// Text against EditText, validation, and typing, deleting, pasting and
// Escape in a TMaskEdit driven through the headless backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/typinfo.h"
#include "host/ui/forms.h"
#include "host/wm/headless.h"
#include "host/ui/mask.h"
#include "host/ui/testkit.h"

namespace {

// [SECTION] Parsing

TEST(EditMaskGrammar, FieldsSaveAndBlank) {
  struct TCase {
    const char* Mask;
    int Separator;
    bool Save;
    char32_t Blank;
  };
  const TCase cases[] = {
      {"!\\(999\\)000-0000;1;_", 16, true, U'_'},
      {"!99/99/0000;1;_", 11, true, U'_'},
      {"#,###.##;1;0", 8, true, U'0'},
      {"000;0;*", 3, false, U'*'},
      {"000;0", 3, false, U'_'},
      {"000;1;", 3, true, U'_'},
      {"000;1; ", 3, true, U' '},
      {"000", -1, true, U'_'},
      {"00\\;0;0", 5, false, U'_'},  // an escaped ";" is a literal
      {">LL<ll", -1, true, U'_'},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mask);
    EXPECT_EQ(MaskGetFldSeparator(c.Mask), c.Separator);
    EXPECT_EQ(MaskGetMaskSave(c.Mask), c.Save);
    EXPECT_EQ(MaskGetMaskBlank(c.Mask), c.Blank);
    const TParsedMask m = ParseEditMask(c.Mask);
    EXPECT_EQ(m.SaveLiterals, c.Save);
    EXPECT_EQ(m.Blank, c.Blank);
  }
}

TEST(EditMaskGrammar, PositionsLiteralsAndDirectives) {
  const TParsedMask m = ParseEditMask("!\\(999\\)000-0000;1;_");
  ASSERT_EQ(m.Length(), 13);
  EXPECT_TRUE(m.Reverse);
  EXPECT_TRUE(m.IsLiteral(0));
  EXPECT_EQ(m.Positions[0].Literal, U'(');
  EXPECT_EQ(m.Positions[1].CharType, mcMaskOpt);
  EXPECT_EQ(m.Positions[4].Literal, U')');
  EXPECT_EQ(m.Positions[5].CharType, mcMask);
  EXPECT_EQ(m.Positions[8].Literal, U'-');
  EXPECT_EQ(MaskGetMaxChars("!\\(999\\)000-0000;1;_"), 13);

  // Directives take no position; "\" makes the next character a literal;
  // "_" is a space; ":" and "/" are the separators of FormatSettings.
  const TParsedMask d = ParseEditMask(">L<l<>c\\L_:/");
  ASSERT_EQ(d.Length(), 7);
  EXPECT_TRUE(d.Positions[0].Directives.Contains(mdUpperCase));
  EXPECT_TRUE(d.Positions[1].Directives.Contains(mdLowerCase));
  EXPECT_TRUE(d.Positions[2].Directives.Empty());
  EXPECT_EQ(d.Positions[3].CharType, mcLiteral);
  EXPECT_EQ(d.Positions[3].Literal, U'L');
  EXPECT_EQ(d.Positions[4].Literal, U' ');
  EXPECT_EQ(d.Positions[5].CharType, mcIntlLiteral);
  EXPECT_FALSE(d.Reverse);

  TFormatSettings german = TFormatSettings::EnglishUS();
  german.DateSeparator = '.';
  german.TimeSeparator = '-';
  const TParsedMask g = ParseEditMask("99/99 99:99", german);
  EXPECT_EQ(g.Positions[2].Literal, U'.');
  EXPECT_EQ(g.Positions[8].Literal, U'-');
}

TEST(EditMaskGrammar, CharTypesAndOffsets) {
  const std::string mask = "!\\(9L)>a;0;*";
  const TMaskCharType expected[] = {mcDirective, mcDirective, mcLiteral, mcMaskOpt, mcMask, mcLiteral,
                                    mcDirective, mcMaskOpt,   mcFieldSeparator, mcField, mcFieldSeparator, mcField};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(MaskGetCharType(mask, i), expected[i]) << i;
  EXPECT_EQ(MaskGetCharType(mask, 12), mcNone);
  EXPECT_TRUE(MaskGetCurrentDirectives(mask, 2).Contains(mdLiteralChar));
  EXPECT_TRUE(MaskGetCurrentDirectives(mask, 3).Contains(mdReverseDir));
  EXPECT_TRUE(MaskGetCurrentDirectives(mask, 7).Contains(mdUpperCase));
  EXPECT_FALSE(MaskGetCurrentDirectives(mask, 4).Contains(mdUpperCase));
  EXPECT_EQ(MaskOffsetToOffset(mask, 3), 1);  // the "9" is the second position
  EXPECT_EQ(MaskOffsetToOffset(mask, 7), 4);
  EXPECT_TRUE(IsLiteralChar(mask, 0));
  EXPECT_FALSE(IsLiteralChar(mask, 1));
  EXPECT_TRUE(IsLiteralChar(mask, 3));
  EXPECT_EQ(MaskIntlLiteralToChar(U':'), U':');
  EXPECT_EQ(MaskIntlLiteralToChar(U'x'), U'x');
}

TEST(EditMaskGrammar, WhatEachPositionAccepts) {
  struct TCase {
    const char* Mask;
    char32_t In;
    bool Fits;
    char32_t Stored;
  };
  const TCase cases[] = {
      {"L", U'a', true, U'a'},   {"L", U'5', false, 0},     {"L", U' ', false, 0},   {"l", U' ', true, U' '},
      {"L", U'é', true, U'é'},   {"A", U'7', true, U'7'},   {"A", U'-', false, 0},   {"a", U'z', true, U'z'},
      {"C", U'%', true, U'%'},   {"C", U' ', true, U' '},   {"0", U'5', true, U'5'}, {"0", U'x', false, 0},
      {"0", U' ', false, 0},     {"9", U' ', true, U' '},   {"#", U'+', true, U'+'}, {"#", U'-', true, U'-'},
      {"#", U'*', false, 0},     {">L", U'q', true, U'Q'},  {"<L", U'Q', true, U'q'},
      {">L", U'é', true, U'É'},  {"-", U'-', true, U'-'},   {"-", U'x', false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Mask) + " " + std::to_string(uint32_t(c.In)));
    const TParsedMask m = ParseEditMask(c.Mask);
    char32_t ch = c.In;
    EXPECT_EQ(MaskCharFits(m.Positions.back(), ch), c.Fits);
    if (c.Fits) {
      EXPECT_EQ(ch, c.Stored);
    }
  }
}

// [SECTION] Formatting

TEST(EditMaskGrammar, FormatMaskTextTable) {
  struct TCase {
    const char* Mask;
    const char* Value;
    const char* Expected;
  };
  const TCase cases[] = {
      // Literals not saved: the value holds the input characters only.
      {"!\\(999\\)000-0000;0;_", "4085551212", "(408)555-1212"},
      {"!\\(999\\)000-0000;0;_", "5551212", "(   )555-1212"},  // "!" places from the right
      {"\\(999\\)000-0000;0;_", "5551212", "(555)121-2   "},   // without it, from the left
      {"000-0000;0", "12", "12 -    "},
      {">LL<ll;0", "abCD", "ABcd"},
      // Literals saved: the value's literals are matched.
      {"!99/99/0000;1;_", "12/25/2024", "12/25/2024"},
      {"!99/99/0000;1;_", "1/2/2024", " 1/ 2/2024"},
      {"99/99/0000;1;_", "1/2/2024", "1 /2 /2024"},
      {"#,###.##;1;0", "1,234.56", "1,234.56"},
      {"#,###.##;1;0", "1234.56", "1,234.56"},  // a missing literal is supplied
      {"\\L0;1", "L5", "L5"},
      {"\\L0;1", "5", "L5"},
      {"", "anything", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Mask) + " <- " + c.Value);
    EXPECT_EQ(FormatMaskText(c.Mask, c.Value), c.Expected);
  }
}

TEST(EditMaskGrammar, BlanksAndLiteralsThroughTheHelpers) {
  EXPECT_EQ(MaskDoFormatText("000-0000", "555", U'_'), "555-____");
  EXPECT_EQ(MaskDoFormatText("!000-0000", "555", U'_'), "___-_555");
  EXPECT_EQ(PadInputLiterals("99:99", "1:5", U'*'), "1*:5*");
  EXPECT_EQ(PadInputLiterals("!99:99", "1:5", U'*'), "*1:*5");
  // Spaces of the value are empty positions (shown blank), except in "C"/"c"
  // positions, where a space is a character.
  EXPECT_EQ(MaskDoFormatText("999cc", "1 3 x", U'_'), "1_3 x");
}

// Text read from an edit text, and the edit text Text gives, per mask.
TEST(EditMaskGrammar, TextAgainstEditText) {
  struct TCase {
    const char* Mask;
    const char* EditText;
    const char* Text;
  };
  const TCase cases[] = {
      {"!\\(999\\)000-0000;1;_", "(408)555-1212", "(408)555-1212"},
      {"!\\(999\\)000-0000;1;_", "(___)555-1212", "(   )555-1212"},
      {"!\\(999\\)000-0000;0;_", "(___)555-1212", "5551212"},
      {"!\\(999\\)000-0000;0;_", "(4__)555-1212", "4  5551212"},
      {"!\\(999\\)000-0000;1;_", "(___)___-____", "(   )   -    "},
      {"!\\(999\\)000-0000;0;_", "(___)___-____", ""},
      {"000-0000;0;_", "55_-12__", "55 12"},  // inner blanks are spaces, trailing ones dropped
      {"000-0000;1;_", "55_-12__", "55 -12  "},
      {"!99/99/0000;1;_", "12/25/2024", "12/25/2024"},
      {"!99/99/0000;1;_", "__/__/____", "  /  /    "},
      {"#,###.##;1;0", "1,234.56", "1,234.56"},
      {"#,###.##;1;0", "1,234.50", "1,234.5 "},  // the blank is "0": a trailing 0 counts as unfilled
      {">LL<ll;0", "ABcd", "ABcd"},
      {"\\L0;0", "L7", "7"},
      {"\\L0;1", "L_", "L "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Mask) + " / " + c.EditText);
    const TParsedMask m = ParseEditMask(c.Mask);
    EXPECT_EQ(MaskEditTextToText(m, c.EditText), c.Text);
    // Setting that Text again gives the same Text back.
    EXPECT_EQ(MaskEditTextToText(m, MaskTextToEditText(m, c.Text)), c.Text);
  }
}

TEST(EditMaskGrammar, TextToEditText) {
  struct TCase {
    const char* Mask;
    const char* Text;
    const char* EditText;
  };
  const TCase cases[] = {
      {"!\\(999\\)000-0000;1;_", "(408)555-1212", "(408)555-1212"},
      {"!\\(999\\)000-0000;1;_", "(   )555-1212", "(___)555-1212"},
      {"!\\(999\\)000-0000;0;_", "5551212", "(___)555-1212"},
      {"!99/99/0000;1;_", "1/2/2024", "_1/_2/2024"},
      {"#,###.##;1;0", "1,234.56", "1,234.56"},
      {"#,###.##;1;0", "12", "1,200.00"},
      {">LL<ll;0", "abCD", "ABcd"},
      {"\\L0;1", "", "L_"},
      {"000;1;*", "1234", "123"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Mask) + " <- " + c.Text);
    EXPECT_EQ(MaskTextToEditText(ParseEditMask(c.Mask), c.Text), c.EditText);
  }
}

// Setting Text to what it reads leaves the edit text as it was, also where
// a position holds the character of the literal after it: a blank (read as
// a space) before a space literal, a "-" typed into a "#" before a "-".
// Only a blank in a "C"/"c" position cannot come back: Text shows it as a
// space, and a space is a character there.
TEST(EditMaskGrammar, SettingTheTextReadKeepsTheEditText) {
  struct TCase {
    const char* Mask;
    const char* EditText;
    const char* Text;
    const char* EditTextBack;  // null: EditText
  };
  const TCase cases[] = {
      {"0000_0000;1;_", "12_4 5678", "12 4 5678", nullptr},
      {"0000_0000;0;_", "12_4 5678", "12 45678", nullptr},
      {"!0000_0000;1;_", "__34 5678", "  34 5678", nullptr},
      {"99_99;1;_", "1_ _2", "1   2", nullptr},
      {"#-#;1;_", "--5", "--5", nullptr},
      {"#-#;1;_", "+-_", "+- ", nullptr},
      {"L\\a;1;_", "aa", "aa", nullptr},
      {"99/99/0000;1;_", "1_/2_/2024", "1 /2 /2024", nullptr},
      {"!\\(999\\)000-0000;1;_", "(408)555-1212", "(408)555-1212", nullptr},
      {"CC;1;_", "_a", " a", " a"},
      {"CC;0;_", "_a", " a", " a"},
      {"CC;0;_", "a_", "a", nullptr},  // a trailing blank is no character of Text
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Mask) + " / " + c.EditText);
    const TParsedMask m = ParseEditMask(c.Mask);
    const std::string text = MaskEditTextToText(m, c.EditText);
    EXPECT_EQ(text, c.Text);
    EXPECT_EQ(MaskTextToEditText(m, text), c.EditTextBack ? c.EditTextBack : c.EditText);
  }
}

TEST(EditMaskGrammar, ValidationFindsTheFirstWrongPosition) {
  struct TCase {
    const char* Mask;
    const char* EditText;
    bool Valid;
    int Pos;
  };
  const TCase cases[] = {
      {"!\\(999\\)000-0000;1;_", "(___)555-1212", true, 0},
      {"!\\(999\\)000-0000;1;_", "(408)55_-1212", false, 7},
      {"!\\(999\\)000-0000;1;_", "(408)555-121_", false, 12},
      {"!\\(999\\)000-0000;1;_", "(408)555-12 2", false, 11},  // a space is no digit
      {"!99/99/0000;1;_", "__/__/____", false, 6},
      {"!99/99/0000;1;_", "__/__/2024", true, 0},
      {"LL", "A_", false, 1},
      {"LL", "A5", false, 1},   // a character the position does not take
      {"ll", "A5", false, 1},
      {"ll", "__", true, 0},
      {"CC", "  ", true, 0},    // a space is a character for "C"
      {"#,###.##;1;0", "0,000.00", true, 0},
      {"000;1;0", "000", false, 0},  // the blank counts as unfilled
      {"\\L0", "L_", false, 1},
      {"\\L0", "L4", true, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Mask) + " / " + c.EditText);
    int pos = -1;
    EXPECT_EQ(MaskValidateText(ParseEditMask(c.Mask), c.EditText, pos), c.Valid);
    if (!c.Valid) {
      EXPECT_EQ(pos, c.Pos);
    }
  }
}

// [SECTION] TMaskEdit

class MaskEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = Kit.CreateForm(300, 200);
    Edit = Kit.Add<TMaskEdit>(Form, {10, 10, 210, 35});
    Other = Kit.Add<TEdit>(Form, {10, 50, 210, 75});
    Edit->SetTabOrder(0);
    Other->SetTabOrder(1);
    Kit.Pump();
    ShowExceptionHook = [this](TObject*, const Exception& e) { Errors.push_back(e.Message()); };
  }

  // The mask and text set, then the edit focused anew (which selects it
  // all).
  void Start(const std::string& Mask, const std::string& Text = "") {
    Edit->SetEditMask("");
    Edit->SetText("");
    Other->SetFocus();
    Kit.Pump();
    Edit->SetEditMask(Mask);
    if (!Text.empty()) Edit->SetText(Text);
    Edit->SetFocus();
    Kit.Pump();
  }
  // The caret placed on Pos with nothing selected, the way a click leaves it.
  void Caret(int Pos) { Edit->SetSel(Pos, Pos); }
  int Beeps() { return dynamic_cast<THeadlessBackend&>(Backend()).BeepCount(); }

  TUiTestKit Kit;
  TForm* Form = nullptr;
  TMaskEdit* Edit = nullptr;
  TEdit* Other = nullptr;
  std::vector<std::string> Errors;
};

TEST_F(MaskEditTest, TypingTable) {
  struct TCase {
    const char* Mask;
    const char* Typed;
    const char* EditText;
    const char* Text;
    int Beeps;
  };
  const TCase cases[] = {
      {"!\\(999\\)000-0000;1;_", "4085551212", "(408)555-1212", "(408)555-1212", 0},
      {"!\\(999\\)000-0000;1;_", "555", "(555)___-____", "(555)   -    ", 0},
      {"!\\(999\\)000-0000;0;_", "4085551212", "(408)555-1212", "4085551212", 0},
      // Typed literals step over theirs, or are taken as the one just passed.
      {"!\\(999\\)000-0000;1;_", "(408)", "(408)___-____", "(408)   -    ", 0},
      {"!\\(999\\)000-0000;1;_", "(408)555-1212", "(408)555-1212", "(408)555-1212", 0},
      {"!\\(999\\)000-0000;1;_", "408)-", "(408)___-____", "(408)   -    ", 1},
      {"!99/99/0000;1;_", "12252024", "12/25/2024", "12/25/2024", 0},
      {"!99/99/0000;1;_", "1/2/2024", "1_/2_/2024", "1 /2 /2024", 0},  // "/" skips the optional digit
      {"#,###.##;1;0", "123456", "1,234.56", "1,234.56", 0},
      {"#,###.##;1;0", "-12", "-,120.00", "-,12 .  ", 0},
      {">LL<ll", "abCD", "ABcd", "ABcd", 0},
      {">LL<ll", "a1b", "AB__", "AB  ", 1},  // "1" is no letter
      {"\\L0", "5", "L5", "L5", 0},
      {"\\L0", "L5", "L5", "L5", 0},
      {"\\L0;0", "x", "L_", "", 1},
      {"999-000;1;_", "12-345", "12_-345", "12 -345", 0},
      {"l9", " 5", "_5", " 5", 0},  // a space leaves an optional position empty
      {"ccc", "a b", "a b", "a b", 0},
      {"000", "1x2", "12_", "12 ", 1},
      {"00", "123", "12", "12", 1},  // nothing left for "3"
      {"00:00", "1230", "12:30", "12:30", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Mask) + " typed " + c.Typed);
    Start(c.Mask);
    const int beeps = Beeps();
    Kit.TypeText(c.Typed);
    EXPECT_EQ(Edit->EditText(), c.EditText);
    EXPECT_EQ(Edit->Text(), c.Text);
    EXPECT_EQ(Beeps() - beeps, c.Beeps);
    EXPECT_EQ(Edit->GetTextLen(), Edit->ParsedMask().Length());
  }
}

TEST_F(MaskEditTest, TheCaretSelectsThePositionAndSkipsLiterals) {
  Start("!\\(999\\)000-0000;1;_");
  // Focusing selected everything.
  EXPECT_EQ(Edit->SelStart(), 0);
  EXPECT_EQ(Edit->SelLength(), 13);
  Kit.TypeText("4");
  EXPECT_EQ(Edit->EditText(), "(4__)___-____");
  EXPECT_EQ(Edit->SelStart(), 2);
  EXPECT_EQ(Edit->SelLength(), 1);
  Kit.TypeText("08");
  EXPECT_EQ(Edit->SelStart(), 5);  // past ")"
  EXPECT_EQ(Edit->SelLength(), 1);
  Kit.KeyPress(VK_LEFT);
  EXPECT_EQ(Edit->SelStart(), 3);  // back over ")"
  Kit.KeyPress(VK_RIGHT);
  EXPECT_EQ(Edit->SelStart(), 5);
  Kit.KeyPress(VK_HOME);
  EXPECT_EQ(Edit->SelStart(), 1);
  EXPECT_EQ(Edit->SelLength(), 1);
  Kit.KeyPress(VK_END);
  EXPECT_EQ(Edit->SelStart(), 13);
  EXPECT_EQ(Edit->SelLength(), 0);
  // Up and Down do nothing in a mask.
  Kit.KeyPress(VK_UP);
  EXPECT_EQ(Edit->SelStart(), 13);
  // Typing overwrites the selected position.
  Kit.KeyPress(VK_HOME);
  Kit.TypeText("7");
  EXPECT_EQ(Edit->EditText(), "(708)___-____");
  EXPECT_TRUE(Edit->Modified());
}

TEST_F(MaskEditTest, BackspaceAndDeleteBlankPositions) {
  Start("!\\(999\\)000-0000;1;_", "(408)555-1212");
  Caret(9);
  Kit.KeyPress(VK_BACK);  // over "-" to the 5 before it
  EXPECT_EQ(Edit->EditText(), "(408)55_-1212");
  EXPECT_EQ(Edit->SelStart(), 7);
  EXPECT_EQ(Edit->SelLength(), 1);
  Kit.KeyPress(VK_BACK);
  EXPECT_EQ(Edit->EditText(), "(408)5__-1212");
  EXPECT_EQ(Edit->SelStart(), 6);
  Caret(5);
  Kit.KeyPress(VK_DELETE);  // the position at the caret, which stays
  EXPECT_EQ(Edit->EditText(), "(408)___-1212");
  EXPECT_EQ(Edit->SelStart(), 5);
  EXPECT_EQ(Edit->SelLength(), 1);
  Caret(1);
  Kit.KeyPress(VK_BACK);  // nothing before the first position
  EXPECT_EQ(Edit->EditText(), "(408)___-1212");
  Kit.KeyPress(VK_DELETE);
  EXPECT_EQ(Edit->EditText(), "(_08)___-1212");
  EXPECT_EQ(Edit->GetTextLen(), 13);
  EXPECT_EQ(Edit->Text(), "( 08)   -1212");
}

TEST_F(MaskEditTest, DeletingOrTypingOverASelectionBlanksIt) {
  Start("!\\(999\\)000-0000;1;_", "(408)555-1212");
  Edit->SetSel(2, 10);
  Kit.KeyPress(VK_DELETE);
  EXPECT_EQ(Edit->EditText(), "(4__)___-_212");  // the literals stay
  EXPECT_EQ(Edit->SelStart(), 2);
  Edit->SetSel(5, 13);
  Kit.KeyPress(VK_BACK);
  EXPECT_EQ(Edit->EditText(), "(4__)___-____");
  Edit->SetText("(408)555-1212");
  Edit->SetSel(5, 8);
  Kit.TypeText("9");
  EXPECT_EQ(Edit->EditText(), "(408)9__-1212");
  EXPECT_EQ(Edit->SelStart(), 6);
}

TEST_F(MaskEditTest, PasteFillsPositions) {
  struct TCase {
    const char* Mask;
    const char* Before;
    int SelFrom, SelTo;
    const char* Clip;
    const char* EditText;
    int Caret;
    bool Beep;
  };
  const TCase cases[] = {
      {"!\\(999\\)000-0000;1;_", "", 1, 1, "4085551212", "(408)555-1212", 13, false},
      // Formatting of the pasted text is matched or dropped quietly.
      {"!\\(999\\)000-0000;1;_", "", 0, 0, "(408) 555-1212", "(408)555-1212", 13, false},
      {"!\\(999\\)000-0000;1;_", "(408)555-1212", 5, 8, "77", "(408)77_-1212", 7, false},
      {"!\\(999\\)000-0000;1;_", "(408)555-1212", 9, 9, "98765", "(408)555-9876", 13, true},
      {"!99/99/0000;1;_", "", 0, 0, "1/2/2024", "1_/2_/2024", 10, false},
      {"000", "", 0, 0, "1a2", "12_", 2, true},
      {">LL", "", 0, 0, "xy\nz", "XY", 2, false},  // one line only
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Mask) + " paste " + c.Clip);
    Start(c.Mask, c.Before);
    Edit->SetSel(c.SelFrom, c.SelTo);
    SetClipboardText(c.Clip);
    const int beeps = Beeps();
    Edit->PasteFromClipboard();
    Kit.Pump();
    EXPECT_EQ(Edit->EditText(), c.EditText);
    EXPECT_EQ(Edit->SelStart(), c.Caret);
    EXPECT_EQ(Beeps() - beeps, c.Beep ? 1 : 0);
  }
}

TEST_F(MaskEditTest, CtrlVPastesAndCtrlXCutsThroughTheMask) {
  Start("000-000;1;_", "123-456");
  Edit->SetSel(2, 5);
  Kit.KeyPress('X', {ssCtrl});
  EXPECT_EQ(GetClipboardText(), "3-4");
  EXPECT_EQ(Edit->EditText(), "12_-_56");
  Edit->SetSel(4, 4);
  SetClipboardText("9");
  Kit.KeyPress('V', {ssCtrl});
  EXPECT_EQ(Edit->EditText(), "12_-956");
  Kit.KeyPress(VK_INSERT, {ssShift});
  EXPECT_EQ(Edit->EditText(), "12_-996");
}

// A middle click inserts the primary selection through the mask, as a paste.
TEST_F(MaskEditTest, MiddleClickInsertsThePrimarySelectionThroughTheMask) {
  Start("000-000;1;_");
  SetPrimarySelectionText("12a34");
  const int beeps = Beeps();
  Kit.Click(Edit, {3, 10}, TTestButton::Middle);
  EXPECT_EQ(Edit->EditText(), "123-4__");
  EXPECT_EQ(Beeps() - beeps, 1) << "the letter fits no position";
}

TEST_F(MaskEditTest, EscapeRestoresTheTextFromBeforeEditing) {
  Start("!\\(999\\)000-0000;1;_");
  Edit->SetText("(408)555-1212");
  Other->SetFocus();
  Kit.Pump();
  Edit->SetFocus();
  Kit.Pump();
  Kit.TypeText("9");
  Kit.KeyPress(VK_DELETE);
  EXPECT_EQ(Edit->EditText(), "(9__)___-____");
  EXPECT_TRUE(Edit->Modified());
  Kit.KeyPress(VK_ESCAPE);
  EXPECT_EQ(Edit->EditText(), "(408)555-1212");
  EXPECT_FALSE(Edit->Modified());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(MaskEditTest, LeavingWithAnIncompleteTextRaisesAndKeepsTheFocus) {
  Start("!\\(999\\)000-0000;1;_");
  const int beeps = Beeps();
  Kit.TypeText("408555");
  Kit.KeyPress(VK_TAB);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0], SMaskEditErr);
  EXPECT_EQ(Errors[0], "Invalid input value.  Use escape key to abandon changes");
  EXPECT_TRUE(Edit->Focused());
  EXPECT_EQ(Form->ActiveControl(), Edit);
  EXPECT_EQ(Edit->SelStart(), 9);  // the first empty required position
  EXPECT_EQ(Edit->SelLength(), 1);
  EXPECT_EQ(Beeps() - beeps, 1);
  EXPECT_EQ(Edit->EditText(), "(408)555-____");
  // Coming back was no new entry: Escape still restores the text from
  // before the first one.
  Kit.KeyPress(VK_ESCAPE);
  EXPECT_EQ(Edit->EditText(), "(___)___-____");
  // Unmodified, the edit may be left even though it is incomplete.
  Kit.KeyPress(VK_TAB);
  EXPECT_TRUE(Other->Focused());
  EXPECT_EQ(Errors.size(), 1u);
}

TEST_F(MaskEditTest, ValidateEditPlacesTheCaretOnTheWrongPosition) {
  struct TCase {
    const char* Mask;
    const char* Typed;
    int Pos;
  };
  const TCase cases[] = {
      {"!99/99/0000;1;_", "1225", 6},
      {"LL-00", "a", 1},
      {"\\L0", "", 1},
      {"000;1;0", "", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mask);
    Start(c.Mask);
    // Not modified: no complaint.
    EXPECT_NO_THROW(Edit->ValidateEdit());
    Kit.TypeText(c.Typed);
    Edit->SetModified(true);
    try {
      Edit->ValidateEdit();
      ADD_FAILURE() << "no error";
    } catch (const EDBEditError& e) {
      EXPECT_EQ(e.Message(), SMaskEditErr);
    }
    EXPECT_EQ(Edit->SelStart(), c.Pos);
  }
  // A complete text passes.
  Start("00", "12");
  Edit->SetModified(true);
  EXPECT_NO_THROW(Edit->ValidateEdit());
}

TEST_F(MaskEditTest, OnValidateErrorSuppliesTheMessage) {
  Start("000");
  Kit.TypeText("1");
  std::string seen = "unset";
  Edit->OnValidateError = [&](TObject* Sender, std::string& Msg) {
    EXPECT_EQ(Sender, Edit);
    seen = Msg;
    Msg = "Three digits, please";
  };
  const int beeps = Beeps();
  Kit.KeyPress(VK_TAB);
  EXPECT_EQ(seen, "");
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0], "Three digits, please");
  EXPECT_EQ(Beeps(), beeps);
  EXPECT_TRUE(Edit->Focused());
  // A handler that leaves the message empty lets the standard error through.
  Edit->OnValidateError = [](TObject*, std::string&) {};
  EXPECT_THROW(Edit->ValidateEdit(), EDBEditError);
}

TEST_F(MaskEditTest, SettingTextGoesThroughTheMask) {
  Edit->SetEditMask("!99/99/0000;1;_");
  Edit->SetText("1/2/2024");
  EXPECT_EQ(Edit->EditText(), "_1/_2/2024");
  EXPECT_EQ(Edit->Text(), " 1/ 2/2024");
  Edit->SetEditMask("!\\(999\\)000-0000;0;_");
  Edit->SetText("5551212");
  EXPECT_EQ(Edit->EditText(), "(___)555-1212");
  EXPECT_EQ(Edit->Text(), "5551212");
  EXPECT_EQ(GetStrProp(Edit, "Text"), "5551212");
  SetStrProp(Edit, "Text", "4085551212");
  EXPECT_EQ(Edit->EditText(), "(408)555-1212");
  // The edit text is kept in the mask's shape.
  Edit->SetEditText("(12");
  EXPECT_EQ(Edit->EditText(), "(12_)___-____");
  Edit->Clear();
  EXPECT_EQ(Edit->EditText(), "(___)___-____");
  EXPECT_EQ(Edit->Text(), "");
}

TEST_F(MaskEditTest, SettingTextToWhatItReadsKeepsWhatWasTyped) {
  Start("0000_0000;1;_");
  Kit.TypeText("12");
  Caret(3);
  Kit.TypeText("4 5678");
  ASSERT_EQ(Edit->EditText(), "12_4 5678");
  ASSERT_EQ(Edit->Text(), "12 4 5678");
  Edit->SetText(Edit->Text());
  EXPECT_EQ(Edit->EditText(), "12_4 5678");
  SetStrProp(Edit, "Text", GetStrProp(Edit, "Text"));
  EXPECT_EQ(Edit->EditText(), "12_4 5678");
}

TEST_F(MaskEditTest, ChangingTheMaskReformatsAndSetsMaxLength) {
  EXPECT_EQ(Edit->MaxLength(), 0);
  EXPECT_FALSE(Edit->IsMasked());
  Edit->SetText("5551212");
  Edit->SetEditMask("!\\(999\\)000-0000;1;_");
  EXPECT_TRUE(Edit->IsMasked());
  EXPECT_EQ(Edit->EditText(), "(___)555-1212");
  EXPECT_FALSE(Edit->Modified());
  EXPECT_EQ(Edit->MaxLength(), 13);
  Edit->SetMaxLength(5);  // a mask decides the length
  EXPECT_EQ(Edit->MaxLength(), 13);
  Edit->SetEditMask("000-0000;0;_");
  EXPECT_EQ(Edit->EditText(), "555-1212");
  EXPECT_EQ(Edit->MaxLength(), 8);
  Edit->SetEditMask("");
  EXPECT_FALSE(Edit->IsMasked());
  EXPECT_EQ(Edit->EditText(), "5551212");
  EXPECT_EQ(Edit->Text(), "5551212");
  EXPECT_EQ(Edit->MaxLength(), 0);
  Edit->SetMaxLength(5);
  EXPECT_EQ(Edit->MaxLength(), 5);
  SetStrProp(Edit, "EditMask", "#,###.##;1;0");
  EXPECT_EQ(GetStrProp(Edit, "EditMask"), "#,###.##;1;0");
  EXPECT_EQ(Edit->MaxLength(), 8);
  Edit->SetText("1,234.56");
  EXPECT_EQ(Edit->EditText(), "1,234.56");
}

TEST_F(MaskEditTest, WithoutAMaskItIsAPlainEdit) {
  Edit->SetFocus();
  Kit.Pump();
  Kit.TypeText("a1-");
  EXPECT_EQ(Edit->Text(), "a1-");
  EXPECT_EQ(Edit->EditText(), "a1-");
  Kit.KeyPress(VK_BACK);
  EXPECT_EQ(Edit->Text(), "a1");
  Kit.KeyPress(VK_TAB);
  EXPECT_TRUE(Other->Focused());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(MaskEditTest, ReadOnlyRefusesEditing) {
  Start("000", "123");
  Edit->SetReadOnly(true);
  Caret(0);
  Kit.TypeText("9");
  Kit.KeyPress(VK_DELETE);
  Kit.KeyPress(VK_BACK);
  EXPECT_EQ(Edit->EditText(), "123");
}

TEST_F(MaskEditTest, AClickSelectsThePositionUnderIt) {
  Start("!\\(999\\)000-0000;1;_", "(408)555-1212");
  Other->SetFocus();
  Kit.Pump();
  const TPoint at = Edit->PosFromChar(6);
  Kit.Click(Edit, {at.X + 2, at.Y + 3});
  EXPECT_TRUE(Edit->Focused());
  EXPECT_EQ(Edit->SelStart(), 6);
  EXPECT_EQ(Edit->SelLength(), 1);
  // The position shows selected, its neighbours do not.
  const TPoint next = Edit->PosFromChar(7);
  const TPoint prev = Edit->PosFromChar(5);
  EXPECT_EQ(Kit.Pixel(Edit, at.X + 1, at.Y), ColorToRGB(clHighlight));
  EXPECT_EQ(Kit.Pixel(Edit, next.X - 1, at.Y), ColorToRGB(clHighlight));
  EXPECT_EQ(Kit.Pixel(Edit, next.X + 1, at.Y), ColorToRGB(clWindow));
  EXPECT_EQ(Kit.Pixel(Edit, prev.X + 1, at.Y), ColorToRGB(clWindow));
  Kit.TypeText("0");
  EXPECT_EQ(Edit->EditText(), "(408)505-1212");
}

TEST_F(MaskEditTest, WordMovesEndOnASelectedPosition) {
  Start("!\\(999\\)000-0000;1;_", "(408)555-1212");
  Kit.KeyPress(VK_END);
  EXPECT_EQ(Edit->SelLength(), 0);
  Kit.KeyPress(VK_LEFT, {ssCtrl});
  EXPECT_LT(Edit->SelStart(), 13);
  EXPECT_EQ(Edit->SelLength(), 1);
  // Shift+Right grows the selected position to the right, Shift+Left to
  // the left; typing then empties the selection.
  Kit.KeyPress(VK_HOME);
  Kit.KeyPress(VK_RIGHT, {ssShift});
  EXPECT_EQ(Edit->SelStart(), 1);
  EXPECT_EQ(Edit->SelLength(), 2);
  Kit.KeyPress(VK_RIGHT, {ssShift});
  EXPECT_EQ(Edit->SelStart(), 1);
  EXPECT_EQ(Edit->SelLength(), 3);
  Kit.KeyPress(VK_RIGHT);
  EXPECT_EQ(Edit->SelStart(), 5);  // past the selection and the ")"
  Kit.KeyPress(VK_LEFT, {ssShift});
  EXPECT_EQ(Edit->SelStart(), 4);
  EXPECT_EQ(Edit->SelLength(), 2);
  Kit.KeyPress(VK_HOME);
  Kit.KeyPress(VK_RIGHT, {ssShift});
  Kit.TypeText("7");
  EXPECT_EQ(Edit->EditText(), "(7_8)555-1212");
}

TEST_F(MaskEditTest, EachStepNotifiesAndCanBeUndone) {
  Start("000-000;1;_", "123-456");
  int changes = 0;
  Edit->OnChange = [&](TObject*) { ++changes; };
  Caret(4);
  Kit.TypeText("9");
  EXPECT_EQ(changes, 1);
  Kit.KeyPress(VK_BACK);  // the position before the selected one
  EXPECT_EQ(Edit->EditText(), "123-_56");
  EXPECT_EQ(changes, 2);
  // Blanking a blank position changes nothing.
  Kit.KeyPress(VK_DELETE);
  EXPECT_EQ(changes, 2);
  Kit.KeyPress('Z', {ssCtrl});
  EXPECT_EQ(Edit->GetTextLen(), 7);
  EXPECT_EQ(Edit->EditText(), "123-956");
  // Escape with nothing modified leaves the text.
  Edit->SetModified(false);
  Kit.KeyPress(VK_ESCAPE);
  EXPECT_EQ(Edit->EditText(), "123-956");
}

}  // namespace
