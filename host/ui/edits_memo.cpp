// TCustomMemo and its Lines (TMemoStrings).
#include <algorithm>

#include "host/core/typinfo.h"
#include "host/ui/edits.h"
#include "host/ui/edits_engine.h"

// [SECTION] TMemoStrings

// An empty last line (the text ends with a line break) is not a line of
// its own.
int TMemoStrings::Count() const {
  // The engine counts the empty line after a final break, so it is dropped here: for the text
  // "a\nb\n" the engine has the lines "a", "b" and "", and Count gives 2.
  const vxedit::TEditEngine& e = FMemo->Engine();
  int n = e.LineCount();
  if (e.LineLength(n - 1) == 0) --n;
  return n;
}

std::string TMemoStrings::Get(int Index) const {
  const vxedit::TEditEngine& e = FMemo->Engine();
  // The bounds are the engine's line count, not Count(), so the empty line after a final break can
  // still be read by its index.
  if (Index < 0 || Index >= e.LineCount()) Error("List index out of bounds (%d)", Index);
  return e.LineText(Index);
}

void TMemoStrings::Put(int Index, const std::string& S) {
  vxedit::TEditEngine& e = FMemo->Engine();
  if (Index < 0 || Index >= e.LineCount()) Error("List index out of bounds (%d)", Index);
  // Only the line's characters are selected, not its break, so the new text takes the line's place
  // and the lines after it keep their indexes.
  const int start = e.LineStart(Index);
  FMemo->SetSel(start, start + e.LineLength(Index));
  FMemo->ReplaceSel(S, false);
}

// A line goes in before line Index with a break after it; at the end
// (past the last line) the break goes before it.
void TMemoStrings::Insert(int Index, const std::string& S) {
  vxedit::TEditEngine& e = FMemo->Engine();
  if (Index < 0) return;
  // Before an existing line the text goes in at that line's start with its own break, which pushes
  // line Index down by one.
  if (Index < e.LineCount()) {
    const int start = e.LineStart(Index);
    FMemo->SetSel(start, start);
    FMemo->ReplaceSel(S + "\n", false);
    return;
  }
  // An index past the engine's line count is ignored without an error.
  if (Index > e.LineCount()) return;
  const int prev = Index - 1;
  const int len = e.LineLength(prev);
  if (len == 0) return;
  // The break and the new line go after the last character of the last line: for the text "ab",
  // end is 2 and the text becomes "ab\nS".
  const int end = e.LineStart(prev) + len;
  FMemo->SetSel(end, end);
  FMemo->ReplaceSel("\n" + S, false);
}

void TMemoStrings::Delete(int Index) {
  vxedit::TEditEngine& e = FMemo->Engine();
  if (Index < 0 || Index >= e.LineCount()) Error("List index out of bounds (%d)", Index);
  // The range covers the line and the break after it: for "a\nb\nc", Delete(1) removes [2, 4) and
  // leaves "a\nc".
  int from = e.LineStart(Index), to = 0;
  if (Index + 1 < e.LineCount()) {
    to = e.LineStart(Index + 1);
  } else {
    to = e.Length();
    // For "a\nb", Delete(1) starts at 2, steps back to 1 and removes [1, 3), which leaves "a".
    if (Index > 0) from -= 1;  // the break before the last line goes with it
  }
  FMemo->SetSel(from, to);
  FMemo->ReplaceSel("", false);
}

void TMemoStrings::Clear() { FMemo->SetText(""); }

std::string TMemoStrings::Text() const { return FMemo->Engine().Text(); }

void TMemoStrings::SetText(std::string_view Value) { FMemo->SetText(std::string(Value)); }

void TMemoStrings::SetUpdateState(bool Updating) {
  // Only leaving the update state refreshes anything: the scroll bars, a repaint and a single
  // CM_TEXTCHANGED for the whole batch.
  FMemo->FUpdatingLines = Updating;
  if (!Updating) {
    FMemo->UpdateScrollBars();
    FMemo->InvalidateText();
    FMemo->Perform(CM_TEXTCHANGED, 0, 0);
  }
}

// [SECTION] TCustomMemo

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
  FMultiLine = true;
  FControlStyle -= csFixedHeight;
  FWidth = 185;
  FHeight = 89;
  FAutoSize = false;
  // The engine takes the wrap setting and the multi-line settings before the current text is set
  // again, so that text is laid out under them.
  FEngine->WordWrap = FWordWrap;
  SyncEngine();
  FEngine->SetText(FEngine->Text());
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::SetLines(const TStrings& Value) { FLines->Assign(&Value); }

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  // Rows change meaning when wrapping changes, so the layout is dropped and both the sub-row and
  // the horizontal scroll start again from zero.
  FEngine->WordWrap = Value;
  FEngine->InvalidateLayout();
  FEngine->TopSub = 0;
  FEngine->ScrollX = 0;
  // The window is made again because CreateParams adds ES_AUTOHSCROLL only without word wrap.
  RecreateWnd();
  ClampTop();
  ScrollCaret();
  UpdateScrollBars();
  InvalidateText();
}

TPoint TCustomMemo::CaretPos() const {
  const vxedit::TEditEngine& e = *FEngine;
  const int line = e.LineOf(e.Caret);
  // X is the caret's character offset in its line and Y is the line's index.
  return {e.Caret - e.LineStart(line), line};
}

void TCustomMemo::SetCaretPos(TPoint Value) {
  const vxedit::TEditEngine& e = *FEngine;
  // Both coordinates are clamped, so an X past the end of the line puts the caret at that line's
  // end.
  const int line = std::clamp(Value.Y, 0, e.LineCount() - 1);
  const int pos = e.LineStart(line) + std::clamp(Value.X, 0, e.LineLength(line));
  SetSel(pos, pos);
}

void TCustomMemo::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  Params.Style |= ES_MULTILINE | ES_AUTOVSCROLL;
  if (!FWordWrap) Params.Style |= ES_AUTOHSCROLL;
  if (FWantReturns) Params.Style |= ES_WANTRETURN;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
}

void TCustomMemo::WMGetDlgCode(TMessage& Message) {
  TCustomEdit::WMGetDlgCode(Message);
  if (FWantTabs) {
    Message.Result |= DLGC_WANTTAB;
  } else {
    Message.Result &= ~DLGC_WANTTAB;
  }
  // Without WantReturns, DLGC_WANTALLKEYS is taken away so the dialog gets the Enter key.
  if (!FWantReturns) Message.Result &= ~DLGC_WANTALLKEYS;
}

void TCustomMemo::KeyPress(char32_t& Key) {
  TCustomEdit::KeyPress(Key);
  // A carriage return that the memo does not want is dropped before it can insert a break.
  if (Key == '\r' && !FWantReturns) Key = 0;
}

const TPropertyTable& TCustomMemo::ClassProperties() {
  static const TEnumNames scrollNames{"TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}};
  // The table is built once, on the first call; it extends TCustomEdit's table with the memo's
  // four properties.
  static const TPropertyTable table =
      TPropertyTable(TCustomEdit::ClassProperties())
          .Enum("ScrollBars", scrollNames, &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars)
          .Bool("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns)
          .Bool("WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs)
          .Bool("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap);
  return table;
}

const TPropertyTable& TCustomMemo::PublishedProperties() const { return ClassProperties(); }
