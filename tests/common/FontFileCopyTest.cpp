// Copying font files into a folder: what is copied, kept, refused and reported, and that nothing is lost.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "common/FontFileCopy.h"

namespace {

namespace fs = std::filesystem;

// Gives a file's bytes unchanged; a file that cannot be opened gives an empty string, so a missing
// copy fails the comparison.
std::string Read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the parent folders and replaces earlier contents. The stream is a temporary, so the file
// is closed before the next statement reads it.
void Write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Names of the files in a folder, sorted.
std::vector<std::string> Listing(const fs::path& folder)
{
    // directory_iterator gives entries in no fixed order, hence the sort. Subfolders are listed
    // too, which the failure test relies on for the folder B.otf.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FontFileCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep runs side by side out of each other's folders;
        // remove_all clears what an earlier run with the same name left.
        root = fs::path(GALLEY_TEST_OUTPUT_DIR) / ("font-copy-" + std::to_string(getpid()) + "-" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fonts = root / "fonts";
        out = root / "out";
        Write(fonts / "A.ttf", "font A");
        Write(fonts / "B.otf", "font B");
        Write(fonts / "C.ttc", "font C");
        fs::create_directories(out);
    }
    // remove_all deletes a symbolic link itself and does not follow it, so the link made in one
    // test needs no care of its own.
    void TearDown() override { fs::remove_all(root); }

    fs::path root, fonts, out;
};

TEST_F(FontFileCopy, CopiesEachFileOnceUnderItsOwnName)
{
    // The host lists a collection once per style it provides.
    const auto report = CopyFontFiles({fonts / "A.ttf", fonts / "C.ttc", fonts / "C.ttc", fonts / "B.otf"}, out,
                                      ExistingFontFiles::kKeep);
    // C.ttc was given twice and is copied and reported once. The report follows the order of the
    // input, while Listing is sorted.
    EXPECT_EQ(report.copied, (std::vector<fs::path>{out / "A.ttf", out / "C.ttc", out / "B.otf"}));
    EXPECT_TRUE(report.failed.empty());
    EXPECT_FALSE(report.cancelled);
    EXPECT_EQ(Listing(out), (std::vector<std::string>{"A.ttf", "B.otf", "C.ttc"}));
    EXPECT_EQ(Read(out / "C.ttc"), "font C");
}

TEST_F(FontFileCopy, KeepsOrReplacesExistingFilesAsAsked)
{
    Write(out / "A.ttf", "older A");
    // Asked before copying, this names the paths in the target folder that are already taken, not
    // the source files.
    EXPECT_EQ(ExistingFontCopies({fonts / "A.ttf", fonts / "B.otf"}, out), (std::vector<fs::path>{out / "A.ttf"}));

    auto report = CopyFontFiles({fonts / "A.ttf", fonts / "B.otf"}, out, ExistingFontFiles::kKeep);
    EXPECT_EQ(report.kept, (std::vector<fs::path>{out / "A.ttf"}));
    EXPECT_EQ(report.copied, (std::vector<fs::path>{out / "B.otf"}));
    EXPECT_EQ(Read(out / "A.ttf"), "older A");

    report = CopyFontFiles({fonts / "A.ttf"}, out, ExistingFontFiles::kReplace);
    EXPECT_EQ(report.copied, (std::vector<fs::path>{out / "A.ttf"}));
    EXPECT_EQ(Read(out / "A.ttf"), "font A");
    EXPECT_EQ(Listing(out), (std::vector<std::string>{"A.ttf", "B.otf"}));  // no temporary left behind
}

TEST_F(FontFileCopy, NeverCopiesAFileOntoItself)
{
    // The link makes fonts/B.otf reachable under a second path, so comparing path text would miss
    // that source and target are one file. With kReplace that could destroy the font.
    fs::create_directory_symlink(fonts, root / "link");
    for (auto existing : {ExistingFontFiles::kKeep, ExistingFontFiles::kReplace}) {
        // The folder that holds the fonts, named once directly and once through a link.
        const auto report = CopyFontFiles({fonts / "A.ttf", root / "link" / "B.otf"}, fonts, existing);
        EXPECT_TRUE(report.copied.empty());
        EXPECT_EQ(report.alreadyThere.size(), 2u);
        // A font that already is the file in the folder does not count as an existing copy.
        EXPECT_TRUE(ExistingFontCopies({fonts / "A.ttf"}, fonts).empty());
        EXPECT_EQ(Read(fonts / "A.ttf"), "font A");
        EXPECT_EQ(Read(fonts / "B.otf"), "font B");
        EXPECT_EQ(Listing(fonts), (std::vector<std::string>{"A.ttf", "B.otf", "C.ttc"}));
    }
}

TEST_F(FontFileCopy, ReportsWhatCouldNotBeCopiedAndGoesOn)
{
    Write(root / "other" / "A.ttf", "another A");
    fs::create_directories(out / "B.otf");  // a folder where the copy of B.otf would go
    const auto report = CopyFontFiles(
        {fonts / "missing.ttf", fonts / "A.ttf", root / "other" / "A.ttf", fonts / "B.otf", fonts / "C.ttc"}, out,
        ExistingFontFiles::kReplace);
    EXPECT_EQ(report.copied, (std::vector<fs::path>{out / "A.ttf", out / "C.ttc"}));
    ASSERT_EQ(report.failed.size(), 3u);
    EXPECT_EQ(report.failed[0].first, fonts / "missing.ttf");
    // kReplace covers files that were there before the run. A second A.ttf from another folder
    // would overwrite the copy just made, so it fails and the first one stays.
    EXPECT_EQ(report.failed[1].first, root / "other" / "A.ttf");
    EXPECT_EQ(report.failed[1].second, "another font file of the same name was copied already");
    EXPECT_EQ(report.failed[2].first, fonts / "B.otf");
    EXPECT_EQ(Read(out / "A.ttf"), "font A");
    EXPECT_TRUE(fs::is_directory(out / "B.otf"));
    EXPECT_EQ(Listing(out), (std::vector<std::string>{"A.ttf", "B.otf", "C.ttc"}));

    const auto nowhere = CopyFontFiles({fonts / "A.ttf"}, root / "absent", ExistingFontFiles::kKeep);
    ASSERT_EQ(nowhere.failed.size(), 1u);
    EXPECT_EQ(nowhere.failed[0].second, "the folder does not exist");
    EXPECT_FALSE(fs::exists(root / "absent"));
}

TEST_F(FontFileCopy, StopsWhereTheProgressCallbackCancels)
{
    std::vector<std::pair<std::size_t, std::size_t>> calls;
    const auto report = CopyFontFiles({fonts / "A.ttf", fonts / "B.otf", fonts / "C.ttc"}, out, ExistingFontFiles::kKeep,
                                      [&](std::size_t i, std::size_t count) {
                                          calls.emplace_back(i, count);
                                          // The callback runs before each file with its index and
                                          // the total, and false stops the run. It returns true
                                          // for 0, so A.ttf is copied, and false for 1, so B.otf
                                          // is not and no third call follows. What is already
                                          // copied stays.
                                          return i < 1;
                                      });
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(calls, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 3}, {1, 3}}));
    EXPECT_EQ(report.copied, (std::vector<fs::path>{out / "A.ttf"}));
    EXPECT_EQ(Listing(out), (std::vector<std::string>{"A.ttf"}));
}

}  // namespace
