#pragma once
// Identifiers of the reading dictionary. Name spaces are separate, so one number serves in several.
#include "host/core/IDs.h"

inline constexpr std::uint32_t kGlossbankPrefix = 0x1E5D00;
inline constexpr PluginID kGlossbankPluginID{kGlossbankPrefix};

// Interfaces.
inline constexpr PMIID IID_IGLOSSBANKDATA{kGlossbankPrefix + 0x00};

// Implementations.
inline constexpr ImplementationID kRubydataImpl{kGlossbankPrefix + 0x00};
inline constexpr ImplementationID kGlossbankStartShutImpl{kGlossbankPrefix + 0x01};

// Bosses.
inline constexpr ClassID kGlossbankStartupBoss{kGlossbankPrefix + 0x01};
