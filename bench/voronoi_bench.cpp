// Voronoi cells and Delaunay triangles of a square with N random points, as a growth series (1,000,
// 10,000 and 100,000 points), against CGAL called directly on the same points: the Delaunay triangulation
// built from the whole point range, then the triangles and every vertex's cell (the circumcentres of its
// incident finite faces, clamped to the bounds) read off it. Both produce the same lists; the ratio of the
// two is the tool's own cost. Min and median of five repetitions, CPU time, and the minor page faults per
// call.
//
//   cmake --preset bench && cmake --build --preset bench --target voronoi_bench -j3
//   build/bench/bin/voronoi_bench
#include <benchmark/benchmark.h>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <random>

#include "tools/graphics/VoronoiCells.h"

#include "GrowthSeries.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Triangulation = CGAL::Delaunay_triangulation_2<Kernel>;

const graphics::PolygonList kSquare{{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}};
const graphics::Box kBounds{0, 0, 1000, 1000};

// A seeded source, so that every run scatters the same points.
graphics::RandomRange Seeded()
{
    auto engine = std::make_shared<std::mt19937>(7);
    return [engine](double a, double b) { return std::uniform_real_distribution<double>(a, b)(*engine); };
}

void PerPoint(benchmark::State& state, int n)
{
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns/point"] = bench::NanosecondsPer(double(n));
}

void BM_VoronoiCells(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::size_t cells = 0;
    const long faults = bench::MinorFaults();
    for (auto _ : state) {
        const graphics::DelaunayVoronoi result = graphics::GenerateDelaunayVoronoi(kSquare, kBounds, n, Seeded());
        cells = result.cells.size();
        benchmark::DoNotOptimize(result.cells.data());
    }
    state.counters["faults"] = bench::FaultsPerIteration(state, faults);
    state.counters["cells"] = double(cells);
    PerPoint(state, n);
}

double Clamp(double v, double low, double high) { return std::min(high, std::max(low, v)); }

// CGAL directly: the square's corners and the same random points (all of them fall inside the square, so
// the tool keeps every draw), triangulated as one range.
void BM_CgalDirect(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::size_t cells = 0;
    const long faults = bench::MinorFaults();
    for (auto _ : state) {
        graphics::RandomRange random = Seeded();
        std::vector<Kernel::Point_2> points{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
        for (int i = 0; i < n; ++i) {
            const double x = random(0, 1000);
            points.emplace_back(x, random(0, 1000));
        }
        Triangulation triangulation;
        triangulation.insert(points.begin(), points.end());

        graphics::PolygonList triangles;
        for (auto face = triangulation.finite_faces_begin(); face != triangulation.finite_faces_end(); ++face) {
            graphics::PointList triangle;
            for (int i = 0; i < 3; ++i) triangle.push_back({face->vertex(i)->point().x(), face->vertex(i)->point().y()});
            triangles.push_back(std::move(triangle));
        }
        graphics::PolygonList cellList;
        for (auto vertex = triangulation.finite_vertices_begin(); vertex != triangulation.finite_vertices_end(); ++vertex) {
            graphics::PointList cell;
            auto face = triangulation.incident_faces(vertex);
            const auto done = face;
            do {
                if (triangulation.is_infinite(face)) continue;
                const Kernel::Point_2 c = triangulation.dual(face);
                cell.push_back({Clamp(c.x(), kBounds.left, kBounds.right), Clamp(c.y(), kBounds.top, kBounds.bottom)});
            } while (++face != done);
            cellList.push_back(std::move(cell));
        }
        cells = cellList.size();
        benchmark::DoNotOptimize(cellList.data());
        benchmark::DoNotOptimize(triangles.data());
    }
    state.counters["faults"] = bench::FaultsPerIteration(state, faults);
    state.counters["cells"] = double(cells);
    PerPoint(state, n);
}

BENCHMARK(BM_VoronoiCells)->Apply(bench::GrowthSizes);
BENCHMARK(BM_CgalDirect)->Apply(bench::GrowthSizes);

}  // namespace

BENCHMARK_MAIN();
