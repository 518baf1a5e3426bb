#pragma once
// The colour every adornment of the toolbox draws in: a swatch of the document made the graphics port's
// current colour.
#include "host/base/UIDRef.h"

class IGraphicsPort;

// Sets the port's current colour from the swatch (its colour space, components, tint and inks through the
// host's colour utility). Nothing for a swatch without database or without its colour interfaces: the port
// keeps its colour.
void SetPortColorFromSwatch(const UIDRef& swatch, IGraphicsPort* port);
