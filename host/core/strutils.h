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

// [SECTION] UTF-8 characters

constexpr char32_t ReplacementChar = 0xFFFD;

// Decodes the character starting at s[i] and moves i past it. Malformed input
// (a stray continuation byte, a truncated or overlong sequence, a surrogate,
// a value above U+10FFFF) gives U+FFFD and consumes one byte, so decoding
// always makes progress and never swallows a following valid character.
inline char32_t DecodeUtf8(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len;
  char32_t cp;
  char32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return ReplacementChar;
  }
  if (i + size_t(len) > s.size()) {
    ++i;
    return ReplacementChar;
  }
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + size_t(k)]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return ReplacementChar;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return ReplacementChar;
  }
  i += size_t(len);
  return cp;
}

// Appends the UTF-8 form of cp; a surrogate or a value above U+10FFFF
// appends U+FFFD instead.
void AppendUtf8(std::string& out, char32_t cp);

// UTF-8 <-> UTF-16. Malformed input becomes U+FFFD; lone surrogates too.
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
