#pragma once
// The decoration pieces of a Robinson triangle. Joined across neighbouring triangles they make up the
// tiling by regular pentagons, five-pointed stars, boats and 36° rhombi of one edge length
// L = 2·sin 36°·ℓ/φ² for triangles with legs ℓ.
#include <array>
#include <cstdint>
#include <span>

#include "tools/penrose/PenroseGeometry.h"

namespace penrose {

// A piece outline of three or four points, in the order its boundary runs (open).
struct Piece {
    std::array<Point, 4> points{};
    std::uint8_t count = 0;

    const Point& operator[](std::size_t i) const { return points[i]; }
    Outline ToOutline() const { return Outline(points.begin(), points.begin() + count); }
};

// Callers pass the triangle's apex a, then c, then b. The position of a piece in the result is its
// piece index; the joining rules rely on it and on the order of points inside each piece.
//   red:  0 half pentagon (F, Ppq, Pqr, G), 1 tenth of a star (p, F, Ppq),
//         2 fifth of a pentagon (q, Ppq, Pqr), 3 right triangle (Pqr, r, G)
//   blue: 0 tenth of a pentagon (y, Pxy, V), 1 half pentagon (Qyz, W, Pxy, V), 2 quadrilateral
//         (Pxy, W, X', x), 3 half pentagon (U, Qyz, W, X'), 4 tenth of a star (z, U, Qyz)
std::array<Piece, 4> DecorateRedTriangle(const Point& p, const Point& q, const Point& r);
std::array<Piece, 5> DecorateBlueTriangle(const Point& x, const Point& y, const Point& z);

// Ascending by the direction from a piece's point 0 to the middle of its points 1 and 2 (atan2, in
// (−π, π]); unstable.
void SortPiecesByDirection(std::span<Piece> pieces);

// Ascending by atan2 about `centre`; unstable.
void SortPointsByAngle(std::span<Point> points, const Point& centre);

}  // namespace penrose
