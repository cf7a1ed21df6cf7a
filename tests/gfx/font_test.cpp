// Fonts and text on the canvas: the family table and fallbacks, TFont's
// size arithmetic and change notification, text metrics, and TextOut /
// TextRect / ExtTextOut painting (clip, background, alignment, rotation,
// decoration), and the built-in Marlett symbols.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "host/gfx/fontengine.h"
#include "host/gfx/text.h"

namespace {

constexpr uint32_t kSentinel = 0x123456;
constexpr uint32_t kBlackPx = 0x000000;
constexpr uint32_t kYellowPx = 0xFFFF00;

using TPixelSet = std::set<std::pair<int, int>>;

// Scans every pixel and collects those that differ from the sentinel, i.e. everything the call
// under test painted.
TPixelSet Changed(const TSurface& surf) {
  TPixelSet out;
  for (int y = 0; y < surf.Height(); ++y)
    for (int x = 0; x < surf.Width(); ++x)
      if (surf.Pixel(x, y) != kSentinel) out.insert({x, y});
  return out;
}

// Every pixel of r, with Right and Bottom exclusive, for comparing against painted sets.
TPixelSet RectPixels(const TRect& r) {
  TPixelSet out;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) out.insert({x, y});
  return out;
}

// Right and Bottom are exclusive, hence the +1. An empty set returns the inverted start rectangle
// unchanged.
TRect BoundsOf(const TPixelSet& s) {
  TRect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (auto [x, y] : s) {
    r.Left = std::min(r.Left, x);
    r.Top = std::min(r.Top, y);
    r.Right = std::max(r.Right, x + 1);
    r.Bottom = std::max(r.Bottom, y + 1);
  }
  return r;
}

// A row of the surface fully painted in px from x1 to x2.
bool RowIs(const TSurface& s, int y, int x1, int x2, uint32_t px) {
  // x2 is exclusive, so an empty span counts as fully painted.
  for (int x = x1; x < x2; ++x)
    if (s.Pixel(x, y) != px) return false;
  return true;
}

// How far px lies from bg towards fg, when it lies on that line (each
// channel within rounding); -1 when it does not.
double BlendFactor(uint32_t px, uint32_t bg, uint32_t fg) {
  // The channel with the widest spread between bg and fg sets the factor. If bg equals fg in all
  // channels, a stays -1.
  double a = -1;
  int widest = 0;
  for (int shift : {16, 8, 0}) {
    const int b = int(bg >> shift) & 0xFF, f = int(fg >> shift) & 0xFF;
    if (std::abs(f - b) > widest) widest = std::abs(f - b), a = double((int(px >> shift) & 0xFF) - b) / (f - b);
  }
  // Allows 1% of slack at each end for rounding.
  if (a < -0.01 || a > 1.01) return -1;
  for (int shift : {16, 8, 0}) {
    const int b = int(bg >> shift) & 0xFF, f = int(fg >> shift) & 0xFF, p = int(px >> shift) & 0xFF;
    // Each channel must lie within 2 levels of bg + a * (fg - bg). Example: with bg 0x123456, fg
    // 0xFF0000 and px 0x881A2B, red gives a = (136 - 18) / 237 ≈ 0.498. Green then expects about
    // 26 and gets 26; blue expects about 43 and gets 43.
    if (std::abs(b + a * (f - b) - p) > 2.0) return -1;
  }
  return a;
}

struct TextTest : ::testing::Test {
  TSurface Surf{160, 100, kSentinel};
  TCanvas Canvas{&Surf};
  TextTest() {
    Canvas.Font().SetName("Tahoma");
    Canvas.Font().SetHeight(-11);
    Canvas.Font().SetColor(clBlack);
    Canvas.Brush().SetStyle(bsClear);  // transparent background
  }
};

// ---- Family table and fallback

TEST(FontFamily, TableMapsTheProgramsFamiliesCaseInsensitively) {
  // Family names are matched without regard to case, including non-ASCII ones. A family that is
  // not in the table but is installed resolves to itself, as the last pair shows.
  const std::pair<const char*, const char*> cases[] = {
      {"Tahoma", "DejaVu Sans"},           {"tahoma", "DejaVu Sans"},
      {"VERDANA", "DejaVu Sans"},          {"MS Sans Serif", "Liberation Sans"},
      {"Segoe UI", "Open Sans"},           {"arial", "Liberation Sans"},
      {"Courier New", "Liberation Mono"},  {"Times New Roman", "Liberation Serif"},
      {"Small Fonts", "DejaVu Sans"},      {"\xE5\xAE\x8B\xE4\xBD\x93", "AR PL UMing CN"},
      {"SimSun", "AR PL UMing CN"},        {"simsun", "AR PL UMing CN"},
      {"MARLETT", "Marlett"},              {"DejaVu Serif", "DejaVu Serif"},
  };
  for (auto [requested, installed] : cases) EXPECT_EQ(ResolveFontFamily(requested), installed) << requested;
}

TEST(FontFamily, UnknownFamilyGivesAUsableFace) {
  // Includes the empty name. Each name must still give a face with a file, positive metrics and a
  // glyph for 'a' that has ink.
  for (const char* name : {"No Such Family 12345", "", "Wingdings-that-is-not-here"}) {
    TFont font;
    font.SetName(name);
    auto face = font.Face();
    ASSERT_NE(face, nullptr) << name;
    EXPECT_FALSE(face->File.empty()) << name;
    EXPECT_FALSE(ResolveFontFamily(name).empty()) << name;
    const TTextMetric& tm = face->Metric;
    EXPECT_GT(tm.tmHeight, 0);
    EXPECT_GT(tm.tmAscent, 0);
    EXPECT_GT(tm.tmDescent, 0);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GT(face->Glyph('a').Advance, 0);
    EXPECT_TRUE(face->Glyph('a').Ink());
  }
}

TEST(FontFamily, FixedPitchWithAnUnknownNameIsMonospaced) {
  TSurface surf(10, 10);
  TCanvas canvas(&surf);
  canvas.Font().SetName("No Such Family 12345");
  // With an unknown name, fpFixed must still pick a monospaced face, so narrow and wide letters
  // measure the same; with fpDefault the narrow letters are narrower.
  canvas.Font().SetPitch(fpFixed);
  EXPECT_TRUE(canvas.TextMetrics().tmFixedPitch);
  EXPECT_EQ(canvas.TextWidth("iiii"), canvas.TextWidth("MMMM"));
  canvas.Font().SetPitch(fpDefault);
  EXPECT_FALSE(canvas.TextMetrics().tmFixedPitch);
  EXPECT_LT(canvas.TextWidth("iiii"), canvas.TextWidth("MMMM"));
}

TEST(FontFamily, BoldAndItalicUseTheRealStyledFacesWhenInstalled) {
  TFont font;
  font.SetStyle({fsBold});
  // A real styled face is recognised by the style word in its file name and by the synthesis flags
  // being off.
  EXPECT_NE(font.Face()->File.find("Bold"), std::string::npos) << font.Face()->File;
  EXPECT_FALSE(font.Face()->SynthBold);
  font.SetStyle({fsItalic});
  EXPECT_NE(font.Face()->File.find("Oblique"), std::string::npos) << font.Face()->File;
  EXPECT_FALSE(font.Face()->SynthItalic);
  // The CJK family has one weight only: bold and italic are synthesised.
  font.SetName("SimSun");
  // The metrics still report weight 700 and italic even though both styles are synthesised.
  font.SetStyle({fsBold, fsItalic});
  EXPECT_TRUE(font.Face()->SynthBold);
  EXPECT_TRUE(font.Face()->SynthItalic);
  EXPECT_EQ(font.Face()->Metric.tmWeight, 700);
  EXPECT_TRUE(font.Face()->Metric.tmItalic);
}

// ---- TFont

TEST(Font, Defaults) {
  TFont font;
  EXPECT_EQ(font.Name(), "Tahoma");
  // Height -11 and size 8 agree at the default 96 dpi: 8 * 96 / 72 = 10.67, rounded to 11.
  EXPECT_EQ(font.Height(), -11);
  EXPECT_EQ(font.Size(), 8);
  EXPECT_TRUE(font.Style().Empty());
  EXPECT_EQ(font.Orientation(), 0);
  EXPECT_EQ(font.Pitch(), fpDefault);
}

TEST(Font, SizeAndHeightConvertAt96Dpi) {
  // Size -> Height = -MulDiv(Size, 96, 72).
  const std::pair<int, int> sizeToHeight[] = {{8, -11}, {9, -12}, {10, -13}, {11, -15}, {12, -16},
                                              {14, -19}, {7, -9},  {72, -96}, {1, -1},   {-8, 11}};
  // Each size maps to -MulDiv(size, 96, 72), e.g. 11 gives 14.67, rounded to -15. A negative size
  // gives a positive height.
  for (auto [size, height] : sizeToHeight) {
    TFont font;
    font.SetSize(size);
    EXPECT_EQ(font.Height(), height) << size;
  }
  // Height -> Size = -MulDiv(Height, 72, 96), rounded half away from zero.
  const std::pair<int, int> heightToSize[] = {{-11, 8}, {-12, 9}, {-13, 10}, {-15, 11}, {-16, 12},
                                              {-14, 11}, {-2, 2},  {0, 0},    {13, -10}, {16, -12}};
  // Each height maps to -MulDiv(height, 72, 96), e.g. -14 gives 10.5, which rounds to 11; 13 gives
  // -9.75, which becomes -10.
  for (auto [height, size] : heightToSize) {
    TFont font;
    font.SetHeight(height);
    EXPECT_EQ(font.Size(), size) << height;
  }
  TFont font;
  font.SetPixelsPerInch(120);
  font.SetSize(8);
  // On the way back, 13 * 72 / 120 = 7.8 rounds to 8, so the size set is the size read.
  EXPECT_EQ(font.Height(), -13);  // 8 * 120 / 72 = 13.3
  EXPECT_EQ(font.Size(), 8);
}

TEST(Font, OnChangeFiresOncePerEffectiveChange) {
  TFont font;
  int count = 0;
  font.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &font);
    ++count;
  };
  // Every setter below passes the current value. SetSize(8) maps to the -11 already set, so none
  // of these calls fires OnChange.
  font.SetName("Tahoma");
  font.SetHeight(-11);
  font.SetSize(8);  // the same height
  font.SetStyle({});
  font.SetColor(font.Color());
  font.SetOrientation(0);
  font.SetPitch(fpDefault);
  font.SetCharset(DEFAULT_CHARSET);
  EXPECT_EQ(count, 0);
  font.SetName("Arial");
  EXPECT_EQ(count, 1);
  font.SetHeight(-13);
  EXPECT_EQ(count, 2);
  font.SetSize(12);
  EXPECT_EQ(count, 3);
  font.SetStyle({fsBold});
  EXPECT_EQ(count, 4);
  font.SetColor(clRed);
  EXPECT_EQ(count, 5);
  font.SetOrientation(900);
  EXPECT_EQ(count, 6);
  font.SetPitch(fpFixed);
  EXPECT_EQ(count, 7);
  font.SetCharset(GB2312_CHARSET);
  EXPECT_EQ(count, 8);

  TFont same;
  same.Assign(&font);
  count = 0;
  // Assigning from an equal font or from itself fires nothing.
  font.Assign(&same);  // identical: no change
  font.Assign(&font);
  EXPECT_EQ(count, 0);
  TFont other;
  // Assigning a default font changes several attributes at once but fires OnChange only once, and
  // every attribute returns to its default.
  font.Assign(&other);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(font.Name(), "Tahoma");
  EXPECT_EQ(font.Height(), -11);
  EXPECT_TRUE(font.Style().Empty());
  EXPECT_EQ(font.Orientation(), 0);
}

TEST(Font, AssignCopiesEveryAttribute) {
  TFont a;
  a.SetName("Courier New");
  a.SetHeight(-15);
  a.SetStyle({fsItalic, fsUnderline});
  a.SetColor(clBlue);
  a.SetCharset(GB2312_CHARSET);
  a.SetOrientation(450);
  a.SetPitch(fpFixed);
  TFont b;
  b.Assign(&a);
  EXPECT_EQ(b.Name(), "Courier New");
  EXPECT_EQ(b.Height(), -15);
  EXPECT_EQ(b.Style(), (TFontStyles{fsItalic, fsUnderline}));
  EXPECT_EQ(b.Color(), clBlue);
  EXPECT_EQ(b.Charset(), GB2312_CHARSET);
  EXPECT_EQ(b.Orientation(), 450);
  EXPECT_EQ(b.Pitch(), fpFixed);
  // The copied name takes effect in face resolution too, not only in Name().
  EXPECT_EQ(b.Face()->Family, "Liberation Mono");
}

TEST(Font, AChangeDropsTheCachedFace) {
  TFont font;
  auto small = font.Face();
  // Face() returns the same shared face until an attribute changes.
  EXPECT_EQ(font.Face(), small);  // cached
  font.SetHeight(-20);
  auto large = font.Face();
  EXPECT_NE(large, small);
  // The height change drops the cached face, and the new face is taller.
  EXPECT_GT(large->Metric.tmHeight, small->Metric.tmHeight);
  font.SetName("Courier New");
  EXPECT_EQ(font.Face()->Family, "Liberation Mono");
}

// ---- Metrics

TEST(FontMetrics, HeightIsAscentPlusDescentAndNegativeHeightIsTheEm) {
  for (const char* name : {"Tahoma", "Arial", "Segoe UI", "Courier New", "Times New Roman", "SimSun"}) {
    for (int height : {-8, -11, -12, -16, -24, -37, 9, 13, 16, 30}) {
      TFont font;
      font.SetName(name);
      font.SetHeight(height);
      const TTextMetric& tm = font.Face()->Metric;
      SCOPED_TRACE(std::string(name) + " " + std::to_string(height));
      EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
      EXPECT_GT(tm.tmAscent, 0);
      EXPECT_GE(tm.tmDescent, 0);
      EXPECT_GE(tm.tmInternalLeading, 0);
      EXPECT_GE(tm.tmExternalLeading, 0);
      EXPECT_GT(tm.tmAveCharWidth, 0);
      EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
      // A negative height asks for the em, so the cell minus the internal leading equals it (-11
      // gives 13 - 2 = 11). A positive height asks for the whole cell.
      if (height < 0)
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -height);  // the em
      else
        EXPECT_EQ(tm.tmHeight, height);  // the cell
    }
  }
}

TEST(FontMetrics, TahomaAt8PointsHasTheHostsCellHeight) {
  TFont font;
  const TTextMetric& tm = font.Face()->Metric;
  // These are the exact values for the default 8-point font, checked against the em rule: 13 - 2 =
  // 11.
  EXPECT_EQ(tm.tmHeight, 13);
  EXPECT_EQ(tm.tmInternalLeading, 2);
  EXPECT_EQ(tm.tmWeight, 400);
  EXPECT_EQ(tm.tmCharSet, DEFAULT_CHARSET);
  EXPECT_FALSE(tm.tmUnderlined);
  font.SetCharset(GB2312_CHARSET);
  font.SetStyle({fsUnderline, fsStrikeOut});
  // Charset, underline and strike-out set on the font are reported in the face's metrics.
  EXPECT_EQ(font.Face()->Metric.tmCharSet, GB2312_CHARSET);
  EXPECT_TRUE(font.Face()->Metric.tmUnderlined);
  EXPECT_TRUE(font.Face()->Metric.tmStruckOut);
}

TEST_F(TextTest, ExtentIsTheSumOfAdvancesWithKerningAndCharacterExtra) {
  const TTextMetric tm = Canvas.TextMetrics();
  // Empty text has no width but still has a full line height.
  EXPECT_EQ(Canvas.TextExtent("").cx, 0);
  EXPECT_EQ(Canvas.TextExtent("").cy, tm.tmHeight);
  EXPECT_EQ(Canvas.TextHeight("Hello"), tm.tmHeight);
  auto face = Canvas.Font().Face();
  int sum = 0;
  for (char c : std::string("Hello")) sum += face->Glyph(char32_t(c)).Advance;
  // Whatever separates the sum of bare advances from the real width is kerning, at most 2 pixels
  // for this word.
  const int kerning = Canvas.TextWidth("Hello") - sum;
  EXPECT_LE(std::abs(kerning), 2);
  // A pair the family kerns is narrower than its letters apart.
  EXPECT_LT(Canvas.TextWidth("AV"), Canvas.TextWidth("A") + Canvas.TextWidth("V"));
  const int plain = Canvas.TextWidth("abc");
  Canvas.SetTextCharacterExtra(2);
  // The character extra adds 2 pixels per character: 3 * 2 = 6.
  EXPECT_EQ(Canvas.TextWidth("abc"), plain + 6);
  // The free function gives the same extent as the canvas, including the character extra.
  EXPECT_EQ(GetTextExtent(Canvas, "abc"), Canvas.TextExtent("abc"));
}

TEST_F(TextTest, BoldWidens) {
  const int regular = Canvas.TextWidth("Hello World");
  Canvas.Font().SetStyle({fsBold});
  EXPECT_GT(Canvas.TextWidth("Hello World"), regular);
  EXPECT_EQ(Canvas.TextMetrics().tmWeight, 700);
  // Synthesised bold widens too.
  Canvas.Font().SetName("SimSun");
  Canvas.Font().SetStyle({});
  const int song = Canvas.TextWidth("Hello");
  Canvas.Font().SetStyle({fsBold});
  EXPECT_GT(Canvas.TextWidth("Hello"), song);
}

TEST_F(TextTest, InvalidUtf8MeasuresAsReplacementCharacters) {
  const std::string fffd = "\xEF\xBF\xBD";
  EXPECT_EQ(Canvas.TextWidth("\xFF"), Canvas.TextWidth(fffd));
  // A cut sequence measures as one replacement per leftover byte, and so do the overlong form and
  // the encoded surrogate.
  EXPECT_EQ(Canvas.TextWidth("a\xE4\xB8"), Canvas.TextWidth("a" + fffd + fffd));  // truncated sequence
  EXPECT_EQ(Canvas.TextWidth("\xC0\xAF"), Canvas.TextWidth(fffd + fffd));         // overlong "/"
  EXPECT_EQ(Canvas.TextWidth("\xED\xA0\x80"), Canvas.TextWidth(fffd + fffd + fffd));  // surrogate
  // A stray continuation byte does not eat the next character.
  EXPECT_EQ(Canvas.TextWidth("\x80x"), Canvas.TextWidth(fffd + "x"));
}

// ---- Painting

TEST_F(TextTest, TextOutPaintsOnlyInsideTheClip) {
  // First draws unclipped to record the full ink for comparison.
  Canvas.TextOut(2, 2, "WWWWWWWWWW");
  const TPixelSet all = Changed(Surf);
  ASSERT_FALSE(all.empty());
  Surf.Fill(kSentinel);
  const TRect clip{10, 5, 30, 9};
  Canvas.IntersectClipRect(clip);
  Canvas.TextOut(2, 2, "WWWWWWWWWW");
  const TPixelSet inside = Changed(Surf);
  EXPECT_FALSE(inside.empty());
  for (auto p : inside) EXPECT_TRUE(clip.Contains(TPoint{p.first, p.second})) << p.first << "," << p.second;
  // Exactly the unclipped ink that falls inside.
  TPixelSet expected;
  for (auto p : all)
    if (clip.Contains(TPoint{p.first, p.second})) expected.insert(p);
  // The clipped drawing must equal the unclipped ink restricted to the clip, so clipping neither
  // moves nor redraws the glyphs.
  EXPECT_EQ(inside, expected);
}

TEST_F(TextTest, TextOutPaintsInTheTextColour) {
  // Every painted pixel lies between the background and the text colour
  // (antialiased coverage), and the strokes come close to the text colour.
  auto check = [&](uint32_t fg) {
    int strong = 0;
    for (auto [x, y] : Changed(Surf)) {
      const double a = BlendFactor(Surf.Pixel(x, y), kSentinel, fg);
      EXPECT_GE(a, 0.0) << std::hex << Surf.Pixel(x, y);
      strong += a > 0.8;
    }
    EXPECT_GT(strong, 10);
  };
  Canvas.Font().SetColor(clRed);
  Canvas.TextOut(2, 2, "TTHH");
  check(0xFF0000);
  // An explicit text colour overrides the font's.
  Canvas.SetTextColor(clBlue);
  Surf.Fill(kSentinel);
  Canvas.TextOut(2, 2, "TTHH");
  check(0x0000FF);
}

TEST_F(TextTest, OpaqueBackgroundFillsTheCellAndTransparentLeavesIt) {
  const TSize ext = Canvas.TextExtent("noon");
  const TRect cell = Bounds(5, 7, ext.cx, ext.cy);
  // Transparent: only ink, never the cell's empty top-left corner.
  Canvas.TextOut(5, 7, "noon");
  const TPixelSet ink = Changed(Surf);
  EXPECT_FALSE(ink.empty());
  // Transparent text paints fewer than half of the cell's pixels, and its empty top-left corner
  // keeps the background.
  EXPECT_LT(ink.size(), RectPixels(cell).size() / 2);
  EXPECT_EQ(Surf.Pixel(5, 7), kSentinel);
  for (auto p : ink) EXPECT_TRUE(cell.Contains(TPoint{p.first, p.second}));
  // Opaque (a solid brush selects OPAQUE with its colour): the whole cell.
  Surf.Fill(kSentinel);
  Canvas.Brush().SetColor(clYellow);
  // Setting the brush colour from the fixture's clear brush is enough for BkMode to report OPAQUE.
  EXPECT_EQ(Canvas.BkMode(), OPAQUE);
  Canvas.TextOut(5, 7, "noon");
  EXPECT_EQ(Changed(Surf), RectPixels(cell));
  EXPECT_EQ(Surf.Pixel(5, 7), kYellowPx);
  EXPECT_EQ(Surf.Pixel(cell.Right - 1, cell.Bottom - 1), kYellowPx);
  // An explicit TRANSPARENT mode overrides the brush.
  Surf.Fill(kSentinel);
  Canvas.SetBkMode(TRANSPARENT);
  Canvas.TextOut(5, 7, "noon");
  // TRANSPARENT gives back exactly the ink of the first, transparent drawing.
  EXPECT_EQ(Changed(Surf), ink);
}

TEST_F(TextTest, AlignmentPlacesTheCell) {
  Canvas.Brush().SetColor(clYellow);  // opaque cells show where the text went
  const TSize ext = Canvas.TextExtent("noon");
  const TTextMetric tm = Canvas.TextMetrics();
  struct TCase {
    unsigned align;
    TRect cell;
  };
  // The reference point is (80, 40). TA_CENTER moves the cell left by ext.cx / 2 (integer),
  // TA_BASELINE moves it up by the ascent, and TA_BOTTOM by the full cell height.
  const int x = 80, y = 40;
  const TCase cases[] = {
      {TA_LEFT | TA_TOP, Bounds(x, y, ext.cx, ext.cy)},
      {TA_CENTER | TA_TOP, Bounds(x - ext.cx / 2, y, ext.cx, ext.cy)},
      {TA_RIGHT | TA_TOP, Bounds(x - ext.cx, y, ext.cx, ext.cy)},
      {TA_LEFT | TA_BASELINE, Bounds(x, y - tm.tmAscent, ext.cx, ext.cy)},
      {TA_RIGHT | TA_BOTTOM, Bounds(x - ext.cx, y - ext.cy, ext.cx, ext.cy)},
      {TA_CENTER | TA_BASELINE, Bounds(x - ext.cx / 2, y - tm.tmAscent, ext.cx, ext.cy)},
  };
  for (const TCase& c : cases) {
    Surf.Fill(kSentinel);
    Canvas.SetTextAlign(c.align);
    Canvas.TextOut(x, y, "noon");
    EXPECT_EQ(BoundsOf(Changed(Surf)), c.cell) << c.align;
    // The pixel count equals the cell area, so the opaque cell has no gaps.
    EXPECT_EQ(Changed(Surf).size(), size_t(c.cell.Width() * c.cell.Height())) << c.align;
  }
}

TEST_F(TextTest, UpdateCpDrawsAtAndMovesThePen) {
  const int w = Canvas.TextWidth("ab");
  // With TA_UPDATECP the coordinates passed are ignored: text starts at the pen and moves it along
  // by the text width.
  Canvas.SetTextAlign(TA_UPDATECP);
  Canvas.MoveTo(10, 20);
  Canvas.TextOut(0, 0, "ab");  // (0, 0) is ignored
  EXPECT_EQ(Canvas.PenPos(), (TPoint{10 + w, 20}));
  EXPECT_EQ(BoundsOf(Changed(Surf)).Left >= 10, true);
  EXPECT_GE(BoundsOf(Changed(Surf)).Top, 20);
  // With TA_RIGHT the text ends at the pen, which therefore moves back by the width to 10.
  Canvas.SetTextAlign(TA_UPDATECP | TA_RIGHT);
  Canvas.TextOut(0, 0, "ab");
  EXPECT_EQ(Canvas.PenPos(), (TPoint{10, 20}));
  Canvas.SetTextAlign(TA_LEFT);
  Canvas.TextOut(50, 50, "ab");
  EXPECT_EQ(Canvas.PenPos(), (TPoint{10, 20}));  // no TA_UPDATECP: the pen stays
}

TEST_F(TextTest, UnderlineAndStrikeOutDrawFullWidthLines) {
  const TTextMetric tm = Canvas.TextMetrics();
  const int w = Canvas.TextWidth("ii ii");
  // Counts rows that are black across the full text width. The space in "ii ii" keeps plain text
  // from filling any row.
  auto fullRows = [&](int from, int to) {
    int n = 0;
    for (int y = from; y < to; ++y) n += RowIs(Surf, y, 10, 10 + w, kBlackPx);
    return n;
  };
  Canvas.TextOut(10, 10, "ii ii");
  EXPECT_EQ(fullRows(10, 10 + tm.tmHeight), 0);
  Surf.Fill(kSentinel);
  Canvas.Font().SetStyle({fsUnderline});
  Canvas.TextOut(10, 10, "ii ii");
  EXPECT_GE(fullRows(10 + tm.tmAscent, 10 + tm.tmHeight), 1);  // below the baseline
  EXPECT_EQ(fullRows(10, 10 + tm.tmAscent), 0);
  // One pixel past the text's right end, on the row below the baseline, stays clear.
  EXPECT_EQ(Surf.Pixel(10 + w, 10 + tm.tmAscent + 1), kSentinel);  // not beyond the text
  Surf.Fill(kSentinel);
  Canvas.Font().SetStyle({fsStrikeOut});
  Canvas.TextOut(10, 10, "ii ii");
  EXPECT_GE(fullRows(10, 10 + tm.tmAscent), 1);  // above the baseline
  EXPECT_EQ(fullRows(10 + tm.tmAscent, 10 + tm.tmHeight), 0);
}

TEST_F(TextTest, RotatedNinetyDegreesRunsUpwards) {
  const TSize ext = Canvas.TextExtent("Hello");
  // Orientation is in tenths of a degree, so 900 turns the text a quarter turn.
  Canvas.Font().SetOrientation(900);
  Canvas.TextOut(20, 80, "Hello");
  const TPixelSet ink = Changed(Surf);
  ASSERT_FALSE(ink.empty());
  const TRect box = BoundsOf(ink);
  // The baseline runs up from the reference point; the tops of the letters
  // face left, so the text occupies x from 20 to 20 + cell height.
  EXPECT_LE(box.Bottom, 81);
  EXPECT_GE(box.Top, 80 - ext.cx - 1);
  EXPECT_LT(box.Top, 80 - ext.cx + 5);
  EXPECT_GE(box.Left, 20);
  EXPECT_LE(box.Right, 20 + ext.cy + 1);
  EXPECT_GT(box.Height(), box.Width());
  // Opaque: the cell turns with the text.
  Surf.Fill(kSentinel);
  Canvas.Brush().SetColor(clYellow);
  Canvas.TextOut(20, 80, "Hello");
  // The cell turns with the text: ext.cy wide to the right of x = 20 and ext.cx tall above y = 80.
  EXPECT_EQ(BoundsOf(Changed(Surf)), (TRect{20, 80 - ext.cx, 20 + ext.cy, 80}));
  // Rotated text measures as unrotated.
  EXPECT_EQ(Canvas.TextExtent("Hello"), ext);
  // The alignment's reference point turns with the text: centred means
  // centred along the (vertical) baseline.
  Surf.Fill(kSentinel);
  Canvas.SetTextAlign(TA_CENTER | TA_TOP);
  Canvas.TextOut(50, 50, "Hello");
  const int half = ext.cx / 2;
  // Centring is along the vertical baseline. With cx = 25, half = 12 and the cell spans y = 37 to
  // 62 around y = 50.
  EXPECT_EQ(BoundsOf(Changed(Surf)), (TRect{50, 50 + half - ext.cx, 50 + ext.cy, 50 + half}));
  // Upside down: the text runs to the left above the reference line.
  Surf.Fill(kSentinel);
  Canvas.Font().SetOrientation(1800);
  Canvas.SetTextAlign(TA_LEFT | TA_TOP);
  Canvas.TextOut(100, 60, "Hello");
  // At 1800 the cell lies left of and above the reference point: cx to the left, cy upwards.
  EXPECT_EQ(BoundsOf(Changed(Surf)), (TRect{100 - ext.cx, 60 - ext.cy, 100, 60}));
}

TEST_F(TextTest, RotatedTextWithUpdateCpMovesAlongTheBaseline) {
  Canvas.Font().SetOrientation(900);
  const int w = Canvas.TextWidth("ab");
  Canvas.SetTextAlign(TA_UPDATECP);
  Canvas.MoveTo(30, 90);
  Canvas.TextOut(0, 0, "ab");
  // The pen moves up the baseline by the text width, and x stays the same.
  EXPECT_EQ(Canvas.PenPos(), (TPoint{30, 90 - w}));
}

TEST_F(TextTest, TextRectClipsAndFillsWithASolidBrush) {
  const TRect r{10, 10, 30, 20};
  // With a clear brush only ink is drawn, all of it inside r even though the text starts outside
  // it.
  Canvas.TextRect(r, 5, 5, "WWWWWWWWWW");  // clear brush: ink only, inside r
  const TPixelSet ink = Changed(Surf);
  EXPECT_FALSE(ink.empty());
  for (auto p : ink) EXPECT_TRUE(r.Contains(TPoint{p.first, p.second}));
  Surf.Fill(kSentinel);
  Canvas.Brush().SetColor(clYellow);
  // With a solid brush, r is filled exactly even though the text misses it.
  Canvas.TextRect(r, 40, 40, "far away");  // the text misses r; r is still filled
  EXPECT_EQ(Changed(Surf), RectPixels(r));
  EXPECT_EQ(Surf.Pixel(10, 10), kYellowPx);
}

TEST_F(TextTest, ExtTextOutOpaqueAndClippedOptions) {
  const TRect r{20, 20, 50, 30};
  Canvas.SetBkColor(clYellow);  // transparent mode, but ETO_OPAQUE fills r
  // ETO_OPAQUE fills r with the background colour even in transparent mode and with empty text.
  ExtTextOut(Canvas, 0, 0, ETO_OPAQUE, &r, "");
  EXPECT_EQ(Changed(Surf), RectPixels(r));
  Surf.Fill(kSentinel);
  // ETO_CLIPPED keeps the ink inside r; without it, text starting at x = 15 reaches left of r.
  ExtTextOut(Canvas, 15, 18, ETO_CLIPPED, &r, "WWWWWWWWWWWW");
  const TPixelSet ink = Changed(Surf);
  EXPECT_FALSE(ink.empty());
  for (auto p : ink) EXPECT_TRUE(r.Contains(TPoint{p.first, p.second}));
  Surf.Fill(kSentinel);
  ExtTextOut(Canvas, 15, 18, 0, &r, "WWWWWWWWWWWW");  // not clipped
  EXPECT_LT(BoundsOf(Changed(Surf)).Left, 20);
}

TEST_F(TextTest, TextFollowsTheViewportOrigin) {
  Canvas.Brush().SetColor(clYellow);
  const TSize ext = Canvas.TextExtent("x");
  // The viewport origin is added to logical coordinates: (5, 5) is drawn at (35, 25).
  Canvas.SetViewportOrg({30, 20});
  Canvas.TextOut(5, 5, "x");
  EXPECT_EQ(BoundsOf(Changed(Surf)), Bounds(35, 25, ext.cx, ext.cy));
}

TEST_F(TextTest, NonLatinTextFallsBackToAFontThatHasIt) {
  // Tahoma's stand-in has no ideographs; a fallback face draws them.
  auto face = Canvas.Font().Face();
  const auto& g = face->Glyph(U'\u4E2D');
  EXPECT_TRUE(g.Ink());
  // The glyph has ink but belongs to a sized font other than the face's own, so it came from a
  // fallback.
  EXPECT_NE(g.Owner, face->Sized.get());
  Canvas.TextOut(5, 5, "\xE4\xB8\xAD");
  EXPECT_GT(Changed(Surf).size(), 10u);
}

TEST_F(TextTest, ManyFontsComeAndGoWithoutDisturbingTheOnesInUse) {
  // Enough distinct fonts to make the engine release unused faces; the
  // canvas's own font (with a fallback face for the ideograph) must stay
  // intact throughout.
  const std::string text = "a\xE4\xB8\xAD";
  const int width = Canvas.TextWidth(text);
  Canvas.TextOut(0, 0, text);
  const TPixelSet before = Changed(Surf);
  // 70 heights times 4 styles gives 280 distinct fonts, each on a canvas that is destroyed at the
  // end of its iteration.
  for (int h = 6; h < 76; ++h)
    for (TFontStyles style : {TFontStyles{}, TFontStyles{fsBold}, TFontStyles{fsItalic}, TFontStyles{fsUnderline}}) {
      TSurface s(40, 40);
      TCanvas c(&s);
      c.Font().SetHeight(-h);
      c.Font().SetStyle(style);
      c.TextOut(0, 0, text);
    }
  EXPECT_EQ(Canvas.TextWidth(text), width);
  Surf.Fill(kSentinel);
  Canvas.TextOut(0, 0, text);
  // After the churn, the width and every pixel must be the same as before.
  EXPECT_EQ(Changed(Surf), before);
}

// ---- Marlett

TEST_F(TextTest, MarlettSymbolsPaintInsideTheEmBoxOnly) {
  Canvas.Font().SetName("Marlett");
  Canvas.Font().SetHeight(-16);
  const TTextMetric tm = Canvas.TextMetrics();
  EXPECT_EQ(tm.tmHeight, 16);
  // At height -16 the cell is 16 pixels and the symbol's advance is 16, a square em box.
  EXPECT_EQ(Canvas.TextWidth("r"), 16);
  // Each listed symbol must paint more than 3 pixels, all inside the 16x16 box at the reference
  // point.
  for (const char* sym : {"r", "6", "5", "3", "4", "u", "t", "h", "i", "0", "1", "2"}) {
    Surf.Fill(kSentinel);
    Canvas.TextOut(20, 30, sym);
    const TPixelSet ink = Changed(Surf);
    EXPECT_GT(ink.size(), 3u) << sym;
    for (auto p : ink) EXPECT_TRUE(Bounds(20, 30, 16, 16).Contains(TPoint{p.first, p.second})) << sym;
  }
  // Other characters take room but draw nothing.
  Surf.Fill(kSentinel);
  Canvas.TextOut(20, 30, "a");
  EXPECT_TRUE(Changed(Surf).empty());
  // "a" paints nothing but still advances a full 16 pixels, so two characters measure 32.
  EXPECT_EQ(Canvas.TextWidth("ar"), 32);
}

TEST_F(TextTest, MarlettShapesPointTheRightWay) {
  Canvas.Font().SetName("marlett");
  Canvas.Font().SetHeight(-13);
  // For each non-empty row of the 13x13 box, counts its painted pixels from top to bottom.
  auto rowWidths = [&](const char* sym) {
    Surf.Fill(kSentinel);
    Canvas.TextOut(0, 0, sym);
    std::vector<int> widths;
    for (int y = 0; y < 13; ++y) {
      int n = 0;
      for (int x = 0; x < 13; ++x) n += Surf.Pixel(x, y) != kSentinel;
      if (n) widths.push_back(n);
    }
    return widths;
  };
  const auto down = rowWidths("6");
  ASSERT_GE(down.size(), 3u);
  EXPECT_GT(down.front(), down.back());
  // Rows narrowing to a single pixel at the bottom mean "6" points down, and "u" has the same
  // shape.
  EXPECT_EQ(down.back(), 1);
  EXPECT_EQ(rowWidths("u"), down);
  const auto up = rowWidths("5");
  // "5" has the same rows in reverse order, so it points up, and "t" matches it.
  EXPECT_EQ(std::vector<int>(up.rbegin(), up.rend()), down);
  EXPECT_EQ(rowWidths("t"), up);
  // The close cross is symmetric left to right.
  Surf.Fill(kSentinel);
  Canvas.TextOut(0, 0, "r");
  const TPixelSet cross = Changed(Surf);
  const TRect box = BoundsOf(cross);
  // Each pixel must have its mirror across the box's vertical centre, at Left + Right - 1 - x.
  for (auto [x, y] : cross) EXPECT_TRUE(cross.count({box.Left + box.Right - 1 - x, y})) << x << "," << y;
  EXPECT_EQ(box.Width(), box.Height() + 1);  // the strokes are 2 pixels wide at 13 pixels
}

}  // namespace
