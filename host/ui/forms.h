// Forms, the application object and the screen: the minimal top-level
// window class (TCustomForm / TForm) with focus tracking, dialog keys and
// closing; TApplication with the message loop and exception handling; and
// TScreen with the cursor table and the active form and control.
//
// The globals Application and Screen exist for the life of the program.
#pragma once

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/core/classes.h"
#include "host/core/sysutils.h"
#include "host/ui/controls.h"

class TCustomForm;
class TIcon;        // host/ui/pictures.h
class TMainMenu;    // host/ui/menus.h
class THintWindow;  // host/ui/hints.h
struct THintInfo;   // host/ui/hints.h

enum TCloseAction { caNone, caHide, caFree, caMinimize };

// What closed a modal form (or which button of a message dialog).
using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                       mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11;
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
// Which window a form stays above: pmNone the application's choice (a
// modal form stays above the form that was active), pmAuto the active form
// when it is shown, pmExplicit PopupParent.
enum TPopupMode { pmNone, pmAuto, pmExplicit };
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
                 poDesktopCenter, poMainFormCenter, poOwnerFormCenter };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
using TMessageEvent = std::function<void(TMsg& Msg, bool& Handled)>;
using TShowHintEvent = std::function<void(std::string& HintStr, bool& CanShow, THintInfo& HintInfo)>;
// Makes the window that shows hints (the default makes a THintWindow).
using THintWindowClass = std::function<THintWindow*(TComponent* AOwner)>;

// Shows an exception that reached the application (replaced by the dialog
// layer; the default writes the message to stderr).
using TShowExceptionHook = std::function<void(TObject* Sender, const Exception& E)>;
extern TShowExceptionHook ShowExceptionHook;

// Deletes an icon where TIcon is complete (host/ui/forms_icon.cpp), so that
// this header need not include the picture classes.
struct TIconFree {
  void operator()(TIcon* Icon) const;
};

// [SECTION] TCustomForm

class TCustomForm : public TWinControl {
public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;
  std::string ClassName() const override { return "TCustomForm"; }

  // Runs OnCreate. C++ cannot run code after the most derived constructor,
  // so whoever creates a form calls this once it is fully built;
  // Application->CreateForm does.
  virtual void AfterConstruction();

  // ---- Window
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  TFormStyle FormStyle() const { return FFormStyle; }
  // fsStayOnTop keeps the form above the program's other windows.
  void SetFormStyle(TFormStyle Value);
  TPopupMode PopupMode() const { return FPopupMode; }
  void SetPopupMode(TPopupMode Value);
  TCustomForm* PopupParent() const { return FPopupParent; }
  // Also switches PopupMode to pmExplicit (to pmNone when cleared).
  void SetPopupParent(TCustomForm* Value);
  // Kept for the form's owner to read; nothing is rescaled here.
  bool Scaled() const { return FScaled; }
  void SetScaled(bool Value) { FScaled = Value; }
  // Whether the form is running ShowModal.
  bool Modal() const { return FModal; }

  void Show();
  void Hide();
  // Shows the form and handles messages until its ModalResult is set (a
  // button, Close, the window's close box); the program's other forms are
  // disabled meanwhile. Returns the result; the form is hidden again.
  // Raises EInvalidOperation "Cannot make a visible window modal" when
  // the form is already visible or disabled.
  virtual TModalResult ShowModal();
  // Shows the form, restores it when minimized and activates it.
  void BringFormToFront();
  // Asks OnCloseQuery, then OnClose decides: caHide hides, caFree releases
  // the form, caNone keeps it; closing the main form ends the application.
  void Close();
  // Whether the form (and OnCloseQuery) allows closing.
  virtual bool CloseQuery();
  // Deletes the form once the messages queued before are handled.
  void Release();
  bool Active() const { return FActive; }
  // Setting a non-zero result while the form runs modally ends ShowModal.
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }

  // ---- Focus
  // The control that has (or gets when the form activates) the focus.
  TWinControl* ActiveControl() const { return FActiveControl; }
  // Raises EInvalidOperation "Cannot focus a disabled or invisible window"
  // when the control cannot take the focus.
  void SetActiveControl(TWinControl* Control);
  // The control whose window has the focus (the form itself when none).
  TWinControl* FocusedControl() const { return FFocusedControl; }
  // Makes Control the active control and focuses it when the form is active.
  void FocusControl(TWinControl* Control);
  // Records that Control's window got the focus: CM_EXIT to the controls it
  // leaves (innermost first), CM_ENTER to those it enters (outermost first),
  // then CM_FOCUSCHANGED. False when a handler moved the focus elsewhere.
  bool SetFocusedControl(TWinControl* Control);
  // Takes the focus away from Control and its children (the form keeps it
  // itself); Removing: Control is leaving the form.
  void DefocusControl(TWinControl* Control, bool Removing);
  // Passes CM_CANCELMODE to the active control.
  void SendCancelMode(TControl* Sender);
  // Whether the form handles a key message of a child (none by default).
  virtual bool WantChildKey(TControl* Child, TMessage& Message);

  void SetFocus() override;
  bool CanFocus() const override { return Visible() && Enabled(); }
  void SetParent(TWinControl* AParent) override;

  // ---- Events
  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnPaint;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  TCanvas* Canvas();

  // ---- Icon (host/ui/forms_icon.cpp)
  // What the window system shows for the form (title bar, task bar, window
  // switcher), with its alpha; while it is empty the application's icon
  // shows. Changing the icon in place (loading it, SetImage) reaches the
  // window at once.
  TIcon* Icon() const;
  // Copies Value; null empties the icon.
  void SetIcon(const TIcon* Value);

  // ---- Menu bar (host/ui/menus_form.cpp)
  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* Value);
  // Runs the menu item whose shortcut the key message (CN_KEYDOWN or
  // WM_KEYDOWN form) carries: the main menu's, then the popup menus of the
  // focused control and its parents. True when an item ran.
  virtual bool IsShortCut(TMessage& Message);

  // Published: TWinControl's plus BorderStyle, KeyPreview, WindowState,
  // ClientWidth, ClientHeight.
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& PublishedProperties() const override;

  void Dispatch(TMessage& Message) override;
  void WndProc(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  // Gives the new window the form's icon (host/ui/forms_icon.cpp).
  void CreateWnd() override;
  void DestroyWnd() override;
  void PaintWindow(HDC DC) override;
  virtual void Paint();
  virtual void DoClose(TCloseAction& Action);
  virtual void DoShow();
  virtual void DoHide();
  virtual void Activate();
  virtual void Deactivate();
  void SetActive(bool Value);
  // Gives the focus to the active control's window (or the form's).
  void SetWindowFocus();
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  virtual void WMActivate(TMessage& Message);
  virtual void WMClose(TMessage& Message);
  virtual void WMDestroy(TMessage& Message);
  virtual void WMGetMinMaxInfo(TMessage& Message);
  void WMPaint(TMessage& Message) override;
  void CMShowingChanged(TMessage& Message) override;
  void CMDialogKey(TMessage& Message) override;
  virtual void CMActivate(TMessage& Message);
  virtual void CMDeactivate(TMessage& Message);
  virtual void CMRelease(TMessage& Message);
  // A pmAuto form about to show takes the form active now as its owner.
  void VisibleChanging() override;
  // Ends a modal run: asks CloseQuery and OnClose; caNone keeps running.
  void CloseModal();
  // Places the form the first time it shows, as Position says.
  void ApplyPosition();
  void MouseWheelHandler(TMessage& Message) override;

  TFormBorderStyle FBorderStyle = bsSizeable;
  TWindowState FWindowState = wsNormal;
  TPosition FPosition = poDesigned;
  bool FKeyPreview = false;
  bool FActive = false;
  bool FCreated = false;
  bool FShownOnce = false;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  int FFocusCount = 0;
  std::unique_ptr<TControlCanvas> FCanvas;
  TMainMenu* FMenu = nullptr;
  TModalResult FModalResult = mrNone;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TFormStyle FFormStyle = fsNormal;
  TPopupMode FPopupMode = pmNone;
  TCustomForm* FPopupParent = nullptr;
  bool FScaled = true;
  bool FModal = false;
  // The owner window a modal run gives the form.
  HWND FModalOwner = nullptr;
  // Set while ShowModal runs: cleared when the form is deleted meanwhile.
  bool* FModalAlive = nullptr;
  // Forms whose windows went with this form's old window, and that window:
  // they get new ones when this form's window is made again.
  std::vector<TCustomForm*> FOwnedToRestore;
  HWND FOwnedOldHandle = nullptr;
  void RestoreOwnedForms();
  HWND WantedOwner() const;
  // How many modal runs of other forms keep this form disabled.
  int FModalDisabled = 0;

private:
  friend class TApplication;
  // Hands the icon that shows (the form's, else the application's) to the
  // window (host/ui/forms_icon.cpp).
  void UpdateWindowIcon();
  mutable std::unique_ptr<TIcon, TIconFree> FIcon;  // made on first use
};

// Lets the form's menu bar see a message before the form does (host/ui/
// menus_form.cpp): true when the menu bar handled it.
bool FormMenuMessage(TCustomForm* Form, TMessage& Message);

class TForm : public TCustomForm {
public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
  std::string ClassName() const override { return "TForm"; }
};

// [SECTION] TFrame

// A reusable group of controls placed inside a form or another container:
// a child window that takes its parent's colour and font.
class TCustomFrame : public TWinControl {
public:
  explicit TCustomFrame(TComponent* AOwner);
  std::string ClassName() const override { return "TCustomFrame"; }
};

class TFrame : public TCustomFrame {
public:
  explicit TFrame(TComponent* AOwner) : TCustomFrame(AOwner) {}
  std::string ClassName() const override { return "TFrame"; }
};

// [SECTION] TApplication

class TApplication : public TComponent {
public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;
  std::string ClassName() const override { return "TApplication"; }

  // Prepares the program's run: the title defaults to the program's file
  // name, exceptions are shown in the error dialog (host/ui/dialogs.h)
  // unless a hook is installed already, and the desktop's themes become
  // available.
  void Initialize();
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }
  // The program's icon (host/ui/forms_icon.cpp): every form whose own icon
  // is empty shows it; changes reach those forms' windows at once.
  TIcon* Icon() const;
  // Copies Value; null empties the icon.
  void SetIcon(const TIcon* Value);
  // The program's path (from /proc/self/exe).
  std::string ExeName() const;
  // The first form created with CreateForm; closing it ends Run.
  TCustomForm* MainForm() const { return FMainForm; }
  bool ShowMainForm() const { return FShowMainForm; }
  void SetShowMainForm(bool Value) { FShowMainForm = Value; }

  // Creates a form owned by the application (the first one becomes the
  // main form), runs its AfterConstruction and stores it in Reference.
  template <class T>
  void CreateForm(T*& Reference) {
    T* form = new T(this);
    Reference = form;
    AddCreatedForm(form);
  }
  template <class T>
  T* CreateForm() {
    T* form = nullptr;
    CreateForm(form);
    return form;
  }

  // Shows the main form and handles messages until Terminate (or closing
  // the main form).
  void Run();
  // Ends Run: posts WM_QUIT.
  void Terminate();
  bool Terminated() const { return FTerminate; }
  // Handles every message that is waiting, then returns.
  void ProcessMessages();
  // Handles one message; when there is none, runs the idle processing
  // (OnIdle, the thread-synchronisation queue) and waits for one.
  void HandleMessage();
  // One message if there is one: true when a message was handled.
  bool ProcessMessage(TMsg& Msg);
  // The idle processing without the wait: OnIdle, then queued thread
  // methods. Returns Done (false when there is more work for later).
  bool DoIdle();

  // Call inside a catch handler: the current exception goes to OnException,
  // or is shown through ShowExceptionHook; EAbort is ignored.
  void HandleException(TObject* Sender);
  void HandleException(TObject* Sender, std::exception_ptr Error);
  void ShowException(const Exception& E);

  // The control under the mouse pointer (CM_MOUSEENTER / CM_MOUSELEAVE go
  // out as it changes).
  TControl* MouseControl() const { return FMouseControl; }
  void SetMouseControl(TControl* Control);
  // Called for mouse moves and leaves: re-evaluates the control under the
  // pointer.
  void UpdateMouseControl(TControl* Under);

  // ---- Hints (host/ui/forms_hint.cpp)
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  int HintPause() const { return FHintPause; }
  void SetHintPause(int Value) { FHintPause = Value; }
  int HintShortPause() const { return FHintShortPause; }
  void SetHintShortPause(int Value) { FHintShortPause = Value; }
  int HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(int Value) { FHintHidePause = Value; }
  TColor HintColor() const { return FHintColor; }
  void SetHintColor(TColor Value);
  // The long part of the hint of the control under the pointer; setting it
  // fires OnHint.
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value);
  bool HintShowing() const;
  // Every mouse message of a control passes through here (TControl::WndProc).
  void HintMouseMessage(TControl* Control, TMessage& Message);
  // Shows the hint of the control under CursorPos (screen) at once.
  void ActivateHint(TPoint CursorPos);
  // Hides the hint and forgets the control (the pause starts again).
  void CancelHint();
  // Hides the hint window only.
  void HideHint();
  THintWindowClass HintWindowClass;
  TNotifyEvent OnHint;
  TShowHintEvent OnShowHint;

  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TExceptionEvent OnException;
  TIdleEvent OnIdle;
  TMessageEvent OnMessage;

  // Forgets the main form, the mouse control and the termination flag and
  // deletes every form the application owns (test fixtures, program exit).
  void ResetState();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TCustomForm;
  friend class TControl;
  friend class TWinControl;
  void AddCreatedForm(TCustomForm* Form);
  // Sends CN_KEYDOWN etc. to the focused control first: true when it took
  // the key.
  bool IsKeyMsg(TMsg& Msg);

  std::string FTitle;
  TCustomForm* FMainForm = nullptr;
  bool FShowMainForm = true;
  bool FTerminate = false;
  bool FRunning = false;
  bool FHandlingException = false;
  TControl* FMouseControl = nullptr;

  // Hint machinery state (host/ui/forms_hint.cpp).
  struct THintState;
  THintState* FHintState = nullptr;
  void FreeHintState();
  bool FShowHint = true;
  int FHintPause = 500;
  int FHintShortPause = 50;
  int FHintHidePause = 2500;
  TColor FHintColor = clInfoBk;
  std::string FHint;

  // The program's icon, made on first use (host/ui/forms_icon.cpp).
  void IconChanged();
  mutable std::unique_ptr<TIcon, TIconFree> FIcon;
};

// [SECTION] TScreen

enum TMonitorDefaultTo { mdNearest, mdNull, mdPrimary };

// One display of the desktop, as the screen lists them.
class TMonitor {
public:
  HMONITOR Handle() const { return FHandle; }
  int MonitorNum() const { return FMonitorNum; }
  bool Primary() const;
  TRect BoundsRect() const;
  TRect WorkareaRect() const;
  int Left() const { return BoundsRect().Left; }
  int Top() const { return BoundsRect().Top; }
  int Width() const { return BoundsRect().Width(); }
  int Height() const { return BoundsRect().Height(); }

private:
  friend class TScreen;
  HMONITOR FHandle = 0;
  int FMonitorNum = 0;
};

class TScreen : public TComponent {
public:
  explicit TScreen(TComponent* AOwner);
  ~TScreen() override;
  std::string ClassName() const override { return "TScreen"; }

  int Width() const;
  int Height() const;
  // The primary monitor's work area (the desktop less panels and docks).
  TRect WorkAreaRect() const;
  int WorkAreaLeft() const { return WorkAreaRect().Left; }
  int WorkAreaTop() const { return WorkAreaRect().Top; }
  int WorkAreaWidth() const { return WorkAreaRect().Width(); }
  int WorkAreaHeight() const { return WorkAreaRect().Height(); }
  // The union of every monitor.
  TRect DesktopRect() const;
  // The monitors as the display reports them now (re-read on each call
  // that needs them, so a change of monitors shows at once).
  int MonitorCount() const;
  TMonitor* Monitors(int Index) const;
  TMonitor* PrimaryMonitor() const;
  TMonitor* MonitorFromPoint(TPoint Point, TMonitorDefaultTo Default = mdNearest) const;
  TMonitor* MonitorFromRect(const TRect& Rect, TMonitorDefaultTo Default = mdNearest) const;
  TMonitor* MonitorFromWindow(HWND Handle, TMonitorDefaultTo Default = mdNearest) const;
  // The installed font families, sorted.
  TStrings* Fonts();
  // The fonts the desktop uses for menus, hints and icon captions.
  TFont* MenuFont() { return FMenuFont.get(); }
  TFont* HintFont() { return FHintFont.get(); }
  TFont* IconFont() { return FIconFont.get(); }
  // The cursor forced on every window (crDefault: each control's own).
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  // The cursor handle of a cursor id; ids without an entry give the arrow.
  HCURSOR Cursors(TCursor Index) const;
  // Registers a cursor handle under an id (0 removes a custom one).
  void SetCursors(TCursor Index, HCURSOR Handle);

  TCustomForm* ActiveForm() const { return FActiveForm; }
  TWinControl* ActiveControl() const { return FActiveControl; }
  TCustomForm* FocusedForm() const { return FFocusedForm; }
  int FormCount() const { return int(FForms.size()); }
  TCustomForm* Forms(int Index) const { return FForms.at(size_t(Index)); }

  TNotifyEvent OnActiveControlChange;
  TNotifyEvent OnActiveFormChange;

  void ResetState();

private:
  friend class TCustomForm;
  void AddForm(TCustomForm* Form);
  void RemoveForm(TCustomForm* Form);
  void SetActive(TCustomForm* Form, TWinControl* Control);

  TMonitor* MonitorOf(HMONITOR Handle) const;

  TCursor FCursor = crDefault;
  std::map<TCursor, HCURSOR> FCursors;
  mutable std::vector<std::unique_ptr<TMonitor>> FMonitors;
  std::unique_ptr<TStrings> FFonts;
  std::unique_ptr<TFont> FMenuFont, FHintFont, FIconFont;
  TCustomForm* FActiveForm = nullptr;
  TWinControl* FActiveControl = nullptr;
  TCustomForm* FFocusedForm = nullptr;
  std::vector<TCustomForm*> FForms;
};

extern TApplication* Application;
extern TScreen* Screen;
