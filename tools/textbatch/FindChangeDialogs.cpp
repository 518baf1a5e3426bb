/*
 * Drives the two batch find/change dialogs from widget notifications. AutoAttach lets the concrete
 * observer put its dialog in the opening state and then subscribes to the mode, scope, style-box
 * and import widgets; AutoDetach gives those subscriptions back. Update is the hub: style boxes
 * switch their lists, the import widget refills the lines and pairs kept by the observer, and OK
 * runs those pairs through the subclass's RunPairs. An import therefore has to come before OK for
 * there to be pairs to run.
 */
#include "tools/textbatch/FindChangeDialogs.h"

#include "common/CommandSequence.h"
#include "common/FindEngine.h"
#include "common/WidgetHelpers.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "common/ids/GalleywareID.h"

namespace {

// The widgets the observer listens to on the tri-state protocol.
constexpr WidgetID kStateWidgets[] = {kFindChangeTextModeWidgetID,      kFindChangeGrepModeWidgetID,
                                      kFindChangeUseFindParaWidgetID,   kFindChangeUseFindCharWidgetID,
                                      kFindChangeUseChangeParaWidgetID, kFindChangeUseChangeCharWidgetID,
                                      kFindChangeDocumentScopeWidgetID, kFindChangeStoryScopeWidgetID,
                                      kFindChangeSelectionScopeWidgetID};

// The literal counts 2 and 3 in Update have to follow the lengths of these two arrays.
constexpr WidgetID kModes[] = {kFindChangeTextModeWidgetID, kFindChangeGrepModeWidgetID};
constexpr WidgetID kScopes[] = {kFindChangeDocumentScopeWidgetID, kFindChangeStoryScopeWidgetID, kFindChangeSelectionScopeWidgetID};
// Each box and the style list it switches on.
constexpr std::pair<WidgetID, WidgetID> kStyleBoxes[] = {
    {kFindChangeUseFindParaWidgetID, kFindChangeFindParaStyleWidgetID},
    {kFindChangeUseFindCharWidgetID, kFindChangeFindCharStyleWidgetID},
    {kFindChangeUseChangeParaWidgetID, kFindChangeChangeParaStyleWidgetID},
    {kFindChangeUseChangeCharWidgetID, kFindChangeChangeCharStyleWidgetID},
};

PMString Hint(const char* text)
{
    PMString hint(text);
    hint.SetTranslatable(kFalse);
    return hint;
}

}  // namespace

// Both go together because one import fills them together; both dialogs call this on opening, so
// that a dialog attached again starts without an earlier list.
void BatchFindChangeObserver::ClearLists()
{
    fLines.clear();
    fPairs.clear();
}

void BatchFindChangeObserver::AutoAttach()
{
    CDialogObserver::AutoAttach();
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    if (!panel) return;
    // The opening state is set before the subscriptions below, so setting it does not come back
    // through them as clicks.
    InitDialog(panel.get());
    for (WidgetID w : kStateWidgets) AttachWidgetObserver(panel.get(), w, this, IID_ITRISTATECONTROLDATA);
    AttachWidgetObserver(panel.get(), kFindChangeImportWidgetID, this, IID_IBOOLEANCONTROLDATA);
}

void BatchFindChangeObserver::AutoDetach()
{
    CDialogObserver::AutoDetach();
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    if (!panel) return;
    // Widget and protocol have to match the pairs given in AutoAttach, or a subscription would
    // outlive the detach.
    for (WidgetID w : kStateWidgets) DetachWidgetObserver(panel.get(), w, this, IID_ITRISTATECONTROLDATA);
    DetachWidgetObserver(panel.get(), kFindChangeImportWidgetID, this, IID_IBOOLEANCONTROLDATA);
}

void BatchFindChangeObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy)
{
    // Taken before the base closes the dialog on OK: the run reads the dialog's widgets.
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    InterfacePtr<IControlView> view(theSubject, UseDefaultIID());
    if (!panel || !view) return;
    const WidgetID id = view->GetWidgetID();
    const bool on = theChange == kTrueStateMessage;
    // For style boxes switching off matters as much as switching on, so they are handled before
    // the early return for anything but a true state.
    for (const auto& [box, list] : kStyleBoxes) {
        if (id != box) continue;
        if (on) {
            EnableWidget(panel.get(), list);
        } else {
            DisableWidget(panel.get(), list);
        }
        return;
    }
    if (!on) return;
    if (id == kOKButtonWidgetID) {
        RunInCommandSequence([&] { return static_cast<int>(RunPairs(panel.get())); }, PMString("findchange"));
        ResetFindChangeService(-1);
    } else if (id == kFindChangeImportWidgetID) {
        ImportList(panel.get());
    } else {
        HandleRadioGroupClick(panel.get(), id, theChange, kModes, 2);
        HandleRadioGroupClick(panel.get(), id, theChange, kScopes, 3);
    }
}

void FindChangeDialogObserver::InitFindChangeDialog(IPanelControlData* panel)
{
    ClearLists();
    InitFindChangeDialogWidgets(panel, Hint(""));
}

void oneFindChangeDialogObserver::InitOneFindChangeDialog(IPanelControlData* panel)
{
    ClearLists();
    InitFindChangeDialogWidgets(panel, Hint(kSequentialFindHint));
}

// The host creates these classes through their implementation IDs, so class and ID in each line
// must stay paired as they are registered with it.
CREATE_PMINTERFACE(FindChangeDialogController, kFindChangeDialogControllerImpl);
CREATE_PMINTERFACE(FindChangeDialogObserver, kFindChangeDialogObserverImpl);
CREATE_PMINTERFACE(oneFindChangeDialogController, koneFindChangeDialogControllerImpl);
CREATE_PMINTERFACE(oneFindChangeDialogObserver, koneFindChangeDialogObserverImpl);
