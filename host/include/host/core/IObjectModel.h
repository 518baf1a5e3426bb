#pragma once
#include <vector>

#include "host/core/HostIDs.h"
#include "host/core/IPMUnknown.h"

struct InterfaceFactoryRecord;

// The host's object model (interface 260 of the session): registration and class queries.
class IObjectModel : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOBJECTMODEL;

    // Class records of the plug-in (the host SDK's frame hands an empty list).
    virtual void RegisterClassRecords(PluginID plugin, const void* classRecords, int count) = 0;
    // One implementation record; a second record under an ID already registered is refused with an error.
    virtual void RegisterImplementation(PluginID plugin, const InterfaceFactoryRecord* record) = 0;

    virtual bool IsValidClass(ClassID cls) const = 0;
    virtual bool IsRegisteredImplementation(ImplementationID impl) const = 0;
    // The implementation IDs a plug-in registered, in ascending order.
    virtual std::vector<ImplementationID> GetImplementations(PluginID plugin) const = 0;
    // The interfaces a boss of this class answers (own, inherited and added in), in ascending order.
    virtual std::vector<PMIID> GetInterfaces(ClassID cls) const = 0;
};
