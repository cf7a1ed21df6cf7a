// Dates, times and floating-point text as the host framework handles them.
// TDateTime counts days since 30 December 1899: the integral part is the
// day, the fractional part the time of day (for dates before 1899 the
// fraction is still added as a positive time: -1.25 is 29 Dec 1899 06:00).
// Text forms follow a TFormatSettings; the global FormatSettings holds the
// English (United States) conventions and nothing here changes it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using TDateTime = double;

constexpr int HoursPerDay = 24;
constexpr int MinsPerHour = 60;
constexpr int SecsPerMin = 60;
constexpr int MSecsPerSec = 1000;
constexpr int64_t MSecsPerDay = 86400000;

struct TFormatSettings {
  std::string ShortDateFormat;
  std::string LongDateFormat;
  std::string ShortTimeFormat;
  std::string LongTimeFormat;
  std::string TimeAMString;
  std::string TimePMString;
  char DateSeparator = '/';
  char TimeSeparator = ':';
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  // Two-digit years fall into the century window ending this many years
  // before the current year (0: the current century).
  int TwoDigitYearCenturyWindow = 50;
  std::array<std::string, 12> ShortMonthNames;
  std::array<std::string, 12> LongMonthNames;
  std::array<std::string, 7> ShortDayNames;  // Sunday first
  std::array<std::string, 7> LongDayNames;

  // English (United States): "M/d/yyyy", "dddd, MMMM d, yyyy", "h:mm AMPM",
  // "h:mm:ss AMPM", AM/PM, "/" ":" "." ",".
  static TFormatSettings EnglishUS();
};

// The process-wide settings every function below uses by default.
extern TFormatSettings FormatSettings;

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);

bool TryEncodeDate(int year, int month, int day, TDateTime& date);
// Raises EConvertError "Invalid argument to date encode".
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time);
// Raises EConvertError "Invalid argument to time encode".
TDateTime EncodeTime(int hour, int min, int sec, int msec);
void DecodeDate(TDateTime date, int& year, int& month, int& day);
void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime date);
// Joins a date and a time of day the way the host does for negative dates.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

TDateTime Date();  // today, local time, time of day 0
TDateTime Time();  // the local time of day
TDateTime Now();

// The host's date-time formatter: d dd ddd dddd ddddd dddddd, m mm mmm mmmm
// (minutes right after an h), yy yyyy, h hh, n nn, s ss, z zzz, t tt, c,
// am/pm a/p ampm (12-hour clock for a preceding h), "/" and ":" as the
// separators, text in single or double quotes copied literally.
std::string FormatDateTime(std::string_view format, TDateTime value,
                           const TFormatSettings& settings = FormatSettings);

std::string DateToStr(TDateTime date, const TFormatSettings& settings = FormatSettings);
std::string TimeToStr(TDateTime time, const TFormatSettings& settings = FormatSettings);
// The date, then a space and the long time unless the time of day is 0.
std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings = FormatSettings);

// Parsing: numbers in the order of ShortDateFormat separated by
// DateSeparator (the year may be left out, then it is the current year;
// one- and two-digit years go through the century window); times as
// h[:mm[:ss[.zzz]]] with an optional AM/PM before or after. Blanks around
// the parts are allowed. StrToDateTime takes a date optionally followed by
// a time, or a time alone. Failures raise EConvertError "'<s>' is not a
// valid date" / "... valid time" / "... valid date and time".
bool TryStrToDate(std::string_view s, TDateTime& value,
                  const TFormatSettings& settings = FormatSettings);
bool TryStrToTime(std::string_view s, TDateTime& value,
                  const TFormatSettings& settings = FormatSettings);
bool TryStrToDateTime(std::string_view s, TDateTime& value,
                      const TFormatSettings& settings = FormatSettings);
TDateTime StrToDate(std::string_view s, const TFormatSettings& settings = FormatSettings);
TDateTime StrToTime(std::string_view s, const TFormatSettings& settings = FormatSettings);
TDateTime StrToDateTime(std::string_view s, const TFormatSettings& settings = FormatSettings);

// Floating-point text: 15 significant digits, fixed notation unless the
// value needs more than 15 integer digits or is below 0.0001 in magnitude,
// then "1.5E-7" / "1E20" (no "+", no leading exponent zeros); "NAN", "INF",
// "-INF" for the special values.
std::string FloatToStr(double value, const TFormatSettings& settings = FormatSettings);
// Accepts blanks around, a sign, digits with DecimalSeparator, an exponent
// with E or e, and NAN/INF in any case. Raises EConvertError "'<s>' is not
// a valid floating point value".
bool TryStrToFloat(std::string_view s, double& value,
                   const TFormatSettings& settings = FormatSettings);
double StrToFloat(std::string_view s, const TFormatSettings& settings = FormatSettings);
double StrToFloatDef(std::string_view s, double def,
                     const TFormatSettings& settings = FormatSettings);
