// The process's pool (host/base/PoolMemory.h) on its workloads beside the allocators it could be replaced by. One
// process runs one workload at one size on one allocator: the benchmark build hands the pool's memory to a peer
// when an environment variable names it (host/base/PoolPeers.h: GALLEY_CUT_MEMORY for cut storage,
// GALLEY_POOL_MEMORY for objects by size = malloc, pmr, mimalloc, or host for cut storage served as objects by
// size; unset, the pool), and bench/pool_peers.py runs the processes alternating between the allocators.
// Every process times its first round (on memory fresh from the system: "first_ms") and then `rounds` more on
// the memory the earlier ones gave back ("warm_min_ms", "warm_med_ms"), in CPU time of the process.
//
//   tiles/LEVEL      a kite-and-dart tiling of a 1000 x 1000 rectangle with both kind lists, the triangles
//                    deflated LEVEL times (8, 10, 12: about 4,000, 27,000, 190,000 tiles), all freed after
//                    each round: cut storage (outlines, their lists, the generator's working arrays)
//   decorated/LEVEL  the decorated tiling (levels 6, 8, 10), whose pieces are joined in chunks of cut storage
//   edits/N          N single-character insert commands (one boss, its implementation objects and a command
//                    sequence each) into a story of 10,000 characters, each round in a document of its own,
//                    closed after it: objects by size (records and the nodes of their lists), and the
//                    implementation objects' small blocks, which come from operator new
//
//   cmake --preset bench && cmake --build build/bench --target pool_peers_bench -j2
//   GALLEY_CUT_MEMORY=pmr build/bench/bin/pool_peers_bench --benchmark_filter='tiles/10/'
//   /usr/bin/python3 bench/pool_peers.py --help
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Documents.h"
#include "Driver.h"
#include "host/base/WideString.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/ITextModel.h"
#include "tools/penrose/PenroseGeometry.h"
#include "tools/penrose/PenroseTilings.h"
#include "tools/penrose/RobinsonFrame.h"

namespace d = host::driver;

namespace {

double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

int Rounds()
{
    const char* value = std::getenv("POOL_PEERS_ROUNDS");
    return value ? std::max(1, std::atoi(value)) : 5;
}

// Runs `round` once on fresh memory and Rounds() times warm; `round` returns the CPU milliseconds it timed.
template <class Round>
void FirstAndWarm(benchmark::State& state, Round round)
{
    double first = 0;
    std::vector<double> warm;
    for (auto _ : state) {
        first = round();
        for (int r = 0; r < Rounds(); ++r) warm.push_back(round());
    }
    std::sort(warm.begin(), warm.end());
    state.counters["first_ms"] = first;
    state.counters["warm_min_ms"] = warm.front();
    state.counters["warm_med_ms"] = warm[warm.size() / 2];
}

const penrose::Rect kBounds{0, 0, 1000, 1000};

double EdgeForLevel(penrose::DeflationPlan plan, int level)
{
    const double radius = penrose::PenroseDecagon(kBounds).radius;
    for (double s = radius; s > 1e-6; s /= 1.01) {
        const penrose::Deflation d = penrose::PlanDeflation(plan, radius, s);
        if (d.count == level) return d.length;
        if (d.count > level) break;
    }
    std::abort();
}

// One tiling a round at the level the benchmark's argument gives, its lists freed after each round.
template <class Lists, class Generate>
void Tiling(benchmark::State& state, penrose::DeflationPlan plan, Generate generate)
{
    const double s = EdgeForLevel(plan, int(state.range(0)));
    std::size_t tiles = 0;
    FirstAndWarm(state, [&] {
        const double t0 = CpuMs();
        {
            Lists lists;
            tiles = generate(s, lists).tiles.size();
            benchmark::DoNotOptimize(&lists);
        }
        return CpuMs() - t0;
    });
    state.counters["tiles"] = double(tiles);
}

struct TwoLists {
    penrose::OutlineList kites, darts;
};
struct FourLists {
    penrose::OutlineList stars, pentagons, boats, rhombi;
};

void Tiles(benchmark::State& state)
{
    Tiling<TwoLists>(state, penrose::DeflationPlan::TilesEven, [](double s, TwoLists& l) {
        return penrose::GenerateKiteDartTilingEven(kBounds, s, &l.kites, &l.darts);
    });
}
BENCHMARK(Tiles)->Name("tiles")->Arg(8)->Arg(10)->Arg(12)->Iterations(1)->Unit(benchmark::kMillisecond);

void Decorated(benchmark::State& state)
{
    Tiling<FourLists>(state, penrose::DeflationPlan::DecoratedEven, [](double s, FourLists& l) {
        return penrose::GenerateDecoratedTilingEven(kBounds, s, &l.stars, &l.pentagons, &l.boats, &l.rhombi);
    });
}
BENCHMARK(Decorated)->Name("decorated")->Arg(6)->Arg(8)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

void Edits(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    d::Driver driver;
    d::Documents docs{driver};
    const std::string text(10'000, 'a');
    const WideString typed{std::string_view("字")};
    FirstAndWarm(state, [&] {
        docs.New("Edits", 612, 792);
        docs.AddSpread(1);
        const UID frame = docs.AddTextFrame(1, PMRect(0, 0, 600, 780), text);
        InterfacePtr<ITextModel> story(UIDRef(docs.Front(), docs.StoryOf(frame)), UseDefaultIID());
        InterfacePtr<ITextModelCmds> commands(story.get(), IID_ITEXTMODELCMDS);
        std::uint32_t seed = 424242u;
        const double t0 = CpuMs();
        for (std::size_t k = 0; k < n; ++k) {
            seed = seed * 1103515245u + 12345u;
            const auto at = static_cast<int32>((seed >> 4) % std::uint32_t(text.size() + k));
            InterfacePtr<ICommand> cmd(commands->InsertCmd(at, typed));
            if (!cmd || CmdUtils::ProcessCommand(cmd.get()) != kSuccess) state.SkipWithError("an insert failed");
        }
        const double ms = CpuMs() - t0;
        commands.reset();
        story.reset();
        docs.Close();
        return ms;
    });
}
BENCHMARK(Edits)->Name("edits")->Arg(1'000)->Arg(10'000)->Arg(100'000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
