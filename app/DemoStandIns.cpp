// The main window's stand-in controls (see DemoStandIns.h).
#include "app/DemoStandIns.h"

#include <algorithm>

#include "host/gfx/text.h"

// [SECTION] TStyledPanelStandIn

TStyledPanelStandIn::TStyledPanelStandIn(TComponent* AOwner) : TPanel(AOwner) {
  SetBevelOuter(bvNone);
}

// The equality check skips a repaint when the style is unchanged; the same holds for the gradient
// setter below.
void TStyledPanelStandIn::SetVisualStyle(TVxVisualStyle Value) {
  if (FVisualStyle == Value) return;
  FVisualStyle = Value;
  Invalidate();
}

void TStyledPanelStandIn::SetGradientColorStyle(TVxGradientColorStyle Value) {
  if (FGradientColorStyle == Value) return;
  FGradientColorStyle = Value;
  Invalidate();
}

// [SECTION] TPageControlStandIn

TPageControlStandIn::TPageControlStandIn(TComponent* AOwner) : TPanel(AOwner) {
  SetBevelOuter(bvNone);
  SetCaption("");
}

// The sheet is owned by this control's Owner, not by the page control, but is parented here. Only
// the first sheet starts visible and becomes active; each later one stays hidden until
// SetActivePage picks it.
TPanel* TPageControlStandIn::AddPage(const std::string& Name) {
  auto* page = new TPanel(Owner());
  page->SetName(Name);
  page->SetCaption("");
  page->SetBevelOuter(bvNone);
  page->SetAlign(alClient);
  page->SetVisible(FPages.empty());
  page->SetParent(this);
  FPages.push_back(page);
  if (!FActivePage) FActivePage = page;
  return page;
}

// Does nothing for the current sheet, for nullptr, or for any panel that was not added with
// AddPage.
void TPageControlStandIn::SetActivePage(TPanel* Value) {
  if (Value == FActivePage || std::find(FPages.begin(), FPages.end(), Value) == FPages.end()) return;
  // The new sheet shows before the old one hides, so the area never
  // flashes empty.
  Value->SetVisible(true);
  if (FActivePage) FActivePage->SetVisible(false);
  FActivePage = Value;
}

int TPageControlStandIn::ActivePageIndex() const {
  auto it = std::find(FPages.begin(), FPages.end(), FActivePage);
  // Returns -1 when there are no sheets.
  return it == FPages.end() ? -1 : int(it - FPages.begin());
}

void TPageControlStandIn::SetActivePageIndex(int Value) {
  // An index out of range is ignored silently. With 14 sheets, 14 or -1 leaves the active sheet as
  // it is.
  if (Value >= 0 && Value < PageCount()) SetActivePage(FPages[size_t(Value)]);
}

void TPageControlStandIn::SetFlatColor(TColor Value) {
  if (FFlatColor == Value) return;
  FFlatColor = Value;
  Invalidate();
}

// [SECTION] TToolbarStandIn

TToolbarStandIn::TToolbarStandIn(TComponent* AOwner) : TStyledPanelStandIn(AOwner) { SetCaption(""); }

TSpeedButton* TToolbarStandIn::AddButton(TCustomAction* Action) {
  // Width example: a caption measuring 30 pixels gives max(60, 46), which is 60; one measuring 70
  // pixels gives 86.
  auto* button = new TSpeedButton(Owner());
  // Buttons are as wide as their caption needs, at least 60 pixels.
  TBitmap measure;
  // A 1x1 bitmap supplies a canvas that carries the toolbar's font, only so the caption can be
  // measured.
  measure.SetSize(1, 1);
  measure.Canvas().Font().Assign(&Font());
  const int width = std::max(60, measure.Canvas().TextWidth(Action->Caption()) + 16);
  // Buttons are laid out left to right. The first sits at x 2; each next one starts 2 pixels past
  // the previous button's right edge. They sit at y 2 and are 40 high, inside the 44-high toolbar.
  const int x = FButtons.empty() ? 2 : FButtons.back().second->Left() + FButtons.back().second->Width() + 2;
  button->SetBounds(x, 2, width, 40);
  button->SetCaption(Action->Caption());
  button->SetHint(Action->Hint());
  button->SetShowHint(!Action->Hint().empty());
  button->SetFlat(true);
  // Group index 1 puts every button in one group, so only one of them can be down at a time.
  button->SetGroupIndex(1);
  // The handler keeps the raw action pointer, so the action must live as long as the button.
  button->OnClick = [Action](TObject*) { Action->Execute(); };
  button->SetParent(this);
  FButtons.emplace_back(Action, button);
  return button;
}

void TToolbarStandIn::ShowChecked(TCustomAction* Action) {
  // An action that has no button on the toolbar changes nothing.
  for (auto& [action, button] : FButtons)
    if (action == Action) button->SetDown(true);
}

// [SECTION] TGroupStandIn, TGroupBarStandIn

void TGroupStandIn::ClickItem(int Index) {
  // Items.at throws std::out_of_range for a bad index. The tag is stored before any handler runs,
  // so the handler can read it through ClickedTag. OnClick takes precedence over Action; an item
  // with neither only records its tag.
  const TGroupItemStandIn& item = Items.at(size_t(Index));
  FClickedTag = item.Tag;
  if (item.OnClick) item.OnClick(this);
  else if (item.Action) item.Action->Execute();
}

TGroupBarStandIn::TGroupBarStandIn(TComponent* AOwner) : TStyledPanelStandIn(AOwner) {
  SetCaption("");
  SetColor(clBtnShadow);
}

// Groups are drawn in the order they are added. Each group is owned by the bar's Owner.
TGroupStandIn* TGroupBarStandIn::AddGroup(const std::string& Name, const std::string& Caption) {
  auto* group = new TGroupStandIn(Owner(), Caption);
  group->SetName(Name);
  FGroups.push_back(group);
  Invalidate();
  return group;
}

void TGroupBarStandIn::SetStyle(TVxGroupBarStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Invalidate();
}

namespace {
std::string ItemCaption(const TGroupItemStandIn& item) {
  // An action's caption takes the place of the item's own Caption. This is why separators are
  // recognised by this value, both in Paint and in MouseDown.
  return item.Action ? item.Action->Caption() : item.Caption;
}
}  // namespace

// Layout: y starts at 4. Each visible group takes one header row of RowHeight (20 pixels), then
// one row per item if the group is open, then a 6-pixel gap. Example: an open first group with 2
// items has its header at 4–24 and its items at 24–44 and 44–64, so the next header starts at 70.
// Hidden groups take no space. MouseDown repeats this geometry, so the two must change together.
void TGroupBarStandIn::Paint() {
  TCanvas& c = *Canvas();
  c.Brush().SetColor(Color());
  c.FillRect(ClientRect());
  c.Brush().SetStyle(bsClear);
  int y = 4;
  for (TGroupStandIn* g : FGroups) {
    if (!g->Visible()) continue;
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(clBtnFace);
    c.FillRect(TRect{4, y, ClientWidth() - 4, y + RowHeight});
    c.Brush().SetStyle(bsClear);
    c.Font().Assign(&Font());
    c.Font().SetStyle({fsBold});
    c.Font().SetColor(clBtnText);
    TRect r{10, y, ClientWidth() - 8, y + RowHeight};
    // The marker appended to the caption differs for open and closed groups.
    DrawText(c, g->Caption() + (g->Opened() ? "  \xE2\x96\xB4" : "  \xE2\x96\xBE"), r,
             DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    y += RowHeight;
    if (!g->Opened()) {
      y += 6;
      continue;
    }
    c.Font().SetStyle({});
    c.Font().SetColor(clWhite);
    for (const TGroupItemStandIn& item : g->Items) {
      const std::string caption = ItemCaption(item);
      // A separator is a horizontal line across the middle of its row.
      if (caption == "-") {
        c.Pen().SetColor(clBtnFace);
        c.MoveTo(12, y + RowHeight / 2);
        c.LineTo(ClientWidth() - 12, y + RowHeight / 2);
      } else {
        // Only an action-bound item whose action is checked is drawn bold, which is the current
        // page in the Demos group.
        const bool ticked = item.Action && item.Action->Checked();
        c.Font().SetStyle(ticked ? TFontStyles{fsBold} : TFontStyles{});
        // Each indent level shifts the text 12 pixels; Indent 1 starts at x 28.
        TRect ir{16 + 12 * item.Indent, y, ClientWidth() - 8, y + RowHeight};
        DrawText(c, caption, ir, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
      }
      y += RowHeight;
    }
    y += 6;
  }
}

// Uses only Y, with the same row arithmetic as Paint. A header row toggles its group open or
// closed.
void TGroupBarStandIn::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TStyledPanelStandIn::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  int y = 4;
  for (TGroupStandIn* g : FGroups) {
    if (!g->Visible()) continue;
    if (Y >= y && Y < y + RowHeight) {
      g->SetOpened(!g->Opened());
      Invalidate();
      return;
    }
    y += RowHeight;
    if (g->Opened()) {
      for (int i = 0; i < int(g->Items.size()); ++i) {
        if (Y >= y && Y < y + RowHeight) {
          // A click on a separator row is consumed but runs nothing.
          if (ItemCaption(g->Items[size_t(i)]) != "-") {
            g->ClickItem(i);
            Invalidate();
          }
          return;
        }
        y += RowHeight;
      }
    }
    y += 6;
  }
}

// [SECTION] TGlyphStatusStandIn, TTrayIconStandIn, TComboBoxStandIn

TGlyphStatusStandIn::TGlyphStatusStandIn(TComponent* AOwner) : TPanel(AOwner) {
  SetBevelOuter(bvLowered);
  SetAlignment(taLeftJustify);
}

void TTrayIconStandIn::ShowBalloonHint(const std::string& Title, const std::string& Text, int TimeoutSeconds,
                                       TVxBalloonHintIcon Icon) {
  LastBalloonTitle = Title;
  LastBalloonText = Text;
  LastBalloonTimeout = TimeoutSeconds;
  LastBalloonIcon = Icon;
}

TComboBoxStandIn::TComboBoxStandIn(TComponent* AOwner) : TPanel(AOwner), FItems(std::make_unique<TStringList>()) {
  SetBevelOuter(bvLowered);
  SetAlignment(taLeftJustify);
  SetColor(clWindow);
  SetCaption("");
}

void TComboBoxStandIn::SetItemIndex(int Value) {
  // Any value outside the list becomes -1. For example, IndexOf's -1, or 5 with 3 items, clears
  // the choice and the caption. OnChange is not raised here.
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  if (FItemIndex == Value) return;
  FItemIndex = Value;
  SetCaption(Text());
}
