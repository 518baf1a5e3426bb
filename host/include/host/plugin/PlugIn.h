#pragma once
// The plug-in object: what a plug-in library hands the host from its only export, GetPlugIn.
#include "host/core/IDs.h"
#include "host/plugin/Resources.h"

class IObjectModel;
struct InterfaceFactoryRecord;

class IPlugIn {
public:
    virtual PluginID GetPluginID() const = 0;
    virtual const char* GetPluginName() const = 0;
    // Hands the object model the plug-in's class records (none) and then every implementation record.
    virtual void Register(IObjectModel* model) = 0;
    // The plug-in's resource declarations.
    virtual const host::rsrc::ResourceTable& GetResourceAccess() const = 0;

protected:
    ~IPlugIn() = default;
};

// The symbol the host looks up after loading a plug-in library.
inline constexpr const char* kGetPlugInSymbol = "GetPlugIn";
using GetPlugInProc = IPlugIn* (*)();

// The calling plug-in's resource declarations, assembled by its frame from every contribution.
const host::rsrc::ResourceTable& GetPluginResources();

namespace host::rsrc {
// A plug-in's resource declarations are contributed by its source units during static initialisation;
// the frame runs the contributors in the order of their keys the first time the table is asked for.
using ResourceContributor = void (*)(ResourceTable& table);
struct ResourceContribution {
    ResourceContribution(const char* key, ResourceContributor contributor);
};
}  // namespace host::rsrc
