#pragma once
// The colour the toolbox's adornments paint in: a swatch of the document made the graphics port's current
// colour, and the one fixed swatch of the front document that adornments without a colour of their own take.
#include "host/base/UIDRef.h"

class IGraphicsPort;

// Sets the port's current colour from the swatch (its colour space, components, tint and inks through the
// host's colour utility). Nothing for a swatch without database or without its colour interfaces: the port
// keeps its colour.
void SetPortColorFromSwatch(const UIDRef& swatch, IGraphicsPort* port);
// The front document's fixed swatch (its black); kInvalidUIDRef without a front document or swatch list.
UIDRef GetWorkspaceSwatchRef();
