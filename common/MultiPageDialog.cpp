/*
 * Builds the dialog, fills its page list and keeps list and panels in step. The switcher owns the
 * knowledge of pages: the list adapter and the row manager find it by going up from their own
 * widget, then ask it for the number of panels and for their texts. Rows are integer nodes whose
 * number is the panel's index. The creator and the row manager hold their MultiPageDialogSpec by
 * reference, so it has to outlive them.
 */
#include "common/MultiPageDialog.h"

#include "host/core/IApplication.h"
#include "host/core/ISession.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "common/ids/GalleywareID.h"

namespace {

// The switcher of the dialog a widget lies in (one reference), null when there is none above it.
InterfacePtr<ISelectableDialogSwitcher> SwitcherAbove(const IPMUnknown* widget)
{
    InterfacePtr<IWidgetParent> parent(widget, IID_IWIDGETPARENT);
    return InterfacePtr<ISelectableDialogSwitcher>(
        parent ? static_cast<ISelectableDialogSwitcher*>(parent->QueryParentFor(IID_ISELECTABLEDIALOGSWITCHER)) : nullptr);
}

// The translated text of the panel of page n, when the switcher has a panel there.
bool PanelTitle(const ISelectableDialogSwitcher& switcher, int32 n, PMString* title)
{
    // Tested before the panel is asked for; on false the caller's title stays as it was.
    if (!switcher.GetPanelWidgetID(n).IsValid()) return false;
    InterfacePtr<ITextControlData> text(switcher.GetDialogPanel(n), IID_ITEXTCONTROLDATA);
    // A panel without text data still counts as a panel: the title becomes empty and the result is
    // true.
    PMString name = text ? text->GetString() : PMString();
    name.Translate();
    *title = name;
    return true;
}

}  // namespace

IDialog* MultiPageDialogCreator::CreateDialog()
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IDialogMgr> dialogs(app.get(), IID_IDIALOGMGR);
    // Covers a missing session and a missing application too, since each pointer is obtained from
    // the one before it.
    if (!dialogs) return nullptr;
    const RsrcSpec spec{MLocaleSetting::GetLocale(), kGalleywarePluginID, kViewRsrcType, fSpec.dialog, kTrue};
    return dialogs->CreateNewDialog(spec, fSpec.dialogType, kTrue, kTrue, 0);
}

void MultiPageDialogCreator::GetOrderedPanelIDs(K2Vector<ClassID>& panelIDs)
{
    // Passes the plug-in ID along to the base's longer form, because the ordered-panel list is a
    // resource of this plug-in.
    CDialogCreator::GetOrderedPanelIDs(kGalleywarePluginID, panelIDs);
}

void MultiPageDialogSwitcher::LoadDialogPanels()
{
    // The base has to load the panels first: the list takes its number of rows from the switcher,
    // through MultiPagePanelListAdapter.
    CSelectableDialogSwitcher::LoadDialogPanels();
    InterfacePtr<ITreeViewMgr> list(FindOwnWidget(kSelectionListWidgetID), IID_ITREEVIEWMGR);
    if (list) list->ChangeRoot(kFalse);
}

void MultiPageDialogSwitcher::RefreshPanelList()
{
    InterfacePtr<ITreeViewMgr> list(FindOwnWidget(kSelectionListWidgetID), IID_ITREEVIEWMGR);
    if (!list) return;
    list->ChangeRoot(kTrue);
    list->ChangeRoot(kFalse);
}

PMString MultiPageDialogSwitcher::GetPanelTitle(int32 position)
{
    PMString title;
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(FindOwnWidget(kSelectionListWidgetID), IID_ITREEVIEWHIERARCHYADAPTER);
    if (adapter) {
        // The position is turned into a node first, and the number in the node then picks the
        // panel. A node of another kind leaves the title empty.
        const NodeID node = adapter->GetNthChild(adapter->GetRootNode(), position);
        if (const IntNodeID* n = NodeCast<IntNodeID>(node, kIntNodeIDType)) PanelTitle(*this, n->Get(), &title);
    }
    title.Translate();
    return title;
}

void MultiPageDialogSwitcher::SelectPanelInList(int32 position, bool16 notify)
{
    IControlView* list = FindOwnWidget(kSelectionListWidgetID);
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(list, IID_ITREEVIEWHIERARCHYADAPTER);
    InterfacePtr<ITreeViewController> selection(list, IID_ITREEVIEWCONTROLLER);
    if (!adapter || !selection) return;
    const NodeID node = adapter->GetNthChild(adapter->GetRootNode(), position);
    // The cleared selection on the way is no choice of a page: the observer leaves it to the switcher.
    IncrementListCounter();
    selection->DeselectAll(notify);
    // Lowered before Select, not after it: with the counter still raised, the observer would pass
    // over the real choice of a page as well.
    DecrementListCounter();
    selection->Select(node, notify, kTrue);
}

int32 MultiPagePanelListAdapter::GetNumListItems() const
{
    InterfacePtr<ISelectableDialogSwitcher> switcher(SwitcherAbove(this));
    // A list with no switcher above it has no rows.
    return switcher ? switcher->GetNumDialogPanels() : 0;
}

bool16 MultiPagePanelListWidgetMgr::FillNodeWidget(const NodeID& node, IPanelControlData* rowPanel, int32)
{
    const IntNodeID* n = NodeCast<IntNodeID>(node, kIntNodeIDType);
    // The switcher is looked up only for an integer node, so a non-null switcher below also means
    // that `n` can be read.
    InterfacePtr<ISelectableDialogSwitcher> switcher(n ? SwitcherAbove(this) : InterfacePtr<ISelectableDialogSwitcher>());
    PMString title;
    if (switcher && PanelTitle(*switcher, n->Get(), &title)) SetNodeName(rowPanel, fSpec.rowNameText, title);
    return kTrue;
}

void MultiPagePanelListWidgetMgr::RegisterStyles() { RegisterStyleWidget(fSpec.rowStyle, fSpec.rowWidget, kGalleywarePluginID); }

int32 MultiPageDialogObserver::GetSelectedPanelIndex()
{
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    IControlView* list = panel ? panel->FindWidget(kSelectionListWidgetID, 9999) : nullptr;
    InterfacePtr<ITreeViewController> selection(list, IID_ITREEVIEWCONTROLLER);
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(list, IID_ITREEVIEWHIERARCHYADAPTER);
    // 0 is also the position of the first row, so a caller cannot tell a missing list or an empty
    // selection from a selected first page.
    if (!selection || !adapter) return 0;
    NodeIDList selected;
    selection->GetSelectedItems(selected);
    if (selected.empty()) return 0;
    // With several rows selected, the first in the controller's list decides.
    return adapter->GetChildIndex(adapter->GetRootNode(), selected.front());
}

