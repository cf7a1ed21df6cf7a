// Start-up of the demo: from exec to the first presented frame of the main
// window (maximised at the screen size), and the resident memory then, on
// the headless backend and on X11 (a private Xvfb of that size when no
// DISPLAY is set). Each iteration runs the program afresh: the benchmark
// executes itself in probe mode, which builds the main window, presents it,
// reports the monotonic time and its resident set, and exits.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "app/MainForm.h"
#include "bench/xserver.h"
#include "host/wm/headless.h"
#include "host/wm/x11backend.h"

namespace {

uint64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000000000u + uint64_t(ts.tv_nsec);
}

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// The child: the demo's start, up to its first frame on the screen.
int Probe(bool x11, int width, int height) {
  std::unique_ptr<IBackend> backend;
  TX11Backend* display = nullptr;
  if (x11) {
    std::unique_ptr<TX11Backend> opened = TX11Backend::Open();
    if (!opened) return 3;
    display = opened.get();
    SetBackend(display);
    backend = std::move(opened);
  } else {
    auto headless = std::make_unique<THeadlessBackend>(false);
    headless->SetMonitors({{{0, 0, width, height}, {0, 0, width, height}, true}});
    backend = std::move(headless);
  }
  ShowExceptionHook = [](TObject*, const Exception& E) { std::fprintf(stderr, "probe: %s\n", E.Message().c_str()); };
  Application->Initialize();
  Application->SetTitle("Vexa Components 6 Demo");
  Application->CreateForm(frmMain);
  frmMain->Show();
  ProcessPendingMessages();
  if (display) display->Sync();
  const uint64_t shown = MonotonicNs();
  std::printf("%llu %ld %d %d\n", static_cast<unsigned long long>(shown), ResidentBytes(), frmMain->Width(),
              frmMain->Height());
  std::fflush(stdout);
  // The measurement is taken; nothing of the shutdown (which would save the
  // window's placement beside the program) belongs to it.
  _exit(0);
}

void BM_Startup(benchmark::State& state) {
  const bool x11 = state.range(0) != 0;
  const int width = int(state.range(1)), height = int(state.range(2));
  if (x11 && !xserver::Ensure(width, height)) {
    state.SkipWithError("no X server (Xvfb) could be started");
    return;
  }
  long rss = 0;
  int shownWidth = 0, shownHeight = 0;
  for (auto _ : state) {
    int out[2];
    if (pipe(out) != 0) {
      state.SkipWithError("pipe failed");
      return;
    }
    const std::string w = std::to_string(width), h = std::to_string(height);
    const uint64_t start = MonotonicNs();
    const pid_t pid = fork();
    if (pid == 0) {
      close(out[0]);
      dup2(out[1], 1);
      execl("/proc/self/exe", "demo_startup_bench", "--probe", x11 ? "x11" : "headless", w.c_str(), h.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    unsigned long long shown = 0;
    if (std::sscanf(text.c_str(), "%llu %ld %d %d", &shown, &rss, &shownWidth, &shownHeight) != 4 ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the probe failed");
      return;
    }
    state.SetIterationTime(double(shown - start) / 1e9);
  }
  state.counters["resident_MB"] = double(rss) / (1024.0 * 1024.0);
  state.counters["window_w"] = shownWidth;
  state.counters["window_h"] = shownHeight;
}
BENCHMARK(BM_Startup)
    ->Name("DemoStartup")
    ->ArgNames({"x11", "w", "h"})
    ->Args({0, 1280, 800})
    ->Args({0, 1920, 1080})
    ->Args({1, 1280, 800})
    ->Args({1, 1920, 1080})
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--probe") == 0)
    return Probe(std::strcmp(argv[2], "x11") == 0, std::atoi(argv[3]), std::atoi(argv[4]));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
