"""Common characters in the committed reading table read as a Chinese reader expects.

A character is common when Unihan gives corpus counts of its readings (kHanyuPinlu) or when the input-method
tables weigh it as one readers meet every day (reading_sources.EVERYDAY_WEIGHT): the typing tables say how often a
character is used, never which syllable it reads. Unless the stated values fix its reading, a counted character's
pinyin carries at least a tenth of its uses (a toned reading also counts the uses of its syllable in the neutral
tone, the same reading weakened in compounds), and an uncounted one reads the dictionaries' first reading (read
here from Unihan's dictionary fields anew). Where the current standard dictionary (kTGHZ2013) gives the character
or, lacking it, its simplified form (for a form that stands for several traditional characters, the modern
dictionary kXHC1983's readings of this one), the readings kXHC1983 gives it, or its semantic variant, only those
readings are considered and the uses are those of their syllables (the counts of 著 zhe belong to 着); an
uncounted character reads one of them, and so may one whose counts are thin (fewer than 30 uses of its most counted
reading), which decide nothing against the words of simplified text. Unless it
is stated or named as departing, its zhuyin is the standard spelling of its pinyin. The only exceptions are
records whose complete lists forbid those readings; the generator's report names each of them. A count moves a
common character only to a reading that carries at least 30 % of its counted uses (an uncounted one: a reading
the standard gives with 30 % of the shares the input-method tables state or of its words), only where the report
names the required figure over its ranges that forced it, and never its stroke count: that is Unihan's first
unless a stated value or a complete stroke list fixes it.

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
import test_dictionary_readings as dictionaries  # noqa: E402

UNIHAN_READINGS = "/usr/share/unicode/Unihan_Readings.txt.bz2"
UNIHAN_STROKES = "/usr/share/unicode/Unihan_IRGSources.txt.bz2"
DATA = [UNIHAN_READINGS, UNIHAN_STROKES] + [os.path.join(reading_sources.RIME_DIR, name)
                                             for name in reading_sources.FILES]
CHOICES = os.path.join(ROOT, "dictionary", "data", "choices.txt")
PINLU_ENTRY = re.compile(r"^(\S+?)\((\d+)\)$")


def load_counts(path):
    """cp -> {(syllable, tone): count} from kHanyuPinlu."""
    counts = {}
    for cp, value in unihan_field(path, "kHanyuPinlu"):
        for entry in value.split():
            m = PINLU_ENTRY.match(entry)
            if m is None:
                raise ValueError("U+%04X: kHanyuPinlu entry %r cannot be read" % (cp, entry))
            parts = rr.split_pinyin(m.group(1))
            if parts is None:  # a suffix such as the r of erhua, no reading of a record
                continue
            counts.setdefault(cp, {})
            counts[cp][parts] = counts[cp].get(parts, 0) + int(m.group(2))
    return counts


def unihan_field(path, key):
    """(cp, value) of every line of a Unihan file that gives the field key."""
    with bz2.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            cols = line.rstrip("\n").split("\t")
            if len(cols) == 3 and cols[1] == key:
                yield int(cols[0][2:], 16), cols[2]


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
COUNT_MOVE_SHARE = 30
# Counts whose most counted reading has fewer uses are thin.
THIN_COUNTS = 30
MOVED = re.compile(r"^U\+([0-9A-F]{4,5}) pinyin '([^']+)'")


def uses(counts, pinyin):
    """The counted uses of a reading: its own and, for a toned one, those of its syllable in the neutral tone."""
    parts = rr.split_pinyin(pinyin)
    if parts is None or pinyin == rr.NONE_PINYIN:
        return 0
    return counts.get(parts, 0) + (counts.get((parts[0], 5), 0) if parts[1] != 5 else 0)


def count_move_faults(lines, pinlu, stats):
    """The lines of the generator's report that move a common or everyday character only to meet a count, where
    the move is not to a pinyin with COUNT_MOVE_SHARE per cent of its counted uses (an uncounted character: of the
    shares the input-method tables state or of its words, among the readings the standard dictionary gives; a move
    of its stroke count or zhuyin alone never qualifies), or where the line does not name the required figure
    stated over its ranges that forced it (stats: the statements' stat lines)."""
    out, inside = [], False
    for line in lines:
        line = line.rstrip("\n")
        if line.startswith("## "):
            inside = line.startswith(COUNT_SECTION)
            continue
        if not inside or not re.search(r"\[(common|everyday): [^]]*\]$", line):
            continue
        m = MOVED.match(line)
        counts = pinlu.get(int(m.group(1), 16), {}) if m else {}
        total = sum(counts.values())
        shared = re.search(r"the standard dictionary gives it that has (\d+)% of the uses by the (shares|word)", line)
        if m and not total and shared and int(shared.group(1)) >= COUNT_MOVE_SHARE:
            pass  # uncounted: a reading the standard gives with 30 % of the stated shares or the words
        elif not m or not total or uses(counts, m.group(2)) * 100 < COUNT_MOVE_SHARE * total:
            out.append(line)
            continue
        if dictionaries.forcing_faults(int(m.group(1), 16), line, stats):
            out.append(line)
    return out


def real_share(counts, pinyin):
    """Whether pinyin carries at least a tenth of the counted uses."""
    parts = rr.split_pinyin(pinyin)
    return parts is not None and pinyin != rr.NONE_PINYIN and uses(counts, pinyin) * 10 >= sum(counts.values())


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


def faults(table, pinlu, fields, data, named, sources=None, variants=None, counted=()):
    """The common records that read against their counts or, uncounted, against the readings the standard
    dictionary gives (the dictionaries' first reading where it gives none), as text. fields: cp -> {Unihan
    dictionary field: [readings]}; named: the records the report names; counted: those it names as moved only
    for a count; sources: the input-method tables, which only make a character everyday (None: counted characters
    only); variants: Unihan's simplified and semantic variants, whose standard readings stand for a character's
    where the standard dictionary lacks it."""
    sources = sources or reading_sources.Sources()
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
        given = {r for readings in fields.get(cp, {}).values() for r in readings}
        standard = dictionaries.standard_readings(cp, fields, variants or {})
        if standard:
            # The standard dictionary's readings are those considered; the counts of other syllables belong to
            # other characters (著 zhe to 着).
            whole = counts
            kept = {rr.split_pinyin(r) for r in standard if rr.split_pinyin(r)}
            counts = {k: n for k, n in counts.items() if k in kept or (k[1] == 5 and any(k[0] == s for s, _ in kept))}
            given = set(standard)
            if cp in counted:
                # A count may move it to another reading with 30 % of all its counted uses (框 kuāng).
                given |= {rr.place_mark(s, t) if t != 5 else s for s, t in whole
                          if uses(whole, rr.place_mark(s, t) if t != 5 else s) * 100
                          >= COUNT_MOVE_SHARE * sum(whole.values())}
        if counts and standard and max(counts.values()) < THIN_COUNTS:
            # Thin counts decide nothing against the words: any reading the standard gives (or a count allows).
            counts = {}
        if counts:
            if not standard:
                given |= {rr.place_mark(s, t) if t != 5 else s for s, t in counts}
            expected = sorted(p for p in given if real_share(counts, p) or (standard and p not in standard))
            what = "readings with a real share of the counted uses"
        elif standard:
            expected = sorted(given)
            what = "the standard dictionary's readings"
        else:
            expected = sorted(dictionaries.first_readings(fields.get(cp, {})))
            what = "the dictionaries' first readings"
        if cp not in stated and expected and pinyin not in expected:
            allowed = [p for p in expected if rr.split_pinyin(p) and obeys_lists(requirements.get(cp, {}), p)]
            if allowed or cp not in named:
                out.append("U+%04X %s reads %r; %s %s" % (cp, chr(cp), pinyin, what, allowed or expected)
                           + ("" if allowed else ", and the report does not name it"))
        if cp not in zhuyin_stated and zhuyin != rr.transcribe(pinyin):
            out.append("U+%04X %s has zhuyin %r for %r" % (cp, chr(cp), zhuyin, pinyin))
    return out


# Characters with the reading a reader expects; the first twelve are those people type by another syllable.
EXPECTED = [("丶", "zhǔ"), ("屶", "huì"), ("肋", "lèi"), ("墬", "dì"), ("夂", "zhǐ"), ("巿", "fú"), ("夘", "mǎo"),
            ("栅", "zhà"), ("殑", "qíng"), ("洀", "pán"), ("鍖", "chěn"), ("夃", "gǔ"),
            ("長", "cháng"), ("腊", "là"), ("勺", "sháo"), ("拽", "zhuài"), ("喀", "kā"), ("喳", "zhā"),
            ("罗", "luó"), ("卜", "bǔ"), ("匙", "chí"), ("吶", "nà"), ("呐", "nà"), ("綉", "xiù"), ("呀", "yā"),
            ("嗎", "má"), ("框", "kuāng"),
            # By the evidence of use among the standard dictionary's readings, and spared by the ranking.
            ("拓", "tuò"), ("著", "zhù"), ("了", "le"), ("重", "zhòng"), ("黝", "yǒu"), ("馄", "hún"),
            # Read as simplified text reads them, traditional forms as the standard reads them, spared by their level.
            ("佣", "yōng"), ("佔", "zhàn"), ("卹", "xù"), ("厶", "sī"), ("莘", "shēn"), ("媛", "yuàn"), ("绷", "bēng"),
            ("咳", "ké"), ("盡", "jìn"), ("跡", "jì"), ("績", "jì"), ("茄", "qié"), ("鏖", "áo"), ("埽", "sào"),
            ("懣", "mèn"), ("薄", "báo"), ("豁", "huō"), ("靡", "mí"), ("桿", "gān"), ("棧", "zhǎn"),
            # Fixed in earlier rounds.
            ("有", "yǒu"), ("其", "qí"), ("感", "gǎn"), ("样", "yàng"), ("取", "qǔ"), ("司", "sī"), ("与", "yǔ"),
            ("夏", "xià"), ("肉", "ròu"), ("點", "diǎn"), ("橋", "qiáo"), ("共", "gòng"), ("哇", "wā"), ("婀", "ē"),
            ("伉", "kàng"), ("呶", "náo"), ("奘", "zàng"), ("醮", "jiào"), ("槁", "gǎo"), ("蛄", "gū"), ("蝈", "guō"),
            ("谝", "piǎn"), ("龃", "jǔ"), ("受", "shòu"), ("块", "kuài"), ("坑", "kēng"), ("咸", "xián")]
# Read as their own dictionaries give them where use does not clearly decide, with the zhuyin of that reading: not
# as the input-method shares (轧 zhá), the traditional-text vocabulary (馕 nǎng) or a variant linked only by a
# Cantonese dictionary (踁 kēng) would have them; and 勒 lè, whose words side with the shares.
OWN_DICTIONARIES = [("轧", "yà", "ㄧㄚˋ"), ("軋", "yà", "ㄧㄚˋ"), ("馕", "náng", "ㄋㄤˊ"), ("踁", "jìng", "ㄐㄧㄥˋ"),
                    ("勒", "lè", "ㄌㄜˋ")]


class CommonReadingsTest(unittest.TestCase):
    def test_a_reading_below_its_share_or_an_odd_zhuyin_is_caught(self):
        data = explicit_values.Explicit()
        pinlu = {0x4E00: {("yi", 1): 90, ("yi", 2): 10}, 0x4E01: {("ya", 5): 90, ("ya", 1): 5},
                 0x4E02: {("su", 5): 90, ("su", 4): 9}}
        fields = {0x4E01: {"kMandarin": ["ya", "xiā"]}, 0x4E02: {"kMandarin": ["su", "sà"]}}
        cases = [
            # (pinyin, zhuyin) of the three records, faults expected (code points)
            ([("yī", "ㄧ"), ("yā", "ㄧㄚ"), ("sù", "ㄙㄨˋ")], []),
            ([("yí", "ㄧˊ"), ("yā", "ㄧㄚ"), ("sù", "ㄙㄨˋ")], []),                # a tenth is a real share
            ([("yì", "ㄧˋ"), ("xiā", "ㄒㄧㄚ"), ("sà", "ㄙㄚˋ")], [0x4E00, 0x4E01, 0x4E02]),
            ([("yī", "ㄧˋ"), ("yā", "·ㄧㄚ"), ("sù", "ㄙㄨˋ")], [0x4E00, 0x4E01]),  # odd zhuyin
        ]
        for records, want in cases:
            table = {0x4E00 + i: [pinyin, "", "", zhuyin] for i, (pinyin, zhuyin) in enumerate(records)}
            got = faults(table, pinlu, fields, data, set())
            self.assertEqual(sorted({int(line[2:6], 16) for line in got}), want, got)

    def test_thin_counts_allow_any_reading_the_standard_gives_and_ample_ones_do_not(self):
        data = explicit_values.Explicit()
        fields = {0x4E00: {"kMandarin": ["jiā"], "kTGHZ2013": ["jiā", "qié"]}}
        for count, want in ((10, []), (40, [0x4E00])):
            got = faults({0x4E00: ["qié", "", "", "ㄑㄧㄝˊ"]}, {0x4E00: {("jia", 1): count}}, fields, data, set())
            self.assertEqual([int(line[2:6], 16) for line in got], want, count)

    def test_a_list_excuses_a_rare_reading_only_when_it_forbids_every_counted_one(self):
        data = explicit_values.Explicit()
        data.lists.append(("neutral", explicit_values.Ranges([(0x4E00, 0x4E0F)]), set(), None))
        pinlu = {0x4E01: {("ya", 5): 90, ("xia", 1): 5}, 0x4E02: {("ma", 5): 100}, 0x4E03: {("la", 5): 100}}
        fields = {0x4E01: {"kHanyuPinyin": ["ya", "yā", "xiā"]}, 0x4E02: {"kMandarin": ["ma", "hā"]},
                  0x4E03: {"kMandarin": ["la", "lā"]}}
        table = {0x4E01: ["xiā", "", "", "ㄒㄧㄚ"], 0x4E02: ["hā", "", "", "ㄏㄚ"],
                 0x4E03: ["lā", "", "", "ㄌㄚ"]}
        # yā is a reading with the uses of ya and not neutral: U+4E01 has one its list allows; U+4E02 has none, so
        # only the report excuses it; lā carries the uses of la.
        for named, want in (({0x4E01, 0x4E02}, ["U+4E01"]), (set(), ["U+4E01", "U+4E02"])):
            self.assertEqual([line[:6] for line in faults(table, pinlu, fields, data, named)], want)

    def test_the_input_method_weights_make_a_character_everyday_but_give_no_reading(self):
        data = explicit_values.Explicit()
        sources = reading_sources.Sources()
        # U+4E01 is weighed as an everyday character without counts, typed la far more than xi; U+4E02 too rarely
        # to count; U+4E03's standard dictionary lacks kMandarin's first reading.
        sources.weights = {0x4E01: {"la": 90, "xi": 10}, 0x4E02: {"la": 1, "xi": 40}, 0x4E03: {"zhuai": 90}}
        fields = {0x4E01: {"kMandarin": ["xī"], "kHanyuPinyin": ["xī", "là"]},
                  0x4E02: {"kMandarin": ["xī"], "kHanyuPinyin": ["xī", "là"]},
                  0x4E03: {"kMandarin": ["zhuāi"], "kTGHZ2013": ["zhuài"], "kXHC1983": ["yè", "zhuāi", "zhuài"]}}
        cases = [
            ({0x4E01: "xī", 0x4E02: "là", 0x4E03: "zhuài"}, []),
            ({0x4E01: "là", 0x4E02: "xī", 0x4E03: "zhuài"}, [0x4E01]),   # the syllable typed most is no reading
            ({0x4E01: "xī", 0x4E02: "xī", 0x4E03: "yè"}, [0x4E03]),
        ]
        for records, want in cases:
            table = {cp: [pinyin, "", "", rr.transcribe(pinyin)] for cp, pinyin in records.items()}
            got = faults(table, {}, fields, data, set(), sources)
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

        pinlu = {0x9577: {("zhang", 3): 1879, ("chang", 2): 1179}, 0x4E4E: {("hu", 2): 71, ("hu", 1): 29},
                 0x5011: {("men", 5): 14950}, 0x9576: {("zhang", 3): 60, ("chang", 2): 40}}
        stats = [(explicit_values.Ranges([(0x9518, 0x957B)]), "tone3", "13", None),
                 (explicit_values.Ranges([(0x4E00, 0x9FA5)]), "tone3", "4000", None)]
        forced = "; forced by tone3 over U+9518..U+957B is 13 (f.tsv:1 (tag)): no table meets it while it keeps them"
        report = [
            "## Records moved off their everyday value to obey a complete list, a bound or a stated departure (1)",
            "U+5011 pinyin 'mén' (Unihan) instead of 'men' to obey the neutral list [common: 14950 uses counted]",
            "## Records moved off their everyday value only to meet a required count or group figure (4)",
            "U+9577 pinyin 'cháng' (Unihan) instead of 'zhǎng' to meet the required figures of its ranges%s "
            "[common: 3058 uses counted (zhǎng 1879 cháng 1179)]" % forced,
            "U+9576 pinyin 'cháng' (Unihan) instead of 'zhǎng' to meet the required figures of its ranges "
            "[common: 100 uses counted (zhǎng 60 cháng 40)]",
            "U+4E4E pinyin 'hū' (Unihan) instead of 'hú' to meet the required figures%s [common: 100 uses counted]"
            % forced.replace("U+9518..U+957B is 13", "U+4E00..U+9FA5 is 4000"),
            "U+4E87 stroke count 3 instead of 2 to meet the required figures of its ranges [rare]",
            "U+5575 pinyin 'bō' instead of 'bo' to meet the required figures%s [everyday: input-method weight 792]"
            % forced.replace("U+9518..U+957B is 13", "U+4E00..U+9FA5 is 4000"),
            "U+5576 pinyin 'bō' instead of 'bo' to meet the required figures; a common character, it moves to a "
            "reading the standard dictionary gives it that has 40%% of the uses by the shares the input-method "
            "tables state%s [everyday: input-method weight 792]" % forced.replace("U+9518..U+957B is 13",
                                                                                  "U+4E00..U+9FA5 is 4000"),
            "U+5577 pinyin 'bō' instead of 'bo' to meet the required figures; a common character, it moves to a "
            "reading the standard dictionary gives it that has 40%% of the uses by the shares the input-method "
            "tables state%s [everyday: input-method weight 792]" % forced,
            "## Records whose everyday reading by the corpus counts or the current standard dictionary is not",
            "U+7F57 everyday reading luó [common: 30 uses counted]",
        ]
        # cháng has 39 % of 長's uses, and a figure over its ranges forced it; U+9576 names none; hū has 29 % of its
        # character's uses; an everyday character without counts moves only to a reading the standard gives with
        # 30 % of the stated shares or words, and U+5577 names a figure over ranges without it.
        self.assertEqual([line[:6] for line in count_move_faults(report, pinlu, stats)],
                         ["U+9576", "U+4E4E", "U+5575", "U+5577"])

    @unittest.skipUnless(all(os.path.exists(p) for p in DATA), "the Unicode Han database or the input-method "
                         "tables are not installed")
    def test_the_committed_table(self):
        table = reading_stats.load_table(os.path.join(ROOT, "dictionary", "content"))
        data = explicit_values.load(os.path.join(ROOT, "dictionary", "data", "explicit"))
        pinlu = load_counts(UNIHAN_READINGS)
        sources = reading_sources.load()
        variants = dictionaries.unihan_values(dictionaries.UNIHAN_VARIANTS, {"kSimplifiedVariant", "kSemanticVariant",
                                                                             "kTraditionalVariant"})
        with open(CHOICES, encoding="utf-8") as f:
            choices = f.read()
        found = faults(table, pinlu, dictionaries.load_dictionaries(UNIHAN_READINGS), data,
                       named_in_report(CHOICES), sources, variants, dictionaries.count_lines(choices)[0])
        self.assertEqual(found, [], "\n".join(found))
        # A count moves no common character's stroke count, and its reading only to one with 30 % of its uses,
        # where a figure named in the report forces it.
        common = set(pinlu) | {cp for cp in sources.weights if sources.everyday(cp)}
        moved = stroke_faults(table, load_strokes(UNIHAN_STROKES), data, common)
        moved += count_move_faults(choices.splitlines(), pinlu, data.stats)
        self.assertEqual(moved, [], "\n".join(moved))
        for char, pinyin in EXPECTED:
            record = table[ord(char)]
            self.assertEqual((record[0], record[3]), (pinyin, rr.transcribe(pinyin)), char)
        for char, pinyin, zhuyin in OWN_DICTIONARIES:
            self.assertEqual((table[ord(char)][0], table[ord(char)][3]), (pinyin, zhuyin), char)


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
