// Find-all over a 1,000,000-character text, against PCRE2 run directly over the same UTF-32 buffer with the
// same compile options:
//   StoryFindAll   the toolbox's find engine (FindAllText, FindAllGrep) over a story of a document: the
//                  session's options, the find/change service and one find command per match;
//   EngineFindAll  the host's text search alone over the buffer;
//   DirectFindAll  PCRE2 itself.
// Report each as a ratio to DirectFindAll of the same search.
#include <benchmark/benchmark.h>

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <string>
#include <vector>

#include "Documents.h"
#include "common/FindEngine.h"
#include "host/document/IDataBase.h"
#include "host/document/ITextModel.h"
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

// A host with one document whose story holds the text (made once, kept for the whole run).
ITextModel* StoryModel()
{
    static host::driver::Driver* driver = new host::driver::Driver();
    static ITextModel* model = [] {
        host::driver::Documents docs(*driver);
        docs.New("Bench", 600, 800);
        docs.AddSpread(1);
        const std::u32string& text = Story();
        const UID frame = docs.AddTextFrame(1, PMRect(0, 0, 500, 700), host::unicode::EncodeUTF8(std::u32string_view(text).substr(0, text.size() - 1)));
        return static_cast<ITextModel*>(docs.Front()->Instantiate(docs.StoryOf(frame), IID_ITEXTMODEL));
    }();
    return model;
}

void StoryFindAll(benchmark::State& state, std::string find, SearchMode mode)
{
    ITextModel* story = StoryModel();
    const TextRangeRecord range(0, story->TotalLength());
    const WideString text{std::string_view(find)};
    std::size_t hits = 0;
    for (auto _ : state) {
        TextRangeList list;
        const int32 result = mode == SearchMode::kText
                                 ? FindAllText(list, text, story, &range, nullptr, nullptr, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1)
                                 : FindAllGrep(list, text, story, &range, nullptr, nullptr, 1, 1, 1, 1, 1, 1, 1, 1);
        if (result != 0) state.SkipWithError("the find failed");
        hits = list.size();
    }
    state.counters["hits"] = static_cast<double>(hits);
}

BENCHMARK_CAPTURE(StoryFindAll, literal, "汉字", SearchMode::kText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StoryFindAll, grep_K, "~K+", SearchMode::kGrep)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngineFindAll, literal, U"汉字", SearchMode::kText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DirectFindAll, literal, U"\\x{6C49}\\x{5B57}")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngineFindAll, grep_K, U"~K+", SearchMode::kGrep)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DirectFindAll, grep_K, U"\\p{Han}+")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
