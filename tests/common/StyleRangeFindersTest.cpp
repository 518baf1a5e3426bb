// The text ranges of a story that carry character and paragraph styles.
#include "common/StyleRangeFinders.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ITextModel.h"
#include "tests/host/DocumentFixture.h"

namespace {

using Hits = std::vector<TextRangeRecord>;

class StyleRangeFindersTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        body = styles.Create(kParagraphStyle, "Body");
        heading = styles.Create(kParagraphStyle, "Heading");
        emphasis = styles.Create(kCharacterStyle, "Emphasis");
    }
    UID NewStory(const std::string& text) { return docs.StoryOf(docs.AddTextFrame(1, PMRect(0, 0, 200, 300), text)); }

    UID body, heading, emphasis;
};

TEST_F(StyleRangeFindersTest, FindsStyledRangesWithoutParagraphEnds)
{
    struct Case {
        const char* name;
        const char* text;
        std::function<void(UID story)> setup;
        std::function<void(ITextModel*, TextRangeList&)> find;
        Hits expected;
        Hits before = {};
    };
    const Case cases[] = {
        {"a paragraph's return is left out, paragraphs part ranges", "ab\rcd",
         [&](UID s) { styles.Apply(s, 0, 6, emphasis, false); },
         [&](ITextModel* m, TextRangeList& l) { FindCharStyleRuns(m, emphasis, l); }, {{0, 2}, {3, 5}}},
        {"runs split by another attribute come out as one", "abcd",
         [&](UID s) {
             styles.Apply(s, 1, 4, emphasis, false);
             styles.SetLocal(s, 3, 4, "skew", "5");
         },
         [&](ITextModel* m, TextRangeList& l) { FindCharStyleRuns(m, emphasis, l); }, {{1, 4}}},
        {"a paragraph of only its return adds nothing", "\rab",
         [&](UID s) { styles.Apply(s, 0, 4, emphasis, false); },
         [&](ITextModel* m, TextRangeList& l) { FindCharStyleRuns(m, emphasis, l); }, {{1, 3}}},
        {"a run on the return alone adds nothing", "ab\rc",
         [&](UID s) { styles.Apply(s, 2, 3, emphasis, false); },
         [&](ITextModel* m, TextRangeList& l) { FindCharStyleRuns(m, emphasis, l); }, {}},
        {"a range starts and ends the result", "abcdef",
         [&](UID s) { styles.Apply(s, 0, 7, emphasis, false); },
         [&](ITextModel* m, TextRangeList& l) {
             const TextRangeRecord r(2, 4);
             FindCharStyleRunsInRange(m, &r, emphasis, l);
         },
         {{2, 4}}},
        {"a list ending at the first run's start is extended", "abc",
         [&](UID s) { styles.Apply(s, 1, 3, emphasis, false); },
         [&](ITextModel* m, TextRangeList& l) { FindCharStyleRuns(m, emphasis, l); }, {{0, 3}}, {{0, 1}}},
        {"the root style is the style of unstyled text", "ab",
         [&](UID s) { styles.Apply(s, 1, 2, emphasis, false); },
         [&](ITextModel* m, TextRangeList& l) { FindCharStyleRuns(m, styles.Root(kCharacterStyle), l); }, {{0, 1}}},
        {"only paragraphs of the paragraph style", "ab\rcd\ref",
         [&](UID s) {
             styles.Apply(s, 0, 9, body, false);
             styles.Apply(s, 3, 4, heading, false);
             styles.Apply(s, 0, 9, emphasis, false);
         },
         [&](ITextModel* m, TextRangeList& l) { FindCharStyleRunsInParaStyle(m, emphasis, body, l); }, {{0, 2}, {6, 8}}},
        {"character runs in the paragraph style within a range", "ab\rcd\ref",
         [&](UID s) {
             styles.Apply(s, 0, 9, body, false);
             styles.Apply(s, 3, 4, heading, false);
             styles.Apply(s, 0, 9, emphasis, false);
         },
         [&](ITextModel* m, TextRangeList& l) {
             const TextRangeRecord r(1, 7);
             FindCharStyleRunsInParaStyleInRange(m, &r, emphasis, body, l);
         },
         {{1, 2}, {6, 7}}},
        {"paragraphs of a style, not joined", "ab\rcd\ref",
         [&](UID s) { styles.Apply(s, 0, 9, body, false); },
         [&](ITextModel* m, TextRangeList& l) { FindParaStyleRanges(m, body, l); }, {{0, 2}, {3, 5}, {6, 8}}},
        {"paragraphs of a style within a range", "ab\rcd\ref",
         [&](UID s) {
             styles.Apply(s, 0, 9, body, false);
             styles.Apply(s, 3, 4, heading, false);
         },
         [&](ITextModel* m, TextRangeList& l) {
             const TextRangeRecord r(1, 7);
             FindParaStyleRangesInRange(m, &r, body, l);
         },
         {{1, 2}, {6, 7}}},
        {"one paragraph: all but the final return", "abc",
         [&](UID s) { styles.Apply(s, 0, 1, body, false); },
         [&](ITextModel* m, TextRangeList& l) { FindParaStyleRanges(m, body, l); }, {{0, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UID story = NewStory(c.text);
        c.setup(story);
        InterfacePtr<ITextModel> model(Ref(story), UseDefaultIID());
        TextRangeList list(c.before.begin(), c.before.end());
        c.find(model.get(), list);
        EXPECT_EQ(Hits(list.begin(), list.end()), c.expected);
    }
    TextRangeList none;
    FindCharStyleRuns(nullptr, emphasis, none);
    FindParaStyleRanges(nullptr, body, none);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(driver.LiveReferences(), 0);
}

}  // namespace
