// The application's hint machinery: the pause before a hint shows, the
// short pause between neighbouring controls, the hide time-out and the
// hint window.
//
// Every message a control receives passes through HintMouseMessage
// (TControl::WndProc); only mouse moves, presses, key presses and the
// application's deactivation matter here:
//
// - The pointer over a control whose ShowHint is on (the first such control
//   from the one under the pointer up through its parents) starts the pause:
//   HintPause, or HintShortPause while a hint is showing or was just shown
//   (moving from one control to the next). CM_HINTSHOWPAUSE (WParam: whether
//   a hint is active, LParam: int* to the pause) lets the control change it.
//   Each move of the pointer before the hint shows starts the pause again.
// - When the pause runs out, THintInfo is filled in: the short part of the
//   hint (the first non-empty Hint from the control up), the position 20
//   pixels below the pointer, the control's client area as the cursor
//   rectangle, HintHidePause as the time-out. The control hears
//   CM_HINTSHOW (LParam: THintInfo*; a non-zero result refuses), then
//   OnShowHint; the hint window shows the text at HintPos.
// - The hint hides after its time-out, when the pointer leaves the cursor
//   rectangle (another hint may follow after the short pause), on a press
//   of a mouse button or a key, and when the application is deactivated.
// - Application->Hint follows the long part of the hint under the pointer.
#include <algorithm>
#include <climits>
#include <typeinfo>

#include "host/ui/forms.h"
#include "host/ui/hints.h"

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kHideTimer = 2;
// How far below the pointer a hint starts (the height of the arrow cursor).
constexpr int kCursorHeight = 20;

// Hears the deletion of the components the machinery points to (the hint
// window and the hint control) through free notification.
class THintWatcher : public TComponent {
public:
  explicit THintWatcher(std::function<void(TComponent*)> OnRemove)
      : TComponent(nullptr), FOnRemove(std::move(OnRemove)) {}
  std::string ClassName() const override { return "THintWatcher"; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && FOnRemove) FOnRemove(AComponent);
  }

private:
  std::function<void(TComponent*)> FOnRemove;
};

// The control whose hint the pointer asks for: the first with ShowHint on,
// from Control up through its parents.
TControl* HintControlOf(TControl* Control) {
  while (Control && !Control->ShowHint()) Control = Control->Parent();
  return Control;
}

// The first non-empty Hint from Control up through its parents.
std::string HintOf(const TControl* Control) {
  for (; Control; Control = Control->Parent())
    if (!Control->Hint().empty()) return Control->Hint();
  return {};
}

bool IsButtonPress(UINT Msg) {
  switch (Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
      return true;
    default:
      return false;
  }
}

bool IsKeyPress(UINT Msg) {
  return Msg == CN_KEYDOWN || Msg == CN_SYSKEYDOWN || Msg == WM_KEYDOWN || Msg == WM_SYSKEYDOWN;
}

}  // namespace

struct TApplication::THintState {
  explicit THintState(TApplication& AApp)
      : App(AApp), Watcher([this](TComponent* C) { Forget(C); }) {}

  ~THintState() {
    if (TimerWnd) {
      if (IsWindow(TimerWnd)) {
        KillTimer(TimerWnd, kShowTimer);
        KillTimer(TimerWnd, kHideTimer);
      }
      DeallocateHWnd(TimerWnd);
      TimerWnd = nullptr;
    }
    SetControl(nullptr);
    DestroyWindow();
  }

  static THintState& Of(TApplication& App) {
    if (!App.FHintState) App.FHintState = new THintState(App);
    return *App.FHintState;
  }

  TApplication& App;
  THintWatcher Watcher;
  THintWindow* Window = nullptr;
  const std::type_info* WindowType = &typeid(void);  // of the class that made Window
  TControl* Control = nullptr;  // the control whose hint is waiting or showing
  bool Active = false;          // a hint shows or has just shown: the next one waits the short pause
  bool Pending = false;         // the pause runs
  int PendingPause = 0;
  TRect CursorRect{};           // screen coordinates
  TPoint LastPos{INT_MIN, INT_MIN};
  HWND TimerWnd = nullptr;

  void Forget(TComponent* C) {
    if (C == Window) Window = nullptr;
    if (C == Control) {
      Control = nullptr;
      Pending = false;
      StopTimer(kShowTimer);
    }
  }

  void SetControl(TControl* C) {
    if (Control == C) return;
    if (Control && static_cast<TComponent*>(Control) != Window) Control->RemoveFreeNotification(&Watcher);
    Control = C;
    if (C) C->FreeNotification(&Watcher);
  }

  // The hint window, made by Class (the application's, or the one a
  // CM_HINTSHOW or OnShowHint handler put into THintInfo); a window made by
  // another class is replaced.
  THintWindow* EnsureWindow(const THintWindowClass& Class) {
    const std::type_info& type = Class ? Class.target_type() : typeid(void);
    if (Window && *WindowType != type) DestroyWindow();
    if (!Window) {
      Window = Class ? Class(&App) : new THintWindow(&App);
      WindowType = &type;
      if (Window) {
        Window->FreeNotification(&Watcher);
        Window->SetColor(App.FHintColor);
      }
    }
    return Window;
  }

  void DestroyWindow() {
    THintWindow* w = Window;
    Window = nullptr;
    if (!w) return;
    w->RemoveFreeNotification(&Watcher);
    delete w;
  }

  // ---- Timers on a hidden utility window

  HWND Timers() {
    if (!TimerWnd || !IsWindow(TimerWnd)) {
      if (TimerWnd) DeallocateHWnd(TimerWnd);
      TimerWnd = nullptr;
      TimerWnd = AllocateHWnd([this](TMessage& Message) {
        if (Message.Msg == WM_TIMER) {
          OnTimer(UINT_PTR(Message.WParam));
          return;
        }
        DefWindowProc(TimerWnd, Message);
      });
    }
    return TimerWnd;
  }

  void StartTimer(UINT_PTR Id, int Ms) { SetTimer(Timers(), Id, UINT(std::max(Ms, 1))); }

  void StopTimer(UINT_PTR Id) {
    if (TimerWnd && IsWindow(TimerWnd)) KillTimer(TimerWnd, Id);
  }

  void OnTimer(UINT_PTR Id) {
    StopTimer(Id);
    if (Id == kShowTimer) {
      TPoint p;
      if (Control && GetCursorPos(p)) Show(p);
    } else if (Id == kHideTimer) {
      // Timed out: gone until the pointer leaves the cursor rectangle.
      HideWindow();
      StopTimer(kShowTimer);
      Pending = false;
      Active = false;
    }
  }

  // ---- Showing and hiding

  void HideWindow() {
    StopTimer(kHideTimer);
    if (Window) Window->ReleaseHandle();
  }

  void Cancel() {
    StopTimer(kShowTimer);
    HideWindow();
    SetControl(nullptr);
    Active = false;
    Pending = false;
    CursorRect = {};
    LastPos = {INT_MIN, INT_MIN};
  }

  void Show(TPoint CursorPos) {
    Pending = false;
    StopTimer(kShowTimer);
    TControl* c = Control;
    if (!c) return;
    THintInfo info;
    info.HintControl = c;
    info.HintWindowClass = App.HintWindowClass;
    info.HintPos = {CursorPos.X, CursorPos.Y + kCursorHeight};
    info.HintMaxWidth = GetSystemMetrics(SM_CXSCREEN);
    info.HintColor = App.FHintColor;
    info.CursorRect = c->ClientRect();
    info.CursorPos = c->ScreenToClient(CursorPos);
    info.HideTimeout = App.FHintHidePause;
    info.HintStr = GetShortHint(HintOf(c));
    bool canShow = c->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
    if (canShow && App.OnShowHint) App.OnShowHint(info.HintStr, canShow, info);
    if (Control != c) return;  // a handler deleted the control
    const TPoint origin = c->ClientToScreen({0, 0});
    CursorRect = OffsetRect(info.CursorRect, origin.X, origin.Y);
    Active = canShow && !info.HintStr.empty();
    if (!Active) {
      HideWindow();
      return;
    }
    THintWindow* w = EnsureWindow(info.HintWindowClass);
    if (!w) return;
    w->SetColor(info.HintColor);
    const TRect r = w->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
    w->ActivateHintData(OffsetRect(r, info.HintPos.X, info.HintPos.Y), info.HintStr, info.HintData);
    if (info.HideTimeout > 0) StartTimer(kHideTimer, info.HideTimeout);
    if (info.ReshowTimeout > 0) {
      PendingPause = info.ReshowTimeout;
      StartTimer(kShowTimer, info.ReshowTimeout);
    }
  }

  // ---- Messages

  void Message(TControl* Sender, TMessage& Msg) {
    const UINT msg = Msg.Msg;
    if (msg == WM_ACTIVATEAPP || IsKeyPress(msg) || IsButtonPress(msg)) {
      if (Control || Active || Pending) Cancel();
      return;
    }
    if (Window && static_cast<TComponent*>(Sender) == Window) return;
    if (msg != WM_MOUSEMOVE && msg != WM_MOUSELEAVE) return;
    TPoint pos;
    if (msg == WM_MOUSEMOVE) {
      // While a button is held (dragging, a pressed button) no hint shows.
      if (Msg.WParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) {
        if (Control || Active || Pending) Cancel();
        return;
      }
      pos = Sender->ClientToScreen({GET_X_LPARAM(Msg.LParam), GET_Y_LPARAM(Msg.LParam)});
    } else if (!GetCursorPos(pos)) {
      return;
    }
    TControl* under = FindDragTarget(pos, true);
    // The pointer over a hint window (one moved over it to stay on the
    // screen): the mouse belongs to what lies below, nothing changes.
    if (dynamic_cast<THintWindow*>(under)) return;
    App.SetHint(GetLongHint(HintOf(under)));
    TControl* target = App.FShowHint ? HintControlOf(under) : nullptr;
    if (!target) {
      if (Control || Active || Pending) Cancel();
      return;
    }
    if (target == Control && CursorRect.Contains(pos)) {
      // The pointer has to rest for the whole pause.
      if (Pending && pos != LastPos) StartTimer(kShowTimer, PendingPause);
      LastPos = pos;
      return;
    }
    // Another control, or the pointer left the hint's rectangle.
    HideWindow();
    int pause = Active ? App.FHintShortPause : App.FHintPause;
    target->Perform(CM_HINTSHOWPAUSE, WPARAM(Active), reinterpret_cast<LPARAM>(&pause));
    SetControl(target);
    const TPoint origin = target->ClientToScreen({0, 0});
    CursorRect = OffsetRect(target->ClientRect(), origin.X, origin.Y);
    LastPos = pos;
    PendingPause = pause;
    if (pause <= 0) {
      Show(pos);
    } else {
      Pending = true;
      StartTimer(kShowTimer, pause);
    }
  }
};

// The machinery's settings return to their defaults with its state: the
// application forgets them when it is reset (test fixtures).
void TApplication::FreeHintState() {
  delete FHintState;
  FHintState = nullptr;
  FShowHint = true;
  FHintPause = 500;
  FHintShortPause = 50;
  FHintHidePause = 2500;
  FHintColor = clInfoBk;
  FHint.clear();
  HintWindowClass = nullptr;
  OnHint = nullptr;
  OnShowHint = nullptr;
}

// Switching hints off drops the hint window; switching them on makes a new
// one of the current HintWindowClass.
void TApplication::SetShowHint(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  if (Value) {
    THintState::Of(*this).EnsureWindow(HintWindowClass);
  } else if (FHintState) {
    FHintState->Cancel();
    FHintState->DestroyWindow();
  }
}

void TApplication::SetHintColor(TColor Value) {
  if (FHintColor == Value) return;
  FHintColor = Value;
  if (FHintState && FHintState->Window) FHintState->Window->SetColor(Value);
}

void TApplication::SetHint(const std::string& Value) {
  if (FHint == Value) return;
  FHint = Value;
  if (OnHint) OnHint(this);
}

bool TApplication::HintShowing() const {
  return FHintState && FHintState->Window && FHintState->Window->HintVisible();
}

void TApplication::HintMouseMessage(TControl* Control, TMessage& Message) {
  const UINT msg = Message.Msg;
  const bool mouse = (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_MOUSELEAVE;
  if (!mouse && !(FHintState && (IsKeyPress(msg) || (msg == WM_ACTIVATEAPP && Message.WParam == 0)))) return;
  if (!Control) return;
  THintState::Of(*this).Message(Control, Message);
}

void TApplication::ActivateHint(TPoint CursorPos) {
  TControl* target = HintControlOf(FindDragTarget(CursorPos, true));
  if (!target) return;
  THintState& s = THintState::Of(*this);
  s.HideWindow();
  s.SetControl(target);
  s.Show(CursorPos);
}

void TApplication::CancelHint() {
  if (FHintState) FHintState->Cancel();
}

void TApplication::HideHint() {
  if (FHintState) FHintState->HideWindow();
}
