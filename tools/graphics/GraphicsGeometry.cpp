/*
 * Supplies the curve and point arithmetic for the graphics tools, without shared state. Flattening
 * turns a path into closed Bézier segments first and then samples each of them.
 */
#include "tools/graphics/GraphicsGeometry.h"

#include <cmath>

namespace graphics {

namespace {
Point Lerp(const Point& a, const Point& b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
}  // namespace

Point Bezier::Evaluate(double t) const
{
    const double u = 1.0 - t;
    const double b0 = u * u * u, b1 = 3.0 * u * u * t, b2 = 3.0 * u * t * t, b3 = t * t * t;
    return {b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x, b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y};
}

// Repeated interpolation ends in m, the curve's point at t, which both parts share exactly.
// `first` must not be this segment itself, because p3 is read after `first` is written.
void Bezier::SubDivide(double t, Bezier& first, Bezier& second) const
{
    const Point a = Lerp(p0, p1, t), b = Lerp(p1, p2, t), c = Lerp(p2, p3, t);
    const Point d = Lerp(a, b, t), e = Lerp(b, c, t);
    const Point m = Lerp(d, e, t);
    first = {p0, a, d, m};
    second = {m, e, c, p3};
}

bool SamePoint(const Point& a, const Point& b) { return std::fabs(a.x - b.x) < kEpsilon && std::fabs(a.y - b.y) < kEpsilon; }

Path ToCornerPath(const PointList& points)
{
    Path path;
    path.reserve(points.size());
    for (const Point& p : points) path.push_back(PathPoint::Corner(p));
    return path;
}

std::vector<Bezier> PathPointsToCurves(const Path& path)
{
    std::vector<Bezier> curves;
    if (path.size() < 2) return curves;
    for (std::size_t i = 1; i < path.size(); ++i) {
        curves.push_back({path[i - 1].anchor, path[i - 1].right, path[i].left, path[i].anchor});
    }
    curves.push_back({path.back().anchor, path.back().right, path.front().left, path.front().anchor});
    return curves;
}

// A step of 0.25 gives five samples per segment, so a joint appears twice; 0.3 gives four and
// stops near 0.9. The closing test uses the whole list, so pass an empty one to get this path's
// ring alone. The negated comparison also turns NaN away.
bool FlattenPathPoints(const Path& path, PointList& polygon, double step)
{
    if (!(step > 0.0)) return false;
    for (const Bezier& curve : PathPointsToCurves(path)) {
        double t = 0.0;
        do {
            polygon.push_back(curve.Evaluate(t));
            t += step;
        } while (t <= 1.0);
    }
    if (!polygon.empty() && !SamePoint(polygon.back(), polygon.front())) polygon.push_back(polygon.front());
    return true;
}

double SinDegrees(double degrees) { return std::sin(degrees * kPi / 180.0); }
double CosDegrees(double degrees) { return std::cos(degrees * kPi / 180.0); }
double AngleDegrees(const Point& a, const Point& b) { return std::atan2(b.y - a.y, b.x - a.x) * 180.0 / kPi; }

// With y growing downwards, a = (0, 0), b = (1, 0) and c = (0, 1), a point below the line on the
// page, give true.
bool IsLeftOf(const Point& a, const Point& b, const Point& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > kEpsilon;
}

double Distance(const Point& a, const Point& b) { return std::hypot(b.x - a.x, b.y - a.y); }

}  // namespace graphics
