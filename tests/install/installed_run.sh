#!/usr/bin/env bash
# Runs a ravelinth binary once, as a user would, on the X server DISPLAY names: the sample
# picture as image.bmp in an empty folder, N to the start-up question, ESC in the window. Passes
# when the window shows the picture pixel for pixel and the program ends with status 1 and the
# console text of a good load and the farewell.
# Usage: scripts/with-xvfb.sh 1024x768x24 tests/install/installed_run.sh BINARY PICTURE
set -euo pipefail
[ -n "${DISPLAY:-}" ] || { echo "installed run: no DISPLAY (run it through scripts/with-xvfb.sh)" >&2; exit 1; }
check="installed run"
# shellcheck source=SCRIPTDIR/viewer_steps.sh
. "$(dirname "$0")/viewer_steps.sh"
binary=$(command -v "$1") || { echo "installed run: no program $1" >&2; exit 1; }
binary=$(realpath "$binary")
picture=$(realpath "$2")

cp "$picture" "$work/image.bmp"

(cd "$work" && exec "$binary" >stdout 2>stderr) &
run_pid=$!

window=$(answer_no "$run_pid") || fail "$window"
why=$(wait_for_picture "$window" "$picture") || fail "$why"
why=$(quit_with_escape "$run_pid" "$window") || fail "$why"
status=0
wait "$run_pid" || status=$?
run_pid=

[ "$status" -eq 1 ] || fail "exit status $status, not 1"
for line in 'Touches :' "$(printf '\tESC - Quitter')" 'Auteur: Lanvel Quessart' \
  'http://lanvel-quessart.example/'; do
  grep -qxF -- "$line" "$work/stdout" || fail "no line '$line' on standard output"
done
grep -qF 'erreur chargement BMP' "$work/stdout" && fail "the picture did not load"
echo "installed run: question answered No, the picture shown, ESC, exit status 1, farewell printed"
