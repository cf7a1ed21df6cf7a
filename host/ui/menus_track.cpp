// The open menu: the drop-down windows and the message loop that runs while
// a pop-up menu or the menu bar is being used (mouse and keyboard
// navigation, sub-menus, choosing an item, closing).
#include <algorithm>

#include "host/ui/forms.h"
#include "host/ui/menus_internal.h"

namespace vxmenu {

// Set only while TMenuTracker::Run is executing, so at most one menu is open at a time. The entry
// points refuse to start a second menu while it is set.
TMenuTracker* ActiveTracker = nullptr;

namespace {

// A one-shot timer on a level's window that opens the hovered item's sub-menu after the system's
// menu delay.
constexpr UINT_PTR SubMenuTimer = 1;

bool IsMouseMove(UINT m) { return m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE; }
bool IsButtonDown(UINT m) {
  switch (m) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK: case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK:
      return true;
    default:
      return false;
  }
}
bool IsButtonUp(UINT m) {
  switch (m) {
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: case WM_NCLBUTTONUP: case WM_NCRBUTTONUP:
    case WM_NCMBUTTONUP:
      return true;
    default:
      return false;
  }
}
bool IsMouseMessage(UINT m) {
  return (m >= WM_MOUSEMOVE && m <= 0x020E) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}
bool IsKeyMessage(UINT m) { return m >= WM_KEYDOWN && m <= WM_SYSDEADCHAR; }

TRect WorkAreaAt(TPoint P) {
  TMonitorInfo info;
  // The monitor nearest the point is used. If GetMonitorInfo fails, the whole primary screen is
  // used instead.
  if (GetMonitorInfo(MonitorFromPoint(P, MONITOR_DEFAULTTONEAREST), info)) return info.rcWork;
  return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// A pop-up menu's place: by the alignment at the point, turned to the other
// side of the point when it does not fit, and kept inside the work area.
TPoint PlacePopup(TPoint At, TSize Size, TPopupAlignment Align) {
  const TRect work = WorkAreaAt(At);
  int x = At.X;
  if (Align == paRight) x -= Size.cx;
  if (Align == paCenter) x -= Size.cx / 2;
  // A menu that would run past the right edge flips to the left of the point. For example, with a
  // work area from 0 to 1000, At.X 900, width 200 and paLeft, x becomes 700.
  if (x + Size.cx > work.Right) x = At.X - Size.cx;
  // With paRight, At.X 100 and width 200, x starts at -100. It then flips to 100, since 100+200
  // still fits on the right.
  if (x < work.Left) x = Align == paRight && At.X + Size.cx <= work.Right ? At.X : work.Left;
  x = std::max(work.Left, std::min(x, work.Right - Size.cx));
  int y = At.Y;
  // The vertical flip works the same way: At.Y 700 with height 400 and bottom 1000 gives y 300.
  // The final clamps keep the menu inside the work area even when neither side fits.
  if (y + Size.cy > work.Bottom) y = At.Y - Size.cy;
  y = std::max(work.Top, std::min(y, work.Bottom - Size.cy));
  return {x, y};
}

// Below a bar item (above it when there is no room), inside the work area.
TPoint PlaceBelow(const TRect& Anchor, TSize Size) {
  const TRect work = WorkAreaAt({Anchor.Left, Anchor.Bottom});
  int x = std::max(work.Left, std::min(Anchor.Left, work.Right - Size.cx));
  int y = Anchor.Bottom;
  // The menu moves above the bar item only when it fits there completely; otherwise it stays below
  // and is clamped.
  if (y + Size.cy > work.Bottom && Anchor.Top - Size.cy >= work.Top) y = Anchor.Top - Size.cy;
  y = std::max(work.Top, std::min(y, work.Bottom - Size.cy));
  return {x, y};
}

// To the right of the parent level (to the left when there is no room),
// the first item level with the parent item.
TPoint PlaceSubMenu(const TRect& ParentBounds, const TRect& ItemScreen, TSize Size) {
  const TRect work = WorkAreaAt({ItemScreen.Right, ItemScreen.Top});
  // The sub-menu overlaps the parent's frame by FrameWidth. With the parent's right edge at 500, x
  // is 497; when that does not fit, the sub-menu sits left of the parent, again overlapping by the
  // frame.
  int x = ParentBounds.Right - FrameWidth;
  if (x + Size.cx > work.Right) x = ParentBounds.Left - Size.cx + FrameWidth;
  x = std::max(work.Left, std::min(x, work.Right - Size.cx));
  // Moving up by the frame's thickness lines up the sub-menu's first item with the parent item.
  int y = ItemScreen.Top - FrameWidth;
  y = std::max(work.Top, std::min(y, work.Bottom - Size.cy));
  return {x, y};
}

}  // namespace

class TMenuTracker;

// The window target of one drop-down level.
class TMenuWindow : public IWindowTarget {
public:
  // Level is the index this window had when it was opened. The tracker compares the window handle
  // too, because an index can be reused after its level closes.
  TMenuWindow(TMenuTracker* Tracker, size_t Level) : FTracker(Tracker), FLevel(Level) {}
  void WindowMessage(HWND hwnd, TMessage& Message) override;

private:
  TMenuTracker* FTracker;
  size_t FLevel;
};

// Hears of the menu, its form and its owner going away while the menu is open.
class TMenuWatcher : public TComponent {
public:
  // The watcher has no owner and only registers free notifications. Any removal it hears of makes
  // the tracker stale and closes the menu.
  explicit TMenuWatcher(TMenuTracker* Tracker) : TComponent(nullptr), FTracker(Tracker) {}

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TMenuTracker* FTracker;
};

// Parent is the item whose sub-items this level shows; for a pop-up's first level it is the menu's
// root Items. Selected is an index into Layout.Items, or -1.
struct TLevel {
  TMenuItem* Parent = nullptr;
  HWND Wnd = nullptr;
  std::unique_ptr<TMenuWindow> Target;
  TDropLayout Layout;
  TRect Bounds{};  // screen
  int Selected = -1;
};

class TMenuTracker {
public:
  TMenuTracker(TMenu* Menu, TMainMenu* Bar, HWND Owner, bool Keyboard);
  ~TMenuTracker();

  // Runs the loop until the menu closes; returns the chosen item.
  TMenuItem* Run();
  // Opens the pop-up menu's first level; false when it has nothing to show.
  bool OpenPopup(TPoint At, TPopupAlignment Align);
  // Selects a bar item, opening its drop-down with Open.
  void SelectBar(int Index, bool Open, bool SelectFirst);

  // Ends the loop without a choice. The loop checks FDone at the top of each pass.
  void Cancel() {
    FDone = true;
    FChosen = nullptr;
  }
  // The press that opened the menu counts as a press on it (its release
  // over a bar command chooses it).
  void MarkPressed() { FPressed = true; }
  void Gone(TMenuItem* Item);
  void Changed(TMenuItem* Item, bool Rebuild);
  void WindowMessage(size_t Level, HWND hwnd, TMessage& Message);
  void Unwatch(TComponent* Component);

  std::vector<HWND> Windows() const;
  TMenuItem* Selected() const;
  bool ItemRect(const TMenuItem* Item, TRect& Rect) const;

private:
  bool OnMenu(TMenuItem* Item) const;
  int LevelAt(TPoint Screen) const;
  int ItemAt(size_t Level, TPoint Screen) const;
  int BarItemAt(TPoint Screen, bool& OnBar) const;
  TRect ItemScreenRect(size_t Level, int Index) const;
  std::vector<TMenuItem*> BarItems() const;

  bool OpenLevel(TMenuItem* Parent, TPoint Place, TSize Size, TDropLayout Layout);
  bool OpenSubMenu(size_t Level, bool SelectFirst);
  void CloseLevelsFrom(size_t Level);
  void SetSelected(size_t Level, int Index);
  void InvalidateItem(size_t Level, int Index);
  void InvalidateBar();
  void SetShowAccel(bool Value);
  void ShowHint(TMenuItem* Item);
  int NextSelectable(size_t Level, int From, int Step) const;
  void Choose(TMenuItem* Item);

  // Message handling; Mouse returns false when the message is left for the
  // application (a press outside the menu).
  bool Mouse(const TMsg& Msg);
  void KeyDown(const TMsg& Msg);
  void Char(char32_t Ch);
  void HoverItem(size_t Level, int Index);
  void HoverNowhere();
  void Take(const TMsg& Msg);

  TMenu* FMenu;
  // Set only when a form's bar is being tracked; TrackBar passes the same menu as both FMenu and
  // FBar. FLevels[0] is the outermost drop-down.
  TMainMenu* FBar;
  HWND FOwner;
  std::vector<std::unique_ptr<TLevel>> FLevels;
  std::unique_ptr<TMenuWatcher> FWatcher;
  bool FDone = false;
  bool FStale = false;  // an item went away: nothing may be drawn or chosen
  TMenuItem* FChosen = nullptr;
  bool FShowAccel = false;
  bool FPressed = false;     // a button went down on the menu during the loop
  bool FMoved = false;       // the pointer moved over an item during the loop
  int FBarIndex = -1;
  bool FBarOpen = false;     // moving along the bar opens the drop-downs
  HWND FActiveAtStart = nullptr;
};

// [SECTION] Windows and watching

void TMenuWindow::WindowMessage(HWND hwnd, TMessage& Message) { FTracker->WindowMessage(FLevel, hwnd, Message); }

void TMenuWatcher::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove) FTracker->Unwatch(AComponent);
}

// Once a watched component has gone, the items may no longer be valid. FStale therefore blocks
// painting, choosing and resetting the bar, and Run returns null.
void TMenuTracker::Unwatch(TComponent*) {
  FStale = true;
  Cancel();
}

TMenuTracker::TMenuTracker(TMenu* Menu, TMainMenu* Bar, HWND Owner, bool Keyboard)
    : FMenu(Menu), FBar(Bar), FOwner(Owner), FWatcher(std::make_unique<TMenuWatcher>(this)) {
  // Watches the menu, the bar's form, and the control behind the owner window.
  FWatcher->FreeNotification(Menu);
  if (Bar && Bar->WindowForm()) FWatcher->FreeNotification(Bar->WindowForm());
  if (TControl* control = FindControl(Owner)) FWatcher->FreeNotification(control);
  // Accelerators are underlined when the keyboard opened the menu or the
  // owner shows keyboard cues anyway.
  FShowAccel = Keyboard || (Owner && !(SendMessage(Owner, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL));
  if (FBar) FBar->FShowAccel = FShowAccel;
}

TMenuTracker::~TMenuTracker() {
  CloseLevelsFrom(0);
  FWatcher.reset();
}

void TMenuTracker::WindowMessage(size_t Level, HWND hwnd, TMessage& Message) {
  // ours is false once the level has been closed or its index reused by a newer window. Such
  // messages fall through to DefWindowProc.
  const bool ours = Level < FLevels.size() && FLevels[Level]->Wnd == hwnd;
  switch (Message.Msg) {
    case WM_PAINT: {
      if (!ours) break;
      TPaintStruct ps;
      HDC dc = BeginPaint(hwnd, ps);
      // An exception while painting is reported, and EndPaint still runs.
      try {
        const TLevel& lv = *FLevels[Level];
        PaintDropDown(dc, lv.Layout, lv.Selected, FShowAccel, FStale);
      } catch (...) {
        if (Application) Application->HandleException(nullptr);
      }
      EndPaint(hwnd, ps);
      Message.Result = 0;
      return;
    }
    case WM_ERASEBKGND:
      // Nothing is erased here; PaintDropDown paints the background itself.
      Message.Result = 1;
      return;
    case WM_MOUSEACTIVATE:
      // Clicks leave the form active. This matters because Run stops as soon as the active window
      // changes.
      Message.Result = MA_NOACTIVATE;
      return;
    case WM_TIMER:
      if (Message.WParam == SubMenuTimer) {
        KillTimer(hwnd, SubMenuTimer);
        // The sub-menu opens only if this level is still the innermost one, meaning the pointer
        // has not opened something else since the timer started.
        if (ours && !FDone && FLevels.size() == Level + 1) {
          try {
            OpenSubMenu(Level, false);
          } catch (...) {
            if (Application) Application->HandleException(nullptr);
          }
        }
        Message.Result = 0;
        return;
      }
      break;
    default:
      break;
  }
  DefWindowProc(hwnd, Message);
}

std::vector<HWND> TMenuTracker::Windows() const {
  std::vector<HWND> out;
  for (const auto& lv : FLevels) out.push_back(lv->Wnd);
  return out;
}

TMenuItem* TMenuTracker::Selected() const {
  // With a drop-down open, this is the innermost level's selection; with none open, it is the
  // selected bar item. A stale menu reports nothing.
  if (FStale) return nullptr;
  if (!FLevels.empty()) {
    const TLevel& lv = *FLevels.back();
    return lv.Selected >= 0 ? lv.Layout.Items[size_t(lv.Selected)] : nullptr;
  }
  const std::vector<TMenuItem*> bar = BarItems();
  return FBarIndex >= 0 && FBarIndex < int(bar.size()) ? bar[size_t(FBarIndex)] : nullptr;
}

bool TMenuTracker::ItemRect(const TMenuItem* Item, TRect& Rect) const {
  if (FStale) return false;
  // The levels are searched outermost first, then the bar. An empty rectangle from the bar means
  // the item is not on it.
  for (size_t l = 0; l < FLevels.size(); ++l) {
    const TLevel& lv = *FLevels[l];
    for (size_t i = 0; i < lv.Layout.Items.size(); ++i) {
      if (lv.Layout.Items[i] == Item) {
        Rect = ItemScreenRect(l, int(i));
        return true;
      }
    }
  }
  if (FBar) {
    Rect = FBar->ItemRect(Item);
    return !Rect.IsEmpty();
  }
  return false;
}

// [SECTION] Geometry

std::vector<TMenuItem*> TMenuTracker::BarItems() const {
  return FBar ? FBar->Items()->VisibleItems() : std::vector<TMenuItem*>{};
}

int TMenuTracker::LevelAt(TPoint Screen) const {
  // Searches from the innermost level outward. A sub-menu overlaps its parent's frame and is
  // created later, so it is the one on top at a shared point.
  for (size_t i = FLevels.size(); i-- > 0;) {
    if (FLevels[i]->Bounds.Contains(Screen)) return int(i);
  }
  return -1;
}

int TMenuTracker::ItemAt(size_t Level, TPoint Screen) const {
  const TLevel& lv = *FLevels[Level];
  // The point is made relative to the level's window. A point on the frame or padding matches no
  // item and gives -1.
  const TPoint p{Screen.X - lv.Bounds.Left, Screen.Y - lv.Bounds.Top};
  for (size_t i = 0; i < lv.Layout.Rects.size(); ++i) {
    if (lv.Layout.Rects[i].Contains(p)) return int(i);
  }
  return -1;
}

int TMenuTracker::BarItemAt(TPoint Screen, bool& OnBar) const {
  // OnBar reports a point anywhere on the strip, even between items, in which case the result is
  // -1.
  OnBar = false;
  if (!FBar || !FBar->WindowForm() || !FBar->WindowForm()->HandleAllocated()) return -1;
  TRect wr;
  GetWindowRect(FBar->WindowForm()->HandleOrNull(), wr);
  const TPoint p{Screen.X - wr.Left, Screen.Y - wr.Top};
  if (!FBar->BarRect().Contains(p)) return -1;
  OnBar = true;
  const std::vector<TRect> rects = FBar->BarItemRects();
  for (size_t i = 0; i < rects.size(); ++i) {
    if (rects[i].Contains(p)) return int(i);
  }
  return -1;
}

TRect TMenuTracker::ItemScreenRect(size_t Level, int Index) const {
  const TLevel& lv = *FLevels[Level];
  return OffsetRect(lv.Layout.Rects[size_t(Index)], lv.Bounds.Left, lv.Bounds.Top);
}

// [SECTION] Levels

bool TMenuTracker::OpenLevel(TMenuItem* Parent, TPoint Place, TSize Size, TDropLayout Layout) {
  auto lv = std::make_unique<TLevel>();
  lv->Parent = Parent;
  lv->Layout = std::move(Layout);
  lv->Bounds = Bounds(Place.X, Place.Y, Size.cx, Size.cy);
  // Before the push, FLevels.size() is the index this new level will have.
  lv->Target = std::make_unique<TMenuWindow>(this, FLevels.size());
  TCreateInfo ci;
  // WS_EX_NOACTIVATE keeps the form active while the menu is open. WS_EX_TOPMOST keeps the
  // drop-down above other windows.
  ci.ExStyle = WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW;
  ci.Style = WS_POPUP;
  ci.ClassStyle = CS_SAVEBITS;
  ci.ClassName = "#32768";
  ci.X = Place.X;
  ci.Y = Place.Y;
  ci.Width = Size.cx;
  ci.Height = Size.cy;
  // The owner is used as the parent only while it is still a window.
  ci.Parent = FOwner && IsWindow(FOwner) ? FOwner : nullptr;
  ci.Target = lv->Target.get();
  HWND wnd = CreateWindowEx(ci);
  // On failure the new level is discarded and FLevels is left unchanged.
  if (!wnd) return false;
  lv->Wnd = wnd;
  FLevels.push_back(std::move(lv));
  SetWindowPos(wnd, HWND_TOPMOST, Place.X, Place.Y, Size.cx, Size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  return true;
}

bool TMenuTracker::OpenPopup(TPoint At, TPopupAlignment Align) {
  // Returns false when there are no visible items to show or when the window could not be created.
  TDropLayout layout = LayoutDropDown(FMenu->Items());
  if (layout.Items.empty()) return false;
  const TSize size = layout.Size;
  return OpenLevel(FMenu->Items(), PlacePopup(At, size, Align), size, std::move(layout));
}

// The parent item's OnClick runs before its drop-down opens (it may update
// the sub-items).
bool TMenuTracker::OpenSubMenu(size_t Level, bool SelectFirst) {
  if (Level >= FLevels.size()) return false;
  TLevel& lv = *FLevels[Level];
  if (lv.Selected < 0) return false;
  TMenuItem* item = lv.Layout.Items[size_t(lv.Selected)];
  // Only items with sub-items whose whole parent chain is enabled open.
  if (!HasSubMenu(item) || !EnabledChain(item)) return false;
  CloseLevelsFrom(Level + 1);
  // Both rectangles are read before OnClick, which may change items and layouts.
  const TRect itemRect = ItemScreenRect(Level, lv.Selected);
  const TRect parentBounds = lv.Bounds;
  if (item->OnClick) item->OnClick(item);
  // The OnClick handler may have ended the menu or removed items, and in either case nothing
  // opens.
  if (FDone || FStale) return false;
  TDropLayout layout = LayoutDropDown(item);
  if (layout.Items.empty()) return false;
  const TSize size = layout.Size;
  if (!OpenLevel(item, PlaceSubMenu(parentBounds, itemRect, size), size, std::move(layout))) return false;
  // Keyboard openings select the first item that is not a separator.
  if (SelectFirst) SetSelected(FLevels.size() - 1, NextSelectable(FLevels.size() - 1, -1, 1));
  return true;
}

void TMenuTracker::SelectBar(int Index, bool Open, bool SelectFirst) {
  // Any open drop-down closes before the bar selection moves.
  CloseLevelsFrom(0);
  const std::vector<TMenuItem*> items = BarItems();
  // An index past the end becomes -1 (no selection); negative values are kept.
  if (Index >= int(items.size())) Index = -1;
  FBarIndex = Index;
  FBarOpen = Open;
  FBar->FSelected = Index;
  // FSelectedOpen is set only when an item is selected and is meant to open.
  FBar->FSelectedOpen = Open && Index >= 0;
  InvalidateBar();
  ShowHint(Index >= 0 ? items[size_t(Index)] : nullptr);
  if (!Open || Index < 0) return;
  TMenuItem* item = items[size_t(Index)];
  // Bar items are top-level, so only their own Enabled flag is checked.
  if (!HasSubMenu(item) || !item->Enabled()) return;
  const TRect anchor = FBar->ItemRect(item);
  if (item->OnClick) item->OnClick(item);
  if (FDone || FStale) return;
  TDropLayout layout = LayoutDropDown(item);
  if (layout.Items.empty()) return;
  const TSize size = layout.Size;
  if (!OpenLevel(item, PlaceBelow(anchor, size), size, std::move(layout))) return;
  if (SelectFirst) SetSelected(0, NextSelectable(0, -1, 1));
}

void TMenuTracker::CloseLevelsFrom(size_t Level) {
  // Levels close from the innermost outward. Each level is removed from FLevels before its window
  // is destroyed, so messages sent during DestroyWindow see ours as false, while lv keeps their
  // target alive until the loop's pass ends.
  while (FLevels.size() > Level) {
    std::unique_ptr<TLevel> lv = std::move(FLevels.back());
    FLevels.pop_back();
    if (lv->Wnd && IsWindow(lv->Wnd)) {
      KillTimer(lv->Wnd, SubMenuTimer);
      DestroyWindow(lv->Wnd);
    }
  }
}

void TMenuTracker::InvalidateItem(size_t Level, int Index) {
  if (Level >= FLevels.size() || Index < 0) return;
  const TLevel& lv = *FLevels[Level];
  if (Index >= int(lv.Layout.Rects.size())) return;
  const TRect r = lv.Layout.Rects[size_t(Index)];
  InvalidateRect(lv.Wnd, &r, false);
}

void TMenuTracker::InvalidateBar() {
  if (FBar) FBar->InvalidateBar();
}

void TMenuTracker::SetSelected(size_t Level, int Index) {
  if (Level >= FLevels.size()) return;
  TLevel& lv = *FLevels[Level];
  // Any call cancels a pending sub-menu opening, even when the selection stays the same.
  KillTimer(lv.Wnd, SubMenuTimer);
  if (lv.Selected == Index) return;
  InvalidateItem(Level, lv.Selected);
  lv.Selected = Index;
  InvalidateItem(Level, Index);
  ShowHint(Index >= 0 ? lv.Layout.Items[size_t(Index)] : nullptr);
}

// The selected item's hint (its long part, after "|") becomes the
// application's hint, as for controls under the pointer.
void TMenuTracker::ShowHint(TMenuItem* Item) {
  if (!Application) return;
  std::string hint = Item ? Item->Hint() : std::string();
  const size_t bar = hint.find('|');
  // For example, "Open|Opens a file" shows "Opens a file", while a hint without '|' is shown
  // whole.
  if (bar != std::string::npos) hint = hint.substr(bar + 1);
  Application->SetHint(hint);
}

void TMenuTracker::SetShowAccel(bool Value) {
  if (FShowAccel == Value) return;
  FShowAccel = Value;
  if (FBar) FBar->FShowAccel = Value;
  // Every level's window and the bar are repainted, so the accelerator underlines appear or
  // disappear everywhere at once.
  for (const auto& lv : FLevels) InvalidateRect(lv->Wnd, nullptr, false);
  InvalidateBar();
}

// The next item that can be selected (not a separator) from From in
// steps of Step, wrapping; -1 when there is none.
int TMenuTracker::NextSelectable(size_t Level, int From, int Step) const {
  const TLevel& lv = *FLevels[Level];
  const int n = int(lv.Layout.Items.size());
  if (n == 0) return -1;
  int i = From;
  for (int k = 0; k < n; ++k) {
    // The double modulo keeps i within 0..n-1 for negative steps. For n=4: From -1 with Step 1
    // starts at 0, and From 3 with Step 1 wraps to 0.
    i = ((i + Step) % n + n) % n;
    // From -1 with Step -1 would first land on 2 (from -2). It is forced to n-1=3 so that End and
    // Up-from-nothing start at the last item.
    if (From < 0 && Step < 0 && k == 0) i = n - 1;
    if (!lv.Layout.Items[size_t(i)]->IsLine()) return i;
  }
  return -1;
}

void TMenuTracker::Choose(TMenuItem* Item) {
  FChosen = Item;
  FDone = true;
}

bool TMenuTracker::OnMenu(TMenuItem* Item) const {
  // Counts the chosen item, each open level's parent and items, and the bar's items.
  if (Item == FChosen) return true;
  for (const auto& lv : FLevels) {
    if (lv->Parent == Item) return true;
    for (TMenuItem* i : lv->Layout.Items) {
      if (i == Item) return true;
    }
  }
  for (TMenuItem* i : BarItems()) {
    if (i == Item) return true;
  }
  return false;
}

void TMenuTracker::Gone(TMenuItem* Item) {
  // Deleting an item the open menu does not show leaves the menu running.
  if (!OnMenu(Item)) return;
  FStale = true;
  Cancel();
}

void TMenuTracker::Changed(TMenuItem* Item, bool Rebuild) {
  if (FStale) return;
  if (Rebuild && OnMenu(Item)) {
    // The layout no longer matches: close the drop-downs below the change.
    for (size_t i = 0; i < FLevels.size(); ++i) {
      // The first level that shows the item's siblings or its sub-items is closed, together with
      // every level below it.
      if (FLevels[i]->Parent == Item || FLevels[i]->Parent == Item->Parent()) {
        // For a pop-up's first level nothing would remain open, so the whole menu closes as stale.
        if (i == 0 && !FBar) {
          FStale = true;
          Cancel();
        } else {
          CloseLevelsFrom(i);
        }
        break;
      }
    }
  }
  for (const auto& lv : FLevels) InvalidateRect(lv->Wnd, nullptr, false);
  InvalidateBar();
}

// [SECTION] Mouse

void TMenuTracker::Take(const TMsg& Msg) {
  TMsg taken;
  // Run only peeks with PM_NOREMOVE, so the message handled now is removed here. The call takes
  // the first message of that type for that window.
  PeekMessage(taken, Msg.hwnd, Msg.message, Msg.message, PM_REMOVE);
}

void TMenuTracker::HoverItem(size_t Level, int Index) {
  TLevel& lv = *FLevels[Level];
  // A point on the frame changes nothing.
  if (Index < 0) return;  // the frame
  FMoved = true;
  TMenuItem* item = lv.Layout.Items[size_t(Index)];
  if (item->IsLine()) {
    CloseLevelsFrom(Level + 1);
    // Hovering a separator clears the selection and closes deeper levels.
    SetSelected(Level, -1);
    return;
  }
  if (lv.Selected == Index) {
    // Back on the parent of an open sub-menu: the sub-menu stays, unselected.
    if (FLevels.size() > Level + 1) {
      CloseLevelsFrom(Level + 2);
      SetSelected(Level + 1, -1);
    }
    return;
  }
  CloseLevelsFrom(Level + 1);
  SetSelected(Level, Index);
  if (HasSubMenu(item) && EnabledChain(item)) {
    // 400 is used when SystemParametersInfo cannot read the delay. The delay is never shorter than
    // USER_TIMER_MINIMUM.
    UINT delay = 400;
    SystemParametersInfo(SPI_GETMENUSHOWDELAY, 0, &delay, 0);
    SetTimer(lv.Wnd, SubMenuTimer, std::max<UINT>(delay, USER_TIMER_MINIMUM));
  }
}

// The pointer is over no menu: the innermost level loses its selection
// unless the selected item's sub-menu is open.
void TMenuTracker::HoverNowhere() {
  if (FLevels.empty()) return;
  // The innermost level has no deeper level, so its selection never has an open sub-menu, while
  // outer levels keep theirs.
  const size_t inner = FLevels.size() - 1;
  SetSelected(inner, -1);
}

bool TMenuTracker::Mouse(const TMsg& Msg) {
  const UINT m = Msg.message;
  const TPoint pt = Msg.pt;
  const int level = LevelAt(pt);
  bool onBar = false;
  // The bar is checked only when the point is over no drop-down.
  const int barIndex = level < 0 ? BarItemAt(pt, onBar) : -1;
  // A bar hit counts only when the message went to the bar's own form or one of its children, not
  // to another window lying over the strip.
  if (onBar && FBar && Msg.hwnd && GetAncestor(Msg.hwnd, GA_ROOT) != FBar->WindowForm()->HandleOrNull()) {
    onBar = false;
  }

  if (IsMouseMove(m)) {
    Take(Msg);
    if (level >= 0) {
      HoverItem(size_t(level), ItemAt(size_t(level), pt));
    } else if (onBar) {
      if (barIndex >= 0 && barIndex != FBarIndex) {
        const bool open = FBarOpen;
        // Moving along the bar keeps the current open state: drop-downs follow the pointer only
        // when one was open.
        SelectBar(barIndex, open, false);
      }
    } else {
      HoverNowhere();
    }
    return true;
  }

  if (IsButtonDown(m)) {
    if (level >= 0) {
      Take(Msg);
      FPressed = true;
      const int index = ItemAt(size_t(level), pt);
      if (index >= 0 && !FLevels[size_t(level)]->Layout.Items[size_t(index)]->IsLine()) {
        if (FLevels[size_t(level)]->Selected != index) {
          CloseLevelsFrom(size_t(level) + 1);
          SetSelected(size_t(level), index);
        }
        // The sub-menu opens at once on a press, and only when no deeper level is already open.
        if (FLevels.size() == size_t(level) + 1) OpenSubMenu(size_t(level), false);
      }
      return true;
    }
    if (onBar) {
      Take(Msg);
      FPressed = true;
      if (barIndex < 0) return true;
      if (barIndex == FBarIndex && FBarOpen) {
        Cancel();  // a second press on the open title closes the menu
        return true;
      }
      SelectBar(barIndex, true, false);
      return true;
    }
    // Outside every menu window: the menu closes and the press goes on to
    // the window under the pointer.
    Cancel();
    // The message is not taken, so it stays queued after Run breaks and reaches the window under
    // the pointer.
    return false;
  }

  if (IsButtonUp(m)) {
    Take(Msg);
    auto* popup = dynamic_cast<TPopupMenu*>(FMenu);
    const bool rightButton = m == WM_RBUTTONUP || m == WM_NCRBUTTONUP;
    // A pop-up tracking only the left button ignores right-button releases.
    if (popup && rightButton && popup->TrackButton() == tbLeftButton) return true;
    if (level >= 0) {
      const int index = ItemAt(size_t(level), pt);
      // A release needs a press or movement over the menu during the loop first. Without this, the
      // release of the click that opened a pop-up would choose whatever item is under the pointer.
      if (index < 0 || !(FPressed || FMoved)) return true;
      TMenuItem* item = FLevels[size_t(level)]->Layout.Items[size_t(index)];
      if (item->IsLine() || HasSubMenu(item)) return true;
      if (EnabledChain(item)) Choose(item);
      return true;
    }
    // A bar command is chosen on release only over the item that was pressed. MarkPressed covers
    // the press that opened the bar.
    if (onBar && barIndex >= 0 && barIndex == FBarIndex && FPressed) {
      TMenuItem* item = BarItems()[size_t(barIndex)];
      if (!HasSubMenu(item) && item->Enabled()) Choose(item);
    }
    return true;
  }

  Take(Msg);  // wheel and the extra buttons
  return true;
}

// [SECTION] Keyboard

void TMenuTracker::KeyDown(const TMsg& Msg) {
  const int vk = int(Msg.wParam);
  const bool repeat = (Msg.lParam & (LPARAM(1) << 30)) != 0;
  if (vk == VK_SHIFT || vk == VK_CONTROL) return;
  if (vk == VK_MENU || vk == VK_F10) {
    // A held Alt or F10 repeats without closing the menu; only a fresh press does.
    if (!repeat) Cancel();  // Alt or F10 again leaves the menu
    return;
  }
  // Any other key turns the accelerator underlines on.
  SetShowAccel(true);
  const bool barOnly = FLevels.empty();
  const std::vector<TMenuItem*> bar = BarItems();
  auto barStep = [&](int step) {
    if (bar.empty()) return;
    const int n = int(bar.size());
    // Wraps around the bar. With n=5: from no selection, step 1 gives 0 and step -1 gives 4; from
    // 0, step -1 gives 4.
    const int next = ((FBarIndex < 0 ? (step > 0 ? -1 : 0) : FBarIndex) + step + n) % n;
    SelectBar(next, FBarOpen, true);
  };
  switch (vk) {
    case VK_LEFT:
      if (FLevels.size() > 1) {
        // Left first closes a sub-menu. Only at the first level, or on the bar alone, does it move
        // to the previous bar item.
        CloseLevelsFrom(FLevels.size() - 1);
      } else if (FBar) {
        barStep(-1);
      }
      return;
    case VK_RIGHT:
      if (!barOnly) {
        // Right opens the selected item's sub-menu; when nothing opens, it moves to the next bar
        // item.
        if (OpenSubMenu(FLevels.size() - 1, true)) return;
        if (FBar) barStep(1);
      } else if (FBar) {
        barStep(1);
      }
      return;
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END: {
      if (barOnly) {
        // On the bar alone, Up or Down opens the selected item's drop-down, while Home and End do
        // nothing.
        if (FBar && FBarIndex >= 0 && vk != VK_HOME && vk != VK_END) SelectBar(FBarIndex, true, true);
        return;
      }
      const size_t inner = FLevels.size() - 1;
      const int cur = FLevels[inner]->Selected;
      int next = -1;
      // With no selection (cur -1), Up starts from the last item, as NextSelectable's special case
      // gives.
      if (vk == VK_DOWN) next = NextSelectable(inner, cur, 1);
      if (vk == VK_UP) next = NextSelectable(inner, cur, -1);
      if (vk == VK_HOME) next = NextSelectable(inner, -1, 1);
      if (vk == VK_END) next = NextSelectable(inner, -1, -1);
      CloseLevelsFrom(inner + 1);
      SetSelected(inner, next);
      return;
    }
    case VK_RETURN: {
      if (barOnly) {
        if (!FBar || FBarIndex < 0) return;
        TMenuItem* item = bar[size_t(FBarIndex)];
        if (HasSubMenu(item)) SelectBar(FBarIndex, true, true);
        else if (item->Enabled()) Choose(item);
        return;
      }
      const TLevel& lv = *FLevels.back();
      if (lv.Selected < 0) return;
      TMenuItem* item = lv.Layout.Items[size_t(lv.Selected)];
      if (HasSubMenu(item)) OpenSubMenu(FLevels.size() - 1, true);
      else if (EnabledChain(item)) Choose(item);
      return;
    }
    case VK_ESCAPE:
      if (FLevels.size() > 1) {
        CloseLevelsFrom(FLevels.size() - 1);
      } else if (FBar && (FLevels.size() == 1 || FBarOpen)) {
        // For a pop-up FBar is null, so Escape on its only level closes it. On the bar, Escape
        // first closes the drop-down and leaves the title selected, and a second Escape closes the
        // menu.
        SelectBar(FBarIndex, false, false);  // back to the bar, its item still selected
      } else {
        Cancel();
      }
      return;
    case VK_TAB:
      return;
    default:
      // Characters come back as WM_CHAR / WM_SYSCHAR: accelerators.
      TranslateMessage(Msg);
      return;
  }
}

// Accelerators without Alt: one match is chosen (or opened), several are
// selected in turn.
void TMenuTracker::Char(char32_t Ch) {
  // Control characters such as those made by Enter, Escape and Tab are ignored.
  if (Ch < 0x20) return;
  if (FLevels.empty()) {
    if (!FBar) return;
    const std::vector<TMenuItem*> bar = BarItems();
    // On the bar alone, the first bar item whose accelerator matches is opened or chosen.
    for (size_t i = 0; i < bar.size(); ++i) {
      if (!IsAccel(WPARAM(Ch), bar[i]->Caption())) continue;
      if (HasSubMenu(bar[i])) SelectBar(int(i), true, true);
      else if (bar[i]->Enabled()) Choose(bar[i]);
      return;
    }
    MessageBeep(MB_OK);
    return;
  }
  const size_t inner = FLevels.size() - 1;
  const TLevel& lv = *FLevels[inner];
  std::vector<int> matches;
  for (size_t i = 0; i < lv.Layout.Items.size(); ++i) {
    TMenuItem* item = lv.Layout.Items[i];
    if (!item->IsLine() && IsAccel(WPARAM(Ch), item->Caption())) matches.push_back(int(i));
  }
  if (matches.empty()) {
    MessageBeep(MB_OK);
    return;
  }
  if (matches.size() > 1) {
    // matches is in ascending order, so upper_bound finds the next match after the selection and
    // wraps to the first. With matches {1,4}: selection 1 gives 4, selection 4 gives 1, and no
    // selection gives 1.
    auto it = std::upper_bound(matches.begin(), matches.end(), lv.Selected);
    SetSelected(inner, it == matches.end() ? matches.front() : *it);
    return;
  }
  SetSelected(inner, matches.front());
  TMenuItem* item = lv.Layout.Items[size_t(matches.front())];
  if (HasSubMenu(item)) OpenSubMenu(inner, true);
  else if (EnabledChain(item)) Choose(item);
}

// [SECTION] The loop

TMenuItem* TMenuTracker::Run() {
  struct TActive {
    TMenuTracker* Self;
    // ActiveTracker is cleared however Run leaves, so the entry points can start a new menu
    // afterwards.
    explicit TActive(TMenuTracker* T) : Self(T) { ActiveTracker = T; }
    ~TActive() { ActiveTracker = nullptr; }
  } active(this);
  FActiveAtStart = GetActiveWindow();
  // wParam is 0 for the bar and 1 for a pop-up.
  if (FOwner && IsWindow(FOwner)) SendMessage(FOwner, WM_ENTERMENULOOP, FBar ? 0 : 1, 0);
  while (!FDone) {
    if (Application && Application->Terminated()) break;
    // The loop stops when another window becomes active, since the menu windows never take
    // activation themselves.
    if (FActiveAtStart && GetActiveWindow() != FActiveAtStart) break;  // another window took over
    try {
      TMsg msg;
      if (!PeekMessage(msg, nullptr, 0, 0, PM_NOREMOVE)) {
        FreeDeviceContexts();
        if (FOwner && IsWindow(FOwner)) {
          const HWND inner = FLevels.empty() ? nullptr : FLevels.back()->Wnd;
          // The owner gets WM_ENTERIDLE with the innermost window before the loop waits. Its
          // handler may end the menu, which is why FDone is checked again.
          SendMessage(FOwner, WM_ENTERIDLE, MSGF_MENU, HwndToParam(inner));
        }
        if (FDone) break;
        if (!PeekMessage(msg, nullptr, 0, 0, PM_NOREMOVE)) WaitMessage();
        continue;
      }
      // The WM_QUIT was only peeked, so it stays in the queue for the application's own loop.
      if (msg.message == WM_QUIT) break;  // left queued for the application's loop
      if (IsMouseMessage(msg.message)) {
        if (!Mouse(msg)) break;
        continue;
      }
      if (IsKeyMessage(msg.message)) {
        Take(msg);
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) KeyDown(msg);
        else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) Char(char32_t(msg.wParam));
        continue;
      }
      // Other messages, including paints and the sub-menu timer, are dispatched as usual while the
      // menu is open.
      Take(msg);
      TranslateMessage(msg);
      DispatchMessage(msg);
      FreeDeviceContexts();
    } catch (...) {
      if (Application) Application->HandleException(nullptr);
    }
  }
  FDone = true;
  CloseLevelsFrom(0);
  if (!FStale) ShowHint(nullptr);
  // A stale bar may already be gone, so its selection and cues are reset only when the menu is not
  // stale.
  if (FBar && !FStale) {
    FBar->FSelected = -1;
    FBar->FSelectedOpen = false;
    FBar->FShowAccel = false;
    InvalidateBar();
  }
  if (FOwner && IsWindow(FOwner)) SendMessage(FOwner, WM_EXITMENULOOP, FBar ? 0 : 1, 0);
  // A stale menu yields no choice, even when an item had been chosen before it went stale.
  return FStale ? nullptr : FChosen;
}

// [SECTION] Entry points

void ItemGone(TMenuItem* Item) {
  if (ActiveTracker) ActiveTracker->Gone(Item);
}

void ItemChanged(TMenuItem* Item, bool Rebuild) {
  if (ActiveTracker) ActiveTracker->Changed(Item, Rebuild);
}

void TrackBar(TMainMenu* Menu, int Index, bool OpenDropDown, bool Keyboard) {
  if (ActiveTracker || !Menu->WindowForm() || !Menu->WindowForm()->HandleAllocated()) return;
  if (OpenDropDown && Keyboard) {
    // The accelerator of a bar command runs it at once.
    const std::vector<TMenuItem*> items = Menu->Items()->VisibleItems();
    // For a command on the bar (an item with no sub-items), the accelerator clicks it when it is
    // enabled, and no menu opens at all.
    if (Index >= 0 && Index < int(items.size()) && !HasSubMenu(items[size_t(Index)])) {
      if (items[size_t(Index)]->Enabled()) items[size_t(Index)]->Click();
      return;
    }
  }
  TMenuItem* chosen = nullptr;
  {
    // The tracker lives in its own scope, so its windows are gone and ActiveTracker is cleared
    // before Click runs. The item's handler may therefore open another menu.
    TMenuTracker tracker(Menu, Menu, Menu->WindowForm()->HandleOrNull(), Keyboard);
    // A mouse entry counts the opening press, so releasing the button over a bar command chooses
    // it.
    if (!Keyboard) tracker.MarkPressed();
    tracker.SelectBar(Index, OpenDropDown, Keyboard);
    chosen = tracker.Run();
  }
  if (chosen) chosen->Click();
}

// The chosen item is returned without being clicked. The result is null while another menu is open
// or when the pop-up has no visible items.
TMenuItem* TrackPopup(TPopupMenu* Menu, TPoint At, HWND Owner) {
  if (ActiveTracker) return nullptr;
  TMenuTracker tracker(Menu, nullptr, Owner, false);
  if (!tracker.OpenPopup(At, Menu->Alignment())) return nullptr;
  return tracker.Run();
}

}  // namespace vxmenu

using namespace vxmenu;

bool MenuActive() { return ActiveTracker != nullptr; }

void EndMenu() {
  // Only ends the loop; the windows close when Run finishes.
  if (ActiveTracker) ActiveTracker->Cancel();
}

std::vector<HWND> MenuWindows() { return ActiveTracker ? ActiveTracker->Windows() : std::vector<HWND>{}; }

bool GetMenuItemRect(const TMenuItem* Item, TRect& Rect) {
  return ActiveTracker && ActiveTracker->ItemRect(Item, Rect);
}

TMenuItem* SelectedMenuItem() { return ActiveTracker ? ActiveTracker->Selected() : nullptr; }
