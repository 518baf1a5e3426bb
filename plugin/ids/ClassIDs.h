#pragma once
// Boss class IDs of the toolbox.
#include "plugin/ids/GalleywarePrefix.h"

inline constexpr ClassID kGalleywareStartupBoss{kGalleywareFreeClassBase + 0x00};
