#!/usr/bin/env bash
# Runs every GoogleTest binary of a build whole (all of its tests in one process) in shuffled order, beside
# ctest's runs of one test per process: a test that depends on state another test made, or leaves state behind
# that breaks another, fails here. One seed shuffles every binary; it is printed, and TEST_SEED=<seed> repeats
# the orders. Each binary's output is kept in BUILD_DIR/whole-tests/<binary>.log.
#
#   bash scripts/test-binaries.sh [BUILD_DIR] [JOBS]      (default build/sanitize, the number of processors)
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/sanitize}
jobs=${2:-$(nproc)}
list=$build/test-binaries.txt
[ -f "$list" ] || { echo "no $list: configure and build $build first" >&2; exit 1; }
# GoogleTest takes seeds from 1 to 99999 (0 would pick one from the clock without saying so in advance).
seed=${TEST_SEED:-$(( $(date +%s) % 99999 + 1 ))}
echo "whole test binaries: shuffled with seed $seed (TEST_SEED=$seed repeats the orders)"
# The sanitizers as ctest's sanitize preset sets them.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}
logs=$build/whole-tests
rm -rf "$logs"
mkdir -p "$logs"
logs=$(cd "$logs" && pwd)

# One binary in the folder its ctest tests run in; its status goes to <binary>.status. A binary still running
# after 25 minutes (ctest's limit for one test) has hung.
run_one() {
  local folder=$1 binary=$2 name
  name=$(basename "$binary")
  (cd "$folder" && timeout -k 10 1500 "$binary" --gtest_shuffle --gtest_random_seed="$seed") > "$logs/$name.log" 2>&1
  echo $? > "$logs/$name.status"
}

start=$SECONDS
running=0
while IFS=$'\t' read -r folder binary; do
  [ -n "$binary" ] || continue
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  run_one "$folder" "$binary" &
  running=$((running + 1))
done < "$list"
wait

failed=0
while IFS=$'\t' read -r folder binary; do
  [ -n "$binary" ] || continue
  name=$(basename "$binary")
  status=$(cat "$logs/$name.status" 2>/dev/null || echo missing)
  if [ "$status" = 0 ]; then
    echo "ok   $name: $(grep -E '^\[  PASSED  \]' "$logs/$name.log" | tail -1)"
  else
    echo "FAIL $name (status $status, seed $seed):"
    grep -E '^\[  FAILED  \]|Failure|ERROR: AddressSanitizer|runtime error' "$logs/$name.log" | head -20
    tail -n 30 "$logs/$name.log"
    failed=1
  fi
done < "$list"
echo "whole test binaries: $((SECONDS - start)) s, seed $seed"
exit $failed
