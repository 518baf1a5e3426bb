#pragma once
// The transform dialog: five combinable modes over the selected page items and a live preview that keeps
// one sequence "transform Items" open while it is on.
#include "host/document/ICommand.h"
#include "host/ui/Dialogs.h"

class IPanelControlData;

// Every check box, radio button and group to its state when the dialog opens (edit boxes keep their values);
// nobody is told.
void ResetTransformDialog(IPanelControlData* panel);
// A button of one of the three reference grids: the other eight of its grid off, it on. Other widgets: nothing.
void SelectGridRadio(IPanelControlData* panel, const WidgetID& widget);

class TransformDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
};

class TransformDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    ~TransformDialogObserver() override;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;

private:
    void BeginPreviewSequence();
    // Ends the open sequence; rolls it back unless told to keep it.
    void EndOpenSequence(bool rollBack);
    void RefreshPreview(IPanelControlData* panel);

    bool16 previewOn = kFalse;
    int32 lastResult = 1;
    IAbortableCmdSeq* openSequence = nullptr;
    SequenceMark sequenceMark;
};
