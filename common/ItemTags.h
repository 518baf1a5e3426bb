#pragma once
// Tags on page items: a 16-bit value under a 32-bit key in the item's keyed data, saved with the document,
// so that a tool finds the items it made again. A value of 0 is no tag.
#include "host/base/UIDRef.h"

// Nothing is written without a database or keyed data.
void SetItemKeyedInt16(const UIDRef& item, int32 key, const int16& value);
// The stored value, else `defaultValue`.
int16 GetItemKeyedInt16(const UIDRef& item, int32 key, const int16& defaultValue);
// Appends every page item of the front document (descendants included, guides and what lies under them
// left out) tagged non-zero under `key`, each once, in the order first met: spread by spread, page by page.
// Nothing without a front document.
void CollectKeyedPageItems(const int32& key, UIDList* out);
