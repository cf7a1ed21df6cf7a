// Edit masks and the masked edit (TCustomMaskEdit / TMaskEdit).
//
// An edit mask has up to three fields separated by ";":
//
//   mask[;save[;blank]]      e.g.  "!\(999\)000-0000;1;_"
//
// - mask: one character per position of the edit text, plus directives that
//   take no position ("!", ">", "<", "<>", "\").
// - save: "0" leaves the literal characters out of Text; anything else (and
//   no field at all) keeps them.
// - blank: the character shown in positions nobody filled ("_" without it).
//
// Mask characters:
//   !   blanks of unfilled optional positions lead instead of trailing: a
//       value set through the mask is placed from the right, and Text drops
//       the leading blanks (without "!": placed from the left, trailing
//       blanks dropped)
//   >   following characters upper case (until "<")
//   <   following characters lower case (until ">")
//   <>  no case conversion
//   \   the next character is a literal
//   L l letter (required / optional)
//   A a letter or digit (required / optional)
//   C c any character (required / optional)
//   0 9 digit (required / optional)
//   #   digit, "+" or "-" (optional)
//   :   the time separator of FormatSettings
//   /   the date separator of FormatSettings
//   _   a literal space
//   every other character is a literal.
//
// Positions and offsets are counted in characters (code points) of the
// UTF-8 texts, like every position of the edit controls.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/datetime.h"
#include "host/core/set.h"
#include "host/core/sysutils.h"
#include "host/ui/edits.h"

// [SECTION] Mask characters

constexpr char32_t MaskFieldSeparator = U';';
constexpr char32_t MaskNoSave = U'0';
constexpr char32_t DefaultBlank = U'_';

constexpr char32_t mDirReverse = U'!';
constexpr char32_t mDirUpperCase = U'>';
constexpr char32_t mDirLowerCase = U'<';
constexpr char32_t mDirLiteral = U'\\';

constexpr char32_t mMskAlpha = U'L';
constexpr char32_t mMskAlphaOpt = U'l';
constexpr char32_t mMskAlphaNum = U'A';
constexpr char32_t mMskAlphaNumOpt = U'a';
constexpr char32_t mMskAscii = U'C';
constexpr char32_t mMskAsciiOpt = U'c';
constexpr char32_t mMskNumeric = U'0';
constexpr char32_t mMskNumericOpt = U'9';
constexpr char32_t mMskNumSymOpt = U'#';
constexpr char32_t mMskTimeSeparator = U':';
constexpr char32_t mMskDateSeparator = U'/';
constexpr char32_t mMskSpace = U'_';

// What a character of a mask string is.
//   mcLiteral      a fixed character of the edit text
//   mcIntlLiteral  a separator taken from FormatSettings (":" and "/")
//   mcDirective    "!", ">", "<", "<>" or the "\" before a literal
//   mcMask         a position the user must fill
//   mcMaskOpt      a position the user may leave blank
//   mcFieldSeparator / mcField  the ";" after the mask and the fields after it
enum TMaskCharType { mcNone, mcLiteral, mcIntlLiteral, mcDirective, mcMask, mcMaskOpt, mcFieldSeparator, mcField };
enum TMaskDirective { mdReverseDir, mdUpperCase, mdLowerCase, mdLiteralChar };
using TMaskDirectives = TSet<TMaskDirective>;

// One position of the edit text.
struct TMaskPosition {
  TMaskCharType CharType = mcLiteral;  // mcLiteral, mcIntlLiteral, mcMask or mcMaskOpt
  char32_t MaskChar = 0;               // the mask character ("0", "L", ...; a literal's own character)
  char32_t Literal = 0;                // what a literal position shows
  TMaskDirectives Directives;          // the case conversion in force (mdUpperCase / mdLowerCase)

  bool IsLiteral() const { return CharType == mcLiteral || CharType == mcIntlLiteral; }
  bool IsRequired() const { return CharType == mcMask; }
};

// A mask string taken apart.
struct TParsedMask {
  std::vector<TMaskPosition> Positions;  // one per character of the edit text
  bool Reverse = false;                  // "!"
  bool SaveLiterals = true;              // the save field
  char32_t Blank = DefaultBlank;         // the blank field

  bool Empty() const { return Positions.empty(); }
  int Length() const { return static_cast<int>(Positions.size()); }
  bool IsLiteral(int Offset) const {
    return Offset >= 0 && Offset < Length() && Positions[static_cast<size_t>(Offset)].IsLiteral();
  }
};

// Separators of ":" and "/" come from Settings.
TParsedMask ParseEditMask(std::string_view EditMask, const TFormatSettings& Settings = FormatSettings);

// Whether Ch may go into position P; converts Ch to the position's case.
// Optional positions take a space too (a position left empty); a literal
// position takes only its own literal.
bool MaskCharFits(const TMaskPosition& P, char32_t& Ch);

// The character offset in the mask string of the ";" that ends the mask
// field (a "\" in front makes a ";" a literal), or -1.
int MaskGetFldSeparator(std::string_view EditMask);
// The save field: false only when it starts with "0".
bool MaskGetMaskSave(std::string_view EditMask);
// The blank field's character, "_" when the field is absent or empty.
char32_t MaskGetMaskBlank(std::string_view EditMask);
// The type of the mask string's character at MaskOffset (mcNone outside).
TMaskCharType MaskGetCharType(std::string_view EditMask, int MaskOffset);
// The directives in force at MaskOffset: the case conversion set by the
// directives before it, mdReverseDir when the mask holds "!", and
// mdLiteralChar when the character there is one made literal by "\".
TMaskDirectives MaskGetCurrentDirectives(std::string_view EditMask, int MaskOffset);
// ":" and "/" as FormatSettings' separators; other characters unchanged.
char32_t MaskIntlLiteralToChar(char32_t IChar);
// The position in the edit text of the mask string's character at
// MaskOffset (the number of positions before it), -1 outside the mask field.
int MaskOffsetToOffset(std::string_view EditMask, int MaskOffset);
// Whether position Offset of the edit text is a literal.
bool IsLiteralChar(std::string_view EditMask, int Offset);
// The number of positions of the edit text.
int MaskGetMaxChars(std::string_view EditMask);

// Places Value, the characters of the positions without any literal, into
// the mask: from the left, or from the right with "!". Empty positions get
// Blank, literal positions their literal.
std::string MaskDoFormatText(std::string_view EditMask, std::string_view Value, char32_t Blank);
// Places Value, a text that may hold the mask's literals, into the mask.
// A Value in the mask's shape (one character per position, each literal
// position holding its literal, as Text reads) goes in position by
// position. Otherwise a literal of Value that matches the literal at its
// place is taken as that literal, and one that arrives early leaves the
// positions before that literal blank; from the right with "!".
std::string PadInputLiterals(std::string_view EditMask, std::string_view Value, char32_t Blank);
// Value formatted for display: PadInputLiterals when the mask saves its
// literals (Value then holds them), MaskDoFormatText otherwise; empty
// positions are spaces.
std::string FormatMaskText(std::string_view EditMask, std::string_view Value);

// The same over a parsed mask. Spaces of Value that land in positions other
// than "C"/"c" become the blank.
std::string MaskDoFormatText(const TParsedMask& Mask, std::string_view Value, char32_t Blank);
std::string PadInputLiterals(const TParsedMask& Mask, std::string_view Value, char32_t Blank);
// An edit text brought to the mask's shape: one character per position
// (missing ones blank), literal positions showing their literal.
std::string MaskConformEditText(const TParsedMask& Mask, std::string_view EditText);
// The characters of the input positions of EditText with the unfilled
// ends dropped (leading blanks with "!", trailing ones without) and the
// remaining blanks turned into spaces.
std::string MaskRemoveFormat(const TParsedMask& Mask, std::string_view EditText);
// What Text reads for EditText: MaskRemoveFormat, placed back among the
// literals (empty positions as spaces) when the mask saves its literals.
std::string MaskEditTextToText(const TParsedMask& Mask, std::string_view EditText);
// The edit text that setting Text to Value gives. Setting the Text an edit
// text reads gives that edit text back, except that a blank in a "C"/"c"
// position may come back as a space: Text shows both as a space, and a
// space is a character there.
std::string MaskTextToEditText(const TParsedMask& Mask, std::string_view Value);
// Whether EditText satisfies the mask: every required position filled and
// every filled position holding a character it accepts. Pos is the first
// position that does not.
bool MaskValidateText(const TParsedMask& Mask, std::string_view EditText, int& Pos);

// [SECTION] TCustomMaskEdit

// Raised when the text does not satisfy the mask.
VX_DECLARE_EXCEPTION(EDBEditError, Exception)

inline constexpr char SMaskEditErr[] = "Invalid input value.  Use escape key to abandon changes";

enum TMaskedStateItem { msMasked, msReEnter, msDBSetText };
using TMaskedState = TSet<TMaskedStateItem>;

// Sender; ErrorMsg starts empty, a handler that sets it replaces the error
// raised.
using TValidateErrorEvent = std::function<void(TObject* Sender, std::string& ErrorMsg)>;

// An edit whose text follows an edit mask. Without a mask it is a plain
// TCustomEdit. With one, the edit text always has one character per
// position; typing overwrites position by position (the current position
// is shown selected), the caret skips literals, a character the position
// does not accept is refused with a beep, Backspace and Delete blank
// positions instead of removing them, and Escape restores the text the
// edit had when it got the focus. Leaving the edit validates the text.
class TCustomMaskEdit : public TCustomEdit {
public:
  explicit TCustomMaskEdit(TComponent* AOwner);
  std::string ClassName() const override { return "TCustomMaskEdit"; }

  // ---- The mask
  const std::string& EditMask() const { return FEditMask; }
  // Reformats the present text through the new mask; MaxLength becomes the
  // number of positions (0 when the mask is cleared).
  void SetEditMask(const std::string& Value);
  bool IsMasked() const { return FMaskState.Contains(msMasked); }
  const TParsedMask& ParsedMask() const { return FMask; }
  TMaskedState MaskState() const { return FMaskState; }

  // ---- Texts
  // What the user sees: literals and blanks included.
  std::string EditText() const { return GetEditText(); }
  // Brought to the mask's shape (see MaskConformEditText).
  void SetEditText(const std::string& Value);
  // What the program reads: see MaskEditTextToText. Setting it places the
  // value through the mask (with the literals when the mask saves them).
  std::string Text() const;
  void SetText(const std::string& Value);
  // Masked: every position blank.
  void Clear();

  // Raises EDBEditError (through ValidateError) when the text was modified
  // and does not satisfy the mask; the caret goes to the first position at
  // fault and the edit keeps (or takes back) the focus.
  virtual void ValidateEdit();

  TValidateErrorEvent OnValidateError;

  // Published: TCustomEdit's, with Text going through the mask.
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& PublishedProperties() const override;

protected:
  // ---- Hooks
  virtual std::string GetEditText() const;
  // Whether Value satisfies the mask; Pos is the first position at fault.
  virtual bool Validate(const std::string& Value, int& Pos);
  // The error: OnValidateError's message when it gives one, else a beep and
  // SMaskEditErr.
  virtual void ValidateError();
  // Escape: the text the edit had on entering, when modified since.
  virtual void Reset();

  // ---- Positions
  int GetMaxChars() const { return FMask.Length(); }
  // The first / last input position (GetMaxChars() when there is none).
  int GetFirstEditChar() const;
  int GetLastEditChar() const;
  // The first input position at or after Offset (GetMaxChars() when none).
  int GetNextEditChar(int Offset) const;
  // The last input position at or before Offset, else the first one.
  int GetPriorEditChar(int Offset) const;
  // Puts the caret on Pos, selecting the character there (the overwrite
  // position); at or past the end, an empty selection at the end.
  void SetCursor(int Pos);
  // Without a selection, selects the character at the caret.
  void CheckCursor();
  void ReformatText(const std::string& NewMask);

  // ---- Editing steps
  // Blanks the input positions in [Start, Start + Len) of the edit text.
  void BlankRange(int Start, int Len);
  // Backspace / Delete.
  void DeleteKeys(uint16_t Key);
  // Left / Right (without Shift).
  void ArrowKeys(uint16_t Key, TShiftState Shift);
  void HomeEndKeys(uint16_t Key, TShiftState Shift);
  // A typed character; false when it was refused.
  bool CharKeys(char32_t Key);
  // Where Ch given at Offset goes: Target is the position that stores it
  // (-1 when it only moves on, as a literal does) and Next the position
  // after it; Ch becomes what the position stores. False when it fits
  // nowhere.
  bool PlaceChar(char32_t& Ch, int Offset, int& Target, int& Next) const;
  // Ch typed at Offset: true when the text or the caret moved.
  bool InputChar(char32_t Ch, int Offset);
  // The edit text's characters, in the mask's shape.
  std::u32string EditChars() const;
  // Replaces the characters [Start, Start + Len) of the edit text.
  void ReplaceRange(int Start, int Len, const std::u32string& Chars);

  // ---- Overrides
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void DoSetMaxLength(int Value) override;
  void WMLButtonUp(TMessage& Message) override;
  void WMCut(TMessage& Message) override;
  void WMPaste(TMessage& Message) override;
  void InsertPastedText(const std::string& Value) override;
  void WMClear(TMessage& Message) override;
  void CMEnter(TMessage& Message) override;
  void CMExit(TMessage& Message) override;

  std::string FEditMask;
  TParsedMask FMask;
  TMaskedState FMaskState;
  std::string FOldValue;  // the edit text on entering
};

// [SECTION] TMaskEdit

class TMaskEdit : public TCustomMaskEdit {
public:
  explicit TMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {}
  std::string ClassName() const override { return "TMaskEdit"; }

  // Published: TCustomMaskEdit's plus EditMask.
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& PublishedProperties() const override;
};
