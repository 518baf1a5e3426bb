"""Readings and frequencies of the reading table beyond Unihan: the character tables of three input methods'
dictionaries, as Debian ships them in /usr/share/rime-data.

  * terra_pinyin.dict.yaml (rime-data-terra-pinyin): the readings of a character with their tones;
  * luna_pinyin.dict.yaml (rime-data-luna-pinyin): its readings without tones (a syllable the toned table may
    lack);
  * pinyin_simp.dict.yaml (rime-data-pinyin-simp): a weight per character and syllable, how often the input
    method's users choose it in simplified text: the character's frequency, and how its uses divide among its
    syllables.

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
FILES = (TONED, TONELESS, WEIGHTED)
PACKAGES = {TONED: "rime-data-terra-pinyin", TONELESS: "rime-data-luna-pinyin", WEIGHTED: "rime-data-pinyin-simp"}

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
    """toned: cp -> [(syllable, tone)] in the table's order; toneless: cp -> [syllable]; percents: cp ->
    {syllable: percentage} of the toneless table (its entries without one share what the others leave);
    weights: cp -> {syllable: weight}."""

    def __init__(self):
        self.toned, self.toneless, self.percents, self.weights = {}, {}, {}, {}

    def weight(self, cp):
        """How often the character is chosen, over all its syllables (0 where the weighted table lacks it)."""
        return sum(self.weights.get(cp, {}).values())

    def everyday(self, cp):
        return self.weight(cp) >= EVERYDAY_WEIGHT

    def attested(self, cp):
        """The readings of cp in the toned table, then those of the toneless one whose syllable it lacks (tone
        None), in the tables' order."""
        out = list(self.toned.get(cp, []))
        have = {s for s, _ in out}
        out += [(s, None) for s in self.toneless.get(cp, []) if s not in have]
        return out

    def syllable_weights(self, cp):
        """{syllable: weight}: the weighted table's, or, for a character it weighs below EVERYDAY_WEIGHT, the
        toneless table's percentages where that table has the character."""
        if not self.everyday(cp) and cp in self.percents:
            return self.percents[cp]
        return self.weights.get(cp, {})

    def shares(self, cp, readings, counted=None, traditional=()):
        """{reading text: weight} for readings [(text, (syllable, tone))] of cp: each syllable's weight goes to its
        readings with corpus counts (counted: {(syllable, tone): count}, in proportion), else to those the toned
        table gives it or its traditional forms, else to all of them alike. Empty where the tables weigh nothing
        of cp."""
        weights = self.syllable_weights(cp)
        if not any(weights.values()):
            return {}
        counted = counted or {}
        toned = set(self.toned.get(cp, []))
        for other in traditional:
            toned.update(self.toned.get(other, []))
        out = {text: 0.0 for text, _ in readings}
        for syllable, w in sorted(weights.items()):
            of = [(text, parts) for text, parts in readings if parts[0] == syllable]
            with_counts = [(t, counted[p]) for t, p in of if counted.get(p)]
            if with_counts:
                total = sum(n for _, n in with_counts)
                for text, n in with_counts:
                    out[text] += w * n / total
                continue
            pick = [t for t, p in of if p in toned] or [t for t, _ in of]
            for text in pick:
                out[text] += w / len(pick)
        return out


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
    given = {}
    for cp, code, weight in _entries(os.path.join(folder, TONELESS)):
        syllable = _syllable(code)
        if syllable is None or syllable in sources.toneless.setdefault(cp, []):
            continue
        sources.toneless[cp].append(syllable)
        if weight:
            try:
                given.setdefault(cp, {})[syllable] = float(weight[:-1] if weight.endswith("%") else weight)
            except ValueError:
                raise SourceError("%s: weight %r of %s is not a percentage" % (TONELESS, weight, chr(cp))) from None
    for cp, syllables in sources.toneless.items():
        have = given.get(cp, {})
        rest = [s for s in syllables if s not in have]
        left = max(0.0, 100.0 - sum(have.values()))
        sources.percents[cp] = dict(have, **{s: left / len(rest) for s in rest})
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
