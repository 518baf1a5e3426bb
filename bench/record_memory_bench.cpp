// The record pool (host/src/document/RecordMemory) beside the allocators it could be replaced by, in one run,
// warm, alternating: std::pmr::unsynchronized_pool_resource and synchronized_pool_resource (libstdc++, over
// new/delete, one resource kept for the whole run so that it keeps what it is given back, as the pool does),
// and operator new / delete (glibc malloc).
// One round is what a tiling and its undo do to the pool: N objects of the sizes of a page item's record, a
// list leaf, a list's inner node and a small part, each written once; every other one freed and as many
// made again; then all freed. Each allocator runs one untimed round first; then the rounds alternate between
// the allocators, and each one's CPU time per round is reported as min and median (ms); ours_held_MB is what
// the pool still holds once everything is freed (at most a block per size).
//
//   cmake --build --preset bench --target record_memory_bench -j3
//   build/bench/bin/record_memory_bench --benchmark_filter='/100000$'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory_resource>
#include <string>
#include <vector>

#include "document/RecordMemory.h"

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
    {"ours", [](std::size_t n) { return host::doc::record_memory::Allocate(n); },
     [](void* p, std::size_t n) { host::doc::record_memory::Release(p, n); }},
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
    state.counters["ours_held_MB"] = double(host::doc::record_memory::HeldBytes()) / 1e6;
}
BENCHMARK(BM_RecordPools)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
