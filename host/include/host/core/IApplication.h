#pragma once
#include "host/core/HostIDs.h"
#include "host/core/IPMUnknown.h"

// The application boss: one per running host, reached from the session. The host's areas add their
// application-wide interfaces to it (dialog manager, panel manager, menus, the document list subject, ...).
class IApplication : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IAPPLICATION;
};

// The host's utilities boss: stateless helpers that areas add as interfaces and callers query by ID.
namespace UtilsBoss {
// The utility interface `interfaceID` with one reference, null when the host has none.
IPMUnknown* QueryUtils(PMIID interfaceID);
}  // namespace UtilsBoss
