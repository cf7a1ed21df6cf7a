// VxCommon: display facts, style tests, colour arithmetic, the colour schemes
// of the gradient visual style, version tests, text output, screen geometry
// and the small shared routines. The blink clock is in VxCommonBlink.cpp,
// the painting routines in VxCommonPaint.cpp.
#include "lib/common/VxCommon.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "host/core/formatting.h"
#include "host/core/registry.h"
#include "host/gfx/text.h"
#include "host/wm/themes.h"

// [SECTION] Process-wide display facts

namespace {

std::string UpperAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

int ReadXPColorScheme() {
  int scheme = 0;
  try {
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (reg.OpenKeyReadOnly("\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager")) {
      const std::string name = UpperAscii(reg.ReadString("ColorName"));
      if (name == "HOMESTEAD")
        scheme = 1;
      else if (name == "METALLIC")
        scheme = 2;
    }
  } catch (const std::exception&) {
    // An unreadable registry or a value of another type leaves the default.
    scheme = 0;
  }
  XPColorScheme = scheme;
  return scheme;
}

// The screen always shows true colour here; tests may clear the flag to
// exercise the reduced painting paths.
bool FullColorDisplay = true;
int XPColorScheme = ReadXPColorScheme();

// [SECTION] Style-service tests
//
// The host offers only its plain system style, so the custom-style answers
// are the plain ones: colours pass unchanged and there are no style colours.

bool ThemedDrawingOn() { return ThemeServices().Enabled(); }

bool PlainStyleInForce() { return true; }

TColor StyledSystemColor(TColor color) { return color; }

TColor StyledColor(int /*kind*/) { return clNone; }

TColor StyledFontColor(int /*kind*/) { return clNone; }

namespace {

// The theme part each ThemeElementColor kind reads, with the colour our own
// theme look uses when the renderer has no colour for it.
struct TElementColorSource {
  const char* Element;
  int Part;
  int State;
  int Property;
  TColor Fallback;
};

constexpr TElementColorSource ElementColorSources[8] = {
    // 0: the border of a text-entry frame (edit, normal state).
    {"EDIT", 1, 1, TMT_BORDERCOLOR, RGB(171, 173, 179)},
    // 1: the border of a push button.
    {"BUTTON", 1, 1, TMT_BORDERCOLOR, RGB(112, 112, 112)},
    // 2: the text of a push button.
    {"BUTTON", 1, 1, TMT_TEXTCOLOR, RGB(0, 0, 0)},
    // 3: the fill of a push button.
    {"BUTTON", 1, 1, TMT_FILLCOLOR, RGB(236, 236, 236)},
    // 4: the border of a tab control's pane.
    {"TAB", 9, 0, TMT_BORDERCOLOR, RGB(137, 140, 149)},
    // 5: the fill of a header item.
    {"HEADER", 1, 1, TMT_FILLCOLOR, RGB(255, 255, 255)},
    // 6: the first gradient colour of an explorer-bar header.
    {"EXPLORERBAR", 1, 0, TMT_GRADIENTCOLOR1, RGB(214, 223, 247)},
    // 7: the text of a status bar.
    {"STATUS", 0, 0, TMT_TEXTCOLOR, RGB(0, 0, 0)},
};

}  // namespace

TColor ThemeElementColor(int kind) {
  if (!ThemedDrawingOn()) return clBtnFace;
  if (kind < 0 || kind > 7) return clWhite;
  const TElementColorSource& src = ElementColorSources[kind];
  const TColor c = ThemeServices().GetElementColor({src.Element, src.Part, src.State}, src.Property);
  return c == clNone ? src.Fallback : c;
}

// [SECTION] Colour arithmetic

namespace {

// The nearest integer, halves to even (the host's Round).
int RoundToInt(double value) { return static_cast<int>(Round(value)); }

}  // namespace

void ColorToHSL(TColor color, uint8_t& h, uint8_t& s, uint8_t& l) {
  const TColor rgb = ColorToRGB(color);
  const double r = GetRValue(rgb) / 255.0;
  const double g = GetGValue(rgb) / 255.0;
  const double b = GetBValue(rgb) / 255.0;
  const double cmax = std::max({r, g, b});
  const double cmin = std::min({r, g, b});
  const double lum = (cmax + cmin) / 2;
  double hue = 0;
  double sat = 0;
  if (cmax != cmin) {
    const double d = cmax - cmin;
    sat = lum < 0.5 ? d / (cmax + cmin) : d / (2 - cmax - cmin);
    if (r == cmax)
      hue = (g - b) / d;
    else if (g != cmax)
      hue = (r - g) / d + 4;
    else
      hue = (b - r) / d + 2;
    hue = hue / 6;
    if (hue < 0) hue = hue + 1;
  }
  h = static_cast<uint8_t>(RoundToInt(hue * 240));
  s = static_cast<uint8_t>(RoundToInt(sat * 240));
  l = static_cast<uint8_t>(RoundToInt(lum * 240));
}

TColor HSLToColor(uint8_t h, uint8_t s, uint8_t l) {
  // The hue is divided by 239, not 240: the top of the wheel lands exactly
  // on the last sextant's end.
  const double hh = h / 239.0;
  const double ss = s / 240.0;
  const double ll = l / 240.0;
  const double v = ll < 0.5 ? ll * (1 + ss) : ll + ss - ll * ss;
  if (v <= 0) return RGB(0, 0, 0);
  const double m = 2 * ll - v;
  const double sv = (v - m) / v;
  const double h6 = hh * 6;
  const int sextant = static_cast<int>(h6);
  const double f = h6 - sextant;
  const double vsf = v * sv * f;
  const double mid1 = m + vsf;
  const double mid2 = v - vsf;
  double r, g, b;
  switch (sextant) {
    case 1: r = mid2; g = v; b = m; break;
    case 2: r = m; g = v; b = mid1; break;
    case 3: r = m; g = mid2; b = v; break;
    case 4: r = mid1; g = m; b = v; break;
    case 5: r = v; g = m; b = mid2; break;
    default: r = v; g = mid1; b = m; break;  // sextant 0, and the top of the wheel
  }
  auto channel = [](double x) { return RoundToInt(std::min(x, 1.0) * 255); };
  return RGB(channel(r), channel(g), channel(b));
}

TColor DarkenByLuminance(TColor color, uint8_t amount) {
  uint8_t h, s, l;
  ColorToHSL(color, h, s, l);
  const int lum = std::max(int(l) - int(amount), 0);
  return HSLToColor(h, s, static_cast<uint8_t>(lum));
}

TColor LightenByLuminance(TColor color, uint8_t amount) {
  uint8_t h, s, l;
  ColorToHSL(color, h, s, l);
  // Anything above 240 comes out as full luminance (white).
  const int lum = std::min(int(l) + int(amount), 255);
  return HSLToColor(h, s, static_cast<uint8_t>(lum));
}

TColor AdjustColorLuminance(TColor color, int adjustment) {
  if (adjustment < 0) return DarkenByLuminance(color, static_cast<uint8_t>(std::min(-adjustment, 255)));
  if (adjustment > 0) return LightenByLuminance(color, static_cast<uint8_t>(std::min(adjustment, 255)));
  return color;
}

TColor MixColors(TColor color1, TColor color2, uint8_t weight) {
  const TColor c1 = ColorToRGB(color1);
  const TColor c2 = ColorToRGB(color2);
  // The weight is held in single precision; the blend itself is evaluated
  // at full precision.
  const float w = static_cast<float>(weight) / 255.0f;
  const double wd = w;
  auto mix = [wd](int a, int b) { return RoundToInt((1 - wd) * b + wd * a); };
  return RGB(mix(GetRValue(c1), GetRValue(c2)), mix(GetGValue(c1), GetGValue(c2)),
             mix(GetBValue(c1), GetBValue(c2)));
}

TColor XorColors(TColor color1, TColor color2) {
  return TColor((uint32_t(ColorToRGB(color1)) ^ uint32_t(ColorToRGB(color2))) & 0x00FFFFFFu);
}

bool ColorsAreSimilar(TColor color1, TColor color2) {
  uint8_t h1, s1, l1, h2, s2, l2;
  ColorToHSL(color1, h1, s1, l1);
  ColorToHSL(color2, h2, s2, l2);
  return std::abs(int(h1) - int(h2)) < 20 && std::abs(int(l1) - int(l2)) < 60;
}

TColor OppositeHueColor(TColor color, uint8_t luminance) {
  uint8_t h, s, l;
  ColorToHSL(color, h, s, l);
  const int hue = h < 120 ? h + 120 : h - 120;
  return HSLToColor(static_cast<uint8_t>(hue), 240, luminance);
}

// [SECTION] Scheme colours of the gradient visual style

namespace {

// The Office look: the Office colour style while themed drawing is on.
bool OfficeLook(TVxGradientColorStyle style) { return style == gcsMSOffice && ThemedDrawingOn(); }

// The table row of the current colour variant (an unknown value reads as blue).
int SchemeRow() { return XPColorScheme >= 0 && XPColorScheme <= 2 ? XPColorScheme : 0; }

bool SilverScheme() { return XPColorScheme == 2; }

struct TOfficeScheme {
  TColor SelectionFrame, SelectionStart, SelectionStop;
  TColor PanelStart, PanelStop;
  TColor FlatBorder;
  TColor SizeBarStart, SizeBarStop;
};

constexpr TOfficeScheme OfficeSchemes[3] = {
    // blue
    {RGB(0, 0, 128), RGB(255, 238, 194), RGB(255, 217, 160), RGB(227, 239, 255), RGB(153, 187, 234),
     RGB(87, 127, 191), RGB(123, 162, 231), RGB(99, 117, 214)},
    // olive
    {RGB(63, 93, 56), RGB(255, 238, 194), RGB(255, 217, 160), RGB(255, 255, 237), RGB(184, 199, 146),
     RGB(127, 161, 119), RGB(204, 217, 173), RGB(165, 189, 132)},
    // silver
    {RGB(75, 75, 111), RGB(255, 238, 194), RGB(255, 217, 160), RGB(249, 249, 255), RGB(189, 188, 208),
     RGB(159, 159, 177), RGB(196, 200, 212), RGB(177, 179, 200)},
};

const TOfficeScheme& Office() { return OfficeSchemes[SchemeRow()]; }

// Group colours of the Office look, by variant and group kind (special first).
constexpr TVxGroupColors OfficeGroupColors[3][2] = {
    {
        // blue, special
        {RGB(49, 106, 197), clWhite, RGB(239, 243, 255), RGB(49, 106, 197), RGB(106, 154, 222),
         RGB(47, 94, 195), RGB(214, 223, 247), clWhite, RGB(41, 93, 206), RGB(15, 80, 190)},
        // blue, normal
        {clWhite, clWhite, RGB(214, 223, 247), RGB(49, 106, 197), RGB(179, 186, 217), RGB(252, 252, 252),
         RGB(66, 142, 255), RGB(0, 60, 165), RGB(198, 211, 247), clWhite},
    },
    {
        // olive, special
        {RGB(147, 160, 112), clWhite, RGB(246, 246, 236), RGB(147, 160, 112), RGB(169, 183, 129),
         RGB(130, 163, 79), RGB(200, 214, 169), clWhite, RGB(150, 168, 103), RGB(130, 150, 78)},
        // olive, normal
        {RGB(224, 231, 184), clWhite, RGB(246, 246, 236), RGB(147, 160, 112), RGB(202, 213, 190),
         RGB(252, 252, 252), RGB(114, 146, 29), RGB(75, 103, 28), RGB(224, 231, 184), RGB(241, 243, 213)},
    },
    {
        // silver, special
        {RGB(148, 149, 171), clWhite, RGB(240, 241, 245), RGB(178, 180, 191), RGB(193, 199, 222),
         RGB(110, 116, 150), RGB(214, 215, 224), clWhite, RGB(180, 182, 199), RGB(140, 141, 165)},
        // silver, normal
        {RGB(214, 215, 224), clWhite, RGB(240, 241, 245), RGB(178, 180, 191), RGB(195, 197, 209),
         RGB(252, 252, 252), RGB(126, 124, 124), RGB(63, 61, 61), RGB(214, 215, 224), RGB(251, 251, 252)},
    },
};

// Text and hot colours of group captions and of group items in the Office look.
struct TTextHotPair {
  TColor Text, Hot;
};
constexpr TTextHotPair OfficeCaptionText[3] = {
    {RGB(0, 60, 165), RGB(66, 142, 255)},
    {RGB(75, 103, 28), RGB(114, 146, 29)},
    {RGB(63, 61, 61), RGB(126, 124, 124)},
};
constexpr TTextHotPair OfficeItemText[3] = {
    {RGB(33, 93, 198), RGB(66, 142, 255)},
    {RGB(86, 102, 45), RGB(114, 146, 29)},
    {RGB(63, 61, 61), RGB(126, 124, 124)},
};

}  // namespace

void GetSelectionColors(TVxGradientColorStyle style, TColor& frameColor, TColor& startColor,
                        TColor& stopColor) {
  if (OfficeLook(style)) {
    frameColor = Office().SelectionFrame;
    startColor = Office().SelectionStart;
    stopColor = Office().SelectionStop;
  } else {
    frameColor = StyledSystemColor(clHighlight);
    stopColor = MixColors(StyledSystemColor(clHighlight), StyledSystemColor(clWindow), 77);
    startColor = LightenByLuminance(stopColor, 20);
  }
  if (!FullColorDisplay) startColor = stopColor;
}

void GetGradientPanelColors(TVxGradientColorStyle style, TColor& startColor, TColor& stopColor) {
  if (OfficeLook(style)) {
    startColor = Office().PanelStart;
    stopColor = Office().PanelStop;
  } else {
    startColor = StyledSystemColor(clWindow);
    stopColor = DarkenByLuminance(StyledSystemColor(clBtnFace), 10);
  }
}

TColor GetFlatBorderColor(TVxGradientColorStyle style) {
  if (OfficeLook(style)) return Office().FlatBorder;
  return LightenByLuminance(StyledSystemColor(clBtnShadow), 30);
}

void GetStatusBarColors(TVxGradientColorStyle style, TColor& stopColor, TColor& startColor,
                        TColor& frameColor) {
  if (OfficeLook(style)) {
    stopColor = Office().PanelStop;
    startColor = Office().PanelStart;
    frameColor = Office().PanelStop;
  } else {
    stopColor = DarkenByLuminance(StyledSystemColor(clBtnFace), 20);
    startColor = StyledSystemColor(clWindow);
    frameColor = DarkenByLuminance(StyledSystemColor(clBtnFace), 40);
  }
}

void GetSizeBarColors(TVxGradientColorStyle style, TColor& startColor, TColor& stopColor) {
  if (OfficeLook(style)) {
    startColor = Office().SizeBarStart;
    stopColor = Office().SizeBarStop;
  } else {
    startColor = MixColors(clBlack, StyledSystemColor(clBtnFace), 30);
    stopColor = MixColors(clBlack, StyledSystemColor(clBtnFace), 60);
  }
}

// The group routines use system colours as they are.
TVxGroupColors GetGroupColors(TVxGradientColorStyle style, bool special) {
  if (OfficeLook(style)) return OfficeGroupColors[SchemeRow()][special ? 0 : 1];
  TVxGroupColors c{};
  c.BorderColor = clWhite;
  c.Color = clBtnFace;
  c.DividerColor = clHighlight;
  if (special) {
    c.CaptionColor = clHighlight;
    c.CaptionColor2 = clHighlight;
    c.CaptionColorStart = clHighlight;
    c.CaptionColorStop = DarkenByLuminance(clHighlight, 20);
    c.CaptionTextColor = clHighlightText;
    c.CaptionHotColor = LightenByLuminance(clHighlight, 30);
    c.CaptionShadeColor = LightenByLuminance(clHighlight, 30);
  } else {
    c.CaptionColor = clBtnFace;
    c.CaptionColor2 = clWindow;
    c.CaptionColorStart = clWindow;
    c.CaptionColorStop = DarkenByLuminance(clBtnFace, 10);
    c.CaptionShadeColor = DarkenByLuminance(clBtnFace, 20);
    if (SilverScheme()) {
      c.CaptionTextColor = clBlack;
      c.CaptionHotColor = RGB(86, 85, 85);
    } else {
      c.CaptionTextColor = DarkenByLuminance(clHighlight, 30);
      c.CaptionHotColor = clHighlight;
    }
  }
  return c;
}

void GetGroupCaptionColors(TVxGradientColorStyle style, TColor colors[6]) {
  TColor start, stop;
  GetGradientPanelColors(style, start, stop);
  colors[0] = start;
  colors[1] = stop;
  colors[2] = stop;
  colors[3] = start;
  if (OfficeLook(style)) {
    colors[4] = OfficeCaptionText[SchemeRow()].Hot;
    colors[5] = OfficeCaptionText[SchemeRow()].Text;
  } else if (SilverScheme()) {
    colors[4] = RGB(86, 85, 85);
    colors[5] = clBlack;
  } else {
    colors[4] = clHighlight;
    colors[5] = DarkenByLuminance(clHighlight, 30);
  }
}

void GetGroupItemColors(TVxGradientColorStyle style, TColor& textColor, TColor& hotColor) {
  if (OfficeLook(style)) {
    textColor = OfficeItemText[SchemeRow()].Text;
    hotColor = OfficeItemText[SchemeRow()].Hot;
  } else if (SilverScheme()) {
    textColor = RGB(63, 61, 61);
    hotColor = RGB(126, 124, 124);
  } else {
    textColor = DarkenByLuminance(clHighlight, 30);
    hotColor = clHighlight;
  }
}

// [SECTION] Version tests

TVxPlatformVersion RunningPlatformVersion() { return {}; }

bool WindowsVersionAtLeast(int kind, const TVxPlatformVersion& v) {
  const bool nt = v.NTFamily;
  switch (kind) {
    case 0: return v.Major >= 4;
    case 1: return nt && v.Major > 3;
    case 2: return v.Major >= 4 && v.Minor >= 10;
    case 3: return (v.Major >= 4 && v.Minor >= 90) || v.Major > 4;
    case 4: return nt && v.Major > 4;
    case 5: return nt && ((v.Major == 5 && v.Minor > 0) || v.Major > 5);
    case 6: return nt && ((v.Major > 4 && v.Minor > 1) || v.Major > 5);
    case 7: return nt && v.Major > 5;
    case 8: return nt && v.Major > 5 && v.Minor > 0;
    default: return false;
  }
}

bool WindowsVersionIs(int kind, const TVxPlatformVersion& v) {
  const bool nt = v.NTFamily;
  switch (kind) {
    case 0: return !nt && v.Major <= 4 && v.Minor == 0;
    case 1: return nt && v.Major <= 4;
    case 2: return !nt && v.Major <= 4 && v.Minor == 10;
    case 3: return !nt && v.Major <= 4 && v.Minor == 90;
    case 4: return nt && v.Major == 5 && v.Minor == 0;
    case 5: return nt && v.Major == 5 && v.Minor == 1;
    case 6: return nt && v.Major == 5 && v.Minor == 2;
    case 7: return nt && v.Major == 6 && v.Minor == 0;
    case 8: return nt && v.Major == 6 && v.Minor == 1;
    default: return false;
  }
}

bool WindowsVersionAtLeast(int kind) { return WindowsVersionAtLeast(kind, RunningPlatformVersion()); }

bool WindowsVersionIs(int kind) { return WindowsVersionIs(kind, RunningPlatformVersion()); }

// [SECTION] Text output

void DrawTextIn(TCanvas& canvas, const std::string& text, const TRect& rect, unsigned flags) {
  TRect r = rect;
  DrawText(canvas, text, r, flags);
}

void DrawCenteredText(TCanvas& canvas, const std::string& text, const TRect& rect) {
  DrawTextIn(canvas, text, rect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

// [SECTION] Screen geometry
//
// There is no task-bar window here: the window manager's monitors carry
// their work areas, so the desktop's work area is the primary monitor's.

int DesktopWorkArea(TRect& workArea) {
  HMONITOR primary = MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
  for (HMONITOR m : EnumDisplayMonitors()) {
    TMonitorInfo info;
    if (GetMonitorInfo(m, info) && (info.dwFlags & MONITORINFOF_PRIMARY) != 0) {
      primary = m;
      break;
    }
  }
  TMonitorInfo info;
  if (!GetMonitorInfo(primary, info)) {
    workArea = TRect{};
    return 0;
  }
  workArea = info.rcWork;
  const TRect& b = info.rcMonitor;
  const TRect& w = info.rcWork;
  return std::max({w.Top - b.Top, w.Left - b.Left, b.Bottom - w.Bottom, b.Right - w.Right, 0});
}

TRect ControlWorkArea(HWND hwnd) { return MonitorWorkArea(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST)); }

int ControlWorkAreaWidth(HWND hwnd) { return ControlWorkArea(hwnd).Width(); }

TRect MonitorWorkArea(HMONITOR monitor) {
  TMonitorInfo info;
  return GetMonitorInfo(monitor, info) ? info.rcWork : TRect{};
}

TRect MonitorBounds(HMONITOR monitor) {
  TMonitorInfo info;
  return GetMonitorInfo(monitor, info) ? info.rcMonitor : TRect{};
}

HMONITOR MonitorAtPoint(TPoint point) {
  for (HMONITOR m : EnumDisplayMonitors()) {
    if (MonitorBounds(m).Contains(point)) return m;
  }
  return 0;
}

// [SECTION] Small shared routines

TRect CenterRectIn(const TRect& bounds, int width, int height) {
  const int left = bounds.Left + (bounds.Width() - width) / 2;
  const int top = bounds.Top + (bounds.Height() - height) / 2;
  return {left, top, left + width, top + height};
}

std::string StripAccelerators(const std::string& caption) {
  std::string out;
  out.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      // "&&" is a literal ampersand; a single one marks the next character.
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

namespace {

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

std::string ExpandEnvironmentText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '%') {
      const size_t close = text.find('%', i + 1);
      if (close != std::string::npos && close > i + 1) {
        const std::string name = text.substr(i + 1, close - i - 1);
        if (const char* value = std::getenv(name.c_str())) {
          out += value;
          i = close + 1;
          continue;
        }
        // Not set: the reference stays as written.
        out.append(text, i, close - i + 1);
        i = close + 1;
        continue;
      }
    } else if (c == '$' && i + 1 < text.size()) {
      if (text[i + 1] == '{') {
        const size_t close = text.find('}', i + 2);
        if (close != std::string::npos && close > i + 2) {
          const std::string name = text.substr(i + 2, close - i - 2);
          if (const char* value = std::getenv(name.c_str())) {
            out += value;
            i = close + 1;
            continue;
          }
          out.append(text, i, close - i + 1);
          i = close + 1;
          continue;
        }
      } else if (IsNameStart(text[i + 1])) {
        size_t end = i + 2;
        while (end < text.size() && IsNameChar(text[end])) ++end;
        const std::string name = text.substr(i + 1, end - i - 1);
        if (const char* value = std::getenv(name.c_str())) {
          out += value;
        } else {
          out.append(text, i, end - i);
        }
        i = end;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

int CountChar(const std::string& text, char ch) {
  return static_cast<int>(std::count(text.begin(), text.end(), ch));
}

char LastChar(const std::string& text) { return text.empty() ? '\0' : text.back(); }

std::string CopyToNthChar(const std::string& text, char ch, int n) {
  if (n < 1) return std::string();
  int seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ch && ++seen == n) return text.substr(0, i);
  }
  return text;
}

namespace {

// Text metrics of a font through a measuring canvas (no surface).
TTextMetric MetricsOf(const TFont& font) {
  TCanvas canvas;
  canvas.Font().Assign(&font);
  return GetTextMetrics(canvas);
}

}  // namespace

bool FontIsTrueType(const TFont& font) { return MetricsOf(font).tmScalable; }

int FontLineHeight(const TFont& font) { return MetricsOf(font).tmHeight + 2; }

int AverageCharWidth(const TFont& font) {
  TCanvas canvas;
  canvas.Font().Assign(&font);
  const int width = canvas.TextWidth("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return static_cast<int>(Round(width / 52.0));
}

std::unique_ptr<TFont> CreateRotatedFont(const TFont& font, int angle) {
  auto rotated = std::make_unique<TFont>();
  rotated->SetPixelsPerInch(font.PixelsPerInch());
  rotated->SetName(font.Name());
  rotated->SetHeight(font.Height());
  rotated->SetCharset(font.Charset());
  rotated->SetColor(font.Color());
  // Weight is bold or normal; italic, underline and strike-out carry over.
  rotated->SetStyle(font.Style());
  rotated->SetOrientation(angle * 10);
  return rotated;
}
