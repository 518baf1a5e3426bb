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
