// Resource declarations of the toolbox's frame.
#include "host/core/HostIDs.h"
#include "host/plugin/PlugIn.h"
#include "common/ids/GalleywareID.h"

namespace {
// Records the plug-in's ID and name in the resource table and declares one class that combines a
// service provider with a startup and shutdown implementation, giving the host its entry point
// into the plug-in.
void DeclareGalleywareFrame(host::rsrc::ResourceTable& table)
{
    table.pluginID = kGalleywarePluginID;
    table.pluginName = "Galleyware2020";
    table.classes.push_back({kGalleywareStartupBoss, kInvalidClass, "kGalleywareStartupBoss",
                             {{IID_IK2SERVICEPROVIDER, kStartupShutdownProviderImpl},
                              {IID_ISTARTUPSHUTDOWN, kHbqstartShutImpl}}});
}
const host::rsrc::ResourceContribution gFrame("0-frame", &DeclareGalleywareFrame);
}  // namespace
