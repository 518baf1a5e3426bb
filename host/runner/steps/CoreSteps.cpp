// Steps for the host itself: plug-ins, registration, references, the session file, restarting and the CPU time used.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <sys/resource.h>

#include "Scenario.h"
#include "steps/ItemNames.h"

namespace host::runner {
namespace {

std::string Hex(std::uint32_t id)
{
    // The longest result, 0x and eight digits with the final null, takes 11 bytes. Shorter IDs are
    // padded to six digits: 0x1A2B prints as 0x001A2B.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%06X", id);
    return buffer;
}

// Wants an exact count, with the step's own name not included, and throws before the step has done
// anything.
void RequireArgs(const std::vector<std::string>& args, std::size_t count, const char* usage)
{
    if (args.size() != count) throw ScenarioError(std::string("usage: ") + usage);
}

const StepRegistration gLoad("load-plugin", "load-plugin PLUGIN  -- load a plug-in by name or path",
                             [](StepContext& c, const std::vector<std::string>& a) {
                                 RequireArgs(a, 1, "load-plugin PLUGIN");
                                 // The line printed repeats the argument as written, which may be
                                 // a path; the other plug-in steps find the plug-in by the name
                                 // the driver lists.
                                 const PluginID id = c.driver.Load(a[0]);
                                 c.Print("loaded " + a[0] + " " + Hex(id.Get()));
                             });

const StepRegistration gUnload("unload-plugin", "unload-plugin PLUGIN  -- unload a plug-in; reports references left behind",
                               [](StepContext& c, const std::vector<std::string>& a) {
                                   RequireArgs(a, 1, "unload-plugin PLUGIN");
                                   // An unknown name throws in the lookup, before anything is
                                   // unloaded. References left behind are printed and do not fail
                                   // the step, so a scenario that minds them follows it with
                                   // expect-no.
                                   const auto problems = c.driver.Unload(FindPluginByName(c.driver, a[0]));
                                   for (const auto& p : problems) c.Print("left behind: " + p);
                                   c.Print("unloaded " + a[0]);
                               });

const StepRegistration gPlugins("plugins", "plugins  -- list the loaded plug-ins",
                                [](StepContext& c, const std::vector<std::string>& a) {
                                    RequireArgs(a, 0, "plugins");
                                    // The names printed here are the ones that unload-plugin and
                                    // implementations accept.
                                    for (const auto& [id, name] : c.driver.LoadedPlugins()) {
                                        c.Print(name + " " + Hex(id.Get()));
                                    }
                                });

const StepRegistration gImplementations(
    "implementations", "implementations PLUGIN  -- list the implementation IDs a plug-in registered",
    [](StepContext& c, const std::vector<std::string>& a) {
        RequireArgs(a, 1, "implementations PLUGIN");
        const auto ids = c.driver.Implementations(FindPluginByName(c.driver, a[0]));
        for (ImplementationID id : ids) c.Print(a[0] + " implementation " + Hex(id.Get()));
        // The closing count gives a scenario one line to check instead of the full list.
        c.Print(a[0] + ": " + std::to_string(ids.size()) + " implementations");
    });

const StepRegistration gReferences("references", "references  -- interface references held right now (0 at rest)",
                                   [](StepContext& c, const std::vector<std::string>& a) {
                                       RequireArgs(a, 0, "references");
                                       // The count is printed rather than judged; a scenario
                                       // checks for leaks by expecting "live references 0". That
                                       // text matches as a substring and so must begin the number.
                                       c.Print("live references " + std::to_string(c.driver.LiveReferences()));
                                   });

const StepRegistration gSessionFile(
    "session-file", "session-file FILE  -- keep the session's persistent data in FILE (in the output folder), starting empty",
    [](StepContext& c, const std::vector<std::string>& a) {
        RequireArgs(a, 1, "session-file FILE");
        // Output refuses a path outside the output folder, and it must do so before the removal
        // below, which would otherwise delete a file elsewhere.
        const std::filesystem::path file = c.Output(a[0]);
        // With an error code the removal does not throw on a file system error, and a file that
        // does not exist is no error to it.
        std::error_code ec;
        std::filesystem::remove(file, ec);  // a run starts from no data, whatever an earlier run left
        // The driver is given the file after the old one is removed, so it is not pointed at an
        // earlier run's data.
        c.driver.SetSessionFile(file);
        c.Print("session file " + a[0]);
    });

// The process's CPU time so far, so that a benchmark can tell what the steps between two of these cost apart from
// starting the process, setting the document up and ending.
const StepRegistration gCpuTime("cpu-time", "cpu-time  -- the process's CPU time so far, user and system seconds",
                                [](StepContext& c, const std::vector<std::string>& a) {
                                    RequireArgs(a, 0, "cpu-time");
                                    rusage usage{};
                                    getrusage(RUSAGE_SELF, &usage);
                                    // Whole seconds and microseconds are joined: 2 s and 500000 us
                                    // give 2.5.
                                    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
                                    char line[96];
                                    // Six decimals match the microsecond fields of the time
                                    // values; snprintf keeps the line within its buffer.
                                    std::snprintf(line, sizeof line, "cpu time %.6f user %.6f system", seconds(usage.ru_utime),
                                                  seconds(usage.ru_stime));
                                    c.Print(line);
                                });

const StepRegistration gRestart("restart", "restart  -- quit the application and start it again with the same plug-ins and session file",
                                [](StepContext& c, const std::vector<std::string>& a) {
                                    RequireArgs(a, 0, "restart");
                                    // The driver comes back with its plug-ins before the lines are
                                    // printed, so the count below is that of the new start.
                                    const auto problems = c.driver.Restart();
                                    // The names stand for UIDs in documents of the application
                                    // that was just quit. Kept, they could silently lead to
                                    // unrelated items in documents opened later. This is the same
                                    // map the document steps fill.
                                    ItemNames().clear();
                                    for (const auto& p : problems) c.Print("left behind: " + p);
                                    c.Print("restarted with " + std::to_string(c.driver.LoadedPlugins().size()) + " plug-ins");
                                });

}  // namespace
}  // namespace host::runner
