// The toolbox's two Chinese numbering styles as the host uses them: the styles offered, numbers, page
// numbers, numbered paragraphs and the page numbers of the index.
#include <regex>
#include <sstream>

#include "ChineseToolsFixture.h"
#include "Fonts.h"
#include "DocIndex.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ITextModel.h"
#include "host/document/Utils.h"
#include "host/styles/INumberConverter.h"
#include "tools/chinese/ChineseIndexWidgets.h"

namespace {

using NumberingStylesTest = ChineseToolsFixture;

TEST_F(NumberingStylesTest, ToolboxOffersBothStylesUnderTheirNamesInEveryLanguage)
{
    for (const char* language : {"en", "zh"}) {
        d::SetInterfaceLanguage(driver, language);
        EXPECT_EQ(d::NumberingStyles(driver), (std::vector<std::string>{"1, 2, 3, 4", "kelo,1,2,3,4", "kelo2,1,2,3,4"}));
    }
    Utils<INumberingUtils> numbering;
    struct Case {
        int32 number;
        const char* plain;
        const char* financial;
    };
    for (const Case& c : {Case{10, "十", "拾"}, Case{1001, "一千零一", "壹仟〇壹"}, Case{0, "零", "〇"}, Case{-3, "负三", "负叁"},
                          Case{100000000, "一亿", "壹亿"}}) {
        PMString plain, financial;
        ASSERT_TRUE(numbering->FormatNumber(PMString("kelo,1,2,3,4"), c.number, &plain));
        ASSERT_TRUE(numbering->FormatNumber(PMString("kelo2,1,2,3,4"), c.number, &financial));
        EXPECT_EQ(plain.GetUTF8String(), c.plain) << c.number;
        EXPECT_EQ(financial.GetUTF8String(), c.financial) << c.number;
    }
}

TEST_F(NumberingStylesTest, PageListAndIndexNumbersInChinese)
{
    d::SetPageNumbering(driver, "kelo,1,2,3,4");
    EXPECT_EQ(d::PageNumber(driver, 1), "一");
    EXPECT_EQ(d::PageNumber(driver, 3), "三");
    EXPECT_EQ(docs.History().back(), "Page Numbering");
    d::SetPageNumbering(driver, "kelo2,1,2,3,4");
    EXPECT_EQ(d::PageNumber(driver, 2), "贰");

    const UID story = Story(2, "甲\r乙\r丙");
    styles.SetLocal(story, 0, 4, "numbering", "kelo,1,2,3,4", true);
    EXPECT_EQ(d::ListNumber(driver, story, 0), "一");
    EXPECT_EQ(d::ListNumber(driver, story, 2), "二");
    EXPECT_EQ(d::ListNumber(driver, story, 4), "");

    // The index writes its page numbers in the document's style.
    const UID head = styles.Create(kParagraphStyle, "Head");
    styles.Apply(story, 0, 1, head, false);
    d::ChooseAction(driver, kActionOpenToolbox);
    d::Click(driver, {WidgetID(), "Chineseindex"});
    d::SetChecked(driver, {ChineseIndexWidget(1, IndexLevelWidget::kCharacterCheck), ""}, false);
    d::SetChecked(driver, {ChineseIndexWidget(1, IndexLevelWidget::kParagraphCheck), ""}, true);
    d::ChooseEntry(driver, {ChineseIndexWidget(1, IndexLevelWidget::kParagraphStyle), ""}, "Head");
    d::Click(driver, {kOKButtonWidgetID, ""});
    ASSERT_EQ(d::IndexLines(driver).size(), 1u);
    EXPECT_EQ(d::IndexLines(driver)[0].substr(d::IndexLines(driver)[0].size() - 3), "贰");
}

TEST_F(NumberingStylesTest, APageNumberMarkerIsAsWideAsTheNumberItShowsInEveryStyle)
{
    // Folios "第<number>页" on pages 1, 11 and 21 (numbers of one, two and three Chinese numerals): the marker
    // takes the width of its number at 12 points (in "Galley Fixed" a digit half an em, a numeral an em), and 页
    // follows it, in the picture too.
    d::SetFontFolder(driver, GALLEY_SOURCE_DIR "/tests/fixtures/fixed-font");
    for (int i = 0; i < 18; ++i) docs.AddSpread(1);
    const int32 pages[] = {1, 11, 21};
    std::vector<UID> folios;
    for (int32 page : pages) folios.push_back(Story(page, "第\x18页"));
    struct Case {
        const char* style;  // none: the document's default
        double widths[3];
        const char* shown[3];
    };
    const Case cases[] = {
        {nullptr, {6, 12, 12}, {"1", "11", "21"}},
        {"1, 2, 3, 4", {6, 12, 12}, {"1", "11", "21"}},
        {"kelo,1,2,3,4", {12, 24, 36}, {"一", "十一", "二十一"}},
        {"kelo2,1,2,3,4", {12, 24, 36}, {"壹", "拾壹", "贰拾壹"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style ? c.style : "default");
        if (c.style) d::SetPageNumbering(driver, c.style);
        const std::string svg = docs.RenderSvg();
        for (std::size_t k = 0; k < folios.size(); ++k) {
            SCOPED_TRACE(pages[k]);
            InterfacePtr<IComposedLines> lines(docs.Front(), folios[k], UseDefaultIID());
            ASSERT_TRUE(lines);
            const ComposedLine line = lines->GetLine(0);
            ASSERT_GE(line.glyphs.Length(), 3);
            EXPECT_EQ(line.glyphs[1].x, 12.0);
            EXPECT_EQ(line.glyphs[1].advance, c.widths[k]);
            EXPECT_EQ(line.glyphs[2].x, 12.0 + c.widths[k]) << "页 after the number";
            EXPECT_EQ(line.width, 24.0 + c.widths[k]);
            // Drawn: each numeral at its own place on the line's baseline, 页 after the last.
            const std::u32string shown = U"第" + host::unicode::DecodeUTF8(c.shown[k]) + U"页";
            double at = 0;
            for (std::size_t i = 0; i < shown.size(); ++i) {
                std::string ch;
                host::unicode::AppendUTF8(ch, shown[i]);
                std::ostringstream matrix;
                matrix << "matrix(12 0 0 12 " << (line.origin.X().Value() + at) << " " << line.origin.Y().Value() << ")";
                std::smatch drawn;
                EXPECT_TRUE(std::regex_search(svg, drawn, std::regex("data-char=\"" + ch + "\" xlink:href=\"#[^\"]+\" transform=\"" +
                                                                   std::regex_replace(matrix.str(), std::regex(R"([().])"), R"(\$&)") + "\"")))
                    << ch << " " << matrix.str() << "\n" << svg;
                at += i == 0 ? 12 : i + 1 < shown.size() ? (shown[i] < 0x80 ? 6 : 12) : 0;
            }
        }
    }
}

}  // namespace
