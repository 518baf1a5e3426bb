#!/usr/bin/env python3
"""growth.py's cases run on several builds in one run: for each size, after one unmeasured round, round after
round each build's document alone and then its step, the builds taking turns, so that a build measured before
or after a change sees the same load. One JSON line per case, size and build: growth.py's figures (net CPU min
and median, the step's span, the peaks of both processes) and, where the size counts things, the KiB a thing
takes beyond the document alone.

A build is NAME=DIR, the build folder holding bin/galleyhost, or NAME=DIR:LIB:PLUGINS for a copy of a build's
galleyhost, libgalleyhost.so and plug-ins kept elsewhere (the copy is run with that library and those plug-ins).

  taskset -c 7 python3 bench/growth_builds.py --cases index --runs 3 \\
      --build before=/work/base/build/default --build after=build/default
"""
import argparse
import json
import os
import tempfile
from pathlib import Path

import growth

ENV_KEYS = ("LD_LIBRARY_PATH", "GALLEYHOST_PLUGIN_DIR")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cases", default="index", help="comma-separated: " + ", ".join(growth.CASES))
    parser.add_argument("--sizes", default="", help="comma-separated sizes in place of each case's three")
    parser.add_argument("--runs", type=int, default=3, help="measured rounds of each size")
    parser.add_argument("--build", action="append", required=True, help="NAME=DIR or NAME=DIR:LIB:PLUGINS")
    parser.add_argument("--timeout", type=float, default=600, help="seconds before a run is stopped")
    args = parser.parse_args()
    builds = []
    for spec in args.build:
        name, _, where = spec.partition("=")
        parts = where.split(":")
        if not name or len(parts) not in (1, 3):
            raise SystemExit(f"--build {spec}: NAME=DIR or NAME=DIR:LIB:PLUGINS")
        env = dict(zip(ENV_KEYS, parts[1:])) if len(parts) == 3 else {}
        host = Path(parts[0]) / "bin" / "galleyhost"
        if not host.exists():
            raise SystemExit(f"{host} is missing")
        builds.append((name, host, env))
    saved = {k: os.environ.get(k) for k in ENV_KEYS}
    with tempfile.TemporaryDirectory(prefix="growth-builds-") as tmp:
        folder = Path(tmp)
        for case in args.cases.split(","):
            if case not in growth.CASES:
                raise SystemExit(f"unknown case {case}")
            unit, sizes, _ = growth.CASES[case]
            if args.sizes:
                sizes = [float(s) if "." in s else int(s) for s in args.sizes.split(",")]
            for size in sizes:
                base_text, step_text = growth.scenarios(case, size, folder)
                base_scn, step_scn = folder / f"{case}-{size:g}-document.scn", folder / f"{case}-{size:g}.scn"
                base_scn.write_text(base_text, encoding="utf-8")
                step_scn.write_text(step_text, encoding="utf-8")
                base_out, step_out = folder / "document.out", folder / "step.out"
                base_out.mkdir(exist_ok=True)
                step_out.mkdir(exist_ok=True)
                measured = {name: ([], []) for name, _, _ in builds}
                for round_ in range(args.runs + 1):
                    for name, host, env in builds:
                        for k in ENV_KEYS:
                            os.environ.pop(k, None)
                            value = env.get(k, saved[k])
                            if value is not None:
                                os.environ[k] = value
                        b = growth.run(host, base_scn, base_out, args.timeout)
                        s = growth.run(host, step_scn, step_out, args.timeout)
                        if b is None or s is None:
                            raise SystemExit(f"{case} at {size:g} on {name} took longer than {args.timeout} s")
                        if round_ > 0:
                            measured[name][0].append(b)
                            measured[name][1].append(s)
                for name, _, _ in builds:
                    row = {"case": case, "unit": unit, "size": size, "build": name, **growth.summarize(*measured[name])}
                    if isinstance(size, int):
                        row["kib_a_unit"] = (row["peak_mib"] - row["document_peak_mib"]) * 1024 / size
                    print(json.dumps(row), flush=True)
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
