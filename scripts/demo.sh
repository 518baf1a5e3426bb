#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demo scenarios of examples/ (one per tool family) through the
# host substitute. The gallery lands in demo-output/index.html: per family what was done, the rendered pages
# (SVG, and PNG where rsvg-convert is installed) and the exported PDF; each scenario's output beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
python3 scripts/demo_gallery.py run --host build/default/bin/galleyhost --out demo-output
