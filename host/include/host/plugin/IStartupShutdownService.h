#pragma once
#include "host/core/HostIDs.h"
#include "host/core/IPMUnknown.h"

// A service the host starts after loading the plug-ins and stops before unloading them.
class IStartupShutdownService : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTARTUPSHUTDOWN;
    virtual void Startup() = 0;
    virtual void Shutdown() = 0;
};
