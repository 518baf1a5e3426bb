#pragma once
// A startup/shutdown service that does nothing at either end: the base of the services that plug-ins
// register only so that the host has one to start.
#include "host/core/CPMUnknown.h"
#include "host/plugin/IStartupShutdownService.h"

class CStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    explicit CStartupShutdown(IPMUnknown* boss) : CPMUnknown<IStartupShutdownService>(boss) {}
    void Startup() override {}
    void Shutdown() override {}
    virtual ~CStartupShutdown() = default;
};
