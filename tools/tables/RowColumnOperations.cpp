/*
 * Deletes, converts and styles rows, columns, cells and whole tables, chosen either by what cells
 * contain or by position. A handler at the end reads scope, choice and styles from the panel and
 * passes them to a work function ending in "In", which knows no widgets. That function goes
 * through the tables with EachTable, or EachTableByPosition when ranges are computed from a
 * table's size, and hands the ranges to shared helpers for deleting, converting or styling. Ranges
 * have to be in table order and apart, because the deleting helpers walk them backwards. Work
 * functions answer 0 for success and 1 for failure.
 */
#include "tools/tables/RowColumnOperations.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/DocumentHelpers.h"
#include "common/StyleLists.h"
#include "common/WidgetHelpers.h"
#include "host/core/InterfacePtr.h"
#include "tools/tables/TableCommandLayer.h"
#include "tools/tables/TableScope.h"
#include "common/ids/TableToolIDs.h"
#include "common/ids/WidgetIDs.h"

namespace {

// The drop-downs yield a bare UID, while the apply calls want it together with a database.
UIDRef StyleRef(UID style) { return UIDRef(GetDataBaseOrFront(nullptr), style); }

// A GridArea is top, left, bottom, right, with bottom and right just past the last cell: rows {2,
// 3} in a table of 4 columns give {2, 0, 5, 4}.
GridArea RowsArea(const RowRange& rows, int32 columns) { return {rows.start, 0, rows.End(), columns}; }

// Every table of the list in turn, first to last, under the progress bar "Table" (0 .. count).
int32 EachTable(const UIDList& tables, const std::function<int32(const UIDRef&)>& step)
{
    // An empty scope counts as a failure, so the caller can tell it from a run that found nothing
    // to do.
    if (tables.IsEmpty()) return 1;
    return ForEachTable(tables, tables.Length(), false, step);
}

// The conversions of rows [first.start ..] around the runs or ranges, then their styling.
int32 ConvertRows(const UIDRef& table, const RowRange& first, const RowRange& last, RowRange header,
                  const RowConversion& conversion)
{
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    if (!model) return 1;
    // Read once, since converting rows leaves the number of columns as it is.
    const int32 columns = model->GetTotalCols().count;
    const bool styling = conversion.style.IsValid();
    // Styling follows the conversion in each branch, so a conversion that fails leaves its rows
    // unstyled. An invalid style UID means convert without styling.
    if (conversion.header) {
        // Header rows start at the top of a table, so the caller passes a range from row 0, and
        // rows above the chosen ones are converted with them.
        if (MakeHeaderRows(table, header) != 0) return 1;
        if (styling && ApplyCellStyleToRange(table, StyleRef(conversion.style), RowsArea(header, columns), 0) != 0) return 1;
    }
    if (conversion.body) {
        // One range has to cover both ends, so rows lying between the first and last range are
        // converted and styled too.
        const RowRange span = first | last;
        // When the span is already exactly the body, the conversion is skipped, but the styling
        // below still takes place.
        if (!(span == model->GetBodyRows()) && MakeBodyRows(table, span) != 0) return 1;
        if (styling && ApplyCellStyleToRange(table, StyleRef(conversion.style), RowsArea(span, columns), 0) != 0) return 1;
    }
    if (conversion.footer) {
        // Footer rows reach to the table's end, so everything from the first chosen row down is
        // included: with first.start 7 in 10 rows the range is {7, 3}.
        const RowRange footer{first.start, model->GetTotalRows().count - first.start};
        if (MakeFooterRows(table, footer) != 0) return 1;
        if (styling && ApplyCellStyleToRange(table, StyleRef(conversion.style), RowsArea(footer, columns), 0) != 0) return 1;
    }
    return 0;
}

int32 StyleRuns(const UIDRef& table, const std::vector<RowRange>& runs, UID style)
{
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    if (!model) return 1;
    for (const RowRange& run : runs) {
        // Stops at the first failure; runs styled before it keep the style.
        if (ApplyCellStyleToRange(table, StyleRef(style), RowsArea(run, model->GetTotalCols().count), 0) != 0) return 1;
    }
    return 0;
}

// Deletes the ranges (in table order, apart) in one command as if last to first: a range holding every body row
// left by those after it stays, with those before it.
int32 DeleteRowsUpToWholeBody(const UIDRef& table, const std::vector<RowRange>& ranges)
{
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    if (!model) return 1;
    // Local counts that follow the table as it would shrink; the table itself is not changed until
    // the one call at the end.
    int32 rows = model->GetTotalRows().count, header = model->GetHeaderRows().count, footer = model->GetFooterRows().count;
    std::vector<RowRange> gone;
    // Going from last to first keeps the positions of the earlier ranges valid, because removing
    // rows further down does not move them.
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
        const RowRange body{header, rows - header - footer};
        // A table must keep a body row. With 5 body rows and the ranges {0, 3} and {3, 2}, the
        // second goes first and leaves body {0, 3}; the first range would now take all of it, so
        // the loop ends and {0, 3} stays.
        if ((*it & body).count == body.count) break;
        header -= (*it & RowRange{0, header}).count;
        // Has to come before `rows` is reduced: the footer's place is worked out from the row
        // count that still includes this range.
        footer -= (*it & RowRange{rows - footer, footer}).count;
        rows -= it->count;
        gone.push_back(*it);
    }
    return DeleteRowRanges(table, gone) != 0 ? 1 : 0;
}

// The same for columns: a range holding every column left stays, with those before it.
int32 DeleteColumnsUpToAll(const UIDRef& table, const std::vector<ColRange>& ranges)
{
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    if (!model) return 1;
    int32 columns = model->GetTotalCols().count;
    std::vector<ColRange> gone;
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
        // With 4 columns and the ranges {0, 2} and {2, 2}, the second is taken and 2 columns are
        // left; the first would take both, so it stays.
        if (it->count >= columns) break;
        columns -= it->count;
        gone.push_back(*it);
    }
    // As with rows, the ranges are handed over last to first in a single call.
    return DeleteColumnRanges(table, gone) != 0 ? 1 : 0;
}

}  // namespace

int32 StyleMatchingCellsIn(const UIDList& tables, const MatchInputs& inputs, UID cellStyle)
{
    return EachTable(tables, [&](const UIDRef& table) {
        std::vector<GridAddress> cells;
        if (FindMatchingCells(cells, table, inputs) != 0) return 1;
        // The search is finished before the first style is applied, so a cell style used as a
        // filter cannot change its own result on the way.
        for (const GridAddress& cell : cells) {
            if (ApplyCellStyleToCells(table, StyleRef(cellStyle), cell, 0) != 0) return 1;
        }
        return 0;
    });
}

int32 DeleteMatchingRowsIn(const UIDList& tables, const MatchInputs& inputs)
{
    return EachTable(tables, [&](const UIDRef& table) {
        std::vector<RowRange> runs;
        // The runs found are passed on as they are; the helper decides which can go without
        // emptying the body.
        if (FindMatchingRows(runs, table, inputs) != 0) return 1;
        return DeleteRowsUpToWholeBody(table, runs);
    });
}

int32 ConvertMatchingRowsIn(const UIDList& tables, const MatchInputs& inputs, const RowConversion& conversion)
{
    return EachTable(tables, [&](const UIDRef& table) {
        std::vector<RowRange> runs;
        if (FindMatchingRows(runs, table, inputs) != 0) return 1;
        // A table without a match is a success and the run goes on; front() and back() below also
        // need at least one run.
        if (runs.empty()) return 0;
        if (!conversion.header && !conversion.body && !conversion.footer) {
            // With no conversion chosen, just the runs themselves are styled, not the rows between
            // them. Without a style there is nothing to do, and that is a success.
            return conversion.style.IsValid() ? StyleRuns(table, runs, conversion.style) : 0;
        }
        return ConvertRows(table, runs.front(), runs.back(), RowRange{0, runs.back().start + 1}, conversion);
    });
}

int32 DeleteMatchingColumnsIn(const UIDList& tables, const MatchInputs& inputs)
{
    return EachTable(tables, [&](const UIDRef& table) {
        std::vector<ColRange> runs;
        // All searches of this kind return 0 for "searched", even with no hit; anything else ends
        // this table with 1.
        if (FindMatchingColumns(runs, table, inputs) != 0) return 1;
        return DeleteColumnsUpToAll(table, runs);
    });
}

int32 StyleMatchingColumnsIn(const UIDList& tables, const MatchInputs& inputs, UID cellStyle)
{
    return EachTable(tables, [&](const UIDRef& table) {
        std::vector<ColRange> runs;
        if (FindMatchingColumns(runs, table, inputs) != 0) return 1;
        InterfacePtr<ITableModel> model(table, UseDefaultIID());
        if (!model) return 1;
        for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
            // Covers the full height of the table, header and footer rows included.
            const GridArea area{0, it->start, model->GetTotalRows().count, it->End()};
            if (ApplyCellStyleToRange(table, StyleRef(cellStyle), area, 0) != 0) return 1;
        }
        return 0;
    });
}

int32 StyleTablesOfMatchingCellsIn(const UIDList& tables, const MatchInputs& inputs, UID tableStyle)
{
    return EachTable(tables, [&](const UIDRef& table) {
        int16 found = 0;
        if (AnyCellMatches(found, table, inputs) != 0) return 1;
        // No match leaves the table as it is and lets the run go on. One matching cell is enough
        // to style the whole table.
        if (!found) return 0;
        return ApplyTableStyleToTable(table, StyleRef(tableStyle), 0) != 0 ? 1 : 0;
    });
}

int32 ApplyTableStyleIn(const UIDList& tables, UID tableStyle)
{
    return EachTable(tables, [&](const UIDRef& table) { return ApplyTableStyleToTable(table, StyleRef(tableStyle), 0) != 0 ? 1 : 0; });
}

// ---- By position ----

template <class Range>
PositionResult BuildPositionRanges(const PositionChoice& c, int32 total, std::vector<Range>& ranges)
{
    // Turns the user's choice into ranges for a table with `total` rows or columns. kRanges means
    // go on with them, kSkip leaves out this table, and kStop ends the run.
    switch (c.mode) {
    case PositionMode::FirstN:
        if (c.n == 0) return PositionResult::kStop;
        ranges.push_back(Range{0, c.n});
        return PositionResult::kRanges;
    case PositionMode::LastN:
        // A table with fewer than N rows or columns stops the run. With N = 3 and a total of 10
        // the range is {7, 3}.
        if (total - c.n < 0) return PositionResult::kStop;
        ranges.push_back(Range{total - c.n, c.n});
        return PositionResult::kRanges;
    case PositionMode::NumberN:
        // The user counts from 1 and ranges count from 0, so number 4 becomes {3, 1}; 0 and
        // numbers past the end stop the run.
        if (c.n == 0 || c.n > total) return PositionResult::kStop;
        ranges.push_back(Range{c.n - 1, 1});
        return PositionResult::kRanges;
    case PositionMode::Blocks: {
        if (c.take == 0) return PositionResult::kStop;
        // The table must hold the lead-in, one full block and the part kept at the end. Start 2,
        // take 3 and keep 1 need 6 rows; a table of 5 is passed over and the next one is tried.
        if (c.start + c.take + c.keepAtEnd > total) return PositionResult::kSkip;
        // The distance from one block's start to the next. With a total of 10, start 1, take 1,
        // skip 2 and keep 1 the stride is 3 and p runs through 1, 4, 7; 10 is no longer below 9.
        const int32 stride = c.take + c.skip;
        for (int32 p = c.start; p < total - c.keepAtEnd; p += stride) {
            // Cuts a last block that would run past the table: with a total of 10, take 3, skip 1
            // and nothing kept, the blocks start at 0, 4 and 8, and the last becomes {8, 2}.
            ranges.push_back(Range{p, c.take} & Range{0, total});
            // A negative skip can make the stride zero or less; p would then never reach the end,
            // so one block is all that is produced.
            if (stride <= 0) break;
        }
        return PositionResult::kRanges;
    }
    }
    return PositionResult::kStop;
}
// The template's body lives here and not in the header, so the two forms that other code may call
// are instantiated explicitly.
template PositionResult BuildPositionRanges<RowRange>(const PositionChoice&, int32, std::vector<RowRange>&);
template PositionResult BuildPositionRanges<ColRange>(const PositionChoice&, int32, std::vector<ColRange>&);

namespace {

// Each table with its ranges; a stop ends the whole run with 0, a skip passes the table over.
template <class Range>
int32 EachTableByPosition(const UIDList& tables, const PositionChoice& choice, bool columns,
                          const std::function<int32(const UIDRef&, const std::vector<Range>&)>& step)
{
    return EachTable(tables, [&](const UIDRef& table) -> int32 {
        InterfacePtr<ITableModel> model(table, UseDefaultIID());
        // A table whose model cannot be had is passed over, and the run continues.
        if (!model) return 0;
        std::vector<Range> ranges;
        // Taken anew for each table, so the same choice can give different ranges, or a different
        // answer, from one table to the next.
        const int32 total = columns ? model->GetTotalCols().count : model->GetTotalRows().count;
        switch (BuildPositionRanges(choice, total, ranges)) {
        // Tables earlier in the list have been worked on by then and stay changed.
        case PositionResult::kStop: return -1;
        case PositionResult::kSkip: return 0;
        case PositionResult::kRanges: break;
        }
        return step(table, ranges);
    });
}

}  // namespace

int32 DeleteRowsByPositionIn(const UIDList& tables, const PositionChoice& choice)
{
    return EachTableByPosition<RowRange>(tables, choice, false, [](const UIDRef& table, const std::vector<RowRange>& ranges) {
        // The ranges arrive in ascending order without overlap, as the backward walk of the helper
        // requires.
        return DeleteRowsUpToWholeBody(table, ranges);
    });
}

int32 ConvertRowsByPositionIn(const UIDList& tables, const PositionChoice& choice, const RowConversion& conversion)
{
    return EachTableByPosition<RowRange>(tables, choice, false, [&](const UIDRef& table, const std::vector<RowRange>& ranges) {
        if (ranges.empty()) return 0;
        if (!conversion.header && !conversion.body && !conversion.footer) {
            return conversion.style.IsValid() ? StyleRuns(table, ranges, conversion.style) : 0;
        }
        // The header range ends with the last chosen range: {1, 1} and {4, 1} give {0, 5}, which
        // takes in rows 0, 2 and 3 as well.
        return ConvertRows(table, ranges.front(), ranges.back(), RowRange{0, ranges.back().End()}, conversion);
    });
}

int32 DeleteColumnsByPositionIn(const UIDList& tables, const PositionChoice& choice)
{
    return EachTableByPosition<ColRange>(tables, choice, true, [](const UIDRef& table, const std::vector<ColRange>& ranges) {
        return DeleteColumnsUpToAll(table, ranges);
    });
}

int32 StyleColumnsByPositionIn(const UIDList& tables, const PositionChoice& choice, UID cellStyle)
{
    return EachTableByPosition<ColRange>(tables, choice, true, [&](const UIDRef& table, const std::vector<ColRange>& ranges) {
        InterfacePtr<ITableModel> model(table, UseDefaultIID());
        if (!model) return 1;
        for (const ColRange& r : ranges) {
            // Whole columns again, from row 0 to the last row; styling moves nothing, so here the
            // ranges can be taken first to last.
            const GridArea area{0, r.start, model->GetTotalRows().count, r.End()};
            if (ApplyCellStyleToRange(table, StyleRef(cellStyle), area, 0) != 0) return 1;
        }
        return 0;
    });
}

// ---- Handlers ----

namespace {

// A page's match inputs: the pattern box and the four filters (a filter is its style when its box is on).
struct MatchPage {
    // The page constants below fill these by position, so a new or moved member means changing all
    // four of them in the same way.
    WidgetID pattern, paraCheck, paraStyle, charCheck, charStyle, tableCheck, tableStyle, cellCheck, cellStyle;
};
constexpr MatchPage kCellsPage{kTblCellsPatternWidgetID,     kTblCellsByParaStyleWidgetID, kTblCellsParaStyleWidgetID,
                               kTblCellsByCharStyleWidgetID, kTblCellsCharStyleWidgetID,   kTblCellsByTableStyleWidgetID,
                               kTblCellsTableStyleWidgetID,  kTblCellsByCellStyleWidgetID, kTblCellsCellStyleWidgetID};
constexpr MatchPage kRowsPage{kTblRowsPatternWidgetID,     kTblRowsByParaStyleWidgetID, kTblRowsParaStyleWidgetID,
                              kTblRowsByCharStyleWidgetID, kTblRowsCharStyleWidgetID,   kTblRowsByTableStyleWidgetID,
                              kTblRowsTableStyleWidgetID,  kTblRowsByCellStyleWidgetID, kTblRowsCellStyleWidgetID};
constexpr MatchPage kColumnsPage{
    kTblColumnsPatternWidgetID,     kTblColumnsByParaStyleWidgetID, kTblColumnsParaStyleWidgetID,
    kTblColumnsByCharStyleWidgetID, kTblColumnsCharStyleWidgetID,   kTblColumnsByTableStyleWidgetID,
    kTblColumnsTableStyleWidgetID,  kTblColumnsByCellStyleWidgetID, kTblColumnsCellStyleWidgetID};
constexpr MatchPage kTablesPage{kTblTablesPatternWidgetID,     kTblTablesByParaStyleWidgetID, kTblTablesParaStyleWidgetID,
                                kTblTablesByCharStyleWidgetID, kTblTablesCharStyleWidgetID,   kTblTablesByTableStyleWidgetID,
                                kTblTablesTableStyleWidgetID,  kTblTablesByCellStyleWidgetID, kTblTablesCellStyleWidgetID};

UID Filter(IPanelControlData* panel, WidgetID check, WidgetID style)
{
    // A style picked in the list has no effect while its box is off.
    return IsWidgetChecked(panel, check) ? GetSelectedStyle(panel, style) : kInvalidUID;
}

MatchInputs ReadMatchInputs(IPanelControlData* panel, const MatchPage& p)
{
    MatchInputs in;
    // The pattern is taken as typed, even when empty; what counts as a match is decided by the
    // search functions.
    in.pattern = WideString(GetWidgetText(panel, p.pattern));
    in.paragraphStyle = Filter(panel, p.paraCheck, p.paraStyle);
    in.characterStyle = Filter(panel, p.charCheck, p.charStyle);
    in.tableStyle = Filter(panel, p.tableCheck, p.tableStyle);
    in.cellStyle = Filter(panel, p.cellCheck, p.cellStyle);
    return in;
}

// A page's scope radios: document, story, selection.
using ScopeRadios = std::array<WidgetID, 3>;

UIDList Scope(IPanelControlData* panel, const ScopeRadios& radios)
{
    // The radios have to be in the order document, story, selection, as the scope constants give
    // them.
    return CollectScopeTables(ReadTableScope(panel, radios[0], radios[1], radios[2]));
}

// The box's value truncated toward zero (clamped to what an int32 holds).
int32 Value(IPanelControlData* panel, WidgetID widget)
{
    // 2.9 becomes 2. A value that yields no int32 at all becomes 0, which BuildPositionRanges
    // answers with a stop for "first N", "number N" and the block length.
    return TruncateToInt32(GetEditBoxValue(panel, widget).Value()).value_or(0);
}

// The mode whose radio button is on and its values; `ids` are the four mode radios, then N of each of the
// first three modes, then the four block values.
PositionChoice ReadPosition(IPanelControlData* panel, const std::array<WidgetID, 11>& ids)
{
    PositionChoice c;
    const PositionMode modes[] = {PositionMode::FirstN, PositionMode::LastN, PositionMode::NumberN, PositionMode::Blocks};
    for (int k = 0; k < 4; ++k) {
        // The first radio found on wins. If none is on, the mode keeps the default of
        // PositionChoice.
        if (IsWidgetChecked(panel, ids[static_cast<std::size_t>(k)])) {
            c.mode = modes[k];
            // Modes 0, 1 and 2 have their N boxes at ids 4, 5 and 6; the block mode has no N, so
            // `n` is left alone.
            if (k < 3) c.n = Value(panel, ids[static_cast<std::size_t>(4 + k)]);
            break;
        }
    }
    // Read in every mode, though BuildPositionRanges looks at these four in the block mode only.
    c.start = Value(panel, ids[7]);
    c.skip = Value(panel, ids[8]);
    c.take = Value(panel, ids[9]);
    c.keepAtEnd = Value(panel, ids[10]);
    return c;
}

// The conversion radios (header, body, footer), the styling check box and its cell-style drop-down.
RowConversion ReadConversion(IPanelControlData* panel, const std::array<WidgetID, 5>& ids)
{
    RowConversion c;
    c.header = IsWidgetChecked(panel, ids[0]);
    c.body = IsWidgetChecked(panel, ids[1]);
    c.footer = IsWidgetChecked(panel, ids[2]);
    // With the box off the style keeps its default, whatever the drop-down shows.
    if (IsWidgetChecked(panel, ids[3])) c.style = GetSelectedStyle(panel, ids[4]);
    return c;
}

constexpr ScopeRadios kCellsScope{kTblCellsDocumentWidgetID, kTblCellsStoryWidgetID, kTblCellsSelectionWidgetID};
constexpr ScopeRadios kRowsScope{kTblRowsDocumentWidgetID, kTblRowsStoryWidgetID, kTblRowsSelectionWidgetID};
constexpr ScopeRadios kColumnsScope{kTblColumnsDocumentWidgetID, kTblColumnsStoryWidgetID, kTblColumnsSelectionWidgetID};
constexpr ScopeRadios kTablesScope{kTblTablesDocumentWidgetID, kTblTablesStoryWidgetID, kTblTablesSelectionWidgetID};
constexpr ScopeRadios kTableStyleScope{kTblTableStyleDocumentWidgetID, kTblTableStyleStoryWidgetID,
                                       kTblTableStyleSelectionWidgetID};
constexpr ScopeRadios kRowPositionsScope{kTblRowPositionsDocumentWidgetID, kTblRowPositionsStoryWidgetID,
                                         kTblRowPositionsSelectionWidgetID};
constexpr ScopeRadios kColumnPositionsScope{kTblColumnPositionsDocumentWidgetID, kTblColumnPositionsStoryWidgetID,
                                            kTblColumnPositionsSelectionWidgetID};
// The order must fit the indexes in ReadPosition: radios at 0 to 3, N boxes at 4 to 6, then start,
// skip, take and keep-at-end at 7 to 10. Swapping two entries still compiles but reads the wrong
// box.
constexpr std::array<WidgetID, 11> kRowPositions{
    kTblRowPositionsFirstWidgetID,     kTblRowPositionsLastWidgetID,          kTblRowPositionsNumberWidgetID,
    kTblRowPositionsBlocksWidgetID,    kTblRowPositionsFirstNWidgetID,        kTblRowPositionsLastNWidgetID,
    kTblRowPositionsNumberNWidgetID,   kTblRowPositionsBlockStartWidgetID,    kTblRowPositionsBlockSkipWidgetID,
    kTblRowPositionsBlockTakeWidgetID, kTblRowPositionsBlockKeepAtEndWidgetID};
// Same order as for rows, since ReadPosition serves both pages.
constexpr std::array<WidgetID, 11> kColumnPositions{
    kTblColumnPositionsFirstWidgetID,     kTblColumnPositionsLastWidgetID,          kTblColumnPositionsNumberWidgetID,
    kTblColumnPositionsBlocksWidgetID,    kTblColumnPositionsFirstNWidgetID,        kTblColumnPositionsLastNWidgetID,
    kTblColumnPositionsNumberNWidgetID,   kTblColumnPositionsBlockStartWidgetID,    kTblColumnPositionsBlockSkipWidgetID,
    kTblColumnPositionsBlockTakeWidgetID, kTblColumnPositionsBlockKeepAtEndWidgetID};

}  // namespace

// Each operation fails on an empty scope (its work function answers 1 for no table).
int32 StyleMatchingCells(IPanelControlData* panel)
{
    // The style to apply comes from its own list, apart from the cell style that may serve as a
    // filter.
    return StyleMatchingCellsIn(Scope(panel, kCellsScope), ReadMatchInputs(panel, kCellsPage),
                                GetSelectedStyle(panel, kTblCellsApplyStyleWidgetID));
}

int32 DeleteMatchingRows(IPanelControlData* panel)
{
    return DeleteMatchingRowsIn(Scope(panel, kRowsScope), ReadMatchInputs(panel, kRowsPage));
}

int32 ConvertMatchingRows(IPanelControlData* panel)
{
    // Uses the same scope radios and match inputs as DeleteMatchingRows, so both buttons of the
    // page act on the same rows; the conversion settings are read here alone.
    return ConvertMatchingRowsIn(
        Scope(panel, kRowsScope), ReadMatchInputs(panel, kRowsPage),
        ReadConversion(panel, {kTblRowsToHeaderWidgetID, kTblRowsToBodyWidgetID, kTblRowsToFooterWidgetID,
                               kTblRowsConvertWithStyleWidgetID, kTblRowsConvertStyleWidgetID}));
}

int32 DeleteMatchingColumns(IPanelControlData* panel)
{
    return DeleteMatchingColumnsIn(Scope(panel, kColumnsScope), ReadMatchInputs(panel, kColumnsPage));
}

int32 StyleMatchingColumns(IPanelControlData* panel)
{
    // Shares scope and match inputs with DeleteMatchingColumns.
    return StyleMatchingColumnsIn(Scope(panel, kColumnsScope), ReadMatchInputs(panel, kColumnsPage),
                                  GetSelectedStyle(panel, kTblColumnsApplyStyleWidgetID));
}

int32 StyleTablesOfMatchingCells(IPanelControlData* panel)
{
    return StyleTablesOfMatchingCellsIn(Scope(panel, kTablesScope), ReadMatchInputs(panel, kTablesPage),
                                        GetSelectedStyle(panel, kTblTablesApplyStyleWidgetID));
}

int32 ApplyTableStyle(IPanelControlData* panel)
{
    // Has no match inputs: each table in the scope gets the style, whatever it contains.
    return ApplyTableStyleIn(Scope(panel, kTableStyleScope), GetSelectedStyle(panel, kTblTableStyleListWidgetID));
}

int32 DeleteRowsByPosition(IPanelControlData* panel)
{
    return DeleteRowsByPositionIn(Scope(panel, kRowPositionsScope), ReadPosition(panel, kRowPositions));
}

int32 ConvertRowsByPosition(IPanelControlData* panel)
{
    // Takes scope and position from the widgets DeleteRowsByPosition also reads; the five ids are
    // in the order ReadConversion expects, header, body, footer, style box, style list.
    return ConvertRowsByPositionIn(
        Scope(panel, kRowPositionsScope), ReadPosition(panel, kRowPositions),
        ReadConversion(panel,
                       {kTblRowPositionsToHeaderWidgetID, kTblRowPositionsToBodyWidgetID, kTblRowPositionsToFooterWidgetID,
                        kTblRowPositionsConvertWithStyleWidgetID, kTblRowPositionsConvertStyleWidgetID}));
}

int32 DeleteColumnsByPosition(IPanelControlData* panel)
{
    return DeleteColumnsByPositionIn(Scope(panel, kColumnPositionsScope), ReadPosition(panel, kColumnPositions));
}

int32 StyleColumnsByPosition(IPanelControlData* panel)
{
    // The position settings are those of DeleteColumnsByPosition, so switching from styling to
    // deleting keeps the same choice of columns.
    return StyleColumnsByPositionIn(Scope(panel, kColumnPositionsScope), ReadPosition(panel, kColumnPositions),
                                    GetSelectedStyle(panel, kTblColumnPositionsApplyStyleWidgetID));
}
