// The batch find/change dialogs through the loaded plug-in: opened from the tool list, their opening state,
// list files imported and run on OK in the sequence "findchange", the widgets the observer keeps in step.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "Documents.h"
#include "UIDriver.h"
#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "host/find/IFindChange.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/ListData.h"
#include "host/ui/UIIDs.h"
#include "plugin/GalleywareID.h"

namespace d = host::driver;
namespace fs = std::filesystem;

namespace {

constexpr uint32 P(uint32 offset) { return kGalleywarePrefix + offset; }
d::WidgetRef W(uint32 offset) { return {WidgetID(P(offset)), ""}; }
const d::WidgetRef kOK{kOKButtonWidgetID, ""};
const d::WidgetRef kCancel{kCancelButtonWidgetID, ""};
constexpr uint32 kBatchTool = 0xB9, kFirstMatchTool = 0xD2;

class FindChangeDialogsTest : public testing::Test {
protected:
    void SetUp() override
    {
        driver.LoadAll();
        docs.New("Find", 300, 400);
        docs.AddSpread(1);
        story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 290, 200), "tea cup tea"));
        d::ChooseAction(driver, kActionOpenToolbox);
    }
    void TearDown() override
    {
        docs.Close();
        EXPECT_EQ(driver.UnloadAll(), std::vector<std::string>());
    }
    bool On(uint32 offset)
    {
        InterfacePtr<ITriStateControlData> state(d::ShownWidget(driver, W(offset)), UseDefaultIID());
        return state && state->IsSelected();
    }
    bool Enabled(uint32 offset) { return d::ShownWidget(driver, W(offset))->IsEnabled(); }
    std::string ListText()
    {
        InterfacePtr<ITextControlData> text(d::ShownWidget(driver, W(0xBC)), UseDefaultIID());
        return text->GetString().GetUTF8String();
    }
    fs::path ListFile(const std::string& name, const std::string& bytes)
    {
        const fs::path dir = fs::path(GALLEY_TEST_OUTPUT_DIR) / "find-change-dialogs";
        fs::create_directories(dir);
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
    void Import(const fs::path& file)
    {
        d::QueueChooserAnswer(driver, {file});
        d::Click(driver, W(0xBB));
    }

    d::Driver driver;
    d::Documents docs{driver};
    UID story;
};

TEST_F(FindChangeDialogsTest, OpeningStateAndTheScopesTheSelectionAllows)
{
    d::Click(driver, W(kBatchTool));
    EXPECT_TRUE(On(0xBF));
    EXPECT_FALSE(On(0xC0));
    EXPECT_TRUE(On(0xD4));
    for (uint32 box = 0xC1; box <= 0xC9; ++box) EXPECT_EQ(On(box), box == 0xC5 || box == 0xC8 || box == 0xC9) << std::hex << box;
    for (uint32 use = 0xCE; use <= 0xD1; ++use) EXPECT_FALSE(On(use));
    for (uint32 list = 0xCA; list <= 0xCD; ++list) {
        EXPECT_FALSE(Enabled(list));
        // Filled with the document's styles, the root style selected.
        InterfacePtr<IStringListControlData> entries(d::ShownWidget(driver, W(list)), UseDefaultIID());
        InterfacePtr<IDropDownListController> selected(d::ShownWidget(driver, W(list)), UseDefaultIID());
        EXPECT_GT(entries->Length(), 0);
        EXPECT_EQ(selected->GetSelected(), 0);
    }
    EXPECT_FALSE(Enabled(0xD5));
    EXPECT_FALSE(Enabled(0xD6));
    EXPECT_EQ(ListText(), "");
    d::Click(driver, kCancel);

    // An insertion point offers the story; a selection the story and the selection.
    docs.SelectText(story, 2, 2);
    d::Click(driver, W(kBatchTool));
    EXPECT_TRUE(Enabled(0xD5));
    EXPECT_FALSE(Enabled(0xD6));
    d::Click(driver, kCancel);
    docs.SelectText(story, 2, 5);
    d::Click(driver, W(kFirstMatchTool));
    EXPECT_TRUE(Enabled(0xD5));
    EXPECT_TRUE(Enabled(0xD6));
    EXPECT_THAT(ListText(), testing::StartsWith("依次查找只会查找到第一个匹配项"));
    d::Click(driver, kCancel);
}

TEST_F(FindChangeDialogsTest, TheObserverKeepsRadioGroupsAndStyleListsInStep)
{
    d::Click(driver, W(kBatchTool));
    d::Click(driver, W(0xC0));
    EXPECT_TRUE(On(0xC0));
    EXPECT_FALSE(On(0xBF));
    docs.SelectText(story, 0, 3);
    d::SetChecked(driver, W(0xCF), true);
    EXPECT_TRUE(Enabled(0xCB));
    d::SetChecked(driver, W(0xCF), false);
    EXPECT_FALSE(Enabled(0xCB));
    d::Click(driver, kCancel);
    // Reopened, everything is as the dialog opens.
    d::Click(driver, W(kBatchTool));
    EXPECT_TRUE(On(0xBF));
    EXPECT_FALSE(On(0xC0));
    d::Click(driver, W(0xD6));
    EXPECT_TRUE(On(0xD6));
    EXPECT_FALSE(On(0xD4));
    d::Click(driver, W(0xD5));
    EXPECT_TRUE(On(0xD5));
    EXPECT_FALSE(On(0xD6));
    d::Click(driver, kCancel);
}

TEST_F(FindChangeDialogsTest, AnImportedListRunsOnOK)
{
    const std::string before = docs.Dump();
    d::Click(driver, W(kBatchTool));
    Import(ListFile("list.csv", "\xEF\xBB\xBFtea\tcha\r\ncup\tmug,x\textra\n\tskip\n"));
    EXPECT_EQ(ListText(), "tea\tcha\rcup\tmug,x\r");
    EXPECT_THAT(d::ChooserLog(driver), testing::ElementsAre(testing::HasSubstr("CSV files(csv)")));
    d::Click(driver, kCancel);
    EXPECT_EQ(docs.Dump(), before);

    d::Click(driver, W(kBatchTool));
    Import(ListFile("list.txt", "tea\tcha\ncup\tmug\n"));
    d::Click(driver, kOK);
    EXPECT_EQ(docs.Text(story), "cha mug cha\r");
    EXPECT_EQ(docs.History(), std::vector<std::string>{"findchange"});
    InterfacePtr<IFindChangeOptions> options(GetExecutionContextSession(), UseDefaultIID());
    EXPECT_TRUE(options->GetFindString(0).IsEmpty());
}

TEST_F(FindChangeDialogsTest, AnEmptyListFileKeepsThePairsLoadedBefore)
{
    d::Click(driver, W(kFirstMatchTool));
    Import(ListFile("first.txt", "tea\t1\n"));
    Import(ListFile("empty.txt", "\n\r\n"));
    EXPECT_EQ(ListText(), "");
    d::QueueChooserCancel(driver);
    d::Click(driver, W(0xBB));
    d::Click(driver, kOK);
    EXPECT_EQ(docs.Text(story), "1 cup tea\r");
}

TEST_F(FindChangeDialogsTest, AFailingRunIsRolledBack)
{
    const std::string before = docs.Dump();
    d::Click(driver, W(kBatchTool));
    d::Click(driver, W(0xC0));
    Import(ListFile("bad.txt", "tea\tcha\n(\tx\n"));
    d::Click(driver, kOK);
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_TRUE(docs.History().empty());
    EXPECT_THAT(docs.SequenceLog(), testing::Contains("rolled back \"findchange\" to its mark"));
    EXPECT_TRUE(d::AlertLog(driver).empty());
}

}  // namespace
