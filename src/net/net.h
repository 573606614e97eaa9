// Netplay: one game on up to eight machines in lock step over UDP port 5394. The server is
// player 0 and forwards every input; clients talk only to the server.
#pragma once
#include "common/types.h"
#include "net/net_socket.h"
#include "shell/core_services.h"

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
// which the machines read too: core_services.h.
extern u8 NetIsServer;
extern u8 NetIsClient;
extern u8 NetGameRunning;
extern u8 NetStartConfirmed;
extern char NetPlayerNames[NetMaxPlayers][NetNameSize];
extern u16 NetPings[NetMaxPlayers];
extern u8 NetPlayerJoined[NetMaxPlayers];
extern NetAddr NetPeerAddrs[NetMaxPlayers];
extern u8 NetMyPlayer;
extern NetAddr NetServerAddr;
extern u16 NetServerPing;
extern u8 NetJoinResult;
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
extern u32 NetChatBlink;
extern const u8 NetPortMap[9][NetMaxPlayers];

// ---- Datagrams (net_packets.cpp): builders return the length written.
int NetBuildPing(u8* d, bool request, u16 ticks);
int NetBuildJoinRequest(u8* d, u32 crc, const char* name);
int NetBuildJoinAnswer(u8* d, const u8* request, u8 player, u8 config, const char* code);
int NetBuildDrop(u8* d);
int NetBuildPlayerInfo(u8* d, u8 player, const char* name, u16 ping);
int NetBuildStart(u8* d, u8 latency, u8 bandwidth, u8 region, u8 share);
int NetBuildChat(u8* d, u8 author, const char* text);
// The configuration byte of a join answer and back.
u8 NetConfigByte(u8 players, bool sixButton, u8 multiTap);
// The shortest datagram of each type as this side receives it (0: ignored type).
int NetMinLength(u8 type, bool toServer, u8 players);

// ---- Session (net_session.cpp)
int NetClientOpen();
int NetClientConnect();
void NetClientReceive(bool wait);
void NetClientClose();
int NetServerOpen();
int NetLobbyRun(void* dialog);
int NetLobbyReceive();
void NetServerReceive(bool wait);
void NetServerSendPlayerInfo(u8 player);
int NetServerStartGame();
void NetServerClose();
void NetForceSettings();
void NetRestoreSettings();
void NetPoll();
// One received datagram, as the receive loops hand it on (tests and the fuzz target call it).
void NetClientHandle(const u8* d, int length, const NetAddr& from);
void NetServerHandle(const u8* d, int length, const NetAddr& from);
// The lobby's and the join dialog's player line ("%d. %s (%d)"), empty for a free slot.
void NetPlayerLine(u8 player, char* dst, size_t size);
// Hooks the dialogs install for the lobby: the focus left for Start or Cancel, a line changed.
extern bool (*NetLobbyLeave)(void* dialog);
extern void (*NetLobbyShowLine)(void* dialog, u8 player, const char* text);

// ---- Input exchange and chat (net_input.cpp)
void NetPrepareRing();
int NetExchangeInputs();
int NetServerExchangeInputs();
int NetClientExchangeInputs();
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
