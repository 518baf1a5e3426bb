// Chinese text set where the installed fonts lack its characters, or with no font folder at all: each character in
// the system face fontconfig gives for the text's language, punctuation shared by scripts in the face of the
// Chinese text around it, down a vertical line the vertical forms of whichever face draws a character, variation
// sequences in the glyphs the faces map them to, and text marked upright standing upright down a vertical line.
// The system faces are Debian's fonts-noto-cjk (the install step installs them) and DejaVu.
#include <filesystem>
#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "Fonts.h"
#include "fonts/FontFile.h"
#include "fonts/GlyphLookup.h"
#include "fonts/SystemFonts.h"
#include "host/document/ITextModel.h"
#include "host/document/IVerticalStory.h"

namespace {

namespace d = host::driver;
namespace f = host::fonts;

class FallbackFacesTest : public DocumentFixture {
protected:
    // A frame of `text` at 10 points (vertical: a vertical story); its story.
    UID Story(const std::string& text, bool vertical = false)
    {
        const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(20, 20, 280, 380), text));
        styles.SetLocal(story, 0, static_cast<int32>(WideString(text.c_str()).CharCount()), "point-size", "10");
        if (vertical) {
            InterfacePtr<IVerticalStory> v(Ref(story), UseDefaultIID());
            EXPECT_EQ(v->SetVertical(kTrue), kSuccess);
        }
        return story;
    }
    ComposedLine Line(UID story)
    {
        InterfacePtr<IComposedLines> lines(db, story, UseDefaultIID());
        EXPECT_EQ(lines->GetLineCount(), 1);
        return lines->GetLine(0);
    }
    static std::string FamilyOf(const ComposedGlyph& g)
    {
        const f::FontFace* face = f::StandInFace(g.standIn);
        return face ? face->family : "(none)";
    }
    // The face of "Galley Punct", installed alone: punctuation with no vertical forms but ︐ and ︓, small kana, U+0000
    // mapped to a glyph that draws nothing, and few ideographs.
    const f::FontFace* InstallPunctFont()
    {
        d::SetFontFolder(driver, GALLEY_SOURCE_DIR "/tests/fixtures/punct-font");
        punctFont.reset(f::QueryInstalledFont("Galley Punct", "Regular"));
        return f::FaceOfFont(punctFont.get());
    }
    InterfacePtr<IPMUnknown> punctFont;
};

TEST_F(FallbackFacesTest, ACharacterNoFontHasTakesTheSystemFaceOfTheTextsLanguage)
{
    // Simplified Chinese unless the text says otherwise; Latin keeps the face of no language beside it.
    struct Case {
        const char* language;
        const char* family;
    };
    for (const Case& c : {Case{"", "Noto Sans CJK SC"}, Case{"zh-Hans", "Noto Sans CJK SC"}, Case{"zh-Hant", "Noto Sans CJK TC"},
                          Case{"zh-HK", "Noto Sans CJK HK"}, Case{"ja", "Noto Sans CJK JP"}}) {
        SCOPED_TRACE(c.language);
        const UID story = Story("\u4E2D\u9AA8f");
        if (*c.language) styles.SetLocal(story, 0, 3, "language", c.language);
        const ComposedLine line = Line(story);
        for (int k : {0, 1}) {
            EXPECT_EQ(line.glyphs[k].glyph, 0);
            EXPECT_EQ(FamilyOf(line.glyphs[k]), c.family);
            EXPECT_NE(line.glyphs[k].standInGlyph, 0);
            EXPECT_NEAR(line.glyphs[k].advance.Value(), 10, 1e-9);
        }
        EXPECT_EQ(FamilyOf(line.glyphs[2]), "DejaVu Sans");
    }
}

TEST_F(FallbackFacesTest, PunctuationSharedByScriptsTakesTheFaceOfTheChineseAroundIt)
{
    // Quotes, the ellipsis and the middle dot between Chinese characters are the Chinese face's full-width forms;
    // beside Latin they stay in the Latin face. With no font folder, and beside a text font that has the quotes but
    // not the Chinese characters around them ("Galley Text" has “ ” and 中, not 他 们).
    for (const char* folder : {"", GALLEY_SOURCE_DIR "/tests/fixtures/text-font"}) {
        SCOPED_TRACE(*folder ? "the text font" : "no font folder");
        d::SetFontFolder(driver, folder);
        const ComposedLine chinese = Line(Story("\u4ED6\u201C\u4EEC\u201D\u2026\u00B7\u4EEC"));
        for (int k : {1, 3, 4, 5}) {
            SCOPED_TRACE(k);
            EXPECT_EQ(chinese.glyphs[k].glyph, 0);
            EXPECT_EQ(chinese.glyphs[k].standIn, chinese.glyphs[0].standIn);
            EXPECT_EQ(FamilyOf(chinese.glyphs[k]), "Noto Sans CJK SC");
            EXPECT_NEAR(chinese.glyphs[k].advance.Value(), 10, 1e-9) << "a full em";
        }
        const ComposedLine latin = Line(Story("say \u201CAV\u201D"));
        for (int k : {4, 7}) {
            SCOPED_TRACE(k);
            EXPECT_LT(latin.glyphs[k].advance.Value(), 7) << "not a full em";
            if (*folder) EXPECT_NE(latin.glyphs[k].glyph, 0) << "the text font's own";
            else EXPECT_EQ(FamilyOf(latin.glyphs[k]), "DejaVu Sans");
        }
    }
    // Where the text font has the Chinese characters, it sets the quotes between them too.
    d::SetFontFolder(driver, GALLEY_SOURCE_DIR "/tests/fixtures/text-font");
    const ComposedLine own = Line(Story("\u4E2D\u201C\u4E2D\u201D"));
    EXPECT_NE(own.glyphs[1].glyph, 0);
    EXPECT_NE(own.glyphs[3].glyph, 0);
    // A run of full-width commas after Chinese the font has (the comma met once before): those within eight
    // characters of that Chinese are the font's, those further on take the face of the Chinese after the run, which
    // the font lacks.
    std::string commas;
    for (int k = 0; k < 10; ++k) commas += "\uFF0C";
    const ComposedLine run = Line(Story("\u4E2D\uFF0C\u4E2D\u4E2D" + commas + "\u4EEC"));
    for (int k = 4; k < 14; ++k) {
        SCOPED_TRACE(k);
        if (k < 12) EXPECT_NE(run.glyphs[k].glyph, 0) << "the text font's own";
        else EXPECT_EQ(FamilyOf(run.glyphs[k]), "Noto Sans CJK SC");
    }
}

TEST_F(FallbackFacesTest, DownAVerticalLinePunctuationTakesTheVerticalFormsOfTheFaceThatDrawsIt)
{
    // With no font folder: the system face's `vert` forms, standing upright in their em boxes, in the composed line
    // and on the page.
    const std::u32string text = U"\u4E2D\uFF0C\u6587\u3002\u201C\u597D\u201D\u3001";
    const UID story = Story("\u4E2D\uFF0C\u6587\u3002\u201C\u597D\u201D\u3001", true);
    const ComposedLine line = Line(story);
    ASSERT_GE(line.glyphs.Length(), static_cast<int32>(text.size()));
    for (int k : {1, 3, 4, 6, 7}) {
        SCOPED_TRACE(k);
        const ComposedGlyph& g = line.glyphs[k];
        const f::FontFace* face = f::StandInFace(g.standIn);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->family, "Noto Sans CJK SC");
        EXPECT_EQ(g.standInGlyph, f::Shape(*face, text, true)[static_cast<std::size_t>(k)].glyph);
        EXPECT_NE(g.standInGlyph, f::NominalGlyph(*face, text[static_cast<std::size_t>(k)])) << "a vertical form";
        EXPECT_FALSE(g.turned);
        EXPECT_NEAR(g.advance.Value(), 10, 1e-9);
        EXPECT_GT(line.glyphs.Rise(g).Value(), 0) << "its baseline in its em box";
    }
    const std::string svg = docs.RenderSvg();
    for (const char* c : {"\uFF0C", "\u3002", "\u201C", "\u201D", "\u3001"}) {
        EXPECT_NE(svg.find(std::string("data-char=\"") + c + "\" xlink:href=\"#"), std::string::npos) << c << " as its outline";
    }
}

TEST_F(FallbackFacesTest, DownAVerticalLineTraditionalChineseKeepsItsMarksCentredAndOtherLanguagesTakeTheCornerForms)
{
    // Traditional Chinese (zh-Hant, zh-TW, zh-HK, zh-MO, whatever the case of the tag) keeps ，。、：；！？ upright as its
    // face draws them across: the Traditional system face, or a font folder's face with no vertical forms. Simplified
    // Chinese and Japanese take the face's vertical forms, else the presentation forms it has (︐ ︓).
    const std::u32string marks = U"\uFF0C\u3002\u3001\uFF1A\uFF1B\uFF01\uFF1F";
    struct Case {
        bool folder;
        const char* language;
        const char* family;  // the system face (no font folder)
        bool centred;
    };
    for (const Case& c : {Case{false, "zh-Hant", "Noto Sans CJK TC", true}, Case{false, "zh-tw", "Noto Sans CJK TC", true},
                          Case{false, "ZH-HK", "Noto Sans CJK HK", true}, Case{false, "zh-Hans", "Noto Sans CJK SC", false},
                          Case{false, "ja", "Noto Sans CJK JP", false}, Case{true, "zh-Hant-TW", "", true},
                          Case{true, "zh-Hans", "", false}}) {
        SCOPED_TRACE(std::string(c.language) + (c.folder ? " in the font folder's face" : " in the system face"));
        const f::FontFace* punct = c.folder ? InstallPunctFont() : (d::SetFontFolder(driver, ""), nullptr);
        if (c.folder) ASSERT_NE(punct, nullptr);
        const UID story = Story("\u4E2D\uFF0C\u3002\u3001\uFF1A\uFF1B\uFF01\uFF1F", true);
        styles.SetLocal(story, 0, 8, "language", c.language);
        const ComposedLine line = Line(story);
        for (std::size_t k = 0; k < marks.size(); ++k) {
            const char32_t mark = marks[k];
            SCOPED_TRACE(k);
            const ComposedGlyph& g = line.glyphs[static_cast<std::size_t>(k + 1)];
            const f::FontFace* face = g.glyph ? punct : f::StandInFace(g.standIn);
            ASSERT_NE(face, nullptr);
            if (!c.folder) EXPECT_EQ(face->family, c.family);
            const uint16 glyph = g.glyph ? g.glyph : g.standInGlyph;
            if (c.centred) {
                EXPECT_EQ(glyph, f::NominalGlyph(*face, mark)) << "the face's own, as across";
                EXPECT_FALSE(g.turned) << "upright";
            } else if (c.folder && (mark == U'\uFF0C' || mark == U'\uFF1A')) {
                EXPECT_EQ(glyph, f::NominalGlyph(*face, mark == U'\uFF0C' ? U'\uFE10' : U'\uFE13')) << "the presentation form";
            } else if (!c.folder && k < 4) {
                EXPECT_NE(glyph, f::NominalGlyph(*face, mark)) << "a vertical form";
            }
        }
    }
}

TEST_F(FallbackFacesTest, AcrossALineEachRunIsShapedInItsOwnLanguageThroughout)
{
    // Simplified Chinese, then Traditional Chinese after it on one line, in a Simplified face whose forms for
    // Traditional Chinese centre its marks (the system's Noto Serif CJK, installed as a font folder): each mark takes
    // its run's form, the first of a run and the last alike, whether set alone or in a stretch.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "galley-traditional-forms";
    std::filesystem::create_directories(folder);
    std::filesystem::remove(folder / "NotoSerifCJK-Regular.ttc");
    std::filesystem::create_symlink("/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", folder / "NotoSerifCJK-Regular.ttc");
    d::SetFontFolder(driver, folder);
    InterfacePtr<IPMUnknown> font(f::QueryInstalledFont("Noto Serif CJK SC", "Regular"));
    const f::FontFace* face = f::FaceOfFont(font.get());
    ASSERT_NE(face, nullptr);
    const std::u32string text = U"\u4E2D\uFF0C\u4EBA\uFF0C\u8AAA\uFF1A\u300D\uFF0C\u4EBA\u3002";
    const UID story = Story("\u4E2D\uFF0C\u4EBA\uFF0C\u8AAA\uFF1A\u300D\uFF0C\u4EBA\u3002");
    styles.SetLocal(story, 0, 10, "font-family", std::to_string(d::AddDocumentFontFamily(driver, "Noto Serif CJK SC").Get()));
    styles.SetLocal(story, 2, 10, "language", "zh-Hant");
    const f::Language traditional = f::LanguageOf("zh-Hant");
    const ComposedLine line = Line(story);
    for (std::size_t k : {1, 3, 5, 7, 9}) {
        SCOPED_TRACE(k);
        const f::Language language = k < 2 ? 0 : traditional;
        EXPECT_EQ(line.glyphs[k].glyph, f::ShapeAlone(*face, text[k], false, language).glyph);
        EXPECT_NE(f::ShapeAlone(*face, text[k], false, traditional).glyph, f::ShapeAlone(*face, text[k], false, 0).glyph) << "the forms differ";
    }
    d::SetFontFolder(driver, "");
    std::filesystem::remove_all(folder);
}

TEST_F(FallbackFacesTest, DownAVerticalLineACharacterNoFormIsGivenForKeepsItsOwnGlyph)
{
    // Small kana, the long vowel mark and the fullwidth tilde, in a face with no vertical form of them that maps
    // U+0000 to a glyph of its own: their own glyphs (kana upright, the others turned), never that of U+0000.
    const f::FontFace* face = InstallPunctFont();
    ASSERT_NE(face, nullptr);
    const uint16 null = f::NominalGlyph(*face, 0);
    ASSERT_NE(null, 0);
    const std::u32string text = U"\u4E2D\u3041\u3043\u30FC\uFF5E";
    const ComposedLine line = Line(Story("\u4E2D\u3041\u3043\u30FC\uFF5E", true));
    for (std::size_t k = 1; k < text.size(); ++k) {
        SCOPED_TRACE(k);
        const ComposedGlyph& g = line.glyphs[k];
        EXPECT_NE(g.glyph, null);
        EXPECT_EQ(g.glyph, f::NominalGlyph(*face, text[k]));
        EXPECT_EQ(g.turned != kFalse, k >= 3) << "kana upright, the others turned";
    }
}

TEST_F(FallbackFacesTest, LanguageTagsAreComparedAsBcp47TagsWithNoLimitOnHowManyAProcessNames)
{
    EXPECT_EQ(f::LanguageOf("zh-hant"), f::LanguageOf("zh-Hant"));
    EXPECT_EQ(f::LanguageOf("ZH-HANS"), 0u);
    EXPECT_EQ(f::LanguageTag(f::LanguageOf("zh-hant-tw")), "zh-Hant-TW");
    EXPECT_EQ(f::LanguageTag(f::LanguageOf("EN-latn-US-x-ab")), "en-Latn-US-x-ab");
    struct Case {
        const char* tag;
        bool centres;
    };
    for (const Case& c : {Case{"zh-Hant", true}, Case{"zh-TW", true}, Case{"zh-hk", true}, Case{"zh-MO", true}, Case{"zh-Hant-CN", true},
                          Case{"zh-Hans-TW", false}, Case{"zh", false}, Case{"zh-CN", false}, Case{"ja", false}, Case{"en-TW", false},
                          Case{"zh-x-tw", false}}) {
        EXPECT_EQ(f::CentresMarks(f::LanguageOf(c.tag)), c.centres) << c.tag;
    }
    // Past a few hundred tags named in the process, a new tag still sets text in its own language's face.
    for (int n = 0; n < 300; ++n) f::SystemFaceFor(U'\u4E2D', f::LanguageOf("x-tag-" + std::to_string(n)));
    const UID story = Story("\u4E2D\u9AA8");
    styles.SetLocal(story, 0, 2, "language", "zh-Hant-x-late");
    const ComposedLine line = Line(story);
    EXPECT_EQ(FamilyOf(line.glyphs[0]), "Noto Sans CJK TC");
    EXPECT_EQ(FamilyOf(line.glyphs[1]), "Noto Sans CJK TC");
}

TEST_F(FallbackFacesTest, AVariationSequenceTakesTheFacesGlyphAndItsSelectorNoRoom)
{
    // 礼 U+FE00 and 、 U+FE01 have glyphs of their own in the system face; the selectors stay in the text, draw
    // nothing and take no room, across and down.
    const f::FontFace* face = f::SystemFaceFor(U'\u793C');
    ASSERT_NE(face, nullptr);
    for (const bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "down" : "across");
        const UID story = Story("\u793C\uFE00\u793C\u3001\uFE01\u3001", vertical);
        InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
        EXPECT_EQ(model->GetPrimaryStoryThreadSpan(), 7) << "the selectors are kept";
        const ComposedLine line = Line(story);
        const auto& g = line.glyphs;
        if (!vertical) {
            EXPECT_EQ(g[0].standInGlyph, f::VariationGlyph(*face, U'\u793C', 0xFE00));
            EXPECT_EQ(g[2].standInGlyph, f::NominalGlyph(*face, U'\u793C'));
            EXPECT_EQ(g[3].standInGlyph, f::VariationGlyph(*face, U'\u3001', 0xFE01));
        }
        EXPECT_NE(g[0].standInGlyph, g[2].standInGlyph);
        EXPECT_NE(g[3].standInGlyph, g[5].standInGlyph);
        for (int k : {1, 4}) {
            EXPECT_TRUE(g[k].joined) << k;
            EXPECT_EQ(g[k].advance.Value(), 0) << k;
        }
        EXPECT_NEAR((g[2].x - g[0].x).Value(), 10, 1e-9);
    }
}

TEST_F(FallbackFacesTest, TextMarkedUprightStandsUprightDownAVerticalLineUntilTheMarkIsTakenOff)
{
    d::SetFontFolder(driver, GALLEY_SOURCE_DIR "/tests/fixtures/text-font");
    const UID story = Story("AV\u4E2D", true);
    const auto turned = [&] {
        const ComposedLine line = Line(story);
        std::vector<bool> out;
        for (int k = 0; k < 3; ++k) out.push_back(line.glyphs[k].turned != kFalse);
        return out;
    };
    EXPECT_EQ(turned(), (std::vector<bool>{true, true, false}));
    styles.SetLocal(story, 0, 2, "vertical", "1");
    EXPECT_EQ(turned(), (std::vector<bool>{false, false, false}));
    const ComposedLine upright = Line(story);
    for (int k : {0, 1}) {
        EXPECT_NEAR(upright.glyphs[k].advance.Value(), 10, 1e-9) << "its vertical advance, an em";
        EXPECT_GT(upright.glyphs.Rise(static_cast<std::size_t>(k)).Value(), 0) << "standing in its em box";
    }
    styles.ClearLocal(story, 0, 2, "vertical");
    EXPECT_EQ(turned(), (std::vector<bool>{true, true, false}));
}

}  // namespace
