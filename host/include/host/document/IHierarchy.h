#pragma once
// The parent-child structure of spreads, spread layers and page items: spread → spread layers → page items
// (groups hold items; a text frame holds its text container).
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"
#include "host/document/DocumentIDs.h"

class IHierarchy : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IHIERARCHY;
    virtual UID GetParentUID() const = 0;       // kInvalidUID for a spread
    virtual int32 GetChildCount() const = 0;
    virtual UID GetChildUID(int32 n) const = 0;
    virtual int32 GetChildIndex(UID child) const = 0;  // -1 when not a child
    virtual UID GetSpreadUID() const = 0;
    virtual UID GetSpreadLayerUID() const = 0;  // kInvalidUID for a spread
    virtual UID GetLayerUID() const = 0;        // the document layer
    // Appends every descendant, depth first, parents before children.
    virtual void GetDescendents(UIDList* out) const = 0;
};
