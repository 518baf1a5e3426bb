// The ruby panel's user dictionaries and the readings ruby is made of, with a small dictionary of its own.
#include "FakeGlossbank.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ITextModel.h"
#include "tests/host/DocumentFixture.h"
#include "tools/chinese/RubyReadings.h"

namespace {

std::string Utf8(const WideString& s) { return s.GetUTF8String(); }

// Ruby texts with their U+0000 placeholders written as "\0".
std::string Shown(const WideString& s)
{
    // Characters are converted one at a time, so that a U+0000 can be written visibly while the
    // rest, surrogate pairs included, come out as ordinary UTF-8.
    std::string out;
    for (UTF32TextChar c : s) {
        if (c.GetValue() == 0) {
            out += "\\0";
            continue;
        }
        WideString one;
        one.Append(c);
        out += one.GetUTF8String();
    }
    return out;
}

TEST(RubyDictionariesTest, LinesMakeCharacterAndWordEntriesAndTheDisplayListsThem)
{
    RubyDictionaries maps;
    // AddLine refuses every line until EnsureCreated has made the maps, so an import must create
    // them first.
    EXPECT_FALSE(maps.AddLine(WideString("中\tzhōng")));  // no maps before the first import
    maps.EnsureCreated();
    struct Case {
        const char* line;
        bool entry;
    };
    // A key of one character goes to the character map and a longer one to the word map. " 中"
    // counts as two because the space is not trimmed. Lines without a key, a tab or a reading are
    // refused, and a third field is ignored.
    for (const Case& c : {Case{"中\tzhòng", true}, Case{"中国\tzhōng guó", true}, Case{"中\t", false}, Case{"中国", false},
                          Case{"\tx", false}, Case{"A\tei", true}, Case{"𠀀\tqiū\textra", true}, Case{"中\tzhōng\tignored", true},
                          Case{" 中\tzhōng", true}}) {
        EXPECT_EQ(maps.AddLine(WideString(c.line)), c.entry) << c.line;
    }
    // Asserted, because the lines below dereference both maps.
    ASSERT_TRUE(maps.CharMap() && maps.WordMap());
    EXPECT_EQ(Utf8(maps.CharMap()->at(0x4E2D)), "zhōng");  // the later line replaced the reading
    EXPECT_EQ(Utf8(maps.CharMap()->at(0x20000)), "qiū");   // a surrogate pair is one character
    EXPECT_EQ(Utf8(maps.WordMap()->at(WideString(" 中"))), "zhōng");  // kept as written
    // The characters come in code order, A, 中 and 𠀀, followed by the words, where " 中" precedes 中国
    // because a space sorts before 中.
    EXPECT_EQ(Utf8(maps.DisplayText()), "A\tei\r中\tzhōng\r𠀀\tqiū\r 中\tzhōng\r中国\tzhōng guó\r");
    // Clear drops the maps themselves and not just their entries, so both accessors are null
    // again, as they were before EnsureCreated.
    maps.Clear();
    EXPECT_FALSE(maps.CharMap());
    EXPECT_FALSE(maps.WordMap());
    EXPECT_TRUE(maps.DisplayText().IsEmpty());
}

TEST(RubyReadingsTest, SplitAtWhiteSpaceDropsEmptyItems)
{
    struct Case {
        std::u32string text;
        std::vector<std::string> items;
    };
    // An ideographic space, a tab and a return all separate items, and leading, trailing or
    // doubled spaces give no empty ones. U+0000 is not white space: it survives as an item, which
    // keeps placeholders countable. It is appended separately because a plain literal would end at
    // it.
    const Case cases[] = {
        {U"  zhōng  guó ", {"zhōng", "guó"}},
        {U"", {}},
        {U"a\u3000b\tc\rd", {"a", "b", "c", "d"}},
        {std::u32string(U"a ") + U'\0' + U" b", {"a", std::string(1, '\0'), "b"}},
    };
    for (const Case& c : cases) {
        K2Vector<WideString> items;
        SplitAtWhiteSpace(WideString(std::u32string_view(c.text)), items);
        std::vector<std::string> got;
        for (const auto& i : items) got.push_back(Utf8(i));
        EXPECT_EQ(got, c.items);
    }
}

TEST(RubyReadingsTest, CharacterMapComesFirstInEveryForm)
{
    FakeGlossbank dictionary;
    RubyDictionaries maps;
    const UTF32TextChar zhong(0x4E2D), ren(0x4EBA);
    // Indexed by the form number. Form 4 is beyond the last form, and there the dictionary's
    // reading comes out empty.
    const char* forms[] = {"rén", "Rén", "RÉN", "ㄖㄣˊ", ""};
    // The maps have not been created yet, so every reading in this loop comes from the dictionary.
    for (int16 form = 0; form < 5; ++form) EXPECT_EQ(Utf8(LookupCharReading(maps, &dictionary, ren, form)), forms[form]) << form;
    maps.EnsureCreated();
    maps.AddLine(WideString("中\tzhòng"));
    // The user's reading is returned as written, without capitals or zhuyin, even for form 4,
    // where the dictionary has nothing to give.
    for (int16 form = 0; form < 5; ++form) EXPECT_EQ(Utf8(LookupCharReading(maps, &dictionary, zhong, form)), "zhòng") << form;
}

// Gives each test a document, a small dictionary and maps that do not exist until the test calls
// EnsureCreated.
class StoryReadingsTest : public DocumentFixture {
protected:
    InterfacePtr<ITextModel> Story(const std::string& text)
    {
        return InterfacePtr<ITextModel>(Ref(docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 290, 300), text))), UseDefaultIID());
    }
    FakeGlossbank dictionary;
    RubyDictionaries maps;
};

TEST_F(StoryReadingsTest, RunTextKeepsOneItemPerCharacterByTheFirstKeepOption)
{
    const auto story = Story("中a1。");  // the return closes the story at 4
    struct Case {
        RubyKeepOptions keep;
        const char* run;        // over 中a1。
        const char* digit;      // the character text of the digit
    };
    // In a run only the first option set, in the order letters, numbers, punctuation, has any
    // effect: {1,1,0} keeps a but turns 1 into \0. The text of a single character obeys any option
    // that names its class, so the digit reads "1" in that same row.
    const Case cases[] = {
        {{0, 0, 0}, "zhōng \\0 \\0 \\0", ""},
        {{1, 0, 0}, "zhōng a \\0 \\0", ""},
        {{1, 1, 0}, "zhōng a \\0 \\0", "1"},
        {{0, 1, 0}, "zhōng \\0 1 \\0", "1"},
        {{0, 0, 1}, "zhōng \\0 \\0 。", ""},
        {{0, 1, 1}, "zhōng \\0 1 \\0", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keep.letters << c.keep.numbers << c.keep.punctuation);
        // The range 0..4 stops before the return, hence four items for four characters.
        EXPECT_EQ(Shown(RangeReadingText(maps, story.get(), TextRangeRecord(0, 4), kRubyPinyin, &dictionary, c.keep)), c.run);
        // Index 2 is the digit of 中a1。.
        EXPECT_EQ(Shown(CharReadingAt(maps, story.get(), 2, kRubyPinyin, &dictionary, c.keep)), c.digit);
    }
    // The paragraph's return has an item of its own; a space is nothing in a character text.
    EXPECT_EQ(Shown(RangeReadingText(maps, story.get(), TextRangeRecord(0, 5), kRubyZhuyin, &dictionary, {1, 1, 1})),
              "ㄓㄨㄥ a \\0 \\0 \\0");
    const auto spaced = Story("中 国");
    // Even with all three options on, a space gives no text.
    EXPECT_EQ(Shown(CharReadingAt(maps, spaced.get(), 1, kRubyPinyin, &dictionary, {1, 1, 1})), "");
    // An empty range gives an empty text, not a placeholder.
    EXPECT_TRUE(RangeReadingText(maps, story.get(), TextRangeRecord(2, 2), kRubyPinyin, &dictionary, {}).IsEmpty());
}

// CharReadingTexts is asked by character and CharReadingAt by index; for every character of the
// story the two must agree.
TEST_F(StoryReadingsTest, CharacterTextsAnswerAsTheReadingOfTheCharacterAtItsIndex)
{
    // Characters with and without readings, two the character map names (one reading longer than the texts
    // kept in place), each more than once.
    const auto story = Story("中a国1。 中人a 国x");
    maps.EnsureCreated();
    maps.AddLine(WideString("人\tren5"));
    maps.AddLine(WideString("国\tguo-longer-reading"));
    const int32 length = story->TotalLength();
    // The loop runs one past the last form, so that the two are also compared where the dictionary
    // has no reading.
    for (int16 form = kRubyPinyin; form <= kRubyZhuyin + 1; ++form) {
        for (const RubyKeepOptions keep : {RubyKeepOptions{0, 0, 0}, RubyKeepOptions{1, 0, 0}, RubyKeepOptions{0, 1, 1}}) {
            SCOPED_TRACE(testing::Message() << form << ' ' << keep.letters << keep.numbers << keep.punctuation);
            // One object serves the whole story, so the second 中, a or 国 is answered by an object
            // that has met the character before.
            CharReadingTexts texts(maps, &dictionary, form, keep);
            for (int32 k = 0; k < length; ++k) {
                const UTF32TextChar c = *TextIterator(story.get(), k);
                EXPECT_EQ(Shown(texts.Of(c)), Shown(CharReadingAt(maps, story.get(), k, form, &dictionary, keep))) << k;
            }
        }
    }
    CharReadingTexts texts(maps, &dictionary, kRubyZhuyin, {1, 0, 0});
    EXPECT_EQ(Utf8(texts.Of(0x4EBA)), "ren5");
    // Asked twice on purpose: the repeated answer must equal the first.
    EXPECT_EQ(Utf8(texts.Of(0x4E2D)), "ㄓㄨㄥ");
    EXPECT_EQ(Utf8(texts.Of(0x4E2D)), "ㄓㄨㄥ");
    EXPECT_EQ(Utf8(texts.Of('x')), "x");
    EXPECT_EQ(Utf8(texts.Of('1')), "");
}

TEST_F(StoryReadingsTest, TheCharacterReaderReadsEveryIndexAsTheTextIteratorDoes)
{
    // More than a block of text, with the characters a block of UTF-16 does not carry one unit each, which the
    // reader reads alone: one beyond U+FFFF (at the end of the first block) and U+FFFD right after it.
    std::string text(1500, 'a');
    // Positions here are bytes. As long as everything before a position is still a one-byte a,
    // byte 1023 is also character 1023; replacing from the front would shift the later positions.
    text.replace(1200, 1, "字");  // the replacements go backwards, so that each index is still a character's
    text.replace(1024, 1, "\xEF\xBF\xBD");
    text.replace(1023, 1, "𠀀");
    text.replace(1020, 1, "中");
    const auto story = Story(text);
    const int32 length = story->TotalLength();
    // 1500 characters and the closing return. These assertions confirm that the special characters
    // stand where the test needs them, without which the comparisons below would prove little.
    ASSERT_EQ(length, 1501);
    ASSERT_EQ((*TextIterator(story.get(), 1023)).GetValue(), 0x20000u);
    ASSERT_EQ((*TextIterator(story.get(), 1024)).GetValue(), 0xFFFDu);
    const auto Expect = [&](StoryCharacterReader& reader, int32 k) {
        EXPECT_EQ(reader.At(k).GetValue(), (*TextIterator(story.get(), k)).GetValue()) << k;
    };
    StoryCharacterReader forward(story.get());
    // Starts before the story and ends beyond it, so that indices out of range must also read as
    // the iterator reads them.
    for (int32 k = -2; k < length + 3; ++k) Expect(forward, k);
    StoryCharacterReader backward(story.get());
    for (int32 k = length + 2; k >= -2; --k) Expect(backward, k);
    StoryCharacterReader jumping(story.get());
    // The jumps cross the block boundary at 1023 and 1024 in both directions, and 1023 comes again
    // at the end, after the reader has been elsewhere.
    for (const int32 k : {1030, 5, 1029, 1025, 1024, 1023, 1022, 1020, 1200, 1199, length - 1, length, 0, -1, 1023}) {
        Expect(jumping, k);
    }
    // A reader without a text model answers U+0000.
    StoryCharacterReader none(nullptr);
    EXPECT_EQ(none.At(0).GetValue(), 0u);
}

TEST_F(StoryReadingsTest, WordMapHitsComeGreatestKeyFirstWithinTheFilters)
{
    const auto story = Story("中国人\r中国");
    const UID body = styles.Create(kParagraphStyle, "Body");
    // Only the second paragraph, 4..6, gets Body, so the filtered call at the end has one matching
    // and one excluded 中国.
    styles.Apply(story->GetStoryRef().GetUID(), 4, 6, body, false);
    TextRangeList hits;
    ApplyRubyWordMap(maps, story.get(), TextRangeRecord(0, 7), hits, kInvalidUIDRef, kInvalidUIDRef);
    EXPECT_TRUE(hits.empty());  // no word map yet
    maps.EnsureCreated();
    maps.AddLine(WideString("中国\tzhōng guó"));
    maps.AddLine(WideString("中国人\tzhōng guó rén"));
    ApplyRubyWordMap(maps, story.get(), TextRangeRecord(0, 7), hits, kInvalidUIDRef, kInvalidUIDRef);
    // 中国人 sorts after 中国, so its hit is listed first. Both hits at 0 are reported although they
    // overlap; the list is ordered by key and not by position.
    EXPECT_EQ(std::vector<TextRangeRecord>(hits.begin(), hits.end()),
              (std::vector<TextRangeRecord>{{0, 3}, {0, 2}, {4, 6}}));
    EXPECT_EQ(Utf8(LookupWordReading(maps, story.get(), TextRangeRecord(0, 3))), "zhōng guó rén");
    // The range must match a key exactly: 1..3 is 国人, which is only the tail of an entry.
    EXPECT_TRUE(LookupWordReading(maps, story.get(), TextRangeRecord(1, 3)).IsEmpty());
    // The list is reused, so it is emptied to show the filtered hits alone.
    hits.clear();
    ApplyRubyWordMap(maps, story.get(), TextRangeRecord(0, 7), hits, Ref(body), kInvalidUIDRef);
    EXPECT_EQ(std::vector<TextRangeRecord>(hits.begin(), hits.end()), (std::vector<TextRangeRecord>{{4, 6}}));
}

}  // namespace
