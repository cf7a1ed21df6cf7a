// Menus: menu items (TMenuItem), the menu bar of a form (TMainMenu) and
// pop-up menus (TPopupMenu), shortcuts (TShortCut and its text form) and
// owner drawing.
//
// A menu is a tree of TMenuItem objects under the menu's root item (Items).
// Items are components (usually owned by the form) and belong to at most one
// parent item; deleting an item deletes its sub-items and takes it out of
// its parent.
//
// The menu bar of a form lies in the top strip of the form's non-client
// area (WM_NCCALCSIZE), so ClientHeight does not include it; attaching a
// menu keeps the form's client size. The bar is entered with the mouse,
// with Alt (pressed and released alone) or F10, and with Alt + the
// accelerator of a bar item; item shortcuts run from the form
// (TCustomForm::IsShortCut).
//
// Drop-down levels are top-level WS_POPUP windows that never take the
// focus. While a menu is open it runs its own message loop: keys go to the
// menu, paint and timer messages are handled as usual, and a press outside
// every menu window closes the menu and is then handled by the window under
// the pointer. TPopupMenu::Popup and the menu bar's tracking return only
// once the menu has closed; the chosen item's Click runs after the menu
// windows are gone, before Popup returns.
//
// Owner drawing: with OwnerDraw set on the menu, each item's
// OnMeasureItem and OnAdvancedDrawItem (or OnDrawItem) replace the host's
// measuring and drawing of that item; the canvas comes prepared with
// Screen->MenuFont(), a solid brush in the item's background colour and the
// item's text colour. Items without handlers are drawn by the host.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/component.h"
#include "host/core/events.h"
#include "host/core/sysutils.h"
#include "host/gfx/graphics.h"
#include "host/ui/actnlist.h"
#include "host/ui/controls.h"
#include "host/ui/imglist.h"

class TCustomForm;
class TMenu;
class TMenuItem;
class TMainMenu;
class TPopupMenu;
class TMenuActionLink;

namespace vxmenu {
class TMenuTracker;
}

// [SECTION] Shortcuts

// Key code | scShift | scCtrl | scAlt (TShortCut itself: host/ui/actnlist.h).
constexpr TShortCut scNone = 0, scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;

TShortCut ShortCut(uint16_t Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, uint16_t& Key, TShiftState& Shift);
// "Ctrl+S", "Alt+F4", "Shift+Ctrl+Del": the modifiers in the order Shift,
// Ctrl, Alt, then the key's name; "" for scNone or a key without a name.
std::string ShortCutToText(TShortCut ShortCut);
// The reverse of ShortCutToText, without regard to case or to the order of
// the modifiers; scNone when the text names no key.
TShortCut TextToShortCut(std::string_view Text);

// [SECTION] Enumerations and events

enum TMenuBreak { mbNone, mbBreak, mbBarBreak };
enum TFindItemKind { fkCommand, fkHandle, fkShortCut };
enum TPopupAlignment { paLeft, paRight, paCenter };
enum TTrackButton { tbRightButton, tbLeftButton };
// The glyphs DrawMenuGlyph draws.
enum TMenuGlyph { mgCheckMark, mgBullet, mgSubMenuArrow };

using TMenuDrawItemEvent =
    std::function<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, bool Selected)>;
using TAdvancedMenuDrawItemEvent =
    std::function<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State)>;
using TMenuMeasureItemEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height)>;

// Raised for misuse of the item tree ("Menu inserted twice", "Sub-menu is
// not in menu", "Menu index out of range").
class EMenuError : public Exception {
public:
  using Exception::Exception;
};

// [SECTION] TMenuItem

class TMenuItem : public TComponent {
public:
  explicit TMenuItem(TComponent* AOwner);
  // Deletes the sub-items and leaves the parent item.
  ~TMenuItem() override;
  std::string ClassName() const override { return "TMenuItem"; }

  // ---- Sub-items
  int Count() const { return int(FItems.size()); }
  // Raises EMenuError "Menu index out of range".
  TMenuItem* Items(int Index) const;
  // Appends Item; raises EMenuError "Menu inserted twice" when Item already
  // has a parent (or is this item or one of its parents).
  void Add(TMenuItem* Item);
  void Add(std::initializer_list<TMenuItem*> AItems);
  void Insert(int Index, TMenuItem* Item);
  // Takes sub-item Index out of the list without deleting it.
  void Delete(int Index);
  // Takes Item out of the list without deleting it; raises EMenuError
  // "Sub-menu is not in menu" when it is not a sub-item.
  void Remove(TMenuItem* Item);
  // Deletes every sub-item.
  void Clear();
  int IndexOf(const TMenuItem* Item) const;
  // The sub-item whose caption, without accelerator markers, equals
  // ACaption without regard to case; null when none.
  TMenuItem* Find(std::string_view ACaption) const;
  TMenuItem* Parent() const { return FParent; }
  // The position among the parent's sub-items (-1 without parent); setting
  // it moves the item.
  int MenuIndex() const;
  void SetMenuIndex(int Value);
  // The menu whose tree holds this item; null when none.
  TMenu* GetParentMenu() const;
  // The menu for the bar's items and a root, else the parent item.
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return true; }
  // The caption "-" makes the item a separator.
  bool IsLine() const { return FCaption == "-"; }
  // The image list the item's ImageIndex refers to: the nearest parent's
  // SubMenuImages, else the menu's Images.
  TCustomImageList* GetImageList() const;
  // The visible sub-items in order.
  std::vector<TMenuItem*> VisibleItems() const;
  // A unique number per item (fkCommand).
  int Command() const { return FCommand; }

  // Runs the item: AutoCheck toggles Checked (a radio item checks itself),
  // then OnClick, else the action. Does nothing while disabled.
  virtual void Click();

  // ---- Properties
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  bool Checked() const { return FChecked; }
  // Checking a radio item unchecks the other radio items of its GroupIndex
  // among its siblings.
  void SetChecked(bool Value);
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value);
  // Drawn bold (one default item among the siblings).
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  // A picture shown in the check column when there is no image (created on
  // first use; an empty bit map shows nothing).
  TBitmap* Bitmap();
  void SetBitmap(const TBitmap* Value);
  bool HasBitmap() const { return FBitmap && !FBitmap->Empty(); }
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value);
  // mbBreak / mbBarBreak start a new column (the bar break with a line).
  TMenuBreak Break() const { return FBreak; }
  void SetBreak(TMenuBreak Value);
  // Images for the sub-items (instead of the menu's Images).
  TCustomImageList* SubMenuImages() const { return FSubMenuImages; }
  void SetSubMenuImages(TCustomImageList* Value);

  // ---- Actions: the item follows the action's caption, checked and
  // enabled state, visibility, hint, image index and shortcut; a click
  // runs the action unless the item has its own OnClick.
  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);
  TMenuActionLink* ActionLink() const { return FActionLink.get(); }
  virtual void InitiateAction();

  // ---- Events
  TNotifyEvent OnClick;
  TMenuDrawItemEvent OnDrawItem;
  TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;
  TMenuMeasureItemEvent OnMeasureItem;

  // The measuring and drawing the menu windows call: the events when the
  // menu is owner-drawn and the item has them, else the host's own.
  // Width and Height come in with the host's measurements.
  virtual void MeasureItem(TCanvas* ACanvas, int& Width, int& Height);
  virtual void AdvancedDrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State, bool TopLevel);

  // Published: Caption, Checked, RadioItem, GroupIndex, AutoCheck, Default,
  // Enabled, Visible, ImageIndex, ShortCut, Hint, Break.
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& PublishedProperties() const override;

protected:
  friend class TMenu;
  friend class TMenuActionLink;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  // Tells the menu that the item changed (Rebuild: the layout changed).
  void MenuChanged(bool Rebuild);
  virtual void ActionChange(TObject* Sender, bool CheckDefaults);
  void DoActionChange(TObject* Sender);
  // Unchecks the other radio items of the group.
  void TurnSiblingsOff();

private:
  std::string FCaption;
  bool FChecked = false;
  bool FRadioItem = false;
  int FGroupIndex = 0;
  bool FAutoCheck = false;
  bool FDefault = false;
  bool FEnabled = true;
  bool FVisible = true;
  int FImageIndex = -1;
  std::unique_ptr<TBitmap> FBitmap;
  TShortCut FShortCut = 0;
  std::string FHint;
  TMenuBreak FBreak = mbNone;
  TCustomImageList* FSubMenuImages = nullptr;
  int FCommand = 0;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // set on a menu's root item
  std::vector<TMenuItem*> FItems;
  struct TActionLinkDeleter {
    void operator()(TMenuActionLink* Link) const;
  };
  std::unique_ptr<TMenuActionLink, TActionLinkDeleter> FActionLink;
};

// Items made in code (no owner: the parent item deletes them).
TMenuItem* NewItem(const std::string& ACaption, TShortCut AShortCut, bool AChecked, bool AEnabled,
                   TNotifyEvent AOnClick, const std::string& AName = std::string());
TMenuItem* NewLine();
TMenuItem* NewSubMenu(const std::string& ACaption, std::initializer_list<TMenuItem*> AItems,
                      const std::string& AName = std::string());

// [SECTION] TMenuActionLink

// The link of a menu item: caption, checked state, enabled state, hint,
// image index, shortcut, visibility, AutoCheck and GroupIndex go to the
// item while it still shows the action's value; a click runs the action
// when the item has no OnClick of its own.
class TMenuActionLink : public TActionLink {
public:
  explicit TMenuActionLink(TObject* AClient);
  std::string ClassName() const override { return "TMenuActionLink"; }

  TMenuItem* Client() const { return FClient; }

  bool IsAutoCheckLinked() const override;
  bool IsCaptionLinked() const override;
  bool IsCheckedLinked() const override;
  bool IsEnabledLinked() const override;
  bool IsGroupIndexLinked() const override;
  bool IsHintLinked() const override;
  bool IsImageIndexLinked() const override;
  bool IsShortCutLinked() const override;
  bool IsVisibleLinked() const override;
  bool IsOnExecuteLinked() const override;

  void SetAutoCheck(bool Value) override;
  void SetCaption(const std::string& Value) override;
  void SetChecked(bool Value) override;
  void SetEnabled(bool Value) override;
  void SetGroupIndex(int Value) override;
  void SetHint(const std::string& Value) override;
  void SetImageIndex(int Value) override;
  void SetShortCut(TShortCut Value) override;
  void SetVisible(bool Value) override;

protected:
  void AssignClient(TObject* AClient) override;
  TMenuItem* FClient = nullptr;
};

// [SECTION] TMenu

class TMenu : public TComponent {
public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;
  std::string ClassName() const override { return "TMenu"; }

  // The root item; the menu's items are its sub-items.
  TMenuItem* Items() const { return FItems.get(); }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  // The items are measured and drawn by their OnMeasureItem and
  // OnAdvancedDrawItem (or OnDrawItem) handlers.
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);
  // Menus are laid out left to right.
  bool IsRightToLeft() const { return false; }

  // The item with this command number (fkCommand) or shortcut
  // (fkShortCut), at any depth; null when none.
  TMenuItem* FindItem(intptr_t Value, TFindItemKind Kind) const;
  // The shortcut of a key message (CN_KEYDOWN, CN_SYSKEYDOWN, WM_KEYDOWN
  // forms): the parents of the matching item are clicked first (so that
  // they can update it), then the item runs when it and its parents are
  // enabled. True when an item ran. Invisible items keep their shortcuts.
  virtual bool IsShortCut(TMessage& Message);

  TNotifyEvent OnChange;

  // Published: OwnerDraw.
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& PublishedProperties() const override;

protected:
  friend class TMenuItem;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // An item of the tree changed; Rebuild: sizes or the set of visible items.
  virtual void MenuChanged(TMenuItem* Source, bool Rebuild);
  void ImageListChange(TObject* Sender);

  std::unique_ptr<TMenuItem> FItems;
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FImageChangeLink;
  bool FOwnerDraw = false;
};

// [SECTION] TMainMenu

class TMainMenu : public TMenu {
public:
  explicit TMainMenu(TComponent* AOwner);
  // Leaves the form it is the menu bar of.
  ~TMainMenu() override;
  std::string ClassName() const override { return "TMainMenu"; }

  // The form this is the menu bar of (TCustomForm::SetMenu); null when none.
  TCustomForm* WindowForm() const { return FForm; }
  // The bar's background; clNone: the standard menu-bar colour.
  TColor BarColor() const { return FBarColor; }
  void SetBarColor(TColor Value);
  // The bar's height on its form: 0 without visible items.
  int BarHeight() const;
  // The rectangle of a bar item on the screen; empty for items that are
  // not on the bar (invisible, or the form has no window).
  TRect ItemRect(const TMenuItem* Item) const;

  // Draws the bar into a DC whose origin is the form window's top-left
  // corner (the form's WM_NCPAINT).
  void PaintBar(HDC DC);

protected:
  friend class TCustomForm;
  friend class vxmenu::TMenuTracker;
  friend bool FormMenuMessage(TCustomForm* Form, TMessage& Message);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void MenuChanged(TMenuItem* Source, bool Rebuild) override;
  // The bar's rectangle and its items' rectangles in the form window's
  // coordinates.
  TRect BarRect() const;
  std::vector<TRect> BarItemRects(std::vector<TMenuItem*>* Items = nullptr) const;
  // Repaints the bar (the form's non-client area).
  void InvalidateBar();
  // Re-reserves the bar's strip when it appears or goes, keeping the form's
  // client size.
  void UpdateBarSpace();

  TCustomForm* FForm = nullptr;
  TColor FBarColor = clNone;
  int FReserved = 0;            // the strip the form's window reserves now
  bool FGrowOnCreate = false;   // attached before the form had a window
  int FSelected = -1;           // bar item index shown selected
  bool FSelectedOpen = false;   // ... with its drop-down open (else hot)
  bool FShowAccel = false;      // underline the accelerators
};

// [SECTION] TPopupMenu

class TPopupMenu : public TMenu {
public:
  explicit TPopupMenu(TComponent* AOwner);
  // Controls showing this menu forget it.
  ~TPopupMenu() override;
  std::string ClassName() const override { return "TPopupMenu"; }

  // Shows the menu at a screen point (placed by Alignment, turned to the
  // other side of the point where it does not fit, and kept inside the
  // monitor's work area) and returns once it has closed. Does nothing
  // while another menu is open.
  virtual void Popup(int X, int Y);
  // The control the menu was opened for (AutoPopup sets it).
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value);
  TPopupAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }
  // Opens on WM_CONTEXTMENU of a control whose PopupMenu this is.
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }
  // tbRightButton: either button's release chooses an item; tbLeftButton:
  // only the left one's.
  TTrackButton TrackButton() const { return FTrackButton; }
  void SetTrackButton(TTrackButton Value) { FTrackButton = Value; }
  // Where the last Popup was asked for.
  TPoint PopupPoint() const { return FPopupPoint; }

  // Before the menu shows.
  TNotifyEvent OnPopup;
  // Once the menu has closed, before a chosen item runs.
  TNotifyEvent OnClose;

  // Published: OwnerDraw, Alignment, AutoPopup, TrackButton.
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& PublishedProperties() const override;

protected:
  friend class TControl;
  // OnPopup (Sender: the menu); the items' actions update first.
  virtual void DoPopup(TObject* Sender);
  virtual void DoClose();
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void AddClient(TControl* Control);
  void RemoveClient(TControl* Control);

  TComponent* FPopupComponent = nullptr;
  TPopupAlignment FAlignment = paLeft;
  bool FAutoPopup = true;
  TTrackButton FTrackButton = tbRightButton;
  TPoint FPopupPoint{};
  std::vector<TControl*> FClients;  // controls whose PopupMenu this is
};

// [SECTION] Drawing helpers

// Draws a menu glyph (check mark, radio bullet, sub-menu arrow) centred in
// Rect in Color, leaving every other pixel untouched (black by default, so
// that callers can recolour it).
void DrawMenuGlyph(TCanvas& Canvas, const TRect& Rect, TMenuGlyph Glyph, TColor Color = clBlack);

// [SECTION] The open menu

// WM_ENTERIDLE's WParam when the menu loop has nothing to do (LParam: the
// innermost menu window, or null when only the bar is selected); it goes
// to the window that owns the menu.
constexpr WPARAM MSGF_MENU = 2;

// Whether a menu (pop-up or bar) is open now.
bool MenuActive();
// Closes the open menu without choosing anything.
void EndMenu();
// The drop-down windows of the open menu, outermost first.
std::vector<HWND> MenuWindows();
// The screen rectangle of an item shown in the open menu (in a drop-down
// level, or on the bar); false when it is not shown.
bool GetMenuItemRect(const TMenuItem* Item, TRect& Rect);
// The item selected in the innermost open level (the bar's when no
// drop-down is open); null when none.
TMenuItem* SelectedMenuItem();
