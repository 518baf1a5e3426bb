#!/usr/bin/env bash
# Steps that make many objects at once, measured through the host's command line: table-insert of N x N empty
# cells, add-spread of one page N times (a book of N spreads) and one spread of N pages. Then workbooks that
# inflate far beyond their size (a sheet of N MiB before its first row; shared strings of N MiB of empty
# entries), listed and placed by the workbook fuzz target's runner (built with the tests). Each size runs three
# times; the CPU time (user + system) is given as min and median, with the peak resident memory. The bound
# to compare with is the input: what is created (cells, pages) or inflated (MiB) at each size.
#
#   bench/many_objects.sh [BUILD_DIR]    (default build/bench; the sanitizer build works too, slower)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
host=$build/bin/galleyhost
[ -x "$host" ] || { echo "no $host: build the bench preset first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() {  # name scenario-file [command...]
  local name=$1 file=$2 times=()
  shift 2
  local command=("$@")
  [ ${#command[@]} -gt 0 ] || command=("$host" run "$file" --out "$work/out")
  local rss=0
  for run in 1 2 3; do
    /usr/bin/time -f "%U %S %M" -o "$work/time" "${command[@]}" > "$work/log" 2>&1 ||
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

for n in 250 500 1000; do
  printf 'new-document T 612 792\nadd-spread 1\ntext-frame 1 36 36 540 720 "x" as f\ntable-insert @f 0 %d %d 3\n' "$n" "$n" > "$work/table.scn"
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

reader=$build/bin/fuzz_workbook_reader
if [ -x "$reader" ]; then
  for mib in 64 128 256; do
    python3 - "$work/sheet.xlsx" "$mib" <<'PY'
import sys, zipfile
path, mib = sys.argv[1], int(sys.argv[2])
app = '<Properties><Application>Microsoft Excel</Application></Properties>'
book = '<workbook xmlns:r="r"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>'
rels = '<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>'
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("docProps/app.xml", app)
    z.writestr("xl/workbook.xml", book)
    z.writestr("xl/_rels/workbook.xml.rels", rels)
    z.writestr("xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + " " * (mib << 20) + '<row><c r="A1"><v>1</v></c></row></sheetData></worksheet>')
PY
    measure "workbook sheet of ${mib} MiB ($(($(stat -c %s "$work/sheet.xlsx") / 1024)) KiB)" "" "$reader" -runs=1 -timeout=0 -artifact_prefix="$work/" "$work/sheet.xlsx"
  done
  for count in 100000 1000000 2000000; do
    python3 - "$work/strings.xlsx" "$count" <<'PY'
import sys, zipfile
path, count = sys.argv[1], int(sys.argv[2])
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("docProps/app.xml", '<Properties><Application>Microsoft Excel</Application></Properties>')
    z.writestr("xl/workbook.xml", '<workbook xmlns:r="r"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>')
    z.writestr("xl/_rels/workbook.xml.rels", '<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>')
    z.writestr("xl/sharedStrings.xml", "<sst>" + "<si/>" * count + "</sst>")
    z.writestr("xl/worksheets/sheet1.xml", '<worksheet><sheetData><row><c r="A1" t="s"><v>0</v></c></row></sheetData></worksheet>')
PY
    measure "shared strings: ${count} empty ($(($(stat -c %s "$work/strings.xlsx") / 1024)) KiB)" "" "$reader" -runs=1 -timeout=0 -artifact_prefix="$work/" "$work/strings.xlsx"
  done
else
  echo "no $reader: the workbook figures need a build with the tests"
fi
