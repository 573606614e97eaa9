// The native socket layer on 127.0.0.1: what a receive reports, as the session relies on.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "net/net.h"

namespace {

u16 FreePort() {
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    bind(s, (sockaddr*)&a, sizeof a);
    getsockname(s, (sockaddr*)&a, &n);
    close(s);
    return ntohs(a.sin_port);
}

// A datagram longer than the buffer is reported cut, with its sender, as WinSock reports it;
// the socket goes on receiving.
TEST(NetPlatformSocket, ALongDatagramIsReportedCutWithItsSender) {
    const NetTransport& t = NetPlatformSocket;
    u16 port = FreePort();
    NetSocketHandle server = t.open(port), client = t.open(0);
    ASSERT_NE(server, NetNoSocket);
    ASSERT_NE(client, NetNoSocket);
    const NetAddr to = NetMakeAddr(0x7F000001, port);
    struct Case {
        int length, want;
    };
    const Case cases[] = {{300, NetRecvCut}, {257, NetRecvCut}, {256, 256}, {12, 12}};
    NetAddr sender = {};
    for (const Case& c : cases) {
        std::vector<u8> d((size_t)c.length, 0x5A);
        ASSERT_EQ(t.sendTo(client, d.data(), c.length, &to), c.length);
        ASSERT_EQ(t.wait(server, 2000000), 1) << c.length;
        u8 buffer[256];
        NetAddr from;
        EXPECT_EQ(t.recvFrom(server, buffer, sizeof buffer, &from), c.want) << c.length;
        EXPECT_EQ(from.bytes[4], 127) << c.length;
        EXPECT_NE(NetAddrPort(from), 0) << c.length;
        if (c.length == 300) sender = from;
        EXPECT_TRUE(NetAddrEqual(from, sender)) << c.length;
    }
    t.close(client);
    t.close(server);
}

// Hosting on a port another program holds says so; once the port is free the server opens.
TEST(NetPlatformSocket, HostingOnATakenPortSaysSo) {
    u16 port = FreePort();
    int holder = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(bind(holder, (sockaddr*)&a, sizeof a), 0);
    NetSocket = NetPlatformSocket;
    u16 saved = NetServerPort;
    NetServerPort = port;
    EXPECT_EQ(NetServerOpen(), 0);
    EXPECT_EQ(NetServerPortTaken, 1);
    EXPECT_FALSE(NetActive);
    close(holder);
    EXPECT_EQ(NetServerOpen(), 1);
    EXPECT_EQ(NetServerPortTaken, 0);
    NetServerClose();
    NetServerPort = saved;
}

// A second server on the port the first holds is refused as WinSock refuses it, instead of
// sharing the port and taking some of the first one's datagrams.
TEST(NetPlatformSocket, ASecondServerOnTheSamePortIsRefused) {
    const NetTransport& t = NetPlatformSocket;
    u16 port = FreePort();
    NetSocketHandle first = t.open(port);
    ASSERT_GE(first, 0);
    NetSocketHandle second = t.open(port);
    EXPECT_EQ(second, NetSocketPortTaken);
    if (second >= 0) t.close(second);
    t.close(first);
    NetSocketHandle again = t.open(port);
    EXPECT_GE(again, 0) << "a closed server's port opens again at once";
    if (again >= 0) t.close(again);
}

}  // namespace
