#!/usr/bin/env python3
"""Compares every required figure of the reading table with the table itself, per file of statements.

Reads the statements of dictionary/data/explicit/*.tsv (every `stat` line, complete list and stroke bound, each
counted as reading_figures.py defines it) and the generated table dictionary/content/*.cpp, and prints the
required value beside the table's own (in --check mode only the figures that differ).

With --check CHOICES it also exits 1 when the table and the generator's report (dictionary/data/choices.txt)
disagree: a figure differs from the table that the report does not name as one no table can meet, or a figure
the report names is met after all.

Usage: reading_stats.py [--explicit DIR] [--content DIR] [--check CHOICES]
"""

import argparse
import glob
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import explicit_values  # noqa: E402
import reading_figures as rf  # noqa: E402
import readingrules as rr  # noqa: E402
from explicit_values import Ranges, cp_name  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

_STR = r'L?"((?:[^"\\]|\\.)*)"'
RECORD_LINE = re.compile(r"^\s*\{%s\},\s*// U\+([0-9A-F]{4})$" % r",\s*".join([_STR] * 6))
UNMET_LINE = re.compile(r"^([^\s:]+\.tsv):(\d+) ")
UNMET_SECTION = "## Required figures, lists and bounds that no table of the candidates can meet"


def _unescape(text):
    return re.sub(r"\\u([0-9A-F]{4})|\\U([0-9A-F]{8})|\\(.)",
                  lambda m: chr(int(m.group(1) or m.group(2), 16)) if not m.group(3) else m.group(3), text)


def load_table(folder):
    """cp -> [six texts] from the generated sources."""
    table = {}
    paths = sorted(glob.glob(os.path.join(folder, "*.cpp")))
    if not paths:
        raise OSError("no generated source in %s" % folder)
    for path in paths:
        with open(path, encoding="ascii") as f:
            for line in f:
                m = RECORD_LINE.match(line.rstrip("\n"))
                if m:
                    table[int(m.group(7), 16)] = [_unescape(m.group(i)) for i in range(1, 7)]
    missing = [cp for cp in range(rr.FIRST_CP, rr.LAST_CP + 1) if cp not in table]
    if missing:
        raise OSError("the generated sources lack %d records, first %s" % (len(missing), cp_name(missing[0])))
    return table


def load_unmet(path):
    """{(file, line)} of the figures that the generator's report names as impossible to meet."""
    out = set()
    inside = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("## "):
                inside = line.startswith(UNMET_SECTION)
                continue
            m = UNMET_LINE.match(line) if inside else None
            if m:
                out.add((m.group(1), int(m.group(2))))
    return out


def rows_for(data, table):
    """[(Stated, ours, agrees)] in file and line order."""
    rows = []
    for s in rf.stated_figures(data):
        ours = rf.measure(s.fig, [(cp, table[cp]) for cp in s.ranges])
        rows.append((s, ours, rf.agrees(s.fig, s.value, ours)))
    return rows


TOTALS = ["records", "none-count", "tone1", "tone2", "tone3", "tone4", "tone5", "zhuyin-none", "zhuyin-2",
          "zhuyin-3", "zhuyin-4", "zhuyin-dot", "zhuyin-fullstop", "distinct-syllables", "shared-sortcodes",
          "departs-count", "departs-syllable", "departs-tone", "departs-both", "two-syllable-zhuyin",
          "zhuyin-other-text", "sortcode-rule-exceptions", "derivation-exceptions", "strokes-hist"]


def report(rows, table, unmet, out):
    """Writes the comparison; returns the rows that disagree with the generator's report (all rows that differ
    when unmet is None)."""
    faults = []
    source = None
    for s, ours, same in rows:
        if s.where.file != source and (unmet is None or not same):
            source = s.where.file
            out.write("\n== %s\n" % source)
        named = unmet is not None and (s.where.file, s.where.line) in unmet
        mark = "=" if same else ("UNMET" if named else "DIFFERS")
        if unmet is None:
            if not same:
                faults.append(s)
        elif same == named:
            faults.append(s)
            mark = "MET, BUT NAMED UNMET" if same else mark
        if unmet is None or mark != "=":
            out.write("  %-7s %-30s %-26s required %-12s ours %s\n" % (
                mark, s.ranges, s.label, _short(s.value), _short(ours)))
    everything = Ranges([(rr.FIRST_CP, rr.LAST_CP)])
    out.write("\n== Totals over U+4E00..U+9FA5 (ours)\n")
    for name in TOTALS:
        out.write("  %-26s %s\n" % (name, rf.measure(rf.figure(name), [(cp, table[cp]) for cp in everything])))
    strokes = [int(r[4]) for r in table.values()]
    out.write("  %-26s %d to %d\n" % ("strokes", min(strokes), max(strokes)))
    met = sum(1 for _, _, same in rows if same)
    out.write("\n%d required figures and lists, %d met, %d differ from the table" % (len(rows), met, len(rows) - met))
    if unmet is not None:
        out.write(" (%d named as impossible to meet by the generator)" % len(unmet))
    out.write("\n")
    return faults


def _short(text, width=60):
    return text if len(text) <= width else text[:width - 3] + "..."


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--explicit", default=os.path.join(ROOT, "dictionary", "data", "explicit"))
    parser.add_argument("--content", default=os.path.join(ROOT, "dictionary", "content"))
    parser.add_argument("--check", metavar="CHOICES", help="the generator's report; exit 1 where table and report "
                        "disagree")
    args = parser.parse_args(argv)
    try:
        data = explicit_values.load(args.explicit)
        table = load_table(args.content)
        unmet = load_unmet(args.check) if args.check else None
        rows = rows_for(data, table)
    except (OSError, ValueError, explicit_values.ExplicitError) as exc:
        print("reading_stats: %s" % exc, file=sys.stderr)
        return 1
    faults = report(rows, table, unmet, sys.stdout)
    if args.check and faults:
        for s in faults:
            print("reading_stats: %s %s over %s: the table %s, the generator's report %s" % (
                s.where, s.label, s.ranges, "meets it" if (s.where.file, s.where.line) in unmet else "differs",
                "says no table can meet it" if (s.where.file, s.where.line) in unmet else "says it is met"),
                file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
