#pragma once
// A host with one document (spread 1: page 1; spread 2: pages 2 and 3; 300 x 400 points each) and helpers to run
// a tool's work the way the toolbox and its dialogs do: in a named sequence, rolled back on failure.
#include <functional>
#include <string>

#include "UIDriver.h"
#include "common/CommandSequence.h"
#include "tests/host/DocumentFixture.h"

class ToolWorkTest : public DocumentFixture {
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
    std::string Text(UID frame) const { return docs.Text(docs.StoryOf(frame)); }
    bool Exists(UID uid) const { return db->IsValidUID(uid); }
};
