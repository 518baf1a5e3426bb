#pragma once
// Identifiers of the host's path-making, path-selection, guide, new-document and adornment services.
// Numbers that plug-ins pass as host IDs are used as they are; the host's own take kHostPrefix + 0x3C0..0x3FF
// (documents area) and kHostPrefix + 0x680..0x6BF (user interface).
#include "host/core/HostIDs.h"

// ---- Interfaces ----
inline constexpr PMIID IID_IPATHUTILS{11321};
inline constexpr PMIID IID_IPATHSELECTION{kHostPrefix + 0x3C0};

// ---- Classes ----
inline constexpr ClassID kCreateSplineCmdBoss{kHostPrefix + 0x3C0};
inline constexpr ClassID kAddPathCmdBoss{kHostPrefix + 0x3C1};

// ---- Implementations ----
inline constexpr ImplementationID kPathUtilsImpl{kHostPrefix + 0x3C0};
inline constexpr ImplementationID kPathSelectionImpl{kHostPrefix + 0x3C1};

inline constexpr PMIID IID_ILAYERUTILS{780};
inline constexpr ImplementationID kLayerUtilsImpl{kHostPrefix + 0x3C2};

inline constexpr PMIID IID_IPAGEITEMUTILS{11333};
inline constexpr ImplementationID kPageItemUtilsImpl{kHostPrefix + 0x3C3};
inline constexpr ClassID kMoveItemUnderCmdBoss{kHostPrefix + 0x3C2};

// New documents, layout windows and ruler guides.
inline constexpr PMIID IID_INEWDOCCMDDATA{3606};
inline constexpr PMIID IID_IOPENLAYOUTCMDDATA{118821};
inline constexpr PMIID IID_INEWGUIDECMDDATA{13058};
inline constexpr ClassID kNewDocCmdBoss{3588};
inline constexpr ClassID kSetupDocumentCmdBoss{3594};
inline constexpr ClassID kOpenLayoutCmdBoss{118812};
inline constexpr ClassID kNewGuideCmdBoss{13059};
inline constexpr ImplementationID kNewDocCmdImpl{kHostPrefix + 0x3C4};
inline constexpr ImplementationID kNewDocCmdDataImpl{kHostPrefix + 0x3C5};
inline constexpr ImplementationID kSetupDocumentCmdImpl{kHostPrefix + 0x3C6};
inline constexpr ImplementationID kOpenLayoutCmdImpl{kHostPrefix + 0x3C7};
inline constexpr ImplementationID kOpenLayoutCmdDataImpl{kHostPrefix + 0x3C8};
inline constexpr ImplementationID kNewGuideCmdImpl{kHostPrefix + 0x3C9};
inline constexpr ImplementationID kNewGuideCmdDataImpl{kHostPrefix + 0x3CA};
// A ruler guide's own data (its colour index), and closing a document by command.
inline constexpr PMIID IID_IGUIDEDATA{kHostPrefix + 0x3E8};
inline constexpr ImplementationID kGuideDataImpl{kHostPrefix + 0x3E8};
inline constexpr ClassID kCloseDocCmdBoss{kHostPrefix + 0x3E8};
inline constexpr ImplementationID kCloseDocCmdImpl{kHostPrefix + 0x3E9};

// Page-item adornments.
inline constexpr PMIID IID_IPAGEITEMADORNMENTLIST{11301};
inline constexpr PMIID IID_IADORNMENTSHAPE{kHostPrefix + 0x3D0};
inline constexpr PMIID IID_ICLASSIDDATA{364};
inline constexpr PMIID IID_IPAGEITEMREFRESH{11305};
inline constexpr ClassID kAddPageItemAdornmentCmdBoss{11323};
inline constexpr ImplementationID kPageItemAdornmentListImpl{kHostPrefix + 0x3D0};
inline constexpr ImplementationID kClassIDDataImpl{kHostPrefix + 0x3D1};
inline constexpr ImplementationID kAddPageItemAdornmentCmdImpl{kHostPrefix + 0x3D2};
inline constexpr ImplementationID kPageItemRefreshImpl{kHostPrefix + 0x3D3};
// Telling a document's observers that a command changed its page items (utilities boss).
inline constexpr PMIID IID_IPAGEITEMNOTIFYUTILS{11311};
inline constexpr ImplementationID kPageItemNotifyUtilsImpl{kHostPrefix + 0x3D4};
// Bringing a document's views up to date after its items' adornments changed (utilities boss).
inline constexpr PMIID IID_IADORNMENTREFRESHUTILS{2098};
inline constexpr ImplementationID kAdornmentRefreshUtilsImpl{kHostPrefix + 0x3D5};
inline constexpr ClassID kPageItemDataChangedMessage{11471};  // the change: data of page items
inline constexpr PMIID IID_IPAGEITEMCHANGES{11295};           // the protocol of observers of page-item changes

// Process colours and colour groups of the drawing tools.
inline constexpr PMIID IID_IPROCESSCOLORUTILS{kHostPrefix + 0x3E0};
inline constexpr ImplementationID kProcessColorUtilsImpl{kHostPrefix + 0x3E0};
inline constexpr ClassID kNewProcessSwatchCmdBoss{kHostPrefix + 0x3E0};
inline constexpr ClassID kNewColorGroupCmdBoss{kHostPrefix + 0x3E1};
inline constexpr ClassID kApplyFillSwatchCmdBoss{kHostPrefix + 0x3E2};
// The new-swatch notice (7962): its UID data (IID_IUIDDATA) names a workspace, its item list swatches that
// have just joined the workspace's swatch list. Processing tells the observers of the document under the
// swatch-list protocol (IID_ISWATCHLIST, 7938) with the change 7962 and the command as changedBy; it changes
// no document and makes no undo step. kInvalidParameterError when the UID data names no open document's
// workspace or the list is empty or holds anything but swatches of that document.
inline constexpr ClassID kNewSwatchNoticeCmdBoss{7962};
inline constexpr ImplementationID kNewSwatchNoticeCmdImpl{kHostPrefix + 0x3EA};
