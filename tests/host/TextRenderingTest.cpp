// The picture of text: glyph outlines of the installed font the text names, and ruby set over its base
// characters in the room its line keeps, clear of the line above and of other ruby.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>

#include "DocumentFixture.h"
#include "Fonts.h"
#include "Footnotes.h"
#include "host/document/IAdornments.h"
#include "host/document/IRubyStrand.h"
#include "host/document/RecordingGraphicsPort.h"
#include "host/fonts/IFontMgr.h"
#include "host/fonts/IPMFont.h"
#include "host/document/ITextModel.h"
#include "host/document/IVerticalStory.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"

namespace {

namespace d = host::driver;

// A glyph or ruby character of the picture: its character and the matrix that places it at a size of one.
struct Placed {
    std::string character;
    std::string glyph;  // the id of the outline used; empty for a text element
    double a, d, x, y;
};

// Glyphs drawn as outlines: <use data-char="C" xlink:href="#ID" transform="matrix(a 0 0 d x y)"/>.
std::vector<Placed> Outlines(const std::string& svg)
{
    std::vector<Placed> found;
    const std::regex re(R"re(<use data-char="([^"]+)" xlink:href="#([^"]+)" transform="matrix\(([-\d.]+) 0 0 ([-\d.]+) ([-\d.]+) ([-\d.]+)\)"/>)re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), re); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        found.push_back({m[1], m[2], std::stod(m[3]), std::stod(m[4]), std::stod(m[5]), std::stod(m[6])});
    }
    return found;
}

// Ruby characters, drawn as text where no font is installed: <text class="ruby" font-size="1" transform=...>C</text>.
std::vector<Placed> Ruby(const std::string& svg)
{
    std::vector<Placed> found;
    const std::regex re(R"re(<text class="ruby" font-size="1" transform="matrix\(([-\d.]+) 0 0 ([-\d.]+) ([-\d.]+) ([-\d.]+)\)">([^<]+)</text>)re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), re); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        found.push_back({m[5], "", std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return found;
}

class TextRenderingTest : public DocumentFixture {
protected:
    void Family(UID story, int32 start, int32 end, const std::string& family)
    {
        styles.SetLocal(story, start, end, "font-family", std::to_string(d::AddDocumentFontFamily(driver, family).Get()));
    }
    void AddRubyStrand(UID story)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kAddStrandCmdBoss));
        InterfacePtr<IUIDData> storyData(cmd.get(), UseDefaultIID());
        InterfacePtr<IClassIDData> strand(cmd.get(), UseDefaultIID());
        ASSERT_TRUE(storyData && strand);
        storyData->Set(Ref(story));
        strand->Set(kRubyStrandBoss);
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    }
    void SetRuby(UID story, int32 start, int32 end, const std::string& text)
    {
        styles.SetLocal(story, start, end, "ruby", "1");
        styles.SetLocal(story, start, end, "ruby-string", text);
    }
};

TEST_F(TextRenderingTest, TextInAnInstalledFontIsDrawnAsItsOutlinesEachDefinedOnce)
{
    d::SetFontFolder(driver, GALLEY_SOURCE_DIR "/tests/fixtures/fonts");
    const UID named = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 290, 100), "A一一x"));
    Family(named, 0, 4, "Galley Serif");
    const UID missing = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 200, 290, 300), "A一"));
    Family(missing, 0, 2, "No Such Family");
    docs.AddTextFrame(1, PMRect(10, 300, 290, 390), "AB");  // names no font
    const std::string svg = docs.RenderSvg();

    // A at x 10, the two 一 at 16 and 28, on the baseline 10 + 12, at 12 points.
    const auto outlines = Outlines(svg);
    ASSERT_EQ(outlines.size(), 3u) << svg;
    const double xs[] = {10, 16, 28};
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        EXPECT_EQ(outlines[i].x, xs[i]);
        EXPECT_EQ(outlines[i].y, 22);
        EXPECT_EQ(outlines[i].a, 12);
        EXPECT_EQ(outlines[i].d, 12);
    }
    EXPECT_EQ(outlines[0].character, "A");
    EXPECT_EQ(outlines[1].glyph, outlines[2].glyph) << "one definition for both 一";
    EXPECT_NE(outlines[0].glyph, outlines[1].glyph);
    // The definition is the font's outline at a size of one, y down: 一 is the box (50, 350)..(950, 450).
    const std::string def = "<path id=\"" + outlines[1].glyph + "\" d=\"M0.05 -0.35L0.05 -0.45L0.95 -0.45L0.95 -0.35";
    std::size_t uses = 0;
    for (std::size_t at = svg.find("xlink:href=\"#"); at != std::string::npos; at = svg.find("xlink:href=\"#", at + 1)) ++uses;
    EXPECT_EQ(uses, 3u);
    EXPECT_NE(svg.find(def), std::string::npos) << svg;
    EXPECT_LT(svg.find("<defs>"), svg.find("<g data-spread"));
    // What the font lacks, and text in a font that is not installed or in none, stays text.
    EXPECT_NE(svg.find("<text x=\"40\" y=\"22\" font-size=\"12\">x</text>"), std::string::npos);
    EXPECT_NE(svg.find(">A一</text>"), std::string::npos);
    EXPECT_NE(svg.find(">AB</text>"), std::string::npos);
}

TEST_F(TextRenderingTest, OutlinesComeFromTrueTypeCffAndCollectionFonts)
{
    d::SetFontFolder(driver, GALLEY_SOURCE_DIR "/tests/fixtures/fonts");
    const struct {
        const char* family;
        const char* style;
    } fonts[] = {{"Galley Serif", "Bold"}, {"Galley Mono", "Regular"}, {"Galley Sans", "Bold"}};  // glyf, CFF, 2nd of a .ttc
    double top = 10;
    for (const auto& f : fonts) {
        const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, top, 290, top + 50), "一"));
        Family(story, 0, 1, f.family);
        styles.SetLocal(story, 0, 1, "font-style", f.style);
        top += 100;
    }
    const std::string svg = docs.RenderSvg();
    const auto outlines = Outlines(svg);
    ASSERT_EQ(outlines.size(), std::size(fonts)) << svg;
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        SCOPED_TRACE(fonts[i].family);
        EXPECT_EQ(outlines[i].y, 22 + 100.0 * static_cast<double>(i));
        // The box (50, 350)..(950, 450) of the fixture's 一, at a size of one, y down; one definition per font.
        EXPECT_NE(svg.find("<path id=\"" + outlines[i].glyph + "\" d=\"M0.05 -0.35L0.05 -0.45L0.95 -0.45L0.95 -0.35"), std::string::npos)
            << svg;
        if (i > 0) {
            EXPECT_NE(outlines[i].glyph, outlines[i - 1].glyph);
        }
    }
}

// Per line: where its base characters' ems lie and where its ruby characters' boxes lie.
struct RubyBox {
    double left, top, right, bottom;
};

RubyBox BoxOf(const Placed& r)
{
    // Half-width ruby characters: half an em of the ruby size across (condensed by a / d), one em high above
    // their baseline.
    return {r.x, r.y - r.d, r.x + r.a / 2, r.y};
}

TEST_F(TextRenderingTest, RubySitsOverItsBaseInTheRoomOfItsLineClearOfTheLineAboveAndOfOtherRuby)
{
    // Two lines of four 12-point characters (48 points wide); every word carries ruby, neighbouring words
    // longer ruby than their base.
    const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 58, 200), "银行行长中国人民");
    const UID story = docs.StoryOf(frame);
    AddRubyStrand(story);
    SetRuby(story, 0, 2, "yín háng");
    SetRuby(story, 2, 4, "háng zhǎng");
    styles.SetLocal(story, 0, 4, "ruby-type", "0");  // spread over each word
    SetRuby(story, 4, 6, "zhōng guó");
    styles.SetLocal(story, 4, 6, "ruby-type", "1");  // per character: "zhōng" over 中, "guó" over 国
    SetRuby(story, 6, 8, "rén mín");                 // no type, a part per character: per character
    styles.SetLocal(story, 6, 8, "ruby-size", "4");
    const std::string svg = docs.RenderSvg();
    const auto ruby = Ruby(svg);
    ASSERT_FALSE(ruby.empty()) << svg;

    // Line 1 keeps 6 points for its ruby: baseline at 10 + 6 + 12 = 28; line 2 starts at 10 + 14.4 + 6 and
    // keeps 6 (the larger of its ruby sizes 6 and 4): baseline at 30.4 + 6 + 12 = 48.4.
    EXPECT_NE(svg.find("y=\"28\" font-size=\"12\">银行行长</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("y=\"48.4\" font-size=\"12\">中国人民</text>"), std::string::npos) << svg;
    const double baselines[] = {28, 48.4};
    // Which base run each ruby character belongs to, by its place: [left, right) of the run.
    const struct {
        const char* text;
        int line;
        double left, right, size;
    } runs[] = {
        {"yínháng", 0, 10, 34, 6}, {"hángzhǎng", 0, 34, 58, 6}, {"zhōng", 1, 10, 22, 6}, {"guó", 1, 22, 34, 6}, {"rénmín", 1, 34, 58, 4},
    };
    // Per line, where each run's ruby reaches.
    std::map<int, std::vector<std::pair<double, double>>> extents;
    std::size_t seen = 0;
    for (const auto& run : runs) {
        SCOPED_TRACE(run.text);
        std::string text;
        std::vector<RubyBox> boxes;
        for (const Placed& r : ruby) {
            const RubyBox b = BoxOf(r);
            const bool onLine = std::abs(b.bottom - (baselines[run.line] - 12)) < 1e-3;
            if (!onLine || b.left < run.left - 1e-3 || b.right > run.right + 1e-3) continue;
            text += r.character;
            EXPECT_NEAR(r.d, run.size, 1e-3) << "at the size its attributes give";
            // The ruby's em lies above the base's em, below the line above's baseline.
            EXPECT_LE(b.bottom, baselines[run.line] - 12 + 1e-3);
            if (run.line > 0) {
                EXPECT_GE(b.top, baselines[run.line - 1] - 1e-3);
            }
            boxes.push_back(b);
        }
        EXPECT_EQ(text, run.text);
        ASSERT_FALSE(boxes.empty());
        seen += boxes.size();
        for (std::size_t i = 1; i < boxes.size(); ++i) EXPECT_LE(boxes[i - 1].right, boxes[i].left + 1e-3) << "in order, apart";
        // Spread over the run: as much room before the first as after the last.
        EXPECT_NEAR(boxes.front().left - run.left, run.right - boxes.back().right, 1e-2);
        extents[run.line].emplace_back(boxes.front().left, boxes.back().right);
    }
    EXPECT_EQ(seen, ruby.size()) << "every ruby character belongs to its run";
    for (auto& [line, list] : extents) {
        for (std::size_t i = 1; i < list.size(); ++i) EXPECT_LT(list[i - 1].second, list[i].first) << "neighbouring ruby apart, line " << line;
    }
}

TEST_F(TextRenderingTest, VerticalRubyStandsRightOfItsColumnClearOfTheColumnBefore)
{
    const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 200, 200), "中国\r人");
    const UID story = docs.StoryOf(frame);
    InterfacePtr<IVerticalStory> vertical(Ref(story), UseDefaultIID());
    ASSERT_EQ(vertical->SetVertical(kTrue), kSuccess);
    AddRubyStrand(story);
    SetRuby(story, 3, 4, "rén");
    const std::string svg = docs.RenderSvg();
    // The first column (no ruby) takes 14.4 points from the right edge 200; the second keeps 6 more for the
    // ruby on its right: its em column from 185.6 - 6 - 12 = 167.6, its ruby's from 179.6 to 185.6.
    EXPECT_NE(svg.find("x=\"188\" y=\"22 34\" font-size=\"12\">中国</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("x=\"167.6\" y=\"22\" font-size=\"12\">人</text>"), std::string::npos) << svg;
    const auto ruby = Ruby(svg);
    ASSERT_EQ(ruby.size(), 3u) << svg;
    double along = 10;
    for (const Placed& r : ruby) {
        EXPECT_NEAR(r.x, 179.6, 1e-3);
        EXPECT_GE(r.y - r.d, along - 1e-3) << "each below the one before";
        along = r.y;
    }
    EXPECT_LE(along, 22 + 1e-3) << "within 人's em";
}

}  // namespace

namespace {

TEST_F(TextRenderingTest, FootnotesStandAtTheFootOfTheirColumnUnderTheirNumbers)
{
    // Six 12-point characters, half an em each; references after "ab" and after "abcd".
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 250, 200), "abcdef"));
    d::Footnotes notes(driver);
    notes.Add(story, 2, "x");
    notes.Add(story, 5, "y");
    const std::string svg = docs.RenderSvg();
    // Each reference shows its number raised by 0.4 em at 0.6 of the text's size, where its character stands.
    EXPECT_NE(svg.find("<text font-size=\"1\" transform=\"matrix(7.2 0 0 7.2 22 17.2)\">1</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<text font-size=\"1\" transform=\"matrix(7.2 0 0 7.2 40 17.2)\">2</text>"), std::string::npos) << svg;
    // The notes, one line of 14.4 points each, end at the frame's bottom (200), in the order of their
    // references: the number at the column's left, the note after the separator (a tab, half an em).
    EXPECT_NE(svg.find("<text x=\"10 22\" y=\"183.2\" font-size=\"12\">1x</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<text x=\"10 22\" y=\"197.6\" font-size=\"12\">2y</text>"), std::string::npos) << svg;
}

TEST_F(TextRenderingTest, ALineFitsOnlyWhenItsFootnotesFitUnderIt)
{
    // Room for three lines of 14.4 points; the first line's note takes one of them, so the third line is
    // overset, and the note stands under the second line.
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 250, 53.2), "a\rb\rc"));
    d::Footnotes(driver).Add(story, 0, "z");
    InterfacePtr<IComposedLines> lines(db, story, UseDefaultIID());
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->GetLineCount(), 2);
    EXPECT_TRUE(lines->IsOverset());
    const std::string svg = docs.RenderSvg();
    EXPECT_NE(svg.find("y=\"50.8\" font-size=\"12\">1z</text>"), std::string::npos) << svg;
    EXPECT_EQ(svg.find(">c</text>"), std::string::npos) << svg;
}

TEST_F(TextRenderingTest, TextWithoutOutlinesKeepsTheSizeAndScaleOfEachCharacter)
{
    // "b" at half width, "c" at 24 points (the line's size); baseline 10 + 24.
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 250, 200), "abcd"));
    styles.SetLocal(story, 1, 2, "x-scale", "0.5");
    styles.SetLocal(story, 2, 3, "point-size", "24");
    const std::string svg = docs.RenderSvg();
    const char* expected[] = {
        "<text font-size=\"1\" transform=\"matrix(12 0 0 12 10 34)\">a</text>",
        "<text font-size=\"1\" transform=\"matrix(6 0 0 12 16 34)\">b</text>",
        "<text font-size=\"1\" transform=\"matrix(12 0 0 12 31 34)\">d</text>",
        "<text x=\"19\" y=\"34\" font-size=\"24\">c</text>",
    };
    for (const char* e : expected) EXPECT_NE(svg.find(e), std::string::npos) << e << "\n" << svg;
}

}  // namespace

namespace {

TEST_F(TextRenderingTest, AGlyphRunShownByADrawingGoesOnByEachGlyphsAdvance)
{
    // The fixture font's A is half an em wide, its 一 a whole em; at 12 points, from (10, 20). A turned glyph
    // space (a vertical line's) runs down the page.
    d::SetFontFolder(driver, GALLEY_SOURCE_DIR "/tests/fixtures/fonts");
    InterfacePtr<IFontMgr> manager(driver.Session(), UseDefaultIID());
    ASSERT_TRUE(manager);
    InterfacePtr<IPMFont> font(manager->QueryFont("Galley Serif", "Regular"));
    ASSERT_TRUE(font);
    const uint16 run[] = {2, 3, 2};  // the fixture fonts' glyphs of A and 一
    const struct {
        double turn;
        std::vector<std::string> origins;
    } cases[] = {{0, {"10 20", "16 20", "28 20"}}, {90, {"10 20", "10 26", "10 38"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turn);
        RecordingGraphicsPort port;
        port.SetGlyphTurn(c.turn);
        port.selectfont(font.get(), PMMatrix(12, 0, 0, 12, 0, 0));
        port.show(10, 20, 3, run, 1000.0f);
        SvgGlyphs glyphs;
        const std::string svg = port.ToSvg("", &glyphs);
        std::vector<std::string> origins;
        const std::regex at(R"re(transform="matrix\([-\d.]+ [-\d.]+ [-\d.]+ [-\d.]+ ([-\d.]+ [-\d.]+)\)")re");
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), at); it != std::sregex_iterator(); ++it) origins.push_back((*it)[1]);
        EXPECT_EQ(origins, c.origins) << svg;
    }
}

}  // namespace

namespace {

TEST_F(TextRenderingTest, GroupRubyOpensBetweenItsPartsAndKeepsItsWordsWhole)
{
    // 6-point ruby, its letters half an em (3 points) wide, over 12-point base characters from x 10.
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 250, 200), "中国人银行"));
    AddRubyStrand(story);
    SetRuby(story, 0, 3, "zhong guo");
    SetRuby(story, 3, 5, "yinhang");
    styles.SetLocal(story, 0, 5, "ruby-type", "0");
    const auto ruby = Ruby(docs.RenderSvg());
    std::string text;
    std::vector<double> xs;
    for (const Placed& r : ruby) {
        text += r.character;
        xs.push_back(r.x);
    }
    ASSERT_EQ(text, "zhongguoyinhang");
    // Over 中国人 (10..46): 27 points of ruby with its space, 9 to spare: 2.25 before, 4.5 between the words,
    // 2.25 after. Over 银行 (46..70), one word of 21 points: centred.
    const std::vector<double> expected{12.25, 15.25, 18.25, 21.25, 24.25, 34.75, 37.75, 40.75,
                                       47.5,  50.5,  53.5,  56.5,  59.5,  62.5,  65.5};
    ASSERT_EQ(xs.size(), expected.size());
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expected[i], 1e-3) << text[i];
}

}  // namespace
