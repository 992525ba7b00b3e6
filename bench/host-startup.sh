#!/usr/bin/env bash
# Start-up benchmark of the native host: builds it, then prints the time from process start to
# the page's load event and to the first paint of the UI, peak memory and the executable's size.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${HOST_BUILD:-build/host}
cmake -S host -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target plix-cardwright host_startup_bench >/dev/null
if [[ -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
    "$build/host_startup_bench" "$build/plix-cardwright" "${1:-5}"
fi
exec "$build/host_startup_bench" "$build/plix-cardwright" "${1:-5}"
