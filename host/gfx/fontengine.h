// The text engine behind TFont and the canvas's text calls: family matching
// through the family table and fontconfig, FreeType faces, a glyph cache,
// metrics and kerning. Internal to host/gfx; the public calls are in
// graphics.h and text.h.
//
// [SECTION] UTF-8
// [SECTION] Glyphs and sized faces
// [SECTION] TFontFace
// [SECTION] Engine entry points
// [SECTION] Line layout and drawing (canvas_text.cpp)
// [SECTION] Marlett symbols (marlett.cpp)
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/core/strutils.h"
#include "host/gfx/graphics.h"

struct FT_SizeRec_;

namespace vxfont {

// [SECTION] Glyphs and sized faces

class TSizedFace;

// One rendered glyph. The bit map is an 8-bit coverage mask placed with its
// top-left corner at (pen.x + Left, pen.y - Top) in surface coordinates
// (y down), where pen is the glyph's origin on the baseline.
struct TGlyph {
  uint32_t Index = 0;             // glyph index in Owner's font file
  const TSizedFace* Owner = nullptr;  // the face that supplied it (primary or fallback)
  int Advance = 0;                // pixels along the baseline
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Coverage;  // Width x Height, rows packed
  bool Ink() const { return Width > 0 && Height > 0; }
};

struct TFaceFile;

// What makes a sized face: one font file at one size, angle and synthesis.
// The glyph cache hangs off it, so the cache is keyed by (face, pixel size,
// glyph index, orientation, synthesis).
struct TSizedKey {
  const TFaceFile* File = nullptr;  // null for the built-in Marlett symbols
  long Em26_6 = 0;                  // em size in 1/64 pixel
  int Orientation = 0;              // tenths of a degree, normalised to 0..3599
  bool SynthBold = false;
  bool SynthItalic = false;
  bool operator==(const TSizedKey&) const = default;
};

class TSizedFace {
public:
  TSizedFace(const TSizedKey& key, TFaceFile* file);
  ~TSizedFace();
  TSizedFace(const TSizedFace&) = delete;
  TSizedFace& operator=(const TSizedFace&) = delete;

  const TSizedKey& Key() const { return FKey; }
  bool IsMarlett() const { return FFile == nullptr; }
  // The glyph for a character; never null. Characters the face lacks come
  // from a fallback face that has them, else the face's missing-glyph box;
  // control characters are empty and zero-width.
  const TGlyph& GlyphFor(char32_t cp);
  // Kerning in pixels between two glyphs of this face (0 when the face has
  // no kerning table or either glyph came from a fallback).
  int Kerning(const TGlyph& left, const TGlyph& right) const;
  bool HasKerning() const { return FHasKerning; }

  // Scaled font-wide values (pixels); filled in at construction.
  double Scale() const { return FScale; }  // pixels per font unit

private:
  friend class TFontEngineImpl;
  const TGlyph& Load(char32_t cp);
  const TGlyph& LoadIndex(uint32_t glyphIndex);
  void Render(uint32_t glyphIndex, TGlyph& glyph);

  TSizedKey FKey;
  TFaceFile* FFile;
  ::FT_SizeRec_* FSize = nullptr;
  double FScale = 0;
  bool FHasKerning = false;
  bool FRotated = false;
  long FMatrix[4] = {0x10000, 0, 0, 0x10000};  // xx, xy, yx, yy (16.16)
  std::array<const TGlyph*, 0x250> FLatin{};   // fast path for Latin text
  std::unordered_map<char32_t, const TGlyph*> FByChar;
  std::unordered_map<uint32_t, std::unique_ptr<TGlyph>> FByIndex;
  std::unordered_map<char32_t, std::unique_ptr<TGlyph>> FSpecial;  // control, Marlett, fallback
};

}  // namespace vxfont

// [SECTION] TFontFace

// A TFont's resolved face: the sized face plus the font's metrics and the
// decoration (underline, strike-out) it asks for. Shared by every TFont with
// the same attributes.
struct TFontFace {
  std::string RequestedName;
  std::string Family;            // the installed family it maps to ("Marlett" for the symbols)
  std::string File;              // font file (empty for Marlett)
  std::shared_ptr<vxfont::TSizedFace> Sized;
  TTextMetric Metric;
  int EmPixels = 0;              // rounded em size
  int Orientation = 0;           // tenths of a degree, 0..3599
  bool Underline = false;
  bool StrikeOut = false;
  bool SynthBold = false;
  bool SynthItalic = false;
  // Decoration lines: offset of the line's top edge from the baseline
  // (positive = below) and thickness, in pixels.
  int UnderlineOffset = 1;
  int UnderlineThickness = 1;
  int StrikeOffset = -3;
  int StrikeThickness = 1;

  const vxfont::TGlyph& Glyph(char32_t cp) const { return Sized->GlyphFor(cp); }
};

namespace vxfont {

// [SECTION] Engine entry points

// Everything the engine does happens under this lock (FreeType faces and the
// glyph caches are not thread-safe). Drawing holds it for a whole call.
std::recursive_mutex& EngineMutex();

struct TFontRequest {
  std::string Name;
  int Height = -11;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  int Orientation = 0;
  TFontPitch Pitch = fpDefault;
  TFontCharset Charset = DEFAULT_CHARSET;
};

// The face for a font's attributes (cached; never null).
std::shared_ptr<TFontFace> ResolveFace(const TFontRequest& request);
// The installed family for a name, honouring the pitch for unknown names.
std::string ResolveFamily(const std::string& requested, TFontPitch pitch);
bool IsMarlett(std::string_view family);

// [SECTION] Line layout and drawing (canvas_text.cpp)

// Walks a line character by character, placing glyphs along the baseline:
// advances, kerning between neighbours, extra pixels per character, and tab
// stops when tabWidth > 0 (stops counted from the line start).
class TPenWalker {
public:
  TPenWalker(const TFontFace& face, int charExtra, int tabWidth = 0)
      : FFace(face), FExtra(charExtra), FTab(tabWidth) {}
  // Places cp; returns its glyph (null for a tab) and sets x to its pen
  // position.
  const TGlyph* Step(char32_t cp, int& x);
  int X() const { return FX; }

private:
  const TFontFace& FFace;
  int FExtra;
  int FTab;
  int FX = 0;
  const TGlyph* FPrev = nullptr;
};

struct TPlacedGlyph {
  const TGlyph* Glyph;
  int X;  // pen position along the baseline, from the run's start
};

// A laid-out run: glyphs and the total advance width.
struct TGlyphRun {
  std::vector<TPlacedGlyph> Glyphs;
  int Width = 0;
};
void LayoutUtf8(const TFontFace& face, std::string_view text, int charExtra, int tabWidth, TGlyphRun& run);

// How DrawRun paints a run.
struct TRunStyle {
  unsigned Align = 0;             // TA_* (horizontal and vertical parts)
  const TRect* Clip = nullptr;    // logical clip rectangle on top of the canvas's clip
  bool FillCell = false;          // fill the text cell with BkColor first
  bool DrawGlyphs = true;         // false: only the extra underlines (prefix-only)
  // Extra underlines (prefix characters): [from, to) along the baseline.
  std::span<const std::pair<int, int>> Underlines;
};

// Paints run with the canvas's font, text colour and background colour, the
// reference point (x, y) placed by style.Align; returns the baseline origin
// (logical coordinates, rounded) where the run started.
TPoint DrawRun(TCanvas& canvas, const TFontFace& face, int x, int y, const TGlyphRun& run, const TRunStyle& style);

// [SECTION] Marlett symbols (marlett.cpp)

// Whether cp is one of the drawn symbols.
bool MarlettHasSymbol(char32_t cp);
// Rasterises symbol cp into an em x em coverage box (Left = 0, Top = em:
// the box stands on the baseline). Other characters give an empty glyph.
// Advance is always em.
void RenderMarlett(char32_t cp, int em, TGlyph& glyph);

}  // namespace vxfont
