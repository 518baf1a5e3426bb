// galleyhost: the host substitute's command line. It loads both plug-ins from the build and runs a
// scenario, or one of the subcommands below.
#include <cstring>
#include <iostream>
#include <new>

#include "Scenario.h"

namespace {

// Returns 2 for a wrong command line, so that scripts can tell it from the 1 of a failed run.
int Usage()
{
    std::cerr << "usage:\n"
                 "  galleyhost [--plugins DIR] [--session FILE] run SCENARIO [--out DIR]\n"
                 "  galleyhost [--plugins DIR] readings FIRST LAST      (code points as U+XXXX)\n"
                 "  galleyhost [--plugins DIR] implementations [PLUGIN]\n"
                 "  galleyhost steps                                   (the scenario steps)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // The options are taken off the front in a fixed order, --plugins before --session, leaving
    // the command as the first argument. The folder is put in the environment before the driver is
    // created.
    if (args.size() >= 2 && args[0] == "--plugins") {
        setenv("GALLEYHOST_PLUGIN_DIR", args[1].c_str(), 1);
        args.erase(args.begin(), args.begin() + 2);
    }
    std::string sessionFile;
    if (args.size() >= 2 && args[0] == "--session") {
        sessionFile = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) return Usage();
    const std::string command = args[0];
    // Answered before a driver exists, because the step table is filled by static constructors and
    // needs no plug-ins.
    if (command == "steps") {
        for (const auto& usage : host::runner::StepUsages()) std::cout << usage << "\n";
        return 0;
    }

    try {
        host::driver::Driver driver;
        if (!sessionFile.empty()) driver.SetSessionFile(sessionFile);  // the session's data outlives the run
        driver.LoadAll();
        int status = 0;
        if (command == "run" && (args.size() == 2 || (args.size() == 4 && args[2] == "--out"))) {
            const std::filesystem::path out = args.size() == 4 ? std::filesystem::path(args[3])
                                                               : std::filesystem::path("galleyhost-out");
            host::runner::RunScenario(driver, args[1], out, std::cout);
        } else if (command == "readings" || command == "implementations") {
            // The subcommands reuse the scenario steps, with the current folder standing for both
            // the output and the scenario folder.
            host::runner::StepContext context{driver, ".", ".", {}, {}};
            std::vector<std::string> words(args.begin(), args.end());
            // Without a plug-in name the step is run once per loaded plug-in. RunStep does not
            // clear the output, so the lines add up in the context and are printed together.
            if (command == "implementations" && words.size() == 1) {
                for (const auto& [id, name] : driver.LoadedPlugins()) {
                    host::runner::RunStep(context, {"implementations", name});
                }
            } else {
                host::runner::RunStep(context, words);
            }
            for (const auto& line : context.output) std::cout << line << "\n";
        } else {
            return Usage();
        }
        // Plug-ins are unloaded here rather than left to the end of the block, so that what they
        // left behind can be reported and turn the status into 1.
        const auto problems = driver.UnloadAll();
        for (const auto& p : problems) {
            std::cerr << "galleyhost: left behind: " << p << "\n";
            status = 1;
        }
        // A bad_alloc has to be caught ahead of std::exception, its base class, to get its own
        // message.
        return status;
    } catch (const std::bad_alloc&) {
        std::cerr << "galleyhost: out of memory\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "galleyhost: " << e.what() << "\n";
        return 1;
    }
}
