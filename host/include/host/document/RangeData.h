#pragma once
#include "host/base/Types.h"

// A text range as the host's text calls take it: [start, end) and a third value handed back unchanged.
struct RangeData {
    int32 start = 0;
    int32 end = 0;
    int32 lean = 0;
};
