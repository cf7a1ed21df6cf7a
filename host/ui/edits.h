// The edit controls of the class library: TCustomEdit/TEdit (one line of
// text) and TCustomMemo/TMemo (many lines), on the window manager's edit
// window behaviour.
//
// As on the host, the control object is a thin layer over an "edit window":
// the editing itself (caret, selection, keys, mouse, clipboard, undo,
// painting, scrolling and the EM_* messages) is the window's default
// processing, reached through DefaultHandler. A descendant therefore works
// the way it would on the host: KeyDown / KeyPress (or a WM_* handler) see
// a key first and swallow it by setting it to 0; whatever they leave goes to
// the edit's default processing.
//
// Text is UTF-8; every position (SelStart, EM_GETSEL, EM_LINEINDEX, ...)
// counts characters (code points), never bytes, and the caret never splits
// a character. A memo's line break is one character ("\n"); CR LF and CR
// become "\n" when text is set.
//
// Notifications: every change of the text sends EN_CHANGE to the parent
// window as WM_COMMAND (HIWORD(WParam) = EN_CHANGE, LParam = the edit's
// window); the parent control reflects it back as CN_COMMAND, where the
// control calls Change (OnChange). Before painting the edit asks its parent
// for colours with WM_CTLCOLOREDIT (reflected as CN_CTLCOLOREDIT): WParam is
// the paint DC (a TCanvas), the handler sets the canvas's Brush colour (the
// background) and Font colour (the text) and answers non-zero.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/core/classes.h"
#include "host/ui/controls.h"

// [SECTION] Edit-window messages, notifications and styles (the host's numbers)

constexpr UINT EM_GETSEL = 0x00B0, EM_SETSEL = 0x00B1, EM_GETRECT = 0x00B2, EM_SETRECT = 0x00B3,
               EM_SETRECTNP = 0x00B4, EM_SCROLL = 0x00B5, EM_LINESCROLL = 0x00B6,
               EM_SCROLLCARET = 0x00B7, EM_GETMODIFY = 0x00B8, EM_SETMODIFY = 0x00B9,
               EM_GETLINECOUNT = 0x00BA, EM_LINEINDEX = 0x00BB, EM_GETTHUMB = 0x00BE,
               EM_LINELENGTH = 0x00C1, EM_REPLACESEL = 0x00C2, EM_GETLINE = 0x00C4,
               EM_LIMITTEXT = 0x00C5, EM_SETLIMITTEXT = 0x00C5, EM_CANUNDO = 0x00C6, EM_UNDO = 0x00C7,
               EM_FMTLINES = 0x00C8, EM_LINEFROMCHAR = 0x00C9, EM_SETTABSTOPS = 0x00CB,
               EM_SETPASSWORDCHAR = 0x00CC, EM_EMPTYUNDOBUFFER = 0x00CD,
               EM_GETFIRSTVISIBLELINE = 0x00CE, EM_SETREADONLY = 0x00CF,
               EM_GETPASSWORDCHAR = 0x00D2, EM_SETMARGINS = 0x00D3, EM_GETMARGINS = 0x00D4,
               EM_GETLIMITTEXT = 0x00D5, EM_POSFROMCHAR = 0x00D6, EM_CHARFROMPOS = 0x00D7,
               EM_SETCUEBANNER = 0x1501, EM_GETCUEBANNER = 0x1502;

// EN_* codes (HIWORD of WM_COMMAND's WParam).
constexpr WORD EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_UPDATE = 0x0400,
               EN_ERRSPACE = 0x0500, EN_MAXTEXT = 0x0501, EN_HSCROLL = 0x0601, EN_VSCROLL = 0x0602;

// Edit-window styles (GWL_STYLE's low word).
constexpr DWORD ES_LEFT = 0x0000, ES_CENTER = 0x0001, ES_RIGHT = 0x0002, ES_MULTILINE = 0x0004,
                ES_UPPERCASE = 0x0008, ES_LOWERCASE = 0x0010, ES_PASSWORD = 0x0020,
                ES_AUTOVSCROLL = 0x0040, ES_AUTOHSCROLL = 0x0080, ES_NOHIDESEL = 0x0100,
                ES_OEMCONVERT = 0x0400, ES_READONLY = 0x0800, ES_WANTRETURN = 0x1000,
                ES_NUMBER = 0x2000;

// EM_SETMARGINS / EM_GETMARGINS: WParam flags; LParam = MAKELONG(left, right).
constexpr WPARAM EC_LEFTMARGIN = 0x0001, EC_RIGHTMARGIN = 0x0002, EC_USEFONTINFO = 0xFFFF;

// EM_SCROLL actions are the SB_* values; its answer has TRUE in the high
// word and the number of lines moved in the low word.

// The caret blink interval of the edits (ms).
constexpr UINT EditCaretBlinkTime = 530;

// [SECTION] Enumerations

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

namespace vxedit {
class TEditEngine;  // the edit window's text, layout and editing state (edits_engine.h)
}

// [SECTION] TCustomEdit

class TCustomEdit : public TWinControl {
public:
  explicit TCustomEdit(TComponent* AOwner);
  ~TCustomEdit() override;
  std::string ClassName() const override { return "TCustomEdit"; }

  // ---- Properties
  TAlignment Alignment() const { return FAlignment; }
  virtual void SetAlignment(TAlignment Value);  // recreates the window
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  // AutoSize: the height follows the font (single-line edits).
  void SetAutoSize(bool Value) override;
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);  // recreates the window
  TEditCharCase CharCase() const { return FCharCase; }
  // Converts the present text too.
  void SetCharCase(TEditCharCase Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  // Characters; 0 = no limit. Text already longer is kept.
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value);
  bool Modified() const;
  void SetModified(bool Value);
  bool OEMConvert() const { return FOEMConvert; }
  void SetOEMConvert(bool Value) { FOEMConvert = Value; }
  // 0 = the text is shown; another character replaces every character shown.
  char32_t PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char32_t Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool NumbersOnly() const { return FNumbersOnly; }
  void SetNumbersOnly(bool Value);
  // The grey text shown while the edit is empty (cue banner, EM_SETCUEBANNER).
  // Whether it stays while the edit has the focus is the message's WParam
  // (show-when-focused); setting TextHint sends it with FALSE.
  const std::string& TextHint() const { return FTextHint; }
  void SetTextHint(const std::string& Value);

  // ---- Text and selection (characters)
  int GetTextLen() const;
  int SelStart() const { return GetSelStart(); }
  void SetSelStart(int Value) { DoSetSelStart(Value); }
  int SelLength() const { return GetSelLength(); }
  void SetSelLength(int Value) { DoSetSelLength(Value); }
  std::string SelText() const { return GetSelText(); }
  void SetSelText(const std::string& Value) { DoSetSelText(Value); }
  // The selection as EM_GETSEL gives it (start <= end).
  void GetSel(int& Start, int& End) const;
  // EM_SETSEL: Start is the anchor, End the caret; -1 as Start removes the
  // selection, -1 as End means the end of the text.
  void SetSel(int Start, int End);
  // Where the caret is (the moving end of the selection).
  int CaretPosition() const;
  void SelectAll();
  void ClearSelection();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void Clear();
  bool CanUndo() const;
  void Undo();
  void ClearUndo();

  // ---- Layout facts
  // The formatting rectangle (EM_GETRECT): client coordinates.
  TRect EditRect() const;
  // The pixel position of a character (EM_POSFROMCHAR), client coordinates.
  TPoint PosFromChar(int CharIndex) const;
  // The character nearest to a client point (EM_CHARFROMPOS's character).
  int CharFromPos(TPoint P) const;

  void DefaultHandler(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;

  TNotifyEvent OnChange;

  // Published: TWinControl's plus Alignment, AutoSelect, BorderStyle,
  // CharCase, HideSelection, MaxLength, OEMConvert, PasswordChar,
  // ReadOnly, NumbersOnly, TextHint, Text.
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& PublishedProperties() const override;

protected:
  // ---- Hooks for descendants
  // Fires OnChange (after every change of the text; from CN_COMMAND/EN_CHANGE).
  virtual void Change();
  // Whether a typed character may go into the text; false drops it (and
  // beeps). Called after KeyPress for every printable character that
  // reaches the edit's default processing. The default refuses non-digits
  // with NumbersOnly.
  virtual bool IsValidChar(char32_t Key);
  // Whether the text may change now (not read-only).
  virtual bool EditCanModify();
  // Sets the whole text without an undo step; the caret goes to the end.
  // Sends EN_CHANGE when the text differs.
  void SetTextNoUndo(const std::string& Value);
  // Replaces the selection (EM_REPLACESEL); with CanUndo the replacement
  // can be undone. Honours MaxLength.
  void ReplaceSel(const std::string& Value, bool CanUndo);
  virtual int GetSelStart() const;
  virtual int GetSelLength() const;
  virtual std::string GetSelText() const;
  virtual void DoSetSelStart(int Value);
  virtual void DoSetSelLength(int Value);
  virtual void DoSetSelText(const std::string& Value);
  virtual void DoSetMaxLength(int Value);
  virtual void DoSetTextHint(const std::string& Value);
  // Sends EN_CHANGE the way the edit window does after a change.
  void NotifyChange();
  // Puts pasted text (the clipboard's on WM_PASTE, the primary selection's
  // on a middle click) in place of the selection as one undo step, within
  // MaxLength. A descendant whose text follows rules of its own (a mask)
  // overrides it.
  virtual void InsertPastedText(const std::string& Value);

  // ---- Window
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;
  // The height AutoSize gives: the font's height plus the border.
  int AutoSizeHeight() const;
  void UpdateHeight();
  bool IsMultiLine() const { return FMultiLine; }

  // ---- Message handlers
  void WndProc(TMessage& Message) override;
  virtual void CNCommand(TMessage& Message);
  virtual void CNCtlColorEdit(TMessage& Message);
  virtual void WMCut(TMessage& Message);
  virtual void WMCopy(TMessage& Message);
  virtual void WMPaste(TMessage& Message);
  virtual void WMClear(TMessage& Message);
  virtual void WMUndo(TMessage& Message);
  virtual void WMGetDlgCode(TMessage& Message);
  void WMGetText(TMessage& Message) override;
  void WMGetTextLength(TMessage& Message) override;
  void WMSetText(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void WMNCPaint(TMessage& Message) override;
  void WMSetCursor(TMessage& Message) override;
  void WMContextMenu(TMessage& Message) override;
  void CMEnter(TMessage& Message) override;
  void CMExit(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMColorChanged(TMessage& Message) override;
  void CMCtl3DChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void CMTextChanged(TMessage& Message) override;
  void CMSysColorChange(TMessage& Message) override;
  virtual void CMThemeChanged(TMessage& Message);

  void WMSize(TMessage& Message) override;
  void WMMouseWheel(TMessage& Message) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;

  // The edit window's default processing; true when it handled the message.
  bool EditWindowProc(TMessage& Message);
  vxedit::TEditEngine& Engine() const { return *FEngine; }

  // ---- The edit window's behaviour
  // A change the user (or an EM_/WM_ editing message) makes: checks
  // read-only and MaxLength (beeping on refusal), records the undo step
  // (UndoKind: 0 a step of its own, 1 typing, 2 Backspace, 3 Delete, -1 no
  // undo), selects the caret after the new text, scrolls it into view and
  // notifies. Programmatic changes (EM_REPLACESEL) pass read-only and do
  // not beep. Returns whether the text changed.
  bool UserReplace(int From, int To, const std::string& Text, int UndoKind, bool Programmatic = false);
  // Moves the caret; Extend keeps the anchor (Shift).
  void MoveCaret(int Pos, bool Extend, bool KeepGoal = false);
  void EditKeyDown(TMessage& Message);
  void EditChar(TMessage& Message);
  void EditMouseDown(TMessage& Message, bool Double);
  void EditMouseMove(TMessage& Message);
  void EditMouseUp(TMessage& Message);
  // A middle click: the caret goes to the point and the primary selection's
  // text is inserted there (one undo step); a read-only edit beeps.
  void EditMiddleClick(TMessage& Message);
  // The selection the user just made becomes the primary selection (not in
  // a password edit; an empty selection leaves it alone).
  void PublishSelection();
  void EditPaint(TMessage& Message);
  void EditScroll(int Bar, int Code);
  bool EditMessage(TMessage& Message);
  void DoUndo();
  void DoCopy();
  void DoPaste();
  void DoClearSel();
  // Layout upkeep.
  void SyncEngine();
  void UpdateFormat();
  void UpdateCaret();
  void ScrollCaret();
  void ClampTop();
  void UpdateScrollBars();
  void InvalidateText();
  int CaretWidth() const;
  // The pixel position of a character's cell (client coordinates); the
  // caret at Pos when AtEnd prefers the end of a wrapped row.
  TPoint CharPixel(int Pos, bool AtEnd = false) const;
  int CharAtPixel(TPoint P) const;
  int WordStart(int Pos) const;
  int WordEnd(int Pos) const;
  int RowHome(int Pos) const;
  int RowEnd(int Pos) const;
  int VerticalMove(int Pos, int Rows);
  char32_t ConvertCase(char32_t C) const;
  std::string ConvertCase(const std::string& S) const;
  bool ShowsSelection() const;

  // ---- State
  std::unique_ptr<vxedit::TEditEngine> FEngine;
  TAlignment FAlignment = taLeftJustify;
  bool FAutoSelect = true;
  TBorderStyle FBorderStyle = bsSingle;
  TEditCharCase FCharCase = ecNormal;
  bool FHideSelection = true;
  int FMaxLength = 0;
  bool FOEMConvert = false;
  char32_t FPasswordChar = 0;
  bool FReadOnly = false;
  bool FNumbersOnly = false;
  std::string FTextHint;
  bool FMultiLine = false;
  bool FCreating = false;
  bool FTextHintOnFocus = false;  // EM_SETCUEBANNER's show-when-focused flag
  bool FOverwrite = false;        // Insert toggles typing over the characters
  int FGoalX = -1;                // the column Up/Down keep (pixels), -1 = none
  int FLeftMargin = 1;
  int FRightMargin = 1;
  bool FUserRect = false;         // EM_SETRECT gave the formatting rectangle
  TRect FRect{};
  int FSelectMode = 0;            // while the mouse selects: 0 characters, 1 words, 2 all / lines
  int FSelWordStart = 0;          // the word (or line) the selection started in
  int FSelWordEnd = 0;
  bool FMouseSelecting = false;
  DWORD FLastDblClickTime = 0;
  TPoint FLastDblClickPos{-100, -100};
  bool FDblClickPending = false;
  bool FMouseOver = false;
  int FLastVMax = -1, FLastVPage = -1, FLastVPos = -1;
  int FLastHMax = -1, FLastHPage = -1, FLastHPos = -1;
};

// [SECTION] TEdit

class TEdit : public TCustomEdit {
public:
  explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
  std::string ClassName() const override { return "TEdit"; }
};

// [SECTION] TCustomMemo

class TCustomMemo;

// The lines of a memo as a TStrings: its logical lines (a wrapped line is
// one item). Changes go through the memo's text (no undo step) and notify
// like any other change.
class TMemoStrings : public TStrings {
public:
  explicit TMemoStrings(TCustomMemo* Memo) : FMemo(Memo) {}
  std::string ClassName() const override { return "TMemoStrings"; }
  int Count() const override;
  std::string Get(int Index) const override;
  void Put(int Index, const std::string& S) override;
  void Insert(int Index, const std::string& S) override;
  void Delete(int Index) override;
  void Clear() override;
  std::string Text() const override;
  void SetText(std::string_view Value) override;

protected:
  void SetUpdateState(bool Updating) override;

private:
  TCustomMemo* FMemo;
};

class TCustomMemo : public TCustomEdit {
public:
  explicit TCustomMemo(TComponent* AOwner);
  ~TCustomMemo() override;
  std::string ClassName() const override { return "TCustomMemo"; }

  TStrings& Lines() { return *FLines; }
  const TStrings& Lines() const { return *FLines; }
  void SetLines(const TStrings& Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);  // recreates the window
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // The caret as (column, line), both 0-based, lines logical.
  TPoint CaretPos() const;
  void SetCaretPos(TPoint Value);

  // Published: TCustomEdit's plus Lines, ScrollBars, WantReturns, WantTabs,
  // WordWrap.
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& PublishedProperties() const override;

protected:
  friend class TMemoStrings;
  void CreateParams(TCreateParams& Params) override;
  void WMGetDlgCode(TMessage& Message) override;
  void KeyPress(char32_t& Key) override;

  std::unique_ptr<TMemoStrings> FLines;
  bool FUpdatingLines = false;
  TScrollStyle FScrollBars = ssNone;
  bool FWantReturns = true;
  bool FWantTabs = false;
  bool FWordWrap = true;
};

class TMemo : public TCustomMemo {
public:
  explicit TMemo(TComponent* AOwner) : TCustomMemo(AOwner) {}
  std::string ClassName() const override { return "TMemo"; }
};
