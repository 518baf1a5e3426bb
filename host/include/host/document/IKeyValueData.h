#pragma once
// Keyed data of a document object: small byte values under 32-bit keys, saved with the document.
#include "host/base/Types.h"
#include "host/core/IPMUnknown.h"
#include "host/document/DocumentIDs.h"

class IKeyValueData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IKEYVALUEDATA;
    // Stores `size` bytes under `key` (replacing what was there); kInvalidParameterError for a null buffer or
    // a size outside 1..65536, and nothing changes.
    virtual ErrorCode SetValue(int32 key, const void* bytes, int32 size) = 0;
    // Copies the stored value into `bytes` when one is stored under `key` with exactly `size` bytes, and
    // returns kSuccess; otherwise `bytes` is left as it is and kFailure is returned.
    virtual ErrorCode GetValue(int32 key, void* bytes, int32 size) const = 0;
    virtual bool16 HasKey(int32 key) const = 0;
    virtual ErrorCode RemoveKey(int32 key) = 0;
};
