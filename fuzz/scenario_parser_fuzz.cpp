// Scenario files: each line split into words as the runner splits it, then run when its step only builds or
// reads the front document (steps that touch files, plug-ins, windows or the network are not run: a mutated
// path could name any file). Failures are the step's errors; anything else is a fault.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "Documents.h"
#include "Driver.h"
#include "FuzzHost.h"
#include "Scenario.h"

namespace {

const std::set<std::string>& DocumentSteps()
{
    static const std::set<std::string> steps = {
        "new-document", "close-document", "add-spread", "add-master", "add-layer", "hide-layer", "rectangle", "ellipse",
        "polygon", "guide", "text-frame", "link", "group", "fill", "stroke", "name", "lock", "table-insert", "table-grid",
        "table-cell", "visible-area", "select", "select-text", "select-table", "deselect", "undo", "text", "history"};
    return steps;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static host::driver::Driver* const driver = &FuzzHost();
    host::runner::StepContext context{*driver, std::filesystem::temp_directory_path(), std::filesystem::temp_directory_path(), {}, {}};
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    int ran = 0;
    while (std::getline(lines, line) && ran < 64) {
        std::vector<std::string> words;
        try {
            words = host::runner::SplitScenarioLine(line);
        } catch (const host::runner::ScenarioError&) {
            continue;
        }
        if (words.empty() || !DocumentSteps().count(words[0])) continue;
        // Tables up to the host's limit are allowed but take seconds under the sanitizers: keep inputs quick.
        if (words[0] == "table-insert" && words.size() >= 5 &&
            std::strtod(words[3].c_str(), nullptr) * std::strtod(words[4].c_str(), nullptr) > 10000) {
            continue;
        }
        ++ran;
        try {
            host::runner::RunStep(context, words);
        } catch (const std::exception&) {
            // a refused step: its message is the user's answer
        }
    }
    // Each input starts from no open document.
    host::driver::Documents docs(*driver);
    try {
        while (docs.OpenCount() > 0) docs.Close();
    } catch (const std::exception&) {
    }
    return 0;
}
