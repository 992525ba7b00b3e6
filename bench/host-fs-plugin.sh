#!/usr/bin/env bash
# File-system plug-in through the real program: the page writes a 1 MB file with
# "plugin:fs|write_file" and reads it back with "plugin:fs|read_file", N times each, and the
# median milliseconds of each call are printed (bridge, base64 and disk; target under 20 ms).
# write_ms is the route fs.writeFile takes for a file this large (the bytes as a raw request
# body when the host takes them); write_base64_ms is the same write as base64 text in the call.
# Usage: bench/host-fs-plugin.sh [N]   (HOST_BUILD=build/host-wire to use another build folder)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
build=${HOST_BUILD:-build/host}
if [[ -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$0" "$@"
fi
cmake -S host -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target plix-cardwright >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/Documents" "$work/tmp" "$work/config" "$work/data" "$work/cache"
cat >"$work/probe.js" <<JS
(async () => {
  const report = (o) => window.webkit.messageHandlers.plixAutomation.postMessage(JSON.stringify(o));
  try {
    const host = window.__PLIX_HOST__;
    const bytes = new Uint8Array(1024 * 1024);
    for (let i = 0; i < bytes.length; i += 65536) crypto.getRandomValues(bytes.subarray(i, i + 65536));
    let binary = '';
    for (let i = 0; i < bytes.length; i += 32768) binary += String.fromCharCode(...bytes.subarray(i, i + 32768));
    const data = btoa(binary);
    const docs = await host.invoke('plugin:path|resolve_directory', { directory: 'Document' });
    const path = docs + '/bench.bin';
    const median = (xs) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    const write = [], writeBase64 = [], read = [];
    const raw = typeof host.invokeWithBytes === 'function';
    let same = true;
    for (let i = 0; i < ${runs}; i++) {
      let t = performance.now();
      await host.invoke('plugin:fs|write_file', { path, data });
      writeBase64.push(performance.now() - t);
      t = performance.now();
      if (raw) {
        await host.invokeWithBytes('plugin:fs|write_file', { path }, bytes);
      } else {
        await host.invoke('plugin:fs|write_file', { path, data });
      }
      write.push(performance.now() - t);
      t = performance.now();
      const back = await host.invoke('plugin:fs|read_file', { path });
      read.push(performance.now() - t);
      same = same && back === data;
    }
    report({ runs: ${runs}, bytes: bytes.length, same, raw, write_ms: median(write), read_ms: median(read),
      write_base64_ms: median(writeBase64) });
  } catch (error) {
    report({ error: String(error) });
  }
})();
JS
HOME="$work/home" TMPDIR="$work/tmp" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  XDG_CACHE_HOME="$work/cache" PLIX_AUTOMATION_SCRIPT="$work/probe.js" \
  "$build/plix-cardwright" >"$work/out" 2>/dev/null &
program=$!
for _ in $(seq 600); do
  [[ -s $work/out ]] && break
  sleep 0.1
done
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
line=$(head -n1 "$work/out")
[[ -n $line ]] || { echo "the page sent no report" >&2; exit 1; }
echo "$line"
