// The drawing objects of the platform layer: pens, brushes, fonts, canvases
// and bit maps, with the host canvas's pixel rules.
//
// [SECTION] Enumerations and constants
// [SECTION] TGraphicsObject, TPen, TBrush, TFont
// [SECTION] TCanvas
// [SECTION] TBitmap
//
// Pixel rules the library relies on:
// - Rectangles exclude their right and bottom edges.
// - A line from A to B paints A and not B (Bresenham with the host's
//   tie-breaking, so lines are identical whichever way they are drawn on the
//   host, octant by octant).
// - Polygons fill the integer points inside the outline, left and top edges
//   included, right and bottom edges excluded; a polygon with a pen of width 1
//   also paints its closed outline.
// - Rectangle, Ellipse, RoundRect, Pie and Chord paint their outline with the
//   pen inside the bounds; with a clear pen the fill is one pixel smaller on
//   the right and bottom (as on the host).
// - Figure fills (Rectangle, Polygon, Ellipse, ...) and lines use the pen's
//   Mode; FillRect, FrameRect and block copies do not.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/object.h"
#include "host/core/set.h"
#include "host/gfx/colors.h"
#include "host/gfx/region.h"
#include "host/gfx/surface.h"
#include "host/gfx/types.h"

// [SECTION] Enumerations and constants

enum TPenStyle : int {
  psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle, psAlternate
};
enum TBrushStyle : int {
  bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross
};
enum TFontStyle : int { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch : int { fpDefault, fpVariable, fpFixed };
enum TFillMode : int { fmAlternate, fmWinding };
enum TFillStyle : int { fsSurface, fsBorder };  // FloodFill
enum TTransparentMode : int { tmAuto, tmFixed };
enum TPixelFormat : int { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

using TFontCharset = uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset GB2312_CHARSET = 134;
constexpr TFontCharset OEM_CHARSET = 255;

// Block-copy modes (the host's ternary raster operation codes).
using TCopyMode = uint32_t;
constexpr TCopyMode cmBlackness = 0x00000042;
constexpr TCopyMode cmDstInvert = 0x00550009;
constexpr TCopyMode cmMergeCopy = 0x00C000CA;
constexpr TCopyMode cmMergePaint = 0x00BB0226;
constexpr TCopyMode cmNotSrcCopy = 0x00330008;
constexpr TCopyMode cmNotSrcErase = 0x001100A6;
constexpr TCopyMode cmPatCopy = 0x00F00021;
constexpr TCopyMode cmPatInvert = 0x005A0049;
constexpr TCopyMode cmPatPaint = 0x00FB0A09;
constexpr TCopyMode cmSrcAnd = 0x008800C6;
constexpr TCopyMode cmSrcCopy = 0x00CC0020;
constexpr TCopyMode cmSrcErase = 0x00440328;
constexpr TCopyMode cmSrcInvert = 0x00660046;
constexpr TCopyMode cmSrcPaint = 0x00EE0086;
constexpr TCopyMode cmWhiteness = 0x00FF0062;

// Text alignment of TextOut (the host's TA_* flags).
constexpr unsigned TA_NOUPDATECP = 0, TA_UPDATECP = 1;
constexpr unsigned TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6;
constexpr unsigned TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24;
constexpr unsigned TA_RTLREADING = 256;

// Background mode of text, hatches and dashed pens.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// ExtTextOut options (the canvas's TextFlags).
constexpr unsigned ETO_OPAQUE = 2, ETO_CLIPPED = 4, ETO_RTLREADING = 128;

// Screen resolution the program assumes for point sizes.
constexpr int ScreenPixelsPerInch = 96;

class TCanvas;
class TBitmap;
struct TFontFace;  // resolved font face, owned by the text engine

// [SECTION] TGraphicsObject, TPen, TBrush, TFont

class TGraphicsObject : public TPersistent {
public:
  std::string ClassName() const override { return "TGraphicsObject"; }
  TNotifyEvent OnChange;

protected:
  // Raised after every effective change.
  virtual void Changed();
};

class TPen : public TGraphicsObject {
public:
  std::string ClassName() const override { return "TPen"; }
  void Assign(const TPersistent* Source) override;

  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  int Width() const { return FWidth; }
  void SetWidth(int value);  // values below 1 become 1
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle value);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode value);

private:
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
};

class TBrush : public TGraphicsObject {
public:
  TBrush();
  ~TBrush() override;
  std::string ClassName() const override { return "TBrush"; }
  void Assign(const TPersistent* Source) override;

  TColor Color() const { return FColor; }
  void SetColor(TColor value);  // a solid colour also resets a clear style
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle value);
  // A pattern brush: the bit map is copied, tiled from the brush origin and
  // takes precedence over Style. Null clears it.
  TBitmap* Bitmap() const { return FBitmap.get(); }
  void SetBitmap(const TBitmap* value);

private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  std::unique_ptr<TBitmap> FBitmap;
};

class TFont : public TGraphicsObject {
public:
  TFont();
  ~TFont() override;
  std::string ClassName() const override { return "TFont"; }
  void Assign(const TPersistent* Source) override;

  // Family name; mapped to an installed family by the text engine.
  const std::string& Name() const { return FName; }
  void SetName(const std::string& value);
  // Pixels: negative = character height without internal leading,
  // positive = cell height, 0 = the default size.
  int Height() const { return FHeight; }
  void SetHeight(int value);
  // Points at PixelsPerInch: Size = -Height * 72 / PixelsPerInch, rounded.
  int Size() const;
  void SetSize(int points);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset value);
  // Escapement in tenths of a degree, counter-clockwise.
  int Orientation() const { return FOrientation; }
  void SetOrientation(int value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch value);
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int value) { FPixelsPerInch = value; }

  // The face the text engine resolved for the current attributes (never
  // null: an unknown family falls back to a usable one). Cached until the
  // font changes.
  std::shared_ptr<TFontFace> Face() const;

protected:
  void Changed() override;

private:
  std::string FName = "Tahoma";
  int FHeight = -11;  // 8 points at 96 dpi
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  TFontCharset FCharset = DEFAULT_CHARSET;
  int FOrientation = 0;
  TFontPitch FPitch = fpDefault;
  int FPixelsPerInch = ScreenPixelsPerInch;
  mutable std::shared_ptr<TFontFace> FFace;
};

// Text metrics of a font (the host's TEXTMETRIC).
struct TTextMetric {
  int tmHeight = 0;
  int tmAscent = 0;
  int tmDescent = 0;
  int tmInternalLeading = 0;
  int tmExternalLeading = 0;
  int tmAveCharWidth = 0;
  int tmMaxCharWidth = 0;
  int tmWeight = 400;
  int tmOverhang = 0;
  bool tmItalic = false;
  bool tmUnderlined = false;
  bool tmStruckOut = false;
  bool tmScalable = true;  // the TMPF_VECTOR / TMPF_TRUETYPE facts
  bool tmFixedPitch = false;
  TFontCharset tmCharSet = DEFAULT_CHARSET;
};

// [SECTION] TCanvas

// How a fill paints: a solid pixel, an 8 x 8 hatch (pixels where the hatch is
// off are left alone or painted in Back), or a tiled pattern bit map; always
// combined with the destination by Mode.
struct TFillPaint {
  enum TKind { Solid, Hatched, Pattern };
  TKind Kind = Solid;
  uint32_t Pixel = 0;      // Solid colour, and the hatch lines' colour
  uint32_t Back = 0;       // hatch background when BackOpaque
  bool BackOpaque = false;
  uint8_t HatchRows[8] = {};  // rows of the hatch, bit 7 = leftmost
  const TSurface* PatternSurface = nullptr;
  TPoint Origin{};         // surface position of the pattern's (0, 0)
  TPenMode Mode = pmCopy;
};

class TCanvas : public TPersistent {
public:
  TCanvas();
  // A canvas drawing on surface (not owned).
  explicit TCanvas(TSurface* surface);
  ~TCanvas() override;
  std::string ClassName() const override { return "TCanvas"; }

  // ---- Target: the surface, where the device's (0, 0) lies on it, and the
  // device's visible region (device coordinates; the whole surface when
  // null). The windowing layer sets these for window device contexts.
  void SetTarget(TSurface* surface, TPoint deviceOrigin = {}, const TRegion* visibleRegion = nullptr);
  TSurface* Surface() const { return FSurface; }
  TPoint DeviceOrigin() const { return FDeviceOrigin; }
  bool HandleAllocated() const { return FSurface != nullptr; }

  // ---- Drawing objects. Changing them takes effect on the next primitive.
  TPen& Pen() { return *FPen; }
  TBrush& Brush() { return *FBrush; }
  TFont& Font() { return *FFont; }
  const TPen& Pen() const { return *FPen; }
  const TBrush& Brush() const { return *FBrush; }
  const TFont& Font() const { return *FFont; }
  void SetPen(const TPen& value) { FPen->Assign(&value); }
  void SetBrush(const TBrush& value) { FBrush->Assign(&value); }
  void SetFont(const TFont& value) { FFont->Assign(&value); }

  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint value) { FPenPos = value; }
  TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode value) { FCopyMode = value; }
  TFillMode PolyFillMode() const { return FPolyFillMode; }
  void SetPolyFillMode(TFillMode value) { FPolyFillMode = value; }
  // ExtTextOut options TextOut and TextRect add (ETO_RTLREADING, ...).
  unsigned TextFlags() const { return FTextFlags; }
  void SetTextFlags(unsigned value) { FTextFlags = value; }

  // Device-context state beyond the objects. The brush sets the background
  // mode and colour as the host's canvas does when it selects a brush: a
  // solid brush gives OPAQUE with its colour, any other TRANSPARENT; the
  // font's colour becomes the text colour. Explicit calls override that
  // until the brush or font changes again.
  unsigned TextAlign() const { return FTextAlign; }
  void SetTextAlign(unsigned value) { FTextAlign = value; }
  int BkMode() const;
  void SetBkMode(int value);
  TColor BkColor() const;
  void SetBkColor(TColor value);
  TColor TextColor() const;
  void SetTextColor(TColor value);
  // Extra pixels added after every character (the host's SetTextCharacterExtra).
  int TextCharacterExtra() const { return FCharExtra; }
  void SetTextCharacterExtra(int value) { FCharExtra = value; }

  // ---- Lines and figures (logical coordinates)
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Polyline(std::span<const TPoint> points);
  void Polygon(std::span<const TPoint> points);
  void PolyPolygon(std::span<const TPoint> points, std::span<const int> counts);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
  void Ellipse(int x1, int y1, int x2, int y2);
  void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
  // Arcs run counter-clockwise from the ray through (x3, y3) to the ray
  // through (x4, y4), on the ellipse bounded by (x1, y1, x2, y2).
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);

  // Fills with the brush, ignoring the pen's mode (the host's FillRect).
  void FillRect(const TRect& r);
  // A 1-pixel border just inside r in the brush (the host's FrameRect).
  void FrameRect(const TRect& r);
  // The dotted focus rectangle: every other pixel of r's border inverted, on
  // a checkerboard fixed to the device; drawing it twice restores the pixels.
  void DrawFocusRect(const TRect& r);
  // Inverts every pixel of r.
  void InvertRect(const TRect& r);
  // Fills the region (device-independent: logical coordinates) with the brush.
  void FillRgn(const TRegion& region);
  void FrameRgn(const TRegion& region, int width, int height);
  void FloodFill(int x, int y, TColor color, TFillStyle style);

  // Pixels[x, y]: clNone outside the surface or the clip.
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);

  // ---- Block copies (logical coordinates)
  // Draws the bit map at (x, y): through its transparent colour when the bit
  // map is Transparent, else with CopyMode.
  void Draw(int x, int y, const TBitmap& bitmap);
  void StretchDraw(const TRect& dest, const TBitmap& bitmap);
  // Copies source's srcRect (source's logical coordinates) into dest with
  // CopyMode, stretching when the sizes differ (nearest pixel).
  void CopyRect(const TRect& dest, const TCanvas& source, const TRect& srcRect);
  // Copies with an explicit raster operation; the brush is the pattern.
  void BitBlt(int x, int y, int width, int height, const TCanvas& source, int sx, int sy, TCopyMode rop);
  void StretchBlt(const TRect& dest, const TCanvas& source, const TRect& srcRect, TCopyMode rop);
  // Copies bitmap's source rectangle, replacing color by the brush.
  void BrushCopy(const TRect& dest, const TBitmap& bitmap, const TRect& source, TColor color);
  // Draws srcRect of bitmap stretched into dest, leaving the pixels whose
  // source pixel equals transparentColor untouched.
  void TransparentStretchDraw(const TRect& dest, const TBitmap& bitmap, const TRect& srcRect,
                              TColor transparentColor);
  // Draws through a monochrome mask of the source's size: white mask pixels
  // leave the destination, black ones take the source.
  void MaskedStretchDraw(const TRect& dest, const TBitmap& bitmap, const TRect& srcRect, const TBitmap& mask);

  // ---- Text (UTF-8). The pen position moves only with TA_UPDATECP.
  void TextOut(int x, int y, std::string_view text);
  // Text clipped to r (and opaque inside r when the brush is solid).
  void TextRect(const TRect& r, int x, int y, std::string_view text);
  TSize TextExtent(std::string_view text) const;
  int TextWidth(std::string_view text) const { return TextExtent(text).cx; }
  int TextHeight(std::string_view text) const { return TextExtent(text).cy; }
  TTextMetric TextMetrics() const;

  // ---- Device-context state
  // Pushes the whole state (objects, positions, modes, clip, viewport);
  // returns the new depth. RestoreState(n) returns to the state that
  // SaveState returned n for; a negative n counts back from the top.
  int SaveState();
  bool RestoreState(int id = -1);
  TPoint ViewportOrg() const { return FViewportOrg; }
  // Logical (0, 0) lands on device point origin.
  void SetViewportOrg(TPoint origin);
  void OffsetViewportOrg(int dx, int dy) { SetViewportOrg({FViewportOrg.X + dx, FViewportOrg.Y + dy}); }
  TPoint BrushOrg() const { return FBrushOrg; }
  void SetBrushOrg(TPoint origin) { FBrushOrg = origin; }

  // ---- Clipping. Clip regions are held in device coordinates, as on the
  // host: SelectClipRgn takes device coordinates, the rectangle calls take
  // logical ones.
  void SelectClipRgn(const TRegion* region);  // null: no clip region
  void IntersectClipRect(const TRect& r);
  void ExcludeClipRect(const TRect& r);
  void OffsetClipRgn(int dx, int dy);
  bool HasClipRgn() const { return FHasClipRgn; }
  TRegion ClipRgn() const { return FClipRgn; }  // device coordinates
  // The bounds of what can be painted, in logical coordinates.
  TRect ClipRect() const;
  bool PtVisible(int x, int y) const;
  bool RectVisible(const TRect& r) const;

  // ---- Shared raster paths (used by the primitives, the text engine and
  // the border routines; coordinates are logical unless named device).
  // The paints the current brush and pen produce; false for a clear style.
  bool BrushPaint(TFillPaint& paint, bool useRop) const;
  bool PenPaint(TFillPaint& paint) const;
  void FillSpans(std::span<const TSpan> spans, const TFillPaint& paint);
  void FillLogicalRect(const TRect& r, const TFillPaint& paint);
  // The region pixels may be painted in, in surface coordinates.
  const TRegion& EffectiveClip() const;
  // Logical point to surface point.
  TPoint ToSurface(TPoint p) const {
    return {p.X + FViewportOrg.X + FDeviceOrigin.X, p.Y + FViewportOrg.Y + FDeviceOrigin.Y};
  }
  // Blends an 8-bit coverage mask (antialiased glyph) in color at surface
  // position (x, y), through the clip.
  void BlendCoverage(int x, int y, int width, int height, const uint8_t* coverage, int pitch, uint32_t pixel);

private:
  struct TState;
  void InvalidateClip();
  void DrawLineInternal(TPoint a, TPoint b, int& dashPos);
  // The pen's outline of a path (logical points): one continuous dash
  // pattern, and with a wide pen every pixel painted once (closed adds the
  // segment back to the first point).
  void StrokePath(std::span<const TPoint> points, bool closed);
  void OnObjectChanged(TObject* sender);

  TSurface* FSurface = nullptr;
  TPoint FDeviceOrigin{};
  bool FHasVisibleRegion = false;
  TRegion FVisibleRegion;  // device coordinates
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TFont> FFont;
  TPoint FPenPos{};
  TCopyMode FCopyMode = cmSrcCopy;
  TFillMode FPolyFillMode = fmAlternate;
  unsigned FTextFlags = 0;
  unsigned FTextAlign = TA_LEFT | TA_TOP;
  int FBkModeOverride = 0;         // 0 = follow the brush
  TColor FBkColorOverride = clNone;  // clNone = follow the brush
  TColor FTextColorOverride = clNone;  // clNone = follow the font
  int FCharExtra = 0;
  TPoint FViewportOrg{};
  TPoint FBrushOrg{};
  bool FHasClipRgn = false;
  TRegion FClipRgn;  // device coordinates
  mutable bool FClipValid = false;
  mutable TRegion FEffectiveClip;  // surface coordinates
  mutable TSize FClipSurfaceSize{};  // surface size FEffectiveClip was built for
  std::vector<TState> FSaved;
};

// [SECTION] TBitmap

class TBitmap : public TPersistent {
public:
  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap() override;
  std::string ClassName() const override { return "TBitmap"; }
  void Assign(const TPersistent* Source) override;

  int Width() const { return FSurface.Width(); }
  int Height() const { return FSurface.Height(); }
  void SetWidth(int value) { SetSize(value, Height()); }
  void SetHeight(int value) { SetSize(Width(), value); }
  // Keeps the overlapping pixels; new pixels are white.
  void SetSize(int width, int height);
  bool Empty() const { return FSurface.IsEmpty(); }

  TCanvas& Canvas();
  TSurface& Surface() { return FSurface; }
  const TSurface& Surface() const { return FSurface; }
  // Row y as 0x00RRGGBB pixels.
  uint32_t* ScanLine(int y) { return FSurface.Row(y); }
  const uint32_t* ScanLine(int y) const { return FSurface.Row(y); }
  TColor Pixel(int x, int y) const { return PixelToColor(FSurface.Pixel(x, y)); }
  void SetPixel(int x, int y, TColor color) { FSurface.SetPixel(x, y, ColorToPixel(ColorToRGB(color))); }

  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  // tmAuto: the bottom-left pixel; tmFixed: the colour set.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor value);  // also switches to tmFixed
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode value);

  // A monochrome bit map holds only black and white. Making a colour bit
  // map monochrome follows the host's conversion against a white background
  // colour: white pixels stay white, every other pixel turns black.
  bool Monochrome() const { return FMonochrome; }
  void SetMonochrome(bool value);
  TPixelFormat PixelFormat() const { return FMonochrome ? pf1bit : pf32bit; }
  void SetPixelFormat(TPixelFormat value);

  // A monochrome mask of this bit map: white where the pixel equals
  // transparentColor, black elsewhere.
  std::unique_ptr<TBitmap> CreateMask(TColor transparentColor) const;
  // Turns this bit map into its own mask (the host's TBitmap.Mask).
  void Mask(TColor transparentColor);

  // BMP or PNG, recognised by content; a damaged or unknown file raises
  // EInvalidGraphic, a missing one EFOpenError.
  void LoadFromFile(const std::string& path);
  // PNG when the name ends in ".png" (any case), else BMP (24-bit, or 1-bit
  // when Monochrome).
  void SaveToFile(const std::string& path) const;
  void LoadFromMemory(std::span<const uint8_t> data);
  std::vector<uint8_t> SaveToMemory(bool png) const;

  TNotifyEvent OnChange;
  void Changed();

private:
  TSurface FSurface;
  std::unique_ptr<TCanvas> FCanvas;
  bool FTransparent = false;
  TTransparentMode FTransparentMode = tmAuto;
  TColor FTransparentColor = clDefault;
  bool FMonochrome = false;
};

// The region of the pixels of bitmap that are not transparentColor (shaped
// windows); the bit map's (0, 0) is the region's (0, 0).
TRegion RegionFromBitmap(const TBitmap& bitmap, TColor transparentColor);
