#pragma once
// Process colours as the drawing tools make them (interface of the utilities boss): swatches named after
// their values, colour groups by name, and painting page items with a swatch. Each change is one command;
// a refused call changes nothing.
#include "host/base/K2Vector.h"
#include "host/base/PMReal.h"
#include "host/base/PMString.h"
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"
#include "host/document/GraphicsIDs.h"

class IProcessColorUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPROCESSCOLORUTILS;
    // The name the host gives a CMYK colour of these fractions: "C=10 M=0 Y=40 K=0".
    virtual PMString MakeProcessColorName(const K2Vector<PMReal>& cmyk) const = 0;
    // A swatch or colour group of the workspace (the document object) by name; kInvalidUID when none.
    virtual UID FindSwatch(const UIDRef& workspace, const PMString& name) const = 0;
    virtual UID FindColorGroup(const UIDRef& workspace, const PMString& name) const = 0;
    // A new CMYK swatch (four fractions 0..1), at the end of `group` when that is valid, else of the swatch
    // list. kInvalidParameterError for a name in use, bad components or a group that is none.
    virtual ErrorCode NewProcessSwatch(const UIDRef& workspace, const PMString& name, const K2Vector<PMReal>& cmyk,
                                       UID group, UID* made) const = 0;
    virtual ErrorCode NewColorGroup(const UIDRef& workspace, const PMString& name, UID* made) const = 0;
    // Fills the items with the swatch's colour. kInvalidParameterError for an item that is no page item or a
    // UID that is no swatch of the items' document.
    virtual ErrorCode ApplyFillSwatch(const UIDList& items, UID swatch) const = 0;
};
