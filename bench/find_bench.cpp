// Find-all and change-all over stories of 100,000, 300,000 and 1,000,000 characters, against PCRE2 run
// directly over the same UTF-32 buffer with the same compile options:
//   StoryFindAll      the toolbox's find engine (FindAllText, FindAllGrep) over a story of a document: the
//                     session's options, the find/change service and one find command per match (with
//                     `literal_folded`, kana and width folding on);
//   EngineFindAll     the host's text search alone over the buffer;
//   DirectFindAll     PCRE2 itself;
//   StoryChangeAll    the toolbox's change-all (ChangeAllInRange: one change-all command, one undo step) of
//                     every "汉字" (about 27,000 at 1,000,000 characters) into "中文", and back on the next
//                     iteration, so that every iteration changes the same number of matches;
//   DirectSubstitute  one pcre2_substitute pass (PCRE2_SUBSTITUTE_GLOBAL) over the buffer, same change.
// Report each as a ratio to the direct run of the same search at the same size.
#include <benchmark/benchmark.h>

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <map>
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

// Mixed Chinese and Latin paragraphs of `length` characters, the last one a return; deterministic.
const std::u32string& Story(int64_t length)
{
    static std::map<int64_t, std::u32string> made;
    std::u32string& out = made[length];
    if (!out.empty()) return out;
    const std::u32string pieces[] = {U"排版中文字符", U" ruby text ", U"汉字", U"12345", U"，", U"Typesetting "};
    std::uint32_t seed = 12345;
    while (out.size() < static_cast<std::size_t>(length) - 1) {
        seed = seed * 1103515245u + 12345u;
        out += pieces[(seed >> 16) % 6];
        if ((seed >> 8) % 13 == 0) out += U'\r';
    }
    out.resize(static_cast<std::size_t>(length) - 1);
    out += U'\r';
    return out;
}

SearchOptions Options(SearchMode mode)
{
    SearchOptions options;
    options.mode = mode;
    options.caseSensitive = true;
    return options;
}

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(100'000)->Arg(300'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond); }

void EngineFindAll(benchmark::State& state, std::u32string find, SearchMode mode)
{
    const std::u32string& text = Story(state.range(0));
    std::string error;
    auto pattern = SearchPattern::Compile(find, Options(mode), error);
    if (!pattern) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::size_t hits = 0;
    for (auto _ : state) {
        std::vector<TextMatch> matches;
        pattern->FindAll(text, 0, static_cast<int32>(text.size()), matches, error);
        hits = matches.size();
        benchmark::DoNotOptimize(matches.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
}

pcre2_code* CompileDirect(const std::u32string& pcrePattern)
{
    pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(cc, PCRE2_NEWLINE_ANY);
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* re = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pcrePattern.data()), pcrePattern.size(),
                                   PCRE2_UTF | PCRE2_UCP | PCRE2_MULTILINE | PCRE2_MATCH_INVALID_UTF, &code, &offset, cc);
    pcre2_compile_context_free(cc);
    pcre2_jit_compile(re, PCRE2_JIT_COMPLETE);
    return re;
}

// The same search written directly against PCRE2: the pattern as PCRE2 syntax, compiled and matched with
// the options the engine uses, hits collected into a vector.
void DirectFindAll(benchmark::State& state, std::u32string pcrePattern)
{
    const std::u32string& text = Story(state.range(0));
    pcre2_code* re = CompileDirect(pcrePattern);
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

// One global substitution pass over the buffer into an output buffer made once.
void DirectSubstitute(benchmark::State& state, std::u32string pcrePattern, std::u32string replacement)
{
    const std::u32string& text = Story(state.range(0));
    pcre2_code* re = CompileDirect(pcrePattern);
    pcre2_match_data* md = pcre2_match_data_create_from_pattern(re, nullptr);
    std::u32string out(text.size() * 2, U'\0');
    int changes = 0;
    for (auto _ : state) {
        PCRE2_SIZE length = out.size();
        changes = pcre2_substitute(re, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, PCRE2_SUBSTITUTE_GLOBAL, md,
                                   nullptr, reinterpret_cast<PCRE2_SPTR>(replacement.data()), replacement.size(),
                                   reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["hits"] = changes;
    pcre2_match_data_free(md);
    pcre2_code_free(re);
}

// A host with one document per size whose story holds the text (made once, kept for the whole run). It lives in
// main and is closed before the program ends, with everything it made.
struct StoryHost {
    host::driver::Driver driver;
    std::map<int64_t, InterfacePtr<ITextModel>> models;
};
StoryHost* gHost = nullptr;

ITextModel* StoryModel(int64_t length)
{
    InterfacePtr<ITextModel>& model = gHost->models[length];
    if (model) return model.get();
    host::driver::Documents docs(gHost->driver);
    docs.New("Bench " + std::to_string(length), 600, 800);
    docs.AddSpread(1);
    const std::u32string& text = Story(length);
    const UID frame = docs.AddTextFrame(1, PMRect(0, 0, 500, 700), host::unicode::EncodeUTF8(std::u32string_view(text).substr(0, text.size() - 1)));
    model = InterfacePtr<ITextModel>(UIDRef(docs.Front(), docs.StoryOf(frame)), UseDefaultIID());
    return model.get();
}

void StoryFindAll(benchmark::State& state, std::string find, SearchMode mode, bool16 sensitive = 1)
{
    ITextModel* story = StoryModel(state.range(0));
    const TextRangeRecord range(0, story->TotalLength());
    const WideString text{std::string_view(find)};
    std::size_t hits = 0;
    for (auto _ : state) {
        TextRangeList list;
        const int32 result = mode == SearchMode::kText
                                 ? FindAllText(list, text, story, &range, nullptr, nullptr, 1, 1, 1, 1, 1, 1, 0, 1, sensitive, sensitive)
                                 : FindAllGrep(list, text, story, &range, nullptr, nullptr, 1, 1, 1, 1, 1, 1, sensitive, sensitive);
        if (result != 0) state.SkipWithError("the find failed");
        hits = list.size();
    }
    state.counters["hits"] = static_cast<double>(hits);
}

void StoryChangeAll(benchmark::State& state)
{
    ITextModel* story = StoryModel(state.range(0));
    const TextRangeRecord range(0, story->TotalLength());
    const WideString forms[] = {WideString(std::string_view("汉字")), WideString(std::string_view("中文"))};
    int iteration = 0;
    for (auto _ : state) {
        ResetFindChangeOptions();
        SetFindChangeStrings(0, &forms[iteration % 2], &forms[(iteration + 1) % 2]);
        SetFindChangeFlags(0, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1);
        if (ChangeAllInRange(story, &range) != 0) state.SkipWithError("the change failed");
        ++iteration;
    }
    if (iteration % 2 == 1) {  // back to the story's own text for the benchmarks after
        SetFindChangeStrings(0, &forms[1], &forms[0]);
        ChangeAllInRange(story, &range);
    }
}

BENCHMARK_CAPTURE(StoryFindAll, literal, "汉字", SearchMode::kText)->Apply(Sizes);
// Kana and width folding on: the story's folded copy is made once for all the find commands.
BENCHMARK_CAPTURE(StoryFindAll, literal_folded, "汉字", SearchMode::kText, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(EngineFindAll, literal, U"汉字", SearchMode::kText)->Apply(Sizes);
BENCHMARK_CAPTURE(DirectFindAll, literal, U"\\x{6C49}\\x{5B57}")->Apply(Sizes);
BENCHMARK_CAPTURE(StoryFindAll, grep_K, "~K+", SearchMode::kGrep)->Apply(Sizes);
BENCHMARK_CAPTURE(EngineFindAll, grep_K, U"~K+", SearchMode::kGrep)->Apply(Sizes);
BENCHMARK_CAPTURE(DirectFindAll, grep_K, U"\\p{Han}+")->Apply(Sizes);
BENCHMARK(StoryChangeAll)->Apply(Sizes);
BENCHMARK_CAPTURE(DirectSubstitute, literal, U"\\x{6C49}\\x{5B57}", U"中文")->Apply(Sizes);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        StoryHost host;
        gHost = &host;
        benchmark::RunSpecifiedBenchmarks();
        gHost = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
