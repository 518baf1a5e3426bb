// The short-story frames dialog's observer and controller, and the CreatFrames panel's observer.
#include "common/CommandSequence.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "common/ids/GalleywareID.h"
#include "tools/frames/ShortStoryFrames.h"

void removeFramesDialogObserver::AutoAttach() { CDialogObserver::AutoAttach(); }

void removeFramesDialogObserver::AutoDetach() { CDialogObserver::AutoDetach(); }

void removeFramesDialogObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy)
{
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    InterfacePtr<IControlView> view(theSubject, UseDefaultIID());
    // Only the OK button going to its true state passes; changes of other widgets have been dealt
    // with by the base class.
    if (!view || view->GetWidgetID() != kOKButtonWidgetID || theChange != kTrueStateMessage) return;
    // The returned code decides what becomes of the sequence. A cancelled progress bar gives 1, so
    // frames deleted before the cancel come back too.
    RunInCommandSequence([&] { return static_cast<int>(DeleteShortStoryFrames(panel.get())); }, PMString("remove"));
}

// The host creates these classes through their implementation IDs, so each class must stay paired
// with the ID that the resources name.
CREATE_PMINTERFACE(RemoveFramesDialogController, kRemoveFramesDialogControllerImpl);
CREATE_PMINTERFACE(removeFramesDialogObserver, kremoveFramesDialogObserverImpl);
CREATE_PMINTERFACE(CreatFramesObserver, kCreatFramesObserverImpl);
