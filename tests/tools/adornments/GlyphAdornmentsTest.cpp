// The background and foreground glyph adornments drawn by the host's draw pass: where the glyphs go, which
// glyph, font, size, colour and tint they are shown in, and what is drawn when a piece is missing.
#include "AdornmentFixture.h"
#include "host/document/ITextModel.h"
#include "host/document/IVerticalStory.h"

namespace {

class GlyphAdornmentsTest : public AdornmentTest {
protected:
    void SetUp() override
    {
        AdornmentTest::SetUp();
        cyan = styles.FindSwatch("Cyan");
    }
    UID Frame(const std::string& text)
    {
        const UID frame = docs.AddTextFrame(1, PMRect(20, 20, 220, 120), text);
        story = docs.StoryOf(frame);
        length = static_cast<int32>(WideString(text.c_str()).CharCount());
        return frame;
    }
    // One side's decoration over the whole text: glyph A "A" of Galley Serif, size 12 of its own, no scaling.
    void Decorate(bool background, std::initializer_list<std::pair<int, std::string>> changes = {})
    {
        const uint32 base = background ? kBGGlyAdornmentBoss.Get() : kFTGlyAdornmentBoss.Get();
        std::map<int, std::string> values{{0x00, "1"},  {0x02, "A"},   {0x05, "1"},           {0x06, "12"},
                                          {0x07, "100"}, {0x08, "100"}, {0x0D, std::to_string(cyan.Get())},
                                          {0x0E, "50"},  {0x0F, "Galley Serif"}, {0x10, "Regular"}};
        for (const auto& [offset, value] : changes) values[offset] = value;
        for (const auto& [offset, value] : values) SetAttr(story, 0, length, ClassID(base + offset), value);
    }
    UID cyan, story;
    int32 length = 0;
};

// The calls of one line's drawing that show glyphs or select fonts, as "<family> <glyph>" pairs.
std::vector<std::string> Shown(const std::vector<std::string>& calls)
{
    std::vector<std::string> shown;
    std::string family;
    for (const std::string& c : calls) {
        if (c.rfind("selectfont ", 0) == 0) {
            // "selectfont <family> a b c d": the family is what comes before the matrix's four numbers.
            std::string rest = c.substr(11);
            for (int i = 0; i < 4; ++i) rest.erase(rest.rfind(' '));
            family = rest;
        }
        if (c.rfind("show ", 0) == 0) shown.push_back(family + " " + c.substr(c.rfind(' ') + 1));
    }
    return shown;
}

TEST_F(GlyphAdornmentsTest, BackgroundGlyphsGoBehindEveryCharacterThatIsNotWhiteSpace)
{
    const UID frame = Frame("a b");
    Decorate(true, {{0x09, "2"}, {0x0A, "3"}});  // x offset 2, y offset 3
    std::vector<std::string> expected{"gsave",         "setrgbcolor 0 1 1", "settint 0.5", "selectfont Galley Serif 12 0 0 12",
                                      "show 22 29 glyph 2", "b", "grestore",    "text 0 3"};
    std::vector<std::string> calls = Draw(frame);
    ASSERT_EQ(calls.size(), expected.size());
    // b's at its own origin on the line (Galley Serif lacks a and b: they take the face they are drawn with).
    InterfacePtr<IComposedLines> lines(db, story, UseDefaultIID());
    const double b = 22 + lines->GetLine(0).glyphs[2].x.Value();
    ASSERT_EQ(calls[5].rfind("show ", 0), 0u) << calls[5];
    EXPECT_NEAR(std::stod(calls[5].substr(5)), b, 1e-3);
    EXPECT_EQ(calls[5].substr(calls[5].find(' ', 5)), " 29 glyph 2");
    calls[5] = "b";
    EXPECT_EQ(calls, expected);
    // The picture: the glyph's outline in its font, cyan at half tint, before the line's text.
    const std::string svg = docs.RenderSvg();
    const auto glyph = svg.find("<use data-glyph=\"2\" data-font-family=\"Galley Serif\" xlink:href=\"#");
    ASSERT_NE(glyph, std::string::npos) << svg;
    EXPECT_NE(svg.find("transform=\"matrix(12 0 0 12 22 29)\" fill=\"#80FFFF\"/>", glyph), std::string::npos) << svg;
    EXPECT_LT(glyph, svg.find(">a b</text>"));
}

TEST_F(GlyphAdornmentsTest, ForegroundGlyphsGoOverTheTextAndBothSidesDrawTheirOwn)
{
    const UID frame = Frame("ab");
    Decorate(false, {{0x02, "二"}});
    Decorate(true, {{0x0F, "Galley Sans"}});
    const auto calls = Draw(frame);
    const auto text = std::find(calls.begin(), calls.end(), "text 0 2");
    ASSERT_NE(text, calls.end());
    EXPECT_EQ(Shown({calls.begin(), text}), (std::vector<std::string>{"Galley Sans 2", "Galley Sans 2"}));
    EXPECT_EQ(Shown({text, calls.end()}), (std::vector<std::string>{"Galley Serif 4", "Galley Serif 4"}));
}

TEST_F(GlyphAdornmentsTest, ABCModeShowsAFirstCLastAndBBetween)
{
    struct Case {
        const char* text;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases{{"a", {"Galley Serif 2"}},
                                  {"a b", {"Galley Serif 2", "Galley Mono 4"}},
                                  {"abcd", {"Galley Serif 2", "Galley Sans 3", "Galley Sans 3", "Galley Mono 4"}}};
    for (const Case& c : cases) {
        const UID frame = Frame(c.text);
        Decorate(true, {{0x01, "1"}, {0x03, "一"}, {0x04, "二"}, {0x11, "Galley Sans"}, {0x12, "Regular"}, {0x13, "Galley Mono"},
                        {0x14, "Regular"}});
        EXPECT_EQ(Shown(Draw(frame)), c.shown) << c.text;
    }
}

TEST_F(GlyphAdornmentsTest, SizeComesFromTheTextOrTheDecorationAndScalesRotateAndSkewTheMatrix)
{
    struct Case {
        std::initializer_list<std::pair<int, std::string>> values;
        const char* font;
    };
    const UID frame = Frame("a");
    styles.SetLocal(story, 0, 1, "point-size", "20");
    for (const Case& c : {Case{{{0x05, "0"}, {0x07, "150"}, {0x08, "50"}}, "selectfont Galley Serif 30 0 0 10"},
                          Case{{{0x05, "1"}, {0x07, "150"}}, "selectfont Galley Serif 18 0 0 12"},
                          Case{{{0x0B, "90"}}, "selectfont Galley Serif 0 -12 12 0"}}) {
        Decorate(true, c.values);
        const auto calls = Draw(frame);
        EXPECT_NE(std::find(calls.begin(), calls.end(), c.font), calls.end()) << c.font << " in\n" << ::testing::PrintToString(calls);
        Decorate(true, {{0x05, "1"}, {0x07, "100"}, {0x08, "100"}, {0x0B, "0"}});
    }
}

TEST_F(GlyphAdornmentsTest, AFontThatIsNotInstalledDrawsNothingAndRestoresThePort)
{
    const UID frame = Frame("ab");
    Decorate(true, {{0x0F, "No Such Family"}});
    Decorate(false);
    const std::vector<std::string> background{"gsave", "setrgbcolor 0 1 1", "grestore", "text 0 2"};
    auto calls = Draw(frame);
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4), background);
    EXPECT_EQ(Shown(calls), (std::vector<std::string>{"Galley Serif 2", "Galley Serif 2"})) << "the other side still draws";

    // In ABC mode a missing font B or C stops the run's glyphs too; an empty string shows a space.
    Decorate(true, {{0x01, "1"}, {0x11, "Galley Sans"}, {0x12, "Italic"}, {0x13, "Galley Mono"}, {0x14, "Regular"}});
    EXPECT_EQ(Shown(Draw(frame)).size(), 2u);
    Decorate(true, {{0x01, "0"}, {0x02, ""}});
    calls = Draw(frame);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "show 20 32 glyph 1"), calls.end()) << ::testing::PrintToString(calls);
}

TEST_F(GlyphAdornmentsTest, VerticalTextSwapsTheOffsetsAndTurnsTheGlyphs)
{
    const UID frame = Frame("AA");
    InterfacePtr<IVerticalStory> vertical(Ref(story), UseDefaultIID());
    ASSERT_EQ(vertical->SetVertical(kTrue), kSuccess);
    Decorate(true, {{0x09, "2"}, {0x0A, "3"}});
    // Lines run down from the frame's right edge (220): the first glyph cell's origin is one em left of it
    // and one em below the top (20); the next character, turned, is the font's A (half an em) lower.
    const auto calls = Draw(frame);
    for (const char* call : {"show 211 34 glyph 2", "show 211 40 glyph 2", "selectfont Galley Serif 0 -12 12 0"}) {
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call << " in\n" << ::testing::PrintToString(calls);
    }
}

}  // namespace
