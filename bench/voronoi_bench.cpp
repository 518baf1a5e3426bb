// Voronoi cells and Delaunay triangles of a square with N random points, against the baseline of only
// triangulating the same points (the share the clamped cells and the inside test add on top).
#include <benchmark/benchmark.h>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <random>

#include "tools/graphics/VoronoiCells.h"

namespace {

const graphics::PolygonList kSquare{{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}};
const graphics::Box kBounds{0, 0, 1000, 1000};

// A seeded source, so that every run scatters the same points.
graphics::RandomRange Seeded()
{
    auto engine = std::make_shared<std::mt19937>(7);
    return [engine](double a, double b) { return std::uniform_real_distribution<double>(a, b)(*engine); };
}

void BM_VoronoiCells(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const graphics::DelaunayVoronoi result = graphics::GenerateDelaunayVoronoi(kSquare, kBounds, n, Seeded());
        benchmark::DoNotOptimize(result.cells.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_VoronoiCells)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TriangulationOnly(benchmark::State& state)
{
    using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        graphics::RandomRange random = Seeded();
        std::vector<Kernel::Point_2> points;
        for (int i = 0; i < n; ++i) {
            const double x = random(0, 1000);
            points.emplace_back(x, random(0, 1000));
        }
        CGAL::Delaunay_triangulation_2<Kernel> triangulation;
        for (const auto& p : points) triangulation.insert(p);
        benchmark::DoNotOptimize(triangulation.number_of_vertices());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TriangulationOnly)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
