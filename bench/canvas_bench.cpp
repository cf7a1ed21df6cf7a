// Canvas raster paths: a full-surface solid fill against memset of the same
// bytes, short 1-pixel lines, small fills, and the same under a complex clip.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "host/gfx/graphics.h"

namespace {

constexpr int kW = 1920, kH = 1080;

// Each pixel is 4 bytes, so one full fill touches 1920 × 1080 × 4 = 8,294,400 bytes, the figure
// reported below.
void BM_FillRectFullSurface(benchmark::State& state) {
  TSurface surf(kW, kH, 0);
  TCanvas canvas(&surf);
  TColor colors[2] = {RGB(10, 20, 30), RGB(200, 100, 50)};
  int i = 0;
  for (auto _ : state) {
    // `i++ & 1` alternates the two colours, colors[0] then colors[1], so each fill writes values
    // that differ from the pixels already there.
    canvas.Brush().SetColor(colors[i++ & 1]);
    canvas.FillRect({0, 0, kW, kH});
    benchmark::DoNotOptimize(surf.Data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
}
BENCHMARK(BM_FillRectFullSurface);

void BM_MemsetSameBytes(benchmark::State& state) {
  std::vector<uint32_t> pixels(size_t(kW) * kH);
  int i = 0;
  for (auto _ : state) {
    // Alternating 0x55 and 0xAA bytes mirrors the two-colour alternation of the canvas fill. The
    // byte count, pixels.size() × 4, is the same as the full-surface fill.
    std::memset(pixels.data(), (i++ & 1) ? 0x55 : 0xAA, pixels.size() * 4);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
}
BENCHMARK(BM_MemsetSameBytes);

// A fill that does not span whole rows: the per-row path.
void BM_FillRectInset(benchmark::State& state) {
  TSurface surf(kW, kH, 0);
  TCanvas canvas(&surf);
  canvas.Brush().SetColor(RGB(10, 20, 30));
  for (auto _ : state) {
    canvas.FillRect({1, 1, kW - 1, kH - 1});
    benchmark::DoNotOptimize(surf.Data());
    benchmark::ClobberMemory();
  }
  // Only the inset area is counted: 1918 × 1078 × 4 bytes per fill.
  state.SetBytesProcessed(int64_t(state.iterations()) * (kW - 2) * (kH - 2) * 4);
}
BENCHMARK(BM_FillRectInset);

void BM_FillRectXor(benchmark::State& state) {
  TSurface surf(kW, kH, 0);
  TCanvas canvas(&surf);
  TFillPaint paint;
  paint.Pixel = 0xFFFFFF;
  // XOR with 0xFFFFFF flips the low 24 bits, so the surface alternates between two states on
  // successive iterations. Each pixel is read as well as written.
  paint.Mode = pmXor;
  for (auto _ : state) {
    canvas.FillLogicalRect({0, 0, kW, kH}, paint);
    benchmark::DoNotOptimize(surf.Data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
}
BENCHMARK(BM_FillRectXor);

void BM_FillRectComplexClip(benchmark::State& state) {
  TSurface surf(kW, kH, 0);
  TCanvas canvas(&surf);
  // A window with 40 child holes: the clip has many bands.
  for (int i = 0; i < 40; ++i)
    canvas.ExcludeClipRect(Bounds(20 + (i % 8) * 230, 20 + (i / 8) * 200, 180, 150));
  // Hole i sits in column i % 8 and row i / 8. For example, i = 9 gives Bounds(250, 220, 180,
  // 150). Columns are 230 apart and rows 200 apart, so the 180 × 150 holes never overlap. The last
  // one ends at x 1810 and y 970, inside the surface.
  canvas.Brush().SetColor(RGB(10, 20, 30));
  for (auto _ : state) {
    canvas.FillRect({0, 0, kW, kH});
    benchmark::DoNotOptimize(surf.Data());
    benchmark::ClobberMemory();
  }
  // The reported bytes count the whole surface, holes included.
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
}
BENCHMARK(BM_FillRectComplexClip);

void BM_SmallFills(benchmark::State& state) {
  const int size = int(state.range(0));
  TSurface surf(800, 600, 0);
  TCanvas canvas(&surf);
  canvas.Brush().SetColor(RGB(10, 20, 30));
  std::mt19937 rng(1);
  // The ranges keep each square inside the 800 × 600 surface. With size 32, x runs from 0 to 768,
  // so the right edge is at most 800.
  std::uniform_int_distribution<int> px(0, 800 - size), py(0, 600 - size);
  std::vector<TPoint> at(1024);
  for (TPoint& p : at) p = {px(rng), py(rng)};
  size_t i = 0;
  for (auto _ : state) {
    // The 1,024 positions are drawn before timing, and `& 1023` cycles through them. This keeps
    // the random generator out of the measured loop.
    const TPoint p = at[i++ & 1023];
    canvas.FillRect(Bounds(p.X, p.Y, size, size));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_SmallFills)->Arg(8)->Arg(16)->Arg(32);

void BM_ShortLines(benchmark::State& state) {
  TSurface surf(800, 600, 0);
  TCanvas canvas(&surf);
  canvas.Pen().SetColor(RGB(200, 10, 10));
  std::mt19937 rng(2);
  // The deltas can be negative or zero, so lines run in every direction, and some have zero
  // length.
  std::uniform_int_distribution<int> px(0, 799), py(0, 599), d(-20, 20);
  std::vector<TRect> lines(1024);
  for (TRect& l : lines) {
    l.Left = px(rng);
    l.Top = py(rng);
    l.Right = l.Left + d(rng);
    l.Bottom = l.Top + d(rng);
  }
  size_t i = 0;
  for (auto _ : state) {
    const TRect& l = lines[i++ & 1023];
    canvas.MoveTo(l.Left, l.Top);
    canvas.LineTo(l.Right, l.Bottom);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_ShortLines);

void BM_ShortWideLines(benchmark::State& state) {
  TSurface surf(800, 600, 0);
  TCanvas canvas(&surf);
  canvas.Pen().SetColor(RGB(200, 10, 10));
  canvas.Pen().SetWidth(3);
  // The seed matches BM_ShortLines, so both draw identical lines, and only the pen width differs.
  std::mt19937 rng(2);
  std::uniform_int_distribution<int> px(0, 799), py(0, 599), d(-20, 20);
  std::vector<TRect> lines(1024);
  for (TRect& l : lines) {
    l.Left = px(rng);
    l.Top = py(rng);
    l.Right = l.Left + d(rng);
    l.Bottom = l.Top + d(rng);
  }
  size_t i = 0;
  for (auto _ : state) {
    const TRect& l = lines[i++ & 1023];
    canvas.MoveTo(l.Left, l.Top);
    canvas.LineTo(l.Right, l.Bottom);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_ShortWideLines);

}  // namespace
