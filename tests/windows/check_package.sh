#!/usr/bin/env bash
# Makes the Windows zip with CPack and checks it: its entries in the form that makes it
# reproducible (sorted, one time, no extra fields; scripts/check-windows-zip.sh compares two
# builds' bytes), its files, text files with Windows line ends,
# programs that import nothing but DLLs every Windows has (so that they start where nothing else
# is installed), and each program's resources: its icon's sizes, its version, its manifest.
# Usage: tests/windows/check_package.sh CPACK BUILD_DIR ZIP_NAME VERSION PROGRAM.exe...
set -euo pipefail
cpack=$1
build=$2
zip="$build/$3"
version=$4
shift 4
programs=("$@")
rm -f "$zip"
(cd "$build" && "$cpack" -G ZIP >/dev/null)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip")
top=$(basename "$zip" .zip)
fail() {
  echo "$*"
  exit 1
}

# The entries as cmake/windows-zip.cmake writes them.
names=$(zipinfo -1 "$zip")
[ "$names" = "$(LC_ALL=C sort <<<"$names")" ] || fail "the zip's entries are not sorted: $names"
details=$(zipinfo -v "$zip")
[ "$(grep -c 'length of extra field: *0 bytes' <<<"$details")" -eq "$(wc -l <<<"$names")" ] ||
  fail "a zip entry has an extra field"
[ "$(grep 'file last modified on (DOS date/time)' <<<"$details" | sort -u | wc -l)" -eq 1 ] ||
  fail "the zip's entries carry different times"

texts=(LICENSE-freeglut.txt LICENSE.txt NOTICES.txt README.txt)
listing=$(cd "$work/$top" && find . -type f | sort)
want=$(printf './%s\n' "${texts[@]}" "${programs[@]}" | sort)
[ "$listing" = "$want" ] || fail "zip holds: $(tr '\n' ' ' <<<"$listing"); expected: $(tr '\n' ' ' <<<"$want")"
for text in "${texts[@]}"; do
  ! grep -qv $'\r$' "$work/$top/$text" || fail "$text has a line that does not end in CR LF"
done
grep -qi 'freeglut' "$work/$top/LICENSE-freeglut.txt"
grep -q "Version $version\." "$work/$top/README.txt" || fail "README.txt is not of $version"
for library in freeglut mingw-w64 winpthreads libstdc++; do
  grep -q "$library" "$work/$top/NOTICES.txt" || fail "NOTICES.txt has no notice of $library"
done

# The system's own DLLs; msvcrt.dll has come with Windows since Windows 2000.
system_dlls='^(ADVAPI32|GDI32|KERNEL32|msvcrt|OPENGL32|USER32|WINMM)\.dll$'
for program in "${programs[@]}"; do
  exe="$work/$top/$program"
  headers=$(x86_64-w64-mingw32-objdump -p "$exe")
  imports=$(sed -n 's/^\tDLL Name: //p' <<<"$headers")
  echo "$program imports: $(tr '\n' ' ' <<<"$imports")"
  if grep -Eiv "$system_dlls" <<<"$imports"; then
    fail "$program needs a DLL that Windows does not have (above)"
  fi
  # ASLR and DEP, the linker's defaults.
  for flag in DYNAMIC_BASE NX_COMPAT HIGH_ENTROPY_VA; do
    grep -q "$flag" <<<"$headers" || fail "$program lacks $flag"
  done

  # The icon at the sizes Explorer shows.
  wrestool -x -t 14 "$exe" >"$work/icon.ico" || fail "$program has no icon"
  sizes=$(icotool -l "$work/icon.ico" | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\).*/\1x\2/p' |
    sort -n | tr '\n' ' ')
  [ "$sizes" = "16x16 32x32 48x48 256x256 " ] || fail "$program's icon has the sizes $sizes"
  # The version: its strings (UTF-16) as name, value pairs.
  strings=$(wrestool -x --raw -t 16 "$exe" | strings -el) || fail "$program has no VERSIONINFO"
  for field in FileVersion ProductVersion; do
    [ "$(grep -A1 -x "$field" <<<"$strings" | tail -1)" = "$version" ] ||
      fail "$program's $field is not $version"
  done
  [ "$(grep -A1 -x OriginalFilename <<<"$strings" | tail -1)" = "$program" ] ||
    fail "$program's OriginalFilename is not its name"
  # The manifest: per-monitor DPI awareness, with the older systems' fallback, long paths, and
  # Windows 10 and 11 as supported systems.
  manifest=$(wrestool -x --raw -t 24 -n 1 "$exe") || fail "$program has no manifest"
  for entry in '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>' \
    '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>' \
    '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>' \
    '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>'; do
    grep -qF "$entry" <<<"$manifest" || fail "$program's manifest lacks $entry"
  done
  echo "$program: icon $sizes, version $version, manifest with PerMonitorV2 and longPathAware"
done
echo "package: $(basename "$zip") as it must be"
