#!/usr/bin/env bash
# Print folder benchmark of the native host: writes a dataset folder of [cards] generated
# two-sided cards (1000 by default; kept for the next run), opens it in the print center of the
# real program, and prints the time to load it, to the first preview page and for a tuning
# change to show, the longest frame while loading, and peak memory.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${HOST_BUILD:-build/host}
cards=${1:-1000}
home=build/bench-print-folder-$cards
dataset="$home/home/Documents/PLIX CARDWRIGHT/Generated Cards/Bench"
cmake -S host -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j4 --target plix-cardwright host_print_folder_bench >/dev/null
if [[ $(find "$dataset" -name '*.png' 2>/dev/null | wc -l) -ne $((cards * 2)) ]]; then
  rm -rf "$dataset"
  bench/print-folder-fixture.py "$dataset" "$cards"
fi
home=$(cd "$home" && pwd)
if [[ -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$build/host_print_folder_bench" "$home" "$cards"
fi
exec "$build/host_print_folder_bench" "$home" "$cards"
