#!/bin/sh
# Runs one of the loader's fuzzers for SECONDS, keeping in WORKDIR what it
# adds: corpus/ (inputs that reached new code, reused by the next run) and
# findings/ (the input of any crash, sanitizer report, leak, timeout or
# memory excess). The loader's fuzzer starts from the regression corpus and
# the BMP Suite, which stay as they are. Exits non-zero on any finding.
# Further arguments go to libFuzzer.
# Usage: run_fuzzer.sh FUZZER SECONDS WORKDIR [libFuzzer options]
set -eu
fuzzer=$1 seconds=$2 work=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
data=$here/../data
mkdir -p "$work/corpus" "$work/findings"
case $(basename "$fuzzer") in
load_bitmap_fuzzer)
    set -- -dict="$here/bmp.dict" "$@" "$work/corpus" "$data/regression" "$data/bmpsuite" ;;
*)
    set -- "$@" "$work/corpus" ;;
esac
# Inputs stay below 64 kB, so a single allocation of 1 MB or more can only be
# the loader reserving what the file cannot fill: that is a finding too.
exec "$fuzzer" -max_total_time="$seconds" -max_len=65536 -malloc_limit_mb=1 \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/findings/" "$@"
