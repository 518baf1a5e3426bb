#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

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
