#!/usr/bin/env bash
# Makes the Windows zip with CPack and checks it: its files, and that
# ravelinth.exe and ravelinth-open.exe import nothing but DLLs every Windows
# has, so that they start where nothing else is installed.
# Usage: tests/windows/check_package.sh CPACK BUILD_DIR ZIP_NAME
set -euo pipefail
cpack=$1
build=$2
zip="$build/$3"
rm -f "$zip"
(cd "$build" && "$cpack" -G ZIP >/dev/null)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip")
top=$(basename "$zip" .zip)
listing=$(cd "$work" && find . -type f | sort | tr '\n' ' ')
want="./$top/LICENSE ./$top/LICENSE-freeglut ./$top/README.md ./$top/ravelinth-open.exe ./$top/ravelinth.exe "
if [ "$listing" != "$want" ]; then
  echo "zip holds: $listing"
  echo "expected:  $want"
  exit 1
fi
grep -qi 'freeglut' "$work/$top/LICENSE-freeglut"
# The system's own DLLs; msvcrt.dll has come with Windows since Windows 2000.
system_dlls='^(ADVAPI32|GDI32|KERNEL32|msvcrt|OPENGL32|USER32|WINMM)\.dll$'
for exe in ravelinth.exe ravelinth-open.exe; do
  imports=$(x86_64-w64-mingw32-objdump -p "$work/$top/$exe" | sed -n 's/^\tDLL Name: //p')
  echo "$exe imports: $(echo $imports)"
  if echo "$imports" | grep -Eiv "$system_dlls"; then
    echo "$exe needs a DLL that Windows does not have (above)"
    exit 1
  fi
  # ASLR and DEP, the linker's defaults.
  characteristics=$(x86_64-w64-mingw32-objdump -p "$work/$top/$exe")
  for flag in DYNAMIC_BASE NX_COMPAT HIGH_ENTROPY_VA; do
    grep -q "$flag" <<<"$characteristics" || { echo "$exe lacks $flag"; exit 1; }
  done
done
echo "package: $(basename "$zip") as it must be"
