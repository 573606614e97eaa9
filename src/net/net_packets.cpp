// The netplay datagrams, byte by byte. Numbers are little-endian; every datagram fits the
// 256-byte receive buffer. Each layout is one walker that both writes and reads it, so what
// one side sends and the other takes apart cannot drift apart.
#include <cstring>

#include "common/endian.h"
#include "net/net.h"

NetTransport NetSocket = NetPlatformSocket;

namespace {

// The one cursor every datagram is walked with, writing or reading. A read takes nothing
// past the received length: a short datagram, or one of another type, only clears ok.
struct Datagram {
    // A non-null out selects writing for the whole walk, and in and length then go unused.
    u8* out = nullptr;       // writing
    const u8* in = nullptr;  // reading `length` bytes
    int length = 0;
    int at = 0;
    // Once cleared it stays cleared, so a failed read leaves all later fields as they were.
    bool ok = true;

    // Writing has no bound of its own: the caller's buffer must hold the whole layout. Reading
    // accepts bytes left over after the last field, so only a datagram that is too short fails.
    void Bytes(u8* p, int n) {
        if (out) {
            memcpy(out + at, p, (size_t)n);
            at += n;
            return;
        }
        // A ping takes 4 bytes; with 3 received, type and echo are read, then the ticks need at +
        // n = 4 > 3 and ok turns false.
        ok = ok && at + n <= length;
        if (ok) memcpy(p, in + at, (size_t)n);
        at += n;
    }
    // Written, v keeps the value t and the check passes; read, v becomes the received byte and a
    // different type clears ok.
    void Type(u8 t) {
        u8 v = t;
        Bytes(&v, 1);
        if (v != t) ok = false;
    }
    void U8(u8& v) { Bytes(&v, 1); }
    // The value is encoded first, then Bytes either sends b or overwrites it, and decoding gives
    // the old value or the received one.
    void U16(u16& v) {
        u8 b[2];
        WriteLe16(b, v);
        Bytes(b, 2);
        if (ok) v = ReadLe16(b);
    }
    void U32(u32& v) {
        u8 b[4];
        WriteLe32(b, v);
        Bytes(b, 4);
        if (ok) v = ReadLe32(b);
    }
};

void Walk(Datagram& k, NetPing& p) {
    k.Type(NetPacketPing);
    k.U8(p.echo);
    k.U16(p.ticks);
}

void Walk(Datagram& k, NetJoinRequest& p) {
    k.Type(NetPacketJoin);
    k.U8(p.version);
    k.Bytes(p.reserved, 2);
    k.Bytes(p.tag, 4);
    k.U32(p.crc);
    k.Bytes(p.name, NetNameChars);
}

void Walk(Datagram& k, NetJoinAnswer& p) {
    k.Type(NetPacketJoin);
    k.U8(p.player);
    k.U8(p.config);
    k.Bytes(p.code, 4);
    k.U8(p.tagLast);
    k.U32(p.crc);
}

void Walk(Datagram& k, NetPlayerInfo& p) {
    k.Type(NetPacketPlayerInfo);
    k.U8(p.player);
    k.Bytes(p.name, NetNameChars);
    k.U16(p.ping);
}

void Walk(Datagram& k, NetStart& p) {
    k.Type(NetPacketStart);
    k.U8(p.latency);
    k.U8(p.bandwidth);
    // Region takes the low four bits and share the top two: region 2 with share 1 makes 0x42,
    // which splits back into 2 and 1.
    u8 b = (u8)((p.region & 15) | ((p.share & 3) << 6));
    k.U8(b);
    p.region = b & 15;
    p.share = b >> 6;
}

void Walk(Datagram& k, NetPair& p) {
    k.U8(p.type);
    k.U8(p.value);
}

// Plain words have no type byte: the frame number comes first and must stay below 0x80 to be told
// from the types. The word count is not sent either, so a reader sets resend and count before
// unpacking.
void Walk(Datagram& k, NetWords& p) {
    if (p.resend) k.Type(NetPacketResend);
    k.U8(p.frame);
    for (u8 i = 0; i < p.count && i < NetMaxPlayers; i++) k.U16(p.word[i]);
}

void Walk(Datagram& k, NetChat& p) {
    k.Type(NetPacketChat);
    k.U8(p.author);
    k.Bytes(p.text, NetChatSize);
}

template <typename P>
int Pack(u8* d, P p) {
    // The record is taken by value because the walkers need a writable one, even when they only
    // send it.
    Datagram w{.out = d};
    Walk(w, p);
    return w.at;
}

template <typename P>
bool Unpack(const u8* d, int length, P* p) {
    // On false the record may be partly filled, so callers use it only after true.
    Datagram r{.in = d, .length = length};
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
    // NetServerHandle compares this version and the tag below with its own constants; both ends
    // have to change together.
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

// It shares the join answer's type. Its first letter is none of R, P, V and F, which is how
// NetClientHandle tells it from a refusal.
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

// Players 1 to 8 are stored as 0 to 7 to fit three bits. Four players, six buttons and multitap 3
// give 3 | 8 | 0x30 = 0x3B.
u8 NetConfigByte(u8 players, bool sixButton, u8 multiTap) {
    return (u8)(((players - 1) & 7) | (sixButton ? 8 : 0) | ((multiTap & 15) << 4));
}
