// The toolbox's startup/shutdown service.
#include "host/core/InterfaceFactory.h"
#include "common/ids/GalleywareID.h"
#include "plugin/HbqstartShut.h"

CREATE_PMINTERFACE(HbqstartShut, kHbqstartShutImpl);
