#pragma once
// The direct selection of path points (interface of the utilities boss): which anchor points of which page
// items the user has chosen.
#include "host/base/K2Vector.h"
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"
#include "host/document/GraphicsIDs.h"

struct PathPointIndex {
    int32 path = 0;
    int32 point = 0;
};

class IPathSelection : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPATHSELECTION;
    // Appends the front document's items that have chosen anchor points (in the order they were chosen
    // first) to `items`, and for each one the list of its chosen points; nothing without such a selection.
    virtual void GetSelectedPathPoints(UIDList& items, K2Vector<K2Vector<PathPointIndex>>& points) const = 0;
};
