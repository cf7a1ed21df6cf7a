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
// are declared in VxCommonPaint.h, the settings store and the custom colours
// in VxCommonSettings.h; both are included at the end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/core/set.h"
#include "host/gfx/colors.h"
#include "host/gfx/graphics.h"
#include "host/gfx/types.h"
#include "host/wm/winapi.h"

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
// Reads the colour variant again from the registry (theme changes), stores it
// in XPColorScheme and returns it: the current user's ColorName value under
// Software\Microsoft\Windows\CurrentVersion\ThemeManager, "HOMESTEAD" 1,
// "METALLIC" 2 (any case), anything else or nothing 0.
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

// [SECTION] Blink clock

class TControl;  // host/ui/controls.h

// Library messages of the blink clock: the query a registered control
// answers with 1 while it is blinking, and the phase change it then receives
// (WParam = the new TBlinkState).
constexpr unsigned CM_VX_BLINKQUERY = 2299;
constexpr unsigned CM_VX_BLINK = 2300;

// The one clock every blinking control follows. Every tick flips the phase
// and tells the registered controls that say they are blinking. The timer
// lives on a message-only window of the window manager.
class TVxBlinkingControlsList : public TObject {
public:
  TVxBlinkingControlsList();
  ~TVxBlinkingControlsList() override;
  std::string ClassName() const override { return "TVxBlinkingControlsList"; }

  void Add(TControl* control);
  void Remove(TControl* control);
  int Count() const { return static_cast<int>(FControls.size()); }
  bool Contains(const TControl* control) const;
  TBlinkState BlinkState() const { return FBlinkState; }
  uint16_t IntervalOn() const { return FIntervalOn; }
  uint16_t IntervalOff() const { return FIntervalOff; }
  // The interval the timer runs with now.
  unsigned TimerInterval() const { return FTimerInterval; }

  // One tick of the clock (what the timer calls).
  void Tick();

private:
  class TTimerTarget;
  void StartTimer(unsigned interval);

  TBlinkState FBlinkState = bsOff;
  std::vector<TControl*> FControls;
  std::unique_ptr<TTimerTarget> FTimerTarget;
  HWND FTimerWindow = nullptr;  // message-only window that owns the timer
  unsigned FTimerInterval = 0;
  uint16_t FIntervalOff = 500;
  uint16_t FIntervalOn = 500;
  bool FInTick = false;
  bool FFreeAfterTick = false;
  friend void RemoveBlinkingControl(TControl* control);
};

// The shared instance while at least one blinking control exists, else null.
TVxBlinkingControlsList* BlinkingControls();
// A blinking control registers itself: the first one creates the clock.
void AddBlinkingControl(TControl* control);
// A blinking control unregisters itself when destroyed; the clock goes with
// the last one (after the tick in progress, if one is).
void RemoveBlinkingControl(TControl* control);

// [SECTION] Version tests

// The platform version the tests answer for: the family (9x or NT) and the
// major and minor numbers. This program runs as NT 6.1.
struct TVxPlatformVersion {
  bool NTFamily = true;
  int Major = 6;
  int Minor = 1;
};
TVxPlatformVersion RunningPlatformVersion();
// At least: 0 any family, major 4+; 1 NT 4+; 2 any family 4+ with minor 10+;
// 3 any family 4.90+ or 5+; 4 NT 5+; 5 NT 5.1+ or 6+; 6 NT major 5+ with
// minor 2+, or 6+; 7 NT 6+; 8 NT 6+ with minor 1+.
// Exactly: 0 9x 4.0; 1 NT up to 4; 2 9x 4.10; 3 9x 4.90; 4 NT 5.0; 5 NT 5.1;
// 6 NT 5.2; 7 NT 6.0; 8 NT 6.1.
// Any other kind answers false.
bool WindowsVersionAtLeast(int kind);
bool WindowsVersionIs(int kind);
bool WindowsVersionAtLeast(int kind, const TVxPlatformVersion& version);
bool WindowsVersionIs(int kind, const TVxPlatformVersion& version);

// [SECTION] Text output

// The whole text with the host's formatted text drawing and the given DT_* flags.
void DrawTextIn(TCanvas& canvas, const std::string& text, const TRect& rect, unsigned flags);
// One line, centred both ways.
void DrawCenteredText(TCanvas& canvas, const std::string& text, const TRect& rect);

// [SECTION] Screen geometry

// The desktop minus the task bar: here the primary monitor's work area. The
// result is the bar's thickness: how far the work area stops short of the
// monitor's bounds on the side where it does (0 when they are equal).
int DesktopWorkArea(TRect& workArea);
// The work area of the monitor nearest to the window, and its width.
TRect ControlWorkArea(HWND hwnd);
int ControlWorkAreaWidth(HWND hwnd);
TRect MonitorWorkArea(HMONITOR monitor);
TRect MonitorBounds(HMONITOR monitor);
// The first monitor (in the window manager's order) whose bounds hold the
// point; 0 when none does.
HMONITOR MonitorAtPoint(TPoint point);

// [SECTION] Small shared routines

// A width x height rectangle centred in bounds (halves rounded toward zero).
TRect CenterRectIn(const TRect& bounds, int width, int height);
inline int MinInt(int a, int b) { return a < b ? a : b; }
inline int MaxInt(int a, int b) { return a > b ? a : b; }
// Drops single "&" accelerator marks; "&&" becomes "&".
std::string StripAccelerators(const std::string& caption);
// Expands $NAME, ${NAME} and %NAME% from the environment. A reference to a
// variable that is not set stays as written, so a text without expandable
// references comes back unchanged.
std::string ExpandEnvironmentText(const std::string& text);
// How often ch occurs in text.
int CountChar(const std::string& text, char ch);
// The last character of text, '\0' when it is empty.
char LastChar(const std::string& text);
// The text before the n-th (1-based) occurrence of ch; the whole text when it
// occurs fewer than n times; empty for n below 1.
std::string CopyToNthChar(const std::string& text, char ch, int n);
// Whether the font resolves to a scalable (outline) face.
bool FontIsTrueType(const TFont& font);
// The font's text-metric height plus 2.
int FontLineHeight(const TFont& font);
// The width of the 52 letters A..Z a..z in the font, divided by 52 and rounded.
int AverageCharWidth(const TFont& font);
// A copy of the font turned by angle degrees: name, height, bold or normal,
// italic, underline, strike-out, character set and colour of the font, with
// an escapement of angle x 10 tenths of a degree.
std::unique_ptr<TFont> CreateRotatedFont(const TFont& font, int angle);

#include "lib/common/VxCommonPaint.h"
#include "lib/common/VxCommonSettings.h"
