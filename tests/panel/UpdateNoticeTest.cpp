// The update notice through the loaded plug-ins: the version check on the host clock sets the session's
// update-available flag, and the toolbox window's "Update" cell follows the flag while the window is open.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "ToolboxNetworkSupport.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/Dialogs.h"
#include "host/ui/IControlView.h"
#include "common/ids/GalleywareID.h"

namespace {

namespace d = host::driver;
const std::string kVersionFile = "GET /maker/toolbox/raw/master/version.txt";

class UpdateNotice : public galley::test::ToolboxNetworkTest {
protected:
    // The version check starts with the toolbox window's first opening and goes on after it closes.
    void SetUp() override
    {
        ToolboxNetworkTest::SetUp();
        d::ChooseAction(driver, kActionOpenToolbox);
        d::CloseWindow(driver, {kToolListWidgetID, ""});
    }
    bool Flag() { return d::GetSessionFlag(driver, IID_GLWRUPDATEAVAILABLE); }
    std::size_t Checks() const { return server->Requests().size(); }

    // Advances the host clock until the version check has asked the server once more.
    void RunNextCheck()
    {
        const std::size_t before = Checks();
        for (int i = 0; i < 400 && Checks() == before; ++i) d::PumpIdle(driver, 1000);
        ASSERT_EQ(Checks(), before + 1);
    }

    // The delay the version check asked for after its last run.
    std::string LastCheckDelay()
    {
        std::string last;
        for (const auto& line : d::IdleLog(driver)) {
            if (line.rfind("GLWRUPDATA at", 0) == 0) last = line.substr(line.find(": ") + 2);
        }
        return last;
    }

    bool UpdateCellEnabled() { return d::ShownWidget(driver, {kUpdateEntryWidgetID, ""})->IsEnabled() != 0; }
};

TEST_F(UpdateNotice, EveryCompleted200AnswerSetsTheFlagAndNoOtherDoes)
{
    const struct {
        int status;
        const char* body;
        bool flag;
    } steps[] = {
        {200, "GW20991231", true},
        {200, "GW20240822", false},
        {404, "<html>404 Not Found</html>", false},  // an error page is not a newer version
        {200, "GW20240822\n", true},
        {200, "", true},                              // no answer: the flag stays
        {500, "GW20240822", true},
        {200, "GW20240822", false},
    };
    EXPECT_FALSE(Flag());
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.status) + " \"" + step.body + "\"");
        server->Reply(kVersionFile, step.status, step.body);
        RunNextCheck();
        EXPECT_EQ(Flag(), step.flag);
    }
    for (const auto& request : server->Requests()) EXPECT_EQ(request.method + " " + request.path, kVersionFile);
}

TEST_F(UpdateNotice, AsksOncePerRunAndWaitsLongerWhileTheServerStalls)
{
    // The server reads the request and never answers; each run ends at the time-out.
    WriteSettings(StalledSettings());
    server->Reply(kVersionFile, 200, "GW20991231", kStallSeconds);
    d::PumpIdle(driver, 3000);
    EXPECT_EQ(Checks(), 1u);
    EXPECT_EQ(LastCheckDelay(), "next in 6000 ms");
    d::PumpIdle(driver, 6000);
    EXPECT_EQ(Checks(), 2u);
    EXPECT_EQ(LastCheckDelay(), "next in 12000 ms");
    EXPECT_FALSE(Flag());

    server->Reply(kVersionFile, 200, "GW20991231");
    d::PumpIdle(driver, 12000);
    EXPECT_EQ(Checks(), 3u);
    EXPECT_TRUE(Flag());
    EXPECT_EQ(LastCheckDelay(), "next in 3000 ms");
}

TEST_F(UpdateNotice, SendsNothingWhileTheQuietFlagsAreSetOrNoSiteIsSet)
{
    server->Reply(kVersionFile, 200, "GW20991231");
    for (uint32 flags : {0x1u, 0x4u, 0x8u}) {
        d::SetApplicationFlags(driver, flags);
        d::PumpIdle(driver, 10000);
        EXPECT_EQ(Checks(), 0u) << flags;
        EXPECT_EQ(LastCheckDelay(), "waits for a flag change");
    }
    d::SetApplicationFlags(driver, 0x2);  // outside the mask: the check runs
    d::PumpIdle(driver, 0);
    EXPECT_EQ(Checks(), 1u);
    EXPECT_TRUE(Flag());

    NetworkSettings none;
    WriteSettings(none);
    d::PumpIdle(driver, 30000);
    EXPECT_EQ(Checks(), 1u);
    EXPECT_TRUE(Flag());
}

TEST_F(UpdateNotice, TheUpdateCellFollowsTheFlagEverySecondWhileTheWindowIsOpen)
{
    server->Reply(kVersionFile, 200, "GW20991231");
    d::ChooseAction(driver, kActionOpenToolbox);
    EXPECT_FALSE(UpdateCellEnabled());
    d::PumpIdle(driver, 3000);  // the check runs at 3000 ms, before the cell's task of that moment
    EXPECT_TRUE(Flag());
    EXPECT_TRUE(UpdateCellEnabled());

    server->Reply(kVersionFile, 200, "GW20240822");
    d::PumpIdle(driver, 3000);
    EXPECT_FALSE(Flag());
    EXPECT_FALSE(UpdateCellEnabled());

    // The flag set by someone else shows within a second.
    d::SetSessionFlag(driver, IID_GLWRUPDATEAVAILABLE, true);
    EXPECT_FALSE(UpdateCellEnabled());
    d::PumpIdle(driver, 1000);
    EXPECT_TRUE(UpdateCellEnabled());

    // Closed, the window's task is gone with it.
    InterfacePtr<IDialog> window(d::ShownWidget(driver, {kToolboxWindowWidgetID, ""}), UseDefaultIID());
    ASSERT_TRUE(window);
    window->Close();
    window.reset();
    d::ClearLogs(driver);
    d::PumpIdle(driver, 5000);
    for (const auto& line : d::IdleLog(driver)) EXPECT_EQ(line.rfind("GLWRUPDATA2", 0), std::string::npos) << line;
}

TEST_F(UpdateNotice, TheFlagOutlivesARestartInTheSessionFile)
{
    const auto file = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / ("update-session-" + std::to_string(getpid()) + ".json");
    std::filesystem::remove(file);
    driver.SetSessionFile(file);
    server->Reply(kVersionFile, 200, "GW20991231");
    d::PumpIdle(driver, 3000);
    ASSERT_TRUE(Flag());

    EXPECT_EQ(driver.Restart(), std::vector<std::string>());
    EXPECT_TRUE(Flag());
    const std::size_t asked = Checks();
    d::PumpIdle(driver, 6000);
    EXPECT_EQ(Checks(), asked) << "nothing of the toolbox runs before its window first opens";
    // Opened before any check of this run, the toolbox window offers the update.
    d::ChooseAction(driver, kActionOpenToolbox);
    EXPECT_TRUE(UpdateCellEnabled());

    // A current release clears the flag, and that too is kept.
    server->Reply(kVersionFile, 200, "GW20240822");
    d::PumpIdle(driver, 3000);
    ASSERT_FALSE(Flag());
    EXPECT_EQ(driver.Restart(), std::vector<std::string>());
    EXPECT_FALSE(Flag());
    driver.SetSessionFile({});
    std::filesystem::remove(file);
}

}  // namespace
