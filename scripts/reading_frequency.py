"""The rules the reading-table generator applies to its sources: which readings a character has (its own in
Unihan's dictionary fields, then its variants', then the tones the toned input-method table gives a syllable of
those), which of them is everyday by the evidence of use (ample and clear corpus counts, then clear words of
simplified text, then the first of the corpus counts, the shares the input-method tables state, the words and the
vocabulary's words that is no near tie, then the character's own dictionaries), how common the character is (its
level in the General Standard table of characters, its frequency class from the corpus counts, the input-method
tables' weights and Unihan's ranks, and whether a frequency source ranks it among its most used) and so what a move
off its everyday values costs. Each source speaks only where it applies: the stated shares never decide against
the character's own dictionaries and its corpus counts together, and the vocabulary (traditional text) speaks only
for a character traditional text writes. The input-method tables' weights decide how common a character is, never
which syllable it reads."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import readingrules as rr  # noqa: E402

# A reading carries a real share of a character's uses when it has at least a tenth of its corpus count.
COMMON_SHARE = 10
# Costs of moving a record off its everyday value, per character: one for a rare character, FREQUENT_WEIGHT for one
# that Unihan ranks by frequency or school grade, COMMON_WEIGHT per digit of its corpus count for one with counts;
# a reading below a real share of the uses, or a zhuyin that is not the standard spelling, costs RARE_USE_FACTOR
# times as much.
FREQUENT_WEIGHT = 10
COMMON_WEIGHT = 100
RARE_USE_FACTOR = 100
# A character some frequency source ranks among its TOP_RANKED most used costs at least TOP_WEIGHT to move within its
# level of the General Standard table (the levels themselves are spared in turn by the solver).
TOP_RANKED = 5000
TOP_WEIGHT = 1000
# The evidence of everyday use (SourceRules.evidence), and the steps in which it decides (SourceRules.everyday): the
# corpus counts where ample and clear, the words of simplified text where clear; then, where no near tie, ample
# corpus counts, the stated shares (never against the character's own dictionaries and its corpus counts together
# where its words do not side with them), thin corpus counts, the words and the vocabulary; else the character's own
# dictionaries, then Unihan's order. (evidence, True: only where ample and clear; False: where ample and no near
# tie; None: any that is no near tie.)
EVIDENCE = ("the corpus counts", "the words of simplified text", "the shares the input-method tables state",
            "the word counts of the input-method tables")
DICTIONARIES = "its own dictionaries (kMandarin's first where a standard dictionary gives it, else kXHC1983's order)"
ORDER = "the dictionaries' order"
# The stated shares, in EVIDENCE: the one evidence held back where the character's own dictionaries and counts agree.
SHARES = 2
# The evidence that measures a reading's share of the uses (SourceRules.evidence_share), in the order it is asked.
SHARE_ORDER = (0, 2, 1, 3)
STEPS = ((0, True), (1, True), (0, False), (2, False), (0, None), (1, False), (3, False))
# Corpus counts are thin where the most counted reading has fewer uses than AMPLE_USES, and the words of simplified
# text where they make up less than WORD_SHARE per cent of the character's uses there (a character used mostly on its
# own, or in names, 幢 zhuàng, 贾 jiǎ); evidence is clear where its first reading has at least CLEAR_RATIO times the
# next one's, split below, and a near tie below NEAR_TIE times.
AMPLE_USES = 30
WORD_SHARE = 10
CLEAR_RATIO = 1.8
NEAR_TIE = 1.1


def _usable(readings):
    """The readings of a list that can stand in field 0."""
    return [r for r in readings if r != rr.NONE_PINYIN and rr.split_pinyin(r) is not None]


def _favours(first, second, clear):
    """Whether a source that gives the first reading first and the next second decides: clearly (at least
    CLEAR_RATIO times the next one), or at all (no near tie)."""
    if first <= 0:
        return False
    if clear:
        return first >= CLEAR_RATIO * second
    return first >= NEAR_TIE * second


class SourceRules:
    """What the sources say of a character: its readings, their origin, its everyday one, its counted uses and its
    frequency class. Mixed into gen_readings.TableBuilder (self.unihan, self.sources, self.ranked)."""

    def _ranked(self):
        """cp -> (source, rank) for the characters a frequency source ranks among its TOP_RANKED most used: the
        corpus counts, the weighted input-method table, the input method's vocabulary and the published ranking.
        Each source ranks the characters it counts; the vocabulary is written in traditional characters, so a
        simplified character also takes the rank of its traditional form, and the published ranking in simplified
        ones, so a traditional character also takes the rank of its simplified form. A form never pushes a
        character the source ranks out of its TOP_RANKED."""
        essay = self.sources.essay
        sources = {
            "the corpus counts": ({cp: sum(han.pinlu.values()) for cp, han in self.unihan.items()}, None),
            "the weighted input-method table": ({cp: self.sources.weight(cp) for cp in self.unihan}, None),
            "the input method's vocabulary": (essay, "traditional"),
            "the published character ranking (ranked.txt)": (self.published, "simplified"),
        }
        out = {}
        for name, (table, forms) in sources.items():
            ordered = sorted((cp for cp, n in table.items() if n > 0 and cp in self.unihan),
                             key=lambda cp: (-table[cp], cp))
            own = {cp: rank for rank, cp in enumerate(ordered[:TOP_RANKED], start=1)}
            for cp, han in self.unihan.items():
                ranks = [own[c] for c in [cp] + (getattr(han, forms) if forms else []) if c in own]
                if ranks and (cp not in out or min(ranks) < out[cp][1]):
                    out[cp] = (name, min(ranks))
        return out

    def candidates(self, cp, variants=False):
        """Unihan's readings of cp usable as field 0, in order, as (text, (syllable, tone)); with variants, the
        readings of its variant characters follow, then the tones the toned input-method table gives a syllable
        that those readings have. A syllable only the input-method tables give is no reading."""
        out = []
        han = self.unihan[cp]
        for reading in han.readings + (han.variant_readings if variants else []):
            parts = rr.split_pinyin(reading)
            if parts is not None and reading != rr.NONE_PINYIN:
                out.append((reading, parts))
        if variants:
            have = {parts for _, parts in out}
            syllables = {syllable for syllable, _ in have}
            for parts in self.sources.toned.get(cp, []):
                text = rr.place_mark(*parts) if parts[1] != 5 else parts[0]
                if parts[0] in syllables and parts not in have and text is not None \
                        and rr.split_pinyin(text) == parts:
                    have.add(parts)
                    out.append((text, parts))
        return out

    def origin(self, cp, pinyin):
        """Which source gives cp the reading pinyin."""
        han = self.unihan[cp]
        if pinyin in han.readings:
            return "Unihan"
        if pinyin in han.variant_readings:
            return "Unihan, a variant's reading"
        if any(text == pinyin for text, _ in self.candidates(cp, variants=True)):
            syllable = rr.split_pinyin(pinyin)[0]
            if any(rr.split_pinyin(r) and rr.split_pinyin(r)[0] == syllable for r in han.readings):
                return "the toned input-method table, a tone of a syllable Unihan gives it"
            return "the toned input-method table, a tone of a syllable Unihan gives as a variant's reading"
        parts = rr.split_pinyin(pinyin)
        given = [rr.split_pinyin(text)[0] for text, _ in self.candidates(cp, variants=True)]
        if parts is not None and parts[0] in given:
            return ("no source gives this tone: the syllable %r a source gives, in the first of the tones 1 to 4 "
                    "that keeps the figures, as its complete list forbids the neutral tone" % parts[0])
        swapped = parts[0].replace("u", "ü") if parts is not None else None
        if parts is not None and swapped in given:
            return ("no source gives this syllable: %r, which a source gives, with ü written u, as its complete "
                    "list forbids ü" % swapped)
        return "no source: the nearest spelling the statements allow"

    def considered(self, cp):
        """The readings an everyday reading of cp is chosen among, in Unihan's order: those the current standard
        dictionary (kTGHZ2013) gives it; where it lacks the character, those it gives the simplified form the
        character is written as in simplified text (跡 jì as 迹), or, where that form merges several traditional
        characters, only those the modern standard dictionary (kXHC1983) lists this one under (盡 jìn, 儘 jǐn); else
        those kXHC1983 gives it (厶 sī: a semantic variant's reading never replaces the character's own); else those
        of Unihan's readings the standard gives its semantic variant (or that variant's simplified form: 綉 xiù as
        绣); else all of Unihan's."""
        han = self.unihan[cp]
        own = _usable(han.readings)
        if han.standard:
            return [r for r in own if r in han.standard] or own
        if han.simplified_standard:
            _, form, merges = han.simplified_standard[0]
            form = _usable(form)
            if not merges:
                return form or own
            return _usable(han.modern) or [r for r in own if r in form] or form or own
        if _usable(han.modern):
            return _usable(han.modern)
        for _, readings in han.standard_forms:
            chosen = [r for r in own if r in readings]
            if chosen:
                return chosen
        return own

    def merged(self, cp):
        """Whether cp is a traditional character whose simplified form stands for others too (盡 and 儘 as 尽): the
        form's corpus counts and words say nothing of it."""
        han = self.unihan[cp]
        return han.traditional_only and any(merges for _, _, merges in han.simplified_standard)

    def evidence(self, cp, pinyin):
        """What the sources say of how often cp reads pinyin, one of its considered readings, as (corpus count, words
        of simplified text, stated shares, vocabulary words): its corpus count (with its syllable's neutral-tone
        count where the neutral reading is not one of those considered: the same reading weakened in compounds,
        告诉 gàosu; none for a traditional character its simplified form merges with others); the summed counts of
        the words of simplified text that read it so (spelled in traditional characters for a character simplified
        text does not write; a neutral tone inside a word is evidence only for a reading in the neutral tone, a
        light-tone particle's); the shares the toned and toneless input-method tables state; the counts of the
        vocabulary's words that read it so (traditional text, so only for a character traditional text writes: 佣
        for 佣金, none for 馕, which it writes 饢)."""
        parts = rr.split_pinyin(pinyin)
        han = self.unihan[cp]
        counts = 0
        if not self.merged(cp):
            counts = han.pinlu.get(parts, 0)
            if parts[1] != 5 and (parts[0], 5) not in {rr.split_pinyin(r) for r in self.considered(cp)}:
                counts += han.pinlu.get((parts[0], 5), 0)
        table = self.words.traditional if han.traditional_only else self.words.simplified
        words = table.get(cp, {}).get(parts, 0)
        src = self.sources
        shares = src.toned_shares.get(cp, {}).get(parts, 0) + src.toneless_shares.get(cp, {}).get(parts[0], 0)
        vocabulary = 0
        if cp in han.traditional_text:
            vocabulary = src.toned_words.get(cp, {}).get(parts, 0) + src.toneless_words.get(cp, {}).get(parts[0], 0)
        return counts, round(words, 2), shares, vocabulary

    def everyday(self, cp):
        """(the everyday reading of cp, the evidence that chose it): among its considered readings, the one that
        ample and clear corpus counts favour; else the one the words of simplified text clearly favour; else the one
        the first of ample corpus counts, the stated shares, thin corpus counts, the words and the vocabulary's words
        favours that is no near tie (a near tie passes on to the next, among the readings it ties; the stated shares
        pass where they favour another reading than the one the character's own dictionaries and its corpus counts
        both give first, unless its words favour that one); else the one its own dictionaries give first (own_first);
        else the first of them in Unihan's order. None for a character without a reading."""
        if cp not in self._everyday:
            cons = self.considered(cp)
            said = {r: self.evidence(cp, r) for r in cons}
            left, reading, basis = list(cons), (cons[0] if cons else None), ORDER
            held = self._held(cp, cons, said)
            for k, clear in STEPS:
                ranked = sorted(left, key=lambda r: (-said[r][k], cons.index(r)))
                if len(ranked) < 2 or (clear is not None and not self._ample(cp, k, [said[r][k] for r in cons],
                                                                               clear)):
                    continue
                top, second = said[ranked[0]][k], said[ranked[1]][k]
                if k == SHARES and held is not None and ranked[0] != held:
                    continue
                if _favours(top, second, clear):
                    reading = ranked[0]
                    basis = EVIDENCE[k] + {True: " (ample and clear)", False: "", None: " (thin)"}[clear]
                    break
                if not clear and top > 0:
                    # A near tie passes on among the readings it ties.
                    left = [r for r in ranked if _favours(said[r][k], 0, False) and not _favours(top, said[r][k], False)]
            else:
                own = self.own_first(cp, left)
                if own is not None and len(left) > 1:
                    reading, basis = own, DICTIONARIES
                else:
                    reading = min(left, key=cons.index) if left else reading
            self._everyday[cp] = (reading, basis)
        return self._everyday[cp]

    def own_first(self, cp, among):
        """The reading of among that cp's own dictionaries give first: kMandarin's first where the current standard
        dictionary (kTGHZ2013, for it or for the simplified form it is written as) or the modern one (kXHC1983) gives
        it too, else the first of among in kXHC1983's order; None where they give none of among."""
        han = self.unihan[cp]
        given = set(han.standard) | set(han.modern) | {r for _, form, _ in han.simplified_standard for r in form}
        if han.mandarin and han.mandarin[0] in among and han.mandarin[0] in given:
            return han.mandarin[0]
        return next((r for r in han.modern if r in among), None)

    def _held(self, cp, cons, said):
        """The reading the character's own dictionaries give first where its corpus counts favour it too (no near
        tie) and its words favour no other, against which the stated shares do not decide; None where they do not
        agree."""
        own = self.own_first(cp, cons)
        if own is None or not said[own][0] or any(_favours(said[r][1], said[own][1], False) for r in cons if r != own):
            return None
        return own if all(_favours(said[own][0], said[r][0], False) for r in cons if r != own) else None

    def _ample(self, cp, k, values, clear):
        """Whether the evidence k (EVIDENCE) of cp's considered readings, values, is ample enough to decide (clear:
        clearly): corpus counts with AMPLE_USES for the first reading, words (to decide clearly) with WORD_SHARE per
        cent of its uses in simplified text (its simplified form's, for a character simplified text does not
        write)."""
        if k == 0:
            return max(values) >= AMPLE_USES
        if k == 1 and clear:
            han = self.unihan[cp]
            forms = han.simplified if han.traditional_only else [cp]
            uses = max([self.words.uses.get(f, 0) for f in forms] or [0])
            return 100 * sum(values) >= WORD_SHARE * uses
        return True

    def everyday_note(self, cp):
        """Why the everyday reading of cp is what it is, as text: the readings considered and where they come
        from, and the evidence that chose among them with what it says of each."""
        han = self.unihan[cp]
        cons = self.considered(cp)
        reading, basis = self.everyday(cp)
        forms = [f for f, _, _ in han.simplified_standard]
        if han.standard:
            where = "the current standard dictionary (kTGHZ2013) gives %s" % " ".join(cons)
        elif forms and han.simplified_standard[0][2] and _usable(han.modern):
            where = ("its simplified form %s stands for other characters too, and the modern standard dictionary "
                     "(kXHC1983) gives it %s" % (chr(forms[0]), " ".join(cons)))
        elif forms:
            where = "the current standard dictionary (kTGHZ2013) gives its simplified form %s %s" % (
                chr(forms[0]), " ".join(cons))
        elif _usable(han.modern):
            where = ("the current standard dictionary lacks it and its simplified form; the modern standard "
                     "dictionary (kXHC1983) gives it %s" % " ".join(cons))
        elif any(any(r in readings for r in cons) for _, readings in han.standard_forms):
            form = next(f for f, readings in han.standard_forms if any(r in readings for r in cons))
            where = "the current standard dictionary (kTGHZ2013) gives its form %s %s" % (chr(form), " ".join(cons))
        else:
            where = "the current standard dictionary lacks it and its forms; Unihan gives %s" % " ".join(cons)
        if len(cons) == 1:
            return "%s, and no other" % where
        said = "; ".join("%s %s" % (r, "/".join("%g" % x for x in self.evidence(cp, r)))
                         for r in self.everyday_order(cp))
        return "%s; %s by %s (counts/words/shares/vocabulary: %s)" % (where, reading, basis, said)

    def evidence_share(self, cp, pinyin, least):
        """(per cent, evidence) of the uses of cp's considered readings that pinyin has by the first evidence that
        measures any (the corpus counts, the stated shares, the words, the vocabulary), where it has at least least
        per cent; else None."""
        said = [self.evidence(cp, r) for r in self.considered(cp)]
        own = self.evidence(cp, pinyin)
        for k in SHARE_ORDER:
            name = EVIDENCE[k]
            total = sum(e[k] for e in said)
            if total:
                share = 100.0 * own[k] / total
                return (share, name) if share >= least else None
        return None

    def everyday_order(self, cp):
        """The considered readings of cp, the everyday one first, then as the evidence ranks them."""
        cons = self.considered(cp)
        first = self.everyday(cp)[0]
        return sorted(cons, key=lambda r: (r != first,) + tuple(-x for x in self.evidence(cp, r)) + (cons.index(r),))

    def uses(self, cp, parts):
        """The corpus count of a reading: its own, plus that of its syllable in the neutral tone (the same reading
        weakened in compounds, 告诉 gàosu); None for a character without counts."""
        pinlu = self.unihan[cp].pinlu
        if not pinlu:
            return None
        n = pinlu.get(parts, 0)
        if parts[1] != 5:
            n += pinlu.get((parts[0], 5), 0)
        return n

    def counted_total(self, cp):
        """The corpus count of the syllables of cp's considered readings (the counts of 著 zhe belong to 着)."""
        syllables = {rr.split_pinyin(r)[0] for r in self.considered(cp)}
        return sum(n for (syllable, _), n in self.unihan[cp].pinlu.items() if syllable in syllables)

    def below_share(self, cp, pinyin):
        """Whether pinyin carries less than a tenth of the corpus counts of cp's considered readings, or is none
        of them (False for a character without counts: how people type a character says nothing of which reading
        it has)."""
        parts = rr.split_pinyin(pinyin)
        if parts is None or pinyin == rr.NONE_PINYIN or not self.unihan[cp].pinlu:
            return False
        return pinyin not in self.considered(cp) or self.uses(cp, parts) * COMMON_SHARE < self.counted_total(cp)

    def known(self, cp):
        """Whether readers know the character: the General Standard table of characters lists it (or, for a
        traditional character, its simplified form), or it is common, or a frequency source ranks it among its
        TOP_RANKED most used, or Unihan gives its frequency rank or school grade."""
        han = self.unihan[cp]
        return han.level is not None or self.common(cp) or cp in self.ranked or han.frequency is not None \
            or han.grade is not None

    def common(self, cp):
        """Whether readers meet the character every day: corpus counts, or a high weight in the input method."""
        return bool(self.unihan[cp].pinlu) or self.sources.everyday(cp)

    def rare_use(self, cp, pinyin):
        """Whether pinyin is an odd reading for a common character: one that carries less than a tenth of its
        uses, or one the dictionaries give only a variant of it (卜 reads bǔ, its own reading, not 蔔's bó, although
        bó is the counted neutral bo with a tone)."""
        return self.common(cp) and (self.below_share(cp, pinyin) or pinyin not in self.unihan[cp].readings)

    def weight(self, cp):
        """The cost of moving a record off its everyday value: grows with how common the character is."""
        han = self.unihan[cp]
        top = TOP_WEIGHT if cp in self.ranked else 0
        if han.pinlu:
            return max(top, COMMON_WEIGHT * (1 + len(str(sum(han.pinlu.values())))))
        if self.sources.everyday(cp):
            return max(top, COMMON_WEIGHT * (1 + len(str(self.sources.weight(cp)))))
        if top:
            return top
        if han.frequency is not None or han.grade is not None:
            return FREQUENT_WEIGHT
        return 1

    def class_name(self, cp):
        """common (corpus counts), everyday (input-method weight), frequent (Unihan's grade or rank) or rare."""
        han = self.unihan[cp]
        if han.pinlu:
            return "common"
        if self.sources.everyday(cp):
            return "everyday"
        if han.frequency is not None or han.grade is not None:
            return "frequent"
        return "rare"

    def frequency_class(self, cp):
        han = self.unihan[cp]
        if han.pinlu:
            return "common: %d uses counted (%s)" % (sum(han.pinlu.values()), " ".join(
                "%s %d" % (rr.place_mark(*parts) if parts[1] != 5 else parts[0], n)
                for parts, n in sorted(han.pinlu.items(), key=lambda item: -item[1])))
        if self.sources.everyday(cp):
            return "everyday: input-method weight %d (%s)" % (self.sources.weight(cp), " ".join(
                "%s %d" % (s, w) for s, w in sorted(self.sources.weights[cp].items(), key=lambda i: (-i[1], i[0]))))
        if han.frequency is not None or han.grade is not None:
            return "frequent: %s" % ", ".join(
                "%s %d" % (key, value) for key, value in (("kFrequency", han.frequency), ("kGradeLevel", han.grade))
                if value is not None)
        return "rare"
