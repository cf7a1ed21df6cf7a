// Internals of the theme element renderer: how each part looks in each state
// (themes_look.cpp) and how the looks are painted (themes_paint.cpp). The
// colours GetElementColor reports come from the same looks the painter uses,
// so the two cannot drift apart.
#pragma once

#include <string_view>

#include "host/wm/themes.h"

class TCanvas;

namespace themes_detail {

enum class TFamily { None, Button, ComboBox, Spin, Progress, Status, Rebar, Toolbar, Edit, ScrollBar };

// The family a class name names (without case); None for families we do
// not draw.
TFamily FamilyOf(std::string_view name);

// The colours of one part in one state. clNone leaves that layer out.
struct TLook {
  TColor Border = clNone;  // the outline; the dark lines of grippers and separators
  TColor Top = clNone;     // the fill's first gradient colour (top, or left when Sideways)
  TColor Bottom = clNone;  // the fill's last gradient colour
  TColor Ring = clNone;    // a second outline just inside the border
  TColor Glyph = clNone;   // arrows, check marks, radio dots, chevrons
  TColor Light = clNone;   // the light companion of grippers and separators
  TColor Text = clNone;    // text drawn on the part
  bool Sideways = false;   // the gradient runs left to right
};

// The look of the family's part in state (0 = the first state) in variant;
// false when the part or state is not one we draw.
bool LookOf(TFamily family, int part, int state, TThemeColorVariant variant, TLook& look);

// Paints the part with its look into r. The canvas's clip already holds r.
void PaintPart(TCanvas& canvas, TFamily family, int part, int state, const TRect& r, const TLook& look);

// The part's natural size; (0, 0) when it has none.
TSize NaturalSize(TFamily family, int part);

// a moved num/den of the way towards b, per channel, rounded (explicit
// RGB colours only).
TColor MixColor(TColor a, TColor b, int num, int den);

}  // namespace themes_detail
