#!/usr/bin/env python3
"""Installing a font folder of large font collections, as whole processes: N collections of 1,024 faces each
(about 500 KB on disk a collection: the faces share their outlines, character map and metrics and differ in their
names, each a family of its own), generated with fontTools into a scratch folder and kept there for the next run.
At each size three processes run in turn, --runs times:

  host     `galleyhost run` on a scenario of one step, `fonts FOLDER` (the font manager installs every face)
  alone    `galleyhost run` on a scenario that installs no fonts: the host's own start and end
  fc-scan  fontconfig's fc-scan over the same folder, printing each face's family: the names and character
           sets of every face read by the library the system's fonts are found with

and the table gives the CPU time (user + system of the child) min / median, the net time of the host (host minus
alone, medians), and the peak resident memory (getrusage of the child) of each.

  bench/font_folder.py                            1, 10 and 40 collections (1,024 / 10,240 / 40,960 faces)
  bench/font_folder.py --collections 1 --runs 1   what CI's smoke run does
  bench/font_folder.py --collections 50           past the font folder's limit of faces: the rest is skipped
"""
import argparse
import io
import json
import os
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent
FACES = 1024

# Runs one command with its output into a file and prints its user + system CPU seconds, its peak resident memory
# (KiB) and its exit status as JSON. The process that forks the command is this small one, so that the child's
# peak does not count the memory of the script that made the fonts.
RUNNER = """
import json, os, subprocess, sys
log, command = sys.argv[1], sys.argv[2:]
with open(log, "w") as out:
    child = subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT)
_, status, usage = os.wait4(child.pid, 0)
print(json.dumps([usage.ru_utime + usage.ru_stime, usage.ru_maxrss, os.waitstatus_to_exitcode(status)]))
"""


def base_font():
    """A small TrueType font: a box for each of the 62 ASCII letters and figures, and a space."""
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen

    def box():
        pen = TTGlyphPen(None)
        pen.moveTo((50, 0))
        pen.lineTo((50, 700))
        pen.lineTo((550, 700))
        pen.lineTo((550, 0))
        pen.closePath()
        return pen.glyph()

    chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
    names = [".notdef", "space"] + [f"g{ord(c):04X}" for c in chars]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({0x20: "space", **{ord(c): f"g{ord(c):04X}" for c in chars}})
    fb.setupGlyf({n: TTGlyphPen(None).glyph() if n == "space" else box() for n in names})
    fb.setupHorizontalMetrics({n: (600, 50) for n in names})
    fb.setupHorizontalHeader(ascent=880, descent=-120)
    fb.setupNameTable({"familyName": "Bench", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=880, sTypoDescender=-120, usWinAscent=880, usWinDescent=120)
    fb.setupPost()
    out = io.BytesIO()
    fb.save(out)
    return out.getvalue()


def write_collection(path, number, base):
    """Collection `number`: FACES faces of the base font, face i the family "Bench Collection NNN Face IIII"."""
    from fontTools.ttLib import TTCollection, TTFont, newTable
    collection = TTCollection()
    for i in range(FACES):
        font = TTFont(io.BytesIO(base))
        name = newTable("name")
        name.names = []
        family = f"Bench Collection {number:03d} Face {i:04d}"
        postscript = f"BenchC{number:03d}F{i:04d}-Regular"
        for nid, text in ((1, family), (2, "Regular"), (3, f"1.000;NONE;{postscript}"), (4, family + " Regular"),
                          (5, "Version 1.000"), (6, postscript)):
            name.setName(text, nid, 3, 1, 0x409)
        font["name"] = name
        collection.fonts.append(font)
    tmp = path.with_suffix(".part")
    collection.save(str(tmp), shareTables=True)
    tmp.rename(path)


def make_folders(scratch, sizes):
    """The collections (made once, kept in `scratch`/collections) and a folder per size linking the first N."""
    made = scratch / "collections"
    made.mkdir(parents=True, exist_ok=True)
    base = None
    for number in range(max(sizes)):
        path = made / f"collection-{number:03d}.ttc"
        if not path.exists():
            base = base or base_font()
            write_collection(path, number, base)
    folders = {}
    for n in sizes:
        folder = scratch / f"folder-{n}"
        if folder.exists():
            subprocess.run(["rm", "-rf", str(folder)], check=True)
        folder.mkdir()
        for number in range(n):
            (folder / f"collection-{number:03d}.ttc").symlink_to(made / f"collection-{number:03d}.ttc")
        folders[n] = folder
    return folders


def run(command, log):
    """CPU seconds and peak MiB of one process; exits when it fails."""
    done = subprocess.run([sys.executable, "-c", RUNNER, str(log), *map(str, command)], capture_output=True, text=True,
                          check=True)
    cpu, peak_kib, code = json.loads(done.stdout)
    if code != 0:
        raise SystemExit(f"{' '.join(map(str, command))} failed ({code}):\n{Path(log).read_text(errors='replace')[-3000:]}")
    return cpu, peak_kib / 1024


def fmt(values):
    return f"{min(values):.3f} / {statistics.median(values):.3f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=str(ROOT / "build" / "bench"), help="the build folder holding bin/galleyhost")
    parser.add_argument("--collections", default="1,10,40", help="comma-separated numbers of collections")
    parser.add_argument("--runs", type=int, default=3, help="runs of each process, in turn")
    parser.add_argument("--scratch", default=str(Path(tempfile.gettempdir()) / "galley-font-collections"),
                        help="where the collections are made (and kept)")
    parser.add_argument("--json", help="also write every measurement to this file")
    args = parser.parse_args()
    sizes = [int(s) for s in args.collections.split(",") if s]
    if not sizes or min(sizes) < 1 or args.runs < 1:
        raise SystemExit("--collections and --runs must be at least 1")
    host = Path(args.build) / "bin" / "galleyhost"
    if not host.exists():
        raise SystemExit(f"{host} is missing: cmake --preset bench && cmake --build --preset bench")
    scratch = Path(args.scratch).resolve()  # the scenario, in a folder of its own, names it
    folders = make_folders(scratch, sizes)
    rows = []
    with tempfile.TemporaryDirectory(prefix="font-folder-") as tmp:
        tmp = Path(tmp)
        alone = tmp / "alone.scn"
        alone.write_text("# the host alone\nnew-document Fonts 612 792\n", encoding="utf-8")
        for n in sizes:
            folder = folders[n]
            install = tmp / f"install-{n}.scn"
            install.write_text(f"# {n} collections\nnew-document Fonts 612 792\nfonts \"{folder}\"\n", encoding="utf-8")
            out = tmp / "out"
            out.mkdir(exist_ok=True)
            sides = {"host": [], "alone": [], "fc-scan": []}
            for _ in range(args.runs):
                sides["host"].append(run([host, "run", install, "--out", out], tmp / "host.log"))
                sides["alone"].append(run([host, "run", alone, "--out", out], tmp / "alone.log"))
                sides["fc-scan"].append(run(["fc-scan", "--format", "%{family}\\n", folder], tmp / "fc-scan.log"))
            installed = sum(1 for line in (tmp / "host.log").read_text(errors="replace").splitlines() if line.startswith("font "))
            skipped = [line for line in (tmp / "host.log").read_text(errors="replace").splitlines() if line.startswith("skipped ")]
            disk = sum((folder / f.name).stat().st_size for f in folder.iterdir())
            row = {"collections": n, "faces": n * FACES, "disk_mib": disk / (1 << 20), "installed": installed,
                   "skipped": len(skipped)}
            for side, figures in sides.items():
                row[side] = {"cpu_s": [f[0] for f in figures], "peak_mib": max(f[1] for f in figures)}
            row["net_cpu_s_median"] = statistics.median(row["host"]["cpu_s"]) - statistics.median(row["alone"]["cpu_s"])
            rows.append(row)
            print(json.dumps(row), file=sys.stderr, flush=True)
            if skipped:
                print(f"{n} collections: {len(skipped)} skipped, the first: {skipped[0]}", file=sys.stderr)
    if args.json:
        Path(args.json).write_text("\n".join(json.dumps(r) for r in rows) + "\n")
    print("| collections | faces (MiB on disk) | installed | host CPU s min / median | peak MiB | host alone CPU s | "
          "peak MiB | net CPU s | fc-scan CPU s | peak MiB | net / fc-scan |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for r in rows:
        scan = statistics.median(r["fc-scan"]["cpu_s"])
        print(f"| {r['collections']} | {r['faces']:,} ({r['disk_mib']:.1f}) | {r['installed']:,} | {fmt(r['host']['cpu_s'])} "
              f"| {r['host']['peak_mib']:.0f} | {fmt(r['alone']['cpu_s'])} | {r['alone']['peak_mib']:.0f} "
              f"| {r['net_cpu_s_median']:.3f} | {fmt(r['fc-scan']['cpu_s'])} | {r['fc-scan']['peak_mib']:.0f} "
              f"| {r['net_cpu_s_median'] / scan if scan > 0 else float('nan'):.2f}x |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
