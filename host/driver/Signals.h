#pragma once
// Driver API of the host's signals: sending the page-item signal to the responders of the loaded plug-ins.
// (The document signals go out by themselves when a document is made, read, saved or closed.)
#include "Driver.h"
#include "host/core/IDs.h"

namespace host::driver {

// Sends the page-item signal for an item of the front document; returns how many responders were asked.
// Throws when there is no front document or the item is not one of its page items.
int32_t SendPageItemSignal(Driver& driver, UID item);

}  // namespace host::driver
