#pragma once
// A graphics port (interface 5637): where views paint. The host's ports record the calls.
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
};
