#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test through
# ctest (one test per process; those that need no build while the build runs), then every test binary whole in shuffled order (the seed is printed), then each
# fuzz target over its corpus and fresh mutations for a bounded time; then runs each benchmark of the same build
# once at its smallest size (the sanitize preset builds them too: every source is compiled once).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset sanitize
# The tests that read only the source tree and the configured build (the reading-table generator's, the layering
# and demo-target checks: label "source") run beside the build, the rest once it is built.
source_log=build/sanitize/source-tests.log
ctest --preset sanitize -L '^source$' > "$source_log" 2>&1 &
source_tests=$!
trap 'kill "$source_tests" 2>/dev/null || true' EXIT  # a failed build ends them too
cmake --build --preset sanitize
if ! wait "$source_tests"; then
  cat "$source_log"
  exit 1
fi
trap - EXIT
cat "$source_log"
ctest --preset sanitize -j "$(nproc)" -LE '^source$'
bash scripts/test-binaries.sh build/sanitize
# Fuzzing: a crash fails the run. The coverage-guided pass (libFuzzer, clang) is scripts/fuzz.sh --coverage.
# One target per processor at a time, each for its full 20 s.
bash scripts/fuzz.sh build/sanitize 20
bash bench/smoke.sh build/sanitize
