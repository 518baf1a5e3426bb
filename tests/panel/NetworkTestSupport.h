#pragma once
// What the network tests share: one HTTPS test server per test suite and settings pointing at it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

#include "HttpsTestServer.h"
#include "panel/network/NetworkSettings.h"

namespace galley::test {

inline constexpr const char* kTestToken = "0123456789abcdef0123456789abcdef";

class NetworkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Requests to the local server never go through a proxy the environment may name.
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_suite();
        // One folder per process: ctest runs the tests of a suite side by side.
        server = std::make_unique<HttpsTestServer>(std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) /
                                                   (std::string("https-") + info->name() + "-" +
                                                    std::to_string(getpid())));
    }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override { server->Reset(); }

    // Time-outs of an exchange with the test server, generous for a loaded machine running the sanitizers: a
    // server that hangs still fails the test when they pass.
    static constexpr long kConnectTimeoutMs = 20000;
    static constexpr long kTotalTimeoutMs = 30000;
    // An exchange the server stalls on purpose ends at its time-out, which the test waits out; the server
    // stalls far longer (kStallSeconds), so that the time-out always comes first.
    static constexpr long kStalledTimeoutMs = 3000;
    static constexpr double kStallSeconds = 30;

    // Settings that point at the test server.
    static NetworkSettings Settings()
    {
        NetworkSettings s;
        s.file = "test-settings.conf";
        s.siteHost = server->Host();
        s.owner = "maker";
        s.repository = "toolbox";
        s.feedbackIssue = "I8ZQ3K";
        s.feedbackToken = kTestToken;
        s.https.caBundle = server->CaBundle().string();
        s.https.connectTimeoutMs = kConnectTimeoutMs;
        s.https.totalTimeoutMs = kTotalTimeoutMs;
        return s;
    }

    // The same for an exchange the server stalls (kStallSeconds).
    static NetworkSettings StalledSettings()
    {
        NetworkSettings s = Settings();
        s.https.totalTimeoutMs = kStalledTimeoutMs;
        return s;
    }

    // A host and port on which nothing listens.
    static std::string RefusingHost() { return "127.0.0.1:" + std::to_string(UnusedLocalPort()); }

    static inline std::unique_ptr<HttpsTestServer> server;
};

}  // namespace galley::test
