#pragma once
// Identifiers of the host's tables. Numbers that plug-ins pass as host IDs are used as they are; the host's
// own additions take kHostPrefix + 0xA00..0xAFF.
#include "host/core/HostIDs.h"

// ---- Interfaces ----
inline constexpr PMIID IID_ITABLEMODEL{46598};
inline constexpr PMIID IID_ITABLESTYLEACCESS{46610};
inline constexpr PMIID IID_ITABLEUTILS{46628};         // on the utilities boss
inline constexpr PMIID IID_ITABLECELLRANGEDATA{46614};  // on table commands: the cells they work on
inline constexpr PMIID IID_ITABLELIST{46637};          // on stories
inline constexpr PMIID IID_ITABLECOMMANDS{46651};
inline constexpr PMIID IID_ITABLEANCHOR{46671};
inline constexpr PMIID IID_ITABLETEXTCONTAINER{46672};
inline constexpr PMIID IID_ITABLELAYOUT{46687};

// ---- Classes ----
inline constexpr ClassID kTableModelBoss{kHostPrefix + 0xA00};
inline constexpr ClassID kTableCmdBoss{kHostPrefix + 0xA01};       // every table edit
inline constexpr ClassID kTextCellContentBoss{kHostPrefix + 0xA02};  // the content kind of a text cell
inline constexpr ClassID kGraphicCellContentBoss{66664};             // the content kind of a graphic cell
inline constexpr ClassID kApplyCellStyleCmdBoss{131635};
inline constexpr ClassID kClearTableOverridesCmdBoss{131639};

// ---- Implementations ----
inline constexpr ImplementationID kTableModelImpl{kHostPrefix + 0xA00};
inline constexpr ImplementationID kTableStyleAccessImpl{kHostPrefix + 0xA01};
inline constexpr ImplementationID kTableUtilsImpl{kHostPrefix + 0xA02};
inline constexpr ImplementationID kTableListImpl{kHostPrefix + 0xA03};
inline constexpr ImplementationID kTableCommandsImpl{kHostPrefix + 0xA04};
inline constexpr ImplementationID kTableAnchorImpl{kHostPrefix + 0xA05};
inline constexpr ImplementationID kTableTextContainerImpl{kHostPrefix + 0xA06};
inline constexpr ImplementationID kTableLayoutImpl{kHostPrefix + 0xA07};
inline constexpr ImplementationID kTableCellRangeDataImpl{kHostPrefix + 0xAE0};
inline constexpr ImplementationID kApplyCellStyleCmdImpl{kHostPrefix + 0xAE1};
inline constexpr ImplementationID kClearTableOverridesCmdImpl{kHostPrefix + 0xAE2};
