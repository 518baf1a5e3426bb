#pragma once
// Scenarios: plain text, one step a line, `#` starts a comment. Arguments are separated by blanks; an
// argument in double quotes may hold blanks and the escapes \" \\ \n \t \uXXXX.
//
// Every step writes its output lines; `expect TEXT` checks that a line of the previous step's output
// contains TEXT, `expect-no TEXT` that none does. A failed step or expectation stops the run with an error
// naming the line.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "Driver.h"

namespace host::runner {

struct ScenarioError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct StepContext {
    host::driver::Driver& driver;
    std::filesystem::path outputDir;     // where steps write dumps, renderings and logs
    std::filesystem::path scenarioDir;   // relative file arguments are resolved against it
    std::vector<std::string> output;     // the current step's output lines
    std::vector<std::string> previous;   // the previous step's output lines

    void Print(std::string line) { output.push_back(std::move(line)); }
    // A path a step names: absolute as it is; "@build/REST" is REST in the build folder this host was built
    // in (where the build puts what it generates, such as the demo's fonts); any other relative to the scenario.
    std::filesystem::path Resolve(const std::string& path) const;
    // A file a step writes: a path inside the output folder. An absolute path or one with ".." is refused, so
    // that a scenario writes nowhere else.
    std::filesystem::path Output(const std::string& path) const;
};

using StepFunction = std::function<void(StepContext&, const std::vector<std::string>& args)>;

struct StepRegistration {
    StepRegistration(const char* name, const char* usage, StepFunction step);
};

// Splits a scenario line into words (quotes and escapes resolved); empty for blank and comment lines.
std::vector<std::string> SplitScenarioLine(const std::string& line);

// Runs a scenario; writes each step's output to `log`. Returns 0, or throws ScenarioError.
void RunScenario(host::driver::Driver& driver, const std::filesystem::path& file,
                 const std::filesystem::path& outputDir, std::ostream& log);

// Runs one step by name (used by the command-line subcommands too).
void RunStep(StepContext& context, const std::vector<std::string>& words);

// The usage lines of every step, sorted by name.
std::vector<std::string> StepUsages();

// Helpers for steps.
std::uint32_t ParseCodePoint(const std::string& text);  // "U+4E00", "4E00", "0x4E00"
PluginID FindPluginByName(const host::driver::Driver& driver, const std::string& name);

}  // namespace host::runner
