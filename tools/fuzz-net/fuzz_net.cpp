// libFuzzer target over the netplay receive loops and handlers: the first byte sets up a side
// (server or client, players, link quality, game running), the rest is a run of datagrams,
// each behind its length byte, from one of a few senders; a zero length runs one frame step
// instead. A sender byte with bit 7 set makes the datagram 256 bytes longer than given (the
// socket layer reports it cut), with bit 6 a failed receive naming the sender. Nothing may
// crash or touch memory outside its buffers.
#include <cstring>

#include "net/net.h"
#include "play/config.h"
#include "session/input.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/settings.h"

namespace {

// The one datagram waiting at the socket, as the platform layer hands it over.
struct Pending {
    bool waiting, failed;
    NetAddr from;
    int length;
    u8 bytes[2 * NetDatagramSize];
} gPending;

int Sent(NetSocketHandle, const u8*, int n, const NetAddr*) { return n; }
int Receive(NetSocketHandle, u8* d, int capacity, NetAddr* from) {
    if (!gPending.waiting) return NetRecvError;
    gPending.waiting = false;
    *from = gPending.from;
    if (gPending.failed) return NetRecvError;
    memcpy(d, gPending.bytes, (size_t)(gPending.length < capacity ? gPending.length : capacity));
    return gPending.length > capacity ? NetRecvCut : gPending.length;
}
int Ready(NetSocketHandle, u32) { return gPending.waiting ? 1 : 0; }
int Found(const char*, u16 port, NetAddr* out) {
    *out = NetMakeAddr(0x7F000001, port);
    return 1;
}
u32 gTicks;
const NetTransport kFake = {[] { return 1; },
                            [] {},
                            [](u16) -> NetSocketHandle { return 3; },
                            [](NetSocketHandle) {},
                            Sent,
                            Receive,
                            Ready,
                            Found,
                            [] { return gTicks += 7; },
                            [] {}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    if (size < 2) return 0;
    NetSocket = kFake;
    u8 setup = data[0];
    bool server = setup & 1;
    NetplayPlayers = (u8)(((setup >> 1) & 7) + 1);
    NetplayBandwidth = (u8)((setup >> 4) & 3);
    NetplayLatency = (u8)(1 + (data[1] & 15));
    MultiTapType = (u8)(data[1] >> 4);
    if (server) {
        NetServerOpen();
        for (u8 i = 1; i < 4; i++) {
            NetPlayerJoined[i] = 1;
            NetPeerAddrs[i] = NetMakeAddr(0x7F000001, (u16)(1000 + i));
        }
    } else {
        NetClientOpen();
        NetServerAddr = NetMakeAddr(0x7F000001, NetPort);
        NetMyPlayer = (u8)(setup >> 6);
    }
    if (setup & 0x80) {
        NetGameRunning = 1;
        NetPrepareRing();
    }
    size_t at = 2;
    while (at < size && NetActive) {
        u8 length = data[at++];
        if (!length) {
            NetExchangeInputs();
            continue;
        }
        if (at + 1 > size) break;
        u8 who = data[at++];
        size_t n = length <= size - at ? length : size - at;
        memset(&gPending, 0, sizeof gPending);
        memcpy(gPending.bytes, data + at, n);
        at += n;
        gPending.waiting = true;
        gPending.failed = (who & 0x40) != 0;
        gPending.length = (int)n + ((who & 0x80) ? NetDatagramSize : 0);
        gPending.from = NetMakeAddr(0x7F000001, (u16)(who & 3 ? 1000 + (who & 3) : NetPort));
        if (server)
            NetServerReceive(false);
        else
            NetClientReceive(false);
    }
    NetServerClose();
    NetClientClose();
    NetGameRunning = 0;
    return 0;
}
