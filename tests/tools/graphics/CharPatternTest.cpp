// The character pattern through the loaded plug-in: the opening checks, one row per shape, and the styles
// given to the characters of the key frame by the shape they lie in.
#include <gtest/gtest.h>

#include "Documents.h"
#include "Fonts.h"
#include "Styles.h"
#include "host/styles/IStyleListData.h"
#include "host/ui/IPanelControlData.h"
#include "UIDriver.h"
#include "host/core/InterfacePtr.h"
#include "host/document/DocumentIDs.h"
#include "host/document/ITextModel.h"
#include "host/ui/IControlView.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetListData.h"
#include "common/ids/GalleywareID.h"

namespace d = host::driver;

namespace {

class CharPatternTest : public testing::Test {
protected:
    void SetUp() override
    {
        driver.LoadAll();
        d::SetFontFolder(driver, GALLEY_SOURCE_DIR "/tests/fixtures/fixed-font");
        db = docs.New("Pattern", 600, 800);
        docs.AddSpread(1);
        // Twelve-point characters half an em wide: the first line's glyph centres lie at x = 103, 109, 115, ...
        // and y = 108.4.
        frame = docs.AddTextFrame(1, PMRect(100, 100, 300, 200), "ABCDEFGH");
        story = docs.StoryOf(frame);
        back = docs.AddRectangle(1, PMRect(100, 100, 118, 130));  // characters 0 to 2
        front = docs.AddRectangle(1, PMRect(112, 100, 130, 130));  // characters 2 to 4, in front
        red = styles.Create(kCharacterStyle, "Red");
        blue = styles.Create(kCharacterStyle, "Blue");
        root = styles.Root(kCharacterStyle);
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
    // Chooses a style in each row's drop-down, as the user does.
    void ChooseRowStyles(std::initializer_list<UID> uids)
    {
        InterfacePtr<ITreeViewMgr> rows(List(), UseDefaultIID());
        int32 row = 0;
        for (UID uid : uids) {
            InterfacePtr<IPanelControlData> panel(rows->GetRowWidget(row++), UseDefaultIID());
            InterfacePtr<IStyleListData> dropDown(panel->FindWidget(kCharPatternRowStyleWidgetID), UseDefaultIID());
            ASSERT_TRUE(dropDown);
            dropDown->SelectByUID(uid, kTrue, kTrue);
        }
    }
    std::vector<uint32> RowStyles()
    {
        InterfacePtr<IWidgetUIDList> list(List(), UseDefaultIID());
        std::vector<uint32> out;
        for (UID u : list->Get()) out.push_back(u.Get());
        return out;
    }
    std::vector<UID> CharacterStyles()
    {
        std::vector<UID> out;
        for (int32 i = 0; i < 8; ++i) out.push_back(styles.StyleAt(story, i, false));
        return out;
    }

    d::Driver driver;
    d::Documents docs{driver};
    d::Styles styles{driver};
    IDataBase* db = nullptr;
    UID frame, story, back, front, red, blue, root;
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
        for (const std::string& w : d::Windows(driver)) EXPECT_EQ(w.find("0x2E51A8"), std::string::npos) << w;
        d::CloseWindow(driver, {kToolListWidgetID, ""});
    }
}

TEST_F(CharPatternTest, FrontMostShapeWinsAndRowsFollowTheFrontToBackOrder)
{
    docs.SelectItems({frame, back, front}, frame);
    OpenFromToolbox();
    InterfacePtr<ITreeViewMgr> rows(List(), UseDefaultIID());
    ASSERT_EQ(rows->GetRowCount(), 2);
    EXPECT_EQ(RowStyles(), (std::vector<uint32>{0, 0})) << "nothing stored before the user chooses";
    // Row 1 is the front shape, row 2 the one behind it.
    ChooseRowStyles({red, blue});
    EXPECT_EQ(RowStyles(), (std::vector<uint32>{red.Get(), blue.Get()}));
    d::Click(driver, {kOKButtonWidgetID, ""});
    EXPECT_EQ(CharacterStyles(), (std::vector<UID>{blue, blue, red, red, red, root, root, root}));
    EXPECT_EQ(docs.History().back(), "CharPattern");
}

TEST_F(CharPatternTest, CharacterByCharacterGivesTheSameStylesAndCancelChangesNothing)
{
    docs.SelectItems({frame, back, front}, frame);
    OpenFromToolbox();
    ChooseRowStyles({red, blue});
    d::SetChecked(driver, {kCharPatternPerCharWidgetID, ""}, true);
    d::CancelProgressAt(driver, 3, "Creat");
    const std::string before = docs.Dump();
    const auto history = docs.History();
    d::Click(driver, {kOKButtonWidgetID, ""});
    EXPECT_EQ(docs.Dump(), before) << "cancelled half way: nothing stays";
    EXPECT_EQ(docs.History(), history);
    Open();
    ChooseRowStyles({red, blue});
    d::SetChecked(driver, {kCharPatternPerCharWidgetID, ""}, true);
    d::Click(driver, {kOKButtonWidgetID, ""});
    EXPECT_EQ(CharacterStyles(), (std::vector<UID>{blue, blue, red, red, red, root, root, root}));
}

TEST_F(CharPatternTest, ARowNeverChosenHandsNoStyleToItsCharacters)
{
    styles.Apply(story, 0, 8, blue, false);
    docs.SelectItems({frame, back, front}, frame);
    OpenFromToolbox();
    ChooseRowStyles({red});  // the second row keeps UID 0
    d::Click(driver, {kOKButtonWidgetID, ""});
    EXPECT_EQ(CharacterStyles(), (std::vector<UID>{root, root, red, red, red, blue, blue, blue}));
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
