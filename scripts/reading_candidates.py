"""The candidates of every record of the reading table: the values each field may take under the statements
(stated values, complete lists, stroke bounds, stated departures), ranked as the record prefers them, and what a
move off the everyday values costs. reading_solving.py chooses among them."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import readingrules as rr  # noqa: E402
from explicit_values import cp_name  # noqa: E402
from reading_frequency import RARE_USE_FACTOR  # noqa: E402
from reading_solving import solver  # noqa: E402  (None without python3-scipy)
from reading_unihan import InputError  # noqa: E402

# Records whose explicit sort code is known not to follow from their pinyin: not reported as contradictions.
SORT_CODE_EXCEPTIONS = {0x5462}

DEPARTURE_KINDS = {"syllable": (True, False), "tone": (False, True), "syllable+tone": (True, True)}


class Plan:
    """The values one field of a record may take: [(text, rank)], whether the generator chooses among them
    (free), the record's everyday value, and why it is not among them (None if it is, or not free)."""

    __slots__ = ("options", "free", "first", "why")

    def __init__(self, options, free=False, first=None, why=None):
        self.options, self.free, self.first, self.why = options, free, first, why


class CandidateRules:
    """The field plans and candidates of a record. Mixed into gen_readings.TableBuilder (the statements indexed by
    _index, and the source rules of reading_frequency.SourceRules)."""

    def _index(self):
        for cp, field, text, where in self.data.values:
            have = self.values.setdefault(cp, {})
            if field in have and have[field][0] != text:
                self.report.add("conflict", cp, "field %d given as %r at %s and as %r at %s; kept %r"
                                % (field, have[field][0], have[field][1], text, where, have[field][0]))
            else:
                have.setdefault(field, (text, where))
        for cp, how, where in self.data.departs:
            if cp in self.departs and self.departs[cp][0] != how:
                self.report.add("conflict", cp, "departs in %s at %s and in %s at %s; kept %s"
                                % (self.departs[cp][0], self.departs[cp][1], how, where, self.departs[cp][0]))
            self.departs.setdefault(cp, (how, where))
        for ranges, where in self.data.complete:
            self.complete.update(ranges)
        for ranges, name, value, where in self.data.stats:
            if name != "zhuyin-dot-records":
                continue
            for item in value.split(","):
                if item.strip() and item.strip() != "-":
                    self.dot_zhuyin.setdefault(int(item.strip()[2:], 16), where)
        for kind, ranges, cps, where in self.data.lists:
            for cp in ranges:
                key = (kind, cp)
                want = cp in cps
                if key in self.list_req and self.list_req[key][0] != want:
                    self.report.add("conflict", cp, "%s list at %s %s it, %s list at %s %s it"
                                    % (kind, self.list_req[key][1], "names" if self.list_req[key][0] else
                                       "omits", kind, where, "names" if want else "omits"))
                    continue
                self.list_req.setdefault(key, (want, where))
        for bound, ranges, n, where in self.data.stroke_bounds:
            table = self.stroke_lo if bound == "min" else self.stroke_hi
            for cp in ranges:
                old = table.get(cp)
                tighter = old is None or (n > old[0] if bound == "min" else n < old[0])
                if tighter:
                    table[cp] = (n, where)
        for ranges, n, cps, where in self.data.stroke_lists:
            for cp in ranges:
                if cp in cps:
                    if cp in self.stroke_eq and self.stroke_eq[cp][0] != n:
                        self.report.add("conflict", cp, "listed with %d strokes at %s and %d at %s"
                                        % (self.stroke_eq[cp][0], self.stroke_eq[cp][1], n, where))
                        continue
                    self.stroke_eq.setdefault(cp, (n, where))
                else:
                    self.stroke_ne.setdefault(cp, {}).setdefault(n, where)

    def given(self, cp, field):
        entry = self.values.get(cp, {}).get(field)
        return entry[0] if entry else None

    def _given_where(self, cp, field):
        return self.values[cp][field][1]

    def _preference(self, cp, cands):
        """The readings of cands in the order the record prefers them: the everyday reading (everyday), then its
        other considered readings as the evidence ranks them; then the character's own readings before its
        variants', the most counted first (its own counts); then the readings with a real share of the uses
        (with the uses of their syllable in the neutral tone) before the others, and among them the reading a
        variant character is stated to have, then the most counted with the neutral uses, then the sources'
        order. The input-method tables' weights decide nothing here."""
        stated = {self.given(v, 0) for v in self.unihan[cp].variants if v in self.values}
        han = self.unihan[cp]
        pinlu = han.pinlu
        order = {text: i for i, text in enumerate(self.everyday_order(cp))}

        def key(item):
            rank, (text, parts) = item
            return (text not in order, order.get(text, 0), text not in han.readings, -pinlu.get(parts, 0),
                    self.below_share(cp, text), text not in stated, -(self.uses(cp, parts) or 0), rank)

        return [cand for _, cand in sorted(enumerate(cands), key=key)]

    def _requirement(self, kind, cp):
        entry = self.list_req.get((kind, cp))
        return entry[0] if entry else None

    def _fits_lists(self, cp, pinyin):
        """The names of the complete lists that pinyin breaks for cp."""
        broken = []
        parts = rr.split_pinyin(pinyin)
        is_none = pinyin == rr.NONE_PINYIN
        need = self._requirement("none", cp)
        if need is not None and need != is_none:
            broken.append("none")
        need = self._requirement("neutral", cp)
        if need is not None and not is_none and need != (parts[1] == 5):
            broken.append("neutral")
        need = self._requirement("umlaut", cp)
        if need is not None and need != ("ü" in parts[0]):
            broken.append("umlaut")
        return broken

    def _lists_text(self, cp, kinds):
        return "; ".join("%s list at %s" % (kind, self.list_req[(kind, cp)][1]) for kind in kinds)

    def _spell(self, cp, syllable, tone):
        """Field 0 for a syllable and tone: Unihan's spelling where it has that reading, else the rule's."""
        if syllable == rr.NONE_PINYIN:
            return rr.NONE_PINYIN
        for text, parts in self.candidates(cp):
            if parts == (syllable, tone):
                return text
        return rr.place_mark(syllable, tone)

    def _implied_pinyin(self, cp):
        """Field 0 implied by a given capitalised form, capitals, sort code or (non-departing) zhuyin, with
        the name of the field that implies it; (None, None) if nothing is given."""
        text = self.given(cp, 1)
        if text is not None:
            return text[:1].lower() + text[1:], 1
        text = self.given(cp, 2)
        if text is not None:
            return text.lower(), 2
        text = self.given(cp, 5)
        if text is not None and cp not in SORT_CODE_EXCEPTIONS:
            parts = rr.split_sort_code(text)
            if parts is None:
                self.report.add("conflict", cp, "sort code %r at %s is malformed" % (text, self._given_where(cp, 5)))
            else:
                spelled = self._spell(cp, parts[0], parts[1])
                if spelled is not None:
                    return spelled, 5
        text = self.given(cp, 3)
        if text is not None and cp not in self.departs:
            if text == rr.NONE_ZHUYIN:
                return rr.NONE_PINYIN, 3
            parts = rr.split_zhuyin(text)
            syllable = rr.ZHUYIN_TO_SYLLABLE.get(parts[0]) if parts else None
            if syllable is not None:
                spelled = self._spell(cp, syllable, parts[1])
                if spelled is not None:
                    return spelled, 3
        return None, None

    def pinyin_plan(self, cp):
        cands = self.candidates(cp)
        first = cands[0][0] if cands else None
        given = self.given(cp, 0)
        if given is not None:
            if rr.split_pinyin(given) is None:
                self.report.add("conflict", cp, "pinyin %r at %s is not a well-formed field 0"
                                % (given, self._given_where(cp, 0)))
            elif given != first:
                self.report.add("explicit", cp, "pinyin %r (Unihan %s)" % (given, first or "nothing"))
            return Plan([(given, 0)])
        implied, by = self._implied_pinyin(cp)
        if implied is not None:
            if rr.split_pinyin(implied) is None:
                self.report.add("conflict", cp, "field %d at %s implies pinyin %r, not a well-formed field 0"
                                % (by, self._given_where(cp, by), implied))
            elif implied != first:
                self.report.add("implied", cp, "pinyin %r from the given field %d %r (Unihan %s)"
                                % (implied, by, self.given(cp, by), first or "nothing"))
            return Plan([(implied, 0)])
        if self._requirement("none", cp):
            if first is not None:
                self.report.add("list", cp, "pinyin 'none' as the list of records without a reading at %s says "
                                "(Unihan %s)" % (self.list_req[("none", cp)][1], first))
            return Plan([(rr.NONE_PINYIN, 0)])
        if not cands:
            self.report.add("unihan", cp, "no usable reading in Unihan %s: written as 'none'"
                            % (self.unihan[cp].readings or "(none)"))
            return Plan([(rr.NONE_PINYIN, 0)])
        ordered = self._preference(cp, self.candidates(cp, variants=True))
        everyday = ordered[0]
        if everyday[0] != first:
            self.report.add("frequency", cp, "pinyin %r (%s) before Unihan's first %r: %s [%s]"
                            % (everyday[0], self.origin(cp, everyday[0]), first, self.everyday_note(cp),
                               self.frequency_class(cp)))
        fitting = [(text, rank) for rank, (text, _) in enumerate(ordered) if not self._fits_lists(cp, text)]
        broken = self._fits_lists(cp, everyday[0])
        why = ("the %s" % self._lists_text(cp, broken)) if broken else None
        if fitting:
            return Plan(fitting, True, everyday[0], why)
        forced = self._forced(cp, everyday[1], broken)
        if forced:
            return Plan([(text, len(ordered) + i) for i, text in enumerate(forced)], True, everyday[0],
                        why + " (no reading a source gives it or its variants obeys it)")
        return Plan([(everyday[0], 0)], True, everyday[0], None)

    def _forced(self, cp, parts, broken):
        """The nearest spellings of the everyday syllable that obey the lists when no candidate reading does:
        the syllable without its mark, with ü or u swapped, or, for a toneless syllable that must carry a tone,
        the syllable in each tone it can carry."""
        syllable, tone = parts
        if "umlaut" in broken:
            swapped = syllable.replace("ü", "u") if "ü" in syllable else syllable.replace("u", "ü", 1)
            if rr.zhuyin_letters(swapped) is None:
                return []
            syllable = swapped
        if "neutral" in broken or (tone == 5 and self._requirement("neutral", cp) is False):
            if self._requirement("neutral", cp):
                return [syllable]
            return [t for t in (rr.place_mark(syllable, n) for n in (1, 2, 3, 4)) if t is not None]
        spelled = rr.place_mark(syllable, tone)
        return [spelled] if spelled is not None else []

    def strokes_plan(self, cp):
        given = self.given(cp, 4)
        counts = self.stroke_counts(cp)
        first = counts[0] if counts else None
        if given is not None:
            if int(given) != first:
                self.report.add("explicit", cp, "stroke count %s (Unihan %s)" % (given, first))
            return Plan([(int(given), 0)])
        code = self.given(cp, 5)
        parts = rr.split_sort_code(code) if code is not None else None
        if parts is not None:
            if parts[2] != first:
                self.report.add("implied", cp, "stroke count %d from the given sort code %r (Unihan %s)"
                                % (parts[2], code, first))
            return Plan([(parts[2], 0)])
        if first is None:
            raise InputError("%s has no kTotalStrokes in Unihan and no given stroke count" % cp_name(cp))
        fitting = [(n, rank) for rank, n in enumerate(counts) if not self._stroke_faults(cp, n)]
        faults = self._stroke_faults(cp, first)
        why = "; ".join(faults) if faults else None
        if fitting:
            return Plan(fitting, True, first, why)
        n = self._clamp(cp, first)
        if self._stroke_faults(cp, n):
            return Plan([(first, 0)], True, first, None)
        return Plan([(n, len(counts))], True, first, why + " (no count a source gives obeys it)")

    def stroke_counts(self, cp):
        """Every count of a Chinese form of the glyph, ranked: kTotalStrokes, another Chinese source's count,
        then radical and residual strokes."""
        han = self.unihan[cp]
        return han.strokes + han.other_strokes + han.radical_strokes

    def _stroke_sources(self, cp):
        han = self.unihan[cp]
        kinds = (("Unihan", han.strokes), ("another Chinese form", han.other_strokes),
                 ("radical and residual strokes", han.radical_strokes))
        return "; ".join("%s %s" % (name, " ".join(map(str, counts))) for name, counts in kinds if counts)

    def _stroke_faults(self, cp, n):
        faults = []
        if cp in self.stroke_eq and self.stroke_eq[cp][0] != n:
            faults.append("the list of records with %d strokes at %s" % self.stroke_eq[cp])
        if cp in self.stroke_ne and n in self.stroke_ne[cp]:
            faults.append("the list of records with %d strokes at %s" % (n, self.stroke_ne[cp][n]))
        if cp in self.stroke_lo and n < self.stroke_lo[cp][0]:
            faults.append("the smallest count %d at %s" % self.stroke_lo[cp])
        if cp in self.stroke_hi and n > self.stroke_hi[cp][0]:
            faults.append("the largest count %d at %s" % self.stroke_hi[cp])
        return faults

    def _clamp(self, cp, n):
        if cp in self.stroke_eq:
            return self.stroke_eq[cp][0]
        lo = self.stroke_lo.get(cp, (1, None))[0]
        hi = self.stroke_hi.get(cp, (99, None))[0]
        n = min(max(n, lo), hi)
        banned = self.stroke_ne.get(cp, {})
        for step in range(0, hi - lo + 1):
            for m in (n + step, n - step):
                if lo <= m <= hi and m not in banned:
                    return m
        return n

    def zhuyin_plan(self, cp, pinyin):
        """Plan of field 3 for a given field 0; options None where a stated departure finds no Unihan reading
        that departs in the stated way from this pinyin."""
        given = self.given(cp, 3)
        if given is not None:
            return Plan([(given, 0)])
        standard = rr.transcribe(pinyin)
        if pinyin == rr.NONE_PINYIN:
            return Plan([(standard, 0)])
        own = rr.split_pinyin(pinyin)
        if cp in self.dot_zhuyin:
            how = self.departs.get(cp, ("tone", None))[0]
            if how in ("syllable", "syllable+tone"):
                letters = rr.zhuyin_letters(own[0])
                for syllables in (self._attested_syllables(cp), self._any_syllables(own[0])):
                    others = []
                    for syllable in syllables:
                        z = rr.NEUTRAL_DOT + rr.zhuyin_letters(syllable)
                        if rr.zhuyin_letters(syllable) != letters and z not in others:
                            others.append(z)
                    if others:
                        return Plan([(z, rank) for rank, z in enumerate(others)])
            return Plan([(rr.NEUTRAL_DOT + rr.zhuyin_letters(own[0]), 0)])
        departing = self._departing(cp, own)
        if cp in self.departs:
            how = self.departs[cp][0]
            if how not in DEPARTURE_KINDS:
                return Plan([(standard, 0)])
            wanted = [z for z, kind in departing if kind == DEPARTURE_KINDS[how]]
            if not wanted and DEPARTURE_KINDS[how][0]:
                wanted = [z for z, kind in self._departing(cp, own, self._any_syllables(own[0]))
                          if kind == DEPARTURE_KINDS[how]]
            return Plan([(z, rank) for rank, z in enumerate(wanted)] or None)
        if cp in self.complete:
            return Plan([(standard, 0)])
        return Plan([(standard, 0)] + [(z, rank + 1) for rank, (z, _) in enumerate(departing)], True, standard)

    def _attested_syllables(self, cp):
        """The syllables of every reading the sources give cp or its variants, in the sources' order, then those
        the toned, toneless and weighted input-method tables give it (syllables a departing zhuyin may spell)."""
        out = []
        for _, (syllable, _) in self.candidates(cp, variants=True):
            if syllable not in out:
                out.append(syllable)
        typed = [syllable for syllable, _ in self.sources.toned.get(cp, [])] + self.sources.toneless.get(cp, [])
        for syllable in typed + sorted(self.sources.weights.get(cp, {})):
            if syllable not in out:
                out.append(syllable)
        return out

    def _any_syllables(self, syllable):
        """Every syllable of the table but the given one, the nearest in spelling first (then in letter order):
        the syllables a departure in syllable may take where no source attests one."""
        return sorted((s for s in rr.ZHUYIN_TO_SYLLABLE.values() if s != syllable),
                      key=lambda s: (_distance(s, syllable), s))

    def departure_origin(self, cp, pinyin, zhuyin):
        """Which source gives the syllable of a departing zhuyin."""
        letters = zhuyin.lstrip(rr.NEUTRAL_DOT).rstrip("".join(rr.TONE_SIGNS.values()))
        own = rr.split_pinyin(pinyin)
        if own is None or letters == rr.zhuyin_letters(own[0]):
            return None
        for text, (syllable, _) in self.candidates(cp, variants=True):
            if rr.zhuyin_letters(syllable) == letters:
                return self.origin(cp, text)
        if any(rr.zhuyin_letters(s) == letters for s, _ in self.sources.toned.get(cp, [])):
            return "the toned input-method table"
        if any(rr.zhuyin_letters(s) == letters for s in self.sources.toneless.get(cp, [])):
            return "the toneless input-method table"
        if any(rr.zhuyin_letters(s) == letters for s in self.sources.weights.get(cp, {})):
            return "the weighted input-method table (pinyin_simp)"
        others = self._any_syllables(own[0])
        chosen = next((s for s in others if rr.zhuyin_letters(s) == letters), None)
        if chosen is None:
            return "no source: no source attests a reading of another syllable"
        before = others.index(chosen)
        return ("no source: no source attests a reading of another syllable, so it takes the syllable that comes "
                "first when the syllables of the table are ordered by how many letters of '%s' must change to spell "
                "them, then alphabetically: '%s' (%d letter%s changed)%s"
                % (own[0], chosen, _distance(chosen, own[0]), "" if _distance(chosen, own[0]) == 1 else "s",
                   "" if not before else ", the %d before it break a figure or a statement" % before))

    def _departing(self, cp, own, syllables=None):
        """[(zhuyin, (another syllable?, another tone?))] that depart from the pinyin split as own, each once, in
        this order: the zhuyin of the readings of cp and then of its variants (the most used first, then Unihan's
        order, then the toned input-method table's); its own letters with another tone sign; the letters of another syllable those
        readings or the toneless input-method table give (or of the syllables given) with its own tone sign, then
        another."""
        letters = rr.zhuyin_letters(own[0])
        out, seen = [], set()

        def add(zhuyin, kind):
            if kind != (False, False) and zhuyin not in seen:
                seen.add(zhuyin)
                out.append((zhuyin, kind))

        # The most counted reading first where the corpus counts weigh them (a stable sort: else the sources').
        attested = sorted(self.candidates(cp, variants=True), key=lambda c: -(self.uses(cp, c[1]) or 0))
        for text, (syllable, tone) in attested:
            add(rr.transcribe(text), (rr.zhuyin_letters(syllable) != letters, tone != own[1]))
        for tone in (1, 2, 3, 4, 5):
            add(_zhuyin(letters, tone), (False, tone != own[1]))
        for syllable in self._attested_syllables(cp) if syllables is None else syllables:
            other = rr.zhuyin_letters(syllable)
            if other != letters:
                for tone in [own[1]] + [t for t in (1, 2, 3, 4) if t != own[1]]:
                    add(_zhuyin(other, tone), (True, tone != own[1]))
        return out

    def fields(self, cp, pinyin, strokes, zhuyin):
        """The six fields of a record: fields 1, 2 and 5 derived unless given."""
        derived = [pinyin, rr.capitalized(pinyin), rr.upper(pinyin), zhuyin, str(strokes),
                   rr.sort_code(pinyin, str(strokes))]
        if derived[5] is None:
            derived[5] = "%s%d,%02d;" % (rr.sort_syllable(pinyin), 5, strokes)
        for field in range(6):
            given = self.given(cp, field)
            if given is not None:
                derived[field] = given
        return derived

    def record_candidates(self, cp):
        """(candidates, first, pinyin plan, strokes plan) of a record. The candidates are every combination of
        its field plans, a departure only where the statements allow it; first is the candidate of the everyday
        values, None if the statements rule it out."""
        Candidate = solver.Candidate
        pin = self.pinyin_plan(cp)
        strokes = self.strokes_plan(cp)
        weight = self.weight(cp)
        common = self.common(cp)
        level = self.unihan[cp].level
        # Likewise a stroke count further down the ranking (radical arithmetic last).
        place_s = {n: k for k, (n, _) in enumerate(o for o in strokes.options if o[0] != strokes.first)}

        # A move to a reading the record prefers less costs more: the next most frequent reading is the cheapest.
        place = {text: k for k, (text, _) in enumerate(o for o in pin.options if o[0] != pin.first)}

        def cost(pinyin, n, zhuyin=None, zplan=None):
            total = 0
            if pin.free and pinyin != pin.first:
                total += weight * (1 + place[pinyin]) * (RARE_USE_FACTOR if self.rare_use(cp, pinyin) else 1)
            if strokes.free and n != strokes.first:
                total += weight * (1 + place_s[n])
            if zplan is not None and zplan.free and zhuyin != zplan.first:
                total += weight * (RARE_USE_FACTOR if common else 1)
            return total

        out, first, lacking = [], None, []
        for pinyin, rank_p in pin.options:
            zplan = self.zhuyin_plan(cp, pinyin)
            if zplan.options is None:
                lacking.append(pinyin)
                continue
            for n, rank_s in strokes.options:
                for zhuyin, rank_z in zplan.options:
                    cand = Candidate(self.fields(cp, pinyin, n, zhuyin), cost(pinyin, n, zhuyin, zplan),
                                     rank_p + rank_s + rank_z, (pinyin, n, zhuyin), level)
                    if not cand.moved and first is None:
                        first = cand
                    out.append(cand)
        if not out:
            how, where = self.departs[cp]
            for pinyin, rank_p in pin.options:
                for n, rank_s in strokes.options:
                    standard = rr.transcribe(pinyin)
                    out.append(Candidate(self.fields(cp, pinyin, n, standard), cost(pinyin, n), rank_p + rank_s,
                                         (pinyin, n, standard), level))
            self.report.add("unmet", cp, "stated at %s to depart in %s, but neither it nor a variant has a reading "
                            "(%s) of another syllable that departs so from any pinyin it may take (%s): the zhuyin "
                            "is the standard spelling"
                            % (where, how, " ".join(t for t, _ in self.candidates(cp, variants=True)) or "none",
                               ", ".join(lacking)))
        out.sort(key=lambda c: (c.cost, c.rank))
        return out, first, pin, strokes


def _zhuyin(letters, tone):
    """Zhuyin letters with the sign of a tone (the neutral dot before them for tone 5)."""
    return rr.NEUTRAL_DOT + letters if tone == 5 else letters + rr.TONE_SIGNS[tone]


def _distance(a, b):
    """Edit distance of two spellings."""
    row = list(range(len(b) + 1))
    for i, ca in enumerate(a, start=1):
        prev, row[0] = row[0], i
        for j, cb in enumerate(b, start=1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (ca != cb))
    return row[-1]
