#pragma once
// Whether the front document's last step undoes and redoes exactly: undone it gives back `before` (its dump before
// the step), redone what the step made (the dump when this is called), and undone again `before` once more. The
// document is left as `before`. A failure names the move and the first line where the dumps part.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "Documents.h"

inline ::testing::AssertionResult UndoesAndRedoesExactly(host::driver::Documents& docs, const std::string& before)
{
    using Documents = host::driver::Documents;
    struct Move {
        const char* name;
        bool (Documents::*take)();
        const std::string& expected;
    };
    const std::string after = docs.Dump();
    for (const Move& move : {Move{"the undo", &Documents::Undo, before}, Move{"the redo", &Documents::Redo, after},
                             Move{"the second undo", &Documents::Undo, before}}) {
        if (!(docs.*move.take)()) return ::testing::AssertionFailure() << move.name << " took no step";
        const std::string dump = docs.Dump();
        if (dump == move.expected) continue;
        // The line of each dump from the first character where they part.
        const auto parted = std::mismatch(dump.begin(), dump.end(), move.expected.begin(), move.expected.end());
        const std::size_t at = static_cast<std::size_t>(parted.first - dump.begin());
        const std::size_t start = std::min(dump.rfind('\n', at == 0 ? 0 : at - 1) + 1, at);
        const auto lineFrom = [start](std::string_view text) { return text.substr(start, text.find('\n', start) - start); };
        return ::testing::AssertionFailure() << "after " << move.name << ", line "
                                             << 1 + std::count(dump.begin(), dump.begin() + static_cast<std::ptrdiff_t>(start), '\n')
                                             << " of the dump is \"" << lineFrom(dump) << "\" where \""
                                             << lineFrom(move.expected) << "\" was expected";
    }
    return ::testing::AssertionSuccess();
}
