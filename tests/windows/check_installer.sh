#!/usr/bin/env bash
# Makes the Windows installer with CPack's NSIS generator, and a newer one of the same programs
# (version 99.0.0) for the cases that replace an install; checks that it never asks for
# elevation (its manifest's level), that its manifest says longPathAware and that it carries a
# version resource of the project's version; then runs the installer's test under Wine on it
# (installer_test.cpp) once for each install, per user, then for all users, and once the cases
# of an install already there.
# Usage: tests/windows/check_installer.sh CPACK BUILD_DIR INSTALLER_NAME INSTALLER_TEST VERSION
set -euo pipefail
cpack=$1
build=$2
installer="$build/$3"
version=$5
newer_dir=$build/newer-installer
rm -rf "$installer" "$newer_dir"
(cd "$build" && "$cpack" -G NSIS >/dev/null && "$cpack" -G NSIS -R 99.0.0 -B "$newer_dir" >/dev/null)
[ -f "$installer" ] || { echo "cpack made no $installer"; exit 1; }
newer="$newer_dir/$3"
[ -f "$newer" ] || { echo "cpack made no $newer"; exit 1; }
manifest=$(wrestool -x --raw -t 24 "$installer")
level=$(grep -o 'requestedExecutionLevel level="[^"]*"' <<<"$manifest" || true)
[ "$level" = 'requestedExecutionLevel level="asInvoker"' ] ||
  { echo "the installer's manifest asks for ${level:-no level}, not asInvoker"; exit 1; }
grep -qF '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>' \
  <<<"$manifest" || { echo "the installer's manifest lacks longPathAware"; exit 1; }
strings=$(wrestool -x --raw -t 16 "$installer" | strings -el) ||
  { echo "the installer has no version resource"; exit 1; }
for field in FileVersion ProductVersion; do
  [ "$(grep -A1 -x "$field" <<<"$strings" | tail -1)" = "$version" ] ||
    { echo "the installer's $field is not $version"; exit 1; }
done
echo "installer: $level (no elevation asked), longPathAware, version $version"
for mode in CurrentUser AllUsers; do
  echo "installer: the $mode install"
  RAVELINTH_INSTALL_MODE=$mode RAVELINTH_INSTALLER=$installer "$4" --gtest_filter='Installer.*'
done
echo "installer: an install already there"
RAVELINTH_INSTALLER=$installer RAVELINTH_NEWER_INSTALLER=$newer "$4" --gtest_filter='Replacing.*'
