#!/usr/bin/env python3
"""Runs bench/pool_peers_bench beside its peers and prints one table.

Each workload runs at each of its sizes in a process of its own, once per allocator: the pool ("own"), then each peer
named by --peers (the environment variable of the pool set to it), in that order, --repeats times over, so
that the allocators alternate. A process times its first round (fresh memory) and then POOL_PEERS_ROUNDS warm
ones; the table gives, per allocator, the CPU min and median of the first rounds over the processes and of
the warm rounds' medians, each pinned to --cpu with taskset when it is installed.

    /usr/bin/python3 bench/pool_peers.py                                  # every workload, 3 repeats
    /usr/bin/python3 bench/pool_peers.py --workloads tiles --repeats 5 --mimalloc /tmp/peer-mimalloc/usr/lib/x86_64-linux-gnu/libmimalloc.so.2
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys

# Where `apt-get download libmimalloc2.0` and `dpkg -x` put the library when the system has none.
SCRATCH_MIMALLOC = "/tmp/peer-mimalloc/usr/lib/x86_64-linux-gnu/libmimalloc.so.2"

WORKLOADS = {
    "tiles": ("GALLEY_CUT_MEMORY", [8, 10, 12]),
    "decorated": ("GALLEY_CUT_MEMORY", [6, 8, 10]),
    "edits": ("GALLEY_POOL_MEMORY", [1000, 10000, 100000]),
}


def run(binary, workload, size, variable, side, args):
    env = dict(os.environ, POOL_PEERS_ROUNDS=str(args.rounds))
    env.pop(variable, None)
    if side != "own":
        env[variable] = side
    if args.mimalloc:
        env["GALLEY_MIMALLOC"] = args.mimalloc
    command = [binary, f"--benchmark_filter=^{workload}/{size}/", "--benchmark_format=json"]
    if args.cpu is not None and shutil.which("taskset"):
        command = ["taskset", "-c", str(args.cpu)] + command
    out = subprocess.run(command, env=env, capture_output=True, text=True, check=True).stdout
    bench = json.loads(out)["benchmarks"][0]
    if bench.get("error_occurred"):
        sys.exit(f"{workload}/{size} on {side}: {bench.get('error_message')}")
    return bench["first_ms"], bench["warm_med_ms"], bench["warm_min_ms"]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build/bench")
    parser.add_argument("--workloads", default=",".join(WORKLOADS))
    parser.add_argument("--peers", default="malloc,pmr,mimalloc,host,monotonic",
                        help="host: cut storage served as the pool's objects by size; monotonic: std::pmr's monotonic "
                             "buffer over a kept upstream (both for tiles and decorated only)")
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--cpu", type=int, default=3, help="the core to pin each process to (-1: none)")
    parser.add_argument("--mimalloc", help="path of libmimalloc.so.2 when the system has none")
    parser.add_argument("--sizes", help="sizes instead of the workload's own three")
    parser.add_argument("--smallest", action="store_true", help="each workload at its smallest size only")
    args = parser.parse_args()
    if args.cpu is not None and args.cpu < 0:
        args.cpu = None
    binary = os.path.join(args.build, "bin", "pool_peers_bench")
    if not args.mimalloc and os.path.exists(SCRATCH_MIMALLOC):
        args.mimalloc = SCRATCH_MIMALLOC
    print(f"{'workload':<14}{'size':>8}  {'allocator':<9}{'first min':>11}{'first med':>11}"
          f"{'warm min':>10}{'warm med':>10}   (CPU ms; ratios: first and warm medians / own's)")
    for workload in args.workloads.split(","):
        variable, sizes = WORKLOADS[workload]
        sides = ["own"] + [p for p in args.peers.split(",") if p and not (p in ("host", "monotonic") and variable == "GALLEY_POOL_MEMORY")]
        if args.sizes:
            sizes = [int(s) for s in args.sizes.split(",")]
        if args.smallest:
            sizes = sizes[:1]
        for size in sizes:
            figures = {side: ([], [], []) for side in sides}
            for _ in range(args.repeats):
                for side in sides:
                    first, warm_med, warm_min = run(binary, workload, size, variable, side, args)
                    figures[side][0].append(first)
                    figures[side][1].append(warm_med)
                    figures[side][2].append(warm_min)
            pool_first = statistics.median(figures["own"][0])
            pool_warm = statistics.median(figures["own"][1])
            for side in sides:
                first, warm_med, warm_min = figures[side]
                print(f"{workload:<14}{size:>8}  {side:<9}{min(first):>11.2f}{statistics.median(first):>11.2f}"
                      f"{min(warm_min):>10.2f}{statistics.median(warm_med):>10.2f}"
                      f"   x{statistics.median(first) / pool_first:.2f} / x{statistics.median(warm_med) / pool_warm:.2f}",
                      flush=True)


if __name__ == "__main__":
    main()
