// Table edits and table layout on large tables. Baseline: typing one character into a cell of the same table
// (one text edit of the story). Deleting a row rewrites the cell threads after the main thread, so its cost
// grows with the table's text; composing lays out every row.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Documents.h"
#include "Tables.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/ITable.h"
#include "host/document/ITextModel.h"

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

}  // namespace

BENCHMARK_MAIN();
