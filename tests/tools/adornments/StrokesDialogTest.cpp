// The stroke-order tool as a person uses it: the tool list's font test, the dialog's choice of text and
// options, OK, Cancel, the delete button and the live preview; and the stroke adornments that then draw the
// highlights of the step frames.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "AdornmentFixture.h"
#include "UIDriver.h"
#include "host/document/IGeometry.h"
#include "host/document/IKeyValueData.h"
#include "host/document/ITextModel.h"
#include "host/document/IVerticalStory.h"
#include "common/ids/KeyedDataKeys.h"
#include "tools/adornments/StrokesDialog.h"

namespace d = host::driver;
namespace fs = std::filesystem;

namespace {

class StrokesDialogTest : public AdornmentTest {
protected:
    void SetUp() override
    {
        AdornmentTest::SetUp();
        source = docs.AddTextFrame(1, PMRect(100, 50, 300, 150), "永A火十");
        story = docs.StoryOf(source);
        d::ChooseAction(driver, kActionOpenToolbox);
        d::ClearLogs(driver);
    }
    void Open()
    {
        d::Click(driver, {WidgetID(kGalleywarePrefix + 0x266), ""});
        ASSERT_EQ(d::Windows(driver).front().rfind("modal dialog ", 0), 0u) << ::testing::PrintToString(d::AlertLog(driver));
    }
    static d::WidgetRef W(WidgetID id) { return {id, ""}; }
    // The step frames of the document (the items tagged by the tool), in the order they were made.
    std::vector<UID> StepFrames()
    {
        std::vector<UID> frames;
        for (uint32 u = 1; u < 1000; ++u) {
            InterfacePtr<IKeyValueData> keyed(Ref(UID(u)), UseDefaultIID());
            int16 tag = 0;
            if (keyed && keyed->GetValue(kStrokesToolItemKey, &tag, sizeof tag) == kSuccess && tag == 1) frames.push_back(UID(u));
        }
        return frames;
    }
    std::string Text(UID frame) { return docs.Text(docs.StoryOf(frame)); }
    // A frame of `text` in a font family with both highlights switched on for the base character 永, as
    // a person who types into a step frame makes one.
    UID HighlightedFrame(const std::string& text, const std::string& family)
    {
        const UID frame = docs.AddTextFrame(1, PMRect(20, 200, 280, 280), text);
        const UID s = docs.StoryOf(frame);
        const int32 n = static_cast<int32>(WideString(PMString(text)).CharCount());
        styles.SetLocal(s, 0, n, "font-family", std::to_string(d::AddDocumentFontFamily(driver, family).Get()));
        for (ClassID on : {kBGStrokesAdornmentBoss, kFTStrokesAdornmentBoss}) SetAttr(s, 0, n, on, "1");
        for (ClassID base : {kBGStrokesWSAttrBoss, kFTStrokesWSAttrBoss}) SetAttr(s, 0, n, base, "永");
        return frame;
    }
    static std::vector<std::string> Starting(const std::vector<std::string>& calls, const std::string& word)
    {
        std::vector<std::string> found;
        for (const std::string& call : calls) {
            if (call.rfind(word + " ", 0) == 0 || call == word) found.push_back(call);
        }
        return found;
    }
    // The glyphs the calls show, in order.
    static std::vector<std::string> Shown(const std::vector<std::string>& calls)
    {
        std::vector<std::string> glyphs;
        for (const std::string& call : Starting(calls, "show")) glyphs.push_back(call.substr(call.rfind(' ') + 1));
        return glyphs;
    }
    UID source, story;
};

TEST_F(StrokesDialogTest, TheToolListNamesTheFirstMissingStrokeFontAndOpensNothing)
{
    const fs::path folder = fs::path(GALLEY_TEST_OUTPUT_DIR) / "fonts-without-kai-2";
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(GALLEY_SOURCE_DIR "/tests/fixtures/fonts")) {
        if (entry.path().filename() != "kaistrokes2-Regular.ttf") fs::copy_file(entry.path(), folder / entry.path().filename());
    }
    host::driver::SetFontFolder(driver, folder);
    const auto windows = d::Windows(driver);
    d::Click(driver, {WidgetID(kGalleywarePrefix + 0x266), ""});
    EXPECT_EQ(d::AlertLog(driver), std::vector<std::string>{"information: 所需缺少字体文件: kai_strokes_2"});
    EXPECT_EQ(d::Windows(driver), windows);
}

TEST_F(StrokesDialogTest, OKBuildsAStepFrameForEveryCharacterOfTheSelectionInOneStep)
{
    docs.SelectText(story, 0, 4);
    const auto history = docs.History();
    Open();
    d::SetChecked(driver, W(kStrokesBGOnWidgetID), true);
    d::ChooseEntry(driver, W(kStrokesBGColorWidgetID), "Cyan");
    d::SetChecked(driver, W(kStrokesFTOnWidgetID), true);
    d::TypeText(driver, W(kStrokesFTTintWidgetID), "50");
    d::Click(driver, W(kOKButtonWidgetID));
    auto expected = history;
    expected.push_back(kStrokesSequenceName);
    EXPECT_EQ(docs.History(), expected);
    const auto frames = StepFrames();
    ASSERT_EQ(frames.size(), 2u) << "永 and 火; a has no stroke font, 十 no glyph";
    EXPECT_EQ(Text(frames[1]), "\u3508\u3509\u350A\u350B\r");
    const UID steps = docs.StoryOf(frames[0]);
    EXPECT_EQ(styles.Effective(steps, 0, Hex(kBGStrokesTintAttrBoss)), "1") << "\"100%\" is 1.0";
    EXPECT_EQ(styles.Effective(steps, 4, Hex(kFTStrokesTintAttrBoss)), "0.5");
    EXPECT_EQ(styles.Effective(steps, 2, Hex(kFTStrokesWSAttrBoss)), "\"永\"");
    EXPECT_EQ(styles.Effective(steps, 2, Hex(kBGStrokesColorAttrBoss)), "UID " + std::to_string(styles.FindSwatch("Cyan").Get()));

    // The adornments: 永 is glyph 10 of kai_strokes_1 with five strokes; its step characters are glyphs
    // 16..20. Behind every step character the whole character, over the k-th one stroke k (glyph 10 + k).
    const auto calls = Draw(frames[0]);
    auto count = [&](const std::string& call) { return std::count(calls.begin(), calls.end(), call); };
    EXPECT_EQ(count("selectfont kai_strokes_1 12 0 0 12"), 10) << ::testing::PrintToString(calls);
    EXPECT_EQ(count("setrgbcolor 0 1 1"), 5);
    EXPECT_EQ(count("settint 0.5"), 5);
    std::vector<std::string> shown;
    for (const std::string& call : calls) {
        if (call.rfind("show ", 0) == 0) shown.push_back(call.substr(call.rfind(' ') + 1));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "11", "10", "12", "10", "13", "10", "14", "10", "15"}));
    // In the rendering every glyph is its outline in the stroke font: the whole character, and each stroke in
    // the foreground's colour (black at the half tint set above).
    const std::string svg = docs.RenderSvg();
    EXPECT_NE(svg.find("<use data-glyph=\"10\" data-font-family=\"kai_strokes_1\" xlink:href=\"#"), std::string::npos) << svg;
    for (int stroke = 11; stroke <= 15; ++stroke) {
        const std::size_t use = svg.find("<use data-glyph=\"" + std::to_string(stroke) + "\" data-font-family=\"kai_strokes_1\"");
        ASSERT_NE(use, std::string::npos) << stroke << svg;
        const std::string element = svg.substr(use, svg.find('\n', use) - use);
        EXPECT_NE(element.find("transform=\"matrix(12 0 0 12 "), std::string::npos) << element;
        EXPECT_NE(element.find("fill=\"#808080\"/>"), std::string::npos) << element;
    }
    EXPECT_EQ(svg.find("<rect data-glyph="), std::string::npos) << "no stand-in boxes";
}

TEST_F(StrokesDialogTest, HighlightsAreDrawnOnlyForTextInAStrokeFont)
{
    // Ideographs in an ordinary font carry both sides switched on: nothing is drawn.
    for (ClassID on : {kBGStrokesAdornmentBoss, kFTStrokesAdornmentBoss}) SetAttr(story, 0, 4, on, "1");
    for (ClassID base : {kBGStrokesWSAttrBoss, kFTStrokesWSAttrBoss}) SetAttr(story, 0, 4, base, "永");
    EXPECT_EQ(Draw(source), std::vector<std::string>{"text 0 4"});
}

TEST_F(StrokesDialogTest, ACharacterTypedIntoAStepFrameWithoutAStrokeGetsNoForegroundGlyph)
{
    // In kai_strokes_1 㔃 is 永's first step character (glyph 16, 永 having five strokes); 㔀 is glyph 4,
    // which is not above the count: it has no stroke glyph, and nothing is drawn over it.
    const UID frame = HighlightedFrame("㔃a㔀", "kai_strokes_1");
    EXPECT_EQ(Shown(Draw(frame)), (std::vector<std::string>{"10", "10", "11"})) << ::testing::PrintToString(Draw(frame));
}

TEST_F(StrokesDialogTest, ARunWhoseFirstCharacterIsNoIdeographDrawsNoHighlight)
{
    const UID frame = HighlightedFrame("A永", "kai_strokes_1");
    EXPECT_EQ(Draw(frame), std::vector<std::string>{"text 0 2"});
    // Its ideograph alone in a run is highlighted: the whole character behind it, and over it the glyph the
    // stroke count below its own.
    const UID alone = HighlightedFrame("永", "kai_strokes_1");
    EXPECT_EQ(Shown(Draw(alone)), (std::vector<std::string>{"10", "5"}));
}

TEST_F(StrokesDialogTest, InVerticalTextTheStrokeGlyphIsTurnedWithTheText)
{
    const UID frame = HighlightedFrame("永", "kai_strokes_1");
    const UID s = docs.StoryOf(frame);
    styles.SetLocal(s, 0, 1, "point-size", "20");
    EXPECT_EQ(Starting(Draw(frame), "selectfont"), std::vector<std::string>(2, "selectfont kai_strokes_1 20 0 0 20"));
    InterfacePtr<IVerticalStory> vertical(Ref(s), UseDefaultIID());
    ASSERT_EQ(vertical->SetVertical(kTrue), kSuccess);
    // The size's matrix turned by -90 degrees: x along the line downwards, y to the left.
    EXPECT_EQ(Starting(Draw(frame), "selectfont"), std::vector<std::string>(2, "selectfont kai_strokes_1 0 -20 20 0"));
    // Drawn, the highlight stands upright on its character: the whole character (the glyph 永 maps to) lies
    // exactly on the text's own glyph, whose em column runs down from the frame's top right (280, 200), its em
    // box from the top down (the font's em box reaches 0.88 em above the baseline: 200 + 17.6).
    const std::string svg = docs.RenderSvg();
    const std::size_t text = svg.find("<use data-char=\"永\" xlink:href=\"#");
    ASSERT_NE(text, std::string::npos) << svg;
    const std::string id = svg.substr(text + 34, svg.find('"', text + 34) - text - 34);
    EXPECT_NE(svg.find("<use data-char=\"永\" xlink:href=\"#" + id + "\" transform=\"matrix(20 0 0 20 260 217.6)\"/>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<use data-glyph=\"10\" data-font-family=\"kai_strokes_1\" xlink:href=\"#" + id +
                       "\" transform=\"matrix(20 0 0 20 260 217.6)\""),
              std::string::npos)
        << svg;
    // A skew of 10 degrees turns the x axis 10 degrees further (to -100 degrees) and skews the y axis back
    // onto the line (0 degrees, 20 / cos 10 long).
    styles.SetLocal(s, 0, 1, "skew", "10");
    EXPECT_EQ(Starting(Draw(frame), "selectfont"), std::vector<std::string>(2, "selectfont kai_strokes_1 -3.473 -19.696 20.309 0"));
}

TEST_F(StrokesDialogTest, WithoutTheStrokeFontTheHighlightIsLeftOutAndThePortRestored)
{
    // A font that calls itself kaistrokes1-Regular while its family is another: the stroke family it names
    // is not installed.
    const fs::path folder = fs::path(GALLEY_TEST_OUTPUT_DIR) / "fonts-with-a-stray-kai";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ifstream in(GALLEY_SOURCE_DIR "/tests/fixtures/fonts/kaistrokes1-Regular.ttf", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto replaceAll = [&](const std::string& from, const std::string& to) {
        for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size())) bytes.replace(at, from.size(), to);
    };
    replaceAll("kai_strokes_1", "kai_strokes_9");
    replaceAll(std::string("k\0a\0i\0_\0s\0t\0r\0o\0k\0e\0s\0_\0001", 25), std::string("k\0a\0i\0_\0s\0t\0r\0o\0k\0e\0s\0_\0009", 25));
    std::ofstream(folder / "stray.ttf", std::ios::binary) << bytes;
    host::driver::SetFontFolder(driver, folder);
    ASSERT_EQ(host::driver::InstalledFonts(driver).size(), 1u);
    ASSERT_EQ(host::driver::InstalledFonts(driver).front().family, "kai_strokes_9");
    ASSERT_EQ(host::driver::InstalledFonts(driver).front().postScriptName, "kaistrokes1-Regular");

    const auto calls = Draw(HighlightedFrame("永", "kai_strokes_9"));
    EXPECT_TRUE(Shown(calls).empty()) << ::testing::PrintToString(calls);
    EXPECT_TRUE(Starting(calls, "selectfont").empty());
    EXPECT_EQ(Starting(calls, "gsave").size(), 2u) << "both sides began to draw";
    EXPECT_EQ(Starting(calls, "grestore").size(), 2u) << "and gave the port its state back";
}

TEST_F(StrokesDialogTest, WithoutTextOrStyleOrWithTheSameParagraphStyleTwiceAnAlertSaysWhyAndNothingIsBuilt)
{
    const UID body = styles.Create(kParagraphStyle, "Body");
    styles.Apply(story, 0, 4, body, false);
    const std::string before = docs.Dump();
    Open();
    d::Click(driver, W(kOKButtonWidgetID));
    EXPECT_EQ(d::AlertLog(driver), std::vector<std::string>{std::string("information: ") + kChooseTextAlert});
    EXPECT_EQ(docs.Dump(), before);

    d::ClearLogs(driver);
    Open();
    d::SetChecked(driver, W(kStrokesByParaStyleWidgetID), true);
    d::ChooseEntry(driver, W(kStrokesFindParaStyleWidgetID), "Body");
    d::ChooseEntry(driver, W(kStrokesStepStyleWidgetID), "Body");
    d::Click(driver, W(kOKButtonWidgetID));
    EXPECT_EQ(d::AlertLog(driver), std::vector<std::string>{std::string("information: ") + kSameParagraphStyleAlert});
    EXPECT_EQ(docs.Dump(), before);

    // The same styles are accepted while the paragraph-style box is off.
    docs.SelectItems({source});
    Open();
    d::ChooseEntry(driver, W(kStrokesStepStyleWidgetID), "Body");
    d::Click(driver, W(kOKButtonWidgetID));
    EXPECT_EQ(StepFrames().size(), 2u);
}

// A chosen character that no frame shows has no place for its step frame: the run fails whole (nothing of it
// stays, not even the frames of the characters shown) and the alert names the characters and why.
TEST_F(StrokesDialogTest, CharactersInOversetTextFailTheWholeRunWithAnAlertNamingThem)
{
    std::string text;
    for (int i = 0; i < 200; ++i) text += "永火";
    const UID small = docs.StoryOf(docs.AddTextFrame(1, PMRect(20, 200, 100, 240), text + "a二"));
    InterfacePtr<IComposedLines> lines(Ref(small), UseDefaultIID());
    const int32 shown = lines->GetComposedSpan();
    ASSERT_GT(shown, 0);
    ASSERT_LT(shown, 400);
    const struct {
        const char* name;
        int32 start, end;
        std::string alert;
    } cases[] = {
        {"many", 0, 402,
         std::to_string(402 - shown - 1) +
             " chosen characters (\"" + std::string(shown % 2 ? "火永" : "永火") + "二\") lie in overset text, which no frame shows, so "
             "their step frames have no place to go. Enlarge or thread the frames to show them and try again."},
        {"one", 399, 401,
         "the chosen character \"火\" lies in overset text, which no frame shows, so its step frame has no place to go. "
         "Enlarge or thread the frames to show it and try again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        docs.SelectText(small, c.start, c.end);
        const std::string before = docs.Dump();
        const auto history = docs.History();
        d::ClearLogs(driver);
        Open();
        d::Click(driver, W(kOKButtonWidgetID));
        EXPECT_EQ(d::AlertLog(driver), std::vector<std::string>{"information: The stroke order was not built: " + c.alert});
        EXPECT_EQ(docs.Dump(), before);
        EXPECT_EQ(docs.History(), history);
        EXPECT_TRUE(StepFrames().empty());
        EXPECT_EQ(docs.OpenSequences(), 0);
    }
}

TEST_F(StrokesDialogTest, ACharacterStyleAloneChoosesItsTextInEveryStory)
{
    const UID mark = styles.Create(kCharacterStyle, "Mark");
    const UID other = docs.StoryOf(docs.AddTextFrame(2, PMRect(20, 20, 200, 100), "一二永"));
    styles.Apply(story, 2, 3, mark, false);  // 火
    styles.Apply(other, 0, 2, mark, false);  // 一二
    Open();
    d::SetChecked(driver, W(kStrokesByCharStyleWidgetID), true);
    d::ChooseEntry(driver, W(kStrokesFindCharStyleWidgetID), "Mark");
    d::Click(driver, W(kOKButtonWidgetID));
    std::vector<std::string> texts;
    for (UID frame : StepFrames()) texts.push_back(Text(frame));
    EXPECT_EQ(texts, (std::vector<std::string>{"\u3508\u3509\u350A\u350B\r", "\u3500\r", "\u3501\u3502\r"}));
}

TEST_F(StrokesDialogTest, ACancelledProgressBarOrCancelLeavesTheDocumentAsItWas)
{
    docs.SelectText(story, 0, 4);
    const std::string before = docs.Dump();
    const auto history = docs.History();
    Open();
    d::CancelProgressAt(driver, 0, kStrokesSequenceName);
    d::Click(driver, W(kOKButtonWidgetID));
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_EQ(docs.History(), history);

    Open();
    d::SetChecked(driver, W(kStrokesPreviewWidgetID), true);
    ASSERT_EQ(StepFrames().size(), 2u);
    d::Click(driver, W(kCancelButtonWidgetID));
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_EQ(docs.History(), history);
    EXPECT_EQ(docs.OpenSequences(), 0);
}

TEST_F(StrokesDialogTest, ThePreviewAdjustsTheStepFramesInPlaceAndSwitchingItOffTakesThemBack)
{
    docs.SelectText(story, 0, 4);
    const std::string before = docs.Dump();
    Open();
    d::SetChecked(driver, W(kStrokesBGOnWidgetID), true);
    d::SetChecked(driver, W(kStrokesPreviewWidgetID), true);
    auto frames = StepFrames();
    ASSERT_EQ(frames.size(), 2u);
    const PMRect start = Bounds(frames[1]);

    // 火 is served by Song's second family; the frames keep their size and their highlights.
    d::SetChecked(driver, W(kStrokesSongWidgetID), true);
    EXPECT_EQ(Text(frames[1]), "\u3400\u3401\u3402\u3403\r");
    EXPECT_EQ(Bounds(frames[1]), start);
    EXPECT_EQ(styles.Effective(docs.StoryOf(frames[1]), 3, Hex(kBGStrokesWSAttrBoss)), "\"火\"");

    // The same offset again does nothing; half a point more moves every frame.
    std::string state = docs.Dump();
    d::TypeText(driver, W(kStrokesXOffsetWidgetID), "2");
    EXPECT_EQ(docs.Dump(), state);
    d::TypeText(driver, W(kStrokesXOffsetWidgetID), "2.5");
    PMRect moved = start;
    moved.MoveRel(0.5, 0);
    EXPECT_EQ(Bounds(frames[1]), moved);

    // The size, twice; then vertical frames: the top-right corner at the box's right edge plus the x offset,
    // the y offset below the box.
    d::TypeText(driver, W(kStrokesSizeWidgetID), "30");
    EXPECT_EQ(Bounds(frames[1]).Width(), 30.0);
    d::TypeText(driver, W(kStrokesSizeWidgetID), "24");
    EXPECT_EQ(Bounds(frames[1]).Width(), 24.0);
    const PMRect horizontal = Bounds(frames[1]);
    d::SetChecked(driver, W(kStrokesVerticalWidgetID), true);
    const PMRect vertical = Bounds(frames[1]);
    EXPECT_EQ(vertical.RightTop(), PMPoint(130 + 2.5, 62)) << "火's box is (118, 50, 130, 62)";
    EXPECT_EQ(vertical.Height(), 24.0);
    EXPECT_EQ(vertical.Width(), horizontal.Height()) << "the old height becomes the width";
    // Back to horizontal: the frame hangs from the box's top beside it again, as a new frame does, its old
    // width now its height.
    d::SetChecked(driver, W(kStrokesHorizontalWidgetID), true);
    const PMRect again = Bounds(frames[1]);
    EXPECT_EQ(again.LeftTop(), horizontal.LeftTop());
    EXPECT_EQ(again.Width(), 24.0);
    EXPECT_EQ(again.Height(), vertical.Width());
    d::SetChecked(driver, W(kStrokesVerticalWidgetID), true);

    // The background switched off: the text keeps its base character.
    const UID steps = docs.StoryOf(frames[0]);
    EXPECT_EQ(styles.Effective(steps, 0, Hex(kBGStrokesAdornmentBoss)), "1");
    d::SetChecked(driver, W(kStrokesBGOnWidgetID), false);
    EXPECT_EQ(styles.Effective(steps, 0, Hex(kBGStrokesAdornmentBoss)), "0");
    EXPECT_EQ(styles.Effective(steps, 0, Hex(kBGStrokesWSAttrBoss)), "\"永\"");

    d::SetChecked(driver, W(kStrokesPreviewWidgetID), false);
    EXPECT_EQ(docs.Dump(), before);
    d::SetChecked(driver, W(kStrokesPreviewWidgetID), true);
    const auto history = docs.History();
    d::Click(driver, W(kOKButtonWidgetID));
    EXPECT_EQ(StepFrames().size(), 2u) << "OK keeps the previewed frames";
    EXPECT_EQ(docs.History().size(), history.size() + 1);
    EXPECT_EQ(docs.History().back(), kStrokesSequenceName);
}

TEST_F(StrokesDialogTest, TheDeleteButtonRemovesTheStepFramesOfEarlierRunsAndCloses)
{
    docs.SelectText(story, 0, 4);
    Open();
    d::Click(driver, W(kOKButtonWidgetID));
    docs.SelectText(story, 0, 1);
    Open();
    d::Click(driver, W(kOKButtonWidgetID));
    ASSERT_EQ(StepFrames().size(), 3u);
    Open();
    d::Click(driver, W(kStrokesDeleteWidgetID));
    EXPECT_TRUE(StepFrames().empty());
    EXPECT_EQ(d::Windows(driver).front().rfind("modal dialog ", 0), std::string::npos);
    EXPECT_EQ(docs.OpenSequences(), 0);
    EXPECT_EQ(docs.Text(story), "永A火十\r");
}

}  // namespace
