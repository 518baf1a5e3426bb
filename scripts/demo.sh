#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demo scenarios of examples/ through the host substitute.
# Everything they write (logs, document dumps, SVG renderings) lands in demo-output/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
mkdir -p demo-output
for scenario in examples/*.scn; do
  name=$(basename "$scenario" .scn)
  echo "== $scenario"
  ./build/default/bin/galleyhost run "$scenario" --out "demo-output/$name" | tee "demo-output/$name.log"
done
echo "demo output: $(pwd)/demo-output"
