// The font export's copying of a list of font files into a folder, in a host started by the driver: the
// progress bar and its cancel, files already there, failed copies; no message in any case.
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

// Reads the whole file as raw bytes, so that two copies can be compared exactly. A file that
// cannot be opened reads as an empty string.
std::string Read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FontExport : public testing::Test {
protected:
    void SetUp() override
    {
        // The process ID and the test's name keep tests that run side by side, or one after
        // another in one process, out of each other's files.
        root = fs::path(GALLEY_TEST_OUTPUT_DIR) /
               ("font-export-" + std::to_string(getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same ID must go first: copy_file throws
        // when its target already exists.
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
        // A directory iterator gives its entries in no set order, so the names are sorted before
        // they are compared with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    d::Driver driver;
    fs::path root, fonts, out;
    K2Vector<PMString> list;
};

TEST_F(FontExport, CopiesEveryListedFileIntoTheFolderUnderABarWithoutAWord)
{
    CopyFontFilesToFolder(list, PMString(out.string()));
    // Four entries but three names: the second GalleySans.ttc in the list adds no file.
    EXPECT_EQ(Listing(out), (std::vector<std::string>{"GalleyMono-Regular.otf", "GalleySans.ttc", "GalleySerif-Regular.ttf"}));
    EXPECT_EQ(Read(out / "GalleySans.ttc"), Read(fonts / "GalleySans.ttc"));
    // One position per listed file, the file listed twice included; the bar has no title.
    EXPECT_EQ(d::ProgressLog(driver), std::vector<std::string>{"progress \"\" 0..3: 0 1 2 3"});
    EXPECT_TRUE(d::AlertLog(driver).empty());
}

TEST_F(FontExport, FilesInTheFolderStayAndNoneIsCopiedOntoItself)
{
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // copying starts.
    std::ofstream(out / "GalleySans.ttc") << "older";
    CopyFontFilesToFolder(list, PMString(out.string()));
    EXPECT_EQ(Read(out / "GalleySans.ttc"), "older");
    EXPECT_EQ(Listing(out), (std::vector<std::string>{"GalleyMono-Regular.otf", "GalleySans.ttc", "GalleySerif-Regular.ttf"}));

    const std::string before = Read(fonts / "GalleySans.ttc");
    // Source and target are now the same folder, so each listed name is already there; the bytes
    // read before show whether a file was cut short by a copy onto itself.
    CopyFontFilesToFolder(list, PMString(fonts.string()));
    EXPECT_EQ(Read(fonts / "GalleySans.ttc"), before);
    EXPECT_EQ(Listing(fonts), (std::vector<std::string>{"GalleyMono-Regular.otf", "GalleySans.ttc", "GalleySerif-Regular.ttf"}));
    EXPECT_TRUE(d::AlertLog(driver).empty());
}

TEST_F(FontExport, AFailedCopyIsPassedOverAndACancelStops)
{
    // The missing file stands first, so the second one arrives only if the copying goes on after a
    // failure.
    K2Vector<PMString> withMissing{Path("Missing.ttf"), Path("GalleySerif-Regular.ttf")};
    testing::internal::CaptureStderr();
    CopyFontFilesToFolder(withMissing, PMString(out.string()));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Listing(out), std::vector<std::string>{"GalleySerif-Regular.ttf"});
    EXPECT_NE(errors.find((fonts / "Missing.ttf").string() + " was not copied to " + out.string()), std::string::npos) << errors;
    EXPECT_TRUE(d::AlertLog(driver).empty());

    // With the logs and the folder emptied, nothing of the first run can pass for a result of the
    // second.
    d::ClearLogs(driver);
    fs::remove_all(out);
    fs::create_directories(out);
    // At position 0 GalleySerif-Regular.ttf is copied; the cancel at position 1 comes before
    // GalleySans.ttc is, so one file is left in the folder.
    d::CancelProgressAt(driver, 1);
    CopyFontFilesToFolder(list, PMString(out.string()));
    EXPECT_EQ(Listing(out), std::vector<std::string>{"GalleySerif-Regular.ttf"});
    EXPECT_EQ(d::ProgressLog(driver), std::vector<std::string>{"progress \"\" 0..3: 0 1 (cancelled)"});
    EXPECT_TRUE(d::AlertLog(driver).empty());
}

}  // namespace
