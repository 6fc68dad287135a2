#!/usr/bin/env bash
# Writes the benchmark's whole document from the result files of one run in
# RESULTDIR: run.txt (the date, the machine and, where given, how long the
# run took), loads.md, draw.md and,
# where the run had them, viewers.txt with view.md, answer.md and profile.txt; then the
# analysis of bench/analysis.md, whose first line names the run it was
# written for, marked as about an earlier run when it is.
# Usage: bench/report.sh RESULTDIR OUTPUT
set -euo pipefail
results=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
date=$(sed -n 1p "$results/run.txt")
machine=$(sed -n 2p "$results/run.txt")
took=$(sed -n 3p "$results/run.txt")
analysis=$here/analysis.md
analysed=$(sed -n '1s/^Run: //p' "$analysis")
{
  echo "# Benchmark: the last run"
  echo
  echo "Written by \`bench/run.sh\`, which replaces this file on every run; what it measures and"
  echo "how is in docs/testing.md's Benchmark section."
  echo
  echo "Last run: $date on $machine.${took:+ The run took $took.}"
  echo
  echo "![Load throughput against picture size](bench-throughput.png)"
  echo
  cat "$results/loads.md"
  echo
  cat "$results/draw.md"
  if [ -s "$results/view.md" ]; then
    echo
    cat "$results/viewers.txt"
    cat "$results/view.md"
  fi
  if [ -s "$results/answer.md" ]; then
    echo
    echo "### Around the answer"
    echo
    cat "$results/answer.md"
  fi
  if [ -s "$results/profile.txt" ]; then
    echo
    cat "$results/profile.txt"
  fi
  echo
  if [ "$analysed" = "$date" ]; then
    echo "## Where the time goes, and what stands in the way of the goals not met (figures of the run above)"
  else
    echo "## Where the time goes, and what stands in the way of the goals not met (figures of the run of $analysed)"
    echo
    echo "*Written for the run of $analysed, not for the run above: its figures are that run's.*"
  fi
  echo
  # The analysis without its first line and the blank line after it.
  tail -n +3 "$analysis"
} >"$out"
if [ "$analysed" != "$date" ]; then
  echo "bench/analysis.md is about the run of $analysed: bring it up to this run's figures" >&2
fi
