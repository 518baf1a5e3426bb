#pragma once
#include "host/core/IDs.h"

// Interface 306: every boss answers it with itself.
inline constexpr PMIID IID_IUNKNOWN{306};

// The root of every host interface. An interface obtained by QueryInterface carries one reference that the
// caller gives back with Release. Objects are never deleted through this interface: the host destroys them
// with their boss through the registered destroy callback.
class IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IUNKNOWN;

    virtual IPMUnknown* QueryInterface(PMIID interfaceID) const = 0;
    virtual void AddRef() const = 0;
    virtual void Release() const = 0;

protected:
    ~IPMUnknown() = default;
};
