#pragma once
// Identifiers of the host's signals and responders. Numbers the plug-ins use are kept as they are; the host's
// own come from kHostPrefix + 0x810..0x83F (the fonts, responders, services and network range).
#include "host/core/HostIDs.h"

// Interfaces.
inline constexpr PMIID IID_IRESPONDER{kHostPrefix + 0x810};
inline constexpr PMIID IID_ISIGNALMGR{kHostPrefix + 0x811};
inline constexpr PMIID IID_IDOCUMENTSIGNALDATA{3614};
inline constexpr PMIID IID_IPAGEITEMSIGNALDATA{11299};
inline constexpr PMIID IID_ISESSIONCHANGES{4114};  // protocol of observers of the session's subject

// Signals: the service IDs under which responders offer to answer them.
inline constexpr ServiceID kDocumentOpenedSignal{3596};   // a document was read from its file
inline constexpr ServiceID kDocumentCreatedSignal{3599};  // a new document was made
// A page item asks its responders to look at it: sent once a command wrote data of a plug-in on the item (or
// made it carrying such data); what the responders do then belongs to that command.
inline constexpr ServiceID kPageItemSignal{11265};
inline constexpr ServiceID kDocumentSavedSignal{80386};   // a document was written to its file
inline constexpr ServiceID kDocumentClosingSignal{kHostPrefix + 0x810};  // a document is about to close

// Bosses.
inline constexpr ClassID kSignalMgrBoss{kHostPrefix + 0x810};

// Implementations.
inline constexpr ImplementationID kSignalMgrImpl{kHostPrefix + 0x810};
inline constexpr ImplementationID kDocumentSignalDataImpl{kHostPrefix + 0x811};
inline constexpr ImplementationID kPageItemSignalDataImpl{kHostPrefix + 0x812};
