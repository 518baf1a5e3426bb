#pragma once
// Page-item adornments: bosses of a plug-in that paint something of their own over (or under) a page item.
// An item keeps the classes of its adornments with their draw order; the host's draw pass makes each
// adornment's boss and lets its IAdornmentShape paint into the port of the drawing.
#include "host/base/PMMatrix.h"
#include "host/base/PMRect.h"
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"
#include "host/base/Types.h"
#include "host/document/GraphicsIDs.h"

class IDataBase;

class IGraphicsPort;

// What a drawing hands to the painters: the port it paints into.
struct GraphicsData {
    IGraphicsPort* port = nullptr;
    IGraphicsPort* GetGraphicsPort() const { return port; }
};

class IAdornmentShape : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IADORNMENTSHAPE;
    // The draw order under which items list this adornment.
    virtual int32 GetDrawOrderBits() = 0;
    // Paints for the item whose boss is `shape`.
    virtual void DrawAdornment(IPMUnknown* shape, int32 drawOrder, GraphicsData* gd, int32 flags) = 0;
    // The painted bounds for an item rectangle under a matrix, and without one.
    virtual PMRect GetPaintedAdornmentBounds(IPMUnknown* shape, int32 drawOrder, const PMRect& itemBounds, const PMMatrix& innerToView) = 0;
    virtual PMRect GetPrintedAdornmentBounds(IPMUnknown* shape, int32 drawOrder, const PMRect& itemBounds) = 0;
    virtual void AddToContentInkBounds(IPMUnknown* shape, PMRect* inkBounds) = 0;
    virtual PMReal GetPriority() = 0;
    virtual void Inval(IPMUnknown* shape, int32 drawOrder) = 0;
    virtual bool16 WillPrint() = 0;
    virtual bool16 WillDraw(IPMUnknown* shape, int32 drawOrder, GraphicsData* gd, int32 flags) = 0;
    virtual bool16 HitTest(IPMUnknown* shape, int32 drawOrder, const PMRect& area) = 0;
};

// The adornments of a page item (interface 11301), in the order they were added.
class IPageItemAdornmentList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGEITEMADORNMENTLIST;
    virtual int32 GetCount() const = 0;
    virtual ClassID GetNthAdornmentClass(int32 n) const = 0;
    virtual int32 GetNthDrawOrder(int32 n) const = 0;
    virtual bool16 HasAdornment(ClassID adornment, int32 drawOrder) const = 0;
};

// A class ID carried by a command (interface 364): the adornment class of the add-adornment command (11323),
// which gives every item of its list that adornment under the draw order the adornment itself names.
class IClassIDData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICLASSIDDATA;
    virtual void Set(ClassID cls) = 0;
    virtual ClassID GetClassID() const = 0;
};

// On spread layers and groups (interface 11305): a child item is to be drawn again.
class IPageItemRefresh : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGEITEMREFRESH;
    virtual void RefreshItem(const UIDRef& item) = 0;
    // How often an item of this parent was refreshed.
    virtual int32 GetRefreshCount() const = 0;
};

class IDocument;

// The document-level half of giving items adornments (interface 2098 of the utilities boss): the views of
// the document are brought up to date. The host keeps count of the calls per document.
class IAdornmentRefreshUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IADORNMENTREFRESHUTILS;
    virtual void RefreshDocument(const IDocument* document) = 0;
    // How often a document was refreshed while it was open; 0 for null.
    virtual int32 GetRefreshCount(const IDocument* document) const = 0;
};

namespace host::doc {
class Document;
// The draw pass over a document's adornments: every page item, spread by spread in z-order, calls its
// adornments in the order they were added.
void DrawPageItemAdornments(IDataBase* document, IGraphicsPort* port);
// The adornments of one item (not of its children), in the order they were added.
void DrawItemAdornments(const Document& doc, UID item, IGraphicsPort* port);
}  // namespace host::doc

// Telling the observers of a document (attached to its ISubject) of a change a command made to its page
// items (interface 11311 of the utilities boss).
class IPageItemNotifyUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGEITEMNOTIFYUTILS;
    // Calls Change(theChange, protocol, changedBy) on the subject of the document `db` belongs to; `changedBy`
    // is the command that made the change. kInvalidParameterError when `db` is no open document.
    virtual ErrorCode NotifyDocumentObservers(IDataBase* db, const ClassID& theChange, const PMIID& protocol, void* changedBy) const = 0;
};
