// A small plug-in: a startup service that counts, a counter on the session, a value boss and a boss
// derived from it.
#include "TestPluginShared.h"
#include "host/core/CPMUnknown.h"
#include "host/core/HostIDs.h"
#include "host/core/InterfaceFactory.h"
#include "host/plugin/IStartupShutdownService.h"
#include "host/plugin/PlugIn.h"

namespace {
int gStartups = 0;
int gShutdowns = 0;

constexpr ImplementationID kCounterImpl{kTestPluginPrefix + 0x01};
constexpr ImplementationID kValueImpl{kTestPluginPrefix + 0x02};
constexpr ImplementationID kServiceImpl{kTestPluginPrefix + 0x03};
constexpr ClassID kServiceBoss{kTestPluginPrefix + 0x12};

class Counter final : public CPMUnknown<ITestCounter> {
public:
    using CPMUnknown::CPMUnknown;
    int Startups() const override { return gStartups; }
    int Shutdowns() const override { return gShutdowns; }
};
CREATE_PMINTERFACE(Counter, kCounterImpl);

class Value final : public CPMUnknown<ITestValue> {
public:
    using CPMUnknown::CPMUnknown;
    int Get() const override { return fValue; }
    void Set(int value) override { fValue = value; }

private:
    int fValue = 7;
};
CREATE_PMINTERFACE(Value, kValueImpl);

class Service final : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override { ++gStartups; }
    void Shutdown() override { ++gShutdowns; }
};
CREATE_PMINTERFACE(Service, kServiceImpl);

void Declare(host::rsrc::ResourceTable& t)
{
    t.pluginID = PluginID(kTestPluginPrefix);
    t.pluginName = "TestPluginCounter";
    t.addIns.push_back({kSessionBoss, {{IID_ITESTCOUNTER, kCounterImpl}}});
    t.classes.push_back({kTestValueBoss, kInvalidClass, "kTestValueBoss", {{IID_ITESTVALUE, kValueImpl}}});
    t.classes.push_back({kTestDerivedBoss, kTestValueBoss, "kTestDerivedBoss", {}});
    t.classes.push_back({kServiceBoss, kInvalidClass, "kServiceBoss",
                         {{IID_IK2SERVICEPROVIDER, kStartupShutdownProviderImpl}, {IID_ISTARTUPSHUTDOWN, kServiceImpl}}});
}
const host::rsrc::ResourceContribution gDeclare("0", &Declare);
}  // namespace
