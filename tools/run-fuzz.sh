#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (build/fuzz) and runs each
# for the given number of seconds, starting from its seed corpus.
#
#   bash tools/run-fuzz.sh [SECONDS] [NAME ...]
#
# SECONDS defaults to 60; NAMEs are target names (ini, mask, ...), all when
# none is given. New inputs found go to build/fuzz/corpus/NAME (the seeds in
# tests/fuzz/corpus/ are not touched), crashes to build/fuzz/artifacts/NAME/.
# Exits non-zero when any target found a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
VX_PACKAGES+=(clang libfuzzer-14-dev)
vx_install_deps

seconds=${1:-60}
shift || true

jobs=$(nproc 2>/dev/null || echo 2)
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_FUZZ=ON >/dev/null
cmake --build build/fuzz -j "$jobs"

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for src in tests/fuzz/*_fuzz.cpp; do
    n=$(basename "$src" _fuzz.cpp)
    names+=("$n")
  done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
failed=()
for n in "${names[@]}"; do
  exe=build/fuzz/tests/fuzz/${n}_fuzz
  [ -x "$exe" ] || { echo "no fuzz target named $n"; exit 2; }
  corpus=build/fuzz/corpus/$n
  artifacts=build/fuzz/artifacts/$n
  mkdir -p "$corpus" "$artifacts"
  dict=()
  [ -f "tests/fuzz/$n.dict" ] && dict=(-dict="tests/fuzz/$n.dict")
  echo "== $n: $seconds s"
  if ! "$exe" "$corpus" "tests/fuzz/corpus/$n" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=4096 -artifact_prefix="$artifacts/" -print_final_stats=1 "${dict[@]}" \
      >"build/fuzz/$n.log" 2>&1; then
    echo "!! $n failed: see build/fuzz/$n.log and $artifacts/"
    failed+=("$n")
  fi
  grep -E '^(stat::number_of_executed_runs|stat::new_units_added|#[0-9]+.*DONE)' "build/fuzz/$n.log" || true
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]}"
  exit 1
fi
echo "Fuzzing: no fault found in ${names[*]}"
