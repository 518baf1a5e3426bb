#!/usr/bin/env bash
# Runs every benchmark of a build once at its smallest size, so that one that no longer builds or runs fails.
# Google Benchmark programs get one iteration of their smallest arguments; the book-scale suite and its scripts
# run at their smallest sizes. CI runs it on the optimised build of the default preset, where the benchmarks cost
# least; on a sanitizer build (GALLEY_BENCH=ON) a benchmark's leak or memory fault fails as a test's would.
#
# They run JOBS at a time (default: the number of processors; a smoke run measures nothing), the growth cases
# each on its own; the results are printed in a fixed order once all have ended.
#
#   bash bench/smoke.sh [BUILD_DIR] [JOBS]        (default build/bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
jobs=${2:-$(nproc)}
python=/usr/bin/python3
# The sanitizers as ctest's sanitize preset sets them, for a sanitizer build.
if grep -q '^GALLEY_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}
fi
[ -x "$python" ] || python=python3

# The smallest arguments of the programs that take several (a Google Benchmark filter).
declare -A smallest=(
  [ruby_bench]='/1000$'
  [fonts_bench]='/1$'
  [tables_bench]='/100$'
  [linebreak_bench]='/1000/|Paragraph/10000/'
  [index_tables_bench]='/1000/'
  [voronoi_bench]='/1000/'
  [wordcloud_bench]='/1000/'
  [charpattern_bench]='/1000/'
  [record_memory_bench]='/10000/'
  [penrose_bench]='/level:(6|8)/'
  [pdf_bench]='/2/'
  [compose_bench]='/10/'
  [workbook_bench]='/30/'
  [pool_peers_bench]='^(tiles/8|decorated/6|edits/1000)/'
)

results=$build/smoke-results
rm -rf "$results"
mkdir -p "$results"
names=()
running=0
# Starts a command, its output kept in BUILD_DIR/NAME.smoke.log and its result line in smoke-results/NAME. A
# Google Benchmark run that skips with an error, or whose filter matches nothing, still exits with 0: its log
# says so.
run() {
  local name=$1
  shift
  names+=("$name")
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  (
    start=$SECONDS
    if "$@" > "$build/$name.smoke.log" 2>&1 && ! grep -qE "ERROR OCCURRED|Failed to match any benchmarks" "$build/$name.smoke.log"; then
      echo "ok   $name ($((SECONDS - start)) s)" > "$results/$name"
    else
      echo "FAIL $name ($((SECONDS - start)) s):" > "$results/$name"
    fi
  ) &
  running=$((running + 1))
}

shopt -s nullglob
benches=("$build"/bin/*_bench)
[ ${#benches[@]} -gt 0 ] || { echo "no benchmark in $build/bin" >&2; exit 1; }
# The growth cases first: each runs several hosts one after another, the longest items of the run.
for case in $("$python" -c 'import sys; sys.path.insert(0, "bench"); import growth; print(" ".join(growth.CASES))'); do
  run "growth.py-$case" "$python" bench/growth.py --build "$build" --smallest --runs 1 --cases "$case"
done
run book_scale.py "$python" bench/book_scale.py --build "$build" --repeats 1
run ruby_scenario.py "$python" bench/ruby_scenario.py --build "$build" --chars 1000 --runs 1
run font_folder.py "$python" bench/font_folder.py --build "$build" --collections 1 --runs 1 --scratch "$build/font-collections"
run pool_peers.py "$python" bench/pool_peers.py --build "$build" --smallest --repeats 1 --rounds 1 --cpu -1 --peers malloc,pmr
run settings_reads.py "$python" bench/settings_reads.py --build "$build" --smallest --runs 1
for bench in "${benches[@]}"; do
  name=$(basename "$bench")
  [ "$name" = book_scale_bench ] && continue  # book_scale.py runs it above
  run "$name" "$bench" --benchmark_min_time=0 "--benchmark_filter=${smallest[$name]:-.}"
done
# The end-to-end scenarios once more through the optimised host (ctest runs them through the sanitizer
# build's host, so a sanitizer build skips them here).
if ! grep -q '^GALLEY_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  mkdir -p "$build/smoke-scenarios"
  for scenario in tests/scenarios/*.scn; do
    name=$(basename "$scenario" .scn)
    run "scenario-$name" "$build/bin/galleyhost" run "$scenario" --out "$build/smoke-scenarios/$name"
  done
fi
wait

status=0
for name in "${names[@]}"; do
  if [ -f "$results/$name" ]; then
    cat "$results/$name"
  else
    echo "FAIL $name (no result)"
  fi
  if ! grep -q '^ok ' "$results/$name" 2>/dev/null; then
    tail -n 30 "$build/$name.smoke.log"
    status=1
  fi
done
exit $status
