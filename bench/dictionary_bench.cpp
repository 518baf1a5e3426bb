// Building the reading table and looking it up.
//
//   BM_ConstructRubydata        CreateRubydata: reserve the table, run the 22 content operations
//   BM_CopyFlatArrayBaseline    the same 125,412 texts copied from one flat array into a reserved
//                               K2Vector<WideString>, the least any construction can cost
//   BM_LookupAllFields          the six lookups of every code point of U+4E00..U+9FA5
//
// Construction reports the heap the finished table holds (bytes_held, from the allocator's own count);
// the table only grows while it is built, so that is also its peak.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>
#include <vector>

#include "dictionary/Rubydata.h"

namespace {

std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The table's texts in one flat array, fields 0-3 as wide text and 4-5 as ASCII, as the content holds them.
struct FlatText {
    const wchar_t* wide;
    const char* ascii;
};

class FlatTable {
public:
    FlatTable()
    {
        IPMUnknown* object = CreateRubydata(nullptr);
        const K2Vector<WideString>& table = *static_cast<Rubydata*>(object)->fReadingTable;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const std::u32string text = table[i].GetUTF32();
            if (i % kReadingFieldCount < 4) {
                fWide.emplace_back(text.begin(), text.end());
            } else {
                fAscii.emplace_back(text.begin(), text.end());
            }
        }
        DestroyRubydata(object);
        std::size_t wide = 0, ascii = 0;
        for (std::size_t i = 0; i < kReadingTableSize; ++i) {
            if (i % kReadingFieldCount < 4) {
                fTexts.push_back({fWide[wide++].c_str(), nullptr});
            } else {
                fTexts.push_back({nullptr, fAscii[ascii++].c_str()});
            }
        }
    }
    const std::vector<FlatText>& Texts() const { return fTexts; }

private:
    std::vector<std::wstring> fWide;
    std::vector<std::string> fAscii;
    std::vector<FlatText> fTexts;
};

const FlatTable& Flat()
{
    static const FlatTable flat;
    return flat;
}

void BM_ConstructRubydata(benchmark::State& state)
{
    std::size_t held = 0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        // An opaque call that allocates: nothing to keep from the optimiser. (Passing the pointer through
        // DoNotOptimize's "+m,r" constraint made GCC 12 with the sanitizers reuse its stack slot for `held`.)
        IPMUnknown* object = CreateRubydata(nullptr);
        state.PauseTiming();
        held = HeapInUse() - before;
        DestroyRubydata(object);
        state.ResumeTiming();
    }
    state.counters["bytes_held"] = static_cast<double>(held);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kReadingTableSize));
}
BENCHMARK(BM_ConstructRubydata)->Unit(benchmark::kMillisecond);

void BM_CopyFlatArrayBaseline(benchmark::State& state)
{
    const std::vector<FlatText>& texts = Flat().Texts();
    std::size_t held = 0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        auto* table = new K2Vector<WideString>();
        table->reserve(kReadingTableSize);
        for (const FlatText& text : texts) {
            table->push_back(text.wide ? WideString(text.wide) : WideString(text.ascii));
        }
        benchmark::DoNotOptimize(table->data());
        state.PauseTiming();
        held = HeapInUse() - before;
        delete table;
        state.ResumeTiming();
    }
    state.counters["bytes_held"] = static_cast<double>(held);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kReadingTableSize));
}
BENCHMARK(BM_CopyFlatArrayBaseline)->Unit(benchmark::kMillisecond);

void BM_LookupAllFields(benchmark::State& state)
{
    using Lookup = WideString (IGlossbankData::*)(const UTF32TextChar&) const;
    const Lookup lookups[kReadingFieldCount] = {&IGlossbankData::GetPinyin,      &IGlossbankData::GetPinyinCapitalized,
                                                &IGlossbankData::GetPinyinUpper, &IGlossbankData::GetZhuyin,
                                                &IGlossbankData::GetStrokeCount, &IGlossbankData::GetSortCode};
    IPMUnknown* object = CreateRubydata(nullptr);
    const IGlossbankData* data = static_cast<Rubydata*>(object);
    for (auto _ : state) {
        for (std::uint32_t cp = kGlossbankFirstChar; cp <= kGlossbankLastChar; ++cp) {
            for (Lookup lookup : lookups) {
                WideString text = (data->*lookup)(cp);
                benchmark::DoNotOptimize(text);
            }
        }
    }
    DestroyRubydata(object);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kReadingTableSize));
}
BENCHMARK(BM_LookupAllFields)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
