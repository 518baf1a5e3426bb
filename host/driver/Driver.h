#pragma once
// The driver API of the host substitute: what tests and the runner use to start a host, load the plug-ins
// and look at what they did.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/core/IDs.h"
#include "host/core/ISession.h"

namespace host {
class Application;
}

namespace host::driver {

class Driver {
public:
    Driver();
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Where the built plug-ins are: $GALLEYHOST_PLUGIN_DIR, else the build's plug-in folder.
    static std::filesystem::path PluginDirectory();
    // Loads a plug-in by name ("Galleyware2020") from the plug-in folder, or by path. Throws on error.
    PluginID Load(const std::string& nameOrPath);
    // Loads both plug-ins (the dictionary first).
    void LoadAll();
    // Unloads; returns what was left behind (references not released), empty when clean.
    std::vector<std::string> Unload(PluginID plugin);
    std::vector<std::string> UnloadAll();
    bool IsLoaded(PluginID plugin) const;
    std::vector<std::pair<PluginID, std::string>> LoadedPlugins() const;

    std::vector<ImplementationID> Implementations(PluginID plugin) const;

    // The file the session's persistent data is kept in (see host::Application::SetSessionFile); empty for
    // none, when it lasts only as long as the application.
    void SetSessionFile(const std::filesystem::path& file);
    std::filesystem::path SessionFile() const;
    // Quits the application and starts it again with the same plug-ins and session file, as a person does:
    // documents, windows and the host's logs are gone, the session's persistent data is read back from the
    // session file. Throws, changing nothing, when the session file cannot be written. Returns what the
    // quit left behind (references not released), empty when clean.
    std::vector<std::string> Restart();

    ISession* Session() const;
    // References held on the session boss right now (0 at rest).
    int32_t SessionReferences() const;
    // References held on every live boss, the host's own rest references excluded (0 at rest).
    int32_t LiveReferences() const;
    // Blocks allocated through the host allocator.
    std::size_t HostAllocations() const;

    host::Application& App() const { return *fApp; }

private:
    std::unique_ptr<host::Application> fApp;
};

}  // namespace host::driver
