#!/usr/bin/env bash
# The benchmark, in one command: installs what is missing, builds in Release
# with the bench preset (into build-bench/), times loading (on 1, 2, 4 and all CPUs), drawing,
# and the time to the picture against feh and nsxiv, and writes this run's
# report, docs/benchmark.md (bench/report.sh), and its plot,
# docs/bench-throughput.png. Takes a few minutes and about 1 GiB of disk for
# the largest picture, and says how long it took.
# BENCH_VIEW_ROUNDS sets the rounds of the time to the picture (9 unless set);
# BENCH_BEFORE, another build's build-bench/bench/ravelinth_timed, adds its
# figures around the answer as "before".
set -euo pipefail
cd "$(dirname "$0")/.."
began=$(date +%s)
viewRounds=${BENCH_VIEW_ROUNDS:-9}
scripts/setup.sh bench
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(nproc)"

bin=build-bench/bench
results=build-bench/results
# Absolute: the viewers run in the pictures' folder, where a relative path to Mesa's shader
# cache or to the build before would not be found (the cache then silently off).
work=$PWD/build-bench/pictures
mkdir -p "$results" "$work"
trap 'rm -rf "$work"' EXIT

echo "== Loading (medians of 7, 5 at 16384 x 16384; ratios to the floor of this run)"
"$bin/bench_loads" "$work" "$results"
echo
echo "== Drawing under Xvfb"
# As large as the view's screen: the first-frame table draws 4096 x 4096.
scripts/with-xvfb.sh 4200x4200x24 "$bin/bench_draw" "$work" "$results"
echo
echo "== Time to the picture and peak RSS against feh and nsxiv under Xvfb"
scripts/with-xvfb.sh 4200x4200x24 "$bin/bench_view" --rounds "$viewRounds" "$work" "$results"
echo
echo "== Around the answer: a, b and a + b, Mesa's shader cache warm and empty, against feh"
# BENCH_BEFORE names another build's ravelinth_timed, timed in the same rounds as "before".
scripts/with-xvfb.sh 4200x4200x24 "$bin/bench_view" --answer --rounds "$viewRounds" \
  ${BENCH_BEFORE:+--before "$(realpath "$BENCH_BEFORE")"} "$work" "$results"
echo
# One run of ours on 24-bit 4096 x 4096 under perf, where perf may run here.
profile=$results/profile.txt
rm -f "$profile"
if perf record -q -o "$results/probe.data" true >/dev/null 2>&1 &&
    scripts/with-xvfb.sh 4200x4200x24 "$bin/bench_view" --profile "$(pwd)/$results/perf.data" "$work"; then
  {
    # head ends perf report early: its broken pipe is not a failure.
    echo "perf record -g of one run of ours on 24-bit 4096 x 4096, from exec to the picture:"
    echo
    echo '```'
    perf report -i "$results/perf.data" --sort dso --stdio --no-children -g none 2>/dev/null |
      grep -v '^#' | grep -v '^$' | head -n 6 || true
    echo '...'
    perf report -i "$results/perf.data" --sort sym --stdio --no-children -g none 2>/dev/null |
      grep -v '^#' | grep -v '^$' | head -n 12 || true
    echo '```'
  } >"$profile"
  cat "$profile"
fi

cpu=$(LC_ALL=C lscpu | sed -n 's/^Model name: *//p' | head -n1)
hypervisor=$(LC_ALL=C lscpu | sed -n 's/^Hypervisor vendor: *//p' | head -n1)
memory=$(awk '/^MemTotal:/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo)
system=$(. /etc/os-release && echo "$PRETTY_NAME")
thp=$(sed 's/.*\[\(.*\)\].*/\1/' /sys/kernel/mm/transparent_hugepage/enabled 2>/dev/null || echo none)
compiler=$(c++ --version | head -n1)
machine="$cpu, $(nproc) CPUs${hypervisor:+ ($hypervisor guest)}, $memory; $system, Linux $(uname -r), transparent huge pages: $thp; $compiler -O3"
{
  date -u '+%Y-%m-%d %H:%M UTC'
  echo "$machine"
  # How long the measuring took, from the start of this script.
  echo "$(($(date +%s) - began)) s"
} >"$results/run.txt"
echo "feh $(dpkg-query -W -f='${Version}' feh), nsxiv $(dpkg-query -W -f='${Version}' nsxiv)." \
  >"$results/viewers.txt"

mkdir -p docs
gnuplot -e "data='$results/loads.dat'; out='docs/bench-throughput.png'; machine='$cpu, Linux $(uname -r)'" \
  bench/throughput.gp
bench/report.sh "$results" docs/benchmark.md
echo "Machine: $machine"
echo "Report: docs/benchmark.md; plot: docs/bench-throughput.png"
echo "The run took $(($(date +%s) - began)) s."
