// TBitmap: size, transparency, monochrome, masks, and BMP / PNG files.
//
// The BMP inputs are built byte by byte here (a tiny writer independent of
// the library's), one per header kind, depth and compression, and checked
// pixel by pixel. PNG inputs are written with libpng directly.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "host/core/sysutils.h"
#include "host/gfx/graphics.h"

namespace {

using Grid = std::vector<std::vector<uint32_t>>;  // rows top to bottom, 0x00RRGGBB

constexpr uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF, K = 0x000000, Y = 0x808080;

void Put16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  v[at] = uint8_t(x);
  v[at + 1] = uint8_t(x >> 8);
}
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}
uint32_t Get32(const std::vector<uint8_t>& v, size_t at) {
  return uint32_t(v[at]) | uint32_t(v[at + 1]) << 8 | uint32_t(v[at + 2]) << 16 | uint32_t(v[at + 3]) << 24;
}

// A BMP file described field by field.
struct BmpLayout {
  int HeaderSize = 40;
  int Width = 0;
  int Height = 0;  // negative: top-down
  int Bpp = 24;
  uint32_t Compression = 0;
  std::vector<uint32_t> Palette;  // 0x00RRGGBB
  std::vector<uint32_t> Masks;    // in the header (52 bytes and up) or after a 40-byte one
  uint32_t ClrUsed = 0;
  std::vector<uint8_t> Bits;      // pixel data as stored
};

std::vector<uint8_t> BuildBmp(const BmpLayout& s) {
  std::vector<uint8_t> header(size_t(s.HeaderSize), 0);
  Put32(header, 0, uint32_t(s.HeaderSize));
  if (s.HeaderSize == 12) {
    Put16(header, 4, uint32_t(s.Width));
    Put16(header, 6, uint32_t(s.Height));
    Put16(header, 8, 1);
    Put16(header, 10, uint32_t(s.Bpp));
  } else {
    Put32(header, 4, uint32_t(s.Width));
    Put32(header, 8, uint32_t(s.Height));
    Put16(header, 12, 1);
    Put16(header, 14, uint32_t(s.Bpp));
    Put32(header, 16, s.Compression);
    Put32(header, 20, uint32_t(s.Bits.size()));
    Put32(header, 32, s.ClrUsed);
    if (s.HeaderSize >= 52)
      for (size_t i = 0; i < s.Masks.size(); ++i) Put32(header, 40 + 4 * i, s.Masks[i]);
  }
  std::vector<uint8_t> tables;
  if (s.HeaderSize == 40)
    for (uint32_t m : s.Masks)
      for (int i = 0; i < 4; ++i) tables.push_back(uint8_t(m >> (8 * i)));
  for (uint32_t c : s.Palette) {
    tables.push_back(uint8_t(c));
    tables.push_back(uint8_t(c >> 8));
    tables.push_back(uint8_t(c >> 16));
    if (s.HeaderSize != 12) tables.push_back(0);
  }
  std::vector<uint8_t> file(14, 0);
  file[0] = 'B';
  file[1] = 'M';
  const size_t offBits = 14 + header.size() + tables.size();
  Put32(file, 2, uint32_t(offBits + s.Bits.size()));
  Put32(file, 10, uint32_t(offBits));
  file.insert(file.end(), header.begin(), header.end());
  file.insert(file.end(), tables.begin(), tables.end());
  file.insert(file.end(), s.Bits.begin(), s.Bits.end());
  return file;
}

// Packs rows of samples (palette indexes or pixel values) in file order,
// each row padded to 4 bytes; 24-bit samples are 0x00RRGGBB.
std::vector<uint8_t> PackRows(const std::vector<std::vector<uint32_t>>& rows, int bpp) {
  std::vector<uint8_t> out;
  for (const auto& row : rows) {
    std::vector<uint8_t> bytes((row.size() * size_t(bpp) + 7) / 8, 0);
    for (size_t x = 0; x < row.size(); ++x) {
      const uint32_t v = row[x];
      switch (bpp) {
        case 1:
        case 2:
        case 4:
        case 8: {
          const size_t bit = x * size_t(bpp);
          bytes[bit / 8] |= uint8_t(v << (8 - bpp - bit % 8));
          break;
        }
        case 16: Put16(bytes, 2 * x, v); break;
        case 24:
          bytes[3 * x] = uint8_t(v);
          bytes[3 * x + 1] = uint8_t(v >> 8);
          bytes[3 * x + 2] = uint8_t(v >> 16);
          break;
        case 32: Put32(bytes, 4 * x, v); break;
      }
    }
    while (bytes.size() % 4) bytes.push_back(0);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

// Rows top to bottom -> bottom-up file order.
std::vector<std::vector<uint32_t>> BottomUp(std::vector<std::vector<uint32_t>> rows) {
  std::reverse(rows.begin(), rows.end());
  return rows;
}

Grid PixelsOf(const TBitmap& bmp) {
  Grid g(size_t(bmp.Height()), std::vector<uint32_t>(size_t(bmp.Width())));
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) g[size_t(y)][size_t(x)] = bmp.Surface().Pixel(x, y);
  return g;
}

// The standard 3 x 2 test picture, and the same as palette indexes.
const Grid kPicture = {{R, G, B}, {W, K, Y}};
const std::vector<uint32_t> kPalette = {K, R, G, B, W, Y};
const std::vector<std::vector<uint32_t>> kIndexes = {{1, 2, 3}, {4, 0, 5}};

struct DecodeCase {
  const char* Name;
  BmpLayout Layout;
  Grid Expected;
  bool Monochrome = false;
};

// 16-bit samples for the picture: 5-5-5, and 5-6-5 with masks. 5-bit 16
// widens to 0x84 and 6-bit 32 to 0x82 (bits repeated).
const std::vector<std::vector<uint32_t>> k555 = {{0x7C00, 0x03E0, 0x001F}, {0x7FFF, 0x0000, 0x4210}};
const std::vector<std::vector<uint32_t>> k565 = {{0xF800, 0x07E0, 0x001F}, {0xFFFF, 0x0000, 0x8410}};
const Grid k16Picture = {{R, G, B}, {W, K, 0x848484}};
const Grid k565Picture = {{R, G, B}, {W, K, 0x848284}};

// 32-bit samples with red in the low byte (an RGBA mask set) and junk alpha.
std::vector<std::vector<uint32_t>> RgbaSamples() {
  std::vector<std::vector<uint32_t>> rows;
  for (const auto& row : kPicture) {
    std::vector<uint32_t> out;
    for (uint32_t p : row) out.push_back(0xA5000000u | ((p & 0xFF) << 16) | (p & 0xFF00) | (p >> 16));
    rows.push_back(out);
  }
  return rows;
}
std::vector<std::vector<uint32_t>> WithJunkTopByte(const Grid& g) {
  auto rows = g;
  for (auto& row : rows)
    for (auto& p : row) p |= 0x5A000000u;
  return rows;
}

std::vector<DecodeCase> DecodeCases() {
  std::vector<DecodeCase> cases;
  cases.push_back({"24-bit bottom-up", {40, 3, 2, 24, 0, {}, {}, 0, PackRows(BottomUp(kPicture), 24)}, kPicture});
  cases.push_back({"24-bit top-down", {40, 3, -2, 24, 0, {}, {}, 0, PackRows(kPicture, 24)}, kPicture});
  cases.push_back({"32-bit BI_RGB ignores the fourth byte",
                   {40, 3, 2, 32, 0, {}, {}, 0, PackRows(BottomUp(WithJunkTopByte(kPicture)), 32)},
                   kPicture});
  cases.push_back({"32-bit bitfields after a 40-byte header",
                   {40, 3, 2, 32, 3, {}, {0x000000FF, 0x0000FF00, 0x00FF0000}, 0,
                    PackRows(BottomUp(RgbaSamples()), 32)},
                   kPicture});
  cases.push_back({"V5 header with bitfields inside",
                   {124, 3, -2, 32, 3, {}, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, 0,
                    PackRows(WithJunkTopByte(kPicture), 32)},
                   kPicture});
  cases.push_back({"V4 header BI_RGB", {108, 3, 2, 32, 0, {}, {}, 0, PackRows(BottomUp(kPicture), 32)}, kPicture});
  cases.push_back({"16-bit 5-5-5", {40, 3, 2, 16, 0, {}, {}, 0, PackRows(BottomUp(k555), 16)}, k16Picture});
  cases.push_back({"16-bit 5-6-5 bitfields",
                   {40, 3, 2, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, 0, PackRows(BottomUp(k565), 16)},
                   k565Picture});
  cases.push_back({"8-bit palette", {40, 3, 2, 8, 0, kPalette, {}, 0, PackRows(BottomUp(kIndexes), 8)}, kPicture});
  cases.push_back({"4-bit palette with ClrUsed", {40, 3, 2, 4, 0, kPalette, {}, 6, PackRows(BottomUp(kIndexes), 4)},
                   kPicture});
  cases.push_back({"2-bit palette",
                   {40, 3, 2, 2, 0, {K, R, G, B}, {}, 0, PackRows(BottomUp({{1, 2, 3}, {3, 0, 1}}), 2)},
                   {{R, G, B}, {B, K, R}}});
  {
    // 1 bit, 11 wide so a row spans two bytes.
    const std::vector<std::vector<uint32_t>> bits = {{1, 0, 1, 1, 0, 0, 0, 1, 1, 0, 1}, {0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0}};
    Grid expected;
    for (const auto& row : bits) {
      std::vector<uint32_t> out;
      for (uint32_t b : row) out.push_back(b ? W : K);
      expected.push_back(out);
    }
    cases.push_back({"1-bit black/white", {40, 11, 2, 1, 0, {K, W}, {}, 0, PackRows(BottomUp(bits), 1)}, expected, true});
    cases.push_back({"1-bit two colours is not monochrome",
                     {40, 3, 1, 1, 0, {R, B}, {}, 0, PackRows({{1, 0, 1}}, 1)}, {{B, R, B}}, false});
  }
  cases.push_back({"OS/2 core header, 8-bit", {12, 3, 2, 8, 0, kPalette, {}, 0, PackRows(BottomUp(kIndexes), 8)},
                   kPicture});
  cases.push_back({"OS/2 core header, 24-bit", {12, 3, 2, 24, 0, {}, {}, 0, PackRows(BottomUp(kPicture), 24)},
                   kPicture});
  {
    // RLE8, 6 x 3: bottom row a run, a literal run and an end of line; the
    // middle row a run then a jump (2 right, 1 up); the top row a run, then
    // the end of the picture. Skipped pixels are black.
    std::vector<uint8_t> rle = {3, 1, 0, 3, 2, 3, 4, 0, 0, 0,  // run, literal (padded), EOL
                                2, 5, 0, 2, 2, 1,              // run, jump
                                2, 1, 0, 1};                   // run, end of picture
    cases.push_back({"RLE8", {40, 6, 3, 8, 1, kPalette, {}, 0, rle},
                     {{K, K, K, K, R, R}, {Y, Y, K, K, K, K}, {R, R, R, G, B, W}}});
  }
  {
    // RLE4, 5 x 2: alternating run; a literal of five nibbles; the stream
    // ends with the last end of line (no end-of-picture marker).
    std::vector<uint8_t> rle = {5, 0x12, 0, 0, 0, 5, 0x34, 0x50, 0x10, 0, 0, 0};
    cases.push_back({"RLE4", {40, 5, 2, 4, 2, kPalette, {}, 0, rle}, {{B, W, Y, K, R}, {R, G, R, G, R}}});
  }
  {
    // A run longer than the row is cut at the row's end.
    std::vector<uint8_t> rle = {9, 2, 0, 1};
    cases.push_back({"RLE8 run past the edge", {40, 3, 1, 8, 1, kPalette, {}, 0, rle}, {{G, G, G}}});
  }
  return cases;
}

TEST(BitmapBmpRead, DecodesEveryHeaderDepthAndCompression) {
  for (const DecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(c.Name);
    TBitmap bmp;
    ASSERT_NO_THROW(bmp.LoadFromMemory(BuildBmp(c.Layout)));
    EXPECT_EQ(PixelsOf(bmp), c.Expected);
    EXPECT_EQ(bmp.Monochrome(), c.Monochrome);
  }
}

// The palette stops where the pixel data begins, as in files that store
// fewer entries than the depth allows.
TEST(BitmapBmpRead, ShortPaletteEndsAtPixelData) {
  BmpLayout s{40, 3, 1, 8, 0, {R, G}, {}, 0, PackRows({{1, 0, 7}}, 8)};
  TBitmap bmp;
  bmp.LoadFromMemory(BuildBmp(s));
  EXPECT_EQ(PixelsOf(bmp), (Grid{{G, R, K}}));  // index 7 has no entry: black
}

void ExpectInvalid(const std::vector<uint8_t>& data) {
  TBitmap bmp(2, 2);
  try {
    bmp.LoadFromMemory(data);
    FAIL() << "no exception";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Bitmap image is not valid");
  }
  EXPECT_EQ(bmp.Width(), 2);  // a failed load leaves the bit map alone
}

TEST(BitmapBmpRead, RejectsDamagedFiles) {
  const BmpLayout base{40, 3, 2, 24, 0, {}, {}, 0, PackRows(BottomUp(kPicture), 24)};
  struct Case {
    const char* Name;
    std::function<void(std::vector<uint8_t>&)> Damage;
  };
  const std::vector<Case> cases = {
      {"empty", [](auto& f) { f.clear(); }},
      {"signature only", [](auto& f) { f.resize(2); }},
      {"header cut", [](auto& f) { f.resize(30); }},
      {"unknown header size", [](auto& f) { Put32(f, 14, 41); }},
      {"header larger than the file", [](auto& f) { Put32(f, 14, 4000); }},
      {"zero planes", [](auto& f) { Put16(f, 26, 0); }},
      {"depth 3", [](auto& f) { Put16(f, 28, 3); }},
      {"JPEG compression", [](auto& f) { Put32(f, 30, 4); }},
      {"RLE8 at 24 bits", [](auto& f) { Put32(f, 30, 1); }},
      {"bitfields at 24 bits", [](auto& f) { Put32(f, 30, 3); }},
      {"negative width", [](auto& f) { Put32(f, 18, uint32_t(-3)); }},
      {"width over 32768", [](auto& f) { Put32(f, 18, 32769); }},
      {"height over 32768", [](auto& f) { Put32(f, 22, 32769); }},
      {"top-down height over 32768", [](auto& f) { Put32(f, 22, uint32_t(-32769)); }},
      {"most negative height", [](auto& f) { Put32(f, 22, 0x80000000u); }},
      {"over 256 MB of pixels", [](auto& f) { Put32(f, 18, 20000), Put32(f, 22, 20000); }},
      {"pixel data cut", [](auto& f) { f.resize(f.size() - 6); }},
      {"data offset past the end", [](auto& f) { Put32(f, 10, uint32_t(f.size() + 1)); }},
      {"data offset inside the header", [](auto& f) { Put32(f, 10, 20); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<uint8_t> file = BuildBmp(base);
    c.Damage(file);
    ExpectInvalid(file);
  }
}

TEST(BitmapBmpRead, RejectsBadMasksPalettesAndRleStreams) {
  struct Case {
    const char* Name;
    BmpLayout Layout;
  };
  const std::vector<Case> cases = {
      {"non-contiguous mask", {40, 1, 1, 32, 3, {}, {0x00FF00FF, 0x0000FF00, 0}, 0, {0, 0, 0, 0}}},
      {"16-bit mask above 16 bits", {40, 1, 1, 16, 3, {}, {0x10000, 0x7E0, 0x1F}, 0, {0, 0, 0, 0}}},
      {"RLE8 without data", {40, 2, 2, 8, 1, kPalette, {}, 0, {}}},
      {"RLE8 ends before the last row", {40, 2, 2, 8, 1, kPalette, {}, 0, {2, 1, 0, 0}}},
      {"RLE8 literal past the data", {40, 4, 1, 8, 1, kPalette, {}, 0, {0, 4, 1, 2}}},
      {"RLE8 jump cut", {40, 4, 1, 8, 1, kPalette, {}, 0, {0, 2, 1}}},
      {"RLE4 literal past the data", {40, 8, 1, 4, 2, kPalette, {}, 0, {0, 8, 0x12, 0x34}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ExpectInvalid(BuildBmp(c.Layout));
  }
  // A palette cut by the end of the file.
  std::vector<uint8_t> file = BuildBmp({40, 3, 2, 8, 0, kPalette, {}, 0, {}});
  Put32(file, 10, 0);  // no offset given: the palette must be complete
  file.resize(14 + 40 + 4 * 3);
  ExpectInvalid(file);
}

// Every truncation and random damage of every valid file either decodes or
// raises EInvalidGraphic; the sanitizer build catches any stray read.
TEST(BitmapBmpRead, SurvivesTruncationAndRandomDamage) {
  std::mt19937 rng(12345);
  for (const DecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(c.Name);
    const std::vector<uint8_t> file = BuildBmp(c.Layout);
    for (size_t n = 0; n < file.size(); ++n) {
      TBitmap bmp;
      try {
        bmp.LoadFromMemory(std::span(file.data(), n));
      } catch (const EInvalidGraphic&) {
      }
    }
    for (int i = 0; i < 300; ++i) {
      std::vector<uint8_t> damaged = file;
      const int hits = 1 + int(rng() % 4);
      for (int k = 0; k < hits; ++k) damaged[2 + rng() % (damaged.size() - 2)] = uint8_t(rng());
      TBitmap bmp;
      try {
        bmp.LoadFromMemory(damaged);
      } catch (const EInvalidGraphic&) {
      }
    }
  }
}

TEST(BitmapBmpRead, UnknownContentIsInvalid) {
  const std::string gif = "GIF89a\x01\x00\x01\x00";
  ExpectInvalid(std::vector<uint8_t>(gif.begin(), gif.end()));
}

// ---- BMP writing

TBitmap* MakeTestBitmap(TBitmap& bmp) {
  bmp.SetSize(5, 3);  // odd width: rows carry padding
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) bmp.Surface().SetPixel(x, y, uint32_t(0x102030 * (x + 1) + 0x050301 * y));
  return &bmp;
}

TEST(BitmapBmpWrite, TwentyFourBitFileLayoutAndRoundTrip) {
  TBitmap bmp;
  MakeTestBitmap(bmp);
  const std::vector<uint8_t> file = bmp.SaveToMemory(false);
  const size_t stride = 16;  // 5 * 3 = 15 bytes, padded
  ASSERT_EQ(file.size(), 54 + stride * 3);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(Get32(file, 2), file.size());
  EXPECT_EQ(Get32(file, 10), 54u);
  EXPECT_EQ(Get32(file, 14), 40u);
  EXPECT_EQ(Get32(file, 18), 5u);
  EXPECT_EQ(Get32(file, 22), 3u);  // bottom-up
  EXPECT_EQ(file[28], 24);
  // The first stored row is the bottom one; pixel (1, 2) as B, G, R.
  const uint32_t p = bmp.Surface().Pixel(1, 2);
  EXPECT_EQ(file[54 + 3], uint8_t(p));
  EXPECT_EQ(file[54 + 4], uint8_t(p >> 8));
  EXPECT_EQ(file[54 + 5], uint8_t(p >> 16));

  TBitmap back;
  back.LoadFromMemory(file);
  EXPECT_EQ(PixelsOf(back), PixelsOf(bmp));
  EXPECT_FALSE(back.Monochrome());
}

TEST(BitmapBmpWrite, MonochromeWritesOneBitAndRoundTrips) {
  TBitmap bmp(10, 2);
  bmp.Surface().Fill(0);
  bmp.Surface().SetPixel(0, 0, W);
  bmp.Surface().SetPixel(9, 0, W);
  bmp.Surface().SetPixel(4, 1, W);
  bmp.SetMonochrome(true);
  const std::vector<uint8_t> file = bmp.SaveToMemory(false);
  ASSERT_EQ(file.size(), 62u + 4 * 2);
  EXPECT_EQ(file[28], 1);
  EXPECT_EQ(Get32(file, 10), 62u);
  EXPECT_EQ(Get32(file, 54), 0u);         // entry 0 black
  EXPECT_EQ(Get32(file, 58), 0xFFFFFFu);  // entry 1 white
  // Bottom row first: pixel (4, 1) is bit 3 of byte 0; top row (0, 0) and (9, 0).
  EXPECT_EQ(file[62], 0x08);
  EXPECT_EQ(file[62 + 4], 0x80);
  EXPECT_EQ(file[62 + 5], 0x40);

  TBitmap back;
  back.LoadFromMemory(file);
  EXPECT_TRUE(back.Monochrome());
  EXPECT_EQ(PixelsOf(back), PixelsOf(bmp));
}

TEST(BitmapBmpWrite, EmptyBitmapRoundTrips) {
  TBitmap bmp;
  TBitmap back(3, 3);
  back.LoadFromMemory(bmp.SaveToMemory(false));
  EXPECT_TRUE(back.Empty());
}

// ---- PNG

struct PngLayout {
  int Width = 0;
  int Height = 0;
  int ColorType = PNG_COLOR_TYPE_RGB;
  int BitDepth = 8;
  bool Interlaced = false;
  std::vector<std::vector<uint8_t>> Rows;  // packed samples as stored
  std::vector<png_color> Palette;
  std::vector<uint8_t> Trans;  // palette alpha
};

void AppendToVector(png_structp png, png_bytep data, size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

bool WritePngRaw(png_structp png, png_infop info, const PngLayout* s, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, png_uint_32(s->Width), png_uint_32(s->Height), s->BitDepth, s->ColorType,
               s->Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!s->Palette.empty()) png_set_PLTE(png, info, s->Palette.data(), int(s->Palette.size()));
  if (!s->Trans.empty()) png_set_tRNS(png, info, s->Trans.data(), int(s->Trans.size()), nullptr);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

std::vector<uint8_t> WritePng(const PngLayout& s) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendToVector, nullptr);
  std::vector<png_bytep> rows;
  for (const auto& r : s.Rows) rows.push_back(const_cast<png_bytep>(r.data()));
  const bool ok = WritePngRaw(png, info, &s, rows.data());
  png_destroy_write_struct(&png, &info);
  EXPECT_TRUE(ok);
  return out;
}

TEST(BitmapPng, RoundTripKeepsEveryPixel) {
  TBitmap bmp;
  MakeTestBitmap(bmp);
  const std::vector<uint8_t> file = bmp.SaveToMemory(true);
  ASSERT_GE(file.size(), 8u);
  EXPECT_EQ(file[1], 'P');
  TBitmap back;
  back.LoadFromMemory(file);
  EXPECT_EQ(PixelsOf(back), PixelsOf(bmp));
  EXPECT_FALSE(back.Monochrome());
}

TEST(BitmapPng, MonochromeRoundTrip) {
  TBitmap bmp(9, 2);
  bmp.Surface().Fill(0);
  bmp.Surface().SetPixel(8, 1, W);
  bmp.SetMonochrome(true);
  TBitmap back;
  back.LoadFromMemory(bmp.SaveToMemory(true));
  EXPECT_TRUE(back.Monochrome());
  EXPECT_EQ(PixelsOf(back), PixelsOf(bmp));
}

TEST(BitmapPng, ExpandsEveryColourTypeAndDropsAlpha) {
  struct Case {
    const char* Name;
    PngLayout Layout;
    Grid Expected;
    bool Monochrome = false;
  };
  std::vector<Case> cases;
  // Alpha is dropped, the stored colour kept (even when fully transparent).
  cases.push_back({"RGBA", {2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {{0x12, 0x34, 0x56, 0x00, 0xFF, 0x00, 0x80, 0x7F}}, {}, {}},
                   {{0x123456, 0xFF0080}}});
  cases.push_back({"palette with tRNS",
                   {3, 1, PNG_COLOR_TYPE_PALETTE, 2, false, {{0b01'10'00'00}},
                    {{1, 2, 3}, {0xAA, 0xBB, 0xCC}, {7, 8, 9}}, {0, 128}},
                   {{0xAABBCC, 0x070809, 0x010203}}});
  cases.push_back({"16-bit grey keeps the high byte", {2, 1, PNG_COLOR_TYPE_GRAY, 16, false, {{0x12, 0x34, 0xFE, 0x01}}, {}, {}},
                   {{0x121212, 0xFEFEFE}}});
  cases.push_back({"grey with alpha", {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {{0x40, 0x00}}, {}, {}}, {{0x404040}}});
  cases.push_back({"4-bit grey", {2, 1, PNG_COLOR_TYPE_GRAY, 4, false, {{0xF1}}, {}, {}}, {{0xFFFFFF, 0x111111}}});
  cases.push_back({"1-bit grey is monochrome", {3, 1, PNG_COLOR_TYPE_GRAY, 1, false, {{0b101'00000}}, {}, {}},
                   {{W, K, W}}, true});
  cases.push_back({"16-bit RGB",
                   {1, 1, PNG_COLOR_TYPE_RGB, 16, false, {{0xAB, 0x00, 0xCD, 0xFF, 0x01, 0x02}}, {}, {}}, {{0xABCD01}}});
  {
    // Adam7 interlacing, 9 x 9 with a distinct colour per pixel.
    PngLayout s{9, 9, PNG_COLOR_TYPE_RGB, 8, true, {}, {}, {}};
    Grid expected;
    for (int y = 0; y < 9; ++y) {
      std::vector<uint8_t> row;
      std::vector<uint32_t> px;
      for (int x = 0; x < 9; ++x) {
        row.insert(row.end(), {uint8_t(x * 20), uint8_t(y * 20), uint8_t(x + y)});
        px.push_back(uint32_t(x * 20) << 16 | uint32_t(y * 20) << 8 | uint32_t(x + y));
      }
      s.Rows.push_back(row);
      expected.push_back(px);
    }
    cases.push_back({"interlaced", s, expected});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmap bmp;
    ASSERT_NO_THROW(bmp.LoadFromMemory(WritePng(c.Layout)));
    EXPECT_EQ(PixelsOf(bmp), c.Expected);
    EXPECT_EQ(bmp.Monochrome(), c.Monochrome);
  }
}

TEST(BitmapPng, DamagedFilesRaiseInvalidGraphic) {
  TBitmap src;
  MakeTestBitmap(src);
  const std::vector<uint8_t> file = src.SaveToMemory(true);
  for (size_t n = 8; n < file.size(); ++n) {  // every truncation after the signature
    SCOPED_TRACE(n);
    ExpectInvalid(std::vector<uint8_t>(file.begin(), file.begin() + long(n)));
  }
  std::vector<uint8_t> garbage(file.begin(), file.begin() + 8);
  garbage.resize(100, 0xEE);
  ExpectInvalid(garbage);
  std::mt19937 rng(777);
  for (int i = 0; i < 300; ++i) {
    std::vector<uint8_t> damaged = file;
    damaged[8 + rng() % (damaged.size() - 8)] ^= uint8_t(1 + rng() % 255);
    TBitmap bmp;
    try {
      bmp.LoadFromMemory(damaged);
    } catch (const EInvalidGraphic&) {
    }
  }
}

// A PNG whose header claims a huge picture is refused before any pixel
// memory is allocated.
TEST(BitmapPng, HugeDimensionsAreRefused) {
  for (auto [w, h] : {std::pair{40000, 1}, std::pair{20000, 20000}}) {
    SCOPED_TRACE(w);
    PngLayout s{w, h, PNG_COLOR_TYPE_GRAY, 1, false, {}, {}, {}};
    // Only the header matters; write rows of the right size but one row tall
    // and patch the height into IHDR afterwards (libpng checks the CRC, so
    // recompute it).
    s.Height = 1;
    s.Rows.assign(1, std::vector<uint8_t>(size_t(w + 7) / 8, 0));
    std::vector<uint8_t> file = WritePng(s);
    ASSERT_GT(file.size(), 33u);
    file[20] = uint8_t(h >> 24), file[21] = uint8_t(h >> 16), file[22] = uint8_t(h >> 8), file[23] = uint8_t(h);
    const uint32_t crc = uint32_t(crc32(0, file.data() + 12, 17));
    file[29] = uint8_t(crc >> 24), file[30] = uint8_t(crc >> 16), file[31] = uint8_t(crc >> 8), file[32] = uint8_t(crc);
    ExpectInvalid(file);
  }
}

// The file with a chunk inserted right after IHDR: its length field says
// declaredLength, its data is data, and its CRC is right for both.
std::vector<uint8_t> WithChunkAfterHeader(const std::vector<uint8_t>& file, const char* type,
                                          const std::vector<uint8_t>& data, uint32_t declaredLength) {
  std::vector<uint8_t> chunk;
  auto put32 = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(uint8_t(v >> shift));
  };
  put32(declaredLength);
  chunk.insert(chunk.end(), type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  put32(uint32_t(crc32(0, chunk.data() + 4, uInt(chunk.size() - 4))));
  std::vector<uint8_t> out(file.begin(), file.begin() + 33);  // signature and IHDR
  out.insert(out.end(), chunk.begin(), chunk.end());
  out.insert(out.end(), file.begin() + 33, file.end());
  return out;
}

long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The picture needs no chunk but IHDR, PLTE, tRNS, IDAT and IEND; the
// others, well formed or not, leave the pixels as they are.
TEST(BitmapPng, OtherChunksAreSkipped) {
  TBitmap src;
  MakeTestBitmap(src);
  const std::vector<uint8_t> file = src.SaveToMemory(true);
  const std::vector<uint8_t> text = {'T', 'i', 't', 'l', 'e', 0, 'x'};
  struct TCase {
    const char* Type;
    std::vector<uint8_t> Data;
  } cases[] = {
      {"tEXt", text},
      {"gAMA", {0, 0, 0xB1, 0x8F}},
      {"sBIT", {4, 4, 4}},
      {"sPLT", {'p', 0, 8, 1, 2, 3, 4, 0, 5}},
      {"iCCP", {'p', 0, 0, 0xDE, 0xAD}},  // not a zlib stream
      {"zTXt", {'k', 0, 0, 0xBE, 0xEF}},
      {"prVt", {1, 2, 3}},  // unknown, may be skipped
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Type);
    TBitmap bmp;
    ASSERT_NO_THROW(bmp.LoadFromMemory(WithChunkAfterHeader(file, c.Type, c.Data, uint32_t(c.Data.size()))));
    EXPECT_EQ(PixelsOf(bmp), PixelsOf(src));
  }
}

// A few bytes of file whose ancillary chunk claims 1.3 GB are refused
// without that memory ever being taken.
TEST(BitmapPng, AChunkLongerThanTheFileTakesNoMemory) {
  TBitmap src;
  MakeTestBitmap(src);
  const std::vector<uint8_t> file = src.SaveToMemory(true);
  const long before = PeakResidentKb();
  for (const char* type : {"sPLT", "tEXt", "zTXt", "iTXt", "iCCP", "eXIf", "pCAL", "sCAL", "prVt"}) {
    SCOPED_TRACE(type);
    const std::vector<uint8_t> head(file.begin(), file.begin() + 33);
    ExpectInvalid(WithChunkAfterHeader(head, type, {0x82}, 0x504C5445));
  }
  EXPECT_LT(PeakResidentKb() - before, 256L * 1024);
}

// ---- Files

TEST(BitmapFiles, MissingFileRaisesOpenErrorWithTheReason) {
  const std::string path = "/nonexistent-dir/picture.bmp";
  TBitmap bmp;
  try {
    bmp.LoadFromFile(path);
    FAIL() << "no exception";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"/nonexistent-dir/picture.bmp\". No such file or directory");
  }
}

TEST(BitmapFiles, SaveChoosesFormatByExtensionAndLoadSniffsContent) {
  char dir[] = "/tmp/vx_bitmap_test_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string png = std::string(dir) + "/a.PNG";
  const std::string bmpPath = std::string(dir) + "/b.bmp";
  const std::string misnamed = std::string(dir) + "/c.bmp";
  TBitmap bmp;
  MakeTestBitmap(bmp);
  bmp.SaveToFile(png);
  bmp.SaveToFile(bmpPath);
  std::rename(png.c_str(), misnamed.c_str());  // PNG content under a .bmp name
  for (const std::string& p : {bmpPath, misnamed}) {
    SCOPED_TRACE(p);
    TBitmap back;
    back.LoadFromFile(p);
    EXPECT_EQ(PixelsOf(back), PixelsOf(bmp));
  }
  FILE* f = std::fopen(misnamed.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fgetc(f), 0x89);  // it really was PNG
  std::fclose(f);
  std::remove(bmpPath.c_str());
  std::remove(misnamed.c_str());
  rmdir(dir);
}

TEST(BitmapFiles, UnwritablePathRaisesCreateError) {
  TBitmap bmp(1, 1);
  EXPECT_THROW(bmp.SaveToFile("/nonexistent-dir/out.bmp"), EFCreateError);
}

// ---- Size, assignment, canvas

TEST(Bitmap, SetSizeKeepsOverlapFillsWhiteAndNotifiesOnce) {
  TBitmap bmp(2, 2);
  bmp.Surface().Fill(0x123456);
  int changes = 0;
  bmp.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &bmp);
    ++changes;
  };
  bmp.SetSize(3, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(PixelsOf(bmp), (Grid{{0x123456, 0x123456, W}}));
  bmp.SetSize(3, 1);  // no change, no notification
  EXPECT_EQ(changes, 1);
  bmp.SetHeight(2);
  EXPECT_EQ(PixelsOf(bmp), (Grid{{0x123456, 0x123456, W}, {W, W, W}}));
  bmp.SetWidth(-5);
  EXPECT_TRUE(bmp.Empty());
  EXPECT_EQ(changes, 3);
}

TEST(Bitmap, AssignCopiesPixelsAndSettings) {
  TBitmap src(2, 1);
  src.Surface().SetPixel(1, 0, 0xABCDEF);
  src.SetTransparent(true);
  src.SetTransparentColor(clRed);
  src.SetMonochrome(false);
  TBitmap dst(5, 5);
  int changes = 0;
  dst.OnChange = [&](TObject*) { ++changes; };
  dst.Assign(&src);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(PixelsOf(dst), PixelsOf(src));
  EXPECT_TRUE(dst.Transparent());
  EXPECT_EQ(dst.TransparentMode(), tmFixed);
  EXPECT_EQ(dst.TransparentColor(), clRed);
  // The copy is independent.
  src.Surface().SetPixel(0, 0, 0);
  EXPECT_EQ(dst.Surface().Pixel(0, 0), W);

  TBitmap mono(1, 1);
  mono.SetMonochrome(true);
  dst.Assign(&mono);
  EXPECT_TRUE(dst.Monochrome());
  dst.Assign(nullptr);
  EXPECT_TRUE(dst.Empty());

  TPen pen;
  EXPECT_THROW(dst.Assign(&pen), EConvertError);
}

TEST(Bitmap, CanvasDrawsOnTheBitmapAndFollowsResizes) {
  TBitmap bmp(4, 4);
  TCanvas& canvas = bmp.Canvas();
  EXPECT_EQ(&bmp.Canvas(), &canvas);
  EXPECT_EQ(canvas.Surface(), &bmp.Surface());
  canvas.SetPixel(1, 2, clRed);
  EXPECT_EQ(bmp.Surface().Pixel(1, 2), R);
  bmp.SetSize(10, 6);
  // The enlarged area is reachable through the same canvas.
  canvas.SetPixel(9, 5, clBlue);
  EXPECT_EQ(bmp.Surface().Pixel(9, 5), B);
  EXPECT_EQ(canvas.Pixel(8, 5), clWhite);
  EXPECT_EQ(canvas.Pixel(10, 5), clNone);
}

// ---- Transparency

TEST(BitmapTransparency, AutoIsTheBottomLeftPixelFixedIsTheColourSet) {
  TBitmap empty;
  EXPECT_EQ(empty.TransparentColor(), clDefault);

  TBitmap bmp(3, 2);
  bmp.SetPixel(0, 1, clLime);  // bottom-left
  bmp.SetPixel(0, 0, clRed);
  EXPECT_EQ(bmp.TransparentMode(), tmAuto);
  EXPECT_EQ(bmp.TransparentColor(), clLime);
  bmp.SetPixel(0, 1, clBlue);  // auto follows the pixel
  EXPECT_EQ(bmp.TransparentColor(), clBlue);

  int changes = 0;
  bmp.OnChange = [&](TObject*) { ++changes; };
  bmp.SetTransparentColor(clFuchsia);
  EXPECT_EQ(bmp.TransparentMode(), tmFixed);
  EXPECT_EQ(bmp.TransparentColor(), clFuchsia);
  EXPECT_EQ(changes, 1);
  bmp.SetTransparentColor(clFuchsia);
  EXPECT_EQ(changes, 1);

  bmp.SetTransparentMode(tmAuto);
  EXPECT_EQ(bmp.TransparentColor(), clBlue);
  // Fixing the mode keeps the colour the automatic rule gives at that moment.
  bmp.SetTransparentMode(tmFixed);
  bmp.SetPixel(0, 1, clYellow);
  EXPECT_EQ(bmp.TransparentColor(), clBlue);
  // clDefault is "automatic".
  bmp.SetTransparentColor(clDefault);
  EXPECT_EQ(bmp.TransparentMode(), tmAuto);
  EXPECT_EQ(bmp.TransparentColor(), clYellow);

  bmp.SetTransparent(true);
  EXPECT_TRUE(bmp.Transparent());
}

// ---- Monochrome and masks

TEST(BitmapMonochrome, WhiteStaysWhiteEverythingElseTurnsBlack) {
  TBitmap bmp(4, 1);
  const uint32_t in[4] = {W, 0xFEFFFF, 0x808080, K};
  for (int x = 0; x < 4; ++x) bmp.Surface().SetPixel(x, 0, in[x]);
  int changes = 0;
  bmp.OnChange = [&](TObject*) { ++changes; };
  bmp.SetMonochrome(true);
  EXPECT_TRUE(bmp.Monochrome());
  EXPECT_EQ(bmp.PixelFormat(), pf1bit);
  EXPECT_EQ(PixelsOf(bmp), (Grid{{W, K, K, K}}));
  EXPECT_EQ(changes, 1);

  // Back to colour keeps the pixels.
  bmp.SetPixelFormat(pf24bit);
  EXPECT_FALSE(bmp.Monochrome());
  EXPECT_EQ(bmp.PixelFormat(), pf32bit);
  EXPECT_EQ(PixelsOf(bmp), (Grid{{W, K, K, K}}));
  bmp.SetPixelFormat(pf1bit);
  EXPECT_TRUE(bmp.Monochrome());
}

TEST(BitmapMask, WhiteWhereTheColourMatchesBlackElsewhere) {
  TBitmap bmp(3, 2);
  bmp.Surface().Fill(0x00FF00);
  bmp.SetPixel(1, 0, clRed);
  bmp.SetPixel(2, 1, clRed);
  std::unique_ptr<TBitmap> mask = bmp.CreateMask(clRed);
  ASSERT_TRUE(mask);
  EXPECT_TRUE(mask->Monochrome());
  EXPECT_EQ(PixelsOf(*mask), (Grid{{K, W, K}, {K, K, W}}));
  EXPECT_EQ(bmp.Surface().Pixel(1, 0), R);  // the source is untouched

  // A system colour resolves before matching.
  TBitmap sys(1, 1);
  sys.SetPixel(0, 0, ColorToRGB(clBtnFace));
  EXPECT_EQ(sys.CreateMask(clBtnFace)->Surface().Pixel(0, 0), W);

  int changes = 0;
  bmp.OnChange = [&](TObject*) { ++changes; };
  bmp.Mask(clRed);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(bmp.Monochrome());
  EXPECT_EQ(PixelsOf(bmp), (Grid{{K, W, K}, {K, K, W}}));
}

}  // namespace
