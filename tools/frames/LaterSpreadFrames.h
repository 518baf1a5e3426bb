#pragma once
// Repeating the selected text frames on every later spread as one thread, and the lock helpers of page items.
#include "host/base/UIDRef.h"

class ISpread;

int32 CreateFramesOnLaterSpreads();
// Copies the items onto the spread (each onto the spread's layer of its own document layer) and appends the
// copies to `copies`.
int32 CopyItemsToSpread(const UIDList& items, ISpread* spread, UIDList& copies);
// The locked items; the others (also items without lock state) go to `others` when given.
UIDList SplitLockedItems(const UIDList& items, UIDList* others);
// 0 unlocks, 1 locks; 1 when the command cannot be made, else its result.
int32 SetItemsLocked(const UIDList& items, int32 flag);
