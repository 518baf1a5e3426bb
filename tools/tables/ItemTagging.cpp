/*
 * Shows the names of the selected page items in a panel and writes one typed name to them all. The
 * observer attaches to the application's document list and to the name button, and Update sorts
 * what comes in by protocol: a document change may close the panel, a selection change lists the
 * names again, a button click names the items. No selection is stored between calls; both free
 * functions ask for the current one when they run. The two small classes at the top fill the rows
 * of a list of page items.
 */
#include "tools/tables/ItemTagging.h"

#include "common/DocumentHelpers.h"
#include "common/StringListViews.h"
#include "common/WidgetHelpers.h"
#include "host/core/IApplication.h"
#include "host/core/ISession.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IGeometry.h"
#include "host/document/Utils.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/Panels.h"
#include "host/ui/UIIDs.h"
#include "common/ids/GalleywareID.h"
#include "common/ids/TableToolIDs.h"

namespace {

// A list of page items whose rows show strings the list widget keeps.
class PageitemTreeViewAdapter final : public QVLCmpTreeViewAdapter {
public:
    using QVLCmpTreeViewAdapter::QVLCmpTreeViewAdapter;
};
// Registers the class under its implementation ID, by which the host creates it.
CREATE_PMINTERFACE(PageitemTreeViewAdapter, kPageitemTreeViewAdapterImpl);

class pageitemTVWidgetMgr final : public CTreeViewWidgetMgr {
public:
    explicit pageitemTVWidgetMgr(IPMUnknown* boss) : CTreeViewWidgetMgr(boss, 0) {}
    void RegisterStyles() override { RegisterStyleWidget(2, kPageitemRowRsrcID, kGalleywarePluginID); }
    bool16 FillNodeWidget(const NodeID& node, IPanelControlData* row, int32) override
    {
        // The cast is tested because a node of another type has no text to show; such a row is
        // left as it is and still counts as filled.
        const stylistNodeID* n = NodeCast<stylistNodeID>(node, kstylistNodeIDType);
        if (n && row) SetNodeName(row, kPageitemRowTextWidgetID, n->GetText());
        return kTrue;
    }
};
CREATE_PMINTERFACE(pageitemTVWidgetMgr, kpageitemTVWidgetMgrImpl);

}  // namespace

PMString BuildSelectedItemNames()
{
    PMString names;
    const UIDList items = GetSelectedPageItems(kSelectedPageItems);
    for (int32 i = 0; i < items.Length(); ++i) {
        InterfacePtr<IPageItemName> name(items.GetRef(i), UseDefaultIID());
        if (name) names.Append(name->GetName());
        // The return is added even for an item without a name interface, so the count of lines
        // equals the count of items: "a" and an item without one give "a", return, return.
        names.Append(std::string_view("\r"));
    }
    return names;
}

void SetSelectedItemNames(const PMString& name)
{
    const UIDList items = GetSelectedPageItems(kSelectedPageItems);
    for (int32 i = 0; i < items.Length(); ++i) {
        InterfacePtr<IPageItemName> item(items.GetRef(i), UseDefaultIID());
        // Items that carry no name interface are passed over, and the rest are still named.
        if (item) item->SetName(name);
    }
}

void DatamergeDialogObserver::ShowSelectedItemNames(IPanelControlData* panel) { SetWidgetText(panel, kItemNamesTextWidgetID, BuildSelectedItemNames()); }

void DatamergeDialogObserver::NameSelectedItems(IPanelControlData* panel)
{
    // The name has to be read before the next line empties the box.
    const PMString name = GetWidgetText(panel, kItemNameBoxWidgetID);
    SetWidgetText(panel, kItemNameBoxWidgetID, PMString());
    SetSelectedItemNames(name);
    // Shows the new name once, however many items got it; the next selection change puts one line
    // per item back.
    SetWidgetText(panel, kItemNamesTextWidgetID, name);
}

void DatamergeDialogObserver::AutoAttach()
{
    ActiveSelectionObserver::AutoAttach();
    InterfacePtr<IApplication> app(GetExecutionContextSession() ? GetExecutionContextSession()->QueryApplication() : nullptr);
    InterfacePtr<ISubject> appSubject(app.get(), UseDefaultIID());
    AttachToSubject(this, appSubject.get(), IID_IDOCUMENTLIST);
    InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
    InterfacePtr<IControlView> view(this, UseDefaultIID());
    if (!panel) return;
    if (view) RefreshPanelView(view.get());
    // A selection made before the panel opened sends no change message, so the names are listed
    // here once.
    ShowSelectedItemNames(panel.get());
    AttachWidgetObserver(panel.get(), kItemNameButtonWidgetID, this, IID_IBOOLEANCONTROLDATA);
}

void DatamergeDialogObserver::AutoDetach()
{
    ActiveSelectionObserver::AutoDetach();
    InterfacePtr<IApplication> app(GetExecutionContextSession() ? GetExecutionContextSession()->QueryApplication() : nullptr);
    InterfacePtr<ISubject> appSubject(app.get(), UseDefaultIID());
    DetachFromSubject(this, appSubject.get(), IID_IDOCUMENTLIST);
    InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
    // Mirrors AutoAttach: a widget attached there needs its detach here, with the same protocol.
    if (panel) DetachWidgetObserver(panel.get(), kItemNameButtonWidgetID, this, IID_IBOOLEANCONTROLDATA);
}

void DatamergeDialogObserver::Update(const ClassID& change, ISubject* subject, const PMIID& protocol, void* changedBy)
{
    ActiveSelectionObserver::Update(change, subject, protocol, changedBy);
    InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
    if (!panel) return;
    if (protocol == IID_IDOCUMENTLIST) {
        // Like every floating panel of the toolbox: it goes with the last document.
        if (LastDocumentClosed(protocol, changedBy)) {
            InterfacePtr<IPalettePanelUtils> panels(static_cast<IPalettePanelUtils*>(UtilsBoss::QueryUtils(IID_IPALETTEPANELUTILS)));
            if (panels) panels->ClosePanel(this);
        }
        // Document list messages end here, whether or not the panel was closed; they never reach
        // the button test.
        return;
    }
    if (protocol == IID_IACTIVESELECTION) {
        ShowSelectedItemNames(panel.get());
        return;
    }
    // Only now is the subject looked at as a widget: the two protocols handled above do not come
    // from one of the panel's controls.
    InterfacePtr<IControlView> view(subject, UseDefaultIID());
    if (view && view->GetWidgetID() == kItemNameButtonWidgetID && change == kTrueStateMessage) NameSelectedItems(panel.get());
}

CREATE_PMINTERFACE(DatamergeDialogObserver, kDatamergeDialogObserverImpl);
