// What the stroke-order tool knows of its fonts and how it builds step frames: the family of a code point,
// the glyph test, the stroke count, the step text and its font, the character box and the step frames'
// geometry. The work functions run against a host with both plug-ins loaded and the fixture fonts.
#include "AdornmentFixture.h"
#include "common/PageItemGeometry.h"
#include "dictionary/GlossbankID.h"
#include "host/document/ITextFrame.h"
#include "host/document/IVerticalStory.h"
#include "host/fonts/IUsedFontList.h"
#include "tools/adornments/StrokeFonts.h"

namespace {

class StrokeFontsTest : public AdornmentTest {
protected:
    InterfacePtr<ITextModel> Model(UID story) { return InterfacePtr<ITextModel>(Ref(story), UseDefaultIID()); }
    std::u32string Text(UID story) { return Model(story)->GetText(0, Model(story)->TotalLength()).GetUTF32(); }
    std::string Family(UID story, int32 index)
    {
        const std::string value = styles.Effective(story, index, "font-family");
        InterfacePtr<IFontFamily> family(db, UID(static_cast<uint32>(std::stoul(value.substr(4)))), UseDefaultIID());
        return family ? family->GetFamilyName().GetUTF8String() : "?";
    }
};

TEST(StrokeFontTableTest, EachDesignSplitsTheRangeIntoThreeFamilies)
{
    struct Case {
        uint32 c;
        int16 design;
        const char* family;
    };
    for (const Case& c : {Case{0x4E00, 1, "song_strokes_1"}, Case{0x6CA7, 1, "song_strokes_1"}, Case{0x6CA8, 1, "song_strokes_2"},
                          Case{0x87D2, 1, "song_strokes_2"}, Case{0x87D3, 1, "song_strokes_3"}, Case{0x9FA5, 7, "song_strokes_3"},
                          Case{0x4E00, 0, "kai_strokes_1"}, Case{0x7094, 0, "kai_strokes_1"}, Case{0x7095, 0, "kai_strokes_2"},
                          Case{0x916A, 0, "kai_strokes_2"}, Case{0x916B, 0, "kai_strokes_3"}, Case{0x9FA5, 0, "kai_strokes_3"},
                          Case{0x4DFF, 0, ""}, Case{0x9FA6, 1, ""}, Case{U'a', 0, ""}}) {
        EXPECT_EQ(StrokeFamilyOf(c.c, c.design).GetUTF8String(), c.family) << std::hex << c.c << " " << c.design;
    }
    for (const StrokeFontFamily& f : kStrokeFontFamilies) {
        EXPECT_EQ(StrokeFamilyOfPostScriptName(PMString(f.postScriptName)).GetUTF8String(), f.family);
    }
    EXPECT_TRUE(StrokeFamilyOfPostScriptName(PMString("GalleySerif-Regular")).IsEmpty());
}

TEST_F(StrokeFontsTest, AFamilyServesACharacterOnlyWhenItsFontHasAGlyphForIt)
{
    EXPECT_TRUE(IsFontInstalled(WideString("kai_strokes_2"), WideString("Regular")));
    EXPECT_FALSE(IsFontInstalled(WideString("kai_strokes_2"), WideString("Bold")));
    EXPECT_TRUE(FirstMissingStrokeFamily().IsEmpty());
    EXPECT_EQ(StrokeFontFamilyFor(U'永', 0).GetUTF8String(), "kai_strokes_1");
    EXPECT_EQ(StrokeFontFamilyFor(U'火', 1).GetUTF8String(), "song_strokes_2");
    EXPECT_TRUE(StrokeFontFamilyFor(U'十', 0).IsEmpty()) << "no stroke font has a glyph for it";
    EXPECT_EQ(GetStrokeCountOf(U'永'), 5);
    EXPECT_EQ(GetStrokeCountOf(U'火'), 4);
    driver.Unload(kGlossbankPluginID);
    EXPECT_EQ(GetStrokeCountOf(U'永'), 0) << "without the dictionary";
}

TEST_F(StrokeFontsTest, StepTextIsTheStepGlyphsCharactersInTheStrokeFamily)
{
    const UID frame = docs.AddTextFrame(1, PMRect(20, 20, 220, 120), "");
    const UID story = docs.StoryOf(frame);
    ASSERT_EQ(InsertStrokeStepText(Model(story).get(), 0, U'永', WideString("kai_strokes_1"), 5), kSuccess);
    // Kai's step characters start at U+3500: one for 一, two for 二, then five for 永.
    EXPECT_EQ(Text(story), U"\u3503\u3504\u3505\u3506\u3507\r");
    EXPECT_EQ(Family(story, 0), "kai_strokes_1");
    EXPECT_EQ(Family(story, 4), "kai_strokes_1");
    EXPECT_EQ(styles.Effective(story, 2, "font-style"), "\"Regular\"");
    // The Song design of the same character; a character the design has no glyph for adds nothing.
    ASSERT_EQ(InsertStrokeStepsAt(Model(story).get(), U'一', 1), kSuccess);
    EXPECT_EQ(Text(story).substr(0, 1), U"\u3400");
    EXPECT_EQ(Family(story, 0), "song_strokes_1");
    const std::string before = docs.Dump();
    EXPECT_EQ(InsertStrokeStepsAt(Model(story).get(), U'十', 0), kSuccess);
    EXPECT_EQ(docs.Dump(), before);
    // A family that is not installed fails and changes nothing.
    EXPECT_NE(InsertStrokeStepText(Model(story).get(), 0, U'永', WideString("kai_strokes_9"), 5), kSuccess);
    EXPECT_EQ(docs.Dump(), before);
}

TEST_F(StrokeFontsTest, StepFramesSitBesideTheCharacterAndKeepTheirSizeAlongTheLine)
{
    const UID source = docs.AddTextFrame(1, PMRect(100, 50, 300, 150), "永a十");
    const UID story = docs.StoryOf(source);
    EXPECT_EQ(GetCharacterBox(Model(story).get(), 0), PMRect(100, 50, 112, 62));
    struct Case {
        int16 vertical;
        PMRect bounds;  // after the fit and the resize
    };
    // Five step characters of 12 points in a column 20 wide: one to a line, five lines of 14.4.
    for (const Case& c : {Case{0, PMRect(114, 53, 134, 125)}, Case{1, PMRect(42, 65, 114, 85)}}) {
        UIDList frames(db);
        WideString bases;
        K2Vector<PMRect> boxes;
        ASSERT_EQ(BuildStrokeOrderText(Model(story).get(), TextRangeRecord(0, 3), 20, 2, 3, 0, frames, c.vertical, UIDRef(), &bases, &boxes),
                  kSuccess);
        ASSERT_EQ(frames.Length(), 1) << "'a' has no stroke font and 十 no glyph";
        EXPECT_EQ(bases.GetUTF8String(), "永");
        EXPECT_EQ(boxes[0], PMRect(100, 50, 112, 62));
        EXPECT_EQ(GetPageItemBounds(frames.GetRef(0), kPasteboardSpace), c.bounds) << c.vertical;
        const UID steps = docs.StoryOf(frames.At(0));
        EXPECT_EQ(Text(steps), U"\u3503\u3504\u3505\u3506\u3507\r");
        InterfacePtr<IVerticalStory> vertical(Ref(steps), UseDefaultIID());
        EXPECT_EQ(vertical->IsVertical(), c.vertical);
    }
    UIDList none(db);
    EXPECT_EQ(BuildStrokeOrderText(Model(story).get(), TextRangeRecord(1, 3), 20, 2, 3, 0, none, 0, UIDRef(), nullptr, nullptr), kSuccess);
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(StrokeFontsTest, WithoutTheDictionaryStepFramesAreMadeEmpty)
{
    const UID source = docs.AddTextFrame(1, PMRect(100, 50, 300, 150), "一");
    driver.Unload(kGlossbankPluginID);
    UIDList frames(db);
    ASSERT_EQ(BuildStrokeOrderText(Model(docs.StoryOf(source)).get(), TextRangeRecord(0, 1), 20, 0, 0, 0, frames, 0, UIDRef(), nullptr,
                                   nullptr),
              kSuccess);
    ASSERT_EQ(frames.Length(), 1);
    EXPECT_EQ(Text(docs.StoryOf(frames.At(0))), U"\r");
}

TEST_F(StrokeFontsTest, DocumentStoriesComeWithTheirWholeRanges)
{
    const UID a = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 100, 100), "ab"));
    const UID b = docs.StoryOf(docs.AddTextFrame(2, PMRect(10, 10, 100, 100), "cde"));
    UIDList stories(db);
    TextRangeList ranges;
    InterfacePtr<IPMUnknown> document(db, db->GetRootUID(), IID_IUNKNOWN);
    CollectDocumentStories(document.get(), stories, &ranges);
    ASSERT_EQ(stories.Length(), 2);
    EXPECT_EQ(stories.At(0), a);
    EXPECT_EQ(stories.At(1), b);
    EXPECT_EQ(ranges[1], TextRangeRecord(0, 4));
}

}  // namespace
