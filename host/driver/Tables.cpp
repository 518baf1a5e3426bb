#include "Tables.h"
#include "FrontDocument.h"

#include <algorithm>
#include <sstream>
#include <tuple>

#include "document/Limits.h"
#include "host/base/WideString.h"
#include "host/document/ITable.h"

namespace host::driver {

using host::doc::Document;
using host::doc::HostDocError;
using host::doc::Record;

namespace {

const Record& TableRecord(const Document& doc, UID table)
{
    const Record* r = doc.Get(table);
    if (!r || r->kind != host::doc::Kind::Table) throw HostDocError("object " + std::to_string(table.Get()) + " is not a table");
    return *r;
}

// The index of the cell at (row, col) and the cell.
std::size_t CellIndex(const Record& t, int32 row, int32 col)
{
    const int32 i = t.Extra().table.CellAt(row, col);
    if (i < 0) throw HostDocError("there is no cell " + std::to_string(row) + "," + std::to_string(col));
    return static_cast<std::size_t>(i);
}

void Rewrite(Document& doc, UID table, const std::function<void(host::doc::TableData&)>& change)
{
    host::doc::TableData data = TableRecord(doc, table).Extra().table;
    change(data);
    if (doc.WriteTable(table, data, doc.ReadCells(table)) != kSuccess) throw HostDocError("the table cannot take that shape");
}

}  // namespace

UID Tables::Insert(UID story, int32 at, int32 rows, int32 cols, double columnWidth)
{
    if (rows >= 1 && cols >= 1 && std::int64_t{rows} * cols > host::doc::kMaxTableCells) {
        throw HostDocError("a table of " + std::to_string(rows) + " x " + std::to_string(cols) + " cells is larger than " +
                           std::to_string(host::doc::kMaxTableCells) + " cells");
    }
    if (const std::string refusal = host::doc::kTableTrackRange.Refusal(columnWidth); !refusal.empty()) {
        throw HostDocError("\"columnWidths\" " + refusal);
    }
    const UID table = FrontDocument().NewTable(story, at, rows, cols, 12.0, columnWidth);
    if (!table.IsValid()) throw HostDocError("a table cannot be made there");
    return table;
}

UID Tables::InsertGrid(UID story, int32 at, const std::vector<std::string>& grid, double columnWidth)
{
    std::vector<std::vector<std::string>> cells;
    for (const std::string& line : grid) {
        std::vector<std::string> row;
        std::stringstream in(line);
        std::string field;
        while (std::getline(in, field, '|')) row.push_back(field);
        if (!line.empty() && line.back() == '|') row.emplace_back();
        if (row.empty()) row.emplace_back();
        if (!cells.empty() && row.size() != cells.front().size()) throw HostDocError("the grid's rows differ in length");
        cells.push_back(std::move(row));
    }
    if (cells.empty()) throw HostDocError("an empty grid");
    const UID table = Insert(story, at, static_cast<int32>(cells.size()), static_cast<int32>(cells.front().size()), columnWidth);
    for (std::size_t r = 0; r < cells.size(); ++r) {
        for (std::size_t c = 0; c < cells[r].size(); ++c) {
            if (!cells[r][c].empty()) SetCellText(table, static_cast<int32>(r), static_cast<int32>(c), cells[r][c]);
        }
    }
    return table;
}

void Tables::SetCellText(UID table, int32 row, int32 col, const std::string& utf8)
{
    Document& doc = FrontDocument();
    const std::size_t i = CellIndex(TableRecord(doc, table), row, col);
    int32 start = 0, length = 0;
    if (!doc.CellSpan(table, i, &start, &length)) throw HostDocError("the cell has no text");
    if (doc.DeleteText(TableRecord(doc, table).story, start, length - 1) != kSuccess ||
        doc.InsertText(TableRecord(doc, table).story, start, host::unicode::DecodeUTF8(utf8)) != kSuccess) {
        throw HostDocError("the cell cannot take that text");
    }
}

std::string Tables::CellText(UID table, int32 row, int32 col) const
{
    const Document& doc = FrontDocument();
    const std::size_t i = CellIndex(TableRecord(doc, table), row, col);
    const std::u32string text = doc.ReadCells(table).at(i).text;
    return host::unicode::EncodeUTF8(text.substr(0, text.size() - 1));
}

std::vector<std::string> Tables::Grid(UID table) const { return GridPart(table, INT32_MAX, INT32_MAX).lines; }

Tables::GridText Tables::GridPart(UID table, int32 maxRows, int32 maxCols) const
{
    GridText out;
    std::tie(out.rows, out.cols) = GridRows(table, maxRows, maxCols, [&out](std::string line) { out.lines.push_back(std::move(line)); });
    return out;
}

std::pair<int32, int32> Tables::GridRows(UID table, int32 maxRows, int32 maxCols, const std::function<void(std::string)>& row) const
{
    const Document& doc = FrontDocument();
    const host::doc::TableData& t = TableRecord(doc, table).Extra().table;
    const int32 rows = t.Rows(), cols = t.Cols();
    const int32 shownRows = std::clamp(maxRows, 0, rows), shownCols = std::clamp(maxCols, 0, cols);
    // Each shown position's cell, filled once from the cells' areas.
    std::vector<int32> owner(static_cast<std::size_t>(shownRows) * static_cast<std::size_t>(shownCols), -1);
    for (std::size_t i = 0; i < t.cells.size(); ++i) {
        const host::doc::TableCell& cell = t.cells[i];
        for (int32 r = cell.row; r < std::min(cell.row + cell.rows, shownRows); ++r) {
            for (int32 c = cell.col; c < std::min(cell.col + cell.cols, shownCols); ++c) {
                owner[static_cast<std::size_t>(r) * static_cast<std::size_t>(shownCols) + static_cast<std::size_t>(c)] = static_cast<int32>(i);
            }
        }
    }
    // Only the shown cells' texts are read, one at a time (without their closing returns): the table may hold far
    // more.
    const host::doc::Record* story = doc.Get(TableRecord(doc, table).story);
    for (int32 r = 0; r < shownRows; ++r) {
        std::string line;
        for (int32 c = 0; c < shownCols; ++c) {
            if (c > 0) line += '|';
            const int32 i = owner[static_cast<std::size_t>(r) * static_cast<std::size_t>(shownCols) + static_cast<std::size_t>(c)];
            if (i < 0) throw HostDocError("there is no cell " + std::to_string(r) + "," + std::to_string(c));
            const host::doc::TableCell& cell = t.cells[static_cast<std::size_t>(i)];
            if (cell.row != r || cell.col != c) {
                line += '^';
            } else if (int32 start = 0, length = 0; story && doc.CellSpan(table, static_cast<std::size_t>(i), &start, &length) && length > 1) {
                line += host::unicode::EncodeUTF8(story->Lists().text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length - 1)));
            }
        }
        row(std::move(line));
    }
    return {rows, cols};
}

void Tables::SetHeaderRows(UID table, int32 count)
{
    Rewrite(FrontDocument(), table, [&](host::doc::TableData& d) { d.headerRows = count; });
}

void Tables::SetFooterRows(UID table, int32 count)
{
    Rewrite(FrontDocument(), table, [&](host::doc::TableData& d) { d.footerRows = count; });
}

void Tables::SetRowHeight(UID table, int32 row, double height)
{
    Rewrite(FrontDocument(), table, [&](host::doc::TableData& d) {
        if (row < 0 || row >= d.Rows()) throw HostDocError("the table has no row " + std::to_string(row));
        if (const std::string refusal = host::doc::kTableTrackRange.Refusal(height); !refusal.empty()) {
            throw HostDocError("\"rowHeights\"[" + std::to_string(row) + "] " + refusal);
        }
        d.rowHeights[static_cast<std::size_t>(row)] = height;
    });
}

void Tables::Merge(UID table, int32 topRow, int32 leftCol, int32 bottomRow, int32 rightCol)
{
    Document& doc = FrontDocument();
    TableRecord(doc, table);
    if (doc.MergeTableCells(table, topRow, leftCol, bottomRow, rightCol) != kSuccess) throw HostDocError("the cells cannot be merged");
}

void Tables::SetGraphicCell(UID table, int32 row, int32 col)
{
    Rewrite(FrontDocument(), table, [&](host::doc::TableData& d) {
        const int32 i = d.CellAt(row, col);
        if (i < 0) throw HostDocError("there is no such cell");
        d.cells[static_cast<std::size_t>(i)].graphic = true;
    });
}

std::vector<UID> Tables::TablesOf(UID story) const
{
    const Record* r = FrontDocument().Get(story);
    if (!r || r->kind != host::doc::Kind::Story) throw HostDocError("object " + std::to_string(story.Get()) + " is not a story");
    return r->Lists().tables;
}

int32 Tables::AnchorIndex(UID table) const { return FrontDocument().TableAnchorIndex(table); }

int32 Tables::CellTextStart(UID table, int32 row, int32 col) const
{
    const Document& doc = FrontDocument();
    int32 start = 0;
    if (!doc.CellSpan(table, CellIndex(TableRecord(doc, table), row, col), &start, nullptr)) throw HostDocError("the cell has no text");
    return start;
}

}  // namespace host::driver
