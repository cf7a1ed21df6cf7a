#!/usr/bin/env bash
# Builds the benchmarks in build/bench (Release) and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
vx_install_deps
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=ON >/dev/null
cmake --build build/bench -j "$jobs"
for b in build/bench/bench/*_bench; do
  "$b" "$@"
done
