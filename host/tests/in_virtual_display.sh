#!/usr/bin/env bash
# Runs a desktop test in a virtual display of its own. Xvfb picks a free display number itself
# (-displayfd), so tests started side by side never race for the same one as `xvfb-run -a` can;
# it keeps running between the clients a test starts one after another (-noreset).
set -euo pipefail
numbers=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$numbers" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$numbers"' EXIT
# The server names its display once it is ready; on a busy machine that can take a while.
deadline=$((SECONDS + 600))
until [[ -s $numbers ]]; do
  kill -0 "$server" 2>/dev/null || { echo "the virtual display did not start" >&2; exit 1; }
  (( SECONDS < deadline )) || { echo "the virtual display did not name its display within 600 s" >&2; exit 1; }
  sleep 0.05
done
export DISPLAY=":$(head -n 1 "$numbers")"
unset WAYLAND_DISPLAY
"$@"
