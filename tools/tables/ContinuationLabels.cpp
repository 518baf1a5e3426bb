/*
 * Puts numbered text labels at the places where a table continues in a further frame, and finds,
 * removes or rebuilds them. The panel functions collect the tables in scope and hand them to
 * ForEachTable, which runs the per-table work. Insertion deletes the old labels, styles one
 * template frame, works out the text positions from the table's layout, then anchors a filled copy
 * of the template at each position. The tag set on the inline object is what ties the runs
 * together, since CollectLabels recognises labels by it alone.
 */
#include "tools/tables/ContinuationLabels.h"

#include <string>

#include "common/ChineseNumbers.h"
#include "common/DocumentHelpers.h"
#include "common/ItemTags.h"
#include "common/PageItemCommands.h"
#include "common/StyleLists.h"
#include "common/TableHelpers.h"
#include "common/TextHelpers.h"
#include "common/WidgetHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/IHierarchy.h"
#include "host/document/ITextModel.h"
#include "host/document/ITextThreads.h"
#include "host/document/Utils.h"
#include "host/styles/IStyles.h"
#include "host/styles/StyleIDs.h"
#include "common/ids/TableToolIDs.h"
#include "common/ids/WidgetIDs.h"
#include "tools/tables/TableScope.h"

namespace {

// Read from the panel once per button press, so all tables of a run get the same text and
// numbering.
struct LabelOptions {
    WideString prefix;
    bool16 number = kFalse;
    bool16 chinese = kFalse;
};

LabelOptions ReadLabelOptions(IPanelControlData* panel)
{
    return {WideString(GetWidgetText(panel, kTblLabelsTextWidgetID)), IsWidgetChecked(panel, kTblLabelsNumberWidgetID),
            IsWidgetChecked(panel, kTblLabelsChineseNumeralsWidgetID)};
}

UIDList ScopeTables(IPanelControlData* panel)
{
    return CollectScopeTables(
        ReadTableScope(panel, kTblLabelsDocumentWidgetID, kTblLabelsStoryWidgetID, kTblLabelsSelectionWidgetID));
}

// The inline objects of the table's cell text that carry the label tag, in text order; false when the
// table's story cannot be reached.
bool CollectLabels(const UIDRef& table, UIDList& labels)
{
    Utils<ITextUtils> textUtils;
    UIDRef storyRef;
    const TextRangeRecord range = GetTableTextRange(table, &storyRef);
    InterfacePtr<ITextModel> story(storyRef, UseDefaultIID());
    if (!textUtils || !story) return false;
    OwnedItemDataList items;
    // Takes a start and a length, hence the difference of the two range ends.
    textUtils->CollectOwnedItems(story.get(), range.start, range.end - range.start, &items);
    for (const OwnedItemData& item : items) {
        if (item.fClassID != kInlineBoss) continue;
        // An inline object without the tag reads as the default 0, so the user's own anchored
        // items in the table are left alone.
        if (GetItemKeyedInt16(UIDRef(storyRef.GetDataBase(), item.fUID), kTableLabelKey, 0) != 0) labels.Append(item.fUID);
    }
    return true;
}

}  // namespace

WideString MakeLabelText(const WideString& prefix, bool16 number, bool16 chinese, int32 k)
{
    WideString text = prefix;
    // The choice of numerals has no effect when numbering is off. With numbering on, prefix "Part
    // " and k = 2 give "Part 2" in plain digits.
    if (!number) return text;
    if (chinese) {
        WideString numeral;
        ChineseNumberToWideString(k, &numeral);
        text.Append(numeral);
    } else {
        text.Append(WideString(std::to_string(k).c_str()));
    }
    return text;
}

UID GetItemObjectStyle(const UIDRef& item)
{
    InterfacePtr<IObjectStyleRef> style(item, UseDefaultIID());
    return style ? style->GetObjectStyleUID() : kInvalidUID;
}

// This host's object-style list starts with one built-in style, its root "[None]"; the styles after it are
// the user's own. Only the root counts as a default, so that a user's first styles are never refused.
bool16 IsDefaultObjectStyle(IDataBase* db, const UID& style)
{
    InterfacePtr<IDocument> document(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
    InterfacePtr<IStyleGroupManager> styles(document ? document->GetDocWorkSpace() : UIDRef(), kObjectStyleGroupIID);
    // The validity test keeps an unset style from being taken for the root. When the document or
    // its style list cannot be reached the answer is false.
    return styles && style.IsValid() && style == styles->GetRootStyleUID();
}

void CollectContinuationRows(const UIDRef& table, K2Vector<GridAddress>& rows)
{
    InterfacePtr<ITableLayout> layout(table, UseDefaultIID());
    if (!layout) return;
    // Part 0 is where the table begins, so it is no continuation and the count starts at 1.
    for (int32 n = 1; n < layout->GetPartCount(); ++n) {
        const TablePart part = layout->GetPart(n);
        // A part without a valid frame ends the collection altogether; the parts after it get no
        // label either.
        if (!part.frame.IsValid()) return;
        for (const TableLayoutRow& row : part.rows) {
            // Rows outside the body, such as repeated headers, are passed over, and the break
            // below takes one row per part. A part with no body row adds nothing, so labels number
            // the collected positions and not the parts: if the second of three continued parts
            // has none, the first and third get 1 and 2.
            if (!row.isBody) continue;
            rows.push_back({row.row, 0});
            break;
        }
    }
}

void CollectContinuationPositions(const UIDRef& table, K2Vector<int32>& positions)
{
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    InterfacePtr<ITableTextContainer> container(table, UseDefaultIID());
    if (!model || !container) return;
    K2Vector<GridAddress> rows;
    CollectContinuationRows(table, rows);
    for (const GridAddress& at : rows) {
        int32 start = -1;
        container->GetCellTextSpan(model->GetGridID(at), &start);
        // Pushed once for each row, so entry i here belongs to entry i of the collected rows.
        positions.push_back(start);
    }
}

int32 DeleteTableLabels(const UIDRef& table)
{
    UIDList labels(table.GetDataBase());
    // A table without labels leaves the list empty and counts as success, which lets
    // InsertContinuationLabels call this on a table that never had any.
    if (!CollectLabels(table, labels)) return 1;
    // Each label's character is looked up when it is deleted, so earlier deletions do not matter.
    for (int32 i = 0; i < labels.Length(); ++i) {
        if (DeleteAnchoredItem(labels.GetRef(i)) != 0) return 1;
    }
    return 0;
}

UID FindTableLabelStyle(const UIDRef& table)
{
    UIDList labels(table.GetDataBase());
    if (!CollectLabels(table, labels) || labels.IsEmpty()) return kInvalidUID;
    // The tagged inline object is a wrapper; the label frame is its first child, and the object
    // style is read from there. This is the frame's present style, not the value stored under
    // kTableLabelStyleKey at insertion.
    InterfacePtr<IHierarchy> inlineObject(labels.GetRef(0), UseDefaultIID());
    if (!inlineObject || inlineObject->GetChildCount() < 1) return kInvalidUID;
    return GetItemObjectStyle(UIDRef(table.GetDataBase(), inlineObject->GetChildUID(0)));
}

int32 InsertContinuationLabels(const UIDRef& table, const UID& style, const WideString& prefix, bool16 number, bool16 chinese)
{
    // Has to come before the positions are collected: removing anchor characters shifts the text
    // behind them, so indices taken earlier would point to the wrong places.
    if (DeleteTableLabels(table) != 0) return 1;
    IDataBase* db = table.GetDataBase();
    UIDRef templateFrame;
    if (CreateTextFrame(UIDRef(db, kInvalidUID), &templateFrame, PMRect(0, 0, 200, 200), 1, 1, 0, 1) != 0) return 1;
    // Styled once on the template, so that the copies made in the loop carry the style without a
    // command of their own.
    if (ApplyObjectStyle(UIDList(templateFrame), style) != 0) return 1;
    K2Vector<int32> positions;
    CollectContinuationPositions(table, positions);
    InterfacePtr<ITableTextContainer> container(table, UseDefaultIID());
    InterfacePtr<ITextModel> story(container ? container->QueryTextModel() : nullptr);
    if (!story) return 1;
    // The last part first, so that the text indices of the earlier positions stay valid.
    for (auto k = static_cast<int32>(positions.size()); k >= 1; --k) {
        UIDRef label;
        if (DuplicatePageItem(templateFrame, story->GetStoryRef().GetDataBase(), &label) != 0) return 1;
        if (InsertTextInFrame(label, 0, MakeLabelText(prefix, number, chinese, k)) != 0) return 1;
        // Fitted after the text is in, since the size depends on it, and before the frame is
        // anchored.
        if (FitFrameToContent(label, 1) != 0) return 1;
        UIDRef inlineObject;
        if (AnchorItemAtTextIndex(story.get(), positions[static_cast<std::size_t>(k - 1)], label, &inlineObject) != 0) return 1;
        // Set on the inline object and not on the frame, because that is where CollectLabels
        // looks.
        SetItemKeyedInt16(inlineObject, kTableLabelKey, 1);
        SetItemKeyedInt32(inlineObject, kTableLabelStyleKey, static_cast<int32>(style.Get()));
    }
    // Reached with no positions as well: a table in one part loses its old labels, gets no new
    // ones and still succeeds.
    return DeletePageItems(UIDList(templateFrame));
}

int32 AddTableContinuationLabels(IPanelControlData* panel)
{
    IDataBase* db = GetDataBaseOrFront(nullptr);
    const UID style = GetSelectedStyle(panel, kTblLabelsObjectStyleWidgetID);
    // Checked before the tables are collected, so a refused style changes nothing; the user has
    // been told, hence 0.
    if (IsDefaultObjectStyle(db, style)) {
        ShowInformationAlert(PMString("Default styles are not allowed. Create a new object style and set the location object option."));
        return 0;
    }
    const UIDList tables = ScopeTables(panel);
    if (tables.IsEmpty()) return 1;
    const LabelOptions options = ReadLabelOptions(panel);
    return ForEachTable(tables, tables.Length() - 1, true, [&](const UIDRef& table) {
        return InsertContinuationLabels(table, style, options.prefix, options.number, options.chinese);
    });
}

int32 RemoveTableContinuationLabels(IPanelControlData* panel)
{
    const UIDList tables = ScopeTables(panel);
    if (tables.IsEmpty()) return 1;
    return ForEachTable(tables, tables.Length() - 1, false, [](const UIDRef& table) { return DeleteTableLabels(table); });
}

int32 UpdateTableContinuationLabels(IPanelControlData* panel)
{
    const UIDList tables = ScopeTables(panel);
    if (tables.IsEmpty()) return 1;
    const LabelOptions options = ReadLabelOptions(panel);
    return ForEachTable(tables, tables.Length() - 1, true, [&](const UIDRef& table) -> int32 {
        // Read before the insertion, which begins by deleting the labels that hold the style.
        const UID style = FindTableLabelStyle(table);
        // A table with no label, or whose first label yields no style, is left as it is and does
        // not stop the run.
        if (!style.IsValid()) return 0;
        return InsertContinuationLabels(table, style, options.prefix, options.number, options.chinese);
    });
}
