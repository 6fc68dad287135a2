#!/usr/bin/env bash
# Checks the installed desktop entry as a desktop uses it: the entry is valid, its icon is there
# at every size, and xdg-open, told by a mimeapps.list of its own to open BMP files with the
# entry, runs its Exec line on a picture, whose pixels the window must show, on the X server
# DISPLAY names; ESC then ends it with no temporary folder left. The Exec line on a 32-bit BMP,
# with %f replaced by its path as a file manager does, opens the launcher's notice instead of a
# window: it is dismissed with Enter, and the launcher ends with status 2 and its line on
# standard error.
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

# A picture whose path has a space and a quote, as a file manager hands it over; opened from the
# home folder, as a desktop opens it, by xdg-open on no desktop it knows, which then reads the
# default application from mimeapps.list and runs the entry's Exec line itself.
shown="$work/pictures/Holiday's picture.bmp"
mkdir -p "$work/pictures" "$work/home" "$work/tmp" "$work/config"
cp "$picture" "$shown"
type=$(xdg-mime query filetype "$shown")
printf '[Default Applications]\n%s=ravelinth.desktop\n' "$type" >"$work/config/mimeapps.list"
(cd "$work/home" && exec env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u XDG_DATA_HOME \
  XDG_CONFIG_HOME="$work/config" XDG_DATA_DIRS="$prefix/share" TMPDIR="$work/tmp" \
  xdg-open "$shown" >../stdout 2>../stderr) &
run_pid=$!

window=$(answer_no "$run_pid") || fail "$window (xdg-open, $type)"

# Offered by file managers only, never as a menu launch that shows nothing; and tied by its
# StartupWMClass to the class the window carries, so that a dock groups the two.
grep -qx 'NoDisplay=true' "$entry" || fail "the entry has no NoDisplay=true: menus offer it"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$wm_class" ] || fail "the entry has no StartupWMClass"
xprop -id "$window" WM_CLASS | grep -q ", \"$wm_class\"\$" ||
  fail "the window's WM_CLASS is not $wm_class: $(xprop -id "$window" WM_CLASS)"

why=$(wait_for_picture "$window" "$picture") || fail "$why"
why=$(quit_with_escape "$run_pid" "$window") || fail "$why"
status=0
wait "$run_pid" || status=$?
run_pid=

# xdg-open gives 4 for any program that ends with a status other than 0, as the viewer's ESC does.
[ "$status" -eq 4 ] || fail "xdg-open's exit status $status, not 4 (the viewer's 1)"
[ -z "$(ls -A "$work/tmp")" ] || fail "left behind in TMPDIR: $(ls -A "$work/tmp")"
grep -qF 'erreur chargement BMP' "$work/stdout" && fail "the picture did not load"
grep -qxF 'Auteur: Lanvel Quessart' "$work/stdout" || fail "no farewell on standard output"

# The 32-bit picture from a file manager: no terminal on either end, so the refusal comes in
# the notice.
refused="$work/pictures/alpha.bmp"
cp "$refused_source" "$refused"
# The Exec line split into its words (ours has no quoting), %f replaced by one argument.
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ -n "$exec_line" ] || fail "no Exec line"
read -r -a words <<<"$exec_line"
command=()
for word in "${words[@]}"; do
  if [ "$word" = %f ]; then command+=("$refused"); else command+=("$word"); fi
done
[ "${command[*]}" != "${words[*]}" ] || fail "no %f in the Exec line '$exec_line'"
(cd "$work/home" && TMPDIR=$work/tmp exec "${command[@]}" </dev/null >../stdout 2>../stderr) &
run_pid=$!
notice=$(wait_for_window "$run_pid" '^Ravelinth: cannot show the file$') || fail "no notice"
timeout 10 xdotool windowfocus --sync "$notice" || fail "could not focus the notice"
xdotool key Return
status=0
wait "$run_pid" || status=$?
run_pid=
[ "$status" -eq 2 ] || fail "refused with status $status, not 2"
line="ravelinth-open: a 32-bit BMP (Ravelinth shows uncompressed 8- and 24-bit BMP files): $refused"
[ "$(cat "$work/stderr")" = "$line" ] || fail "not the one line '$line' on standard error"
[ -z "$(ls -A "$work/tmp")" ] || fail "left behind in TMPDIR: $(ls -A "$work/tmp")"
echo "desktop entry: valid, icons at 16 to 256 px, xdg-open showed the picture, ESC;"
echo "desktop entry: '$exec_line' on a 32-bit BMP refused in the notice, Enter, status 2"
