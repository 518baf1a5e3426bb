/*
 * Checks that the tool list's node IDs order by two numbers and then two names, and that one
 * written to a stream or cloned compares equal to its source.
 */
#include <gtest/gtest.h>

#include "host/base/IPMStream.h"
#include "host/core/InterfacePtr.h"
#include "panel/ToolList.h"

namespace {

TEST(GLWRNodeID, OrdersByFirstIDThenSecondIDThenNames)
{
    const GLWRNodeID root(-1, -1, "", "");
    const GLWRNodeID a(4, 2, "Link TextFrames", "Clear Space");
    struct Case {
        GLWRNodeID other;
        int32 expected;  // a compared with other
    };
    // The row with {5, 0} shows the first ID deciding alone, as its second ID is lower than a's.
    const Case cases[] = {
        {{4, 2, "Link TextFrames", "Clear Space"}, 0},
        {{5, 0, "", ""}, -1},
        {{4, 3, "", ""}, -1},
        {{4, 2, "Link TextFrames", "Clear Spade"}, -1},  // differ only in the second name
        {{4, 2, "Link TextFrames", "Clear Spacd"}, 1},
        {{4, 2, "A", "Clear Space"}, 1},
    };
    // The result must be exactly -1, 0 or 1, not merely of the right sign.
    for (const Case& c : cases) EXPECT_EQ(a.Compare(&c.other), c.expected) << c.other.GetSecondName().GetUTF8String();
    EXPECT_LT(root.Compare(&a), 0);
}

TEST(GLWRNodeID, StreamsAndReadsBackEqual)
{
    const GLWRNodeID written(0x2E4D04, 0x2E4D02, "Link TextFrames", "中文");
    InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite());
    written.Write(out.get());
    const auto bytes = StreamUtil::GetMemoryStreamBytes(out.get());
    InterfacePtr<IPMStream> in(StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size()));
    // Starts out different from the written ID, so the equality below can only come from Read.
    GLWRNodeID read(0, 0, "", "");
    read.Read(in.get());
    EXPECT_EQ(read.Compare(&written), 0);
    EXPECT_EQ(read.GetSecondName(), PMString("中文"));
    std::unique_ptr<NodeIDClass> clone(written.Clone());
    EXPECT_EQ(clone->Compare(&written), 0);
    EXPECT_NE(clone.get(), static_cast<const NodeIDClass*>(&written));
}

}  // namespace
