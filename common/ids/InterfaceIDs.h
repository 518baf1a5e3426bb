/*
 * Numbers the data interfaces and one panel service by adding a small offset to the plug-in prefix
 * at compile time. A boss class tells its interfaces apart by ID alone, so several values of one
 * kind, such as three fonts, need one ID each. An offset has to be unique only within its ID type:
 * 0x06 serves both an interface and a service.
 */
#pragma once
// Interface IDs of the toolbox.
#include "common/ids/GalleywarePrefix.h"

inline constexpr PMIID IID_IWORDCLOUDDATA{kGalleywarePrefix + 0x14};
inline constexpr PMIID IID_GLWRUPDATEAVAILABLE{kGalleywarePrefix + 0x18};
inline constexpr PMIID IID_GLWRTOOLIDS{kGalleywarePrefix + 0x19};
inline constexpr PMIID IID_GLWRTOOLNAMES{kGalleywarePrefix + 0x1A};

// The values of the glyph adornment data (kGlyAdornmentDataBoss).
inline constexpr PMIID IID_GLYABC{kGalleywarePrefix + 0x00};
inline constexpr PMIID IID_GLYFONTUID1{kGalleywarePrefix + 0x01};
inline constexpr PMIID IID_GLYFONTUID2{kGalleywarePrefix + 0x02};
inline constexpr PMIID IID_GLYFONTUID3{kGalleywarePrefix + 0x03};
inline constexpr PMIID IID_GLYSTRING1{kGalleywarePrefix + 0x04};
inline constexpr PMIID IID_GLYSTRING2{kGalleywarePrefix + 0x05};
inline constexpr PMIID IID_GLYSTRING3{kGalleywarePrefix + 0x06};
inline constexpr PMIID IID_GLYSAMESIZE{kGalleywarePrefix + 0x07};
inline constexpr PMIID IID_GLYFONTSIZE{kGalleywarePrefix + 0x08};
inline constexpr PMIID IID_GLYXSCAL{kGalleywarePrefix + 0x09};
inline constexpr PMIID IID_GLYYSCAL{kGalleywarePrefix + 0x0A};
inline constexpr PMIID IID_GLYXOFFSET{kGalleywarePrefix + 0x0B};
inline constexpr PMIID IID_GLYYOFFSET{kGalleywarePrefix + 0x0C};
inline constexpr PMIID IID_GLYRORATION{kGalleywarePrefix + 0x0D};
inline constexpr PMIID IID_GLYSKEW{kGalleywarePrefix + 0x0E};
inline constexpr PMIID IID_GLYCOLORUID{kGalleywarePrefix + 0x0F};
inline constexpr PMIID IID_GLYTINT{kGalleywarePrefix + 0x10};
// The font style of a slot is numbered apart from its font and string: slot 2 uses 0x02, 0x05 and
// 0x12.
inline constexpr PMIID IID_GLYFONTSTYLE1{kGalleywarePrefix + 0x11};
inline constexpr PMIID IID_GLYFONTSTYLE2{kGalleywarePrefix + 0x12};
inline constexpr PMIID IID_GLYFONTSTYLE3{kGalleywarePrefix + 0x13};
// Services of the geometry dialog's panels.
inline constexpr ServiceID kMathGlyPanelServiceID{kGalleywarePrefix + 0x06};
