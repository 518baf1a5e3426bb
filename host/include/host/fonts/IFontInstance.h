#pragma once
// A font at a size and shape, as text drawing uses it: the glyphs its character map gives characters.
#include "host/base/PMMatrix.h"
#include "host/base/WideString.h"
#include "host/core/IPMUnknown.h"
#include "host/fonts/FontIDs.h"

class IFontInstance : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFONTINSTANCE;
    // 0 (the missing glyph) for a character the font does not map.
    virtual uint16 GetGlyphID(UTF32TextChar character) const = 0;
    virtual PMMatrix GetMatrix() const = 0;
};
