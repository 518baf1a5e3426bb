#pragma once
// Which shape holds a glyph: the signed area of a path's polygon, strict point-in-polygon by the winding
// rule, and a shape of several paths in which paths wound against the first cut holes.
#include <cstdint>

#include "tools/graphics/GraphicsGeometry.h"

namespace graphics {

// The signed area of the closed polygon of the points (closed unless the last equals the first): positive
// for a ring that runs clockwise on the page; 0 for fewer than three distinct corners.
double PolygonArea(const PointList& points);
// True only when the point lies strictly inside the ring the points form in their own order (no closing
// point added); a point on the ring and a ring of fewer than four points give false.
bool PointInPolygon(const PointList& ring, const Point& q);
// Whether q lies in a shape made of these rings with these areas: one ring alone by PointInPolygon; with
// more, the last ring holding q decides, rings wound like the first adding and the others cutting, rings of
// area at most 1e-8 skipped.
bool PolygonContainsGlyph(const PolygonList& rings, const std::vector<double>& areas, const Point& q);

// Runs of neighbouring characters with one style: [start, end) of text indices.
struct StyleRun {
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::uint32_t style = 0;
    friend bool operator==(const StyleRun&, const StyleRun&) = default;
};
// Extends the last run when it ends at `index` with the same style, else appends (index, index + 1).
void AddToStyleRuns(std::vector<StyleRun>& runs, std::int32_t index, std::uint32_t style);

}  // namespace graphics
