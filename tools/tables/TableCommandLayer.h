#pragma once
// The table commands the table tools share: deleting rows and columns, turning rows into header, body or
// footer rows, applying cell and table styles. Each returns 0 for success, 1 when the table's interfaces
// cannot be had, else the host's error code.
#include <vector>

#include "host/base/UIDRef.h"
#include "host/document/ITable.h"

// Refuses (2, nothing deleted) a range that holds every body row.
int32 DeleteRows(const UIDRef& table, const RowRange& rows);
int32 DeleteColumns(const UIDRef& table, const ColRange& cols);
// Every row (column) of the ranges in one command that edits the table in place; nothing to delete is 0.
int32 DeleteRowRanges(const UIDRef& table, const std::vector<RowRange>& rows);
int32 DeleteColumnRanges(const UIDRef& table, const std::vector<ColRange>& cols);
// 0 without change for a range inside the header rows or one reaching the end of the body rows.
int32 MakeHeaderRows(const UIDRef& table, const RowRange& rows);
// 0 without change for a range inside the footer rows or one starting at or before the first body row.
int32 MakeFooterRows(const UIDRef& table, const RowRange& rows);
// The range clipped to the table; 0 without change when that lies within the body rows.
int32 MakeBodyRows(const UIDRef& table, const RowRange& rows);
// The style on every cell meeting the area (bottom and right exclusive); every caller passes the flag 0.
int32 ApplyCellStyleToRange(const UIDRef& table, const UIDRef& style, const GridArea& area, int16 flag);
// The style on the whole cell at the address (a merged cell's whole area).
int32 ApplyCellStyleToCells(const UIDRef& table, const UIDRef& style, const GridAddress& cell, int16 flag);
int32 ApplyTableStyleToTable(const UIDRef& table, const UIDRef& style, int16 flag);
