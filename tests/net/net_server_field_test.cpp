// What a join takes from the server field: the host without the blanks around it, and no try
// at all for a field that names none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/strfmt.h"
#include "net/net.h"
#include "net/net_settings.h"
#include "net_fake.h"

namespace {

std::vector<std::string> gAsked;  // the hosts the connect looked up

TEST(NetServerField, AFieldOfBlanksNamesNoServerAndNothingIsTried) {
    struct Case {
        const char* field;
        const char* host;  // none: no server named
    } const cases[] = {
        {"", nullptr},
        {" ", nullptr},
        {" \t  ", nullptr},
        {"127.0.0.1", "127.0.0.1"},
        {"  game.example ", "game.example"},
        {"\tmy server\t", "my server"},
    };
    FakeNet::Install();
    // Every look-up fails: a connect that looks a host up ends there, without a wait.
    NetSocket.resolve = [](const char* host, u16, NetAddr*) {
        gAsked.push_back(host);
        return 0;
    };
    const std::string saved = NetplayServer;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.field + "\"");
        char host[sizeof NetplayServer];
        memset(host, 'x', sizeof host);
        EXPECT_EQ(NetServerHost(c.field, host, sizeof host), c.host != nullptr);
        EXPECT_STREQ(host, c.host ? c.host : "");
        StrCopy(NetplayServer, sizeof NetplayServer, c.field);
        gAsked.clear();
        FakeNet::sent.clear();
        ASSERT_TRUE(NetClientOpen());
        EXPECT_EQ(NetClientConnect(), 0);
        EXPECT_EQ(gAsked, c.host ? std::vector<std::string>{c.host} : std::vector<std::string>{});
        EXPECT_TRUE(FakeNet::sent.empty());
        EXPECT_FALSE(NetActive) << "the client is closed";
        NetClientClose();
    }
    // A host cut to the buffer the caller gives.
    char small[4];
    EXPECT_TRUE(NetServerHost("  abcdef ", small, sizeof small));
    EXPECT_STREQ(small, "abc");
    StrCopy(NetplayServer, sizeof NetplayServer, saved.c_str());
    FakeNet::Restore();
}

}  // namespace
