#!/usr/bin/env bash
# Starts the real program on a private X server and checks what its window shows.
# Usage: xvfb_test.sh PROGRAM OUTDIR   (exit 77: skipped, the X tools are not installed)
set -uo pipefail

program="${1:?program}"
outdir="${2:?output folder}"
mkdir -p "$outdir"
source "$(dirname "${BASH_SOURCE[0]}")/../tools/xvfb_session.sh"

if missing="$(xs_have_tools Xvfb xdotool import convert timeout)"; then :; else
  echo "SKIP: not installed: $missing (bash tools/setup.sh installs them)"
  exit 77
fi
trap xs_cleanup EXIT
trap 'exit 130' INT TERM

fail_count=0
pass_count=0
check() {  # check NAME COMMAND...
  local name="$1"; shift
  if "$@"; then
    echo "ok: $name"; pass_count=$((pass_count + 1))
  else
    echo "FAIL: $name"; fail_count=$((fail_count + 1))
  fi
}
finish() {
  if [ "$fail_count" -ne 0 ]; then echo "--- program stderr:"; cat "$outdir/app.err"; fi
  echo "$pass_count passed, $fail_count failed"
  [ "$fail_count" -eq 0 ]
  exit $?
}

window_of_app() {
  timeout 20 xdotool search --sync --onlyvisible --pid "$app_pid" 2>/dev/null | head -n1
}

shot() {  # shot FILE
  sleep 0.3  # let the server take the last presented frame
  import -window root "$1" 2>>"$outdir/import.log"
}

# Not blank and not black: many colours and some light in it.
looks_drawn() {  # looks_drawn FILE
  local colours mean
  read -r colours mean < <(convert "$1" -format "%k %[fx:mean]" info:)
  echo "   $1: $colours colours, mean $mean"
  [ "${colours:-0}" -gt 20 ] && awk -v m="${mean:-0}" 'BEGIN { exit !(m > 0.05 && m < 0.98) }'
}

# Later checks click at stage pixels: the stage fills the 1280x800 screen exactly.
click() {  # click X Y
  xdotool mousemove --sync "$1" "$2" click 1
}

xs_start_xvfb || exit 1
xs_start_app
win="$(window_of_app)"
check "window appears" test -n "$win"
check "a first frame is presented" xs_wait_first_frame 20
[ "$fail_count" -eq 0 ] || finish

geom="$(xdotool getwindowgeometry "$win" 2>/dev/null | awk '/Geometry/ {print $2}')"
check "window covers the screen (got $geom)" test "$geom" = "1280x800"

shot "$outdir/start.png"
check "start screen is drawn (not blank, not black)" looks_drawn "$outdir/start.png"
check "no sound-driver noise on standard error" bash -c "! grep -q 'ALSA lib' '$outdir/app.err'"
check "program ends cleanly with status 0" xs_stop_app

finish
