#pragma once
// The tables an operation of the table toolbox works on: the front document's, those of the story holding
// the text selection, or the selection's; and the "Table" progress bar the operations step through them with.
#include <functional>

#include "host/base/UIDRef.h"
#include "host/core/IDs.h"

class IPanelControlData;

enum class TableScope { Document, Story, Selection };

// A list on the front document's database (empty, without database, when no document is open).
UIDList CollectScopeTables(TableScope scope);
// The scope whose radio button is on, tested in the order given; Document when none is.
TableScope ReadTableScope(IPanelControlData* panel, const WidgetID& document, const WidgetID& story, const WidgetID& selection);

// Steps the progress bar "Table" (0 .. last) through the tables, first to last (or last to first), running
// `step` on each: 1 when the user cancels before a table or a step fails (its result is not 0), else 0.
// A step that answers -1 ends the run early with 0.
int32 ForEachTable(const UIDList& tables, int32 last, bool lastFirst, const std::function<int32(const UIDRef&)>& step);
