"""Readings and frequencies of the reading table beyond Unihan: the character tables of three input methods'
dictionaries, as Debian ships them in /usr/share/rime-data.

  * terra_pinyin.dict.yaml (rime-data-terra-pinyin): the readings of a character with their tones;
  * luna_pinyin.dict.yaml (rime-data-luna-pinyin): its readings without tones (a syllable the toned table may
    lack);
  * pinyin_simp.dict.yaml (rime-data-pinyin-simp): a weight per character and syllable, how often the input
    method's users choose it in simplified text: the character's frequency;
  * essay.txt (rime-essay): the input method's vocabulary, a word and its count a line: a character's count is
    the sum over the words that hold it (traditional characters).

Each is a YAML header closed by a line "...", then one entry a line: TEXT, TAB, CODE, and optionally TAB and a
weight (a percentage in the first two, a count in the third). Entries of one character of U+4E00..U+9FA5 give its
readings; "v" stands for "ü" and the "ue" of l and n for "üe". Two things the first two tables say serve as
evidence of which reading is everyday:
  * the shares they state: the percentage of a character's uses a reading has (a reading listed without one beside
    readings with one has what they leave); a character none of whose readings has a percentage states none;
  * their words, each weighted by its count in the vocabulary: a word of several characters is listed with its
    syllables where they are not what the characters' own readings give, so a word of the vocabulary that a table
    does not list reads a character with one reading there that way.
"""

import os

import readingrules as rr

RIME_DIR = "/usr/share/rime-data"
TONED = "terra_pinyin.dict.yaml"
TONELESS = "luna_pinyin.dict.yaml"
WEIGHTED = "pinyin_simp.dict.yaml"
ESSAY = "essay.txt"
FILES = (TONED, TONELESS, WEIGHTED, ESSAY)
PACKAGES = {TONED: "rime-data-terra-pinyin", TONELESS: "rime-data-luna-pinyin", WEIGHTED: "rime-data-pinyin-simp",
            ESSAY: "rime-essay"}

# A character with at least this weight in the weighted table is one that readers meet every day (about 4,600
# characters of the table: the weight of the 4,000th is 82, of the 5,000th 35).
EVERYDAY_WEIGHT = 50


class SourceError(Exception):
    pass


def _syllable(code):
    """The table's spelling of an input code's syllable, None if it spells none."""
    syllable = code.replace("v", "ü")
    if syllable in ("lue", "nue"):
        syllable = syllable[0] + "üe"
    if rr.zhuyin_letters(syllable) is None:
        return None
    return syllable


def _toned_reading(code):
    """(syllable, tone) of a toned code such as "zhu4"; None if it spells none."""
    if not code[-1:].isdigit() or not "1" <= code[-1] <= "5":
        return None
    syllable = _syllable(code[:-1])
    return (syllable, int(code[-1])) if syllable is not None else None


def _vocabulary(path):
    """word -> count of the vocabulary."""
    out = {}
    try:
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, start=1):
                cols = line.rstrip("\n").split("\t")
                if len(cols) < 2 or line.startswith("#"):
                    continue
                if not cols[1].isdigit():
                    raise SourceError("%s:%d: count %r is not a number" % (ESSAY, number, cols[1]))
                out[cols[0]] = out.get(cols[0], 0) + int(cols[1])
    except UnicodeDecodeError as exc:
        raise SourceError("%s: not UTF-8 (%s)" % (ESSAY, exc.reason)) from exc
    except OSError as exc:
        raise SourceError("cannot read %s: %s" % (path, exc.strerror or exc)) from exc
    return out


def _share(text, path):
    """The per cent of a weight column, None where it states none."""
    if not text.endswith("%"):
        return None
    try:
        return float(text[:-1])
    except ValueError:
        raise SourceError("%s: share %r is not a percentage" % (path, text)) from None


def _table(path, essay, reading_of):
    """(readings, shares, words) of a character table (module docstring): cp -> [reading] in the table's order,
    cp -> {reading: per cent} for the characters with a stated share, cp -> {reading: the vocabulary's count of
    the words that read it so}."""
    readings, stated, words, listed = {}, {}, {}, set()
    for cols in _lines(path):
        codes = cols[1].split(" ")
        if len(cols[0]) > 1:
            listed.add(cols[0])
        if len(cols[0]) != len(codes):
            continue
        for ch, code in zip(cols[0], codes):
            reading = reading_of(code)
            if reading is None or not rr.FIRST_CP <= ord(ch) <= rr.LAST_CP:
                continue
            if len(codes) == 1:
                if reading not in readings.setdefault(ord(ch), []):
                    readings[ord(ch)].append(reading)
                    stated.setdefault(ord(ch), {})[reading] = _share(cols[2], path) if len(cols) > 2 else None
            elif essay.get(cols[0]):
                got = words.setdefault(ord(ch), {})
                got[reading] = got.get(reading, 0) + essay[cols[0]]
    for text, count in essay.items():
        if len(text) < 2 or text in listed:
            continue
        for ch in text:
            sole = readings.get(ord(ch), ())
            if len(sole) == 1:
                got = words.setdefault(ord(ch), {})
                got[sole[0]] = got.get(sole[0], 0) + count
    shares = {}
    for cp, got in stated.items():
        given = [share for share in got.values() if share is not None]
        if not given:
            continue
        rest = [reading for reading, share in got.items() if share is None]
        left = max(0.0, 100.0 - sum(given)) / len(rest) if rest else 0.0
        shares[cp] = {reading: (share if share is not None else left) for reading, share in got.items()}
    return readings, shares, words


def _lines(path):
    """The columns of every entry line after the header."""
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
    except OSError as exc:
        raise SourceError("cannot read %s: %s" % (path, exc.strerror or exc)) from exc
    except UnicodeDecodeError as exc:
        raise SourceError("%s: not UTF-8 (%s)" % (path, exc.reason)) from exc
    try:
        start = lines.index("...") + 1
    except ValueError:
        raise SourceError("%s: no line '...' closes the header" % path) from None
    for line in lines[start:]:
        if line and not line.startswith("#") and "\t" in line:
            yield line.split("\t")


def _entries(path):
    """(cp, code, weight text) of every one-character entry of the table range."""
    for cols in _lines(path):
        if len(cols[0]) == 1 and rr.FIRST_CP <= ord(cols[0]) <= rr.LAST_CP:
            yield ord(cols[0]), cols[1], cols[2] if len(cols) > 2 else ""


class Sources:
    """toned: cp -> [(syllable, tone)] in the table's order; toneless: cp -> [syllable]; weights: cp ->
    {syllable: weight}; essay: cp -> its count in the vocabulary; toned_shares: cp -> {(syllable, tone): per
    cent}, toneless_shares: cp -> {syllable: per cent}, the shares the tables state; toned_words: cp ->
    {(syllable, tone): count}, toneless_words: cp -> {syllable: count}, the vocabulary's counts of the words that
    read the character so."""

    def __init__(self):
        self.toned, self.toneless, self.weights, self.essay = {}, {}, {}, {}
        self.toned_shares, self.toneless_shares, self.toned_words, self.toneless_words = {}, {}, {}, {}

    def weight(self, cp):
        """How often the character is chosen, over all its syllables (0 where the weighted table lacks it)."""
        return sum(self.weights.get(cp, {}).values())

    def everyday(self, cp):
        return self.weight(cp) >= EVERYDAY_WEIGHT


def load(folder=RIME_DIR):
    """Sources from the three tables of folder; SourceError names the file (and its package) that is missing."""
    sources = Sources()
    for name in FILES:
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            raise SourceError("%s is absent (install the Debian package %s)" % (path, PACKAGES[name]))
    essay = _vocabulary(os.path.join(folder, ESSAY))
    for text, count in essay.items():
        for ch in text:
            if rr.FIRST_CP <= ord(ch) <= rr.LAST_CP:
                sources.essay[ord(ch)] = sources.essay.get(ord(ch), 0) + count
    toned = _table(os.path.join(folder, TONED), essay, _toned_reading)
    sources.toned, sources.toned_shares, sources.toned_words = toned
    toneless = _table(os.path.join(folder, TONELESS), essay, _syllable)
    sources.toneless, sources.toneless_shares, sources.toneless_words = toneless
    for cp, code, weight in _entries(os.path.join(folder, WEIGHTED)):
        syllable = _syllable(code)
        if syllable is None:
            continue
        if weight and not weight.isdigit():
            raise SourceError("%s: weight %r of %s is not a count" % (WEIGHTED, weight, chr(cp)))
        have = sources.weights.setdefault(cp, {})
        have[syllable] = max(have.get(syllable, 0), int(weight or 0))
    if not sources.toned or not sources.weights:
        raise SourceError("%s holds no reading of U+4E00..U+9FA5" % folder)
    return sources
