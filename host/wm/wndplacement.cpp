// Window placement: a window's show state and the bounds it has (or returns
// to) in its normal state. The window manager records those bounds when a
// window is minimised or maximised (TWndRecord::RestoreRect); these two
// functions read and set them together with the show state.
#include "host/wm/winapi.h"
#include "host/wm/wndstate.h"

namespace {

bool MinimizedOrMaximized(HWND hwnd) { return (hwnd->Style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0; }

// Moves and sizes a window in its normal state to r (parent's client
// coordinates, or screen coordinates for a top-level window).
void MoveToNormalBounds(HWND hwnd, const TRect& r) {
  if (hwnd->Rect == r) return;
  SetWindowPos(hwnd, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

bool GetWindowPlacement(HWND hwnd, TWindowPlacement& placement) {
  if (!wm::Live(hwnd)) return false;
  placement.length = sizeof(TWindowPlacement);
  placement.flags = 0;
  placement.ptMinPosition = {-1, -1};
  placement.ptMaxPosition = {-1, -1};
  if (hwnd->Style & WS_MINIMIZE) {
    placement.showCmd = SW_SHOWMINIMIZED;
    // Minimised from the maximised state: restoring maximises again.
    if (hwnd->Style & WS_MAXIMIZE) placement.flags |= WPF_RESTORETOMAXIMIZED;
  } else if (hwnd->Style & WS_MAXIMIZE) {
    placement.showCmd = SW_SHOWMAXIMIZED;
  } else {
    placement.showCmd = SW_SHOWNORMAL;
  }
  placement.rcNormalPosition =
      MinimizedOrMaximized(hwnd) && hwnd->HasRestoreRect ? hwnd->RestoreRect : hwnd->Rect;
  return true;
}

bool SetWindowPlacement(HWND hwnd, const TWindowPlacement& placement) {
  if (!wm::Live(hwnd)) return false;
  TRect normal = placement.rcNormalPosition;
  if (normal.Right < normal.Left) normal.Right = normal.Left;
  if (normal.Bottom < normal.Top) normal.Bottom = normal.Top;

  // The normal bounds first: remembered for a minimised or maximised window,
  // taken at once by a window in its normal state (before ShowWindow, so a
  // window that goes on to be maximised or minimised records them itself).
  if (MinimizedOrMaximized(hwnd)) {
    hwnd->RestoreRect = normal;
    hwnd->HasRestoreRect = true;
  } else {
    MoveToNormalBounds(hwnd, normal);
    if (!wm::Live(hwnd)) return false;
  }

  switch (placement.showCmd) {
    case SW_HIDE:
      ShowWindow(hwnd, SW_HIDE);
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
    case SW_SHOWMAXIMIZED:
      ShowWindow(hwnd, static_cast<int>(placement.showCmd));
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT: {
      const bool wasMinimized = (hwnd->Style & WS_MINIMIZE) && !(hwnd->Style & WS_MAXIMIZE);
      ShowWindow(hwnd, static_cast<int>(placement.showCmd));
      // Restoring from the minimised state keeps the window's rectangle;
      // the new normal bounds still apply.
      if (wasMinimized && wm::Live(hwnd) && !MinimizedOrMaximized(hwnd)) MoveToNormalBounds(hwnd, normal);
      break;
    }
    default:
      // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE: shown in the state it has.
      ShowWindow(hwnd, static_cast<int>(placement.showCmd));
      break;
  }
  return wm::Live(hwnd);
}
