"""Every reading of the committed reading table comes from a dictionary, checked against Unihan read here anew.

This check shares no rule with the generator. For each record whose reading no statement fixes:
  * its syllable is one that a dictionary field of Unihan gives the character (kMandarin, kHanyuPinyin,
    kXHC1983, kTGHZ2013, kHanyuPinlu), or choices.txt names the record with the source giving it (a variant's
    reading) or with the complete list that forced it;
  * where Unihan gives it no corpus counts (kHanyuPinlu), it is a reading the current standard dictionary
    (kTGHZ2013) gives it or, where it lacks the character, its simplified form (kXHC1983's for a form that stands
    for several), kXHC1983, or its semantic variant (a link only dictionaries of Cantonese make excepted); where
    none gives it, the dictionaries' first reading (the first of kMandarin or of kHanyuPinyin); and among those the
    one expected by this check's own rules (expected_readings): a reviewed exception's, the one its corpus counts or
    its words clearly support, the standard's only one, or, where its words are thin, one its own dictionaries give
    first, unless choices.txt names the evidence that put another of the standard's first or the list, bound,
    departure or count that moved it;
  * a common, everyday or frequent character (corpus counts; an input-method weight of 50 or more; a kFrequency
    or kGradeLevel) reads a reading that its words in the input-method tables or the standard dictionary give
    it, where they give any, unless choices.txt names the complete list that forced another or, for a move only
    for a count, the required figure stated over its ranges that forced it;
  * the characters the published ranking (dictionary/data/ranked.txt) puts among its 5,000 most used that the
    table moves off the readings expected here or off Unihan's first stroke count or the standard zhuyin only for a
    count are exactly those choices.txt names so, each with the required figure stated over its ranges that forced
    it.
The expected readings are worked out by rules the generator does not share: clear support is two thirds of the
counted uses (COUNT_SHARE, COUNT_USES) or of the words' weight (test_reading_guard.py), and a character whose words
are thin is held to its own dictionaries' first readings, not to any order of evidence.

Run as a script it exits 77 (skipped) when the Unicode Han database is not installed, and fails instead where the
environment says it runs in CI (CI=true)."""

import bz2
import os
import re
import sys
import unicodedata
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "scripts"))

import explicit_values  # noqa: E402
import reading_stats  # noqa: E402
import test_reading_guard as guard  # noqa: E402

UNIHAN_READINGS = "/usr/share/unicode/Unihan_Readings.txt.bz2"
UNIHAN_VARIANTS = "/usr/share/unicode/Unihan_Variants.txt.bz2"
UNIHAN_STROKES = "/usr/share/unicode/Unihan_IRGSources.txt.bz2"
UNIHAN_LIKE = "/usr/share/unicode/Unihan_DictionaryLikeData.txt.bz2"
RIME = "/usr/share/rime-data"
RANKED = os.path.join(ROOT, "dictionary", "data", "ranked.txt")
TOP = 5000
DICTIONARY_FIELDS = ("kMandarin", "kHanyuPinyin", "kXHC1983", "kTGHZ2013", "kHanyuPinlu")
CHOICES = os.path.join(ROOT, "dictionary", "data", "choices.txt")
# Statements of these fields fix or imply a record's reading.
READING_FIELDS = {0, 1, 2, 3, 5}


def field_readings(key, value):
    """The readings of one Unihan dictionary field in the order written."""
    out = []
    for entry in value.split():
        if key == "kHanyuPinlu":
            out.append(entry.split("(", 1)[0])
        elif key == "kMandarin":
            out.append(entry)
        else:
            out.extend(r for r in entry.split(":", 1)[-1].split(",") if r)
    return out


def load_dictionaries(path=UNIHAN_READINGS):
    """cp -> {field: [readings]} for the dictionary fields."""
    out = {}
    with bz2.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            cols = line.rstrip("\n").split("\t")
            if len(cols) == 3 and cols[1] in DICTIONARY_FIELDS:
                out.setdefault(int(cols[0][2:], 16), {})[cols[1]] = field_readings(cols[1], cols[2])
    return out


def syllable(pinyin):
    """The reading without its tone mark (ü kept)."""
    decomposed = unicodedata.normalize("NFD", pinyin)
    kept = "".join(ch for ch in decomposed if not ("\u0300" <= ch <= "\u030c") or ch == "\u0308")
    return unicodedata.normalize("NFC", kept)


def first_readings(fields):
    """The readings that count as the dictionaries' first for a character."""
    out = set()
    for key in ("kMandarin", "kHanyuPinyin"):
        if fields.get(key):
            out.add(fields[key][0])
    standard = fields.get("kTGHZ2013", [])
    if standard and fields.get("kMandarin") and fields["kMandarin"][0] not in standard:
        out.update(standard)
    return out


def named_in_choices(text):
    """{'variant': cps, 'list': cps, 'moved': cps}: the records choices.txt names as taking a variant's reading,
    as forced by a complete list, and as moved by a list, bound, departure or count."""
    out = {"variant": set(), "list": set(), "moved": set(), "chosen": set()}
    section = ""
    for line in text.splitlines():
        if line.startswith("## "):
            section = line
            continue
        if not line.startswith("U+"):
            continue
        cp = int(line.split()[0][2:], 16)
        if "a variant's reading" in line:
            out["variant"].add(cp)
        if "to obey the" in line:
            out["list"].add(cp)
        if "moved off their everyday value" in section or "departing" in line:
            out["moved"].add(cp)
        if "everyday reading by the evidence of use" in section and " by the " in line:
            out["chosen"].add(cp)
    return out


def faults(table, stated, dictionaries, choices, variants=None, expected=None):
    """One line per record whose reading breaks the first two rules above (expected: cp -> the readings worked out
    here that it must take, expected_readings)."""
    named = named_in_choices(choices)
    variants, expected = variants or {}, expected or {}
    out = []
    for cp in sorted(table):
        pinyin = table[cp][0]
        if cp in stated or pinyin == "none":
            continue
        fields = dictionaries.get(cp, {})
        given = {syllable(r) for readings in fields.values() for r in readings}
        if syllable(pinyin) not in given and cp not in named["variant"] and cp not in named["list"]:
            out.append("U+%04X %s reads %r, a syllable no dictionary field gives it (%s)"
                       % (cp, chr(cp), pinyin, " ".join(sorted(given)) or "none"))
            continue
        standard = standard_readings(cp, dictionaries, variants)
        allowed = expected.get(cp) or standard or first_readings(fields)
        if "kHanyuPinlu" not in fields and fields and pinyin not in allowed and cp not in named["moved"] \
                and not (cp in named["chosen"] and (pinyin in standard or not standard)):
            out.append("U+%04X %s reads %r, not %s (%s), and choices.txt names nothing that chose or moved it"
                       % (cp, chr(cp), pinyin, "a reading the standard dictionary gives" if standard else
                          "the dictionaries' first reading", " ".join(sorted(allowed))))
    return out


def unihan_values(path, keys):
    """cp -> {key: value} for the given fields of a Unihan file."""
    out = {}
    with bz2.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            cols = line.rstrip("\n").split("\t")
            if len(cols) == 3 and cols[1] in keys:
                out.setdefault(int(cols[0][2:], 16), {})[cols[1]] = cols[2]
    return out


def variants_of(values, cp, key):
    return [c for c in (int(v[2:].split("<")[0], 16) for v in values.get(cp, {}).get(key, "").split()) if c != cp]


# Dictionaries of Cantonese: a semantic variant that only they link says nothing of a Mandarin reading.
CANTONESE = {"kCowles", "kLau", "kMeyerWempe"}


def mandarin_link(variants, cp, other):
    """Whether a dictionary other than one of Cantonese links cp to its semantic variant other."""
    for value in variants.get(cp, {}).get("kSemanticVariant", "").split():
        code, _, sources = value.partition("<")
        if int(code[2:], 16) == other:
            named = {source.split(":")[0] for source in sources.split(",") if source}
            return not named or not named <= CANTONESE
    return True


def own_readings(fields):
    out = []
    for key in DICTIONARY_FIELDS:
        for r in fields.get(key, []):
            if r not in out:
                out.append(r)
    return out


def standard_readings(cp, dictionaries, variants):
    """The readings the standard dictionary gives cp; where it lacks it, those it gives cp's simplified form (or, where
    that form stands for several traditional characters, those the modern dictionary kXHC1983 gives cp); else those
    kXHC1983 gives it; else those of cp's own readings it gives its semantic variant or that variant's simplified
    form; empty where it gives none."""
    fields = dictionaries.get(cp, {})
    if fields.get("kTGHZ2013"):
        return list(dict.fromkeys(fields["kTGHZ2013"]))
    own = own_readings(fields)
    for form in variants_of(variants, cp, "kSimplifiedVariant"):
        given = standard_readings(form, dictionaries, variants) if dictionaries.get(form, {}).get("kTGHZ2013") else []
        if not given:
            continue
        given = [r for r in own_readings(dictionaries[form]) if r in given]
        if len(variants_of(variants, form, "kTraditionalVariant")) < 2:
            return given
        return list(dict.fromkeys(fields.get("kXHC1983", []))) or [r for r in own if r in given] or given
    if fields.get("kXHC1983"):
        return list(dict.fromkeys(fields["kXHC1983"]))
    semantic = [c for c in variants_of(variants, cp, "kSemanticVariant") if mandarin_link(variants, cp, c)]
    for form in semantic + [s for v in semantic for s in variants_of(variants, v, "kSimplifiedVariant")]:
        got = [r for r in own if r in dictionaries.get(form, {}).get("kTGHZ2013", [])]
        if got:
            return got
    return []


def tone_of(pinyin):
    """(syllable, tone) of a marked reading."""
    marks = {"\u0304": 1, "\u0301": 2, "\u030c": 3, "\u0300": 4}
    tone = next((t for m, t in marks.items() if m in unicodedata.normalize("NFD", pinyin)), 5)
    return syllable(pinyin), tone


def ime_code(code, toned):
    """(syllable, tone) or syllable of an input-method code ("zhu4", "zhu"); None if it spells none here."""
    text = code.replace("v", "ü")
    if toned:
        if not code[-1:] in ("1", "2", "3", "4", "5"):
            return None
        text, tone = text[:-1], int(code[-1])
    text = {"lue": "lüe", "nue": "nüe"}.get(text, text)
    return (text, tone) if toned else text


def load_ime(folder=RIME):
    """{toned?: (shares, words)}: cp -> {reading: per cent} the table states, cp -> {reading: the vocabulary's
    count of the words that read it so} (listed words, and the unlisted words of the vocabulary for a character
    the table gives one reading)."""
    essay = {}
    with open(os.path.join(folder, "essay.txt"), encoding="utf-8") as f:
        for line in f:
            cols = line.rstrip("\n").split("\t")
            if len(cols) >= 2 and cols[1].isdigit():
                essay[cols[0]] = essay.get(cols[0], 0) + int(cols[1])
    out = {}
    for name, toned in (("terra_pinyin.dict.yaml", True), ("luna_pinyin.dict.yaml", False)):
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            lines = f.read().split("\n")
        singles, words, listed = {}, {}, set()
        for line in lines[lines.index("...") + 1:]:
            cols = line.split("\t")
            if len(cols) < 2 or line.startswith("#"):
                continue
            codes = [ime_code(c, toned) for c in cols[1].split(" ")]
            if len(cols[0]) > 1:
                listed.add(cols[0])
            if len(codes) != len(cols[0]) or None in codes:
                continue
            if len(codes) == 1:
                share = float(cols[2][:-1]) if len(cols) > 2 and cols[2].endswith("%") else None
                singles.setdefault(ord(cols[0]), {}).setdefault(codes[0], share)
            else:
                for ch, code in zip(cols[0], codes):
                    words.setdefault(ord(ch), {}).setdefault(code, 0)
                    words[ord(ch)][code] += essay.get(cols[0], 0)
        for text, n in essay.items():
            if len(text) > 1 and text not in listed:
                for ch in text:
                    got = singles.get(ord(ch), {})
                    if len(got) == 1:
                        words.setdefault(ord(ch), {}).setdefault(next(iter(got)), 0)
                        words[ord(ch)][next(iter(got))] += n
        shares = {}
        for cp, got in singles.items():
            stated = [v for v in got.values() if v is not None]
            if stated:
                rest = [k for k, v in got.items() if v is None]
                left = max(0.0, 100.0 - sum(stated)) / len(rest) if rest else 0.0
                shares[cp] = {k: (v if v is not None else left) for k, v in got.items()}
        out[toned] = (shares, words)
    return out


def load_counts(path=UNIHAN_READINGS):
    """cp -> {(syllable, tone): corpus count} of kHanyuPinlu."""
    out = {}
    for cp, got in unihan_values(path, {"kHanyuPinlu"}).items():
        for entry in got["kHanyuPinlu"].split():
            reading, _, n = entry.partition("(")
            key = tone_of(reading)
            out.setdefault(cp, {})[key] = out.get(cp, {}).get(key, 0) + int(n.rstrip(")"))
    return out


# Counts clearly support a reading that has COUNT_SHARE of the counted uses of the standard's readings, where the
# most counted has COUNT_USES at least.
COUNT_SHARE = 2 / 3
COUNT_USES = 50


def expected_readings(cp, dictionaries, variants, evidence, counts, exceptions):
    """The readings cp's field 0 is expected to be one of, by rules of this check alone: the one a reviewed exception
    (reading-exceptions.tsv) gives; else the one its corpus counts clearly support (COUNT_SHARE of the counted uses
    of the standard's readings, COUNT_USES at least), else the one its words clearly support (the guard's rule);
    else the one reading the standard dictionary gives it or its forms, where it gives one; where its words are thin,
    the first readings of its own dictionaries (the guard's dictionary_firsts) among the standard's; else the
    readings the standard gives. None where none of them says anything."""
    if cp in exceptions:
        return {exceptions[cp][0]}
    standard = standard_readings(cp, dictionaries, variants)
    counted = {r: counts.get(cp, {}).get(tone_of(r), 0) for r in standard}
    total = sum(counted.values())
    if counted and total:
        top = max(counted, key=lambda r: (counted[r], r))
        if counted[top] >= COUNT_USES and counted[top] >= COUNT_SHARE * total:
            return {top}
    clear = evidence.clear(cp)
    if clear is not None:
        return {clear}
    if len(set(standard)) == 1:
        return set(standard)
    if sum(evidence.weights(cp).values()) < guard.WORD_WEIGHT and evidence.firsts.get(cp):
        return set(evidence.firsts[cp]) & set(standard) or set(evidence.firsts[cp])
    return set(standard) or None


def load_ranked(path=RANKED, top=TOP):
    """The code points the published ranking puts among its top most used."""
    out = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            cols = line.rstrip("\n").split("\t")
            if not line.startswith("#") and len(cols) >= 2 and int(cols[0]) <= top:
                out.add(int(cols[1][2:], 16))
    return out


def count_lines(choices):
    """cp -> line of the records choices.txt names as moved only for a count; and the records it names as moved
    for a list, bound or departure."""
    counted, listed, section = {}, set(), ""
    for line in choices.splitlines():
        if line.startswith("## "):
            section = line
        elif line.startswith("U+") and "only to meet a required count" in section:
            counted[int(line[2:6], 16)] = line
        elif line.startswith("U+") and "to obey a complete list" in section:
            listed.add(int(line[2:6], 16))
    return counted, listed


# The figures choices.txt names as forcing a character readers know off its everyday values, and each of them.
FORCED = re.compile(r"; forced by (.+?): no table meets ")
FORCING_FIGURE = re.compile(r"([a-z0-9-]+) over (\S+) is (\S+) \(")


def forcing_faults(cp, line, stats):
    """What is wrong with the figures a line of choices.txt names as forcing cp to move: none named, or one that is
    no required figure stated over ranges that hold cp. stats: the stat lines of the statements, (ranges, name,
    value, where)."""
    m = FORCED.search(line)
    named = FORCING_FIGURE.findall(m.group(1)) if m else []
    if not named:
        return ["U+%04X %s: choices.txt does not name the figure that forced it" % (cp, chr(cp))]
    stated = {(name, str(ranges), value): ranges for ranges, name, value, _ in stats}
    return ["U+%04X %s: the figure named as forcing it, %s over %s is %s, is %s" % (
        cp, chr(cp), name, ranges, value, "not stated" if (name, ranges, value) not in stated else
        "stated over ranges without it") for name, ranges, value in named
        if cp not in stated.get((name, ranges, value), ())]


def count_move_faults(table, stated, strokes_fixed, ranked, expected, strokes, choices, stats):
    """The characters of ranked whose record leaves its expected pinyin (expected: cp -> readings) or Unihan's first
    stroke count only for a count, set against those choices.txt names so: one line per difference, and per named
    line that does not name a required figure over its ranges as the one that forced it."""
    counted, listed = count_lines(choices)
    # Zhuyin that departs though no statement asks it to (the report says "departing in" without "as stated").
    departing = {int(line[2:6], 16) for line in choices.splitlines()
                 if line.startswith("U+") and ", departing in " in line and "as stated" not in line}
    out = []
    for cp in sorted(ranked):
        if cp in stated or cp in listed or cp not in table:
            continue
        moved = table[cp][0] not in (expected.get(cp) or {table[cp][0]}) or cp in departing or (
            cp not in strokes_fixed and cp in strokes and table[cp][4] != str(strokes[cp]))
        if moved and cp not in counted:
            out.append("U+%04X %s moved (%s %s strokes), but choices.txt does not name it as moved for a count"
                       % (cp, chr(cp), table[cp][0], table[cp][4]))
        elif cp in counted and not moved:
            out.append("U+%04X %s is named as moved for a count, but keeps its everyday values" % (cp, chr(cp)))
        elif cp in counted:
            out += forcing_faults(cp, counted[cp], stats)
    return out


def supported_readings(cp, dictionaries, variants, ime):
    """The readings of cp that the standard dictionary or the input-method tables' words (those the vocabulary
    counts) give it or its traditional form."""
    out = set(standard_readings(cp, dictionaries, variants))
    forms = [cp] + variants_of(variants, cp, "kTraditionalVariant")
    toned = {r for f in forms for r, n in ime[True][1].get(f, {}).items() if n}
    toneless = {r for f in forms for r, n in ime[False][1].get(f, {}).items() if n}
    for r in own_readings(dictionaries.get(cp, {})):
        if tone_of(r) in toned or (not toned and syllable(r) in toneless):
            out.add(r)
    return out


def stated_records(data):
    return {cp for cp, field, _, _ in data.values if field in READING_FIELDS} | {
        cp for kind, ranges, cps, _ in data.lists if kind == "none" for cp in cps}


# The characters that once read as people type them, with those readings and the lines the report gave them.
TYPED = {
    0x4E36: "diǎn", 0x5C76: "dào", 0x808B: "lè", 0x58AC: "dí", 0x5902: "zhōng", 0x5DFF: "pó", 0x5918: "wān",
    0x6805: "shān", 0x6B91: "jīng", 0x6D00: "zhōu", 0x9356: "zhēn", 0x5903: "yíng",
}


@unittest.skipUnless(os.path.exists(UNIHAN_READINGS), "the Unicode Han database is not installed")
class DictionaryReadingsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dictionaries = load_dictionaries()
        cls.variants = unihan_values(UNIHAN_VARIANTS, {"kSimplifiedVariant", "kSemanticVariant",
                                                       "kTraditionalVariant"})
        cls.ime = load_ime() if os.path.exists(os.path.join(RIME, "essay.txt")) else None
        cls.expected = {}
        if all(os.path.exists(p) for p in guard.DATA):
            evidence = guard.load_evidence(range(0x4E00, 0x9FA6))
            counts, exceptions = load_counts(), guard.load_exceptions()
            cls.expected = {cp: expected_readings(cp, cls.dictionaries, cls.variants, evidence, counts, exceptions)
                            for cp in cls.dictionaries}
        cls.table = reading_stats.load_table(os.path.join(ROOT, "dictionary", "content"))
        cls.data = explicit_values.load(os.path.join(ROOT, "dictionary", "data", "explicit"))
        cls.stated = stated_records(cls.data)
        with open(CHOICES, encoding="utf-8") as f:
            cls.choices = f.read()

    def test_every_reading_not_stated_comes_from_a_dictionary(self):
        found = faults(self.table, self.stated, self.dictionaries, self.choices, self.variants, self.expected)
        self.assertEqual(found, [], "\n".join(found))

    @unittest.skipUnless(os.path.exists(os.path.join(RIME, "essay.txt")), "the input-method tables are not installed")
    def test_common_characters_read_what_their_words_or_the_standard_give(self):
        ime = self.ime
        weights = {}
        with open(os.path.join(RIME, "pinyin_simp.dict.yaml"), encoding="utf-8") as f:
            lines = f.read().split("\n")
        for line in lines[lines.index("...") + 1:]:
            cols = line.split("\t")
            if len(cols) == 3 and len(cols[0]) == 1 and cols[2].isdigit():
                weights[(ord(cols[0]), cols[1])] = max(weights.get((ord(cols[0]), cols[1]), 0), int(cols[2]))
        weight = {}
        for (cp, _), n in weights.items():
            weight[cp] = weight.get(cp, 0) + n
        ranked = unihan_values(UNIHAN_LIKE, {"kFrequency", "kGradeLevel"})
        counted, listed = count_lines(self.choices)
        found = []
        for cp in sorted(self.table):
            fields = self.dictionaries.get(cp, {})
            if cp in self.stated or cp in listed or not ("kHanyuPinlu" in fields or weight.get(cp, 0) >= 50
                                                         or cp in ranked):
                continue
            supported = supported_readings(cp, self.dictionaries, self.variants, ime)
            forced = cp in counted and not forcing_faults(cp, counted[cp], self.data.stats)
            if supported and self.table[cp][0] not in supported and not forced:
                found.append("U+%04X %s reads %r; its words and the standard dictionary give %s"
                             % (cp, chr(cp), self.table[cp][0], " ".join(sorted(supported))))
        self.assertEqual(found, [], "\n".join(found))

    @unittest.skipUnless(os.path.exists(os.path.join(RIME, "essay.txt")) and all(os.path.exists(p) for p in guard.DATA),
                         "the input-method tables or the word lists are not installed")
    def test_the_most_used_characters_moved_for_a_count_are_named_with_the_figure(self):
        ranked = load_ranked()
        strokes = {cp: int(got["kTotalStrokes"].split()[0])
                   for cp, got in unihan_values(UNIHAN_STROKES, {"kTotalStrokes"}).items()}
        data = self.data
        fixed = {cp for cp, field, _, _ in data.values if field in (4, 5)} | {
            cp for _, _, cps, _ in data.stroke_lists for cp in cps}
        found = count_move_faults(self.table, self.stated, fixed, ranked, self.expected, strokes, self.choices,
                                  data.stats)
        self.assertEqual(found, [], "\n".join(found))

    def test_readings_people_type_are_caught(self):
        table = {cp: list(fields) for cp, fields in self.table.items()}
        lines = []
        for cp, typed in TYPED.items():
            table[cp][0] = typed
            lines.append("U+%04X pinyin %r (the toned input-method table) before Unihan's first, which carries "
                         "less than a tenth of the uses" % (cp, typed))
        choices = self.choices + "\n## Records whose everyday reading is not Unihan's first value\n" + "\n".join(lines)
        before = set(faults(self.table, self.stated, self.dictionaries, self.choices, self.variants, self.expected))
        got = [line for line in faults(table, self.stated, self.dictionaries, choices, self.variants, self.expected)
               if line not in before]
        self.assertEqual(sorted(int(line[2:6], 16) for line in got), sorted(TYPED))

    def test_a_count_move_names_a_stated_figure_over_its_ranges(self):
        ranges, name, value, _ = self.data.stats[0]
        inside = min(ranges)
        line = "U+%04X pinyin 'x' instead of 'y' to meet the required figures of its ranges (it changes %s)" % (
            inside, name)
        forced = "; forced by %s over %s is %s (f.tsv:1 (tag)): no table meets it while it keeps them" % (
            name, ranges, value)
        cases = [
            (inside, line, ["does not name the figure"]),
            (inside, line + forced, []),
            (inside, line + forced.replace(" is %s " % value, " is 9999 "), ["is not stated"]),
            (inside - 1, line + forced, ["stated over ranges without it"]),
        ]
        for cp, text, want in cases:
            got = forcing_faults(cp, text, self.data.stats)
            self.assertEqual(len(got), len(want), (text, got))
            for fault, part in zip(got, want):
                self.assertIn(part, fault)

    def test_expected_readings_follow_clear_use_else_the_own_dictionaries(self):
        # 轧-like: thin counts (21) and no words leave it to its own dictionaries; ample counts or clear words decide;
        # a reviewed exception names the one reading; a single standard reading is the one.
        dictionaries = {0x4E00: {"kMandarin": ["yà"], "kTGHZ2013": ["yà", "zhá"], "kXHC1983": ["gá", "yà", "zhá"]},
                        0x4E01: {"kMandarin": ["tòu"], "kHanyuPinyin": ["tòu", "xiù"]}, 0x4E02: {"kTGHZ2013": ["xiù"]}}
        variants = {0x4E01: {"kSemanticVariant": "U+4E02<kMatthews"}}
        firsts = {0x4E00: {"yà", "gá"}, 0x4E01: {"tòu"}}
        split = {("ya", 4): 201, ("zha", 2): 161}
        cases = [
            (0x4E00, {}, {("ya", 4): 21}, {}, {"yà"}),
            (0x4E00, split, {("ya", 4): 21}, {}, {"yà", "zhá"}),  # ample words, split: any the standard gives
            (0x4E00, {("zha", 2): 300}, {("ya", 4): 21}, {}, {"zhá"}),
            (0x4E00, split, {("zha", 2): 60, ("ya", 4): 21}, {}, {"zhá"}),
            (0x4E00, {}, {}, {0x4E00: ("zhá", "evidence")}, {"zhá"}),
            (0x4E01, {}, {}, {}, {"xiù"}),
        ]
        for cp, words, counted, exceptions, want in cases:
            evidence = guard.Evidence(({cp: words}, {}), {}, set(), firsts)
            got = expected_readings(cp, dictionaries, variants, evidence, {cp: counted}, exceptions)
            self.assertEqual(got, want, (cp, words, counted, exceptions))
        # A semantic variant only a Cantonese dictionary links gives no reading: its own dictionaries' first does.
        variants[0x4E01]["kSemanticVariant"] = "U+4E02<kMeyerWempe"
        evidence = guard.Evidence(({}, {}), {}, set(), firsts)
        self.assertEqual(expected_readings(0x4E01, dictionaries, variants, evidence, {}, {}), {"tòu"})

    def test_a_named_move_or_variant_reading_is_accepted(self):
        fields = {0x4E36: {"kMandarin": ["zhǔ"]}}
        cases = [
            ("zhǔ", "", []),
            ("zhù", "", ["not the dictionaries' first"]),
            ("zhù", "## Records moved off their everyday value only to meet a count\nU+4E36 pinyin 'zhù'", []),
            ("diǎn", "", ["no dictionary field"]),
            ("diǎn", "## Records whose everyday reading is not Unihan's first\nU+4E36 pinyin 'diǎn' (Unihan, a variant's "
                     "reading)", ["not the dictionaries' first"]),
            ("diǎn", "## Records moved off their everyday value to obey a complete list\nU+4E36 pinyin 'diǎn' "
                     "(Unihan, a variant's reading) instead of 'zhǔ' to obey the neutral list", []),
        ]
        for pinyin, choices, want in cases:
            got = faults({0x4E36: [pinyin]}, set(), fields, choices)
            self.assertEqual(len(got), len(want), (pinyin, choices, got))
            for line, text in zip(got, want):
                self.assertIn(text, line)


if __name__ == "__main__":
    if not os.path.exists(UNIHAN_READINGS):
        if os.environ.get("CI") == "true":
            print("FAILED: %s is absent; CI must install unicode-data (scripts/install-deps.sh)" % UNIHAN_READINGS)
            sys.exit(1)
        print("SKIPPED: %s is absent" % UNIHAN_READINGS)
        sys.exit(77)
    unittest.main()
