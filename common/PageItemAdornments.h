#pragma once
// Giving page items an adornment of the toolbox: items that lack it get it through one host command; items
// that have it are drawn again.
#include "host/base/UIDRef.h"

// For each item with an adornment list: refreshed when it has `adornment` under `drawOrder`, else collected;
// the collected items get the adornment by one add-adornment command. Then, whatever came of that, the
// items' document is refreshed once. Nothing is reported.
void EnsurePageItemAdornment(const UIDList& items, const ClassID& adornment, int32 drawOrder);
// Asks the item's parent to draw the item again; nothing when either cannot be had.
void RefreshAdornedItem(const UIDRef& item);
