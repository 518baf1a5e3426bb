// The character pattern through the loaded plug-in: the opening checks, one row per shape, and the styles
// given to the characters of the key frame by the shape they lie in.
#include <gtest/gtest.h>

#include "Documents.h"
#include "UIDriver.h"
#include "host/core/InterfacePtr.h"
#include "host/document/DocumentIDs.h"
#include "host/document/ITextModel.h"
#include "host/ui/IControlView.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetListData.h"
#include "plugin/GalleywareID.h"

namespace d = host::driver;

namespace {

class CharPatternTest : public testing::Test {
protected:
    void SetUp() override
    {
        driver.LoadAll();
        db = docs.New("Pattern", 600, 800);
        docs.AddSpread(1);
        // Twelve-point characters half an em wide: the first line's glyph centres lie at x = 103, 109, 115, ...
        // and y = 108.4.
        frame = docs.AddTextFrame(1, PMRect(100, 100, 300, 200), "ABCDEFGH");
        story = docs.StoryOf(frame);
        back = docs.AddRectangle(1, PMRect(100, 100, 118, 130));  // characters 0 to 2
        front = docs.AddRectangle(1, PMRect(112, 100, 130, 130));  // characters 2 to 4, in front
    }
    void TearDown() override
    {
        try {
            d::CloseWindow(driver, {kCharPatternListWidgetID, ""});
        } catch (const d::UIError&) {
        }
        EXPECT_EQ(driver.UnloadAll(), std::vector<std::string>());
    }
    void Open() { d::Click(driver, {WidgetID(kGalleywarePrefix + 0x318), ""}); }
    void OpenFromToolbox()
    {
        d::ChooseAction(driver, kActionOpenToolbox);
        Open();
    }
    IPMUnknown* List() { return d::ShownWidget(driver, {kCharPatternListWidgetID, ""}); }
    void SetRowStyles(std::initializer_list<uint32> uids)
    {
        InterfacePtr<IWidgetUIDList> styles(List(), UseDefaultIID());
        UIDList list(db);
        for (uint32 u : uids) list.Append(UID(u));
        styles->Set(list);
    }
    std::vector<uint32> CharacterStyles()
    {
        InterfacePtr<ITextModel> text(UIDRef(db, story), UseDefaultIID());
        std::vector<uint32> out;
        for (int32 i = 0; i < 8; ++i) out.push_back(text->GetStyleAt(i, kCharAttrStrandBoss).Get());
        return out;
    }

    d::Driver driver;
    d::Documents docs{driver};
    IDataBase* db = nullptr;
    UID frame, story, back, front;
};

TEST_F(CharPatternTest, OpeningChecksSayWhatIsMissingAndCloseTheDialog)
{
    struct Case {
        std::function<void()> select;
        const char* alert;
    };
    for (const Case& c : {Case{[&] { docs.Deselect(); }, "information: Select a text frame and the shapes first."},
                          Case{[&] { docs.SelectItems({frame, back}); }, "information: Make the text frame the key object of the selection."},
                          Case{[&] { docs.SelectItems({frame, back}, back); }, "information: The key object must be a text frame."}}) {
        c.select();
        d::ClearLogs(driver);
        OpenFromToolbox();
        EXPECT_EQ(d::AlertLog(driver), std::vector<std::string>{c.alert});
        for (const std::string& w : d::Windows(driver)) EXPECT_EQ(w.find("0x2E5148"), std::string::npos) << w;
        d::CloseWindow(driver, {kToolListWidgetID, ""});
    }
}

TEST_F(CharPatternTest, FrontMostShapeWinsAndRowsFollowTheFrontToBackOrder)
{
    docs.SelectItems({frame, back, front}, frame);
    OpenFromToolbox();
    InterfacePtr<ITreeViewMgr> rows(List(), UseDefaultIID());
    ASSERT_EQ(rows->GetRowCount(), 2);
    // Row 1 is the front shape, row 2 the one behind it.
    SetRowStyles({50, 60});
    d::Click(driver, {kOKButtonWidgetID, ""});
    EXPECT_EQ(CharacterStyles(), (std::vector<uint32>{60, 60, 50, 50, 50, 0, 0, 0}));
    EXPECT_EQ(docs.History().back(), "CharPattern");
}

TEST_F(CharPatternTest, CharacterByCharacterGivesTheSameStylesAndCancelChangesNothing)
{
    docs.SelectItems({frame, back, front}, frame);
    OpenFromToolbox();
    SetRowStyles({50, 60});
    d::SetChecked(driver, {kCharPatternPerCharWidgetID, ""}, true);
    d::CancelProgressAt(driver, 3, "Creat");
    const std::string before = docs.Dump();
    d::Click(driver, {kOKButtonWidgetID, ""});
    EXPECT_EQ(docs.Dump(), before) << "cancelled half way: nothing stays";
    EXPECT_TRUE(docs.History().empty());
    Open();
    SetRowStyles({50, 60});
    d::SetChecked(driver, {kCharPatternPerCharWidgetID, ""}, true);
    d::Click(driver, {kOKButtonWidgetID, ""});
    EXPECT_EQ(CharacterStyles(), (std::vector<uint32>{60, 60, 50, 50, 50, 0, 0, 0}));
}

TEST_F(CharPatternTest, OnlyTheKeyFrameSelectedGivesNoRowsAndChangesNothing)
{
    docs.SelectItems({frame}, frame);
    OpenFromToolbox();
    InterfacePtr<ITreeViewMgr> rows(List(), UseDefaultIID());
    EXPECT_EQ(rows->GetRowCount(), 0);
    const std::string before = docs.Dump();
    d::Click(driver, {kOKButtonWidgetID, ""});
    EXPECT_EQ(docs.Dump(), before);
}

}  // namespace
