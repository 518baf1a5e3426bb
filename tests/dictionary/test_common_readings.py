"""Common characters in the committed reading table read as a Chinese reader expects.

A character is common when Unihan gives corpus counts of its readings (kHanyuPinlu). Unless the stated values
fix its reading, its pinyin carries at least a tenth of its counted uses (a toned reading also counts the uses of
its syllable in the neutral tone, the same reading weakened in compounds), and unless it is stated or named as
departing, its zhuyin is the standard spelling of its pinyin. The only exceptions are records whose complete
lists forbid every reading with a real share of the uses; the generator's report names each of them.

Run as a script it exits 77 (skipped) when the Unicode Han database is not installed."""

import bz2
import os
import re
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "scripts"))

import explicit_values  # noqa: E402
import reading_stats  # noqa: E402
import readingrules as rr  # noqa: E402

UNIHAN_READINGS = "/usr/share/unicode/Unihan_Readings.txt.bz2"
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


def real_share(counts, pinyin):
    """Whether pinyin carries at least a tenth of the counted uses."""
    parts = rr.split_pinyin(pinyin)
    if parts is None or pinyin == rr.NONE_PINYIN:
        return False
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


def faults(table, pinlu, readings, data, named):
    """The common records that read against their counts, as text. readings: cp -> the readings Unihan gives it
    besides the counted ones."""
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
    for cp, counts in sorted(pinlu.items()):
        if cp not in table:
            continue
        pinyin, zhuyin = table[cp][0], table[cp][3]
        if cp not in stated and not real_share(counts, pinyin):
            lists = requirements.get(cp, {})
            spellings = {rr.place_mark(s, t) for s, t in counts} | readings.get(cp, set())
            allowed = sorted(p for p in spellings if p and real_share(counts, p) and obeys_lists(lists, p))
            if allowed or cp not in named:
                out.append("U+%04X %s reads %r, %s" % (cp, chr(cp), pinyin, "counted readings %s obey its lists"
                                                       % allowed if allowed else "not named in the report"))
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

    @unittest.skipUnless(os.path.exists(UNIHAN_READINGS), "the Unicode Han database is not installed")
    def test_the_committed_table(self):
        table = reading_stats.load_table(os.path.join(ROOT, "dictionary", "content"))
        data = explicit_values.load(os.path.join(ROOT, "dictionary", "data", "explicit"))
        pinlu, readings = load_unihan(UNIHAN_READINGS)
        found = faults(table, pinlu, readings, data, named_in_report(CHOICES))
        self.assertEqual(found, [], "\n".join(found))


if __name__ == "__main__":
    if not os.path.exists(UNIHAN_READINGS):
        print("SKIPPED: %s is absent (install the Debian package unicode-data)" % UNIHAN_READINGS)
        sys.exit(77)
    unittest.main()
