/*
 * Runs text scenarios by splitting a line into words, looking up the first word in a table of
 * steps and calling the function found there with the rest. Steps enter the table through static
 * StepRegistration objects, here and in other source files, so they are in place before a scenario
 * runs. Lines a step prints into the shared StepContext become the next step's previous output,
 * which the two expectation steps search. Failures travel as exceptions and gain the scenario's
 * file name and line number on the way out.
 */
#include "Scenario.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <new>
#include <ostream>
#include <sstream>

#include "Documents.h"
#include "host/base/WideString.h"
#include "host/files/UserFile.h"

namespace host::runner {

namespace {
struct Step {
    std::string usage;
    StepFunction run;
};

// The function-local static lets registrations from other source files arrive before this file's
// statics are built. The map's ordering by name is what sorts the list from StepUsages.
std::map<std::string, Step>& Steps()
{
    static std::map<std::string, Step> steps;
    return steps;
}

// A case-sensitive substring search within single lines, so a text spanning two output lines is
// not found. An empty text matches when there is at least one line, and nothing matches an empty
// list.
bool Contains(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

const StepRegistration gExpect("expect", "expect TEXT  -- a line of the previous step's output contains TEXT",
                               [](StepContext& c, const std::vector<std::string>& a) {
                                   if (a.size() != 1) throw ScenarioError("expect takes one text");
                                   if (!Contains(c.previous, a[0])) {
                                       throw ScenarioError("expected output containing \"" + a[0] + "\"");
                                   }
                                   c.output = c.previous;  // expectations can be chained
                               });
const StepRegistration gExpectNo("expect-no", "expect-no TEXT  -- no line of the previous step's output contains TEXT",
                                 [](StepContext& c, const std::vector<std::string>& a) {
                                     if (a.size() != 1) throw ScenarioError("expect-no takes one text");
                                     if (Contains(c.previous, a[0])) {
                                         throw ScenarioError("unexpected output containing \"" + a[0] + "\"");
                                     }
                                     // Handing the lines on keeps a following expectation looking
                                     // at the same step's output.
                                     c.output = c.previous;
                                 });
}  // namespace

StepRegistration::StepRegistration(const char* name, const char* usage, StepFunction step)
{
    // Assignment through the index means a second registration under the same name replaces the
    // first.
    Steps()[name] = Step{usage, std::move(step)};
}

std::filesystem::path StepContext::Resolve(const std::string& path) const
{
    static const std::string kBuild = "@build/";
    // The prefix is cut off and the rest joined to the build folder: "@build/fonts/a.otf" gives
    // fonts/a.otf below it.
    if (path.compare(0, kBuild.size(), kBuild) == 0) return std::filesystem::path(GALLEY_BUILD_DIR) / path.substr(kBuild.size());
    std::filesystem::path p(path);
    return p.is_absolute() ? p : scenarioDir / p;
}

std::filesystem::path StepContext::Output(const std::string& path) const
{
    const std::filesystem::path p(path);
    bool outside = p.empty() || p.has_root_path();
    // Whole path components are compared, so "a..b" is accepted while "a/../b" is refused even
    // though it would end up inside the folder.
    for (const auto& part : p) outside = outside || part == "..";
    if (outside) throw ScenarioError("\"" + path + "\" is not a file in the output folder: a step writes only there (no absolute path, no \"..\")");
    return outputDir / p;
}

std::vector<std::string> SplitScenarioLine(const std::string& line)
{
    // Every text a step brings into a document comes through here: text that is not UTF-8 stops at the door.
    if (const std::size_t bad = host::unicode::InvalidUTF8At(line); bad != std::string::npos) {
        // The offset found counts from 0 and the message counts from 1.
        throw ScenarioError("the line is not valid UTF-8 (byte " + std::to_string(bad + 1) + ")");
    }
    std::vector<std::string> words;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // A # starts a comment just where a word would begin: "a #b" gives the word a, while "a#b"
        // stays one word.
        if (i >= n || line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash that is the line's last character is kept as it is; the loop then
                // ends without a closing quote and the line is refused below.
                if (c != '\\' || i >= n) {
                    word.push_back(c);
                    continue;
                }
                char e = line[i++];
                switch (e) {
                case 'n': word.push_back('\n'); break;
                case 't': word.push_back('\t'); break;
                case 'r': word.push_back('\r'); break;
                case 'u': {
                    // Four hex digits, not a surrogate half.
                    const std::string hex = i + 4 <= n ? line.substr(i, 4) : std::string();
                    // The digits are checked first because stoul alone would also take a sign,
                    // leading blanks or fewer digits.
                    if (hex.size() != 4 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                        throw ScenarioError("bad \\u escape (write \\u and four hex digits)");
                    }
                    const auto cp = static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
                    // Surrogate halves are not characters and have no valid UTF-8 form, so they
                    // would undo the check made on the line above.
                    if (cp >= 0xD800 && cp <= 0xDFFF) throw ScenarioError("bad \\u escape (a surrogate half)");
                    host::unicode::AppendUTF8(word, cp);
                    i += 4;
                    break;
                }
                default: word.push_back(e); break;
                }
            }
            if (!closed) throw ScenarioError("unterminated quote");
        } else {
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word.push_back(line[i++]);
        }
        // The word is added even when empty, so "" passes an empty argument. A closing quote ends
        // the word, so "a"b gives two words, a and b.
        words.push_back(std::move(word));
    }
    return words;
}

void RunStep(StepContext& context, const std::vector<std::string>& words)
{
    if (words.empty()) return;
    auto it = Steps().find(words[0]);
    if (it == Steps().end()) throw ScenarioError("unknown step \"" + words[0] + "\"");
    std::vector<std::string> args(words.begin() + 1, words.end());
    it->second.run(context, args);
}

void RunScenario(host::driver::Driver& driver, const std::filesystem::path& file,
                 const std::filesystem::path& outputDir, std::ostream& log)
{
    std::istringstream in;
    try {
        in.str(host::files::ReadUserFile(file, host::files::kMaxScenarioFileBytes));
    } catch (const host::files::ReadError& e) {
        throw ScenarioError("cannot read scenario " + file.string() + ": " + e.what());
    }
    std::filesystem::create_directories(outputDir);
    StepContext context{driver, outputDir, file.parent_path(), {}, {}};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> words;
        try {
            words = SplitScenarioLine(line);
            // Skipping here leaves the previous output alone, so blank and comment lines may stand
            // between a step and its expectation.
            if (words.empty()) continue;
            log << "> " << line.substr(line.find_first_not_of(" \t")) << "\n";
            context.output.clear();
            // The checkpoint has to exist before the step runs, so that a step which runs out of
            // memory halfway can be taken back.
            host::driver::DocumentCheckpoint before;
            try {
                // Memory failure is caught in this inner block because bad_alloc is itself a
                // std::exception; the outer handler would report it without restoring the
                // document.
                RunStep(context, words);
            } catch (const std::bad_alloc&) {
                const bool restored = before.Restore();
                throw ScenarioError("step \"" + words[0] + "\" ran out of memory" +
                                    (restored ? "; the front document is as it was before the step" : ""));
            }
        } catch (const std::exception& e) {
            throw ScenarioError(file.filename().string() + ":" + std::to_string(number) + ": " + e.what());
        }
        // An expectation's output is a copy of lines already logged, so printing it would repeat
        // them.
        if (words[0] != "expect" && words[0] != "expect-no") {
            for (const auto& out : context.output) log << out << "\n";
        }
        context.previous = std::move(context.output);
        // A moved-from vector has unspecified contents, so it is emptied explicitly for the next
        // step.
        context.output.clear();
    }
}

std::vector<std::string> StepUsages()
{
    std::vector<std::string> usages;
    for (const auto& [name, step] : Steps()) usages.push_back(step.usage);
    return usages;
}

std::uint32_t ParseCodePoint(const std::string& text)
{
    std::string hex = text;
    if (hex.rfind("U+", 0) == 0 || hex.rfind("u+", 0) == 0 || hex.rfind("0x", 0) == 0) hex = hex.substr(2);
    // Six digits at most keep stoul within range, but still let through values such as 110000,
    // which the limit below refuses.
    if (hex.empty() || hex.size() > 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        throw ScenarioError("not a code point: \"" + text + "\" (write U+XXXX)");
    }
    const auto value = static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
    if (value > 0x10FFFF) throw ScenarioError("not a code point: \"" + text + "\"");
    return value;
}

PluginID FindPluginByName(const host::driver::Driver& driver, const std::string& name)
{
    // The name must match exactly; the first plug-in found with it is taken.
    for (const auto& [id, pluginName] : driver.LoadedPlugins()) {
        if (pluginName == name) return id;
    }
    throw ScenarioError("plug-in \"" + name + "\" is not loaded");
}

}  // namespace host::runner
