#!/usr/bin/env bash
# Benchmark: the first screen of the school book (the first page and every tile in view), whole
# process, against headless Chromium showing the same pictures on the same 1280 x 800 screen: the
# first page and the strip of 45 page pictures, of which the browser, too, loads only those in view.
# Reports the medians of wall time, CPU (user + system, all threads and child processes) and peak
# resident memory, their ratios and the goals: the unit's first screen within 1/5 of the browser's
# wall time and within 0.25 s of CPU over the unit's start screen alone.
# The unit is also timed on to every tile in view after a scroll of the strip to its end.
# Usage: bench_book_vs_browser.sh [BUILD_DIR] [RUNS]   (default: build, 7 runs, interleaved)
# Installs Debian's chromium package if it is missing (this script only).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-7}"
tool="$build/unit/bench-book-screen"
[ -x "$tool" ] || { echo "no $tool (build the bench-book-screen target first)" >&2; exit 1; }

if ! command -v chromium >/dev/null; then
  echo "installing Debian's chromium package" >&2
  if [ "$(id -u)" -eq 0 ]; then apt-get update -qq && apt-get install -y -qq chromium >/dev/null
  else sudo apt-get update -qq && sudo apt-get install -y -qq chromium >/dev/null; fi
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The page pictures: those the build rendered, else those packed in the page files.
for i in $(seq 1 45); do
  if [ -f "$build/book-pages/$i.png" ]; then cp "$build/book-pages/$i.png" "$work/$i.png"
  else unzip -p "$build/unit/vondrik/$i.umv" pics/1.png >"$work/$i.png"; fi
done
# The book's first screen as the unit lays it out: the strip at (9, 42), 182 x 670, tiles of a
# 150 x 214 picture over a caption; the first page at (200, 155), 392 x 560.
{
  echo '<!doctype html><html dir="rtl"><head><meta charset="utf-8"><style>'
  echo 'body{margin:0;width:1280px;height:800px;background:#f7f3e8;font:bold 15px sans-serif;overflow:hidden}'
  echo '#strip{position:absolute;left:9px;top:42px;width:182px;height:670px;overflow-y:scroll;background:#f3f5f8}'
  echo '.tile{width:162px;height:252px;margin:7px auto 0;background:#fff;border:1px solid #c3cbd6;border-radius:4px;text-align:center}'
  echo '.tile img{width:150px;height:214px;margin-top:6px;display:block;margin-left:auto;margin-right:auto}'
  echo '#page{position:absolute;left:200px;top:155px;width:392px;height:560px}'
  echo '</style></head><body><div id="strip">'
  for i in $(seq 1 45); do echo "<div class=\"tile\"><img loading=\"lazy\" src=\"$i.png\"><div>ص $i</div></div>"; done
  echo '</div><img id="page" src="1.png"></body></html>'
} >"$work/book.html"

sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
browser=(chromium --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
  --disable-component-update --disable-sync "${sandbox[@]}" --window-size=1280,800 --screenshot="$work/shot.png")

# One measured run: wall s, CPU s, peak KiB on one line of $work/<name>.txt.
measure() {
  local name="$1"; shift
  /usr/bin/time -f "%e %U %S %M" -o "$work/t" "$@" >/dev/null 2>&1 || { echo "$name failed" >&2; exit 1; }
  awk '{printf "%s %.3f %s\n", $1, $2 + $3, $4}' "$work/t" >>"$work/$name.txt"
}
for i in $(seq 1 "$runs"); do
  measure start "$tool" start
  measure book "$tool" book
  measure end "$tool" end
  measure browser "${browser[@]}" --user-data-dir="$(mktemp -d "$work/profile.XXXX")" "file://$work/book.html"
done

median() {  # column $2 of file $1
  awk -v c="$2" '{print $c}' "$1" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'
}
for n in start book end browser; do
  eval "${n}_wall=$(median "$work/$n.txt" 1) ${n}_cpu=$(median "$work/$n.txt" 2) ${n}_kib=$(median "$work/$n.txt" 3)"
done
awk -v runs="$runs" -v sw="$start_wall" -v sc="$start_cpu" -v sk="$start_kib" -v bw="$book_wall" -v bc="$book_cpu" \
  -v bk="$book_kib" -v ew="$end_wall" -v ec="$end_cpu" -v ek="$end_kib" -v cw="$browser_wall" -v cc="$browser_cpu" -v ck="$browser_kib" 'BEGIN {
  printf "medians of %d interleaved runs, whole process\n", runs
  printf "  unit, start screen:       wall %.3f s  CPU %.3f s  peak %.1f MiB\n", sw, sc, sk / 1024
  printf "  unit, book first screen:  wall %.3f s  CPU %.3f s  peak %.1f MiB\n", bw, bc, bk / 1024
  printf "  unit, then strip at end:  wall %.3f s  CPU %.3f s  peak %.1f MiB\n", ew, ec, ek / 1024
  printf "  browser, same screen:     wall %.3f s  CPU %.3f s  peak %.1f MiB (largest process)\n", cw, cc, ck / 1024
  printf "  ratios unit/browser:      wall %.3f  CPU %.3f  memory %.3f\n", bw / cw, bc / cc, bk / ck
  printf "  goal wall <= 1/5 of the browser (%.3f s): %s\n", cw / 5, bw <= cw / 5 ? "met" : "NOT met"
  printf "  goal CPU over the start screen <= 0.25 s (%.3f s): %s\n", bc - sc, bc - sc <= 0.25 ? "met" : "NOT met"
}'
