/*
 * Puts guards in front of the host's table commands. Each function fetches the interfaces it needs
 * from the table reference, compares the range with the current header, body and footer rows where
 * these decide the outcome, and hands the work to ITableCommands, whose code it returns. No state
 * is kept between calls, so the row ranges are read afresh each time.
 */
#include "tools/tables/TableCommandLayer.h"

#include "host/core/InterfacePtr.h"

int32 DeleteRows(const UIDRef& table, const RowRange& rows)
{
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    InterfacePtr<ITableCommands> cmds(table, UseDefaultIID());
    if (!model || !cmds) return 1;
    const RowRange body = model->GetBodyRows();
    const RowRange overlap = rows & body;
    // With body rows 2 to 9, a request for rows 0 to 11 overlaps all eight and returns 2; rows 2
    // to 8 overlap seven and go through.
    if (overlap.start == body.start && overlap.count == body.count) return 2;
    return cmds->DeleteRows(rows);
}

int32 DeleteColumns(const UIDRef& table, const ColRange& cols)
{
    InterfacePtr<ITableCommands> cmds(table, UseDefaultIID());
    return cmds ? cmds->DeleteColumns(cols) : 1;
}

int32 DeleteRowRanges(const UIDRef& table, const std::vector<RowRange>& rows)
{
    // Tested before the interface is fetched, so an empty list succeeds for any reference.
    if (rows.empty()) return 0;
    InterfacePtr<ITableCommands> cmds(table, UseDefaultIID());
    return cmds ? cmds->DeleteRowRanges(rows) : 1;
}

int32 DeleteColumnRanges(const UIDRef& table, const std::vector<ColRange>& cols)
{
    if (cols.empty()) return 0;
    InterfacePtr<ITableCommands> cmds(table, UseDefaultIID());
    return cmds ? cmds->DeleteColumnRanges(cols) : 1;
}

int32 MakeHeaderRows(const UIDRef& table, const RowRange& rows)
{
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    InterfacePtr<ITableCommands> cmds(table, UseDefaultIID());
    if (!model || !cmds) return 1;
    const RowRange header = model->GetHeaderRows();
    const RowRange body = model->GetBodyRows();
    // With body rows 1 to 5, a range ending in row 5 changes nothing, while rows 1 to 4 are
    // converted and row 5 stays body.
    if ((rows | header) == header || rows.End() >= body.End()) return 0;
    return cmds->ConvertToHeaderRows(rows);
}

int32 MakeFooterRows(const UIDRef& table, const RowRange& rows)
{
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    InterfacePtr<ITableCommands> cmds(table, UseDefaultIID());
    if (!model || !cmds) return 1;
    const RowRange footer = model->GetFooterRows();
    const RowRange body = model->GetBodyRows();
    // The mirror case: with body rows 1 to 5, a range from row 1 changes nothing, one from row 2
    // is converted.
    if ((rows | footer) == footer || rows.start <= body.start) return 0;
    return cmds->ConvertToFooterRows(rows);
}

int32 MakeBodyRows(const UIDRef& table, const RowRange& rows)
{
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    InterfacePtr<ITableCommands> cmds(table, UseDefaultIID());
    if (!model || !cmds) return 1;
    // In a table of 10 rows, rows 8 to 12 become 8 to 9.
    const RowRange clipped = rows & model->GetTotalRows();
    const RowRange body = model->GetBodyRows();
    if ((clipped | body) == body) return 0;
    return cmds->ConvertToBodyRows(clipped);
}

int32 ApplyCellStyleToRange(const UIDRef& table, const UIDRef& style, const GridArea& area, int16)
{
    InterfacePtr<ITableCommands> cmds(table, UseDefaultIID());
    return cmds ? cmds->ApplyCellStyle(area, style.GetUID()) : 1;
}

int32 ApplyCellStyleToCells(const UIDRef& table, const UIDRef& style, const GridAddress& cell, int16 flag)
{
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    if (!model) return 1;
    return ApplyCellStyleToRange(table, style, model->GetCellArea(cell), flag);
}

int32 ApplyTableStyleToTable(const UIDRef& table, const UIDRef& style, int16)
{
    InterfacePtr<ITableCommands> cmds(table, UseDefaultIID());
    return cmds ? cmds->ApplyTableStyle(style.GetUID()) : 1;
}
