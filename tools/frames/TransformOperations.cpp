/*
 * Carries out up to five modes on the selected page items, reading each choice from the panel when
 * it is needed and keeping no state between calls. TransformItems fixes the key object, orders the
 * list and runs the chosen modes as rotate, step, circle, distribute, move. Positions are read
 * from the document along the way, so a later mode starts from what the earlier ones left. A mode
 * that fails ends the run, and nothing already done is undone here.
 */
#include "tools/frames/TransformOperations.h"

#include <array>
#include <cmath>

#include "common/DocumentHelpers.h"
#include "common/PageItemGeometry.h"
#include "common/WidgetHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/Utils.h"
#include "common/ids/GalleywareID.h"
#include "common/ItemOrdering.h"

namespace {

// The grid's buttons row by row: the point of the bounds each stands for.
constexpr std::array<int32, 9> kGridPoints{PMRect::kTopLeft,    PMRect::kTopCenter,  PMRect::kTopRight,
                                           PMRect::kLeftCenter, PMRect::kCenter,     PMRect::kRightCenter,
                                           PMRect::kBottomLeft, PMRect::kBottomCenter, PMRect::kBottomRight};

// Relies on the nine widget IDs of a grid being consecutive, row by row.
WidgetID Offset(const WidgetID& first, int32 n) { return WidgetID(first.Get() + static_cast<uint32>(n)); }

PMPoint PointOf(const UIDRef& item, int32 index) { return GetPageItemPoint(item, static_cast<PMRect::PointIndex>(index)); }

bool On(IPanelControlData* panel, const WidgetID& widget) { return IsWidgetChecked(panel, widget) != 0; }

double Value(IPanelControlData* panel, const WidgetID& widget) { return GetEditBoxValue(panel, widget).Value(); }

// Spaces one reference point of the items evenly along an axis; the two outer items stay and the
// other coordinate is kept. The points become even, not the gaps between bounds. With five items
// whose outer points lie at 10 and 50, step is 40 / 4 = 10 and the inner three go to 20, 30 and
// 40.
int32 DistributeAlong(const UIDList& items, int32 pointIndex, bool horizontal)
{
    UIDList ordered = items;
    SortItemsByReferencePoint(ordered, horizontal ? kTrue : kFalse, pointIndex, kFalse);
    const int32 n = ordered.Length();
    // Nothing lies between the ends, which counts as success; this also keeps n - 1 above 0.
    if (n < 3) return 0;
    const PMPoint first = PointOf(ordered.GetRef(0), pointIndex);
    const PMPoint last = PointOf(ordered.GetRef(n - 1), pointIndex);
    const double from = (horizontal ? first.X() : first.Y()).Value();
    const double step = ((horizontal ? last.X() : last.Y()).Value() - from) / (n - 1);
    for (int32 i = 1; i + 1 < n; ++i) {
        const UIDRef item = ordered.GetRef(i);
        const PMPoint p = PointOf(item, pointIndex);
        const PMPoint to = horizontal ? PMPoint(from + i * step, p.Y()) : PMPoint(p.X(), from + i * step);
        if (MovePageItemTo(item, p, to) != 0) return 1;
    }
    return 0;
}

}  // namespace

int32 GridPointIndex(IPanelControlData* panel, const WidgetID& firstButton)
{
    for (int32 i = 0; i < 9; ++i) {
        // Button 4 is the centre, the fallback anyway, so it is not asked. If several are on, the
        // first in row order wins.
        if (i != 4 && On(panel, Offset(firstButton, i))) return kGridPoints[static_cast<std::size_t>(i)];
    }
    return PMRect::kCenter;
}

int32 RotateItemsAboutPoint(IPanelControlData* panel, const UIDList& items)
{
    const int32 point = GridPointIndex(panel, kTransformRotateGridWidgetID);
    const double angle = Value(panel, kTransformAngleWidgetID);
    for (int32 i = 0; i < items.Length(); ++i) {
        const UIDRef item = items.GetRef(i);
        if (SetPageItemRotation(item, PointOf(item, point), angle) != 0) return 1;
    }
    return 0;
}

// The place in the list relative to the key sets the distance: item i lands its grid point at the
// key's point plus (i - k) steps. With the key at index 2 and dx = 10, item 0 ends at key x - 20
// and item 3 at key x + 10. A key outside the list is a failure.
int32 StepItemsFromKeyObject(IPanelControlData* panel, const UIDList& items, const UIDRef& keyObject)
{
    const int32 point = GridPointIndex(panel, kTransformStepGridWidgetID);
    const double dx = Value(panel, kTransformStepXWidgetID), dy = Value(panel, kTransformStepYWidgetID);
    const int32 k = items.Location(keyObject.GetUID());
    if (items.IsEmpty() || k < 0) return 1;
    const PMPoint key = PointOf(keyObject, point);
    for (int32 i = 0; i < items.Length(); ++i) {
        const UIDRef item = items.GetRef(i);
        if (item == keyObject) continue;
        const PMPoint p = PointOf(item, point);
        const double steps = i - k;
        if (MovePageItemBy(item, key.X() - p.X() + steps * dx, key.Y() - p.Y() + steps * dy, p) != 0) return 1;
    }
    return 0;
}

// Places each item's centre at the radius along +y from the centre, then turns it about that
// centre. The angle is advanced before it is used: five items around the key give m = 4 and a step
// of 90, so a start angle of 0 yields 90, 180, 270 and 360.
int32 ArrangeItemsOnCircle(IPanelControlData* panel, const UIDList& items, const UIDRef& keyObject)
{
    const bool aroundKey = On(panel, kTransformKeyCentreWidgetID);
    PMPoint centre;
    if (aroundKey) {
        centre = PointOf(keyObject, PMRect::kCenter);
    } else {
        PMRect all;
        for (int32 i = 0; i < items.Length(); ++i) {
            const PMRect b = GetPageItemBounds(items.GetRef(i), kPasteboardSpace);
            all = i == 0 ? b : all.Union(b);
        }
        // Fixed before the loop below, whose moves would change the joint bounds.
        centre = all.GetCenter();
    }
    const double radius = Value(panel, kTransformRadiusWidgetID);
    double angle = Value(panel, kTransformStartAngleWidgetID);
    const int32 m = items.Length() - (aroundKey ? 1 : 0);
    const double step = m > 0 ? 360.0 / m : 0.0;
    for (int32 i = 0; i < items.Length(); ++i) {
        const UIDRef item = items.GetRef(i);
        if (aroundKey && item == keyObject) continue;
        const PMPoint q = PointOf(item, PMRect::kCenter);
        if (MovePageItemTo(item, q, PMPoint(centre.X(), centre.Y() + radius)) != 0) return 1;
        angle += step;
        if (SetPageItemRotation(item, centre, angle) != 0) return 1;
    }
    // Applies the rotate mode's grid point and angle, whether or not that mode's own box is on.
    if (!On(panel, kTransformKeepCircleRotationWidgetID)) RotateItemsAboutPoint(panel, items);
    return 0;
}

int32 DistributeItemsHorizontally(const UIDList& items, int32 pointIndex) { return DistributeAlong(items, pointIndex, true); }

int32 DistributeItemsVertically(const UIDList& items, int32 pointIndex) { return DistributeAlong(items, pointIndex, false); }

// With both boxes on, the vertical pass sorts afresh and keeps the x positions the horizontal pass
// has just set. With neither on, nothing moves and the result is 0.
int32 DistributeItems(IPanelControlData* panel, const UIDList& items)
{
    const int32 point = GridPointIndex(panel, kTransformDistributeGridWidgetID);
    if (On(panel, kTransformHorizontalWidgetID) && DistributeItemsHorizontally(items, point) != 0) return 1;
    if (On(panel, kTransformVerticalWidgetID) && DistributeItemsVertically(items, point) != 0) return 1;
    return 0;
}

int32 MoveSelectionBy(IPanelControlData* panel, const UIDList& items)
{
    const double dx = Value(panel, kTransformMoveXWidgetID), dy = Value(panel, kTransformMoveYWidgetID);
    Utils<ITransformUtils> transform;
    if (!transform) return 1;
    TransformReferencePoint reference;
    reference.point = GetVisibleAreaBounds().GetCenter();
    TransformOperation op;
    op.matrix = PMMatrix(1, 0, 0, 1, dx, dy);
    return transform->TransformItems(items, TransformCoordinateSpace{}, reference, op, 2);
}

int32 TransformItems(IPanelControlData* panel)
{
    const bool step = On(panel, kTransformStepWidgetID), rotate = On(panel, kTransformRotateWidgetID);
    const bool circle = On(panel, kTransformCircleWidgetID), distribute = On(panel, kTransformDistributeWidgetID);
    const bool move = On(panel, kTransformMoveWidgetID);
    const bool16 reverse = On(panel, kTransformReverseWidgetID) ? kTrue : kFalse;
    UIDList items = GetSelectedPageItems(kSelectedPageItems);
    if (items.IsEmpty()) return 0;
    UIDRef key = GetSelectedItemsAndKeyObject(nullptr);
    // Without a key object the first selected item stands in. It is chosen before the sort, so it
    // may end up anywhere in the ordered list.
    if (!key.GetDataBase()) key = items.GetRef(0);
    // Distribution sorts its own copy, so the order boxes are ignored while it is on. Otherwise
    // the first one checked of X, Y and UID decides, and none leaves the selection order.
    if (!distribute) {
        if (On(panel, kTransformOrderByXWidgetID)) {
            SortItemsByPosition(items, kTrue, reverse);
        } else if (On(panel, kTransformOrderByYWidgetID)) {
            SortItemsByPosition(items, kFalse, reverse);
        } else if (On(panel, kTransformOrderByUIDWidgetID)) {
            SortItemsByUID(items, reverse);
        }
    }
    if (rotate && RotateItemsAboutPoint(panel, items) != 0) return 1;
    if (step && StepItemsFromKeyObject(panel, items, key) != 0) return 1;
    if (circle && ArrangeItemsOnCircle(panel, items, key) != 0) return 1;
    if (distribute && DistributeItems(panel, items) != 0) return 1;
    if (move && MoveSelectionBy(panel, items) != 0) return 1;
    return 0;
}
