#pragma once
// The table toolbox's operations on cells, rows, columns and tables: chosen by what the cells say (with the
// matching engine) or by position. Each takes the tables to work on and plain inputs and returns 0 for
// success, 1 for failure or a cancel of its progress bar "Table" (the caller rolls its sequence back); an empty
// table list is a failure. The handlers read a toolbox page's widgets and run them on the page's scope.
#include "host/base/UIDRef.h"
#include "tools/tables/CellMatching.h"

class IPanelControlData;

// Header, body and footer conversions chosen (a radio group: at most one), and the cell style that styles the
// rows (0: no styling).
struct RowConversion {
    bool header = false;
    bool body = false;
    bool footer = false;
    UID style;
};

int32 StyleMatchingCellsIn(const UIDList& tables, const MatchInputs& inputs, UID cellStyle);
int32 DeleteMatchingRowsIn(const UIDList& tables, const MatchInputs& inputs);
int32 ConvertMatchingRowsIn(const UIDList& tables, const MatchInputs& inputs, const RowConversion& conversion);
int32 DeleteMatchingColumnsIn(const UIDList& tables, const MatchInputs& inputs);
int32 StyleMatchingColumnsIn(const UIDList& tables, const MatchInputs& inputs, UID cellStyle);
int32 StyleTablesOfMatchingCellsIn(const UIDList& tables, const MatchInputs& inputs, UID tableStyle);
int32 ApplyTableStyleIn(const UIDList& tables, UID tableStyle);

// Rows or columns by position.
enum class PositionMode { FirstN, LastN, NumberN, Blocks };
struct PositionChoice {
    PositionMode mode = PositionMode::FirstN;
    int32 n = 0;
    int32 start = 0, skip = 0, take = 0, keepAtEnd = 0;  // blocks
};
// The ranges of a table of `total` rows or columns: kStop for a value that makes no range, kSkip for a block
// pattern longer than the table.
enum class PositionResult { kRanges, kStop, kSkip };
template <class Range>
PositionResult BuildPositionRanges(const PositionChoice& choice, int32 total, std::vector<Range>& ranges);

int32 DeleteRowsByPositionIn(const UIDList& tables, const PositionChoice& choice);
int32 ConvertRowsByPositionIn(const UIDList& tables, const PositionChoice& choice, const RowConversion& conversion);
int32 DeleteColumnsByPositionIn(const UIDList& tables, const PositionChoice& choice);
int32 StyleColumnsByPositionIn(const UIDList& tables, const PositionChoice& choice, UID cellStyle);

// Handlers of the toolbox's buttons.
int32 StyleMatchingCells(IPanelControlData* panel);
int32 DeleteMatchingRows(IPanelControlData* panel);
int32 ConvertMatchingRows(IPanelControlData* panel);
int32 DeleteMatchingColumns(IPanelControlData* panel);
int32 StyleMatchingColumns(IPanelControlData* panel);
int32 StyleTablesOfMatchingCells(IPanelControlData* panel);
int32 ApplyTableStyle(IPanelControlData* panel);
int32 DeleteRowsByPosition(IPanelControlData* panel);
int32 ConvertRowsByPosition(IPanelControlData* panel);
int32 DeleteColumnsByPosition(IPanelControlData* panel);
int32 StyleColumnsByPosition(IPanelControlData* panel);
