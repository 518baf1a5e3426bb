// A Chinese index and a table tidied at book scale, each beside the same work on plain standard containers
// measured in the same run (a bound no document model can beat), as growth series of 1,000, 10,000 and
// 100,000 items.
//
//   ChineseIndex/n        n topics of two characters over a story of 10 n characters in threaded frames, made
//                         the way the index tool makes them (topic, page entry, page reference and its page
//                         numbers, one command each), then the whole index updated. Bound: IndexInMap/n, the
//                         same topics' keys folded and put into a std::map with their references, each entry's
//                         references found again.
//   DeleteRowsHolding/n   the rows of a table of n cells (five columns) that hold a text deleted through the
//                         table tool (every third row), one command; the undo is not timed. Bound:
//                         EraseRowsInVectors/n, the same rows erased from a vector of rows of cell texts.
//   MergeDownColumns/n    a table of n cells (five columns, every other row empty) merged down its columns by
//                         the table tool (each empty cell joins the one above it), one command; the undo is not
//                         timed. Bound: JoinInVectors/n, the same runs joined in a vector of rows.
//   UnmergeAll/n          the merged cells of that table (n / 2 cells, each two rows high) unmerged by the
//                         table tool, one command. Bound: the same JoinInVectors/n.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Documents.h"
#include "GrowthSeries.h"
#include "Tables.h"
#include "common/CommandSequence.h"
#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/document/IIndex.h"
#include "host/document/ITextModel.h"
#include "tools/chinese/ChineseIndexBuild.h"
#include "tools/tables/RowColumnOperations.h"
#include "tools/tables/TableTidying.h"

namespace {

namespace d = host::driver;

void Series(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->ComputeStatistics("min", bench::Min);
    for (int n : {1000, 10000, 100000}) b->Arg(n);
}

// The i-th topic: two characters of U+4E00.. and a sort key of two syllables, as a 32-bit LCG picks them
// (about one topic in three repeats an earlier one, as words in a book do).
struct Word {
    std::u32string text;
    std::string key;
};
std::vector<Word> Words(int n)
{
    static const char* const syllables[] = {"A1", "BA2", "CHENG2", "DA4", "ER4", "FANG1", "GUO2", "HE2", "JIA1", "KAN4", "LI3",
                                            "MA3", "NI3", "OU1", "PING2", "QING1", "REN2", "SHI4", "TIAN1", "WEN2", "XUE2", "YI1", "ZHONG1"};
    std::vector<Word> words;
    uint32 seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    const uint32 kinds = static_cast<uint32>(n) * 2 / 3 + 1;
    for (int i = 0; i < n; ++i) {
        const uint32 k = next() % kinds;
        const uint32 a = k % 20902, b = (k * 7 + 3) % 20902;
        words.push_back({std::u32string{char32_t(0x4E00 + a), char32_t(0x4E00 + b)},
                         std::string(syllables[a % 23]) + ",0" + std::to_string(a % 9 + 1) + ";" + syllables[b % 23] + ",0" +
                             std::to_string(b % 9 + 1)});
    }
    return words;
}

// A story of ten characters per word (the word, then eight of filler and a return) in enough threaded frames.
struct IndexFixture {
    explicit IndexFixture(const std::vector<Word>& words)
    {
        db = docs.New("Index", 600, 800);
        const int frames = 1 + static_cast<int>(words.size()) / 250;
        UID previous;
        for (int i = 0; i < frames; ++i) {
            docs.AddSpread(1);
            const UID frame = docs.AddTextFrame(i + 1, PMRect(10, 10, 590, 790), "");
            if (previous.IsValid()) docs.Link(previous, frame);
            else first = frame;
            previous = frame;
        }
        story = docs.StoryOf(first);
        std::u32string text;
        for (const Word& w : words) text += w.text + U"的文字和排版。\r";
        InterfacePtr<ITextModel> model(UIDRef(db, story), UseDefaultIID());
        const WideString all(text);
        model->Insert(0, &all);
    }
    d::Driver driver;
    d::Documents docs{driver};
    IDataBase* db = nullptr;
    UID first, story;
};

void BM_ChineseIndex(benchmark::State& state)
{
    const std::vector<Word> words = Words(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        {
            IndexFixture f(words);
            state.ResumeTiming();
            CreateDocumentIndex(UIDRef(f.db, f.db->GetRootUID()));
            InterfacePtr<IIndexUtils> utils(GetExecutionContextSession(), UseDefaultIID());
            const UIDRef index = utils->GetIndexOf(UIDRef(f.db, f.db->GetRootUID()));
            for (std::size_t i = 0; i < words.size(); ++i) {
                const WideString texts[1] = {WideString(words[i].text)}, keys[1] = {WideString(words[i].key.c_str())};
                const UIDRef entry = CreateIndexTopic(index, 1, texts, keys);
                const auto at = static_cast<int32>(i * 10);
                if (!entry.IsValid() || InsertIndexPageReference(entry, UIDRef(f.db, f.story), TextRangeRecord(at, at + 2)) != 0 ||
                    RunIndexEntryCommand(entry) != 0) {
                    state.SkipWithError("an index command failed");
                    break;
                }
            }
            utils->UpdateIndex(4, index, kTrue);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChineseIndex)->Apply(Series);

void BM_IndexInMap(benchmark::State& state)
{
    const std::vector<Word> words = Words(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        using Key = std::tuple<std::u32string, std::string, std::u32string>;
        std::map<Key, std::vector<std::pair<int32, int32>>> index;
        for (std::size_t i = 0; i < words.size(); ++i) {
            std::u32string folded(words[i].key.begin(), words[i].key.end());
            for (char32_t& c : folded) {
                if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
            }
            const auto at = static_cast<int32>(i * 10);
            auto& refs = index[Key{std::move(folded), words[i].key, words[i].text}];
            refs.emplace_back(at, at + 2);
            benchmark::DoNotOptimize(refs.size());
        }
        std::size_t pages = 0;
        for (const auto& [key, refs] : index) pages += refs.size();
        benchmark::DoNotOptimize(pages);
    }
}
BENCHMARK(BM_IndexInMap)->Apply(Series);

constexpr int kColumns = 5;

// Rows of five cells; every third row holds the text "drop" in its second cell.
std::vector<std::string> RowsOf(int cells)
{
    std::vector<std::string> grid;
    for (int r = 0; r < cells / kColumns; ++r) {
        grid.push_back("row " + std::to_string(r) + (r % 3 == 0 ? "|drop|" : "|keep|") + "beta|gamma|" + std::to_string(r * 7));
    }
    return grid;
}

struct TableFixture {
    explicit TableFixture(const std::vector<std::string>& grid)
    {
        db = docs.New("Table", 600, 800);
        docs.AddSpread(1);
        story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 590, 790), ""));
        table = tables.InsertGrid(story, 0, grid, 100);
    }
    d::Driver driver;
    d::Documents docs{driver};
    d::Tables tables{driver};
    IDataBase* db = nullptr;
    UID story, table;
};

// The grid's rows as vectors of cell texts.
std::vector<std::vector<std::u32string>> CellsOf(const std::vector<std::string>& grid)
{
    std::vector<std::vector<std::u32string>> rows;
    for (const std::string& line : grid) {
        std::vector<std::u32string> cells(1);
        for (char c : line) {
            if (c == '|') cells.emplace_back();
            else cells.back() += char32_t(c);
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

void BM_DeleteRowsHolding(benchmark::State& state)
{
    const std::vector<std::string> grid = RowsOf(static_cast<int>(state.range(0)));
    TableFixture f(grid);
    UIDList tables(f.db);
    tables.Append(f.table);
    const MatchInputs drop{WideString("drop"), {}, {}, {}, {}};
    for (auto _ : state) {
        int32 result = 1;
        RunInCommandSequence([&] { return result = DeleteMatchingRowsIn(tables, drop); }, PMString("Table"));
        if (result != 0) state.SkipWithError("the rows were not deleted");
        state.PauseTiming();
        f.docs.Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteRowsHolding)->Apply(Series);

void BM_EraseRowsInVectors(benchmark::State& state)
{
    const std::vector<std::vector<std::u32string>> rows = CellsOf(RowsOf(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::vector<std::u32string>> table = rows;
        state.ResumeTiming();
        std::erase_if(table, [](const std::vector<std::u32string>& row) {
            for (const std::u32string& cell : row) {
                if (cell.find(U"drop") != std::u32string::npos) return true;
            }
            return false;
        });
        benchmark::DoNotOptimize(table.size());
    }
}
BENCHMARK(BM_EraseRowsInVectors)->Apply(Series);

// Rows of five cells; every other row is empty.
std::vector<std::string> RunsOf(int cells)
{
    std::vector<std::string> grid;
    for (int r = 0; r < cells / kColumns; ++r) grid.push_back(r % 2 ? "||||" : "a" + std::to_string(r) + "|b|c|d|e");
    return grid;
}

void BM_MergeDownColumns(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0)) / kColumns;
    TableFixture f(RunsOf(static_cast<int>(state.range(0))));
    const UIDRef table(f.db, f.table);
    for (auto _ : state) {
        int32 result = 1;
        RunInCommandSequence([&] { return result = RunPassDownColumns(table, GridArea{0, 0, rows, kColumns}); }, PMString("Table"));
        if (result != 0) state.SkipWithError("the cells were not merged");
        state.PauseTiming();
        f.docs.Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MergeDownColumns)->Apply(Series);

void BM_UnmergeAll(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0)) / kColumns;
    TableFixture f(RunsOf(static_cast<int>(state.range(0))));
    const UIDRef table(f.db, f.table);
    for (auto _ : state) {
        state.PauseTiming();
        RunInCommandSequence([&] { return RunPassDownColumns(table, GridArea{0, 0, rows, kColumns}); }, PMString("Table"));
        state.ResumeTiming();
        int32 result = 1;
        RunInCommandSequence([&] { return result = UnmergeCells(table); }, PMString("Table"));
        if (result != 0) state.SkipWithError("the cells were not unmerged");
        state.PauseTiming();
        f.docs.Undo();
        f.docs.Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UnmergeAll)->Apply(Series);

void BM_JoinInVectors(benchmark::State& state)
{
    const std::vector<std::vector<std::u32string>> rows = CellsOf(RunsOf(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::vector<std::u32string>> table = rows;
        state.ResumeTiming();
        // Each empty cell joins the non-empty one above it; joined cells leave the row as spans of two.
        std::vector<std::vector<std::pair<std::u32string, int>>> joined(table.size());
        for (std::size_t c = 0; c < kColumns; ++c) {
            std::size_t anchor = 0;
            for (std::size_t r = 0; r < table.size(); ++r) {
                if (!table[r][c].empty() || r == 0) {
                    anchor = r;
                    joined[r].emplace_back(std::move(table[r][c]), 1);
                } else {
                    ++joined[anchor].back().second;
                }
            }
        }
        benchmark::DoNotOptimize(joined.data());
    }
}
BENCHMARK(BM_JoinInVectors)->Apply(Series);

}  // namespace

BENCHMARK_MAIN();
