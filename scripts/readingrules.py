"""Rules of the dictionary's reading record: pinyin spelling, the derived fields and the zhuyin transcription.

Shared by gen_readings.py (which writes the compiled-in table) and reading_stats.py (which reports on it).
Python standard library only.
"""

import functools

FIRST_CP = 0x4E00
LAST_CP = 0x9FA5

NONE_PINYIN = "none"
NONE_ZHUYIN = ".\u310b\u3128\u3125"  # ASCII full stop, then ㄋㄨㄥ

TONE_SIGNS = {1: "", 2: "\u02ca", 3: "\u02c7", 4: "\u02cb"}
NEUTRAL_DOT = "\u00b7"

# Marked letters: letter -> (plain letter, tone). Only these may stand in field 0.
_MARKS = {
    "a": "āáǎà", "e": "ēéěè", "i": "īíǐì", "o": "ōóǒò", "u": "ūúǔù", "ü": "ǖǘǚǜ",
}
MARKED = {}
for _plain, _forms in _MARKS.items():
    for _tone, _ch in enumerate(_forms, start=1):
        MARKED[_ch] = (_plain, _tone)
MARKED["ň"] = ("n", 3)
del MARKED["ǖ"]  # never used by the table

PLAIN_LETTERS = set("abcdefghijklmnopqrstuwxyz") | {"ü"}

INITIALS = [
    ("zh", "ㄓ"), ("ch", "ㄔ"), ("sh", "ㄕ"),
    ("b", "ㄅ"), ("p", "ㄆ"), ("m", "ㄇ"), ("f", "ㄈ"), ("d", "ㄉ"), ("t", "ㄊ"), ("n", "ㄋ"), ("l", "ㄌ"),
    ("g", "ㄍ"), ("k", "ㄎ"), ("h", "ㄏ"), ("j", "ㄐ"), ("q", "ㄑ"), ("x", "ㄒ"), ("r", "ㄖ"),
    ("z", "ㄗ"), ("c", "ㄘ"), ("s", "ㄙ"),
]

FINALS = {
    "a": "ㄚ", "o": "ㄛ", "e": "ㄜ", "ê": "ㄝ", "ai": "ㄞ", "ei": "ㄟ", "ao": "ㄠ", "ou": "ㄡ",
    "an": "ㄢ", "en": "ㄣ", "ang": "ㄤ", "eng": "ㄥ", "ong": "ㄨㄥ", "er": "ㄦ",
    "i": "ㄧ", "ia": "ㄧㄚ", "io": "ㄧㄛ", "ie": "ㄧㄝ", "iai": "ㄧㄞ", "iao": "ㄧㄠ", "iu": "ㄧㄡ",
    "ian": "ㄧㄢ", "in": "ㄧㄣ", "iang": "ㄧㄤ", "ing": "ㄧㄥ", "iong": "ㄩㄥ",
    "u": "ㄨ", "ua": "ㄨㄚ", "uo": "ㄨㄛ", "uai": "ㄨㄞ", "ui": "ㄨㄟ", "uan": "ㄨㄢ", "un": "ㄨㄣ",
    "uang": "ㄨㄤ", "ueng": "ㄨㄥ",
    "ü": "ㄩ", "üe": "ㄩㄝ", "üan": "ㄩㄢ", "ün": "ㄩㄣ",
}

# y- and w- spellings: syllable -> final as written after an initial.
Y_W = {
    "yi": "i", "ya": "ia", "yo": "io", "ye": "ie", "yai": "iai", "yao": "iao", "you": "iu", "yan": "ian",
    "yin": "in", "yang": "iang", "ying": "ing", "yong": "iong", "yu": "ü", "yue": "üe", "yuan": "üan",
    "yun": "ün",
    "wu": "u", "wa": "ua", "wo": "uo", "wai": "uai", "wei": "ui", "wan": "uan", "wen": "un", "wang": "uang",
    "weng": "ueng",
}

# Syllables without a vowel letter, and the interjection ê.
SPECIAL = {"m": "ㄇ", "n": "ㄫ", "ng": "ㄫ", "hm": "ㄏㄇ", "hng": "ㄏㄫ", "ê": "ㄝ"}

BARE_INITIAL = {"zhi", "chi", "shi", "ri", "zi", "ci", "si"}


@functools.lru_cache(maxsize=None)
def split_pinyin(text):
    """Returns (syllable, tone) of a field-0 text, the syllable unmarked with ü kept; None if the text is
    not a well-formed field 0 (unknown letters, two marks, combining marks)."""
    if not text:
        return None
    if text == NONE_PINYIN:
        return (NONE_PINYIN, 5)
    tone = 5
    letters = []
    for ch in text:
        if ch in MARKED:
            if tone != 5:
                return None
            plain, tone = MARKED[ch]
            letters.append(plain)
        elif ch in PLAIN_LETTERS:
            letters.append(ch)
        else:
            return None
    syllable = "".join(letters)
    if zhuyin_letters(syllable) is None:
        return None
    return (syllable, tone)


@functools.lru_cache(maxsize=None)
def zhuyin_letters(syllable):
    """The standard zhuyin letters of an unmarked syllable (no tone sign); None for an unknown syllable."""
    if syllable == NONE_PINYIN:
        return None
    if syllable in SPECIAL:
        return SPECIAL[syllable]
    if syllable in BARE_INITIAL:
        for initial, letter in INITIALS:
            if syllable.startswith(initial):
                return letter
    if syllable in Y_W:
        return FINALS[Y_W[syllable]]
    if syllable[0] in "yw":
        return None
    for initial, letter in INITIALS:
        if syllable.startswith(initial) and len(syllable) > len(initial):
            final = syllable[len(initial):]
            if initial in ("j", "q", "x") and final.startswith("u"):
                final = "ü" + final[1:]
            if final.startswith("i") and initial in ("zh", "ch", "sh", "r", "z", "c", "s"):
                return None
            if final in FINALS:
                return letter + FINALS[final]
            return None
    if syllable in FINALS and syllable[0] in "aoeê" and syllable != "ong":
        return FINALS[syllable]
    return None


@functools.lru_cache(maxsize=None)
def transcribe(pinyin):
    """The standard zhuyin of a field 0 with its tone sign; ".ㄋㄨㄥ" for "none"; None if not transcribable."""
    if pinyin == NONE_PINYIN:
        return NONE_ZHUYIN
    parts = split_pinyin(pinyin)
    if parts is None:
        return None
    syllable, tone = parts
    letters = zhuyin_letters(syllable)
    if tone == 5:
        return NEUTRAL_DOT + letters
    return letters + TONE_SIGNS[tone]


def split_zhuyin(text):
    """(letters, tone) of a one-syllable zhuyin as field 3 writes it; None for anything else (two
    syllables, other characters, the no-reading placeholder)."""
    if not text:
        return None
    tone = 1
    if text.startswith(NEUTRAL_DOT):
        tone, text = 5, text[1:]
    elif text[-1] in ("\u02ca", "\u02c7", "\u02cb"):
        tone = {"\u02ca": 2, "\u02c7": 3, "\u02cb": 4}[text[-1]]
        text = text[:-1]
    if not text or any(not (0x3105 <= ord(ch) <= 0x312F) for ch in text):
        return None
    return (text, tone)


def place_mark(syllable, tone):
    """Field 0 spelling of an unmarked syllable in a tone: the mark on a or e, on the o of ou, otherwise on
    the last vowel. None when the syllable cannot carry that mark."""
    if tone == 5 or syllable == NONE_PINYIN:
        return syllable
    if syllable == "n" and tone == 3:
        return "ň"
    if "a" in syllable:
        at = syllable.index("a")
    elif "e" in syllable:
        at = syllable.index("e")
    elif "ou" in syllable:
        at = syllable.index("ou")
    else:
        vowels = [i for i, ch in enumerate(syllable) if ch in "iouü"]
        if not vowels:
            return None
        at = vowels[-1]
    marked = _MARKS[syllable[at]][tone - 1]
    if marked not in MARKED:
        return None
    return syllable[:at] + marked + syllable[at + 1:]


def capitalized(pinyin):
    return pinyin[:1].upper() + pinyin[1:]


def upper(pinyin):
    return pinyin.upper()


def sort_syllable(syllable):
    return syllable.upper().replace("Ü", "V")


def sort_code(pinyin, strokes):
    """Field 5 from fields 0 and 4; None when field 0 is not well formed or field 4 not a number."""
    parts = split_pinyin(pinyin)
    if parts is None or not strokes.isdigit():
        return None
    syllable, tone = parts
    return "%s%d,%02d;" % (sort_syllable(syllable), tone, int(strokes))


@functools.lru_cache(maxsize=None)
def split_sort_code(code):
    """(syllable with ü, tone, strokes) of a sort code such as "LV3,08;"; None if malformed."""
    if not code.endswith(";") or "," not in code:
        return None
    head, strokes = code[:-1].split(",", 1)
    if len(head) < 2 or not head[-1] in "12345" or not strokes.isdigit() or len(strokes) != 2:
        return None
    syllable = head[:-1]
    if not syllable.isascii() or not syllable.isalpha() or not syllable.isupper():
        return None
    syllable = syllable.lower()
    if syllable != NONE_PINYIN:
        syllable = syllable.replace("v", "ü")
    return (syllable, int(head[-1]), int(strokes))


def _zhuyin_index():
    """Zhuyin letters -> syllable over every syllable the transcription knows (first one wins)."""
    syllables = set(SPECIAL) | set(Y_W) | BARE_INITIAL
    for initial, _ in INITIALS:
        for final in FINALS:
            syllables.add(initial + final)
    syllables |= {f for f in FINALS if f[0] in "aoe" and f != "ong"}
    index = {}
    for syllable in sorted(syllables):
        letters = zhuyin_letters(syllable)
        if letters is not None:
            index.setdefault(letters, syllable)
    return index


ZHUYIN_TO_SYLLABLE = _zhuyin_index()
