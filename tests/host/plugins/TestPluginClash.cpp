// A plug-in that registers an implementation ID the counter plug-in registers too.
#include "TestPluginShared.h"
#include "host/core/CPMUnknown.h"
#include "host/core/InterfaceFactory.h"
#include "host/plugin/PlugIn.h"

namespace {
class Clash final : public CPMUnknown<ITestValue> {
public:
    using CPMUnknown::CPMUnknown;
    int Get() const override { return 0; }
    void Set(int) override {}
};
CREATE_PMINTERFACE(Clash, ImplementationID(kTestPluginPrefix + 0x02));

void Declare(host::rsrc::ResourceTable& t)
{
    t.pluginID = PluginID(kTestPluginPrefix + 0x100);
    t.pluginName = "TestPluginClash";
}
const host::rsrc::ResourceContribution gDeclare("0", &Declare);
}  // namespace
