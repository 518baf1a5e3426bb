#pragma once
// The Chinese index dialog's observer: the widgets of the four levels, how the levels chain and what each
// choice enables, OK (build the index in the sequence "Chinese Index") and Delete Index (delete every topic
// in the sequence "Delete Index", then close).
#include "common/MultiPageDialog.h"

class IPanelControlData;

class ChineseIndexDialogObserver : public MultiPageDialogObserver {
public:
    using MultiPageDialogObserver::MultiPageDialogObserver;
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;
    void AutoAttach() override;
    void AutoDetach() override;
};

// The widgets' states after opening.
void InitChineseIndexDialog(IPanelControlData* panel);
// Deletes every topic of the front document's index: 0 for success (also without an index), 1 for failure.
int32 DeleteAllIndexTopics();
