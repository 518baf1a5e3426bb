// Clearing style overrides: text runs of ticked paragraph and character styles, tables and cells of ticked
// table and cell styles, page items of ticked object styles (on spreads, master spreads, in groups and
// anchored in text); the run of the five groups with a failed group's sequence rolled back.
#include <gmock/gmock.h>

#include "Tables.h"
#include "TextBatchFixture.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IGeometry.h"
#include "host/document/ITable.h"
#include "host/document/ITextModel.h"
#include "tools/textbatch/ClearOverrides.h"

namespace d = host::driver;

namespace {

// Each test lays local overrides over styled text, tables or page items, hands a clearing function
// the ticked style UIDs, and reads effective values back to see which overrides went and which
// stayed. The shared story has a character run that crosses a paragraph border, so paragraph and
// character clearing can be told apart. Cancels are armed on the driver before the call they are
// to stop, and a stopped call must leave the document as it was. The last test drives the groups
// together and reads the undo history and the sequence log.
class ClearOverridesTest : public TextBatchTest {
protected:
    void SetUp() override
    {
        TextBatchTest::SetUp();
        body = styles.Create(kParagraphStyle, "Body");
        note = styles.Create(kParagraphStyle, "Note");
        strong = styles.Create(kCharacterStyle, "Strong");
        // With its closing return the text has 19 characters: "one two" and its return fill 0 to
        // 7, "three" and its return 8 to 13, "four" and the closing return 14 to 18. The indices
        // in the tests rest on this layout.
        frame = docs.AddTextFrame(1, PMRect(10, 10, 290, 200), "one two\rthree\rfour");
        story = docs.StoryOf(frame);
        styles.Apply(story, 0, 8, body, false);
        styles.Apply(story, 8, 19, note, false);
        styles.Apply(story, 4, 11, strong, false);  // "two\rthr", across two paragraphs
        // The overrides follow the styles so that they lie on top of them: a size on "one",
        // outside Strong, a size on the "h" of "three", inside Strong, and a scale on the whole
        // Body paragraph.
        styles.SetLocal(story, 0, 3, "point-size", "20");
        styles.SetLocal(story, 9, 10, "point-size", "30");
        styles.SetLocal(story, 0, 8, "x-scale", "0.5", true);
    }
    UIDList List(std::initializer_list<UID> uids) const
    {
        UIDList list(db);
        for (UID u : uids) list.Append(u);
        return list;
    }
    // Gives the colour in force, from the object style or from a local fill, so a cleared override
    // shows as the style's colour.
    std::string Fill(UID item) const
    {
        InterfacePtr<IGraphicStyle> style(Ref(item), UseDefaultIID());
        return style->GetFillColor();
    }

    UID body, note, strong, frame, story;
};

TEST_F(ClearOverridesTest, TextRunsOfTickedStylesLoseTheirOverrides)
{
    EXPECT_EQ(Run([&] { return ClearParagraphOverrides(List({body})); }), 0);
    EXPECT_EQ(styles.Effective(story, 1, "x-scale"), "1");
    EXPECT_EQ(styles.Effective(story, 1, "point-size"), "20") << "character overrides stay";
    // Index 9 has size 30 and lies in Strong; index 12 is in the same paragraph, past the run,
    // with no size of its own. Equal sizes at both show that the 30 has gone.
    EXPECT_EQ(Run([&] { return ClearCharacterOverrides(List({strong})); }), 0);
    // The Strong run spans both paragraphs and is applied again as a whole; text of no ticked style keeps its
    // overrides.
    EXPECT_EQ(styles.Effective(story, 9, "point-size"), styles.Effective(story, 12, "point-size"));
    EXPECT_EQ(styles.Effective(story, 1, "point-size"), "20");
    EXPECT_EQ(styles.StyleAt(story, 9, false), strong);
}

TEST_F(ClearOverridesTest, EmptyListsAndCancelsChangeNothing)
{
    const std::string before = docs.Dump();
    // The functions share one signature, so they can be looped over as plain pointers. An empty
    // list counts as success.
    for (auto clear : {ClearParagraphOverrides, ClearCharacterOverrides, ClearTableOverrides, ClearCellOverrides, ClearObjectStyleOverrides}) {
        EXPECT_EQ(Run([&] { return clear(UIDList(db)); }), 0);
    }
    EXPECT_EQ(docs.Dump(), before);
    // The object group walks every item even with no style ticked: its bar can be cancelled.
    d::CancelProgressAt(driver, 0, "Object Style");
    ExpectFailsUnchanged([&] { return ClearObjectStyleOverrides(UIDList(db)); });
}

TEST_F(ClearOverridesTest, TablesAndCellsOfTickedStyles)
{
    d::Tables tables(driver);
    const UID styled = tables.Insert(story, 0, 2, 2);
    const UID other = tables.Insert(story, 1, 1, 1);
    const UID grid = styles.Create(kTableStyle, "Grid");
    const UID plain = styles.Create(kTableStyle, "Plain");
    const UID shaded = styles.Create(kCellStyle, "Shaded");
    InterfacePtr<ITableCommands> styledCmds(Ref(styled), UseDefaultIID());
    InterfacePtr<ITableCommands> otherCmds(Ref(other), UseDefaultIID());
    ASSERT_EQ(styledCmds->ApplyTableStyle(grid), kSuccess);
    ASSERT_EQ(otherCmds->ApplyTableStyle(plain), kSuccess);
    // Both tables get the same row value but different table styles, so a difference afterwards
    // comes from which style was ticked.
    ASSERT_EQ(styledCmds->SetRowAttribute(RowRange{0, 2}, ClassID(0x1234), 7), kSuccess);
    ASSERT_EQ(otherCmds->SetRowAttribute(RowRange{0, 1}, ClassID(0x1234), 7), kSuccess);
    // Merging before the cell style goes on leaves three cells over four grid positions.
    tables.Merge(styled, 0, 0, 1, 2);
    ASSERT_EQ(styledCmds->ApplyCellStyle(GridArea{0, 0, 2, 2}, shaded), kSuccess);

    EXPECT_EQ(Run([&] { return ClearTableOverrides(List({grid})); }), 0);
    InterfacePtr<ITableModel> styledModel(Ref(styled), UseDefaultIID());
    InterfacePtr<ITableModel> otherModel(Ref(other), UseDefaultIID());
    EXPECT_EQ(styledModel->GetRowAttribute(1, ClassID(0x1234)), 0.0);
    EXPECT_EQ(otherModel->GetRowAttribute(0, ClassID(0x1234)), 7.0);
    // The merged cell covers two grid positions and is handled once; the cells keep their style.
    EXPECT_EQ(Run([&] { return ClearCellOverrides(List({shaded})); }), 0);
    InterfacePtr<ITableStyleAccess> access(Ref(styled), UseDefaultIID());
    EXPECT_EQ(access->GetCellStyle({0, 1}), shaded);
    EXPECT_EQ(access->GetCellStyle({1, 1}), shaded);
    d::CancelProgressAt(driver, 0, "Cell Style");
    ExpectFailsUnchanged([&] { return ClearCellOverrides(List({shaded})); });
}

TEST_F(ClearOverridesTest, PageItemsOfTickedObjectStylesWhereverTheyAre)
{
    const UID framed = styles.Create(kObjectStyle, "Framed");
    // The style fills with Cyan, read back as #00ffff, so red on an item is the local fill and
    // cyan means it was cleared.
    styles.SetAttribute(framed, "fill-swatch", std::to_string(styles.FindSwatch("Cyan").Get()));
    const UID loose = docs.AddRectangle(1, PMRect(10, 250, 40, 280));
    const UID grouped = docs.AddRectangle(1, PMRect(50, 250, 80, 280));
    docs.Group({grouped, docs.AddRectangle(1, PMRect(90, 250, 120, 280))});
    const UID untouched = docs.AddRectangle(1, PMRect(130, 250, 160, 280));
    // An item anchored in the text, reached through its story.
    const UID inText = docs.AddRectangle(1, PMRect(170, 250, 200, 280));
    InterfacePtr<ITextModel> model(Ref(story), UseDefaultIID());
    // These bytes are U+FFFC in UTF-8, the character that holds an object's place in text. It goes
    // in at 0 first, and the command then anchors the rectangle there through an empty range.
    const WideString anchor("\xEF\xBF\xBC");
    ASSERT_EQ(model->Insert(0, &anchor), kSuccess);
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kAnchorObjectCmdBoss));
    InterfacePtr<ITextRangeData>(cmd.get(), UseDefaultIID())->Set(0, 0);
    InterfacePtr<IUIDData>(cmd.get(), UseDefaultIID())->Set(Ref(inText));
    cmd->SetItemList(UIDList(Ref(story)));
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    UIDList anchored(db);
    CollectStoryItems(&anchored);
    EXPECT_EQ(anchored.Length(), 1);

    styles.ApplyObjectStyle({loose, grouped, inText}, framed);
    // The red must follow the object style to count as a local change. The untouched rectangle
    // gets it too but has no Framed style, so it stays red.
    for (UID item : {loose, grouped, untouched, inText}) docs.SetFill(item, "#ff0000");
    EXPECT_EQ(Run([&] { return ClearObjectStyleOverrides(List({framed})); }), 0);
    EXPECT_EQ(Fill(loose), "#00ffff");
    EXPECT_EQ(Fill(grouped), "#00ffff");
    EXPECT_EQ(Fill(inText), "#00ffff");
    EXPECT_EQ(Fill(untouched), "#ff0000");
    d::CancelProgressAt(driver, 1, "Object Style");
    ExpectFailsUnchanged([&] { return ClearObjectStyleOverrides(List({framed})); });
}

TEST_F(ClearOverridesTest, AFailedGroupRollsBackItsSequenceAndTheRestRunInANewOne)
{
    const UID framed = styles.Create(kObjectStyle, "Framed");
    styles.SetAttribute(framed, "fill-swatch", std::to_string(styles.FindSwatch("Cyan").Get()));
    const UID item = docs.AddRectangle(1, PMRect(10, 250, 40, 280));
    styles.ApplyObjectStyle({item}, framed);
    docs.SetFill(item, "#ff0000");
    d::ClearLogs(driver);
    d::CancelProgressAt(driver, 0, "Char Style");
    // An empty optional is a group that is off; 0, 1 and 4 are the paragraph, character and object
    // groups.
    std::optional<UIDList> groups[kOverrideGroupCount];
    groups[0] = List({body});
    groups[1] = List({strong});
    groups[4] = List({framed});
    RunClearOverrideGroups(groups);
    // The paragraph group's work went with the cancelled character group; the object group ran after.
    EXPECT_EQ(styles.Effective(story, 1, "x-scale"), "0.5");
    EXPECT_EQ(Fill(item), "#00ffff");
    const auto history = docs.History();
    EXPECT_EQ(history.back(), "clear override");
    // Two sequences ran, but the one rolled back leaves no undo step, so the name occurs once.
    EXPECT_EQ(std::count(history.begin(), history.end(), "clear override"), 1);
    // The failed sequence is ended first and then rolled back to its mark; the second end belongs
    // to the sequence of the remaining groups.
    EXPECT_THAT(docs.SequenceLog(), testing::ElementsAre("ended \"clear override\"", "rolled back \"clear override\" to its mark",
                                                         "ended \"clear override\""));
    EXPECT_EQ(docs.OpenSequences(), 0);

    // Every group off: one sequence, nothing changed.
    const std::string before = docs.Dump();
    d::ClearLogs(driver);
    std::optional<UIDList> none[kOverrideGroupCount];
    RunClearOverrideGroups(none);
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_THAT(docs.SequenceLog(), testing::ElementsAre("ended \"clear override\""));
}

}  // namespace
