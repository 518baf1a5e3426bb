#pragma once
// The driver's tables: build tables in stories of the front document, fill and shape their cells, read them
// back. Rows and columns count from 0; building steps are not undo steps.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Driver.h"
#include "host/base/UIDRef.h"

namespace host::driver {

class Tables {
public:
    explicit Tables(Driver& driver) : fDriver(driver) {}

    // A table of rows × cols anchored at text index `at` of the story's main thread, columns `columnWidth`
    // wide, rows at least 12 pt high; throws for bad sizes or positions.
    UID Insert(UID story, int32 at, int32 rows, int32 cols, double columnWidth = 60);
    // A table with one row per line of `grid` and one cell per "|"-separated field (all lines alike).
    UID InsertGrid(UID story, int32 at, const std::vector<std::string>& grid, double columnWidth = 60);
    void SetCellText(UID table, int32 row, int32 col, const std::string& utf8);
    std::string CellText(UID table, int32 row, int32 col) const;
    // The table as text: one line per row, cells separated by "|", a merged cell's text at its top-left
    // position and "^" at the others. Takes time in proportion to the table's cells.
    std::vector<std::string> Grid(UID table) const;
    // The same for the first `maxRows` rows and, of each, the first `maxCols` cells, with the table's size.
    struct GridText {
        std::vector<std::string> lines;
        int32 rows = 0, cols = 0;
    };
    GridText GridPart(UID table, int32 maxRows, int32 maxCols) const;
    // The same row by row: `row` takes each shown row's line as soon as it is made (the table's rows are never
    // all held as text at once). Returns the table's rows and columns.
    std::pair<int32, int32> GridRows(UID table, int32 maxRows, int32 maxCols, const std::function<void(std::string)>& row) const;
    void SetHeaderRows(UID table, int32 count);
    void SetFooterRows(UID table, int32 count);
    void SetRowHeight(UID table, int32 row, double height);
    void Merge(UID table, int32 topRow, int32 leftCol, int32 bottomRow, int32 rightCol);
    void SetGraphicCell(UID table, int32 row, int32 col);
    // The tables of a story in anchor order, and the text index of a table's anchor.
    std::vector<UID> TablesOf(UID story) const;
    int32 AnchorIndex(UID table) const;
    // Start of a cell's text in its story.
    int32 CellTextStart(UID table, int32 row, int32 col) const;

private:
    Driver& fDriver;
};

}  // namespace host::driver
