/*
 * Searches the text of a single table with a pattern and reports the result as cells, runs of
 * rows, runs of columns or a yes/no flag. The public searches begin with Prepare, which fills a
 * TableText and settles the table-style filter before any text is looked at. From there two paths
 * exist: FindMatchingCells runs one find over the whole table range and maps the hits back through
 * CellAtTextIndex, while the others go cell by cell through SearchCell and leave a row, a column
 * or the table at its first match. Output vectors are appended to, not cleared.
 */
#include "tools/tables/CellMatching.h"

#include <set>

#include "common/FindEngine.h"
#include "common/TableHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ITextModel.h"

namespace {

// The engine's options for every table search: off, on, on, on, on, off, off, on.
int32 GrepAll(TextRangeList& hits, const MatchInputs& in, ITextModel* story, const TextRangeRecord& range, IDataBase* db)
{
    const UIDRef para(db, in.paragraphStyle), chars(db, in.characterStyle);
    return FindAllGrep(hits, in.pattern, story, &range, &para, &chars, kFalse, kTrue, kTrue, kTrue, kTrue, kFalse, kFalse, kTrue);
}

// Passes the same option list as GrepAll, so that the per-cell and the whole-table searches read a
// pattern alike. A change to one list belongs in the other.
int32 GrepFirst(TextRangeRecord& hit, const MatchInputs& in, ITextModel* story, const TextRangeRecord& range, IDataBase* db)
{
    const UIDRef para(db, in.paragraphStyle), chars(db, in.characterStyle);
    return FindFirstGrep(&hit, in.pattern, story, &range, &para, &chars, kFalse, kTrue, kTrue, kTrue, kTrue, kFalse, kFalse, kTrue);
}

// The table's model and its cell text, ready for cell searches.
struct TableText {
    InterfacePtr<ITableModel> model;
    InterfacePtr<ITableTextContainer> container;
    InterfacePtr<ITextModel> story;
};

// 1: the table cannot be searched; -1: the table filter rules the table out; 0: ready.
int32 Prepare(TableText& t, const UIDRef& table, const MatchInputs& in)
{
    if (!table.GetDataBase()) return 1;
    t.model = InterfacePtr<ITableModel>(table, UseDefaultIID());
    if (!t.model) return 1;
    // An invalid filter style means no filter. With a filter set, a table that offers no style
    // access counts as ruled out (-1), which the callers turn into success with no result, not
    // into a failure.
    if (in.tableStyle.IsValid()) {
        InterfacePtr<ITableStyleAccess> styles(table, UseDefaultIID());
        if (!styles || styles->GetTableStyle() != in.tableStyle) return -1;
    }
    t.container = InterfacePtr<ITableTextContainer>(table, UseDefaultIID());
    if (!t.container) return 1;
    t.story = InterfacePtr<ITextModel>(t.container->QueryTextModel());
    return t.story ? 0 : 1;
}

bool CellStyleMatches(const ITableModel* model, const GridAddress& cell, const MatchInputs& in)
{
    // Without a filter the cell passes before style access is asked for, so a table lacking that
    // interface can still match.
    if (!in.cellStyle.IsValid()) return true;
    InterfacePtr<ITableStyleAccess> styles(model, UseDefaultIID());
    return styles && styles->GetCellStyle(cell) == in.cellStyle;
}

// The first hit in a cell's text: 1 on a failing find, else 0 with `matched` set for a hit that is not empty.
int32 SearchCell(bool& matched, const TableText& t, const GridAddress& cell, const MatchInputs& in, IDataBase* db)
{
    matched = false;
    int32 start = 0;
    const int32 length = t.container->GetCellTextSpan(t.model->GetGridID(cell), &start);
    // An empty cell is a plain non-match: no find is run on it, even for a pattern that could
    // match empty text.
    if (length <= 0) return 0;
    if (!CellStyleMatches(t.model.get(), cell, in)) return 0;
    TextRangeRecord hit;
    // The range is half-open: a cell starting at 40 with length 5 is searched as 40 to 45.
    if (GrepFirst(hit, in, t.story.get(), TextRangeRecord(start, start + length), db) != 0) return 1;
    matched = hit.end > hit.start;
    return 0;
}

template <class Range>
void AddToRuns(std::vector<Range>& runs, int32 at)
{
    // Must be called with ascending values, each given once. Rows 2, 3 and 5 give the runs {2, 2}
    // and {5, 1}; a repeated 3 would start a second run that overlaps the first.
    if (!runs.empty() && runs.back().End() == at) {
        ++runs.back().count;
    } else {
        runs.push_back(Range{at, 1});
    }
}

}  // namespace

UID GetTableStyle(const ITableModel* table)
{
    InterfacePtr<ITableStyleAccess> styles(table, UseDefaultIID());
    return styles ? styles->GetTableStyle() : kInvalidUID;
}

UID GetCellStyleAt(const ITableModel* table, const GridAddress& cell)
{
    InterfacePtr<ITableStyleAccess> styles(table, UseDefaultIID());
    return styles ? styles->GetCellStyle(cell) : kInvalidUID;
}

GridAddress CellAtTextIndex(const ITextModel* story, int32 index)
{
    if (!story) return {};
    int32 start = 0, end = 0;
    UID owner;
    // The owner of the story thread is tried as a table. If it has no table model or text
    // container, the index lies outside table text and the empty address is returned.
    if (!story->GetStoryThreadRange(index, &start, &end, &owner)) return {};
    const UIDRef table(story->GetStoryRef().GetDataBase(), owner);
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    InterfacePtr<ITableTextContainer> container(table, UseDefaultIID());
    if (!model || !container) return {};
    for (int32 n = 0; n < model->GetCellCount(); ++n) {
        const GridAddress cell = model->GetNthCell(n);
        int32 s = 0;
        const int32 length = container->GetCellTextSpan(model->GetGridID(cell), &s);
        // Start inclusive, end exclusive: a cell at 10 with length 4 holds 10 to 13. A cell of
        // length 0 therefore holds no index.
        if (s <= index && index < s + length) return cell;
    }
    return {};
}

int32 FindMatchingCells(std::vector<GridAddress>& cells, const UIDRef& table, const MatchInputs& in)
{
    TableText t;
    const int32 ready = Prepare(t, table, in);
    if (ready != 0) return ready == -1 ? 0 : 1;
    UIDRef storyRef;
    const TextRangeRecord range = GetTableTextRange(table, &storyRef);
    if (!storyRef.IsValid()) return 1;
    TextRangeList hits;
    if (GrepAll(hits, in, t.story.get(), range, table.GetDataBase()) != 0) return 1;
    // The set drops repeated cells, while the output vector keeps the order of first hits, which
    // the set's own sorting would lose.
    std::set<GridAddress> taken;
    for (const TextRangeRecord& hit : hits) {
        const GridAddress cell = CellAtTextIndex(t.story.get(), hit.start);
        // A hit that starts in no cell of a table has no address to report and is passed over.
        if (cell.row == kBadCoord && cell.col == kBadCoord) continue;
        if (in.cellStyle.IsValid() && GetCellStyleAt(t.model.get(), cell) != in.cellStyle) continue;
        if (!taken.insert(cell).second) continue;
        cells.push_back(cell);
    }
    return 0;
}

int32 FindMatchingRows(std::vector<RowRange>& rows, const UIDRef& table, const MatchInputs& in)
{
    TableText t;
    const int32 ready = Prepare(t, table, in);
    if (ready != 0) return ready == -1 ? 0 : 1;
    int32 skipTo = -1;  // a matched row: its remaining cells are not searched
    for (int32 n = 0; n < t.model->GetCellCount(); ++n) {
        const GridAddress cell = t.model->GetNthCell(n);
        // Relies on the model numbering its cells row by row. A match in row 3 sets skipTo to 4,
        // so further cells of row 3 are skipped; this also gives AddToRuns its ascending rows
        // without repeats.
        if (cell.row < skipTo) continue;
        bool matched = false;
        if (SearchCell(matched, t, cell, in, table.GetDataBase()) != 0) return 1;
        if (!matched) continue;
        AddToRuns(rows, cell.row);
        skipTo = cell.row + 1;
    }
    return 0;
}

int32 AnyCellMatches(int16& found, const UIDRef& table, const MatchInputs& in)
{
    // Set before anything can fail, so the caller reads 0 on the error paths too.
    found = 0;
    TableText t;
    const int32 ready = Prepare(t, table, in);
    if (ready != 0) return ready == -1 ? 0 : 1;
    for (int32 n = 0; n < t.model->GetCellCount(); ++n) {
        bool matched = false;
        if (SearchCell(matched, t, t.model->GetNthCell(n), in, table.GetDataBase()) != 0) return 1;
        if (matched) {
            found = 1;
            return 0;
        }
    }
    return 0;
}

int32 FindMatchingColumns(std::vector<ColRange>& cols, const UIDRef& table, const MatchInputs& in)
{
    TableText t;
    const int32 ready = Prepare(t, table, in);
    if (ready != 0) return ready == -1 ? 0 : 1;
    const int32 rowCount = t.model->GetTotalRows().count;
    const int32 colCount = t.model->GetTotalCols().count;
    for (int32 c = 0; c < colCount; ++c) {
        for (int32 r = 0; r < rowCount; ++r) {
            const GridAddress at{r, c};
            // The loops try every pair of row and column, so pairs the model does not accept as a
            // cell address have to be passed over.
            if (!t.model->IsValidGridAddress(at)) continue;
            bool matched = false;
            if (SearchCell(matched, t, at, in, table.GetDataBase()) != 0) return 1;
            if (!matched) continue;
            // A run grows when it ends at the cell's left column.
            const int32 left = t.model->GetCellArea(at).leftCol;
            if (!cols.empty() && cols.back().End() == left) ++cols.back().count;
            else cols.push_back(ColRange{c, 1});
            // One match settles the column; going on would count it again.
            break;
        }
    }
    return 0;
}
