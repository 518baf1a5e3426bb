#pragma once
// The growth series shared by the benchmarks that run at 1,000, 10,000 and 100,000 items: five repetitions
// reported as min and median (and mean), times in milliseconds, and a per-item counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <sys/resource.h>
#include <time.h>

namespace bench {

inline double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The process's CPU time so far, in seconds.
inline double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline void GrowthSizes(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->ComputeStatistics("min", Min);
    for (int n : {1000, 10000, 100000}) b->Arg(n);
}

// Registers a benchmark and its baseline at 1,000, 10,000 and 100,000 items, the two alternating size by size, each
// as GrowthSizes sets a series up.
inline bool RegisterAlternating(const char* name, void (*measured)(benchmark::State&), const char* baselineName,
                                void (*baseline)(benchmark::State&))
{
    for (int n : {1000, 10000, 100000}) {
        for (auto* b : {benchmark::RegisterBenchmark(name, measured), benchmark::RegisterBenchmark(baselineName, baseline)}) {
            b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->ComputeStatistics("min", Min)->Arg(n);
        }
    }
    return true;
}

// CPU nanoseconds per item, for n items per iteration.
inline benchmark::Counter NanosecondsPer(double n)
{
    return benchmark::Counter(n * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Minor page faults of the process so far: a fresh page costs one (and on a virtual machine several
// microseconds), so the faults per call tell a run that reuses its memory from one that asks the system anew.
inline long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Minor page faults per iteration, given the count before the first iteration.
inline double FaultsPerIteration(const benchmark::State& state, long before)
{
    return state.iterations() ? double(MinorFaults() - before) / double(state.iterations()) : 0.0;
}

}  // namespace bench
