#pragma once
#include "host/base/IDFile.h"
#include "host/core/IPMUnknown.h"
#include "host/files/FileIDs.h"

// A document's file record: the file it was last read from or written to.
class IDocumentFile : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENTFILE;
    // kFalse for a document never saved.
    virtual bool16 HasFile() const = 0;
    virtual IDFile GetFile() const = 0;
};
