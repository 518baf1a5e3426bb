#pragma once
// The dialog that deletes the frames of every story no longer than a length limit, and the CreatFrames
// panel's observer.
#include "host/ui/ActiveSelectionObserver.h"
#include "host/ui/Dialogs.h"

class IPanelControlData;

// Reads the limit from the dialog's edit box and deletes the frames of the short stories of the front
// document (stories on master spreads are kept): 0 done, 1 when a widget, the document or its story list is
// missing or the progress bar is cancelled, else the error of the first failed delete.
int32 DeleteShortStoryFrames(IPanelControlData* dialogPanel);
// The same with the limit given: stories of at most `limit` characters lose every frame, the last first.
int32 DeleteFramesOfShortStories(int32 limit);

class RemoveFramesDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
};

class removeFramesDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    // After the base: OK runs the deletion in the sequence "remove", rolled back on failure.
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;
};

// The CreatFrames panel shows what its resource declares and does nothing else.
class CreatFramesObserver : public ActiveSelectionObserver {
public:
    explicit CreatFramesObserver(IPMUnknown* boss) : ActiveSelectionObserver(boss, IID_IOBSERVER) {}
};
