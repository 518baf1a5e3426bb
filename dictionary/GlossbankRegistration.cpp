// The dictionary's second implementation: the startup/shutdown service.
#include "dictionary/GlossbankID.h"
#include "host/core/InterfaceFactory.h"
#include "plugin/HbqstartShut.h"

CREATE_PMINTERFACE(HbqstartShut, kGlossbankStartShutImpl);
