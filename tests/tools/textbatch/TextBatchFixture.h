#pragma once
// The batch tools' tests run each tool's work the way its dialog does (tests/support/ToolWorkFixture.h) and read
// a story's footnotes.
#include <string>
#include <vector>

#include "Footnotes.h"
#include "host/base/WideString.h"
#include "tests/support/ToolWorkFixture.h"

class TextBatchTest : public ToolWorkTest {
protected:
    // The notes of a story's footnotes, in reference order.
    std::vector<std::string> Notes(UID story) const
    {
        std::vector<std::string> out;
        for (const auto& info : footnotes.Of(story)) out.push_back(info.note);
        return out;
    }
    // The story's main text (its footnotes' threads left out).
    std::string MainText(UID story) const
    {
        const std::string all = docs.Text(story);
        const auto notes = footnotes.Of(story);
        if (notes.empty()) return all;
        // Threads follow the main text: cut at the first thread's start, counted in code points.
        std::u32string text = host::unicode::DecodeUTF8(all);
        text.resize(static_cast<std::size_t>(notes.front().threadStart));
        return host::unicode::EncodeUTF8(text);
    }

    host::driver::Footnotes footnotes{driver};
};
