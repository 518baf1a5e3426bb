#pragma once
// Batch anchored objects: a copy of the one selected page item anchored at every occurrence of a marker text
// in the front document, before it, after it or in its place.
#include "host/base/K2Vector.h"
#include "host/base/PMString.h"
#include "host/base/UIDRef.h"
#include "host/base/WideString.h"
#include "host/ui/Dialogs.h"

class IPanelControlData;

// One occurrence of the marker: its story and range.
struct MarkerHit {
    UID story;
    int32 start = 0;
    int32 end = 0;
};

enum class AnchorPlacement { kBefore, kAfter, kReplace };

UIDList GetSelectedLayoutItems();
// The copy of `source` in `db` (beside the original when it is the same document); 0 on success.
int32 CopyItemIntoDatabase(const UIDRef& source, IDataBase* db, UIDRef* copy);
// Every occurrence of the marker in the front document's stories, left to right and story by story; with a
// valid style, only occurrences whose paragraph (resp. every character) has that style. 0, or 1 without a
// document.
int32 FindMarkerRanges(const WideString& marker, const UIDRef& paragraphStyle, const UIDRef& characterStyle,
                       K2Vector<MarkerHit>& hits);
// Anchors a copy of `source` at each hit, from the last hit to the first: 0 done (also without hits), 1 on a
// cancel or when a copy or anchoring fails.
int32 AnchorCopiesAtHits(const UIDRef& source, const K2Vector<MarkerHit>& hits, AnchorPlacement placement);
// The dialog's run: reads the marker, the filters and the placement.
int32 InsertAnchoredCopies(IPanelControlData* panel);
// The source's applied object style and size in the information text; the text stays when the source or its
// object style cannot be read.
void ShowAnchorSourceInfo(IPanelControlData* panel);
void ResetAnchorDialog(IPanelControlData* panel);

class DingWDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
};

class DingweiDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;
};
