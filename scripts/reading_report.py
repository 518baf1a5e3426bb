"""The report of the reading-table generator, dictionary/data/choices.txt: every value taken against the
everyday one with its source, rule and frequency class, the summary of the figures met and of the moves per class,
the figures that force each character readers know to move for a count, and the explanation of every figure the
table does not meet (both worked out by solver runs, or read from the cache dictionary/data/unmet.txt where its
fingerprint is that of the inputs)."""

import collections
import hashlib
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import reading_figures as rf  # noqa: E402
import reading_sources  # noqa: E402
import readingrules as rr  # noqa: E402
from explicit_values import cp_name  # noqa: E402
from reading_candidates import DEPARTURE_KINDS  # noqa: E402
from reading_frequency import TOP_RANKED  # noqa: E402
from reading_solving import COUNTED_USES, solver  # noqa: E402  (solver: None without python3-scipy)
from reading_unihan import InputError  # noqa: E402

# Records named with their candidates under a figure the table does not meet.
TRIED_SHOWN = 12
# First words of the file of cached explanations of the unmet figures, before the fingerprint of the inputs.
CACHE_HEAD = "explanations of the unmet figures and of the count moves of characters readers know for inputs"
# A line of the cache that names the figures forcing the move of a character readers know.
FORCED_LINE = re.compile(r"^U\+([0-9A-F]{4}) (.*)$")
KIND_NAMES = {v: k for k, v in DEPARTURE_KINDS.items()}


class Report:
    SECTIONS = [
        ("list", "Records moved off their everyday value to obey a complete list, a bound or a stated departure"),
        ("count", "Records moved off their everyday value only to meet a required count or group figure"),
        ("frequency", "Records whose everyday reading by the evidence of use among the readings the current "
                      "standard dictionary gives is not Unihan's first value"),
        ("implied", "Pinyin or stroke counts implied by a given sort code, capitalised form or zhuyin"),
        ("departure", "Zhuyin of records named as departing without their zhuyin"),
        ("unihan", "Records without a usable reading or stroke count in Unihan"),
        ("explicit", "Given pinyin or stroke counts that differ from Unihan's first value (kept as given)"),
        ("conflict", "Contradictions in the given values (the value of the named field is kept as given)"),
        ("unmet", "Required figures, lists and bounds that no table of the candidates can meet"),
    ]

    def __init__(self):
        self.lines = {key: [] for key, _ in self.SECTIONS}
        self.summary = []

    def add(self, section, cp, text):
        """cp None: a line about no single record, kept in the order added."""
        self.lines[section].append((cp if cp is not None else -1, text))

    def render(self):
        out = ["# Choices made while writing the reading table (scripts/gen_readings.py); do not edit.", ""]
        out += self.summary + [""]
        for key, title in self.SECTIONS:
            entries = [e for e in self.lines[key] if e[0] < 0] + sorted(e for e in self.lines[key] if e[0] >= 0)
            out.append("## %s (%d)" % (title, len(entries)))
            for cp, text in entries:
                out.append("%s %s" % (cp_name(cp), text) if cp >= 0 else text)
            out.append("")
        return "\n".join(out)

    def counts(self):
        return ", ".join("%s %d" % (key, len(self.lines[key])) for key, _ in self.SECTIONS)


class ReportRules:
    """What the report says of the chosen table. Mixed into gen_readings.TableBuilder."""

    def _report_choices(self, plans):
        for cp in range(rr.FIRST_CP, rr.LAST_CP + 1):
            cand = self.records[cp]
            first, pin, strokes = plans[cp]
            pinyin, n, zhuyin = cand.info
            notes = []
            if pin.free and pinyin != pin.first:
                notes.append("pinyin %r (%s) instead of %r%s (candidates %s)"
                             % (pinyin, self.origin(cp, pinyin), pin.first,
                                " to obey the %s" % pin.why[4:] if pin.why else "",
                                " ".join(t for t, _ in self.candidates(cp, variants=True))))
            if strokes.free and n != strokes.first:
                notes.append("stroke count %d instead of %d%s (%s)"
                             % (n, strokes.first, " to obey %s" % strokes.why if strokes.why else "",
                                self._stroke_sources(cp)))
            standard = rr.transcribe(pinyin)
            if zhuyin != standard and self.given(cp, 3) is None:
                how = self.departs.get(cp)
                kind = rf.departure(cand.fields)
                kind = KIND_NAMES.get(kind, kind) if isinstance(kind, tuple) else kind
                if cp in self.dot_zhuyin:
                    basis = "named at %s among the zhuyin that begin with the neutral dot" % self.dot_zhuyin[cp]
                elif how:
                    basis = "departing in %s as stated at %s" % (how[0], how[1])
                else:
                    basis = "departing in %s" % kind
                origin = self.departure_origin(cp, pinyin, zhuyin)
                self.report.add("departure", cp, "zhuyin %r for %r, %s%s"
                                % (zhuyin, pinyin, basis, "; its syllable from %s" % origin if origin else ""))
            if not cand.moved:
                continue
            if zhuyin != standard and self.given(cp, 3) is None and cp not in self.departs \
                    and cp not in self.dot_zhuyin:
                notes.append("zhuyin %r instead of %r" % (zhuyin, standard))
            if first is None:
                self.report.add("list", cp, "%s [%s]" % ("; ".join(notes) or "zhuyin %r departs as stated" % zhuyin,
                                                         self.frequency_class(cp)))
            else:
                self.report.add("count", cp, "%s to meet the required figures of its ranges (it changes %s)%s [%s]"
                                % ("; ".join(notes), self._figures_moved(cp, first, cand),
                                   self._count_move_note(cp, first, cand), self.frequency_class(cp)))

    def _count_move_note(self, cp, first, cand):
        """Why a character readers know moves for a count: the reading's share of its uses (a common one), the
        frequency source that ranks it high, and the figures that force it (self.forced)."""
        notes = []
        share = self.counted_move(cp, first, cand) if self.common(cp) else None
        if share is not None and share[1] == COUNTED_USES:
            notes.append("a common character, it moves to a reading that has %d%% of %s" % (round(share[0]), share[1]))
        elif share is not None:
            notes.append("a common character, it moves to a reading the standard dictionary gives it that has %d%% of "
                         "the uses by %s" % (round(share[0]), share[1]))
        han = self.unihan[cp]
        if han.level is not None:
            notes.append("level %d of the General Standard table (index %d%s)" % (
                han.level, han.index, ", its simplified form's" if han.traditional_only else ""))
        if cp in self.ranked:
            name, rank = self.ranked[cp]
            notes.append("ranked %d among the %d most used by %s" % (rank, TOP_RANKED, name))
        if cp in self.forced:
            notes.append(self.forced[cp])
        return "".join("; " + note for note in notes)

    def _figures_moved(self, cp, first, cand):
        """The required figures whose count changes when cp takes cand instead of its first candidate."""
        names = []
        for s in self.stated:
            if cp not in s.ranges:
                continue
            changed = _changes(s.fig, first, cand)
            if changed and s.label not in names:
                names.append(s.label)
        return ", ".join(sorted(names)) or "a figure of its range"

    def _summarize(self):
        """The report's first lines: the figures met and the moves by frequency class."""
        moved = {key: {cp for cp, _ in self.report.lines[key]} for key in ("list", "count")}
        classes = ("common", "everyday", "frequent", "rare")
        by_class = {key: collections.Counter(self.class_name(cp) for cp in cps) for key, cps in moved.items()}
        self.report.summary = [
            "Required figures, complete lists and bounds: %d; the table meets %d, and %d cannot be met (last section)."
            % (len(self.stated), self.met, len(self.unmet_figures)),
            "Records moved off their everyday value: %d, %d of them only to meet a required count or group figure; "
            "%d of them are common characters (with corpus counts or an everyday input-method weight), %d moved "
            "only for a count." % (len(moved["list"]) + len(moved["count"]), len(moved["count"]),
                                   sum(by_class[k]["common"] + by_class[k]["everyday"] for k in moved),
                                   by_class["count"]["common"] + by_class["count"]["everyday"]),
            "Moves by frequency class (common: corpus counts; everyday: input-method weight %d or more; frequent: "
            "Unihan's rank or school grade; rare: none of these), for a list, bound or departure / only for a "
            "count: %s." % (reading_sources.EVERYDAY_WEIGHT, ", ".join(
                "%s %d / %d" % (c, by_class["list"][c], by_class["count"][c]) for c in classes)),
            "Moves by level of the General Standard table of characters, for a list, bound or departure / only for a "
            "count: %s." % ", ".join(
                "%s %d / %d" % ("level %d" % level if level else "outside the table",
                                *(sum(self.unihan[cp].level == level for cp in moved[key]) for key in ("list", "count")))
                for level in (1, 2, 3, None)),
        ]

    def _fingerprint(self, cands):
        """A digest of everything the explanations of the unmet figures and of the forced moves depend on: the
        statements, every candidate of every record (those the common characters keep too), the characters
        readers know and the table chosen."""
        digest = hashlib.sha256()
        digest.update(self.statements_digest.encode())
        digest.update(repr(sorted(cp for cp in cands if self.known(cp))).encode())
        for cp in range(rr.FIRST_CP, rr.LAST_CP + 1):
            digest.update(repr((cp, sorted(repr((c.fields, c.cost, c.rank, c.level)) for c in cands[cp]),
                                sorted(repr((c.fields, c.cost)) for c in self.kept.get(cp, ())),
                                self.records[cp].fields)).encode())
        return digest.hexdigest()

    def spared_moves(self):
        """The characters readers know (SourceRules.known) that the table moves off their everyday values only to meet
        a count."""
        return [cp for cp in sorted(self.records) if self.records[cp].moved and self.plans[cp][0] is not None
                and self.known(cp)]

    def _explanations(self, program, constraints, result, cands):
        """Adds the explanation of every unmet figure to the report and fills self.forced (cp -> the figures that
        forced the move of a character readers know, as text): worked out anew (self.explain, the solver runs of
        _explain_unmet and _forcing, minutes of CPU) and written to self.cache, or read from self.cache where its
        fingerprint is that of this table's inputs."""
        self.forced = {}
        fingerprint = self._fingerprint(cands)
        if not self.unmet_figures and not self.spared_moves() and not self.explain:
            return
        if self.explain or self.cache is None:
            before = len(self.report.lines["unmet"])
            self._explain_unmet(program, constraints, result, cands)
            lines = [text for cp, text in self.report.lines["unmet"][before:] if cp < 0]
            self.forced = self._forcing(program, constraints, result, cands)
            lines += ["%s %s" % (cp_name(cp), text) for cp, text in sorted(self.forced.items())]
            self.cached_explanations = "# %s %s\n%s" % (CACHE_HEAD, fingerprint, "".join(l + "\n" for l in lines))
            return
        try:
            with open(self.cache, encoding="utf-8") as f:
                head, _, body = f.read().partition("\n")
        except OSError as exc:
            raise InputError("cannot read the explanations of the unmet figures, %s: %s; run "
                             "scripts/gen_readings.py --explain" % (self.cache, exc.strerror or exc)) from exc
        if head != "# %s %s" % (CACHE_HEAD, fingerprint):
            raise InputError("the explanations of the unmet figures in %s were worked out for other inputs; "
                             "run scripts/gen_readings.py --explain" % self.cache)
        for line in body.splitlines():
            moved = FORCED_LINE.match(line)
            if moved:
                self.forced[int(moved.group(1), 16)] = moved.group(2)
            else:
                self.report.add("unmet", None, line)

    def _forcing(self, program, constraints, result, cands):
        """cp -> the figures that force each character of spared_moves off its everyday values, as text: a set of
        the figures the table meets in its part that no table meets while it and the characters readers know that
        the table keeps at their everyday values keep them, none of which can be left out (sought among the
        figures its move changes first, then among all of its part's); or, where a table that keeps them meets
        every figure, that no figure forces it."""
        met = self._met_constraints(constraints)
        part_of_var = {}
        for c in program.constraints:
            part = result.part_of.get(c.index)
            for terms, _, _ in c.rows:
                for v in terms:
                    part_of_var.setdefault(v, part)

        def part(cp):
            return next((part_of_var[program.var_index[("x", cp, k)]] for k in range(len(cands[cp]))
                         if program.var_index.get(("x", cp, k)) in part_of_var), None)

        by_index = {c.index: s for s, c in zip(self.stated, constraints)}
        out = {}
        for cp in self.spared_moves():
            here = part(cp)
            ours = {j for j in met if result.part_of.get(j) == here}
            cps = {o for j in ours for o in (by_index[j].ranges if j in by_index else ())}
            first = next(k for k, c in enumerate(cands[cp]) if not c.moved)
            kept = [(cp, first)] + [(o, result.choice[o]) for o in sorted(cps) if o != cp and len(cands[o]) > 1
                                    and not self.records[o].moved and self.known(o)]
            if solver.feasible(program, ours, kept):
                out[cp] = ("no figure forces it: a table that keeps it and the characters readers know at their "
                           "everyday values meets every figure of its ranges the table meets")
                continue
            changed = {j for j in ours if j in by_index and cp in by_index[j].ranges
                       and _changes(by_index[j].fig, cands[cp][first], self.records[cp])}
            needed = sorted(changed) if not solver.feasible(program, changed, kept) else sorted(ours)
            for j in list(needed):
                rest = [k for k in needed if k != j]
                if not solver.feasible(program, set(rest), kept):
                    needed = rest
            out[cp] = "forced by %s: no table meets %s while it and the characters readers know that the table " \
                      "keeps at their everyday values keep them" % (
                          " and ".join("%s over %s is %s (%s)" % (by_index[j].label, by_index[j].ranges,
                                                                 by_index[j].value, by_index[j].where)
                                       if j in by_index else "a stated equality" for j in needed),
                          "it" if len(needed) == 1 else "them together")
        return out

    def _met_constraints(self, constraints):
        """The indexes of the program's constraints that the table meets: the required figures it meets and the
        stated equalities that hold."""
        unmet = {id(s) for s, _ in self.unmet_figures}
        out = {c.index for s, c in zip(self.stated, constraints) if id(s) not in unmet}
        for k, (a, b, fields, _) in enumerate(self.data.same):
            if all(self.records[a].fields[f] == self.records[b].fields[f] for f in fields):
                out.add(len(constraints) + k)
        return out

    def _explain_unmet(self, program, constraints, result, cands):
        """Reports every required figure the table does not meet, with the reason: no choice of Unihan's values
        meets it even alone (with what they allow), or none meets it together with another figure (named), or
        with the other figures of its ranges."""
        index = {id(s): c.index for s, c in zip(self.stated, constraints)}
        by_index = {c.index: s for s, c in zip(self.stated, constraints)}
        lacking = {cp for cp, text in self.report.lines["unmet"] if cp >= 0}
        widened = []   # (program over every candidate, {common cp: index of the constraint that keeps it})

        def kept_common(indexes, figures):
            """What the common characters kept at their everyday values could do for the given figures: the
            characters whose other candidates change one of them, and whether moving them (which one alone, or
            only all together) would meet the figures; empty where none could change them."""
            cps = sorted(cp for cp in self.kept
                         if any(cp in f.ranges and any(_changes(f.fig, self.records[cp], c) for c in self.kept[cp])
                                for f in figures))
            if not cps:
                return ""
            if not widened:
                widened.append(self._widened_program(cands))
            full, pins = widened[0]
            if not solver.feasible(full, set(indexes)):
                shown = "; ".join(self._kept_text(cp, figures) for cp in cps[:TRIED_SHOWN])
                more = " and %d more" % (len(cps) - TRIED_SHOWN) if len(cps) > TRIED_SHOWN else ""
                return (". Moving the common characters that could change it would not meet it either: %s%s"
                        % (shown, more))
            alone = [cp for cp in cps
                     if solver.feasible(full, set(indexes) | {pins[o] for o in self.kept if o != cp})]
            if alone:
                shown = "; ".join(self._kept_text(cp, figures) for cp in alone)
                verdict = "it could be met only by moving %s" % " or ".join(
                    "%s %s" % (cp_name(cp), chr(cp)) for cp in alone)
            else:
                shown = "; ".join(self._kept_text(cp, figures) for cp in cps)
                verdict = "it could be met only by moving several of them together"
            return (". %s, and a common character never moves only to meet a count, so %s its everyday values: %s"
                    % (verdict[0].upper() + verdict[1:], "it keeps" if len(alone) == 1 else "each keeps", shown))
        alone = {index[id(s)]: solver.feasible(program, {index[id(s)]}) for s, _ in self.unmet_figures}
        for s, ours in self.unmet_figures:
            i = index[id(s)]
            head = "%s: %s over %s is %s, the table gives %s" % (s.where, s.label, s.ranges, s.value, ours)
            missing = sorted(cp for cp in lacking if cp in s.ranges)
            note = ""
            if missing and (s.label.startswith(("departs", "zhuyin", "two-syllable"))
                            or (s.fig.kind == "keyed" and s.fig.group == "records")):
                note = ("; the stated departures of %s find no reading of theirs or of a variant that departs as stated"
                        % _cps(missing))
            if not alone[i]:
                self.report.add("unmet", None, "%s: no choice among the candidates meets it (%s%s)%s"
                                % (head, self._bounds(s, cands), note, kept_common({i}, [s])))
                continue
            part = result.part_of.get(i)
            rivals = [other for j, other in sorted(by_index.items())
                      if j != i and result.part_of.get(j) == part and alone.get(j, True)
                      and not solver.feasible(program, {i, j})]
            if rivals:
                names = "; ".join("%s over %s is %s (%s)" % (o.label, o.ranges, o.value, o.where) for o in rivals)
                if all(index[id(o)] < i and all(o is not u for u, _ in self.unmet_figures) for o in rivals):
                    names += ", which is stated first and met"
                self.report.add("unmet", None, "%s: no choice among the candidates meets it together with %s%s%s"
                                % (head, names, note,
                                   kept_common({i} | {index[id(o)] for o in rivals}, [s] + rivals)))
                continue
            blocked = [by_index[j] for j in sorted(alone) if not alone[j] and result.part_of.get(j) == part]
            why = ""
            if blocked:
                why = "; of these, %s cannot be met at all" % "; ".join(
                    "%s over %s (%s)" % (o.label, o.ranges, o.where) for o in blocked)
            together = {j for j in by_index if result.part_of.get(j) == part}
            self.report.add("unmet", None, "%s: no choice among the candidates meets all figures of its ranges "
                            "together, and every table that leaves the fewest unmet leaves this one or one it "
                            "trades against%s%s%s" % (head, why, note,
                                                      kept_common(together, [s] + blocked)))

    def _widened_program(self, cands):
        """(the program with every candidate of the common characters kept at their everyday values, {cp: index of
        a constraint that keeps cp at them}); the required figures have the same indexes as in the table's."""
        full = dict(cands)
        full.update(self.kept)
        program, _ = self._program(full)
        pins = {}
        for cp in sorted(self.kept):
            c = program.constraint("keep %s" % cp_name(cp))
            moved = {program.var_index[("x", cp, k)]: 1 for k, cand in enumerate(self.kept[cp]) if cand.moved}
            program.row(c, moved, 0, 0, 0)
            pins[cp] = c.index
        return program, pins

    def _kept_text(self, cp, figures):
        """A common character kept at its everyday values, the values it could take that change the figures, and
        why it keeps them."""
        here = self.records[cp]
        others = sorted({(c.fields[0], c.fields[3], c.fields[4]) for c in self.kept[cp]
                         if any(cp in f.ranges and _changes(f.fig, here, c) for f in figures)},
                        key=lambda v: (v[0] != here.fields[0], v[2] != here.fields[4], v))
        return "%s %s keeps %s %s %s strokes (could take %s) [%s]" % (
            cp_name(cp), chr(cp), here.fields[0], here.fields[3], here.fields[4],
            ", ".join("%s %s %s strokes" % v for v in others), self.frequency_class(cp))

    def _tried(self, cps, cands):
        """The records that can change a figure, with the values of the figure's fields they may take."""
        if not cps:
            return "no record can change it"
        shown = ["%s (%s)" % (cp_name(cp), " ".join(sorted({"%s %s %s" % (c.fields[0], c.fields[3], c.fields[4])
                                                          for c in cands[cp]}))) for cp in cps[:TRIED_SHOWN]]
        more = " and %d more" % (len(cps) - TRIED_SHOWN) if len(cps) > TRIED_SHOWN else ""
        return "records tried (pinyin, zhuyin, strokes): %s%s" % (", ".join(shown), more)

    def _bounds(self, s, cands):
        """What the candidates allow for a figure taken alone, and the records tried, as text."""
        fig, cps = s.fig, list(s.ranges)
        if fig.kind == "count":
            lo = sum(min(bool(fig.predicate(c.fields)) for c in cands[cp]) for cp in cps)
            hi = sum(max(bool(fig.predicate(c.fields)) for c in cands[cp]) for cp in cps)
            tried = [cp for cp in cps if len({bool(fig.predicate(c.fields)) for c in cands[cp]}) > 1]
            return "they allow %s; %s" % (lo if lo == hi else "%d to %d" % (lo, hi), self._tried(tried, cands))
        if fig.kind == "hist":
            want = rf.parse_hist(s.value)
            values = set(want) | {fig.key(c.fields) for cp in cps for c in cands[cp]}
            out = []
            for v in sorted(values):
                lo = sum(all(fig.key(c.fields) == v for c in cands[cp]) for cp in cps)
                hi = sum(any(fig.key(c.fields) == v for c in cands[cp]) for cp in cps)
                if not lo <= want.get(v, 0) <= hi:
                    out.append("%d: %s, they allow %s" % (v, want.get(v, 0), lo if lo == hi else "%d to %d" % (lo, hi)))
            tried = [cp for cp in cps if len({fig.key(c.fields) for c in cands[cp]}) > 1]
            return "%s; %d of the %d records have one value only; %s" % (
                ", ".join(out), len(cps) - len(tried), len(cps), self._tried(tried, cands))
        return "taken alone"


def _changes(fig, a, b):
    """Whether a record's figure changes when it takes candidate b instead of a."""
    if fig.kind in ("count", "list"):
        return bool(fig.predicate(a.fields)) != bool(fig.predicate(b.fields))
    if fig.kind in ("hist", "extreme", "at-extreme", "extreme-at"):
        return fig.key(a.fields) != fig.key(b.fields)
    if fig.kind == "keyed":
        key = rf.GROUPS[fig.group]
        return key(a.fields) != key(b.fields)
    if fig.kind == "chars":
        return rf.chars_of(fig, a.fields) != rf.chars_of(fig, b.fields)
    return False


def _cps(cps):
    return ",".join(cp_name(cp) for cp in sorted(cps)) or "-"
