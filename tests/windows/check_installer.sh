#!/usr/bin/env bash
# Makes the Windows installer with CPack's NSIS generator, then runs the installer's test under
# Wine on it (installer_test.cpp).
# Usage: tests/windows/check_installer.sh CPACK BUILD_DIR INSTALLER_NAME INSTALLER_TEST
set -euo pipefail
cpack=$1
build=$2
installer="$build/$3"
rm -f "$installer"
(cd "$build" && "$cpack" -G NSIS >/dev/null)
[ -f "$installer" ] || { echo "cpack made no $installer"; exit 1; }
RAVELINTH_INSTALLER=$installer exec "$4"
