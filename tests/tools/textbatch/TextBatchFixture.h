#pragma once
// A host with one document (spread 1: page 1; spread 2: pages 2 and 3; 300 x 400 points each) and helpers
// to run a batch tool's work the way its dialog does: in a named sequence, rolled back on failure.
#include <functional>
#include <string>

#include "Footnotes.h"
#include "UIDriver.h"
#include "common/CommandSequence.h"
#include "host/base/WideString.h"
#include "tests/host/DocumentFixture.h"

class TextBatchTest : public DocumentFixture {
protected:
    // Runs the work in an abortable sequence; its result.
    int Run(const std::function<int32()>& work)
    {
        int result = -1;
        RunInCommandSequence([&] { return result = static_cast<int>(work()); }, PMString("test"));
        return result;
    }
    // The work fails and the document is exactly as it was.
    void ExpectFailsUnchanged(const std::function<int32()>& work)
    {
        const std::string before = docs.Dump();
        EXPECT_NE(Run(work), 0);
        EXPECT_EQ(docs.Dump(), before);
    }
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
