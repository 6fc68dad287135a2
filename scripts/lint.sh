#!/usr/bin/env bash
# Static checks on our own sources (src/, tools/, tests/) and on the manual page; fails on any
# finding. The clang-tidy checks and their reasons are in .clang-tidy and tests/.clang-tidy.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test

# The compile commands of the debug preset, which builds every source.
cmake --preset debug >/dev/null
build="build-debug"

# Our sources as this build compiles them (not the Windows question box, which its own test
# compile-checks), each with its own flags.
root=$(pwd -P)
mapfile -t sources < <(grep -o '"file": "[^"]*"' "$build/compile_commands.json" |
  sed 's/^"file": "//; s/"$//' |
  awk -v r="$root/" 'index($0, r "src/") == 1 || index($0, r "tools/") == 1 ||
                     index($0, r "tests/") == 1' | sort -u)

echo "clang-tidy: ${#sources[@]} files"
tidy_log=$(mktemp)
trap 'rm -f "$tidy_log"' EXIT
if ! printf '%s\n' "${sources[@]}" |
    xargs -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet >"$tidy_log" 2>&1; then
  grep -v '^[0-9]* warnings\? generated\.$' "$tidy_log" || true
  echo "clang-tidy found the problems above" >&2
  exit 1
fi

# cppcheck, with the checks that find mistakes: warning (undefined behaviour, wrong use of
# the standard library), performance (needless copies), portability (sizes and casts that
# differ between platforms) and style (unused or redundant code, shadowing, scope), except
# useStlAlgorithm: plain loops are the house style. System headers are modelled by
# cppcheck's own library files (std, posix, opengl, googletest), not read.
echo "cppcheck"
cppcheck --quiet --error-exitcode=1 --inline-suppr --std=c++17 --language=c++ \
  --enable=warning,performance,portability,style --suppress=useStlAlgorithm \
  --suppress=missingIncludeSystem --library=posix --library=opengl --library=googletest \
  -I src/image -I src/viewer -I tools -I tests/display \
  src tools tests

# The manual pages as the build makes them: no groff warning at the strictest level, and man
# renders them without complaint.
for page in "$build"/man/ravelinth.1 "$build"/man/ravelinth-open.1; do
  echo "manual page ${page##*/}"
  warnings=$( { groff -ww -z -man "$page"; MANWIDTH=80 man --warnings=w -l "$page" >/dev/null; } 2>&1)
  if [ -n "$warnings" ]; then
    printf '%s\n' "$warnings"
    echo "the manual page has the warnings above" >&2
    exit 1
  fi
done

# The launcher and the desktop entry, and the script that checks them once installed.
echo "shellcheck, desktop-file-validate"
shellcheck desktop/ravelinth-open tests/install/desktop_entry_run.sh
desktop-file-validate desktop/ravelinth.desktop
echo "lint: clean"
