// Reading the network settings from the toolbox settings file named by the environment.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "panel/network/NetworkSettings.h"

namespace {

namespace fs = std::filesystem;

class NetworkSettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process ID in the name keeps test processes that run at the same time from writing
        // each other's settings.
        folder = fs::path(GALLEY_TEST_OUTPUT_DIR) / ("network-settings-" + std::to_string(getpid()));
        fs::create_directories(folder);
        file = folder / "settings.conf";
        const char* old = std::getenv("GALLEYWARE_SETTINGS");
        // The value is copied because a later setenv may invalidate the pointer getenv gave; an
        // unset variable gives null, from which no string can be built.
        saved = old ? old : "";
        setenv("GALLEYWARE_SETTINGS", file.c_str(), 1);
    }
    void TearDown() override
    {
        setenv("GALLEYWARE_SETTINGS", saved.c_str(), 1);
        fs::remove_all(folder);
    }

    fs::path folder, file;
    std::string saved;
};

TEST_F(NetworkSettingsFile, ReadsEverySettingFromTheFileTheEnvironmentNames)
{
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // settings are read.
    std::ofstream(file) << "# where the toolbox looks\n"
                           "site.host = code.example.test:8443\n"
                           "site.owner = maker\n"
                           "site.repository = toolbox\n"
                           "feedback.issue = I8ZQ3K\n"
                           "feedback.token = 0123456789abcdef0123456789abcdef\n"
                           "network.ca-bundle = /etc/test-ca.pem\n"
                           "network.connect-timeout-ms = 1500\n"
                           "network.timeout-ms = 4000\n";
    const NetworkSettings s = ReadNetworkSettings();
    EXPECT_EQ(s.file, file);
    EXPECT_EQ(s.siteHost, "code.example.test:8443");
    EXPECT_EQ(s.owner, "maker");
    EXPECT_EQ(s.repository, "toolbox");
    EXPECT_EQ(s.feedbackIssue, "I8ZQ3K");
    EXPECT_EQ(s.feedbackToken, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(s.https.caBundle, "/etc/test-ca.pem");
    EXPECT_EQ(s.https.connectTimeoutMs, 1500);
    EXPECT_EQ(s.https.totalTimeoutMs, 4000);
    EXPECT_TRUE(s.problems.empty());
}

TEST_F(NetworkSettingsFile, TimeOutsThatAreNotMillisecondsKeepTheirDefaults)
{
    // 0 and -5 lie below the range and 600001 one past its end; "12ms" and "1e3" are not digits
    // alone, and the last value is empty.
    for (const char* value : {"0", "-5", "600001", "12ms", "1e3", ""}) {
        SCOPED_TRACE(value);
        // Opening the stream empties the file, so each round reads its own single line.
        std::ofstream(file) << "network.timeout-ms = " << value << "\n";
        const NetworkSettings s = ReadNetworkSettings();
        // A value out of range is not moved to the nearest limit: 600001 gives 30000, not 600000.
        EXPECT_EQ(s.https.totalTimeoutMs, 30000);
        // The whole list is compared, so the settings the file leaves out must not be reported as
        // problems.
        EXPECT_EQ(s.problems, std::vector<std::string>{
                                  "network.timeout-ms must be a whole number of milliseconds from 1 to 600000"});
    }
}

TEST_F(NetworkSettingsFile, WithoutAFileNothingIsSetAndTheDefaultsHold)
{
    // SetUp made the folder but no settings.conf, so the variable names a file that does not
    // exist.
    const NetworkSettings s = ReadNetworkSettings();
    EXPECT_EQ(s.siteHost, "");
    EXPECT_EQ(s.feedbackToken, "");
    EXPECT_EQ(s.https.caBundle, "");
    EXPECT_EQ(s.https.connectTimeoutMs, 10000);
    EXPECT_EQ(s.https.totalTimeoutMs, 30000);
}

}  // namespace
