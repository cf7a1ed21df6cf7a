// The form's side of its menu bar: attaching a main menu (keeping the client
// size), the bar's strip in the non-client area, shortcuts, Alt and F10,
// accelerators of the bar items, and the controls' pop-up menus.
#include <algorithm>

#include "host/ui/forms.h"
#include "host/ui/menus.h"
#include "host/ui/menus_internal.h"

namespace {

// The form whose Alt key went down with no other key since (its release
// enters the menu bar).
TCustomForm* AltArmed = nullptr;

// Every keyboard way into the bar (F10, releasing Alt, SC_KEYMENU, Alt plus a bar accelerator)
// checks this first. It holds only for a top-level form whose window exists and whose menu's bar
// has some height, so a form shown as a child never gets the bar's keys.
bool HasBar(TCustomForm* Form) {
  TMainMenu* menu = Form->Menu();
  return menu && !Form->Parent() && Form->HandleAllocated() && menu->BarHeight() > 0;
}

// The bar item (index among the visible items) whose accelerator is Ch; -1
// when none.
int BarAccelIndex(TMainMenu* Menu, WPARAM Ch) {
  // Only visible items are counted, so the index lines up with BarItemRects and with the tracker's
  // bar items that TrackBar selects by index. When two captions share an accelerator, the first
  // one wins.
  const std::vector<TMenuItem*> items = Menu->Items()->VisibleItems();
  for (size_t i = 0; i < items.size(); ++i) {
    if (IsAccel(Ch, items[i]->Caption())) return int(i);
  }
  return -1;
}

// Keys from the focused control (or the form): shortcuts, Alt and F10.
bool MenuKeyDown(TCustomForm* Form, TMessage& Message) {
  const uint16_t vk = uint16_t(Message.WParam);
  // Bit 30 of a key-down's lParam is set when the key was already down, as on auto-repeat.
  const bool repeat = (Message.LParam & (LPARAM(1) << 30)) != 0;
  if (vk == VK_MENU) {
    // Only the first press arms the form. Returning false lets Alt go on to the control as usual.
    if (!repeat) AltArmed = Form;
    return false;
  }
  // Any other key pressed while Alt is held (Alt+X) disarms, so its release does not enter the
  // bar. Shift and Ctrl leave it armed.
  if (vk != VK_SHIFT && vk != VK_CONTROL) AltArmed = nullptr;
  // A negative GetKeyState means the key is down, so this is F10 with neither Shift nor Ctrl held.
  // It selects the first bar item without opening it, with keyboard cues shown, and not while a
  // menu is already open.
  if (vk == VK_F10 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 && HasBar(Form) &&
      !vxmenu::ActiveTracker) {
    Message.Result = 1;
    vxmenu::TrackBar(Form->Menu(), 0, false, true);
    return true;
  }
  if (Form->IsShortCut(Message)) {
    Message.Result = 1;
    return true;
  }
  return false;
}

// Releasing a key other than Alt leaves the armed state alone. Releasing Alt always disarms, and
// enters the bar only if this same form was armed.
bool MenuKeyUp(TCustomForm* Form, TMessage& Message) {
  if (Message.WParam != WPARAM(VK_MENU)) return false;
  const bool armed = AltArmed == Form;
  AltArmed = nullptr;
  if (!armed || !HasBar(Form) || vxmenu::ActiveTracker) return false;
  Message.Result = 1;
  vxmenu::TrackBar(Form->Menu(), 0, false, true);
  return true;
}

}  // namespace

// [SECTION] TCustomForm

// Attaching or removing a menu bar keeps the client size: the window grows
// or shrinks by the bar. A menu attached before the form has a window
// makes the window that much taller when it is created.
void TCustomForm::SetMenu(TMainMenu* Value) {
  if (FMenu == Value) return;
  // A main menu serves one form at a time, so the previous form lets it go first, which also
  // resets its bar state.
  if (Value && Value->FForm && Value->FForm != this) Value->FForm->SetMenu(nullptr);
  // The client height is read before the frame changes so that it can be restored afterwards.
  const int clientHeight = ClientHeight();
  if (FMenu) {
    TMainMenu* old = FMenu;
    old->FForm = nullptr;
    // The old menu no longer owns a strip: nothing is reserved, no growth waits for WM_CREATE, and
    // no bar item stays selected.
    old->FReserved = 0;
    old->FGrowOnCreate = false;
    old->FSelected = -1;
    old->RemoveFreeNotification(this);
  }
  FMenu = Value;
  if (Value) {
    Value->FForm = this;
    // Without a window there is no frame to recalculate yet, so the WM_CREATE handling in
    // FormMenuMessage adds the bar's height once the window exists.
    Value->FGrowOnCreate = !HandleAllocated();
    Value->FreeNotification(this);
  }
  if (HandleAllocated() && !FParent) {
    // SWP_FRAMECHANGED makes the window resend WM_NCCALCSIZE, which takes or gives back the strip.
    // For example, with a 300-pixel client and a 20-pixel bar the client drops to 280, and
    // SetClientHeight(300) then makes the window 20 pixels taller.
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!IsZoomed(FHandle) && !IsIconic(FHandle) && ClientHeight() != clientHeight) SetClientHeight(clientHeight);
  }
}

bool TCustomForm::IsShortCut(TMessage& Message) {
  // The main menu's shortcuts come first. After that, each pop-up menu is tried from the focused
  // control outward through its parents, and the first one that handles the key wins.
  if (FMenu && FMenu->IsShortCut(Message)) return true;
  for (TControl* c = FFocusedControl; c; c = c->Parent()) {
    if (c->PopupMenu() && c->PopupMenu()->IsShortCut(Message)) return true;
  }
  return false;
}

// [SECTION] TControl::SetPopupMenu

void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  if (FPopupMenu) FPopupMenu->RemoveClient(this);
  FPopupMenu = Value;
  if (Value) Value->AddClient(this);
}

// [SECTION] TMainMenu: the form's side

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}

TMainMenu::~TMainMenu() {
  Destroying();
  // When the form is already being destroyed, it is not asked to detach; clearing FForm is enough.
  if (FForm && !FForm->ComponentState().Contains(csDestroying)) FForm->SetMenu(nullptr);
  FForm = nullptr;
}

void TMainMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  // The form is gone, so there is no strip left to repaint or resize.
  if (Operation == opRemove && AComponent == FForm) {
    FForm = nullptr;
    FReserved = 0;
  }
}

void TMainMenu::SetBarColor(TColor Value) {
  if (FBarColor == Value) return;
  FBarColor = Value;
  InvalidateBar();
}

void TMainMenu::MenuChanged(TMenuItem* Source, bool Rebuild) {
  TMenu::MenuChanged(Source, Rebuild);
  // Changes made while the menu is being destroyed are ignored. A rebuild may change the bar's
  // height, so the reserved space is checked again before the repaint.
  if (ComponentState().Contains(csDestroying)) return;
  if (Rebuild) UpdateBarSpace();
  InvalidateBar();
}

void TMainMenu::InvalidateBar() {
  if (!FForm || !FForm->HandleAllocated() || FReserved == 0) return;
  const TRect client = FForm->ClientRect();
  // The strip lies just above the client area, so in client coordinates it runs from -FReserved to
  // 0. With FReserved 20 and a 400-pixel client this is {0,-20,400,0}. RDW_FRAME is needed because
  // the rectangle is in the non-client area.
  const TRect bar{0, -FReserved, client.Width(), 0};
  RedrawWindow(FForm->HandleOrNull(), &bar, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void TMainMenu::UpdateBarSpace() {
  if (!FForm || !FForm->HandleAllocated() || FForm->Parent()) return;
  // When the height already reserved equals the bar's height, no frame change is needed.
  if (BarHeight() == FReserved) return;
  HWND h = FForm->HandleOrNull();
  const int clientHeight = FForm->ClientHeight();
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // FForm is tested again because SetWindowPos sends its messages before it returns.
  if (FForm && !IsZoomed(h) && !IsIconic(h) && FForm->ClientHeight() != clientHeight)
    FForm->SetClientHeight(clientHeight);
}

// [SECTION] FormMenuMessage

bool FormMenuMessage(TCustomForm* Form, TMessage& Message) {
  TMainMenu* menu = Form->Menu();
  switch (Message.Msg) {
    // The base handler computes the frame first, and then the bar's strip is cut from the top of
    // the client rectangle. When wParam is nonzero, lParam points to NCCALCSIZE_PARAMS and rgrc[0]
    // is the new client rectangle; otherwise it points to a plain rectangle.
    case WM_NCCALCSIZE: {
      Form->TWinControl::WndProc(Message);
      if (!menu) return true;
      const int height = Form->Parent() ? 0 : menu->BarHeight();
      TRect* r = Message.WParam ? &reinterpret_cast<TNCCalcSizeParams*>(Message.LParam)->rgrc[0]
                                : reinterpret_cast<TRect*>(Message.LParam);
      // The strip never takes more than the rectangle's height: with a 15-pixel client and a
      // 20-pixel bar, 15 is reserved. FReserved records what was actually taken, and a form with a
      // parent reserves nothing.
      const int reserved = std::min(height, r->Height());
      r->Top += reserved;
      menu->FReserved = reserved;
      return true;
    }
    case WM_CREATE:
      Form->TWinControl::WndProc(Message);
      // A Result of -1 means creation failed. The flag is cleared so the window grows only once,
      // by the strip that WM_NCCALCSIZE reserved, which restores the client height the form had
      // before the bar took its share.
      if (menu && menu->FGrowOnCreate && Message.Result != -1) {
        menu->FGrowOnCreate = false;
        HWND h = Form->HandleOrNull();
        if (h && menu->FReserved > 0 && !IsZoomed(h) && !IsIconic(h)) {
          TRect wr;
          GetWindowRect(h, wr);
          SetWindowPos(h, nullptr, 0, 0, wr.Width(), wr.Height() + menu->FReserved,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
      }
      return true;
    case WM_NCPAINT:
      Form->TWinControl::WndProc(Message);
      if (menu && menu->FReserved > 0) {
        HWND h = Form->HandleOrNull();
        // A window DC covers the frame, so PaintBar draws in window coordinates.
        HDC dc = GetWindowDC(h);
        menu->PaintBar(dc);
        ReleaseDC(h, dc);
      }
      return true;
    case WM_NCACTIVATE:
      Form->TWinControl::WndProc(Message);
      if (menu) menu->InvalidateBar();
      return true;
    case WM_NCHITTEST: {
      Form->TWinControl::WndProc(Message);
      // Client hits and hits on a form with no strip keep the base result. The screen point is
      // made window-relative so it can be compared with BarRect.
      if (!menu || menu->FReserved == 0 || Message.Result == HTCLIENT) return true;
      TRect wr;
      GetWindowRect(Form->HandleOrNull(), wr);
      const TPoint p{GET_X_LPARAM(Message.LParam) - wr.Left, GET_Y_LPARAM(Message.LParam) - wr.Top};
      if (menu->BarRect().Contains(p)) Message.Result = HTMENU;
      return true;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
      // Any press on the frame ends a pending Alt release.
      AltArmed = nullptr;
      if (!menu || Message.WParam != WPARAM(HTMENU) || vxmenu::ActiveTracker) return false;
      TRect wr;
      GetWindowRect(Form->HandleOrNull(), wr);
      const TPoint p{GET_X_LPARAM(Message.LParam) - wr.Left, GET_Y_LPARAM(Message.LParam) - wr.Top};
      const std::vector<TRect> rects = menu->BarItemRects();
      int index = -1;
      for (size_t i = 0; i < rects.size(); ++i) {
        // The loop does not break, so if rectangles overlap the last one that contains the point
        // wins. Result 0 with true suppresses the default handling even when no item was hit.
        if (rects[i].Contains(p)) index = int(i);
      }
      Message.Result = 0;
      if (index >= 0) vxmenu::TrackBar(menu, index, true, false);
      return true;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      AltArmed = nullptr;
      return false;
    case WM_SYSCOMMAND:
      // The low four bits of an SC_ value are used by the system, hence the mask. An lParam of 0
      // means the key came with no character (Alt alone); otherwise lParam is the character typed
      // with Alt.
      if ((Message.WParam & 0xFFF0) != SC_KEYMENU || !HasBar(Form) || vxmenu::ActiveTracker) return false;
      Message.Result = 0;
      if (Message.LParam == 0) {
        vxmenu::TrackBar(menu, 0, false, true);
      } else {
        const int index = BarAccelIndex(menu, WPARAM(Message.LParam));
        if (index >= 0) vxmenu::TrackBar(menu, index, true, true);
        else MessageBeep(MB_OK);
      }
      return true;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
      return MenuKeyDown(Form, Message);
    case CN_KEYUP:
    case CN_BASE + WM_SYSKEYUP:
      return MenuKeyUp(Form, Message);
    case CM_DIALOGCHAR:
      // The controls' accelerators first, then Alt + a bar item's.
      Form->TWinControl::WndProc(Message);
      // Bar accelerators are tried only when no control claimed the character (Result 0) and bit
      // 29, the Alt context flag, is set.
      if (Message.Result == 0 && (Message.LParam & (LPARAM(1) << 29)) && HasBar(Form) && !vxmenu::ActiveTracker) {
        const int index = BarAccelIndex(menu, Message.WParam);
        if (index >= 0) {
          Message.Result = 1;
          vxmenu::TrackBar(menu, index, true, true);
        }
      }
      return true;
    default:
      return false;
  }
}
