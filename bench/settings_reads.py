#!/usr/bin/env python3
"""What the toolbox's settings file costs while the host runs: the toolbox window is shown (its version check
reads eight settings every three seconds of host time) and 200 s of host time pass, with a settings file of each
size in $GALLEYWARE_SETTINGS, beside the same run with no settings file (alternating). Per size it prints the net
CPU time (user + system of the process minus the run without a file, min and median over --runs) and, as the
floor, the CPU time of reading the file's bytes once with plain file calls; then how many times a settings file
that cannot be read (a folder in its place) is reported in the same 200 s.

  bench/settings_reads.py                          sizes 16 KiB, 128 KiB and 1 MiB (the cap), 5 runs each
  bench/settings_reads.py --build build/demo --sizes 1048576 --runs 3
  bench/settings_reads.py --smallest --runs 1      what CI's smoke run does
"""
import argparse
import os
import statistics
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from growth import ROOT, fmt, run  # noqa: E402  (one process's CPU and peak, as the growth cases measure it)

SIZES = [16 << 10, 128 << 10, 1 << 20]
HOST_SECONDS = 200
SCENARIO = f"""# settings reads: the toolbox window shown, {HOST_SECONDS} s of host time
choose-menu "Main:Galleyware" "Galleyware toolbox"
idle {HOST_SECONDS * 1000}
"""


def settings_text(size):
    """A settings file of exactly `size` bytes: comment lines and settings the toolbox does not ask for (no site,
    so that the version check asks nothing of the network)."""
    lines, total, i = [], 0, 0
    while True:
        line = f"# a note about nothing in particular, line {i}\n" if i % 2 else f"unused.setting-{i} = {i * 7919}\n"
        if total + len(line) > size:
            break
        lines.append(line)
        total += len(line)
        i += 1
    return "".join(lines) + "#" * (size - total - 1) + "\n" if size > total else "".join(lines)


def read_floor(path):
    """CPU seconds to read the file's bytes once with plain file calls."""
    start = time.process_time()
    with open(path, "rb") as f:
        while f.read(1 << 20):
            pass
    return time.process_time() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=str(ROOT / "build" / "bench"), help="the build folder holding bin/galleyhost")
    parser.add_argument("--sizes", default=",".join(map(str, SIZES)), help="settings file sizes in bytes, comma-separated")
    parser.add_argument("--smallest", action="store_true", help="only the smallest size")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--timeout", type=float, default=600)
    args = parser.parse_args()
    host = Path(args.build) / "bin" / "galleyhost"
    if not host.exists():
        raise SystemExit(f"{host} is missing: cmake --preset bench && cmake --build --preset bench")
    sizes = [int(s) for s in args.sizes.split(",") if s]
    if args.smallest:
        sizes = sizes[:1]
    print("| settings file | net CPU s min / median | read once (floor) s | net / floor |")
    print("|---|---|---|---|")
    with tempfile.TemporaryDirectory(prefix="settings-") as tmp:
        folder = Path(tmp)
        scn = folder / "settings.scn"
        scn.write_text(SCENARIO, encoding="utf-8")
        out = folder / "out"
        out.mkdir()
        settings = folder / "settings.conf"

        def measure(with_file):
            os.environ["GALLEYWARE_SETTINGS"] = str(settings if with_file else folder / "none.conf")
            result = run(host, scn, out, args.timeout)
            if result is None:
                raise SystemExit(f"a run took longer than {args.timeout:g} s")
            return result[0]

        for size in sizes:
            settings.write_text(settings_text(size), encoding="utf-8")
            assert settings.stat().st_size == size
            bases, withs = [], []
            for _ in range(args.runs):
                bases.append(measure(False))
                withs.append(measure(True))
            net = [w - b for b, w in zip(bases, withs)]
            floor = min(read_floor(settings) for _ in range(args.runs))
            ratio = f"{statistics.median(net) / floor:,.0f}" if floor > 0 else "-"
            print(f"| {size:,} bytes | {fmt(min(net), 3)} / {fmt(statistics.median(net), 3)} | {floor:.6f} | {ratio} |", flush=True)
        # A settings file that cannot be read: how often the same 200 s report it.
        settings.unlink()
        settings.mkdir()
        os.environ["GALLEYWARE_SETTINGS"] = str(settings)
        run(host, scn, out, args.timeout)
        reports = (out / "log.txt").read_text(errors="replace").count("cannot read the settings file")
        print(f"a settings file that cannot be read: reported {reports} time(s) in {HOST_SECONDS} s of host time")
    return 0


if __name__ == "__main__":
    sys.exit(main())
