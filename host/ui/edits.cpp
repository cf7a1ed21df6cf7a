// TCustomEdit: properties, window creation, notifications, the message
// entry of the edit window's default processing, the EM_* messages, the
// clipboard and undo. Keys and mouse are in edits_input.cpp, painting,
// the caret and scrolling in edits_paint.cpp, the memo in edits_memo.cpp.
#include "host/ui/edits.h"

#include <algorithm>

#include "host/core/strutils.h"
#include "host/core/typinfo.h"
#include "host/gfx/text.h"
#include "host/ui/edits_engine.h"
#include "host/wm/themes.h"

using vxedit::CharCount;

// [SECTION] Construction and properties

TCustomEdit::TCustomEdit(TComponent* AOwner)
    : TWinControl(AOwner), FEngine(std::make_unique<vxedit::TEditEngine>()) {
  FControlStyle = {csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
  FWidth = 121;
  FHeight = 21;
  FTabStop = true;
  FParentColor = false;
  FColor = clWindow;
  FBrush->SetColor(clWindow);
  FCursor = crIBeam;
  FAutoSize = true;
  // The engine is synced and handed the font before the height is computed, because AutoSizeHeight
  // reads the line height from the engine's width table.
  SyncEngine();
  FEngine->Widths.SetFont(*FFont);
  // The starting height of 21 is replaced by that line height plus the border padding. For
  // example, a 16-pixel line with a 3D single border and a 1-pixel SM_CYBORDER gives 24.
  FHeight = AutoSizeHeight();
}

TCustomEdit::~TCustomEdit() {
  // The caret is destroyed only when this window owns it, so a caret that belongs to another
  // window is left alone.
  if (FHandle && GetCaretWindow() == FHandle) DestroyCaret();
}

void TCustomEdit::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  // Alignment becomes ES_RIGHT or ES_CENTER in CreateParams, so the window is rebuilt before the
  // engine and the painted text pick up the new value.
  RecreateWnd();
  SyncEngine();
  InvalidateText();
}

void TCustomEdit::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  TWinControl::SetAutoSize(Value);
  // UpdateHeight runs after the base setter, so csFixedHeight and the height follow the new
  // AutoSize value.
  UpdateHeight();
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // FBorderStyle is already set when UpdateHeight runs, because AutoSizeHeight adds border padding
  // only for bsSingle.
  UpdateHeight();
  RecreateWnd();
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  if (FHandle) {
    // Both case bits are cleared before one is set, so a switch from upper to lower case never
    // leaves both bits on.
    DWORD style = DWORD(GetWindowLong(FHandle, GWL_STYLE)) & ~(ES_UPPERCASE | ES_LOWERCASE);
    if (Value == ecUpperCase) style |= ES_UPPERCASE;
    if (Value == ecLowerCase) style |= ES_LOWERCASE;
    SetWindowLong(FHandle, GWL_STYLE, LONG_PTR(style));
  }
  // Going back to ecNormal leaves the text as it is. Upper or lower case rewrites the present text
  // directly in the engine, with no undo step and no MaxLength check.
  if (Value != ecNormal) {
    const std::string converted = ConvertCase(FEngine->Text());
    if (converted != FEngine->Text()) {
      // ConvertCase maps each code point to exactly one code point, so the character count is
      // unchanged and the saved anchor and caret still point at the same characters after the
      // whole-text Replace.
      const int a = FEngine->Anchor, c = FEngine->Caret;
      FEngine->Replace(0, FEngine->Length(), converted);
      FEngine->SetSel(a, c);
      InvalidateText();
      NotifyChange();
    }
  }
}

void TCustomEdit::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  InvalidateText();
}

void TCustomEdit::SetMaxLength(int Value) {
  if (FMaxLength == Value) return;
  DoSetMaxLength(Value);
}

// Negative values become 0. UserReplace enforces a limit only when FMaxLength is above 0, so 0
// means unlimited. EM_LIMITTEXT calls this directly and skips the equality check in SetMaxLength.
void TCustomEdit::DoSetMaxLength(int Value) { FMaxLength = std::max(0, Value); }

bool TCustomEdit::Modified() const { return FEngine->Modified; }
void TCustomEdit::SetModified(bool Value) { FEngine->Modified = Value; }

void TCustomEdit::SetPasswordChar(char32_t Value) {
  if (FPasswordChar == Value) return;
  FPasswordChar = Value;
  if (FHandle) {
    DWORD style = DWORD(GetWindowLong(FHandle, GWL_STYLE)) & ~ES_PASSWORD;
    // ES_PASSWORD goes only on single-line windows, which matches the condition in CreateParams.
    if (Value && !FMultiLine) style |= ES_PASSWORD;
    SetWindowLong(FHandle, GWL_STYLE, LONG_PTR(style));
  }
  // Masked text can have different widths, so the engine is synced before the caret is scrolled
  // into view and the text is repainted.
  SyncEngine();
  ScrollCaret();
  InvalidateText();
}

void TCustomEdit::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  if (FHandle) {
    DWORD style = DWORD(GetWindowLong(FHandle, GWL_STYLE)) & ~ES_READONLY;
    if (Value) style |= ES_READONLY;
    SetWindowLong(FHandle, GWL_STYLE, LONG_PTR(style));
    // Under themes the non-client frame is invalidated as well, so it is redrawn with the new
    // style.
    if (ThemeServices().Enabled()) RedrawWindow(FHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  }
}

void TCustomEdit::SetNumbersOnly(bool Value) {
  if (FNumbersOnly == Value) return;
  FNumbersOnly = Value;
  if (FHandle) {
    DWORD style = DWORD(GetWindowLong(FHandle, GWL_STYLE)) & ~ES_NUMBER;
    if (Value) style |= ES_NUMBER;
    SetWindowLong(FHandle, GWL_STYLE, LONG_PTR(style));
  }
}

void TCustomEdit::SetTextHint(const std::string& Value) {
  if (FTextHint == Value) return;
  DoSetTextHint(Value);
}

void TCustomEdit::DoSetTextHint(const std::string& Value) {
  std::string copy = Value;
  // The hint travels as a pointer to a local copy, which is valid only during this synchronous
  // call. The present FTextHintOnFocus is resent with it, so only the text changes.
  TMessage m{EM_SETCUEBANNER, WPARAM(FTextHintOnFocus ? 1 : 0), reinterpret_cast<LPARAM>(&copy), 0};
  EditMessage(m);
}

// [SECTION] Text and selection

int TCustomEdit::GetTextLen() const { return FEngine->Length(); }
int TCustomEdit::GetSelStart() const { return FEngine->SelStart(); }
int TCustomEdit::GetSelLength() const { return FEngine->SelEnd() - FEngine->SelStart(); }
std::string TCustomEdit::GetSelText() const { return FEngine->Substr(FEngine->SelStart(), FEngine->SelEnd()); }

void TCustomEdit::DoSetSelStart(int Value) { SetSel(Value, Value); }

// A negative length counts as 0. The selection keeps its start and runs forward from it.
void TCustomEdit::DoSetSelLength(int Value) {
  const int start = GetSelStart();
  SetSel(start, start + std::max(0, Value));
}

void TCustomEdit::DoSetSelText(const std::string& Value) { ReplaceSel(Value, true); }

void TCustomEdit::GetSel(int& Start, int& End) const {
  Start = FEngine->SelStart();
  End = FEngine->SelEnd();
}

void TCustomEdit::SetSel(int Start, int End) {
  // EditMessage is called directly, so SetSel does not pass through WindowProc or Dispatch. A
  // Start of -1 collapses the selection to the caret, and a negative End means the end of the
  // text.
  TMessage m{EM_SETSEL, WPARAM(intptr_t(Start)), LPARAM(End), 0};
  EditMessage(m);
}

int TCustomEdit::CaretPosition() const { return FEngine->Caret; }
// With End of -1, EM_SETSEL selects from 0 to the text length.
void TCustomEdit::SelectAll() { SetSel(0, -1); }

void TCustomEdit::ClearSelection() {
  TMessage m{WM_CLEAR, 0, 0, 0};
  // The clipboard and undo wrappers send through WindowProc. The path runs Dispatch, then the WM*
  // handler, then DefaultHandler, then EditWindowProc.
  WindowProc(m);
}

void TCustomEdit::CopyToClipboard() {
  TMessage m{WM_COPY, 0, 0, 0};
  WindowProc(m);
}

void TCustomEdit::CutToClipboard() {
  TMessage m{WM_CUT, 0, 0, 0};
  WindowProc(m);
}

void TCustomEdit::PasteFromClipboard() {
  TMessage m{WM_PASTE, 0, 0, 0};
  WindowProc(m);
}

void TCustomEdit::Clear() { SetText(""); }
bool TCustomEdit::CanUndo() const { return FEngine->Undo.Valid; }

void TCustomEdit::Undo() {
  TMessage m{WM_UNDO, 0, 0, 0};
  WindowProc(m);
}

// The single undo step is replaced by a default-constructed one. CanUndo and EM_CANUNDO both read
// its Valid flag.
void TCustomEdit::ClearUndo() { FEngine->Undo = vxedit::TUndoStep(); }

TRect TCustomEdit::EditRect() const {
  // UpdateFormat refreshes the engine's cached Format rectangle, so a const_cast is needed to read
  // an up-to-date value from a const method.
  const_cast<TCustomEdit*>(this)->UpdateFormat();
  return FEngine->Format;
}

TPoint TCustomEdit::PosFromChar(int CharIndex) const { return CharPixel(CharIndex); }
int TCustomEdit::CharFromPos(TPoint P) const { return CharAtPixel(P); }

void TCustomEdit::SetTextNoUndo(const std::string& Value) {
  // The text is normalised for the single-line or multi-line mode and case-converted first. Equal
  // text returns early, so no change notification fires. The engine is edited directly, so the
  // undo step and Modified stay as they were.
  const std::string text = ConvertCase(vxedit::NormaliseText(Value, FMultiLine));
  if (text == FEngine->Text()) return;
  FEngine->Replace(0, FEngine->Length(), text);
  // The caret goes to the end of the new text. The steps after it follow the order used after
  // every edit here: clamp the top row, scroll the caret into view, then update the scroll bars
  // and repaint.
  FEngine->SetSel(FEngine->Length(), FEngine->Length());
  FGoalX = -1;
  ClampTop();
  ScrollCaret();
  InvalidateText();
  UpdateScrollBars();
  NotifyChange();
}

void TCustomEdit::ReplaceSel(const std::string& Value, bool CanUndo) {
  std::string copy = Value;
  // CanUndo false becomes WParam 0, which EM_REPLACESEL turns into undo kind -1, and no undo step
  // is recorded. True becomes kind 0, which always starts a fresh step.
  TMessage m{EM_REPLACESEL, WPARAM(CanUndo ? 1 : 0), reinterpret_cast<LPARAM>(&copy), 0};
  WindowProc(m);
}

// [SECTION] Notifications

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

// With NumbersOnly, only '0' to '9' pass. Signs and separators are rejected.
bool TCustomEdit::IsValidChar(char32_t Key) { return !FNumbersOnly || (Key >= '0' && Key <= '9'); }

bool TCustomEdit::EditCanModify() { return !FReadOnly; }

// The edit window tells its parent with EN_CHANGE (reflected back as
// CN_COMMAND); without a window the control is told directly.
void TCustomEdit::NotifyChange() {
  if (FHandle) {
    const HWND parent = GetParent(FHandle);
    if (parent) {
      // The low word carries the control ID and the high word the notification code. The edit
      // window itself goes in lParam.
      const WPARAM w = WPARAM(uint32_t(GetWindowLong(FHandle, GWL_ID)) & 0xFFFF) | (WPARAM(EN_CHANGE) << 16);
      SendMessage(parent, WM_COMMAND, w, HwndToParam(FHandle));
    }
    return;
  }
  // While CreateWnd runs, FCreating holds back Change, both here and in CNCommand.
  if (!FCreating) Change();
}

void TCustomEdit::CNCommand(TMessage& Message) {
  if (((Message.WParam >> 16) & 0xFFFF) == EN_CHANGE && !FCreating) Change();
}

// The background is Color, the text the font's colour.
void TCustomEdit::CNCtlColorEdit(TMessage& Message) {
  auto* dc = reinterpret_cast<HDC>(Message.WParam);
  // With no DC the message is left untouched and Result keeps its old value.
  if (!dc) return;
  dc->Font().SetColor(FFont->Color());
  dc->Brush().SetColor(FColor);
  dc->Brush().SetStyle(bsSolid);
  Message.Result = 1;
}

// [SECTION] Window creation

void TCustomEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  DWORD style = Params.Style;
  // Single-line edits get ES_AUTOHSCROLL so text can run past the right edge.
  if (!FMultiLine) style |= ES_AUTOHSCROLL;
  switch (FAlignment) {
    case taRightJustify: style |= ES_RIGHT; break;
    case taCenter: style |= ES_CENTER; break;
    default: break;
  }
  if (FHideSelection == false) style |= ES_NOHIDESEL;
  if (FOEMConvert) style |= ES_OEMCONVERT;
  if (FReadOnly) style |= ES_READONLY;
  if (FNumbersOnly) style |= ES_NUMBER;
  if (FCharCase == ecUpperCase) style |= ES_UPPERCASE;
  if (FCharCase == ecLowerCase) style |= ES_LOWERCASE;
  if (FPasswordChar && !FMultiLine) style |= ES_PASSWORD;
  // With a single border, Ctl3D picks the client edge and otherwise a plain WS_BORDER. bsNone adds
  // neither.
  if (FBorderStyle == bsSingle) {
    if (FCtl3D) {
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    } else {
      style |= WS_BORDER;
    }
  }
  Params.Style = style;
  Params.WinClassName = "EDIT";
  // The horizontal and vertical redraw class styles are removed. A resize repaints through
  // WMSize's own invalidation instead of repainting the whole window.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
  Params.WindowClass.hCursor = IDC_IBEAM;
}

void TCustomEdit::CreateWnd() {
  // FCreating is true for the whole base CreateWnd, and the catch clears it before rethrowing.
  // Without that, a failed creation would silence Change for good.
  FCreating = true;
  try {
    TWinControl::CreateWnd();
  } catch (...) {
    FCreating = false;
    throw;
  }
  FCreating = false;
  // The cached scroll-bar values are reset to -1 for the new window before UpdateScrollBars runs
  // at the end of this method.
  FLastVMax = FLastVPage = FLastVPos = -1;
  FLastHMax = FLastHPage = FLastHPos = -1;
  SyncEngine();
  UpdateFormat();
  ClampTop();
  ScrollCaret();
  UpdateScrollBars();
}

void TCustomEdit::DestroyWnd() {
  if (FHandle && GetCaretWindow() == FHandle) DestroyCaret();
  TWinControl::DestroyWnd();
}

int TCustomEdit::AutoSizeHeight() const {
  int h = FEngine->Widths.Height();
  // Padding is 8 times SM_CYBORDER with Ctl3D and 6 times without. For a 16-pixel line and a
  // 1-pixel border this gives 24 or 22; bsNone gives 16.
  if (FBorderStyle == bsSingle) h += (FCtl3D ? 8 : 6) * GetSystemMetrics(SM_CYBORDER);
  return h;
}

bool TCustomEdit::CanAutoSize(int& NewWidth, int& NewHeight) {
  (void)NewWidth;
  // The width is never changed. Multi-line or unbordered edits keep the proposed height.
  if (FMultiLine || FBorderStyle != bsSingle) return true;
  NewHeight = AutoSizeHeight();
  return true;
}

void TCustomEdit::UpdateHeight() {
  // While the component is loading, or when auto-size does not apply, csFixedHeight is removed and
  // the height is not touched.
  if (FAutoSize && !FMultiLine && FBorderStyle == bsSingle && !ComponentState().Contains(csLoading)) {
    FControlStyle += csFixedHeight;
    SetHeight(AutoSizeHeight());
  } else {
    FControlStyle -= csFixedHeight;
  }
}

// [SECTION] Messages

void TCustomEdit::Dispatch(TMessage& Message) {
  // WM_THEMECHANGED is routed to CMThemeChanged. Messages not listed here go to the base Dispatch.
  switch (Message.Msg) {
    case CN_COMMAND: CNCommand(Message); return;
    case CN_CTLCOLOREDIT: CNCtlColorEdit(Message); return;
    case WM_CUT: WMCut(Message); return;
    case WM_COPY: WMCopy(Message); return;
    case WM_PASTE: WMPaste(Message); return;
    case WM_CLEAR: WMClear(Message); return;
    case WM_UNDO: WMUndo(Message); return;
    case WM_GETDLGCODE: WMGetDlgCode(Message); return;
    case WM_THEMECHANGED: CMThemeChanged(Message); return;
    default: TWinControl::Dispatch(Message); return;
  }
}

void TCustomEdit::WndProc(TMessage& Message) { TWinControl::WndProc(Message); }

void TCustomEdit::DefaultHandler(TMessage& Message) {
  // EditWindowProc stands in for the system edit window's processing. Only the messages it returns
  // false for reach the base default handler.
  if (!EditWindowProc(Message)) TWinControl::DefaultHandler(Message);
}

void TCustomEdit::WMCut(TMessage& Message) { DefaultHandler(Message); }
void TCustomEdit::WMCopy(TMessage& Message) { DefaultHandler(Message); }
void TCustomEdit::WMPaste(TMessage& Message) { DefaultHandler(Message); }
void TCustomEdit::WMClear(TMessage& Message) { DefaultHandler(Message); }
void TCustomEdit::WMUndo(TMessage& Message) { DefaultHandler(Message); }
void TCustomEdit::WMGetDlgCode(TMessage& Message) { DefaultHandler(Message); }

void TCustomEdit::WMGetText(TMessage& Message) { DefaultHandler(Message); }
void TCustomEdit::WMGetTextLength(TMessage& Message) { DefaultHandler(Message); }
void TCustomEdit::WMSetText(TMessage& Message) { DefaultHandler(Message); }

void TCustomEdit::WMSetFocus(TMessage& Message) { TWinControl::WMSetFocus(Message); }
void TCustomEdit::WMKillFocus(TMessage& Message) { TWinControl::WMKillFocus(Message); }

void TCustomEdit::WMSetCursor(TMessage& Message) { TWinControl::WMSetCursor(Message); }
void TCustomEdit::WMContextMenu(TMessage& Message) { TWinControl::WMContextMenu(Message); }

void TCustomEdit::WMSize(TMessage& Message) {
  TWinControl::WMSize(Message);
  // A resize drops any rectangle set by EM_SETRECT, so the formatting rectangle is rebuilt from
  // the new size before the caret and scroll bars are recomputed.
  FUserRect = false;
  UpdateFormat();
  ClampTop();
  ScrollCaret();
  UpdateScrollBars();
  InvalidateText();
}

// The wheel goes to the form first; what nobody takes scrolls the edit.
void TCustomEdit::WMMouseWheel(TMessage& Message) {
  TWinControl::WMMouseWheel(Message);
  // A zero Result means no handler above took the wheel.
  if (Message.Result == 0) DefaultHandler(Message);
}

void TCustomEdit::CMMouseEnter(TMessage& Message) {
  TWinControl::CMMouseEnter(Message);
  // The message is taken only when LParam is 0 or this control. Other values leave FMouseOver as
  // it is.
  if (!FMouseOver && (Message.LParam == 0 || Message.LParam == reinterpret_cast<LPARAM>(this))) {
    FMouseOver = true;
    if (FHandle && ThemeServices().Enabled()) RedrawWindow(FHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  }
}

void TCustomEdit::CMMouseLeave(TMessage& Message) {
  TWinControl::CMMouseLeave(Message);
  if (FMouseOver && (Message.LParam == 0 || Message.LParam == reinterpret_cast<LPARAM>(this))) {
    FMouseOver = false;
    if (FHandle && ThemeServices().Enabled()) RedrawWindow(FHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  }
}

// Entering with AutoSelect selects the whole text unless a click brought
// the focus (the click places the caret).
void TCustomEdit::CMEnter(TMessage& Message) {
  // AutoSelect applies only to single-line edits.
  if (FAutoSelect && !FControlState.Contains(csLButtonDown) && !FMultiLine) SelectAll();
  TWinControl::CMEnter(Message);
}

void TCustomEdit::CMExit(TMessage& Message) { TWinControl::CMExit(Message); }

void TCustomEdit::CMFontChanged(TMessage& Message) {
  TWinControl::CMFontChanged(Message);
  // The engine gets the new font and drops its layout before the height and format are recomputed.
  // The caret is rebuilt only while this window owns it, which is from WM_SETFOCUS until
  // WM_KILLFOCUS, because its height is the line height.
  FEngine->Widths.SetFont(*FFont);
  FEngine->InvalidateLayout();
  UpdateHeight();
  UpdateFormat();
  if (FHandle && GetCaretWindow() == FHandle) {
    DestroyCaret();
    CreateCaret(FHandle, nullptr, CaretWidth(), FEngine->LineHeight());
    UpdateCaret();
    ShowCaret(FHandle);
  }
  ClampTop();
  ScrollCaret();
  UpdateScrollBars();
  InvalidateText();
}

void TCustomEdit::CMColorChanged(TMessage& Message) {
  TWinControl::CMColorChanged(Message);
  InvalidateText();
}

void TCustomEdit::CMCtl3DChanged(TMessage& Message) {
  TWinControl::CMCtl3DChanged(Message);
  UpdateHeight();
  // Ctl3D only switches between the client edge and WS_BORDER, so only bordered edits need a new
  // window.
  if (FBorderStyle == bsSingle) RecreateWnd();
}

void TCustomEdit::CMEnabledChanged(TMessage& Message) {
  TWinControl::CMEnabledChanged(Message);
  InvalidateText();
  if (FHandle) RedrawWindow(FHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

// A multi-line edit window does not announce WM_SETTEXT, nor does an edit
// without a window: the control fires Change itself.
void TCustomEdit::CMTextChanged(TMessage& Message) {
  TWinControl::CMTextChanged(Message);
  if (!FHandle || FMultiLine) Change();
}

void TCustomEdit::CMSysColorChange(TMessage& Message) {
  TWinControl::CMSysColorChange(Message);
  InvalidateText();
}

void TCustomEdit::CMThemeChanged(TMessage& Message) {
  // EditWindowProc does not handle this message, so it ends up at the base default handler. The
  // frame is then invalidated.
  DefaultHandler(Message);
  if (FHandle) RedrawWindow(FHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

// [SECTION] The edit window's default processing

bool TCustomEdit::EditWindowProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXT: {
      // LParam here points at a std::string, not a character buffer. Result is ByteLength, not the
      // character count given by Length.
      if (Message.LParam) *reinterpret_cast<std::string*>(Message.LParam) = FEngine->Text();
      Message.Result = LRESULT(FEngine->ByteLength());
      return true;
    }
    case WM_GETTEXTLENGTH: Message.Result = LRESULT(FEngine->ByteLength()); return true;
    case WM_SETTEXT: {
      // The new text is case-converted and Modified is cleared, and the undo step is left as it
      // was. A single-line edit with a window announces the change itself; other edits rely on
      // CMTextChanged.
      const std::string value = Message.LParam ? *reinterpret_cast<const std::string*>(Message.LParam) : std::string();
      FEngine->SetText(ConvertCase(value));
      FEngine->Modified = false;
      FGoalX = -1;
      ClampTop();
      UpdateCaret();
      UpdateScrollBars();
      InvalidateText();
      if (FHandle && !FMultiLine) NotifyChange();
      Message.Result = 1;
      return true;
    }
    case WM_PAINT: EditPaint(Message); return true;
    // The background is reported as erased so no default erase runs. Drawing is left to the
    // WM_PAINT handler.
    case WM_ERASEBKGND: Message.Result = 1; return true;
    case WM_KEYDOWN: EditKeyDown(Message); return true;
    case WM_CHAR: EditChar(Message); return true;
    case WM_LBUTTONDOWN: EditMouseDown(Message, false); return true;
    case WM_LBUTTONDBLCLK: EditMouseDown(Message, true); return true;
    case WM_MOUSEMOVE: EditMouseMove(Message); return true;
    case WM_LBUTTONUP: EditMouseUp(Message); return true;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: EditMiddleClick(Message); return true;
    // The middle-button release is swallowed so it never reaches the base handler.
    case WM_MBUTTONUP: return true;
    case WM_CAPTURECHANGED:
      // A selection cut short by losing the mouse is still the user's.
      if (FMouseSelecting) {
        FMouseSelecting = false;
        PublishSelection();
      }
      // Returning false still lets the base default handler see the capture change.
      return false;
    case WM_SETFOCUS: {
      if (!FHandle) return false;
      // The caret exists only between focus gain and focus loss. So a check of GetCaretWindow
      // against FHandle elsewhere in this file asks whether the edit has focus.
      CreateCaret(FHandle, nullptr, CaretWidth(), FEngine->LineHeight());
      UpdateCaret();
      ShowCaret(FHandle);
      InvalidateText();
      if (ThemeServices().Enabled()) RedrawWindow(FHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      if (const HWND parent = GetParent(FHandle)) {
        const WPARAM w = WPARAM(uint32_t(GetWindowLong(FHandle, GWL_ID)) & 0xFFFF) | (WPARAM(EN_SETFOCUS) << 16);
        SendMessage(parent, WM_COMMAND, w, HwndToParam(FHandle));
      }
      return true;
    }
    case WM_KILLFOCUS: {
      if (!FHandle) return false;
      if (GetCaretWindow() == FHandle) DestroyCaret();
      // Selecting with the mouse stops here without PublishSelection, unlike a lost capture.
      FMouseSelecting = false;
      InvalidateText();
      if (ThemeServices().Enabled()) RedrawWindow(FHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      if (const HWND parent = GetParent(FHandle)) {
        const WPARAM w = WPARAM(uint32_t(GetWindowLong(FHandle, GWL_ID)) & 0xFFFF) | (WPARAM(EN_KILLFOCUS) << 16);
        SendMessage(parent, WM_COMMAND, w, HwndToParam(FHandle));
      }
      return true;
    }
    case WM_GETDLGCODE: {
      // Single-line edits do not claim all keys, which leaves Tab and Enter to the dialog.
      // Multi-line edits take every key.
      LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
      if (FMultiLine) code |= DLGC_WANTALLKEYS;
      Message.Result = code;
      return true;
    }
    case WM_CUT: {
      // The checks run in a fixed order: a password edit beeps, an empty selection does nothing,
      // and a read-only edit beeps. Only then is the text copied and removed.
      if (FPasswordChar && !FMultiLine) {
        MessageBeep(MB_OK);
        return true;
      }
      if (FEngine->SelStart() == FEngine->SelEnd()) return true;
      if (!EditCanModify()) {
        MessageBeep(MB_OK);
        return true;
      }
      DoCopy();
      DoClearSel();
      return true;
    }
    case WM_COPY: DoCopy(); return true;
    case WM_PASTE: DoPaste(); return true;
    case WM_CLEAR: DoClearSel(); return true;
    // Result is 1 even when there was no step to undo.
    case WM_UNDO: DoUndo(); Message.Result = 1; return true;
    // The low word of wParam is the scroll code.
    case WM_VSCROLL: EditScroll(SB_VERT, int(Message.WParam & 0xFFFF)); return true;
    case WM_HSCROLL: EditScroll(SB_HORZ, int(Message.WParam & 0xFFFF)); return true;
    case WM_MOUSEWHEEL: {
      // Single-line edits return false so the base handler gets the wheel.
      if (!FMultiLine) return false;
      const int delta = int(int16_t(Message.WParamHi()));
      UINT lines = 3;
      // If the call leaves lines unchanged, the starting value of 3 is used.
      SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
      // The delta is divided by WHEEL_DELTA with truncation, so a partial turn does nothing. With
      // 3 lines per notch, a delta of 240 gives 2 notches and 6 SB_LINEUP scrolls, and -120 gives
      // 3 SB_LINEDOWN scrolls.
      const int notches = delta / WHEEL_DELTA;
      if (notches == 0) return true;
      for (int i = 0; i < std::abs(notches); ++i) {
        // WHEEL_PAGESCROLL turns each notch into one page scroll.
        if (lines == WHEEL_PAGESCROLL) {
          EditScroll(SB_VERT, notches > 0 ? SB_PAGEUP : SB_PAGEDOWN);
        } else {
          for (UINT k = 0; k < lines; ++k) EditScroll(SB_VERT, notches > 0 ? SB_LINEUP : SB_LINEDOWN);
        }
      }
      Message.Result = 1;
      return true;
    }
    default: break;
  }
  // Messages not handled above go to EditMessage. If that returns false too, DefaultHandler passes
  // the message to the base class.
  return EditMessage(Message);
}

// [SECTION] Editing operations

std::string TCustomEdit::ConvertCase(const std::string& S) const {
  if (FCharCase == ecNormal) return S;
  std::string out;
  out.reserve(S.size());
  size_t i = 0;
  while (i < S.size()) AppendUtf8(out, ConvertCase(DecodeUtf8(S, i)));
  return out;
}

// Code points in fixed ranges are shifted by 0x20 or 0x50, except for the excluded points. For
// example, 'q' (0x71) becomes 'Q' (0x51) in upper case, and everything outside the ranges is
// returned unchanged.
char32_t TCustomEdit::ConvertCase(char32_t C) const {
  if (FCharCase == ecUpperCase) {
    if ((C >= 'a' && C <= 'z') || (C >= 0xE0 && C <= 0xFE && C != 0xF7) || (C >= 0x3B1 && C <= 0x3C9 && C != 0x3C2) ||
        (C >= 0x430 && C <= 0x44F))
      return C - 0x20;
    if (C >= 0x450 && C <= 0x45F) return C - 0x50;
  } else if (FCharCase == ecLowerCase) {
    if ((C >= 'A' && C <= 'Z') || (C >= 0xC0 && C <= 0xDE && C != 0xD7) || (C >= 0x391 && C <= 0x3A9 && C != 0x3A2) ||
        (C >= 0x410 && C <= 0x42F))
      return C + 0x20;
    if (C >= 0x400 && C <= 0x40F) return C + 0x50;
  }
  return C;
}

// Every user and programmatic edit goes through here. UndoKind -1 records nothing and 0 always
// starts a new step. Kinds 1, 2 and 3 can grow the last step: 1 for insertion after it, 2 for
// removal ending at its start, and 3 for removal starting at it. Programmatic skips the read-only
// check and the full-edit beep.
bool TCustomEdit::UserReplace(int From, int To, const std::string& Text, int UndoKind, bool Programmatic) {
  vxedit::TEditEngine& e = *FEngine;
  if (!Programmatic && !EditCanModify()) {
    MessageBeep(MB_OK);
    return false;
  }
  std::string text = ConvertCase(vxedit::NormaliseText(Text, FMultiLine));
  // From is clamped first and To is kept at From or after it, so a reversed range such as 5 to 2
  // becomes an empty range at 5.
  From = std::clamp(From, 0, e.Length());
  To = std::clamp(To, From, e.Length());
  if (FMaxLength > 0) {
    // Room is the limit minus the text that stays. For example, MaxLength 10, length 8 and a
    // 2-character selection give room 4, so 6 pasted characters are cut to the first 4 and
    // EN_MAXTEXT is sent.
    const int room = FMaxLength - (e.Length() - (To - From));
    const int len = CharCount(text);
    if (len > room) {
      // Keep what fits (the first characters) and say the edit is full.
      text = room > 0 ? text.substr(0, vxedit::Utf8Prefix(text, room)) : std::string();
      if (FHandle) {
        if (const HWND parent = GetParent(FHandle)) {
          const WPARAM w = WPARAM(uint32_t(GetWindowLong(FHandle, GWL_ID)) & 0xFFFF) | (WPARAM(EN_MAXTEXT) << 16);
          SendMessage(parent, WM_COMMAND, w, HwndToParam(FHandle));
        }
      }
      if (text.empty()) {
        if (!Programmatic) MessageBeep(MB_OK);
        // When nothing fits, an empty range returns false with no change. A non-empty selection is
        // still deleted.
        if (From == To) return false;
      }
    }
  }
  const std::string removed = e.Substr(From, To);
  // Nothing removed and nothing inserted means no change, no undo step and no notification.
  if (removed.empty() && text.empty()) return false;
  // The undo step: typing and deleting in a row grow the last step.
  vxedit::TUndoStep& u = e.Undo;
  if (UndoKind >= 0) {
    // A merge needs at most 4 bytes of removed text and the same kind. Typing "a" at 3 and then
    // "b" at 4 = 3+1 grows Inserted to "ab". After a backspace removes "c" at 5, the next one
    // removes 4 to 5, Removed becomes "bc" and Pos becomes 4.
    const bool merge = u.Valid && UndoKind != 0 && u.Kind == UndoKind && removed.size() <= 4 &&
                       ((UndoKind == 1 && removed.empty() && From == u.Pos + CharCount(u.Inserted)) ||
                        (UndoKind == 2 && text.empty() && To == u.Pos && u.Inserted.empty()) ||
                        (UndoKind == 3 && text.empty() && From == u.Pos && u.Inserted.empty()));
    if (merge) {
      if (UndoKind == 1) u.Inserted += text;
      if (UndoKind == 2) {
        u.Removed = removed + u.Removed;
        u.Pos = From;
      }
      if (UndoKind == 3) u.Removed += removed;
    } else {
      u.Valid = true;
      u.Pos = From;
      u.Removed = removed;
      u.Inserted = text;
      u.Kind = UndoKind;
    }
  }
  e.Replace(From, To, text);
  // The selection collapses to just after the inserted text.
  const int caret = From + CharCount(text);
  e.SetSel(caret, caret);
  e.Modified = true;
  FGoalX = -1;
  ClampTop();
  ScrollCaret();
  UpdateScrollBars();
  InvalidateText();
  NotifyChange();
  return true;
}

void TCustomEdit::DoUndo() {
  vxedit::TEditEngine& e = *FEngine;
  // With no valid step this returns silently. A read-only edit beeps only when there is something
  // to undo.
  if (!e.Undo.Valid) return;
  if (!EditCanModify()) {
    MessageBeep(MB_OK);
    return;
  }
  const vxedit::TUndoStep u = e.Undo;
  const int end = u.Pos + CharCount(u.Inserted);
  // The inserted span is swapped back for the removed text. The step is then inverted, so a second
  // undo redoes the change; Kind 0 keeps new typing from merging into it. For example, Pos 3 with
  // Inserted "ab" becomes Pos 3 with Removed "ab".
  e.Replace(u.Pos, end, u.Removed);
  // Undoing again puts the change back.
  e.Undo.Valid = true;
  e.Undo.Pos = u.Pos;
  e.Undo.Removed = u.Inserted;
  e.Undo.Inserted = u.Removed;
  e.Undo.Kind = 0;
  // The restored text ends up selected. An undone insertion leaves an empty selection at Pos.
  e.SetSel(u.Pos, u.Pos + CharCount(u.Removed));
  e.Modified = true;
  FGoalX = -1;
  ClampTop();
  ScrollCaret();
  UpdateScrollBars();
  InvalidateText();
  NotifyChange();
}

void TCustomEdit::DoCopy() {
  // Single-line password edits copy nothing, and an empty selection leaves the clipboard
  // untouched.
  if (FPasswordChar && !FMultiLine) return;
  const std::string text = GetSelText();
  if (text.empty()) return;
  SetClipboardText(text);
}

void TCustomEdit::DoPaste() {
  // A read-only edit beeps before the clipboard is looked at.
  if (!EditCanModify()) {
    MessageBeep(MB_OK);
    return;
  }
  if (!IsClipboardTextAvailable()) return;
  const std::string text = GetClipboardText();
  if (text.empty()) return;
  InsertPastedText(text);
}

void TCustomEdit::InsertPastedText(const std::string& Value) {
  // Pasted text goes through the full user path, with case conversion, line normalising and the
  // MaxLength cut, as a new undo step.
  UserReplace(FEngine->SelStart(), FEngine->SelEnd(), Value, 0);
}

void TCustomEdit::DoClearSel() {
  if (FEngine->SelStart() == FEngine->SelEnd()) return;
  // An empty selection is a no-op. Otherwise a read-only edit gets its beep from UserReplace.
  UserReplace(FEngine->SelStart(), FEngine->SelEnd(), "", 0);
}

// [SECTION] EM_* messages

namespace {

// Each value keeps only its low 16 bits, so 70000 packs as 4464. EM_GETSEL also writes the full
// values through its pointers.
LRESULT MakeLong(int Lo, int Hi) { return LRESULT((uint32_t(uint16_t(Lo)) | (uint32_t(uint16_t(Hi)) << 16))); }

}  // namespace

bool TCustomEdit::EditMessage(TMessage& Message) {
  vxedit::TEditEngine& e = *FEngine;
  switch (Message.Msg) {
    case EM_GETSEL: {
      if (Message.WParam) *reinterpret_cast<int*>(Message.WParam) = e.SelStart();
      if (Message.LParam) *reinterpret_cast<int*>(Message.LParam) = e.SelEnd();
      Message.Result = MakeLong(e.SelStart(), e.SelEnd());
      return true;
    }
    case EM_SETSEL: {
      const int start = int(intptr_t(Message.WParam));
      const int end = int(Message.LParam);
      // A start of -1 removes the selection and leaves the caret where it is. A negative end means
      // the end of the text.
      if (start == -1) {
        e.SetSel(e.Caret, e.Caret);
      } else {
        e.SetSel(start, end < 0 ? e.Length() : end);
      }
      FGoalX = -1;
      // A single line brings the caret into view; a memo waits for
      // EM_SCROLLCARET (or the next edit).
      if (FMultiLine) {
        UpdateCaret();
      } else {
        ScrollCaret();
      }
      InvalidateText();
      return true;
    }
    case EM_GETRECT: {
      UpdateFormat();
      if (Message.LParam) *reinterpret_cast<TRect*>(Message.LParam) = e.Format;
      return true;
    }
    case EM_SETRECT:
    case EM_SETRECTNP: {
      if (Message.LParam) {
        // A nonzero WParam makes the rectangle a set of offsets from the present one. For example,
        // Format {2,1,100,20} with {1,1,-1,-1} gives {3,2,99,19}. A null LParam drops the user
        // rectangle.
        FRect = *reinterpret_cast<const TRect*>(Message.LParam);
        if (Message.WParam) {
          // Relative to the present rectangle.
          UpdateFormat();
          FRect = {e.Format.Left + FRect.Left, e.Format.Top + FRect.Top, e.Format.Right + FRect.Right,
                   e.Format.Bottom + FRect.Bottom};
        }
        FUserRect = true;
      } else {
        FUserRect = false;
      }
      UpdateFormat();
      ClampTop();
      ScrollCaret();
      UpdateScrollBars();
      // EM_SETRECTNP does the same work but does not repaint.
      if (Message.Msg == EM_SETRECT) InvalidateText();
      return true;
    }
    case EM_SCROLL: {
      // On a single-line edit Result keeps its old value.
      if (!FMultiLine) return true;
      const int before = e.TopRowEstimate();
      EditScroll(SB_VERT, int(Message.WParam));
      // The low word holds the rows actually scrolled, measured by the change in TopRowEstimate,
      // and the high word holds 1.
      Message.Result = MakeLong(e.TopRowEstimate() - before, 1);
      return true;
    }
    case EM_LINESCROLL: {
      if (!FMultiLine) {
        Message.Result = 0;
        return true;
      }
      const int dx = int(intptr_t(Message.WParam)), dy = int(Message.LParam);
      if (dy != 0) {
        e.ScrollRows(dy);
        ClampTop();
      }
      // Horizontal steps use the average character width, are ignored under word wrap and never go
      // below 0. With ScrollX 10 and width 7, dx 3 gives 31 and dx -5 gives 0.
      if (dx != 0 && !e.WordWrap) e.ScrollX = std::max(0, e.ScrollX + dx * e.Widths.AveCharWidth());
      UpdateCaret();
      UpdateScrollBars();
      InvalidateText();
      Message.Result = 1;
      return true;
    }
    case EM_SCROLLCARET: ScrollCaret(); InvalidateText(); Message.Result = 1; return true;
    case EM_GETMODIFY: Message.Result = e.Modified ? 1 : 0; return true;
    case EM_SETMODIFY: e.Modified = Message.WParam != 0; return true;
    // Multi-line edits count displayed rows, including wrapped ones, and not lines.
    case EM_GETLINECOUNT: Message.Result = FMultiLine ? e.RowCount() : 1; return true;
    case EM_LINEINDEX: {
      int row = int(intptr_t(Message.WParam));
      if (!FMultiLine) {
        // A single line has only row 0, which starts at 0. Any later row answers -1.
        Message.Result = row <= 0 ? 0 : -1;
        return true;
      }
      // Row -1 means the caret's row. With word wrap, the row's offset within its line is added to
      // the line start.
      if (row < 0) row = e.RowOfPosAbs(e.Caret);
      if (row >= e.RowCount()) {
        Message.Result = -1;
        return true;
      }
      int line = 0, sub = 0;
      e.LineOfRow(row, line, sub);
      Message.Result = e.LineStart(line) + (e.WordWrap ? e.LineRows(line)[size_t(sub)].Start : 0);
      return true;
    }
    case EM_LINELENGTH: {
      const int pos = int(intptr_t(Message.WParam));
      if (pos < 0) {
        // The characters on the selected lines that are not selected.
        const int a = RowHome(e.SelStart()), b = RowEnd(e.SelEnd());
        // This counts the unselected characters on the selected rows. On a row covering 0 to 11
        // with 2 to 7 selected, the result is (2-0)+(11-7) = 6.
        Message.Result = (e.SelStart() - a) + (b - e.SelEnd());
        return true;
      }
      if (pos > e.Length()) {
        Message.Result = 0;
        return true;
      }
      int line = 0, row = 0;
      e.RowOfPos(pos, line, row);
      // With word wrap the row's span is measured; otherwise it is the whole line's length.
      Message.Result = e.WordWrap ? e.LineRows(line)[size_t(row)].End - e.LineRows(line)[size_t(row)].Start
                                  : e.LineLength(line);
      return true;
    }
    case EM_GETLINE: {
      int row = int(intptr_t(Message.WParam));
      std::string out;
      // A single-line edit returns its whole text for any row. An out-of-range row gives an empty
      // string and 0.
      if (!FMultiLine) {
        out = e.Text();
      } else if (row >= 0 && row < e.RowCount()) {
        int line = 0, sub = 0;
        e.LineOfRow(row, line, sub);
        int a = e.LineStart(line), b = a + e.LineLength(line);
        if (e.WordWrap) {
          const vxedit::TRowSpan s = e.LineRows(line)[size_t(sub)];
          b = a + s.End;
          a += s.Start;
        }
        out = e.Substr(a, b);
      }
      if (Message.LParam) *reinterpret_cast<std::string*>(Message.LParam) = out;
      // Unlike WM_GETTEXT, Result is a character count and not a byte count.
      Message.Result = CharCount(out);
      return true;
    }
    case EM_REPLACESEL: {
      const std::string text = Message.LParam ? *reinterpret_cast<const std::string*>(Message.LParam) : std::string();
      // This is always programmatic, so read-only does not block it. WParam 0 records no undo
      // step.
      UserReplace(e.SelStart(), e.SelEnd(), text, Message.WParam ? 0 : -1, true);
      return true;
    }
    case EM_LIMITTEXT: DoSetMaxLength(int(intptr_t(Message.WParam))); return true;
    // When no limit is set, a fixed large value is reported instead of 0.
    case EM_GETLIMITTEXT: Message.Result = FMaxLength > 0 ? FMaxLength : 0x7FFFFFFE; return true;
    case EM_CANUNDO: Message.Result = e.Undo.Valid ? 1 : 0; return true;
    case EM_UNDO: DoUndo(); Message.Result = 1; return true;
    case EM_EMPTYUNDOBUFFER: e.Undo = vxedit::TUndoStep(); return true;
    // No line formatting is done; wParam is only echoed.
    case EM_FMTLINES: Message.Result = Message.WParam; return true;
    case EM_LINEFROMCHAR: {
      if (!FMultiLine) {
        Message.Result = 0;
        return true;
      }
      int pos = int(intptr_t(Message.WParam));
      // A negative position means the caret, or the selection start when there is a selection.
      // Positions past the end are clamped to the text length.
      if (pos < 0) pos = e.SelStart() == e.SelEnd() ? e.Caret : e.SelStart();
      Message.Result = e.RowOfPosAbs(std::min(pos, e.Length()));
      return true;
    }
    case EM_SETPASSWORDCHAR: SetPasswordChar(char32_t(Message.WParam)); return true;
    case EM_GETPASSWORDCHAR: Message.Result = LRESULT(FPasswordChar); return true;
    case EM_GETFIRSTVISIBLELINE: {
      if (FMultiLine) {
        Message.Result = e.TopRow();
      } else {
        // A single-line edit reports the character index at the horizontal scroll offset on row 0.
        Message.Result = e.PosInRow(0, 0, e.ScrollX);
      }
      return true;
    }
    case EM_SETREADONLY: SetReadOnly(Message.WParam != 0); Message.Result = 1; return true;
    case EM_SETMARGINS: {
      // Both margins are signed 16-bit halves of LParam, and negative values clamp to 0.
      // EC_USEFONTINFO sets both to 1.
      const int left = int(int16_t(Message.LParam & 0xFFFF)), right = int(int16_t((Message.LParam >> 16) & 0xFFFF));
      if (Message.WParam == EC_USEFONTINFO) {
        FLeftMargin = FRightMargin = 1;
      } else {
        if (Message.WParam & EC_LEFTMARGIN) FLeftMargin = std::max(0, left);
        if (Message.WParam & EC_RIGHTMARGIN) FRightMargin = std::max(0, right);
      }
      // FUserRect is cleared so the rectangle is rebuilt with the new margins.
      FUserRect = false;
      UpdateFormat();
      ScrollCaret();
      UpdateScrollBars();
      InvalidateText();
      return true;
    }
    case EM_GETMARGINS: Message.Result = MakeLong(FLeftMargin, FRightMargin); return true;
    case EM_POSFROMCHAR: {
      const int pos = int(intptr_t(Message.WParam));
      // Length itself is accepted, which is the position after the last character. Anything
      // outside 0 to Length answers -1.
      if (pos < 0 || pos > e.Length()) {
        Message.Result = -1;
        return true;
      }
      const TPoint p = CharPixel(pos);
      Message.Result = MakeLong(p.X, p.Y);
      return true;
    }
    case EM_CHARFROMPOS: {
      // The point arrives as signed 16-bit halves. The answer packs the position low and its row
      // high, with row 0 for a single line.
      const TPoint p{int(int16_t(Message.LParam & 0xFFFF)), int(int16_t((Message.LParam >> 16) & 0xFFFF))};
      const int pos = CharAtPixel(p);
      const int row = FMultiLine ? e.RowOfPosAbs(pos) : 0;
      Message.Result = MakeLong(pos, row);
      return true;
    }
    case EM_SETCUEBANNER: {
      const bool onFocus = Message.WParam != 0;
      std::string hint = Message.LParam ? *reinterpret_cast<const std::string*>(Message.LParam) : std::string();
      // Nothing changes when both the flag and the text are equal. The repaint happens only while
      // the edit holds no text.
      if (onFocus != FTextHintOnFocus || hint != FTextHint) {
        FTextHintOnFocus = onFocus;
        FTextHint = std::move(hint);
        if (e.Length() == 0) InvalidateText();
      }
      Message.Result = 1;
      return true;
    }
    case EM_GETCUEBANNER: {
      // WParam points at a std::string that receives the hint. Result is 1 only for a non-empty
      // hint.
      if (Message.WParam) *reinterpret_cast<std::string*>(Message.WParam) = FTextHint;
      Message.Result = FTextHint.empty() ? 0 : 1;
      return true;
    }
    default: return false;
  }
}

// [SECTION] Published properties

const TPropertyTable& TCustomEdit::ClassProperties() {
  static const TEnumNames alignmentNames{"TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}};
  static const TEnumNames borderNames{"TBorderStyle", {"bsNone", "bsSingle"}};
  static const TEnumNames caseNames{"TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"}};
  // The table is built once on first call, on top of the base class's table. PasswordChar is
  // registered as an integer tagged "Char".
  static const TPropertyTable table =
      TPropertyTable(TWinControl::ClassProperties())
          .Enum("Alignment", alignmentNames, &TCustomEdit::Alignment, &TCustomEdit::SetAlignment)
          .Bool("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect)
          .Enum("BorderStyle", borderNames, &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle)
          .Enum("CharCase", caseNames, &TCustomEdit::CharCase, &TCustomEdit::SetCharCase)
          .Bool("HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection)
          .Int("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength)
          .Bool("OEMConvert", &TCustomEdit::OEMConvert, &TCustomEdit::SetOEMConvert)
          .Int("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar, "Char")
          .Bool("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly)
          .Bool("NumbersOnly", &TCustomEdit::NumbersOnly, &TCustomEdit::SetNumbersOnly);
  return table;
}

const TPropertyTable& TCustomEdit::PublishedProperties() const { return ClassProperties(); }
