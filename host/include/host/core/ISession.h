#pragma once
#include "host/core/HostIDs.h"
#include "host/core/IPMUnknown.h"

// The session boss: the host's application-wide object. Plug-ins add interfaces to it.
class IApplication;

class ISession : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISESSION;

    // The application, with one reference (null when no host runs).
    IApplication* QueryApplication() const;
};

// The session of the running host (borrowed: no reference is added). Null when no host runs.
ISession* GetExecutionContextSession();
