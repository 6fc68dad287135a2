#!/usr/bin/env bash
# Static checks on our own sources (src/, tools/, tests/, bench/) and on the manual page; fails on
# any finding. The clang-tidy checks and their reasons are in .clang-tidy and tests/.clang-tidy.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test

# No file of src/ includes a header of a folder above its own.
scripts/check_layers.sh

# The compile commands of the debug preset, which builds every source but the fuzzers (which
# share the loader's) and the Windows message box (which its own test compile-checks).
cmake --preset debug >/dev/null
build="build-debug"

# run-clang-tidy runs clang-tidy on each of our files of the build, with that file's own flags;
# it prints each command it ran, so its output is shown only when it finds something.
root=$(pwd -P | sed 's/[][\\.*^$+?(){}|]/\\&/g')
echo "clang-tidy"
tidy_log=$(mktemp)
trap 'rm -f "$tidy_log"' EXIT
if ! run-clang-tidy -p "$build" -quiet -j "$(nproc)" "^$root/(src|tools|tests|bench)/" \
    >"$tidy_log" 2>&1; then
  grep -v '^[0-9]* warnings\? generated\.$' "$tidy_log" || true
  echo "clang-tidy found the problems above" >&2
  exit 1
fi
echo "clang-tidy: $(grep -oE -- "-quiet $root/[^ ]+" "$tidy_log" | sort -u | wc -l) files"

# The files only the Windows build compiles (the _win32 ones and the tests' Windows probes, as
# mingw-w64 compiles them, and the Linux side of its display test), which the debug build above
# does not see.
cmake --preset windows >/dev/null
cmake --build build-windows --target windows_host_tests >/dev/null
mingw_gcc=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
mapfile -t win32_sources < <(grep -o '"file": "[^"]*\(_win32\|/probes/[a-z_]*\)\.cpp"' \
  build-windows/compile_commands.json | sed 's/^"file": "//; s/"$//' | sort -u)
echo "clang-tidy, Windows build: ${#win32_sources[@]} files and the display test's host files"
if ! { printf '%s\n' "${win32_sources[@]}" |
    xargs -P "$(nproc)" -n 1 clang-tidy -p build-windows --quiet \
      --extra-arg=--target=x86_64-w64-mingw32 \
      --extra-arg=-isystem"$mingw_gcc/include/c++" \
      --extra-arg=-isystem"$mingw_gcc/include/c++/x86_64-w64-mingw32" \
      --extra-arg=-isystem/usr/x86_64-w64-mingw32/include &&
    clang-tidy -p build-windows/tests/windows/host --quiet \
      tests/display/windows_test.cpp tests/display/windows_launcher_test.cpp \
      tests/display/randr_query.cpp tests/windows/installer_test.cpp; } >"$tidy_log" 2>&1; then
  grep -v '^[0-9]* warnings\? \(and [0-9]* errors\? \)\?generated\.$' "$tidy_log" || true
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
  -I src/image -I src/geometry -I src/process -I src/desktop -I src/dialog -I src/viewer -I tests/support \
  -I tests/harness -I bench src tools tests bench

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

# The desktop entry, and the scripts that check it and the launcher once installed.
echo "shellcheck, desktop-file-validate"
shellcheck -x tests/install/desktop_entry_run.sh \
  tests/install/installed_run.sh tests/install/launcher_run.sh debian/tests/viewer \
  debian/tests/launcher debian/tests/desktop-entry scripts/with-xvfb.sh scripts/package.sh scripts/check-package.sh \
  scripts/check-package-chroot.sh scripts/check_layers.sh \
  tests/windows/check_package.sh tests/windows/check_installer.sh scripts/package-windows.sh \
  scripts/check-windows-zip.sh
desktop-file-validate desktop/ravelinth.desktop
echo "lint: clean"
