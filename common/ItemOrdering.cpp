#include "common/ItemOrdering.h"

#include <algorithm>

#include "common/DocumentHelpers.h"
#include "common/PageItemGeometry.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/document/ISelection.h"
#include "host/document/Utils.h"

namespace {

// The order of positions by key, keys within the tolerance counting as equal and keeping their given order.
// Being equal within the tolerance does not carry over (a ≈ b and b ≈ c leave a and c apart), so the keys
// are grouped instead: a group takes every key within the tolerance of its smallest one, groups go by key,
// and a group's members go in their given order. Two keys further apart than the tolerance thus always come
// in key order, and keys that agree within it keep their order unless a group ends between them. `keys[i]`
// belongs to entry i; the result lists the entries in order.
std::vector<std::size_t> OrderWithinTolerance(const std::vector<double>& keys)
{
    std::vector<std::size_t> byKey(keys.size());
    for (std::size_t i = 0; i < byKey.size(); ++i) byKey[i] = i;
    std::stable_sort(byKey.begin(), byKey.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<std::size_t> group(keys.size());
    std::size_t current = 0;
    double start = 0;
    for (std::size_t k = 0; k < byKey.size(); ++k) {
        const double key = keys[byKey[k]];
        if (k == 0 || start < key - kPositionTolerance) {
            if (k != 0) ++current;
            start = key;
        }
        group[byKey[k]] = current;
    }
    std::stable_sort(byKey.begin(), byKey.end(), [&](std::size_t a, std::size_t b) { return group[a] != group[b] ? group[a] < group[b] : a < b; });
    return byKey;
}

}  // namespace

UIDRef GetSelectedItemsAndKeyObject(UIDList* items)
{
    Utils<ISelectionUtils> selection;
    if (!selection) return kInvalidUIDRef;
    InterfacePtr<IIntegratorTarget> layout(selection->QueryActiveLayoutSelection());
    if (!layout) return kInvalidUIDRef;
    TargetInterfaceList* list = layout->GetTarget(IID_ILAYOUTTARGET);
    InterfacePtr<ILayoutTarget> target;
    if (list && list->count >= 1 && list->elements[0]) target = InterfacePtr<ILayoutTarget>(list->elements[0], UseDefaultIID());
    ReleaseInterfaceList(&list);
    if (!target) return kInvalidUIDRef;
    const UIDList selected = target->GetUIDList(1, 0);
    const UID key = target->GetKeyObject();
    if (!key.IsValid()) return kInvalidUIDRef;
    if (items) *items = selected;
    return UIDRef(selected.GetDataBase(), key);
}

void SortItemsByReferencePoint(UIDList& items, bool16 byX, int32 pointIndex, bool16 descending)
{
    const K2Vector<UID> uids = items.UIDs();
    std::vector<double> keys;
    keys.reserve(uids.size());
    for (UID uid : uids) {
        const PMPoint p = GetPageItemPoint(UIDRef(items.GetDataBase(), uid), static_cast<PMRect::PointIndex>(pointIndex));
        keys.push_back((byX ? p.X() : p.Y()).Value());
    }
    std::vector<std::size_t> order = OrderWithinTolerance(keys);
    if (descending) std::reverse(order.begin(), order.end());
    items.Clear();
    for (std::size_t i : order) items.Append(uids[i]);
}

void SortItemsByPosition(UIDList& items, bool16 byX, bool16 descending)
{
    SortItemsByReferencePoint(items, byX, PMRect::kTopLeft, descending);
}

void SortItemsByUID(UIDList& items, bool16 descending)
{
    K2Vector<UID> uids = items.UIDs();
    std::sort(uids.begin(), uids.end(), [&](UID a, UID b) { return descending ? b.Get() < a.Get() : a.Get() < b.Get(); });
    items.Clear();
    for (UID u : uids) items.Append(u);
}

void SortLinkCandidates(K2Vector<LinkCandidate>& candidates)
{
    // In selection order first, so that candidates whose keys agree keep it.
    std::stable_sort(candidates.begin(), candidates.end(), [](const LinkCandidate& a, const LinkCandidate& b) { return a.position < b.position; });
    std::vector<double> keys;
    keys.reserve(candidates.size());
    for (const LinkCandidate& c : candidates) keys.push_back(c.key);
    K2Vector<LinkCandidate> ordered;
    ordered.reserve(candidates.size());
    for (std::size_t i : OrderWithinTolerance(keys)) ordered.push_back(candidates[i]);
    candidates = std::move(ordered);
}
