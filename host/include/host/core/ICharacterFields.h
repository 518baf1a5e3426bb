#pragma once
// Text fields per character that a plug-in offers on the session (the reading dictionary offers its reading
// records), so that the host and its runner read them without knowing the plug-in's own interfaces.
#include "host/base/WideString.h"
#include "host/core/HostIDs.h"
#include "host/core/IPMUnknown.h"

// A core interface (offset 0x06 of the core's range).
inline constexpr PMIID IID_ICHARACTERFIELDS{kHostPrefix + 0x06};

class ICharacterFields : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICHARACTERFIELDS;

    // How many fields each record holds.
    virtual int32 CountFields() const = 0;
    // Field `index` of the record of `ch`: empty for a character without a record or an index out of range.
    virtual WideString GetField(const UTF32TextChar& ch, int32 index) const = 0;

protected:
    ~ICharacterFields() = default;
};
