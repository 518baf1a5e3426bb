#pragma once
// Measuring one page item and moving, rotating, scaling or resizing it through the host's transform and
// resize utilities (one undoable operation each, inside the caller's sequence). Points and rectangles are
// in pasteboard coordinates, in points; angles in degrees, negated before the host's rotation.
#include "host/base/PMRect.h"
#include "host/base/UIDRef.h"

// Coordinate spaces of GetPageItemBounds.
inline constexpr int16 kPasteboardSpace = 0;
inline constexpr int16 kInnerSpace = 1;
inline constexpr int16 kParentSpace = 2;
inline constexpr int16 kSpreadSpace = 3;

// The path bounds in a space (any other value: pasteboard); the zero rectangle for a missing item.
PMRect GetPageItemBounds(const UIDRef& item, int16 space);
// Width (which = 0) or height (any other value) of the pasteboard bounds; -1.0 for a missing item.
double GetPageItemExtent(const UIDRef& item, int16 which);
// A point of the pasteboard bounds; (0, 0) for a missing item.
PMPoint GetPageItemPoint(const UIDRef& item, PMRect::PointIndex index);
// The host's error code of the move.
int32 MovePageItemTo(const UIDRef& item, const PMPoint& from, const PMPoint& to);
int32 MovePageItemBy(const UIDRef& item, const PMReal& dx, const PMReal& dy, PMPoint referencePoint);
// Sets the item's rotation to minus `angle` about the point: 0 success, 1 failure (also for a missing item).
int32 SetPageItemRotation(const UIDRef& item, const PMPoint& referencePoint, PMReal angle);
// Turns the item by minus `angle` about the point: 0 success, 1 failure (also for a missing item).
int32 RotatePageItemAbout(const UIDRef& item, const PMPoint& referencePoint, PMReal angle);
int32 ScalePageItemAbout(const UIDRef& item, const PMReal& sx, const PMReal& sy, PMPoint referencePoint);
// Gives the item a new pasteboard width and height (target sizes, not factors), the point staying put.
// 1 without asking the host for a size that is not a positive number (such as the -1.0 of a missing
// extent), else the host's error code.
int32 ResizePageItem(const UIDRef& item, const PMPoint& referencePoint, PMReal width, PMReal height);
