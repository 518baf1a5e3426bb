/*
 * Gives tables their own paragraphs by running IsolateTable over a table list; the page handler
 * and the whole-document entry differ only in how they collect that list.
 */
#include "tools/tables/SeparateTables.h"

#include "common/TableHelpers.h"
#include "common/WidgetHelpers.h"
#include "tools/tables/TableScope.h"
#include "common/ids/TableToolIDs.h"
#include "common/ids/WidgetIDs.h"

int32 SeparateTablesInList(const UIDList& tables)
{
    // Any nonzero code from IsolateTable becomes 1, so the loop sees a single failure value.
    return ForEachTable(tables, tables.Length() - 1, false, [](const UIDRef& table) { return IsolateTable(table) != 0 ? 1 : 0; });
}

int32 SeparateTablesFromText(IPanelControlData* panel)
{
    TableScope scope = TableScope::Document;
    // With none of the three options on, an empty list goes in.
    if (IsWidgetChecked(panel, kTblSeparateSelectionWidgetID)) scope = TableScope::Selection;
    else if (IsWidgetChecked(panel, kTblSeparateStoryWidgetID)) scope = TableScope::Story;
    else if (!IsWidgetChecked(panel, kTblSeparateDocumentWidgetID)) return SeparateTablesInList(UIDList());
    return SeparateTablesInList(CollectScopeTables(scope));
}

int32 SeparateTablesInDocument() { return SeparateTablesInList(CollectScopeTables(TableScope::Document)); }
