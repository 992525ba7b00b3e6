#!/usr/bin/env bash
# The host's card PNG encoder at each DEFLATE level and row filter: median ms per card and the
# file size against the web view's own encoder for the same pixels. The cards are the first
# record's front and back kept by the generator bench (node bench/generate-bench-webkit.mjs,
# which writes them to build/generate-bench-samples/), or the PNG files given. Beside the Linux
# build's figures (libdeflate), the Windows build's under Wine (zlib, whose levels end at 9),
# where mingw-w64 and Wine are installed; Wine's speed is not Windows'.
# Usage: bench/host-png-encode.sh [RUNS [FILE.png ...]]   (default 20 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
shift || true
build=${HOST_BUILD:-build/host}
files=("$@")
if ((${#files[@]} == 0)); then
  files=(build/generate-bench-samples/*-webview.png)
  [[ -f ${files[0]} ]] || { echo "no sample cards: run node bench/generate-bench-webkit.mjs 10 first" >&2; exit 1; }
fi
cmake -S host -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j4 --target plix_png_bench >/dev/null
echo "Linux build:"
"$build/src/plugins/plix_png_bench" "$runs" "${files[@]}"
source bench/windows-build.sh
if [[ -n $windows_build ]]; then
  cmake --build "$windows_build" -j4 --target plix_png_bench >/dev/null
  echo "Windows build under Wine:"
  windows_files=()
  for f in "${files[@]}"; do windows_files+=("Z:$(realpath "$f" | tr / '\\')"); done
  wine_run "$windows_build/plix-tests/plix_png_bench.exe" "$runs" "${windows_files[@]}"
fi
