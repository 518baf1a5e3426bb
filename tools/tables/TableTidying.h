#pragma once
// Tidying tables: deleting blank rows and columns, unmerging every merged cell, the run passes that merge the
// empty cells of a line into the filled cell before them, deleting rows or columns that repeat the one before.
// Results: 0 success, 1 failure or a cancel of the progress bar "Table".
#include "host/base/UIDRef.h"
#include "host/document/ITable.h"

class IPanelControlData;

// A cell holding only white space, tabs and returns (and no graphic) is blank; so is a position outside the
// table. Every caller reads the text (`deep` on).
bool16 IsBlankCell(const ITableModel* model, const GridAddress& cell, int16 deep);
// Blank rows go highest first (a table of blank rows goes as a whole, with its anchor), then blank columns.
int32 DeleteEmptyRowsAndColumns(const UIDRef& table);
int32 DeleteWholeTable(const UIDRef& table);
int32 UnmergeCells(const UIDRef& table);
// The selected cell area and its table; all kBadCoord without a table selection (`table` untouched).
GridArea SelectedCellArea(UIDRef* table);
// Along each selected line, every empty cell joins the run begun by the nearest filled cell before it in the
// pass's direction. A position the table does not accept ends the pass with 0.
int32 RunPassDownColumns(const UIDRef& table, const GridArea& selected);
int32 RunPassUpColumns(const UIDRef& table, const GridArea& selected);
int32 RunPassAlongRows(const UIDRef& table, const GridArea& selected);
int32 RunPassBackAlongRows(const UIDRef& table, const GridArea& selected);
// Texts of the two cells without their closing return are equal; never for a graphic cell.
bool16 CellsHaveEqualText(const ITableModel* model, const GridAddress& a, const GridAddress& b);
// Deletes every row (column) whose cells all equal those of the row (column) before it.
int32 DeleteDuplicates(const UIDRef& table, bool rows);

int32 DeleteEmptyRowsAndColumnsInList(const UIDList& tables);
int32 UnmergeCellsInList(const UIDList& tables);
// Merge options: down columns, along rows, and the reverse direction for both.
int32 MergeSelectedCellsWith(bool columns, bool rows, bool reverse);

// Handlers: the toolbox's buttons, and the action "deletenull" over every table of the front document.
int32 DeleteEmptyRowsAndColumnsInScope(IPanelControlData* panel);
int32 DeleteEmptyRowsInDocument();
int32 UnmergeAllCells(IPanelControlData* panel);
int32 MergeSelectedCells(IPanelControlData* panel);
int32 DeleteDuplicateRowsOrColumns(IPanelControlData* panel);
