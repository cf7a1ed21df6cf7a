// The edit-mask grammar and the masked edit: parsing, formatting tables,
// Text against EditText, validation, and typing, deleting, pasting and
// Escape in a TMaskEdit driven through the headless backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ui/forms.h"
#include "host/ui/headless.h"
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

}  // namespace
