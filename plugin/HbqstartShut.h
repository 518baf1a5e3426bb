#pragma once
// The startup/shutdown service both plug-ins register (each under its own implementation ID): nothing of
// either plug-in does work at start-up or shutdown.
#include "host/core/CPMUnknown.h"
#include "host/plugin/IStartupShutdownService.h"

class HbqstartShut : public CPMUnknown<IStartupShutdownService> {
public:
    explicit HbqstartShut(IPMUnknown* boss) : CPMUnknown<IStartupShutdownService>(boss) {}
    void Startup() override {}
    void Shutdown() override {}
    virtual ~HbqstartShut() = default;
};
