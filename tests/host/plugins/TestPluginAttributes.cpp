// A plug-in that declares text attributes of its own, one of each value type, as the adornment tools do.
#include "host/plugin/PlugIn.h"
#include "host/styles/StyleIDs.h"

namespace {
constexpr std::uint32_t kPrefix = 0x7F0000;

void Declare(host::rsrc::ResourceTable& t)
{
    t.pluginID = PluginID(kPrefix);
    t.pluginName = "TestPluginAttributes";
    t.classes.push_back({ClassID(kPrefix + 0x10), kBoolTextAttrBoss, "kTestFlagAttrBoss", {}});
    t.classes.push_back({ClassID(kPrefix + 0x11), kRealTextAttrBoss, "kTestSizeAttrBoss", {}});
    t.classes.push_back({ClassID(kPrefix + 0x12), kStringTextAttrBoss, "kTestLabelAttrBoss", {}});
    t.classes.push_back({ClassID(kPrefix + 0x13), kUIDTextAttrBoss, "kTestSwatchAttrBoss", {}});
}
const host::rsrc::ResourceContribution gDeclare("0", &Declare);
}  // namespace
