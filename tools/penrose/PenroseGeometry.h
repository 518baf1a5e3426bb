#pragma once
// Plain geometry shared by every Penrose generator: points, the bounds rectangle, outlines, the golden
// ratio and the comparison tolerance. Nothing here knows the host but its memory pool; the host-facing step converts its
// PMPoint/PMRect values to these at the edge.
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "host/base/PoolMemory.h"

namespace penrose {

// A point in pasteboard coordinates, y growing downwards.
struct Point {
    double x = 0.0;
    double y = 0.0;

    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Point operator*(Point a, double f) { return {a.x * f, a.y * f}; }
    friend constexpr Point operator/(Point a, double f) { return {a.x / f, a.y / f}; }
    friend constexpr bool operator==(Point, Point) = default;
};

// The bounding rectangle of the selected item: left, top, right, bottom (y grows downwards).
struct Rect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

// A tile outline in drawing order. Open: the first point is not repeated at the end. Outlines and their
// lists are cut from the pool's blocks, as a run's output, so that a large tiling does not fault its memory
// in page by page.
using Outline = std::vector<Point, host::pool::CutAllocator<Point>>;
using OutlineList = std::vector<Outline, host::pool::CutAllocator<Outline>>;

inline constexpr double kGoldenRatio = 1.618033988749895;
inline constexpr double kGeometryEpsilon = 1e-8;
inline constexpr double kPi = 3.141592653589793;

// Both coordinate differences strictly below kGeometryEpsilon.
inline bool PointEqual(const Point& p, const Point& q)
{
    return std::fabs(p.x - q.x) < kGeometryEpsilon && std::fabs(p.y - q.y) < kGeometryEpsilon;
}

// The hash of a point's 1e-9 cell: the truncated integer part and the truncated fraction times 1e9 of
// each coordinate (x, y, x fraction, y fraction), combined in that order with a fixed 64-bit mixing.
// Points within the tolerance of each other may lie in different cells (either side of an integer, say)
// and hash differently; the point containers therefore match keys by PointEqual, not by this hash.
std::uint64_t PointHash(const Point& p);

// u + (v - u) / φ, evaluated per coordinate as ((v - u) / φ) + u: the golden section of u–v nearer to v.
inline Point GoldenSection(const Point& u, const Point& v)
{
    return {(v.x - u.x) / kGoldenRatio + u.x, (v.y - u.y) / kGoldenRatio + u.y};
}

// Euclidean length; exact for axis-parallel vectors.
inline double Length(const Point& v)
{
    if (v.x == 0.0) return std::fabs(v.y);
    if (v.y == 0.0) return std::fabs(v.x);
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The n vertices of the regular n-gon of side s about `centre`: vertex 1 straight above the centre on the
// page, the others following counter-clockwise as seen on the page (for n = 5: upper right, top, upper
// left, lower left, lower right). Empty for n < 3.
Outline RegularPolygonPoints(const Point& centre, double s, int n);
// The same vertices written to out[0..n) (n = out.size(), at least 3).
void WriteRegularPolygon(const Point& centre, double s, std::span<Point> out);
// Their offsets from the centre: WriteRegularPolygon writes centre + out[k], to the last bit.
void WriteRegularPolygonOffsets(double s, std::span<Point> out);

// The cosine and sine of `degrees` · π / 180, to the last bit as std::cos and std::sin give them; whole
// degrees from -1080 to 1080 come from a table.
struct CosSin {
    double cos;
    double sin;
};
CosSin CosSinOfDegrees(double degrees);

}  // namespace penrose
