#pragma once
// All identifiers of the toolbox, one header per name space.
#include "plugin/ids/ActionIDs.h"
#include "plugin/ids/ClassIDs.h"
#include "plugin/ids/GalleywarePrefix.h"
#include "plugin/ids/ImplementationIDs.h"
#include "plugin/ids/InterfaceIDs.h"
#include "plugin/ids/ResourceIDs.h"
#include "plugin/ids/WidgetIDs.h"
