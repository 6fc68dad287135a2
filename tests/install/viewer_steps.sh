# shellcheck shell=bash
# The steps of the installed-program checks with a running viewer, driven with xdotool on the X
# server DISPLAY names; sourced by installed_run.sh, launcher_run.sh and desktop_entry_run.sh
# after they set check to their name. The steps take first the PID of the process that runs the viewer.

# The run's folder (the program's stdout and stderr go there), removed at exit together with
# the process in run_pid, when it still runs.
work=$(mktemp -d)
# The test user may have no home (autopkgtest --user=nobody): fontconfig, which the question and
# the notice draw their text through, then writes its cache into the run's folder rather than
# fail on every font folder whose cache is missing, with a line on standard error each.
export XDG_CACHE_HOME="$work/cache"
run_pid=
stop_run() {
  if [ -n "$run_pid" ] && kill -0 "$run_pid" 2>/dev/null; then
    kill "$run_pid" 2>/dev/null || true
    wait "$run_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop_run EXIT

# Ends the check with what went wrong and the program's output so far.
fail() {
  echo "$check: $*" >&2
  for f in stdout stderr; do
    [ -s "$work/$f" ] && { echo "--- the program's $f:" >&2; cat "$work/$f" >&2; }
  done
  exit 1
}

# The first mapped window whose name matches $2 (an extended regular expression), while process
# $1 still runs; 20 s at most.
wait_for_window() {
  local id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "$2" 2>/dev/null | head -n1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Answers the start-up question No and prints the id of the viewer's window; on failure, prints
# what went wrong instead.
answer_no() {
  local box window
  box=$(wait_for_window "$1" '^Start FullScreen\?$') || { echo "no start-up question"; return 1; }
  xdotool key --window "$box" n
  window=$(wait_for_window "$1" '^Ravelinth \(Quessart Lanvel\)$') ||
    { echo "no viewer window after answering No"; return 1; }
  echo "$window"
}

# ESC in window $2, then waits for process $1 to end, 20 s at most; on failure, prints what went
# wrong.
quit_with_escape() {
  timeout 10 xdotool windowfocus --sync "$2" || { echo "could not focus the viewer window"; return 1; }
  xdotool key Escape
  for _ in $(seq 200); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  echo "still running 20 s after ESC"
  return 1
}

# Waits until window $1 has taken the size of picture $2 and shows it pixel for pixel (read back
# with ImageMagick's import, compared with compare), 10 s at most; on failure, prints what the
# window last was.
wait_for_picture() {
  local size WIDTH HEIGHT
  size=$(identify -format '%wx%h' "$2")
  for _ in $(seq 100); do
    eval "$(xdotool getwindowgeometry --shell "$1")"
    if [ "${WIDTH:-}x${HEIGHT:-}" = "$size" ]; then
      import -window "$1" "$work/shown.ppm" 2>/dev/null || true
      if [ -s "$work/shown.ppm" ] && compare -metric AE "$2" "$work/shown.ppm" null: 2>/dev/null; then
        return 0
      fi
    fi
    sleep 0.1
  done
  echo "the window (${WIDTH:-?}x${HEIGHT:-?}) does not show the picture ($size)"
  return 1
}
