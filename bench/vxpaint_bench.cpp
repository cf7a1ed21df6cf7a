// Gradient fills of a full-HD surface in each of the ten shapes against a
// solid fill of the same size, and the composite border of a 400 x 300 panel.
#include <benchmark/benchmark.h>

#include "host/gfx/graphics.h"
#include "lib/common/VxCommon.h"
#include "lib/common/VxCommonPaint.h"

namespace {

constexpr int kW = 1920, kH = 1080;

void BM_SolidFill(benchmark::State& state) {
  TSurface surf(kW, kH, 0);
  TCanvas canvas(&surf);
  const TColor colors[2] = {RGB(10, 20, 30), RGB(200, 100, 50)};
  int i = 0;
  for (auto _ : state) {
    canvas.Brush().SetColor(colors[i++ & 1]);
    canvas.FillRect({0, 0, kW, kH});
    benchmark::DoNotOptimize(surf.Data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_SolidFill)->Unit(benchmark::kMillisecond);

void BM_GradientFill(benchmark::State& state) {
  const auto direction = TGradientDirection(state.range(0));
  TSurface surf(kW, kH, 0);
  TCanvas canvas(&surf);
  for (auto _ : state) {
    PaintGradientFill(canvas, {0, 0, kW, kH}, direction, RGB(255, 240, 200), RGB(40, 80, 160));
    benchmark::DoNotOptimize(surf.Data());
    benchmark::ClobberMemory();
  }
  static const char* names[] = {"DiagonalUp", "DiagonalDown", "HorizontalEnd", "HorizontalCenter",
                                "HorizontalBox", "VerticalEnd", "VerticalCenter", "VerticalBox",
                                "SquareBox", "BigSquareBox"};
  state.SetLabel(names[direction]);
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_GradientFill)->DenseRange(gdDiagonalUp, gdBigSquareBox)->Unit(benchmark::kMillisecond);

void BM_CompositeBorder(benchmark::State& state) {
  TSurface surf(400, 300, 0);
  TCanvas canvas(&surf);
  const bool rounded = state.range(0) != 0;
  for (auto _ : state) {
    const TRect inner = PaintCompositeBorder(canvas, {0, 0, 400, 300}, rounded ? fsFlatRounded : fsRaised,
                                             rounded ? fsFlatRounded : fsLowered, 4, AllSides, 2, clBtnFace,
                                             clBtnHighlight, clBtnShadow, clBtnShadow, -20, clBtnFace,
                                             clWindow, false, false);
    benchmark::DoNotOptimize(inner);
    benchmark::ClobberMemory();
  }
  state.SetLabel(rounded ? "flat rounded outer and inner, band 4" : "raised outer, lowered inner, band 4");
}
BENCHMARK(BM_CompositeBorder)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
