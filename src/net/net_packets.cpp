// The netplay datagrams, byte by byte. Numbers are little-endian; every datagram fits the
// 256-byte receive buffer. Each layout is one walker that both writes and reads it, so what
// one side sends and the other takes apart cannot drift apart.
#include <cstring>

#include "common/endian.h"
#include "net/net.h"

NetTransport NetSocket = NetPlatformSocket;

namespace {

struct Writer {
    u8* d;
    int at = 0;
    void Type(u8 t) { d[at++] = t; }
    void U8(u8& v) { d[at++] = v; }
    void U16(u16& v) {
        WriteLe16(d + at, v);
        at += 2;
    }
    void U32(u32& v) {
        WriteLe32(d + at, v);
        at += 4;
    }
    void Bytes(u8* p, int n) {
        memcpy(d + at, p, (size_t)n);
        at += n;
    }
};

// Reads nothing past the received length: a short datagram only clears ok.
struct Reader {
    const u8* d;
    int length;
    int at = 0;
    bool ok = true;
    bool Take(int n) {
        ok = ok && at + n <= length;
        at += n;
        return ok;
    }
    void Type(u8 t) {
        if (Take(1) && d[at - 1] != t) ok = false;
    }
    void U8(u8& v) {
        if (Take(1)) v = d[at - 1];
    }
    void U16(u16& v) {
        if (Take(2)) v = ReadLe16(d + at - 2);
    }
    void U32(u32& v) {
        if (Take(4)) v = ReadLe32(d + at - 4);
    }
    void Bytes(u8* p, int n) {
        if (Take(n)) memcpy(p, d + at - n, (size_t)n);
    }
};

template <typename K>
void Walk(K& k, NetPing& p) {
    k.Type(NetPacketPing);
    k.U8(p.echo);
    k.U16(p.ticks);
}

template <typename K>
void Walk(K& k, NetJoinRequest& p) {
    k.Type(NetPacketJoin);
    k.U8(p.version);
    k.Bytes(p.reserved, 2);
    k.Bytes(p.tag, 4);
    k.U32(p.crc);
    k.Bytes(p.name, NetNameChars);
}

template <typename K>
void Walk(K& k, NetJoinAnswer& p) {
    k.Type(NetPacketJoin);
    k.U8(p.player);
    k.U8(p.config);
    k.Bytes(p.code, 4);
    k.U8(p.tagLast);
    k.U32(p.crc);
}

template <typename K>
void Walk(K& k, NetPlayerInfo& p) {
    k.Type(NetPacketPlayerInfo);
    k.U8(p.player);
    k.Bytes(p.name, NetNameChars);
    k.U16(p.ping);
}

template <typename K>
void Walk(K& k, NetStart& p) {
    k.Type(NetPacketStart);
    k.U8(p.latency);
    k.U8(p.bandwidth);
    u8 b = (u8)((p.region & 15) | ((p.share & 3) << 6));
    k.U8(b);
    p.region = b & 15;
    p.share = b >> 6;
}

template <typename K>
void Walk(K& k, NetPair& p) {
    k.U8(p.type);
    k.U8(p.value);
}

template <typename K>
void Walk(K& k, NetWords& p) {
    if (p.resend) k.Type(NetPacketResend);
    k.U8(p.frame);
    for (u8 i = 0; i < p.count && i < NetMaxPlayers; i++) k.U16(p.word[i]);
}

template <typename K>
void Walk(K& k, NetChat& p) {
    k.Type(NetPacketChat);
    k.U8(p.author);
    k.Bytes(p.text, NetChatSize);
}

template <typename P>
int Pack(u8* d, P p) {
    Writer w{d};
    Walk(w, p);
    return w.at;
}

template <typename P>
bool Unpack(const u8* d, int length, P* p) {
    Reader r{d, length};
    Walk(r, *p);
    return r.ok;
}

}  // namespace

int NetPack(u8* d, const NetPing& p) { return Pack(d, p); }
int NetPack(u8* d, const NetJoinRequest& p) { return Pack(d, p); }
int NetPack(u8* d, const NetJoinAnswer& p) { return Pack(d, p); }
int NetPack(u8* d, const NetPlayerInfo& p) { return Pack(d, p); }
int NetPack(u8* d, const NetStart& p) { return Pack(d, p); }
int NetPack(u8* d, const NetPair& p) { return Pack(d, p); }
int NetPack(u8* d, const NetWords& p) { return Pack(d, p); }
int NetPack(u8* d, const NetChat& p) { return Pack(d, p); }
bool NetUnpack(const u8* d, int length, NetPing* p) { return Unpack(d, length, p); }
bool NetUnpack(const u8* d, int length, NetJoinRequest* p) { return Unpack(d, length, p); }
bool NetUnpack(const u8* d, int length, NetJoinAnswer* p) { return Unpack(d, length, p); }
bool NetUnpack(const u8* d, int length, NetPlayerInfo* p) { return Unpack(d, length, p); }
bool NetUnpack(const u8* d, int length, NetStart* p) { return Unpack(d, length, p); }
bool NetUnpack(const u8* d, int length, NetPair* p) { return Unpack(d, length, p); }
bool NetUnpack(const u8* d, int length, NetWords* p) { return Unpack(d, length, p); }
bool NetUnpack(const u8* d, int length, NetChat* p) { return Unpack(d, length, p); }

// A 12-byte name field from a string, zero-padded.
static void NetNameToField(u8* field, const char* name) {
    memset(field, 0, NetNameChars);
    for (int i = 0; i < NetNameChars && name[i]; i++) field[i] = (u8)name[i];
}

// The 12-character name fields are not terminated when full.
void NetNameFromField(char* slot, const u8* field) {
    memset(slot, 0, NetNameSize);
    for (int i = 0; i < NetNameChars && field[i]; i++) slot[i] = (char)field[i];
}

NetJoinRequest NetMakeJoinRequest(u32 crc, const char* name) {
    NetJoinRequest p = {};
    p.version = 2;
    memcpy(p.tag, "QUOR", 4);
    p.crc = crc;
    NetNameToField(p.name, name);
    return p;
}

NetJoinAnswer NetMakeJoinAnswer(const NetJoinRequest& request, u8 player, u8 config, const char* code) {
    NetJoinAnswer p = {};
    p.player = player;
    p.config = config;
    memcpy(p.code, code, 4);
    p.tagLast = request.tag[3];
    p.crc = request.crc;
    return p;
}

NetJoinAnswer NetMakeDrop() {
    NetJoinAnswer p = {};
    memcpy(p.code, "DROP", 4);
    return p;
}

NetPlayerInfo NetMakePlayerInfo(u8 player, const char* name, u16 ping) {
    NetPlayerInfo p = {};
    p.player = player;
    NetNameToField(p.name, name);
    p.ping = ping;
    return p;
}

NetChat NetMakeChat(u8 author, const char* text) {
    NetChat p = {};
    p.author = author;
    for (int i = 0; i < NetChatMaxChars && text[i]; i++) p.text[i] = (u8)text[i];
    return p;
}

u8 NetConfigByte(u8 players, bool sixButton, u8 multiTap) {
    return (u8)(((players - 1) & 7) | (sixButton ? 8 : 0) | ((multiTap & 15) << 4));
}
