// Presentation: what a window's pixels cost on their way to the screen, on
// the headless backend and on X11 (a private Xvfb the benchmark starts when
// no DISPLAY is set).
//
//   PopupChurn/<backend>: 10,000 pop-up windows created, painted, shown and
//     destroyed; counters give the time of the first and the last 1,000 and
//     their ratio (flat is 1.0).
//   FullRepaint/<backend>: a 1280 x 800 window of 500 child windows painted
//     and presented whole. Compare the X11 figure with the headless one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/wm_bench_util.h"
#include "bench/xserver.h"
#include "host/gfx/graphics.h"
#include "host/wm/headless.h"
#include "host/wm/winapi.h"
#include "host/wm/x11backend.h"

namespace {

using benchwm::Create;
using benchwm::TPainter;

// The backend a benchmark runs on: 0 headless, 1 X11.
std::unique_ptr<IBackend> MakeBackend(benchmark::State& state) {
  if (state.range(0) == 0) return std::make_unique<THeadlessBackend>(true);
  if (!xserver::Ensure()) {
    state.SkipWithError("no X server (Xvfb) could be started");
    return nullptr;
  }
  std::unique_ptr<TX11Backend> x11 = TX11Backend::Open();
  if (!x11) {
    state.SkipWithError("the X display could not be opened");
    return nullptr;
  }
  SetBackend(x11.get());
  return x11;
}

void Finish(IBackend* backend) {
  if (auto* x11 = dynamic_cast<TX11Backend*>(backend)) x11->Sync();
}

void BM_PopupChurn(benchmark::State& state) {
  std::unique_ptr<IBackend> backend = MakeBackend(state);
  if (!backend) return;
  constexpr int Total = 10000, Batch = 1000;
  TPainter painter;
  std::vector<double> batches;
  for (auto _ : state) {
    batches.clear();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Total; ++i) {
      // A hint-sized pop-up in a few sizes, as menus and hints come and go.
      const int w = 120 + (i % 4) * 40, h = 60 + (i % 3) * 30;
      HWND popup = Create(&painter, nullptr, Bounds(100 + i % 50, 100, w, h), WS_POPUP, clNone, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
      ProcessPendingMessages();
      DestroyWindow(popup);
      if ((i + 1) % Batch == 0) {
        Finish(backend.get());
        const auto now = std::chrono::steady_clock::now();
        batches.push_back(std::chrono::duration<double, std::milli>(now - start).count());
        start = now;
      }
    }
  }
  ResetWindowManager();
  if (batches.size() >= 2) {
    state.counters["first1000_ms"] = batches.front();
    state.counters["last1000_ms"] = batches.back();
    state.counters["last_over_first"] = batches.back() / batches.front();
  }
  state.SetItemsProcessed(state.iterations() * Total);
}
BENCHMARK(BM_PopupChurn)->Name("PopupChurn")->ArgName("x11")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FullRepaint(benchmark::State& state) {
  std::unique_ptr<IBackend> backend = MakeBackend(state);
  if (!backend) return;
  {
    TPainter formPainter;
    formPainter.Color = clBtnFace;
    std::vector<TPainter> painters(500);
    HWND form = Create(&formPainter, nullptr, {0, 0, 1280, 800}, WS_POPUP | WS_CLIPCHILDREN);
    size_t next = 0;
    for (int p = 0; p < 20; ++p) {
      HWND panel = Create(&painters[next++], form, Bounds((p % 5) * 256, (p / 5) * 200, 250, 195), WS_CLIPCHILDREN);
      for (int c = 0; c < 24; ++c) {
        TPainter& leaf = painters[next++];
        leaf.Color = RGB(c * 10, p * 12, 128);
        Create(&leaf, panel, Bounds((c % 6) * 41 + 1, (c / 6) * 48 + 1, 39, 46), 0);
      }
    }
    ProcessPendingMessages();
    Finish(backend.get());
    for (auto _ : state) {
      RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
      ProcessPendingMessages();
      Finish(backend.get());
    }
    DestroyWindow(form);
  }
  ResetWindowManager();
}
BENCHMARK(BM_FullRepaint)->Name("FullRepaint")->ArgName("x11")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
