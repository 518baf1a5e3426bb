// The host's font manager over a font folder: names read from the fonts' name tables, lookups through the
// session, and files it must skip.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>

#include "Driver.h"
#include "Fonts.h"
#include "fonts/FontFile.h"
#include "fonts/SystemFonts.h"
#include "host/core/InterfacePtr.h"
#include "host/fonts/IFontMgr.h"
#include "host/fonts/IPMFont.h"

namespace {

namespace fs = std::filesystem;
using host::driver::Driver;

const fs::path kFixtures = fs::path(GALLEY_SOURCE_DIR) / "tests/fixtures/fonts";

std::vector<char> ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::vector<char>& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class TempFolder {
public:
    explicit TempFolder(const std::string& name) : fPath(fs::path(GALLEY_TEST_OUTPUT_DIR) / name)
    {
        fs::remove_all(fPath);
        fs::create_directories(fPath);
    }
    ~TempFolder() { fs::remove_all(fPath); }
    const fs::path& Path() const { return fPath; }

private:
    fs::path fPath;
};

TEST(FontManager, ReadsFamiliesStylesAndPostScriptNamesOfTheFixtureFolder)
{
    Driver driver;
    host::driver::SetFontFolder(driver, kFixtures);
    EXPECT_TRUE(host::driver::FontProblems(driver).empty());

    struct Expected {
        const char* family;
        const char* style;
        const char* postScript;
        const char* file;
    };
    // Sorted by family and style, as the manager lists them.
    const Expected expected[] = {
        {"Galley Café", "Regular", "GalleyCafe-Regular", "GalleyCafe-Regular.ttf"},  // Macintosh names only
        {"Galley Mono", "Regular", "GalleyMono-Regular", "GalleyMono-Regular.otf"},  // CFF outlines
        {"Galley Sans", "Bold", "GalleySans-Bold", "GalleySans.ttc"},                // two fonts of a collection
        {"Galley Sans", "Regular", "GalleySans-Regular", "GalleySans.ttc"},
        {"Galley Serif", "Bold", "GalleySerif-Bold", "GalleySerif-Bold.ttf"},
        {"Galley Serif", "Regular", "GalleySerif-Regular", "GalleySerif-Regular.ttf"},
        {"Galley Serif", "Semibold", "GalleySerif-Semibold", "GalleySerif-Semibold.ttf"},  // typographic names win
        {"Galley Song 书宋", "Regular", "GalleySong-Regular", "GalleySong-Regular.ttf"},
        {"kai_strokes_1", "Regular", "kaistrokes1-Regular", "kaistrokes1-Regular.ttf"},
        {"kai_strokes_2", "Regular", "kaistrokes2-Regular", "kaistrokes2-Regular.ttf"},
        {"kai_strokes_3", "Regular", "kaistrokes3-Regular", "kaistrokes3-Regular.ttf"},
        {"song_strokes_1", "Regular", "songstrokes1-Regular", "songstrokes1-Regular.ttf"},
        {"song_strokes_2", "Regular", "songstrokes2-Regular", "songstrokes2-Regular.ttf"},
        {"song_strokes_3", "Regular", "songstrokes3-Regular", "songstrokes3-Regular.ttf"},
    };
    const auto fonts = host::driver::InstalledFonts(driver);
    ASSERT_EQ(fonts.size(), std::size(expected));
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        SCOPED_TRACE(expected[i].postScript);
        EXPECT_EQ(fonts[i].family, expected[i].family);
        EXPECT_EQ(fonts[i].style, expected[i].style);
        EXPECT_EQ(fonts[i].postScriptName, expected[i].postScript);
        EXPECT_EQ(fonts[i].file.filename(), expected[i].file);
    }
}

TEST(FontManager, AnswersLookupsThroughTheSessionAndReleasesEveryFont)
{
    Driver driver;
    host::driver::SetFontFolder(driver, kFixtures);
    {
        InterfacePtr<IFontMgr> manager(driver.Session(), UseDefaultIID());
        ASSERT_TRUE(manager);
        ASSERT_EQ(manager->GetNumFamilies(), 11);
        EXPECT_EQ(manager->GetFamilyName(0), PMString("Galley Café"));
        EXPECT_EQ(manager->GetFamilyName(10), PMString("song_strokes_3"));
        EXPECT_TRUE(manager->GetFamilyName(11).empty());
        EXPECT_TRUE(manager->GetFamilyName(-1).empty());
        EXPECT_TRUE(manager->HasFamily("kai_strokes_2"));
        EXPECT_FALSE(manager->HasFamily("Kai_Strokes_2"));
        EXPECT_EQ(manager->GetStyleNames("Galley Serif"), (K2Vector<PMString>{"Bold", "Regular", "Semibold"}));
        EXPECT_TRUE(manager->GetStyleNames("Galley Serif Semibold").empty());

        // Both styles of the collection name the one file that holds them.
        for (const char* style : {"Regular", "Bold"}) {
            InterfacePtr<IPMFont> font(manager->QueryFont("Galley Sans", style));
            ASSERT_TRUE(font) << style;
            EXPECT_EQ(font->GetStyleName(), PMString(style));
            SysFileList files;
            EXPECT_EQ(font->GetFontFileList(files), 1);
            ASSERT_EQ(files.size(), 1u);
            EXPECT_EQ(files[0].GetPath(), kFixtures / "GalleySans.ttc");
        }
        InterfacePtr<IPMFont> byName(manager->QueryFontByPostScriptName("songstrokes2-Regular"));
        ASSERT_TRUE(byName);
        EXPECT_EQ(byName->GetFamilyName(), PMString("song_strokes_2"));

        EXPECT_FALSE(InterfacePtr<IPMFont>(manager->QueryFont("Galley Sans", "Italic")));
        EXPECT_FALSE(InterfacePtr<IPMFont>(manager->QueryFont("No Such Family", "Regular")));
        EXPECT_FALSE(InterfacePtr<IPMFont>(manager->QueryFontByPostScriptName("")));
    }
    EXPECT_EQ(driver.LiveReferences(), 0);
}

TEST(FontManager, ShowsASubstituteForAFamilyItLacksOnlyWhileItLacksIt)
{
    Driver driver;
    host::driver::SetFontFolder(driver, kFixtures);
    // Refused: an empty name, a substitute that is not installed; nothing changes.
    EXPECT_THROW(host::driver::SetFontSubstitute(driver, "", "Galley Serif"), std::exception);
    EXPECT_THROW(host::driver::SetFontSubstitute(driver, "No Such Family", "Nor This"), std::exception);
    host::driver::SetFontSubstitute(driver, "No Such Family", "Galley Serif");
    host::driver::SetFontSubstitute(driver, "Galley Sans", "Galley Serif");  // installed: never substituted
    {
        InterfacePtr<IFontMgr> manager(driver.Session(), UseDefaultIID());
        ASSERT_TRUE(manager);
        // The substitute's face of the asked style, else its Regular.
        const struct {
            const char* family;
            const char* style;
            const char* shownFamily;
            const char* shownStyle;
        } cases[] = {{"No Such Family", "Bold", "Galley Serif", "Bold"},
                     {"No Such Family", "Italic", "Galley Serif", "Regular"},
                     {"Galley Sans", "Bold", "Galley Sans", "Bold"}};
        for (const auto& c : cases) {
            InterfacePtr<IPMFont> font(manager->QueryFont(c.family, c.style));
            ASSERT_TRUE(font) << c.family << " " << c.style;
            EXPECT_EQ(font->GetFamilyName(), PMString(c.shownFamily));
            EXPECT_EQ(font->GetStyleName(), PMString(c.shownStyle));
        }
        EXPECT_FALSE(InterfacePtr<IPMFont>(manager->QueryFont("Galley Sans", "Italic")));
        EXPECT_FALSE(InterfacePtr<IPMFont>(manager->QueryFont("Another Missing Family", "Regular")));
    }
    host::driver::SetFontSubstitute(driver, "No Such Family", "");
    {
        InterfacePtr<IFontMgr> manager(driver.Session(), UseDefaultIID());
        EXPECT_FALSE(InterfacePtr<IPMFont>(manager->QueryFont("No Such Family", "Regular")));
    }
    EXPECT_EQ(driver.LiveReferences(), 0);
}

// Offset of the name table inside a single-font file.
std::size_t NameTableOffset(const std::vector<char>& font)
{
    auto u16 = [&](std::size_t at) { return (std::uint8_t(font[at]) << 8) | std::uint8_t(font[at + 1]); };
    auto u32 = [&](std::size_t at) { return (std::size_t(u16(at)) << 16) | std::size_t(u16(at + 2)); };
    for (int i = 0; i < u16(4); ++i) {
        const std::size_t record = 12 + std::size_t(i) * 16;
        if (std::string(&font[record], 4) == "name") return u32(record + 8);
    }
    return 0;
}

TEST(FontManager, SkipsFilesThatAreNotFontsOrAreDamagedAndSaysWhy)
{
    TempFolder folder("font-manager-bad-files");
    const auto good = ReadBytes(kFixtures / "GalleySerif-Regular.ttf");
    ASSERT_FALSE(good.empty());
    WriteBytes(folder.Path() / "a-good.ttf", good);
    WriteBytes(folder.Path() / "notes.txt", {'n', 'o', 't', 'e'});  // not a font file name: ignored quietly

    auto truncated = good;
    truncated.resize(good.size() / 2);
    auto badRecord = good;
    const std::size_t name = NameTableOffset(good);
    ASSERT_NE(name, 0u);
    badRecord[name + 6 + 8] = char(0x7F);  // length of the first record: far past the table
    std::vector<char> emptyCollection = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 0};

    const struct {
        const char* file;
        std::vector<char> bytes;
        const char* reason;
    } bad[] = {
        {"b-truncated.ttf", truncated, "is cut short"},
        {"c-text.otf", std::vector<char>(64, 'x'), "is not an OpenType or TrueType font"},
        {"d-bad-record.ttf", badRecord, "has a damaged name table"},
        {"e-empty.ttc", emptyCollection, "is a damaged font collection"},
        {"f-empty.ttf", {}, "is cut short"},
    };
    for (const auto& b : bad) WriteBytes(folder.Path() / b.file, b.bytes);
    fs::create_directories(folder.Path() / "sub");
    WriteBytes(folder.Path() / "sub" / "copy.ttf", good);

    Driver driver;
    host::driver::SetFontFolder(driver, folder.Path());
    const auto fonts = host::driver::InstalledFonts(driver);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].file, folder.Path() / "a-good.ttf");

    const auto problems = host::driver::FontProblems(driver);
    ASSERT_EQ(problems.size(), std::size(bad) + 1);
    for (std::size_t i = 0; i < std::size(bad); ++i) {
        EXPECT_EQ(problems[i], (folder.Path() / bad[i].file).string() + ": " + bad[i].reason);
    }
    EXPECT_NE(problems.back().find("Galley Serif Regular is installed already from"), std::string::npos)
        << problems.back();
}

TEST(FontManager, NamesEveryEntryItPassesOverThatIsNoFileAndNeverOpensIt)
{
    TempFolder folder("font-folder-entries");
    const fs::path& at = folder.Path();
    fs::copy_file(kFixtures / "GalleySerif-Regular.ttf", at / "a-good.ttf");
    ASSERT_EQ(::mkfifo((at / "b-pipe.ttf").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", at / "c-zero.otf");
    fs::create_directories(at / "d-folder.ttc");
    fs::create_symlink(at / "no-such-font.ttf", at / "e-gone.ttf");
    fs::create_symlink(kFixtures / "GalleyMono-Regular.otf", at / "f-link.otf");  // a link to a font is read
    ASSERT_EQ(::mkfifo((at / "pipe.txt").c_str(), 0600), 0);  // not named as a font: not a font file at all

    Driver driver;
    host::driver::SetFontFolder(driver, at);  // returns: nothing waits on the pipe or reads the device
    const auto fonts = host::driver::InstalledFonts(driver);
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].file, at / "f-link.otf");
    EXPECT_EQ(fonts[1].file, at / "a-good.ttf");
    EXPECT_EQ(host::driver::FontProblems(driver),
              (std::vector<std::string>{(at / "b-pipe.ttf").string() + ": is a pipe, not a file",
                                        (at / "c-zero.otf").string() + ": is a link to a device, not a file",
                                        (at / "d-folder.ttc").string() + ": is a folder, not a file",
                                        (at / "e-gone.ttf").string() + ": cannot be read: No such file or directory"}));
}

TEST(FontManager, InstallsAFolderWithinItsLimitsAndNamesEveryFileItSkips)
{
    // The fixtures in the order of their paths: Café 876 bytes, Mono 1,104, Sans (a collection of two fonts) 1,724,
    // Serif Bold 1,112, ... 14 fonts in 13 files; then a second Café, which installs no font. A file whose size
    // would pass the limit of bytes is not read.
    TempFolder folder("font-folder-limits");
    std::vector<fs::path> files;
    std::uint64_t total = 0;
    for (const auto& entry : fs::directory_iterator(kFixtures)) {
        fs::copy_file(entry.path(), folder.Path() / entry.path().filename());
        files.push_back(folder.Path() / entry.path().filename());
        total += fs::file_size(entry.path());
    }
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 13u);
    ASSERT_EQ(fs::file_size(files[0]) + fs::file_size(files[1]) + fs::file_size(files[2]), 876u + 1104u + 1724u);
    fs::create_directories(folder.Path() / "zz");
    fs::copy_file(kFixtures / "GalleyCafe-Regular.ttf", folder.Path() / "zz" / "GalleyCafe-Regular.ttf");
    const std::string again = (folder.Path() / "zz" / "GalleyCafe-Regular.ttf").string() +
                              ": Galley Café Regular is installed already from " + files[0].string();

    const auto pastBytes = [](std::uint64_t bytes) { return "is past the font folder's limit of " + std::to_string(bytes) + " bytes of font files"; };
    const struct {
        std::size_t faces;
        std::uint64_t bytes;
        std::size_t installed;  // fonts; the files from `files[installedFiles]` on are skipped with `reason`
        std::size_t installedFiles;
        std::string reason;
    } cases[] = {
        // The limit of fonts met exactly; the second Café is read (its size is within the limit of bytes).
        {14, total + 876, 14, 13, ""},
        {100, total, 14, 13, pastBytes(total)},  // the limit of bytes met exactly: the second Café is not read
        {4, 1ull << 30, 4, 3, "is past the font folder's limit of 4 fonts"},  // Serif Bold would be the fifth
        {3, 1ull << 30, 2, 2, "is past the font folder's limit of 3 fonts"},  // a collection is installed whole or not at all
        {100, 876 + 1104 + 1724, 4, 3, pastBytes(3704)},
        {100, 876 + 1104 + 1723, 2, 2, pastBytes(3703)},
        {0, 1ull << 30, 0, 0, "is past the font folder's limit of 0 fonts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.faces) + " fonts, " + std::to_string(c.bytes) + " bytes");
        Driver driver;
        host::driver::SetFontFolderLimits(driver, c.faces, c.bytes);
        host::driver::SetFontFolder(driver, folder.Path());
        const auto fonts = host::driver::InstalledFonts(driver);
        EXPECT_EQ(fonts.size(), c.installed);
        for (const auto& font : fonts) {
            EXPECT_LT(std::find(files.begin(), files.end(), font.file) - files.begin(), std::ptrdiff_t(c.installedFiles)) << font.file;
        }
        std::vector<std::string> expected;
        for (std::size_t i = c.installedFiles; i < files.size(); ++i) expected.push_back(files[i].string() + ": " + c.reason);
        expected.push_back(c.reason.empty() ? again : (folder.Path() / "zz" / "GalleyCafe-Regular.ttf").string() + ": " + c.reason);
        EXPECT_EQ(host::driver::FontProblems(driver), expected);
    }
}

TEST(FontManager, RefusesAMissingFolderAndKeepsTheFontsItHad)
{
    Driver driver;
    host::driver::SetFontFolder(driver, kFixtures);
    EXPECT_THROW(host::driver::SetFontFolder(driver, kFixtures / "no-such-folder"), std::exception);
    EXPECT_EQ(host::driver::FontFolder(driver), kFixtures);
    EXPECT_EQ(host::driver::InstalledFonts(driver).size(), 14u);

    host::driver::SetFontFolder(driver, {});
    EXPECT_TRUE(host::driver::InstalledFonts(driver).empty());
    InterfacePtr<IFontMgr> manager(driver.Session(), UseDefaultIID());
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->GetNumFamilies(), 0);
}

// A font of a collection read alone (as the system fonts read the one they choose) holds its own tables and none
// of the other fonts' (here: their name tables), and is the font the whole collection gives: the same names,
// characters, outlines and shapings. A file of one font, a place past the collection's fonts and a collection
// whose font directory runs past the end of the file are read whole, as every font file is, with the same verdict.
TEST(FontFile, AFontOfACollectionIsReadAloneFromItsOwnTables)
{
    namespace f = host::fonts;
    const fs::path file = kFixtures / "GalleySans.ttc";
    const f::FontFileContents whole = f::ReadFontFile(file);
    ASSERT_EQ(whole.faces.size(), 2u) << whole.error;
    const std::string names[] = {"GalleySans-Regular", "GalleySans-Bold"};
    for (int place = 0; place < 2; ++place) {
        SCOPED_TRACE(place);
        const f::FontFileContents alone = f::ReadFontFile(file, place);
        ASSERT_EQ(alone.faces.size(), 1u) << alone.error;
        const f::FontFace& a = alone.faces[0];
        const f::FontFace& w = whole.faces[static_cast<std::size_t>(place)];
        EXPECT_EQ(std::tie(a.family, a.style, a.postScriptName, a.fullName), std::tie(w.family, w.style, w.postScriptName, w.fullName));
        EXPECT_EQ(a.postScriptName, names[place]);
        EXPECT_EQ(std::tie(a.file, a.indexInFile, a.indexInBytes), std::make_tuple(file, place, 0));
        EXPECT_EQ(w.indexInBytes, place);
        EXPECT_EQ(w.bytes->size(), fs::file_size(file));
        EXPECT_LT(a.bytes->size(), w.bytes->size());
        EXPECT_NE(a.bytes->find(names[place]), std::string::npos);
        EXPECT_EQ(a.bytes->find(names[1 - place]), std::string::npos) << "the other font's names are read too";

        ASSERT_EQ(*f::CharactersOf(a), *f::CharactersOf(w));
        ASSERT_FALSE(f::CharactersOf(a)->empty());
        for (const auto& [c, glyph] : *f::CharactersOf(w)) {
            EXPECT_EQ(f::GlyphPath(a, glyph), f::GlyphPath(w, glyph)) << std::uint32_t(c);
            EXPECT_EQ(f::GlyphAdvance(a, glyph), f::GlyphAdvance(w, glyph)) << std::uint32_t(c);
        }
        for (const bool vertical : {false, true}) {
            const auto got = f::Shape(a, U"A\u4E00\u4E8C A", vertical), expected = f::Shape(w, U"A\u4E00\u4E8C A", vertical);
            ASSERT_EQ(got.size(), expected.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(std::tie(got[i].glyph, got[i].advance), std::tie(expected[i].glyph, expected[i].advance)) << i;
                EXPECT_NE(got[i].glyph, 0) << i;
            }
        }
    }

    const fs::path single = kFixtures / "GalleySerif-Regular.ttf";
    const f::FontFileContents one = f::ReadFontFile(single, 0);
    ASSERT_EQ(one.faces.size(), 1u) << one.error;
    EXPECT_EQ(one.faces[0].bytes->size(), fs::file_size(single));
    const f::FontFileContents past = f::ReadFontFile(file, 2);
    EXPECT_TRUE(past.faces.empty());
    EXPECT_EQ(past.error, "");

    TempFolder folder("font-file-alone");
    auto cut = ReadBytes(file);
    const auto u32 = [&cut](std::size_t at) {
        return (std::uint32_t(std::uint8_t(cut[at])) << 24) | (std::uint32_t(std::uint8_t(cut[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(cut[at + 2])) << 8) | std::uint8_t(cut[at + 3]);
    };
    const std::size_t second = u32(16);  // the second font's offset table
    for (int b = 0; b < 4; ++b) cut[second + 12 + 12 + b] = char(0x7F);  // its first table's length: far past the end
    WriteBytes(folder.Path() / "cut.ttc", cut);
    const f::FontFileContents damaged = f::ReadFontFile(folder.Path() / "cut.ttc", 1);
    EXPECT_TRUE(damaged.faces.empty());
    EXPECT_EQ(damaged.error, "is cut short");
    EXPECT_EQ(f::ReadFontFile(folder.Path() / "cut.ttc").error, damaged.error);
}

TEST(FontFile, AFaceReadOnDemandGivesWhatTheFaceReadWholeGives)
{
    // Fonts of a collection and a single font, opened on demand and read whole: the same names, character map
    // (both ways), advances, outlines and shaping across and down.
    namespace f = host::fonts;
    const fs::path sans = kFixtures / "GalleySans.ttc", serif = kFixtures / "GalleySerif-Regular.ttf";
    for (const auto& [file, place] : {std::pair{sans, 0}, std::pair{sans, 1}, std::pair{serif, 0}}) {
        SCOPED_TRACE(file.filename().string() + "#" + std::to_string(place));
        const f::FontFileContents whole = f::ReadFontFile(file), asked = f::ReadFontFaceOnDemand(file, place);
        ASSERT_EQ(asked.faces.size(), 1u) << asked.error;
        const f::FontFace& a = asked.faces[0];
        const f::FontFace& w = whole.faces.at(static_cast<std::size_t>(place));
        EXPECT_EQ(std::tie(a.family, a.style, a.postScriptName, a.fullName), std::tie(w.family, w.style, w.postScriptName, w.fullName));
        EXPECT_EQ(a.bytes, nullptr);
        const auto characters = f::CharactersOf(w);
        ASSERT_FALSE(characters->empty());
        EXPECT_EQ(*f::CharactersOf(a), *characters);
        for (const auto& [c, glyph] : *characters) {
            EXPECT_EQ(f::NominalGlyph(a, c), glyph) << std::uint32_t(c);
            EXPECT_EQ(f::CharacterOfGlyph(a, glyph), f::CharacterOfGlyph(w, glyph)) << glyph;
            EXPECT_EQ(f::GlyphPath(a, glyph), f::GlyphPath(w, glyph)) << glyph;
            EXPECT_EQ(f::GlyphAdvance(a, glyph), f::GlyphAdvance(w, glyph)) << glyph;
        }
        EXPECT_EQ(f::AscenderAndDescender(a), f::AscenderAndDescender(w));
        for (const bool vertical : {false, true}) {
            const auto got = f::Shape(a, U"A\u4E00\u4E8C A", vertical), expected = f::Shape(w, U"A\u4E00\u4E8C A", vertical);
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(std::tie(got[i].glyph, got[i].advance), std::tie(expected[i].glyph, expected[i].advance)) << i;
            }
        }
    }
    // A file that is no font, a place past a collection's fonts and a directory that runs past the file's end give
    // no face and say why.
    TempFolder folder("font-file-on-demand");
    WriteBytes(folder.Path() / "text.ttf", std::vector<char>(64, 'x'));
    auto cut = ReadBytes(sans);
    cut.resize(cut.size() / 2);
    WriteBytes(folder.Path() / "cut.ttc", cut);
    for (const auto& [file, place] : {std::pair{folder.Path() / "text.ttf", 0}, std::pair{sans, 2}, std::pair{folder.Path() / "cut.ttc", 1},
                                      std::pair{folder.Path() / "missing.ttf", 0}}) {
        const f::FontFileContents none = f::ReadFontFaceOnDemand(file, place);
        EXPECT_TRUE(none.faces.empty()) << file;
        EXPECT_FALSE(none.error.empty()) << file;
    }
}

TEST(FontFile, CharacterLookupsGoThroughTheFacesCharacterMapWithItsVariationSequences)
{
    // The system's Simplified Chinese face maps 礼 U+FE00 and 、 U+FE01 to glyphs of their own and 、 U+FE00 to the
    // plain glyph; shaping gives the sequence's glyph to the character and nothing to the selector.
    namespace f = host::fonts;
    const f::FontFace* face = f::SystemFaceFor(U'\u793C');
    ASSERT_NE(face, nullptr) << "fonts-noto-cjk is installed";
    ASSERT_EQ(face->family, "Noto Sans CJK SC");
    struct Case {
        char32_t c, selector;
        bool own;  // a glyph other than the character's own
    };
    for (const Case& k : {Case{U'\u793C', 0xFE00, true}, Case{U'\u3001', 0xFE01, true}, Case{U'\u3001', 0xFE00, false}}) {
        SCOPED_TRACE(std::to_string(std::uint32_t(k.c)) + "+" + std::to_string(std::uint32_t(k.selector)));
        const std::uint16_t plain = f::NominalGlyph(*face, k.c), sequence = f::VariationGlyph(*face, k.c, k.selector);
        ASSERT_NE(plain, 0);
        EXPECT_EQ(sequence != plain, k.own);
        EXPECT_NE(sequence, 0);
        EXPECT_EQ(f::CharacterOfGlyph(*face, plain), k.c);
        for (const bool vertical : {false, true}) {
            const std::u32string text{k.c, k.selector, k.c};
            const auto shaped = f::Shape(*face, text, vertical);
            if (!vertical) EXPECT_EQ(std::tie(shaped[0].glyph, shaped[2].glyph), std::tie(sequence, plain));
            EXPECT_EQ(std::tie(shaped[1].glyph, shaped[1].advance, shaped[1].joined), std::make_tuple(std::uint16_t(0), 0.0, true));
            EXPECT_DOUBLE_EQ(shaped[0].advance, shaped[2].advance) << "the selector takes none of the character's advance";
        }
    }
    EXPECT_EQ(f::VariationGlyph(*face, U'\u4E2D', 0xFE00), 0) << "no such sequence";
    EXPECT_EQ(f::CharacterOfGlyph(*face, 0), 0u);
}

TEST(FontFile, SettingTextInASystemFaceReadsItsCharacterMapAndMetricsNotItsOutlines)
{
    // The system's CJK face is opened on demand: composing Chinese across and down (its character map, shaping,
    // vertical metrics and em box) reads a small part of its file, drawing a glyph reads its outlines.
    namespace f = host::fonts;
    const f::FontFace* system = f::SystemFaceFor(U'\u4E2D');
    ASSERT_NE(system, nullptr) << "fonts-noto-cjk is installed";
    const f::FontFileContents opened = f::ReadFontFaceOnDemand(system->file, system->indexInFile);
    ASSERT_EQ(opened.faces.size(), 1u) << opened.error;
    const f::FontFace& face = opened.faces[0];
    const std::uint64_t file = fs::file_size(face.file);
    ASSERT_GT(file, 8u << 20);
    for (const char32_t c : std::u32string(U"\u4E2D\u6587\uFF0C\u3002\u201C")) {
        for (const bool vertical : {false, true}) {
            const f::ShapedCharacter shaped = f::ShapeAlone(face, c, vertical);
            ASSERT_NE(shaped.glyph, 0);
            EXPECT_GT(f::GlyphAdvance(face, shaped.glyph), 0);
            EXPECT_GT(f::VerticalOrigin(face, shaped.glyph), 0);
        }
    }
    const std::uint64_t composing = f::BytesReadOf(face);
    EXPECT_LT(composing, file / 8) << "composing read " << composing << " of " << file << " bytes";
    ASSERT_TRUE(f::GlyphPath(face, f::NominalGlyph(face, U'\u4E2D')).has_value());
    EXPECT_GT(f::BytesReadOf(face), composing) << "its outlines are read to draw";
    EXPECT_NEAR(f::AscenderAndDescender(face).first, 0.88, 1e-9);
}

}  // namespace
