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
// Every occurrence of the marker (plain text, exactly as given) in the front document's stories, story by story
// and left to right, through the host's find; with a valid style, only occurrences wholly in text of that
// paragraph (character) style. The find options are left reset. 0, or 1 without a document or marker or when
// a search fails (the hits found before stay).
int32 FindMarkerRanges(const WideString& marker, const UIDRef& paragraphStyle, const UIDRef& characterStyle,
                       K2Vector<MarkerHit>& hits);
// Anchors a copy of `source` at each hit, from the last hit to the first: 0 done (also without hits), 1 on a
// cancel or when a copy or anchoring fails.
int32 AnchorCopiesAtHits(const UIDRef& source, const K2Vector<MarkerHit>& hits, AnchorPlacement placement);
// The dialog's run: reads the marker, the filters and the placement.
int32 InsertAnchoredCopies(IPanelControlData* panel);
// The information text about a source: its applied object style (a built-in style translated and followed by
// the advice to use a style of one's own) and its size in its own coordinates; empty when either cannot be
// read.
PMString AnchorSourceInfoText(const UIDRef& source);
// Shows the first selected item's information; the text stays when it cannot be read.
void ShowAnchorSourceInfo(IPanelControlData* panel);
// The dialog as it opens: the style drop-downs list the front document's paragraph and character styles with
// the root style chosen, the filters are off (their drop-downs disabled), the copy goes before the marker.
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
