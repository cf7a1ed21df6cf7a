/*
 * Checks the number, text and date formatting routines against fixed expected strings under the US
 * settings: FormatFloat picture formats, the FloatToStrF kinds, Format directives with their
 * errors and the caps on width and precision, Round and Trunc, and FormatDateTime tokens. Most
 * tests walk a table of inputs and expected text, tracing each row so a failure names it. The
 * separators test passes its own TFormatSettings copy, while the currency test overwrites the
 * global currency variables and sets them back afterwards.
 */
#include "host/core/formatting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "host/core/datetime.h"
#include "host/core/sysutils.h"

namespace {

// "0" always prints a digit and "#" only a significant one, so "#.##" prints nothing for 0. A ","
// in the integer part groups thousands, and ";" splits positive, negative and zero sections, an
// empty one falling back to the first with a minus sign. "E+" always signs the exponent, "E-" only
// a negative one; quoted text is literal, and "%" is copied without scaling 50.
TEST(FormatFloat, PictureFormats) {
  struct {
    const char* Format;
    double Value;
    const char* Expected;
  } cases[] = {
      {"0", 1234, "1234"},
      {"0", -1234, "-1234"},
      {"0", 0.5, "1"},
      {"0", 0, "0"},
      {"0.00", 1234, "1234.00"},
      {"0.00", -1234, "-1234.00"},
      {"0.00", 0.5, "0.50"},
      {"0.00", 0, "0.00"},
      {"#.##", 1234, "1234"},
      {"#.##", -1234, "-1234"},
      {"#.##", 0.5, ".5"},
      {"#.##", 0, ""},
      {"#,##0.00", 1234, "1,234.00"},
      {"#,##0.00", -1234, "-1,234.00"},
      {"#,##0.00", 0.5, "0.50"},
      {"#,##0.00", 0, "0.00"},
      {"#,##0.00;(#,##0.00)", 1234, "1,234.00"},
      {"#,##0.00;(#,##0.00)", -1234, "(1,234.00)"},
      {"#,##0.00;(#,##0.00)", 0.5, "0.50"},
      {"#,##0.00;(#,##0.00)", 0, "0.00"},
      {"#,##0.00;;Zero", 1234, "1,234.00"},
      {"#,##0.00;;Zero", -1234, "-1,234.00"},
      {"#,##0.00;;Zero", 0.5, "0.50"},
      {"#,##0.00;;Zero", 0, "Zero"},
      {"0.000E+00", 1234, "1.234E+03"},
      {"0.000E+00", -1234, "-1.234E+03"},
      {"0.000E+00", 0.5, "5.000E-01"},
      {"0.000E+00", 0, "0.000E+00"},
      {"#.###E-0", 1234, "1.234E3"},
      {"#.###E-0", -1234, "-1.234E3"},
      {"#.###E-0", 0.5, "5E-1"},
      {"#.###E-0", 0, "0E0"},
      {"", 1234.5, "1234.5"},
      {"", 1e20, "1E20"},
      {"000", 7, "007"},
      {"#,##0", 1234567, "1,234,567"},
      {"#,##0", 999.5, "1,000"},
      {"0.0", 2.25, "2.3"},     // halves go away from zero
      {"0.0", -2.25, "-2.3"},
      {"0.00", 1.005, "1.01"},  // through 15 significant digits
      {"0.0#", 1.5, "1.5"},
      {"0.#0", 1.5, "1.50"},
      {"0.0#", 1.256, "1.26"},
      {"\"$\"#,##0.00", 1234.5, "$1,234.50"},
      {"'Total: '0", 12, "Total: 12"},
      {"0%", 50, "50%"},
      {"00-00", 1234, "12-34"},
      {"0", 123456789012.0, "123456789012"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(std::string(tc.Format) + " / " + std::to_string(tc.Value));
    // 1.005 is stored just under 1.005, yet prints 1.01 because the value is first cut to 15
    // significant digits, 1.00500000000000, and that half then goes away from zero; likewise 999.5
    // rounds to 1000 before the comma is placed.
    EXPECT_EQ(FormatFloat(tc.Format, tc.Value), tc.Expected);
  }
}

// Swapping the two separators shows the settings object reaches FormatFloat, FloatToStrF and
// Format alike.
TEST(FormatFloat, SeparatorsComeFromTheSettings) {
  TFormatSettings fs = TFormatSettings::EnglishUS();
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = '.';
  EXPECT_EQ(FormatFloat("#,##0.00", 1234567.891, fs), "1.234.567,89");
  EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 15, 1, fs), "1.234,5");
  EXPECT_EQ(Format("%.2f", {3.14159}, fs), "3,14");
}

// Precision counts significant digits; Digits is the places after the point, or for ffExponent the
// least number of exponent digits. ffFixed rounds 123.456 to four digits, 123.5, then pads it to
// 123.50, but 12345.6 has more integer digits than that precision and falls back to the exponent
// form 1.235E4.
TEST(FloatToStrF, Formats) {
  struct {
    double Value;
    TFloatFormat Format;
    int Precision;
    int Digits;
    const char* Expected;
  } cases[] = {
      {1234.5678, ffGeneral, 15, 0, "1234.5678"},
      {1e20, ffGeneral, 15, 0, "1E20"},
      {1.5e-7, ffGeneral, 15, 0, "1.5E-7"},
      {0.0001, ffGeneral, 15, 0, "0.0001"},
      {0.00001234, ffGeneral, 15, 0, "1.234E-5"},
      {123456, ffGeneral, 4, 0, "1.235E5"},
      {-0.5, ffGeneral, 15, 0, "-0.5"},
      {0, ffGeneral, 15, 0, "0"},
      {1234.5678, ffExponent, 4, 2, "1.235E+03"},
      {-0.00012345, ffExponent, 3, 0, "-1.23E-4"},
      {0, ffExponent, 3, 2, "0.00E+00"},
      {1234.5678, ffFixed, 15, 2, "1234.57"},
      {0.125, ffFixed, 15, 2, "0.13"},
      {2.5, ffFixed, 15, 0, "3"},
      {123.456, ffFixed, 4, 2, "123.50"},  // four significant digits in all
      {12345.6, ffFixed, 4, 2, "1.235E4"},
      {1234567.891, ffNumber, 15, 2, "1,234,567.89"},
      {-999.999, ffNumber, 15, 2, "-1,000.00"},
      {1234.5, ffCurrency, 15, 2, "$1,234.50"},
      {-1234.5, ffCurrency, 15, 2, "($1,234.50)"},
      {0.5, ffCurrency, 15, 0, "$1"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Expected);
    EXPECT_EQ(FloatToStrF(tc.Value, tc.Format, tc.Precision, tc.Digits), tc.Expected);
  }
  EXPECT_EQ(FloatToStrF(std::nan(""), ffFixed, 15, 2), "NAN");
  EXPECT_EQ(FloatToStrF(-std::numeric_limits<double>::infinity(), ffGeneral, 15, 0), "-INF");
}

// ffGeneral with precision 15 must give exactly FloatToStr's text, across small, large and
// repeating values.
TEST(FloatToStrF, GeneralAgreesWithFloatToStr) {
  for (double v : {0.1, 1.0 / 3, 123456789012345.0, 1e15, 1e-5, -2.5e-4, 6.02214076e23, 1e-300}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(FloatToStrF(v, ffGeneral, 15, 0), FloatToStr(v));
  }
}

// CurrencyFormat places the symbol around a positive amount and NegCurrFormat picks the layout of
// a negative one; for example, 15 puts the symbol after the amount, with a space, inside
// parentheses. The globals are saved first because other tests read them.
TEST(FloatToStrF, CurrencyPlacement) {
  const std::string savedString = CurrencyString;
  const uint8_t savedFormat = CurrencyFormat, savedNeg = NegCurrFormat;
  CurrencyString = "EUR";
  struct {
    uint8_t Format;
    uint8_t Neg;
    const char* Positive;
    const char* Negative;
  } cases[] = {
      {0, 0, "EUR1.50", "(EUR1.50)"}, {1, 1, "1.50EUR", "-EUR1.50"}, {2, 5, "EUR 1.50", "-1.50EUR"},
      {3, 8, "1.50 EUR", "-1.50 EUR"}, {0, 15, "EUR1.50", "(1.50 EUR)"}, {0, 12, "EUR1.50", "EUR -1.50"},
  };
  for (const auto& tc : cases) {
    CurrencyFormat = tc.Format;
    NegCurrFormat = tc.Neg;
    EXPECT_EQ(FloatToStrF(1.5, ffCurrency, 15, 2), tc.Positive);
    EXPECT_EQ(FloatToStrF(-1.5, ffCurrency, 15, 2), tc.Negative);
  }
  CurrencyString = savedString;
  CurrencyFormat = savedFormat;
  NegCurrFormat = savedNeg;
}

// %u and %x read a 32-bit -1 as 4294967295, while a 64-bit -1 gives sixteen uppercase hex digits.
// Width and precision of %s count characters, so "äöü" cut to two keeps "äö". "%1:s" picks an
// argument by index and a plain directive then continues after it, giving "b a b"; "*" takes the
// width or precision from the next argument.
TEST(Format, Directives) {
  int marker = 0;
  // A fixed address makes the %p text, 16 zero-padded hex digits, known in advance.
  const void* ptr = reinterpret_cast<const void*>(uintptr_t(0x1234ABCD));
  (void)marker;
  struct {
    std::string Result;
    const char* Expected;
  } cases[] = {
      {Format("%d", {42}), "42"},
      {Format("[%5d]", {42}), "[   42]"},
      {Format("[%-5d]", {42}), "[42   ]"},
      {Format("%.4d", {-42}), "-0042"},
      {Format("%d", {int64_t(-9000000000)}), "-9000000000"},
      {Format("%d", {uint64_t(18446744073709551615u)}), "18446744073709551615"},
      {Format("%u", {-1}), "4294967295"},
      {Format("%x", {255}), "FF"},
      {Format("%.4X", {255}), "00FF"},
      {Format("%x", {-1}), "FFFFFFFF"},
      {Format("%x", {int64_t(-1)}), "FFFFFFFFFFFFFFFF"},
      {Format("%s", {"abc"}), "abc"},
      {Format("[%5s]", {std::string("abc")}), "[  abc]"},
      {Format("[%-5s]", {std::string_view("abc")}), "[abc  ]"},
      {Format("%.2s", {"abc"}), "ab"},
      {Format("%.2s", {"äöü"}), "äö"},  // characters, not bytes
      {Format("[%4s]", {"äö"}), "[  äö]"},
      {Format("%s", {'x'}), "x"},
      {Format("%e", {1234.5678}), "1.23456780000000E+003"},
      {Format("%.3e", {1234.5678}), "1.23E+003"},
      {Format("%e", {-0.001}), "-1.00000000000000E-003"},
      {Format("%f", {3.14159}), "3.14"},
      {Format("%.3f", {2.0}), "2.000"},
      {Format("%.0f", {2.5}), "3"},
      {Format("%.1f", {0.05}), "0.1"},
      {Format("%8.2f", {-3.14159}), "   -3.14"},
      {Format("%.2f", {1e17}), "100000000000000000.00"},
      {Format("%g", {1234.5}), "1234.5"},
      {Format("%g", {0.5}), "0.5"},
      {Format("%n", {1234567.891}), "1,234,567.89"},
      {Format("%.0n", {1234.5}), "1,235"},
      {Format("%m", {1234.5}), "$1,234.50"},
      {Format("%m", {-5.0}), "($5.00)"},
      {Format("%p", {ptr}), "000000001234ABCD"},
      {Format("%1:s %0:s %s", {"a", "b"}), "b a b"},
      {Format("%s %s %0:s %s", {"a", "b"}), "a b a b"},
      {Format("%*d", {5, 42}), "   42"},
      {Format("[%-*.*f]", {8, 2, 3.14159}), "[3.14    ]"},
      {Format("100%%", {}), "100%"},
      {Format("%D|%S", {7, "z"}), "7|z"},
      {Format(SFOpenErrorEx, {"a.txt", "No such file or directory"}),
       "Cannot open file \"a.txt\". No such file or directory"},
  };
  for (const auto& tc : cases) EXPECT_EQ(tc.Result, tc.Expected);
}

// A mismatched argument type, an unknown letter, a trailing "%" or a non-integer "*" argument give
// the "invalid or incompatible" message; too few arguments or an index past the end give "No
// argument". Each message quotes the whole format.
TEST(Format, Errors) {
  struct {
    const char* Fmt;
    std::initializer_list<TVarRec> Args;
    const char* Message;
  } cases[] = {
      {"%d", {"x"}, "Format '%d' invalid or incompatible with argument"},
      {"%d", {1.5}, "Format '%d' invalid or incompatible with argument"},
      {"%d", {true}, "Format '%d' invalid or incompatible with argument"},
      {"%f", {1}, "Format '%f' invalid or incompatible with argument"},
      {"%s", {1}, "Format '%s' invalid or incompatible with argument"},
      {"%p", {1}, "Format '%p' invalid or incompatible with argument"},
      {"%k", {1}, "Format '%k' invalid or incompatible with argument"},
      {"abc%", {1}, "Format 'abc%' invalid or incompatible with argument"},
      {"%*d", {"5", 1}, "Format '%*d' invalid or incompatible with argument"},
      {"%d %d", {1}, "No argument for format '%d %d'"},
      {"%2:d", {1, 2}, "No argument for format '%2:d'"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Fmt);
    try {
      Format(tc.Fmt, tc.Args);
      // ADD_FAILURE rather than FAIL, so the loop goes on to later cases.
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), tc.Message);
    }
  }
}

// A width or precision is capped at 1,048,576 whether it is written in the
// format or passed through "*": a huge argument gives the same text as the
// capped number written out, not a string of gigabytes.
TEST(Format, WidthAndPrecisionAreCappedAlike) {
  // 1,048,576 is 2 to the 20th, so the capped texts are exactly that long: zero padding for the
  // precision, space padding for the width.
  const std::string cappedPrecision = Format("%.1048576d", {5});
  const std::string cappedWidth = Format("%1048576d", {5});
  ASSERT_EQ(cappedPrecision.size(), size_t(1) << 20);
  ASSERT_EQ(cappedWidth.size(), size_t(1) << 20);
  struct {
    const char* Fmt;
    std::initializer_list<TVarRec> Args;
    const std::string& Expected;
  } cases[] = {
      {"%.*d", {2000000000, 5}, cappedPrecision},
      {"%.2000000000d", {5}, cappedPrecision},
      {"%.*d", {int64_t(1) << 40, 5}, cappedPrecision},
      {"%*d", {2000000000, 5}, cappedWidth},
      {"%2000000000d", {5}, cappedWidth},
      // A 64-bit width is capped, not cut to its low 32 bits (which are 3).
      {"%*d", {(int64_t(1) << 32) + 3, 5}, cappedWidth},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Fmt);
    const std::string result = Format(tc.Fmt, tc.Args);
    // Sizes are compared first and equality through EXPECT_TRUE, so a failure prints two numbers
    // rather than megabytes of text.
    EXPECT_EQ(result.size(), tc.Expected.size());
    EXPECT_TRUE(result == tc.Expected);
  }
  // A huge "*" precision leaves a short string whole, and a negative "*" width adds no padding at
  // all.
  EXPECT_EQ(Format("[%.*s]", {2000000000, "abc"}), "[abc]");
  EXPECT_EQ(Format("[%*d]", {-2000000000, 5}), "[5]");
}

// Round sends halves to the even neighbour, 2.5 to 2 and 3.5 to 4, while Trunc drops the fraction
// toward zero. 1e15 + 0.5 is held exactly, so it too is a half and goes to the even 1e15.
TEST(Round, BankersRoundingAndTruncation) {
  struct {
    double Value;
    int64_t Rounded;
    int64_t Truncated;
  } cases[] = {
      {0.5, 0, 0},   {1.5, 2, 1},    {2.5, 2, 2},     {-0.5, 0, 0},   {-1.5, -2, -1},
      {-2.5, -2, -2}, {2.4999, 2, 2}, {2.5001, 3, 2}, {-2.6, -3, -2}, {3.5, 4, 3},
      {1e15 + 0.5, 1000000000000000, 1000000000000000}, {-7, -7, -7},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Value);
    EXPECT_EQ(Round(tc.Value), tc.Rounded);
    EXPECT_EQ(Trunc(tc.Value), tc.Truncated);
  }
  // NaN and 1e19, beyond the int64 range, raise EInvalidOp.
  EXPECT_THROW(Round(std::nan("")), EInvalidOp);
  EXPECT_THROW(Trunc(1e19), EInvalidOp);
}

// The value is 14:07:09.045 on a Tuesday; "ddddd" and "dddddd" are the short and long date, "c"
// the short date with the long time, and "t" and "tt" the short and long time.
TEST(FormatDateTime, HostFormats) {
  const TDateTime d = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
  struct {
    const char* Format;
    const char* Expected;
  } cases[] = {
      {"dddd, mmmm d, yyyy", "Tuesday, March 5, 2024"},
      {"ddddd", "3/5/2024"},
      {"dddddd", "Tuesday, March 5, 2024"},
      {"c", "3/5/2024 2:07:09 PM"},
      {"t", "2:07 PM"},
      {"tt", "2:07:09 PM"},
      {"hh:nn:ss.zzz", "14:07:09.045"},
      {"h:nn am/pm", "2:07 pm"},
      {"h:nn a/p", "2:07 p"},
      {"yy-mm-dd", "24-03-05"},
      {"ddd d mmm", "Tue 5 Mar"},
      {"h:mm", "14:07"},  // "m" after "h" is minutes
      {"'day' d", "day 5"},
      {"d \"of\" mmmm", "5 of March"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Format);
    EXPECT_EQ(FormatDateTime(tc.Format, d), tc.Expected);
  }
  EXPECT_EQ(FormatDateTime("ddddd", 0), "12/30/1899");
}

}  // namespace
