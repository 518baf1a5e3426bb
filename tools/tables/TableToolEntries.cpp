// The table tools' entry points that the menu actions run.
#include "common/ToolRegistry.h"
#include "tools/tables/SeparateTables.h"
#include "tools/tables/TableSplitting.h"
#include "tools/tables/TableTidying.h"

namespace {

const ToolRegistration gSplitTableAtCursorRow("SplitTableAtCursorRow", &SplitTableAtCursorRow);
const ToolRegistration gSplitTableAtCursorColumn("SplitTableAtCursorColumn", &SplitTableAtCursorColumn);
const ToolRegistration gDeleteEmptyRowsInDocument("DeleteEmptyRowsInDocument", &DeleteEmptyRowsInDocument);
const ToolRegistration gSeparateTablesInDocument("SeparateTablesInDocument", &SeparateTablesInDocument);

}  // namespace
