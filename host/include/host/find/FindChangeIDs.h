#pragma once
// Identifiers of the host's find/change. Numbers that plug-ins pass as host IDs are used as they are; the
// host's own additions take kHostPrefix + 0x7C0..0x7FF.
#include "host/core/HostIDs.h"

// ---- Interfaces ----
inline constexpr PMIID IID_IFINDCHANGEOPTIONS{0x8401};  // on the session
inline constexpr PMIID IID_IFINDCHANGECMDDATA{0x8402};  // on the find and change commands
inline constexpr PMIID IID_ISEARCHOBJECT{0x8404};
inline constexpr PMIID IID_IFINDCHANGESERVICE{0x8409};  // the search state, on the find/change service
inline constexpr PMIID IID_IFINDCHANGEUTILS{0x840D};    // on the utilities boss
inline constexpr PMIID IID_ISEARCHTARGET{kHostPrefix + 0x7C0};

// ---- Classes ----
inline constexpr ClassID kFindChangeServiceBoss{0x8401};
inline constexpr ClassID kFindCmdBoss{0x8402};        // find the next match
inline constexpr ClassID kChangeCmdBoss{0x8403};      // change the match found last
inline constexpr ClassID kChangeAllCmdBoss{0x8405};   // change every match left in the search
inline constexpr ClassID kSearchObjectBoss{0x8425};
inline constexpr ClassID kSearchTargetBoss{kHostPrefix + 0x7C0};

// ---- Services ----
inline constexpr ServiceID kFindChangeService{0x8401};

// ---- Implementations ----
inline constexpr ImplementationID kFindChangeOptionsImpl{kHostPrefix + 0x7C0};
inline constexpr ImplementationID kFindChangeServiceImpl{kHostPrefix + 0x7C1};
inline constexpr ImplementationID kFindChangeProviderImpl{kHostPrefix + 0x7C2};
inline constexpr ImplementationID kSearchObjectImpl{kHostPrefix + 0x7C3};
inline constexpr ImplementationID kSearchTargetImpl{kHostPrefix + 0x7C4};
inline constexpr ImplementationID kFindChangeUtilsImpl{kHostPrefix + 0x7C5};
inline constexpr ImplementationID kFindChangeCmdDataImpl{kHostPrefix + 0x7C6};
inline constexpr ImplementationID kFindCmdImpl{kHostPrefix + 0x7C7};
inline constexpr ImplementationID kChangeCmdImpl{kHostPrefix + 0x7C8};
inline constexpr ImplementationID kChangeAllCmdImpl{kHostPrefix + 0x7C9};
