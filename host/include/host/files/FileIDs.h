#pragma once
// Identifiers of the host's file services: a document's file and the folder-selection dialog. Numbers the
// plug-ins use are kept as they are; the host's own come from kHostPrefix + 0x840..0x85F.
#include "host/core/HostIDs.h"

// Interfaces.
inline constexpr PMIID IID_IDOCUMENTFILE{90913};         // on a document: the file it was read from or saved to
inline constexpr PMIID IID_ISELECTFOLDERDIALOG{3603};    // the folder-selection dialog

// Bosses.
inline constexpr ClassID kSelectFolderDialogBoss{3612};

// Implementations.
inline constexpr ImplementationID kDocumentFileImpl{kHostPrefix + 0x840};
inline constexpr ImplementationID kSelectFolderDialogImpl{kHostPrefix + 0x841};
