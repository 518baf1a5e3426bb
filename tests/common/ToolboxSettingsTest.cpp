/*
 * Exercises ReadToolboxSetting on real files: which lines count as settings, which files are
 * refused with a message on standard error, and when a file that was already read is read again.
 * WriteSettings puts the text on disk, and the tests compare the returned optional and the
 * captured standard error. An unchanged file is expected to give its message once however often it
 * is asked for, so the count from Said shows whether a new read took place. The re-read tests
 * change size, times or file identity and, where one attribute alone must decide, first assert
 * that the others stayed equal.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>
#include <tuple>

#include "common/ToolboxSettings.h"
#include "host/files/UserFile.h"
#include "tests/support/HostileFiles.h"

namespace {

// The temporary stream is destroyed at the end of its statement, so the text is flushed and the
// file closed before the path is returned. A file of the same name from an earlier run is
// truncated.
std::filesystem::path WriteSettings(const std::string& name, const std::string& text)
{
    const auto dir = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / "settings";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name) << text;
    return dir / name;
}

TEST(ToolboxSettings, ReadsKeyValueLines)
{
    // The "ab12" line ends in a space and a carriage return, and neither may reach the value.
    // "feedback.token" stands twice, with and without spaces around the sign, and the later line
    // wins.
    const auto file = WriteSettings("a.conf",
                                    "# comment\n"
                                    "\n"
                                    "update.share-access-code = ab12 \r\n"
                                    "not a setting line\n"
                                    "= no key\n"
                                    "feedback.token=first\n"
                                    "feedback.token = second\n"
                                    "empty =\n");
    struct Case {
        const char* key;
        std::optional<std::string> value;
    };
    // An empty value is a setting and comes back as "", while an absent key gives nullopt. The
    // last two keys are the text of lines without "=", so a parser that stored such lines as keys
    // would be caught.
    for (const Case& c : {Case{"update.share-access-code", "ab12"}, Case{"feedback.token", "second"}, Case{"empty", ""},
                          Case{"missing", std::nullopt}, Case{"# comment", std::nullopt}, Case{"not a setting line", std::nullopt}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ReadToolboxSetting(file, c.key), c.value);
    }
}

TEST(ToolboxSettings, MissingFileHasNoSettings)
{
    EXPECT_EQ(ReadToolboxSetting(std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / "settings" / "none.conf", "x"), std::nullopt);
    EXPECT_EQ(ReadToolboxSetting(std::filesystem::path(), "x"), std::nullopt);
}

TEST(ToolboxSettings, ADevicePipeFolderOrOversizedFileGivesNoSettingsAndSaysWhy)
{
    const auto folder = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / "settings" / "hostile";
    // The size passed is one byte past the cap, the smallest that must be refused. Each entry
    // pairs a description with a path, and the description later selects the expected message.
    auto hostile = galley::test::MakeHostileFiles(folder, host::files::kMaxSettingsFileBytes + 1, "k = v\n");
    // Reading /dev/zero never reaches an end, so the refusal has to come from what the link points
    // to. create_symlink throws if the name is taken, so the folder must hold no zero-link.conf by
    // now.
    std::filesystem::create_symlink("/dev/zero", folder / "zero-link.conf");
    hostile.push_back({"a link to a device", folder / "zero-link.conf"});
    for (const auto& [what, file] : hostile) {
        SCOPED_TRACE(what);
        testing::internal::CaptureStderr();
        EXPECT_EQ(ReadToolboxSetting(file, "k"), std::nullopt);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("cannot read the settings file " + file.string() + ": "), std::string::npos) << said;
        // The description is compared as text: only the entry named exactly "a file over the cap"
        // is expected to fail on size, and every other one on its kind.
        EXPECT_NE(said.find(what == "a file over the cap" ? "larger than 1 MiB" : "not a file"), std::string::npos) << said;
    }
}

// Standard error while `read` runs, and how often `what` stands in it.
std::pair<std::string, int> Said(const std::function<void()>& read, const std::string& what)
{
    // GoogleTest allows one capture of standard error at a time, so `read` must not start one of
    // its own.
    testing::internal::CaptureStderr();
    read();
    const std::string said = testing::internal::GetCapturedStderr();
    int times = 0;
    for (std::size_t at = said.find(what); at != std::string::npos; at = said.find(what, at + 1)) ++times;
    return {said, times};
}

TEST(ToolboxSettings, AnUnreadableFileIsReportedOnceUntilItChanges)
{
    const auto file = WriteSettings("unreadable.conf", "");
    // Five rounds of three keys make fifteen reads, all without a value, against which a single
    // report is expected.
    const auto readMany = [&] {
        for (int i = 0; i < 5; ++i) {
            for (const char* key : {"k", "site.host", "network.timeout-ms"}) EXPECT_EQ(ReadToolboxSetting(file, key), std::nullopt);
        }
    };
    const std::string report = "cannot read the settings file " + file.string() + ": ";
    // Grows the empty file to one byte past the cap without writing any content.
    std::filesystem::resize_file(file, host::files::kMaxSettingsFileBytes + 1);
    auto [said, times] = Said(readMany, report);
    EXPECT_EQ(times, 1) << said;
    EXPECT_NE(said.find("larger than 1 MiB"), std::string::npos) << said;

    // Made readable: read again, nothing to report.
    std::ofstream(file, std::ios::trunc) << "k = v\n";
    // The size drops from one past the cap to six bytes, so the change shows even if the clock has
    // not moved. The output must be wholly empty, not just free of this report.
    std::tie(said, times) = Said([&] { EXPECT_EQ(ReadToolboxSetting(file, "k"), std::optional<std::string>("v")); }, report);
    EXPECT_EQ(said, "");

    // A folder in its place: refused and reported once again, until a file is back.
    std::filesystem::remove(file);
    // The path stays the same, so a refusal remembered for the oversized file must not silence the
    // one for the folder.
    std::filesystem::create_directory(file);
    std::tie(said, times) = Said(readMany, report);
    EXPECT_EQ(times, 1) << said;
    EXPECT_NE(said.find("not a file"), std::string::npos) << said;
    std::filesystem::remove(file);
    std::ofstream(file) << "k = w\n";
    EXPECT_EQ(ReadToolboxSetting(file, "k"), std::optional<std::string>("w"));
}

TEST(ToolboxSettings, IsReadAgainWhenItsSizeOrTimeChanges)
{
    const auto file = WriteSettings("changing.conf", "not a setting\nk = 1\n");
    // Lines are counted from 1. The message appears when the file is parsed, so counting it counts
    // the reads.
    const std::string skipped = file.string() + " line 1 is not \"key = value\"";
    // Several keys, several times: the file is read once (its bad line is reported once).
    auto [said, times] = Said([&] {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(ReadToolboxSetting(file, "k"), std::optional<std::string>("1"));
            EXPECT_EQ(ReadToolboxSetting(file, "x"), std::nullopt);
        }
    }, skipped);
    EXPECT_EQ(times, 1) << said;

    // The same size, a later time: read again.
    const auto time = std::filesystem::last_write_time(file);
    // Both texts are 20 bytes long, so size cannot give the change away. The bad line is kept so
    // that a second read reports it again.
    std::ofstream(file, std::ios::trunc) << "not a setting\nk = 2\n";
    // Two whole seconds keep the times apart even on a file system with coarse time stamps.
    std::filesystem::last_write_time(file, time + std::chrono::seconds(2));
    std::tie(said, times) = Said([&] { EXPECT_EQ(ReadToolboxSetting(file, "k"), std::optional<std::string>("2")); }, skipped);
    EXPECT_EQ(times, 1) << said;

    // Another size at the earlier time: read again.
    std::ofstream(file, std::ios::trunc) << "k = 33\n";
    // Back to the first time but with 7 bytes instead of 20, so a check for a newer time alone
    // would miss it.
    std::filesystem::last_write_time(file, time);
    EXPECT_EQ(ReadToolboxSetting(file, "k"), std::optional<std::string>("33"));

    // Another file read between two reads of this one takes nothing of it.
    const auto other = WriteSettings("other.conf", "k = other\n");
    EXPECT_EQ(ReadToolboxSetting(other, "k"), std::optional<std::string>("other"));
    EXPECT_EQ(ReadToolboxSetting(file, "k"), std::optional<std::string>("33"));
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// stat follows links, which the test of the turned link relies on to see the target. On failure
// the expectation is recorded and a zeroed struct is returned.
struct stat StatOf(const std::filesystem::path& file)
{
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    return st;
}

// A file rewritten to the same size with its modification time set back is told apart by its change time alone.
TEST(ToolboxSettings, IsReadAgainWhenOnlyItsChangeTimeMoved)
{
    const auto file = WriteSettings("touched.conf", "k = 1\n");
    const auto time = std::filesystem::last_write_time(file);
    EXPECT_EQ(ReadToolboxSetting(file, "k"), std::optional<std::string>("1"));
    const struct stat read = StatOf(file);
    // A program can set the modification time but not the change time, which the system stamps by
    // its own clock. The file is therefore rewritten until that stamp differs from the one at the
    // first read, with no setting read in between.
    for (int tries = 0;; ++tries) {
        std::ofstream(file, std::ios::trunc) << "k = 2\n";
        std::filesystem::last_write_time(file, time);
        const struct stat now = StatOf(file);
        // Size and modification time must match the first read, or the last expectation could pass
        // for another reason.
        ASSERT_EQ(now.st_size, read.st_size);
        ASSERT_TRUE(SameTime(now.st_mtim, read.st_mtim));
        if (!SameTime(now.st_ctim, read.st_ctim)) break;
        // The clock the file system stamps with has not moved on yet.
        ASSERT_LT(tries, 10000) << "the change time never moved";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(ReadToolboxSetting(file, "k"), std::optional<std::string>("2"));
}

// Another file put in its place with the same size, mode and times (a link turned to it) is another file.
TEST(ToolboxSettings, IsReadAgainWhenAnotherFileWithTheSameSizeAndTimesTakesItsPlace)
{
    const auto dir = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / "settings" / "replaced";
    // Links and numbered files left by an earlier run would make create_symlink fail.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto time = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // Two files whose times were stamped alike: new ones each try, stamped one right after the other until the
    // file system's clock gives both the same change time.
    std::filesystem::path first, second;
    for (int tries = 0;; ++tries) {
        first = dir / ("first-" + std::to_string(tries) + ".conf");
        second = dir / ("second-" + std::to_string(tries) + ".conf");
        std::ofstream(first) << "k = 1\n";
        std::ofstream(second) << "k = 2\n";
        std::filesystem::last_write_time(first, time);
        std::filesystem::last_write_time(second, time);
        if (SameTime(StatOf(first).st_ctim, StatOf(second).st_ctim)) break;
        ASSERT_LT(tries, 1000) << "no two files were stamped with the same change time";
    }
    const auto link = dir / "settings.conf";
    // The target is a bare file name, which is resolved against the folder of the link.
    std::filesystem::create_symlink(first.filename(), link);
    EXPECT_EQ(ReadToolboxSetting(link, "k"), std::optional<std::string>("1"));
    const auto turned = dir / "turned.conf";
    std::filesystem::create_symlink(second.filename(), turned);
    // Renaming over the link swaps it in one step, so the path always leads to a file.
    std::filesystem::rename(turned, link);
    const struct stat was = StatOf(first), now = StatOf(link);
    // The inode must be the one difference left; the assertions after it rule out device, mode,
    // size and both times.
    ASSERT_NE(now.st_ino, was.st_ino);
    ASSERT_EQ(now.st_dev, was.st_dev);
    ASSERT_EQ(now.st_mode, was.st_mode);
    ASSERT_EQ(now.st_size, was.st_size);
    ASSERT_TRUE(SameTime(now.st_mtim, was.st_mtim) && SameTime(now.st_ctim, was.st_ctim));
    EXPECT_EQ(ReadToolboxSetting(link, "k"), std::optional<std::string>("2"));
}

TEST(ToolboxSettings, EnvironmentNamesTheFile)
{
    const auto file = WriteSettings("env.conf", "k = v\n");
    setenv("GALLEYWARE_SETTINGS", file.c_str(), 1);
    EXPECT_EQ(ToolboxSettingsPath(), file);
    EXPECT_EQ(ReadToolboxSetting("k"), std::optional<std::string>("v"));
    // The variable has to go before the next check, so that XDG_CONFIG_HOME decides the path. Both
    // are unset by the end and do not reach later tests in the same process.
    unsetenv("GALLEYWARE_SETTINGS");
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(ToolboxSettingsPath(), std::filesystem::path("/cfg/galleyware/settings.conf"));
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
