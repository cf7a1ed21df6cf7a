// TCanvas core: target and clipping, the device-context state, the shared
// raster paths every primitive ends in (paints, spans, rectangles, coverage
// blends) and the rectangle, region and pixel primitives.
//
// [SECTION] Raster helpers
// [SECTION] Construction, target, state
// [SECTION] Clipping
// [SECTION] Paints and shared raster paths
// [SECTION] Rectangles, regions, pixels, flood fill
#include <algorithm>
#include <cwchar>

#include "host/gfx/canvas_paint.h"
#include "host/gfx/graphics.h"

// [SECTION] Raster helpers

namespace vxgfx {

namespace {

// Clears the top byte; every write path masks with it, so stored pixels keep that byte at zero.
constexpr uint32_t kRgbMask = 0x00FFFFFF;

// Non-negative remainder for positive m: FloorMod(-3, 8) is 5, whereas -3 % 8 is -3. This keeps
// hatch and pattern phase continuous across negative coordinates.
inline int FloorMod(int a, int m) {
  const int r = a % m;
  return r < 0 ? r + m : r;
}

// Fills n pixels with v. wchar_t is 32 bits here, and the C library's
// wmemset streams large blocks as fast as memset does.
inline void FillPixels(uint32_t* p, size_t n, uint32_t v) {
  if (n <= 16) {  // short runs: a call costs more than the stores
    for (size_t i = 0; i < n; ++i) p[i] = v;
    return;
  }
  if constexpr (sizeof(wchar_t) == sizeof(uint32_t)) {
    if (v == 0) {
      std::memset(p, 0, n * sizeof(uint32_t));
    } else {
      // memcpy copies the bits into a wchar_t without a value conversion; a zero value takes the
      // plain memset.
      wchar_t w;
      std::memcpy(&w, &v, sizeof w);
      std::wmemset(reinterpret_cast<wchar_t*>(p), w, n);
    }
  } else {
    std::fill(p, p + n, v);
  }
}

// Applies a raster operation expressed as and-then-xor masks, then clears the top byte.
inline uint32_t ApplyMasks(uint32_t d, TRopMasks m) { return ((d & m.And) ^ m.Xor) & kRgbMask; }

}  // namespace

// Turns the pen mode and colours into masks once for each fill. Nop marks paints that change no
// pixel: a solid paint whose mask is a no-op, a hatch that also has a transparent or no-op
// background, or a pattern that is missing, empty, or uses pmNop.
TPreparedPaint::TPreparedPaint(const TFillPaint& paint)
    : Kind(paint.Kind),
      Fore(RopMasks(paint.Mode, paint.Pixel)),
      Back(RopMasks(paint.Mode, paint.Back)),
      BackOpaque(paint.BackOpaque),
      Pattern(paint.PatternSurface),
      Origin(paint.Origin),
      Mode(paint.Mode) {
  std::copy(std::begin(paint.HatchRows), std::end(paint.HatchRows), std::begin(HatchRows));
  switch (Kind) {
    case TFillPaint::Solid: Nop = Fore.IsNop(); break;
    case TFillPaint::Hatched: Nop = Fore.IsNop() && (!BackOpaque || Back.IsNop()); break;
    case TFillPaint::Pattern: Nop = Pattern == nullptr || Pattern->IsEmpty() || Mode == pmNop; break;
  }
}

// Paints the half-open run [x1, x2) of row y. The caller has already clipped the run to the
// surface and the clip.
void PaintRun(TSurface& surface, int y, int x1, int x2, const TPreparedPaint& paint) {
  if (x1 >= x2 || paint.Nop) return;
  uint32_t* row = surface.Row(y);
  switch (paint.Kind) {
    case TFillPaint::Solid:
      // Copy mode stores the colour directly instead of combining it with each pixel.
      if (paint.Fore.IsCopy())
        FillPixels(row + x1, size_t(x2 - x1), paint.Fore.Xor & kRgbMask);
      else
        ApplyRopRow(row + x1, x2 - x1, paint.Fore);
      return;
    case TFillPaint::Hatched: {
      // The hatch row comes from y relative to the origin modulo 8, and bit 0x80 is the leftmost
      // column. With origin (0,0) and x1 = -3, col is 5, so the mask tested is 0x80 >> 5 = 0x04.
      const unsigned bits = paint.HatchRows[FloorMod(y - paint.Origin.Y, 8)];
      int col = FloorMod(x1 - paint.Origin.X, 8);
      // An empty hatch row over a transparent background paints nothing.
      if (bits == 0 && !paint.BackOpaque) return;
      for (int x = x1; x < x2; ++x) {
        if (bits & (0x80u >> col))
          row[x] = ApplyMasks(row[x], paint.Fore);
        else if (paint.BackOpaque)
          row[x] = ApplyMasks(row[x], paint.Back);
        col = (col + 1) & 7;
      }
      return;
    }
    case TFillPaint::Pattern: {
      const TSurface& pat = *paint.Pattern;
      const int pw = pat.Width();
      const uint32_t* prow = pat.Row(FloorMod(y - paint.Origin.Y, pat.Height()));
      int px = FloorMod(x1 - paint.Origin.X, pw);
      if (paint.Mode == pmCopy) {
        int x = x1;
        while (x < x2) {
          // Copies whole pieces of the pattern row. With pw 8, px 5 and a run of 10, it copies 3
          // pixels, then 7 more starting from px 0.
          const int n = std::min(x2 - x, pw - px);
          std::memcpy(row + x, prow + px, size_t(n) * sizeof(uint32_t));
          x += n;
          px = 0;
        }
        return;
      }
      for (int x = x1; x < x2; ++x) {
        // Other modes build masks for each pattern pixel, because the source colour changes along
        // the run.
        row[x] = ApplyMasks(row[x], RopMasks(paint.Mode, prow[px]));
        if (++px == pw) px = 0;
      }
      return;
    }
  }
}

// rect is in surface coordinates. A one-rectangle clip is painted row by row without splitting.
void PaintSurfaceRect(TSurface& surface, const TRegion& clip, const TRect& rect, const TPreparedPaint& paint) {
  if (paint.Nop) return;
  const TRect r = IntersectRect(rect, clip.BoundingBox());
  if (r.IsEmpty()) return;
  if (clip.Rects().size() == 1) {
    // The clip is one rectangle, so r is entirely paintable.
    if (paint.Kind == TFillPaint::Solid && paint.Fore.IsCopy() && r.Left == 0 && r.Right == surface.Width()) {
      // A full-width solid copy is written as one block starting at row r.Top, because the rows
      // lie end to end.
      FillPixels(surface.Row(r.Top), size_t(r.Width()) * size_t(r.Height()), paint.Fore.Xor & kRgbMask);
      return;
    }
    for (int y = r.Top; y < r.Bottom; ++y) PaintRun(surface, y, r.Left, r.Right, paint);
    return;
  }
  for (int y = r.Top; y < r.Bottom; ++y)
    clip.ForEachRunInRow(y, r.Left, r.Right, [&](int a, int b) { PaintRun(surface, y, a, b, paint); });
}

// The spans are in surface coordinates. Rows outside the clip's box are skipped, and a run left
// empty after clamping is ignored by PaintRun.
void PaintSurfaceSpans(TSurface& surface, const TRegion& clip, std::span<const TSpan> spans,
                       const TPreparedPaint& paint) {
  if (paint.Nop || clip.IsEmpty()) return;
  const TRect box = clip.BoundingBox();
  const bool simple = clip.Rects().size() == 1;
  for (const TSpan& s : spans) {
    if (s.Y < box.Top || s.Y >= box.Bottom) continue;
    if (simple) {
      PaintRun(surface, s.Y, std::max(s.X1, box.Left), std::min(s.X2, box.Right), paint);
    } else {
      clip.ForEachRunInRow(s.Y, s.X1, s.X2, [&](int a, int b) { PaintRun(surface, s.Y, a, b, paint); });
    }
  }
}

bool ModeIsIdempotent(TPenMode mode) {
  // (d & A) ^ X applied twice equals once exactly when A & X == 0; the masks
  // act bit by bit, so all-zero and all-one pens cover every case.
  const TRopMasks m0 = RopMasks(mode, 0), m1 = RopMasks(mode, 0x00FFFFFF);
  return (m0.And & m0.Xor) == 0 && (m1.And & m1.Xor) == 0;
}

// True when the spans are sorted by Y and then by X1 and no span starts before the previous one
// ends on the same row; touching spans (b.X1 == a.X2) count as disjoint. Checking adjacent pairs
// is enough, because sorted order carries through.
bool SpansAreDisjoint(std::span<const TSpan> spans) {
  for (size_t i = 1; i < spans.size(); ++i) {
    const TSpan& a = spans[i - 1];
    const TSpan& b = spans[i];
    if (b.Y < a.Y || (b.Y == a.Y && b.X1 < a.X2)) return false;
  }
  return true;
}

// Drops empty spans, sorts them, and merges spans that overlap or touch on the same row. For
// example, {5,0,4}, {5,3,9} and {5,9,12} become {5,0,12}.
void NormalizeSpans(std::vector<TSpan>& spans) {
  std::erase_if(spans, [](const TSpan& s) { return s.X1 >= s.X2; });
  std::sort(spans.begin(), spans.end(),
            [](const TSpan& a, const TSpan& b) { return a.Y != b.Y ? a.Y < b.Y : a.X1 < b.X1; });
  size_t out = 0;
  for (size_t i = 0; i < spans.size(); ++i) {
    if (out > 0 && spans[out - 1].Y == spans[i].Y && spans[i].X1 <= spans[out - 1].X2) {
      spans[out - 1].X2 = std::max(spans[out - 1].X2, spans[i].X2);
    } else {
      spans[out++] = spans[i];
    }
  }
  spans.resize(out);
}

// Fills eight 8-bit rows with bit 0x80 as the leftmost column. Styles without a case here, bsSolid
// among them, give all bits set.
void HatchRowsOf(TBrushStyle style, uint8_t rows[8]) {
  for (int r = 0; r < 8; ++r) {
    const uint8_t fdiag = uint8_t(0x80u >> r);  // "\": down and to the right
    const uint8_t bdiag = uint8_t(0x01u << r);  // "/": down and to the left
    uint8_t v = 0;
    switch (style) {
      case bsHorizontal: v = r == 0 ? 0xFF : 0x00; break;
      case bsVertical: v = 0x80; break;
      case bsFDiagonal: v = fdiag; break;
      case bsBDiagonal: v = bdiag; break;
      // A horizontal line on row 0 plus a vertical line in column 0.
      case bsCross: v = r == 0 ? 0xFF : 0x80; break;
      case bsDiagCross: v = uint8_t(fdiag | bdiag); break;
      default: v = 0xFF; break;
    }
    rows[r] = v;
  }
}

}  // namespace vxgfx

using namespace vxgfx;

// [SECTION] Construction, target, state

// Everything SaveState pushes.
struct TCanvas::TState {
  // Pen, Brush and Font hold copies made with Assign, so later changes to the live objects leave
  // the saved state alone.
  std::unique_ptr<TPen> Pen;
  std::unique_ptr<TBrush> Brush;
  std::unique_ptr<TFont> Font;
  TPoint PenPos{};
  TCopyMode CopyMode = cmSrcCopy;
  TFillMode PolyFillMode = fmAlternate;
  unsigned TextFlags = 0;
  unsigned TextAlign = 0;
  int BkModeOverride = 0;
  TColor BkColorOverride = clNone;
  TColor TextColorOverride = clNone;
  int CharExtra = 0;
  TPoint ViewportOrg{};
  TPoint BrushOrg{};
  // Kept apart from ClipRgn because having no clip differs from having an empty clip, which paints
  // nothing.
  bool HasClipRgn = false;
  TRegion ClipRgn;
};

TCanvas::TCanvas() : FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()), FFont(std::make_unique<TFont>()) {
  // Every change to the pen, brush or font goes through OnObjectChanged, which drops the matching
  // colour and mode overrides.
  auto handler = [this](TObject* sender) { OnObjectChanged(sender); };
  FPen->OnChange = handler;
  FBrush->OnChange = handler;
  FFont->OnChange = handler;
}

TCanvas::TCanvas(TSurface* surface) : TCanvas() { SetTarget(surface); }

TCanvas::~TCanvas() {
  // The objects outlive nothing that could call back into a dying canvas.
  FPen->OnChange = nullptr;
  FBrush->OnChange = nullptr;
  FFont->OnChange = nullptr;
}

void TCanvas::OnObjectChanged(TObject* sender) {
  // Selecting a new brush resets the background to the brush's; a new font
  // resets the text colour to the font's.
  if (sender == FBrush.get()) {
    FBkModeOverride = 0;
    FBkColorOverride = clNone;
  } else if (sender == FFont.get()) {
    FTextColorOverride = clNone;
  }
}

// surface may be null. The visible region is copied and given relative to deviceOrigin;
// EffectiveClip offsets it.
void TCanvas::SetTarget(TSurface* surface, TPoint deviceOrigin, const TRegion* visibleRegion) {
  FSurface = surface;
  FDeviceOrigin = deviceOrigin;
  FHasVisibleRegion = visibleRegion != nullptr;
  if (visibleRegion)
    FVisibleRegion = *visibleRegion;
  else
    FVisibleRegion.Clear();
  InvalidateClip();
}

static bool BrushIsSolid(const TBrush& brush) { return brush.Style() == bsSolid && brush.Bitmap() == nullptr; }

// An override of 0 means the mode follows the brush: OPAQUE for a solid brush, TRANSPARENT
// otherwise.
int TCanvas::BkMode() const {
  if (FBkModeOverride != 0) return FBkModeOverride;
  return BrushIsSolid(*FBrush) ? OPAQUE : TRANSPARENT;
}

// Any value other than OPAQUE or TRANSPARENT clears the override.
void TCanvas::SetBkMode(int value) { FBkModeOverride = (value == OPAQUE || value == TRANSPARENT) ? value : 0; }

TColor TCanvas::BkColor() const {
  if (FBkColorOverride != clNone) return FBkColorOverride;
  if (BrushIsSolid(*FBrush)) return FBrush->Color();
  // A non-solid brush leaves the background transparent; its colour is the
  // brush's complement so that a later OPAQUE mode keeps hatch lines visible.
  return TColor(~uint32_t(ColorToRGB(FBrush->Color())) & 0x00FFFFFF);
}

// clNone marks "no override", so setting clNone makes the colour follow the brush again.
// SetTextColor works the same way with the font.
void TCanvas::SetBkColor(TColor value) { FBkColorOverride = value; }

TColor TCanvas::TextColor() const {
  return FTextColorOverride != clNone ? FTextColorOverride : FFont->Color();
}

void TCanvas::SetTextColor(TColor value) { FTextColorOverride = value; }

void TCanvas::SetViewportOrg(TPoint origin) { FViewportOrg = origin; }

// Returns the new depth as the id, so the first save returns 1.
int TCanvas::SaveState() {
  TState s;
  s.Pen = std::make_unique<TPen>();
  s.Pen->Assign(FPen.get());
  s.Brush = std::make_unique<TBrush>();
  s.Brush->Assign(FBrush.get());
  s.Font = std::make_unique<TFont>();
  s.Font->Assign(FFont.get());
  s.PenPos = FPenPos;
  s.CopyMode = FCopyMode;
  s.PolyFillMode = FPolyFillMode;
  s.TextFlags = FTextFlags;
  s.TextAlign = FTextAlign;
  s.BkModeOverride = FBkModeOverride;
  s.BkColorOverride = FBkColorOverride;
  s.TextColorOverride = FTextColorOverride;
  s.CharExtra = FCharExtra;
  s.ViewportOrg = FViewportOrg;
  s.BrushOrg = FBrushOrg;
  s.HasClipRgn = FHasClipRgn;
  s.ClipRgn = FClipRgn;
  FSaved.push_back(std::move(s));
  return int(FSaved.size());
}

// A positive id restores that level and discards it together with every level above it; a negative
// id counts from the top. At depth 3, -1 gives level 3 and -3 gives level 1. An id of 0 or one out
// of range returns false and changes nothing.
bool TCanvas::RestoreState(int id) {
  const int depth = int(FSaved.size());
  const int target = id < 0 ? depth + id + 1 : id;
  if (id == 0 || target < 1 || target > depth) return false;
  TState s = std::move(FSaved[size_t(target - 1)]);
  FSaved.resize(size_t(target - 1));
  // The objects first: assigning them resets the overrides, which the saved
  // values then put back.
  FPen->Assign(s.Pen.get());
  FBrush->Assign(s.Brush.get());
  FFont->Assign(s.Font.get());
  FPenPos = s.PenPos;
  FCopyMode = s.CopyMode;
  FPolyFillMode = s.PolyFillMode;
  FTextFlags = s.TextFlags;
  FTextAlign = s.TextAlign;
  FBkModeOverride = s.BkModeOverride;
  FBkColorOverride = s.BkColorOverride;
  FTextColorOverride = s.TextColorOverride;
  FCharExtra = s.CharExtra;
  FViewportOrg = s.ViewportOrg;
  FBrushOrg = s.BrushOrg;
  FHasClipRgn = s.HasClipRgn;
  FClipRgn = std::move(s.ClipRgn);
  InvalidateClip();
  return true;
}

// [SECTION] Clipping

void TCanvas::InvalidateClip() { FClipValid = false; }

// Cached until invalidated or until the surface size changes. The result is the surface bounds,
// intersected with the visible region and the clip region, each shifted by the device origin.
const TRegion& TCanvas::EffectiveClip() const {
  const TSize size = FSurface ? TSize{FSurface->Width(), FSurface->Height()} : TSize{};
  // A surface resized behind the canvas's back (a bit map's SetSize) changes
  // the bounds too.
  if (FClipValid && size == FClipSurfaceSize) return FEffectiveClip;
  FClipSurfaceSize = size;
  FClipValid = true;
  if (!FSurface || FSurface->IsEmpty()) {
    FEffectiveClip.Clear();
    return FEffectiveClip;
  }
  FEffectiveClip.SetRect(FSurface->BoundsRect());
  if (FHasVisibleRegion) {
    TRegion visible = FVisibleRegion;
    visible.Offset(FDeviceOrigin.X, FDeviceOrigin.Y);
    FEffectiveClip = FEffectiveClip.Intersected(visible);
  }
  if (FHasClipRgn) {
    TRegion clip = FClipRgn;
    clip.Offset(FDeviceOrigin.X, FDeviceOrigin.Y);
    FEffectiveClip = FEffectiveClip.Intersected(clip);
  }
  return FEffectiveClip;
}

// The region is copied and uses the same coordinates as IntersectClipRect, logical plus viewport
// origin; EffectiveClip adds the device origin. A null region removes the clip.
void TCanvas::SelectClipRgn(const TRegion* region) {
  if (region) {
    FClipRgn = *region;
    FHasClipRgn = true;
  } else {
    FClipRgn.Clear();
    FHasClipRgn = false;
  }
  InvalidateClip();
}

void TCanvas::IntersectClipRect(const TRect& r) {
  // The logical rectangle is normalized and shifted by the viewport origin. Without a clip it
  // becomes the clip.
  const TRect device = OffsetRect(NormalizeRect(r), FViewportOrg.X, FViewportOrg.Y);
  if (FHasClipRgn)
    FClipRgn = FClipRgn.Intersected(device);
  else
    FClipRgn.SetRect(device);
  FHasClipRgn = true;
  InvalidateClip();
}

void TCanvas::ExcludeClipRect(const TRect& r) {
  const TRect device = OffsetRect(NormalizeRect(r), FViewportOrg.X, FViewportOrg.Y);
  if (!FHasClipRgn) {
    // Without a clip region everything on the device may be painted: start
    // from the surface's extent in device coordinates.
    TRect all{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28};
    // Without a surface, a square reaching 2^28 in every direction is used.
    if (FSurface)
      all = OffsetRect(FSurface->BoundsRect(), -FDeviceOrigin.X, -FDeviceOrigin.Y);
    FClipRgn.SetRect(all);
  }
  FClipRgn = FClipRgn.Subtracted(device);
  FHasClipRgn = true;
  InvalidateClip();
}

void TCanvas::OffsetClipRgn(int dx, int dy) {
  // With no clip region there is nothing to move.
  if (!FHasClipRgn) return;
  FClipRgn.Offset(dx, dy);
  InvalidateClip();
}

// The bounding box of the effective clip, returned in logical coordinates; an empty clip gives an
// empty rectangle.
TRect TCanvas::ClipRect() const {
  const TRegion& clip = EffectiveClip();
  if (clip.IsEmpty()) return {};
  const TPoint o = ToSurface({0, 0});
  return OffsetRect(clip.BoundingBox(), -o.X, -o.Y);
}

bool TCanvas::PtVisible(int x, int y) const { return EffectiveClip().ContainsPoint(ToSurface({x, y})); }

bool TCanvas::RectVisible(const TRect& r) const {
  const TPoint o = ToSurface({0, 0});
  return EffectiveClip().IntersectsRect(OffsetRect(NormalizeRect(r), o.X, o.Y));
}

// [SECTION] Paints and shared raster paths

bool TCanvas::BrushPaint(TFillPaint& paint, bool useRop) const {
  // Builds a fill from the brush. It returns false when nothing should be painted: a bsClear style
  // or an empty brush bitmap. A bitmap takes precedence over the style, and useRop picks the pen's
  // mode instead of pmCopy.
  paint = TFillPaint{};
  paint.Mode = useRop ? FPen->Mode() : pmCopy;
  // Hatches and patterns are fixed to the device at the brush origin.
  paint.Origin = {FBrushOrg.X + FDeviceOrigin.X, FBrushOrg.Y + FDeviceOrigin.Y};
  if (const TBitmap* bitmap = FBrush->Bitmap()) {
    if (bitmap->Empty()) return false;
    paint.Kind = TFillPaint::Pattern;
    paint.PatternSurface = &bitmap->Surface();
    return true;
  }
  const TBrushStyle style = FBrush->Style();
  if (style == bsClear) return false;
  paint.Pixel = ColorToPixel(ColorToRGB(FBrush->Color()));
  if (style == bsSolid) {
    paint.Kind = TFillPaint::Solid;
    return true;
  }
  paint.Kind = TFillPaint::Hatched;
  HatchRowsOf(style, paint.HatchRows);
  // A hatch's background follows BkMode and BkColor, overrides included.
  paint.BackOpaque = BkMode() == OPAQUE;
  paint.Back = ColorToPixel(ColorToRGB(BkColor()));
  return true;
}

// A solid fill in the pen's colour and mode; psClear returns false.
bool TCanvas::PenPaint(TFillPaint& paint) const {
  paint = TFillPaint{};
  if (FPen->Style() == psClear) return false;
  paint.Kind = TFillPaint::Solid;
  paint.Pixel = ColorToPixel(ColorToRGB(FPen->Color()));
  paint.Mode = FPen->Mode();
  return true;
}

// The spans are in logical coordinates and are shifted to the surface in the loop.
void TCanvas::FillSpans(std::span<const TSpan> spans, const TFillPaint& paint) {
  if (!FSurface || spans.empty()) return;
  const TRegion& clip = EffectiveClip();
  if (clip.IsEmpty()) return;
  const TPreparedPaint prepared(paint);
  if (prepared.Nop) return;
  // A mode that is not idempotent (xor, invert, ...) must reach each pixel
  // once: overlapping spans are merged first. Sorted, disjoint lists (what
  // the scan converters produce) go straight through.
  std::vector<TSpan> merged;
  if (!ModeIsIdempotent(paint.Mode) && !SpansAreDisjoint(spans)) {
    merged.assign(spans.begin(), spans.end());
    NormalizeSpans(merged);
    // spans now views merged, which is declared outside the if so that it outlives the loop.
    spans = merged;
  }
  const TPoint o = ToSurface({0, 0});
  const TRect box = clip.BoundingBox();
  const bool simple = clip.Rects().size() == 1;
  for (const TSpan& s : spans) {
    const int y = s.Y + o.Y;
    if (y < box.Top || y >= box.Bottom) continue;
    const int x1 = s.X1 + o.X, x2 = s.X2 + o.X;
    if (simple)
      PaintRun(*FSurface, y, std::max(x1, box.Left), std::min(x2, box.Right), prepared);
    else
      clip.ForEachRunInRow(y, x1, x2, [&](int a, int b) { PaintRun(*FSurface, y, a, b, prepared); });
  }
}

void TCanvas::FillLogicalRect(const TRect& r, const TFillPaint& paint) {
  if (!FSurface || r.IsEmpty()) return;
  const TPoint o = ToSurface({0, 0});
  PaintSurfaceRect(*FSurface, EffectiveClip(), OffsetRect(r, o.X, o.Y), TPreparedPaint(paint));
}

// x and y are surface coordinates. coverage holds one byte for each pixel, with rows pitch bytes
// apart; cov is offset by -x so that cov[xx] can be indexed by surface x. With c = 128, source 255
// and destination 0, a channel becomes (32640 + 127) / 255 = 128.
void TCanvas::BlendCoverage(int x, int y, int width, int height, const uint8_t* coverage, int pitch,
                            uint32_t pixel) {
  if (!FSurface || width <= 0 || height <= 0 || !coverage) return;
  const TRegion& clip = EffectiveClip();
  const TRect r = IntersectRect(Bounds(x, y, width, height), clip.BoundingBox());
  if (r.IsEmpty()) return;
  const uint32_t sr = (pixel >> 16) & 0xFF, sg = (pixel >> 8) & 0xFF, sb = pixel & 0xFF;
  for (int yy = r.Top; yy < r.Bottom; ++yy) {
    uint32_t* row = FSurface->Row(yy);
    const uint8_t* cov = coverage + ptrdiff_t(yy - y) * pitch - x;
    clip.ForEachRunInRow(yy, r.Left, r.Right, [&](int a, int b) {
      for (int xx = a; xx < b; ++xx) {
        const uint32_t c = cov[xx];
        if (c == 0) continue;
        if (c == 255) {
          row[xx] = pixel & kRgbMask;
          continue;
        }
        const uint32_t d = row[xx], ic = 255 - c;
        const uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
        const uint32_t nr = (sr * c + dr * ic + 127) / 255;
        const uint32_t ng = (sg * c + dg * ic + 127) / 255;
        const uint32_t nb = (sb * c + db * ic + 127) / 255;
        row[xx] = (nr << 16) | (ng << 8) | nb;
      }
    });
  }
}

// [SECTION] Rectangles, regions, pixels, flood fill

void TCanvas::FillRect(const TRect& r) {
  TFillPaint paint;
  if (!BrushPaint(paint, false)) return;
  FillLogicalRect(r, paint);
}

// Draws a one-pixel frame with the brush in copy mode. For (0,0,3,3) the spans are rows 0 and 2 in
// full, plus x 0 and x 2 on row 1. A one-row or one-column rectangle gets no duplicate span.
void TCanvas::FrameRect(const TRect& r) {
  if (r.IsEmpty()) return;
  TFillPaint paint;
  if (!BrushPaint(paint, false)) return;
  std::vector<TSpan> spans;
  spans.push_back({r.Top, r.Left, r.Right});
  if (r.Height() > 1) spans.push_back({r.Bottom - 1, r.Left, r.Right});
  for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
    spans.push_back({y, r.Left, r.Left + 1});
    if (r.Width() > 1) spans.push_back({y, r.Right - 1, r.Right});
  }
  FillSpans(spans, paint);
}

// pmNot inverts every pixel of the rectangle inside the clip, whatever the brush.
void TCanvas::InvertRect(const TRect& r) {
  TFillPaint paint;
  paint.Kind = TFillPaint::Solid;
  paint.Mode = pmNot;
  FillLogicalRect(r, paint);
}

void TCanvas::DrawFocusRect(const TRect& r) {
  if (!FSurface || r.IsEmpty()) return;
  const TRegion& clip = EffectiveClip();
  const TPoint o = ToSurface({0, 0});
  const TRect s = OffsetRect(r, o.X, o.Y);
  // The dots sit where device x + y is even, whatever the viewport.
  auto dot = [&](int x, int y) {
    const int dx = x - FDeviceOrigin.X, dy = y - FDeviceOrigin.Y;
    if (((dx + dy) & 1) != 0) return;
    if (!clip.ContainsPoint(x, y)) return;
    uint32_t* p = FSurface->Row(y) + x;
    *p = ~*p & kRgbMask;
  };
  const TRect box = IntersectRect(s, clip.BoundingBox());
  if (box.IsEmpty()) return;
  auto row = [&](int y) {
    if (y < box.Top || y >= box.Bottom) return;
    for (int x = box.Left; x < box.Right; ++x) dot(x, y);
  };
  auto column = [&](int x) {
    if (x < box.Left || x >= box.Right) return;
    // Columns skip the top and bottom rows, so the corners are not inverted twice.
    for (int y = std::max(s.Top + 1, box.Top); y < std::min(s.Bottom - 1, box.Bottom); ++y) dot(x, y);
  };
  row(s.Top);
  if (s.Height() > 1) row(s.Bottom - 1);
  column(s.Left);
  if (s.Width() > 1) column(s.Right - 1);
}

void TCanvas::FillRgn(const TRegion& region) {
  TFillPaint paint;
  if (!FSurface || !BrushPaint(paint, false)) return;
  const TPreparedPaint prepared(paint);
  const TRegion& clip = EffectiveClip();
  const TPoint o = ToSurface({0, 0});
  // Rectangles of the region are in logical coordinates; copy mode makes any overlap harmless.
  for (const TRect& r : region.Rects()) PaintSurfaceRect(*FSurface, clip, OffsetRect(r, o.X, o.Y), prepared);
}

void TCanvas::FrameRgn(const TRegion& region, int width, int height) {
  if (width <= 0 || height <= 0 || region.IsEmpty()) return;
  // The frame is the region minus its erosion by a (2w+1) x (2h+1) box: the
  // pixels fewer than w columns or h rows from the outside.
  TRegion eroded = region;
  // Horizontal erosion first, then vertical erosion of that result. A 10x10 rectangle with width
  // and height 1 erodes to 8x8, leaving a ring one pixel thick.
  for (int d = 1; d <= width; ++d) {
    TRegion a = region, b = region;
    a.Offset(d, 0);
    b.Offset(-d, 0);
    eroded = eroded.Intersected(a).Intersected(b);
  }
  TRegion erodedBoth = eroded;
  for (int d = 1; d <= height; ++d) {
    TRegion a = eroded, b = eroded;
    a.Offset(0, d);
    b.Offset(0, -d);
    erodedBoth = erodedBoth.Intersected(a).Intersected(b);
  }
  FillRgn(region.Subtracted(erodedBoth));
}

// clNone with no surface or outside the clip.
TColor TCanvas::Pixel(int x, int y) const {
  if (!FSurface) return clNone;
  const TPoint s = ToSurface({x, y});
  if (!EffectiveClip().ContainsPoint(s)) return clNone;
  return PixelToColor(FSurface->Row(s.Y)[s.X]);
}

// clNone is ignored. The pen mode does not apply; the colour is stored as is.
void TCanvas::SetPixel(int x, int y, TColor color) {
  if (!FSurface || color == clNone) return;
  const TPoint s = ToSurface({x, y});
  if (!EffectiveClip().ContainsPoint(s)) return;
  FSurface->Row(s.Y)[s.X] = ColorToPixel(ColorToRGB(color));
}

// fsSurface fills the 4-connected area of pixels equal to color; any other style fills the area of
// pixels that differ from it, bounded by color. The brush paints in copy mode.
void TCanvas::FloodFill(int x, int y, TColor color, TFillStyle style) {
  if (!FSurface) return;
  TFillPaint paint;
  if (!BrushPaint(paint, false)) return;
  const TRegion& clip = EffectiveClip();
  const TPoint start = ToSurface({x, y});
  if (!clip.ContainsPoint(start)) return;
  const uint32_t target = ColorToPixel(ColorToRGB(color));
  const TRect box = clip.BoundingBox();
  const int w = box.Width(), h = box.Height();
  // 0: outside the clip or already filled; 1: may be filled when it matches.
  std::vector<uint8_t> open(size_t(w) * size_t(h), 0);
  for (int yy = box.Top; yy < box.Bottom; ++yy)
    clip.ForEachRunInRow(yy, box.Left, box.Right, [&](int a, int b) {
      std::fill_n(open.begin() + ptrdiff_t(size_t(yy - box.Top) * size_t(w) + size_t(a - box.Left)), b - a, 1);
    });
  auto fillable = [&](int px, int py) {
    if (!open[size_t(py - box.Top) * size_t(w) + size_t(px - box.Left)]) return false;
    const uint32_t v = FSurface->Row(py)[px] & kRgbMask;
    return style == fsSurface ? v == target : v != target;
  };
  if (!fillable(start.X, start.Y)) return;

  std::vector<TSpan> spans;
  std::vector<TPoint> seeds{start};
  while (!seeds.empty()) {
    const TPoint p = seeds.back();
    seeds.pop_back();
    // A seed may already be filled by an earlier run, so it is tested again.
    if (!fillable(p.X, p.Y)) continue;
    int x1 = p.X, x2 = p.X + 1;
    while (x1 > box.Left && fillable(x1 - 1, p.Y)) --x1;
    while (x2 < box.Right && fillable(x2, p.Y)) ++x2;
    // Closing the run keeps later seeds from filling it again, which also ends the loop.
    std::fill_n(open.begin() + ptrdiff_t(size_t(p.Y - box.Top) * size_t(w) + size_t(x1 - box.Left)), x2 - x1, 0);
    spans.push_back({p.Y, x1, x2});
    for (int ny : {p.Y - 1, p.Y + 1}) {
      if (ny < box.Top || ny >= box.Bottom) continue;
      bool inRun = false;
      for (int xx = x1; xx < x2; ++xx) {
        const bool f = fillable(xx, ny);
        // One seed for each run of fillable pixels above or below; the run is found again when
        // that seed is taken.
        if (f && !inRun) seeds.push_back({xx, ny});
        inRun = f;
      }
    }
  }
  // Paint once everything is found, so the test above only sees the
  // original pixels.
  PaintSurfaceSpans(*FSurface, clip, spans, TPreparedPaint(paint));
}
