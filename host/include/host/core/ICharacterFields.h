#pragma once
// Text fields per character that a plug-in offers on the session (the reading dictionary offers its reading
// records), so that the host and its runner read them without knowing the plug-in's own interfaces.
#include "host/base/WideString.h"
#include "host/core/HostIDs.h"
#include "host/core/IPMUnknown.h"

// A core interface (offset 0x06 of the core's range), and the host's implementation of it, which reads the fields a
// plug-in's add-in declares (host::rsrc::AddInDef::characterFields).
inline constexpr PMIID IID_ICHARACTERFIELDS{kHostPrefix + 0x06};
inline constexpr ImplementationID kCharacterFieldsImpl{kHostPrefix + 0x06};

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

// A field reader for an add-in's declaration: the lookup `Lookup` of the plug-in's interface `I`, such as
// `&ReadCharacterField<IMyRecords, &IMyRecords::GetName>`.
template <class I, WideString (I::*Lookup)(const UTF32TextChar&) const>
WideString ReadCharacterField(const IPMUnknown& source, const UTF32TextChar& ch)
{
    return (static_cast<const I&>(source).*Lookup)(ch);
}
