// The netplay session: opening both sides, connecting and joining, the lobby, the start,
// the receive loops with every datagram's handling, and closing.
#include <cstring>

#include "common/strfmt.h"
#include "md/md.h"
#include "net/net.h"
#include "net/net_internal.h"
#include "session/session.h"
#include "session/settings.h"
#include "session/messages.h"
#include "video/video.h"
#include "net/net_settings.h"

u8 NetIsServer = 0;
u8 NetIsClient = 0;
u8 NetGameRunning = 0;
u16 NetServerPort = NetPort;
// Set once the start loop is over; from then on a late start acknowledgement no longer moves a
// client's send cursor.
static u8 NetStartConfirmed;
char NetPlayerNames[NetMaxPlayers][NetNameSize];
u16 NetPings[NetMaxPlayers];
u8 NetPlayerJoined[NetMaxPlayers];
NetAddr NetPeerAddrs[NetMaxPlayers];
// 0 is the server's own number, so on a client it means not joined yet.
u8 NetMyPlayer;
NetAddr NetServerAddr;
// 0xFFFF stands for no answer yet, and NetClientConnect waits for it to change.
static u16 NetServerPing = 0xFFFF;
u8 NetJoinResult;
u8 NetServerPortTaken;
NetSocketHandle NetClientSocket = NetNoSocket, NetServerSocket = NetNoSocket;
// During the start this holds the frame number a client acknowledged; in the game, the next frame
// to forward to it.
u8 NetSendCursor[NetMaxPlayers];
// Server: frame steps since each client was last heard; at NetStallLimit it is dropped.
static u32 NetSilentFrames[NetMaxPlayers];
u8 NetShareMode;
bool (*NetLobbyLeave)(void* dialog);
void (*NetLobbyShowLine)(void* dialog, u8 player, const char* text);

namespace {

const char kLost[] = "\xD1^\xFF\xE7\xFC \xEF\xEE\xF2\xE5\xF0\xFF\xED\xE0";  // "С^язь потеряна"
const char kPlaying[] = "\xC8\xE3\xF0\xE0\xE5\xEC!";                        // "Играем!"
enum { JoinTimeoutMs = 4000, PingEveryMs = 250, JoinEveryMs = 500, StartEveryMs = 250, LobbyWaitUs = 40000 };
enum : u8 { PadThreeButton = 1, PadSixButton = 2, MultiTapKinds = 9 };

u8 SavedPads[9];
// The eight pad types come first and the multitap last: the join answer sets the first eight in
// one loop and relies on that order.
u8* const kPadSettings[9] = {&Joystick1Type,  &Joystick2Type,  &Joystick1bType,
                             &Joystick1cType, &Joystick1dType, &Joystick2bType,
                             &Joystick2cType, &Joystick2dType, &MultiTapType};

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

// 0 means the address belongs to no joined client. The search starts at 1 because slot 0 is the
// server itself.
u8 SenderOf(const NetAddr& from) {
    for (u8 i = 1; i < NetMaxPlayers; i++)
        if (NetPlayerJoined[i] && NetAddrEqual(NetPeerAddrs[i], from)) return i;
    return 0;
}

void DropClient(u8 player) {
    // Cleared first, so the notice below skips the player who left and the frame checks stop
    // waiting for its words.
    NetPlayerJoined[player] = 0;
    NetForgetPlayer(player);
    ShowLeft(player);
    for (u8 i = 1; i < NetMaxPlayers; i++)
        if (NetPlayerJoined[i]) NetSendToPlayer(i, NetPair{NetPacketPlayerLeft, player});
}

// Only the low 16 bits travel, and the masked subtraction survives their wrap: sent at 0xFFF0 and
// back at 0x10010 gives 0x20, or 32.
u16 RoundTrip(u16 ticks) {
    u16 t = (u16)((NetSocket.ticks() - ticks) & 0xFFFF);
    return t == 0xFFFF ? 0xFFFE : t;  // 0xFFFF means no answer yet
}

void StartClientGame(const NetStart& s) {
    u8 latency = s.latency, bandwidth = s.bandwidth, region = s.region, share = s.share;
    // The latency has to be in place before NetPrepareRing, which fills latency times 4 frames
    // with idle words. The server must arrive at the same number, or its first forwarded frame
    // would not follow the filled ones.
    NetplayLatency = latency >= 1 && latency <= 16 ? latency : 6;
    NetplayBandwidth = bandwidth <= 2 ? bandwidth : 0;
    NetGameRunning = 1;
    NetFrame = 0;
    NetResendCountdown = 0;
    NetStallFrames = 0;
    NetPrepareRing();
    for (u16& w : NetFrameWords) w = NetWordIdle;
    // The machine is changed only for a known region that differs from the current one, and before
    // the reset below.
    if (region <= CountryEurope && region != CurrentCountry)
        NetHost.selectMachine(SysMachine, region, CurrentWaveFormat, 0);
    NetShareMode = share <= 2 ? share : 0;
    NetHost.hardReset();
    OsdMessage(kPlaying);
}

// One side's receive loop; false when a wait failed (the caller closes). A datagram longer
// than any of ours is dropped unread, whoever sent it, and a failed receive ends a session
// only for the peer it names.
template <typename Handle>
bool ReceiveLoop(NetSocketHandle s, u32 micros, bool once, bool server, Handle handle) {
    // The next receive overwrites this buffer, so a handler has to copy out whatever it keeps.
    static u8 buffer[NetDatagramSize];
    for (;;) {
        // The time limit is for each wait, not for the loop: without once, it goes on as long as
        // another datagram arrives within micros.
        int r = NetSocket.wait(s, micros);
        if (r < 0) return false;
        if (r == 0) return true;
        NetAddr from;
        int n = NetSocket.recvFrom(s, buffer, sizeof buffer, &from);
        if (n == NetRecvError) {
            if (!server) {
                // The client may be closed here and the result is still true, so callers look at
                // NetActive as well.
                if (NetAddrEqual(from, NetServerAddr)) NetClientServerLeft();
                return true;
            }
            u8 gone = SenderOf(from);
            if (gone) DropClient(gone);
            return true;
        }
        if (n >= 0) handle(buffer, n, from);
        // The handler may have closed the session and its socket, which must not be waited on
        // again.
        if (once || !NetActive) return true;
    }
}

}  // namespace

// A count outside 1 to NetMaxPlayers reads as 2, so loops over players stay within the arrays.
u8 NetPlayers() { return NetplayPlayers >= 1 && NetplayPlayers <= NetMaxPlayers ? NetplayPlayers : 2; }
u8 NetLatencyFrames() { return NetplayLatency >= 1 && NetplayLatency <= 16 ? NetplayLatency : 6; }

// Copies the pad and multitap settings aside when a side opens, since a join answer or the create
// dialog overwrites them. Closing puts them back.
static void NetForceSettings() {
    for (int i = 0; i < 9; i++) SavedPads[i] = *kPadSettings[i];
}

static void NetRestoreSettings() {
    for (int i = 0; i < 9; i++) *kPadSettings[i] = SavedPads[i];
}

int NetClientOpen() {
    if (!NetSocket.startup()) {
        NetActive = 0;
        return 0;
    }
    NetClientSocket = NetSocket.open(0);
    // Every failure after startup is paired with a cleanup, and the handle goes back to
    // NetNoSocket.
    if (NetClientSocket < 0) {
        NetClientSocket = NetNoSocket;
        NetSocket.cleanup();
        NetActive = 0;
        return 0;
    }
    memset(NetPlayerJoined, 0, sizeof NetPlayerJoined);
    NetMyPlayer = 0;  // not joined yet: a server that goes away meanwhile was never ours
    NetIsClient = 1;
    NetActive = 1;
    NetGameRunning = 0;
    NetForceSettings();
    return 1;
}

// Sends at once and every `everyMs` until `done` holds. False, with the client closed, when
// 4 s pass first or a send fails; false when the session ended meanwhile, as it does when the
// player leaves the join dialog (its cancel closes the client inside the pump).
template <typename Done, typename Send>
static bool RetryUntil(u32 everyMs, Done done, Send send) {
    // Times are taken as differences from t0, so a wrap of the tick counter does no harm. With
    // next at 0 the first pass sends at once; with everyMs 500 the next sends fall due at 500,
    // 1000 and so on.
    u32 t0 = NetSocket.ticks(), next = 0;
    while (!done()) {
        u32 elapsed = NetSocket.ticks() - t0;
        if (elapsed > JoinTimeoutMs) {
            NetClientClose();
            return false;
        }
        NetSocket.pump();
        // Checked right after the pump, before anything is sent on a socket that the cancel button
        // may have closed.
        if (!NetActive || !NetIsClient) return false;
        if (elapsed >= next) {
            if (!send()) {
                NetClientClose();
                return false;
            }
            next += everyMs;
        }
        // The wait of up to 1000 microseconds also paces the loop. A refusal is handled inside it
        // and closes the client, which the next line turns into false.
        if (!ReceiveLoop(NetClientSocket, 1000, true, false, NetClientHandle)) NetClientClose();
        if (!NetActive || !NetIsClient) return false;
    }
    return true;
}

// Blanks at both ends are cut and a longer name is shortened to size - 1 characters: "  host "
// gives "host". A field of blanks alone gives false.
bool NetServerHost(const char* field, char* host, size_t size) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (blank(*field)) field++;
    size_t n = strlen(field);
    while (n && blank(field[n - 1])) n--;
    // Cleared before the tests, so a blank field leaves an empty string instead of old contents.
    if (size) host[0] = 0;
    if (!n || !size) return false;
    if (n > size - 1) n = size - 1;
    memcpy(host, field, n);
    host[n] = 0;
    return true;
}

// Two stages, each up to 4 seconds: pings until the server answers, then join requests until it
// gives a player number. NetClientOpen must have succeeded before; each failure here leaves the
// client closed.
int NetClientConnect() {
    char host[sizeof NetplayServer];
    if (!NetServerHost(NetplayServer, host, sizeof host) ||
        !NetSocket.resolve(host, NetServerPort, &NetServerAddr)) {
        NetClientClose();
        return 0;
    }
    // An answer from an earlier session would otherwise end the ping stage before anything was
    // sent.
    NetServerPing = 0xFFFF;
    // A lost ping is simply sent again.
    if (!RetryUntil(
            PingEveryMs, [] { return NetServerPing != 0xFFFF; },
            [] {
                // The result of the send is ignored, so a failed ping does not end the attempt; a
                // failed join request does.
                NetSendToServer(NetPing{1, (u16)NetSocket.ticks()});
                return true;
            }))
        return 0;
    NetMyPlayer = 0;
    // NetplayName may be full with no terminator; the extra zero byte here ends the string.
    char name[NetNameChars + 1] = {};
    memcpy(name, NetplayName, NetNameChars);
    const NetJoinRequest request = NetMakeJoinRequest(RomCrc32, name);
    return RetryUntil(
               JoinEveryMs, [] { return NetMyPlayer != 0; }, [&] { return NetSendToServer(request); })
               ? 1
               : 0;
}

// With wait, at most one datagram is taken after up to 1 microsecond. Without it, everything
// already queued is handled and the call does not block.
void NetClientReceive(bool wait) {
    if (!NetActive || !NetIsClient) return;
    if (!ReceiveLoop(NetClientSocket, wait ? 1 : 0, wait, false, NetClientHandle)) NetClientClose();
}

// The first byte picks the case. Values below 0x80 are frame numbers of input words and reach the
// default branch, as does a resend.
void NetClientHandle(const u8* d, int length, const NetAddr& from) {
    if (length < 1 || !NetAddrEqual(from, NetServerAddr)) return;  // only the server speaks to a client
    // The server is there, perhaps waiting for another player: only its silence counts.
    NetStallFrames = 0;
    u8 n = NetPlayers(), me = NetMyPlayer;
    switch (d[0]) {
        case NetPacketPing: {
            NetPing p;
            if (!NetUnpack(d, length, &p)) return;
            // Echo 1 asks and echo 0 answers. The ticks go back unchanged, so the asking side
            // measures with its own clock alone.
            if (p.echo == 1) {
                p.echo = 0;
                NetSendToServer(p);
            } else if (p.echo == 0) {
                NetServerPing = RoundTrip(p.ticks);
            }
            return;
        }
        case NetPacketJoin: {
            NetJoinAnswer a;
            if (!NetUnpack(d, length, &a)) return;
            u8 letter = a.code[0];
            // "RESP" accepts and "ROMM" refuses, so the first letter is not enough here.
            if (letter == 'R' && !memcmp(a.code + 1, "ESP", 3)) {
                u8 players = (u8)((a.config & 7) + 1), player = a.player;
                // Number 0 is the server and numbers from players up do not exist; such an answer
                // is ignored and the request is repeated.
                if (player < 1 || player >= players) return;
                NetMyPlayer = player;
                u8 pad = (a.config & 8) ? PadSixButton : PadThreeButton;
                for (int i = 0; i < 8; i++) *kPadSettings[i] = pad;
                u8 tap = a.config >> 4;
                MultiTapType = tap < MultiTapKinds ? tap : 0;
                // The client has to use the server's count: it sets how many words each input
                // datagram holds and whose they are.
                NetplayPlayers = players;
                return;
            }
            // Once joined, a refusal answers an older, late request: only the drop notice
            // (any letter but R, P, V and F) ends the session.
            bool refusal = letter == 'R' || letter == 'P' || letter == 'V' || letter == 'F';
            if (NetMyPlayer && refusal) return;
            switch (letter) {
                case 'R': NetJoinResult = NetJoinOtherRom; break;
                case 'P': NetJoinResult = NetJoinGameStarted; break;
                case 'V': NetJoinResult = NetJoinOtherVersion; break;
                case 'F': NetJoinResult = NetJoinFull; break;
                default: NetJoinResult = NetJoinNone; break;
            }
            // A refusal closes without a message about the server leaving; the join dialog shows
            // the reason from NetJoinResult.
            if (refusal)
                NetClientClose();
            else
                NetClientServerLeft();  // the drop notice: the server closed the session
            return;
        }
        case NetPacketPlayerInfo: {
            NetPlayerInfo p;
            if (!NetUnpack(d, length, &p) || p.player >= NetMaxPlayers) return;
            NetNameFromField(NetPlayerNames[p.player], p.name);
            NetPings[p.player] = p.ping;
            NetPlayerJoined[p.player] = 1;
            if (!NetSendToServer(NetPair{NetPacketPlayerInfo, p.player})) NetClientClose();
            return;
        }
        case NetPacketStart: {
            NetStart p;
            if (!NetUnpack(d, length, &p)) return;
            // The server repeats the start until it is acknowledged. A repeat must not reset a
            // running game, yet it is answered again because the first answer may be lost.
            if (!NetGameRunning) StartClientGame(p);
            // The answer names the first frame not filled in advance: latency 6 gives 24, as
            // frames 0 to 23 hold idle words from NetPrepareRing.
            NetSendToServer(NetPair{NetPacketStart, (u8)(NetLatencyFrames() * 4)});
            return;
        }
        case NetPacketResendRequest: {
            NetPair p;
            if (!NetUnpack(d, length, &p) || !NetGameRunning) return;
            u8 f = p.value & (NetRingFrames - 1);
            u16 own = NetInputRing[f][me];
            // Not sampled yet, so there is nothing to send; the server asks again while the frame
            // is incomplete.
            if (!(own & NetWordPresent)) return;
            NetWords a = {true, f, 1, {(u16)(own & NetWordMask)}};
            NetSendToServer(a);
            return;
        }
        case NetPacketPlayerLeft: {
            NetPair p;
            // This is only a message: the player's place in the input datagrams stays, and the
            // server keeps filling it.
            if (NetUnpack(d, length, &p) && p.value < NetMaxPlayers) ShowLeft(p.value);
            return;
        }
        case NetPacketChat: {
            NetChat c;
            if (!NetUnpack(d, length, &c)) return;
            // The text comes from the network and may fill the whole field, so its end is forced
            // before it is used as a string.
            c.text[NetChatSize - 1] = 0;
            NetShowChat(c.author < NetMaxPlayers ? c.author : 0, (const char*)c.text);
            return;
        }
        default: {
            // Input words, or their resend: every player's but this client's, in order.
            bool resend = d[0] == NetPacketResend;
            if ((d[0] >= 0x80 && !resend) || !NetGameRunning) return;
            // The expected count is set before unpacking because the datagram does not carry it;
            // one with fewer words is dropped whole.
            NetWords w = {resend, 0, (u8)(n - 1), {}};
            if (!NetUnpack(d, length, &w)) return;
            u8 f = w.frame & (NetRingFrames - 1);
            int k = 0;
            // The sender leaves out this client's own word, so k runs apart from j. With four
            // players and me = 2, words 0, 1 and 2 belong to players 0, 1 and 3.
            for (u8 j = 0; j < n; j++)
                if (j != me) NetStoreWord(f, j, w.word[k++], !resend);
            return;
        }
    }
}

// May be called at any time, even twice: without an open client it only clears the chat line. The
// running flag is read for the message before it is cleared.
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

void NetClientServerLeft() {
    // The message comes before the close, which clears the flags tested here. Without a player
    // number no session was joined, and nothing is said.
    if (NetActive && NetIsClient && NetMyPlayer) ShowLeft(0);
    NetClientClose();
}

int NetServerOpen() {
    NetServerPortTaken = 0;
    if (!NetSocket.startup()) {
        NetActive = 0;
        return 0;
    }
    memset(NetPlayerJoined, 0, sizeof NetPlayerJoined);
    NetServerSocket = NetSocket.open(NetServerPort);
    // Recorded before the handle is replaced below; the create dialog uses it to offer another try
    // instead of closing.
    NetServerPortTaken = NetServerSocket == NetSocketPortTaken ? 1 : 0;
    if (NetServerSocket < 0) {
        NetServerSocket = NetNoSocket;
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

// p is 0 for a sender who has not joined. Such a sender gets answers only to pings and join
// requests; for a joined one, any datagram restarts its silence count.
void NetServerHandle(const u8* d, int length, const NetAddr& from) {
    if (length < 1) return;
    u8 n = NetPlayers(), p = SenderOf(from);
    if (p) NetSilentFrames[p] = 0;
    switch (d[0]) {
        case NetPacketPing: {
            NetPing g;
            if (!NetUnpack(d, length, &g)) return;
            if (g.echo == 1) {
                g.echo = 0;
                // The reply goes to the address, not to a player slot, because a client pings
                // before it has joined.
                NetSendTo(from, g);
            } else if (g.echo == 0 && p) {
                NetPings[p] = RoundTrip(g.ticks);
            }
            return;
        }
        case NetPacketJoin: {
            NetJoinRequest r;
            if (!NetUnpack(d, length, &r) || memcmp(r.tag, "QUOR", 4)) return;
            const char* code = nullptr;
            // A repeated request from a joined address keeps its number, so a lost answer does not
            // take up a second slot.
            u8 number = p;
            // This comes first, so a late repeat from a joined client is also refused once the
            // game runs; the client ignores a refusal after joining.
            if (NetGameRunning)
                code = "POFF";
            else if (r.version != 2)
                code = "VERM";
            else if (r.crc != RomCrc32)
                code = "ROMM";
            else if (!number) {
                // The lowest free number from 1 up is taken; with two players only slot 1 exists,
                // and a second client gets "FULL".
                for (u8 i = 1; i < n && !number; i++)
                    if (!NetPlayerJoined[i]) number = i;
                if (!number) code = "FULL";
            }
            if (code) {
                NetSendTo(from, NetMakeJoinAnswer(r, r.version, r.reserved[0], code));
                return;
            }
            NetNameFromField(NetPlayerNames[number], r.name);
            NetPeerAddrs[number] = from;
            NetPlayerJoined[number] = 1;
            NetSendTo(from,
                      NetMakeJoinAnswer(
                          r, number, NetConfigByte(n, Joystick1Type == PadSixButton, MultiTapType), "RESP"));
            return;
        }
        case NetPacketStart: {
            NetPair a;
            // The acknowledged frame becomes the first one to forward. After the start a delayed
            // duplicate would move the cursor back, so it is ignored.
            if (NetUnpack(d, length, &a) && p && !NetStartConfirmed)
                NetSendCursor[p] = a.value & (NetRingFrames - 1);
            return;
        }
        case NetPacketResendRequest: {
            NetPair r;
            if (!NetUnpack(d, length, &r) || !NetGameRunning || !p) return;
            u8 f = r.value & (NetRingFrames - 1);
            // Only a frame with the words of all other joined players is resent; otherwise nothing
            // goes out, and the client asks again later.
            for (u8 j = 0; j < n; j++)
                if (j != p && (j == 0 || NetPlayerJoined[j]) && !(NetInputRing[f][j] & NetWordPresent))
                    return;
            NetServerResendInputs(p, f);
            return;
        }
        case NetPacketChat: {
            NetChat c;
            if (!NetUnpack(d, length, &c) || !p)
                return;  // only joined players talk, and the server names the author
            c.author = p;
            c.text[NetChatSize - 1] = 0;
            NetShowChat(p, (const char*)c.text);
            // The author is skipped because SendChat already showed the line on its own screen.
            for (u8 i = 1; i < NetMaxPlayers; i++)
                if (NetPlayerJoined[i] && i != p) NetSendToPlayer(i, c);
            return;
        }
        case NetPacketPlayerInfo:
        case NetPacketPlayerLeft: return;
        default: {
            // A client's own word: a sample, or the answer to a resend request.
            bool resend = d[0] == NetPacketResend;
            if ((d[0] >= 0x80 && !resend) || !NetGameRunning || !p) return;
            NetWords w = {resend, 0, 1, {}};
            // A fresh sample is stored as pending, a resent word is not. The player number comes
            // from the address, not from the datagram.
            if (NetUnpack(d, length, &w)) NetStoreWord(w.frame, p, w.word[0], !resend);
            return;
        }
    }
}

static void NetServerSendPlayerInfo(u8 player) {
    if (player >= NetMaxPlayers) return;
    NetPlayerInfo info = NetMakePlayerInfo(player, NetPlayerNames[player], NetPings[player]);
    for (u8 i = 1; i < NetMaxPlayers; i++)
        if (NetPlayerJoined[i]) NetSendToPlayer(i, info);
}

void NetPlayerLine(u8 player, char* dst, size_t size) {
    if (player >= NetMaxPlayers || !NetPlayerJoined[player]) {
        if (size) dst[0] = 0;
        return;
    }
    // A client's own line shows the ping it measured to the server; other lines show the values
    // from the table.
    u16 ping = player == NetMyPlayer && NetIsClient ? NetServerPing : NetPings[player];
    StrFormat(dst, size, "%d. %s (%d)", player + 1, NetPlayerNames[player], ping);
}

// Goes on receiving until 40 ms pass without a datagram. A handled datagram may also end the
// session, hence the second look at NetActive.
static int NetLobbyReceive() {
    if (!ReceiveLoop(NetServerSocket, LobbyWaitUs, false, true, NetServerHandle)) {
        NetServerClose();
        return 0;
    }
    return NetActive ? 1 : 0;
}

// Each turn serves one player: a ping, a receive, its line sent to the clients and shown here,
// then the window messages. The pump runs the button handlers, so the game may already be started
// or the server closed when the next turn begins. 1 means the dialog was left, 0 that the server
// failed to open or was closed.
int NetLobbyRun(void* dialog) {
    if (!NetServerOpen()) return 0;
    NetPlayerJoined[0] = 1;
    for (u8 i = 0;; i = (u8)((i + 1) % NetPlayers())) {
        // Asked before NetActive, so leaving by a button gives 1 even when its handler has closed
        // the server.
        if (NetLobbyLeave && NetLobbyLeave(dialog)) return 1;
        if (!NetActive) return 0;
        if (i && NetPlayerJoined[i]) NetSendToPlayer(i, NetPing{1, (u16)NetSocket.ticks()});
        if (!NetLobbyReceive()) return 0;
        char line[40];
        NetPlayerLine(i, line, sizeof line);
        if (line[0]) NetServerSendPlayerInfo(i);
        if (NetLobbyShowLine) NetLobbyShowLine(dialog, i, line);
        NetSocket.pump();
    }
}

int NetServerStartGame() {
    // The value the clients acknowledge with; as the latency is 1 to 16 it lies between 4 and 64,
    // and a zeroed cursor cannot be taken for an answer.
    u8 n = NetPlayers(), ready = (u8)(NetLatencyFrames() * 4);
    NetFrame = 0;
    NetResendCountdown = 0;
    NetPrepareRing();
    memset(NetSendCursor, 0, sizeof NetSendCursor);
    memset(NetSilentFrames, 0, sizeof NetSilentFrames);
    for (u16& w : NetFrameWords) w = NetWordIdle;
    // Set before the waiting loop, so join requests that arrive during it are refused.
    NetGameRunning = 1;
    u32 t0 = NetSocket.ticks(), nextSend = 0;
    while (n > 1) {
        u32 elapsed = NetSocket.ticks() - t0;
        // Worked out once for the whole pass, so all clients still waiting get the start in the
        // same pass.
        bool due = elapsed >= nextSend, allReady = true;
        for (u8 i = 1; i < n; i++) {
            if (!NetPlayerJoined[i] || NetSendCursor[i] == ready) continue;
            allReady = false;
            if (elapsed > JoinTimeoutMs) {
                // The frame checks skip players that are not joined, so the game does not wait for
                // this one's words.
                NetPlayerJoined[i] = 0;  // never acknowledged: the others start without it
                ShowLeft(i);
            } else if (due) {
                NetSendToPlayer(i,
                                NetStart{NetLatencyFrames(), NetplayBandwidth, CurrentCountry, NetShareMode});
            } else {
                // The acknowledgements arrive here: NetServerHandle writes them to NetSendCursor,
                // which the next check compares with ready.
                NetServerReceive(false);
                if (!NetActive) return 0;
            }
        }
        if (due) nextSend += StartEveryMs;
        if (allReady) break;
        // Waits up to 1000 microseconds for a datagram without reading it, so the loop does not
        // spin.
        NetSocket.wait(NetServerSocket, 1000);
    }
    NetStartConfirmed = 1;
    NetHost.hardReset();
    OsdMessage(kPlaying);
    return 1;
}

// A client whose process died says nothing: the server goes on without it after the same
// silence a client waits for its server.
void NetServerDropSilent() {
    // Called once per exchange step, so the limit counts steps and not milliseconds;
    // NetServerHandle sets the count back to 0.
    for (u8 i = 1; i < NetMaxPlayers; i++)
        if (NetPlayerJoined[i] && ++NetSilentFrames[i] >= NetStallLimit) DropClient(i);
}

void NetServerClose() {
    if (NetActive && NetIsServer) {
        // The notice has to go out before the socket is closed; it tells the clients at once
        // instead of leaving them to wait out the silence.
        const NetJoinAnswer drop = NetMakeDrop();
        for (u8 i = 1; i < NetMaxPlayers; i++)
            if (NetPlayerJoined[i]) NetSendToPlayer(i, drop);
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

// Does nothing outside a running game. With AllowSleeping set, a call takes one datagram at most
// after a tiny wait; otherwise it empties the queue.
void NetPoll() {
    if (!NetGameRunning) return;
    if (NetIsServer)
        NetServerReceive(AllowSleeping != 0);
    else
        NetClientReceive(AllowSleeping != 0);
}
