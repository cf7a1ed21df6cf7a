// VxCommon: the visual vocabulary every control of the library shares.
//
// [SECTION] Enumerations
// [SECTION] Process-wide display facts
// [SECTION] Style-service tests
// [SECTION] Colour arithmetic
// [SECTION] Scheme colours of the gradient visual style
// [SECTION] Blink clock
// [SECTION] Version tests, text, screen geometry and small routines
// The border, bevel, gradient, bar and glyph painting routines of the unit
// are declared in VxCommonPaint.h, included at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/set.h"
#include "host/gfx/colors.h"
#include "host/gfx/graphics.h"
#include "host/gfx/types.h"

// [SECTION] Enumerations (values in declaration order, the first is 0)

enum TFrameStyleEx : int {
  fsNone, fsFlat, fsGroove, fsBump, fsLowered, fsButtonDown, fsRaised, fsButtonUp, fsStatus, fsPopup,
  fsFlatBold, fsFlatRounded
};
// The border styles without the rounded one (fsNone .. fsFlatBold).
using TFrameStyle = TFrameStyleEx;

enum TSide : int { sdLeft, sdTop, sdRight, sdBottom };
// As a 4-bit mask: bit 0 left, bit 1 top, bit 2 right, bit 3 bottom.
using TSides = TSet<TSide>;
constexpr TSides AllSides = TSides::FromMask(15);

enum TVxVisualStyle : int { vsClassic, vsWinXP, vsGradient };
enum TVxGradientColorStyle : int { gcsSystem, gcsMSOffice, gcsCustom };
enum TTextStyle : int { tsNormal, tsRaised, tsRecessed, tsShadow };
enum TAlignmentVertical : int { avTop, avCenter, avBottom };
enum TOrientation : int { orHorizontal, orVertical };
enum TGradientDirection : int {
  gdDiagonalUp, gdDiagonalDown, gdHorizontalEnd, gdHorizontalCenter, gdHorizontalBox, gdVerticalEnd,
  gdVerticalCenter, gdVerticalBox, gdSquareBox, gdBigSquareBox
};
enum TVxGroupBarGradientPath : int { gpTopToBottom, gpBottomToTop };
enum TFramingPreference : int { fpCustomFraming, fpXPThemes };
enum TVxFrameControllerProperty : int {
  fcpColor, fcpFocusColor, fcpDisabledColor, fcpReadOnlyColor, fcpReadOnlyColorOnFocus, fcpParentColor,
  fcpFlatButtonColor, fcpFlatButtons, fcpFrameColor, fcpFrameHotColor, fcpFrameHotTrack, fcpFrameHotStyle,
  fcpFrameSides, fcpFrameStyle, fcpFrameVisible, fcpFramingPreference, fcpAll
};
enum TVxHotTrackColorType : int { htctComplement, htctActual };
enum TVxButtonHotTrackStyle : int { htsInterior, htsFrame };
enum TBarStyle : int { bsTraditional, bsLED, bsGradient };
enum TBlinkState : int { bsOn, bsOff };
enum TVxScrollStyle : int { scsNone, scsLeft, scsUp, scsRight, scsDown };
enum TVxScrollType : int { stNone, stRightToLeft, stLeftToRight };
enum TVxTwoDigitYearConverter : int { ycStandard, ycPastNotFuture };
enum TVxPathType : int { ptIniFile, ptRegistry };
enum TVxRegKey : int {
  hkeyClassesRoot, hkeyCurrentUser, hkeyLocalMachine, hkeyUsers, hkeyPerformanceData, hkeyCurrentConfig,
  hkeyDynData
};
enum TVxRegAccessKey : int {
  keyQueryValue, keySetValue, keyCreateSubKey, keyEnumerateSubKeys, keyNotify, keyCreateLink, keyRead,
  keyWrite, keyExecute, keyAllAccess
};
using TVxRegAccess = TSet<TVxRegAccessKey>;
enum TVxSpecialFolder : int {
  sfNone, sfUserAppDataRoaming, sfUserAppDataLocal, sfUserDocuments, sfProgramData
};
enum TVxIniFileEncoding : int { feDefault, feUTF8, feUnicode };
enum TVxAboutInfo : int { aiVexaComponents };

// [SECTION] Process-wide display facts (set when the program starts)

// True when the display shows more than 256 colours (always here; a test
// hook can turn it off).
extern bool FullColorDisplay;
// The desktop theme's colour variant: 0 blue, 1 olive, 2 silver.
extern int XPColorScheme;
// Reads the colour variant again from the registry (theme changes).
int ReadXPColorScheme();

// [SECTION] Style-service tests

bool ThemedDrawingOn();
bool PlainStyleInForce();
TColor StyledSystemColor(TColor color);
TColor StyledColor(int kind);
TColor StyledFontColor(int kind);
TColor ThemeElementColor(int kind);

// [SECTION] Colour arithmetic (0..240 hue, saturation and luminance)

void ColorToHSL(TColor color, uint8_t& h, uint8_t& s, uint8_t& l);
TColor HSLToColor(uint8_t h, uint8_t s, uint8_t l);
TColor DarkenByLuminance(TColor color, uint8_t amount);
TColor LightenByLuminance(TColor color, uint8_t amount);
TColor AdjustColorLuminance(TColor color, int adjustment);
TColor MixColors(TColor color1, TColor color2, uint8_t weight);
TColor XorColors(TColor color1, TColor color2);
bool ColorsAreSimilar(TColor color1, TColor color2);
TColor OppositeHueColor(TColor color, uint8_t luminance);

// [SECTION] Scheme colours of the gradient visual style

void GetSelectionColors(TVxGradientColorStyle style, TColor& frameColor, TColor& startColor, TColor& stopColor);
void GetGradientPanelColors(TVxGradientColorStyle style, TColor& startColor, TColor& stopColor);
TColor GetFlatBorderColor(TVxGradientColorStyle style);
void GetStatusBarColors(TVxGradientColorStyle style, TColor& stopColor, TColor& startColor, TColor& frameColor);
void GetSizeBarColors(TVxGradientColorStyle style, TColor& startColor, TColor& stopColor);
// The ten colours of a group of the group bar, in the order of the group's
// colour properties.
struct TVxGroupColors {
  TColor CaptionColor, BorderColor, Color, DividerColor, CaptionShadeColor, CaptionColor2, CaptionHotColor,
      CaptionTextColor, CaptionColorStop, CaptionColorStart;
};
TVxGroupColors GetGroupColors(TVxGradientColorStyle style, bool special);
// StartColor, StopColor, StopColor, StartColor, CaptionHotColor, CaptionTextColor.
void GetGroupCaptionColors(TVxGradientColorStyle style, TColor colors[6]);
void GetGroupItemColors(TVxGradientColorStyle style, TColor& textColor, TColor& hotColor);

// [SECTION] Blink clock, version tests, text, screen geometry, small routines
// (declared below by the unit's implementation)

#include "lib/VxCommonPaint.h"
