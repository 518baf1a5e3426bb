#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test; then
# builds the benchmarks and runs each once at its smallest size.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize -j "$(nproc)"
# Fuzzing: each input reader over its corpus and fresh mutations for a bounded time; a crash fails the run.
bash scripts/fuzz.sh build/sanitize 20
cmake --preset bench
cmake --build --preset bench
bash bench/smoke.sh build/bench
