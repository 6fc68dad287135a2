#!/usr/bin/env bash
# Makes the Windows installer with CPack's NSIS generator, checks that it never asks for
# elevation (its manifest's level), then runs the installer's test under Wine on it
# (installer_test.cpp) once for each install: per user, then for all users.
# Usage: tests/windows/check_installer.sh CPACK BUILD_DIR INSTALLER_NAME INSTALLER_TEST
set -euo pipefail
cpack=$1
build=$2
installer="$build/$3"
rm -f "$installer"
(cd "$build" && "$cpack" -G NSIS >/dev/null)
[ -f "$installer" ] || { echo "cpack made no $installer"; exit 1; }
level=$(wrestool -x --raw -t 24 "$installer" | grep -o 'requestedExecutionLevel level="[^"]*"' || true)
[ "$level" = 'requestedExecutionLevel level="asInvoker"' ] ||
  { echo "the installer's manifest asks for ${level:-no level}, not asInvoker"; exit 1; }
echo "installer: $level (no elevation asked)"
for mode in CurrentUser AllUsers; do
  echo "installer: the $mode install"
  RAVELINTH_INSTALL_MODE=$mode RAVELINTH_INSTALLER=$installer "$4"
done
