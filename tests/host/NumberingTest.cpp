// Numbering styles: the host's own style, a document's page numbering and the numbers of numbered
// paragraphs. (The toolbox's Chinese styles are tested with the toolbox.)
#include "DocIndex.h"
#include "DocumentFixture.h"
#include "host/document/Utils.h"
#include "host/styles/INumberConverter.h"

namespace {

using NumberingTest = DocumentFixture;

TEST_F(NumberingTest, HostOffersItsOwnStyleAndRefusesOthersForPageNumbers)
{
    EXPECT_EQ(host::driver::NumberingStyles(driver), std::vector<std::string>{"1, 2, 3, 4"});
    Utils<INumberingUtils> numbering;
    PMString text("unchanged");
    EXPECT_FALSE(numbering->FormatNumber(PMString("kelo,1,2,3,4"), 3, &text));
    EXPECT_EQ(text, PMString("unchanged"));
    EXPECT_TRUE(numbering->FormatNumber(PMString("1, 2, 3, 4"), -12, &text));
    EXPECT_EQ(text, PMString("-12"));

    const std::string before = docs.Dump();
    EXPECT_THROW(host::driver::SetPageNumbering(driver, "kelo,1,2,3,4"), std::exception);
    EXPECT_EQ(docs.Dump(), before);
    host::driver::SetPageNumbering(driver, "1, 2, 3, 4");
    EXPECT_EQ(docs.Dump(), before);  // the host's own style is the default
    EXPECT_EQ(host::driver::PageNumber(driver, 3), "3");
    EXPECT_EQ(numbering->GetPageNumbering(db), PMString("1, 2, 3, 4"));
    EXPECT_THROW(host::driver::PageNumber(driver, 4), std::exception);
}

TEST_F(NumberingTest, NumberedParagraphsCountFromTheFirstOfTheirRun)
{
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 290, 200), "a\rb\rc\rd\re"));
    styles.SetLocal(story, 0, 3, "numbering", "1, 2, 3, 4", true);  // a b
    styles.SetLocal(story, 6, 9, "numbering", "kelo", true);        // d e: a style not offered
    struct Case {
        int32 index;
        const char* number;
    };
    for (const Case& c : {Case{0, "1"}, Case{3, "2"}, Case{4, ""}, Case{6, "1"}, Case{8, "2"}}) {
        EXPECT_EQ(host::driver::ListNumber(driver, story, c.index), c.number) << c.index;
    }
}

// A list whose paragraphs carry other attributes too (character and paragraph overrides split the attribute
// runs inside it and across paragraph starts), broken once by a paragraph numbered otherwise: each paragraph's
// number is its place counted from the first paragraph of its run of equally numbered paragraphs.
TEST_F(NumberingTest, NumbersCountParagraphsAcrossRunsOfOtherAttributes)
{
    std::string text;
    std::vector<int32> starts;
    for (int p = 0; p < 40; ++p) {
        starts.push_back(static_cast<int32>(text.size()));
        text += "p" + std::string(1, static_cast<char>('a' + p % 26)) + (p + 1 < 40 ? "\r" : "");
    }
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 290, 700), text));
    const auto end = static_cast<int32>(text.size());
    styles.SetLocal(story, 0, end, "numbering", "1, 2, 3, 4", true);
    styles.SetLocal(story, starts[12], starts[13], "numbering", "kelo", true);  // paragraph 12 breaks the list
    styles.SetLocal(story, starts[3] + 1, starts[6] + 1, "point-size", "18");   // from inside 3 to inside 6
    styles.SetLocal(story, starts[20], starts[21], "point-size", "9");          // all of paragraph 20
    styles.SetLocal(story, starts[8], starts[10], "x-scale", "0.8", true);      // paragraphs 8 and 9
    styles.SetLocal(story, starts[25], starts[31], "skew", "7", true);          // 25 to 30
    for (int p = 0; p < 40; ++p) {
        const std::string expected = std::to_string(p < 12 ? p + 1 : p == 12 ? 1 : p - 12);  // 12 starts its own list
        EXPECT_EQ(host::driver::ListNumber(driver, story, starts[static_cast<std::size_t>(p)] + 1), expected) << p;
    }
}

}  // namespace

namespace {

TEST_F(NumberingTest, PicturesShowPageNumberMarkersAndListNumbers)
{
    // A page-number marker on page 3 and two numbered paragraphs.
    const UID story = docs.StoryOf(docs.AddTextFrame(3, PMRect(10, 10, 290, 200), "p. \x18\ra\rb"));
    styles.SetLocal(story, 5, 8, "numbering", "1, 2, 3, 4", true);
    const std::string svg = docs.RenderSvg();
    EXPECT_NE(svg.find(">p. 3</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("class=\"list-number\" x=\"304\" y=\"36.4\" font-size=\"12\" text-anchor=\"end\">1.</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find(">2.</text>"), std::string::npos);
    EXPECT_EQ(svg.find(">3.</text>"), std::string::npos);
}

}  // namespace
