#!/usr/bin/env bash
# The host's work on one dropped photo (the small picture for the face finder, then the crop,
# its JPEG and thumbnail) on a 12-megapixel photo: median ms per step, in the Linux build
# (libjpeg-turbo, Little CMS) and beside it in the Windows build under Wine (Windows Imaging
# Component, Wine's own), where mingw-w64 and Wine are installed. Wine's speed is not
# Windows': the second line only shows nothing is many times slower for the same work.
# Usage: bench/host-photo-import.sh [RUNS]   (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
build=${HOST_BUILD:-build/host}
cmake -S host -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j4 --target plix_photo_bench >/dev/null
printf 'Linux:           '
"$build/photo/plix_photo_bench" "$runs"
source bench/windows-build.sh
if [[ -n $windows_build ]]; then
  cmake --build "$windows_build" -j4 --target plix_photo_bench >/dev/null
  printf 'Windows (Wine):  '
  wine_run "$windows_build/plix-tests/plix_photo_bench.exe" "$runs"
fi
