"""Reader of dictionary/data/explicit/*.tsv, the values and complete lists that the reading table must obey.

The format is documented in dictionary/data/README.md. Every malformed line is an error naming its file and
line; nothing is guessed.
"""

import os
import re

from readingrules import FIRST_CP, LAST_CP

FILE_NAME = re.compile(r"^U[0-9A-F]{4}-U[0-9A-F]{4}(_U[0-9A-F]{4}-U[0-9A-F]{4})*\.tsv$")
CP_TEXT = re.compile(r"^U\+([0-9A-F]{4})$")
RANGE_TEXT = re.compile(r"^U\+([0-9A-F]{4})\.\.U\+([0-9A-F]{4})$")
STAT_NAME = re.compile(r"^[a-z][a-z0-9]*(-[a-z0-9]+)*$")

DEPARTURES = ("syllable", "tone", "syllable+tone", "two-syllables", "other")
LIST_KINDS = ("none", "neutral", "umlaut")


class ExplicitError(Exception):
    pass


def cp_name(cp):
    return "U+%04X" % cp


class Where:
    """Where a statement stands: file, line and the tag of its last column."""

    __slots__ = ("file", "line", "source")

    def __init__(self, file, line, source):
        self.file, self.line, self.source = file, line, source

    def __str__(self):
        return "%s:%d (%s)" % (self.file, self.line, self.source)


class Ranges:
    """One or more code-point ranges, written U+XXXX..U+YYYY and joined by commas."""

    def __init__(self, spans):
        self.spans = spans

    def __contains__(self, cp):
        return any(lo <= cp <= hi for lo, hi in self.spans)

    def __iter__(self):
        for lo, hi in self.spans:
            yield from range(lo, hi + 1)

    def __str__(self):
        return ",".join("%s..%s" % (cp_name(lo), cp_name(hi)) for lo, hi in self.spans)

    def __len__(self):
        return sum(hi - lo + 1 for lo, hi in self.spans)


class Explicit:
    def __init__(self):
        self.values = []        # (cp, field, text, where)
        self.lists = []         # (kind, ranges, set of cp, where)
        self.stroke_bounds = []  # ("min" | "max", ranges, n, where)
        self.stroke_lists = []  # (ranges, n, set of cp, where)
        self.departs = []       # (cp, how, where)
        self.complete = []      # (ranges, where)
        self.same = []          # (cp1, cp2, fields, where)
        self.stats = []         # (ranges, name, value, where)
        self.files = []


def _cp(text, ctx):
    m = CP_TEXT.match(text)
    if not m:
        raise ExplicitError("%s: %r is not a code point written U+XXXX" % (ctx, text))
    cp = int(m.group(1), 16)
    if not FIRST_CP <= cp <= LAST_CP:
        raise ExplicitError("%s: %s lies outside U+4E00..U+9FA5" % (ctx, text))
    return cp


def _ranges(text, ctx):
    spans = []
    for part in text.split(","):
        m = RANGE_TEXT.match(part)
        if not m:
            raise ExplicitError("%s: %r is not a range written U+XXXX..U+YYYY" % (ctx, part))
        lo, hi = int(m.group(1), 16), int(m.group(2), 16)
        if lo > hi or lo < FIRST_CP or hi > LAST_CP:
            raise ExplicitError("%s: range %s is empty or leaves U+4E00..U+9FA5" % (ctx, part))
        spans.append((lo, hi))
    return Ranges(spans)


def _list(text, ranges, ctx):
    if text == "-":
        return set()
    cps = set()
    for part in text.split(","):
        cp = _cp(part, ctx)
        if cp not in ranges:
            raise ExplicitError("%s: %s is listed but lies outside %s" % (ctx, part, ranges))
        if cp in cps:
            raise ExplicitError("%s: %s is listed twice" % (ctx, part))
        cps.add(cp)
    return cps


def _count(text, ctx):
    if not text.isdigit() or text.startswith("0"):
        raise ExplicitError("%s: %r is not a stroke count" % (ctx, text))
    return int(text)


def _fields(text, ctx):
    fields = set()
    for part in text.split(","):
        m = re.match(r"^([0-5])(?:-([0-5]))?$", part)
        if not m:
            raise ExplicitError("%s: %r is not a field list such as 0-5 or 5" % (ctx, text))
        lo = int(m.group(1))
        hi = int(m.group(2)) if m.group(2) else lo
        if lo > hi:
            raise ExplicitError("%s: field range %r runs backwards" % (ctx, part))
        fields.update(range(lo, hi + 1))
    return frozenset(fields)


# kind -> number of columns after the kind, the TAG included
_COLUMNS = {
    "value": 4, "none": 3, "neutral": 3, "umlaut": 3, "strokes-min": 3, "strokes-max": 3, "strokes": 4,
    "departs": 3, "departures-complete": 2, "same": 4, "stat": 4,
}


def parse_line(data, cols, where, ctx):
    kind = cols[0]
    if kind not in _COLUMNS:
        raise ExplicitError("%s: unknown kind %r" % (ctx, kind))
    if len(cols) != _COLUMNS[kind] + 1:
        raise ExplicitError("%s: %s takes %d columns after the kind, found %d"
                            % (ctx, kind, _COLUMNS[kind], len(cols) - 1))
    if not cols[-1].strip():
        raise ExplicitError("%s: the TAG column is empty" % ctx)
    if kind == "value":
        cp = _cp(cols[1], ctx)
        if cols[2] not in ("0", "1", "2", "3", "4", "5"):
            raise ExplicitError("%s: field %r is not 0 to 5" % (ctx, cols[2]))
        field, text = int(cols[2]), cols[3]
        if not text:
            raise ExplicitError("%s: empty value" % ctx)
        if field in (4, 5) and not text.isascii():
            raise ExplicitError("%s: field %d holds ASCII text only, found %r" % (ctx, field, text))
        if field == 4:
            _count(text, ctx)
        data.values.append((cp, field, text, where))
    elif kind in LIST_KINDS:
        ranges = _ranges(cols[1], ctx)
        data.lists.append((kind, ranges, _list(cols[2], ranges, ctx), where))
    elif kind in ("strokes-min", "strokes-max"):
        data.stroke_bounds.append((kind[8:], _ranges(cols[1], ctx), _count(cols[2], ctx), where))
    elif kind == "strokes":
        ranges = _ranges(cols[1], ctx)
        data.stroke_lists.append((ranges, _count(cols[2], ctx), _list(cols[3], ranges, ctx), where))
    elif kind == "departs":
        if cols[2] not in DEPARTURES:
            raise ExplicitError("%s: departure %r is not one of %s" % (ctx, cols[2], ", ".join(DEPARTURES)))
        data.departs.append((_cp(cols[1], ctx), cols[2], where))
    elif kind == "departures-complete":
        data.complete.append((_ranges(cols[1], ctx), where))
    elif kind == "same":
        a, b = _cp(cols[1], ctx), _cp(cols[2], ctx)
        if a == b:
            raise ExplicitError("%s: a record is compared with itself" % ctx)
        data.same.append((a, b, _fields(cols[3], ctx), where))
    elif kind == "stat":
        if not STAT_NAME.match(cols[2]):
            raise ExplicitError("%s: %r is not a lower-case hyphenated name" % (ctx, cols[2]))
        if not cols[3]:
            raise ExplicitError("%s: empty statistic" % ctx)
        data.stats.append((_ranges(cols[1], ctx), cols[2], cols[3], where))


def load(folder):
    """Reads every *.tsv of the folder in name order; raises ExplicitError on the first bad line."""
    data = Explicit()
    try:
        names = sorted(n for n in os.listdir(folder) if n.endswith(".tsv"))
    except OSError as exc:
        raise ExplicitError("cannot read %s: %s" % (folder, exc.strerror)) from exc
    if not names:
        raise ExplicitError("%s holds no .tsv file" % folder)
    for name in names:
        if not FILE_NAME.match(name):
            raise ExplicitError("%s: the name is not a code-point range such as U6ED0-U737F.tsv" % name)
        data.files.append(name)
        try:
            with open(os.path.join(folder, name), "rb") as f:
                raw = f.read()
            text = raw.decode("utf-8")
        except UnicodeDecodeError as exc:
            raise ExplicitError("%s: not UTF-8 (%s)" % (name, exc.reason)) from exc
        for number, line in enumerate(text.split("\n"), start=1):
            line = line.rstrip("\r")
            if not line.strip() or line.startswith("#"):
                continue
            ctx = "%s:%d" % (name, number)
            cols = line.split("\t")
            parse_line(data, cols, Where(name, number, cols[-1]), ctx)
    return data
