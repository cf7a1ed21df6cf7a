// Hints (tool-tips): the hint window and what the application tells a
// control before showing its hint.
//
// THintWindow is a top-most popup window that never takes the focus or the
// mouse: a 1-pixel dark frame in its non-client area and the caption, word
// wrapped to a maximum width and broken at explicit line breaks, in
// clInfoText on its colour (Application->HintColor). The application's hint
// machinery (host/ui/forms_hint.cpp) makes one through
// Application->HintWindowClass and shows it with CalcHintRect and
// ActivateHint; controls may keep hint windows of their own.
//
// A hint text may hold two parts, "short|long": the hint window shows the
// short part, Application->Hint (and OnHint, a status bar) gets the long one.
#pragma once

#include <string>

#include "host/ui/controls.h"
#include "host/ui/forms.h"

// What the application passes to the control (CM_HINTSHOW, LParam points
// to it) and to OnShowHint before it shows a hint; both may change it.
struct THintInfo {
  TControl* HintControl = nullptr;
  // The window class for this hint (the application's).
  THintWindowClass HintWindowClass;
  // The hint window's top-left corner, screen coordinates (below the pointer).
  TPoint HintPos{};
  // The widest the hint may get before its text wraps.
  int HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  // While the pointer stays inside this rectangle (HintControl's client
  // coordinates; its client area by default) the hint stays.
  TRect CursorRect{};
  // The pointer, HintControl's client coordinates.
  TPoint CursorPos{};
  // Milliseconds after which the hint is asked for again (0: never).
  int ReshowTimeout = 0;
  // Milliseconds after which the hint hides (0: it stays).
  int HideTimeout = 0;
  std::string HintStr;
  void* HintData = nullptr;
};

// The part of a hint before "|" (all of it when there is no "|").
std::string GetShortHint(const std::string& Hint);
// The part after the first "|" (all of it when there is no "|").
std::string GetLongHint(const std::string& Hint);

class THintWindow : public TCustomControl {
public:
  explicit THintWindow(TComponent* AOwner);
  ~THintWindow() override;
  std::string ClassName() const override { return "THintWindow"; }

  // Shows AHint at Rect (screen coordinates, window rectangle: frame
  // included) on top of every window, without activating it.
  virtual void ActivateHint(const TRect& Rect, const std::string& AHint);
  // As ActivateHint; AData is what THintInfo::HintData carried.
  virtual void ActivateHintData(const TRect& Rect, const std::string& AHint, void* AData);
  // The window rectangle AHint needs at (0, 0): the text word wrapped to
  // MaxWidth (with the canvas's font) plus the frame and the margins.
  virtual TRect CalcHintRect(int MaxWidth, const std::string& AHint, void* AData);
  // Hides the hint by destroying the window (it is made again when shown).
  void ReleaseHandle();
  // Whether the window is on screen now.
  bool HintVisible() const;

  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void WMNCPaint(TMessage& Message) override;
  // HTTRANSPARENT: the mouse goes to the windows below.
  virtual void WMNCHitTest(TMessage& Message);
  // Never activated by a click.
  virtual void WMMouseActivate(TMessage& Message);
  void CMTextChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;

  bool FActivating = false;  // inside ActivateHint
};
