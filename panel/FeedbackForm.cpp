/*
 * Takes a message from the form's input field, scrambles and sends it, and updates the form by the
 * outcome. The dialog observer listens to the send button and passes the panel to
 * SendFeedbackFromForm, which does the whole exchange within that call. The widgets hold the only
 * state: input and log are read from them and written back.
 */
#include "panel/FeedbackForm.h"

#include <exception>

#include "common/DialogOpeners.h"
#include "common/WidgetHelpers.h"
#include "host/base/WideString.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/CAlert.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "common/ids/GalleywareID.h"

namespace {

void TellUser(const std::string& message)
{
    PMString text(message);
    // Marks the text as final, so the host shows it as it stands and does not look it up as a
    // translation key.
    text.SetTranslatable(kFalse);
    CAlert::WarningAlert(text);
}

}  // namespace

void SendFeedbackFromForm(IPanelControlData* panel)
{
    const PMString input = GetWidgetText(panel, kFeedbackInputWidgetID);
    const WideString message(input);
    if (message.IsEmpty()) return;

    FeedbackOutcome outcome;
    // Exceptions become a failed outcome, so they take the same path as a reported failure and do
    // not escape into the host's message dispatch.
    try {
        outcome = SendFeedback(ScrambleFeedbackText(message.GetUTF32()));
    } catch (const std::exception& e) {
        outcome = {FeedbackStatus::kFailed, std::string("Feedback was not sent: ") + e.what() + "."};
    } catch (...) {
        outcome = {FeedbackStatus::kFailed, "Feedback was not sent."};
    }
    // Returns before any widget is written, which is what keeps the user's message in the input
    // field for another try.
    if (outcome.status != FeedbackStatus::kSent) {
        TellUser(outcome.message);
        return;
    }
    PMString log = GetWidgetText(panel, kFeedbackLogWidgetID);
    // The separator goes only between messages: a log "a" and the input "b" give "a\r\rb", while
    // the first message starts the log without blank lines.
    if (!log.empty()) log.Append(std::string_view("\r\r"));
    log.Append(input);
    SetWidgetText(panel, kFeedbackLogWidgetID, log);
    SetWidgetText(panel, kFeedbackInputWidgetID, PMString());
}

// The kModeless argument decides how the form opens, despite the name of the helper.
void OpenFeedbackForm() { OpenModalDialogByRsrc(static_cast<int32>(kFeedbackDialogRsrcID.Get()), IDialog::kModeless); }

void FeedbackDialogObserver::AutoAttach()
{
    CDialogObserver::AutoAttach();
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    if (panel) AttachToWidget(kFeedbackSendWidgetID, IID_IBOOLEANCONTROLDATA, panel.get());
}

void FeedbackDialogObserver::AutoDetach()
{
    CDialogObserver::AutoDetach();
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    if (panel) DetachFromWidget(kFeedbackSendWidgetID, IID_IBOOLEANCONTROLDATA, panel.get());
}

void FeedbackDialogObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol,
                                    void* changedBy)
{
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    // Sends on the button's true state alone; reacting to other changes as well could post one
    // message twice.
    if (theChange == kDialogOpenedMessage || !theSubject || theChange != kTrueStateMessage) return;
    InterfacePtr<IControlView> view(theSubject, UseDefaultIID());
    if (!view || view->GetWidgetID() != kFeedbackSendWidgetID) return;
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    if (panel) SendFeedbackFromForm(panel.get());
}

CREATE_PMINTERFACE(FeedbackDialogController, kFeedbackDialogControllerImpl);
CREATE_PMINTERFACE(FeedbackDialogObserver, kFeedbackDialogObserverImpl);
