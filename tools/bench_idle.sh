#!/usr/bin/env bash
# Benchmark: CPU the real program uses while nothing plays (start screen at rest), under Xvfb.
# Usage: bench_idle.sh [PROGRAM] [SECONDS]   (default: the release build's program, 5 s)
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${1:-$root/build/unit/geo-unit}"
span="${2:-5}"
outdir="$(mktemp -d)"
source "$root/tools/xvfb_session.sh"
xs_bench_begin || exit 1
xs_start_app
xs_wait_first_frame 30 || { echo "no first frame" >&2; cat "$outdir/app.err" >&2; exit 1; }
sleep 2  # let the start screen's entrance finish

# utime + stime of every thread, in clock ticks (fields 14 and 15 of /proc/PID/stat).
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$app_pid/stat"; }
# Nanoseconds on a CPU, summed over live threads, where the kernel keeps schedstat.
cpu_ns() { cat /proc/"$app_pid"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { print n + 0 }'; }
hz=$(getconf CLK_TCK)
c0=$(cpu_ticks); n0=$(cpu_ns); t0=$(date +%s%N)
sleep "$span"
c1=$(cpu_ticks); n1=$(cpu_ns); t1=$(date +%s%N)
awk -v c=$((c1 - c0)) -v hz="$hz" -v n=$((n1 - n0)) -v ns=$((t1 - t0)) 'BEGIN {
  s = ns / 1e9; cpu = c / hz
  printf "idle CPU (/proc stat): %.3f s of CPU over %.2f s = %.2f %% of one core\n", cpu, s, 100 * cpu / s
  if (n > 0) printf "idle CPU (schedstat):  %.4f s of CPU over %.2f s = %.3f %% of one core\n", n / 1e9, s, 100 * n / 1e9 / s }'
xs_stop_app >/dev/null || echo "program did not end cleanly" >&2
