"""Every reading of the committed reading table comes from a dictionary, checked against Unihan read here anew.

This check shares no rule with the generator. For each record whose reading no statement fixes:
  * its syllable is one that a dictionary field of Unihan gives the character (kMandarin, kHanyuPinyin,
    kXHC1983, kTGHZ2013, kHanyuPinlu), or choices.txt names the record with the source giving it (a variant's
    reading) or with the complete list that forced it;
  * where Unihan gives it no corpus counts (kHanyuPinlu), it is the dictionaries' first reading (the first of
    kMandarin or of kHanyuPinyin, or a reading of the current standard dictionary kTGHZ2013 where that lacks
    kMandarin's first), unless choices.txt names the list, bound, departure or count that moved it.

Run as a script it exits 77 (skipped) when the Unicode Han database is not installed, and fails instead where the
environment says it runs in CI (CI=true)."""

import bz2
import os
import sys
import unicodedata
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "scripts"))

import explicit_values  # noqa: E402
import reading_stats  # noqa: E402

UNIHAN_READINGS = "/usr/share/unicode/Unihan_Readings.txt.bz2"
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
    out = {"variant": set(), "list": set(), "moved": set()}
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
    return out


def faults(table, stated, dictionaries, choices):
    """One line per record whose reading breaks the rules above."""
    named = named_in_choices(choices)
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
        if "kHanyuPinlu" not in fields and fields and pinyin not in first_readings(fields) \
                and cp not in named["moved"]:
            out.append("U+%04X %s reads %r, not the dictionaries' first reading (%s), and choices.txt names nothing "
                       "that moved it" % (cp, chr(cp), pinyin, " ".join(sorted(first_readings(fields)))))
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
        cls.table = reading_stats.load_table(os.path.join(ROOT, "dictionary", "content"))
        cls.stated = stated_records(explicit_values.load(os.path.join(ROOT, "dictionary", "data", "explicit")))
        with open(CHOICES, encoding="utf-8") as f:
            cls.choices = f.read()

    def test_every_reading_not_stated_comes_from_a_dictionary(self):
        self.assertEqual(faults(self.table, self.stated, self.dictionaries, self.choices), [])

    def test_readings_people_type_are_caught(self):
        table = {cp: list(fields) for cp, fields in self.table.items()}
        lines = []
        for cp, typed in TYPED.items():
            table[cp][0] = typed
            lines.append("U+%04X pinyin %r (the toned input-method table) before Unihan's first, which carries "
                         "less than a tenth of the uses" % (cp, typed))
        choices = self.choices + "\n## Records whose everyday reading is not Unihan's first value\n" + "\n".join(lines)
        before = set(faults(self.table, self.stated, self.dictionaries, self.choices))
        got = [line for line in faults(table, self.stated, self.dictionaries, choices) if line not in before]
        self.assertEqual(sorted(int(line[2:6], 16) for line in got), sorted(TYPED))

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
