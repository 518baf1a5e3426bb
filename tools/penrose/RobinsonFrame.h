#pragma once
// The common frame of the Robinson-triangle generators: a wheel of ten golden triangles about the centre
// of the bounds, large enough to cover them, deflated until the tile edge is no longer than the requested
// edge length; the finished tiles are then scaled about the centre to that length.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tools/penrose/PenroseGeometry.h"
#include "tools/penrose/PenroseTilings.h"

namespace penrose {

class BoundsKeepTest;

// One triangle of the deflation. Legs a–b and a–c are equal; b–c is the base.
//   kind 0: red (36° apex), a start-wheel triangle or the first child of a red triangle
//   kind 1: blue (108° apex), the second child of a red triangle
//   kind 2: red, the second child of a blue triangle
//   kind 3: blue, the first child of a blue triangle
//   kind 4: blue, the third child of a blue triangle
// groupPoint is the point that the split which made the triangle created (b in the start wheel).
struct TriangleRecord {
    std::int16_t kind = 0;
    Point a;
    Point b;
    Point c;
    Point groupPoint;
};

// Kinds 0 and 2 are red; every other kind is blue.
inline bool IsRed(const TriangleRecord& t) { return (t.kind & 0xFFFD) == 0; }

// The centre of the bounds and the radius of the decagon about it whose inscribed circle passes through
// the corners of the bounds.
struct Decagon {
    Point centre;
    double radius = 0.0;
};
Decagon PenroseDecagon(const Rect& bounds);

// The ten decagon points, counter-clockwise on the page from the one at −18°.
std::vector<Point> PenroseStartDecagon(const Rect& bounds);

// Ten kind-0 triangles from the centre to neighbouring decagon points, neighbours mirror images.
std::vector<TriangleRecord> PenroseStartWheel(const Rect& bounds);

// One deflation step: red → (kind 0, kind 1), blue → (kind 3, kind 2, kind 4), in list order.
std::vector<TriangleRecord> SubdivideRobinsonTriangles(const std::vector<TriangleRecord>& triangles);

// The children of one triangle in that order; returns how many (2 or 3) it wrote.
int SplitRobinsonTriangle(const TriangleRecord& t, TriangleRecord* children);

// Calls visit(triangle) for every triangle of `count` deflations of `triangles`, in the order in which
// `count` rounds of SubdivideRobinsonTriangles list them, depth first: no level is ever held whole.
// skip(triangle) may pass over a triangle and every triangle its deflation would make.
template <class Visit, class Skip>
void ForEachDeflatedTriangle(std::span<const TriangleRecord> triangles, int count, Visit&& visit, Skip&& skip)
{
    for (const TriangleRecord& t : triangles) {
        if (skip(t)) continue;
        if (count == 0) {
            visit(t);
            continue;
        }
        TriangleRecord children[3];
        const int n = SplitRobinsonTriangle(t, children);
        ForEachDeflatedTriangle(std::span<const TriangleRecord>(children, static_cast<std::size_t>(n)), count - 1, visit,
                                skip);
    }
}

template <class Visit>
void ForEachDeflatedTriangle(std::span<const TriangleRecord> triangles, int count, Visit&& visit)
{
    ForEachDeflatedTriangle(triangles, count, visit, [](const TriangleRecord&) { return false; });
}

// How each family chooses its number of deflations from the decagon radius R and the edge length s.
enum class DeflationPlan {
    RobinsonOdd,    // start R/φ, 1 step, test before the first division
    RobinsonEven,   // start R, 0 steps, at least one double division
    TilesEven,      // kites/darts and rhombs: start (2 − φ)·R, 2 steps
    TilesOdd,       // kites/darts and rhombs: start (φ − 1)·R, 1 step
    DecoratedOdd,   // decorations: start 2·sin 36°·R/φ³ (edge of the joined tiles), 1 step
    DecoratedEven,  // decorations: start 2·sin 36°·R/φ⁴, 2 steps
};

struct Deflation {
    double length = 0.0;  // the edge that the tiles have after `count` steps, at most s + 1e-8
    int count = 0;
};
Deflation PlanDeflation(DeflationPlan plan, double radius, double s);

// Red and blue triangles after n deflations of the start wheel (saturating).
struct TriangleCounts {
    std::uint64_t red = 0;
    std::uint64_t blue = 0;
};
TriangleCounts RobinsonTriangleCounts(int deflations);

struct RobinsonFrame {
    Point centre;
    Deflation deflation;
    std::vector<TriangleRecord> triangles;  // after deflation, unscaled
};

// Checks the run and plans it. With a refusal, or bounds that give nothing to tile, the frame is empty
// and nothing has been deflated; otherwise the triangles are the deflated wheel.
// `perRed`/`perBlue`: candidate tiles that one final red/blue triangle stands for.
struct PreparedFrame {
    TilingStatus status;
    std::optional<RobinsonFrame> frame;
};
PreparedFrame PrepareRobinsonFrame(const Rect& bounds, double s, DeflationPlan plan, std::uint64_t perRed,
                                   std::uint64_t perBlue);
// The same checks and plan, but the triangles are the start wheel, still to be deflated `deflation.count`
// times (ForEachDeflatedTriangle walks them without holding a level).
PreparedFrame PlanRobinsonFrame(const Rect& bounds, double s, DeflationPlan plan, std::uint64_t perRed,
                                std::uint64_t perBlue);

// The bounds as seen in the unscaled frame, widened by `reach` final edge lengths: a triangle that lies
// wholly outside has no point in common with any tile that reaches less far than that from it, nor has
// any triangle that its deflation makes (they lie within it).
class FrameWindow {
public:
    FrameWindow(const RobinsonFrame& frame, const Rect& bounds, double s, double reach);
    bool Misses(const TriangleRecord& t) const;

private:
    double left_, top_, right_, bottom_;
};

// Reaches in final edge lengths: a triangle or piece lies within its own triangle; a kite, dart or rhomb
// is less than two edge lengths across (the thin rhomb's long diagonal, 2·cos 18° ≈ 1.902, is the
// longest), and every joined tile (kite, dart, rhomb, pentagon, star, boat) less than six, so a triangle
// that gives it a part lies within that distance of all of it.
inline constexpr double kTriangleReach = 1.0;
inline constexpr double kPairedTileReach = 2.0;
inline constexpr double kJoinedTileReach = 6.0;

// Scales a tile about the frame's centre so that its edge becomes s and hands it on when the keep test
// keeps it: a copy to `kindList`, then the tile itself to `result` (either may be null).
class TileKeeper {
public:
    TileKeeper(const RobinsonFrame& frame, double s, const BoundsKeepTest& keep, OutlineList* kindList,
               OutlineList* result);
    void Offer(Outline&& tile) const;
    // The same for a candidate that is not an outline yet: only a kept one is made into one (two, when
    // both lists take it), so that the dropped candidates cost no storage.
    void Offer(std::span<const Point> tile) const;
    // Whether Offer would keep the candidate.
    bool Keeps(std::span<const Point> tile) const;

private:
    Point centre_;
    double f_;
    const BoundsKeepTest& keep_;
    OutlineList* copyTo_;
    OutlineList* moveTo_;
    mutable Outline scaled_;  // the candidate last offered, scaled
};

// Edge lengths the generators accept: finite and above kGeometryEpsilon.
bool IsValidEdgeLength(double s);
// Bounds with finite coordinates and some extent (a zero-width rule still counts).
bool HasTileableExtent(const Rect& bounds);

// p → centre − (centre − p)·f for every point.
void ScaleAbout(std::span<Point> points, const Point& centre, double f);

// Scales every candidate about the frame's centre so that its edge becomes s, and appends each one that
// the keep test keeps first to `kindList`, then to `result` (either may be null). Empties `candidates` and
// gives back its room.
void KeepScaledTiles(OutlineList& candidates, const RobinsonFrame& frame, double s, const BoundsKeepTest& keep,
                     OutlineList* kindList, OutlineList* result);

}  // namespace penrose
