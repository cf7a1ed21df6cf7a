// The shared visual vocabulary: colour arithmetic, style tests, display
// facts, scheme colours, version tests and the small shared routines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/core/registry.h"
#include "host/gfx/text.h"
#include "host/ui/controls.h"
#include "host/ui/testkit.h"
#include "host/wm/themes.h"
#include "lib/common/VxCommon.h"

namespace {

struct TRgb {
  int R, G, B;
};

// Runs a test with themed drawing on and restores the previous switches.
class TThemesOn {
public:
  // Only the availability switch is saved. The destructor enables themed drawing whatever it was
  // before, so a test that disables it inside the scope finds it enabled again once the scope
  // ends.
  TThemesOn() : FAvailable(ThemeServices().Available()) {
    ThemeServices().SetAvailable(true);
    ThemeServices().SetEnabled(true);
  }
  ~TThemesOn() {
    ThemeServices().SetEnabled(true);
    ThemeServices().SetAvailable(FAvailable);
  }

private:
  // Availability as found before the constructor forced it on; the destructor puts it back.
  bool FAvailable;
};

// Keeps XPColorScheme and FullColorDisplay as they were.
class TDisplayFactsGuard {
public:
  // Copies both globals on construction and writes them back on destruction, so a test may assign
  // XPColorScheme and FullColorDisplay freely. Declared before a TThemesOn, it is destroyed after
  // it, in reverse order of declaration.
  TDisplayFactsGuard() : FScheme(XPColorScheme), FFullColor(FullColorDisplay) {}
  ~TDisplayFactsGuard() {
    XPColorScheme = FScheme;
    FullColorDisplay = FFullColor;
  }

private:
  int FScheme;
  bool FFullColor;
};

}  // namespace

// [SECTION] Enumerations

TEST(VxCommonEnums, ValuesFollowDeclarationOrder) {
  // Pins the ordinal values, so inserting or reordering an enumerator fails here. A mask of 15 has
  // four bits set, which agrees with one bit for each side value from 0 to sdBottom = 3.
  EXPECT_EQ(fsNone, 0);
  EXPECT_EQ(fsFlatBold, 10);
  EXPECT_EQ(fsFlatRounded, 11);
  EXPECT_EQ(sdBottom, 3);
  EXPECT_EQ(AllSides.Mask(), 15u);
  EXPECT_EQ(vsGradient, 2);
  EXPECT_EQ(gcsCustom, 2);
  EXPECT_EQ(tsShadow, 3);
  EXPECT_EQ(gdBigSquareBox, 9);
  EXPECT_EQ(fcpAll, 16);
  EXPECT_EQ(bsOff, 1);
  EXPECT_EQ(scsDown, 4);
  EXPECT_EQ(hkeyDynData, 6);
  EXPECT_EQ(keyAllAccess, 9);
  EXPECT_EQ(sfProgramData, 4);
  EXPECT_EQ(feUnicode, 2);
}

// [SECTION] Colour arithmetic

TEST(VxCommonColors, ColorToHSLTable) {
  struct TCase {
    TRgb C;
    int H, S, L;
  };
  // Hue, saturation and lightness run from 0 to 240. Worked row (100,150,200): max 200 and min 100
  // give L = 300/510 × 240 ≈ 141. That is above 120, so S = 100/(510 − 300) × 240 ≈ 114. Blue is
  // the maximum, so H = (4 + (100 − 150)/100) × 40 = 140. Greys have no chroma and give hue and
  // saturation 0.
  const TCase cases[] = {
      {{255, 0, 0}, 0, 240, 120},     {{0, 255, 0}, 80, 240, 120},    {{0, 0, 255}, 160, 240, 120},
      {{255, 255, 0}, 40, 240, 120},  {{128, 0, 255}, 180, 240, 120},
      // red is the maximum with a negative hue: wraps to the top of the wheel
      {{255, 0, 128}, 220, 240, 120},
      {{100, 150, 200}, 140, 114, 141}, {{10, 20, 30}, 140, 120, 19}, {{200, 100, 50}, 13, 144, 118},
      {{0, 0, 0}, 0, 0, 0},           {{255, 255, 255}, 0, 0, 240},   {{106, 106, 106}, 0, 0, 100},
  };
  // Each failure message names the input triple, so a broken row can be found in the table.
  for (const TCase& c : cases) {
    uint8_t h, s, l;
    ColorToHSL(RGB(c.C.R, c.C.G, c.C.B), h, s, l);
    EXPECT_EQ(h, c.H) << c.C.R << "," << c.C.G << "," << c.C.B;
    EXPECT_EQ(s, c.S) << c.C.R << "," << c.C.G << "," << c.C.B;
    EXPECT_EQ(l, c.L) << c.C.R << "," << c.C.G << "," << c.C.B;
  }
}

// A system colour constant must give the same HSL as its resolved RGB, so ColorToHSL resolves the
// colour before converting.
TEST(VxCommonColors, ColorToHSLResolvesSystemColors) {
  uint8_t h1, s1, l1, h2, s2, l2;
  ColorToHSL(clHighlight, h1, s1, l1);
  ColorToHSL(ColorToRGB(clHighlight), h2, s2, l2);
  EXPECT_EQ(h1, h2);
  EXPECT_EQ(s1, s2);
  EXPECT_EQ(l1, l2);
}

TEST(VxCommonColors, HSLToColorTable) {
  struct TCase {
    int H, S, L;
    TRgb C;
  };
  const TCase cases[] = {
      {0, 240, 120, {255, 0, 0}},
      // the hue is divided by 239: the primaries past red pick up a little
      {80, 240, 120, {0, 255, 2}},
      {160, 240, 120, {4, 0, 255}},
      {40, 240, 120, {254, 255, 0}},
      {120, 240, 120, {0, 252, 255}},
      {200, 240, 120, {255, 0, 250}},
      // h = 1 and beyond fall back to the first sextant
      {239, 240, 120, {255, 0, 0}},
      {240, 240, 120, {255, 6, 0}},
      {20, 120, 60, {96, 64, 32}},
      {100, 200, 180, {138, 244, 192}},
      {0, 0, 60, {64, 64, 64}},
      // halves round to even, as the host's rounding does
      {0, 0, 8, {8, 8, 8}},
      {0, 0, 40, {42, 42, 42}},
      {30, 240, 0, {0, 0, 0}},
      {0, 240, 240, {255, 255, 255}},
      // luminance above 240 is capped channel by channel: white
      {140, 100, 250, {255, 255, 255}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(HSLToColor(uint8_t(c.H), uint8_t(c.S), uint8_t(c.L)), RGB(c.C.R, c.C.G, c.C.B))
        << c.H << "," << c.S << "," << c.L;
  }
}

// Distance is measured around the 240-step wheel, so a result of 239 for hue 0 counts as one step.
// For fully saturated mid-lightness colours, saturation and lightness must come back exactly.
TEST(VxCommonColors, HueRoundTripAcrossTheWheelDriftsAtMostOne) {
  for (int hue = 0; hue < 240; ++hue) {
    uint8_t h, s, l;
    ColorToHSL(HSLToColor(uint8_t(hue), 240, 120), h, s, l);
    int d = std::abs(int(h) - hue);
    d = std::min(d, 240 - d);
    EXPECT_LE(d, 1) << "hue " << hue;
    EXPECT_EQ(s, 240) << "hue " << hue;
    EXPECT_EQ(l, 120) << "hue " << hue;
  }
}

// Arbitrary colours need not survive the trip exactly; after going to the 0..240 scale and back,
// each channel may move by up to 3.
TEST(VxCommonColors, ColorRoundTripOfExplicitColorsIsClose) {
  const TRgb colors[] = {{255, 0, 0}, {49, 106, 197}, {212, 208, 200}, {0, 0, 0}, {255, 255, 255}, {128, 128, 128}};
  for (const TRgb& c : colors) {
    uint8_t h, s, l;
    ColorToHSL(RGB(c.R, c.G, c.B), h, s, l);
    const TColor back = HSLToColor(h, s, l);
    EXPECT_LE(std::abs(GetRValue(back) - c.R), 3);
    EXPECT_LE(std::abs(GetGValue(back) - c.G), 3);
    EXPECT_LE(std::abs(GetBValue(back) - c.B), 3);
  }
}

// Red has lightness 120, so darkening it by 200 would go below zero and is clamped to black. Navy
// lightened by 255 likewise ends at white.
TEST(VxCommonColors, LuminanceClamps) {
  EXPECT_EQ(LightenByLuminance(clWhite, 30), clWhite);
  EXPECT_EQ(DarkenByLuminance(clBlack, 10), clBlack);
  // far past either end
  EXPECT_EQ(DarkenByLuminance(RGB(255, 0, 0), 200), clBlack);
  EXPECT_EQ(LightenByLuminance(RGB(0, 0, 128), 255), clWhite);
  // luminance 226 + 20 = 246: above 240 comes out white
  EXPECT_EQ(LightenByLuminance(RGB(240, 240, 240), 20), clWhite);
}

// Lightness moves by the amount while hue and saturation stay. RGB(49,106,197) has lightness
// 246/510 × 240 ≈ 116. Darkened by 30, RGB(37,76,146) has 183/510 × 240 ≈ 86; lightened by 30,
// RGB(95,138,215) has 310/510 × 240 ≈ 146.
TEST(VxCommonColors, LightenAndDarkenMoveLuminance) {
  EXPECT_EQ(DarkenByLuminance(RGB(49, 106, 197), 30), RGB(37, 76, 146));
  EXPECT_EQ(LightenByLuminance(RGB(49, 106, 197), 30), RGB(95, 138, 215));
  EXPECT_EQ(DarkenByLuminance(RGB(212, 208, 200), 10), RGB(203, 198, 188));
  // system colours are resolved first
  EXPECT_EQ(DarkenByLuminance(clBtnFace, 10), DarkenByLuminance(ColorToRGB(clBtnFace), 10));
}

// A delta of zero returns the argument untouched, even clNone. A negative delta gives the same
// result as DarkenByLuminance by its magnitude and a positive one the same as LightenByLuminance,
// with ±1000 clamped to black or white.
TEST(VxCommonColors, AdjustColorLuminance) {
  EXPECT_EQ(AdjustColorLuminance(clBtnFace, 0), clBtnFace);  // unresolved
  EXPECT_EQ(AdjustColorLuminance(clNone, 0), clNone);
  EXPECT_EQ(AdjustColorLuminance(RGB(49, 106, 197), -30), RGB(37, 76, 146));
  EXPECT_EQ(AdjustColorLuminance(RGB(49, 106, 197), 30), RGB(95, 138, 215));
  EXPECT_EQ(AdjustColorLuminance(clBtnFace, -10), DarkenByLuminance(clBtnFace, 10));
  EXPECT_EQ(AdjustColorLuminance(RGB(10, 20, 30), -1000), clBlack);
  EXPECT_EQ(AdjustColorLuminance(RGB(10, 20, 30), 1000), clWhite);
}

// The weight, out of 255, goes to the first colour. For weight 100, red is (10 × 100 + 250 × 155)
// / 255 = 155.9 → 156, green is (200 × 100 + 40 × 155) / 255 = 102.7 → 103, and blue is 66.47 →
// 66.
TEST(VxCommonColors, MixColors) {
  const TColor x = RGB(10, 200, 30), y = RGB(250, 40, 90);
  EXPECT_EQ(MixColors(x, y, 255), x);
  EXPECT_EQ(MixColors(x, y, 0), y);
  EXPECT_EQ(MixColors(x, y, 100), RGB(156, 103, 66));
  EXPECT_EQ(MixColors(clBlack, clWhite, 77), RGB(178, 178, 178));
  EXPECT_EQ(MixColors(clWhite, clBlack, 128), RGB(128, 128, 128));
  // system colours are resolved; the result is always explicit
  EXPECT_EQ(MixColors(clHighlight, clWindow, 255), ColorToRGB(clHighlight));
  EXPECT_EQ(MixColors(clHighlight, clWindow, 0), ColorToRGB(clWindow));
}

// Channels are xored after system colours are resolved. A colour xored with itself is black, and
// xored with black it gives its own resolved RGB.
TEST(VxCommonColors, XorColors) {
  EXPECT_EQ(XorColors(RGB(0xF0, 0x0F, 0xAA), RGB(0xFF, 0xFF, 0x55)), RGB(0x0F, 0xF0, 0xFF));
  EXPECT_EQ(XorColors(clHighlight, clHighlight), clBlack);
  EXPECT_EQ(XorColors(clWindow, clBlack), ColorToRGB(clWindow));
}

// Each boundary row varies one quantity. Lightness 59 apart is similar and 60 apart is not; hue 19
// apart is similar and 20 apart is not. Hue 19 comes from 122/255 × 40 ≈ 19.1, and hue 20 from
// 128/255 × 40 ≈ 20.1.
TEST(VxCommonColors, ColorsAreSimilarBoundaries) {
  struct TCase {
    TColor A, B;
    bool Similar;
  };
  const TCase cases[] = {
      {RGB(106, 106, 106), RGB(169, 169, 169), true},   // luminance 100 and 159
      {RGB(106, 106, 106), RGB(170, 170, 170), false},  // luminance 100 and 160
      {RGB(255, 0, 0), RGB(255, 122, 0), true},         // hues 0 and 19
      {RGB(255, 0, 0), RGB(255, 128, 0), false},        // hues 0 and 20
      {RGB(255, 122, 0), RGB(255, 0, 0), true},         // symmetric
      {clBlack, RGB(0, 0, 255), false},                 // luminance 0 and 120, hue 0 and 160
      {clWhite, clWhite, true},
  };
  for (const TCase& c : cases) EXPECT_EQ(ColorsAreSimilar(c.A, c.B), c.Similar) << std::hex << c.A << " " << c.B;
}

// In both non-zero rows the hue turns by 120 on the 240-step wheel (160 + 120 − 240 = 40), and the
// second argument becomes the lightness. RGB(127,128,0) has lightness 128/510 × 240 ≈ 60, and
// lightness 0 gives black.
TEST(VxCommonColors, OppositeHueColor) {
  EXPECT_EQ(OppositeHueColor(RGB(255, 0, 0), 120), RGB(0, 252, 255));  // 0 -> 120
  EXPECT_EQ(OppositeHueColor(RGB(0, 0, 255), 60), RGB(127, 128, 0));   // 160 -> 40
  EXPECT_EQ(OppositeHueColor(RGB(255, 0, 0), 0), clBlack);
}

// [SECTION] Style-service tests

TEST(VxCommonStyle, PlainSystemStyle) {
  // Under the plain style, StyledSystemColor passes any colour through unchanged, and the indexed
  // style queries answer clNone.
  EXPECT_TRUE(PlainStyleInForce());
  EXPECT_EQ(StyledSystemColor(clBtnFace), clBtnFace);
  EXPECT_EQ(StyledSystemColor(RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(StyledColor(0), clNone);
  EXPECT_EQ(StyledFontColor(3), clNone);
}

// Themed drawing needs both switches. Turning enabled off stops it inside the scope; after
// TThemesOn has restored availability, clearing availability alone also stops it.
TEST(VxCommonStyle, ThemedDrawingFollowsTheThemeServices) {
  {
    TThemesOn on;
    EXPECT_TRUE(ThemedDrawingOn());
    ThemeServices().SetEnabled(false);
    EXPECT_FALSE(ThemedDrawingOn());
    ThemeServices().SetEnabled(true);
  }
  ThemeServices().SetAvailable(false);
  EXPECT_FALSE(ThemedDrawingOn());
}

// With themes unavailable, every kind, in range or not, falls back to clBtnFace. With themes on,
// kinds 0 to 7 give explicit colours and kinds outside that range give white.
TEST(VxCommonStyle, ThemeElementColor) {
  ThemeServices().SetAvailable(false);
  for (int kind : {-1, 0, 3, 7, 8}) EXPECT_EQ(ThemeElementColor(kind), clBtnFace) << kind;
  // Declared after availability was cleared, so it saves false and leaves themes unavailable again
  // when the test ends.
  TThemesOn on;
  for (int kind : {-1, 8, 100}) EXPECT_EQ(ThemeElementColor(kind), clWhite) << kind;
  for (int kind = 0; kind <= 7; ++kind) {
    const TColor c = ThemeElementColor(kind);
    EXPECT_FALSE(IsSysColor(c)) << kind;
    EXPECT_NE(c, clNone) << kind;
  }
  // the text-entry frame border of our theme look: a light grey
  EXPECT_EQ(ThemeElementColor(0), RGB(171, 173, 179));
}

// [SECTION] Display facts

class VxCommonRegistry : public ::testing::Test {
protected:
  // mkdtemp replaces the X characters in place, so pattern then names the new directory, and each
  // test gets its own empty registry database.
  void SetUp() override {
    char pattern[] = "/tmp/vxcommon-reg-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    FDir = pattern;
    SetRegistryDatabasePath(FDir + "/registry.db");
  }
  // The registry path is cleared first, and only then is the directory with its database removed.
  void TearDown() override {
    SetRegistryDatabasePath("");
    std::filesystem::remove_all(FDir);
  }
  // Passing true lets OpenKey create the key, which a fresh database lacks. The ASSERT returns
  // only from this helper, not from the calling test.
  void WriteColorName(const std::string& value) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", true));
    reg.WriteString("ColorName", value);
  }

  std::string FDir;
  // A fixture member, so every registry test gets XPColorScheme back even though ReadXPColorScheme
  // stores its answer there.
  TDisplayFactsGuard FGuard;
};

// The global is preset to a non-zero scheme to show that the read overwrites it with 0.
TEST_F(VxCommonRegistry, MissingKeyGivesBlue) {
  XPColorScheme = 2;
  EXPECT_EQ(ReadXPColorScheme(), 0);
  EXPECT_EQ(XPColorScheme, 0);
}

// The key exists but holds only another value, so ColorName is missing and the answer is again 0.
TEST_F(VxCommonRegistry, MissingValueGivesBlue) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", true));
  reg.WriteString("ThemeActive", "1");
  XPColorScheme = 1;
  EXPECT_EQ(ReadXPColorScheme(), 0);
}

// A name must match whole, though case does not matter. A prefix such as "Metal" gives 0, as does
// an empty name. Each write replaces the previous value in the same key.
TEST_F(VxCommonRegistry, EachVariantByName) {
  struct TCase {
    const char* Name;
    int Scheme;
  };
  const TCase cases[] = {{"NormalColor", 0}, {"HomeStead", 1}, {"homestead", 1},
                         {"Metallic", 2},    {"METALLIC", 2},  {"Metal", 0}, {"", 0}};
  for (const TCase& c : cases) {
    WriteColorName(c.Name);
    EXPECT_EQ(ReadXPColorScheme(), c.Scheme) << c.Name;
    EXPECT_EQ(XPColorScheme, c.Scheme) << c.Name;
  }
}

// A ColorName stored as an integer is not read as a scheme name and gives 0, even though the
// integer equals a valid scheme number.
TEST_F(VxCommonRegistry, ValueOfAnotherTypeGivesBlue) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", true));
  reg.WriteInteger("ColorName", 2);
  XPColorScheme = 2;
  EXPECT_EQ(ReadXPColorScheme(), 0);
}

// With no guard changing it, the display counts as full colour.
TEST(VxCommonDisplay, FullColorByDefault) { EXPECT_TRUE(FullColorDisplay); }

// [SECTION] Scheme colours

namespace {

// Expected colours for one scheme: the selection frame and gradient ends, the panel gradient ends,
// the flat border and the size-bar gradient ends. The status bar reuses the panel pair, so it
// needs no fields of its own.
struct TSchemeCase {
  int Scheme;
  TColor Frame, SelStart, SelStop, PanelStart, PanelStop, Border, SizeStart, SizeStop;
};

// Rows are indexed by XPColorScheme 0, 1 and 2; the selection gradient ends are the same in all
// three.
const TSchemeCase OfficeCases[] = {
    {0, RGB(0, 0, 128), RGB(255, 238, 194), RGB(255, 217, 160), RGB(227, 239, 255), RGB(153, 187, 234),
     RGB(87, 127, 191), RGB(123, 162, 231), RGB(99, 117, 214)},
    {1, RGB(63, 93, 56), RGB(255, 238, 194), RGB(255, 217, 160), RGB(255, 255, 237), RGB(184, 199, 146),
     RGB(127, 161, 119), RGB(204, 217, 173), RGB(165, 189, 132)},
    {2, RGB(75, 75, 111), RGB(255, 238, 194), RGB(255, 217, 160), RGB(249, 249, 255), RGB(189, 188, 208),
     RGB(159, 159, 177), RGB(196, 200, 212), RGB(177, 179, 200)},
};

// The system rule of every routine, for comparison.
void ExpectSystemRule(TVxGradientColorStyle style) {
  TColor a, b, c;
  GetSelectionColors(style, a, b, c);
  EXPECT_EQ(a, clHighlight);
  EXPECT_EQ(c, MixColors(clHighlight, clWindow, 77));
  EXPECT_EQ(b, LightenByLuminance(c, 20));
  GetGradientPanelColors(style, a, b);
  EXPECT_EQ(a, clWindow);
  EXPECT_EQ(b, DarkenByLuminance(clBtnFace, 10));
  EXPECT_EQ(GetFlatBorderColor(style), LightenByLuminance(clBtnShadow, 30));
  GetStatusBarColors(style, a, b, c);
  EXPECT_EQ(a, DarkenByLuminance(clBtnFace, 20));
  EXPECT_EQ(b, clWindow);
  EXPECT_EQ(c, DarkenByLuminance(clBtnFace, 40));
  GetSizeBarColors(style, a, b);
  EXPECT_EQ(a, MixColors(clBlack, clBtnFace, 30));
  EXPECT_EQ(b, MixColors(clBlack, clBtnFace, 60));
}

}  // namespace

// With themes unavailable, every style under every scheme falls back to the system rule, so the
// Office tables depend on themed drawing.
TEST(VxCommonSchemes, SystemRuleForEveryStyleWithoutThemes) {
  TDisplayFactsGuard guard;
  ThemeServices().SetAvailable(false);
  for (int scheme = 0; scheme <= 2; ++scheme) {
    XPColorScheme = scheme;
    ExpectSystemRule(gcsSystem);
    ExpectSystemRule(gcsMSOffice);
    ExpectSystemRule(gcsCustom);
  }
}

// Even with themes on and a non-default scheme, only gcsMSOffice reads the tables.
TEST(VxCommonSchemes, SystemAndCustomStylesIgnoreTheOfficeTablesWithThemesOn) {
  TDisplayFactsGuard guard;
  TThemesOn on;
  XPColorScheme = 1;
  ExpectSystemRule(gcsSystem);
  ExpectSystemRule(gcsCustom);
}

// Under the Office style the status bar gives the panel's stop, start and stop, so its colours
// follow the panel table.
TEST(VxCommonSchemes, OfficeTablesWithThemesOn) {
  TDisplayFactsGuard guard;
  TThemesOn on;
  for (const TSchemeCase& c : OfficeCases) {
    XPColorScheme = c.Scheme;
    TColor a, b, d;
    GetSelectionColors(gcsMSOffice, a, b, d);
    EXPECT_EQ(a, c.Frame) << c.Scheme;
    EXPECT_EQ(b, c.SelStart) << c.Scheme;
    EXPECT_EQ(d, c.SelStop) << c.Scheme;
    GetGradientPanelColors(gcsMSOffice, a, b);
    EXPECT_EQ(a, c.PanelStart) << c.Scheme;
    EXPECT_EQ(b, c.PanelStop) << c.Scheme;
    EXPECT_EQ(GetFlatBorderColor(gcsMSOffice), c.Border) << c.Scheme;
    GetStatusBarColors(gcsMSOffice, a, b, d);
    EXPECT_EQ(a, c.PanelStop) << c.Scheme;
    EXPECT_EQ(b, c.PanelStart) << c.Scheme;
    EXPECT_EQ(d, c.PanelStop) << c.Scheme;
    GetSizeBarColors(gcsMSOffice, a, b);
    EXPECT_EQ(a, c.SizeStart) << c.Scheme;
    EXPECT_EQ(b, c.SizeStop) << c.Scheme;
  }
}

// Without full colour, the selection start collapses onto the stop. Under the system rule that is
// the mixed highlight; under the Office style with themes on it is the table's stop. The frame is
// not checked here.
TEST(VxCommonSchemes, SelectionWithoutFullColorHasNoGradient) {
  TDisplayFactsGuard guard;
  FullColorDisplay = false;
  TColor frame, start, stop;
  GetSelectionColors(gcsSystem, frame, start, stop);
  EXPECT_EQ(start, stop);
  EXPECT_EQ(stop, MixColors(clHighlight, clWindow, 77));
  TThemesOn on;
  XPColorScheme = 0;
  GetSelectionColors(gcsMSOffice, frame, start, stop);
  EXPECT_EQ(start, RGB(255, 217, 160));
  EXPECT_EQ(stop, RGB(255, 217, 160));
}

// The braces fill TVxGroupColors in its declaration order, so the columns of these rows must
// follow that struct even though the checks compare field by field. BorderColor is white in every
// row.
TEST(VxCommonSchemes, GroupColorsOfficeTable) {
  TDisplayFactsGuard guard;
  TThemesOn on;
  struct TCase {
    int Scheme;
    bool Special;
    TVxGroupColors C;
  };
  const TColor W = clWhite;
  const TCase cases[] = {
      {0, true, {RGB(49, 106, 197), W, RGB(239, 243, 255), RGB(49, 106, 197), RGB(106, 154, 222), RGB(47, 94, 195),
                 RGB(214, 223, 247), W, RGB(41, 93, 206), RGB(15, 80, 190)}},
      {0, false, {W, W, RGB(214, 223, 247), RGB(49, 106, 197), RGB(179, 186, 217), RGB(252, 252, 252),
                  RGB(66, 142, 255), RGB(0, 60, 165), RGB(198, 211, 247), W}},
      {1, true, {RGB(147, 160, 112), W, RGB(246, 246, 236), RGB(147, 160, 112), RGB(169, 183, 129),
                 RGB(130, 163, 79), RGB(200, 214, 169), W, RGB(150, 168, 103), RGB(130, 150, 78)}},
      {1, false, {RGB(224, 231, 184), W, RGB(246, 246, 236), RGB(147, 160, 112), RGB(202, 213, 190),
                  RGB(252, 252, 252), RGB(114, 146, 29), RGB(75, 103, 28), RGB(224, 231, 184), RGB(241, 243, 213)}},
      {2, true, {RGB(148, 149, 171), W, RGB(240, 241, 245), RGB(178, 180, 191), RGB(193, 199, 222),
                 RGB(110, 116, 150), RGB(214, 215, 224), W, RGB(180, 182, 199), RGB(140, 141, 165)}},
      {2, false, {RGB(214, 215, 224), W, RGB(240, 241, 245), RGB(178, 180, 191), RGB(195, 197, 209),
                  RGB(252, 252, 252), RGB(126, 124, 124), RGB(63, 61, 61), RGB(214, 215, 224), RGB(251, 251, 252)}},
  };
  for (const TCase& c : cases) {
    XPColorScheme = c.Scheme;
    const TVxGroupColors g = GetGroupColors(gcsMSOffice, c.Special);
    SCOPED_TRACE(testing::Message() << "scheme " << c.Scheme << (c.Special ? " special" : " normal"));
    EXPECT_EQ(g.CaptionColor, c.C.CaptionColor);
    EXPECT_EQ(g.BorderColor, clWhite);
    EXPECT_EQ(g.Color, c.C.Color);
    EXPECT_EQ(g.DividerColor, c.C.DividerColor);
    EXPECT_EQ(g.CaptionShadeColor, c.C.CaptionShadeColor);
    EXPECT_EQ(g.CaptionColor2, c.C.CaptionColor2);
    EXPECT_EQ(g.CaptionHotColor, c.C.CaptionHotColor);
    EXPECT_EQ(g.CaptionTextColor, c.C.CaptionTextColor);
    EXPECT_EQ(g.CaptionColorStop, c.C.CaptionColorStop);
    EXPECT_EQ(g.CaptionColorStart, c.C.CaptionColorStart);
  }
}

// With themes unavailable, the Office style follows the system rule. A special group is built from
// highlight colours, and a normal group from button face and window.
TEST(VxCommonSchemes, GroupColorsSystemRule) {
  TDisplayFactsGuard guard;
  ThemeServices().SetAvailable(false);
  XPColorScheme = 0;
  const TVxGroupColors s = GetGroupColors(gcsMSOffice, true);
  EXPECT_EQ(s.CaptionColor, clHighlight);
  EXPECT_EQ(s.CaptionColor2, clHighlight);
  EXPECT_EQ(s.CaptionColorStart, clHighlight);
  EXPECT_EQ(s.CaptionColorStop, DarkenByLuminance(clHighlight, 20));
  EXPECT_EQ(s.CaptionTextColor, clHighlightText);
  EXPECT_EQ(s.CaptionHotColor, LightenByLuminance(clHighlight, 30));
  EXPECT_EQ(s.CaptionShadeColor, LightenByLuminance(clHighlight, 30));
  EXPECT_EQ(s.Color, clBtnFace);
  EXPECT_EQ(s.DividerColor, clHighlight);
  EXPECT_EQ(s.BorderColor, clWhite);

  const TVxGroupColors n = GetGroupColors(gcsSystem, false);
  EXPECT_EQ(n.CaptionColor, clBtnFace);
  EXPECT_EQ(n.CaptionColor2, clWindow);
  EXPECT_EQ(n.CaptionColorStart, clWindow);
  EXPECT_EQ(n.CaptionColorStop, DarkenByLuminance(clBtnFace, 10));
  EXPECT_EQ(n.CaptionShadeColor, DarkenByLuminance(clBtnFace, 20));
  EXPECT_EQ(n.CaptionTextColor, DarkenByLuminance(clHighlight, 30));
  EXPECT_EQ(n.CaptionHotColor, clHighlight);
  EXPECT_EQ(n.Color, clBtnFace);
  EXPECT_EQ(n.DividerColor, clHighlight);
  EXPECT_EQ(n.BorderColor, clWhite);

  // the silver scheme changes the normal group's text and hot colours only
  XPColorScheme = 2;
  const TVxGroupColors silver = GetGroupColors(gcsSystem, false);
  EXPECT_EQ(silver.CaptionTextColor, clBlack);
  EXPECT_EQ(silver.CaptionHotColor, RGB(86, 85, 85));
  EXPECT_EQ(silver.CaptionColor, clBtnFace);
  // The special group's text colour stays clHighlightText under silver.
  EXPECT_EQ(GetGroupColors(gcsSystem, true).CaptionTextColor, clHighlightText);
}

// The six slots hold the caption gradient start, stop, stop and start, then the hot colour and the
// text colour. Without themes they come from window, button face and highlight; silver swaps in a
// fixed hot grey and black text.
TEST(VxCommonSchemes, GroupCaptionColors) {
  TDisplayFactsGuard guard;
  ThemeServices().SetAvailable(false);
  XPColorScheme = 0;
  TColor c[6];
  GetGroupCaptionColors(gcsMSOffice, c);
  EXPECT_EQ(c[0], clWindow);
  EXPECT_EQ(c[1], DarkenByLuminance(clBtnFace, 10));
  EXPECT_EQ(c[2], c[1]);
  EXPECT_EQ(c[3], c[0]);
  EXPECT_EQ(c[4], clHighlight);
  EXPECT_EQ(c[5], DarkenByLuminance(clHighlight, 30));
  XPColorScheme = 2;
  GetGroupCaptionColors(gcsSystem, c);
  EXPECT_EQ(c[4], RGB(86, 85, 85));
  EXPECT_EQ(c[5], clBlack);

  // With themes on, the gradient uses the panel colours of the Office tables. The hot and text
  // colours equal the normal group's CaptionHotColor and CaptionTextColor from the group table.
  TThemesOn on;
  const TColor text[3] = {RGB(0, 60, 165), RGB(75, 103, 28), RGB(63, 61, 61)};
  const TColor hot[3] = {RGB(66, 142, 255), RGB(114, 146, 29), RGB(126, 124, 124)};
  const TColor start[3] = {RGB(227, 239, 255), RGB(255, 255, 237), RGB(249, 249, 255)};
  const TColor stop[3] = {RGB(153, 187, 234), RGB(184, 199, 146), RGB(189, 188, 208)};
  for (int scheme = 0; scheme <= 2; ++scheme) {
    XPColorScheme = scheme;
    GetGroupCaptionColors(gcsMSOffice, c);
    EXPECT_EQ(c[0], start[scheme]);
    EXPECT_EQ(c[1], stop[scheme]);
    EXPECT_EQ(c[2], stop[scheme]);
    EXPECT_EQ(c[3], start[scheme]);
    EXPECT_EQ(c[4], hot[scheme]);
    EXPECT_EQ(c[5], text[scheme]);
  }
}

// Without themes, the item text is highlight darkened by 30 and hot is highlight. The exception is
// silver, whose fixed greys apply even with the system style and differ from the silver caption
// colours.
TEST(VxCommonSchemes, GroupItemColors) {
  TDisplayFactsGuard guard;
  ThemeServices().SetAvailable(false);
  TColor text, hot;
  XPColorScheme = 1;
  GetGroupItemColors(gcsMSOffice, text, hot);
  EXPECT_EQ(text, DarkenByLuminance(clHighlight, 30));
  EXPECT_EQ(hot, clHighlight);
  XPColorScheme = 2;
  GetGroupItemColors(gcsSystem, text, hot);
  EXPECT_EQ(text, RGB(63, 61, 61));
  EXPECT_EQ(hot, RGB(126, 124, 124));

  TThemesOn on;
  // With themes on, the hot colours equal the caption hot colours for each scheme. The text
  // colours are their own set, and for schemes 0 and 1 they differ from the caption text.
  const TColor texts[3] = {RGB(33, 93, 198), RGB(86, 102, 45), RGB(63, 61, 61)};
  const TColor hots[3] = {RGB(66, 142, 255), RGB(114, 146, 29), RGB(126, 124, 124)};
  for (int scheme = 0; scheme <= 2; ++scheme) {
    XPColorScheme = scheme;
    GetGroupItemColors(gcsMSOffice, text, hot);
    EXPECT_EQ(text, texts[scheme]);
    EXPECT_EQ(hot, hots[scheme]);
  }
}

// [SECTION] Blink clock

namespace {

// A control that answers the blink query and records the phases it is told.
class TBlinker : public TGraphicControl {
public:
  // The constructor adds the control to the blink list and the destructor takes it out, so
  // registration lasts exactly as long as the object.
  explicit TBlinker(bool blinking) : TGraphicControl(nullptr), Blinking(blinking) { AddBlinkingControl(this); }
  ~TBlinker() override { RemoveBlinkingControl(this); }

  // The blink query is counted and answered from Blinking. A blink message records its phase from
  // WParam and then runs OnBlink, letting a test change registrations in the middle of a tick.
  // Both messages are consumed here; anything else goes to the base class.
  void WndProc(TMessage& message) override {
    if (message.Msg == CM_VX_BLINKQUERY) {
      ++Queries;
      message.Result = Blinking ? 1 : 0;
      return;
    }
    if (message.Msg == CM_VX_BLINK) {
      Phases.push_back(int(message.WParam));
      if (OnBlink) OnBlink();
      return;
    }
    TGraphicControl::WndProc(message);
  }

  // Read at every query, so a change takes effect at the next tick.
  bool Blinking;
  int Queries = 0;
  std::vector<int> Phases;
  std::function<void()> OnBlink;
};

}  // namespace

// The list exists only while some control is registered. It starts in the off state with 500 ms
// for each phase. At 500 ms it flips to on, queries every registered control and sends the phase
// only to those answering yes; nothing is queried before that first tick.
TEST(VxCommonBlink, OnlyBlinkingControlsAreToldEveryHalfSecond) {
  TUiTestKit kit;
  ASSERT_EQ(BlinkingControls(), nullptr);
  {
    TBlinker a(true), b(false);
    ASSERT_NE(BlinkingControls(), nullptr);
    EXPECT_EQ(BlinkingControls()->Count(), 2);
    EXPECT_EQ(BlinkingControls()->BlinkState(), bsOff);
    EXPECT_EQ(BlinkingControls()->IntervalOn(), 500);
    EXPECT_EQ(BlinkingControls()->IntervalOff(), 500);

    kit.Advance(499);
    EXPECT_TRUE(a.Phases.empty());
    EXPECT_EQ(a.Queries, 0);

    kit.Advance(1);
    EXPECT_EQ(a.Phases, (std::vector<int>{bsOn}));
    EXPECT_TRUE(b.Phases.empty());
    EXPECT_EQ(b.Queries, 1);  // asked, answered no
    EXPECT_EQ(BlinkingControls()->BlinkState(), bsOn);

    kit.Advance(500);
    EXPECT_EQ(a.Phases, (std::vector<int>{bsOn, bsOff}));

    // a control that starts blinking is told from the next tick on
    b.Blinking = true;
    kit.Advance(500);
    EXPECT_EQ(a.Phases, (std::vector<int>{bsOn, bsOff, bsOn}));
    EXPECT_EQ(b.Phases, (std::vector<int>{bsOn}));
  }
  // the clock went with the last control
  EXPECT_EQ(BlinkingControls(), nullptr);
}

// Destroying one registered control leaves the list alive for the other, and the next tick reaches
// only the survivor.
TEST(VxCommonBlink, RemovedControlsAreNoLongerAsked) {
  TUiTestKit kit;
  TBlinker a(true);
  auto b = std::make_unique<TBlinker>(true);
  TVxBlinkingControlsList* clock = BlinkingControls();
  b.reset();
  EXPECT_EQ(BlinkingControls(), clock);  // a still holds it
  EXPECT_EQ(clock->Count(), 1);
  kit.Advance(500);
  EXPECT_EQ(a.Phases.size(), 1u);
}

// Here a, registered first, is told first and removes b and then itself. b is never told, the list
// is freed once that tick ends, and no ticks follow.
TEST(VxCommonBlink, LastControlLeavingDuringATickFreesTheClockAfterIt) {
  TUiTestKit kit;
  auto a = std::make_unique<TBlinker>(true);
  auto b = std::make_unique<TBlinker>(true);
  // a unregisters b and then itself while being told
  TBlinker* rawA = a.get();
  a->OnBlink = [&] {
    RemoveBlinkingControl(b.get());
    RemoveBlinkingControl(rawA);
  };
  kit.Advance(500);
  EXPECT_EQ(a->Phases.size(), 1u);
  EXPECT_TRUE(b->Phases.empty());  // left before its turn
  EXPECT_EQ(BlinkingControls(), nullptr);
  // nothing ticks any more
  kit.Advance(2000);
  EXPECT_EQ(a->Phases.size(), 1u);
  // a new blinking control starts a new clock
  TBlinker c(true);
  EXPECT_NE(BlinkingControls(), nullptr);
  kit.Advance(500);
  EXPECT_EQ(c.Phases, (std::vector<int>{bsOn}));
}

// A control already in the list is not added again, so the count stays 1 and one tick gives one
// phase.
TEST(VxCommonBlink, AddingTwiceRegistersOnce) {
  TUiTestKit kit;
  TBlinker a(true);
  AddBlinkingControl(&a);
  EXPECT_EQ(BlinkingControls()->Count(), 1);
  kit.Advance(500);
  EXPECT_EQ(a.Phases.size(), 1u);
}

// [SECTION] Version tests

TEST(VxCommonVersion, RunningVersionIsNT61) {
  // The host here answers as NT 6.1. It is at least every kind from 0 to 8 except kind 2, which in
  // the table below only 9x rows meet, and it is exactly kind 8. Kinds outside 0 to 8 are false
  // for both calls.
  for (int kind = 0; kind <= 8; ++kind) {
    EXPECT_EQ(WindowsVersionAtLeast(kind), kind != 2) << kind;
    EXPECT_EQ(WindowsVersionIs(kind), kind == 8) << kind;
  }
  for (int kind : {-1, 9, 42}) {
    EXPECT_FALSE(WindowsVersionAtLeast(kind));
    EXPECT_FALSE(WindowsVersionIs(kind));
  }
}

TEST(VxCommonVersion, TableOverPlatformVersions) {
  struct TCase {
    TVxPlatformVersion V;
    const char* AtLeast;  // kinds 0..8
    int Is;               // the one kind WindowsVersionIs answers, -1 none
  };
  const TCase cases[] = {
      {{false, 4, 0}, "100000000", 0},   // 9x 4.0
      {{false, 4, 10}, "101000000", 2},  // 9x 4.10
      {{false, 4, 90}, "101100000", 3},  // 9x 4.90
      {{true, 3, 51}, "000000000", 1},   // NT 3.51
      {{true, 4, 0}, "110000000", 1},    // NT 4.0
      {{true, 5, 0}, "110110000", 4},    // NT 5.0
      {{true, 5, 1}, "110111000", 5},    // NT 5.1
      {{true, 5, 2}, "110111100", 6},    // NT 5.2
      {{true, 6, 0}, "110111110", 7},    // NT 6.0
      {{true, 6, 1}, "110111111", 8},    // NT 6.1
      {{true, 6, 2}, "110111111", -1},   // NT 6.2: no exact kind
  };
  // These overloads take the version as an argument rather than querying the host, so the whole
  // table runs on any host.
  for (const TCase& c : cases) {
    for (int kind = 0; kind <= 8; ++kind) {
      const bool expected = c.AtLeast[kind] == '1';
      EXPECT_EQ(WindowsVersionAtLeast(kind, c.V), expected)
          << "kind " << kind << " version " << c.V.NTFamily << " " << c.V.Major << "." << c.V.Minor;
      EXPECT_EQ(WindowsVersionIs(kind, c.V), kind == c.Is)
          << "kind " << kind << " version " << c.V.NTFamily << " " << c.V.Major << "." << c.V.Minor;
    }
  }
}

// [SECTION] Small shared routines

TEST(VxCommonRoutines, CenterRectIn) {
  // The offset is half the leftover size, truncated toward zero: 11 − 4 = 7 → 3 and 11 − 5 = 6 →
  // 3. A width of 13 in 10 leaves −3, and −3 / 2 → −1, so the right edge is −1 + 13 = 12. The
  // height 10 fits exactly.
  EXPECT_EQ(CenterRectIn(Rect(0, 0, 10, 10), 4, 4), Rect(3, 3, 7, 7));
  EXPECT_EQ(CenterRectIn(Rect(10, 20, 21, 31), 4, 5), Rect(13, 23, 17, 28));  // 7/2 and 6/2
  // larger than the bounds: halves rounded toward zero
  EXPECT_EQ(CenterRectIn(Rect(0, 0, 10, 10), 13, 10), Rect(-1, 0, 12, 10));
  EXPECT_EQ(MinInt(-3, 2), -3);
  EXPECT_EQ(MaxInt(-3, 2), 2);
}

// A single & is dropped, a doubled && becomes one literal &, and a lone & at the end vanishes.
// "&&&x" reads as && then &x, giving "&x".
TEST(VxCommonRoutines, StripAccelerators) {
  const std::pair<const char*, const char*> cases[] = {
      {"&File", "File"}, {"Save &As...", "Save As..."}, {"Fish && Chips", "Fish & Chips"},
      {"&&&x", "&x"},    {"end&", "end"},               {"", ""},
      {"plain", "plain"}, {"&&", "&"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(StripAccelerators(in), out) << in;
}

// Three reference forms are expanded. $NAME ends, in these rows, at the following '/' or ']'.
// ${NAME} joins directly onto the text that follows. %NAME% needs its closing %. Anything that is
// not a complete reference to a set variable is left exactly as written.
TEST(VxCommonRoutines, ExpandEnvironmentText) {
  // The third argument 1 overwrites any earlier value. EXPECT failures do not abort, so the
  // unsetenv calls at the end run even when a row fails.
  setenv("VXTEST_DIR", "/opt/vx", 1);
  setenv("VXTEST_X", "x y", 1);
  unsetenv("VXTEST_MISSING");
  const std::pair<const char*, const char*> cases[] = {
      {"$VXTEST_DIR/bin", "/opt/vx/bin"},
      {"${VXTEST_DIR}bin", "/opt/vxbin"},
      {"%VXTEST_DIR%\\bin", "/opt/vx\\bin"},
      {"[$VXTEST_X] [%VXTEST_X%]", "[x y] [x y]"},
      // references to unset variables stay as written
      {"$VXTEST_MISSING/a", "$VXTEST_MISSING/a"},
      {"${VXTEST_MISSING}", "${VXTEST_MISSING}"},
      {"%VXTEST_MISSING%;%VXTEST_DIR%", "%VXTEST_MISSING%;/opt/vx"},
      // not references at all
      {"100% sure", "100% sure"},
      {"50%%", "50%%"},
      {"cost $5", "cost $5"},
      {"${unterminated", "${unterminated"},
      {"trailing $", "trailing $"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ExpandEnvironmentText(in), out) << in;
  unsetenv("VXTEST_DIR");
  unsetenv("VXTEST_X");
}

// CopyToNthChar returns the text before the nth separator. With fewer than n separators it returns
// the whole string; with n = 0 or a separator at the very start it returns an empty string.
// LastChar of an empty string is NUL.
TEST(VxCommonRoutines, PathTextRoutines) {
  EXPECT_EQ(CountChar("a\\b\\c", '\\'), 2);
  EXPECT_EQ(CountChar("", 'x'), 0);
  EXPECT_EQ(CountChar("\t\tx\t", '\t'), 3);
  EXPECT_EQ(LastChar("abc"), 'c');
  EXPECT_EQ(LastChar(""), '\0');
  EXPECT_EQ(CopyToNthChar("a\\b\\c", '\\', 1), "a");
  EXPECT_EQ(CopyToNthChar("a\\b\\c", '\\', 2), "a\\b");
  EXPECT_EQ(CopyToNthChar("a\\b\\c", '\\', 3), "a\\b\\c");
  EXPECT_EQ(CopyToNthChar("\\root", '\\', 1), "");
  EXPECT_EQ(CopyToNthChar("abc", '\\', 0), "");
}

// The canvas carries the same font, so its metrics are the reference. Line height is tmHeight plus
// 2. The average width times 52 must be within 26 pixels of the measured width of the 52 letters,
// half a pixel per letter.
TEST(VxCommonRoutines, FontRoutines) {
  TFont font;
  font.SetName("Tahoma");
  font.SetHeight(-11);
  TCanvas canvas;
  canvas.Font().Assign(&font);
  const TTextMetric tm = GetTextMetrics(canvas);
  EXPECT_EQ(FontLineHeight(font), tm.tmHeight + 2);
  EXPECT_EQ(FontIsTrueType(font), tm.tmScalable);
  const int w = canvas.TextWidth("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const int avg = AverageCharWidth(font);
  EXPECT_LE(std::abs(avg * 52 - w), 26);
  EXPECT_GT(avg, 0);

  // a bigger font is taller
  TFont big;
  big.Assign(&font);
  big.SetHeight(-24);
  EXPECT_GT(FontLineHeight(big), FontLineHeight(font));
  EXPECT_GT(AverageCharWidth(big), avg);
}

// Orientation is in tenths of a degree, so 90 gives 900 and −45 gives −450. Every other tested
// attribute is copied, and the caller owns the returned font.
TEST(VxCommonRoutines, CreateRotatedFont) {
  TFont font;
  font.SetName("Verdana");
  font.SetHeight(-15);
  font.SetStyle(TFontStyles{fsBold, fsItalic, fsUnderline, fsStrikeOut});
  font.SetCharset(ANSI_CHARSET);
  font.SetColor(clRed);
  const std::unique_ptr<TFont> r = CreateRotatedFont(font, 90);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Name(), "Verdana");
  EXPECT_EQ(r->Height(), -15);
  EXPECT_EQ(r->Style(), font.Style());
  EXPECT_EQ(r->Charset(), ANSI_CHARSET);
  EXPECT_EQ(r->Color(), clRed);
  EXPECT_EQ(r->Orientation(), 900);
  EXPECT_EQ(font.Orientation(), 0);  // the source is untouched
  EXPECT_EQ(CreateRotatedFont(font, -45)->Orientation(), -450);
}

// [SECTION] Text output

TEST(VxCommonText, DrawCenteredTextCentresOneLine) {
  TBitmap bmp;
  bmp.SetSize(100, 40);
  TCanvas& c = bmp.Canvas();
  c.Brush().SetColor(clWhite);
  c.FillRect(Rect(0, 0, 100, 40));
  c.Font().SetColor(clBlack);
  // The clear brush keeps the text background from counting as ink, so the bounding box below
  // covers glyph pixels only.
  c.Brush().SetStyle(bsClear);
  DrawCenteredText(c, "IIII", Rect(0, 0, 100, 40));
  // ink only in the middle: find the bounding box of non-white pixels
  int left = 100, right = -1, top = 40, bottom = -1;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x)
      if (bmp.Pixel(x, y) != clWhite) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0);
  // left + right equals 99 when the ink is centred in columns 0 to 99, so the difference is twice
  // the offset. The limits allow 2 pixels off centre across and 3 down.
  EXPECT_LE(std::abs((left + right) - 99), 4);
  EXPECT_LE(std::abs((top + bottom) - 39), 6);
}

TEST(VxCommonText, DrawTextInUsesTheFlagsAndLeavesTheRectangle) {
  TBitmap bmp;
  bmp.SetSize(100, 40);
  TCanvas& c = bmp.Canvas();
  c.Brush().SetColor(clWhite);
  c.FillRect(Rect(0, 0, 100, 40));
  c.Brush().SetStyle(bsClear);
  c.Font().SetColor(clBlack);
  const TRect r = Rect(0, 0, 100, 40);
  // The flags are honoured: right and bottom alignment put the ink's left edge past column 60 and
  // its top below row 20.
  DrawTextIn(c, "IIII", r, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
  int left = 100;
  int top = 40;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x)
      if (bmp.Pixel(x, y) != clWhite) {
        left = std::min(left, x);
        top = std::min(top, y);
      }
  EXPECT_GT(left, 60);  // pushed to the right
  EXPECT_GT(top, 20);   // and to the bottom
  // the prefix character is processed: "&" does not show, DT_CALCRECT draws nothing
  TBitmap blank;
  blank.SetSize(50, 20);
  blank.Canvas().Brush().SetColor(clWhite);
  blank.Canvas().FillRect(Rect(0, 0, 50, 20));
  blank.Canvas().Brush().SetStyle(bsClear);
  // With DT_CALCRECT nothing may be drawn, so every pixel of the blank bitmap must stay white.
  DrawTextIn(blank.Canvas(), "abc", Rect(0, 0, 50, 20), DT_CALCRECT);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 50; ++x) ASSERT_EQ(blank.Pixel(x, y), clWhite);
}
