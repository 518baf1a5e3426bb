// The batch tools over a long story, each against a baseline in the same process:
//   BatchRun / FirstMatchRun    a list of 200 find/change pairs that occur in list order in a story of about
//                               100,000 characters: every match of every pair (one change-all per pair) and
//                               one match per pair, each searched after the previous change. Baseline: the
//                               batch run.
//   MarkedToFootnotes           400 marked ranges of that story made footnotes, markers taken out. Baseline:
//   FindMarkedRanges            the GREP find-all of the same pattern alone.
// Each run starts from a fresh document (set up outside the timing), inside one command sequence that is
// rolled back afterwards.
#include <benchmark/benchmark.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "Documents.h"
#include "common/CommandSequence.h"
#include "common/FindEngine.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/ITextModel.h"
#include "tools/textbatch/BatchFindChange.h"
#include "tools/textbatch/FootnoteConversions.h"

namespace {

namespace d = host::driver;

constexpr int32 kPairs = 200;
constexpr int32 kMarked = 400;

// Filler text with a numbered word every few hundred characters: "w0 ", "w1 ", ..., each once, in order, and
// a marked range "##noteN%%" between them.
std::string StoryText()
{
    const std::string filler = "排版中文字符 ruby text 汉字 12345，Typesetting and more filler words here. ";
    std::string text;
    for (int32 i = 0; i < kMarked; ++i) {
        text += filler + filler + filler;
        if (i < kPairs) text += "w" + std::to_string(i) + " ";
        text += "##note" + std::to_string(i) + "%%";
        if (i % 10 == 9) text += "\r";
    }
    return text;
}

class Fixture {
public:
    Fixture()
    {
        docs.New("Bench", 600, 800);
        docs.AddSpread(1);
        story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 590, 790), StoryText()));
        for (int32 i = 0; i < kPairs; ++i) pairs.push_back({WideString(std::string_view("w" + std::to_string(i) + " ")), WideString("W ")});
    }
    // Runs the work in a sequence and puts the document back.
    void RunAndRollBack(const std::function<int()>& work)
    {
        IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
        const SequenceMark mark = CmdUtils::SetSequenceMark(seq);
        const int result = work();
        CmdUtils::EndCommandSequence(seq);
        CmdUtils::RollBackCommandSequence(seq, mark);
        if (result != 0) throw std::runtime_error("the run failed");
    }

    d::Driver driver;
    d::Documents docs{driver};
    UID story;
    FindChangePairList pairs;
};

FindChangeSettings DocumentScope()
{
    FindChangeSettings s;
    s.scope = FindChangeScope::kDocument;
    s.flags[4] = s.flags[8] = s.flags[9] = kTrue;
    return s;
}

void BatchRun(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) f.RunAndRollBack([&] { return RunBatchFindChange(f.pairs, DocumentScope()); });
}

void FirstMatchRun(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) f.RunAndRollBack([&] { return RunSequentialFindChange(f.pairs, DocumentScope()); });
}

void MarkedToFootnotes(benchmark::State& state)
{
    Fixture f;
    const UIDRef story(f.docs.Front(), f.story);
    for (auto _ : state) {
        f.RunAndRollBack([&] { return MarkedStoryToFootnotes(story, UIDRef(), UIDRef(), WideString("##"), WideString("%%"), kFalse); });
    }
}

void FindMarkedRanges(benchmark::State& state)
{
    Fixture f;
    InterfacePtr<ITextModel> model(UIDRef(f.docs.Front(), f.story), UseDefaultIID());
    const TextRangeRecord whole = WholeStoryRange(model.get());
    const UIDRef none;
    for (auto _ : state) {
        TextRangeList hits;
        FindAllGrep(hits, MarkerPattern(WideString("##"), WideString("%%")), model.get(), &whole, &none, &none, 0, 1, 1, 0, 1, 1, 1, 1);
        if (hits.size() != static_cast<std::size_t>(kMarked)) throw std::runtime_error("the find missed marked ranges");
    }
}

BENCHMARK(BatchRun)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstMatchRun)->Unit(benchmark::kMillisecond);
BENCHMARK(FindMarkedRanges)->Unit(benchmark::kMillisecond);
BENCHMARK(MarkedToFootnotes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
