#pragma once
// Data interfaces of the page, spread and frame commands: a flag, the page-moving data of the spread split,
// the coordinate space and size of a page resize. Integer options go through IIntData (4098, ui/ControlData.h).
#include "host/base/PMMatrix.h"
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"
#include "host/document/DocumentIDs.h"

class IBoolData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IBOOLDATA;
    virtual void Set(bool16 value) = 0;
    virtual bool16 Get() const = 0;
};

// How the pages of a new spread are sized.
enum PageSizeRule : int32 { kPMPageSizeDefault = 0, kPMPageSizeNeighbor = 1 };

// kSplitSpreadCmdBoss: the pages of `spread` from index `firstPage` up to (not including) index `pageCount`
// move, with the page items on them, onto a new spread right after it; the command's item list then names
// the new spread. The two reserved values are accepted as callers pass them (0, 0).
class ISpreadPageCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISPREADPAGECMDDATA;
    virtual void Set(const UIDRef& spread, int32 pageCount, int32 firstPage, int32 reserved1, int32 reserved2,
                     PageSizeRule rule) = 0;
    virtual UIDRef GetSpread() const = 0;
    virtual int32 GetPageCount() const = 0;
    virtual int32 GetFirstPage() const = 0;
};

// The coordinate space a resize is given in; the space value is accepted as callers pass it (3).
class ICoordinateSpaceData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICOORDINATESPACEDATA;
    virtual void Set(int32 space, const PMMatrix& matrix) = 0;
    virtual int32 GetSpace() const = 0;
};

// kResizePageCmdBoss: the listed pages take the new width and height (points), the fixed point (pasteboard)
// staying where it is; the pages after them on their spread shift, their page items with them.
class IResizeCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IRESIZECMDDATA;
    virtual void Set(const PMReal& width, const PMReal& height, const PMPoint& fixedPoint) = 0;
    virtual PMReal GetWidth() const = 0;
    virtual PMReal GetHeight() const = 0;
    virtual PMPoint GetFixedPoint() const = 0;
};

// kAnchorObjectCmdBoss takes ITextRangeData (the U+FFFC at the range's start), IUIDData (the page item) and
// the story as its item list: the item leaves its parent and becomes the anchored object of that character.
