#pragma once
// Filling named page items from lists: a table file pairs an item name with the path of a list file, one
// entry per line. "place media" places the file of line j into the j-th item of that name; "findchange"
// gives every occurrence of line j in the story of the j-th item of that name the chosen character style. Items of one name come page by page in document order, by ascending UID on a
// page.
#include <utility>

#include "host/base/K2Vector.h"
#include "host/base/PMString.h"
#include "host/base/UIDRef.h"
#include "host/base/WideString.h"
#include "host/ui/Dialogs.h"

// The page items of the front document named exactly `name`, appended in pairing order.
void CollectItemsByName(const PMString& name, UIDList* items);
// The usable rows of a table file's lines: the name and the path (tab separated, both present).
K2Vector<std::pair<WideString, WideString>> ParseMergeTable(const K2Vector<WideString>& lines);
// The styling pass over the rows: 0 when it ran to its end, was cancelled or had no rows; 1 when it stopped at
// a style that cannot be applied or the user answered "No" to the count question (nothing changed then).
int16 FindChangeFromRows(const K2Vector<std::pair<WideString, WideString>>& rows, UID characterStyle);
// The placing pass with a fit mode (0..3); 1 when a file cannot be placed ("Wrong File: " and its path) or
// the user answered "No".
int16 PlaceMediaFromRows(const K2Vector<std::pair<WideString, WideString>>& rows, int16 fitMode);

class datamergeDialogController final : public CDialogController {
public:
    using CDialogController::CDialogController;
};

class MDialogObserver final : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(const ClassID& change, ISubject* subject, const PMIID& protocol, void* changedBy) override;

private:
    void ImportMergeTable(IPanelControlData* panel);
    K2Vector<WideString> tableLines;
    K2Vector<std::pair<WideString, WideString>> tableRows;
};
