// Region speed: combinations of two regions of about a thousand rectangles,
// construction from rectangles and spans, and the clipping lookups.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "host/gfx/region.h"

namespace {

// A grid of cols x rows squares of size s with period p, starting at (x0, y0).
TRegion Grid(int x0, int y0, int cols, int rows, int s, int p) {
  std::vector<TRect> rects;
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < cols; ++i) rects.push_back(Bounds(x0 + i * p, y0 + j * p, s, s));
  return TRegion::FromRects(rects);
}

std::vector<TRect> RandomRects(unsigned seed, int count, int w, int h, int maxSize) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> x(0, w), y(0, h), sz(1, maxSize);
  std::vector<TRect> rects;
  for (int i = 0; i < count; ++i) rects.push_back(Bounds(x(rng), y(rng), sz(rng), sz(rng)));
  return rects;
}

// Screen minus a pile of windows: a visible region with many bands and holes.
TRegion ScreenClip() {
  TRegion r(Rect(0, 0, 1920, 1080));
  for (const TRect& w : RandomRects(3, 60, 1800, 1000, 300)) r = r.Subtracted(w);
  return r;
}

void CombineGrids(benchmark::State& state) {
  const auto mode = TRegionCombine(state.range(0));
  const TRegion a = Grid(0, 0, 32, 32, 20, 30);  // 1024 rectangles
  const TRegion b = Grid(7, 13, 32, 32, 17, 29);
  TRegion out;
  for (auto _ : state) {
    out.Combine(a, b, mode);
    benchmark::DoNotOptimize(out.Rects().data());
  }
  state.counters["in_rects"] = double(a.Rects().size() + b.Rects().size());
  state.counters["out_rects"] = double(out.Rects().size());
}
BENCHMARK(CombineGrids)->Arg(RGN_AND)->Arg(RGN_OR)->Arg(RGN_XOR)->Arg(RGN_DIFF);

void CombineInPlace(benchmark::State& state) {
  // clip := clip AND other, the shape of a clip update; the source is refreshed each time.
  const TRegion a = Grid(0, 0, 32, 32, 20, 30), b = Grid(7, 13, 32, 32, 17, 29);
  TRegion clip;
  for (auto _ : state) {
    clip = a;
    clip.Combine(clip, b, RGN_AND);
    benchmark::DoNotOptimize(clip.Rects().data());
  }
}
BENCHMARK(CombineInPlace);

void FromRectsRandom(benchmark::State& state) {
  const std::vector<TRect> rects = RandomRects(1, int(state.range(0)), 1000, 1000, 80);
  size_t n = 0;
  for (auto _ : state) {
    const TRegion r = TRegion::FromRects(rects);
    n = r.Rects().size();
    benchmark::DoNotOptimize(n);
  }
  state.counters["out_rects"] = double(n);
}
BENCHMARK(FromRectsRandom)->Arg(100)->Arg(1000);

void FromSpansDisc(benchmark::State& state) {
  // A disc of radius 540 as one span per row, in order (the scan converter's output shape).
  std::vector<TSpan> spans;
  for (int y = -540; y < 540; ++y) {
    const int h = int(std::sqrt(540.0 * 540.0 - double(y) * y));
    spans.push_back(TSpan{y + 540, 960 - h, 960 + h});
  }
  for (auto _ : state) {
    const TRegion r = TRegion::FromSpans(spans);
    benchmark::DoNotOptimize(r.Rects().data());
  }
}
BENCHMARK(FromSpansDisc);

void ForEachRunInRowScreen(benchmark::State& state) {
  const TRegion clip = ScreenClip();
  long long pixels = 0;
  for (auto _ : state) {
    for (int y = 0; y < 1080; ++y)
      clip.ForEachRunInRow(y, 100, 1800, [&](int a, int b) { pixels += b - a; });
    benchmark::DoNotOptimize(pixels);
  }
  state.counters["rects"] = double(clip.Rects().size());
  state.counters["rows/s"] = benchmark::Counter(1080.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(ForEachRunInRowScreen);

void ContainsPointScreen(benchmark::State& state) {
  const TRegion clip = ScreenClip();
  std::mt19937 rng(4);
  std::uniform_int_distribution<int> x(0, 1919), y(0, 1079);
  std::vector<TPoint> pts;
  for (int i = 0; i < 1024; ++i) pts.push_back(TPoint{x(rng), y(rng)});
  size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    hits += clip.ContainsPoint(pts[i++ & 1023]);
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(ContainsPointScreen);

}  // namespace
