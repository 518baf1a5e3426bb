// Tables in composed text: their rows measured, split into parts across the columns and frames of the flow, and
// the lines of their cells set in the parts' boxes.
#include "TableSetting.h"

#include <algorithm>
#include <set>
#include <string>

#include "document/PageNumbers.h"

namespace host::doc {

namespace {

// The left edge and width of a cell in its table.
std::pair<double, double> CellColumns(const TableData& d, const TableCell& cell)
{
    // The columns before cell.col add up to the left edge and the cell.cols columns from there to
    // the width. With columns of 50, 70 and 30, a cell at column 1 spanning two columns gives left
    // 50 and width 100.
    double left = 0, width = 0;
    for (int32 col = 0; col < cell.col; ++col) left += d.columnWidths[static_cast<std::size_t>(col)];
    for (int32 col = cell.col; col < cell.col + cell.cols; ++col) width += d.columnWidths[static_cast<std::size_t>(col)];
    return {left, width};
}

// How tall a cell `width` wide must be for its text: its lines and the insets above and below them.
double CellContentHeight(const Document& doc, const Record& story, int32 start, int32 length, double width)
{
    // The insets are counted first, so a cell without any lines still needs twice kCellInset.
    double h = 2 * kCellInset;
    // Only the line heights matter here, so the text is set at 0, 0. The width loses an inset on
    // each side and stops at 0 for a cell narrower than its two insets.
    for (const ComposedLine& line : SetCellText(doc, story, start, start + length, 0, 0, std::max(0.0, width - 2 * kCellInset))) {
        h += line.height.Value();
    }
    return h;
}

}  // namespace

TableMeasure MeasureTable(const Document& doc, const Record& story, UID table)
{
    // The record is used without a null check, so `table` must name a table that exists in the
    // document.
    const TableData& d = doc.Get(table)->Extra().table;
    const auto spans = doc.CellSpans(table);
    // The heights start as the rows' minimum heights; the cells below can only raise them.
    TableMeasure m{d.rowHeights};
    for (std::size_t i = 0; i < d.cells.size() && i < spans.size(); ++i) {
        const TableCell& cell = d.cells[i];
        // A cell over several rows raises none of them, since its text belongs to no single row.
        if (cell.rows != 1) continue;
        const double width = CellColumns(d, cell).second;
        double& h = m.heights[static_cast<std::size_t>(cell.row)];
        // `h` refers into m.heights, so the row keeps the tallest need met so far: a minimum of 20
        // with cells needing 18 and 31 ends at 31.
        h = std::max(h, CellContentHeight(doc, story, spans[i].first, spans[i].second, width));
    }
    for (double w : d.columnWidths) m.width += w;
    const int32 rows = d.Rows();
    // bodyEnd is the first footer row, one past the last body row: 10 rows with 2 footer rows give
    // 8.
    m.bodyEnd = rows - d.footerRows;
    for (int32 r = 0; r < d.headerRows; ++r) m.head += m.heights[static_cast<std::size_t>(r)];
    for (int32 r = m.bodyEnd; r < rows; ++r) m.foot += m.heights[static_cast<std::size_t>(r)];
    return m;
}

bool SplitTable(const TableData& d, const TableMeasure& m, const std::function<double()>& room, const std::function<bool()>& next,
                const std::function<void(PartRows, double)>& place)
{
    auto heightOf = [&m](int32 row) { return m.heights[static_cast<std::size_t>(row)]; };
    int32 body = d.headerRows;
    while (true) {
        // The small allowance lets rows that fill the room exactly still fit when their sum is
        // rounded slightly upwards.
        const double free = room() + 1e-6;
        // One body row is part of the test so that each part moves `body` on; otherwise a part
        // could hold only header and footer and the loop would make no progress. After next() the
        // room is read again for the new place.
        if (m.head + heightOf(body) + m.foot > free) {
            if (!next()) return false;
            continue;
        }
        PartRows rows;
        double depth = 0;
        for (int32 r = 0; r < d.headerRows; ++r) {
            rows.emplace_back(r, heightOf(r));
            depth += heightOf(r);
        }
        // The footer's height is held back while body rows are taken. With a header of 20, a
        // footer of 10, body rows of 30 and room for 100, two rows fit (90) and a third would need
        // 120.
        while (body < m.bodyEnd && depth + heightOf(body) + m.foot <= free) {
            rows.emplace_back(body, heightOf(body));
            depth += heightOf(body);
            ++body;
        }
        for (int32 r = m.bodyEnd; r < d.Rows(); ++r) {
            rows.emplace_back(r, heightOf(r));
            depth += heightOf(r);
        }
        place(std::move(rows), depth);
        if (body >= m.bodyEnd) return true;
        // Parts placed before this point stay placed, so a caller can get false after `place` has
        // already been called.
        if (!next()) return false;
    }
}

void ComposeCellLines(const Document& doc, const Record& story, Composition& c)
{
    std::set<std::pair<UID, std::size_t>> laid;  // (table, cell) already set
    for (const ComposedTablePart& part : c.tableParts) {
        const Record* t = doc.Get(part.table);
        if (!t) continue;
        const TableData& d = t->Extra().table;
        const auto spans = doc.CellSpans(part.table);
        // How far the row's top (in a vertical story: its right side) lies from the part's.
        double along = 0;
        for (const auto& [row, height] : part.rows) {
            for (std::size_t i = 0; i < d.cells.size() && i < spans.size(); ++i) {
                // Header and footer rows come back in every part of a split table. The insert
                // fails the second time, so a cell's lines are set once, in the first part that
                // holds its row. The row is compared first, so that a cell is not marked before
                // its row is reached.
                if (d.cells[i].row != row || !laid.insert({part.table, i}).second) continue;
                const auto [left, width] = CellColumns(d, d.cells[i]);
                const int32 start = spans[i].first, end = spans[i].first + spans[i].second;
                // The cell's box (its depth does not matter to its text).
                const PMRect box = story.vertical ? PMRect(part.bounds.Right().Value() - along - height, part.bounds.Top().Value() + left,
                                                           part.bounds.Right().Value() - along, part.bounds.Top().Value() + left + width)
                                                  : PMRect(part.bounds.Left().Value() + left, part.bounds.Top().Value() + along,
                                                           part.bounds.Left().Value() + left + width, part.bounds.Top().Value() + along + height);
                const std::u32string page = PageNumbersIn(story) ? PageNumberAt(doc, part.frame, box.LeftTop()) : std::u32string();
                for (ComposedLine& line : SetCellBoxText(doc, story, start, end, box, story.vertical, PageNumbersIn(story) ? &page : nullptr)) {
                    line.frame = part.frame;
                    line.column = part.column;
                    c.cellLines.push_back(std::move(line));
                }
            }
            // This advances for rows whose cells were set in an earlier part too, as they still
            // take up room above the next row.
            along += height;
        }
    }
    // Lines were gathered part by part, so the footer's lines come before those of body rows in
    // later parts; sorting by text start restores text order.
    std::stable_sort(c.cellLines.begin(), c.cellLines.end(),
                     [](const ComposedLine& a, const ComposedLine& b) { return a.textStart < b.textStart; });
}

}  // namespace host::doc
