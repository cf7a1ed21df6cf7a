// Control library costs on the headless screen: laying out many aligned
// children, repainting a form full of controls, and message dispatch
// through Perform.
#include <benchmark/benchmark.h>

#include "host/ui/controls.h"
#include "host/ui/extctrls.h"
#include "host/ui/forms.h"
#include "host/ui/testkit.h"

namespace {

int GPaints = 0;

class TBenchGraphic : public TGraphicControl {
public:
  using TGraphicControl::TGraphicControl;

protected:
  void Paint() override {
    ++GPaints;
    Canvas()->Brush().SetColor(Color());
    Canvas()->FillRect({0, 0, Width(), Height()});
  }
};

class TBenchBox : public TCustomControl {
public:
  using TCustomControl::TCustomControl;

protected:
  void Paint() override {
    Canvas()->Brush().SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }
};

// 1,000 children docked to the four sides and the middle in turn; each
// iteration resizes the container, which lays all of them out again.
template <bool Windowed>
void BM_AlignThousandControls(benchmark::State& state) {
  TUiTestKit kit;
  TForm* form = kit.CreateForm(1000, 700);
  auto* box = kit.Add<TPanel>(form, {0, 0, 1000, 700});
  box->SetBevelOuter(bvNone);
  box->DisableAlign();
  const TAlign aligns[] = {alTop, alLeft, alBottom, alRight, alNone};
  for (int i = 0; i < 1000; ++i) {
    TControl* c = Windowed ? static_cast<TControl*>(new TBenchBox(form)) : new TBenchGraphic(form);
    c->SetBounds(i % 50, i % 40, 1, 1);
    c->SetParent(box);
    c->SetAlign(aligns[i % 5]);
    if (aligns[i % 5] == alNone) c->SetAnchors({akRight, akBottom});
  }
  box->EnableAlign();
  kit.Pump();
  int w = 1000;
  for (auto _ : state) {
    w = w == 1000 ? 990 : 1000;
    box->SetBounds(0, 0, w, 700);
    if (box->Controls(0)->Width() != w) state.SkipWithError("the children were not laid out");
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_AlignThousandControls<false>)->Name("AlignThousandGraphicControls")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlignThousandControls<true>)->Name("AlignThousandWindowedControls")->Unit(benchmark::kMillisecond);

// A form with 500 controls (every other one windowed) in a grid; each
// iteration invalidates everything and paints until the screen is current.
void BM_RepaintFiveHundredControls(benchmark::State& state) {
  TUiTestKit kit;
  TForm* form = kit.CreateForm(1000, 500);
  for (int i = 0; i < 500; ++i) {
    const int x = (i % 25) * 40, y = (i / 25) * 25;
    TControl* c = (i % 2) ? static_cast<TControl*>(new TBenchBox(form)) : new TBenchGraphic(form);
    c->SetBounds(x, y, 36, 22);
    c->SetColor(TColor(0x102030 * (i % 7)));
    c->SetParent(form);
  }
  kit.Pump();
  for (auto _ : state) {
    const int before = GPaints;
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    kit.Pump();
    if (GPaints - before != 250) state.SkipWithError("not every graphic control repainted");
  }
  state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_RepaintFiveHundredControls)->Unit(benchmark::kMillisecond);

// Invalidating one graphic control among 500 and repainting.
void BM_RepaintOneOfFiveHundred(benchmark::State& state) {
  TUiTestKit kit;
  TForm* form = kit.CreateForm(1000, 500);
  TControl* target = nullptr;
  for (int i = 0; i < 500; ++i) {
    TControl* c = (i % 2) ? static_cast<TControl*>(new TBenchBox(form)) : new TBenchGraphic(form);
    c->SetBounds((i % 25) * 40, (i / 25) * 25, 36, 22);
    c->SetParent(form);
    if (i == 250) target = c;
  }
  kit.Pump();
  for (auto _ : state) {
    target->Invalidate();
    kit.Pump();
  }
}
BENCHMARK(BM_RepaintOneOfFiveHundred)->Unit(benchmark::kMicrosecond);

// A million messages through Perform: WindowProc, WndProc, Dispatch and the
// handler (CM_HITTEST) or the default handler (an unknown message, which a
// windowed control passes to the window manager's default processing).
void BM_PerformMillion(benchmark::State& state) {
  TUiTestKit kit;
  TForm* form = kit.CreateForm(200, 200);
  TControl* target = state.range(0) ? static_cast<TControl*>(kit.Add<TBenchBox>(form, {0, 0, 10, 10}))
                                    : static_cast<TControl*>(kit.Add<TBenchGraphic>(form, {0, 0, 10, 10}));
  const UINT msg = state.range(1) ? WM_USER + 7 : CM_HITTEST;
  kit.Pump();
  for (auto _ : state) {
    LRESULT sum = 0;
    for (int i = 0; i < 1000000; ++i) sum += target->Perform(msg, 0, i);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_PerformMillion)
    ->ArgNames({"windowed", "unhandled"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
