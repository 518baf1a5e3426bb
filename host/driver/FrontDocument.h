#pragma once
// The driver's way to the front document's model (inside the driver only).
#include "document/Document.h"

namespace host::driver {

// The front document; throws HostDocError when none is open.
host::doc::Document& FrontDocument();

}  // namespace host::driver
