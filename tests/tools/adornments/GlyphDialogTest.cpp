// The glyph decoration dialog as a person uses it: open it from the tool list, pick a style and a side, tick
// and type; every change lands in the style at once, OK keeps them as one step "stylegly", Cancel and a
// failed change leave the document as it was.
#include "AdornmentFixture.h"
#include "UIDriver.h"
#include "host/ui/IControlView.h"
#include "host/ui/ListData.h"

namespace d = host::driver;

namespace {

class GlyphDialogTest : public AdornmentTest {
protected:
    void SetUp() override
    {
        AdornmentTest::SetUp();
        deco = styles.Create(kCharacterStyle, "Deco");
        styles.Create(kParagraphStyle, "Body");
        d::ChooseAction(driver, kActionOpenToolbox);
    }
    void Open()
    {
        d::Click(driver, {WidgetID(kGalleywarePrefix + 0x288), ""});
        ASSERT_EQ(d::Windows(driver).front().rfind("modal dialog ", 0), 0u) << d::Windows(driver).front();
    }
    static d::WidgetRef W(WidgetID id) { return {id, ""}; }
    std::string Shows(WidgetID id) { return d::DescribeWidget(driver, W(id)); }
    bool Checked(WidgetID id) { return Shows(id).find(" on") != std::string::npos; }
    std::string Value(UID style, ClassID cls) { return styles.StyleValue(style, Hex(cls)); }
    UID deco;
};

TEST_F(GlyphDialogTest, OpensOnTheRootCharacterStyleWithEntryZeroOfTheSides)
{
    Open();
    EXPECT_NE(Shows(kGlyStyleWidgetID).find("[None]"), std::string::npos) << Shows(kGlyStyleWidgetID);
    EXPECT_NE(Shows(kGlySideWidgetID).find("_BGgly"), std::string::npos) << Shows(kGlySideWidgetID);
    EXPECT_TRUE(Checked(kGlyCharStylesWidgetID));
    EXPECT_FALSE(Checked(kGlyBGOnWidgetID)) << "the root style's decoration is off";
    EXPECT_NE(Shows(kGlyFamily1WidgetID).find("Galley Café"), std::string::npos) << "the default font's family";
    EXPECT_NE(Shows(kGlyStyle1WidgetID).find("Regular"), std::string::npos) << Shows(kGlyStyle1WidgetID);
    const auto history = docs.History();
    d::Click(driver, W(kCancelButtonWidgetID));
    EXPECT_EQ(docs.OpenSequences(), 0);
    EXPECT_EQ(docs.History(), history);
}

TEST_F(GlyphDialogTest, ChangesGoIntoTheStyleAtOnceAndOKKeepsThemAsOneStep)
{
    const UID frame = docs.AddTextFrame(1, PMRect(20, 20, 220, 120), "ab");
    styles.Apply(docs.StoryOf(frame), 0, 2, deco, false);
    auto history = docs.History();
    Open();
    d::ChooseEntry(driver, W(kGlyStyleWidgetID), "Deco");
    d::SetChecked(driver, W(kGlyBGOnWidgetID), true);
    EXPECT_EQ(Value(deco, kBGGlyAdornmentBoss), "1");
    d::ChooseEntry(driver, W(kGlyFamily1WidgetID), "Galley Serif");
    d::TypeText(driver, W(kGlyString1WidgetID), "A");
    d::TypeText(driver, W(kGlyXScaleWidgetID), "150");
    d::ChooseEntry(driver, W(kGlyColorWidgetID), "Cyan");
    EXPECT_EQ(Value(deco, kBGGlyFontUID1AttrBoss), "\"Galley Serif\"");
    EXPECT_EQ(Value(deco, kBGGlyFontstyle1AttrBoss), "\"Bold\"") << "the family's first style is chosen";
    EXPECT_EQ(Value(deco, kBGGlyString1AttrBoss), "\"A\"");
    EXPECT_EQ(Value(deco, kBGGlyXscalAttrBoss), "150");
    EXPECT_EQ(Value(deco, kBGGlycolorUIDAttrBoss), "UID " + std::to_string(styles.FindSwatch("Cyan").Get()));
    EXPECT_EQ(Value(deco, kFTGlyXscalAttrBoss), "") << "the foreground side is not written";

    // A size that differs by less than 1e-8 writes nothing; 12.5 writes the size only.
    d::TypeText(driver, W(kGlySizeWidgetID), "12");
    const std::string before = docs.Dump();
    d::TypeText(driver, W(kGlySizeWidgetID), "12.000000001");
    EXPECT_EQ(docs.Dump(), before);
    d::TypeText(driver, W(kGlySizeWidgetID), "12.5");
    EXPECT_EQ(Value(deco, kBGGlyFontsizeAttrBoss), "12.5");

    d::Click(driver, W(kOKButtonWidgetID));
    history.push_back(kGlyphSequenceName);
    EXPECT_EQ(docs.History(), history);
    EXPECT_EQ(docs.OpenSequences(), 0);
    const auto calls = Draw(frame);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "selectfont Galley Serif 18.75 0 0 12.5"), calls.end())
        << ::testing::PrintToString(calls);
}

TEST_F(GlyphDialogTest, CancelLeavesTheDocumentExactlyAsBefore)
{
    const std::string before = docs.Dump();
    const auto history = docs.History();
    Open();
    d::SetChecked(driver, W(kGlyParaStylesWidgetID), true);
    d::ChooseEntry(driver, W(kGlyStyleWidgetID), "Body");
    d::SetChecked(driver, W(kGlyBGOnWidgetID), true);
    d::TypeText(driver, W(kGlyTintWidgetID), "40");
    d::SetChecked(driver, W(kGlyFTOnWidgetID), true);
    EXPECT_EQ(Value(styles.Find(kParagraphStyle, "Body"), kBGGlytintAttrBoss), "40");
    d::Click(driver, W(kCancelButtonWidgetID));
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_EQ(docs.History(), history);
}

TEST_F(GlyphDialogTest, OnlyTheSideShownAndSwitchedOnIsWritten)
{
    Open();
    d::ChooseEntry(driver, W(kGlyStyleWidgetID), "Deco");
    // Switching the side reloads the widgets and writes nothing.
    const std::string before = docs.Dump();
    d::ChooseEntry(driver, W(kGlySideWidgetID), "_FTgly");
    EXPECT_EQ(docs.Dump(), before);
    // With the foreground shown, ticking the background writes its switch and none of its values.
    d::TypeText(driver, W(kGlyRotationWidgetID), "30");
    EXPECT_EQ(docs.Dump(), before) << "the foreground is off: nothing is written";
    d::SetChecked(driver, W(kGlyBGOnWidgetID), true);
    EXPECT_EQ(Value(deco, kBGGlyAdornmentBoss), "1");
    EXPECT_EQ(Value(deco, kBGGlyRorationAttrBoss), "");
    // Ticking the foreground writes its switch and, in the same change, every value that differs from
    // what was read.
    d::SetChecked(driver, W(kGlyFTOnWidgetID), true);
    EXPECT_EQ(Value(deco, kFTGlyAdornmentBoss), "1");
    EXPECT_EQ(Value(deco, kFTGlyRorationAttrBoss), "30");
    EXPECT_EQ(Value(deco, kFTGlyXscalAttrBoss), "100");
    EXPECT_EQ(Value(deco, kFTGlySkewAttrBoss), "") << "a value equal to the one read is not written";
    d::Click(driver, W(kOKButtonWidgetID));
}

TEST_F(GlyphDialogTest, AFamilyEntryStandsForTheEntryWithATrailingSpace)
{
    Open();
    InterfacePtr<IStringListControlData> families(d::ShownWidget(driver, W(kGlyFamily2WidgetID)), UseDefaultIID());
    families->AddString(PMString("Galley Mono "), -1, kFalse, kFalse);
    d::SetChecked(driver, W(kGlyABCWidgetID), true);
    d::ChooseEntry(driver, W(kGlyFamily2WidgetID), "Galley Mono");
    EXPECT_NE(Shows(kGlyFamily2WidgetID).find("\"Galley Mono \""), std::string::npos) << Shows(kGlyFamily2WidgetID);
    d::Click(driver, W(kCancelButtonWidgetID));
}

TEST_F(GlyphDialogTest, WithoutADocumentTheFirstWritingChangeRollsBackAndCloses)
{
    Open();
    docs.Close();
    d::SetChecked(driver, W(kGlyBGOnWidgetID), true);
    EXPECT_EQ(d::Windows(driver).front().rfind("modal dialog ", 0), std::string::npos) << d::Windows(driver).front();
    EXPECT_EQ(docs.OpenSequences(), 0);
    db = docs.New("Again", 300, 400);  // the fixture closes a document at the end
}

}  // namespace
