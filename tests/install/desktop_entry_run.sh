#!/usr/bin/env bash
# Checks the installed desktop entry as a desktop uses it: the entry is valid, its icon is there
# at every size, and its Exec line, with %f replaced by a picture's path as a file manager does,
# shows that picture (the window's pixels read back and compared with the file) on the X server
# DISPLAY names; ESC then ends it with status 1 and no temporary folder left. The same line on a
# 32-bit BMP, which the viewer cannot show, opens the launcher's notice instead of a window: it
# is dismissed with Enter, and the launcher ends with status 2 and its line on standard error.
# Usage: scripts/with-xvfb.sh 1024x768x24 tests/install/desktop_entry_run.sh PREFIX PICTURE \
#          REFUSED   (PREFIX: /usr for the package; REFUSED: an uncompressed 32-bit BMP)
set -euo pipefail
[ -n "${DISPLAY:-}" ] || { echo "desktop entry: no DISPLAY (run it through scripts/with-xvfb.sh)" >&2; exit 1; }
check="desktop entry"
# shellcheck source=SCRIPTDIR/viewer_steps.sh
. "$(dirname "$0")/viewer_steps.sh"
prefix=$1
picture=$(realpath "$2")
refused_source=$(realpath "$3")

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

# As a desktop starts it: from the home folder, the command found on PATH.
(cd "$work/home" && TMPDIR=$work/tmp exec "${command[@]}" >../stdout 2>../stderr) &
run_pid=$!

window=$(answer_no "$run_pid") || fail "$window"

# Offered by file managers only, never as a menu launch that shows nothing; and tied by its
# StartupWMClass to the class the window carries, so that a dock groups the two.
grep -qx 'NoDisplay=true' "$entry" || fail "the entry has no NoDisplay=true: menus offer it"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$wm_class" ] || fail "the entry has no StartupWMClass"
xprop -id "$window" WM_CLASS | grep -q ", \"$wm_class\"\$" ||
  fail "the window's WM_CLASS is not $wm_class: $(xprop -id "$window" WM_CLASS)"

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

why=$(quit_with_escape "$run_pid" "$window") || fail "$why"
status=0
wait "$run_pid" || status=$?
run_pid=

[ "$status" -eq 1 ] || fail "exit status $status, not 1"
[ -z "$(ls -A "$work/tmp")" ] || fail "left behind in TMPDIR: $(ls -A "$work/tmp")"
grep -qF 'erreur chargement BMP' "$work/stdout" && fail "the picture did not load"
grep -qxF 'Auteur: Lanvel Quessart' "$work/stdout" || fail "no farewell on standard output"

# The 32-bit picture from a file manager: no terminal on either end, so the refusal comes in
# the notice.
refused="$work/pictures/alpha.bmp"
cp "$refused_source" "$refused"
command=()
for word in "${words[@]}"; do
  if [ "$word" = %f ]; then command+=("$refused"); else command+=("$word"); fi
done
(cd "$work/home" && TMPDIR=$work/tmp exec "${command[@]}" </dev/null >../stdout 2>../stderr) &
run_pid=$!
notice=$(wait_for_window "$run_pid" '^Ravelinth: cannot show the file$') || fail "no notice"
timeout 10 xdotool windowfocus --sync "$notice" || fail "could not focus the notice"
xdotool key Return
status=0
wait "$run_pid" || status=$?
run_pid=
[ "$status" -eq 2 ] || fail "refused with status $status, not 2"
line="$refused: a 32-bit BMP; Ravelinth shows uncompressed 8- and 24-bit BMP files"
[ "$(cat "$work/stderr")" = "$line" ] || fail "not the one line '$line' on standard error"
[ -z "$(ls -A "$work/tmp")" ] || fail "left behind in TMPDIR: $(ls -A "$work/tmp")"
echo "desktop entry: valid, icons at 16 to 256 px, '$exec_line' showed the picture, ESC, status 1;"
echo "desktop entry: a 32-bit BMP refused in the notice, Enter, status 2"
