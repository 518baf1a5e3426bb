#pragma once
// Batch find/change: a list of find/change pairs read from a CSV or TXT file (find text, TAB, change text),
// run over the front document, the story of the text selection or the selection, with the session's
// find/change options as the dialog sets them. The batch run changes every match of every pair; the
// first-match run changes one match per pair, each searched from where the previous pair's change ended,
// and tries the pairs it missed once more from the start of the stories.
#include "host/base/K2Vector.h"
#include "host/base/UIDRef.h"
#include "host/base/WideString.h"

class IPanelControlData;

struct FindChangePair {
    WideString find;
    WideString change;
    friend bool operator==(const FindChangePair&, const FindChangePair&) = default;
};
using FindChangePairList = K2Vector<FindChangePair>;

// The hint the first-match dialog shows in its list box when it opens.
extern const char* const kSequentialFindHint;

// The pairs of list lines and the text that shows them. A line splits at TAB (in .csv files too): the text
// before the first TAB is the find text (the whole line without a TAB), the text up to the second TAB the
// change text; further fields are ignored. A line without a find text gives no pair, one without a TAB the
// empty change text. Display: find text, TAB and change text when the line had one, CR.
void ParseFindChangeLines(const K2Vector<WideString>& lines, FindChangePairList& pairs, WideString& display);

enum class FindChangeScope { kDocument, kStory, kSelection };

struct FindChangeSettings {
    int32 mode = 0;  // 0 text, 1 GREP
    UIDRef findParagraph, findCharacter, changeParagraph, changeCharacter;  // invalid: none
    bool16 flags[10] = {};  // in the order of SetFindChangeFlags
    FindChangeScope scope = FindChangeScope::kDocument;
};

// The run's settings as the dialog shows them: styles in the front document's database `db`, flag 6 fixed.
FindChangeSettings ReadFindChangeSettings(IPanelControlData* panel, IDataBase* db, bool16 flag6);

// Both runs: 0 (nothing changed) without pairs or a front document; else the options are reset and set, the
// scope is run, and 1 reports a failure or a cancel (the caller rolls back).
int32 RunBatchFindChange(const FindChangePairList& pairs, const FindChangeSettings& settings);
int32 RunSequentialFindChange(const FindChangePairList& pairs, const FindChangeSettings& settings);
// The same with the settings of the dialog: flag 6 is 1 for the batch run and 0 for the first-match run.
int32 RunBatchFindChange(IPanelControlData* panel, const FindChangePairList& pairs);
int32 RunSequentialFindChange(IPanelControlData* panel, const FindChangePairList& pairs);

// Opening state of both dialogs; `hint` goes into the list box.
void InitFindChangeDialogWidgets(IPanelControlData* panel, const PMString& hint);
// Lets the user pick a list file and loads it: an empty file empties the list box and keeps the pairs.
void ImportFindChangeListFile(IPanelControlData* panel, K2Vector<WideString>& lines, FindChangePairList& pairs);
