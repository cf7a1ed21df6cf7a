// Internal state of the window manager, shared by the wnd*.cpp files: the
// window record behind an HWND, the global queues and input state, and the
// helpers one part of the window manager offers the others.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/gfx/surface.h"
#include "host/wm/backend.h"
#include "host/wm/winapi.h"

struct TWndRecord {
  // ---- Identity and class data
  IWindowTarget* Target = nullptr;
  std::string ClassName;
  std::string Text;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  UINT ClassStyle = 0;
  TColor Background = clNone;
  HCURSOR Cursor = IDC_ARROW;
  LONG_PTR Id = 0;
  LONG_PTR UserData = 0;
  void* Param = nullptr;
  bool Alive = true;
  bool Destroying = false;
  bool MessageOnly = false;
  int UiState = 0;  // UISF_HIDEFOCUS | UISF_HIDEACCEL

  // ---- Tree. Children are in z-order, the topmost first.
  HWND Parent = nullptr;  // child windows only
  HWND Owner = nullptr;   // top-level windows only
  std::vector<HWND> Children;

  // ---- Geometry. Rect: parent's client coordinates (screen for a
  // top-level window). Client: window coordinates.
  TRect Rect{};
  TRect Client{};
  bool HasShape = false;
  TRegion Shape;        // window coordinates
  TRect RestoreRect{};  // the normal bounds while minimised or maximised
  bool HasRestoreRect = false;

  // ---- Painting. Update: client coordinates.
  TRegion Update;
  bool Erase = false;
  bool NcPaint = false;
  bool InternalPaint = false;
  bool SubtreeDirty = false;  // this window or a descendant may need painting
  unsigned PaintSerial = 0;   // counts BeginPaint calls

  // ---- Top-level windows: the native window and the back buffer.
  TNativeWindow Native = 0;
  bool NativeShown = false;
  bool HasBackBuffer = false;
  TSurface BackBuffer;
  std::vector<TRect> Damage;  // back-buffer rectangles not yet presented
  uint64_t SmallSince = 0;    // clock time since when the buffer is far larger than the window
  // The window's icon (SetWindowIcon); IconAlpha empty: opaque.
  TSurface Icon;
  std::vector<uint8_t> IconAlpha;

  // ---- Scroll-bar numbers
  TScrollInfo Scroll[3];  // SB_HORZ, SB_VERT, SB_CTL
  UINT ScrollDisabled[3] = {};  // ESB_* arrows disabled, same order

  bool IsTopLevel() const { return Parent == nullptr; }
  int Width() const { return Rect.Width(); }
  int Height() const { return Rect.Height(); }
};

struct TWmTimer {
  HWND Hwnd = nullptr;
  UINT_PTR Id = 0;
  UINT Elapse = 0;
  uint64_t Due = 0;
};

// An input message waiting to be returned by GetMessage, with the text a key
// produces (TranslateMessage turns it into WM_CHAR).
struct TQueuedInput {
  TMsg Msg;
  bool HasText = false;
  std::u32string Text;
};

struct TDcRecord {
  HWND Hwnd = nullptr;
  HWND Top = nullptr;
  TRegion VisibleTop;  // what the DC can touch, in the top-level's coordinates
};

struct TWmState {
  // ---- Windows
  std::vector<HWND> TopLevels;  // z-order, topmost first; message-only windows too (never visible)
  std::unordered_set<HWND> Live;
  std::mutex LiveLock;          // guards Live against PostMessage from other threads
  // Back buffers of destroyed top-level windows, for the next ones to paint
  // into: menus, hints and pop-ups come and go all the time.
  std::vector<TSurface> BufferPool;
  std::unordered_map<HDC, TDcRecord> DCs;

  // ---- Queues
  std::mutex QueueLock;
  std::deque<TMsg> Posted;
  bool QuitPending = false;
  int QuitCode = 0;
  std::deque<TQueuedInput> Input;
  std::vector<TWmTimer> Timers;
  UINT_PTR NextThreadTimerId = 1;
  std::function<bool()> SyncHook;
  DWORD MessageTime = 0;
  TPoint MessagePos{};
  // The key message GetMessage returned last and the text it types.
  TMsg LastKeyMsg{};
  bool LastKeyHasText = false;
  std::u32string LastKeyText;

  // ---- Input state
  HWND Focus = nullptr;
  HWND Active = nullptr;
  HWND Capture = nullptr;
  uint8_t Keys[256] = {};
  TPoint CursorPos{-1, -1};
  HCURSOR Cursor = IDC_ARROW;
  HWND PointerWindow = nullptr;  // the window physically under the pointer
  bool PointerNonClient = false;  // ... and whether over its non-client area
  // TrackMouseEvent
  HWND LeaveHwnd = nullptr;
  bool LeaveNonClient = false;
  HWND HoverHwnd = nullptr;
  bool HoverNonClient = false;
  uint64_t HoverStart = 0;
  UINT HoverTime = 0;
  TPoint HoverPoint{};
  // Double clicks: the last button press.
  bool LastClickValid = false;
  HWND LastClickHwnd = nullptr;
  int LastClickButton = 0;
  uint64_t LastClickTime = 0;
  TPoint LastClickPos{};
  bool LastClickNonClient = false;

  // ---- Settings
  UINT DoubleClickTime = 500;
  UINT WheelScrollLines = 3;
  bool KeyboardCues = false;
  std::map<std::string, UINT> RegisteredMessages;
  TScrollBarPainter ScrollBarPainter;
  unsigned HookWork = 0;  // how often the sync hook did work (pump counting)
};

TWmState& Wm();

namespace wm {

// WINDOWPOS flags the window manager adds for WM_WINDOWPOSCHANGED: the
// client area kept its size / its place, so no WM_SIZE / WM_MOVE follows.
constexpr UINT SWP_NOCLIENTSIZE = 0x0800;
constexpr UINT SWP_NOCLIENTMOVE = 0x1000;

// ---- Tree and geometry (wndtree.cpp)
bool Live(HWND hwnd);
HWND Root(HWND hwnd);
// The window's origin in its top-level window's coordinates.
TPoint TopOffset(HWND hwnd);
// The window's origin on the screen.
TPoint ScreenOrigin(HWND hwnd);
// Visible: the window and all its ancestors have WS_VISIBLE (and it is not message-only).
bool Visible(HWND hwnd);
bool IsAncestorOrSelf(HWND ancestor, HWND hwnd);
// Brings a top-level window to the top of its band (topmost or normal).
void RaiseTopLevel(HWND top);
void LowerTopLevel(HWND top);
// Creates (on first show) and shows or hides the native window of a top-level window.
void SyncNative(HWND top);
// SetWindowPos; fromBackend: the window system already moved the native window.
bool SetWindowPosInternal(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags,
                          bool fromBackend);
// A visible top-level window other than `except` to give activation to.
HWND NextActivationCandidate(HWND except);

// ---- Painting (wndpaint.cpp)
// Invalidates or validates (RDW_* flags without UPDATENOW/ERASENOW); region
// in client coordinates, null = everything including the frame when RDW_FRAME.
void Redraw(HWND hwnd, const TRegion* clientRegion, UINT flags);
// Invalidates the part of the window given in window coordinates, frame and
// children included (what an exposure needs).
void InvalidateWindowArea(HWND hwnd, const TRegion& windowRegion);
// What of the window (or its client area) can be seen, in top-level coordinates.
// clipChildren false keeps the window's own children in (scrolling moves their pixels too).
TRegion VisibleRegion(HWND hwnd, bool windowArea, bool clipChildren = true);
bool NeedsPaint(HWND hwnd);
void MarkDirty(HWND hwnd);
// The next window to paint in z-order (parents before children), or null.
HWND FindPaintable(HWND filter);
// Hands the damaged back-buffer rectangles of every top-level window to the backend.
void PresentAll();
void Present(HWND top);
void AddDamage(HWND top, const TRegion& topRegion);
// Sends the pending WM_NCPAINT / WM_PAINT of a window and (children) its descendants now.
void PaintNow(HWND hwnd, bool children, bool eraseOnly);
// Sends WM_PAINT; a target that neither began painting nor validated gets its
// window validated, so that an unhandled WM_PAINT cannot repeat forever.
void SendPaint(HWND hwnd);
// Gives a top-level window a back buffer of its size: a pooled or new one
// (pixels undefined: the window is about to be painted whole), or its own
// one resized (the shared part kept, new parts white).
void EnsureBackBuffer(HWND top);
// The record of a live window, null for a handle whose window is gone.
TWndRecord* RecordOf(HWND hwnd);
// Hands a top-level window's back buffer to the pool (or frees it).
void ReleaseBackBuffer(HWND top);
// Frees the pooled buffers (the backend is changing or the state is reset).
void ClearBufferPool();
// Forgets the DCs of a destroyed window's tree.
void DropWindowDCs(HWND hwnd);

// ---- Non-client area (wndnc.cpp)
// The default client rectangle for a window rectangle (same coordinates).
TRect DefaultClientRect(HWND hwnd, const TRect& windowRect);
// Draws the default frame into a canvas whose logical origin is the window's top-left.
void PaintNonClient(HWND hwnd, TCanvas& canvas);
int DefaultHitTest(HWND hwnd, TPoint screenPoint);
// Scroll-bar area in window coordinates (bar: SB_HORZ, SB_VERT, or SB_BOTH for the corner).
TRect ScrollBarRect(HWND hwnd, int bar);
// Whether the native window system draws the frame of this top-level window.
bool NativeFramed(HWND hwnd);

// ---- Messages (wndmsg.cpp)
// Whether a window or thread message passes a GetMessage filter.
bool PassesFilter(HWND msgHwnd, UINT message, HWND filter, UINT filterMin, UINT filterMax);
void KillWindowTimers(HWND hwnd);
void RemoveWindowMessages(HWND hwnd);
uint64_t NextTimerDue(uint64_t now, bool& any);

// ---- Caret (wndcaret.cpp)
// A window is going away: a caret it (or a descendant) owns goes with it.
void CaretForgetWindow(HWND hwnd);
// XORs the caret's cells into a top-level window's back buffer when the
// caret shows there; called around presenting, a second call takes it out.
void CaretOverlay(HWND top);

// ---- Scroll bars (wndscroll.cpp)
// The built-in look of a bar (SB_HORZ, SB_VERT, SB_BOTH for the corner,
// SB_CTL for a scroll-bar control) drawn into rect of the canvas.
void PaintScrollBar(HWND hwnd, TCanvas& canvas, int bar, const TRect& rect);
// DefWindowProc's part for scroll bars (presses, hot tracking, the wheel,
// the scroll-bar control's painting and keys); true when it handled m.
bool ScrollBarDefProc(HWND hwnd, TMessage& m);
// Whether a press on one of hwnd's bars is being tracked; the pointer's
// moves and releases then go to ScrollBarTrackInput, not to the window.
bool ScrollBarTracking(HWND hwnd);
void ScrollBarTrackInput(TInputKind kind, TPointerButton button, TPoint screen);
// The capture moved away from oldCapture: a press tracked there ends.
void ScrollBarCaptureChanged(HWND oldCapture);
// A window is going away: tracking, hot parts and wheel remainders of it
// and its descendants are dropped without notifications.
void ScrollBarForgetWindow(HWND hwnd);

// ---- Input (wndinput.cpp)
// Translates backend events until a matching input message is queued;
// returns whether Input holds one.
bool FetchInput(TMsg& msg, HWND filter, UINT filterMin, UINT filterMax, bool remove);
// Focus, capture, activation and tracking cleanup before a window dies.
void ForgetWindow(HWND hwnd);
// Activation (WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, focus); null deactivates the program.
void Activate(HWND top, int how, bool fromBackend);
void SetFocusInternal(HWND hwnd);
// A due WM_MOUSEHOVER; returns whether msg was filled.
bool CheckHover(uint64_t now, TMsg& msg, bool remove);
uint64_t HoverDue(bool& any);
WPARAM MouseKeyFlags();
// The characters a key types with the current modifier state (US layout).
std::u32string KeyText(int vk);

}  // namespace wm
