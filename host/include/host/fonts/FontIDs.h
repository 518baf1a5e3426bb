#pragma once
// Identifiers of the host's fonts area. Numbers the plug-ins use are kept as they are; the host's own come
// from kHostPrefix + 0x800..0x8FF (shared with responders, services and the network area).
#include "host/core/HostIDs.h"

// Interfaces.
inline constexpr PMIID IID_IFONTMGR{15873};  // the session's font manager
inline constexpr PMIID IID_IUSEDFONTLIST{15874};  // on a document: the fonts its text uses
inline constexpr PMIID IID_IFONTFAMILY{15875};    // a font family object in a document's database
inline constexpr PMIID IID_IPMFONT{kHostPrefix + 0x800};

// Bosses.
inline constexpr ClassID kPMFontBoss{kHostPrefix + 0x800};
inline constexpr ClassID kFontFamilyBoss{kHostPrefix + 0x801};         // a font family of a document
inline constexpr ClassID kAddFontFamilyCmdBoss{kHostPrefix + 0x802};

// Implementations.
inline constexpr ImplementationID kFontMgrImpl{kHostPrefix + 0x800};
inline constexpr ImplementationID kPMFontImpl{kHostPrefix + 0x801};
inline constexpr ImplementationID kFontFamilyImpl{kHostPrefix + 0x802};
inline constexpr ImplementationID kUsedFontListImpl{kHostPrefix + 0x803};
