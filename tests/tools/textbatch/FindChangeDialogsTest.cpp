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
#include "common/ids/GalleywareID.h"

namespace d = host::driver;
namespace fs = std::filesystem;

namespace {

// The tests click the tools in the toolbox, work the dialog's widgets as a user would, and judge
// the result by widget states, the story's text, the undo history and the logs. The toolbox has to
// be open before a tool is clicked, which the set-up sees to, and each test closes its dialog with
// OK or Cancel before it opens another. List files are written to the test output folder and reach
// the dialog through an answer queued for the file chooser.
d::WidgetRef W(WidgetID id) { return {id, ""}; }
// Steps through widgets whose numbers follow one another; a gap in the IDs would make the loops
// below reach the wrong widget.
WidgetID Nth(WidgetID first, int32 n) { return WidgetID(first.Get() + static_cast<uint32>(n)); }
const d::WidgetRef kOK{kOKButtonWidgetID, ""};
const d::WidgetRef kCancel{kCancelButtonWidgetID, ""};
const WidgetID kBatchTool(kGalleywarePrefix + 0xB9), kFirstMatchTool(kGalleywarePrefix + 0xD2);

class FindChangeDialogsTest : public testing::Test {
protected:
    // The plug-ins are loaded before the document is made, and the toolbox opens last, ready for
    // the first click on a tool.
    void SetUp() override
    {
        driver.LoadAll();
        docs.New("Find", 300, 400);
        docs.AddSpread(1);
        story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 290, 200), "tea cup tea"));
        d::ChooseAction(driver, kActionOpenToolbox);
    }
    // The document is closed before the plug-ins are unloaded, and the unloading must report
    // nothing.
    void TearDown() override
    {
        docs.Close();
        EXPECT_EQ(driver.UnloadAll(), std::vector<std::string>());
    }
    // A widget that offers no tri-state data counts as off.
    bool On(WidgetID id)
    {
        InterfacePtr<ITriStateControlData> state(d::ShownWidget(driver, W(id)), UseDefaultIID());
        return state && state->IsSelected();
    }
    bool Enabled(WidgetID id) { return d::ShownWidget(driver, W(id))->IsEnabled(); }
    std::string ListText()
    {
        InterfacePtr<ITextControlData> text(d::ShownWidget(driver, W(kFindChangeListTextWidgetID)), UseDefaultIID());
        return text->GetString().GetUTF8String();
    }
    // Binary mode keeps "\r\n" and the byte order mark exactly as given. The stream is a
    // temporary, so the file is complete and closed before its path is returned. A file of the
    // same name is overwritten.
    fs::path ListFile(const std::string& name, const std::string& bytes)
    {
        const fs::path dir = fs::path(GALLEY_TEST_OUTPUT_DIR) / "find-change-dialogs";
        fs::create_directories(dir);
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
    // The answer is queued first because the click itself opens the chooser and uses it up.
    void Import(const fs::path& file)
    {
        d::QueueChooserAnswer(driver, {file});
        d::Click(driver, W(kFindChangeImportWidgetID));
    }

    // Declared before the documents, which are built on it and so are destroyed before it.
    d::Driver driver;
    d::Documents docs{driver};
    UID story;
};

TEST_F(FindChangeDialogsTest, BothDialogsHaveTheirWidgetsUnderTheFixedNumbers)
{
    struct Range {
        uint32 first, last;
        const char* kind;
    };
    // Both ends are inclusive. The numbers 0x2E4DBD, 0x2E4DBE, 0x2E4DD2 and 0x2E4DD3 belong to no
    // range and are not checked.
    const Range ranges[] = {{0x2E4DBB, 0x2E4DBB, "button"},   {0x2E4DBC, 0x2E4DBC, "text"},
                            {0x2E4DBF, 0x2E4DC9, "toggle"},   {0x2E4DCA, 0x2E4DCD, "drop-down"},
                            {0x2E4DCE, 0x2E4DD1, "toggle"},   {0x2E4DD4, 0x2E4DD6, "toggle"}};
    for (WidgetID tool : {kBatchTool, kFirstMatchTool}) {
        d::Click(driver, W(tool));
        for (const Range& r : ranges) {
            for (uint32 id = r.first; id <= r.last; ++id) {
                const std::string line = d::DescribeWidget(driver, W(WidgetID(id)));
                // The line starts with the widget's number and kind. "0x2E4DBB" takes positions 0
                // to 7 and a space position 8, so a search from 9 finds the space after the kind,
                // and the part before it is "0x2E4DBB button". This holds only for numbers of six
                // hex digits.
                EXPECT_EQ(line.substr(0, line.find(' ', 9)), (d::WidgetRef{WidgetID(id), ""}.Describe() + " " + r.kind)) << line;
            }
        }
        d::Click(driver, kCancel);
    }
}

TEST_F(FindChangeDialogsTest, OpeningStateAndTheScopesTheSelectionAllows)
{
    d::Click(driver, W(kBatchTool));
    EXPECT_TRUE(On(kFindChangeTextModeWidgetID));
    EXPECT_FALSE(On(kFindChangeGrepModeWidgetID));
    EXPECT_TRUE(On(kFindChangeDocumentScopeWidgetID));
    // Options 5, 8 and 9 (counting from 1) start ticked.
    for (int32 n = 0; n < kFindChangeOptionCount; ++n) EXPECT_EQ(On(Nth(kFindChangeFirstOptionWidgetID, n)), n == 4 || n == 7 || n == 8) << n;
    for (int32 n = 0; n < 4; ++n) EXPECT_FALSE(On(Nth(kFindChangeUseFindParaWidgetID, n)));
    for (int32 n = 0; n < 4; ++n) {
        const WidgetID list = Nth(kFindChangeFindParaStyleWidgetID, n);
        // The lists start disabled because their boxes are off, yet they must already be filled.
        EXPECT_FALSE(Enabled(list));
        // Filled with the document's styles, the root style selected.
        InterfacePtr<IStringListControlData> entries(d::ShownWidget(driver, W(list)), UseDefaultIID());
        InterfacePtr<IDropDownListController> selected(d::ShownWidget(driver, W(list)), UseDefaultIID());
        EXPECT_GT(entries->Length(), 0);
        EXPECT_EQ(selected->GetSelected(), 0);
    }
    EXPECT_FALSE(Enabled(kFindChangeStoryScopeWidgetID));
    EXPECT_FALSE(Enabled(kFindChangeSelectionScopeWidgetID));
    EXPECT_EQ(ListText(), "");
    d::Click(driver, kCancel);

    // An insertion point offers the story; a selection the story and the selection.
    docs.SelectText(story, 2, 2);
    d::Click(driver, W(kBatchTool));
    EXPECT_TRUE(Enabled(kFindChangeStoryScopeWidgetID));
    EXPECT_FALSE(Enabled(kFindChangeSelectionScopeWidgetID));
    d::Click(driver, kCancel);
    docs.SelectText(story, 2, 5);
    d::Click(driver, W(kFirstMatchTool));
    EXPECT_TRUE(Enabled(kFindChangeStoryScopeWidgetID));
    EXPECT_TRUE(Enabled(kFindChangeSelectionScopeWidgetID));
    // The first-match dialog opens with a notice in its list box, where the batch dialog's is
    // empty. Only the start of the notice is compared.
    EXPECT_THAT(ListText(), testing::StartsWith("依次查找只会查找到第一个匹配项"));
    d::Click(driver, kCancel);
}

TEST_F(FindChangeDialogsTest, TheObserverKeepsRadioGroupsAndStyleListsInStep)
{
    d::Click(driver, W(kBatchTool));
    d::Click(driver, W(kFindChangeGrepModeWidgetID));
    EXPECT_TRUE(On(kFindChangeGrepModeWidgetID));
    EXPECT_FALSE(On(kFindChangeTextModeWidgetID));
    // This selection is for the second opening below: without it the story and selection scopes
    // would be disabled there and could not be clicked.
    docs.SelectText(story, 0, 3);
    d::SetChecked(driver, W(kFindChangeUseFindCharWidgetID), true);
    EXPECT_TRUE(Enabled(kFindChangeFindCharStyleWidgetID));
    d::SetChecked(driver, W(kFindChangeUseFindCharWidgetID), false);
    EXPECT_FALSE(Enabled(kFindChangeFindCharStyleWidgetID));
    d::Click(driver, kCancel);
    // Reopened, everything is as the dialog opens.
    d::Click(driver, W(kBatchTool));
    EXPECT_TRUE(On(kFindChangeTextModeWidgetID));
    EXPECT_FALSE(On(kFindChangeGrepModeWidgetID));
    d::Click(driver, W(kFindChangeSelectionScopeWidgetID));
    EXPECT_TRUE(On(kFindChangeSelectionScopeWidgetID));
    EXPECT_FALSE(On(kFindChangeDocumentScopeWidgetID));
    d::Click(driver, W(kFindChangeStoryScopeWidgetID));
    EXPECT_TRUE(On(kFindChangeStoryScopeWidgetID));
    EXPECT_FALSE(On(kFindChangeSelectionScopeWidgetID));
    d::Click(driver, kCancel);
}

TEST_F(FindChangeDialogsTest, AnImportedListRunsOnOK)
{
    const std::string before = docs.Dump();
    d::Click(driver, W(kBatchTool));
    // The file mixes the cases of the parser: a byte order mark and "\r\n" are dropped, the comma
    // stays in the change text, a third column is ignored, and the line with an empty find is
    // skipped. Two pairs are left.
    Import(ListFile("list.csv", "\xEF\xBB\xBFtea\tcha\r\ncup\tmug,x\textra\n\tskip\n"));
    EXPECT_EQ(ListText(), "tea\tcha\rcup\tmug,x\r");
    EXPECT_THAT(d::ChooserLog(driver), testing::ElementsAre(testing::HasSubstr("CSV files(csv)")));
    d::Click(driver, kCancel);
    EXPECT_EQ(docs.Dump(), before);

    d::Click(driver, W(kBatchTool));
    Import(ListFile("list.txt", "tea\tcha\ncup\tmug\n"));
    d::Click(driver, kOK);
    EXPECT_EQ(docs.Text(story), "cha mug cha\r");
    // Both pairs belong to one undo step.
    EXPECT_EQ(docs.History(), std::vector<std::string>{"findchange"});
    InterfacePtr<IFindChangeOptions> options(GetExecutionContextSession(), UseDefaultIID());
    EXPECT_TRUE(options->GetFindString(0).IsEmpty());
}

TEST_F(FindChangeDialogsTest, AnEmptyListFileKeepsThePairsLoadedBefore)
{
    d::Click(driver, W(kFirstMatchTool));
    Import(ListFile("first.txt", "tea\t1\n"));
    // The file holds line ends only, so it yields no pairs. The list box goes blank, but the pair
    // from the first file still runs on OK.
    Import(ListFile("empty.txt", "\n\r\n"));
    EXPECT_EQ(ListText(), "");
    // Cancelling the chooser must not lose the loaded pair either.
    d::QueueChooserCancel(driver);
    d::Click(driver, W(kFindChangeImportWidgetID));
    d::Click(driver, kOK);
    // A first-match run changes one match for its pair, so the second "tea" stays.
    EXPECT_EQ(docs.Text(story), "1 cup tea\r");
}

TEST_F(FindChangeDialogsTest, AFailingRunIsRolledBack)
{
    const std::string before = docs.Dump();
    d::Click(driver, W(kBatchTool));
    // The bad pattern needs GREP mode; in text mode "(" would be searched for literally and the
    // run would not fail.
    d::Click(driver, W(kFindChangeGrepModeWidgetID));
    Import(ListFile("bad.txt", "tea\tcha\n(\tx\n"));
    d::Click(driver, kOK);
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_TRUE(docs.History().empty());
    // The first pair has already changed the text when the second fails, so an unchanged document
    // has to come from this rollback, which also leaves no undo step and shows no alert.
    EXPECT_THAT(docs.SequenceLog(), testing::Contains("rolled back \"findchange\" to its mark"));
    EXPECT_TRUE(d::AlertLog(driver).empty());
}

}  // namespace
