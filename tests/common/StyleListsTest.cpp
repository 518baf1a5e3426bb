// Style and swatch drop-downs filled from the front document, and applying object styles.
#include "common/StyleLists.h"
#include "host/core/CreateObject.h"
#include "host/core/InterfacePtr.h"
#include "host/styles/IStyleListData.h"
#include "host/styles/IStyles.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ListData.h"
#include "tests/host/DocumentFixture.h"

namespace {

constexpr WidgetID kStyles{101}, kGroups{102}, kSwatches{103};

class StyleListsTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        panel.reset(static_cast<IPanelControlData*>(CreateObject(kPanelWidgetBoss, IID_IPANELCONTROLDATA)));
        for (auto [cls, id] : {std::pair{kStyleDropDownWidgetBoss, kStyles}, std::pair{kStyleGroupDropDownWidgetBoss, kGroups},
                               std::pair{kSwatchDropDownWidgetBoss, kSwatches}}) {
            InterfacePtr<IControlView> view(static_cast<IControlView*>(CreateObject(cls, IID_ICONTROLVIEW)));
            view->SetWidgetID(id);
            panel->AddWidget(view.get());
        }
    }
    // The rows of a drop-down as people see them: "name" or "(name)" for a disabled row, "*" on the selected.
    std::vector<std::string> Rows(WidgetID id) const
    {
        IControlView* dropDown = panel->FindWidget(id);
        InterfacePtr<IStringListControlData> entries(dropDown, UseDefaultIID());
        InterfacePtr<IDropDownListController> controller(dropDown, UseDefaultIID());
        InterfacePtr<IPanelControlData> rowWidgets(dropDown, UseDefaultIID());
        std::vector<std::string> out;
        for (int32 n = 0; n < entries->Length(); ++n) {
            std::string text = entries->GetString(n).GetUTF8String();
            if (rowWidgets && n < rowWidgets->Length()) {
                InterfacePtr<ITextControlData> row(rowWidgets->GetWidget(n), UseDefaultIID());
                text = row->GetString().GetUTF8String();
            }
            if (!entries->IsStringEnabled(n)) text = "(" + text + ")";
            if (controller->GetSelected() == n) text += "*";
            out.push_back(text);
        }
        return out;
    }

    InterfacePtr<IPanelControlData> panel;
};

TEST_F(StyleListsTest, GroupDropDownWalksNestedGroupsAndDisablesGroupRows)
{
    const UID a = styles.Create(kTableStyle, "A");
    styles.CreateGroup(kTableStyle, "G");
    styles.CreateGroup(kTableStyle, "H", "G");
    const UID d = styles.Create(kTableStyle, "D", "", "H");
    const UID b = styles.Create(kTableStyle, "B");
    const UID c = styles.Create(kTableStyle, "C", "", "G");

    FillStyleGroupDropDown(panel.get(), kGroups, kTableStyleGroupIID, UID());
    EXPECT_EQ(Rows(kGroups), (std::vector<std::string>{"[No table style]*", "A", "(G)", "(H)", "D", "C", "B"}));
    EXPECT_EQ(GetSelectedStyle(panel.get(), kGroups), styles.Root(kTableStyle));

    FillStyleGroupDropDown(panel.get(), kGroups, kTableStyleGroupIID, c);  // refilled, not added to
    EXPECT_EQ(Rows(kGroups), (std::vector<std::string>{"[No table style]", "A", "(G)", "(H)", "D", "C*", "B"}));
    EXPECT_EQ(GetSelectedStyle(panel.get(), kGroups), c);

    FillStyleGroupDropDown(panel.get(), kGroups, kCellStyleGroupIID, UID());
    EXPECT_EQ(Rows(kGroups), (std::vector<std::string>{"[None]*"}));
    (void)a, (void)b, (void)d;
}

TEST_F(StyleListsTest, StyleDropDownSelectsThePreferredStyleOrTheRoot)
{
    const UID body = styles.Create(kParagraphStyle, "Body");
    const UID emphasis = styles.Create(kCharacterStyle, "Emphasis");
    FillStyleDropDown(panel.get(), kStyles, kParaStyleGroupIID, UID());
    EXPECT_EQ(Rows(kStyles), (std::vector<std::string>{"[No paragraph style]*", "Body"}));
    FillStyleDropDown(panel.get(), kStyles, kParaStyleGroupIID, body);
    EXPECT_EQ(GetSelectedStyle(panel.get(), kStyles), body);
    FillStyleDropDown(panel.get(), kStyles, kParaStyleGroupIID, emphasis);  // not a paragraph style
    EXPECT_EQ(GetSelectedStyle(panel.get(), kStyles), styles.Root(kParagraphStyle));
    FillStyleDropDown(panel.get(), kStyles, kCharStyleGroupIID, emphasis);
    EXPECT_EQ(Rows(kStyles), (std::vector<std::string>{"[None]", "Emphasis*"}));
}

TEST_F(StyleListsTest, SwatchDropDownLeavesOutNone)
{
    styles.CreateSwatch("Red", "rgb", {1, 0, 0});
    FillSwatchDropDown(panel.get(), kSwatches, kFalse);
    EXPECT_EQ(Rows(kSwatches), (std::vector<std::string>{"Registration*", "Paper", "Black", "Cyan", "Magenta", "Yellow", "Red"}));
    SelectSwatchInDropDown(panel.get(), kSwatches, styles.FindSwatch("Black"), kFalse);
    EXPECT_EQ(GetSelectedSwatch(panel.get(), kSwatches), styles.FindSwatch("Black"));

    // Without a document the drop-down stays as it was.
    docs.Close();
    FillSwatchDropDown(panel.get(), kSwatches, kFalse);
    EXPECT_EQ(Rows(kSwatches).size(), 7u);
}

TEST_F(StyleListsTest, MissingWidgetsGiveNeutralValues)
{
    EXPECT_EQ(GetSelectedStyle(panel.get(), WidgetID(999)), kInvalidUID);
    EXPECT_EQ(GetSelectedSwatch(panel.get(), WidgetID(999)), kInvalidUID);
    EXPECT_EQ(GetSelectedStyle(nullptr, kStyles), kInvalidUID);
    FillStyleDropDown(panel.get(), WidgetID(999), kParaStyleGroupIID, UID());
    FillStyleGroupDropDown(panel.get(), kStyles, kTableStyleGroupIID, UID());  // not a group drop-down
    EXPECT_TRUE(Rows(kStyles).empty());
}

TEST_F(StyleListsTest, ObjectStylesApplyOnlyAsObjectStyles)
{
    const UID item = docs.AddRectangle(1, PMRect(0, 0, 10, 10));
    const UID framed = styles.Create(kObjectStyle, "Framed");
    styles.SetAttribute(framed, "stroke-weight", "3");
    const std::string before = docs.Dump();
    EXPECT_EQ(ApplyObjectStyle(UIDList(Ref(item)), styles.Create(kCellStyle, "Cell")), 1);
    const std::string unchanged = docs.Dump();
    EXPECT_EQ(ApplyObjectStyle(UIDList(Ref(item)), UID(99999)), 1);
    EXPECT_EQ(docs.Dump(), unchanged);
    ASSERT_EQ(ApplyObjectStyle(UIDList(Ref(item)), framed), 0);
    InterfacePtr<IObjectStyleRef> ref(Ref(item), UseDefaultIID());
    EXPECT_EQ(ref->GetObjectStyleUID(), framed);
    docs.Close();
    EXPECT_EQ(ApplyObjectStyle(UIDList(), framed), 1);
}

}  // namespace
