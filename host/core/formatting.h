// Number text and the host's Format: FloatToStrF, FormatFloat, Format with
// its argument records, banker's Round and Trunc, and the currency
// conventions %m and ffCurrency use. Separators come from a TFormatSettings
// (host/core/datetime.h; the global FormatSettings by default). Integer text
// and string helpers live in host/core/strutils.h, FloatToStr, StrToFloat
// and FormatDateTime in host/core/datetime.h.
//
// Floating-point values are converted through their 15 most significant
// decimal digits, and further rounding to the digits shown is half away
// from zero (Format("%.2f", {1.005}) == "1.01", "%.0f" of 2.5 is "3").
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "host/core/datetime.h"

// Currency conventions, English (United States): "$", the symbol before the
// amount ("$1"), negative amounts in parentheses ("($1)"), two decimals.
// CurrencyFormat 0..3: "$1", "1$", "$ 1", "1 $". NegCurrFormat 0..15:
// "($1)", "-$1", "$-1", "$1-", "(1$)", "-1$", "1-$", "1$-", "-1 $", "-$ 1",
// "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)".
extern std::string CurrencyString;
extern uint8_t CurrencyFormat;
extern uint8_t NegCurrFormat;
extern uint8_t CurrencyDecimals;

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// ffGeneral: the shortest of fixed and scientific notation with at most
//   Precision significant digits, no trailing zeros ("1234.5", "1E20",
//   "1.5E-7"); scientific when the value has more than Precision integer
//   digits or is below 0.0001. Digits is the minimum exponent length.
// ffExponent: "-d.ddd…E+dddd" with Precision digits in all and at least
//   Digits exponent digits.
// ffFixed: "-ddd.ddd" with Digits decimals; ffNumber adds thousand
//   separators; ffCurrency is ffNumber with the currency symbol placed by
//   CurrencyFormat / NegCurrFormat. These fall back to ffGeneral when the
//   value has more than Precision integer digits.
// Precision counts at most 15 digits; NaN and infinities are "NAN", "INF"
// and "-INF".
std::string FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits,
                        const TFormatSettings& Settings = FormatSettings);

// The host's picture formats: "0" digit or zero, "#" digit or nothing, "."
// the decimal separator (the first one), "," thousand separators (anywhere
// before the decimal point), "E+0"/"E-0"/"e+0"/"e-0" scientific notation
// with up to four "0" for the minimum exponent length, text in '…' or "…"
// copied as is, other characters copied. Up to three sections separated by
// ";": positive and zero values, negative values (no sign is added), zero;
// an empty negative or zero section uses the first one. An empty format is
// ffGeneral with 15 digits.
std::string FormatFloat(std::string_view Format, double Value,
                        const TFormatSettings& Settings = FormatSettings);

// One argument of Format. Built implicitly from integers, Booleans,
// characters, floating-point values, strings and pointers; string arguments
// are referenced, not copied, so a TVarRec must not outlive its source (an
// initializer list in a call is fine).
class TVarRec {
public:
  enum TVType { vtInteger, vtInt64, vtUInt64, vtExtended, vtString, vtChar, vtBoolean, vtPointer };

  template <class T>
    requires std::is_integral_v<T> && (!std::is_same_v<T, bool>) && (!std::is_same_v<T, char>)
  TVarRec(T Value) {
    if constexpr (std::is_signed_v<T> && sizeof(T) <= 4) {
      FType = vtInteger;
      FInt = Value;
    } else if constexpr (std::is_signed_v<T> || sizeof(T) < 8) {
      FType = vtInt64;  // 32-bit unsigned values too, as the host passes them
      FInt = static_cast<int64_t>(Value);
    } else {
      FType = vtUInt64;
      FInt = static_cast<int64_t>(Value);
    }
  }
  TVarRec(bool Value) : FType(vtBoolean), FInt(Value) {}
  TVarRec(char Value) : FType(vtChar), FInt(static_cast<unsigned char>(Value)) {}
  TVarRec(char32_t Value) : FType(vtChar), FInt(static_cast<int64_t>(Value)) {}
  TVarRec(double Value) : FType(vtExtended), FFloat(Value) {}
  TVarRec(float Value) : FType(vtExtended), FFloat(Value) {}
  TVarRec(long double Value) : FType(vtExtended), FFloat(static_cast<double>(Value)) {}
  TVarRec(const char* Value) : FType(vtString), FStr(Value != nullptr ? Value : "") {}
  TVarRec(const std::string& Value) : FType(vtString), FStr(Value) {}
  TVarRec(std::string_view Value) : FType(vtString), FStr(Value) {}
  TVarRec(const void* Value) : FType(vtPointer), FInt(static_cast<int64_t>(reinterpret_cast<uintptr_t>(Value))) {}
  TVarRec(std::nullptr_t) : FType(vtPointer), FInt(0) {}

  TVType Type() const { return FType; }
  int64_t Int() const { return FInt; }  // vtInteger, vtInt64, vtUInt64 (bits), vtChar, vtBoolean, vtPointer
  double Float() const { return FFloat; }
  std::string_view Str() const { return FStr; }

private:
  TVType FType;
  int64_t FInt = 0;
  double FFloat = 0;
  std::string_view FStr;
};

// The host's Format. Directives: "%" [index ":"] ["-"] [width] ["." precision]
// type, where index, width and precision may be "*" (taken from the next
// argument, an integer), and "%%" is a "%". Types (either case):
//   d  decimal integer; precision = minimum digits ("%.3d" of 5 is "005")
//   u  unsigned decimal (a negative 32-bit argument reads as its 32 bits)
//   x  upper-case hexadecimal; precision = minimum digits
//   e  scientific, precision = significant digits (15): "1.23450000000000E+003"
//   f  fixed, precision = decimals (2)
//   g  general, precision = significant digits (15)
//   n  fixed with thousand separators, precision = decimals (2)
//   m  currency, precision = decimals (CurrencyDecimals)
//   p  pointer, 16 hexadecimal digits
//   s  string or character; precision = maximum length
// Width pads with blanks on the left, or on the right after "-". An index
// selects the argument; the following directives continue after it.
// Raises EConvertError "Format '%s' invalid or incompatible with argument"
// for a malformed directive or an argument of the wrong type, and "No
// argument for format '%s'" when the arguments run out.
std::string Format(std::string_view Fmt, std::initializer_list<TVarRec> Args,
                   const TFormatSettings& Settings = FormatSettings);
std::string Format(std::string_view Fmt, const TVarRec* Args, size_t Count,
                   const TFormatSettings& Settings = FormatSettings);

// Banker's rounding to the nearest integer (halves go to the even
// neighbour: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -1.5 -> -2) and truncation
// toward zero. NaN, infinities and values outside the 64-bit range raise
// EInvalidOp.
int64_t Round(double Value);
int64_t Trunc(double Value);
