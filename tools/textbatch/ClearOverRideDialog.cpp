// The clear-override dialog: its multi-page frame (creator, switcher, page list and the panel creators of its
// five pages) and its observer, which fills the five style lists when the dialog opens, switches each list on
// with its group's box and runs the ticked styles' groups on OK.
#include "common/DocumentHelpers.h"
#include "common/WidgetHelpers.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/styles/StyleIDs.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "common/ids/GalleywareID.h"
#include "common/MultiPageDialog.h"
#include "tools/textbatch/ClearOverRideDialog.h"
#include "tools/textbatch/ClearOverrides.h"
#include "tools/textbatch/StyleListTreeView.h"

namespace {

// Shared by the dialog creator and the page list's widget manager, so the frame and its rows are
// built from the same resource IDs.
const MultiPageDialogSpec kClearOverRideDialog{kClearOverRideDialogRsrcID, IDialog::kMovableModal, kClearOverRideOrderedPanelsRsrcID,
                                               kClearOverRidePageRowStyle, kClearOverRidePageRowRsrcID,
                                               kClearOverRidePageRowTextWidgetID};

}  // namespace

void FillClearOverrideLists(IPanelControlData* panel)
{
    // The lists are filled while still enabled; the second loop then unticks each box and disables
    // its list, so that box and list agree when the dialog opens.
    for (const ClearOverrideGroupWidgets& g : kClearOverrideGroups) FillStyleListWidget(g.styleGroup, panel, g.list);
    for (const ClearOverrideGroupWidgets& g : kClearOverrideGroups) {
        UncheckWidget(panel, g.box, kFalse);
        DisableWidget(panel, g.list);
    }
}

void RunClearOverrides(IPanelControlData* panel)
{
    // An unset entry means the group's box is not ticked, while a set but empty list means it is
    // ticked with no style chosen. RunClearOverrideGroups receives both cases as they are.
    std::optional<UIDList> groups[kOverrideGroupCount];
    for (int32 g = 0; g < kOverrideGroupCount; ++g) {
        // The index serves both arrays, so kClearOverrideGroups needs at least kOverrideGroupCount
        // rows, in the group order RunClearOverrideGroups expects.
        const ClearOverrideGroupWidgets& widgets = kClearOverrideGroups[g];
        if (!IsWidgetChecked(panel, widgets.box)) continue;
        // The list is bound to a database before any style is added, since a UIDList holds bare
        // UIDs that mean something only within one database.
        groups[g] = UIDList(GetDataBaseOrFront(nullptr));
        CollectCheckedStyles(panel, widgets.list, &*groups[g]);
    }
    // Called once, after all lists have been read, so every group is collected before any override
    // is cleared.
    RunClearOverrideGroups(groups);
}

class ClearOverRideDialogCreator : public MultiPageDialogCreator {
public:
    explicit ClearOverRideDialogCreator(IPMUnknown* boss) : MultiPageDialogCreator(boss, kClearOverRideDialog) {}
};

// Adds no behaviour of its own; the separate class gives this dialog's implementation ID something
// to be bound to below. The same goes for the adapter.
class ClearOverRideTreeViewDlgSwitcher : public MultiPageDialogSwitcher {
public:
    using MultiPageDialogSwitcher::MultiPageDialogSwitcher;
};

class ClearOverRideTreeViewAdapter : public MultiPagePanelListAdapter {
public:
    using MultiPagePanelListAdapter::MultiPagePanelListAdapter;
};

class ClearOverRideTreeViewWidgetMgr : public MultiPagePanelListWidgetMgr {
public:
    explicit ClearOverRideTreeViewWidgetMgr(IPMUnknown* boss) : MultiPagePanelListWidgetMgr(boss, kClearOverRideDialog) {}
};

// The five panel creators differ only in the resource ID they pass on. A further page needs its
// own creator here and a matching registration at the end.
class ClearOverRidePanel_1_Creator : public MultiPagePanelCreator {
public:
    explicit ClearOverRidePanel_1_Creator(IPMUnknown* boss) : MultiPagePanelCreator(boss, kClearOverRidePanel_1_RsrcID) {}
};

class ClearOverRidePanel_2_Creator : public MultiPagePanelCreator {
public:
    explicit ClearOverRidePanel_2_Creator(IPMUnknown* boss) : MultiPagePanelCreator(boss, kClearOverRidePanel_2_RsrcID) {}
};

class ClearOverRidePanel_3_Creator : public MultiPagePanelCreator {
public:
    explicit ClearOverRidePanel_3_Creator(IPMUnknown* boss) : MultiPagePanelCreator(boss, kClearOverRidePanel_3_RsrcID) {}
};

class ClearOverRidePanel_4_Creator : public MultiPagePanelCreator {
public:
    explicit ClearOverRidePanel_4_Creator(IPMUnknown* boss) : MultiPagePanelCreator(boss, kClearOverRidePanel_4_RsrcID) {}
};

class ClearOverRidePanel_5_Creator : public MultiPagePanelCreator {
public:
    explicit ClearOverRidePanel_5_Creator(IPMUnknown* boss) : MultiPagePanelCreator(boss, kClearOverRidePanel_5_RsrcID) {}
};

// Ties the style lists to the dialog's life: AutoAttach fills and watches them, Update follows the
// group boxes and starts the run on OK, and AutoDetach undoes the attachments.
class ClearOverRideDialogObserver : public MultiPageDialogObserver {
public:
    using MultiPageDialogObserver::MultiPageDialogObserver;

    void AutoAttach() override
    {
        MultiPageDialogObserver::AutoAttach();
        InterfacePtr<IControlView> view(this, UseDefaultIID());
        if (view) RefreshPanelView(view.get());
        InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
        if (!panel) return;
        // Done before the group boxes are observed, so the unticking inside does not come back
        // through those attachments as calls to Update.
        FillClearOverrideLists(panel.get());
        AttachWidgetObserver(panel.get(), kSelectionListWidgetID, this, IID_ITREEVIEWCONTROLLER);
        // Each box is watched on its tri-state interface, whose true and other states Update turns
        // into an enabled or disabled list.
        for (const ClearOverrideGroupWidgets& g : kClearOverrideGroups) AttachWidgetObserver(panel.get(), g.box, this, IID_ITRISTATECONTROLDATA);
    }

    // Must mirror AutoAttach: the same widgets with the same interface IDs. An attachment added
    // there and not here would outlast the dialog's observing.
    void AutoDetach() override
    {
        MultiPageDialogObserver::AutoDetach();
        InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
        if (!panel) return;
        DetachWidgetObserver(panel.get(), kSelectionListWidgetID, this, IID_ITREEVIEWCONTROLLER);
        for (const ClearOverrideGroupWidgets& g : kClearOverrideGroups) DetachWidgetObserver(panel.get(), g.box, this, IID_ITRISTATECONTROLDATA);
    }

    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override
    {
        // Taken before the base closes the dialog on OK: the run reads the lists.
        InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
        // The base goes first so that its own handling of pages and buttons is done before the
        // group logic; the panel pointer taken above keeps the panel referenced meanwhile.
        MultiPageDialogObserver::Update(theChange, theSubject, protocol, changedBy);
        InterfacePtr<IControlView> view(theSubject, UseDefaultIID());
        if (!panel || !view) return;
        const WidgetID id = view->GetWidgetID();
        // Both the widget and the message are tested, so other notifications from the OK button do
        // not start a run.
        if (id == kOKButtonWidgetID && theChange == kTrueStateMessage) {
            RunClearOverrides(panel.get());
            return;
        }
        for (const ClearOverrideGroupWidgets& g : kClearOverrideGroups) {
            if (id != g.box) continue;
            // Every message other than the true state disables the list. Its ticks are not cleared
            // here, but RunClearOverrides ignores them as long as the box is off.
            if (theChange == kTrueStateMessage) {
                EnableWidget(panel.get(), g.list);
            } else {
                DisableWidget(panel.get(), g.list);
            }
        }
    }
};

CREATE_PMINTERFACE(ClearOverRideDialogCreator, kClearOverRideDialogCreatorImpl);
// The switcher is the one class here registered with the persistent macro; the others hold no
// state to be saved with their boss and use the plain one.
CREATE_PERSIST_PMINTERFACE(ClearOverRideTreeViewDlgSwitcher, kClearOverRideTreeViewDlgSwitcherImpl);
CREATE_PMINTERFACE(ClearOverRideTreeViewAdapter, kClearOverRideTreeViewAdapterImpl);
CREATE_PMINTERFACE(ClearOverRideTreeViewWidgetMgr, kClearOverRideTreeViewWidgetMgrImpl);
CREATE_PMINTERFACE(ClearOverRidePanel_1_Creator, kClearOverRidePanel_1_CreatorImpl);
CREATE_PMINTERFACE(ClearOverRidePanel_2_Creator, kClearOverRidePanel_2_CreatorImpl);
CREATE_PMINTERFACE(ClearOverRidePanel_3_Creator, kClearOverRidePanel_3_CreatorImpl);
CREATE_PMINTERFACE(ClearOverRidePanel_4_Creator, kClearOverRidePanel_4_CreatorImpl);
CREATE_PMINTERFACE(ClearOverRidePanel_5_Creator, kClearOverRidePanel_5_CreatorImpl);
CREATE_PMINTERFACE(ClearOverRideDialogObserver, kClearOverRideDialogObserverImpl);
