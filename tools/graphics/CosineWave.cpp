/*
 * Builds wave paths from a unit wave of period 2 and amplitude 1 that is scaled about its start
 * point. The shifted wave is cut out of a longer crest-to-crest wave, so both kinds share the same
 * anchors and handles before the cut.
 */
#include "tools/graphics/CosineWave.h"

namespace graphics {

namespace {

Bezier Segment(const PathPoint& a, const PathPoint& b) { return {a.anchor, a.right, b.left, b.anchor}; }

Point ScaleAbout(const Point& p, const Point& c, double sx, double sy) { return {c.x + (p.x - c.x) * sx, c.y + (p.y - c.y) * sy}; }

// Every segment cut in the middle, the halves joined at the new anchors.
Path SplitEverySegment(const Path& path)
{
    // A path of m points comes back with 2m - 1; a single point has no segment to cut and gives an
    // empty path. The outer handles of the two end points collapse onto their anchors.
    if (path.size() < 2) return {};
    std::vector<Bezier> halves;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        Bezier first, second;
        Segment(path[i], path[i + 1]).SubDivide(0.5, first, second);
        halves.push_back(first);
        halves.push_back(second);
    }
    Path out;
    out.push_back({halves.front().p0, halves.front().p0, halves.front().p1});
    for (std::size_t i = 0; i + 1 < halves.size(); ++i) out.push_back({halves[i].p2, halves[i].p3, halves[i + 1].p1});
    out.push_back({halves.back().p2, halves.back().p3, halves.back().p3});
    return out;
}

}  // namespace

Path BuildCosineWavePath(const Point& c, int n, double wavelength, double amplitude, bool split)
{
    Path path;
    auto anchor = [&](const Point& q) { path.push_back({{q.x - kWaveHandle, q.y}, q, {q.x + kWaveHandle, q.y}}); };
    Point q = c;
    for (int i = 0; i < n; ++i) {
        q = q + Point{0.5, -1.0};
        anchor(q);
        q = q + Point{1.0, 2.0};
        anchor(q);
        q = q + Point{0.5, -1.0};
    }
    q = q + Point{0.5, -1.0};
    anchor(q);
    // Handles are scaled with their anchors and so stay horizontal. For n = 2, c.x = 0 and
    // wavelength 10, unit anchors at 0.5, 1.5, 2.5, 3.5 and 4.5 move to 2.5, 7.5, 12.5, 17.5 and
    // 22.5.
    for (PathPoint& p : path) {
        p.left = ScaleAbout(p.left, c, wavelength * 0.5, amplitude);
        p.anchor = ScaleAbout(p.anchor, c, wavelength * 0.5, amplitude);
        p.right = ScaleAbout(p.right, c, wavelength * 0.5, amplitude);
    }
    return split ? SplitEverySegment(path) : path;
}

// Only the two handles facing the cut change, so the caller must store a and b again along with
// the returned point.
PathPoint SplitBezierAtParameter(PathPoint& a, PathPoint& b, double t)
{
    Bezier first, second;
    Segment(a, b).SubDivide(t, first, second);
    a.right = first.p1;
    b.left = second.p2;
    return {first.p2, first.p3, second.p1};
}

Path BuildShiftedWavePath(const Point& c, int n, double wavelength, double amplitude, bool split)
{
    const Path base = BuildCosineWavePath(c, n + 1, wavelength, amplitude, split);
    const Point shift{-0.75 * wavelength, 0.0};
    auto moved = [&](PathPoint p) {
        p.left = p.left + shift;
        p.anchor = p.anchor + shift;
        p.right = p.right + shift;
        return p;
    };
    Path out;
    if (split) {
        // Index 3 is the zero crossing one wavelength from c, which the shift brings to a quarter
        // wavelength. The last crest is left out.
        for (std::size_t i = 3; i + 1 < base.size(); ++i) out.push_back(moved(base[i]));
        return out;
    }
    const std::size_t last = base.size() - 1;  // 2n + 2
    PathPoint b1 = base[1], b2 = base[2];
    // The cut needs copies, as it shortens their handles. For n = 1 the base has five anchors, and
    // the result is the middle of 1-2, then 2, 3 and the middle of 3-4.
    const PathPoint m1 = SplitBezierAtParameter(b1, b2, 0.5);
    out.push_back(moved(m1));
    out.push_back(moved(b2));
    for (std::size_t i = 3; i + 1 < last; ++i) out.push_back(moved(base[i]));
    PathPoint penultimate = base[last - 1], lastPoint = base[last];
    const PathPoint m2 = SplitBezierAtParameter(penultimate, lastPoint, 0.5);
    out.push_back(moved(penultimate));
    out.push_back(moved(m2));
    return out;
}

}  // namespace graphics
