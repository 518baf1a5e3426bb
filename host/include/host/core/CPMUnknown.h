#pragma once
#include "host/core/IPMUnknown.h"

// Base of every implementation class: it keeps the owning boss and forwards reference counting and
// interface queries to it. Interface 306 is answered by the boss with itself.
template <class I>
class CPMUnknown : public I {
public:
    explicit CPMUnknown(IPMUnknown* boss) : fBoss(boss) {}

    IPMUnknown* QueryInterface(PMIID interfaceID) const override
    {
        return fBoss ? fBoss->QueryInterface(interfaceID) : nullptr;
    }
    void AddRef() const override
    {
        if (fBoss) fBoss->AddRef();
    }
    void Release() const override
    {
        if (fBoss) fBoss->Release();
    }

protected:
    ~CPMUnknown() = default;
    IPMUnknown* Boss() const { return fBoss; }

    IPMUnknown* fBoss;
};
