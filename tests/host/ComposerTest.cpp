// The composer: line breaks and metrics, columns, threads, overset, fitting frames to their text.
#include "DocumentFixture.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IGeometry.h"
#include "host/document/ITextFrame.h"
#include "host/document/ITextModel.h"
#include "host/document/Utils.h"

namespace {

using ComposerTest = DocumentFixture;

std::vector<std::pair<int32, int32>> Lines(IDataBase* db, UID story)
{
    InterfacePtr<IComposedLines> lines(db, story, UseDefaultIID());
    std::vector<std::pair<int32, int32>> out;
    for (int32 i = 0; i < lines->GetLineCount(); ++i) out.emplace_back(lines->GetLine(i).textStart, lines->GetLine(i).span);
    return out;
}

TEST_F(ComposerTest, BreaksLinesBySpacesWideCharactersAndReturns)
{
    struct Case {
        const char* text;
        double width;
        std::vector<std::pair<int32, int32>> lines;
    };
    // Half an em (6 pt) for narrow characters, one em (12 pt) for wide ones.
    const std::vector<Case> cases = {
        {"abcd efgh", 24, {{0, 5}, {5, 5}}},      // the overflowing space hangs on the first line
        {"abcdefgh", 24, {{0, 4}, {4, 5}}},       // a word longer than the column breaks where it overflows
        {"ab cdef", 30, {{0, 3}, {3, 5}}},        // breaks after the space, not inside the word
        {"一二三", 24, {{0, 2}, {2, 2}}},           // wide characters break anywhere
        {"ab一", 12, {{0, 2}, {2, 2}}},            // a break before a wide character
        {"a\rb", 100, {{0, 2}, {2, 2}}},           // a return ends its paragraph
        {"a\nb", 100, {{0, 2}, {2, 2}}},           // so does a forced line break
        {"", 100, {{0, 1}}},                      // an empty story still has its return's line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const UID frame = docs.AddTextFrame(1, PMRect(0, 0, c.width, 300), c.text);
        EXPECT_EQ(Lines(db, docs.StoryOf(frame)), c.lines);
    }
}

TEST_F(ComposerTest, LinesCarryOriginWidthBaselineAndGlyphPlacements)
{
    const UID frame = docs.AddTextFrame(2, PMRect(10, 20, 70, 200), "ab一\rxyz", 2);
    docs.SetStroke(frame, "#000000", 1);
    InterfacePtr<IComposedLines> lines(db, docs.StoryOf(frame), UseDefaultIID());
    ASSERT_EQ(lines->GetLineCount(), 2);
    const ComposedLine first = lines->GetLine(0);
    // Two columns of (60 - 12) / 2 = 24 points; lines 14.4 high, the baseline one em below the top.
    EXPECT_EQ(first.columnWidth, 24.0);
    EXPECT_EQ(first.origin, PMPoint(10, 32));
    EXPECT_EQ(first.width, 24.0);
    EXPECT_NEAR(first.height.Value(), 14.4, 1e-9);
    ASSERT_EQ(first.glyphs.Length(), 4);
    EXPECT_EQ(first.glyphs[2].x, 12.0);
    EXPECT_EQ(first.glyphs[2].advance, 12.0);
    const ComposedLine second = lines->GetLine(1);
    EXPECT_EQ(second.origin.X(), 10.0);
    EXPECT_NEAR(second.origin.Y().Value(), 46.4, 1e-9);
    EXPECT_EQ(second.width, 18.0);
    EXPECT_EQ(lines->FindLine(5), 1);
    EXPECT_EQ(lines->FindLine(99), -1);
}

TEST_F(ComposerTest, ColumnsFillBeforeTheNextColumnAndOversetIsReported)
{
    // Each column holds two lines (28.8 of 30 points); "abcd" lines of 24 points.
    const UID frame = docs.AddTextFrame(1, PMRect(0, 0, 60, 30), "aaaa bbbb cccc dddd eeee", 2);
    const UID story = docs.StoryOf(frame);
    InterfacePtr<IComposedLines> lines(db, story, UseDefaultIID());
    ASSERT_EQ(lines->GetLineCount(), 4);
    EXPECT_EQ(lines->GetLine(2).column, 1);
    EXPECT_EQ(lines->GetLine(2).origin, PMPoint(36, 12));
    EXPECT_TRUE(lines->IsOverset());
    EXPECT_EQ(lines->GetComposedSpan(), 20);
    InterfacePtr<IFrameList> frames(db, story, UseDefaultIID());
    EXPECT_EQ(frames->GetFrameIndexContaining(3), 0);
    EXPECT_EQ(frames->GetFrameIndexContaining(22), -1) << "overset text is in no frame";
}

TEST_F(ComposerTest, ThreadedFramesTakeTheTextOnInThreadOrder)
{
    const UID a = docs.AddTextFrame(1, PMRect(0, 0, 24, 30), "aaaa bbbb cccc dddd");
    const UID b = docs.AddTextFrame(2, PMRect(0, 0, 24, 30), "");
    const UID c = docs.AddTextFrame(3, PMRect(0, 0, 24, 100), "");
    docs.Link(a, b);
    docs.Link(a, c);
    auto span = [&](UID frame) {
        InterfacePtr<IGraphicFrameData> g(Ref(frame), UseDefaultIID());
        InterfacePtr<ITextFrameColumn> column(g->QueryTextFrame());
        return std::pair<int32, int32>(column->TextStart(), column->TextSpan());
    };
    EXPECT_EQ(span(a), (std::pair<int32, int32>(0, 10)));
    EXPECT_EQ(span(b), (std::pair<int32, int32>(10, 10)));
    EXPECT_EQ(span(c), (std::pair<int32, int32>(20, 2)));  // the two returns of the linked empty stories
    InterfacePtr<IComposedLines> lines(db, docs.StoryOf(a), UseDefaultIID());
    EXPECT_FALSE(lines->IsOverset());
}

TEST_F(ComposerTest, FitFrameToContentGivesTheFrameTheHeightOfItsLines)
{
    const UID frame = docs.AddTextFrame(1, PMRect(0, 0, 24, 10), "aaaa bbbb cccc");
    ASSERT_EQ(Utils<IFrameContentUtils>()->FitFrameToContent(UIDList(Ref(frame))), kSuccess);
    InterfacePtr<IGeometry> g(Ref(frame), UseDefaultIID());
    EXPECT_NEAR(g->GetPathBoundingBox().Height().Value(), 3 * 14.4, 1e-9);
    EXPECT_EQ(g->GetPathBoundingBox().Width(), 24.0);
    InterfacePtr<IComposedLines> lines(db, docs.StoryOf(frame), UseDefaultIID());
    EXPECT_FALSE(lines->IsOverset());
}

}  // namespace
