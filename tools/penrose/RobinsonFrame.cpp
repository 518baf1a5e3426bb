/*
 * Plans a deflation of a wheel of triangles that covers the bounds, carries it out, and brings the
 * resulting tiles to the requested edge length. PlanRobinsonFrame validates the input, picks the
 * number of steps and estimates the tile count before any triangle is split; PrepareRobinsonFrame
 * then performs the steps. Triangles stay in unscaled frame coordinates throughout. FrameWindow
 * therefore maps the bounds back into the frame, while TileKeeper scales each candidate onto the
 * page before testing and storing it.
 */
#include "tools/penrose/RobinsonFrame.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/penrose/ClosedPolygon.h"

namespace penrose {
namespace {

// Ratio of a regular decagon's inscribed radius to its circumscribed one. Bounds of 6 by 8 have a
// half diagonal of 5, which gives a radius of about 5.257.
constexpr double kSin72 = 0.9510565162951535;

// Decagon point factors at −(18 + 36k) degrees, as cosine and sine on the page.
constexpr double kDecagonX[10] = {0.9510565162951535,     0.5877852522924732,  6.123233995736766e-17,
                                  -0.587785252292473,     -0.9510565162951535, -0.9510565162951534,
                                  -0.5877852522924732,    -1.8369701987210297e-16, 0.5877852522924729,
                                  0.9510565162951535};
constexpr double kDecagonY[10] = {-0.3090169943749474, -0.8090169943749473, -1.0,
                                  -0.8090169943749475, -0.3090169943749475, 0.30901699437494773,
                                  0.8090169943749473,  1.0,                 0.8090169943749476,
                                  0.3090169943749476};

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b)
{
    // Comparing with max - b detects the overflow without performing it.
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::uint64_t SaturatingMul(std::uint64_t a, std::uint64_t b)
{
    if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) return std::numeric_limits<std::uint64_t>::max();
    return a * b;
}

}  // namespace

bool IsValidEdgeLength(double s) { return std::isfinite(s) && s > kGeometryEpsilon; }

bool HasTileableExtent(const Rect& bounds)
{
    if (!std::isfinite(bounds.left) || !std::isfinite(bounds.top) || !std::isfinite(bounds.right) ||
        !std::isfinite(bounds.bottom))
        return false;
    // Finite corners are not enough: a span from -1e308 to 1e308 overflows to an infinite radius,
    // and two sides of 1e-200 underflow to a radius of zero when squared.
    const double radius = PenroseDecagon(bounds).radius;
    return std::isfinite(radius) && radius > 0.0;
}

Decagon PenroseDecagon(const Rect& bounds)
{
    const double w = bounds.right - bounds.left;
    const double h = bounds.bottom - bounds.top;
    double diagonal;
    // With one side zero the other is the diagonal, and taking it directly avoids squaring, which
    // would lose very small or very large lengths.
    if (w == 0.0)
        diagonal = std::fabs(h);
    else if (h == 0.0)
        diagonal = std::fabs(w);
    else
        diagonal = std::sqrt(w * w + h * h);
    return {{(bounds.left + bounds.right) * 0.5, (bounds.top + bounds.bottom) * 0.5}, diagonal * 0.5 / kSin72};
}

std::vector<Point> PenroseStartDecagon(const Rect& bounds)
{
    const Decagon d = PenroseDecagon(bounds);
    std::vector<Point> points;
    points.reserve(10);
    for (int k = 0; k < 10; ++k)
        points.push_back({d.centre.x + d.radius * kDecagonX[k], d.centre.y + d.radius * kDecagonY[k]});
    return points;
}

std::vector<TriangleRecord> PenroseStartWheel(const Rect& bounds)
{
    const Point centre = PenroseDecagon(bounds).centre;
    const std::vector<Point> d = PenroseStartDecagon(bounds);
    std::vector<TriangleRecord> wheel;
    wheel.reserve(10);
    for (int k = 0; k < 10; ++k) {
        // (k + 9) % 10 is the point before k, wrapping from 0 to 9. Triangles 0 and 1 both have
        // d[0] as c, and triangles 1 and 2 both have d[1] as b. A shared leg thus has the same
        // role on both sides, and a split cuts it at the same point for both.
        const Point previous = d[(k + 9) % 10];
        const Point b = k % 2 == 0 ? previous : d[k];
        const Point c = k % 2 == 0 ? d[k] : previous;
        wheel.push_back({0, centre, b, c, b});
    }
    return wheel;
}

// `children` needs room for three records and must not contain t, which is still read after the
// first child is written. A red triangle is cut once, on a–b; a blue one is cut on a–b and on b–c,
// in both cases measured from b.
int SplitRobinsonTriangle(const TriangleRecord& t, TriangleRecord* children)
{
    if (IsRed(t)) {
        const Point p = GoldenSection(t.a, t.b);
        children[0] = {0, t.c, p, t.b, p};
        children[1] = {1, p, t.c, t.a, p};
        return 2;
    }
    const Point q = GoldenSection(t.b, t.a);
    const Point s = GoldenSection(t.b, t.c);
    children[0] = {3, s, t.c, t.a, s};
    children[1] = {2, s, q, t.a, q};
    children[2] = {4, q, s, t.b, q};
    return 3;
}

std::vector<TriangleRecord> SubdivideRobinsonTriangles(const std::vector<TriangleRecord>& triangles)
{
    // Sizing the list exactly lets each split write straight into its place, so these counts must
    // match what SplitRobinsonTriangle returns. Ten red triangles give 20 records, and those 20
    // give 50.
    std::size_t childCount = 0;
    for (const TriangleRecord& t : triangles) childCount += IsRed(t) ? 2 : 3;
    std::vector<TriangleRecord> children(childCount);
    std::size_t at = 0;
    for (const TriangleRecord& t : triangles) at += static_cast<std::size_t>(SplitRobinsonTriangle(t, &children[at]));
    return children;
}

// Each pass adds two steps, so the count keeps the parity of its start value. The radius must be
// finite, since dividing an infinite length would never bring it down to s.
Deflation PlanDeflation(DeflationPlan plan, double radius, double s)
{
    constexpr double phi = kGoldenRatio;
    // As 2 − φ is 1/φ² and 1 + φ is φ², this comes to 2·sin 36°·R/φ³.
    const double decorated = (2.0 - phi) * radius / (1.0 + phi) * phi * 2.0 * 0.5877852522924731;
    Deflation d;
    switch (plan) {
    case DeflationPlan::RobinsonOdd: d = {radius / phi, 1}; break;
    case DeflationPlan::RobinsonEven: d = {radius, 0}; break;
    case DeflationPlan::TilesEven: d = {(2.0 - phi) * radius, 2}; break;
    case DeflationPlan::TilesOdd: d = {(phi - 1.0) * radius, 1}; break;
    case DeflationPlan::DecoratedOdd: d = {decorated, 1}; break;
    case DeflationPlan::DecoratedEven: d = {decorated / phi, 2}; break;
    }
    // Two divisions by φ in a row per pass, never one by φ².
    if (plan == DeflationPlan::RobinsonEven) {
        // The division runs before the test, so even a radius that is already short enough gets
        // two steps. For R = 12 and s = 10 this plan ends at 4.58 with 2 steps, while RobinsonOdd
        // stays at 7.42 with 1.
        do {
            d.length = (d.length / phi) / phi;
            d.count += 2;
        } while (d.length > s + kGeometryEpsilon);
    } else {
        while (d.length > s + kGeometryEpsilon) {
            d.length = (d.length / phi) / phi;
            d.count += 2;
        }
    }
    return d;
}

TriangleCounts RobinsonTriangleCounts(int deflations)
{
    TriangleCounts counts{10, 0};
    for (int i = 0; i < deflations; ++i)
        counts = {SaturatingAdd(counts.red, counts.blue), SaturatingAdd(counts.red, SaturatingMul(2, counts.blue))};
    return counts;
}

PreparedFrame PrepareRobinsonFrame(const Rect& bounds, double s, DeflationPlan plan, std::uint64_t perRed,
                                   std::uint64_t perBlue)
{
    PreparedFrame prepared = PlanRobinsonFrame(bounds, s, plan, perRed, perBlue);
    if (prepared.frame) {
        RobinsonFrame& frame = *prepared.frame;
        // A round replaces the whole list, so the old and new levels are both in memory until it
        // ends.
        for (int i = 0; i < frame.deflation.count; ++i) frame.triangles = SubdivideRobinsonTriangles(frame.triangles);
    }
    return prepared;
}

PreparedFrame PlanRobinsonFrame(const Rect& bounds, double s, DeflationPlan plan, std::uint64_t perRed,
                                std::uint64_t perBlue)
{
    PreparedFrame prepared;
    if (!IsValidEdgeLength(s)) {
        prepared.status.refusal = TilingRefusal::InvalidEdgeLength;
        return prepared;
    }
    // Returns without setting a refusal: there is simply nothing to tile. The check must precede
    // PlanDeflation, which relies on a finite radius.
    if (!HasTileableExtent(bounds)) return prepared;

    const Decagon decagon = PenroseDecagon(bounds);
    const Deflation deflation = PlanDeflation(plan, decagon.radius, s);
    const TriangleCounts counts = RobinsonTriangleCounts(deflation.count);
    // Computed from the counts alone. Saturation matters here, because a sum that wrapped around
    // could fall below the limit and be accepted.
    prepared.status.candidateTiles =
        SaturatingAdd(SaturatingMul(perRed, counts.red), SaturatingMul(perBlue, counts.blue));
    if (prepared.status.candidateTiles > kMaxStreamedTrianglesPerRun) {
        prepared.status.refusal = TilingRefusal::TooManyTiles;
        return prepared;
    }

    prepared.frame = RobinsonFrame{decagon.centre, deflation, PenroseStartWheel(bounds)};
    return prepared;
}

void ScaleAbout(std::span<Point> points, const Point& centre, double f)
{
    // The centre stays fixed: with centre 10 and f = 0.5, a coordinate of 14 becomes 12.
    for (Point& p : points) p = {centre.x - (centre.x - p.x) * f, centre.y - (centre.y - p.y) * f};
}

FrameWindow::FrameWindow(const RobinsonFrame& frame, const Rect& bounds, double s, double reach)
{
    // Scaling by f about the centre maps the frame onto the page; its inverse maps the bounds into the frame.
    const double f = s / frame.deflation.length;
    const Point& c = frame.centre;
    // Edges in the frame are deflation.length long, not s, so the margin uses that length. With
    // length 4, s = 5, the centre at 0 and a right bound of 100, f is 1.25 and right_ is 80, plus
    // 8 for a reach of 2.
    const double margin = reach * frame.deflation.length;
    left_ = c.x + (std::min(bounds.left, bounds.right) - c.x) / f - margin;
    right_ = c.x + (std::max(bounds.left, bounds.right) - c.x) / f + margin;
    top_ = c.y + (std::min(bounds.top, bounds.bottom) - c.y) / f - margin;
    bottom_ = c.y + (std::max(bounds.top, bounds.bottom) - c.y) / f + margin;
}

// Compares the triangle's bounding box, so a triangle outside near a corner may still count as a
// hit, which costs work but loses no tile. One that only touches the window is not a miss.
bool FrameWindow::Misses(const TriangleRecord& t) const
{
    return std::max({t.a.x, t.b.x, t.c.x}) < left_ || std::min({t.a.x, t.b.x, t.c.x}) > right_ ||
           std::max({t.a.y, t.b.y, t.c.y}) < top_ || std::min({t.a.y, t.b.y, t.c.y}) > bottom_;
}

// With both lists given, kindList gets copies and result gets the tile itself; with one, that list
// gets the tile and no copy is made. The keep test is held by reference and must outlive the
// keeper.
TileKeeper::TileKeeper(const RobinsonFrame& frame, double s, const BoundsKeepTest& keep, OutlineList* kindList,
                       OutlineList* result)
    : centre_(frame.centre),
      f_(s / frame.deflation.length),
      keep_(keep),
      copyTo_(result ? kindList : nullptr),
      moveTo_(result ? result : kindList)
{
}

void TileKeeper::Offer(Outline&& tile) const
{
    ScaleAbout(tile, centre_, f_);
    if (!keep_.Keeps(tile)) return;
    // The copy has to come first, as the move below leaves the tile without its points.
    if (copyTo_) copyTo_->push_back(tile);
    if (moveTo_) moveTo_->push_back(std::move(tile));
}

bool TileKeeper::Keeps(std::span<const Point> tile) const
{
    // assign reuses the buffer's storage from one candidate to the next. The scaled points remain
    // there for Offer to read. Since this const method writes to shared state, a keeper must not
    // be used by several threads at once.
    scaled_.assign(tile.begin(), tile.end());
    ScaleAbout(scaled_, centre_, f_);
    return keep_.Keeps(scaled_);
}

void TileKeeper::Offer(std::span<const Point> tile) const
{
    if (!Keeps(tile)) return;
    if (copyTo_) copyTo_->emplace_back(scaled_.begin(), scaled_.end());
    if (moveTo_) moveTo_->emplace_back(scaled_.begin(), scaled_.end());
}

// `candidates` must be a different list from kindList and result, because appending to the list
// being walked could invalidate the loop. Even dropped outlines are scaled in place before the
// list is released.
void KeepScaledTiles(OutlineList& candidates, const RobinsonFrame& frame, double s, const BoundsKeepTest& keep,
                     OutlineList* kindList, OutlineList* result)
{
    const TileKeeper keeper(frame, s, keep, kindList, result);
    for (Outline& outline : candidates) keeper.Offer(std::move(outline));
    OutlineList().swap(candidates);
}

}  // namespace penrose
