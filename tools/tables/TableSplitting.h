#pragma once
// Splitting the table that holds the cursor (or the selected cell) into two tables one after the other,
// at the cursor's row or column: the whole table is duplicated after itself (separated by a return), then
// the rows or columns from the cursor on leave the first table and those before it leave the copy. 0 for
// success, 1 for failure (the caller's sequence is rolled back then).
#include "host/base/UIDRef.h"
#include "host/document/ITable.h"

// The cell of the table selection's current cell, else the cell whose text starts the text selection's
// thread; {kBadCoord, kBadCoord} when there is none (`table` is written only when a table is found).
GridAddress CursorCell(UIDRef* table);
// Copies the table's anchor after a return inserted after it; `copy` gets the new table.
int32 DuplicateTableAtAnchor(const UIDRef& table, UIDRef* copy);
int32 CopyTextRangeTo(const UIDRef& source, const UIDRef& destination, int32 start, int32 end, int32 position, int16 flag);
int32 SplitTableAtCursorRow();
int32 SplitTableAtCursorColumn();
