#include "tests/dictionary/StatedReadings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace stated {
namespace {

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

[[noreturn]] void Fail(const Where& where, const std::string& why)
{
    throw std::runtime_error(where.Describe() + ": " + why);
}

std::uint32_t ParseCodePoint(const std::string& text, const Where& where)
{
    if (text.size() != 6 || text.compare(0, 2, "U+") != 0 ||
        !std::all_of(text.begin() + 2, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
        Fail(where, "not a code point: " + text);
    }
    return static_cast<std::uint32_t>(std::stoul(text.substr(2), nullptr, 16));
}

Ranges ParseRanges(const std::string& text, const Where& where)
{
    Ranges ranges;
    for (const std::string& part : Split(text, ',')) {
        const auto dots = part.find("..");
        if (dots == std::string::npos) Fail(where, "not a range: " + part);
        ranges.emplace_back(ParseCodePoint(part.substr(0, dots), where), ParseCodePoint(part.substr(dots + 2), where));
    }
    return ranges;
}

std::set<std::uint32_t> ParseList(const std::string& text, const Where& where)
{
    std::set<std::uint32_t> members;
    if (text == "-") return members;
    for (const std::string& part : Split(text, ',')) members.insert(ParseCodePoint(part, where));
    return members;
}

int ParseCount(const std::string& text, const Where& where)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        Fail(where, "not a count: " + text);
    }
    return std::stoi(text);
}

std::set<int> ParseFields(const std::string& text, const Where& where)
{
    std::set<int> fields;
    for (const std::string& part : Split(text, ',')) {
        const auto dash = part.find('-');
        const int low = ParseCount(part.substr(0, dash), where);
        const int high = dash == std::string::npos ? low : ParseCount(part.substr(dash + 1), where);
        if (low > high || high > 5) Fail(where, "not a field list: " + text);
        for (int k = low; k <= high; ++k) fields.insert(k);
    }
    return fields;
}

void ParseLine(Statements& out, const std::vector<std::string>& cols, const Where& where)
{
    const std::string& kind = cols[0];
    auto need = [&](std::size_t count) {
        if (cols.size() != count + 1) Fail(where, kind + " needs " + std::to_string(count) + " columns");
    };
    if (kind == "value") {
        need(4);
        out.values.push_back({ParseCodePoint(cols[1], where), ParseCount(cols[2], where), cols[3], where});
    } else if (kind == "none" || kind == "neutral" || kind == "umlaut") {
        need(3);
        out.lists.push_back({kind, ParseRanges(cols[1], where), ParseList(cols[2], where), 0, where});
    } else if (kind == "strokes") {
        need(4);
        out.lists.push_back({kind, ParseRanges(cols[1], where), ParseList(cols[3], where), ParseCount(cols[2], where), where});
    } else if (kind == "strokes-min" || kind == "strokes-max") {
        need(3);
        out.bounds.push_back({kind == "strokes-min", ParseRanges(cols[1], where), ParseCount(cols[2], where), where});
    } else if (kind == "departs") {
        need(3);
        const std::uint32_t cp = ParseCodePoint(cols[1], where);
        out.departing.insert(cp);
        out.departures.emplace(cp, cols[2]);
    } else if (kind == "same") {
        need(4);
        out.same.push_back({ParseCodePoint(cols[1], where), ParseCodePoint(cols[2], where), ParseFields(cols[3], where), where});
    } else if (kind == "departures-complete") {
        need(2);
        out.departuresComplete.push_back(ParseRanges(cols[1], where));
    } else if (kind != "stat") {
        Fail(where, "unknown kind " + kind);
    }
}

}  // namespace

bool Contains(const Ranges& ranges, std::uint32_t cp)
{
    return std::any_of(ranges.begin(), ranges.end(), [cp](const auto& r) { return r.first <= cp && cp <= r.second; });
}

std::string CodePointName(std::uint32_t cp)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
    return name;
}

Statements Load(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".tsv") files.push_back(entry.path());
    }
    if (files.empty()) throw std::runtime_error("no statements in " + folder.string());
    std::sort(files.begin(), files.end());
    Statements out;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + path.string());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            ParseLine(out, Split(line, '\t'), Where{path.filename().string(), number});
        }
    }
    return out;
}

}  // namespace stated
