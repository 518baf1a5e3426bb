#pragma once
// Further list data a list widget's boss keeps for its adapter: 8-byte reals (interface 4134) and UIDs of
// one database (interface 4102). The host's own IDs here come from kHostPrefix + 0x680..0x6BF.
#include "host/base/K2Vector.h"
#include "host/base/PMReal.h"
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"
#include "host/ui/UIIDs.h"

inline constexpr PMIID IID_IWIDGETREALLIST{4134};
inline constexpr PMIID IID_IWIDGETUIDLIST{4102};
inline constexpr ImplementationID kWidgetRealListImpl{kHostPrefix + 0x680};
inline constexpr ImplementationID kWidgetUIDListImpl{kHostPrefix + 0x681};

class IWidgetRealList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IWIDGETREALLIST;
    virtual void Set(const K2Vector<PMReal>& values) = 0;
    virtual const K2Vector<PMReal>& Get() const = 0;
    virtual void Append(const PMReal& value) = 0;
    virtual void Clear() = 0;
};

class IWidgetUIDList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IWIDGETUIDLIST;
    // Keeps a copy of the list (its database included).
    virtual void Set(const UIDList& uids) = 0;
    virtual const UIDList& Get() const = 0;
};
