/*
 * Lays out a pie or ring chart as Bézier paths, one piece per counted value. LayoutPieChart
 * filters the values and orders the radii, then hands each share of the turn to ArcSectorPath; a
 * single counted value becomes two full circles through CirclePath instead, since a sector cannot
 * span the whole turn.
 */
#include "tools/graphics/PieGeometry.h"

#include <cmath>

namespace graphics {

namespace {

constexpr double kTurn = 6.283185307179586;

// Fraction 0 lies left of the centre and 0.25 above it, so growing fractions run clockwise on the
// page.
Point At(const Point& c, double t, double rho) { return {c.x - rho * std::cos(t * kTurn), c.y - rho * std::sin(t * kTurn)}; }
// Unit tangent towards larger fractions.
Point Forward(double t) { return {std::sin(t * kTurn), -std::cos(t * kTurn)}; }

}  // namespace

void ArcSectorPath(Path& path, const Point& c, double R, double s, double e, double r)
{
    const double d = e - s;
    // A negative start, an empty span or a full turn leaves the path untouched.
    if (s < -kEpsilon || d > 1.00000001 || d <= kEpsilon || d >= 0.99999999) return;
    // No arc spans more than about a quarter turn, and the tolerance stops rounding from adding a
    // sliver. For s = 0.1 and e = 0.7, k is 3 and the cuts are 0.1, 0.35, 0.6 and 0.7.
    const int k = d <= 0.25000001 ? 1 : d <= 0.50000001 ? 2 : d <= 0.75000001 ? 3 : 4;
    std::vector<double> cuts{s};
    for (int i = 1; i < k; ++i) cuts.push_back(s + 0.25 * i);
    cuts.push_back(e);
    // The usual cubic handle for a circular arc, 4/3 · tan(angle / 4) · radius; a quarter turn
    // gives about 0.5523 of the radius.
    auto handle = [](double t1, double t2, double rho) { return std::tan((t2 - t1) * 3.141592653589793 * 0.5) * 1.3333333333333333 * rho; };

    // Outer arc backwards: from e to s.
    for (std::size_t j = cuts.size(); j-- > 0;) {
        const double t = cuts[j];
        const Point a = At(c, t, R);
        PathPoint p{a, a, a};
        if (j + 1 < cuts.size()) p.left = a + Forward(t) * handle(t, cuts[j + 1], R);   // towards the later cut
        if (j > 0) p.right = a - Forward(t) * handle(cuts[j - 1], t, R);                // towards the earlier cut
        path.push_back(p);
    }
    // Without an inner radius the sector closes through the centre. Otherwise the inner arc runs
    // forwards, against the outer one, so that the closed outline does not cross itself.
    if (r <= kEpsilon) {
        path.push_back(PathPoint::Corner(c));
        return;
    }
    for (std::size_t j = 0; j < cuts.size(); ++j) {
        const double t = cuts[j];
        const Point a = At(c, t, r);
        PathPoint p{a, a, a};
        if (j > 0) p.left = a - Forward(t) * handle(cuts[j - 1], t, r);
        if (j + 1 < cuts.size()) p.right = a + Forward(t) * handle(t, cuts[j + 1], r);
        path.push_back(p);
    }
}

// Direction 1 runs anticlockwise on the page from the bottom, and other values run clockwise from
// the left. The ring chart uses one of each, so the inner circle is wound against the outer.
void CirclePath(Path& path, const Point& c, double rho, int direction)
{
    const double k = 4.0 * rho / 3.0 * 0.4142135623730951;
    const double x = c.x, y = c.y;
    if (direction == 1) {
        path.push_back({{x - k, y + rho}, {x, y + rho}, {x + k, y + rho}});
        path.push_back({{x + rho, y + k}, {x + rho, y}, {x + rho, y - k}});
        path.push_back({{x + k, y - rho}, {x, y - rho}, {x - k, y - rho}});
        path.push_back({{x - rho, y - k}, {x - rho, y}, {x - rho, y + k}});
        return;
    }
    path.push_back({{x - rho, y + k}, {x - rho, y}, {x - rho, y - k}});
    path.push_back({{x - k, y - rho}, {x, y - rho}, {x + k, y - rho}});
    path.push_back({{x + rho, y - k}, {x + rho, y}, {x + rho, y + k}});
    path.push_back({{x + k, y + rho}, {x, y + rho}, {x - k, y + rho}});
}

PieChart LayoutPieChart(const std::vector<double>& values, const Point& c, double b, double a, double f)
{
    PieChart chart;
    std::vector<std::size_t> rows;
    double sum = 0.0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Written as a negation so that NaN is skipped too; `rows` keeps the original indices for
        // the pieces.
        if (!(values[i] > kEpsilon)) continue;
        rows.push_back(i);
        sum += values[i];
    }
    if (rows.empty()) {
        chart.refusal = PieRefusal::NoCountedValue;
        return chart;
    }
    if (std::fabs(a - b) < kEpsilon) {
        chart.refusal = PieRefusal::EqualRadii;
        return chart;
    }
    const double outer = a > b + kEpsilon ? a : b;
    const double inner = a > b + kEpsilon ? b : a;
    if (rows.size() == 1) {
        PiePiece ring{{{}, {}}, rows.front()};
        CirclePath(ring.paths[0], c, outer, 1);
        CirclePath(ring.paths[1], c, inner, 0);
        chart.pieces.push_back(std::move(ring));
        return chart;
    }
    double s = 0.0;
    for (std::size_t row : rows) {
        const double v = values[row];
        const double e = v / sum + s;
        PiePiece sector{{{}}, row};
        // The outer radius grows with both the share and the value. Values 1 and 3 with f = 2 and
        // outer = 50 give sectors 0 to 0.25 at radius 50.5 and 0.25 to 1 at radius 54.5.
        ArcSectorPath(sector.paths[0], c, (v / sum) * f * v + outer, s, e, inner);
        chart.pieces.push_back(std::move(sector));
        s = e;
    }
    return chart;
}

}  // namespace graphics
