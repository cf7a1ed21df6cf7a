// String helpers of the host framework: case mapping and case-insensitive
// comparison, trimming, integer conversion and UTF-8 / UTF-16 transcoding.
// Text is UTF-8 throughout; bytes that are not valid UTF-8 pass through the
// case functions unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Case mapping over the whole of Unicode (one character to one character).
// The Ansi* names compare the way the host compares user-visible names
// (INI sections and keys, registry keys and values, string lists).
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);
// <0, 0 or >0, comparing the upper-cased texts code point by code point.
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);
// Case-sensitive order: alphabetical without regard to case first, then a
// lower-case letter before its upper-case form ("a" < "A" < "b").
int AnsiCompareStr(std::string_view a, std::string_view b);

// ASCII-only counterparts (fast; identifiers, format specifiers).
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);

// Remove leading and/or trailing characters at or below the space (blanks
// and control characters).
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// Integer text. Parsing follows the host: optional leading spaces, an
// optional sign, then decimal digits or hexadecimal after "$", "0x", "0X",
// "x" or "X"; nothing may follow. Hexadecimal covers the full unsigned
// range of the type and wraps into the negative values; decimal must fit.
std::string IntToStr(int64_t value);
// Upper-case hexadecimal, at least `digits` digits.
std::string IntToHex(uint64_t value, int digits);
bool TryStrToInt(std::string_view s, int32_t& value);
bool TryStrToInt64(std::string_view s, int64_t& value);
// Raise EConvertError "'<s>' is not a valid integer value".
int32_t StrToInt(std::string_view s);
int64_t StrToInt64(std::string_view s);
int32_t StrToIntDef(std::string_view s, int32_t def);
int64_t StrToInt64Def(std::string_view s, int64_t def);

// UTF-8 <-> UTF-16. Malformed input becomes U+FFFD; lone surrogates too.
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
