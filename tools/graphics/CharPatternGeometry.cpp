/*
 * Decides whether a point falls inside a shape of one or more rings and gathers characters into
 * style runs. The sign of a ring's area tells its winding, and comparing it with the first ring's
 * sign tells filled rings from holes.
 */
#include "tools/graphics/CharPatternGeometry.h"

#include <boost/geometry/algorithms/area.hpp>
#include <boost/geometry/algorithms/within.hpp>
#include <boost/geometry/geometries/register/point.hpp>
#include <boost/geometry/geometries/register/ring.hpp>
#include <boost/geometry/strategies/strategies.hpp>

#include "tools/penrose/ClosedPolygon.h"

// A point list is asked as the ring it is, in its own order, without a copy.
BOOST_GEOMETRY_REGISTER_POINT_2D(graphics::Point, double, boost::geometry::cs::cartesian, x, y)
BOOST_GEOMETRY_REGISTER_RING(graphics::PointList)

namespace graphics {

double PolygonArea(const PointList& points)
{
    if (points.empty()) return 0.0;
    const penrose::ClosedPolygon polygon = penrose::BuildClosedPolygon(points);
    if (polygon.outer().size() < 4) return 0.0;
    return boost::geometry::area(polygon);
}

bool PointInPolygon(const PointList& ring, const Point& q)
{
    if (ring.size() < 4) return false;
    // Winding-number test, strict: points on the ring are outside.
    return boost::geometry::within(q, ring, boost::geometry::strategy::within::winding<Point>());
}

// Later rings override earlier ones, so a hole has to come after the ring it cuts. With areas 100,
// -20 and 5 nested in that order, a point in the second ring only goes true, then false; one in
// the third as well ends true.
bool PolygonContainsGlyph(const PolygonList& rings, const std::vector<double>& areas, const Point& q)
{
    if (rings.empty()) return false;
    if (rings.size() == 1) return PointInPolygon(rings.front(), q);
    const bool positive = areas.front() > kEpsilon;
    bool inside = false;
    for (std::size_t i = 0; i < rings.size() && i < areas.size(); ++i) {
        const double a = areas[i];
        if (std::fabs(a) <= kEpsilon) continue;
        if (!PointInPolygon(rings[i], q)) continue;
        inside = (a > 0.0) == positive;
    }
    return inside;
}

void AddToStyleRuns(std::vector<StyleRun>& runs, std::int32_t index, std::uint32_t style)
{
    // The end is exclusive: characters 4 and 5 in one style make {4, 6}. Index 7 next would start
    // a new run, since 6 was passed over.
    if (!runs.empty() && runs.back().end == index && runs.back().style == style) {
        runs.back().end = index + 1;
        return;
    }
    runs.push_back({index, index + 1, style});
}

}  // namespace graphics
