// Dates, times and floating-point text in the English (United States) forms.
#include "host/core/datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/core/sysutils.h"

// Serial 0 is 30 December 1899, one unit per day; each case is encoded, decoded back and compared
// as a packed yyyymmdd number. 1900 is no leap year: 1 January is 2, and 31 days of January plus
// 28 of February make 1 March 61.
TEST(DateTime, EncodeCountsDaysFromTheEpoch) {
  struct Case {
    int y, m, d;
    double serial;
  } cases[] = {
      {1899, 12, 30, 0}, {1899, 12, 31, 1},     {1900, 1, 1, 2},      {1900, 3, 1, 61},
      {2000, 2, 29, 36585}, {2024, 3, 14, 45365}, {1899, 12, 29, -1}, {1, 1, 1, -693593},
      {9999, 12, 31, 2958465},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
    int y, m, d;
    DecodeDate(c.serial, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
  }
  // 2023 has no 29 February, no month 13 exists, and hours stop at 23.
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  // DayOfWeek counts Sunday as 1.
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 14)), 5);  // a Thursday
  EXPECT_EQ(DayOfWeek(0), 7);                          // 30 Dec 1899, a Saturday
}

// In -1.25 the whole part -1 is the day, 29 December 1899, and the fraction counts forward as a
// positive time: a quarter day, 06:00. ComposeDateTime rebuilds it by subtracting the time from
// the negative day.
TEST(DateTime, TimeOfDayOfNegativeDatesIsPositive) {
  int h, n, s, ms, y, m, d;
  DecodeTime(-1.25, h, n, s, ms);
  DecodeDate(-1.25, y, m, d);
  EXPECT_EQ(h, 6);
  EXPECT_EQ(d, 29);
  EXPECT_EQ(ComposeDateTime(-1, EncodeTime(6, 0, 0, 0)), -1.25);
  // 23:59:59.9999 rounds to the next day's midnight, not to "24:00".
  DecodeTime(1 - 1e-10, h, n, s, ms);
  EXPECT_EQ(h * 10000 + n * 100 + s, 0);
}

// Midnight is left out of the combined text, and hours use the 12-hour clock without a leading
// zero; each combined text parses back to its value.
TEST(DateTime, TextFormsMatchTheHostUnderUsSettings) {
  const TDateTime d = EncodeDate(2024, 3, 4);
  struct Case {
    TDateTime value;
    std::string date, time, both;
  } cases[] = {
      {d, "3/4/2024", "12:00:00 AM", "3/4/2024"},
      {d + EncodeTime(13, 5, 9, 0), "3/4/2024", "1:05:09 PM", "3/4/2024 1:05:09 PM"},
      {d + EncodeTime(0, 0, 1, 0), "3/4/2024", "12:00:01 AM", "3/4/2024 12:00:01 AM"},
      {d + EncodeTime(12, 30, 0, 0), "3/4/2024", "12:30:00 PM", "3/4/2024 12:30:00 PM"},
      {0, "12/30/1899", "12:00:00 AM", "12/30/1899"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateToStr(c.value), c.date);
    EXPECT_EQ(TimeToStr(c.value), c.time);
    EXPECT_EQ(DateTimeToStr(c.value), c.both);
    EXPECT_DOUBLE_EQ(StrToDateTime(c.both), c.value) << c.both;
  }
  EXPECT_EQ(FormatDateTime("dddd, mmmm d, yyyy hh:nn", d + 0.75), "Monday, March 4, 2024 18:00");
  // After "h", "mm" means minutes; "a/p" gives one lowercase letter, quoted text is copied, and
  // "zzz" pads 5 ms to 005.
  EXPECT_EQ(FormatDateTime("yy-mm-dd h:mm a/p 'at' zzz", d + EncodeTime(9, 7, 0, 5)),
            "24-03-04 9:07 a at 005");
  EXPECT_EQ(FormatDateTime("ddd mmm", d), "Mon Mar");
  EXPECT_EQ(FormatDateTime("h am/pm", d + 0.5), "12 pm");
}

// Month comes first, spaces round the parts are allowed, AM/PM may lead or trail, and a date or a
// time alone is still a valid date-time; an hour over 12 or of 0 with AM/PM, 30 February and the
// ISO form are refused.
TEST(DateTime, ParsingAcceptsTheHostsFormsAndRejectsTheRest) {
  struct Case {
    const char* text;
    bool date, time, dateTime;
  } cases[] = {
      {"3/14/2024", true, false, true},
      {" 3 / 14 / 2024 ", true, false, true},
      {"3/14/2024 1:05 PM", false, false, true},
      {"1:05:09 PM", false, true, true},
      {"13:05", false, true, true},
      {"PM 1:05", false, true, true},
      {"13:05 PM", false, false, false},
      {"0:10 AM", false, false, false},
      {"2/30/2024", false, false, false},
      {"14/3/2024", false, false, false},
      {"2024-03-14", false, false, false},
      {"abc", false, false, false},
      {"", false, false, false},
      {"1:05:09.250", false, true, true},
  };
  for (const Case& c : cases) {
    TDateTime v;
    EXPECT_EQ(TryStrToDate(c.text, v), c.date) << c.text;
    EXPECT_EQ(TryStrToTime(c.text, v), c.time) << c.text;
    EXPECT_EQ(TryStrToDateTime(c.text, v), c.dateTime) << c.text;
  }
  EXPECT_DOUBLE_EQ(StrToTime("1:05:09.250"), EncodeTime(1, 5, 9, 250));
  // 12 AM is midnight and 12 pm is noon; case is ignored.
  EXPECT_DOUBLE_EQ(StrToTime("12:00 AM"), 0);
  EXPECT_DOUBLE_EQ(StrToTime("12:00 pm"), 0.5);
  try {
    StrToDate("2/30/2024");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'2/30/2024' is not a valid date");
  }
  EXPECT_THROW(StrToTime("x"), EConvertError);
  EXPECT_THROW(StrToDateTime("x"), EConvertError);
}

TEST(DateTime, TwoDigitAndMissingYearsUseTheCurrentCentury) {
  int year, m, d;
  DecodeDate(Date(), year, m, d);
  // The century window: a two-digit year falls within 50 years before now
  // and 49 after.
  const int cy = year - 50;
  for (int yy : {0, 5, 49, 50, 99}) {
    // With a current year of 2025, cy is 1975: "50" gives 1950, under the window, so it becomes
    // 2050, while "99" stays 1999.
    int expect = cy / 100 * 100 + yy;
    if (expect < cy) expect += 100;
    int y2;
    DecodeDate(StrToDate("1/2/" + std::to_string(yy)), y2, m, d);
    EXPECT_EQ(y2, expect) << yy;
  }
  int y3;
  // A missing year is the current one.
  DecodeDate(StrToDate("7/4"), y3, m, d);
  EXPECT_EQ(y3, year);
  EXPECT_EQ(m, 7);
  EXPECT_EQ(d, 4);
}

// 15 significant digits; the exponent form starts at 1E15 and below 0.0001, with no plus sign or
// leading zeros; negative zero prints as 0.
TEST(FloatText, FifteenDigitsAndTheHostsExponentSpelling) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {2.5, "2.5"},
      {-0.1, "-0.1"},
      {1.0 / 3, "0.333333333333333"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},
      {1e20, "1E20"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {1.5e-7, "1.5E-7"},
      {-2.25e100, "-2.25E100"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FloatToStr(c.value), c.text);
    EXPECT_DOUBLE_EQ(StrToFloat(c.text), std::stod(c.text)) << c.text;
  }
  EXPECT_EQ(FloatToStr(INFINITY), "INF");
  EXPECT_EQ(FloatToStr(-INFINITY), "-INF");
  EXPECT_EQ(FloatToStr(NAN), "NAN");
  EXPECT_TRUE(std::isnan(StrToFloat("nan")));
  EXPECT_EQ(StrToFloat("-Inf"), -INFINITY);
}

// Surrounding spaces, a sign and a point with digits on one side pass; underflow gives 0 but
// overflow fails, as do hex, a comma under US settings and a space after the sign.
TEST(FloatText, ParsingGrammar) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {" 3.25 ", true, 3.25}, {"+7", true, 7},     {".5", true, 0.5},   {"5.", true, 5},
      {"1e3", true, 1000},     {"1E-2", true, 0.01}, {"1e-400", true, 0}, {"1e400", false, 0},
      {"1,5", false, 0},       {"1e", false, 0},     {".", false, 0},     {"", false, 0},
      {"1.2.3", false, 0},     {"0x10", false, 0},   {"- 1", false, 0},   {"12abc", false, 0},
  };
  for (const Case& c : cases) {
    // Checked only on success, so a failed parse may leave v anything.
    double v = -1;
    EXPECT_EQ(TryStrToFloat(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
  try {
    StrToFloat("1,5");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'1,5' is not a valid floating point value");
  }
  EXPECT_EQ(StrToFloatDef("zz", 4.5), 4.5);
  // Another decimal separator is honoured both ways.
  TFormatSettings de = TFormatSettings::EnglishUS();
  de.DecimalSeparator = ',';
  EXPECT_EQ(FloatToStr(1.5, de), "1,5");
  EXPECT_DOUBLE_EQ(StrToFloat("1,5", de), 1.5);
}

TEST(DateTime, ValuesOutsideTheCalendarDoNotBreakFormatting) {
  // Before 1 January 0001 and far beyond 9999 nothing valid can be shown;
  // the text is empty of names but well-formed.
  EXPECT_EQ(FormatDateTime("mmm mmmm", EncodeDate(1, 1, 1) - 1), " ");
  // NaN and huge values print as serial 0's date.
  EXPECT_EQ(DateToStr(NAN), "12/30/1899");
  EXPECT_EQ(DateToStr(1e300), "12/30/1899");
  EXPECT_EQ(DateToStr(EncodeDate(9999, 12, 31)), "12/31/9999");
}
