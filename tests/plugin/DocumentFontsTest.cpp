// The fonts a document uses, through the loaded plug-ins: the "Export Fonts" tool of the toolbox window and
// the copy into "Document fonts" beside a saved document.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "Documents.h"
#include "Driver.h"
#include "Fonts.h"
#include "Styles.h"
#include "UIDriver.h"
#include "common/ids/GalleywareID.h"

namespace {

namespace d = host::driver;
namespace fs = std::filesystem;

std::string Read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Listing(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class DocumentFonts : public testing::Test {
protected:
    void SetUp() override
    {
        root = fs::path(GALLEY_TEST_OUTPUT_DIR) /
               ("document-fonts-" + std::to_string(getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fonts = root / "fonts";
        fs::create_directories(fonts);
        fs::create_directories(root / "out");
        fs::create_directories(root / "docs");
        for (const auto& e : fs::directory_iterator(fs::path(GALLEY_SOURCE_DIR) / "tests/fixtures/fonts")) {
            fs::copy_file(e.path(), fonts / e.path().filename());
        }
        driver.LoadAll();
        d::SetFontFolder(driver, fonts);

        // "SSbbrNx": Galley Serif Regular, Galley Sans Bold and Regular (one collection file), a family that is
        // not installed, and a character with no font family.
        documents.New("book");
        documents.AddSpread(1);
        const UID story = documents.StoryOf(documents.AddTextFrame(1, PMRect(20, 20, 300, 200), "SSbbrNx"));
        const UID serif = d::AddDocumentFontFamily(driver, "Galley Serif");
        const UID sans = d::AddDocumentFontFamily(driver, "Galley Sans");
        const UID missing = d::AddDocumentFontFamily(driver, "Nowhere Sans");
        EXPECT_EQ(d::AddDocumentFontFamily(driver, "Galley Sans"), sans);
        styles.SetLocal(story, 0, 2, "font-family", std::to_string(serif.Get()));
        styles.SetLocal(story, 2, 5, "font-family", std::to_string(sans.Get()));
        styles.SetLocal(story, 2, 4, "font-style", "Bold");
        styles.SetLocal(story, 5, 6, "font-family", std::to_string(missing.Get()));
    }
    void TearDown() override
    {
        while (documents.OpenCount() > 0) documents.Close();
        EXPECT_EQ(driver.UnloadAll(), std::vector<std::string>());
        fs::remove_all(root);
    }

    d::Driver driver;
    d::Documents documents{driver};
    d::Styles styles{driver};
    fs::path root, fonts;
};

TEST_F(DocumentFonts, ExportFontsCopiesTheInstalledFontsTheTextUses)
{
    documents.Save(root / "docs" / "book.json");
    const std::string dump = documents.Dump();
    d::ChooseAction(driver, kActionOpenToolbox);
    d::QueueChooserAnswer(driver, {root / "out"});
    d::Click(driver, {WidgetID(kGalleywarePrefix + 0x0B), ""});

    EXPECT_EQ(Listing(root / "out"), (std::vector<std::string>{"GalleySans.ttc", "GalleySerif-Regular.ttf"}));
    EXPECT_EQ(d::ChooserLog(driver), std::vector<std::string>{"chooser folder \"Choose a Folder\" in " +
                                                              (root / "docs").string() + " -> " + (root / "out").string()});
    EXPECT_EQ(d::ProgressLog(driver), std::vector<std::string>{"progress \"\" 0..2: 0 1 2"});
    EXPECT_TRUE(d::AlertLog(driver).empty());
    EXPECT_EQ(documents.Dump(), dump);  // the document is as it was
}

TEST_F(DocumentFonts, ExportFontsAsksForTheFolderFirstAndSaysNothing)
{
    d::ChooseAction(driver, kActionOpenToolbox);
    const d::WidgetRef tool{WidgetID(kGalleywarePrefix + 0x0B), ""};
    // A cancelled dialog ends the tool.
    d::QueueChooserCancel(driver);
    d::Click(driver, tool);
    EXPECT_EQ(d::ChooserLog(driver).size(), 1u);
    EXPECT_TRUE(d::ProgressLog(driver).empty());

    // Without a document the dialog is shown all the same, without a start folder, and nothing is copied.
    d::ClearLogs(driver);
    while (documents.OpenCount() > 0) documents.Close();
    d::ChooseAction(driver, kActionOpenToolbox);
    d::QueueChooserAnswer(driver, {root / "out"});
    d::Click(driver, tool);
    EXPECT_EQ(d::ChooserLog(driver), std::vector<std::string>{"chooser folder \"Choose a Folder\" -> " + (root / "out").string()});
    EXPECT_EQ(d::ProgressLog(driver), std::vector<std::string>{"progress \"\" 0..-1:"});
    EXPECT_TRUE(Listing(root / "out").empty());
    EXPECT_TRUE(d::AlertLog(driver).empty());
}

TEST_F(DocumentFonts, SavingCopiesMissingFontsIntoDocumentFontsBesideTheFile)
{
    const fs::path folder = root / "docs" / "Document fonts";
    fs::create_directories(folder);
    std::ofstream(folder / "GalleySans.ttc") << "older";

    documents.Save(root / "docs" / "book.json");
    EXPECT_EQ(Listing(folder), (std::vector<std::string>{"GalleySans.ttc", "GalleySerif-Regular.ttf"}));
    EXPECT_EQ(Read(folder / "GalleySans.ttc"), "older");  // what is there stays
    EXPECT_EQ(Read(folder / "GalleySerif-Regular.ttf"), Read(fonts / "GalleySerif-Regular.ttf"));
    EXPECT_TRUE(d::AlertLog(driver).empty());

    // The font families are part of the document: read back, the same fonts are copied.
    fs::create_directories(root / "again");
    documents.Load(root / "docs" / "book.json");
    documents.Save(root / "again" / "book.json");
    EXPECT_EQ(Listing(root / "again" / "Document fonts"), (std::vector<std::string>{"GalleySans.ttc", "GalleySerif-Regular.ttf"}));
}

TEST_F(DocumentFonts, SavingWritesNothingThroughALinkOrBesideAFolderThatIsAFile)
{
    // "Document fonts" is a link to another folder: nothing is written there.
    fs::create_directories(root / "elsewhere");
    fs::create_directory_symlink(root / "elsewhere", root / "docs" / "Document fonts");
    documents.Save(root / "docs" / "book.json");
    EXPECT_TRUE(Listing(root / "elsewhere").empty());

    // "Document fonts" is a file: it stays as it is.
    fs::create_directories(root / "other");
    std::ofstream(root / "other" / "Document fonts") << "a file";
    documents.Save(root / "other" / "book.json");
    EXPECT_EQ(Read(root / "other" / "Document fonts"), "a file");
}

}  // namespace
