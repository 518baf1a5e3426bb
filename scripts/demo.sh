#!/usr/bin/env bash
# Installs what is missing, builds what the demo runs (the `demo` presets, in build/demo: galleyhost, both plug-ins
# and the demo's fonts, optimised without debug information, sources compiled in batches and linked with lld; the
# tests are built by scripts/test.sh), and runs the demo scenarios of examples/ (one per tool
# family) through the host substitute. The gallery lands in demo-output/index.html: per family what was done, each
# page before and after the tools ran, cut to the part that changed and enlarged (the whole SVG pages linked), what
# the colours mean, what the tools reported and the exported PDF; each scenario's output and log beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset demo
cmake --build --preset demo
python3 scripts/demo_gallery.py run --host build/demo/bin/galleyhost --out demo-output
