#include "tools/graphics/VoronoiCells.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_triangulation_adaptation_policies_2.h>
#include <CGAL/Delaunay_triangulation_adaptation_traits_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_2_algorithms.h>
#include <CGAL/Voronoi_diagram_2.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace graphics {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Triangulation = CGAL::Delaunay_triangulation_2<Kernel>;
using AdaptationTraits = CGAL::Delaunay_triangulation_adaptation_traits_2<Triangulation>;
using AdaptationPolicy = CGAL::Delaunay_triangulation_caching_degeneracy_removal_policy_2<Triangulation>;
using Diagram = CGAL::Voronoi_diagram_2<Triangulation, AdaptationTraits, AdaptationPolicy>;
using KPoint = Kernel::Point_2;

double Clamp(double v, double low, double high) { return std::min(high, std::max(low, v)); }

// Twice the area enclosed by the joined outline (shoelace over consecutive points).
double TwiceArea(const std::vector<KPoint>& outline)
{
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
        sum += outline[i].x() * outline[i + 1].y() - outline[i + 1].x() * outline[i].y();
    }
    return sum;
}

}  // namespace

double RandomInRange(double a, double b)
{
    std::random_device device("/dev/urandom");
    std::mt19937 generator(device());
    const double low = generator();
    const double high = generator();
    double u = (low + high * 4294967296.0) * 0x1p-64;
    if (u >= 1.0) u = std::nextafter(1.0, 0.0);  // the sum may round up to 2^64
    return u * (b - a) + a;
}

DelaunayVoronoi GenerateDelaunayVoronoi(const PolygonList& polygons, const Box& bounds, int count, const RandomRange& random)
{
    DelaunayVoronoi out;
    std::vector<KPoint> outline;
    for (const PointList& polygon : polygons) {
        if (polygon.empty()) continue;
        for (const Point& p : polygon) outline.emplace_back(p.x, p.y);
        outline.emplace_back(polygon.front().x, polygon.front().y);
    }

    Triangulation triangulation;
    triangulation.insert(outline.begin(), outline.end());

    if (count > 0) {
        const bool hasInside = outline.size() >= 4 && std::fabs(TwiceArea(outline)) > kEpsilon &&
                               bounds.right - bounds.left > kEpsilon && bounds.bottom - bounds.top > kEpsilon;
        if (!hasInside) {
            out.scattered = false;
            return out;
        }
        const std::uint64_t allowed = kDrawsPerPoint * static_cast<std::uint64_t>(count);
        std::uint64_t draws = 0;
        std::vector<KPoint> inside;
        inside.reserve(static_cast<std::size_t>(count));
        while (inside.size() < static_cast<std::size_t>(count)) {
            if (++draws > allowed) {
                out.scattered = false;
                return out;
            }
            const double x = random(bounds.left, bounds.right);
            const double y = random(bounds.top, bounds.bottom);
            const KPoint p(x, y);
            if (CGAL::bounded_side_2(outline.begin(), outline.end(), p, Kernel()) != CGAL::ON_BOUNDED_SIDE) continue;
            inside.push_back(p);
        }
        // As one range, which the triangulation sorts along a space-filling curve before inserting: each
        // point is then located from its predecessor's neighbourhood instead of by a walk across the whole
        // triangulation.
        triangulation.insert(inside.begin(), inside.end());
    }

    if (triangulation.dimension() < 2) return out;
    for (auto face = triangulation.finite_faces_begin(); face != triangulation.finite_faces_end(); ++face) {
        PointList triangle;
        for (int i = 0; i < 3; ++i) triangle.push_back({face->vertex(i)->point().x(), face->vertex(i)->point().y()});
        out.triangles.push_back(std::move(triangle));
    }

    const Diagram diagram(triangulation);
    for (auto face = diagram.faces_begin(); face != diagram.faces_end(); ++face) {
        PointList cell;
        const auto start = face->ccb();
        auto edge = start;
        do {
            if (edge->has_source()) {
                const KPoint& v = edge->source()->point();
                cell.push_back({Clamp(v.x(), bounds.left, bounds.right), Clamp(v.y(), bounds.top, bounds.bottom)});
            }
        } while (++edge != start);
        out.cells.push_back(std::move(cell));
    }
    return out;
}

}  // namespace graphics
