// Adding ruby to a story of N Chinese characters (paragraphs of 20), per run and per character, through the
// ruby tool's workers with the reading dictionary loaded; against the baseline of the host's own attribute
// commands setting a ruby of a text of its own on every character (no readings looked up, no ruby runs
// read, no ruby strand kept). Each iteration rolls its sequence back, outside the timing. Report each as a
// ratio to AttributesPerCharacter of the same N, and the peak memory.
//
//   cmake --preset bench && cmake --build --preset bench -j4 && build/bench/bin/ruby_bench
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "Documents.h"
#include "dictionary/IGlossbankData.h"
#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/ITextModel.h"
#include "tools/chinese/RubyAddRemove.h"
#include "tools/chinese/RubyAttributes.h"

namespace {

double StatusMiB(const char* key)
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::string(key).size())) / 1024.0;
    }
    return 0;
}

struct RubyDocument {
    explicit RubyDocument(int32 characters)
    {
        driver.Load("Glossbank2020");
        db = docs.New("Ruby", 612, 792);
        docs.AddSpread(1);
        std::u32string text;
        for (int32 i = 0; i < characters; ++i) {
            text += static_cast<char32_t>(0x4E00 + (i * 7919) % 20902);
            if (i % 20 == 19) text += U'\r';
        }
        const UID frame = docs.AddTextFrame(1, PMRect(0, 0, 600, 780), host::unicode::EncodeUTF8(text));
        story = InterfacePtr<ITextModel>(UIDRef(db, docs.StoryOf(frame)), UseDefaultIID());
        dictionary = InterfacePtr<IGlossbankData>(GetExecutionContextSession(), IID_IGLOSSBANKDATA);
    }
    host::driver::Driver driver;
    host::driver::Documents docs{driver};
    IDataBase* db = nullptr;
    InterfacePtr<ITextModel> story;
    InterfacePtr<IGlossbankData> dictionary;
    RubyDictionaries maps;
};

template <class F>
void Measure(benchmark::State& state, F&& work)
{
    RubyDocument doc(static_cast<int32>(state.range(0)));
    for (auto _ : state) {
        IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
        const SequenceMark mark = CmdUtils::SetSequenceMark(seq);
        if (work(doc) != 0) state.SkipWithError("the work failed");
        state.PauseTiming();
        CmdUtils::EndCommandSequence(seq);
        CmdUtils::RollBackCommandSequence(seq, mark);
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = StatusMiB("VmHWM:");
    state.counters["characters/s"] = benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RubyPerRun(benchmark::State& state)
{
    Measure(state, [](RubyDocument& d) { return RubyRunStory(d.maps, d.story.get(), d.dictionary.get(), RubyAddOptions{}); });
}

void BM_RubyPerCharacter(benchmark::State& state)
{
    Measure(state, [](RubyDocument& d) { return RubyCharStory(d.maps, d.story.get(), d.dictionary.get(), RubyAddOptions{}); });
}

void BM_AttributesPerCharacter(benchmark::State& state)
{
    Measure(state, [](RubyDocument& d) {
        InterfacePtr<ITextModelCmds> commands(d.story.get(), IID_ITEXTMODELCMDS);
        for (int32 i = 0; i < d.story->TotalLength(); ++i) {
            if (ApplyRubyToCharacter(d.story.get(), commands.get(), i, WideString(std::string_view(std::to_string(i)))) != 0) return 1;
        }
        return 0;
    });
}

BENCHMARK(BM_AttributesPerCharacter)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RubyPerRun)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RubyPerCharacter)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
