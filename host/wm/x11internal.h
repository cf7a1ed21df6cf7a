// Internal to the X11 backend (host/wm/x11*.cpp and its tests): the state
// behind TX11Backend. This header pulls in Xlib, whose macros (None, Bool,
// Status, KeyPress, ...) clash with names elsewhere, so nothing outside the
// backend includes it, and it includes every project header it needs first.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/wm/backend.h"
#include "host/wm/winapi.h"
#include "host/wm/x11backend.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>

namespace x11 {

// Key symbols to the host's virtual-key codes. The symbol is the key's
// unshifted one (its keypad one as Num Lock selects it); the key code (evdev
// numbering) places letters, digits and punctuation that have no Latin
// symbol (other layouts) at their US positions. 0: no virtual key.
int KeySymToVk(unsigned long keySym, unsigned keyCode);
// What a key symbol types when no input method is at hand: Latin-1 and
// Unicode symbols, the keypad's characters; empty otherwise.
std::string KeySymToUtf8(unsigned long keySym);
// X font-cursor shape of an IDC_* id (XC_left_ptr for unknown ids).
unsigned CursorShapeOf(intptr_t cursorId);

// Errors of the requests made between BeginTrap and EndTrap are recorded
// instead of reported; EndTrap syncs and returns the first error code (0: none).
// Outside a trap errors are ignored: a request on a window another program
// just destroyed must not end ours.
void InstallErrorHandler();
void BeginTrap();
int EndTrap(Display* dpy);

struct TAtoms {
  Atom WmProtocols, WmDeleteWindow, WmState, WmChangeState, WmTakeFocus, NetWmPing, NetWmPid, NetWmName,
      NetWmIconName, NetWmIcon, NetWmState, NetWmStateAbove, NetWmStateMaxVert, NetWmStateMaxHorz,
      NetWmStateHidden, NetWmStateSkipTaskbar, NetWmStateModal, NetWmWindowType, NetWmTypeNormal,
      NetWmTypeDialog, NetWmTypeUtility, NetWmTypePopupMenu, NetActiveWindow, NetWmMoveResize, NetWorkArea,
      NetCurrentDesktop, NetSupported, NetSupportingWmCheck, NetWmUserTime, MotifWmHints, Utf8String, Clipboard,
      Targets, Text, Incr, Timestamp, Multiple, ClipProperty, TimeProperty;
};

struct TWindow {
  Window Id = 0;
  TNativeWindowParams Params;
  bool OverrideRedirect = false;
  bool Shown = false;          // asked to be shown
  bool Reparented = false;     // a window manager put it into a frame
  TRect Bounds{};              // content area, screen coordinates, as last known
  TRect NormalBounds{};        // the restored bounds
  // Bounds we asked for whose configure notices have not come back yet:
  // older notices must not move the window manager's record back.
  std::deque<TRect> PendingBounds;
  TNativeWindowState State = TNativeWindowState::Normal;
  bool TopMost = false;
  GC Gc = nullptr;
  XIC Ic = nullptr;
  long EventMask = 0;
  intptr_t CursorId = 0;
  // The buffer last presented (the window manager's back buffer, shared so
  // it outlives a buffer the window manager lets go) and its size then: the
  // source of Expose repaints.
  std::shared_ptr<TPixelBlock> Presented;
  int PresentedWidth = 0;
  int PresentedHeight = 0;
};

// A back buffer in a shared-memory segment the server has attached. It
// detaches itself when the last surface lets go of it; Alive tells whether
// the connection is still open then.
class TShmBlock : public TPixelBlock {
public:
  TShmBlock(Display* dpy, const XShmSegmentInfo& shm, size_t capacity, std::weak_ptr<bool> alive);
  ~TShmBlock() override;
  Display* Dpy() const { return FDpy; }
  XShmSegmentInfo& Segment() { return FShm; }

private:
  Display* FDpy;
  XShmSegmentInfo FShm;
  std::weak_ptr<bool> FAlive;
};

// A selection we can own (CLIPBOARD, PRIMARY): the text we hand out while
// we own it and the server time our ownership began.
struct TSelection {
  std::string Text;
  bool Owned = false;
  Time Since = CurrentTime;
};

// A text going out to another program in pieces (INCR).
struct TOutgoing {
  Window Requestor = 0;
  Atom Property = 0;
  Atom Type = 0;
  std::string Data;
  size_t Offset = 0;
  bool Foreign = true;   // the requestor is not one of our windows
  unsigned long Serial = 0;  // our request that announced the size: deletions come after it
  uint64_t Deadline = 0;
};

}  // namespace x11

struct TX11Backend::TImpl {
  Display* Dpy = nullptr;
  int Screen = 0;
  Window Root = 0;
  Visual* Vis = nullptr;
  int Depth = 0;
  Colormap Cmap = 0;
  int Fd = -1;
  int WakePipe[2] = {-1, -1};
  x11::TAtoms A{};

  // Pixel transfer.
  bool FastPixels = false;      // the visual takes our 0x00RRGGBB words as they are
  bool ShmAvailable = false;
  // Lives as long as the connection: shared-memory blocks that outlive it
  // (a surface kept somewhere) only unmap their memory.
  std::shared_ptr<bool> Alive = std::make_shared<bool>(true);

  // Extensions.
  bool HasShape = false;
  bool HasRandr = false;        // RandR 1.5 monitors
  int RandrEventBase = 0;
  bool HasXkb = false;
  int CapsIndicator = -1, NumIndicator = -1, ScrollIndicator = -1;
  unsigned NumLockMask = 0;

  // Windows and events.
  std::map<Window, x11::TWindow> Windows;
  std::deque<TInputEvent> Events;
  Window Focused = 0;
  Window PointerGrab = 0;
  Window KeyboardGrab = 0;
  Time LastTime = CurrentTime;
  std::array<bool, 256> KeysDown{};
  std::string ProgramName;

  // Input method.
  bool UseIm = true;
  XIM Im = nullptr;
  XIMStyle ImStyle = 0;
  bool ImWatching = false;      // waiting for an input method to appear

  // Cursors: font cursors by IDC_* id, custom ones from CustomCursorBase up.
  std::map<intptr_t, Cursor> Cursors;
  intptr_t NextCustomCursor = 0x10000;

  // Selections: the clipboard (CLIPBOARD) and the user's last selected text
  // (PRIMARY) share the serving, reading and INCR code.
  Window ClipWindow = 0;        // hidden: selections, property transfers, group leader
  x11::TSelection ClipboardSel;
  x11::TSelection PrimarySel;
  std::vector<x11::TOutgoing> Outgoing;
  int ClipTimeoutMs = 1000;     // the longest wait for another owner, either selection
  unsigned long DeleteSerial = 0;  // our last deletion of a property we read
  size_t IncrThreshold = 256 * 1024;

  // Display geometry, cached until the screen or the work area changes.
  bool MonitorsValid = false;
  std::vector<TDisplayMonitor> MonitorCache;
  int WmCheck = -1;             // -1: not looked at yet

  ~TImpl();

  // x11backend.cpp
  x11::TWindow* Find(Window id);
  const x11::TWindow* Find(Window id) const;
  bool IsOurs(Window id) const { return id == ClipWindow || Windows.count(id) != 0; }
  void SetNetState(x11::TWindow& w, Atom state, bool on);
  void ApplySizeHints(x11::TWindow& w);
  // Sends one rectangle of a buffer (width x height pixels) to the window.
  void Upload(x11::TWindow& w, TPixelBlock& block, int width, int height, const TRect& rect);
  // A new shared-memory block of that many pixels, or null (and shared
  // memory off from then on) when the server cannot attach one.
  std::shared_ptr<x11::TShmBlock> NewShmBlock(size_t pixels);
  bool WindowManagerRunning();
  bool NetSupports(Atom feature);
  void SendRootMessage(Window w, Atom type, long d0, long d1, long d2, long d3, long d4);
  std::vector<long> ReadLongs(Window w, Atom property, Atom type);
  std::vector<Atom> ReadAtoms(Window w, Atom property);
  Cursor CursorFor(intptr_t id);
  // Puts the shown topmost and override-redirect windows back above the
  // others after one of the others was raised.
  void KeepTopMostAbove();

  // x11input.cpp
  void Push(TInputEvent ev);
  void Handle(XEvent& e);
  void HandleKey(XKeyEvent& k, bool press);
  void HandleFocus(XFocusChangeEvent& f, bool in);
  void HandleConfigure(XConfigureEvent& c);
  void HandleProperty(XPropertyEvent& p);
  void ReadState(x11::TWindow& w);
  void SyncLockKeys(unsigned state, bool fromIndicators);
  void UpdateNumLockMask();
  void OpenInputMethod();
  void CreateIc(x11::TWindow& w);
  static void ImDestroyed(XIM im, XPointer clientData, XPointer callData);
  static void ImInstantiated(Display* dpy, XPointer clientData, XPointer callData);

  // x11clipboard.cpp
  // The selection of that name we keep, null for others.
  x11::TSelection* SelectionNamed(Atom name);
  void ServeRequest(const XSelectionRequestEvent& r);
  // Another program took a selection from us: forget its text.
  void SelectionCleared(const XSelectionClearEvent& c);
  void ContinueOutgoing(const XPropertyEvent& p);
  bool IsOutgoingProgress(const XEvent& e) const;
  void DropStaleOutgoing();
  // Waits (bounded) for an event that `match` accepts, serving clipboard
  // requests meanwhile; other events stay queued.
  bool WaitForEvent(const std::function<bool(const XEvent&)>& match, XEvent& out, int timeoutMs);
  // Asks the selection's owner for its value as `target`.
  // 1: converted, 0: refused, -1: no answer in time.
  int Convert(Atom selection, Atom target, std::string& data, Atom& type);
  bool ReadProperty(Window w, Atom property, std::string& data, Atom& type, int& format);
  // The selection's text as UTF-8 (UTF8_STRING, else STRING); empty when
  // nobody owns it, the owner refuses or does not answer in time.
  std::string ReadSelectionText(Atom selection);
  // Whether the selection's owner offers text (from its TARGETS).
  bool SelectionHasText(Atom selection);
  // Takes ownership of the selection (CLIPBOARD or PRIMARY) with this text.
  void OwnSelection(Atom selection, const std::string& text);
};
