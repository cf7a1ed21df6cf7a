// The X11 backend: connection, native windows and their hints, presenting
// the back buffer (MIT-SHM or XPutImage), shapes, cursors, grabs, monitors.
// Events are in x11input.cpp, the clipboard in x11clipboard.cpp.
#include "host/wm/wndstate.h"
#include "host/wm/x11internal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Trap state is per thread: BeginTrap arms it and EndTrap reads it, so a trap opened on one thread
// never swallows errors raised on another.
thread_local bool gTrapping = false;
thread_local int gTrapped = 0;
// Set once, from the environment, by InstallErrorHandler; when false, errors outside a trap are
// dropped silently.
bool gReportErrors = false;

// Replaces the default Xlib handler, which would exit the program, so no X error ends the process.
// Each error is recorded into an open trap, printed when reporting is on, or else ignored.
int OnXError(Display* dpy, XErrorEvent* e) {
  if (gTrapping) {
    // Only the first error of a trap is kept: if requests fail with codes 10 and then 3, EndTrap
    // returns 10. Code 0 is Success and never arrives as an error, so 0 means none was seen.
    if (!gTrapped) gTrapped = e->error_code;
    return 0;
  }
  if (gReportErrors) {
    char text[256];
    XGetErrorText(dpy, e->error_code, text, sizeof text);
    std::fprintf(stderr, "X error: %s (request %d.%d, resource 0x%lx)\n", text, e->request_code, e->minor_code,
                 e->resourceid);
  }
  return 0;
}

// MWM hint bits (_MOTIF_WM_HINTS: flags, functions, decorations, input mode, status).
constexpr long MwmHintsFunctions = 1, MwmHintsDecorations = 2;
// Bits of the functions field, the second of the five _MOTIF_WM_HINTS longs; the next line holds
// bits of the third field, the decorations.
constexpr long MwmFuncResize = 2, MwmFuncMove = 4, MwmFuncMinimize = 8, MwmFuncMaximize = 16, MwmFuncClose = 32;
constexpr long MwmDecorBorder = 2, MwmDecorTitle = 8, MwmDecorMenu = 16, MwmDecorMinimize = 32;
// Action values placed in data.l[0] of a _NET_WM_STATE client message.
constexpr long NetWmStateRemove = 0, NetWmStateAdd = 1;

// X cannot make windows without area.
TRect XBounds(const TRect& r) {
  // Width and height are raised to at least 1 while the top-left corner is kept, so {10,20,10,20}
  // becomes {10,20,11,21}; negative sizes are raised the same way.
  return {r.Left, r.Top, r.Left + std::max(1, r.Width()), r.Top + std::max(1, r.Height())};
}

// Counts the zero bits below the lowest set bit: 0xFF00 gives 8 and 0xF800 gives 11. A zero mask
// gives 0.
int ChannelShift(unsigned long mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// Length of the run of ones that starts at the lowest set bit: 0xF800 shifts down to 0x1F and
// gives 5. Only that first run is counted.
int ChannelBits(unsigned long mask) {
  mask >>= ChannelShift(mask);
  int n = 0;
  while (mask & 1) {
    mask >>= 1;
    ++n;
  }
  return n;
}

// Rounds an 8-bit value to the channel's width and moves it into place. With the 5-bit mask 0xF800
// and v8 = 200: maxv is 31, (200·31 + 127) / 255 = 24, and 24 << 11 gives 0xC000. For v8 = 255 the
// result is 31, so it never spills past the mask. A mask with no bits gives 0.
unsigned long ScaleChannel(uint32_t v8, unsigned long mask) {
  const int bits = ChannelBits(mask);
  if (bits == 0) return 0;
  const unsigned long maxv = (1UL << bits) - 1;
  return ((v8 * maxv + 127) / 255) << ChannelShift(mask);
}

}  // namespace

// [SECTION] Error trapping

void x11::InstallErrorHandler() {
  // The static initializer runs once per process, even when threads race to it. The environment is
  // read only then, and later calls do nothing.
  static const bool installed = [] {
    gReportErrors = std::getenv("VX_X11_DEBUG") != nullptr;
    XSetErrorHandler(OnXError);
    return true;
  }();
  (void)installed;
}

// Traps do not nest: a second BeginTrap clears the recorded code, and the first EndTrap closes the
// trap for both.
void x11::BeginTrap() {
  gTrapping = true;
  gTrapped = 0;
}

// XSync makes the server handle every request sent so far and report its errors while gTrapping is
// still set. Errors from the trapped requests therefore reach the trap and not stderr. The result
// is the first error code, or 0 when none came.
int x11::EndTrap(Display* dpy) {
  XSync(dpy, False);
  gTrapping = false;
  return gTrapped;
}

// [SECTION] Opening and closing

std::unique_ptr<TX11Backend> TX11Backend::Open(const TX11Options& options) {
  // The handler is installed before the connection opens, so errors during setup are handled by it
  // as well.
  x11::InstallErrorHandler();
  // An empty display name passes nullptr, which makes Xlib use the DISPLAY environment variable. A
  // failed connection yields no backend at all.
  Display* dpy = XOpenDisplay(options.Display.empty() ? nullptr : options.Display.c_str());
  if (!dpy) return nullptr;
  auto impl = std::make_unique<TImpl>();
  TImpl& I = *impl;
  I.Dpy = dpy;
  I.Screen = DefaultScreen(dpy);
  I.Root = RootWindow(dpy, I.Screen);
  I.Vis = DefaultVisual(dpy, I.Screen);
  I.Depth = DefaultDepth(dpy, I.Screen);
  I.Cmap = DefaultColormap(dpy, I.Screen);
  I.Fd = ConnectionNumber(dpy);
  // The wake pipe is non-blocking on both ends. If it cannot be made, both ends are -1:
  // WaitForEvents then watches only the X connection, and Wake does nothing.
  if (pipe2(I.WakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    I.WakePipe[0] = I.WakePipe[1] = -1;
  }

  // The order must match the field order of x11::TAtoms, because the interned array is copied into
  // it byte for byte. The static_assert checks only that the counts agree.
  static const char* const kNames[] = {
      "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_STATE", "WM_CHANGE_STATE", "WM_TAKE_FOCUS", "_NET_WM_PING",
      "_NET_WM_PID", "_NET_WM_NAME", "_NET_WM_ICON_NAME", "_NET_WM_ICON", "_NET_WM_STATE",
      "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
      "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_MODAL", "_NET_WM_WINDOW_TYPE",
      "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_WINDOW_TYPE_UTILITY",
      "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_ACTIVE_WINDOW", "_NET_WM_MOVERESIZE", "_NET_WORKAREA",
      "_NET_CURRENT_DESKTOP", "_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK", "_NET_WM_USER_TIME",
      "_MOTIF_WM_HINTS", "UTF8_STRING", "CLIPBOARD", "TARGETS", "TEXT", "INCR", "TIMESTAMP", "MULTIPLE",
      "VX_SELECTION", "VX_TIMESTAMP"};
  constexpr int kCount = int(sizeof kNames / sizeof kNames[0]);
  static_assert(sizeof(x11::TAtoms) == kCount * sizeof(Atom), "one name per atom");
  Atom atoms[kCount];
  // One round trip for every name; with only_if_exists False, names the server lacks are created,
  // so every slot gets a real atom.
  XInternAtoms(dpy, const_cast<char**>(kNames), kCount, False, atoms);
  std::memcpy(&I.A, atoms, sizeof atoms);

  // Our 0x00RRGGBB words go to the server unchanged on the usual 24-bit
  // true-colour visual with 32-bit pixels in the machine's byte order.
  int formats = 0;
  // Bits per pixel of the pixmap format for the default depth; if several entries match, the last
  // one wins. It stays 0 when none matches, which rules out the fast path.
  int bpp = 0;
  if (XPixmapFormatValues* f = XListPixmapFormats(dpy, &formats)) {
    for (int i = 0; i < formats; ++i) {
      if (f[i].depth == I.Depth) bpp = f[i].bits_per_pixel;
    }
    XFree(f);
  }
  const uint32_t one = 1;
  // The first byte in memory of the integer 1 is 1 only on a little-endian machine.
  const bool little = *reinterpret_cast<const uint8_t*>(&one) == 1;
  I.FastPixels = I.Vis->c_class == TrueColor && I.Vis->red_mask == 0xFF0000 && I.Vis->green_mask == 0xFF00 &&
                 I.Vis->blue_mask == 0xFF && bpp == 32 && ImageByteOrder(dpy) == (little ? LSBFirst : MSBFirst);
  // Shared memory needs both the option and the extension. NewShmBlock can still switch it off
  // later, for the rest of the backend's life.
  I.ShmAvailable = options.UseSharedMemory && XShmQueryExtension(dpy);

  int eventBase = 0, errorBase = 0;
  // Only whether the extension exists is kept; the event and error bases are scratch values.
  I.HasShape = XShapeQueryExtension(dpy, &eventBase, &errorBase);
  int major = 0, minor = 0;
  // RandR 1.5 is required because Monitors uses XRRGetMonitors. Screen-change events are selected
  // on the root, and their event base is kept in RandrEventBase.
  if (XRRQueryExtension(dpy, &I.RandrEventBase, &errorBase) && XRRQueryVersion(dpy, &major, &minor) &&
      (major > 1 || (major == 1 && minor >= 5))) {
    I.HasRandr = true;
    XRRSelectInput(dpy, I.Root, RRScreenChangeNotifyMask);
  }
  // The version variables are in/out: they pass the library's compiled version and receive the
  // server's.
  int opcode = 0, xkbEvent = 0, xkbError = 0, xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
  I.HasXkb = XkbQueryExtension(dpy, &opcode, &xkbEvent, &xkbError, &xkbMajor, &xkbMinor);
  if (I.HasXkb) {
    Bool supported = False;
    // With detectable auto-repeat, a held key sends repeated presses without a release between
    // them, where the server supports it. Whether it does is not kept.
    XkbSetDetectableAutoRepeat(dpy, True, &supported);
    // Returns the indicator's bit index, or -1 when the server has no indicator by that name.
    // LockKeyState treats -1 as a cue to fall back on modifier bits.
    auto indicator = [&](const char* name) {
      int index = -1;
      if (!XkbGetNamedIndicator(dpy, XInternAtom(dpy, name, False), &index, nullptr, nullptr, nullptr)) return -1;
      return index;
    };
    I.CapsIndicator = indicator("Caps Lock");
    I.NumIndicator = indicator("Num Lock");
    I.ScrollIndicator = indicator("Scroll Lock");
  }
  I.UpdateNumLockMask();

  // Root properties tell about the work area and the window manager.
  XSelectInput(dpy, I.Root, PropertyChangeMask);

  // An unmapped 1×1 input-only window placed off screen and bypassing the window manager. Every
  // native window names it as its group leader in the WM hints.
  XSetWindowAttributes a{};
  a.event_mask = PropertyChangeMask;
  a.override_redirect = True;
  I.ClipWindow = XCreateWindow(dpy, I.Root, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                               CWEventMask | CWOverrideRedirect, &a);

  // program_invocation_short_name is the GNU C library's basename of argv[0]; it feeds the class
  // hint of each window.
  I.ProgramName = program_invocation_short_name ? program_invocation_short_name : "program";
  I.UseIm = options.UseInputMethod;
  I.OpenInputMethod();
  XFlush(dpy);
  return std::unique_ptr<TX11Backend>(new TX11Backend(std::move(impl)));
}

TX11Backend::TX11Backend(std::unique_ptr<TImpl> impl) : FImpl(std::move(impl)) {}

// Only the backend that is currently installed resets the window manager and clears the global.
// That happens in the body, so the display is still open; FImpl and its display close only after
// the body returns.
TX11Backend::~TX11Backend() {
  if (&Backend() == this) {
    ResetWindowManager();
    SetBackend(nullptr);
  }
}

// A null display means nothing was opened, so there is nothing to release.
TX11Backend::TImpl::~TImpl() {
  if (!Dpy) return;
  for (auto& [id, w] : Windows) {
    // The input context is destroyed before its window. Dropping Presented may destroy a
    // shared-memory block, and that block still detaches properly because Alive has not been reset
    // yet.
    if (w.Ic) XDestroyIC(w.Ic);
    w.Presented.reset();
    if (w.Gc) XFreeGC(Dpy, w.Gc);
    XDestroyWindow(Dpy, id);
  }
  Windows.clear();
  for (auto& [id, c] : Cursors) XFreeCursor(Dpy, c);
  if (ImWatching) {
    XUnregisterIMInstantiateCallback(Dpy, nullptr, nullptr, nullptr, ImInstantiated, reinterpret_cast<XPointer>(this));
  }
  if (Im) XCloseIM(Im);
  if (ClipWindow) XDestroyWindow(Dpy, ClipWindow);
  // Shared-memory buffers still held elsewhere only unmap from now on.
  Alive.reset();
  XCloseDisplay(Dpy);
  if (WakePipe[0] >= 0) close(WakePipe[0]);
  if (WakePipe[1] >= 0) close(WakePipe[1]);
}

// [SECTION] Helpers

x11::TWindow* TX11Backend::TImpl::Find(Window id) {
  // Returns nullptr for an id this backend did not create or has already destroyed.
  auto it = Windows.find(id);
  return it == Windows.end() ? nullptr : &it->second;
}

const x11::TWindow* TX11Backend::TImpl::Find(Window id) const {
  auto it = Windows.find(id);
  return it == Windows.end() ? nullptr : &it->second;
}

// Reads at most 1024 32-bit items, and anything beyond that is dropped. The read is trapped
// because the window may not exist, such as a stale check window. An error, a missing property,
// another type or another format all give an empty vector. Xlib returns format-32 data as an array
// of long.
std::vector<long> TX11Backend::TImpl::ReadLongs(Window w, Atom property, Atom type) {
  std::vector<long> out;
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  x11::BeginTrap();
  const int status =
      XGetWindowProperty(Dpy, w, property, 0, 1024, False, type, &actual, &format, &count, &after, &data);
  x11::EndTrap(Dpy);
  if (status == Success && data && format == 32 && actual == type) {
    const long* v = reinterpret_cast<const long*>(data);
    out.assign(v, v + count);
  }
  if (data) XFree(data);
  return out;
}

std::vector<Atom> TX11Backend::TImpl::ReadAtoms(Window w, Atom property) {
  std::vector<Atom> out;
  // Each long holds one atom, as Xlib returns format-32 items.
  for (long v : ReadLongs(w, property, XA_ATOM)) out.push_back(Atom(v));
  return out;
}

// WmCheck caches the answer: -1 means not asked yet, 0 means none, 1 means running. The test
// follows EWMH: the root's _NET_SUPPORTING_WM_CHECK names a window, and that window's own property
// must name itself. A leftover check window from a window manager that has exited fails this test.
bool TX11Backend::TImpl::WindowManagerRunning() {
  if (WmCheck < 0) {
    WmCheck = 0;
    const std::vector<long> check = ReadLongs(Root, A.NetSupportingWmCheck, XA_WINDOW);
    if (!check.empty()) {
      const std::vector<long> self = ReadLongs(Window(check[0]), A.NetSupportingWmCheck, XA_WINDOW);
      WmCheck = !self.empty() && self[0] == check[0] ? 1 : 0;
    }
  }
  return WmCheck == 1;
}

bool TX11Backend::TImpl::NetSupports(Atom feature) {
  // Reads the root's list afresh on each call; nothing is cached.
  const std::vector<Atom> list = ReadAtoms(Root, A.NetSupported);
  return std::find(list.begin(), list.end(), feature) != list.end();
}

// Sends a format-32 client message about window w to the root with the substructure masks, which
// is how EWMH requests reach the window manager. All five data longs are sent as given.
void TX11Backend::TImpl::SendRootMessage(Window w, Atom type, long d0, long d1, long d2, long d3, long d4) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.display = Dpy;
  e.xclient.window = w;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  e.xclient.data.l[0] = d0;
  e.xclient.data.l[1] = d1;
  e.xclient.data.l[2] = d2;
  e.xclient.data.l[3] = d3;
  e.xclient.data.l[4] = d4;
  XSendEvent(Dpy, Root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

// A state of a managed window: through the window manager once the window is
// mapped, else (not mapped yet, or nobody manages windows) on the property.
void TX11Backend::TImpl::SetNetState(x11::TWindow& w, Atom state, bool on) {
  // Override-redirect windows have no window manager, so no state is kept for them.
  if (w.OverrideRedirect) return;
  if (w.Shown && WindowManagerRunning()) {
    // The data is the action, the state atom, no second atom, and source indication 1, which is a
    // normal application.
    SendRootMessage(w.Id, A.NetWmState, on ? NetWmStateAdd : NetWmStateRemove, long(state), 0, 1, 0);
    return;
  }
  // The window manager reads this property when the window is mapped. Removing the atom before
  // adding it keeps each atom at most once: [ABOVE, MODAL] with ABOVE added becomes [MODAL,
  // ABOVE].
  std::vector<Atom> list = ReadAtoms(w.Id, A.NetWmState);
  list.erase(std::remove(list.begin(), list.end(), state), list.end());
  if (on) list.push_back(state);
  std::vector<long> values(list.begin(), list.end());
  XChangeProperty(Dpy, w.Id, A.NetWmState, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()), int(values.size()));
}

// Position as given (static gravity: the content area goes where we say, the
// frame around it), and min = max for a window that cannot be resized.
void TX11Backend::TImpl::ApplySizeHints(x11::TWindow& w) {
  if (w.OverrideRedirect) return;
  XSizeHints* h = XAllocSizeHints();
  if (!h) return;
  // XBounds keeps the hinted size at least 1×1, matching the size the window was created or moved
  // with.
  const TRect b = XBounds(w.Bounds);
  h->flags = PPosition | USPosition | PWinGravity;
  h->x = b.Left;
  h->y = b.Top;
  h->width = b.Width();
  h->height = b.Height();
  h->win_gravity = StaticGravity;
  // Min equal to max pins the size; for example, 400×300 gives min = max = 400×300.
  if (!w.Params.Resizable) {
    h->flags |= PMinSize | PMaxSize;
    h->min_width = h->max_width = b.Width();
    h->min_height = h->max_height = b.Height();
  }
  XSetWMNormalHints(Dpy, w.Id, h);
  XFree(h);
}

Cursor TX11Backend::TImpl::CursorFor(intptr_t id) {
  // Id 0 means the default arrow. Font cursors are made on first use, cached, and freed only when
  // TImpl is destroyed.
  if (id == 0) id = IDC_ARROW;
  auto it = Cursors.find(id);
  if (it != Cursors.end()) return it->second;
  // Ids from 0x10000 up are treated as custom cursors. One that is not in the cache, such as a
  // destroyed one, falls back to the arrow, and the fallback is not cached under that id.
  if (id >= 0x10000) return CursorFor(IDC_ARROW);
  const Cursor c = XCreateFontCursor(Dpy, x11::CursorShapeOf(id));
  Cursors[id] = c;
  return c;
}

void TX11Backend::TImpl::KeepTopMostAbove() {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  // XQueryTree lists the root's children from bottom to top. If the query fails, nothing is
  // restacked.
  if (!XQueryTree(Dpy, Root, &root, &parent, &children, &count)) return;
  // Bottom to top, so that their order among themselves stays.
  for (unsigned i = 0; i < count; ++i) {
    const x11::TWindow* w = Find(children[i]);
    // With children [A topmost, B, C topmost], raising A gives B C A and then raising C gives B A
    // C. Both end above B, and A stays below C.
    if (w && w->Shown && (w->OverrideRedirect || w->TopMost)) XRaiseWindow(Dpy, w->Id);
  }
  if (children) XFree(children);
}

// [SECTION] Presenting

x11::TShmBlock::TShmBlock(Display* dpy, const XShmSegmentInfo& shm, size_t capacity, std::weak_ptr<bool> alive)
    : TPixelBlock(reinterpret_cast<uint32_t*>(shm.shmaddr), capacity), FDpy(dpy), FShm(shm),
      FAlive(std::move(alive)) {}

x11::TShmBlock::~TShmBlock() {
  // Detaching is sent only while the backend's display is still open. The memory is unmapped in
  // either case.
  if (!FAlive.expired()) {
    XShmDetach(FDpy, &FShm);
    // The server lets go of the segment before its memory goes.
    XSync(FDpy, False);
  }
  shmdt(FShm.shmaddr);
}

std::shared_ptr<x11::TShmBlock> TX11Backend::TImpl::NewShmBlock(size_t pixels) {
  // A segment is made only when the fast pixel layout applies, because the server reads the words
  // unchanged; an empty request gets none. The segment holds 4 bytes per pixel.
  if (!ShmAvailable || !FastPixels || pixels == 0) return nullptr;
  XShmSegmentInfo shm{};
  shm.shmid = shmget(IPC_PRIVATE, pixels * 4, IPC_CREAT | 0600);
  if (shm.shmid < 0) {
    // Each failure switches shared memory off for good, so later buffers come from plain memory.
    ShmAvailable = false;
    return nullptr;
  }
  void* addr = shmat(shm.shmid, nullptr, 0);
  if (addr == reinterpret_cast<void*>(-1)) {
    shmctl(shm.shmid, IPC_RMID, nullptr);
    ShmAvailable = false;
    return nullptr;
  }
  shm.shmaddr = static_cast<char*>(addr);
  shm.readOnly = True;  // the server only reads it
  // The attach is trapped, and EndTrap syncs, so a refusal is known before the block is handed
  // out.
  x11::BeginTrap();
  XShmAttach(Dpy, &shm);
  const int error = x11::EndTrap(Dpy);
  // The segment goes away with its last user, the server included.
  shmctl(shm.shmid, IPC_RMID, nullptr);
  if (error) {
    shmdt(addr);
    ShmAvailable = false;  // a remote server, or one that may not attach: plain requests from now on
    return nullptr;
  }
  return std::make_shared<x11::TShmBlock>(Dpy, shm, pixels, Alive);
}

void TX11Backend::TImpl::Upload(x11::TWindow& w, TPixelBlock& block, int width, int height, const TRect& rect) {
  // The rectangle is first clipped to the buffer: {-5,-5,10,10} on a 100×50 buffer becomes
  // {0,0,10,10}. Nothing is sent for an empty result, for a hidden window, or for a block too
  // small for width·height pixels.
  const TRect r = IntersectRect(rect, TRect{0, 0, width, height});
  if (r.IsEmpty() || !w.Shown || size_t(width) * size_t(height) > block.Capacity()) return;
  char* pixels = reinterpret_cast<char*>(block.Pixels());
  // The shared path applies only to segments attached on this display; any other block goes
  // through ordinary image requests.
  if (auto* shm = dynamic_cast<x11::TShmBlock*>(&block); shm && shm->Dpy() == Dpy) {
    // An image header over the segment at the buffer's present size; the
    // server reads the rectangle straight from the shared memory.
    XImage* img = XShmCreateImage(Dpy, Vis, unsigned(Depth), ZPixmap, pixels, &shm->Segment(), unsigned(width),
                                  unsigned(height));
    if (img) {
      // The image spans the whole buffer, but only the rectangle is drawn, at the same place in
      // the window. With send_event False, no completion event comes back.
      XShmPutImage(Dpy, w.Id, w.Gc, img, r.Left, r.Top, r.Left, r.Top, unsigned(r.Width()), unsigned(r.Height()),
                   False);
      // Clearing data keeps XDestroyImage from freeing the segment's memory.
      img->data = nullptr;  // the segment's
      XDestroyImage(img);
      return;
    }
  }
  if (FastPixels) {
    // The block's words serve as the image directly, with 32-bit padding and a row of width·4
    // bytes, so rows must lie tightly packed in the block.
    XImage* img = XCreateImage(Dpy, Vis, unsigned(Depth), ZPixmap, 0, pixels, unsigned(width), unsigned(height),
                               32, width * 4);
    if (!img) return;
    XPutImage(Dpy, w.Id, w.Gc, img, r.Left, r.Top, r.Left, r.Top, unsigned(r.Width()), unsigned(r.Height()));
    img->data = nullptr;  // ours
    XDestroyImage(img);
    return;
  }
  // Any other true-colour visual: pixel by pixel into the server's format.
  XImage* img = XCreateImage(Dpy, Vis, unsigned(Depth), ZPixmap, 0, nullptr, unsigned(r.Width()),
                             unsigned(r.Height()), 32, 0);
  if (!img) return;
  // The buffer is sized from Xlib's row length. XDestroyImage later frees it along with the
  // header.
  img->data = static_cast<char*>(std::malloc(size_t(img->bytes_per_line) * size_t(r.Height())));
  if (!img->data) {
    XDestroyImage(img);
    return;
  }
  const uint32_t* src0 = block.Pixels();
  for (int y = r.Top; y < r.Bottom; ++y) {
    // Source rows are width pixels apart. Each pixel is written at its offset within the
    // rectangle, so (r.Left, r.Top) lands at (0, 0).
    const uint32_t* src = src0 + size_t(y) * size_t(width);
    for (int x = r.Left; x < r.Right; ++x) {
      const uint32_t p = src[x];
      const unsigned long v = ScaleChannel((p >> 16) & 0xFF, Vis->red_mask) |
                              ScaleChannel((p >> 8) & 0xFF, Vis->green_mask) |
                              ScaleChannel(p & 0xFF, Vis->blue_mask);
      XPutPixel(img, x - r.Left, y - r.Top, v);
    }
  }
  XPutImage(Dpy, w.Id, w.Gc, img, 0, 0, r.Left, r.Top, unsigned(r.Width()), unsigned(r.Height()));
  XDestroyImage(img);  // frees the pixels too
}

void TX11Backend::SizeBackBuffer(TSurface& buffer, int width, int height, bool keepPixels) {
  TImpl& I = *FImpl;
  // Negative sizes count as 0. A size of 0 gets no segment and goes to the generic sizing.
  const size_t needed = size_t(std::max(width, 0)) * size_t(std::max(height, 0));
  auto* shm = dynamic_cast<x11::TShmBlock*>(buffer.Block().get());
  const bool ours = shm && shm->Dpy() == I.Dpy;
  // The generic sizing is used when the buffer already sits in one of this display's segments and
  // fits, or when shared memory or the fast layout is off. A shrinking shared buffer therefore
  // keeps its segment, while any growth takes a new one.
  if ((ours && needed <= buffer.Capacity()) || !I.ShmAvailable || !I.FastPixels) {
    IBackend::SizeBackBuffer(buffer, width, height, keepPixels);
    return;
  }
  std::shared_ptr<x11::TShmBlock> block = I.NewShmBlock(needed);
  if (!block) {
    IBackend::SizeBackBuffer(buffer, width, height, keepPixels);
    return;
  }
  TSurface fresh;
  fresh.Attach(block, width, height);
  // The new buffer is filled white, then the overlap is copied. Going from 100×80 to 60×120 copies
  // 80 rows of 60 pixels, and rows 80 to 119 stay white.
  if (keepPixels) {
    fresh.Fill(0x00FFFFFF);
    const int w = std::min(width, buffer.Width()), h = std::min(height, buffer.Height());
    for (int y = 0; w > 0 && y < h; ++y) std::memcpy(fresh.Row(y), buffer.Row(y), size_t(w) * 4);
  }
  buffer = std::move(fresh);
}

void TX11Backend::Present(TNativeWindow window, const TSurface& backBuffer, std::span<const TRect> damaged) {
  TImpl& I = *FImpl;
  x11::TWindow* w = I.Find(Window(window));
  if (!w || !backBuffer.Block()) return;
  // Holding a reference to the block keeps the last frame alive, so PresentedImage can read it
  // even after the caller replaces its buffer.
  w->Presented = backBuffer.Block();
  w->PresentedWidth = backBuffer.Width();
  w->PresentedHeight = backBuffer.Height();
  bool shared = false;
  // Each damaged rectangle is clipped and sent on its own by Upload. Rectangles outside the buffer
  // send nothing.
  for (const TRect& d : damaged) I.Upload(*w, *w->Presented, w->PresentedWidth, w->PresentedHeight, d);
  if (auto* shm = dynamic_cast<x11::TShmBlock*>(w->Presented.get())) shared = shm->Dpy() == I.Dpy;
  // Shared memory is read by the server while it handles the requests:
  // the window manager may paint into the buffer again only after that.
  if (shared)
    XSync(I.Dpy, False);
  else
    XFlush(I.Dpy);
}

TSurface TX11Backend::PresentedImage(TNativeWindow window) const {
  const x11::TWindow* w = FImpl->Find(Window(window));
  TSurface copy;
  // Nothing is copied for an unknown window, for a window that has never been presented, or when
  // the recorded size exceeds the block.
  if (!w || !w->Presented || size_t(w->PresentedWidth) * size_t(w->PresentedHeight) > w->Presented->Capacity()) return copy;
  copy.SetSize(w->PresentedWidth, w->PresentedHeight, 0);
  if (!copy.IsEmpty())
    std::memcpy(copy.Data(), w->Presented->Pixels(), size_t(w->PresentedWidth) * size_t(w->PresentedHeight) * 4);
  return copy;
}

TSurface TX11Backend::PresentedImage(HWND topLevel) const {
  // A top-level window that is gone gives an empty image. Otherwise the image comes from the
  // native window at the root of its tree.
  if (!IsWindow(topLevel)) return TSurface();
  return PresentedImage(wm::Root(topLevel)->Native);
}

bool TX11Backend::UsesSharedMemory() const { return FImpl->ShmAvailable && FImpl->FastPixels; }

bool TX11Backend::HasWindowManager() const { return FImpl->WindowManagerRunning(); }

// [SECTION] Native windows

TNativeWindow TX11Backend::CreateNativeWindow(const TNativeWindowParams& params) {
  TImpl& I = *FImpl;
  Display* dpy = I.Dpy;
  x11::TWindow w;
  w.Params = params;
  // Menus, drop-downs and hints bypass the window manager; a borderless form
  // (unowned, not topmost, taking focus) stays managed.
  w.OverrideRedirect = params.Kind == TNativeWindowKind::Popup &&
                       (!params.AcceptFocus || params.Owner != 0 || params.TopMost);
  w.Bounds = params.Bounds;
  w.NormalBounds = params.Bounds;
  w.TopMost = params.TopMost;
  w.EventMask = ExposureMask | StructureNotifyMask | PropertyChangeMask | FocusChangeMask | KeyPressMask |
                KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                LeaveWindowMask;

  XSetWindowAttributes a{};
  a.background_pixmap = None;  // Expose repaints from our copy; no flash of a background first
  a.border_pixel = 0;
  a.colormap = I.Cmap;
  // On resize, the server keeps the old contents anchored at the top-left instead of discarding
  // them.
  a.bit_gravity = NorthWestGravity;
  a.override_redirect = w.OverrideRedirect ? True : False;
  // Save-under lets the server restore what a menu or hint covered when it goes away.
  a.save_under = w.OverrideRedirect ? True : False;
  a.event_mask = w.EventMask;
  a.cursor = I.CursorFor(IDC_ARROW);
  const TRect b = XBounds(params.Bounds);
  const Window id =
      XCreateWindow(dpy, I.Root, b.Left, b.Top, unsigned(b.Width()), unsigned(b.Height()), 0, I.Depth, InputOutput,
                    I.Vis, CWBackPixmap | CWBorderPixel | CWColormap | CWBitGravity | CWOverrideRedirect |
                               CWSaveUnder | CWEventMask | CWCursor,
                    &a);
  w.Id = id;
  w.CursorId = IDC_ARROW;
  // Each window has its own GC for Upload. With graphics exposures off, drawing with it produces
  // no GraphicsExpose or NoExpose events.
  w.Gc = XCreateGC(dpy, id, 0, nullptr);
  XSetGraphicsExposures(dpy, w.Gc, False);

  // Who we are.
  std::string resName = I.ProgramName;
  std::string resClass = I.ProgramName;
  // The class is the program name with its first letter upper-cased: "editor" gives "Editor".
  if (!resClass.empty()) resClass[0] = char(std::toupper(static_cast<unsigned char>(resClass[0])));
  XClassHint klass{resName.data(), resClass.data()};
  XSetClassHint(dpy, id, &klass);
  const long pid = long(getpid());
  // A format-32 CARDINAL is passed as a long, as Xlib expects.
  XChangeProperty(dpy, id, I.A.NetWmPid, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&pid),
                  1);
  char host[256] = {};
  // The zeroed buffer, with one byte held back, keeps the name null-terminated even when
  // gethostname cuts it short.
  if (gethostname(host, sizeof host - 1) == 0) {
    char* list[] = {host};
    XTextProperty tp{};
    if (XStringListToTextProperty(list, 1, &tp)) {
      XSetWMClientMachine(dpy, id, &tp);
      XFree(tp.value);
    }
  }

  // The close button and liveness checks come as messages.
  Atom protocols[] = {I.A.WmDeleteWindow, I.A.NetWmPing};
  // Exactly two protocols are listed, so the count matches the array.
  XSetWMProtocols(dpy, id, protocols, 2);

  XWMHints* hints = XAllocWMHints();
  if (hints) {
    // The input hint follows AcceptFocus. Every window names the same group leader, so the window
    // manager sees one application.
    hints->flags = InputHint | StateHint | WindowGroupHint;
    hints->input = params.AcceptFocus ? True : False;
    hints->initial_state = NormalState;
    hints->window_group = I.ClipWindow;
    XSetWMHints(dpy, id, hints);
    XFree(hints);
  }

  // Kind, owner and border.
  Atom type = I.A.NetWmTypeNormal;
  switch (params.Kind) {
    case TNativeWindowKind::Normal: type = I.A.NetWmTypeNormal; break;
    case TNativeWindowKind::Dialog: type = I.A.NetWmTypeDialog; break;
    case TNativeWindowKind::Tool: type = I.A.NetWmTypeUtility; break;
    // A popup is typed as a popup menu only when it bypasses the window manager. A managed popup
    // is typed as a normal window.
    case TNativeWindowKind::Popup: type = w.OverrideRedirect ? I.A.NetWmTypePopupMenu : I.A.NetWmTypeNormal; break;
  }
  XChangeProperty(dpy, id, I.A.NetWmWindowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&type), 1);
  // The transient hint is set only when the owner is one of this backend's own windows.
  if (params.Owner && I.Find(Window(params.Owner))) XSetTransientForHint(dpy, id, Window(params.Owner));

  if (!w.OverrideRedirect) {
    // The five longs are flags, functions, decorations, input mode and status. Fields whose flag
    // bit is not set are ignored by the window manager.
    long motif[5] = {0, 0, 0, 0, 0};
    bool setMotif = false;
    if (params.Kind == TNativeWindowKind::Popup) {
      motif[0] = MwmHintsDecorations;  // no frame at all
      setMotif = true;
    } else if (!params.Resizable) {
      const bool normal = params.Kind == TNativeWindowKind::Normal;
      motif[0] = MwmHintsFunctions | MwmHintsDecorations;
      motif[1] = MwmFuncMove | MwmFuncClose | (normal ? MwmFuncMinimize : 0);
      motif[2] = MwmDecorBorder | MwmDecorTitle | MwmDecorMenu | (normal ? MwmDecorMinimize : 0);
      setMotif = true;
    } else if (params.Kind != TNativeWindowKind::Normal) {
      motif[0] = MwmHintsFunctions;
      motif[1] = MwmFuncResize | MwmFuncMove | MwmFuncClose | MwmFuncMaximize;
      setMotif = true;
    }
    if (setMotif)
      XChangeProperty(dpy, id, I.A.MotifWmHints, I.A.MotifWmHints, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(motif), 5);
  }

  // Window ids are unique, so this always inserts. The stored entry is used from here on, because
  // w has been moved from.
  auto [it, inserted] = I.Windows.emplace(id, std::move(w));
  (void)inserted;
  x11::TWindow& nw = it->second;
  // The size hints are set before the first map, so the window manager sees the position and the
  // fixed size from the start.
  I.ApplySizeHints(nw);
  // The initial EWMH state goes straight into the property, which the window manager reads at map
  // time.
  if (!nw.OverrideRedirect) {
    std::vector<long> states;
    if (params.TopMost) states.push_back(long(I.A.NetWmStateAbove));
    if (params.Kind == TNativeWindowKind::Tool) states.push_back(long(I.A.NetWmStateSkipTaskbar));
    if (!states.empty())
      XChangeProperty(dpy, id, I.A.NetWmState, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(states.data()), int(states.size()));
  }
  SetNativeWindowTitle(id, params.Title);
  I.CreateIc(nw);
  return id;
}

void TX11Backend::DestroyNativeWindow(TNativeWindow window) {
  TImpl& I = *FImpl;
  auto it = I.Windows.find(Window(window));
  if (it == I.Windows.end()) return;
  x11::TWindow& w = it->second;
  // Grabs on the window are released before it is destroyed, and its input context and GC are
  // freed before the window itself.
  if (I.PointerGrab == w.Id) UngrabPointer();
  if (I.KeyboardGrab == w.Id) UngrabKeyboard();
  if (w.Ic) XDestroyIC(w.Ic);
  if (w.Gc) XFreeGC(I.Dpy, w.Gc);
  XDestroyWindow(I.Dpy, w.Id);
  if (I.Focused == w.Id) I.Focused = 0;
  I.Windows.erase(it);
  // Queued events for this window are dropped, so PollEvent never hands out one for a window that
  // is gone.
  I.Events.erase(std::remove_if(I.Events.begin(), I.Events.end(),
                                [window](const TInputEvent& e) { return e.Window == window; }),
                 I.Events.end());
  XFlush(I.Dpy);
}

void TX11Backend::ShowNativeWindow(TNativeWindow window, bool show, bool activate) {
  TImpl& I = *FImpl;
  x11::TWindow* w = I.Find(Window(window));
  if (!w) return;
  if (show) {
    if (!w->Shown) {
      w->Shown = true;
      // A window shown while marked minimized is mapped with IconicState as its initial state, so
      // the window manager maps it iconified. The other hint fields repeat those set at creation,
      // because XSetWMHints replaces all of them.
      if (w->State == TNativeWindowState::Minimized && !w->OverrideRedirect) {
        if (XWMHints* h = XAllocWMHints()) {
          h->flags = InputHint | StateHint | WindowGroupHint;
          h->input = w->Params.AcceptFocus ? True : False;
          h->initial_state = IconicState;
          h->window_group = I.ClipWindow;
          XSetWMHints(I.Dpy, w->Id, h);
          XFree(h);
        }
      }
      if (w->OverrideRedirect) {
        // Nothing restacks an override-redirect window, so it is mapped already on top.
        XMapRaised(I.Dpy, w->Id);
      } else {
        XMapWindow(I.Dpy, w->Id);
      }
    }
    // Activation runs even when the window was already shown.
    if (activate) ActivateNativeWindow(window);
  } else if (w->Shown) {
    w->Shown = false;
    if (I.PointerGrab == w->Id) UngrabPointer();
    if (I.KeyboardGrab == w->Id) UngrabKeyboard();
    if (w->OverrideRedirect) {
      XUnmapWindow(I.Dpy, w->Id);
    } else {
      // Withdrawing unmaps the window and tells the window manager, through a synthetic
      // UnmapNotify, to drop it rather than iconify it.
      XWithdrawWindow(I.Dpy, w->Id, I.Screen);
    }
  }
  XFlush(I.Dpy);
}

void TX11Backend::SetNativeWindowBounds(TNativeWindow window, const TRect& screenBounds) {
  TImpl& I = *FImpl;
  x11::TWindow* w = I.Find(Window(window));
  if (!w) return;
  const TRect b = XBounds(screenBounds);
  // Each requested size that differs from the current one is queued. The queue holds at most 32
  // entries, and the oldest is dropped beyond that.
  if (b != w->Bounds) {
    w->PendingBounds.push_back(b);
    if (w->PendingBounds.size() > 32) w->PendingBounds.pop_front();
  }
  w->Bounds = b;
  // Bounds set while maximized or minimized leave NormalBounds alone, so the size to restore to is
  // kept.
  if (w->State == TNativeWindowState::Normal) w->NormalBounds = w->Bounds;
  // The size hints are refreshed before the move, so a fixed-size window's min and max already
  // match the new size when the request arrives.
  I.ApplySizeHints(*w);
  XMoveResizeWindow(I.Dpy, w->Id, w->Bounds.Left, w->Bounds.Top, unsigned(w->Bounds.Width()),
                    unsigned(w->Bounds.Height()));
  XFlush(I.Dpy);
}

void TX11Backend::SetNativeWindowTitle(TNativeWindow window, const std::string& title) {
  TImpl& I = *FImpl;
  x11::TWindow* w = I.Find(Window(window));
  if (!w) return;
  w->Params.Title = title;
  const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
  // The title is sent as raw UTF-8 bytes; the length is the byte count, not a character count.
  XChangeProperty(I.Dpy, w->Id, I.A.NetWmName, I.A.Utf8String, 8, PropModeReplace, bytes, int(title.size()));
  XChangeProperty(I.Dpy, w->Id, I.A.NetWmIconName, I.A.Utf8String, 8, PropModeReplace, bytes, int(title.size()));
  // WM_NAME for older window managers: Latin-1 where it fits, compound text otherwise.
  std::string copy = title;
  char* list[] = {copy.data()};
  XTextProperty tp{};
  // A positive result counts characters that could not be converted, yet a property is still
  // produced; only negative results skip it.
  if (Xutf8TextListToTextProperty(I.Dpy, list, 1, XStdICCTextStyle, &tp) >= Success) {
    XSetWMName(I.Dpy, w->Id, &tp);
    XSetWMIconName(I.Dpy, w->Id, &tp);
    XFree(tp.value);
  }
  XFlush(I.Dpy);
}

void TX11Backend::SetNativeWindowState(TNativeWindow window, TNativeWindowState state) {
  TImpl& I = *FImpl;
  x11::TWindow* w = I.Find(Window(window));
  if (!w || w->OverrideRedirect) return;
  const TNativeWindowState old = w->State;
  // The state is stored before the comparison, so an unchanged request returns after the store
  // without sending anything.
  w->State = state;
  if (state == old) return;
  const bool max = state == TNativeWindowState::Maximized;
  if (state != TNativeWindowState::Minimized) {  // a minimized window keeps its maximized flags
    if (w->Shown && I.WindowManagerRunning()) {
      // One message changes both axes at once, with the second atom in data.l[2].
      I.SendRootMessage(w->Id, I.A.NetWmState, max ? NetWmStateAdd : NetWmStateRemove, long(I.A.NetWmStateMaxVert),
                        long(I.A.NetWmStateMaxHorz), 1, 0);
    } else {
      I.SetNetState(*w, I.A.NetWmStateMaxVert, max);
      I.SetNetState(*w, I.A.NetWmStateMaxHorz, max);
    }
  }
  if (state == TNativeWindowState::Minimized) {
    // A hidden window only records that it is minimized; ShowNativeWindow later maps it iconified.
    if (w->Shown) XIconifyWindow(I.Dpy, w->Id, I.Screen);
  } else if (old == TNativeWindowState::Minimized && w->Shown) {
    XMapWindow(I.Dpy, w->Id);  // de-iconifies
  }
  XFlush(I.Dpy);
}

void TX11Backend::RaiseNativeWindow(TNativeWindow window, TNativeWindow below) {
  TImpl& I = *FImpl;
  x11::TWindow* w = I.Find(Window(window));
  if (!w) return;
  // A missing or unknown sibling means a plain raise. An ordinary window is then followed by the
  // topmost ones raised again above it.
  if (!below || !I.Find(Window(below))) {
    XRaiseWindow(I.Dpy, w->Id);
    if (!w->OverrideRedirect && !w->TopMost) I.KeepTopMostAbove();
  } else {
    XWindowChanges c{};
    c.sibling = Window(below);
    c.stack_mode = Above;
    // The window is placed directly above below. XReconfigureWMWindow turns the request into a
    // synthetic ConfigureRequest to the root when the window manager owns the stacking.
    XReconfigureWMWindow(I.Dpy, w->Id, I.Screen, CWSibling | CWStackMode, &c);
  }
  XFlush(I.Dpy);
}

void TX11Backend::LowerNativeWindow(TNativeWindow window) {
  TImpl& I = *FImpl;
  if (x11::TWindow* w = I.Find(Window(window))) {
    XLowerWindow(I.Dpy, w->Id);
    XFlush(I.Dpy);
  }
}

void TX11Backend::ActivateNativeWindow(TNativeWindow window) {
  TImpl& I = *FImpl;
  x11::TWindow* w = I.Find(Window(window));
  // Hidden, override-redirect and no-focus windows are never activated.
  if (!w || !w->Shown || w->OverrideRedirect || !w->Params.AcceptFocus) return;
  if (I.WindowManagerRunning()) {
    // The data is source 1 (an application), the last known server time, and the window that
    // currently has focus.
    I.SendRootMessage(w->Id, I.A.NetActiveWindow, 1, long(I.LastTime), long(I.Focused), 0, 0);
  } else {
    // Nobody manages windows: we raise and focus ourselves. A window that is
    // not viewable yet makes the server refuse; the error is ignored.
    XRaiseWindow(I.Dpy, w->Id);
    if (!w->TopMost) I.KeepTopMostAbove();
    // Focus reverts to the parent, which is the root, if this window later becomes unviewable.
    XSetInputFocus(I.Dpy, w->Id, RevertToParent, CurrentTime);
  }
  XFlush(I.Dpy);
}

void TX11Backend::SetNativeWindowShape(TNativeWindow window, const TRegion* shape) {
  TImpl& I = *FImpl;
  x11::TWindow* w = I.Find(Window(window));
  if (!w || !I.HasShape) return;
  if (!shape) {
    // A null shape removes any bounding shape, so the window becomes rectangular again.
    XShapeCombineMask(I.Dpy, w->Id, ShapeBounding, 0, 0, None, ShapeSet);
  } else {
    std::vector<XRectangle> rects;
    rects.reserve(shape->Rects().size());
    for (const TRect& r : shape->Rects()) {
      // Coordinates are clamped to the protocol's 16-bit fields. The width is measured from the
      // clamped left edge: Left -40000 and Right 10 give x = -32768 and width 32778.
      const int l = std::clamp(r.Left, SHRT_MIN, SHRT_MAX), t = std::clamp(r.Top, SHRT_MIN, SHRT_MAX);
      const int wd = std::clamp(r.Right - l, 0, USHRT_MAX), ht = std::clamp(r.Bottom - t, 0, USHRT_MAX);
      rects.push_back({short(l), short(t), (unsigned short)(wd), (unsigned short)(ht)});
    }
    // Region rectangles are y-x banded, as the extension wants them for its fast path.
    XShapeCombineRectangles(I.Dpy, w->Id, ShapeBounding, 0, 0, rects.data(), int(rects.size()), ShapeSet, YXBanded);
  }
  XFlush(I.Dpy);
}

void TX11Backend::SetNativeWindowTopMost(TNativeWindow window, bool topMost) {
  TImpl& I = *FImpl;
  x11::TWindow* w = I.Find(Window(window));
  if (!w) return;
  // Both copies of the flag are kept in step. On an override-redirect window the state call does
  // nothing, but showing it still raises it.
  w->TopMost = topMost;
  w->Params.TopMost = topMost;
  I.SetNetState(*w, I.A.NetWmStateAbove, topMost);
  if (topMost && w->Shown) XRaiseWindow(I.Dpy, w->Id);
  XFlush(I.Dpy);
}

void TX11Backend::SetNativeWindowIcon(TNativeWindow window, const TSurface& image) {
  SetNativeWindowIcon(window, image, {});
}

void TX11Backend::SetNativeWindowIcon(TNativeWindow window, const TSurface& image, std::span<const uint8_t> alpha) {
  TImpl& I = *FImpl;
  x11::TWindow* w = I.Find(Window(window));
  if (!w) return;
  if (image.IsEmpty()) {
    XDeleteProperty(I.Dpy, w->Id, I.A.NetWmIcon);
  } else {
    // Width, height, then ARGB pixels (alpha in the top byte, not
    // premultiplied), each in a "long" as Xlib passes 32-bit properties.
    const size_t count = size_t(image.Width()) * size_t(image.Height());
    // The alpha bytes are used only when there is exactly one per pixel; otherwise every pixel is
    // opaque.
    const bool hasAlpha = alpha.size() == count;
    std::vector<long> data;
    data.reserve(2 + count);
    data.push_back(image.Width());
    data.push_back(image.Height());
    for (int y = 0; y < image.Height(); ++y) {
      const uint32_t* row = image.Row(y);
      for (int x = 0; x < image.Width(); ++x) {
        const unsigned long a = hasAlpha ? alpha[size_t(y) * size_t(image.Width()) + size_t(x)] : 0xFFu;
        // The pixel 0x336699 with alpha 0x80 becomes 0x80336699. The list holds 2 + width·height
        // values.
        data.push_back(long((a << 24) | (row[x] & 0x00FFFFFFu)));
      }
    }
    XChangeProperty(I.Dpy, w->Id, I.A.NetWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
  }
  XFlush(I.Dpy);
}

TRect TX11Backend::NormalBounds(TNativeWindow window) const {
  const x11::TWindow* w = FImpl->Find(Window(window));
  // An unknown window gives an empty rectangle.
  return w ? w->NormalBounds : TRect{};
}

void TX11Backend::SetNormalBounds(TNativeWindow window, const TRect& screenBounds) {
  TImpl& I = *FImpl;
  x11::TWindow* w = I.Find(Window(window));
  if (!w) return;
  w->NormalBounds = screenBounds;
  // While maximized or minimized, the value is only stored for the next restore.
  if (w->State != TNativeWindowState::Normal) return;
  SetNativeWindowBounds(window, screenBounds);
  // The window manager's record follows as if the window system had moved it.
  TInputEvent ev;
  ev.Kind = TInputKind::Configure;
  ev.Window = window;
  ev.Bounds = w->Bounds;
  I.Push(std::move(ev));
}

TNativeWindowState TX11Backend::NativeState(TNativeWindow window) const {
  const x11::TWindow* w = FImpl->Find(Window(window));
  // An unknown window reports Normal.
  return w ? w->State : TNativeWindowState::Normal;
}

bool TX11Backend::BeginInteractiveMoveResize(TNativeWindow window, int hitTest) {
  TImpl& I = *FImpl;
  x11::TWindow* w = I.Find(Window(window));
  if (!w || w->OverrideRedirect) return false;
  long direction = -1;
  // The hit-test codes map to EWMH _NET_WM_MOVERESIZE directions: 0 to 7 are the edges and corners
  // clockwise from top-left, and 8 is a move. Any other code is refused.
  switch (hitTest) {
    case HTTOPLEFT: direction = 0; break;
    case HTTOP: direction = 1; break;
    case HTTOPRIGHT: direction = 2; break;
    case HTRIGHT: direction = 3; break;
    case HTBOTTOMRIGHT: direction = 4; break;
    case HTBOTTOM: direction = 5; break;
    case HTBOTTOMLEFT: direction = 6; break;
    case HTLEFT: direction = 7; break;
    case HTCAPTION: direction = 8; break;
    default: return false;
  }
  // This fails without a window manager, or when the window manager does not list
  // _NET_WM_MOVERESIZE. Nothing is ungrabbed or sent in that case.
  if (!I.WindowManagerRunning() || !I.NetSupports(I.A.NetWmMoveResize)) return false;
  const TPoint p = CursorPos();
  // The window manager takes the pointer over from our (implicit) grab.
  XUngrabPointer(I.Dpy, CurrentTime);
  I.PointerGrab = 0;
  // The data is the pointer's root position, the direction, the button, and source 1.
  I.SendRootMessage(w->Id, I.A.NetWmMoveResize, p.X, p.Y, direction, Button1, 1);
  XFlush(I.Dpy);
  return true;
}

// [SECTION] Pointer, keyboard grabs, cursors

void TX11Backend::SetCursor(TNativeWindow window, intptr_t cursorId) {
  TImpl& I = *FImpl;
  x11::TWindow* w = I.Find(Window(window));
  // Re-setting the same id sends nothing. The stored id may be 0 or a destroyed custom cursor;
  // CursorFor maps both of those to the arrow.
  if (!w || w->CursorId == cursorId) return;
  w->CursorId = cursorId;
  XDefineCursor(I.Dpy, w->Id, I.CursorFor(cursorId));
  XFlush(I.Dpy);
}

intptr_t TX11Backend::CreateCustomCursor(const TSurface& image, uint32_t transparent, TPoint hotSpot) {
  TImpl& I = *FImpl;
  // An empty image creates nothing and hands back the arrow's id.
  if (image.IsEmpty()) return IDC_ARROW;
  const int w = image.Width(), h = image.Height();
  // Each bitmap row takes a whole number of bytes, so width 13 uses 2. The bits run
  // least-significant first within a byte, which is the X bitmap data layout.
  const int stride = (w + 7) / 8;
  std::vector<char> source(size_t(stride) * size_t(h), 0), mask(size_t(stride) * size_t(h), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t p = image.Row(y)[x];
      // Pixels equal to the transparent colour, compared on its low 24 bits, stay out of the mask
      // and are left unset in both bitmaps.
      if (p == (transparent & 0x00FFFFFF)) continue;
      const size_t at = size_t(y) * size_t(stride) + size_t(x / 8);
      const char bit = char(1 << (x % 8));
      mask[at] |= bit;
      // Luma uses 30/59/11 weights. 0x808080 gives exactly 128 and so comes out white; anything
      // darker becomes black.
      const uint32_t luma = (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
      if (luma < 128) source[at] |= bit;  // foreground: black
    }
  }
  const Pixmap src = XCreateBitmapFromData(I.Dpy, I.Root, source.data(), unsigned(w), unsigned(h));
  const Pixmap msk = XCreateBitmapFromData(I.Dpy, I.Root, mask.data(), unsigned(w), unsigned(h));
  XColor fg{}, bg{};
  // The foreground stays zeroed, which is black, and the background is white, matching the source
  // bits set above.
  bg.red = bg.green = bg.blue = 0xFFFF;
  fg.flags = bg.flags = DoRed | DoGreen | DoBlue;
  // The hot spot is clamped into the image.
  const Cursor c = XCreatePixmapCursor(I.Dpy, src, msk, &fg, &bg, unsigned(std::clamp(hotSpot.X, 0, w - 1)),
                                       unsigned(std::clamp(hotSpot.Y, 0, h - 1)));
  XFreePixmap(I.Dpy, src);
  XFreePixmap(I.Dpy, msk);
  // Each call takes a fresh id from NextCustomCursor.
  const intptr_t id = I.NextCustomCursor++;
  I.Cursors[id] = c;
  return id;
}

void TX11Backend::DestroyCustomCursor(intptr_t cursorId) {
  TImpl& I = *FImpl;
  // Ids below 0x10000 name shared font cursors and are never freed here.
  if (cursorId < 0x10000) return;
  auto it = I.Cursors.find(cursorId);
  if (it == I.Cursors.end()) return;
  // Windows showing this cursor switch to the arrow before it is freed.
  for (auto& [id, w] : I.Windows) {
    if (w.CursorId == cursorId) {
      w.CursorId = IDC_ARROW;
      XDefineCursor(I.Dpy, id, I.CursorFor(IDC_ARROW));
    }
  }
  XFreeCursor(I.Dpy, it->second);
  I.Cursors.erase(it);
}

TPoint TX11Backend::CursorPos() {
  TImpl& I = *FImpl;
  Window root = 0, child = 0;
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  XQueryPointer(I.Dpy, I.Root, &root, &child, &rx, &ry, &wx, &wy, &mask);
  // Root coordinates, which are the screen coordinates used throughout. If the query fails, the
  // result is 0, 0.
  return {rx, ry};
}

void TX11Backend::SetCursorPos(TPoint screenPos) {
  TImpl& I = *FImpl;
  // Moves the pointer to an absolute position on the root, whatever window it is over.
  XWarpPointer(I.Dpy, None, I.Root, 0, 0, 0, 0, screenPos.X, screenPos.Y);
  XFlush(I.Dpy);
}

void TX11Backend::GrabPointer(TNativeWindow window) {
  TImpl& I = *FImpl;
  x11::TWindow* w = I.Find(Window(window));
  if (!w || !w->Shown) return;
  const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
  // With owner_events False, every pointer event goes to the grabbing window. The grab is recorded
  // only on success; a failure is silent.
  if (XGrabPointer(I.Dpy, w->Id, False, mask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) ==
      GrabSuccess)
    I.PointerGrab = w->Id;
}

void TX11Backend::UngrabPointer() {
  TImpl& I = *FImpl;
  XUngrabPointer(I.Dpy, CurrentTime);
  I.PointerGrab = 0;
  XFlush(I.Dpy);
}

bool TX11Backend::GrabKeyboard(TNativeWindow window) {
  TImpl& I = *FImpl;
  x11::TWindow* w = I.Find(Window(window));
  if (!w || !w->Shown) return false;
  // A refused grab leaves KeyboardGrab unchanged and returns false.
  if (XGrabKeyboard(I.Dpy, w->Id, False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess) return false;
  I.KeyboardGrab = w->Id;
  return true;
}

void TX11Backend::UngrabKeyboard() {
  TImpl& I = *FImpl;
  XUngrabKeyboard(I.Dpy, CurrentTime);
  I.KeyboardGrab = 0;
  XFlush(I.Dpy);
}

void TX11Backend::SetImeCaretPos(TNativeWindow window, TPoint pos) {
  TImpl& I = *FImpl;
  x11::TWindow* w = I.Find(Window(window));
  if (!w || !w->Ic) return;
  // The caret position is clamped to the 16-bit range of XPoint.
  XPoint spot{short(std::clamp(pos.X, SHRT_MIN, SHRT_MAX)), short(std::clamp(pos.Y, SHRT_MIN, SHRT_MAX))};
  XVaNestedList list = XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
  if (!list) return;
  XSetICValues(w->Ic, XNPreeditAttributes, list, nullptr);
  XFree(list);
}

bool TX11Backend::LockKeyState(int vk) {
  TImpl& I = *FImpl;
  int index = -1;
  unsigned modifier = 0;
  switch (vk) {
    case VK_CAPITAL: index = I.CapsIndicator; modifier = LockMask; break;
    case VK_NUMLOCK: index = I.NumIndicator; modifier = I.NumLockMask; break;
    case VK_SCROLL: index = I.ScrollIndicator; break;
    default: return false;
  }
  // The XKB indicator bit is preferred. When it cannot be read, the core modifier bit is used
  // instead.
  if (I.HasXkb && index >= 0) {
    unsigned state = 0;
    if (XkbGetIndicatorState(I.Dpy, XkbUseCoreKbd, &state) == Success) return (state & (1u << index)) != 0;
  }
  // Scroll Lock has no modifier, and NumLockMask may be 0. Either case reports off when no
  // indicator answers.
  if (!modifier) return false;
  Window root = 0, child = 0;
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  XQueryPointer(I.Dpy, I.Root, &root, &child, &rx, &ry, &wx, &wy, &mask);
  return (mask & modifier) != 0;
}

void TX11Backend::Sync() { XSync(FImpl->Dpy, False); }

// The timeout is held to at least 1, so 0 becomes 1 ms.
void TX11Backend::SetClipboardTimeout(int ms) { FImpl->ClipTimeoutMs = std::max(1, ms); }

// The threshold is held to at least one byte.
void TX11Backend::SetIncrementalThreshold(size_t bytes) { FImpl->IncrThreshold = std::max<size_t>(1, bytes); }

// [SECTION] Display

std::vector<TDisplayMonitor> TX11Backend::Monitors() {
  TImpl& I = *FImpl;
  // Once built, the list is returned from the cache until MonitorsValid is cleared.
  if (I.MonitorsValid) return I.MonitorCache;
  std::vector<TDisplayMonitor> list;
  if (I.HasRandr) {
    int count = 0;
    // Only active monitors are listed, and those with no area are skipped.
    if (XRRMonitorInfo* m = XRRGetMonitors(I.Dpy, I.Root, True, &count)) {
      for (int i = 0; i < count; ++i) {
        TDisplayMonitor mon;
        mon.Bounds = {m[i].x, m[i].y, m[i].x + m[i].width, m[i].y + m[i].height};
        mon.Primary = m[i].primary != 0;
        if (!mon.Bounds.IsEmpty()) list.push_back(mon);
      }
      XRRFreeMonitors(m);
    }
  }
  // Without RandR, or with no usable monitor, the whole screen serves as the single monitor.
  if (list.empty()) {
    TDisplayMonitor mon;
    mon.Bounds = {0, 0, DisplayWidth(I.Dpy, I.Screen), DisplayHeight(I.Dpy, I.Screen)};
    list.push_back(mon);
  }
  // The primary one first; one of them is primary.
  auto primary = std::find_if(list.begin(), list.end(), [](const TDisplayMonitor& m) { return m.Primary; });
  if (primary == list.end()) {
    list.front().Primary = true;
  } else {
    // The rotation moves the primary to the front and keeps the others in order: [A, B, P, C]
    // becomes [P, A, B, C].
    std::rotate(list.begin(), primary, primary + 1);
  }
  // The window manager's work area (of the current desktop) cut to each monitor.
  const std::vector<long> area = I.ReadLongs(I.Root, I.A.NetWorkArea, XA_CARDINAL);
  const std::vector<long> desk = I.ReadLongs(I.Root, I.A.NetCurrentDesktop, XA_CARDINAL);
  // _NET_WORKAREA holds x, y, width and height for each desktop. An index whose entry is missing
  // falls back to desktop 0; desktop 1, for instance, needs 8 values.
  size_t d = desk.empty() ? 0 : size_t(std::max(0L, desk[0]));
  if (area.size() < 4 * (d + 1)) d = 0;
  for (TDisplayMonitor& m : list) {
    m.WorkArea = m.Bounds;
    if (area.size() >= 4 * (d + 1)) {
      // A work area of x 0, y 32, width 1920, height 1048 cut to the monitor {0,0,1920,1080} gives
      // {0,32,1920,1080}. If there is no overlap, or no usable property, the work area is the
      // whole monitor.
      const TRect work{int(area[4 * d]), int(area[4 * d + 1]), int(area[4 * d] + area[4 * d + 2]),
                       int(area[4 * d + 1] + area[4 * d + 3])};
      const TRect cut = IntersectRect(m.Bounds, work);
      if (!cut.IsEmpty()) m.WorkArea = cut;
    }
  }
  I.MonitorCache = list;
  I.MonitorsValid = true;
  return list;
}

void TX11Backend::Beep(unsigned /*type*/) {
  // The volume percent 0 means the server's base volume; the type argument is ignored.
  XBell(FImpl->Dpy, 0);
  XFlush(FImpl->Dpy);
}

// [SECTION] Waiting

bool TX11Backend::PollEvent(TInputEvent& event) {
  TImpl& I = *FImpl;
  // Queued events come first. Otherwise one X event is read and handled, which may queue any
  // number of events, and the loop repeats.
  for (;;) {
    if (!I.Events.empty()) {
      event = std::move(I.Events.front());
      I.Events.pop_front();
      return true;
    }
    // XPending flushes the output buffer and reads what has arrived. Only when both the queue and
    // the connection are empty does it return false.
    if (XPending(I.Dpy) <= 0) {
      I.DropStaleOutgoing();
      return false;
    }
    XEvent e;
    XNextEvent(I.Dpy, &e);
    I.Handle(e);
  }
}

void TX11Backend::WaitForEvents(int timeoutMs) {
  TImpl& I = *FImpl;
  // Returns at once when anything is already waiting, so poll never sleeps on events that are
  // already queued.
  if (!I.Events.empty() || XPending(I.Dpy) > 0) return;  // XPending also sends what is buffered
  pollfd fds[2] = {{I.Fd, POLLIN, 0}, {I.WakePipe[0], POLLIN, 0}};
  const int n = I.WakePipe[0] >= 0 ? 2 : 1;
  // A negative timeout waits without limit. An interrupted poll returns like a wake-up; any other
  // poll failure returns without draining.
  if (poll(fds, nfds_t(n), timeoutMs < 0 ? -1 : timeoutMs) < 0 && errno != EINTR) return;
  if (I.WakePipe[0] >= 0) {
    char buf[64];
    // The pipe is drained until the non-blocking read fails, so the next wait blocks again.
    // Several Wake calls collapse into one wake-up.
    while (read(I.WakePipe[0], buf, sizeof buf) > 0) {
    }
  }
}

void TX11Backend::Wake() {
  const int fd = FImpl->WakePipe[1];
  // No pipe means nothing to wake.
  if (fd < 0) return;
  const char c = 1;
  // A full pipe already wakes the waiter.
  [[maybe_unused]] const ssize_t n = write(fd, &c, 1);
}
