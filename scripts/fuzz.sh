#!/usr/bin/env bash
# Runs every fuzz target of a build over its seed corpus and then mutations of it for SECONDS each (default 20).
# A crash or a hang fails the run; the input that caused it is kept in BUILD/fuzz-artifacts/ (add it to
# fuzz/corpus/<target>/ so that every later run replays it). The executions of each target are printed.
#
#   scripts/fuzz.sh [BUILD_DIR] [SECONDS]     (default build/sanitize, 20)
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/sanitize}
seconds=${2:-20}
artifacts=$build/fuzz-artifacts/
mkdir -p "$artifacts"
seed=${FUZZ_SEED:-$(date +%s)}
echo "fuzz: seed $seed (FUZZ_SEED=$seed repeats this run)"
failed=0
for target in "$build"/bin/fuzz_*; do
  name=$(basename "$target")
  name=${name#fuzz_}
  if "$target" -max_total_time="$seconds" -timeout=25 -seed="$seed" -artifact_prefix="$artifacts" \
       "fuzz/corpus/$name" > "$build/fuzz-$name.log" 2>&1; then
    echo "fuzz $name: $(tail -1 "$build/fuzz-$name.log")"
  else
    echo "fuzz $name: FAILED"
    tail -40 "$build/fuzz-$name.log"
    failed=1
  fi
done
exit $failed
