/*
 * Turns a scope choice into a list of tables and runs one operation over that list. The panel's
 * radio buttons give the scope, the scope gives the list, and the list is stepped through under a
 * progress bar. A cancel or a failed step leaves the tables already done as they are.
 */
#include "tools/tables/TableScope.h"

#include "common/DocumentHelpers.h"
#include "common/TableHelpers.h"
#include "common/WidgetHelpers.h"
#include "host/document/IDataBase.h"
#include "host/ui/RangeProgressBar.h"

UIDList CollectScopeTables(TableScope scope)
{
    IDataBase* db = GetDataBaseOrFront(nullptr);
    UIDList tables(db);
    if (!db) return tables;
    switch (scope) {
    case TableScope::Document: CollectDocumentTables(&tables, UIDRef(db, db->GetRootUID())); break;
    case TableScope::Story: {
        UIDRef story;
        GetSelectedTextRange(&story);
        CollectStoryTables(&tables, story);
        break;
    }
    case TableScope::Selection: CollectSelectedTables(&tables); break;
    }
    return tables;
}

TableScope ReadTableScope(IPanelControlData* panel, const WidgetID& document, const WidgetID& story, const WidgetID& selection)
{
    if (IsWidgetChecked(panel, document)) return TableScope::Document;
    if (IsWidgetChecked(panel, story)) return TableScope::Story;
    if (IsWidgetChecked(panel, selection)) return TableScope::Selection;
    return TableScope::Document;
}

int32 ForEachTable(const UIDList& tables, int32 last, bool lastFirst, const std::function<int32(const UIDRef&)>& step)
{
    RangeProgressBar bar(PMString("Table"), 0, last, kTrue);
    const int32 n = tables.Length();
    for (int32 k = 0; k < n; ++k) {
        bar.SetPosition(k);
        if (bar.WasCancelled()) return 1;
        // The bar moves forward in either direction: with three tables and lastFirst, k = 0, 1, 2
        // takes tables 2, 1, 0.
        const int32 result = step(tables.GetRef(lastFirst ? n - 1 - k : k));
        if (result == -1) return 0;
        if (result != 0) return 1;
    }
    return 0;
}
