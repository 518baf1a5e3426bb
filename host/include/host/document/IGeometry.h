#pragma once
// Geometry of page items: an inner coordinate system with its matrices, path geometry, name, fill and
// stroke, position lock.
#include <string>

#include "host/base/K2Vector.h"
#include "host/base/PMMatrix.h"
#include "host/base/PMString.h"
#include "host/core/IPMUnknown.h"
#include "host/document/DocumentIDs.h"

// One point of a path: the anchor and its two direction points (equal to the anchor for a corner).
struct PMPathPoint {
    PMPoint anchor;
    PMPoint left;   // direction point towards the previous anchor
    PMPoint right;  // direction point towards the next anchor
    PMPathPoint() = default;
    explicit PMPathPoint(PMPoint p) : anchor(p), left(p), right(p) {}
    PMPathPoint(PMPoint l, PMPoint a, PMPoint r) : anchor(a), left(l), right(r) {}
    bool IsCorner() const { return left == anchor && right == anchor; }
    friend bool operator==(const PMPathPoint&, const PMPathPoint&) = default;
};

// Geometry of a spread, page or page item. Bounds are those of the path (or of the children for a group or a
// spread), without the stroke.
class IGeometry : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGEOMETRY;
    virtual PMRect GetPathBoundingBox() const = 0;                     // inner coordinates
    virtual PMRect GetPathBoundingBox(const PMMatrix& m) const = 0;   // bounds of the inner path mapped by m
    virtual PMMatrix GetInnerToParentMatrix() const = 0;
    virtual PMMatrix GetInnerToPasteboardMatrix() const = 0;
    virtual PMMatrix GetInnerToSpreadMatrix() const = 0;
};

class IPathGeometry : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPATHGEOMETRY;
    virtual int32 GetNumPaths() const = 0;
    virtual int32 GetNumPoints(int32 path) const = 0;
    virtual PMPathPoint GetNthPoint(int32 path, int32 n) const = 0;
    virtual bool16 IsPathClosed(int32 path) const = 0;
};

class IPageItemName : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGEITEMNAME;
    virtual PMString GetName() const = 0;
    virtual bool16 HasName() const = 0;
    // Names the item, as one command (an empty name too); kInvalidParameterError for a deleted item.
    virtual ErrorCode SetName(const PMString& name) = 0;
};

// Fill and stroke as colours ("#RRGGBB", or "none").
class IGraphicStyle : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGRAPHICSTYLE;
    virtual std::string GetFillColor() const = 0;
    virtual std::string GetStrokeColor() const = 0;
    virtual PMReal GetStrokeWeight() const = 0;
};

class ILockPosition : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILOCKPOSITION;
    virtual bool16 IsLocked() const = 0;
};
