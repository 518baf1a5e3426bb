#pragma once
// A document's font families by name (interface 15876 on the document): the UIDs the font-family text
// attribute takes.
#include "host/base/PMString.h"
#include "host/core/IPMUnknown.h"
#include "host/fonts/FontIDs.h"

class IDocFontList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCFONTLIST;
    // The family's UID; with `add` set, a family the document does not list yet is added (one command).
    // kInvalidUID for an empty name, or a family not listed when `add` is not set.
    virtual UID GetFontFamilyUID(const PMString& family, bool16 add) = 0;
};
