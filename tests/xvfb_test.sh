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

# --- The menu and the exit button, clicked in the real window (stage pixels = screen pixels).
# Navigation column: slots of 218 x 64 from x 1046, y 118, every 82 pixels; exit at y 712..768.
differs() {  # differs A B MIN_PIXELS [GEOMETRY]: at least MIN_PIXELS pixels changed
  local a="$1" b="$2" min="$3" n
  if [ -n "${4:-}" ]; then
    convert "$a" -crop "$4" +repage "$a.crop.png" && a="$a.crop.png"
    convert "$b" -crop "$4" +repage "$b.crop.png" && b="$b.crop.png"
  fi
  n="$(compare -metric AE "$a" "$b" null: 2>&1 | awk '{print int($1)}')"
  echo "   $n pixels differ"
  [ "${n:-0}" -ge "$min" ]
}

ended_with_status_0() {  # the program ends by itself within 5 s, with status 0
  local status
  timeout 5 tail --pid="$app_pid" -f /dev/null || { echo "   program still running"; return 1; }
  wait "$app_pid"; status=$?; app_pid=""
  echo "   exit status $status"
  [ "$status" -eq 0 ]
}

xs_start_app
check "program starts again" xs_wait_first_frame 20
[ "$fail_count" -eq 0 ] || finish
sleep 0.5
shot "$outdir/menu-start.png"
click 1155 232   # summary, the first main-menu button
sleep 1.5        # the root moves at once; the screen's entrances take under a second
shot "$outdir/menu-summary.png"
check "summary button changes the screen" differs "$outdir/menu-start.png" "$outdir/menu-summary.png" 20000
check "summary's slot now holds its heading" differs "$outdir/menu-start.png" "$outdir/menu-summary.png" 2000 218x64+1046+200
click 1155 150   # unit-title side-menu entry: back to the start screen
sleep 1
shot "$outdir/menu-back.png"
check "unit-title entry returns to the start screen" bash -c \
  "! compare -metric AE '$outdir/menu-start.png' '$outdir/menu-back.png' null: 2>&1 | awk '{exit !(\$1 > 2000)}'"
click 1155 740   # exit
check "exit button ends the program with status 0" ended_with_status_0

finish
