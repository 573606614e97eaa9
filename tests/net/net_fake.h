// A socket layer in memory: what was sent, to whom, and datagrams queued for receiving.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "net/net.h"

struct FakeDatagram {
    NetAddr peer;
    std::vector<u8> bytes;
    // The peer goes with the failure, so a receiver can tell whose address failed.
    bool error = false;  // a failed receive naming the peer, as an unreachable one is reported
};

// The state is static because the socket table's lambdas capture nothing and can reach no object.
// Install empties both queues, so nothing queued by one test is left for the next.
struct FakeNet {
    static std::vector<FakeDatagram> sent;
    static std::deque<FakeDatagram> inbox;
    static u32 now;
    static void Install() {
        sent.clear();
        inbox.clear();
        now = 1000;
        NetSocket = {[] { return 1; },
                     [] {},
                     [](u16) -> NetSocketHandle { return 7; },
                     [](NetSocketHandle) {},
                     [](NetSocketHandle, const u8* d, int n, const NetAddr* to) {
                         sent.push_back({*to, std::vector<u8>(d, d + n)});
                         return n;
                     },
                     [](NetSocketHandle, u8* d, int cap, NetAddr* from) {
                         if (inbox.empty()) return -1;
                         FakeDatagram g = inbox.front();
                         inbox.pop_front();
                         *from = g.peer;
                         if (g.error) return (int)NetRecvError;
                         int n = (int)g.bytes.size() < cap ? (int)g.bytes.size() : cap;
                         std::copy(g.bytes.begin(), g.bytes.begin() + n, d);
                         // A datagram longer than the buffer fills it and returns NetRecvCut in
                         // place of a length: six bytes into a buffer of four copy four, and the
                         // rest is lost.
                         return (int)g.bytes.size() > cap ? (int)NetRecvCut : n;
                     },
                     [](NetSocketHandle, u32) { return inbox.empty() ? 0 : 1; },
                     [](const char*, u16 port, NetAddr* out) {
                         *out = NetMakeAddr(0x7F000001, port);
                         return 1;
                     },
                     [] { return now; },
                     [] {}};
    }
    // Without this, later tests would still talk to these queues.
    static void Restore() { NetSocket = NetPlatformSocket; }
};

// Peers share the loopback address and differ by port alone: Peer(2) is port 40002.
inline NetAddr Peer(int i) { return NetMakeAddr(0x7F000001, (u16)(40000 + i)); }
inline std::vector<u8> Bytes(std::initializer_list<int> l) {
    std::vector<u8> v;
    for (int b : l) v.push_back((u8)b);
    return v;
}
