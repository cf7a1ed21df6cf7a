// The X11 backend against a real X server: a private Xvfb started for the
// run when no DISPLAY is set. Input is injected through the XTEST extension
// on a second connection (the "probe"), which also reads back what the
// server holds: window attributes, properties, shapes, pixels.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/gfx/graphics.h"
#include "host/wm/backendselect.h"
#include "host/ui/edits.h"
#include "host/ui/forms.h"
#include "host/wm/headless.h"
#include "host/ui/menus.h"
#include "host/ui/pictures.h"
#include "host/ui/stdctrls.h"
#include "host/wm/wndstate.h"
#include "host/wm/x11backend.h"
#include "tests/wm/x11/xvfb_env.h"

// Xlib names a type "Screen", the class library its screen object: the X
// headers see their type under another name in this file.
#define Screen XlibScreen
#include "host/wm/x11internal.h"

#include <X11/extensions/XTest.h>
#undef Screen

namespace {

// Milliseconds on the steady clock, so that the deadlines built from it in PumpUntil and the
// waiting lambdas don't move when the wall clock is changed.
uint64_t NowMs() {
  return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

// [SECTION] A target that records and paints

struct TRec : public IWindowTarget {
  // Copies of every message the target received, in arrival order, including those a Handler
  // consumed or that were painted; Of and Count search this list.
  std::vector<TMessage> Log;
  // When set, WM_PAINT is answered by running this between BeginPaint and EndPaint; when empty,
  // WM_PAINT falls through to DefWindowProc like any other message.
  std::function<void(TCanvas&, const TRect&)> Paint;
  // Asked first for each message; returning true ends the handling there, so neither Paint nor
  // DefWindowProc runs, though the message is already logged.
  std::function<bool(HWND, TMessage&)> Handler;
  // Counts only paint passes that ran Paint; the exposure check compares it before and after to
  // prove no paint code ran.
  int Paints = 0;

  // Order of steps: log, then Handler, then Paint for WM_PAINT, then the default procedure for
  // everything left.
  void WindowMessage(HWND hwnd, TMessage& m) override {
    Log.push_back(m);
    if (Handler && Handler(hwnd, m)) return;
    if (m.Msg == WM_PAINT && Paint) {
      TPaintStruct ps;
      HDC dc = BeginPaint(hwnd, ps);
      ++Paints;
      TRect client;
      GetClientRect(hwnd, client);
      // The callback always gets the whole client rectangle, not the invalid part, so a Paint that
      // fills `client` redraws everything it is given.
      Paint(*dc, client);
      EndPaint(hwnd, ps);
      return;
    }
    DefWindowProc(hwnd, m);
  }

  // Returns copies of the logged messages with the given Msg, oldest first; an empty vector when
  // none arrived.
  std::vector<TMessage> Of(UINT msg) const {
    std::vector<TMessage> out;
    for (const TMessage& m : Log) {
      if (m.Msg == msg) out.push_back(m);
    }
    return out;
  }
  size_t Count(UINT msg) const { return Of(msg).size(); }
};

// [SECTION] The fixture

class X11Test : public ::testing::Test {
protected:
  // Skips without a server, opens the backend with the options the subclass chooses, installs it
  // as the global backend so CreateWindowEx and friends reach it, then opens the probe, a second
  // connection that must support XTEST for the fake input below.
  void SetUp() override {
    // A skip in SetUp leaves the test body unrun but TearDown still runs, which is why TearDown
    // checks Probe before using it.
    if (!gServerReady) GTEST_SKIP() << "no X server (Xvfb missing and DISPLAY unset)";
    FBackend = TX11Backend::Open(Options());
    ASSERT_TRUE(FBackend) << "cannot open the display";
    SetBackend(FBackend.get());
    Probe = XOpenDisplay(nullptr);
    ASSERT_NE(Probe, nullptr);
    int ev = 0, err = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(Probe, &ev, &err, &major, &minor)) << "the server has no XTEST";
    Root = DefaultRootWindow(Probe);
  }

  void TearDown() override {
    FBackend.reset();  // destroys every window and uninstalls itself
    if (Probe) {
      // Leave no key or button pressed for the next test.
      XTestFakeButtonEvent(Probe, 1, False, CurrentTime);
      // Waits until the server has processed the button release before the probe connection goes
      // away.
      XSync(Probe, False);
      XCloseDisplay(Probe);
    }
  }

  // Hook for subclasses: the parameterised pixel test overrides it to switch shared memory on or
  // off.
  virtual TX11Options Options() { return {}; }

  // Only valid after SetUp opened the backend.
  TX11Backend& X() { return *FBackend; }

  // A deque keeps references to earlier targets valid when more are added; the targets live until
  // the fixture is destroyed, after TearDown has destroyed every window that points at them.
  TRec& NewTarget() {
    FTargets.emplace_back();
    return FTargets.back();
  }

  // Creates a top-level window through the window manager with WS_VISIBLE always added, a white
  // background and `rec` as the target; `owner` goes in as the parent, which the dialog test reads
  // back as the transient-for window.
  HWND MakeTop(TRec& rec, const TRect& r, DWORD style = WS_OVERLAPPEDWINDOW, DWORD exStyle = 0, HWND owner = nullptr,
               const std::string& caption = "Form") {
    TCreateInfo ci;
    ci.ClassName = "X11Test";
    ci.Caption = caption;
    ci.Style = style | WS_VISIBLE;
    ci.ExStyle = exStyle;
    // TRect is Left, Top, Right, Bottom: {120, 90, 420, 290} becomes X 120, Y 90, Width 300,
    // Height 200.
    ci.X = r.Left;
    ci.Y = r.Top;
    ci.Width = r.Width();
    ci.Height = r.Height();
    ci.Parent = owner;
    ci.Background = clWhite;
    ci.Target = &rec;
    return CreateWindowEx(ci);
  }

  // The X window stored in the record wm::Root returns for hwnd, as an Xlib Window.
  static Window NativeOf(HWND hwnd) { return Window(wm::Root(hwnd)->Native); }

  // Runs the message loop until done() holds or the time is up.
  bool PumpUntil(const std::function<bool()>& done, int ms = 3000) {
    // One deadline for the whole wait, however many rounds it takes.
    const uint64_t end = NowMs() + uint64_t(ms);
    for (;;) {
      // Messages are processed before done() is checked, and done() is checked before the
      // deadline, so a condition met in the last round still counts.
      ProcessPendingMessages();
      if (done()) return true;
      if (NowMs() >= end) return false;
      // Makes the server finish the probe's own requests (fake input, property changes) first, so
      // the events they cause are queued for the backend before it waits.
      XSync(Probe, False);
      // Each wait is capped at 10 ms, so the deadline is checked regularly even when no event
      // comes.
      Backend().WaitForEvents(10);
    }
  }

  // False when the window no longer exists (the query fails), is unmapped, or has an unmapped
  // ancestor.
  bool Viewable(Window w) {
    XWindowAttributes a{};
    return XGetWindowAttributes(Probe, w, &a) && a.map_state == IsViewable;
  }

  // The server's focus window as the probe sees it, which may be a window of another client.
  Window FocusedWindow() {
    Window w = 0;
    int revert = 0;
    XGetInputFocus(Probe, &w, &revert);
    return w;
  }

  // A form shown, focused and painted.
  HWND ShownForm(TRec& rec, const TRect& r, DWORD style = WS_OVERLAPPEDWINDOW) {
    HWND h = MakeTop(rec, r, style);
    // EXPECT rather than ASSERT because gtest's fatal assertions only work in functions returning
    // void; on a timeout the test goes on with the window as it is.
    EXPECT_TRUE(PumpUntil([&] { return Viewable(NativeOf(h)) && FocusedWindow() == NativeOf(h); }));
    return h;
  }

  // Reads up to 64 atoms; an empty vector when the property is missing, has another type or
  // format, or the read fails.
  std::vector<Atom> AtomsOf(Window w, const char* property) {
    std::vector<Atom> out;
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(Probe, w, XInternAtom(Probe, property, False), 0, 64, False, XA_ATOM, &type, &format, &n,
                           &after, &data) == Success &&
        data && format == 32) {
      // Xlib hands format-32 data back as an array of long, whatever the size of long, hence the
      // long pointer.
      const long* v = reinterpret_cast<const long*>(data);
      for (unsigned long i = 0; i < n; ++i) out.push_back(Atom(v[i]));
    }
    // Freed whenever Xlib returned data, also when the format check rejected it.
    if (data) XFree(data);
    return out;
  }

  // Like AtomsOf with a caller-chosen type; the 64-long limit covers the icons used here, of at
  // most 2 + 6 longs.
  std::vector<long> LongsOf(Window w, const char* property, Atom type) {
    std::vector<long> out;
    Atom actual = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(Probe, w, XInternAtom(Probe, property, False), 0, 64, False, type, &actual, &format, &n,
                           &after, &data) == Success &&
        data && format == 32) {
      const long* v = reinterpret_cast<const long*>(data);
      out.assign(v, v + n);
    }
    if (data) XFree(data);
    return out;
  }

  // Reads up to 1024 32-bit units of a UTF8_STRING property; with format 8 the item count n is the
  // byte count, so the text is taken as raw bytes.
  std::string Utf8Of(Window w, const char* property) {
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(Probe, w, XInternAtom(Probe, property, False), 0, 1024, False,
                           XInternAtom(Probe, "UTF8_STRING", False), &type, &format, &n, &after, &data) == Success &&
        data)
      out.assign(reinterpret_cast<const char*>(data), n);
    if (data) XFree(data);
    return out;
  }

  // Interns the atom if the server doesn't know it yet, so looking up a name nobody has set still
  // yields a valid atom that simply matches nothing.
  Atom AtomNamed(const char* name) { return XInternAtom(Probe, name, False); }

  // True when the list holds the atom for `name`.
  bool Has(const std::vector<Atom>& list, const char* name) {
    return std::find(list.begin(), list.end(), AtomNamed(name)) != list.end();
  }

  // The window's pixels as the server has them (0x00RRGGBB).
  TSurface ServerPixels(Window w) {
    // The window's current size decides the image size; if XGetImage fails an empty surface is
    // returned.
    XWindowAttributes a{};
    XGetWindowAttributes(Probe, w, &a);
    TSurface s(a.width, a.height, 0);
    XImage* img = XGetImage(Probe, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!img) return TSurface();
    for (int y = 0; y < a.height; ++y) {
      // Only the low 24 bits of each pixel value are kept, so they can be compared with the
      // backend's 0x00RRGGBB buffers.
      for (int x = 0; x < a.width; ++x) s.SetPixel(x, y, uint32_t(XGetPixel(img, x, y) & 0xFFFFFF));
    }
    XDestroyImage(img);
    return s;
  }

  // Surfaces of different sizes never match; two empty surfaces do.
  static bool SamePixels(const TSurface& a, const TSurface& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y) {
      for (int x = 0; x < a.Width(); ++x) {
        if (a.Row(y)[x] != b.Row(y)[x]) return false;
      }
    }
    return true;
  }

  // Client coordinates of hwnd to screen coordinates, on a copy of the point.
  TPoint ScreenOf(HWND hwnd, TPoint client) {
    ClientToScreen(hwnd, client);
    return client;
  }

  // ---- XTEST input
  void MoveTo(TPoint screen) {
    // Screen -1 means the current screen; the motion is absolute in root coordinates. XFlush only
    // sends the request; PumpUntil's XSync later waits for it to be processed.
    XTestFakeMotionEvent(Probe, -1, screen.X, screen.Y, CurrentTime);
    XFlush(Probe);
  }
  // X button numbers as the tests use them: 1 for the left button, 4 and 5 for the vertical wheel,
  // 7 for a horizontal step.
  void Button(unsigned button, bool down) {
    XTestFakeButtonEvent(Probe, button, down ? True : False, CurrentTime);
    XFlush(Probe);
  }
  // The keysym is looked up in the server's current keymap; a symbol with no key fails the test
  // instead of sending key code 0.
  void Key(KeySym sym, bool down) {
    const KeyCode code = XKeysymToKeycode(Probe, sym);
    ASSERT_NE(code, 0) << "no key for symbol " << sym;
    XTestFakeKeyEvent(Probe, code, down ? True : False, CurrentTime);
    XFlush(Probe);
  }
  // Press and release; a modifier held across taps is pressed and released by separate Key calls
  // around them.
  void Tap(KeySym sym) {
    Key(sym, true);
    Key(sym, false);
  }

  // Requests on the probe and on the backend's connection are ordered only within each connection,
  // hence the XSync and X().Sync calls before the probe reads back what the backend did.
  Display* Probe = nullptr;
  Window Root = 0;

private:
  // Reset in TearDown before the probe closes, destroying the backend's windows first.
  std::unique_ptr<TX11Backend> FBackend;
  std::deque<TRec> FTargets;
};

// [SECTION] Key symbols (no server needed)

TEST(X11Keys, SymbolsMapToVirtualKeys) {
  // A keysym, the hardware key code it arrived on, and the virtual key expected; 0 as Vk means no
  // virtual key.
  struct TCase {
    KeySym Sym;
    unsigned Code;
    int Vk;
  };
  // Both arguments matter: the same symbol can meet different codes, and symbols with no Latin
  // meaning are decided by the code alone, as the comments below say.
  const TCase cases[] = {
      {XK_a, 38, 'A'}, {XK_A, 38, 'A'}, {XK_z, 52, 'Z'}, {XK_1, 10, '1'}, {XK_0, 19, '0'},
      {XK_F1, 67, VK_F1}, {XK_F12, 96, VK_F12}, {XK_F24, 0, VK_F24},
      {XK_Left, 113, VK_LEFT}, {XK_Up, 111, VK_UP}, {XK_Right, 114, VK_RIGHT}, {XK_Down, 116, VK_DOWN},
      {XK_Home, 110, VK_HOME}, {XK_End, 115, VK_END}, {XK_Prior, 112, VK_PRIOR}, {XK_Next, 117, VK_NEXT},
      {XK_Insert, 118, VK_INSERT}, {XK_Delete, 119, VK_DELETE}, {XK_BackSpace, 22, VK_BACK},
      {XK_Tab, 23, VK_TAB}, {XK_ISO_Left_Tab, 23, VK_TAB}, {XK_Return, 36, VK_RETURN},
      {XK_Escape, 9, VK_ESCAPE}, {XK_space, 65, VK_SPACE},
      {XK_Shift_L, 50, VK_LSHIFT}, {XK_Shift_R, 62, VK_RSHIFT}, {XK_Control_L, 37, VK_LCONTROL},
      {XK_Control_R, 105, VK_RCONTROL}, {XK_Alt_L, 64, VK_LMENU}, {XK_Alt_R, 108, VK_RMENU},
      {XK_ISO_Level3_Shift, 108, VK_RMENU}, {XK_Super_L, 133, VK_LWIN}, {XK_Menu, 135, VK_APPS},
      {XK_Caps_Lock, 66, VK_CAPITAL}, {XK_Num_Lock, 77, VK_NUMLOCK}, {XK_Scroll_Lock, 78, VK_SCROLL},
      {XK_Print, 107, VK_SNAPSHOT}, {XK_Pause, 127, VK_PAUSE},
      // The keypad: digits with Num Lock, navigation without.
      {XK_KP_7, 79, VK_NUMPAD7}, {XK_KP_Home, 79, VK_HOME}, {XK_KP_0, 90, VK_NUMPAD0}, {XK_KP_Insert, 90, VK_INSERT},
      {XK_KP_Decimal, 91, VK_DECIMAL}, {XK_KP_Delete, 91, VK_DELETE}, {XK_KP_Begin, 84, VK_CLEAR},
      {XK_KP_Enter, 104, VK_RETURN}, {XK_KP_Add, 86, VK_ADD}, {XK_KP_Subtract, 82, VK_SUBTRACT},
      {XK_KP_Multiply, 63, VK_MULTIPLY}, {XK_KP_Divide, 106, VK_DIVIDE},
      // Punctuation by the US meaning of the unshifted symbol.
      {XK_semicolon, 47, VK_OEM_1}, {XK_equal, 21, VK_OEM_PLUS}, {XK_comma, 59, VK_OEM_COMMA},
      {XK_minus, 20, VK_OEM_MINUS}, {XK_period, 60, VK_OEM_PERIOD}, {XK_slash, 61, VK_OEM_2},
      {XK_grave, 49, VK_OEM_3}, {XK_bracketleft, 34, VK_OEM_4}, {XK_backslash, 51, VK_OEM_5},
      {XK_bracketright, 35, VK_OEM_6}, {XK_apostrophe, 48, VK_OEM_7},
      // A German layout's minus sits where US has the slash: the symbol wins.
      {XK_minus, 61, VK_OEM_MINUS},
      // Symbols without a Latin meaning fall back to the US position.
      {XK_Cyrillic_ef, 38, 'A'}, {XK_Cyrillic_ya, 52, 'Z'}, {XK_dead_acute, 48, VK_OEM_7},
      {XK_adiaeresis, 48, VK_OEM_7}, {XK_ampersand, 10, '1'}, {XK_less, 94, VK_OEM_102},
      {NoSymbol, 200, 0}, {XK_VoidSymbol, 0, 0},
  };
  // The failure message names the symbol in hex and the code, so a bad row can be found in the
  // table.
  for (const TCase& c : cases) {
    EXPECT_EQ(x11::KeySymToVk(c.Sym, c.Code), c.Vk) << "symbol 0x" << std::hex << c.Sym << std::dec << " code "
                                                   << c.Code;
  }
}

// Printable symbols give their UTF-8 text; keysyms of the form 0x1000000 plus a code point give
// that code point, including ones above U+FFFF as a four-byte sequence; keypad digits and the
// keypad decimal give their characters; function and modifier keys give an empty string.
TEST(X11Keys, SymbolsTypeText) {
  EXPECT_EQ(x11::KeySymToUtf8(XK_a), "a");
  EXPECT_EQ(x11::KeySymToUtf8(XK_A), "A");
  EXPECT_EQ(x11::KeySymToUtf8(XK_eacute), "\xC3\xA9");
  EXPECT_EQ(x11::KeySymToUtf8(0x10020AC), "\xE2\x82\xAC");  // a Unicode key symbol
  EXPECT_EQ(x11::KeySymToUtf8(0x1F600 | 0x1000000), "\xF0\x9F\x98\x80");
  EXPECT_EQ(x11::KeySymToUtf8(XK_KP_5), "5");
  EXPECT_EQ(x11::KeySymToUtf8(XK_KP_Decimal), ".");
  EXPECT_EQ(x11::KeySymToUtf8(XK_F1), "");
  EXPECT_EQ(x11::KeySymToUtf8(XK_Shift_L), "");
}

// IDC_ARROW and 0 share a shape, and an unknown id such as 123456 falls back to the arrow; the
// other pairs only have to differ from each other.
TEST(X11Keys, CursorIdsHaveShapes) {
  EXPECT_EQ(x11::CursorShapeOf(IDC_ARROW), x11::CursorShapeOf(0));
  EXPECT_NE(x11::CursorShapeOf(IDC_IBEAM), x11::CursorShapeOf(IDC_ARROW));
  EXPECT_NE(x11::CursorShapeOf(IDC_SIZEWE), x11::CursorShapeOf(IDC_SIZENS));
  EXPECT_NE(x11::CursorShapeOf(IDC_SIZENWSE), x11::CursorShapeOf(IDC_SIZENESW));
  EXPECT_NE(x11::CursorShapeOf(IDC_HAND), x11::CursorShapeOf(IDC_ARROW));
  EXPECT_NE(x11::CursorShapeOf(IDC_NO), x11::CursorShapeOf(IDC_ARROW));
  EXPECT_EQ(x11::CursorShapeOf(123456), x11::CursorShapeOf(IDC_ARROW));
}

// [SECTION] Choosing the backend

TEST(X11Select, DisplayOrHeadless) {
  // Needs a reachable display for the first check.
  if (!gServerReady) GTEST_SKIP() << "no X server";
  // false asks for the display and must get the X11 backend; true forces the headless one. Each
  // temporary backend is destroyed at the end of its statement.
  EXPECT_NE(dynamic_cast<TX11Backend*>(CreateDefaultBackend(false).get()), nullptr) << "a display opens";
  EXPECT_NE(dynamic_cast<THeadlessBackend*>(CreateDefaultBackend(true).get()), nullptr) << "asked for headless";
  // Kept as a std::string so the variable can be restored after it is overwritten.
  const std::string display = std::getenv("DISPLAY");
  setenv("DISPLAY", ":4095", 1);  // nobody there
  // With no server on that display the open fails and the default backend must fall back to
  // headless.
  std::unique_ptr<IBackend> fallback = CreateDefaultBackend(false);
  // Restored straight after the attempt, before any check, so later tests talk to the real
  // display.
  setenv("DISPLAY", display.c_str(), 1);
  EXPECT_NE(dynamic_cast<THeadlessBackend*>(fallback.get()), nullptr);
}

TEST(X11Select, ProgramBackendIsInstalledForItsLifetime) {
  if (!gServerReady) GTEST_SKIP() << "no X server";
  {
    // TProgramBackend installs itself as the global backend while it lives, which the next two
    // checks confirm.
    TProgramBackend program;
    EXPECT_TRUE(program.IsX11());
    EXPECT_EQ(&Backend(), &program.Get());
    TRec rec;
    TCreateInfo ci;
    ci.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    ci.Width = 100;
    ci.Height = 80;
    ci.Target = &rec;
    // A window created while the program backend is installed must be a real window of it.
    EXPECT_TRUE(IsWindow(CreateWindowEx(ci)));
  }
  // Gone: the window manager falls back to a headless screen of its own.
  EXPECT_NE(dynamic_cast<THeadlessBackend*>(&Backend()), nullptr);
  // Clears the headless fallback installed when the program backend went away.
  SetBackend(nullptr);
}

// [SECTION] Windows

TEST_F(X11Test, FormMapsWithItsTitleAndBounds) {
  // The title mixes ASCII with multi-byte UTF-8, so the _NET_WM_NAME check below also tests the
  // encoding.
  TRec& rec = NewTarget();
  const std::string title = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93";
  HWND form = MakeTop(rec, {120, 90, 420, 290}, WS_OVERLAPPEDWINDOW, 0, nullptr, title);
  const Window w = NativeOf(form);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(w); }));
  // The client window must stay managed (no override-redirect) and take the rectangle's size: 420
  // - 120 = 300 wide, 290 - 90 = 200 high.
  XWindowAttributes a{};
  XGetWindowAttributes(Probe, w, &a);
  EXPECT_FALSE(a.override_redirect);
  EXPECT_EQ(a.width, 300);
  EXPECT_EQ(a.height, 200);
  int x = 0, y = 0;
  Window child = 0;
  // Position relative to the root, so it holds even when a window manager has reparented the
  // window into a frame.
  XTranslateCoordinates(Probe, w, Root, 0, 0, &x, &y, &child);
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 90);
  EXPECT_EQ(Utf8Of(w, "_NET_WM_NAME"), title);
  Atom* protocols = nullptr;
  int count = 0;
  // WM_DELETE_WINDOW must be announced so that a close button arrives as a client message, which
  // CloseButtonBecomesWmClose relies on.
  ASSERT_TRUE(XGetWMProtocols(Probe, w, &protocols, &count));
  std::vector<Atom> list(protocols, protocols + count);
  XFree(protocols);
  EXPECT_TRUE(Has(list, "WM_DELETE_WINDOW"));
  EXPECT_TRUE(Has(AtomsOf(w, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_NORMAL"));
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(Probe, w, &hints, &supplied));
  // StaticGravity makes the requested position that of the client area rather than of a frame a
  // window manager adds.
  EXPECT_EQ(hints.win_gravity, StaticGravity);
  EXPECT_FALSE(hints.flags & PMaxSize) << "a sizeable form has no fixed size";

  // The rename is seen on the server only after the backend has processed it, hence the pumping
  // wait.
  SetWindowText(form, "Renamed");
  EXPECT_TRUE(PumpUntil([&] { return Utf8Of(w, "_NET_WM_NAME") == "Renamed"; }));
}

// Five windows of different kinds, each checked for the hints the backend sets: type,
// transient-for, size limits, Motif decorations, icon and stacking state.
TEST_F(X11Test, KindsOwnersAndBordersBecomeHints) {
  TRec& ownerRec = NewTarget();
  HWND owner = MakeTop(ownerRec, {40, 40, 340, 240});
  TRec& dlgRec = NewTarget();
  HWND dialog =
      MakeTop(dlgRec, {400, 40, 600, 160}, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, owner, "Dialog");
  TRec& toolRec = NewTarget();
  HWND tool = MakeTop(toolRec, {400, 200, 550, 300}, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW,
                      owner, "Tool");
  TRec& bareRec = NewTarget();
  HWND bare = MakeTop(bareRec, {40, 400, 240, 500}, WS_POPUP, 0, nullptr, "Borderless");
  TRec& topRec = NewTarget();
  HWND top = MakeTop(topRec, {700, 400, 900, 500}, WS_OVERLAPPEDWINDOW, WS_EX_TOPMOST, nullptr, "On top");
  ASSERT_TRUE(PumpUntil([&] {
    return Viewable(NativeOf(dialog)) && Viewable(NativeOf(tool)) && Viewable(NativeOf(bare)) &&
           Viewable(NativeOf(top));
  }));

  const Window d = NativeOf(dialog);
  EXPECT_TRUE(Has(AtomsOf(d, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_DIALOG"));
  Window transientFor = 0;
  ASSERT_TRUE(XGetTransientForHint(Probe, d, &transientFor));
  EXPECT_EQ(transientFor, NativeOf(owner));
  // A dialog frame cannot be resized: min = max = its size.
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(Probe, d, &hints, &supplied));
  ASSERT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
  EXPECT_EQ(hints.min_width, 200);
  EXPECT_EQ(hints.max_width, 200);
  EXPECT_EQ(hints.min_height, 120);
  EXPECT_EQ(hints.max_height, 120);
  // _MOTIF_WM_HINTS is read with its own atom as the type and holds five longs: flags, functions,
  // decorations, input mode and status.
  const std::vector<long> dialogMotif = LongsOf(d, "_MOTIF_WM_HINTS", AtomNamed("_MOTIF_WM_HINTS"));
  ASSERT_EQ(dialogMotif.size(), 5u);
  EXPECT_FALSE(dialogMotif[1] & 2) << "no resize function";

  const Window t = NativeOf(tool);
  EXPECT_TRUE(Has(AtomsOf(t, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_UTILITY"));
  // A tool window with an owner also gets a transient-for hint.
  EXPECT_TRUE(XGetTransientForHint(Probe, t, &transientFor));

  // A borderless form stays managed but has no decorations.
  const Window b = NativeOf(bare);
  XWindowAttributes a{};
  XGetWindowAttributes(Probe, b, &a);
  EXPECT_FALSE(a.override_redirect);
  const std::vector<long> motif = LongsOf(b, "_MOTIF_WM_HINTS", AtomNamed("_MOTIF_WM_HINTS"));
  ASSERT_EQ(motif.size(), 5u);
  EXPECT_TRUE(motif[0] & 2) << "decorations given";
  EXPECT_EQ(motif[2], 0) << "and none of them";

  // A 2 x 1 icon becomes four longs: width, height, then one ARGB value per pixel with alpha 0xFF
  // added.
  TSurface icon(2, 1, 0);
  icon.SetPixel(0, 0, 0x123456);
  icon.SetPixel(1, 0, 0xABCDEF);
  // Set straight on the native window, and X().Sync makes sure the server has it before the probe
  // reads it.
  X().SetNativeWindowIcon(NativeOf(owner), icon);
  X().Sync();
  const std::vector<long> iconData = LongsOf(NativeOf(owner), "_NET_WM_ICON", XA_CARDINAL);
  ASSERT_EQ(iconData.size(), 4u);
  EXPECT_EQ(iconData[0], 2);
  EXPECT_EQ(iconData[1], 1);
  EXPECT_EQ(uint32_t(iconData[2]), 0xFF123456u) << "opaque ARGB";
  EXPECT_EQ(uint32_t(iconData[3]), 0xFFABCDEFu);

  // WS_EX_TOPMOST at creation gives _NET_WM_STATE_ABOVE; turning topmost off removes it again.
  EXPECT_TRUE(Has(AtomsOf(NativeOf(top), "_NET_WM_STATE"), "_NET_WM_STATE_ABOVE"));
  X().SetNativeWindowTopMost(NativeOf(top), false);
  X().Sync();
  EXPECT_FALSE(Has(AtomsOf(NativeOf(top), "_NET_WM_STATE"), "_NET_WM_STATE_ABOVE"));
}

TEST_F(X11Test, MovesGoBothWays) {
  TRec& rec = NewTarget();
  // Starts at 200 x 150 (300 - 100, 250 - 100).
  HWND form = MakeTop(rec, {100, 100, 300, 250});
  const Window w = NativeOf(form);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(w); }));

  // The program moves it: the server follows.
  SetWindowPos(form, nullptr, 150, 120, 260, 180, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(PumpUntil([&] {
    XWindowAttributes a{};
    XGetWindowAttributes(Probe, w, &a);
    return a.x == 150 && a.y == 120 && a.width == 260 && a.height == 180;
  }));
  // Someone else moves it (as a window manager would): the window manager's record follows.
  XMoveResizeWindow(Probe, w, 200, 210, 310, 190);
  XSync(Probe, False);
  ASSERT_TRUE(PumpUntil([&] {
    TRect r;
    GetWindowRect(form, r);
    // Position 200, 210 with size 310 x 190 gives the rectangle {200, 210, 200 + 310, 210 + 190} =
    // {200, 210, 510, 400}.
    return r == TRect{200, 210, 510, 400};
  }));
  EXPECT_GE(rec.Count(WM_SIZE), 1u);
  // The bounds kept for restoring follow a change made from outside as well.
  EXPECT_EQ(X().NormalBounds(w), (TRect{200, 210, 510, 400}));
}

TEST_F(X11Test, MaximizeWithoutAWindowManagerSetsTheStateProperty) {
  TRec& rec = NewTarget();
  HWND form = MakeTop(rec, {100, 100, 300, 250});
  const Window w = NativeOf(form);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(w); }));
  // Skipped only after mapping, since with a window manager present the state is the manager's
  // decision.
  if (X().HasWindowManager()) GTEST_SKIP() << "a window manager decides on the state";
  ShowWindow(form, SW_MAXIMIZE);
  // No pumping wait: the backend writes _NET_WM_STATE itself here, and its Sync is enough for the
  // probe to read the property.
  ProcessPendingMessages();
  X().Sync();
  const std::vector<Atom> state = AtomsOf(w, "_NET_WM_STATE");
  EXPECT_TRUE(Has(state, "_NET_WM_STATE_MAXIMIZED_VERT"));
  EXPECT_TRUE(Has(state, "_NET_WM_STATE_MAXIMIZED_HORZ"));
  EXPECT_EQ(X().NativeState(w), TNativeWindowState::Maximized);
  // The bounds from before maximizing are kept for the restore.
  EXPECT_EQ(X().NormalBounds(w), (TRect{100, 100, 300, 250}));
  ShowWindow(form, SW_RESTORE);
  ProcessPendingMessages();
  X().Sync();
  EXPECT_FALSE(Has(AtomsOf(w, "_NET_WM_STATE"), "_NET_WM_STATE_MAXIMIZED_VERT"));
  EXPECT_EQ(X().NativeState(w), TNativeWindowState::Normal);
}

TEST_F(X11Test, CloseButtonBecomesWmClose) {
  TRec& rec = NewTarget();
  HWND form = MakeTop(rec, {100, 100, 300, 250});
  const Window w = NativeOf(form);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(w); }));
  // Builds the WM_PROTOCOLS message a window manager sends when the close button is pressed: the
  // protocol atom first, then a timestamp.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = AtomNamed("WM_PROTOCOLS");
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(AtomNamed("WM_DELETE_WINDOW"));
  e.xclient.data.l[1] = CurrentTime;
  // With an empty event mask, XSendEvent delivers the event to the client that created the
  // destination window, here the backend.
  XSendEvent(Probe, w, False, NoEventMask, &e);
  XSync(Probe, False);
  ASSERT_TRUE(PumpUntil([&] { return rec.Count(WM_CLOSE) > 0; }));
  ASSERT_FALSE(rec.Of(WM_SYSCOMMAND).empty());
  // The low four bits of a system command are masked off before comparing with SC_CLOSE.
  EXPECT_EQ(rec.Of(WM_SYSCOMMAND).front().WParam & 0xFFF0, WPARAM(SC_CLOSE));
  EXPECT_FALSE(IsWindow(form)) << "the default WM_CLOSE destroys the window";
  // The server handles each connection's requests in its own order: the
  // destruction is certain to have happened once our connection synced.
  X().Sync();
  XWindowAttributes a{};
  // A destroyed window makes the attribute query fail.
  EXPECT_FALSE(XGetWindowAttributes(Probe, w, &a)) << "and its X window";
}

TEST_F(X11Test, ShapedWindowTakesTheRegionsRectangles) {
  TRec& rec = NewTarget();
  HWND form = MakeTop(rec, {100, 100, 300, 250}, WS_POPUP, 0, nullptr, "Shaped");
  const Window w = NativeOf(form);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(w); }));
  // Three rectangles of a 200 x 150 popup; the expected list is what TRegion::Rects yields for
  // them, and the server must return the same rectangles in the same order.
  const TRect parts[] = {{0, 0, 120, 20}, {0, 20, 30, 100}, {60, 40, 200, 60}};
  const TRegion shape = TRegion::FromRects(parts);
  const std::vector<TRect> expected = shape.Rects();
  SetWindowRgn(form, &shape, true);
  ProcessPendingMessages();
  X().Sync();

  int count = 0, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(Probe, w, ShapeBounding, &count, &ordering);
  std::vector<TRect> got;
  // XRectangle x, y, width, height become Left, Top, Right, Bottom.
  for (int i = 0; i < count; ++i)
    got.push_back({rects[i].x, rects[i].y, rects[i].x + rects[i].width, rects[i].y + rects[i].height});
  if (rects) XFree(rects);
  EXPECT_EQ(got, expected);

  // Removing the region leaves a single bounding rectangle the size of the whole window, 200 x
  // 150.
  SetWindowRgn(form, nullptr, true);
  ProcessPendingMessages();
  X().Sync();
  rects = XShapeGetRectangles(Probe, w, ShapeBounding, &count, &ordering);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(rects[0].width, 200);
  EXPECT_EQ(rects[0].height, 150);
  XFree(rects);
}

TEST_F(X11Test, MonitorsAndTheWorkArea) {
  std::vector<TDisplayMonitor> list = X().Monitors();
  ASSERT_FALSE(list.empty());
  EXPECT_TRUE(list.front().Primary);
  EXPECT_FALSE(list.front().Bounds.IsEmpty());
  // The first checks hold on any server; the rest needs the test's own server because it writes
  // root properties.
  if (!gOwnServer) GTEST_SKIP() << "the rest changes the root window's properties";
  // 1280 x 800 is the screen size the test expects of its own server.
  EXPECT_EQ(list.front().Bounds, (TRect{0, 0, 1280, 800}));
  EXPECT_EQ(list.front().WorkArea, list.front().Bounds) << "no work area announced";
  // _NET_WORKAREA is x, y, width, height: {0, 30, 1280, 730} becomes the rectangle {0, 30, 1280,
  // 30 + 730} = {0, 30, 1280, 760}.
  const long area[4] = {0, 30, 1280, 730};
  const Atom workArea = AtomNamed("_NET_WORKAREA");
  XChangeProperty(Probe, Root, workArea, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(area),
                  4);
  XSync(Probe, False);
  // Polled, so the check holds whether the backend reads the property on each call or updates a
  // cached value from events.
  EXPECT_TRUE(PumpUntil([&] { return X().Monitors().front().WorkArea == TRect{0, 30, 1280, 760}; }));
  TMonitorInfo info;
  // The same work area has to reach the Win32-style monitor query.
  EXPECT_TRUE(GetMonitorInfo(MonitorFromPoint({10, 10}, MONITOR_DEFAULTTONEAREST), info));
  EXPECT_EQ(info.rcWork, (TRect{0, 30, 1280, 760}));
  // With the property gone the work area falls back to the full monitor bounds.
  XDeleteProperty(Probe, Root, workArea);
  XSync(Probe, False);
  EXPECT_TRUE(PumpUntil([&] { return X().Monitors().front().WorkArea == TRect{0, 0, 1280, 800}; }));
}

// [SECTION] Pixels

class X11PresentTest : public X11Test, public ::testing::WithParamInterface<bool> {
protected:
  // The test parameter chooses whether the backend presents through shared memory or plain image
  // transfers.
  TX11Options Options() override {
    TX11Options options;
    options.UseSharedMemory = GetParam();
    return options;
  }
};

TEST_P(X11PresentTest, ServerShowsThePresentedBufferAndExposeRepaintsFromIt) {
  TX11Backend* backend = &X();
  TRec& rec = NewTarget();
  // White background, a red block covering x 10..59 and y 10..39, and a one-pixel column at x 100,
  // y 50..119.
  rec.Paint = [](TCanvas& c, const TRect& client) {
    c.Brush().SetColor(clWhite);
    c.FillRect(client);
    c.Brush().SetColor(clRed);
    c.FillRect({10, 10, 60, 40});
    c.Brush().SetColor(TColor(0x00C08040));  // 0x4080C0 as RGB
    c.FillRect({100, 50, 101, 120});          // a one-pixel column
  };
  HWND form = MakeTop(rec, {300, 200, 500, 350}, WS_POPUP, 0, nullptr, "Pixels");
  const Window w = NativeOf(form);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(w) && rec.Paints > 0; }));
  backend->Sync();

  // The backend's copy of the image last sent to the server for this window, 200 x 150 like the
  // popup.
  const TSurface presented = backend->PresentedImage(w);
  ASSERT_EQ(presented.Width(), 200);
  ASSERT_EQ(presented.Height(), 150);
  EXPECT_EQ(presented.Pixel(5, 5), 0xFFFFFFu);
  EXPECT_EQ(presented.Pixel(10, 10), 0xFF0000u);
  // Right and Bottom are exclusive: (59, 39) is red, (60, 40) is white again.
  EXPECT_EQ(presented.Pixel(59, 39), 0xFF0000u);
  EXPECT_EQ(presented.Pixel(60, 40), 0xFFFFFFu);
  EXPECT_EQ(presented.Pixel(100, 50), 0x4080C0u);
  EXPECT_EQ(presented.Pixel(101, 50), 0xFFFFFFu);
  // Shared memory is asserted only on the test's own server; without the parameter it must be off
  // everywhere.
  if (GetParam() && gOwnServer) {
    EXPECT_TRUE(backend->UsesSharedMemory());
  }
  if (!GetParam()) {
    EXPECT_FALSE(backend->UsesSharedMemory());
  }
  EXPECT_TRUE(SamePixels(presented, wm::Root(form)->BackBuffer)) << "all of the back buffer was presented";
  // After Sync the server's pixels must equal the presented copy.
  EXPECT_TRUE(SamePixels(ServerPixels(w), presented));

  // Cover the window and uncover it: the server asks for the pixels again,
  // which come from the copy without painting.
  const int paints = rec.Paints;
  // The cover is override-redirect so no window manager moves it, and black so covered pixels
  // differ; at 280, 180 with size 150 x 100 it overlaps the form at 300, 200 over a 130 x 80 area.
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = BlackPixel(Probe, DefaultScreen(Probe));
  const Window cover = XCreateWindow(Probe, Root, 280, 180, 150, 100, 0, CopyFromParent, InputOutput, CopyFromParent,
                                     CWOverrideRedirect | CWBackPixel, &a);
  // Mapping and then destroying the cover makes the server send the form an expose event for the
  // uncovered area.
  XMapRaised(Probe, cover);
  XSync(Probe, False);
  XDestroyWindow(Probe, cover);
  XSync(Probe, False);
  if (gOwnServer) {
    EXPECT_FALSE(SamePixels(ServerPixels(w), presented)) << "without backing store the covered pixels are lost";
  }
  // The backend answers the exposure from its presented copy, so the pixels come back without any
  // Paint call.
  EXPECT_TRUE(PumpUntil([&] { return SamePixels(ServerPixels(w), presented); }));
  EXPECT_EQ(rec.Paints, paints) << "no paint code ran for the exposure";

  // A partial repaint arrives as its damaged rectangle.
  rec.Paint = [](TCanvas& c, const TRect&) {
    c.Brush().SetColor(clBlue);
    c.FillRect({150, 100, 200, 150});
  };
  // The bottom-right 50 x 50 corner of the 200 x 150 window; the new Paint fills only that, so
  // (160, 110) turns blue while the rest of the back buffer keeps the red block at (10, 10).
  const TRect dirty{150, 100, 200, 150};
  InvalidateRect(form, &dirty, false);
  // Waits on the presented copy first, then Sync makes the server's pixels comparable.
  ASSERT_TRUE(PumpUntil([&] { return backend->PresentedImage(w).Pixel(160, 110) == 0x0000FFu; }));
  backend->Sync();
  const TSurface after = ServerPixels(w);
  EXPECT_EQ(after.Pixel(160, 110), 0x0000FFu);
  EXPECT_EQ(after.Pixel(10, 10), 0xFF0000u) << "the rest stays";
  EXPECT_TRUE(SamePixels(after, backend->PresentedImage(w)));
}

INSTANTIATE_TEST_SUITE_P(Transfer, X11PresentTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? std::string("SharedMemory") : std::string("PutImage"); });

// [SECTION] Input

TEST_F(X11Test, ClickAndTypeReachTheTarget) {
  TRec& rec = NewTarget();
  // Waits until the form is both mapped and focused, so that keys go to it.
  HWND form = ShownForm(rec, {100, 100, 500, 400});
  MoveTo(ScreenOf(form, {50, 60}));
  Button(1, true);
  Button(1, false);
  ASSERT_TRUE(PumpUntil([&] { return rec.Count(WM_LBUTTONUP) > 0; }));
  ASSERT_EQ(rec.Count(WM_LBUTTONDOWN), 1u);
  // Mouse positions arrive in client coordinates, the same (50, 60) the pointer was moved to.
  EXPECT_EQ(rec.Of(WM_LBUTTONDOWN).front().LParam, MAKELPARAM(50, 60));
  EXPECT_EQ(rec.Of(WM_LBUTTONUP).front().LParam, MAKELPARAM(50, 60));
  EXPECT_GE(rec.Count(WM_MOUSEMOVE), 1u);

  // Shift held across the tap of a gives 'A'; b and 1 are typed without it. That is three WM_CHAR
  // and four WM_KEYUP messages (shift, a, b, 1).
  Key(XK_Shift_L, true);
  Tap(XK_a);
  Key(XK_Shift_L, false);
  Tap(XK_b);
  Tap(XK_1);
  ASSERT_TRUE(PumpUntil([&] { return rec.Count(WM_CHAR) >= 3 && rec.Count(WM_KEYUP) >= 4; }));
  std::string typed;
  for (const TMessage& m : rec.Of(WM_CHAR)) typed += char(m.WParam);
  EXPECT_EQ(typed, "Ab1");
  std::vector<WPARAM> downs;
  for (const TMessage& m : rec.Of(WM_KEYDOWN)) downs.push_back(m.WParam);
  // Shift is reported as the generic VK_SHIFT, and letters as their capital virtual keys whatever
  // the shift state.
  EXPECT_EQ(downs, (std::vector<WPARAM>{VK_SHIFT, 'A', 'B', '1'}));
  // The high bit of GetKeyState is the down state.
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000) << "shift went up again";
}

TEST_F(X11Test, KeysWithoutTextAndControlCharacters) {
  TRec& rec = NewTarget();
  // Six taps or presses give six key-ups: Left, F5, Return, Delete, C and Control.
  ShownForm(rec, {100, 100, 500, 400});
  Tap(XK_Left);
  Tap(XK_F5);
  Tap(XK_Return);
  Tap(XK_Delete);
  Key(XK_Control_L, true);
  Tap(XK_c);
  Key(XK_Control_L, false);
  ASSERT_TRUE(PumpUntil([&] { return rec.Count(WM_KEYUP) >= 6; }));
  std::vector<WPARAM> downs;
  for (const TMessage& m : rec.Of(WM_KEYDOWN)) downs.push_back(m.WParam);
  EXPECT_EQ(downs, (std::vector<WPARAM>{VK_LEFT, VK_F5, VK_RETURN, VK_DELETE, VK_CONTROL, 'C'}));
  std::vector<WPARAM> chars;
  for (const TMessage& m : rec.Of(WM_CHAR)) chars.push_back(m.WParam);
  EXPECT_EQ(chars, (std::vector<WPARAM>{13, 3})) << "Enter and Ctrl+C type; arrows, F5 and Delete do not";
}

TEST_F(X11Test, WheelButtonsBecomeWheelMessages) {
  TRec& rec = NewTarget();
  HWND form = ShownForm(rec, {100, 100, 500, 400});
  // Every wheel press gives one message: button 4 +120 and button 5 -120 on the vertical wheel,
  // button 7 +120 on the horizontal one; the releases give none.
  MoveTo(ScreenOf(form, {30, 30}));
  Button(4, true);
  Button(4, false);
  Button(5, true);
  Button(5, false);
  Button(7, true);
  Button(7, false);
  ASSERT_TRUE(PumpUntil([&] { return rec.Count(WM_MOUSEWHEEL) >= 2 && rec.Count(WM_MOUSEHWHEEL) >= 1; }));
  const std::vector<TMessage> wheel = rec.Of(WM_MOUSEWHEEL);
  EXPECT_EQ(int16_t(wheel[0].WParamHi()), 120);
  EXPECT_EQ(int16_t(wheel[1].WParamHi()), -120);
  EXPECT_EQ(int16_t(rec.Of(WM_MOUSEHWHEEL)[0].WParamHi()), 120);
  // Wheel buttons must never turn into button-down messages.
  EXPECT_EQ(rec.Count(WM_LBUTTONDOWN) + rec.Count(WM_RBUTTONDOWN) + rec.Count(WM_MBUTTONDOWN), 0u);
}

TEST_F(X11Test, LockKeysFollowTheKeyboard) {
  TRec& rec = NewTarget();
  ShownForm(rec, {100, 100, 500, 400});
  // Starts from Caps Lock off, and the test turns it off again at the end.
  ASSERT_FALSE(X().LockKeyState(VK_CAPITAL));
  Tap(XK_Caps_Lock);
  ASSERT_TRUE(PumpUntil([&] { return X().LockKeyState(VK_CAPITAL) && rec.Count(WM_KEYUP) >= 1; }));
  // The low bit of GetKeyState is the toggle state.
  EXPECT_TRUE(GetKeyState(VK_CAPITAL) & 1);
  Tap(XK_q);
  ASSERT_TRUE(PumpUntil([&] { return rec.Count(WM_CHAR) >= 1; }));
  // With Caps Lock on, the q key types a capital letter.
  EXPECT_EQ(rec.Of(WM_CHAR).front().WParam, WPARAM('Q'));
  Tap(XK_Caps_Lock);
  // Three key-ups by then: Caps Lock, q and Caps Lock again.
  ASSERT_TRUE(PumpUntil([&] { return !X().LockKeyState(VK_CAPITAL) && rec.Count(WM_KEYUP) >= 3; }));
  EXPECT_FALSE(GetKeyState(VK_CAPITAL) & 1);
}

TEST_F(X11Test, PopupAppearsOnTopWithoutTakingFocus) {
  TRec& formRec = NewTarget();
  HWND form = ShownForm(formRec, {100, 100, 500, 400});
  TRec& popRec = NewTarget();
  // A popup that is topmost, a tool window and never activated is mapped override-redirect, so no
  // window manager touches it and the focus stays on the form.
  HWND popup = MakeTop(popRec, {150, 150, 300, 300}, WS_POPUP | WS_BORDER,
                       WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, form, "Menu");
  const Window p = NativeOf(popup);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(p); }));
  XWindowAttributes a{};
  XGetWindowAttributes(Probe, p, &a);
  EXPECT_TRUE(a.override_redirect);
  EXPECT_EQ(FocusedWindow(), NativeOf(form));
  EXPECT_EQ(GetActiveWindow(), form);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  ASSERT_TRUE(XQueryTree(Probe, Root, &root, &parent, &children, &count));
  // XQueryTree lists the root's children in stacking order, bottom first.
  std::vector<Window> stack(children, children + count);  // bottom first
  XFree(children);
  const auto formAt = std::find(stack.begin(), stack.end(), NativeOf(form));
  const auto popupAt = std::find(stack.begin(), stack.end(), p);
  ASSERT_NE(popupAt, stack.end());
  EXPECT_GT(popupAt, formAt) << "the popup is above the form";

  // A form shown (and raised) later stays below it.
  TRec& laterRec = NewTarget();
  // Even a form shown and focused after the popup must stay below it.
  HWND later = MakeTop(laterRec, {600, 100, 800, 300});
  ASSERT_TRUE(PumpUntil([&] { return Viewable(NativeOf(later)) && FocusedWindow() == NativeOf(later); }));
  ASSERT_TRUE(XQueryTree(Probe, Root, &root, &parent, &children, &count));
  stack.assign(children, children + count);
  XFree(children);
  EXPECT_GT(std::find(stack.begin(), stack.end(), p), std::find(stack.begin(), stack.end(), NativeOf(later)));
  // The focus goes back to the first form before the capture part.
  SetActiveWindow(form);
  ASSERT_TRUE(PumpUntil([&] { return FocusedWindow() == NativeOf(form); }));

  // A menu grabs the pointer: a click outside it still comes to it.
  SetCapture(popup);
  MoveTo(ScreenOf(form, {300, 250}));
  Button(1, true);
  Button(1, false);
  ASSERT_TRUE(PumpUntil([&] { return popRec.Count(WM_LBUTTONUP) > 0; }));
  const TMessage down = popRec.Of(WM_LBUTTONDOWN).front();
  // The expected position is the form's client point taken through screen coordinates into the
  // popup's client coordinates.
  TPoint expected{300, 250};
  ClientToScreen(form, expected);
  ScreenToClient(popup, expected);
  // Read as signed 16-bit values, as a point outside the popup can have negative coordinates.
  EXPECT_EQ(int16_t(down.LParam & 0xFFFF), expected.X);
  EXPECT_EQ(int16_t((down.LParam >> 16) & 0xFFFF), expected.Y);
  EXPECT_EQ(formRec.Count(WM_LBUTTONDOWN), 0u);
  ReleaseCapture();
}

// Wake from another thread has to end a wait that would otherwise last 20 seconds; the 30 ms sleep
// lets the wait begin first, and the limit of 10 seconds leaves a wide margin.
TEST_F(X11Test, WakeEndsAWaitFromAnotherThread) {
  std::atomic<bool> woke{false};
  std::thread waker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    woke = true;
    Backend().Wake();
  });
  const uint64_t start = NowMs();
  Backend().WaitForEvents(20000);
  const uint64_t waited = NowMs() - start;
  waker.join();
  EXPECT_TRUE(woke);
  EXPECT_LT(waited, 10000u) << "the wait ran into its timeout";
}

TEST_F(X11Test, FocusChangesBecomeActivation) {
  TRec& recA = NewTarget();
  HWND a = ShownForm(recA, {50, 50, 350, 250});
  TRec& recB = NewTarget();
  HWND b = ShownForm(recB, {400, 50, 700, 250});
  ASSERT_EQ(GetActiveWindow(), b);
  // Counts the WM_ACTIVATEAPP messages with WParam 0, which mark the program losing activation.
  auto appDeactivations = [](const TRec& r) {
    size_t n = 0;
    for (const TMessage& m : r.Of(WM_ACTIVATEAPP)) n += m.WParam == 0;
    return n;
  };

  // The window system moves the focus between our forms (as a window manager on a click).
  XSetInputFocus(Probe, NativeOf(a), RevertToParent, CurrentTime);
  XSync(Probe, False);
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == a; }));
  EXPECT_EQ(appDeactivations(recA) + appDeactivations(recB), 0u) << "the program stayed active";
  EXPECT_EQ(GetFocus(), a);

  // Another program's window takes it.
  const Window other = XCreateSimpleWindow(Probe, Root, 900, 500, 50, 50, 0, 0, 0);
  XMapWindow(Probe, other);
  XSync(Probe, False);
  XSetInputFocus(Probe, other, RevertToParent, CurrentTime);
  XSync(Probe, False);
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == nullptr; }));
  // Only the form active at the time, a, is told that the program lost activation.
  EXPECT_EQ(appDeactivations(recA), 1u);

  // And gives it back.
  XSetInputFocus(Probe, NativeOf(b), RevertToParent, CurrentTime);
  XSync(Probe, False);
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == b; }));
  EXPECT_EQ(GetFocus(), b);
  // Removes the foreign window so later tests don't see it.
  XDestroyWindow(Probe, other);
  XSync(Probe, False);
}

TEST_F(X11Test, KeyboardGrabSendsKeysToThePopup) {
  TRec& formRec = NewTarget();
  HWND form = ShownForm(formRec, {100, 100, 500, 400});
  TRec& popRec = NewTarget();
  HWND popup = MakeTop(popRec, {150, 150, 300, 300}, WS_POPUP, WS_EX_TOPMOST | WS_EX_NOACTIVATE, form, "Drop-down");
  ASSERT_TRUE(PumpUntil([&] { return Viewable(NativeOf(popup)); }));
  // Read the backend's own events here: which X window the key came to.
  auto nextKeyWindow = [&]() -> TNativeWindow {
    const uint64_t end = NowMs() + 3000;
    while (NowMs() < end) {
      TInputEvent e;
      while (X().PollEvent(e)) {
        if (e.Kind == TInputKind::KeyDown) return e.Window;
      }
      X().WaitForEvents(10);
    }
    return 0;
  };
  // While the keyboard is grabbed for the popup, keys go to it even though it never takes the
  // focus; after the grab ends they go to the focused form again.
  ASSERT_TRUE(X().GrabKeyboard(NativeOf(popup)));
  Tap(XK_Down);
  EXPECT_EQ(nextKeyWindow(), NativeOf(popup));
  X().UngrabKeyboard();
  Tap(XK_Down);
  EXPECT_EQ(nextKeyWindow(), NativeOf(form));
}

// A client that announces itself as a window manager (without managing
// anything): what the backend asks of a window manager arrives as messages.
TEST_F(X11Test, WindowManagerRequestsAndStates) {
  // Only on the test's own server, as it writes root properties that a real window manager owns.
  if (!gOwnServer) GTEST_SKIP() << "pretends to be the window manager of the server";
  TRec& rec = NewTarget();
  HWND form = ShownForm(rec, {100, 100, 500, 400});
  const Window w = NativeOf(form);
  // Without an announced window manager there is nobody to hand the move to, so the call reports
  // failure.
  EXPECT_FALSE(X().BeginInteractiveMoveResize(w, HTCAPTION)) << "nobody to hand the move to";

  // An off-screen 1 x 1 window that names itself in _NET_SUPPORTING_WM_CHECK, as a window
  // manager's check window does.
  const Window wm = XCreateSimpleWindow(Probe, Root, -10, -10, 1, 1, 0, 0, 0);
  const long self = long(wm);
  const Atom check = AtomNamed("_NET_SUPPORTING_WM_CHECK");
  XChangeProperty(Probe, wm, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&self), 1);
  const long supported[] = {long(AtomNamed("_NET_WM_MOVERESIZE")), long(AtomNamed("_NET_WM_STATE")),
                            long(AtomNamed("_NET_ACTIVE_WINDOW"))};
  XChangeProperty(Probe, Root, AtomNamed("_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(supported), 3);
  // Requests to a window manager are sent to the root window, so the probe has to select
  // substructure events there to receive them.
  XSelectInput(Probe, Root, SubstructureNotifyMask);
  // The root's check property is written last, so _NET_SUPPORTED is complete by the time the
  // backend sees a window manager.
  XChangeProperty(Probe, Root, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&self), 1);
  XSync(Probe, False);
  ASSERT_TRUE(PumpUntil([&] { return X().HasWindowManager(); }));

  // Returns the next client message of the given type from the probe's queue, dropping other
  // client messages and pumping the backend meanwhile; on timeout a zeroed message, whose window 0
  // then fails the checks.
  auto nextRequest = [&](const char* type) {
    const Atom wanted = AtomNamed(type);
    const uint64_t end = NowMs() + 3000;
    XEvent e{};
    while (NowMs() < end) {
      while (XCheckTypedEvent(Probe, ClientMessage, &e)) {
        if (e.xclient.message_type == wanted) return e.xclient;
      }
      XSync(Probe, False);
      ProcessPendingMessages();
    }
    return XClientMessageEvent{};
  };

  // The client area is 400 x 300 (500 - 100, 400 - 100), so (390, 290) is near its bottom-right
  // corner.
  MoveTo(ScreenOf(form, {390, 290}));
  XSync(Probe, False);
  ASSERT_TRUE(X().BeginInteractiveMoveResize(w, HTBOTTOMRIGHT));
  XClientMessageEvent m = nextRequest("_NET_WM_MOVERESIZE");
  EXPECT_EQ(m.window, w);
  const TPoint corner = ScreenOf(form, {390, 290});
  // The request carries the pointer's root position, the direction and the button.
  EXPECT_EQ(m.data.l[0], corner.X);
  EXPECT_EQ(m.data.l[1], corner.Y);
  EXPECT_EQ(m.data.l[2], 4) << "bottom-right";
  EXPECT_EQ(m.data.l[3], 1) << "left button";

  X().SetNativeWindowTopMost(w, true);
  m = nextRequest("_NET_WM_STATE");
  EXPECT_EQ(m.window, w);
  EXPECT_EQ(m.data.l[0], 1) << "add";
  EXPECT_EQ(Atom(m.data.l[1]), AtomNamed("_NET_WM_STATE_ABOVE"));

  X().ActivateNativeWindow(w);
  m = nextRequest("_NET_ACTIVE_WINDOW");
  EXPECT_EQ(m.window, w);
  EXPECT_EQ(m.data.l[0], 1) << "from an application";

  // The window manager maximizes, then minimizes the window.
  const long normal[2] = {NormalState, 0};
  // Written by the probe as a window manager would: a WM_STATE of type WM_STATE in NormalState
  // with both maximized states makes the form zoomed; IconicState then makes it iconic.
  const Atom wmState = AtomNamed("WM_STATE");
  XChangeProperty(Probe, w, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(normal), 2);
  const long maxed[2] = {long(AtomNamed("_NET_WM_STATE_MAXIMIZED_VERT")), long(AtomNamed("_NET_WM_STATE_MAXIMIZED_HORZ"))};
  XChangeProperty(Probe, w, AtomNamed("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(maxed), 2);
  XSync(Probe, False);
  ASSERT_TRUE(PumpUntil([&] { return IsZoomed(form); }));
  EXPECT_EQ(X().NativeState(w), TNativeWindowState::Maximized);
  const long iconic[2] = {IconicState, 0};
  XChangeProperty(Probe, w, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(iconic), 2);
  XSync(Probe, False);
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(form); }));

  // Undone in reverse order: stop listening on the root, remove the announcement, destroy the
  // check window; the backend must then see no window manager.
  XSelectInput(Probe, Root, NoEventMask);
  XDeleteProperty(Probe, Root, check);
  XDeleteProperty(Probe, Root, AtomNamed("_NET_SUPPORTED"));
  XDestroyWindow(Probe, wm);
  XSync(Probe, False);
  EXPECT_TRUE(PumpUntil([&] { return !X().HasWindowManager(); }));
}

// [SECTION] Clipboard

TEST_F(X11Test, ClipboardRoundTripsThroughTheSelection) {
  if (gOwnServer) {
    // On a shared server another client may own the clipboard, so the empty read is checked only
    // on the test's own one.
    EXPECT_EQ(X().ClipboardText(), "") << "nobody owns it on a fresh server";
  }
  const std::string text = "h\xC3\xA9llo \xE2\x9C\x93 clipboard";
  X().SetClipboardText(text);
  // The backend owns CLIPBOARD as soon as SetClipboardText returns.
  EXPECT_NE(XGetSelectionOwner(Probe, AtomNamed("CLIPBOARD")), Window(None));
  EXPECT_TRUE(X().HasClipboardText());
  // The backend reads back its own text without a serving thread, unlike the two-connection tests.
  EXPECT_EQ(X().ClipboardText(), text);
  EXPECT_EQ(GetClipboardText(), text);

  // Large texts go in pieces (INCR) both ways.
  std::string big;
  // Grows until at least 700 * 1024 = 716800 bytes; every line has multi-byte characters, so a cut
  // in the middle of one would show.
  for (int i = 0; big.size() < 700 * 1024; ++i) big += "line " + std::to_string(i) + " \xC3\xA4\xE2\x82\xAC\n";
  X().SetClipboardText(big);
  const std::string back = X().ClipboardText();
  EXPECT_EQ(back.size(), big.size());
  // EXPECT_TRUE keeps gtest from printing two huge strings on a mismatch.
  EXPECT_TRUE(back == big);
}

TEST_F(X11Test, ClipboardBetweenTwoConnections) {
  std::unique_ptr<TX11Backend> other = TX11Backend::Open();
  ASSERT_TRUE(other);
  // Serves one backend's requests on a thread while the test thread reads through the other.
  auto serve = [](TX11Backend& b, std::atomic<bool>& stop) {
    while (!stop) {
      b.WaitForEvents(10);
      TInputEvent e;
      while (b.PollEvent(e)) {
      }
    }
  };
  other->SetClipboardText("from the other");
  // With a 1000-byte threshold the 20000-byte text below goes in pieces.
  other->SetIncrementalThreshold(1000);  // small pieces for the second text
  {
    std::atomic<bool> stop{false};
    std::thread t(serve, std::ref(*other), std::ref(stop));
    EXPECT_TRUE(X().HasClipboardText());
    EXPECT_EQ(X().ClipboardText(), "from the other");
    std::string medium(20000, 'x');
    // Every seventh byte gets a letter, so lost or reordered pieces change the text.
    for (size_t i = 0; i < medium.size(); i += 7) medium[i] = char('a' + i % 26);
    // The serving thread is stopped and joined before the main thread calls into `other` again, so
    // the two never use it at the same time.
    stop = true;
    t.join();
    other->SetClipboardText(medium);
    stop = false;
    std::thread t2(serve, std::ref(*other), std::ref(stop));
    EXPECT_EQ(X().ClipboardText(), medium);
    stop = true;
    t2.join();
  }
  // The other direction: our backend is served on a thread while the other one reads.
  X().SetClipboardText("from us");
  {
    std::atomic<bool> stop{false};
    std::thread t(serve, std::ref(X()), std::ref(stop));
    EXPECT_EQ(other->ClipboardText(), "from us");
    EXPECT_TRUE(other->HasClipboardText());
    stop = true;
    t.join();
  }
}

TEST_F(X11Test, ClipboardReadGivesUpOnASilentOwner) {
  // An owner that never answers: a window of the probe connection.
  const Window silent = XCreateSimpleWindow(Probe, Root, 0, 0, 1, 1, 0, 0, 0);
  // The probe never handles selection requests, so this owner never answers.
  XSetSelectionOwner(Probe, AtomNamed("CLIPBOARD"), silent, CurrentTime);
  XSync(Probe, False);
  // With a 100 ms timeout the read gives up quickly and yields an empty text; HasClipboardText is
  // false as well.
  X().SetClipboardTimeout(100);
  EXPECT_EQ(X().ClipboardText(), "");
  EXPECT_FALSE(X().HasClipboardText());
  XDestroyWindow(Probe, silent);
  XSync(Probe, False);
}

// [SECTION] Forms, controls and menus on the server

// The class library's forms: the probe clicks and types into controls.
TEST_F(X11Test, FormControlsAreClickedAndTypedInto) {
  // Its destructor runs Application->ResetState on every way out of the test, including the early
  // return of a failed ASSERT.
  struct TCleanup {
    ~TCleanup() { Application->ResetState(); }
  } cleanup;
  auto* form = new TForm(Application);
  form->SetBounds(100, 100, 320, 160);
  auto* edit = new TEdit(form);
  edit->SetBounds(10, 10, 200, 22);
  edit->SetParent(form);
  auto* button = new TButton(form);
  button->SetBounds(10, 50, 100, 28);
  button->SetCaption("Press");
  button->SetParent(form);
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(NativeOf(form->Handle())) && FocusedWindow() == NativeOf(form->Handle()); }));

  // A click inside the edit's client area must give it the focus before the typing, so h and i
  // land there.
  MoveTo(ScreenOf(edit->Handle(), {20, 10}));
  Button(1, true);
  Button(1, false);
  ASSERT_TRUE(PumpUntil([&] { return edit->Focused(); }));
  Tap(XK_h);
  Tap(XK_i);
  ASSERT_TRUE(PumpUntil([&] { return edit->Text() == "hi"; })) << edit->Text();
  // (50, 14) lies inside the 100 x 28 button; its click handler has to run once.
  MoveTo(ScreenOf(button->Handle(), {50, 14}));
  Button(1, true);
  Button(1, false);
  ASSERT_TRUE(PumpUntil([&] { return clicks == 1; }));
}

// An open popup menu closes on a press outside it, and the press reaches
// the window under the pointer.
TEST_F(X11Test, PopupMenuClosesOnAnOutsideClickThatReachesTheWindowBelow) {
  // Its destructor runs Application->ResetState on every way out of the test.
  struct TCleanup {
    ~TCleanup() { Application->ResetState(); }
  } cleanup;
  auto* form = new TForm(Application);
  form->SetBounds(100, 100, 400, 300);
  auto* target = new TButton(form);
  target->SetBounds(250, 200, 120, 40);
  target->SetCaption("Below");
  target->SetParent(form);
  int clicks = 0;
  target->OnClick = [&](TObject*) { ++clicks; };
  auto* menu = new TPopupMenu(form);
  bool chosen = false;
  menu->Items()->Add(NewItem("First", 0, false, true, [&](TObject*) { chosen = true; }));
  menu->Items()->Add(NewItem("Second", 0, false, true, nullptr));
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(NativeOf(form->Handle())) && FocusedWindow() == NativeOf(form->Handle()); }));

  // Once the menu's window is on the server, press and release on the
  // button outside it.
  bool menuWasViewable = false, pressed = false;
  // Deadline after which the idle handler closes the menu itself, so a missing menu window cannot
  // leave Popup running.
  const uint64_t giveUp = NowMs() + 5000;
  // Popup runs its own loop and returns only when the menu is closed, so the click has to be sent
  // from inside that loop, on the idle messages it sends the form.
  form->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_ENTERIDLE && m.WParam == MSGF_MENU) {
      const std::vector<HWND> open = MenuWindows();
      // The press is sent only once, and only after the menu's window is mapped on the server.
      if (!pressed && !open.empty() && Viewable(NativeOf(open.front()))) {
        menuWasViewable = true;
        pressed = true;
        MoveTo(ScreenOf(target->Handle(), {60, 20}));
        Button(1, true);
        Button(1, false);
      } else if (NowMs() > giveUp) {
        EndMenu();
      }
      // Keep the loop turning while the server catches up.
      PostMessage(form->Handle(), WM_NULL, 0, 0);
      XSync(Probe, False);
      return;
    }
    // Every other message goes to the form's own procedure.
    form->WndProc(m);
  };
  // The menu opens at the form's client point (150, 150); the target button at 250, 200 with size
  // 120 x 40 lies outside it, and the press goes to the button's client point (60, 20).
  TPoint at{150, 150};
  ClientToScreen(form->Handle(), at);
  menu->Popup(at.X, at.Y);
  // Restored before any check, so a failing check leaves the form with its own procedure.
  form->WindowProc = nullptr;
  EXPECT_TRUE(menuWasViewable);
  EXPECT_FALSE(MenuActive());
  EXPECT_FALSE(chosen);
  // The button's click may arrive only after the menu loop has ended, hence the pumping wait.
  ASSERT_TRUE(PumpUntil([&] { return clicks == 1; })) << "the press outside the menu did not reach the button";
}

// [SECTION] Primary selection

// The primary selection goes between programs like the clipboard but on its
// own: one backend's selected text read by another (large texts through
// INCR), the probe reading it as UTF8_STRING, STRING and TARGETS, ownership
// lost to another owner, and a silent owner given up on.
TEST_F(X11Test, PrimarySelectionBetweenTwoConnections) {
  std::unique_ptr<TX11Backend> other = TX11Backend::Open();
  ASSERT_TRUE(other);
  // Serves one backend's requests on a thread while the test thread reads through another connection.
  struct TServing {
    TServing(TX11Backend& b) : Thread([&b, this] {
        while (!Stop) {
          b.WaitForEvents(10);
          TInputEvent e;
          while (b.PollEvent(e)) {
          }
        }
      }) {}
    ~TServing() {
      Stop = true;
      Thread.join();
    }
    std::atomic<bool> Stop{false};
    std::thread Thread;
  };
  // The probe's requestor window: conversions write into its VX_PROBE_PRIMARY property.
  const Window probeWin = XCreateSimpleWindow(Probe, Root, 0, 0, 1, 1, 0, 0, 0);
  const Atom probeProp = AtomNamed("VX_PROBE_PRIMARY");
  // The probe's SelectionNotify for a request of its own (false: none in time).
  auto probeAnswer = [&](XSelectionEvent& answer) {
    const uint64_t end = NowMs() + 3000;
    XEvent e;
    while (NowMs() < end) {
      if (XCheckTypedWindowEvent(Probe, probeWin, SelectionNotify, &e)) {
        answer = e.xselection;
        return true;
      }
      pollfd p{ConnectionNumber(Probe), POLLIN, 0};
      poll(&p, 1, 20);
    }
    return false;
  };
  // The probe reads PRIMARY as `target`: the property's type and bytes.
  auto probeConvert = [&](Atom target, Atom& type, std::string& data) {
    XDeleteProperty(Probe, probeWin, probeProp);
    XConvertSelection(Probe, XA_PRIMARY, target, probeProp, probeWin, CurrentTime);
    XFlush(Probe);
    XSelectionEvent answer{};
    if (!probeAnswer(answer) || answer.property == None) return false;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* bytes = nullptr;
    XGetWindowProperty(Probe, probeWin, probeProp, 0, 1 << 20, True, AnyPropertyType, &type, &format, &n, &after,
                       &bytes);
    // The byte length is the item count times the item size: sizeof(long) for format 32, since
    // Xlib returns longs, and format / 8 otherwise.
    data.assign(reinterpret_cast<const char*>(bytes), bytes ? n * (format == 32 ? sizeof(long) : size_t(format / 8)) : 0);
    if (bytes) XFree(bytes);
    return true;
  };

  if (gOwnServer) {
    EXPECT_EQ(X().PrimarySelectionText(), "") << "nobody owns it on a fresh server";
  }
  // Set before anything else so the test can check that PRIMARY never disturbs the clipboard.
  X().SetClipboardText("on the clipboard");

  // Theirs to ours.
  other->SetPrimarySelectionText("from the other \xE2\x9C\x93");
  // The other backend owns PRIMARY while ours owns CLIPBOARD.
  EXPECT_NE(XGetSelectionOwner(Probe, XA_PRIMARY), XGetSelectionOwner(Probe, AtomNamed("CLIPBOARD")));
  other->SetIncrementalThreshold(1000);  // small pieces for the long text
  std::string medium;
  // At least 20000 bytes against the 1000-byte threshold, so it is sent in pieces.
  for (int i = 0; medium.size() < 20000; ++i) medium += "row " + std::to_string(i) + " \xC3\xA4\n";
  {
    TServing serving(*other);
    EXPECT_EQ(X().PrimarySelectionText(), "from the other \xE2\x9C\x93");
    EXPECT_EQ(GetPrimarySelectionText(), "from the other \xE2\x9C\x93");
  }
  other->SetPrimarySelectionText(medium);
  {
    TServing serving(*other);
    const std::string back = X().PrimarySelectionText();
    EXPECT_EQ(back.size(), medium.size());
    EXPECT_TRUE(back == medium);
    EXPECT_EQ(X().ClipboardText(), "on the clipboard") << "the clipboard is a selection of its own";
  }

  // Ours to theirs, and to the probe as each target.
  SetPrimarySelectionText("caf\xC3\xA9 \xE2\x82\xAC");
  const Window ours = XGetSelectionOwner(Probe, XA_PRIMARY);
  ASSERT_NE(ours, Window(None));
  {
    TServing serving(X());
    // The other backend reads our text while a thread serves ours.
    EXPECT_EQ(other->PrimarySelectionText(), "caf\xC3\xA9 \xE2\x82\xAC");
    Atom type = None;
    std::string data;
    ASSERT_TRUE(probeConvert(AtomNamed("UTF8_STRING"), type, data));
    EXPECT_EQ(type, AtomNamed("UTF8_STRING"));
    EXPECT_EQ(data, "caf\xC3\xA9 \xE2\x82\xAC");
    ASSERT_TRUE(probeConvert(XA_STRING, type, data));
    EXPECT_EQ(type, XA_STRING);
    EXPECT_EQ(data, "caf\xE9 ?") << "Latin-1, the euro sign has none";
    ASSERT_TRUE(probeConvert(AtomNamed("TARGETS"), type, data));
    EXPECT_EQ(type, XA_ATOM);
    // TARGETS comes back as longs; whatever bytes are left over after the last whole long are
    // ignored.
    std::vector<long> targets(data.size() / sizeof(long));
    std::memcpy(targets.data(), data.data(), targets.size() * sizeof(long));
    for (const char* name : {"UTF8_STRING", "STRING", "TARGETS"}) {
      EXPECT_NE(std::find(targets.begin(), targets.end(), long(AtomNamed(name))), targets.end()) << name;
    }
  }
  EXPECT_EQ(X().ClipboardText(), "on the clipboard");

  // Another owner takes it: we forget ours and refuse a request still
  // addressed to our old window.
  other->SetPrimarySelectionText("taken");
  {
    TServing serving(*other);
    // Our global read now gets the other backend's text, which means it no longer answers from its
    // own copy.
    EXPECT_TRUE(PumpUntil([&] { return GetPrimarySelectionText() == "taken"; }));
  }
  {
    TServing serving(X());
    // A request sent straight to our old owner window, as if a client had missed the change of
    // owner; the backend must refuse it with property None.
    XEvent req{};
    req.xselectionrequest.type = SelectionRequest;
    req.xselectionrequest.owner = ours;
    req.xselectionrequest.requestor = probeWin;
    req.xselectionrequest.selection = XA_PRIMARY;
    req.xselectionrequest.target = AtomNamed("UTF8_STRING");
    req.xselectionrequest.property = probeProp;
    req.xselectionrequest.time = CurrentTime;
    XSendEvent(Probe, ours, False, NoEventMask, &req);
    XFlush(Probe);
    XSelectionEvent answer{};
    ASSERT_TRUE(probeAnswer(answer));
    EXPECT_EQ(answer.property, Atom(None)) << "no longer ours to give";
  }

  // A silent owner is given up on after the time-out.
  XSetSelectionOwner(Probe, XA_PRIMARY, probeWin, CurrentTime);
  // The probe never answers, so the read must end after the short timeout set below.
  XSync(Probe, False);
  X().SetClipboardTimeout(100);
  const uint64_t start = NowMs();
  EXPECT_EQ(X().PrimarySelectionText(), "");
  // Far longer than the 100 ms timeout, yet short enough to show the read did not hang.
  EXPECT_LT(NowMs() - start, 2000u);
  XDestroyWindow(Probe, probeWin);
  XSync(Probe, False);
}

// A form's icon becomes _NET_WM_ICON with its alpha; the application's shows
// while the form has none, and none at all removes the property.
TEST_F(X11Test, FormIconBecomesNetWmIcon) {
  // Also removes the application's icon, which the test sets globally.
  struct TCleanup {
    ~TCleanup() {
      Application->ResetState();
      Application->SetIcon(nullptr);
    }
  } cleanup;
  // A 2 x 2 opaque application icon: six longs on a form without its own, the last pixel
  // 0xFF0000FF.
  TAlphaImage appImage(2, 2);
  appImage.Color.Fill(0x0000FF);
  std::fill(appImage.Alpha.begin(), appImage.Alpha.end(), uint8_t(255));
  Application->Icon()->SetImage(appImage);
  auto* form = new TForm(Application);
  form->SetBounds(100, 100, 240, 120);
  form->Show();
  const Window w = NativeOf(form->Handle());
  ASSERT_TRUE(PumpUntil([&] { return Viewable(w); }));
  X().Sync();
  std::vector<long> icon = LongsOf(w, "_NET_WM_ICON", XA_CARDINAL);
  ASSERT_EQ(icon.size(), 2u + 4u) << "the application's icon on a form without one";
  EXPECT_EQ(uint32_t(icon[5]), 0xFF0000FFu);

  // The form's own 3 x 2 icon: a transparent, a half-covering and an opaque pixel.
  TAlphaImage own(3, 2);
  // Opaque throughout, except pixel (1, 0) with alpha 0x80 and colour 0xC08040, and pixel (2, 1)
  // fully transparent.
  own.Color.Fill(0x204060);
  std::fill(own.Alpha.begin(), own.Alpha.end(), uint8_t(255));
  own.Color.SetPixel(1, 0, 0xC08040);
  own.AlphaAt(1, 0) = 0x80;
  own.AlphaAt(2, 1) = 0;
  form->Icon()->SetImage(own);
  X().Sync();
  // Pixels follow the two size longs row by row, so pixel (x, y) is at index 2 + y * 3 + x: (1, 0)
  // at 3 and (2, 1) at 2 + 3 + 2 = 7.
  icon = LongsOf(w, "_NET_WM_ICON", XA_CARDINAL);
  ASSERT_EQ(icon.size(), 2u + 6u);
  EXPECT_EQ(icon[0], 3) << "width";
  EXPECT_EQ(icon[1], 2) << "height";
  EXPECT_EQ(uint32_t(icon[2]), 0xFF204060u) << "row by row from the top-left";
  EXPECT_EQ(uint32_t(icon[3]), 0x80C08040u) << "alpha in the top byte, colour not premultiplied";
  EXPECT_EQ(uint32_t(icon[7]) >> 24, 0u);

  // Back to the application's, then none.
  form->SetIcon(nullptr);
  X().Sync();
  EXPECT_EQ(LongsOf(w, "_NET_WM_ICON", XA_CARDINAL).size(), 2u + 4u);
  Application->SetIcon(nullptr);
  X().Sync();
  EXPECT_TRUE(LongsOf(w, "_NET_WM_ICON", XA_CARDINAL).empty()) << "the property is removed";
}

}  // namespace
