// Composing Chinese prose: breaking it into lines by the Unicode line-breaking rules with the Chinese strict
// rules and placing its characters, against ICU's line break iterator run over the same text on its own (the
// dependency the composer asks where lines may break).
//
//   ComposeProse/n   a story of n characters (paragraphs of 100: ideographs, commas, full stops and quotes) in
//                    one frame, composed from scratch (the host's own metrics: no font is installed).
//   IcuBreaks/n      the same text's break opportunities from icu::BreakIterator ("zh@lb=strict"), paragraph by
//                    paragraph, as UTF-16.
//   ComposeParagraph/n, IcuParagraph/n   the same at 10,000, 100,000 and 1,000,000 characters in one paragraph
//                    (the prose without its returns), in a frame as tall as its lines: a paragraph costs what
//                    its characters do however long it is.
// Registered size by size, the two alternating.
#include <benchmark/benchmark.h>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

#include "Documents.h"
#include "GrowthSeries.h"
#include "document/DocumentsArea.h"
#include "host/base/WideString.h"

namespace {

std::u32string Prose(int n)
{
    static const std::u32string kWords = U"中国是茶的故乡，人们种茶、饮茶已有三千多年。他说：“好茶来自高山。”";
    std::u32string text;
    for (int i = 0; i < n; ++i) text.push_back(i % 100 == 99 ? U'\r' : kWords[static_cast<std::size_t>(i) % kWords.size()]);
    return text;
}

void BM_ComposeProse(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    host::driver::Driver driver;
    host::driver::Documents docs{driver};
    IDataBase* db = docs.New("Prose", 600, 800);
    docs.AddSpread(1);
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(0, 0, 600, 40000), host::unicode::EncodeUTF8(Prose(n))));
    const host::doc::Document& doc = *host::doc::AsDocument(db);
    for (auto _ : state) benchmark::DoNotOptimize(doc.ComposeAfresh(story).lines.size());
    state.counters["ns/char"] = bench::NanosecondsPer(n);
}

void BM_IcuBreaks(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::u32string text = Prose(n);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createLineInstance(icu::Locale("zh@lb=strict"), status));
    if (U_FAILURE(status)) state.SkipWithError("no line break iterator");
    for (auto _ : state) {
        std::size_t count = 0;
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = std::min(text.size(), text.find(U'\r', start) + 1);
            icu::UnicodeString units;
            for (std::size_t k = start; k < end; ++k) units.append(static_cast<UChar32>(text[k]));
            breaks->setText(units);
            for (int32_t b = breaks->first(); b != icu::BreakIterator::DONE; b = breaks->next()) ++count;
            start = end;
        }
        benchmark::DoNotOptimize(count);
    }
    state.counters["ns/char"] = bench::NanosecondsPer(n);
}

// The prose as one paragraph of n characters.
std::u32string OneParagraph(int n)
{
    std::u32string text = Prose(n);
    for (char32_t& c : text) {
        if (c == U'\r') c = U'茶';
    }
    return text;
}

void BM_ComposeParagraph(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    host::driver::Driver driver;
    host::driver::Documents docs{driver};
    IDataBase* db = docs.New("Prose", 600, 800);
    docs.AddSpread(1);
    // 50 characters a line of 600 points at 12 points, a line 14.4 points apart.
    const double height = (n / 50 + 10) * 14.4;
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(0, 0, 600, height), host::unicode::EncodeUTF8(OneParagraph(n))));
    const host::doc::Document& doc = *host::doc::AsDocument(db);
    bool overset = false;
    for (auto _ : state) {
        const host::doc::Composition composed = doc.ComposeAfresh(story);
        overset = composed.overset;
        benchmark::DoNotOptimize(composed.lines.size());
    }
    if (overset) state.SkipWithError("the paragraph did not fit its frame");
    state.counters["ns/char"] = bench::NanosecondsPer(n);
}

void BM_IcuParagraph(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::u32string text = OneParagraph(n);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createLineInstance(icu::Locale("zh@lb=strict"), status));
    if (U_FAILURE(status)) state.SkipWithError("no line break iterator");
    for (auto _ : state) {
        icu::UnicodeString units;
        for (char32_t c : text) units.append(static_cast<UChar32>(c));
        breaks->setText(units);
        std::size_t count = 0;
        for (int32_t b = breaks->first(); b != icu::BreakIterator::DONE; b = breaks->next()) ++count;
        benchmark::DoNotOptimize(count);
    }
    state.counters["ns/char"] = bench::NanosecondsPer(n);
}

const bool gRegistered = [] {
    bench::RegisterAlternating("BM_ComposeProse", BM_ComposeProse, "BM_IcuBreaks", BM_IcuBreaks);
    for (int n : {10'000, 100'000, 1'000'000}) {
        for (auto* b : {benchmark::RegisterBenchmark("BM_ComposeParagraph", BM_ComposeParagraph), benchmark::RegisterBenchmark("BM_IcuParagraph", BM_IcuParagraph)}) {
            b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->ComputeStatistics("min", bench::Min)->Arg(n);
        }
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
