// The font export's work on a list of font files, in a host started by the driver: the folder dialog, the
// question before replacing, the progress bar and its cancel, and the report.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "Documents.h"
#include "Driver.h"
#include "UIDriver.h"
#include "panel/DocumentFonts.h"

namespace {

namespace d = host::driver;
namespace fs = std::filesystem;

std::string Read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FontExport : public testing::Test {
protected:
    void SetUp() override
    {
        root = fs::path(GALLEY_TEST_OUTPUT_DIR) /
               ("font-export-" + std::to_string(getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fonts = root / "fonts";
        out = root / "out";
        fs::create_directories(fonts);
        fs::create_directories(out);
        const fs::path fixtures = fs::path(GALLEY_SOURCE_DIR) / "tests/fixtures/fonts";
        for (const char* name : {"GalleySerif-Regular.ttf", "GalleySans.ttc", "GalleyMono-Regular.otf"}) {
            fs::copy_file(fixtures / name, fonts / name);
        }
        // A file that holds two used styles is listed once per style.
        list = {Path("GalleySerif-Regular.ttf"), Path("GalleySans.ttc"), Path("GalleySans.ttc"),
                Path("GalleyMono-Regular.otf")};
    }
    void TearDown() override { fs::remove_all(root); }

    PMString Path(const char* name) const { return PMString((fonts / name).string()); }
    std::vector<std::string> Listing(const fs::path& folder) const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    d::Driver driver;
    fs::path root, fonts, out;
    K2Vector<PMString> list;
};

TEST_F(FontExport, CopiesEachFileOnceIntoTheChosenFolderAndSaysSo)
{
    // The dialog opens in the folder of the front document's file.
    d::Documents documents(driver);
    documents.New("book");
    EXPECT_EQ(GetFrontDocumentPath(), PMString());
    fs::create_directories(root / "docs");
    documents.Save(root / "docs" / "book.json");
    EXPECT_EQ(GetFrontDocumentPath(), PMString((root / "docs" / "book.json").string()));

    d::QueueChooserAnswer(driver, {out});
    ExportFontFiles(list, GetFrontDocumentPath());
    EXPECT_EQ(Listing(out), (std::vector<std::string>{"GalleyMono-Regular.otf", "GalleySans.ttc", "GalleySerif-Regular.ttf"}));
    EXPECT_EQ(Read(out / "GalleySans.ttc"), Read(fonts / "GalleySans.ttc"));
    EXPECT_EQ(d::ChooserLog(driver), std::vector<std::string>{"chooser folder \"Choose a Folder\" in " +
                                                              (root / "docs").string() + " -> " + out.string()});
    EXPECT_EQ(d::ProgressLog(driver), std::vector<std::string>{"progress \"Export Fonts\" 0..2: 0 1 2"});
    EXPECT_EQ(d::AlertLog(driver), std::vector<std::string>{"information: Copied 3 font files to " + out.string() + "."});
}

TEST_F(FontExport, AsksBeforeReplacingAndDoesWhatTheAnswerSays)
{
    std::ofstream(out / "GalleySans.ttc") << "older";
    const std::string question = "question: 1 font file is in " + out.string() + " already. Replace them? [Replace/Skip/Cancel] -> ";

    // Cancel: nothing is copied and no bar is shown.
    d::QueueChooserAnswer(driver, {out});
    d::QueueAlertAnswer(driver, 3);  // Cancel
    ExportFontFiles(list, PMString());
    EXPECT_EQ(Listing(out), std::vector<std::string>{"GalleySans.ttc"});
    EXPECT_EQ(d::AlertLog(driver), std::vector<std::string>{question + "Cancel"});
    EXPECT_TRUE(d::ProgressLog(driver).empty());

    // Skip (the default): the file there stays, the others are copied.
    d::ClearLogs(driver);
    d::QueueChooserAnswer(driver, {out});
    ExportFontFiles(list, PMString());
    EXPECT_EQ(Read(out / "GalleySans.ttc"), "older");
    EXPECT_EQ(Listing(out), (std::vector<std::string>{"GalleyMono-Regular.otf", "GalleySans.ttc", "GalleySerif-Regular.ttf"}));
    ASSERT_EQ(d::AlertLog(driver).size(), 2u);
    EXPECT_EQ(d::AlertLog(driver)[0], question + "Skip (default)");
    EXPECT_EQ(d::AlertLog(driver)[1], "information: Copied 2 font files to " + out.string() +
                                          ".\nLeft 1 file that the folder holds already.");

    // Replace.
    d::ClearLogs(driver);
    d::QueueChooserAnswer(driver, {out});
    d::QueueAlertAnswer(driver, 1);  // Replace
    ExportFontFiles(list, PMString());
    EXPECT_EQ(Read(out / "GalleySans.ttc"), Read(fonts / "GalleySans.ttc"));
    EXPECT_EQ(d::AlertLog(driver).back(), "information: Copied 3 font files to " + out.string() + ".");
}

TEST_F(FontExport, NeverCopiesAFileOntoItself)
{
    const std::string before = Read(fonts / "GalleySans.ttc");
    d::QueueChooserAnswer(driver, {fonts});
    ExportFontFiles(list, PMString());
    EXPECT_EQ(Read(fonts / "GalleySans.ttc"), before);
    EXPECT_EQ(Listing(fonts), (std::vector<std::string>{"GalleyMono-Regular.otf", "GalleySans.ttc", "GalleySerif-Regular.ttf"}));
    EXPECT_EQ(d::AlertLog(driver), std::vector<std::string>{"information: Copied 0 font files to " + fonts.string() +
                                                            ".\n3 font files are in that folder already."});
}

TEST_F(FontExport, HonoursCancelAndReportsWhatFailed)
{
    d::QueueChooserAnswer(driver, {out});
    d::CancelProgressAt(driver, 1);
    ExportFontFiles(list, PMString());
    EXPECT_EQ(Listing(out), std::vector<std::string>{"GalleySerif-Regular.ttf"});
    EXPECT_EQ(d::ProgressLog(driver), std::vector<std::string>{"progress \"Export Fonts\" 0..2: 0 1 (cancelled)"});
    EXPECT_EQ(d::AlertLog(driver), std::vector<std::string>{"information: Copied 1 font file to " + out.string() +
                                                            ".\nThe export was cancelled; 2 files were not copied."});

    d::ClearLogs(driver);
    fs::remove_all(out);
    fs::create_directories(out);
    K2Vector<PMString> withMissing{Path("GalleySerif-Regular.ttf"), Path("Missing.ttf")};
    d::QueueChooserAnswer(driver, {out});
    ExportFontFiles(withMissing, PMString());
    EXPECT_EQ(Listing(out), std::vector<std::string>{"GalleySerif-Regular.ttf"});
    ASSERT_EQ(d::AlertLog(driver).size(), 1u);
    EXPECT_EQ(d::AlertLog(driver)[0].rfind("warning: Copied 1 font file to " + out.string() + ".\nCould not copy " +
                                               (fonts / "Missing.ttf").string() + ": ",
                                           0),
              0u)
        << d::AlertLog(driver)[0];
}

TEST_F(FontExport, ACancelledDialogOrNothingToExportChangesNothing)
{
    d::QueueChooserCancel(driver);
    ExportFontFiles(list, PMString());
    EXPECT_TRUE(Listing(out).empty());
    EXPECT_TRUE(d::AlertLog(driver).empty());
    EXPECT_TRUE(d::ProgressLog(driver).empty());

    ExportFontFiles({}, PMString());
    EXPECT_EQ(d::ChooserLog(driver).size(), 1u);  // no second dialog
    EXPECT_EQ(d::AlertLog(driver),
              std::vector<std::string>{"information: The document uses no installed fonts: there is nothing to export."});
}

}  // namespace
