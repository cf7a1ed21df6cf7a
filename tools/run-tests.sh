#!/usr/bin/env bash
# Installs what is missing, builds every test with AddressSanitizer and
# UndefinedBehaviorSanitizer in build/asan, and runs them all through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
vx_install_deps

jobs=$(nproc 2>/dev/null || echo 2)
# Let a fresh clone in another folder reuse the compilations of earlier ones.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=ON -DVX_BUILD_TESTS=ON >/dev/null
cmake --build build/asan -j "$jobs"

# Halt on the first sanitizer error; leaks count as errors.
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=0:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
cd build/asan
ctest --output-on-failure -j "$jobs" --timeout 300
