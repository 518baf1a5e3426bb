#pragma once
// Which cells, rows, columns or tables match a GREP pattern and style filters. The pattern is run by the
// toolbox's find engine over the table's text; the paragraph- and character-style filters go into the find,
// the table-style filter is tested once per table, the cell-style filter once per cell. A filter of 0 filters
// nothing. Every function returns 0 for success and 1 when the table, its text or the find fails.
#include <vector>

#include "host/base/UIDRef.h"
#include "host/base/WideString.h"
#include "host/document/ITable.h"

class ITextModel;

struct MatchInputs {
    WideString pattern;
    UID paragraphStyle;
    UID characterStyle;
    UID tableStyle;
    UID cellStyle;
};

// Distinct cells in the order of their first hit (every hit of one search over the whole table text).
int32 FindMatchingCells(std::vector<GridAddress>& cells, const UIDRef& table, const MatchInputs& inputs);
// Runs of rows (columns) holding a cell whose first hit is not empty: ascending, adjacent ones joined.
int32 FindMatchingRows(std::vector<RowRange>& rows, const UIDRef& table, const MatchInputs& inputs);
int32 FindMatchingColumns(std::vector<ColRange>& cols, const UIDRef& table, const MatchInputs& inputs);
int32 AnyCellMatches(int16& found, const UIDRef& table, const MatchInputs& inputs);

// The cell whose text holds the index (its top-left address), or {kBadCoord, kBadCoord}.
GridAddress CellAtTextIndex(const ITextModel* story, int32 index);
UID GetTableStyle(const ITableModel* table);
UID GetCellStyleAt(const ITableModel* table, const GridAddress& cell);
