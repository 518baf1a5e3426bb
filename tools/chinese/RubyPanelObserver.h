#pragma once
// The ruby panel: reading form, characters kept, scope and style filters in its widgets; the user's two
// ruby dictionaries; the add and remove buttons, each run in one command sequence that is rolled back (with
// the alert "WRONG!") when the operation fails.
#include "host/ui/ActiveSelectionObserver.h"
#include "host/ui/ControlData.h"
#include "tools/chinese/RubyDictionaries.h"

class IPanelControlData;

class RubyPanelObserver : public ActiveSelectionObserver {
public:
    explicit RubyPanelObserver(IPMUnknown* boss) : ActiveSelectionObserver(boss, IID_IOBSERVER) {}
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;

    // The first time: the defaults of every widget; every time: the scope radios enabled by the selection.
    void UpdateRubyScopeWidgets(IPanelControlData* panel);
    // Runs the file chooser and adds the chosen file's entries to the dictionaries and their display.
    void ImportRubyDictionary(IPanelControlData* panel);
    // Empties both dictionaries and the display.
    void ClearRubyDictionary(IPanelControlData* panel);

    const RubyDictionaries& Dictionaries() const { return fDictionaries; }

private:
    int32 fParagraphFilterStyle = 0;
    int32 fCharacterFilterStyle = 0;
    int16 fFirstUpdate = 1;
    RubyDictionaries fDictionaries;
};
