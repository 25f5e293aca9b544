# Shared by the Xvfb test and the benchmarks (sourced, not run): a private X server, the real
# program on it, and clean-up that leaves no process behind.
# The caller sets `outdir` and `program`.

xvfb_pid=""
app_pid=""
wm_pid=""

xs_have_tools() {  # xs_have_tools TOOL...: prints what is missing
  local t missing=0
  for t in "$@"; do
    if ! command -v "$t" >/dev/null 2>&1; then echo "$t"; missing=1; fi
  done
  return $missing
}

xs_end() {  # xs_end PID: TERM, then KILL after 3 s
  local pid="$1"
  [ -n "$pid" ] || return 0
  if kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 1 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
  fi
  wait "$pid" 2>/dev/null
  return 0
}

xs_cleanup() {
  xs_end "$app_pid"; app_pid=""
  xs_end "$wm_pid"; wm_pid=""
  xs_end "$xvfb_pid"; xvfb_pid=""
}

# A private 1280x800 X server on a display it picks itself; sets DISPLAY.
xs_start_xvfb() {
  local fifo="$outdir/displayfd" n=""
  rm -f "$fifo"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fifo" 2>"$outdir/xvfb.log" &
  xvfb_pid=$!
  read -r -t 15 n <"$fifo" || true
  rm -f "$fifo"
  if [ -z "$n" ]; then
    echo "Xvfb did not start:" >&2
    cat "$outdir/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$n"
}

# A window manager on the private server (its own settings, no session manager); waits until it
# has taken the screen over.
xs_bench_begin() {  # for a benchmark script: cleans up on exit, checks $program, starts Xvfb
  trap 'xs_cleanup; rm -rf "$outdir"' EXIT
  trap 'exit 130' INT TERM
  [ -x "$program" ] || { echo "no program at $program (build it first)" >&2; return 1; }
  local missing
  if ! missing="$(xs_have_tools Xvfb)"; then echo "not installed: $missing" >&2; return 1; fi
  xs_start_xvfb
}

xs_start_wm() {  # xs_start_wm NAME
  "$1" --sm-disable >"$outdir/wm.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.05
  done
  cat "$outdir/wm.log" >&2
  return 1
}

xs_stop_wm() {
  xs_end "$wm_pid"; wm_pid=""
}

# The program as a machine with no sound card would run it: SDL's own settings unset.
# In a sanitizer build, what the X and GL drivers keep at exit is not the program's leak: memory
# errors still fail the run.
xs_start_app() {
  : >"$outdir/app.err"
  env -u SDL_AUDIODRIVER -u SDL_VIDEODRIVER ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$program" >"$outdir/app.out" 2>"$outdir/app.err" &
  app_pid=$!
}

# Waits (up to SECONDS, default 20) for the developer trace of the first presented frame.
xs_wait_first_frame() {
  local limit=$(( ${1:-20} * 20 ))
  for _ in $(seq 1 "$limit"); do
    grep -q "first frame presented" "$outdir/app.err" && return 0
    kill -0 "$app_pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

# Ends the program the way a window manager does and checks that it leaves with status 0.
xs_stop_app() {
  local status
  kill -TERM "$app_pid" 2>/dev/null
  for _ in $(seq 1 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$app_pid" 2>/dev/null; then
    echo "   program did not end after TERM"
    return 1
  fi
  wait "$app_pid"; status=$?
  app_pid=""
  echo "   exit status $status"
  [ "$status" -eq 0 ]
}
