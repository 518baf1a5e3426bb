// Table edits and table layout on large tables. Baseline: typing one character into a cell of the same table
// (one text edit of the story). Deleting a row rewrites the cell threads of its table; composing lays out
// every row.
//
// Growth series, each beside a bound measured in the same run on plain buffers:
//   FillCells/n        every cell of a table of n cells filled, one text command per cell, the way a filling
//                      tool does it (grid ID and cell span asked, text inserted). Bound: the same cell texts appended to
//                      one std::u32string.
//   DeleteRowOfMany/k  a row of one table deleted in a story of k tables (the undo is not timed). Bound: the
//                      row's bytes erased from one std::u32string that holds every table's cell texts.
//   NotesFromMarks/n   n marked ranges of a story made footnotes by the footnote conversion, in one command
//                      sequence (the roll-back is not timed). Bound: one pass copying the story's text into a
//                      main text and the notes' texts.
//   MarksFromNotes/n   the n footnotes made marked text again (the same bound, the same bytes moved).
//   ShowTable/n        a table of n rows x 1 column shown as text, as table-show shows it (all its rows). Bound:
//                      the same cell texts copied from code points into lines of bytes. Registered size by
//                      size, the two alternating.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "GrowthSeries.h"
#include "Documents.h"
#include "Tables.h"
#include "common/CommandSequence.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/ITable.h"
#include "host/document/ITextModel.h"
#include "tools/textbatch/FootnoteConversions.h"

namespace {

namespace d = host::driver;

struct Fixture {
    explicit Fixture(int rows)
    {
        db = docs.New("Bench", 600, 800);
        docs.AddSpread(1);
        UID previous;
        // Threaded frames enough for the table's parts.
        for (int i = 0; i < 1 + rows / 50; ++i) {
            const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 590, 790), "");
            if (previous.IsValid()) docs.Link(previous, frame);
            else first = frame;
            previous = frame;
        }
        std::vector<std::string> grid;
        for (int r = 0; r < rows; ++r) grid.push_back("row " + std::to_string(r) + "|alpha|beta|gamma|" + std::to_string(r * 7));
        story = docs.StoryOf(first);
        table = tables.InsertGrid(story, 0, grid, 100);
    }
    d::Driver driver;
    d::Documents docs{driver};
    d::Tables tables{driver};
    IDataBase* db = nullptr;
    UID first, story, table;
};

void BM_TypeIntoCell(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    InterfacePtr<ITextModel> text(UIDRef(f.db, f.story), UseDefaultIID());
    const WideString x("x");
    const int32 at = f.tables.CellTextStart(f.table, static_cast<int32>(state.range(0)) / 2, 1);
    for (auto _ : state) {
        text->Insert(at, &x);
        f.docs.Undo();
    }
}
BENCHMARK(BM_TypeIntoCell)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_DeleteRow(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    InterfacePtr<ITableCommands> cmds(UIDRef(f.db, f.table), UseDefaultIID());
    const int32 row = static_cast<int32>(state.range(0)) / 2;
    for (auto _ : state) {
        cmds->DeleteRows(RowRange{row, 1});
        f.docs.Undo();
    }
}
BENCHMARK(BM_DeleteRow)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ComposeTable(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    InterfacePtr<ITextModel> text(UIDRef(f.db, f.story), UseDefaultIID());
    InterfacePtr<IComposedLines> lines(UIDRef(f.db, f.story), UseDefaultIID());
    const WideString x("x");
    for (auto _ : state) {
        text->Insert(0, &x);  // every edit makes the story compose anew
        benchmark::DoNotOptimize(lines->GetComposedSpan());
        f.docs.Undo();
    }
}
BENCHMARK(BM_ComposeTable)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// ---- Growth series ----

void Series(benchmark::internal::Benchmark* b, std::initializer_list<int> sizes)
{
    b->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true)->ComputeStatistics("min", bench::Min);
    for (int n : sizes) b->Arg(n);
}

constexpr int32 kFillColumns = 10;

std::u32string CellWords(int32 i) { return U"cell " + std::u32string(1, char32_t(U'0' + i % 10)) + U" text"; }

// An empty table of n cells (ten columns) in a story of its own.
struct EmptyTable {
    explicit EmptyTable(int32 cells)
    {
        db = docs.New("Fill", 600, 800);
        docs.AddSpread(1);
        story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 590, 790), "before\rafter"));
        table = tables.Insert(story, 7, cells / kFillColumns, kFillColumns, 40);
    }
    d::Driver driver;
    d::Documents docs{driver};
    d::Tables tables{driver};
    IDataBase* db = nullptr;
    UID story, table;
};

void BM_FillCells(benchmark::State& state)
{
    const auto n = static_cast<int32>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            EmptyTable f(n);
            InterfacePtr<ITextModel> text(UIDRef(f.db, f.story), UseDefaultIID());
            InterfacePtr<ITableTextContainer> container(UIDRef(f.db, f.table), UseDefaultIID());
            InterfacePtr<ITableModel> model(UIDRef(f.db, f.table), UseDefaultIID());
            state.ResumeTiming();
            for (int32 cell = 1; cell <= n; ++cell) {
                int32 start = -1;
                container->GetCellTextSpan(model->GetGridID({(cell - 1) / kFillColumns, (cell - 1) % kFillColumns}), &start);
                const WideString words(CellWords(cell));
                if (text->Insert(start, &words) != kSuccess) throw std::runtime_error("a cell took no text");
            }
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["ns_per_cell"] = bench::NanosecondsPer(n);
}
BENCHMARK(BM_FillCells)->Apply([](auto* b) { Series(b, {100, 1000, 10000}); });

void BM_FillCellsBound(benchmark::State& state)
{
    const auto n = static_cast<int32>(state.range(0));
    for (auto _ : state) {
        std::u32string story = U"before\r";
        story += char32_t(0x16);
        story += U"after\r";
        for (int32 cell = 1; cell <= n; ++cell) {
            story += CellWords(cell);
            story += U'\r';
        }
        benchmark::DoNotOptimize(story.data());
    }
    state.counters["ns_per_cell"] = bench::NanosecondsPer(n);
}
BENCHMARK(BM_FillCellsBound)->Apply([](auto* b) { Series(b, {100, 1000, 10000}); });

// k tables of 5 x 3 filled cells, each in a paragraph of its own, in one story.
struct ManyTables {
    explicit ManyTables(int32 k)
    {
        db = docs.New("Tables", 600, 800);
        docs.AddSpread(1);
        std::string paragraphs;
        for (int32 i = 0; i < k; ++i) paragraphs += "table " + std::to_string(i) + "\r";
        story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 590, 790), paragraphs));
        std::vector<std::string> grid;
        for (int32 r = 0; r < 5; ++r) grid.push_back("r" + std::to_string(r) + "|alpha|beta");
        // From the last paragraph back, so that each anchor's index stays where the text put it.
        int32 at = 0;
        std::vector<int32> starts;
        for (int32 i = 0; i < k; ++i) {
            starts.push_back(at);
            at += static_cast<int32>(("table " + std::to_string(i) + "\r").size());
        }
        for (int32 i = k - 1; i >= 0; --i) all.push_back(tables.InsertGrid(story, starts[static_cast<std::size_t>(i)], grid, 60));
    }
    d::Driver driver;
    d::Documents docs{driver};
    d::Tables tables{driver};
    IDataBase* db = nullptr;
    UID story;
    std::vector<UID> all;
};

void BM_DeleteRowOfMany(benchmark::State& state)
{
    const auto k = static_cast<int32>(state.range(0));
    ManyTables f(k);
    InterfacePtr<ITableCommands> cmds(UIDRef(f.db, f.all[f.all.size() / 2]), UseDefaultIID());
    for (auto _ : state) {
        if (cmds->DeleteRows(RowRange{2, 1}) != kSuccess) throw std::runtime_error("the row stayed");
        state.PauseTiming();
        f.docs.Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteRowOfMany)->Apply([](auto* b) { Series(b, {10, 100, 1000}); });

void BM_DeleteRowOfManyBound(benchmark::State& state)
{
    const auto k = static_cast<int32>(state.range(0));
    const std::u32string cells = U"r2\ralpha\rbeta\r";
    std::u32string table;
    for (int32 r = 0; r < 5; ++r) table += U"r" + std::u32string(1, char32_t(U'0' + r)) + U"\ralpha\rbeta\r";
    std::u32string all;
    for (int32 i = 0; i < k; ++i) all += table;
    const std::size_t at = static_cast<std::size_t>(k / 2) * table.size() + 2 * cells.size();
    for (auto _ : state) {
        all.erase(at, cells.size());
        benchmark::DoNotOptimize(all.data());
        state.PauseTiming();
        all.insert(at, cells);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteRowOfManyBound)->Apply([](auto* b) { Series(b, {10, 100, 1000}); });

// Filler with a marked range "##noteN%%" every sixty characters or so, a paragraph every ten.
std::string MarkedText(int32 n)
{
    std::string text;
    for (int32 i = 0; i < n; ++i) {
        text += "Typesetting and more filler words here, ";
        text += "##note" + std::to_string(i) + "%%";
        if (i % 10 == 9) text += "\r";
    }
    return text;
}

// A story of n marked ranges.
struct MarkedStory {
    explicit MarkedStory(int32 n)
    {
        IDataBase* db = docs.New("Notes", 600, 800);
        docs.AddSpread(1);
        story = UIDRef(db, docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 590, 790), MarkedText(n))));
    }
    // Times `work` run in a command sequence; the roll-back that follows is not timed.
    template <class Work>
    void TimeRolledBack(benchmark::State& state, Work work)
    {
        for (auto _ : state) {
            IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
            const SequenceMark mark = CmdUtils::SetSequenceMark(seq);
            const int32 result = work();
            CmdUtils::EndCommandSequence(seq);
            state.PauseTiming();
            CmdUtils::RollBackCommandSequence(seq, mark);
            if (result != 0) throw std::runtime_error("the conversion failed");
            state.ResumeTiming();
        }
    }
    d::Driver driver;
    d::Documents docs{driver};
    UIDRef story;
};

void BM_NotesFromMarks(benchmark::State& state)
{
    const auto n = static_cast<int32>(state.range(0));
    MarkedStory f(n);
    f.TimeRolledBack(state, [&] { return MarkedStoryToFootnotes(f.story, UIDRef(), UIDRef(), WideString("##"), WideString("%%"), kFalse); });
    state.counters["ns_per_note"] = bench::NanosecondsPer(n);
}
BENCHMARK(BM_NotesFromMarks)->Apply([](auto* b) { Series(b, {100, 1000, 10000}); });

// The other way: n footnotes made marked text again (the footnotes made from marks outside the timing).
void BM_MarksFromNotes(benchmark::State& state)
{
    const auto n = static_cast<int32>(state.range(0));
    MarkedStory f(n);
    if (MarkedStoryToFootnotes(f.story, UIDRef(), UIDRef(), WideString("##"), WideString("%%"), kFalse) != 0) {
        throw std::runtime_error("the notes were not made");
    }
    InterfacePtr<ITextModel> model(f.story, UseDefaultIID());
    f.TimeRolledBack(state, [&] {
        return FootnotesToMarkedRange(model.get(), WholeStoryRange(model.get()), kInvalidUID, WideString("##"), WideString("%%"));
    });
    state.counters["ns_per_note"] = bench::NanosecondsPer(n);
}
BENCHMARK(BM_MarksFromNotes)->Apply([](auto* b) { Series(b, {100, 1000, 10000}); });

void BM_NotesFromMarksBound(benchmark::State& state)
{
    const auto n = static_cast<int32>(state.range(0));
    const std::string utf8 = MarkedText(n);
    const std::u32string text(utf8.begin(), utf8.end());  // ASCII
    for (auto _ : state) {
        std::u32string main, notes;
        main.reserve(text.size());
        std::size_t from = 0;
        for (std::size_t open = text.find(U"##"); open != std::u32string::npos; open = text.find(U"##", from)) {
            const std::size_t close = text.find(U"%%", open);
            main.append(text, from, open - from);
            main += char32_t(4);
            notes += char32_t(4);
            notes.append(text, open + 2, close - open - 2);
            notes += U'\r';
            from = close + 2;
        }
        main.append(text, from);
        benchmark::DoNotOptimize(main.data());
        benchmark::DoNotOptimize(notes.data());
    }
    state.counters["ns_per_note"] = bench::NanosecondsPer(n);
}
BENCHMARK(BM_NotesFromMarksBound)->Apply([](auto* b) { Series(b, {100, 1000, 10000}); });

// One column of n filled rows, as the runner's table-show shows a table.
struct OneColumn {
    explicit OneColumn(int32 rows)
    {
        docs.New("Show", 600, 800);
        docs.AddSpread(1);
        const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 590, 790), ""));
        for (int32 r = 0; r < rows; ++r) texts.push_back("row " + std::to_string(r));
        table = tables.InsertGrid(story, 0, texts, 60);
    }
    d::Driver driver;
    d::Documents docs{driver};
    d::Tables tables{driver};
    std::vector<std::string> texts;
    UID table;
};

void BM_ShowTable(benchmark::State& state)
{
    OneColumn f(static_cast<int32>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(f.tables.Grid(f.table).data());
    state.counters["ns_per_cell"] = bench::NanosecondsPer(static_cast<double>(state.range(0)));
}

// The bound: the same cell texts as code points (ASCII), each copied into a line of bytes by the standard library.
void BM_ShowTableBound(benchmark::State& state)
{
    std::vector<std::u32string> cells;
    for (int32 r = 0; r < state.range(0); ++r) {
        const std::string text = "row " + std::to_string(r);
        cells.emplace_back(text.begin(), text.end());  // ASCII
    }
    for (auto _ : state) {
        std::vector<std::string> lines;
        for (const std::u32string& cell : cells) lines.emplace_back(cell.begin(), cell.end());
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["ns_per_cell"] = bench::NanosecondsPer(static_cast<double>(state.range(0)));
}

// The two alternate, size by size.
const bool gShowTableSeries = bench::RegisterAlternating("BM_ShowTable", BM_ShowTable, "BM_ShowTableBound", BM_ShowTableBound);

}  // namespace

BENCHMARK_MAIN();
