#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <tuple>

#include "common/ToolboxSettings.h"
#include "host/files/UserFile.h"
#include "tests/support/HostileFiles.h"

namespace {

std::filesystem::path WriteSettings(const std::string& name, const std::string& text)
{
    const auto dir = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / "settings";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name) << text;
    return dir / name;
}

TEST(ToolboxSettings, ReadsKeyValueLines)
{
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
    auto hostile = galley::test::MakeHostileFiles(folder, host::files::kMaxSettingsFileBytes + 1, "k = v\n");
    std::filesystem::create_symlink("/dev/zero", folder / "zero-link.conf");
    hostile.push_back({"a link to a device", folder / "zero-link.conf"});
    for (const auto& [what, file] : hostile) {
        SCOPED_TRACE(what);
        testing::internal::CaptureStderr();
        EXPECT_EQ(ReadToolboxSetting(file, "k"), std::nullopt);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("cannot read the settings file " + file.string() + ": "), std::string::npos) << said;
        EXPECT_NE(said.find(what == "a file over the cap" ? "larger than 1 MiB" : "not a file"), std::string::npos) << said;
    }
}

// Standard error while `read` runs, and how often `what` stands in it.
std::pair<std::string, int> Said(const std::function<void()>& read, const std::string& what)
{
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
    const auto readMany = [&] {
        for (int i = 0; i < 5; ++i) {
            for (const char* key : {"k", "site.host", "network.timeout-ms"}) EXPECT_EQ(ReadToolboxSetting(file, key), std::nullopt);
        }
    };
    const std::string report = "cannot read the settings file " + file.string() + ": ";
    std::filesystem::resize_file(file, host::files::kMaxSettingsFileBytes + 1);
    auto [said, times] = Said(readMany, report);
    EXPECT_EQ(times, 1) << said;
    EXPECT_NE(said.find("larger than 1 MiB"), std::string::npos) << said;

    // Made readable: read again, nothing to report.
    std::ofstream(file, std::ios::trunc) << "k = v\n";
    std::tie(said, times) = Said([&] { EXPECT_EQ(ReadToolboxSetting(file, "k"), std::optional<std::string>("v")); }, report);
    EXPECT_EQ(said, "");

    // A folder in its place: refused and reported once again, until a file is back.
    std::filesystem::remove(file);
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
    std::ofstream(file, std::ios::trunc) << "not a setting\nk = 2\n";
    std::filesystem::last_write_time(file, time + std::chrono::seconds(2));
    std::tie(said, times) = Said([&] { EXPECT_EQ(ReadToolboxSetting(file, "k"), std::optional<std::string>("2")); }, skipped);
    EXPECT_EQ(times, 1) << said;

    // Another size at the earlier time: read again.
    std::ofstream(file, std::ios::trunc) << "k = 33\n";
    std::filesystem::last_write_time(file, time);
    EXPECT_EQ(ReadToolboxSetting(file, "k"), std::optional<std::string>("33"));

    // Another file read between two reads of this one takes nothing of it.
    const auto other = WriteSettings("other.conf", "k = other\n");
    EXPECT_EQ(ReadToolboxSetting(other, "k"), std::optional<std::string>("other"));
    EXPECT_EQ(ReadToolboxSetting(file, "k"), std::optional<std::string>("33"));
}

TEST(ToolboxSettings, EnvironmentNamesTheFile)
{
    const auto file = WriteSettings("env.conf", "k = v\n");
    setenv("GALLEYWARE_SETTINGS", file.c_str(), 1);
    EXPECT_EQ(ToolboxSettingsPath(), file);
    EXPECT_EQ(ReadToolboxSetting("k"), std::optional<std::string>("v"));
    unsetenv("GALLEYWARE_SETTINGS");
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(ToolboxSettingsPath(), std::filesystem::path("/cfg/galleyware/settings.conf"));
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
