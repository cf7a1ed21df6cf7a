// TCustomMaskEdit: the edit over an edit mask. The edit window keeps the
// edit text (one character per position); this layer turns keys, the
// clipboard and the focus changes into position-by-position editing.
#include <algorithm>

#include "host/core/typinfo.h"
#include "host/ui/mask.h"
#include "host/ui/mask_internal.h"

using vxmask::ToChars;
using vxmask::ToUtf8;

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

// [SECTION] The mask

void TCustomMaskEdit::SetEditMask(const std::string& Value) {
  if (Value == FEditMask) return;
  const TComponentState state = ComponentState();
  // At design time, outside loading, a non-empty mask first empties the text, so ReformatText
  // starts from nothing instead of reshaping what the designer had typed.
  if (state.Contains(csDesigning) && !Value.empty() && !state.Contains(csLoading)) TControl::SetText("");
  // ReformatText must run while msMasked still describes the old mask: it reads IsMasked() to
  // decide whether the present edit text is in the old mask's shape and has to be stripped by
  // MaskRemoveFormat.
  ReformatText(Value);
  if (FMask.Empty())
    FMaskState -= msMasked;
  else
    FMaskState += msMasked;
  // MaxLength becomes the number of positions. For "!\(999\)000-0000;1;_" that is 13: "(", three
  // "9", ")", three "0", "-", four "0"; "!" and the "\" take no position.
  TCustomEdit::DoSetMaxLength(IsMasked() ? GetMaxChars() : 0);
  if (IsMasked() && HandleAllocated() && Focused() && !state.Contains(csDesigning)) SetCursor(GetFirstEditChar());
}

void TCustomMaskEdit::ReformatText(const std::string& NewMask) {
  // The characters the user typed survive; the literals are the new mask's.
  const std::string raw = IsMasked() ? MaskRemoveFormat(FMask, GetEditText()) : GetEditText();
  FEditMask = NewMask;
  FMask = ParseEditMask(NewMask);
  // An empty new mask keeps the raw characters as plain text; otherwise they are placed from the
  // left, or from the right when the new mask has "!".
  const std::string text = FMask.Empty() ? raw : MaskDoFormatText(FMask, raw, FMask.Blank);
  if (text != GetEditText()) TControl::SetText(text);
  // Reshaping is not a user change. Clearing Modified keeps ValidateEdit from checking the result
  // on exit.
  SetModified(false);
}

void TCustomMaskEdit::DoSetMaxLength(int Value) {
  // While masked, a MaxLength given by the program is ignored in favour of the position count.
  TCustomEdit::DoSetMaxLength(IsMasked() ? GetMaxChars() : Value);
}

// [SECTION] Texts

std::string TCustomMaskEdit::GetEditText() const { return TCustomEdit::GetText(); }

void TCustomMaskEdit::SetEditText(const std::string& Value) {
  // Masked, Value is padded or cut to one character per position with the literals forced in.
  // Unmasked, it goes in as given.
  const std::string text = IsMasked() ? MaskConformEditText(FMask, Value) : Value;
  if (text != GetEditText()) TControl::SetText(text);
  // Setting the text can leave an empty selection; CheckCursor selects the position under the
  // caret again when the edit has the focus.
  CheckCursor();
}

std::string TCustomMaskEdit::Text() const {
  if (!IsMasked()) return TCustomEdit::Text();
  return MaskEditTextToText(FMask, GetEditText());
}

void TCustomMaskEdit::SetText(const std::string& Value) {
  if (!IsMasked()) {
    TCustomEdit::SetText(Value);
    return;
  }
  // Text is never written directly: it is turned into an edit text first, so the window always
  // holds the mask's shape.
  SetEditText(MaskTextToEditText(FMask, Value));
}

void TCustomMaskEdit::Clear() {
  // Conforming an empty string gives every input position blank and every literal shown.
  if (IsMasked())
    SetEditText("");
  else
    TCustomEdit::Clear();
}

// [SECTION] Validation

bool TCustomMaskEdit::Validate(const std::string& Value, int& Pos) { return MaskValidateText(FMask, Value, Pos); }

void TCustomMaskEdit::ValidateEdit() {
  // Only modified text is checked. ReplaceRange sets Modified, while ReformatText and Reset clear
  // it.
  if (!IsMasked() || !Modified()) return;
  int pos = 0;
  if (Validate(GetEditText(), pos)) return;
  if (!ComponentState().Contains(csDesigning) && CanFocus() && !Focused()) {
    // The focus comes back; the return is not a new entry (the text to
    // restore on Escape stays the one from before).
    FMaskState += msReEnter;
    SetFocus();
  }
  // The caret is placed on the first position at fault before the error is raised.
  SetCursor(pos);
  // ValidateError always throws, so nothing after this call in a caller runs.
  ValidateError();
}

void TCustomMaskEdit::ValidateError() {
  std::string message;
  if (OnValidateError) OnValidateError(this, message);
  // A message from the handler replaces SMaskEditErr, and no beep sounds in that case.
  if (!message.empty()) throw EDBEditError(message);
  MessageBeep(0);
  throw EDBEditError(SMaskEditErr);
}

void TCustomMaskEdit::Reset() {
  // Escape on an unmodified text changes nothing.
  if (!Modified()) return;
  // FOldValue is the edit text captured by CMEnter on a genuine entry, not on a return forced by
  // ValidateEdit.
  SetEditText(FOldValue);
  SetModified(false);
}

// [SECTION] Positions

int TCustomMaskEdit::GetNextEditChar(int Offset) const {
  // Negative offsets start at 0. When only literals remain, the result is GetMaxChars(): for
  // "\(999\)" (5 positions), GetNextEditChar(4) lands on 5.
  int k = std::max(Offset, 0);
  while (k < GetMaxChars() && FMask.IsLiteral(k)) ++k;
  return std::min(k, GetMaxChars());
}

int TCustomMaskEdit::GetPriorEditChar(int Offset) const {
  // Offsets past the end start from the last position. If only literals lie before, the first
  // input position is returned: for "\(999\)", GetPriorEditChar(0) gives 1.
  int k = std::min(Offset, GetMaxChars() - 1);
  while (k >= 0 && FMask.IsLiteral(k)) --k;
  return k < 0 ? GetFirstEditChar() : k;
}

int TCustomMaskEdit::GetFirstEditChar() const { return GetNextEditChar(0); }

int TCustomMaskEdit::GetLastEditChar() const {
  int k = GetMaxChars() - 1;
  while (k >= 0 && FMask.IsLiteral(k)) --k;
  return k < 0 ? GetMaxChars() : k;
}

void TCustomMaskEdit::SetCursor(int Pos) {
  if (!IsMasked()) {
    SetSel(Pos, Pos);
    return;
  }
  const int n = GetMaxChars();
  // Pos is clamped to [0, GetMaxChars()], so callers may pass GetMaxChars() or beyond to mean the
  // end.
  Pos = std::clamp(Pos, 0, n);
  // The character of the position is selected with the caret in front of
  // it: typing overwrites it.
  if (Pos >= n)
    SetSel(n, n);
  else
    SetSel(Pos + 1, Pos);
}

void TCustomMaskEdit::CheckCursor() {
  if (!IsMasked() || !HandleAllocated() || !Focused()) return;
  int start = 0, end = 0;
  GetSel(start, end);
  // An existing selection of two or more characters is left alone; only an empty one becomes the
  // one-character overwrite selection.
  if (start == end) SetCursor(start);
}

// [SECTION] Editing

std::u32string TCustomMaskEdit::EditChars() const {
  // Every editing step indexes these characters by position, so the text is conformed each time
  // even if the window holds something off shape.
  return IsMasked() ? ToChars(MaskConformEditText(FMask, GetEditText())) : ToChars(GetEditText());
}

void TCustomMaskEdit::ReplaceRange(int Start, int Len, const std::u32string& Chars) {
  const std::string current = GetEditText();
  const std::u32string shaped = EditChars();
  if (ToUtf8(shaped) != current) {
    // The text lost the mask's shape (set past the mask): it is replaced
    // whole, in shape.
    std::u32string all = shaped;
    // Start and Len index the conformed characters, which have one entry per position.
    all.replace(static_cast<size_t>(Start), static_cast<size_t>(Len), Chars);
    SetSel(0, -1);
    ReplaceSel(ToUtf8(all), true);
  } else {
    SetSel(Start, Start + Len);
    ReplaceSel(ToUtf8(Chars), true);
  }
  // Every replacement marks the edit modified, which is what makes ValidateEdit check it on exit.
  SetModified(true);
}

void TCustomMaskEdit::BlankRange(int Start, int Len) {
  const std::u32string text = EditChars();
  Start = std::clamp(Start, 0, static_cast<int>(text.size()));
  // Start and Len are clamped to the text, so a range running past the end blanks only what
  // exists.
  Len = std::clamp(Len, 0, static_cast<int>(text.size()) - Start);
  std::u32string part = text.substr(static_cast<size_t>(Start), static_cast<size_t>(Len));
  for (int i = 0; i < Len; ++i)
    if (!FMask.IsLiteral(Start + i)) part[static_cast<size_t>(i)] = FMask.Blank;
  // Nothing is replaced when every position is already blank or literal, so such a delete leaves
  // Modified unchanged.
  if (part != text.substr(static_cast<size_t>(Start), static_cast<size_t>(Len))) ReplaceRange(Start, Len, part);
}

void TCustomMaskEdit::DeleteKeys(uint16_t Key) {
  int start = 0, end = 0;
  GetSel(start, end);
  // A one-character selection is the overwrite position, so it counts as a bare caret; only wider
  // selections are blanked whole.
  if (end - start > 1) {
    BlankRange(start, end - start);
    SetCursor(start);
    return;
  }
  if (Key == VK_BACK) {
    // The caret sits in front of the selected position, so start - 1 is the position before it.
    // Literals are skipped: in "\(999\)" with the caret at the end (5), position 4 ")" is skipped
    // and 3 is blanked.
    int k = std::min(start, GetMaxChars()) - 1;
    while (k >= 0 && FMask.IsLiteral(k)) --k;
    if (k < 0) return;
    BlankRange(k, 1);
    SetCursor(k);
    return;
  }
  // Delete blanks the current position and leaves the caret there. At the end it does nothing.
  if (start >= GetMaxChars()) return;
  BlankRange(start, 1);
  SetCursor(start);
}

void TCustomMaskEdit::ArrowKeys(uint16_t Key, TShiftState) {
  int start = 0, end = 0;
  GetSel(start, end);
  // A wide selection collapses to its start on Left or its end on Right; otherwise the caret goes
  // to the neighbouring input position, skipping literals.
  if (Key == VK_LEFT)
    SetCursor(end - start > 1 ? start : GetPriorEditChar(start - 1));
  else
    SetCursor(GetNextEditChar(end - start > 1 ? end : start + 1));
}

void TCustomMaskEdit::HomeEndKeys(uint16_t Key, TShiftState Shift) {
  int start = 0, end = 0;
  GetSel(start, end);
  // Shift+Home selects from the selection's end back to 0, and Shift+End from its start to the
  // end. A bare End puts the caret past the last position.
  if (Shift.Contains(ssShift)) {
    if (Key == VK_HOME)
      SetSel(end, 0);
    else
      SetSel(start, GetMaxChars());
    return;
  }
  SetCursor(Key == VK_HOME ? GetFirstEditChar() : GetMaxChars());
}

bool TCustomMaskEdit::PlaceChar(char32_t& Ch, int Offset, int& Target, int& Next) const {
  const int n = GetMaxChars();
  int pos = Offset;
  Target = -1;
  if (pos < 0 || pos >= n) return false;
  // A literal position takes its own literal as a step over it; any other character goes to the
  // next input position instead.
  if (FMask.IsLiteral(pos)) {
    // The literal itself steps over it.
    if (Ch == FMask.Positions[static_cast<size_t>(pos)].Literal) {
      Next = pos + 1;
      return true;
    }
    pos = GetNextEditChar(pos);
    if (pos >= n) return false;
  }
  const TMaskPosition& p = FMask.Positions[static_cast<size_t>(pos)];
  char32_t c = Ch;
  if (MaskCharFits(p, c)) {
    // A space in a position other than "C"/"c" leaves it empty.
    if (c == U' ' && p.MaskChar != mMskAscii && p.MaskChar != mMskAsciiOpt) c = FMask.Blank;
    Ch = c;
    Target = pos;
    Next = pos + 1;
    return true;
  }
  // The literal the caret just stepped over, given anyway, is taken as it.
  for (int k = pos - 1; k >= 0 && FMask.IsLiteral(k); --k) {
    if (FMask.Positions[static_cast<size_t>(k)].Literal == Ch) {
      Next = pos;
      return true;
    }
  }
  // A literal given early skips the optional positions before it.
  for (int k = pos; k < n; ++k) {
    const TMaskPosition& q = FMask.Positions[static_cast<size_t>(k)];
    if (q.IsLiteral()) {
      if (q.Literal == Ch) {
        Next = k + 1;
        return true;
      }
      continue;
    }
    // The search stops at the first required position. In "99-00", typing "-" at 0 fails the "9",
    // passes positions 0 and 1, matches the literal at 2, and continues at 3 with 0 and 1 left
    // blank.
    if (q.IsRequired()) break;
  }
  return false;
}

bool TCustomMaskEdit::InputChar(char32_t Ch, int Offset) {
  int target = -1, next = Offset;
  if (!PlaceChar(Ch, Offset, target, next)) return false;
  // A negative target means a literal was stepped over: only the caret moves.
  if (target >= 0) ReplaceRange(target, 1, std::u32string(1, Ch));
  // The caret skips the literals that follow the filled position.
  SetCursor(GetNextEditChar(next));
  return true;
}

bool TCustomMaskEdit::CharKeys(char32_t Key) {
  // When EditCanModify() refuses, the key is refused without a beep.
  if (!EditCanModify()) return false;
  int start = 0, end = 0;
  GetSel(start, end);
  // A typed character replaces a wide selection: it is blanked first, then the character goes in
  // at its start.
  if (end - start > 1) {
    BlankRange(start, end - start);
    SetCursor(start);
  }
  if (InputChar(Key, start)) return true;
  MessageBeep(0);
  return false;
}

// [SECTION] Keys and messages

void TCustomMaskEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomEdit::KeyDown(Key, Shift);
  // The base edit may already have consumed the key (Key 0); Alt combinations are left to it.
  if (!IsMasked() || Key == 0 || Shift.Contains(ssAlt)) return;
  const bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_LEFT:
    case VK_RIGHT: {
      // Shift extends the selection and Ctrl moves by words, as in any edit;
      // from the selected position, Shift+Right keeps that position in.
      int start = 0, end = 0;
      GetSel(start, end);
      if (shift && !ctrl && Key == VK_RIGHT && end - start == 1 && CaretPosition() == start) {
        // Position 3 is selected as [3, 4) with the caret at 3. Shift+Right then selects [3, 5),
        // growing the selection instead of collapsing it; it is capped at the end.
        SetSel(start, std::min(start + 2, GetMaxChars()));
        Key = 0;
        return;
      }
      // Shift and Ctrl arrows are left to the edit; KeyUp restores the one-character selection
      // afterwards.
      if (shift || ctrl) return;
      ArrowKeys(Key, Shift);
      Key = 0;
      return;
    }
    case VK_UP:
    case VK_DOWN:
      Key = 0;
      return;
    case VK_HOME:
    case VK_END:
      HomeEndKeys(Key, Shift);
      Key = 0;
      return;
    case VK_DELETE:
      if (shift && !ctrl) {
        // Shift+Delete is sent as WM_CUT so that WMCut's masked handling runs.
        Perform(WM_CUT, 0, 0);
        Key = 0;
        return;
      }
      if (EditCanModify()) DeleteKeys(Key);
      Key = 0;
      return;
    case VK_BACK:
      if (EditCanModify()) DeleteKeys(Key);
      Key = 0;
      return;
    case VK_INSERT:
      if (shift && !ctrl) {
        Perform(WM_PASTE, 0, 0);
        Key = 0;
      }
      return;
    // Ctrl+X and Ctrl+V are performed on key down through the masked message handlers; KeyPress
    // drops their control characters so they do not act twice.
    case 'X':
      if (ctrl && !shift) {
        Perform(WM_CUT, 0, 0);
        Key = 0;
      }
      return;
    case 'V':
      if (ctrl && !shift) {
        Perform(WM_PASTE, 0, 0);
        Key = 0;
      }
      return;
    default:
      return;
  }
}

void TCustomMaskEdit::KeyUp(uint16_t& Key, TShiftState Shift) {
  TCustomEdit::KeyUp(Key, Shift);
  // After an arrow the edit handled itself, an empty selection is turned back into the overwrite
  // selection.
  if (IsMasked() && (Key == VK_LEFT || Key == VK_RIGHT)) CheckCursor();
}

void TCustomMaskEdit::KeyPress(char32_t& Key) {
  TCustomEdit::KeyPress(Key);
  if (!IsMasked() || Key == 0) return;
  switch (Key) {
    case 27:  // Escape
      Reset();
      CheckCursor();
      Key = 0;
      return;
    // Backspace and Delete were already handled in KeyDown; their characters are dropped here.
    case U'\b':
    case 0x7F:  // Ctrl+Backspace
    case 0x18:  // Ctrl+X and Ctrl+V: done on the key press
    case 0x16:
      Key = 0;
      return;
    default:
      break;
  }
  if (Key < U' ') return;  // Ctrl+C, Ctrl+A, Ctrl+Z, Enter, Tab: the edit's own
  CharKeys(Key);
  // Key is cleared even when CharKeys refused it, so the base edit never inserts the character
  // itself.
  Key = 0;
}

void TCustomMaskEdit::WMLButtonUp(TMessage& Message) {
  TCustomEdit::WMLButtonUp(Message);
  // A click leaves an empty selection, which CheckCursor turns into the character at the caret.
  CheckCursor();
}

void TCustomMaskEdit::WMCut(TMessage& Message) {
  if (!IsMasked() || ReadOnly()) {
    TCustomEdit::WMCut(Message);
    return;
  }
  int start = 0, end = 0;
  GetSel(start, end);
  if (end <= start) return;
  // The clipboard gets the selection as shown, literals and blanks included.
  SetClipboardText(SelText());
  // Cutting blanks input positions only; literals stay.
  if (EditCanModify()) BlankRange(start, end - start);
  SetCursor(start);
}

void TCustomMaskEdit::WMClear(TMessage& Message) {
  if (!IsMasked() || ReadOnly()) {
    TCustomEdit::WMClear(Message);
    return;
  }
  int start = 0, end = 0;
  GetSel(start, end);
  if (end > start && EditCanModify()) BlankRange(start, end - start);
  SetCursor(start);
}

void TCustomMaskEdit::WMPaste(TMessage& Message) {
  if (!IsMasked() || ReadOnly()) {
    TCustomEdit::WMPaste(Message);
    return;
  }
  if (!EditCanModify()) return;
  InsertPastedText(GetClipboardText());
}

// Pasted text (the clipboard's, or the primary selection's on a middle
// click) goes through the mask.
void TCustomMaskEdit::InsertPastedText(const std::string& Value) {
  if (!IsMasked()) {
    TCustomEdit::InsertPastedText(Value);
    return;
  }
  std::u32string value = ToChars(Value);
  // Only the first line of the pasted text is used.
  const size_t eol = value.find_first_of(U"\r\n");
  if (eol != std::u32string::npos) value.resize(eol);
  int start = 0, end = 0;
  GetSel(start, end);
  const int n = GetMaxChars();
  start = std::min(start, n);
  end = std::min(end, n);
  const std::u32string original = EditChars();
  std::u32string text = original;
  // The selection empties first, then the pasted characters fill the
  // positions from its start the way typed ones would; a character that
  // fits nowhere is dropped.
  for (int i = start; i < end && i < n; ++i)
    if (!FMask.IsLiteral(i)) text[static_cast<size_t>(i)] = FMask.Blank;
  int pos = start;
  // last starts at end - 1, so the blanked selection is written back even when no pasted character
  // fills it.
  int last = end - 1;
  bool refused = false;
  for (char32_t c : value) {
    int target = -1, next = pos;
    if (PlaceChar(c, pos, target, next)) {
      if (target >= 0) {
        text[static_cast<size_t>(target)] = c;
        last = std::max(last, target);
      }
      pos = next;
      continue;
    }
    if (pos >= n) {
      refused = true;  // more than the positions take
      break;
    }
    // Spaces and the mask's own literals are formatting: dropped quietly.
    bool literal = c == U' ';
    for (const TMaskPosition& p : FMask.Positions) literal = literal || (p.IsLiteral() && p.Literal == c);
    if (!literal) refused = true;
  }
  // Only positions start..last are written back. Pasting "12" at 0 into "99-00" fills 0 and 1,
  // replaces [0, 2), and leaves the caret at 3 past the "-".
  if (last >= start) {
    const std::u32string part = text.substr(static_cast<size_t>(start), static_cast<size_t>(last - start + 1));
    if (part != original.substr(static_cast<size_t>(start), part.size()))
      ReplaceRange(start, last - start + 1, part);
  }
  SetCursor(GetNextEditChar(pos));
  if (refused) MessageBeep(0);
}

void TCustomMaskEdit::CMEnter(TMessage& Message) {
  if (!IsMasked() || ComponentState().Contains(csDesigning)) {
    TCustomEdit::CMEnter(Message);
    return;
  }
  // On a return forced by ValidateEdit, FOldValue is kept and TCustomEdit::CMEnter is not called
  // again.
  if (!FMaskState.Contains(msReEnter)) {
    FOldValue = GetEditText();
    TCustomEdit::CMEnter(Message);
  }
  // The flag lasts for one entry only.
  FMaskState -= msReEnter;
  CheckCursor();
}

void TCustomMaskEdit::CMExit(TMessage& Message) {
  // Validated when the user leaves, not when the edit goes away.
  const TComponentState state = ComponentState();
  if (IsMasked() && !state.Contains(csDesigning) && !state.Contains(csDestroying)) {
    // When validation fails, the exception leaves before TCustomEdit::CMExit runs.
    ValidateEdit();
    CheckCursor();
  }
  TCustomEdit::CMExit(Message);
}

// [SECTION] Published properties

const TPropertyTable& TCustomMaskEdit::ClassProperties() {
  // Text is registered with TCustomMaskEdit's accessors, so reading and writing the property goes
  // through the mask.
  static const TPropertyTable table =
      TPropertyTable(TCustomEdit::ClassProperties()).Str("Text", &TCustomMaskEdit::Text, &TCustomMaskEdit::SetText);
  return table;
}
const TPropertyTable& TCustomMaskEdit::PublishedProperties() const { return ClassProperties(); }

const TPropertyTable& TMaskEdit::ClassProperties() {
  // EditMask is added with the property type name "TEditMask".
  static const TPropertyTable table =
      TPropertyTable(TCustomMaskEdit::ClassProperties())
          .Str("EditMask", &TMaskEdit::EditMask, &TMaskEdit::SetEditMask, "TEditMask");
  return table;
}
const TPropertyTable& TMaskEdit::PublishedProperties() const { return ClassProperties(); }
