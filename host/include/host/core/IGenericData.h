#pragma once
// Generic data interfaces: one value on a boss, with nothing else to it. Plug-ins bind interface IDs of their
// own to the host's implementations (kBoolValueDataImpl, kRealValueDataImpl, kStringValueDataImpl,
// kUIDDataImpl), so that one boss can carry many values of one kind. Initial values: 0, 0.0, empty,
// the invalid UIDRef.
#include "host/base/PMReal.h"
#include "host/base/PMString.h"
#include "host/document/ICommand.h"
#include "host/document/TextDrawingIDs.h"
#include "host/styles/IStyleListData.h"

class IBoolValueData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IBOOLVALUEDATA;
    virtual void Set(bool16 value) = 0;
    virtual bool16 Get() const = 0;
};

class IRealValueData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IREALVALUEDATA;
    virtual void Set(const PMReal& value) = 0;
    virtual PMReal Get() const = 0;
};

class IStringValueData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTRINGVALUEDATA;
    virtual void Set(const PMString& value) = 0;
    virtual const PMString& Get() const = 0;
};

// A database and a UID (interface 4100), the same interface commands take their UID data by.
using IUIDValueData = IUIDData;
