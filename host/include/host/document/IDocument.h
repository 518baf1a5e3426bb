#pragma once
// The document object (the root of a database) and its lists.
#include "host/base/PMRect.h"
#include "host/base/PMString.h"
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"
#include "host/document/DocumentIDs.h"

class IDocument : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENT;
    virtual PMString GetName() const = 0;
    virtual IDataBase* GetDocDataBase() const = 0;
    // The workspace (styles, swatches) of the document: the document object itself in this host.
    virtual UIDRef GetDocWorkSpace() const = 0;
    // The page size used for new pages (points).
    virtual PMRect GetPageSize() const = 0;
};

class ISpreadList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISPREADLIST;
    virtual int32 GetSpreadCount() const = 0;
    virtual UID GetNthSpreadUID(int32 n) const = 0;  // kInvalidUID when n is out of range
    virtual UIDRef GetNthSpreadRef(int32 n) const = 0;
    virtual int32 GetSpreadIndex(UID spread) const = 0;  // -1 when not a spread of the document
};

class IMasterSpreadList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMASTERSPREADLIST;
    virtual int32 GetMasterSpreadCount() const = 0;
    virtual UID GetNthMasterSpreadUID(int32 n) const = 0;
};

class IStoryList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTORYLIST;
    virtual int32 GetUserAccessibleStoryCount() const = 0;
    virtual UIDRef GetNthUserAccessibleStoryUID(int32 n) const = 0;
    // All text models (every story is user accessible in this host).
    virtual int32 GetAllTextModelCount() const = 0;
    virtual UIDRef GetNthTextModelUID(int32 n) const = 0;
};

class ILayerList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYERLIST;
    virtual int32 GetCount() const = 0;
    virtual UID GetNthLayerUID(int32 n) const = 0;  // front-most last
    virtual int32 GetLayerIndex(UID layer) const = 0;
};

class IDocumentLayer : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENTLAYER;
    virtual PMString GetName() const = 0;
    virtual bool16 IsVisible() const = 0;
    virtual bool16 IsLocked() const = 0;
};
