#!/usr/bin/env python3
"""Fails when the `demo` target of a build (what scripts/demo.sh builds) misses something the demo runs, or
builds something it never runs.

The demo runs galleyhost, which loads both plug-ins, and sets its scenarios in the demo's fonts; tests, fuzz
targets and benchmarks are the test command's to build.

    check_demo_target.py BUILD_DIR
"""
import re
import subprocess
import sys

NEEDED = {
    "the runner": re.compile(r"(^|/)bin/galleyhost$"),
    "the toolbox plug-in": re.compile(r"(^|/)plugins/Galleyware2020\.so$"),
    "the dictionary plug-in": re.compile(r"(^|/)plugins/Glossbank2020\.so$"),
    "the demo's fonts": re.compile(r"(^|/)fonts/demo$"),
}
# Outputs (objects, programs) of what the demo never runs.
UNWANTED = re.compile(r"^(tests|fuzz|bench)/|(^|/)bin/\S+_(tests|bench|fuzz)$|(^|/)test-plugins/")
OUTPUT = re.compile(r"\s-o\s+(\S+)")


def outputs(commands):
    """What each command of the build writes: its -o argument, or the folder the font maker writes (or another
    build's demo fonts are copied) to."""
    found = []
    for line in commands.splitlines():
        found += OUTPUT.findall(line)
        demo_fonts = re.search(r"make-font-fixtures\.py --demo (\S+)|-E copy_directory \S+/fonts/demo (\S+)", line)
        if demo_fonts:
            found.append(demo_fonts.group(1) or demo_fonts.group(2))
    return found


def faults(build):
    commands = subprocess.run(["ninja", "-C", build, "-t", "commands", "demo"], check=True, capture_output=True,
                              text=True).stdout
    made = outputs(commands)
    problems = [f"the demo target does not build {what}" for what, pattern in NEEDED.items()
                if not any(pattern.search(path) for path in made)]
    problems += [f"the demo target builds {path}, which the demo never runs" for path in made if UNWANTED.search(path)]
    return problems


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    problems = faults(sys.argv[1])
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
