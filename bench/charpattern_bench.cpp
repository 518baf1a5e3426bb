// The character pattern's placement test as a growth series: which of two shapes (a 64-gon, and a 64-gon
// with a 32-gon hole) holds the centre of each of 1,000, 10,000 and 100,000 glyphs, against Boost.Geometry's
// winding-rule within called directly on polygons built once. Min and median of five repetitions, CPU
// time; ns/glyph is per glyph placed.
//
//   cmake --preset bench && cmake --build --preset bench --target charpattern_bench -j3
//   build/bench/bin/charpattern_bench
#include <benchmark/benchmark.h>

#include <boost/geometry/algorithms/within.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <boost/geometry/strategies/strategies.hpp>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tools/graphics/CharPatternGeometry.h"

#include "GrowthSeries.h"

namespace {

using graphics::Point;
using graphics::PointList;
using graphics::PolygonList;

PointList Ring(double cx, double cy, double r, int n, bool clockwise)
{
    PointList ring;
    for (int k = 0; k <= n; ++k) {  // closed: the last point repeats the first
        const double a = (clockwise ? 1 : -1) * 2 * 3.141592653589793 * (k % n) / n;
        ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return ring;
}

struct Shapes {
    std::vector<PolygonList> rings{{Ring(150, 150, 140, 64, true)},
                                   {Ring(450, 150, 140, 64, true), Ring(450, 150, 60, 32, false)}};
    std::vector<std::vector<double>> areas;
    std::vector<Point> centres;

    explicit Shapes(int n)
    {
        for (const PolygonList& shape : rings) {
            areas.emplace_back();
            for (const PointList& ring : shape) areas.back().push_back(graphics::PolygonArea(ring));
        }
        std::mt19937 engine(7);
        std::uniform_real_distribution<double> x(0, 600), y(0, 300);
        for (int i = 0; i < n; ++i) centres.push_back({x(engine), y(engine)});
    }
};

void PerGlyph(benchmark::State& state, int n, std::size_t placed)
{
    state.counters["placed"] = double(placed);
    state.counters["ns/glyph"] = bench::NanosecondsPer(double(n));
}

// The tool's test: the first shape that holds the glyph's centre, as the pattern run asks it per glyph.
void PlacementTest(benchmark::State& state)
{
    const Shapes shapes(int(state.range(0)));
    std::size_t placed = 0;
    for (auto _ : state) {
        placed = 0;
        for (const Point& c : shapes.centres) {
            std::size_t s = 0;
            while (s < shapes.rings.size() && !graphics::PolygonContainsGlyph(shapes.rings[s], shapes.areas[s], c)) ++s;
            placed += s < shapes.rings.size();
        }
        benchmark::DoNotOptimize(placed);
    }
    PerGlyph(state, int(state.range(0)), placed);
}

// Boost.Geometry directly: each shape one polygon with its hole, built once, asked with the same strategy.
void BoostWithin(benchmark::State& state)
{
    namespace bg = boost::geometry;
    using BPoint = bg::model::d2::point_xy<double>;
    using BPolygon = bg::model::polygon<BPoint>;
    const Shapes shapes(int(state.range(0)));
    std::vector<BPolygon> polygons;
    for (const PolygonList& shape : shapes.rings) {
        BPolygon polygon;
        for (const Point& p : shape[0]) polygon.outer().emplace_back(p.x, p.y);
        for (std::size_t h = 1; h < shape.size(); ++h) {
            polygon.inners().emplace_back();
            for (const Point& p : shape[h]) polygon.inners().back().emplace_back(p.x, p.y);
        }
        polygons.push_back(std::move(polygon));
    }
    const bg::strategy::within::winding<BPoint> winding;
    std::size_t placed = 0;
    for (auto _ : state) {
        placed = 0;
        for (const Point& c : shapes.centres) {
            const BPoint q(c.x, c.y);
            std::size_t s = 0;
            while (s < polygons.size() && !bg::within(q, polygons[s], winding)) ++s;
            placed += s < polygons.size();
        }
        benchmark::DoNotOptimize(placed);
    }
    PerGlyph(state, int(state.range(0)), placed);
}

BENCHMARK(PlacementTest)->Apply(bench::GrowthSizes);
BENCHMARK(BoostWithin)->Apply(bench::GrowthSizes);

}  // namespace

BENCHMARK_MAIN();
