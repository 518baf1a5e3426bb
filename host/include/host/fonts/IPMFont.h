#pragma once
#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/core/IPMUnknown.h"
#include "host/fonts/FontIDs.h"

// One installed font: a style of a family, as the font manager found it in the font folder.
class IPMFont : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPMFONT;

    virtual PMString GetFamilyName() const = 0;
    virtual PMString GetStyleName() const = 0;
    virtual PMString GetPostScriptName() const = 0;
    // Appends the files that make up the font (one for an OpenType or TrueType font, also when the file is a
    // collection holding several fonts); returns how many were appended.
    virtual int32 GetFontFileList(SysFileList& files) const = 0;
};
