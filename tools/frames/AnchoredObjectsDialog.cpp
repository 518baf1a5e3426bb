// The batch anchored-objects dialog's observer and controller.
#include "common/CommandSequence.h"
#include "common/WidgetHelpers.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "common/ids/GalleywareID.h"
#include "tools/frames/AnchoredObjects.h"

namespace {
// The placements exclude one another: Update walks this list and unchecks every entry but the one
// that changed. A further placement has to be added here, to the widget lists of AutoAttach and
// AutoDetach, and to the last condition in Update.
constexpr WidgetID kPlacements[] = {kAnchorBeforeWidgetID, kAnchorAfterWidgetID, kAnchorReplaceWidgetID};
}  // namespace

void DingweiDialogObserver::AutoAttach()
{
    CDialogObserver::AutoAttach();
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    // These five are the widgets whose tri-state changes the branches of Update handle. AutoDetach
    // has to walk the same IDs with the same interface ID, or an attachment made here would not be
    // undone.
    for (const WidgetID& id : {kAnchorParaFilterWidgetID, kAnchorCharFilterWidgetID, kAnchorBeforeWidgetID, kAnchorAfterWidgetID,
                               kAnchorReplaceWidgetID}) {
        AttachToWidget(id, IID_ITRISTATECONTROLDATA, panel.get());
    }
}

void DingweiDialogObserver::AutoDetach()
{
    CDialogObserver::AutoDetach();
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    for (const WidgetID& id : {kAnchorParaFilterWidgetID, kAnchorCharFilterWidgetID, kAnchorBeforeWidgetID, kAnchorAfterWidgetID,
                               kAnchorReplaceWidgetID}) {
        DetachFromWidget(id, IID_ITRISTATECONTROLDATA, panel.get());
    }
}

void DingweiDialogObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy)
{
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    IPanelControlData* p = panel.get();
    // The base class sees every change first, before any of the dialog's own handling.
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    if (theChange == kDialogOpenedMessage) {
        ShowAnchorSourceInfo(p);
        ResetAnchorDialog(p);
    }
    InterfacePtr<IControlView> view(theSubject, UseDefaultIID());
    // The branches below choose by widget ID, so a change whose subject has no control view ends
    // here.
    if (!view) return;
    const WidgetID id = view->GetWidgetID();
    // Any message other than kTrueStateMessage counts as off, which makes a filter disable its
    // style list.
    const bool on = theChange == kTrueStateMessage;
    if (id == kOKButtonWidgetID && on) {
        RunInCommandSequence([&] { return static_cast<int>(InsertAnchoredCopies(p)); }, PMString("Anchored Object"));
    } else if (id == kAnchorParaFilterWidgetID || id == kAnchorCharFilterWidgetID) {
        const WidgetID list = id == kAnchorParaFilterWidgetID ? kAnchorParaStyleWidgetID : kAnchorCharStyleWidgetID;
        if (on) {
            EnableWidget(p, list);
        } else {
            DisableWidget(p, list);
        }
    } else if (id == kAnchorBeforeWidgetID || id == kAnchorAfterWidgetID || id == kAnchorReplaceWidgetID) {
        // Changing kAnchorAfterWidgetID, for instance, unchecks the before and replace widgets.
        // The branch does not test `on`, so it runs for a placement going off as well.
        for (const WidgetID& other : kPlacements) {
            if (other != id) UncheckWidget(p, other, kFalse);
        }
    }
}

CREATE_PMINTERFACE(DingWDialogController, kDingWDialogControllerImpl);
CREATE_PMINTERFACE(DingweiDialogObserver, kDingweiDialogObserverImpl);
