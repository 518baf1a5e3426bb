#pragma once
// The item tagging panel: it shows the names of the selected page items and gives every selected item the
// name typed into its box, the name by which the place-media and styling passes find the items.
#include "host/base/PMString.h"
#include "host/ui/ActiveSelectionObserver.h"

class IPanelControlData;

// The names of the layout selection's items, each followed by a return; empty without a layout selection.
PMString BuildSelectedItemNames();
// Names every item of the layout selection, exactly as given (an empty name too).
void SetSelectedItemNames(const PMString& name);

class DatamergeDialogObserver final : public ActiveSelectionObserver {
public:
    using ActiveSelectionObserver::ActiveSelectionObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(const ClassID& change, ISubject* subject, const PMIID& protocol, void* changedBy) override;

protected:
    void HandleSelectionChanged() override {}

private:
    void ShowSelectedItemNames(IPanelControlData* panel);
    void NameSelectedItems(IPanelControlData* panel);
};
