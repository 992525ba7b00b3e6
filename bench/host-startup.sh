#!/usr/bin/env bash
# Start-up benchmark of the native host: builds it, prints the size of the script the first paint
# needs, then the time from process start to the page's load event, to the first paint of the UI
# and of the dashboard, the same for a minimal GTK + WebKitGTK program in alternating runs, the
# first opening of each tab, peak memory and the executable's size. Argument: pairs of runs (15).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${HOST_BUILD:-build/host}
cmake -S host -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target plix-cardwright host_startup_bench minimal_webview_bench >/dev/null
node bench/firstPaintScript.mjs
run=("$build/host_startup_bench" "$build/plix-cardwright" "$build/minimal_webview_bench" "${1:-15}")
if [[ -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "${run[@]}"
fi
exec "${run[@]}"
