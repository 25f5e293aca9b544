#!/usr/bin/env bash
# Starts the real program on a private X server and checks what its window shows.
# Usage: xvfb_test.sh PROGRAM OUTDIR   (exit 77: skipped, the X tools are not installed)
set -uo pipefail

program="${1:?program}"
outdir="${2:?output folder}"
mkdir -p "$outdir"
source "$(dirname "${BASH_SOURCE[0]}")/../tools/xvfb_session.sh"

if missing="$(xs_have_tools Xvfb xdotool xprop openbox import convert timeout)"; then :; else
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
  # A move to where the pointer already is never ends with --sync: only move when it must.
  if ! xdotool getmouselocation 2>/dev/null | grep -q "^x:$1 y:$2 "; then xdotool mousemove --sync "$1" "$2"; fi
  xdotool click 1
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

# --- The pupil's road, clicked in the real window. The headless driver beside the program replays
# the same clicks: it tells where each object stands and renders what the window should show.
driver="$(dirname "$program")/unit-driver"
road=""  # driver commands for everything clicked in the window so far
drive() {  # drive COMMANDS: the road, then COMMANDS, through the driver
  printf '%s%s\nquit\n' "$road" "$1" |
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$driver" 2>>"$outdir/driver.err"
}
where() {  # where PATH: "X Y", the stage pixel a click on PATH presses
  drive "where $1" | awk '/^at / {print $2, $3; exit}'
}
press() {  # press PATH SECONDS: click PATH in the window, then let SECONDS pass (and as many frames)
  local xy
  xy="$(where "$1")"
  if [ -z "$xy" ]; then echo "   nothing at $1 on the screen"; return 1; fi
  # shellcheck disable=SC2086
  click $xy
  road+="click $1"$'\n'"tick $(awk -v s="$2" 'BEGIN { printf "%d", s * 24 }')"$'\n'
  sleep "$2"
}
box_of() {  # box_of PATH MARGIN: the object's bounds and MARGIN pixels round them, as a crop geometry
  drive "where $1" | awk -v m="$2" '/^box / {
    x = $2 - m; y = $3 - m; if (x < 0) x = 0; if (y < 0) y = 0
    printf "%dx%d+%d+%d", $4 + 2 * m, $5 + 2 * m, x, y; exit }'
}
frame_is() {  # frame_is PATH N: the driver's replay shows the clip at PATH on frame N
  local f
  f="$(drive tree | awk -v p="$1" '$1 == p { for (i = 2; i <= NF; i++) if ($i ~ /^frame=/) { print substr($i, 7); exit } }')"
  echo "   $1 on frame ${f:-?}"
  [ "$f" = "$2" ]
}
press_times() {  # press_times PATH N SECONDS: N clicks on PATH where it stands now, SECONDS apart
  local xy i
  xy="$(where "$1")"
  if [ -z "$xy" ]; then echo "   nothing at $1 on the screen"; return 1; fi
  for i in $(seq 1 "$2"); do
    # shellcheck disable=SC2086
    click $xy
    road+="click $1"$'\n'"tick $(awk -v s="$3" 'BEGIN { printf "%d", s * 24 }')"$'\n'
    sleep "$3"
  done
}
says() {  # says PATH TEXT: the driver's replay shows TEXT in the text object at PATH
  drive tree | grep -F "$1 " | grep -qF "text=\"$2\""
}
stop_at() {  # stop_at NAME: a screenshot of the window, and the driver's picture of the same road
  shot "$outdir/road-$1.png"
  drive "shot $outdir/road-$1-driver.png" >/dev/null
}
# The window shows what the driver shows: the same pixels but for a little smoothing.
as_driver() {  # as_driver NAME
  local n
  n="$(compare -metric AE -fuzz 12% "$outdir/road-$1.png" "$outdir/road-$1-driver.png" null: 2>&1 | awk '{print int($1)}')"
  echo "   $n pixels differ from the driver's picture"
  [ -n "$n" ] && [ "$n" -le 6000 ]
}
# The content panel, left of the navigation column.
content="1010x680+16+104"

xs_start_app
check "program starts for the pupil's road" xs_wait_first_frame 20
[ "$fail_count" -eq 0 ] || finish
sleep 2  # the start screen's entrances end
road="tick 48"$'\n'
stop_at start
check "road: start screen as the driver draws it" as_driver start
press /button_1 1.5
stop_at summary
check "road: summary opens" differs "$outdir/road-start.png" "$outdir/road-summary.png" 20000 "$content"
check "road: summary as the driver draws it" as_driver summary
press /summary/button_22 1
stop_at summary-next
check "road: next turns the summary page" differs "$outdir/road-summary.png" "$outdir/road-summary-next.png" 5000 "$content"
check "road: the next page as the driver draws it" as_driver summary-next
press /summary/button_23 1
stop_at summary-prev
check "road: previous turns back" differs "$outdir/road-summary-next.png" "$outdir/road-summary-prev.png" 5000 "$content"
check "road: back on the first page as the driver draws it" as_driver summary-prev
press /button_2 4   # the questions: the intro plays, then the quiz pager stands on step 1
stop_at quiz
check "road: the questions open on the first statement" differs "$outdir/road-summary-prev.png" "$outdir/road-quiz.png" 20000 "$content"
check "road: the first statement as the driver draws it" as_driver quiz
# The step's marker and its button that judges right: the marker's class is the answer key.
marker="$(drive tree | awk '/ class=(wrr_25|wrrcopy_29) / {print $1, $2; exit}')"
right=bterr; verdict=2
case "$marker" in *wrrcopy_29*) right=btwr; verdict=3 ;; esac
marker="${marker%% *}"
press "$marker/$right" 1
stop_at true-false
check "road: the right mark shows a verdict by the marker" differs "$outdir/road-quiz.png" "$outdir/road-true-false.png" 300 \
  "$(box_of "$marker" 60)"
check "road: the marker stands on its right-answer frame" frame_is "$marker" "$verdict"
check "road: the answered statement as the driver draws it" as_driver true-false
# On to step 41, the first multiple-choice question: a wrong choice, then the right one.
press_times /quiz/button_22 40 0.2
sleep 1
stop_at choice
check "road: forty steps on, a multiple-choice question" differs "$outdir/road-true-false.png" "$outdir/road-choice.png" 5000 "$content"
check "road: the question as the driver draws it" as_driver choice
question="$(drive tree | awk '$1 ~ /\/q1b$/ {print $1; exit}')"
question="${question%/q1b}"
press "$question/q1b" 1
stop_at choice-wrong
check "road: a wrong choice changes the question" differs "$outdir/road-choice.png" "$outdir/road-choice-wrong.png" 500 "$content"
check "road: and asks to try again" says "$question/txt" "حاول مرة اخرى"
check "road: the wrong choice as the driver draws it" as_driver choice-wrong
press "$question/q1a" 1
stop_at choice-right
check "road: the right choice changes the question" differs "$outdir/road-choice-wrong.png" "$outdir/road-choice-right.png" 500 "$content"
check "road: and praises" says "$question/txt" "أحسنت"
check "road: the right choice as the driver draws it" as_driver choice-right
# The school book: it loads in the background, then next, zoom in and a drag of the page. The
# driver settles each load in turn: the book movie, then its first page and the thumbnails.
press /button_4 3
road+="settle"$'\n'"settle"$'\n'"settle"$'\n'"tick 2"$'\n'
stop_at book
viewer=/mbk/#0/#0
page="$(box_of "$viewer/imageHolder" 0)"
check "road: the book opens on its first page" differs "$outdir/road-choice-right.png" "$outdir/road-book.png" 20000 "$content"
check "road: and titles it" says "$viewer/title_txt" " ص مقدمة الوحدة"
check "road: the book as the driver draws it" as_driver book
press "$viewer/next_btn" 1.5
road+="settle"$'\n'"tick 2"$'\n'
stop_at book-next
check "road: next shows the next page" differs "$outdir/road-book.png" "$outdir/road-book-next.png" 5000 "$page"
check "road: titled as the book's first page" says "$viewer/title_txt" "ص 52"
check "road: the next page as the driver draws it" as_driver book-next
press "$viewer/zoomin" 1
stop_at book-zoom
check "road: zoom in enlarges the page" differs "$outdir/road-book-next.png" "$outdir/road-book-zoom.png" 5000 "$content"
holder_at() {  # holder_at "SX X Y": the page holder's scale and place in the driver's replay
  local got
  got="$(drive tree | awk -v p="$viewer/imageHolder" '$1 == p {
    for (i = 2; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] } print v["sx"], v["x"], v["y"]; exit }')"
  echo "   holder at scale, x, y: $got"
  [ "$got" = "$1" ]
}
check "road: the page stands at scale 3.3" holder_at "3.3 400 250"
check "road: the zoomed page as the driver draws it" as_driver book-zoom
# A drag on the page, pressed where no control stands: 60 and 40 stage pixels up and left move
# the holder twice as far in the book's own units (the book shows at half scale).
xdotool mousemove --sync 400 420 mousedown 1
for xy in "380 407" "360 393" "340 380"; do
  # shellcheck disable=SC2086
  xdotool mousemove --sync $xy
  sleep 0.1
done
xdotool mouseup 1
road+="down 400 420"$'\n'"move 380 407"$'\n'"move 360 393"$'\n'"move 340 380"$'\n'"up 340 380"$'\n'"tick 24"$'\n'
sleep 1
stop_at book-drag
check "road: dragging moves the page" differs "$outdir/road-book-zoom.png" "$outdir/road-book-drag.png" 5000 "$content"
check "road: the holder moved with the pointer" holder_at "3.3 280 170"
check "road: the dragged page as the driver draws it" as_driver book-drag
press /ret 2
stop_at home
check "road: Home leaves the book for the start screen" differs "$outdir/road-book-drag.png" "$outdir/road-home.png" 20000 "$content"
check "road: the start screen again as the driver draws it" as_driver home
no_book() { ! drive tree | grep -q "class=BookViewer"; }
check "road: no book is left on the stage" no_book
click 1155 740   # exit
check "road: the exit button ends the program" ended_with_status_0

# --- Under a window manager: the window must be full screen by the manager's own state, not
# merely as large as the screen (a bare server keeps whatever size was asked for).
wm_state() {  # wm_state WINDOW: the window manager's state atoms of the window
  xprop -id "$1" _NET_WM_STATE 2>/dev/null
}
is_fullscreen() {  # is_fullscreen WINDOW: within 5 s
  local state
  for _ in $(seq 1 50); do
    state="$(wm_state "$1")"
    case "$state" in *_NET_WM_STATE_FULLSCREEN*) echo "   $state"; return 0 ;; esac
    sleep 0.1
  done
  echo "   ${state:-no state}"
  return 1
}
xs_start_wm openbox || { echo "FAIL: window manager did not start"; fail_count=$((fail_count + 1)); finish; }
xs_start_app
check "program starts under a window manager" xs_wait_first_frame 20
[ "$fail_count" -eq 0 ] || finish
win="$(window_of_app)"
check "the window manager holds the window full screen" is_fullscreen "$win"
geom="$(xdotool getwindowgeometry "$win" 2>/dev/null | awk '/Geometry/ {print $2}')"
pos="$(xdotool getwindowgeometry "$win" 2>/dev/null | awk '/Position/ {print $2}')"
check "and at 0,0 over the whole screen (got $geom at $pos)" test "$geom $pos" = "1280x800 0,0"
shot "$outdir/wm-start.png"
check "start screen is drawn under the window manager" looks_drawn "$outdir/wm-start.png"
click 1155 232   # summary: the pointer still lands where the stage shows its buttons
sleep 1.5
shot "$outdir/wm-summary.png"
check "a click in the managed window reaches the menu" differs "$outdir/wm-start.png" "$outdir/wm-summary.png" 2000 218x64+1046+200
check "program ends cleanly under the window manager" xs_stop_app
xs_stop_wm

finish
