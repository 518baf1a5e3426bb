// The version fetch against a local HTTPS server: the request it makes and what each reply means.
#include <gtest/gtest.h>

#include "NetworkTestSupport.h"
#include "panel/network/UpdateCheck.h"

namespace {

using galley::test::NetworkTest;
// Serves both as the key of the scripted replies and as the path expected in the recorded request,
// so it has to agree with the owner and repository that Settings() supplies.
const std::string kVersionPath = "/maker/toolbox/raw/master/version.txt";

class UpdateCheck : public NetworkTest {};

TEST_F(UpdateCheck, AsksForTheVersionFileWithOneGet)
{
    server->Reply("GET " + kVersionPath, 200, "GW20240822");
    const VersionFetch fetch = FetchLatestVersionStamp(Settings());
    EXPECT_EQ(fetch.stamp, "GW20240822");
    EXPECT_EQ(fetch.failure, "");

    const auto requests = server->Requests();
    // ASSERT rather than EXPECT: with no recorded request, the indexing below would read past the
    // end of an empty vector.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, kVersionPath);
    EXPECT_EQ(requests[0].body, "");
}

// Each row runs the fetch and then feeds its stamp to UpdateAvailableFromStamp. The 500 row
// carries a well-formed stamp to show that the status decides before the body counts, and the 204
// row shows that other 2xx codes fail too.
TEST_F(UpdateCheck, OnlyTheBodyOfA200ReplyIsAStamp)
{
    const struct {
        int status;
        std::string body;
        std::string stamp;
        // The false in the first row holds only while the running build's own stamp is GW20240822.
        // One extra newline already turns the answer to true, while nullopt means there was no
        // stamp to compare, which is different from "no update".
        std::optional<bool> available;
        std::string failure;
    } cases[] = {
        {200, "GW20240822", "GW20240822", false, ""},
        {200, "GW20240822\n", "GW20240822\n", true, ""},  // nothing is trimmed
        {200, " GW20240822", " GW20240822", true, ""},
        {200, "gw20240822", "gw20240822", true, ""},      // case counts
        {200, "GW20991231", "GW20991231", true, ""},
        {200, "", "", std::nullopt, "the version file is empty"},
        {404, "<html>404 Not Found</html>", "", std::nullopt, "the server answered HTTP 404"},
        {302, "Moved to /login", "", std::nullopt, "the server answered HTTP 302"},
        {500, "GW20240822", "", std::nullopt, "the server answered HTTP 500"},
        {204, "", "", std::nullopt, "the server answered HTTP 204"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " \"" + c.body + "\"");
        // Every row scripts the same path again, so its reply has to take the place of the one
        // before.
        server->Reply("GET " + kVersionPath, c.status, c.body);
        const VersionFetch fetch = FetchLatestVersionStamp(Settings());
        EXPECT_EQ(fetch.stamp, c.stamp);
        EXPECT_EQ(fetch.failure, c.failure);
        EXPECT_EQ(UpdateAvailableFromStamp(fetch.stamp), c.available);
    }
}

TEST_F(UpdateCheck, TransferFailuresGiveNoStamp)
{
    // Nothing listens: the connection is refused.
    NetworkSettings refused = Settings();
    // Only the host differs from the working settings, so the failure can come from nothing but
    // the connection.
    refused.siteHost = RefusingHost();
    VersionFetch fetch = FetchLatestVersionStamp(refused);
    EXPECT_EQ(fetch.stamp, "");
    EXPECT_NE(fetch.failure.find("Couldn't connect to server"), std::string::npos) << fetch.failure;

    // The server reads the request and never answers: the total time-out ends the wait.
    server->Reply("GET " + kVersionPath, 200, "GW20991231", kStallSeconds);
    fetch = FetchLatestVersionStamp(StalledSettings());
    EXPECT_EQ(fetch.stamp, "");
    EXPECT_NE(fetch.failure.find("Timeout was reached"), std::string::npos) << fetch.failure;
    // One recorded request shows that the stalled fetch got as far as sending and was not retried
    // after the time-out.
    EXPECT_EQ(server->Requests().size(), 1u);
}

TEST_F(UpdateCheck, TrustsOnlyTheConfiguredAuthority)
{
    // A good reply is ready, so a fetch that skipped the certificate check would return this stamp
    // and fail the test.
    server->Reply("GET " + kVersionPath, 200, "GW20991231");
    // No CA bundle means the system's store, which does not know the test CA.
    NetworkSettings settings = Settings();
    settings.https.caBundle.clear();
    const VersionFetch fetch = FetchLatestVersionStamp(settings);
    EXPECT_EQ(fetch.stamp, "");
    EXPECT_FALSE(fetch.failure.empty());
    EXPECT_TRUE(server->Requests().empty()) << "the request went out over an unverified connection";
}

TEST_F(UpdateCheck, SettingsThatWouldChangeTheRequestSendNothing)
{
    const std::string segments = "site.owner and site.repository must be names of letters, digits, '.', '_' and '-'";
    // Each row has a single bad value, so the message tells which check refused it. Port 99999 is
    // above 65535, and "evil.test/x?" would turn the rest of the URL into a query string. The
    // owner ".." is refused although it consists of permitted characters.
    const struct {
        std::string host, owner, repository, failure;
    } cases[] = {
        {"", "maker", "toolbox", "no site is set (site.host)"},
        {"evil.test/x?", "maker", "toolbox", "site.host is not a host name"},
        {"a.test:99999", "maker", "toolbox", "site.host is not a host name"},
        {"a.test:", "maker", "toolbox", "site.host is not a host name"},
        {"-a.test", "maker", "toolbox", "site.host is not a host name"},
        {"a.test", "..", "toolbox", segments},
        {"a.test", "maker", "tool/../box", segments},
        {"a.test", "maker", "", segments},
        {"a.test", "ma ker", "toolbox", segments},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host + " " + c.owner + " " + c.repository);
        NetworkSettings settings = Settings();
        settings.siteHost = c.host;
        settings.owner = c.owner;
        settings.repository = c.repository;
        const VersionFetch fetch = FetchLatestVersionStamp(settings);
        EXPECT_EQ(fetch.stamp, "");
        EXPECT_EQ(fetch.failure, c.failure);
    }
    EXPECT_TRUE(server->Requests().empty());
}

// The limit is inclusive: 100 bytes fail against 64 and pass against 100. FetchHttpsText is called
// directly because the limit is set through its options.
TEST_F(UpdateCheck, AReplyLongerThanTheLimitFails)
{
    server->Reply("GET /big", 200, std::string(100, 'x'));
    HttpsOptions options;
    // These options don't come from Settings(), so the test CA must be named here or the handshake
    // would fail before any size is checked.
    options.caBundle = server->CaBundle().string();
    options.maxReplyBytes = 64;
    HttpsReply reply = FetchHttpsText(server->Host(), "/big", options);
    EXPECT_FALSE(reply.Completed());
    EXPECT_EQ(reply.error, "the reply is longer than 64 bytes");

    options.maxReplyBytes = 100;
    reply = FetchHttpsText(server->Host(), "/big", options);
    EXPECT_TRUE(reply.Completed()) << reply.error;
    EXPECT_EQ(reply.body, std::string(100, 'x'));
}

}  // namespace
