#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# Usage: scripts/setup.sh [build|test]
set -euo pipefail

build_packages=(cmake g++ make pkg-config freeglut3-dev libgl1-mesa-dev libgl1-mesa-dri libx11-dev)
test_packages=(libgtest-dev libx11-dev libxtst-dev libxxf86vm-dev xvfb xfonts-base imagemagick
  xserver-xorg-core xserver-xorg-video-dummy g++-mingw-w64-x86-64
  clang-14 libclang-rt-14-dev valgrind)

packages=("${build_packages[@]}")
[ "${1:-build}" = test ] && packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
