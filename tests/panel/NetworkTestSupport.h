#pragma once
// What the network tests share: one HTTPS test server per test suite and settings pointing at it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

#include "HttpsTestServer.h"
#include "common/ToolboxSettings.h"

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

    // Settings for the test server; `extra` lines are added after (and so cannot replace) these.
    static ToolboxSettings Settings(const std::string& extra = {}, const std::string& host = {})
    {
        const std::string text = "site.host = " + (host.empty() ? server->Host() : host) +
                                 "\n"
                                 "site.owner = maker\n"
                                 "site.repository = toolbox\n"
                                 "feedback.issue = I8ZQ3K\n"
                                 "feedback.token = " +
                                 std::string(kTestToken) +
                                 "\n"
                                 "network.ca_bundle = " +
                                 server->CaBundle().string() +
                                 "\n"
                                 "network.connect_timeout_ms = 2000\n"
                                 "network.timeout_ms = 1000\n" +
                                 extra;
        return ToolboxSettings::Parse(text, "test-settings.conf");
    }

    static inline std::unique_ptr<HttpsTestServer> server;
};

}  // namespace galley::test
