#pragma once
#include "host/base/K2Vector.h"
#include "host/base/PMString.h"
#include "host/core/IPMUnknown.h"
#include "host/fonts/FontIDs.h"

class IPMFont;

// The session's font manager: the fonts installed in the host's font folder. Names are matched exactly
// (case-sensitive), as the fonts' name records give them.
class IFontMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFONTMGR;

    // Families in ascending order of their names.
    virtual int32 GetNumFamilies() const = 0;
    virtual PMString GetFamilyName(int32 index) const = 0;  // empty for an index out of range
    virtual bool16 HasFamily(const PMString& family) const = 0;
    // Styles of a family in ascending order; empty for an unknown family.
    virtual K2Vector<PMString> GetStyleNames(const PMString& family) const = 0;

    // The font of a family and style, with one reference; null when it is not installed.
    virtual IPMFont* QueryFont(const PMString& family, const PMString& style) const = 0;
    virtual IPMFont* QueryFontByPostScriptName(const PMString& postScriptName) const = 0;
};
