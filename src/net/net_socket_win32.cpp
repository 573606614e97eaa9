// WinSock 2 for the program. A failed receive on a UDP socket reports, with its source
// address, the peer that an earlier send found unreachable, or the sender of a datagram
// longer than the buffer (WSAEMSGSIZE).
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <cstring>

#include "net/net_socket.h"

namespace {

int Startup() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return 0;
    if (data.wVersion != MAKEWORD(2, 2)) {
        WSACleanup();
        return 0;
    }
    return 1;
}

void Cleanup() { WSACleanup(); }

NetSocketHandle Open(u16 bindPort) {
    SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s == INVALID_SOCKET) return NetNoSocket;
    if (bindPort) {
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons(bindPort);
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        if (bind(s, (sockaddr*)&a, sizeof a) == SOCKET_ERROR) {
            int error = WSAGetLastError();
            closesocket(s);
            return error == WSAEADDRINUSE || error == WSAEACCES ? NetSocketPortTaken : NetNoSocket;
        }
    }
    return (NetSocketHandle)s;
}

void Close(NetSocketHandle s) { closesocket((SOCKET)s); }

int SendTo(NetSocketHandle s, const u8* data, int length, const NetAddr* to) {
    int n = sendto((SOCKET)s, (const char*)data, length, 0, (const sockaddr*)to->bytes, sizeof to->bytes);
    return n == SOCKET_ERROR ? -1 : n;
}

int RecvFrom(NetSocketHandle s, u8* data, int capacity, NetAddr* from) {
    sockaddr_in a = {};
    int n = sizeof a;
    int got = recvfrom((SOCKET)s, (char*)data, capacity, 0, (sockaddr*)&a, &n);
    memset(from->bytes, 0, sizeof from->bytes);
    if (n == (int)sizeof a) memcpy(from->bytes, &a, sizeof from->bytes);
    if (got != SOCKET_ERROR) return got;
    return WSAGetLastError() == WSAEMSGSIZE ? NetRecvCut : NetRecvError;
}

int Wait(NetSocketHandle s, u32 micros) {
    fd_set r;
    FD_ZERO(&r);
    FD_SET((SOCKET)s, &r);
    timeval t = {(long)(micros / 1000000), (long)(micros % 1000000)};
    int n = select(0, &r, nullptr, nullptr, &t);
    if (n == SOCKET_ERROR) return -1;
    return n > 0 ? 1 : 0;
}

int Resolve(const char* host, u16 port, NetAddr* out) {
    u32 ip = inet_addr(host);
    if (ip == INADDR_NONE) {
        hostent* h = gethostbyname(host);
        if (!h || h->h_addrtype != AF_INET || !h->h_addr_list[0]) return 0;
        memcpy(&ip, h->h_addr_list[0], 4);
    }
    *out = NetMakeAddr(ntohl(ip), port);
    return 1;
}

u32 Ticks() { return GetTickCount(); }

// Esc pressed in a dialog: its cancel, as the dialog's own loop gives it. The key reaches
// the dialog as a system key when the focus went with a button disabled for the loop.
bool IsDialogEscape(const MSG& m) {
    if ((m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) || m.wParam != VK_ESCAPE) return false;
    HWND root = GetAncestor(m.hwnd, GA_ROOT);
    char name[16] = {};
    return root && GetClassNameA(root, name, sizeof name) && !strcmp(name, "#32770");
}

// Stops after a button press or key: it may have moved the focus, which ends the
// dialogs' loops before the button's own command follows.
void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            PostQuitMessage((int)m.wParam);
            return;
        }
        if (IsDialogEscape(m)) {
            SendMessageA(GetAncestor(m.hwnd, GA_ROOT), WM_COMMAND, IDCANCEL, 0);
            return;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
        if (m.message == WM_LBUTTONDOWN || m.message == WM_KEYDOWN) return;
    }
}

}  // namespace

const NetTransport NetPlatformSocket = {Startup,  Cleanup, Open,    Close, SendTo,
                                        RecvFrom, Wait,    Resolve, Ticks, Pump};
