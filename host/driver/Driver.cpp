#include "Driver.h"

#include <cstdlib>

#include "core/Application.h"
#include "responders/Signals.h"
#include "ui/UIArea.h"
#include "host/core/K2Memory.h"

namespace host::driver {

Driver::Driver() : fApp(std::make_unique<host::Application>()) {}

Driver::~Driver() = default;

std::filesystem::path Driver::PluginDirectory()
{
    if (const char* dir = std::getenv("GALLEYHOST_PLUGIN_DIR"); dir && *dir) return dir;
    return GALLEY_DEFAULT_PLUGIN_DIR;
}

PluginID Driver::Load(const std::string& nameOrPath)
{
    std::filesystem::path path(nameOrPath);
    if (!path.has_parent_path()) path = PluginDirectory() / (nameOrPath + ".so");
    return fApp->LoadPlugin(path);
}

void Driver::LoadAll()
{
    Load("Glossbank2020");
    Load("Galleyware2020");
}

std::vector<std::string> Driver::Unload(PluginID plugin) { return fApp->UnloadPlugin(plugin); }

std::vector<std::string> Driver::UnloadAll()
{
    fApp->DestroyAreas();
    return fApp->UnloadAllPlugins();
}

bool Driver::IsLoaded(PluginID plugin) const { return fApp->FindPlugin(plugin) != nullptr; }

std::vector<std::pair<PluginID, std::string>> Driver::LoadedPlugins() const
{
    std::vector<std::pair<PluginID, std::string>> out;
    for (const auto& p : fApp->Plugins()) out.emplace_back(p.id, p.name);
    return out;
}

std::vector<ImplementationID> Driver::Implementations(PluginID plugin) const
{
    return fApp->Model().GetImplementations(plugin);
}

void Driver::SetSessionFile(const std::filesystem::path& file) { fApp->SetSessionFile(file); }

std::filesystem::path Driver::SessionFile() const { return fApp->SessionFile(); }

std::vector<std::string> Driver::Restart()
{
    fApp->SaveSession();
    const std::filesystem::path file = fApp->SessionFile();
    std::vector<std::filesystem::path> libraries;
    for (const auto& p : fApp->Plugins()) libraries.push_back(p.path);
    std::vector<std::string> problems = UnloadAll();
    fApp.reset();
    fApp = std::make_unique<host::Application>();
    if (!file.empty()) fApp->SetSessionFile(file);
    for (const auto& library : libraries) fApp->LoadPlugin(library);
    return problems;
}

ISession* Driver::Session() const { return fApp->Session(); }

int32_t Driver::SessionReferences() const { return fApp->SessionBoss()->GetRefCount(); }

int32_t Driver::LiveReferences() const
{
    int32_t total = 0;
    for (const host::Boss* boss : fApp->Model().LiveBosses()) total += boss->GetRefCount();
    // Every startup service boss is held once by the host while its plug-in is loaded.
    for (const auto& p : fApp->Plugins()) total -= static_cast<int32_t>(p.services.size());
    // So is the boss of every installed idle task.
    total -= static_cast<int32_t>(host::ui::Area().InstalledIdleTaskCount());
    // And every responder boss the host keeps for its signals.
    total -= static_cast<int32_t>(fApp->Area<host::responders::ResponderArea>().KeptResponderCount());
    return total;
}

std::size_t Driver::HostAllocations() const { return K2Memory::LiveAllocations(); }

}  // namespace host::driver
