#pragma once
// The move-items dialog: the page items of the pages at even and at odd positions of the document, each set
// within its own page range and by its own offset, with a live preview. One sequence "Move Items" is open
// from the moment the dialog opens until OK or Cancel.
#include "host/base/PMReal.h"
#include "host/base/UIDRef.h"
#include "host/document/ICommand.h"
#include "host/ui/Dialogs.h"

class IPanelControlData;

// The move as the dialog's widgets ask for it: 0 done, 1 when the panel, the document or its spread list is
// missing, or a lock change or a move failed.
int32 MoveItemsOnPages(IPanelControlData* panel);
// The items moved together by (dx, dy): 0, else 1.
int32 MoveItemsBy(const UIDList& items, const PMReal& dx, const PMReal& dy);
// Keep a page range's ends in order: the last page raised to the first, or the first lowered to the last.
void KeepRangeEndAfterStart(IPanelControlData* panel, const WidgetID& first, const WidgetID& last);
void KeepRangeStartBeforeEnd(IPanelControlData* panel, const WidgetID& first, const WidgetID& last);
// The front document's pages, one row each, in document order; row 0 chosen.
void FillPageDropDown(IPanelControlData* panel, const WidgetID& dropDown);

class MoveItemsDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
};

class MoveItemsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    ~MoveItemsDialogObserver() override;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;

private:
    void BeginSequence();
    void EndSequence(bool rollBack);

    int32 lastResult = 1;
    bool16 previewOn = kFalse;
    IAbortableCmdSeq* openSequence = nullptr;
    SequenceMark sequenceMark;
};
