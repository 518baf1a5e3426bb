// Find-all over a 1,000,000-character text: the host's search against PCRE2 run directly over the same
// UTF-32 buffer with the same compile options. Report the engine's time as a ratio to the direct run.
#include <benchmark/benchmark.h>

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <string>
#include <vector>

#include "host/find/TextSearch.h"

namespace {

using host::find::SearchMode;
using host::find::SearchOptions;
using host::find::SearchPattern;
using host::find::TextMatch;

constexpr int32 kLength = 1'000'000;

// Mixed Chinese and Latin paragraphs, deterministic.
const std::u32string& Story()
{
    static const std::u32string text = [] {
        const std::u32string pieces[] = {U"排版中文字符", U" ruby text ", U"汉字", U"12345", U"，", U"Typesetting "};
        std::u32string out;
        std::uint32_t seed = 12345;
        while (out.size() < static_cast<std::size_t>(kLength) - 1) {
            seed = seed * 1103515245u + 12345u;
            out += pieces[(seed >> 16) % 6];
            if ((seed >> 8) % 13 == 0) out += U'\r';
        }
        out.resize(static_cast<std::size_t>(kLength) - 1);
        out += U'\r';
        return out;
    }();
    return text;
}

SearchOptions Options(SearchMode mode)
{
    SearchOptions options;
    options.mode = mode;
    options.caseSensitive = true;
    return options;
}

void EngineFindAll(benchmark::State& state, std::u32string find, SearchMode mode)
{
    const std::u32string& text = Story();
    std::string error;
    auto pattern = SearchPattern::Compile(find, Options(mode), error);
    if (!pattern) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::size_t hits = 0;
    for (auto _ : state) {
        std::vector<TextMatch> matches;
        pattern->FindAll(text, 0, kLength, matches, error);
        hits = matches.size();
        benchmark::DoNotOptimize(matches.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
}

// The same search written directly against PCRE2: the pattern as PCRE2 syntax, compiled and matched with
// the options the engine uses, hits collected into a vector.
void DirectFindAll(benchmark::State& state, std::u32string pcrePattern)
{
    const std::u32string& text = Story();
    pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(cc, PCRE2_NEWLINE_ANY);
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* re = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pcrePattern.data()), pcrePattern.size(),
                                   PCRE2_UTF | PCRE2_UCP | PCRE2_MULTILINE | PCRE2_MATCH_INVALID_UTF, &code, &offset, cc);
    pcre2_compile_context_free(cc);
    pcre2_jit_compile(re, PCRE2_JIT_COMPLETE);
    pcre2_match_data* md = pcre2_match_data_create_from_pattern(re, nullptr);
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
    std::size_t hits = 0;
    for (auto _ : state) {
        std::vector<TextMatch> matches;
        PCRE2_SIZE at = 0;
        while (pcre2_match(re, subject, text.size(), at, PCRE2_NOTEMPTY, md, nullptr) >= 0) {
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
            matches.push_back({static_cast<int32>(ov[0]), static_cast<int32>(ov[1])});
            at = ov[1];
        }
        hits = matches.size();
        benchmark::DoNotOptimize(matches.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
    pcre2_match_data_free(md);
    pcre2_code_free(re);
}

BENCHMARK_CAPTURE(EngineFindAll, literal, U"汉字", SearchMode::kText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DirectFindAll, literal, U"\\x{6C49}\\x{5B57}")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngineFindAll, grep_K, U"~K+", SearchMode::kGrep)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DirectFindAll, grep_K, U"\\p{Han}+")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
