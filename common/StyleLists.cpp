/*
 * Looks up a drop-down in a panel and the workspace of the front document, then fills or reads the
 * control through its list data interface. Paragraph and character styles are listed by the host
 * itself, given workspace and group; the nested style groups are flattened here by
 * WalkStyleHierarchy and written row by row. StyleGroupRows uses the same walk without a control,
 * for a database the caller names. The swatch functions and ApplyObjectStyle also depend on which
 * document is in front at the time of the call.
 */
#include "common/StyleLists.h"

#include "common/DocumentHelpers.h"
#include "common/StyleHierarchyWalk.h"
#include "host/base/IPMStream.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/Utils.h"
#include "host/styles/IStyleListData.h"
#include "host/styles/IStyles.h"
#include "host/styles/ISwatches.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ListData.h"

namespace {

// A null panel gives null just as a missing widget does, so the callers have one case to test for.
IControlView* FindDropDown(IPanelControlData* panel, WidgetID widget)
{
    return panel ? panel->FindWidget(widget, 9999) : nullptr;
}

// The workspace of the front document (the active one), with one reference.
InterfacePtr<IWorkspace> ActiveWorkspace()
{
    Utils<ILayoutUtils> layout;
    IDocument* doc = layout ? layout->GetFrontDocument() : nullptr;
    if (!doc) return InterfacePtr<IWorkspace>();
    // Without a front document the result is an empty pointer, so callers test it before use.
    return InterfacePtr<IWorkspace>(doc->GetDocWorkSpace(), UseDefaultIID());
}

// The rows of the style group's hierarchy below `root` in `db`.
std::vector<StyleListRow> HierarchyRows(IDataBase* db, IStyleGroupHierarchy* root)
{
    // The root goes through the lookup too, so a null `db` or a root that cannot be instantiated
    // gives no rows at all. The name and child UIDs are copied into the node, so the rows stay
    // valid after `h` has let go of its interface.
    return WalkStyleHierarchy(root->GetUID(), [&](UID uid, StyleHierarchyNode& node) {
        InterfacePtr<IStyleGroupHierarchy> h(db ? static_cast<IStyleGroupHierarchy*>(db->Instantiate(uid, IID_ISTYLEGROUPHIERARCHY)) : nullptr);
        if (!h) return false;
        node.isGroup = h->GetHierarchyType() == IStyleGroupHierarchy::kGroupNode;
        node.name = h->GetName(kFalse);
        for (int32 n = 0; n < h->GetChildCount(); ++n) node.children.push_back(h->GetChildUID(n));
        return true;
    });
}

}  // namespace

std::vector<StyleListRow> StyleGroupRows(IDataBase* db, PMIID groupIID)
{
    // A null at one step is passed down to the next, so the single test of `root` covers a missing
    // database, document, workspace or group.
    InterfacePtr<IDocument> doc(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
    InterfacePtr<IWorkspace> workspace(doc ? doc->GetDocWorkSpace() : UIDRef(), UseDefaultIID());
    InterfacePtr<IStyleGroupManager> group(workspace.get(), groupIID);
    IStyleGroupHierarchy* root = group ? group->GetRootHierarchy() : nullptr;
    if (!root) return {};
    return HierarchyRows(GetDataBase(root), root);
}

// All lookups and their tests come before Clear, so a missing piece leaves the old list standing.
// Finish comes last, once workspace, group and style to select are set.
void FillStyleDropDown(IPanelControlData* panel, WidgetID widget, PMIID groupIID, const UID& preferred)
{
    InterfacePtr<IStyleListData> list(FindDropDown(panel, widget), UseDefaultIID());
    if (!list) return;
    InterfacePtr<IWorkspace> workspace(ActiveWorkspace());
    if (!workspace) return;
    InterfacePtr<IStyleGroupManager> group(workspace.get(), groupIID);
    if (!group) return;
    list->Clear();
    list->SetWorkspace(GetUIDRef(workspace.get()));
    list->SetStyleGroupIID(groupIID);
    list->SetStyleToSelect(group->IsValidStyle(preferred) ? preferred : group->GetRootStyleUID());
    list->Finish(kFalse);
}

// Works in passes over one `rows` vector, whose index n is at once the list row, the row widget
// and the entry to disable. Rows are added and finished first, then their widgets get names and
// UIDs, then groups are disabled, and the selection comes last. A pass that inserted, dropped or
// reordered rows would pair names with the wrong styles.
void FillStyleGroupDropDown(IPanelControlData* panel, WidgetID widget, PMIID groupIID, const UID& preferred)
{
    IControlView* dropDown = FindDropDown(panel, widget);
    InterfacePtr<IWorkspace> workspace(ActiveWorkspace());
    InterfacePtr<IStyleGroupManager> group(workspace.get(), groupIID);
    if (!dropDown || !workspace || !group) return;
    InterfacePtr<IStyleListData> list(dropDown, UseDefaultIID());
    if (!list) return;
    list->Clear();
    InterfacePtr<IUIDData> ownUID(dropDown, UseDefaultIID());
    if (!ownUID) return;
    IStyleGroupHierarchy* root = group->GetRootHierarchy();
    if (!root) return;
    IDataBase* db = GetDataBase(root);
    const auto rows = HierarchyRows(db, root);
    for (std::size_t n = 0; n < rows.size(); ++n) {
        PMString text;
        // The row number is only a first text; the loop after Finish replaces it with the style's
        // name.
        text.AppendNumber(static_cast<int32>(n));
        list->AddRow(text, kTrue, kFalse, kFalse);
    }
    list->Finish(kFalse);

    InterfacePtr<IPanelControlData> rowWidgets(dropDown, UseDefaultIID());
    if (!rowWidgets) return;
    for (std::size_t n = 0; n < rows.size(); ++n) {
        // The length is checked first, so an index past the row widgets gives null, and the call
        // ends at the missing text interface.
        IControlView* row = static_cast<int32>(n) < rowWidgets->Length() ? rowWidgets->GetWidget(static_cast<int32>(n)) : nullptr;
        InterfacePtr<ITextControlData> text(row, UseDefaultIID());
        if (!text) return;
        text->SetString(rows[n].name, kTrue, kTrue, kTrue);
        InterfacePtr<IUIDData> uid(row, UseDefaultIID());
        if (!uid) return;
        // The row keeps the style as a reference into the hierarchy's own database, and this is
        // done before the selection by UID below.
        uid->Set(UIDRef(db, rows[n].uid));
    }
    InterfacePtr<IDropDownListController> controller(dropDown, UseDefaultIID());
    InterfacePtr<IStringListControlData> entries(dropDown, UseDefaultIID());
    if (!controller) return;
    // A group A holding A1 and A2, followed by a style B, gives the rows A, A1, A2, B at 0 to 3,
    // and only row 0 is disabled.
    for (std::size_t n = 0; n < rows.size(); ++n) {
        if (rows[n].isGroup && entries) entries->EnableString(static_cast<int32>(n), kFalse);
    }
    if (preferred.IsValid()) {
        list->SelectByUID(preferred, kTrue, kFalse);
    } else {
        controller->Select(0, kTrue, kFalse);
    }
}

UID GetSelectedStyle(IPanelControlData* panel, WidgetID widget)
{
    InterfacePtr<IStyleListData> list(FindDropDown(panel, widget), UseDefaultIID());
    return list ? list->GetSelectedUID() : kInvalidUID;
}

void FillSwatchDropDown(IPanelControlData* panel, WidgetID widget, bool16 flag)
{
    InterfacePtr<ISwatchListData> data(FindDropDown(panel, widget), UseDefaultIID());
    if (!data) return;
    InterfacePtr<IDocument> doc(GetFrontDocument(), UseDefaultIID());
    if (!doc) return;
    const UIDRef workspace = doc->GetDocWorkSpace();
    InterfacePtr<ISwatchList> swatches(workspace, UseDefaultIID());
    if (!swatches) return;
    // The flag goes to the host inverted: false is passed on as kTrue.
    data->Setup(workspace, IID_ISWATCHLIST, flag ? kFalse : kTrue, swatches->GetNoneSwatchUID());
}

void SelectSwatchInDropDown(IPanelControlData* panel, WidgetID widget, const UID& swatch, bool16 notify)
{
    InterfacePtr<ISwatchListData> data(FindDropDown(panel, widget), UseDefaultIID());
    if (data) data->SelectByUID(swatch, kTrue, notify);
}

UID GetSelectedSwatch(IPanelControlData* panel, WidgetID widget)
{
    InterfacePtr<ISwatchListData> data(FindDropDown(panel, widget), UseDefaultIID());
    return data ? data->GetSelectedUID() : kInvalidUID;
}

ErrorCode ApplyObjectStyle(const UIDList& items, const UID& style)
{
    InterfacePtr<IDocument> doc(GetFrontDocument(), UseDefaultIID());
    if (!doc) return 1;
    InterfacePtr<IWorkspace> workspace(doc->GetDocWorkSpace(), UseDefaultIID());
    IDataBase* db = doc->GetDocDataBase();
    if (!workspace || !db) return 1;
    // The style's UID is resolved in the front document's database, so it must come from that
    // document; a UID means nothing in another database.
    InterfacePtr<IObjectStyleInfo> info(db, style, UseDefaultIID());
    if (!info) return 1;
    // The style's own enabled categories are passed along, so the caller does not choose which
    // ones to apply.
    const K2Vector<int32> categories = info->GetEnabledCategories();
    Utils<IObjectStyleUtils> utils;
    if (!utils) return 1;
    return utils->ApplyObjectStyle(items, workspace.get(), style, categories, kFalse);
}
