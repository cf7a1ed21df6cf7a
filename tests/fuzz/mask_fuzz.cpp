// The edit-mask grammar. The input is a mask string, a line break and a
// text. The mask is parsed and asked about through every helper (which must
// agree with each other), the text is formatted through it and validated,
// and texts move between the edit text and Text: reading Text and setting it
// back must give the edit text again, for the edit text a user could type
// and for the one a program's Text gives.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/ui/mask.h"
#include "host/ui/mask_internal.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using vxmask::ToChars;
using vxmask::ToUtf8;

// Masks and texts of controls are short; longer inputs only slow the search.
constexpr size_t kMaxMaskBytes = 96;
constexpr size_t kMaxTextBytes = 256;

bool IsAsciiPosition(const TMaskPosition& p) { return p.MaskChar == mMskAscii || p.MaskChar == mMskAsciiOpt; }

// An edit text in the mask's shape: one character per position, every
// literal position holding its literal.
void CheckShape(const TParsedMask& mask, const std::string& editText) {
  const std::u32string chars = ToChars(editText);
  VX_FUZZ_CHECK(chars.size() == static_cast<size_t>(mask.Length()));
  for (int i = 0; i < mask.Length(); ++i) {
    const TMaskPosition& p = mask.Positions[static_cast<size_t>(i)];
    if (p.IsLiteral()) VX_FUZZ_CHECK(chars[static_cast<size_t>(i)] == p.Literal);
  }
}

// The edit text a user gets by typing text into the empty edit position by
// position: a character the position refuses leaves it blank, and a space
// leaves a position other than "C"/"c" blank, as the edit does.
std::string TypedEditText(const TParsedMask& mask, const std::u32string& text) {
  std::u32string out;
  size_t next = 0;
  for (const TMaskPosition& p : mask.Positions) {
    if (p.IsLiteral()) {
      out += p.Literal;
      continue;
    }
    char32_t c = next < text.size() ? text[next++] : mask.Blank;
    if (c == mask.Blank || !MaskCharFits(p, c) || (c == U' ' && !IsAsciiPosition(p))) c = mask.Blank;
    out += c;
  }
  return ToUtf8(out);
}

// Text read from EditText and set back gives EditText again. The one
// exception: a blank in a "C"/"c" position reads as a space, and a space is
// a character there, so it may come back as a space.
void CheckRoundTrip(const TParsedMask& mask, const std::string& editText) {
  CheckShape(mask, editText);
  const std::string text = MaskEditTextToText(mask, editText);
  const std::string back = MaskConformEditText(mask, MaskTextToEditText(mask, text));
  CheckShape(mask, back);
  const std::u32string before = ToChars(editText), after = ToChars(back);
  for (int i = 0; i < mask.Length(); ++i) {
    const size_t k = static_cast<size_t>(i);
    if (after[k] == before[k]) continue;
    VX_FUZZ_CHECK(IsAsciiPosition(mask.Positions[k]) && before[k] == mask.Blank && after[k] == U' ');
  }
  // And the text read stays what it was.
  VX_FUZZ_CHECK(MaskEditTextToText(mask, back) == text);
  // Validating never points outside the edit text.
  int pos = -1;
  if (!MaskValidateText(mask, back, pos)) VX_FUZZ_CHECK(pos >= 0 && pos < mask.Length());
}

// The helpers that take the mask string agree with the parsed mask.
void CheckMaskQuestions(std::string_view maskString, const TParsedMask& mask) {
  VX_FUZZ_CHECK(MaskGetMaxChars(maskString) == mask.Length());
  VX_FUZZ_CHECK(MaskGetMaskSave(maskString) == mask.SaveLiterals);
  VX_FUZZ_CHECK(MaskGetMaskBlank(maskString) == mask.Blank);
  const int maskChars = static_cast<int>(ToChars(maskString).size());
  const int separator = MaskGetFldSeparator(maskString);
  VX_FUZZ_CHECK(separator >= -1 && separator < maskChars);
  if (separator >= 0) VX_FUZZ_CHECK(MaskGetCharType(maskString, separator) == mcFieldSeparator);
  // Walking the mask string meets the positions in order, each with the
  // type the parsed mask gives it.
  int position = 0;
  for (int k = 0; k < maskChars; ++k) {
    const TMaskCharType type = MaskGetCharType(maskString, k);
    const int offset = MaskOffsetToOffset(maskString, k);
    if (type == mcField || type == mcFieldSeparator) {
      VX_FUZZ_CHECK(separator >= 0 && k >= separator);
      continue;
    }
    VX_FUZZ_CHECK(separator < 0 || k < separator);
    VX_FUZZ_CHECK(offset == position);
    if (type == mcDirective || type == mcNone) continue;
    VX_FUZZ_CHECK(position < mask.Length());
    const TMaskPosition& p = mask.Positions[static_cast<size_t>(position)];
    VX_FUZZ_CHECK(p.CharType == type);
    VX_FUZZ_CHECK(IsLiteralChar(maskString, position) == p.IsLiteral());
    ++position;
  }
  VX_FUZZ_CHECK(position == mask.Length());
  VX_FUZZ_CHECK(MaskGetCharType(maskString, -1) == mcNone && MaskGetCharType(maskString, maskChars) == mcNone);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view input(reinterpret_cast<const char*>(Data), Size);
  const size_t split = input.find('\n');
  const std::string_view maskString = input.substr(0, split);
  const std::string_view text = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  if (maskString.size() > kMaxMaskBytes || text.size() > kMaxTextBytes) return 0;

  const TParsedMask mask = ParseEditMask(maskString);
  CheckMaskQuestions(maskString, mask);

  // Formatting gives one character per position whatever the text.
  const std::string formatted = FormatMaskText(maskString, text);
  VX_FUZZ_CHECK(static_cast<int>(ToChars(formatted).size()) == mask.Length());
  CheckShape(mask, MaskDoFormatText(mask, text, mask.Blank));
  CheckShape(mask, PadInputLiterals(mask, text, mask.Blank));
  const std::string conformed = MaskConformEditText(mask, text);
  CheckShape(mask, conformed);
  int pos = -1;
  if (!MaskValidateText(mask, text, pos)) VX_FUZZ_CHECK(pos >= 0 && pos < mask.Length());
  (void)MaskRemoveFormat(mask, text);

  // The round trip, from what a user types and from what a program sets.
  CheckRoundTrip(mask, TypedEditText(mask, ToChars(text)));
  CheckRoundTrip(mask, MaskConformEditText(mask, MaskTextToEditText(mask, text)));
  return 0;
}
