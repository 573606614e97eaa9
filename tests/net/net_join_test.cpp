// A join the player leaves while it connects (the dialog's Отмена or Esc close the client from
// inside the connect's message pump) ends there: nothing more goes to the server.
#include <gtest/gtest.h>

#include <string>

#include "common/strfmt.h"
#include "net/net.h"
#include "net/net_settings.h"
#include "net_fake.h"

namespace {

int gPumps, gLeftAtPump;
size_t gSentAtLeave;
bool gServerAnswersPings;
u8 gLeaveAfterSent;  // the datagram type whose first send the player sees before leaving

TEST(NetJoin, LeftWhileConnectingSendsNothingMore) {
    struct Case {
        const char* what;
        bool answersPings;
        u8 leaveAfter;
    } const cases[] = {
        {"while the server is pinged", false, NetPacketPing},
        {"while the join is asked", true, NetPacketJoin},
    };
    const std::string saved = NetplayServer;
    StrCopy(NetplayServer, sizeof NetplayServer, "127.0.0.1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeNet::Install();
        gPumps = gLeftAtPump = 0;
        gSentAtLeave = 0;
        gServerAnswersPings = c.answersPings;
        gLeaveAfterSent = c.leaveAfter;
        // The server, where it answers, answers every ping at once.
        NetSocket.sendTo = [](NetSocketHandle, const u8* d, int n, const NetAddr* to) {
            FakeNet::sent.push_back({*to, std::vector<u8>(d, d + n)});
            if (gServerAnswersPings && n >= 4 && d[0] == NetPacketPing && d[1] == 1)
                FakeNet::inbox.push_back({*to, {NetPacketPing, 0, d[2], d[3]}});
            return n;
        };
        // Every pass of the loop sends again: the player's cancel comes in the pass after the
        // first datagram of the phase went out.
        NetSocket.pump = [] {
            FakeNet::now += 600;
            gPumps++;
            if (gLeftAtPump) return;
            for (const FakeDatagram& g : FakeNet::sent)
                if (g.bytes[0] == gLeaveAfterSent) {
                    NetClientClose();
                    gLeftAtPump = gPumps;
                    gSentAtLeave = FakeNet::sent.size();
                    return;
                }
        };
        ASSERT_TRUE(NetClientOpen());
        EXPECT_EQ(NetClientConnect(), 0);
        ASSERT_NE(gLeftAtPump, 0) << "the player never left";
        EXPECT_EQ(FakeNet::sent.size(), gSentAtLeave) << "the join went on sending";
        EXPECT_EQ(gPumps, gLeftAtPump) << "the join went on waiting";
        EXPECT_FALSE(NetActive);
        NetClientClose();
        FakeNet::Restore();
    }
    StrCopy(NetplayServer, sizeof NetplayServer, saved.c_str());
}

}  // namespace
