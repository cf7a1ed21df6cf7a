#!/usr/bin/env bash
# Installs what is missing, builds the program in build/release and runs it:
# on $DISPLAY when one is set, otherwise under a private Xvfb that this script
# starts and stops. Pictures go to out/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
vx_install_deps

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVX_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j "$jobs"

outdir="$PWD/out/screenshots"
mkdir -p "$outdir"

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  # A private server on the first free display number; wait for its socket.
  n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  export DISPLAY=":$n"
fi

# With a display the demo program runs there until it is closed. Without
# one, the pictures tool builds the main window headless and writes every
# page in every visual style; the test card and the host-controls form
# captured under the private Xvfb (and drawn headless) join them.
build/release/tools/testcard "$outdir/testcard.png"
echo "Wrote $outdir/testcard.png"
if [ -n "$xvfb_pid" ]; then
  build/release/tools/demoshots "$outdir/demo"
  # The host-controls form from the X server and from the headless backend:
  # the two pictures should look the same.
  build/release/tools/x11demo "$outdir/x11demo.png"
  build/release/tools/x11demo --headless "$outdir/x11demo-headless.png"
else
  build/release/app/VCDemo
fi
