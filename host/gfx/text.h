// Text layout on a canvas: the host's DrawText and ExtTextOut, text metrics,
// and the font-family table that maps the families the program names to
// installed ones.
#pragma once

#include <string>
#include <vector>
#include <string_view>

#include "host/gfx/graphics.h"

// DrawText flags (the host's DT_* values).
constexpr unsigned DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4,
                   DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40,
                   DT_TABSTOP = 0x80, DT_NOCLIP = 0x100, DT_EXTERNALLEADING = 0x200, DT_CALCRECT = 0x400,
                   DT_NOPREFIX = 0x800, DT_INTERNAL = 0x1000, DT_EDITCONTROL = 0x2000,
                   DT_PATH_ELLIPSIS = 0x4000, DT_END_ELLIPSIS = 0x8000, DT_MODIFYSTRING = 0x10000,
                   DT_RTLREADING = 0x20000, DT_WORD_ELLIPSIS = 0x40000, DT_NOFULLWIDTHCHARBREAK = 0x80000,
                   DT_HIDEPREFIX = 0x100000, DT_PREFIXONLY = 0x200000;

// Lays out and draws text in rect with the canvas's font, text colour and
// background mode (the host's DrawText). Returns the height of the text.
// With DT_CALCRECT nothing is drawn and rect's right and bottom edges are
// set to fit the text. With DT_MODIFYSTRING and an ellipsis flag, *modified
// (when given) receives the shortened text.
int DrawText(TCanvas& canvas, std::string_view text, TRect& rect, unsigned flags,
             std::string* modified = nullptr);

// The host's ExtTextOut: text at (x, y) by the canvas's text alignment;
// ETO_OPAQUE fills rect with the background colour first, ETO_CLIPPED clips
// the text to rect. Without ETO_OPAQUE an OPAQUE background mode fills each
// character cell.
void ExtTextOut(TCanvas& canvas, int x, int y, unsigned options, const TRect* rect, std::string_view text);

// Width and height of one line of text (no prefix processing).
TSize GetTextExtent(const TCanvas& canvas, std::string_view text);
TTextMetric GetTextMetrics(const TCanvas& canvas);

// The installed family a requested family name maps to, by the family
// table (docs/fonts.md) and fontconfig's matching.
std::string ResolveFontFamily(const std::string& requested);
// The font families installed on the system, sorted, each once, plus the
// names the font table maps onto them (what a font list offers).
std::vector<std::string> InstalledFontFamilies();
