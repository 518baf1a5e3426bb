// The Chinese index dialog through the loaded toolbox: its pages, the widgets of the four levels and how
// they chain, building the index level by level, deleting its topics, and the failures that change nothing.
#include "ChineseToolsFixture.h"
#include "DocIndex.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/TreeView.h"
#include "tools/chinese/ChineseIndexWidgets.h"

namespace {

using W = IndexLevelWidget;

class ChineseIndexDialogTest : public ChineseToolsFixture {
protected:
    void SetUp() override
    {
        ChineseToolsFixture::SetUp();
        head = styles.Create(kParagraphStyle, "Head");
        sub = styles.Create(kCharacterStyle, "Sub");
        d::ChooseAction(driver, kActionOpenToolbox);
    }
    void Open()
    {
        d::Click(driver, {WidgetID(), "Chineseindex"});
        d::ClearLogs(driver);
    }
    WidgetID Level(int32 level, W role) { return ChineseIndexWidget(level, role); }
    void Page(int32 level) { d::SelectRow(driver, {kSelectionListWidgetID, ""}, "#" + std::to_string(level - 1)); }
    // Level `level` marked by a paragraph style or a character style alone.
    void MarkBy(int32 level, bool paragraph, const std::string& style)
    {
        Page(level);
        if (level > 1) Check(Level(level, W::kLevelCheck), true);
        Check(Level(level, W::kCharacterCheck), !paragraph);
        Check(Level(level, W::kParagraphCheck), paragraph);
        d::ChooseEntry(driver, {Level(level, paragraph ? W::kParagraphStyle : W::kCharacterStyle), ""}, style);
    }
    std::vector<std::string> Index() { return d::IndexLines(driver); }
    std::vector<std::string> Shown() { return d::Windows(driver); }

    UID head, sub;
};

TEST_F(ChineseIndexDialogTest, PagesAreListedByTitleAndSwitchedByTheList)
{
    d::SetInterfaceLanguage(driver, "zh");
    Open();
    ASSERT_EQ(Shown().front().rfind("modal dialog 0x2E52C0 \"中文索引\" from view 6000", 0), 0u) << Shown().front();
    InterfacePtr<ITreeViewMgr> list(d::ShownWidget(driver, {kSelectionListWidgetID, ""}), UseDefaultIID());
    ASSERT_EQ(list->GetRowCount(), 4);
    EXPECT_EQ(Describe(kTitleTextWidgetID), "0x623 text \"一级索引\"");
    Page(3);
    EXPECT_EQ(Describe(kTitleTextWidgetID), "0x623 text \"三级索引\"");
    EXPECT_TRUE(d::ShownWidget(driver, {Level(3, W::kLevelCheck), ""})->IsVisible());
    EXPECT_FALSE(d::ShownWidget(driver, {kChineseIndexPanel_1_WidgetID, ""})->IsVisible());
    // No row selected: the first page; several rows: the first selected decides.
    InterfacePtr<ITreeViewController> selection(list.get(), UseDefaultIID());
    InterfacePtr<ITreeViewHierarchyAdapter> rows(list.get(), UseDefaultIID());
    selection->DeselectAll(kTrue);
    EXPECT_EQ(Describe(kTitleTextWidgetID), "0x623 text \"一级索引\"");
    selection->Select(rows->GetNthChild(rows->GetRootNode(), 1), kTrue, kFalse);
    selection->Select(rows->GetNthChild(rows->GetRootNode(), 3), kTrue, kTrue);
    EXPECT_EQ(Describe(kTitleTextWidgetID), "0x623 text \"二级索引\"");
    Click(kCancelButtonWidgetID);
    EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(ChineseIndexDialogTest, LevelWidgetsStartAsDescribedAndChain)
{
    Open();
    for (int32 level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        EXPECT_TRUE(IsOn(Level(level, W::kCharacterCheck)));
        EXPECT_FALSE(IsOn(Level(level, W::kParagraphCheck)));
        EXPECT_FALSE(IsEnabled(Level(level, W::kParagraphStyle)));
        EXPECT_FALSE(IsEnabled(Level(level, W::kCount)));
        EXPECT_NE(Describe(Level(level, W::kCount)).find("\"0\""), std::string::npos);
        EXPECT_NE(Describe(Level(level, W::kRangeType)).find("\"Current page\""), std::string::npos);
        if (level > 1) {
            EXPECT_FALSE(IsOn(Level(level, W::kLevelCheck)));
            EXPECT_FALSE(IsEnabled(Level(level, W::kGroup)));
        }
    }
    // Type entries: 2 the range-style pair, 6 and 7 the count pair.
    struct Type {
        int entry;
        bool style, count;
    };
    for (const Type& t : {Type{2, true, false}, Type{6, false, true}, Type{3, false, false}, Type{7, false, true}, Type{0, false, false}}) {
        d::ChooseEntry(driver, {Level(1, W::kRangeType), ""}, "#" + std::to_string(t.entry));
        EXPECT_EQ(IsEnabled(Level(1, W::kRangeStyle)), t.style) << t.entry;
        EXPECT_EQ(IsEnabled(Level(1, W::kRangeCompanion)), t.style) << t.entry;
        EXPECT_EQ(IsEnabled(Level(1, W::kCount)), t.count) << t.entry;
        EXPECT_EQ(IsEnabled(Level(1, W::kCountCompanion)), t.count) << t.entry;
    }
    Check(Level(1, W::kCharacterCheck), false);
    EXPECT_FALSE(IsEnabled(Level(1, W::kCharacterStyle)));
    EXPECT_FALSE(IsOn(Level(1, W::kParagraphCheck)));
    // The levels that are on stay 1 to k.
    auto levelsOn = [&] {
        std::string on;
        for (int32 level = 2; level <= 4; ++level) on += IsOn(Level(level, W::kLevelCheck)) && IsEnabled(Level(level, W::kGroup)) ? '1' : '0';
        return on;
    };
    Page(4);
    Check(Level(4, W::kLevelCheck), true);
    EXPECT_EQ(levelsOn(), "111");
    Page(3);
    Check(Level(3, W::kLevelCheck), false);
    EXPECT_EQ(levelsOn(), "100");
    Check(Level(3, W::kLevelCheck), true);
    Page(2);
    Check(Level(2, W::kLevelCheck), false);
    EXPECT_EQ(levelsOn(), "000");
}

TEST_F(ChineseIndexDialogTest, LevelOneFromAParagraphStyleSortedByReading)
{
    // Three lines on page 1, the rest on page 2; every paragraph but 正文 in Head, one of them empty.
    const UID f1 = docs.AddTextFrame(1, PMRect(10, 10, 290, 55), "中文\rabc\r\r正文\r字典");
    docs.Link(f1, docs.AddTextFrame(2, PMRect(10, 10, 290, 55), ""));
    const UID story = docs.StoryOf(f1);
    styles.Apply(story, 0, 8, head, false);
    styles.Apply(story, 11, 13, head, false);
    Open();
    MarkBy(1, true, "Head");
    Click(kOKButtonWidgetID);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(Index(), (std::vector<std::string>{"abc 1", "中文 [ZHONG1,04;WEN2,04] 1", "字典 [ZI4,06;DIAN3,08] 2"}));
    EXPECT_EQ(docs.History().back(), "Chinese Index");
    EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(ChineseIndexDialogTest, ACountBeyondAnIntegerIsHeldToItsBound)
{
    // The count box takes 0 to 10000 from a person; text set by code may say more.
    const UID f1 = docs.AddTextFrame(1, PMRect(10, 10, 290, 55), "中文");
    styles.Apply(docs.StoryOf(f1), 0, 2, head, false);
    Open();
    MarkBy(1, true, "Head");
    d::ChooseEntry(driver, {Level(1, W::kRangeType), ""}, "#6");
    InterfacePtr<ITextControlData> count(d::ShownWidget(driver, {Level(1, W::kCount), ""}), UseDefaultIID());
    count->SetString(PMString("1e12"), kTrue, kFalse);
    Click(kOKButtonWidgetID);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(docs.History().back(), "Chinese Index");
    ASSERT_EQ(Index().size(), 1u);
    EXPECT_EQ(Index()[0].rfind("中文 [ZHONG1,04;WEN2,04]", 0), 0u) << Index()[0];
}

TEST_F(ChineseIndexDialogTest, LevelsBuildDeepestFirstWithTheirOwnPageOptions)
{
    // Head paragraphs are level 1, runs of Sub level 2; the story runs over pages 1 and 2.
    const UID f1 = docs.AddTextFrame(1, PMRect(10, 10, 290, 40), "中文 文字\r正文\r中国 人");
    const UID f2 = docs.AddTextFrame(2, PMRect(10, 10, 290, 40), "");
    docs.Link(f1, f2);
    const UID story = docs.StoryOf(f1);
    styles.Apply(story, 0, 5, head, false);    // 中文 文字
    styles.Apply(story, 9, 13, head, false);   // 中国 人 (page 2)
    styles.Apply(story, 3, 5, sub, false);     // 文字
    styles.Apply(story, 12, 13, sub, false);   // 人
    Open();
    MarkBy(1, true, "Head");
    MarkBy(2, false, "Sub");
    d::ChooseEntry(driver, {Level(2, W::kRangeType), ""}, "#3");  // to the end of the story
    Click(kOKButtonWidgetID);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(Index(), (std::vector<std::string>{"中国 人 [ZHONG1,04;GUO2,08; ;REN2,02] 2", "  人 [REN2,02] 2",
                                                 "中文 文字 [ZHONG1,04;WEN2,04; ;WEN2,04;ZI4,06] 1", "  文字 [WEN2,04;ZI4,06] 1–2"}));
    const auto progress = d::ProgressLog(driver);
    ASSERT_FALSE(progress.empty());
    EXPECT_NE(progress.front().find("Level2"), std::string::npos) << progress.front();
}

TEST_F(ChineseIndexDialogTest, DeleteIndexRemovesEveryTopicAndCloses)
{
    const UID story = Story(1, "中文\r文字\rabc");
    styles.Apply(story, 0, 10, head, false);
    Open();
    // Without an index nothing is deleted, and the dialog closes.
    const std::string before = docs.Dump();
    Click(kChineseIndexDeleteWidgetID);
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_EQ(Shown().size(), 1u);
    Open();
    MarkBy(1, true, "Head");
    Click(kOKButtonWidgetID);
    ASSERT_EQ(Index().size(), 3u);
    Open();
    Click(kChineseIndexDeleteWidgetID);
    EXPECT_TRUE(Index().empty());
    EXPECT_EQ(docs.History().back(), "Delete Index");
    EXPECT_EQ(Shown().size(), 1u);
    const auto progress = d::ProgressLog(driver);
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_NE(progress[0].find("正在删除索引主题"), std::string::npos) << progress[0];
    // The story's page references went with their topics.
    EXPECT_EQ(docs.Dump().find("\"i:1\""), std::string::npos);
}

TEST_F(ChineseIndexDialogTest, FailedBuildsLeaveTheDocumentAsItWas)
{
    // Two level-1 paragraphs; in the second story a level-2 run comes before its first level-1 text.
    const UID a = Story(1, "中文\r正文");
    const UID b = Story(2, "文字\r中国");
    styles.Apply(a, 0, 5, head, false);
    styles.Apply(b, 3, 5, head, false);
    styles.Apply(b, 0, 2, sub, false);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<std::string> alerts;
    };
    const Case cases[] = {
        {"a level without a style", [&] { Check(Level(1, W::kCharacterCheck), false); }, {"information: 选择字符样式或者段落样式后重试"}},
        {"a cancelled pass",
         [&] {
             MarkBy(1, true, "Head");
             d::CancelProgressAt(driver, 1, "Level1");
         },
         {}},
        {"a level-2 text before every level-1 text",
         [&] {
             MarkBy(1, true, "Head");
             MarkBy(2, false, "Sub");
         },
         {"information: 存在二级索引找不到父级索引"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        c.arrange();
        const std::string before = docs.Dump();
        const auto history = docs.History();
        d::ClearLogs(driver);
        Click(kOKButtonWidgetID);
        EXPECT_EQ(Alerts(), c.alerts);
        EXPECT_EQ(docs.Dump(), before);
        EXPECT_EQ(docs.History(), history);
        EXPECT_EQ(docs.SequenceLog(), (std::vector<std::string>{"ended \"Chinese Index\"", "rolled back \"Chinese Index\" to its mark"}));
    }
}

class ChineseIndexWithoutDictionaryTest : public ChineseToolsFixture {
protected:
    ChineseIndexWithoutDictionaryTest() { withDictionary = false; }
};

TEST_F(ChineseIndexWithoutDictionaryTest, BuildFailsWithoutAMessage)
{
    Story(1, "中文");
    d::ChooseAction(driver, kActionOpenToolbox);
    d::Click(driver, {WidgetID(), "Chineseindex"});
    d::ClearLogs(driver);
    const std::string before = docs.Dump();
    Click(kOKButtonWidgetID);
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(docs.SequenceLog().back(), "rolled back \"Chinese Index\" to its mark");
}

}  // namespace
