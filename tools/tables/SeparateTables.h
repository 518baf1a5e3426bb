#pragma once
// Giving each table a paragraph of its own (returns before and after its anchor where none is): the tables
// of the toolbox page's scope, or every table of the front document. 0 success (also for no table), 1 for a
// cancel of the progress bar "Table" or a failing insertion.
#include "host/base/UIDRef.h"

class IPanelControlData;

int32 SeparateTablesInList(const UIDList& tables);
int32 SeparateTablesFromText(IPanelControlData* panel);
int32 SeparateTablesInDocument();
