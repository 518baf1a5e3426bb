#include "tools/penrose/ClosedPolygon.h"

#include <algorithm>
#include <array>
#include <vector>

// Optimised builds see a false "may be used uninitialized" inside Boost 1.74's rescaling policy.
#pragma GCC diagnostic push
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/geometry/algorithms/intersection.hpp>
#include <boost/geometry/algorithms/relate.hpp>
#pragma GCC diagnostic pop

namespace penrose {
namespace bg = boost::geometry;
using RingPoint = bg::model::d2::point_xy<double>;

namespace {

ClosedPolygon ClosedRing(std::span<const Point> outline)
{
    ClosedPolygon polygon;
    if (outline.empty()) return polygon;
    auto& ring = polygon.outer();
    ring.reserve(outline.size() + 1);
    for (const Point& p : outline) ring.emplace_back(p.x, p.y);
    if (!PointEqual(outline.front(), outline.back())) ring.emplace_back(outline.front().x, outline.front().y);
    return polygon;
}

}  // namespace

ClosedPolygon BuildClosedPolygon(const Outline& outline) { return ClosedRing(outline); }

ClosedPolygon BuildClosedPolygon(std::span<const Point> outline) { return ClosedRing(outline); }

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
    : left_(std::min(bounds.left, bounds.right)),
      top_(std::min(bounds.top, bounds.bottom)),
      right_(std::max(bounds.left, bounds.right)),
      bottom_(std::max(bounds.top, bounds.bottom)),
      bounds_(ClosedRing(std::array<Point, 4>{{{bounds.left, bounds.bottom},
                                               {bounds.right, bounds.bottom},
                                               {bounds.right, bounds.top},
                                               {bounds.left, bounds.top}}}))
{
}

bool BoundsKeepTest::Keeps(std::span<const Point> tile) const
{
    if (tile.empty()) return false;
    double minX = tile[0].x, maxX = tile[0].x, minY = tile[0].y, maxY = tile[0].y;
    for (const Point& p : tile) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Apart with a gap: no point in common.
    if (maxX < left_ || minX > right_ || maxY < top_ || minY > bottom_) return false;
    // Every point strictly inside the (convex) rectangle: the tile lies within it.
    if (minX > left_ && maxX < right_ && minY > top_ && maxY < bottom_) return true;
    return PolygonsOverlap(ClosedRing(tile), bounds_);
}

}  // namespace penrose
