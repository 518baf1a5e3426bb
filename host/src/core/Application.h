#pragma once
// The running host: object model, session, loaded plug-ins and the service registry.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "ObjectModel.h"
#include "SessionStore.h"
#include "host/core/InterfacePtr.h"
#include "host/core/ISession.h"
#include "host/plugin/IStartupShutdownService.h"
#include "host/plugin/PlugIn.h"

namespace host {

struct LoadedPlugin {
    PluginID id;
    std::string name;
    std::filesystem::path path;
    void* handle = nullptr;
    IPlugIn* plugin = nullptr;
    std::vector<InterfacePtr<IStartupShutdownService>> services;
};

class ServiceRegistry {
public:
    void Add(ServiceID service, ClassID provider) { fProviders[service].push_back(provider); }
    void RemoveClasses(const std::vector<ClassID>& classes);
    // Provider classes of a service, in registration order.
    std::vector<ClassID> Providers(ServiceID service) const;

private:
    std::map<ServiceID, std::vector<ClassID>> fProviders;
};

// State of one area of the host (documents, user interface, fonts, ...), owned by the application. Areas are
// made on first use and destroyed in reverse order of making, before the plug-ins are unloaded, so that no
// object of a plug-in outlives its library.
class ApplicationArea {
public:
    virtual ~ApplicationArea() = default;
    // Told after a plug-in's services stopped and before it unloads: let go of every object of its classes.
    virtual void PluginUnloading(PluginID) {}
};

class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Asked by every command: read in place.
    static Application* Current() { return sCurrent; }

    ObjectModel& Model() { return fModel; }
    ServiceRegistry& Services() { return fServices; }
    ISession* Session() const { return fSession; }
    Boss* SessionBoss() const { return fSessionBoss; }
    Boss* ApplicationBoss() const { return fApplicationBoss; }
    Boss* UtilsBossObject() const { return fUtilsBoss; }

    // Loads a plug-in library: dlopen, GetPlugIn, registration, resources, services, startup. On any error
    // nothing of the plug-in stays and HostError tells why.
    PluginID LoadPlugin(const std::filesystem::path& library);
    // Stops, unregisters and unloads a plug-in; returns what was left behind (references not released).
    std::vector<std::string> UnloadPlugin(PluginID plugin);
    std::vector<std::string> UnloadAllPlugins();
    const std::vector<LoadedPlugin>& Plugins() const { return fPlugins; }
    const LoadedPlugin* FindPlugin(PluginID plugin) const;
    const LoadedPlugin* FindPlugin(const std::string& name) const;

    // The session file: the session's persistent data is read from it now (see SessionStore::SetFile) and
    // written to it whenever a plug-in is unloaded, at the end of the run included. HostError for a file that
    // is no session file (nothing changes then).
    void SetSessionFile(const std::filesystem::path& file);
    const std::filesystem::path& SessionFile() const { return fSessionStore.File(); }
    // Writes the session's persistent data to the session file now; HostError when it cannot be written.
    void SaveSession();

    // The state of an area, made on first use: T derives from ApplicationArea and is built from the
    // Application.
    template <class T>
    T& Area()
    {
        for (auto& [type, area] : fAreas) {
            if (type == std::type_index(typeid(T))) return static_cast<T&>(*area);
        }
        auto area = std::make_unique<T>(*this);
        T& result = *area;
        fAreas.emplace_back(std::type_index(typeid(T)), std::move(area));
        return result;
    }
    // Destroys every area (reverse order of making). Done before plug-ins unload at the end of a run.
    void DestroyAreas();

private:
    static Application* sCurrent;  // the host running now
    void Start();
    void RegisterServices(PluginID plugin);
    // Collects the session's persistent data (of one plug-in's implementations, or of all) and writes it to
    // the session file; a failed write is told on standard error.
    void KeepSession(PluginID plugin);

    ObjectModel fModel;
    SessionStore fSessionStore{fModel};
    ServiceRegistry fServices;
    Boss* fSessionBoss = nullptr;
    ISession* fSession = nullptr;
    Boss* fApplicationBoss = nullptr;
    Boss* fUtilsBoss = nullptr;
    std::vector<LoadedPlugin> fPlugins;
    std::vector<std::pair<std::type_index, std::unique_ptr<ApplicationArea>>> fAreas;
};

// The host's own implementations and classes, added by the host's areas during static initialisation.
void RegisterHostImplementation(InterfaceFactoryRecord* record);
void AddHostClass(rsrc::ClassDef def);
// Interfaces an area adds to a host class declared elsewhere (the session, the application boss, the
// utilities boss).
void AddHostAddIn(rsrc::AddInDef def);

struct HostRegistrar {
    HostRegistrar(InterfaceFactoryRecord* record, ImplementationID id, CreateImplementationProc create,
                  DestroyImplementationProc destroy, ImplementationSizeProc size,
                  ReadWriteImplementationProc readWrite, ConstructImplementationProc construct = nullptr,
                  DestructImplementationProc destruct = nullptr);
};

// A class whose objects are recycled provides `void Recycle()`, which leaves an object as its constructor does. An
// object whose interface does not start its memory is not recycled (the memory of a recycled object is marked as gone
// while it waits).
template <class T>
bool RecycleImplementation(IPMUnknown* object)
{
    T* typed = static_cast<T*>(object);
    if (static_cast<void*>(typed) != static_cast<void*>(object)) return false;
    typed->Recycle();
    return true;
}

struct HostRecycler {
    HostRecycler(ImplementationID id, RecycleImplementationProc recycle);
};

struct HostNoStateMark {
    explicit HostNoStateMark(ImplementationID id);
};

}  // namespace host

// Registers a host implementation class (inside the host library only).
// The same for a persistent host class (its ReadWrite streams its state with its boss).
#define HOST_PERSIST_IMPLEMENTATION(Class, ImplID)                                                             \
    static InterfaceFactoryRecord HOST_PP_CAT(gHost##Class##Record, __LINE__);                                  \
    static const host::HostRegistrar HOST_PP_CAT(gHost##Class##Registrar, __LINE__)(                            \
        &HOST_PP_CAT(gHost##Class##Record, __LINE__), (ImplID), &host::factory::CreateImplementation<Class>,     \
        &host::factory::DestroyImplementation<Class>, &host::factory::ImplementationSize<Class>,                \
        &host::factory::ReadWriteImplementation<Class>, &host::factory::ConstructImplementation<Class>,          \
        &host::factory::DestructImplementation<Class>)

#define HOST_IMPLEMENTATION(Class, ImplID)                                                                     \
    static InterfaceFactoryRecord HOST_PP_CAT(gHost##Class##Record, __LINE__);                                  \
    static const host::HostRegistrar HOST_PP_CAT(gHost##Class##Registrar, __LINE__)(                            \
        &HOST_PP_CAT(gHost##Class##Record, __LINE__), (ImplID), &host::factory::CreateImplementation<Class>,     \
        &host::factory::DestroyImplementation<Class>, &host::factory::ImplementationSize<Class>, nullptr,         \
        &host::factory::ConstructImplementation<Class>, &host::factory::DestructImplementation<Class>)

// The same for a class whose objects hold nothing of their own (no member, no cache): every call reads or writes
// the record of the document object their boss stands for. A document boss all of whose implementations are
// such goes with its last reference (ObjectModel::SetHoldsNoState).
#define HOST_NO_STATE_IMPLEMENTATION(Class, ImplID)                                                            \
    HOST_IMPLEMENTATION(Class, ImplID);                                                                         \
    static const host::HostNoStateMark HOST_PP_CAT(gHost##Class##NoState, __LINE__)((ImplID))

// The same for a class whose objects outlive their boss: `void Recycle()` puts an object back into the state its
// constructor gives when the boss is disposed, and the next boss of the class takes it as it is (commands made once
// per match or character).
#define HOST_RECYCLED_IMPLEMENTATION(Class, ImplID)                                                            \
    HOST_IMPLEMENTATION(Class, ImplID);                                                                         \
    static const host::HostRecycler HOST_PP_CAT(gHost##Class##Recycler, __LINE__)(                              \
        (ImplID), &host::RecycleImplementation<Class>)
