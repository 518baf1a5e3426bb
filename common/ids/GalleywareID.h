#pragma once
// All identifiers of the toolbox, one header per name space.
#include "common/ids/ActionIDs.h"
#include "common/ids/ClassIDs.h"
#include "common/ids/GalleywarePrefix.h"
#include "common/ids/ImplementationIDs.h"
#include "common/ids/InterfaceIDs.h"
#include "common/ids/ResourceIDs.h"
#include "common/ids/WidgetIDs.h"
