// The standard controls dialogs are made of: push buttons (TButtonControl,
// TButton) and static text (TCustomLabel, TLabel).
//
// TButton is a windowed control that paints itself: the classic raised face
// (pressed: sunken), a black frame around the button Enter would press (the
// focused button, or the default button while the focus is on something
// that is not a button), the focus rectangle, or the theme's push button
// when themes are enabled. A click (mouse release inside after a press
// inside, Space released, Enter on the active button, Escape on a cancel
// button, the caption's accelerator) sets the parent form's ModalResult to
// the button's ModalResult and fires OnClick.
//
// TCustomLabel is a graphic control drawing its caption with DrawText. Every
// piece of text goes through the virtual DoDrawText, which the library's
// labels override; AutoSize measures with DT_CALCRECT through the same call.
#pragma once

#include <memory>
#include <string>

#include "host/ui/controls.h"
#include "host/ui/forms.h"

// Vertical placement of a label's text.
enum TTextLayout { tlTop, tlCenter, tlBottom };
// Where a label shortens text that does not fit (the DT_*_ELLIPSIS flags).
enum TEllipsisPosition { epNone, epPathEllipsis, epEndEllipsis, epWordEllipsis };

// [SECTION] TButtonControl

// The base of button-like windowed controls: a canvas painted in Paint, the
// clicks-disabled switch (set while a check state changes in code, so that
// no click event fires), and repainting when the theme changes.
class TButtonControl : public TWinControl {
public:
  explicit TButtonControl(TComponent* AOwner);
  ~TButtonControl() override;
  std::string ClassName() const override { return "TButtonControl"; }

  // The caption breaks into several lines when it does not fit.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

  // Attached to the paint DC while painting; outside painting it acquires
  // the window's DC when the window exists.
  TCanvas* Canvas();

  void Dispatch(TMessage& Message) override;

protected:
  virtual bool GetChecked() const { return false; }
  virtual void SetChecked(bool) {}
  bool ClicksDisabled() const { return FClicksDisabled; }
  void SetClicksDisabled(bool Value) { FClicksDisabled = Value; }

  virtual void Paint() {}
  void PaintWindow(HDC DC) override;
  void WMPaint(TMessage& Message) override;
  virtual void WMThemeChanged(TMessage& Message);

  std::unique_ptr<TControlCanvas> FCanvas;
  bool FClicksDisabled = false;
  bool FWordWrap = false;
};

// [SECTION] TButton

class TButton : public TButtonControl {
public:
  explicit TButton(TComponent* AOwner);
  std::string ClassName() const override { return "TButton"; }

  // Enter presses the default button while the focus is on a control that
  // is not a button. Setting it makes the form announce its active control
  // again (CM_FOCUSCHANGED), so every button repaints its frame.
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  // Escape presses a cancel button.
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  // What a click stores in the parent form's ModalResult (mrNone: nothing).
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  // Whether Enter presses this button now (it paints the black frame): the
  // focused button, or the default button while no button has the focus.
  bool Active() const { return FActive; }
  // Whether the face is drawn pushed in (mouse held inside, or Space held).
  bool Pressed() const { return FSpaceDown || (FMouseDown && FMouseInside); }

  // Sets the parent form's ModalResult, then fires OnClick.
  void Click() override;

  // Published: TWinControl's plus Default, Cancel, ModalResult, WordWrap.
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& PublishedProperties() const override;

  void Dispatch(TMessage& Message) override;

protected:
  void CreateWnd() override;
  void Paint() override;
  // The classic face: raised (sunken while pressed) 3D borders, a black
  // frame when active, the pressed active button a flat shadow frame.
  virtual void PaintClassic(TCanvas& C, TRect& Face);
  // The theme's push button; false when the theme draws nothing.
  virtual bool PaintThemed(TCanvas& C, TRect& Face);
  virtual void DrawCaption(TCanvas& C, const TRect& Face, bool Themed);
  void SetActive(bool Value);

  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

  virtual void WMGetDlgCode(TMessage& Message);
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void WMCancelMode(TMessage& Message) override;
  void CMDialogKey(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;
  void CMFocusChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void CMTextChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;

  bool FDefault = false;
  bool FCancel = false;
  bool FActive = false;
  TModalResult FModalResult = mrNone;
  bool FMouseDown = false;    // the left button went down on the button and is held
  bool FMouseInside = false;  // ... and the pointer is inside it
  bool FSpaceDown = false;    // Space went down while focused
};

// [SECTION] TCustomLabel, TLabel

class TCustomLabel : public TGraphicControl {
public:
  explicit TCustomLabel(TComponent* AOwner);
  ~TCustomLabel() override;
  std::string ClassName() const override { return "TCustomLabel"; }

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TEllipsisPosition EllipsisPosition() const { return FEllipsisPosition; }
  void SetEllipsisPosition(TEllipsisPosition Value);
  // The control the accelerator of the caption focuses.
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  // "&x" underlines x and makes it the accelerator; "&&" is a literal "&".
  // Off: the caption is drawn as it is.
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  // Transparent: the parent shows through around the text (no fill).
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // AutoSize (on by default) fits the label to its text: the width of the
  // longest line (the current width when WordWrap) and the height of the
  // lines; a right-justified label keeps its right edge.
  void SetAutoSize(bool Value) override;

  // Published: TControl's plus Alignment, EllipsisPosition, Layout,
  // ShowAccelChar, Transparent, WordWrap.
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& PublishedProperties() const override;

  void Dispatch(TMessage& Message) override;

protected:
  // The text that is drawn and measured (the caption).
  virtual std::string GetLabelText() const;
  // Draws (or with DT_CALCRECT measures into Rect) the label text on Canvas
  // with the label's font: DT_NOPREFIX added without ShowAccelChar, the
  // ellipsis of EllipsisPosition, embossed grey text when disabled. An
  // empty text measures as one line.
  virtual void DoDrawText(TRect& Rect, UINT Flags);
  // Applies AutoSize: measures the text on a screen DC and sets the bounds.
  virtual void AdjustBounds();
  // The DrawText flags of the alignment, WordWrap and the keyboard cues
  // (DT_EXPANDTABS always).
  UINT TextFlags() const;
  void Paint() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  void CMTextChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  virtual void CMDialogChar(TMessage& Message);

  TAlignment FAlignment = taLeftJustify;
  TEllipsisPosition FEllipsisPosition = epNone;
  TWinControl* FFocusControl = nullptr;
  TTextLayout FLayout = tlTop;
  bool FShowAccelChar = true;
  bool FTransparent = false;
  bool FWordWrap = false;
};

class TLabel : public TCustomLabel {
public:
  explicit TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}
  std::string ClassName() const override { return "TLabel"; }
};
