/*
 * Provides the host's string helpers: Unicode-aware case mapping and comparison behind the Ansi*
 * functions, ASCII-only counterparts, trimming, integer formatting and parsing, and conversion
 * between UTF-8 and UTF-16. All UTF-8 reading goes through DecodeUtf8OrInvalid, which reports a
 * malformed byte as -1 and steps over that byte alone. Case mapping copies such bytes unchanged,
 * comparison sorts them after every character, and the UTF-16 conversion turns them into U+FFFD.
 * Non-ASCII case mapping uses a C.UTF-8 locale object built once, never the process locale.
 */
#include "host/core/strutils.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <limits>

#include "host/core/sysutils.h"

namespace {

// Decodes one UTF-8 sequence at s[i]. Returns the code point and advances i;
// a malformed byte yields -1 (and i advances by one) so callers can copy it
// through unchanged.
int32_t DecodeUtf8OrInvalid(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  int32_t cp = 0;
  int32_t min = 0;
  // The lead byte gives the length and its payload bits. Example: C3 A9 has len 2 and cp 0x03,
  // then (0x03<<6)|0x29 = 0xE9.
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    ++i;
    return -1;
  }
  // A sequence cut off by the end of the string is malformed. Only its lead byte is skipped, so
  // each following continuation byte is reported on its own.
  if (i + len > s.size()) {
    ++i;
    return -1;
  }
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return -1;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Rejects overlong forms (C0 80 would give 0, below min 0x80), values past U+10FFFF, and
  // surrogate halves.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return -1;
  }
  i += len;
  return cp;
}


// The C.UTF-8 locale carries the full Unicode case tables; the process's
// own locale is left alone. Without it only ASCII and Latin-1 are mapped.
locale_t CaseLocale() {
  // The local static builds the locale once and never frees it. A second spelling of the name is
  // tried when the first fails; a null result leaves MapCase on its Latin-1 fallback.
  static const locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (l == static_cast<locale_t>(nullptr))
      l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
    return l;
  }();
  return loc;
}

uint32_t MapCase(uint32_t cp, bool upper) {
  // ASCII is mapped directly, without the locale, so it works even when no locale could be made.
  if (cp < 0x80) {
    if (upper && cp >= 'a' && cp <= 'z') return cp - 32;
    if (!upper && cp >= 'A' && cp <= 'Z') return cp + 32;
    return cp;
  }
  const locale_t loc = CaseLocale();
  if (loc != static_cast<locale_t>(nullptr)) {
    const wint_t r = upper ? towupper_l(static_cast<wint_t>(cp), loc)
                           : towlower_l(static_cast<wint_t>(cp), loc);
    return static_cast<uint32_t>(r);
  }
  // Latin-1 fallback.
  if (upper && cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 32;
  // Lowering mirrors the line above: 0xC0..0xDE move up by 32, so 0xC9 becomes 0xE9. 0xD7 and 0xF7
  // are skipped because they are the multiplication and division signs, not letters.
  if (!upper && cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;
  return cp;
}

std::string MapString(std::string_view s, bool upper) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const size_t start = i;
    const int32_t cp = DecodeUtf8OrInvalid(s, i);
    if (cp < 0) {
      out += s[start];
      continue;
    }
    // The mapped code point may encode to a different number of bytes, so the reserve above is
    // only a hint.
    AppendUtf8(out, MapCase(static_cast<uint32_t>(cp), upper));
  }
  return out;
}

// Next code point of s for comparison; malformed bytes compare as
// 0x110000 + byte so they sort after every real character.
uint32_t NextForCompare(std::string_view s, size_t& i, bool upper) {
  const size_t start = i;
  const int32_t cp = DecodeUtf8OrInvalid(s, i);
  // Example: a stray byte 0xFF compares as 0x1100FF, above any valid code point.
  if (cp < 0) return 0x110000u + static_cast<unsigned char>(s[start]);
  // Folding maps to upper case, so 'a' and 'A' both compare as 0x41.
  return upper ? MapCase(static_cast<uint32_t>(cp), true) : static_cast<uint32_t>(cp);
}

int CompareCodePoints(std::string_view a, std::string_view b, bool fold) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const uint32_t ca = NextForCompare(a, i, fold);
    const uint32_t cb = NextForCompare(b, j, fold);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // When one string is a prefix of the other, the longer one sorts after it.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

// Every byte up to 32 counts as blank, so tab, CR and LF are trimmed along with the space. Bytes
// of 0x80 and above never count.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The host's integer scanner over a 64-bit accumulator; `bits` is 32 or 64.
bool ParseInteger(std::string_view s, int bits, int64_t& result) {
  // Only spaces are skipped before the sign, not tabs, and any trailing character after the digits
  // makes the parse fail.
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < s.size() && s[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  } else if (i < s.size() && (s[i] == 'x' || s[i] == 'X')) {
    hex = true;
    ++i;
  }
  // A string with nothing left after the sign and prefix, such as "-" or "$", fails.
  if (i >= s.size()) return false;
  const uint64_t limitHex = bits == 32 ? 0xFFFFFFFFull : std::numeric_limits<uint64_t>::max();
  // Decimal input is held to the signed range, with one more allowed when negative. For 32 bits,
  // "2147483648" fails while "-2147483648" succeeds.
  const uint64_t limitDec = negative ? (bits == 32 ? 0x80000000ull : 0x8000000000000000ull)
                                     : (bits == 32 ? 0x7FFFFFFFull : 0x7FFFFFFFFFFFFFFFull);
  uint64_t v = 0;
  for (; i < s.size(); ++i) {
    const int d = hex ? HexDigit(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
    if (d < 0) return false;
    const uint64_t base = hex ? 16 : 10;
    const uint64_t limit = hex ? limitHex : limitDec;
    // Tests v*base+d <= limit without overflow. Example: for 32-bit decimal with v=214748364 and
    // d=8, (2147483647-8)/10 = 214748363 is less than v, so the parse fails.
    if (v > (limit - static_cast<uint64_t>(d)) / base) return false;
    v = v * base + static_cast<uint64_t>(d);
  }
  if (hex) {
    // Hexadecimal fills the unsigned range of the type and wraps.
    if (bits == 32) {
      // Hexadecimal fills 32 unsigned bits and is then reinterpreted, so "$FFFFFFFF" gives -1 and
      // "-$FFFFFFFF" gives 1.
      int64_t r = static_cast<int32_t>(static_cast<uint32_t>(v));
      result = negative ? -r : r;
    } else {
      const auto r = static_cast<int64_t>(v);
      result = negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(r)) : r;
    }
    return true;
  }
  // Negating in unsigned arithmetic lets the most negative value, such as v = 0x8000000000000000,
  // wrap to the type's minimum without signed overflow.
  result = negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  return true;
}

[[noreturn]] void RaiseInvalidInteger(std::string_view s) {
  throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
}

}  // namespace

std::string AnsiUpperCase(std::string_view s) { return MapString(s, true); }
std::string AnsiLowerCase(std::string_view s) { return MapString(s, false); }

int AnsiCompareText(std::string_view a, std::string_view b) { return CompareCodePoints(a, b, true); }

bool AnsiSameText(std::string_view a, std::string_view b) {
  return CompareCodePoints(a, b, true) == 0;
}

int AnsiCompareStr(std::string_view a, std::string_view b) {
  // Example: for "abc" against "ABC" the folded comparison gives 0, and the plain one gives 1
  // since 'a' > 'A'. Negated, this puts "abc" first.
  const int r = CompareCodePoints(a, b, true);
  if (r != 0) return r;
  // Same letters: lower case sorts first, which is the reverse of code order.
  return -CompareCodePoints(a, b, false);
}

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

int CompareText(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto ca = static_cast<unsigned char>(a[i]);
    auto cb = static_cast<unsigned char>(b[i]);
    // Letters are folded to upper case before the bytes are compared, so CompareText("a_", "aZ")
    // is 1 because '_' (0x5F) follows 'Z' (0x5A).
    if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 32);
    if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 32);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool SameText(std::string_view a, std::string_view b) { return CompareText(a, b) == 0; }

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

std::string TrimLeft(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && IsBlank(s[b])) ++b;
  return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && IsBlank(s[e - 1])) --e;
  return std::string(s.substr(0, e));
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

// digits is a minimum width and never truncates: IntToHex(255, 4) gives "00FF", and IntToHex(0, 0)
// gives "0" because the do-loop always runs once.
std::string IntToHex(uint64_t value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  do {
    out.insert(out.begin(), kDigits[value & 15]);
    value >>= 4;
  } while (value != 0);
  while (static_cast<int>(out.size()) < digits) out.insert(out.begin(), '0');
  return out;
}

bool TryStrToInt(std::string_view s, int32_t& value) {
  int64_t v = 0;
  if (!ParseInteger(s, 32, v)) return false;
  value = static_cast<int32_t>(v);
  return true;
}

bool TryStrToInt64(std::string_view s, int64_t& value) { return ParseInteger(s, 64, value); }

int32_t StrToInt(std::string_view s) {
  int32_t v = 0;
  if (!TryStrToInt(s, v)) RaiseInvalidInteger(s);
  return v;
}

int64_t StrToInt64(std::string_view s) {
  int64_t v = 0;
  if (!TryStrToInt64(s, v)) RaiseInvalidInteger(s);
  return v;
}

int32_t StrToIntDef(std::string_view s, int32_t def) {
  int32_t v = 0;
  return TryStrToInt(s, v) ? v : def;
}

int64_t StrToInt64Def(std::string_view s, int64_t def) {
  int64_t v = 0;
  return TryStrToInt64(s, v) ? v : def;
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    int32_t cp = DecodeUtf8OrInvalid(s, i);
    // A malformed byte becomes one U+FFFD, so the output never holds a lone surrogate taken from
    // bad input.
    if (cp < 0) cp = 0xFFFD;
    if (cp >= 0x10000) {
      const uint32_t v = static_cast<uint32_t>(cp) - 0x10000;
      // Example: U+1F600 gives v=0xF600, high unit 0xD800+0x3D = 0xD83D and low unit 0xDC00+0x200
      // = 0xDE00.
      out += static_cast<char16_t>(0xD800 + (v >> 10));
      out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
        // Only a high surrogate followed by a low one combines; either half on its own becomes
        // U+FFFD.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00u);
        ++i;
      } else {
        cp = 0xFFFD;
      }
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  // Code points that UTF-8 cannot carry are replaced first, so no invalid sequence is written.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = ReplacementChar;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
