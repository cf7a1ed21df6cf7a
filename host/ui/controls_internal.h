// State and helpers the controls_*.cpp and forms.cpp files share.
#pragma once

#include <string>
#include <vector>

#include "host/ui/controls.h"

namespace vxctl {

// The graphic control that asked for the capture (its parent window holds
// the window manager's capture).
extern TControl* CaptureControl;
// Canvases holding a DC acquired by HandleNeeded.
std::vector<TControlCanvas*>& AcquiredCanvases();
// How deep MainWndProc calls are nested (DCs are released at the outermost).
extern int DispatchDepth;

// "Control 'Name' has no parent window" and similar messages.
std::string ControlName(const TControl* Control);

inline TPoint PointFromLParam(LPARAM LParam) { return {GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)}; }
inline LPARAM PointToLParam(TPoint P) { return MAKELPARAM(P.X, P.Y); }

// The default processing of a mouse message by a window, including the
// WM_CONTEXTMENU that follows a right button release.
void DefMouseMessage(HWND Wnd, TMessage& Message);

}  // namespace vxctl
