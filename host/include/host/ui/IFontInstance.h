#pragma once
// Font instances: an installed font under a matrix, as painting uses it (the glyph of each character). The
// host makes them through its font-instance utility (interface of the utilities boss); the host's own IDs
// here come from kHostPrefix + 0x690..0x69F.
#include "host/base/PMMatrix.h"
#include "host/base/PMString.h"
#include "host/base/WideString.h"
#include "host/core/IPMUnknown.h"
#include "host/ui/UIIDs.h"

inline constexpr PMIID IID_IFONTINSTANCE{kHostPrefix + 0x690};
inline constexpr PMIID IID_IFONTINSTANCEUTILS{kHostPrefix + 0x691};
inline constexpr ClassID kFontInstanceBoss{kHostPrefix + 0x690};
inline constexpr ImplementationID kFontInstanceImpl{kHostPrefix + 0x690};
inline constexpr ImplementationID kFontInstanceUtilsImpl{kHostPrefix + 0x691};

class IPMFont;

class IFontInstance : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFONTINSTANCE;
    // The glyph the font's character map gives the code point; 0 (the missing glyph) when it has none.
    virtual uint16 GetGlyphID(UTF32TextChar c) const = 0;
    virtual PMString GetPostScriptName() const = 0;
    virtual PMMatrix GetMatrix() const = 0;
};

class IFontInstanceUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFONTINSTANCEUTILS;
    // An instance of an installed font under the matrix, one reference; null for a null font or one whose
    // file cannot be read as a font.
    virtual IFontInstance* QueryFontInstance(const IPMFont* font, const PMMatrix& matrix) const = 0;
};
