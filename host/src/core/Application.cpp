/*
 * Runs the host: collects what the host's own code registers, starts one Application from it, and
 * loads and unloads plug-in libraries. Registrars and AddHostClass fill function-local lists,
 * which Start() hands to fModel before it builds the session, application and utils bosses.
 * LoadPlugin adds a library's implementations, classes and services to the same model and
 * registry, and UnloadPlugin takes them out before closing the library. The free functions at the
 * end reach this state through Application::Current() and give null when no host is running.
 */
#include "Application.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>

#include "host/core/CPMUnknown.h"
#include "host/core/IApplication.h"
#include "host/core/CreateObject.h"
#include "host/core/IObjectModel.h"
#include "host/plugin/IK2ServiceProvider.h"
#include "host/ui/UIIDs.h"
#include "network/PlatformLibraries.h"

namespace host {

namespace {


std::vector<InterfaceFactoryRecord*>& HostRecords()
{
    // Built on first use, so a registrar that runs during static initialisation finds the list
    // ready whatever the order of the translation units. The lists below do the same.
    static std::vector<InterfaceFactoryRecord*> records;
    return records;
}

// The host implementations whose objects are recycled.
std::vector<std::pair<ImplementationID, RecycleImplementationProc>>& HostRecyclers()
{
    static std::vector<std::pair<ImplementationID, RecycleImplementationProc>> recyclers;
    return recyclers;
}

// The host implementations whose objects hold no state of their own.
std::vector<ImplementationID>& HostNoStateImplementations()
{
    static std::vector<ImplementationID> ids;
    return ids;
}

std::vector<rsrc::ClassDef>& HostClasses()
{
    static std::vector<rsrc::ClassDef> classes;
    return classes;
}

std::vector<rsrc::AddInDef>& HostAddIns()
{
    static std::vector<rsrc::AddInDef> addIns;
    return addIns;
}

class SessionImpl final : public CPMUnknown<ISession> {
public:
    using CPMUnknown::CPMUnknown;
};
HOST_IMPLEMENTATION(SessionImpl, kSessionImpl);

class ApplicationImpl final : public CPMUnknown<IApplication> {
public:
    using CPMUnknown::CPMUnknown;
};
HOST_IMPLEMENTATION(ApplicationImpl, kApplicationImpl);

// The object model as plug-ins see it: LoadPlugin queries it from the session and passes it to
// Register(). It holds no data and forwards to the current Application's model, so the forwarding
// methods need a running host.
class ObjectModelImpl final : public CPMUnknown<IObjectModel> {
public:
    using CPMUnknown::CPMUnknown;

    void RegisterClassRecords(PluginID, const void*, int) override {}
    void RegisterImplementation(PluginID plugin, const InterfaceFactoryRecord* record) override
    {
        if (record) Application::Current()->Model().RegisterImplementation(plugin, *record);
    }
    bool IsValidClass(ClassID cls) const override { return Application::Current()->Model().IsValidClass(cls); }
    bool IsRegisteredImplementation(ImplementationID impl) const override
    {
        return Application::Current()->Model().IsRegistered(impl);
    }
    std::vector<ImplementationID> GetImplementations(PluginID plugin) const override
    {
        return Application::Current()->Model().GetImplementations(plugin);
    }
    std::vector<PMIID> GetInterfaces(ClassID cls) const override
    {
        return Application::Current()->Model().GetInterfaces(cls);
    }
};
HOST_IMPLEMENTATION(ObjectModelImpl, kObjectModelImpl);

// The host's provider of the startup/shutdown service: a plug-in's boss carrying it is started after load.
class StartupShutdownProvider final : public CServiceProvider {
public:
    using CServiceProvider::CServiceProvider;
    ServiceID GetServiceID() override { return kStartupShutdownService; }
};
HOST_IMPLEMENTATION(StartupShutdownProvider, kStartupShutdownProviderImpl);

// The variable exists for its initialiser, which queues the classes during static initialisation.
// Start() builds a boss of each by these IDs, and QueryApplication and LoadPlugin count on the
// interfaces listed here.
const bool gSessionClass = [] {
    AddHostClass({kSessionBoss, kInvalidClass, "kSessionBoss",
                  {{IID_ISESSION, kSessionImpl}, {IID_IOBJECTMODEL, kObjectModelImpl}}});
    AddHostClass({kApplicationBoss, kInvalidClass, "kApplicationBoss", {{IID_IAPPLICATION, kApplicationImpl}}});
    AddHostClass({kUtilsBoss, kInvalidClass, "kUtilsBoss", {}});
    return true;
}();

}  // namespace

// Fills in the caller's record and queues just its address, so the record must still exist when
// Start() reads it.
HostRegistrar::HostRegistrar(InterfaceFactoryRecord* record, ImplementationID id, CreateImplementationProc create,
                             DestroyImplementationProc destroy, ImplementationSizeProc size,
                             ReadWriteImplementationProc readWrite, ConstructImplementationProc construct,
                             DestructImplementationProc destruct)
{
    record->fImplementationID = id;
    record->fCreate = create;
    record->fDestroy = destroy;
    record->fSize = size;
    record->fReadWrite = readWrite;
    record->fConstruct = construct;
    record->fDestruct = destruct;
    RegisterHostImplementation(record);
}

void RegisterHostImplementation(InterfaceFactoryRecord* record) { HostRecords().push_back(record); }
HostRecycler::HostRecycler(ImplementationID id, RecycleImplementationProc recycle) { HostRecyclers().emplace_back(id, recycle); }
HostNoStateMark::HostNoStateMark(ImplementationID id) { HostNoStateImplementations().push_back(id); }
// The queued definitions are read in Start() alone; one added later has no effect on the
// Application already running.
void AddHostClass(rsrc::ClassDef def) { HostClasses().push_back(std::move(def)); }
void AddHostAddIn(rsrc::AddInDef def) { HostAddIns().push_back(std::move(def)); }

void ServiceRegistry::RemoveClasses(const std::vector<ClassID>& classes)
{
    for (auto& [service, providers] : fProviders) {
        std::erase_if(providers, [&](ClassID c) { return std::find(classes.begin(), classes.end(), c) != classes.end(); });
    }
}

// Returns a copy, so that LoadPlugin can walk it even if the Startup() calls it makes change the
// registry.
std::vector<ClassID> ServiceRegistry::Providers(ServiceID service) const
{
    auto it = fProviders.find(service);
    return it == fProviders.end() ? std::vector<ClassID>() : it->second;
}

Application::Application()
{
    if (sCurrent) throw HostError("a host is already running in this process");
    sCurrent = this;
    KeepPlatformLibrariesLoaded();
    try {
        Start();
    } catch (...) {
        sCurrent = nullptr;  // a host that failed to start is no host
        throw;
    }
}

void Application::Start()
{
    for (InterfaceFactoryRecord* record : HostRecords()) fModel.RegisterImplementation(kHostPluginID, *record);
    for (const auto& [id, recycle] : HostRecyclers()) fModel.SetRecycler(id, recycle);
    for (ImplementationID id : HostNoStateImplementations()) fModel.SetHoldsNoState(id);
    rsrc::ResourceTable table{kHostPluginID, "host", HostClasses(), HostAddIns()};
    fModel.AddResources(table);
    // The classes must be in the model by now, since bosses are made by class ID. The host holds
    // the three bosses as plain pointers, marks them as kept, and destroys them itself in the
    // destructor.
    fSessionBoss = fModel.NewBoss(kSessionBoss);
    fSessionBoss->SetKeptByHost(true);
    // Persistent implementations on the session read and write their state through the session store.
    fSessionBoss->SetPersistentRef(nullptr, kInvalidUID, &fSessionStore);
    fSession = static_cast<ISession*>(fSessionBoss->PeekImplementation(IID_ISESSION));
    if (!fSession) {
        // Make the session object now; the boss keeps it for the whole run.
        IPMUnknown* face = fSessionBoss->QueryInterface(IID_ISESSION);
        fSession = static_cast<ISession*>(face);
        // Gives back the reference that QueryInterface added; fSession is a plain pointer that
        // relies on the boss to hold the object.
        fSession->Release();
    }
    fApplicationBoss = fModel.NewBoss(kApplicationBoss);
    fApplicationBoss->SetKeptByHost(true);
    fUtilsBoss = fModel.NewBoss(kUtilsBoss);
    fUtilsBoss->SetKeptByHost(true);
    RegisterServices(kHostPluginID);  // the host's own service providers
}

void Application::DestroyAreas()
{
    while (!fAreas.empty()) {
        // Taken out of the list before it is destroyed, so code that runs during its destruction
        // no longer finds the area in fAreas. The last entry goes first.
        auto area = std::move(fAreas.back().second);
        fAreas.pop_back();
        area.reset();
    }
}

// The order matters: areas go while plug-in code is still loaded, and plug-ins go while the
// session boss exists, because UnloadPlugin collects session data from it. The session is written
// once more before the bosses are destroyed. sCurrent is cleared last, as code run by these steps
// may still ask for the host.
Application::~Application()
{
    DestroyAreas();
    UnloadAllPlugins();
    KeepSession(PluginID());
    fModel.DestroyBoss(fUtilsBoss);
    fModel.DestroyBoss(fApplicationBoss);
    fUtilsBoss = nullptr;
    fApplicationBoss = nullptr;
    fModel.DestroyBoss(fSessionBoss);
    fSessionBoss = nullptr;
    fSession = nullptr;
    sCurrent = nullptr;
}

Application* Application::sCurrent = nullptr;

void Application::SetSessionFile(const std::filesystem::path& file) { fSessionStore.SetFile(file, *fSessionBoss); }

void Application::SaveSession()
{
    fSessionStore.Collect(*fSessionBoss);
    fSessionStore.Write();
}

// A HostError from the write is reported and not passed on as in SaveSession(), because this runs
// in the middle of unloading and in the destructor, where a throw would cut the teardown short.
void Application::KeepSession(PluginID plugin)
{
    fSessionStore.Collect(*fSessionBoss, plugin);
    try {
        fSessionStore.Write();
    } catch (const HostError& e) {
        std::fprintf(stderr, "host: %s\n", e.what());  // the run goes on; the data stays in memory
    }
}

const LoadedPlugin* Application::FindPlugin(PluginID plugin) const
{
    for (const auto& p : fPlugins) {
        if (p.id == plugin) return &p;
    }
    return nullptr;
}

const LoadedPlugin* Application::FindPlugin(const std::string& name) const
{
    for (const auto& p : fPlugins) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

namespace {

// Offers the services its boss's class declares.
class ServiceProviderImpl final : public CServiceProvider {
public:
    using CServiceProvider::CServiceProvider;
    ServiceID GetServiceID() override
    {
        // Gives the first declared service; when a class declares several, HasMultipleIDs() sends
        // RegisterServices to GetServiceIDs instead.
        const auto ids = Declared();
        return ids.empty() ? ServiceID() : ids.front();
    }
    bool16 HasMultipleIDs() const override { return Declared().size() > 1 ? kTrue : kFalse; }
    void GetServiceIDs(K2Vector<ServiceID>& serviceIDs) override
    {
        for (ServiceID id : Declared()) serviceIDs.push_back(id);
    }

private:
    std::vector<ServiceID> Declared() const
    {
        const auto* boss = dynamic_cast<const host::Boss*>(CPMUnknown::Boss());
        Application* app = Application::Current();
        return boss && app ? app->Model().DeclaredServices(boss->GetClass()) : std::vector<ServiceID>();
    }
};
HOST_IMPLEMENTATION(ServiceProviderImpl, kServiceProviderImpl);

}  // namespace

// Makes a provider object of each class that has the interface, just to ask for its IDs; the
// registry stores the class. The classes must be in the model first, or GetClasses would not list
// them.
void Application::RegisterServices(PluginID plugin)
{
    for (ClassID cls : fModel.GetClasses(plugin)) {
        const auto interfaces = fModel.GetInterfaces(cls);
        if (std::find(interfaces.begin(), interfaces.end(), IID_IK2SERVICEPROVIDER) == interfaces.end()) continue;
        InterfacePtr<IK2ServiceProvider> provider(CreateObject2<IK2ServiceProvider>(cls));
        if (!provider) continue;
        K2Vector<ServiceID> ids;
        if (provider->HasMultipleIDs()) {
            provider->GetServiceIDs(ids);
        } else {
            ids.push_back(provider->GetServiceID());
        }
        for (ServiceID id : ids) {
            if (id.IsValid()) fServices.Add(id, cls);
        }
    }
}

PluginID Application::LoadPlugin(const std::filesystem::path& library)
{
    // RTLD_NOW makes a library with unresolved functions fail here and not at some later call;
    // RTLD_LOCAL keeps its symbols from resolving those of libraries loaded later.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw HostError("cannot load " + library.string() + ": " + dlerror());
    auto getPlugIn = reinterpret_cast<GetPlugInProc>(dlsym(handle, kGetPlugInSymbol));
    IPlugIn* plugin = getPlugIn ? getPlugIn() : nullptr;
    if (!plugin) {
        dlclose(handle);
        throw HostError(library.string() + " is not a plug-in (no GetPlugIn)");
    }
    const PluginID id = plugin->GetPluginID();
    if (FindPlugin(id)) {
        dlclose(handle);
        throw HostError(std::string(plugin->GetPluginName()) + " is loaded already");
    }

    LoadedPlugin loaded{id, plugin->GetPluginName(), library, handle, plugin, {}};
    try {
        InterfacePtr<IObjectModel> model(fSession, IID_IOBJECTMODEL);
        // Each step feeds the next: Register() supplies implementations, AddResources() the
        // classes, and RegisterServices() looks through those classes for providers.
        plugin->Register(model.get());
        fModel.AddResources(plugin->GetResourceAccess());
        RegisterServices(id);
        for (ClassID cls : fServices.Providers(kStartupShutdownService)) {
            // Providers() can also list classes of the host and of other plug-ins; those are not
            // this plug-in's to start.
            if (fModel.ClassOwner(cls) != id) continue;
            InterfacePtr<IStartupShutdownService> service(CreateObject2<IStartupShutdownService>(cls));
            if (!service) continue;
            service->Startup();
            // Kept so that Shutdown() later reaches the same object. A service joins after
            // Startup() returns, so one that threw is not shut down in the handler below.
            loaded.services.push_back(std::move(service));
        }
    } catch (...) {
        // Service objects are released before their classes leave the model, and the library is
        // closed after both, because shutting down and releasing can run its code.
        for (auto& service : loaded.services) service->Shutdown();
        loaded.services.clear();
        fServices.RemoveClasses(fModel.GetClasses(id));
        fModel.RemovePlugin(id);
        dlclose(handle);
        throw;
    }
    fPlugins.push_back(std::move(loaded));
    return id;
}

std::vector<std::string> Application::UnloadPlugin(PluginID plugin)
{
    auto it = std::find_if(fPlugins.begin(), fPlugins.end(), [&](const LoadedPlugin& p) { return p.id == plugin; });
    if (it == fPlugins.end()) return {"plug-in " + HexID(plugin.Get()) + " is not loaded"};
    // Services stop in the reverse of their starting order, so a later one can still use an
    // earlier one.
    for (auto service = it->services.rbegin(); service != it->services.rend(); ++service) (*service)->Shutdown();
    it->services.clear();
    for (std::size_t i = 0; i < fAreas.size(); ++i) fAreas[i].second->PluginUnloading(plugin);
    KeepSession(plugin);  // what the plug-in's objects on the session hold, before they go
    // The class list must be read before RemovePlugin() takes the plug-in out of the model.
    fServices.RemoveClasses(fModel.GetClasses(plugin));
    std::vector<std::string> problems = fModel.RemovePlugin(plugin);
    for (auto& problem : problems) problem = it->name + ": " + problem;
    // Saved because erase() destroys the entry that holds it. The close comes after the model has
    // dropped the plug-in, whose code lives in the library.
    void* handle = it->handle;
    fPlugins.erase(it);
    dlclose(handle);
    return problems;
}

std::vector<std::string> Application::UnloadAllPlugins()
{
    std::vector<std::string> problems;
    // Newest first, so a plug-in leaves before those loaded ahead of it. UnloadPlugin erases the
    // entry it finds, so the loop ends even when problems are reported.
    while (!fPlugins.empty()) {
        auto more = UnloadPlugin(fPlugins.back().id);
        problems.insert(problems.end(), more.begin(), more.end());
    }
    return problems;
}

}  // namespace host

// Returns a counted reference that the caller must release. It is null until Start() has made the
// application boss.
IApplication* ISession::QueryApplication() const
{
    host::Application* app = host::Application::Current();
    if (!app || !app->ApplicationBoss()) return nullptr;
    return static_cast<IApplication*>(app->ApplicationBoss()->QueryInterface(IID_IAPPLICATION));
}

IPMUnknown* UtilsBoss::QueryUtils(PMIID interfaceID)
{
    host::Application* app = host::Application::Current();
    if (!app || !app->UtilsBossObject()) return nullptr;
    return app->UtilsBossObject()->QueryInterface(interfaceID);
}

ISession* GetExecutionContextSession()
{
    host::Application* app = host::Application::Current();
    return app ? app->Session() : nullptr;
}

// Makes the object in the running host's model, so the result depends on which plug-ins have their
// classes there at the time.
IPMUnknown* CreateObject(ClassID cls, PMIID interfaceID)
{
    host::Application* app = host::Application::Current();
    return app ? app->Model().CreateObject(cls, interfaceID) : nullptr;
}
