#pragma once
// The keep test of the Penrose generators: a tile is kept when it has a point in common with the bounds
// rectangle (outlines crossing or touching, or one inside the other). Tiles are taken or dropped whole.
#include <span>

#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include "tools/penrose/PenroseGeometry.h"

namespace penrose {

// An outer ring only, closed, points in the outline's order (the ring's direction is not corrected).
using ClosedPolygon = boost::geometry::model::polygon<boost::geometry::model::d2::point_xy<double>>;

// The outline's points in order, then the first point again unless the last already equals it
// (PointEqual). An empty outline gives an empty polygon.
ClosedPolygon BuildClosedPolygon(const Outline& outline);
ClosedPolygon BuildClosedPolygon(std::span<const Point> outline);

// True when the two polygons have a point in common: their boundaries cross or touch, or one lies within
// the other. Symmetric, and independent of the direction in which either ring runs.
bool PolygonsOverlap(const ClosedPolygon& a, const ClosedPolygon& b);

// The keep test against one bounds rectangle, whose polygon is built once: PolygonsOverlap of the tile
// and the rectangle. Tiles whose bounding box lies strictly inside the rectangle, or strictly apart
// from it, are answered from the box alone, with the same answer.
class BoundsKeepTest {
public:
    explicit BoundsKeepTest(const Rect& bounds);
    bool Keeps(std::span<const Point> tile) const;

private:
    double left_, top_, right_, bottom_;
    ClosedPolygon bounds_;
};

}  // namespace penrose
