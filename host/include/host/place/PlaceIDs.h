#pragma once
// Identifiers of placing files and exporting documents. Numbers the plug-ins pass are used as they are;
// the host's own take kHostPrefix + 0x900..0x9FF.
#include "host/core/HostIDs.h"

inline constexpr PMIID IID_IPLACEDATA{11266};
inline constexpr PMIID IID_IIMPORTRESOURCECMDDATA{29447};
inline constexpr PMIID IID_IURIUTILS{90628};
inline constexpr PMIID IID_IEXPORTPROVIDER{90903};

inline constexpr ClassID kImportAndPlaceCmdBoss{29458};
inline constexpr ClassID kPDFExportProviderBoss{kHostPrefix + 0x900};

inline constexpr ServiceID kExportProviderService{90883};
// The file type of PDF files in save choosers' filters.
inline constexpr uint32 kPDFFileTypeInfoID = 281;

inline constexpr ImplementationID kPlaceDataImpl{kHostPrefix + 0x900};
inline constexpr ImplementationID kImportResourceCmdDataImpl{kHostPrefix + 0x901};
inline constexpr ImplementationID kImportAndPlaceCmdImpl{kHostPrefix + 0x902};
inline constexpr ImplementationID kURIUtilsImpl{kHostPrefix + 0x903};
inline constexpr ImplementationID kPDFExportProviderImpl{kHostPrefix + 0x904};
inline constexpr ImplementationID kPDFExportServiceImpl{kHostPrefix + 0x905};
