// Memo costs on the headless screen: loading a 10 MB text (wrapped and
// not) until it is painted, scrolling it by pages and by thumb jumps, and
// typing into a memo of 100,000 lines, and typing in the middle of memos of
// 10,000 and of 1,000,000 lines (the cost of a keystroke should not grow
// with the text).
#include <benchmark/benchmark.h>

#include <string>

#include "host/ui/edits.h"
#include "host/ui/forms.h"
#include "host/ui/testkit.h"

namespace {

// About 10 MB of prose-like lines of varying length.
const std::string& TenMegabytes() {
  static const std::string text = [] {
    static const char* const words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta",
                                        "iota", "kappa", "lambda", "mu", "nu", "xi", "omicron", "pi"};
    std::string t;
    t.reserve(10'500'000);
    unsigned seed = 12345;
    while (t.size() < 10'000'000) {
      seed = seed * 1103515245u + 12345u;
      const int n = 3 + int((seed >> 16) % 25);
      for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        if (i) t += ' ';
        t += words[(seed >> 16) % 16];
      }
      t += '\n';
    }
    return t;
  }();
  return text;
}

std::string Lines(int count) {
  std::string t;
  for (int i = 0; i < count; ++i) t += "line number " + std::to_string(i) + " of the memo\n";
  return t;
}

TMemo* MakeMemo(TUiTestKit& kit, bool wrap) {
  TForm* form = kit.CreateForm(800, 600);
  auto* memo = kit.Add<TMemo>(form, {0, 0, 800, 600});
  memo->SetScrollBars(ssBoth);
  memo->SetWordWrap(wrap);
  kit.Pump();
  memo->SetFocus();
  kit.Pump();
  return memo;
}

// Setting the text and painting the first page.
void BM_MemoLoad10MB(benchmark::State& state) {
  const bool wrap = state.range(0) != 0;
  const std::string& text = TenMegabytes();
  TUiTestKit kit;
  TMemo* memo = MakeMemo(kit, wrap);
  for (auto _ : state) {
    memo->SetText(text);
    kit.Pump();
    state.PauseTiming();
    memo->SetText("");
    kit.Pump();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.SetLabel(wrap ? "word wrap" : "no wrap");
}
BENCHMARK(BM_MemoLoad10MB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Page Down through the text, each page painted.
void BM_MemoPageDown10MB(benchmark::State& state) {
  const bool wrap = state.range(0) != 0;
  TUiTestKit kit;
  TMemo* memo = MakeMemo(kit, wrap);
  memo->SetText(TenMegabytes());
  kit.Pump();
  for (auto _ : state) {
    kit.KeyPress(VK_NEXT);
    if (memo->CaretPosition() == memo->GetTextLen()) {
      state.PauseTiming();
      kit.KeyPress(VK_HOME, {ssCtrl});
      state.ResumeTiming();
    }
  }
  state.SetLabel(wrap ? "word wrap" : "no wrap");
}
BENCHMARK(BM_MemoPageDown10MB)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Thumb jumps to places all over the text, each painted.
void BM_MemoThumbJump10MB(benchmark::State& state) {
  const bool wrap = state.range(0) != 0;
  TUiTestKit kit;
  TMemo* memo = MakeMemo(kit, wrap);
  memo->SetText(TenMegabytes());
  kit.Pump();
  TScrollInfo si;
  si.fMask = SIF_ALL;
  GetScrollInfo(memo->Handle(), SB_VERT, si);
  unsigned seed = 7;
  for (auto _ : state) {
    seed = seed * 1103515245u + 12345u;
    TScrollInfo pos;
    pos.fMask = SIF_POS;
    pos.nPos = int((seed >> 8) % unsigned(std::max(1, si.nMax)));
    SetScrollInfo(memo->Handle(), SB_VERT, pos, false);
    SendMessage(memo->Handle(), WM_VSCROLL, SB_THUMBPOSITION, 0);
    kit.Pump();
  }
  state.SetLabel(wrap ? "word wrap" : "no wrap");
}
BENCHMARK(BM_MemoThumbJump10MB)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One character typed in the middle of 100,000 lines, painted.
void BM_MemoType100kLines(benchmark::State& state) {
  const bool wrap = state.range(0) != 0;
  TUiTestKit kit;
  TMemo* memo = MakeMemo(kit, wrap);
  memo->SetText(Lines(100'000));
  const int middle = int(SendMessage(memo->Handle(), EM_LINEINDEX, 50'000, 0));
  memo->SetSel(middle, middle);
  kit.Pump();
  int typed = 0;
  for (auto _ : state) {
    kit.TypeText("x");
    if (++typed == 200) {
      // Keep the line from growing without end.
      state.PauseTiming();
      memo->SetSel(middle, middle + typed);
      kit.KeyPress(VK_DELETE);
      typed = 0;
      state.ResumeTiming();
    }
  }
  state.SetLabel(wrap ? "word wrap" : "no wrap");
}
BENCHMARK(BM_MemoType100kLines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Enter typed in the middle of 100,000 lines (the line index shifts).
void BM_MemoEnter100kLines(benchmark::State& state) {
  const bool wrap = state.range(0) != 0;
  TUiTestKit kit;
  TMemo* memo = MakeMemo(kit, wrap);
  memo->SetText(Lines(100'000));
  const int middle = int(SendMessage(memo->Handle(), EM_LINEINDEX, 50'000, 0));
  memo->SetSel(middle, middle);
  kit.Pump();
  for (auto _ : state) {
    kit.KeyPress(VK_RETURN);
    kit.KeyPress(VK_BACK);
  }
  state.SetLabel(wrap ? "word wrap" : "no wrap");
}
BENCHMARK(BM_MemoEnter100kLines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A memo of the given number of lines with the caret in the middle line,
// scrolled into view.
TMemo* MakeMiddleMemo(TUiTestKit& kit, int lines, bool wrap) {
  TMemo* memo = MakeMemo(kit, wrap);
  memo->SetText(Lines(lines));
  const int middle = int(SendMessage(memo->Handle(), EM_LINEINDEX, lines / 2, 0)) + 5;
  memo->SetSel(middle, middle);
  SendMessage(memo->Handle(), EM_SCROLLCARET, 0, 0);
  kit.Pump();
  return memo;
}

// Keys pressed over and over in the middle of a memo of range(0) lines,
// word wrap when range(1) is set, each key painted.
template <class TKeys>
void KeysInTheMiddle(benchmark::State& state, TKeys keys) {
  const int lines = int(state.range(0));
  const bool wrap = state.range(1) != 0;
  TUiTestKit kit;
  MakeMiddleMemo(kit, lines, wrap);
  for (auto _ : state) keys(kit);
  state.SetLabel(std::to_string(lines) + " lines, " + (wrap ? "word wrap" : "no wrap"));
}

void MiddleArgs(benchmark::internal::Benchmark* b) {
  b->Args({10'000, 0})->Args({1'000'000, 0})->Args({10'000, 1})->Args({1'000'000, 1});
  b->Unit(benchmark::kMicrosecond);
}

// One character typed and taken back by Backspace: the text and the line's
// layout change, the line count does not.
void BM_MemoTypeMiddle(benchmark::State& state) {
  KeysInTheMiddle(state, [](TUiTestKit& kit) {
    kit.TypeText("x");
    kit.KeyPress(VK_BACK);
  });
}
BENCHMARK(BM_MemoTypeMiddle)->Apply(MiddleArgs);

// Enter and Backspace: a line comes and goes, so every line after it moves.
void BM_MemoEnterMiddle(benchmark::State& state) {
  KeysInTheMiddle(state, [](TUiTestKit& kit) {
    kit.KeyPress(VK_RETURN);
    kit.KeyPress(VK_BACK);
  });
}
BENCHMARK(BM_MemoEnterMiddle)->Apply(MiddleArgs);

}  // namespace
