"""The required figures of the reading table: what each `stat` name of dictionary/data/explicit counts.

One definition per name, shared by gen_readings.py (which makes the table meet every figure) and
reading_stats.py (which checks the table against them), so that the two can never count differently.
A record is the list of its six field texts.

Kinds of figure:
  count    the number of records with a property (a predicate on the record)
  list     the complete, comma-separated list of the records with a property ("-" for none)
  hist     records per value of an integer key, "value:records" pairs in ascending order, complete
  extreme  the smallest or largest value of an integer key
  at-extreme   the number of records that have the smallest or largest value of a key
  extreme-at   the first or last code point that has the smallest or largest value of a key
  keyed    a figure of the groups of records that share a key (distinct keys, shared keys, sizes, ...)
  chars    the set of characters of a kind that occur in a field, complete
  constant a figure fixed by the size of the range (records, table entries)
"""

import collections
import re

import readingrules as rr
from explicit_values import cp_name

TONE_MARKS = {"\u02ca": "2", "\u02c7": "3", "\u02cb": "4"}


# ---------------------------------------------------------------------------------------------- record measures


def zhuyin_sign(zhuyin):
    """The tone sign of a field 3: "dot", "fullstop", "2", "3", "4" or "none"."""
    if zhuyin.startswith(rr.NEUTRAL_DOT):
        return "dot"
    if zhuyin.startswith("."):
        return "fullstop"
    return TONE_MARKS.get(zhuyin[-1:], "none")


def departure(record):
    """How field 3 departs from the standard transcription of field 0: None (it does not, or the record has
    no reading), "two-syllables", "other", or a pair (another syllable?, another tone?)."""
    pinyin, zhuyin = record[0], record[3]
    if pinyin == rr.NONE_PINYIN or zhuyin == rr.transcribe(pinyin):
        return None
    if all(0x3105 <= ord(ch) <= 0x312F or ch in "\u02ca\u02c7\u02cb\u00b7" for ch in zhuyin):
        parts = rr.split_zhuyin(zhuyin)
        if parts is None or parts[0] not in rr.ZHUYIN_TO_SYLLABLE:
            return "two-syllables"
        own = rr.split_pinyin(pinyin)
        if own is None:
            return "other"
        return (parts[0] != rr.zhuyin_letters(own[0]), parts[1] != own[1])
    return "other"


def has_umlaut(pinyin):
    parts = rr.split_pinyin(pinyin)
    return parts is not None and "ü" in parts[0]


def sort_tone(record):
    parts = rr.split_sort_code(record[5])
    return parts[1] if parts else None


def sort_syllable(record):
    parts = rr.split_sort_code(record[5])
    return parts[0] if parts else None


def pinyin_tone(record):
    parts = rr.split_pinyin(record[0])
    return parts[1] if parts else None


def _pair(record):
    d = departure(record)
    return d if isinstance(d, tuple) else None


def _is_pair(want):
    return lambda r: _pair(r) == want


def _vowel_initial(record):
    parts = rr.split_pinyin(record[0])
    return record[0] != rr.NONE_PINYIN and parts is not None and parts[0][0] in "aoeê"


def _two_syllables_differ_in_both(record):
    """A zhuyin of several syllables whose letters and tone signs both differ from the standard transcription."""
    if departure(record) != "two-syllables":
        return False
    standard = rr.transcribe(record[0])
    letters = lambda z: "".join(ch for ch in z if 0x3105 <= ord(ch) <= 0x312F)  # noqa: E731
    signs = lambda z: [ch for ch in z if ch in "\u02ca\u02c7\u02cb\u00b7"]  # noqa: E731
    return letters(record[3]) != letters(standard) and signs(record[3]) != signs(standard)


def _bopomofo_only(zhuyin):
    return bool(zhuyin) and all(0x3105 <= ord(ch) <= 0x312F or ch in "\u02ca\u02c7\u02cb\u00b7" for ch in zhuyin)


SPECIAL_SYLLABLES = {"m", "n", "ng", "hm", "hng", "ê"}


def _derivation_exception(record):
    return (record[1] != rr.capitalized(record[0]) or record[2] != rr.upper(record[0])
            or rr.sort_code(record[0], record[4]) != record[5])


# name -> predicate on a record
COUNTS = {
    "tone1": lambda r: sort_tone(r) == 1,
    "tone2": lambda r: sort_tone(r) == 2,
    "tone3": lambda r: sort_tone(r) == 3,
    "tone4": lambda r: sort_tone(r) == 4,
    "tone5": lambda r: sort_tone(r) == 5,
    "zhuyin-none": lambda r: zhuyin_sign(r[3]) == "none",
    "zhuyin-2": lambda r: zhuyin_sign(r[3]) == "2",
    "zhuyin-3": lambda r: zhuyin_sign(r[3]) == "3",
    "zhuyin-4": lambda r: zhuyin_sign(r[3]) == "4",
    "zhuyin-dot": lambda r: zhuyin_sign(r[3]) == "dot",
    "zhuyin-fullstop": lambda r: zhuyin_sign(r[3]) == "fullstop",
    "none-count": lambda r: r[0] == rr.NONE_PINYIN,
    "umlaut-count": lambda r: has_umlaut(r[0]),
    "strokes-one-digit": lambda r: int(r[4]) < 10,
    "one-letter": lambda r: len(r[0]) == 1,
    "vowel-initial": _vowel_initial,
    "n-caron-records": lambda r: "ň" in r[0],
    "zhuyin-u312b-records": lambda r: "\u312b" in r[3],
    "sortcode-rule-exceptions": lambda r: rr.sort_code(r[0], r[4]) != r[5],
    "derivation-exceptions": _derivation_exception,
    "departs-count": lambda r: departure(r) is not None,
    # Departures of a one-syllable zhuyin: "-syllable" and "-tone" count every record whose zhuyin spells another
    # syllable (another tone), those that differ in both included; "-only" leaves those out.
    "departs-syllable": lambda r: bool(_pair(r) and _pair(r)[0]),
    "departs-tone": lambda r: bool(_pair(r) and _pair(r)[1]),
    "departs-any-syllable": lambda r: bool(_pair(r) and _pair(r)[0]),
    "departs-any-tone": lambda r: bool(_pair(r) and _pair(r)[1]),
    "departs-syllable-only": _is_pair((True, False)),
    "departs-tone-only": _is_pair((False, True)),
    "departs-both": _is_pair((True, True)),
    # Every record whose one-syllable zhuyin departs in syllable, tone or both.
    "departs-syllable-or-tone": lambda r: _pair(r) is not None,
    # Records counted as differing in both where the count includes zhuyin of two syllables.
    "departs-both-any": lambda r: _pair(r) == (True, True) or _two_syllables_differ_in_both(r),
    # Records whose zhuyin is not the standard transcription of field 0, the placeholder ".ㄋㄨㄥ" included.
    "zhuyin-irregular": lambda r: departure(r) is not None or r[0] == rr.NONE_PINYIN,
    "zhuyin-bopomofo-only": lambda r: _bopomofo_only(r[3]),
    "special-syllables": lambda r: (rr.split_pinyin(r[0]) or ("", 0))[0] in SPECIAL_SYLLABLES,
    "departs-other-syllable": lambda r: bool(_pair(r) and _pair(r)[0]) and zhuyin_sign(r[3]) != "dot",
    "departs-other-tone": lambda r: _pair(r) == (False, True) and zhuyin_sign(r[3]) != "dot",
    "departs-dot": lambda r: _pair(r) is not None and zhuyin_sign(r[3]) == "dot" and pinyin_tone(r) != 5,
    "two-syllable-zhuyin": lambda r: departure(r) == "two-syllables",
    "zhuyin-other-text": lambda r: departure(r) == "other",
}

# name -> predicate whose records the figure lists completely
LISTS = {
    "zhuyin-dot-records": COUNTS["zhuyin-dot"],
    "one-letter-records": COUNTS["one-letter"],
}

# name -> integer key of a record
KEYS = {
    "strokes": lambda r: int(r[4]),
    "field0-len": lambda r: len(r[0]),
    "field3-len": lambda r: len(r[3]),
    "field4-len": lambda r: len(r[4]),
    "field5-len": lambda r: len(r[5]),
}
KEY_ALIASES = {"pinyin-chars": "field0-len", "zhuyin-chars": "field3-len", "sortcode-chars": "field5-len"}

# name -> group key of a record (None: the record is in no group)
GROUPS = {
    "syllables": sort_syllable,
    "field0-syllables": lambda r: None if r[0] == rr.NONE_PINYIN else (rr.split_pinyin(r[0]) or (None,))[0],
    "sortcodes": lambda r: r[5],
    "pinyin": lambda r: r[0],
    "records": lambda r: tuple(r),
}

# name -> (group key, what is counted)
#   distinct: groups; shared: groups of two records or more; shared-records: records in such groups;
#   sizes: groups of two or more per size (hist); largest: the size of the largest group;
#   identical: shared sort codes whose records are all equal
KEYED = {
    "distinct-syllables": ("syllables", "distinct"),
    "distinct-field0-syllables": ("field0-syllables", "distinct"),
    "distinct-sortcodes": ("sortcodes", "distinct"),
    "distinct-pinyin": ("pinyin", "distinct"),
    "distinct-records": ("records", "distinct"),
    "shared-sortcodes": ("sortcodes", "shared"),
    "shared-sortcode-records": ("sortcodes", "shared-records"),
    "shared-sortcode-sizes": ("sortcodes", "sizes"),
    "shared-sortcode-largest": ("sortcodes", "largest"),
    "identical-groups": ("sortcodes", "identical"),
    "shared-record-groups": ("records", "shared"),
    "shared-records": ("records", "shared-records"),
}


# name -> (field, test of a character, first character only?): the set of such characters that occur
CHARS = {
    "field0-letters-beyond-ascii": (0, lambda ch: ord(ch) > 0x7F, False),
    "field1-initials-beyond-ascii": (1, lambda ch: ord(ch) > 0x7F, True),
    "field2-letters-beyond-ascii": (2, lambda ch: ord(ch) > 0x7F, False),
    "zhuyin-letters": (3, lambda ch: 0x3105 <= ord(ch) <= 0x312F, False),
}


def chars_of(fig, record):
    text = record[fig.field]
    if fig.initial:
        text = text[:1]
    return {ch for ch in text if fig.char_test(ch)}


class Figure:
    """What one stat name counts. kind as in the module's description; the other attributes as it needs:
    predicate (count, list), key (hist, extreme, at-extreme, extreme-at), side ("min" or "max"), end ("first"
    or "last"), group and what (keyed), per_record (constant)."""

    def __init__(self, name, kind, **kw):
        self.name = name
        self.kind = kind
        self.predicate = kw.get("predicate")
        self.key = kw.get("key")
        self.key_name = kw.get("key_name")
        self.side = kw.get("side")
        self.end = kw.get("end")
        self.group = kw.get("group")
        self.what = kw.get("what")
        self.per_record = kw.get("per_record")
        self.field = kw.get("field")
        self.char_test = kw.get("char_test")
        self.initial = kw.get("initial")


def figure(name):
    """The Figure of a stat name; None for a name that no definition covers."""
    if name in COUNTS:
        return Figure(name, "count", predicate=COUNTS[name])
    if name in LISTS:
        return Figure(name, "list", predicate=LISTS[name])
    if name in CHARS:
        field, test, initial = CHARS[name]
        return Figure(name, "chars", field=field, char_test=test, initial=initial)
    if name == "records":
        return Figure(name, "constant", per_record=1)
    if name == "table-entries":
        return Figure(name, "constant", per_record=6)
    if name == "strokes-hist":
        return Figure(name, "hist", key=KEYS["strokes"], key_name="strokes")
    if name in KEYED:
        group, what = KEYED[name]
        return Figure(name, "keyed", group=group, what=what)
    m = re.match(r"^(.*)-(min|max)(-count|-first|-last)?$", name)
    if m:
        key_name = KEY_ALIASES.get(m.group(1), m.group(1))
        if key_name not in KEYS:
            return None
        suffix = m.group(3)
        if suffix is None:
            return Figure(name, "extreme", key=KEYS[key_name], key_name=key_name, side=m.group(2))
        if suffix == "-count":
            return Figure(name, "at-extreme", key=KEYS[key_name], key_name=key_name, side=m.group(2))
        return Figure(name, "extreme-at", key=KEYS[key_name], key_name=key_name, side=m.group(2), end=suffix[1:])
    return None


def extreme_name(key_name, side):
    """The stat name of the smallest or largest value of a key ("strokes-min", "field0-len-max")."""
    return "%s-%s" % (key_name, side)


def parse_hist(text):
    """{value: records} of a hist figure's text ("3:1,4:12"); None if malformed."""
    out = {}
    for item in text.split(","):
        m = re.match(r"^(\d+):(\d+)$", item.strip())
        if not m or int(m.group(1)) in out:
            return None
        out[int(m.group(1))] = int(m.group(2))
    return out


def parse_list(text):
    """Set of code points of a list figure's text; None if malformed."""
    if text.strip() == "-":
        return set()
    out = set()
    for item in text.split(","):
        m = re.match(r"^U\+([0-9A-F]{4})$", item.strip())
        if not m:
            return None
        out.add(int(m.group(1), 16))
    return out


def parse_chars(text):
    """Set of characters of a chars figure's text (written with or without spaces)."""
    return {ch for ch in text if not ch.isspace()}


def chars_text(chars):
    return " ".join(sorted(chars))


def cps_text(cps):
    return ",".join(cp_name(cp) for cp in sorted(cps)) or "-"


def hist_text(counter):
    return ",".join("%d:%d" % kv for kv in sorted(counter.items()) if kv[1])


def group_sizes(fig, records):
    """Counter of group key -> records over [(cp, record)]."""
    key = GROUPS[fig.group]
    sizes = collections.Counter()
    for _, r in records:
        k = key(r)
        if k is not None:
            sizes[k] += 1
    return sizes


def measure(fig, records):
    """The table's value of a figure over [(cp, record)], as the text a `stat` line writes."""
    if fig.kind == "constant":
        return str(fig.per_record * len(records))
    if fig.kind == "count":
        return str(sum(1 for _, r in records if fig.predicate(r)))
    if fig.kind == "list":
        return cps_text(cp for cp, r in records if fig.predicate(r))
    if fig.kind == "hist":
        return hist_text(collections.Counter(fig.key(r) for _, r in records))
    if fig.kind == "chars":
        return chars_text(set().union(*(chars_of(fig, r) for _, r in records)))
    values = [(cp, fig.key(r)) for cp, r in records] if fig.key else None
    if fig.kind in ("extreme", "at-extreme", "extreme-at"):
        pick = min if fig.side == "min" else max
        best = pick(v for _, v in values)
        if fig.kind == "extreme":
            return str(best)
        at = [cp for cp, v in values if v == best]
        if fig.kind == "at-extreme":
            return str(len(at))
        return cp_name(min(at) if fig.end == "first" else max(at))
    sizes = group_sizes(fig, records)
    if fig.what == "distinct":
        return str(len(sizes))
    if fig.what == "shared":
        return str(sum(1 for n in sizes.values() if n > 1))
    if fig.what == "shared-records":
        return str(sum(n for n in sizes.values() if n > 1))
    if fig.what == "sizes":
        return hist_text(collections.Counter(n for n in sizes.values() if n > 1))
    if fig.what == "largest":
        return str(max(sizes.values()))
    if fig.what == "identical":
        kinds = collections.defaultdict(set)
        for _, r in records:
            kinds[r[5]].add(tuple(r))
        return str(sum(1 for code, n in sizes.items() if n > 1 and len(kinds[code]) == 1))
    raise ValueError("unknown figure kind %r" % fig.kind)


def agrees(fig, required, ours):
    """Whether a required figure and the table's value are the same (lists and histograms as sets)."""
    if fig.kind == "list":
        return parse_list(required) == parse_list(ours)
    if fig.kind == "chars":
        return parse_chars(required) == parse_chars(ours)
    if fig.kind == "hist" or (fig.kind == "keyed" and fig.what == "sizes"):
        return parse_hist(required) == parse_hist(ours)
    return required.strip() == ours


# ---------------------------------------------------------------------------------------------- statements

LIST_PREDICATES = {
    "none": lambda r: r[0] == rr.NONE_PINYIN,
    "neutral": lambda r: r[0] != rr.NONE_PINYIN and pinyin_tone(r) == 5,
    "umlaut": lambda r: has_umlaut(r[0]),
}


class Stated:
    """One required figure: where it stands, its ranges, what it counts (a Figure), the required text and
    the label a report shows."""

    __slots__ = ("where", "ranges", "fig", "value", "label")

    def __init__(self, where, ranges, fig, value, label):
        self.where, self.ranges, self.fig, self.value, self.label = where, ranges, fig, value, label


def stated_figures(data):
    """Every required figure of the statements (stat lines, complete lists, stroke bounds and stroke lists)
    in file and line order. A stat name without a definition is an error of the statements."""
    out = []
    for ranges, name, value, where in data.stats:
        fig = figure(name)
        if fig is None:
            raise ValueError("%s: no definition of the figure %r" % (where, name))
        out.append(Stated(where, ranges, fig, value, name))
    for kind, ranges, cps, where in data.lists:
        fig = Figure("%s list" % kind, "list", predicate=LIST_PREDICATES[kind])
        out.append(Stated(where, ranges, fig, cps_text(cps), "%s list" % kind))
    for bound, ranges, n, where in data.stroke_bounds:
        fig = Figure("strokes-%s" % bound, "extreme", key=KEYS["strokes"], key_name="strokes", side=bound)
        out.append(Stated(where, ranges, fig, str(n), "strokes-%s" % bound))
    for ranges, n, cps, where in data.stroke_lists:
        fig = Figure("strokes %d list" % n, "list", predicate=lambda r, k=n: int(r[4]) == k)
        out.append(Stated(where, ranges, fig, cps_text(cps), "strokes %d list" % n))
    out.sort(key=lambda s: (s.where.file, s.where.line))
    return out
