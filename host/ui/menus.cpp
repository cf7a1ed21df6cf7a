// Shortcuts, the item tree (TMenuItem), TMenu, TMainMenu's bookkeeping and
// TPopupMenu.
#include "host/ui/menus.h"

#include <algorithm>
#include <cctype>

#include "host/core/typinfo.h"
#include "host/ui/forms.h"
#include "host/ui/menus_internal.h"

// [SECTION] Shortcuts

namespace {

// The name of a key in a shortcut's text; "" for keys without one.
std::string KeyName(uint16_t Key) {
  // Letters and digits are named by their own key code, so 'S' gives "S"; the F and numpad ranges
  // build their names from the offset to the first key, for example the fourth key after VK_F1
  // gives "F5".
  if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9')) return std::string(1, char(Key));
  if (Key >= VK_F1 && Key <= VK_F24) return "F" + std::to_string(Key - VK_F1 + 1);
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9) return "Num " + std::to_string(Key - VK_NUMPAD0);
  switch (Key) {
    case VK_BACK: return "BkSp";
    case VK_TAB: return "Tab";
    case VK_RETURN: return "Enter";
    case VK_PAUSE: return "Pause";
    case VK_CAPITAL: return "Caps Lock";
    case VK_ESCAPE: return "Esc";
    case VK_SPACE: return "Space";
    case VK_PRIOR: return "PgUp";
    case VK_NEXT: return "PgDn";
    case VK_END: return "End";
    case VK_HOME: return "Home";
    case VK_LEFT: return "Left";
    case VK_UP: return "Up";
    case VK_RIGHT: return "Right";
    case VK_DOWN: return "Down";
    case VK_SNAPSHOT: return "Print Screen";
    case VK_INSERT: return "Ins";
    case VK_DELETE: return "Del";
    case VK_APPS: return "Application";
    case VK_MULTIPLY: return "Num *";
    case VK_ADD: return "Num +";
    case VK_SUBTRACT: return "Num -";
    case VK_DECIMAL: return "Num Del";
    case VK_DIVIDE: return "Num /";
    case VK_NUMLOCK: return "Num Lock";
    case VK_SCROLL: return "Scroll Lock";
    case VK_OEM_1: return ";";
    case VK_OEM_PLUS: return "=";
    case VK_OEM_COMMA: return ",";
    case VK_OEM_MINUS: return "-";
    case VK_OEM_PERIOD: return ".";
    case VK_OEM_2: return "/";
    case VK_OEM_3: return "`";
    case VK_OEM_4: return "[";
    case VK_OEM_5: return "\\";
    case VK_OEM_6: return "]";
    case VK_OEM_7: return "'";
    default: return "";
  }
}

// Compares byte by byte, folding only ASCII case; lengths must match first, so "Ctrl" and "ctrl+"
// differ.
bool SameTextAscii(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    // The cast to unsigned char keeps bytes above 127 from reaching std::tolower as negative
    // values, which it does not accept.
    if (std::tolower(static_cast<unsigned char>(A[i])) != std::tolower(static_cast<unsigned char>(B[i])))
      return false;
  }
  return true;
}

bool StartsWithText(std::string_view Text, std::string_view Prefix) {
  return Text.size() >= Prefix.size() && SameTextAscii(Text.substr(0, Prefix.size()), Prefix);
}

}  // namespace

TShortCut ShortCut(uint16_t Key, TShiftState Shift) {
  // The modifier flags use the high byte (0x2000, 0x4000, 0x8000), so a key code with any
  // high-byte bit would clash with them and gives scNone instead.
  if (Key & 0xFF00) return scNone;
  // For example Ctrl+S is 'S' (0x53) | scCtrl (0x4000) = 0x4053.
  TShortCut result = Key;
  if (Shift.Contains(ssShift)) result |= scShift;
  if (Shift.Contains(ssCtrl)) result |= scCtrl;
  if (Shift.Contains(ssAlt)) result |= scAlt;
  return result;
}

void ShortCutToKey(TShortCut Value, uint16_t& Key, TShiftState& Shift) {
  // The low byte is the key; any bits outside the low byte and the three modifier flags are
  // dropped.
  Key = Value & 0xFF;
  Shift = {};
  if (Value & scShift) Shift += ssShift;
  if (Value & scCtrl) Shift += ssCtrl;
  if (Value & scAlt) Shift += ssAlt;
}

std::string ShortCutToText(TShortCut Value) {
  // A key without a name yields "" even when modifiers are set, so Ctrl plus an unnamed key has no
  // text.
  const std::string name = KeyName(Value & 0xFF);
  if (name.empty()) return "";
  std::string text;
  if (Value & scShift) text += "Shift+";
  if (Value & scCtrl) text += "Ctrl+";
  if (Value & scAlt) text += "Alt+";
  return text + name;
}

// Modifier prefixes are peeled off in any order and any case, so "ctrl+SHIFT+s" gives 'S' | scCtrl
// | scShift; a repeated prefix just sets its flag again.
TShortCut TextToShortCut(std::string_view Text) {
  TShortCut shift = 0;
  for (;;) {
    if (StartsWithText(Text, "Shift+")) {
      shift |= scShift;
      Text.remove_prefix(6);
    } else if (StartsWithText(Text, "Ctrl+")) {
      shift |= scCtrl;
      Text.remove_prefix(5);
    } else if (StartsWithText(Text, "Alt+")) {
      shift |= scAlt;
      Text.remove_prefix(4);
    } else {
      break;
    }
  }
  // Text made only of modifiers, such as "Ctrl+", names no key.
  if (Text.empty()) return scNone;
  // Searches every key code for one whose name matches; the lowest matching code wins, and codes
  // without a name are skipped.
  for (int key = 1; key <= 0xFF; ++key) {
    const std::string name = KeyName(uint16_t(key));
    if (!name.empty() && SameTextAscii(name, Text)) return TShortCut(key | shift);
  }
  return scNone;
}

// [SECTION] TMenuItem: life and tree

namespace {
// Each item takes the next number at construction, which makes command numbers unique for the
// program's life; FindItem looks them up with fkCommand.
int NextCommand = 1;
}

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(NextCommand++) {}

TMenuItem::~TMenuItem() {
  // Destroying marks this item first, so the children deleted below see their parent as dying.
  Destroying();
  vxmenu::ItemGone(this);
  FActionLink.reset();
  // Each child is popped and detached before it is deleted, so its destructor neither searches
  // this list nor notifies this item.
  while (!FItems.empty()) {
    TMenuItem* child = FItems.back();
    FItems.pop_back();
    child->FParent = nullptr;
    delete child;
  }
  if (FParent) {
    TMenuItem* parent = FParent;
    auto& list = parent->FItems;
    // Takes this item out of its parent; the parent is only told of the change when the parent is
    // not itself being destroyed.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    FParent = nullptr;
    if (!parent->ComponentState().Contains(csDestroying)) parent->MenuChanged(true);
  }
}

TMenuItem* TMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EMenuError("Menu index out of range");
  return FItems[size_t(Index)];
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Add(std::initializer_list<TMenuItem*> AItems) {
  for (TMenuItem* item : AItems) Add(item);
}

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item) return;
  // An item that already has a parent must be removed first; an item may sit in one list only.
  if (Item->FParent) throw EMenuError("Menu inserted twice");
  // Walks from this item up to the root: inserting this item or one of its ancestors under it
  // would make a cycle.
  for (const TMenuItem* p = this; p; p = p->FParent) {
    if (p == Item) throw EMenuError("Menu inserted twice");
  }
  // Index may equal Count(), which appends; this is how Add works.
  if (Index < 0 || Index > Count()) throw EMenuError("Menu index out of range");
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  MenuChanged(true);
}

void TMenuItem::Delete(int Index) {
  TMenuItem* item = Items(Index);
  // The item is detached but not deleted; the caller now owns it.
  vxmenu::ItemGone(item);
  FItems.erase(FItems.begin() + Index);
  item->FParent = nullptr;
  MenuChanged(true);
}

void TMenuItem::Remove(TMenuItem* Item) {
  const int i = IndexOf(Item);
  if (i < 0) throw EMenuError("Sub-menu is not in menu");
  Delete(i);
}

void TMenuItem::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

TMenuItem* TMenuItem::Find(std::string_view ACaption) const {
  for (TMenuItem* item : FItems) {
    if (SameTextAscii(StripHotKey(item->FCaption), ACaption)) return item;
  }
  return nullptr;
}

int TMenuItem::MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }

void TMenuItem::SetMenuIndex(int Value) {
  if (!FParent) return;
  auto& list = FParent->FItems;
  const int cur = MenuIndex();
  // Clamps to the valid range, so 10 in a list of four moves the item to position 3.
  Value = std::clamp(Value, 0, int(list.size()) - 1);
  if (Value == cur) return;
  // Erasing first and then inserting at Value leaves the item at Value: moving a from 0 to 2 in
  // [a,b,c,d] gives [b,c,d], then [b,c,a,d].
  list.erase(list.begin() + cur);
  list.insert(list.begin() + Value, this);
  FParent->MenuChanged(true);
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* item = this;
  while (item->FParent) item = item->FParent;
  return item->FMenu;
}

TComponent* TMenuItem::GetParentComponent() const {
  // Items directly under a menu's root report the menu; a root has no parent and gives null.
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

std::vector<TMenuItem*> TMenuItem::VisibleItems() const {
  std::vector<TMenuItem*> out;
  for (TMenuItem* item : FItems) {
    if (item->FVisible) out.push_back(item);
  }
  return out;
}

void TMenuItem::MenuChanged(bool Rebuild) {
  // Both the open-menu code and the owning menu hear of every change; an item outside any menu
  // only reaches the former.
  vxmenu::ItemChanged(this, Rebuild);
  if (TMenu* menu = GetParentMenu()) menu->MenuChanged(this, Rebuild);
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Drops the image list once it is freed so GetImageList never returns a freed list.
  if (Operation == opRemove && AComponent == FSubMenuImages) {
    FSubMenuImages = nullptr;
    MenuChanged(true);
  }
}

void TMenuItem::Loaded() {
  TComponent::Loaded();
  // After streaming, the action's values are applied again with CheckDefaults set.
  if (FActionLink) ActionChange(Action(), true);
}

// [SECTION] TMenuItem: properties

void TMenuItem::SetCaption(const std::string& Value) {
  // Each setter returns early on an unchanged value, which avoids needless notifications and keeps
  // the radio logic from running again.
  if (FCaption == Value) return;
  FCaption = Value;
  MenuChanged(true);
}

void TMenuItem::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  // Only checking (not unchecking) a radio item clears the others in its group.
  if (Value && FRadioItem) TurnSiblingsOff();
  MenuChanged(false);
}

void TMenuItem::TurnSiblingsOff() {
  if (!FParent) return;
  for (TMenuItem* item : FParent->FItems) {
    if (item != this && item->FRadioItem && item->FGroupIndex == FGroupIndex && item->FChecked) {
      // The flag is set directly rather than through SetChecked, so the sibling does not clear its
      // own siblings again; each sibling still reports its change.
      item->FChecked = false;
      item->MenuChanged(false);
    }
  }
}

void TMenuItem::SetRadioItem(bool Value) {
  if (FRadioItem == Value) return;
  FRadioItem = Value;
  if (FChecked && FRadioItem) TurnSiblingsOff();
  MenuChanged(false);
}

void TMenuItem::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  // Moving a checked radio item into another group clears the checked radio items of the new
  // group.
  if (FChecked && FRadioItem) TurnSiblingsOff();
}

void TMenuItem::SetAutoCheck(bool Value) { FAutoCheck = Value; }

void TMenuItem::SetDefault(bool Value) {
  if (FDefault == Value) return;
  // Clears the default flag of every sibling without their own notifications; the single rebuild
  // below covers them, since bold text can change widths.
  if (Value && FParent) {
    for (TMenuItem* item : FParent->FItems) {
      if (item != this) item->FDefault = false;
    }
  }
  FDefault = Value;
  MenuChanged(true);
}

void TMenuItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  MenuChanged(false);
}

void TMenuItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  MenuChanged(true);
}

void TMenuItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  MenuChanged(true);
}

TBitmap* TMenuItem::Bitmap() {
  // Created on first use; the bitmap belongs to the item, so the captured this outlives every
  // OnChange call.
  if (!FBitmap) {
    FBitmap = std::make_unique<TBitmap>();
    FBitmap->OnChange = [this](TObject*) { MenuChanged(true); };
  }
  return FBitmap.get();
}

void TMenuItem::SetBitmap(const TBitmap* Value) {
  if (!Value) {
    // A null value empties the existing bitmap rather than deleting it, keeping the object and its
    // change hook.
    if (FBitmap) FBitmap->SetSize(0, 0);
    MenuChanged(true);
    return;
  }
  Bitmap()->Assign(Value);
  MenuChanged(true);
}

void TMenuItem::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  MenuChanged(true);
}

void TMenuItem::SetHint(const std::string& Value) { FHint = Value; }

void TMenuItem::SetBreak(TMenuBreak Value) {
  if (FBreak == Value) return;
  FBreak = Value;
  MenuChanged(true);
}

void TMenuItem::SetSubMenuImages(TCustomImageList* Value) {
  if (FSubMenuImages == Value) return;
  // Moves the free notification from the old list to the new one, so Notification can clear the
  // pointer if the list is freed.
  if (FSubMenuImages) FSubMenuImages->RemoveFreeNotification(this);
  FSubMenuImages = Value;
  if (Value) Value->FreeNotification(this);
  MenuChanged(true);
}

TCustomImageList* TMenuItem::GetImageList() const {
  // The search starts at the parent: an item's own SubMenuImages applies to its sub-items, not to
  // itself.
  for (const TMenuItem* p = FParent; p; p = p->FParent) {
    if (p->FSubMenuImages) return p->FSubMenuImages;
  }
  TMenu* menu = GetParentMenu();
  return menu ? menu->Images() : nullptr;
}

// [SECTION] TMenuItem: clicking, measuring, drawing

void TMenuItem::Click() {
  if (!FEnabled) return;
  // AutoCheck is left to the action when the link handles it; a radio item always ends up checked,
  // a plain item toggles.
  if (FAutoCheck && !(FActionLink && FActionLink->IsAutoCheckLinked())) {
    if (FRadioItem) SetChecked(true);
    else SetChecked(!FChecked);
  }
  // An item's own OnClick takes the place of the action; with neither, the click only does the
  // auto-check.
  if (OnClick) {
    OnClick(this);
  } else if (FActionLink) {
    FActionLink->Execute(this);
  }
}

void TMenuItem::MeasureItem(TCanvas* ACanvas, int& Width, int& Height) {
  TMenu* menu = GetParentMenu();
  // Width and Height keep the host's values unless the menu is owner-drawn and the item has a
  // handler.
  if (menu && menu->OwnerDraw() && OnMeasureItem) OnMeasureItem(this, ACanvas, Width, Height);
}

void TMenuItem::AdvancedDrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State, bool TopLevel) {
  TMenu* menu = GetParentMenu();
  if (menu && menu->OwnerDraw()) {
    // OnAdvancedDrawItem wins over OnDrawItem, which gets only whether the item is selected; with
    // neither, or without OwnerDraw, the host draws the item.
    if (OnAdvancedDrawItem) {
      OnAdvancedDrawItem(this, ACanvas, ARect, State);
      return;
    }
    if (OnDrawItem) {
      OnDrawItem(this, ACanvas, ARect, State.Contains(odSelected));
      return;
    }
  }
  vxmenu::DrawItemDefault(*ACanvas, this, ARect, State, TopLevel);
}

const TPropertyTable& TMenuItem::ClassProperties() {
  static const TEnumNames breakNames{"TMenuBreak", {"mbNone", "mbBreak", "mbBarBreak"}};
  // Built once on first call, starting from TComponent's table.
  static const TPropertyTable table =
      TPropertyTable(TComponent::ClassProperties())
          .Str("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption, "TCaption")
          .Bool("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked)
          .Bool("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem)
          .Int("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex, "Byte")
          .Bool("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck)
          .Bool("Default", &TMenuItem::Default, &TMenuItem::SetDefault)
          .Bool("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled)
          .Bool("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible)
          .Int("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex, "TImageIndex")
          .Int("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut, "TShortCut")
          .Str("Hint", &TMenuItem::Hint, &TMenuItem::SetHint)
          .Enum("Break", breakNames, &TMenuItem::Break, &TMenuItem::SetBreak);
  return table;
}

const TPropertyTable& TMenuItem::PublishedProperties() const { return ClassProperties(); }

TMenuItem* NewItem(const std::string& ACaption, TShortCut AShortCut, bool AChecked, bool AEnabled,
                   TNotifyEvent AOnClick, const std::string& AName) {
  // No owner: once added, the parent item deletes it; the flags are set before it has siblings, so
  // SetChecked clears no radio group here.
  auto* item = new TMenuItem(nullptr);
  item->SetName(AName);
  item->SetCaption(ACaption);
  item->SetShortCut(AShortCut);
  item->SetChecked(AChecked);
  item->SetEnabled(AEnabled);
  item->OnClick = std::move(AOnClick);
  return item;
}

TMenuItem* NewLine() {
  auto* item = new TMenuItem(nullptr);
  // The caption "-" is what IsLine tests to treat the item as a separator.
  item->SetCaption("-");
  return item;
}

TMenuItem* NewSubMenu(const std::string& ACaption, std::initializer_list<TMenuItem*> AItems,
                      const std::string& AName) {
  auto* item = new TMenuItem(nullptr);
  item->SetName(AName);
  item->SetCaption(ACaption);
  item->Add(AItems);
  return item;
}

// [SECTION] TMenu

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
  // Marking the root with its menu is what lets GetParentMenu find this menu from any item of the
  // tree.
  FItems->FMenu = this;
}

TMenu::~TMenu() {
  // With csDestroying set, MenuChanged no longer fires OnChange while the tree is torn down.
  Destroying();
  // Dropping the images also drops the free notification the list holds for this menu.
  SetImages(nullptr);
  FItems.reset();
}

void TMenu::SetOwnerDraw(bool Value) {
  if (FOwnerDraw == Value) return;
  FOwnerDraw = Value;
  MenuChanged(nullptr, true);
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) SetImages(nullptr);
}

void TMenu::MenuChanged(TMenuItem*, bool) {
  if (OnChange && !ComponentState().Contains(csDestroying)) OnChange(this);
}

// Depth-first: each item is tested before its sub-items, so a shallower or earlier match wins.
TMenuItem* TMenu::FindItem(intptr_t Value, TFindItemKind Kind) const {
  std::function<TMenuItem*(TMenuItem*)> walk = [&](TMenuItem* parent) -> TMenuItem* {
    for (int i = 0; i < parent->Count(); ++i) {
      TMenuItem* item = parent->Items(i);
      switch (Kind) {
        case fkCommand:
          if (item->Command() == Value) return item;
          break;
        case fkShortCut:
          // A zero shortcut never matches, so items without one are not found by searching for 0.
          if (item->ShortCut() != 0 && item->ShortCut() == Value) return item;
          break;
        case fkHandle:
          break;
      }
      if (TMenuItem* found = walk(item)) return found;
    }
    return nullptr;
  };
  return walk(FItems.get());
}

bool TMenu::IsShortCut(TMessage& Message) {
  const uint16_t key = uint16_t(Message.WParam);
  // A modifier key pressed alone never forms a shortcut.
  if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == 0) return false;
  TShiftState shift = KeyDataToShiftState(Message.LParam);
  const TShortCut sc = ShortCut(key, shift);
  if (sc == scNone) return false;
  TMenuItem* item = FindItem(sc, fkShortCut);
  if (!item) return false;
  // The parents' OnClick may bring the item up to date (or disable it).
  std::vector<TMenuItem*> parents;
  // Collects the parents from the item up to, but not including, the root; reversed below, the
  // outermost runs first, so for File > Export > PDF File's OnClick runs, then Export's.
  for (TMenuItem* p = item->Parent(); p && p->Parent(); p = p->Parent()) parents.push_back(p);
  for (auto it = parents.rbegin(); it != parents.rend(); ++it) {
    // The parents' OnClick is called directly, not Click, so their AutoCheck and enabled state
    // play no part here.
    if ((*it)->OnClick) (*it)->OnClick(*it);
  }
  // The item's action updates it before the enabled check, so a now-disabled item does not run.
  item->InitiateAction();
  if (!vxmenu::EnabledChain(item)) return false;
  item->Click();
  return true;
}

const TPropertyTable& TMenu::ClassProperties() {
  static const TPropertyTable table =
      TPropertyTable(TComponent::ClassProperties()).Bool("OwnerDraw", &TMenu::OwnerDraw, &TMenu::SetOwnerDraw);
  return table;
}

const TPropertyTable& TMenu::PublishedProperties() const { return ClassProperties(); }

// [SECTION] TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

TPopupMenu::~TPopupMenu() {
  Destroying();
  // Loops over a copy because SetPopupMenu on a control may change FClients while the loop runs.
  const std::vector<TControl*> clients = FClients;
  for (TControl* control : clients) {
    if (control->PopupMenu() == this) control->SetPopupMenu(nullptr);
  }
  FClients.clear();
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
  if (FPopupComponent == Value) return;
  // The menu never registers a free notification with itself when it is its own popup component.
  if (FPopupComponent && FPopupComponent != this) FPopupComponent->RemoveFreeNotification(this);
  FPopupComponent = Value;
  if (Value && Value != this) Value->FreeNotification(this);
}

void TPopupMenu::AddClient(TControl* Control) {
  // A control is listed at most once, however often it is added.
  if (std::find(FClients.begin(), FClients.end(), Control) == FClients.end()) FClients.push_back(Control);
  Control->FreeNotification(this);
}

void TPopupMenu::RemoveClient(TControl* Control) {
  FClients.erase(std::remove(FClients.begin(), FClients.end(), Control), FClients.end());
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FPopupComponent) FPopupComponent = nullptr;
  // Forgets a freed control in both roles it may hold.
  FClients.erase(std::remove(FClients.begin(), FClients.end(), AComponent), FClients.end());
}

void TPopupMenu::DoPopup(TObject* Sender) {
  // Every item at every depth, visible or not, updates from its action before OnPopup runs.
  std::function<void(TMenuItem*)> update = [&](TMenuItem* parent) {
    for (int i = 0; i < parent->Count(); ++i) {
      parent->Items(i)->InitiateAction();
      update(parent->Items(i));
    }
  };
  update(FItems.get());
  if (OnPopup) OnPopup(Sender);
}

void TPopupMenu::DoClose() {
  if (OnClose) OnClose(this);
}

void TPopupMenu::Popup(int X, int Y) {
  // The point is recorded even when the popup is refused below.
  FPopupPoint = {X, Y};
  if (vxmenu::ActiveTracker) return;  // one menu at a time
  DoPopup(this);
  HWND owner = nullptr;
  // The owner window is the first available of: the form of the popup component, the active form,
  // the main form, then the active window; GetAncestor then climbs to its top-level window.
  if (auto* control = dynamic_cast<TControl*>(FPopupComponent)) {
    if (TCustomForm* form = GetParentForm(control)) {
      if (form->HandleAllocated()) owner = form->HandleOrNull();
    }
  }
  if (!owner && Screen->ActiveForm() && Screen->ActiveForm()->HandleAllocated())
    owner = Screen->ActiveForm()->HandleOrNull();
  if (!owner && Application->MainForm() && Application->MainForm()->HandleAllocated())
    owner = Application->MainForm()->HandleOrNull();
  if (!owner) owner = GetActiveWindow();
  if (owner) owner = GetAncestor(owner, GA_ROOT);
  // Blocks until the menu closes and gives the chosen item, or null.
  TMenuItem* chosen = vxmenu::TrackPopup(this, {X, Y}, owner);
  // OnClose runs whether or not an item was chosen, and before the chosen item's Click.
  DoClose();
  if (chosen) chosen->Click();
}

const TPropertyTable& TPopupMenu::ClassProperties() {
  static const TEnumNames alignNames{"TPopupAlignment", {"paLeft", "paRight", "paCenter"}};
  static const TEnumNames trackNames{"TTrackButton", {"tbRightButton", "tbLeftButton"}};
  // Built once, starting from TMenu's table, so OwnerDraw is published too.
  static const TPropertyTable table =
      TPropertyTable(TMenu::ClassProperties())
          .Enum("Alignment", alignNames, &TPopupMenu::Alignment, &TPopupMenu::SetAlignment)
          .Bool("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup)
          .Enum("TrackButton", trackNames, &TPopupMenu::TrackButton, &TPopupMenu::SetTrackButton);
  return table;
}

const TPropertyTable& TPopupMenu::PublishedProperties() const { return ClassProperties(); }
