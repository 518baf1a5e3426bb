#!/usr/bin/env python3
"""Times `galleyhost run` as a whole process on a generated scenario: per-character ruby through the ruby
panel (scope document) over one story of N pseudo-random characters of U+4E00..U+9FA5, then its undo.

  bench/ruby_scenario.py                 N = 100,000, with hyperfine when it is installed
  bench/ruby_scenario.py --chars 2000 --runs 1 --build build/default

Without hyperfine the scenario runs --runs times and the wall and CPU time (user + system of the child) of
each run is printed. Without --scenario-only the generated scenario is written to a temporary folder.
"""
import argparse
import resource
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent


def ruby_text(n):
    """The text book_scale_bench and the pinyin-pro peer convert (32-bit LCG, one character per step)."""
    seed = 20200101
    out = []
    for _ in range(n):
        seed = (seed * 1103515245 + 12345) & 0xFFFFFFFF
        out.append(chr(0x4E00 + (seed >> 8) % (0x9FA5 - 0x4E00 + 1)))
    return "".join(out)


def scenario(n):
    return "\n".join([
        f"# Per-character ruby over one story of {n} characters, scope document, and its undo.",
        "new-document Book 612 792",
        "add-spread 1",
        f'text-frame 1 6 6 600 780 "{ruby_text(n)}" as story',
        'choose-menu "Main:Galleyware" "Galleyware toolbox"',
        'click "Chinese ruby"',
        'click "Ruby per character"',
        "history",
        'expect "undo step \\"AddRuby\\""',
        "undo",
        "history",
        'expect-no "undo step \\"AddRuby\\""',
        "",
    ])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--chars", type=int, default=100_000)
    parser.add_argument("--build", default=str(HERE.parent / "build" / "bench"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--scenario-only", metavar="FILE", help="write the scenario to FILE and stop")
    args = parser.parse_args()
    if args.chars <= 0 or args.runs <= 0:
        raise SystemExit("--chars and --runs must be positive")

    if args.scenario_only:
        Path(args.scenario_only).write_text(scenario(args.chars), encoding="utf-8")
        return 0
    host = Path(args.build) / "bin" / "galleyhost"
    if not host.exists():
        raise SystemExit(f"{host} is missing: build the preset first")
    with tempfile.TemporaryDirectory(prefix="ruby-scenario-") as tmp:
        scn = Path(tmp) / "ruby.scn"
        scn.write_text(scenario(args.chars), encoding="utf-8")
        command = [str(host), "run", str(scn), "--out", str(Path(tmp) / "out")]
        if shutil.which("hyperfine"):
            return subprocess.run(["hyperfine", "--runs", str(args.runs), "--style", "basic", "-N", shlex.join(command)]).returncode
        for run in range(args.runs):
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            start = time.monotonic()
            done = subprocess.run(command, capture_output=True, text=True)
            wall = time.monotonic() - start
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            if done.returncode != 0:
                raise SystemExit(f"the scenario failed:\n{done.stdout[-2000:]}{done.stderr[-2000:]}")
            cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
            print(f"run {run + 1}: {args.chars} characters, wall {wall:.2f} s, CPU {cpu:.2f} s, "
                  f"peak {after.ru_maxrss / 1024:.0f} MiB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
