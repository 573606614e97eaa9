// What the session and the input exchange share inside netplay: the settings as the session
// reads them, and sending records to the server or to a client.
#pragma once
#include "net/net.h"

// NetplayPlayers and NetplayLatency, with their defaults for values out of range.
u8 NetPlayers();
u8 NetLatencyFrames();

// Server: the frames a dropped player never sent a word for read nothing pressed, and its
// slots stay so as they come free, so the game goes on without it.
void NetForgetPlayer(u8 player);

// A record packed and sent: a client to its server, the server to a client's address.
// False when the send failed.
template <typename P>
bool NetSendToServer(const P& p) {
    u8 d[NetDatagramSize];
    int n = NetPack(d, p);
    return NetSocket.sendTo(NetClientSocket, d, n, &NetServerAddr) == n;
}
template <typename P>
bool NetSendTo(const NetAddr& to, const P& p) {
    u8 d[NetDatagramSize];
    int n = NetPack(d, p);
    return NetSocket.sendTo(NetServerSocket, d, n, &to) == n;
}
template <typename P>
bool NetSendToPlayer(u8 player, const P& p) {
    return NetSendTo(NetPeerAddrs[player], p);
}
