#pragma once
// A graphics port (interface 5637): where views paint. The host's ports record the calls.
#include "host/base/PMMatrix.h"
#include "host/base/PMRect.h"
#include "host/core/IPMUnknown.h"
#include "host/ui/UIIDs.h"

class IGraphicsPort : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGRAPHICSPORT;
    virtual void gsave() = 0;
    virtual void grestore() = 0;
    virtual void setrgbcolor(PMReal r, PMReal g, PMReal b) = 0;
    virtual void rectfill(const PMRect& rect) = 0;
    virtual void rectfill(PMReal x, PMReal y, PMReal width, PMReal height) = 0;
    // Text drawing: the tint of the current colour, the font (an object of the font manager) under a matrix,
    // and a run of glyphs at a point, each glyph's advance scaled by `scale` thousandths. Ports that draw no
    // text keep the defaults, which do nothing.
    virtual void settint(PMReal tint, bool16 flag) {}
    virtual void selectfont(IPMUnknown* font, const PMMatrix& matrix) {}
    virtual void show(PMReal x, PMReal y, int32 count, const uint16* glyphs, const float& scale) {}
};
