// The feedback form through the loaded plug-ins: what the user sees and what reaches the server.
#include <gtest/gtest.h>

#include "ToolboxNetworkSupport.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "panel/network/Feedback.h"
#include "common/ids/GalleywareID.h"

namespace {

namespace d = host::driver;
const std::string kComment = "POST /api/v5/repos/maker/toolbox/issues/I8ZQ3K/comments";

// Each test starts with the form open and a 201 reply waiting, so a test that needs another
// outcome changes the reply or the settings before it calls Send.
class FeedbackForm : public galley::test::ToolboxNetworkTest {
protected:
    void SetUp() override
    {
        // Has to run first: the lines below already use server and driver, and gtest calls only
        // this override, so the base set-up would otherwise be skipped.
        ToolboxNetworkTest::SetUp();
        server->Reply(kComment, 201, "{}");
        d::ChooseMenu(driver, "Main:Galleyware", "Send feedback...");
    }

    std::string Text(WidgetID widget)
    {
        // Without a text interface the result is "<no text>", so a check for an empty string can't
        // pass merely because the interface is absent.
        InterfacePtr<ITextControlData> text(d::ShownWidget(driver, {widget, ""}), UseDefaultIID());
        return text ? text->GetString().GetUTF8String() : "<no text>";
    }
    void Send(const std::string& message)
    {
        d::TypeText(driver, {kFeedbackInputWidgetID, ""}, message);
        d::Click(driver, {kFeedbackSendWidgetID, ""});
    }
};

TEST_F(FeedbackForm, PostsTheScrambledMessageAndLogsWhatWasSent)
{
    Send("好 A😀");
    auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method + " " + requests[0].path, kComment);
    // The scrambled text here is 22877,0,33,128480: each code point less 32, with the emoji as a
    // single number. The log checked below holds the readable text instead.
    EXPECT_EQ(requests[0].body, MakeFeedbackRequestBody(ScrambleFeedbackText(U"好 A😀")));
    EXPECT_EQ(requests[0].Header("Authorization"), std::string("token ") + galley::test::kTestToken);
    EXPECT_EQ(Text(kFeedbackLogWidgetID), "好 A😀");
    EXPECT_EQ(Text(kFeedbackInputWidgetID), "");

    // Relies on the first send having emptied the input. In the log, two carriage returns separate
    // the entries and none follows the last.
    Send("second");
    EXPECT_EQ(server->Requests().size(), 2u);
    EXPECT_EQ(Text(kFeedbackLogWidgetID), "好 A😀\r\rsecond");

    // An empty message sends and changes nothing.
    d::Click(driver, {kFeedbackSendWidgetID, ""});
    EXPECT_EQ(server->Requests().size(), 2u);
    EXPECT_EQ(Text(kFeedbackLogWidgetID), "好 A😀\r\rsecond");
    EXPECT_TRUE(d::AlertLog(driver).empty());
}

TEST_F(FeedbackForm, AFailedPostIsReportedAndTheMessageIsKept)
{
    // Takes the place of the 201 reply registered in SetUp.
    server->Reply(kComment, 401, R"({"message": "bad token"})");
    Send("kept");
    EXPECT_EQ(server->Requests().size(), 1u);
    EXPECT_EQ(d::AlertLog(driver),
              std::vector<std::string>{"warning: Feedback was not sent: the server answered HTTP 401."});
    EXPECT_EQ(Text(kFeedbackInputWidgetID), "kept");
    EXPECT_EQ(Text(kFeedbackLogWidgetID), "");
}

TEST_F(FeedbackForm, WithoutATokenItSaysSoAndSendsNothing)
{
    NetworkSettings settings = Settings();
    settings.feedbackToken.clear();
    // The form is already open here, so the test passes only if settings changed after opening
    // still take effect on Send.
    WriteSettings(settings);
    Send("kept");
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_EQ(d::AlertLog(driver), std::vector<std::string>{"warning: Feedback is not configured: no access token is set "
                                                            "(feedback.token) in " +
                                                            settingsFile.string() + "."});
    EXPECT_EQ(Text(kFeedbackInputWidgetID), "kept");
    EXPECT_EQ(Text(kFeedbackLogWidgetID), "");
}

}  // namespace
