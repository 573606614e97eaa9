// Netplay: one game on up to eight machines in lock step over UDP port 5394. The server is
// player 0 and forwards every input; clients talk only to the server.
#pragma once
#include "common/types.h"
#include "net/net_socket.h"
#include "session/session.h"
#include "session/settings.h"
#include "session/input.h"
#include "session/messages.h"

enum { NetPort = 5394, NetMaxPlayers = 8, NetRingFrames = 128, NetNameSize = 16, NetNameChars = 12 };
enum { NetDatagramSize = 256, NetChatSize = 48, NetChatMaxChars = 47, NetStallLimit = 480 };

enum NetPacketType : u8 {
    NetPacketPing = 0x80,
    NetPacketJoin = 0x81,
    NetPacketPlayerInfo = 0x82,
    NetPacketStart = 0x83,
    NetPacketResendRequest = 0x84,
    NetPacketResend = 0x85,
    NetPacketPlayerLeft = 0x86,
    NetPacketChat = 0x87,
};

enum NetJoinResultKind : u8 {
    NetJoinNone = 0,
    NetJoinGameStarted = 1,
    NetJoinOtherVersion = 2,
    NetJoinOtherRom = 3,
    NetJoinFull = 4,
};

// Input ring words: bits 0-13 the pad (0 pressed), then present and pending-send.
enum : u16 { NetWordMask = 0x3FFF, NetWordPresent = 0x4000, NetWordPending = 0x8000, NetWordIdle = 0x3FFF };

// The server's port: NetPort, except in the loopback tool, which runs beside other tests.
extern u16 NetServerPort;
// Session flags (the session code sets them; the loop and the resets read them). NetActive,
// which the machines read too: session/session.h.
extern u8 NetIsServer;
extern u8 NetIsClient;
extern u8 NetGameRunning;
extern char NetPlayerNames[NetMaxPlayers][NetNameSize];
extern u16 NetPings[NetMaxPlayers];
extern u8 NetPlayerJoined[NetMaxPlayers];
extern NetAddr NetPeerAddrs[NetMaxPlayers];
extern u8 NetMyPlayer;
extern NetAddr NetServerAddr;
extern u8 NetJoinResult;
extern u8 NetServerPortTaken;  // the last NetServerOpen failed: another program holds the port
extern NetSocketHandle NetClientSocket, NetServerSocket;
extern u8 NetSendCursor[NetMaxPlayers];
extern u8 NetShareMode;  // 0 normal, 1 shared port 1, 2 shared all; per session

extern u16 NetInputRing[NetRingFrames][NetMaxPlayers];
extern u8 NetFrame;
extern u16 NetFrameWords[NetMaxPlayers];
extern u8 NetResendCountdown;
extern u32 NetStallFrames;
extern char NetChatText[NetChatSize];
extern u8 NetChatLength;
extern u8 NetChatTyping;

// ---- Datagrams (net_packets.cpp): one record per layout. NetPack writes a record and returns
// the datagram's length; NetUnpack reads one from a received datagram and fails when the
// datagram is shorter than its layout or of another type.
struct NetPing {  // 0x80, either way
    u8 echo;      // 1 request, 0 answer
    u16 ticks;    // the requester's tick count
};
struct NetJoinRequest {  // 0x81, client to server
    u8 version;          // 2
    u8 reserved[2];      // zero; byte 2 comes back in a refusal
    u8 tag[4];           // "QUOR"
    u32 crc;             // the client's RomCrc32
    u8 name[NetNameChars];
};
struct NetJoinAnswer {  // 0x81, server to client: the answer and the drop notice
    u8 player;          // the number given, or the request's version byte when refused
    u8 config;          // NetConfigByte, or the request's byte 2 when refused
    u8 code[4];         // "RESP", "POFF", "VERM", "ROMM", "FULL", "DROP"
    u8 tagLast;         // as in the request
    u32 crc;
};
struct NetPlayerInfo {  // 0x82, server to client
    u8 player;
    u8 name[NetNameChars];
    u16 ping;
};
struct NetStart {  // 0x83, server to client
    u8 latency, bandwidth;
    u8 region;  // bits 0-3 of byte 3
    u8 share;   // bits 6-7 of byte 3
};
// The two-byte datagrams: the player-info and start acknowledgements, the resend request and
// the player-left notice.
struct NetPair {
    u8 type, value;
};
// Input words: without a type byte the frame's samples (client to server: its own word; server
// to client: every other player's), with NetPacketResend the same words answering a request.
struct NetWords {
    bool resend;
    u8 frame;
    u8 count;
    u16 word[NetMaxPlayers];
};
struct NetChat {  // 0x87, either way
    u8 author;
    u8 text[NetChatSize];  // zero-padded; the receiver ends it at byte 47
};
int NetPack(u8* d, const NetPing& p);
int NetPack(u8* d, const NetJoinRequest& p);
int NetPack(u8* d, const NetJoinAnswer& p);
int NetPack(u8* d, const NetPlayerInfo& p);
int NetPack(u8* d, const NetStart& p);
int NetPack(u8* d, const NetPair& p);
int NetPack(u8* d, const NetWords& p);
int NetPack(u8* d, const NetChat& p);
bool NetUnpack(const u8* d, int length, NetPing* p);
bool NetUnpack(const u8* d, int length, NetJoinRequest* p);
bool NetUnpack(const u8* d, int length, NetJoinAnswer* p);
bool NetUnpack(const u8* d, int length, NetPlayerInfo* p);
bool NetUnpack(const u8* d, int length, NetStart* p);
bool NetUnpack(const u8* d, int length, NetPair* p);
// p->resend and p->count say which words to read.
bool NetUnpack(const u8* d, int length, NetWords* p);
bool NetUnpack(const u8* d, int length, NetChat* p);
// The records as the session sends them.
NetJoinRequest NetMakeJoinRequest(u32 crc, const char* name);
NetJoinAnswer NetMakeJoinAnswer(const NetJoinRequest& request, u8 player, u8 config, const char* code);
NetJoinAnswer NetMakeDrop();
NetPlayerInfo NetMakePlayerInfo(u8 player, const char* name, u16 ping);
NetChat NetMakeChat(u8 author, const char* text);
// A 12-byte name field back into a 16-byte name slot.
void NetNameFromField(char* slot, const u8* field);
// The configuration byte of a join answer.
u8 NetConfigByte(u8 players, bool sixButton, u8 multiTap);

// ---- Session (net_session.cpp)
int NetClientOpen();
// The host a server field names, without the blanks around it; false for a field that is
// empty or blanks only, which names no server to try.
bool NetServerHost(const char* field, char* host, size_t size);
int NetClientConnect();
void NetClientReceive(bool wait);
void NetClientClose();
// The client's server is gone: its drop notice came, it fell silent for NetStallLimit frame
// steps, or its address was reported unreachable. A joined player is told as the server is
// told of a client ("%s отсоединился"), then the session closes.
void NetClientServerLeft();
int NetServerOpen();
int NetLobbyRun(void* dialog);
void NetServerReceive(bool wait);
int NetServerStartGame();
void NetServerClose();
// Server, once per frame step of a running game: counts every joined client's silence and
// drops the ones silent for NetStallLimit steps, telling the others.
void NetServerDropSilent();
void NetPoll();
// One received datagram, as the receive loops hand it on (tests and the fuzz target call it).
void NetClientHandle(const u8* d, int length, const NetAddr& from);
void NetServerHandle(const u8* d, int length, const NetAddr& from);
// The lobby's and the join dialog's player line ("%d. %s (%d)"), empty for a free slot.
void NetPlayerLine(u8 player, char* dst, size_t size);
// What a session asks of the machine around it at a game's start: the machine selection's
// SysSelectMachine and SysHardReset (play/machine.h), bound at start-up (play/play_links.h). The
// defaults select nothing (0) and reset nothing.
struct NetHostLinks {
    int (*selectMachine)(u8 machine, u8 country, u8 wave, int force);
    void (*hardReset)();
};
extern NetHostLinks NetHost;
// Hooks the dialogs install for the lobby: the focus left for Start or Cancel, a line changed.
extern bool (*NetLobbyLeave)(void* dialog);
extern void (*NetLobbyShowLine)(void* dialog, u8 player, const char* text);

// ---- Input exchange and chat (net_input.cpp)
void NetPrepareRing();
int NetExchangeInputs();
int NetServerSendInputs(u8 client, u8 frame);
int NetServerResendInputs(u8 client, u8 frame);
void NetChatKey(u32 character);
// Stores a word received for player j at frame f, with the link quality's copies.
void NetStoreWord(u8 frame, u8 player, u16 word, bool pending);
// Decodes NetFrameWords into InpPadState by NetShareMode.
void NetDecodeFrameWords();
void NetShowChat(u8 author, const char* text);

// ---- Dialogs (Windows build)
int NetCreateShow();
int NetJoinShow();
