// The dictionary's other implementation: the startup/shutdown service.
#include "dictionary/GlossbankID.h"
#include "host/core/InterfaceFactory.h"
#include "host/plugin/CStartupShutdown.h"

namespace {

// The dictionary's startup/shutdown service: nothing of the dictionary does work at start-up or shutdown.
class HbqstartShut : public CStartupShutdown {
public:
    using CStartupShutdown::CStartupShutdown;
};

}  // namespace

CREATE_PMINTERFACE(HbqstartShut, kGlossbankStartShutImpl);
