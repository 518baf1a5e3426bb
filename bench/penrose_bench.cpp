// Penrose generators over a 1000 x 1000 item as a growth series: each tiling at three sizes (deflation
// levels 8, 10 and 12 for the triangle-based tilings, the same candidate counts for the decorated and P1
// ones), so that the cost per candidate shows how a generator grows. Counters per run:
//   candidates, kept       the generator's candidate count and the tiles it returned
//   ns/cand                CPU time of the generator call per candidate
//   kept/s                 kept tiles per CPU second
//   peakB/kept             peak memory of the call per kept tile, the returned lists included (see below)
//   workB/kept             peak memory above what the call returns, per kept tile (its working memory)
//   ptB/kept               the bytes of the kept tiles' own points (16 per point), per kept tile
//   faults/kept            minor page faults of the call per kept tile (a page the pool populates
//                          in advance counts as one: a 4 KiB page, or a 2 MiB block as a huge page)
// What the peak counts: the peak of the bytes the call holds on the standard heap (as asked, without the
// allocator's own headers), plus the peak of the pool's regions in use (blocks and own mappings), each whole
// from when it is mapped to when it is given back (a block however little of it is cut, as it may be
// populated when mapped). The sum of the two peaks is never below the peak of the sum. Before each call
// the thread lets go of its current blocks, so that what the call cuts comes from blocks that it maps and
// pays for. Memory the pool keeps for reuse is not counted (none in the cold state).
// The third argument (kinds) tells whether the kind lists are asked for (1, the default series) or only
// the result list (0, warm only). With the kind lists every tile goes out twice, each copy with its own
// points and its own 24-byte outline, so that their output alone is 2 x (24 + points) per kept tile: that
// series measures what a caller asking for both pays, and lies above twice the points by construction;
// the result list alone (kinds 0) is what holds a generator to at most twice its tiles' points.
// Every size runs in two heap states (the second argument): warm (0), where the allocator keeps the memory
// that earlier calls gave back and one untimed call has already run at the size, so that every size is
// measured as the tenth call and not the first; and cold (1), where the heap is handed back to the system
// before each call (the pool's kept regions too), as in a fresh process. Memory the system hands out is cleared on first touch (a page
// fault per 4 KiB; on a virtual machine that costs several microseconds), so a cold call pays for every
// byte it touches on top of its work; the warm figures are the generator's own cost. With
// PENROSE_BENCH_DEFAULT_HEAP=1 the allocator keeps its own settings, and the warm runs are repeated calls
// as a long session makes them (the allocator hands back what it deems spare, and the next call faults
// it in again).
// Baselines in the same run: the bare deflation of the start wheel to each level, the keep test alone
// over the same candidate triangles, and building the P1 output alone (its lists of outlines, copied, and the same
// copied into plain vectors on the standard heap). Every figure is reported as min and median of five repetitions
// (PENROSE_BENCH_REPETITIONS=n for another number).
//
//   cmake --preset bench && cmake --build --preset bench --target penrose_bench -j3
//   build/bench/bin/penrose_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>

#include "host/base/PoolMemory.h"
#include "host/base/PoolPoisoning.h"
#include "tools/penrose/ClosedPolygon.h"
#include "tools/penrose/P1Tiles.h"
#include "tools/penrose/PenroseTilings.h"
#include "tools/penrose/RobinsonFrame.h"

// Memory accounting for the peak of one run: every heap allocation carries its size in front of it; the
// pool keeps its own peak.
namespace {
std::size_t gHeapNow = 0;
std::size_t gHeapPeak = 0;
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::size_t MemoryNow() { return gHeapNow + host::pool::InUseBytes(); }
void TakePeak() { gHeapPeak = std::max(gHeapPeak, gHeapNow); }

void* Allocate(std::size_t size)
{
    void* block = std::malloc(size + kHeader);
    if (!block) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    gHeapNow += size;
    TakePeak();
    return static_cast<char*>(block) + kHeader;
}

void Release(void* p) noexcept
{
    if (!p) return;
    TakePeak();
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

// The edge length at which `plan` deflates exactly `level` times (the largest such edge).
double EdgeForLevel(DeflationPlan plan, int level)
{
    const double radius = PenroseDecagon(kBounds).radius;
    for (double s = radius; s > 1e-6; s /= 1.01) {
        const Deflation d = PlanDeflation(plan, radius, s);
        if (d.count == level) return d.length;
        if (d.count > level) break;
    }
    std::abort();
}

// The edge length at which the P1 estimate first reaches the candidates of `level` Robinson deflations.
double EdgeForP1(int level)
{
    const TriangleCounts n = RobinsonTriangleCounts(level);
    double s = 100;
    while (EstimateP1Tiles(kBounds, s) < n.red + n.blue) s /= 1.005;
    return s;
}

struct RunFigures {
    std::size_t kept = 0;
    std::size_t candidates = 0;
    std::size_t points = 0;  // points of the kept tiles
};

std::size_t PointsOf(const OutlineList& tiles)
{
    std::size_t n = 0;
    for (const Outline& tile : tiles) n += tile.size();
    return n;
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The heap of the warm runs: every block from the program break (no separate mappings for large ones) and
// none of it given back, so that what one call frees the next one reuses.
// Under AddressSanitizer the sanitizer's allocator serves every block and takes no such settings.
void KeepHeap()
{
    if (host::pool::kPoisoning) return;
    const char* keepDefaults = std::getenv("PENROSE_BENCH_DEFAULT_HEAP");
    if (keepDefaults && *keepDefaults == '1') return;
    static const bool kept = [] { return mallopt(M_MMAP_MAX, 0) == 1 && mallopt(M_TRIM_THRESHOLD, 1 << 30) == 1; }();
    if (!kept) std::abort();
}

// `run` makes the tiling and returns its figures; the lists it fills live in `Lists` so that the heap they
// hold when the call returns can be told from the peak inside it.
template <class Lists, class Run>
void Measure(benchmark::State& state, Run run)
{
    KeepHeap();
    const bool cold = state.range(1) != 0;
    host::pool::LetGoOfCurrentBlocks();
    if (!cold) {
        Lists lists;
        run(lists);
    }
    RunFigures figures;
    std::size_t peak = 0, retained = 0;
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Lists lists;
            if (cold) {
                malloc_trim(0);
                host::pool::Trim();
            } else {
                host::pool::LetGoOfCurrentBlocks();
            }
            const std::size_t before = MemoryNow();
            gHeapPeak = gHeapNow;
            host::pool::ResetPeakInUseBytes();
            const long faultsBefore = MinorFaults();
            state.ResumeTiming();
            figures = run(lists);
            state.PauseTiming();
            faults = MinorFaults() - faultsBefore;
            peak = gHeapPeak + host::pool::PeakInUseBytes() - before;
            retained = MemoryNow() - before;
        }
        state.ResumeTiming();
    }
    const double kept = double(std::max<std::size_t>(figures.kept, 1));
    state.counters["candidates"] = double(figures.candidates);
    state.counters["kept"] = double(figures.kept);
    state.counters["ns/cand"] = benchmark::Counter(double(figures.candidates) * 1e-9,
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
    state.counters["kept/s"] = benchmark::Counter(double(figures.kept), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peakB/kept"] = double(peak) / kept;
    state.counters["workB/kept"] = double(peak - retained) / kept;
    state.counters["ptB/kept"] = double(figures.points * sizeof(Point)) / kept;
    state.counters["faults/kept"] = double(faults) / kept;
}

struct TwoLists {
    OutlineList a, b;
    Tiling t;
};

template <Tiling (*generate)(const Rect&, double, OutlineList*, OutlineList*)>
void TwoKinds(benchmark::State& state, DeflationPlan plan)
{
    const double s = EdgeForLevel(plan, int(state.range(0)));
    const bool kinds = state.range(2) != 0;
    Measure<TwoLists>(state, [&](TwoLists& l) {
        l.t = generate(kBounds, s, kinds ? &l.a : nullptr, kinds ? &l.b : nullptr);
        return RunFigures{l.t.tiles.size(), std::size_t(l.t.status.candidateTiles), PointsOf(l.t.tiles)};
    });
}

void RobinsonTriangles(benchmark::State& state)
{
    TwoKinds<GenerateRobinsonTrianglesEven>(state, DeflationPlan::RobinsonEven);
}
void KitesAndDarts(benchmark::State& state) { TwoKinds<GenerateKiteDartTilingEven>(state, DeflationPlan::TilesEven); }
void Rhombs(benchmark::State& state) { TwoKinds<GenerateRhombTilingEven>(state, DeflationPlan::TilesEven); }

struct PieceRun {
    Tiling t;
};

// Decoration pieces and the tilings joined from them: four or five pieces per triangle, so the levels two
// below the triangle tilings' give comparable candidate counts.
void DecorationPieces(benchmark::State& state)
{
    const double s = EdgeForLevel(DeflationPlan::DecoratedEven, int(state.range(0)));
    Measure<PieceRun>(state, [&](PieceRun& l) {
        l.t = GenerateDecorationPiecesEven(kBounds, s);
        return RunFigures{l.t.tiles.size(), std::size_t(l.t.status.candidateTiles), PointsOf(l.t.tiles)};
    });
}

struct FourLists {
    OutlineList stars, pentagons, boats, rhombi;
    Tiling t;
};

void DecoratedTiling(benchmark::State& state)
{
    const double s = EdgeForLevel(DeflationPlan::DecoratedEven, int(state.range(0)));
    const bool kinds = state.range(2) != 0;
    Measure<FourLists>(state, [&](FourLists& l) {
        if (kinds)
            l.t = GenerateDecoratedTilingEven(kBounds, s, &l.stars, &l.pentagons, &l.boats, &l.rhombi);
        else
            l.t = GenerateDecoratedTilingEven(kBounds, s, nullptr, nullptr, nullptr, nullptr);
        return RunFigures{l.t.tiles.size(), std::size_t(l.t.status.candidateTiles), PointsOf(l.t.tiles)};
    });
}

struct SixLists {
    OutlineList l[6];
};

void DecoratedColoured(benchmark::State& state)
{
    const double s = EdgeForLevel(DeflationPlan::DecoratedEven, int(state.range(0)));
    Measure<SixLists>(state, [&](SixLists& l) {
        const TilingStatus status =
            GenerateDecoratedTilingColoured(true, kBounds, s, &l.l[0], &l.l[1], &l.l[2], &l.l[3], &l.l[4], &l.l[5]);
        RunFigures figures{0, std::size_t(status.candidateTiles), 0};
        for (const OutlineList& list : l.l) {
            figures.kept += list.size();
            figures.points += PointsOf(list);
        }
        return figures;
    });
}

template <Tiling (*generate)(const Rect&, double, OutlineList*, OutlineList*, OutlineList*, OutlineList*)>
void P1(benchmark::State& state)
{
    const double s = EdgeForP1(int(state.range(0)));
    const bool kinds = state.range(2) != 0;
    Measure<FourLists>(state, [&](FourLists& l) {
        if (kinds)
            l.t = generate(kBounds, s, &l.stars, &l.pentagons, &l.boats, &l.rhombi);
        else
            l.t = generate(kBounds, s, nullptr, nullptr, nullptr, nullptr);
        return RunFigures{l.t.tiles.size(), std::size_t(l.t.status.candidateTiles), PointsOf(l.t.tiles)};
    });
}

// Baseline: the deflation alone, to the triangle count of RobinsonTriangles.
struct FrameRun {
    PreparedFrame prepared;
};

void Deflation(benchmark::State& state)
{
    const double s = EdgeForLevel(DeflationPlan::RobinsonEven, int(state.range(0)));
    Measure<FrameRun>(state, [&](FrameRun& l) {
        l.prepared = PrepareRobinsonFrame(kBounds, s, DeflationPlan::RobinsonEven, 1, 1);
        const std::size_t n = l.prepared.frame->triangles.size();
        return RunFigures{n, n, 3 * n};
    });
}

// The keep test alone over the scaled candidate triangles of RobinsonTriangles.
void KeepTest(benchmark::State& state)
{
    const double s = EdgeForLevel(DeflationPlan::RobinsonEven, int(state.range(0)));
    const PreparedFrame prepared = PrepareRobinsonFrame(kBounds, s, DeflationPlan::RobinsonEven, 1, 1);
    OutlineList candidates;
    for (const TriangleRecord& t : prepared.frame->triangles) {
        Outline outline{t.a, t.b, t.c};
        ScaleAbout(outline, prepared.frame->centre, s / prepared.frame->deflation.length);
        candidates.push_back(std::move(outline));
    }
    const BoundsKeepTest keep(kBounds);
    Measure<FrameRun>(state, [&](FrameRun&) {
        std::size_t kept = 0;
        for (const Outline& tile : candidates) kept += keep.Keeps(tile);
        return RunFigures{kept, candidates.size(), 3 * kept};
    });
}

// The floor under P1FromStar: only building its output, the same outlines copied into a result list and
// into one list per kind, as the generator's caller receives them. P1OutputAlone copies into the lists the
// generator returns (their storage cut from the pool); P1OutputOnHeap into plain vectors, each outline
// from the standard heap, as the output was held before.
template <class List>
void CopyP1Output(benchmark::State& state)
{
    struct Lists {
        List tiles, stars, pentagons, boats, rhombi;
    };
    OutlineList stars, pentagons, boats, rhombi;
    const Tiling made = GeneratePenroseP1FromStar(kBounds, EdgeForP1(int(state.range(0))), &stars, &pentagons, &boats, &rhombi);
    Measure<Lists>(state, [&](Lists& l) {
        l.tiles.reserve(made.tiles.size());
        for (const Outline& tile : made.tiles) l.tiles.emplace_back(tile.begin(), tile.end());
        for (auto [from, to] : {std::pair{&stars, &l.stars}, {&pentagons, &l.pentagons}, {&boats, &l.boats}, {&rhombi, &l.rhombi}}) {
            to->reserve(from->size());
            for (const Outline& tile : *from) to->emplace_back(tile.begin(), tile.end());
        }
        std::size_t points = 0;
        for (const auto& tile : l.tiles) points += tile.size();
        return RunFigures{l.tiles.size(), std::size_t(made.status.candidateTiles), points};
    });
}

// Repetitions per size: five, or PENROSE_BENCH_REPETITIONS for a quicker look.
int Repetitions()
{
    const char* text = std::getenv("PENROSE_BENCH_REPETITIONS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 5;
}

// Every level warm and cold with the kind lists; with `resultOnly`, every level warm once more without them.
void Series(benchmark::internal::Benchmark* b, int first, bool resultOnly)
{
    b->Unit(benchmark::kMillisecond)->Repetitions(Repetitions())->ReportAggregatesOnly(true);
    b->ComputeStatistics("min", Min);
    b->ArgNames({"level", "cold", "kinds"});
    for (int cold = 0; cold <= 1; ++cold)
        for (int level = first; level <= first + 4; level += 2) b->Args({level, cold, 1});
    if (resultOnly)
        for (int level = first; level <= first + 4; level += 2) b->Args({level, 0, 0});
}

void TriangleLevels(benchmark::internal::Benchmark* b) { Series(b, 8, false); }
void PieceLevels(benchmark::internal::Benchmark* b) { Series(b, 6, false); }
void TriangleLevelsAndResultOnly(benchmark::internal::Benchmark* b) { Series(b, 8, true); }
void PieceLevelsAndResultOnly(benchmark::internal::Benchmark* b) { Series(b, 6, true); }

BENCHMARK(Deflation)->Apply(TriangleLevels);
BENCHMARK(KeepTest)->Apply(TriangleLevels);
BENCHMARK(RobinsonTriangles)->Apply(TriangleLevels);
BENCHMARK(KitesAndDarts)->Apply(TriangleLevelsAndResultOnly);
BENCHMARK(Rhombs)->Apply(TriangleLevelsAndResultOnly);
BENCHMARK(DecorationPieces)->Apply(PieceLevels);
BENCHMARK(DecoratedTiling)->Apply(PieceLevelsAndResultOnly);
BENCHMARK(DecoratedColoured)->Apply(PieceLevels);
BENCHMARK(P1<GeneratePenroseP1FromStar>)->Name("P1FromStar")->Apply(TriangleLevelsAndResultOnly);
BENCHMARK(P1<GeneratePenroseP1FromPentagon>)->Name("P1FromPentagon")->Apply(TriangleLevelsAndResultOnly);
BENCHMARK(CopyP1Output<OutlineList>)->Name("P1OutputAlone")->Apply(TriangleLevels);
BENCHMARK(CopyP1Output<std::vector<std::vector<Point>>>)->Name("P1OutputOnHeap")->Apply(TriangleLevels);

}  // namespace
}  // namespace penrose

BENCHMARK_MAIN();
