// The netplay datagrams, byte by byte. Numbers are little-endian; every datagram fits the
// 256-byte receive buffer.
#include <cstring>

#include "common/endian.h"
#include "net/net.h"

NetTransport NetSocket = NetPlatformSocket;

namespace {
void CopyName(u8* d, const char* name) {
    memset(d, 0, NetNameChars);
    for (int i = 0; i < NetNameChars && name[i]; i++) d[i] = (u8)name[i];
}
}  // namespace

int NetBuildPing(u8* d, bool request, u16 ticks) {
    d[0] = NetPacketPing;
    d[1] = request ? 1 : 0;
    WriteLe16(d + 2, ticks);
    return 4;
}

int NetBuildJoinRequest(u8* d, u32 crc, const char* name) {
    d[0] = NetPacketJoin;
    d[1] = 2;
    d[2] = d[3] = 0;
    memcpy(d + 4, "QUOR", 4);
    WriteLe32(d + 8, crc);
    CopyName(d + 12, name);
    return 24;
}

int NetBuildJoinAnswer(u8* d, const u8* request, u8 player, u8 config, const char* code) {
    d[0] = NetPacketJoin;
    d[1] = player;
    d[2] = config;
    memcpy(d + 3, code, 4);
    memcpy(d + 7, request + 7, 5);
    return 12;
}

int NetBuildDrop(u8* d) {
    memset(d, 0, 12);
    d[0] = NetPacketJoin;
    memcpy(d + 3, "DROP", 4);
    return 12;
}

int NetBuildPlayerInfo(u8* d, u8 player, const char* name, u16 ping) {
    d[0] = NetPacketPlayerInfo;
    d[1] = player;
    CopyName(d + 2, name);
    WriteLe16(d + 14, ping);
    return 16;
}

int NetBuildStart(u8* d, u8 latency, u8 bandwidth, u8 region, u8 share) {
    d[0] = NetPacketStart;
    d[1] = latency;
    d[2] = bandwidth;
    d[3] = (u8)((region & 15) | ((share & 3) << 6));
    return 4;
}

int NetBuildChat(u8* d, u8 author, const char* text) {
    memset(d, 0, 50);
    d[0] = NetPacketChat;
    d[1] = author;
    for (int i = 0; i < NetChatMaxChars && text[i]; i++) d[2 + i] = (u8)text[i];
    return 50;
}

u8 NetConfigByte(u8 players, bool sixButton, u8 multiTap) {
    return (u8)(((players - 1) & 7) | (sixButton ? 8 : 0) | ((multiTap & 15) << 4));
}

int NetMinLength(u8 type, bool toServer, u8 players) {
    if (type < 0x80) return toServer ? 3 : 2 * players - 1;
    switch (type) {
        case NetPacketPing: return 4;
        case NetPacketJoin: return toServer ? 24 : 12;
        case NetPacketPlayerInfo: return toServer ? 2 : 16;
        case NetPacketStart: return toServer ? 2 : 4;
        case NetPacketResendRequest: return 2;
        case NetPacketResend: return toServer ? 4 : 2 * players;
        case NetPacketPlayerLeft: return 2;
        case NetPacketChat: return 50;
    }
    return 0;
}
