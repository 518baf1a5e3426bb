// Composing a book with the faces' shaping caches kept three ways, and HarfBuzz called directly.
//
//   BM_ComposeBook/PAGES   one story of PAGES A5 pages of Chinese text (a text frame a page, all threaded, 12
//                          points in Noto Serif CJK SC of fonts-noto-cjk, about 1,100 characters a page; the
//                          characters drawn from the 20,902 of U+4E00..U+9FA5 with the frequencies of a Zipf law,
//                          as a book's are, with a comma or a full stop every 8 to 23 characters), composed from
//                          scratch (Document::ComposeAfresh) on faces opened afresh, so that their caches start
//                          empty. In every round, one after the other: the host's cache (`recent`: the 8,192 texts
//                          used last), the cache it replaced (`whole`: 4,096 texts, emptied whole when full), no
//                          cache (`none`), and HarfBuzz alone shaping the same stretches with the same font, one
//                          hb_shape call each (`harfbuzz`: what shaping costs without the composer).
//
// The policies are chosen through GALLEY_SHAPING_CACHE and GALLEY_SHAPING_KEPT, which only the benchmark build reads
// (fonts/ShapingCache.h); in another build the three composer sides are the same. The counters give each side's
// CPU time (the process's CPU clock) per round, min and median in milliseconds, and the ratios of the medians to
// `recent`'s. The benchmark's own time column is all sides together.
//
//   taskset -c 5 build/bench/bin/compose_bench --benchmark_filter='/(10|100|1000)$'
#include <benchmark/benchmark.h>

#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CjkBook.h"
#include "GrowthSeries.h"
#include "fonts/GlyphLookup.h"
#include "host/core/InterfacePtr.h"
#include "host/base/WideString.h"

namespace {

namespace fs = std::filesystem;

using bench::kCharactersPerPage;
using bench::kParagraph;

using bench::CpuSeconds;
using bench::Median;

// The book's text: ranks drawn log-uniformly (a Zipf law of exponent 1), each rank a fixed character.
std::u32string BookText(int pages)
{
    constexpr std::uint32_t kCharacters = 0x9FA5 - 0x4E00 + 1;
    std::u32string text;
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(state >> 11) / double(1ULL << 53);
    };
    int untilPunctuation = 12;
    for (int i = 0; i < pages * kCharactersPerPage; ++i) {
        if (i % kParagraph == kParagraph - 1) {
            text.push_back(U'\r');
        } else if (--untilPunctuation == 0) {
            text.push_back(next() < 0.7 ? U'，' : U'。');
            untilPunctuation = 8 + static_cast<int>(next() * 16);
        } else {
            const auto rank = static_cast<std::uint32_t>(std::exp(next() * std::log(double(kCharacters)))) - 1;
            text.push_back(char32_t(0x4E00 + (std::min(rank, kCharacters - 1) * 7919) % kCharacters));
        }
    }
    return text;
}

// CPU seconds of composing the book with the faces' caches kept as `policy` says; the lines composed, and the
// index in its file of the face the text is set in.
double Compose(int pages, const std::u32string& text, const char* policy, const char* kept, std::size_t* lines, int* faceIndex)
{
    setenv("GALLEY_SHAPING_CACHE", policy, 1);
    if (kept) setenv("GALLEY_SHAPING_KEPT", kept, 1);
    else unsetenv("GALLEY_SHAPING_KEPT");
    const bench::CjkBook book(pages, host::unicode::EncodeUTF8(text));
    const double start = CpuSeconds();
    const host::doc::Composition composed = book.doc->ComposeAfresh(book.story);
    const double seconds = CpuSeconds() - start;
    *lines = composed.lines.size();
    InterfacePtr<IPMUnknown> font(host::fonts::QueryInstalledFont("Noto Serif CJK SC", "Regular"));
    fs::path file;
    if (!font || !host::fonts::FontFileOf(font.get(), &file, faceIndex)) *lines = 0;
    return seconds;
}

// CPU seconds of shaping each character of the text alone with HarfBuzz, as the composer's stretches are.
double ShapeDirectly(const std::u32string& text, int faceIndex)
{
    hb_blob_t* blob = hb_blob_create_from_file(bench::kCjkFontFile);
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned int>(faceIndex));
    hb_font_t* font = hb_font_create(face);
    const double start = CpuSeconds();
    hb_buffer_t* buffer = hb_buffer_create();
    double sum = 0;
    for (char32_t c : text) {
        if (c < 0x20) continue;
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(&c), 1, 0, 1);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        unsigned int count = 0;
        sum += hb_buffer_get_glyph_positions(buffer, &count)[0].x_advance;
    }
    hb_buffer_destroy(buffer);
    const double seconds = CpuSeconds() - start;
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    benchmark::DoNotOptimize(sum);
    return seconds;
}

void BM_ComposeBook(benchmark::State& state)
{
    const int pages = static_cast<int>(state.range(0));
    const std::u32string text = BookText(pages);
    struct Side {
        const char* name;
        const char* policy;
        const char* kept;
        std::vector<double> seconds;
        std::size_t lines = 0;
    };
    std::vector<Side> sides = {{"recent", "least-recent", nullptr, {}}, {"whole", "emptied-whole", "4096", {}}, {"none", "none", nullptr, {}}};
    std::vector<double> direct;
    int faceIndex = 0;
    for (auto _ : state) {
        for (Side& s : sides) s.seconds.push_back(Compose(pages, text, s.policy, s.kept, &s.lines, &faceIndex));
        direct.push_back(ShapeDirectly(text, faceIndex));
    }
    unsetenv("GALLEY_SHAPING_CACHE");
    unsetenv("GALLEY_SHAPING_KEPT");
    for (const Side& s : sides) {
        if (s.lines != sides.front().lines || s.lines == 0) {
            state.SkipWithError("the sides composed different lines");
            return;
        }
    }
    const double recent = Median(sides.front().seconds);
    for (const Side& s : sides) {
        state.counters[std::string(s.name) + "_min_ms"] = *std::min_element(s.seconds.begin(), s.seconds.end()) * 1e3;
        state.counters[std::string(s.name) + "_median_ms"] = Median(s.seconds) * 1e3;
        if (&s != &sides.front()) state.counters[std::string(s.name) + "_ratio"] = Median(s.seconds) / recent;
    }
    state.counters["harfbuzz_min_ms"] = *std::min_element(direct.begin(), direct.end()) * 1e3;
    state.counters["harfbuzz_median_ms"] = Median(direct) * 1e3;
    state.counters["lines"] = double(sides.front().lines);
}
BENCHMARK(BM_ComposeBook)->Arg(10)->Arg(100)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
