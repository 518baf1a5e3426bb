// Text set from its font's own metrics: every character takes its glyph's advance and the font's kerning, line
// breaks and page numbers go by the same advances, and a vertical line sets CJK upright in the font's vertical
// forms and Latin turned. The fixture font "Galley Text" (tests/fixtures/text-font) has proportional figures,
// the kerning pair A V (-80 units), `vert` forms of ， （ ）, the presentation form ︑ for 、 and no vertical
// form of 「.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "Fonts.h"
#include "Footnotes.h"
#include "fonts/GlyphLookup.h"
#include "host/core/ISession.h"
#include "host/document/ITextModel.h"
#include "host/document/IVerticalStory.h"
#include "host/document/Utils.h"
#include "host/fonts/IFontMgr.h"
#include "host/fonts/IGlyphUtils.h"
#include "host/fonts/IPMFont.h"

namespace {

namespace d = host::driver;

std::vector<ComposedLine> ComposedLinesOf(IDataBase* db, UID story)
{
    InterfacePtr<IComposedLines> lines(db, story, UseDefaultIID());
    std::vector<ComposedLine> out;
    for (int32 i = 0; i < lines->GetLineCount(); ++i) out.push_back(lines->GetLine(i));
    return out;
}

// A glyph drawn in the SVG: the character it shows, its outline's id, its matrix and whether it is ruby.
struct DrawnGlyph {
    std::string character;
    std::string id;
    double m[6] = {};
    bool ruby = false;
};

std::vector<DrawnGlyph> DrawnGlyphs(const std::string& svg)
{
    static const std::regex use(
        R"re(<use (class="ruby" )?data-char="([^"]+)" xlink:href="#([^"]+)" transform="matrix\(([-\d.e]+) ([-\d.e]+) ([-\d.e]+) ([-\d.e]+) ([-\d.e]+) ([-\d.e]+)\)")re");
    std::vector<DrawnGlyph> out;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), use); it != std::sregex_iterator(); ++it) {
        DrawnGlyph g{(*it)[2], (*it)[3], {}, (*it)[1].matched};
        for (int k = 0; k < 6; ++k) g.m[k] = std::stod((*it)[k + 4]);
        out.push_back(g);
    }
    return out;
}

// The ink of a drawn upright glyph on the page: left, top, right, bottom (from its outline's points).
std::array<double, 4> InkOf(const std::string& svg, const DrawnGlyph& g)
{
    std::smatch path;
    if (!std::regex_search(svg, path, std::regex("<path id=\"" + g.id + "\" d=\"([^\"]+)\""))) return {};
    const std::string d = path[1];
    static const std::regex number(R"(-?[\d.]+(e-?\d+)?)");
    std::vector<double> v;
    for (auto it = std::sregex_iterator(d.begin(), d.end(), number); it != std::sregex_iterator(); ++it) v.push_back(std::stod(it->str()));
    std::array<double, 4> ink{1e9, 1e9, -1e9, -1e9};
    for (std::size_t k = 0; k + 1 < v.size(); k += 2) {
        ink[0] = std::min(ink[0], v[k]), ink[2] = std::max(ink[2], v[k]);
        ink[1] = std::min(ink[1], v[k + 1]), ink[3] = std::max(ink[3], v[k + 1]);
    }
    return {g.m[4] + g.m[0] * ink[0], g.m[5] + g.m[3] * ink[1], g.m[4] + g.m[0] * ink[2], g.m[5] + g.m[3] * ink[3]};
}

class ShapingTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        d::SetFontFolder(driver, GALLEY_SOURCE_DIR "/tests/fixtures/text-font");
    }
    // A frame of `text` at 10 points (vertical: a vertical story); its story.
    UID Story(const PMRect& box, const std::string& text, bool vertical = false)
    {
        const UID story = docs.StoryOf(docs.AddTextFrame(1, box, text));
        const int32 length = static_cast<int32>(WideString(text.c_str()).CharCount());
        styles.SetLocal(story, 0, length, "point-size", "10");
        if (vertical) {
            InterfacePtr<IVerticalStory> v(Ref(story), UseDefaultIID());
            EXPECT_EQ(v->SetVertical(kTrue), kSuccess);
        }
        return story;
    }
    // The character the font's character map gives a glyph (0: none, as for a vertical form of its own).
    char32_t CharacterOf(uint16 glyph)
    {
        InterfacePtr<IFontMgr> fonts(GetExecutionContextSession(), UseDefaultIID());
        InterfacePtr<IPMFont> font(fonts->QueryFont(PMString("Galley Text"), PMString("Regular")));
        Utils<IGlyphUtils> glyphs;
        return font && glyphs ? glyphs->GetUnicodeForGlyphID(font.get(), glyph).GetValue() : 0;
    }
};

TEST_F(ShapingTest, CharactersTakeTheirGlyphsAdvancesAndTheFontsKerning)
{
    // At 10 points: A 6.5 kerned by -0.8 before V, figures 5.6 and 1 4.2, comma and full stop 3, % 9, （ 10;
    // B is not in the font: it takes the advance of the face it is drawn with (PdfExportTest).
    const UID story = Story(PMRect(10, 10, 290, 100), "AV1,843.5%（B");
    const auto lines = ComposedLinesOf(db, story);
    ASSERT_EQ(lines.size(), 1u);
    const double advances[] = {5.7, 6.5, 4.2, 3, 5.6, 5.6, 5.6, 3, 5.6, 9, 10};
    ASSERT_EQ(lines[0].glyphs.Length(), 13);
    double x = 0;
    for (int32 i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(lines[0].glyphs[i].x.Value(), x, 1e-9);
        EXPECT_NEAR(lines[0].glyphs[i].advance.Value(), advances[i], 1e-9);
        x += advances[i];
    }
    EXPECT_NEAR(lines[0].width.Value(), x + lines[0].glyphs[11].advance.Value(), 1e-9);
    EXPECT_EQ(CharacterOf(lines[0].glyphs[2].glyph), U'1');
    EXPECT_EQ(lines[0].glyphs[11].glyph, 0) << "a character the font lacks is drawn as itself";
}

// Thousands of ideographs, each set alone, each take the glyph the font's character map gives them and its advance,
// met the first time and again after all the others (the setter keeps more of them as it meets more), in the
// system's CJK font where it is installed (one glyph an ideograph).
TEST_F(ShapingTest, ThousandsOfCharactersSetAloneTakeEachItsOwnGlyph)
{
    const std::filesystem::path cjk = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc";
    if (!std::filesystem::exists(cjk)) GTEST_SKIP() << cjk << " is not installed";
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("galley-shaping-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink(cjk, folder / cjk.filename());
    d::SetFontFolder(driver, folder);
    constexpr int32 kDistinct = 6000;
    std::u32string text;
    for (int32 k = 0; k < kDistinct; ++k) text.push_back(char32_t(0x4E00 + k));
    for (int32 k = kDistinct; k > 0; --k) text.push_back(char32_t(0x4E00 + k - 1));
    const UID story = Story(PMRect(10, 10, 300, 5400), host::unicode::EncodeUTF8(text));
    const std::string family = std::to_string(d::AddDocumentFontFamily(driver, "Noto Serif CJK SC").Get());
    styles.SetLocal(story, 0, 2 * kDistinct, "font-family", family);
    InterfacePtr<IFontMgr> fonts(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IPMFont> font(fonts->QueryFont(PMString("Noto Serif CJK SC"), PMString("Regular")));
    ASSERT_TRUE(font);
    int32 set = 0, wrong = 0;
    for (const ComposedLine& line : ComposedLinesOf(db, story)) {
        for (const ComposedGlyph& g : line.glyphs) {
            if (g.textIndex >= 2 * kDistinct) continue;  // the story's closing return
            const char32_t c = text[static_cast<std::size_t>(g.textIndex)];
            const uint16 glyph = host::fonts::GlyphOfCharacter(font.get(), c);
            ++set;
            if (!glyph || g.glyph != glyph || std::abs(g.advance.Value() - 10 * host::fonts::GlyphAdvanceOf(font.get(), glyph)) > 1e-9) {
                if (++wrong <= 5) ADD_FAILURE() << "U+" << std::hex << std::uint32_t(c) << " at " << std::dec << g.textIndex;
            }
        }
    }
    std::filesystem::remove_all(folder);
    EXPECT_EQ(set, 2 * kDistinct);
    EXPECT_EQ(wrong, 0);
}

TEST_F(ShapingTest, LinesBreakAndPageNumbersTakeRoomByTheSameAdvances)
{
    // "1,843.5 1,843.5" is 32.6 + 2.5 + 32.6 = 67.7 points: one line of 70, where half ems would need 75.
    EXPECT_EQ(ComposedLinesOf(db, Story(PMRect(10, 10, 80, 100), "1,843.5 1,843.5")).size(), 1u);
    // Of 60 points the second number goes to the next line, whole.
    const auto two = ComposedLinesOf(db, Story(PMRect(10, 110, 70, 200), "1,843.5 1,843.5"));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].textStart, 8);
    // A page number on page 1 is as wide as the figure 1: 4.2 points, and the 一 after it starts there.
    const auto page = ComposedLinesOf(db, Story(PMRect(10, 210, 290, 300), "\x18一"));
    ASSERT_EQ(page.size(), 1u);
    EXPECT_NEAR(page[0].glyphs[1].x.Value(), 4.2, 1e-9);
}

TEST_F(ShapingTest, TextIsSetAgainWhenTheInstalledFontsChange)
{
    const UID story = Story(PMRect(10, 10, 290, 100), "1,8");
    EXPECT_NEAR(ComposedLinesOf(db, story)[0].glyphs[1].x.Value(), 4.2, 1e-9);
    InstallFixedFont();
    EXPECT_NEAR(ComposedLinesOf(db, story)[0].glyphs[1].x.Value(), 5, 1e-9) << "Galley Fixed: half an em";
    d::SetFontFolder(driver, GALLEY_SOURCE_DIR "/tests/fixtures/text-font");
    EXPECT_NEAR(ComposedLinesOf(db, story)[0].glyphs[1].x.Value(), 4.2, 1e-9);
}

TEST_F(ShapingTest, AFootnoteReferencesFiguresTakeTheirGlyphsAdvances)
{
    // Thirteen references: the last shows "13", its 3 after the 1 by the 1's advance at 0.6 of the line's 12
    // points (0.42 × 7.2 = 3.024), not half of that em.
    const UID story = Story(PMRect(10, 10, 290, 390), "AAAAAAAAAAAAA");  // room for the thirteen notes below
    d::Footnotes notes(driver);
    for (int32 at = 13; at > 0; --at) notes.Add(story, at, "x");
    const std::string svg = docs.RenderSvg();
    std::smatch m;
    const std::string number = R"re(<use data-char="%" xlink:href="#[^"]+" transform="matrix\(6 0 0 6 ([-\d.]+) ([-\d.]+)\)"/>\s*)re";
    const std::string one = std::regex_replace(number, std::regex("%"), "1"), three = std::regex_replace(number, std::regex("%"), "3");
    ASSERT_TRUE(std::regex_search(svg, m, std::regex(one + three))) << svg;
    EXPECT_NEAR(std::stod(m[3]) - std::stod(m[1]), 3.024, 1e-3);
    EXPECT_EQ(m[2], m[4]);
}

TEST_F(ShapingTest, RubyIsAsWideAsItsGlyphs)
{
    const UID story = Story(PMRect(10, 10, 290, 100), "中一");
    AddRubyStrand(story);
    styles.SetLocal(story, 0, 1, "ruby", "1");
    styles.SetLocal(story, 0, 1, "ruby-string", "zhōng");
    // At the ruby's 5 points: z 2.3, h 2.7, ō 2.7, n 2.7, g 2.6 = 13 points over the 10 of 中: it overhangs 一
    // by half a ruby character (2.5) and opens 中 up by the 0.5 left.
    const auto lines = ComposedLinesOf(db, story);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].ruby.Length(), 5);
    const double advances[] = {2.3, 2.7, 2.7, 2.7, 2.6};
    for (int32 i = 0; i < 5; ++i) EXPECT_NEAR(lines[0].ruby[i].advance.Value(), advances[i], 1e-9) << i;
    EXPECT_NEAR((lines[0].ruby[4].x + lines[0].ruby[4].advance - lines[0].ruby[0].x).Value(), 13, 1e-9);
    EXPECT_NEAR(lines[0].glyphs[1].x.Value(), 10.5, 1e-9);
}

TEST_F(ShapingTest, VerticalLinesSetCjkUprightInItsVerticalFormsAndLatinTurned)
{
    const UID story = Story(PMRect(10, 10, 100, 290), "中，、（「AV", true);
    const auto lines = ComposedLinesOf(db, story);
    ASSERT_EQ(lines.size(), 1u);
    const ComposedLine& line = lines[0];
    ASSERT_EQ(line.glyphs.Length(), 8);
    struct Expected {
        const char* what;
        char32_t glyphOf;  // the character the glyph set stands for in the font's character map (0: none)
        bool turned;
        double advance;
    };
    // Upright: one em down the line (the font's vertical advance); turned: the glyph's width, kerned.
    const Expected expected[] = {
        {"中 as it is", U'中', false, 10}, {"， its vert form", 0, false, 10}, {"、 the presentation form", U'\uFE11', false, 10},
        {"（ its vert form", 0, false, 10}, {"「 without a vertical form: turned", U'「', true, 10},
        {"A turned, kerned", U'A', true, 5.7}, {"V turned", U'V', true, 6.5},
    };
    double x = 0;
    for (int32 i = 0; i < 7; ++i) {
        const ComposedGlyph& g = line.glyphs[i];
        SCOPED_TRACE(expected[i].what);
        EXPECT_NE(g.glyph, 0);
        EXPECT_EQ(CharacterOf(g.glyph), expected[i].glyphOf);
        EXPECT_EQ(g.turned != 0, expected[i].turned);
        EXPECT_NEAR(g.x.Value(), x, 1e-9);
        EXPECT_NEAR(g.advance.Value(), expected[i].advance, 1e-9);
        x += expected[i].advance;
    }
    // Across the em column (12 points: the closing return keeps the story's 12-point size): upright glyphs
    // centred in it; turned ones with their baseline so that the em box's top (8.8) and bottom (-1.2) lie
    // evenly about its middle: 6 - (8.8 - 1.2) / 2 = 2.2.
    ASSERT_EQ(line.pointSize, 12.0);
    EXPECT_NEAR(line.glyphs.Across(0).Value(), 1, 1e-9);
    EXPECT_NEAR(line.glyphs.Across(5).Value(), 2.2, 1e-9);

    // Drawn: the turned glyph's outline turned 90° clockwise from where its place begins, one em above the
    // origin plus its x; the vertical form's own outline upright.
    const std::string svg = docs.RenderSvg();
    std::smatch a;
    ASSERT_TRUE(std::regex_search(svg, a, std::regex(R"re(<use data-char="A" xlink:href="#[^"]+" transform="matrix\(([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+)\)"/>)re")));
    const double top = (line.origin.Y() - line.pointSize + line.glyphs[5].x).Value();
    const double matrix[] = {0, 10, -10, 0, (line.origin.X() + 2.2).Value(), top};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(std::stod(a[k + 1]), matrix[k], 1e-3) << k;
    EXPECT_EQ(std::regex_search(svg, std::regex(R"(<use data-char="，" xlink:href="#[^"]+" transform="matrix\(10 0 0 10 )")), true);
}

TEST_F(ShapingTest, UprightGlyphsStandInTheirEmBoxesSoThatAColumnOfFiveEmsFillsAFrameFiveEmsHigh)
{
    // Five ideographs at 16 points in a frame 80 points (five ems) high from y = 20: their places are the frame's
    // five ems, and each glyph's em box is its place. Its baseline lies 0.88 em into the box, where the font's
    // vertical metrics put the em box's top above the baseline: "Galley Text" by its vertical origins (vmtx),
    // "Galley Fixed", which has no vertical metrics, by the em box of its OS/2 table; with no font folder, the
    // system's CJK font (VORG), which draws them as text.
    double left = 0;
    for (const char* folder : {"text-font", "fixed-font", ""}) {
        SCOPED_TRACE(*folder ? folder : "no font folder");
        d::SetFontFolder(driver, *folder ? std::string(GALLEY_SOURCE_DIR "/tests/fixtures/") + folder : std::string());
        left += 100;
        const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(left, 20, left + 40, 100), "中中中中中"));
        styles.SetLocal(story, 0, 6, "point-size", "16");
        InterfacePtr<IVerticalStory> vertical(Ref(story), UseDefaultIID());
        ASSERT_EQ(vertical->SetVertical(kTrue), kSuccess);
        const auto lines = ComposedLinesOf(db, story);
        ASSERT_EQ(lines.size(), 1u);
        const ComposedLine& line = lines[0];
        ASSERT_EQ(line.span, 6) << "the whole column fits";
        std::vector<double> baselines;
        for (int32 k = 0; k < 5; ++k) {
            const ComposedGlyph& g = line.glyphs[k];
            EXPECT_NEAR((line.origin.Y() + g.x - line.pointSize).Value(), 20 + 16 * k, 1e-9) << "its place";
            baselines.push_back(GlyphOrigin(line, g).Y().Value());
            EXPECT_NEAR(baselines.back(), 20 + 16 * k + 14.08, 1e-9) << "its baseline";
        }
        // Drawn there, the last glyph's ink inside the frame.
        const std::string svg = docs.RenderSvg();
        if (!*folder) {
            for (double y : baselines) {
                EXPECT_TRUE(std::regex_search(svg, std::regex("<text x=\"[-\\d.]+\" y=\"" + std::to_string(y).substr(0, 5) + "\"[^>]*>中</text>"))) << y << svg;
            }
            continue;
        }
        std::vector<DrawnGlyph> drawn;
        for (const DrawnGlyph& g : DrawnGlyphs(svg)) {
            if (g.character == "中" && g.m[4] > left && g.m[4] < left + 40) drawn.push_back(g);
        }
        ASSERT_EQ(drawn.size(), 5u) << svg;
        for (std::size_t k = 0; k < 5; ++k) EXPECT_NEAR(drawn[k].m[5], baselines[k], 1e-3);
        const auto ink = InkOf(svg, drawn[4]);
        EXPECT_LE(ink[3], 100) << "the last glyph's ink stays above the frame's bottom";
        EXPECT_GE(InkOf(svg, drawn[0])[1], 20);
    }
}

TEST_F(ShapingTest, VerticalPinyinRubyRunsTurnedAndZhuyinStaysUpright)
{
    const UID story = Story(PMRect(10, 10, 100, 290), "中中", true);
    AddRubyStrand(story);
    styles.SetLocal(story, 0, 2, "ruby", "1");
    styles.SetLocal(story, 0, 2, "ruby-string", "zhōng ㄓㄨㄥ");  // one reading over each character
    const auto lines = ComposedLinesOf(db, story);
    ASSERT_EQ(lines.size(), 1u);
    const auto& ruby = lines[0].ruby;
    ASSERT_EQ(ruby.Length(), 8);
    // Pinyin: turned, each letter its width at 5 points, set solid as a word (13 points over 10: it overhangs
    // the free place before it... none here, so 中 opens up).
    for (int32 i = 0; i < 5; ++i) EXPECT_TRUE(ruby[i].turned) << i;
    for (int32 i = 1; i < 5; ++i) EXPECT_NEAR((ruby[i].x - ruby[i - 1].x - ruby[i - 1].advance).Value(), 0, 1e-9) << i;
    EXPECT_NEAR(ruby[0].advance.Value(), 2.3, 1e-9);
    // Zhuyin: upright, a full ruby em each, down beside its character.
    for (int32 i = 5; i < 8; ++i) {
        EXPECT_FALSE(ruby[i].turned) << i;
        EXPECT_NEAR(ruby[i].advance.Value(), 5, 1e-9) << i;
        EXPECT_NE(ruby[i].glyph, 0) << i;
    }
}

TEST_F(ShapingTest, VerticalZhuyinStandsUprightWithItsToneMarksBesideIt)
{
    // The five tones as the dictionary writes them: the first without a mark, the neutral tone's dot first.
    const UID story = Story(PMRect(10, 10, 100, 290), "中中中中中", true);
    AddRubyStrand(story);
    styles.SetLocal(story, 0, 5, "ruby", "1");
    styles.SetLocal(story, 0, 5, "ruby-string", "ㄓㄨㄥ ㄓㄨㄥˊ ㄓㄨㄥˇ ㄓㄨㄥˋ ˙ㄓㄨㄥ");
    const std::string svg = docs.RenderSvg();
    std::vector<DrawnGlyph> ruby;
    for (const DrawnGlyph& g : DrawnGlyphs(svg)) {
        if (g.ruby) ruby.push_back(g);
    }
    ASSERT_EQ(ruby.size(), 19u) << svg;  // fifteen symbols, three tone marks and the dot
    for (const DrawnGlyph& g : ruby) {
        SCOPED_TRACE(g.character);
        EXPECT_TRUE(g.m[0] == 5 && g.m[1] == 0 && g.m[2] == 0 && g.m[3] == 5) << "upright at the ruby's 5 points";
    }
    EXPECT_EQ(ruby[3].character, "ㄓ") << "the first tone has no mark";
    // Each symbol stands in its em box, which the font's vertical metrics put 0.88 em above its baseline.
    const auto EmTop = [](const DrawnGlyph& symbol) { return symbol.m[5] - 0.88 * 5; };
    int marks = 0;
    for (std::size_t k = 0; k < ruby.size(); ++k) {
        const std::string c = ruby[k].character;
        SCOPED_TRACE(c);
        const auto ink = InkOf(svg, ruby[k]);
        if (c == "ˊ" || c == "ˇ" || c == "ˋ") {
            ++marks;
            // Right of the last symbol's column, its ink's middle on the middle of that symbol's em box.
            const DrawnGlyph& last = ruby[k - 1];
            ASSERT_EQ(last.character, "ㄥ");
            EXPECT_NEAR(ruby[k].m[4], last.m[4] + 5, 1e-3);
            EXPECT_GE(ink[0], InkOf(svg, last)[2]);
            EXPECT_NEAR((ink[1] + ink[3]) / 2, EmTop(last) + 2.5, 1e-3);
        } else if (c == "˙") {
            ++marks;
            // Above the first symbol, in the middle of the column, nearer its own syllable than the one before.
            const DrawnGlyph& first = ruby[k + 1];
            const DrawnGlyph& before = ruby[k - 2];  // the last symbol of the syllable before (its tone mark between)
            ASSERT_EQ(first.character, "ㄓ");
            ASSERT_EQ(before.character, "ㄥ");
            EXPECT_LE(ink[3], EmTop(first));
            EXPECT_NEAR((ink[0] + ink[2]) / 2, first.m[4] + 2.5, 1e-3);
            EXPECT_LT(InkOf(svg, first)[1] - ink[3], ink[1] - InkOf(svg, before)[3]);
        }
    }
    EXPECT_EQ(marks, 4);
}

TEST_F(ShapingTest, TheNeutralToneDotKeepsToItsSyllableAcrossALine)
{
    // Zhuyin over three 20-point characters at 5 points, with room to spare: the ruby opens up between its
    // characters, but not between the neutral-tone dot and the symbol after it.
    const UID story = Story(PMRect(10, 10, 290, 100), "中中中");
    styles.SetLocal(story, 0, 3, "point-size", "20");
    AddRubyStrand(story);
    styles.SetLocal(story, 0, 3, "ruby", "1");
    styles.SetLocal(story, 0, 3, "ruby-string", "ㄓㄨ ˙ㄓㄨ");
    styles.SetLocal(story, 0, 3, "ruby-size", "5");
    const auto lines = ComposedLinesOf(db, story);
    ASSERT_EQ(lines.size(), 1u);
    const auto& ruby = lines[0].ruby;
    ASSERT_EQ(ruby.Length(), 5);
    const auto gap = [&](int32 k) { return (ruby[k + 1].x - ruby[k].x - ruby[k].advance).Value(); };
    EXPECT_EQ(ruby[2].character, U'˙');
    EXPECT_GT(gap(0), 1) << "the ruby opens up";
    EXPECT_NEAR(gap(2), 0, 1e-9) << "the dot stands right before its syllable's first symbol";
    EXPECT_GT(gap(1), gap(2)) << "nearer its own syllable than the one before";
}

TEST_F(ShapingTest, VerticalQuotesAndDashesTakeTheFontsVerticalForms)
{
    // “ ” and the em dash have vertical forms in the font (the two dashes one form two ems long); ‘ ’ have
    // none and lie turned.
    const UID story = Story(PMRect(10, 10, 100, 290), "中“中”‘A’中——中", true);
    const auto lines = ComposedLinesOf(db, story);
    ASSERT_EQ(lines.size(), 1u);
    const ComposedLine& line = lines[0];
    struct Expected {
        const char* what;
        bool turned, joined;
        double advance;
    };
    const Expected expected[] = {
        {"中", false, false, 10}, {"“ its vert form", false, false, 10}, {"中", false, false, 10},
        {"” its vert form", false, false, 10}, {"‘ turned", true, false, 3}, {"A turned", true, false, 6.5},
        {"’ turned", true, false, 3}, {"中", false, false, 10}, {"— the two-em dash's vertical form", false, false, 10},
        {"— joined to it", false, true, 10}, {"中", false, false, 10},
    };
    double x = 0;
    for (int32 i = 0; i < 11; ++i) {
        const ComposedGlyph& g = line.glyphs[i];
        SCOPED_TRACE(expected[i].what);
        EXPECT_EQ(g.turned != 0, expected[i].turned);
        EXPECT_EQ(g.joined != 0, expected[i].joined);
        EXPECT_EQ(g.glyph == 0, expected[i].joined);
        EXPECT_NEAR(g.x.Value(), x, 1e-9);
        EXPECT_NEAR(g.advance.Value(), expected[i].advance, 1e-9);
        x += expected[i].advance;
    }
    EXPECT_EQ(CharacterOf(line.glyphs[1].glyph), 0u) << "a form of its own, not the quote across";
    EXPECT_EQ(CharacterOf(line.glyphs[4].glyph), U'‘');
    EXPECT_EQ(CharacterOf(line.glyphs[8].glyph), 0u);

    // Drawn: the dashes are one upright rule down both their places, unbroken.
    const std::string svg = docs.RenderSvg();
    std::vector<DrawnGlyph> dashes;
    for (const DrawnGlyph& g : DrawnGlyphs(svg)) {
        if (g.character.find("—") != std::string::npos) dashes.push_back(g);
    }
    ASSERT_EQ(dashes.size(), 1u) << svg;
    EXPECT_EQ(dashes[0].character, "——") << "one glyph shows both";
    EXPECT_TRUE(dashes[0].m[0] == 10 && dashes[0].m[1] == 0 && dashes[0].m[2] == 0);
    const auto ink = InkOf(svg, dashes[0]);
    // Where the first dash's place begins: one em of the line (12 points, its return's size) above the origin plus x.
    const double top = (line.origin.Y() + line.glyphs[8].x - line.pointSize).Value();
    EXPECT_GE(ink[1], top - 1e-3);
    EXPECT_LE(ink[3], top + 20 + 1e-3);
    EXPECT_GT(ink[3] - ink[1], 19);
}

TEST_F(ShapingTest, TwoEmDashesAcrossAreOneRuleTwoEmsLong)
{
    // A dash alone is a full em in Chinese text; two are one rule over both their places.
    const UID story = Story(PMRect(10, 10, 290, 100), "中—中——中");
    const auto lines = ComposedLinesOf(db, story);
    ASSERT_EQ(lines.size(), 1u);
    const auto& glyphs = lines[0].glyphs;
    const double advances[] = {10, 10, 10, 10, 10, 10};
    for (int32 i = 0; i < 6; ++i) EXPECT_NEAR(glyphs[i].advance.Value(), advances[i], 1e-9) << i;
    EXPECT_FALSE(glyphs[3].joined);
    EXPECT_TRUE(glyphs[4].joined);
    const std::string svg = docs.RenderSvg();
    std::vector<std::array<double, 4>> rules;
    for (const DrawnGlyph& g : DrawnGlyphs(svg)) {
        if (g.character.find("—") != std::string::npos) rules.push_back(InkOf(svg, g));
    }
    ASSERT_EQ(rules.size(), 2u) << svg;
    const double start = (lines[0].origin.X() + glyphs[3].x).Value();
    EXPECT_LT(rules[0][2] - rules[0][0], 10);
    EXPECT_GE(rules[1][0], start);
    EXPECT_LE(rules[1][2], start + 20);
    EXPECT_GT(rules[1][2] - rules[1][0], 18) << "one rule, unbroken";
}

// The filled rules drawn for dashes in the SVG: the characters each shows, and its left, top, right, bottom.
std::vector<std::pair<std::string, std::array<double, 4>>> DrawnRules(const std::string& svg)
{
    static const std::regex rect(R"re(<rect data-char="([^"]+)" x="([-\d.e]+)" y="([-\d.e]+)" width="([-\d.e]+)" height="([-\d.e]+)")re");
    std::vector<std::pair<std::string, std::array<double, 4>>> out;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator(); ++it) {
        const double x = std::stod((*it)[2]), y = std::stod((*it)[3]);
        out.push_back({(*it)[1], {x, y, x + std::stod((*it)[4]), y + std::stod((*it)[5])}});
    }
    return out;
}

TEST_F(ShapingTest, DashesOfAFontWithoutTheirFormsAreOneDrawnRuleAFullEmEach)
{
    // No font installed here has an em dash: each dash is still a full em (the two-em dash two) and a run of them
    // one filled rule over all their places, unbroken: across at a dash's height, down in the middle of the column.
    d::SetFontFolder(driver, GALLEY_SOURCE_DIR "/tests/fixtures/fonts");
    const UID across = Story(PMRect(10, 10, 290, 100), "一——一\u2E3A一");
    const UID down = Story(PMRect(200, 110, 290, 390), "一——一", true);
    const auto acrossLines = ComposedLinesOf(db, across);
    const auto downLines = ComposedLinesOf(db, down);
    ASSERT_EQ(acrossLines.size(), 1u);
    ASSERT_EQ(downLines.size(), 1u);
    const auto& a = acrossLines[0].glyphs;
    const double advances[] = {10, 10, 10, 10, 20, 10};
    for (int32 i = 0; i < 6; ++i) EXPECT_NEAR(a[i].advance.Value(), advances[i], 1e-9) << i;
    EXPECT_TRUE(a[1].rule && !a[1].joined && a[2].joined && !a[2].rule && a[4].rule);
    const auto& v = downLines[0].glyphs;
    for (int32 i = 0; i < 4; ++i) EXPECT_NEAR(v[i].advance.Value(), 10, 1e-9) << i;
    EXPECT_TRUE(v[1].rule && v[2].joined && !v[1].turned);

    const std::string svg = docs.RenderSvg();
    const auto rules = DrawnRules(svg);
    ASSERT_EQ(rules.size(), 3u) << svg;
    struct Expected {
        const char* shows;
        bool vertical;
        double start, length;  // along the line from the line's origin (down: a place begins an em above it)
    };
    const Expected expected[] = {{"——", false, a[1].x.Value(), 20}, {"\u2E3A", false, a[4].x.Value(), 20}, {"——", true, (v[1].x - downLines[0].pointSize).Value(), 20}};
    for (std::size_t k = 0; k < 3; ++k) {
        const auto& [shows, box] = rules[k];
        const Expected& e = expected[k];
        SCOPED_TRACE(e.shows);
        EXPECT_EQ(shows, e.shows) << "one rule shows all its characters";
        const ComposedLine& line = e.vertical ? downLines[0] : acrossLines[0];
        const double along = (e.vertical ? line.origin.Y() : line.origin.X()).Value() + e.start;
        const double from = e.vertical ? box[1] : box[0], to = e.vertical ? box[3] : box[2];
        const double weight = e.vertical ? box[2] - box[0] : box[3] - box[1];
        EXPECT_NEAR(from, along, 1e-6) << "it begins where the first dash's place begins";
        EXPECT_NEAR(to - from, e.length, 1e-6) << "one unbroken rule over all their places";
        EXPECT_GT(weight, 0.3);
        EXPECT_LT(weight, 1.5);
        if (e.vertical) {
            EXPECT_NEAR((box[0] + box[2]) / 2, (line.origin.X() + line.pointSize / 2).Value(), 1e-6) << "in the middle of the column";
        } else {
            EXPECT_GT(line.origin.Y().Value() - box[3], 0) << "above the baseline";
            EXPECT_LT(line.origin.Y().Value() - box[1], 10) << "within the em";
        }
    }
}

}  // namespace
