/*
 * Finds overlaps and gaps in a list of tile outlines, measures single outlines and draws tilings
 * as SVG. Both searches file the tiles' bounding boxes in a TileGrid, so that a pair or a sample
 * point is tested against near tiles instead of the whole list. For overlaps the outlines first go
 * through Simplified and become Ring values, whose convex flag picks between cutting by
 * half-planes and the general Boost intersection. Tile indices link the list, the grid and the
 * rings, so all three must keep the same order.
 */
#include "TilingChecks.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <stdexcept>
#include <vector>

#pragma GCC diagnostic push
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/geometry.hpp>
#pragma GCC diagnostic pop

namespace penrose::checks {
namespace {

namespace bg = boost::geometry;
using BgPoint = bg::model::d2::point_xy<double>;
using BgPolygon = bg::model::polygon<BgPoint>;
using BgMultiPolygon = bg::model::multi_polygon<BgPolygon>;

// The tolerance is absolute and not scaled to the tile size, so real corners must lie further
// apart than 1e-7 to survive Simplified.
bool Near(const Point& a, const Point& b) { return std::fabs(a.x - b.x) < 1e-7 && std::fabs(a.y - b.y) < 1e-7; }

double Cross(const Point& a, const Point& b) { return a.x * b.y - a.y * b.x; }

// Shoelace sum, positive when the outline runs counter-clockwise with y up. The unit square (0,0),
// (1,0), (1,1), (0,1) adds 0 + 1 + 1 + 0 = 2, halved to 1.
template <class Points>
double SignedArea(const Points& o)
{
    double twice = 0.0;
    for (std::size_t i = 0; i < o.size(); ++i) twice += Cross(o[i], o[(i + 1) % o.size()]);
    return twice / 2.0;
}

// Segment intersection including touching (closed segments).
bool SegmentsMeet(Point a, Point b, Point c, Point d)
{
    // The side of the line p to q on which r lies: 1 left, -1 right, 0 when the cross product is
    // within 1e-12 of zero.
    const auto orient = [](Point p, Point q, Point r) {
        const double v = Cross(q - p, r - p);
        return std::fabs(v) < 1e-12 ? 0 : (v > 0 ? 1 : -1);
    };
    // A bounding-box test, which answers the question only once orient has put r on the line
    // through p and q.
    const auto onSegment = [](Point p, Point q, Point r) {
        return std::min(p.x, q.x) - 1e-12 <= r.x && r.x <= std::max(p.x, q.x) + 1e-12 &&
               std::min(p.y, q.y) - 1e-12 <= r.y && r.y <= std::max(p.y, q.y) + 1e-12;
    };
    const int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    // The ends of each segment lie on different sides of the other, where an end on the line (0)
    // also differs from 1 and -1. Collinear or zero-length segments give equal signs and need the
    // tests below.
    if (o1 != o2 && o3 != o4) return true;
    return (o1 == 0 && onSegment(a, b, c)) || (o2 == 0 && onSegment(a, b, d)) ||
           (o3 == 0 && onSegment(c, d, a)) || (o4 == 0 && onSegment(c, d, b));
}

BgPolygon ToBoost(const Outline& outline)
{
    BgPolygon polygon;
    for (const Point& p : outline) polygon.outer().emplace_back(p.x, p.y);
    // The default Boost polygon is closed and clockwise; this repeats the first point at the end
    // and reverses the ring where needed, without which areas could come out negative.
    bg::correct(polygon);
    return polygon;
}

// An outline (as Simplified gives it) counter-clockwise (y up), and whether it is convex: a corner that turns
// back by a rounding error counts as straight (the corners of a convex cell are computed apart).
struct Ring {
    std::vector<Point> points;
    bool convex = true;
};

Ring RingOf(const Outline& outline)
{
    Ring ring{std::vector<Point>(outline.begin(), outline.end())};
    std::vector<Point>& p = ring.points;
    // AreaInside keeps what lies left of each clip edge, so a clockwise clip would keep the wrong
    // side.
    if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n && ring.convex; ++i) {
        const Point in = p[i] - p[(i + n - 1) % n], out = p[(i + 1) % n] - p[i];
        // Multiplying by both lengths compares the sine of the turn with -1e-9, so the limit is
        // the same for any tile size and a zero-length edge causes no division.
        ring.convex = Cross(in, out) >= -1e-9 * Length(in) * Length(out);
    }
    // One or two points make no left or right turn and pass the loop, and an empty outline never
    // enters it, yet none of them can serve as a clip.
    ring.convex = ring.convex && n >= 3;
    return ring;
}

// The area of the part of `subject` inside the convex `clip` (both counter-clockwise): the subject cut by the
// half-plane left of each edge of the clip in turn (a concave subject may keep edges of no width, which add no
// area). Two outlines that share an edge computed for each apart (its ends a rounding error from each other)
// give a sliver of that width, where a general polygon intersection has been seen to report a false overlap.
double AreaInside(const std::vector<Point>& subject, const std::vector<Point>& clip)
{
    std::vector<Point> cut = subject, next;
    for (std::size_t e = 0; e < clip.size() && !cut.empty(); ++e) {
        const Point a = clip[e], b = clip[(e + 1) % clip.size()];
        // Positive to the left of the edge a to b, which is the inner side of a counter-clockwise
        // clip.
        const auto side = [&](const Point& p) { return Cross(b - a, p - a); };
        next.clear();
        for (std::size_t i = 0; i < cut.size(); ++i) {
            const Point p = cut[i], q = cut[(i + 1) % cut.size()];
            const double sp = side(p), sq = side(q);
            if (sp >= 0) next.push_back(p);
            if ((sp >= 0) != (sq >= 0)) {
                // The signs differ, so sp - sq is not zero. With sp = 3 and sq = -1, t is 0.75 and
                // the new point lies three quarters of the way from p to q.
                const double t = sp / (sp - sq);
                next.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
            }
        }
        cut.swap(next);
    }
    return cut.size() < 3 ? 0.0 : std::fabs(SignedArea(cut));
}

struct Box {
    double left, top, right, bottom;
};

// Top is the smallest y, as in Rect. The first point seeds the box, so the outline must not be
// empty.
Box BoxOf(const Outline& o)
{
    Box b{o[0].x, o[0].y, o[0].x, o[0].y};
    for (const Point& p : o) {
        b.left = std::min(b.left, p.x);
        b.right = std::max(b.right, p.x);
        b.top = std::min(b.top, p.y);
        b.bottom = std::max(b.bottom, p.y);
    }
    return b;
}

// Tiles by grid cell of their bounding boxes.
class TileGrid {
public:
    // A tile is listed in every cell its box reaches, not just one. That is why a single cell is
    // enough to look up a point, and why two tiles with overlapping boxes share at least one cell.
    // The cell size must be above zero.
    TileGrid(const OutlineList& tiles, double cell) : cell_(cell)
    {
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            const Box b = BoxOf(tiles[i]);
            boxes_.push_back(b);
            for (long gx = Cell(b.left); gx <= Cell(b.right); ++gx)
                for (long gy = Cell(b.top); gy <= Cell(b.bottom); ++gy) cells_[{gx, gy}].push_back(i);
        }
    }
    // Null when no tile's box reaches the cell of p; the pointer is good as long as the grid
    // lives.
    const std::vector<std::size_t>* At(const Point& p) const
    {
        const auto it = cells_.find({Cell(p.x), Cell(p.y)});
        return it == cells_.end() ? nullptr : &it->second;
    }
    const std::map<std::pair<long, long>, std::vector<std::size_t>>& Cells() const { return cells_; }
    const Box& BoxAt(std::size_t i) const { return boxes_[i]; }

private:
    // Rounds down rather than towards zero, so cells are equally wide on both sides of the origin:
    // -3 with a cell of 20 falls in cell -1, not 0.
    long Cell(double v) const { return static_cast<long>(std::floor(v / cell_)); }
    double cell_;
    std::vector<Box> boxes_;
    std::map<std::pair<long, long>, std::vector<std::size_t>> cells_;
};

// The longest edge of all the tiles. Doubled, it becomes the grid cell, which keeps the number of
// cells per tile small; the fallback of 1 avoids a cell size of zero.
double TypicalSize(const OutlineList& tiles)
{
    double longest = 0.0;
    for (const Outline& o : tiles)
        for (double e : EdgeLengths(o)) longest = std::max(longest, e);
    return longest > 0.0 ? longest : 1.0;
}

}  // namespace

std::vector<double> EdgeLengths(const Outline& outline)
{
    std::vector<double> lengths;
    for (std::size_t i = 0; i < outline.size(); ++i) lengths.push_back(Length(outline[(i + 1) % outline.size()] - outline[i]));
    return lengths;
}

std::vector<double> InteriorAngles(const Outline& outline)
{
    const double orientation = SignedArea(outline) >= 0 ? 1.0 : -1.0;
    std::vector<double> angles;
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point in = outline[i] - outline[(i + n - 1) % n];
        const Point out = outline[(i + 1) % n] - outline[i];
        // The signed turn at the corner, between -180 and 180. A counter-clockwise square turns by
        // 90 and gives 180 - 90 = 90; a turn of -36 gives the reflex angle 216. The orientation
        // factor makes a clockwise outline give the same values.
        const double turn = std::atan2(Cross(in, out), in.x * out.x + in.y * out.y) * 180.0 / kPi;
        angles.push_back(180.0 - orientation * turn);
    }
    return angles;
}

double Area(const Outline& outline) { return std::fabs(SignedArea(Simplified(outline))); }

Outline Simplified(const Outline& outline)
{
    Outline out;
    for (const Point& p : outline) {
        if (!out.empty() && Near(out.back(), p)) continue;
        // The last point kept is the tip of a spike: drop it, and p too, as its twin is already
        // there. Longer retraces unwind step by step: A, B, C, B, A shrinks to A, B and then A.
        if (out.size() >= 2 && Near(out[out.size() - 2], p)) {
            out.pop_back();
            continue;
        }
        out.push_back(p);
    }
    // The same across the seam between the last and the first point.
    bool changed = true;
    // Each pass that changes something removes one point, so the loop ends. Dropping a spike tip
    // at the seam can leave equal first and last points, which the next pass removes.
    while (changed && out.size() >= 3) {
        changed = false;
        if (Near(out.front(), out.back())) {
            out.pop_back();
            changed = true;
        } else if (Near(out[out.size() - 2], out.front())) {
            out.pop_back();
            changed = true;
        } else if (Near(out.back(), out[1])) {
            out.erase(out.begin());
            changed = true;
        }
    }
    return out;
}

bool Encloses(const Outline& outline, const Point& p)
{
    int winding = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Point a = outline[i];
        const Point b = outline[(i + 1) % outline.size()];
        const double side = Cross(b - a, p - a);
        // Counts edges crossing the level of p, upward ones with p on their left and downward ones
        // with p on their right. One end is included and the other not, so a corner level with p
        // is not counted twice and horizontal edges are skipped. A retraced edge cancels itself.
        if (a.y <= p.y && b.y > p.y && side > 0) ++winding;
        if (a.y > p.y && b.y <= p.y && side < 0) --winding;
    }
    return winding != 0;
}

bool TouchesRect(const Outline& outline, const Rect& r)
{
    for (const Point& p : outline)
        if (p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom) return true;
    // A rectangle without width or height gives corners that coincide, which SegmentsMeet handles
    // as zero-length segments.
    const Point corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    for (std::size_t i = 0; i < outline.size(); ++i)
        for (int k = 0; k < 4; ++k)
            if (SegmentsMeet(outline[i], outline[(i + 1) % outline.size()], corners[k], corners[(k + 1) % 4])) return true;
    // With no edges meeting, the rectangle is either wholly inside the outline or wholly outside,
    // so one corner decides.
    return Encloses(outline, corners[0]);
}

std::vector<std::pair<std::size_t, std::size_t>> OverlappingPairs(const OutlineList& tiles, double minArea)
{
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    if (tiles.empty()) return pairs;
    const TileGrid grid(tiles, 2.0 * TypicalSize(tiles));
    std::vector<Ring> rings;
    // One ring per tile, in the order of the tiles, so that the indices from the grid fit here
    // too.
    for (const Outline& o : tiles) rings.push_back(RingOf(Simplified(o)));
    std::vector<std::pair<std::size_t, std::size_t>> seen;
    for (const auto& [cell, members] : grid.Cells())
        for (std::size_t i = 0; i < members.size(); ++i)
            for (std::size_t j = i + 1; j < members.size(); ++j) seen.emplace_back(std::min(members[i], members[j]), std::max(members[i], members[j]));
    std::sort(seen.begin(), seen.end());
    // Two tiles can share several cells and would be compared, and reported, once for each.
    // Sorting also fixes the order of the result.
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    for (const auto& [a, b] : seen) {
        const Box& ba = grid.BoxAt(a);
        const Box& bb = grid.BoxAt(b);
        // Boxes that merely touch share no area, which spares the exact test for many neighbours.
        if (ba.right <= bb.left || bb.right <= ba.left || ba.bottom <= bb.top || bb.bottom <= ba.top) continue;
        // Clipped by whichever of the two is convex; two concave outlines by their general intersection.
        double common = 0;
        if (rings[a].convex || rings[b].convex) {
            // When both are convex, a is the clip and b the subject.
            const bool aClips = rings[a].convex;
            common = AreaInside(rings[aClips ? b : a].points, rings[aClips ? a : b].points);
        } else {
            const auto bgRing = [](const Ring& r) { return ToBoost(Outline(r.points.begin(), r.points.end())); };
            BgMultiPolygon both;
            bg::intersection(bgRing(rings[a]), bgRing(rings[b]), both);
            common = bg::area(both);
        }
        if (common > minArea) pairs.emplace_back(a, b);
    }
    return pairs;
}

// The spacing must be above zero or the loops would not advance. An inset of half the width or
// height or more leaves no samples, and an empty tile list returns no points, so a caller checks
// for tiles first.
std::vector<Point> UncoveredPoints(const OutlineList& tiles, const Rect& r, double inset, double spacing)
{
    std::vector<Point> uncovered;
    if (tiles.empty()) return uncovered;
    const TileGrid grid(tiles, 2.0 * TypicalSize(tiles));
    // An irrational offset keeps the samples off tile edges.
    for (double x = r.left + inset + spacing * 0.3819660112; x < r.right - inset; x += spacing)
        for (double y = r.top + inset + spacing * 0.2360679775; y < r.bottom - inset; y += spacing) {
            const Point p{x, y};
            // The tiles of this one cell are all that could enclose p.
            const auto* members = grid.At(p);
            const bool covered =
                members && std::any_of(members->begin(), members->end(), [&](std::size_t i) { return Encloses(tiles[i], p); });
            if (!covered) uncovered.push_back(p);
        }
    return uncovered;
}

void WriteTilingSvg(const std::filesystem::path& file, const Rect& bounds, std::span<const OutlineList> kinds,
                    std::span<const std::string_view> kindNames)
{
    static constexpr const char* kPalette[] = {"#e4572e", "#29335c", "#f3a712", "#a8c686", "#669bbc",
                                               "#8e5572", "#2a9d8f", "#c9ada7", "#6d597a"};
    // Kept tiles may stick out of the bounds, so the view grows to hold them whole.
    double left = bounds.left, top = bounds.top, right = bounds.right, bottom = bounds.bottom;
    for (const OutlineList& kind : kinds)
        for (const Outline& o : kind) {
            const Box b = BoxOf(o);
            left = std::min(left, b.left);
            top = std::min(top, b.top);
            right = std::max(right, b.right);
            bottom = std::max(bottom, b.bottom);
        }
    const double margin = 0.02 * std::max(right - left, bottom - top);
    // The stream does not create folders, so this has to come before it is opened.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream svg(file);
    if (!svg) throw std::runtime_error("cannot write " + file.string());
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" << left - margin << ' ' << top - margin << ' '
        << right - left + 2 * margin << ' ' << bottom - top + 2 * margin << "\">\n";
    // A name is read for each kind, so kindNames must be at least as long as kinds. Colours repeat
    // after the ninth kind.
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        svg << "<g fill=\"" << kPalette[k % std::size(kPalette)] << "\" stroke=\"#222\" stroke-width=\"0.3\"><title>"
            << kindNames[k] << "</title>\n";
        for (const Outline& o : kinds[k]) {
            svg << "<path d=\"M";
            for (const Point& p : o) svg << ' ' << p.x << ',' << p.y;
            svg << " Z\"/>\n";
        }
        svg << "</g>\n";
    }
    // Drawn last, so the dashes lie on top of the tiles.
    svg << "<rect x=\"" << bounds.left << "\" y=\"" << bounds.top << "\" width=\"" << bounds.right - bounds.left
        << "\" height=\"" << bounds.bottom - bounds.top
        << "\" fill=\"none\" stroke=\"#000\" stroke-width=\"1\" stroke-dasharray=\"4 2\"/>\n</svg>\n";
}

// The build must define the macro as a string. The folder itself is made by WriteTilingSvg.
std::filesystem::path SvgFolder() { return std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / "penrose"; }

}  // namespace penrose::checks
