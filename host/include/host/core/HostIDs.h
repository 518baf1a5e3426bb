#pragma once
// Identifiers of the host itself. Where the plug-ins name a host ID by its number, that number is used;
// IDs the host adds for its own objects come from kHostPrefix, each area from its own range of offsets
// (declared in the area's own IDs header):
//   0x000-0x0FF core (this header)      0x100-0x3FF documents, text, commands
//   0x400-0x6FF user interface          0x700-0x7FF styles, attributes, find/change
//   0x800-0x8FF fonts, responders, services, network      0x900-0x9FF place, import, export
//   0xA00-0xAFF tables
#include "host/core/IDs.h"

inline constexpr std::uint32_t kHostPrefix = 0x000F0000;
inline constexpr PluginID kHostPluginID{kHostPrefix};

// Interfaces.
inline constexpr PMIID IID_IOBJECTMODEL{260};
inline constexpr PMIID IID_ISUBJECT{281};
inline constexpr PMIID IID_IOBSERVER{282};
inline constexpr PMIID IID_ISESSION{kHostPrefix + 0x01};
inline constexpr PMIID IID_IK2SERVICEPROVIDER{kHostPrefix + 0x02};
inline constexpr PMIID IID_ISTARTUPSHUTDOWN{kHostPrefix + 0x03};
inline constexpr PMIID IID_IPMSTREAM{kHostPrefix + 0x04};
inline constexpr PMIID IID_IAPPLICATION{kHostPrefix + 0x05};

// Bosses.
inline constexpr ClassID kSessionBoss{kHostPrefix + 0x01};
inline constexpr ClassID kApplicationBoss{kHostPrefix + 0x02};
inline constexpr ClassID kUtilsBoss{kHostPrefix + 0x03};

// Implementations.
inline constexpr ImplementationID kSessionImpl{kHostPrefix + 0x01};
inline constexpr ImplementationID kObjectModelImpl{kHostPrefix + 0x02};
inline constexpr ImplementationID kStartupShutdownProviderImpl{kHostPrefix + 0x03};
inline constexpr ImplementationID kApplicationImpl{kHostPrefix + 0x04};

// Services.
inline constexpr ServiceID kStartupShutdownService{kHostPrefix + 0x01};
