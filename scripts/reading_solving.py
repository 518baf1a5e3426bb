"""Chooses the reading table among the candidates of its records: the integer program of every required
figure, complete list and bound (reading_solver.py), the rule that keeps a common character at its everyday values
except for a count move to a reading with COUNT_MOVE_SHARE per cent of its counted uses, and the measure of every
figure on the chosen table."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import reading_figures as rf  # noqa: E402
import readingrules as rr  # noqa: E402
from explicit_values import cp_name  # noqa: E402
from reading_unihan import InputError  # noqa: E402

try:
    import reading_solver as solver  # noqa: E402
except ImportError as exc:  # python3-scipy absent: reported when the table is built
    solver = None
    SOLVER_MISSING = str(exc)

# A common character may move for a count to another reading that carries at least this share (per cent) of its
# counted uses (長 cháng beside zhǎng).
COUNT_MOVE_SHARE = 30
COUNTED_USES = "its counted uses"


class SolvingRules:
    """The program, the choice and the check of the figures. Mixed into gen_readings.TableBuilder."""

    def _program(self, cands):
        """The integer program of every statement over the given candidates: (program, one constraint per
        required figure, in the order of self.stated)."""
        program = solver.Program(cands)
        builder = solver.Builder(program)
        builder.note_extremes(self.stated)
        constraints = []
        for s in self.stated:
            c = program.constraint(s.label)
            if not builder.add(s, c):
                raise InputError("%s: the required %s %r cannot be read" % (s.where, s.label, s.value))
            constraints.append(c)
        for a, b, fields, where in self.data.same:
            c = program.constraint("same")
            proj = lambda f, _k=sorted(fields): tuple(f[k] for k in _k)  # noqa: E731
            values = sorted({proj(x.fields) for x in cands[a] + cands[b]})
            for v in values:
                ta, ca = program.count_terms([a], lambda f, _v=v: proj(f) == _v)
                tb, cb = program.count_terms([b], lambda f, _v=v: proj(f) == _v)
                terms = dict(ta)
                for var, k in tb.items():
                    terms[var] = terms.get(var, 0) - k
                program.row(c, terms, ca - cb, 0, 0)
        return program, constraints

    def build(self):
        if solver is None:
            raise InputError("the integer-program solver cannot be loaded (%s); install python3-scipy "
                             "(scripts/install-deps.sh)" % SOLVER_MISSING)
        plans = {}
        cands = {}
        # A common character keeps its everyday values wherever the statements allow them: a required count or
        # group figure moves it only to a reading with a share of its uses (counted_move). kept: cp -> every
        # candidate it would have had, for the report.
        self.kept = {}
        for cp in range(rr.FIRST_CP, rr.LAST_CP + 1):
            cands[cp], first, pin, strokes = self.record_candidates(cp)
            plans[cp] = (first, pin, strokes)
            if first is not None and self.common(cp) and len(cands[cp]) > 1:
                self.kept[cp] = cands[cp]
                cands[cp] = [c for c in cands[cp] if not c.moved or self.counted_move(cp, first, c)]
        program, constraints = self._program(cands)
        result = solver.solve(program)
        self.solve_info = result
        for cp in range(rr.FIRST_CP, rr.LAST_CP + 1):
            self.records[cp] = cands[cp][result.choice[cp]]
        self.plans = plans
        self._check()
        self._explanations(program, constraints, result, cands)
        self._report_choices(plans)
        self._summarize()
        return self.records

    def counted_move(self, cp, first, cand):
        """(share, evidence) where a count may move the common character cp to the reading of cand: another
        reading with at least COUNT_MOVE_SHARE per cent of its counted uses (框 kuāng, which the standard
        dictionary no longer gives), or another of its considered readings with that share of the uses the first
        evidence that measures them gives (the stated shares, else the words, where it has no counts), its
        stroke count and the standard spelling of its zhuyin unchanged; else None."""
        pinyin, n, zhuyin = cand.info
        parts = rr.split_pinyin(pinyin)
        if parts is None or pinyin == first.info[0] or n != first.info[1]:
            return None
        if first.info[2] == rr.transcribe(first.info[0]) and zhuyin != rr.transcribe(pinyin):
            return None
        total = sum(self.unihan[cp].pinlu.values())
        if total and 100 * self.uses(cp, parts) >= COUNT_MOVE_SHARE * total:
            return 100.0 * self.uses(cp, parts) / total, COUNTED_USES
        return self.evidence_share(cp, pinyin, COUNT_MOVE_SHARE) if pinyin in self.considered(cp) else None

    def _check(self):
        """Measures every required figure on the finished table and reports those it does not meet."""
        self.met = 0
        self.unmet_figures = []
        for s in self.stated:
            ours = rf.measure(s.fig, [(cp, self.records[cp].fields) for cp in s.ranges])
            if rf.agrees(s.fig, s.value, ours):
                self.met += 1
            else:
                self.unmet_figures.append((s, ours))
        for a, b, fields, where in self.data.same:
            fa, fb = self.records[a].fields, self.records[b].fields
            differ = [k for k in sorted(fields) if fa[k] != fb[k]]
            if differ:
                self.report.add("conflict", a, "stated equal to %s in fields %s at %s, but they differ in %s"
                                % (cp_name(b), ",".join(map(str, sorted(fields))), where,
                                   ",".join(map(str, differ))))
