#!/usr/bin/env bash
# Runs every fuzz target of a build over its seed corpus and then mutations of it for SECONDS each (default 20).
# A crash or a hang fails the run; the input that caused it is kept in BUILD/fuzz-artifacts/ (add it to
# fuzz/corpus/<target>/ so that every later run replays it). The executions of each target are printed.
#
#   scripts/fuzz.sh [BUILD_DIR] [SECONDS] [JOBS]          (default build/sanitize, 20, the number of processors)
#
# The targets of a build run JOBS at a time, each on a processor of its own for its whole time, so each still gets
# SECONDS of mutations; their results are printed in the order of the targets.
#   scripts/fuzz.sh --coverage [--merge] [SECONDS [TARGET...]]   (default 300 s, every target)
#
# --coverage runs the coverage-guided pass: it configures and builds the fuzz preset (clang, libFuzzer, the
# sanitizers; only the fuzz targets and what they link) in build/fuzz, then runs each target with libFuzzer for
# SECONDS, one target after another (only the TARGETs named, e.g. document_loader, if any). The inputs libFuzzer finds are kept in build/fuzz/corpus/<target>/, the seed corpus is only read;
# --merge then adds to fuzz/corpus/<target>/ those of them that reach code its files do not (libFuzzer's merge,
# which keeps the corpus small). Each target's log is build/fuzz/fuzz-<target>.log.
set -uo pipefail
cd "$(dirname "$0")/.."
coverage=0
merge=0
while [ $# -gt 0 ]; do
  case $1 in
    --coverage) coverage=1 ;;
    --merge) merge=1 ;;
    *) break ;;
  esac
  shift
done
if [ $coverage = 1 ]; then
  build=build/fuzz
  seconds=${1:-300}
  [ $# -gt 0 ] && shift
  only=("$@")
  bash scripts/install-deps.sh || exit 1
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake --preset fuzz > /dev/null || exit 1
  fi
  # Two compile jobs unless the caller sets another number: the fuzz targets' objects are large.
  CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-2} cmake --build --preset fuzz || exit 1
else
  build=${1:-build/sanitize}
  seconds=${2:-20}
  jobs=${3:-$(nproc)}
  only=()
fi
artifacts=$build/fuzz-artifacts/
mkdir -p "$artifacts"
# Leaks the project cannot free, inside system libraries, are listed once for every sanitized run.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}
seed=${FUZZ_SEED:-$(date +%s)}
echo "fuzz: seed $seed (FUZZ_SEED=$seed repeats this run)"
failed=0
if [ $coverage = 0 ]; then
  # One target over its corpus and mutations; its status goes to fuzz-<target>.status.
  run_one() {
    local target=$1 name=$2
    "$target" -max_total_time="$seconds" -timeout=25 -seed="$seed" -artifact_prefix="$artifacts" \
      "fuzz/corpus/$name" > "$build/fuzz-$name.log" 2>&1
    echo $? > "$build/fuzz-$name.status"
  }
  names=()
  running=0
  for target in "$build"/bin/fuzz_*; do
    name=$(basename "$target")
    name=${name#fuzz_}
    names+=("$name")
    rm -f "$build/fuzz-$name.status"
    if [ "$running" -ge "$jobs" ]; then
      wait -n
      running=$((running - 1))
    fi
    run_one "$target" "$name" &
    running=$((running + 1))
  done
  wait
  for name in "${names[@]}"; do
    status=$(cat "$build/fuzz-$name.status" 2>/dev/null || echo missing)
    if [ "$status" != 0 ]; then
      echo "fuzz $name: FAILED (status $status)"
      tail -40 "$build/fuzz-$name.log"
      failed=1
    else
      echo "fuzz $name: $(grep '^fuzz: .* inputs ran in' "$build/fuzz-$name.log" | tail -1)"
    fi
  done
  exit $failed
fi
for target in "$build"/bin/fuzz_*; do
  name=$(basename "$target")
  name=${name#fuzz_}
  if [ ${#only[@]} -gt 0 ] && [[ " ${only[*]} " != *" $name "* ]]; then
    continue
  fi
  log=$build/fuzz-$name.log
  found=$build/corpus/$name
  mkdir -p "$found"
  "$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 -seed="$seed" -print_final_stats=1 \
    -artifact_prefix="$artifacts" "$found" "fuzz/corpus/$name" > "$log" 2>&1
  status=$?
  if [ $status != 0 ]; then
    echo "fuzz $name: FAILED"
    tail -40 "$log"
    failed=1
  else
    final_stat() { grep -E "^stat::$1:" "$log" | awk '{print $2}'; }
    echo "fuzz $name: $(final_stat number_of_executed_units) executions in $seconds s," \
         "$(ls "$found" | wc -l) new inputs, edges $(grep -E 'INITED' "$log" | grep -oE 'cov: [0-9]+' | head -1 |
         cut -d' ' -f2) after the seed corpus -> $(grep -oE 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)"
    if [ $merge = 1 ]; then
      before=$(ls "fuzz/corpus/$name" | wc -l)
      "$target" -merge=1 -timeout=25 -rss_limit_mb=4096 "fuzz/corpus/$name" "$found" > "$build/merge-$name.log" 2>&1 ||
        { echo "fuzz $name: merge FAILED"; tail -20 "$build/merge-$name.log"; failed=1; }
      echo "fuzz $name: corpus $before -> $(ls "fuzz/corpus/$name" | wc -l) files"
    fi
  fi
done
exit $failed
