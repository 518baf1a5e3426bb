#pragma once
// The toolbox's startup/shutdown service: nothing of the toolbox does work at start-up or shutdown.
#include "host/plugin/CStartupShutdown.h"

class HbqstartShut : public CStartupShutdown {
public:
    using CStartupShutdown::CStartupShutdown;
};
