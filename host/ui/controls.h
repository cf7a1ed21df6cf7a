// The control class library: TControl (anything that occupies a rectangle of
// its parent), TWinControl (a control with a window of the window manager),
// TGraphicControl (a windowless control painted by its parent window) and
// TCustomControl (a windowed control with a canvas).
//
// Messages: every control has a WindowProc (a std::function, replaceable to
// subclass a single object) that defaults to the virtual WndProc. WndProc
// does the per-class pre-processing and calls Dispatch, which switches on the
// message number and calls one protected virtual handler per message the
// class handles (WMLButtonDown, CMColorChanged, ...). A handler that wants
// the default processing calls its base class's handler; messages no class
// handles reach DefaultHandler, which for a windowed control is the window
// manager's DefWindowProc. Perform sends a message through WindowProc.
//
// A windowed control receives the window manager's messages through
// MainWndProc, which catches every exception and hands it to
// Application->HandleException, so no exception unwinds through the window
// manager.
//
// Geometry: Left/Top/Width/Height are in the parent's client coordinates
// (screen coordinates for a control without parent). The handle of a
// windowed control is created lazily: when it becomes showing, or when
// something asks for Handle.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/component.h"
#include "host/core/events.h"
#include "host/core/messages.h"
#include "host/core/set.h"
#include "host/gfx/graphics.h"
#include "host/wm/winapi.h"

class TControl;
class TWinControl;
class TCustomForm;
class TPopupMenu;  // the menu layer
class TBasicAction;        // host/ui/actnlist.h
class TControlActionLink;  // host/ui/actnlist.h
class TPropertyTable;

// [SECTION] Enumerations and sets

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
using TAlignSet = TSet<TAlign>;

enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
// The anchors an alignment implies: the edges the control sticks to.
TAnchors AnchorAlign(TAlign Align);

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TVerticalAlignment { taAlignTop, taAlignBottom, taVerticalCenter };

// Border styles of forms; TBorderStyle (controls with an optional single
// border) uses the first two values.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;

enum TControlStyleItem {
  csAcceptsControls,
  csCaptureMouse,
  csDesignInteractive,
  csClickEvents,
  csFramed,
  csSetCaption,
  csOpaque,
  csDoubleClicks,
  csFixedWidth,
  csFixedHeight,
  csNoDesignVisible,
  csReplicatable,
  csNoStdEvents,
  csDisplayDragImage,
  csReflector,
  csActionClient,
  csMenuEvents,
  csNeedsBorderPaint,
  csParentBackground,
  csPannable,
  csAlignWithMargins,
  csGestures,
  csPaintBlackOpaqueOnGlass,
  csOverrideStylePaint
};
using TControlStyle = TSet<TControlStyleItem>;

enum TControlStateItem {
  csLButtonDown,
  csClicked,
  csPalette,
  csReadingState,
  csAlignmentNeeded,
  csFocusing,
  csCreating,
  csPaintCopy,
  csCustomPaint,
  csDestroyingHandle,
  csDocking
};
using TControlState = TSet<TControlStateItem>;

// [SECTION] Cursors

using TCursor = int;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4,
                  crSize = -22, crSizeNESW = -6, crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9,
                  crUpArrow = -10, crHourGlass = -11, crDrag = -12, crNoDrop = -13, crHSplit = -14,
                  crVSplit = -15, crMultiDrag = -16, crSQLWait = -17, crNo = -18, crAppStart = -19,
                  crHelp = -20, crHandPoint = -21, crSizeAll = -22;

// Cursor handles for the library's own cursor shapes, which have no IDC_*
// id; backends that do not know them show an arrow.
constexpr HCURSOR HCURSOR_DRAG = 33000, HCURSOR_NODROP = 33001, HCURSOR_HSPLIT = 33002,
                  HCURSOR_VSPLIT = 33003, HCURSOR_MULTIDRAG = 33004, HCURSOR_SQLWAIT = 33005;

// [SECTION] Structures of reflected notifications (the host's layouts, with
// the fields the control library reads).

struct TNMHdr {
  HWND hwndFrom = nullptr;
  UINT_PTR idFrom = 0;
  UINT code = 0;
};

struct TDrawItemStruct {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HWND hwndItem = nullptr;
  HDC hDC = nullptr;
  TRect rcItem{};
  uintptr_t itemData = 0;
};

struct TMeasureItemStruct {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  uintptr_t itemData = 0;
};

struct TDeleteItemStruct {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  HWND hwndItem = nullptr;
  uintptr_t itemData = 0;
};

struct TCompareItemStruct {
  UINT CtlType = 0;
  UINT CtlID = 0;
  HWND hwndItem = nullptr;
  UINT itemID1 = 0;
  uintptr_t itemData1 = 0;
  UINT itemID2 = 0;
  uintptr_t itemData2 = 0;
};

// The state of an owner-drawn item (menu items, list and combo box items).
enum TOwnerDrawStateItem {
  odSelected,
  odGrayed,
  odDisabled,
  odChecked,
  odFocused,
  odDefault,
  odHotLight,
  odInactive,
  odNoAccel,
  odNoFocusRect,
  odReserved1,
  odReserved2,
  odComboBoxEdit
};
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;

// [SECTION] Event types

using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta,
                                            TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent =
    std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TCanResizeEvent =
    std::function<void(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize)>;
using TConstrainedResizeEvent = std::function<void(TObject* Sender, int& MinWidth, int& MinHeight,
                                                   int& MaxWidth, int& MaxHeight)>;
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;

// Message handler signature of WindowProc.
using TWndMethod = std::function<void(TMessage& Message)>;

// [SECTION] Window creation parameters

// The class part of the creation parameters.
struct TWndClassParams {
  UINT style = 0;
  HCURSOR hCursor = IDC_ARROW;
  TColor hbrBackground = clNone;  // what DefWindowProc's WM_ERASEBKGND fills with
};

// What CreateParams fills in and CreateWindowHandle turns into a window.
struct TCreateParams {
  std::string Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  HWND WndParent = nullptr;
  void* Param = nullptr;
  TWndClassParams WindowClass;
  std::string WinClassName;
};

// [SECTION] Keyboard and mouse helpers

// The modifier keys of a key message's LParam (Alt from the key data, Shift
// and Ctrl from the keyboard state).
TShiftState KeyDataToShiftState(LPARAM KeyData);
// The modifiers and buttons of a mouse message's MK_* flags (Alt from the
// keyboard state).
TShiftState KeysToShiftState(WPARAM Keys);
// The modifiers and buttons held now.
TShiftState KeyboardStateToShiftState();
// The accelerator character of a caption: the character after a single
// "&" ("&&" stands for a literal ampersand); 0 when there is none.
char32_t GetHotKey(const std::string& Text);
// Whether VK (a character or a virtual-key code of a letter or digit) is the
// accelerator of Str, without regard to case.
bool IsAccel(WPARAM VK, const std::string& Str);
// Removes the accelerator markers: "&File" gives "File", "a&&b" gives "a&b".
std::string StripHotKey(const std::string& Text);

// [SECTION] TMargins, TPadding, TSizeConstraints

// The space an aligned control keeps around itself when AlignWithMargins is
// set (3 pixels on each side by default).
class TMargins : public TPersistent {
public:
  explicit TMargins(TControl* Control, int Default = 3);
  std::string ClassName() const override { return "TMargins"; }
  void Assign(const TPersistent* Source) override;

  TControl* Control() const { return FControl; }
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Right() const { return FRight; }
  int Bottom() const { return FBottom; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FRight, FBottom); }
  void SetTop(int Value) { SetBounds(FLeft, Value, FRight, FBottom); }
  void SetRight(int Value) { SetBounds(FLeft, FTop, Value, FBottom); }
  void SetBottom(int Value) { SetBounds(FLeft, FTop, FRight, Value); }
  void SetBounds(int ALeft, int ATop, int ARight, int ABottom);

  // The control's bounds with the margins around them.
  int ControlLeft() const;
  int ControlTop() const;
  int ControlWidth() const;
  int ControlHeight() const;

  TNotifyEvent OnChange;

  static const TPropertyTable& ClassProperties();
  const TPropertyTable& PublishedProperties() const override;

protected:
  virtual void Change();

private:
  TControl* FControl;
  int FLeft, FTop, FRight, FBottom;
};

// The space a container keeps free inside its client area for aligned
// children (0 by default).
class TPadding : public TMargins {
public:
  explicit TPadding(TControl* Control) : TMargins(Control, 0) {}
  std::string ClassName() const override { return "TPadding"; }
};

// Limits on a control's size; 0 means no limit.
class TSizeConstraints : public TPersistent {
public:
  explicit TSizeConstraints(TControl* Control) : FControl(Control) {}
  std::string ClassName() const override { return "TSizeConstraints"; }
  void Assign(const TPersistent* Source) override;

  TControl* Control() const { return FControl; }
  int MaxHeight() const { return FMaxHeight; }
  int MaxWidth() const { return FMaxWidth; }
  int MinHeight() const { return FMinHeight; }
  int MinWidth() const { return FMinWidth; }
  // A minimum above the maximum raises the maximum and the other way round.
  void SetMaxHeight(int Value);
  void SetMaxWidth(int Value);
  void SetMinHeight(int Value);
  void SetMinWidth(int Value);

  TNotifyEvent OnChange;

  static const TPropertyTable& ClassProperties();
  const TPropertyTable& PublishedProperties() const override;

protected:
  virtual void Change();

private:
  TControl* FControl;
  int FMaxHeight = 0, FMaxWidth = 0, FMinHeight = 0, FMinWidth = 0;
};

// [SECTION] TControlCanvas

// A canvas attached to a control. Painting code gets it with the paint DC
// already attached (SetHandle). Outside painting, HandleNeeded attaches a
// DC of its own: for a windowed control the window's client DC, for a
// graphic control the parent window's DC with the origin moved to the
// control and the clip limited to it. Such DCs are released by
// FreeDeviceContexts (after each message the application dispatches, and
// when a window is destroyed).
//
// Attaching copies the DC's drawing frame (surface, logical origin and
// effective clip); the canvas keeps its own pen, brush and font.
class TControlCanvas : public TCanvas {
public:
  TControlCanvas() = default;
  ~TControlCanvas() override;
  std::string ClassName() const override { return "TControlCanvas"; }

  TControl* Control() const { return FControl; }
  void SetControl(TControl* AControl);

  // The DC the canvas draws through; null when detached.
  HDC Handle() const { return FDC; }
  // Attaches to a DC (not owned); null detaches (and releases an acquired DC).
  void SetHandle(HDC DC);
  // Attaches a DC of the control when none is attached and the control's
  // window (or its parent's, for a graphic control) exists.
  void HandleNeeded();
  // Releases a DC acquired by HandleNeeded.
  void FreeHandle();
  // Text flags for the control's reading order (none: left to right only).
  void UpdateTextFlags();

  // Painting brackets: a locked canvas keeps its DC through FreeDeviceContexts.
  void Lock() { ++FLockCount; }
  void Unlock() { --FLockCount; }
  int LockCount() const { return FLockCount; }

private:
  friend void FreeDeviceContexts();
  void Adopt(HDC DC);
  TControl* FControl = nullptr;
  HDC FDC = nullptr;
  HWND FAcquiredWnd = nullptr;  // the window of a DC this canvas acquired itself
  bool FAcquired = false;
  int FLockCount = 0;
};

// Releases every DC that TControlCanvas::HandleNeeded acquired and that is
// not locked.
void FreeDeviceContexts();

// [SECTION] TControl

class TControl : public TComponent {
public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;
  std::string ClassName() const override { return "TControl"; }

  // ---- Parent
  TWinControl* Parent() const { return FParent; }
  // Moves the control to another parent (null: none). Raises
  // EInvalidOperation when AParent is the control itself or one of its
  // children.
  virtual void SetParent(TWinControl* AParent);
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return true; }

  // ---- Position and size
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  TRect BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  // The new size passes OnCanResize, the constraints and AutoSize first;
  // then the control moves, its parent realigns and OnResize runs.
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

  TRect ClientRect() const { return GetClientRect(); }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  void SetClientWidth(int Value);
  void SetClientHeight(int Value);
  // The screen position of the client area's (0, 0).
  TPoint ClientOrigin() const { return GetClientOrigin(); }
  TPoint ClientToScreen(TPoint Point) const;
  TPoint ScreenToClient(TPoint Point) const;
  // Client coordinates to those of AParent (the parent when null), any
  // number of levels up; raises EInvalidOperation when AParent is not an
  // ancestor.
  TPoint ClientToParent(TPoint Point, TWinControl* AParent = nullptr) const;
  TPoint ParentToClient(TPoint Point, TWinControl* AParent = nullptr) const;

  // ---- Alignment
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  bool AlignWithMargins() const { return FControlStyle.Contains(csAlignWithMargins); }
  void SetAlignWithMargins(bool Value);
  TMargins& Margins() { return *FMargins; }
  const TMargins& Margins() const { return *FMargins; }
  void SetMargins(const TMargins& Value) { FMargins->Assign(&Value); }
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  TSizeConstraints& Constraints() { return *FConstraints; }
  const TSizeConstraints& Constraints() const { return *FConstraints; }
  void SetConstraints(const TSizeConstraints& Value) { FConstraints->Assign(&Value); }
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool Value);

  // ---- State
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  void Show();
  void Hide();
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TFont& Font() { return *FFont; }
  const TFont& Font() const { return *FFont; }
  void SetFont(const TFont& Value) { FFont->Assign(&Value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  // Caption and Text are the same string (WM_GETTEXT / WM_SETTEXT).
  std::string Caption() const { return GetText(); }
  void SetCaption(const std::string& Value) { SetText(Value); }
  std::string Text() const { return GetText(); }
  void SetText(const std::string& Value);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  // The menu keeps a list of the controls that show it and clears their
  // reference when it goes (host/ui/menus_form.cpp).
  void SetPopupMenu(TPopupMenu* Value);
  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  TControlState ControlState() const { return FControlState; }
  void SetControlState(TControlState Value) { FControlState = Value; }
  // Whether this control receives the mouse messages until the buttons are
  // released (the window manager's capture, held by the parent window for a
  // graphic control).
  bool MouseCapture() const;
  void SetMouseCapture(bool Value);
  // Whether the mouse pointer is over the control (between CM_MOUSEENTER
  // and CM_MOUSELEAVE).
  bool MouseInClient() const { return FMouseInClient; }

  // ---- Z-order and painting
  void BringToFront() { SetZOrder(true); }
  void SendToBack() { SetZOrder(false); }
  virtual void SetZOrder(bool TopMost);
  // Marks the control's area for painting (through the parent window for a
  // graphic control).
  virtual void Invalidate();
  // Paints what is invalid now.
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }

  // ---- Messages
  // Sends a message through WindowProc and returns its Result.
  LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  // The message entry point (defaults to WndProc).
  TWndMethod WindowProc;
  virtual void WndProc(TMessage& Message);
  // Calls the handler of the message, DefaultHandler when there is none.
  virtual void Dispatch(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message);

  // ---- Sizing hooks
  // The size the control wants when AutoSize is set; false refuses the change.
  virtual bool CanAutoSize(int& NewWidth, int& NewHeight);
  // Asks OnCanResize; false refuses the change.
  virtual bool CanResize(int& NewWidth, int& NewHeight);

  // ---- Events
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelDown;
  TMouseWheelUpDownEvent OnMouseWheelUp;
  TNotifyEvent OnResize;
  TCanResizeEvent OnCanResize;
  TConstrainedResizeEvent OnConstrainedResize;
  TContextPopupEvent OnContextPopup;

  // ---- Actions (host/ui/controls_action.cpp; host/ui/actnlist.h)
  // The action the control follows: caption, enabled state, hint and
  // visibility (descendants add more); a click runs it unless the control
  // has an OnClick of its own. Null: none.
  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);
  TControlActionLink* ActionLink() const { return FActionLink.get(); }
  // Runs the action's update.
  virtual void InitiateAction();

  // Published: Left, Top, Width, Height, Align, AlignWithMargins, Anchors,
  // AutoSize, Visible, Enabled, Color, ParentColor, ParentFont, Caption,
  // Hint, ShowHint, ParentShowHint, Cursor.
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& PublishedProperties() const override;

protected:
  friend class TWinControl;
  friend class TCustomForm;
  friend class TApplication;
  friend class TMargins;
  friend class TSizeConstraints;
  friend class TControlCanvas;

  // ---- Overridable behaviour
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
  virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
  // Sends the wheel message to the form, which passes it to its focused
  // control (CM_MOUSEWHEEL).
  virtual void MouseWheelHandler(TMessage& Message);
  virtual void DoContextPopup(TPoint MousePos, bool& Handled);
  virtual void Resize();
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual std::string GetText() const;
  virtual TRect GetClientRect() const;
  virtual TPoint GetClientOrigin() const;
  // Fires OnConstrainedResize with the constraints' limits.
  virtual void ConstrainedResize(int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight);
  // Re-applies SetBounds so AutoSize and the constraints take effect.
  virtual void AdjustSize();
  // Asks the parent to realign (the control moved or changed alignment).
  virtual void RequestAlign();
  virtual void VisibleChanging() {}
  virtual void Changed();
  virtual void FontChanged();
  // Invalidates the control's area in the parent window; erases unless the
  // control or its parent is opaque or an opaque sibling below covers it.
  void InvalidateControl(bool IsVisible, bool IsOpaque);
  // Sets the stored bounds without moving anything (the window manager
  // moved the window).
  virtual void UpdateBoundsRect(const TRect& R);
  // Records where the control lies relative to its parent's edges.
  void UpdateAnchorRules();
  // Tells the forms around the control that a mouse action starts
  // (CM_CANCELMODE to their focused control).
  void SendCancelMode(TControl* Sender);
  bool CheckNewSize(int& NewWidth, int& NewHeight);
  bool DoCanResize(int& NewWidth, int& NewHeight);
  bool DoCanAutoSize(int& NewWidth, int& NewHeight);
  void DoConstrainedResize(int& NewWidth, int& NewHeight);
  void DoConstraintsChange(TObject* Sender);
  void DoMarginChange(TObject* Sender);
  void DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift);
  void DoMouseUp(TMessage& Message, TMouseButton Button);

  // ---- Message handlers
  virtual void WMLButtonDown(TMessage& Message);
  virtual void WMLButtonUp(TMessage& Message);
  virtual void WMLButtonDblClk(TMessage& Message);
  virtual void WMRButtonDown(TMessage& Message);
  virtual void WMRButtonUp(TMessage& Message);
  virtual void WMRButtonDblClk(TMessage& Message);
  virtual void WMMButtonDown(TMessage& Message);
  virtual void WMMButtonUp(TMessage& Message);
  virtual void WMMButtonDblClk(TMessage& Message);
  virtual void WMMouseMove(TMessage& Message);
  virtual void WMMouseWheel(TMessage& Message);
  virtual void WMCancelMode(TMessage& Message);
  virtual void WMWindowPosChanged(TMessage& Message);
  virtual void WMContextMenu(TMessage& Message);
  virtual void WMGetText(TMessage& Message);
  virtual void WMGetTextLength(TMessage& Message);
  virtual void WMSetText(TMessage& Message);
  virtual void CMVisibleChanged(TMessage& Message);
  virtual void CMEnabledChanged(TMessage& Message);
  virtual void CMColorChanged(TMessage& Message);
  virtual void CMParentColorChanged(TMessage& Message);
  virtual void CMFontChanged(TMessage& Message);
  virtual void CMParentFontChanged(TMessage& Message);
  virtual void CMShowHintChanged(TMessage& Message);
  virtual void CMParentShowHintChanged(TMessage& Message);
  virtual void CMTextChanged(TMessage& Message);
  virtual void CMCursorChanged(TMessage& Message);
  virtual void CMHitTest(TMessage& Message);
  virtual void CMMouseEnter(TMessage& Message);
  virtual void CMMouseLeave(TMessage& Message);
  virtual void CMMouseWheel(TMessage& Message);
  virtual void CMSysColorChange(TMessage& Message);
  virtual void CMCancelMode(TMessage& Message);

  // ---- Actions
  // Takes the action's properties; with CheckDefaults only those the
  // control still has at their defaults (a caption given by hand stays).
  virtual void ActionChange(TObject* Sender, bool CheckDefaults);
  // Makes the link the control follows its action through (the host's
  // GetActionLinkClass); descendants return links that know more.
  virtual TControlActionLink* CreateActionLink();
  // The link's OnChange: ActionChange(Sender, false).
  void DoActionChange(TObject* Sender);
  // Click's share: runs the action through the link; false without one.
  bool ExecuteActionLink();
  // Loaded's share: ActionChange(Action, true).
  void LoadedActionChange();

  // ---- State (the host's fields)
  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  TPoint FAnchorRules{};
  TPoint FOriginalParentSize{};  // 0 when the control keeps its place (left + top anchors)
  bool FAnchorMove = false;
  bool FAutoSize = false;
  bool FVisible = true;
  bool FEnabled = true;
  TColor FColor = clWindow;
  bool FParentColor = true;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  std::string FText;
  std::string FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TCursor FCursor = crDefault;
  TPopupMenu* FPopupMenu = nullptr;
  TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState FControlState;
  std::unique_ptr<TMargins> FMargins;
  std::unique_ptr<TSizeConstraints> FConstraints;
  bool FMouseInClient = false;
  int FWheelAccumulator = 0;
  struct TActionLinkDeleter {
    void operator()(TControlActionLink* Link) const;
  };
  std::unique_ptr<TControlActionLink, TActionLinkDeleter> FActionLink;
};

// [SECTION] TWinControl

// A control with a window. The object is the window's IWindowTarget.
class TWinControl : public TControl, public IWindowTarget {
public:
  explicit TWinControl(TComponent* AOwner);
  // Creates the control as the child of a foreign window (no parent control).
  static TWinControl* CreateParented(HWND ParentWindow);
  ~TWinControl() override;
  std::string ClassName() const override { return "TWinControl"; }

  // ---- Children (graphic controls first, then windowed ones; each group
  // in z-order, bottom first)
  int ControlCount() const { return int(FControls.size() + FWinControls.size()); }
  TControl* Controls(int Index) const;
  // Whether AControl is this control or lies inside it at any depth.
  bool ContainsControl(const TControl* AControl) const;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  // Sends a message to every child until one sets a Result.
  void Broadcast(TMessage& Message);
  // The visible (enabled unless AllowDisabled) child under a client point,
  // the top of the z-order first; windowed children only with
  // AllowWinControls; with AllLevels the deepest such control.
  TControl* ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls = false,
                         bool AllLevels = false) const;

  // ---- Window handle
  HWND Handle();
  HWND HandleOrNull() const { return FHandle; }
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded();
  // Destroys the window now and creates it again when needed; the control
  // keeps its text, bounds and children.
  void RecreateWnd();
  // Destroys the windows of this control and its children.
  void DestroyHandle();
  HWND ParentWindow() const { return FParentWindow; }
  void SetParentWindow(HWND Value);
  // The window exists and is shown (WS_VISIBLE); on screen only when the
  // parents are showing too. Hiding a parent leaves its children showing.
  bool Showing() const { return FShowing; }

  // ---- Focus and tab order
  virtual bool CanFocus() const;
  virtual bool Focused() const;
  virtual void SetFocus();
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  // The position among the parent's windowed children in tab order; -1
  // without parent. Setting it moves the control and renumbers the others.
  int TabOrder() const;
  void SetTabOrder(int Value);
  // Moves the focus to the next control in tab order after CurControl (or
  // the first when null).
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                               bool CheckParent) const;
  // The windowed descendants in tab order, depth first.
  void GetTabOrderList(std::vector<TWinControl*>& List) const;

  // ---- Alignment
  void DisableAlign();
  void EnableAlign();
  bool AlignDisabled() const { return FAlignLevel != 0; }
  void ReAlign() { Realign(); }
  void Realign();
  TPadding& Padding() { return *FPadding; }
  const TPadding& Padding() const { return *FPadding; }
  void SetPadding(const TPadding& Value) { FPadding->Assign(&Value); }

  // ---- Appearance
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);
  bool ParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool Value);
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value);
  bool ParentBackground() const { return FControlStyle.Contains(csParentBackground); }
  void SetParentBackground(bool Value);
  // The brush WM_ERASEBKGND fills with (Color).
  TBrush& Brush() { return *FBrush; }

  // ---- Painting
  void Invalidate() override;
  void Update() override;
  void Repaint() override;
  // Paints the graphic children into DC (client coordinates), from First on.
  void PaintControls(HDC DC, TControl* First);
  // Paints the window into DC (client coordinates at the DC's origin):
  // background, own painting and graphic children.
  void PaintTo(HDC DC, int X, int Y);

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetZOrder(bool TopMost) override;

  // ---- Events
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

  bool CanAutoSize(int& NewWidth, int& NewHeight) override;

  // Published: TControl's plus TabStop, TabOrder, BorderWidth, Ctl3D,
  // ParentCtl3D, DoubleBuffered, ParentBackground.
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& PublishedProperties() const override;

  // IWindowTarget: the window manager's messages enter here.
  void WindowMessage(HWND hwnd, TMessage& Message) override;
  // Calls WindowProc, handing exceptions to Application->HandleException.
  void MainWndProc(TMessage& Message);

  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;

protected:
  friend class TControl;
  friend class TCustomForm;
  friend class TApplication;

  // ---- Window creation
  virtual void CreateParams(TCreateParams& Params);
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& Params);
  virtual void CreateHandle();
  virtual void DestroyWnd();
  virtual void DestroyWindowHandle();
  // Creates the window and those of the children that are showing, and
  // shows or hides it as Showing changes.
  void UpdateShowing();
  void UpdateControlState();
  // The window of the next later sibling that has one (SetWindowPos's
  // insert-after), or HWND_TOP.
  HWND PrecedingWindow(TWinControl* Control) const;
  // The window the client area estimate uses without a handle.
  TRect GetClientRect() const override;
  TPoint GetClientOrigin() const override;
  void UpdateBounds();
  void UpdateBoundsRect(const TRect& R) override;
  // The non-client space around the client area (left, top, right, bottom
  // widths): the window's own once it exists, else what its styles give.
  TRect NonClientInsets() const;
  // Orders the windowed children by the TabOrder values they were given
  // while loading.
  void FixupTabList();
  void UpdateTabOrder(int Value);
  void Insert(TControl* AControl);
  void Remove(TControl* AControl);

  // ---- Alignment
  void AlignControl(TControl* AControl);
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  // The part of the client area aligned children share (Padding removed).
  virtual void AdjustClientRect(TRect& Rect);
  // Positions an alCustom control; the default leaves it where it is.
  virtual void CustomAlignPosition(TControl* Control, int& NewLeft, int& NewTop, int& NewWidth,
                                   int& NewHeight, TRect& AlignRect);
  // Ordering of alCustom controls: true puts C1 before C2.
  virtual bool CustomAlignInsertBefore(TControl* C1, TControl* C2);
  virtual void ControlsAligned() {}
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // ---- Focus
  virtual void DoEnter();
  virtual void DoExit();
  // Takes the focus away from this control or one of its children (the
  // form picks none).
  void RemoveFocus(bool Removing);

  // ---- Keyboard
  virtual void KeyDown(uint16_t& Key, TShiftState Shift);
  virtual void KeyUp(uint16_t& Key, TShiftState Shift);
  virtual void KeyPress(char32_t& Key);
  // Handles the key (form preview first, then KeyDown); true when it was
  // swallowed.
  bool DoKeyDown(TMessage& Message);
  bool DoKeyUp(TMessage& Message);
  bool DoKeyPress(TMessage& Message);
  // Clears the form's hidden focus or accelerator cues when the keyboard is
  // used to navigate.
  void UpdateUIState(uint16_t CharCode);

  // ---- Painting
  // The control's own painting into DC (the default asks the window
  // manager's default processing).
  virtual void PaintWindow(HDC DC);
  // For controls that paint on their own canvas: WM_PAINT with
  // csCustomPaint set while the default painting runs, and Paint called
  // with Canvas bound to the paint DC (locked meanwhile).
  void CustomPaintMessage(TMessage& Message);
  static void PaintOnCanvas(TControlCanvas& Canvas, HDC DC, const std::function<void()>& Paint);
  // BeginPaint (unless Message.WParam holds a DC), own painting with the
  // opaque graphic children cut out, then the graphic children.
  void PaintHandler(TMessage& Message);
  // Fills Rect of DC with Color (or with the parent's background when
  // ParentBackground is set).
  void EraseBackground(HDC DC);

  // ---- Message handlers
  virtual void WMPaint(TMessage& Message);
  virtual void WMEraseBkgnd(TMessage& Message);
  virtual void WMPrintClient(TMessage& Message);
  virtual void WMNCCalcSize(TMessage& Message);
  virtual void WMNCPaint(TMessage& Message);
  virtual void WMSize(TMessage& Message);
  virtual void WMMove(TMessage& Message);
  void WMWindowPosChanged(TMessage& Message) override;
  virtual void WMSetFocus(TMessage& Message);
  virtual void WMKillFocus(TMessage& Message);
  virtual void WMKeyDown(TMessage& Message);
  virtual void WMSysKeyDown(TMessage& Message);
  virtual void WMKeyUp(TMessage& Message);
  virtual void WMSysKeyUp(TMessage& Message);
  virtual void WMChar(TMessage& Message);
  virtual void WMSetCursor(TMessage& Message);
  void WMContextMenu(TMessage& Message) override;
  virtual void WMMouseLeave(TMessage& Message);
  virtual void WMCommand(TMessage& Message);
  virtual void WMNotify(TMessage& Message);
  virtual void WMDrawItem(TMessage& Message);
  virtual void WMMeasureItem(TMessage& Message);
  virtual void WMDeleteItem(TMessage& Message);
  virtual void WMCompareItem(TMessage& Message);
  virtual void WMHScroll(TMessage& Message);
  virtual void WMVScroll(TMessage& Message);
  virtual void WMCtlColor(TMessage& Message);
  virtual void WMNCDestroy(TMessage& Message);
  virtual void WMUpdateUIState(TMessage& Message);
  virtual void WMSysColorChange(TMessage& Message);
  virtual void CNKeyDown(TMessage& Message);
  virtual void CNKeyUp(TMessage& Message);
  virtual void CNChar(TMessage& Message);
  virtual void CNSysKeyDown(TMessage& Message);
  virtual void CNSysChar(TMessage& Message);
  virtual void CMEnter(TMessage& Message);
  virtual void CMExit(TMessage& Message);
  virtual void CMFocusChanged(TMessage& Message);
  virtual void CMDialogKey(TMessage& Message);
  virtual void CMDialogChar(TMessage& Message);
  virtual void CMChildKey(TMessage& Message);
  virtual void CMWantSpecialKey(TMessage& Message);
  virtual void CMShowingChanged(TMessage& Message);
  void CMVisibleChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void CMColorChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMCursorChanged(TMessage& Message) override;
  void CMShowHintChanged(TMessage& Message) override;
  void CMSysColorChange(TMessage& Message) override;
  virtual void CMCtl3DChanged(TMessage& Message);
  virtual void CMParentCtl3DChanged(TMessage& Message);
  virtual void CMControlListChange(TMessage& Message);
  virtual void CMControlChange(TMessage& Message);
  virtual void CMRecreateWnd(TMessage& Message);
  virtual void CMInvalidate(TMessage& Message);
  virtual void CMBorderChanged(TMessage& Message);
  virtual void CMDoubleBufferedChanged(TMessage& Message);

  // Sends a message to every child with WParam = LParam = 0.
  void NotifyControls(UINT Msg);
  // Reflects a notification from a child window to the control owning it
  // (Msg + CN_BASE); false when no control owns that window.
  bool DoControlMsg(HWND ControlHandle, TMessage& Message);
  // Whether the mouse message belongs to a graphic child (the capture
  // control or the one under the point); when so it was sent there.
  bool IsControlMouseMsg(TMessage& Message);

  // ---- State
  HWND FHandle = nullptr;
  HWND FParentWindow = nullptr;
  bool FShowing = false;
  std::vector<TControl*> FControls;     // graphic children, bottom first
  std::vector<TWinControl*> FWinControls;  // windowed children, bottom first
  std::vector<TWinControl*> FTabList;
  int FTabOrder = -1;  // wanted position while loading
  bool FTabStop = false;
  int FAlignLevel = 0;
  std::unique_ptr<TPadding> FPadding;
  std::unique_ptr<TBrush> FBrush;
  int FBorderWidth = 0;
  bool FCtl3D = true;
  bool FParentCtl3D = true;
  bool FDoubleBuffered = false;
  bool FTrackingMouse = false;  // TrackMouseEvent(TME_LEAVE) is armed
  bool FRecreating = false;
  bool FCreatingHandle = false;  // CreateWindowEx is running: its messages bring the handle
  bool FOpaqueWithoutParentBackground = false;
};

// [SECTION] TGraphicControl, TCustomControl

// A control without a window: its parent paints it (WM_PAINT with the
// parent's DC, origin moved to the control and clipped to it) and routes
// mouse messages to it.
class TGraphicControl : public TControl {
public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  std::string ClassName() const override { return "TGraphicControl"; }
  // Attached to the parent's DC while painting; outside painting it
  // acquires one when the parent's window exists.
  TCanvas* Canvas();

  void Dispatch(TMessage& Message) override;

protected:
  virtual void Paint() {}
  virtual void WMPaint(TMessage& Message);
  std::unique_ptr<TControlCanvas> FCanvas;
};

// A windowed control that paints itself on Canvas.
class TCustomControl : public TWinControl {
public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  std::string ClassName() const override { return "TCustomControl"; }
  TCanvas* Canvas();

protected:
  virtual void Paint() {}
  void PaintWindow(HDC DC) override;
  void WMPaint(TMessage& Message) override;
  std::unique_ptr<TControlCanvas> FCanvas;
};

// [SECTION] Finding controls

// The windowed control that owns a window; null for foreign windows.
TWinControl* FindControl(HWND Handle);
// The control under a screen point: the windowed control under it, or a
// graphic child of it at that point.
TControl* FindDragTarget(TPoint Pos, bool AllowDisabled);
TWinControl* FindVCLWindow(TPoint Pos);
// The form a control lies on (TopForm: the outermost; else the nearest);
// null when it is on none.
TCustomForm* GetParentForm(const TControl* Control, bool TopForm = true);
// As GetParentForm, but raises EInvalidOperation when there is none.
TCustomForm* ValidParentForm(const TControl* Control, bool TopForm = true);

// The control that holds the mouse: the capture window's control, or its
// graphic child that asked for the capture.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);

// [SECTION] Utility windows

// A message-only window whose messages go to Method (exceptions are handed
// to Application->HandleException). DeallocateHWnd destroys it.
HWND AllocateHWnd(TWndMethod Method);
void DeallocateHWnd(HWND Wnd);
