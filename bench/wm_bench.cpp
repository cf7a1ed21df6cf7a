// Window manager: message dispatch and repainting a tree of child windows
// through the headless backend.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/wm_bench_util.h"
#include "host/gfx/graphics.h"
#include "host/wm/headless.h"
#include "host/wm/winapi.h"

namespace {

class TCounter : public IWindowTarget {
public:
  void WindowMessage(HWND hwnd, TMessage& m) override {
    if (m.Msg == WM_USER) {
      m.Result = LRESULT(++Count);
      return;
    }
    DefWindowProc(hwnd, m);
  }
  long long Count = 0;
};

using benchwm::Create;
using benchwm::TPainter;

void BM_SendMessageMillion(benchmark::State& state) {
  THeadlessBackend screen;
  TCounter counter;
  HWND form = Create(&counter, nullptr, {0, 0, 100, 100}, WS_OVERLAPPEDWINDOW, clNone);
  HWND child = Create(&counter, form, {0, 0, 10, 10}, 0, clNone);
  for (auto _ : state) {
    LRESULT last = 0;
    for (int i = 0; i < 1000000; ++i) last = SendMessage(child, WM_USER, WPARAM(i), 0);
    benchmark::DoNotOptimize(last);
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_SendMessageMillion)->Unit(benchmark::kMillisecond);

// 20 panels of 24 controls each plus the panels: 500 child windows in a 2-level tree.
struct TTree {
  TPainter FormPainter;
  std::vector<TPainter> Painters = std::vector<TPainter>(500);
  HWND Form = nullptr;
  std::vector<HWND> Leaves;

  TTree() {
    Form = Create(&FormPainter, nullptr, {0, 0, 1000, 700}, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, clBtnFace);
    size_t next = 0;
    for (int p = 0; p < 20; ++p) {
      const TRect pr = Bounds((p % 5) * 200, (p / 5) * 175, 195, 170);
      TPainter& panelPainter = Painters[next++];
      HWND panel = Create(&panelPainter, Form, pr, WS_BORDER | WS_CLIPCHILDREN, clBtnFace);
      for (int c = 0; c < 24; ++c) {
        TPainter& leaf = Painters[next++];
        leaf.Color = RGB(c * 10, p * 12, 128);
        Leaves.push_back(Create(&leaf, panel, Bounds((c % 6) * 32 + 1, (c / 6) * 40 + 1, 30, 38),
                                0, clWhite));
      }
    }
    ProcessPendingMessages();
  }
};

void BM_RepaintTree500(benchmark::State& state) {
  THeadlessBackend screen;
  TTree tree;
  for (auto _ : state) {
    RedrawWindow(tree.Form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    ProcessPendingMessages();
  }
  long long paints = tree.FormPainter.Paints;
  for (const TPainter& p : tree.Painters) paints += p.Paints;
  state.counters["paints_per_iteration"] = double(paints) / double(state.iterations() + 1);
  state.SetItemsProcessed(state.iterations() * 501);
}
BENCHMARK(BM_RepaintTree500)->Unit(benchmark::kMillisecond);

void BM_RepaintOneOf500(benchmark::State& state) {
  THeadlessBackend screen;
  TTree tree;
  size_t i = 0;
  for (auto _ : state) {
    InvalidateRect(tree.Leaves[i++ % tree.Leaves.size()], nullptr, true);
    ProcessPendingMessages();
  }
  long long paints = 0;
  for (const TPainter& p : tree.Painters) paints += p.Paints;
  state.counters["paints_per_iteration"] = double(paints) / double(state.iterations() + 1);
}
BENCHMARK(BM_RepaintOneOf500)->Unit(benchmark::kMicrosecond);

}  // namespace
