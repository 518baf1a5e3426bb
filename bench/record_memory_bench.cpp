// The pool behind records (host/base/PoolMemory.h) beside the allocators it could be replaced by, in one run,
// warm, alternating: std::pmr::unsynchronized_pool_resource and synchronized_pool_resource (libstdc++, over
// new/delete, one resource kept for the whole run so that it keeps what it is given back, as the pool does),
// and operator new / delete (glibc malloc).
// One round is what a tiling and its undo do to the pool: N objects of the sizes of a page item's record, a
// list leaf, a list's inner node and a small part, each written once; every other one freed and as many
// made again; then all freed. Each allocator runs one untimed round first; then the rounds alternate between
// the allocators, and each one's CPU time per round is reported as min and median (ms); ours_held_MB is what
// the pool still holds once everything is freed (at most a block per size).
//
// The table of interned override sets (host::doc::Overrides) beside Boost.Flyweight (hashed factory, simple
// locking) with reference counting and without tracking, alternating the same way: N distinct sets of one or
// two attribute values are interned ("intern"), each looked up again by its value ("lookup"), the N handles
// copied once as a run list copies its leaves ("copy"), and all dropped ("drop": ours, the run list that holds
// them released and a collection; refcounted flyweights, the handles released; without tracking a set is never
// dropped, so that its later rounds intern nothing new and its table only grows).
//
//   cmake --build --preset bench --target record_memory_bench -j3
//   build/bench/bin/record_memory_bench --benchmark_filter='BM_RecordPools/100000/'
//   build/bench/bin/record_memory_bench --benchmark_filter=BM_OverrideSets
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory_resource>
#include <string>
#include <vector>

#include <boost/flyweight.hpp>
#include <boost/flyweight/no_tracking.hpp>

#include "document/Model.h"
#include "host/base/PoolMemory.h"

namespace {

constexpr std::size_t kSizes[] = {176, 1040, 400, 48};
constexpr std::size_t kRounds = 7;

double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Pool {
    const char* name;
    void* (*allocate)(std::size_t);
    void (*release)(void*, std::size_t);
};

std::pmr::unsynchronized_pool_resource& Unsynchronized()
{
    static std::pmr::unsynchronized_pool_resource resource;
    return resource;
}
std::pmr::synchronized_pool_resource& Synchronized()
{
    static std::pmr::synchronized_pool_resource resource;
    return resource;
}

const Pool kPools[] = {
    {"ours", [](std::size_t n) { return host::pool::Allocate(n); },
     [](void* p, std::size_t n) { host::pool::Release(p, n); }},
    {"pmr_unsync", [](std::size_t n) { return Unsynchronized().allocate(n, 16); },
     [](void* p, std::size_t n) { Unsynchronized().deallocate(p, n, 16); }},
    {"pmr_sync", [](std::size_t n) { return Synchronized().allocate(n, 16); },
     [](void* p, std::size_t n) { Synchronized().deallocate(p, n, 16); }},
    {"malloc", [](std::size_t n) { return ::operator new(n); }, [](void* p, std::size_t) { ::operator delete(p); }},
};

void Round(const Pool& pool, std::size_t n, std::vector<void*>& objects)
{
    objects.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t size = kSizes[i % std::size(kSizes)];
        objects[i] = pool.allocate(size);
        std::memset(objects[i], int(i), size);
    }
    for (std::size_t i = 0; i < n; i += 2) pool.release(objects[i], kSizes[i % std::size(kSizes)]);
    for (std::size_t i = 0; i < n; i += 2) {
        const std::size_t size = kSizes[i % std::size(kSizes)];
        objects[i] = pool.allocate(size);
        std::memset(objects[i], int(i), size);
    }
    for (std::size_t i = 0; i < n; ++i) pool.release(objects[i], kSizes[i % std::size(kSizes)]);
    benchmark::ClobberMemory();
}

void BM_RecordPools(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<void*> objects;
    objects.reserve(n);
    std::vector<double> times[std::size(kPools)];
    for (auto _ : state) {
        for (const Pool& pool : kPools) Round(pool, n, objects);  // warm
        for (std::size_t r = 0; r < kRounds; ++r) {
            for (std::size_t k = 0; k < std::size(kPools); ++k) {
                const double t0 = CpuMs();
                Round(kPools[k], n, objects);
                times[k].push_back(CpuMs() - t0);
            }
        }
    }
    for (std::size_t k = 0; k < std::size(kPools); ++k) {
        std::sort(times[k].begin(), times[k].end());
        const std::string name = kPools[k].name;
        state.counters[name + "_min_ms"] = times[k].front();
        state.counters[name + "_med_ms"] = times[k][times[k].size() / 2];
    }
    state.counters["ours_held_MB"] = double(host::pool::HeldBytes()) / 1e6;
}
BENCHMARK(BM_RecordPools)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Override sets ----

}  // namespace

// Boost.Flyweight hashes the sets with boost::hash, which takes a value's hash from here.
template <>
struct boost::hash<host::styles::AttrValue> {
    std::size_t operator()(const host::styles::AttrValue& value) const { return value.Hash(); }
};

namespace {

using host::doc::OverrideMap;
using host::doc::Overrides;
using host::doc::Run;
using host::doc::RunList;
using Counted = boost::flyweight<OverrideMap, boost::flyweights::refcounted>;
using Untracked = boost::flyweight<OverrideMap, boost::flyweights::no_tracking>;

std::vector<OverrideMap> DistinctSets(std::size_t n)
{
    std::vector<OverrideMap> sets(n);
    for (std::size_t i = 0; i < n; ++i) {
        sets[i][0x7F0720] = host::styles::AttrValue::Real(6 + double(i) / 64);
        if (i % 2) sets[i][0x7F0721] = host::styles::AttrValue::Real(1 + double(i % 97) / 100);
    }
    return sets;
}

struct Phases {
    double intern = 0, lookup = 0, copy = 0, drop = 0;
};

// The CPU milliseconds `f` takes.
template <class F>
double Timed(F&& f)
{
    const double t = CpuMs();
    f();
    return CpuMs() - t;
}

Phases OursRound(const std::vector<OverrideMap>& sets)
{
    Phases p;
    std::vector<Run> runs(sets.size());
    RunList held;
    p.intern = Timed([&] {
        for (std::size_t i = 0; i < sets.size(); ++i) runs[i] = Run{1, UID(), Overrides::Intern(sets[i])};
        held = RunList(runs.begin(), runs.end());
    });
    p.lookup = Timed([&] {
        std::size_t same = 0;
        for (std::size_t i = 0; i < sets.size(); ++i) same += Overrides::Intern(sets[i]) == runs[i].overrides;
        benchmark::DoNotOptimize(same);
    });
    std::vector<Run> copy;
    p.copy = Timed([&] {
        copy = runs;
        benchmark::DoNotOptimize(copy.data());
    });
    p.drop = Timed([&] {
        copy = {};
        runs = {};
        held = RunList();
        Overrides::Collect();
    });
    return p;
}

template <class Flyweight>
Phases FlyweightRound(const std::vector<OverrideMap>& sets)
{
    Phases p;
    std::vector<Flyweight> held;
    p.intern = Timed([&] {
        held.reserve(sets.size());
        for (const OverrideMap& set : sets) held.emplace_back(set);
    });
    p.lookup = Timed([&] {
        std::size_t same = 0;
        for (std::size_t i = 0; i < sets.size(); ++i) same += Flyweight(sets[i]) == held[i];
        benchmark::DoNotOptimize(same);
    });
    std::vector<Flyweight> copy;
    p.copy = Timed([&] {
        copy = held;
        benchmark::DoNotOptimize(copy.data());
    });
    p.drop = Timed([&] {
        copy = {};
        held = {};
    });
    return p;
}

void BM_OverrideSets(benchmark::State& state)
{
    const std::vector<OverrideMap> sets = DistinctSets(static_cast<std::size_t>(state.range(0)));
    struct Side {
        const char* name;
        Phases (*round)(const std::vector<OverrideMap>&);
        std::vector<Phases> times;
    };
    Side sides[] = {{"ours", OursRound, {}}, {"fly_refcounted", FlyweightRound<Counted>, {}},
                    {"fly_untracked", FlyweightRound<Untracked>, {}}};
    for (auto _ : state) {
        for (Side& side : sides) side.round(sets);  // warm
        for (std::size_t r = 0; r < kRounds; ++r) {
            for (Side& side : sides) side.times.push_back(side.round(sets));
        }
    }
    for (Side& side : sides) {
        auto report = [&](const char* phase, double Phases::*field) {
            std::vector<double> t;
            for (const Phases& p : side.times) t.push_back(p.*field);
            std::sort(t.begin(), t.end());
            const std::string name = std::string(side.name) + "_" + phase;
            state.counters[name + "_min_ms"] = t.front();
            state.counters[name + "_med_ms"] = t[t.size() / 2];
        };
        report("intern", &Phases::intern);
        report("lookup", &Phases::lookup);
        report("copy", &Phases::copy);
        report("drop", &Phases::drop);
    }
    state.counters["ours_sets_left"] = double(Overrides::Count());
}
BENCHMARK(BM_OverrideSets)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
