#!/usr/bin/env python3
"""Prints the published properties of the reading table beside the table's own, per source text.

Reads the statements of dictionary/data/explicit/*.tsv (every `stat` line and every complete list or stroke
bound) and the generated table dictionary/content/*.cpp. A report only: it always exits 0 when its inputs
can be read, whatever the differences.

Usage: reading_stats.py [--explicit DIR] [--content DIR]
"""

import argparse
import collections
import glob
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import explicit_values  # noqa: E402
import readingrules as rr  # noqa: E402
from explicit_values import Ranges, cp_name  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

_STR = r'L?"((?:[^"\\]|\\.)*)"'
RECORD_LINE = re.compile(r"^\s*\{%s\},\s*// U\+([0-9A-F]{4})$" % r",\s*".join([_STR] * 6))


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


# ---------------------------------------------------------------------------------------------- measures

def _one_syllable(letters):
    return letters in rr.ZHUYIN_TO_SYLLABLE


def zhuyin_sign(zhuyin):
    if zhuyin.startswith(rr.NEUTRAL_DOT):
        return "dot"
    if zhuyin.startswith("."):
        return "fullstop"
    return {"\u02ca": "2", "\u02c7": "3", "\u02cb": "4"}.get(zhuyin[-1:], "none")


def departure(record):
    """How field 3 departs from the standard transcription of field 0: None (it does not, or the record has
    no reading), "two-syllables", "other", or a pair (another syllable?, another tone?)."""
    pinyin, zhuyin = record[0], record[3]
    if pinyin == rr.NONE_PINYIN or zhuyin == rr.transcribe(pinyin):
        return None
    if all(0x3105 <= ord(ch) <= 0x312F or ch in "\u02ca\u02c7\u02cb\u00b7" for ch in zhuyin):
        parts = rr.split_zhuyin(zhuyin)
        if parts is None or not _one_syllable(parts[0]):
            return "two-syllables"
        own = rr.split_pinyin(pinyin)
        if own is None:
            return "other"
        return (parts[0] != rr.zhuyin_letters(own[0]), parts[1] != own[1])
    return "other"


def has_umlaut(pinyin):
    parts = rr.split_pinyin(pinyin)
    return parts is not None and "ü" in parts[0]


def _sort_tone(record):
    parts = rr.split_sort_code(record[5])
    return parts[1] if parts else None


def _cps(cps):
    return ",".join(cp_name(cp) for cp in sorted(cps)) or "-"


def measure(name, records):
    """Our figure for a statistic over [(cp, record)], as text; None for a name this report does not know."""
    recs = [r for _, r in records]
    deps = [(cp, departure(r), r) for cp, r in records]
    deps = [(cp, d, r) for cp, d, r in deps if d is not None]
    pairs = [(cp, d, r) for cp, d, r in deps if isinstance(d, tuple)]
    sorts = collections.Counter(r[5] for r in recs)
    whole = collections.Counter(tuple(r) for r in recs)
    strokes = [int(r[4]) for r in recs]
    lo, hi = min(strokes), max(strokes)
    m = re.match(r"^tone([1-5])$", name)
    if m:
        return str(sum(1 for r in recs if _sort_tone(r) == int(m.group(1))))
    m = re.match(r"^zhuyin-(none|2|3|4|dot|fullstop)$", name)
    if m:
        return str(sum(1 for r in recs if zhuyin_sign(r[3]) == m.group(1)))
    m = re.match(r"^field([0-5])-len-(max|min)$", name)
    if m:
        lengths = [len(r[int(m.group(1))]) for r in recs]
        return str(max(lengths) if m.group(2) == "max" else min(lengths))
    simple = {
        "records": lambda: len(recs),
        "table-entries": lambda: 6 * len(recs),
        "none-count": lambda: sum(1 for r in recs if r[0] == rr.NONE_PINYIN),
        "umlaut-count": lambda: sum(1 for r in recs if has_umlaut(r[0])),
        "strokes-hist": lambda: ",".join("%d:%d" % kv for kv in sorted(collections.Counter(strokes).items())),
        "strokes-one-digit": lambda: sum(1 for n in strokes if n < 10),
        "strokes-min-count": lambda: strokes.count(lo),
        "strokes-max-count": lambda: strokes.count(hi),
        "strokes-min-first": lambda: cp_name(min(cp for cp, r in records if int(r[4]) == lo)),
        "strokes-max-first": lambda: cp_name(min(cp for cp, r in records if int(r[4]) == hi)),
        "strokes-max-last": lambda: cp_name(max(cp for cp, r in records if int(r[4]) == hi)),
        "distinct-syllables": lambda: len({rr.split_sort_code(r[5])[0] for r in recs if rr.split_sort_code(r[5])}),
        "distinct-sortcodes": lambda: len(sorts),
        "distinct-pinyin": lambda: len({r[0] for r in recs}),
        "distinct-records": lambda: len(whole),
        "shared-sortcodes": lambda: sum(1 for n in sorts.values() if n > 1),
        "shared-sortcode-records": lambda: sum(n for n in sorts.values() if n > 1),
        "shared-sortcode-sizes": lambda: ",".join(
            "%d:%d" % kv for kv in sorted(collections.Counter(n for n in sorts.values() if n > 1).items())),
        "identical-groups": lambda: sum(1 for code, n in sorts.items() if n > 1 and
                                        len({tuple(r) for r in recs if r[5] == code}) == 1),
        "shared-record-groups": lambda: sum(1 for n in whole.values() if n > 1),
        "shared-records": lambda: sum(n for n in whole.values() if n > 1),
        "departs-count": lambda: len(deps),
        "departs-both": lambda: sum(1 for _, d, _ in pairs if d == (True, True)),
        "departs-any-syllable": lambda: sum(1 for _, d, _ in pairs if d[0]),
        "departs-any-tone": lambda: sum(1 for _, d, _ in pairs if d[1]),
        "departs-other-syllable": lambda: sum(1 for _, d, r in pairs if d[0] and zhuyin_sign(r[3]) != "dot"),
        "departs-other-tone": lambda: sum(1 for _, d, r in pairs if d == (False, True) and
                                          zhuyin_sign(r[3]) != "dot"),
        "departs-dot": lambda: sum(1 for _, d, r in pairs if zhuyin_sign(r[3]) == "dot" and
                                   rr.split_pinyin(r[0]) and rr.split_pinyin(r[0])[1] != 5),
        "two-syllable-zhuyin": lambda: sum(1 for _, d, _ in deps if d == "two-syllables"),
        "zhuyin-other-text": lambda: sum(1 for _, d, _ in deps if d == "other"),
        "zhuyin-dot-records": lambda: _cps(cp for cp, r in records if zhuyin_sign(r[3]) == "dot"),
        "one-letter": lambda: sum(1 for r in recs if len(r[0]) == 1),
        "one-letter-records": lambda: _cps(cp for cp, r in records if len(r[0]) == 1),
        "vowel-initial": lambda: sum(1 for r in recs if r[0] != rr.NONE_PINYIN and
                                     rr.split_pinyin(r[0]) and rr.split_pinyin(r[0])[0][0] in "aoeê"),
        "n-caron-records": lambda: sum(1 for r in recs if "ň" in r[0]),
        "zhuyin-u312b-records": lambda: sum(1 for r in recs if "\u312b" in r[3]),
        "sortcode-rule-exceptions": lambda: sum(1 for r in recs if rr.sort_code(r[0], r[4]) != r[5]),
        "derivation-exceptions": lambda: sum(1 for r in recs if r[1] != rr.capitalized(r[0]) or
                                             r[2] != rr.upper(r[0]) or rr.sort_code(r[0], r[4]) != r[5]),
        "field0-len-max-count": lambda: sum(1 for r in recs if len(r[0]) == max(len(x[0]) for x in recs)),
        "pinyin-chars-max": lambda: max(len(r[0]) for r in recs),
        "pinyin-chars-min": lambda: min(len(r[0]) for r in recs),
        "zhuyin-chars-max": lambda: max(len(r[3]) for r in recs),
        "zhuyin-chars-min": lambda: min(len(r[3]) for r in recs),
        "sortcode-chars-max": lambda: max(len(r[5]) for r in recs),
        "sortcode-chars-min": lambda: min(len(r[5]) for r in recs),
    }
    if name in ("departs-syllable", "departs-tone"):
        # The sources count these two ways: alone, or including the records that differ in both.
        k = 0 if name == "departs-syllable" else 1
        alone = sum(1 for _, d, _ in pairs if d[k] and not d[1 - k])
        return "%d alone, %d with both" % (alone, sum(1 for _, d, _ in pairs if d[k]))
    if name in simple:
        return str(simple[name]())
    return None


def agrees(published, ours):
    if ours is None:
        return "?"
    m = re.match(r"^(\d+) alone, (\d+) with both$", ours)
    if ours == published or (m and published in m.groups()):
        return "="
    return "DIFFERS"


# ---------------------------------------------------------------------------------------------- report


def rows_for(data, table):
    """[(source, ranges, what, published, ours)] in file and line order."""
    rows = []

    def records(ranges):
        return [(cp, table[cp]) for cp in ranges]

    entries = []
    for ranges, name, value, where in data.stats:
        entries.append((where, ranges, name, value, lambda rg=ranges, n=name: measure(n, records(rg))))
    for kind, ranges, cps, where in data.lists:
        test = {"none": lambda r: r[0] == rr.NONE_PINYIN,
                "neutral": lambda r: r[0] != rr.NONE_PINYIN and rr.split_pinyin(r[0]) is not None
                and rr.split_pinyin(r[0])[1] == 5,
                "umlaut": lambda r: has_umlaut(r[0])}[kind]
        entries.append((where, ranges, "%s list" % kind, _cps(cps),
                        lambda rg=ranges, t=test: _cps(cp for cp, r in records(rg) if t(r))))
    for bound, ranges, n, where in data.stroke_bounds:
        pick = min if bound == "min" else max
        entries.append((where, ranges, "strokes-%s" % bound, str(n),
                        lambda rg=ranges, p=pick: str(p(int(r[4]) for _, r in records(rg)))))
    for ranges, n, cps, where in data.stroke_lists:
        entries.append((where, ranges, "strokes %d list" % n, _cps(cps),
                        lambda rg=ranges, k=n: _cps(cp for cp, r in records(rg) if int(r[4]) == k)))
    entries.sort(key=lambda e: (e[0].file, e[0].line))
    for where, ranges, what, published, ours in entries:
        rows.append((where.source, ranges, what, published, ours()))
    return rows


TOTALS = ["records", "none-count", "tone1", "tone2", "tone3", "tone4", "tone5", "zhuyin-none", "zhuyin-2",
          "zhuyin-3", "zhuyin-4", "zhuyin-dot", "zhuyin-fullstop", "distinct-syllables", "shared-sortcodes",
          "departs-count", "departs-syllable", "departs-tone", "departs-both", "two-syllable-zhuyin",
          "zhuyin-other-text", "sortcode-rule-exceptions", "derivation-exceptions", "strokes-hist"]


def report(data, table, out):
    rows = rows_for(data, table)
    differ = 0
    source = None
    for src, ranges, what, published, ours in rows:
        if src != source:
            source = src
            out.write("\n== %s\n" % src)
        mark = agrees(published, ours)
        differ += mark == "DIFFERS"
        out.write("  %-7s %-30s %-26s published %-12s ours %s\n" % (
            mark, ranges, what, _short(published), _short(ours if ours is not None else "(not measured)")))
    everything = Ranges([(rr.FIRST_CP, rr.LAST_CP)])
    out.write("\n== Totals over U+4E00..U+9FA5 (ours)\n")
    for name in TOTALS:
        out.write("  %-26s %s\n" % (name, measure(name, [(cp, table[cp]) for cp in everything])))
    strokes = [int(r[4]) for r in table.values()]
    out.write("  %-26s %d to %d\n" % ("strokes", min(strokes), max(strokes)))
    out.write("\n%d published figures and lists, %d differ from the table\n" % (len(rows), differ))


def _short(text, width=60):
    return text if len(text) <= width else text[:width - 3] + "..."


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--explicit", default=os.path.join(ROOT, "dictionary", "data", "explicit"))
    parser.add_argument("--content", default=os.path.join(ROOT, "dictionary", "content"))
    args = parser.parse_args(argv)
    try:
        data = explicit_values.load(args.explicit)
        table = load_table(args.content)
    except (OSError, explicit_values.ExplicitError) as exc:
        print("reading_stats: %s" % exc, file=sys.stderr)
        return 1
    report(data, table, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main())
