#pragma once
// The driver's view of ruby in a story of the front document: the runs of its ruby strand.
#include <string>
#include <vector>

#include "Driver.h"
#include "host/base/Types.h"

namespace host::driver {

struct RubyRunInfo {
    int32 start = 0;
    int32 end = 0;
    bool hasRuby = false;
    std::string rubyText;  // UTF-8, the effective ruby string at the run's start (runs with ruby)
    friend bool operator==(const RubyRunInfo&, const RubyRunInfo&) = default;
};

// The runs of the story's ruby strand in text order; empty when the story has none. Throws for an object
// that is no story.
std::vector<RubyRunInfo> RubyRuns(Driver& driver, UID story);
// "ruby 0..3 \"zhōng guó rén\"" or "plain 3..5" per run (U+0000 written as \0).
std::vector<std::string> DescribeRubyRuns(Driver& driver, UID story);

}  // namespace host::driver
