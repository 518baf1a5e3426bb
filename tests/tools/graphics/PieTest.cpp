// The pie tool: the typed values, the list's rows edited in place, and the draw's refusals.
#include <gtest/gtest.h>

#include <cmath>

#include "Documents.h"
#include "Styles.h"
#include "host/document/IHierarchy.h"
#include "host/document/IGeometry.h"
#include "host/styles/IStyleListData.h"
#include "host/styles/IStyles.h"
#include "UIDriver.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/ISpread.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ListData.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetListData.h"
#include "common/ids/GalleywareID.h"
#include "tools/graphics/tool/PieValues.h"

namespace d = host::driver;

namespace {

std::vector<double> Parse(const char* utf8)
{
    std::vector<double> out;
    for (const PMReal& v : ParsePieValues(PMString(utf8))) out.push_back(ToDouble(v));
    return out;
}

TEST(ParsePieValues, TokensBetweenWhiteSpaceAndOnlyNumbersFromZeroUp)
{
    struct Case {
        const char* text;
        std::vector<double> values;
    };
    for (const Case& c : {Case{"30 20 50", {30, 20, 50}}, Case{" 10  -5 7\t3 ", {10, 7, 3}}, Case{"10 7 -3", {10, 7}},
                          Case{"-4", {}}, Case{"", {}}, Case{" \t ", {}}, Case{"0 1e2", {0, 100}}, Case{"abc 5 1,5", {5}},
                          Case{"4\u30002\n8", {4, 2, 8}}}) {
        EXPECT_EQ(Parse(c.text), c.values) << c.text;
    }
}

class PieTest : public testing::Test {
protected:
    void SetUp() override
    {
        driver.LoadAll();
        db = docs.New("Pie", 600, 800);
        docs.AddSpread(1);
        d::ChooseAction(driver, kActionOpenToolbox);
        d::Click(driver, {WidgetID(kGalleywarePrefix + 0x302), ""});
        d::CloseWindow(driver, {kToolListWidgetID, ""});
    }
    void TearDown() override
    {
        d::CloseWindow(driver, {kPieListWidgetID, ""});
        EXPECT_EQ(driver.UnloadAll(), std::vector<std::string>());
    }
    ITreeViewMgr* List()
    {
        InterfacePtr<ITreeViewMgr> list(d::ShownWidget(driver, {kPieListWidgetID, ""}), UseDefaultIID());
        return list.get();
    }
    void TypeValues(const std::string& text)
    {
        d::TypeText(driver, {kPieTextWidgetID, ""}, text);
        d::Click(driver, {kPieParseWidgetID, ""});
    }
    std::vector<double> Values()
    {
        InterfacePtr<IWidgetRealList> values(List(), UseDefaultIID());
        std::vector<double> out;
        for (const PMReal& v : values->Get()) out.push_back(ToDouble(v));
        return out;
    }
    std::vector<uint32> Styles()
    {
        InterfacePtr<IWidgetUIDList> styles(List(), UseDefaultIID());
        std::vector<uint32> out;
        for (UID u : styles->Get()) out.push_back(u.Get());
        return out;
    }
    std::vector<int32> RowNumbers()
    {
        InterfacePtr<IWidgetIntList> rows(List(), UseDefaultIID());
        return std::vector<int32>(rows->Get().begin(), rows->Get().end());
    }
    // The widget `id` in list row `row` (row 0 is the header).
    IControlView* InRow(int32 row, WidgetID id)
    {
        InterfacePtr<IPanelControlData> panel(List()->GetRowWidget(row), UseDefaultIID());
        return panel ? panel->FindWidget(id) : nullptr;
    }
    void ClickInRow(int32 row, WidgetID id)
    {
        InterfacePtr<IBooleanControlData> button(InRow(row, id), UseDefaultIID());
        ASSERT_TRUE(button);
        button->Select(kTrue, kTrue);
    }
    std::string TextInRow(int32 row, WidgetID id)
    {
        InterfacePtr<ITextControlData> text(InRow(row, id), UseDefaultIID());
        return text ? text->GetDisplayString().GetUTF8String() : "";
    }
    void SetStyles(const std::vector<uint32>& uids)
    {
        InterfacePtr<IWidgetUIDList> styles(List(), UseDefaultIID());
        UIDList list(db);
        for (uint32 u : uids) list.Append(UID(u));
        styles->Set(list);
    }

    // Chooses an object style in a row's drop-down (row 0 is the header), as the user does.
    void ChooseStyle(int32 row, UID style)
    {
        InterfacePtr<IStyleListData> dropDown(InRow(row, kPieRowStyleWidgetID), UseDefaultIID());
        ASSERT_TRUE(dropDown);
        dropDown->SelectByUID(style, kTrue, kTrue);
    }
    UID SelectedStyle(int32 row)
    {
        InterfacePtr<IStyleListData> dropDown(InRow(row, kPieRowStyleWidgetID), UseDefaultIID());
        return dropDown ? dropDown->GetSelectedUID() : kInvalidUID;
    }
    // The page items of the first layer of the first spread, with their object styles.
    std::vector<std::pair<UID, UID>> ItemsAndStyles() { return ItemsAndStylesOf(db); }
    std::vector<std::pair<UID, UID>> ItemsAndStylesOf(IDataBase* db)
    {
        InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), UseDefaultIID());
        InterfacePtr<ISpread> spread(db, spreads->GetNthSpreadUID(0), UseDefaultIID());
        InterfacePtr<ILayerList> layers(db, db->GetRootUID(), UseDefaultIID());
        InterfacePtr<IHierarchy> layer(db, spread->QuerySpreadLayerUID(layers->GetNthLayerUID(0)), UseDefaultIID());
        std::vector<std::pair<UID, UID>> out;
        for (int32 i = 0; i < layer->GetChildCount(); ++i) {
            InterfacePtr<IObjectStyleRef> style(db, layer->GetChildUID(i), UseDefaultIID());
            out.emplace_back(layer->GetChildUID(i), style ? style->GetObjectStyleUID() : kInvalidUID);
        }
        return out;
    }

    // Draws without an alert: one piece per row in `db`, in the rows' styles.
    void ExpectDrawnIn(IDataBase* db, const std::vector<UID>& rowStyles)
    {
        d::ClearLogs(driver);
        d::Click(driver, {kPieDrawWidgetID, ""});
        EXPECT_TRUE(d::AlertLog(driver).empty());
        std::vector<UID> drawn;
        for (const auto& [item, style] : ItemsAndStylesOf(db)) drawn.push_back(style);
        EXPECT_EQ(drawn, rowStyles);
    }

    d::Driver driver;
    d::Documents docs{driver};
    d::Styles styles{driver};
    IDataBase* db = nullptr;
};

TEST_F(PieTest, TypedValuesMakeTheRowsAndKeepTheStylesByPosition)
{
    ASSERT_EQ(List()->GetRowCount(), 1) << "the header row alone";
    EXPECT_EQ(TextInRow(0, kPieRowNumberWidgetID), "ID");
    EXPECT_EQ(TextInRow(0, kPieRowValueWidgetID), "Val");
    EXPECT_FALSE(InRow(0, kPieRowRemoveWidgetID)->IsEnabled());
    EXPECT_TRUE(InRow(0, kPieRowAddWidgetID)->IsEnabled());

    TypeValues("30 20 50");
    EXPECT_EQ(Values(), (std::vector<double>{30, 20, 50}));
    EXPECT_EQ(RowNumbers(), (std::vector<int32>{0, 1, 2}));
    ASSERT_EQ(List()->GetRowCount(), 4);
    EXPECT_EQ(TextInRow(3, kPieRowNumberWidgetID), "3");
    EXPECT_EQ(TextInRow(2, kPieRowValueWidgetID), "20");

    SetStyles({7, 8, 9});
    TypeValues("1 2 3 4");
    EXPECT_EQ(Styles(), (std::vector<uint32>{7, 8, 9, 0}));
    TypeValues("5");
    EXPECT_EQ(Styles(), (std::vector<uint32>{7}));
}

TEST_F(PieTest, RowsAreAddedAndRemovedInPlace)
{
    TypeValues("10 20 30");
    SetStyles({1, 2, 3});
    ClickInRow(2, kPieRowAddWidgetID);  // the second value's row
    EXPECT_EQ(Values(), (std::vector<double>{10, 20, 0, 30}));
    EXPECT_EQ(Styles(), (std::vector<uint32>{1, 2, 0, 3}));
    EXPECT_EQ(RowNumbers(), (std::vector<int32>{0, 1, 2, 3}));
    EXPECT_EQ(List()->GetRowCount(), 5);
    ClickInRow(0, kPieRowAddWidgetID);  // the header's: a new first row
    EXPECT_EQ(Values(), (std::vector<double>{0, 10, 20, 0, 30}));
    ClickInRow(2, kPieRowRemoveWidgetID);
    EXPECT_EQ(Values(), (std::vector<double>{0, 20, 0, 30}));
    EXPECT_EQ(Styles(), (std::vector<uint32>{0, 2, 0, 3}));
    EXPECT_EQ(RowNumbers(), (std::vector<int32>{0, 1, 2, 3}));
}

TEST_F(PieTest, TypedRowValuesAreStoredAsTyped)
{
    TypeValues("10 20");
    InterfacePtr<ITextControlData> box(InRow(2, kPieRowValueWidgetID), UseDefaultIID());
    box->SetString("-5", kTrue, kTrue);
    EXPECT_EQ(Values(), (std::vector<double>{10, -5}));
}

TEST_F(PieTest, SectorsTakeTheirRowsStylesAndRedrawReplacesTheLastChart)
{
    const UID a = styles.Create(kObjectStyle, "A"), c = styles.Create(kObjectStyle, "C");
    docs.SetVisibleArea(PMRect(0, 0, 600, 800));
    TypeValues("30 0 70 5");
    ChooseStyle(1, a);
    ChooseStyle(3, c);
    ChooseStyle(4, c);
    EXPECT_EQ(Styles(), (std::vector<uint32>{a.Get(), 0, c.Get(), c.Get()}));
    d::Click(driver, {kPieDrawWidgetID, ""});
    EXPECT_EQ(docs.History().back(), "Pie");
    auto items = ItemsAndStyles();
    ASSERT_EQ(items.size(), 3u) << "the row of value 0 takes no part";
    EXPECT_EQ(items[0].second, a);
    EXPECT_EQ(items[1].second, c);
    // Each sector reaches out to the outer radius 100 around the view's centre (300, 400).
    InterfacePtr<IPathGeometry> first(db, items[0].first, UseDefaultIID());
    const PMPoint p = first->GetNthPoint(0, 0).anchor;
    EXPECT_NEAR(std::hypot(ToDouble(p.X()) - 300, ToDouble(p.Y()) - 400), 100.0, 1e-9);

    // The user deletes one piece; the redraw deletes the rest and draws the chart again.
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
    remove->SetItemList(UIDList(UIDRef(db, items[1].first)));
    ASSERT_EQ(CmdUtils::ProcessCommand(remove.get()), kSuccess);
    d::Click(driver, {kPieRedrawWidgetID, ""});
    const auto again = ItemsAndStyles();
    ASSERT_EQ(again.size(), 3u);
    for (std::size_t i = 0; i < again.size(); ++i) EXPECT_GT(again[i].first.Get(), items[2].first.Get()) << "all new";
}

TEST_F(PieTest, OneCountedValueMakesARingOfTwoPaths)
{
    const UID a = styles.Create(kObjectStyle, "A");
    TypeValues("0 12");
    ChooseStyle(2, a);
    d::Click(driver, {kPieDrawWidgetID, ""});
    const auto items = ItemsAndStyles();
    ASSERT_EQ(items.size(), 1u);
    InterfacePtr<IPathGeometry> ring(db, items[0].first, UseDefaultIID());
    EXPECT_EQ(ring->GetNumPaths(), 2);
    EXPECT_EQ(items[0].second, a);
}

TEST_F(PieTest, DrawsThatCannotBeMadeLeaveTheDocumentAsItWas)
{
    const std::string before = docs.Dump();
    d::Click(driver, {kPieDrawWidgetID, ""});  // no values
    TypeValues("0 -1");
    d::Click(driver, {kPieDrawWidgetID, ""});  // no value counts
    TypeValues("30 70");
    d::TypeText(driver, {kPieFirstRadiusWidgetID, ""}, "40");
    d::TypeText(driver, {kPieSecondRadiusWidgetID, ""}, "40");
    d::Click(driver, {kPieDrawWidgetID, ""});  // equal radii
    d::TypeText(driver, {kPieSecondRadiusWidgetID, ""}, "100");
    d::Click(driver, {kPieRedrawWidgetID, ""});  // rows without a style
    const UID a = styles.Create(kObjectStyle, "A");
    const std::string styled = docs.Dump();
    const auto history = docs.History();
    ChooseStyle(1, a);
    d::Click(driver, {kPieDrawWidgetID, ""});  // the second row has none: its sector fails, the first goes too
    EXPECT_EQ(docs.Dump(), styled);
    EXPECT_EQ(docs.History(), history);
    EXPECT_NE(before, styled);
    EXPECT_TRUE(d::AlertLog(driver).empty());
}

// A draw looks the rows' styles up by name in the front document as it is at the draw: a style made after the
// document came to the front, chosen in the rows, draws; one the document lacks at the draw stops it.
TEST_F(PieTest, AStyleMadeAfterItsDocumentCameToTheFrontDraws)
{
    const UID red = styles.Create(kObjectStyle, "Red");
    TypeValues("30 70");
    ChooseStyle(1, red);
    IDataBase* other = docs.New("Other", 600, 800);
    docs.AddSpread(1);
    docs.SetVisibleArea(PMRect(0, 0, 600, 800));
    const std::string empty = docs.Dump();
    d::ClearLogs(driver);
    d::Click(driver, {kPieDrawWidgetID, ""});
    EXPECT_EQ(d::AlertLog(driver), std::vector<std::string>{"information: The object style \"Red\" is not in the front document."});
    EXPECT_EQ(docs.Dump(), empty);

    const UID otherRed = styles.Create(kObjectStyle, "Red");
    const UID blue = styles.Create(kObjectStyle, "Blue");
    d::Click(driver, {kPieRefreshWidgetID, ""});
    ChooseStyle(2, blue);
    ChooseStyle(1, otherRed);
    ExpectDrawnIn(other, {otherRed, blue});
}

// The rows keep their styles by name: when another document comes to the front they take its styles of those
// names, their drop-downs list its styles, and a draw that needs a style it lacks stops with an alert naming it.
TEST_F(PieTest, RowsFollowTheFrontDocumentAndADrawStopsOnAStyleItLacks)
{
    const UID a = styles.Create(kObjectStyle, "A"), c = styles.Create(kObjectStyle, "C");
    TypeValues("30 70");
    ChooseStyle(1, a);
    ChooseStyle(2, c);

    IDataBase* other = docs.New("Other", 600, 800);
    docs.AddSpread(1);
    const UID otherB = styles.Create(kObjectStyle, "B");
    styles.Create(kObjectStyle, "Filler");
    const UID otherC = styles.Create(kObjectStyle, "C");
    ASSERT_NE(otherC, c);
    // Styles made after the document came to the front are listed once the rows are built again.
    d::Click(driver, {kPieRefreshWidgetID, ""});
    EXPECT_EQ(Styles(), (std::vector<uint32>{0, otherC.Get()}));
    EXPECT_EQ(SelectedStyle(2), otherC);

    const std::string before = docs.Dump();
    const auto history = docs.History();
    d::ClearLogs(driver);
    d::Click(driver, {kPieDrawWidgetID, ""});
    EXPECT_EQ(d::AlertLog(driver), std::vector<std::string>{"information: The object style \"A\" is not in the front document."});
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_EQ(docs.History(), history);

    ChooseStyle(1, otherB);
    EXPECT_EQ(SelectedStyle(1), otherB);
    ExpectDrawnIn(other, {otherB, otherC});

    // Back in the first document "C" is its own again, and "B" is missing there.
    docs.BringToFront(db);
    EXPECT_EQ(Styles(), (std::vector<uint32>{0, c.Get()}));
    EXPECT_EQ(SelectedStyle(2), c);
    const std::string first = docs.Dump();
    d::ClearLogs(driver);
    d::Click(driver, {kPieDrawWidgetID, ""});
    EXPECT_EQ(d::AlertLog(driver), std::vector<std::string>{"information: The object style \"B\" is not in the front document."});
    EXPECT_EQ(docs.Dump(), first);

    // Closing the document the list was made in leaves the names to go by.
    docs.Close();
    ASSERT_EQ(docs.Front(), other);
    EXPECT_EQ(Styles(), (std::vector<uint32>{otherB.Get(), otherC.Get()}));
}

}  // namespace
