#!/usr/bin/env python3
"""Runs the book-scale suite and its peers in the same run and prints one table.

Each case runs at each size in a process of its own, --repeats times (find and change: once, both sides
alternating --rounds times in that process after a warm-up round each); the table gives the minimum and median
CPU time of the step, the peak resident memory of the process, the peer's figures measured the same minute,
the ratio of the medians (ours / peer) and the growth of our median from the size before.

Peers: PCRE2 called directly on the same UTF-32 buffer (inside book_scale_bench) for find and change-all, one
memcpy of the story's per-character runs held flat for the 10-character attribute change, nlohmann::json parsing
and dumping the saved file for save + load (and the load of that file beside its save), and the npm package
pinyin-pro (bench/peers/pinyin_pro.js) for ruby, skipped with a message when it is not installed.

  bench/book_scale.py                       every case at its smallest size (what CI runs)
  bench/book_scale.py --full                ruby, find, change, attribute, samechange, save, type at 10,000 / 100,000 /
                                            1,000,000 characters,
                                            Penrose at edges 5 / 2.5 / 1.25
  bench/book_scale.py --cases ruby --sizes 10000,20000 --repeats 5
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
TEXT_SIZES = [10_000, 100_000, 1_000_000]
EDGES = [5, 2.5, 1.25]
CASES = ["ruby", "find", "change", "attribute", "samechange", "save", "penrose", "type"]
WARM_CASES = {"find", "change", "samechange", "save"}  # measured beside their peer in the same process


def run_json(command, env=None):
    """The JSON lines a command prints; None when it exits with 77 (skipped)."""
    done = subprocess.run(command, capture_output=True, text=True, env=env)
    if done.returncode == 77:
        print(done.stderr.strip(), file=sys.stderr)
        return None
    if done.returncode != 0:
        raise SystemExit(f"{' '.join(map(str, command))} failed ({done.returncode}):\n{done.stderr}")
    return [json.loads(line) for line in done.stdout.splitlines() if line.startswith("{")]


def fmt(value, digits=1):
    if value is None:
        return "-"
    if value >= 100:
        return f"{value:,.0f}"
    return f"{value:.{digits}f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=str(HERE.parent / "build" / "bench"), help="the bench preset's build folder")
    parser.add_argument("--cases", default=",".join(CASES), help="comma-separated: " + ", ".join(CASES))
    parser.add_argument("--full", action="store_true", help="three sizes per case (slow on a quadratic model)")
    parser.add_argument("--sizes", help="character counts for the cases other than penrose (comma-separated)")
    parser.add_argument("--edges", help="edge lengths for penrose (comma-separated)")
    parser.add_argument("--repeats", type=int, default=3, help="processes per case and size (ruby, penrose, type)")
    parser.add_argument("--rounds", type=int, default=7, help="alternating rounds of each side in one process (find, change, samechange, save)")
    parser.add_argument("--peer-dir", default=os.environ.get("PINYIN_PRO_DIR", "/work/scratch/peer"),
                        help="where pinyin-pro is installed")
    parser.add_argument("--json", help="also write every measurement to this file")
    args = parser.parse_args()

    bench = Path(args.build) / "bin" / "book_scale_bench"
    if not bench.exists():
        raise SystemExit(f"{bench} is missing: cmake --preset bench && cmake --build --preset bench")
    cases = [c for c in args.cases.split(",") if c]
    for c in cases:
        if c not in CASES:
            raise SystemExit(f"unknown case {c}")
    text_sizes = [int(s) for s in args.sizes.split(",")] if args.sizes else TEXT_SIZES if args.full else TEXT_SIZES[:1]
    edges = [float(s) for s in args.edges.split(",")] if args.edges else EDGES if args.full else EDGES[:1]

    measurements = []
    peer_skipped = shutil.which("node") is None
    if peer_skipped and "ruby" in cases:
        print("node is not installed: the pinyin-pro peer is skipped", file=sys.stderr)
    for case in cases:
        for size in edges if case == "penrose" else text_sizes:
            if case in WARM_CASES:
                # Both sides alternate --rounds times in one process, each warmed first.
                measurements += run_json([str(bench), "--case", case, "--sizes", f"{size:g}", "--rounds", str(args.rounds)])
                continue
            for _ in range(args.repeats):
                measurements += run_json([str(bench), "--case", case, "--sizes", f"{size:g}"])
                if case == "ruby" and not peer_skipped:
                    peer = run_json(["node", str(HERE / "peers" / "pinyin_pro.js"), str(size), args.peer_dir])
                    if peer is None:
                        peer_skipped = True
                    else:
                        measurements += peer
    if args.json:
        Path(args.json).write_text("\n".join(json.dumps(m) for m in measurements) + "\n")

    # Group: (case, size) -> side -> list of measurements.
    groups = {}
    for m in measurements:
        groups.setdefault((m["case"], m["size"]), {}).setdefault(m["side"], []).append(m)

    for (case, size), sides in groups.items():
        hashes = {m["text_hash"] for ms in sides.values() for m in ms if "text_hash" in m}
        if len(hashes) > 1:
            raise SystemExit(f"{case} at {size:g}: the peer converted another text ({sorted(hashes)})")

    print(f"| case | size | ours CPU ms min / median | ours peak MiB | items | peer | peer CPU ms min / median "
          f"| peer peak MiB | ratio ours/peer | growth |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    previous = {}
    for (case, size), sides in sorted(groups.items(), key=lambda kv: (kv[0][0], -kv[0][1] if kv[0][0].startswith("penrose") else kv[0][1])):
        ours = sides.get("ours", [])
        if not ours:
            continue
        cpu = [m["cpu_ms"] for m in ours]
        median = statistics.median(cpu)
        peak = max(m["peak_mib"] for m in ours)
        items = ours[0]["items"]
        extra = f" ({fmt(statistics.median(m['tiles_per_cpu_s'] for m in ours))} tiles/s)" if "tiles_per_cpu_s" in ours[0] else ""
        per_step = lambda ms: f" ({fmt(statistics.median(m['per_step_us_median'] for m in ms), 2)} us/step)" if "per_step_us_median" in ms[0] else ""
        extra += per_step(ours)
        peer_name, peer_cpu, peer_peak, ratio = "-", "-", "-", "-"
        for side, ms in sides.items():
            if side == "ours":
                continue
            pc = [m["cpu_ms"] for m in ms]
            peer_name = side
            peer_cpu = f"{fmt(min(pc), 2)} / {fmt(statistics.median(pc), 2)}{per_step(ms)}"
            peaks = [m["peak_mib"] for m in ms if m.get("peak_mib") is not None]
            peer_peak = fmt(max(peaks)) if peaks else "(same process)"
            ratio = f"{median / statistics.median(pc):.2f}" if statistics.median(pc) > 0 else "-"
        growth = "-"
        if case in previous:
            last_size, last_median, last_items = previous[case]
            step = f"x{size / last_size:g} size" if not case.startswith("penrose") else f"x{items / max(last_items, 1):.2f} tiles"
            growth = f"x{median / last_median:.2f} ({step})" if last_median > 0 else "-"
        previous[case] = (size, median, items)
        shown = f"{size:,.0f}" if size == int(size) else f"{size:g}"
        print(f"| {case} | {shown} | {fmt(min(cpu), 2)} / {fmt(median, 2)}{extra} | {fmt(peak)} | {items:,} | {peer_name} "
              f"| {peer_cpu} | {peer_peak} | {ratio} | {growth} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
