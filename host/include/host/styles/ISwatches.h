#pragma once
// Swatches of a workspace: the fixed swatches every document has (None, Registration, Paper, Black), which
// cannot be changed, process colours in CMYK or RGB, tints of another swatch, and colour groups that hold
// swatches. Swatches are objects of the document's database.
#include "host/base/K2Vector.h"
#include "host/base/PMString.h"
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"
#include "host/styles/StyleIDs.h"

// The swatch list of a workspace (interface 7938).
class ISwatchList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISWATCHLIST;
    // Every swatch, those in colour groups included, in list order.
    virtual int32 GetNoOfSwatches() const = 0;
    virtual UIDRef GetNthSwatch(int32 n) const = 0;
    virtual UID FindSwatch(const PMString& name) const = 0;  // kInvalidUID when none
    virtual UID GetNoneSwatchUID() const = 0;
    virtual UID GetRegistrationSwatchUID() const = 0;
    virtual UID GetPaperSwatchUID() const = 0;
    virtual UID GetBlackSwatchUID() const = 0;
    virtual int32 GetColorGroupCount() const = 0;
    virtual UID GetNthColorGroupUID(int32 n) const = 0;
};

class ISwatch : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISWATCH;
    enum ColorSpace : int32 { kNone = 0, kRegistration = 1, kCMYK = 2, kRGB = 3 };
    virtual PMString GetName() const = 0;
    virtual bool16 IsFixed() const = 0;
    // A tint's space and components are its base's.
    virtual ColorSpace GetColorSpace() const = 0;
    virtual K2Vector<double> GetComponents() const = 0;  // each 0..1
    virtual bool16 IsTint() const = 0;
    virtual UID GetTintBase() const = 0;
    virtual double GetTintPercent() const = 0;  // 100 for a swatch that is no tint
    // The colour as RGB 0..1 (a tint mixed with white; None and Paper are white, Registration black).
    virtual void GetRGB(double* r, double* g, double* b) const = 0;
    // "#rrggbb"; "none" for the None swatch.
    virtual std::string GetHexColor() const = 0;
};

class IColorGroup : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICOLORGROUP;
    virtual PMString GetName() const = 0;
    virtual int32 GetSwatchCount() const = 0;
    virtual UID GetNthSwatchUID(int32 n) const = 0;
};
