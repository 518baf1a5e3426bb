// The cost of a command sequence's mark and rollback on a large document (10,000 page items and a
// 1,000,000-character story), against one full canonical dump of the same document; and peak memory.
//
//   cmake --preset bench && cmake --build --preset bench -j4 && build/bench/bin/documents_bench
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "Documents.h"
#include "document/DocumentsArea.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/ITextModel.h"
#include "host/document/Utils.h"

namespace {

// Peak and current resident memory of the process, in MiB.
double StatusMiB(const char* key)
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::string(key).size())) / 1024.0;
    }
    return 0;
}

struct LargeDocument {
    LargeDocument()
    {
        db = docs.New("Large", 612, 792);
        docs.AddSpread(1);
        for (int i = 0; i < 10000; ++i) {
            const double x = (i % 100) * 6.0, y = (i / 100) * 7.0;
            items.push_back(docs.AddRectangle(1, PMRect(x, y, x + 5, y + 5)));
        }
        std::string text;
        text.reserve(1000000);
        for (int i = 0; i < 1000000; ++i) text.push_back(i % 80 == 79 ? '\r' : static_cast<char>('a' + i % 26));
        frame = docs.AddTextFrame(1, PMRect(0, 0, 600, 780), text);
        story = docs.StoryOf(frame);
        docs.Dump();  // compose once, as a real run would have
    }
    host::driver::Driver driver;
    host::driver::Documents docs{driver};
    IDataBase* db = nullptr;
    std::vector<UID> items;
    UID frame, story;
};

std::unique_ptr<LargeDocument> gLarge;

LargeDocument& Large()
{
    if (!gLarge) gLarge = std::make_unique<LargeDocument>();
    return *gLarge;
}

void Report(benchmark::State& state)
{
    state.counters["peak_MiB"] = StatusMiB("VmHWM:");
    state.counters["rss_MiB"] = StatusMiB("VmRSS:");
}

void BM_FullDump(benchmark::State& state)
{
    auto& doc = Large();
    for (auto _ : state) benchmark::DoNotOptimize(doc.docs.Dump());
    Report(state);
}
BENCHMARK(BM_FullDump)->Unit(benchmark::kMillisecond);

// Mark alone: what every sequence of a tool pays when nothing fails.
void BM_SequenceMarkAndEnd(benchmark::State& state)
{
    Large();
    for (auto _ : state) {
        IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
        SequenceMark mark = CmdUtils::SetSequenceMark(seq);
        CmdUtils::EndCommandSequence(seq);
        benchmark::DoNotOptimize(mark);
    }
    Report(state);
}
BENCHMARK(BM_SequenceMarkAndEnd)->Unit(benchmark::kMillisecond);

// A failing tool: mark, move one item, end, roll back.
void BM_MarkMoveRollback(benchmark::State& state)
{
    auto& doc = Large();
    Utils<ITransformUtils> transform;
    TransformOperation move;
    move.matrix = PMMatrix(1, 0, 0, 1, 3, 4);
    for (auto _ : state) {
        IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
        SequenceMark mark = CmdUtils::SetSequenceMark(seq);
        transform->TransformItems(UIDList(UIDRef(doc.db, doc.items[5000])), {}, {}, move, 2);
        CmdUtils::EndCommandSequence(seq);
        CmdUtils::RollBackCommandSequence(seq, mark);
    }
    Report(state);
}
BENCHMARK(BM_MarkMoveRollback)->Unit(benchmark::kMillisecond);

// The same with an edit of the large story, which copies its text once.
void BM_MarkTypeRollback(benchmark::State& state)
{
    auto& doc = Large();
    InterfacePtr<ITextModel> text(UIDRef(doc.db, doc.story), UseDefaultIID());
    const WideString typed("x");
    for (auto _ : state) {
        IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
        SequenceMark mark = CmdUtils::SetSequenceMark(seq);
        text->Insert(500000, &typed);
        CmdUtils::EndCommandSequence(seq);
        CmdUtils::RollBackCommandSequence(seq, mark);
    }
    Report(state);
}
BENCHMARK(BM_MarkTypeRollback)->Unit(benchmark::kMillisecond);

// The whole-document copy itself (records shared until changed).
void BM_StateCopy(benchmark::State& state)
{
    auto& doc = Large();
    auto* document = host::doc::AsDocument(doc.db);
    for (auto _ : state) benchmark::DoNotOptimize(document->Snapshot());
    Report(state);
}
BENCHMARK(BM_StateCopy)->Unit(benchmark::kMillisecond);

// A deep copy of every record, for comparison with the shared copy.
void BM_DeepCopy(benchmark::State& state)
{
    auto& doc = Large();
    const auto& records = host::doc::AsDocument(doc.db)->CurrentState().records;
    for (auto _ : state) {
        std::vector<host::doc::Record> copy;
        copy.reserve(records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (const auto& r = records[i]) copy.push_back(*r);
        }
        benchmark::DoNotOptimize(copy);
    }
    Report(state);
}
BENCHMARK(BM_DeepCopy)->Unit(benchmark::kMillisecond);

}  // namespace

// The document's host is closed before the program ends (not among the statics at exit), with everything it made.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    gLarge.reset();
    benchmark::Shutdown();
    return 0;
}
