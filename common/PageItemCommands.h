#pragma once
// Page-item commands: each helper processes one host command or utility call inside the caller's
// sequence and returns the host's error code or 1 (each says which); out-parameters are written only on
// success. Two readers go with them: an item list with all descendants, and a text frame's story range.
#include "common/TextRangeRecord.h"
#include "host/base/PMRect.h"
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"

class IDataBase;

// 0 or 1. An invalid item shows the alert "??" and returns 1.
int32 DuplicatePageItem(const UIDRef& item, IDataBase* targetDataBase, UIDRef* newItem);
int32 CopyPageItemTo(const UIDRef& item, const UIDRef& parent, UIDRef* newItem);
// The copy's error code; 1 when the item has no database or hierarchy or the command cannot be made.
int32 CopyPageItemInPlace(const UIDRef& item, UIDRef* newItem);
// 0 or 1; `group` is required.
int32 GroupPageItems(const UIDList& items, UIDRef* group);
int32 UngroupPageItem(const UIDRef& group, UIDList* released);
// The delete command's error code; 1 when it cannot be made.
int32 DeletePageItems(const UIDList& items);
int32 CreateTextFrame(const UIDRef& parent, UIDRef* newFrame, const PMRect& bounds, int32 value1, int32 value2, int32 value3,
                      int16 flag);
// With `twice` non-zero the frame is fitted two times (1 when the first fit fails).
int32 FitFrameToContent(const UIDRef& frame, int16 twice);
// Asks the factory (the host's text utilities) for its move-text command over the range of `source`,
// processes it with `destination` as its item list; 1 when no command is made.
int32 ProcessFactoryCommand(IPMUnknown* factory, const UIDRef& source, const UIDRef& destination, const TextRangeRecord& range,
                            const UIDRef& third, int16 flag);
// The same with a destination range: the factory's move-text command that moves `sourceRange` of `source` to
// the insertion point `destinationRange` of `destination` (which may be `source`).
int32 ProcessFactoryCommand(IPMUnknown* factory, const UIDRef& source, const UIDRef& destination,
                            const TextRangeRecord& sourceRange, const TextRangeRecord& destinationRange, int16 flag);
// Appends the items and all their descendants, each before its descendants, depth first from the last
// input item; guides and what lies under them are left out. An item is listed once, however often it is
// reached.
void CollectItemsWithDescendants(const UIDList& items, UIDList* out);
// The story of a text frame; `start`/`end` (if given) the range of text it shows. UIDRef::gNull when the
// item is not a text frame (the outputs untouched).
UIDRef GetFrameStoryRange(const UIDRef& frame, int32* start, int32* end);
