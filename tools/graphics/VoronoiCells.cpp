#include "tools/graphics/VoronoiCells.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_2_algorithms.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>


#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace graphics {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using KPoint = Kernel::Point_2;

// Per face: the number of its Voronoi vertex (shared by every face of a co-circular group) in a list kept
// beside the triangulation, and which of its three edges join it to a face on the same circle. The faces
// stay small: the vertices take one block of their own instead of widening every face.
struct FaceInfo {
    std::uint32_t number = 0;
    unsigned char flat = 0;  // bit i: edge i has zero dual length
    bool grouped = false;
};
using FaceBase = CGAL::Triangulation_face_base_with_info_2<FaceInfo, Kernel>;
using Triangulation =
    CGAL::Delaunay_triangulation_2<Kernel, CGAL::Triangulation_data_structure_2<CGAL::Triangulation_vertex_base_2<Kernel>, FaceBase>>;
using FaceHandle = Triangulation::Face_handle;

bool Within(const Point& p, const Box& b) { return p.x >= b.left && p.x <= b.right && p.y >= b.top && p.y <= b.bottom; }

// The cell of `site` cut to the bounds, as the bounds cut by the half-plane of each Delaunay neighbour (the side
// of their bisector nearer the site), counter-clockwise with respect to the coordinates; empty when nothing of
// it lies within the bounds. Every point it computes lies within the bounds: far Voronoi vertices (the
// circumcentres of the flat triangles along a straight stretch of outline lie very far out) never enter the
// arithmetic, so the cells of neighbours meet where they should.
void CellWithinBounds(const Triangulation& t, Triangulation::Vertex_handle site, const Box& bounds, PointList& cell)
{
    cell = {{bounds.left, bounds.top}, {bounds.right, bounds.top}, {bounds.right, bounds.bottom}, {bounds.left, bounds.bottom}};
    PointList cut;
    const double sx = site->point().x(), sy = site->point().y();
    auto neighbour = t.incident_vertices(site);
    const auto first = neighbour;
    do {
        if (t.is_infinite(neighbour)) continue;
        // Kept: the points p with (n - s)·(p - m) <= 0, m halfway between the site s and the neighbour n.
        const double nx = neighbour->point().x() - sx, ny = neighbour->point().y() - sy;
        const double mx = sx + nx / 2, my = sy + ny / 2;
        auto side = [&](const Point& p) { return nx * (p.x - mx) + ny * (p.y - my); };
        cut.clear();
        for (std::size_t k = 0; k < cell.size(); ++k) {
            const Point& a = cell[k];
            const Point& b = cell[(k + 1) % cell.size()];
            const double fa = side(a), fb = side(b);
            if (fa <= 0) cut.push_back(a);
            if ((fa < 0 && fb > 0) || (fa > 0 && fb < 0)) {
                const double u = fa / (fa - fb);
                const Point q{std::clamp(a.x + (b.x - a.x) * u, bounds.left, bounds.right),
                              std::clamp(a.y + (b.y - a.y) * u, bounds.top, bounds.bottom)};
                if (cut.empty() || !SamePoint(cut.back(), q)) cut.push_back(q);
            }
        }
        while (cut.size() > 1 && SamePoint(cut.front(), cut.back())) cut.pop_back();
        cell.swap(cut);
    } while (++neighbour != first && !cell.empty());
    if (cell.size() < 3) cell.clear();
}

// Whether the Voronoi edge dual to (face, i) has zero length: both faces beside it are finite and their four
// points lie on one circle.
bool FlatEdge(const Triangulation& t, FaceHandle face, int i)
{
    if (t.is_infinite(face, i)) return false;
    const auto opposite = t.tds().mirror_vertex(face, i);
    if (t.is_infinite(face->vertex(i)) || t.is_infinite(opposite)) return false;
    return t.geom_traits().side_of_oriented_circle_2_object()(face->vertex(Triangulation::ccw(i))->point(),
                                                              face->vertex(Triangulation::cw(i))->point(),
                                                              face->vertex(i)->point(), opposite->point()) ==
           CGAL::ON_ORIENTED_BOUNDARY;
}

// Gives every finite face its Voronoi vertex. Faces joined through flat edges share one vertex, the
// circumcentre of the group's first face (in handle order) that has an edge of non-zero length, so that a
// group's members never disagree by a rounding difference.
void PlaceVoronoiVertices(Triangulation& t, std::vector<KPoint>& centres)
{
    centres.resize(t.tds().number_of_faces());  // the infinite ones too: room to spare
    std::uint32_t number = 0;
    for (auto face = t.finite_faces_begin(); face != t.finite_faces_end(); ++face) {
        FaceInfo& info = face->info();
        info.number = number++;
        info.flat = 0;
        for (int i = 0; i < 3; ++i) {
            if (FlatEdge(t, face, i)) info.flat |= static_cast<unsigned char>(1u << i);
        }
        if (info.flat == 0) centres[info.number] = t.dual(face);
    }
    std::vector<FaceHandle> group;
    std::vector<FaceHandle> pending;
    for (auto face = t.finite_faces_begin(); face != t.finite_faces_end(); ++face) {
        if (face->info().flat == 0 || face->info().grouped) continue;
        group.clear();
        pending.assign(1, face);
        face->info().grouped = true;
        FaceHandle chosen;
        while (!pending.empty()) {
            const FaceHandle current = pending.back();
            pending.pop_back();
            group.push_back(current);
            if (current->info().flat != 7 && (chosen == FaceHandle() || current < chosen)) chosen = current;
            for (int i = 0; i < 3; ++i) {
                const FaceHandle next = current->neighbor(i);
                if ((current->info().flat & (1u << i)) != 0 && !next->info().grouped) {
                    next->info().grouped = true;
                    pending.push_back(next);
                }
            }
        }
        const KPoint centre = t.dual(chosen);
        for (const FaceHandle& member : group) centres[member->info().number] = centre;
    }
}

bool IsFlat(const Triangulation& t, FaceHandle face, int i)
{
    return !t.is_infinite(face) && (face->info().flat & (1u << i)) != 0;
}

// Twice the area enclosed by the joined outline (shoelace over consecutive points).
double TwiceArea(const std::vector<KPoint>& outline)
{
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
        sum += outline[i].x() * outline[i + 1].y() - outline[i + 1].x() * outline[i].y();
    }
    return sum;
}

struct Scratch {
    std::vector<KPoint> inside;
    std::vector<KPoint> centres;
    // Lists of a very large diagram are given back rather than kept for the rest of the session.
    void Trim()
    {
        constexpr std::size_t kKeptBytes = std::size_t{32} << 20;
        if ((inside.capacity() + centres.capacity()) * sizeof(KPoint) > kKeptBytes) {
            inside = {};
            centres = {};
        }
    }
};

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
    // The working lists of the last call on this thread, kept for the next: a diagram of many points would
    // otherwise have the system clear fresh pages for them on every call.
    thread_local Scratch scratch;
    struct TrimAfter {
        Scratch& s;
        ~TrimAfter() { s.Trim(); }
    } trim{scratch};
    DelaunayVoronoi out;
    // A flattened path repeats each corner a rounding error apart (its parameter is summed up step by step, so a
    // segment's last sample falls a hair short of the next one's start). Two sites that close have Voronoi
    // vertices that the inexact constructions place at random, and the cells then neither tile nor stay convex:
    // points within 1e-8 of the one before them are one point.
    std::vector<KPoint> outline;
    PointList kept;
    for (const PointList& polygon : polygons) {
        kept.clear();
        for (const Point& p : polygon) {
            if (kept.empty() || !SamePoint(kept.back(), p)) kept.push_back(p);
        }
        while (kept.size() > 1 && SamePoint(kept.back(), kept.front())) kept.pop_back();
        if (kept.empty()) continue;
        for (const Point& p : kept) outline.emplace_back(p.x, p.y);
        outline.emplace_back(kept.front().x, kept.front().y);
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
        std::vector<KPoint>& inside = scratch.inside;
        inside.clear();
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
    out.triangles.reserve(triangulation.number_of_faces());
    for (auto face = triangulation.finite_faces_begin(); face != triangulation.finite_faces_end(); ++face) {
        PointList triangle;
        triangle.reserve(3);
        for (int i = 0; i < 3; ++i) triangle.push_back({face->vertex(i)->point().x(), face->vertex(i)->point().y()});
        out.triangles.push_back(std::move(triangle));
    }

    // Each vertex's cell walks its Voronoi edges counter-clockwise: the Delaunay edges around the vertex,
    // passing over the flat ones (a co-circular group gives one Voronoi vertex) and those to the infinite
    // vertex. An edge (face, i) has the cell's site at face->vertex(ccw(i)); its Voronoi edge starts at the
    // vertex of the face across it and ends at the vertex of `face`. A cell whose Voronoi vertices all lie
    // within the bounds is those vertices; a cell that is unbounded (one of the two faces of an edge is
    // infinite: a hull edge) or reaches past the bounds is made anew as the bounds cut by its neighbours.
    std::vector<KPoint>& centres = scratch.centres;
    PlaceVoronoiVertices(triangulation, centres);
    out.cells.reserve(triangulation.number_of_vertices());
    PointList cell;  // the cell being walked; each goes out at its own size
    for (auto vertex = triangulation.finite_vertices_begin(); vertex != triangulation.finite_vertices_end(); ++vertex) {
        auto incident = triangulation.incident_edges(vertex);
        while (IsFlat(triangulation, incident->first, incident->second) || triangulation.is_infinite(*incident)) ++incident;
        const FaceHandle startFace = incident->first->neighbor(incident->second);
        const int startIndex = triangulation.tds().mirror_index(incident->first, incident->second);
        FaceHandle face = startFace;
        int i = startIndex;
        cell.clear();
        bool within = true;
        do {
            const FaceHandle before = face->neighbor(i);
            if (triangulation.is_infinite(before) || triangulation.is_infinite(face)) within = false;
            if (!triangulation.is_infinite(before)) {
                const KPoint& v = centres[before->info().number];
                cell.push_back({v.x(), v.y()});
                within = within && Within(cell.back(), bounds);
            }
            do {
                do {
                    const int side = Triangulation::cw(i);
                    const FaceHandle next = face->neighbor(side);
                    i = triangulation.tds().mirror_index(face, side);
                    face = next;
                } while (IsFlat(triangulation, face, i));
            } while (triangulation.is_infinite(face, i));
        } while (face != startFace || i != startIndex);
        if (!within) CellWithinBounds(triangulation, vertex, bounds, cell);
        out.cells.emplace_back(cell.begin(), cell.end());
    }
    return out;
}

}  // namespace graphics
