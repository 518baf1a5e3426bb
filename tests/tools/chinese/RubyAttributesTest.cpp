// The ruby tools' attribute operations on stories: the strand, ruby over ranges and characters, switching
// ruby off, ruby runs cut by an index, and the pieces of a range.
#include "Ruby.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/ITextModel.h"
#include "tests/host/DocumentFixture.h"
#include "tools/chinese/RubyAttributes.h"

namespace {

using host::driver::RubyRunInfo;

class RubyAttributesTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        storyUID = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 290, 300), "中国人\r你好"));
        story = InterfacePtr<ITextModel>(Ref(storyUID), UseDefaultIID());
        commands = InterfacePtr<ITextModelCmds>(story.get(), IID_ITEXTMODELCMDS);
    }
    std::vector<RubyRunInfo> Runs() { return host::driver::RubyRuns(driver, storyUID); }

    UID storyUID;
    InterfacePtr<ITextModel> story;
    InterfacePtr<ITextModelCmds> commands;
};

TEST_F(RubyAttributesTest, StrandIsMadeOnceAndRubyGoesOverRangesAndCharacters)
{
    EXPECT_TRUE(Runs().empty());
    ASSERT_EQ(EnsureRubyStrand(story.get()), 0);
    const std::string withStrand = docs.Dump();
    ASSERT_EQ(EnsureRubyStrand(story.get()), 0);
    EXPECT_EQ(docs.Dump(), withStrand);
    ASSERT_EQ(ApplyRubyToRange(story.get(), commands.get(), TextRangeRecord(0, 3), WideString("zhōng guó rén")), 0);
    ASSERT_EQ(ApplyRubyToCharacter(story.get(), commands.get(), 4, WideString("")), 0);
    EXPECT_EQ(Runs(), (std::vector<RubyRunInfo>{{0, 3, true, "zhōng guó rén"}, {3, 4, false, ""}, {4, 5, true, ""}, {5, 7, false, ""}}));
    // A range outside the text is refused and changes nothing.
    const std::string before = docs.Dump();
    EXPECT_EQ(ApplyRubyToRange(story.get(), commands.get(), TextRangeRecord(5, 9), WideString("x")), 1);
    EXPECT_EQ(docs.Dump(), before);
}

TEST_F(RubyAttributesTest, OneWriterGivesEachCharacterItsOwnRuby)
{
    // The writer's list is given each character's text in turn: the characters written before keep theirs,
    // a refused character changes nothing, and the writer goes on after it.
    ASSERT_EQ(EnsureRubyStrand(story.get()), 0);
    RubyCharacterWriter writer;
    ASSERT_EQ(writer.Apply(story.get(), commands.get(), 0, WideString("zhōng")), 0);
    ASSERT_EQ(writer.Apply(story.get(), commands.get(), 1, WideString("guó")), 0);
    const std::string before = docs.Dump();
    EXPECT_EQ(writer.Apply(story.get(), commands.get(), 99, WideString("x")), 1);
    EXPECT_EQ(docs.Dump(), before);
    ASSERT_EQ(writer.Apply(story.get(), commands.get(), 2, WideString("rén")), 0);
    ASSERT_EQ(writer.Apply(story.get(), commands.get(), 4, WideString("")), 0);
    EXPECT_EQ(Runs(), (std::vector<RubyRunInfo>{
                          {0, 1, true, "zhōng"}, {1, 2, true, "guó"}, {2, 3, true, "rén"}, {3, 4, false, ""}, {4, 5, true, ""}, {5, 7, false, ""}}));
}

TEST_F(RubyAttributesTest, RubyStringIsReadOnlyStrictlyInsideARunWithText)
{
    ASSERT_EQ(EnsureRubyStrand(story.get()), 0);
    ApplyRubyToRange(story.get(), commands.get(), TextRangeRecord(0, 3), WideString("a b c"));
    ApplyRubyToRange(story.get(), commands.get(), TextRangeRecord(4, 6), WideString(""));
    struct Case {
        int32 index;
        bool16 inside;
    };
    for (const Case c : {Case{0, kFalse}, Case{1, kTrue}, Case{2, kTrue}, Case{3, kFalse}, Case{5, kFalse}, Case{99, kFalse}}) {
        TextRangeRecord run;
        WideString text;
        EXPECT_EQ(GetRubyStringAt(story.get(), c.index, &run, &text), c.inside) << c.index;
        if (c.inside) {
            EXPECT_EQ(run, TextRangeRecord(0, 3));
            EXPECT_EQ(text, WideString("a b c"));
        }
    }
}

TEST_F(RubyAttributesTest, RemovingSwitchesTheFlagOffAndKeepsTheString)
{
    // Without a strand nothing is read and none is made; the flag goes off over the whole story.
    ASSERT_EQ(RemoveRubyFromRange(story.get(), TextRangeRecord(0, 7)), 0);
    EXPECT_TRUE(Runs().empty());
    EXPECT_EQ(styles.Effective(storyUID, 6, "ruby"), "0");

    ASSERT_EQ(EnsureRubyStrand(story.get()), 0);
    ApplyRubyToRange(story.get(), commands.get(), TextRangeRecord(0, 3), WideString("zhōng guó rén"));
    ASSERT_EQ(RemoveRubyFromRange(story.get(), TextRangeRecord(1, 2)), 0);
    EXPECT_EQ(Runs(), (std::vector<RubyRunInfo>{{0, 1, true, "zhōng guó rén"}, {1, 2, false, ""}, {2, 3, true, "zhōng guó rén"}, {3, 7, false, ""}}));
    EXPECT_EQ(styles.Effective(storyUID, 1, "ruby-string"), "\"zhōng guó rén\"");

    // A ruby run whose string is the root style's empty one is switched off like any other.
    styles.SetLocal(storyUID, 4, 6, "ruby", "1");
    ASSERT_EQ(RemoveRubyFromRange(story.get(), TextRangeRecord(3, 7)), 0);
    EXPECT_EQ(Runs(), (std::vector<RubyRunInfo>{{0, 1, true, "zhōng guó rén"}, {1, 2, false, ""}, {2, 3, true, "zhōng guó rén"}, {3, 7, false, ""}}));
}

TEST_F(RubyAttributesTest, PiecesNeverCrossAParagraphOrARun)
{
    TextRangeList pieces;
    K2Vector<int16> hasRuby;
    EXPECT_EQ(CollectRubyRuns(story.get(), TextRangeRecord(0, 7), pieces, hasRuby), 0);
    EXPECT_TRUE(pieces.empty());  // no strand
    ASSERT_EQ(EnsureRubyStrand(story.get()), 0);
    ApplyRubyToRange(story.get(), commands.get(), TextRangeRecord(1, 5), WideString("a b c d"));
    EXPECT_EQ(CollectRubyRuns(story.get(), TextRangeRecord(0, 6), pieces, hasRuby), 0);
    EXPECT_EQ(std::vector<TextRangeRecord>(pieces.begin(), pieces.end()),
              (std::vector<TextRangeRecord>{{0, 1}, {1, 4}, {4, 5}, {5, 6}}));
    EXPECT_EQ(std::vector<int16>(hasRuby.begin(), hasRuby.end()), (std::vector<int16>{0, 1, 1, 0}));
}

}  // namespace
