#!/usr/bin/env bash
# Benchmark: peak memory of the headless driver with the school book shown and every thumbnail
# loaded, against the start screen alone. Usage: bench_book_memory.sh [DRIVER] [RUNS]
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
driver="${1:-$root/build/unit/unit-driver}"
runs="${2:-5}"
[ -x "$driver" ] || { echo "no driver at $driver (build it first)" >&2; exit 1; }

# Runs the driver on the commands given, then prints its peak resident memory in KiB.
peak() {
  coproc DRV { exec "$driver" 2>/dev/null; }
  local pid=$DRV_PID line
  for cmd in "$@"; do
    echo "$cmd" >&"${DRV[1]}"
    while read -r line <&"${DRV[0]}"; do [ "$line" = end ] && break; done
  done
  awk '/^VmHWM:/ {print $2}' "/proc/$pid/status"
  echo quit >&"${DRV[1]}"
  wait "$pid" 2>/dev/null
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

starts=() books=()
for i in $(seq 1 "$runs"); do
  s=$(peak "settle" "tick 2")
  b=$(peak "settle" "click /button_4" "settle" "tick 2" "settle" "settle" "tick 2" "settle" "tick 24")
  starts+=("$s"); books+=("$b")
  echo "run $i: start screen ${s} KiB, book with all thumbnails ${b} KiB"
done
ms=$(printf '%s\n' "${starts[@]}" | median)
mb=$(printf '%s\n' "${books[@]}" | median)
echo "peak memory: start screen median ${ms} KiB, book median ${mb} KiB, difference $(( (${mb%.*} - ${ms%.*}) / 1024 )) MiB"
