#!/usr/bin/env bash
# Formats our C++ sources in the house style of .clang-format.
# Usage: scripts/format.sh [--check]   (--check changes nothing and fails on any difference)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh lint
mapfile -t sources < <(find src tools tests bench \( -name '*.cpp' -o -name '*.h' \) | sort)
if [ "${1:-}" = --check ]; then
  clang-format --dry-run --Werror "${sources[@]}"
  echo "format: ${#sources[@]} files as .clang-format has them"
else
  clang-format -i "${sources[@]}"
fi
