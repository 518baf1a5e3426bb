#pragma once
// Moving page items in the hierarchy (interface 11333 of the utilities boss).
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"
#include "host/document/GraphicsIDs.h"

class IPageItemUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGEITEMUTILS;
    // Makes `item` a child of `newParent` (a spread layer, a group or a spline item of the same document) at
    // `position` among its children (-1: last), where it keeps its place on the pasteboard. One command;
    // kInvalidParameterError for a missing or locked item, a parent inside the item, or a text container.
    virtual ErrorCode MoveUnder(const UIDRef& item, const UIDRef& newParent, int32 position) const = 0;
};
