#pragma once
// Spreads, their pages and their layers.
#include "host/base/PMRect.h"
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"
#include "host/document/DocumentIDs.h"

class ISpread : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISPREAD;
    virtual int32 GetNumPages() const = 0;
    virtual UID GetNthPageUID(int32 n) const = 0;
    virtual int32 GetPageIndex(UID page) const = 0;
    // The page items that lie on page `pageIndex` (their pasteboard bounds meet the page), top-level items of
    // every spread layer in layer order, then in z-order. The three options are accepted as the callers pass
    // them (0, 1, 1) and do not change the answer. Appends to `items`.
    virtual void GetItemsOnPage(int32 pageIndex, UIDList* items, bool16 includePage, bool16 includePasteboard,
                                bool16 includeMasters) const = 0;
    // The spread layer of a document layer on this spread.
    virtual UID QuerySpreadLayerUID(UID documentLayer) const = 0;
    // Bounds of all pages together, in spread coordinates.
    virtual PMRect GetPagesBounds() const = 0;
};

class IMasterSpread : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMASTERSPREAD;
    virtual PMString GetName() const = 0;
};

class IPage : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGE;
    // The applied master spread; kInvalidUID when none.
    virtual UID GetMasterSpreadUID() const = 0;
};

class ISpreadLayer : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISPREADLAYER;
    virtual UID GetDocLayerUID() const = 0;
    virtual bool16 IsVisible() const = 0;
    virtual bool16 IsLocked() const = 0;
};
