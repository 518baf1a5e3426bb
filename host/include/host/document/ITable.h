#pragma once
// Tables. A table is anchored at one character (U+0016) of its story's main thread; the text of its cells
// follows the main thread, one thread per cell in cell order (rows top to bottom, each left to right, by a
// cell's top-left position), each ending with the cell's closing return. Rows are header rows, then body
// rows, then footer rows; a merged cell covers a rectangle of grid positions and is addressed by its top-left
// position.
#include <algorithm>
#include <vector>

#include "host/base/K2Vector.h"
#include "host/base/PMRect.h"
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"
#include "host/document/TableIDs.h"

class ITextModel;

inline constexpr std::uint32_t kTextChar_Table = 0x0016;
inline constexpr int32 kBadCoord = -1;

// Rows or columns [start, start + count).
template <class Tag>
struct GridRange {
    int32 start = 0;
    int32 count = 0;
    int32 End() const { return start + count; }
    // The overlap (count 0 when none) and the smallest range covering both.
    GridRange operator&(const GridRange& o) const
    {
        const int32 s = std::max(start, o.start);
        const int32 e = std::min(End(), o.End());
        return e > s ? GridRange{s, e - s} : GridRange{s, 0};
    }
    GridRange operator|(const GridRange& o) const
    {
        const int32 s = std::min(start, o.start);
        return GridRange{s, std::max(End(), o.End()) - s};
    }
    friend bool operator==(const GridRange&, const GridRange&) = default;
};
struct RowTag;
struct ColTag;
using RowRange = GridRange<RowTag>;
using ColRange = GridRange<ColTag>;

struct GridAddress {
    int32 row = kBadCoord;
    int32 col = kBadCoord;
    friend bool operator==(const GridAddress&, const GridAddress&) = default;
    friend auto operator<=>(const GridAddress&, const GridAddress&) = default;
};

// Bottom and right exclusive.
struct GridArea {
    int32 topRow = kBadCoord;
    int32 leftCol = kBadCoord;
    int32 bottomRow = kBadCoord;
    int32 rightCol = kBadCoord;
    bool IsEmpty() const { return bottomRow <= topRow || rightCol <= leftCol; }
    friend bool operator==(const GridArea&, const GridArea&) = default;
};

// A cell's number in cell order, from 1; 0 names no cell.
using GridID = int32;
inline constexpr GridID kInvalidGridID = 0;

class ITableModel : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLEMODEL;
    virtual RowRange GetTotalRows() const = 0;
    virtual ColRange GetTotalCols() const = 0;
    virtual RowRange GetHeaderRows() const = 0;
    virtual RowRange GetBodyRows() const = 0;
    virtual RowRange GetFooterRows() const = 0;
    // Any grid position inside the table is a cell position.
    virtual bool16 IsValidGridAddress(const GridAddress& at) const = 0;
    // The area of the cell covering the position; all kBadCoord outside the table.
    virtual GridArea GetCellArea(const GridAddress& at) const = 0;
    // Grid positions the cell covering `at` spans (1 for an unmerged cell, 0 outside the table).
    virtual int32 GetSpanCount(const GridAddress& at) const = 0;
    virtual GridID GetGridID(const GridAddress& at) const = 0;
    // Cells in cell order: their count and the top-left position of the n-th (from 0).
    virtual int32 GetCellCount() const = 0;
    virtual GridAddress GetNthCell(int32 n) const = 0;
    // The content of the cell at a position: its kind (kTextCellContentBoss, kGraphicCellContentBoss;
    // kInvalidClass outside the table) and whether it holds nothing (no character before its closing return).
    virtual ClassID GetCellContentKind(const GridAddress& at) const = 0;
    virtual bool16 IsCellContentEmpty(const GridAddress& at) const = 0;
    virtual PMReal GetRowHeight(int32 row) const = 0;
    virtual PMReal GetColumnWidth(int32 col) const = 0;
    // A row attribute's value (0 when unset).
    virtual PMReal GetRowAttribute(int32 row, ClassID attribute) const = 0;
    // Joins the cell at `at` to the cell whose top-left position is `anchor`'s: with code 31 the two become one
    // merged cell over the smallest rectangle covering both, the joined cell's text appended to the anchor
    // cell's. kInvalidParameterError (nothing changes) for another code or a rectangle that would cut a merged
    // cell. One command.
    virtual ErrorCode JoinCell(const GridAddress& at, int32 code, const GridArea& anchor) = 0;
};

// Edits of a table, each one command (inside the open sequence, if any). Errors: kInvalidParameterError for
// ranges outside the table, removing every row or column, or row kinds that would not stay header, body,
// footer from the top; nothing changes then.
class ITableCommands : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLECOMMANDS;
    virtual ErrorCode DeleteRows(const RowRange& rows) = 0;
    virtual ErrorCode DeleteColumns(const ColRange& cols) = 0;
    // Every row (column) of the ranges at once, in any order, overlapping or not: one command, the table edited
    // in place (deleting k rows of a table of n cells costs O(n + k log n)).
    virtual ErrorCode DeleteRowRanges(const std::vector<RowRange>& rows) = 0;
    virtual ErrorCode DeleteColumnRanges(const std::vector<ColRange>& cols) = 0;
    // Header rows grow down from the top, footer rows up from the bottom; body rows are taken from either.
    virtual ErrorCode ConvertToHeaderRows(const RowRange& rows) = 0;
    virtual ErrorCode ConvertToBodyRows(const RowRange& rows) = 0;
    virtual ErrorCode ConvertToFooterRows(const RowRange& rows) = 0;
    // Heights and widths of at least 3 pt.
    virtual ErrorCode ResizeRows(const RowRange& rows, const PMReal& height) = 0;
    virtual ErrorCode ResizeColumns(const ColRange& cols, const PMReal& width) = 0;
    virtual ErrorCode SetRowAttribute(const RowRange& rows, ClassID attribute, const PMReal& value) = 0;
    // A merged cell becomes single cells; its text stays in the top-left one.
    virtual ErrorCode UnmergeCell(const GridAddress& at) = 0;
    virtual ErrorCode MergeCells(const GridArea& area) = 0;
    // Many cells at once, one command over the table edited once (O(n + k log n) for k of them in a table of n
    // cells): every merged cell at the addresses unmerged; every area merged as by MergeCells. Areas that
    // overlap each other or cut a merged cell are refused, and nothing changes.
    virtual ErrorCode UnmergeCells(const std::vector<GridAddress>& cells) = 0;
    virtual ErrorCode MergeCellAreas(const std::vector<GridArea>& areas) = 0;
    // Styles: a cell style (kInvalidUID: none) on every cell meeting the area; a table style on the table.
    virtual ErrorCode ApplyCellStyle(const GridArea& area, UID style) = 0;
    virtual ErrorCode ApplyTableStyle(UID style) = 0;
};

class ITableTextContainer : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLETEXTCONTAINER;
    virtual ITextModel* QueryTextModel() const = 0;  // one reference
    // The range of all the table's cell text in the story.
    virtual int32 GetTextStart() const = 0;
    virtual int32 GetTextSpan() const = 0;
    // The text of a cell: its start is written to `start`; returns its length, closing return included (0 and
    // start -1 for no cell).
    virtual int32 GetCellTextSpan(GridID cell, int32* start) const = 0;
};

class ITableAnchor : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLEANCHOR;
    virtual UIDRef GetStoryRef() const = 0;
    // The anchor's text index (-1 when the table has no story) and span (1).
    virtual int32 GetAnchorTextIndex() const = 0;
    virtual int32 GetAnchorSpan() const = 0;
};

class ITableStyleAccess : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLESTYLEACCESS;
    virtual UID GetTableStyle() const = 0;
    virtual UID GetCellStyle(const GridAddress& at) const = 0;
};

// One part of a table as the composer laid it out: the text container (and its column) holding it, its
// bounds in pasteboard coordinates (outer: with the table's 1 pt border stroke, inner: the rows' own box),
// and the rows in it, header rows repeated at its top and footer rows at its bottom.
struct TableLayoutRow {
    int32 row = 0;
    PMReal height;
    bool16 isBody = kFalse;
};
struct TablePart {
    UID frame;
    int32 column = 0;
    PMRect outer;
    PMRect inner;
    K2Vector<TableLayoutRow> rows;
};

class ITableLayout : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLELAYOUT;
    // Parts in layout order; none while the anchor is overset.
    virtual int32 GetPartCount() const = 0;
    virtual TablePart GetPart(int32 n) const = 0;
};

// The cells a table command works on (interface 46614).
class ITableCellRangeData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLECELLRANGEDATA;
    virtual void Set(const GridArea& area) = 0;
    virtual GridArea Get() const = 0;
};

// Table commands, each with ITableCellRangeData and the table as its item list; they fail, changing nothing,
// for an area outside the table:
//   kClearTableOverridesCmdBoss: the rows of the area lose their local row attributes (the table's style
//     then decides);
//   kApplyCellStyleCmdBoss: the cells meeting the area take the cell style of its IUIDData; its IBoolData
//     (clear overrides) is accepted as callers pass it (1), cells keeping nothing of their own beside their
//     style.

// On stories: the tables anchored in the main thread, in text order.
class ITableList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLELIST;
    virtual int32 GetModelCount() const = 0;
    virtual UID GetNthModelUID(int32 n) const = 0;
    // The table anchored at the text index; kInvalidUID when none is.
    virtual UID GetTableAnchoredAt(int32 textIndex) const = 0;
    // A new table of rows × columns anchored at `at` in the main thread (each cell empty, rows 12 pt high,
    // columns `columnWidth` wide). One command; kInvalidParameterError (nothing made) for sizes below 1 or an
    // index outside the main thread.
    virtual ErrorCode InsertTable(int32 at, int32 rows, int32 columns, const PMReal& columnWidth, UID* table) = 0;
};

class ITableUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLEUTILS;
    // True when no cell meeting the area is a graphic cell.
    virtual bool16 AreaHoldsOnlyText(const ITableModel* model, const GridArea& area) const = 0;
};
