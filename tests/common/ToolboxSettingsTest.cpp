// The toolbox's settings file: what counts as a setting, what is reported, where the file is looked for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "common/ToolboxSettings.h"

namespace {

TEST(ToolboxSettings, ReadsKeysAndValuesAndReportsLinesItDoesNotUnderstand)
{
    const std::string text =
        "# the site\r\n"
        "  site.host =  code.example.test:8443  \r\n"
        "\n"
        "site.owner=maker\n"
        "feedback.token = 0123456789abcdef0123456789abcdef\n"
        "feedback.token 99999999999999999999999999999999\n"  // no '=': reported, and the value never echoed
        "site.owner = someone-else\n"                         // given twice: the first counts
        "note = a=b\n"                                        // only the first '=' separates
        "= nameless\n"
        "network.timeout_ms = 1500\n"
        "network.connect_timeout_ms = ten\n"
        "site.repository =";  // empty value, no line end at the end
    const ToolboxSettings settings = ToolboxSettings::Parse(text, "settings.conf");

    EXPECT_EQ(settings.Get("site.host"), "code.example.test:8443");
    EXPECT_EQ(settings.Get("site.owner"), "maker");
    EXPECT_EQ(settings.Get("feedback.token"), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(settings.Get("note"), "a=b");
    EXPECT_TRUE(settings.Has("site.repository"));
    EXPECT_EQ(settings.Get("site.repository"), "");
    EXPECT_FALSE(settings.Has("feedback.issue"));
    EXPECT_EQ(settings.GetMilliseconds(settings_key::kTotalTimeout, 30000), 1500);
    EXPECT_EQ(settings.GetMilliseconds(settings_key::kConnectTimeout, 10000), 10000);
    EXPECT_EQ(settings.GetMilliseconds("network.unset_ms", 42), 42);

    const std::vector<std::string> expected{
        "settings.conf:6: expected `key = value`",
        "settings.conf:7: site.owner is given twice; the first value counts",
        "settings.conf:9: expected `key = value`",
        "settings.conf:11: network.connect_timeout_ms must be a whole number of milliseconds from 1 to 600000",
    };
    EXPECT_EQ(settings.Errors(), expected);
    for (const auto& error : settings.Errors()) EXPECT_EQ(error.find("9999"), std::string::npos) << error;
}

TEST(ToolboxSettings, TimeOutsOutsideTheirRangeFallBack)
{
    for (const char* value : {"0", "-5", "600001", "12ms", "1e3", ""}) {
        SCOPED_TRACE(value);
        const auto settings = ToolboxSettings::Parse(std::string("network.timeout_ms = ") + value, "s");
        EXPECT_EQ(settings.GetMilliseconds(settings_key::kTotalTimeout, 777), 777);
        EXPECT_EQ(settings.Errors().size(), 1u);
    }
    EXPECT_EQ(ToolboxSettings::Parse("network.timeout_ms = 600000", "s").GetMilliseconds(settings_key::kTotalTimeout, 1),
              600000);
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
public:
    void Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        fSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment()
    {
        for (auto it = fSaved.rbegin(); it != fSaved.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> fSaved;
};

TEST(ToolboxSettings, TheEnvironmentNamesTheSettingsFile)
{
    ScopedEnvironment env;
    env.Set("GALLEYWARE_SETTINGS", "/etc/override.conf");
    env.Set("XDG_CONFIG_HOME", "/xdg");
    env.Set("HOME", "/home/user");
    EXPECT_EQ(ToolboxSettings::SettingsFilePath(), "/etc/override.conf");
    env.Set("GALLEYWARE_SETTINGS", "");
    EXPECT_EQ(ToolboxSettings::SettingsFilePath(), "/xdg/galleyware/settings.conf");
    env.Set("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(ToolboxSettings::SettingsFilePath(), "/home/user/.config/galleyware/settings.conf");
}

TEST(ToolboxSettings, LoadsTheFileTheEnvironmentNamesAndTreatsAMissingFileAsEmpty)
{
    const auto folder = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / "toolbox-settings";
    std::filesystem::create_directories(folder);
    const auto file = folder / "settings.conf";
    std::ofstream(file) << "site.host = example.test\n";

    ScopedEnvironment env;
    env.Set("GALLEYWARE_SETTINGS", file.c_str());
    const auto loaded = ToolboxSettings::Load();
    EXPECT_EQ(loaded.Get("site.host"), "example.test");
    EXPECT_EQ(loaded.Source(), file.string());

    const auto missing = ToolboxSettings::Load(folder / "absent.conf");
    EXPECT_FALSE(missing.Has("site.host"));
    EXPECT_TRUE(missing.Errors().empty());

    const auto unreadable = ToolboxSettings::Load(folder);  // a folder is not a settings file
    EXPECT_FALSE(unreadable.Errors().empty());
    std::filesystem::remove_all(folder);
}

}  // namespace
