// The edit-mask grammar: parsing a mask string, classifying characters and
// moving texts in and out of the mask's shape.
#include <locale.h>
#include <wctype.h>

#include "host/core/strutils.h"
#include "host/ui/mask.h"
#include "host/ui/mask_internal.h"

namespace vxmask {

// DecodeUtf8 reads the code point at i and moves i past it, so the loop ends once every byte is
// consumed; reserving the byte count is an upper bound, since every code point takes at least one
// byte.
std::u32string ToChars(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) out += DecodeUtf8(s, i);
  return out;
}

// The reserve is only a lower bound: a code point can need up to four bytes, and the string grows
// past it for those.
std::string ToUtf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) AppendUtf8(out, c);
  return out;
}

}  // namespace vxmask

using vxmask::ToChars;
using vxmask::ToUtf8;

namespace {

// Letters and digits beyond ASCII are classified by the C.UTF-8 tables;
// the process's own locale is left alone.
locale_t ClassLocale() {
  // The static lambda runs once, on first use, and C++ makes that first run thread-safe. Two
  // spellings of the locale name are tried; when neither exists, loc stays null for the whole
  // process and the callers fall back to their own rules.
  static const locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (l == static_cast<locale_t>(nullptr)) l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
    return l;
  }();
  return loc;
}

// Only ASCII digits count, so numeric positions reject digits from other scripts even when the
// locale tables know them.
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool IsLetter(char32_t c) {
  // ASCII is answered without the locale, so plain letters are classified the same way whether or
  // not the tables could be loaded.
  if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  const locale_t loc = ClassLocale();
  if (loc != static_cast<locale_t>(nullptr)) return iswalpha_l(static_cast<wint_t>(c), loc) != 0;
  // Latin-1 letters without the tables.
  return c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7;
}

// Without the tables, a non-ASCII character passes only as a letter, because IsDigit already
// limits digits to ASCII.
bool IsLetterOrDigit(char32_t c) {
  if (c < 0x80) return IsLetter(c) || IsDigit(c);
  const locale_t loc = ClassLocale();
  if (loc != static_cast<locale_t>(nullptr)) return iswalnum_l(static_cast<wint_t>(c), loc) != 0;
  return IsLetter(c);
}

// The character goes through the UTF-8 case functions as a one-character string. Upper case wins
// when both directives are set, and only the first code point of the mapped text is kept, so a
// position always stores exactly one character; an empty mapping leaves c as it was.
char32_t ConvertCase(char32_t c, TMaskDirectives d) {
  if (!d.Contains(mdUpperCase) && !d.Contains(mdLowerCase)) return c;
  std::string one;
  AppendUtf8(one, c);
  const std::string mapped = d.Contains(mdUpperCase) ? AnsiUpperCase(one) : AnsiLowerCase(one);
  size_t i = 0;
  return mapped.empty() ? c : DecodeUtf8(mapped, i);
}

// These nine characters are the mask's input positions; every other character in the body is a
// directive or a literal.
bool IsMaskChar(char32_t c) {
  switch (c) {
    case mMskAlpha:
    case mMskAlphaOpt:
    case mMskAlphaNum:
    case mMskAlphaNumOpt:
    case mMskAscii:
    case mMskAsciiOpt:
    case mMskNumeric:
    case mMskNumericOpt:
    case mMskNumSymOpt:
      return true;
    default:
      return false;
  }
}

// These five are the optional input characters, a subset of IsMaskChar; ClassifyMask turns them
// into mcMaskOpt and the rest into mcMask.
bool IsOptionalMaskChar(char32_t c) {
  return c == mMskAlphaOpt || c == mMskAlphaNumOpt || c == mMskAsciiOpt || c == mMskNumericOpt ||
         c == mMskNumSymOpt;
}

// One character of the mask string, classified in context.
struct TMaskStringChar {
  TMaskCharType Type = mcNone;
  TMaskDirectives Directives;  // case in force; mdLiteralChar for an escaped character
  int Position = -1;           // its position in the edit text (-1: none)
};

// Classifies every character of the mask string. Reverse is set when the
// mask field holds "!".
std::vector<TMaskStringChar> ClassifyMask(const std::u32string& m, bool& Reverse) {
  // There is one entry per code point of m, so MaskGetCharType and MaskGetCurrentDirectives can
  // index the result with a mask offset.
  std::vector<TMaskStringChar> out(m.size());
  Reverse = false;
  TMaskDirectives caseDir;
  // position advances only for characters that take a place in the edit text. In a mask of an
  // upper-case directive and two input characters, the entries get positions -1, 0 and 1.
  int position = 0;
  size_t i = 0;
  for (; i < m.size(); ++i) {
    const char32_t c = m[i];
    TMaskStringChar& e = out[i];
    // The first unescaped field separator ends the body; it and everything after it are typed
    // after the loop.
    if (c == MaskFieldSeparator) break;
    // An escape turns the next character into a literal, even a mask character or a separator. An
    // escape with nothing after it remains a lone directive and takes no position.
    if (c == mDirLiteral) {
      e.Type = mcDirective;
      e.Directives = caseDir;
      if (i + 1 < m.size()) {
        ++i;
        TMaskStringChar& lit = out[i];
        lit.Type = mcLiteral;
        lit.Directives = caseDir + mdLiteralChar;
        lit.Position = position++;
      }
      continue;
    }
    if (c == mDirReverse) {
      e.Type = mcDirective;
      e.Directives = caseDir;
      Reverse = true;
      continue;
    }
    // The lower-then-upper pair switches case conversion off. It is tested before the
    // single-character case so that the pair is not read as lower followed by upper; both entries
    // keep empty directives.
    if (c == mDirLowerCase && i + 1 < m.size() && m[i + 1] == mDirUpperCase) {
      caseDir = {};
      e.Type = mcDirective;
      out[i + 1].Type = mcDirective;
      ++i;
      continue;
    }
    if (c == mDirUpperCase || c == mDirLowerCase) {
      // A case directive replaces the one in force rather than adding to it, so at most one of
      // upper or lower applies at a time.
      caseDir = {c == mDirUpperCase ? mdUpperCase : mdLowerCase};
      e.Type = mcDirective;
      e.Directives = caseDir;
      continue;
    }
    e.Directives = caseDir;
    e.Position = position++;
    if (IsMaskChar(c))
      e.Type = IsOptionalMaskChar(c) ? mcMaskOpt : mcMask;
    else if (c == mMskTimeSeparator || c == mMskDateSeparator)
      e.Type = mcIntlLiteral;
    else
      e.Type = mcLiteral;
  }
  // i is below m.size() only when the loop stopped at a separator. The field entries keep Position
  // -1, so ParseEditMask leaves them out of the positions.
  if (i < m.size()) {
    out[i].Type = mcFieldSeparator;
    for (size_t k = i + 1; k < m.size(); ++k) out[k].Type = m[k] == MaskFieldSeparator ? mcFieldSeparator : mcField;
  }
  // The reverse mark is added after the whole scan, so body characters that come before the "!"
  // get it too.
  if (Reverse)
    for (auto& e : out)
      if (e.Type != mcNone && e.Type != mcFieldSeparator && e.Type != mcField) e.Directives += mdReverseDir;
  return out;
}

// An escaped character is stepped over, so an escaped separator is never taken for the field
// start. The result is a code point index, not a byte offset.
int FieldSeparator(const std::u32string& m) {
  for (size_t i = 0; i < m.size(); ++i) {
    if (m[i] == mDirLiteral) {
      ++i;
      continue;
    }
    if (m[i] == MaskFieldSeparator) return static_cast<int>(i);
  }
  return -1;
}

// The save and blank fields (empty views when absent).
void Fields(const std::u32string& m, std::u32string& Save, std::u32string& Blank, bool& HasBlank) {
  // The outputs are cleared first, so a mask without fields leaves an empty Save and Blank and
  // HasBlank false.
  Save.clear();
  Blank.clear();
  HasBlank = false;
  const int sep = FieldSeparator(m);
  if (sep < 0) return;
  const std::u32string rest = m.substr(static_cast<size_t>(sep) + 1);
  // Within the fields, escapes are not honoured. Save is the text between the first and second
  // separators, and Blank is everything after the second; callers use only Blank's first
  // character.
  const size_t sep2 = rest.find(MaskFieldSeparator);
  if (sep2 == std::u32string::npos) {
    Save = rest;
    return;
  }
  Save = rest.substr(0, sep2);
  Blank = rest.substr(sep2 + 1);
  HasBlank = true;
}

char32_t LiteralOf(const TMaskPosition& p) { return p.Literal; }

// A space means empty except at ASCII positions, where it is real input; the blank character is
// empty everywhere.
bool IsEmptyChar(const TMaskPosition& p, char32_t c, char32_t blank) {
  return c == blank || (c == U' ' && p.MaskChar != mMskAscii && p.MaskChar != mMskAsciiOpt);
}

// The character an input position stores for Ch placed through the mask:
// case converted, and a space that means "empty" turned into the blank.
char32_t Placed(const TMaskPosition& p, char32_t ch, char32_t blank) {
  // Spaces are mapped before the case conversion, so a space at a non-ASCII position is stored as
  // the blank and never reaches ConvertCase.
  if (ch == U' ' && p.MaskChar != mMskAscii && p.MaskChar != mMskAsciiOpt) return blank;
  return ConvertCase(ch, p.Directives);
}

// The literal a walk from position i in direction step meets first (0:
// none).
char32_t NextLiteral(const TParsedMask& mask, int i, int step) {
  // The walk starts at i itself and runs in direction step to the end of the mask; 0 doubles as
  // "no literal".
  for (int k = i; k >= 0 && k < mask.Length(); k += step) {
    const TMaskPosition& p = mask.Positions[static_cast<size_t>(k)];
    if (p.IsLiteral()) return p.Literal;
  }
  return 0;
}

// Whether v has one character per position of the mask, with every literal
// position holding its literal.
bool HasMaskShape(const TParsedMask& mask, const std::u32string& v) {
  // Both the length and the indexing are in code points; a single character off moves every later
  // one, so the shape check fails.
  if (v.size() != static_cast<size_t>(mask.Length())) return false;
  for (int i = 0; i < mask.Length(); ++i) {
    const TMaskPosition& p = mask.Positions[static_cast<size_t>(i)];
    if (p.IsLiteral() && v[static_cast<size_t>(i)] != p.Literal) return false;
  }
  return true;
}

}  // namespace

// [SECTION] Parsing

TParsedMask ParseEditMask(std::string_view EditMask, const TFormatSettings& Settings) {
  // Positions ends up holding one entry per edit-text character; directives and the field part
  // leave no entry.
  TParsedMask out;
  const std::u32string m = ToChars(EditMask);
  bool reverse = false;
  const std::vector<TMaskStringChar> cls = ClassifyMask(m, reverse);
  out.Reverse = reverse;
  for (size_t i = 0; i < m.size(); ++i) {
    const TMaskStringChar& e = cls[i];
    if (e.Position < 0) continue;
    TMaskPosition p;
    p.CharType = e.Type;
    p.MaskChar = m[i];
    // Only the case directives are kept per position; the reverse mark moves to out.Reverse and
    // the escape mark has already done its work.
    p.Directives = e.Directives * TMaskDirectives{mdUpperCase, mdLowerCase};
    // Separators come from Settings as single bytes, widened through unsigned char, so a byte of
    // 0x80 or above becomes the code point of that value.
    if (e.Type == mcIntlLiteral)
      p.Literal = m[i] == mMskTimeSeparator ? char32_t(static_cast<unsigned char>(Settings.TimeSeparator))
                                            : char32_t(static_cast<unsigned char>(Settings.DateSeparator));
    else if (e.Type == mcLiteral)
      p.Literal = (m[i] == mMskSpace && !e.Directives.Contains(mdLiteralChar)) ? U' ' : m[i];
    out.Positions.push_back(p);
  }
  std::u32string save, blank;
  bool hasBlank = false;
  Fields(m, save, blank, hasBlank);
  // A mask without a save field keeps its literals; only a save field starting with MaskNoSave
  // turns that off. Without a blank field, DefaultBlank is used.
  out.SaveLiterals = save.empty() || save[0] != MaskNoSave;
  out.Blank = blank.empty() ? DefaultBlank : blank[0];
  return out;
}

// Ch is both input and output: on success it holds the case-converted character. Literal positions
// accept only their exact literal, while control characters and DEL fail at any input position.
bool MaskCharFits(const TMaskPosition& P, char32_t& Ch) {
  if (P.IsLiteral()) return Ch == P.Literal;
  if (Ch < U' ' || Ch == 0x7F) return false;
  // A space is accepted at optional positions and at a required ASCII position, and it is returned
  // unconverted.
  if (Ch == U' ') return P.CharType == mcMaskOpt || P.MaskChar == mMskAscii;
  bool ok = false;
  switch (P.MaskChar) {
    case mMskAlpha:
    case mMskAlphaOpt: ok = IsLetter(Ch); break;
    case mMskAlphaNum:
    case mMskAlphaNumOpt: ok = IsLetterOrDigit(Ch); break;
    case mMskAscii:
    case mMskAsciiOpt: ok = true; break;
    case mMskNumeric:
    case mMskNumericOpt: ok = IsDigit(Ch); break;
    case mMskNumSymOpt: ok = IsDigit(Ch) || Ch == U'+' || Ch == U'-'; break;
    default: break;
  }
  if (ok) Ch = ConvertCase(Ch, P.Directives);
  return ok;
}

// [SECTION] Questions about a mask string

int MaskGetFldSeparator(std::string_view EditMask) { return FieldSeparator(ToChars(EditMask)); }

// This reads the same field as ParseEditMask but leaves the body unparsed.
bool MaskGetMaskSave(std::string_view EditMask) {
  std::u32string save, blank;
  bool hasBlank = false;
  Fields(ToChars(EditMask), save, blank, hasBlank);
  return save.empty() || save[0] != MaskNoSave;
}

char32_t MaskGetMaskBlank(std::string_view EditMask) {
  std::u32string save, blank;
  bool hasBlank = false;
  Fields(ToChars(EditMask), save, blank, hasBlank);
  return blank.empty() ? DefaultBlank : blank[0];
}

// MaskOffset counts code points of the mask string, including directives and fields; an
// out-of-range offset gives mcNone.
TMaskCharType MaskGetCharType(std::string_view EditMask, int MaskOffset) {
  const std::u32string m = ToChars(EditMask);
  if (MaskOffset < 0 || MaskOffset >= static_cast<int>(m.size())) return mcNone;
  bool reverse = false;
  return ClassifyMask(m, reverse)[static_cast<size_t>(MaskOffset)].Type;
}

// Unlike ParseEditMask's positions, the result keeps mdLiteralChar and mdReverseDir.
TMaskDirectives MaskGetCurrentDirectives(std::string_view EditMask, int MaskOffset) {
  const std::u32string m = ToChars(EditMask);
  if (MaskOffset < 0 || MaskOffset >= static_cast<int>(m.size())) return {};
  bool reverse = false;
  return ClassifyMask(m, reverse)[static_cast<size_t>(MaskOffset)].Directives;
}

// This reads the global FormatSettings, whereas ParseEditMask takes its separators from the
// Settings it is given.
char32_t MaskIntlLiteralToChar(char32_t IChar) {
  if (IChar == mMskTimeSeparator) return char32_t(static_cast<unsigned char>(FormatSettings.TimeSeparator));
  if (IChar == mMskDateSeparator) return char32_t(static_cast<unsigned char>(FormatSettings.DateSeparator));
  return IChar;
}

// The offset may equal the mask's length, meaning its end. The result is the number of edit
// positions before the offset: with an upper-case directive and two input characters, offset 2
// gives 1. Any offset past the first separator gives -1.
int MaskOffsetToOffset(std::string_view EditMask, int MaskOffset) {
  const std::u32string m = ToChars(EditMask);
  if (MaskOffset < 0 || MaskOffset > static_cast<int>(m.size())) return -1;
  bool reverse = false;
  const std::vector<TMaskStringChar> cls = ClassifyMask(m, reverse);
  int count = 0;
  for (int i = 0; i < MaskOffset; ++i) {
    const TMaskStringChar& e = cls[static_cast<size_t>(i)];
    if (e.Type == mcFieldSeparator || e.Type == mcField) return -1;
    if (e.Position >= 0) ++count;
  }
  if (MaskOffset < static_cast<int>(m.size())) {
    const TMaskCharType t = cls[static_cast<size_t>(MaskOffset)].Type;
    if (t == mcFieldSeparator || t == mcField) return count;
  }
  return count;
}

bool IsLiteralChar(std::string_view EditMask, int Offset) { return ParseEditMask(EditMask).IsLiteral(Offset); }

// The count is in code points: one per edit position, with directives and fields excluded.
int MaskGetMaxChars(std::string_view EditMask) { return ParseEditMask(EditMask).Length(); }

// [SECTION] Texts through a mask

std::string MaskDoFormatText(const TParsedMask& Mask, std::string_view Value, char32_t Blank) {
  // Value is taken as raw characters: literals in it are not skipped, and characters left over
  // once the positions are full are dropped. In a mask of two inputs, a literal and two inputs
  // with blank "_", "123" gives "12-3_" forwards; reversed, filled from the end, it gives "_1-23".
  const std::u32string v = ToChars(Value);
  const int n = Mask.Length();
  std::u32string out(static_cast<size_t>(n), Blank);
  const int step = Mask.Reverse ? -1 : 1;
  int vi = Mask.Reverse ? static_cast<int>(v.size()) - 1 : 0;
  for (int k = 0; k < n; ++k) {
    const int i = Mask.Reverse ? n - 1 - k : k;
    const TMaskPosition& p = Mask.Positions[static_cast<size_t>(i)];
    if (p.IsLiteral()) {
      out[static_cast<size_t>(i)] = LiteralOf(p);
      continue;
    }
    if (vi >= 0 && vi < static_cast<int>(v.size())) {
      out[static_cast<size_t>(i)] = Placed(p, v[static_cast<size_t>(vi)], Blank);
      vi += step;
    }
  }
  return ToUtf8(out);
}

// Value may carry literals, and those are consumed where they match. With two inputs, "-" and two
// inputs, "1-23" gives "1_-23": at position 1 the "-" matches the next literal, so that position
// stays blank and the "-" is used by the literal.
std::string PadInputLiterals(const TParsedMask& Mask, std::string_view Value, char32_t Blank) {
  const std::u32string v = ToChars(Value);
  const int n = Mask.Length();
  std::u32string out(static_cast<size_t>(n), Blank);
  if (HasMaskShape(Mask, v)) {
    // A value in the mask's shape (what Text reads) is taken position by
    // position. Guessing at early literals here would misread it whenever
    // a position holds the character of the literal after it: a blank read
    // as a space before a space literal, or a "-" typed into a "#" before
    // a "-".
    for (int i = 0; i < n; ++i) {
      const TMaskPosition& p = Mask.Positions[static_cast<size_t>(i)];
      out[static_cast<size_t>(i)] = p.IsLiteral() ? LiteralOf(p) : Placed(p, v[static_cast<size_t>(i)], Blank);
    }
    return ToUtf8(out);
  }
  const int step = Mask.Reverse ? -1 : 1;
  int vi = Mask.Reverse ? static_cast<int>(v.size()) - 1 : 0;
  auto more = [&] { return vi >= 0 && vi < static_cast<int>(v.size()); };
  for (int k = 0; k < n; ++k) {
    const int i = Mask.Reverse ? n - 1 - k : k;
    const TMaskPosition& p = Mask.Positions[static_cast<size_t>(i)];
    if (p.IsLiteral()) {
      out[static_cast<size_t>(i)] = LiteralOf(p);
      if (more() && v[static_cast<size_t>(vi)] == p.Literal) vi += step;
      continue;
    }
    // Once the value runs out, the remaining positions keep Blank.
    if (!more()) continue;
    const char32_t c = v[static_cast<size_t>(vi)];
    // The value reached the next literal early: this position stays blank.
    const char32_t lit = NextLiteral(Mask, i, step);
    if (lit != 0 && c == lit) continue;
    out[static_cast<size_t>(i)] = Placed(p, c, Blank);
    vi += step;
  }
  return ToUtf8(out);
}

std::string MaskDoFormatText(std::string_view EditMask, std::string_view Value, char32_t Blank) {
  return MaskDoFormatText(ParseEditMask(EditMask), Value, Blank);
}

std::string PadInputLiterals(std::string_view EditMask, std::string_view Value, char32_t Blank) {
  return PadInputLiterals(ParseEditMask(EditMask), Value, Blank);
}

// The text is formatted with spaces as the blank.
std::string FormatMaskText(std::string_view EditMask, std::string_view Value) {
  const TParsedMask mask = ParseEditMask(EditMask);
  return mask.SaveLiterals ? PadInputLiterals(mask, Value, U' ') : MaskDoFormatText(mask, Value, U' ');
}

// Literals are forced into place and other characters are copied by index without checking them; a
// short text is padded with Blank and a long one is cut to the mask's length.
std::string MaskConformEditText(const TParsedMask& Mask, std::string_view EditText) {
  const std::u32string v = ToChars(EditText);
  const int n = Mask.Length();
  std::u32string out(static_cast<size_t>(n), Mask.Blank);
  for (int i = 0; i < n; ++i) {
    const TMaskPosition& p = Mask.Positions[static_cast<size_t>(i)];
    if (p.IsLiteral())
      out[static_cast<size_t>(i)] = p.Literal;
    else if (i < static_cast<int>(v.size()))
      out[static_cast<size_t>(i)] = v[static_cast<size_t>(i)];
  }
  return ToUtf8(out);
}

std::string MaskRemoveFormat(const TParsedMask& Mask, std::string_view EditText) {
  // Conforming first guarantees Length code points, so the index below stays in range.
  const std::u32string v = ToChars(MaskConformEditText(Mask, EditText));
  std::u32string raw;
  for (int i = 0; i < Mask.Length(); ++i)
    if (!Mask.Positions[static_cast<size_t>(i)].IsLiteral()) raw += v[static_cast<size_t>(i)];
  // Blanks are trimmed only on the side the filling never reached (the end going forwards, the
  // start in reverse); the blanks left inside become spaces. "12-3_" yields "123".
  if (Mask.Reverse) {
    size_t k = 0;
    while (k < raw.size() && raw[k] == Mask.Blank) ++k;
    raw.erase(0, k);
  } else {
    while (!raw.empty() && raw.back() == Mask.Blank) raw.pop_back();
  }
  for (char32_t& c : raw)
    if (c == Mask.Blank) c = U' ';
  return ToUtf8(raw);
}

// With SaveLiterals, the raw characters are set back among the literals. Because MaskRemoveFormat
// trimmed the unused side, a reverse mask keeps them right-aligned, and unfilled positions become
// spaces rather than the blank.
std::string MaskEditTextToText(const TParsedMask& Mask, std::string_view EditText) {
  const std::string raw = MaskRemoveFormat(Mask, EditText);
  if (!Mask.SaveLiterals) return raw;
  // Back among the literals; the spaces stay spaces.
  const std::u32string v = ToChars(raw);
  const int n = Mask.Length();
  std::u32string out(static_cast<size_t>(n), U' ');
  const int step = Mask.Reverse ? -1 : 1;
  int vi = Mask.Reverse ? static_cast<int>(v.size()) - 1 : 0;
  for (int k = 0; k < n; ++k) {
    const int i = Mask.Reverse ? n - 1 - k : k;
    const TMaskPosition& p = Mask.Positions[static_cast<size_t>(i)];
    if (p.IsLiteral()) {
      out[static_cast<size_t>(i)] = p.Literal;
    } else if (vi >= 0 && vi < static_cast<int>(v.size())) {
      out[static_cast<size_t>(i)] = v[static_cast<size_t>(vi)];
      vi += step;
    }
  }
  return ToUtf8(out);
}

// With saved literals the value may contain literals, so PadInputLiterals matches them; otherwise
// the value is raw and MaskDoFormatText fills positions in order.
std::string MaskTextToEditText(const TParsedMask& Mask, std::string_view Value) {
  return Mask.SaveLiterals ? PadInputLiterals(Mask, Value, Mask.Blank) : MaskDoFormatText(Mask, Value, Mask.Blank);
}

// A text shorter than the mask reads as blank at the missing positions. An empty position fails
// only when it is required, and a filled one must pass MaskCharFits. Pos gets the index of the
// first failure and is left untouched on success.
bool MaskValidateText(const TParsedMask& Mask, std::string_view EditText, int& Pos) {
  const std::u32string v = ToChars(EditText);
  for (int i = 0; i < Mask.Length(); ++i) {
    const TMaskPosition& p = Mask.Positions[static_cast<size_t>(i)];
    if (p.IsLiteral()) continue;
    const bool present = i < static_cast<int>(v.size());
    char32_t c = present ? v[static_cast<size_t>(i)] : Mask.Blank;
    const bool empty = IsEmptyChar(p, c, Mask.Blank);
    if (empty ? p.IsRequired() : !MaskCharFits(p, c)) {
      Pos = i;
      return false;
    }
  }
  return true;
}
