#include "tools/tables/WidthsAndHeights.h"

#include <cmath>

#include "common/TableHelpers.h"
#include "common/TextHelpers.h"
#include "common/WidgetHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IGeometry.h"
#include "host/document/ITable.h"
#include "host/document/ITextFrame.h"
#include "host/document/ITextModel.h"
#include "host/ui/CAlert.h"
#include "common/ids/TableToolIDs.h"
#include "common/ids/WidgetIDs.h"
#include "tools/tables/TableScope.h"

namespace {

constexpr double kTolerance = 1e-8;
constexpr double kMinWidth = 2.99999999, kMaxWidth = 8640.00000001;
constexpr double kMaxFilledRow = 566.92900001;
constexpr ClassID kRowMaxHeightAttr{46703};
constexpr ClassID kRowAutoGrowAttr{46751};

bool WidthInRange(double w) { return w >= kMinWidth && w <= kMaxWidth; }

const PMString kWidthOutOfRange("A table column width value is out of range");

// The text container showing a text index of the story, or kInvalidUID (overset).
UID ContainerAt(ITextModel* story, int32 index)
{
    InterfacePtr<IFrameList> frames(story, UseDefaultIID());
    if (!frames) return kInvalidUID;
    const int32 n = frames->GetFrameIndexContaining(index);
    return n < 0 ? kInvalidUID : frames->GetNthFrameUID(n);
}

// A text column: a frame's container and the number of one of its columns.
struct TextColumn {
    UID frame;
    int32 column = 0;
    friend bool operator==(const TextColumn&, const TextColumn&) = default;
};

// The text column showing a text index of the story; an invalid frame when the index is overset. A table's
// anchor is shown in the column of the table's first part.
TextColumn TextColumnAt(ITextModel* story, int32 index)
{
    const UID frame = ContainerAt(story, index);
    if (!frame.IsValid()) return {};
    InterfacePtr<IComposedLines> lines(story, UseDefaultIID());
    const int32 n = lines ? lines->FindLine(index) : -1;
    if (n >= 0) {
        const ComposedLine line = lines->GetLine(n);
        return {line.frame, line.column};
    }
    InterfacePtr<ITableList> tables(story, UseDefaultIID());
    const UID table = tables ? tables->GetTableAnchoredAt(index) : kInvalidUID;
    InterfacePtr<ITableLayout> layout(UIDRef(story->GetStoryRef().GetDataBase(), table), UseDefaultIID());
    if (layout && layout->GetPartCount() > 0) {
        const TablePart first = layout->GetPart(0);
        return {first.frame, first.column};
    }
    return {frame, 0};
}

// The pasteboard box of a text container's frame, or of one of its columns.
PMRect ContainerBox(IDataBase* db, UID container, int32 column, bool wholeFrame)
{
    InterfacePtr<ITextFrameColumn> mc(UIDRef(db, container), UseDefaultIID());
    if (!mc) return PMRect();
    InterfacePtr<IGeometry> geometry(UIDRef(db, mc->GetGraphicFrameUID()), UseDefaultIID());
    if (!geometry) return PMRect();
    const PMRect frame = geometry->GetInnerToPasteboardMatrix().TransformRect(geometry->GetPathBoundingBox());
    if (wholeFrame) return frame;
    const int32 n = std::max<int32>(1, mc->GetColumnCount());
    const double gutter = mc->GetGutter().Value();
    const double width = (frame.Width().Value() - (n - 1) * gutter) / n;
    const double left = frame.Left().Value() + column * (width + gutter);
    return PMRect(left, frame.Top(), left + width, frame.Bottom());
}

int32 ResizeColumn(ITableCommands* cmds, int32 col, double width) { return cmds->ResizeColumns(ColRange{col, 1}, width) == kSuccess ? 0 : 1; }

}  // namespace

int32 FitColumnsOfTable(const UIDRef& table, WidthTarget target, WidthDistribution distribution, const PMReal& givenWidth)
{
    UIDRef storyRef;
    const TextRangeRecord anchor = GetTableAnchorRange(table, &storyRef);
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    InterfacePtr<ITableCommands> cmds(table, UseDefaultIID());
    InterfacePtr<ITextModel> story(storyRef, UseDefaultIID());
    InterfacePtr<ITableLayout> layout(table, UseDefaultIID());
    if (!model || !cmds || !story || !layout) return 1;
    const int32 n = model->GetTotalCols().count;
    const UID container = ContainerAt(story.get(), anchor.start);
    if (!container.IsValid()) {
        const int16 answer = CAlert::ModalAlert(PMString("The presence table is in the overflow text. Try again after adjusting the overflow text"),
                                                PMString("Go and warn"), PMString("undo"), PMString(), 2, 3);
        return answer == 1 ? 0 : 1;
    }
    if (layout->GetPartCount() < 1) return 1;
    const TablePart part = layout->GetPart(0);
    const PMRect box = target == WidthTarget::GivenWidth ? PMRect()
                                                         : ContainerBox(table.GetDataBase(), container, part.column, target == WidthTarget::TextFrame);
    // Widths run along the story's lines: across a horizontal story, down a vertical one.
    const bool vertical = IsVerticalStory(story.get());
    auto extent = [vertical](const PMRect& r) { return (vertical ? r.Height() : r.Width()).Value(); };
    const double t = extent(part.outer);
    const double a = t - extent(part.inner);
    const double targetWidth = extent(box);
    const double perColumn = target == WidthTarget::GivenWidth ? (givenWidth.Value() - a) / n : (targetWidth - a) / n;
    if (!WidthInRange(perColumn)) {
        ShowInformationAlert(kWidthOutOfRange);
        return 0;
    }
    switch (distribution) {
    case WidthDistribution::Equal: return cmds->ResizeColumns(ColRange{0, n}, perColumn) == kSuccess ? 0 : 1;
    case WidthDistribution::Proportional: {
        if (n < 1) return 0;
        double sum = 0;
        for (int32 j = 0; j < n; ++j) sum += model->GetColumnWidth(j).Value();
        std::vector<double> current;
        for (int32 j = 0; j < n; ++j) current.push_back(model->GetColumnWidth(j).Value());
        for (int32 j = 0; j < n; ++j) {
            const double w = current[static_cast<std::size_t>(j)] * (perColumn * n) / sum;
            if (!WidthInRange(w)) {
                ShowInformationAlert(kWidthOutOfRange);
                return 0;
            }
            if (ResizeColumn(cmds.get(), j, w) != 0) return 1;
        }
        return 0;
    }
    case WidthDistribution::EqualChange: {
        if (n < 1) return 0;
        const double d = (perColumn * n - t + a) / n;
        if (std::fabs(d) < kTolerance) return 0;
        for (int32 j = 0; j < n; ++j) {
            const double w = model->GetColumnWidth(j).Value() + d;
            if (!WidthInRange(w)) {
                ShowInformationAlert(kWidthOutOfRange);
                return 0;
            }
            if (ResizeColumn(cmds.get(), j, w) != 0) return 1;
        }
        return 0;
    }
    }
    return 1;
}

int32 SetMaxRowHeightOfTable(const UIDRef& table, const PMReal& height)
{
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    InterfacePtr<ITableCommands> cmds(table, UseDefaultIID());
    if (!model || !cmds) return 1;
    return cmds->SetRowAttribute(RowRange{0, model->GetTotalRows().count}, kRowMaxHeightAttr, height) == kSuccess ? 0 : 1;
}

int32 ResetRowHeightsOfTable(const UIDRef& table)
{
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    if (!model) return 1;
    InterfacePtr<ITableCommands> cmds(table, UseDefaultIID());
    if (!cmds) return 1;
    const RowRange all{0, model->GetTotalRows().count};
    if (cmds->SetRowAttribute(all, kRowAutoGrowAttr, 1) != kSuccess) return 1;
    return cmds->ResizeRows(all, 3.0) == kSuccess ? 0 : 1;
}

bool16 TablePartsToFill(const UIDRef& table, int16* lastPart)
{
    if (lastPart) *lastPart = 0;
    UIDRef storyRef;
    const TextRangeRecord anchor = GetTableAnchorRange(table, &storyRef);
    InterfacePtr<ITextModel> story(storyRef, UseDefaultIID());
    InterfacePtr<ITableLayout> layout(table, UseDefaultIID());
    if (!story || !layout) return kFalse;
    if (anchor.end == story->GetPrimaryStoryThreadSpan() - 1) {
        if (lastPart) *lastPart = 1;
        return kTrue;
    }
    // Text columns, not frames: the columns of one frame are compared one by one.
    const TextColumn a = TextColumnAt(story.get(), anchor.start);
    if (!a.frame.IsValid()) return kFalse;
    const WideString after = GetTextOfRange(story.get(), anchor.end, 1);
    const int32 next = after == WideString(std::u32string(1, U'\r')) ? anchor.end + 1 : anchor.end;
    const TextColumn b = TextColumnAt(story.get(), next);
    if (!b.frame.IsValid() || a == b) return kFalse;
    const int32 parts = layout->GetPartCount();
    if (parts < 1) return kFalse;
    const TablePart last = layout->GetPart(parts - 1);
    if (!last.frame.IsValid()) return kFalse;
    if (lastPart) *lastPart = b == TextColumn{last.frame, last.column} ? 0 : 1;
    return kTrue;
}

int32 FitRowHeightsOfTable(const UIDRef& table, const PMReal& threshold)
{
    int16 lastPart = 0;
    if (!TablePartsToFill(table, &lastPart)) return 0;
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    InterfacePtr<ITableCommands> cmds(table, UseDefaultIID());
    InterfacePtr<ITableLayout> layout(table, UseDefaultIID());
    UIDRef storyRef;
    GetTableAnchorRange(table, &storyRef);
    InterfacePtr<ITextModel> story(storyRef, UseDefaultIID());
    if (!model || !cmds || !layout || !story) return 1;
    const bool vertical = IsVerticalStory(story.get());
    const int32 h = model->GetHeaderRows().count + model->GetFooterRows().count;
    const int32 m = layout->GetPartCount() - (lastPart ? 0 : 1);
    if (m <= 0) return 0;
    // The parts as laid out now: filling one part must not move the rows of the next.
    std::vector<TablePart> parts;
    for (int32 i = 0; i < m; ++i) parts.push_back(layout->GetPart(i));
    for (const TablePart& part : parts) {
        const PMRect column = ContainerBox(table.GetDataBase(), part.frame, part.column, false);
        // The depth left below the part; in a vertical story, to its left.
        const double free = vertical ? (part.outer.Left() - column.Left()).Value() : (column.Bottom() - part.outer.Bottom()).Value();
        if (free <= kTolerance || free > threshold.Value() + kTolerance) continue;
        const int32 bodyRows = static_cast<int32>(part.rows.size()) - h;
        if (bodyRows <= 0) continue;
        const double perRow = free / bodyRows;
        for (const TableLayoutRow& row : part.rows) {
            if (!row.isBody) continue;
            const double height = row.height.Value() + perRow;
            if (height > kMaxFilledRow) {
                ShowInformationAlert(PMString("There is a table row high value out of range"));
                return 0;
            }
            if (cmds->ResizeRows(RowRange{row.row, 1}, height) != kSuccess) return 1;
        }
    }
    return 0;
}

int32 FitTableColumnWidthsIn(const UIDList& tables, WidthTarget target, WidthDistribution distribution, const PMReal& givenWidth)
{
    if (tables.IsEmpty()) return 1;
    return ForEachTable(tables, tables.Length() - 1, true,
                        [&](const UIDRef& t) { return FitColumnsOfTable(t, target, distribution, givenWidth) != 0 ? 1 : 0; });
}

int32 SetMaxRowHeightIn(const UIDList& tables, const PMReal& height)
{
    if (height.Value() < kMinWidth) return 0;
    if (tables.IsEmpty()) return 0;
    return ForEachTable(tables, tables.Length() - 1, false, [&](const UIDRef& t) { return SetMaxRowHeightOfTable(t, height) != 0 ? 1 : 0; });
}

int32 FitTableRowHeightsIn(const UIDList& tables, const PMReal& threshold)
{
    if (tables.IsEmpty()) return 1;
    return ForEachTable(tables, tables.Length(), false, [&](const UIDRef& t) { return FitRowHeightsOfTable(t, threshold) != 0 ? 1 : 0; });
}

int32 ResetRowHeightsIn(const UIDList& tables)
{
    if (tables.IsEmpty()) return 1;
    return ForEachTable(tables, tables.Length() - 1, false, [](const UIDRef& t) { return ResetRowHeightsOfTable(t) != 0 ? 1 : 0; });
}

namespace {

UIDList ColumnScope(IPanelControlData* panel)
{
    return CollectScopeTables(ReadTableScope(panel, kTblWidthsDocumentWidgetID, kTblWidthsStoryWidgetID, kTblWidthsSelectionWidgetID));
}

UIDList RowScope(IPanelControlData* panel)
{
    return CollectScopeTables(ReadTableScope(panel, kTblHeightsDocumentWidgetID, kTblHeightsStoryWidgetID, kTblHeightsSelectionWidgetID));
}

}  // namespace

int32 FitTableColumnWidths(IPanelControlData* panel)
{
    const UIDList tables = ColumnScope(panel);
    const PMReal given = GetEditBoxValue(panel, kTblWidthWidgetID);
    const WidthTarget target = IsWidgetChecked(panel, kTblWidthGivenWidgetID)   ? WidthTarget::GivenWidth
                               : IsWidgetChecked(panel, kTblWidthOfColumnWidgetID) ? WidthTarget::TextColumn
                                                                            : WidthTarget::TextFrame;
    const WidthDistribution distribution = IsWidgetChecked(panel, kTblWidthsEqualChangeWidgetID)   ? WidthDistribution::EqualChange
                                           : IsWidgetChecked(panel, kTblWidthsProportionalWidgetID) ? WidthDistribution::Proportional
                                                                                        : WidthDistribution::Equal;
    return FitTableColumnWidthsIn(tables, target, distribution, given);
}

int32 SetMaxRowHeight(IPanelControlData* panel)
{
    const PMReal height = GetEditBoxValue(panel, kTblMaxRowHeightWidgetID);
    if (height.Value() < kMinWidth) return 0;
    return SetMaxRowHeightIn(ColumnScope(panel), height);
}

int32 FitTableRowHeights(IPanelControlData* panel)
{
    if (IsWidgetChecked(panel, kTblHeightsResetWidgetID)) return ResetRowHeights(panel);
    return FitTableRowHeightsIn(RowScope(panel), GetEditBoxValue(panel, kTblThresholdWidgetID));
}

int32 ResetRowHeights(IPanelControlData* panel) { return ResetRowHeightsIn(RowScope(panel)); }
