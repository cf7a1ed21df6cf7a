// State and helpers the menus_*.cpp files share: the layout and drawing of
// drop-down levels and bar items, and the tracker that runs an open menu.
#pragma once

#include <memory>
#include <vector>

#include "host/ui/menus.h"

namespace vxmenu {

// [SECTION] Layout

constexpr int FrameWidth = 3;        // border of a drop-down window
constexpr int SeparatorHeight = 9;
constexpr int CheckColumnMin = 16;   // the check mark's column, without images
constexpr int CheckColumnPad = 4;
constexpr int TextGap = 2;           // between the check column and the caption
constexpr int ShortCutGap = 16;      // between the caption and the shortcut column
constexpr int ArrowColumn = 16;      // the sub-menu arrow's column on the right
constexpr int BarBreakWidth = 6;     // a bar break's gap, with its line in the middle
constexpr int BarItemPadding = 8;    // each side of a bar item's caption
constexpr int OwnerDrawExtra = 24;   // what an owner-drawn column adds to the widest measure

// A drop-down level laid out: its visible items and their rectangles in
// the window's coordinates.
struct TDropLayout {
  std::vector<TMenuItem*> Items;
  std::vector<TRect> Rects;
  std::vector<int> BarBreaks;  // x of the lines between columns
  TSize Size{};                // the window's size
  int CheckColumn = 0;
};

TDropLayout LayoutDropDown(TMenuItem* Parent);
// The width of the check column of Parent's drop-down (images, bit maps).
int CheckColumnWidth(const TMenuItem* Parent);
// Paints a whole drop-down window (frame, background, items).
void PaintDropDown(HDC DC, const TDropLayout& Layout, int Selected, bool ShowAccel, bool Stale);
// The state an item is drawn in.
TOwnerDrawState ItemState(const TMenuItem* Item, bool Selected, bool HotLight, bool ShowAccel, bool Inactive);
// Font, brush and text colour for an item (owner drawing receives the
// canvas in this state).
void PrepareItemCanvas(TCanvas& Canvas, TOwnerDrawState State, bool TopLevel, TColor BarBack);
// The host's drawing of an item (no owner drawing).
void DrawItemDefault(TCanvas& Canvas, TMenuItem* Item, const TRect& Rect, TOwnerDrawState State, bool TopLevel);
// A canvas that measures (no surface) with the menu font.
std::unique_ptr<TCanvas> MeasureCanvas();
// The bar's standard background.
TColor BarBackground(const TMainMenu* Menu);
// Whether an item and its parents are enabled.
bool EnabledChain(const TMenuItem* Item);
// Whether an item opens a drop-down of its own.
bool HasSubMenu(const TMenuItem* Item);

// [SECTION] Tracking

class TMenuTracker;
extern TMenuTracker* ActiveTracker;

// An item is being deleted: an open menu that shows it closes.
void ItemGone(TMenuItem* Item);
// An item changed: the open menu repaints (Rebuild: lays its levels out again).
void ItemChanged(TMenuItem* Item, bool Rebuild);

// Opens the bar of a form's menu: Index the bar item (-1: none),
// OpenDropDown shows its drop-down, Keyboard: entered from the keyboard
// (accelerators shown, the first item of a drop-down selected). Returns
// once the menu has closed; a chosen item has run.
void TrackBar(TMainMenu* Menu, int Index, bool OpenDropDown, bool Keyboard);
// Opens a pop-up menu at a screen point; returns the chosen item (null
// when the menu closed without a choice). Owner: the window that owns the
// menu's windows and gets WM_ENTERIDLE.
TMenuItem* TrackPopup(TPopupMenu* Menu, TPoint At, HWND Owner);

}  // namespace vxmenu
