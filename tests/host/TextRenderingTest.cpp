// The picture of text: glyph outlines of the installed font the text names, and ruby set over its base
// characters in the room its line keeps, clear of the line above and of other ruby.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>

#include "DocumentFixture.h"
#include "Fonts.h"
#include "Footnotes.h"
#include "host/document/IAdornments.h"
#include "host/document/IRubyStrand.h"
#include "output/RecordingGraphicsPort.h"
#include "host/fonts/IFontMgr.h"
#include "host/fonts/IPMFont.h"
#include "host/document/ITextModel.h"
#include "host/document/IVerticalStory.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "output/Svg.h"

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

// Ruby characters: outlines of the base text's font (<use class="ruby" data-char="C" xlink:href="#ID"
// transform=...>), or text where it has none (<text class="ruby" font-size="1" transform=...>C</text>).
std::vector<Placed> Ruby(const std::string& svg)
{
    std::vector<Placed> found;
    const std::regex re(R"re(<use class="ruby" data-char="([^"]+)" xlink:href="#([^"]+)" transform="matrix\(([-\d.]+) 0 0 ([-\d.]+) ([-\d.]+) ([-\d.]+)\)"/>|<text class="ruby"(?: font-family="[^"]*")? font-size="1" transform="matrix\(([-\d.]+) 0 0 ([-\d.]+) ([-\d.]+) ([-\d.]+)\)">([^<]+)</text>)re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), re); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (m[1].matched) found.push_back({m[1], m[2], std::stod(m[3]), std::stod(m[4]), std::stod(m[5]), std::stod(m[6])});
        else found.push_back({m[11], "", std::stod(m[7]), std::stod(m[8]), std::stod(m[9]), std::stod(m[10])});
    }
    return found;
}

class TextRenderingTest : public DocumentFixture {
protected:
    void Family(UID story, int32 start, int32 end, const std::string& family)
    {
        styles.SetLocal(story, start, end, "font-family", std::to_string(d::AddDocumentFontFamily(driver, family).Get()));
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
    docs.AddTextFrame(1, PMRect(10, 300, 290, 390), "AB");  // names no font: the host's default, the first family
    const std::string svg = docs.RenderSvg();

    // A at x 10, the two 一 at 16 and 28, on the baseline 10 + 12, at 12 points; the A naming no font at 10, 312.
    const auto outlines = Outlines(svg);
    ASSERT_EQ(outlines.size(), 4u) << svg;
    const double xs[] = {10, 16, 28, 10}, ys[] = {22, 22, 22, 312};
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        EXPECT_EQ(outlines[i].x, xs[i]);
        EXPECT_EQ(outlines[i].y, ys[i]);
        EXPECT_EQ(outlines[i].a, 12);
        EXPECT_EQ(outlines[i].d, 12);
    }
    EXPECT_EQ(outlines[0].character, "A");
    EXPECT_EQ(outlines[1].glyph, outlines[2].glyph) << "one definition for both 一";
    EXPECT_NE(outlines[0].glyph, outlines[1].glyph);
    EXPECT_EQ(outlines[3].character, "A");
    EXPECT_NE(outlines[3].glyph, outlines[0].glyph) << "another font's A";
    // The definition is the font's outline at a size of one, y down: 一 is the box (50, 350)..(950, 450).
    const std::string def = "<path id=\"" + outlines[1].glyph + "\" d=\"M0.05 -0.35L0.05 -0.45L0.95 -0.45L0.95 -0.35";
    std::size_t uses = 0;
    for (std::size_t at = svg.find("xlink:href=\"#"); at != std::string::npos; at = svg.find("xlink:href=\"#", at + 1)) ++uses;
    EXPECT_EQ(uses, 4u);
    EXPECT_NE(svg.find(def), std::string::npos) << svg;
    EXPECT_LT(svg.find("<defs>"), svg.find("<g data-spread"));
    // What the font lacks stays text in the system font it was set with, then the family named; text in a font that
    // is not installed, in the installed font it was set with, then the family named: first always the face the
    // composer measured it in.
    EXPECT_TRUE(std::regex_search(svg, std::regex(R"re(<text x="40" y="22" font-family="[^"]+, Galley Serif" font-size="12">x</text>)re"))) << svg;
    EXPECT_TRUE(std::regex_search(svg, std::regex(R"re(font-family="Galley Café, No Such Family" font-size="12">A一</text>)re"))) << svg;
    EXPECT_TRUE(std::regex_search(svg, std::regex(R"re(font-family="[^"]+, Galley Café" font-size="12">B</text>)re"))) << svg;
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

// The ruby of a line per base it stands over (the first base character's text index): where it begins and
// ends along the line and its characters.
struct RubySpan {
    int32 base;
    double left, right, size;
    std::string text;
};

std::vector<RubySpan> SpansOf(const ComposedLine& line)
{
    std::vector<RubySpan> spans;
    for (const ComposedRuby& r : line.ruby) {
        if (spans.empty() || spans.back().base != r.textIndex) spans.push_back({r.textIndex, r.x.Value(), r.x.Value(), r.size.Value(), ""});
        RubySpan& span = spans.back();
        EXPECT_GE(r.x.Value(), span.right - 1e-9) << "ruby characters in order, apart";
        span.right = (r.x + r.advance).Value();
        host::unicode::AppendUTF8(span.text, r.character);
    }
    return spans;
}

// What holds for the ruby of every line: each ruby character at its own size and natural advance (half an em
// of the ruby for the letters used here, a full em down a vertical line); two rubies a quarter of a ruby em
// apart at least; the base characters in order without overlapping; all of it within the column.
void ExpectSoundRuby(const ComposedLine& line)
{
    for (const ComposedRuby& r : line.ruby) {
        EXPECT_NEAR(r.advance.Value(), line.vertical ? r.size.Value() : r.size.Value() / 2, 1e-9) << "never condensed";
    }
    const auto spans = SpansOf(line);
    for (std::size_t i = 1; i < spans.size(); ++i) {
        EXPECT_GE(spans[i].left - spans[i - 1].right, 0.25 * std::max(spans[i].size, spans[i - 1].size) - 1e-9)
            << spans[i - 1].text << " and " << spans[i].text << " keep apart";
    }
    for (int32 g = 1; g < line.glyphs.Length(); ++g) {
        EXPECT_GE(line.glyphs[g].x.Value(), (line.glyphs[g - 1].x + line.glyphs[g - 1].advance).Value() - 1e-9);
    }
    if (!spans.empty()) {
        EXPECT_GE(spans.front().left, -1e-9);
        EXPECT_LE(spans.back().right, line.columnWidth.Value() + 1e-9);
    }
}

std::vector<ComposedLine> LinesOf(IDataBase* db, UID story)
{
    InterfacePtr<IComposedLines> composed(db, story, UseDefaultIID());
    std::vector<ComposedLine> lines;
    for (int32 i = 0; composed && i < composed->GetLineCount(); ++i) lines.push_back(composed->GetLine(i));
    return lines;
}

TEST_F(TextRenderingTest, RubyKeepsItsSizeOverhangingFreeNeighboursOrOpeningItsBase)
{
    InstallFixedFont();
    // 12-point base characters, 6-point ruby whose letters are 3 points wide.
    struct Ruby {
        int32 start, end;
        const char* text;
        const char* type;  // "": none given
    };
    struct Case {
        const char* name;
        const char* base;
        std::vector<Ruby> ruby;
        std::vector<double> xs;                               // the base characters' places
        std::vector<std::pair<double, double>> spans;         // where each ruby begins and ends
    };
    const Case cases[] = {
        {"a short reading over a wide base changes nothing", "一中一", {{1, 2, "ab", ""}}, {0, 12, 24}, {{15, 21}}},
        {"ruby wider than its base overhangs free neighbours", "一中一", {{1, 2, "zhong", ""}}, {0, 12, 24}, {{10.5, 25.5}}},
        {"by half a ruby character at most, then the base opens around its character", "一中一", {{1, 2, "zhuangs", ""}},
         {0, 13.5, 27}, {{9, 30}}},
        {"no overhang at the line's start nor over a base with ruby", "中国", {{0, 2, "zhong guo", ""}}, {1.5, 15}, {{0, 15}, {16.5, 25.5}}},
        {"readings as wide as their bases move apart", "春眠", {{0, 2, "chun mian", "1"}}, {0, 13.5}, {{0, 12}, {13.5, 25.5}}},
        {"overhang on the free side only", "一中国", {{1, 3, "zhong guo", ""}}, {0, 12, 24}, {{9, 24}, {25.5, 34.5}}},
        {"group ruby shorter than its run is centred over it", "银行", {{0, 2, "yinhang", "0"}}, {0, 12}, {{1.5, 22.5}}},
        {"group ruby longer than its run opens it: half a share, a share, half a share", "银行", {{0, 2, "zhongguoren", "0"}},
         {2.25, 18.75}, {{0, 33}}},
        {"group ruby of several words opens between them", "银行", {{0, 2, "yin han", "0"}}, {0, 12}, {{0.75, 23.25}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 210, 100), c.base));
        AddRubyStrand(story);
        for (const Ruby& r : c.ruby) {
            SetRuby(story, r.start, r.end, r.text);
            if (*r.type) styles.SetLocal(story, r.start, r.end, "ruby-type", r.type);
        }
        const auto lines = LinesOf(db, story);
        ASSERT_EQ(lines.size(), 1u);
        const ComposedLine& line = lines[0];
        ExpectSoundRuby(line);
        std::vector<double> xs;
        for (const ComposedGlyph& g : line.glyphs) {
            if (g.advance.Value() > 0) xs.push_back(g.x.Value());
        }
        ASSERT_EQ(xs.size(), c.xs.size());
        for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.xs[i], 1e-9) << "base " << i;
        const auto spans = SpansOf(line);
        ASSERT_EQ(spans.size(), c.spans.size());
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_NEAR(spans[i].left, c.spans[i].first, 1e-9) << spans[i].text;
            EXPECT_NEAR(spans[i].right, c.spans[i].second, 1e-9) << spans[i].text;
            EXPECT_EQ(spans[i].size, 6);
        }
        EXPECT_NEAR(line.width.Value(), xs.back() + 12, 1e-9) << "up to its last base character's end";
    }
}

TEST_F(TextRenderingTest, MonoRubyStaysCentredOnItsBaseOverLinesOfMixedRuby)
{
    InstallFixedFont();
    // A line of readings of every length, some bases without ruby: each ruby within a quarter of a ruby em of
    // its base's centre (exactly centred where it could not overhang on either side), the rest sound.
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 290, 200), "处处闻啼鸟夜来风雨声花落知多少"));
    AddRubyStrand(story);
    SetRuby(story, 0, 5, "chu chu wen ti niao");
    SetRuby(story, 6, 8, "lai feng");
    SetRuby(story, 9, 10, "sheng");
    SetRuby(story, 11, 15, "luo zhi duo shao");
    const auto lines = LinesOf(db, story);
    ASSERT_FALSE(lines.empty());
    std::size_t seen = 0;
    for (const ComposedLine& line : lines) {
        ExpectSoundRuby(line);
        for (const RubySpan& span : SpansOf(line)) {
            const auto g = std::find_if(line.glyphs.begin(), line.glyphs.end(), [&](const ComposedGlyph& x) { return x.textIndex == span.base; });
            ASSERT_NE(g, line.glyphs.end());
            const double centre = (g->x + g->advance / 2).Value();
            EXPECT_LE(std::abs((span.left + span.right) / 2 - centre), span.size / 4 + 1e-9) << span.text;
            ++seen;
        }
    }
    EXPECT_EQ(seen, 12u) << "every reading is set";
}

TEST_F(TextRenderingTest, RubyThatOpensItsBaseMovesTheTextAfterItAndBreaksLinesSooner)
{
    InstallFixedFont();
    // 中 with a reading of 21 points has no neighbour on the left and 国 on the right to overhang (3 points):
    // it opens by 6 points, so 中国人 no longer fits in 36 points.
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 46, 200), "中国人"));
    const auto before = LinesOf(db, story);
    ASSERT_EQ(before.size(), 1u);
    AddRubyStrand(story);
    SetRuby(story, 0, 1, "zhuangs");
    const auto lines = LinesOf(db, story);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].span, 2);
    EXPECT_NEAR(lines[0].glyphs[0].x.Value(), 3, 1e-9);
    EXPECT_NEAR(lines[0].glyphs[1].x.Value(), 18, 1e-9);
    EXPECT_NEAR(lines[0].width.Value(), 30, 1e-9);
    ExpectSoundRuby(lines[0]);
    EXPECT_TRUE(lines[1].ruby.empty());
}

TEST_F(TextRenderingTest, RubyIsDrawnWhereItIsComposedAtItsOwnSizeInTheRoomOfItsLine)
{
    InstallFixedFont();
    // Two lines of four 12-point characters, opened up by their readings to fill most of the 60 points, 4-point
    // ruby on the second line's last word.
    const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 70, 200), "银行行长中国人民");
    const UID story = docs.StoryOf(frame);
    AddRubyStrand(story);
    SetRuby(story, 0, 2, "yin hang");
    SetRuby(story, 2, 4, "hang zhang");
    SetRuby(story, 4, 6, "zhong guo");
    SetRuby(story, 6, 8, "ren min");
    styles.SetLocal(story, 6, 8, "ruby-size", "4");
    const auto lines = LinesOf(db, story);
    ASSERT_EQ(lines.size(), 2u);
    // Line 1 keeps 6 points for its ruby: baseline at 10 + 6 + 12 = 28; line 2 starts at 10 + 14.4 + 6 and
    // keeps 6 (the larger of its ruby sizes 6 and 4): baseline at 30.4 + 6 + 12 = 48.4.
    EXPECT_NEAR(lines[0].origin.Y().Value(), 28, 1e-9);
    EXPECT_NEAR(lines[1].origin.Y().Value(), 48.4, 1e-9);
    EXPECT_EQ(lines[1].ruby.back().size, 4);
    // Drawn under a matrix of the ruby's size both ways, its baseline on the top of the line's em (under the line
    // above's baseline), where the composer set it.
    const std::string svg = docs.RenderSvg();
    const auto drawn = Ruby(svg);
    std::vector<Placed> expected;
    for (const ComposedLine& line : lines) {
        ExpectSoundRuby(line);
        for (const ComposedRuby& r : line.ruby) {
            std::string c;
            host::unicode::AppendUTF8(c, r.character);
            expected.push_back({c, "", r.size.Value(), r.size.Value(), (line.origin.X() + r.x).Value(), line.origin.Y().Value() - 12});
        }
    }
    ASSERT_EQ(drawn.size(), expected.size()) << svg;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].character, expected[i].character);
        EXPECT_NEAR(drawn[i].a, expected[i].a, 1e-3);
        EXPECT_NEAR(drawn[i].d, expected[i].d, 1e-3);
        EXPECT_NEAR(drawn[i].x, expected[i].x, 1e-3);
        EXPECT_NEAR(drawn[i].y, expected[i].y, 1e-3);
    }
    EXPECT_GE(drawn.front().y - 6, 10 - 1e-3) << "inside the frame";
    EXPECT_GE(expected.back().y - 6, 28 - 1e-3) << "clear of the line above";
}

TEST_F(TextRenderingTest, VerticalRubyStandsRightOfItsColumnClearOfTheColumnBefore)
{
    InstallFixedFont();
    const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 200, 200), "中国\r人民");
    const UID story = docs.StoryOf(frame);
    InterfacePtr<IVerticalStory> vertical(Ref(story), UseDefaultIID());
    ASSERT_EQ(vertical->SetVertical(kTrue), kSuccess);
    AddRubyStrand(story);
    // Upright down the column each zhuyin symbol takes a full ruby em: "ㄅㄆ" over 人 as long as its base, "ㄇㄈ"
    // over 民 as well, so 民 moves down by the gap between the readings.
    SetRuby(story, 3, 5, "ㄅㄆ ㄇㄈ");
    const auto lines = LinesOf(db, story);
    ASSERT_EQ(lines.size(), 2u);
    ExpectSoundRuby(lines[1]);
    EXPECT_NEAR(lines[1].glyphs[0].x.Value(), 0, 1e-9);
    EXPECT_NEAR(lines[1].glyphs[1].x.Value(), 13.5, 1e-9);
    const auto spans = SpansOf(lines[1]);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_NEAR(spans[0].left, 0, 1e-9);
    EXPECT_NEAR(spans[1].left, 13.5, 1e-9);
    // The first column (no ruby) takes 14.4 points from the right edge 200; the second keeps 6 more for the
    // ruby on its right: its em column from 185.6 - 6 - 12 = 167.6, its ruby's from 179.6 to 185.6, each ruby
    // character's em box from its place down (the line's top is one em above its origin, at 10), its baseline 0.88
    // of the ruby's em into it (the font's em box).
    EXPECT_NEAR(lines[1].origin.X().Value(), 167.6, 1e-9);
    const auto drawn = Ruby(docs.RenderSvg());
    ASSERT_EQ(drawn.size(), 4u);
    const double tops[] = {10, 16, 23.5, 29.5};
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_NEAR(drawn[i].x, 179.6, 1e-3);
        EXPECT_NEAR(drawn[i].y, tops[i] + 0.88 * 6, 1e-3) << drawn[i].character;
        EXPECT_EQ(drawn[i].a, 6);
    }
}

}  // namespace

namespace {

TEST_F(TextRenderingTest, FootnotesStandAtTheFootOfTheirColumnUnderTheirNumbers)
{
    InstallFixedFont();
    // Six 12-point characters, half an em each; references after "ab" and after "abcd".
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 250, 200), "abcdef"));
    d::Footnotes notes(driver);
    notes.Add(story, 2, "x");
    notes.Add(story, 5, "y");
    const std::string svg = docs.RenderSvg();
    // Each reference shows its number raised by 0.4 em at 0.6 of the text's size, where its character stands.
    EXPECT_TRUE(DrawsOutline(svg, "1", "matrix(7.2 0 0 7.2 22 17.2)")) << svg;
    EXPECT_TRUE(DrawsOutline(svg, "2", "matrix(7.2 0 0 7.2 40 17.2)")) << svg;
    // The notes, one line of 14.4 points each, end at the frame's bottom (200), in the order of their
    // references: the number at the column's left, the note after the separator (a tab, half an em).
    EXPECT_TRUE(DrawsOutline(svg, "1", "matrix(12 0 0 12 10 183.2)") && DrawsOutline(svg, "x", "matrix(12 0 0 12 22 183.2)")) << svg;
    EXPECT_TRUE(DrawsOutline(svg, "2", "matrix(12 0 0 12 10 197.6)") && DrawsOutline(svg, "y", "matrix(12 0 0 12 22 197.6)")) << svg;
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
    EXPECT_TRUE(std::regex_search(svg, std::regex(R"re(y="50.8"( font-family="[^"]+")? font-size="12">1z</text>)re"))) << svg;
    EXPECT_EQ(svg.find(">c</text>"), std::string::npos) << svg;
}

TEST_F(TextRenderingTest, VerticalTextWithoutOutlinesStandsDownItsColumnCharacterByCharacter)
{
    // No font installed: every character is a text element of its own at its glyph's origin (one x, one y, or
    // its glyph matrix: Latin lies turned, set with the system face it is drawn in), list numbers too, so that
    // no viewer sets the column as a row.
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 200, 200), "中国ab\r一二"));
    InterfacePtr<IVerticalStory> vertical(Ref(story), UseDefaultIID());
    ASSERT_EQ(vertical->SetVertical(kTrue), kSuccess);
    styles.SetLocal(story, 3, 4, "x-scale", "0.5");
    styles.SetLocal(story, 5, 7, "numbering", "1, 2, 3, 4", true);
    const std::string svg = docs.RenderSvg();
    std::size_t elements = 0;
    const std::regex text(R"re(<text([^>]*)>([^<]*)</text>)re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it) {
        const std::string attributes = (*it)[1], content = (*it)[2];
        ++elements;
        EXPECT_EQ(host::unicode::DecodeUTF8(content).size(), 1u) << it->str();
        EXPECT_FALSE(std::regex_search(attributes, std::regex(R"re(\b[xy]="[^"]* [^"]*")re"))) << it->str();
    }
    EXPECT_EQ(elements, 8u) << "six characters and the list number's two: " << svg;
    struct Drawn {
        double x, y;
        std::string c;
    };
    std::vector<Drawn> plain;
    const std::regex at(R"re(<text x="([-\d.]+)" y="([-\d.]+)"(?: font-family="[^"]+")? font-size="12">([^<]+)</text>)re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), at); it != std::sregex_iterator(); ++it) {
        plain.push_back({std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]});
    }
    const std::u32string chars = host::unicode::DecodeUTF8(docs.Text(story));
    for (const ComposedLine& line : LinesOf(db, story)) {
        for (const ComposedGlyph& g : line.glyphs) {
            const char32_t ch = chars[static_cast<std::size_t>(g.textIndex)];
            EXPECT_EQ(g.turned != 0, ch == U'a' || ch == U'b') << "Latin turned, the rest upright";
            if (ch == U'\r' || g.turned) continue;  // turned, Latin is drawn under its glyph matrix
            std::string utf8;
            host::unicode::AppendUTF8(utf8, ch);
            const PMPoint o = GlyphOrigin(line, g);
            EXPECT_TRUE(std::any_of(plain.begin(), plain.end(), [&](const Drawn& d) {
                return d.c == utf8 && std::abs(d.x - o.X().Value()) < 1e-3 && std::abs(d.y - o.Y().Value()) < 1e-3;
            })) << utf8 << " at its origin\n" << svg;
        }
    }
}

TEST_F(TextRenderingTest, TextWithoutOutlinesKeepsTheSizeAndScaleOfEachCharacter)
{
    // "b" at half width, "c" at 24 points (the line's size); baseline 10 + 24; each where the composer set it
    // (with the advances of the system face the page draws it with).
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 250, 200), "abcd"));
    styles.SetLocal(story, 1, 2, "x-scale", "0.5");
    styles.SetLocal(story, 2, 3, "point-size", "24");
    const std::string svg = docs.RenderSvg();
    const auto lines = LinesOf(db, story);
    ASSERT_EQ(lines.size(), 1u);
    const auto x = [&](int32 k) {
        char written[32];  // as the page writes it
        std::snprintf(written, sizeof written, "%.3f", GlyphOrigin(lines[0], lines[0].glyphs[k]).X().Value());
        std::string n = written;
        while (n.back() == '0') n.pop_back();
        if (n.back() == '.') n.pop_back();
        return n;
    };
    const std::string expected[] = {
        " font-size=\"1\" transform=\"matrix(12 0 0 12 " + x(0) + " 34)\">a</text>",
        " font-size=\"1\" transform=\"matrix(6 0 0 12 " + x(1) + " 34)\">b</text>",
        " font-size=\"1\" transform=\"matrix(12 0 0 12 " + x(3) + " 34)\">d</text>",
        "<text x=\"" + x(2) + "\" y=\"34\"",
    };
    for (const std::string& e : expected) EXPECT_NE(svg.find(e), std::string::npos) << e << "\n" << svg;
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

// The fill of every character element of the picture, in drawing order: the character (a <use> of its outline, or
// a text element) and its fill ("#000000" where the element names none, as SVG fills it).
std::vector<std::pair<std::string, std::string>> Fills(const std::string& svg)
{
    std::vector<std::pair<std::string, std::string>> found;
    const std::regex re(R"re(<use (?:class="ruby" )?data-char="([^"]+)"[^>]*?(?: fill="([^"]+)")?/>|<text [^>]*?(?: fill="([^"]+)")?>([^<]+)</text>)re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), re); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        const bool use = m[1].matched;
        const std::string fill = use ? m[2].str() : m[3].str();
        found.push_back({use ? m[1].str() : m[4].str(), fill.empty() ? "#000000" : fill});
    }
    return found;
}

TEST_F(TextRenderingTest, TextIsFilledInTheSwatchAndTintItsAttributesName)
{
    d::SetFontFolder(driver, GALLEY_SOURCE_DIR "/tests/fixtures/fonts");
    // Paragraph 1 in the style "Green"; paragraph 2 in no style. Galley Serif has 一 but no x: the x is a text
    // element, its ruby too.
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 290, 200), "一一一一x\r一"));
    Family(story, 0, 7, "Galley Serif");
    const UID green = styles.CreateSwatch("Green", "rgb", {0, 0.5, 0});
    const UID red = styles.CreateSwatch("Red", "cmyk", {0, 1, 1, 0});
    const UID blue = styles.CreateSwatch("Blue", "rgb", {0, 0, 1});
    const UID body = styles.Create(kParagraphStyle, "Green");
    styles.SetAttribute(body, "fill-swatch", std::to_string(green.Get()));
    styles.Apply(story, 0, 1, body, false);
    const UID emphasis = styles.Create(kCharacterStyle, "Emphasis");
    styles.SetAttribute(emphasis, "fill-swatch", std::to_string(red.Get()));
    styles.Apply(story, 1, 3, emphasis, false);
    styles.SetLocal(story, 2, 3, "fill-swatch", std::to_string(styles.CreateTint(blue, 25).Get()));
    styles.SetLocal(story, 3, 4, "fill-swatch", std::to_string(styles.FindSwatch("None").Get()));
    styles.SetLocal(story, 4, 5, "fill-swatch", std::to_string(red.Get()));
    AddRubyStrand(story);
    SetRuby(story, 4, 5, "x");
    const std::string svg = docs.RenderSvg();

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"x", "#FF0000"},   // ruby, drawn before its line, takes the colour of its base
        {"一", "#008000"},  // the paragraph style's swatch
        {"一", "#FF0000"},  // the character style's, over the paragraph style's
        {"一", "#BFBFFF"},  // a local override, over the character style's: a quarter of blue on white
        {"一", "none"},     // the swatch None paints nothing
        {"x", "#FF0000"},   // a character the font lacks, as text
        {"一", "#000000"},  // no swatch named: black
    };
    EXPECT_EQ(Fills(svg), expected) << svg;
}

// Numbers and colours as the page writes them: three decimals at most as printf's "%.3f" rounds them (a tie to the
// even digit), no trailing zeros, every digit of a number however large; colours clamped to 0..1.
TEST(SvgValues, NumbersAndColoursAreWrittenAsTheyRound)
{
    const std::pair<double, const char*> numbers[] = {
        {0, "0"}, {12, "12"}, {-12.5, "-12.5"}, {0.0625, "0.062"}, {0.1875, "0.188"}, {2.0005, "2.001"},
        {1e-7, "0"}, {-3e-7, "0"}, {123.4564, "123.456"}, {99.9996, "100"}, {1e40, "10000000000000000303786028427003666890752"},
    };
    for (const auto& [value, text] : numbers) EXPECT_EQ(host::doc::SvgNumber(value), text) << value;
    EXPECT_EQ(host::doc::SvgColour(0, 0.5, 0), "#008000");
    EXPECT_EQ(host::doc::SvgColour(2, -1, 0.75), "#FF00BF");
}

}  // namespace
