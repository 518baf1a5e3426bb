#pragma once
// Reading orders of page items: the layout selection with its key object, orders by a point of the items'
// bounds or by UID, and the order in which the link tool takes text frames. Nothing here changes a document.
#include "host/base/K2Vector.h"
#include "host/base/UIDRef.h"

// Keys within this distance of each other count as equal: the orders below group the keys that lie within it
// of the smallest key of their group, and keep the given order inside a group.
inline constexpr double kPositionTolerance = 1e-8;

// A text frame the link tool may take: the y of its top edge's midpoint and its place in the selection.
struct LinkCandidate {
    double key = 0;
    int32 position = 0;
    UIDRef frame;
};

// The key object of the layout selection; with `items` given, the list becomes the selected items. Without
// a layout selection or key object: the invalid reference, and `items` stays as it was.
UIDRef GetSelectedItemsAndKeyObject(UIDList* items);
// By x (byX) or y of the top-left corner of each item's bounds; reversed when `descending`.
void SortItemsByPosition(UIDList& items, bool16 byX, bool16 descending);
// The same by a point of the bounds (a host rectangle point index, 0..8).
void SortItemsByReferencePoint(UIDList& items, bool16 byX, int32 pointIndex, bool16 descending);
void SortItemsByUID(UIDList& items, bool16 descending);
// Top edge ascending within the tolerance; equal keys keep their selection order.
void SortLinkCandidates(K2Vector<LinkCandidate>& candidates);
