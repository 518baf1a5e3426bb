// The embedded-graphics export dialog's observer and controller.
#include "common/CommandSequence.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "common/ids/GalleywareID.h"
#include "tools/frames/EmbeddedGraphics.h"

// Nothing is attached beyond what the base class does: the base name is read from its widget when
// the export runs, so edits to it need no watching.
void hidelinksDialogObserver::AutoAttach() { CDialogObserver::AutoAttach(); }

void hidelinksDialogObserver::AutoDetach() { CDialogObserver::AutoDetach(); }

void hidelinksDialogObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy)
{
    // Held until the function returns, so the raw pointer passed to the export stays valid.
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    if (theChange == kDialogOpenedMessage) return;
    InterfacePtr<IControlView> view(theSubject, UseDefaultIID());
    // Only the OK button's switched-on message passes; everything else was left to the base class.
    if (!view || view->GetWidgetID() != kOKButtonWidgetID || theChange != kTrueStateMessage) return;
    // A cancelled folder choice also returns 1 and so counts as a failure.
    RunInCommandSequence([&] { return static_cast<int>(ExportEmbeddedImages(panel.get())); }, PMString("Export hiden links"));
}

CREATE_PMINTERFACE(HideLinksDialogController, kHideLinksDialogControllerImpl);
CREATE_PMINTERFACE(hidelinksDialogObserver, khidelinksDialogObserverImpl);
