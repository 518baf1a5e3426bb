/*
 * Measures page items and moves, turns, scales and resizes them. Measuring goes through the item's
 * geometry, in pasteboard coordinates unless another space is asked for. Moves, rotations and
 * scalings each build a matrix and send it through Transform, for one item and one reference
 * point; resizing uses the host's resize utilities instead. The rotations turn every failure into
 * 1, while the others can return the host's code.
 */
#include "common/PageItemGeometry.h"

#include <cmath>

#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/document/IGeometry.h"
#include "host/document/Utils.h"

namespace {

TransformReferencePoint Reference(const PMPoint& point)
{
    TransformReferencePoint reference;
    reference.option1 = 0;
    reference.option2 = 1;
    reference.point = point;
    return reference;
}

int32 Transform(const UIDRef& item, const PMMatrix& m, int32 mode1, int32 mode2, const PMPoint& point)
{
    Utils<ITransformUtils> transform;
    if (!transform) return kFailure;
    TransformOperation op;
    op.matrix = m;
    op.mode1 = mode1;
    op.mode2 = mode2;
    return transform->TransformItems(UIDList(item), TransformCoordinateSpace{}, Reference(point), op, 2);
}

PMMatrix RotationBy(PMReal degrees)
{
    PMMatrix m;
    m.Rotate(degrees);
    return m;
}

// Lets callers tell a missing item from one with empty bounds, as GetPageItemBounds returns a
// default rectangle when there is no geometry.
bool HasGeometry(const UIDRef& item)
{
    if (item == kInvalidUIDRef || !item.GetDataBase()) return false;
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    return geometry != nullptr;
}

}  // namespace

PMRect GetPageItemBounds(const UIDRef& item, int16 space)
{
    if (!item.GetDataBase()) return PMRect();
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    if (!geometry) return PMRect();
    switch (space) {
    case kInnerSpace: return geometry->GetPathBoundingBox();
    case kParentSpace: return geometry->GetPathBoundingBox(geometry->GetInnerToParentMatrix());
    case kSpreadSpace: return geometry->GetPathBoundingBox(geometry->GetInnerToSpreadMatrix());
    // Any value other than the three above ends up here, so an unknown space is measured on the
    // pasteboard.
    default: return geometry->GetPathBoundingBox(geometry->GetInnerToPasteboardMatrix());
    }
}

double GetPageItemExtent(const UIDRef& item, int16 which)
{
    // The mark for a missing item is negative because 0 can be a real extent, such as the width of
    // a vertical line.
    if (!HasGeometry(item)) return -1.0;
    const PMRect b = GetPageItemBounds(item, kPasteboardSpace);
    return (which == 0 ? b.Width() : b.Height()).Value();
}

PMPoint GetPageItemPoint(const UIDRef& item, PMRect::PointIndex index)
{
    if (!HasGeometry(item)) return PMPoint();
    return GetPageItemBounds(item, kPasteboardSpace).GetPoint(index);
}

int32 MovePageItemTo(const UIDRef& item, const PMPoint& from, const PMPoint& to)
{
    // Only the difference counts; the item need not lie at `from`. From (10, 20) to (15, 18) it
    // moves by 5 and -2.
    return MovePageItemBy(item, to.X() - from.X(), to.Y() - from.Y(), to);
}

int32 MovePageItemBy(const UIDRef& item, const PMReal& dx, const PMReal& dy, PMPoint referencePoint)
{
    return Transform(item, PMMatrix(1, 0, 0, 1, dx, dy), 0, 0, referencePoint);
}

int32 SetPageItemRotation(const UIDRef& item, const PMPoint& referencePoint, PMReal angle)
{
    if (!HasGeometry(item)) return 1;
    // Taken before the first transform, so that it is the centre of the item as the caller left
    // it.
    const PMPoint centre = GetPageItemBounds(item, kPasteboardSpace).GetCenter();
    // A zero-angle step about the centre comes before the requested angle about the caller's
    // point. If it fails, the second is not tried; if the second fails, the first is not undone
    // here.
    if (Transform(item, RotationBy(-0.0), 1, 4, centre) != kSuccess) return 1;
    return Transform(item, RotationBy(-angle), 1, 4, referencePoint) != kSuccess ? 1 : 0;
}

int32 RotatePageItemAbout(const UIDRef& item, const PMPoint& referencePoint, PMReal angle)
{
    if (!HasGeometry(item)) return 1;
    // A single step with the modes that moving and scaling use, unlike the two steps of
    // SetPageItemRotation. The sign is turned around here as well: an angle of 30 enters the
    // matrix as -30.
    return Transform(item, RotationBy(-angle), 0, 0, referencePoint) != kSuccess ? 1 : 0;
}

int32 ScalePageItemAbout(const UIDRef& item, const PMReal& sx, const PMReal& sy, PMPoint referencePoint)
{
    // The factors sit on the diagonal with no shift: 2 and 0.5 double the horizontal measure and
    // halve the vertical one, about the reference point.
    return Transform(item, PMMatrix(sx, 0, 0, sy, 0, 0), 0, 0, referencePoint);
}

int32 ResizePageItem(const UIDRef& item, const PMPoint& referencePoint, PMReal width, PMReal height)
{
    // The finite test is needed besides the comparison with zero, because an infinite size is
    // greater than zero and would pass. Bad sizes give 1 before the host is asked for anything.
    if (!std::isfinite(width.Value()) || !std::isfinite(height.Value()) || width <= 0.0 || height <= 0.0) return 1;
    Utils<IResizeUtils> resize;
    if (!resize) return kFailure;
    ResizeValue value;
    value.space.kind = 2;
    value.mode = 1;
    value.width = width;
    value.height = height;
    return resize->ResizeItems(UIDList(item), TransformCoordinateSpace{}, 0, Reference(referencePoint), value);
}
