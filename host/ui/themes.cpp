/*
 * Keeps the theme switches and a renderer that knows no part yet; the single shared instance is
 * built on the first call to ThemeServices.
 */
#include "host/ui/themes.h"

void TThemeServices::SetEnabled(bool value) {
  // Setting the same value again leaves ChangeCount unchanged, so caches are not flushed for
  // nothing.
  if (FEnabled == value) return;
  FEnabled = value;
  ++FChangeCount;
}

void TThemeServices::SetAvailable(bool value) {
  if (FAvailable == value) return;
  FAvailable = value;
  ++FChangeCount;
}

bool TThemeServices::DrawElement(TCanvas&, const TThemedElementDetails&, const TRect&, const TRect*) const {
  return false;  // no element family is drawn yet
}

TColor TThemeServices::GetElementColor(const TThemedElementDetails&, int) const { return clNone; }

TSize TThemeServices::GetElementSize(const TThemedElementDetails&) const { return {}; }

TThemeServices& ThemeServices() {
  static TThemeServices services;
  return services;
}
