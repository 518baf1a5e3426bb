#!/usr/bin/env bash
# Installs what is missing, builds what the demo runs (the `demo` build preset: galleyhost, both plug-ins and the
# demo's fonts; the tests are built by scripts/test.sh), and runs the demo scenarios of examples/ (one per tool
# family) through the host substitute. The gallery lands in demo-output/index.html: per family what was done, each
# page before and after the tools ran, cut to the part that changed and enlarged (the whole SVG pages linked), what
# the colours mean, what the tools reported and the exported PDF; each scenario's output and log beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset demo
python3 scripts/demo_gallery.py run --host build/default/bin/galleyhost --out demo-output
