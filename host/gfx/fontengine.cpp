// The text engine: maps family names to installed fonts (the family table
// below, then fontconfig), opens FreeType faces, keeps the glyph cache and
// works out the host-style text metrics.
//
// [SECTION] Family table
// [SECTION] Font files
// [SECTION] Sized faces and the glyph cache
// [SECTION] Engine: family matching, fallback, face resolution
// [SECTION] Public calls (text.h)
#include "host/gfx/fontengine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "host/gfx/text.h"

namespace vxfont {

// [SECTION] Family table
//
// The families the program names, and the installed family that stands in
// for each (docs/fonts.md explains the choices). Names compare without
// regard to case. Anything not listed goes to fontconfig; "Marlett" is drawn
// by marlett.cpp.
//
//   Requested            Installed family     Package
//   -------------------  -------------------  ---------------------
//   Tahoma               DejaVu Sans          fonts-dejavu-core
//   Verdana              DejaVu Sans          fonts-dejavu-core
//   MS Shell Dlg         DejaVu Sans          fonts-dejavu-core
//   MS Shell Dlg 2       DejaVu Sans          fonts-dejavu-core
//   Small Fonts          DejaVu Sans          fonts-dejavu-core
//   MS Sans Serif        Liberation Sans      fonts-liberation2
//   Arial                Liberation Sans      fonts-liberation2
//   Segoe UI             Open Sans            fonts-open-sans
//   Courier New          Liberation Mono      fonts-liberation2
//   Courier              Liberation Mono      fonts-liberation2
//   Times New Roman      Liberation Serif     fonts-liberation2
//   宋体 / SimSun         AR PL UMing CN       fonts-arphic-uming
//   (fixed pitch, unknown name)  monospace (fontconfig)
//   (anything else)      fontconfig's match for the name, else sans-serif
struct TFamilyEntry {
  const char* Requested;
  const char* Installed;
};

constexpr TFamilyEntry kFamilyTable[] = {
    {"Tahoma", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},
    {"MS Shell Dlg", "DejaVu Sans"},
    {"MS Shell Dlg 2", "DejaVu Sans"},
    {"Small Fonts", "DejaVu Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"Segoe UI", "Open Sans"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Times New Roman", "Liberation Serif"},
    {"\xE5\xAE\x8B\xE4\xBD\x93", "AR PL UMing CN"},  // 宋体
    {"SimSun", "AR PL UMing CN"},
};

namespace {

// ASCII case folding; other bytes (UTF-8 names) compare exactly.
std::string FoldCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return r;
}

bool SameName(std::string_view a, std::string_view b) { return FoldCase(a) == FoldCase(b); }

const char* TableFamily(std::string_view requested) {
  for (const auto& e : kFamilyTable)
    if (SameName(e.Requested, requested)) return e.Installed;
  return nullptr;
}

long RoundToLong(double v) { return std::lround(v); }

}  // namespace

bool IsMarlett(std::string_view family) { return SameName(family, "Marlett"); }

// [SECTION] Font files

// One opened font file (a face index inside it), shared by every size.
struct TFaceFile {
  FT_Face Face = nullptr;
  std::string Path;
  int Index = 0;
  std::string Family;
  bool Bold = false;    // the file's own style
  bool Italic = false;
  int Weight = 400;     // OS/2 weight class
  bool Symbol = false;  // has only a symbol cmap (characters at U+F0xx)
  // Design metrics in font units.
  double UnitsPerEm = 2048;
  double WinAscent = 0;
  double WinDescent = 0;
  double HheaAscent = 0;
  double HheaDescent = 0;  // positive below the baseline
  double LineGap = 0;
  double AvgCharWidth = 0;
  double MaxAdvance = 0;
  double UnderlinePos = 0;  // centre of the stroke, negative below the baseline
  double UnderlineThickness = 0;
  double StrikePos = 0;     // top of the stroke above the baseline
  double StrikeSize = 0;
};

// [SECTION] Sized faces and the glyph cache

namespace {

constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_LIGHT;

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

// Rotation by the font's escapement combined with the synthetic oblique
// shear, in FreeType's y-up coordinates.
void BuildMatrix(int orientation, bool oblique, long m[4]) {
  const double a = orientation * M_PI / 1800.0;
  const double c = std::cos(a), s = std::sin(a);
  const double sh = oblique ? 0.2 : 0.0;  // about 11 degrees of slant
  // Shear first (x' = x + sh*y), then rotate.
  const double xx = c, xy = c * sh - s, yx = s, yy = s * sh + c;
  m[0] = RoundToLong(xx * 65536.0);
  m[1] = RoundToLong(xy * 65536.0);
  m[2] = RoundToLong(yx * 65536.0);
  m[3] = RoundToLong(yy * 65536.0);
}

}  // namespace

class TFontEngineImpl;
TFontEngineImpl& Engine();

TSizedFace::TSizedFace(const TSizedKey& key, TFaceFile* file) : FKey(key), FFile(file) {
  FRotated = key.Orientation != 0;
  BuildMatrix(key.Orientation, key.SynthItalic, FMatrix);
  if (!FFile) {
    FScale = 1.0;
    return;
  }
  FT_Face face = FFile->Face;
  FScale = double(key.Em26_6) / 64.0 / FFile->UnitsPerEm;
  FHasKerning = FT_HAS_KERNING(face);
  if (FT_New_Size(face, &FSize) == 0) {
    FT_Activate_Size(FSize);
    if (FT_Set_Char_Size(face, 0, key.Em26_6, 72, 72) != 0 && face->num_fixed_sizes > 0)
      FT_Select_Size(face, 0);  // a bitmap-only font
  }
}

TSizedFace::~TSizedFace() {
  if (FSize) FT_Done_Size(FSize);
}

const TGlyph& TSizedFace::GlyphFor(char32_t cp) {
  if (cp < FLatin.size()) {
    if (const TGlyph* g = FLatin[cp]) return *g;
    const TGlyph& g = Load(cp);
    FLatin[cp] = &g;
    return g;
  }
  auto it = FByChar.find(cp);
  if (it != FByChar.end()) return *it->second;
  const TGlyph& g = Load(cp);
  FByChar.emplace(cp, &g);
  return g;
}

int TSizedFace::Kerning(const TGlyph& left, const TGlyph& right) const {
  if (!FHasKerning || left.Owner != this || right.Owner != this) return 0;
  FT_Vector v{};
  if (FT_Get_Kerning(FFile->Face, left.Index, right.Index, FT_KERNING_UNSCALED, &v) != 0) return 0;
  return int(RoundToLong(double(v.x) * FScale));
}

TSizedFace* FallbackFace(const TSizedFace& primary, char32_t cp);

const TGlyph& TSizedFace::Load(char32_t cp) {
  auto special = [&]() -> TGlyph& {
    auto& slot = FSpecial[cp];
    slot = std::make_unique<TGlyph>();
    slot->Owner = this;
    return *slot;
  };
  if (!FFile) {
    TGlyph& g = special();
    if (!IsControl(cp)) RenderMarlett(cp, std::max(1, int((FKey.Em26_6 + 32) >> 6)), g);
    return g;
  }
  if (IsControl(cp)) return special();
  FT_UInt index = FT_Get_Char_Index(FFile->Face, cp);
  if (index == 0 && FFile->Symbol && cp < 0x100) index = FT_Get_Char_Index(FFile->Face, 0xF000 + cp);
  if (index == 0) {
    if (TSizedFace* other = FallbackFace(*this, cp)) {
      // Keep the fallback's glyph; it lives as long as the fallback face,
      // which the engine keeps alive for as long as this face.
      return other->GlyphFor(cp);
    }
  }
  return LoadIndex(index);
}

const TGlyph& TSizedFace::LoadIndex(uint32_t glyphIndex) {
  auto it = FByIndex.find(glyphIndex);
  if (it != FByIndex.end()) return *it->second;
  auto glyph = std::make_unique<TGlyph>();
  glyph->Owner = this;
  glyph->Index = glyphIndex;
  Render(glyphIndex, *glyph);
  return *FByIndex.emplace(glyphIndex, std::move(glyph)).first->second;
}

void TSizedFace::Render(uint32_t glyphIndex, TGlyph& glyph) {
  if (!FSize) return;
  FT_Face face = FFile->Face;
  FT_Activate_Size(FSize);
  const bool transformed = FRotated || FKey.SynthItalic;
  FT_Matrix m{FMatrix[0], FMatrix[1], FMatrix[2], FMatrix[3]};
  FT_Set_Transform(face, transformed ? &m : nullptr, nullptr);
  FT_Int32 flags = kLoadFlags;
  if (transformed || FKey.SynthBold) flags |= FT_LOAD_NO_BITMAP;
  FT_Error err = FT_Load_Glyph(face, glyphIndex, flags);
  if (err) err = FT_Load_Glyph(face, glyphIndex, flags | FT_LOAD_NO_HINTING);
  FT_Set_Transform(face, nullptr, nullptr);
  if (err) return;
  FT_GlyphSlot slot = face->glyph;
  // The advance along the baseline comes from the untransformed metrics,
  // rounded to whole pixels as the grid-fitted advances are.
  glyph.Advance = int((slot->metrics.horiAdvance + 32) >> 6);
  if (FKey.SynthBold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // Thicken in every direction (so it also works on rotated outlines)
    // and add a pixel of advance, as a synthesised bold does on the host.
    // The outline grows by half the strength on each side; move it right so
    // the left edge stays where it was and the growth fills the new advance.
    const FT_Pos strength = std::max<FT_Pos>(48, FKey.Em26_6 / 20);
    FT_Outline_Embolden(&slot->outline, strength);
    if (!FRotated) FT_Outline_Translate(&slot->outline, strength / 2, 0);
    glyph.Advance += std::max(1, int((strength + 32) >> 6));
  }
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.width == 0 || bm.rows == 0) return;
  glyph.Left = slot->bitmap_left;
  glyph.Top = slot->bitmap_top;
  glyph.Width = int(bm.width);
  glyph.Height = int(bm.rows);
  glyph.Coverage.assign(size_t(glyph.Width) * size_t(glyph.Height), 0);
  for (int y = 0; y < glyph.Height; ++y) {
    const unsigned char* src = bm.buffer + ptrdiff_t(y) * bm.pitch;
    uint8_t* dst = glyph.Coverage.data() + size_t(y) * size_t(glyph.Width);
    switch (bm.pixel_mode) {
      case FT_PIXEL_MODE_GRAY:
        if (bm.num_grays == 256) {
          std::memcpy(dst, src, size_t(glyph.Width));
        } else {
          const int maxv = std::max(1, int(bm.num_grays) - 1);
          for (int x = 0; x < glyph.Width; ++x) dst[x] = uint8_t(src[x] * 255 / maxv);
        }
        break;
      case FT_PIXEL_MODE_MONO:
        for (int x = 0; x < glyph.Width; ++x) dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        break;
      default:  // colour bitmaps and the like: no ink
        break;
    }
  }
}

// [SECTION] Engine: family matching, fallback, face resolution

class TFontEngineImpl {
public:
  TFontEngineImpl() {
    if (FT_Init_FreeType(&FLibrary) != 0) FLibrary = nullptr;
    FcInit();
  }
  // The engine lives for the whole process (faces may be released by
  // static objects during exit), so it is never destroyed.

  std::recursive_mutex Mutex;

  std::string ResolveFamily(const std::string& requested, TFontPitch pitch);
  std::shared_ptr<TFontFace> Resolve(const TFontRequest& req);
  TSizedFace* Fallback(const TSizedFace& primary, char32_t cp);

private:
  struct TMatch {
    std::string Path;
    int Index = 0;
  };
  bool Match(const std::string& family, bool bold, bool italic, TMatch& out);
  TFaceFile* OpenFile(const std::string& path, int index);
  std::shared_ptr<TSizedFace> Sized(const TSizedKey& key, TFaceFile* file);
  void Trim();

  FT_Library FLibrary = nullptr;
  std::map<std::pair<std::string, int>, std::unique_ptr<TFaceFile>> FFiles;
  std::vector<std::pair<TSizedKey, std::shared_ptr<TSizedFace>>> FSized;
  std::map<std::string, std::shared_ptr<TFontFace>> FFaces;
  std::map<std::pair<std::string, TFontPitch>, std::string> FFamilies;
  // Fallback fonts found so far, and the one chosen for each character.
  std::vector<TFaceFile*> FFallbackFiles;
  std::unordered_map<char32_t, TFaceFile*> FFallbackFor;
  // Sized fallback faces, kept alive by the primary face that uses them.
  std::map<const TSizedFace*, std::vector<std::shared_ptr<TSizedFace>>> FFallbackSized;
};

TFontEngineImpl& Engine() {
  static TFontEngineImpl* engine = new TFontEngineImpl;
  return *engine;
}

std::recursive_mutex& EngineMutex() { return Engine().Mutex; }

namespace {

// The family names a fontconfig pattern carries (a font may list several).
std::vector<std::string> PatternFamilies(FcPattern* p) {
  std::vector<std::string> r;
  FcChar8* s = nullptr;
  for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &s) == FcResultMatch; ++i)
    r.emplace_back(reinterpret_cast<const char*>(s));
  return r;
}

// fontconfig's best font for a family name (aliases such as "sans-serif"
// and "monospace" resolved by the configuration); null when nothing matches.
FcPattern* FcBestMatch(const std::string& family, int weight, int slant) {
  FcPattern* pat = FcPatternCreate();
  if (!pat) return nullptr;
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, weight);
  FcPatternAddInteger(pat, FC_SLANT, slant);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  return match;
}

}  // namespace

std::string TFontEngineImpl::ResolveFamily(const std::string& requested, TFontPitch pitch) {
  if (IsMarlett(requested)) return "Marlett";
  if (const char* table = TableFamily(requested)) return table;
  const auto key = std::make_pair(FoldCase(requested), pitch == fpFixed ? fpFixed : fpDefault);
  auto it = FFamilies.find(key);
  if (it != FFamilies.end()) return it->second;

  std::string result;
  FcPattern* match = requested.empty() ? nullptr : FcBestMatch(requested, FC_WEIGHT_REGULAR, FC_SLANT_ROMAN);
  if (match) {
    const auto families = PatternFamilies(match);
    const bool installed = std::any_of(families.begin(), families.end(),
                                       [&](const std::string& f) { return SameName(f, requested); });
    if (installed || pitch != fpFixed) {
      // An installed family, or fontconfig's own substitute for the name.
      if (!families.empty()) result = installed ? requested : families.front();
      if (installed)
        for (const auto& f : families)
          if (SameName(f, requested)) result = f;
    }
    FcPatternDestroy(match);
  }
  if (result.empty()) {
    // Unknown names: monospace for a fixed pitch, else sans-serif.
    FcPattern* alias = FcBestMatch(pitch == fpFixed ? "monospace" : "sans-serif", FC_WEIGHT_REGULAR, FC_SLANT_ROMAN);
    if (alias) {
      const auto families = PatternFamilies(alias);
      if (!families.empty()) result = families.front();
      FcPatternDestroy(alias);
    }
  }
  if (result.empty()) result = pitch == fpFixed ? "DejaVu Sans Mono" : "DejaVu Sans";
  FFamilies.emplace(key, result);
  return result;
}

bool TFontEngineImpl::Match(const std::string& family, bool bold, bool italic, TMatch& out) {
  FcPattern* match = FcBestMatch(family, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR,
                                 italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  if (!match) return false;
  FcChar8* file = nullptr;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
  if (ok) {
    out.Path = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &out.Index) != FcResultMatch) out.Index = 0;
  }
  FcPatternDestroy(match);
  return ok;
}

TFaceFile* TFontEngineImpl::OpenFile(const std::string& path, int index) {
  const auto key = std::make_pair(path, index);
  auto it = FFiles.find(key);
  if (it != FFiles.end()) return it->second.get();
  if (!FLibrary) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(FLibrary, path.c_str(), index, &face) != 0 || !face) {
    FFiles.emplace(key, nullptr);
    return nullptr;
  }
  if (!face->charmap) {
    // Symbol fonts carry only a symbol cmap; select it so U+F0xx works.
    for (int i = 0; i < face->num_charmaps; ++i)
      if (face->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL) FT_Set_Charmap(face, face->charmaps[i]);
  }
  auto f = std::make_unique<TFaceFile>();
  f->Face = face;
  f->Path = path;
  f->Index = index;
  f->Family = face->family_name ? face->family_name : "";
  f->Bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  f->Italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  f->Weight = f->Bold ? 700 : 400;
  f->Symbol = face->charmap && face->charmap->encoding == FT_ENCODING_MS_SYMBOL;
  if (FT_IS_SCALABLE(face)) {
    f->UnitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    f->HheaAscent = face->ascender;
    f->HheaDescent = -face->descender;
    f->LineGap = std::max(0, face->height - (face->ascender - face->descender));
    f->MaxAdvance = face->max_advance_width;
    f->UnderlinePos = face->underline_position;
    f->UnderlineThickness = face->underline_thickness;
  } else {
    // Bitmap-only font: work in 1/64 pixels of its first strike.
    f->UnitsPerEm = face->num_fixed_sizes > 0 ? double(face->available_sizes[0].y_ppem) : 64.0;
    f->HheaAscent = f->UnitsPerEm * 0.8;
    f->HheaDescent = f->UnitsPerEm * 0.2;
    f->MaxAdvance = f->UnitsPerEm;
  }
  f->WinAscent = f->HheaAscent;
  f->WinDescent = f->HheaDescent;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
    // The host measures with the OS/2 "Windows" ascent and descent.
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      f->WinAscent = os2->usWinAscent;
      f->WinDescent = os2->usWinDescent;
    }
    f->AvgCharWidth = std::max<int>(0, os2->xAvgCharWidth);
    if (os2->usWeightClass > 0) f->Weight = os2->usWeightClass;
    f->StrikePos = os2->yStrikeoutPosition;
    f->StrikeSize = os2->yStrikeoutSize;
  }
  if (f->WinAscent + f->WinDescent <= 0) {
    f->WinAscent = f->UnitsPerEm * 0.8;
    f->WinDescent = f->UnitsPerEm * 0.2;
  }
  TFaceFile* raw = f.get();
  FFiles[key] = std::move(f);
  return raw;
}

std::shared_ptr<TSizedFace> TFontEngineImpl::Sized(const TSizedKey& key, TFaceFile* file) {
  for (auto& [k, face] : FSized)
    if (k == key) return face;
  auto face = std::make_shared<TSizedFace>(key, file);
  FSized.emplace_back(key, face);
  return face;
}

// Drops faces nobody holds any more, once there are many of them: a
// program that zooms through sizes should not keep every size's glyphs.
void TFontEngineImpl::Trim() {
  if (FFaces.size() < 256 && FSized.size() < 256) return;
  for (auto it = FFaces.begin(); it != FFaces.end();)
    it = it->second.use_count() == 1 ? FFaces.erase(it) : std::next(it);
  // A sized face is in use when a TFontFace or a primary's fallback list
  // holds it. Release fallback lists of unused primaries first.
  for (auto it = FFallbackSized.begin(); it != FFallbackSized.end();) {
    const bool used = std::any_of(FSized.begin(), FSized.end(), [&](const auto& e) {
      return e.second.get() == it->first && e.second.use_count() > 1;
    });
    it = used ? std::next(it) : FFallbackSized.erase(it);
  }
  std::erase_if(FSized, [](const auto& e) { return e.second.use_count() == 1; });
  // Lists of primaries that went away in this pass.
  for (auto it = FFallbackSized.begin(); it != FFallbackSized.end();) {
    const bool alive =
        std::any_of(FSized.begin(), FSized.end(), [&](const auto& e) { return e.second.get() == it->first; });
    it = alive ? std::next(it) : FFallbackSized.erase(it);
  }
}

TSizedFace* TFontEngineImpl::Fallback(const TSizedFace& primary, char32_t cp) {
  TFaceFile* file = nullptr;
  auto known = FFallbackFor.find(cp);
  if (known != FFallbackFor.end()) {
    file = known->second;
  } else {
    // Fonts already in use as fallbacks first: one fontconfig query per
    // script, not per character.
    for (TFaceFile* f : FFallbackFiles)
      if (FT_Get_Char_Index(f->Face, cp) != 0) {
        file = f;
        break;
      }
    if (!file) {
      FcPattern* pat = FcPatternCreate();
      FcCharSet* cs = FcCharSetCreate();
      if (pat && cs) {
        FcCharSetAddChar(cs, FcChar32(cp));
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        FcPatternAddCharSet(pat, FC_CHARSET, cs);
        FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(nullptr, pat, &result)) {
          FcCharSet* has = nullptr;
          FcChar8* path = nullptr;
          int index = 0;
          if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, FcChar32(cp)) &&
              FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            file = OpenFile(reinterpret_cast<const char*>(path), index);
            if (file && FT_Get_Char_Index(file->Face, cp) == 0) file = nullptr;
            if (file && std::find(FFallbackFiles.begin(), FFallbackFiles.end(), file) == FFallbackFiles.end())
              FFallbackFiles.push_back(file);
          }
          FcPatternDestroy(match);
        }
      }
      if (cs) FcCharSetDestroy(cs);
      if (pat) FcPatternDestroy(pat);
    }
    FFallbackFor.emplace(cp, file);
  }
  if (!file || file == primary.FFile) return nullptr;
  TSizedKey key = primary.Key();
  key.File = file;
  auto sized = Sized(key, file);
  auto& keep = FFallbackSized[&primary];
  if (std::find(keep.begin(), keep.end(), sized) == keep.end()) keep.push_back(sized);
  return sized.get();
}

TSizedFace* FallbackFace(const TSizedFace& primary, char32_t cp) { return Engine().Fallback(primary, cp); }

std::shared_ptr<TFontFace> TFontEngineImpl::Resolve(const TFontRequest& req) {
  int orientation = req.Orientation % 3600;
  if (orientation < 0) orientation += 3600;
  std::string key = FoldCase(req.Name);
  key += '\x01' + std::to_string(req.Height) + '/' + std::to_string(orientation) + '/' +
         std::to_string(int(req.Pitch)) + '/' + std::to_string(int(req.Charset)) + '/' + char('0' + req.Bold) + char('0' + req.Italic) +
         char('0' + req.Underline) + char('0' + req.StrikeOut);
  auto cached = FFaces.find(key);
  if (cached != FFaces.end()) return cached->second;
  Trim();

  auto face = std::make_shared<TFontFace>();
  face->RequestedName = req.Name;
  face->Orientation = orientation;
  face->Underline = req.Underline;
  face->StrikeOut = req.StrikeOut;
  TTextMetric& tm = face->Metric;
  tm.tmWeight = req.Bold ? 700 : 400;
  tm.tmItalic = req.Italic;
  tm.tmUnderlined = req.Underline;
  tm.tmStruckOut = req.StrikeOut;
  tm.tmCharSet = req.Charset;
  const int height = req.Height == 0 ? -11 : req.Height;

  TFaceFile* file = nullptr;
  std::string family = ResolveFamily(req.Name, req.Pitch);
  if (family != "Marlett") {
    TMatch m;
    if (Match(family, req.Bold, req.Italic, m)) file = OpenFile(m.Path, m.Index);
    if (!file && Match("sans-serif", req.Bold, req.Italic, m)) file = OpenFile(m.Path, m.Index);
    if (file) {
      // fontconfig reports the weight and slant asked for, so the file's own
      // style decides whether bold or italic must be synthesised.
      face->SynthBold = req.Bold && !file->Bold && file->Weight < 600;
      face->SynthItalic = req.Italic && !file->Italic;
      face->File = file->Path;
      if (!SameName(file->Family, family) && !file->Family.empty()) family = file->Family;
    }
  }

  if (!file) {
    // The built-in symbols (Marlett), or no usable font file at all: the
    // em box is the pixel height, standing on the baseline.
    const int em = height < 0 ? -height : height;
    face->Family = family == "Marlett" ? "Marlett" : "";
    face->EmPixels = em;
    tm.tmAscent = em;
    tm.tmDescent = 0;
    tm.tmHeight = em;
    tm.tmInternalLeading = 0;
    tm.tmAveCharWidth = em;
    tm.tmMaxCharWidth = em;
    tm.tmCharSet = SYMBOL_CHARSET;
    TSizedKey sk;
    sk.Em26_6 = long(em) * 64;
    sk.Orientation = orientation;
    face->Sized = Sized(sk, nullptr);
    face->UnderlineOffset = 0;
    face->StrikeOffset = -std::max(1, em / 2);
    FFaces.emplace(key, face);
    return face;
  }

  face->Family = family;
  // Negative heights are the em size; positive ones the cell height, which
  // is the Windows ascent plus descent.
  const double cellUnits = file->WinAscent + file->WinDescent;
  const double em = height < 0 ? double(-height) : double(height) * file->UnitsPerEm / cellUnits;
  TSizedKey sk;
  sk.File = file;
  sk.Em26_6 = std::max(1L, RoundToLong(em * 64.0));
  sk.Orientation = orientation;
  sk.SynthBold = face->SynthBold;
  sk.SynthItalic = face->SynthItalic;
  face->Sized = Sized(sk, file);
  const double scale = double(sk.Em26_6) / 64.0 / file->UnitsPerEm;

  tm.tmAscent = int(RoundToLong(file->WinAscent * scale));
  tm.tmDescent = height > 0 ? height - tm.tmAscent : int(RoundToLong(file->WinDescent * scale));
  if (tm.tmDescent < 0) tm.tmDescent = 0;
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  face->EmPixels = int(RoundToLong(em));
  tm.tmInternalLeading = std::max(0, tm.tmHeight - face->EmPixels);
  const double hheaLine = file->HheaAscent + file->HheaDescent + file->LineGap;
  tm.tmExternalLeading = std::max(0, int(RoundToLong((hheaLine - cellUnits) * scale)));
  tm.tmMaxCharWidth = std::max(1, int(RoundToLong(file->MaxAdvance * scale)));
  tm.tmAveCharWidth = int(RoundToLong(file->AvgCharWidth * scale));
  if (tm.tmAveCharWidth <= 0) tm.tmAveCharWidth = std::max(1, face->Sized->GlyphFor('x').Advance);
  if (face->SynthBold) {
    tm.tmAveCharWidth += 1;
    tm.tmMaxCharWidth += 1;
  }
  tm.tmFixedPitch = FT_IS_FIXED_WIDTH(file->Face);
  tm.tmScalable = FT_IS_SCALABLE(file->Face);

  // Decoration lines, kept inside the cell.
  const int thick = std::max(1, int(RoundToLong(file->UnderlineThickness * scale)));
  int under = file->UnderlineThickness > 0 || file->UnderlinePos != 0
                  ? int(RoundToLong(-file->UnderlinePos * scale - thick / 2.0))
                  : std::max(1, tm.tmDescent / 2);
  under = std::clamp(under, 1, std::max(1, tm.tmDescent - thick));
  face->UnderlineOffset = under;
  face->UnderlineThickness = thick;
  face->StrikeThickness = file->StrikeSize > 0 ? std::max(1, int(RoundToLong(file->StrikeSize * scale))) : thick;
  face->StrikeOffset = file->StrikePos > 0 ? -int(RoundToLong(file->StrikePos * scale))
                                           : -std::max(1, int(RoundToLong(em * 0.3)));
  FFaces.emplace(key, face);
  return face;
}

std::string ResolveFamily(const std::string& requested, TFontPitch pitch) {
  std::lock_guard lock(EngineMutex());
  return Engine().ResolveFamily(requested, pitch);
}

std::shared_ptr<TFontFace> ResolveFace(const TFontRequest& request) {
  std::lock_guard lock(EngineMutex());
  return Engine().Resolve(request);
}

}  // namespace vxfont

// g++ announces AddressSanitizer with __SANITIZE_ADDRESS__, clang (before
// version 16) only through __has_feature; the fuzzing build uses clang.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VX_ADDRESS_SANITIZER)
// fontconfig leaks a few blocks while parsing its configuration files in
// FcInit (unreachable, once per process). Leak checking of sanitizer builds
// must not report the library's own leak as ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

// [SECTION] Public calls (text.h)

std::string ResolveFontFamily(const std::string& requested) { return vxfont::ResolveFamily(requested, fpDefault); }

std::vector<std::string> InstalledFontFamilies() {
  std::vector<std::string> names;
  {
    std::lock_guard lock(vxfont::EngineMutex());
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    if (set) {
      for (int i = 0; i < set->nfont; ++i) {
        FcChar8* family = nullptr;
        // A font may carry its family in several languages: the first is the
        // default name.
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family) {
          names.emplace_back(reinterpret_cast<const char*>(family));
        }
      }
      FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
  }
  for (const char* alias : {"Arial", "Courier New", "MS Sans Serif", "Segoe UI", "Tahoma", "Times New Roman",
                            "Verdana", "Marlett"})
    names.emplace_back(alias);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}
