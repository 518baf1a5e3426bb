// The footnote conversion dialog: its multi-page frame (creator, switcher, page list and the panel creators
// of its five pages) and its observer, which keeps the pages' widgets in step and runs the chosen mode in the
// sequence "Footnotes OP".
#include "common/CommandSequence.h"
#include "common/WidgetHelpers.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "common/ids/GalleywareID.h"
#include "common/MultiPageDialog.h"
#include "tools/textbatch/FootnoteConversions.h"
#include "tools/textbatch/FootnoteModes.h"

namespace {

// FootnotesDialogCreator and FootnotesTreeViewWidgetMgr both take this one spec, so the frame and
// the rows of its page list are built from the same resource IDs. The dialog is modeless: the user
// can go on working in the document while it is open, so a run has to read the widgets and the
// selection when it starts.
const MultiPageDialogSpec kFootnotesDialog{kFootnotesDialogRsrcID, IDialog::kModeless, kFootnotesOrderedPanelsRsrcID,
                                           kFootnotesPageRowStyle, kFootnotesPageRowRsrcID, kFootnotesPageRowTextWidgetID};

// Works only where the resource numbers a family of widgets consecutively: Next(first, 2) is the
// ID two above `first`. Renumbering one radio of such a family makes this name a different widget.
WidgetID Next(WidgetID id, uint32 n) { return WidgetID(id.Get() + n); }

// The widgets the observer listens to on the tri-state protocol.
std::vector<WidgetID> StateWidgets()
{
    // Built afresh on each call from constants alone, so AutoAttach and AutoDetach walk the same
    // IDs. A widget whose change must reach HandleFootnotesWidgetChange by the tri-state protocol
    // has to be listed here.
    std::vector<WidgetID> ids;
    for (int32 k = 0; k < kFootnoteModeCount; ++k) ids.push_back(Next(kFootnotesFirstModeWidgetID, static_cast<uint32>(k)));
    for (WidgetID id : {kFootnotesParaFilter1WidgetID, kFootnotesCharFilter1WidgetID, kFootnotesKeep1WidgetID, kFootnotesDelete1WidgetID,
                        kFootnotesStyleCheck2WidgetID, kFootnotesParaFilter3WidgetID, kFootnotesCharFilter3WidgetID,
                        kFootnotesKeep3WidgetID, kFootnotesDelete3WidgetID}) {
        ids.push_back(id);
    }
    // Each ID is the first of a page's three scope radios; the inner loop adds it and the two
    // after it, fifteen IDs for the five pages.
    for (WidgetID first : {kFootnotesScope1WidgetID, kFootnotesScope2WidgetID, kFootnotesScope3WidgetID, kFootnotesScope4WidgetID,
                           kFootnotesScope5WidgetID}) {
        for (uint32 n = 0; n < 3; ++n) ids.push_back(Next(first, n));
    }
    return ids;
}

}  // namespace

class FootnotesDialogCreator : public MultiPageDialogCreator {
public:
    explicit FootnotesDialogCreator(IPMUnknown* boss) : MultiPageDialogCreator(boss, kFootnotesDialog) {}
};

class FootnotesTreeViewDlgSwitcher : public MultiPageDialogSwitcher {
public:
    using MultiPageDialogSwitcher::MultiPageDialogSwitcher;
};

class FootnotesTreeViewAdapter : public MultiPagePanelListAdapter {
public:
    using MultiPagePanelListAdapter::MultiPagePanelListAdapter;
};

class FootnotesTreeViewWidgetMgr : public MultiPagePanelListWidgetMgr {
public:
    explicit FootnotesTreeViewWidgetMgr(IPMUnknown* boss) : MultiPagePanelListWidgetMgr(boss, kFootnotesDialog) {}
};

// The five page creators differ only in the panel resource they hand to the base, so a further
// page needs its own class, resource ID and registration at the end.
class FootnotesPanel_1_Creator : public MultiPagePanelCreator {
public:
    explicit FootnotesPanel_1_Creator(IPMUnknown* boss) : MultiPagePanelCreator(boss, kFootnotesPanel_1_RsrcID) {}
};

class FootnotesPanel_2_Creator : public MultiPagePanelCreator {
public:
    explicit FootnotesPanel_2_Creator(IPMUnknown* boss) : MultiPagePanelCreator(boss, kFootnotesPanel_2_RsrcID) {}
};

class FootnotesPanel_3_Creator : public MultiPagePanelCreator {
public:
    explicit FootnotesPanel_3_Creator(IPMUnknown* boss) : MultiPagePanelCreator(boss, kFootnotesPanel_3_RsrcID) {}
};

class FootnotesPanel_4_Creator : public MultiPagePanelCreator {
public:
    explicit FootnotesPanel_4_Creator(IPMUnknown* boss) : MultiPagePanelCreator(boss, kFootnotesPanel_4_RsrcID) {}
};

class FootnotesPanel_5_Creator : public MultiPagePanelCreator {
public:
    explicit FootnotesPanel_5_Creator(IPMUnknown* boss) : MultiPagePanelCreator(boss, kFootnotesPanel_5_RsrcID) {}
};

class FootnotesDialogObserver : public MultiPageDialogObserver {
public:
    using MultiPageDialogObserver::MultiPageDialogObserver;

    void AutoAttach() override
    {
        // The order matters: the widgets get their opening state before the attachments below are
        // made, so setting them up does not come back through those attachments as if the user had
        // clicked.
        MultiPageDialogObserver::AutoAttach();
        InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
        if (!panel) return;
        InitFootnotesDialog(panel.get());
        AttachWidgetObserver(panel.get(), kSelectionListWidgetID, this, IID_ITREEVIEWCONTROLLER);
        for (WidgetID id : StateWidgets()) AttachWidgetObserver(panel.get(), id, this, IID_ITRISTATECONTROLDATA);
        AttachWidgetObserver(panel.get(), kFootnotesRunWidgetID, this, IID_IBOOLEANCONTROLDATA);
    }

    void AutoDetach() override
    {
        // Mirrors AutoAttach: each widget is detached on the protocol it was attached with, so a
        // change to one list of calls needs the same change to the other.
        MultiPageDialogObserver::AutoDetach();
        InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
        if (!panel) return;
        DetachWidgetObserver(panel.get(), kSelectionListWidgetID, this, IID_ITREEVIEWCONTROLLER);
        for (WidgetID id : StateWidgets()) DetachWidgetObserver(panel.get(), id, this, IID_ITRISTATECONTROLDATA);
        DetachWidgetObserver(panel.get(), kFootnotesRunWidgetID, this, IID_IBOOLEANCONTROLDATA);
    }

    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override
    {
        // Taken before the base closes the dialog on OK: the run reads the pages' widgets.
        InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
        MultiPageDialogObserver::Update(theChange, theSubject, protocol, changedBy);
        InterfacePtr<IControlView> view(theSubject, UseDefaultIID());
        if (!panel || !view) return;
        const WidgetID id = view->GetWidgetID();
        // Both buttons start a run, and only on the message that they were pressed. Any other
        // message from them falls through to the widget handler below.
        if ((id == kOKButtonWidgetID || id == kFootnotesRunWidgetID) && theChange == kTrueStateMessage) {
            // A failed run is rolled back and then says why; a cancelled one says nothing.
            ClearFootnoteRunFailure();
            int32 result = 0;
            // The lambda returns the result to the sequence, which needs it to decide on the
            // rollback, and also keeps it in `result` for the alert. With no mode radio on the
            // result is 0, so no alert appears.
            RunInCommandSequence([&] { return static_cast<int>(result = RunFootnoteConversion(panel.get())); }, PMString("Footnotes OP"));
            if (result != 0 && !FootnoteRunFailure().empty()) ShowInformationAlert(UntranslatedText(FootnoteRunFailure().c_str()));
            return;
        }
        HandleFootnotesWidgetChange(panel.get(), id, theChange);
    }
};

// Each class is bound here to the implementation ID by which the resources name it. The switcher
// alone is registered as persistent.
CREATE_PMINTERFACE(FootnotesDialogCreator, kFootnotesDialogCreatorImpl);
CREATE_PERSIST_PMINTERFACE(FootnotesTreeViewDlgSwitcher, kFootnotesTreeViewDlgSwitcherImpl);
CREATE_PMINTERFACE(FootnotesTreeViewAdapter, kFootnotesTreeViewAdapterImpl);
CREATE_PMINTERFACE(FootnotesTreeViewWidgetMgr, kFootnotesTreeViewWidgetMgrImpl);
CREATE_PMINTERFACE(FootnotesPanel_1_Creator, kFootnotesPanel_1_CreatorImpl);
CREATE_PMINTERFACE(FootnotesPanel_2_Creator, kFootnotesPanel_2_CreatorImpl);
CREATE_PMINTERFACE(FootnotesPanel_3_Creator, kFootnotesPanel_3_CreatorImpl);
CREATE_PMINTERFACE(FootnotesPanel_4_Creator, kFootnotesPanel_4_CreatorImpl);
CREATE_PMINTERFACE(FootnotesPanel_5_Creator, kFootnotesPanel_5_CreatorImpl);
CREATE_PMINTERFACE(FootnotesDialogObserver, kFootnotesDialogObserverImpl);
