#!/usr/bin/env python3
"""Fails when a folder includes a header of a layer above it.

The layers, lowest first: host/ (the host substitute: no plug-in code), the dictionary plug-in (dictionary/,
nothing of the toolbox), the toolbox's helper layer (common/), the tools (tools/<area>/: their own area and
common/; the geometry tools also run the tiling generators), and the toolbox frame (plugin/, panel/: the
tools only through what the tools register).
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
TOOLBOX = ("common/", "tools/", "plugin/", "panel/", "resources/galleyware/")

# What each folder may not include (by the included path's leading folders).
FORBIDDEN = {
    "host/": TOOLBOX + ("dictionary/", "resources/"),
    "dictionary/": TOOLBOX,
    "common/": ("tools/", "panel/"),
    "plugin/": ("tools/", "panel/"),
    "panel/": ("tools/",),
}
# Tools may include their own area and common/; these pairs are calls the toolbox is made of.
TOOL_CALLS = {("graphics", "penrose")}


def violations():
    for path in sorted(ROOT.glob("**/*")):
        if path.suffix not in (".h", ".cpp") or "build" in path.relative_to(ROOT).parts[:1]:
            continue
        rel = path.relative_to(ROOT).as_posix()
        for included in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            for folder, banned in FORBIDDEN.items():
                if rel.startswith(folder) and included.startswith(banned):
                    yield f"{rel}: includes {included}"
            if rel.startswith("tools/") and included.startswith("tools/"):
                mine, theirs = rel.split("/")[1], included.split("/")[1]
                if mine != theirs and (mine, theirs) not in TOOL_CALLS:
                    yield f"{rel}: includes {included} (another tool)"


def main():
    found = list(violations())
    for line in found:
        print(line)
    print(f"{len(found)} include(s) across layers")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
