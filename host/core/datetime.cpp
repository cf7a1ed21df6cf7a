/*
 * Converts TDateTime values (whole days counted from 30 December 1899 plus the fraction of a day)
 * to and from calendar dates, times and text, and converts doubles to and from text. Decoding goes
 * through ToTimeStamp, which rounds to whole milliseconds and splits the value into a day number
 * and a time of day. DecodeDayNumber then turns the day number into year, month and day.
 * FormatInto walks a format string token by token and recurses for the composite specifiers, while
 * parsing chains the Scan helpers on one shared position that each helper advances. Every
 * conversion takes its TFormatSettings as a parameter, and the global FormatSettings starts out as
 * the EnglishUS values.
 */
#include "host/core/datetime.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sys/time.h>

#include "host/core/strutils.h"
#include "host/core/sysutils.h"

TFormatSettings TFormatSettings::EnglishUS() {
  TFormatSettings f;
  f.ShortDateFormat = "M/d/yyyy";
  f.LongDateFormat = "dddd, MMMM d, yyyy";
  f.ShortTimeFormat = "h:mm AMPM";
  f.LongTimeFormat = "h:mm:ss AMPM";
  f.TimeAMString = "AM";
  f.TimePMString = "PM";
  f.DateSeparator = '/';
  f.TimeSeparator = ':';
  f.DecimalSeparator = '.';
  f.ThousandSeparator = ',';
  f.TwoDigitYearCenturyWindow = 50;
  f.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  f.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                      "July",    "August",   "September", "October", "November", "December"};
  f.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  f.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  return f;
}

TFormatSettings FormatSettings = TFormatSettings::EnglishUS();

namespace {

// Days from 1 January 0001 to 30 December 1899.
constexpr int64_t kDateDelta = 693594;

struct TTimeStamp {
  int64_t Date;  // days since 1 January 0001, day 1 being that date
  int64_t Time;  // milliseconds since midnight
};

// 1.5 gives Date kDateDelta + 1 and a Time of half a day (noon), so it decodes as 31 December 1899
// 12:00.
TTimeStamp ToTimeStamp(TDateTime value) {
  // Far outside the years 1..9999 (or not a number) nothing can be shown;
  // keep the arithmetic below in range.
  if (!std::isfinite(value) || std::fabs(value) > 1e8) value = 0;
  // Rounded to whole milliseconds first so 23:59:59.9999 becomes the next day.
  const auto ms = static_cast<int64_t>(std::llround(value * static_cast<double>(MSecsPerDay)));
  TTimeStamp t;
  t.Date = kDateDelta + ms / MSecsPerDay;
  // Integer division truncates toward zero, so -1.25 gives Date kDateDelta - 1 (29 December 1899)
  // and Time a quarter day (06:00); the time of a negative value is the magnitude of its fraction,
  // which matches ComposeDateTime.
  t.Time = (ms < 0 ? -ms : ms) % MSecsPerDay;
  return t;
}

// Civil date from a day number (day 1 = 1 January 0001).
void DecodeDayNumber(int64_t dayNumber, int& year, int& month, int& day) {
  // Shift to days since 1 March 0000 and use the 400-year cycle.
  int64_t z = dayNumber + 305;  // 1 Jan 0001 is day 306 from 1 Mar 0000
  // Floor division, so that day numbers before 1 March 0000 fall into a negative 400-year era and
  // doe stays in 0..146096.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months are counted from March (mp 0 = March), which puts the leap day at the end of the year.
  // For day number 1: z 306, yoe 0, doy 306, mp 10, d 1, m 1, and y becomes 1, giving 1 January
  // 0001.
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the year after the March-based year.
  if (m <= 2) ++y;
  year = static_cast<int>(y);
  month = static_cast<int>(m);
  day = static_cast<int>(d);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlankChar(char c) { return c == ' ' || c == '\t'; }

void SkipBlanks(std::string_view s, size_t& pos) {
  while (pos < s.size() && IsBlankChar(s[pos])) ++pos;
}

// Up to `maxDigits` decimal digits after optional blanks.
bool ScanNumber(std::string_view s, size_t& pos, int& value, int& length, int maxDigits = 4) {
  SkipBlanks(s, pos);
  size_t p = pos;
  int v = 0;
  int n = 0;
  // At most maxDigits digits are taken, so "12345" with the default 4 reads 1234 and leaves pos on
  // the 5.
  while (p < s.size() && IsDigit(s[p]) && n < maxDigits) {
    v = v * 10 + (s[p] - '0');
    ++p;
    ++n;
  }
  // On failure value and length are untouched, but pos has already moved past any blanks; callers
  // that retry reset their own copy.
  if (n == 0) return false;
  pos = p;
  value = v;
  length = n;
  return true;
}

bool ScanChar(std::string_view s, size_t& pos, char c) {
  SkipBlanks(s, pos);
  // Like ScanNumber, this skips blanks even when the character does not match.
  if (pos < s.size() && s[pos] == c) {
    ++pos;
    return true;
  }
  return false;
}

bool ScanString(std::string_view s, size_t& pos, std::string_view text) {
  // An empty text never matches, so an empty am/pm string in the settings only leaves the literal
  // fallbacks in ScanAmPm.
  if (text.empty()) return false;
  SkipBlanks(s, pos);
  // pos is at most s.size() after SkipBlanks, so the subtraction cannot wrap. Only a prefix is
  // compared; the caller checks that the whole input was used.
  if (s.size() - pos < text.size()) return false;
  if (!SameText(s.substr(pos, text.size()), text)) return false;
  pos += text.size();
  return true;
}

enum class TDateOrder { MDY, DMY, YMD };

// The first d, m or y letter decides the order: "M/d/yyyy" gives MDY, "dd.MM.yy" DMY, "yyyy-MM-dd"
// YMD. A format with none of them gives MDY.
TDateOrder GetDateOrder(std::string_view format) {
  for (char c : format) {
    switch (c) {
      case 'd':
      case 'D':
        return TDateOrder::DMY;
      case 'm':
      case 'M':
        return TDateOrder::MDY;
      case 'y':
      case 'Y':
        return TDateOrder::YMD;
      default:
        break;
    }
  }
  return TDateOrder::MDY;
}

// Reads the clock on every call, so a two-digit or missing year depends on when parsing runs.
int CurrentYear() {
  int y, m, d;
  DecodeDate(Now(), y, m, d);
  return y;
}

bool ScanDate(std::string_view s, size_t& pos, TDateTime& date, const TFormatSettings& fs) {
  const TDateOrder order = GetDateOrder(fs.ShortDateFormat);
  int n1, n2, n3, l1, l2, l3;
  // A date needs at least two numbers joined by the date separator; "5" alone fails.
  if (!(ScanNumber(s, pos, n1, l1) && ScanChar(s, pos, fs.DateSeparator) &&
        ScanNumber(s, pos, n2, l2)))
    return false;
  int y, m, d;
  if (ScanChar(s, pos, fs.DateSeparator)) {
    if (!ScanNumber(s, pos, n3, l3)) return false;
    int yearLen;
    switch (order) {
      case TDateOrder::MDY:
        y = n3, yearLen = l3, m = n1, d = n2;
        break;
      case TDateOrder::DMY:
        y = n3, yearLen = l3, m = n2, d = n1;
        break;
      default:
        y = n1, yearLen = l1, m = n2, d = n3;
        break;
    }
    // A year written with one or two digits is placed in the century window. With window 50 and a
    // current year of 2024, cy is 1974: "30" becomes 1930, which is below 1974 and moves to 2030,
    // while "80" stays 1980. "0030" has four digits and stays year 30.
    if (yearLen <= 2) {
      int cy = CurrentYear() - fs.TwoDigitYearCenturyWindow;
      y += cy / 100 * 100;
      if (fs.TwoDigitYearCenturyWindow > 0 && y < cy) y += 100;
    }
  } else {
    y = CurrentYear();
    // With only two numbers YMD is read like MDY, month first.
    if (order == TDateOrder::DMY) {
      d = n1, m = n2;
    } else {
      m = n1, d = n2;
    }
  }
  // A trailing separator is accepted, so "1/2/2024/" parses.
  ScanChar(s, pos, fs.DateSeparator);
  SkipBlanks(s, pos);
  // TryEncodeDate checks the day against the month, so "2/30/2024" fails here.
  return TryEncodeDate(y, m, d, date);
}

bool ScanAmPm(std::string_view s, size_t& pos, int& baseHour, const TFormatSettings& fs) {
  size_t p = pos;
  // p is reset to pos before each alternative because a failed ScanString may still have moved it
  // past blanks. The settings strings are tried before the literal "AM"/"PM".
  if (ScanString(s, p, fs.TimeAMString) || ScanString(s, (p = pos), "AM")) {
    baseHour = 0;
  } else if (ScanString(s, (p = pos), fs.TimePMString) || ScanString(s, (p = pos), "PM")) {
    baseHour = 12;
  } else {
    return false;
  }
  pos = p;
  return true;
}

bool ScanTime(std::string_view s, size_t& pos, TDateTime& time, const TFormatSettings& fs) {
  int baseHour = -1;
  // The am/pm marker may come before the hour as well as after it.
  if (ScanAmPm(s, pos, baseHour, fs)) SkipBlanks(s, pos);
  int hour, min = 0, sec = 0, msec = 0, len;
  if (!ScanNumber(s, pos, hour, len)) return false;
  if (ScanChar(s, pos, fs.TimeSeparator)) {
    if (!ScanNumber(s, pos, min, len)) return false;
    if (ScanChar(s, pos, fs.TimeSeparator)) {
      if (!ScanNumber(s, pos, sec, len)) return false;
      if (ScanChar(s, pos, fs.DecimalSeparator))
        if (!ScanNumber(s, pos, msec, len, 3)) return false;
    }
  }
  if (baseHour < 0) ScanAmPm(s, pos, baseHour, fs);
  if (baseHour >= 0) {
    // With a marker the hour must be 1..12: "12 AM" becomes 0, "12 PM" 12, "1 PM" 13, and "0 PM"
    // is rejected.
    if (hour == 0 || hour > 12) return false;
    if (hour == 12) hour = 0;
    hour += baseHour;
  }
  SkipBlanks(s, pos);
  return TryEncodeTime(hour, min, sec, msec, time);
}

void AppendNumber(std::string& out, int value, int digits) {
  std::string n = std::to_string(value);
  while (static_cast<int>(n.size()) < digits) n.insert(n.begin(), '0');
  out += n;
}

void FormatInto(std::string& out, std::string_view format, TDateTime value,
                const TFormatSettings& fs, int depth) {
  // Composite specifiers recurse into the settings formats; past two nested levels nothing is
  // appended, so a settings format that names itself cannot recurse without end.
  if (depth > 2) return;
  int year, month, day, hour, min, sec, msec;
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, min, sec, msec);
  char lastToken = ' ';
  size_t i = 0;
  auto countRun = [&](char c) {
    size_t n = 1;
    while (i + n < format.size() && (format[i + n] | 0x20) == (c | 0x20)) ++n;
    return static_cast<int>(n);
  };
  while (i < format.size()) {
    char c = format[i];
    char token = static_cast<char>((c >= 'a' && c <= 'z') ? c - 32 : c);
    if (token >= 'A' && token <= 'Z') {
      // An m run after an h token means minutes. ':' is not a letter and does not reset lastToken,
      // so in "h:mm" the m becomes minutes, while in "mm/dd" it stays the month.
      if (token == 'M' && lastToken == 'H') token = 'N';
      lastToken = token;
    }
    switch (token) {
      case 'Y': {
        const int n = countRun(c);
        if (n <= 2)
          AppendNumber(out, year % 100, 2);
        else
          AppendNumber(out, year, 4);
        i += static_cast<size_t>(n);
        break;
      }
      case 'M': {
        const int n = countRun(c);
        // The month-is-1-or-more guards cover values that decode to 0/0/0, where no name index
        // exists.
        if (n <= 2)
          AppendNumber(out, month, n);
        else if (month >= 1 && n == 3)
          out += fs.ShortMonthNames[static_cast<size_t>(month - 1)];
        else if (month >= 1)
          out += fs.LongMonthNames[static_cast<size_t>(month - 1)];
        i += static_cast<size_t>(n);
        break;
      }
      case 'D': {
        const int n = countRun(c);
        // DayOfWeek gives 1 for Sunday, which maps onto the Sunday-first name lists.
        const auto dow = static_cast<size_t>(DayOfWeek(value) - 1);
        // The run length picks the output: d or dd the day number, ddd the short name, dddd the
        // long name, ddddd the short date format, six or more the long date format.
        switch (n) {
          case 1:
          case 2:
            AppendNumber(out, day, n);
            break;
          case 3:
            out += fs.ShortDayNames[dow];
            break;
          case 4:
            out += fs.LongDayNames[dow];
            break;
          case 5:
            FormatInto(out, fs.ShortDateFormat, value, fs, depth + 1);
            break;
          default:
            FormatInto(out, fs.LongDateFormat, value, fs, depth + 1);
            break;
        }
        i += static_cast<size_t>(n);
        break;
      }
      case 'H': {
        const int n = countRun(c);
        i += static_cast<size_t>(n);
        // A 12-hour clock when an am/pm specifier follows before the next h.
        bool use12 = false;
        bool quoted = false;
        char quote = 0;
        // Looks ahead for an am/pm specifier and skips quoted text; the search stops at the next
        // h. "h:mm AMPM" at 14:05 gives "2:05 PM".
        for (size_t p = i; p < format.size(); ++p) {
          const char q = format[p];
          if (quoted) {
            if (q == quote) quoted = false;
            continue;
          }
          if (q == '\'' || q == '"') {
            quoted = true;
            quote = q;
          } else if (q == 'a' || q == 'A') {
            const std::string_view rest = format.substr(p);
            use12 = (rest.size() >= 5 && SameText(rest.substr(0, 5), "am/pm")) ||
                    (rest.size() >= 3 && SameText(rest.substr(0, 3), "a/p")) ||
                    (rest.size() >= 4 && SameText(rest.substr(0, 4), "ampm"));
            break;
          } else if (q == 'h' || q == 'H') {
            break;
          }
        }
        int h = hour;
        if (use12) {
          if (h == 0)
            h = 12;
          else if (h > 12)
            h -= 12;
        }
        // h prints without padding, while hh and longer runs print two digits.
        AppendNumber(out, h, n > 2 ? 2 : n);
        break;
      }
      case 'N': {
        const int n = countRun(c);
        AppendNumber(out, min, n > 2 ? 2 : n);
        i += static_cast<size_t>(n);
        break;
      }
      case 'S': {
        const int n = countRun(c);
        AppendNumber(out, sec, n > 2 ? 2 : n);
        i += static_cast<size_t>(n);
        break;
      }
      case 'Z': {
        const int n = countRun(c);
        // z prints the milliseconds unpadded, while zz and longer runs print three digits.
        AppendNumber(out, msec, n > 1 ? 3 : 1);
        i += static_cast<size_t>(n);
        break;
      }
      case 'T': {
        const int n = countRun(c);
        FormatInto(out, n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, value, fs, depth + 1);
        i += static_cast<size_t>(n);
        break;
      }
      case 'C': {
        const int n = countRun(c);
        FormatInto(out, fs.ShortDateFormat, value, fs, depth + 1);
        // Midnight prints as the short date only. Any other time adds a blank and the long time
        // format.
        if (hour != 0 || min != 0 || sec != 0 || msec != 0) {
          out += ' ';
          FormatInto(out, fs.LongTimeFormat, value, fs, depth + 1);
        }
        i += static_cast<size_t>(n);
        break;
      }
      // "am/pm" and "a/p" copy the letters from the format itself, so their case follows the
      // format: "AM/PM" gives "PM" and "a/p" gives "p". "ampm" uses the settings strings, and any
      // other a is copied as is.
      case 'A': {
        const std::string_view rest = format.substr(i);
        const bool pm = hour >= 12;
        if (rest.size() >= 5 && SameText(rest.substr(0, 5), "am/pm")) {
          const std::string_view part = pm ? rest.substr(3, 2) : rest.substr(0, 2);
          out += part;
          i += 5;
        } else if (rest.size() >= 3 && SameText(rest.substr(0, 3), "a/p")) {
          out += pm ? rest[2] : rest[0];
          i += 3;
        } else if (rest.size() >= 4 && SameText(rest.substr(0, 4), "ampm")) {
          out += pm ? fs.TimePMString : fs.TimeAMString;
          i += 4;
        } else {
          out += c;
          ++i;
        }
        break;
      }
      case '/':
        out += fs.DateSeparator;
        ++i;
        break;
      case ':':
        out += fs.TimeSeparator;
        ++i;
        break;
      case '\'':
      case '"': {
        // Text between matching quotes is copied without interpretation, and an unclosed quote
        // copies the rest of the format.
        const size_t end = format.find(c, i + 1);
        if (end == std::string_view::npos) {
          out += format.substr(i + 1);
          i = format.size();
        } else {
          out += format.substr(i + 1, end - i - 1);
          i = end + 1;
        }
        break;
      }
      // Characters that are not specifiers are copied as typed. A letter here still updates
      // lastToken.
      default:
        out += c;
        ++i;
        break;
    }
  }
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInAMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& date) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
  if (day < 1 || day > DaysInAMonth(year, month)) return false;
  // Day number of 1 January of `year` counted from 1 January 0001 (= day 1).
  const int64_t y = year - 1;
  // Counts the days before the year under the Gregorian leap rules. For 1900, y is 1899 and n is
  // 693595; adding day 1 gives 693596, and subtracting kDateDelta leaves 2.0 for 1 January 1900.
  int64_t n = y * 365 + y / 4 - y / 100 + y / 400;
  for (int m = 1; m < month; ++m) n += DaysInAMonth(year, m);
  n += day;
  date = static_cast<double>(n - kDateDelta);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime d;
  if (!TryEncodeDate(year, month, day, d)) throw EConvertError("Invalid argument to date encode");
  return d;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time) {
  if (hour < 0 || hour >= 24 || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0 ||
      msec >= 1000)
    return false;
  const int64_t ms = ((static_cast<int64_t>(hour) * 60 + min) * 60 + sec) * 1000 + msec;
  // A fraction of a day: 12:00 gives 0.5 and 06:00 gives 0.25.
  time = static_cast<double>(ms) / static_cast<double>(MSecsPerDay);
  return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime t;
  if (!TryEncodeTime(hour, min, sec, msec, t)) throw EConvertError("Invalid argument to time encode");
  return t;
}

void DecodeDate(TDateTime date, int& year, int& month, int& day) {
  const TTimeStamp t = ToTimeStamp(date);
  // Values that fall before 1 January 0001 decode as year, month and day 0.
  if (t.Date <= 0) {
    year = month = day = 0;
    return;
  }
  DecodeDayNumber(t.Date, year, month, day);
}

void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec) {
  // Because of the rounding in ToTimeStamp, a value within half a millisecond of midnight decodes
  // as 00:00:00.000.
  int64_t ms = ToTimeStamp(time).Time;
  hour = static_cast<int>(ms / 3600000);
  ms %= 3600000;
  min = static_cast<int>(ms / 60000);
  ms %= 60000;
  sec = static_cast<int>(ms / 1000);
  msec = static_cast<int>(ms % 1000);
}

int DayOfWeek(TDateTime date) {
  // Day 1 (1 January 0001) was a Monday.
  const int64_t d = ToTimeStamp(date).Date;
  // Day 1 gives 2 (Monday); day kDateDelta gives 7, a Saturday. The +7 keeps the result in 1..7
  // for negative day numbers.
  return static_cast<int>(((d % 7) + 7) % 7) + 1;
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time) {
  // For negative dates the time is subtracted, so that the magnitude of the fraction is the time:
  // date -1 with time 0.25 gives -1.25, which is 29 December 1899 06:00.
  return date < 0 ? date - time : date + time;
}

TDateTime Now() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  const time_t secs = tv.tv_sec;
  tm local;
  localtime_r(&secs, &local);
  TDateTime d = 0, t = 0;
  TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, d);
  // A leap second (tm_sec 60) is clamped to 59, which TryEncodeTime would otherwise reject; a part
  // whose encoding fails stays 0.
  TryEncodeTime(local.tm_hour, local.tm_min, local.tm_sec < 60 ? local.tm_sec : 59,
                static_cast<int>(tv.tv_usec / 1000), t);
  return d + t;
}

// For non-negative values the floor is midnight of today.
TDateTime Date() { return std::floor(Now()); }

TDateTime Time() {
  const TDateTime n = Now();
  return n - std::floor(n);
}

std::string FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& settings) {
  std::string out;
  if (format.empty()) format = "c";
  FormatInto(out, format, value, settings, 0);
  return out;
}

std::string DateToStr(TDateTime date, const TFormatSettings& settings) {
  return FormatDateTime("ddddd", date, settings);
}

std::string TimeToStr(TDateTime time, const TFormatSettings& settings) {
  return FormatDateTime("tt", time, settings);
}

std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime("c", value, settings);
}

bool TryStrToDate(std::string_view s, TDateTime& value, const TFormatSettings& settings) {
  size_t pos = 0;
  TDateTime d;
  // The whole string must be consumed; the Scan helpers already skip trailing blanks.
  if (!ScanDate(s, pos, d, settings) || pos < s.size()) return false;
  value = d;
  return true;
}

bool TryStrToTime(std::string_view s, TDateTime& value, const TFormatSettings& settings) {
  size_t pos = 0;
  TDateTime t;
  if (!ScanTime(s, pos, t, settings) || pos < s.size()) return false;
  value = t;
  return true;
}

bool TryStrToDateTime(std::string_view s, TDateTime& value, const TFormatSettings& settings) {
  size_t pos = 0;
  TDateTime d = 0, t = 0;
  // A date followed by a time is composed, as in "1/2/2024 3:04 PM". If either part fails, the
  // whole string is parsed again as a time only.
  if (ScanDate(s, pos, d, settings)) {
    if (pos >= s.size()) {
      value = d;
      return true;
    }
    if (ScanTime(s, pos, t, settings) && pos >= s.size()) {
      value = ComposeDateTime(d, t);
      return true;
    }
  }
  return TryStrToTime(s, value, settings);
}

TDateTime StrToDate(std::string_view s, const TFormatSettings& settings) {
  TDateTime v;
  if (!TryStrToDate(s, v, settings)) throw EConvertError("'" + std::string(s) + "' is not a valid date");
  return v;
}

TDateTime StrToTime(std::string_view s, const TFormatSettings& settings) {
  TDateTime v;
  if (!TryStrToTime(s, v, settings)) throw EConvertError("'" + std::string(s) + "' is not a valid time");
  return v;
}

TDateTime StrToDateTime(std::string_view s, const TFormatSettings& settings) {
  TDateTime v;
  if (!TryStrToDateTime(s, v, settings))
    throw EConvertError("'" + std::string(s) + "' is not a valid date and time");
  return v;
}

std::string FloatToStr(double value, const TFormatSettings& settings) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";
  char buf[64];
  // "%.15g" keeps 15 significant digits and drops trailing zeros.
  std::snprintf(buf, sizeof buf, "%.15g", value);
  std::string s(buf);
  // "%g" and the host agree on when to use an exponent; only its spelling
  // differs: "1e+20" -> "1E20", "1.5e-07" -> "1.5E-7".
  const size_t e = s.find('e');
  if (e != std::string::npos) {
    std::string mant = s.substr(0, e);
    std::string exp = s.substr(e + 1);
    bool neg = false;
    if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) {
      neg = exp[0] == '-';
      exp.erase(0, 1);
    }
    while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
    s = mant + "E" + (neg ? "-" : "") + exp;
  }
  if (settings.DecimalSeparator != '.') {
    const size_t dot = s.find('.');
    if (dot != std::string::npos) s[dot] = settings.DecimalSeparator;
  }
  return s;
}

bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& settings) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlankChar(s[b])) ++b;
  while (e > b && IsBlankChar(s[e - 1])) --e;
  // Blanks and tabs around the number are ignored.
  std::string_view t = s.substr(b, e - b);
  if (t.empty()) return false;
  // Special values.
  {
    std::string_view u = t;
    bool neg = false;
    // The sign is optional and case is ignored, so "-inf" and "nan" are accepted.
    if (u[0] == '+' || u[0] == '-') {
      neg = u[0] == '-';
      u.remove_prefix(1);
    }
    if (SameText(u, "NAN")) {
      value = std::nan("");
      return true;
    }
    if (SameText(u, "INF")) {
      value = neg ? -HUGE_VAL : HUGE_VAL;
      return true;
    }
  }
  // Validate the grammar and build a "."-separated copy for from_chars.
  std::string canon;
  size_t i = 0;
  bool neg = false;
  if (t[i] == '+' || t[i] == '-') {
    neg = t[i] == '-';
    ++i;
  }
  int digits = 0;
  int intDigits = 0;
  int firstNonZero = -1;  // index among all mantissa digits
  auto takeDigit = [&](char c) {
    if (c != '0' && firstNonZero < 0) firstNonZero = digits;
    canon += c;
    ++digits;
  };
  while (i < t.size() && IsDigit(t[i])) takeDigit(t[i++]), ++intDigits;
  if (i < t.size() && t[i] == settings.DecimalSeparator) {
    canon += '.';
    ++i;
    while (i < t.size() && IsDigit(t[i])) takeDigit(t[i++]);
  }
  if (digits == 0) return false;
  int64_t exponent = 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    canon += 'e';
    ++i;
    bool expNeg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
      expNeg = t[i] == '-';
      canon += t[i++];
    }
    int expDigits = 0;
    while (i < t.size() && IsDigit(t[i])) {
      // Accumulation stops growing once exponent reaches 100000, so a very long exponent cannot
      // overflow; the size check below still sees it as huge.
      if (exponent < 100000) exponent = exponent * 10 + (t[i] - '0');
      canon += t[i++];
      ++expDigits;
    }
    if (expDigits == 0) return false;
    if (expNeg) exponent = -exponent;
  }
  if (i != t.size()) return false;
  double v = 0;
  const auto r = std::from_chars(canon.data(), canon.data() + canon.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // Too small rounds to zero; too large is not a valid value. The decimal
    // magnitude tells which.
    const int64_t magnitude = firstNonZero < 0 ? 0 : intDigits - firstNonZero + exponent;
    if (magnitude > 0) return false;
    v = 0;
  } else if (r.ec != std::errc() || r.ptr != canon.data() + canon.size()) {
    return false;
  }
  // canon carries no mantissa sign, so the sign is applied here; "-0" yields negative zero.
  value = neg ? -v : v;
  return true;
}

double StrToFloat(std::string_view s, const TFormatSettings& settings) {
  double v;
  if (!TryStrToFloat(s, v, settings))
    throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
  return v;
}

double StrToFloatDef(std::string_view s, double def, const TFormatSettings& settings) {
  double v;
  // Any text that TryStrToFloat rejects, including empty or blank text, yields def.
  return TryStrToFloat(s, v, settings) ? v : def;
}
