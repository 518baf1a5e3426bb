// The toolbox's two Chinese numbering styles as the host uses them: the styles offered, numbers, page
// numbers, numbered paragraphs and the page numbers of the index.
#include "ChineseToolsFixture.h"
#include "DocIndex.h"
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

}  // namespace
