// The netplay session: opening both sides, connecting and joining, the lobby, the start,
// the receive loops with every datagram's handling, and closing.
#include <cstring>

#include "common/endian.h"
#include "common/strfmt.h"
#include "md/md.h"
#include "net/net.h"
#include "shell/core_services.h"
#include "shell/machine.h"
#include "video/video.h"

u8 NetIsServer = 0;
u8 NetIsClient = 0;
u8 NetGameRunning = 0;
u16 NetServerPort = NetPort;
u8 NetStartConfirmed;
char NetPlayerNames[NetMaxPlayers][NetNameSize];
u16 NetPings[NetMaxPlayers];
u8 NetPlayerJoined[NetMaxPlayers];
NetAddr NetPeerAddrs[NetMaxPlayers];
u8 NetMyPlayer;
NetAddr NetServerAddr;
u16 NetServerPing = 0xFFFF;
u8 NetJoinResult;
NetSocketHandle NetClientSocket = NetNoSocket, NetServerSocket = NetNoSocket;
u8 NetSendCursor[NetMaxPlayers];
u8 NetShareMode;
bool (*NetLobbyLeave)(void* dialog);
void (*NetLobbyShowLine)(void* dialog, u8 player, const char* text);

namespace {

const char kLost[] = "\xD1^\xFF\xE7\xFC \xEF\xEE\xF2\xE5\xF0\xFF\xED\xE0";  // "С^язь потеряна"
const char kPlaying[] = "\xC8\xE3\xF0\xE0\xE5\xEC!";                        // "Играем!"
enum { JoinTimeoutMs = 4000, PingEveryMs = 250, JoinEveryMs = 500, StartEveryMs = 250, LobbyWaitUs = 40000 };
enum : u8 { PadThreeButton = 1, PadSixButton = 2, MultiTapKinds = 9 };

u8 SavedPads[9];
u8* const kPadSettings[9] = {&Joystick1Type,  &Joystick2Type,  &Joystick1bType,
                             &Joystick1cType, &Joystick1dType, &Joystick2bType,
                             &Joystick2cType, &Joystick2dType, &MultiTapType};

u8 Players() { return NetplayPlayers >= 1 && NetplayPlayers <= NetMaxPlayers ? NetplayPlayers : 2; }
u8 LatencyFrames() { return NetplayLatency >= 1 && NetplayLatency <= 16 ? NetplayLatency : 6; }

// The 12-character name settings are not terminated when full.
void SetName(char* slot, const u8* bytes) {
    memset(slot, 0, NetNameSize);
    for (int i = 0; i < NetNameChars && bytes[i]; i++) slot[i] = (char)bytes[i];
}

bool SendToServer(const u8* d, int n) { return NetSocket.sendTo(NetClientSocket, d, n, &NetServerAddr) == n; }
bool SendTo(const NetAddr& to, const u8* d, int n) {
    return NetSocket.sendTo(NetServerSocket, d, n, &to) == n;
}
bool SendToPlayer(u8 player, const u8* d, int n) { return SendTo(NetPeerAddrs[player], d, n); }

void ShowLeft(u8 player) {
    if (NetPlayerNames[player][0])
        OsdMessage("%s \xEE\xF2\xF1\xEE\xE5\xE4\xE8\xED\xE8\xEB\xF1\xFF", NetPlayerNames[player]);
    else
        OsdMessage("\xC8\xE3\xF0\xEE\xEA %d \xEE\xF2\xF1\xEE\xE5\xE4\xE8\xED\xE8\xEB\xF1\xFF", player + 1);
}

void EndChat() {
    memset(NetChatText, 0, sizeof NetChatText);
    NetChatLength = 0;
    NetChatTyping = 0;
}

u8 SenderOf(const NetAddr& from) {
    for (u8 i = 1; i < NetMaxPlayers; i++)
        if (NetPlayerJoined[i] && NetAddrEqual(NetPeerAddrs[i], from)) return i;
    return 0;
}

void DropClient(u8 player) {
    NetPlayerJoined[player] = 0;
    ShowLeft(player);
    u8 d[2] = {NetPacketPlayerLeft, player};
    for (u8 i = 1; i < NetMaxPlayers; i++)
        if (NetPlayerJoined[i]) SendToPlayer(i, d, 2);
}

void AnswerPing(const u8* d, bool client, const NetAddr& from) {
    u8 a[4];
    memcpy(a, d, 4);
    a[1] = 0;
    if (client)
        SendToServer(a, 4);
    else
        SendTo(from, a, 4);
}

u16 RoundTrip(const u8* d) {
    u16 t = (u16)((NetSocket.ticks() - ReadLe16(d + 2)) & 0xFFFF);
    return t == 0xFFFF ? 0xFFFE : t;  // 0xFFFF means no answer yet
}

void StartClientGame(const u8* d) {
    u8 latency = d[1], bandwidth = d[2], region = d[3] & 15, share = d[3] >> 6;
    NetplayLatency = latency >= 1 && latency <= 16 ? latency : 6;
    NetplayBandwidth = bandwidth <= 2 ? bandwidth : 0;
    NetGameRunning = 1;
    NetFrame = 0;
    NetResendCountdown = 0;
    NetStallFrames = 0;
    NetPrepareRing();
    for (u16& w : NetFrameWords) w = NetWordIdle;
    if (region <= 2 && region != CurrentCountry) SysSelectMachine(SysMachine, region, CurrentWaveFormat, 0);
    NetShareMode = share <= 2 ? share : 0;
    SysHardReset();
    OsdMessage(kPlaying);
}

// One side's receive loop; false when a wait failed (the caller closes).
template <typename Handle>
bool ReceiveLoop(NetSocketHandle s, u32 micros, bool once, bool server, Handle handle) {
    static u8 buffer[NetDatagramSize];
    for (;;) {
        int r = NetSocket.wait(s, micros);
        if (r < 0) return false;
        if (r == 0) return true;
        NetAddr from;
        int n = NetSocket.recvFrom(s, buffer, sizeof buffer, &from);
        if (n < 0) {
            if (!server) return false;
            u8 gone = SenderOf(from);
            if (gone) DropClient(gone);
            return true;
        }
        handle(buffer, n, from);
        if (once || !NetActive) return true;
    }
}

}  // namespace

void NetForceSettings() {
    for (int i = 0; i < 9; i++) SavedPads[i] = *kPadSettings[i];
}

void NetRestoreSettings() {
    for (int i = 0; i < 9; i++) *kPadSettings[i] = SavedPads[i];
}

int NetClientOpen() {
    if (!NetSocket.startup()) {
        NetActive = 0;
        return 0;
    }
    NetClientSocket = NetSocket.open(0);
    if (NetClientSocket == NetNoSocket) {
        NetSocket.cleanup();
        NetActive = 0;
        return 0;
    }
    memset(NetPlayerJoined, 0, sizeof NetPlayerJoined);
    NetIsClient = 1;
    NetActive = 1;
    NetGameRunning = 0;
    NetForceSettings();
    return 1;
}

int NetClientConnect() {
    char host[sizeof NetplayServer];
    StrCopy(host, sizeof host, NetplayServer);
    if (!NetSocket.resolve(host, NetServerPort, &NetServerAddr)) {
        NetClientClose();
        return 0;
    }
    NetServerPing = 0xFFFF;
    u32 t0 = NetSocket.ticks(), next = 0;
    while (NetServerPing == 0xFFFF) {
        u32 elapsed = NetSocket.ticks() - t0;
        if (elapsed > JoinTimeoutMs) {
            NetClientClose();
            return 0;
        }
        NetSocket.pump();
        if (elapsed >= next) {
            u8 d[4];
            NetBuildPing(d, true, (u16)NetSocket.ticks());
            SendToServer(d, 4);
            next += PingEveryMs;
        }
        if (!ReceiveLoop(NetClientSocket, 1000, true, false, NetClientHandle)) NetClientClose();
        if (!NetActive || !NetIsClient) return 0;
    }
    NetMyPlayer = 0;
    t0 = NetSocket.ticks();
    next = 0;
    char name[NetNameChars + 1] = {};
    memcpy(name, NetplayName, NetNameChars);
    while (NetMyPlayer == 0) {
        u32 elapsed = NetSocket.ticks() - t0;
        if (elapsed > JoinTimeoutMs) {
            NetClientClose();
            return 0;
        }
        NetSocket.pump();
        if (elapsed >= next) {
            u8 d[24];
            NetBuildJoinRequest(d, RomCrc32, name);
            if (!SendToServer(d, 24)) {
                NetClientClose();
                return 0;
            }
            next += JoinEveryMs;
        }
        if (!ReceiveLoop(NetClientSocket, 1000, true, false, NetClientHandle)) NetClientClose();
        if (!NetActive || !NetIsClient) return 0;
    }
    return 1;
}

void NetClientReceive(bool wait) {
    if (!NetActive || !NetIsClient) return;
    if (!ReceiveLoop(NetClientSocket, wait ? 1 : 0, wait, false, NetClientHandle)) NetClientClose();
}

void NetClientHandle(const u8* d, int length, const NetAddr& from) {
    if (!NetAddrEqual(from, NetServerAddr)) return;  // only the server speaks to a client
    u8 n = Players(), me = NetMyPlayer;
    int need = NetMinLength(d[0], false, n);
    if (!need || length < need) return;
    switch (d[0]) {
        case NetPacketPing:
            if (d[1] == 1)
                AnswerPing(d, true, from);
            else if (d[1] == 0)
                NetServerPing = RoundTrip(d);
            return;
        case NetPacketJoin: {
            if (d[3] == 'R' && !memcmp(d + 4, "ESP", 3)) {
                u8 players = (u8)((d[2] & 7) + 1), player = d[1];
                if (player < 1 || player >= players) return;
                NetMyPlayer = player;
                u8 pad = (d[2] & 8) ? PadSixButton : PadThreeButton;
                for (int i = 0; i < 8; i++) *kPadSettings[i] = pad;
                u8 tap = d[2] >> 4;
                MultiTapType = tap < MultiTapKinds ? tap : 0;
                NetplayPlayers = players;
                return;
            }
            // Once joined, a refusal answers an older, late request: only the drop notice
            // (any letter but R, P, V and F) ends the session.
            if (NetMyPlayer && (d[3] == 'R' || d[3] == 'P' || d[3] == 'V' || d[3] == 'F')) return;
            switch (d[3]) {
                case 'R': NetJoinResult = NetJoinOtherRom; break;
                case 'P': NetJoinResult = NetJoinGameStarted; break;
                case 'V': NetJoinResult = NetJoinOtherVersion; break;
                case 'F': NetJoinResult = NetJoinFull; break;
                default: NetJoinResult = NetJoinNone; break;
            }
            NetClientClose();
            return;
        }
        case NetPacketPlayerInfo: {
            u8 player = d[1];
            if (player >= NetMaxPlayers) return;
            SetName(NetPlayerNames[player], d + 2);
            NetPings[player] = ReadLe16(d + 14);
            NetPlayerJoined[player] = 1;
            u8 ack[2] = {NetPacketPlayerInfo, player};
            if (!SendToServer(ack, 2)) NetClientClose();
            return;
        }
        case NetPacketStart: {
            if (!NetGameRunning) StartClientGame(d);
            u8 ack[2] = {NetPacketStart, (u8)(LatencyFrames() * 4)};
            SendToServer(ack, 2);
            return;
        }
        case NetPacketResendRequest: {
            if (!NetGameRunning) return;
            u8 f = d[1] & (NetRingFrames - 1);
            u16 own = NetInputRing[f][me];
            if (!(own & NetWordPresent)) return;
            u8 a[4] = {NetPacketResend, f};
            WriteLe16(a + 2, own & NetWordMask);
            SendToServer(a, 4);
            return;
        }
        case NetPacketResend: {
            if (!NetGameRunning) return;
            u8 f = d[1] & (NetRingFrames - 1);
            int k = 2;
            for (u8 j = 0; j < n; j++) {
                if (j == me) continue;
                NetStoreWord(f, j, ReadLe16(d + k), false);
                k += 2;
            }
            return;
        }
        case NetPacketPlayerLeft:
            if (d[1] < NetMaxPlayers) ShowLeft(d[1]);
            return;
        case NetPacketChat: {
            char text[NetChatSize];
            memcpy(text, d + 2, NetChatSize);
            text[NetChatSize - 1] = 0;
            NetShowChat(d[1] < NetMaxPlayers ? d[1] : 0, text);
            return;
        }
        default: {
            if (d[0] >= 0x80 || !NetGameRunning) return;
            u8 f = d[0] & (NetRingFrames - 1);
            int k = 1;
            for (u8 j = 0; j < n; j++) {
                if (j == me) continue;
                NetStoreWord(f, j, ReadLe16(d + k), true);
                k += 2;
            }
            return;
        }
    }
}

void NetClientClose() {
    if (NetActive && NetIsClient) {
        NetSocket.close(NetClientSocket);
        NetClientSocket = NetNoSocket;
        NetSocket.cleanup();
        NetActive = 0;
        NetIsClient = 0;
        if (NetGameRunning) OsdMessage(kLost);
        NetGameRunning = 0;
        NetRestoreSettings();
    }
    EndChat();
}

int NetServerOpen() {
    if (!NetSocket.startup()) {
        NetActive = 0;
        return 0;
    }
    memset(NetPlayerJoined, 0, sizeof NetPlayerJoined);
    NetServerSocket = NetSocket.open(NetServerPort);
    if (NetServerSocket == NetNoSocket) {
        NetSocket.cleanup();
        NetActive = 0;
        return 0;
    }
    NetActive = 1;
    NetIsServer = 1;
    NetGameRunning = 0;
    NetStartConfirmed = 0;
    NetForceSettings();
    return 1;
}

void NetServerReceive(bool wait) {
    if (!NetActive || !NetIsServer) return;
    if (!ReceiveLoop(NetServerSocket, wait ? 1 : 0, wait, true, NetServerHandle)) NetServerClose();
}

void NetServerHandle(const u8* d, int length, const NetAddr& from) {
    u8 n = Players(), p = SenderOf(from);
    int need = NetMinLength(d[0], true, n);
    if (!need || length < need) return;
    switch (d[0]) {
        case NetPacketPing:
            if (d[1] == 1)
                AnswerPing(d, false, from);
            else if (d[1] == 0 && p)
                NetPings[p] = RoundTrip(d);
            return;
        case NetPacketJoin: {
            if (memcmp(d + 4, "QUOR", 4)) return;
            u8 a[12];
            const char* code = nullptr;
            u8 number = p;
            if (NetGameRunning)
                code = "POFF";
            else if (d[1] != 2)
                code = "VERM";
            else if (ReadLe32(d + 8) != RomCrc32)
                code = "ROMM";
            else if (!number) {
                for (u8 i = 1; i < n && !number; i++)
                    if (!NetPlayerJoined[i]) number = i;
                if (!number) code = "FULL";
            }
            if (code) {
                NetBuildJoinAnswer(a, d, d[1], d[2], code);
            } else {
                SetName(NetPlayerNames[number], d + 12);
                NetPeerAddrs[number] = from;
                NetPlayerJoined[number] = 1;
                NetBuildJoinAnswer(a, d, number,
                                   NetConfigByte(n, Joystick1Type == PadSixButton, MultiTapType), "RESP");
            }
            SendTo(from, a, 12);
            return;
        }
        case NetPacketStart:
            if (p && !NetStartConfirmed) NetSendCursor[p] = d[1] & (NetRingFrames - 1);
            return;
        case NetPacketResendRequest: {
            if (!NetGameRunning || !p) return;
            u8 f = d[1] & (NetRingFrames - 1);
            for (u8 j = 0; j < n; j++)
                if (j != p && (j == 0 || NetPlayerJoined[j]) && !(NetInputRing[f][j] & NetWordPresent))
                    return;
            NetServerResendInputs(p, f);
            return;
        }
        case NetPacketResend:
            if (NetGameRunning && p) NetStoreWord(d[1] & (NetRingFrames - 1), p, ReadLe16(d + 2), false);
            return;
        case NetPacketChat: {
            if (!p) return;  // only joined players talk, and the server names the author
            u8 relay[50];
            memcpy(relay, d, 50);
            relay[1] = p;
            relay[49] = 0;
            NetShowChat(p, (const char*)relay + 2);
            for (u8 i = 1; i < NetMaxPlayers; i++)
                if (NetPlayerJoined[i] && i != p) SendToPlayer(i, relay, 50);
            return;
        }
        case NetPacketPlayerInfo:
        case NetPacketPlayerLeft: return;
        default:
            if (d[0] < 0x80 && NetGameRunning && p) NetStoreWord(d[0], p, ReadLe16(d + 1), true);
            return;
    }
}

void NetServerSendPlayerInfo(u8 player) {
    if (player >= NetMaxPlayers) return;
    u8 d[16];
    NetBuildPlayerInfo(d, player, NetPlayerNames[player], NetPings[player]);
    for (u8 i = 1; i < NetMaxPlayers; i++)
        if (NetPlayerJoined[i]) SendToPlayer(i, d, 16);
}

void NetPlayerLine(u8 player, char* dst, size_t size) {
    if (player >= NetMaxPlayers || !NetPlayerJoined[player]) {
        if (size) dst[0] = 0;
        return;
    }
    u16 ping = player == NetMyPlayer && NetIsClient ? NetServerPing : NetPings[player];
    StrFormat(dst, size, "%d. %s (%d)", player + 1, NetPlayerNames[player], ping);
}

int NetLobbyReceive() {
    if (!ReceiveLoop(NetServerSocket, LobbyWaitUs, false, true, NetServerHandle)) {
        NetServerClose();
        return 0;
    }
    return NetActive ? 1 : 0;
}

int NetLobbyRun(void* dialog) {
    if (!NetServerOpen()) return 0;
    NetPlayerJoined[0] = 1;
    for (u8 i = 0;; i = (u8)((i + 1) % Players())) {
        if (NetLobbyLeave && NetLobbyLeave(dialog)) return 1;
        if (!NetActive) return 0;
        if (i && NetPlayerJoined[i]) {
            u8 d[4];
            NetBuildPing(d, true, (u16)NetSocket.ticks());
            SendToPlayer(i, d, 4);
        }
        if (!NetLobbyReceive()) return 0;
        char line[40];
        NetPlayerLine(i, line, sizeof line);
        if (line[0]) NetServerSendPlayerInfo(i);
        if (NetLobbyShowLine) NetLobbyShowLine(dialog, i, line);
        NetSocket.pump();
    }
}

int NetServerStartGame() {
    u8 n = Players(), ready = (u8)(LatencyFrames() * 4);
    NetFrame = 0;
    NetResendCountdown = 0;
    NetPrepareRing();
    memset(NetSendCursor, 0, sizeof NetSendCursor);
    for (u16& w : NetFrameWords) w = NetWordIdle;
    NetGameRunning = 1;
    u32 t0 = NetSocket.ticks(), nextSend = 0;
    while (n > 1) {
        u32 elapsed = NetSocket.ticks() - t0;
        bool due = elapsed >= nextSend, allReady = true;
        for (u8 i = 1; i < n; i++) {
            if (!NetPlayerJoined[i] || NetSendCursor[i] == ready) continue;
            allReady = false;
            if (elapsed > JoinTimeoutMs) {
                NetPlayerJoined[i] = 0;  // never acknowledged: the others start without it
                ShowLeft(i);
            } else if (due) {
                u8 d[4];
                NetBuildStart(d, LatencyFrames(), NetplayBandwidth, CurrentCountry, NetShareMode);
                SendToPlayer(i, d, 4);
            } else {
                NetServerReceive(false);
                if (!NetActive) return 0;
            }
        }
        if (due) nextSend += StartEveryMs;
        if (allReady) break;
        NetSocket.wait(NetServerSocket, 1000);
    }
    NetStartConfirmed = 1;
    SysHardReset();
    OsdMessage(kPlaying);
    return 1;
}

void NetServerClose() {
    if (NetActive && NetIsServer) {
        u8 d[12];
        NetBuildDrop(d);
        for (u8 i = 1; i < NetMaxPlayers; i++)
            if (NetPlayerJoined[i]) SendToPlayer(i, d, 12);
        NetSocket.close(NetServerSocket);
        NetServerSocket = NetNoSocket;
        NetSocket.cleanup();
        NetActive = 0;
        NetIsServer = 0;
        if (NetGameRunning) OsdMessage(kLost);
        NetGameRunning = 0;
        NetStartConfirmed = 0;
        NetRestoreSettings();
    }
    EndChat();
}

void NetPoll() {
    if (!NetGameRunning) return;
    if (NetIsServer)
        NetServerReceive(AllowSleeping != 0);
    else
        NetClientReceive(AllowSleeping != 0);
}
