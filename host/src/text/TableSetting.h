#pragma once
// Tables in composed text: their rows measured as the composer sets them, split into parts across the columns
// and frames of the flow, and the lines of their cells.
#include <functional>
#include <utility>
#include <vector>

#include "document/HostCommands.h"

namespace host::doc {

// A table's rows as the composer sets them: each as tall as its minimum height or its tallest one-row cell's
// text with the insets; the header and footer rows together; the width of all columns.
struct TableMeasure {
    std::vector<double> heights;
    double head = 0, foot = 0, width = 0;
    int32 bodyEnd = 0;
};

TableMeasure MeasureTable(const Document& doc, const Record& story, UID table);

// Splits a table into parts across the columns or frames the flow walks: `room` is the depth left where the
// next part would go, `next` moves on (false when nothing is left), `place` takes a part's rows and depth.
// Each part holds the header rows, as many body rows as fit above the footer rows and the footer rows, and
// needs room for one body row at least. False when the table does not fit.
using PartRows = std::vector<std::pair<int32, double>>;
bool SplitTable(const TableData& d, const TableMeasure& m, const std::function<double()>& room, const std::function<bool()>& next,
                const std::function<void(PartRows, double)>& place);

// Sets the lines of the cells of the composition's table parts, in text order.
void ComposeCellLines(const Document& doc, const Record& story, Composition& c);

}  // namespace host::doc
