#pragma once
// The two batch find/change dialogs: the batch dialog (every match of every pair) and the first-match
// dialog (one match per pair). Their controllers are shells; each observer keeps the lines and pairs of the
// last list file it read, sets the dialog's opening state when attached, keeps the radio groups exclusive
// and the style lists enabled with their boxes, imports list files and runs the pairs on OK in the sequence
// "findchange".
#include "host/base/K2Vector.h"
#include "host/base/WideString.h"
#include "host/ui/Dialogs.h"
#include "tools/textbatch/BatchFindChange.h"

class IPanelControlData;

class FindChangeDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
};

class oneFindChangeDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
};

// What both observers share; they differ in the opening hint and the run.
class BatchFindChangeObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;

protected:
    virtual void InitDialog(IPanelControlData* panel) = 0;
    virtual int32 RunPairs(IPanelControlData* panel) = 0;
    void ImportList(IPanelControlData* panel) { ImportFindChangeListFile(panel, fLines, fPairs); }
    void ClearLists();

    K2Vector<WideString> fLines;
    FindChangePairList fPairs;
};

class FindChangeDialogObserver : public BatchFindChangeObserver {
public:
    using BatchFindChangeObserver::BatchFindChangeObserver;

protected:
    void InitDialog(IPanelControlData* panel) override { InitFindChangeDialog(panel); }
    int32 RunPairs(IPanelControlData* panel) override { return RunBatchFindChange(panel, fPairs); }

private:
    void InitFindChangeDialog(IPanelControlData* panel);
};

class oneFindChangeDialogObserver : public BatchFindChangeObserver {
public:
    using BatchFindChangeObserver::BatchFindChangeObserver;

protected:
    void InitDialog(IPanelControlData* panel) override { InitOneFindChangeDialog(panel); }
    int32 RunPairs(IPanelControlData* panel) override { return RunSequentialFindChange(panel, fPairs); }

private:
    void InitOneFindChangeDialog(IPanelControlData* panel);
};
