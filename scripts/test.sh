#!/usr/bin/env bash
# Installs what is missing and builds twice. The sanitize preset (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, no optimisation) runs every test through ctest (one test per process; those that need
# no build while the build runs), then each fuzz target over its corpus and fresh mutations for a bounded time. The
# default preset (clang, optimised, assertions off: what a developer builds) then runs every test binary whole in
# shuffled order (the seed is printed), and each benchmark once at its smallest size with the end-to-end scenarios
# through its optimised host.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Under the sanitizers each test binary runs as a few ctest tests of its share of the cases (GoogleTest's shards),
# not one process per case: the sanitizer runtime starts and the plug-ins load a few times per binary instead of
# once per case. The build folder keeps this until `cmake --preset sanitize` sets one ctest test per case again.
cmake --preset sanitize -DGALLEY_TEST_SHARDS=2
# The optimised build copies the demo fonts the sanitizer build made (the same sources), instead of cutting them again.
cmake --preset default -DGALLEY_DEMO_FONTS_FROM="$PWD/build/sanitize/fonts/demo"
# Configured only: each source compiled on its own, which the batches and precompiled headers of the two builds
# above would hide a missing include from (tests/check_sources_alone.py).
cmake --preset alone > /dev/null
# The tests that read only the source tree and the configured build (the reading-table generator's, the layering
# and demo-target checks: label "source") run beside the build, the rest once it is built. Beside them, the sources
# whose files changed since the last commit at which every source compiled on its own (.ci/sources-alone-base, which
# `python3 tests/check_sources_alone.py --build build/alone --record` writes) are compiled on their own; every source
# when that cannot be told (nothing recorded, a build file changed, a source was deleted).
source_log=build/sanitize/source-tests.log
ctest --preset sanitize -L '^source$' > "$source_log" 2>&1 &
source_tests=$!
alone_log=build/alone/sources-alone.log
python3 tests/check_sources_alone.py --build build/alone --since auto > "$alone_log" 2>&1 &
alone_check=$!
trap 'kill "$source_tests" "$alone_check" 2>/dev/null || true' EXIT  # a failed build ends them too
cmake --build --preset sanitize
for check in "$source_tests:$source_log" "$alone_check:$alone_log"; do
  if ! wait "${check%%:*}"; then
    cat "${check#*:}"
    exit 1
  fi
done
trap - EXIT
cat "$source_log" "$alone_log"
ctest --preset sanitize -j "$(nproc)" -LE '^source$'
# Fuzzing: a crash fails the run. The coverage-guided pass (libFuzzer, clang) is scripts/fuzz.sh --coverage.
# One target per processor at a time, each over its whole corpus and then mutations for 8 s (ctest's run above
# replayed each corpus with a fixed set of mutations).
bash scripts/fuzz.sh build/sanitize 8
# The optimised build: the unit tests once more, whole and shuffled, where assertions are off and the optimiser
# may use what the code leaves undefined; then the benchmarks' smoke run.
cmake --build --preset default
bash scripts/test-binaries.sh build/default
bash bench/smoke.sh build/default
