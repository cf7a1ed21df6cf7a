// The desktop theme services: whether themed drawing is on, and the drawing
// of themed element parts in their states. The element renderer (our own look
// in the manner of a current desktop theme) grows family by family; until a
// family is drawn, DrawElement paints nothing for it and reports false.
#pragma once

#include <string>

#include "host/gfx/colors.h"
#include "host/gfx/types.h"

class TCanvas;

// A themed element part in a state: the family ("BUTTON", "TOOLBAR",
// "COMBOBOX", "SPIN", "PROGRESS", "REBAR", "STATUS", "EDIT", "HEADER",
// "TAB", "EXPLORERBAR", "TRACKBAR", "SCROLLBAR", ...) with the host's part
// and state numbers of that family.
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

class TThemeServices {
public:
  // Available: the desktop offers themes; Enabled: themed drawing is on now.
  bool Available() const { return FAvailable; }
  bool Enabled() const { return FAvailable && FEnabled; }
  // The host switch between the themed and the classic look (tests run both).
  void SetEnabled(bool value);
  void SetAvailable(bool value);

  // Draws the part into r (clipped to clip when given); false when the
  // renderer does not know the part.
  bool DrawElement(TCanvas& canvas, const TThemedElementDetails& details, const TRect& r,
                   const TRect* clip = nullptr) const;
  // The part's colour property, or clNone when it has none.
  TColor GetElementColor(const TThemedElementDetails& details, int property) const;
  TSize GetElementSize(const TThemedElementDetails& details) const;

  // Bumped on every switch so cached theme facts can notice.
  unsigned ChangeCount() const { return FChangeCount; }

private:
  bool FAvailable = false;
  bool FEnabled = true;
  unsigned FChangeCount = 0;
};

// The process-wide theme services object.
TThemeServices& ThemeServices();
