// The colours of the themed parts: a neutral light-grey base shared by the
// colour variants, and per variant the accents of hot and pressed parts,
// glyphs, progress chunks and bars.
#include <cctype>

#include "host/wm/themes_internal.h"

using namespace ThemeParts;

namespace themes_detail {

// Matches without case by upper-casing each byte of name and comparing it with the upper-case
// table entries. Entries of another length are skipped before any byte is compared, so an empty
// name, or one with extra spaces, gives None. For example, "ScrollBar" upper-cases to "SCROLLBAR"
// and gives TFamily::ScrollBar.
TFamily FamilyOf(std::string_view name) {
  struct TName {
    const char* Name;
    TFamily Family;
  };
  static constexpr TName names[] = {
      {"BUTTON", TFamily::Button},   {"COMBOBOX", TFamily::ComboBox}, {"SPIN", TFamily::Spin},
      {"PROGRESS", TFamily::Progress}, {"STATUS", TFamily::Status},   {"REBAR", TFamily::Rebar},
      {"TOOLBAR", TFamily::Toolbar}, {"EDIT", TFamily::Edit},         {"SCROLLBAR", TFamily::ScrollBar},
  };
  for (const TName& n : names) {
    const std::string_view want = n.Name;
    if (want.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < want.size() && same; ++i)
      same = std::toupper(static_cast<unsigned char>(name[i])) == want[i];
    if (same) return n.Family;
  }
  return TFamily::None;
}

// A zero or negative den returns a unchanged. Each channel adds (cb - ca) * num / den, rounded
// half away from zero: the ±den term turns the truncating division into rounding. For example, a =
// 0, b = 255, num = 1, den = 2 gives (510 + 2) / 4 = 128; going the other way, from 255 to 0,
// gives 255 + (-512 / 4) = 127.
TColor MixColor(TColor a, TColor b, int num, int den) {
  if (den <= 0) return a;
  auto channel = [&](int ca, int cb) { return ca + ((cb - ca) * 2 * num + (cb >= ca ? den : -den)) / (2 * den); };
  return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
             channel(GetBValue(a), GetBValue(b)));
}

namespace {

// The colours that change with the variant.
struct TAccent {
  // The hot and pressed triples are border, gradient top and gradient bottom, in the order Panel
  // takes them.
  TColor HotBorder, HotTop, HotBottom;
  TColor PressedBorder, PressedTop, PressedBottom;
  TColor DefaultRing;  // inside the border of the default push button
  TColor Glyph;        // arrows, marks, chevrons
  TColor ChunkTop, ChunkBottom;
  TColor BarTop, BarBottom, BarLine;  // status bar and rebar bands; separators
  TColor GripDark;                    // the dots of status and rebar grippers
  TColor GroupText;                   // group box captions
};

// Each row gives the fifteen colours in TAccent's field order. LookOf indexes the rows by the
// variant's value, so their order must follow the variants from tcvBlue to tcvSilver.
constexpr TAccent kAccents[3] = {
    // blue
    {RGB(60, 127, 177), RGB(234, 246, 253), RGB(190, 228, 250), RGB(44, 98, 139), RGB(214, 236, 250),
     RGB(150, 204, 236), RGB(166, 210, 240), RGB(46, 64, 104), RGB(120, 190, 250), RGB(30, 110, 205),
     RGB(236, 241, 249), RGB(214, 223, 238), RGB(176, 190, 214), RGB(128, 146, 178), RGB(0, 70, 160)},
    // olive
    {RGB(122, 142, 68), RGB(246, 249, 234), RGB(214, 228, 172), RGB(90, 108, 44), RGB(236, 242, 214),
     RGB(184, 204, 128), RGB(204, 220, 160), RGB(74, 88, 40), RGB(186, 206, 120), RGB(112, 138, 48),
     RGB(242, 242, 230), RGB(224, 226, 204), RGB(196, 200, 164), RGB(150, 156, 110), RGB(82, 100, 30)},
    // silver
    {RGB(122, 122, 152), RGB(250, 250, 253), RGB(216, 216, 230), RGB(88, 88, 116), RGB(238, 238, 245),
     RGB(186, 186, 206), RGB(200, 200, 220), RGB(64, 64, 84), RGB(190, 190, 210), RGB(112, 112, 142),
     RGB(244, 244, 247), RGB(224, 224, 232), RGB(190, 190, 204), RGB(140, 140, 156), RGB(70, 70, 100)},
};

// The neutral base.
constexpr TColor kText = RGB(0, 0, 0);
constexpr TColor kWhite = RGB(255, 255, 255);
constexpr TColor kDisabledText = RGB(160, 160, 160);  // also disabled glyphs
constexpr TColor kDisabledBorder = RGB(173, 178, 181);
constexpr TColor kDisabledFill = RGB(244, 244, 244);
constexpr TColor kButtonBorder = RGB(112, 112, 112), kButtonTop = RGB(242, 242, 242),
                 kButtonBottom = RGB(230, 230, 230);
// Small buttons: combo-box and spin buttons, scroll arrows and thumbs.
constexpr TColor kSmallBorder = RGB(155, 155, 155), kSmallTop = RGB(246, 246, 246),
                 kSmallBottom = RGB(222, 222, 222);
// Check boxes and radio buttons: a sunken gradient, darker at the top.
constexpr TColor kBoxBorder = RGB(112, 112, 112), kBoxTop = RGB(222, 222, 222), kBoxBottom = RGB(250, 250, 250);
constexpr TColor kBoxDisabledBorder = RGB(188, 188, 188);
constexpr TColor kGroupBorder = RGB(208, 208, 208), kGroupDisabledBorder = RGB(228, 228, 228);
constexpr TColor kEditBorder = RGB(171, 173, 179), kEditDisabledBorder = RGB(217, 217, 217),
                 kEditAssistFill = RGB(255, 255, 225);
constexpr TColor kTrackBorder = RGB(188, 188, 188), kTrackTop = RGB(230, 230, 230), kTrackBottom = RGB(246, 246, 246);
constexpr TColor kScrollTrackTop = RGB(234, 234, 234), kScrollTrackBottom = RGB(246, 246, 246),
                 kScrollTrackHotTop = RGB(222, 222, 222), kScrollTrackHotBottom = RGB(240, 240, 240);
constexpr TColor kScrollGrip = RGB(130, 130, 130), kScrollGripDisabled = RGB(200, 200, 200);
constexpr TColor kSizeBoxFill = RGB(240, 240, 240), kSizeBoxDots = RGB(150, 150, 150);

// The four states most parts share.
enum TBasic { bsNormal, bsHot, bsPressed, bsDisabled };

// Sets only the border and the two gradient ends. Ring, Glyph, Light and Text keep what the
// caller's reset or earlier steps left.
void Panel(TLook& l, TColor border, TColor top, TColor bottom) {
  l.Border = border;
  l.Top = top;
  l.Bottom = bottom;
}

// A small button (combo, spin, scroll arrow, thumb) in a basic state.
void SmallButton(TLook& l, const TAccent& a, TBasic s) {
  switch (s) {
    case bsNormal: Panel(l, kSmallBorder, kSmallTop, kSmallBottom); break;
    case bsHot: Panel(l, a.HotBorder, a.HotTop, a.HotBottom); break;
    case bsPressed: Panel(l, a.PressedBorder, a.PressedTop, a.PressedBottom); break;
    case bsDisabled: Panel(l, kDisabledBorder, kDisabledFill, kDisabledFill); break;
  }
  // The glyph colour is always set here. The scroll-bar thumb clears it again afterwards, because
  // a thumb has no arrow.
  l.Glyph = s == bsDisabled ? kDisabledText : a.Glyph;
  l.Text = s == bsDisabled ? kDisabledText : kText;
}

bool ButtonLook(int part, int state, const TAccent& a, TLook& l) {
  switch (part) {
    case BP_PUSHBUTTON:
      switch (state) {
        case PBS_NORMAL: Panel(l, kButtonBorder, kButtonTop, kButtonBottom); break;
        case PBS_HOT: Panel(l, a.HotBorder, a.HotTop, a.HotBottom); break;
        case PBS_PRESSED: Panel(l, a.PressedBorder, a.PressedTop, a.PressedBottom); break;
        case PBS_DISABLED: Panel(l, kDisabledBorder, kDisabledFill, kDisabledFill); break;
        // The default button keeps the normal fill under the hot border and adds a ring. The
        // painter draws the ring just inside the border and shrinks the gradient by one more
        // pixel.
        case PBS_DEFAULTED:
          Panel(l, a.HotBorder, kButtonTop, kButtonBottom);
          l.Ring = a.DefaultRing;
          break;
        default: return false;
      }
      l.Text = state == PBS_DISABLED ? kDisabledText : kText;
      return true;
    case BP_RADIOBUTTON:
    case BP_CHECKBOX: {
      // A check box has twelve states (unchecked, checked and mixed, four of each); a radio button
      // has eight.
      const int states = part == BP_CHECKBOX ? 12 : 8;
      if (state < 1 || state > states) return false;
      // States come in groups of four in TBasic order. For example, state 6 gives (6 - 1) % 4 = 1,
      // which is hot; since 6 > 4, the box also gets a mark.
      const TBasic s = TBasic((state - 1) % 4);
      switch (s) {
        case bsNormal: Panel(l, kBoxBorder, kBoxTop, kBoxBottom); break;
        // Hot and pressed boxes swap the accent's top and bottom. This keeps them darker at the
        // top, like the sunken normal box.
        case bsHot: Panel(l, a.HotBorder, a.HotBottom, a.HotTop); break;
        case bsPressed: Panel(l, a.PressedBorder, a.PressedBottom, a.PressedTop); break;
        case bsDisabled: Panel(l, kBoxDisabledBorder, kDisabledFill, kDisabledFill); break;
      }
      // The mark (check, mixed square or dot) only when not unchecked.
      if (state > 4) l.Glyph = s == bsDisabled ? kDisabledText : a.Glyph;
      l.Text = s == bsDisabled ? kDisabledText : kText;
      return true;
    }
    // Only the outline and the caption colour are set; a group box has no fill.
    case BP_GROUPBOX:
      if (state != GBS_NORMAL && state != GBS_DISABLED) return false;
      l.Border = state == GBS_NORMAL ? kGroupBorder : kGroupDisabledBorder;
      l.Text = state == GBS_NORMAL ? a.GroupText : kDisabledText;
      return true;
    default: return false;
  }
}

bool ToolbarLook(int part, int state, const TAccent& a, TLook& l) {
  switch (part) {
    case TP_BUTTON:
    case TP_DROPDOWNBUTTON:
    case TP_SPLITBUTTON:
    case TP_SPLITBUTTONDROPDOWN:
      // Flat until hot, pressed or checked; the drop-down arrows always show.
      switch (state) {
        // Normal and disabled buttons set no border or fill, so the painter draws no panel. Only
        // the drop-down arrow, if any, shows.
        case TS_NORMAL:
        case TS_DISABLED: break;
        case TS_HOT: Panel(l, a.HotBorder, a.HotTop, a.HotBottom); break;
        case TS_PRESSED: Panel(l, a.PressedBorder, a.PressedTop, a.PressedBottom); break;
        // A checked button uses one colour for both ends, so the painter fills it solid instead of
        // drawing gradient rows.
        case TS_CHECKED: Panel(l, a.PressedBorder, a.HotTop, a.HotTop); break;
        case TS_HOTCHECKED: Panel(l, a.PressedBorder, a.HotBottom, a.PressedBottom); break;
        default: return false;
      }
      l.Text = state == TS_DISABLED ? kDisabledText : kText;
      if (part == TP_DROPDOWNBUTTON || part == TP_SPLITBUTTONDROPDOWN)
        l.Glyph = state == TS_DISABLED ? kDisabledText : a.Glyph;
      return true;
    case TP_SEPARATOR:
    case TP_SEPARATORVERT:
      // Separators accept any state up to TS_HOTCHECKED and look the same in all of them.
      if (state > TS_HOTCHECKED) return false;
      l.Border = a.BarLine;
      l.Light = kWhite;
      l.Text = kText;
      return true;
    default: return false;
  }
}

bool EditLook(int part, int state, const TAccent& a, TLook& l) {
  if (part == EP_EDITTEXT) {
    switch (state) {
      case ETS_NORMAL: Panel(l, kEditBorder, kWhite, kWhite); break;
      case ETS_HOT: Panel(l, a.HotBorder, kWhite, kWhite); break;
      case ETS_SELECTED:
        Panel(l, a.PressedBorder, kWhite, kWhite);
        // A selected edit gets a ring in the accent's hot bottom colour inside the pressed border.
        l.Ring = a.HotBottom;
        break;
      case ETS_DISABLED: Panel(l, kEditDisabledBorder, kDisabledFill, kDisabledFill); break;
      case ETS_FOCUSED: Panel(l, a.PressedBorder, kWhite, kWhite); break;
      case ETS_READONLY: Panel(l, kEditBorder, kDisabledFill, kDisabledFill); break;
      case ETS_ASSIST: Panel(l, kEditBorder, kEditAssistFill, kEditAssistFill); break;
      default: return false;
    }
    l.Text = state == ETS_DISABLED ? kDisabledText : kText;
    return true;
  }
  // This range test relies on the border parts' constants being contiguous. The border parts set
  // no fill, so the painter draws only the outline.
  if (part >= EP_EDITBORDER_NOSCROLL && part <= EP_EDITBORDER_HVSCROLL) {
    switch (state) {
      case EPSN_NORMAL: l.Border = kEditBorder; break;
      case EPSN_HOT: l.Border = a.HotBorder; break;
      case EPSN_FOCUSED: l.Border = a.PressedBorder; break;
      case EPSN_DISABLED: l.Border = kEditDisabledBorder; break;
      default: return false;
    }
    l.Text = state == EPSN_DISABLED ? kDisabledText : kText;
    return true;
  }
  return false;
}

bool ScrollBarLook(int part, int state, const TAccent& a, TLook& l) {
  if (part == SBP_ARROWBTN) {
    // Arrow states come in four groups of four basic states, one group per direction. The painter
    // takes the direction from (state - 1) / 4. For example, state 7 is basic (7 - 1) % 4 = 2
    // (pressed), pointing in direction 1 (down).
    if (state < ABS_UPNORMAL || state > ABS_RIGHTDISABLED) return false;
    SmallButton(l, a, TBasic((state - 1) % 4));
    return true;
  }
  if (part == SBP_SIZEBOX) {
    if (state != SZB_RIGHTALIGN && state != SZB_LEFTALIGN) return false;
    // The size box has no border and a solid fill. Glyph and Light hold the dark and light halves
    // of its corner dots.
    Panel(l, clNone, kSizeBoxFill, kSizeBoxFill);
    l.Glyph = kSizeBoxDots;
    l.Light = kWhite;
    l.Text = kText;
    return true;
  }
  // Every part in this range that is neither a thumb nor a gripper falls to the track branch
  // below.
  if (part < SBP_THUMBBTNHORZ || part > SBP_GRIPPERVERT) return false;
  if (state < SCRBS_NORMAL || state > SCRBS_DISABLED) return false;
  // The four scroll-bar states map onto TBasic by subtracting one.
  const TBasic s = TBasic(state - 1);
  l.Text = s == bsDisabled ? kDisabledText : kText;
  switch (part) {
    case SBP_THUMBBTNHORZ:
    case SBP_THUMBBTNVERT:
      SmallButton(l, a, s);
      l.Glyph = clNone;
      // A vertical thumb's gradient runs left to right, across the thumb.
      l.Sideways = part == SBP_THUMBBTNVERT;
      return true;
    case SBP_GRIPPERHORZ:
    case SBP_GRIPPERVERT: {
      // The gripper's dark line colour is looked up by basic state, in TBasic order.
      const TColor dark[4] = {kScrollGrip, a.HotBorder, a.PressedBorder, kScrollGripDisabled};
      l.Border = dark[s];
      l.Light = kWhite;
      return true;
    }
    default: {  // the four tracks
      switch (s) {
        case bsNormal: Panel(l, clNone, kScrollTrackTop, kScrollTrackBottom); break;
        case bsHot: Panel(l, clNone, kScrollTrackHotTop, kScrollTrackHotBottom); break;
        // A pressed track swaps the pressed accent's ends, so it is darker at the top.
        case bsPressed: Panel(l, clNone, a.PressedBottom, a.PressedTop); break;
        case bsDisabled: Panel(l, clNone, kDisabledFill, kDisabledFill); break;
      }
      l.Sideways = part == SBP_LOWERTRACKVERT || part == SBP_UPPERTRACKVERT;
      return true;
    }
  }
}

}  // namespace

bool LookOf(TFamily family, int part, int state, TThemeColorVariant variant, TLook& look) {
  // The look is reset first, so every layer a branch does not set stays clNone and is skipped by
  // the painter. A variant outside the known range falls back to the blue accents. State 0 counts
  // as state 1, as it does in PaintPart, so the look and the painting agree on the state.
  look = TLook{};
  const TAccent& a = kAccents[variant >= tcvBlue && variant <= tcvSilver ? variant : tcvBlue];
  if (state == 0) state = 1;
  switch (family) {
    case TFamily::Button: return ButtonLook(part, state, a, look);
    case TFamily::ComboBox:
    case TFamily::Spin:
      // A combo box draws only its drop-down button; a spin control draws the parts from SPNP_UP
      // to SPNP_DOWNHORZ.
      if (family == TFamily::ComboBox ? part != CP_DROPDOWNBUTTON : (part < SPNP_UP || part > SPNP_DOWNHORZ))
        return false;
      if (state > 4) return false;
      SmallButton(look, a, TBasic(state - 1));
      return true;
    case TFamily::Progress:
      // Progress, status and rebar grippers and bands have only the one state.
      if (state != 1) return false;
      look.Text = kText;
      switch (part) {
        case PP_BAR:
        case PP_BARVERT: Panel(look, kTrackBorder, kTrackTop, kTrackBottom); break;
        case PP_CHUNK:
        case PP_CHUNKVERT: Panel(look, clNone, a.ChunkTop, a.ChunkBottom); break;
        default: return false;
      }
      look.Sideways = part == PP_BARVERT || part == PP_CHUNKVERT;
      return true;
    case TFamily::Status:
      if (state != 1) return false;
      look.Text = kText;
      switch (part) {
        case SP_BACKGROUND: Panel(look, a.BarLine, a.BarTop, a.BarBottom); return true;
        case SP_PANE:
          look.Border = a.BarLine;
          look.Light = kWhite;
          return true;
        // Only Text is set, so the painter draws nothing here.
        case SP_GRIPPERPANE: return true;  // the plain pane: the background shows through
        case SP_GRIPPER:
          look.Border = a.GripDark;
          look.Light = kWhite;
          return true;
        default: return false;
      }
    case TFamily::Rebar:
      look.Text = kText;
      switch (part) {
        case RP_GRIPPER:
        case RP_GRIPPERVERT:
          if (state != 1) return false;
          look.Border = a.GripDark;
          look.Light = kWhite;
          return true;
        case RP_BAND:
          if (state != 1) return false;
          Panel(look, a.BarLine, a.BarTop, a.BarBottom);
          look.Light = kWhite;
          return true;
        case RP_CHEVRON:
        case RP_CHEVRONVERT:
          switch (state) {
            // A normal chevron stays flat, but its glyph is drawn in every state.
            case CHEVS_NORMAL: break;
            case CHEVS_HOT: Panel(look, a.HotBorder, a.HotTop, a.HotBottom); break;
            case CHEVS_PRESSED: Panel(look, a.PressedBorder, a.PressedTop, a.PressedBottom); break;
            default: return false;
          }
          look.Glyph = a.Glyph;
          return true;
        default: return false;
      }
    case TFamily::Toolbar: return ToolbarLook(part, state, a, look);
    case TFamily::Edit: return EditLook(part, state, a, look);
    case TFamily::ScrollBar: return ScrollBarLook(part, state, a, look);
    case TFamily::None: return false;
  }
  return false;
}

// Parts listed here are drawn at a fixed size centred in whatever rectangle they get. For example,
// check and radio boxes are 13 x 13 in the painter's CentredSquare, and scroll grippers draw four
// lines in an 8 x 8 square. Every other part answers (0, 0) and fills the rectangle it is given.
TSize NaturalSize(TFamily family, int part) {
  switch (family) {
    case TFamily::Button:
      if (part == BP_RADIOBUTTON || part == BP_CHECKBOX) return {13, 13};
      return {};
    case TFamily::ComboBox: return part == CP_DROPDOWNBUTTON ? TSize{17, 17} : TSize{};
    case TFamily::Spin:
      if (part == SPNP_UP || part == SPNP_DOWN) return {16, 9};
      if (part == SPNP_UPHORZ || part == SPNP_DOWNHORZ) return {9, 16};
      return {};
    case TFamily::Status: return part == SP_GRIPPER ? TSize{12, 12} : TSize{};
    case TFamily::Rebar:
      if (part == RP_GRIPPER) return {5, 5};
      if (part == RP_GRIPPERVERT) return {5, 5};
      if (part == RP_CHEVRON || part == RP_CHEVRONVERT) return {14, 14};
      return {};
    case TFamily::Toolbar:
      if (part == TP_SEPARATOR || part == TP_SEPARATORVERT) return {6, 6};
      if (part == TP_SPLITBUTTONDROPDOWN) return {13, 13};
      return {};
    case TFamily::ScrollBar:
      switch (part) {
        case SBP_ARROWBTN:
        case SBP_SIZEBOX: return {17, 17};
        case SBP_THUMBBTNHORZ:
        case SBP_THUMBBTNVERT: return {8, 8};
        case SBP_GRIPPERHORZ:
        case SBP_GRIPPERVERT: return {8, 8};
        default: return {};
      }
    default: return {};
  }
}

}  // namespace themes_detail
