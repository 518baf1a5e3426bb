// Penrose generators at about 100,000 candidate tiles over a 1000 x 1000 item: kept tiles per second and
// the peak heap of one run. The baseline is the bare deflation of the start wheel to the same triangle
// count, and the keep test is timed alone over the same candidate triangles.
//
//   cmake --preset bench && cmake --build --preset bench --target penrose_bench -j4
//   build/bench/bin/penrose_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <new>

#include "tools/penrose/ClosedPolygon.h"
#include "tools/penrose/P1Tiles.h"
#include "tools/penrose/PenroseTilings.h"
#include "tools/penrose/RobinsonFrame.h"

// Heap accounting for the peak of one run: every allocation carries its size in front of it.
namespace {
std::size_t gHeapNow = 0;
std::size_t gHeapPeak = 0;
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(std::size_t size)
{
    void* block = std::malloc(size + kHeader);
    if (!block) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    gHeapNow += size;
    if (gHeapNow > gHeapPeak) gHeapPeak = gHeapNow;
    return static_cast<char*>(block) + kHeader;
}

void Release(void* p) noexcept
{
    if (!p) return;
    void* block = static_cast<char*>(p) - kHeader;
    gHeapNow -= *static_cast<std::size_t*>(block);
    std::free(block);
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace penrose {
namespace {

const Rect kBounds{0, 0, 1000, 1000};
constexpr std::uint64_t kTarget = 100'000;

// The edge length at which `plan` gives the candidate count nearest to kTarget (pieces per triangle as
// given), found by walking the deflation counts.
double EdgeForPlan(DeflationPlan plan, std::uint64_t perRed, std::uint64_t perBlue)
{
    const double radius = PenroseDecagon(kBounds).radius;
    double best = radius, bestMiss = 1e300;
    for (double s = radius; s > 1e-3; s /= 1.02) {
        const Deflation d = PlanDeflation(plan, radius, s);
        const TriangleCounts n = RobinsonTriangleCounts(d.count);
        const double candidates = double(perRed * n.red + perBlue * n.blue);
        const double miss = std::fabs(std::log(candidates / double(kTarget)));
        if (miss < bestMiss) {
            bestMiss = miss;
            best = d.length;  // the largest edge that still gives this count
        }
    }
    return best;
}

double EdgeForP1()
{
    double s = 100;
    while (EstimateP1Tiles(kBounds, s) < kTarget) s /= 1.01;
    return s;
}

template <class Run>
void Measure(benchmark::State& state, Run run)
{
    std::size_t kept = 0, candidates = 0, peak = 0;
    for (auto _ : state) {
        const std::size_t before = gHeapNow;
        gHeapPeak = gHeapNow;
        const auto [keptNow, candidatesNow] = run();
        kept = keptNow;
        candidates = candidatesNow;
        peak = gHeapPeak - before;
    }
    state.counters["kept"] = double(kept);
    state.counters["candidates"] = double(candidates);
    state.counters["kept/s"] = benchmark::Counter(double(kept), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peakMiB"] = double(peak) / (1024.0 * 1024.0);
}

template <Tiling (*generate)(const Rect&, double, OutlineList*, OutlineList*)>
void TwoKinds(benchmark::State& state, DeflationPlan plan)
{
    const double s = EdgeForPlan(plan, 1, 1);
    Measure(state, [&] {
        OutlineList a, b;
        const Tiling t = generate(kBounds, s, &a, &b);
        benchmark::DoNotOptimize(t.tiles.data());
        return std::pair{t.tiles.size(), std::size_t(t.status.candidateTiles)};
    });
}

void RobinsonTriangles(benchmark::State& state)
{
    TwoKinds<GenerateRobinsonTrianglesEven>(state, DeflationPlan::RobinsonEven);
}
void KitesAndDarts(benchmark::State& state) { TwoKinds<GenerateKiteDartTilingEven>(state, DeflationPlan::TilesEven); }
void Rhombs(benchmark::State& state) { TwoKinds<GenerateRhombTilingEven>(state, DeflationPlan::TilesEven); }

void DecorationPieces(benchmark::State& state)
{
    const DeflationPlan plan = DeflationPlan::DecoratedEven;
    const double s = EdgeForPlan(plan, 4, 5);
    Measure(state, [&] {
        const Tiling t = GenerateDecorationPiecesEven(kBounds, s);
        return std::pair{t.tiles.size(), std::size_t(t.status.candidateTiles)};
    });
}

void DecoratedTiling(benchmark::State& state)
{
    const double s = EdgeForPlan(DeflationPlan::DecoratedEven, 4, 5);
    Measure(state, [&] {
        OutlineList stars, pentagons, boats, rhombi;
        const Tiling t = GenerateDecoratedTilingEven(kBounds, s, &stars, &pentagons, &boats, &rhombi);
        return std::pair{t.tiles.size(), std::size_t(t.status.candidateTiles)};
    });
}

void DecoratedColoured(benchmark::State& state)
{
    const double s = EdgeForPlan(DeflationPlan::DecoratedEven, 4, 5);
    Measure(state, [&] {
        OutlineList l[6];
        const TilingStatus status = GenerateDecoratedTilingColoured(true, kBounds, s, &l[0], &l[1], &l[2], &l[3], &l[4], &l[5]);
        std::size_t kept = 0;
        for (const OutlineList& list : l) kept += list.size();
        return std::pair{kept, std::size_t(status.candidateTiles)};
    });
}

template <Tiling (*generate)(const Rect&, double, OutlineList*, OutlineList*, OutlineList*, OutlineList*)>
void P1(benchmark::State& state)
{
    const double s = EdgeForP1();
    Measure(state, [&] {
        const Tiling t = generate(kBounds, s, nullptr, nullptr, nullptr, nullptr);
        return std::pair{t.tiles.size(), std::size_t(t.status.candidateTiles)};
    });
}

// Baseline: the deflation alone, to the triangle count of RobinsonTriangles.
void Deflation(benchmark::State& state)
{
    const double s = EdgeForPlan(DeflationPlan::RobinsonEven, 1, 1);
    Measure(state, [&] {
        const PreparedFrame prepared = PrepareRobinsonFrame(kBounds, s, DeflationPlan::RobinsonEven, 1, 1);
        return std::pair{prepared.frame->triangles.size(), prepared.frame->triangles.size()};
    });
}

// The keep test alone over the scaled candidate triangles of RobinsonTriangles.
void KeepTest(benchmark::State& state)
{
    const double s = EdgeForPlan(DeflationPlan::RobinsonEven, 1, 1);
    const PreparedFrame prepared = PrepareRobinsonFrame(kBounds, s, DeflationPlan::RobinsonEven, 1, 1);
    OutlineList candidates;
    for (const TriangleRecord& t : prepared.frame->triangles) {
        Outline outline{t.a, t.b, t.c};
        ScaleAbout(outline, prepared.frame->centre, s / prepared.frame->deflation.length);
        candidates.push_back(std::move(outline));
    }
    const BoundsKeepTest keep(kBounds);
    Measure(state, [&] {
        std::size_t kept = 0;
        for (const Outline& tile : candidates) kept += keep.Keeps(tile);
        return std::pair{kept, candidates.size()};
    });
}

BENCHMARK(Deflation)->Unit(benchmark::kMillisecond);
BENCHMARK(KeepTest)->Unit(benchmark::kMillisecond);
BENCHMARK(RobinsonTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(KitesAndDarts)->Unit(benchmark::kMillisecond);
BENCHMARK(Rhombs)->Unit(benchmark::kMillisecond);
BENCHMARK(DecorationPieces)->Unit(benchmark::kMillisecond);
BENCHMARK(DecoratedTiling)->Unit(benchmark::kMillisecond);
BENCHMARK(DecoratedColoured)->Unit(benchmark::kMillisecond);
BENCHMARK(P1<GeneratePenroseP1FromStar>)->Name("P1FromStar")->Unit(benchmark::kMillisecond);
BENCHMARK(P1<GeneratePenroseP1FromPentagon>)->Name("P1FromPentagon")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace penrose

BENCHMARK_MAIN();
