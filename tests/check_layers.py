#!/usr/bin/env python3
"""Fails when a folder reaches a layer above it, by an include or by a link.

The layers, lowest first: host/ (the host substitute: no plug-in code; what the plug-ins may use of it is its
API, host/include and the plug-in frame host/pluginframe, while host/src, host/driver and host/runner are its own:
only the host itself includes them, and only its own targets link the driver and the runner), the dictionary plug-in (dictionary/ and
its resources: nothing of the toolbox; the toolbox includes only the dictionary's interface on the session), the
toolbox's helper layer (common/, with the toolbox's IDs in common/ids/), the tools (tools/<area>/: their own area
and common/; the geometry tools also run the tiling generators), the toolbox frame (plugin/, panel/: the tools
only through what the tools register), and the toolbox's resource declarations and plug-in, which gather
everything of the toolbox. tests/, bench/, fuzz/, scripts/, examples/, cmake/ and docs/ are outside the layers:
they may use every layer, and no layer uses them. A source file or a target anywhere else (a new top-level folder,
a file beside the tool areas rather than in one, a new folder of host/ or resources/) fails the check until its
folder is given a place here: an unknown folder is never taken to be allowed.

Inside the host, some folders are ordered too (HOST_ORDER): the style objects (host/src/styles) work on the document
model, which holds the style model and is never to include them; attribute values and their objects
(host/src/attributes) lie below both; text setting (host/src/text) sets the document's text in its styles, above
all three; the pages are drawn (host/src/output) from the text as it is set, which never includes the drawing;
and in the API the styles' headers may use the documents', not the reverse.

Includes are resolved to files as the compiler does: a quoted include relative to the including file first,
then through the include directories; an angle-bracket include through the include directories only; `../`
steps followed. The include directories of a source are those the build compiles it with (the build's
compile_commands.json, unity batches read back to their sources); a header takes those of the sources beside
it, or of the nearest folder above it that has sources; the tree root and host/include when nothing is known.
What a target links is read from the build's link-lists.json (written by CMake at configure time).

The sources read are the files git knows in the tree (tracked, or new and not ignored), or every file of a tree that
is no git work tree; build/ and the build folder given are passed over either way.

Usage: check_layers.py [--root DIR] [--build DIR]   (without --build, links are not checked)
"""
import argparse
import json
import pathlib
import re
import shlex
import subprocess
import sys

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"]', re.M)
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".cxx", ".inc")

# Tools may reach their own area and common/; these pairs are calls the toolbox is made of.
TOOL_CALLS = {("graphics", "penrose")}
# Headers every layer may include: the dictionary's interface on the session (and its IDs), through which the
# toolbox reads the dictionary without linking it.
PUBLISHED = {"dictionary/IGlossbankData.h", "dictionary/GlossbankID.h"}
# The host's own folders: its insides, the driver API of its tests and the runner. A layer of their own above the
# host's API, which nothing outside the host may reach.
HOST_PRIVATE = {"src", "driver", "runner"}
# What each layer may reach besides itself; a tool layer is "tools/<area>".
BELOW = {
    "host": set(),
    "host-private": {"host"},
    "dictionary": {"host"},
    "common": {"host"},
    "tools": {"host", "common"},
    "frame": {"host", "common"},
    "toolbox": {"host", "common", "tools", "frame"},
}


# Folders of the host ordered among themselves, as (lower, upper): no file under the lower includes one under the upper.
HOST_ORDER = (
    ("host/src/document/", "host/src/styles/"),
    ("host/src/attributes/", "host/src/document/"),
    ("host/src/attributes/", "host/src/styles/"),
    ("host/src/document/", "host/src/text/"),
    ("host/src/styles/", "host/src/text/"),
    ("host/src/attributes/", "host/src/text/"),
    ("host/include/host/document/", "host/include/host/styles/"),
    ("host/src/text/", "host/src/output/"),
    ("host/src/document/", "host/src/output/"),
    ("host/src/styles/", "host/src/output/"),
    ("host/src/attributes/", "host/src/output/"),
)


# Folders outside the layers: they may use every layer, and no layer uses them.
OUTSIDE = {"tests", "bench", "fuzz", "scripts", "examples", "cmake", "docs"}
# The host's folders: its API and plug-in frame, and its own folders.
HOST_FOLDERS = {"include", "pluginframe"} | HOST_PRIVATE
# The resource declarations: the toolbox's and the dictionary's.
RESOURCE_FOLDERS = {"galleyware", "glossbank"}
OUTSIDE_LAYERS = "outside"  # the layer of a path in one of the OUTSIDE folders


def layer_of_path(rel):
    """The layer of a path relative to the tree root: OUTSIDE_LAYERS in a folder outside the layers, None in a
    folder the check does not know (a new top-level folder, a file beside the tool areas rather than in one)."""
    parts = rel.split("/")
    top = parts[0]
    if len(parts) < 2:
        return None  # a source at the top of the tree
    if top in OUTSIDE:
        return OUTSIDE_LAYERS
    if top == "host":
        if len(parts) < 3 or parts[1] not in HOST_FOLDERS:
            return None
        return "host-private" if parts[1] in HOST_PRIVATE else "host"
    if top == "dictionary":
        return "dictionary"
    if top == "resources":
        if len(parts) < 3 or parts[1] not in RESOURCE_FOLDERS:
            return None
        return "dictionary" if parts[1] == "glossbank" else "toolbox"
    if top == "common":
        return "common"
    if top == "tools":
        return "tools/" + parts[1] if len(parts) > 2 else None
    if top in ("plugin", "panel"):
        return "frame"
    return None


def folder_above(rel, theirs_rel):
    """Why an include from `rel` of `theirs_rel` goes up among the host's ordered folders; None when it does not."""
    for lower, upper in HOST_ORDER:
        if rel.startswith(lower) and theirs_rel.startswith(upper):
            return f"{upper} is above {lower}"
    return None


def may_reach(mine, theirs):
    if mine == OUTSIDE_LAYERS or mine == theirs:
        return True
    if theirs is None or theirs == OUTSIDE_LAYERS:
        return False
    kind = mine.split("/")[0]
    if kind == "tools" and theirs.startswith("tools/"):
        return (mine[6:], theirs[6:]) in TOOL_CALLS
    return theirs.split("/")[0] in BELOW[kind]


class Tree:
    def __init__(self, root, build):
        self.root = root.resolve()
        self.build = build.resolve() if build else None
        self.default_dirs = [self.root, self.root / "host" / "include"]
        self.dirs_of = {}  # source → (quote dirs, include dirs)
        if self.build and (self.build / "compile_commands.json").is_file():
            self._read_compile_commands(self.build / "compile_commands.json")
        # A header is found through the include directories of every source beside it.
        self.dirs_of_folder = {}
        for source, (quote, dirs) in self.dirs_of.items():
            known = self.dirs_of_folder.setdefault(source.parent, ([], []))
            for into, more in zip(known, (quote, dirs)):
                into.extend(d for d in more if d not in into)

    def _read_compile_commands(self, path):
        for entry in json.loads(path.read_text(encoding="utf-8")):
            args = entry.get("arguments") or shlex.split(entry["command"])
            base = pathlib.Path(entry.get("directory", "."))
            quote, dirs = [], []
            i = 0
            while i < len(args):
                arg = args[i]
                for flag, into in (("-iquote", quote), ("-isystem", dirs), ("-I", dirs)):
                    if arg.startswith(flag):
                        value = arg[len(flag):] or (args[i + 1] if i + 1 < len(args) else "")
                        if not arg[len(flag):]:
                            i += 1
                        into.append((base / value).resolve())
                        break
                i += 1
            source = (base / entry["file"]).resolve()
            # A unity batch of the build compiles the sources it includes by absolute path.
            sources = [source]
            if self.build in source.parents and source.name.startswith("unity_"):
                text = source.read_text(encoding="utf-8", errors="replace")
                sources = [pathlib.Path(p).resolve() for _, p in INCLUDE.findall(text)]
            for s in sources:
                self.dirs_of.setdefault(s, (quote, dirs))

    def include_dirs(self, path):
        if path in self.dirs_of:
            return self.dirs_of[path]
        for folder in path.parents:
            if folder in self.dirs_of_folder:
                return self.dirs_of_folder[folder]
            if folder == self.root:
                break
        return [], self.default_dirs

    def in_build(self, path):
        """Whether a path lies in a build folder: build/ at the top of the tree, or the one given."""
        rel = path.relative_to(self.root)
        if rel.parts and rel.parts[0] == "build":
            return True
        return bool(self.build and (path == self.build or self.build in path.parents))

    def known_files(self):
        """The files git knows in the tree: those it tracks and those it would (not ignored); every file of the tree
        when it is no git work tree."""
        try:
            done = subprocess.run(["git", "-C", str(self.root), "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                                  capture_output=True, check=True)
        except (OSError, subprocess.CalledProcessError):
            return sorted(self.root.rglob("*"))
        names = sorted({name for name in done.stdout.decode("utf-8", errors="surrogateescape").split("\0") if name})
        return [self.root / name for name in names]

    def files(self):
        for path in self.known_files():
            if path.suffix not in SOURCES or not path.is_file() or self.in_build(path):
                continue
            yield path

    def resolve(self, including, quoted, name):
        quote, dirs = self.include_dirs(including)
        where = ([including.parent] + quote if quoted else []) + dirs
        for folder in where:
            candidate = folder / name
            if candidate.is_file():
                return candidate.resolve()
        return None

    def relative(self, path):
        try:
            return path.relative_to(self.root).as_posix()
        except ValueError:
            return None  # outside the tree: a system or third-party header


def unknown_folder(rel):
    return (f"{rel}: in no folder the layers know (host/include, host/pluginframe, host/src, host/driver, host/runner, "
            f"dictionary, resources/galleyware, resources/glossbank, common, tools/<area>, plugin, panel; outside the "
            f"layers: {', '.join(sorted(OUTSIDE))})")


def include_breaches(tree):
    for path in tree.files():
        rel = tree.relative(path)
        mine = layer_of_path(rel)
        if mine is None:
            yield unknown_folder(rel)
            continue
        for mark, name in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            found = tree.resolve(path, mark == '"', name)
            theirs_rel = tree.relative(found) if found else None
            if theirs_rel is None or tree.in_build(found):
                continue  # a system or third-party header, or one the build generates
            theirs = layer_of_path(theirs_rel)
            shown = f'"{name}"' if mark == '"' else f"<{name}>"
            if theirs_rel not in PUBLISHED and not may_reach(mine, theirs):
                yield f"{rel}: includes {shown} ({theirs_rel}, {theirs})"
            elif above := folder_above(rel, theirs_rel):
                yield f"{rel}: includes {shown} ({theirs_rel}, {above})"


def layer_of_target(target):
    """The layer of a target by the folder that declares it (its plug-in's for the plug-ins themselves)."""
    if target["plugin"] == "Glossbank2020":
        return "dictionary"
    if target["target"] == "Galleyware2020" or target["folder"] == "resources":
        return "toolbox"
    if target["folder"] == "host":
        return "host"  # the host library and its file opener, declared at the top of host/
    return layer_of_path(target["folder"] + "/")


def link_breaches(path):
    targets = [json.loads(line) for line in path.read_text(encoding="utf-8").splitlines() if line.strip()]
    layers = {t["target"]: layer_of_target(t) for t in targets}
    for t in targets:
        mine = layers[t["target"]]
        if mine is None:
            yield f"{t['folder'] or '.'}: {t['target']} is declared in no folder the layers know"
            continue
        for item in t["links"]:
            # An item names targets directly or inside generator expressions ($<LINK_ONLY:x>, $<LINK_LIBRARY:F,a,b>).
            for name in re.findall(r"[A-Za-z0-9_.+-]+(?:::[A-Za-z0-9_.+-]+)*", item):
                if name in layers and not may_reach(mine, layers[name]):
                    yield f"{t['folder']}: {t['target']} links {name} ({layers[name]})"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent)
    parser.add_argument("--build", type=pathlib.Path, help="a configured build folder: its links are checked too")
    args = parser.parse_args(argv)
    tree = Tree(args.root, args.build)
    found = list(include_breaches(tree))
    if args.build:
        links = args.build / "link-lists.json"
        if not links.is_file():
            print(f"{links} is missing: configure the build first")
            return 2
        found += sorted(set(link_breaches(links)))
    for line in found:
        print(line)
    print(f"{len(found)} include(s) or link(s) across layers")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
