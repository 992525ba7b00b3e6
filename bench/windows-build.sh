# Sourced by the benchmarks that also run the host's Windows build: configures it
# (build/win, as `make test-win` does) and defines `wine_run`, which runs one of its programs
# under Wine in a prefix of the benchmark's own. `windows_build` is empty where mingw-w64 or
# Wine is missing.
windows_build=
if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null; then
  windows_build=${WIN_BUILD:-build/win}
  cmake -S host/cmake/windows -B "$windows_build" -DCMAKE_TOOLCHAIN_FILE="$PWD/host/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
wine_run() {
  local prefix
  prefix=$(realpath "$windows_build")/bench-wine-prefix
  mkdir -p "$prefix"
  WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= wine "$@" </dev/null
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
}
