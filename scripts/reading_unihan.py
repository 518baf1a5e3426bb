"""The readings generator's sources, as read: what the Unicode Han database (Unihan) says of each character of
U+4E00..U+9FA5 (its readings in the dictionary fields with their corpus counts, stroke counts, variants, Chinese
sources and frequency ranks), and the published character ranking (dictionary/data/ranked.txt). The input-method
tables are read by reading_sources.py. The rules that use them are in reading_frequency.py."""

import bz2
import collections
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import readingrules as rr  # noqa: E402
from explicit_values import cp_name  # noqa: E402


class InputError(Exception):
    pass


UNIHAN_READING_KEYS = ("kMandarin", "kHanyuPinyin", "kXHC1983", "kTGHZ2013", "kHanyuPinlu")

# Variant relations whose characters share readings: traditional/simplified, semantic and shape (z-) variants.
VARIANT_KEYS = ("kTraditionalVariant", "kSimplifiedVariant", "kSemanticVariant", "kZVariant")

# Sources of kAlternateTotalStrokes that write the Chinese form of a glyph (mainland, Hong Kong, Macao, Taiwan).
CHINESE_SOURCES = set("GHMT")
CHINESE_IRG_KEYS = ("kIRG_GSource", "kIRG_HSource", "kIRG_MSource", "kIRG_TSource")

# Dictionaries of Cantonese: a semantic variant only they link is the same word in Cantonese usage, which says
# nothing of a Mandarin reading.
CANTONESE_SOURCES = {"kCowles", "kLau", "kMeyerWempe"}

# Radical and residual strokes: the Kangxi dictionary's, then Unicode's own (radical number, "'" for a simplified
# radical; then the strokes beyond the radical).
RADICAL_KEYS = ("kRSKangXi", "kRSUnicode")

UNIHAN_FILES = (
    ("Unihan_Readings.txt.bz2", UNIHAN_READING_KEYS),
    ("Unihan_IRGSources.txt.bz2", ("kTotalStrokes", "kRSUnicode") + CHINESE_IRG_KEYS),
    ("Unihan_DictionaryLikeData.txt.bz2", ("kFrequency", "kGradeLevel", "kAlternateTotalStrokes")),
    ("Unihan_RadicalStrokeCounts.txt.bz2", ("kRSKangXi",)),
    ("Unihan_Variants.txt.bz2", VARIANT_KEYS),
    ("Unihan_OtherMappings.txt.bz2", ("kTGH",)),
)

# The levels of the General Standard table of characters (kTGH): the index each level ends at.
TABLE_LEVELS = (3500, 6500, 8105)


class Han:
    """What Unihan says of one character that the table uses.

    readings: its own Mandarin readings in order (kMandarin, kHanyuPinyin, kXHC1983, kTGHZ2013, kHanyuPinlu);
    mandarin: the readings of kMandarin alone (its customary reading first);
    variant_readings: the readings of its variants that it lacks; strokes: its kTotalStrokes values;
    other_strokes: further counts of a Chinese form of its glyph (kAlternateTotalStrokes of a Chinese source, the
    kTotalStrokes of a shape variant with a Chinese source); radical_strokes: the counts its radical and residual
    strokes add up to (kRSKangXi, then kRSUnicode, the radical counted as the characters filed under it write it),
    for a character with a Chinese source only; pinlu: {(syllable, tone): corpus count};
    standard: the readings of the current standard dictionary (kTGHZ2013), empty where it lacks the character;
    modern: the readings the modern standard dictionary of 1983 (kXHC1983) lists the character under;
    standard_forms: [(cp, readings)] of the forms the standard gives where it lacks the character: its simplified
    and semantic variants, then the simplified forms of its semantic variants, in that order (a semantic variant
    that only dictionaries of Cantonese link left out);
    simplified_standard: [(cp, readings, merges)] of its simplified forms other than itself that the standard gives
    (any code point), with their own readings the standard gives in Unihan's order, and whether the form stands for
    several traditional characters;
    frequency, grade: kFrequency and kGradeLevel (None if absent); variants: the variant characters;
    traditional, simplified: its traditional and simplified forms other than itself (kTraditionalVariant,
    kSimplifiedVariant); traditional_only: whether it has simplified forms and is none of them itself (a character
    simplified text does not write); traditional_text: the characters traditional text writes for it (its
    traditional forms, itself among them where it is one; itself where it has none); level: its level in the General Standard table of characters (kTGH), that of
    its simplified form for a traditional one, None outside the table; index: its index there (likewise)."""

    __slots__ = ("readings", "mandarin", "standard", "modern", "standard_forms", "simplified_standard",
                 "variant_readings", "strokes", "other_strokes", "radical_strokes", "pinlu", "frequency", "grade",
                 "variants", "traditional", "simplified", "traditional_only", "traditional_text", "level", "index")

    def __init__(self):
        self.readings, self.variant_readings, self.strokes, self.other_strokes = [], [], [], []
        self.mandarin = []
        self.standard, self.modern, self.standard_forms, self.simplified_standard = [], [], [], []
        self.radical_strokes, self.traditional, self.simplified = [], [], []
        self.pinlu, self.frequency, self.grade, self.variants = {}, None, None, []
        self.traditional_only, self.traditional_text, self.level, self.index = False, [], None, None


def _readings_of(key, value):
    """The readings of one Unihan field, in the order written; for kHanyuPinlu (reading, count) pairs."""
    if key == "kMandarin":
        return value.split()
    if key == "kHanyuPinlu":
        out = []
        for entry in value.split():
            reading, _, count = entry.partition("(")
            if not reading or not count.endswith(")") or not count[:-1].isdigit():
                raise InputError("Unihan kHanyuPinlu entry %r is not reading(count)" % entry)
            out.append((reading, int(count[:-1])))
        return out
    out = []
    for entry in value.split():
        if ":" not in entry:
            raise InputError("Unihan %s entry %r has no reading" % (key, entry))
        out.extend(r for r in entry.split(":", 1)[1].split(",") if r)
    return out


def _cp_of(text):
    if not text.startswith("U+"):
        raise InputError("%r is not a Unihan code point" % text)
    return int(text[2:].split("<", 1)[0], 16)


def _radical_strokes(fields):
    """Radical ("120", "120'") -> the strokes it is written with in the characters filed under it: the count
    kTotalStrokes less the residual strokes of kRSUnicode gives most often (the smaller on a tie). A radical
    written in a shorter form inside characters (氵 for 水) is counted in that form."""
    tally = collections.defaultdict(collections.Counter)
    for got in fields.values():
        total = got.get("kTotalStrokes", "").split()
        entry = got.get("kRSUnicode", "").split()
        if not total or not entry or not total[0].isdigit():
            continue
        radical, _, residual = entry[0].partition(".")
        if residual.lstrip("-").isdigit():
            tally[radical][int(total[0]) - int(residual)] += 1
    return {radical: min(counts, key=lambda n: (-counts[n], n)) for radical, counts in tally.items()}


def _standard_forms(cp, fields):
    """[(form, its kTGHZ2013 readings)] of the simplified and semantic variants of cp, then of the simplified
    forms of its semantic variants, for those the standard dictionary gives. A semantic variant that only
    dictionaries of Cantonese link (CANTONESE_SOURCES) is left out."""
    def of(other, key):
        return [c for c in map(_cp_of, fields.get(other, {}).get(key, "").split()) if c != cp]

    def mandarin_link(entry):
        sources = {source.partition(":")[0] for source in entry.partition("<")[2].split(",") if source}
        return not sources or not sources <= CANTONESE_SOURCES

    semantic = [c for c in map(_cp_of, filter(mandarin_link, fields.get(cp, {}).get("kSemanticVariant", "").split()))
                if c != cp]
    forms = of(cp, "kSimplifiedVariant") + semantic + [s for v in semantic for s in of(v, "kSimplifiedVariant")]
    out = []
    for form in forms:
        readings = _readings_of("kTGHZ2013", fields.get(form, {}).get("kTGHZ2013", ""))
        if readings and form not in [f for f, _ in out]:
            out.append((form, readings))
    return out


def _table_index(cp, fields, simplified):
    """The index of cp in the General Standard table (kTGH "2013:INDEX"), or the smallest of its simplified forms'
    for a traditional character; None outside the table."""
    def index(c):
        value = fields.get(c, {}).get("kTGH", "")
        got = [int(v.split(":", 1)[1]) for v in value.split() if v.split(":", 1)[-1].isdigit()]
        return min(got) if got else None

    own = index(cp)
    if own is not None:
        return own
    forms = [i for i in map(index, simplified) if i is not None]
    return min(forms) if forms else None


def load_unihan(folder):
    """cp -> Han for U+4E00..U+9FA5."""
    fields = {}
    for name, keys in UNIHAN_FILES:
        path = os.path.join(folder, name)
        try:
            with bz2.open(path, "rt", encoding="utf-8") as f:
                for line in f:
                    if line.startswith("#") or not line.strip():
                        continue
                    cols = line.rstrip("\n").split("\t")
                    if len(cols) != 3 or cols[1] not in keys:
                        continue
                    fields.setdefault(_cp_of(cols[0]), {})[cols[1]] = cols[2]
        except OSError as exc:
            raise InputError("cannot read %s: %s" % (path, exc.strerror or exc)) from exc

    def readings(cp):
        out = []
        for key in UNIHAN_READING_KEYS:
            for reading in _readings_of(key, fields.get(cp, {}).get(key, "")):
                reading = reading[0] if key == "kHanyuPinlu" else reading
                if reading not in out:
                    out.append(reading)
        return out

    def strokes(cp):
        return [int(s) for s in fields.get(cp, {}).get("kTotalStrokes", "").split()]

    radicals = _radical_strokes(fields)

    def radical_counts(cp):
        out = []
        for key in RADICAL_KEYS:
            for entry in fields.get(cp, {}).get(key, "").split():
                radical, _, residual = entry.partition(".")
                if radical in radicals and residual.lstrip("-").isdigit() and radicals[radical] + int(residual) > 0:
                    n = radicals[radical] + int(residual)
                    if n not in out:
                        out.append(n)
        return out

    variants = collections.defaultdict(list)
    for cp, got in sorted(fields.items()):
        for key in VARIANT_KEYS:
            for item in got.get(key, "").split():
                other = _cp_of(item)
                for a, b in ((cp, other), (other, cp)):
                    if a != b and (b, key) not in variants[a]:
                        variants[a].append((b, key))
    unihan = {}
    for cp in range(rr.FIRST_CP, rr.LAST_CP + 1):
        got = fields.get(cp, {})
        han = Han()
        han.readings = readings(cp)
        han.mandarin = _readings_of("kMandarin", got.get("kMandarin", ""))
        han.standard = _readings_of("kTGHZ2013", got.get("kTGHZ2013", ""))
        han.modern = list(dict.fromkeys(_readings_of("kXHC1983", got.get("kXHC1983", ""))))
        if not han.standard:
            han.standard_forms = _standard_forms(cp, fields)
        han.strokes = strokes(cp)
        han.traditional = [t for t in map(_cp_of, got.get("kTraditionalVariant", "").split()) if t != cp]
        han.traditional_text = list(map(_cp_of, got.get("kTraditionalVariant", "").split())) or [cp]
        simplified = list(map(_cp_of, got.get("kSimplifiedVariant", "").split()))
        han.simplified = [t for t in simplified if t != cp]
        han.traditional_only = bool(simplified) and cp not in simplified
        for form in han.simplified if not han.standard else ():
            given = _readings_of("kTGHZ2013", fields.get(form, {}).get("kTGHZ2013", ""))
            if given:
                merges = len([t for t in map(_cp_of, fields[form].get("kTraditionalVariant", "").split())
                              if t != form]) > 1
                han.simplified_standard.append((form, [r for r in readings(form) if r in given], merges))
        han.index = _table_index(cp, fields, simplified)
        if han.index is not None:
            han.level = next(n for n, end in enumerate(TABLE_LEVELS, start=1) if han.index <= end)
        for reading, count in _readings_of("kHanyuPinlu", got.get("kHanyuPinlu", "")):
            parts = rr.split_pinyin(reading)
            if parts is not None:
                han.pinlu[parts] = han.pinlu.get(parts, 0) + count
        if got.get("kFrequency", "").isdigit():
            han.frequency = int(got["kFrequency"])
        if got.get("kGradeLevel", "").isdigit():
            han.grade = int(got["kGradeLevel"])
        # Simplified and traditional forms first, then semantic, then shape variants.
        ordered = sorted(variants.get(cp, []), key=lambda v: (VARIANT_KEYS.index(v[1]) // 2, v[0]))
        for other, key in ordered:
            if other not in han.variants:
                han.variants.append(other)
            for reading in readings(other):
                if reading not in han.readings and reading not in han.variant_readings:
                    han.variant_readings.append(reading)
            chinese = any(k in fields.get(other, {}) for k in CHINESE_IRG_KEYS)
            if key == "kZVariant" and chinese:
                for n in strokes(other):
                    if n not in han.strokes and n not in han.other_strokes:
                        han.other_strokes.append(n)
        for entry in got.get("kAlternateTotalStrokes", "").split():
            n, _, sources = entry.partition(":")
            if n.isdigit() and CHINESE_SOURCES & set(sources) and int(n) not in han.strokes + han.other_strokes:
                han.other_strokes.append(int(n))
        if any(k in got for k in CHINESE_IRG_KEYS):
            han.radical_strokes = [n for n in radical_counts(cp) if n not in han.strokes + han.other_strokes]
        unihan[cp] = han
    if not any(han.strokes for han in unihan.values()):
        raise InputError("%s gives no kTotalStrokes in U+4E00..U+9FA5" % folder)
    return unihan


def load_ranked(path):
    """cp -> summed count of the published character ranking (dictionary/data/ranked.txt, written by
    scripts/derive_ranking.py): lines "RANK<TAB>U+XXXX<TAB>CHARACTER<TAB>COUNT", "#" starts a comment."""
    out = {}
    try:
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, start=1):
                if line.startswith("#") or not line.strip():
                    continue
                cols = line.rstrip("\n").split("\t")
                try:
                    cp = _cp_of(cols[1])
                    if len(cols) != 4 or not cols[3].isdigit() or chr(cp) != cols[2]:
                        raise InputError("")
                except (InputError, ValueError, IndexError):
                    raise InputError("%s:%d: %r is not RANK, code point, character, count" % (
                        path, number, line.rstrip("\n"))) from None
                if not rr.FIRST_CP <= cp <= rr.LAST_CP:
                    raise InputError("%s:%d: %s is outside the table" % (path, number, cp_name(cp)))
                out[cp] = int(cols[3])
    except OSError as exc:
        raise InputError("cannot read %s: %s" % (path, exc.strerror or exc)) from exc
    return out
