#!/usr/bin/env bash
# Runs a command on a fresh Xvfb server, with DISPLAY set, and stops exactly
# that server afterwards; the command's exit status is this script's. The
# server picks its own display number, so that runs side by side never race
# for one. For the scripts; the C++ display tests start their servers through
# tests/harness/x_harness.h.
# Usage: scripts/with-xvfb.sh WIDTHxHEIGHTxDEPTH COMMAND [ARGS...]
set -euo pipefail
screen=$1
shift
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; rm -rf "$dir"' EXIT
for _ in $(seq 100); do
  grep -q '^[0-9]' "$dir/display" 2>/dev/null && break
  kill -0 "$server" 2>/dev/null || { echo "Xvfb did not start:" >&2; cat "$dir/log" >&2; exit 1; }
  sleep 0.1
done
grep -q '^[0-9]' "$dir/display" || { echo "Xvfb gave no display number:" >&2; cat "$dir/log" >&2; exit 1; }
status=0
DISPLAY=":$(head -n1 "$dir/display")" "$@" || status=$?
exit $status
