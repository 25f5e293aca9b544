#!/usr/bin/env bash
# Sets up, builds the normal and the sanitizer build, and runs every test in both, then the
# test of the real program under Xvfb; then the loader's tests and the load race under
# ThreadSanitizer, and each of the three fuzzers for a short run (FUZZ_SECONDS, 60 by
# default). Exits non-zero when anything fails.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
build_san="${SAN_BUILD_DIR:-$root/build-sanitize}"
build_tsan="${TSAN_BUILD_DIR:-$root/build-tsan}"
build_fuzz="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
fuzz_seconds="${FUZZ_SECONDS:-60}"
# At most four jobs: the machine is shared.
jobs="$(nproc)"
[ "$jobs" -gt 4 ] && jobs=4

bash "$root/tools/setup.sh" || { echo "test: setup failed" >&2; exit 1; }

failed=0
step() {
  echo "== $*"
  if ! "$@"; then
    echo "test: FAILED: $*" >&2
    failed=1
    return 1
  fi
}

# One format for the whole tree (.clang-format).
mapfile -t sources < <(git -C "$root" ls-files '*.cpp' '*.h')
step clang-format --dry-run --Werror "${sources[@]/#/$root/}"

# The unit tests in both builds, then the real program under Xvfb from both.
normal_ok=0
san_ok=0
step cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release &&
  step cmake --build "$build" -j"$jobs" && normal_ok=1
step cmake -S "$root" -B "$build_san" -DCMAKE_BUILD_TYPE=Debug -DUNIT_SANITIZE=ON &&
  step cmake --build "$build_san" -j"$jobs" && san_ok=1

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp print_suppressions=0}"
[ "$normal_ok" -eq 1 ] && step ctest --test-dir "$build" --output-on-failure -j"$jobs" -LE xvfb
# The sanitizer build runs the click storm long (STORM_EVENTS per seed, 5000 by default).
[ "$san_ok" -eq 1 ] && UNIT_STORM_EVENTS="${STORM_EVENTS:-5000}" \
  step ctest --test-dir "$build_san" --output-on-failure -j"$jobs" -LE xvfb
[ "$normal_ok" -eq 1 ] && step ctest --test-dir "$build" --output-on-failure -L xvfb
[ "$san_ok" -eq 1 ] && step ctest --test-dir "$build_san" --output-on-failure -L xvfb

# Threads: the loader and everything that starts or cancels loads.
if step cmake -S "$root" -B "$build_tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DUNIT_TSAN=ON &&
  step cmake --build "$build_tsan" -j"$jobs" --target unit-tests; then
  TSAN_OPTIONS="halt_on_error=1 suppressions=$root/tests/tsan.supp" \
    step "$build_tsan/unit/unit-tests" --gtest_filter='LoaderTest.*:MovieFile.*:LoadRace.*:BookFrames.*:Trace.*:TileListTest.*:WorkPool.*:BookHolders.*'
fi

# Fuzzers: the movie-file reader (whole archives, and movies as parts) and the PNG decoder, from
# the seeds the build writes; what they find goes to $build_fuzz/artifacts, and the corpus grows
# in $build_fuzz/corpus.
fuzz() {
  local name="$1"
  local dict=()
  [ -f "$root/fuzz/$name.dict" ] && dict=(-dict="$root/fuzz/$name.dict")
  mkdir -p "$build_fuzz/corpus/$name" "$build_fuzz/artifacts"
  "$build_fuzz/fuzz-$name" "${dict[@]}" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build_fuzz/artifacts/$name-" "$build_fuzz/corpus/$name" "$build_fuzz/seeds/$name" \
    > "$build_fuzz/fuzz-$name.log" 2>&1
  local rc=$?
  grep -E '^stat::number_of_executed_units|^Done' "$build_fuzz/fuzz-$name.log"
  [ "$rc" -eq 0 ] || tail -40 "$build_fuzz/fuzz-$name.log"
  return "$rc"
}
if step cmake -S "$root" -B "$build_fuzz" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DUNIT_FUZZ=ON &&
  step cmake --build "$build_fuzz" -j"$jobs" --target fuzzers; then
  ASAN_OPTIONS="detect_leaks=1" step fuzz movie
  ASAN_OPTIONS="detect_leaks=1" step fuzz parts
  ASAN_OPTIONS="detect_leaks=1" step fuzz png
fi

if [ "$failed" -ne 0 ]; then
  echo "test: some steps failed" >&2
  exit 1
fi
echo "test: all passed"
