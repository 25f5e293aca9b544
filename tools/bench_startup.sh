#!/usr/bin/env bash
# Benchmark: start-up of the real program to its first presented frame, under Xvfb.
# Usage: bench_startup.sh [PROGRAM] [RUNS]   (default: the release build's program, 7 runs)
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${1:-$root/build/unit/geo-unit}"
runs="${2:-7}"
outdir="$(mktemp -d)"
source "$root/tools/xvfb_session.sh"
xs_bench_begin || exit 1

times=()
for i in $(seq 1 "$runs"); do
  t0=$(date +%s%N)
  xs_start_app
  if ! xs_wait_first_frame 30; then
    echo "run $i: no first frame" >&2; cat "$outdir/app.err" >&2; exit 1
  fi
  t1=$(date +%s%N)
  ms=$(( (t1 - t0) / 1000000 ))
  times+=("$ms")
  echo "run $i: ${ms} ms"
  xs_stop_app >/dev/null || echo "run $i: program did not end cleanly" >&2
done

median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}')
echo "start-up to first presented frame: median ${median} ms over $runs runs"
