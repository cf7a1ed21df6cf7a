// VxCommon, painting: every border style on any set of sides, bevels, the
// composite border of panels, the framed-edit frame, gradients, bars, drop
// shadows, glyphs and the bit-map and window routines. The routines hold no
// state; each border routine returns the rectangle inside what it drew.
//
// [SECTION] Border primitives
// [SECTION] Composite borders and frames
// [SECTION] Gradients and bars
// [SECTION] Glyphs
// [SECTION] Shadow
// [SECTION] Bit-map routines
// [SECTION] Window routines
//
// Conventions: rectangles exclude their right and bottom edges; lines are
// drawn from a start point to an end point that is not painted; a colour of
// clNone draws nothing for that colour. The routines change the canvas's pen,
// brush and font as they go (the glyph routines restore pen and brush).
#pragma once

#include <vector>

#include "lib/common/VxCommon.h"
#include "host/gfx/graphics.h"
#include "host/wm/winapi.h"

class TControl;     // host/ui/controls.h
class TWinControl;  // host/ui/controls.h

// [SECTION] Border primitives

// One 1-pixel line per side in sides: left and top in ul, right and bottom in
// lr. The result is bounds moved in by one pixel on every side in sides,
// whether or not a colour was clNone.
TRect PaintSideLines(TCanvas& canvas, const TRect& bounds, TColor ul, TColor lr, TSides sides);
// PaintSideLines count times, each inside the previous one (pen width 1).
TRect PaintBevelRings(TCanvas& canvas, const TRect& bounds, TColor ul, TColor lr, int count,
                      TSides sides = AllSides);
// The classic two-ring 3-D border, raised or lowered.
TRect PaintClassicBorder(TCanvas& canvas, const TRect& bounds, bool lowered);
TRect PaintClassicBorderSides(TCanvas& canvas, const TRect& bounds, bool lowered, TSides sides);
// The two-ring border of a push button, up or down.
TRect PaintButtonFrame(TCanvas& canvas, const TRect& bounds, bool down);
TRect PaintButtonFrameSides(TCanvas& canvas, const TRect& bounds, bool down, TSides sides);
// The button border in shades of a face colour.
TRect PaintTintedButtonFrame(TCanvas& canvas, const TRect& bounds, TColor faceColor, bool lowered);
TRect PaintTintedButtonFrameSides(TCanvas& canvas, const TRect& bounds, TColor faceColor, bool lowered,
                                  TSides sides);
// A border of a frame style in system colours.
TRect PaintStyleBorder(TCanvas& canvas, const TRect& bounds, TFrameStyle frameStyle);
TRect PaintStyleBorderSides(TCanvas& canvas, const TRect& bounds, TFrameStyle frameStyle, TSides sides);
// A border of a frame style in shades of a face colour.
TRect PaintTintedStyleBorder(TCanvas& canvas, const TRect& bounds, TColor faceColor, TFrameStyle frameStyle);
TRect PaintTintedStyleBorderSides(TCanvas& canvas, const TRect& bounds, TColor faceColor,
                                  TFrameStyle frameStyle, TSides sides);
// A 1-pixel outline on all four sides.
TRect PaintOutline(TCanvas& canvas, const TRect& bounds, TColor color);
// PaintOutline, then the inside filled with fillColor.
TRect PaintFilledOutline(TCanvas& canvas, const TRect& bounds, TColor lineColor, TColor fillColor);
// Only the four corners of an outline, each leg length pixels (tool buttons use 4).
TRect DrawCornerMarks(TCanvas& canvas, const TRect& bounds, TColor color, int length);
// An outline of every other pixel (focus rectangles). With clNone every dot
// inverts the pixel under it (exclusive or with white), so the dots show on
// any background and a second call restores it.
TRect DrawDottedBox(TCanvas& canvas, const TRect& bounds, TColor color);
// The rounded flat outline: 1-pixel lines with cut corners and one pixel
// inside each corner where both sides are drawn.
TRect DrawRoundedSides(TCanvas& canvas, const TRect& bounds, TColor color, TSides sides);

// [SECTION] Composite borders and frames

// The border of panels, tool bars, status bars, labels, borders and progress
// bars: an outer border, a band of borderWidth pixels and an inner border.
TRect PaintCompositeBorder(TCanvas& canvas, const TRect& bounds, TFrameStyleEx borderOuter,
                           TFrameStyleEx borderInner, int borderWidth, TSides borderSides, int bevelWidth,
                           TColor borderColor, TColor borderHighlight, TColor borderShadow, TColor flatColor,
                           int flatColorAdjustment, TColor color, TColor parentColor, bool transparent,
                           bool roundInnerFlat);
// The non-client frame of framed edits, memos, list boxes, list views and
// tree views, drawn on the window's whole device context.
TRect DrawEditFrame(TCanvas& canvas, int width, int height, TFrameStyle frameStyle, TColor color,
                    TColor frameColor, TSides frameSides, bool skipClear = false);
// A 2-pixel ring just inside bounds filled with a gradient (full-colour
// displays only).
void DrawGradientFrame(TCanvas& canvas, const TRect& bounds, TGradientDirection direction, TColor startColor,
                       TColor stopColor);

// [SECTION] Gradients and bars

// A gradient fill of bounds in one of ten shapes.
void PaintGradientFill(TCanvas& canvas, const TRect& bounds, TGradientDirection direction, TColor startColor,
                       TColor stopColor);
// The background of a size bar, splitter bar or group bar area.
void DrawSizeBarGradient(TCanvas& canvas, const TRect& bounds, TVxVisualStyle visualStyle, TColor startColor,
                         TColor stopColor, TVxGroupBarGradientPath gradientPath,
                         TVxGradientColorStyle gradientColorStyle);
// The complete part of a progress bar: all of bounds from 100 percent on,
// else the bottom (vertical) or left (horizontal) share of percent.
TRect PercentBarRect(const TRect& bounds, TOrientation orientation, int percent);
// A traditional progress bar whose text shows inverted over the complete part.
void DrawPercentBar(TCanvas& canvas, const TRect& bounds, TOrientation orientation, unsigned totalParts,
                    unsigned partsComplete, bool showParts, bool transparent, bool showPercent, int percent,
                    TColor backColor, TColor barColor);
// The same with gradient-filled parts.
void DrawGradientPercentBar(TCanvas& canvas, const TRect& bounds, TOrientation orientation, unsigned totalParts,
                            unsigned partsComplete, bool showParts, bool transparent, bool showPercent,
                            int percent, TColor backColor, TColor barColor, TGradientDirection direction,
                            TColor backColorStop, TColor barColorStop);
// How an LED-style bar divides its length: segment size, segment count and
// the margin before the first segment.
struct TSegmentLayout {
  int Size = 0;
  int Count = 0;
  int Margin = 0;
};
TSegmentLayout SegmentBarLayout(int length, int numSegments);
// An LED-style bar of segments.
void DrawSegmentBar(TCanvas& canvas, const TRect& bounds, TOrientation orientation, bool transparent,
                    bool themeAware, int percent, int numSegments, TColor backColor, TColor barColor);

// [SECTION] Glyphs

// Glyph styles: 0 classic, 1 desktop theme, 2 the newer flat look (scroll
// arrows), 3 custom host style.
// Scroll-arrow directions.
constexpr int sdUpArrow = 0, sdDownArrow = 1, sdLeftArrow = 2, sdRightArrow = 3;

// The point glyphs are built around: the middle of bounds, one row higher
// when the height is even.
TPoint GlyphCenter(const TRect& bounds);
// The polygons of the glyphs (style as drawn).
std::vector<TPoint> DropArrowPolygon(const TRect& bounds, int style);
std::vector<TPoint> ScrollArrowPolygon(const TRect& bounds, int style, int direction);
std::vector<TPoint> CloseGlyphPolygon(const TRect& bounds);

// The drop-down arrow of combo boxes and drop-down buttons.
void PaintDropArrow(TCanvas& canvas, const TRect& bounds, int style, bool enabled);
// Arrows of spinners, tab scrollers and menu buttons.
void DrawScrollArrow(TCanvas& canvas, const TRect& bounds, int style, bool enabled, int direction);
// A small triangle (the classic scroll-arrow shapes) in a given colour.
void DrawSmallArrow(TCanvas& canvas, const TRect& bounds, TColor enabledColor, bool enabled, int direction,
                    TColor disabledColor);
// The "x" of tab close buttons.
void DrawCloseGlyph(TCanvas& canvas, const TRect& bounds, int style, bool enabled);

// Check-box states and glyph draw states.
constexpr int cbsUnchecked = 0, cbsChecked = 1, cbsGrayed = 2;
constexpr int gdsNormal = 0, gdsPressed = 1, gdsHot = 2, gdsDisabled = 3;

// A custom-drawn check box.
void DrawCheckBoxGlyph(TCanvas& canvas, const TRect& bounds, int state, int drawState, bool focused,
                       TVxButtonHotTrackStyle hotTrackStyle, TColor frameColor, TColor checkColor,
                       TColor fillColor, TColor focusColor, TColor disabledColor, TColor hotLightColor,
                       TColor hotDarkColor, bool readOnly, bool readOnlyColorOnFocus, TColor readOnlyColor);
// A custom-drawn radio button in a 13 x 13 cell.
void DrawRadioGlyph(TCanvas& canvas, const TRect& bounds, bool checked, int drawState, bool focused,
                    TVxButtonHotTrackStyle hotTrackStyle, TColor frameColor, TColor checkColor, TColor fillColor,
                    TColor focusColor, TColor disabledColor, TColor hotLightColor, TColor hotDarkColor,
                    TColor color, bool transparent, TColor transparentColor, bool readOnly,
                    bool readOnlyColorOnFocus, TColor readOnlyColor);

// [SECTION] Shadow

// Darkens a soft shadow depth pixels wide along the right and bottom edges
// of bounds, fainter ring by ring.
void DrawDropShadow(TCanvas& canvas, const TRect& bounds, int depth, TColor color);

// [SECTION] Bit-map routines

// Repeats the bit map from the top-left corner of rect, the last column and
// row cut off at rect's edges.
void TileBitmap(TCanvas& canvas, TBitmap& bitmap, const TRect& rect);
// Turns the bit map upside down.
void FlipBitmapVertically(TBitmap& bitmap);
// Draws sourceRect of the bit map stretched into destRect, leaving the
// pixels whose (stretched) source is transparentColor untouched.
void StretchDrawTransparent(TCanvas& canvas, const TBitmap& bitmap, const TRect& destRect,
                            TColor transparentColor, const TRect& sourceRect);
// The same through an AND mask and an OR image; when recolor is not black
// the opaque part is painted in recolor instead of the image's pixels.
void StretchDrawMasked(TCanvas& canvas, const TBitmap& bitmap, const TRect& destRect, TColor transparentColor,
                       const TRect& sourceRect, TColor recolor = clBlack);

// [SECTION] Window routines

// Paints the parent's background under the control into dc (a device context
// of the control's client area): the parent erases and prints its client
// area into dc with the origin moved to the control. With invalidateParent
// a parent that is neither a custom control nor a form is invalidated too.
void DrawParentBackground(TControl* control, HDC dc, bool invalidateParent);
void DrawParentBackground(TControl* control, TCanvas& canvas, bool invalidateParent);
// Invalidates every child of panel that publishes a "Transparent" property
// set to true.
void InvalidateTransparentChildren(TWinControl* panel);
// Redraws the window's non-client frame for rect (client coordinates; null
// for all of it), unless nothing of the window can be seen.
void RedrawNonClientFrame(HWND window, const TRect* rect = nullptr);
