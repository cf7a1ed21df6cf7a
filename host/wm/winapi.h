// The window manager: the host desktop's window layer, emulated so that code
// written against it keeps its structure. Top-level windows (forms, popups)
// become native windows through the backend (host/wm/backend.h); every child
// window lives in our own tree with z-order, clipping of children and
// siblings, and a non-client area.
//
// An HWND is a handle to an internal window record. Every message for a window
// goes to the IWindowTarget given at creation; a target handles what it wants
// and calls DefWindowProc for the rest. A device context (HDC) is a TCanvas
// drawing into the top-level window's back buffer: its device origin is the
// window's client (or window) origin in that buffer and its visible region is
// what of the window can be seen.
//
// Coordinates: a child window's rectangle is relative to its parent's client
// area, a top-level window's rectangle is in screen coordinates. A window's
// client rectangle always starts at (0, 0). Everything runs on the UI thread
// except PostMessage and WakeMessageLoop, which are thread-safe.
#pragma once

#include <climits>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "host/core/messages.h"
#include "host/gfx/colors.h"
#include "host/gfx/region.h"
#include "host/gfx/surface.h"
#include "host/gfx/types.h"

class TCanvas;
class TBitmap;

// [SECTION] Basic types

using BOOL = int32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using SHORT = int16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using LONG_PTR = intptr_t;
using UINT_PTR = uintptr_t;

struct TWndRecord;  // internal window record (host/wm/wndstate.h)

// A window handle: a slot of the window manager's handle table and the
// generation of the window in it. A destroyed window leaves only its slot
// behind, whose generation moves on, so a stale handle never reaches the
// window that takes the slot next: IsWindow says false and messages to it
// are dropped, however many windows came and went since.
class HWND {
public:
  constexpr HWND() noexcept = default;
  constexpr HWND(std::nullptr_t) noexcept {}
  static constexpr HWND FromValue(uintptr_t value) noexcept {
    HWND h;
    h.FValue = value;
    return h;
  }
  constexpr uintptr_t Value() const noexcept { return FValue; }
  constexpr explicit operator bool() const noexcept { return FValue != 0; }
  // The window's record (the window manager's own use). A handle whose
  // window is gone gives a record that says so (Alive false).
  TWndRecord* operator->() const;
  TWndRecord& operator*() const { return *operator->(); }
  friend constexpr bool operator==(HWND, HWND) noexcept = default;
  friend constexpr auto operator<=>(HWND, HWND) noexcept = default;

private:
  uintptr_t FValue = 0;
};

template <>
struct std::hash<HWND> {
  size_t operator()(HWND h) const noexcept { return std::hash<uintptr_t>()(h.Value()); }
};

// Handles travel in message parameters as integers.
inline LPARAM HwndToParam(HWND h) { return LPARAM(h.Value()); }
inline HWND HwndFromParam(intptr_t value) { return HWND::FromValue(uintptr_t(value)); }

using HDC = TCanvas*;
using HCURSOR = intptr_t;   // a cursor id (IDC_*)
using HMONITOR = intptr_t;  // 1-based monitor index; 0 = none

// Pseudo windows for SetWindowPos's insert-after argument and CreateWindowEx's parent.
inline constexpr HWND HWND_TOP = nullptr;
inline constexpr HWND HWND_BOTTOM = HWND::FromValue(1);
inline constexpr HWND HWND_TOPMOST = HWND::FromValue(uintptr_t(-1));
inline constexpr HWND HWND_NOTOPMOST = HWND::FromValue(uintptr_t(-2));
// A message-only window: never shown, never a native window (utility windows).
inline constexpr HWND HWND_MESSAGE = HWND::FromValue(uintptr_t(-3));
inline constexpr HWND HWND_DESKTOP = nullptr;

// Receives every message sent or dispatched to a window.
struct IWindowTarget {
  virtual ~IWindowTarget() = default;
  virtual void WindowMessage(HWND hwnd, TMessage& message) = 0;
};

// [SECTION] Styles

constexpr DWORD WS_OVERLAPPED = 0x00000000, WS_POPUP = 0x80000000, WS_CHILD = 0x40000000,
                WS_MINIMIZE = 0x20000000, WS_VISIBLE = 0x10000000, WS_DISABLED = 0x08000000,
                WS_CLIPSIBLINGS = 0x04000000, WS_CLIPCHILDREN = 0x02000000, WS_MAXIMIZE = 0x01000000,
                WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_DLGFRAME = 0x00400000,
                WS_VSCROLL = 0x00200000, WS_HSCROLL = 0x00100000, WS_SYSMENU = 0x00080000,
                WS_THICKFRAME = 0x00040000, WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000,
                WS_MINIMIZEBOX = 0x00020000, WS_MAXIMIZEBOX = 0x00010000, WS_TILED = WS_OVERLAPPED,
                WS_ICONIC = WS_MINIMIZE, WS_SIZEBOX = WS_THICKFRAME, WS_CHILDWINDOW = WS_CHILD,
                WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                      WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                WS_TILEDWINDOW = WS_OVERLAPPEDWINDOW,
                WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001, WS_EX_NOPARENTNOTIFY = 0x00000004,
                WS_EX_TOPMOST = 0x00000008, WS_EX_ACCEPTFILES = 0x00000010,
                WS_EX_TRANSPARENT = 0x00000020, WS_EX_MDICHILD = 0x00000040,
                WS_EX_TOOLWINDOW = 0x00000080, WS_EX_WINDOWEDGE = 0x00000100,
                WS_EX_CLIENTEDGE = 0x00000200, WS_EX_CONTEXTHELP = 0x00000400,
                WS_EX_RIGHT = 0x00001000, WS_EX_LEFT = 0x00000000, WS_EX_RTLREADING = 0x00002000,
                WS_EX_LTRREADING = 0x00000000, WS_EX_LEFTSCROLLBAR = 0x00004000,
                WS_EX_RIGHTSCROLLBAR = 0x00000000, WS_EX_CONTROLPARENT = 0x00010000,
                WS_EX_STATICEDGE = 0x00020000, WS_EX_APPWINDOW = 0x00040000,
                WS_EX_LAYERED = 0x00080000, WS_EX_NOINHERITLAYOUT = 0x00100000,
                WS_EX_LAYOUTRTL = 0x00400000, WS_EX_COMPOSITED = 0x02000000,
                WS_EX_NOACTIVATE = 0x08000000,
                WS_EX_OVERLAPPEDWINDOW = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE,
                WS_EX_PALETTEWINDOW = WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;

// Class styles (TCreateInfo::ClassStyle).
constexpr UINT CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_DBLCLKS = 0x0008, CS_OWNDC = 0x0020,
               CS_CLASSDC = 0x0040, CS_PARENTDC = 0x0080, CS_NOCLOSE = 0x0200,
               CS_SAVEBITS = 0x0800, CS_BYTEALIGNCLIENT = 0x1000, CS_BYTEALIGNWINDOW = 0x2000,
               CS_GLOBALCLASS = 0x4000, CS_DROPSHADOW = 0x00020000;

// [SECTION] Cursors (HCURSOR values)

constexpr HCURSOR IDC_ARROW = 32512, IDC_IBEAM = 32513, IDC_WAIT = 32514, IDC_CROSS = 32515,
                  IDC_UPARROW = 32516, IDC_SIZE = 32640, IDC_ICON = 32641, IDC_SIZENWSE = 32642,
                  IDC_SIZENESW = 32643, IDC_SIZEWE = 32644, IDC_SIZENS = 32645,
                  IDC_SIZEALL = 32646, IDC_NO = 32648, IDC_HAND = 32649, IDC_APPSTARTING = 32650,
                  IDC_HELP = 32651;

// [SECTION] Creation

// What CreateWindowEx needs; WM_NCCREATE and WM_CREATE receive a pointer to
// it in LParam. For a WS_CHILD window Parent is the parent; for any other
// window it is the owner (or HWND_MESSAGE for a message-only window).
struct TCreateInfo {
  DWORD ExStyle = 0;
  DWORD Style = 0;
  UINT ClassStyle = 0;
  std::string ClassName;
  std::string Caption;
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  HWND Parent = nullptr;
  TColor Background = clNone;  // WM_ERASEBKGND's colour; clNone = no erase
  HCURSOR Cursor = IDC_ARROW;  // WM_SETCURSOR's class cursor over the client area
  IWindowTarget* Target = nullptr;
  LONG_PTR Id = 0;     // GWL_ID
  void* Param = nullptr;  // free for the creator (the host's create parameters)
};

// [SECTION] Message records

// A queued message as GetMessage returns it.
struct TMsg {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;  // GetTickCount when queued
  TPoint pt{};     // pointer position (screen) when queued
};

// WM_WINDOWPOSCHANGING / WM_WINDOWPOSCHANGED (LParam points to it).
struct TWindowPos {
  HWND hwnd = nullptr;
  HWND hwndInsertAfter = nullptr;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
};

// WM_NCCALCSIZE with WParam = TRUE: rgrc[0] holds the new window rectangle
// (parent's client coordinates) on entry and the new client rectangle (same
// coordinates) on return; rgrc[1] the old window, rgrc[2] the old client
// rectangle. With WParam = FALSE LParam points to a single TRect used the
// same way as rgrc[0].
struct TNCCalcSizeParams {
  TRect rgrc[3];
  TWindowPos* lppos = nullptr;
};

// WM_GETMINMAXINFO (top-level windows only).
struct TMinMaxInfo {
  TPoint ptReserved{};
  TPoint ptMaxSize{};
  TPoint ptMaxPosition{};
  TPoint ptMinTrackSize{};
  TPoint ptMaxTrackSize{};
};

// WM_STYLECHANGING / WM_STYLECHANGED (WParam = GWL_STYLE or GWL_EXSTYLE).
struct TStyleStruct {
  DWORD styleOld = 0;
  DWORD styleNew = 0;
};

// BeginPaint / EndPaint.
struct TPaintStruct {
  HDC hdc = nullptr;
  BOOL fErase = 0;    // the background still needs erasing (WM_ERASEBKGND returned 0)
  TRect rcPaint{};    // bounds of the update region, client coordinates
  BOOL fRestore = 0;
  BOOL fIncUpdate = 0;
};

struct TTrackMouseEvent {
  DWORD cbSize = sizeof(TTrackMouseEvent);
  DWORD dwFlags = 0;
  HWND hwndTrack = nullptr;
  DWORD dwHoverTime = 0;
};

struct TScrollInfo {
  UINT cbSize = sizeof(TScrollInfo);
  UINT fMask = 0;
  int nMin = 0;
  int nMax = 0;
  UINT nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
};

struct TMonitorInfo {
  DWORD cbSize = sizeof(TMonitorInfo);
  TRect rcMonitor{};
  TRect rcWork{};
  DWORD dwFlags = 0;  // MONITORINFOF_PRIMARY
};

// [SECTION] Constants

// ShowWindow
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_NORMAL = 1, SW_SHOWMINIMIZED = 2,
              SW_SHOWMAXIMIZED = 3, SW_MAXIMIZE = 3, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5,
              SW_MINIMIZE = 6, SW_SHOWMINNOACTIVE = 7, SW_SHOWNA = 8, SW_RESTORE = 9,
              SW_SHOWDEFAULT = 10, SW_FORCEMINIMIZE = 11;
// WM_SHOWWINDOW LParam
constexpr int SW_PARENTCLOSING = 1, SW_OTHERZOOM = 2, SW_PARENTOPENING = 3, SW_OTHERUNZOOM = 4;

// SetWindowPos
constexpr UINT SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004,
               SWP_NOREDRAW = 0x0008, SWP_NOACTIVATE = 0x0010, SWP_FRAMECHANGED = 0x0020,
               SWP_SHOWWINDOW = 0x0040, SWP_HIDEWINDOW = 0x0080, SWP_NOCOPYBITS = 0x0100,
               SWP_NOOWNERZORDER = 0x0200, SWP_NOSENDCHANGING = 0x0400,
               SWP_DRAWFRAME = SWP_FRAMECHANGED, SWP_NOREPOSITION = SWP_NOOWNERZORDER,
               SWP_DEFERERASE = 0x2000, SWP_ASYNCWINDOWPOS = 0x4000;

// RedrawWindow
constexpr UINT RDW_INVALIDATE = 0x0001, RDW_INTERNALPAINT = 0x0002, RDW_ERASE = 0x0004,
               RDW_VALIDATE = 0x0008, RDW_NOINTERNALPAINT = 0x0010, RDW_NOERASE = 0x0020,
               RDW_NOCHILDREN = 0x0040, RDW_ALLCHILDREN = 0x0080, RDW_UPDATENOW = 0x0100,
               RDW_ERASENOW = 0x0200, RDW_FRAME = 0x0400, RDW_NOFRAME = 0x0800;

// GetWindow
constexpr UINT GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4,
               GW_CHILD = 5, GW_ENABLEDPOPUP = 6;
// GetAncestor
constexpr UINT GA_PARENT = 1, GA_ROOT = 2, GA_ROOTOWNER = 3;
// ChildWindowFromPointEx
constexpr UINT CWP_ALL = 0, CWP_SKIPINVISIBLE = 1, CWP_SKIPDISABLED = 2, CWP_SKIPTRANSPARENT = 4;

// GetWindowLong / SetWindowLong
constexpr int GWL_WNDPROC = -4, GWL_HINSTANCE = -6, GWL_HWNDPARENT = -8, GWL_ID = -12,
              GWL_STYLE = -16, GWL_EXSTYLE = -20, GWL_USERDATA = -21;
constexpr int GWLP_WNDPROC = -4, GWLP_HINSTANCE = -6, GWLP_HWNDPARENT = -8, GWLP_ID = -12,
              GWLP_USERDATA = -21;
// GetClassLong / SetClassLong (GCL_HBRBACKGROUND takes the background TColor)
constexpr int GCL_HBRBACKGROUND = -10, GCL_HCURSOR = -12, GCL_STYLE = -26;

// WM_NCHITTEST results
constexpr int HTERROR = -2, HTTRANSPARENT = -1, HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2,
              HTSYSMENU = 3, HTGROWBOX = 4, HTSIZE = HTGROWBOX, HTMENU = 5, HTHSCROLL = 6,
              HTVSCROLL = 7, HTMINBUTTON = 8, HTMAXBUTTON = 9, HTLEFT = 10, HTRIGHT = 11,
              HTTOP = 12, HTTOPLEFT = 13, HTTOPRIGHT = 14, HTBOTTOM = 15, HTBOTTOMLEFT = 16,
              HTBOTTOMRIGHT = 17, HTBORDER = 18, HTREDUCE = HTMINBUTTON, HTZOOM = HTMAXBUTTON,
              HTSIZEFIRST = HTLEFT, HTSIZELAST = HTBOTTOMRIGHT, HTOBJECT = 19, HTCLOSE = 20,
              HTHELP = 21;

// Mouse-message key flags (WParam)
constexpr WPARAM MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008,
                 MK_MBUTTON = 0x0010, MK_XBUTTON1 = 0x0020, MK_XBUTTON2 = 0x0040;

// WM_ACTIVATE
constexpr int WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2;
// WM_MOUSEACTIVATE results
constexpr LRESULT MA_ACTIVATE = 1, MA_ACTIVATEANDEAT = 2, MA_NOACTIVATE = 3, MA_NOACTIVATEANDEAT = 4;
// WM_SIZE
constexpr WPARAM SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2, SIZE_MAXSHOW = 3,
                 SIZE_MAXHIDE = 4;
// WM_NCCALCSIZE results
constexpr LRESULT WVR_ALIGNTOP = 0x0010, WVR_ALIGNLEFT = 0x0020, WVR_ALIGNBOTTOM = 0x0040,
                  WVR_ALIGNRIGHT = 0x0080, WVR_HREDRAW = 0x0100, WVR_VREDRAW = 0x0200,
                  WVR_REDRAW = WVR_HREDRAW | WVR_VREDRAW, WVR_VALIDRECTS = 0x0400;
// WM_SYSCOMMAND
constexpr WPARAM SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030,
                 SC_NEXTWINDOW = 0xF040, SC_PREVWINDOW = 0xF050, SC_CLOSE = 0xF060,
                 SC_VSCROLL = 0xF070, SC_HSCROLL = 0xF080, SC_MOUSEMENU = 0xF090,
                 SC_KEYMENU = 0xF100, SC_RESTORE = 0xF120, SC_TASKLIST = 0xF130,
                 SC_DEFAULT = 0xF160, SC_CONTEXTHELP = 0xF180;
// WM_PRINT / WM_PRINTCLIENT flags (LParam)
constexpr LPARAM PRF_CHECKVISIBLE = 0x0001, PRF_NONCLIENT = 0x0002, PRF_CLIENT = 0x0004,
                 PRF_ERASEBKGND = 0x0008, PRF_CHILDREN = 0x0010, PRF_OWNED = 0x0020;
// WM_GETDLGCODE results
constexpr LRESULT DLGC_WANTARROWS = 0x0001, DLGC_WANTTAB = 0x0002, DLGC_WANTALLKEYS = 0x0004,
                  DLGC_WANTMESSAGE = 0x0004, DLGC_HASSETSEL = 0x0008, DLGC_DEFPUSHBUTTON = 0x0010,
                  DLGC_UNDEFPUSHBUTTON = 0x0020, DLGC_RADIOBUTTON = 0x0040, DLGC_WANTCHARS = 0x0080,
                  DLGC_STATIC = 0x0100, DLGC_BUTTON = 0x2000;
// WM_CHANGEUISTATE / WM_UPDATEUISTATE / WM_QUERYUISTATE
constexpr int UIS_SET = 1, UIS_CLEAR = 2, UIS_INITIALIZE = 3;
constexpr int UISF_HIDEFOCUS = 0x1, UISF_HIDEACCEL = 0x2, UISF_ACTIVE = 0x4;
// WM_KEYDOWN LParam bits (the high word's flags)
constexpr LPARAM KF_EXTENDED = 0x0100, KF_DLGMODE = 0x0800, KF_MENUMODE = 0x1000,
                 KF_ALTDOWN = 0x2000, KF_REPEAT = 0x4000, KF_UP = 0x8000;

// Message queue
constexpr UINT PM_NOREMOVE = 0x0000, PM_REMOVE = 0x0001, PM_NOYIELD = 0x0002;
constexpr UINT USER_TIMER_MINIMUM = 0x0000000A, USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// TrackMouseEvent
constexpr DWORD TME_HOVER = 0x00000001, TME_LEAVE = 0x00000002, TME_NONCLIENT = 0x00000010,
                TME_QUERY = 0x40000000, TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;

// GetDCEx
constexpr DWORD DCX_WINDOW = 0x00000001, DCX_CACHE = 0x00000002, DCX_NORESETATTRS = 0x00000004,
                DCX_CLIPCHILDREN = 0x00000008, DCX_CLIPSIBLINGS = 0x00000010,
                DCX_PARENTCLIP = 0x00000020, DCX_EXCLUDERGN = 0x00000040,
                DCX_INTERSECTRGN = 0x00000080, DCX_EXCLUDEUPDATE = 0x00000100,
                DCX_INTERSECTUPDATE = 0x00000200, DCX_LOCKWINDOWUPDATE = 0x00000400,
                DCX_VALIDATE = 0x00200000;

// ScrollWindowEx
constexpr UINT SW_SCROLLCHILDREN = 0x0001, SW_INVALIDATE = 0x0002, SW_ERASE = 0x0004,
               SW_SMOOTHSCROLL = 0x0010;

// Scroll bars
constexpr int SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3;
constexpr int SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2,
              SB_PAGELEFT = 2, SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4,
              SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6, SB_BOTTOM = 7, SB_RIGHT = 7,
              SB_ENDSCROLL = 8;
constexpr UINT SIF_RANGE = 0x0001, SIF_PAGE = 0x0002, SIF_POS = 0x0004, SIF_DISABLENOSCROLL = 0x0008,
               SIF_TRACKPOS = 0x0010, SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
// EnableScrollBar: which arrows are disabled (LTUP: the left or up arrow).
constexpr UINT ESB_ENABLE_BOTH = 0x0000, ESB_DISABLE_BOTH = 0x0003, ESB_DISABLE_LEFT = 0x0001,
               ESB_DISABLE_RIGHT = 0x0002, ESB_DISABLE_UP = 0x0001, ESB_DISABLE_DOWN = 0x0002,
               ESB_DISABLE_LTUP = ESB_DISABLE_LEFT, ESB_DISABLE_RTDN = ESB_DISABLE_RIGHT;
// Styles of a scroll-bar control (window class "ScrollBar", bar SB_CTL).
constexpr DWORD SBS_HORZ = 0x0000, SBS_VERT = 0x0001, SBS_TOPALIGN = 0x0002, SBS_LEFTALIGN = 0x0002,
                SBS_BOTTOMALIGN = 0x0004, SBS_RIGHTALIGN = 0x0004, SBS_SIZEBOXTOPLEFTALIGN = 0x0002,
                SBS_SIZEBOXBOTTOMRIGHTALIGN = 0x0004, SBS_SIZEBOX = 0x0008, SBS_SIZEGRIP = 0x0010;

// Monitors
constexpr DWORD MONITOR_DEFAULTTONULL = 0, MONITOR_DEFAULTTOPRIMARY = 1,
                MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITORINFOF_PRIMARY = 1;

// MessageBeep
constexpr UINT MB_OK = 0x00000000, MB_ICONHAND = 0x00000010, MB_ICONERROR = MB_ICONHAND,
               MB_ICONSTOP = MB_ICONHAND, MB_ICONQUESTION = 0x00000020,
               MB_ICONEXCLAMATION = 0x00000030, MB_ICONWARNING = MB_ICONEXCLAMATION,
               MB_ICONASTERISK = 0x00000040, MB_ICONINFORMATION = MB_ICONASTERISK;

// Mouse wheel
constexpr int WHEEL_DELTA = 120;
constexpr UINT WHEEL_PAGESCROLL = UINT_MAX;

// Virtual-key codes
constexpr int VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04,
              VK_XBUTTON1 = 0x05, VK_XBUTTON2 = 0x06, VK_BACK = 0x08, VK_TAB = 0x09,
              VK_CLEAR = 0x0C, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
              VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_KANA = 0x15,
              VK_HANGUL = 0x15, VK_JUNJA = 0x17, VK_FINAL = 0x18, VK_HANJA = 0x19,
              VK_KANJI = 0x19, VK_ESCAPE = 0x1B, VK_CONVERT = 0x1C, VK_NONCONVERT = 0x1D,
              VK_ACCEPT = 0x1E, VK_MODECHANGE = 0x1F, VK_SPACE = 0x20, VK_PRIOR = 0x21,
              VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26,
              VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_SELECT = 0x29, VK_PRINT = 0x2A,
              VK_EXECUTE = 0x2B, VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
              VK_HELP = 0x2F, VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D, VK_SLEEP = 0x5F,
              VK_NUMPAD0 = 0x60, VK_NUMPAD1 = 0x61, VK_NUMPAD2 = 0x62, VK_NUMPAD3 = 0x63,
              VK_NUMPAD4 = 0x64, VK_NUMPAD5 = 0x65, VK_NUMPAD6 = 0x66, VK_NUMPAD7 = 0x67,
              VK_NUMPAD8 = 0x68, VK_NUMPAD9 = 0x69, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B,
              VK_SEPARATOR = 0x6C, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F,
              VK_F1 = 0x70, VK_F2 = 0x71, VK_F3 = 0x72, VK_F4 = 0x73, VK_F5 = 0x74, VK_F6 = 0x75,
              VK_F7 = 0x76, VK_F8 = 0x77, VK_F9 = 0x78, VK_F10 = 0x79, VK_F11 = 0x7A,
              VK_F12 = 0x7B, VK_F13 = 0x7C, VK_F14 = 0x7D, VK_F15 = 0x7E, VK_F16 = 0x7F,
              VK_F17 = 0x80, VK_F18 = 0x81, VK_F19 = 0x82, VK_F20 = 0x83, VK_F21 = 0x84,
              VK_F22 = 0x85, VK_F23 = 0x86, VK_F24 = 0x87, VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
              VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3,
              VK_LMENU = 0xA4, VK_RMENU = 0xA5, VK_BROWSER_BACK = 0xA6, VK_BROWSER_FORWARD = 0xA7,
              VK_BROWSER_REFRESH = 0xA8, VK_BROWSER_STOP = 0xA9, VK_BROWSER_SEARCH = 0xAA,
              VK_BROWSER_FAVORITES = 0xAB, VK_BROWSER_HOME = 0xAC, VK_VOLUME_MUTE = 0xAD,
              VK_VOLUME_DOWN = 0xAE, VK_VOLUME_UP = 0xAF, VK_MEDIA_NEXT_TRACK = 0xB0,
              VK_MEDIA_PREV_TRACK = 0xB1, VK_MEDIA_STOP = 0xB2, VK_MEDIA_PLAY_PAUSE = 0xB3,
              VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD,
              VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB,
              VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE, VK_OEM_8 = 0xDF,
              VK_OEM_102 = 0xE2, VK_PROCESSKEY = 0xE5, VK_PACKET = 0xE7, VK_ATTN = 0xF6,
              VK_CRSEL = 0xF7, VK_EXSEL = 0xF8, VK_EREOF = 0xF9, VK_PLAY = 0xFA, VK_ZOOM = 0xFB,
              VK_NONAME = 0xFC, VK_PA1 = 0xFD, VK_OEM_CLEAR = 0xFE;
// Letters and digits are their ASCII upper-case characters ('A' = 0x41, '0' = 0x30).

// GetSystemMetrics
constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3,
              SM_CYCAPTION = 4, SM_CXBORDER = 5, SM_CYBORDER = 6, SM_CXDLGFRAME = 7,
              SM_CXFIXEDFRAME = 7, SM_CYDLGFRAME = 8, SM_CYFIXEDFRAME = 8, SM_CYVTHUMB = 9,
              SM_CXHTHUMB = 10, SM_CXICON = 11, SM_CYICON = 12, SM_CXCURSOR = 13,
              SM_CYCURSOR = 14, SM_CYMENU = 15, SM_CXFULLSCREEN = 16, SM_CYFULLSCREEN = 17,
              SM_CYKANJIWINDOW = 18, SM_MOUSEPRESENT = 19, SM_CYVSCROLL = 20, SM_CXHSCROLL = 21,
              SM_DEBUG = 22, SM_SWAPBUTTON = 23, SM_CXMIN = 28, SM_CYMIN = 29, SM_CXSIZE = 30,
              SM_CYSIZE = 31, SM_CXFRAME = 32, SM_CXSIZEFRAME = 32, SM_CYFRAME = 33,
              SM_CYSIZEFRAME = 33, SM_CXMINTRACK = 34, SM_CYMINTRACK = 35, SM_CXDOUBLECLK = 36,
              SM_CYDOUBLECLK = 37, SM_CXICONSPACING = 38, SM_CYICONSPACING = 39,
              SM_MENUDROPALIGNMENT = 40, SM_CMOUSEBUTTONS = 43, SM_CXEDGE = 45, SM_CYEDGE = 46,
              SM_CXSMICON = 49, SM_CYSMICON = 50, SM_CYSMCAPTION = 51, SM_CXSMSIZE = 52,
              SM_CYSMSIZE = 53, SM_CXMENUSIZE = 54, SM_CYMENUSIZE = 55, SM_CXMAXTRACK = 59,
              SM_CYMAXTRACK = 60, SM_CXMAXIMIZED = 61, SM_CYMAXIMIZED = 62, SM_CXDRAG = 68,
              SM_CYDRAG = 69, SM_CXMENUCHECK = 71, SM_CYMENUCHECK = 72,
              SM_MOUSEWHEELPRESENT = 75, SM_XVIRTUALSCREEN = 76, SM_YVIRTUALSCREEN = 77,
              SM_CXVIRTUALSCREEN = 78, SM_CYVIRTUALSCREEN = 79, SM_CMONITORS = 80,
              SM_SAMEDISPLAYFORMAT = 81, SM_CXFOCUSBORDER = 83, SM_CYFOCUSBORDER = 84,
              SM_REMOTESESSION = 0x1000;

// SystemParametersInfo actions. Integer answers are written as a UINT, yes/no
// answers as a BOOL, SPI_GETWORKAREA as a TRect.
constexpr UINT SPI_GETBEEP = 0x0001, SPI_GETMOUSE = 0x0003, SPI_GETBORDER = 0x0005,
               SPI_GETKEYBOARDSPEED = 0x000A, SPI_ICONHORIZONTALSPACING = 0x000D,
               SPI_GETSCREENSAVETIMEOUT = 0x000E, SPI_GETKEYBOARDDELAY = 0x0016,
               SPI_ICONVERTICALSPACING = 0x0018, SPI_GETICONTITLEWRAP = 0x0019,
               SPI_GETMENUDROPALIGNMENT = 0x001B, SPI_SETDOUBLECLICKTIME = 0x0020,
               SPI_GETDRAGFULLWINDOWS = 0x0026, SPI_GETWORKAREA = 0x0030,
               SPI_GETHIGHCONTRAST = 0x0042, SPI_GETKEYBOARDPREF = 0x0044,
               SPI_GETFONTSMOOTHING = 0x004A, SPI_GETMOUSEHOVERWIDTH = 0x0062,
               SPI_GETMOUSEHOVERHEIGHT = 0x0064, SPI_GETMOUSEHOVERTIME = 0x0066,
               SPI_GETWHEELSCROLLLINES = 0x0068, SPI_SETWHEELSCROLLLINES = 0x0069,
               SPI_GETMENUSHOWDELAY = 0x006A, SPI_GETWHEELSCROLLCHARS = 0x006C,
               SPI_GETMENUANIMATION = 0x1002, SPI_GETCOMBOBOXANIMATION = 0x1004,
               SPI_GETLISTBOXSMOOTHSCROLLING = 0x1006, SPI_GETGRADIENTCAPTIONS = 0x1008,
               SPI_GETKEYBOARDCUES = 0x100A, SPI_SETKEYBOARDCUES = 0x100B,
               SPI_GETMENUUNDERLINES = SPI_GETKEYBOARDCUES, SPI_GETHOTTRACKING = 0x100E,
               SPI_GETMENUFADE = 0x1012, SPI_GETSELECTIONFADE = 0x1014,
               SPI_GETTOOLTIPANIMATION = 0x1016, SPI_GETTOOLTIPFADE = 0x1018,
               SPI_GETCURSORSHADOW = 0x101A, SPI_GETFLATMENU = 0x1022,
               SPI_GETDROPSHADOW = 0x1024, SPI_GETUIEFFECTS = 0x103E,
               SPI_GETCLIENTAREAANIMATION = 0x1042, SPI_GETCARETWIDTH = 0x2006,
               SPI_GETFONTSMOOTHINGTYPE = 0x200A, SPI_GETFOCUSBORDERWIDTH = 0x200E,
               SPI_GETFOCUSBORDERHEIGHT = 0x2010;

// [SECTION] Windows: creation, tree, geometry

// Sends WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, then WM_SIZE and WM_MOVE; a
// WS_VISIBLE window is shown. Returns null when WM_NCCREATE answers 0 or
// WM_CREATE answers -1 (the half-made window is destroyed).
HWND CreateWindowEx(const TCreateInfo& info);
// WM_DESTROY to the window and then to its children (parents first), then
// WM_NCDESTROY children first. Owned top-level windows go before their owner.
bool DestroyWindow(HWND hwnd);
// Whether hwnd is a live window (a destroyed one answers false).
bool IsWindow(HWND hwnd);
IWindowTarget* GetWindowTarget(HWND hwnd);
// Replaces the receiver of the window's messages; returns the previous one.
IWindowTarget* SetWindowTarget(HWND hwnd, IWindowTarget* target);

// The parent of a child window, the owner of a WS_POPUP window, else null.
HWND GetParent(HWND hwnd);
// Moves a window to a new parent (null: becomes top-level). Returns the old parent.
HWND SetParent(HWND child, HWND newParent);
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetTopWindow(HWND parent);  // the topmost child (null parent: the topmost top-level)
bool IsChild(HWND parent, HWND hwnd);  // any depth
// Calls fn for every child at any depth, parents before children, top of
// the z-order first; stops when fn returns false.
bool EnumChildWindows(HWND parent, const std::function<bool(HWND)>& fn);
// Calls fn for every top-level window, top of the z-order first.
bool EnumWindows(const std::function<bool(HWND)>& fn);
std::string GetClassName(HWND hwnd);

// Window under a screen point: the deepest visible enabled window.
HWND WindowFromPoint(TPoint screenPoint);
// The direct child under a client point (or hwnd itself; null when outside).
HWND ChildWindowFromPoint(HWND parent, TPoint clientPoint);
HWND ChildWindowFromPointEx(HWND parent, TPoint clientPoint, UINT flags);

// Moves, sizes and restacks; insertAfter is a sibling or HWND_TOP /
// HWND_BOTTOM / HWND_TOPMOST / HWND_NOTOPMOST. Sends WM_WINDOWPOSCHANGING,
// WM_NCCALCSIZE when the size changes (or SWP_FRAMECHANGED), WM_WINDOWPOSCHANGED,
// then WM_MOVE and WM_SIZE; invalidates what was exposed.
bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint);
bool BringWindowToTop(HWND hwnd);
bool ShowWindow(HWND hwnd, int cmd);  // returns whether it was visible before
// Visible when it and all its ancestors have WS_VISIBLE.
bool IsWindowVisible(HWND hwnd);
bool IsIconic(HWND hwnd);
bool IsZoomed(HWND hwnd);
// Screen coordinates.
bool GetWindowRect(HWND hwnd, TRect& rect);
// (0, 0, client width, client height).
bool GetClientRect(HWND hwnd, TRect& rect);
bool ClientToScreen(HWND hwnd, TPoint& point);
bool ScreenToClient(HWND hwnd, TPoint& point);
// Converts points between two windows' client coordinates (null = screen).
// Returns the horizontal offset in the low word and the vertical in the high word.
int MapWindowPoints(HWND from, HWND to, TPoint* points, int count);
int MapWindowPoints(HWND from, HWND to, TRect& rect);
// The window rectangle a client rectangle needs under the default non-client
// rules for a child window with these styles.
bool AdjustWindowRectEx(TRect& rect, DWORD style, bool menu, DWORD exStyle);

bool EnableWindow(HWND hwnd, bool enable);  // returns whether it was disabled before
bool IsWindowEnabled(HWND hwnd);

LONG_PTR GetWindowLong(HWND hwnd, int index);
// GWL_STYLE / GWL_EXSTYLE send WM_STYLECHANGING and WM_STYLECHANGED; the
// frame is not recomputed until SetWindowPos(SWP_FRAMECHANGED).
LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value);
inline LONG_PTR GetWindowLongPtr(HWND hwnd, int index) { return GetWindowLong(hwnd, index); }
inline LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  return SetWindowLong(hwnd, index, value);
}
LONG_PTR GetClassLong(HWND hwnd, int index);
LONG_PTR SetClassLong(HWND hwnd, int index, LONG_PTR value);

// Sends WM_SETTEXT (DefWindowProc stores the text; LParam points to a
// std::string). GetWindowText sends WM_GETTEXT with LParam pointing to a
// std::string to fill.
bool SetWindowText(HWND hwnd, const std::string& text);
std::string GetWindowText(HWND hwnd);
int GetWindowTextLength(HWND hwnd);

// A shaped window: region in window coordinates (copied); null removes it.
int SetWindowRgn(HWND hwnd, const TRegion* region, bool redraw);
// The kind of the window's region; ERROR_REGION when it has none.
int GetWindowRgn(HWND hwnd, TRegion& region);

// The window's icon, what the window system shows for a top-level window
// (title bar, task bar, window switcher): colour pixels 0x00RRGGBB and one
// alpha byte per pixel (0 transparent .. 255 opaque; empty: opaque). An
// empty image removes the icon. The window keeps a copy and hands it to its
// native window when that is created and whenever it changes; a child
// window keeps it without showing it. False for a dead window or an alpha
// of the wrong size. (This stands in for the host's WM_SETICON, which takes
// icon handles this window layer does not have.)
bool SetWindowIcon(HWND hwnd, const TSurface& image, std::span<const uint8_t> alpha = {});

// [SECTION] Painting

// Rectangles and regions are in client coordinates; null means the whole client area.
bool InvalidateRect(HWND hwnd, const TRect* rect, bool erase);
bool InvalidateRgn(HWND hwnd, const TRegion* region, bool erase);
bool ValidateRect(HWND hwnd, const TRect* rect);
bool ValidateRgn(HWND hwnd, const TRegion* region);
// Bounds of the update region (client coordinates); erase sends a pending
// WM_ERASEBKGND first. Returns whether the region is non-empty.
bool GetUpdateRect(HWND hwnd, TRect* rect, bool erase);
int GetUpdateRgn(HWND hwnd, TRegion& region, bool erase);
// Paints the window and its children now if they are invalid.
bool UpdateWindow(HWND hwnd);
bool RedrawWindow(HWND hwnd, const TRect* rect, const TRegion* region, UINT flags);

// The paint DC: clipped to the update region, which it validates; sends
// WM_ERASEBKGND when the erase flag is set.
HDC BeginPaint(HWND hwnd, TPaintStruct& ps);
bool EndPaint(HWND hwnd, const TPaintStruct& ps);
// The client area's DC; null hwnd gives a DC that measures but paints nothing.
HDC GetDC(HWND hwnd);
// The whole window's DC (device origin = the window's top-left corner).
HDC GetWindowDC(HWND hwnd);
// clip is in the DC's device coordinates (DCX_INTERSECTRGN / DCX_EXCLUDERGN).
HDC GetDCEx(HWND hwnd, const TRegion* clip, DWORD flags);
int ReleaseDC(HWND hwnd, HDC dc);
HWND WindowFromDC(HDC dc);

// Scrolls the client area's pixels by (dx, dy) inside scroll ∩ clip (client
// coordinates, null = everything); what uncovers is invalidated with
// SW_INVALIDATE (and erased with SW_ERASE) and reported in update /
// updateRect. SW_SCROLLCHILDREN moves the children too. Returns the kind of
// the uncovered region.
int ScrollWindowEx(HWND hwnd, int dx, int dy, const TRect* scroll, const TRect* clip,
                   TRegion* update, TRect* updateRect, UINT flags);
bool ScrollWindow(HWND hwnd, int dx, int dy, const TRect* scroll, const TRect* clip);

// [SECTION] Messages

// Calls the window's target synchronously and returns its Result; 0 for a
// destroyed window. UI thread only.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// The default processing of a message; targets call it for what they do not handle.
void DefWindowProc(HWND hwnd, TMessage& message);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Queues a message (any thread) and wakes the loop. A null hwnd queues a
// thread message, returned by GetMessage with hwnd null.
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
void PostQuitMessage(int exitCode);
// Waits for the next message: posted messages first, then WM_QUIT, the idle
// synchronisation hook, input, WM_NCPAINT/WM_PAINT for invalid windows (and
// presentation of the painted back buffers), then due WM_TIMER. Returns
// false for WM_QUIT. A filter limits hwnd (and its children) and the message
// range (0, 0 = all).
bool GetMessage(TMsg& msg, HWND hwnd = nullptr, UINT filterMin = 0, UINT filterMax = 0);
bool PeekMessage(TMsg& msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
// Blocks until a message is available.
bool WaitMessage();
LRESULT DispatchMessage(const TMsg& msg);
// Queues WM_CHAR / WM_SYSCHAR for a key-down message that produces text.
bool TranslateMessage(const TMsg& msg);
// Processes every message that is available now (not timers that are not
// yet due) and returns how many. Stops at WM_QUIT and leaves it queued.
int ProcessPendingMessages();
// Called by GetMessage/PeekMessage after the posted messages; returns true
// when it did work. By default it runs the methods worker threads hand over
// (CheckSynchronize, host/core/thread.h), whose arrival wakes the loop; null
// restores that default.
void SetIdleSyncHook(std::function<bool()> hook);
// Wakes a waiting GetMessage/WaitMessage (any thread).
void WakeMessageLoop();
DWORD GetMessageTime();
DWORD GetMessagePos();  // screen position, x in the low word
// Numbers 0xC000..0xFFFF; the same name always gives the same number.
UINT RegisterWindowMessage(const std::string& name);

// [SECTION] Timers and time

// WM_TIMER (WParam = id) every elapse ms (at least USER_TIMER_MINIMUM). A
// timer exists once per (hwnd, id): setting it again restarts it with the
// new interval. With a null hwnd a new id is returned.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse);
bool KillTimer(HWND hwnd, UINT_PTR id);
// Milliseconds from the window manager's clock (host/wm/clock.h).
DWORD GetTickCount();
uint64_t GetTickCount64();

// [SECTION] Input, focus, capture, activation

HWND SetCapture(HWND hwnd);
bool ReleaseCapture();
HWND GetCapture();
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetForegroundWindow();
bool SetForegroundWindow(HWND hwnd);
// Bit 15 set while the key is down, bit 0 the toggle state (Caps Lock, Num
// Lock, Scroll Lock, Insert, and every key's press parity).
SHORT GetKeyState(int vk);
SHORT GetAsyncKeyState(int vk);
// 256 bytes: 0x80 down, 0x01 toggled.
bool GetKeyboardState(BYTE* keys);
bool GetCursorPos(TPoint& point);
bool SetCursorPos(int x, int y);
HCURSOR SetCursor(HCURSOR cursor);  // returns the previous cursor
HCURSOR GetCursor();
HCURSOR LoadCursor(HCURSOR id);     // cursor ids are their own handles
bool TrackMouseEvent(TTrackMouseEvent& track);
bool MessageBeep(UINT type);

// [SECTION] System

int GetSystemMetrics(int index);
bool SystemParametersInfo(UINT action, UINT param, void* value, UINT winIni);
UINT GetDoubleClickTime();
bool SetDoubleClickTime(UINT ms);

HMONITOR MonitorFromPoint(TPoint point, DWORD flags);
HMONITOR MonitorFromRect(const TRect& rect, DWORD flags);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
bool GetMonitorInfo(HMONITOR monitor, TMonitorInfo& info);
std::vector<HMONITOR> EnumDisplayMonitors();

// Clipboard text (UTF-8).
std::string GetClipboardText();
bool SetClipboardText(const std::string& text);
bool IsClipboardTextAvailable();
// The primary selection (UTF-8): what the user last selected, inserted by a
// middle click.
std::string GetPrimarySelectionText();
bool SetPrimarySelectionText(const std::string& text);

// [SECTION] Caret (one per program, owned by a window)

// Replaces the caret by a new one owned by hwnd, hidden until ShowCaret: a
// bit map's pixels (XORed over the window), else a solid block of width x
// height (0 = the border width / height) that inverts what it covers. The
// caret blinks (GetCaretBlinkTime) while shown and is drawn over what the
// window shows, never into its painting, so it leaves no traces.
bool CreateCaret(HWND hwnd, const TBitmap* bitmap, int width, int height);
bool DestroyCaret();
// Client coordinates of the owner; restarts the blink with the caret on.
bool SetCaretPos(int x, int y);
bool GetCaretPos(TPoint& point);
// Hiding is cumulative: each HideCaret needs a ShowCaret. hwnd null means the
// owner; another window than the owner fails.
bool ShowCaret(HWND hwnd);
bool HideCaret(HWND hwnd);
UINT GetCaretBlinkTime();  // 530 ms by default
bool SetCaretBlinkTime(UINT ms);
// The window that owns the caret; null when there is none.
HWND GetCaretWindow();

// [SECTION] Scroll bars. The window manager keeps the numbers, reserves the
// space WS_VSCROLL / WS_HSCROLL ask for, draws the bars (classic, or through
// the theme services when they are enabled) and handles them: a press on an
// arrow or the track sends WM_VSCROLL / WM_HSCROLL with SB_LINE* / SB_PAGE*
// at once, again after 400 ms and then every 50 ms while held, and
// SB_ENDSCROLL on release; dragging the thumb sends SB_THUMBTRACK (the
// position also in GetScrollInfo's nTrackPos) and SB_THUMBPOSITION on
// release; the pointer moving too far sideways puts the thumb back where it
// started. A window of class "ScrollBar" is a scroll-bar control: its client
// area is the bar SB_CTL (SBS_VERT or SBS_HORZ), it sends the messages to
// its parent with LParam = its window, takes the arrow keys, Page Up/Down,
// Home and End, and takes the focus when pressed if it has WS_TABSTOP.
// DefWindowProc turns WM_MOUSEWHEEL into SB_LINEUP / SB_LINEDOWN
// (SPI_GETWHEELSCROLLLINES per notch, or one SB_PAGE* with WHEEL_PAGESCROLL)
// for a window whose vertical bar has something to scroll, and passes it to
// the parent otherwise (likewise WM_MOUSEHWHEEL and the horizontal bar).

int SetScrollInfo(HWND hwnd, int bar, const TScrollInfo& info, bool redraw);
bool GetScrollInfo(HWND hwnd, int bar, TScrollInfo& info);
int SetScrollPos(HWND hwnd, int bar, int pos, bool redraw);
int GetScrollPos(HWND hwnd, int bar);
bool SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, bool redraw);
bool GetScrollRange(HWND hwnd, int bar, int& minPos, int& maxPos);
// Adds or removes WS_HSCROLL / WS_VSCROLL and recomputes the frame.
bool ShowScrollBar(HWND hwnd, int bar, bool show);
// Disables the arrows of a bar (ESB_*; bar SB_HORZ, SB_VERT, SB_CTL or
// SB_BOTH). A bar with both arrows disabled shows no thumb and takes no
// presses. Returns false when nothing changed. SetScrollInfo with
// SIF_DISABLENOSCROLL keeps a bar that has nothing to scroll shown and
// disables it this way instead of hiding it (and enables it again when it
// has something to scroll).
bool EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);

// Draws a window's scroll bars in its non-client area (bar = SB_HORZ or
// SB_VERT, rect in the DC's window coordinates), for the corner between two
// bars, bar = SB_BOTH, and a scroll-bar control (bar = SB_CTL, rect in the
// DC's client coordinates). Returns false to fall back to the built-in look.
using TScrollBarPainter = std::function<bool(HWND hwnd, HDC dc, int bar, const TRect& rect)>;
void SetScrollBarPainter(TScrollBarPainter painter);

// [SECTION] Lifetime

// Destroys every window without involving the targets (they may be gone
// already), drops queued messages, timers, DCs, focus, capture, activation
// and key state. For test fixtures and program exit. The idle
// synchronisation hook stays.
void ResetWindowManager();

// [SECTION] Window placement

// TWindowPlacement flags.
constexpr UINT WPF_SETMINPOSITION = 0x0001, WPF_RESTORETOMAXIMIZED = 0x0002,
               WPF_ASYNCWINDOWPLACEMENT = 0x0004;

// A window's show state and its normal (restored) bounds. The bounds are in
// the parent's client coordinates for a child window and in screen
// coordinates for a top-level window (the desktop offers no separate
// work-area coordinates here). The minimised and maximised positions are
// not kept: they read as (-1, -1) and are ignored when set.
struct TWindowPlacement {
  UINT length = sizeof(TWindowPlacement);
  UINT flags = 0;
  UINT showCmd = 0;
  TPoint ptMinPosition{-1, -1};
  TPoint ptMaxPosition{-1, -1};
  TRect rcNormalPosition{};
};

// showCmd: SW_SHOWMINIMIZED while minimised, SW_SHOWMAXIMIZED while
// maximised, else SW_SHOWNORMAL (also for a hidden window). The normal
// bounds are those the window returns to when restored; for a window in
// its normal state they are its current bounds.
bool GetWindowPlacement(HWND hwnd, TWindowPlacement& placement);
// Sets the normal bounds and then applies showCmd as ShowWindow does. A
// minimised or maximised window keeps its current rectangle and returns to
// the new normal bounds when restored; a window in its normal state moves
// there at once. SW_HIDE hides the window (a hidden window stays hidden),
// so a placement can be set before a window is shown.
bool SetWindowPlacement(HWND hwnd, const TWindowPlacement& placement);
