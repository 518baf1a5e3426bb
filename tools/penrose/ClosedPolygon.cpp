#include "tools/penrose/ClosedPolygon.h"

#include <vector>

#include <boost/geometry/algorithms/intersection.hpp>
#include <boost/geometry/algorithms/relate.hpp>

namespace penrose {
namespace bg = boost::geometry;
using RingPoint = bg::model::d2::point_xy<double>;

ClosedPolygon BuildClosedPolygon(const Outline& outline)
{
    ClosedPolygon polygon;
    if (outline.empty()) return polygon;
    auto& ring = polygon.outer();
    ring.reserve(outline.size() + 1);
    for (const Point& p : outline) ring.emplace_back(p.x, p.y);
    if (!PointEqual(outline.front(), outline.back())) ring.emplace_back(outline.front().x, outline.front().y);
    return polygon;
}

bool PolygonsOverlap(const ClosedPolygon& a, const ClosedPolygon& b)
{
    // Crossing or touching boundaries.
    std::vector<RingPoint> crossings;
    bg::intersection(a, b, crossings);
    if (!crossings.empty()) return true;
    // Without boundary contact, the only way to meet is for one to lie within the other. With no turns,
    // the relate falls back to a point-in-polygon test, which does not depend on ring direction.
    const bg::de9im::mask within("T*F**F***");
    return bg::relate(b, a, within) || bg::relate(a, b, within);
}

BoundsKeepTest::BoundsKeepTest(const Rect& bounds)
    : bounds_(BuildClosedPolygon({{bounds.left, bounds.bottom},
                                  {bounds.right, bounds.bottom},
                                  {bounds.right, bounds.top},
                                  {bounds.left, bounds.top}}))
{
}

bool BoundsKeepTest::Keeps(const Outline& tile) const
{
    return PolygonsOverlap(BuildClosedPolygon(tile), bounds_);
}

}  // namespace penrose
