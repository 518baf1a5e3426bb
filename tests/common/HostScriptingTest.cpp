/*
 * Checks that a web address is made fit to go into a script, or refused, before the browser is
 * opened through the host's scripting.
 */
#include <gtest/gtest.h>

#include "common/HostScripting.h"

namespace {

TEST(EscapeUrlForScript, KeepsSafeAddressesAndEncodesWhatCouldBreakTheScript)
{
    struct Case {
        const char* url;
        std::optional<std::string> escaped;
    };
    // "%E4%B8%AD" stays as it is, but the "%" in "100%" has no two hex digits after it and becomes
    // "%25". A space is encoded in the path and refused in the host name. Other schemes and an
    // address without a host give nullopt.
    const Case cases[] = {
        {"https://a.example/p?q=1&r=2#top", "https://a.example/p?q=1&r=2#top"},
        {"http://a.example:8080/x", "http://a.example:8080/x"},
        {"https://a.example/it's", "https://a.example/it%27s"},
        {"https://a.example/\"quoted\"", "https://a.example/%22quoted%22"},
        {"https://a.example/back\\slash", "https://a.example/back%5Cslash"},
        {"https://a.example/two words\r\nend tell", "https://a.example/two%20words%0D%0Aend%20tell"},
        {"https://a.example/%E4%B8%AD", "https://a.example/%E4%B8%AD"},
        {"https://a.example/100%", "https://a.example/100%25"},
        {"https://a.example/中", "https://a.example/%E4%B8%AD"},
        {"javascript:alert(1)", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"https://", std::nullopt},
        {"https://a b.example/", std::nullopt},
        {"https://a\".example/", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(EscapeUrlForScript(c.url), c.escaped);
    }
}

TEST(OpenUrlInBrowser, RefusesWhatIsNotAnAddressWithoutRunningAScript)
{
    // The specific error shows that the address was refused at the check.
    EXPECT_EQ(OpenUrlInBrowser(PMString("not a url")), kInvalidParameterError);
    // No host runs here, so a valid address reaches no script service either.
    EXPECT_NE(OpenUrlInBrowser(PMString("https://a.example/")), kSuccess);
}

}  // namespace
