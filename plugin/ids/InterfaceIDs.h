#pragma once
// Interface IDs of the toolbox.
#include "plugin/ids/GalleywarePrefix.h"

inline constexpr PMIID IID_IWORDCLOUDDATA{kGalleywarePrefix + 0x14};
inline constexpr PMIID IID_GLWRUPDATEAVAILABLE{kGalleywarePrefix + 0x18};
inline constexpr PMIID IID_GLWRTOOLIDS{kGalleywarePrefix + 0x19};
inline constexpr PMIID IID_GLWRTOOLNAMES{kGalleywarePrefix + 0x1A};

// Services of the geometry dialog's panels.
inline constexpr ServiceID kMathGlyPanelServiceID{kGalleywarePrefix + 0x06};
