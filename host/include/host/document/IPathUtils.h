#pragma once
// Making path page items (on the utilities boss).
#include "host/base/PMMatrix.h"
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"
#include "host/document/TableIDs.h"

inline constexpr PMIID IID_IPATHUTILS{11321};
inline constexpr ImplementationID kPathUtilsImpl{kHostPrefix + 0xA11};
inline constexpr ClassID kCreateRectangleCmdBoss{kHostPrefix + 0xA11};

class IPathUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPATHUTILS;
    // One command: a rectangular graphic frame with `bounds` (pasteboard coordinates, transformed by `transform`
    // first) at the top of `parent`, a spread layer; the invalid UIDRef for another parent or empty bounds. The
    // graphic-attribute kind and the flag are accepted as callers pass them (2, 1).
    virtual UIDRef CreateRectangleSpline(const UIDRef& parent, const PMRect& bounds, int32 attributes, int32 flag,
                                         const PMMatrix& transform) const = 0;
};
