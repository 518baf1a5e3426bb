// A plug-in whose resources name an implementation nobody registered.
#include "TestPluginShared.h"
#include "host/plugin/PlugIn.h"

namespace {
void Declare(host::rsrc::ResourceTable& t)
{
    t.pluginID = PluginID(kTestPluginPrefix + 0x200);
    t.pluginName = "TestPluginBadResource";
    t.classes.push_back({ClassID(kTestPluginPrefix + 0x210), kInvalidClass, "kBrokenBoss",
                         {{IID_ITESTVALUE, ImplementationID(kTestPluginPrefix + 0x2FF)}}});
}
const host::rsrc::ResourceContribution gDeclare("0", &Declare);
}  // namespace
