// Opening addresses: only web addresses leave the program, and without a window they are
// only logged.

#include "engine/platform/app.h"
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

namespace {

using engine::platform::IsWebAddress;
using engine::platform::OpenURL;

TEST(OpenUrl, OnlyWebAddressesWithAHostAndNoStrayCharactersPass) {
    struct Case {
        const char* url;
        bool web;
    } cases[] = {
        {"https://landfall-game.example/chat", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/a?b=c#d", true},
        {"https://", false},                     // no host
        {"https:///etc/passwd", false},          // no host
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"example.org", false},
        {"", false},
        {"https://example.org/a b", false},      // a space would split the address
        {"https://example.org/\"x", false},
        {"https://example.org/\nrm", false},
        {" https://example.org", false},
    };
    // The address is printed on failure, since the loop itself does not say which row went wrong.
    for (const Case& c : cases) EXPECT_EQ(IsWebAddress(c.url), c.web) << c.url;
}

// True means the address was accepted, not that something was opened: here the log line is the
// whole effect. The capture is made before the first call so that both lines land in it.
TEST(OpenUrl, WithoutAWindowAWebAddressIsLoggedAndAnythingElseRefused) {
    testing_support::LogCapture log;
    EXPECT_TRUE(OpenURL("https://landfall-game.example/shop"));
    EXPECT_TRUE(log.Contains("open address: https://landfall-game.example/shop"));
    EXPECT_FALSE(OpenURL("file:///etc/passwd"));
    EXPECT_TRUE(log.Contains("refused"));
}

}  // namespace
