"""Common characters in the committed reading table read as a Chinese reader expects.

A character is common when Unihan gives corpus counts of its readings (kHanyuPinlu) or when the input-method
tables weigh it as one readers meet every day (reading_sources.EVERYDAY_WEIGHT). Unless the stated values fix
its reading, its pinyin carries at least a tenth of its uses by the counts (a toned reading also counts the uses
of its syllable in the neutral tone, the same reading weakened in compounds) or by the input-method tables, and
unless it is stated or named as departing, its zhuyin is the standard spelling of its pinyin. The only exceptions
are records whose complete lists forbid every reading with a real share of the uses; the generator's report
names each of them. No common character moves only to meet a count: its stroke count is Unihan's first unless a
stated value or a complete stroke list fixes it, and the report names none among the records moved for a count.

Run as a script it exits 77 (skipped) when the Unicode Han database or the input-method tables are not
installed, and fails instead where the environment says it runs in CI (CI=true)."""

import bz2
import os
import re
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "scripts"))

import explicit_values  # noqa: E402
import reading_sources  # noqa: E402
import reading_stats  # noqa: E402
import readingrules as rr  # noqa: E402

UNIHAN_READINGS = "/usr/share/unicode/Unihan_Readings.txt.bz2"
UNIHAN_VARIANTS = "/usr/share/unicode/Unihan_Variants.txt.bz2"
UNIHAN_STROKES = "/usr/share/unicode/Unihan_IRGSources.txt.bz2"
DATA = [UNIHAN_READINGS, UNIHAN_VARIANTS, UNIHAN_STROKES] + [os.path.join(reading_sources.RIME_DIR, name)
                                             for name in reading_sources.FILES]
CHOICES = os.path.join(ROOT, "dictionary", "data", "choices.txt")
PINLU_ENTRY = re.compile(r"^(\S+?)\((\d+)\)$")


def load_unihan(path):
    """(cp -> {(syllable, tone): count} from kHanyuPinlu, cp -> {the readings of its other reading fields})."""
    counts, readings = {}, {}
    with bz2.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            cols = line.rstrip("\n").split("\t")
            if len(cols) != 3 or cols[1] not in ("kHanyuPinlu", "kMandarin", "kHanyuPinyin", "kXHC1983", "kTGHZ2013"):
                continue
            cp = int(cols[0][2:], 16)
            if cols[1] != "kHanyuPinlu":
                readings.setdefault(cp, set()).update(
                    r for entry in cols[2].split() for r in entry.rsplit(":", 1)[-1].split(","))
                continue
            for entry in cols[2].split():
                m = PINLU_ENTRY.match(entry)
                if m is None:
                    raise ValueError("U+%04X: kHanyuPinlu entry %r cannot be read" % (cp, entry))
                parts = rr.split_pinyin(m.group(1))
                if parts is None:  # a suffix such as the r of erhua, no reading of a record
                    continue
                counts.setdefault(cp, {})
                counts[cp][parts] = counts[cp].get(parts, 0) + int(m.group(2))
    return counts, readings


def unihan_field(path, key):
    """(cp, value) of every line of a Unihan file that gives the field key."""
    with bz2.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            cols = line.rstrip("\n").split("\t")
            if len(cols) == 3 and cols[1] == key:
                yield int(cols[0][2:], 16), cols[2]


def load_traditional(path):
    """cp -> its traditional forms other than itself (kTraditionalVariant)."""
    return {cp: [t for t in (int(item[2:], 16) for item in value.split()) if t != cp]
            for cp, value in unihan_field(path, "kTraditionalVariant")}


def load_strokes(path):
    """cp -> the first stroke count of kTotalStrokes (that of the Chinese glyph)."""
    return {cp: int(value.split()[0]) for cp, value in unihan_field(path, "kTotalStrokes")}


def stroke_faults(table, strokes, data, common):
    """The common records whose stroke count is not Unihan's first although no stated value (field 4 or the sort
    code) and no complete stroke list fixes it: no figure moves a common character's stroke count."""
    stated = {cp for cp, field, _, _ in data.values if field in (4, 5)}
    for _, _, cps, _ in data.stroke_lists:
        stated |= set(cps)
    return ["U+%04X %s has %s strokes, not %d" % (cp, chr(cp), table[cp][4], strokes[cp])
            for cp in sorted(common) if cp in table and cp in strokes and cp not in stated
            and table[cp][4] != str(strokes[cp])]


COUNT_SECTION = "## Records moved off their everyday value only to meet a required count or group figure"


def moved_for_count(lines):
    """The lines of the generator's report that name a common or everyday character moved only to meet a count."""
    out, inside = [], False
    for line in lines:
        if line.startswith("## "):
            inside = line.startswith(COUNT_SECTION)
        elif inside and re.search(r"\[(common|everyday): [^]]*\]$", line.rstrip("\n")):
            out.append(line.rstrip("\n"))
    return out


def real_share(counts, pinyin, shares=None):
    """Whether pinyin carries at least a tenth of the counted uses, or of the weight the input-method tables
    give the character (shares: {reading: weight})."""
    parts = rr.split_pinyin(pinyin)
    if parts is None or pinyin == rr.NONE_PINYIN:
        return False
    if shares and sum(shares.values()) and shares.get(pinyin, 0) * 10 >= sum(shares.values()):
        return True
    if not counts:
        return not shares or not sum(shares.values())
    uses = counts.get(parts, 0) + (counts.get((parts[0], 5), 0) if parts[1] != 5 else 0)
    return uses * 10 >= sum(counts.values())


def obeys_lists(requirements, pinyin):
    """Whether pinyin obeys the complete lists of the record: {kind: named?} for none, neutral and umlaut."""
    parts = rr.split_pinyin(pinyin)
    is_none = pinyin == rr.NONE_PINYIN
    checks = {"none": is_none, "neutral": not is_none and parts[1] == 5, "umlaut": "ü" in parts[0]}
    return all(checks[kind] == named for kind, named in requirements.items())


def named_in_report(path):
    """The code points that begin a line of the generator's report."""
    with open(path, encoding="utf-8") as f:
        return {int(line[2:6], 16) for line in f if re.match(r"^U\+[0-9A-F]{4} ", line)}


def everyday_readings(sources, cp, counts, readings, traditional):
    """The spellings a common record may hold (Unihan's, the counted ones, the toned input-method table's) and
    the input-method shares of each."""
    spellings = {rr.place_mark(s, t) if t != 5 else s for s, t in counts} | readings.get(cp, set()) | {
        rr.place_mark(s, t) if t != 5 else s for s, t in sources.toned.get(cp, [])}
    cands = [(p, rr.split_pinyin(p)) for p in sorted(p for p in spellings if p and rr.split_pinyin(p))]
    return spellings, sources.shares(cp, cands, counts, traditional.get(cp, ()))


def faults(table, pinlu, readings, data, named, sources=None, traditional=None):
    """The common records that read against their counts or their input-method weights, as text. readings: cp ->
    the readings Unihan gives it besides the counted ones; sources: the input-method tables (None: counts only);
    traditional: cp -> its traditional forms."""
    sources = sources or reading_sources.Sources()
    traditional = traditional or {}
    stated = {cp for cp, field, _, _ in data.values if field in (0, 1, 2, 5)}
    zhuyin_stated = {cp for cp, field, _, _ in data.values if field == 3} | {cp for cp, _, _ in data.departs}
    for ranges, name, value, _ in data.stats:
        if name == "zhuyin-dot-records":
            zhuyin_stated |= {int(item.strip()[2:], 16) for item in value.split(",") if item.strip() not in ("", "-")}
    requirements = {}
    for kind, ranges, cps, _ in data.lists:
        if kind in ("none", "neutral", "umlaut"):
            for cp in ranges:
                requirements.setdefault(cp, {}).setdefault(kind, cp in cps)
    out = []
    common = set(pinlu) | {cp for cp in sources.weights if sources.everyday(cp)}
    for cp in sorted(common):
        if cp not in table:
            continue
        counts = pinlu.get(cp, {})
        pinyin, zhuyin = table[cp][0], table[cp][3]
        spellings, shares = everyday_readings(sources, cp, counts, readings, traditional)
        if cp not in stated and not real_share(counts, pinyin, shares):
            lists = requirements.get(cp, {})
            allowed = sorted(p for p in spellings if p and real_share(counts, p, shares) and obeys_lists(lists, p))
            if allowed or cp not in named:
                why = ("readings with a real share %s obey its lists" % allowed if allowed
                       else "not named in the report")
                out.append("U+%04X %s reads %r, %s" % (cp, chr(cp), pinyin, why))
        if cp not in zhuyin_stated and zhuyin != rr.transcribe(pinyin):
            out.append("U+%04X %s has zhuyin %r for %r" % (cp, chr(cp), zhuyin, pinyin))
    return out


class CommonReadingsTest(unittest.TestCase):
    def test_a_reading_below_its_share_or_an_odd_zhuyin_is_caught(self):
        data = explicit_values.Explicit()
        pinlu = {0x4E00: {("yi", 1): 90, ("yi", 2): 10}, 0x4E01: {("ya", 5): 90, ("ya", 1): 5},
                 0x4E02: {("su", 5): 90, ("su", 4): 9}}
        cases = [
            # (pinyin, zhuyin) of the three records, faults expected (code points)
            ([("yī", "ㄧ"), ("yā", "ㄧㄚ"), ("sù", "ㄙㄨˋ")], []),
            ([("yí", "ㄧˊ"), ("yā", "ㄧㄚ"), ("sù", "ㄙㄨˋ")], []),                # a tenth is a real share
            ([("yì", "ㄧˋ"), ("xiā", "ㄒㄧㄚ"), ("sà", "ㄙㄚˋ")], [0x4E00, 0x4E01, 0x4E02]),
            ([("yī", "ㄧˋ"), ("yā", "·ㄧㄚ"), ("sù", "ㄙㄨˋ")], [0x4E00, 0x4E01]),  # odd zhuyin
        ]
        for records, want in cases:
            table = {0x4E00 + i: [pinyin, "", "", zhuyin] for i, (pinyin, zhuyin) in enumerate(records)}
            got = faults(table, pinlu, {}, data, set())
            self.assertEqual(sorted({int(line[2:6], 16) for line in got}), want, got)

    def test_a_list_excuses_a_rare_reading_only_when_it_forbids_every_counted_one(self):
        data = explicit_values.Explicit()
        data.lists.append(("neutral", explicit_values.Ranges([(0x4E00, 0x4E0F)]), set(), None))
        pinlu = {0x4E01: {("ya", 5): 90, ("xia", 1): 5}, 0x4E02: {("ma", 5): 100}, 0x4E03: {("la", 5): 100}}
        readings = {0x4E01: {"ya", "yā", "xiā"}, 0x4E02: {"ma", "hā"}, 0x4E03: {"la"}}
        table = {0x4E01: ["xiā", "", "", "ㄒㄧㄚ"], 0x4E02: ["hā", "", "", "ㄏㄚ"],
                 0x4E03: ["lā", "", "", "ㄌㄚ"]}
        # yā is a reading with the uses of ya and not neutral: U+4E01 has one its list allows; U+4E02 has none, so
        # only the report excuses it; lā carries the uses of la.
        for named, want in (({0x4E01, 0x4E02}, ["U+4E01"]), (set(), ["U+4E01", "U+4E02"])):
            self.assertEqual([line[:6] for line in faults(table, pinlu, readings, data, named)], want)

    def test_the_input_method_weights_make_a_character_common_and_give_its_share(self):
        data = explicit_values.Explicit()
        sources = reading_sources.Sources()
        # U+4E01 is weighed as an everyday character without counts: la 90, xi 10; U+4E02 too rarely to count.
        sources.weights = {0x4E01: {"la": 90, "xi": 10}, 0x4E02: {"la": 1, "xi": 40}}
        sources.toned = {0x4E01: [("la", 4), ("xi", 1)]}
        readings = {0x4E01: {"là", "xī"}, 0x4E02: {"là", "xī"}}
        # U+4E03 has counts of the neutral ne alone; the table gives its toned syllables.
        pinlu = {0x4E03: {("ne", 5): 90, ("na", 4): 1}}
        sources.weights[0x4E03] = {"na": 90, "ne": 10}
        readings[0x4E03] = {"nà", "nè", "ne"}
        cases = [
            ({0x4E01: "là", 0x4E02: "là", 0x4E03: "nà"}, []),
            ({0x4E01: "xī", 0x4E02: "là", 0x4E03: "nè"}, []),            # a tenth is a real share, so is ne's
            ({0x4E01: "lā", 0x4E02: "là", 0x4E03: "nà"}, [0x4E01]),     # no share of the weight
        ]
        for records, want in cases:
            table = {cp: [pinyin, "", "", rr.transcribe(pinyin)] for cp, pinyin in records.items()}
            got = faults(table, pinlu, readings, data, set(), sources)
            self.assertEqual(sorted({int(line[2:6], 16) for line in got}), want, got)

    def test_a_common_character_moved_for_a_count_is_caught(self):
        data = explicit_values.Explicit()
        strokes = {0x4E00: 19, 0x4E01: 22, 0x4E02: 7, 0x4E03: 5}
        table = {0x4E00: ["xiù", "", "", "", "18"], 0x4E01: ["jīng", "", "", "", "22"],
                 0x4E02: ["a", "", "", "", "8"], 0x4E03: ["b", "", "", "", "6"]}
        # U+4E02 is not common; U+4E03 is common but a stated value fixes its sort code, so its count.
        data.values.append((0x4E03, 5, "b5,06;", None))
        got = stroke_faults(table, strokes, data, {0x4E00, 0x4E01, 0x4E03})
        self.assertEqual([line[:6] for line in got], ["U+4E00"])
        data.stroke_lists.append((explicit_values.Ranges([(0x4E00, 0x4E0F)]), 18, {0x4E00}, None))
        self.assertEqual(stroke_faults(table, strokes, data, {0x4E00, 0x4E01, 0x4E03}), [])

        report = [
            "## Records moved off their everyday value to obey a complete list, a bound or a stated departure (1)",
            "U+5011 pinyin 'mén' (Unihan) instead of 'men' to obey the neutral list [common: 14950 uses counted]",
            "## Records moved off their everyday value only to meet a required count or group figure (3)",
            "U+9577 pinyin 'cháng' (Unihan) instead of 'zhǎng' to meet the required figures of its ranges "
            "[common: 3058 uses counted (zhǎng 1879 cháng 1179)]",
            "U+4E87 stroke count 3 instead of 2 to meet the required figures of its ranges [rare]",
            "U+5575 pinyin 'bō' instead of 'bo' to meet the required figures [everyday: input-method weight 792]",
            "## Records whose everyday reading by the corpus counts or the input-method tables is not Unihan's",
            "U+7F57 everyday reading luó [common: 30 uses counted]",
        ]
        self.assertEqual([line[:6] for line in moved_for_count(report)], ["U+9577", "U+5575"])

    @unittest.skipUnless(all(os.path.exists(p) for p in DATA), "the Unicode Han database or the input-method "
                         "tables are not installed")
    def test_the_committed_table(self):
        table = reading_stats.load_table(os.path.join(ROOT, "dictionary", "content"))
        data = explicit_values.load(os.path.join(ROOT, "dictionary", "data", "explicit"))
        pinlu, readings = load_unihan(UNIHAN_READINGS)
        sources = reading_sources.load()
        found = faults(table, pinlu, readings, data, named_in_report(CHOICES), sources,
                       load_traditional(UNIHAN_VARIANTS))
        self.assertEqual(found, [], "\n".join(found))
        # No common character moves only to meet a count: its stroke count is Unihan's unless stated, and the
        # report names none of them among the records moved for a count.
        common = set(pinlu) | {cp for cp in sources.weights if sources.everyday(cp)}
        moved = stroke_faults(table, load_strokes(UNIHAN_STROKES), data, common)
        with open(CHOICES, encoding="utf-8") as f:
            moved += moved_for_count(f)
        self.assertEqual(moved, [], "\n".join(moved))
        # Characters whose everyday reading only the input-method tables show.
        everyday = [("腊", "là"), ("勺", "sháo"), ("拽", "zhuāi"), ("喀", "kā"), ("喳", "zhā"), ("卜", "bǔ"),
                    ("匙", "chí"), ("呐", "nà"), ("吶", "nà"), ("罗", "luó"), ("綉", "xiù")]
        for char, pinyin in everyday:
            record = table[ord(char)]
            self.assertEqual((record[0], record[3]), (pinyin, rr.transcribe(pinyin)), char)


if __name__ == "__main__":
    missing = [p for p in DATA if not os.path.exists(p)]
    if missing:
        if os.environ.get("CI") == "true":
            print("FAILED: %s absent; CI must install the reading-table data (scripts/install-deps.sh)"
                  % ", ".join(missing))
            sys.exit(1)
        print("SKIPPED: %s absent (install the Debian packages unicode-data, %s)"
              % (", ".join(missing), ", ".join(sorted(reading_sources.PACKAGES.values()))))
        sys.exit(77)
    unittest.main()
