// The word-cloud record as a growth series (1,000, 10,000 and 100,000 words, each with its font, style,
// tint, rotation, size, point and colour): stored into a memory stream and read back as the page item's
// persistence does, against moving the same bytes with memcpy (the floor for any store and load of them).
// Min and median of five repetitions, CPU time; ns/word is per word stored and read.
//
//   cmake --preset bench && cmake --build --preset bench --target wordcloud_bench -j3
//   build/bench/bin/wordcloud_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/base/IPMStream.h"
#include "host/core/InterfacePtr.h"
#include "tools/graphics/tool/WordCloud.h"

#include "GrowthSeries.h"

namespace {

WordCloudRecord Record(int n)
{
    K2Vector<WideString> words, fonts, styles;
    K2Vector<PMReal> tints, rotations, sizes;
    K2Vector<PMPoint> points;
    UIDList colours(static_cast<IDataBase*>(nullptr));
    for (int i = 0; i < n; ++i) {
        words.push_back(WideString(("词" + std::to_string(i)).c_str()));
        fonts.push_back(WideString("Galley Serif"));
        styles.push_back(WideString("Regular"));
        tints.push_back(100.0 - i % 50);
        rotations.push_back(i % 4 * 90.0);
        sizes.push_back(8.0 + i % 40);
        points.push_back(PMPoint(i % 600, i / 600));
        colours.Append(UID(100 + i % 7));
    }
    return MakeWordCloudRecord(words, fonts, styles, tints, rotations, sizes, points, colours, kTrue);
}

std::vector<uint8> Store(WordCloudRecord& record)
{
    InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite());
    ReadWriteWordCloudRecord(out.get(), record, nullptr);
    return StreamUtil::GetMemoryStreamBytes(out.get());
}

void PerWord(benchmark::State& state, int n, std::size_t bytes)
{
    state.counters["bytes/word"] = double(bytes) / n;
    state.counters["ns/word"] = bench::NanosecondsPer(double(n));
}

void StoreAndLoad(benchmark::State& state)
{
    const int n = int(state.range(0));
    WordCloudRecord record = Record(n);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<uint8> stored = Store(record);
        InterfacePtr<IPMStream> in(StreamUtil::CreatePointerStreamRead(stored.data(), stored.size()));
        WordCloudRecord read;
        ReadWriteWordCloudRecord(in.get(), read, nullptr);
        if (!(read == record)) state.SkipWithError("the record read back differs");
        bytes = stored.size();
    }
    PerWord(state, n, bytes);
}

// The same number of bytes copied out and back.
void MemcpyFloor(benchmark::State& state)
{
    const int n = int(state.range(0));
    WordCloudRecord record = Record(n);
    const std::vector<uint8> stored = Store(record);
    for (auto _ : state) {
        std::vector<uint8> out(stored.size());
        std::memcpy(out.data(), stored.data(), stored.size());
        std::vector<uint8> back(out.size());
        std::memcpy(back.data(), out.data(), out.size());
        benchmark::DoNotOptimize(back.data());
    }
    PerWord(state, n, stored.size());
}

BENCHMARK(StoreAndLoad)->Apply(bench::GrowthSizes);
BENCHMARK(MemcpyFloor)->Apply(bench::GrowthSizes);

}  // namespace

BENCHMARK_MAIN();
