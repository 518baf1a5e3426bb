#pragma once
// Voronoi cells and Delaunay triangles of a shape: random points scattered strictly inside the shape's
// outline are triangulated together with the outline's own points; every vertex's Voronoi cell, the unbounded
// cells of the outline's hull included, is cut to the shape's bounding rectangle, so that the cells tile it.
#include <cstdint>
#include <functional>

#include "tools/graphics/GraphicsGeometry.h"

namespace graphics {

// A number drawn uniformly from [a, b).
using RandomRange = std::function<double(double a, double b)>;

// A fresh generator per call: a 32-bit seed from the system's random device seeds a Mersenne twister whose
// next two outputs make the fraction (low word first) in [0, 1).
double RandomInRange(double a, double b);

// Draws allowed per wanted point before the scattering gives up (a shape no point falls into).
inline constexpr std::uint64_t kDrawsPerPoint = 10000;

struct DelaunayVoronoi {
    // False when random points were wanted but the outline has no inside to put them in (too few points,
    // no area, a flat bounding rectangle, or kDrawsPerPoint·N draws without enough hits).
    bool scattered = true;
    // One per finite face: its three vertices in the triangulation's order.
    PolygonList triangles;
    // One per vertex of the triangulation, in the diagram's face order: its cell cut to the bounds, the
    // corners in boundary order (counter-clockwise with respect to the coordinates); a cell that lies within
    // the bounds is its Voronoi vertices from the diagram's first boundary edge on. A cell with nothing
    // within the bounds is empty.
    PolygonList cells;
};

// `polygons` are the flattened paths of the shape (pasteboard coordinates), joined into one outline in
// which each is followed by its own first point (a point within 1e-8 of the one before it is dropped, as the
// repeated corners of a flattened path are); `bounds` the shape's bounding rectangle; `count` the random
// points wanted inside the outline.
DelaunayVoronoi GenerateDelaunayVoronoi(const PolygonList& polygons, const Box& bounds, int count, const RandomRange& random);

}  // namespace graphics
