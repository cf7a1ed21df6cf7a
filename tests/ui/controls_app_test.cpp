// The application object and forms: timers under the fake clock, exceptions
// from handlers, the message loop, closing forms, form events, the screen.
#include <gtest/gtest.h>

#include "controls_test_util.h"
#include "host/core/thread.h"

using namespace ctltest;

namespace {

// Each test gets its own event log and kit. Forms, timers and the clock come from the kit or from
// the global Application and Screen.
class AppTest : public ::testing::Test {
protected:
  TLog log;
  TUiTestKit kit;
};

// [SECTION] TTimer

TEST_F(AppTest, TimerFiresEveryIntervalWhileEnabled) {
  TTimer timer(nullptr);
  std::vector<uint64_t> fired;
  const uint64_t start = kit.Now();
  // Under the fake clock, a 100 ms timer fires at each whole interval after the start, ten times
  // in 1000 ms. While it is disabled, 500 ms pass with no calls, and enabling it at 1500 gives
  // calls at 1600 and 1700 within the next 250.
  timer.SetInterval(100);
  timer.SetOnTimer([&](TObject* sender) {
    EXPECT_EQ(sender, &timer);
    fired.push_back(kit.Now() - start);
  });
  kit.Advance(1000);
  EXPECT_EQ(fired, (std::vector<uint64_t>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}));
  fired.clear();
  timer.SetEnabled(false);
  kit.Advance(500);
  EXPECT_TRUE(fired.empty());
  // Enabling again counts from now.
  timer.SetEnabled(true);
  kit.Advance(250);
  EXPECT_EQ(fired, (std::vector<uint64_t>{1600, 1700}));
}

TEST_F(AppTest, TimerWithoutHandlerOrIntervalDoesNotRun) {
  TTimer timer(nullptr);
  int n = 0;
  // A zero interval keeps the timer idle even with a handler set. An interval of 50 gives two
  // calls in 100 ms, and clearing the handler stops the calls again.
  timer.SetInterval(0);
  timer.SetOnTimer([&](TObject*) { ++n; });
  kit.Advance(300);
  EXPECT_EQ(n, 0);
  timer.SetInterval(50);
  kit.Advance(100);
  EXPECT_EQ(n, 2);
  timer.SetOnTimer(nullptr);
  kit.Advance(100);
  EXPECT_EQ(n, 2);
}

TEST_F(AppTest, ChangingTheIntervalInsideOnTimerRestartsTheCount) {
  TTimer timer(nullptr);
  std::vector<uint64_t> fired;
  const uint64_t start = kit.Now();
  timer.SetInterval(100);
  // Each call sets the interval, which restarts the count from the current time. After the first
  // tick at 100, the next ones come every 300: at 400, 700 and 1000.
  timer.SetOnTimer([&](TObject*) {
    fired.push_back(kit.Now() - start);
    timer.SetInterval(300);
  });
  kit.Advance(1000);
  EXPECT_EQ(fired, (std::vector<uint64_t>{100, 400, 700, 1000}));
}

TEST_F(AppTest, DisablingOrDeletingInsideOnTimer) {
  int n = 0;
  TTimer stopper(nullptr);
  stopper.SetInterval(10);
  stopper.SetOnTimer([&](TObject*) {
    // Disabling from inside the handler stops the timer after its third call.
    if (++n == 3) stopper.SetEnabled(false);
  });
  auto* once = new TTimer(nullptr);
  int m = 0;
  once->SetInterval(15);
  // The timer deletes itself inside its own handler. It must survive the return from that call and
  // never fire again.
  once->SetOnTimer([&](TObject*) {
    ++m;
    delete once;
  });
  kit.Advance(200);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(m, 1);
}

TEST_F(AppTest, TimersOwnedByAFormGoWithIt) {
  TForm* form = kit.CreateForm(100, 100);
  auto* timer = new TTimer(form);
  int n = 0;
  timer->SetInterval(20);
  timer->SetOnTimer([&](TObject*) { ++n; });
  // An interval of 20 fires at 20 and 40 within 50 ms. Deleting the owning form stops the owned
  // timer.
  kit.Advance(50);
  EXPECT_EQ(n, 2);
  delete form;
  kit.Advance(100);
  EXPECT_EQ(n, 2);
}

// [SECTION] Exceptions

TEST_F(AppTest, ExceptionInOnClickReachesHandleExceptionAndTheLoopGoesOn) {
  TForm* form = kit.CreateForm(200, 100);
  auto* box = kit.Add<TSolidBox>(form, {10, 10, 60, 60});
  kit.Pump();
  int clicks = 0;
  box->OnClick = [&](TObject*) {
    // Only the first click throws. The second click counting to 2, with no new report, shows that
    // the loop and the control still work.
    if (++clicks == 1) throw EConvertError("bad number");
  };
  std::vector<std::string> reported;
  Application->OnException = [&](TObject* sender, const Exception& e) {
    reported.push_back(e.Message());
    EXPECT_EQ(sender, box);
  };
  kit.Click(box, {5, 5});
  EXPECT_EQ(reported, (std::vector<std::string>{"bad number"}));
  // The capture taken at mouse-down is released even though the handler threw.
  EXPECT_EQ(GetCapture(), nullptr);
  // The next click works normally.
  kit.Advance(1000, 100);
  kit.Click(box, {5, 5});
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(reported.size(), 1u);
}

TEST_F(AppTest, UnhandledExceptionsGoToTheShowHookAndAbortIsSilent) {
  TForm* form = kit.CreateForm(200, 100);
  auto* g = kit.Add<TSolidGraphic>(form, {10, 10, 60, 60});
  kit.Pump();
  std::vector<std::string> shown;
  ShowExceptionHook = [&](TObject*, const Exception& e) { shown.push_back(e.Message()); };
  int which = 0;
  // The three throws are an EAbort, which is dropped without a report, a std exception, shown by
  // its message, and a non-exception value, shown as "Unknown exception".
  g->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
    switch (which++) {
      case 0: throw EAbort("cancelled");
      case 1: throw std::runtime_error("std failure");
      case 2: throw 42;
      default: break;
    }
  };
  for (int i = 0; i < 3; ++i) {
    kit.Click(g, {5, 5});
    kit.Advance(1000, 100);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"std failure", "Unknown exception"}));
  // An exception from OnException itself is shown rather than lost.
  Application->OnException = [](TObject*, const Exception&) { throw Exception("in handler"); };
  // With which reset to 1, the next click throws a std::runtime_error. OnException then throws its
  // own exception, and that one reaches the hook.
  which = 1;
  kit.Click(g, {5, 5});
  EXPECT_EQ(shown.back(), "in handler");
}

TEST_F(AppTest, ExceptionWhilePaintingDoesNotRepeatForever) {
  TForm* form = kit.CreateForm(200, 100);
  auto* g = kit.Add<TSolidGraphic>(form, {10, 10, 60, 60});
  int failures = 0;
  Application->OnException = [&](TObject*, const Exception&) { ++failures; };
  g->SetColor(clBlue);
  form->OnPaint = [&](TObject*) { throw Exception("paint failed"); };
  form->Invalidate();
  // Pump returns how many messages it handled. Fewer than 100, with exactly one reported failure,
  // means the failed paint is not re-queued endlessly. Clearing OnPaint and invalidating again
  // then paints the blue graphic.
  const int handled = kit.Pump();
  EXPECT_LT(handled, 100);
  EXPECT_EQ(failures, 1);
  form->OnPaint = nullptr;
  form->Invalidate();
  kit.Pump();
  EXPECT_EQ(kit.Pixel(g, 2, 2), clBlue);
}

TEST_F(AppTest, ExceptionInTimerHandlerIsHandled) {
  TTimer timer(nullptr);
  int failures = 0, ticks = 0;
  Application->OnException = [&](TObject* sender, const Exception&) {
    ++failures;
    EXPECT_EQ(sender, &timer);
  };
  timer.SetInterval(10);
  // Every tick throws, and each exception reaches OnException with the timer as sender while the
  // timer keeps running: 35 ms of 10 ms ticks gives 3 of each.
  timer.SetOnTimer([&](TObject*) {
    ++ticks;
    throw Exception("tick");
  });
  kit.Advance(35);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(failures, 3);
}

// [SECTION] The message loop

class TMainForm : public TForm {
public:
  explicit TMainForm(TComponent* owner) : TForm(owner) {
    // OnCreate is set in the constructor so that it is in place when CreateForm runs it.
    OnCreate = [this](TObject*) { Created = true; };
  }
  bool Created = false;
};

TEST_F(AppTest, RunShowsTheMainFormAndEndsWhenItCloses) {
  TMainForm* main = nullptr;
  // The first form made through CreateForm becomes MainForm and receives its OnCreate. The second
  // form leaves MainForm unchanged.
  Application->CreateForm(main);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(Application->MainForm(), main);
  EXPECT_TRUE(main->Created);
  auto* second = Application->CreateForm<TForm>();
  EXPECT_EQ(Application->MainForm(), main);
  EXPECT_NE(second, nullptr);
  auto* closer = new TTimer(main);
  int ticks = 0;
  closer->SetInterval(250);
  // The second tick, at 500 ms, closes the main form, which ends Run.
  closer->SetOnTimer([&](TObject*) {
    if (++ticks == 2) main->Close();
  });
  main->OnShow = [&](TObject*) { log.Add("show"); };
  main->OnClose = [&](TObject*, TCloseAction& a) {
    log.Add("close");
    // A plain close of the main form offers caHide as the default action.
    EXPECT_EQ(a, caHide);
  };
  int idles = 0;
  Application->OnIdle = [&](TObject*, bool& done) {
    ++idles;
    // Setting done to true lets the loop wait for the next message after each idle call.
    done = true;
  };
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"show", "close"}));
  EXPECT_GT(idles, 0);
  // Run shows only the main form. After it closes, main still reports Showing, while the second
  // form was never made visible.
  EXPECT_TRUE(main->Showing());
  EXPECT_FALSE(second->Visible());
}

TEST_F(AppTest, TerminateEndsRunAndProcessMessagesSeesIt) {
  TForm* main = Application->CreateForm<TForm>();
  // The queued callback runs inside Run's loop and terminates it; nothing else stops Run here.
  TThread::ForceQueue(nullptr, [&] {
    log.Add("queued");
    Application->Terminate();
  });
  Application->Run();
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"queued"}));
  EXPECT_TRUE(Application->Terminated());
  (void)main;
}

TEST_F(AppTest, HandleMessageRunsOneMessageOrTheIdleWork) {
  TForm* form = kit.CreateForm(100, 100);
  kit.Pump();
  int idles = 0;
  Application->OnIdle = [&](TObject*, bool& done) {
    ++idles;
    done = false;  // more to do: no wait
  };
  // The message is posted before WindowProc is wrapped but dispatched only inside HandleMessage,
  // so the wrapper sees it. Calling prev keeps the form's own handling.
  PostMessage(form->Handle(), WM_USER + 5, 0, 0);
  int got = 0;
  TWndMethod prev = form->WindowProc;
  form->WindowProc = [&, prev](TMessage& m) {
    if (m.Msg == WM_USER + 5) ++got;
    prev(m);
  };
  // The first call handles the queued message and skips idle work. The second call finds the queue
  // empty and runs OnIdle once.
  Application->HandleMessage();
  EXPECT_EQ(got, 1);
  EXPECT_EQ(idles, 0);
  Application->HandleMessage();
  EXPECT_EQ(idles, 1);
  bool ran = false;
  TThread::ForceQueue(nullptr, [&] { ran = true; });
  // ran is read after DoIdle returns, so this check holds whenever DoIdle runs the queued
  // callback. The next line requires that it did.
  EXPECT_FALSE(Application->DoIdle() && !ran);
  EXPECT_TRUE(ran);
}

// [SECTION] Closing forms

TEST_F(AppTest, CloseActionsAndCloseQuery) {
  // A shown main form keeps the application alive while the other forms close; only closing it at
  // the end terminates the application.
  TForm* main = Application->CreateForm<TForm>();
  main->Show();
  kit.Pump();
  struct TCase {
    bool canClose;
    TCloseAction action;
    bool visibleAfter;
    bool deleted;
  };
  // A refusal in OnCloseQuery keeps the form shown whatever the action. caNone also keeps it
  // shown, caHide hides both the form and its window, and caFree destroys the form by the time
  // Pump returns.
  const TCase cases[] = {
      {false, caHide, true, false},
      {true, caNone, true, false},
      {true, caHide, false, false},
      {true, caFree, false, true},
  };
  for (const TCase& c : cases) {
    TForm* form = kit.CreateForm(100, 100);
    bool destroyed = false;
    form->OnDestroy = [&](TObject*) { destroyed = true; };
    form->OnCloseQuery = [&](TObject*, bool& can) { can = c.canClose; };
    form->OnClose = [&](TObject*, TCloseAction& a) { a = c.action; };
    kit.RequestClose(form);  // the window system's close button
    kit.Pump();
    EXPECT_EQ(destroyed, c.deleted) << int(c.action);
    if (!c.deleted) {
      EXPECT_EQ(form->Visible(), c.visibleAfter) << int(c.action);
      EXPECT_EQ(IsWindowVisible(form->Handle()), c.visibleAfter) << int(c.action);
      // Forms that survived are deleted here; the caFree one is already gone.
      delete form;
    }
  }
  EXPECT_FALSE(Application->Terminated());
  main->Close();
  kit.Pump();
  EXPECT_TRUE(Application->Terminated());
}

TEST_F(AppTest, FormEventsInOrder) {
  auto* form = new TForm(Application);
  form->OnCreate = [&](TObject*) { log.Add("create"); };
  form->OnShow = [&](TObject*) { log.Add("show"); };
  form->OnActivate = [&](TObject*) { log.Add("activate"); };
  form->OnDeactivate = [&](TObject*) { log.Add("deactivate"); };
  form->OnHide = [&](TObject*) { log.Add("hide"); };
  form->OnResize = [&](TObject*) { log.Add("resize"); };
  form->OnDestroy = [&](TObject*) { log.Add("destroy"); };
  form->AfterConstruction();
  form->AfterConstruction();  // runs OnCreate once
  form->Show();
  kit.Pump();
  // Creating and pumping a second form activates it, which produces the "deactivate" entry.
  TForm* other = kit.CreateForm(50, 50);
  kit.Pump();
  form->Hide();
  kit.Pump();
  delete form;
  std::vector<std::string> lines = log.Lines();
  // Resize entries are dropped, since how many come and where they fall is not part of the checked
  // order.
  lines.erase(std::remove(lines.begin(), lines.end(), "resize"), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"create", "show", "activate", "deactivate", "hide", "destroy"}));
  EXPECT_EQ(Screen->ActiveForm(), other);
}

TEST_F(AppTest, UserResizeFollowsConstraintsAndRealigns) {
  TForm* form = kit.CreateForm(200, 150);
  auto* client = kit.Add<TSolidGraphic>(form, {0, 0, 5, 5});
  client->SetAlign(alClient);
  int resizes = 0;
  form->OnResize = [&](TObject*) { ++resizes; };
  form->Constraints().SetMinWidth(120);
  form->Constraints().SetMaxHeight(300);
  // Bounds(100,100,400,250) lies inside the limits and is taken whole, and the alClient child
  // re-docks to it. Then 50 x 500 clamps to MinWidth 120 and MaxHeight 300.
  kit.UserSetBounds(form, Bounds(100, 100, 400, 250));
  EXPECT_EQ(form->Width(), 400);
  EXPECT_EQ(form->ClientHeight(), 250);
  EXPECT_GE(resizes, 1);
  EXPECT_EQ(client->BoundsRect(), (TRect{0, 0, 400, 250}));
  kit.UserSetBounds(form, Bounds(100, 100, 50, 500));
  EXPECT_EQ(form->Width(), 120);
  EXPECT_EQ(form->Height(), 300);
  EXPECT_EQ(client->BoundsRect(), (TRect{0, 0, 120, 300}));
}

TEST_F(AppTest, FormBorderStylesAndClientSize) {
  TForm* form = kit.CreateForm(200, 150);
  EXPECT_EQ(form->ClientWidth(), 200);
  EXPECT_EQ(form->ClientHeight(), 150);
  const LONG_PTR style = GetWindowLong(form->Handle(), GWL_STYLE);
  EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, LONG_PTR(WS_OVERLAPPEDWINDOW));
  EXPECT_EQ(style & WS_CHILD, 0);
  const HWND before = form->Handle();
  // Changing the border style recreates the window, so the handle differs, and the new window is
  // shown again. The dialog style adds WS_EX_DLGMODALFRAME, and bsNone gives a WS_POPUP window.
  form->SetBorderStyle(bsDialog);
  kit.Pump();
  EXPECT_NE(form->Handle(), before);
  EXPECT_NE(GetWindowLong(form->Handle(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0);
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  form->SetBorderStyle(bsNone);
  kit.Pump();
  EXPECT_NE(GetWindowLong(form->Handle(), GWL_STYLE) & WS_POPUP, 0);
  form->SetClientWidth(240);
  EXPECT_EQ(form->ClientWidth(), 240);
}

// [SECTION] Screen

TEST_F(AppTest, ScreenFactsAndCursorTable) {
  EXPECT_EQ(Screen->Width(), 1280);
  EXPECT_EQ(Screen->Height(), 800);
  struct TCase {
    TCursor cursor;
    HCURSOR handle;
  };
  // crDefault and unregistered values such as 1234 map to the arrow cursor, and crNone maps to no
  // cursor.
  const TCase cases[] = {{crDefault, IDC_ARROW}, {crArrow, IDC_ARROW},    {crIBeam, IDC_IBEAM},
                         {crHourGlass, IDC_WAIT}, {crCross, IDC_CROSS},   {crSizeNWSE, IDC_SIZENWSE},
                         {crSizeNS, IDC_SIZENS},  {crSizeWE, IDC_SIZEWE}, {crHandPoint, IDC_HAND},
                         {crNo, IDC_NO},          {crHSplit, HCURSOR_HSPLIT}, {crVSplit, HCURSOR_VSPLIT},
                         {crDrag, HCURSOR_DRAG},  {crNone, 0},            {1234, IDC_ARROW}};
  for (const TCase& c : cases) EXPECT_EQ(Screen->Cursors(c.cursor), c.handle) << c.cursor;
  Screen->SetCursors(1234, 777);
  EXPECT_EQ(Screen->Cursors(1234), 777);
  // Setting a cursor to 0 removes the entry, so 1234 falls back to the arrow.
  Screen->SetCursors(1234, 0);
  EXPECT_EQ(Screen->Cursors(1234), IDC_ARROW);
  EXPECT_FALSE(Application->ExeName().empty());
}

TEST_F(AppTest, ScreenKnowsTheFormsAndTheActiveOne) {
  TForm* a = kit.CreateForm(50, 50);
  TForm* b = kit.CreateForm(50, 50);
  kit.Pump();
  EXPECT_EQ(Screen->FormCount(), 2);
  EXPECT_EQ(Screen->ActiveForm(), b);
  // Forms(0) is the active form: b after b was created last, and a once a is activated.
  EXPECT_EQ(Screen->Forms(0), b);
  SetActiveWindow(a->Handle());
  kit.Pump();
  EXPECT_EQ(Screen->ActiveForm(), a);
  EXPECT_EQ(Screen->Forms(0), a);
  // Deleting a form removes it from Screen's list.
  delete a;
  EXPECT_EQ(Screen->FormCount(), 1);
}

}  // namespace
