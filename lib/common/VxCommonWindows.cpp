// VxCommon, painting: the routines that talk to windows and controls (the
// parent's background under a see-through control, repainting see-through
// children, redrawing a non-client frame).
#include "host/core/component.h"
#include "host/core/typinfo.h"
#include "host/ui/controls.h"
#include "host/ui/forms.h"
#include "lib/common/VxCommonPaint.h"

namespace {

bool Designing(const TControl* control) { return control->ComponentState().Contains(csDesigning); }

// Sends a message to the parent; at design time a parent that fails while
// painting must not take the designer down with it.
void SendToParent(TWinControl* parent, UINT msg, WPARAM wParam, LPARAM lParam, bool designing) {
  if (!designing) {
    parent->Perform(msg, wParam, lParam);
    return;
  }
  try {
    parent->Perform(msg, wParam, lParam);
  } catch (...) {
  }
}

}  // namespace

void DrawParentBackground(TControl* control, HDC dc, bool invalidateParent) {
  if (!control || !dc) return;
  TWinControl* parent = control->Parent();
  if (!parent) return;
  const bool designing = Designing(control);
  {
    // The DC comes back as it was, also when the parent fails.
    struct TRestore {
      HDC DC;
      int Saved;
      ~TRestore() { DC->RestoreState(Saved); }
    } restore{dc, dc->SaveState()};
    // The parent paints in its own client coordinates: move the origin so
    // its (0, 0) lands where it lies relative to the control, and keep it
    // inside its client area.
    dc->OffsetViewportOrg(-control->Left(), -control->Top());
    dc->IntersectClipRect(parent->ClientRect());
    // WParam = LParam marks an erase into a buffer, which a double-buffered
    // parent carries out too.
    const WPARAM w = reinterpret_cast<WPARAM>(dc);
    SendToParent(parent, WM_ERASEBKGND, w, static_cast<LPARAM>(w), designing);
    SendToParent(parent, WM_PRINTCLIENT, w, PRF_CLIENT, designing);
  }
  if (invalidateParent && !designing && !dynamic_cast<TCustomControl*>(parent) &&
      !dynamic_cast<TCustomForm*>(parent))
    parent->Invalidate();
}

void DrawParentBackground(TControl* control, TCanvas& canvas, bool invalidateParent) {
  DrawParentBackground(control, &canvas, invalidateParent);
}

void InvalidateTransparentChildren(TWinControl* panel) {
  if (!panel) return;
  for (int i = 0; i < panel->ControlCount(); ++i) {
    TControl* child = panel->Controls(i);
    if (!child) continue;
    const PPropInfo info = GetPropInfo(child, "Transparent", tkOrdinal);
    if (info && GetOrdProp(child, info) == 1) child->Invalidate();
  }
}

void RedrawNonClientFrame(HWND window, const TRect* rect) {
  if (!window) return;
  // Nothing to redraw while no part of the window can be seen.
  TRect clipBox{};
  if (HDC dc = GetWindowDC(window)) {
    clipBox = dc->ClipRect();
    ReleaseDC(window, dc);
  }
  if (clipBox.IsEmpty()) return;
  RedrawWindow(window, rect, nullptr, RDW_FRAME | RDW_INVALIDATE);
}
