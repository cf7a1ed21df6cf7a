/*
 * Keeps the theme switches and colour variant, and turns themed-element requests into painting
 * through helpers in themes_detail. Each drawing or query method first checks Enabled, maps the
 * element name to a family, and asks LookOf for the look of that part, state and variant. When
 * LookOf does not know them, the answer is false, clNone or an empty size, so callers fall back to
 * classic drawing. Every switch or variant change bumps the counter and broadcasts
 * WM_THEMECHANGED. The process-wide object reads its variant from the registry once, on first use.
 */
#include "host/wm/themes.h"

#include <cctype>
#include <exception>
#include <vector>

#include "host/core/registry.h"
#include "host/gfx/graphics.h"
#include "host/gfx/text.h"
#include "host/wm/themes_internal.h"
#include "host/wm/winapi.h"

using themes_detail::FamilyOf;
using themes_detail::LookOf;
using themes_detail::TFamily;
using themes_detail::TLook;

namespace {

// Every window, top-level windows first and then their children, collected
// before the first message so that a window a handler creates or destroys
// does not disturb the walk.
void SendThemeChangedToAllWindows() {
  std::vector<HWND> windows;
  EnumWindows([&](HWND top) {
    windows.push_back(top);
    EnumChildWindows(top, [&](HWND child) {
      windows.push_back(child);
      return true;
    });
    return true;
  });
  // IsWindow skips any window that an earlier handler destroyed.
  for (HWND hwnd : windows)
    if (IsWindow(hwnd)) SendMessage(hwnd, WM_THEMECHANGED);
}

}  // namespace

TThemeColorVariant ReadThemeColorVariant() {
  try {
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly("\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager")) return tcvBlue;
    std::string name = reg.ReadString("ColorName");
    // Upper-casing makes the match ignore case: "Metallic" becomes "METALLIC" and gives silver.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == "HOMESTEAD") return tcvOlive;
    if (name == "METALLIC") return tcvSilver;
  } catch (const std::exception&) {
    // An unreadable registry or a value of another type means the default.
  }
  return tcvBlue;
}

void TThemeServices::Changed() {
  ++FChangeCount;
  SendThemeChangedToAllWindows();
}

void TThemeServices::SetEnabled(bool value) {
  // Setting the current value returns early, without bumping the counter or broadcasting.
  if (FEnabled == value) return;
  FEnabled = value;
  Changed();
}

void TThemeServices::SetAvailable(bool value) {
  if (FAvailable == value) return;
  FAvailable = value;
  Changed();
}

void TThemeServices::SetColorVariant(TThemeColorVariant value) {
  // Out-of-range values such as 3 or -1 become blue before the comparison, so setting 5 while blue
  // changes nothing.
  if (value < tcvBlue || value > tcvSilver) value = tcvBlue;
  if (FVariant == value) return;
  FVariant = value;
  Changed();
}

void TThemeServices::NotifyThemeChanged() {
  // Broadcasts even when the registry gives back the same variant.
  FVariant = ReadThemeColorVariant();
  Changed();
}

bool TThemeServices::DrawElement(TCanvas& canvas, const TThemedElementDetails& details, const TRect& r,
                                 const TRect* clip) const {
  if (!Enabled()) return false;
  const TFamily family = FamilyOf(details.Element);
  TLook look;
  if (!LookOf(family, details.Part, details.State, FVariant, look)) return false;
  // A known part with an empty rectangle still reports true, so the caller treats it as themed and
  // paints nothing.
  if (r.IsEmpty()) return true;
  // Saving and restoring keeps the narrowed clip from reaching the caller's later drawing.
  const int saved = canvas.SaveState();
  canvas.IntersectClipRect(r);
  if (clip) canvas.IntersectClipRect(*clip);
  themes_detail::PaintPart(canvas, family, details.Part, details.State, r, look);
  canvas.RestoreState(saved);
  return true;
}

TColor TThemeServices::GetElementColor(const TThemedElementDetails& details, int property) const {
  if (!Enabled()) return clNone;
  TLook look;
  if (!LookOf(FamilyOf(details.Element), details.Part, details.State, FVariant, look)) return clNone;
  switch (property) {
    case TMT_BORDERCOLOR: return look.Border;
    // A part without a top colour has no fill, so clNone is returned instead of mixing.
    case TMT_FILLCOLOR: return look.Top == clNone ? clNone : themes_detail::MixColor(look.Top, look.Bottom, 1, 2);
    case TMT_TEXTCOLOR: return look.Text;
    case TMT_GRADIENTCOLOR1: return look.Top;
    default: return clNone;
  }
}

TSize TThemeServices::GetElementSize(const TThemedElementDetails& details) const {
  if (!Enabled()) return {};
  const TFamily family = FamilyOf(details.Element);
  TLook look;
  if (!LookOf(family, details.Part, details.State, FVariant, look)) return {};
  // The size depends only on family and part; LookOf serves only to reject unknown parts and
  // states.
  return themes_detail::NaturalSize(family, details.Part);
}

bool TThemeServices::DrawThemedText(TCanvas& canvas, const TThemedElementDetails& details, std::string_view text,
                                    const TRect& r, unsigned flags) const {
  if (!Enabled()) return false;
  TLook look;
  if (!LookOf(FamilyOf(details.Element), details.Part, details.State, FVariant, look)) return false;
  const int saved = canvas.SaveState();
  canvas.Brush().SetBitmap(nullptr);
  canvas.Brush().SetStyle(bsClear);
  canvas.SetBkMode(TRANSPARENT);
  // Falls back to clWindowText when the look gives no text colour.
  canvas.SetTextColor(look.Text == clNone ? clWindowText : look.Text);
  TRect rect = r;
  // Masking DT_CALCRECT makes the call draw rather than only measure; rect is a local copy, so r
  // is never changed.
  DrawText(canvas, text, rect, flags & ~(DT_CALCRECT | DT_MODIFYSTRING));
  canvas.RestoreState(saved);
  return true;
}

TThemeServices& ThemeServices() {
  static TThemeServices services = [] {
    TThemeServices s;
    // As a friend, the initialiser sets the variant directly, skipping Changed, so first use
    // neither broadcasts nor bumps the counter.
    s.FVariant = ReadThemeColorVariant();
    return s;
  }();
  return services;
}
