"""The reading-table generator on a small made-up Unihan and a few statements: which value each rule picks, that
required counts and group figures are met with the fewest moves off Unihan's first values, that a figure no
choice can meet is reported while the others are met, that every choice is reported, and that bad input stops it
before anything is written."""

import bz2
import contextlib
import io
import os
import sys
import tempfile
import unittest

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")
sys.path.insert(0, SCRIPTS)

import explicit_values  # noqa: E402
import gen_readings  # noqa: E402
import reading_sources  # noqa: E402
import reading_frequency  # noqa: E402
import reading_solver  # noqa: E402
import reading_unihan  # noqa: E402
import reading_stats  # noqa: E402
import reading_words  # noqa: E402

# Unihan of the fixture: every character reads "yī" with 5 strokes except these.
UNIHAN = {
    0x4E01: {"kMandarin": "ma", "kHanyuPinyin": "10001.010:mǎ"},
    0x4E02: {"kMandarin": "lè", "kHanyuPinyin": "10048.060:lè,le"},
    0x4E03: {"kMandarin": "bo"},
    0x4E04: {"kMandarin": "jù"},
    0x4E05: {"kTotalStrokes": "12"},
    0x4E06: {"kTotalStrokes": "12 9"},
    0x4E07: {"kMandarin": "qiē", "kHanyuPinyin": "10001.010:qiè"},
    0x4E08: {"kMandarin": "zhǎng"},
    0x4E09: {"kMandarin": "gǎo", "kTotalStrokes": "15"},
    0x4E0B: {"kMandarin": "lu", "kHanyuPinyin": "10010.010:lǚ"},
    0x4E0C: {"kMandarin": "ḿ", "kXHC1983": "0001.010:wǔ"},
    # Tone counts: one of the first three must read má; U+4E10 lists it earliest.
    0x4E10: {"kMandarin": "mā", "kHanyuPinyin": "10001.010:mā,má"},
    0x4E11: {"kMandarin": "mā", "kHanyuPinyin": "10001.010:mā,mǎ,má"},
    0x4E12: {"kMandarin": "mā", "kHanyuPinyin": "10001.010:mā,mǎ,má"},
    0x4E13: {"kMandarin": "mā"},
    # One distinct syllable: U+4E22 must leave pā.
    0x4E20: {"kMandarin": "bā"},
    0x4E21: {"kMandarin": "bā", "kHanyuPinyin": "10001.010:bā,pā"},
    0x4E22: {"kMandarin": "pā", "kHanyuPinyin": "10001.010:pā,bā"},
    # No list of departures: one record departs to meet the count, with its other reading.
    0x4E30: {"kMandarin": "tā", "kHanyuPinyin": "10001.010:tā,tà"},
    0x4E31: {"kMandarin": "tā"},
    # Not neutral: the next most counted reading, not the first one Unihan lists.
    0x4E0D: {"kMandarin": "ya", "kHanyuPinyin": "10001.010:ya,xiā,yā", "kHanyuPinlu": "ya(90) yā(30)"},
    # Another tone without a second reading; another syllable from a shape variant.
    0x4E0E: {"kMandarin": "gǔ"},
    0x4E0F: {"kMandarin": "lì", "kZVariant": "U+4E52"},
    0x4E52: {"kMandarin": "dì"},
    # One of two must read hè: the rare one moves although it lists hè later than the common one.
    0x4E40: {"kMandarin": "hē", "kHanyuPinyin": "10001.010:hē,hè", "kHanyuPinlu": "hē(90)", "kFrequency": "2"},
    0x4E41: {"kMandarin": "hē", "kHanyuPinyin": "10001.010:hē,hé,hè"},
    # Only a common character could meet a count: it keeps its reading and the count is named as unmet.
    0x4E44: {"kMandarin": "hē", "kHanyuPinyin": "10001.010:hē,hè", "kHanyuPinlu": "hē(90)"},
    # The corpus counts put shuí before Unihan's first shéi.
    0x4E42: {"kMandarin": "shéi", "kHanyuPinyin": "10001.010:shéi,shuí", "kHanyuPinlu": "shuí(100)"},
    # Tone 1 only from the reading of a semantic variant.
    0x4E50: {"kMandarin": "zuàn", "kSemanticVariant": "U+4E51"},
    0x4E51: {"kMandarin": "zuān"},
    # A Taiwanese stroke count may fill a histogram, a Japanese one never.
    0x4E53: {"kTotalStrokes": "12", "kAlternateTotalStrokes": "13:T"},
    0x4E54: {"kTotalStrokes": "12", "kAlternateTotalStrokes": "11:J"},
    # Stated to depart in syllable: another syllable from the toned input-method table, from the toneless one, or,
    # where no source has one, the syllable fewest letters away from its own, then alphabetically.
    0x4E60: {"kMandarin": "kè"},
    0x4E61: {"kMandarin": "wěi"},
    0x4E62: {"kMandarin": "zēng"},
    # The input-method tables weigh how common a character is, never which reading it has: the most typed
    # syllable does not lead Unihan's first, nor decide which reading a list takes; a character they weigh as
    # everyday keeps its reading while a rare one moves for the count.
    0x4E63: {"kMandarin": "luō", "kHanyuPinyin": "10001.010:luō,luó", "kFrequency": "3"},
    0x4E64: {"kMandarin": "bo", "kHanyuPinyin": "10001.010:bo,bó,bǔ", "kHanyuPinlu": "bo(25)"},
    0x4E65: {"kMandarin": "hē", "kHanyuPinyin": "10001.010:hē,hè"},
    0x4E66: {"kMandarin": "hē", "kHanyuPinyin": "10001.010:hē,hè"},
    # The current standard dictionary lacks Unihan's first reading: its own first reading leads, although the
    # input-method tables type the other one.
    0x4E67: {"kMandarin": "dǐ", "kHanyuPinyin": "10001.010:dǐ,dì", "kTGHZ2013": "001.010:dì"},
    # Common by their counts, one of two must read hū: a count moves a common character only to a reading with
    # 30 % of its uses, so U+4E69 moves although U+4E68, fewer counted, would cost less.
    0x4E68: {"kMandarin": "hú", "kHanyuPinyin": "10001.010:hú,hū", "kHanyuPinlu": "hú(71) hū(29)"},
    0x4E69: {"kMandarin": "hú", "kHanyuPinyin": "10001.010:hú,hū", "kHanyuPinlu": "hú(700) hū(300)"},
    # One of two must read gè: the character the published ranking ranks (PUBLISHED) keeps its reading, although
    # it is rare by every other source and the other one is frequent; alone under a figure, the ranked one moves
    # and the report says why.
    0x4E6A: {"kMandarin": "gē", "kHanyuPinyin": "10001.010:gē,gè"},
    0x4E6B: {"kMandarin": "gē", "kHanyuPinyin": "10001.010:gē,gè", "kFrequency": "4"},
    0x4E6C: {"kMandarin": "gē", "kHanyuPinyin": "10001.010:gē,gè"},
    # Counted only in the neutral tone, which its list forbids: its own bǔ, not its variant's bó (the counted
    # syllable with a tone).
    0x4E6D: {"kMandarin": "bo bǔ", "kHanyuPinyin": "10001.010:bǔ,pū,bo", "kHanyuPinlu": "bo(25)",
             "kZVariant": "U+4E6E"},
    0x4E6E: {"kMandarin": "bó"},
    # Radical 102 and its residual strokes give 22 to a glyph of Chinese source, never to a Japanese one.
    0x4E70: {"kRSUnicode": "102.1", "kTotalStrokes": "6", "kIRG_GSource": "G0-0001"},
    0x4E71: {"kRSUnicode": "102.1", "kTotalStrokes": "6", "kIRG_GSource": "G0-0002"},
    0x4E72: {"kRSUnicode": "102.17", "kTotalStrokes": "20", "kIRG_GSource": "G0-0003"},
    0x4E73: {"kRSUnicode": "102.17", "kTotalStrokes": "20", "kIRG_JSource": "J0-0004"},
    0x4E74: {"kRSUnicode": "102.2", "kTotalStrokes": "7"},
    # Its tones trade: the figure stated first is met, although meeting the other one would move nothing.
    0x4E80: {"kMandarin": "gē", "kHanyuPinyin": "10001.010:gē,gè"},
    # One of two must read gè: the character of level 2 of the General Standard table keeps its reading, although
    # the one outside the table is ranked (PUBLISHED) and it is not; a traditional form takes its simplified form's
    # level.
    0x4E81: {"kMandarin": "gē", "kHanyuPinyin": "10001.010:gē,gè", "kTGH": "2013:4000"},
    0x4E82: {"kMandarin": "gē", "kHanyuPinyin": "10001.010:gē,gè"},
    0x4E83: {"kMandarin": "gē", "kHanyuPinyin": "10001.010:gē,gè", "kSimplifiedVariant": "U+4E81"},
    0x4E84: {"kMandarin": "gē", "kHanyuPinyin": "10001.010:gē,gè"},
}

# The characters readers know, whatever the frequency sources say.
PUBLISHED = {0x4E6A: 90, 0x4E6C: 80, 0x4E82: 70, 0x4E84: 60}

# The input-method tables of the fixture (header, then TEXT, CODE, weight).
RIME = {
    "terra_pinyin.dict.yaml": ["\u4E60\tge4", "\u4E63\tluo1", "\u4E63\tluo2", "\u4E64\tbo5",
                               "\u4E64\tbu3",
                               "\u4E67\tdi3"],
    "luna_pinyin.dict.yaml": ["\u4E61\tmen", "\u4E61\twei"],
    "pinyin_simp.dict.yaml": ["\u4E63\tluo\t7793", "\u4E64\tbu\t487", "\u4E64\tbo\t246",
                              "\u4E65\the\t900", "\u4E67\tdi\t900"],
}

UNIHAN_FILES = {"kTotalStrokes": "Unihan_IRGSources.txt.bz2", "kFrequency": "Unihan_DictionaryLikeData.txt.bz2",
                "kRSUnicode": "Unihan_IRGSources.txt.bz2", "kIRG_GSource": "Unihan_IRGSources.txt.bz2",
                "kIRG_JSource": "Unihan_IRGSources.txt.bz2", "kRSKangXi": "Unihan_RadicalStrokeCounts.txt.bz2",
                "kGradeLevel": "Unihan_DictionaryLikeData.txt.bz2",
                "kAlternateTotalStrokes": "Unihan_DictionaryLikeData.txt.bz2",
                "kSemanticVariant": "Unihan_Variants.txt.bz2", "kZVariant": "Unihan_Variants.txt.bz2",
                "kTGH": "Unihan_OtherMappings.txt.bz2", "kSimplifiedVariant": "Unihan_Variants.txt.bz2",
                "kTraditionalVariant": "Unihan_Variants.txt.bz2"}

STATEMENTS = "\n".join([
    "# made-up statements",
    "neutral\tU+4E00..U+4E0F\tU+4E02\tfixture",
    "none\tU+4E00..U+4E0F\tU+4E04\tfixture",
    "umlaut\tU+4E00..U+4E0F\tU+4E0B\tfixture",
    "strokes-max\tU+4E00..U+4E0F\t10\tfixture",
    "departs\tU+4E07\ttone\tfixture",
    "departs\tU+4E08\tsyllable\tfixture",
    "value\tU+4E09\t5\tHAO4,08;\tfixture",
    "value\tU+4E0A\t0\tā\tfixture",
    "value\tU+4E0A\t0\tó\tfixture",
    "departs\tU+4E0E\ttone\tfixture",
    "departs\tU+4E0F\tsyllable\tfixture",
    "",
])

FIGURES = "\n".join([
    "# made-up figures",
    "stat\tU+4E10..U+4E13\ttone1\t3\tfixture",
    "stat\tU+4E10..U+4E13\ttone2\t1\tfixture",
    "stat\tU+4E10..U+4E13\ttone3\t0\tfixture",
    "stat\tU+4E20..U+4E22\tdistinct-syllables\t1\tfixture",
    "stat\tU+4E30..U+4E31\tdeparts-tone\t1\tfixture",
    "# no record of the range can have the fourth tone",
    "stat\tU+4E20..U+4E22\ttone4\t1\tfixture",
    "",
])


FREQUENCY = "\n".join([
    "# made-up figures of the records that frequency and variants decide",
    "stat\tU+4E40..U+4E41\ttone4\t1\tfixture",
    "stat\tU+4E44..U+4E44\ttone4\t1\tfixture",
    "stat\tU+4E50..U+4E50\ttone1\t1\tfixture",
    "stat\tU+4E53..U+4E54\tstrokes-hist\t11:1,13:1\tfixture",
    "departs\tU+4E60\tsyllable\tfixture",
    "departs\tU+4E61\tsyllable+tone\tfixture",
    "departs\tU+4E62\tsyllable\tfixture",
    "neutral\tU+4E60..U+4E6F\t-\tfixture",
    "stat\tU+4E65..U+4E66\ttone4\t1\tfixture",
    "stat\tU+4E68..U+4E69\ttone1\t1\tfixture",
    "stat\tU+4E6A..U+4E6B\ttone4\t1\tfixture",
    "stat\tU+4E6C..U+4E6C\ttone4\t1\tfixture",
    "stat\tU+4E70..U+4E72\tstrokes-hist\t6:2,22:1\tfixture",
    "stat\tU+4E73..U+4E73\tstrokes-hist\t22:1\tfixture",
    "stat\tU+4E80..U+4E80\ttone4\t1\tfixture",
    "stat\tU+4E80..U+4E80\ttone1\t1\tfixture",
    "stat\tU+4E81..U+4E82\ttone4\t1\tfixture",
    "stat\tU+4E83..U+4E84\ttone4\t1\tfixture",
    "",
])


def write_rime(folder):
    for name, lines in RIME.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write("# made up\n---\nname: fixture\n...\n\n" + "\n".join(lines) + "\n")
    with open(os.path.join(folder, "essay.txt"), "w", encoding="utf-8") as f:
        f.write("\u4E63\t900\n\u4E63\u4E64\t300\n")


def write_unihan(folder):
    files = {name: [] for name in ["Unihan_Readings.txt.bz2"] + sorted(set(UNIHAN_FILES.values()))}
    for cp in range(0x4E00, 0x9FA6):
        fields = {"kMandarin": "yī", "kTotalStrokes": "5"}
        fields.update(UNIHAN.get(cp, {}))
        for key, value in sorted(fields.items()):
            files[UNIHAN_FILES.get(key, "Unihan_Readings.txt.bz2")].append("U+%04X\t%s\t%s\n" % (cp, key, value))
    for name, lines in files.items():
        with bz2.open(os.path.join(folder, name), "wt", encoding="utf-8") as f:
            f.write("# made up\n" + "".join(lines))


class EverydayReadingTest(unittest.TestCase):
    """The everyday reading of a character with several readings, by the order of evidence."""

    def rules(self, unihan, sources, words=None):
        rules = reading_frequency.SourceRules()
        rules.unihan, rules.sources, rules._everyday = unihan, sources, {}
        rules.words = words or reading_words.Words()
        return rules

    def test_the_evidence_decides_in_its_order_among_the_standard_readings(self):
        def han(readings, standard=(), pinlu=None, forms=(), traditional=(), simplified=(), modern=(), mandarin=()):
            h = reading_unihan.Han()
            h.readings, h.standard, h.standard_forms = list(readings), list(standard), list(forms)
            h.mandarin = list(mandarin)
            h.pinlu, h.traditional, h.simplified = dict(pinlu or {}), list(traditional), list(simplified)
            h.traditional_only, h.modern = bool(simplified), list(modern)
            return h

        sources = reading_sources.Sources()
        sources.toned_shares = {0x4E02: {("ta", 4): 50.0, ("tuo", 4): 50.0},
                                0x4E10: {("xin", 1): 131.0, ("shen", 1): 69.0}, 0x4E17: {("zhuang", 4): 178.0},
                                0x4E1F: {("zha", 2): 83.0, ("ya", 4): 61.0},
                                0x4E20: {("le", 4): 186.0, ("lei", 1): 14.0}}
        sources.toneless_shares = {0x4E02: {"ta": 1.0, "tuo": 99.0}}
        sources.toned_words = {0x4E04: {("shan", 1): 1820, ("zha", 4): 4629}, 0x4E06: {("shi", 4): 9},
                               0x4E15: {("yong", 4): 6312, ("yong", 1): 3156},
                               0x4E16: {("yuan", 2): 5764, ("yuan", 4): 5669},
                               0x4E1D: {("hui", 4): 50}, 0x4E1E: {("yue", 3): 500}}
        words = reading_words.Words()
        words.simplified = {0x4E05: {("zha", 4): 161, ("shan", 1): 19}, 0x4E10: {("shen", 1): 76},
                            0x4E11: {("qie", 2): 335, ("jia", 1): 137}, 0x4E12: {("bo", 2): 3437, ("bao", 2): 349},
                            0x4E15: {("yong", 1): 1243, ("yong", 4): 130}, 0x4E16: {("yuan", 4): 3},
                            0x4E17: {("chuang", 2): 32}, 0x4E18: {("xi", 5): 9546, ("xi", 3): 700, ("xi", 1): 300},
                            0x4E1F: {("ya", 4): 201, ("zha", 2): 161}, 0x4E20: {("le", 4): 900, ("lei", 1): 114}}
        words.traditional = {0x4E13: {("jin", 4): 900, ("jin", 3): 800}}
        words.uses = {0x4E05: 1005, 0x4E10: 89, 0x4E11: 978, 0x4E12: 8173, 0x4E15: 2562, 0x4E16: 437, 0x4E17: 816,
                      0x4E18: 2000, 0x4E1F: 897, 0x4E20: 10932}
        unihan = {
            # The standard gives only nà: the counted ne is no candidate.
            0x4E00: han(["nà", "nè", "ne"], ["nà"], {("ne", 5): 2307, ("na", 4): 13}),
            # Counts among the standard's readings; the counts of zhe belong to another character.
            0x4E01: han(["zhe", "zhù", "zhuó", "zháo"], ["zhù", "zhuó"],
                        {("zhe", 5): 10643, ("zhao", 2): 545, ("zhu", 4): 275, ("zhuo", 2): 125}),
            # No counts: the stated shares (toned and toneless added).
            0x4E02: han(["tà", "zhí", "tuò"], ["tà", "tuò"]),
            # Counts decide before shares; a neutral reading the standard gives keeps its own count.
            0x4E03: han(["ma", "má", "mǎ"], ["má", "mǎ", "ma"], {("ma", 5): 1456, ("ma", 2): 93}),
            # A simplified character of another traditional one: the words of simplified text, never the vocabulary
            # of traditional text (its traditional form's words there are no evidence).
            0x4E05: han(["zhà", "shān", "cè"], ["shān", "zhà"], traditional=[0x4E04]),
            0x4E04: han(["zhà", "shān"]),
            0x4E15: han(["yōng", "yòng"], ["yōng", "yòng"], traditional=[0x4E14]),
            # The standard lacks it but gives its semantic variant: its own readings that the variant's has.
            0x4E06: han(["tòu", "xiù"], forms=[(0x7EE3, ["xiù"])]),
            # ... unless the modern standard dictionary gives it readings of its own: the variant's never replaces them.
            0x4E07: han(["xū", "qu"], ["qu", "xū"]),
            0x4E08: han(["sī", "mǒu"], forms=[(0x67D0, ["mǒu"])], modern=["sī"]),
            # Words clearly favouring a reading come before the stated shares; thin counts (10 uses) do not decide
            # against them, ample and clear ones (80 to 43) still do.
            0x4E10: han(["shēn", "xīn"], ["shēn", "xīn"]),
            0x4E11: han(["jiā", "qié"], ["jiā", "qié"], {("jia", 1): 10}),
            0x4E12: han(["báo", "bó", "bò"], ["báo", "bó", "bò"], {("bao", 2): 80, ("bo", 2): 43}),
            # A near tie passes on: the vocabulary's 5,764 to 5,669 decides nothing, the words are too few to decide
            # clearly but decide before it.
            0x4E16: han(["yuàn", "yuán"], ["yuán", "yuàn"]),
            # The vocabulary is traditional text: it speaks for a traditional character (噦), never for the simplified
            # form traditional text writes another way (哕), which its own dictionaries decide.
            0x4E1D: han(["huì", "yuě"], ["huì", "yuě"], traditional=[0x4E1E], mandarin=["huì"]),
            0x4E1E: han(["huì", "yuě"], simplified=[0x4E1D], mandarin=["huì"]),
            # The stated shares never decide against its own dictionaries and its counts together (轧: thin counts yà
            # 21, words near a tie), unless its words side with them (勒: lè 900 to 114 in words, 9 % of its uses).
            0x4E1F: han(["yà", "zhá"], ["yà", "zhá"], {("ya", 4): 21}, mandarin=["yà"]),
            0x4E20: han(["lēi", "lè"], ["lè", "lēi"], {("lei", 1): 13}, mandarin=["lēi"], modern=["lè", "lēi"]),
            # Where no evidence decides, its own dictionaries do: kMandarin's first where a standard dictionary gives
            # it too, else kXHC1983's order, else Unihan's.
            0x4E21: han(["tāng", "táng"], ["tāng", "táng"], modern=["táng", "tāng"], mandarin=["tāng"]),
            0x4E22: han(["shī", "tā", "tuó"], ["tā", "tuó"], modern=["tuó", "tā"], mandarin=["shī"]),
            # Words that are a small part of a character's uses decide after the stated shares.
            0x4E17: han(["chuáng", "zhuàng"], ["chuáng", "zhuàng"]),
            # A neutral tone inside a word (东西 dōngxi) is no evidence for a character without a neutral reading.
            0x4E18: han(["xī", "xǐ"], ["xī", "xǐ"]),
            # A traditional character takes the readings the standard gives its simplified form (跡 jì as 迹), or,
            # where that form merges several, those the modern standard dictionary gives it (盡 jìn); the form's
            # counts and words do not decide for it.
            0x4E19: han(["jī"], pinlu={("ji", 1): 87}, simplified=[0x4E1A]),
            0x4E1A: han(["jì"], ["jì"], traditional=[0x4E19]),
            0x4E13: han(["jǐn", "jìn"], pinlu={("jin", 3): 212, ("jin", 4): 166}, simplified=[0x4E14], modern=["jìn"]),
            0x4E1B: han(["jǐn", "jìn"], pinlu={("jin", 3): 212, ("jin", 4): 166}, simplified=[0x4E14], modern=["jǐn"]),
            0x4E1C: han(["jìn", "jǐn"], pinlu={("jin", 3): 212, ("jin", 4): 166}, simplified=[0x4E14]),
            0x4E14: han(["jǐn", "jìn"], ["jǐn", "jìn"], {("jin", 3): 212, ("jin", 4): 166},
                        traditional=[0x4E13, 0x4E1B, 0x4E1C]),
        }
        for cp, h in unihan.items():
            h.traditional_text = h.traditional or [cp]
            h.simplified_standard = [(f, [r for r in unihan[f].readings if r in unihan[f].standard],
                                      len(unihan[f].traditional) > 1) for f in h.simplified if unihan[f].standard]
        rules = self.rules(unihan, sources, words)
        clear = " (ample and clear)"
        want = {0x4E00: ("nà", "the dictionaries' order"), 0x4E01: ("zhù", "the corpus counts" + clear),
                0x4E02: ("tuò", "the shares the input-method tables state"),
                0x4E03: ("ma", "the corpus counts" + clear),
                0x4E05: ("zhà", "the words of simplified text" + clear),
                0x4E15: ("yōng", "the words of simplified text" + clear),
                0x4E06: ("xiù", "the dictionaries' order"), 0x4E07: ("xū", "the dictionaries' order"),
                0x4E08: ("sī", "the dictionaries' order"),
                0x4E10: ("shēn", "the words of simplified text" + clear),
                0x4E11: ("qié", "the words of simplified text" + clear),
                0x4E12: ("báo", "the corpus counts" + clear),
                0x4E16: ("yuàn", "the words of simplified text"),
                0x4E17: ("zhuàng", "the shares the input-method tables state"),
                0x4E1D: ("huì", reading_frequency.DICTIONARIES),
                0x4E1E: ("yuě", "the word counts of the input-method tables"),
                0x4E1F: ("yà", "the corpus counts (thin)"),
                0x4E20: ("lè", "the shares the input-method tables state"),
                0x4E21: ("tāng", reading_frequency.DICTIONARIES), 0x4E22: ("tuó", reading_frequency.DICTIONARIES),
                0x4E18: ("xǐ", "the words of simplified text" + clear),
                0x4E19: ("jì", "the dictionaries' order"), 0x4E13: ("jìn", "the dictionaries' order"),
                0x4E1B: ("jǐn", "the dictionaries' order"), 0x4E1C: ("jìn", "the dictionaries' order")}
        for cp, expected in want.items():
            self.assertEqual(rules.everyday(cp), expected, "U+%04X" % cp)
        self.assertEqual(rules.considered(0x4E00), ["nà"])
        # Merged without readings of its own in the modern dictionary: its own readings the form's standard gives.
        self.assertEqual(rules.considered(0x4E1C), ["jìn", "jǐn"])
        # Its own words, in traditional spelling, count; the corpus counts of its merged form do not.
        self.assertEqual(rules.evidence(0x4E13, "jìn"), (0, 900, 0, 0))

    def test_a_semantic_variant_only_dictionaries_of_cantonese_link_gives_no_reading(self):
        # 踁 is linked to 硜 (simplified 硁, kēng) by a Cantonese dictionary alone; 綉 to 繡 (绣, xiù) by others too.
        fields = {0x4E00: {"kSemanticVariant": "U+4E01<kMeyerWempe"}, 0x4E01: {"kSimplifiedVariant": "U+4E02"},
                  0x4E02: {"kTGHZ2013": "197.120:kēng"},
                  0x4E03: {"kSemanticVariant": "U+4E04<kHKGlyph,kLau,kMatthews:T,kMeyerWempe"},
                  0x4E04: {"kSimplifiedVariant": "U+4E05"}, 0x4E05: {"kTGHZ2013": "1.1:xiù"},
                  0x4E06: {"kSemanticVariant": "U+4E02<kLau:T,kCowles U+4E05"}}
        cases = {0x4E00: [], 0x4E03: [(0x4E05, ["xiù"])], 0x4E06: [(0x4E05, ["xiù"])]}
        for cp, want in cases.items():
            self.assertEqual(reading_unihan._standard_forms(cp, fields), want, "U+%04X" % cp)

    def test_each_source_ranks_its_own_characters_and_a_form_takes_its_rank(self):
        def han(simplified=(), traditional=()):
            h = reading_unihan.Han()
            h.simplified, h.traditional = list(simplified), list(traditional)
            return h

        rules = self.rules({cp: han() for cp in range(0x4E00, 0x4E08)}, reading_sources.Sources())
        # The published ranking lists three characters; U+4E03 is the traditional form of the first one, the
        # vocabulary counts U+4E05, whose simplified form is U+4E06.
        rules.unihan[0x4E03].simplified = [0x4E00]
        rules.unihan[0x4E06].traditional = [0x4E05]
        rules.published = {0x4E00: 100, 0x4E01: 50, 0x4E02: 10}
        rules.sources.essay = {0x4E05: 7, 0x4E07: 3}
        top = reading_frequency.TOP_RANKED
        reading_frequency.TOP_RANKED = 2
        try:
            ranked = rules._ranked()
        finally:
            reading_frequency.TOP_RANKED = top
        published = "the published character ranking (ranked.txt)"
        vocabulary = "the input method's vocabulary"
        # A form takes the rank of the character it stands for and never pushes a ranked one out.
        self.assertEqual(ranked, {0x4E00: (published, 1), 0x4E03: (published, 1), 0x4E01: (published, 2),
                                  0x4E05: (vocabulary, 1), 0x4E06: (vocabulary, 1), 0x4E07: (vocabulary, 2)})

    @unittest.skipUnless(os.path.exists("/usr/share/unicode/Unihan_Readings.txt.bz2")
                         and os.path.exists(os.path.join(reading_sources.RIME_DIR, reading_sources.ESSAY))
                         and all(os.path.exists(os.path.join(reading_words.WORDS_DIR, reading_words.archive_name(name)))
                                 for name in reading_words.PACKAGES),
                         "the Unicode Han database, the input-method tables or the word lists are not installed")
    def test_the_sources_give_the_readings_readers_use(self):
        rules = self.rules(reading_unihan.load_unihan("/usr/share/unicode"), reading_sources.load(),
                           reading_words.load())
        want = {"呐": "nà", "綉": "xiù", "拓": "tuò", "著": "zhù", "栅": "zhà", "肋": "lèi", "丶": "zhǔ", "了": "le",
                "都": "dōu", "还": "hái", "行": "xíng", "重": "zhòng", "峙": "zhì", "戌": "xū", "殷": "yīn",
                "佣": "yōng", "厶": "sī", "莘": "shēn", "媛": "yuàn", "绷": "bēng", "咳": "ké", "盡": "jìn", "儘": "jǐn",
                "跡": "jì", "績": "jì", "茄": "qié", "鏖": "áo", "埽": "sào", "懣": "mèn", "薄": "báo", "豁": "huō",
                "佛": "fú", "卹": "xù", "佔": "zhàn", "冯": "féng", "幢": "zhuàng", "贾": "jiǎ", "轧": "yà", "軋": "yà",
                "馕": "náng", "踁": "jìng", "俟": "sì", "藉": "jiè", "勒": "lè"}
        self.assertEqual({ch: rules.everyday(ord(ch))[0] for ch in want}, want)


class GeneratorTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.unihan_dir = os.path.join(cls.tmp.name, "unihan")
        cls.explicit_dir = os.path.join(cls.tmp.name, "explicit")
        cls.rime_dir = os.path.join(cls.tmp.name, "rime")
        os.makedirs(cls.unihan_dir)
        os.makedirs(cls.explicit_dir)
        os.makedirs(cls.rime_dir)
        write_unihan(cls.unihan_dir)
        write_rime(cls.rime_dir)
        with open(os.path.join(cls.explicit_dir, "U4E00-U4E0F.tsv"), "w", encoding="utf-8") as f:
            f.write(STATEMENTS)
        with open(os.path.join(cls.explicit_dir, "U4E10-U4E3F.tsv"), "w", encoding="utf-8") as f:
            f.write(FIGURES)
        with open(os.path.join(cls.explicit_dir, "U4E40-U4E5F.tsv"), "w", encoding="utf-8") as f:
            f.write(FREQUENCY)
        # The generator's command reads the published ranking beside the statements' folder.
        with open(os.path.join(cls.tmp.name, "ranked.txt"), "w", encoding="utf-8") as f:
            f.write("# made up\n" + "".join("%d\tU+%04X\t%s\t%d\n" % (rank, cp, chr(cp), n) for rank, (cp, n)
                                            in enumerate(sorted(PUBLISHED.items()), start=1)))
        cls.report = gen_readings.Report()
        builder = gen_readings.TableBuilder(
            gen_readings.load_unihan(cls.unihan_dir), explicit_values.load(cls.explicit_dir), cls.report,
            reading_sources.load(cls.rime_dir), PUBLISHED)
        builder.statements_digest = gen_readings.statements_digest(cls.explicit_dir)
        cls.records = builder.build()
        cls.choices = cls.report.render()
        # Worked out anew (no cache given): what --explain writes to the cache.
        cls.explained = builder.cached_explanations

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_each_rule_picks_the_nearest_value_that_obeys_the_statements(self):
        cases = [
            # cp, fields 0..5 (None: not part of the case), why
            (0x4E00, ["yī", "Yī", "YĪ", "ㄧ", "5", "YI1,05;"], "Unihan's first values"),
            (0x4E01, ["mǎ", None, None, "ㄇㄚˇ", None, "MA3,05;"], "not neutral: Unihan's toned reading"),
            (0x4E02, ["le", "Le", "LE", "·ㄌㄜ", None, "LE5,05;"], "listed neutral: Unihan's toneless reading"),
            (0x4E03, ["bō", None, None, "ㄅㄛ", None, "BO1,05;"], "not neutral, no toned reading: tone 1"),
            (0x4E04, ["none", "None", "NONE", ".ㄋㄨㄥ", "5", "NONE5,05;"], "listed without a reading"),
            (0x4E05, [None, None, None, None, "10", "YI1,10;"], "above the largest count: the bound"),
            (0x4E06, [None, None, None, None, "9", "YI1,09;"], "above the largest count: Unihan's other count"),
            (0x4E07, ["qiē", None, None, "ㄑㄧㄝˋ", None, None], "departs in tone: Unihan's other tone"),
            (0x4E08, ["zhǎng", None, None, "ㄔㄤˇ", None, None], "departs, no source has another syllable: the "
                                                                 "fewest letters changed, then the alphabet"),
            (0x4E10, ["má", None, None, "ㄇㄚˊ", None, "MA2,05;"], "the count moves the earliest listed má"),
            (0x4E11, ["mā", None, None, "ㄇㄚ", None, None], "not moved: má comes later"),
            (0x4E12, ["mā", None, None, None, None, None], "not moved: má comes later"),
            (0x4E22, ["bā", None, None, "ㄅㄚ", None, "BA1,05;"], "one distinct syllable"),
            (0x4E30, ["tā", None, None, "ㄊㄚˋ", None, None], "departs in tone to meet the count"),
            (0x4E31, [None, None, None, "ㄊㄚ", None, None], "no other reading, no departure"),
            (0x4E09, ["hào", "Hào", "HÀO", "ㄏㄠˋ", "8", "HAO4,08;"], "a stated sort code fixes the reading"),
            (0x4E0A, ["ā", None, None, None, None, None], "contradicting statements: the first one"),
            (0x4E0B, ["lǚ", "Lǚ", "LǙ", "ㄌㄩˇ", None, "LV3,05;"], "listed with ü"),
            (0x4E0C, ["wǔ", None, None, "ㄨˇ", None, None], "a reading the record cannot hold is skipped"),
            (0x4E0D, ["yā", None, None, "ㄧㄚ", None, None], "not neutral: the next most counted reading"),
            (0x4E0E, ["gǔ", None, None, "ㄍㄨ", None, None], "departs in tone: another tone sign"),
            (0x4E0F, ["lì", None, None, "ㄉㄧˋ", None, None], "departs in syllable: a variant's reading"),
            (0x4E40, ["hē", None, None, "ㄏㄜ", None, None], "a common character keeps its reading"),
            (0x4E41, ["hè", None, None, "ㄏㄜˋ", None, None], "the rare one moves for the count"),
            (0x4E44, ["hē", None, None, "ㄏㄜ", "5", None], "a common character never moves for a count"),
            (0x4E42, ["shuí", None, None, "ㄕㄨㄟˊ", None, None], "the corpus counts' reading"),
            (0x4E50, ["zuān", None, None, "ㄗㄨㄢ", None, None], "a variant's reading meets the count"),
            (0x4E53, [None, None, None, None, "13", None], "a Chinese source's stroke count"),
            (0x4E54, [None, None, None, None, "12", None], "a Japanese source's count is not taken"),
            (0x4E60, ["kè", None, None, "ㄍㄜˋ", None, None], "departs in syllable: the toned table's reading"),
            (0x4E61, ["wěi", None, None, "ㄇㄣ", None, None], "departs in both: the toneless table's syllable"),
            (0x4E63, ["luō", None, None, "ㄌㄨㄛ", None, None], "Unihan's first, not the syllable people type"),
            (0x4E64, ["bó", None, None, "ㄅㄛˊ", None, None], "the list allows bó and bǔ: the dictionaries' "
                                                              "order, not the typing weights"),
            (0x4E67, ["dì", None, None, "ㄉㄧˋ", None, None], "the standard dictionary lacks Unihan's first"),
            (0x4E68, ["hú", None, None, "ㄏㄨˊ", None, None], "hū carries less than 30 % of its uses"),
            (0x4E69, ["hū", None, None, "ㄏㄨ", None, None], "a count moves it to a reading with 30 %"),
            (0x4E6A, ["gē", None, None, "ㄍㄜ", None, None], "a character readers know keeps its reading"),
            (0x4E6B, ["gè", None, None, "ㄍㄜˋ", None, None], "the other one moves for the count"),
            (0x4E6C, ["gè", None, None, "ㄍㄜˋ", None, None], "the known one moves where nothing else can"),
            (0x4E6D, ["bǔ", None, None, "ㄅㄨˇ", None, None], "a list moves it to its own reading"),
            (0x4E65, ["hē", None, None, "ㄏㄜ", None, None], "an everyday character keeps its reading"),
            (0x4E66, ["hè", None, None, "ㄏㄜˋ", None, None], "the rare one moves for the count"),
            (0x4E72, [None, None, None, None, "22", None], "radical and residual strokes of a Chinese glyph"),
            (0x4E73, [None, None, None, None, "20", None], "not of a Japanese one"),
            (0x4E80, ["gè", None, None, "ㄍㄜˋ", None, None], "of two figures that trade, the one stated first"),
            (0x4E81, ["gē", None, None, "ㄍㄜ", None, None], "a character of the table keeps its reading"),
            (0x4E82, ["gè", None, None, "ㄍㄜˋ", None, None], "one outside it moves, ranked or not"),
            (0x4E83, ["gē", None, None, "ㄍㄜ", None, None], "a traditional form of one of the table keeps it"),
            (0x4E84, ["gè", None, None, "ㄍㄜˋ", None, None], "one outside it moves, ranked or not"),
        ]
        for cp, fields, why in cases:
            for k, want in enumerate(fields):
                if want is not None:
                    self.assertEqual(self.records[cp].fields[k], want, "U+%04X field %d: %s" % (cp, k, why))

    def sections(self):
        """{line start (a code point, or file:line of a figure): {section titles}} of the report."""
        sections = {}
        current = None
        for line in self.choices.splitlines():
            if line.startswith("## "):
                current = line.rsplit(" (", 1)[0][3:]
            elif current and line.strip():
                sections.setdefault(line.split(" ", 1)[0].split(":")[0] if line.startswith("U+") else
                                    line.split(" ", 1)[0], set()).add(current)
        return sections

    def test_every_choice_against_unihan_and_every_contradiction_is_reported(self):
        sections = self.sections()
        listed = "Records moved off their everyday value to obey a complete list, a bound or a stated departure"
        for cp in ("U+4E01", "U+4E02", "U+4E03", "U+4E04", "U+4E05", "U+4E06", "U+4E0B"):
            self.assertIn(listed, sections.get(cp, set()), cp)
        counted = "Records moved off their everyday value only to meet a required count or group figure"
        for cp in ("U+4E10", "U+4E22", "U+4E30"):
            self.assertIn(counted, sections.get(cp, set()), cp)
        for cp in ("U+4E00", "U+4E11", "U+4E12", "U+4E13", "U+4E31"):
            self.assertNotIn(cp, sections)
        self.assertIn("Zhuyin of records named as departing without their zhuyin", sections["U+4E07"])
        made_up = [line for line in self.choices.splitlines() if line.startswith("U+4E03 ")]
        self.assertIn("pinyin 'bō' (no source gives this tone: the syllable 'bo' a source gives, in the first of the "
                      "tones 1 to 4 that keeps the figures, as its complete list forbids the neutral tone)", made_up[0])
        departures = [line for line in self.choices.splitlines() if line.startswith(("U+4E08 ", "U+4E60 ", "U+4E61 "))]
        self.assertIn("its syllable from no source: no source attests a reading of another syllable, so it takes the "
                      "syllable that comes first when the syllables of the table are ordered by how many letters of "
                      "'zhang' must change to spell them, then alphabetically: 'chang' (1 letter changed)",
                      departures[0])
        self.assertIn("its syllable from the toned input-method table", departures[1])
        self.assertIn("its syllable from the toneless input-method table", departures[2])
        self.assertIn("Records whose everyday reading by the evidence of use among the readings the current standard "
                      "dictionary gives is not Unihan's first value", sections["U+4E67"])
        self.assertNotIn("U+4E63", sections)
        notes = {line.split(" ", 1)[0]: line for line in self.choices.splitlines() if line.startswith("U+4E6")}
        # A character readers know that moves for a count is named with the figure that forces it.
        self.assertIn("a common character, it moves to a reading that has 30% of its counted uses; ranked 1 among the "
                      "5000 most used by the corpus counts; forced by tone1 over U+4E68..U+4E69 is 1 "
                      "(U4E40-U4E5F.tsv:11 (fixture)): no table meets it while it and the characters readers know "
                      "that the table keeps at their everyday values keep them", notes["U+4E69"])
        self.assertIn("ranked 2 among the 5000 most used by the published character ranking (ranked.txt); forced by "
                      "tone4 over U+4E6C..U+4E6C is 1 (U4E40-U4E5F.tsv:13 (fixture)): no table meets it while",
                      notes["U+4E6C"])
        self.assertNotIn("ranked.txt", notes["U+4E6B"])
        # A frequent character is one readers know too; a rare one is not, and nothing is said of what forced it.
        self.assertIn("forced by tone4 over U+4E6A..U+4E6B is 1", notes["U+4E6B"])
        self.assertNotIn("forced by", notes["U+4E66"])
        self.assertIn("Pinyin or stroke counts implied by a given sort code, capitalised form or zhuyin",
                      sections["U+4E09"])
        self.assertIn("Contradictions in the given values (the value of the named field is kept as given)",
                      sections["U+4E0A"])

    def test_a_figure_no_choice_meets_is_named_and_the_others_are_met(self):
        unmet = [line for line in self.choices.splitlines() if line.startswith("U4E10-U4E3F.tsv:")]
        self.assertEqual(len(unmet), 1, unmet)
        self.assertIn("tone4 over U+4E20..U+4E22 is 1, the table gives 0: no choice among the candidates meets it "
                      "(they allow 0; no record can change it)", unmet[0])
        self.assertIn("Required figures, complete lists and bounds: 25; the table meets 20, and 5 cannot be met",
                      self.choices)
        traded = [line for line in self.choices.splitlines() if line.startswith("U4E40-U4E5F.tsv:")
                  and "tone1 over U+4E80..U+4E80 is 1, the table gives 0" in line]
        self.assertEqual(len(traded), 1, self.choices)
        self.assertIn("no choice among the candidates meets it together with tone4 over U+4E80..U+4E80 is 1 "
                      "(U4E40-U4E5F.tsv:16 (fixture)), which is stated first and met", traded[0])
        kept = [line for line in self.choices.splitlines() if line.startswith("U4E40-U4E5F.tsv:")
                and "tone4 over U+4E44..U+4E44 is 1, the table gives 0" in line]
        self.assertEqual(len(kept), 1, self.choices)
        self.assertIn("no choice among the candidates meets it (they allow 0; no record can change it). It could be "
                      "met only by moving U+4E44 \u4E44, and a common character never moves only to meet a count, "
                      "so it keeps its everyday values: U+4E44 \u4E44 keeps hē ㄏㄜ 5 strokes (could take ", kept[0])
        self.assertIn("hè ㄏㄜˋ 5 strokes", kept[0])
        self.assertTrue(kept[0].endswith(") [common: 90 uses counted (hē 90)]"), kept[0])
        self.assertIn("Records moved off their everyday value: 24, 14 of them only to meet a required count or group "
                      "figure; 4 of them are common characters (with corpus counts or an everyday input-method "
                      "weight), 1 moved only for a count.", self.choices)
        self.assertIn("for a list, bound or departure / only for a count: common 3 / 1, everyday 0 / 0, frequent "
                      "0 / 1, rare 7 / 12.", self.choices)
        self.assertIn("Moves by level of the General Standard table of characters, for a list, bound or departure / "
                      "only for a count: level 1 0 / 0, level 2 0 / 0, level 3 0 / 0, outside the table 10 / 14.",
                      self.choices)

    def test_the_figure_check_fails_where_table_and_report_disagree(self):
        out = os.path.join(self.tmp.name, "out")
        choices = os.path.join(self.tmp.name, "choices.txt")
        cache = os.path.join(self.tmp.name, "unmet.txt")

        def generate(*extra, choices=choices):
            err = io.StringIO()
            with contextlib.redirect_stderr(err):
                status = gen_readings.main(["--unihan", self.unihan_dir, "--explicit", self.explicit_dir, "--rime",
                                            self.rime_dir, "--out", out, "--choices", choices, "--cache", cache]
                                           + list(extra))
            return status, err.getvalue()

        # The explanations of the unmet figures worked out anew are read back from the cache with the same
        # report; a cache of other inputs is refused and nothing is written.
        self.assertIn("tone4 over U+4E20..U+4E22 is 1", self.explained)
        fingerprint = self.explained.split("\n", 1)[0].split()[-1]
        with open(cache, "w", encoding="utf-8") as f:
            f.write(self.explained.replace(fingerprint, "0" * 64, 1))
        status, message = generate()
        self.assertEqual(status, 1)
        self.assertIn("were worked out for other inputs; run scripts/gen_readings.py --explain", message)
        self.assertFalse(os.path.exists(choices) or os.path.exists(out))
        with open(cache, "w", encoding="utf-8") as f:
            f.write(self.explained)
        self.assertEqual(generate()[0], 0)
        with open(choices, encoding="utf-8") as f:
            self.assertEqual(f.read(), self.choices)

        def check():
            err = io.StringIO()
            with contextlib.redirect_stdout(io.StringIO()), contextlib.redirect_stderr(err):
                status = reading_stats.main(["--explicit", self.explicit_dir, "--content", out, "--check", choices])
            return status, err.getvalue()

        self.assertEqual(check(), (0, ""))
        source = os.path.join(out, "U4E00-U52AF.cpp")
        with open(source, encoding="ascii") as f:
            text = f.read()
        met = '{L"m\\u00E1", L"M\\u00E1", L"M\\u00C1", L"\\u3107\\u311A\\u02CA", "5", "MA2,05;"},  // U+4E10'
        self.assertIn(met, text)
        with open(source, "w", encoding="ascii") as f:
            f.write(text.replace(met, '{L"m\\u0101", L"M\\u0101", L"M\\u0100", L"\\u3107\\u311A", "5", '
                                      '"MA1,05;"},  // U+4E10'))
        status, message = check()
        self.assertEqual(status, 1)
        self.assertIn("U4E10-U4E3F.tsv:2 (fixture) tone1 over U+4E10..U+4E13: the table differs, the generator's "
                      "report says it is met", message)
        self.assertIn("tone2 over U+4E10..U+4E13", message)
        self.assertNotIn("tone4", message)

    def test_missing_input_method_tables_are_an_error(self):
        out = os.path.join(self.tmp.name, "out-no-rime")
        err = io.StringIO()
        with contextlib.redirect_stderr(err):
            status = gen_readings.main(["--unihan", self.unihan_dir, "--explicit", self.explicit_dir, "--rime",
                                        os.path.join(self.tmp.name, "no-rime"), "--out", out, "--choices",
                                        os.path.join(out, "choices.txt")])
        self.assertEqual(status, 1)
        self.assertIn("install the Debian package rime-data-terra-pinyin", err.getvalue())
        self.assertFalse(os.path.exists(out))

    def test_sources_are_ascii_with_escaped_texts(self):
        source = gen_readings.render_source([(0x4E00, 0x4E01)], self.records)
        self.assertTrue(source.isascii())
        self.assertIn('    {L"m\\u01CE", L"M\\u01CE", L"M\\u01CD", L"\\u3107\\u311A\\u02C7", "5", "MA3,05;"},'
                      '  // U+4E01\n', source)
        self.assertIn("void AppendReadingsU4E00toU4E01(Rubydata* data)\n{\n    AppendReadingRecords(data, "
                      "kU4E00toU4E01, sizeof(kU4E00toU4E01) / sizeof(kU4E00toU4E01[0]));\n}\n", source)


class BadInputTest(unittest.TestCase):
    def run_generator(self, statements, file_name="U4E00-U4E0F.tsv"):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        explicit_dir = os.path.join(tmp.name, "explicit")
        os.makedirs(explicit_dir)
        with open(os.path.join(explicit_dir, file_name), "w", encoding="utf-8") as f:
            f.write(statements)
        out, choices = os.path.join(tmp.name, "out"), os.path.join(tmp.name, "choices.txt")
        err = io.StringIO()
        with contextlib.redirect_stderr(err):
            status = gen_readings.main(["--unihan", os.path.join(tmp.name, "no-unihan"), "--explicit", explicit_dir,
                                        "--out", out, "--choices", choices])
        return status, err.getvalue(), os.path.exists(out) or os.path.exists(choices)

    def test_a_bad_statement_is_named_and_nothing_is_written(self):
        cases = [
            ("value\tU+4E00\t6\tx\tsrc\n", "U4E00-U4E0F.tsv:1", "field '6' is not 0 to 5"),
            ("# c\nvalue\tU+4E00\t0\tyī\n", "U4E00-U4E0F.tsv:2", "takes 4 columns"),
            ("none\tU+4E00..U+4E0F\tU+5000\tsrc\n", "U4E00-U4E0F.tsv:1", "lies outside"),
            ("departs\tU+4E00\tsideways\tsrc\n", "U4E00-U4E0F.tsv:1", "is not one of"),
            ("value\tu+4e00\t0\tyī\tsrc\n", "U4E00-U4E0F.tsv:1", "not a code point"),
            ("value\tU+4E00\t4\t05\tsrc\n", "U4E00-U4E0F.tsv:1", "not a stroke count"),
            ("strokes-min\tU+9FA0..U+4E00\t1\tsrc\n", "U4E00-U4E0F.tsv:1", "empty or leaves"),
        ]
        for statements, where, why in cases:
            status, message, wrote = self.run_generator(statements)
            self.assertEqual(status, 1, statements)
            self.assertIn(where, message, statements)
            self.assertIn(why, message, statements)
            self.assertIn("nothing written", message)
            self.assertFalse(wrote, statements)

    def test_a_file_not_named_after_its_range_is_refused(self):
        status, message, wrote = self.run_generator("", file_name="readings.tsv")
        self.assertEqual(status, 1)
        self.assertIn("readings.tsv", message)
        self.assertFalse(wrote)

    def test_missing_unihan_is_an_error(self):
        status, message, wrote = self.run_generator("value\tU+4E00\t0\tyī\tsrc\n")
        self.assertEqual(status, 1)
        self.assertIn("Unihan_Readings.txt.bz2", message)
        self.assertFalse(wrote)


class SolverTest(unittest.TestCase):
    """A record no figure links is decided without the integer program, as the program would decide it."""

    @staticmethod
    def program(records, count=None):
        """records: {cp: [(cost, rank)]}; count: (cps, candidate index, lo, hi), how many of cps take that one."""
        program = reading_solver.Program({cp: [reading_solver.Candidate(["f%d" % i], cost, rank, level=1)
                                               for i, (cost, rank) in enumerate(cands)] for cp, cands in records.items()})
        if count:
            cps, index, lo, hi = count
            figure = program.constraint("count")
            program.row(figure, {program.var_index[("x", cp, index)]: 1 for cp in cps}, 0, lo, hi)
        return program

    def solve_both(self, program):
        """The choices as solved, and as solved with every part through the integer program."""
        alone = reading_solver._alone
        reading_solver._alone = lambda *args: None
        try:
            by_program = reading_solver.solve(program).choice
        finally:
            reading_solver._alone = alone
        return reading_solver.solve(program).choice, by_program

    def test_a_record_alone_takes_the_candidate_the_program_takes(self):
        cases = [
            ([(0, 0), (5, 1), (2, 2)], 0, "the everyday values"),
            ([(3, 0), (1, 1), (1, 2)], 1, "the cheapest move, then the earlier reading"),
            ([(4, 0), (4, 2), (4, 1)], 0, "equal costs: the smallest rank"),
            ([(2, 3), (2, 1), (0, 5)], 2, "no move beats any rank"),
        ]
        for cands, want, why in cases:
            with self.subTest(why):
                fast, by_program = self.solve_both(self.program({0x4E00: cands}))
                self.assertEqual(fast, {0x4E00: want})
                self.assertEqual(by_program, {0x4E00: want})

    def test_a_tie_or_a_figure_goes_to_the_program(self):
        program = self.program({0x4E00: [(1, 1), (1, 1)]})
        part = [program.var_index[("x", 0x4E00, i)] for i in range(2)]
        rows = [(program.definitions, terms, lo, hi) for terms, lo, hi in program.definitions.rows]
        self.assertIsNone(reading_solver._alone(program, part, rows))
        self.assertIn(reading_solver.solve(program).choice[0x4E00], (0, 1))
        # Each record alone would keep its everyday values; the figure asks two of the three to move to the second.
        linked = self.program({cp: [(0, 0), (1 + cp - 0x4E00, 1)] for cp in (0x4E00, 0x4E01, 0x4E02)},
                              count=((0x4E00, 0x4E01, 0x4E02), 1, 2, 2))
        fast, by_program = self.solve_both(linked)
        self.assertEqual(fast, {0x4E00: 1, 0x4E01: 1, 0x4E02: 0})
        self.assertEqual(fast, by_program)


if __name__ == "__main__":
    unittest.main()
