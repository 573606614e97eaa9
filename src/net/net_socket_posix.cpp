// BSD sockets for the native build. Port-unreachable reports of earlier sends come from the
// socket's error queue, so a receive can name the peer that went away, and a datagram longer
// than the buffer is reported as cut, both as WinSock does.
#include <arpa/inet.h>
#include <errno.h>
#include <linux/errqueue.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "net/net_socket.h"

namespace {

int Startup() { return 1; }
void Cleanup() {}

NetSocketHandle Open(u16 bindPort) {
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return NetNoSocket;
    int on = 1;
    setsockopt(s, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
    // No SO_REUSEADDR: on Linux it lets a second UDP socket share the port, where WinSock
    // refuses it and the server says the port is taken.
    if (bindPort) {
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons(bindPort);
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        if (bind(s, (sockaddr*)&a, sizeof a) < 0) {
            bool taken = errno == EADDRINUSE;
            ::close(s);
            return taken ? NetSocketPortTaken : NetNoSocket;
        }
    }
    return s;
}

void Close(NetSocketHandle s) { ::close((int)s); }

NetAddr FromSockaddr(const sockaddr_in& a) {
    return NetMakeAddr(ntohl(a.sin_addr.s_addr), ntohs(a.sin_port));
}

int SendTo(NetSocketHandle s, const u8* data, int length, const NetAddr* to) {
    sockaddr_in a;
    memcpy(&a, to->bytes, sizeof a);
    a.sin_family = AF_INET;
    return (int)sendto((int)s, data, (size_t)length, 0, (sockaddr*)&a, sizeof a);
}

// The destination of the send an ICMP error answered, from the error queue.
bool ReadErrorPeer(int s, NetAddr* from) {
    u8 data[64], control[512];
    sockaddr_in dest = {};
    iovec io = {data, sizeof data};
    msghdr m = {};
    m.msg_name = &dest;
    m.msg_namelen = sizeof dest;
    m.msg_iov = &io;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof control;
    if (recvmsg(s, &m, MSG_ERRQUEUE | MSG_DONTWAIT) < 0) return false;
    *from = FromSockaddr(dest);
    return true;
}

int RecvFrom(NetSocketHandle s, u8* data, int capacity, NetAddr* from) {
    sockaddr_in a = {};
    socklen_t n = sizeof a;
    memset(from, 0, sizeof *from);
    // MSG_TRUNC gives the datagram's whole length, so a cut one is told as WinSock tells it.
    ssize_t got = recvfrom((int)s, data, (size_t)capacity, MSG_DONTWAIT | MSG_TRUNC, (sockaddr*)&a, &n);
    if (got < 0) {
        ReadErrorPeer((int)s, from);
        return NetRecvError;
    }
    *from = FromSockaddr(a);
    return got > capacity ? NetRecvCut : (int)got;
}

int Wait(NetSocketHandle s, u32 micros) {
    fd_set r;
    FD_ZERO(&r);
    FD_SET((int)s, &r);
    timeval t = {(time_t)(micros / 1000000), (suseconds_t)(micros % 1000000)};
    int n = select((int)s + 1, &r, nullptr, nullptr, &t);
    if (n < 0) return errno == EINTR ? 0 : -1;
    return n > 0 ? 1 : 0;
}

int Resolve(const char* host, u16 port, NetAddr* out) {
    addrinfo hints = {}, *list = nullptr;
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    if (getaddrinfo(host, nullptr, &hints, &list) != 0 || !list) return 0;
    sockaddr_in a;
    memcpy(&a, list->ai_addr, sizeof a);
    freeaddrinfo(list);
    *out = NetMakeAddr(ntohl(a.sin_addr.s_addr), port);
    return 1;
}

u32 Ticks() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (u32)((u64)t.tv_sec * 1000 + (u64)t.tv_nsec / 1000000);
}

void Pump() {}

}  // namespace

const NetTransport NetPlatformSocket = {Startup,  Cleanup, Open,    Close, SendTo,
                                        RecvFrom, Wait,    Resolve, Ticks, Pump};
