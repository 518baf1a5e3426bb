#pragma once
// Keys of the toolbox's keyed data on document objects.
#include "common/ids/GalleywarePrefix.h"

inline constexpr int32_t kTableLabelKey = kGalleywarePrefix + 0x23;       // int16 1 on a table continuation label
inline constexpr int32_t kTableLabelStyleKey = kGalleywarePrefix + 0x2F;  // int32 object style of a label
inline constexpr int32_t kStrokesToolItemKey = kGalleywarePrefix + 0x4A;  // int16 1 on an item of the stroke-order tool
