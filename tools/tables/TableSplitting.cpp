/*
 * Splits a table by duplicating it after itself and deleting complementary parts of the two. The
 * cursor's cell is found first, then the copy is made, and only then do rows or columns go. A
 * failure past the copy therefore leaves the story changed until the caller rolls back. Both
 * splits share one preparation step, which supplies the table, its copy and the cell.
 */
#include "tools/tables/TableSplitting.h"

#include "common/DocumentHelpers.h"
#include "common/TableHelpers.h"
#include "common/WidgetHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/ISelection.h"
#include "host/document/ITextModel.h"
#include "host/document/Utils.h"
#include "tools/tables/TableCommandLayer.h"

GridAddress CursorCell(UIDRef* table)
{
    Utils<ISelectionUtils> selection;
    if (selection) {
        InterfacePtr<ITableTarget> target(selection->QueryActiveTableSelection());
        if (target && target->GetTable().IsValid()) {
            if (table) *table = target->GetTable();
            return target->GetCurrentCell();
        }
    }
    UIDRef storyRef;
    const TextRangeRecord range = GetSelectedTextRange(&storyRef);
    InterfacePtr<ITextModel> story(storyRef, UseDefaultIID());
    if (!story) return {};
    int32 threadStart = 0, threadEnd = 0;
    UID owner;
    // A cell's text is a story thread of its own, owned by its table. An owner without a table
    // model means that the cursor is not in a cell.
    if (!story->GetStoryThreadRange(range.start, &threadStart, &threadEnd, &owner)) return {};
    const UIDRef tableRef(storyRef.GetDataBase(), owner);
    InterfacePtr<ITableModel> model(tableRef, UseDefaultIID());
    if (!model) return {};
    // Written before the cell is looked for, so a caller can get a valid table together with a bad
    // cell and has to test both.
    if (table) *table = tableRef;
    InterfacePtr<ITableTextContainer> container(tableRef, UseDefaultIID());
    if (!container) return {};
    for (int32 r = 0; r < model->GetTotalRows().count; ++r) {
        for (int32 c = 0; c < model->GetTotalCols().count; ++c) {
            if (!model->IsValidGridAddress({r, c})) continue;
            const GridArea area = model->GetCellArea({r, c});
            int32 start = 0;
            // A merged cell is looked up by its top left corner; the scan then returns the first
            // address, in row order, whose cell text starts where the thread does.
            container->GetCellTextSpan(model->GetGridID({area.topRow, area.leftCol}), &start);
            if (start == threadStart) return {r, c};
        }
    }
    return {};
}

int32 CopyTextRangeTo(const UIDRef& source, const UIDRef& destination, int32 start, int32 end, int32 position, int16)
{
    InterfacePtr<ITextModelCmds> cmds(destination, UseDefaultIID());
    if (!cmds) return 1;
    InterfacePtr<ICommand> paste(cmds->CopyTextCmd(source, start, end, position));
    return paste ? CmdUtils::ProcessCommand(paste.get()) : 1;
}

int32 DuplicateTableAtAnchor(const UIDRef& table, UIDRef* copy)
{
    UIDRef storyRef;
    const TextRangeRecord anchor = GetTableAnchorRange(table, &storyRef);
    InterfacePtr<ITextModel> story(storyRef, UseDefaultIID());
    if (!story) return 1;
    const WideString cr(std::u32string(1, U'\r'));
    if (story->Insert(anchor.end, &cr) != kSuccess) return 1;
    // With the anchor at 10 to 11, the return goes in at 11 and the copy at 12. The source range
    // stays right because both insertions come after it.
    if (CopyTextRangeTo(storyRef, storyRef, anchor.start, anchor.end, anchor.end + 1, 0) != kSuccess) return 1;
    InterfacePtr<ITableList> list(storyRef, UseDefaultIID());
    const UID made = list ? list->GetTableAnchoredAt(anchor.end + 1) : kInvalidUID;
    // `copy` is written only when the list knows a table at the pasted anchor.
    if (made.IsValid() && copy) *copy = UIDRef(storyRef.GetDataBase(), made);
    return 0;
}

namespace {

const PMString kNoHeaderSplit("不允许拆分表头、表尾");

// Checks the cursor, duplicates the table; 1 when there is no cursor cell or the duplicate fails.
int32 Prepare(UIDRef& table, UIDRef& copy, GridAddress& cell)
{
    cell = CursorCell(&table);
    if (!table.IsValid() || cell.col == kBadCoord) return 1;
    return DuplicateTableAtAnchor(table, &copy);
}

}  // namespace

int32 SplitTableAtCursorRow()
{
    UIDRef table, copy;
    GridAddress cell;
    if (Prepare(table, copy, cell) != 0) return 1;
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    if (!model) return 1;
    const int32 rows = model->GetTotalRows().count;
    // There is nothing above row 0 to keep. The duplicate already exists by now, so the 1 counts
    // on the caller's rollback.
    if (cell.row == 0) return 1;
    // With 5 rows and the cursor in row 2, the table loses rows 2 to 4 and the copy rows 0 and 1,
    // which leaves 2 and 3 rows.
    const int32 first = DeleteRows(table, RowRange{cell.row, rows - cell.row});
    // A result of 2 is the refusal that is told to the user; other failures end the split
    // silently.
    if (first == 2) {
        ShowInformationAlert(kNoHeaderSplit);
        return 1;
    }
    if (first != 0) return 1;
    const int32 second = DeleteRows(copy, RowRange{0, cell.row});
    if (second == 0) return 0;
    if (second == 2) ShowInformationAlert(kNoHeaderSplit);
    return 1;
}

int32 SplitTableAtCursorColumn()
{
    UIDRef table, copy;
    GridAddress cell;
    if (Prepare(table, copy, cell) != 0) return 1;
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    if (!model) return 1;
    const int32 columns = model->GetTotalCols().count;
    if (cell.col == 0) return 1;
    InterfacePtr<ITableCommands> source(table, UseDefaultIID());
    // With 4 columns and the cursor in column 1, the table loses columns 1 to 3 and the copy
    // column 0.
    if (!source || source->DeleteColumns(ColRange{cell.col, columns - cell.col}) != kSuccess) return 1;
    InterfacePtr<ITableCommands> target(copy, UseDefaultIID());
    if (!target) return 1;
    return target->DeleteColumns(ColRange{0, cell.col}) == kSuccess ? 0 : 1;
}
