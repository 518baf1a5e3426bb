#pragma once
// The feedback form: a dialog with a log of the messages sent, an input field and a send button. A message
// is posted to the feedback issue; only a message the server took goes into the log and leaves the input
// field. When the post fails, or feedback is not configured, the user is told so and the message stays in
// the input field.
#include "host/ui/Actions.h"
#include "host/ui/Dialogs.h"
#include "panel/network/Feedback.h"

class IPanelControlData;

// The send button's work on the dialog's widgets. An empty input sends nothing and changes nothing.
void SendFeedbackFromForm(IPanelControlData* panel);

// Opens the feedback form (modeless).
void OpenFeedbackForm();

class FeedbackDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
};

class FeedbackDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;
};

