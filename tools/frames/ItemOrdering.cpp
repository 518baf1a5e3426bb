/*
 * Reads the layout selection with its key object and puts item lists into order by position or by
 * UID. The sorts work in place: the values are copied out, sorted, and the caller's list is
 * cleared and refilled. SortItemsByPosition is the reference point sort fixed to the top left
 * corner.
 */
#include "tools/frames/ItemOrdering.h"

#include <algorithm>

#include "common/DocumentHelpers.h"
#include "common/PageItemGeometry.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/document/ISelection.h"
#include "host/document/Utils.h"

UIDRef GetSelectedItemsAndKeyObject(UIDList* items)
{
    Utils<ISelectionUtils> selection;
    if (!selection) return kInvalidUIDRef;
    InterfacePtr<IIntegratorTarget> layout(selection->QueryActiveLayoutSelection());
    if (!layout) return kInvalidUIDRef;
    TargetInterfaceList* list = layout->GetTarget(IID_ILAYOUTTARGET);
    InterfacePtr<ILayoutTarget> target;
    if (list && list->count >= 1 && list->elements[0]) target = InterfacePtr<ILayoutTarget>(list->elements[0], UseDefaultIID());
    // The target is taken from the list first, because the list's elements are reached through it
    // and it is released here.
    ReleaseInterfaceList(&list);
    if (!target) return kInvalidUIDRef;
    const UIDList selected = target->GetUIDList(1, 0);
    const UID key = target->GetKeyObject();
    // Without a key object the call fails before `items` is written, so the caller's list stays as
    // it was.
    if (!key.IsValid()) return kInvalidUIDRef;
    if (items) *items = selected;
    return UIDRef(selected.GetDataBase(), key);
}

void SortItemsByReferencePoint(UIDList& items, bool16 byX, int32 pointIndex, bool16 descending)
{
    // The coordinate is read once per item and kept beside its UID, so the sort does not ask for
    // geometry at each comparison.
    struct Record {
        double key;
        UID uid;
    };
    std::vector<Record> records;
    records.reserve(static_cast<std::size_t>(items.Length()));
    for (UID uid : items) {
        const PMPoint p = GetPageItemPoint(UIDRef(items.GetDataBase(), uid), static_cast<PMRect::PointIndex>(pointIndex));
        records.push_back({(byX ? p.X() : p.Y()).Value(), uid});
    }
    std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.key < b.key - kPositionTolerance; });
    if (descending) std::reverse(records.begin(), records.end());
    items.Clear();
    for (const Record& r : records) items.Append(r.uid);
}

void SortItemsByPosition(UIDList& items, bool16 byX, bool16 descending)
{
    SortItemsByReferencePoint(items, byX, PMRect::kTopLeft, descending);
}

void SortItemsByUID(UIDList& items, bool16 descending)
{
    K2Vector<UID> uids = items.UIDs();
    // Descending swaps the two sides of the comparison, here on the numeric UID values.
    std::sort(uids.begin(), uids.end(), [&](UID a, UID b) { return descending ? b.Get() < a.Get() : a.Get() < b.Get(); });
    items.Clear();
    for (UID u : uids) items.Append(u);
}

void SortLinkCandidates(K2Vector<LinkCandidate>& candidates)
{
    std::sort(candidates.begin(), candidates.end(), [](const LinkCandidate& a, const LinkCandidate& b) {
        // Two candidates whose keys differ by no more than the tolerance are compared by position
        // instead.
        if (a.key < b.key - kPositionTolerance) return true;
        if (b.key < a.key - kPositionTolerance) return false;
        return a.position < b.position;
    });
}
