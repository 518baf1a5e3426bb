#pragma once
#include "host/base/K2Vector.h"
#include "host/base/PMString.h"
#include "host/core/CPMUnknown.h"
#include "host/core/HostIDs.h"

// A boss that offers one or more services; the host's service registry finds bosses by service ID.
class IK2ServiceProvider : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IK2SERVICEPROVIDER;

    virtual void GetName(PMString* name) = 0;
    virtual ServiceID GetServiceID() = 0;
    virtual bool16 IsDefaultServiceProvider() = 0;
    virtual bool16 HasMultipleIDs() const = 0;
    virtual void GetServiceIDs(K2Vector<ServiceID>& serviceIDs) = 0;
};

// Base of service providers: one service, not the default provider.
class CServiceProvider : public CPMUnknown<IK2ServiceProvider> {
public:
    using CPMUnknown<IK2ServiceProvider>::CPMUnknown;

    void GetName(PMString* name) override
    {
        if (name) *name = PMString();
    }
    bool16 IsDefaultServiceProvider() override { return kFalse; }
    bool16 HasMultipleIDs() const override { return kFalse; }
    void GetServiceIDs(K2Vector<ServiceID>& serviceIDs) override { serviceIDs.push_back(GetServiceID()); }

protected:
    ~CServiceProvider() = default;
};
