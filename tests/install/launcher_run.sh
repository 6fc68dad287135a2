#!/usr/bin/env bash
# Runs an installed ravelinth-open as a user would from a terminal, on the X server DISPLAY
# names: on a picture the viewer cannot show it prints its one line and ends with status 2,
# opening no window; on a good picture, given by a path with a space, the viewer shows it pixel
# for pixel, and ESC ends both with status 1 and no temporary folder left. The terminal is a
# pseudo-terminal that script(1) gives it.
# Usage: scripts/with-xvfb.sh 1024x768x24 tests/install/launcher_run.sh LAUNCHER PICTURE REFUSED
#          (REFUSED: an uncompressed 32-bit BMP)
set -euo pipefail
[ -n "${DISPLAY:-}" ] || { echo "launcher run: no DISPLAY (run it through scripts/with-xvfb.sh)" >&2; exit 1; }
check="launcher run"
# shellcheck source=SCRIPTDIR/viewer_steps.sh
. "$(dirname "$0")/viewer_steps.sh"
launcher=$(command -v "$1") || { echo "launcher run: no program $1" >&2; exit 1; }
picture=$(realpath "$2")
mkdir -p "$work/pictures" "$work/tmp"
refused="$work/pictures/alpha.bmp"
cp "$3" "$refused"

# From a terminal: the line there, no notice. script -e gives the launcher's status; the
# terminal turns each line end into CR LF.
status=0
TMPDIR=$work/tmp script -qec "$(printf '%q ' "$launcher" "$refused")" /dev/null \
  </dev/null >"$work/terminal" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "refused with status $status, not 2: $(cat "$work/terminal")"
line="ravelinth-open: a 32-bit BMP (Ravelinth shows uncompressed 8- and 24-bit BMP files): $refused"
[ "$(tr -d '\r' <"$work/terminal")" = "$line" ] ||
  fail "the terminal shows '$(tr -d '\r' <"$work/terminal")', not the one line '$line'"
xdotool search --onlyvisible --name '^Ravelinth' >/dev/null 2>&1 &&
  fail "a window opened for the refused file"
[ -z "$(ls -A "$work/tmp")" ] || fail "left behind in TMPDIR: $(ls -A "$work/tmp")"

shown="$work/pictures/my holiday.bmp"
cp "$picture" "$shown"
(TMPDIR=$work/tmp exec "$launcher" "$shown" >"$work/stdout" 2>"$work/stderr") &
run_pid=$!
window=$(answer_no "$run_pid") || fail "$window"
why=$(wait_for_picture "$window" "$picture") || fail "$why"
why=$(quit_with_escape "$run_pid" "$window") || fail "$why"
status=0
wait "$run_pid" || status=$?
run_pid=
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
[ -z "$(ls -A "$work/tmp")" ] || fail "left behind in TMPDIR: $(ls -A "$work/tmp")"
grep -qxF 'Auteur: Lanvel Quessart' "$work/stdout" || fail "no farewell on standard output"
echo "launcher run: the 32-bit BMP refused with its line and status 2; the picture shown, ESC, status 1"
