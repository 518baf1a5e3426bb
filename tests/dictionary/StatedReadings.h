#pragma once
// The statements of dictionary/data/explicit/*.tsv that the reading table must obey, read for the tests:
// stated values, departures and the ranges whose departures are all listed, complete lists, stroke bounds and
// records stated to be equal. The required figures (stat lines) are checked by scripts/reading_stats.py.
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace stated {

struct Where {
    std::string file;
    int line = 0;
    std::string Describe() const { return file + ":" + std::to_string(line); }
};

using Ranges = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

bool Contains(const Ranges& ranges, std::uint32_t cp);

struct Value {
    std::uint32_t cp;
    int field;
    std::string text;  // UTF-8
    Where where;
};

// none / neutral / umlaut lists, and strokes lists (kind "strokes", with `strokes` set).
struct CompleteList {
    std::string kind;
    Ranges ranges;
    std::set<std::uint32_t> members;
    int strokes = 0;
    Where where;
};

struct StrokeBound {
    bool smallest;
    Ranges ranges;
    int strokes;
    Where where;
};

struct Same {
    std::uint32_t first;
    std::uint32_t second;
    std::set<int> fields;
    Where where;
};

struct Statements {
    std::vector<Value> values;
    std::set<std::uint32_t> departing;
    std::map<std::uint32_t, std::string> departures;  // how each departing record departs ("syllable", "tone", ...)
    std::vector<Ranges> departuresComplete;  // ranges in which every departing zhuyin is listed
    std::vector<CompleteList> lists;
    std::vector<StrokeBound> bounds;
    std::vector<Same> same;
};

// Reads every *.tsv of the folder; throws std::runtime_error naming file and line on a malformed line.
Statements Load(const std::filesystem::path& folder);

std::string CodePointName(std::uint32_t cp);

}  // namespace stated
