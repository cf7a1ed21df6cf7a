// Speed buttons: windowless buttons with a glyph and a caption that never
// take the focus, usable alone or in groups where one button stays down.
//
// The glyph is a bit map of NumGlyphs equal cells side by side: the up
// image, the disabled image, the image while pressed and the image while
// down in a group ("exclusive"). A missing disabled image is generated from
// the up image (embossed grey); missing pressed and exclusive images fall
// back to the ones before them. The colour of the bit map's bottom-left
// pixel is transparent.
//
// Grouping: buttons with the same GroupIndex (not 0) on one parent form a
// group. A button going down sends CM_BUTTONPRESSED (WParam = GroupIndex,
// LParam = the button) to its siblings, and a down button of the group pops
// up. AllowAllUp lets the down button of a group be clicked up again.
//
// The library's toolbar and rapid-fire buttons derive from TSpeedButton:
// Paint, the mouse handlers and the state fields are protected and virtual.
#pragma once

#include <memory>
#include <string>

#include "host/ui/controls.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };
// 1..4 images in a glyph bit map.
using TNumGlyphs = int;
// The predefined kinds of bit-map buttons (captions, glyphs and modal results).
enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

class TSpeedButton : public TGraphicControl {
public:
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;
  std::string ClassName() const override { return "TSpeedButton"; }

  bool AllowAllUp() const { return FAllowAllUp; }
  // Passed on to the other buttons of the group.
  void SetAllowAllUp(bool Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  // Only a grouped button stays down; a down button of a group that does
  // not allow all up cannot be set up (another button going down pops it).
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  // No border until the pointer is over the button (or it is down).
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  // The glyph bit map (owned; never null, empty when there is none).
  // SetGlyph copies Value (null clears); a bit map whose width is 1 to 4
  // times its height sets NumGlyphs to that ratio.
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(const TBitmap* Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  // Distance of the glyph from the edge on its layout side; -1 centres
  // glyph and caption together.
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  TNumGlyphs NumGlyphs() const { return FNumGlyphs; }
  // Values outside 1..4 become 1 and 4.
  void SetNumGlyphs(TNumGlyphs Value);
  // Space between glyph and caption (4); -1 spreads the free space evenly.
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);
  // Transparent (the default): the parent shows where the button draws
  // nothing (a flat button not under the pointer).
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // The state the button paints: up, disabled, pressed, down in its group.
  TButtonState State() const { return FState; }
  bool MouseInControl() const { return FMouseInControl; }

  void Click() override;

  // Published: TControl's plus AllowAllUp, GroupIndex, Down, Flat, Layout,
  // Margin, NumGlyphs, Spacing, Transparent.
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& PublishedProperties() const override;

  void Dispatch(TMessage& Message) override;

protected:
  void Paint() override;
  // The frame and face for the state (classic): returns the inside.
  virtual TRect DrawButtonFace(TCanvas& C, const TRect& Client);
  // The theme's toolbar button (flat) or push button; false when the theme
  // draws nothing.
  virtual bool DrawThemedFace(TCanvas& C, const TRect& Client);
  // Places the glyph and the caption in Client: GlyphPos is the glyph's
  // top-left, TextBounds the caption's rectangle.
  virtual void CalcButtonLayout(TCanvas& C, const TRect& Client, TPoint& GlyphPos, TRect& TextBounds);
  // Draws the glyph cell of State at (X, Y) (through the transparent
  // colour; the generated disabled image when there is no disabled cell).
  virtual void DrawGlyph(TCanvas& C, int X, int Y, TButtonState State);
  virtual void DrawButtonText(TCanvas& C, const TRect& TextBounds, TButtonState State);
  // The cell of the glyph bit map shown in State, or -1 when the disabled
  // image has to be generated.
  int GlyphIndex(TButtonState State) const;
  TSize GlyphSize() const;
  // Tells the siblings that this button went down (CM_BUTTONPRESSED).
  void UpdateExclusive();
  // Re-reads whether the pointer is over the button (flat buttons).
  void UpdateTracking();
  virtual void GlyphChanged(TObject* Sender);

  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Loaded() override;

  virtual void CMButtonPressed(TMessage& Message);
  virtual void CMDialogChar(TMessage& Message);
  void CMEnabledChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMTextChanged(TMessage& Message) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void CMSysColorChange(TMessage& Message) override;

  std::unique_ptr<TBitmap> FGlyph;
  TNumGlyphs FNumGlyphs = 1;
  TButtonState FState = bsUp;
  bool FDown = false;
  bool FDragging = false;
  bool FAllowAllUp = false;
  int FGroupIndex = 0;
  bool FFlat = false;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 4;
  bool FMouseInControl = false;
  bool FTransparent = true;
};
