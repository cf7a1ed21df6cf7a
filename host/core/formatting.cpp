/*
 * Turns doubles into text for FloatToStrF, FormatFloat and the Format directives, and rounds
 * doubles to integers. FloatToDecimal reduces a value to rounded decimal digits and an exponent.
 * The layouts (general, exponent, fixed/number/currency and the picture sections parsed by
 * Analyse, Digitise and Render) only place those digits. The currency globals below are shared,
 * process-wide state read by CurrencyText and by Format's M directive. Format walks its format
 * string once, consuming TVarRec arguments in order unless a directive resets the argument index.
 */
#include "host/core/formatting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/core/strutils.h"
#include "host/core/sysutils.h"

// Read by CurrencyText (symbol and layout codes) and by Format's M directive (default decimals);
// CurrencyFormat picks one of 4 positive layouts, NegCurrFormat one of 16 negative ones, and
// larger codes fall to the default case.
std::string CurrencyString = "$";
uint8_t CurrencyFormat = 0;
uint8_t NegCurrFormat = 0;
uint8_t CurrencyDecimals = 2;

namespace {

// Significant digits a double is converted through.
constexpr int kMaxDigits = 15;
// Upper bound of the precision the callers may ask for.
constexpr int kMaxPrecision = 18;
// Passed as `decimals` to mean "no limit after the point"; FloatToDecimal recognises it only by
// equality, so no caller may derive it arithmetically.
constexpr int kAllDecimals = 1 << 20;
// The largest width or precision Format honours; a larger one, written as
// digits or passed through "*", is taken as this, so that one directive's
// text stays bounded whatever the format or its arguments say.
constexpr int kMaxFormatNumber = 1 << 20;

// A value as 0.Digits x 10^Exponent; Digits has no trailing zeros and is
// empty for zero (which is never negative).
struct TFloatRec {
  bool Negative = false;
  int Exponent = 0;
  std::string Digits;
};

// The value with at most `precision` significant digits (at most 15) and at
// most `decimals` digits after the decimal point, rounded half away from
// zero.
TFloatRec FloatToDecimal(double value, int precision, int decimals) {
  // Example: 123.456, precision 4, kAllDecimals prints as "1.23456000000000e+02", giving digits
  // "123456000000000" and Exponent 3; keeping 4 digits with a '5' next rounds to "1235", i.e.
  // 0.1235 x 10^3.
  TFloatRec r;
  const double a = std::fabs(value);
  if (a == 0) return r;
  r.Negative = value < 0;
  char buf[48];
  // "%.*e" with 14 decimals yields exactly 15 significant digits, the most this code keeps.
  std::snprintf(buf, sizeof buf, "%.*e", kMaxDigits - 1, a);
  std::string digits;
  int i = 0;
  for (; buf[i] != 'e'; ++i)
    if (buf[i] != '.') digits += buf[i];
  // printf's d.ddd x 10^e becomes 0.dddd x 10^(e+1), so Exponent counts the digits before the
  // decimal point.
  r.Exponent = std::atoi(buf + i + 1) + 1;

  int n = std::clamp(precision, 1, kMaxDigits);
  // Limits the kept digits to those up to `decimals` places after the point: 0.006 with 2 decimals
  // has Exponent -2, so n is 0, and the rounding below carries it up to "1" with Exponent -1, i.e.
  // 0.01.
  if (decimals != kAllDecimals) n = std::min(n, r.Exponent + decimals);
  // A negative count means the first digit lies more than one place beyond the last kept decimal,
  // so not even rounding can reach it: 0.0004 with 2 decimals gives zero.
  if (n < 0) return TFloatRec{};
  if (static_cast<size_t>(n) < digits.size()) {
    const bool up = digits[static_cast<size_t>(n)] >= '5';
    digits.resize(static_cast<size_t>(n));
    if (up) {
      int k = n - 1;
      while (k >= 0 && digits[static_cast<size_t>(k)] == '9') digits[static_cast<size_t>(k--)] = '0';
      // A carry through all nines adds a digit: 9.99 to 2 digits becomes "100" with Exponent 2,
      // trimmed to "1", i.e. 10.
      if (k < 0) {
        digits.insert(digits.begin(), '1');
        ++r.Exponent;
      } else {
        ++digits[static_cast<size_t>(k)];
      }
    }
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  // Every zero result goes through here, so Negative is false for zero and callers never print
  // "-0".
  if (digits.empty()) return TFloatRec{};
  r.Digits = std::move(digits);
  return r;
}

// Positions outside the stored digits read as '0', so layouts can ask for integer places past the
// trimmed digits (1200 is "12" with Exponent 4) or for fraction places beyond them.
char DigitAt(const TFloatRec& r, int index) {
  return (index >= 0 && static_cast<size_t>(index) < r.Digits.size())
             ? r.Digits[static_cast<size_t>(index)]
             : '0';
}

std::string SpecialText(double value) {
  if (std::isnan(value)) return "NAN";
  return value > 0 ? "INF" : "-INF";
}

// minDigits pads with leading zeros: ('E', 5, true, 3) gives "E+005", ('E', -7, false, 0) gives
// "E-7".
std::string ExponentText(char e, int exponent, bool plus, int minDigits) {
  std::string s(1, e);
  if (exponent < 0)
    s += '-';
  else if (plus)
    s += '+';
  std::string d = std::to_string(std::abs(exponent));
  if (static_cast<int>(d.size()) < minDigits) d.insert(0, static_cast<size_t>(minDigits) - d.size(), '0');
  return s + d;
}

// A separator follows a digit when the digits still to come are a non-zero multiple of three:
// "1234567" gives "1,234,567".
std::string Grouped(const std::string& intPart, char separator) {
  std::string out;
  const size_t n = intPart.size();
  for (size_t i = 0; i < n; ++i) {
    out += intPart[i];
    const size_t left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out += separator;
  }
  return out;
}

std::string GeneralText(double value, int precision, int digits, const TFormatSettings& fs) {
  precision = std::clamp(precision, 1, kMaxPrecision);
  const TFloatRec r = FloatToDecimal(value, precision, kAllDecimals);
  if (r.Digits.empty()) return "0";
  std::string out = r.Negative ? "-" : "";
  const int n = static_cast<int>(r.Digits.size());
  // Scientific when the integer part needs more digits than the precision or the value is below
  // 0.0001: 0.00001234 has Exponent -4 and prints "1.234E-5", while 0.000123 (Exponent -3) stays
  // "0.000123".
  if (r.Exponent > precision || r.Exponent < -3) {
    out += r.Digits[0];
    if (n > 1) {
      out += fs.DecimalSeparator;
      out.append(r.Digits, 1);
    }
    out += ExponentText('E', r.Exponent - 1, false, std::clamp(digits, 0, 4));
    return out;
  }
  if (r.Exponent <= 0) {
    out += '0';
    out += fs.DecimalSeparator;
    // A non-positive Exponent is the count of zeros between the point and the first digit: 0.00123
    // has Exponent -2.
    out.append(static_cast<size_t>(-r.Exponent), '0');
    out += r.Digits;
    return out;
  }
  for (int i = 0; i < r.Exponent; ++i) out += DigitAt(r, i);
  if (n > r.Exponent) {
    out += fs.DecimalSeparator;
    out.append(r.Digits, static_cast<size_t>(r.Exponent));
  }
  return out;
}

// Always shows exactly `precision` significant digits and a signed exponent: 1234.5 with precision
// 4 and 2 exponent digits rounds to "1235" and prints "1.235E+03"; zero prints its exponent as 0.
std::string ExponentFormText(double value, int precision, int digits, const TFormatSettings& fs) {
  precision = std::clamp(precision, 1, kMaxPrecision);
  const TFloatRec r = FloatToDecimal(value, precision, kAllDecimals);
  std::string out = r.Negative ? "-" : "";
  out += DigitAt(r, 0);
  if (precision > 1) {
    out += fs.DecimalSeparator;
    for (int i = 1; i < precision; ++i) out += DigitAt(r, i);
  }
  out += ExponentText('E', r.Digits.empty() ? 0 : r.Exponent - 1, true, std::clamp(digits, 0, 4));
  return out;
}

// With CurrencyString "$" and NegCurrFormat 0, a negative amount "1.50" becomes "($1.50)";
// `amount` arrives without a sign.
std::string CurrencyText(const std::string& amount, bool negative) {
  const std::string& c = CurrencyString;
  if (!negative) {
    switch (CurrencyFormat) {
      case 1: return amount + c;
      case 2: return c + " " + amount;
      case 3: return amount + " " + c;
      default: return c + amount;
    }
  }
  switch (NegCurrFormat) {
    case 1: return "-" + c + amount;
    case 2: return c + "-" + amount;
    case 3: return c + amount + "-";
    case 4: return "(" + amount + c + ")";
    case 5: return "-" + amount + c;
    case 6: return amount + "-" + c;
    case 7: return amount + c + "-";
    case 8: return "-" + amount + " " + c;
    case 9: return "-" + c + " " + amount;
    case 10: return amount + " " + c + "-";
    case 11: return c + " " + amount + "-";
    case 12: return c + " -" + amount;
    case 13: return amount + "- " + c;
    case 14: return "(" + c + " " + amount + ")";
    case 15: return "(" + amount + " " + c + ")";
    default: return "(" + c + amount + ")";
  }
}

// ffFixed, ffNumber and ffCurrency.
std::string FixedText(double value, TFloatFormat format, int precision, int decimals,
                      const TFormatSettings& fs) {
  precision = std::clamp(precision, 1, kMaxPrecision);
  decimals = std::clamp(decimals, 0, 18);
  // Rounds to `decimals` places: 3.14159 with 2 decimals keeps min(15, 1 + 2) = 3 digits, "314",
  // and prints "3.14"; ffNumber turns 12345.678 into "12,345.68".
  const TFloatRec r = FloatToDecimal(value, precision, decimals);
  // More integer digits than the precision cannot be shown in fixed form, so the value is handed
  // to the general layout instead.
  if (r.Exponent > precision) return GeneralText(value, precision, 0, fs);
  std::string intPart;
  for (int i = 0; i < r.Exponent; ++i) intPart += DigitAt(r, i);
  if (intPart.empty()) intPart.push_back('0');
  if (format != ffFixed) intPart = Grouped(intPart, fs.ThousandSeparator);
  std::string amount = intPart;
  if (decimals > 0) {
    amount += fs.DecimalSeparator;
    for (int j = 0; j < decimals; ++j) amount += DigitAt(r, r.Exponent + j);
  }
  if (format == ffCurrency) return CurrencyText(amount, r.Negative);
  // Uses the sign of the rounded value, so -0.001 with 2 decimals prints "0.00" without a minus.
  return r.Negative ? "-" + amount : amount;
}

// ---------------------------------------------------------------- FormatFloat

// The layout of one section of a picture format.
struct TSection {
  // The raw section text; Render tokenises it again to place digits and literals in their written
  // order.
  std::string_view Text;
  int IntPlaces = 0;   // "0" and "#" before the decimal point
  // Example: "#,##0.00" has IntPlaces 4, first "0" at place 3, so MinInt 1, DecPlaces 2 and MinDec
  // 2.
  int MinInt = 0;      // places from the first "0" before the point onwards
  int DecPlaces = 0;   // "0" and "#" after the point
  int MinDec = 0;      // up to the last "0" after the point
  bool Thousands = false;
  bool Scientific = false;
};

// Calls f(kind, position, length) for each token: 'q' quoted text (position
// and length of the content), 'e' an exponent marker with its zeros, 'c'
// any other single character.
template <class F>
void Tokenize(std::string_view s, F&& f) {
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\'' || c == '"') {
      const size_t end = s.find(c, i + 1);
      const size_t stop = end == std::string_view::npos ? s.size() : end;
      f('q', i + 1, stop - i - 1);
      // A quote with no closing partner takes the rest of the text as literal content.
      i = stop == s.size() ? stop : stop + 1;
    } else if ((c == 'E' || c == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
      size_t j = i + 2;
      while (j < s.size() && j - (i + 2) < 4 && s[j] == '0') ++j;
      f('e', i, j - i);
      i = j;
    } else {
      f('c', i, 1);
      ++i;
    }
  }
}

TSection Analyse(std::string_view text) {
  TSection s;
  s.Text = text;
  bool afterPoint = false;
  int firstZero = -1;
  Tokenize(text, [&](char kind, size_t pos, size_t) {
    if (kind == 'e') {
      s.Scientific = true;
      // Placeholders after the exponent marker count neither as integer places nor, through the
      // Scientific check below, as decimals.
      afterPoint = true;  // no more integer places
      return;
    }
    if (kind != 'c') return;
    const char c = text[pos];
    if (c == '.' && !afterPoint) {
      afterPoint = true;
    } else if (c == '0' || c == '#') {
      if (afterPoint) {
        if (!s.Scientific) {
          ++s.DecPlaces;
          if (c == '0') s.MinDec = s.DecPlaces;
        }
      } else {
        if (c == '0' && firstZero < 0) firstZero = s.IntPlaces;
        ++s.IntPlaces;
      }
    } else if (c == ',' && !afterPoint) {
      s.Thousands = true;
    }
  });
  s.MinInt = firstZero < 0 ? 0 : s.IntPlaces - firstZero;
  return s;
}

// Splits at unquoted ';' into at most three sections: "#;(#);zero" gives three, and further
// semicolons stay inside the third; an empty format gives one empty section.
std::vector<std::string_view> SplitSections(std::string_view format) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      parts.push_back(format.substr(start, i - start));
      start = i + 1;
      if (parts.size() == 2) break;  // the third section runs to the end
    }
  }
  parts.push_back(format.substr(start));
  return parts;
}

// The digits a section shows for |value|: integer and fraction digits and,
// for scientific sections, the exponent.
struct TPicture {
  std::string Int;
  std::string Frac;
  int Exponent = 0;
  bool Zero = true;
};

TPicture Digitise(const TSection& s, double magnitude) {
  TPicture p;
  if (s.Scientific) {
    // A scientific section shows IntPlaces + DecPlaces significant digits and shifts the exponent
    // by IntPlaces: 1234 with "0.00E+00" rounds to "123" with Exponent 4, giving Int "1", Frac
    // "23", Exponent 3, printed "1.23E+03".
    const int total = s.IntPlaces + s.DecPlaces;
    const TFloatRec r = FloatToDecimal(magnitude, std::max(total, 1), kAllDecimals);
    p.Zero = r.Digits.empty();
    // The first IntPlaces digits stand before the point.
    for (int i = 0; i < s.IntPlaces; ++i) p.Int += DigitAt(r, i);
    if (s.IntPlaces == 0 && total == 0) p.Int = "";
    for (int j = 0; j < s.DecPlaces; ++j) p.Frac += DigitAt(r, s.IntPlaces + j);
    p.Exponent = p.Zero ? 0 : r.Exponent - s.IntPlaces;
  } else {
    // A fixed section keeps every integer digit, even more than it has placeholders for, and
    // rounds only at DecPlaces.
    const TFloatRec r = FloatToDecimal(magnitude, kMaxDigits, s.DecPlaces);
    p.Zero = r.Digits.empty();
    for (int i = 0; i < r.Exponent; ++i) p.Int += DigitAt(r, i);
    for (int j = 0; j < s.DecPlaces; ++j) p.Frac += DigitAt(r, r.Exponent + j);
  }
  // The placeholders from the first "0" force leading zeros: 0.5 with "0.00" has no integer digits
  // and gets "0".
  if (static_cast<int>(p.Int.size()) < s.MinInt)
    p.Int.insert(0, static_cast<size_t>(s.MinInt) - p.Int.size(), '0');
  while (static_cast<int>(p.Frac.size()) > s.MinDec && p.Frac.back() == '0') p.Frac.pop_back();
  return p;
}

std::string Render(const TSection& s, const TPicture& p, bool minus, const TFormatSettings& fs) {
  std::string out = minus ? "-" : "";
  // Extra integer digits all come out at the first integer placeholder: 1234 with "00" gives
  // offset 2, so place 0 writes "123" and place 1 writes "4". A negative offset makes leading
  // placeholders write nothing: 5 with "###" writes only at place 2.
  const int offset = static_cast<int>(p.Int.size()) - s.IntPlaces;  // excess digits (> 0)
  int intPlace = 0;
  int decPlace = 0;
  bool afterPoint = false;
  auto emitInt = [&](int from, int to) {  // digits [from, to) of p.Int
    for (int k = std::max(from, 0); k < to; ++k) {
      out += p.Int[static_cast<size_t>(k)];
      const int left = static_cast<int>(p.Int.size()) - 1 - k;
      if (s.Thousands && left > 0 && left % 3 == 0) out += fs.ThousandSeparator;
    }
  };
  auto pointReached = [&] {
    if (afterPoint) return;
    afterPoint = true;
    // A section with no integer placeholders still shows its integer digits, at the point or the
    // exponent: 12.5 with ".00" gives "12.50".
    if (s.IntPlaces == 0) emitInt(0, static_cast<int>(p.Int.size()));
  };
  Tokenize(s.Text, [&](char kind, size_t pos, size_t len) {
    if (kind == 'q') {
      out.append(s.Text.substr(pos, len));
      return;
    }
    if (kind == 'e') {
      pointReached();
      const char e = s.Text[pos];
      const bool plus = s.Text[pos + 1] == '+';
      out += ExponentText(e, p.Exponent, plus, static_cast<int>(len) - 2);
      return;
    }
    const char c = s.Text[pos];
    if ((c == '0' || c == '#') && !afterPoint) {
      const int place = intPlace++;
      if (place == 0 && offset > 0)
        emitInt(0, offset + 1);
      else
        emitInt(place + offset, place + offset + 1);
    } else if ((c == '0' || c == '#') && afterPoint) {
      const int place = decPlace++;
      // Fraction placeholders past the trimmed digits write nothing, which is how "#" hides
      // trailing zeros.
      if (place < static_cast<int>(p.Frac.size())) out += p.Frac[static_cast<size_t>(place)];
    } else if (c == '.') {
      if (afterPoint) return;  // only the first point counts
      pointReached();
      // The separator appears only when fraction digits remain: 2 with "0.##" prints "2".
      if (!p.Frac.empty()) out += fs.DecimalSeparator;
    } else if (c == ',') {
      // grouping is on; the separators go between the digits
    } else {
      out += c;
    }
  });
  return out;
}

// --------------------------------------------------------------------- Format

// Characters in a UTF-8 string (continuation bytes are not counted).
int CharCount(std::string_view s) {
  int n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// The first `count` characters of a UTF-8 string.
std::string_view FirstChars(std::string_view s, int count) {
  // Stops at the lead byte of character count + 1, so the continuation bytes of the last kept
  // character stay: "héllo" with 2 gives "hé".
  size_t i = 0;
  int n = 0;
  while (i < s.size()) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (n == count) break;
      ++n;
    }
    ++i;
  }
  return s.substr(0, i);
}

// Uppercase digits and at least one digit, so 0 gives "0".
std::string Hex(uint64_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  do {
    s.insert(s.begin(), kDigits[value & 15]);
    value >>= 4;
  } while (value != 0);
  return s;
}

void PadDigits(std::string& digits, int precision) {
  if (static_cast<int>(digits.size()) < precision)
    digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
}

}  // namespace

std::string FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits,
                        const TFormatSettings& Settings) {
  if (!std::isfinite(Value)) return SpecialText(Value);
  switch (Format) {
    case ffGeneral: return GeneralText(Value, Precision, Digits, Settings);
    case ffExponent: return ExponentFormText(Value, Precision, Digits, Settings);
    default: return FixedText(Value, Format, Precision, Digits, Settings);
  }
}

std::string FormatFloat(std::string_view Format, double Value, const TFormatSettings& Settings) {
  if (!std::isfinite(Value)) return SpecialText(Value);
  // An empty format is the general layout with 15 digits.
  if (Format.empty()) return GeneralText(Value, kMaxDigits, 0, Settings);
  const std::vector<std::string_view> parts = SplitSections(Format);
  auto section = [&](size_t i) -> std::string_view {
    // A missing or empty section falls back to the first.
    return (i < parts.size() && !parts[i].empty()) ? parts[i] : parts[0];
  };
  const bool negative = Value < 0;
  const double magnitude = std::fabs(Value);
  // Positive values use the first section, negative ones the second when
  // there is one (and then no sign is added).
  const bool ownNegative = negative && parts.size() > 1 && !parts[1].empty();
  TSection s = Analyse(negative ? section(1) : section(0));
  TPicture p;
  // A fixed section cannot show more than 18 integer digits, so such values take the general
  // layout.
  if (magnitude != 0 && !s.Scientific && std::floor(std::log10(magnitude)) + 1 > kMaxPrecision)
    return GeneralText(Value, kMaxDigits, 0, Settings);
  p = Digitise(s, magnitude);
  // Zero -- also a value that rounds to zero -- uses the third section.
  if (p.Zero) {
    if (parts.size() > 2 && !parts[2].empty()) {
      s = Analyse(parts[2]);
      return Render(s, Digitise(s, 0), false, Settings);
    }
    if (negative) {
      s = Analyse(parts[0]);
      return Render(s, Digitise(s, 0), false, Settings);
    }
  }
  // The minus is added only when the value is non-zero and no own negative section supplies its
  // sign text.
  return Render(s, p, negative && !ownNegative && !p.Zero, Settings);
}

std::string Format(std::string_view Fmt, std::initializer_list<TVarRec> Args,
                   const TFormatSettings& Settings) {
  return Format(Fmt, Args.begin(), Args.size(), Settings);
}

// Each directive is "%" [index ":"] ["-"] [width] ["." precision] type, the numbers given as
// digits or "*"; "%%" is a literal percent, and a trailing "%" or an unknown type raises
// EConvertError.
std::string Format(std::string_view Fmt, const TVarRec* Args, size_t Count,
                   const TFormatSettings& Settings) {
  auto invalid = [&]() -> void {
    throw EConvertError("Format '" + std::string(Fmt) + "' invalid or incompatible with argument");
  };
  auto missing = [&]() -> void {
    throw EConvertError("No argument for format '" + std::string(Fmt) + "'");
  };
  std::string out;
  size_t argIndex = 0;
  const size_t n = Fmt.size();
  size_t i = 0;

  auto next = [&]() -> const TVarRec& {
    if (argIndex >= Count) missing();
    // Arguments are taken in order from the current index; an index directive moves it, and later
    // directives continue from there.
    return Args[argIndex++];
  };
  // A number or "*" (an integer argument); false when there is neither.
  auto number = [&](int& value) -> bool {
    if (i < n && Fmt[i] == '*') {
      const TVarRec& a = next();
      if (a.Type() != TVarRec::vtInteger && a.Type() != TVarRec::vtInt64) invalid();
      value = static_cast<int>(std::clamp<int64_t>(a.Int(), -kMaxFormatNumber, kMaxFormatNumber));
      ++i;
      return true;
    }
    if (i >= n || Fmt[i] < '0' || Fmt[i] > '9') return false;
    value = 0;
    while (i < n && Fmt[i] >= '0' && Fmt[i] <= '9') {
      // Clamping at each step keeps a long digit run from overflowing int.
      value = std::min(value * 10 + (Fmt[i] - '0'), kMaxFormatNumber);
      ++i;
    }
    return true;
  };

  while (i < n) {
    const size_t pct = Fmt.find('%', i);
    if (pct == std::string_view::npos) {
      out.append(Fmt.substr(i));
      break;
    }
    out.append(Fmt.substr(i, pct - i));
    i = pct + 1;
    if (i >= n) invalid();
    if (Fmt[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    bool left = false;
    int width = -1;
    int precision = -1;
    int v = 0;
    bool haveWidth = false;
    if (number(v)) {
      if (i < n && Fmt[i] == ':') {
        ++i;
        // "%1:s %0:s" with ("a", "b") gives "b a"; a negative index from "*" counts as 0.
        argIndex = static_cast<size_t>(std::max(v, 0));
      } else {
        width = v;
        haveWidth = true;
      }
    }
    // A width read directly is not followed by a "-" check, so the left-justify flag is recognised
    // only before the width, as in "%-5d".
    if (!haveWidth) {
      if (i < n && Fmt[i] == '-') {
        left = true;
        ++i;
      }
      if (number(v)) width = v;
    }
    if (i < n && Fmt[i] == '.') {
      ++i;
      if (!number(precision)) precision = 0;
    }
    if (i >= n) invalid();
    char type = Fmt[i++];
    if (type >= 'a' && type <= 'z') type = char(type - 'a' + 'A');

    const TVarRec& a = next();
    const auto t = a.Type();
    const bool isInt = t == TVarRec::vtInteger || t == TVarRec::vtInt64 || t == TVarRec::vtUInt64;
    std::string text;
    switch (type) {
      case 'D': {
        if (!isInt) invalid();
        bool neg = false;
        std::string digits;
        if (t == TVarRec::vtUInt64) {
          digits = std::to_string(static_cast<uint64_t>(a.Int()));
        } else {
          neg = a.Int() < 0;
          // The magnitude is taken in unsigned arithmetic, so the most negative int64 prints its
          // full digits; precision pads digits after the sign: -42 with ".5" gives "-00042".
          digits = std::to_string(neg ? 0 - static_cast<uint64_t>(a.Int()) : static_cast<uint64_t>(a.Int()));
        }
        PadDigits(digits, precision);
        text = neg ? "-" + digits : digits;
        break;
      }
      case 'U': {
        if (!isInt) invalid();
        // A 32-bit integer argument is read as unsigned 32-bit: -1 prints "4294967295" under U and
        // "FFFFFFFF" under X.
        const uint64_t u = t == TVarRec::vtInteger ? static_cast<uint32_t>(a.Int())
                                                  : static_cast<uint64_t>(a.Int());
        text = std::to_string(u);
        PadDigits(text, precision);
        break;
      }
      case 'X': {
        if (!isInt) invalid();
        const uint64_t u = t == TVarRec::vtInteger ? static_cast<uint32_t>(a.Int())
                                                  : static_cast<uint64_t>(a.Int());
        text = Hex(u);
        PadDigits(text, precision);
        break;
      }
      case 'E':
      case 'F':
      case 'G':
      case 'N':
      case 'M': {
        if (t != TVarRec::vtExtended) invalid();
        const double x = a.Float();
        if (!std::isfinite(x)) {
          text = SpecialText(x);
        } else if (type == 'E') {
          // E and G default to 15 digits and at least three exponent digits: 1.5 with "%e" gives
          // "1.50000000000000E+000".
          text = ExponentFormText(x, precision < 0 ? 15 : precision, 3, Settings);
        } else if (type == 'G') {
          text = GeneralText(x, precision < 0 ? 15 : precision, 3, Settings);
        } else {
          // Precision here means decimals: 2 by default, CurrencyDecimals for M; the digit limit
          // is the maximum, so decimals decide the rounding.
          const int decimals = precision >= 0 ? precision : (type == 'M' ? CurrencyDecimals : 2);
          const TFloatFormat f = type == 'F' ? ffFixed : (type == 'N' ? ffNumber : ffCurrency);
          text = FixedText(x, f, kMaxPrecision, decimals, Settings);
        }
        break;
      }
      case 'P': {
        if (t != TVarRec::vtPointer) invalid();
        text = Hex(static_cast<uint64_t>(a.Int()));
        PadDigits(text, 16);
        break;
      }
      case 'S': {
        if (t == TVarRec::vtString) {
          // Precision limits UTF-8 characters, not bytes, so a multi-byte character is never cut.
          text = precision >= 0 ? std::string(FirstChars(a.Str(), precision)) : std::string(a.Str());
        } else if (t == TVarRec::vtChar) {
          AppendUtf8(text, static_cast<char32_t>(a.Int()));
          if (precision == 0) text.clear();
        } else {
          invalid();
        }
        break;
      }
      default:
        invalid();
    }
    // Width is counted in characters; a width not above the text length, including a negative one
    // from "*", pads nothing.
    const int pad = width - CharCount(text);
    if (pad > 0) {
      if (left)
        text.append(static_cast<size_t>(pad), ' ');
      else
        text.insert(0, static_cast<size_t>(pad), ' ');
    }
    out += text;
  }
  return out;
}

int64_t Round(double Value) {
  // 9.2233720368547758e18 is 2^63, the first magnitude an int64 cannot hold, so NaN, infinities
  // and that range raise instead of converting.
  if (!std::isfinite(Value) || std::fabs(Value) >= 9.2233720368547758e18)
    throw EInvalidOp("Invalid floating point operation");
  double f = std::floor(Value);
  const double d = Value - f;
  // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3, remainder 0.5,
  // odd floor) gives -2.
  if (d > 0.5 || (d == 0.5 && std::fmod(f, 2.0) != 0)) f += 1;
  return static_cast<int64_t>(f);
}

int64_t Trunc(double Value) {
  if (!std::isfinite(Value) || std::fabs(Value) >= 9.2233720368547758e18)
    throw EInvalidOp("Invalid floating point operation");
  return static_cast<int64_t>(std::trunc(Value));
}
