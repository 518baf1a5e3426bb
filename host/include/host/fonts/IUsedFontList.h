#pragma once
#include "host/base/PMString.h"
#include "host/core/IPMUnknown.h"
#include "host/fonts/FontIDs.h"

// On a document: the font families its text uses, each with the styles used, in the order the text first
// uses them. Families are objects of the document's database (IFontFamily).
class IUsedFontList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IUSEDFONTLIST;
    // Brings the list up to date with the text; the counts and names below answer from it.
    virtual void Refresh() = 0;
    virtual int32 GetFontFamilyCount() const = 0;
    virtual UID GetNthFontFamilyUID(int32 n) const = 0;  // kInvalidUID out of range
    virtual int32 GetStyleCount(int32 family) const = 0;
    virtual PMString GetNthStyleName(int32 family, int32 n) const = 0;
};

// A font family of a document, by the name the font manager knows it by.
class IFontFamily : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFONTFAMILY;
    virtual PMString GetFamilyName() const = 0;
};
