// The socket layer under netplay: UDP over IPv4, through a table the platform fills
// (WinSock 2 in the program, BSD sockets in the native build). The loopback tool wraps it
// to drop, reorder or silence datagrams.
#pragma once
#include <cstdint>

#include "common/types.h"

// A socket address as the platform lays out an IPv4 one: 16 bytes, compared whole.
struct NetAddr {
    u8 bytes[16];
};

using NetSocketHandle = intptr_t;
// What open gives when it has no socket: none at all, or the port is another socket's.
enum : NetSocketHandle { NetNoSocket = -1, NetSocketPortTaken = -2 };
enum { NetRecvError = -1, NetRecvCut = -2 };

struct NetTransport {
    int (*startup)();  // 1 when the socket library is ready
    void (*cleanup)();
    NetSocketHandle (*open)(u16 bindPort);  // bindPort 0: no bind; a negative handle is none
    void (*close)(NetSocketHandle s);
    int (*sendTo)(NetSocketHandle s, const u8* data, int length, const NetAddr* to);  // bytes, or -1
    // The datagram's length and sender; NetRecvCut, with its sender, for a datagram longer
    // than the capacity (the rest is lost); NetRecvError when the receive failed, with *from
    // naming the unreachable peer of an earlier send when the platform reports one (else
    // all zero).
    int (*recvFrom)(NetSocketHandle s, u8* data, int capacity, NetAddr* from);
    int (*wait)(NetSocketHandle s, u32 micros);                // 1 readable, 0 nothing, -1 error
    int (*resolve)(const char* host, u16 port, NetAddr* out);  // 1 when found
    u32 (*ticks)();                                            // milliseconds
    void (*pump)();                                            // window messages, in the dialogs' loops
};

extern NetTransport NetSocket;
// The platform's own table.
extern const NetTransport NetPlatformSocket;

// 127.0.0.1 and the like, for tests and the loopback tool.
NetAddr NetMakeAddr(u32 ipv4, u16 port);
u16 NetAddrPort(const NetAddr& a);
bool NetAddrEqual(const NetAddr& a, const NetAddr& b);
