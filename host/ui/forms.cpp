// TCustomForm (minimal), TApplication and TScreen.
#include "host/ui/forms.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "host/core/thread.h"
#include "host/core/typinfo.h"
#include "host/gfx/text.h"
#include "host/ui/actnlist.h"
#include "host/ui/controls_internal.h"
#include "host/ui/dialogs.h"
#include "host/wm/themes.h"

using namespace vxctl;

// Initialize fills this with ShowExceptionDialog when empty. ShowException calls it, or writes to
// stderr when it is empty.
TShowExceptionHook ShowExceptionHook;

// Both are created during static initialization; the form code below still checks them for null
// before use.
TApplication* Application = new TApplication(nullptr);
TScreen* Screen = new TScreen(nullptr);

namespace {
// A form counts as live while Screen still lists it. The destructor removes it, so this tells
// whether a form held by pointer was deleted while handlers ran.
bool IsLiveForm(TCustomForm* Form) {
  if (!Screen) return false;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i) == Form) return true;
  return false;
}
}  // namespace

// [SECTION] TCustomForm: life

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  // A form starts hidden, at the origin, 320 by 240. These fields are set directly, not through
  // SetBounds.
  FVisible = false;
  FColor = clBtnFace;
  FBrush->SetColor(FColor);
  FParentColor = false;
  FParentFont = false;
  FLeft = 0;
  FTop = 0;
  FWidth = 320;
  FHeight = 240;
  FCanvas = std::make_unique<TControlCanvas>();
  FCanvas->SetControl(this);
  // Registering at once lets ShowModal, DestroyWnd and IsLiveForm see the form before it has a
  // window.
  if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  // This tells a running ShowModal, through its local flag, that the form is gone, so it touches
  // no member afterwards.
  if (FModalAlive) *FModalAlive = false;
  Destroying();
  // OnDestroy runs only when AfterConstruction ran, pairing it with OnCreate.
  if (FCreated && OnDestroy) {
    try {
      OnDestroy(this);
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
  }
  // Application's pointers to this form, or to a control inside it, are cleared so they do not
  // outlive it.
  if (Application) {
    if (Application->FMainForm == this) Application->FMainForm = nullptr;
    TControl* mouse = Application->FMouseControl;
    if (mouse && ContainsControl(mouse)) Application->FMouseControl = nullptr;
  }
  if (Screen) Screen->RemoveForm(this);
  // The window goes while this object is still a form, so its last
  // messages reach the form's handlers.
  DestroyHandle();
  FCanvas.reset();
}

void TCustomForm::AfterConstruction() {
  // Runs once; FCreated also decides whether the destructor calls OnDestroy.
  if (FCreated) return;
  FCreated = true;
  // A failing OnCreate is reported; the form exists all the same.
  try {
    if (OnCreate) OnCreate(this);
  } catch (...) {
    // With no Application, the exception goes on to the caller.
    if (Application) Application->HandleException(this);
    else throw;
  }
}

void TCustomForm::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  // A top-level and an embedded form get different window styles from CreateParams, so the old
  // window is destroyed first.
  DestroyHandle();
  TWinControl::SetParent(AParent);
}

// [SECTION] TCustomForm: window

void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  if (FParent) return;  // an embedded form is a plain child window
  // A top-level form drops the child flags that TWinControl's parameters may carry.
  Params.Style &= ~(WS_CHILD | WS_GROUP | WS_TABSTOP);
  Params.WndParent = FParentWindow;
  // The border style picks the frame. bsSingle has a caption but no thick frame, so it cannot be
  // resized by dragging.
  switch (FBorderStyle) {
    case bsNone:
      Params.Style |= WS_POPUP;
      break;
    case bsSingle:
      Params.Style |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
      break;
    case bsSizeable:
      Params.Style |= WS_OVERLAPPEDWINDOW;
      break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU;
      Params.ExStyle |= WS_EX_DLGMODALFRAME;
      break;
    case bsToolWindow:
      Params.Style |= WS_CAPTION | WS_SYSMENU;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
    case bsSizeToolWin:
      Params.Style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  // Minimize and maximize boxes are taken away only from the two styles that added them.
  if (FBorderStyle == bsSingle || FBorderStyle == bsSizeable) {
    if (!FBorderIcons.Contains(biMinimize)) Params.Style &= ~WS_MINIMIZEBOX;
    if (!FBorderIcons.Contains(biMaximize)) Params.Style &= ~WS_MAXIMIZEBOX;
  }
  if (FBorderStyle != bsNone && !FBorderIcons.Contains(biSystemMenu)) Params.Style &= ~WS_SYSMENU;
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  // FModalDisabled counts the modal runs holding this form disabled. Any positive count keeps a
  // new window disabled.
  if (FModalDisabled > 0) Params.Style |= WS_DISABLED;
  // The window state goes in as the initial style; CMShowingChanged and SetWindowState handle it
  // later.
  if (FWindowState == wsMinimized) Params.Style |= WS_MINIMIZE;
  if (FWindowState == wsMaximized) Params.Style |= WS_MAXIMIZE;
  Params.WindowClass.style |= CS_DBLCLKS;
  // The owner a form stays above.
  if (!Params.WndParent) Params.WndParent = WantedOwner();
}

// The owner a window of this form should have now (null: none).
HWND TCustomForm::WantedOwner() const {
  // Preference order: an explicit popup parent; under pmAuto, another active form that has a
  // window; then the modal owner if that window still exists; otherwise no owner.
  if (FPopupMode == pmExplicit && FPopupParent && FPopupParent != this) return FPopupParent->Handle();
  if (FPopupMode == pmAuto && Screen && Screen->ActiveForm() && Screen->ActiveForm() != this &&
      Screen->ActiveForm()->HandleAllocated())
    return Screen->ActiveForm()->Handle();
  if (FModalOwner && IsWindow(FModalOwner)) return FModalOwner;
  return nullptr;
}

void TCustomForm::VisibleChanging() {
  TWinControl::VisibleChanging();
  // Only a hidden top-level pmAuto form with a window is checked. If the active form has changed,
  // the window's owner is stale; the handle goes, so the next window takes WantedOwner again.
  if (FVisible || FParent || FParentWindow || FPopupMode != pmAuto || !HandleAllocated()) return;
  if (GetWindow(FHandle, GW_OWNER) != WantedOwner()) DestroyHandle();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (FBorderIcons == Value) return;
  FBorderIcons = Value;
  // Border icons are read only in CreateParams, so an existing window is made again.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (FFormStyle == Value) return;
  FFormStyle = Value;
  if (HandleAllocated()) {
    // Stay-on-top is switched in place through the topmost z-order. The flags keep position, size
    // and activation as they are.
    SetWindowPos(FHandle, Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void TCustomForm::SetPopupMode(TPopupMode Value) {
  if (FPopupMode == Value) return;
  FPopupMode = Value;
  // A popup parent means something only under pmExplicit.
  if (Value != pmExplicit) FPopupParent = nullptr;
  // An embedded form's window has no owner to change.
  if (HandleAllocated() && !FParent) RecreateWnd();
}

void TCustomForm::SetPopupParent(TCustomForm* Value) {
  // A form cannot be its own popup parent. A null parent means pmNone.
  if (Value == this) Value = nullptr;
  // Nothing to do when both the parent and the mode it implies already match.
  if (FPopupParent == Value && FPopupMode == (Value ? pmExplicit : pmNone)) return;
  // The free notification makes Notification clear FPopupParent when that form is destroyed. The
  // old form's registration is dropped first.
  if (FPopupParent) FPopupParent->RemoveFreeNotification(this);
  FPopupParent = Value;
  if (Value) Value->FreeNotification(this);
  FPopupMode = Value ? pmExplicit : pmNone;
  if (HandleAllocated() && !FParent) RecreateWnd();
}


// The window system destroys the windows a window owns along with it. The
// forms this window owns let theirs go first, so they know; they get new
// windows once this form has its own again, or at once (without an owner)
// when this form is going away.
void TCustomForm::DestroyWnd() {
  FActive = false;
  std::vector<TCustomForm*> owned;
  if (Screen && FHandle) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
      TCustomForm* form = Screen->Forms(i);
      // Only top-level forms whose window is owned by this one are collected. Embedded forms are
      // child windows and go with it.
      if (form != this && !form->FParent && form->HandleAllocated() && GetWindow(form->FHandle, GW_OWNER) == FHandle)
        owned.push_back(form);
    }
  }
  // Each owned form destroys its own window first, running its own teardown, before this window
  // goes.
  for (TCustomForm* form : owned) form->DestroyHandle();
  const HWND oldHandle = FHandle;
  TWinControl::DestroyWnd();
  // When only the window is being made anew, the forms and the old handle are kept for
  // RestoreOwnedForms. Entries are appended, since more than one DestroyWnd can come before a
  // restore.
  if (!ComponentState().Contains(csDestroying)) {
    FOwnedToRestore.insert(FOwnedToRestore.end(), owned.begin(), owned.end());
    FOwnedOldHandle = oldHandle;
    return;
  }
  // On destruction, links to this form or its old window are dropped, so WantedOwner gives none of
  // them as owner when UpdateControlState runs.
  for (TCustomForm* form : owned) {
    if (form->FPopupParent == this) {
      form->FPopupParent = nullptr;
      form->FPopupMode = pmNone;
    }
    if (form->FModalOwner == oldHandle) form->FModalOwner = nullptr;
    form->UpdateControlState();
  }
}

void TCustomForm::RestoreOwnedForms() {
  std::vector<TCustomForm*> owned;
  // Swapping empties the list first, so a DestroyWnd set off from here starts a fresh list.
  owned.swap(FOwnedToRestore);
  const HWND oldHandle = FOwnedOldHandle;
  FOwnedOldHandle = nullptr;
  for (TCustomForm* form : owned) {
    // Forms deleted meanwhile, or already given a new window, are skipped.
    if (!IsLiveForm(form) || form->HandleAllocated()) continue;
    // A modal owner that was the old window now points at the new one.
    if (form->FModalOwner && form->FModalOwner == oldHandle) form->FModalOwner = FHandle;
    form->UpdateControlState();
  }
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // Unlike SetBorderIcons, this calls RecreateWnd even without a window.
  RecreateWnd();
}

void TCustomForm::SetWindowState(TWindowState Value) {
  if (FWindowState == Value) return;
  FWindowState = Value;
  // Only a shown window changes now; otherwise the state is applied when it is shown
  // (CMShowingChanged) or created (CreateParams).
  if (FHandle && FShowing) {
    ShowWindow(FHandle, Value == wsMinimized ? SW_MINIMIZE : Value == wsMaximized ? SW_SHOWMAXIMIZED : SW_RESTORE);
  }
}

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TCustomForm::BringFormToFront() {
  SetVisible(true);
  if (FWindowState == wsMinimized) SetWindowState(wsNormal);
  BringToFront();
  // Unlike Show, this also restores a minimized form and activates its window.
  if (HandleAllocated()) SetActiveWindow(FHandle);
}

TModalResult TCustomForm::ShowModal() {
  // A form that is visible, disabled, already modal or embedded cannot run modally.
  if (Visible() || !Enabled() || FModal || FParent) {
    throw EInvalidOperation("Cannot make a visible window modal");
  }
  // Any mouse capture is cancelled and released, so a press or drag in another window does not
  // keep the mouse during the modal run.
  if (HWND capture = GetCapture()) {
    SendMessage(capture, WM_CANCELMODE, 0, 0);
    ReleaseCapture();
  }
  // The form stays above the window that was active; every other form of
  // the program stops taking input until the modal run ends. The window is
  // made anew only when its owner has to change.
  const HWND activeWindow = GetActiveWindow();
  // When the form's own window is active it is not its own modal owner.
  FModalOwner = activeWindow != FHandle ? activeWindow : nullptr;
  // Only pmNone falls through to FModalOwner in WantedOwner, so only then does a window with a
  // different owner have to be made again.
  if (HandleAllocated() && FPopupMode == pmNone && !FParentWindow && FModalOwner &&
      GetWindow(FHandle, GW_OWNER) != FModalOwner) {
    RecreateWnd();
  }
  // The forms are remembered (not their windows): a form whose window is
  // made anew meanwhile gets it disabled too (CreateParams).
  std::vector<TCustomForm*> disabled;
  if (Screen) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
      TCustomForm* form = Screen->Forms(i);
      // The form itself, embedded forms and forms without a window are skipped.
      if (form == this || form->FParent || !form->HandleAllocated()) continue;
      HWND h = form->Handle();
      // Only windows that are visible and enabled now are disabled, so the restore does not enable
      // a window that was disabled before.
      if (IsWindowVisible(h) && IsWindowEnabled(h)) {
        EnableWindow(h, false);
        // The count lets modal runs nest: a form disabled by two runs is enabled again only when
        // both have ended.
        ++form->FModalDisabled;
        disabled.push_back(form);
      }
    }
  }
  // The form may be deleted by a handler while the loop runs: the
  // destructor clears this flag, and from then on only locals are touched.
  bool alive = true;
  FModalAlive = &alive;
  FModal = true;
  FModalResult = mrNone;
  TModalResult result = mrCancel;
  // Runs on a normal end and on an exception. Members are touched only while the form lives,
  // deleted forms are skipped, and a window is enabled again, to its Enabled() value, only when
  // its count reaches zero.
  auto restore = [&] {
    if (alive) {
      FModal = false;
      FModalAlive = nullptr;
      FModalOwner = nullptr;
    }
    for (TCustomForm* form : disabled) {
      if (!IsLiveForm(form)) continue;
      if (--form->FModalDisabled == 0 && form->HandleAllocated()) EnableWindow(form->Handle(), form->Enabled());
    }
    // Activation goes back to the window that was active, if it still exists and is visible.
    if (activeWindow && IsWindow(activeWindow) && IsWindowVisible(activeWindow)) SetActiveWindow(activeWindow);
  };
  try {
    Show();
    if (HandleAllocated()) SetActiveWindow(FHandle);
    for (;;) {
      // An exception from a handler is reported and the run goes on, as
      // in the application's own loop.
      try {
        Application->HandleMessage();
      } catch (...) {
        // The sender is the form while it lives, otherwise Application.
        Application->HandleException(alive ? static_cast<TObject*>(this) : Application);
      }
      if (!alive) break;
      // Termination wins, then a form hidden by a handler. If a button set mrOk, CloseModal asks
      // OnCloseQuery; a refusal sets the result back to mrNone and the loop goes on.
      if (Application->Terminated()) FModalResult = mrCancel;
      else if (FModalResult == mrNone && !Visible()) FModalResult = mrCancel;  // hidden by a handler
      else if (FModalResult != mrNone) CloseModal();
      // CloseModal can delete the form: Release deletes at once when there is no window.
      if (!alive) break;
      if (FModalResult != mrNone) break;
    }
    if (alive) {
      result = FModalResult;
      // Hide before the other forms come back, so activation returns to
      // the window that was active.
      Hide();
    }
  } catch (...) {
    // On an exception the form is hidden if it still lives and the other forms are restored before
    // rethrowing.
    if (alive) Hide();
    restore();
    throw;
  }
  restore();
  return result;
}

// Asks OnCloseQuery and OnClose; an exception there is reported and the
// form keeps running.
void TCustomForm::CloseModal() {
  // The action stays caNone unless CloseQuery agrees. caNone sets the result back to mrNone so the
  // run continues. caHide and caMinimize keep the result, and ShowModal hides the form.
  TCloseAction action = caNone;
  try {
    if (CloseQuery()) {
      action = caHide;
      DoClose(action);
    }
  } catch (...) {
    action = caNone;
    Application->HandleException(this);
  }
  switch (action) {
    case caNone: FModalResult = mrNone; break;
    case caFree: Release(); break;
    default: break;
  }
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::Release() {
  // With a window the deletion is posted as CM_RELEASE, so it happens after the current handlers
  // return; without one it happens now.
  if (FHandle) PostMessage(FHandle, CM_RELEASE, 0, 0);
  else delete this;
}

void TCustomForm::CMRelease(TMessage&) { delete this; }

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  // The handler may set canClose to false to refuse.
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

void TCustomForm::Close() {
  if (FModal) {
    // The modal loop asks CloseQuery and OnClose once it sees the result.
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  // Closing the main form ends the application whatever action other than caNone was chosen;
  // Terminate posts the quit message.
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
  } else if (action == caHide) {
    Hide();
  } else if (action == caMinimize) {
    SetWindowState(wsMinimized);
  } else {
    Release();
  }
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::CMShowingChanged(TMessage&) {
  // Without a window there is nothing to show or hide.
  if (!FHandle) return;
  if (FShowing) {
    DoShow();
    // The position is applied only on the first show, so a form moved later is not moved back.
    if (!FShownOnce) ApplyPosition();
    if (!FShownOnce) {
      // Focus rectangles and accelerator underlines start as the system
      // setting says (hidden until the keyboard is used, by default).
      Perform(WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
    }
    FShownOnce = true;
    int cmd = SW_SHOWNORMAL;
    // The shown state follows FWindowState, so a form set to wsMaximized while hidden comes up
    // maximized.
    if (FWindowState == wsMaximized) cmd = SW_SHOWMAXIMIZED;
    else if (FWindowState == wsMinimized) cmd = SW_SHOWMINIMIZED;
    ShowWindow(FHandle, cmd);
  } else {
    DoHide();
    ShowWindow(FHandle, SW_HIDE);
  }
}

void TCustomForm::ApplyPosition() {
  // Embedded forms and poDesigned keep their bounds.
  if (FParent || FPosition == poDesigned) return;
  auto workAreaAt = [](TPoint p) {
    TMonitorInfo info;
    // When monitor data is not available, the area is the primary screen size from the system
    // metrics.
    if (GetMonitorInfo(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST), info)) return info.rcWork;
    return TRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  };
  // The primary monitor need not start at the origin (X displays place
  // their monitors freely).
  TMonitor* primary = Screen ? Screen->PrimaryMonitor() : nullptr;
  const TRect primaryBounds = primary ? primary->BoundsRect() : workAreaAt({0, 0});
  const TRect primaryWork = primary ? primary->WorkareaRect() : workAreaAt({0, 0});
  auto centreOn = [this](const TRect& r) {
    // On {0,0,1920,1080} a 320 by 240 form goes to left 800, top 420.
    SetBounds(r.Left + (r.Width() - FWidth) / 2, r.Top + (r.Height() - FHeight) / 2, FWidth, FHeight);
  };
  auto formRect = [](TCustomForm* form) {
    TRect r;
    GetWindowRect(form->Handle(), r);
    return r;
  };
  TCustomForm* over = nullptr;
  switch (FPosition) {
    case poScreenCenter:
      centreOn(primaryBounds);
      return;
    case poDesktopCenter:
      centreOn(Screen->DesktopRect());
      return;
    case poMainFormCenter:
      over = Application ? Application->MainForm() : nullptr;
      break;
    case poOwnerFormCenter:
      // The owner counts only if it is a form; otherwise the main form is used.
      over = dynamic_cast<TCustomForm*>(Owner());
      if (!over && Application) over = Application->MainForm();
      break;
    case poDefault:
    case poDefaultPosOnly:
    case poDefaultSizeOnly: {
      // Cascade from the work area's corner, as a window system does for
      // windows that leave their place to it.
      static int cascade = 0;
      const TRect work = primaryWork;
      // The step cycles 0, 24, ... 168 and then wraps. The counter is shared by every form.
      const int step = 24 * (cascade++ % 8);
      int w = FWidth, h = FHeight;
      if (FPosition != poDefaultPosOnly) {
        // The default size is at least three quarters of the work area and at most all of it. On
        // 1600 by 900, a 320 by 240 form becomes 1200 by 675.
        w = std::max(w, work.Width() * 3 / 4);
        h = std::max(h, work.Height() * 3 / 4);
        w = std::min(w, work.Width());
        h = std::min(h, work.Height());
      }
      if (FPosition == poDefaultSizeOnly) SetBounds(FLeft, FTop, w, h);
      else SetBounds(work.Left + 32 + step, work.Top + 32 + step, w, h);
      return;
    }
    default:
      return;
  }
  // With no visible form that has a window to centre on, the form is centred on the primary work
  // area.
  if (!over || over == this || !over->HandleAllocated() || !over->Visible()) {
    centreOn(primaryWork);
    return;
  }
  const TRect r = formRect(over);
  centreOn(r);
  // Keep the form on the monitor of the form it centres on.
  const TRect work = workAreaAt({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  // Right and bottom are clamped first, then left and top, so a form larger than the work area
  // keeps its top-left corner inside it.
  int left = std::min(FLeft, work.Right - FWidth), top = std::min(FTop, work.Bottom - FHeight);
  left = std::max(left, work.Left);
  top = std::max(top, work.Top);
  SetBounds(left, top, FWidth, FHeight);
}

void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::WMDestroy(TMessage& Message) {
  FActive = false;
  DefaultHandler(Message);
}

void TCustomForm::WMGetMinMaxInfo(TMessage& Message) {
  // The default values come first; each positive constraint then replaces one, and 0 means no
  // constraint.
  DefaultHandler(Message);
  auto* info = reinterpret_cast<TMinMaxInfo*>(Message.LParam);
  if (!info) return;
  if (FConstraints->MinWidth() > 0) info->ptMinTrackSize.X = FConstraints->MinWidth();
  if (FConstraints->MinHeight() > 0) info->ptMinTrackSize.Y = FConstraints->MinHeight();
  if (FConstraints->MaxWidth() > 0) info->ptMaxTrackSize.X = FConstraints->MaxWidth();
  if (FConstraints->MaxHeight() > 0) info->ptMaxTrackSize.Y = FConstraints->MaxHeight();
}

// [SECTION] TCustomForm: painting

TCanvas* TCustomForm::Canvas() {
  // The device context is obtained on first use.
  if (!FCanvas->Handle()) FCanvas->HandleNeeded();
  return FCanvas.get();
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomForm::PaintWindow(HDC DC) {
  PaintOnCanvas(*FCanvas, DC, [this] { Paint(); });
}

void TCustomForm::WMPaint(TMessage& Message) { CustomPaintMessage(Message); }

// [SECTION] TCustomForm: activation and focus

void TCustomForm::WMActivate(TMessage& Message) { SetActive(Message.WParamLo() != WA_INACTIVE); }

void TCustomForm::SetActive(bool Value) {
  FActive = Value;
  if (!Value) return;
  // When no control has been chosen, the first control in tab order is picked, except at design
  // time.
  if (!FActiveControl && !ComponentState().Contains(csDesigning)) {
    if (TWinControl* first = FindNextControl(nullptr, true, true, false)) {
      FActiveControl = first;
    }
  }
  SetWindowFocus();
}

void TCustomForm::SetWindowFocus() {
  HWND target = nullptr;
  if (FActiveControl) target = FActiveControl->Handle();
  else target = Handle();
  // Focus is set only when it is elsewhere, so no extra focus messages are sent.
  if (target && GetFocus() != target) ::SetFocus(target);
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  // The control must be another control whose parent form is this form, and it must be able to
  // take focus, except while loading, when only its form is checked.
  if (Control && !(Control != this && GetParentForm(Control) == this &&
                   (ComponentState().Contains(csLoading) || Control->CanFocus())))
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  FActiveControl = Control;
  if (!ComponentState().Contains(csLoading) && FActive) SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* Control) {
  const bool wasActive = FActive;
  SetActiveControl(Control);
  // A form that was not active is activated as well.
  if (!wasActive) SetFocus();
}

void TCustomForm::SetFocus() {
  if (FActive) return;
  if (!Visible() || !Enabled()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  SetWindowFocus();
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  // When a control is removed, the focus chain moves up to that control's parent.
  if (Removing && FFocusedControl && Control->ContainsControl(FFocusedControl))
    FFocusedControl = Control->Parent();
  if (FActiveControl && Control->ContainsControl(FActiveControl)) {
    // During destruction the control is cleared directly, without SetActiveControl's checks and
    // focus change.
    if (ComponentState().Contains(csDestroying)) FActiveControl = nullptr;
    else SetActiveControl(nullptr);
  }
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  // Every call raises the counter. A nested call made by a handler raises it again, and send then
  // reports that this round was overtaken.
  const int count = ++FFocusCount;
  FActiveControl = Control != this ? Control : nullptr;
  if (Screen) Screen->SetActive(this, Control);
  // A control already being focused ends the call. TFocusing clears the flag on every way out.
  if (Control->FControlState.Contains(csFocusing)) return false;
  Control->FControlState += csFocusing;
  struct TFocusing {
    TWinControl* C;
    ~TFocusing() { C->FControlState -= csFocusing; }
  } focusing{Control};
  // A handler that moves the focus again ends this round.
  auto send = [&](TControl* target, UINT msg) {
    target->Perform(msg, 0, 0);
    return FFocusCount == count;
  };
  // When the form changes, the old form gets CM_DEACTIVATE with FFocusedForm cleared, then this
  // form gets CM_ACTIVATE.
  if (Screen && Screen->FFocusedForm != this) {
    TCustomForm* old = Screen->FFocusedForm;
    if (old) {
      Screen->FFocusedForm = nullptr;
      if (!send(old, CM_DEACTIVATE)) return false;
    }
    Screen->FFocusedForm = this;
    if (!send(this, CM_ACTIVATE)) return false;
  }
  if (!FFocusedControl) FFocusedControl = this;
  if (FFocusedControl != Control) {
    // Going from Edit1 in Panel1 to Edit2 in Panel2: CM_EXIT goes to Edit1 and then Panel1,
    // stopping at the form, which contains Edit2. CM_ENTER then goes to Panel2 and then Edit2.
    while (FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
      TWinControl* leaving = FFocusedControl;
      FFocusedControl = leaving->Parent();
      if (!send(leaving, CM_EXIT)) return false;
    }
    while (FFocusedControl != Control) {
      TWinControl* entering = Control;
      while (entering->Parent() != FFocusedControl && entering->Parent()) entering = entering->Parent();
      FFocusedControl = entering;
      if (!send(entering, CM_ENTER)) return false;
    }
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
  }
  return true;
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::CMActivate(TMessage&) { Activate(); }
void TCustomForm::CMDeactivate(TMessage&) { Deactivate(); }

void TCustomForm::SendCancelMode(TControl* Sender) {
  // The active control gets CM_CANCELMODE, with the sender in LParam.
  if (FActive && FActiveControl) FActiveControl->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
}

bool TCustomForm::WantChildKey(TControl*, TMessage&) { return false; }

// Tab and Shift+Tab move through the tab order; arrows move among the
// siblings of the active control. Alt held: not a dialog key.
void TCustomForm::CMDialogKey(TMessage& Message) {
  // A negative key state means the key is down, so Alt down skips all dialog keys here.
  if (GetKeyState(VK_MENU) >= 0) {
    switch (Message.WParam) {
      case VK_TAB:
        // With Ctrl down, Tab is left to the base class; Shift reverses the direction.
        if (GetKeyState(VK_CONTROL) >= 0) {
          SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
          Message.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        // Arrow keys never reach the base class; they are marked handled only when there is an
        // active control with a parent.
        if (FActiveControl && FActiveControl->Parent()) {
          FActiveControl->Parent()->SelectNext(FActiveControl,
                                               Message.WParam == VK_RIGHT || Message.WParam == VK_DOWN, false);
          Message.Result = 1;
        }
        return;
      default:
        break;
    }
  }
  TWinControl::CMDialogKey(Message);
}

void TCustomForm::MouseWheelHandler(TMessage& Message) {
  // The wheel goes to the focused control when there is one other than the form itself.
  if (FFocusedControl && FFocusedControl != this) {
    Message.Result = FFocusedControl->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
  } else {
    Message.Result = Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
  }
}

void TCustomForm::Loaded() {
  TWinControl::Loaded();
  // An active control saved in the stream that cannot take focus once loaded is dropped.
  if (FActiveControl && !FActiveControl->CanFocus()) FActiveControl = nullptr;
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove) {
    if (AComponent == FActiveControl) FActiveControl = nullptr;
    if (AComponent == FFocusedControl) FFocusedControl = nullptr;
    if (AComponent == FPopupParent) {
      FPopupParent = nullptr;
      FPopupMode = pmNone;
    }
  }
}

// [SECTION] TCustomForm: dispatch

void TCustomForm::WndProc(TMessage& Message) {
  // Menu messages are taken first; everything else goes the usual way.
  if (FormMenuMessage(this, Message)) return;
  TWinControl::WndProc(Message);
}

void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATE: WMActivate(Message); return;
    case WM_CLOSE: WMClose(Message); return;
    case WM_DESTROY: WMDestroy(Message); return;
    case WM_GETMINMAXINFO: WMGetMinMaxInfo(Message); return;
    case CM_ACTIVATE: CMActivate(Message); return;
    case CM_DEACTIVATE: CMDeactivate(Message); return;
    case CM_RELEASE: CMRelease(Message); return;
    default: TWinControl::Dispatch(Message); return;
  }
}

// Built once; the enum names follow the enumerators' order.
const TPropertyTable& TCustomForm::ClassProperties() {
  static const TEnumNames borderNames{
      "TFormBorderStyle", {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}};
  static const TEnumNames stateNames{"TWindowState", {"wsNormal", "wsMinimized", "wsMaximized"}};
  static const TPropertyTable table =
      TPropertyTable(TWinControl::ClassProperties())
          .Enum("BorderStyle", borderNames, &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle)
          .Bool("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview)
          .Enum("WindowState", stateNames, &TCustomForm::WindowState, &TCustomForm::SetWindowState)
          .Int("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth)
          .Int("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight);
  return table;
}

const TPropertyTable& TCustomForm::PublishedProperties() const { return ClassProperties(); }

// [SECTION] TFrame

TCustomFrame::TCustomFrame(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  // A frame is a tab stop and takes colour and font from its parent.
  SetTabStop(true);
  SetParentColor(true);
  SetParentFont(true);
  SetBounds(0, 0, 320, 240);
}

// [SECTION] TApplication

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() {
  // The hint state is freed before the owned components are destroyed.
  FreeHintState();
  DestroyComponents();
}

std::string TApplication::ExeName() const {
  char buf[4096];
  // readlink does not end the text with a null, so the length it returns is used. A failure gives
  // an empty name.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

void TApplication::Initialize() {
  // With no title set, the title is the file name of the executable.
  if (FTitle.empty()) {
    const std::string exe = ExeName();
    const size_t slash = exe.find_last_of('/');
    FTitle = slash == std::string::npos ? exe : exe.substr(slash + 1);
  }
  if (!ShowExceptionHook) ShowExceptionHook = ShowExceptionDialog;
  // A running program is on a desktop that offers themes; tests that skip
  // Initialize draw the classic look unless they switch themes on.
  ThemeServices().SetAvailable(true);
}

void TApplication::AddCreatedForm(TCustomForm* Form) {
  // The first form created becomes the main form.
  if (!FMainForm) FMainForm = Form;
  Form->AfterConstruction();
}

void TApplication::Run() {
  FRunning = true;
  // The guard clears FRunning on every way out, exceptions included.
  struct TRunning {
    bool& F;
    ~TRunning() { F = false; }
  } running{FRunning};
  // Without a main form, Run returns at once.
  if (!FMainForm) return;
  if (FShowMainForm) FMainForm->SetVisible(true);
  while (!FTerminate) {
    try {
      HandleMessage();
    } catch (...) {
      HandleException(this);
    }
  }
}

void TApplication::Terminate() {
  // FTerminate is set only when ProcessMessage takes WM_QUIT, so the loop ends after the posted
  // quit message is read.
  if (!FTerminate) PostQuitMessage(0);
}

bool TApplication::IsKeyMsg(TMsg& Msg) {
  // Only keyboard messages, WM_KEYDOWN through WM_SYSDEADCHAR, are checked.
  if (Msg.message < WM_KEYDOWN || Msg.message > WM_SYSDEADCHAR) return false;
  // A capture window that belongs to no control leaves the message to normal dispatch. Otherwise
  // the message goes to the nearest window, from the target upward, that belongs to a control.
  HWND wnd = GetCapture();
  if (!wnd) {
    wnd = Msg.hwnd;
    while (wnd && !FindControl(wnd)) wnd = GetParent(wnd);
    if (!wnd) wnd = Msg.hwnd;
  } else if (!FindControl(wnd)) {
    return false;
  }
  if (!wnd) return false;
  // The control gets the message as a CN_ notification; a non-zero result means it consumed the
  // key.
  return SendMessage(wnd, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

bool TApplication::ProcessMessage(TMsg& Msg) {
  if (!PeekMessage(Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  // WM_QUIT only sets the flag and is not dispatched.
  if (Msg.message == WM_QUIT) {
    FTerminate = true;
    return true;
  }
  bool handled = false;
  // OnMessage can mark the message handled, so it is not dispatched.
  if (OnMessage) OnMessage(Msg, handled);
  if (!handled && !IsKeyMsg(Msg)) {
    TranslateMessage(Msg);
    DispatchMessage(Msg);
  }
  return true;
}

void TApplication::ProcessMessages() {
  TMsg msg;
  while (ProcessMessage(msg)) {
  }
  // Once the queue is empty, cached device contexts are freed.
  FreeDeviceContexts();
}

bool TApplication::DoIdle() {
  FreeDeviceContexts();
  bool done = true;
  try {
    if (OnIdle) OnIdle(this, done);
    // Action lists are updated only when OnIdle left done true.
    if (done) UpdateActionLists();  // every action's OnUpdate
  } catch (...) {
    HandleException(this);
  }
  // Pending synchronized calls make idle not done, so HandleMessage does not block in WaitMessage.
  if (IsMainThread() && CheckSynchronize()) done = false;
  return done;
}

void TApplication::HandleMessage() {
  TMsg msg;
  if (!ProcessMessage(msg)) {
    // Only an empty queue and a finished idle pass lead to waiting.
    if (DoIdle() && !FTerminate) WaitMessage();
  }
}

void TApplication::HandleException(TObject* Sender) { HandleException(Sender, std::current_exception()); }

void TApplication::HandleException(TObject* Sender, std::exception_ptr Error) {
  if (!Error) return;
  auto report = [&](const Exception& e) {
    // The flag stops recursion: an exception reported while OnException runs goes straight to
    // ShowException.
    if (OnException && !FHandlingException) {
      FHandlingException = true;
      try {
        OnException(Sender, e);
      } catch (...) {
        // An exception thrown by OnException itself is shown in place of the one being reported.
        FHandlingException = false;
        try {
          std::rethrow_exception(std::current_exception());
        } catch (const Exception& inner) {
          ShowException(inner);
        } catch (const std::exception& inner) {
          ShowException(Exception(inner.what()));
        } catch (...) {
          ShowException(Exception("Unknown exception"));
        }
        return;
      }
      FHandlingException = false;
    } else {
      ShowException(e);
    }
  };
  try {
    std::rethrow_exception(Error);
  } catch (const EAbort&) {
    // A user's cancel: silent.
  } catch (const Exception& e) {
    report(e);
  } catch (const std::exception& e) {
    report(Exception(e.what()));
  } catch (...) {
    report(Exception("Unknown exception"));
  }
}

void TApplication::ShowException(const Exception& E) {
  if (ShowExceptionHook) {
    ShowExceptionHook(this, E);
    return;
  }
  std::string text = E.Message();
  // A period is added unless the text is empty or already ends with one.
  if (!text.empty() && text.back() != '.') text += '.';
  std::fprintf(stderr, "%s%s%s\n", FTitle.empty() ? "" : FTitle.c_str(), FTitle.empty() ? "" : ": ", text.c_str());
}

void TApplication::SetMouseControl(TControl* Control) {
  if (Control == FMouseControl) return;
  TControl* old = FMouseControl;
  FMouseControl = Control;
  // FMouseControl is updated before the messages go out. The leave message comes first, and the
  // enter message goes only if no handler changed the control meanwhile.
  if (old) old->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(old));
  if (Control && FMouseControl == Control) Control->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(Control));
}

// While a control holds the mouse capture, only it counts as being under
// the pointer.
void TApplication::UpdateMouseControl(TControl* Under) {
  TControl* capture = GetCaptureControl();
  // While the mouse is captured, any control but the capturing one counts as none.
  if (capture && Under != capture) Under = nullptr;
  SetMouseControl(Under);
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

void TApplication::ResetState() {
  FreeHintState();
  FIcon.reset();
  FMouseControl = nullptr;
  FMainForm = nullptr;
  // The pointers are cleared before the components are destroyed and again afterwards, in case
  // destruction sets them.
  DestroyComponents();
  FMainForm = nullptr;
  FMouseControl = nullptr;
  FTerminate = false;
  FRunning = false;
  FHandlingException = false;
  OnException = nullptr;
  OnIdle = nullptr;
  OnMessage = nullptr;
  OnActivate = nullptr;
  OnDeactivate = nullptr;
  vxctl::CaptureControl = nullptr;
}

// [SECTION] TScreen

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {
  // The desktop's user-interface fonts (the family table maps them onto
  // installed faces).
  auto makeFont = [](int height) {
    auto font = std::make_unique<TFont>();
    font->SetName("Segoe UI");
    // Every font is 12 high; the height is passed negated.
    font->SetHeight(-height);
    return font;
  };
  FMenuFont = makeFont(12);
  FHintFont = makeFont(12);
  FIconFont = makeFont(12);
}

TScreen::~TScreen() = default;

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

bool TMonitor::Primary() const {
  TMonitorInfo info;
  // False when the monitor info cannot be read.
  return GetMonitorInfo(FHandle, info) && (info.dwFlags & MONITORINFOF_PRIMARY);
}

TRect TMonitor::BoundsRect() const {
  TMonitorInfo info;
  return GetMonitorInfo(FHandle, info) ? info.rcMonitor : TRect{};
}

TRect TMonitor::WorkareaRect() const {
  TMonitorInfo info;
  return GetMonitorInfo(FHandle, info) ? info.rcWork : TRect{};
}

TRect TScreen::WorkAreaRect() const {
  const TMonitor* primary = PrimaryMonitor();
  return primary ? primary->WorkareaRect() : TRect{0, 0, Width(), Height()};
}

TRect TScreen::DesktopRect() const {
  TRect r{};
  // The union of all monitor bounds; with no monitor data it is the primary screen size.
  for (int i = 0; i < MonitorCount(); ++i) r = UnionRect(r, Monitors(i)->BoundsRect());
  return r.IsEmpty() ? TRect{0, 0, Width(), Height()} : r;
}

// Monitor objects stay valid for the program's life: a handle that comes
// back keeps its object. Its number is its place in the display's list now.
TMonitor* TScreen::MonitorOf(HMONITOR Handle) const {
  if (!Handle) return nullptr;
  TMonitor* monitor = nullptr;
  for (auto& m : FMonitors)
    if (m->FHandle == Handle) monitor = m.get();
  // A handle seen for the first time gets a new object, which is never removed, so earlier
  // pointers stay valid.
  if (!monitor) {
    auto m = std::make_unique<TMonitor>();
    m->FHandle = Handle;
    FMonitors.push_back(std::move(m));
    monitor = FMonitors.back().get();
  }
  const std::vector<HMONITOR> all = EnumDisplayMonitors();
  const auto at = std::find(all.begin(), all.end(), Handle);
  // The number is worked out again on each call, and is -1 when the handle is not in the current
  // list.
  monitor->FMonitorNum = at == all.end() ? -1 : int(at - all.begin());
  return monitor;
}

int TScreen::MonitorCount() const { return int(EnumDisplayMonitors().size()); }

TMonitor* TScreen::Monitors(int Index) const {
  const std::vector<HMONITOR> all = EnumDisplayMonitors();
  // An index outside the current list throws EListError.
  if (Index < 0 || size_t(Index) >= all.size()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return MonitorOf(all[size_t(Index)]);
}

TMonitor* TScreen::PrimaryMonitor() const {
  for (HMONITOR h : EnumDisplayMonitors()) {
    TMonitorInfo info;
    if (GetMonitorInfo(h, info) && (info.dwFlags & MONITORINFOF_PRIMARY)) return MonitorOf(h);
  }
  // When no monitor is flagged primary, the monitor the system gives for the origin is used.
  return MonitorOf(::MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

namespace {
DWORD MonitorFlags(TMonitorDefaultTo Default) {
  switch (Default) {
    case mdNull: return MONITOR_DEFAULTTONULL;
    case mdPrimary: return MONITOR_DEFAULTTOPRIMARY;
    // Any other value means the nearest monitor.
    default: return MONITOR_DEFAULTTONEAREST;
  }
}
}  // namespace

TMonitor* TScreen::MonitorFromPoint(TPoint Point, TMonitorDefaultTo Default) const {
  return MonitorOf(::MonitorFromPoint(Point, MonitorFlags(Default)));
}

TMonitor* TScreen::MonitorFromRect(const TRect& Rect, TMonitorDefaultTo Default) const {
  return MonitorOf(::MonitorFromRect(Rect, MonitorFlags(Default)));
}

TMonitor* TScreen::MonitorFromWindow(HWND Handle, TMonitorDefaultTo Default) const {
  return MonitorOf(::MonitorFromWindow(Handle, MonitorFlags(Default)));
}

TStrings* TScreen::Fonts() {
  if (!FFonts) {
    auto list = std::make_unique<TStringList>();
    for (const std::string& name : InstalledFontFamilies()) list->Add(name);
    FFonts = std::move(list);
  }
  return FFonts.get();
}

HCURSOR TScreen::Cursors(TCursor Index) const {
  // A cursor registered through SetCursors takes precedence over the built-in ones.
  auto it = FCursors.find(Index);
  if (it != FCursors.end()) return it->second;
  switch (Index) {
    case crDefault:
    case crArrow: return IDC_ARROW;
    case crNone: return 0;
    case crCross: return IDC_CROSS;
    case crIBeam: return IDC_IBEAM;
    case crSizeNESW: return IDC_SIZENESW;
    case crSizeNS: return IDC_SIZENS;
    case crSizeNWSE: return IDC_SIZENWSE;
    case crSizeWE: return IDC_SIZEWE;
    case crUpArrow: return IDC_UPARROW;
    case crHourGlass: return IDC_WAIT;
    case crDrag: return HCURSOR_DRAG;
    case crNoDrop: return HCURSOR_NODROP;
    case crHSplit: return HCURSOR_HSPLIT;
    case crVSplit: return HCURSOR_VSPLIT;
    case crMultiDrag: return HCURSOR_MULTIDRAG;
    case crSQLWait: return HCURSOR_SQLWAIT;
    case crNo: return IDC_NO;
    case crAppStart: return IDC_APPSTARTING;
    case crHelp: return IDC_HELP;
    case crHandPoint: return IDC_HAND;
    case crSizeAll: return IDC_SIZEALL;
    default: return IDC_ARROW;
  }
}

void TScreen::SetCursors(TCursor Index, HCURSOR Handle) {
  // A handle of 0 removes the registration, bringing the built-in cursor back.
  if (Handle == 0) FCursors.erase(Index);
  else FCursors[Index] = Handle;
}

// crDefault gives every window its own cursor back: the window under the
// pointer is asked again (WM_SETCURSOR).
void TScreen::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  FCursor = Value;
  if (Value == crDefault) {
    TPoint p;
    if (GetCursorPos(p)) {
      if (HWND h = WindowFromPoint(p)) {
        // The window is hit-tested and then sent WM_SETCURSOR as for a mouse move, so it sets its
        // own cursor.
        const LRESULT hit = SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(p.X, p.Y));
        SendMessage(h, WM_SETCURSOR, WPARAM(HwndToParam(h)), MAKELPARAM(int(hit), WM_MOUSEMOVE));
        return;
      }
    }
  }
  ::SetCursor(Cursors(Value));
}

void TScreen::AddForm(TCustomForm* Form) {
  // A form is listed only once.
  if (std::find(FForms.begin(), FForms.end(), Form) == FForms.end()) FForms.push_back(Form);
}

void TScreen::RemoveForm(TCustomForm* Form) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
  if (FActiveForm == Form) {
    FActiveForm = nullptr;
    FActiveControl = nullptr;
  }
  if (FFocusedForm == Form) FFocusedForm = nullptr;
  // A remembered active control inside the removed form is cleared too.
  if (FActiveControl && Form->ContainsControl(FActiveControl)) FActiveControl = nullptr;
}

void TScreen::SetActive(TCustomForm* Form, TWinControl* Control) {
  const bool formChanged = FActiveForm != Form;
  const bool controlChanged = FActiveControl != Control;
  FActiveForm = Form;
  FActiveControl = Control;
  if (formChanged) {
    auto it = std::find(FForms.begin(), FForms.end(), Form);
    // The active form moves to the front of the list and the others keep their order: activating C
    // in [A,B,C] gives [C,A,B].
    if (it != FForms.end()) std::rotate(FForms.begin(), it, it + 1);
    if (OnActiveFormChange) OnActiveFormChange(this);
  }
  if (controlChanged && OnActiveControlChange) OnActiveControlChange(this);
}

void TScreen::ResetState() {
  // Cursor, registrations and active pointers go back to their starting values, and both event
  // handlers are cleared.
  FCursor = crDefault;
  FCursors.clear();
  FActiveForm = nullptr;
  FActiveControl = nullptr;
  FFocusedForm = nullptr;
  OnActiveControlChange = nullptr;
  OnActiveFormChange = nullptr;
}
