#pragma once
// Applying an object style of the front document to page items.
#include "host/base/UIDRef.h"

// 0 on success; 1 without a front document or when `style` is not one of its object styles (UID 0
// included), else the host's result.
int32 ApplyObjectStyle(const UIDList& items, UID style);
