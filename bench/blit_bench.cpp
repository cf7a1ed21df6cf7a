// Block copies: an opaque 1920 x 1080 Draw against memcpy of the same bytes
// (the ratio of the two times is the cost of the canvas path), the same copy
// under a clip with a hole, a scroll within one surface, a 2x stretch and a
// transparent draw.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "host/gfx/graphics.h"

namespace {

constexpr int kW = 1920, kH = 1080;
constexpr int64_t kBytes = int64_t(kW) * kH * 4;

void FillGradient(TSurface& s) {
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) s.Row(y)[x] = uint32_t((x * 7 + y * 13) & 0xFFFFFF);
}

void BM_DrawOpaque1080p(benchmark::State& state) {
  TBitmap bmp(kW, kH);
  FillGradient(bmp.Surface());
  TSurface surf(kW, kH, 0);
  TCanvas canvas(&surf);
  for (auto _ : state) {
    canvas.Draw(0, 0, bmp);
    benchmark::DoNotOptimize(surf.Data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_DrawOpaque1080p);

void BM_MemcpySameBytes(benchmark::State& state) {
  std::vector<uint32_t> src(size_t(kW) * kH, 0x123456), dst(size_t(kW) * kH, 0);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), size_t(kBytes));
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_MemcpySameBytes);

// Two clip runs on every row of the middle band.
void BM_DrawOpaqueClipWithHole(benchmark::State& state) {
  TBitmap bmp(kW, kH);
  FillGradient(bmp.Surface());
  TSurface surf(kW, kH, 0);
  TCanvas canvas(&surf);
  canvas.ExcludeClipRect({800, 400, 1100, 700});
  for (auto _ : state) {
    canvas.Draw(0, 0, bmp);
    benchmark::DoNotOptimize(surf.Data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_DrawOpaqueClipWithHole);

// Scrolling a window's contents up by one line: an overlapping self-copy.
void BM_ScrollSelfCopy(benchmark::State& state) {
  TSurface surf(kW, kH, 0);
  FillGradient(surf);
  TCanvas canvas(&surf);
  for (auto _ : state) {
    canvas.CopyRect({0, 0, kW, kH - 1}, canvas, {0, 1, kW, kH});
    benchmark::DoNotOptimize(surf.Data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kW) * (kH - 1) * 4);
}
BENCHMARK(BM_ScrollSelfCopy);

void BM_StretchDraw2x(benchmark::State& state) {
  TBitmap bmp(kW / 2, kH / 2);
  FillGradient(bmp.Surface());
  TSurface surf(kW, kH, 0);
  TCanvas canvas(&surf);
  for (auto _ : state) {
    canvas.StretchDraw({0, 0, kW, kH}, bmp);
    benchmark::DoNotOptimize(surf.Data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_StretchDraw2x);

void BM_DrawTransparent1080p(benchmark::State& state) {
  TBitmap bmp(kW, kH);
  FillGradient(bmp.Surface());
  bmp.SetTransparent(true);
  TSurface surf(kW, kH, 0);
  TCanvas canvas(&surf);
  for (auto _ : state) {
    canvas.Draw(0, 0, bmp);
    benchmark::DoNotOptimize(surf.Data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_DrawTransparent1080p);

}  // namespace
