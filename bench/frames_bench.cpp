// Clear Space and Fit TextFrame Width on a story of 2,000 padded paragraphs (wrapping over two lines) in a document of 1,000 page
// items, each run inside a rolled-back sequence, against one full canonical dump of the same document as the
// baseline; and peak memory.
//
//   cmake --preset bench && cmake --build --preset bench -j4 && build/bench/bin/frames_bench
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "Documents.h"
#include "common/CommandSequence.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ITextModel.h"
#include "tools/frames/ClearSpace.h"
#include "tools/frames/FrameWidth.h"

namespace {

double PeakMiB()
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

struct PaddedDocument {
    PaddedDocument()
    {
        db = docs.New("Padded", 612, 792);
        docs.AddSpread(1);
        for (int i = 0; i < 1000; ++i) docs.AddRectangle(1, PMRect((i % 100) * 6.0, (i / 100) * 7.0, (i % 100) * 6.0 + 5, (i / 100) * 7.0 + 5));
        std::string text;
        for (int i = 0; i < 2000; ++i) text += "  paragraph " + std::to_string(i) + " with words that wrap in the frame  \r";
        frame = docs.AddTextFrame(1, PMRect(0, 0, 200, 100000), text);  // every paragraph wraps
        docs.Dump();
    }
    host::driver::Driver driver;
    host::driver::Documents docs{driver};
    IDataBase* db = nullptr;
    UID frame;
};

std::unique_ptr<PaddedDocument> gPadded;

PaddedDocument& Document()
{
    if (!gPadded) gPadded = std::make_unique<PaddedDocument>();
    return *gPadded;
}

void BM_FullDumpBaseline(benchmark::State& state)
{
    auto& d = Document();
    for (auto _ : state) benchmark::DoNotOptimize(d.docs.Dump());
    state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_FullDumpBaseline)->Unit(benchmark::kMillisecond);

void BM_ClearSpaceRolledBack(benchmark::State& state)
{
    auto& d = Document();
    InterfacePtr<ITextModel> story(UIDRef(d.db, d.docs.StoryOf(d.frame)), UseDefaultIID());
    for (auto _ : state) {
        RunInCommandSequence([&] { return ClearParagraphWhiteSpace(story.get()) == 0 ? 1 : 0; }, PMString("bench"));
    }
    state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_ClearSpaceRolledBack)->Unit(benchmark::kMillisecond);

void BM_FitWidthRolledBack(benchmark::State& state)
{
    auto& d = Document();
    for (auto _ : state) {
        RunInCommandSequence([&] { return FitTextFrameWidth(UIDRef(d.db, d.frame)) == 0 ? 1 : 0; }, PMString("bench"));
    }
    state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_FitWidthRolledBack)->Unit(benchmark::kMillisecond);

}  // namespace

// The document's host is closed before the program ends (not among the statics at exit), with everything it made.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    gPadded.reset();
    benchmark::Shutdown();
    return 0;
}
