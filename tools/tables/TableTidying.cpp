/*
 * Removes blank rows and columns, removes repeated lines, merges empty cells into filled
 * neighbours and undoes merges. The operations first read the table model and gather the affected
 * lines or cells, then change the table in as few commands as they can, so that addresses do not
 * shift while they are being collected. Blank removal and unmerging run over a list of tables
 * taken from a scope; merging and duplicate removal work on the table of the current cell
 * selection. Results are 0 for success and nonzero for failure or a cancel.
 */
#include "tools/tables/TableTidying.h"

#include <algorithm>
#include <vector>

#include "common/DocumentHelpers.h"
#include "common/TableHelpers.h"
#include "common/TextHelpers.h"
#include "common/WidgetHelpers.h"
#include "host/base/UnicodeClass.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/ISelection.h"
#include "host/document/ITextModel.h"
#include "host/document/Utils.h"
#include "host/ui/RangeProgressBar.h"
#include "tools/tables/TableCommandLayer.h"
#include "tools/tables/TableScope.h"
#include "common/ids/TableToolIDs.h"
#include "common/ids/WidgetIDs.h"

// Tells whether a cell counts as empty. An invalid address counts as blank, so it does not keep a
// row or column alive, while a missing text container or story counts as filled, so that a failed
// lookup does not lead to a deletion.
bool16 IsBlankCell(const ITableModel* model, const GridAddress& cell, int16 deep)
{
    if (!model || !model->IsValidGridAddress(cell)) return kTrue;
    InterfacePtr<ITableTextContainer> container(model, UseDefaultIID());
    if (!container) return kFalse;
    const GridArea area = model->GetCellArea(cell);
    int32 start = 0;
    const int32 length = container->GetCellTextSpan(model->GetGridID({area.topRow, area.leftCol}), &start);
    // The length includes the cell's closing character, so 1 is an empty cell. Without `deep`,
    // longer text is filled even when it is only spaces.
    if (length < 2) return kTrue;
    if (!deep) return kFalse;
    InterfacePtr<ITextModel> story(container->QueryTextModel());
    if (!story) return kFalse;
    for (TextIterator it(story.get(), start); it.Position() < start + length; ++it) {
        const UTF32TextChar c = *it;
        if (c != kTextChar_CR && c != kTextChar_LF && !UnicodeClass::IsWhiteSpace(c)) return kFalse;
    }
    // Whitespace alone does not settle it: the area must also hold nothing but text.
    Utils<ITableUtils> utils;
    return utils && utils->AreaHoldsOnlyText(model, area);
}

// Deletes the table through the text that anchors it in its story. An empty anchor range is a
// failure, since there would be nothing to delete.
int32 DeleteWholeTable(const UIDRef& table)
{
    UIDRef storyRef;
    const TextRangeRecord anchor = GetTableAnchorRange(table, &storyRef);
    InterfacePtr<ITextModelCmds> cmds(storyRef, UseDefaultIID());
    if (!cmds || anchor.IsEmpty()) return 1;
    InterfacePtr<ICommand> del(cmds->DeleteCmd(anchor.start, anchor.Length()));
    return del ? CmdUtils::ProcessCommand(del.get()) : 1;
}

int32 DeleteEmptyRowsAndColumns(const UIDRef& table)
{
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    if (!model) return 1;
    const int32 rows = model->GetTotalRows().count;
    const int32 columns = model->GetTotalCols().count;
    std::vector<int32> blank;
    for (int32 r = rows - 1; r >= 0; --r) {
        bool all = true;
        for (int32 c = 0; c < model->GetTotalCols().count && all; ++c) all = IsBlankCell(model.get(), {r, c}, kTrue);
        if (all) blank.push_back(r);
    }
    // When all rows are blank the table itself goes, through its anchor, instead of its rows.
    if (static_cast<int32>(blank.size()) == rows) return DeleteWholeTable(table);
    std::vector<RowRange> blankRows;
    for (int32 r : blank) blankRows.push_back(RowRange{r, 1});
    // Rows that leave no body row are refused, as they were one at a time.
    const RowRange body = model->GetBodyRows();
    int32 bodyGone = 0;
    // The intersection leaves header and footer rows out of the count. With body rows 1 to 3 and
    // blank rows 0 and 2, one of three body rows goes, so the deletion is allowed.
    for (const RowRange& r : blankRows) bodyGone += (r & body).count;
    if (bodyGone > 0 && bodyGone == body.count) return 1;
    if (DeleteRowRanges(table, blankRows) != 0) return 1;
    std::vector<ColRange> blankColumns;
    for (int32 c = columns - 1; c >= 0; --c) {
        bool all = true;
        // The row count is read afresh because the blank rows are gone by now. A filled cell is
        // left in the table, so at least one column stays.
        for (int32 r = 0; r < model->GetTotalRows().count && all; ++r) all = IsBlankCell(model.get(), {r, c}, kTrue);
        if (all) blankColumns.push_back(ColRange{c, 1});
    }
    return DeleteColumnRanges(table, blankColumns) != 0 ? 1 : 0;
}

int32 UnmergeCells(const UIDRef& table)
{
    InterfacePtr<ITableCommands> cmds(table, UseDefaultIID());
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    if (!cmds || !model) return 1;
    std::vector<GridAddress> merged;
    for (int32 n = 0; n < model->GetCellCount(); ++n) {
        const GridAddress at = model->GetNthCell(n);
        // Collected before anything is unmerged, because unmerging changes the cell count and
        // numbering this loop runs on.
        if (model->GetSpanCount(at) >= 2) merged.push_back(at);
    }
    if (merged.empty()) return 0;
    return cmds->UnmergeCells(merged) == kSuccess ? 0 : 1;
}

// Gives an empty area and leaves `table` untouched when no table cells are selected, so callers
// test `table` for validity.
GridArea SelectedCellArea(UIDRef* table)
{
    Utils<ISelectionUtils> selection;
    if (!selection) return {};
    InterfacePtr<ITableTarget> target(selection->QueryActiveTableSelection());
    if (!target || !target->GetTable().IsValid()) return {};
    if (table) *table = target->GetTable();
    return target->GetSelectedArea();
}

namespace {

// The smallest area covering both. The coordinates of an empty area would count too, so callers
// test the run for emptiness first.
GridArea Bounds(const GridArea& a, const GridArea& b)
{
    return {std::min(a.topRow, b.topRow), std::min(a.leftCol, b.leftCol), std::max(a.bottomRow, b.bottomRow), std::max(a.rightCol, b.rightCol)};
}

// One pass: lines are columns (down or up) or rows (right or left) of the selection, walked over the whole
// table. Along each line, the empty cells after a non-empty one join it; every run of the pass is merged in one
// command. A cell reaching out of its line ends the run it meets and starts none.
int32 RunPass(const UIDRef& table, const GridArea& selected, bool columns, bool backwards)
{
    // Going down a column of A, empty, empty, B, empty merges rows 0 to 2 into A and rows 3 to 4
    // into B. Going up, the last empty cell has no run to join, and rows 1 to 3 merge into B while
    // A stays alone.
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    InterfacePtr<ITableCommands> cmds(table, UseDefaultIID());
    if (!model || !cmds) return 1;
    const int32 firstLine = columns ? selected.leftCol : selected.topRow;
    const int32 lastLine = columns ? selected.rightCol : selected.bottomRow;
    RangeProgressBar bar(PMString("Table"), 0, lastLine, kTrue);
    const int32 length = columns ? model->GetTotalRows().count : model->GetTotalCols().count;
    std::vector<GridArea> runs;
    bool stopped = false;
    for (int32 line = firstLine; line < lastLine && !stopped; ++line) {
        bar.SetPosition(line);
        if (bar.WasCancelled()) return 1;
        GridArea run;
        bool joined = false;
        const auto close = [&] {
            // A run that no empty cell joined is a single cell and needs no merge.
            if (joined) runs.push_back(run);
            run = GridArea{};
            joined = false;
        };
        for (int32 k = 0; k < length; ++k) {
            const int32 along = backwards ? length - 1 - k : k;
            const GridAddress p = columns ? GridAddress{along, line} : GridAddress{line, along};
            if (!model->IsValidGridAddress(p)) {
                // An invalid address ends the walk over the remaining lines too, but the open run
                // is still closed below and the runs found so far are merged.
                stopped = true;
                break;
            }
            const GridArea cell = model->GetCellArea(p);
            const bool inLine = columns ? cell.leftCol == line && cell.rightCol == line + 1 : cell.topRow == line && cell.bottomRow == line + 1;
            if (!inLine) {
                close();
            } else if (!model->IsCellContentEmpty(p)) {
                // A cell merged along the line is met once for each address it covers. If it
                // already lies inside the run it is the same cell again and must not start a new
                // one: a filled cell over rows 0 and 1 stays one run, which an empty row 2 then
                // extends.
                if (run.IsEmpty() || Bounds(run, cell) != run) {
                    close();
                    run = cell;
                }
            } else if (!run.IsEmpty() && Bounds(run, cell) != run) {
                run = Bounds(run, cell);
                joined = true;
            }
        }
        close();
    }
    if (runs.empty()) return 0;
    // Merged only after the walk, so that the cell areas read above are those from before the
    // pass.
    return cmds->MergeCellAreas(runs) == kSuccess ? 0 : 1;
}

}  // namespace

int32 RunPassDownColumns(const UIDRef& table, const GridArea& selected) { return RunPass(table, selected, true, false); }
int32 RunPassUpColumns(const UIDRef& table, const GridArea& selected) { return RunPass(table, selected, true, true); }
int32 RunPassAlongRows(const UIDRef& table, const GridArea& selected) { return RunPass(table, selected, false, false); }
int32 RunPassBackAlongRows(const UIDRef& table, const GridArea& selected) { return RunPass(table, selected, false, true); }

// Compares two cells by text without the closing character. Cells with graphic content are never
// equal, and a failed lookup gives false, which keeps the line. Two empty text cells are equal, as
// are two addresses inside one merged text cell.
bool16 CellsHaveEqualText(const ITableModel* model, const GridAddress& a, const GridAddress& b)
{
    if (!model || !model->IsValidGridAddress(a) || !model->IsValidGridAddress(b)) return kFalse;
    if (model->GetCellContentKind(a) == kGraphicCellContentBoss || model->GetCellContentKind(b) == kGraphicCellContentBoss) return kFalse;
    InterfacePtr<ITableTextContainer> container(model, UseDefaultIID());
    if (!container) return kFalse;
    InterfacePtr<ITextModel> story(container->QueryTextModel());
    if (!story) return kFalse;
    return GetThreadTextWithoutEnd(container.get(), story.get(), model->GetCellArea(a)) ==
           GetThreadTextWithoutEnd(container.get(), story.get(), model->GetCellArea(b));
}

int32 DeleteDuplicates(const UIDRef& table, bool rows)
{
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    InterfacePtr<ITableCommands> cmds(table, UseDefaultIID());
    if (!model || !cmds) return 1;
    const int32 lines = rows ? model->GetTotalRows().End() : model->GetTotalCols().End();
    const int32 across = rows ? model->GetTotalCols().End() : model->GetTotalRows().End();
    RangeProgressBar bar(PMString("Table"), 0, lines - 1, kTrue);
    if (lines < 2) return 0;
    // A line equal to the one before it goes; which lines those are does not change as others go, so that
    // all go in one command.
    std::vector<RowRange> duplicateRows;
    std::vector<ColRange> duplicateColumns;
    // Only neighbours are compared: rows A, A, B, A lose row 1 and become A, B, A. Of three equal
    // rows in a run, rows 2 and 1 go and the first stays.
    for (int32 e = lines - 1; e >= 1; --e) {
        bar.SetPosition(lines - 1 - e);
        if (bar.WasCancelled()) return 1;
        // With nothing to compare, `same` would stay true and the line would be deleted.
        if (across < 1) continue;
        bool same = true;
        for (int32 i = 0; i < across && same; ++i) {
            same = rows ? CellsHaveEqualText(model.get(), {e, i}, {e - 1, i}) : CellsHaveEqualText(model.get(), {i, e}, {i, e - 1});
        }
        if (!same) continue;
        if (rows) duplicateRows.push_back(RowRange{e, 1});
        else duplicateColumns.push_back(ColRange{e, 1});
    }
    const int32 result = rows ? DeleteRowRanges(table, duplicateRows) : DeleteColumnRanges(table, duplicateColumns);
    return result != 0 ? 1 : 0;
}

int32 DeleteEmptyRowsAndColumnsInList(const UIDList& tables)
{
    // The first table that fails ends the run, for example one whose blank rows are its whole body
    // while a header or footer row is filled; the tables after it are not visited.
    return ForEachTable(tables, tables.Length() - 1, false, [](const UIDRef& t) { return DeleteEmptyRowsAndColumns(t); });
}

int32 UnmergeCellsInList(const UIDList& tables)
{
    return ForEachTable(tables, tables.Length() - 1, false, [](const UIDRef& t) { return UnmergeCells(t); });
}

// Without a selected table there is nothing to do and the result is 0. `reverse` turns both passes
// round.
int32 MergeSelectedCellsWith(bool columns, bool rows, bool reverse)
{
    UIDRef table;
    const GridArea area = SelectedCellArea(&table);
    if (!table.IsValid()) return 0;
    int32 result = 0;
    if (columns) result = reverse ? RunPassUpColumns(table, area) : RunPassDownColumns(table, area);
    // The row pass sees the cells as the column pass left them. In a 2 by 2 table with only the
    // top left cell filled, that cell first grows over both rows; it then reaches out of its row,
    // so the row pass merges nothing.
    if (result == 0 && rows) result = reverse ? RunPassBackAlongRows(table, area) : RunPassAlongRows(table, area);
    return result != 0 ? 1 : 0;
}

int32 DeleteEmptyRowsAndColumnsInScope(IPanelControlData* panel)
{
    return DeleteEmptyRowsAndColumnsInList(
        CollectScopeTables(ReadTableScope(panel, kTblEmptyDocumentWidgetID, kTblEmptyStoryWidgetID, kTblEmptySelectionWidgetID)));
}

// Needs no panel: the scope is fixed to the front document, and without an open document the list
// is empty and the result 0.
int32 DeleteEmptyRowsInDocument() { return DeleteEmptyRowsAndColumnsInList(CollectScopeTables(TableScope::Document)); }

int32 UnmergeAllCells(IPanelControlData* panel)
{
    return UnmergeCellsInList(CollectScopeTables(
        ReadTableScope(panel, kTblUnmergeDocumentWidgetID, kTblUnmergeStoryWidgetID, kTblUnmergeSelectionWidgetID)));
}

int32 MergeSelectedCells(IPanelControlData* panel)
{
    return MergeSelectedCellsWith(IsWidgetChecked(panel, kTblMergeDownColumnsWidgetID), IsWidgetChecked(panel, kTblMergeAlongRowsWidgetID),
                                  IsWidgetChecked(panel, kTblMergeFromEndWidgetID));
}

int32 DeleteDuplicateRowsOrColumns(IPanelControlData* panel)
{
    UIDRef table;
    // Only the table is used; the lines compared are those of the whole table, not of the selected
    // area.
    SelectedCellArea(&table);
    if (!table.IsValid()) return 0;
    // When the rows button is off, columns are compared instead.
    return DeleteDuplicates(table, IsWidgetChecked(panel, kTblDuplicateRowsWidgetID));
}
