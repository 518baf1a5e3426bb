#pragma once
// Pie and ring charts as closed Bézier paths. Fractions of a turn: fraction t on radius ρ about c lies at
// (c.x − ρ·cos 2πt, c.y − ρ·sin 2πt): 0 at the left of the centre, 0.25 above it, 0.5 at its right.
#include <cstddef>

#include "tools/graphics/GraphicsGeometry.h"

namespace graphics {

// Appends one sector between fractions s and e: the outer arc on R from e back to s in quarter-turn
// segments, then the inner arc on r from s to e (r > 1e-8: 2·(k + 1) points) or the centre (k + 2
// points). Nothing for s < −1e-8, a span above 1.00000001, at most 1e-8 or at least 0.99999999.
void ArcSectorPath(Path& path, const Point& c, double outerRadius, double start, double end, double innerRadius);
// Appends the four points of a circle of radius ρ: direction 1 from the bottom towards the right,
// direction 0 the opposite way.
void CirclePath(Path& path, const Point& c, double radius, int direction);

enum class PieRefusal { None, NoCountedValue, EqualRadii };

// One item of a chart: a ring (two paths, outer then inner) or a sector (one path), and the row whose style
// it takes.
struct PiePiece {
    std::vector<Path> paths;
    std::size_t row = 0;
};

struct PieChart {
    PieRefusal refusal = PieRefusal::None;
    std::vector<PiePiece> pieces;
};

// The chart of the rows' values: rows above 1e-8 count; one counted row gives a ring, more give one sector
// each, from fraction 0 in row order, each sector's outer radius R + f·v²/sum. The radii are the two boxes'
// values (the larger is the outer one unless it is larger by no more than 1e-8).
PieChart LayoutPieChart(const std::vector<double>& values, const Point& c, double firstRadius, double secondRadius,
                        double factor);

}  // namespace graphics
