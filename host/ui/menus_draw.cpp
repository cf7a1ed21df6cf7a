// Measuring and drawing menus: the drop-down levels (columns, separators,
// check marks, images, shortcuts, sub-menu arrows), the menu bar in a
// form's non-client area, and the menu glyphs.
#include <algorithm>

#include "host/gfx/text.h"
#include "host/ui/forms.h"
#include "host/ui/menus_internal.h"

namespace vxmenu {

namespace {

// Glyph masks, one string per row, '#' set.
constexpr const char* CheckMarkRows[] = {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."};
constexpr const char* BulletRows[] = {".####.", "######", "######", "######", "######", ".####."};
constexpr const char* ArrowRows[] = {"#...", "##..", "###.", "####", "###.", "##..", "#..."};

// The mask is centred in Rect. The 7x7 check mark in a 16-pixel-wide rect starts at Left +
// (16-7)/2 = Left + 4. The width comes from the first row, so every row must be that long. The
// brush colour and style are restored afterwards.
template <size_t N>
void DrawMask(TCanvas& Canvas, const TRect& Rect, const char* const (&Rows)[N], TColor Color) {
  const int h = int(N);
  const int w = int(std::char_traits<char>::length(Rows[0]));
  const int x0 = Rect.Left + (Rect.Width() - w) / 2;
  const int y0 = Rect.Top + (Rect.Height() - h) / 2;
  TBrush& brush = Canvas.Brush();
  const TColor oldColor = brush.Color();
  const TBrushStyle oldStyle = brush.Style();
  brush.SetColor(Color);
  for (int y = 0; y < h; ++y) {
    // Runs of set pixels as rectangles.
    for (int x = 0; x < w;) {
      if (Rows[y][x] != '#') {
        ++x;
        continue;
      }
      // A row such as "##.###." becomes two fills, [0,2) and [3,6), rather than five one-pixel
      // fills.
      int end = x;
      while (end < w && Rows[y][end] == '#') ++end;
      Canvas.FillRect({x0 + x, y0 + y, x0 + end, y0 + y + 1});
      x = end;
    }
  }
  brush.SetColor(oldColor);
  brush.SetStyle(oldStyle);
}

// Empty rects are skipped. Otherwise the brush is left solid with Color, so callers needing the
// earlier brush must save it.
void Fill(TCanvas& Canvas, const TRect& R, TColor Color) {
  if (R.IsEmpty()) return;
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(Color);
  Canvas.FillRect(R);
}

// Both lines are one pixel thick and half-open. HLine covers X1 through X2-1.
void HLine(TCanvas& Canvas, int X1, int X2, int Y, TColor Color) { Fill(Canvas, {X1, Y, X2, Y + 1}, Color); }
void VLine(TCanvas& Canvas, int X, int Y1, int Y2, TColor Color) { Fill(Canvas, {X, Y1, X + 1, Y2}, Color); }

struct TItemSizes {
  int CaptionWidth = 0;
  int ShortCutWidth = 0;
  int Height = 0;
};

// The image list is read from the first child only. A menu with no children gives 0.
int ImagesWidth(const TMenuItem* Parent) {
  if (Parent->Count() == 0) return 0;
  TCustomImageList* images = Parent->Items(0)->GetImageList();
  return images ? images->Width() : 0;
}

int ImagesHeight(const TMenuItem* Parent) {
  if (Parent->Count() == 0) return 0;
  TCustomImageList* images = Parent->Items(0)->GetImageList();
  return images ? images->Height() : 0;
}

// Separators get SeparatorHeight and no widths. Default items are measured in bold to match how
// they are drawn. The height is the text height of "Yy" plus 6, raised to the image or bitmap
// height plus 4. For example, text of 13 and images of 16 give max(19, 20) = 20.
TItemSizes DefaultSizes(TCanvas& Canvas, TMenuItem* Item, int ImageHeight) {
  TItemSizes s;
  if (Item->IsLine()) {
    s.Height = SeparatorHeight;
    return s;
  }
  const TFontStyles oldStyle = Canvas.Font().Style();
  if (Item->Default()) Canvas.Font().SetStyle(oldStyle + fsBold);
  s.CaptionWidth = Canvas.TextWidth(StripHotKey(Item->Caption()));
  Canvas.Font().SetStyle(oldStyle);
  if (Item->ShortCut() != scNone) s.ShortCutWidth = Canvas.TextWidth(ShortCutToText(Item->ShortCut()));
  int h = Canvas.TextHeight("Yy") + 6;
  if (ImageHeight > 0) h = std::max(h, ImageHeight + 4);
  if (Item->HasBitmap()) h = std::max(h, Item->Bitmap()->Height() + 4);
  s.Height = h;
  return s;
}

}  // namespace

// [SECTION] Helpers

bool EnabledChain(const TMenuItem* Item) {
  // The walk stops before the root item, whose Parent is null, so the root's own Enabled is never
  // tested. A null item gives true.
  for (const TMenuItem* p = Item; p && p->Parent(); p = p->Parent()) {
    if (!p->Enabled()) return false;
  }
  return true;
}

bool HasSubMenu(const TMenuItem* Item) { return Item->Count() > 0; }

std::unique_ptr<TCanvas> MeasureCanvas() {
  auto canvas = std::make_unique<TCanvas>();
  // The screen's menu font is used, the same font PrepareItemCanvas sets, so measured widths match
  // drawn text.
  canvas->SetFont(*Screen->MenuFont());
  return canvas;
}

TColor BarBackground(const TMainMenu* Menu) {
  // A BarColor of clNone falls back to the system clMenuBar.
  if (Menu && Menu->BarColor() != clNone) return Menu->BarColor();
  return clMenuBar;
}

TOwnerDrawState ItemState(const TMenuItem* Item, bool Selected, bool HotLight, bool ShowAccel, bool Inactive) {
  TOwnerDrawState s;
  if (Selected) s += odSelected;
  if (HotLight) s += odHotLight;
  if (!ShowAccel) s += odNoAccel;
  if (Inactive) s += odInactive;
  if (Item->Default()) s += odDefault;
  if (Item->Checked()) s += odChecked;
  // Disabled items get both odDisabled and odGrayed.
  if (!Item->Enabled()) s += TOwnerDrawState{odDisabled, odGrayed};
  return s;
}

void PrepareItemCanvas(TCanvas& Canvas, TOwnerDrawState State, bool TopLevel, TColor BarBack) {
  Canvas.SetFont(*Screen->MenuFont());
  // Top-level items highlight when hot-lit or selected. Drop-down items highlight only when
  // selected.
  const bool highlighted = State.Contains(odSelected) || (TopLevel && State.Contains(odHotLight));
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(highlighted ? clHighlight : TopLevel ? BarBack : clMenu);
  Canvas.Font().SetColor(highlighted ? clHighlightText : clMenuText);
  Canvas.Pen().SetColor(clMenuText);
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetMode(pmCopy);
}

int CheckColumnWidth(const TMenuItem* Parent) {
  // The width is the widest of CheckColumnMin, the image-list width and any visible item's bitmap,
  // plus CheckColumnPad.
  int w = std::max(CheckColumnMin, ImagesWidth(Parent));
  for (int i = 0; i < Parent->Count(); ++i) {
    TMenuItem* item = Parent->Items(i);
    if (item->Visible() && item->HasBitmap()) w = std::max(w, item->Bitmap()->Width());
  }
  return w + CheckColumnPad;
}

// [SECTION] Drop-down layout

TDropLayout LayoutDropDown(TMenuItem* Parent) {
  TDropLayout L;
  // Only visible items are laid out. Indices into Rects refer to L.Items, not to Parent's
  // children.
  L.Items = Parent->VisibleItems();
  L.CheckColumn = CheckColumnWidth(Parent);
  const TMenu* menu = Parent->GetParentMenu();
  const bool ownerDraw = menu && menu->OwnerDraw();
  const int imageWidth = ImagesWidth(Parent);
  const int imageHeight = ImagesHeight(Parent);
  auto canvas = MeasureCanvas();

  // Sizes of every item, then columns.
  const size_t n = L.Items.size();
  std::vector<int> widths(n), heights(n);
  std::vector<TItemSizes> sizes(n);
  for (size_t i = 0; i < n; ++i) {
    TMenuItem* item = L.Items[i];
    sizes[i] = DefaultSizes(*canvas, item, imageHeight);
    heights[i] = sizes[i].Height;
    // Owner-drawn items start from an estimated width and the default height. MeasureItem may
    // change both, and negative results become 0. For example, image 16, caption 60 and shortcut
    // 40 give 16 + 60 + ShortCutGap + 40 + 20.
    if (ownerDraw) {
      int w = item->IsLine() ? 0
                             : imageWidth + sizes[i].CaptionWidth +
                                   (sizes[i].ShortCutWidth ? ShortCutGap + sizes[i].ShortCutWidth : 0) + 20;
      int h = heights[i];
      // The font is reset before each call because a handler may leave it changed.
      canvas->SetFont(*Screen->MenuFont());
      item->MeasureItem(canvas.get(), w, h);
      widths[i] = std::max(0, w);
      heights[i] = std::max(0, h);
    }
  }

  struct TColumn {
    size_t First = 0, Last = 0;  // [First, Last)
    bool BarBefore = false;
  };
  std::vector<TColumn> columns;
  for (size_t i = 0; i < n; ++i) {
    // The first visible item always opens the first column, so a break on it adds neither a column
    // nor a bar. For items A, B (mbBreak) and C (mbBarBreak), the columns are [0,1), [1,2) and
    // [2,3), with a bar only before the third.
    if (columns.empty() || (L.Items[i]->Break() != mbNone && i > columns.back().First)) {
      TColumn c;
      c.First = i;
      c.BarBefore = !columns.empty() && L.Items[i]->Break() == mbBarBreak;
      columns.push_back(c);
    }
    columns.back().Last = i + 1;
  }

  L.Rects.resize(n);
  int x = FrameWidth;
  int maxBottom = FrameWidth;
  for (const TColumn& c : columns) {
    if (c.BarBefore) {
      // The bar takes BarBreakWidth pixels between columns. The stored x lies near its middle, and
      // PaintDropDown draws lines at x and x+1.
      L.BarBreaks.push_back(x + BarBreakWidth / 2 - 1);
      x += BarBreakWidth;
    }
    int colWidth = 0;
    if (ownerDraw) {
      for (size_t i = c.First; i < c.Last; ++i) colWidth = std::max(colWidth, widths[i]);
      colWidth += OwnerDrawExtra;
    } else {
      int captions = 0, shortcuts = 0;
      for (size_t i = c.First; i < c.Last; ++i) {
        captions = std::max(captions, sizes[i].CaptionWidth);
        shortcuts = std::max(shortcuts, sizes[i].ShortCutWidth);
      }
      // Widest caption and widest shortcut are taken per column, so shortcuts line up within a
      // column. ShortCutGap is added only if some item in the column has a shortcut.
      colWidth = L.CheckColumn + TextGap + captions + (shortcuts ? ShortCutGap + shortcuts : 0) + ArrowColumn;
    }
    int y = FrameWidth;
    for (size_t i = c.First; i < c.Last; ++i) {
      L.Rects[i] = {x, y, x + colWidth, y + heights[i]};
      y += heights[i];
    }
    maxBottom = std::max(maxBottom, y);
    x += colWidth;
  }
  // The frame is added on the right and bottom as well as the left and top.
  L.Size = {x + FrameWidth, maxBottom + FrameWidth};
  // Every column reaches the bottom of the tallest: the last item of a
  // shorter column keeps its own height; the rest is background.
  return L;
}

// [SECTION] Drawing

void DrawItemDefault(TCanvas& Canvas, TMenuItem* Item, const TRect& Rect, TOwnerDrawState State, bool TopLevel) {
  const bool selected = State.Contains(odSelected);
  const bool disabled = State.Contains(odDisabled);
  // With DT_HIDEPREFIX the hotkey underline is hidden, but the ampersand is still not drawn.
  const unsigned prefix = State.Contains(odNoAccel) ? DT_HIDEPREFIX : 0;
  // Top-level items get only a centred caption, with no check column, glyphs or shortcut.
  if (TopLevel) {
    const bool highlighted = selected || State.Contains(odHotLight);
    if (highlighted) Fill(Canvas, Rect, clHighlight);
    Canvas.Brush().SetStyle(bsClear);
    Canvas.Font().SetColor(disabled ? clGrayText : highlighted ? clHighlightText : clMenuText);
    TRect r = Rect;
    DrawText(Canvas, Item->Caption(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | prefix);
    Canvas.Brush().SetStyle(bsSolid);
    return;
  }

  Fill(Canvas, Rect, selected ? clHighlight : clMenu);
  if (Item->IsLine()) {
    // A separator is a shadow line over a highlight line near the middle, inset one pixel each
    // side.
    const int y = Rect.Top + Rect.Height() / 2 - 1;
    HLine(Canvas, Rect.Left + 1, Rect.Right - 1, y, clBtnShadow);
    HLine(Canvas, Rect.Left + 1, Rect.Right - 1, y + 1, clBtnHighlight);
    return;
  }
  const TColor text = selected ? clHighlightText : clMenuText;
  // Disabled glyphs use gray text when selected and button shadow otherwise.
  const TColor glyphColor = disabled ? (selected ? clGrayText : clBtnShadow) : text;
  const TMenuItem* parent = Item->Parent();
  const int checkColumn = parent ? CheckColumnWidth(parent) : CheckColumnMin + CheckColumnPad;
  const TRect check{Rect.Left, Rect.Top, Rect.Left + checkColumn, Rect.Bottom};

  TCustomImageList* images = Item->GetImageList();
  // An image from the list wins over the item bitmap, which wins over the check glyph. An
  // ImageIndex out of range falls through to the bitmap or glyph.
  if (images && Item->ImageIndex() >= 0 && Item->ImageIndex() < images->Count()) {
    const int x = check.Left + (check.Width() - images->Width()) / 2;
    const int y = check.Top + (check.Height() - images->Height()) / 2;
    if (Item->Checked()) {
      // A checked item with an image shows the image pushed in.
      const TRect box{x - 2, y - 2, x + images->Width() + 2, y + images->Height() + 2};
      if (!selected) Fill(Canvas, InflateRect(box, -1, -1), clBtnHighlight);
      HLine(Canvas, box.Left, box.Right, box.Top, clBtnShadow);
      VLine(Canvas, box.Left, box.Top, box.Bottom, clBtnShadow);
      HLine(Canvas, box.Left, box.Right, box.Bottom - 1, clBtnHighlight);
      VLine(Canvas, box.Right - 1, box.Top, box.Bottom, clBtnHighlight);
    }
    // The last argument is false for disabled items.
    images->Draw(&Canvas, x, y, Item->ImageIndex(), !disabled);
  } else if (Item->HasBitmap()) {
    TBitmap* bmp = Item->Bitmap();
    const int x = check.Left + (check.Width() - bmp->Width()) / 2;
    const int y = check.Top + (check.Height() - bmp->Height()) / 2;
    Canvas.Draw(x, y, *bmp);
  } else if (Item->Checked()) {
    if (disabled && !selected) {
      // A disabled unselected check gets a light copy one pixel down and right, matching the
      // embossed text.
      DrawMenuGlyph(Canvas, OffsetRect(check, 1, 1), Item->RadioItem() ? mgBullet : mgCheckMark, clBtnHighlight);
    }
    DrawMenuGlyph(Canvas, check, Item->RadioItem() ? mgBullet : mgCheckMark, glyphColor);
  }

  const TFontStyles oldStyle = Canvas.Font().Style();
  if (Item->Default()) Canvas.Font().SetStyle(oldStyle + fsBold);
  // The caption and the right-aligned shortcut share one rect between the check column plus
  // TextGap and the arrow column.
  TRect textRect{check.Right + TextGap, Rect.Top, Rect.Right - ArrowColumn, Rect.Bottom};
  const std::string shortcut = Item->ShortCut() != scNone ? ShortCutToText(Item->ShortCut()) : std::string();
  const unsigned flags = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS | prefix;
  Canvas.Brush().SetStyle(bsClear);
  auto drawTexts = [&](int dx, TColor color) {
    Canvas.Font().SetColor(color);
    TRect r = OffsetRect(textRect, dx, dx);
    DrawText(Canvas, Item->Caption(), r, flags);
    if (!shortcut.empty()) {
      r = OffsetRect(textRect, dx, dx);
      // DT_NOPREFIX draws any ampersand in the shortcut text literally.
      DrawText(Canvas, shortcut, r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
  };
  if (disabled && !selected) {
    // Embossed: a light copy one pixel down and right under the shadow.
    drawTexts(1, clBtnHighlight);
    drawTexts(0, clBtnShadow);
  } else {
    drawTexts(0, disabled ? clGrayText : text);
  }
  Canvas.Font().SetStyle(oldStyle);
  Canvas.Brush().SetStyle(bsSolid);
  if (HasSubMenu(Item)) {
    DrawMenuGlyph(Canvas, {Rect.Right - ArrowColumn, Rect.Top, Rect.Right, Rect.Bottom}, mgSubMenuArrow, glyphColor);
  }
}

// The frame and background are always painted. Stale stops there, leaving an empty framed box.
// Selected indexes Layout.Items, separators never show as selected, and a value outside the range
// selects nothing.
void PaintDropDown(HDC DC, const TDropLayout& Layout, int Selected, bool ShowAccel, bool Stale) {
  TCanvas& c = *DC;
  c.SaveState();
  const TRect all{0, 0, Layout.Size.cx, Layout.Size.cy};
  // Raised frame: light and dark shadow outside, highlight and shadow inside.
  HLine(c, all.Left, all.Right - 1, all.Top, cl3DLight);
  VLine(c, all.Left, all.Top, all.Bottom - 1, cl3DLight);
  HLine(c, all.Left, all.Right, all.Bottom - 1, cl3DDkShadow);
  VLine(c, all.Right - 1, all.Top, all.Bottom, cl3DDkShadow);
  const TRect inner = InflateRect(all, -1, -1);
  HLine(c, inner.Left, inner.Right - 1, inner.Top, clBtnHighlight);
  VLine(c, inner.Left, inner.Top, inner.Bottom - 1, clBtnHighlight);
  HLine(c, inner.Left, inner.Right, inner.Bottom - 1, clBtnShadow);
  VLine(c, inner.Right - 1, inner.Top, inner.Bottom, clBtnShadow);
  // The background fills inside the two-pixel frame. The saved state is restored because Fill
  // changes the brush.
  Fill(c, InflateRect(all, -2, -2), clMenu);
  c.RestoreState();
  if (Stale) return;
  for (int x : Layout.BarBreaks) {
    VLine(c, x, FrameWidth, Layout.Size.cy - FrameWidth, clBtnShadow);
    VLine(c, x + 1, FrameWidth, Layout.Size.cy - FrameWidth, clBtnHighlight);
  }
  for (size_t i = 0; i < Layout.Items.size(); ++i) {
    TMenuItem* item = Layout.Items[i];
    const bool selected = int(i) == Selected && !item->IsLine();
    const TOwnerDrawState state = ItemState(item, selected, false, ShowAccel, false);
    // Each item draws on fresh canvas state, so changes made by a drawing handler do not reach the
    // next item.
    c.SaveState();
    PrepareItemCanvas(c, state, false, clMenu);
    item->AdvancedDrawItem(&c, Layout.Rects[i], state, false);
    c.RestoreState();
  }
}

}  // namespace vxmenu

using namespace vxmenu;

// [SECTION] Glyphs

void DrawMenuGlyph(TCanvas& Canvas, const TRect& Rect, TMenuGlyph Glyph, TColor Color) {
  // Glyph values other than these three draw nothing.
  switch (Glyph) {
    case mgCheckMark: DrawMask(Canvas, Rect, CheckMarkRows, Color); break;
    case mgBullet: DrawMask(Canvas, Rect, BulletRows, Color); break;
    case mgSubMenuArrow: DrawMask(Canvas, Rect, ArrowRows, Color); break;
  }
}

// [SECTION] TMainMenu: the bar

int TMainMenu::BarHeight() const {
  // A bar with no visible items has height 0. Otherwise it is at least SM_CYMENU and the text
  // height plus 6.
  if (FItems->VisibleItems().empty()) return 0;
  auto canvas = MeasureCanvas();
  int h = std::max(GetSystemMetrics(SM_CYMENU), canvas->TextHeight("Yy") + 6);
  if (FOwnerDraw) {
    // Owner-drawn bar items may ask for more height.
    for (TMenuItem* item : FItems->VisibleItems()) {
      // Only the height from MeasureItem is used here. The width is computed just to pass in.
      int w = canvas->TextWidth(StripHotKey(item->Caption())) + 2 * BarItemPadding;
      int ih = h;
      canvas->SetFont(*Screen->MenuFont());
      item->MeasureItem(canvas.get(), w, ih);
      h = std::max(h, ih);
    }
  }
  return h;
}

TRect TMainMenu::BarRect() const {
  // The result is relative to the window's top-left corner: FReserved rows directly above the
  // client area. With the window at (100,50) and the client origin at (108,80), FReserved 20 gives
  // {8, 10, 8 + client width, 30}. The result is empty without a form, a handle, or a reserved
  // height.
  if (!FForm || !FForm->HandleAllocated() || FReserved == 0) return {};
  HWND h = FForm->HandleOrNull();
  TRect wr;
  GetWindowRect(h, wr);
  TPoint origin{0, 0};
  ::ClientToScreen(h, origin);
  TRect client;
  GetClientRect(h, client);
  const int left = origin.X - wr.Left;
  const int top = origin.Y - wr.Top;
  return {left, top - FReserved, left + client.Width(), top};
}

// Items receives the visible items even when the bar is empty and no rects are made. Items run
// left to right with no wrapping.
std::vector<TRect> TMainMenu::BarItemRects(std::vector<TMenuItem*>* Items) const {
  std::vector<TMenuItem*> items = FItems->VisibleItems();
  std::vector<TRect> rects;
  const TRect bar = BarRect();
  if (!bar.IsEmpty()) {
    auto canvas = MeasureCanvas();
    int x = bar.Left;
    for (TMenuItem* item : items) {
      int w = canvas->TextWidth(StripHotKey(item->Caption())) + 2 * BarItemPadding;
      if (FOwnerDraw) {
        int h = bar.Height();
        canvas->SetFont(*Screen->MenuFont());
        item->MeasureItem(canvas.get(), w, h);
      }
      rects.push_back({x, bar.Top, x + std::max(0, w), bar.Bottom});
      x += std::max(0, w);
    }
  }
  if (Items) *Items = std::move(items);
  return rects;
}

TRect TMainMenu::ItemRect(const TMenuItem* Item) const {
  std::vector<TMenuItem*> items;
  const std::vector<TRect> rects = BarItemRects(&items);
  // The loop is bounded by rects, which can be shorter than items.
  for (size_t i = 0; i < rects.size(); ++i) {
    if (items[i] != Item) continue;
    TRect wr;
    GetWindowRect(FForm->HandleOrNull(), wr);
    // Window-relative rects become screen coordinates by adding the window origin.
    return OffsetRect(rects[i], wr.Left, wr.Top);
  }
  return {};
}

void TMainMenu::PaintBar(HDC DC) {
  const TRect bar = BarRect();
  if (bar.IsEmpty()) return;
  TCanvas& c = *DC;
  c.SaveState();
  // Clipping keeps wide items from painting outside the bar.
  c.IntersectClipRect(bar);
  const TColor back = BarBackground(this);
  Fill(c, bar, back);
  std::vector<TMenuItem*> items;
  const std::vector<TRect> rects = BarItemRects(&items);
  const bool inactive = !FForm->Active();
  // Outside the menu loop the form's keyboard cues decide the underlines.
  const bool showAccel =
      FShowAccel || !(SendMessage(FForm->HandleOrNull(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL);
  for (size_t i = 0; i < items.size(); ++i) {
    // The current item draws as selected while its drop-down is open and as hot-lit otherwise.
    const bool on = int(i) == FSelected;
    const TOwnerDrawState state =
        ItemState(items[i], on && FSelectedOpen, on && !FSelectedOpen, showAccel, inactive);
    c.SaveState();
    PrepareItemCanvas(c, state, true, back);
    items[i]->AdvancedDrawItem(&c, rects[i], state, true);
    c.RestoreState();
  }
  c.RestoreState();
}
