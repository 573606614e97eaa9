// libFuzzer target over the netplay receive handlers: the first byte sets up a side (server
// or client, players, link quality, game running), the rest is a run of datagrams, each
// behind its length byte, from one of a few senders; a zero length runs one frame step
// instead. Nothing may crash or touch memory outside its buffers.
#include <cstring>

#include "net/net.h"
#include "shell/config.h"
#include "shell/core_services.h"

namespace {

int Sent(NetSocketHandle, const u8*, int n, const NetAddr*) { return n; }
int Nothing(NetSocketHandle, u8*, int, NetAddr*) { return -1; }
int Idle(NetSocketHandle, u32) { return 0; }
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
                            Nothing,
                            Idle,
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
        // A datagram lands in the side's 256-byte receive buffer.
        u8 buffer[NetDatagramSize] = {};
        memcpy(buffer, data + at, n);
        at += n;
        NetAddr from = NetMakeAddr(0x7F000001, (u16)(who & 3 ? 1000 + (who & 3) : NetPort));
        if (server)
            NetServerHandle(buffer, (int)n, from);
        else
            NetClientHandle(buffer, (int)n, from);
    }
    NetServerClose();
    NetClientClose();
    NetGameRunning = 0;
    return 0;
}
