#pragma once
// Resource numbers of the toolbox (looked up together with kGalleywarePluginID).
#include "plugin/ids/GalleywarePrefix.h"

inline constexpr RsrcID kToolboxWindowRsrcID{250};

// Tree-view node types.
inline constexpr std::uint32_t kGLWRNodeIDType = kGalleywarePrefix + 0xA9;
inline constexpr std::uint32_t kstylistNodeIDType = kGalleywarePrefix + 0x06;
