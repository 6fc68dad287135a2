#!/usr/bin/env bash
# A quick check that every contender of the benchmark still loads the right
# pixels, that both ways of drawing show them, and that the report is written
# from what they leave: tiny pictures, one run each.
# Usage: bench/smoke.sh DIR_OF_THE_BENCH_PROGRAMS
set -euo pipefail
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/bench_loads" --smoke "$work" "$work"
"$here/../scripts/with-xvfb.sh" 640x480x24 "$bin/bench_draw" --smoke "$work" "$work"
printf '%s\n' "$(date -u '+%Y-%m-%d %H:%M UTC')" "this machine (smoke run)" >"$work/run.txt"
"$here/report.sh" "$work" "$work/benchmark.md" 2>/dev/null
for part in "Last run: " "| picture | pixel data |" "| picture | drawImage |" "## Where the time goes"; do
  grep -qF -- "$part" "$work/benchmark.md" || { echo "the report lacks \"$part\"" >&2; exit 1; }
done
