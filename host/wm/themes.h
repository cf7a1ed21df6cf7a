// The desktop theme services: whether themed drawing is on, and the drawing
// of themed element parts in their states in our own look (soft vertical
// gradients, 1-pixel rounded borders, an accent highlight for hot and pressed
// parts, greyed disabled parts), in three colour variants.
//
// Families drawn: BUTTON (push button, radio button, check box, group box),
// COMBOBOX (drop-down button), SPIN (four arrows), PROGRESS (tracks and
// chunks), STATUS (background, panes, gripper), REBAR (grippers, band,
// chevrons), TOOLBAR (buttons, split buttons, separators), EDIT (text-entry
// frame and borders) and SCROLLBAR (arrows, thumbs, tracks, grippers, size
// box). For every other family, part or state DrawElement paints nothing
// and reports false, so callers take their classic path; the bar background
// behind rebar bands (part 6) is one of those.
#pragma once

#include <string>
#include <string_view>

#include "host/gfx/colors.h"
#include "host/gfx/types.h"

class TCanvas;

// A themed element part in a state: the family ("BUTTON", "TOOLBAR",
// "COMBOBOX", "SPIN", "PROGRESS", "REBAR", "STATUS", "EDIT", "HEADER",
// "TAB", "EXPLORERBAR", "TRACKBAR", "SCROLLBAR", ...) with the host's part
// and state numbers of that family. Family names compare without case;
// state 0 means the part's first (normal) state.
struct TThemedElementDetails {
  std::string Element;
  int Part = 0;
  int State = 0;
  bool operator==(const TThemedElementDetails&) const = default;
};

// Colour properties the library reads (the host's TMT_* numbers).
constexpr int TMT_BORDERCOLOR = 3801;
constexpr int TMT_FILLCOLOR = 3802;
constexpr int TMT_TEXTCOLOR = 3803;
constexpr int TMT_GRADIENTCOLOR1 = 3810;

// The host's part and state numbers of the families we draw. They live in a
// namespace of their own because library units already name a few of them
// locally; `using namespace ThemeParts;` brings them in.
namespace ThemeParts {

// BUTTON
constexpr int BP_PUSHBUTTON = 1, BP_RADIOBUTTON = 2, BP_CHECKBOX = 3, BP_GROUPBOX = 4, BP_USERBUTTON = 5;
constexpr int PBS_NORMAL = 1, PBS_HOT = 2, PBS_PRESSED = 3, PBS_DISABLED = 4, PBS_DEFAULTED = 5;
constexpr int RBS_UNCHECKEDNORMAL = 1, RBS_UNCHECKEDHOT = 2, RBS_UNCHECKEDPRESSED = 3, RBS_UNCHECKEDDISABLED = 4,
              RBS_CHECKEDNORMAL = 5, RBS_CHECKEDHOT = 6, RBS_CHECKEDPRESSED = 7, RBS_CHECKEDDISABLED = 8;
constexpr int CBS_UNCHECKEDNORMAL = 1, CBS_UNCHECKEDHOT = 2, CBS_UNCHECKEDPRESSED = 3, CBS_UNCHECKEDDISABLED = 4,
              CBS_CHECKEDNORMAL = 5, CBS_CHECKEDHOT = 6, CBS_CHECKEDPRESSED = 7, CBS_CHECKEDDISABLED = 8,
              CBS_MIXEDNORMAL = 9, CBS_MIXEDHOT = 10, CBS_MIXEDPRESSED = 11, CBS_MIXEDDISABLED = 12;
constexpr int GBS_NORMAL = 1, GBS_DISABLED = 2;

// COMBOBOX
constexpr int CP_DROPDOWNBUTTON = 1;
constexpr int CBXS_NORMAL = 1, CBXS_HOT = 2, CBXS_PRESSED = 3, CBXS_DISABLED = 4;

// SPIN: UPHORZ points right (the increasing direction), DOWNHORZ left.
constexpr int SPNP_UP = 1, SPNP_DOWN = 2, SPNP_UPHORZ = 3, SPNP_DOWNHORZ = 4;
constexpr int UPS_NORMAL = 1, UPS_HOT = 2, UPS_PRESSED = 3, UPS_DISABLED = 4;
constexpr int DNS_NORMAL = 1, DNS_HOT = 2, DNS_PRESSED = 3, DNS_DISABLED = 4;
constexpr int UPHZS_NORMAL = 1, UPHZS_HOT = 2, UPHZS_PRESSED = 3, UPHZS_DISABLED = 4;
constexpr int DNHZS_NORMAL = 1, DNHZS_HOT = 2, DNHZS_PRESSED = 3, DNHZS_DISABLED = 4;

// PROGRESS
constexpr int PP_BAR = 1, PP_BARVERT = 2, PP_CHUNK = 3, PP_CHUNKVERT = 4;

// STATUS (part 0 is the bar's background)
constexpr int SP_BACKGROUND = 0, SP_PANE = 1, SP_GRIPPERPANE = 2, SP_GRIPPER = 3;

// REBAR (RP_BACKGROUND is not drawn: DrawElement reports false for it)
constexpr int RP_GRIPPER = 1, RP_GRIPPERVERT = 2, RP_BAND = 3, RP_CHEVRON = 4, RP_CHEVRONVERT = 5,
              RP_BACKGROUND = 6;
constexpr int CHEVS_NORMAL = 1, CHEVS_HOT = 2, CHEVS_PRESSED = 3;

// TOOLBAR
constexpr int TP_BUTTON = 1, TP_DROPDOWNBUTTON = 2, TP_SPLITBUTTON = 3, TP_SPLITBUTTONDROPDOWN = 4,
              TP_SEPARATOR = 5, TP_SEPARATORVERT = 6;
constexpr int TS_NORMAL = 1, TS_HOT = 2, TS_PRESSED = 3, TS_DISABLED = 4, TS_CHECKED = 5, TS_HOTCHECKED = 6;

// EDIT
constexpr int EP_EDITTEXT = 1, EP_EDITBORDER_NOSCROLL = 6, EP_EDITBORDER_HSCROLL = 7, EP_EDITBORDER_VSCROLL = 8,
              EP_EDITBORDER_HVSCROLL = 9;
constexpr int ETS_NORMAL = 1, ETS_HOT = 2, ETS_SELECTED = 3, ETS_DISABLED = 4, ETS_FOCUSED = 5, ETS_READONLY = 6,
              ETS_ASSIST = 7;
// The states of the four border parts (the same numbers for each).
constexpr int EPSN_NORMAL = 1, EPSN_HOT = 2, EPSN_FOCUSED = 3, EPSN_DISABLED = 4;

// SCROLLBAR
constexpr int SBP_ARROWBTN = 1, SBP_THUMBBTNHORZ = 2, SBP_THUMBBTNVERT = 3, SBP_LOWERTRACKHORZ = 4,
              SBP_UPPERTRACKHORZ = 5, SBP_LOWERTRACKVERT = 6, SBP_UPPERTRACKVERT = 7, SBP_GRIPPERHORZ = 8,
              SBP_GRIPPERVERT = 9, SBP_SIZEBOX = 10;
constexpr int ABS_UPNORMAL = 1, ABS_UPHOT = 2, ABS_UPPRESSED = 3, ABS_UPDISABLED = 4, ABS_DOWNNORMAL = 5,
              ABS_DOWNHOT = 6, ABS_DOWNPRESSED = 7, ABS_DOWNDISABLED = 8, ABS_LEFTNORMAL = 9, ABS_LEFTHOT = 10,
              ABS_LEFTPRESSED = 11, ABS_LEFTDISABLED = 12, ABS_RIGHTNORMAL = 13, ABS_RIGHTHOT = 14,
              ABS_RIGHTPRESSED = 15, ABS_RIGHTDISABLED = 16;
// Thumbs, tracks and grippers.
constexpr int SCRBS_NORMAL = 1, SCRBS_HOT = 2, SCRBS_PRESSED = 3, SCRBS_DISABLED = 4;
constexpr int SZB_RIGHTALIGN = 1, SZB_LEFTALIGN = 2;

}  // namespace ThemeParts

// The colour variants of the desktop theme (the ThemeManager's ColorName).
enum TThemeColorVariant : int { tcvBlue = 0, tcvOlive = 1, tcvSilver = 2 };

// The variant the registry names: current user, key
// \Software\Microsoft\Windows\CurrentVersion\ThemeManager, value ColorName:
// "HOMESTEAD" olive, "METALLIC" silver (any case), anything else or nothing
// readable blue.
TThemeColorVariant ReadThemeColorVariant();

class TThemeServices {
public:
  // Available: the desktop offers themes; Enabled: themed drawing is on now.
  bool Available() const { return FAvailable; }
  bool Enabled() const { return FAvailable && FEnabled; }
  // The host switch between the themed and the classic look (tests run both).
  // A change sends WM_THEMECHANGED to every window.
  void SetEnabled(bool value);
  void SetAvailable(bool value);

  // The colour variant the parts are drawn in. A new object starts blue; the
  // process-wide one starts with the registry's variant.
  TThemeColorVariant ColorVariant() const { return FVariant; }
  // A change sends WM_THEMECHANGED to every window.
  void SetColorVariant(TThemeColorVariant value);
  // The desktop's theme changed: re-reads the colour variant from the
  // registry, bumps ChangeCount and sends WM_THEMECHANGED to every window
  // (top-level windows and all their children).
  void NotifyThemeChanged();

  // Draws the part into r (clipped to r and to clip when given); false when
  // themed drawing is off or the renderer does not know the part or state.
  bool DrawElement(TCanvas& canvas, const TThemedElementDetails& details, const TRect& r,
                   const TRect* clip = nullptr) const;
  // The part's colour property as DrawElement paints it, or clNone when it
  // has none (or themed drawing is off): TMT_BORDERCOLOR the outline (the
  // dark lines of grippers and separators), TMT_GRADIENTCOLOR1 the first
  // colour of the fill's gradient (top, or left for sideways gradients),
  // TMT_FILLCOLOR the fill's middle colour, TMT_TEXTCOLOR the colour of text
  // on the part.
  TColor GetElementColor(const TThemedElementDetails& details, int property) const;
  // The part's natural size (check box, radio button, arrows, grippers, ...);
  // (0, 0) for parts that fill whatever rectangle they get.
  TSize GetElementSize(const TThemedElementDetails& details) const;
  // Draws text in r with the canvas's font in the part's text colour, over
  // a transparent background; flags are DrawText's (layout and alignment).
  // False (nothing drawn) when themed drawing is off or the part is not one
  // we draw.
  bool DrawThemedText(TCanvas& canvas, const TThemedElementDetails& details, std::string_view text,
                      const TRect& r, unsigned flags) const;

  // Bumped on every switch so cached theme facts can notice.
  unsigned ChangeCount() const { return FChangeCount; }

private:
  friend TThemeServices& ThemeServices();
  void Changed();

  bool FAvailable = false;
  bool FEnabled = true;
  TThemeColorVariant FVariant = tcvBlue;
  unsigned FChangeCount = 0;
};

// The process-wide theme services object.
TThemeServices& ThemeServices();
