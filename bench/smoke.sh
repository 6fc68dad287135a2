#!/usr/bin/env bash
# A quick check that every contender of the benchmark still loads the right
# pixels and that both ways of drawing show them: tiny pictures, one run each.
# Usage: bench/smoke.sh DIR_OF_THE_BENCH_PROGRAMS
set -euo pipefail
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/bench_loads" --smoke "$work" "$work"
"$here/../scripts/with-xvfb.sh" 640x480x24 "$bin/bench_draw" --smoke "$work" "$work"
