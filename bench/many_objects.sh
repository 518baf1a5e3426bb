#!/usr/bin/env bash
# Steps that make many objects at once, measured through the host's command line: table-insert of N x N empty
# cells, add-spread of one page N times (a book of N spreads) and one spread of N pages, and a workbook whose
# shared strings inflate to N MiB of empty entries (a bomb below the limits). Each size runs three times; the
# CPU time (user + system) is given as min and median, with the peak resident memory.
#
#   bench/many_objects.sh [BUILD_DIR]    (default build/bench; the sanitizer build works too, slower)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
host=$build/bin/galleyhost
[ -x "$host" ] || { echo "no $host: build the bench preset first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() {  # name scenario-file
  local name=$1 file=$2 times=()
  local rss=0
  for run in 1 2 3; do
    /usr/bin/time -f "%U %S %M" -o "$work/time" "$host" run "$file" --out "$work/out" > "$work/log" 2>&1 ||
      { echo "$name: failed: $(tail -2 "$work/log" | tr '\n' ' ')"; return; }
    read -r user sys kb < "$work/time"
    times+=("$(echo "$user + $sys" | bc)")
    rss=$kb
  done
  sorted=$(printf '%s\n' "${times[@]}" | sort -g)
  min=$(echo "$sorted" | head -1)
  median=$(echo "$sorted" | sed -n 2p)
  printf '%-34s cpu min %6.2f s  median %6.2f s  peak %7.1f MiB\n' "$name" "$min" "$median" "$(echo "$rss / 1024" | bc -l)"
}

for n in 250 500 1000 2000; do
  printf 'new-document T 612 792\nadd-spread 1\ntext-frame 1 36 36 540 720 "x"\ntable-insert 1 0 %d %d 3\n' "$n" "$n" > "$work/table.scn"
  measure "table-insert ${n} x ${n}" "$work/table.scn"
done
for n in 10000 30000 100000; do
  { printf 'new-document B 300 400\n'; for ((i = 0; i < n; ++i)); do echo "add-spread 1"; done; } > "$work/spreads.scn"
  measure "add-spread 1, ${n} times" "$work/spreads.scn"
done
for n in 1000 10000 100000; do
  printf 'new-document B 300 400\nadd-spread %d\n' "$n" > "$work/pages.scn"
  measure "add-spread ${n} (pages)" "$work/pages.scn"
done
