// Reading, finding, paragraphs, inserting into frames, styles, master spreads.
#include "common/TextHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ITextModel.h"
#include "tests/host/DocumentFixture.h"

namespace {

class TextHelpersTest : public DocumentFixture {
protected:
    InterfacePtr<ITextModel> Story(UID frame) { return InterfacePtr<ITextModel>(Ref(docs.StoryOf(frame)), UseDefaultIID()); }
};

TEST_F(TextHelpersTest, ReadsRangesUpToTheEnd)
{
    const UID frame = docs.AddTextFrame(1, PMRect(0, 0, 100, 100), "a𠀀b");  // a character outside the BMP
    auto story = Story(frame);
    EXPECT_EQ(GetTextOfRange(story.get(), 0, 3), WideString("a𠀀b"));
    EXPECT_EQ(GetTextOfRange(story.get(), 2, 10), WideString("b\r"));
    EXPECT_EQ(GetTextOfRange(story.get(), 1, 0), WideString());
    const TextRangeRecord range(1, 2);
    EXPECT_EQ(GetTextOfRangeData(story.get(), &range), WideString("𠀀"));
}

TEST_F(TextHelpersTest, FindsNonOverlappingOccurrencesBeforeTheLastCharacter)
{
    struct Case {
        const char* text;
        const char* needle;
        std::vector<TextRangeRecord> found;
    };
    const std::vector<Case> cases = {
        {"aaaa", "aa", {{0, 2}, {2, 4}}},
        {"abc", "abc", {{0, 3}}},
        {"xabxab", "ab", {{1, 3}, {4, 6}}},
        {"abc", "", {}},
        {"ab", "abc", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.needle);
        auto story = Story(docs.AddTextFrame(1, PMRect(0, 0, 100, 100), c.text));
        TextRangeList found;
        found.push_back(TextRangeRecord(90, 91));  // the helper only appends
        FindTextOccurrences(story.get(), WideString(c.needle), found);
        std::vector<TextRangeRecord> expected{TextRangeRecord(90, 91)};
        expected.insert(expected.end(), c.found.begin(), c.found.end());
        EXPECT_EQ(std::vector<TextRangeRecord>(found.begin(), found.end()), expected);
    }
}

TEST_F(TextHelpersTest, ListsWholeParagraphsTouchedByARange)
{
    auto story = Story(docs.AddTextFrame(1, PMRect(0, 0, 100, 100), "one\rtwo\rthree"));
    struct Case {
        TextRangeRecord range;
        std::vector<TextRangeRecord> paragraphs;
    };
    const std::vector<Case> cases = {
        {{1, 6}, {{0, 4}, {4, 8}}},              // from inside one into the next: both whole
        {{5, 5}, {{4, 8}}},                      // an empty range lists its paragraph
        {{0, 14}, {{0, 4}, {4, 8}, {8, 14}}},   // the last one ends with the story's return
    };
    for (const Case& c : cases) {
        TextRangeList list;
        CollectParagraphRanges(story.get(), &c.range, list);
        EXPECT_EQ(std::vector<TextRangeRecord>(list.begin(), list.end()), c.paragraphs) << c.range.start;
    }
    TextRangeList none;
    const TextRangeRecord all(0, 5);
    CollectParagraphRanges(nullptr, &all, none);
    EXPECT_TRUE(none.empty());
}

TEST_F(TextHelpersTest, InsertsInsideTheFrameOwnText)
{
    InstallFixedFont();
    // Threaded frames of 3 lines of four letters each (24 points wide, 48 high); the second shows
    // "ddddeeeeffff" and the return after it, [12, 25).
    const UID first = docs.AddTextFrame(1, PMRect(0, 0, 24, 48), "aaaabbbbccccddddeeeeffff");
    const UID second = docs.AddTextFrame(2, PMRect(0, 0, 24, 48), "");
    const UID third = docs.AddTextFrame(3, PMRect(0, 0, 24, 48), "");
    docs.Link(first, second);
    docs.Link(first, third);
    struct Case {
        UID frame;
        int32 offset;
        int32 at;  // where the "X" lands
    };
    const std::vector<Case> cases = {
        {second, 0, 12},   // the frame's first character
        {second, 5, 17},
        {second, 12, 24},
        {second, 13, 24},  // at or beyond its count: before its last character
        {second, 99, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const std::string before = docs.Text(docs.StoryOf(first));
        ASSERT_EQ(InsertTextInFrame(Ref(c.frame), c.offset, WideString("X")), kSuccess);
        const std::string after = docs.Text(docs.StoryOf(first));
        EXPECT_EQ(after, before.substr(0, static_cast<std::size_t>(c.at)) + "X" + before.substr(static_cast<std::size_t>(c.at)));
        auto story = Story(first);
        ASSERT_EQ(story->Delete(c.at, 1), kSuccess);
    }
    EXPECT_EQ(InsertTextInFrame(UIDRef(db, docs.AddRectangle(1, PMRect(0, 0, 5, 5))), 0, WideString("X")), 1);
}

TEST_F(TextHelpersTest, FrameShowingNothingInsertsAtTheEndOfTheStoryNotBeforeEarlierFrames)
{
    const UID first = docs.AddTextFrame(1, PMRect(0, 0, 100, 100), "ab");
    const UID empty = docs.AddTextFrame(2, PMRect(0, 0, 100, 100), "");
    docs.Link(first, empty);  // "ab\r\r": all in the first frame
    ASSERT_EQ(InsertTextInFrame(Ref(empty), 0, WideString("X")), kSuccess);
    EXPECT_EQ(docs.Text(docs.StoryOf(first)), "ab\rX\r");
}

TEST_F(TextHelpersTest, AppliesStylesAndFindsMasterStories)
{
    const UID frame = docs.AddTextFrame(1, PMRect(0, 0, 100, 100), "styled");
    auto story = Story(frame);
    const UID style = styles.Create(kCharacterStyle, "Emphasis");
    const TextRangeRecord range(1, 4);
    ASSERT_EQ(ApplyStyleToRange(story.get(), &style, &range, kCharAttrStrandBoss), kSuccess);
    EXPECT_EQ(story->GetStyleAt(3, kCharAttrStrandBoss), style);
    EXPECT_EQ(story->GetStyleAt(4, kCharAttrStrandBoss), kInvalidUID);
    EXPECT_FALSE(IsStoryOnMasterSpread(Ref(docs.StoryOf(frame))));
    EXPECT_FALSE(IsStoryOnMasterSpread(kInvalidUIDRef));
}

}  // namespace
