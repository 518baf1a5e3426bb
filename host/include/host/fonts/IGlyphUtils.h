#pragma once
// The glyph utilities (interface 693 on the utilities boss).
#include "host/base/WideString.h"
#include "host/core/IPMUnknown.h"
#include "host/document/TextDrawingIDs.h"

class IPMFont;

class IGlyphUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGLYPHUTILS;
    // The character the font's character map gives the glyph (the lowest one when several do); 0 when none
    // or for a null font.
    virtual UTF32TextChar GetUnicodeForGlyphID(const IPMFont* font, uint16 glyph) const = 0;
};
