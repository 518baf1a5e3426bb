#pragma once
// Making path page items: the path utility (interface 11321 of the utilities boss).
#include "host/base/K2Vector.h"
#include "host/base/PMMatrix.h"
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"
#include "host/document/GraphicsIDs.h"
#include "host/document/IGeometry.h"

class IPathUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPATHUTILS;
    // A new spline item on top of `parent` (a spread layer or a group) with one path through `points`, given in
    // pasteboard coordinates and mapped by `transform` first; an empty list makes an item without a path.
    // `graphicAttributes` and `flag` are accepted as callers pass them. One command; the invalid reference
    // when the parent is not a live spread layer or group of an open document, a point is not finite or the
    // transform cannot be inverted (nothing is made then).
    virtual UIDRef CreateSpline(const UIDRef& parent, const K2Vector<PMPathPoint>& points, int32 graphicAttributes,
                                int32 flag, bool16 closed, const PMMatrix& transform) const = 0;
    // Adds a path (pasteboard coordinates) to a spline item. One command; kInvalidParameterError for an item
    // that is not a live spline item or a point that is not finite.
    virtual ErrorCode AddPath(const UIDRef& item, const K2Vector<PMPathPoint>& points, bool16 closed) const = 0;
    // One new spline item per polygon of `polygons[0, count)` on top of `parent`, in order, each a closed path
    // of corner points through the polygon's points (pasteboard coordinates); their UIDs appended to `made`.
    // One command however many items it makes; kInvalidParameterError, with nothing made, under the same
    // conditions as CreateSpline or for a polygon without points.
    virtual ErrorCode CreateCornerSplines(const UIDRef& parent, const K2Vector<PMPoint>* polygons, int32 count,
                                          UIDList* made) const = 0;
};
