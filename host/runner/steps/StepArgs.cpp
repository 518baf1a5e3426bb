/*
 * Checks argument counts and turns argument text into numbers, throwing ScenarioError on bad
 * input. Each parser must use up the whole text, so "12x" is refused and not read as 12.
 * ParseWhole goes through ParseNumber and rewords its error, while ParseAtLeast reads an integer
 * directly. TakeItemName shortens the caller's own list, so a count check placed after it does not
 * see the name.
 */
#include "steps/StepArgs.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "Scenario.h"
#include "host/base/WideString.h"

namespace host::runner {

void RequireArgs(const Args& a, std::size_t min, std::size_t max, const char* usage)
{
    if (a.size() < min || a.size() > max) throw ScenarioError(std::string("usage: ") + usage);
}

double ParseNumber(const std::string& text)
{
    std::size_t used = 0;
    double v = 0;
    try {
        v = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size()) throw ScenarioError("not a number: \"" + text + "\"");
    // stod also reads "inf" and "nan" as numbers, so they get past the test above and are stopped
    // here.
    if (!std::isfinite(v)) throw ScenarioError("not a finite number: \"" + text + "\"");
    return v;
}

int32 ParseWhole(const std::string& text)
{
    double v = 0;
    try {
        v = ParseNumber(text);
    } catch (const ScenarioError&) {
        throw ScenarioError("not a whole number: \"" + text + "\"");
    }
    // The range test comes first because casting a double outside int32 is undefined. 2.5 casts to
    // 2 and is refused; "3.0" gives 3.
    if (!(v >= INT32_MIN && v <= INT32_MAX) || v != static_cast<double>(static_cast<int32>(v))) {
        throw ScenarioError("not a whole number: \"" + text + "\"");
    }
    return static_cast<int32>(v);
}

int32 ParseAtLeast(const std::string& text, long min, const char* what)
{
    std::size_t used = 0;
    long v = 0;
    try {
        v = std::stol(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size() || v < min || v > INT32_MAX) {
        throw ScenarioError(std::string("not a ") + what + ": \"" + text + "\"");
    }
    return static_cast<int32>(v);
}

std::string TakeItemName(Args& a)
{
    // For "x as B" this returns B and leaves just x.
    if (a.size() < 2 || a[a.size() - 2] != "as") return {};
    std::string name = a.back();
    a.resize(a.size() - 2);
    return name;
}

std::string Visible(const std::string& text)
{
    std::string out;
    for (char ch : text) {
        if (ch == '\r') out += "\\r";
        else if (ch == '\n') out += "\\n";
        else if (ch == '\t') out += "\\t";
        else out.push_back(ch);
    }
    return out;
}

}  // namespace host::runner
