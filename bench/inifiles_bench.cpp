// Listing and looking up sections and values of large INI files: every
// operation should grow with the size of the file, not with its square.
#include <benchmark/benchmark.h>

#include <string>

#include "host/core/classes.h"
#include "host/core/inifiles.h"

namespace {

// A file of `sections` sections of `keys` values each, in memory only (the
// file name is never read or written).
std::unique_ptr<TMemIniFile> MakeFile(int sections, int keys) {
  TStringList lines;
  for (int s = 0; s < sections; ++s) {
    lines.Add("[Section" + std::to_string(s) + "]");
    for (int k = 0; k < keys; ++k) lines.Add("Key" + std::to_string(k) + "=" + std::to_string(k));
    lines.Add("");
  }
  auto ini = std::make_unique<TMemIniFile>("/nonexistent/vexa-bench.ini");
  ini->SetStrings(&lines);
  return ini;
}

void BM_ReadSections(benchmark::State& state) {
  const auto ini = MakeFile(static_cast<int>(state.range(0)), 1);
  TStringList names;
  for (auto _ : state) {
    ini->ReadSections(&names);
    benchmark::DoNotOptimize(names.Count());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadSections)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

void BM_ReadSectionValuesOfALargeSection(benchmark::State& state) {
  const auto ini = MakeFile(1, static_cast<int>(state.range(0)));
  TStringList values;
  for (auto _ : state) {
    ini->ReadSectionValues("Section0", &values);
    ini->ReadSection("section0", &values);
    benchmark::DoNotOptimize(values.Count());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadSectionValuesOfALargeSection)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 16)
    ->Complexity();

// Reading one value from every section, and writing a value into a new
// section each time: a lookup should not walk the whole file.
void BM_ReadAndWriteEverySection(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    const auto ini = MakeFile(n, 1);
    state.ResumeTiming();
    int sum = 0;
    for (int s = 0; s < n; ++s) sum += ini->ReadInteger("Section" + std::to_string(s), "Key0", 1);
    for (int s = 0; s < n; ++s) ini->WriteInteger("New" + std::to_string(s), "Key", s);
    benchmark::DoNotOptimize(sum);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadAndWriteEverySection)->RangeMultiplier(4)->Range(1 << 10, 1 << 14)->Complexity();

}  // namespace
