#!/usr/bin/env python3
"""Compiles every source of a build on its own, so that a source that does not include what it uses fails.

A build that compiles sources in batches (GALLEY_UNITY) or with precompiled headers (GALLEY_PCH) hides a missing
include: a header an earlier source of the batch included, or one the precompiled header holds, is there anyway.
This check reads the compile database of a build configured without either (its compile_commands.json) and runs
each source's own command with -fsyntax-only instead of writing an object: the compiler parses and checks the
source and its headers as a build without batches would, and generates no code. A database that holds a batch of
sources or a precompiled header is refused: it would hide what the check is for.

With --since REV, only the sources that can compile otherwise than at REV are compiled: those whose headers and own
text (as clang-scan-deps finds them) hold a file changed since REV, committed or not. A source compiles alone or
not by those files and its command alone, so the others compile as they did at REV. Every source is compiled when
that cannot be told: when a build file (CMakeLists.txt, a .cmake file, the presets) changed, since the commands may
have; when a C or C++ file was deleted or renamed away, since an include may now find another file; when the
dependencies cannot be scanned; or when REV is not known. `--since auto` takes the commit recorded in
.ci/sources-alone-base, the last commit at which every source was compiled on its own and passed, when it is one
HEAD descends from; otherwise every source. `--record` (with neither --since nor --only, on a tree whose C and C++
files are as committed) writes HEAD there once every source has passed, for the next check to start from.

Usage: check_sources_alone.py --build DIR [--jobs N] [--since REV|auto] [--only PATH...] [--record]
  --build DIR   a build folder configured with -DGALLEY_UNITY=OFF -DGALLEY_PCH=OFF
  --jobs N      sources compiled at a time (default: the processors this process may run on)
  --since REV   only the sources whose files changed since REV (see above)
  --only PATH   only the sources of the database under these paths (files or folders)
  --record      once every source has passed, write HEAD to .ci/sources-alone-base
"""
import argparse
import concurrent.futures
import json
import os
import pathlib
import shlex
import shutil
import subprocess
import sys

# Flags that write something (an object, a dependency file), dropped with their values.
DROPPED_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
DROPPED = {"-c", "-MD", "-MMD"}
C_FAMILY = (".h", ".hpp", ".hxx", ".inc", ".c", ".cc", ".cpp", ".cxx")
BUILD_FILES = ("CMakeLists.txt", "CMakePresets.json")


class CheckError(Exception):
    pass


def syntax_command(entry):
    """The entry's compile command checking the source alone: no object, no dependency file."""
    args = entry.get("arguments") or shlex.split(entry["command"])
    out = []
    skip = False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg in DROPPED_WITH_VALUE:
            skip = True
            continue
        if arg in DROPPED:
            continue
        if arg.endswith((".pch", ".gch")) or "cmake_pch" in arg:
            raise CheckError(f"{entry['file']}: is compiled with a precompiled header (configure with -DGALLEY_PCH=OFF)")
        out.append(arg)
    return out[:1] + ["-fsyntax-only"] + out[1:]


def entries(build, only):
    path = build / "compile_commands.json"
    if not path.is_file():
        raise CheckError(f"{path} is missing: configure the build first")
    chosen = []
    for entry in json.loads(path.read_text(encoding="utf-8")):
        source = pathlib.Path(entry.get("directory", "."), entry["file"]).resolve()
        if source.name.startswith("unity_"):
            raise CheckError(f"{source}: is a batch of sources (configure with -DGALLEY_UNITY=OFF)")
        if only and not any(source == o or o in source.parents for o in only):
            continue
        chosen.append((source, entry))
    return chosen


# The last commit at which every source compiled on its own (written by --record).
BASE_FILE = ".ci/sources-alone-base"


def git(root, *args):
    done = subprocess.run(["git", "-C", str(root), *args], capture_output=True, text=True)
    return done.stdout.strip() if done.returncode == 0 else None


def resolve_since(root, since):
    """The commit to compare with; None when it cannot be told."""
    if since != "auto":
        return git(root, "rev-parse", "--verify", "--quiet", since + "^{commit}")
    recorded = root / BASE_FILE
    if not recorded.is_file():
        return None
    base = git(root, "rev-parse", "--verify", "--quiet", recorded.read_text().strip() + "^{commit}")
    if base is None or subprocess.run(["git", "-C", str(root), "merge-base", "--is-ancestor", base, "HEAD"]).returncode != 0:
        return None
    return base


def changes_since(root, rev):
    """The files changed since `rev` (committed, staged, in the working tree or new) and whether one of them makes
    every source to be compiled; None when git cannot tell."""
    listed = git(root, "diff", "--name-status", "--no-renames", rev)
    new = git(root, "ls-files", "--others", "--exclude-standard")
    if listed is None or new is None:
        return None
    changed, everything = set(), None
    for line in listed.splitlines() + [f"A\t{name}" for name in new.splitlines()]:
        status, _, name = line.partition("\t")
        path = (root / name).resolve()
        changed.add(path)
        if path.name in BUILD_FILES or path.suffix == ".cmake":
            everything = everything or f"{name} is a build file"
        if status.startswith("D") and path.suffix in C_FAMILY:
            everything = everything or f"{name} was deleted"
    return changed, everything


def scan_dependencies(build, jobs):
    """Each source's files (itself and the headers it includes), by clang-scan-deps; None when it cannot scan."""
    scanner = shutil.which("clang-scan-deps") or next(
        (shutil.which(f"clang-scan-deps-{v}") for v in range(20, 12, -1) if shutil.which(f"clang-scan-deps-{v}")), None)
    if not scanner:
        return None
    done = subprocess.run([scanner, "-compilation-database", str(build / "compile_commands.json"), "-j", str(jobs),
                           "-format", "make"], capture_output=True, text=True)
    if done.returncode != 0:
        return None
    files = {}
    for rule in done.stdout.replace("\\\n", " ").splitlines():
        _, _, deps = rule.partition(": ")
        paths = [pathlib.Path(p).resolve() for p in deps.split()]
        if paths:
            files[paths[0]] = set(paths)
    return files


def select(build, root, chosen, since, jobs):
    """The sources to compile and why."""
    rev = resolve_since(root, since)
    if rev is None:
        return chosen, f"every source: {since} names no commit git can tell"
    found = changes_since(root, rev)
    if found is None:
        return chosen, f"every source: git cannot tell what changed since {rev[:12]}"
    changed, everything = found
    if everything:
        return chosen, f"every source: since {rev[:12]}, {everything}"
    files = scan_dependencies(build, jobs)
    if files is None:
        return chosen, "every source: clang-scan-deps cannot list their headers"
    picked = [(s, e) for s, e in chosen if s not in files or files[s] & changed]
    return picked, f"the sources whose files changed since {rev[:12]}"


def check(source, directory, command):
    done = subprocess.run(command, cwd=directory, capture_output=True, text=True, errors="replace")
    return source, done.returncode, done.stdout + done.stderr


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=pathlib.Path, required=True)
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument("--since")
    parser.add_argument("--only", type=pathlib.Path, nargs="*", default=[])
    parser.add_argument("--record", action="store_true")
    args = parser.parse_args(argv)
    if args.record and (args.since or args.only):
        print("--record needs every source: it takes neither --since nor --only")
        return 2
    build = args.build.resolve()
    jobs = max(1, args.jobs)
    try:
        chosen = entries(build, [o.resolve() for o in args.only])
        commands = [(source, entry.get("directory", "."), syntax_command(entry)) for source, entry in chosen]
    except CheckError as e:
        print(e)
        return 2
    which = "every source"
    if args.since:
        root = pathlib.Path(git(build, "rev-parse", "--show-toplevel") or ".").resolve()
        picked, which = select(build, root, chosen, args.since, jobs)
        keep = {source for source, _ in picked}
        commands = [c for c in commands if c[0] in keep]
    print(f"compiling {which}: {len(commands)} of {len(chosen)}", flush=True)
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for source, code, output in pool.map(lambda c: check(*c), commands):
            if code != 0:
                failed.append(source)
                print(f"{source}: does not compile on its own\n{output}", end="" if output.endswith("\n") else "\n")
    print(f"{len(commands)} source(s) compiled on their own, {len(failed)} failed")
    if failed:
        return 1
    if args.record:
        root = pathlib.Path(git(build, "rev-parse", "--show-toplevel") or ".").resolve()
        head = git(root, "rev-parse", "HEAD")
        dirty = git(root, "status", "--porcelain", "--untracked-files=all")
        if head is None or dirty is None or any(pathlib.Path(line[3:]).suffix in C_FAMILY for line in dirty.splitlines()):
            print("not recorded: the tree's C and C++ files are not as committed")
            return 2
        (root / BASE_FILE).write_text(head + "\n")
        print(f"recorded {head[:12]} in {BASE_FILE}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
