// TCustomEdit and TCustomMemo: the control layer over the edit window's
// behaviour (edits_engine.h).
#include "host/ui/edits.h"

#include <algorithm>

#include "host/core/strutils.h"
#include "host/core/typinfo.h"
#include "host/ui/edits_engine.h"

namespace {

int CharCount(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

size_t ByteOf(const std::string& s, int chars) {
  size_t i = 0;
  while (i < s.size() && chars > 0) {
    DecodeUtf8(s, i);
    --chars;
  }
  return i;
}

}  // namespace

// [SECTION] TCustomEdit

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner), FEngine(std::make_unique<vxedit::TEditEngine>()) {
  FControlStyle = {csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 121;
  FHeight = 25;
  FTabStop = true;
  FParentColor = false;
  FColor = clWindow;
  FAutoSize = true;
}

TCustomEdit::~TCustomEdit() = default;

void TCustomEdit::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  RecreateWnd();
}

void TCustomEdit::SetAutoSize(bool Value) { TWinControl::SetAutoSize(Value); }

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TCustomEdit::SetCharCase(TEditCharCase Value) { FCharCase = Value; }
void TCustomEdit::SetHideSelection(bool Value) { FHideSelection = Value; }
void TCustomEdit::SetMaxLength(int Value) { DoSetMaxLength(Value); }
void TCustomEdit::DoSetMaxLength(int Value) { FMaxLength = Value; }
bool TCustomEdit::Modified() const { return FEngine->Modified; }
void TCustomEdit::SetModified(bool Value) { FEngine->Modified = Value; }
void TCustomEdit::SetPasswordChar(char32_t Value) { FPasswordChar = Value; }
void TCustomEdit::SetReadOnly(bool Value) { FReadOnly = Value; }
void TCustomEdit::SetNumbersOnly(bool Value) { FNumbersOnly = Value; }
void TCustomEdit::SetTextHint(const std::string& Value) { DoSetTextHint(Value); }
void TCustomEdit::DoSetTextHint(const std::string& Value) { FTextHint = Value; }

int TCustomEdit::GetTextLen() const { return CharCount(FEngine->Text); }
int TCustomEdit::GetSelStart() const { return std::min(FEngine->Anchor, FEngine->Caret); }
int TCustomEdit::GetSelLength() const { return std::abs(FEngine->Anchor - FEngine->Caret); }
std::string TCustomEdit::GetSelText() const {
  const size_t a = ByteOf(FEngine->Text, GetSelStart()), b = ByteOf(FEngine->Text, GetSelStart() + GetSelLength());
  return FEngine->Text.substr(a, b - a);
}
void TCustomEdit::DoSetSelStart(int Value) { SetSel(Value, Value); }
void TCustomEdit::DoSetSelLength(int Value) { SetSel(GetSelStart(), GetSelStart() + Value); }
void TCustomEdit::DoSetSelText(const std::string& Value) { ReplaceSel(Value, true); }

void TCustomEdit::GetSel(int& Start, int& End) const {
  Start = GetSelStart();
  End = Start + GetSelLength();
}

void TCustomEdit::SetSel(int Start, int End) {
  const int n = GetTextLen();
  FEngine->Anchor = std::clamp(Start, 0, n);
  FEngine->Caret = End < 0 ? n : std::clamp(End, 0, n);
}

int TCustomEdit::CaretPosition() const { return FEngine->Caret; }
void TCustomEdit::SelectAll() { SetSel(0, -1); }
void TCustomEdit::ClearSelection() { ReplaceSel("", true); }
void TCustomEdit::CopyToClipboard() {}
void TCustomEdit::CutToClipboard() {}
void TCustomEdit::PasteFromClipboard() {}
void TCustomEdit::Clear() { SetTextNoUndo(""); }
bool TCustomEdit::CanUndo() const { return false; }
void TCustomEdit::Undo() {}
void TCustomEdit::ClearUndo() {}
TRect TCustomEdit::EditRect() const { return ClientRect(); }
TPoint TCustomEdit::PosFromChar(int) const { return {}; }
int TCustomEdit::CharFromPos(TPoint) const { return 0; }

void TCustomEdit::DefaultHandler(TMessage& Message) {
  if (!EditWindowProc(Message)) TWinControl::DefaultHandler(Message);
}

void TCustomEdit::Dispatch(TMessage& Message) { TWinControl::Dispatch(Message); }

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

bool TCustomEdit::IsValidChar(char32_t Key) { return !FNumbersOnly || (Key >= '0' && Key <= '9'); }
bool TCustomEdit::EditCanModify() { return !FReadOnly; }

void TCustomEdit::SetTextNoUndo(const std::string& Value) {
  FEngine->Text = Value;
  SetSel(GetTextLen(), GetTextLen());
  NotifyChange();
}

void TCustomEdit::ReplaceSel(const std::string& Value, bool) {
  std::string& t = FEngine->Text;
  const size_t a = ByteOf(t, GetSelStart()), b = ByteOf(t, GetSelStart() + GetSelLength());
  t.replace(a, b - a, Value);
  const int c = GetSelStart() + CharCount(Value);
  SetSel(c, c);
  NotifyChange();
}

void TCustomEdit::NotifyChange() { Change(); }

void TCustomEdit::CreateParams(TCreateParams& Params) { TWinControl::CreateParams(Params); }
void TCustomEdit::CreateWnd() { TWinControl::CreateWnd(); }
void TCustomEdit::DestroyWnd() { TWinControl::DestroyWnd(); }
bool TCustomEdit::CanAutoSize(int& NewWidth, int& NewHeight) { return TWinControl::CanAutoSize(NewWidth, NewHeight); }
int TCustomEdit::AutoSizeHeight() const { return FHeight; }
void TCustomEdit::UpdateHeight() {}

void TCustomEdit::WndProc(TMessage& Message) { TWinControl::WndProc(Message); }
void TCustomEdit::CNCommand(TMessage& Message) { DefaultHandler(Message); }
void TCustomEdit::CNCtlColorEdit(TMessage& Message) { DefaultHandler(Message); }
void TCustomEdit::WMCut(TMessage& Message) { DefaultHandler(Message); }
void TCustomEdit::WMCopy(TMessage& Message) { DefaultHandler(Message); }
void TCustomEdit::WMPaste(TMessage& Message) { DefaultHandler(Message); }
void TCustomEdit::WMClear(TMessage& Message) { DefaultHandler(Message); }
void TCustomEdit::WMUndo(TMessage& Message) { DefaultHandler(Message); }
void TCustomEdit::WMGetDlgCode(TMessage& Message) { DefaultHandler(Message); }
void TCustomEdit::WMGetText(TMessage& Message) {
  if (Message.LParam) *reinterpret_cast<std::string*>(Message.LParam) = FEngine->Text;
  Message.Result = LRESULT(FEngine->Text.size());
}
void TCustomEdit::WMGetTextLength(TMessage& Message) { Message.Result = LRESULT(FEngine->Text.size()); }
void TCustomEdit::WMSetText(TMessage& Message) {
  FEngine->Text = Message.LParam ? *reinterpret_cast<const std::string*>(Message.LParam) : std::string();
  Message.Result = 1;
}
void TCustomEdit::WMSetFocus(TMessage& Message) { TWinControl::WMSetFocus(Message); }
void TCustomEdit::WMKillFocus(TMessage& Message) { TWinControl::WMKillFocus(Message); }
void TCustomEdit::WMNCPaint(TMessage& Message) { TWinControl::WMNCPaint(Message); }
void TCustomEdit::WMSetCursor(TMessage& Message) { TWinControl::WMSetCursor(Message); }
void TCustomEdit::WMContextMenu(TMessage& Message) { TWinControl::WMContextMenu(Message); }
void TCustomEdit::CMEnter(TMessage& Message) { TWinControl::CMEnter(Message); }
void TCustomEdit::CMExit(TMessage& Message) { TWinControl::CMExit(Message); }
void TCustomEdit::CMFontChanged(TMessage& Message) { TWinControl::CMFontChanged(Message); }
void TCustomEdit::CMColorChanged(TMessage& Message) { TWinControl::CMColorChanged(Message); }
void TCustomEdit::CMCtl3DChanged(TMessage& Message) { TWinControl::CMCtl3DChanged(Message); }
void TCustomEdit::CMEnabledChanged(TMessage& Message) { TWinControl::CMEnabledChanged(Message); }
void TCustomEdit::CMTextChanged(TMessage& Message) { TWinControl::CMTextChanged(Message); }
void TCustomEdit::CMSysColorChange(TMessage& Message) { TWinControl::CMSysColorChange(Message); }
void TCustomEdit::CMThemeChanged(TMessage&) {}

bool TCustomEdit::EditWindowProc(TMessage&) { return false; }

const TPropertyTable& TCustomEdit::ClassProperties() {
  static const TPropertyTable table = TPropertyTable(TWinControl::ClassProperties());
  return table;
}
const TPropertyTable& TCustomEdit::PublishedProperties() const { return ClassProperties(); }

// [SECTION] TMemoStrings

int TMemoStrings::Count() const { return 0; }
std::string TMemoStrings::Get(int) const { return {}; }
void TMemoStrings::Put(int, const std::string&) {}
void TMemoStrings::Insert(int, const std::string&) {}
void TMemoStrings::Delete(int) {}
void TMemoStrings::Clear() {}
std::string TMemoStrings::Text() const { return FMemo->Text(); }
void TMemoStrings::SetText(std::string_view Value) { FMemo->SetText(std::string(Value)); }
void TMemoStrings::SetUpdateState(bool) {}

// [SECTION] TCustomMemo

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
  FMultiLine = true;
  FWidth = 185;
  FHeight = 89;
  FAutoSize = false;
}

TCustomMemo::~TCustomMemo() = default;
void TCustomMemo::SetLines(const TStrings& Value) { FLines->Assign(&Value); }
void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  RecreateWnd();
}
void TCustomMemo::SetWordWrap(bool Value) { FWordWrap = Value; }
TPoint TCustomMemo::CaretPos() const { return {}; }
void TCustomMemo::SetCaretPos(TPoint) {}
void TCustomMemo::CreateParams(TCreateParams& Params) { TCustomEdit::CreateParams(Params); }
void TCustomMemo::WMGetDlgCode(TMessage& Message) { TCustomEdit::WMGetDlgCode(Message); }
void TCustomMemo::KeyPress(char32_t& Key) { TCustomEdit::KeyPress(Key); }

const TPropertyTable& TCustomMemo::ClassProperties() {
  static const TPropertyTable table = TPropertyTable(TCustomEdit::ClassProperties());
  return table;
}
const TPropertyTable& TCustomMemo::PublishedProperties() const { return ClassProperties(); }
