"""Chooses one candidate per record of the reading table so that the table meets the required figures.

The choice is an integer program: a binary variable per candidate of every record that has more than one
(exactly one of them is taken), one linear constraint per required count, list, histogram and bound, and, for
the figures of groups (distinct syllables, shared sort codes, equal records, ...), per group key one binary per
possible group size. The program falls apart into independent parts (a figure links only the records whose
candidates differ in what it counts); each part is solved exactly by the HiGHS branch and cut of
scipy.optimize.milp, except a record that no figure links, whose best candidate is read off its costs and ranks.

Among the tables that meet every figure the solver takes the one whose moves off the records' everyday values cost
least, level by level of the General Standard table of characters: the fewest moves of level 1 first (by cost: a
move costs more the more common the character), then of level 2, of level 3 and of the characters outside the
table; then the one with the smallest sum of candidate ranks (earlier readings first). Where no table meets
every figure of a part, it meets as many as it can (then with the smallest deviation; where figures trade, the
one stated first) and names the others.

The generator only: nothing here runs with the plug-in.
"""

import collections

import numpy as np
from scipy.optimize import Bounds, LinearConstraint, milp
from scipy.sparse import coo_matrix

import reading_figures as rf

TIME_LIMIT = 900.0  # seconds per part; a part that needs longer is an error, not a guess


class SolverError(Exception):
    pass


# The levels of the General Standard table in the order their moves are spared, None for characters outside it.
LEVELS = (1, 2, 3, None)


class Candidate:
    """One way to write a record: its six fields, the cost of taking it (0 for the record's everyday values; more
    for a move off them, the more the more common the character), its rank (0 for the first candidate; larger
    for readings listed later) and the level of its character in the General Standard table (LEVELS): a move of a
    level costs more than any moves of the levels after it."""

    __slots__ = ("fields", "cost", "rank", "info", "level")

    def __init__(self, fields, cost, rank, info=None, level=None):
        self.fields, self.cost, self.rank, self.info, self.level = fields, int(cost), rank, info, level

    @property
    def moved(self):
        return self.cost > 0


class Constraint:
    """A figure or statement the table must meet: its rows are linear in the candidate variables."""

    __slots__ = ("index", "label", "rows", "hard")

    def __init__(self, index, label, hard=False):
        self.index, self.label, self.rows, self.hard = index, label, [], hard


class Program:
    """The whole integer program over the records' candidates. Variables are named: ("x", cp, i) for candidate i
    of a record with more than one, and auxiliary names for the group figures."""

    def __init__(self, candidates):
        self.candidates = candidates          # cp -> [Candidate]
        self.var_index = {}
        self.var_names = []
        self.var_upper = []
        self.constraints = []
        self.constants = []                   # (constraint, value, lo, hi) of rows without variables
        # Rows that define the program (one candidate per record, group sizes) are never given up.
        self.definitions = Constraint(-1, "definitions", hard=True)
        self._by_var = None
        for cp in sorted(candidates):
            if len(candidates[cp]) > 1:
                one = {self.var(("x", cp, i)): 1 for i in range(len(candidates[cp]))}
                self.row(self.definitions, one, 0, 1, 1)

    def var(self, name, upper=1):
        if name not in self.var_index:
            self.var_index[name] = len(self.var_names)
            self.var_names.append(name)
            self.var_upper.append(upper)
        return self.var_index[name]

    def definitions_by_var(self):
        """{variable: [indexes of the definition rows it appears in]}, computed once."""
        if self._by_var is None:
            self._by_var = collections.defaultdict(list)
            for n, (terms, _, _) in enumerate(self.definitions.rows):
                for v in terms:
                    self._by_var[v].append(n)
        return self._by_var

    def constraint(self, label):
        c = Constraint(len(self.constraints), label)
        self.constraints.append(c)
        return c

    def row(self, constraint, terms, const, lo, hi):
        """terms: {var index: coefficient}; the row is lo <= const + sum <= hi."""
        terms = {v: k for v, k in terms.items() if k}
        if not terms:
            self.constants.append((constraint, const, lo, hi))
            return
        constraint.rows.append((terms, lo - const, hi - const))

    # -- record terms

    def count_terms(self, cps, test):
        """(terms, constant) of the number of records of cps whose taken candidate passes test."""
        terms, const = {}, 0
        for cp in cps:
            cands = self.candidates[cp]
            flags = [bool(test(c.fields)) for c in cands]
            if len(cands) == 1 or all(f == flags[0] for f in flags):
                const += flags[0]
                continue
            for i, f in enumerate(flags):
                if f:
                    terms[self.var_index[("x", cp, i)]] = 1
        return terms, const


class GroupSizes:
    """The number of records per group key over a range, with one binary per key and possible size."""

    def __init__(self, program, ranges, group):
        self.program = program
        self.tag = (str(ranges), group)
        key = rf.GROUPS[group]
        self.fixed = collections.Counter()
        self.members = collections.defaultdict(dict)   # key -> {var index: 1}
        for cp in ranges:
            cands = program.candidates[cp]
            keys = [key(c.fields) for c in cands]
            if len(cands) == 1 or all(k == keys[0] for k in keys):
                if keys[0] is not None:
                    self.fixed[keys[0]] += 1
                continue
            for i, k in enumerate(keys):
                if k is not None:
                    self.members[k][program.var_index[("x", cp, i)]] = 1
        self.keys = sorted(set(self.fixed) | set(self.members), key=repr)
        self.linked = False

    def sizes(self, k):
        """The possible sizes of the group of key k."""
        low = self.fixed[k]
        return range(low, low + len(self.members.get(k, {})) + 1)

    def size_var(self, k, n):
        """The binary saying that the group of key k has n records (k must have more than one possible size)."""
        return self.program.var(("size",) + self.tag + (repr(k), n))

    def link(self):
        """The rows tying the size binaries to the candidate variables (once per group)."""
        if self.linked:
            return
        self.linked = True
        p = self.program
        constraint = p.definitions
        for k in self.keys:
            sizes = self.sizes(k)
            if len(sizes) == 1:
                continue
            p.row(constraint, {self.size_var(k, n): 1 for n in sizes}, 0, 1, 1)
            terms = {self.size_var(k, n): n for n in sizes}
            for v in self.members[k]:
                terms[v] = terms.get(v, 0) - 1
            p.row(constraint, terms, 0, self.fixed[k], self.fixed[k])

    def indicator(self, k, weight):
        """(terms, constant) of weight(n) for the size n of the group of key k."""
        sizes = self.sizes(k)
        if len(sizes) == 1:
            return {}, weight(sizes[0])
        return {self.size_var(k, n): weight(n) for n in sizes if weight(n)}, 0

    def indicator_terms(self, weight):
        """(terms, constant) of the sum over all keys of weight(size of the key's group)."""
        terms, const = collections.Counter(), 0
        for k in self.keys:
            t, c = self.indicator(k, weight)
            terms.update(t)
            const += c
        return dict(terms), const


class Builder:
    """Turns required figures into the rows of a Program."""

    def __init__(self, program):
        self.p = program
        self.groups = {}
        self.extremes = {}  # (ranges text, key name, side) -> required extreme

    def group(self, ranges, group):
        tag = (str(ranges), group)
        if tag not in self.groups:
            self.groups[tag] = GroupSizes(self.p, ranges, group)
        g = self.groups[tag]
        g.link()
        return g

    def note_extremes(self, stated):
        for s in stated:
            if s.fig.kind == "extreme":
                self.extremes.setdefault((str(s.ranges), s.fig.key_name, s.fig.side), int(s.value))

    def add(self, s, constraint):
        """Adds the rows of one Stated figure; returns False if its required value cannot be read."""
        p, fig, cps = self.p, s.fig, list(s.ranges)
        if fig.kind == "constant":
            p.row(constraint, {}, fig.per_record * len(cps), int(s.value), int(s.value))
        elif fig.kind == "count":
            terms, const = p.count_terms(cps, fig.predicate)
            p.row(constraint, terms, const, int(s.value), int(s.value))
        elif fig.kind == "list":
            want = rf.parse_list(s.value)
            if want is None:
                return False
            terms, const = {}, 0
            for cp in cps:
                t, c = p.count_terms([cp], lambda f, _cp=cp: bool(fig.predicate(f)) != (_cp in want))
                for v, k in t.items():
                    terms[v] = terms.get(v, 0) + k
                const += c
            p.row(constraint, terms, const, 0, 0)
        elif fig.kind == "hist":
            want = rf.parse_hist(s.value)
            if want is None:
                return False
            values = set(want)
            for cp in cps:
                values.update(fig.key(c.fields) for c in p.candidates[cp])
            for value in sorted(values):
                terms, const = p.count_terms(cps, lambda f, _v=value: fig.key(f) == _v)
                p.row(constraint, terms, const, want.get(value, 0), want.get(value, 0))
        elif fig.kind == "chars":
            want = rf.parse_chars(s.value)
            chars = set(want)
            for cp in cps:
                for c in p.candidates[cp]:
                    chars |= rf.chars_of(fig, c.fields)
            for ch in sorted(chars):
                terms, const = p.count_terms(cps, lambda f, _ch=ch: _ch in rf.chars_of(fig, f))
                if ch in want:
                    p.row(constraint, terms, const, 1, len(cps))
                else:
                    p.row(constraint, terms, const, 0, 0)
        elif fig.kind == "extreme":
            n = int(s.value)
            beyond = (lambda f: fig.key(f) < n) if fig.side == "min" else (lambda f: fig.key(f) > n)
            terms, const = p.count_terms(cps, beyond)
            p.row(constraint, terms, const, 0, 0)
            terms, const = p.count_terms(cps, lambda f: fig.key(f) == n)
            p.row(constraint, terms, const, 1, len(cps))
        elif fig.kind in ("at-extreme", "extreme-at"):
            n = self.extremes.get((str(s.ranges), fig.key_name, fig.side))
            if n is None:
                raise SolverError("%s: %s needs the required %s of the same range"
                                  % (s.where, s.label, rf.extreme_name(fig.key_name, fig.side)))
            at = lambda f: fig.key(f) == n  # noqa: E731
            if fig.kind == "at-extreme":
                terms, const = p.count_terms(cps, at)
                p.row(constraint, terms, const, int(s.value), int(s.value))
            else:
                target = rf.parse_list(s.value)
                if target is None or len(target) != 1:
                    return False
                target = target.pop()
                before = [cp for cp in cps if (cp < target if fig.end == "first" else cp > target)]
                terms, const = p.count_terms(before, at)
                t2, c2 = p.count_terms([target], lambda f: not at(f))
                terms.update(t2)
                p.row(constraint, terms, const + c2, 0, 0)
        elif fig.kind == "keyed":
            return self._keyed(s, constraint)
        else:
            raise SolverError("no rows for the figure kind %r" % fig.kind)
        return True

    def _keyed(self, s, constraint):
        p, fig = self.p, s.fig
        g = self.group(s.ranges, fig.group)
        if fig.what == "sizes":
            want = rf.parse_hist(s.value)
            if want is None:
                return False
            largest = max([n for k in g.keys for n in g.sizes(k)] + list(want))
            for size in range(2, largest + 1):
                terms, const = g.indicator_terms(lambda n, _s=size: int(n == _s))
                p.row(constraint, terms, const, want.get(size, 0), want.get(size, 0))
            return True
        value = int(s.value)
        if fig.what == "largest":
            terms, const = g.indicator_terms(lambda n: int(n > value))
            p.row(constraint, terms, const, 0, 0)
            terms, const = g.indicator_terms(lambda n: int(n == value))
            p.row(constraint, terms, const, 1, len(g.keys))
            return True
        if fig.what == "distinct":
            terms, const = g.indicator_terms(lambda n: int(n >= 1))
        elif fig.what == "shared":
            terms, const = g.indicator_terms(lambda n: int(n >= 2))
        elif fig.what == "shared-records":
            terms, const = g.indicator_terms(lambda n: n if n >= 2 else 0)
        elif fig.what == "identical":
            terms, const = self._identical(s, g)
        else:
            raise SolverError("no rows for the group figure %r" % fig.what)
        p.row(constraint, terms, const, value, value)
        return True

    def _identical(self, s, codes):
        """Terms counting the shared sort codes whose records are all equal: per such code a binary g with
        g <= [code shared], g <= 2 - (distinct records of the code), g >= 2 [shared] - (distinct records)."""
        p = self.p
        records = self.group(s.ranges, "records")
        by_code = collections.defaultdict(list)
        for k in records.keys:
            by_code[k[5]].append(k)
        terms, const = collections.Counter(), 0
        for code in codes.keys:
            shared, sc = codes.indicator(code, lambda n: int(n >= 2))
            if not shared and not sc:
                continue
            distinct, dc = collections.Counter(), 0
            for rec in by_code[code]:
                t, c = records.indicator(rec, lambda n: int(n >= 1))
                distinct.update(t)
                dc += c
            if not distinct and not shared:
                const += int(sc == 1 and dc == 1)
                continue
            g = p.var(("identical", str(s.ranges), code))
            terms[g] += 1
            row = dict(shared)
            row[g] = row.get(g, 0) - 1
            p.row(p.definitions, row, sc, 0, 1)                   # g <= shared
            row = dict(distinct)
            row[g] = row.get(g, 0) + 1
            p.row(p.definitions, row, dc, 0, 2)                   # g + distinct <= 2
            row = {v: -2 * k for v, k in shared.items()}
            for v, k in distinct.items():
                row[v] = row.get(v, 0) + k
            row[g] = row.get(g, 0) + 1
            p.row(p.definitions, row, dc - 2 * sc, 0, len(by_code[code]) + 1)  # g - 2 shared + distinct >= 0
        return dict(terms), const


# ---------------------------------------------------------------------------------------------- solving


class Result:
    def __init__(self):
        self.choice = {}          # cp -> index of the taken candidate
        self.parts = 0
        self.largest = 0
        self.part_of = {}         # constraint index -> number of its part (constraints with variables only)


def _components(program):
    parent = list(range(len(program.var_names)))

    def find(a):
        while parent[a] != a:
            parent[a] = parent[parent[a]]
            a = parent[a]
        return a

    def union(a, b):
        ra, rb = find(a), find(b)
        if ra != rb:
            parent[max(ra, rb)] = min(ra, rb)

    for c in [program.definitions] + program.constraints:
        for terms, _, _ in c.rows:
            vs = sorted(terms)
            for v in vs[1:]:
                union(vs[0], v)
    groups = collections.defaultdict(list)
    for v in range(len(program.var_names)):
        groups[find(v)].append(v)
    return [groups[k] for k in sorted(groups)]


def solve(program):
    """Chooses a candidate for every record; returns a Result."""
    result = Result()
    for cp, cands in program.candidates.items():
        if len(cands) == 1:
            result.choice[cp] = 0
    rows_by_part = collections.defaultdict(list)
    parts = _components(program)
    part_of = {}
    for n, vs in enumerate(parts):
        for v in vs:
            part_of[v] = n
    for c in [program.definitions] + program.constraints:
        for terms, lo, hi in c.rows:
            rows_by_part[part_of[min(terms)]].append((c, terms, lo, hi))
            if not c.hard:
                result.part_of[c.index] = part_of[min(terms)]
    result.parts = len(parts)
    for n, vs in enumerate(parts):
        result.largest = max(result.largest, len(vs))
        values = _solve_part(program, vs, rows_by_part[n])
        for v in vs:
            name = program.var_names[v]
            if name[0] == "x" and values[v] > 0.5:
                result.choice[name[1]] = name[2]
    missing = [cp for cp in program.candidates if cp not in result.choice]
    if missing:
        raise SolverError("no candidate taken for %d records" % len(missing))
    return result


def feasible(program, indexes, fixed=()):
    """Whether the constraints of the given indexes can all be met at once (each record taking one candidate, the
    records of fixed, (cp, index of a candidate), taking that one), leaving every other required figure aside."""
    for c, value, lo, hi in program.constants:
        if c.index in indexes and not lo <= value <= hi:
            return False
    rows = [r for i in sorted(indexes) for r in program.constraints[i].rows]
    rows += [({program.var_index[("x", cp, k)]: 1}, 1, 1) for cp, k in fixed if ("x", cp, k) in program.var_index]
    needed = set(v for terms, _, _ in rows for v in terms)
    definitions = program.definitions.rows
    by_var = program.definitions_by_var()
    taken, todo = set(), list(needed)
    while todo:
        v = todo.pop()
        for n in by_var[v]:
            if n not in taken:
                taken.add(n)
                for w in definitions[n][0]:
                    if w not in needed:
                        needed.add(w)
                        todo.append(w)
    if not rows:
        return True
    vs = sorted(needed)
    local = {v: i for i, v in enumerate(vs)}
    all_rows = [({local[v]: k for v, k in terms.items()}, lo, hi)
                for terms, lo, hi in rows + [definitions[n] for n in sorted(taken)]]
    return _run(len(vs), [0.0] * len(vs), all_rows, [program.var_upper[v] for v in vs], [1] * len(vs)) is not None


def _objectives(program, vs):
    """The part's objectives from the first to decide to the last: the costs of the moves of each level (LEVELS)
    that any candidate of the part has, then the ranks; each as ({variable: value}, the largest total a table can
    reach, one candidate a record)."""
    tiers = {level: ({}, collections.Counter()) for level in LEVELS + ("rank",)}
    for v in vs:
        name = program.var_names[v]
        if name[0] == "x":
            cand = program.candidates[name[1]][name[2]]
            for key, value in ((cand.level, cand.cost), ("rank", cand.rank)):
                if value:
                    values, largest = tiers[key]
                    values[v] = value
                    largest[name[1]] = max(largest[name[1]], value)
    return [(values, sum(largest.values())) for key, (values, largest) in
            ((key, tiers[key]) for key in LEVELS + ("rank",)) if values]


# Above this objective value one weighted sum of objectives is no longer exact enough to rank the tables.
EXACT_OBJECTIVE = 1e9


def _lexicographic(n_vars, objectives, rows, upper, integral, local=None):
    """Solves rows for the smallest value of the first objective, then of the next among the tables that reach it,
    and so on (objectives as _objectives gives them, over the variables local maps to the program's columns): in
    one run where the objectives, each weighted above every difference of those after it, stay small, else in one
    run per group of them that does."""
    local = local or {}
    groups = []                     # [(weights {column: value}, largest)], the first to decide first
    for values, largest in reversed(objectives):
        column = {local.get(v, v): k for v, k in values.items()}
        if groups and (1 + groups[0][1]) * (1 + largest) < EXACT_OBJECTIVE:
            weights, low = groups[0]
            spread = 1 + low
            merged = {c: k * spread for c, k in column.items()}
            for c, k in weights.items():
                merged[c] = merged.get(c, 0) + k
            groups[0] = (merged, largest * spread + low)
        else:
            groups.insert(0, (column, largest))
    res, caps = None, []
    for weights, _ in groups:
        cost = [0.0] * n_vars
        for c, k in weights.items():
            cost[c] = float(k)
        res = _run(n_vars, cost, rows + caps, upper, integral)
        if res is None:
            return None
        best = round(sum(k * res.x[c] for c, k in weights.items()))
        caps.append((dict(weights), -np.inf, best + 0.5))
    if res is None:
        res = _run(n_vars, [0.0] * n_vars, rows, upper, integral)
    return res


def _run(n_vars, cost, rows, upper, integral):
    data, ri, ci, lo, hi = [], [], [], [], []
    for r, (terms, a, b) in enumerate(rows):
        for v, k in sorted(terms.items()):
            ri.append(r)
            ci.append(v)
            data.append(k)
        lo.append(a)
        hi.append(b)
    a = coo_matrix((data, (ri, ci)), shape=(len(rows), n_vars)).tocsr()
    res = milp(np.array(cost, dtype=float), constraints=LinearConstraint(a, lo, hi),
               integrality=np.array(integral), bounds=Bounds(np.zeros(n_vars), np.array(upper, dtype=float)),
               options={"disp": False, "mip_rel_gap": 0.0, "time_limit": TIME_LIMIT, "presolve": True})
    if res.status == 1:
        raise SolverError("a part of %d variables was not solved within %d s" % (n_vars, TIME_LIMIT))
    if res.status not in (0, 2):
        raise SolverError("the solver failed: %s" % res.message)
    return None if res.status == 2 else res


def _alone(program, vs, rows):
    """The values of a part that is one record and no figure (its only row takes one of its candidates), when one
    candidate is the only best by the part's objectives; else None. Its table is then the one the solver finds."""
    if len(rows) != 1:
        return None
    c, terms, lo, hi = rows[0]
    if not c.hard or lo != 1 or hi != 1 or len(terms) != len(vs) or any(k != 1 for k in terms.values()):
        return None
    objectives = _objectives(program, vs)
    score = {v: tuple(values.get(v, 0) for values, _ in objectives) for v in vs}
    ranked = sorted(vs, key=lambda v: score[v])
    if len(ranked) > 1 and score[ranked[0]] == score[ranked[1]]:
        return None
    return {v: 1.0 if v == ranked[0] else 0.0 for v in vs}


def _solve_part(program, vs, rows):
    alone = _alone(program, vs, rows)
    if alone is not None:
        return alone
    local = {v: i for i, v in enumerate(vs)}
    objectives = _objectives(program, vs)
    n = len(vs)
    base_rows = [({local[v]: k for v, k in terms.items()}, lo, hi) for _, terms, lo, hi in rows]
    upper = [program.var_upper[v] for v in vs]
    res = _lexicographic(n, objectives, base_rows, upper, [1] * n, local)
    if res is not None:
        return {v: res.x[local[v]] for v in vs}
    return _solve_elastic(program, vs, local, rows, objectives, upper)


def _solve_elastic(program, vs, local, rows, objectives, upper):
    """The part cannot meet every constraint: meet as many as possible, then deviate as little as possible,
    then meet the figures stated first, then move records as cheaply as possible. Each constraint gets a binary
    'not met' and each of its rows two slacks bounded by that binary."""
    n = len(vs)
    constraints = sorted({c.index: c for c, _, _, _ in rows if not c.hard}.values(), key=lambda c: c.index)
    broken = {c.index: n + i for i, c in enumerate(constraints)}
    total = n + len(constraints)
    slack_rows = []
    names = []
    extra_rows = []
    for c, terms, lo, hi in rows:
        row = {local[v]: k for v, k in terms.items()}
        if c.hard:
            slack_rows.append((row, lo, hi))
            continue
        span = sum(abs(k) for k in terms.values()) + abs(lo) + abs(hi) + 1
        plus, minus = total, total + 1
        total += 2
        names += [plus, minus]
        row[plus] = 1
        row[minus] = -1
        slack_rows.append((row, lo, hi))
        extra_rows.append(({plus: 1, minus: 1, broken[c.index]: -span}, -np.inf, 0))
    upper = upper + [1] * len(constraints) + [np.inf] * (total - n - len(constraints))
    integral = [1] * (n + len(constraints)) + [0] * (total - n - len(constraints))
    all_rows = slack_rows + extra_rows
    # 1: fewest constraints not met
    cost = [0.0] * total
    for i in broken.values():
        cost[i] = 1.0
    res = _run(total, cost, all_rows, upper, integral)
    if res is None:
        raise SolverError("the elastic program is infeasible")
    fewest = round(sum(res.x[i] for i in broken.values()))
    limit = ({i: 1 for i in broken.values()}, -np.inf, fewest)
    # 2: smallest deviation
    cost = [0.0] * total
    for i in names:
        cost[i] = 1.0
    res = _run(total, cost, all_rows + [limit], upper, integral)
    deviation = round(sum(res.x[i] for i in names))
    close = ({i: 1 for i in names}, -np.inf, deviation + 1e-6)
    # 3: where figures trade (one or the other is met, at the same deviation), the one stated first is met: each
    # unmet figure weighs more the earlier it is stated, the lightest set is left unmet
    order = {c.index: len(constraints) - k for k, c in enumerate(constraints)}
    cost = [0.0] * total
    for index, i in broken.items():
        cost[i] = float(order[index])
    res = _run(total, cost, all_rows + [limit, close], upper, integral)
    lightest = round(sum(cost[i] * res.x[i] for i in broken.values()))
    stated = ({i: order[index] for index, i in broken.items()}, -np.inf, lightest + 0.5)
    # 4: cheapest moves, level by level, earliest readings
    res = _lexicographic(total, objectives, all_rows + [limit, close, stated], upper, integral, local)
    return {v: res.x[local[v]] for v in vs}
