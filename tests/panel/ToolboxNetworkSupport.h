#pragma once
// Tests of the toolbox's network features through the loaded plug-ins: a settings file pointing at the
// local HTTPS test server, named by $GALLEYWARE_SETTINGS for the length of each test.
#include <cstdlib>
#include <fstream>

#include "Driver.h"
#include "NetworkTestSupport.h"
#include "UIDriver.h"

namespace galley::test {

class ToolboxNetworkTest : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        settingsFile = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) /
                       ("toolbox-settings-" + std::to_string(getpid()) + ".conf");
        WriteSettings(Settings());
        setenv("GALLEYWARE_SETTINGS", settingsFile.c_str(), 1);
        driver.LoadAll();
    }
    void TearDown() override
    {
        EXPECT_EQ(driver.UnloadAll(), std::vector<std::string>());
        unsetenv("GALLEYWARE_SETTINGS");
        std::filesystem::remove(settingsFile);
    }

    void WriteSettings(const NetworkSettings& s) const
    {
        std::ofstream out(settingsFile);
        out << "site.host = " << s.siteHost << "\n"
            << "site.owner = " << s.owner << "\n"
            << "site.repository = " << s.repository << "\n"
            << "feedback.issue = " << s.feedbackIssue << "\n"
            << "feedback.token = " << s.feedbackToken << "\n"
            << "network.ca-bundle = " << s.https.caBundle << "\n"
            << "network.connect-timeout-ms = " << s.https.connectTimeoutMs << "\n"
            << "network.timeout-ms = " << s.https.totalTimeoutMs << "\n";
    }

    host::driver::Driver driver;
    std::filesystem::path settingsFile;
};

}  // namespace galley::test
