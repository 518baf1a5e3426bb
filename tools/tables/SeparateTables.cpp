#include "tools/tables/SeparateTables.h"

#include "common/TableHelpers.h"
#include "common/WidgetHelpers.h"
#include "tools/tables/TableScope.h"
#include "common/ids/TableToolIDs.h"

int32 SeparateTablesInList(const UIDList& tables)
{
    return ForEachTable(tables, tables.Length() - 1, false, [](const UIDRef& table) { return IsolateTable(table) != 0 ? 1 : 0; });
}

int32 SeparateTablesFromText(IPanelControlData* panel)
{
    TableScope scope = TableScope::Document;
    if (IsWidgetChecked(panel, TableWidget(0x18F))) scope = TableScope::Selection;
    else if (IsWidgetChecked(panel, TableWidget(0x18E))) scope = TableScope::Story;
    else if (!IsWidgetChecked(panel, TableWidget(0x18D))) return SeparateTablesInList(UIDList());
    return SeparateTablesInList(CollectScopeTables(scope));
}

int32 SeparateTablesInDocument() { return SeparateTablesInList(CollectScopeTables(TableScope::Document)); }
