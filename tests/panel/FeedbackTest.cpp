// The feedback post: the wire text, the exact request and what each reply or missing setting gives.
#include <gtest/gtest.h>

#include "NetworkTestSupport.h"
#include "panel/network/Feedback.h"

namespace {

using galley::test::kTestToken;
using galley::test::NetworkTest;
// Path only; the tests put "POST " in front when they register a reply. The owner, repository and
// issue from Settings() have to lead to exactly this path.
const std::string kCommentPath = "/api/v5/repos/maker/toolbox/issues/I8ZQ3K/comments";

TEST(FeedbackWireText, EachCodePointLessTheOffsetJoinedByCommas)
{
    // The offset is 32: "A" is 65 and gives 33, a space gives 0, and a newline gives 10 - 32 =
    // -22, which wraps to 4294967274. The NUL row builds its string by count, because a plain
    // literal would end at the NUL and be empty.
    const struct {
        std::u32string message;
        std::string wire;
    } cases[] = {
        {U"", ""},
        {U"A", "33"},                        // one character: one number, no comma
        {U"Ab ", "33,66,0"},                 // n characters: n numbers, n - 1 commas
        {U"中文", "19981,25959"},            // U+4E2D, U+6587
        {U"\U0001F600", "128480"},           // outside the BMP: one code point, one number
        {U"x\U00020000y", "88,131040,89"},
        {U"\n", "4294967274"},               // below the offset: unsigned 32-bit wrap-around
        {std::u32string(1, U'\0'), "4294967264"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScrambleFeedbackText(c.message), c.wire);
    }
}

class FeedbackPost : public NetworkTest {};

TEST_F(FeedbackPost, SendsTheExactRequest)
{
    server->Reply("POST " + kCommentPath, 201, R"({"id": 1})");
    // SendFeedback takes text that is already scrambled and puts it in the JSON body unchanged, as
    // the body check below shows.
    const FeedbackOutcome outcome = SendFeedback("19981,25959", Settings());
    EXPECT_EQ(outcome.status, FeedbackStatus::kSent) << outcome.message;

    const auto requests = server->Requests();
    // Stops the test here if the count is wrong, since requests[0] is read next.
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, kCommentPath);
    EXPECT_EQ(request.body, R"({"body":"19981,25959"})");
    EXPECT_EQ(request.Header("Content-Length"), std::to_string(request.body.size()));

    // The two headers of its own, in this order, with nothing in between.
    std::vector<std::pair<std::string, std::string>> own;
    // Keeps the order of arrival and any repeats, so a swapped, missing or doubled header makes
    // the comparison with expected fail.
    for (const auto& header : request.headers) {
        if (header.first == "Content-Type" || header.first == "Authorization") own.push_back(header);
    }
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Content-Type", "application/json"}, {"Authorization", std::string("token ") + kTestToken}};
    EXPECT_EQ(own, expected);
    // The list above drops the headers in between, so adjacency needs the positions in the full
    // list. If neither header is found both stay 0, and the check for a difference of one fails.
    std::size_t contentType = 0, authorization = 0;
    for (std::size_t i = 0; i < request.headers.size(); ++i) {
        if (request.headers[i].first == "Content-Type") contentType = i;
        if (request.headers[i].first == "Authorization") authorization = i;
    }
    EXPECT_EQ(authorization, contentType + 1);
}

TEST_F(FeedbackPost, ReportsEveryReplyThatIsNotASuccessAsFailed)
{
    // Both 200 and 201 count as sent. The 302 is expected back as a failure with its own number,
    // so a redirect must not be followed. The last row would succeed by its status, but the stall
    // makes the transfer time out first.
    const struct {
        int status;
        double stall;
        FeedbackStatus expected;
        std::string message;
    } cases[] = {
        {201, 0, FeedbackStatus::kSent, ""},
        {200, 0, FeedbackStatus::kSent, ""},
        {401, 0, FeedbackStatus::kFailed, "Feedback was not sent: the server answered HTTP 401."},
        {404, 0, FeedbackStatus::kFailed, "Feedback was not sent: the server answered HTTP 404."},
        {302, 0, FeedbackStatus::kFailed, "Feedback was not sent: the server answered HTTP 302."},
        {201, kStallSeconds, FeedbackStatus::kFailed, "Feedback was not sent: Timeout was reached"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + (c.stall ? " stalled" : ""));
        // Registers the reply for the same request again on each pass, so the row's status and
        // stall apply to the next post.
        server->Reply("POST " + kCommentPath, c.status, "{}", c.stall);
        // Each capture has to be closed by GetCapturedStderr before the next one starts, because
        // gtest allows only one at a time.
        testing::internal::CaptureStderr();
        const FeedbackOutcome outcome = SendFeedback("33", c.stall ? StalledSettings() : Settings());
        // The expected line is cut from the outcome message: 23 characters are the prefix
        // "Feedback was not sent: ", and 24 also takes off the last character. This is done only
        // for the stalled row, as substr(23) would throw on a shorter message.
        const std::string said = testing::internal::GetCapturedStderr();
        // Only a transfer that failed is told on standard error; a reply of any status is not.
        EXPECT_EQ(said, c.stall ? "curl_easy_perform() failed: " + outcome.message.substr(23, outcome.message.size() - 24) + "\n"
                                : "");
        EXPECT_EQ(outcome.status, c.expected);
        // Compares only the beginning, which leaves open what follows "Timeout was reached".
        EXPECT_EQ(outcome.message.substr(0, c.message.size()), c.message);
        EXPECT_EQ(outcome.message.find(kTestToken), std::string::npos);
    }

    NetworkSettings refused = Settings();
    // Here the connection itself fails, so there is no HTTP status to report and the curl error
    // text has to appear in the message.
    refused.siteHost = RefusingHost();
    testing::internal::CaptureStderr();
    const FeedbackOutcome outcome = SendFeedback("33", refused);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("curl_easy_perform() failed: Couldn't connect to server", 0), 0u) << said;
    // The first newline is also the last character, so exactly one line was written.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    EXPECT_EQ(outcome.status, FeedbackStatus::kFailed);
    EXPECT_NE(outcome.message.find("Couldn't connect to server"), std::string::npos) << outcome.message;
}

TEST_F(FeedbackPost, WithoutAUsableTokenOrDestinationSendsNothingAndSaysSo)
{
    // Each row spoils one setting of an otherwise usable set and names the text the refusal must
    // contain. The upper-case token has the right length and fails on its letters alone; the one
    // with a line break would otherwise add a header line to the request.
    const struct {
        const char* says;
        void (*change)(NetworkSettings&);
    } cases[] = {
        {"no access token is set (feedback.token)", [](NetworkSettings& s) { s.feedbackToken.clear(); }},
        {"is not 32 lower-case hexadecimal digits",
         [](NetworkSettings& s) { s.feedbackToken = "0123456789ABCDEF0123456789ABCDEF"; }},
        {"is not 32 lower-case hexadecimal digits", [](NetworkSettings& s) { s.feedbackToken.pop_back(); }},
        {"is not 32 lower-case hexadecimal digits",
         [](NetworkSettings& s) { s.feedbackToken = "0123456789abcdef\r\nX-Extra: 123456"; }},
        {"feedback.issue must be an issue identifier of letters and digits",
         [](NetworkSettings& s) { s.feedbackIssue = "I8/../x"; }},
        {"feedback.issue must be an issue identifier of letters and digits",
         [](NetworkSettings& s) { s.feedbackIssue.clear(); }},
        {"no site is set (site.host)", [](NetworkSettings& s) { s.siteHost.clear(); }},
        {"must be names of letters, digits", [](NetworkSettings& s) { s.owner = "ma ker"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        NetworkSettings settings = Settings();
        c.change(settings);
        const FeedbackOutcome outcome = SendFeedback("33", settings);
        EXPECT_EQ(outcome.status, FeedbackStatus::kNotConfigured);
        EXPECT_EQ(outcome.message.rfind("Feedback is not configured: ", 0), 0u) << outcome.message;
        EXPECT_NE(outcome.message.find(c.says), std::string::npos) << outcome.message;
        // The message has to name the settings file, so the user knows where to make the change.
        EXPECT_NE(outcome.message.find("test-settings.conf"), std::string::npos) << outcome.message;
        // Two of the rows set tokens that begin with these digits, so finding them would mean the
        // refusal quotes the token.
        EXPECT_EQ(outcome.message.find("0123456789"), std::string::npos) << "the token is shown";
    }
    // The server keeps its requests across the loop, so this one check covers all the rows.
    EXPECT_TRUE(server->Requests().empty());
}

}  // namespace
