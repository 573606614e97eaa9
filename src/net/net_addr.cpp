// Socket addresses as both platforms lay out an IPv4 one (sockaddr_in): the family in host
// order, then the port and the address in network order, then eight zero bytes.
#include <cstring>

#include "net/net_socket.h"

namespace {
enum : u16 { FamilyInet = 2 };  // AF_INET on both platforms
}

NetAddr NetMakeAddr(u32 ipv4, u16 port) {
    NetAddr r = {};
    u16 family = FamilyInet;
    memcpy(r.bytes, &family, 2);
    r.bytes[2] = (u8)(port >> 8);
    r.bytes[3] = (u8)port;
    for (int i = 0; i < 4; i++) r.bytes[4 + i] = (u8)(ipv4 >> (24 - 8 * i));
    return r;
}

u16 NetAddrPort(const NetAddr& a) { return (u16)(a.bytes[2] << 8 | a.bytes[3]); }

bool NetAddrEqual(const NetAddr& a, const NetAddr& b) {
    return memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}
