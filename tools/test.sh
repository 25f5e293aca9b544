#!/usr/bin/env bash
# Sets up, builds the normal and the sanitizer build, and runs every test in both, then the
# test of the real program under Xvfb. Exits non-zero when anything fails.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
build_san="${SAN_BUILD_DIR:-$root/build-sanitize}"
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
[ "$san_ok" -eq 1 ] && step ctest --test-dir "$build_san" --output-on-failure -j"$jobs" -LE xvfb
[ "$normal_ok" -eq 1 ] && step ctest --test-dir "$build" --output-on-failure -L xvfb
[ "$san_ok" -eq 1 ] && step ctest --test-dir "$build_san" --output-on-failure -L xvfb

if [ "$failed" -ne 0 ]; then
  echo "test: some steps failed" >&2
  exit 1
fi
echo "test: all passed"
