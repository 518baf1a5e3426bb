#pragma once
// Plain geometry of the generative-graphics tools: points, path points, Bézier segments and rectangles in
// pasteboard coordinates (y grows down the page). Nothing here knows the host; the host-facing functions
// convert PMPoint/PMPathPoint values at the edge.
#include <vector>

#include "tools/penrose/PenroseGeometry.h"

namespace graphics {

using Point = penrose::Point;
using PointList = std::vector<Point>;
using PolygonList = std::vector<PointList>;

inline constexpr double kEpsilon = 1e-8;
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kGoldenRatio = 1.618033988749895;

// One point of a path: its anchor and the direction points towards the previous and the next anchor.
struct PathPoint {
    Point left;
    Point anchor;
    Point right;
    // A corner: both direction points on the anchor.
    static constexpr PathPoint Corner(Point p) { return {p, p, p}; }
    friend constexpr bool operator==(const PathPoint&, const PathPoint&) = default;
};
using Path = std::vector<PathPoint>;

// Left, top, right, bottom.
struct Box {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    Point Centre() const { return {(left + right) / 2.0, (top + bottom) / 2.0}; }
};

// A cubic Bézier segment from p0 to p3 with the control points p1 and p2.
struct Bezier {
    Point p0, p1, p2, p3;
    Point Evaluate(double t) const;
    // The halves before and after t (de Casteljau).
    void SubDivide(double t, Bezier& first, Bezier& second) const;
};

// Both coordinates within 1e-8 (strictly).
bool SamePoint(const Point& a, const Point& b);

// The corner path through the points, one path point per point.
Path ToCornerPath(const PointList& points);

// The segments of a path taken as closed: point i-1 to point i for i = 1 .. n-1, then the last point back
// to the first. Fewer than two points give none.
std::vector<Bezier> PathPointsToCurves(const Path& path);

// Appends samples of every segment at t = 0, step, 2·step, ... (t accumulated by addition) while t <= 1,
// then the polygon's first point once more unless the last sample already equals it (SamePoint). A step of
// +infinity samples only each segment's start. A step that is not above 0 appends nothing and answers
// false: the sampling would not end.
bool FlattenPathPoints(const Path& path, PointList& polygon, double step);

// Degrees and radians with the tools' π.
double SinDegrees(double degrees);
double CosDegrees(double degrees);
// atan2(b - a) in degrees, pasteboard coordinates.
double AngleDegrees(const Point& a, const Point& b);
// True when c lies strictly left of a→b by more than 1e-8 (the cross product of b-a and c-a).
bool IsLeftOf(const Point& a, const Point& b, const Point& c);
double Distance(const Point& a, const Point& b);

}  // namespace graphics
