#!/usr/bin/env bash
# Builds freeglut as a static mingw-w64 library from Debian's source package,
# for the Windows build. Debian ships no mingw build of it.
# Usage: scripts/build-freeglut-mingw.sh DIR
# Leaves DIR/install/{include,lib} and DIR/COPYING (freeglut's licence); a
# second run with the library in place does nothing.
set -euo pipefail

dir=$1
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
library="$dir/install/lib/libfreeglut_static.a"
[ -f "$library" ] && [ -f "$dir/COPYING" ] && exit 0

# A sources list of our own, so that the system's apt configuration (which
# may have no deb-src line) is neither needed nor changed.
apt="$dir/apt"
mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/cache"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]" \
  "http://deb.debian.org/debian bookworm main" >"$apt/sources.list"
aptOptions=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
  -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "Dir::Cache::Archives=$apt/archives"
  -o "Debug::NoLocking=1")
# As root, apt would hand the download to its _apt user, who cannot write here.
[ "$(id -u)" -ne 0 ] || aptOptions+=(-o "APT::Sandbox::User=root")
apt-get -qq "${aptOptions[@]}" update
rm -rf "$dir/download" "$dir/source" "$dir/build" "$dir/install"
mkdir -p "$dir/download"
(cd "$dir/download" && apt-get -qq "${aptOptions[@]}" source --download-only freeglut)
tarball=$(ls "$dir"/download/freeglut_*.orig.tar.*)
mkdir -p "$dir/source"
tar -xf "$tarball" -C "$dir/source" --strip-components=1

cmake -S "$dir/source" -B "$dir/build" -Wno-dev \
  -DCMAKE_SYSTEM_NAME=Windows \
  -DCMAKE_C_COMPILER=x86_64-w64-mingw32-gcc \
  -DCMAKE_RC_COMPILER=x86_64-w64-mingw32-windres \
  -DCMAKE_FIND_ROOT_PATH=/usr/x86_64-w64-mingw32 \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$dir/install" \
  -DFREEGLUT_BUILD_STATIC_LIBS=ON \
  -DFREEGLUT_BUILD_SHARED_LIBS=OFF \
  -DFREEGLUT_BUILD_DEMOS=OFF \
  -DFREEGLUT_REPLACE_GLUT=OFF >"$dir/configure.log" 2>&1 || { tail -30 "$dir/configure.log"; exit 1; }
cmake --build "$dir/build" -j4 >"$dir/build.log" 2>&1 || { tail -30 "$dir/build.log"; exit 1; }
cmake --install "$dir/build" >"$dir/install.log"
cp "$dir/source/COPYING" "$dir/COPYING"
[ -f "$library" ]
