#pragma once
// Graphics stored in the document: an embedded graphic names the object that holds its file's bytes, and
// that object writes them out. A placed graphic that links to a file embeds nothing.
#include "host/base/IPMStream.h"
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"
#include "host/document/DocumentIDs.h"

class IEmbeddedData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IEMBEDDEDDATA;
    // The object holding the bytes; kInvalidUID when the graphic is linked, not embedded.
    virtual UID GetDataUID() const = 0;
};

class IStoredData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTOREDDATA;
    virtual int32 GetSize() const = 0;
    // Writes every stored byte to the stream; kFailure when nothing is stored or the stream fails.
    virtual ErrorCode WriteData(IPMStream* stream) const = 0;
};

namespace StreamUtil {
// A stream reading the bytes that object `uid` stores (one reference); null when it stores none.
IPMStream* CreateDBStreamRead(IDataBase* db, UID uid);
}  // namespace StreamUtil
