#pragma once
// A swatch's colour as graphics ports take it: its tint, the swatches its colour is made of, its colour space
// with its components, and the colour utility that makes such a colour the current colour of a port.
#include <memory>

#include "host/base/PMReal.h"
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"
#include "host/document/TextDrawingIDs.h"

class IGraphicsPort;

// The tint of a swatch (interface 7950): a fraction, 1.0 for a swatch that is no tint.
class ISwatchTint : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISWATCHTINT;
    virtual PMReal GetTint() const = 0;
};

// The inks of a swatch (interface 7940): the swatch its colour comes from (a tint's base, else the swatch).
class IInkList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IINKLIST;
    // A new list that the caller owns.
    virtual std::unique_ptr<UIDList> GetInkList() const = 0;
};

// Colour space (ISwatch::ColorSpace values) and components, each 0..1 (interface 7937); a tint's are its base's.
class IColorData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICOLORDATA;
    virtual int32 GetColorSpace() const = 0;
    // The components, valid while the interface is held; `count` (if given) gets their number.
    virtual const PMReal* GetColorData(int32* count = nullptr) const = 0;
};

// The colour utility (interface 90375 on the utilities boss).
class IColorUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICOLORUTILS;
    // Makes the colour the port's current colour: its RGB on white paper, the tint mixing it with white.
    // None leaves the port's colour as it is; Registration is black. Nothing without a port.
    virtual void SetPortColor(IGraphicsPort* port, int32 colorSpace, const PMReal* components, const PMReal& tint,
                              const UIDList* inks) const = 0;
};
