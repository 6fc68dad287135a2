#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# Usage: scripts/setup.sh [build|package|lint|test|bench]
set -euo pipefail

# librsvg2-bin's rsvg-convert renders the icon's PNGs and libpng-dev reads them back into the
# program; Pango on cairo (with fontconfig finding a font such as DejaVu, which has Hebrew and
# Arabic too, and the fallback for characters it lacks) lays out and draws the question's text,
# RandR and Xinerama tell the monitors apart; X-Resource tells the full-screen guardian when the
# server is done with the ended viewer.
build_packages=(cmake g++ make pkg-config libglut-dev libgl1-mesa-dev libgl1-mesa-dri libx11-dev
  libxxf86vm-dev librsvg2-bin libpng-dev libpango1.0-dev libcairo2-dev libfontconfig-dev
  fonts-dejavu-core libxrandr-dev libxinerama-dev libxres-dev)
# dpkg-buildpackage (dpkg-dev) and debhelper build the Debian package from a git clone; the
# rest of what it needs is debian/control's, which scripts/package.sh installs with build-dep.
package_packages=(dpkg-dev debhelper git)
# What checks the package: lintian, appstream's appstreamcli for the metainfo, mandoc for the
# manual pages, autopkgtest for debian/tests (xdg-utils' xdg-open opens the desktop entry there);
# for the check in a clean system, mmdebstrap makes the chroot, sbuild builds in it and piuparts
# installs, upgrades and purges there, in user namespaces mapped through uidmap's newuidmap.
package_check_packages=(lintian appstream mandoc autopkgtest xdg-utils mmdebstrap sbuild uidmap
  piuparts)
# The static checks, and man-db for the installed manual page; shellcheck for the launcher,
# desktop-file-utils for the desktop entry.
lint_packages=(clang-tidy clang-format cppcheck man-db groff-base shellcheck desktop-file-utils)
# nsis makes the Windows installer; icoutils packs its icon and reads the exe's resources back;
# zip makes the Windows zip reproducibly, and unzip's zipinfo reads its entries back;
# fonts-wqy-microhei draws the Japanese names of the Wine tests' notices.
test_packages=(libgtest-dev libx11-dev libxtst-dev libxxf86vm-dev xvfb xfonts-base imagemagick
  xserver-xorg-core xserver-xorg-video-dummy g++-mingw-w64-x86-64 xdotool
  g++-mingw-w64-x86-64-posix googletest wine wine64 libxrandr-dev nsis icoutils zip unzip
  fonts-wqy-microhei fonts-noto-color-emoji
  clang-14 libclang-rt-14-dev libstb-dev libsdl2-dev valgrind x11-utils x11-xserver-utils openbox
  weston xwayland fonts-wqy-microhei
  icewm xfwm4 fluxbox i3-wm picom herbstluftwm mutter kwin-x11 kwin-style-breeze dbus-daemon
  "${package_packages[@]}" "${package_check_packages[@]}" "${lint_packages[@]}")
# x11-xserver-utils' xrdb sets the density the question is tried at, x11-utils' xprop shows the
# windows' properties; openbox is the window manager of the display tests that need one;
# fonts-wqy-microhei has the Japanese letters the notice's fallback font is tested with,
# fonts-noto-color-emoji the emoji sequence it draws as one glyph;
# icewm, xfwm4, fluxbox, i3 (with picom's compositor), herbstluftwm, mutter and KWin (with its
# Breeze title bars) are the desktops the picture is tried under, mutter, KWin and xfwm4 on the
# session bus that dbus-daemon's dbus-run-session gives them.
# feh and nsxiv are the viewers the time to the picture is measured against;
# libxtst-dev answers our question with a key; linux-perf profiles one run.
bench_packages=(libx11-dev libxtst-dev xvfb xfonts-base libstb-dev libsdl2-dev gnuplot-nox feh nsxiv
  linux-perf)

packages=("${build_packages[@]}")
case "${1:-build}" in
  build) ;;
  package) packages+=("${package_packages[@]}") ;;
  lint) packages+=("${lint_packages[@]}") ;;
  test) packages+=("${test_packages[@]}") ;;
  bench) packages+=("${bench_packages[@]}") ;;
  *) echo "usage: $0 [build|package|lint|test|bench]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# Another install may hold dpkg's lock for a while: wait for it rather than fail.
lock=(-o DPkg::Lock::Timeout=600)
"${sudo[@]}" apt-get "${lock[@]}" update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${lock[@]}" install -y -qq \
  --no-install-recommends "${missing[@]}"
