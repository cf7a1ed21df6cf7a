// Text speed: TextOut of a 40-character line with a warm glyph cache (the
// figure to watch is glyphs per second), text measuring, and DrawText word
// wrapping a 100-word paragraph.
#include <benchmark/benchmark.h>

#include <string>

#include "host/gfx/graphics.h"
#include "host/gfx/text.h"

namespace {

const std::string kLine = "The quick brown fox jumps over the lazy d";  // 41 bytes, 40 glyphs + space

std::string Paragraph() {
  static const char* words[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit",
                                "sed", "do", "eiusmod", "tempor", "incididunt", "ut", "labore", "et", "dolore",
                                "magna", "aliqua", "enim"};
  std::string s;
  for (int i = 0; i < 100; ++i) {
    if (i) s += ' ';
    s += words[i % 20];
  }
  return s;
}

struct TTextSetup {
  TSurface Surf{640, 480, 0xFFFFFF};
  TCanvas Canvas{&Surf};
  TTextSetup() {
    Canvas.Font().SetName("Tahoma");
    Canvas.Font().SetHeight(-11);
    Canvas.Font().SetColor(clBlack);
    Canvas.Brush().SetStyle(bsClear);
  }
};

void BM_TextOut40(benchmark::State& state) {
  TTextSetup t;
  const std::string line = kLine.substr(0, 40);
  t.Canvas.TextOut(0, 0, line);  // warm the cache
  int y = 0;
  for (auto _ : state) {
    t.Canvas.TextOut(4, y, line);
    y = (y + 13) % 460;
  }
  state.counters["glyphs/s"] = benchmark::Counter(double(state.iterations()) * 40, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextOut40);

void BM_TextOut40Opaque(benchmark::State& state) {
  TTextSetup t;
  t.Canvas.Brush().SetStyle(bsSolid);
  const std::string line = kLine.substr(0, 40);
  t.Canvas.TextOut(0, 0, line);
  int y = 0;
  for (auto _ : state) {
    t.Canvas.TextOut(4, y, line);
    y = (y + 13) % 460;
  }
  state.counters["glyphs/s"] = benchmark::Counter(double(state.iterations()) * 40, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextOut40Opaque);

void BM_TextWidth40(benchmark::State& state) {
  TTextSetup t;
  const std::string line = kLine.substr(0, 40);
  for (auto _ : state) benchmark::DoNotOptimize(t.Canvas.TextWidth(line));
  state.counters["glyphs/s"] = benchmark::Counter(double(state.iterations()) * 40, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextWidth40);

void BM_DrawTextWordWrap100Words(benchmark::State& state) {
  TTextSetup t;
  const std::string text = Paragraph();
  for (auto _ : state) {
    TRect r{10, 10, 310, 470};
    benchmark::DoNotOptimize(DrawText(t.Canvas, text, r, DT_WORDBREAK));
  }
}
BENCHMARK(BM_DrawTextWordWrap100Words);

void BM_DrawTextWordWrapCalcRect(benchmark::State& state) {
  TTextSetup t;
  const std::string text = Paragraph();
  for (auto _ : state) {
    TRect r{10, 10, 310, 10};
    benchmark::DoNotOptimize(DrawText(t.Canvas, text, r, DT_WORDBREAK | DT_CALCRECT));
  }
}
BENCHMARK(BM_DrawTextWordWrapCalcRect);

void BM_FontChangeAndResolve(benchmark::State& state) {
  TTextSetup t;
  int i = 0;
  for (auto _ : state) {
    t.Canvas.Font().SetHeight(-11 - (i++ & 3));
    benchmark::DoNotOptimize(t.Canvas.TextMetrics().tmHeight);
  }
}
BENCHMARK(BM_FontChangeAndResolve);

}  // namespace
