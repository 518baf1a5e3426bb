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
weight (a percentage in the first two, a count in the third). Only entries of one character of U+4E00..U+9FA5
whose code spells a syllable of the table are read; "v" stands for "ü" and the "ue" of l and n for "üe".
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


def _entries(path):
    """(cp, code, weight text) of every one-character entry of the table range."""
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
        if not line or line.startswith("#"):
            continue
        cols = line.split("\t")
        if len(cols[0]) != 1 or not rr.FIRST_CP <= ord(cols[0]) <= rr.LAST_CP or len(cols) < 2:
            continue
        yield ord(cols[0]), cols[1], cols[2] if len(cols) > 2 else ""


class Sources:
    """toned: cp -> [(syllable, tone)] in the table's order; toneless: cp -> [syllable]; weights: cp ->
    {syllable: weight}; essay: cp -> its count in the vocabulary."""

    def __init__(self):
        self.toned, self.toneless, self.weights, self.essay = {}, {}, {}, {}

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
    for cp, code, _ in _entries(os.path.join(folder, TONED)):
        if not code[-1:].isdigit() or not "1" <= code[-1] <= "5":
            continue
        syllable = _syllable(code[:-1])
        reading = (syllable, int(code[-1]))
        if syllable is not None and reading not in sources.toned.setdefault(cp, []):
            sources.toned[cp].append(reading)
    for cp, code, _ in _entries(os.path.join(folder, TONELESS)):
        syllable = _syllable(code)
        if syllable is not None and syllable not in sources.toneless.setdefault(cp, []):
            sources.toneless[cp].append(syllable)
    for cp, code, weight in _entries(os.path.join(folder, WEIGHTED)):
        syllable = _syllable(code)
        if syllable is None:
            continue
        if weight and not weight.isdigit():
            raise SourceError("%s: weight %r of %s is not a count" % (WEIGHTED, weight, chr(cp)))
        have = sources.weights.setdefault(cp, {})
        have[syllable] = max(have.get(syllable, 0), int(weight or 0))
    try:
        with open(os.path.join(folder, ESSAY), encoding="utf-8") as f:
            for number, line in enumerate(f, start=1):
                cols = line.rstrip("\n").split("\t")
                if len(cols) < 2 or line.startswith("#"):
                    continue
                if not cols[1].isdigit():
                    raise SourceError("%s:%d: count %r is not a number" % (ESSAY, number, cols[1]))
                for ch in cols[0]:
                    if rr.FIRST_CP <= ord(ch) <= rr.LAST_CP:
                        sources.essay[ord(ch)] = sources.essay.get(ord(ch), 0) + int(cols[1])
    except UnicodeDecodeError as exc:
        raise SourceError("%s: not UTF-8 (%s)" % (ESSAY, exc.reason)) from exc
    if not sources.toned or not sources.weights:
        raise SourceError("%s holds no reading of U+4E00..U+9FA5" % folder)
    return sources
