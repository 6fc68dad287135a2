#!/usr/bin/env bash
# Checks the installed desktop entry as a desktop uses it: the entry is valid, its icon is there
# at every size, and its Exec line, with %f replaced by a picture's path as a file manager does,
# shows that picture (the window's pixels read back and compared with the file) on an Xvfb of
# its own; ESC then ends it with status 1 and no temporary folder left.
# Usage: tests/install/desktop_entry_run.sh PREFIX PICTURE   (PREFIX: /usr for the package)
set -euo pipefail
prefix=$1
picture=$(realpath "$2")

fail() {
  echo "desktop entry: $*" >&2
  for f in stdout stderr; do
    [ -s "$work/$f" ] && { echo "--- the program's $f:" >&2; cat "$work/$f" >&2; }
  done
  exit 1
}

entry=$prefix/share/applications/ravelinth.desktop
[ -f "$entry" ] || { echo "desktop entry: no $entry" >&2; exit 1; }
desktop-file-validate "$entry" || { echo "desktop entry: $entry is not valid" >&2; exit 1; }

icons=$prefix/share/icons/hicolor
[ -f "$icons/scalable/apps/ravelinth.svg" ] || { echo "desktop entry: no scalable icon" >&2; exit 1; }
for size in 16 32 48 128 256; do
  png=$icons/${size}x${size}/apps/ravelinth.png
  file -b "$png" | grep -q "^PNG image data, $size x $size," ||
    { echo "desktop entry: $png is not a $size x $size PNG" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
launcher_pid=
stop() {
  if [ -n "$launcher_pid" ] && kill -0 "$launcher_pid" 2>/dev/null; then
    kill "$launcher_pid" 2>/dev/null || true
    wait "$launcher_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop EXIT

# The Exec line split into its words (ours has no quoting), %f replaced by one argument: a
# path with a space and a quote, as a file manager hands it over.
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ -n "$exec_line" ] || fail "no Exec line"
read -r -a words <<<"$exec_line"
shown="$work/pictures/Holiday's picture.bmp"
mkdir -p "$work/pictures" "$work/home" "$work/tmp"
cp "$picture" "$shown"
command=()
for word in "${words[@]}"; do
  if [ "$word" = %f ]; then command+=("$shown"); else command+=("$word"); fi
done
[ "${command[*]}" != "${words[*]}" ] || fail "no %f in the Exec line '$exec_line'"

# The server picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  grep -q '^[0-9]' "$work/display" 2>/dev/null && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  sleep 0.1
done
grep -q '^[0-9]' "$work/display" || fail "Xvfb gave no display number"
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY

# As a desktop starts it: from the home folder, the command found on PATH.
(cd "$work/home" && TMPDIR=$work/tmp exec "${command[@]}" >../stdout 2>../stderr) &
launcher_pid=$!

# The first mapped window whose name matches (an extended regular expression), while the
# program still runs; 20 s at most.
wait_for_window() {
  local id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$launcher_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

box=$(wait_for_window '^Start FullScreen\?$') || fail "no start-up question"
xdotool key --window "$box" n
window=$(wait_for_window '^Ravelinth \(Quessart Lanvel\)$') ||
  fail "no viewer window after answering No"

# The window takes the picture's size once it is loaded, and then shows it pixel for pixel.
size=$(identify -format '%wx%h' "$picture")
matched=
for _ in $(seq 100); do
  eval "$(xdotool getwindowgeometry --shell "$window")"
  if [ "${WIDTH:-}x${HEIGHT:-}" = "$size" ]; then
    import -window "$window" "$work/shown.ppm" 2>/dev/null || true
    if [ -s "$work/shown.ppm" ] && compare -metric AE "$picture" "$work/shown.ppm" null: 2>/dev/null; then
      matched=yes
      break
    fi
  fi
  sleep 0.1
done
[ -n "$matched" ] || fail "the window (${WIDTH:-?}x${HEIGHT:-?}) does not show the picture ($size)"

timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the viewer window"
xdotool key Escape
for _ in $(seq 200); do
  kill -0 "$launcher_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$launcher_pid" 2>/dev/null && fail "still running 20 s after ESC"
status=0
wait "$launcher_pid" || status=$?
launcher_pid=

[ "$status" -eq 1 ] || fail "exit status $status, not 1"
[ -z "$(ls -A "$work/tmp")" ] || fail "left behind in TMPDIR: $(ls -A "$work/tmp")"
grep -qF 'erreur chargement BMP' "$work/stdout" && fail "the picture did not load"
grep -qxF 'Auteur: Lanvel Quessart' "$work/stdout" || fail "no farewell on standard output"
echo "desktop entry: valid, icons at 16 to 256 px, '$exec_line' showed the picture, ESC, status 1"
