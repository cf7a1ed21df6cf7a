// Windows and messages: sending, creation and destruction, SetWindowPos,
// geometry and z-order, the message loop, timers under the fake clock,
// posting from other threads, system settings.
#include <atomic>
#include <thread>

#include "host/core/thread.h"
#include "wm_fixture.h"

namespace {

// Same setup as the placement tests: a white overlapped "form" at {100, 100, 500, 400}, pumped
// once, with the log cleared.
class WindowTest : public WmTest {
protected:
  void SetUp() override {
    form = Make("form", nullptr, {100, 100, 500, 400}, WS_OVERLAPPEDWINDOW, 0, 0, clWhite);
    Pump();
    Log.clear();
  }
  HWND form = nullptr;
};

// [SECTION] Sending

TEST_F(WindowTest, SendMessageReturnsTheResultAndZeroOnceDestroyed) {
  HWND child = Make("child", form, {0, 0, 10, 10});
  // When the handler returns true, m.Result becomes the SendMessage result, here 40 + 2 = 42.
  // Returning false leaves the message to default handling.
  Rec("child").Handler = [](HWND, TMessage& m) {
    if (m.Msg == WM_USER + 1) {
      m.Result = LRESULT(m.WParam + m.LParam);
      return true;
    }
    return false;
  };
  EXPECT_EQ(SendMessage(child, WM_USER + 1, 40, 2), 42);
  DestroyWindow(child);
  Log.clear();
  EXPECT_FALSE(IsWindow(child));
  // A destroyed handle yields 0 from SendMessage without reaching any handler, as the empty log
  // shows, and PostMessage refuses it.
  EXPECT_EQ(SendMessage(child, WM_USER + 1, 40, 2), 0);
  EXPECT_TRUE(Log.empty());
  EXPECT_FALSE(PostMessage(child, WM_USER, 0, 0));
}

TEST_F(WindowTest, AStaleHandleNeverReachesTheWindowsMadeAfterIt) {
  // Thousands of windows come and go after the stale one (more than any
  // number of destroyed records could be kept); each new one may take the
  // same place in the handle table, and still no stale handle reaches it.
  HWND stale = Make("stale", form, {0, 0, 10, 10});
  DestroyWindow(stale);
  std::vector<HWND> olds{stale};
  HWND latest = nullptr;
  // 6000 create-and-destroy rounds. The handle destroyed at each i divisible by 500 (i = 0, 500,
  // ..., 5500, twelve in all) is kept alongside the first stale one. Only the window made at i =
  // 5999 stays alive.
  for (int i = 0; i < 6000; ++i) {
    TCreateInfo ci;
    ci.Style = WS_CHILD;
    ci.Parent = form;
    ci.Target = &Target("churn");
    latest = CreateWindowEx(ci);
    ASSERT_TRUE(IsWindow(latest));
    if (i < 5999) {
      DestroyWindow(latest);
      if (i % 500 == 0) olds.push_back(latest);
    }
    Targets.pop_back();
  }
  TRecorder& last = Target("last");
  // The survivor gets a fresh recorder "last", so any message a stale handle wrongly delivers
  // would show up in its log.
  SetWindowTarget(latest, &last);
  Log.clear();
  for (HWND old : olds) {
    // Each kept handle must differ from the live one even if the handle table reuses the slot.
    ASSERT_NE(old, latest);
    EXPECT_FALSE(IsWindow(old));
    EXPECT_EQ(SendMessage(old, WM_USER, 1, 2), 0);
    EXPECT_FALSE(PostMessage(old, WM_USER, 0, 0));
    EXPECT_FALSE(ShowWindow(old, SW_SHOW));
    EXPECT_EQ(GetParent(old), nullptr);
    EXPECT_FALSE(IsWindowVisible(old));
  }
  // The pump delivers anything the posts might have queued, so an empty "last" log means no stale
  // call reached the live window.
  Pump();
  EXPECT_EQ(Seq({}, "last"), Strings{}) << "a stale handle reached a live window";
  EXPECT_TRUE(IsWindow(latest));
  EXPECT_EQ(GetParent(latest), form);
}

TEST_F(WindowTest, CreationSendsItsMessagesInOrder) {
  std::string createdClass;
  TRecorder& child = Target("child");
  child.Handler = [&](HWND, TMessage& m) {
    // WM_CREATE's LParam points at the TCreateInfo given to CreateWindowEx, so the handler can
    // read the class name from it.
    if (m.Msg == WM_CREATE) createdClass = reinterpret_cast<const TCreateInfo*>(m.LParam)->ClassName;
    return false;
  };
  TCreateInfo ci;
  ci.ClassName = "TChild";
  ci.Style = WS_CHILD | WS_VISIBLE | WS_BORDER;
  ci.Parent = form;
  ci.X = 5;
  ci.Y = 6;
  ci.Width = 50;
  ci.Height = 40;
  ci.Target = &child;
  CreateWindowEx(ci);
  // Non-client creation and the client-size calculation come before WM_CREATE. Because of
  // WS_VISIBLE, the show and position messages follow SIZE and MOVE.
  EXPECT_EQ(Seq({}, "child"), (Strings{"child:NCCREATE", "child:NCCALCSIZE", "child:CREATE", "child:SIZE",
                                       "child:MOVE", "child:SHOWWINDOW", "child:WINDOWPOSCHANGING",
                                       "child:WINDOWPOSCHANGED"}));
  // WS_BORDER takes one pixel from each side: the 50x40 window has a 48x38 client area.
  EXPECT_EQ(Entries(WM_SIZE, "child")[0].LParam, MAKELPARAM(48, 38));
  // 5 + 1 and 6 + 1: the position plus the one-pixel border.
  EXPECT_EQ(Entries(WM_MOVE, "child")[0].LParam, MAKELPARAM(6, 7));  // client origin in the parent
  EXPECT_EQ(createdClass, "TChild");
}

TEST_F(WindowTest, CreationFailsWhenTheTargetRefuses) {
  TRecorder& refuse = Target("refuse");
  refuse.Handler = [](HWND, TMessage& m) {
    if (m.Msg == WM_CREATE) {
      // A WM_CREATE result of -1 makes creation fail. The window is torn down with WM_DESTROY and
      // WM_NCDESTROY, CreateWindowEx returns null, and form is left with no child.
      m.Result = -1;
      return true;
    }
    return false;
  };
  TCreateInfo ci;
  ci.Style = WS_CHILD | WS_VISIBLE;
  ci.Parent = form;
  ci.Target = &refuse;
  EXPECT_EQ(CreateWindowEx(ci), nullptr);
  EXPECT_EQ(Seq({WM_DESTROY, WM_NCDESTROY}, "refuse"), (Strings{"refuse:DESTROY", "refuse:NCDESTROY"}));
  EXPECT_EQ(GetWindow(form, GW_CHILD), nullptr);
  // A second failure case: WS_CHILD with no parent is refused outright.
  ci.Style = WS_CHILD;
  ci.Parent = nullptr;  // a child needs a parent
  EXPECT_EQ(CreateWindowEx(ci), nullptr);
}

TEST_F(WindowTest, DestroySendsDestroyParentsFirstAndNcDestroyChildrenFirst) {
  HWND p = Make("p", form, {0, 0, 100, 100});
  HWND c1 = Make("c1", p, {0, 0, 50, 50});
  Make("g", c1, {0, 0, 10, 10});
  Make("c2", p, {50, 0, 100, 50});
  HWND g = Windows["g"];
  // Focus on the grandchild g and a timer on c1 let the test check that destroying p cleans up
  // both.
  SetFocus(g);
  SetTimer(c1, 7, 100);
  bool existsDuringDestroy = false;
  Rec("c1").Handler = [&](HWND h, TMessage& m) {
    // During its WM_DESTROY, c1 must still be a live window attached to p.
    if (m.Msg == WM_DESTROY) existsDuringDestroy = IsWindow(h) && GetParent(h) == p;
    return false;
  };
  Log.clear();
  EXPECT_TRUE(DestroyWindow(p));
  EXPECT_TRUE(existsDuringDestroy);
  // Children in z-order, the topmost (last made) first.
  EXPECT_EQ(Seq({WM_DESTROY, WM_NCDESTROY}),
            (Strings{"p:DESTROY", "c2:DESTROY", "c1:DESTROY", "g:DESTROY", "c2:NCDESTROY", "g:NCDESTROY",
                     "c1:NCDESTROY", "p:NCDESTROY"}));
  // The focus went to the destroyed window's parent before WM_DESTROY.
  EXPECT_EQ(Seq({WM_KILLFOCUS, WM_SETFOCUS, WM_DESTROY}).front(), "g:KILLFOCUS");
  // The focus ended on form, the parent of the destroyed subtree p.
  EXPECT_EQ(GetFocus(), form);
  for (HWND h : {p, c1, g}) EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(KillTimer(c1, 7));  // its timers went with it
  // The clock runs far past the 100 ms interval, and still no WM_TIMER arrives.
  Screen.AdvanceClock(1000);
  Pump();
  EXPECT_TRUE(Entries(WM_TIMER).empty());
}

TEST_F(WindowTest, DestroyingAFormDestroysWhatItOwnsFirstAndMovesActivation) {
  HWND dialog = Make("dialog", nullptr, {150, 150, 300, 250}, WS_CAPTION | WS_POPUP);
  // On a popup, GWL_HWNDPARENT sets form as the owner rather than the parent. That is why
  // destroying form destroys the dialog first.
  SetWindowLong(dialog, GWL_HWNDPARENT, HwndToParam(form));
  HWND other = Make("other", nullptr, {600, 100, 800, 300}, WS_OVERLAPPEDWINDOW);
  SetActiveWindow(form);
  Log.clear();
  DestroyWindow(form);
  EXPECT_FALSE(IsWindow(dialog));
  const Strings seq = Seq({WM_DESTROY});
  EXPECT_EQ(seq, (Strings{"dialog:DESTROY", "form:DESTROY"}));
  // Activation passes to the remaining top-level window, and form's native window is gone.
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_FALSE(Screen.IsShown(form));
}

TEST_F(WindowTest, CloseRequestFromTheWindowSystemDestroysByDefault) {
  // RequestClose plays the window system's close request. After pumping, it arrives as
  // WM_SYSCOMMAND and then WM_CLOSE, and default handling of WM_CLOSE destroys the window.
  Screen.RequestClose(form);
  Pump();
  EXPECT_EQ(Seq({WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}, "form"),
            (Strings{"form:SYSCOMMAND", "form:CLOSE", "form:DESTROY"}));
  EXPECT_FALSE(IsWindow(form));
}

// [SECTION] SetWindowPos

struct TPosCase {
  // Name becomes the test-name suffix through the generator lambda at the end of the
  // instantiation.
  const char* Name;
  TRect To;
  UINT Flags;
  Strings Expected;
};

class SetWindowPosTest : public WindowTest, public ::testing::WithParamInterface<TPosCase> {};

TEST_P(SetWindowPosTest, Sends) {
  const TPosCase& c = GetParam();
  HWND child = Make("child", form, {10, 10, 110, 60}, WS_BORDER);
  Log.clear();
  // To is a rectangle in the parent's client coordinates; its width and height are passed to
  // SetWindowPos.
  SetWindowPos(child, nullptr, c.To.Left, c.To.Top, c.To.Width(), c.To.Height(), c.Flags);
  EXPECT_EQ(Seq({WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}, "child"),
            c.Expected);
}

// The child starts at {10, 10, 110, 60}. A pure move keeps the size, so no NCCALCSIZE or SIZE is
// sent. A pure resize keeps the corner, so no MOVE is sent. SWP_NOMOVE | SWP_NOSIZE, or an
// unchanged rectangle, stops after WM_WINDOWPOSCHANGING. SWP_FRAMECHANGED recalculates the client
// area without MOVE or SIZE.
INSTANTIATE_TEST_SUITE_P(
    Changes, SetWindowPosTest,
    ::testing::Values(
        TPosCase{"Move", {20, 30, 120, 80}, SWP_NOZORDER,
                 {"child:WINDOWPOSCHANGING", "child:WINDOWPOSCHANGED", "child:MOVE"}},
        TPosCase{"Resize", {10, 10, 150, 90}, SWP_NOZORDER,
                 {"child:WINDOWPOSCHANGING", "child:NCCALCSIZE", "child:WINDOWPOSCHANGED", "child:SIZE"}},
        TPosCase{"MoveAndResize", {0, 0, 50, 50}, SWP_NOZORDER,
                 {"child:WINDOWPOSCHANGING", "child:NCCALCSIZE", "child:WINDOWPOSCHANGED", "child:MOVE",
                  "child:SIZE"}},
        TPosCase{"NoMoveNoSizeFlagsWin", {0, 0, 50, 50}, SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE,
                 {"child:WINDOWPOSCHANGING"}},
        TPosCase{"SameRectangle", {10, 10, 110, 60}, SWP_NOZORDER, {"child:WINDOWPOSCHANGING"}},
        TPosCase{"FrameChanged", {10, 10, 110, 60}, SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED,
                 {"child:WINDOWPOSCHANGING", "child:NCCALCSIZE", "child:WINDOWPOSCHANGED"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WindowTest, SizeAndMoveCarryTheClientArea) {
  HWND child = Make("child", form, {10, 10, 110, 60}, WS_BORDER);
  Log.clear();
  SetWindowPos(child, nullptr, 20, 30, 200, 100, SWP_NOZORDER);
  EXPECT_EQ(Entries(WM_SIZE, "child")[0].WParam, WPARAM(SIZE_RESTORED));
  // 200x100 minus a one-pixel border on each side gives 198x98. The client origin is 20 + 1, 30 +
  // 1.
  EXPECT_EQ(Entries(WM_SIZE, "child")[0].LParam, MAKELPARAM(198, 98));
  EXPECT_EQ(Entries(WM_MOVE, "child")[0].LParam, MAKELPARAM(21, 31));
  TRect r;
  GetWindowRect(child, r);
  // Each screen coordinate adds 100, the position of form's client origin in these tests.
  EXPECT_EQ(r, (TRect{100 + 20, 100 + 30, 100 + 220, 100 + 130}));
}

TEST_F(WindowTest, WindowPosChangingCanAlterTheMove) {
  HWND child = Make("child", form, {10, 10, 110, 60});
  Rec("child").Handler = [](HWND, TMessage& m) {
    if (m.Msg == WM_WINDOWPOSCHANGING) {
      auto* wp = reinterpret_cast<TWindowPos*>(m.LParam);
      wp->x = 0;  // keep the left edge pinned
      wp->flags |= SWP_NOSIZE;
    }
    return false;
  };
  // The handler pins x to 0 and adds SWP_NOSIZE, so only y = 80 survives and the size stays
  // 100x50. In screen terms that is {100, 180, 200, 230}.
  SetWindowPos(child, nullptr, 70, 80, 10, 10, SWP_NOZORDER);
  TRect r;
  GetWindowRect(child, r);
  EXPECT_EQ(r, (TRect{100, 180, 200, 230}));
}

TEST_F(WindowTest, ScrollBarsAppearWithTheRangeAndResizeTheClientArea) {
  HWND child = Make("child", form, {0, 0, 100, 100});
  Log.clear();
  TScrollInfo si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = 199;
  si.nPage = 100;
  si.nPos = 150;
  // The requested position 150 is clamped to 199 - 100 + 1 = 100.
  EXPECT_EQ(SetScrollInfo(child, SB_VERT, si, true), 100);  // the position stops at max - page + 1
  EXPECT_TRUE(GetWindowLong(child, GWL_STYLE) & WS_VSCROLL);
  TRect client;
  GetClientRect(child, client);
  // The vertical bar takes SM_CXVSCROLL (17) from the width: 100 - 17 = 83. The height is
  // unchanged.
  EXPECT_EQ(client.Width(), 83);
  EXPECT_EQ(Entries(WM_SIZE, "child").back().LParam, MAKELPARAM(83, 100));
  // A page of 200 covers the whole range 0..199, so the bar and its style go away and the width
  // returns to 100.
  si.nPage = 200;
  SetScrollInfo(child, SB_VERT, si, true);
  EXPECT_FALSE(GetWindowLong(child, GWL_STYLE) & WS_VSCROLL);
  GetClientRect(child, client);
  EXPECT_EQ(client.Width(), 100);
}

// [SECTION] Geometry and tree

TEST_F(WindowTest, CoordinatesMapThroughNestedClientAreas) {
  HWND a = Make("a", form, {10, 20, 210, 220}, WS_BORDER);
  HWND b = Make("b", a, {5, 6, 55, 56}, 0, WS_EX_CLIENTEDGE);
  TPoint p{0, 0};
  ClientToScreen(b, p);
  // The screen offset adds up form's client origin (100), a's position (10, 20), a's one-pixel
  // border, b's position (5, 6) and b's two-pixel WS_EX_CLIENTEDGE.
  EXPECT_EQ(p, (TPoint{100 + 10 + 1 + 5 + 2, 100 + 20 + 1 + 6 + 2}));
  ScreenToClient(b, p);
  EXPECT_EQ(p, (TPoint{0, 0}));
  TPoint pts[1] = {{3, 4}};
  MapWindowPoints(b, form, pts, 1);
  EXPECT_EQ(pts[0], (TPoint{3 + 10 + 1 + 5 + 2, 4 + 20 + 1 + 6 + 2}));
  TRect r{0, 0, 10, 10};
  MapWindowPoints(form, a, r);
  // Mapping into a's client area subtracts 10 + 1 and 20 + 1.
  EXPECT_EQ(r, (TRect{-11, -21, -1, -11}));
  EXPECT_EQ(WindowFromPoint({100 + 10 + 1 + 5 + 2, 100 + 20 + 1 + 6 + 2}), b);
  // a's top-left window corner lies on a's border, outside b, so the hit is a.
  EXPECT_EQ(WindowFromPoint({100 + 10, 100 + 20}), a);
  // {5, 5} lies outside form, the only top-level window here.
  EXPECT_EQ(WindowFromPoint({5, 5}), nullptr);
  EXPECT_EQ(ChildWindowFromPoint(form, {12, 22}), a);
  // ChildWindowFromPoint takes form's client coordinates and returns form itself where no child
  // lies.
  EXPECT_EQ(ChildWindowFromPoint(form, {300, 250}), form);
}

TEST_F(WindowTest, ZOrderFollowsCreationAndSetWindowPos) {
  HWND a = Make("a", form, {0, 0, 50, 50});
  HWND b = Make("b", form, {0, 0, 50, 50});
  HWND c = Make("c", form, {0, 0, 50, 50});
  auto order = [&] {
    std::vector<HWND> v;
    for (HWND w = GetWindow(form, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) v.push_back(w);
    return v;
  };
  // The newest child sits on top, so the walk from GW_CHILD lists the children in reverse creation
  // order.
  EXPECT_EQ(order(), (std::vector<HWND>{c, b, a}));
  // HWND_BOTTOM sends c to the end of the list.
  SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{b, a, c}));
  SetWindowPos(b, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // just below a
  EXPECT_EQ(order(), (std::vector<HWND>{a, b, c}));
  BringWindowToTop(c);
  EXPECT_EQ(order(), (std::vector<HWND>{c, a, b}));
  EXPECT_EQ(GetWindow(a, GW_HWNDFIRST), c);
  EXPECT_EQ(GetWindow(a, GW_HWNDLAST), b);
  EXPECT_EQ(GetWindow(a, GW_HWNDPREV), c);
  // All three children cover client point {10, 10}, and c, now on top, wins.
  EXPECT_EQ(WindowFromPoint({110, 110}), c);
  EXPECT_EQ(GetParent(a), form);
  EXPECT_TRUE(IsChild(form, a));
  EXPECT_FALSE(IsChild(a, form));
}

TEST_F(WindowTest, SetParentMovesTheWindowBetweenTrees) {
  HWND a = Make("a", form, {0, 0, 100, 100});
  HWND b = Make("b", form, {100, 0, 200, 100});
  HWND c = Make("c", a, {10, 10, 20, 20});
  EXPECT_EQ(SetParent(c, b), a);
  EXPECT_EQ(GetParent(c), b);
  EXPECT_EQ(GetWindow(a, GW_CHILD), nullptr);
  TRect r;
  GetWindowRect(c, r);
  // c keeps its client-relative offset (10, 10) inside b, which sits at 100 in form, whose client
  // area is at 100 on screen.
  EXPECT_EQ(r.TopLeft(), (TPoint{100 + 100 + 10, 100 + 10}));
  // b is now c's parent, so making c b's parent would form a cycle, and SetParent returns null.
  EXPECT_EQ(SetParent(b, c), nullptr);  // no cycles
}

TEST_F(WindowTest, StylesChangeThroughStyleMessages) {
  HWND child = Make("child", form, {0, 0, 10, 10});
  Log.clear();
  const LONG_PTR old = GetWindowLong(child, GWL_STYLE);
  SetWindowLong(child, GWL_STYLE, old | WS_TABSTOP);
  // A style change through SetWindowLong sends only STYLECHANGING and STYLECHANGED.
  EXPECT_EQ(Seq({}, "child"), (Strings{"child:STYLECHANGING", "child:STYLECHANGED"}));
  EXPECT_TRUE(GetWindowLong(child, GWL_STYLE) & WS_TABSTOP);
  SetWindowLong(child, GWL_USERDATA, 1234);
  EXPECT_EQ(GetWindowLong(child, GWL_USERDATA), 1234);
  EXPECT_TRUE(SetWindowText(child, "hello"));
  EXPECT_EQ(GetWindowText(child), "hello");
  EXPECT_EQ(GetWindowTextLength(child), 5);
  SetWindowText(form, "Title");
  // On a top-level window, the text also becomes the native window's title.
  EXPECT_EQ(Screen.NativeTitle(form), "Title");
}

TEST_F(WindowTest, MaximizeFillsTheWorkAreaAndRestoreReturns) {
  ShowWindow(form, SW_MAXIMIZE);
  TRect r;
  GetWindowRect(form, r);
  // The window fills the work area, {0, 0, 1280, 760}, not the 1280x800 screen.
  EXPECT_EQ(r, (TRect{0, 0, 1280, 760}));
  EXPECT_TRUE(IsZoomed(form));
  EXPECT_EQ(Screen.NativeState(form), TNativeWindowState::Maximized);
  EXPECT_EQ(Entries(WM_SIZE, "form").back().WParam, WPARAM(SIZE_MAXIMIZED));
  ShowWindow(form, SW_RESTORE);
  GetWindowRect(form, r);
  EXPECT_EQ(r, (TRect{100, 100, 500, 400}));
  EXPECT_FALSE(IsZoomed(form));
  ShowWindow(form, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(form));
  EXPECT_EQ(Entries(WM_SIZE, "form").back().WParam, WPARAM(SIZE_MINIMIZED));
}

TEST_F(WindowTest, TopLevelWindowsBecomeNativeWindowsWhenShown) {
  TCreateInfo ci;
  ci.Style = WS_POPUP;
  ci.X = 10;
  ci.Y = 20;
  ci.Width = 30;
  ci.Height = 40;
  ci.Target = &Target("popup");
  HWND popup = CreateWindowEx(ci);
  // A top-level window gets a native window only when shown. SW_SHOWNA shows it without activating
  // it, so form stays active.
  EXPECT_FALSE(Screen.IsShown(popup));
  ShowWindow(popup, SW_SHOWNA);
  EXPECT_TRUE(Screen.IsShown(popup));
  EXPECT_EQ(Screen.NativeKind(popup), TNativeWindowKind::Popup);
  EXPECT_EQ(Screen.NativeBounds(popup), (TRect{10, 20, 40, 60}));
  EXPECT_EQ(GetActiveWindow(), form);  // shown without activation
  MoveWindow(popup, 50, 60, 30, 40, true);
  // MoveWindow takes a size, so the bounds become 50 + 30 and 60 + 40.
  EXPECT_EQ(Screen.NativeBounds(popup), (TRect{50, 60, 80, 100}));
  EXPECT_EQ(Screen.NativeKind(form), TNativeWindowKind::Normal);
  // A message-only window never shows.
  ci.Parent = HWND_MESSAGE;
  // Even with WS_VISIBLE, a window under HWND_MESSAGE is not visible.
  ci.Style = WS_VISIBLE;
  HWND util = CreateWindowEx(ci);
  EXPECT_FALSE(IsWindowVisible(util));
  EXPECT_FALSE(Screen.IsShown(util));
}

// [SECTION] The message loop

TEST_F(WindowTest, PostedMessagesComeBeforeInputPaintAndTimers) {
  HWND child = Make("child", form, {0, 0, 50, 50});
  Pump();
  SetTimer(child, 1, 10);
  Screen.AdvanceClock(10);
  InvalidateRect(child, nullptr, false);
  Screen.Click(child, {5, 5});
  PostMessage(child, WM_USER, 1, 0);
  PostMessage(child, WM_USER, 2, 0);
  Log.clear();
  Pump();
  // Whatever order the work was queued in, the loop delivers posted messages first (in posting
  // order), then input, then paint, then timers. WM_USER has no name in the log, so it appears by
  // number.
  EXPECT_EQ(Seq({WM_USER, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_PAINT, WM_TIMER}, "child"),
            (Strings{"child:0x0400", "child:0x0400", "child:LBUTTONDOWN", "child:LBUTTONUP", "child:PAINT",
                     "child:TIMER"}));
  EXPECT_EQ(Entries(WM_USER)[0].WParam, 1u);
}

TEST_F(WindowTest, PeekWithoutRemovingLeavesTheMessage) {
  PostMessage(form, WM_USER + 5, 0, 0);
  TMsg msg;
  // PM_NOREMOVE leaves the message queued, so the next peek with PM_REMOVE gets the same one, and
  // a third peek finds nothing.
  ASSERT_TRUE(PeekMessage(msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 5u);
  ASSERT_TRUE(PeekMessage(msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 5u);
  EXPECT_EQ(msg.hwnd, form);
  EXPECT_FALSE(PeekMessage(msg, nullptr, 0, 0, PM_REMOVE));
  // A range filter skips what lies outside it.
  PostMessage(form, WM_USER + 1, 0, 0);
  PostMessage(form, WM_USER + 9, 0, 0);
  // The inclusive filter picks WM_USER + 9 although WM_USER + 1 was posted first. The skipped
  // message stays queued for the unfiltered peek.
  ASSERT_TRUE(PeekMessage(msg, nullptr, WM_USER + 5, WM_USER + 10, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 9u);
  ASSERT_TRUE(PeekMessage(msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);
}

TEST_F(WindowTest, QuitEndsGetMessageAfterThePostedMessages) {
  PostMessage(form, WM_USER, 0, 0);
  PostQuitMessage(3);
  TMsg msg;
  // The message posted before the quit comes first. GetMessage then returns false on WM_QUIT,
  // whose wParam carries the code 3.
  EXPECT_TRUE(GetMessage(msg));
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_FALSE(GetMessage(msg));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
  PostQuitMessage(0);
  // The quit stays queued, so the GetMessage after it still returns false.
  EXPECT_EQ(ProcessPendingMessages(), 0);  // the pump stops there and leaves it
  EXPECT_FALSE(GetMessage(msg));
}

TEST_F(WindowTest, UnhandledPaintIsValidatedRatherThanRepeated) {
  HWND child = Make("child", form, {0, 0, 50, 50});
  // The handler claims WM_PAINT without painting. The loop still validates the area, so one
  // invalidation gives exactly one WM_PAINT.
  Rec("child").Handler = [](HWND, TMessage& m) { return m.Msg == WM_PAINT; };  // swallowed
  Pump();
  Log.clear();
  InvalidateRect(child, nullptr, false);
  Pump();
  EXPECT_EQ(Entries(WM_PAINT, "child").size(), 1u);
}

TEST_F(WindowTest, SyncHookRunsInTheLoop) {
  int pending = 3;
  int runs = 0;
  // The hook returns true while it has work and false when it has none. The loop keeps calling it
  // until the false, so there are at least four runs for three pieces of work. The pump's result
  // here, 3, matches the runs that returned true.
  SetIdleSyncHook([&] {
    ++runs;
    if (pending == 0) return false;
    --pending;
    return true;
  });
  EXPECT_EQ(ProcessPendingMessages(), 3);
  SetIdleSyncHook(nullptr);
  EXPECT_EQ(pending, 0);
  EXPECT_GE(runs, 4);
}

TEST_F(WindowTest, WorkerThreadsReachTheLoopThroughQueueAndSynchronize) {
  std::atomic<int> ranOnMain{0};
  // The worker sleeps first so that GetMessage is already blocked. Each method adds 1 when run on
  // the main thread and 100 otherwise, so a total of 2 means both ran there exactly once.
  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    TThread::Synchronize(nullptr, [&] { ranOnMain += IsMainThread() ? 1 : 100; });
    TThread::Queue(nullptr, [&] {
      ranOnMain += IsMainThread() ? 1 : 100;
      PostMessage(form, WM_USER + 3, 0, 0);
    });
  });
  // GetMessage sleeps until the worker's methods wake it, runs them, and
  // returns the message the queued one posted.
  TMsg msg;
  while (GetMessage(msg) && msg.message != WM_USER + 3) DispatchMessage(msg);
  worker.join();
  EXPECT_EQ(ranOnMain.load(), 2);
}

TEST_F(WindowTest, PostMessageFromOtherThreadsWakesGetMessage) {
  constexpr int Threads = 4;
  constexpr int PerThread = 250;
  std::vector<std::thread> workers;
  for (int t = 0; t < Threads; ++t) {
    // Each thread sends 250 posts, with its index in wParam and a running count in lParam.
    workers.emplace_back([this, t] {
      for (int i = 0; i < PerThread; ++i) PostMessage(form, WM_USER + 1, WPARAM(t), LPARAM(i));
    });
  }
  std::vector<int> next(Threads, 0);
  int received = 0;
  bool inOrder = true;
  TMsg msg;
  // The loop stops once all 1000 posts arrive; other messages are dispatched normally.
  while (received < Threads * PerThread && GetMessage(msg)) {
    if (msg.message != WM_USER + 1) {
      DispatchMessage(msg);
      continue;
    }
    // Posts from different threads may interleave, but each thread's lParam values must arrive in
    // order.
    inOrder = inOrder && int(msg.lParam) == next[msg.wParam];
    next[msg.wParam] = int(msg.lParam) + 1;
    ++received;
  }
  for (std::thread& w : workers) w.join();
  EXPECT_EQ(received, Threads * PerThread);
  EXPECT_TRUE(inOrder);
  // A blocked GetMessage wakes for a message posted later.
  std::thread late([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PostMessage(form, WM_USER + 2, 7, 0);
  });
  while (GetMessage(msg) && msg.message != WM_USER + 2) DispatchMessage(msg);
  late.join();
  EXPECT_EQ(msg.wParam, 7u);
}

// [SECTION] Timers

TEST_F(WindowTest, TimersFollowTheFakeClock) {
  HWND child = Make("child", form, {0, 0, 10, 10});
  // For a window timer, SetTimer returns the id it was given.
  EXPECT_EQ(SetTimer(child, 5, 100), 5u);
  Pump();
  // One millisecond short of the interval, so no timer yet.
  Screen.AdvanceClock(99);
  Pump();
  EXPECT_TRUE(Entries(WM_TIMER).empty());
  Screen.AdvanceClock(1);
  Pump();
  ASSERT_EQ(Entries(WM_TIMER).size(), 1u);
  EXPECT_EQ(Entries(WM_TIMER)[0].WParam, 5u);
  // A late timer fires once, not once per missed period.
  Screen.AdvanceClock(1000);
  Pump();
  // 1000 ms late gives only one more WM_TIMER, for a total of 2.
  EXPECT_EQ(Entries(WM_TIMER).size(), 2u);
  EXPECT_TRUE(KillTimer(child, 5));
  Screen.AdvanceClock(1000);
  Pump();
  EXPECT_EQ(Entries(WM_TIMER).size(), 2u);
}

TEST_F(WindowTest, TimerIntervalChangedInsideItsHandler) {
  HWND child = Make("child", form, {0, 0, 10, 10});
  std::vector<DWORD> fired;
  Rec("child").Handler = [&](HWND h, TMessage& m) {
    if (m.Msg == WM_TIMER) {
      fired.push_back(GetTickCount());
      // Resetting the timer in its first WM_TIMER restarts it from that moment with 300 ms. It
      // fires at 100 and then at 100 + 300 = 400. The loop advances 10 x 50 = 500 ms, too soon for
      // a third firing.
      if (fired.size() == 1) SetTimer(h, 1, 300);
    }
    return false;
  };
  SetTimer(child, 1, 100);
  const DWORD start = GetTickCount();
  for (int i = 0; i < 10; ++i) {
    Screen.AdvanceClock(50);
    Pump();
  }
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_EQ(fired[0] - start, 100u);
  EXPECT_EQ(fired[1] - start, 400u);
}

TEST_F(WindowTest, GetMessageWaitsForTheNextTimerByJumpingTheFakeClock) {
  HWND child = Make("child", form, {0, 0, 10, 10});
  Pump();
  const DWORD start = GetTickCount();
  SetTimer(child, 2, 250);
  TMsg msg;
  ASSERT_TRUE(GetMessage(msg));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.hwnd, child);
  // With nothing queued, GetMessage jumps the fake clock straight to the timer's due time, so
  // exactly 250 ms pass.
  EXPECT_EQ(GetTickCount() - start, 250u);
}

TEST_F(WindowTest, ThreadTimersGetTheirOwnIds) {
  // Thread timers (null window, id 0) get distinct ids, and their WM_TIMER carries a null hwnd.
  const UINT_PTR a = SetTimer(nullptr, 0, 50);
  const UINT_PTR b = SetTimer(nullptr, 0, 50);
  EXPECT_NE(a, b);
  Screen.AdvanceClock(50);
  TMsg msg;
  ASSERT_TRUE(PeekMessage(msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_TRUE(KillTimer(nullptr, a));
  EXPECT_TRUE(KillTimer(nullptr, b));
}

// [SECTION] System

TEST_F(WindowTest, SystemMetricsAndParameters) {
  // The 17-pixel scroll bar and the 1280x760 work area on an 800-high screen are the values the
  // other tests compute with.
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
  EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 17);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CXDOUBLECLK), 4);
  EXPECT_EQ(GetDoubleClickTime(), 500u);
  UINT lines = 0;
  EXPECT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
  EXPECT_EQ(lines, 3u);
  UINT hover = 0;
  SystemParametersInfo(SPI_GETMOUSEHOVERTIME, 0, &hover, 0);
  EXPECT_EQ(hover, 400u);
  TRect work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(work, (TRect{0, 0, 1280, 760}));
  BOOL cues = 1;
  SystemParametersInfo(SPI_GETKEYBOARDCUES, 0, &cues, 0);
  EXPECT_EQ(cues, 0);
}

TEST_F(WindowTest, MonitorsCanBeSetUp) {
  // Each monitor entry gives its bounds, its work area and whether it is primary. The virtual
  // screen spans both, so it is 3200 wide.
  Screen.SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true},
                      {{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}, false}});
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
  const HMONITOR second = MonitorFromPoint({2000, 10}, MONITOR_DEFAULTTONULL);
  TMonitorInfo info;
  ASSERT_TRUE(GetMonitorInfo(second, info));
  EXPECT_EQ(info.rcWork, (TRect{1920, 0, 3200, 1024}));
  // dwFlags stays 0 because the second monitor is not the primary.
  EXPECT_EQ(info.dwFlags, 0u);
  EXPECT_EQ(MonitorFromPoint({5000, 10}, MONITOR_DEFAULTTONULL), 0);
  EXPECT_EQ(MonitorFromPoint({5000, 10}, MONITOR_DEFAULTTONEAREST), second);
  // The rectangle overlaps the first monitor by 20 pixels (1900..1920) and the second by 180
  // (1920..2100), so the second is returned.
  EXPECT_EQ(MonitorFromRect({1900, 0, 2100, 100}, MONITOR_DEFAULTTONULL), second);
}

TEST_F(WindowTest, ClipboardAndRegisteredMessages) {
  EXPECT_FALSE(IsClipboardTextAvailable());
  SetClipboardText("copied");
  EXPECT_TRUE(IsClipboardTextAvailable());
  EXPECT_EQ(GetClipboardText(), "copied");
  // Registered ids start at 0xC000, and names match regardless of letter case.
  const UINT a = RegisterWindowMessage("VxSomething");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage("vxsomething"), a);
  EXPECT_NE(RegisterWindowMessage("Other"), a);
}

}  // namespace

namespace {

struct THitCase {
  TPoint Window;  // window coordinates of a 100 x 80 child with WS_THICKFRAME | WS_VSCROLL
  int Expected;
};

class HitTestTest : public WindowTest, public ::testing::WithParamInterface<THitCase> {};

TEST_P(HitTestTest, DefaultAnswer) {
  // The child at {10, 10, 110, 90} is 100x80. The hit-test LParam carries screen coordinates, so
  // each case adds the window's origin.
  HWND child = Make("child", form, {10, 10, 110, 90}, WS_THICKFRAME | WS_VSCROLL);
  TRect r;
  GetWindowRect(child, r);
  const THitCase& c = GetParam();
  EXPECT_EQ(SendMessage(child, WM_NCHITTEST, 0, MAKELPARAM(r.Left + c.Window.X, r.Top + c.Window.Y)),
            c.Expected);
}

// Corner zones reach along the edges: {85, 3} answers top-right rather than top, and {0, 70}
// bottom-left rather than left. x = 100 and x = -1 lie just outside the window and answer
// HTNOWHERE.
INSTANTIATE_TEST_SUITE_P(
    Zones, HitTestTest,
    ::testing::Values(THitCase{{50, 40}, HTCLIENT}, THitCase{{0, 40}, HTLEFT}, THitCase{{99, 40}, HTRIGHT},
                      THitCase{{50, 0}, HTTOP}, THitCase{{50, 79}, HTBOTTOM}, THitCase{{2, 2}, HTTOPLEFT},
                      THitCase{{98, 78}, HTBOTTOMRIGHT}, THitCase{{0, 70}, HTBOTTOMLEFT},
                      THitCase{{85, 3}, HTTOPRIGHT}, THitCase{{90, 40}, HTVSCROLL},
                      THitCase{{100, 40}, HTNOWHERE}, THitCase{{-1, 40}, HTNOWHERE}));

TEST_F(WindowTest, ScrollingChildrenMovesThemAlong) {
  HWND panel = Make("panel", form, {0, 0, 200, 200});
  HWND a = Make("a", panel, {10, 50, 60, 70});
  Pump();
  // Scrolling up by 30 moves the child a from y = 50 to y = 20. SW_INVALIDATE marks the strip
  // uncovered at the bottom, 200 - 30 = 170 to 200.
  ScrollWindowEx(panel, 0, -30, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE);
  TRect r;
  GetWindowRect(a, r);
  EXPECT_EQ(r.TopLeft(), (TPoint{100 + 10, 100 + 20}));
  TRect update;
  GetUpdateRect(panel, &update, false);
  EXPECT_EQ(update, (TRect{0, 170, 200, 200}));  // the old place of a came along with the pixels
  // The scrolled child itself is left needing a repaint.
  EXPECT_TRUE(GetUpdateRect(a, nullptr, false));
}

TEST_F(WindowTest, EnumerationVisitsParentsBeforeChildrenTopmostFirst) {
  HWND a = Make("a", form, {0, 0, 10, 10});
  HWND a1 = Make("a1", a, {0, 0, 5, 5});
  HWND b = Make("b", form, {0, 0, 10, 10});
  std::vector<HWND> seen;
  EnumChildWindows(form, [&](HWND h) {
    seen.push_back(h);
    return true;
  });
  // The walk is depth-first: the topmost child b comes first, then a, then a's own child a1.
  EXPECT_EQ(seen, (std::vector<HWND>{b, a, a1}));
  seen.clear();
  // Returning false from the callback stops the walk after the first window.
  EnumChildWindows(form, [&](HWND h) {
    seen.push_back(h);
    return false;
  });
  EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
